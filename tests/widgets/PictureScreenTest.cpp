#include "widgets/PictureScreen.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>

#include "widgets/FrameView.h"

namespace mobirel {
namespace {

constexpr PixelValue kFrameValue = 0x00336699u;  // red 0x99, green 0x66, blue 0x33

// A main window like the program's, a scroll bar and a label over the picture's top-left
// corner, and the picture as the tracker reads it.
class PictureOfWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&window_);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new FrameView;
    layout->addWidget(view_);
    auto* scroll = new QScrollBar(Qt::Horizontal, view_);
    scroll->setGeometry(0, 0, 57, 17);
    auto* label = new QLabel(QStringLiteral("Début du clip"), view_);
    label->setGeometry(64, 0, 65, 17);
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(qRgb(0x99, 0x66, 0x33));
    picture.setPixel(30, 8, qRgb(1, 2, 3));
    view_->SetPicture(picture);
    window_.resize(400, 300);
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_, 5000));
    screen_ = std::make_unique<PictureScreen>(*view_);
    origin_ = view_->mapToGlobal(QPoint(0, 0));
    dc_ = screen_->OpenContext();
  }
  void TearDown() override {
    if (screen_)
      screen_->CloseContext(dc_);
  }

  PixelValue At(int u, int v) { return screen_->ReadPixel(dc_, origin_.x() + u, origin_.y() + v); }

  QWidget window_;
  FrameView* view_ = nullptr;
  std::unique_ptr<PictureScreen> screen_;
  QPoint origin_;
  ScreenContext dc_ = 0;
};

TEST_F(PictureOfWindow, ReadsThePicturesOwnPixelsUnderTheControls) {
  EXPECT_EQ(At(30, 8), 0x00030201u);  // under the scroll bar
  for (int y = 0; y < 17; ++y)
    for (int x = 64; x < 129; ++x)
      ASSERT_EQ(At(x, y), kFrameValue) << x << "," << y;  // under the label's text
}

TEST_F(PictureOfWindow, ReadsThePictureUnderAnotherWindow) {
  QWidget other;
  other.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  other.setAutoFillBackground(true);
  other.setGeometry(QRect(origin_ + QPoint(100, 60), QSize(40, 30)));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other, 5000));
  screen_->CloseContext(dc_);
  dc_ = screen_->OpenContext();
  EXPECT_EQ(At(110, 70), kFrameValue);
}

TEST_F(PictureOfWindow, EveryPointOffThePictureIsUnreadable) {
  // Beside the picture in the view (its background), left of and above it, off every screen.
  for (const QPoint p : {QPoint(200, 10), QPoint(10, 150), QPoint(-1, 10), QPoint(10, -1),
                         QPoint(300, 250), QPoint(-100000, 5)})
    EXPECT_EQ(At(p.x(), p.y()), kUnreadablePixel) << p.x() << "," << p.y();
  EXPECT_EQ(At(199, 149), kFrameValue);
}

TEST_F(PictureOfWindow, PaintsMarksOnThePictureOnly) {
  screen_->PaintPixel(dc_, origin_.x() + 20, origin_.y() + 30, 0x000005FFu);
  EXPECT_EQ(view_->Picture().pixel(20, 30), qRgb(0xFF, 0x05, 0x00));
  screen_->PaintPixel(dc_, origin_.x() + 250, origin_.y() + 30, 0x000005FFu);
  EXPECT_EQ(view_->ShownPixel(250, 30), view_->ShownPixel(251, 30));
}

}  // namespace
}  // namespace mobirel
