#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <ostream>
#include <set>
#include <vector>

#include "core/PackedScreen.h"
#include "video/AviPictureSequence.h"
#include "video/SequenceShower.h"

namespace mobirel::video {
namespace {

constexpr std::int32_t kWidth = 3;
constexpr std::int32_t kHeight = 2;

// Delivers a 3 x 2 picture of one grey level, the position itself, for the positions it
// can decode and nothing for the others; counts what it was asked.
class GreyFrames final : public AviFrames {
 public:
  explicit GreyFrames(std::set<std::int32_t> decodable) : decodable_(std::move(decodable)) {}

  std::span<const std::uint8_t> GetFrame(std::int32_t n) override {
    ++asked_;
    if (decodable_.count(n) == 0)
      return {};
    BitmapInfoHeader header;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    header.biSizeImage = 12 * kHeight;
    bytes_.assign(40 + 12 * kHeight, static_cast<std::uint8_t>(n));
    std::memcpy(bytes_.data(), &header, sizeof header);
    return bytes_;
  }
  int asked() const { return asked_.load(); }
  // The file is cut short at `position`: from there on nothing will come.
  void CutAt(std::int32_t position) { cutAt_ = position; }
  bool EndsBefore(std::int32_t n) override { return cutAt_ >= 0 && n >= cutAt_; }

 private:
  std::int32_t cutAt_ = -1;
  std::set<std::int32_t> decodable_;
  std::vector<std::uint8_t> bytes_;
  // Atomic so that a count made on one thread can be read on another.
  std::atomic<int> asked_ = 0;
};

// Hands the calls to frames the test keeps.
class ForwardedFrames final : public AviFrames {
 public:
  explicit ForwardedFrames(AviFrames& frames) : frames_(frames) {}
  std::span<const std::uint8_t> GetFrame(std::int32_t n) override { return frames_.GetFrame(n); }
  bool EndsBefore(std::int32_t n) override { return frames_.EndsBefore(n); }

