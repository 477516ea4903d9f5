// The readout's correction and its calibration on free falls encoded as a phone stores
// them and decoded by FFmpeg's command line, the disc's centre measured on every picture
// and rounded to a pixel as the tracker reports it.
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <cmath>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "core/ShownPicture.h"
#include "results/MotionFit.h"
#include "results/ReadoutCalibration.h"
#include "results/ReadoutTimes.h"
#include "support/PhoneClips.h"
#include "support/ReadoutClips.h"

namespace mobirel::results {
namespace {

struct ClipRow {
  const char* name;
  const char* kind;
  double readoutMs;
  // Whether the clip can tell its readout: a straight drop in a portrait picture stays
  // on one stored row.
  bool tellsItsReadout;
  friend void PrintTo(const ClipRow& row, std::ostream* out) { *out << row.name; }
};

class ReadoutClipTest : public ::testing::TestWithParam<ClipRow> {};

TEST_P(ReadoutClipTest, CorrectedTimesGiveGAndTheReadoutIsFound) {
  const ClipRow& row = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const auto clip =
      testing::MakeReadoutClip(folder.path(), QString::fromLatin1(row.kind), row.readoutMs);
  ASSERT_TRUE(clip);
  const ShownPicture shown{clip->stored, clip->rotation, false, clip->upright};

  // What was drawn: each time is its picture's plus its row's share of the readout.
  std::vector<double> drawnTimes, drawnRows;
  for (const testing::ReadoutPicture& picture : clip->pictures) {
    drawnTimes.push_back(picture.time);
    drawnRows.push_back(picture.row);
    EXPECT_DOUBLE_EQ(StoredRow(shown, picture.x - 0.5, picture.y - 0.5), picture.row);
  }
  const std::vector<double> drawnCorrected =
      ReadoutTimes(drawnTimes, drawnRows, clip->stored.height, row.readoutMs);
  for (std::size_t i = 0; i < drawnCorrected.size(); ++i)
    EXPECT_NEAR(drawnCorrected[i], clip->pictures[i].seen - clip->pictures[0].seen, 1e-12);

  // What FFmpeg decodes, measured as the tracker would.
  QTemporaryDir pictures;
  ASSERT_TRUE(pictures.isValid());
  QString complaint;
  const std::optional<std::vector<double>> stamps =
      testing::FfprobePictureTimes(clip->path, complaint);
  ASSERT_TRUE(stamps) << complaint.toStdString();
  const std::optional<int> count =
      testing::FfmpegBmpPictures(clip->path, {}, pictures.path(), complaint);
  ASSERT_TRUE(count) << complaint.toStdString();
  ASSERT_EQ(*count, int(clip->pictures.size()));
  ASSERT_EQ(stamps->size(), clip->pictures.size());
  std::vector<double> times, rows, heights;
  for (int k = 0; k < *count; ++k) {
    const QImage picture = testing::FfmpegBmpPicture(pictures.path(), k);
    ASSERT_EQ(picture.size(), QSize(clip->upright.width, clip->upright.height));
    const auto centre = testing::DiscCentre(picture, testing::kPhoneDisc, QColor(235, 235, 225));
    ASSERT_TRUE(centre) << "picture " << k;
    const double x = std::round(centre->x() - 0.5);
    const double y = std::round(centre->y() - 0.5);
    times.push_back((*stamps)[std::size_t(k)] - stamps->front());
    rows.push_back(StoredRow(shown, x, y));
    heights.push_back(y / clip->pixelsPerMetre);
  }
  const std::vector<double> corrected =
      ReadoutTimes(times, rows, clip->stored.height, row.readoutMs);
  const std::optional<ParabolaFit> fit = FitParabola(corrected, heights);
  ASSERT_TRUE(fit);
  EXPECT_NEAR(2 * fit->a, kFreeFallAcceleration, 0.01 * kFreeFallAcceleration);

  const auto found = CalibrateReadout(times, rows, clip->stored.height, heights);
  if (row.tellsItsReadout) {
    ASSERT_TRUE(std::holds_alternative<ReadoutFound>(found));
    EXPECT_NEAR(std::get<ReadoutFound>(found).readout, row.readoutMs, 2.0);
    EXPECT_LT(std::get<ReadoutFound>(found).readoutError, 2.0);
  } else {
    ASSERT_TRUE(std::holds_alternative<ReadoutCalibrationError>(found));
    EXPECT_EQ(std::get<ReadoutCalibrationError>(found), ReadoutCalibrationError::SameSensorRows);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ReadoutClipTest,
    ::testing::Values(ClipRow{"landscape_no_readout", "fall_1080p60", 0, true},
                      ClipRow{"landscape_16_ms", "fall_1080p60", 16, true},
                      ClipRow{"landscape_30_ms", "fall_1080p60", 30, true},
                      ClipRow{"portrait_throw_16_ms", "throw_portrait_rot90", 16, true},
                      ClipRow{"portrait_throw_30_ms", "throw_portrait_rot90", 30, true},
                      ClipRow{"portrait_drop_30_ms", "drop_portrait_rot90", 30, false}),
    [](const ::testing::TestParamInfo<ClipRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::results
