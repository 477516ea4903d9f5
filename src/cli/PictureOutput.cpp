/*
 * Draws each marker's trajectory over a copy of an in-memory screen's pixels, encodes the result
 * as PNG, and writes such bytes to a file. An empty array links the two steps: a screen without a
 * picture yields one, and the writer reports it as a failure, leaving the path untouched.
 */
#include "cli/PictureOutput.h"

#include <QFile>
#include <QString>
#include <vector>

#include "export/PngImage.h"
#include "tracking/TrajectoryOverlay.h"

namespace mobirel::cli {

QByteArray TrajectoryPng(const MemoryScreen& screen, const std::vector<Trajectory>& trajectories,
                         const std::vector<PixelValue>& markers) {
  if (screen.Width() <= 0 || screen.Height() <= 0)
    return {};
  std::vector<PixelValue> pixels = screen.Pixels();
  // Stops at the shorter list, so a trajectory without a marker colour is left undrawn.
  for (std::size_t k = 0; k < trajectories.size() && k < markers.size(); ++k)
    tracking::DrawTrajectory(
        pixels, screen.Width(), screen.Height(),
        tracking::PicturePositions(trajectories[k], screen.OriginX(), screen.OriginY()),
        tracking::PointOverlayColour(static_cast<int>(k), markers[k]));
  return exporting::EncodePng(screen.Width(), screen.Height(), pixels);
}

OutputOutcome WritePictureFile(const QByteArray& png, const std::string& path) {
  if (png.isEmpty())
    return {false, FileErrorText(0)};
  return OutputOutcome::Of(WriteWholeFile(QFile::decodeName(QByteArray::fromStdString(path)), png));
}

}  // namespace mobirel::cli
