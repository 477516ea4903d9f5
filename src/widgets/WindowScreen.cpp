/*
 * Answers pixel reads and marks in global coordinates, using the frame view where it is uncovered
 * and grabs elsewhere. The first open context takes a snapshot of the screens, the view's area and
 * the windows over it; that snapshot serves until the last context closes. Without an open
 * context, each read or paint takes a new one. Outside the view, pixels come from the real screen
 * on xcb and from the program's own windows on other platforms.
 */
#include "widgets/WindowScreen.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include "widgets/FrameView.h"

namespace mobirel {

namespace {

PixelValue ToPixelValue(QRgb rgb) {
  return static_cast<PixelValue>(qRed(rgb)) | (static_cast<PixelValue>(qGreen(rgb)) << 8) |
         (static_cast<PixelValue>(qBlue(rgb)) << 16);
}

// A failed grab gives a null image, whose empty rectangle contains no point, so it reads as
// unreadable too.
PixelValue PixelOfImage(const QImage& image, QPoint at) {
  if (!image.rect().contains(at))
    return kUnreadablePixel;
  return ToPixelValue(image.pixel(at));
}

}  // namespace

// The application object must exist by now, because the platform name is read once and kept.
WindowScreen::WindowScreen(QWidget& window, FrameView& view)
    : window_(window),
      view_(view),
      realScreenReadable_(QGuiApplication::platformName() == QLatin1String("xcb")) {}

WindowScreen::~WindowScreen() = default;

ScreenContext WindowScreen::OpenContext() {
  if (openContexts_ == 0) {
    Refresh();
    view_.MarkControlsStale();
  }
  ++openContexts_;
  // After 0xFFFFFFFF the numbering restarts at 1, so wrapping does not hand out 0.
  lastContext_ = lastContext_ == 0xFFFFFFFFu ? 1 : lastContext_ + 1;
  return lastContext_;
}

void WindowScreen::CloseContext(ScreenContext) {
  if (openContexts_ == 0)
    return;
  // Grabs are dropped with the last context, so a later search does not read old pixels.
  if (--openContexts_ == 0) {
    elsewhereReads_ = 0;
    screenGrabs_.clear();
    windowGrabs_.clear();
  }
}

void WindowScreen::Refresh() {
  screens_.clear();
  for (const QScreen* screen : QGuiApplication::screens())
    screens_.push_back(screen->geometry());
  // Left empty for a hidden or minimized window, which makes InView refuse every point.
  viewArea_ = QRect();
  if (window_.isVisible() && !window_.isMinimized() && view_.isVisible())
    viewArea_ = QRect(view_.mapToGlobal(QPoint(0, 0)), view_.size());
  // The program's other windows (picker, dialogs, menus) stand in front of the main one.
  windowsOverView_.clear();
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other != &window_ && other->isVisible() && !other->isMinimized())
      windowsOverView_.push_back(other->frameGeometry());
  }
  elsewhereReads_ = 0;
  screenGrabs_.clear();
  windowGrabs_.clear();
}

bool WindowScreen::OnAnyScreen(QPoint at) const {
  for (const QRect& screen : screens_) {
    if (screen.contains(at))
      return true;
  }
  return false;
}

bool WindowScreen::InView(QPoint at) const {
  if (!viewArea_.contains(at))
    return false;
  for (const QRect& other : windowsOverView_) {
    if (other.contains(at))
      return false;
  }
  return true;
}

PixelValue WindowScreen::ReadPixel(ScreenContext, std::int32_t x, std::int32_t y) {
  if (openContexts_ == 0)
    Refresh();
  const QPoint at(x, y);
  if (!OnAnyScreen(at))
    return kUnreadablePixel;
  // With the view at (100, 50), the global point (130, 70) asks for its pixel (30, 20).
  if (InView(at))
    return view_.ShownPixel(x - viewArea_.x(), y - viewArea_.y());
  return ReadElsewhere(at);
}

void WindowScreen::PaintPixel(ScreenContext, std::int32_t x, std::int32_t y, PixelValue colour) {
  if (openContexts_ == 0)
    Refresh();
  const QPoint at(x, y);
  // Outside the client area the program cannot paint: the mark is dropped.
  if (OnAnyScreen(at) && InView(at))
    view_.Mark(x - viewArea_.x(), y - viewArea_.y(), colour);
}

void WindowScreen::ReadCursor(CursorPoint& point) {
  const QPoint at = QCursor::pos();
  point = {at.x(), at.y()};
}

PixelValue WindowScreen::ReadElsewhere(QPoint at) {
  // Within one context the first read outside the view grabs a single pixel, the second grabs the
  // whole screen or window, and later ones on it use that grab.
  ++elsewhereReads_;
  return realScreenReadable_ ? ReadRealScreen(at) : ReadOwnWindow(at);
}

PixelValue WindowScreen::ReadRealScreen(QPoint at) {
  QScreen* screen = QGuiApplication::screenAt(at);
  if (screen == nullptr)
    return kUnreadablePixel;
  // On a screen starting at x = 1920, global x = 2000 becomes 80.
  const QPoint inScreen = at - screen->geometry().topLeft();
  if (auto grab = screenGrabs_.find(screen); grab != screenGrabs_.end())
    return PixelOfImage(grab->second, inScreen);
  // A lone read (the picker's tick) grabs one pixel; a search outside the client area
  // grabs the screen once for the rest of the context.
  if (elsewhereReads_ <= 1 || openContexts_ == 0)
    return PixelOfImage(screen->grabWindow(0, inScreen.x(), inScreen.y(), 1, 1).toImage(),
                        QPoint(0, 0));
  // A grab is in device pixels: at a ratio of 2, a 1920-wide screen gives 3840 columns. Scaling
  // back lets inScreen index it directly.
  const QImage whole = screen->grabWindow(0).toImage().scaled(screen->geometry().size());
  screenGrabs_[screen] = whole;
  return PixelOfImage(whole, inScreen);
}

PixelValue WindowScreen::ReadOwnWindow(QPoint at) {
  // Qt finds only this program's windows here, so a point over another program's window or the
  // bare desktop is unreadable.
  QWidget* window = QApplication::topLevelAt(at);
  if (window == nullptr)
    return kUnreadablePixel;
  const QPoint inWindow = window->mapFromGlobal(at);
  if (auto grab = windowGrabs_.find(window); grab != windowGrabs_.end())
    return PixelOfImage(grab->second, inWindow);
  // A widget grab has no window frame, so a point outside rect() has no pixel to give.
  if (!window->rect().contains(inWindow))
    return kUnreadablePixel;
  if (elsewhereReads_ <= 1 || openContexts_ == 0)
    return PixelOfImage(window->grab(QRect(inWindow, QSize(1, 1))).toImage(), QPoint(0, 0));
  // Scaled to logical size for the same reason as a screen grab, so that inWindow fits.
  const QImage whole = window->grab().toImage().scaled(window->size());
  windowGrabs_[window] = whole;
  return PixelOfImage(whole, inWindow);
}

}  // namespace mobirel
