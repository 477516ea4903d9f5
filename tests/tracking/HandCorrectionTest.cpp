/*
 * Checks how positions set by hand are merged into the found rows, taken back again and carried
 * into a new analysis. Undo takes the record that Correct returned, and where several corrections
 * pile up they are undone last first. The later tests cover what a new analysis keeps from before
 * its start, which markers a press means, where a marker stands, and when a full trajectory still
 * takes a correction.
 */
#include "tracking/HandCorrection.h"

#include <gtest/gtest.h>

#include <vector>

namespace mobirel::tracking {
namespace {

// A row as the analysis finds it: the last flag, set only for rows placed by hand, stays false.
TrackedPoint Row(std::int16_t frame, std::int16_t x, std::int16_t y, bool doubtful = false) {
  return {{x, y}, frame, doubtful, false};
}
TrackedPoint Hand(std::int16_t frame, std::int16_t x, std::int16_t y) {
  return {{x, y}, frame, false, true};
}

// Point 1 found on frames 3, 4 and 7 (4 doubtful), point 2 on frame 5.
std::vector<Trajectory> Found() {
  return {{Row(3, 10, 10), Row(4, 12, 10, true), Row(7, 18, 10)}, {Row(5, 50, 50)}};
}

struct CorrectCase {
  const char* name;
  // Counts from 0 and may lie past the end: 3 with two trajectories makes the list grow to four,
  // with an empty one at 2.
  int point;
  std::int16_t frame;
  std::vector<Trajectory> after;
  // The row the correction displaced, empty where the frame had none.
  std::optional<TrackedPoint> before;
};

TEST(HandCorrection, PutsTheRowInFrameOrderAndUndoesItOneByOne) {
  const CorrectCase cases[] = {
      {"ReplacesADoubtfulRow",
       0,
       4,
       {{Row(3, 10, 10), Hand(4, 99, 98), Row(7, 18, 10)}, {Row(5, 50, 50)}},
       Row(4, 12, 10, true)},
      {"InsertsBetweenRows",
       0,
       5,
       {{Row(3, 10, 10), Row(4, 12, 10, true), Hand(5, 99, 98), Row(7, 18, 10)}, {Row(5, 50, 50)}},
       std::nullopt},
      {"InsertsBeforeTheFirst",
       0,
       1,
       {{Hand(1, 99, 98), Row(3, 10, 10), Row(4, 12, 10, true), Row(7, 18, 10)}, {Row(5, 50, 50)}},
       std::nullopt},
      {"InsertsAfterTheLast",
       1,
       9,
       {{Row(3, 10, 10), Row(4, 12, 10, true), Row(7, 18, 10)}, {Row(5, 50, 50), Hand(9, 99, 98)}},
       std::nullopt},
      {"GivesAPointWithoutATrajectoryOne",
       3,
       2,
       {{Row(3, 10, 10), Row(4, 12, 10, true), Row(7, 18, 10)},
        {Row(5, 50, 50)},
        {},
        {Hand(2, 99, 98)}},
       std::nullopt},
  };
  for (const CorrectCase& c : cases) {
    std::vector<Trajectory> trajectories = Found();
    const CorrectionRecord record = Correct(trajectories, c.point, c.frame, {99, 98});
    EXPECT_EQ(trajectories, c.after) << c.name;
    EXPECT_EQ(record, (CorrectionRecord{c.point, c.frame, c.before})) << c.name;
    Undo(trajectories, record);
    std::vector<Trajectory> undone = Found();
    // Undo takes the row out but leaves the trajectories that Correct added, so after the case
    // with point 3 the expected list needs empty ones to reach four.
    undone.resize(trajectories.size());
    EXPECT_EQ(trajectories, undone) << c.name;
  }
}

TEST(HandCorrection, UndoingEveryCorrectionInTurnGoesBackToWhatWasFound) {
  std::vector<Trajectory> trajectories = Found();
  std::vector<CorrectionRecord> records;
  records.push_back(Correct(trajectories, 0, 4, {1, 1}));
  records.push_back(Correct(trajectories, 0, 4, {2, 2}));  // the same frame again
  records.push_back(Correct(trajectories, 1, 6, {3, 3}));
  records.push_back(Correct(trajectories, 0, 8, {4, 4}));
  EXPECT_EQ(trajectories[0][1], Hand(4, 2, 2));
  // Each record knows only the row it displaced itself: records[1] brings back the hand position
  // (1, 1), and only records[0] the doubtful find at (12, 10).
  Undo(trajectories, records[3]);
  Undo(trajectories, records[2]);
  Undo(trajectories, records[1]);
  EXPECT_EQ(trajectories[0][1], Hand(4, 1, 1));
  Undo(trajectories, records[0]);
  EXPECT_EQ(trajectories, Found());

  // From nothing at all, back to empty trajectories.
  std::vector<Trajectory> none;
  const CorrectionRecord first = Correct(none, 1, 0, {5, 5});
  ASSERT_EQ(none.size(), 2u);
  Undo(none, first);
  EXPECT_EQ(none, (std::vector<Trajectory>{{}, {}}));
}

struct PlanCase {
  const char* name;
  Trajectory trajectory;
  std::int16_t first;
  // In order: where the search starts, the rows kept from before the first frame, and the hand
  // positions still to apply.
  MarkerPlan plan;
};

TEST(HandCorrection, PlansAnAnalysisFromTheRowsBeforeItsStartOnceAPointWasCorrected) {
  const PixelPoint start{7, 7};
  const Trajectory found{Row(3, 10, 10), Row(4, 12, 10), Row(7, 18, 10), Row(9, 22, 10)};
  const Trajectory correctedAt4{Row(3, 10, 10), Hand(4, 40, 40), Row(7, 18, 10), Row(9, 22, 10)};
  // Starting at 8 keeps rows 3, 4 and 7, searches from row 7's (18, 10) and drops the found row 9.
  // A correction on the start frame itself is still to apply, not kept, so starting at 4 keeps row
  // 3 alone.
  const PlanCase cases[] = {
      {"WithoutACorrectionAsAFirstAnalysis", found, 7, {start, {}, {}}},
      {"WithoutAnyRow", {}, 4, {start, {}, {}}},
      {"ACorrectionBeforeTheStart",
       correctedAt4,
       8,
       {{18, 10}, {Row(3, 10, 10), Hand(4, 40, 40), Row(7, 18, 10)}, {}}},
      {"ACorrectionAtTheStart", correctedAt4, 4, {{10, 10}, {Row(3, 10, 10)}, {{4, {40, 40}}}}},
      {"ACorrectionAfterTheStart", correctedAt4, 2, {start, {}, {{4, {40, 40}}}}},
      {"CorrectionsOnBothSides",
       {Hand(3, 30, 30), Row(4, 12, 10), Hand(7, 70, 70), Row(9, 22, 10), Hand(11, 9, 9)},
       5,
       {{12, 10}, {Hand(3, 30, 30), Row(4, 12, 10)}, {{7, {70, 70}}, {11, {9, 9}}}}},
  };
  for (const PlanCase& c : cases)
    EXPECT_EQ(PlanAnalysis(c.trajectory, start, c.first), c.plan) << c.name;
}

struct NearCase {
  const char* name;
  std::vector<PixelPoint> where;
  PixelPoint press;
  std::vector<int> near;
};

TEST(HandCorrection, APressMeansTheNearestMarkerOrLetsTheUserChooseBetweenCloseOnes) {
  // Closeness is relative to the nearest marker's distance. With a press at x 106 the marker at
  // 100 is 6 away; one at 124, 18 away, still counts, and one at 125, 19 away, does not. The far
  // press is about 316 pixels from both markers and still returns both.
  const NearCase cases[] = {
      {"NoMarker", {}, {5, 5}, {}},
      {"OneMarkerFarAway", {{300, 300}}, {5, 5}, {0}},
      {"TheNearestOfTwoApart", {{100, 100}, {200, 100}}, {190, 104}, {1}},
      {"TwoCloseOnesNearestFirst", {{100, 100}, {108, 100}}, {106, 100}, {1, 0}},
      {"ATieInTheMarkersOrder", {{100, 100}, {110, 100}}, {105, 100}, {0, 1}},
      {"JustWithinTheCloseDistance", {{100, 100}, {124, 100}}, {106, 100}, {0, 1}},
      {"JustBeyondIt", {{100, 100}, {125, 100}}, {106, 100}, {0}},
      {"ThreeOfFourClose", {{100, 100}, {300, 300}, {104, 103}, {95, 100}}, {100, 101}, {0, 2, 3}},
      {"AFarPressBetweenTwo", {{100, 100}, {300, 100}}, {200, 400}, {0, 1}},
  };
  for (const NearCase& c : cases)
    EXPECT_EQ(MarkersNear(c.where, c.press), c.near) << c.name;
}

struct WhereCase {
  const char* name;
  std::int16_t frame;
  PixelPoint where;
};

TEST(HandCorrection, AMarkerStandsAtItsRowOrTheLastBeforeOrTheFirstAfter) {
  const Trajectory rows{Row(3, 10, 10), Row(4, 12, 10), Row(7, 18, 10)};
  // Frame 6 takes row 4 although row 7 is nearer, since an earlier row wins over a later one.
  const WhereCase cases[] = {
      {"ItsRow", 4, {12, 10}},
      {"TheLastRowBefore", 6, {12, 10}},
      {"AfterTheLast", 20, {18, 10}},
      {"BeforeTheFirst", 1, {10, 10}},
  };
  for (const WhereCase& c : cases)
    EXPECT_EQ(WhereAt(rows, c.frame, {7, 7}), c.where) << c.name;
  EXPECT_EQ(WhereAt({}, 4, {7, 7}), (PixelPoint{7, 7})) << "NoRowAtAll";
}

// A full trajectory takes a correction only in place of one of its rows: a row more would
// never reach the results.
TEST(HandCorrection, AFullTrajectoryTakesACorrectionOnlyWhereItHasARow) {
  Trajectory full;
  // Even frames only, so frame 10 has a row while 11 falls between two; 32767 is odd and meets no
  // row either.
  for (int frame = 0; frame < kMaxPoints; ++frame)
    full.push_back({{1, 1}, static_cast<std::int16_t>(2 * frame)});
  EXPECT_TRUE(HasRoomFor(full, 10)) << "ReplacesARow";
  EXPECT_FALSE(HasRoomFor(full, 11)) << "NoRoomBetweenRows";
  EXPECT_FALSE(HasRoomFor(full, 32767)) << "NoRoomAfterTheLast";
  full.pop_back();
  EXPECT_TRUE(HasRoomFor(full, 11)) << "RoomForOneMore";
  EXPECT_TRUE(HasRoomFor({}, 0)) << "Empty";
}

}  // namespace
}  // namespace mobirel::tracking
