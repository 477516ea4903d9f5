#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <map>
#include <vector>

#include "core/Screen.h"

class QScreen;
class QWidget;

namespace mobirel {

class FrameView;

// The screen as the program sees it, in global (screen) coordinates. Inside the main
// window's client area a read is a memory access into what the view shows (picture,
// marks, line, controls) and a write marks the view's picture. Elsewhere on a screen the
// real screen is read where the platform allows it (X11), otherwise what the program's
// own window under the point shows; a point on no screen reads kUnreadablePixel.
// Window positions and screens are taken when the first context is opened and kept
// until the last one is given back.
class WindowScreen final : public Screen {
 public:
  WindowScreen(QWidget& window, FrameView& view);
  ~WindowScreen() override;

  ScreenContext OpenContext() override;
  PixelValue ReadPixel(ScreenContext dc, std::int32_t x, std::int32_t y) override;
  void PaintPixel(ScreenContext dc, std::int32_t x, std::int32_t y, PixelValue colour) override;
  void CloseContext(ScreenContext dc) override;
  void ReadCursor(CursorPoint& point) override;

 private:
  void Refresh();
  bool OnAnyScreen(QPoint at) const;
  bool InView(QPoint at) const;
  PixelValue ReadElsewhere(QPoint at);
  PixelValue ReadRealScreen(QPoint at);
  PixelValue ReadOwnWindow(QPoint at);

  QWidget& window_;
  FrameView& view_;
  int openContexts_ = 0;
  ScreenContext lastContext_ = 0;
  bool realScreenReadable_ = false;

  // Taken by Refresh().
  std::vector<QRect> screens_;
  QRect viewArea_;
  std::vector<QRect> windowsOverView_;

  // Grabs made while contexts are open: one single-pixel grab, then whole screens or
  // windows once more than one point is read outside the view.
  int elsewhereReads_ = 0;
  std::map<QScreen*, QImage> screenGrabs_;
  std::map<QWidget*, QImage> windowGrabs_;
};

}  // namespace mobirel
