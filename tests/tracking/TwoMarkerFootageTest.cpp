// Two balls filmed the way a phone (or a camera writing Motion JPEG in AVI) films them,
// followed in one pass as the batch tool follows them: every picture as FFmpeg decodes
// it, shown on a packed screen, the colour of each taken at its centre on the first
// picture and the search started there. Each must be found within 1 px of its true centre
// on every picture where it is visible, once a constant offset (where on the ball the
// tracker puts its point) is taken away; a ball lost behind a pillar must be followed
// again after one hand position.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/PackedScreen.h"
#include "support/FixtureVideos.h"
#include "support/PhoneClips.h"
#include "support/RealFootage.h"
#include "tracking/MarkersAnalysis.h"
#include "tracking/TrackerFixture.h"

namespace mobirel::tracking {
namespace {

using testing::BallState;
using testing::RealClip;

struct Footage {
  // Holds the clip for as long as the footage is looked at.
  std::shared_ptr<QTemporaryDir> folder;
  RealClip clip;
  // Each picture's rows, bottom row first, B, G, R: as a video bitmap holds them.
  std::vector<std::vector<std::uint8_t>> rows;
  std::vector<QImage> pictures;
};

std::optional<Footage> Make(const std::string& kind) {
  auto folder = std::make_shared<QTemporaryDir>();
  if (!folder->isValid())
    return std::nullopt;
  std::optional<RealClip> clip =
      testing::MakeRealFootage(folder->path(), QString::fromStdString(kind));
  if (!clip)
    return std::nullopt;
  QString complaint;
  std::optional<std::vector<QImage>> pictures =
      testing::FfmpegBgrFrames(clip->path, clip->size, complaint);
  if (!pictures) {
    ADD_FAILURE() << complaint.toStdString();
    return std::nullopt;
  }
  Footage footage{folder, *clip, {}, std::move(*pictures)};
  for (const QImage& picture : footage.pictures) {
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(bgr.width()) * 3 * bgr.height());
    for (int y = 0; y < bgr.height(); ++y)
      std::copy_n(bgr.constScanLine(bgr.height() - 1 - y), bgr.width() * 3,
                  rows.begin() + static_cast<std::ptrdiff_t>(y) * bgr.width() * 3);
    footage.rows.push_back(std::move(rows));
  }
  return footage;
}

PixelPoint Rounded(QPointF p) {
  return {static_cast<std::int16_t>(std::lround(p.x())),
          static_cast<std::int16_t>(std::lround(p.y()))};
}

// Every marker followed through the whole clip, marker k with the hand positions
// corrections[k].
std::vector<std::map<int, TrackedPoint>> Follow(
    const Footage& footage, const std::vector<std::vector<FramePosition>>& corrections = {}) {
  PackedScreen screen;
  const int width = footage.clip.size.width();
  const int height = footage.clip.size.height();
  const auto show = [&](int n) {
    return screen.ShowRows(width, height, footage.rows[static_cast<std::size_t>(n)],
                           static_cast<std::size_t>(width) * 3);
  };
  EXPECT_TRUE(show(0));
  const std::size_t count = footage.clip.markers.size();
  std::vector<PixelPoint> centres(count);
  std::vector<ReferenceColour> colours(count);
  std::vector<MarkerToFollow> markers(count);
  for (std::size_t k = 0; k < count; ++k) {
    const QPoint at = footage.clip.markers[k].colourAt;
    centres[k] = {static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y())};
    colours[k] = ReferenceOf(screen.ReadPixel(0, at.x(), at.y()));
    markers[k] = {&centres[k],
                  &colours[k],
                  {},
                  k < corrections.size() ? corrections[k] : std::vector<FramePosition>{}};
  }
  const AnalysisHooks hooks{show, [] { return true; }, {}};
  const MarkersOutcome outcome = RunMarkersAnalysis(
      screen, markers, 0, static_cast<std::int16_t>(footage.rows.size() - 1), hooks);
  EXPECT_EQ(outcome.end, AnalysisEnd::Completed);
  std::vector<std::map<int, TrackedPoint>> byPicture(count);
  for (std::size_t k = 0; k < outcome.trajectories.size() && k < count; ++k)
    for (const TrackedPoint& row : outcome.trajectories[k])
      byPicture[k][row.frame] = row;
  return byPicture;
}

