/*
 * Checks that screen-coordinate reads through WindowScreen agree with what a real, shown Qt window
 * displays. The fixture builds the window, waits for it to be exposed, then opens a context that
 * the reads and paints share. Tests give positions relative to the view, and At() adds the view's
 * global origin before reading. Where a test changes a control or covers the view with another
 * window, it closes and reopens the context before checking the new pixels.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include "widgets/FrameView.h"
#include "widgets/WindowScreen.h"

namespace mobirel {
namespace {

constexpr PixelValue kFrameValue = 0x00336699u;  // red 0x99, green 0x66, blue 0x33

// Puts red in the low byte, the reverse of QRgb's order: qRgb(0x99, 0x66, 0x33) becomes
// 0x00336699. The alpha byte is dropped.
PixelValue AsScreenValue(QRgb rgb) {
  return static_cast<PixelValue>(qRed(rgb)) | (static_cast<PixelValue>(qGreen(rgb)) << 8) |
         (static_cast<PixelValue>(qBlue(rgb)) << 16);
}

// A main window like the program's: a frame view with a scroll bar and a label over the
// picture's top-left corner.
class ScreenOfWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new FrameView;
    layout->addWidget(view_);
    scroll_ = new QScrollBar(Qt::Horizontal, view_);
    scroll_->setGeometry(0, 0, 57, 17);
    scroll_->setRange(0, 10);
    label_ = new QLabel(QStringLiteral("Début du clip"), view_);
    label_->setGeometry(64, 0, 65, 17);
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(qRgb(0x99, 0x66, 0x33));
    // One odd pixel away from the controls, so a read with a wrong offset or swapped axes can't
    // pass on the uniform fill.
    picture.setPixel(150, 100, qRgb(1, 2, 3));
    view_->SetPicture(picture);
    window_.resize(400, 300);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_, 5000));
    screen_ = std::make_unique<WindowScreen>(window_, *view_);
    // Taken after the window is exposed, since its position on screen may not be settled before
    // that. A test that moved the window would have to take it again.
    origin_ = view_->mapToGlobal(QPoint(0, 0));
    dc_ = screen_->OpenContext();
  }
  void TearDown() override {
    // TearDown also runs when the assertion in SetUp fails, and then screen_ is still null.
    if (screen_)
      screen_->CloseContext(dc_);
  }

  PixelValue At(int u, int v) { return screen_->ReadPixel(dc_, origin_.x() + u, origin_.y() + v); }

  QWidget window_;
  FrameView* view_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  QLabel* label_ = nullptr;
  // Declared after window_, so it is destroyed first, while the window and view it was built on
  // still exist.
  std::unique_ptr<WindowScreen> screen_;
  QPoint origin_;
  ScreenContext dc_ = 0;
};

TEST_F(ScreenOfWindow, ReadsTheFramePixelAtTheClientOriginPlusItsPosition) {
  EXPECT_EQ(At(150, 100), 0x00030201u);
  EXPECT_EQ(At(10, 40), kFrameValue);
  EXPECT_EQ(At(199, 149), kFrameValue);
  // The picture is 200 wide, so x = 199 is its last column and x = 200 already shows the view's
  // background.
  EXPECT_EQ(At(200, 149), AsScreenValue(view_->Background().rgb()));
}

TEST_F(ScreenOfWindow, MarkIsReadBackUntilThePictureIsReplaced) {
  screen_->PaintPixel(dc_, origin_.x() + 20, origin_.y() + 30, 0x000000FFu);
  EXPECT_EQ(At(20, 30), 0x000000FFu);
  EXPECT_EQ(At(21, 30), kFrameValue);
  // The mark has to outlive the context it was painted through.
  screen_->CloseContext(dc_);
  dc_ = screen_->OpenContext();
  EXPECT_EQ(At(20, 30), 0x000000FFu);
  QImage fresh(200, 150, QImage::Format_RGB32);
  fresh.fill(qRgb(0x99, 0x66, 0x33));
  view_->SetPicture(fresh);
  EXPECT_EQ(At(20, 30), kFrameValue);
}

TEST_F(ScreenOfWindow, PointOffEveryScreenIsUnreadable) {
  for (const QPoint p : {QPoint(-100000, -100000), QPoint(1000000, 5), QPoint(5, 1000000)})
    EXPECT_EQ(screen_->ReadPixel(dc_, p.x(), p.y()), kUnreadablePixel);
}

TEST_F(ScreenOfWindow, PixelsUnderTheControlsAreWhatTheWindowShows) {
  const QImage shown = view_->grab().toImage();
  int text = 0;
  int clear = 0;
  for (int y = 0; y < 17; ++y) {
    for (int x = 0; x < 130; ++x) {
      const PixelValue expected = AsScreenValue(shown.pixel(x, y));
      ASSERT_EQ(At(x, y), expected) << x << "," << y;
      // Counts start at the label's left edge, leaving out the scroll bar (x 0 to 56) and the gap
      // beside it.
      if (x >= 64)
        ++(expected == kFrameValue ? clear : text);
    }
  }
  // The label's text covers the frame; around it the transparent label lets it through.
  EXPECT_GT(text, 0);
  EXPECT_GT(clear, 0);
  EXPECT_NE(At(28, 8), kFrameValue);
}

TEST_F(ScreenOfWindow, ControlSnapshotFollowsTheControl) {
  (void)At(28, 8);
  scroll_->setValue(10);
  screen_->CloseContext(dc_);
  dc_ = screen_->OpenContext();
  EXPECT_EQ(At(28, 8), AsScreenValue(view_->grab().toImage().pixel(28, 8)));
  // The context stays open here, so the read itself must notice that the control is hidden.
  scroll_->hide();
  EXPECT_EQ(At(28, 8), kFrameValue);
}

TEST_F(ScreenOfWindow, AnotherWindowOverTheViewIsReadInsteadOfTheFrame) {
  QWidget other;
  other.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  other.setAutoFillBackground(true);
  QPalette palette = other.palette();
  palette.setColor(QPalette::Window, QColor(0x10, 0x20, 0x30));
  other.setPalette(palette);
  other.setGeometry(QRect(origin_ + QPoint(100, 60), QSize(40, 30)));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 5000));
  screen_->CloseContext(dc_);
  dc_ = screen_->OpenContext();
  // The other window covers x 100 to 139 and y 60 to 89 of the view, so (110, 70) is inside it and
  // (90, 70) is just left of it.
  EXPECT_EQ(At(110, 70), 0x00302010u);
  EXPECT_EQ(At(90, 70), kFrameValue);
}

TEST_F(ScreenOfWindow, CursorPositionIsInScreenCoordinates) {
  QCursor::setPos(origin_ + QPoint(7, 9));
  CursorPoint point;
  screen_->ReadCursor(point);
  EXPECT_EQ(point, (CursorPoint{origin_.x() + 7, origin_.y() + 9}));
}

}  // namespace
}  // namespace mobirel
