#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace mobirel::picking {

// The message shown when the typed distance is 0, unreadable or too large.
inline const QString kDistanceError = QStringLiteral("Attention saisie erronée pour la distance.");
// What the distance box is reset to after an error, and holds when created.
inline const QString kDefaultDistanceText = QStringLiteral("1");

struct DistanceConfirmation {
  // The text the distance box shows once the typed text has been read.
  QString text;
  // The accepted distance in metres, as written in `text`; empty when the text read 0 or
  // could not be read, in which case the box is to be reset to kDefaultDistanceText.
  std::optional<double> distance;
};

// "Ok" of the scale dialog: commas become points, the text is read the lenient way and
// written back in the display form of `locale` (15 significant digits). A text already in
// that display form reads as the number it shows, so confirming the box again keeps its
// distance in every locale. Negative distances are accepted.
[[nodiscard]] DistanceConfirmation ConfirmDistance(const QString& typed,
                                                   const QLocale& locale = QLocale());

}  // namespace mobirel::picking
