#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

class QWidget;

namespace mobirel::video {

// One entry of a file dialog's filter list: a description and its patterns ("*.avi", or
// several separated by ';').
struct FilterPair {
  QString description;
  QString pattern;
  friend bool operator==(const FilterPair&, const FilterPair&) = default;
};

// Dialog record flags, with the values of the open-file dialog they come from.
inline constexpr std::uint32_t kFlagReadOnly = 0x1;
inline constexpr std::uint32_t kFlagHideReadOnly = 0x4;
inline constexpr std::uint32_t kFlagEnableHook = 0x20;
inline constexpr std::uint32_t kFlagEnableTemplate = 0x40;
inline constexpr std::uint32_t kFlagAllowMultiSelect = 0x200;
inline constexpr std::uint32_t kFlagFileMustExist = 0x1000;

// What the chooser asks of the modal open-file dialog.
struct OpenFileRequest {
  QWidget* owner = nullptr;  // null: no owner window
  QString title;
  std::vector<FilterPair> filters;
  std::int32_t filterIndex = 0;  // counted from 1; 0 selects the first pair
  QString initialDir;            // a folder, or a file whose folder is meant
  QString fileName;              // the initial file name
  std::uint32_t flags = 0;
};

// What the dialog hands back when the user confirmed a file.
struct OpenFileAnswer {
  QString path;  // full path of the chosen file
  std::int32_t filterIndex = 1;
  std::uint32_t flags = 0;
  // "Cadence réelle de prise de vue (images/s)" when the user changed it from the file's
  // own rate (a slow-motion clip); empty otherwise.
  std::optional<double> captureRate;
  // "Lecture du capteur (ms)": the milliseconds the phone's sensor takes to read its
  // rows; empty when none was given (an empty box or 0).
  std::optional<double> readout{};
};

// The modal open-file dialog behind VideoFileChooser. The real one is QtOpenFileDialog; tests
// hand in their own so that nothing blocks.
class OpenFileDialog {
 public:
  virtual ~OpenFileDialog() = default;
  // Empty when the user cancelled or the dialog failed.
  [[nodiscard]] virtual std::optional<OpenFileAnswer> AskForVideo(
      const OpenFileRequest& request) = 0;
};

}  // namespace mobirel::video
