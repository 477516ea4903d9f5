#pragma once

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include "core/Dialogs.h"

namespace mobirel {

// Said when a typed mass is not a number above 0 in the user's locale; %1 is the
// point's name.
inline const QString kMassError = QStringLiteral("Attention saisie erronée pour la masse du %1.");

// The name a point goes by in the window's questions: "Point 1" for point 0.
[[nodiscard]] QString PointName(int point);

// What "Masse des points…" asks for `count` points: each one's name and its mass so far
// (index = point; 0 or missing: none) as `locale` writes it, empty when it has none.
[[nodiscard]] std::vector<MassQuestion> MassQuestions(const std::vector<double>& masses, int count,
                                                      const QLocale& locale);

// The masses the typed texts give, one per text in order: a blank text gives the point
// no mass (0: no energies), any other is read as results::ReadMass reads it.
struct TypedMasses {
  std::vector<double> masses;
  // The first point whose text is neither blank nor a mass; masses is then empty.
  std::optional<int> wrong;
};
[[nodiscard]] TypedMasses ReadTypedMasses(const std::vector<QString>& texts, const QLocale& locale);

// The masses a measurement of `count` points carries: one per point, 0 where none was
// given; none at all when no point has one, so that the results are those of a
// measurement without masses.
[[nodiscard]] std::vector<double> MassesOf(const std::vector<double>& masses, int count);

}  // namespace mobirel
