#pragma once

#include <QString>

namespace mobirel::tracking {

// Said when an analysis found the point in none of its frames: the window shows it
// before the empty workbook opens, the batch tool instead of writing any result.
inline const QString kNothingFoundMessage = QStringLiteral(
    "Le point n'a été trouvé sur aucune image. Vérifiez la couleur choisie et le point de "
    "départ.");

}  // namespace mobirel::tracking
