/*
 * Runs ImportVideo from the chooser's answer to the numbered BMP files on disk, and judges it by
 * the files left in a temporary folder, the messages shown, the fake library's log and the
 * returned ImportedVideo. A test first changes the fake video, the chooser's answer or the
 * progress callback, then calls Run(), which stores the result that the Expect helpers read. The
 * dialogs write into the library's own log, so its last entry tells whether a message came after
 * the releases. ReadFrameRate and RequestedFormat are also tested alone, from tables of values.
 * The last table replaces the fake with FfmpegAviLibrary and AVI files whose stream header is
 * patched.
 */
#include "video/VideoImport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "support/FixtureVideos.h"
#include "video/FakeAviLibrary.h"
#include "video/FakeOpenFileDialog.h"
#include "video/FfmpegAviLibrary.h"
#include "video/ImportMessages.h"

namespace mobirel::video {
namespace {

using testing::FakeAviLibrary;
using testing::FakeOpenFileDialog;

// Logs into the fake library's log so that the order of releases and messages shows.
class LoggingDialogs final : public Dialogs {
 public:
  // Keeps a reference, so the log must outlive this object.
  explicit LoggingDialogs(std::vector<std::string>& log) : log_(log) {}
  void Message(const QString& text, MessageIcon icon) override {
    log_.push_back("message");
    texts.push_back(text);
    icons.push_back(icon);
  }
  // Filled in step with icons: the same index in both belongs to the same message.
  std::vector<QString> texts;
  std::vector<MessageIcon> icons;

 private:
  std::vector<std::string>& log_;
};

// The fake library reads no file, so nothing is created at videoPath_. GoogleTest builds a new
// fixture for each test, so changes to the fake never reach the next one.
class VideoImportTest : public ::testing::Test {
 protected:
  // The default is a chosen file; a test for a cancelled chooser must reset the answer.
  VideoImportTest() { dialog_.answer = OpenFileAnswer{videoPath_, 1, 0x1004, std::nullopt}; }

  // The context is put together at the call, so the fake, the answer and progress_ must be set
  // before it.
  void Run() {
    const ImportContext context{library_, dialog_,   dialogs_,    folder_,
                                nullptr,  progress_, std::nullopt};
    imported_ = ImportVideo(context);
  }

  // folder_ ends with a slash and the number is not padded: frame 2 is "Images/2.bmp".
  QString Frame(int n) const { return folder_ + QString::number(n) + ".bmp"; }
  bool Exists(int n) const { return QFile::exists(Frame(n)); }
  // The pixel fill of the picture a frame file holds; -1 when unreadable.
  int FillIn(int n) const {
    // A 24-bit BMP has 14 bytes of file header and 40 of info header, so byte 54 is the first
    // pixel byte. The size test is strict because a file of exactly 54 bytes has no byte 54. The
    // cast matters where char is signed: a fill of 255 would otherwise come back as -1, the value
    // for unreadable.
    QFile file(Frame(n));
    if (!file.open(QIODevice::ReadOnly))
      return -1;
    const QByteArray bytes = file.readAll();
    return bytes.size() > 54 ? static_cast<std::uint8_t>(bytes[54]) : -1;
  }
  // Tries the names 0 to upTo, both included, in rising order. A file numbered higher goes unseen,
  // so upTo must lie beyond the numbers the import could write.
  std::vector<int> Written(int upTo) const {
    std::vector<int> written;
    for (int n = 0; n <= upTo; ++n)
      if (Exists(n))
        written.push_back(n);
    return written;
  }
  // The count is one past the last frame number, not the number of files: three frames from
  // position 2 give 5.
  void ExpectFrameCount(int frameCount) { EXPECT_EQ(imported_.frameCount, frameCount); }
  // No rate read: the window keeps the rate of the previous import.
  void ExpectNoRate() { EXPECT_FALSE(imported_.timing); }
  void ExpectRate(double frameRate, bool forced) {
    // A failed ASSERT leaves this helper alone, which protects the dereferences below; the calling
    // test goes on.
    ASSERT_TRUE(imported_.timing);
    EXPECT_DOUBLE_EQ(imported_.timing->frameRate, frameRate);
    EXPECT_EQ(imported_.timing->frameRateForced, forced);
  }
  void ExpectOnlyMessage(const QString& text) {
    // The size is asserted first because index 0 of an empty vector must not be read.
    ASSERT_EQ(dialogs_.texts.size(), 1u);
    EXPECT_EQ(dialogs_.texts[0], text);
    EXPECT_EQ(dialogs_.icons[0], MessageIcon::Information);
  }

