// Two balls filmed as a phone (H.264 MP4) or a camera (Motion JPEG AVI) films them,
// measured through the main window as a user measures them: the clip chosen and imported,
// point 1 picked on the falling ball's centre in the first frame, the gliding ball added
// through "Ajouter un point" the same way, a scale, "Analyse". Both must be found within
// 1 px of their true centres on every picture, once a constant offset is taken away. When
// the gliding ball is lost behind a pillar, the user puts it right by hand on the first
// picture where it shows whole again, scrolls one frame on and analyses again: its rows
// before it are kept, the rows after follow it, the hand row says "corrigé" in the
// workbook LibreOffice reads back.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "app/MainWindow.h"
#include "app/PointsWiring.h"
#include "app/UserMeasurement.h"
#include "export/AllPointsSheet.h"
#include "results/PointsResults.h"
#include "support/RealFootage.h"
#include "support/WorkbookReadBack.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

using testing::BallState;
using testing::RealClip;

constexpr QSize kRoom(1280, 900);
constexpr int kScalePixels = 200;

// Where the tracker should put a ball on the shown picture: its true centre less half a
// pixel (the truth puts pixel i's centre at i + 0.5), the clip being shown whole.
QPointF OnPicture(const testing::TrueBall& ball) {
  return ball.centre - QPointF(0.5, 0.5);
}

QPoint Rounded(QPointF p) {
  return {static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))};
}

// The finds of one marker by picture.
std::map<int, TrackedPoint> ByPicture(const Trajectory& trajectory) {
  std::map<int, TrackedPoint> rows;
  for (const TrackedPoint& row : trajectory)
    rows[row.frame] = row;
  return rows;
}

// Marker k's finds on the pictures `which` accepts, against the truth: one on each where
// the ball shows whole, all within 1 px once the constant offset is taken away.
void ExpectWithinAPixel(const RealClip& clip, std::size_t k,
                        const std::map<int, TrackedPoint>& found, QPoint origin,
                        const std::function<bool(int)>& which, const std::string& what) {
  std::vector<QPointF> finds;
  std::vector<QPointF> truth;
  const std::vector<testing::TrueBall>& pictures = clip.markers[k].pictures;
  for (int n = 0; n < int(pictures.size()); ++n) {
    if (pictures[std::size_t(n)].state != BallState::Visible || !which(n))
      continue;
    const auto row = found.find(n);
    if (row == found.end()) {
      ADD_FAILURE() << what << ": point " << k + 1 << " not found on picture " << n;
      continue;
    }
    finds.emplace_back(row->second.position.x - origin.x(), row->second.position.y - origin.y());
    truth.push_back(OnPicture(pictures[std::size_t(n)]));
  }
  ASSERT_GE(finds.size(), 10u) << what;
  const testing::PathError error = testing::ErrorAfterOffset(finds, truth);
  EXPECT_LE(error.max, 1.0) << what << ": point " << k + 1 << ", offset " << error.offset.x()
                            << ", " << error.offset.y() << ", rms " << error.rms;
}

// The clip of `kind`, imported, both points picked on their balls, the scale set.
struct Measured {
  QTemporaryDir videos;
  std::optional<RealClip> clip;
  testing::UserMeasurement user{kRoom};
};

::testing::AssertionResult Prepare(Measured& m, const QString& kind) {
  if (!m.videos.isValid())
    return ::testing::AssertionFailure() << "no temporary folder";
  m.clip = testing::MakeRealFootage(m.videos.path(), kind);
  if (!m.clip || m.clip->markers.size() != 2)
    return ::testing::AssertionFailure() << "no clip of two markers";
  ::testing::AssertionResult step = m.user.Import(video::OpenFileAnswer{m.clip->path, 1, 0, {}});
  if (!step)
    return step;
  if (m.user.Shown() != m.clip->size)
    return ::testing::AssertionFailure() << "the clip is not shown whole";
  step = m.user.PickAndStart(m.clip->markers[0].colourAt);
  if (!step)
    return step;
  step = m.user.AddPoint(m.clip->markers[1].colourAt);
  if (!step)
    return step;
  return m.user.Scale(QPoint(40, m.clip->size.height() - 40), kScalePixels);
}

class TwoMarkersWindow : public ::testing::TestWithParam<std::string> {};

TEST_P(TwoMarkersWindow, BothBallsFollowedWithinAPixelOnEveryPicture) {
  Measured m;
  ASSERT_TRUE(Prepare(m, QString::fromStdString(GetParam())));
  ASSERT_TRUE(m.user.Analyse());
  EXPECT_TRUE(m.user.dialogs.shown.empty());
  const std::vector<Trajectory>& found = m.user.form().trajectories();
  ASSERT_EQ(found.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const std::map<int, TrackedPoint> rows = ByPicture(found[k]);
    EXPECT_EQ(rows.size(), m.clip->pictures.size()) << "point " << k + 1;
    ExpectWithinAPixel(
        *m.clip, k, rows, m.user.Origin(), [](int) { return true; }, GetParam());
  }
  // Point 1's sheet first, then point 2's and the points side by side.
  const QStringList sheets = testing::SheetNames(m.user.LastWorkbook());
  ASSERT_EQ(sheets.size(), 3) << sheets.join(',').toStdString();
  EXPECT_EQ(sheets[1], exporting::PointSheetName(2));
  EXPECT_EQ(sheets[2], exporting::kAllPointsSheetName);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoMarkersWindow,
                         ::testing::Values("two_markers_mp4", "two_markers_avi"),
                         [](const auto& row) { return row.param; });

