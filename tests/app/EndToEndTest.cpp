// One whole measurement through the main window, as a user makes it: a video of a disc
// moving on a plain background is imported, the disc's colour picked on the shown frame,
// the start point pressed, a scale captured and the analysis run to its workbook.
#include <gtest/gtest.h>

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "app/MainWindow.h"
#include "app/PickingWiring.h"
#include "export/RecordingLauncher.h"
#include "support/FixtureVideos.h"
#include "support/RecordingDialogs.h"
#include "support/WorkbookReadBack.h"
#include "video/FakeOpenFileDialog.h"
#include "widgets/FrameView.h"
#include "widgets/ScaleDialog.h"

namespace mobirel {
namespace {

constexpr int kFrames = 8;
constexpr QRgb kDisc = qRgb(220, 40, 50);

// The disc's true centre in frame k, in picture pixels: it moves 5 px right and 3 px
// down per frame, clear of the controls at the picture's top-left.
QPointF DiscCentre(int k) {
  return {100.5 + 5 * k, 110.5 + 3 * k};
}

QImage DiscFrame(int k) {
  return testing::DiscPicture({320, 240}, QColor(110, 140, 120), QColor(kDisc), DiscCentre(k));
}

bool WaitFor(const std::function<bool()>& condition) {
  return QTest::qWaitFor(condition, 5000);
}

TEST(EndToEnd, ImportPickScaleAnalyseGivesTheDiscCentreInEveryFrame) {
  QTemporaryDir videos;
  QTemporaryDir images;
  QTemporaryDir results;
  testing::FixtureRecipe recipe;
  recipe.width = 320;
  recipe.height = 240;
  recipe.frames = kFrames;
  recipe.frame = DiscFrame;
  const std::optional<QString> avi = testing::MakeAvi(videos.path(), "disque.avi", recipe);
  ASSERT_TRUE(avi.has_value());

  video::testing::FakeOpenFileDialog fileDialog;
  fileDialog.answer = video::OpenFileAnswer{*avi, 1, 0, std::nullopt};
  RecordingDialogs dialogs;
  exporting::RecordingLauncher launcher = exporting::RecordingLauncher::WithSpreadsheet();
  int endings = 0;
  MainWindowOptions options;
  options.imagesFolder = images.path();
  options.resultsFolder = results.path();
  options.dialogs = &dialogs;
  options.fileDialog = &fileDialog;
  options.launcher = &launcher;
  options.endProgram = [&endings] { ++endings; };
  MainWindow form(options);
  form.move(300, 200);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  FrameView& view = *form.frameView();
  const auto global = [&view](QPointF p) { return view.mapToGlobal(p.toPoint()); };

  form.commands().chooseVideo->trigger();
  ASSERT_TRUE(form.video().loaded);
  ASSERT_EQ(form.video().frameCount, kFrames);
  EXPECT_TRUE(dialogs.shown.empty());

  // The colour under the cursor, sampled by the picker's ticks.
  const QPoint onDisc = DiscCentre(0).toPoint();
  QCursor::setPos(global(onDisc));
  form.commands().pickPoint->trigger();
  const ReferenceColour& reference = form.pickingWiring().referenceColour();
  ASSERT_TRUE(WaitFor([&] { return reference.red == qRed(kDisc) / 256.0; }));
  EXPECT_EQ(reference.green, qGreen(kDisc) / 256.0);
  EXPECT_EQ(reference.blue, static_cast<float>(qBlue(kDisc) / 256.0));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, onDisc);
  EXPECT_EQ(form.capture().start.x, global(onDisc).x());
  EXPECT_EQ(form.capture().start.y, global(onDisc).y());

  // Two scale points 200 px apart and their distance, 0,5 m.
  form.commands().scale->trigger();
  picking::ScaleDialog* echelle = form.pickingWiring().scaleDialog();
  ASSERT_NE(echelle, nullptr);
  const QPoint p1(40, 200);
  const QPoint p2(240, 200);
  QCursor::setPos(global(p1));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, p1);
  echelle->P2Option()->click();
  QCursor::setPos(global(p2));
  QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, p2);
  echelle->DistanceBox()->setText(QStringLiteral("0,5"));
  echelle->OkButton()->click();
  EXPECT_EQ(form.capture().scale.p1.x, global(p1).x());
  EXPECT_EQ(form.capture().scale.p2.x, global(p2).x());
  EXPECT_EQ(form.pickingWiring().confirmedDistance(), 0.5);
  EXPECT_FALSE(form.pickingWiring().scaleCapturing());

  form.commands().analyse->trigger();
  const Trajectory& found = form.trajectory();
  ASSERT_EQ(found.size(), std::size_t{kFrames});
  for (int k = 0; k < kFrames; ++k) {
    const TrackedPoint& point = found[std::size_t(k)];
    const QPointF truth = QPointF(view.mapToGlobal(QPoint(0, 0))) + DiscCentre(k);
    EXPECT_LE(std::abs(point.position.x - truth.x()), 1.0) << "frame " << k;
    EXPECT_LE(std::abs(point.position.y - truth.y()), 1.0) << "frame " << k;
    EXPECT_EQ(point.frame, k);
  }
  ASSERT_EQ(launcher.OpenedFiles().size(), 1u);
  const QString workbook = launcher.OpenedFiles()[0];
  EXPECT_TRUE(QFileInfo(workbook).size() > 0);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(endings, 0);

  // The workbook as its readers see it, whatever the desktop's locale: numbers stored in
  // the file's own form, and Calc finding 0.04 s per frame and 400 px per metre.
  const std::optional<QMap<QString, testing::StoredNumber>> stored =
      testing::StoredNumbers(workbook);
  ASSERT_TRUE(stored.has_value());
  for (auto number = stored->cbegin(); number != stored->cend(); ++number)
    EXPECT_TRUE(testing::IsFileFormNumber(number->text))
        << number.key().toStdString() << " holds " << number->text.toStdString();
  QString missing;
  const std::optional<std::vector<QStringList>> rows =
      testing::CalcReadBack(workbook, results.filePath("calc"), &missing);
  if (!rows && !missing.isEmpty())
    GTEST_SKIP() << missing.toStdString();
  ASSERT_TRUE(rows.has_value()) << "LibreOffice could not read the workbook";
  ASSERT_GE(rows->size(), std::size_t(2 + kFrames));
  for (int i = 1; i <= kFrames; ++i) {
    SCOPED_TRACE(i);
    const QStringList& row = (*rows)[std::size_t(i + 1)];
    ASSERT_GE(row.size(), 5);
    EXPECT_NEAR(testing::CalcNumber(row[0]), (i - 1) / 25.0, 1e-12);
    const PixelPoint position = found[std::size_t(i - 1)].position;
    EXPECT_EQ(testing::CalcNumber(row[1]), position.x);
    EXPECT_NEAR(testing::CalcNumber(row[3]), position.x / 400.0, 1e-12);
    EXPECT_NEAR(testing::CalcNumber(row[4]), position.y / 400.0, 1e-12);
  }
}

}  // namespace
}  // namespace mobirel
