#include "picking/DistanceConfirmation.h"

#include "core/InputRanges.h"
#include "core/NumberText.h"
#include "picking/LenientNumber.h"

namespace mobirel::picking {

DistanceConfirmation ConfirmDistance(const QString& typed, const QLocale& locale) {
  QString text = typed;
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  // A text already in the display form of the locale (as "Ok" leaves the box) reads as
  // that number, also where the locale writes signs or digits the lenient reading does
  // not know ("−2" in Swedish); any other text is read the lenient way.
  std::optional<double> read = ReadLocaleNumber(typed, locale);
  if (!read)
    read = ReadLenientNumber(text);
  if (!read)
    return {text, std::nullopt};
  const QString written = DisplayNumber(*read, 15, locale);
  // The distance is the number the box now shows, so that whoever reads the box later
  // finds the same value.
  const std::optional<double> shown = ReadLocaleNumber(written, locale);
  if (!shown || !ranges::DistanceInRange(*shown))
    return {written, std::nullopt};
  return {written, shown};
}

bool ScalePointsUsable(const ScalePoints& scale) {
  return ranges::ScalePointsApart(scale.p1, scale.p2);
}

bool ScalePointsOnPicture(const ScalePoints& scale, PixelPoint origin, FrameSize size) {
  const auto on = [&](PixelPoint p) {
    const int x = p.x - origin.x;
    const int y = p.y - origin.y;
    return x >= 0 && y >= 0 && x < size.width && y < size.height;
  };
  return on(scale.p1) && on(scale.p2);
}

}  // namespace mobirel::picking
