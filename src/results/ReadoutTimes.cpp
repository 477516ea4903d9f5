/*
 * Shifts each position's time in proportion to how far its row lies from the first position's row,
 * and words the French note that states the readout.
 */
#include "results/ReadoutTimes.h"

#include <QLocale>
#include <cmath>

#include "core/NumberText.h"

namespace mobirel::results {

bool CorrectsForReadout(double readoutMs) {
  return std::isfinite(readoutMs) && readoutMs != 0.0;
}

std::vector<double> ReadoutTimes(std::span<const double> pictureTimes,
                                 std::span<const double> storedRows, int storedHeight,
                                 double readoutMs) {
  std::vector<double> times(pictureTimes.begin(), pictureTimes.end());
  // Returning here also keeps the division by the height and the reads of element 0 below valid.
  if (!CorrectsForReadout(readoutMs) || storedHeight <= 0 ||
      storedRows.size() != pictureTimes.size() || times.empty())
    return times;
  // With 27 ms over 1080 rows this is 0.000025 s, so a marker 400 rows below the first gains 0.01
  // s.
  const double secondsPerRow = readoutMs / 1000.0 / storedHeight;
  // Measured from the first position's instant: its picture's time and its row's share.
  const double start = pictureTimes[0];
  const double firstRow = storedRows[0];
  for (std::size_t i = 0; i < times.size(); ++i)
    times[i] = (pictureTimes[i] - start) + (storedRows[i] - firstRow) * secondsPerRow;
  return times;
}

QString ReadoutNoteText(double readoutMs) {
  return QStringLiteral("Temps corrigés de la lecture du capteur : %1 ms.")
      .arg(DisplayNumber(readoutMs, 15, QLocale(QLocale::French, QLocale::France)));
}

}  // namespace mobirel::results
