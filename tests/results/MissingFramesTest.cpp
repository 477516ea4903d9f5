// The frames an analysis went through where a point has no row: which they are, how the
// window and the batch tool say them, and what the point's sheet says in F1.
#include "results/MissingFrames.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "results/Kinematics.h"
#include "results/PointsResults.h"

namespace mobirel::results {
namespace {

// Rows on the given frames, at a place of no account.
Trajectory On(const std::vector<int>& frames) {
  Trajectory trajectory;
  for (const int frame : frames)
    trajectory.push_back({{100, 100}, static_cast<std::int16_t>(frame)});
  return trajectory;
}

std::vector<int> Frames(int first, int last) {
  std::vector<int> frames;
  for (int frame = first; frame <= last; ++frame)
    frames.push_back(frame);
  return frames;
}

std::vector<int> Join(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct MissingCase {
  const char* name;
  Trajectory trajectory;
  FrameRange analysed;
  std::vector<FrameRange> runs;
  // What the window and the batch tool say of point 1; empty for nothing.
  const char* message;
};

TEST(MissingFrames, FindsTheRunsOfAnalysedFramesWithoutARowAndSaysThem) {
  const MissingCase cases[] = {
      {"every frame found", On(Frames(0, 119)), {0, 119}, {}, ""},
      {"lost at the first impact",
       On(Frames(0, 30)),
       {0, 119},
       {{31, 119}},
       "Le point 1 n'a pas été trouvé sur 89 images : 31 à 119."},
      {"one picture missing",
       On(Join(Frames(0, 9), Frames(11, 20))),
       {0, 20},
       {{10, 10}},
       "Le point 1 n'a pas été trouvé sur 1 image : 10."},
      {"two pictures in a row",
       On(Join(Frames(0, 9), Frames(12, 20))),
       {0, 20},
       {{10, 11}},
       "Le point 1 n'a pas été trouvé sur 2 images : 10 à 11."},
      {"three runs, all named",
       On({0, 2, 3, 7, 9}),
       {0, 9},
       {{1, 1}, {4, 6}, {8, 8}},
       "Le point 1 n'a pas été trouvé sur 5 images : 1, 4 à 6, 8."},
      {"more than three runs",
       On({0, 2, 4, 6, 8}),
       {0, 9},
       {{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}},
       "Le point 1 n'a pas été trouvé sur 5 images : 1, 3, 5, …"},
      // A second "Analyse" from the first picture starts its search where the first ended:
      // it finds the marker on the last pictures only.
      {"found only at the end",
       On(Frames(36, 39)),
       {0, 39},
       {{0, 35}},
       "Le point 1 n'a pas été trouvé sur 36 images : 0 à 35."},
      {"rows before the analysed frames do not count",
       On(Join(Frames(0, 9), Frames(20, 29))),
       {20, 29},
       {},
       ""},
      {"a hand row counts as a row", On({5, 6, 7}), {5, 7}, {}, ""},
      {"nothing analysed", On({}), {0, -1}, {}, ""},
      {"a point never found",
       On({}),
       {3, 5},
       {{3, 5}},
       "Le point 1 n'a pas été trouvé sur 3 images : 3 à 5."},
  };
  for (const MissingCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<FrameRange> runs = FramesWithout(c.trajectory, c.analysed);
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(MissingFramesMessage(1, runs), QString::fromUtf8(c.message));
  }
}

TEST(MissingFrames, CountsThePicturesOfTheRunsInTheNote) {
  EXPECT_EQ(MissingFrameCount({}), 0);
  EXPECT_EQ(MissingFrameCount({{31, 119}, {200, 200}}), 90);
  EXPECT_EQ(MissingFramesNoteText(89), QStringLiteral("89 images sans le point."));
  EXPECT_EQ(MissingFramesNoteText(1), QStringLiteral("1 image sans le point."));
  EXPECT_EQ(VideoEndsNoteText(27),
            QStringLiteral("La vidéo s'arrête à l'image 27 : le fichier est incomplet."));
}

TEST(MissingFrames, TakesTheFramesGoneThroughFromHowTheAnalysisEnded) {
  struct GoneCase {
    const char* name;
    int first;
    int last;
    std::optional<int> endedAt;
    FrameRange gone;
  };
  const GoneCase cases[] = {
      {"ran to its end", 0, 119, std::nullopt, {0, 119}},
      {"stopped at 40: the frame being searched is not counted", 10, 119, 40, {10, 39}},
      {"stopped on its first frame", 10, 119, 10, {10, 9}},
      {"an empty range", 5, 4, std::nullopt, {0, -1}},
  };
  for (const GoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FramesGoneThrough(c.first, c.last, c.endedAt), c.gone);
  }
}

// Two markers over frames 0 to 9: point 1 everywhere, point 2 lost on 4 to 6.
Measurement TwoMarkers() {
  Measurement measurement;
  measurement.timing.frameRate = 10.0;
  measurement.points[0].trajectory = On(Frames(0, 9));
  measurement.points.push_back({On({0, 1, 2, 3, 7, 8, 9})});
  measurement.analysed = FrameRange{0, 9};
  return measurement;
}

TEST(MissingFrames, SaysOneLinePerPointThatMissesFrames) {
  const Measurement measurement = TwoMarkers();
  EXPECT_EQ(MissingFramesMessages(measurement),
            std::vector<QString>{"Le point 2 n'a pas été trouvé sur 3 images : 4 à 6."});
  EXPECT_TRUE(PointFramesWithout(measurement, 0).empty());
  EXPECT_EQ(PointFramesWithout(measurement, 1), (std::vector<FrameRange>{{4, 6}}));
  EXPECT_TRUE(PointFramesWithout(measurement, 2).empty());

  Measurement unknown = measurement;
  unknown.analysed.reset();
  EXPECT_TRUE(MissingFramesMessages(unknown).empty());
}

TEST(MissingFrames, EachPointsSheetCountsItsOwnMissingFramesInF1AfterTheOtherNotes) {
  Measurement measurement = TwoMarkers();
  measurement.points[0].trajectory[2].doubtful = true;
  const std::vector<Kinematics> points = ComputePointsKinematics(measurement, {});
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].note, QStringLiteral("1 points douteux"));
  EXPECT_EQ(points[1].note, QStringLiteral("3 images sans le point."));

  // A video cut short: said on every sheet, before the missing frames.
  measurement.videoEndsAt = 10;
  const std::vector<Kinematics> cut = ComputePointsKinematics(measurement, {});
  EXPECT_EQ(cut[0].note,
            QStringLiteral(
                "1 points douteux La vidéo s'arrête à l'image 10 : le fichier est incomplet."));
  EXPECT_EQ(cut[1].note,
            QStringLiteral("La vidéo s'arrête à l'image 10 : le fichier est incomplet. "
                           "3 images sans le point."));

  // Unknown analysed frames: nothing said, as the results always were.
  measurement.videoEndsAt.reset();
  measurement.analysed.reset();
  EXPECT_TRUE(ComputePointsKinematics(measurement, {})[1].note.isEmpty());
}

}  // namespace
}  // namespace mobirel::results
