/*
 * Words the sentence that sets the room the pictures need against the room left on the disk, both
 * sizes in French units.
 */
#include "video/ImportMessages.h"

#include <QLocale>

namespace mobirel::video {

namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;
constexpr std::uint64_t kGigabyte = 1024 * kMegabyte;

// "850 Mo", "2,5 Go": rounded up or down to the unit's last figure shown.
QString Size(std::uint64_t bytes, bool roundUp) {
  const std::uint64_t step = bytes >= kGigabyte ? kGigabyte / 10 : kMegabyte;
  // Counted in whole units: 1572864 bytes, one and a half megabytes, give 2 Mo rounded up and 1 Mo
  // rounded down.
  const std::uint64_t steps = roundUp ? (bytes + step - 1) / step : bytes / step;
  if (bytes < kGigabyte)
    return QStringLiteral("%1 Mo").arg(steps);
  const QLocale french(QLocale::French, QLocale::France);
  return french.toString(static_cast<double>(steps) / 10.0, 'f', 1) + QStringLiteral(" Go");
}

}  // namespace

QString DiskSpaceMessage(std::uint64_t neededBytes, std::uint64_t freeBytes) {
  return QStringLiteral("Les images de cette vidéo demandent %1 ; il reste %2 sur le disque.")
      .arg(Size(neededBytes, true), Size(freeBytes, false));
}

}  // namespace mobirel::video