  // Must stay ahead of folder_ and videoPath_, whose initialisers read its path; members are
  // initialised in the order they are declared. The folder and its contents are deleted with it.
  QTemporaryDir temp_;
  // Only the path is set here. The folder does not exist until the import, or a test, creates it.
  QString folder_ = temp_.path() + "/Images/";
  QString videoPath_ = temp_.path() + "/chute libre.avi";
  FakeAviLibrary library_;
  FakeOpenFileDialog dialog_;
  // Must be declared after library_, whose log it refers to; it is then also destroyed before that
  // log.
  LoggingDialogs dialogs_{library_.log};
  ImportProgress progress_;
  ImportedVideo imported_;
};

TEST_F(VideoImportTest, ChooserIsAskedForOneExistingVideoFile) {
  QWidget owner;
  // Built by hand because Run() passes no owner, and the owner has to show up in the chooser's
  // request.
  const ImportContext context{library_, dialog_, dialogs_, folder_, &owner, nullptr, std::nullopt};
  (void)ImportVideo(context);
  ASSERT_EQ(dialog_.requests.size(), 1u);
  const OpenFileRequest& asked = dialog_.requests[0];
  EXPECT_EQ(asked.owner, &owner);
  EXPECT_EQ(asked.title, QStringLiteral("Selectionnez un fichier AVI..."));
  EXPECT_EQ(asked.filters,
            (std::vector<FilterPair>{
                {QStringLiteral("Vidéos (*.avi *.mp4 *.mov *.m4v *.3gp *.mkv *.webm)"),
                 QStringLiteral("*.avi;*.mp4;*.mov;*.m4v;*.3gp;*.mkv;*.webm")},
                {QStringLiteral("Videos AVI "), QStringLiteral("*.avi")}}));
  EXPECT_EQ(asked.flags, 0x1004u);
  EXPECT_EQ(asked.filterIndex, 0);
  EXPECT_TRUE(asked.fileName.isEmpty());
  // The library receives the path as bytes, so the expected value goes through QFile::encodeName
  // too. The one-element list also shows that the file is opened once.
  EXPECT_EQ(library_.openedPaths,
            (std::vector<std::string>{QFile::encodeName(videoPath_).toStdString()}));
}

TEST_F(VideoImportTest, CancelTouchesNoFileAndCountsNoFrame) {
  // An answer without a value is how the fake chooser reports a cancel.
  dialog_.answer.reset();
  Run();
  EXPECT_TRUE(library_.log.empty());
  EXPECT_TRUE(dialogs_.texts.empty());
  ExpectFrameCount(0);
  EXPECT_TRUE(imported_.path.isEmpty());
  ExpectNoRate();
  // The image folder may be created only after a file is chosen, or a cancel would leave an empty
  // one behind.
  EXPECT_FALSE(QDir(folder_).exists());
}

struct FailureCase {
  const char* name;
  // Called before Run() on the fixture's own video; it changes one thing so that the row fails for
  // that reason alone.
  std::function<void(testing::FakeVideo&)> breakIt;
  bool fileMessage;  // "Le fichier a provoquer une erreur:" with the path, else none
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failing row would be printed as raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class VideoImportFailureTest : public VideoImportTest,
                               public ::testing::WithParamInterface<FailureCase> {};

// A failure differs from a cancel in that the chosen path is still returned. No timing comes back,
// so the failure is found before the rate is taken over.
TEST_P(VideoImportFailureTest, StopsBeforeAnyFrameAndReleasesFirst) {
  GetParam().breakIt(library_.video);
  Run();
  EXPECT_TRUE(Written(10).empty());
  ExpectFrameCount(0);
  ExpectNoRate();
  EXPECT_EQ(imported_.path, videoPath_);
  if (GetParam().fileMessage) {
    // The fake library reads no file, and the disk holds none by that name: the reason the
    // message gives is the disk's.
    ExpectOnlyMessage(FileErrorMessage(videoPath_, VideoFault::Missing));
    // A handle released after the message would log a later entry and take the last place.
    EXPECT_EQ(library_.log.back(), "message") << "handles are released before the message";
  } else {
    EXPECT_TRUE(dialogs_.texts.empty());
  }
}

// A negative start or length ends the import silently, while the other rows name the file in a
// message. The rectangles are left, top, right, bottom, and it is the differences that are
// checked, not the single coordinates.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoImportFailureTest,
    ::testing::Values(FailureCase{"OpenFails", [](auto& v) { v.openResult = -2147467259; }, true},
                      FailureCase{"NoVideoStream", [](auto& v) { v.streamResult = -2147205005; },
                                  true},
                      FailureCase{"StartFails", [](auto& v) { v.start = -1; }, false},
                      FailureCase{"LengthFails", [](auto& v) { v.length = -1; }, false},
                      FailureCase{"FileInfoFails", [](auto& v) { v.fileInfoResult = 1; }, true},
                      FailureCase{"StreamInfoFails", [](auto& v) { v.streamInfoResult = 1; }, true},
                      FailureCase{"EmptyRectangle",
                                  [](auto& v) {
                                    v.info.rcFrame = {0, 0, 0, 480};
                                  },
                                  true},
                      FailureCase{"InvertedRectangle",
                                  [](auto& v) {
                                    // The width is 5 - 10 = -5, so a test for zero alone would not
                                    // catch it.
                                    v.info.rcFrame = {10, 10, 5, 20};
                                  },
                                  true},
                      FailureCase{"TooWide",
                                  [](auto& v) {
                                    // One past the largest side accepted, 16384, which the
                                    // "Largest" row of RequestedFormatTest covers.
                                    v.info.rcFrame = {0, 0, 16385, 2};
                                  },
                                  true},
                      FailureCase{"TooHigh",
                                  [](auto& v) {
                                    // The height is 8192 + 8193 = 16385 although no coordinate
                                    // reaches the limit by itself; the width of 8194 is allowed.
                                    v.info.rcFrame = {-8193, -8193, 1, 8192};
                                  },
                                  true}),
    [](const auto& row) { return std::string(row.param.name); });

// The rate is taken from the stream header before a decoder is sought, so it is returned even
// though no frame is written.
TEST_F(VideoImportTest, NoDecoderSetsTheRatesAndWritesNothing) {
  library_.video.hasDecoder = false;
  library_.video.info.dwRate = 30;
  Run();
  ExpectOnlyMessage(QStringLiteral("Aucun decompresseur video trouvé pour ce fichier AVI!"));
  EXPECT_EQ(library_.log.back(), "message");
  EXPECT_TRUE(Written(10).empty());
  ExpectFrameCount(0);
  ExpectRate(30.0, false);
}

TEST_F(VideoImportTest, ThreeFramesFromZero) {
  library_.video.info.dwRate = 30000;
  library_.video.info.dwScale = 1001;
  Run();
  EXPECT_TRUE(dialogs_.texts.empty());
  EXPECT_EQ(Written(10), (std::vector<int>{0, 1, 2}));
  // Compares the content as well as the name: file 2 must hold the picture of position 2.
  EXPECT_EQ(FillIn(2), FakeAviLibrary::FillOf(2));
  ExpectFrameCount(3);
  ExpectRate(30000.0 / 1001.0, false);
  EXPECT_EQ(imported_.path, videoPath_);
  EXPECT_EQ(library_.log.back(), "release file");
  // The format is requested once for the whole video, not once per frame.
  ASSERT_EQ(library_.requestedFormats.size(), 1u);
  EXPECT_EQ(library_.requestedFormats[0].biBitCount, 24);
}

// The fake's default length of 3 gives positions 2, 3 and 4, and the count is 2 + 3 = 5.
TEST_F(VideoImportTest, NamesBeginAtTheStreamStart) {
  library_.video.start = 2;
  Run();
  EXPECT_EQ(Written(10), (std::vector<int>{2, 3, 4}));
  ExpectFrameCount(5);
}

// A length of zero is no error, unlike a negative one: no message appears and the count is 4 + 0.
TEST_F(VideoImportTest, EmptyStreamCountsItsStart) {
  library_.video.start = 4;
  library_.video.length = 0;
  Run();
  EXPECT_TRUE(Written(10).empty());
  EXPECT_TRUE(dialogs_.texts.empty());
  ExpectFrameCount(4);
}

TEST_F(VideoImportTest, FolderDeletedDuringTheImportComesBack) {
  // Deleted once frame 0 is written, while the import goes on (frames are decoded ahead
  // of the writing, so the deletion follows the writing, not the decoding).
  progress_ = [this](std::int32_t done, std::int32_t) {
    // The callback runs after a position is handled, so at 1 the file of frame 0 is already on
    // disk and goes with the folder.
    if (done == 1) {
      EXPECT_TRUE(QDir(folder_).removeRecursively());
    }
    return true;
  };
  Run();
  // The folder is made again for the next write, but frame 0 is not written a second time. The
  // count stays at 3 because it follows positions, not files found on disk.
  EXPECT_EQ(Written(10), (std::vector<int>{1, 2}));
  ExpectFrameCount(3);
}

TEST_F(VideoImportTest, UndeliverablePositionsTakeTheNearestPictureOfThisVideo) {
  ASSERT_TRUE(QDir().mkpath(folder_));
  // Six old files against a video of five frames: the last one shows what happens to a file beyond
  // the new video.
  for (int n = 0; n < 6; ++n) {  // an earlier import's images
    QFile old(Frame(n));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Sixty bytes are enough for FillIn to find byte 54, so an old file reads as 1.
    old.write(QByteArray(60, char(1)));
  }
  library_.video.length = 5;
  library_.video.undeliverable = {0, 1, 3};
  Run();
  EXPECT_TRUE(dialogs_.texts.empty());
  const std::vector<int> fills{FillIn(0), FillIn(1), FillIn(2), FillIn(3), FillIn(4), FillIn(5)};
  const int f2 = FakeAviLibrary::FillOf(2);
  // Positions 0 and 1 have no earlier picture and take the next one, that of 2. Position 3 lies
  // between 2 and 4 and takes the earlier. File 5 still reads 1, so the import left it alone.
  EXPECT_EQ(fills, (std::vector<int>{f2, f2, f2, f2, FakeAviLibrary::FillOf(4), 1}));
  ExpectFrameCount(5);
}

TEST_F(VideoImportTest, VideoWithoutAnyDecodableFrameSaysNoDecoder) {
  // These are the fake's default three positions, so there is no neighbour to borrow from and the
  // outcome is the same as without a decoder.
  library_.video.undeliverable = {0, 1, 2};
  Run();
  ExpectOnlyMessage(kNoDecoderMessage);
  EXPECT_TRUE(Written(10).empty());
  ExpectFrameCount(0);
}

TEST_F(VideoImportTest, PositionsPastTheSixteenBitCountAreLeftOut) {
  library_.video.start = 32765;
  // Positions 32765 to 32769 are asked for, but the count may not pass 32767, the largest signed
  // 16-bit value. As the count is the last number plus one, 32766 is the last file.
  library_.video.length = 5;
  Run();
  ExpectOnlyMessage(
      QStringLiteral("La vidéo dépasse 32767 images : la suite n'a pas été importée."));
  EXPECT_TRUE(Exists(32765));
  EXPECT_TRUE(Exists(32766));
  EXPECT_FALSE(Exists(32767));
  ExpectFrameCount(32767);
}

TEST_F(VideoImportTest, StartPastTheSixteenBitCountImportsNothing) {
  library_.video.start = 40000;
  Run();
  ExpectOnlyMessage(kTooManyFramesMessage);
  // rfind with position 0 matches only at the beginning of an entry, so this counts the frame
  // requests: none may be made. The count below is 0, not the start and not the limit.
  EXPECT_EQ(std::count_if(library_.log.begin(), library_.log.end(),
                          [](const std::string& e) { return e.rfind("frame ", 0) == 0; }),
            0);
  ExpectFrameCount(0);
}

TEST_F(VideoImportTest, CancelDuringTheLoopKeepsTheFilesWritten) {
  library_.video.length = 5;
  std::vector<std::pair<int, int>> calls;
  progress_ = [&calls](std::int32_t done, std::int32_t total) {
    calls.emplace_back(done, total);
    // False stops the import. The callback comes after the write, so frame 1 is kept and the count
    // is 2; the recorded calls show that it is not asked again after refusing.
    return done < 2;
  };
  Run();
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}}));
  EXPECT_EQ(Written(10), (std::vector<int>{0, 1}));
  EXPECT_TRUE(dialogs_.texts.empty());
  ExpectFrameCount(2);
}

