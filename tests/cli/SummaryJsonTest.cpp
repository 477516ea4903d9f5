/*
 * Holds the one-line JSON summary of a motion model to its exact text. Each test fills a
 * MotionModel by hand and compares whole strings, so key order, number format and nulls are
 * checked together. Fits left unset stay in the line as null, while the point and corrected keys
 * appear only when asked for.
 */
#include "cli/SummaryJson.h"

#include <gtest/gtest.h>

#include <clocale>

namespace mobirel::cli {
namespace {

TEST(SummaryJson, WritesEveryFitInAFixedOrder) {
  results::MotionModel model;
  model.points = 30;
  model.span = 0.58;
  model.horizontal = results::LineFit{2.0, 0.5, 0.00125};
  model.vertical = results::ParabolaFit{4.9, -0.005, 0.3, 0.01};
  model.horizontalResidualPixels = 0.25;
  model.verticalResidualPixels = 4.5;
  // The doubled values come from the parabola: 2 × 4.9 gives g2a 9.8 and 2 × 0.01 its error 0.02.
  // The residual shown is 4.5, the larger of the two set above.
  EXPECT_EQ(SummaryJson(model, 2, 89),
            "{\"vx\":2,\"vxError\":0.00125,\"a\":4.9,\"b\":-0.005,\"c\":0.3,\"g2a\":9.8,"
            "\"g2aError\":0.02,\"n\":30,\"span\":0.58,\"residual\":4.5,\"doubtful\":2,"
            "\"missing\":89}");
}

TEST(SummaryJson, GivesNullForAFitThatCannotBeMade) {
  results::MotionModel model;
  model.points = 3;
  model.span = 0.08;
  model.horizontal = results::LineFit{-1.5, 0.0, 0.0};
  model.horizontalResidualPixels = 0.0;
  // A residual or error of exactly 0 is a value and prints as 0; only what was never set becomes
  // null.
  EXPECT_EQ(SummaryJson(model),
            "{\"vx\":-1.5,\"vxError\":0,\"a\":null,\"b\":null,\"c\":null,\"g2a\":null,"
            "\"g2aError\":null,\"n\":3,\"span\":0.08,\"residual\":0,\"doubtful\":0,"
            "\"missing\":0}");
}

// One point of several, or a corrected analysis: its number first, the hand positions
// last, the keys between as ever.
TEST(SummaryJson, NamesThePointAndCountsItsCorrections) {
  results::MotionModel model;
  model.points = 2;
  model.span = 0.04;
  EXPECT_EQ(SummaryJson(model, 1, 4, {2, 3}),
            "{\"point\":2,\"vx\":null,\"vxError\":null,\"a\":null,\"b\":null,\"c\":null,"
            "\"g2a\":null,\"g2aError\":null,\"n\":2,\"span\":0.04,\"residual\":null,"
            "\"doubtful\":1,\"missing\":4,\"corrected\":3}");
  // Without a point number its key is dropped, yet a count of 0 corrections is still written.
  EXPECT_EQ(SummaryJson(model, 0, 0, {std::nullopt, 0}),
            "{\"vx\":null,\"vxError\":null,\"a\":null,\"b\":null,\"c\":null,\"g2a\":null,"
            "\"g2aError\":null,\"n\":2,\"span\":0.04,\"residual\":null,\"doubtful\":0,"
            "\"missing\":0,\"corrected\":0}");
  EXPECT_EQ(SummaryJson(model, 0, 0, {}), SummaryJson(model, 0));
}

// The C library's locale, which a desktop may have set, never puts a comma into a number.
TEST(SummaryJson, WritesDotDecimalsWhateverTheLocale) {
  const char* kept = std::setlocale(LC_NUMERIC, nullptr);
  // Copied because the next setlocale call may overwrite the string that kept points to.
  const std::string before = kept ? kept : "C";
  if (!std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "the French locale is not installed";
  results::MotionModel model;
  model.points = 4;
  model.span = 0.25;
  const std::string json = SummaryJson(model);
  // Restored before the check, since the locale is shared by the whole process.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ(json,
            "{\"vx\":null,\"vxError\":null,\"a\":null,\"b\":null,\"c\":null,\"g2a\":null,"
            "\"g2aError\":null,\"n\":4,\"span\":0.25,\"residual\":null,\"doubtful\":0,"
            "\"missing\":0}");
}

}  // namespace
}  // namespace mobirel::cli
