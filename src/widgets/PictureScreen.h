#pragma once

#include <QPoint>

#include "core/Screen.h"

namespace mobirel {

class FrameView;

// The frame picture a view shows, in global (screen) coordinates, as the tracker reads
// it: a read is the picture's own pixel, also where a control, the colour picker or
// another window lies over it, and every point off the picture reads kUnreadablePixel
// (which never matches). A write marks the view's picture, as on the screen. The view's
// place is taken when the first context is opened and kept until the last one is given
// back. The cursor is the real one.
class PictureScreen final : public Screen {
 public:
  explicit PictureScreen(FrameView& view) : view_(view) {}

  ScreenContext OpenContext() override;
  PixelValue ReadPixel(ScreenContext dc, std::int32_t x, std::int32_t y) override;
  void PaintPixel(ScreenContext dc, std::int32_t x, std::int32_t y, PixelValue colour) override;
  void CloseContext(ScreenContext dc) override;
  void ReadCursor(CursorPoint& point) override;

 private:
  [[nodiscard]] QPoint Origin() const;

  FrameView& view_;
  int openContexts_ = 0;
  QPoint origin_;
};

}  // namespace mobirel
