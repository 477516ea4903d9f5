#include "picking/ColourPicker.h"

#include "core/NumberText.h"

namespace mobirel::picking {
namespace {

// Red and green are held in double precision and written in full; blue is held in
// single precision and written with at most 7 significant digits.
constexpr int kDoubleDigits = 15;
constexpr int kSingleDigits = 7;

}  // namespace

void ColourPicker::Open() {
  state_ = PickerState::Sampling;
}

void ColourPicker::Stop() {
  state_ = PickerState::Hidden;
}

void ColourPicker::Close() {
  state_ = PickerState::Absent;
  reference_ = {};
  texts_ = {};
  background_.reset();
}

void ColourPicker::Tick(Screen& screen, const QLocale& locale) {
  if (state_ != PickerState::Sampling)
    return;
  const ScreenContext dc = screen.OpenContext();
  CursorPoint cursor;
  screen.ReadCursor(cursor);
  const PixelValue pixel = screen.ReadPixel(dc, cursor.x, cursor.y);
  background_ = pixel;
  screen.CloseContext(dc);

  const ChannelFractions fractions = SplitChannels(pixel);
  const float blue = static_cast<float>(fractions.blue);
  texts_.red = DisplayNumber(fractions.red, kDoubleDigits, locale);
  texts_.green = DisplayNumber(fractions.green, kDoubleDigits, locale);
  texts_.blue = DisplayNumber(static_cast<double>(blue), kSingleDigits, locale);

  // The tracker follows the values as written, blue with its 7-digit rounding.
  reference_.red = ReadLocaleNumber(texts_.red, locale).value_or(fractions.red);
  reference_.green = ReadLocaleNumber(texts_.green, locale).value_or(fractions.green);
  reference_.blue =
      static_cast<float>(ReadLocaleNumber(texts_.blue, locale).value_or(static_cast<double>(blue)));
}

}  // namespace mobirel::picking
