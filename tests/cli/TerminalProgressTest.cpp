/*
 * TerminalProgress writes to a string stream here, so its carriage returns and what its destructor
 * adds can be counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "cli/TerminalProgress.h"

namespace mobirel::cli {
namespace {

TEST(TerminalProgress, RewritesOneLineOnlyWhenThePercentChangesAndClearsIt) {
  std::ostringstream terminal;
  {
    TerminalProgress progress(terminal);
    // These are 400 pictures: 406 lies 396 past the first, and 396 / 400 is 99 %. The last reaches
    // only 99.75 %, so 0 to 99 make 100 writes.
    for (std::int32_t frame = 10; frame <= 409; ++frame)
      progress.Show(frame, 10, 409);
    const std::string shown = terminal.str();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\r'), 100);
    EXPECT_NE(shown.find("\rAnalyse : image 406 (10 à 409), 99 %"), std::string::npos);
  }
  // The destructor has run by now; its last write returns to the line's start and erases it.
  EXPECT_TRUE(terminal.str().ends_with("\r\033[K"));
  EXPECT_EQ(terminal.str().find('\n'), std::string::npos);
}

TEST(TerminalProgress, WritesNothingWhenNoFrameWasAnalysed) {
  std::ostringstream terminal;
  { TerminalProgress progress(terminal); }
  EXPECT_TRUE(terminal.str().empty());
}

}  // namespace
}  // namespace mobirel::cli