TEST_F(VideoImportTest, CancelBeforeAnyPictureCountsNoPendingPosition) {
  library_.video.start = 3;
  library_.video.undeliverable = {3, 4};
  // Progress counts handled positions even when they have no picture yet: the calls for 3 and 4
  // pass 1 and 2, and the second one cancels. Both were waiting for a later picture, so nothing is
  // written and the count stays at the start, 3.
  progress_ = [](std::int32_t done, std::int32_t) { return done < 2; };
  Run();
  EXPECT_TRUE(Written(10).empty());
  ExpectFrameCount(3);
}

TEST_F(VideoImportTest, WriteFailureStopsWithThePath) {
  // QFile::exists is true for a folder as well, so the checks below ask about frames 0 and 2 and
  // leave 1 out.
  ASSERT_TRUE(QDir().mkpath(folder_ + "1.bmp"));  // a folder where the file should go
  library_.video.length = 4;
  Run();
  ExpectOnlyMessage(QStringLiteral("Impossible d'écrire le fichier image :\n") +
                    QDir::toNativeSeparators(Frame(1)) +
                    QStringLiteral(" : ce n'est pas un fichier ordinaire."));
  EXPECT_EQ(library_.log.back(), "message");
  EXPECT_TRUE(Exists(0));
  EXPECT_FALSE(Exists(2));
  // Only frame 0 was written before the failure, so the positions after it are not counted.
  ExpectFrameCount(1);
}

TEST_F(VideoImportTest, FolderThatCannotBeCreatedIsAWriteFailure) {
  // The same path as folder_ without its slash: a plain file there keeps the folder from being
  // created.
  QFile blocker(temp_.path() + "/Images");
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Run();
  ExpectOnlyMessage(kWriteErrorMessage + "\n" + QDir::toNativeSeparators(Frame(0)) +
                    " : dossier introuvable.");
  ExpectFrameCount(0);
}

struct RateCase {
  const char* name;
  std::uint32_t rate, scale;
  double frameRate;
  bool forced;
};
void PrintTo(const RateCase& c, std::ostream* os) {
  *os << c.name;
}

// Needs no fixture state: ReadFrameRate is called on a bare AviStreamInfo.
class ReadFrameRateTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(ReadFrameRateTest, DividesRateByScale) {
  AviStreamInfo info;
  info.dwRate = GetParam().rate;
  info.dwScale = GetParam().scale;
  const FrameTiming timing = ReadFrameRate(info);
  EXPECT_NEAR(timing.frameRate, GetParam().frameRate, 1e-9);
  EXPECT_EQ(timing.frameRateForced, GetParam().forced);
}

// A usable pair is simply divided: 10000000 / 400000 = 25. A zero on either side, or a rate that
// is negative when read as signed 32 bits, gives 20 images/s with the forced mark.
INSTANTIATE_TEST_SUITE_P(Cases, ReadFrameRateTest,
                         ::testing::Values(RateCase{"Pal", 25, 1, 25.0, false},
                                           RateCase{"Ntsc", 30000, 1001, 30000.0 / 1001.0, false},
                                           RateCase{"MicrosecondScale", 10000000, 400000, 25.0,
                                                    false},
                                           RateCase{"RateZero", 0, 1, 20.0, true},
                                           RateCase{"ScaleZero", 25, 0, 20.0, true},
                                           RateCase{"NegativeRate", 0x80000000u, 1, 20.0, true}),
                         [](const auto& row) { return std::string(row.param.name); });

