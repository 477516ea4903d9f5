#include "picking/DistanceConfirmation.h"

#include "picking/LenientNumber.h"
#include "platform/NumberText.h"

namespace mobirel::picking {

DistanceConfirmation ConfirmDistance(const QString& typed, const QLocale& locale) {
  QString text = typed;
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  const std::optional<double> read = ReadLenientNumber(text);
  if (!read)
    return {text, std::nullopt};
  const QString written = DisplayNumber(*read, 15, locale);
  // The distance is the number the box now shows, so that whoever reads the box later
  // finds the same value.
  const std::optional<double> shown = ReadLocaleNumber(written, locale);
  if (!shown || *shown == 0.0)
    return {written, std::nullopt};
  return {written, shown};
}

}  // namespace mobirel::picking
