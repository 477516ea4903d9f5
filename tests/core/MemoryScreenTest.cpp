/*
 * A MemoryScreen is written and read back through a context, at its edges and beyond them.
 */
#include <gtest/gtest.h>

#include "core/MemoryScreen.h"

namespace mobirel {
namespace {

TEST(MemoryScreen, ReadsPictureAtItsOriginAndUnreadableAround) {
  MemoryScreen screen(3, 2, 0x00112233u);
  // The picture now covers columns 10 to 12 and rows 20 to 21. Put counts from the picture's
  // corner, so (2, 1) is read back at (12, 21); ReadPixel and PaintPixel take screen positions.
  screen.SetOrigin(10, 20);
  screen.Put(2, 1, 0x00ABCDEFu);
  const ScreenContext dc = screen.OpenContext();
  EXPECT_EQ(screen.ReadPixel(dc, 10, 20), 0x00112233u);
  EXPECT_EQ(screen.ReadPixel(dc, 12, 21), 0x00ABCDEFu);
  EXPECT_EQ(screen.ReadPixel(dc, 13, 21), kUnreadablePixel);
  EXPECT_EQ(screen.ReadPixel(dc, 9, 20), kUnreadablePixel);
  EXPECT_EQ(screen.ReadPixel(dc, -5, -5), kUnreadablePixel);
  screen.PaintPixel(dc, 11, 20, 0x000005FFu);
  screen.PaintPixel(dc, 500, 500, 0x000005FFu);  // off the picture: no effect
  EXPECT_EQ(screen.ReadPixel(dc, 11, 20), 0x000005FFu);
  screen.CloseContext(dc);
  EXPECT_EQ(screen.OpenContexts(), 0);
}

}  // namespace
}  // namespace mobirel