// Marker k's finds on the pictures `which` accepts against the truth: every one of them
// found, within 1 px once the constant offset is taken away.
void ExpectWithinAPixel(const Footage& footage, std::size_t k,
                        const std::map<int, TrackedPoint>& found,
                        const std::function<bool(int)>& which, const std::string& what) {
  std::vector<QPointF> finds;
  std::vector<QPointF> truth;
  const auto& pictures = footage.clip.markers[k].pictures;
  for (int n = 0; n < int(pictures.size()); ++n) {
    if (pictures[std::size_t(n)].state != BallState::Visible || !which(n))
      continue;
    const auto row = found.find(n);
    if (row == found.end()) {
      ADD_FAILURE() << what << ": marker " << k + 1 << " not found on picture " << n;
      continue;
    }
    finds.emplace_back(row->second.position.x, row->second.position.y);
    truth.push_back(TrackerCentre(pictures[std::size_t(n)]));
  }
  ASSERT_GE(finds.size(), 10u) << what;
  const testing::PathError error = testing::ErrorAfterOffset(finds, truth);
  EXPECT_LE(error.max, 1.0) << what << ": marker " << k + 1 << ", offset " << error.offset.x()
                            << ", " << error.offset.y() << ", rms " << error.rms;
}

// The ball's own colour under any of its light: the red one much redder than green and
// blue, the blue one much bluer; the wall and the pillar are neither.
bool ShowsMarker(std::size_t k, QRgb pixel) {
  const int r = qRed(pixel), g = qGreen(pixel), b = qBlue(pixel);
  return k == 0 ? r - g > 60 && r - b > 60 : b - r > 60 && b - g > 60;
}

class TwoMarkerFootage : public ::testing::TestWithParam<std::string> {};

TEST_P(TwoMarkerFootage, TruthAgreesWithEveryPictureFfmpegDecodes) {
  const std::optional<Footage> footage = Make(GetParam());
  ASSERT_TRUE(footage);
  const RealClip& clip = footage->clip;
  ASSERT_EQ(clip.markers.size(), 2u);
  ASSERT_EQ(footage->pictures.size(), clip.pictures.size());
  EXPECT_EQ(testing::FfprobeStreamEntry(clip.path, QStringLiteral("avg_frame_rate")),
            QString::number(clip.rate) + QStringLiteral("/1"));
  const bool avi = clip.path.endsWith(QLatin1String(".avi"));
  EXPECT_EQ(testing::FfprobeStreamEntry(clip.path, QStringLiteral("codec_name")),
            avi ? QStringLiteral("mjpeg") : QStringLiteral("h264"));
  for (std::size_t k = 0; k < clip.markers.size(); ++k) {
    const RealClip::Marker& marker = clip.markers[k];
    ASSERT_EQ(marker.pictures.size(), footage->pictures.size());
    int hidden = 0;
    for (std::size_t n = 0; n < marker.pictures.size(); ++n) {
      const testing::TrueBall& ball = marker.pictures[n];
      EXPECT_NEAR(ball.time, double(n) / clip.captureRate, 1e-9);
      const QPoint centre(int(std::floor(ball.centre.x())), int(std::floor(ball.centre.y())));
      const QRgb pixel = footage->pictures[n].pixel(centre);
      if (ball.state == BallState::Visible) {
        EXPECT_TRUE(ShowsMarker(k, pixel)) << "marker " << k + 1 << " picture " << n;
      }
      if (ball.state == BallState::Hidden) {
        ++hidden;
        EXPECT_FALSE(ShowsMarker(k, pixel)) << "marker " << k + 1 << " picture " << n;
      }
    }
    const bool lost = k == 1 && GetParam().find("hidden") != std::string::npos;
    EXPECT_EQ(hidden >= 3, lost) << "marker " << k + 1;
    if (lost) {
      ASSERT_GT(marker.reappears, 0);
      EXPECT_EQ(marker.pictures[std::size_t(marker.reappears)].state, BallState::Visible);
      EXPECT_NE(marker.pictures[std::size_t(marker.reappears - 1)].state, BallState::Visible);
    } else {
      EXPECT_EQ(marker.reappears, -1);
    }
    EXPECT_EQ(marker.pictures.front().state, BallState::Visible);
    EXPECT_EQ(marker.colourAt, QPoint(int(std::floor(marker.pictures.front().centre.x())),
                                      int(std::floor(marker.pictures.front().centre.y()))));
  }
  // The first marker is the one of the single-ball keys.
  EXPECT_EQ(clip.colourAt, clip.markers[0].colourAt);
  for (std::size_t n = 0; n < clip.pictures.size(); ++n)
    EXPECT_EQ(clip.pictures[n].centre, clip.markers[0].pictures[n].centre);
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoMarkerFootage, ::testing::ValuesIn(testing::TwoMarkerKinds()),
                         [](const auto& row) { return row.param; });

