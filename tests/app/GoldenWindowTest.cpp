// What the window keeps and shows after an analysis, held to the golden files recorded
// before: every position with its marks, the messages, the picture with the trajectories
// drawn over it,
// and the workbook's cells as LibreOffice computes them, on the sample and two fixtures.
// A reshaping of the window or of the analysis behind it must leave them all as they are;
// a change meant to alter them records them anew:
//   MOBIREL_RECORD_GOLDEN=1 QT_QPA_PLATFORM=offscreen build/bin/golden_window_tests
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/UserMeasurement.h"
#include "support/GoldenFiles.h"
#include "widgets/FrameView.h"

namespace mobirel::testing {
namespace {

const QSize kRoom(800, 600);

struct WindowCase {
  std::string name;
  std::function<std::optional<QString>(const QString& folder)> video;
  // Where each point is picked and started, on the picture (the first, then the added).
  std::vector<QPoint> starts;
  // P1 of the scale, P2 being `scalePixels` to its right; typed as 1 m.
  QPoint scale;
  int scalePixels = 0;
};

std::optional<QString> Sample(const QString&) {
  return QStringLiteral(MOBIREL_SAMPLE_VIDEO);
}

const WindowCase kCases[] = {
    {"sample_thrown_ball", Sample, {{100, 60}}, {340, 440}, 200},
    {"two_discs_rawvideo_avi", MakeTwoDiscsAvi, {{20, 20}, {140, 100}}, {10, 110}, 140},
    {"falling_disc_ffv1_mkv", MakeFallingDiscMkv, {{80, 20}}, {20, 220}, 120},
};

// Each point's rows, one a line: frame, whole pixel, measured centre, marks.
QByteArray RowsText(const std::vector<Trajectory>& points) {
  QByteArray text;
  for (std::size_t k = 0; k < points.size(); ++k) {
    text += "[point " + QByteArray::number(qulonglong(k + 1)) + "]\n";
    for (const TrackedPoint& row : points[k]) {
      text += QByteArray::number(row.frame) + "\t" + QByteArray::number(row.position.x) + "," +
              QByteArray::number(row.position.y);
      if (row.centre)
        text += "\t" + QByteArray::number(row.centre->x, 'f', 2) + "," +
                QByteArray::number(row.centre->y, 'f', 2);
      if (row.doubtful)
        text += "\tdoubtful";
      if (row.corrected)
        text += "\tcorrected";
      text += "\n";
    }
  }
  return text;
}

QByteArray Png(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes;
}

class GoldenWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(GoldenWindow, AnalysisKeepsShowsAndWritesItsGoldenResults) {
  const WindowCase& row = GetParam();
  QTemporaryDir videos;
  ASSERT_TRUE(videos.isValid());
  const std::optional<QString> video = row.video(videos.path());
  ASSERT_TRUE(video.has_value()) << "ffmpeg made no video";
  UserMeasurement user(kRoom);
  ASSERT_TRUE(user.Import(video::OpenFileAnswer{*video, 1, 0, {}}));
  ASSERT_TRUE(user.PickAndStart(row.starts.front()));
  for (std::size_t k = 1; k < row.starts.size(); ++k)
    ASSERT_TRUE(user.AddPoint(row.starts[k]));
  ASSERT_TRUE(user.Scale(row.scale, row.scalePixels));
  ASSERT_TRUE(user.Analyse());

  const QString golden = QStringLiteral(MOBIREL_GOLDEN_DIR);
  QByteArray told;
  for (const auto& message : user.dialogs.shown)
    told += message.text.toUtf8() + "\n";
  HoldToGolden(golden, row.name, "messages.txt", told);
  HoldToGolden(golden, row.name, "rows.txt", RowsText(user.form().trajectories()));
  // The overlay is the picture with what the analysis drew: the view's own pixels without
  // its scroll bar's text, which would tie the file to the desktop's fonts.
  HoldToGolden(golden, row.name, "overlay.png", Png(user.view().Overlay()));
  const std::optional<QMap<QString, StoredNumber>> stored = StoredNumbers(user.LastWorkbook());
  ASSERT_TRUE(stored.has_value());
  HoldToGolden(golden, row.name, "workbook.stored", StoredText(*stored));
  QString missing;
  const auto sheets = user.ReadBackSheets(missing);
  if (!sheets && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(sheets.has_value()) << "LibreOffice could not read the workbook";
  HoldToGolden(golden, row.name, "workbook.cells", CellsText(*sheets));
}

INSTANTIATE_TEST_SUITE_P(Videos, GoldenWindow, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WindowCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace mobirel::testing
