#pragma once

#include <QByteArrayView>
#include <QString>
#include <initializer_list>

#include "core/FileErrorText.h"

namespace mobirel {

// What became of writing a file: written whole and in place, or why not.
struct FileOutcome {
  // 0 when written; otherwise the system's error number, or kNotARegularFile.
  int error = 0;
  [[nodiscard]] explicit operator bool() const { return error == 0; }
  // Why the file was not written, in French (FileErrorText); empty when it was.
  [[nodiscard]] QString Reason() const {
    return error == 0 ? QString() : FileErrorText(error, FileAccess::Writing);
  }
};

// Whether the new file is on the disk itself before it takes the old one's place (fsync of
// the file and of its folder), or may still be on its way there: frame images, which the
// program makes again at every import, need not wait for the disk.
enum class FileSync { Durable, Quick };

// Writes `pieces`, one after the other, as the whole content of the file at `path`: into a
// new file in the same folder, without a name while it is written where the disk allows it
// (a program killed meanwhile leaves nothing) and a hidden temporary name otherwise, every
// write, the flush to the disk and the close checked, then renamed over `path` in one
// step. On any failure the new file is removed and the file at `path` stays byte for byte
// as it was. A symbolic link is written through: the file it leads to is replaced, the
// link stays. A path that is, or leads to, anything but a regular file (a device such as
// /dev/full, a FIFO, a folder) is refused before anything is opened (kNotARegularFile), as
// is an existing file the user may not write. A replaced file keeps its permissions; a new
// one gets 0666 less the umask.
[[nodiscard]] FileOutcome WriteWholeFile(const QString& path,
                                         std::initializer_list<QByteArrayView> pieces,
                                         FileSync sync = FileSync::Durable);
[[nodiscard]] FileOutcome WriteWholeFile(const QString& path, QByteArrayView bytes,
                                         FileSync sync = FileSync::Durable);

// The check WriteWholeFile makes before writing: 0 when `path` (through its links) is a
// regular file or nothing yet, otherwise why it cannot be written.
[[nodiscard]] FileOutcome CheckWritableTarget(const QString& path);

}  // namespace mobirel