TEST(TwoMarkersWindowHidden, ABallLostBehindAPillarIsPutRightByHandAndFollowedOn) {
  Measured m;
  ASSERT_TRUE(Prepare(m, QStringLiteral("two_markers_hidden_mp4")));
  ASSERT_TRUE(m.user.Analyse());
  MainWindow& form = m.user.form();
  const RealClip::Marker& gliding = m.clip->markers[1];
  const int back = gliding.reappears;
  ASSERT_GT(back, 0);
  const QPoint origin = m.user.Origin();
  const QPoint truthBack = Rounded(OnPicture(gliding.pictures[std::size_t(back)]));

  // Alone, the tracker does not find the gliding ball on its lower line.
  int followed = 0;
  for (const auto& [n, row] : ByPicture(form.trajectories()[1])) {
    const QPointF truth = OnPicture(gliding.pictures[std::size_t(n)]);
    if (n >= back && std::hypot(row.position.x - origin.x() - truth.x(),
                                row.position.y - origin.y() - truth.y()) <= 3.0)
      ++followed;
  }
  EXPECT_EQ(followed, 0) << "the gliding ball was followed without a hand";

  // A press beside the ball first, taken back with Ctrl+Z, then the press on it.
  const Trajectory before = form.trajectories()[1];
  ASSERT_TRUE(m.user.CorrectAt(back, truthBack + QPoint(30, 0)));
  ASSERT_NE(form.trajectories()[1], before);
  // The keys go to the main window once it is the active one again (the scale dialog was).
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &form; }, 5000));
  QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form.trajectories()[1], before);
  ASSERT_TRUE(m.user.CorrectAt(back, truthBack));

  ASSERT_TRUE(m.user.AnalyseFrom(back + 1));
  const std::map<int, TrackedPoint> falling = ByPicture(form.trajectories()[0]);
  const std::map<int, TrackedPoint> glidingRows = ByPicture(form.trajectories()[1]);
  ASSERT_EQ(glidingRows.count(back), 1u);
  EXPECT_TRUE(glidingRows.at(back).corrected);
  EXPECT_EQ(QPoint(glidingRows.at(back).position.x, glidingRows.at(back).position.y),
            origin + truthBack);
  ExpectWithinAPixel(
      *m.clip, 1, glidingRows, origin, [back](int n) { return n > back; }, "after the hand");
  ExpectWithinAPixel(
      *m.clip, 1, glidingRows, origin, [back](int n) { return n < back; }, "before the pillar");
  // The falling ball had no hand row: its rows before the scroll bar's frame are kept, and
  // it is followed on from the last of them.
  EXPECT_EQ(falling.size(), m.clip->pictures.size());
  ExpectWithinAPixel(
      *m.clip, 0, falling, origin, [](int) { return true; }, "the falling ball");
  for (const auto& [n, row] : glidingRows)
    EXPECT_EQ(row.corrected, n == back) << "picture " << n;

  // As Calc shows the workbook: the hand row of point 2 says so in column J.
  QString missing;
  const auto sheets = m.user.ReadBackSheets(missing);
  if (!sheets && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(sheets.has_value()) << "LibreOffice could not read the workbook";
  ASSERT_TRUE(sheets->contains(exporting::PointSheetName(2)));
  ASSERT_TRUE(sheets->contains(exporting::kAllPointsSheetName));
  const std::vector<QStringList>& point2 = sheets->value(exporting::PointSheetName(2));
  // Trajectory entry i (from 1) stands on sheet row i + 2.
  const Trajectory& rows = form.trajectories()[1];
  const auto hand =
      std::find_if(rows.begin(), rows.end(), [](const TrackedPoint& row) { return row.corrected; });
  ASSERT_NE(hand, rows.end());
  const std::size_t line = std::size_t(hand - rows.begin()) + 2;
  ASSERT_LT(line, point2.size());
  ASSERT_GT(point2[1].size(), 9);
  EXPECT_EQ(point2[1][9], QStringLiteral("Remarque"));
  ASSERT_GT(point2[line].size(), 9);
  EXPECT_EQ(point2[line][9], QStringLiteral("corrigé"));
  for (std::size_t i = 2; i < point2.size() && i < rows.size() + 2; ++i)
    if (i != line && point2[i].size() > 9) {
      EXPECT_NE(point2[i][9], QStringLiteral("corrigé")) << "sheet row " << i + 1;
    }
  // The points side by side: "Temps(s)" first.
  const std::vector<QStringList>& all = sheets->value(exporting::kAllPointsSheetName);
  ASSERT_GE(all.size(), 3u);
  bool timeHeader = false;
  for (const QStringList& r : all)
    timeHeader = timeHeader || (!r.isEmpty() && r[0] == QStringLiteral("Temps(s)"));
  EXPECT_TRUE(timeHeader);
}

}  // namespace
}  // namespace mobirel
