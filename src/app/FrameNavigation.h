#pragma once

#include <QString>
#include <optional>

#include "app/LoadedVideo.h"

namespace mobirel {

// The main window's title while a video is loaded: "Mobirel — NAME — image n / last",
// NAME the video file's name, n the shown position and last the highest one.
[[nodiscard]] QString FrameTitle(const QString& videoName, int position, int last);

// The main window's title for `video` at `position` of 0 .. last: its FrameTitle while a
// video with frames, chosen by name, is loaded; the program's name otherwise.
[[nodiscard]] QString WindowTitle(const LoadedVideo& video, int position, int last);

// The scroll-bar value a key of the main window moves to from `value`, within
// minimum..maximum: Left/Right one position, Page Up/Page Down ten, Home/End the first
// and last. Empty for any other key.
[[nodiscard]] std::optional<int> ScrollValueForKey(int key, int value, int minimum, int maximum);

}  // namespace mobirel
