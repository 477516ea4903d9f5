/*
 * Works out window titles and the scroll position a key leads to. It changes no widget: callers
 * pass the current values in and apply what comes back.
 */
#include "app/FrameNavigation.h"

#include <Qt>
#include <algorithm>

#include "core/Dialogs.h"

namespace mobirel {

namespace {

constexpr int kPageFrames = 10;

}  // namespace

QString FrameTitle(const QString& videoName, int position, int last) {
  return QStringLiteral("Mobirel — %1 — image %2 / %3").arg(videoName).arg(position).arg(last);
}

QString WindowTitle(const LoadedVideo& video, int position, int last) {
  // A video that is loaded but has no frames or no name still gets the program's title.
  if (video.loaded && video.frameCount > 0 && !video.name.isEmpty())
    return FrameTitle(video.name, position, last);
  return kProgramTitle;
}

std::optional<int> ScrollValueForKey(int key, int value, int minimum, int maximum) {
  // Sums stay in long long so that no value near the int limits overflows.
  long long target = value;
  switch (key) {
    case Qt::Key_Left:
      target -= 1;
      break;
    case Qt::Key_Right:
      target += 1;
      break;
    case Qt::Key_PageUp:
      target -= kPageFrames;
      break;
    case Qt::Key_PageDown:
      target += kPageFrames;
      break;
    case Qt::Key_Home:
      target = minimum;
      break;
    case Qt::Key_End:
      target = maximum;
      break;
    default:
      return std::nullopt;
  }
  // Page Up from 4 in 0..50 gives -6, held to 0. The inner max keeps the bounds in order, as
  // std::clamp requires: a range of 0..-1 gives 0 for every handled key.
  return static_cast<int>(std::clamp<long long>(target, minimum, std::max(minimum, maximum)));
}

}  // namespace mobirel
