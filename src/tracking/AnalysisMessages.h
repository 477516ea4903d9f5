#pragma once

#include <QString>

#include "core/Measurement.h"

namespace mobirel::tracking {

// Said when an analysis found the point in none of its frames: the window shows it
// before the empty workbook opens, the batch tool instead of writing any result.
inline const QString kNothingFoundMessage = QStringLiteral(
    "Le point n'a été trouvé sur aucune image. Vérifiez la couleur choisie et le point de "
    "départ.");

// Said when marker `point` (0 for point 1) of `markers` was found on no frame: with one
// marker kNothingFoundMessage, with several the point's number.
[[nodiscard]] inline QString NothingFoundMessage(int point, int markers) {
  if (markers <= 1)
    return kNothingFoundMessage;
  return QStringLiteral(
             "Le point %1 n'a été trouvé sur aucune image. Vérifiez sa couleur et son point de "
             "départ.")
      .arg(point + 1);
}

// Said when the trajectory is full at a find in frame `frame`; the analysis has stopped
// there and what it found is written.
[[nodiscard]] inline QString CapacityMessage(int frame) {
  return QStringLiteral("Capacité atteinte : %1 positions. L'analyse s'est arrêtée à l'image %2.")
      .arg(kMaxPoints)
      .arg(frame);
}

// Said when a hand correction would add a row to a point that holds kMaxPoints already.
[[nodiscard]] inline QString FullCorrectionMessage() {
  return QStringLiteral(
             "Capacité atteinte : ce point a déjà %1 positions. Corrigez une image où "
             "il a été trouvé.")
      .arg(kMaxPoints);
}

}  // namespace mobirel::tracking
