#pragma once

#include <QString>
#include <cstdint>

namespace mobirel::video {

// What "Choix Avi" sets on its chooser.
inline const QString kChooserTitle = QStringLiteral("Selectionnez un fichier AVI...");
inline const QString kAviFilter = QStringLiteral("Videos AVI |*.avi");
// Every container the import reads first, AVI files alone second.
inline const QString kVideoFilter = QStringLiteral(
    "Vidéos (*.avi *.mp4 *.mov *.m4v *.3gp *.mkv *.webm)|*.avi;*.mp4;*.mov;*.m4v;*.3gp;*.mkv;"
    "*.webm|Videos AVI |*.avi");

// The import's messages; the first and the third are followed by a line with the path (for
// the third, a frame image not written, then « : » and the reason).
inline const QString kFileErrorMessage = QStringLiteral("Le fichier a provoquer une erreur:");
inline const QString kNoDecoderMessage =
    QStringLiteral("Aucun decompresseur video trouvé pour ce fichier AVI!");
// The same for a file of another container.
inline const QString kNoDecoderVideoMessage =
    QStringLiteral("Aucun decompresseur video trouvé pour ce fichier vidéo!");
inline const QString kWriteErrorMessage = QStringLiteral("Impossible d'écrire le fichier image :");
// Said when a video cut short ends before its announced end; %1 is the first position it
// could not give.
inline const QString kCutShortMessage =
    QStringLiteral("La vidéo s'arrête à l'image %1 : le fichier est incomplet.");
// Said when a video that opens holds no picture to analyse.
inline const QString kNoPictureMessage =
    QStringLiteral("La vidéo ne contient aucune image à analyser.");
inline const QString kTooManyFramesMessage =
    QStringLiteral("La vidéo dépasse 32767 images : la suite n'a pas été importée.");

// Said before any image is written when they would need more room than is free, the
// folder on the next line: « Les images de cette vidéo demandent 2,5 Go ; il reste 1,2 Go sur
// le disque. » Sizes in Mo below a gigabyte, else in Go with one decimal, written the French
// way; what is needed rounded up and what is free rounded down, so that the two never read
// as if the images fitted.
[[nodiscard]] QString DiskSpaceMessage(std::uint64_t neededBytes, std::uint64_t freeBytes);
// The progress dialog of the frame loop.
inline const QString kProgressLabel = QStringLiteral("Extraction des images…");
inline const QString kProgressCancel = QStringLiteral("Annuler");

}  // namespace mobirel::video
