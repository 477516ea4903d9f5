#include "core/FileNumberLocale.h"

namespace mobirel {

FileNumberLocale::FileNumberLocale() {
  locale_t current = duplocale(uselocale(nullptr));
  if (current == nullptr)
    return;
  // On success newlocale takes over the copy, so it is freed here only on failure.
  numeric_ = newlocale(LC_NUMERIC_MASK, "C", current);
  if (numeric_ == nullptr) {
    freelocale(current);
    return;
  }
  previous_ = uselocale(numeric_);
}

FileNumberLocale::~FileNumberLocale() {
  if (numeric_ == nullptr)
    return;
  // The thread must leave numeric_ before it is freed.
  uselocale(previous_);
  freelocale(numeric_);
}

void UseFileNumbersInProcess() {
  setlocale(LC_NUMERIC, "C");
}

}  // namespace mobirel
