// A measurement through the main window on free falls filmed by a sensor that reads its
// rows one after the other: the readout is typed in the chooser's preview with the clip,
// the clip comes in upright and reduced to the window's room, and the workbook, as
// LibreOffice reads it back, gives each position its own time and the fall its g.
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/MainWindow.h"
#include "app/PickingWiring.h"
#include "export/RecordingLauncher.h"
#include "support/ReadoutClips.h"
#include "support/RecordingDialogs.h"
#include "support/WorkbookReadBack.h"
#include "video/FakeOpenFileDialog.h"
#include "widgets/ColourPickerWindow.h"
#include "widgets/FrameView.h"
#include "widgets/ScaleDialog.h"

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

bool WaitFor(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, 5000);
}

// The value cell (column O) of the model line whose label (column K) starts with `label`.
std::optional<double> ModelValue(const std::vector<QStringList>& rows, const QString& label) {
  for (const QStringList& row : rows)
    if (row.size() > 14 && row[10].startsWith(label))
      return testing::CalcNumber(row[14]);
  return std::nullopt;
}

TEST_P(ReadoutWindow, TypedReadoutGivesEachPositionItsTimeAndTheFallG) {
  const ReadoutRow& row = GetParam();
  QTemporaryDir videos;
  QTemporaryDir images;
  QTemporaryDir results;
  ASSERT_TRUE(videos.isValid() && images.isValid() && results.isValid());
  const auto clip =
      testing::MakeReadoutClip(videos.path(), QString::fromLatin1(row.kind), row.readoutMs);
  ASSERT_TRUE(clip);

  video::testing::FakeOpenFileDialog fileDialog;
  fileDialog.answer = video::OpenFileAnswer{clip->path, 1, 0, std::nullopt};
  if (row.readoutMs > 0)
    fileDialog.answer->readout = row.readoutMs;
  RecordingDialogs dialogs;
  exporting::RecordingLauncher launcher = exporting::RecordingLauncher::WithSpreadsheet();
  MainWindowOptions options;
  options.imagesFolder = images.path() + "/";
  options.resultsFolder = results.path();
  options.dialogs = &dialogs;
  options.fileDialog = &fileDialog;
  options.launcher = &launcher;
  options.endProgram = [] {};
  MainWindow form(options);
  form.show();
  FrameView& view = *form.frameView();
  form.resize(form.size() + QSize(kRoomWidth, kRoomHeight) - view.size());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(WaitFor([&] { return view.size() == QSize(kRoomWidth, kRoomHeight); }));

  form.ChooseVideoAction()->trigger();
  ASSERT_TRUE(form.video().loaded);
  ASSERT_EQ(form.video().frameCount, int(clip->pictures.size()));
  EXPECT_TRUE(dialogs.shown.empty());
  const QSize shown = view.Picture().size();
  ASSERT_TRUE(form.video().reducedTo.has_value());
  const double kx = double(shown.width()) / clip->upright.width;
  const double ky = double(shown.height()) / clip->upright.height;

  // The disc's true centre in the shown picture's pixels (pixel i's centre at i + 0.5).
  const testing::ReadoutPicture& first = clip->pictures.front();
  const QPoint onDisc(int(std::lround(first.x * kx - 0.5)), int(std::lround(first.y * ky - 0.5)));
  QCursor::setPos(view.mapToGlobal(onDisc));
  form.PickPointAction()->trigger();
  ASSERT_NE(form.pickingWiring().colourPickerWindow(), nullptr);
  form.pickingWiring().colourPickerWindow()->move(kRoomWidth + 100, 100);
  const ReferenceColour& reference = form.pickingWiring().referenceColour();
  ASSERT_TRUE(WaitFor([&] { return reference.green > 0.0; }));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, onDisc);

  form.ScaleAction()->trigger();
  picking::ScaleDialog* scale = form.pickingWiring().scaleDialog();
  ASSERT_NE(scale, nullptr);
  const QPoint p1(20, 20);
  const QPoint p2(p1.x() + kScalePixels, p1.y());
  QCursor::setPos(view.mapToGlobal(p1));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, p1);
  scale->P2Option()->click();
  QCursor::setPos(view.mapToGlobal(p2));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, p2);
  scale->DistanceBox()->setText(QStringLiteral("1"));
  scale->OkButton()->click();

  form.AnalyseAction()->trigger();
  ASSERT_EQ(form.trajectory().size(), clip->pictures.size());
  EXPECT_TRUE(dialogs.shown.empty());
  ASSERT_EQ(launcher.OpenedFiles().size(), 1u);

  QString missing;
  const std::optional<std::vector<QStringList>> rows =
      testing::CalcReadBack(launcher.OpenedFiles()[0], results.filePath("calc"), &missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  ASSERT_GE(rows->size(), 2 + clip->pictures.size());
  // Each time: its picture's plus its row's share of the readout. A shown pixel covers up
  // to two stored rows here: a tenth of a millisecond of a 30 ms readout at most.
  for (std::size_t k = 0; k < clip->pictures.size(); ++k)
    EXPECT_NEAR(testing::CalcNumber((*rows)[k + 2][0]), clip->pictures[k].seen - first.seen, 1.5e-4)
        << "picture " << k;
  const std::optional<double> g = ModelValue(*rows, QStringLiteral("Accélération verticale 2a"));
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
