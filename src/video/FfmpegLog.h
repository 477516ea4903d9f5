#pragma once

// FFmpeg writes its own warnings and errors (in English) on standard error. The user's
// terminal shows only the program's own messages, unless the program asks for FFmpeg's.
// FFmpeg keeps this choice for the whole process.

namespace mobirel::video {

// Lets FFmpeg's messages through from now on, down to its verbose ones (the batch
// tool's --verbose).
void ShowFfmpegMessages();

// Silences FFmpeg, unless ShowFfmpegMessages was called; every opening of a video calls
// it first, so no FFmpeg line is ever written unasked.
void KeepFfmpegQuietUnlessShown();

}  // namespace mobirel::video
