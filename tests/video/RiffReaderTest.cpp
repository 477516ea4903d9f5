/*
 * Checks how the first video stream's header is found in an AVI file and what is reported when it
 * can't be. The first tests assemble small files in memory from nested chunks, whose size fields
 * can be made to lie, and pass them to ReadFirstVideoHeader. The later ones patch or cut copies of
 * a fixture video and read them through ReadFirstVideoHeaderFromFile, which must also refuse paths
 * that are not ordinary files. Stored values must come back unchanged; a usable rectangle is
 * worked out only by EffectiveFrameRect and ToStreamInfo.
 */
#include "video/RiffReader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include "support/FixtureVideos.h"

namespace mobirel::video {
namespace {

using mobirel::testing::FixtureRecipe;
using mobirel::testing::StreamHeaderField;
using Bytes = std::vector<std::uint8_t>;

// Writes the lowest byte first, as RIFF stores its numbers, whatever the machine's own order: 25
// becomes 19 00 00 00 in hex.
void Append32(Bytes& bytes, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes.push_back(std::uint8_t(value >> (8 * i)));
}
// Takes exactly four characters and no terminator, so the tag must have at least four.
void AppendTag(Bytes& bytes, const char* tag) {
  bytes.insert(bytes.end(), tag, tag + 4);
}

// A chunk whose size field may lie (claimedSize) about its body.
Bytes Chunk(const char* id, const Bytes& body, std::int64_t claimedSize = -1) {
  Bytes chunk;
  AppendTag(chunk, id);
  // A negative claim means the true body size. The parameter has 64 bits so that claims up to
  // 0xFFFFFFFF fit beside that marker.
  Append32(chunk, std::uint32_t(claimedSize >= 0 ? claimedSize : std::int64_t(body.size())));
  chunk.insert(chunk.end(), body.begin(), body.end());
  // RIFF chunks start at even offsets. The pad byte is not counted in the size field: a body of 11
  // bytes takes 8 + 11 + 1 = 20.
  if (body.size() % 2 == 1)
    chunk.push_back(0);
  return chunk;
}
// A list is a chunk whose body begins with its four-letter type, so an honest size is 4 plus the
// children with their headers and padding.
Bytes List(const char* type, const std::vector<Bytes>& children, std::int64_t claimedSize = -1) {
  Bytes body;
  AppendTag(body, type);
  for (const Bytes& child : children)
    body.insert(body.end(), child.begin(), child.end());
  return Chunk("LIST", body, claimedSize);
}
Bytes Riff(const std::vector<Bytes>& children) {
  Bytes body;
  AppendTag(body, "AVI ");
  for (const Bytes& child : children)
    body.insert(body.end(), child.begin(), child.end());
  return Chunk("RIFF", body);
}
// The full 56 bytes end with the frame rectangle; a size of 48 leaves it out, and 20 ends before
// the rate fields.
Bytes StreamHeader(const char* type, std::size_t size = 56) {
  Bytes strh;
  AppendTag(strh, type);
  AppendTag(strh, "MJPG");
  strh.resize(size, 0);
  // The four numbers fill bytes 20 to 35, so a shorter header gets none of them.
  if (size >= 36) {
    const std::uint32_t fields[] = {1, 25, 0, 3};  // scale, rate, start, length
    std::memcpy(strh.data() + 20, fields, sizeof fields);
  }
  return Chunk("strh", strh);
}
Bytes StreamFormat(std::size_t size = 40) {
  Bytes strf(size, 0);
  // Header size, width and height fill the first 12 bytes. A format of just 12 therefore names a
  // picture size and must still be refused as too short.
  if (size >= 12) {
    const std::int32_t fields[] = {40, 32, 24};
    std::memcpy(strf.data(), fields, sizeof fields);
  }
  return Chunk("strf", strf);
}
Bytes VideoList() {
  return List("strl", {StreamHeader("vids"), StreamFormat()});
}

// The stream index counts stream lists of every type, so audio in front makes the video number 1,
// while junk chunks don't count. The rate comes from the stream header and the width from the
// stream format, so both must belong to the stream found.
TEST(RiffReaderTest, StreamsAreFoundAmongOtherLists) {
  const Bytes audio = List("strl", {StreamHeader("auds"), StreamFormat(18)});
  // The odd length makes the reader step over the pad byte to find the next chunk.
  const Bytes junk = Chunk("JUNK", Bytes(11, 0));
  struct Case {
    const char* name;
    Bytes file;
    int index;
  };
  const Case cases[] = {
      {"video only", Riff({List("hdrl", {Chunk("avih", Bytes(56, 0)), VideoList()})}), 0},
      {"audio first", Riff({List("hdrl", {audio, VideoList()})}), 1},
      {"two video streams", Riff({List("hdrl", {VideoList(), VideoList()})}), 0},
      {"junk before header list", Riff({junk, List("hdrl", {junk, audio, junk, VideoList()})}), 1},
  };
  for (const Case& c : cases) {
    const RiffReadResult result = ReadFirstVideoHeader(c.file);
    ASSERT_TRUE(result.ok()) << c.name;
    EXPECT_EQ(result.header.streamIndex, c.index) << c.name;
    EXPECT_EQ(result.header.dwRate, 25u) << c.name;
    EXPECT_EQ(result.header.biWidth, 32) << c.name;
  }
}

TEST(RiffReaderTest, BadInputGivesACleanError) {
  const Bytes header = List("hdrl", {VideoList()});
  Bytes wave = Riff({header});
  // The form type stands at byte 8, after the tag and the size.
  std::memcpy(wave.data() + 8, "WAVE", 4);
  Bytes cutHeader = Riff({header});
  // Only the end of the bytes goes; the size fields still claim the full length.
  cutHeader.resize(cutHeader.size() - 10);
  struct Case {
    const char* name;
    Bytes file;
    RiffStatus status;
  };
  // A list a little too long for its parent or the file is Truncated, a size near 4 GiB is
  // TooLarge. The huge junk chunk starts at byte 12, and its end in 32-bit arithmetic, 12 + 8 +
  // 0xFFFFFFFF + 1, would wrap to 20, just where the header list begins; the reader must not find
  // it that way. A movi list ends the search even though a header list follows.
  const Case cases[] = {
      {"empty", {}, RiffStatus::NotAvi},
      {"shorter than a signature", {'R', 'I', 'F', 'F', 0, 0}, RiffStatus::NotAvi},
      {"text", Bytes(100, 'a'), RiffStatus::NotAvi},
      {"another RIFF form", wave, RiffStatus::NotAvi},
      {"header list cut short", cutHeader, RiffStatus::Truncated},
      {"header list past the end", Riff({List("hdrl", {VideoList()}, 5000)}),
       RiffStatus::Truncated},
      {"huge header list", Riff({List("hdrl", {VideoList()}, 0xFFFFFFF0)}), RiffStatus::TooLarge},
      {"stream list past its parent",
       Riff({List("hdrl", {List("strl", {StreamHeader("vids")}, 900)})}), RiffStatus::Truncated},
      {"stream header past its list",
       Riff({List("hdrl", {List("strl", {Chunk("strh", Bytes(8, 0), 0x7FFFFFFF)})})}),
       RiffStatus::Truncated},
      {"huge chunk before the header list", Riff({Chunk("JUNK", {}, 0xFFFFFFFF), header}),
       RiffStatus::NoHeaderList},
      {"data before the header list", Riff({List("movi", {}), header}), RiffStatus::NoHeaderList},
      {"no video stream", Riff({List("hdrl", {List("strl", {StreamHeader("auds")})})}),
       RiffStatus::NoVideoStream},
      {"short stream header",
       Riff({List("hdrl", {List("strl", {StreamHeader("vids", 20), StreamFormat()})})}),
       RiffStatus::Malformed},
      {"no stream format", Riff({List("hdrl", {List("strl", {StreamHeader("vids")})})}),
       RiffStatus::Malformed},
      {"short stream format",
       Riff({List("hdrl", {List("strl", {StreamHeader("vids"), StreamFormat(12)})})}),
       RiffStatus::Malformed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadFirstVideoHeader(c.file).status, c.status) << c.name;
}

// The 48-byte header stops before the rectangle, so the size has to come from the format's 32 x
// 24.
TEST(RiffReaderTest, OldStreamHeaderWithoutRectangleTakesTheFormatSize) {
  const Bytes file =
      Riff({List("hdrl", {List("strl", {StreamHeader("vids", 48), StreamFormat()})})});
  const RiffReadResult result = ReadFirstVideoHeader(file);
  ASSERT_TRUE(result.ok());
  const FrameRect rect = EffectiveFrameRect(result.header);
  EXPECT_EQ(rect.right, 32);
  EXPECT_EQ(rect.bottom, 24);
}

// The two videos are made once for the whole suite and shared, so a test that alters a file must
// work on a Copy and leave base_ as it is.
class RiffReaderFileTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new QTemporaryDir();
    FixtureRecipe recipe;
    recipe.width = 32;
    recipe.height = 24;
    recipe.frames = 4;
    // If the video can't be made the path stays empty, and the tests that use it fail on copying
    // or reading.
    base_ = mobirel::testing::MakeAvi(folder_->path(), "base.avi", recipe).value_or(QString());
    recipe.audioFirst = true;
    audioFirst_ =
        mobirel::testing::MakeAvi(folder_->path(), "audio.avi", recipe).value_or(QString());
  }
  static void TearDownTestSuite() { delete folder_; }

