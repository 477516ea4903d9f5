#pragma once

#include <QString>
#include <vector>

#include "core/ColourModel.h"
#include "core/Measurement.h"
#include "core/Points.h"
#include "core/Screen.h"
#include "picking/FormPress.h"

namespace mobirel::picking {

// A marker added to point 1: where its search starts (moved from find to find, as point
// 1's start is) and the colour it follows, as the picker read it at the press.
struct AddedMarker {
  PixelPoint start;
  ReferenceColour colour;
  friend bool operator==(const AddedMarker&, const AddedMarker&) = default;
};

// Said when "Ajouter un point" would make more than kMaxMarkers markers.
inline const QString kTooManyPointsMessage = QStringLiteral(
    "Mobirel suit au plus 4 points. Retirez les points ajoutés pour en choisir d'autres.");

// What "Ajouter un point" and the press after it set. Point 1 follows the picker's colour
// live, as ever, until a further point is picked: the picker then samples for that one,
// so point 1 keeps a copy of its colour from that moment until "Choix point" makes it
// follow the picker again. The added markers are held with room for all of them from the
// start, so that their addresses, which an analysis reads live, never move.
class MarkerPicks {
 public:
  MarkerPicks() { added_.reserve(kMaxMarkers - 1); }

  // "Ajouter un point": arms the next press for a new marker and, the first time, keeps
  // point 1's colour (`live`, the picker's) as it is. False, nothing changed, when
  // kMaxMarkers markers are followed already.
  [[nodiscard]] bool Arm(const ReferenceColour& live);
  // "Choix point": point 1 follows the picker's colour again; an armed addition is off.
  void FollowPicker();
  // Disarms the addition (the press will not add a marker), keeping everything else.
  void Disarm() { armed_ = false; }
  // The press: while armed, a marker is added at the cursor with the colour `live` and
  // the arm is off (StartPoint: the picker must stop); Nothing when not armed; Refused,
  // nothing changed, when the cursor lies outside the 16-bit range.
  [[nodiscard]] PressResult Press(Screen& screen, const ReferenceColour& live);
  // "Retirer les points ajoutés": only point 1 is left; its colour stays as it is.
  void RemoveAdded();

  [[nodiscard]] bool Armed() const { return armed_; }
  // The colour point 1 follows: its kept copy while one is kept, else `live`. The copy
  // keeps its address for the object's whole life.
  [[nodiscard]] const ReferenceColour& FirstColour(const ReferenceColour& live) const {
    return firstKept_ ? firstColour_ : live;
  }
  [[nodiscard]] bool FirstColourKept() const { return firstKept_; }
  // Points 2 .. in order; their starts move as an analysis follows them.
  [[nodiscard]] std::vector<AddedMarker>& Added() { return added_; }
  [[nodiscard]] const std::vector<AddedMarker>& Added() const { return added_; }
  // Every marker followed: point 1 and the added ones.
  [[nodiscard]] int Count() const { return 1 + static_cast<int>(added_.size()); }

 private:
  bool armed_ = false;
  bool firstKept_ = false;
  ReferenceColour firstColour_;
  std::vector<AddedMarker> added_;
};

}  // namespace mobirel::picking
