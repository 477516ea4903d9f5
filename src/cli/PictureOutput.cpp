#include "cli/PictureOutput.h"

#include <QSaveFile>
#include <QString>
#include <vector>

#include "export/PngImage.h"
#include "tracking/TrajectoryOverlay.h"

namespace mobirel::cli {

QByteArray TrajectoryPng(const MemoryScreen& screen, const Trajectory& trajectory,
                         PixelValue marker) {
  if (screen.Width() <= 0 || screen.Height() <= 0)
    return {};
  std::vector<PixelValue> pixels = screen.Pixels();
  tracking::DrawTrajectory(
      pixels, screen.Width(), screen.Height(),
      tracking::PicturePositions(trajectory, screen.OriginX(), screen.OriginY()),
      tracking::OverlayColour(marker));
  return exporting::EncodePng(screen.Width(), screen.Height(), pixels);
}

bool WritePictureFile(const QByteArray& png, const std::string& path) {
  if (png.isEmpty())
    return false;
  QSaveFile file(QString::fromStdString(path));
  return file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
}

}  // namespace mobirel::cli
