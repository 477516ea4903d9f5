#pragma once

#include <QLocale>
#include <QString>
#include <optional>

#include "core/ColourModel.h"
#include "core/Screen.h"

namespace mobirel::picking {

// Milliseconds between two samples while the picker samples.
inline constexpr int kPickerInterval = 100;

enum class PickerState {
  Absent,    // never opened or closed by its close box: values 0, 0, 0
  Sampling,  // shown, sampling the screen under the cursor every kPickerInterval
  Hidden,    // not shown, not sampling; background and values kept
};

// The three value texts the picker shows (red, green, blue).
struct PickerTexts {
  QString red = QStringLiteral("0");
  QString green = QStringLiteral("0");
  QString blue = QStringLiteral("0");
  friend bool operator==(const PickerTexts&, const PickerTexts&) = default;
};

// What the colour picker window is and shows, without the window: its state, its
// value texts, its background and the reference colour those texts stand for. The
// reference stays at the same address for the object's whole life, so the tracker can
// read it live while ticks keep replacing it.
class ColourPicker {
 public:
  [[nodiscard]] PickerState State() const { return state_; }
  // The timer period the window must run: kPickerInterval while sampling, else 0.
  [[nodiscard]] int TimerInterval() const {
    return state_ == PickerState::Sampling ? kPickerInterval : 0;
  }
  [[nodiscard]] const ReferenceColour& Reference() const { return reference_; }
  [[nodiscard]] const PickerTexts& Texts() const { return texts_; }
  // The last sampled pixel value; empty while the window shows its first background.
  [[nodiscard]] std::optional<PixelValue> Background() const { return background_; }

  // "Choix point": from any state to sampling; a hidden picker keeps its values.
  void Open();
  // The start-point press: sampling stops and the window hides, keeping its values; an
  // absent picker is created with its first values and hidden at once.
  void Stop();
  // The close box: back to absent with the values 0, 0, 0 and the first background.
  void Close();
  // One sample of the screen under the cursor, written in `locale`; ignored unless
  // sampling. The screen context is given back before the tick ends.
  void Tick(Screen& screen, const QLocale& locale = QLocale());

 private:
  PickerState state_ = PickerState::Absent;
  ReferenceColour reference_;
  PickerTexts texts_;
  std::optional<PixelValue> background_;
};

}  // namespace mobirel::picking