  // QFile::copy does not overwrite, so an earlier copy is removed first; the patch test asks for
  // the same name once per case.
  QString Copy(const QString& name) {
    const QString path = folder_->filePath(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(base_, path));
    return path;
  }

  static inline QTemporaryDir* folder_ = nullptr;
  static inline QString base_;
  static inline QString audioFirst_;
};

// Each case patches a fresh copy and expects the raw numbers back. 10000000 / 400000 equals 25 / 1
// but must not be reduced to it.
TEST_F(RiffReaderFileTest, StoredFieldsAreReportedUnchanged) {
  struct Case {
    const char* name;
    std::vector<std::pair<StreamHeaderField, std::uint32_t>> patches;
    bool emptyRect;
    std::uint32_t scale, rate, start, length;
  };
  const Case cases[] = {
      {"as written", {}, false, 1, 25, 0, 4},
      {"nonzero start", {{StreamHeaderField::Start, 7}}, false, 1, 25, 7, 4},
      {"NTSC rate",
       {{StreamHeaderField::Scale, 1001}, {StreamHeaderField::Rate, 30000}},
       false,
       1001,
       30000,
       0,
       4},
      {"unreduced rate",
       {{StreamHeaderField::Scale, 400000}, {StreamHeaderField::Rate, 10000000}},
       false,
       400000,
       10000000,
       0,
       4},
      {"long stream", {{StreamHeaderField::Length, 70000}}, false, 1, 25, 0, 70000},
      {"empty rectangle", {}, true, 1, 25, 0, 4},
  };
  for (const Case& c : cases) {
    const QString path = Copy("patched.avi");
    for (const auto& [field, value] : c.patches) {
      ASSERT_TRUE(mobirel::testing::PatchStreamHeader(path, field, value)) << c.name;
    }
    if (c.emptyRect) {
      ASSERT_TRUE(mobirel::testing::PatchFrameRect(path, 0, 0, 0, 0));
    }
    const RiffReadResult result = ReadFirstVideoHeaderFromFile(path.toStdString());
    ASSERT_TRUE(result.ok()) << c.name;
    const RiffVideoHeader& h = result.header;
    EXPECT_EQ(h.dwScale, c.scale) << c.name;
    EXPECT_EQ(h.dwRate, c.rate) << c.name;
    EXPECT_EQ(h.dwStart, c.start) << c.name;
    EXPECT_EQ(h.dwLength, c.length) << c.name;
    // The reader leaves an empty rectangle empty; ToStreamInfo below replaces it with the full 32
    // x 24.
    EXPECT_EQ(h.rcFrame.right, c.emptyRect ? 0 : 32) << c.name;
    EXPECT_EQ(h.rcFrame.bottom, c.emptyRect ? 0 : 24) << c.name;
    const AviStreamInfo info = ToStreamInfo(h);
    EXPECT_EQ(info.rcFrame.right, 32) << c.name;
    EXPECT_EQ(info.rcFrame.bottom, 24) << c.name;
  }
}

// The rectangle's sides are signed 16-bit numbers: read as unsigned, -2 would come back as 65534.
// An odd rectangle is reported as stored, not corrected.
TEST_F(RiffReaderFileTest, StoredRectangleIsKeptAsSigned) {
  const QString path = Copy("rect.avi");
  ASSERT_TRUE(mobirel::testing::PatchFrameRect(path, -2, 3, 30, -1));
  const RiffReadResult result = ReadFirstVideoHeaderFromFile(path.toStdString());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.header.rcFrame.left, -2);
  EXPECT_EQ(result.header.rcFrame.top, 3);
  EXPECT_EQ(result.header.rcFrame.right, 30);
  EXPECT_EQ(result.header.rcFrame.bottom, -1);
}