// The same fallback seen through a whole import: the forced mark must reach the caller.
TEST_F(VideoImportTest, UnusableRateIsForcedAndMarked) {
  library_.video.info.dwRate = 0;
  Run();
  ExpectRate(20.0, true);
}

struct FormatCase {
  const char* name;
  FrameRect rect;
  std::int32_t width, height;
  std::uint32_t sizeImage;  // 0: refused
};
void PrintTo(const FormatCase& c, std::ostream* os) {
  *os << c.name;
}

class RequestedFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(RequestedFormatTest, RowsRoundedUpToFourBytes) {
  const FormatCase& c = GetParam();
  const std::optional<BitmapInfoHeader> header = RequestedFormat(c.rect);
  // A refused row has no header to compare, so its width and height are never read.
  if (c.sizeImage == 0) {
    EXPECT_FALSE(header);
    return;
  }
  ASSERT_TRUE(header);
  EXPECT_EQ(header->biSize, 40u);
  EXPECT_EQ(header->biWidth, c.width);
  EXPECT_EQ(header->biHeight, c.height);
  EXPECT_EQ(header->biPlanes, 1);
  EXPECT_EQ(header->biBitCount, 24);
  EXPECT_EQ(header->biCompression, 0u);
  EXPECT_EQ(header->biSizeImage, c.sizeImage);
}

