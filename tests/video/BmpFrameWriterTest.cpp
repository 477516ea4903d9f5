/*
 * Checks which packed bitmaps the writer accepts and that the file it writes is a 14-byte BMP file
 * header followed by the accepted header and pixels. Frames come from MakePackedFrame, go in
 * through TakePackedBitmap and out through WriteToFile, and are read back from a temporary folder
 * and compared as bytes. The writer holds state between the two calls: a refused frame leaves the
 * last accepted one ready to write, and with none accepted the write fails.
 */
#include "video/BmpFrameWriter.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "video/FakeAviLibrary.h"

namespace mobirel::video {
namespace {

using testing::MakePackedFrame;

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // A file that cannot be opened reads as empty, so a missing file shows up as a failed comparison
  // in the caller.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

QByteArray Bytes(const std::vector<std::uint8_t>& v) {
  // The explicit length keeps zero bytes, which would otherwise end the string.
  return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

class BmpFrameWriterTest : public ::testing::Test {
 protected:
  QString PathOf(const QString& name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
  BmpFrameWriter writer_;
};

TEST_F(BmpFrameWriterTest, TwoByTwoFrameGivesTheSeventyByteFile) {
  // Two 24-bit pixels take 6 bytes, padded to 8; two rows make 16. With the 40-byte header the
  // buffer holds 56 bytes, and the 14-byte file header brings the file to 70.
  std::vector<std::uint8_t> packed = MakePackedFrame(2, 2, 24, 16, 0);
  // Distinct pixel values make a shifted or reordered byte visible.
  for (int i = 0; i < 16; ++i)
    packed[40 + i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_TRUE(writer_.TakePackedBitmap(packed));
  ASSERT_TRUE(writer_.WriteToFile(PathOf("0.bmp")));

  QByteArray expected("BM", 2);
  expected += QByteArray("\x46\x00\x00\x00", 4);  // 70
  expected += QByteArray("\x00\x00\x00\x00", 4);  // reserved
  expected += QByteArray("\x36\x00\x00\x00", 4);  // 54
  expected += Bytes(packed);
  EXPECT_EQ(ReadAll(PathOf("0.bmp")), expected);
  EXPECT_EQ(expected.size(), 70);
}

struct LoadCase {
  const char* name;
  std::uint16_t bitCount;
  std::uint32_t sizeImage;
  std::size_t bufferBytes;  // bytes actually handed in
  bool accepted;
};
// GoogleTest finds this by argument lookup and prints the case's name in place of its raw bytes.
void PrintTo(const LoadCase& c, std::ostream* os) {
  *os << c.name;
}

class BmpFrameWriterLoadTest : public BmpFrameWriterTest,
                               public ::testing::WithParamInterface<LoadCase> {};

TEST_P(BmpFrameWriterLoadTest, AcceptsOnlyWholeFramesOfSixteenBitsOrMore) {
  const LoadCase& c = GetParam();
  std::vector<std::uint8_t> packed = MakePackedFrame(2, 2, c.bitCount, 16, 7);
  // Overwrites biSizeImage, at offset 20 in little-endian order, so the size claimed can disagree
  // with the bytes handed in.
  packed[20] = static_cast<std::uint8_t>(c.sizeImage);
  packed[21] = static_cast<std::uint8_t>(c.sizeImage >> 8);
  packed[22] = static_cast<std::uint8_t>(c.sizeImage >> 16);
  packed[23] = static_cast<std::uint8_t>(c.sizeImage >> 24);
  // May cut into the header: 39 bytes is one short of it.
  packed.resize(c.bufferBytes, 7);
  EXPECT_EQ(writer_.TakePackedBitmap(packed), c.accepted);
  if (c.accepted) {
    ASSERT_TRUE(writer_.WriteToFile(PathOf("f.bmp")));
    const QByteArray file = ReadAll(PathOf("f.bmp"));
    EXPECT_EQ(file.size(), 54 + static_cast<int>(c.sizeImage));
    EXPECT_EQ(file.mid(14, 40), Bytes(packed).left(40)) << "its own header, as delivered";
  }
}

// The buffer of 56 bytes leaves 16 for pixels, so a claim of 17 is one too many. 0x80000000 is
// negative as a signed 32-bit number, and adding 40 to 0x7fffffff overflows one.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpFrameWriterLoadTest,
    ::testing::Values(LoadCase{"Bits24", 24, 16, 56, true}, LoadCase{"Bits16", 16, 16, 56, true},
                      LoadCase{"Bits32", 32, 16, 56, true}, LoadCase{"Bits8", 8, 16, 56, false},
                      LoadCase{"SizeZero", 24, 0, 56, false},
                      LoadCase{"SizeNegative", 24, 0x80000000u, 56, false},
                      LoadCase{"SizePastBuffer", 24, 17, 56, false},
                      LoadCase{"HugeSizePastBuffer", 24, 0x7fffffffu, 56, false},
                      LoadCase{"ShorterThanHeader", 24, 16, 39, false},
                      LoadCase{"LongerBufferKeepsOnlyTheImage", 24, 12, 56, true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(BmpFrameWriterTest, RefusedLoadKeepsTheLastAcceptedFrame) {
  ASSERT_TRUE(writer_.TakePackedBitmap(MakePackedFrame(2, 2, 24, 16, 1)));
  EXPECT_FALSE(writer_.TakePackedBitmap(MakePackedFrame(2, 2, 8, 16, 2)));
  EXPECT_EQ(writer_.infoHeader().biBitCount, 8) << "the header is read before the tests";
  ASSERT_TRUE(writer_.WriteToFile(PathOf("f.bmp")));
  // The file carries the 24-bit header of the first frame, although infoHeader() now reports the
  // refused one.
  EXPECT_EQ(ReadAll(PathOf("f.bmp")).mid(14), Bytes(MakePackedFrame(2, 2, 24, 16, 1)));
}

TEST_F(BmpFrameWriterTest, LongerExistingFileIsCutToTheNewImage) {
  {
    // The block closes the old file, so its 500 bytes are on disk before the writer opens the
    // path.
    QFile old(PathOf("f.bmp"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    ASSERT_EQ(old.write(QByteArray(500, 'x')), 500);
  }
  ASSERT_TRUE(writer_.TakePackedBitmap(MakePackedFrame(2, 2, 24, 16, 3)));
  ASSERT_TRUE(writer_.WriteToFile(PathOf("f.bmp")));
  EXPECT_EQ(ReadAll(PathOf("f.bmp")).size(), 70);
}

TEST_F(BmpFrameWriterTest, UnwritablePathsReportFailure) {
  ASSERT_TRUE(writer_.TakePackedBitmap(MakePackedFrame(2, 2, 24, 16, 3)));
  EXPECT_FALSE(writer_.WriteToFile(PathOf("missing/f.bmp")));
  EXPECT_FALSE(QFile::exists(PathOf("missing/f.bmp")));
  // A folder already bearing the file's name cannot be opened for writing.
  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.bmp"));
  EXPECT_FALSE(writer_.WriteToFile(PathOf("folder.bmp")));
}

TEST_F(BmpFrameWriterTest, NothingToWriteBeforeAFrameIsAccepted) {
  EXPECT_FALSE(writer_.WriteToFile(PathOf("f.bmp")));
  EXPECT_FALSE(QFile::exists(PathOf("f.bmp")));
}

}  // namespace
}  // namespace mobirel::video
