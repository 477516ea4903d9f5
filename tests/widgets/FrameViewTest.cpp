/*
 * Tests a FrameView in a shown window: which mouse presses reach its handler, how marks, a line
 * and axes show over the picture, and how few repaints many marks cost. Pixels are read in two
 * ways. ShownPixel gives the view's own answer with red in the lowest byte, grab the painted image
 * with blue there, so the picture's colour 10, 20, 30 is 0x1E140A in one and 0x0A141E in the
 * other.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <vector>

#include "widgets/FrameView.h"

namespace mobirel {
namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint)
      ++paints;
    // The base class returns false, so the paint event still reaches the view and counting does
    // not suppress it.
    return QObject::eventFilter(watched, event);
  }
};

class FrameViewFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    view_.resize(300, 200);
    // The view is the label's parent and deletes it, so the fixture must not.
    label_ = new QLabel(QStringLiteral("Début du clip"), &view_);
    label_->setGeometry(64, 0, 65, 17);
    view_.SetPressHandler([this](QPointF at) { presses_.push_back(at); });
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(qRgb(10, 20, 30));
    view_.SetPicture(picture);
    view_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view_, 5000));
  }

  FrameView view_;
  QLabel* label_ = nullptr;
  std::vector<QPointF> presses_;
};

TEST_F(FrameViewFixture, PressesOnTheFrameOfEveryButtonReachTheHandler) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
    QTest::mousePress(&view_, button, {}, QPoint(40, 30));
  ASSERT_EQ(presses_.size(), 3u);
  EXPECT_EQ(presses_[0], QPointF(40, 30));
}

TEST_F(FrameViewFixture, PressesOnAControlDoNotReachTheHandler) {
  // Point 5, 5 of the label is 69, 5 in the view. Qt offers a press that a child ignores to its
  // parent, so the view has to tell it from a press of its own.
  QTest::mousePress(label_, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_TRUE(presses_.empty());
}

TEST_F(FrameViewFixture, ManyMarksCostFewRepaints) {
  PaintCounter counter;
  view_.installEventFilter(&counter);
  // 41 * 41 = 1681 marks. They must be readable at once, while their painting is gathered into at
  // most three paint events.
  for (int y = 40; y < 81; ++y) {
    for (int x = 40; x < 81; ++x)
      view_.Mark(x, y, 0x000000FFu);
  }
  EXPECT_EQ(view_.ShownPixel(60, 60), 0x000000FFu);
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
  // Leaves time for late repaints, which would otherwise escape the count.
  QTest::qWait(50);
  EXPECT_LE(counter.paints, 3);
  view_.removeEventFilter(&counter);
}

TEST_F(FrameViewFixture, LineIsShownGreenOverThePictureOnlyWhileVisible) {
  LineShape& line = view_.Line();
  // The ends are scaled by 4/3 to pixels: 30 becomes 40, 15 becomes 20 and 75 becomes 100.
  line.SetEnds(QPointF(30, 15), QPointF(30, 75));  // pixels 40,20 to 40,100
  EXPECT_EQ(view_.ShownPixel(40, 60), 0x001E140Au);
  line.SetVisible(true);
  EXPECT_EQ(view_.ShownPixel(40, 60), 0x0000FF00u);
  EXPECT_EQ(view_.ShownPixel(39, 60), 0x0000FF00u);  // 3 pixels wide
  EXPECT_EQ(view_.ShownPixel(41, 60), 0x0000FF00u);
  EXPECT_EQ(view_.ShownPixel(44, 60), 0x001E140Au);
  // What is painted is what is read.
  const QImage painted = view_.grab().toImage();
  EXPECT_EQ(painted.pixel(40, 60) & 0xFFFFFFu, 0x00FF00u);
  line.SetVisible(false);
  EXPECT_EQ(view_.ShownPixel(40, 60), 0x001E140Au);
}

TEST_F(FrameViewFixture, AxesArePaintedOverThePictureButNeverRead) {
  // Unlike the line's ends, these points are pixels already. The places read below are the arrows'
  // midpoints: (50 + 130) / 2 = 90 and (80 + 20) / 2 = 50.
  view_.SetAxes(AxesShape{QPointF(50, 80), QPointF(130, 80), QPointF(50, 20)});
  const QImage painted = view_.grab().toImage();
  // The light core of each arrow shows in the painting...
  EXPECT_EQ(painted.pixel(90, 80) & 0xFFFFFFu, 0xFFDC00u);
  EXPECT_EQ(painted.pixel(50, 50) & 0xFFFFFFu, 0xFFDC00u);
  // ...while what the view says it shows there is the picture.
  EXPECT_EQ(view_.ShownPixel(90, 80), 0x001E140Au);
  EXPECT_EQ(view_.ShownPixel(50, 50), 0x001E140Au);
  // A new picture keeps them; none drawn once they are taken away.
  QImage picture(160, 120, QImage::Format_RGB32);
  picture.fill(qRgb(10, 20, 30));
  view_.SetPicture(picture);
  EXPECT_EQ(view_.grab().toImage().pixel(90, 80) & 0xFFFFFFu, 0xFFDC00u);
  view_.SetAxes(std::nullopt);
  EXPECT_EQ(view_.grab().toImage().pixel(90, 80) & 0xFFFFFFu, 0x0A141Eu);
}

TEST_F(FrameViewFixture, MarksOnTheBackgroundStayUntilThePictureIsReplaced) {
  view_.Mark(250, 150, 0x00123456u);
  view_.Mark(20, 20, 0x00654321u);
  EXPECT_EQ(view_.ShownPixel(250, 150), 0x00123456u);
  EXPECT_EQ(view_.ShownPixel(20, 20), 0x00654321u);
  view_.SetPicture(QImage());
  const QRgb highlight = view_.Background().rgb();
  // Repacks Qt's colour, which has red in the high byte, into the order that ShownPixel uses.
  const PixelValue background = static_cast<PixelValue>(qRed(highlight)) |
                                (static_cast<PixelValue>(qGreen(highlight)) << 8) |
                                (static_cast<PixelValue>(qBlue(highlight)) << 16);
  EXPECT_EQ(view_.ShownPixel(250, 150), background);
  EXPECT_EQ(view_.ShownPixel(20, 20), background);
  // The view is 300 wide, so its last column is 299 and x = 300 is just outside.
  EXPECT_EQ(view_.ShownPixel(300, 10), kUnreadablePixel);
}

}  // namespace
}  // namespace mobirel