// The kinds where both balls stay in sight.
class TwoMarkersInSight : public ::testing::TestWithParam<std::string> {};

TEST_P(TwoMarkersInSight, BothFollowedWithinAPixelOnEveryPictureWhereTheyShow) {
  const std::optional<Footage> footage = Make(GetParam());
  ASSERT_TRUE(footage);
  const auto found = Follow(*footage);
  ASSERT_EQ(found.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(found[k].size(), footage->pictures.size()) << "marker " << k + 1;
    ExpectWithinAPixel(
        *footage, k, found[k], [](int) { return true; }, GetParam());
    for (const auto& [n, row] : found[k]) {
      EXPECT_FALSE(row.doubtful) << "marker " << k + 1 << " picture " << n;
      EXPECT_FALSE(row.corrected) << "marker " << k + 1 << " picture " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TwoMarkersInSight,
                         ::testing::Values("two_markers_mp4", "two_markers_avi"),
                         [](const auto& row) { return row.param; });

TEST(TwoMarkerFootageHidden, AMarkerLostBehindAPillarFollowsAgainFromOneHandPosition) {
  const std::optional<Footage> footage = Make("two_markers_hidden_mp4");
  ASSERT_TRUE(footage);
  const RealClip::Marker& gliding = footage->clip.markers[1];
  const int back = gliding.reappears;
  ASSERT_GT(back, 0);
  const auto after = [back](int n) { return n >= back; };

  // Alone, the tracker looks for it where its motion would have taken it.
  const auto lost = Follow(*footage);
  ASSERT_EQ(lost.size(), 2u);
  int followed = 0;
  for (const auto& [n, row] : lost[1]) {
    const QPointF truth = TrackerCentre(gliding.pictures[std::size_t(n)]);
    if (n >= back && std::hypot(row.position.x - truth.x(), row.position.y - truth.y()) <= 3.0)
      ++followed;
  }
  EXPECT_EQ(followed, 0) << "the gliding ball was followed without a hand";
  ExpectWithinAPixel(
      *footage, 0, lost[0], [](int) { return true; }, "the falling ball alone");

  // One hand position where it shows whole again.
  const FramePosition hand{static_cast<std::int16_t>(back),
                           Rounded(TrackerCentre(gliding.pictures[std::size_t(back)]))};
  const auto put = Follow(*footage, {{}, {hand}});
  ASSERT_EQ(put.size(), 2u);
  ASSERT_EQ(put[1].count(back), 1u);
  EXPECT_EQ(put[1].at(back), (TrackedPoint{hand.position, hand.frame, false, true}));
  ExpectWithinAPixel(*footage, 1, put[1], after, "the gliding ball after the hand");
  ExpectWithinAPixel(
      *footage, 1, put[1], [back](int n) { return n < back; },
      "the gliding ball before the pillar");
  ExpectWithinAPixel(
      *footage, 0, put[0], [](int) { return true; }, "the falling ball");
  // Nothing is found where it is wholly hidden.
  for (int n = 0; n < int(gliding.pictures.size()); ++n)
    if (gliding.pictures[std::size_t(n)].state == BallState::Hidden) {
      EXPECT_EQ(put[1].count(n), 0u) << "picture " << n;
    }
}

}  // namespace
}  // namespace mobirel::tracking