TEST_F(RiffReaderFileTest, AudioFirstFileReportsVideoAsSecondStream) {
  const RiffReadResult result = ReadFirstVideoHeaderFromFile(audioFirst_.toStdString());
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.header.streamIndex, 1);
  // The letters "vids" read as a little-endian number.
  EXPECT_EQ(result.header.fccType, 0x73646976u);
}

// A file cut at 100 bytes still opens but ends inside its header list, so it is Truncated. A
// missing file, a directory and a pipe give no bytes to judge and are Unreadable.
TEST_F(RiffReaderFileTest, FileFailures) {
  const QString cut = Copy("cut.avi");
  ASSERT_TRUE(mobirel::testing::Truncate(cut, 100));
  EXPECT_EQ(ReadFirstVideoHeaderFromFile(cut.toStdString()).status, RiffStatus::Truncated);
  EXPECT_EQ(ReadFirstVideoHeaderFromFile(folder_->filePath("missing.avi").toStdString()).status,
            RiffStatus::Unreadable);
  EXPECT_EQ(ReadFirstVideoHeaderFromFile(folder_->path().toStdString()).status,
            RiffStatus::Unreadable);
  // A named pipe without a writer must be refused, not waited on.
  const QString pipe = folder_->filePath("pipe.avi");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  EXPECT_EQ(ReadFirstVideoHeaderFromFile(pipe.toStdString()).status, RiffStatus::Unreadable);
}

}  // namespace
}  // namespace mobirel::video
