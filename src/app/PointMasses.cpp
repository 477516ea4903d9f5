/*
 * Converts between the stored masses, one number per point with 0 meaning none, and the texts the
 * user reads and types, and fits the stored list to a measurement's number of points.
 */
#include "app/PointMasses.h"

#include <algorithm>
#include <cstddef>

#include "core/NumberText.h"
#include "results/Energies.h"

namespace mobirel {

QString PointName(int point) {
  return QStringLiteral("Point %1").arg(point + 1);
}

std::vector<MassQuestion> MassQuestions(const std::vector<double>& masses, int count,
                                        const QLocale& locale) {
  std::vector<MassQuestion> questions;
  for (int k = 0; k < count; ++k) {
    // The list may be shorter than count; a point past its end counts as having no mass and gets
    // an empty text.
    const double mass =
        static_cast<std::size_t>(k) < masses.size() ? masses[static_cast<std::size_t>(k)] : 0.0;
    questions.push_back({PointName(k), mass > 0.0 ? DisplayNumber(mass, 15, locale) : QString()});
  }
  return questions;
}

TypedMasses ReadTypedMasses(const std::vector<QString>& texts, const QLocale& locale) {
  TypedMasses read;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    if (texts[k].trimmed().isEmpty()) {
      read.masses.push_back(0.0);
      continue;
    }
    const std::optional<double> mass = results::ReadMass(texts[k], locale);
    if (!mass) {
      // One wrong text voids the whole reading, so a caller cannot store half the answers: "2",
      // "x", "3" gives wrong = 1 and no masses.
      read.masses.clear();
      read.wrong = static_cast<int>(k);
      return read;
    }
    read.masses.push_back(*mass);
  }
  return read;
}

std::vector<double> MassesOf(const std::vector<double>& masses, int count) {
  if (std::none_of(masses.begin(), masses.end(), [](double m) { return m > 0.0; }))
    return {};
  std::vector<double> given(
      masses.begin(),
      masses.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(masses.size()), count));
  // Pads a short list: {2.5} for 3 points becomes {2.5, 0, 0}, while {1, 2, 3} for 2 points was
  // already cut to {1, 2}.
  given.resize(static_cast<std::size_t>(std::max(count, 0)), 0.0);
  return given;
}

}  // namespace mobirel
