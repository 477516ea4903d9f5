/*
 * Checks OpenVideo and PositionsThatFit without a real file. A row spoils the fake library's video
 * in at most one place, then OpenVideo is asked to go to a given depth and returns either an
 * OpenedVideo or an OpeningFailure with its kind. A greater depth takes more steps, so the same
 * fault may pass at one depth and stop the opening at another. PositionsThatFit is plain
 * arithmetic on start and length and is tested by itself.
 */
#include "video/VideoOpening.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "video/FakeAviLibrary.h"

namespace mobirel::video {
namespace {

struct OpeningCase {
  const char* name;
  std::function<void(testing::FakeVideo&)> breakIt;
  OpeningDepth depth;
  std::optional<OpeningFailureKind> failure;  // empty: opened
  // True when the failure comes after the rate was read, so the caller can still use the rate.
  bool timingOnFailure;
};
void PrintTo(const OpeningCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenVideoTest : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpenVideoTest, StopsAtTheFirstFailingStepWithItsKind) {
  const OpeningCase& c = GetParam();
  testing::FakeAviLibrary library;
  // The Opened row has no function here, and calling an empty std::function throws.
  if (c.breakIt)
    c.breakIt(library.video);
  const VideoOpening opening = OpenVideo(library, "v.avi", c.depth);
  if (!c.failure) {
    ASSERT_TRUE(std::holds_alternative<OpenedVideo>(opening));
    const OpenedVideo& video = std::get<OpenedVideo>(opening);
    // At a smaller depth a null frames pointer belongs to a successful opening and is not an
    // error.
    EXPECT_EQ(video.frames != nullptr, c.depth == OpeningDepth::FrameExtraction);
    EXPECT_EQ(video.timing, (FrameTiming{25.0, false, {}, false, std::nullopt}));
    return;
  }
  ASSERT_TRUE(std::holds_alternative<OpeningFailure>(opening));
  const OpeningFailure& failure = std::get<OpeningFailure>(opening);
  EXPECT_EQ(failure.kind, *c.failure);
  EXPECT_EQ(failure.timing.has_value(), c.timingOnFailure);
  // If the open itself failed there is no file to release, so the log need not end that way.
  if (library.video.openResult == 0) {
    EXPECT_EQ(library.log.back(), "release file") << "handles are released on failure";
  }
}

// An empty rectangle is accepted at StreamFacts but is a FileError at PictureFormat, where a
// bitmap size has to be derived from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenVideoTest,
    ::testing::Values(OpeningCase{"Opened", {}, OpeningDepth::FrameExtraction, std::nullopt, false},
                      OpeningCase{"OpenFails", [](auto& v) { v.openResult = 1; },
                                  OpeningDepth::StreamFacts, OpeningFailureKind::FileError, false},
                      OpeningCase{"NoStream", [](auto& v) { v.streamResult = 1; },
                                  OpeningDepth::StreamFacts, OpeningFailureKind::FileError, false},
                      OpeningCase{"StartFails", [](auto& v) { v.start = -1; },
                                  OpeningDepth::StreamFacts, OpeningFailureKind::SilentEnd, false},
                      OpeningCase{"LengthFails", [](auto& v) { v.length = -1; },
                                  OpeningDepth::StreamFacts, OpeningFailureKind::SilentEnd, false},
                      OpeningCase{"FileInfoFails", [](auto& v) { v.fileInfoResult = 1; },
                                  OpeningDepth::StreamFacts, OpeningFailureKind::FileError, false},
                      OpeningCase{"StreamInfoFails", [](auto& v) { v.streamInfoResult = 1; },
                                  OpeningDepth::StreamFacts, OpeningFailureKind::FileError, false},
                      OpeningCase{"EmptyRectangleDescribed", [](auto& v) { v.info.rcFrame = {}; },
                                  OpeningDepth::StreamFacts, std::nullopt, false},
                      OpeningCase{"EmptyRectangleHasNoFormat", [](auto& v) { v.info.rcFrame = {}; },
                                  OpeningDepth::PictureFormat, OpeningFailureKind::FileError,
                                  false},
                      OpeningCase{"NoDecoderKeepsTheRate", [](auto& v) { v.hasDecoder = false; },
                                  OpeningDepth::FrameExtraction, OpeningFailureKind::NoDecoder,
                                  true}),
    [](const auto& row) { return std::string(row.param.name); });

struct PositionsCase {
  const char* name;
  std::int32_t start, length, end;
  bool cut;
};
void PrintTo(const PositionsCase& c, std::ostream* os) {
  *os << c.name;
}

class PositionsThatFitTest : public ::testing::TestWithParam<PositionsCase> {};

// The end is start + length, held at 32767, and cut tells whether positions were left off. The
// start comes back unchanged even when it is past the end: 40000 with end 32767 is an empty range
// whose end - start is negative.
TEST_P(PositionsThatFitTest, CutsAtTheSixteenBitFrameCount) {
  const PositionsCase& c = GetParam();
  const FramePositions positions = PositionsThatFit(c.start, c.length);
  EXPECT_EQ(positions.start, c.start);
  EXPECT_EQ(positions.end, c.end);
  EXPECT_EQ(positions.cut, c.cut);
}

// 0 + 32767 ends exactly at the limit and is not cut; 32765 + 5 = 32770 is, and loses three
// positions.
INSTANTIATE_TEST_SUITE_P(Cases, PositionsThatFitTest,
                         ::testing::Values(PositionsCase{"Short", 2, 3, 5, false},
                                           PositionsCase{"EndsAtTheLimit", 0, 32767, 32767, false},
                                           PositionsCase{"RunsPast", 32765, 5, 32767, true},
                                           PositionsCase{"StartsPast", 40000, 3, 32767, true}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::video
