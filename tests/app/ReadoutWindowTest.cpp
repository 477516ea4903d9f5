// A measurement through the main window on free falls filmed by a sensor that reads its
// rows one after the other: the readout is typed in the chooser's preview with the clip,
// the clip comes in upright and reduced to the window's room, and the workbook, as
// LibreOffice reads it back, gives each position its own time and the fall its g.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/MainWindow.h"
#include "app/UserMeasurement.h"
#include "support/ReadoutClips.h"
#include "support/WorkbookReadBack.h"

namespace mobirel {
namespace {

// The room frames get: the landscape clip comes in at two thirds, the portrait one at
// under a half.
constexpr int kRoomWidth = 1280;
constexpr int kRoomHeight = 900;
// Scale points this far apart stand for 1 m.
constexpr int kScalePixels = 200;

struct ReadoutRow {
  const char* name;
  const char* kind;
  double readoutMs;
  friend void PrintTo(const ReadoutRow& row, std::ostream* out) { *out << row.name; }
};

class ReadoutWindow : public ::testing::TestWithParam<ReadoutRow> {};

TEST_P(ReadoutWindow, TypedReadoutGivesEachPositionItsTimeAndTheFallG) {
  const ReadoutRow& row = GetParam();
  QTemporaryDir videos;
  ASSERT_TRUE(videos.isValid());
  const auto clip =
      testing::MakeReadoutClip(videos.path(), QString::fromLatin1(row.kind), row.readoutMs);
  ASSERT_TRUE(clip);

  video::OpenFileAnswer answer{clip->path, 1, 0, std::nullopt};
  if (row.readoutMs > 0)
    answer.readout = row.readoutMs;
  testing::UserMeasurement user(QSize(kRoomWidth, kRoomHeight));
  ASSERT_TRUE(user.Import(answer));
  MainWindow& form = user.form();
  ASSERT_EQ(form.video().frameCount, int(clip->pictures.size()));
  EXPECT_TRUE(user.dialogs.shown.empty());
  const QSize shown = user.Shown();
  ASSERT_TRUE(form.video().reducedTo.has_value());
  const double kx = double(shown.width()) / clip->upright.width;
  const double ky = double(shown.height()) / clip->upright.height;

  // The disc's true centre in the shown picture's pixels (pixel i's centre at i + 0.5).
  const testing::ReadoutPicture& first = clip->pictures.front();
  const QPoint onDisc(int(std::lround(first.x * kx - 0.5)), int(std::lround(first.y * ky - 0.5)));
  ASSERT_TRUE(user.PickAndStart(onDisc));
  ASSERT_TRUE(user.Scale(QPoint(20, 20), kScalePixels));
  ASSERT_TRUE(user.Analyse());
  ASSERT_EQ(form.trajectory().size(), clip->pictures.size());
  EXPECT_TRUE(user.dialogs.shown.empty());

  QString missing;
  const std::optional<std::vector<QStringList>> rows = user.ReadBack(missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  ASSERT_GE(rows->size(), 2 + clip->pictures.size());
  // Each time: its picture's plus its row's share of the readout. A shown pixel covers up
  // to two stored rows here: a tenth of a millisecond of a 30 ms readout at most.
  for (std::size_t k = 0; k < clip->pictures.size(); ++k)
    EXPECT_NEAR(testing::CalcNumber((*rows)[k + 2][0]), clip->pictures[k].seen - first.seen, 1.5e-4)
        << "picture " << k;
  const std::optional<double> g =
      testing::ModelValue(*rows, QStringLiteral("Accélération verticale 2a"));
  ASSERT_TRUE(g);
  const double expected = clip->g * clip->pixelsPerMetre * ky / kScalePixels;
  EXPECT_NEAR(*g, expected, 0.01 * expected);
  // 2a in the clip's own metres, for the record.
  RecordProperty("g2a", QString::number(*g * clip->g / expected, 'f', 4).toStdString());
  ASSERT_GT(rows->front().size(), 5);
  EXPECT_EQ(rows->front()[5].contains(QStringLiteral("Temps corrigés de la lecture du capteur")),
            row.readoutMs > 0)
      << rows->front()[5].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Clips, ReadoutWindow,
    ::testing::Values(ReadoutRow{"landscape_no_readout", "fall_1080p60", 0},
                      ReadoutRow{"landscape_16_ms", "fall_1080p60", 16},
                      ReadoutRow{"landscape_30_ms", "fall_1080p60", 30},
                      ReadoutRow{"portrait_throw_no_readout", "throw_portrait_rot90", 0},
                      ReadoutRow{"portrait_throw_16_ms", "throw_portrait_rot90", 16},
                      ReadoutRow{"portrait_throw_30_ms", "throw_portrait_rot90", 30}),
    [](const ::testing::TestParamInfo<ReadoutRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel
