/*
 * Turns what a video says of itself into the answers its readers need: the container family and
 * its names, the number of positions to plan for, and how delivered pictures relate to the stored
 * ones. The functions keep no state and work from their arguments alone.
 */
#include "video/PictureSequence.h"

#include <algorithm>
#include <cmath>

namespace mobirel::video {

ContainerKind ContainerOfDemuxer(const std::string& demuxer) {
  if (demuxer.find("matroska") != std::string::npos)
    return ContainerKind::Matroska;
  if (demuxer.find("avi") != std::string::npos)
    return ContainerKind::Avi;
  // Any name that matches neither test above lands here, an unknown demuxer included.
  return ContainerKind::Mp4;
}

const char* ContainerShortName(ContainerKind kind) {
  switch (kind) {
    case ContainerKind::Avi:
      return "AVI";
    case ContainerKind::Mp4:
      return "MP4";
    case ContainerKind::Matroska:
      return "Matroska";
  }
  // Reached only by a value outside the enumerators.
  return "";
}

const char* ContainerCaption(ContainerKind kind) {
  switch (kind) {
    case ContainerKind::Avi:
      return "AVI";
    case ContainerKind::Mp4:
      return "MP4/MOV";
    case ContainerKind::Matroska:
      return "Matroska/WebM";
  }
  return "";
}

// An announced count wins over the duration, even when it is not exact. A partial last picture
// counts as one: 2.5 s at 30000/1001 gives 74.9, so 75.
std::int64_t ExpectedPositions(const VideoDescription& description) {
  std::int64_t count = 0;
  if (description.frameCount)
    count = *description.frameCount;
  else if (description.durationSeconds && description.rateNumerator > 0 &&
           description.rateDenominator > 0)
    count = static_cast<std::int64_t>(
        std::ceil(*description.durationSeconds * double(description.rateNumerator) /
                  double(description.rateDenominator)));
  // Positions begin at start, so a start of 100 leaves room for 32667. The 64-bit subtraction
  // holds for any 32-bit start.
  const std::int64_t room = kFramePositionLimit - std::int64_t{description.start};
  // A negative count, or a start past the limit, gives 0.
  return std::max<std::int64_t>(0, std::min(count, room));
}

// An upright 1080 x 1920 with rotation 90 comes from a stored 1920 x 1080.
ShownPicture ShownPictureOf(const VideoDescription& description, PixelSize pictureSize) {
  // A quarter turn swaps the sides back as it swapped them.
  return {UprightSize(description.upright, description.orientation),
          description.orientation.rotation, description.orientation.mirrored, pictureSize};
}

}  // namespace mobirel::video
