/*
 * Checks what the open-file dialog tells the user about a video before the import, and how the
 * text typed into its boxes is read. ReadVideoSummary describes a file and fetches its first
 * picture; the dialog shows that summary as text, picture and capture rate when its selection
 * changes. The tests never run the dialog modally: they take it from CreateDialog, emit
 * currentChanged themselves and look widgets up by object name, so those names must not change.
 * FakeAviLibrary stands behind the quick tests, while the tables of real files need ffmpeg or a
 * bash script to make their clips. The filter text, the conversion of a packed frame and the typed
 * numbers are tested as plain functions.
 */
#include "widgets/QtOpenFileDialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <ostream>

#include "core/NumberText.h"
#include "support/FixtureVideos.h"
#include "support/PhoneClips.h"
#include "video/AviPictureSequence.h"
#include "video/FakeAviLibrary.h"
#include "video/FfmpegAviLibrary.h"
#include "video/VideoOpener.h"

namespace mobirel::video {
namespace {

using testing::FakeAviLibrary;
namespace fixtures = mobirel::testing;

// The second pattern is what finds files such as B.AVI where names are case-sensitive.
TEST(QtNameFilterTest, ListsThePatternInBothCases) {
  EXPECT_EQ(QtNameFilter({QStringLiteral("Videos AVI "), QStringLiteral("*.avi")}),
            QStringLiteral("Videos AVI (*.avi *.AVI)"));
  // A pattern without letters is the same in both cases and is listed once. The caption is joined
  // as it stands, so without a trailing blank none appears before the bracket.
  EXPECT_EQ(QtNameFilter({QStringLiteral("Tout"), QStringLiteral("*")}), QStringLiteral("Tout(*)"));
}

TEST(PackedFrameToImageTest, RowsComeBottomUpInBlueGreenRedOrder) {
  // 2 x 2, rows of 6 bytes padded to 8: the first row in memory is the bottom one.
  std::vector<std::uint8_t> packed = testing::MakePackedFrame(2, 2, 24, 16, 0);
  // Each row is two pixels of three bytes and two bytes of padding. A reader that skipped no
  // padding would take the second row two bytes early.
  const std::uint8_t pixels[16] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
  // The pixels follow the 40-byte header directly, as a 24-bit frame has no palette.
  std::copy(std::begin(pixels), std::end(pixels), packed.begin() + 40);
  const QImage image = PackedFrameToImage(packed);
  ASSERT_EQ(image.size(), QSize(2, 2));
  // Bytes 1, 2, 3 are blue, green, red of the bottom-left pixel, hence red 3, green 2, blue 1.
  EXPECT_EQ(image.pixel(0, 1), qRgb(3, 2, 1));
  EXPECT_EQ(image.pixel(1, 1), qRgb(6, 5, 4));
  EXPECT_EQ(image.pixel(0, 0), qRgb(9, 8, 7));
  EXPECT_EQ(image.pixel(1, 0), qRgb(12, 11, 10));

  // One byte less than the header and the rows need: the size must be checked before the pixels
  // are read.
  packed.pop_back();
  EXPECT_TRUE(PackedFrameToImage(packed).isNull()) << "a truncated frame is not read";
}

// Clips as phones and web tools write them, described upright with their container.
TEST(ReadVideoSummaryTest, DescribesOtherContainersUprightWithTheirCodec) {
  struct Case {
    const char* kind;
    const char* file;
    int width;
    int height;
    const char* container;
    const char* codec;
  };
  const Case cases[] = {
      {"vp9_webm", "vp9_webm.webm", 640, 360, "Matroska/WebM", "vp9"},
      {"h264_rot270_mp4", "h264_rot270_mp4.mp4", 240, 320, "MP4/MOV", "h264"},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  FakeAviLibrary library;
  // Makes the fake AVI library refuse the file, so the description has to come from the reader for
  // other containers, which opens the real clip on disk.
  library.video.openResult = 1;  // not an AVI file
  for (const Case& c : cases) {
    // Adds the clip's name to any failure in this round of the loop.
    SCOPED_TRACE(c.kind);
    QProcess make;
    make.start(QStringLiteral("bash"), {QStringLiteral(MOBIREL_FIXTURE_SCRIPTS "/make-phone-clip"),
                                        QString::fromLatin1(c.kind), dir.path()});
    // The exit code means something only once the process has finished, so the wait comes first.
    // It is given two minutes, as the default wait of 30 seconds may be short for encoding.
    ASSERT_TRUE(make.waitForFinished(120000) && make.exitCode() == 0)
        << make.readAllStandardError().toStdString();
    const std::optional<VideoSummary> summary =
        ReadVideoSummary(library, dir.filePath(QString::fromLatin1(c.file)));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->width, c.width);
    EXPECT_EQ(summary->height, c.height);
    EXPECT_EQ(summary->container, QString::fromLatin1(c.container));
    EXPECT_EQ(summary->codec, QString::fromLatin1(c.codec));
    EXPECT_GT(summary->frameRate, 0.0);
    // The picture must have the described size, so one left unturned would fail on the portrait
    // clip.
    EXPECT_EQ(summary->firstFrame.size(), QSize(c.width, c.height));
  }
}

// No value means that the file's own rate stands. That is the answer for an unchanged text as well
// as for a bad one.
TEST(TypedCaptureRateTest, AsksForARateOnlyWhenTheUserChangedIt) {
  struct Case {
    const char* name;
    const char* typed;
    double fileRate;
    const char* locale;
    std::optional<double> rate;
  };
  // The box is filled with the file's rate, so "29,97" for a file at 29.97 is not a change. Rates
  // from 1 to 100000 are accepted, both ends included, and a dot is read as a decimal point even
  // where the locale uses a comma. "1e-320" is above zero but still far below 1, so a test for a
  // positive number would not be enough.
  const Case cases[] = {
      {"file's rate as shown", "29,97", 29.97, "fr_FR", std::nullopt},
      {"slow motion typed", "240", 30.0, "fr_FR", 240.0},
      {"decimal comma", "119,88", 29.97, "fr_FR", 119.88},
      {"dot in a comma locale", "119.88", 29.97, "fr_FR", 119.88},
      {"zero", "0", 30.0, "fr_FR", std::nullopt},
      {"negative", "-240", 30.0, "fr_FR", std::nullopt},
      {"not a number", "vite", 30.0, "fr_FR", std::nullopt},
      {"empty", "", 30.0, "C", std::nullopt},
      {"C locale", "240", 30.0, "C", 240.0},
      {"slowest allowed", "1", 30.0, "fr_FR", 1.0},
      {"fastest allowed", "100 000", 30.0, "fr_FR", 100000.0},
      {"below one per second", "0,5", 30.0, "fr_FR", std::nullopt},
      {"past the fastest camera", "100001", 30.0, "fr_FR", std::nullopt},
      {"tiny", "1e-320", 30.0, "C", std::nullopt},
  };
  // The locale is passed in, so the results do not depend on the machine that runs the test.
  for (const Case& c : cases)
    EXPECT_EQ(TypedCaptureRate(QString::fromUtf8(c.typed), c.fileRate,
                               QLocale(QString::fromLatin1(c.locale))),
              c.rate)
        << c.name;
}

// The readout box: empty or 0 is none, as a bad text is; read in the user's locale.
TEST(TypedReadoutTest, AsksForAReadoutOnlyWhenAPositiveOneIsTyped) {
  struct Case {
    const char* name;
    const char* typed;
    const char* locale;
    std::optional<double> readout;
  };
  // A positive readout is accepted up to 1000 ms, that value included; 1000,5 is refused. In de_DE
  // the dot separates thousands, yet "16.5" must come out as 16.5 and not as 165 or nothing.
  const Case cases[] = {
      {"empty", "", "fr_FR", std::nullopt},
      {"zero", "0", "fr_FR", std::nullopt},
      {"whole milliseconds", "16", "fr_FR", 16.0},
      {"decimal comma", "16,5", "fr_FR", 16.5},
      {"dot in a comma locale", "16.5", "de_DE", 16.5},
      {"C locale", "30", "C", 30.0},
      {"negative", "-16", "fr_FR", std::nullopt},
      {"not a number", "rapide", "fr_FR", std::nullopt},
      {"longest allowed", "1000", "fr_FR", 1000.0},
      {"past a second", "1000,5", "fr_FR", std::nullopt},
      {"huge", "1e308", "C", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypedReadout(QString::fromUtf8(c.typed), QLocale(QString::fromLatin1(c.locale))),
              c.readout)
        << c.name;
}

TEST(ReadVideoSummaryTest, GivesSizeCountRateAndFirstFrame) {
  FakeAviLibrary library;
  // The summary counts the stream's own pictures, 7, and leaves the start out, unlike ImportVideo,
  // whose count would include it.
  library.video.start = 1;
  library.video.length = 7;
  library.video.info.dwRate = 30000;
  library.video.info.dwScale = 1001;
  library.video.info.rcFrame = {0, 0, 4, 3};
  const std::optional<VideoSummary> summary = ReadVideoSummary(library, QStringLiteral("v.avi"));
  ASSERT_TRUE(summary);
  EXPECT_EQ(summary->width, 4);
  EXPECT_EQ(summary->height, 3);
  EXPECT_EQ(summary->frameCount, 7);
  EXPECT_NEAR(summary->frameRate, 29.97, 0.001);
  ASSERT_EQ(summary->firstFrame.size(), QSize(4, 3));
  // The first picture is that of position 1, where the stream starts, and not of position 0.
  EXPECT_EQ(qBlue(summary->firstFrame.pixel(0, 0)), FakeAviLibrary::FillOf(1));

  // With the AVI library refusing, the other reader is left with a name for which this test makes
  // no file, so there is no summary.
  library.video.openResult = 1;
  EXPECT_FALSE(ReadVideoSummary(library, QStringLiteral("v.avi")));
}

// A 4K AVI costs the preview one small picture: the decoder is asked for the preview's
// size, and a file whose positions hold no picture is not read on in search of one.
TEST(ReadVideoSummaryTest, LooksAtTheFirstAviPositionOnlyAtThePreviewsSize) {
  // Counts the log entries that begin with "frame ", which are the pictures asked of the decoder.
  const auto framesAsked = [](const FakeAviLibrary& library) {
    return std::count_if(library.log.begin(), library.log.end(),
                         [](const std::string& entry) { return entry.rfind("frame ", 0) == 0; });
  };
  // Positions decoded ahead of the reader, and the one in hand when it stops.
  const long bound = static_cast<long>(AviPictureSequence::kDecodedAhead) + 2;
  FakeAviLibrary library;
  library.video.length = 3000;
  library.video.info.rcFrame = {0, 0, 3840, 2160};
  std::optional<VideoSummary> summary =
      ReadVideoSummary(library, QStringLiteral("v.avi"), PixelSize{160, 120});
  ASSERT_TRUE(summary);
  EXPECT_EQ(QSize(summary->width, summary->height), QSize(3840, 2160));
  // 3840 x 2160 fits 160 x 120 when divided by 24, which gives 160 x 90. The summary still states
  // the video's full size.
  EXPECT_EQ(summary->firstFrame.size(), QSize(160, 90));
  ASSERT_FALSE(library.requestedFormats.empty());
  // The last format requested is already the small one, so the decoder delivers it directly and no
  // 4K picture is scaled down afterwards.
  EXPECT_EQ(library.requestedFormats.back().biWidth, 160);
  EXPECT_EQ(library.requestedFormats.back().biHeight, 90);
  EXPECT_LE(framesAsked(library), bound);

  // Without this the requests of the first summary would be counted against the limit of the
  // second.
  library.log.clear();
  // No position has a picture now, so a reader that searched for one would go through all 3000.
  for (std::int32_t n = 0; n < library.video.length; ++n)
    library.video.undeliverable.insert(n);
  summary = ReadVideoSummary(library, QStringLiteral("v.avi"), PixelSize{160, 120});
  ASSERT_TRUE(summary) << "described without its picture";
  EXPECT_EQ(summary->frameCount, 3000);
  EXPECT_TRUE(summary->firstFrame.isNull());
  EXPECT_LE(framesAsked(library), bound);

  // Size, count and rate come from the headers, so a missing decoder costs the summary its picture
  // and nothing else.
  library.video.hasDecoder = false;
  summary = ReadVideoSummary(library, QStringLiteral("v.avi"));
  ASSERT_TRUE(summary) << "a stream no decoder delivers is described";
  EXPECT_EQ(summary->frameRate, 25.0);
  EXPECT_TRUE(summary->firstFrame.isNull());
}

// The preview reads a file as the import does: its summary is the video's one description
// and the first picture its sequence delivers, on files from real writers.
struct PreviewRow {
  // Also the test's name in the listing, so it must be unique and made of letters and digits.
  const char* name;
  // Writes the file into the folder: its path, or empty when it cannot be made.
  std::function<QString(const QString& folder)> make;
  // What the summary must say of it; a null container for a file that is no video.
  const char* container;
  // Null together with the container; the test returns before reading it in that case.
  const char* codec;
  // The size after the display rotation is applied: a portrait clip turned by 90 has 720 x 1280
  // here.
  QSize upright;
  int rotation;
  // Defined as a friend so that GoogleTest finds it by argument-dependent lookup and prints the
  // name instead of raw bytes.
  friend void PrintTo(const PreviewRow& row, std::ostream* out) { *out << row.name; }
};

// Turns a missing clip into an empty path, the sign for failure that PreviewRow::make uses.
QString PhoneClipIn(const QString& folder, const char* kind) {
  const std::optional<fixtures::PhoneClip> clip =
      fixtures::MakePhoneClip(folder, QString::fromLatin1(kind));
  return clip ? clip->path : QString();
}

// The phone's portrait clip in a QuickTime file, its display rotation copied along.
QString PortraitMov(const QString& folder) {
  const QString mp4 = PhoneClipIn(folder, "h264_portrait_rot90_mp4");
  if (mp4.isEmpty())
    return {};
  const QString mov = QDir(folder).filePath(QStringLiteral("portrait.mov"));
  // "-c copy" moves the encoded stream into the new container without encoding it again, so the
  // pictures stay the same. "-nostdin" keeps ffmpeg from reading the test's own input.
  const fixtures::ToolRun copy = fixtures::RunTool(
      QStringLiteral("ffmpeg"),
      {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"),
       QStringLiteral("-i"), mp4, QStringLiteral("-c"), QStringLiteral("copy"), mov});
  // The exit code is looked at only after the tool has finished; otherwise the path of a partial
  // file could be returned.
  return copy.finished && copy.exitCode == 0 ? mov : QString();
}

class PreviewSummaryTest : public ::testing::TestWithParam<PreviewRow> {
 protected:
  // The first picture the import's sequence delivers, fitted into the box when given.
  QImage FirstPicture(const QString& path, const std::optional<PixelSize>& box) {
    // Goes through OpenPictureSequence, as the import does, so the preview is compared with the
    // import's own pictures. A file that does not open, or whose first step delivers nothing,
    // gives a null image, which the callers catch by its size or by isNull().
    SequenceOptions options;
    options.fitBox = box;
    SequenceOpening opening = OpenPictureSequence(library_, path, options);
    auto* sequence = std::get_if<std::unique_ptr<PictureSequence>>(&opening);
    if (sequence == nullptr)
      return {};
    SequencePicture first;
    if ((*sequence)->Next(first) != NextPicture::Delivered)
      return {};
    return PackedFrameToImage(first.bitmap);
  }

  QTemporaryDir dir_;
  FfmpegAviLibrary library_;
};

// Compares separate readings of one file: the description, the summary, the dialog's widgets, the
// import's sequence and ffmpeg's command line.
TEST_P(PreviewSummaryTest, IsTheVideosDescriptionAndFirstPicture) {
  const PreviewRow& row = GetParam();
  ASSERT_TRUE(dir_.isValid());
  const QString path = row.make(dir_.path());
  ASSERT_FALSE(path.isEmpty()) << "the fixture could not be made";
  const std::optional<VideoDescription> description = DescribeVideo(library_, path);
  const std::optional<VideoSummary> summary = ReadVideoSummary(library_, path);

  QtOpenFileDialog chooser(library_);
  OpenFileRequest request;
  request.initialDir = dir_.path();
  // The caller owns the dialog, and the widgets found below live no longer than it does.
  const std::unique_ptr<QFileDialog> dialog = chooser.CreateDialog(request);
  auto* text = dialog->findChild<QLabel*>(QStringLiteral("previewText"));
  auto* picture = dialog->findChild<QLabel*>(QStringLiteral("previewPicture"));
  auto* captureRate = dialog->findChild<QLineEdit*>(QStringLiteral("captureRate"));
  // findChild gives null for an unknown object name, so this must come before the pointers are
  // used.
  ASSERT_TRUE(text != nullptr && picture != nullptr && captureRate != nullptr);
  // Stands in for the user's click on a file. The widgets are read straight afterwards, so the
  // preview must be complete when the signal returns.
  emit dialog->currentChanged(path);

  // For a file that is no video the user must see the plain sentence, and the rate box must not
  // accept a number that belongs to nothing.
  if (row.container == nullptr) {
    EXPECT_FALSE(description);
    EXPECT_FALSE(summary);
    EXPECT_EQ(text->text(), QStringLiteral("Pas d'aperçu pour ce fichier."));
    EXPECT_FALSE(captureRate->isEnabled());
    return;
  }
  ASSERT_TRUE(description);
  ASSERT_TRUE(summary);
  EXPECT_EQ(description->orientation.rotation, row.rotation);
  EXPECT_EQ(QSize(summary->width, summary->height), row.upright);
  EXPECT_EQ(QSize(summary->width, summary->height),
            QSize(description->upright.width, description->upright.height));
  // A count the container does not give is shown as 0.
  EXPECT_EQ(summary->frameCount, description->frameCount.value_or(0));
  EXPECT_EQ(summary->frameRate, description->frameRate);
  EXPECT_GT(summary->frameRate, 0.0);
  EXPECT_EQ(summary->container, QString::fromLatin1(row.container));
  EXPECT_EQ(summary->container, QString::fromLatin1(ContainerCaption(description->container)));
  EXPECT_EQ(summary->codec, QString::fromLatin1(row.codec));
  EXPECT_EQ(summary->codec, QString::fromStdString(description->codec));

  // The first picture, upright at full size, as the sequence gives it and as FFmpeg's own
  // command line decodes it.
  const QImage first = FirstPicture(path, std::nullopt);
  // Asserted before the comparison: a null image from FirstPicture has size 0 x 0 and stops here.
  ASSERT_EQ(first.size(), row.upright);
  // Must be equal pixel for pixel, since both pictures come from the same reader.
  EXPECT_EQ(summary->firstFrame, first);
  const QString reference = dir_.filePath(QStringLiteral("reference"));
  ASSERT_TRUE(QDir().mkpath(reference));
  QString complaint;
  // "end_frame=1" names the first frame left out, so picture 0 alone is written.
  ASSERT_TRUE(
      fixtures::FfmpegBmpPictures(path, QStringLiteral("trim=end_frame=1"), reference, complaint))
      << complaint.toStdString();
  // The command line is a separate route to the pixels, so a small mean difference is allowed
  // where the summary had to match exactly.
  EXPECT_LE(fixtures::MeanAbsDiff(summary->firstFrame, fixtures::FfmpegBmpPicture(reference, 0)),
            1.0);

  // The chooser shows the same, its picture fitted into the preview by the reader.
  EXPECT_EQ(text->text(), SummaryText(*summary));
  // The box must begin with the file's own rate, because TypedCaptureRate takes an unchanged
  // number as no request.
  EXPECT_EQ(captureRate->text(), DisplayNumber(description->frameRate, 15))
      << "filled with the file's own rate";
  const QImage fitted = FirstPicture(path, PixelSize{160, 120});
  ASSERT_FALSE(fitted.isNull());
  // A size equal to its own bound lies within 160 x 120 on both sides.
  EXPECT_EQ(QSize(fitted.width(), fitted.height()).boundedTo(QSize(160, 120)), fitted.size());
  // No difference at all is allowed: the dialog has to show the picture as the reader fitted it,
  // without scaling it again.
  EXPECT_EQ(fixtures::MeanAbsDiff(picture->pixmap().toImage(), fitted), 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PreviewSummaryTest,
    ::testing::Values(
        PreviewRow{"MjpegAvi",
                   [](const QString& folder) {
                     // What is not set here, such as the number of frames, keeps the recipe's
                     // defaults; the test compares with the description and not with fixed counts.
                     fixtures::FixtureRecipe recipe;
                     recipe.codec = QStringLiteral("mjpeg");
                     recipe.width = 320;
                     recipe.height = 240;
                     return fixtures::MakeAvi(folder, QStringLiteral("clip.avi"), recipe)
                         .value_or(QString());
                   },
                   "AVI", "mjpeg", QSize(320, 240), 0},
        PreviewRow{"UnevenH264Mp4",
                   [](const QString& folder) { return PhoneClipIn(folder, "h264_vfr_mp4"); },
                   "MP4/MOV", "h264", QSize(1280, 720), 0},
        PreviewRow{"PortraitMovTurned90", PortraitMov, "MP4/MOV", "h264", QSize(720, 1280), 90},
        PreviewRow{"Vp9WebM", [](const QString& folder) { return PhoneClipIn(folder, "vp9_webm"); },
                   "Matroska/WebM", "vp9", QSize(640, 360), 0},
        PreviewRow{"TextNamedMp4",
                   [](const QString& folder) {
                     QFile file(QDir(folder).filePath(QStringLiteral("notes.mp4")));
                     // write returns -1 on failure. The file is closed when the lambda ends, so
                     // the text is on disk before a reader opens it.
                     if (!file.open(QIODevice::WriteOnly) || file.write("Mesures du 12 mars\n") < 0)
                       return QString();
                     return file.fileName();
                   },
                   nullptr, nullptr, QSize(), 0}),
    [](const auto& row) { return std::string(row.param.name); });

// Uses the fake library, so the files in dir_ need only a name: their content plays no part in
// what the fake describes.
class QtOpenFileDialogTest : public ::testing::Test {
 protected:
  // Creates an empty file. A failed ASSERT ends this helper, not the test that called it.
  void Touch(const QString& name) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  OpenFileRequest Request() const {
    OpenFileRequest request;
    request.title = QStringLiteral("Selectionnez un fichier AVI...");
    request.filters = {{QStringLiteral("Videos AVI "), QStringLiteral("*.avi")}};
    // The dialog opens in the temporary folder, so the listing holds nothing but what the test put
    // there.
    request.initialDir = dir_.path();
    request.flags = kFlagFileMustExist | kFlagHideReadOnly;
    return request;
  }
  QTemporaryDir dir_;
  FakeAviLibrary library_;
  // Must come after library_, which its initialiser uses.
  QtOpenFileDialog chooser_{library_};
};

TEST_F(QtOpenFileDialogTest, ListsAviFilesWhateverTheirLetterCase) {
  // "e.avi.txt" contains the ending but does not end with it, so it must stay out of the list
  // along with "d.txt".
  for (const char* name : {"a.avi", "B.AVI", "c.Avi", "d.txt", "e.avi.txt"})
    Touch(QString::fromLatin1(name));
  const std::unique_ptr<QFileDialog> dialog = chooser_.CreateDialog(Request());
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Selectionnez un fichier AVI..."));
  EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
  dialog->show();
  // "listView" is the name Qt gives the list in its own dialog. A native system dialog has no such
  // child, so this also shows that Qt's is in use.
  auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
  ASSERT_NE(list, nullptr);
  const QSet<QString> expected{"a.avi", "B.AVI", "c.Avi"};
  QSet<QString> shown;
  // The folder is read in the background; wait (bounded) until the listing settles.
  const auto listingIsExpected = [&] {
    // The check runs repeatedly while the folder loads, so names from the last try must go first.
    shown.clear();
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row)
      shown.insert(list->model()->index(row, 0, root).data().toString());
    return shown == expected;
  };
  // Keeps the event loop running, which the background listing needs, and returns as soon as the
  // set matches.
  EXPECT_TRUE(QTest::qWaitFor(listingIsExpected, 5000));
  // Repeated after the wait so that a failure prints the names actually shown.
  EXPECT_EQ(shown, expected);
}

// The chooser shows each filter by its caption alone, whole, beside the preview.
TEST_F(QtOpenFileDialogTest, ShowsEachFilterByItsWholeCaption) {
  OpenFileRequest request = Request();
  request.filters = {{QStringLiteral("Vidéos (*.avi *.mp4 *.mov *.m4v *.3gp *.mkv *.webm)"),
                      QStringLiteral("*.avi;*.mp4;*.mov;*.m4v;*.3gp;*.mkv;*.webm")},
                     {QStringLiteral("Videos AVI "), QStringLiteral("*.avi")}};
  const std::unique_ptr<QFileDialog> dialog = chooser_.CreateDialog(request);
  dialog->show();
  // The width measured at the end is reliable only once the window is laid out and on screen.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
  auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  ASSERT_NE(types, nullptr);
  ASSERT_EQ(types->count(), 2);
  EXPECT_EQ(types->itemText(0),
            QStringLiteral("Vidéos (*.avi *.mp4 *.mov *.m4v *.3gp *.mkv *.webm)"));
  // Qt drops the caption's trailing blank from the list; the filter keeps it.
  EXPECT_EQ(types->itemText(1), QStringLiteral("Videos AVI"));
  EXPECT_TRUE(dialog->nameFilters().value(1).startsWith(QStringLiteral("Videos AVI (")));
  // The answer's filter index still follows the choice, told by its caption alone.
  for (int chosen : {1, 0}) {
    // Going to the second filter and then back makes the return to the first a real change as
    // well.
    types->setCurrentIndex(chosen);
    // The answer's index counts from 1, the list's from 0. It is worked out from the selected
    // filter's text, so two filters need different captions.
    EXPECT_EQ(ChosenFilterIndex(request, dialog->selectedNameFilter()), chosen + 1);
  }
  // The width of the text in the box's own font. The box must be wider still, because its frame
  // and arrow take room too.
  const int text = types->fontMetrics().horizontalAdvance(types->currentText());
  EXPECT_GT(types->width(), text) << "the filter reads \"" << types->currentText().toStdString()
                                  << "\" in " << types->width() << " px";
}

TEST_F(QtOpenFileDialogTest, PreviewFollowsTheSelection) {
  Touch(QStringLiteral("v.avi"));
  library_.video.length = 12;
  const std::unique_ptr<QFileDialog> dialog = chooser_.CreateDialog(Request());
  auto* text = dialog->findChild<QLabel*>(QStringLiteral("previewText"));
  auto* picture = dialog->findChild<QLabel*>(QStringLiteral("previewPicture"));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(picture, nullptr);
  emit dialog->currentChanged(dir_.filePath(QStringLiteral("v.avi")));
  // The size of 2 x 2 and the 25 images/s are the fake's defaults; the length of 12 was set above.
  // The last line is the container.
  EXPECT_EQ(text->text(), QStringLiteral("2 × 2 pixels\n12 images\n25 images/s\nAVI"));
  EXPECT_FALSE(picture->pixmap().isNull());
  auto* captureRate = dialog->findChild<QLineEdit*>(QStringLiteral("captureRate"));
  ASSERT_NE(captureRate, nullptr);
  EXPECT_EQ(captureRate->text(), QStringLiteral("25")) << "filled with the file's own rate";

  // The same path is selected again with a library that now refuses it, so the preview must read
  // the file anew and not keep its first answer. The file on disk is empty, so no other reader can
  // open it either.
  library_.video.openResult = 1;
  emit dialog->currentChanged(dir_.filePath(QStringLiteral("v.avi")));
  EXPECT_EQ(text->text(), QStringLiteral("Pas d'aperçu pour ce fichier."));
  // A folder clears the text, while a file that cannot be read gets the sentence above.
  emit dialog->currentChanged(dir_.path());
  EXPECT_TRUE(text->text().isEmpty()) << "a folder has no preview";
}

// The sensor's readout is the phone's: typed once, it stays while other files are shown.
TEST_F(QtOpenFileDialogTest, ReadoutBoxKeepsItsTextFromFileToFile) {
  Touch(QStringLiteral("v.avi"));
  const std::unique_ptr<QFileDialog> dialog = chooser_.CreateDialog(Request());
  auto* readout = dialog->findChild<QLineEdit*>(QStringLiteral("readout"));
  ASSERT_NE(readout, nullptr);
  EXPECT_TRUE(readout->text().isEmpty()) << "no readout until one is typed";
  EXPECT_TRUE(readout->isEnabled());
  bool labelled = false;
  // The label is looked for by its text among the dialog's labels, so its wording matters here and
  // its object name does not.
  for (const QLabel* label : dialog->findChildren<QLabel*>())
    labelled = labelled || label->text() == QStringLiteral("Lecture du capteur (ms)");
  EXPECT_TRUE(labelled);
  readout->setText(QStringLiteral("16,5"));
  // Goes through a video and then a folder, since each changes the preview in its own way and
  // neither may touch this box.
  emit dialog->currentChanged(dir_.filePath(QStringLiteral("v.avi")));
  emit dialog->currentChanged(dir_.path());
  // The text must also stay as typed, comma included, and not be rewritten as a number.
  EXPECT_EQ(readout->text(), QStringLiteral("16,5"));
}

}  // namespace
}  // namespace mobirel::video