 private:
  AviFrames& frames_;
};

PixelValue Grey(int level) {
  const auto byte = static_cast<PixelValue>(level);
  return byte << 16 | byte << 8 | byte;
}

struct ShowCase {
  const char* name;
  friend void PrintTo(const ShowCase& c, std::ostream* out) { *out << c.name; }
  std::int32_t start;
  std::int32_t first;
  std::int32_t last;
  std::set<std::int32_t> decodable;
  std::vector<int> shown;  // grey level shown at first, first + 1, ..., last; empty: none
};

class Shows : public ::testing::TestWithParam<ShowCase> {};

// The sequence of positions start .. last over frames that decode only at some of them.
AviPictureSequence SequenceOver(GreyFrames& frames, std::int32_t start, std::int32_t last) {
  OpenedVideo video;
  // The video owns its frames through a unique_ptr. The wrapper is what it owns, so the test can
  // still read asked() after the sequence is gone.
  video.frames = std::make_unique<ForwardedFrames>(frames);
  video.start = start;
  // Both ends count: start 2 and last 8 give 7 positions.
  video.length = last - start + 1;
  video.info.dwRate = 25;
  video.info.dwScale = 1;
  video.info.rcFrame = {0, 0, kWidth, kHeight};
  video.requested = RequestedFormat(video.info.rcFrame);
  video.timing = ReadFrameRate(video.info);
  video.positions = PositionsThatFit(start, video.length);
  return AviPictureSequence(std::move(video));
}

TEST_P(Shows, ThePictureTheImportWouldHaveWritten) {
  const ShowCase& c = GetParam();
  GreyFrames frames(c.decodable);
  AviPictureSequence sequence = SequenceOver(frames, c.start, c.last);
  PackedScreen screen;
  SequenceShower shower(sequence, screen);
  const bool any = shower.Show(c.first);
  ASSERT_EQ(any, !c.shown.empty());
  EXPECT_EQ(shower.Failed(), c.shown.empty());
  for (std::size_t i = 0; i < c.shown.size(); ++i) {
    const std::int32_t n = c.first + static_cast<std::int32_t>(i);
    // The picture at first is already on the screen from the call above the loop.
    if (i > 0) {
      ASSERT_TRUE(shower.Show(n));
    }
    const ScreenContext dc = screen.OpenContext();
    // Column 2, row 1 is the last pixel of the 3 x 2 picture.
    EXPECT_EQ(screen.ReadPixel(dc, 2, 1), Grey(c.shown[i])) << "position " << n;
    // The marks of one frame never stay on the next.
    screen.PaintPixel(dc, 2, 1, 0x000005FFu);
    screen.CloseContext(dc);
  }
}

// In FirstMissingTakesTheNearestEarlier, position 6 does not decode, nor does 5, so 4 is shown; 7
// decodes and shows itself; 8 does not and keeps 7.
INSTANTIATE_TEST_SUITE_P(
    AviPictureSequence, Shows,
    ::testing::Values(ShowCase{"EveryPositionDecodes", 0, 0, 3, {0, 1, 2, 3}, {0, 1, 2, 3}},
                      ShowCase{"GapsShowThePictureBefore", 0, 0, 4, {0, 3}, {0, 0, 0, 3, 3}},
                      ShowCase{"FirstMissingTakesTheNearestEarlier", 2, 6, 8, {2, 4, 7}, {4, 7, 7}},
                      ShowCase{
                          "LeadingMissingTakeTheFirstThatDecodes", 0, 0, 3, {2, 3}, {2, 2, 2, 3}},
                      ShowCase{"NothingDecodes", 0, 1, 3, {}, {}},
                      ShowCase{"OnlyAnEarlierPositionDecodes", 5, 9, 10, {5}, {5, 5}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(AviPictureSequence, StopsDecodingWhenTheReaderStopsEarly) {
  GreyFrames frames({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  {
    // The sequence is destroyed at the end of this block, before the requests are counted.
    AviPictureSequence sequence = SequenceOver(frames, 0, 30000);
    SequencePicture picture;
    ASSERT_EQ(sequence.Next(picture), NextPicture::Delivered);
  }
  // Ahead by no more than the queue (and the one it was fetching, and the one taken).
  EXPECT_LE(frames.asked(), int(AviPictureSequence::kDecodedAhead) + 2);
}

TEST(AviPictureSequence, NumbersPositionsFromTheStreamsStartAtTheHeadersRate) {
  GreyFrames frames({5, 6, 7});
  AviPictureSequence sequence = SequenceOver(frames, 5, 7);
  EXPECT_EQ(sequence.Description().start, 5);
  EXPECT_EQ(sequence.Description().frameCount, 3);
  EXPECT_EQ(sequence.PictureSize(), (PixelSize{kWidth, kHeight}));
  SequencePicture picture;
  for (const std::int64_t n : {5, 6, 7}) {
    ASSERT_EQ(sequence.Next(picture), NextPicture::Delivered);
    EXPECT_EQ(picture.position, n);
    // Time counts from the stream's start: position 7 is (7 - 5) / 25 = 0.08 seconds.
    EXPECT_DOUBLE_EQ(picture.seconds, double(n - 5) / 25);
  }
  EXPECT_EQ(sequence.Next(picture), NextPicture::End);
}

struct CutCase {
  const char* name;
  friend void PrintTo(const CutCase& c, std::ostream* out) { *out << c.name; }
  std::set<std::int32_t> decodable;
  std::int32_t cutAt;
  std::vector<int> delivered;  // grey level of each position delivered before the end
};

class EndsWhereTheFileIsCut : public ::testing::TestWithParam<CutCase> {};

// A file cut short ends at its cut: no position past it is delivered, and a gap before it
// still shows the picture before.
TEST_P(EndsWhereTheFileIsCut, WithoutRepeatingThePictureBefore) {
  const CutCase& c = GetParam();
  GreyFrames frames(c.decodable);
  frames.CutAt(c.cutAt);
  AviPictureSequence sequence = SequenceOver(frames, 0, 9);
  SequencePicture picture;
  std::vector<int> delivered;
  NextPicture next = NextPicture::Delivered;
  while ((next = sequence.Next(picture)) == NextPicture::Delivered) {
    EXPECT_EQ(picture.position, std::int64_t(delivered.size()));
    delivered.push_back(picture.bitmap[40]);
  }
  EXPECT_EQ(delivered, c.delivered);
  EXPECT_EQ(next, c.delivered.empty() ? NextPicture::Failed : NextPicture::End);
  EXPECT_EQ(sequence.CutShortAt(), c.cutAt);
  EXPECT_EQ(sequence.Next(picture), next) << "the end stays";
}

INSTANTIATE_TEST_SUITE_P(
    AviPictureSequence, EndsWhereTheFileIsCut,
    ::testing::Values(CutCase{"AfterThreePictures", {0, 1, 2}, 3, {0, 1, 2}},
                      CutCase{"AfterAGap", {0, 2}, 3, {0, 0, 2}},
                      CutCase{"BeforeAnyPicture", {}, 0, {}},
                      CutCase{"AfterLeadingPositionsWithoutPicture", {2, 3}, 4, {2, 2, 2, 3}}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
