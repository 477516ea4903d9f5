/*
 * Drives the main window's video import from the chosen path to the pictures on disk, the scroll
 * bar and the messages shown. A test builds or damages a video in a temporary folder, hands its
 * path to the fake file dialog through Choose(), then calls ChooseVideo(), which returns once the
 * import has ended. Work that must happen during the frame loop is queued beforehand as a zero
 * timer, because the test body is blocked inside that call. Results are then read from the window,
 * the recording dialogs and the folder contents. A parameterised suite reuses the same fixture for
 * inputs that must yield a message and no frame.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/ImportWiring.h"
#include "app/MainWindow.h"
#include "support/FixtureVideos.h"
#include "support/RecordingDialogs.h"
#include "video/FakeOpenFileDialog.h"
#include "video/ImportMessages.h"
#include "widgets/FrameView.h"

namespace mobirel {
namespace {

using testing::FixtureRecipe;

// The main window over the real AVI layer, with a file dialog that answers a given path.
class ImportWiringTest : public ::testing::Test {
 protected:
  // The source videos and the imported images get separate subfolders, so a listing tells what the
  // import wrote from what the test put there. The empty endProgram keeps the test process running
  // when the window asks to end the program.
  void SetUp() override {
    ASSERT_TRUE(temp_.isValid());
    ASSERT_TRUE(QDir(temp_.path()).mkdir(QStringLiteral("videos")));
    MainWindowOptions options;
    options.imagesFolder = temp_.filePath(QStringLiteral("Images"));
    options.dialogs = &dialogs_;
    options.fileDialog = &fileDialog_;
    options.endProgram = [] {};
    form_ = std::make_unique<MainWindow>(options);
  }

  QString VideosFolder() const { return temp_.filePath(QStringLiteral("videos")); }

  // Has to run before ChooseVideo(), since the fake dialog replies from this stored answer instead
  // of waiting for a user.
  void Choose(const QString& path) {
    fileDialog_.answer = video::OpenFileAnswer{path, 1, video::kFlagFileMustExist, std::nullopt};
  }

  // Every file under the temporary folder, relative to it.
  QStringList FilesLeft() const {
    // Looks one folder deep. An empty subfolder adds no entry, so an Images folder that was
    // created but never filled goes unnoticed here.
    QStringList files;
    QDir root(temp_.path());
    for (const QFileInfo& info :
         QDir(temp_.path()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (info.isDir()) {
        for (const QString& name : QDir(info.filePath()).entryList(QDir::Files))
          files << info.fileName() + QLatin1Char('/') + name;
      } else {
        files << info.fileName();
      }
    }
    // Directory order is no basis for a comparison, so the whole list is sorted once files and
    // subfolders are merged.
    files.sort();
    return files;
  }

  QTemporaryDir temp_;
  RecordingDialogs dialogs_;
  video::testing::FakeOpenFileDialog fileDialog_;
  // Declared last so that it is destroyed first: the window was given pointers to both dialogs and
  // works in the temporary folder.
  std::unique_ptr<MainWindow> form_;
};

TEST_F(ImportWiringTest, ImportsEveryFrameAndShowsTheFirst) {
  FixtureRecipe recipe;
  recipe.frames = 6;
  recipe.fps = 25;
  const std::optional<QString> path =
      testing::MakeAvi(VideosFolder(), QStringLiteral("v.avi"), recipe);
  ASSERT_TRUE(path);
  Choose(*path);

  form_->ChooseVideo();

  EXPECT_TRUE(dialogs_.shown.empty());
  const LoadedVideo& video = form_->video();
  EXPECT_EQ(video.frameCount, 6);
  EXPECT_TRUE(video.loaded);
  EXPECT_EQ(video.timing.frameRate, 25.0);
  EXPECT_FALSE(video.timing.frameRateForced);
  EXPECT_EQ(form_->FrameScrollBar()->minimum(), 0);
  // The bar counts frames from zero, so six frames give the range 0 to 5.
  EXPECT_EQ(form_->FrameScrollBar()->maximum(), 5);
  EXPECT_EQ(form_->FrameScrollBar()->value(), 0);
  EXPECT_TRUE(form_->FrameScrollBar()->isEnabled());
  for (int n = 0; n < 6; ++n) {
    QImage written;
    ASSERT_TRUE(written.load(form_->FrameImagePath(n), "BMP")) << n;
    // The mean difference is bounded instead of asking for equal pixels, which leaves room for
    // small rounding in the colour values.
    EXPECT_LT(testing::MeanAbsDiff(written, testing::ExpectedFrame(recipe, n)), 1.0) << n;
  }
  ASSERT_TRUE(form_->frameView()->HasPicture());
  EXPECT_LT(testing::MeanAbsDiff(form_->frameView()->Picture(), testing::ExpectedFrame(recipe, 0)),
            1.0);
  ASSERT_EQ(fileDialog_.requests.size(), 1u);
  EXPECT_EQ(fileDialog_.requests[0].owner, form_.get());
}

// What the window shows is what the tracker reads: frames larger than its room come in
// reduced to fit it, proportions kept, and the export is told.
TEST_F(ImportWiringTest, FramesLargerThanTheWindowAreImportedReducedToItsRoom) {
  // A small window keeps the oversized fixture cheap to make, as its size is derived from the room
  // below.
  form_->resize(260, 240);
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  const std::optional<FrameSize> room = form_->FrameRoom();
  ASSERT_TRUE(room);
  FixtureRecipe recipe;
  // Four times the room's width, at 4:3. A room 260 wide would give 1040 by 4 * 260 * 3 / 4 = 780;
  // multiplying before dividing keeps the integer result exact.
  recipe.width = 4 * room->width;
  recipe.height = 4 * room->width * 3 / 4;
  recipe.frames = 3;
  const std::optional<QString> path =
      testing::MakeAvi(VideosFolder(), QStringLiteral("grande.avi"), recipe);
  ASSERT_TRUE(path);
  Choose(*path);

  form_->ChooseVideo();

  EXPECT_TRUE(dialogs_.shown.empty());
  ASSERT_TRUE(form_->video().reducedTo);
  const FrameSize reduced = *form_->video().reducedTo;
  EXPECT_LE(reduced.width, room->width);
  EXPECT_LE(reduced.height, room->height);
  // Fitting inside the room is not enough, as a tiny picture would pass that too. One side has to
  // touch the limit.
  EXPECT_TRUE(reduced.width == room->width || reduced.height == room->height)
      << "as large as the room allows";
  // The tolerance covers rounding to whole pixels: 260 by 194 instead of 195 gives 1.340 against
  // 1.333, still within 0.02.
  EXPECT_NEAR(double(reduced.width) / reduced.height, 4.0 / 3.0, 0.02);
  for (int n = 0; n < 3; ++n) {
    QImage written;
    ASSERT_TRUE(written.load(form_->FrameImagePath(n), "BMP")) << n;
    EXPECT_EQ(written.size(), QSize(reduced.width, reduced.height)) << n;
  }
  // The measurement has to carry the same reduced size as the video, or the export would describe
  // other pixels than those tracked.
  EXPECT_EQ(form_->CurrentMeasurement().reducedTo, reduced);
}

TEST_F(ImportWiringTest, CancelInTheProgressDialogKeepsTheFramesWritten) {
  FixtureRecipe recipe;
  recipe.frames = 12;
  const std::optional<QString> path =
      testing::MakeAvi(VideosFolder(), QStringLiteral("v.avi"), recipe);
  ASSERT_TRUE(path);
  Choose(*path);
  // With no delay the progress dialog already exists when the queued click looks for it.
  form_->importWiring().SetProgressShownAfter(0);
  QString label;
  // Runs at the first pass of the dialog's event processing, inside the frame loop.
  QTimer::singleShot(0, form_.get(), [&] {
    auto* progress = form_->findChild<QProgressDialog*>();
    // A fatal assertion in here leaves the lambda alone, not the test. The label then stays empty
    // and the comparison after the import fails as well.
    ASSERT_NE(progress, nullptr);
    label = progress->labelText();
    auto* cancel = progress->findChild<QPushButton*>();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), QStringLiteral("Annuler"));
    QTest::mouseClick(cancel, Qt::LeftButton);
  });

  form_->ChooseVideo();

  EXPECT_EQ(label, QStringLiteral("Extraction des images…"));
  EXPECT_TRUE(dialogs_.shown.empty());
  // How many frames are written before the click takes effect is not fixed, so any count from 1 to
  // 11 is accepted and the checks below are derived from it.
  const int count = form_->video().frameCount;
  EXPECT_GE(count, 1);
  EXPECT_LT(count, 12);
  // The files must form an unbroken run from zero. With a count of 4, images 0 to 3 exist and 4 to
  // 11 do not.
  for (int n = 0; n < 12; ++n)
    EXPECT_EQ(QFile::exists(form_->FrameImagePath(n)), n < count) << n;
  EXPECT_EQ(form_->FrameScrollBar()->maximum(), count - 1);
  EXPECT_TRUE(form_->video().loaded);
  EXPECT_TRUE(form_->frameView()->HasPicture());
}

// While the frames are written the window system's close request must still reach the
// main window (it never reaches a window under a modal dialog), and the commands must not
// start another import or an analysis in the middle of this one.
TEST_F(ImportWiringTest, WindowStaysClosableButItsCommandsWaitDuringTheFrames) {
  FixtureRecipe recipe;
  recipe.frames = 12;
  const std::optional<QString> path =
      testing::MakeAvi(VideosFolder(), QStringLiteral("v.avi"), recipe);
  ASSERT_TRUE(path);
  QAction* const commands[] = {form_->commands().chooseVideo, form_->commands().scale,
                               form_->commands().pickPoint, form_->commands().analyse,
                               form_->commands().points};
  // The rule has to hold both when progress is shown at once and when it is asked for much later,
  // so the whole import runs twice on the same window.
  for (const int shownAfter : {0, 4000}) {
    SCOPED_TRACE(shownAfter);
    Choose(*path);
    // The fake dialog lives through both passes; without clearing, the second pass would count the
    // first one's request too.
    fileDialog_.requests.clear();
    form_->importWiring().SetProgressShownAfter(shownAfter);
    bool ranInTheLoop = false;
    QWidget* modal = nullptr;
    // Starts at the failing value, so a timer that never fired cannot pass for unreachable
    // commands.
    bool anyReachable = true;
    QTimer::singleShot(0, form_.get(), [&] {
      ranInTheLoop = true;
      modal = QApplication::activeModalWidget();
      anyReachable = form_->frameView()->isEnabled();
      for (QAction* command : commands) {
        anyReachable = anyReachable || command->isEnabled();
        // Triggered whatever its state: a second import getting through would show up as an extra
        // file request below.
        command->trigger();
      }
    });

    form_->ChooseVideo();

    EXPECT_TRUE(ranInTheLoop);
    EXPECT_EQ(modal, nullptr);
    EXPECT_FALSE(anyReachable);
    EXPECT_EQ(fileDialog_.requests.size(), 1u) << "no second import started";
    EXPECT_TRUE(dialogs_.shown.empty());
    EXPECT_EQ(form_->video().frameCount, 12);
    // Being enabled again also matters to the next pass, which starts from this same window.
    for (QAction* command : commands)
      EXPECT_TRUE(command->isEnabled()) << command->text().toStdString();
    EXPECT_TRUE(form_->frameView()->isEnabled());
    EXPECT_TRUE(form_->FrameScrollBar()->isEnabled());
  }
}

// Centre of the pixels of the sample's disc colour (230, 80, 40), give or take the codec.
QPointF DiscCentre(const QImage& image) {
  double sx = 0, sy = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // The bounds are strict, so red may run from 223 to 237, green from 73 to 87 and blue from
      // 33 to 47.
      if (std::abs(qRed(p) - 230) < 8 && std::abs(qGreen(p) - 80) < 8 &&
          std::abs(qBlue(p) - 40) < 8) {
        // Pixel x covers the span from x to x + 1, so its middle is counted. Pixels 99 and 100
        // together average to 100.0, the edge they share.
        sx += x + 0.5;
        sy += y + 0.5;
        ++count;
      }
    }
  }
  // Without a matching pixel the answer lies outside the image, which avoids a division by zero
  // and makes the position checks fail.
  return count == 0 ? QPointF(-1, -1) : QPointF(sx / count, sy / count);
}

// The committed sample holds the throw its script describes: 30 frames at 50 per second,
// the disc at x = 100 + 400 t, y = 60 + 981 t^2 pixels.
TEST_F(ImportWiringTest, SampleVideoHoldsTheDescribedThrow) {
  // The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
  Choose(QStringLiteral(MOBIREL_SAMPLE_VIDEO));
  form_->ChooseVideo();
  ASSERT_TRUE(dialogs_.shown.empty());
  EXPECT_EQ(form_->video().frameCount, 30);
  EXPECT_EQ(form_->video().timing.frameRate, 50.0);
  // First, middle and last frame. Frame 15 is at t = 0.3, so the disc is expected at x = 220 and y
  // = 60 + 981 * 0.09 = 148.29.
  for (const int n : {0, 15, 29}) {
    QImage frame;
    ASSERT_TRUE(frame.load(form_->FrameImagePath(n), "BMP")) << n;
    EXPECT_EQ(frame.size(), QSize(640, 480));
    const double t = n / 50.0;
    const QPointF centre = DiscCentre(frame);
    EXPECT_NEAR(centre.x(), 100 + 400 * t, 0.5) << n;
    EXPECT_NEAR(centre.y(), 60 + 981 * t * t, 0.5) << n;
  }
}

struct BadInputCase {
  // Becomes the suffix of the test's name, so it must be unique in the suite and hold letters,
  // digits or underscores alone.
  const char* name;
  // Makes the file in the folder and returns its path; empty when it could not.
  std::function<QString(const QString& folder)> make;
  QString message;  // empty: the path follows "Le fichier a provoquer une erreur:"
  // Why, after the path, when the message is empty.
  const char* reason = "";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadInputCase. It makes a failure print the case name.
void PrintTo(const BadInputCase& c, std::ostream* os) {
  *os << c.name;
}

// A short write counts as failure. Empty input succeeds, since zero bytes written equals the size
// asked for. The file is closed when the local QFile goes out of scope, before the import opens
// it.
QString WriteBytes(const QString& folder, const QByteArray& bytes) {
  QFile file(folder + QStringLiteral("/x.avi"));
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    return {};
  return file.fileName();
}

// The alteration runs on the finished file, and an empty function skips it. Failure to make or to
// alter the file both come back as an empty path, which callers assert on.
QString MadeAvi(const QString& folder, const FixtureRecipe& recipe,
                const std::function<bool(const QString&)>& alter = {}) {
  const std::optional<QString> path = testing::MakeAvi(folder, QStringLiteral("x.avi"), recipe);
  if (!path || (alter && !alter(*path)))
    return {};
  return *path;
}

class ImportBadInputTest : public ImportWiringTest,
                           public ::testing::WithParamInterface<BadInputCase> {};

TEST_P(ImportBadInputTest, SaysSoAndWritesNoFrame) {
  const QString path = GetParam().make(VideosFolder());
  ASSERT_FALSE(path.isEmpty());
  Choose(path);

  form_->ChooseVideo();

  // With no message of its own, a case expects the general error text, a line break, then the
  // path, " : ", the reason and a full stop, as in "x.avi : ce n'est pas une vidéo." after the
  // folder.
  const QString expected = GetParam().message.isEmpty()
                               ? video::kFileErrorMessage + QLatin1Char('\n') + path +
                                     QStringLiteral(" : ") + QString::fromUtf8(GetParam().reason) +
                                     QLatin1Char('.')
                               : GetParam().message;
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, expected);
  EXPECT_EQ(dialogs_.shown[0].icon, MessageIcon::Information);
  EXPECT_EQ(form_->video().frameCount, 0);
  // A failed import still leaves the video marked as loaded, with zero frames; the scroll bar is
  // what stays disabled.
  EXPECT_TRUE(form_->video().loaded);
  EXPECT_FALSE(form_->FrameScrollBar()->isEnabled());
  // Both helpers name their file x.avi, so a single expected list serves all the cases.
  EXPECT_EQ(FilesLeft(), QStringList{QStringLiteral("videos/x.avi")});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportBadInputTest,
    ::testing::Values(BadInputCase{"NotAnAvi",
                                   [](const QString& f) {
                                     return WriteBytes(f, "Ceci n'est pas une vidéo.");
                                   },
                                   {},
                                   "ce n'est pas une vidéo"},
                      BadInputCase{"Empty",
                                   [](const QString& f) { return WriteBytes(f, {}); },
                                   {},
                                   "ce n'est pas une vidéo"},
                      BadInputCase{"HeaderOnly",
                                   [](const QString& f) {
                                     // The first 12 bytes of an AVI file are the RIFF tag, a size
                                     // and the form type, so it is still recognisable but has no
                                     // stream left to read.
                                     return MadeAvi(f, FixtureRecipe{}, [](const QString& p) {
                                       return testing::Truncate(p, 12);
                                     });
                                   },
                                   {},
                                   "le fichier est incomplet"},
                      BadInputCase{"NoVideoStream",
                                   [](const QString& f) {
                                     FixtureRecipe recipe;
                                     recipe.audioOnly = true;
                                     return MadeAvi(f, recipe);
                                   },
                                   {},
                                   "ce n'est pas une vidéo"},
                      BadInputCase{"UnknownCodec",
                                   [](const QString& f) {
                                     // This case supplies the complete message, so its reason
                                     // keeps the empty default and the path is not expected in the
                                     // text.
                                     return MadeAvi(f, FixtureRecipe{}, [](const QString& p) {
                                       return testing::PatchFourcc(p, "XXXX");
                                     });
                                   },
                                   video::kNoDecoderMessage}),
    [](const auto& row) { return std::string(row.param.name); });

// Where the cut falls decides how much can be read, so the test fixes neither the frame count nor
// whether a message appears. It checks that the import ends, reports at most once and leaves no
// file outside the images folder.
TEST_F(ImportWiringTest, TruncatedVideoEndsWithinTheImagesFolder) {
  FixtureRecipe recipe;
  recipe.frames = 8;
  const QString path = MadeAvi(VideosFolder(), recipe);
  ASSERT_FALSE(path.isEmpty());
  ASSERT_TRUE(testing::Truncate(path, QFileInfo(path).size() / 2));
  Choose(path);

  form_->ChooseVideo();

  EXPECT_LE(dialogs_.shown.size(), 1u);
  EXPECT_TRUE(form_->video().loaded);
  EXPECT_LE(form_->video().frameCount, 8);
  for (const QString& file : FilesLeft())
    EXPECT_TRUE(file == QStringLiteral("videos/x.avi") ||
                file.startsWith(QStringLiteral("Images/")))
        << file.toStdString();
}

}  // namespace
}  // namespace mobirel
