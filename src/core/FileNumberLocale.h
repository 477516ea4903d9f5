#pragma once

#include <locale.h>

namespace mobirel {

// Holds the calling thread's number formatting to the C library's "C" form while it
// lives: file formats (the workbook's XML, FFmpeg's options) want a decimal dot, but a
// window program runs in the user's locale, which may write a comma. Only this thread's
// number formatting changes; its other categories, the other threads and Qt's own
// locale-aware texts are left alone. Scopes nest.
class FileNumberLocale {
 public:
  FileNumberLocale();
  ~FileNumberLocale();
  FileNumberLocale(const FileNumberLocale&) = delete;
  FileNumberLocale& operator=(const FileNumberLocale&) = delete;

 private:
  locale_t numeric_ = nullptr;
  locale_t previous_ = nullptr;
};

// For a whole program: the C library formats and reads numbers in the "C" form from now
// on, whatever locale the window system installed from the environment. Texts the user
// reads keep the user's locale through QLocale, which reads the environment itself.
void UseFileNumbersInProcess();

}  // namespace mobirel
