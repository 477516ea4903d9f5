// Where the window is in the video: its title, and the keys that move through the frames.
#include "app/FrameNavigation.h"

#include <gtest/gtest.h>

#include <Qt>

namespace mobirel {
namespace {

// The frame and the last frame are both counted from 0, so a video of 30 frames ends at 29. The
// numbers are written plainly: 1234 gets no thousands separator.
TEST(FrameTitle, NamesTheVideoAndTheFrameOutOfTheLast) {
  EXPECT_EQ(FrameTitle(QStringLiteral("chute-libre.avi"), 0, 29),
            QStringLiteral("Mobirel — chute-libre.avi — image 0 / 29"));
  EXPECT_EQ(FrameTitle(QStringLiteral("été 2024.avi"), 1234, 32766),
            QStringLiteral("Mobirel — été 2024.avi — image 1234 / 32766"));
}

// The frame title needs a video the user chose that has frames; before the first
// import, after a cancelled first choice or an import that wrote no frame, the window is
// known by the program's name alone.
TEST(WindowTitle, NamesTheFrameOnlyWhileAChosenVideoWithFramesIsLoaded) {
  struct Row {
    const char* name;
    LoadedVideo video;
    QString title;
  };
  // Builds a video from the three fields that decide the title; the name is taken as UTF-8.
  const auto video = [](bool loaded, std::int16_t frames, const char* name) {
    LoadedVideo v;
    v.loaded = loaded;
    v.frameCount = frames;
    v.name = QString::fromUtf8(name);
    return v;
  };
  // All rows are asked for frame 4 of 29. Only the first meets the three conditions, and each of
  // the others breaks exactly one.
  const Row rows[] = {
      {"loaded", video(true, 30, "chute-libre.avi"),
       QStringLiteral("Mobirel — chute-libre.avi — image 4 / 29")},
      {"nothing loaded yet", video(false, 30, "chute-libre.avi"), QStringLiteral("Mobirel")},
      {"import without a frame", video(true, 0, "vide.avi"), QStringLiteral("Mobirel")},
      {"no file name", video(true, 30, ""), QStringLiteral("Mobirel")},
  };
  for (const Row& row : rows)
    EXPECT_EQ(WindowTitle(row.video, 4, 29), row.title) << row.name;
}

// An empty target means that the key is not one for moving through frames. A target equal to the
// current value means that it is one, but the end of the range was reached: Right at 29 gives 29,
// while Up gives nothing.
struct KeyRow {
  const char* name;
  int key;
  int value;
  int minimum;
  int maximum;
  std::optional<int> target;
};

class FrameKeys : public ::testing::TestWithParam<KeyRow> {};

TEST_P(FrameKeys, MoveTheScrollValueWithinItsRange) {
  const KeyRow& row = GetParam();
  EXPECT_EQ(ScrollValueForKey(row.key, row.value, row.minimum, row.maximum), row.target);
}

// Steps are held within the range: PageDown from 25 would reach 35 and gives 29, PageUp from 4
// would reach -6 and gives 0. In the overflow row, 2147483640 + 10 exceeds the largest int, so the
// sum cannot be formed in a plain int before it is limited.
INSTANTIATE_TEST_SUITE_P(
    Keys, FrameKeys,
    ::testing::Values(KeyRow{"RightStepsOne", Qt::Key_Right, 5, 0, 29, 6},
                      KeyRow{"LeftStepsBackOne", Qt::Key_Left, 5, 0, 29, 4},
                      KeyRow{"PageDownStepsTen", Qt::Key_PageDown, 5, 0, 29, 15},
                      KeyRow{"PageUpStepsBackTen", Qt::Key_PageUp, 15, 0, 29, 5},
                      KeyRow{"HomeGoesToTheFirst", Qt::Key_Home, 17, 0, 29, 0},
                      KeyRow{"EndGoesToTheLast", Qt::Key_End, 3, 0, 29, 29},
                      KeyRow{"RightStopsAtTheLast", Qt::Key_Right, 29, 0, 29, 29},
                      KeyRow{"LeftStopsAtTheFirst", Qt::Key_Left, 0, 0, 29, 0},
                      KeyRow{"PageDownStopsAtTheLast", Qt::Key_PageDown, 25, 0, 29, 29},
                      KeyRow{"PageUpStopsAtTheFirst", Qt::Key_PageUp, 4, 0, 29, 0},
                      KeyRow{"OneFrameVideoStaysPut", Qt::Key_End, 0, 0, 0, 0},
                      KeyRow{"NoOverflowAtTheTop", Qt::Key_PageDown, 2147483640, 0, 2147483647,
                             2147483647},
                      KeyRow{"OtherKeysDoNothing", Qt::Key_Up, 5, 0, 29, std::nullopt},
                      KeyRow{"LettersDoNothing", Qt::Key_A, 5, 0, 29, std::nullopt}),
    [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel
