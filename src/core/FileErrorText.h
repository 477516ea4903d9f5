#pragma once

#include <QString>

namespace mobirel {

// Whether a file was being read or written when the system refused it: a missing path
// is a missing folder when writing, a missing file when reading.
enum class FileAccess { Reading, Writing };

// The error number a file operation returns for a path that exists but is no regular file
// (a device, a FIFO, a folder, a link to one of them); it is no errno value.
inline constexpr int kNotARegularFile = -1;

// A write that failed for a reason the system did not give.
inline constexpr int kUnknownWriteError = -2;

// The reason of a failed file operation in the user's words (French), from the system's
// error number (errno) or kNotARegularFile: « plus de place sur le disque » for a full disk,
// a quota or a file-size limit, « dossier introuvable », « permission refusée », « le disque
// est en lecture seule », « ce n'est pas un fichier ordinaire », and so on; no capital, no
// final stop, to follow a colon. Never the C library's English text.
[[nodiscard]] QString FileErrorText(int error, FileAccess access = FileAccess::Writing);

}  // namespace mobirel
