// The time column under a sensor that reads its rows one after the other: each position
// is moved by its row's share of the readout, the row found on the stored picture from
// where the position lies on the shown one.
#include <gtest/gtest.h>

#include <QString>
#include <optional>
#include <vector>

#include "results/Kinematics.h"

namespace mobirel::results {
namespace {

// Five positions at 25 frames/s, falling 20 px and drifting 10 px a picture.
Measurement Falling() {
  Measurement measurement;
  measurement.timing.frameRate = 25;
  measurement.scale = {{0, 0}, {100, 0}};
  for (std::int16_t i = 0; i < 5; ++i)
    measurement.points[0].trajectory.push_back(
        {{static_cast<std::int16_t>(10 + 10 * i), static_cast<std::int16_t>(10 + 20 * i)}, i});
  return measurement;
}

struct ReadoutCase {
  const char* name;
  std::optional<double> readout = 10;
  std::optional<ShownPicture> shown = ShownPicture{{200, 100}, 0, false, {200, 100}};
  PixelPoint origin = {};
  // Added to every position (the same picture seen from elsewhere on the screen).
  PixelPoint offset = {};
  std::optional<double> captureRate = std::nullopt;
  // Seconds of the readout each picture's time gains, from the first position's.
  std::vector<double> shares;
  double timeStep = 0.04;
};

TEST(KinematicsReadout, MovesEachTimeByItsStoredRowsShare) {
  const std::vector<double> none(5, 0.0);
  // 20 rows of 100 a picture: 2 ms of 10 each.
  const std::vector<double> down = {0, 0.002, 0.004, 0.006, 0.008};
  const ReadoutCase cases[] = {
      {.name = "landscape: the shown row is the sensor's", .shares = down},
      {.name = "the picture's origin is taken off the positions",
       .origin = {300, 40},
       .offset = {300, 40},
       .shares = down},
      // Upright 100 x 200 from a stored 200 x 100 turned a quarter: the stored row is
      // 99 - x, and the drift of 10 px a picture is read 1 ms earlier each time.
      {.name = "portrait stored on its side",
       .shown = ShownPicture{{200, 100}, 90, false, {100, 200}},
       .shares = {0, -0.001, -0.002, -0.003, -0.004}},
      // Shown at half size: every shown row stands for two stored ones.
      {.name = "reduced to fit the window",
       .shown = ShownPicture{{400, 200}, 0, false, {200, 100}},
       .shares = down},
      {.name = "slow motion: the readout adds to real times",
       .captureRate = 100,
       .shares = down,
       .timeStep = 0.01},
      {.name = "no readout", .readout = std::nullopt, .shares = none},
      {.name = "readout of 0", .readout = 0, .shares = none},
      {.name = "picture unknown", .shown = std::nullopt, .shares = none},
  };
  for (const ReadoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Measurement measurement = Falling();
    measurement.timing.readout = c.readout;
    measurement.timing.captureRate = c.captureRate;
    measurement.shown = c.shown;
    measurement.shownOrigin = c.origin;
    for (TrackedPoint& point : measurement.points[0].trajectory) {
      point.position.x = static_cast<std::int16_t>(point.position.x + c.offset.x);
      point.position.y = static_cast<std::int16_t>(point.position.y + c.offset.y);
    }
    const Kinematics kinematics = ComputeKinematics(measurement, {});
    ASSERT_EQ(kinematics.rows.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
      EXPECT_NEAR(kinematics.rows[i].time, c.timeStep * double(i) + c.shares[i], 1e-12)
          << "position " << i;
    const bool corrected = c.shares != none;
    EXPECT_EQ(kinematics.note.contains(QStringLiteral("lecture du capteur")), corrected)
        << kinematics.note.toStdString();
  }
}

// F1 tells the readout after the capture rate, before the reduced size.
TEST(KinematicsReadout, NoteFollowsTheCaptureRate) {
  Measurement measurement = Falling();
  measurement.timing.captureRate = 100;
  measurement.timing.readout = 16.5;
  measurement.shown = ShownPicture{{400, 200}, 0, false, {200, 100}};
  measurement.reducedTo = FrameSize{200, 100};
  EXPECT_EQ(FrameNotes(measurement),
            QStringLiteral("Cadence de prise de vue saisie : 100 images/s. "
                           "Temps corrigés de la lecture du capteur : 16,5 ms. "
                           "Images réduites à 200 × 100 pixels pour l'affichage."));
}

}  // namespace
}  // namespace mobirel::results
