/*
 * Undoes, in reverse order, what brought the stored picture to the window: first the scaling, then
 * the mirroring, then the turn. Only the coordinate that runs across the stored rows decides the
 * result, which stays fractional.
 */
#include "core/ShownPicture.h"

namespace mobirel {

namespace {

bool HasArea(FrameSize size) {
  return size.width > 0 && size.height > 0;
}

// From a shown pixel coordinate to the upright picture's, pixel centres to pixel centres.
double Unfit(double shownCoordinate, int uprightSide, int shownSide) {
  // With 1920 pixels shown as 960, coordinate 0 gives 0.5 * 2 - 0.5 = 0.5, midway between the
  // first two centres.
  return (shownCoordinate + 0.5) * uprightSide / shownSide - 0.5;
}

}  // namespace

double StoredRow(const ShownPicture& picture, double x, double y) {
  const bool quarterTurn = picture.rotation == 90 || picture.rotation == 270;
  if (!HasArea(picture.stored) || !HasArea(picture.shown) ||
      !(quarterTurn || picture.rotation == 0 || picture.rotation == 180))
    return y;
  const int h = picture.stored.height;
  const FrameSize upright =
      quarterTurn ? FrameSize{picture.stored.height, picture.stored.width} : picture.stored;
  double uprightX = Unfit(x, upright.width, picture.shown.width);
  const double uprightY = Unfit(y, upright.height, picture.shown.height);
  if (picture.mirrored)
    uprightX = upright.width - 1 - uprightX;
  // Stored 1920 x 1080 turned by 90 is 1080 wide upright, so X = 0 gives row 1079.
  switch (picture.rotation) {
    case 90:
      return h - 1 - uprightX;
    case 180:
      return h - 1 - uprightY;
    case 270:
      return uprightX;
    default:
      return uprightY;
  }
}

}  // namespace mobirel
