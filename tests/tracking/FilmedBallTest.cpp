#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <vector>

#include "core/MemoryScreen.h"
#include "tracking/Analysis.h"
#include "tracking/DrawnBall.h"
#include "tracking/OneMarker.h"
#include "tracking/TrackerFixture.h"

namespace mobirel::tracking {
namespace {

// A throw across the picture: pixels at frame n.
struct Throw {
  // Over 36 frames these defaults keep even a ball of radius 50 inside the 640 x 480 picture: x
  // runs from 80 to 395, and y stays between about 94 and 339.
  double x0 = 80;
  double y0 = 120;
  double vx = 9;
  double vy = -6;
  double a = 0.35;  // half the acceleration, pixels per frame²
  [[nodiscard]] double X(int n) const { return x0 + vx * n; }
  [[nodiscard]] double Y(int n) const { return y0 + vy * n + a * n * n; }
};

struct Filmed {
  // Indexed by frame number; a frame without a find stays empty.
  std::vector<std::optional<TrackedPoint>> byFrame;
  Trajectory trajectory;
  double rms = 0;    // after the mean offset is removed
  double worst = 0;  // likewise
};

// Films the throw over `frames` pictures, picks the colour at the ball's centre in the
// first one, starts there, and compares every find with the true centre.
Filmed Film(BallScene scene, const Throw& path, int frames, const std::set<int>& hidden = {},
            const std::vector<double>& flicker = {}) {
  MemoryScreen screen(scene.width, scene.height);
  const auto show = [&](int n) {
    if (!flicker.empty())
      scene.brightness = flicker[static_cast<std::size_t>(n) % flicker.size()];
    const double vy = path.vy + 2 * path.a * n;
    screen.SetPicture(scene.width, scene.height,
                      DrawBall(scene, path.X(n), path.Y(n), path.vx, vy, n, hidden.count(n) != 0));
    return true;
  };
  show(0);
  const ReferenceColour reference =
      ReferenceOf(screen.ReadPixel(0, static_cast<int>(path.X(0)), static_cast<int>(path.Y(0))));
  PixelPoint centre{static_cast<std::int16_t>(std::lround(path.X(0))),
                    static_cast<std::int16_t>(std::lround(path.Y(0)))};
  const AnalysisHooks hooks{show, [] { return true; }, {}};
  OneMarkerOutcome outcome =
      RunOneMarker(screen, centre, reference, 0, static_cast<std::int16_t>(frames - 1), hooks);
  Filmed filmed;
  filmed.byFrame.resize(static_cast<std::size_t>(frames));
  double mx = 0;
  double my = 0;
  for (const TrackedPoint& p : outcome.trajectory) {
    filmed.byFrame[static_cast<std::size_t>(p.frame)] = p;
    mx += p.position.x - path.X(p.frame);
    my += p.position.y - path.Y(p.frame);
  }
  const double count = std::max<double>(1.0, static_cast<double>(outcome.trajectory.size()));
  mx /= count;
  my /= count;
  double squares = 0;
  for (const TrackedPoint& p : outcome.trajectory) {
    const double e =
        std::hypot(p.position.x - path.X(p.frame) - mx, p.position.y - path.Y(p.frame) - my);
    squares += e * e;
    filmed.worst = std::max(filmed.worst, e);
  }
  filmed.rms = std::sqrt(squares / count);
  filmed.trajectory = std::move(outcome.trajectory);
  return filmed;
}

struct BallCase {
  const char* name;
  double radius;
  bool shaded;
  double shutter;
  double noise;
};

TEST(FilmedBall, FollowsTheCentreOfTheWholeBallWithinAPixel) {
  const BallCase cases[] = {
      {"FlatDisc", 10, false, 0.0, 0.0},         {"SmallShadedBall", 8, true, 0.0, 3.0},
      {"ShadedBlurredBall", 14, true, 0.5, 4.0}, {"TennisBallClose", 30, true, 0.5, 4.0},
      {"BasketballClose", 50, true, 0.5, 4.0},
  };
  for (const BallCase& c : cases) {
    BallScene scene;
    scene.radius = c.radius;
    scene.shaded = c.shaded;
    scene.shutter = c.shutter;
    scene.noise = c.noise;
    const Filmed filmed = Film(scene, Throw{}, 36);
    EXPECT_EQ(filmed.trajectory.size(), 36u) << c.name;
    EXPECT_LE(filmed.rms, 1.0) << c.name;
    EXPECT_LE(filmed.worst, 3.0) << c.name;
    for (const TrackedPoint& p : filmed.trajectory)
      EXPECT_FALSE(p.doubtful) << c.name << " frame " << p.frame;
  }
}

TEST(FilmedBall, LosesNoPictureUnderFlickeringLight) {
  BallScene scene;
  scene.shutter = 0.5;
  scene.noise = 3.0;
  // The factors lie between 0.94 and 1.06, around the 1.0 of frame 0 where the reference colour is
  // picked.
  const Filmed filmed = Film(scene, Throw{}, 36, {}, {1.0, 1.06, 0.95, 0.94, 1.04, 1.0, 0.97});
  EXPECT_EQ(filmed.trajectory.size(), 36u);
  EXPECT_LE(filmed.rms, 1.0);
}

TEST(FilmedBall, NeverTakesALookAlikeBesideThePathNotEvenWhileTheBallIsHidden) {
  BallScene scene;
  scene.noise = 3.0;
  const Throw path;
  // Discs of the ball's colour 40 and 60 pixels below the path, where the ball passes
  // and where it is hidden (frames 14 to 18).
  scene.lookAlikes = {{path.X(8), path.Y(8) + 40, 12}, {path.X(16), path.Y(16) + 60, 14}};
  // Frame 16, where the second disc lies below the path, is the middle of this stretch. Its edge
  // is 60 - 14 - 14 = 32 pixels from where the ball's would be.
  const std::set<int> hidden{14, 15, 16, 17, 18};
  const Filmed filmed = Film(scene, path, 30, hidden);
  for (int n = 0; n < 30; ++n) {
    const auto& found = filmed.byFrame[static_cast<std::size_t>(n)];
    if (hidden.count(n) != 0) {
      EXPECT_FALSE(found.has_value()) << "frame " << n;
      continue;
    }
    ASSERT_TRUE(found.has_value()) << "frame " << n;
    // Measured from the true centre itself; unlike in rms, a steady offset counts here.
    EXPECT_LE(std::hypot(found->position.x - path.X(n), found->position.y - path.Y(n)), 4.0)
        << "frame " << n;
  }
}

TEST(FilmedBall, StaysOnTheBallFallingInFrontOfASignOfItsHue) {
  // A dark red sign, three times the ball's width, behind a fall: the ball's shade takes it
  // in at once, its exact colour does not.
  BallScene scene;
  scene.noise = 3.0;
  const Throw fall{320, 40, 0.5, 4, 0.6};
  scene.panels = {{300, fall.Y(14), 345, fall.Y(14) + 50, {150, 50, 30}}};
  const Filmed filmed = Film(scene, fall, 24);
  EXPECT_EQ(filmed.trajectory.size(), 24u);
  EXPECT_LE(filmed.rms, 1.0);
  EXPECT_LE(filmed.worst, 3.0);
}

struct FlatDiscCase {
  const char* name;
  double radius;
  bool textured;
  double tolerance;  // pixels, on either axis
  bool colourHalved = false;
  Rgb wall{128, 128, 128};  // when not textured
  std::vector<Panel> panels{};
};

TEST(FilmedBall, MeasuresAFlatDiscToAHundredthOfAPixel) {
  // A flat disc drawn sharp, its edge blended: the centre each find carries is the drawn
  // one (the picture's pixel (i, j) covers [i, i + 1) x [j, j + 1), the screen's pixel i
  // lies at i + 0.5 of the drawing). Over a wall of changing shades the edge's shares are
  // known less well. Stored as a video stores it, its colour kept once for four pixels and
  // softened, the colour test leaves out a rim of the disc and its colour tints the light
  // sheet beside it: its brightness, kept on every pixel, still tells its edge.
  const FlatDiscCase cases[] = {
      {"OnAPlainWall", 10, false, 0.03},
      {"OnATexturedWall", 12, true, 0.15},
      {"OnALightSheetItsColourKeptForFourPixels", 10, false, 0.05, true, {235, 232, 220}},
      // A blue card as dark as the disc, under two pixels from its edge on picture 11: not of
      // the disc's colour, it is no share of the disc.
      {"OnALightSheetBesideABlueCard",
       10,
       false,
       0.05,
       false,
       {235, 232, 220},
       {{163, 108, 177, 130, {40, 80, 230}}}}};
  for (const FlatDiscCase& c : cases) {
    BallScene scene;
    scene.radius = c.radius;
    scene.shaded = false;
    scene.texturedBackground = c.textured;
    scene.colourHalved = c.colourHalved;
    scene.wall = c.wall;
    scene.panels = c.panels;
    const Throw path;
    const Filmed filmed = Film(scene, path, 24);
    ASSERT_EQ(filmed.trajectory.size(), 24u) << c.name;
    for (const TrackedPoint& p : filmed.trajectory) {
      ASSERT_TRUE(p.centre) << c.name;
      EXPECT_NEAR(p.centre->x + 0.5, path.X(p.frame), c.tolerance)
          << c.name << " frame " << p.frame;
      EXPECT_NEAR(p.centre->y + 0.5, path.Y(p.frame), c.tolerance)
          << c.name << " frame " << p.frame;
    }
  }
}

}  // namespace
}  // namespace mobirel::tracking
