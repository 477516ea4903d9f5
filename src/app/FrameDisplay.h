#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "core/Measurement.h"
#include "core/Screen.h"

class QScrollBar;

namespace mobirel {

class FrameView;

// The frame images of the loaded video as the main window shows them: read from the
// images folder and shown unscaled from the frame view's top-left, the scroll bar naming
// the current one. Holds no frame of its own; the view and the scroll bar are the
// window's.
class FrameDisplay {
 public:
  // `imagesFolder` ends with '/'.
  FrameDisplay(FrameView& view, QScrollBar& scroll, QString imagesFolder);

  // The images folder, with its trailing '/', and the FrameImage path of frame n in it.
  const QString& Folder() const { return folder_; }
  [[nodiscard]] QString PathOf(int n) const;

  // Loads the FrameImage of frame n into the view; false when it is missing or
  // unreadable, the view then showing its background. The scroll bar does not move.
  [[nodiscard]] bool Show(int n);
  // Shows the frame the scroll bar names the same way.
  bool ShowCurrent();

  // The room frames are shown in: the view's size while the window is on the screen;
  // empty when it is not.
  [[nodiscard]] std::optional<FrameSize> Room() const;
  // The screen point the frame's top-left pixel is shown at, where the tracker's screen
  // coordinates put it (each side held to the 16-bit range of positions).
  [[nodiscard]] PixelPoint ShownOrigin() const;

  // Lays `trajectory` (in screen coordinates) over the frame shown, in the colour that
  // stands out from `marker` (tracking::OverlayColour). It stays until a frame is shown
  // again; nothing is drawn without a shown frame.
  void ShowTrajectory(const Trajectory& trajectory, PixelValue marker);
  // The same for several markers: trajectory k in tracking::PointOverlayColour(k,
  // markers[k]), one entry of `markers` per trajectory. With one marker and no `ringed`
  // frame exactly ShowTrajectory. With a `ringed` frame, each marker's position on it is
  // circled in its colour, so that the user sees where each one stands there.
  void ShowTrajectories(const std::vector<Trajectory>& trajectories,
                        const std::vector<PixelValue>& markers,
                        std::optional<int> ringed = std::nullopt);
  // The frame whose picture the view shows now (the last Show that found its image),
  // whatever the scroll bar says; empty while the view shows no frame.
  [[nodiscard]] std::optional<int> ShownFrame() const { return shownFrame_; }

  FrameView& View() const { return view_; }
  QScrollBar& ScrollBar() const { return scroll_; }

 private:
  FrameView& view_;
  QScrollBar& scroll_;
  QString folder_;
  std::optional<int> shownFrame_;
};

}  // namespace mobirel
