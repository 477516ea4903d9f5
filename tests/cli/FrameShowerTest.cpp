#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <set>
#include <vector>

#include "cli/FrameShower.h"

namespace mobirel::cli {
namespace {

constexpr std::int32_t kWidth = 3;
constexpr std::int32_t kHeight = 2;

// Delivers a 3 x 2 picture of one grey level, the position itself, for the positions it
// can decode and nothing for the others; counts what it was asked.
class GreyFrames final : public video::AviFrames {
 public:
  explicit GreyFrames(std::set<std::int32_t> decodable) : decodable_(std::move(decodable)) {}

  std::span<const std::uint8_t> GetFrame(std::int32_t n) override {
    ++asked_;
    if (decodable_.count(n) == 0)
      return {};
    video::BitmapInfoHeader header;
    header.biWidth = kWidth;
    header.biHeight = kHeight;
    bytes_.assign(40 + 12 * kHeight, static_cast<std::uint8_t>(n));
    std::memcpy(bytes_.data(), &header, sizeof header);
    return bytes_;
  }
  int asked() const { return asked_; }

 private:
  std::set<std::int32_t> decodable_;
  std::vector<std::uint8_t> bytes_;
  int asked_ = 0;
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

TEST_P(Shows, ThePictureTheImportWouldHaveWritten) {
  const ShowCase& c = GetParam();
  GreyFrames frames(c.decodable);
  MemoryScreen screen;
  FrameShower shower(frames, screen, kWidth, kHeight);
  const bool any = shower.ShowFirst(c.start, c.first, c.last);
  ASSERT_EQ(any, !c.shown.empty());
  for (std::size_t i = 0; i < c.shown.size(); ++i) {
    const std::int32_t n = c.first + static_cast<std::int32_t>(i);
    if (i > 0)
      shower.Show(n);
    const ScreenContext dc = screen.OpenContext();
    EXPECT_EQ(screen.ReadPixel(dc, 2, 1), Grey(c.shown[i])) << "position " << n;
    // The marks of one frame never stay on the next.
    screen.PaintPixel(dc, 2, 1, 0x000005FFu);
    screen.CloseContext(dc);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FrameShower, Shows,
    ::testing::Values(ShowCase{"EveryPositionDecodes", 0, 0, 3, {0, 1, 2, 3}, {0, 1, 2, 3}},
                      ShowCase{"GapsShowThePictureBefore", 0, 0, 4, {0, 3}, {0, 0, 0, 3, 3}},
                      ShowCase{"FirstMissingTakesTheNearestEarlier", 2, 6, 8, {2, 4, 7}, {4, 7, 7}},
                      ShowCase{
                          "LeadingMissingTakeTheFirstThatDecodes", 0, 0, 3, {2, 3}, {2, 2, 2, 3}},
                      ShowCase{"NothingDecodes", 0, 1, 3, {}, {}},
                      ShowCase{"OnlyAnEarlierPositionDecodes", 5, 9, 10, {5}, {5, 5}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(FrameShower, StopsDecodingWhenTheAnalysisEndsEarly) {
  GreyFrames frames({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  {
    MemoryScreen screen;
    FrameShower shower(frames, screen, kWidth, kHeight);
    ASSERT_TRUE(shower.ShowFirst(0, 0, 30000));
  }
  // Ahead by no more than the feed's buffers (and the one it was fetching).
  EXPECT_LE(frames.asked(), int(FrameFeed::kPackedAhead + FrameFeed::kPicturesAhead) + 3);
}

}  // namespace
}  // namespace mobirel::cli
