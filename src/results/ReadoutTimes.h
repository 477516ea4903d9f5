#pragma once

// A phone's sensor does not take its picture at one instant: it reads the stored
// picture's rows one after the other, top to bottom, over its readout time. A marker low
// in the stored picture is therefore seen later than the picture's time, by its row's
// share of the readout; over a fall, the lower the marker the later it is seen, which
// makes the fall look faster than it is.

#include <QString>
#include <span>
#include <vector>

namespace mobirel::results {

// Each position's own time: its picture's time plus its row's share of the readout,
// (row / storedHeight) × readout, less the first position's share, so that the first
// position keeps its time. `pictureTimes` are the times the export gives the positions'
// pictures (real times: already scaled for a slow-motion capture rate, since the
// readout is real time), `storedRows` each position's row in the stored picture
// (StoredRow in core/ShownPicture.h), `readoutMs` in milliseconds. The times come back
// unchanged (the same values) for a readout of 0 or one that is not finite, a height of
// 0 or less, spans of different sizes, or no positions.
[[nodiscard]] std::vector<double> ReadoutTimes(std::span<const double> pictureTimes,
                                               std::span<const double> storedRows, int storedHeight,
                                               double readoutMs);

// Whether ReadoutTimes corrects anything for that readout: finite and not 0.
[[nodiscard]] bool CorrectsForReadout(double readoutMs);

// "Temps corrigés de la lecture du capteur : N ms." with N in the French display form
// of numbers (comma decimal separator, no grouping, up to 15 significant digits).
[[nodiscard]] QString ReadoutNoteText(double readoutMs);

}  // namespace mobirel::results