// A row takes three bytes per pixel, rounded up to a multiple of four: width 7 needs 21 bytes and
// takes 24. "Offset" is 12 - 10 = 2 wide, so 6 bytes become 8, and two rows make 16. The largest
// size, 49152 * 16384 = 805306368 bytes, still fits in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Cases, RequestedFormatTest,
    ::testing::Values(FormatCase{"Vga", {0, 0, 640, 480}, 640, 480, 921600},
                      FormatCase{"WidthSeven", {0, 0, 7, 1}, 7, 1, 24},
                      FormatCase{"Offset", {10, 20, 12, 22}, 2, 2, 16},
                      FormatCase{"Largest", {0, 0, 16384, 16384}, 16384, 16384, 49152u * 16384u},
                      FormatCase{"ZeroHeight", {0, 5, 4, 5}, 0, 0, 0},
                      FormatCase{"TooWide", {0, 0, 16385, 1}, 0, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The command over the FFmpeg layer and made files: the header fields reach the names,
// the count and the rate, and positions stored without a picture get the previous one.
struct RealFileCase {
  const char* name;
  // May be empty, which leaves the file as made; the test checks this first because calling an
  // empty std::function throws.
  std::function<bool(const QString& path)> alter;
  std::vector<int> dropFrames;
  std::vector<int> files;  // frame files expected, 0..9
  int frameCount;
  double frameRate;
  bool forced;
};
void PrintTo(const RealFileCase& c, std::ostream* os) {
  *os << c.name;
}

class VideoImportRealFileTest : public VideoImportTest,
                                public ::testing::WithParamInterface<RealFileCase> {};

TEST_P(VideoImportRealFileTest, ImportsTheMadeFile) {
  const RealFileCase& c = GetParam();
  mobirel::testing::FixtureRecipe recipe;
  recipe.frames = 4;
  recipe.fps = 25;
  recipe.dropFrames = c.dropFrames;
  const std::optional<QString> made = mobirel::testing::MakeAvi(temp_.path(), "f.avi", recipe);
  ASSERT_TRUE(made);
  if (c.alter) {
    ASSERT_TRUE(c.alter(*made));
  }
  // Replaces the constructor's answer, whose path names no file on disk.
  dialog_.answer = OpenFileAnswer{*made, 1, 0x1004, std::nullopt};
  FfmpegAviLibrary library;
  // Run() would pass the fake library, so the context is built here with the real one.
  const ImportContext context{library, dialog_, dialogs_, folder_, nullptr, {}, std::nullopt};
  imported_ = ImportVideo(context);

  EXPECT_TRUE(dialogs_.texts.empty());
  EXPECT_EQ(Written(9), c.files);
  ExpectFrameCount(c.frameCount);
  ASSERT_TRUE(imported_.timing);
  EXPECT_NEAR(imported_.timing->frameRate, c.frameRate, 1e-9);
  EXPECT_EQ(imported_.timing->frameRateForced, c.forced);
  // The header's start shifts the names but not the pictures: with a start of 2, file 2 holds the
  // recipe's frame 0, hence n - first below.
  const int first = c.files.empty() ? 0 : c.files.front();
  for (const int n : c.files) {
    QImage written;
    ASSERT_TRUE(written.load(Frame(n), "BMP")) << n;
    EXPECT_LT(
        mobirel::testing::MeanAbsDiff(written, mobirel::testing::ExpectedFrame(recipe, n - first)),
        1.0)
        << n;
  }
}

// Returns false when the header could not be changed, which stops the test before it imports an
// unaltered file.
bool Patch(const QString& path, mobirel::testing::StreamHeaderField field, std::uint32_t value) {
  return mobirel::testing::PatchStreamHeader(path, field, value);
}

// The recipe makes four frames at 25 images/s, so a start of 2 gives files 2 to 5 and a count of
// 6. The dropped position 2 still gets its file, and the count stays at 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoImportRealFileTest,
    ::testing::Values(RealFileCase{"Plain", {}, {}, {0, 1, 2, 3}, 4, 25.0, false},
                      RealFileCase{"StartTwo",
                                   [](const QString& p) {
                                     return Patch(p, mobirel::testing::StreamHeaderField::Start, 2);
                                   },
                                   {},
                                   {2, 3, 4, 5},
                                   6,
                                   25.0,
                                   false},
                      RealFileCase{
                          "NtscRate",
                          [](const QString& p) {
                            return Patch(p, mobirel::testing::StreamHeaderField::Rate, 30000) &&
                                   Patch(p, mobirel::testing::StreamHeaderField::Scale, 1001);
                          },
                          {},
                          {0, 1, 2, 3},
                          4,
                          30000.0 / 1001.0,
                          false},
                      RealFileCase{"RateZero",
                                   [](const QString& p) {
                                     return Patch(p, mobirel::testing::StreamHeaderField::Rate, 0);
                                   },
                                   {},
                                   {0, 1, 2, 3},
                                   4,
                                   20.0,
                                   true},
                      RealFileCase{"DroppedPosition", {}, {2}, {0, 1, 2, 3}, 4, 25.0, false}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
