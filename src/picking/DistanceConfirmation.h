#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "core/Measurement.h"

namespace mobirel::picking {

// The message shown when the typed distance is unreadable or outside
// ranges::DistanceInRange (core/InputRanges.h): 0, negative, too small or too large.
inline const QString kDistanceError = QStringLiteral("Attention saisie erronée pour la distance.");
// The message shown when "Ok" confirms scale points that give no scale: equal, or less
// than ranges::kMinScalePixels apart (both still where no press put them, for one).
inline const QString kScalePointsError = QStringLiteral(
    "Attention saisie erronée pour les points P1 et P2 : placez-les aux deux bouts d'une "
    "longueur connue, à au moins 2 pixels l'un de l'autre.");
// The message shown when "Ok" confirms a scale point pressed beside the picture, where
// nothing filmed can be measured.
inline const QString kScalePointsOffPictureError =
    QStringLiteral("Attention saisie erronée pour les points P1 et P2 : placez-les sur l'image.");
// What the distance box is reset to after an error, and holds when created.
inline const QString kDefaultDistanceText = QStringLiteral("1");

struct DistanceConfirmation {
  // The text the distance box shows once the typed text has been read.
  QString text;
  // The accepted distance in metres, as written in `text`; empty when the text could not
  // be read or read a distance outside ranges::DistanceInRange, in which case the box is
  // to be reset to kDefaultDistanceText.
  std::optional<double> distance;
};

// "Ok" of the scale dialog: commas become points, the text is read the lenient way and
// written back in the display form of `locale` (15 significant digits). A text already in
// that display form reads as the number it shows, so confirming the box again keeps its
// distance in every locale. Only distances a class measures are accepted (a millimetre
// to 10 km): no negative one.
[[nodiscard]] DistanceConfirmation ConfirmDistance(const QString& typed,
                                                   const QLocale& locale = QLocale());

// True when the scale points P1 and P2 give a scale: ranges::kMinScalePixels apart or more.
[[nodiscard]] bool ScalePointsUsable(const ScalePoints& scale);

// True when P1 and P2 both lie on the picture shown with its top-left pixel at `origin`,
// `size` pixels large (positions in the same coordinates as the points).
[[nodiscard]] bool ScalePointsOnPicture(const ScalePoints& scale, PixelPoint origin,
                                        FrameSize size);

}  // namespace mobirel::picking
