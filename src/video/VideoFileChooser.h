#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "video/OpenFileDialog.h"

class QWidget;

namespace mobirel::video {

// Splits a filter text into its pairs: descriptions and patterns in turn, separated by
// '|' or ':' (a NUL counts as a separator too). Only the first 32767 characters count; a
// trailing description without a pattern is dropped.
[[nodiscard]] std::vector<FilterPair> ConvertFilter(const QString& filter);

// The dialog record's flags from the chooser's switches and its Flags property; the hook
// and template bits of the property are never passed on.
[[nodiscard]] std::uint32_t ComposeDialogFlags(bool fileMustExist, bool multiSelect,
                                               bool hideReadOnly, bool readOnly,
                                               std::uint32_t flags);

// Chooses one file in a modal open-file dialog with a video preview.
class VideoFileChooser {
 public:
  // InitialDir starts as the user's desktop folder.
  explicit VideoFileChooser(OpenFileDialog& dialog);

  QWidget* Owner() const { return owner_; }
  void SetOwner(QWidget* owner) { owner_ = owner; }
  const QString& Filter() const { return filter_; }
  void SetFilter(const QString& filter) { filter_ = filter; }
  std::int32_t FilterIndex() const { return filterIndex_; }
  void SetFilterIndex(std::int32_t index) { filterIndex_ = index; }
  const QString& Title() const { return title_; }
  void SetTitle(const QString& title) { title_ = title; }
  std::uint32_t Flags() const { return flags_; }
  void SetFlags(std::uint32_t flags) { flags_ = flags; }

  // Shows the dialog. True when the user confirmed a file: filename then holds its full
  // path and FileTitle its name without the folder; Flags, FilterIndex and Filter take what
  // the dialog returned and a next call starts from that file. False on a cancel or a
  // failure of the dialog: Flags 0, FilterIndex -1, and Filter, filename and FileTitle
  // each a single NUL character.
  [[nodiscard]] bool ChooseWithPreview(QString& filename, QString& FileTitle);

  // The capture rate the user gave with the file last confirmed (a slow-motion clip);
  // empty when the file's own rate stands or the choice was cancelled.
  [[nodiscard]] std::optional<double> CaptureRate() const { return captureRate_; }
  // The sensor's readout in milliseconds given with the file last confirmed; empty for
  // none or after a cancel.
  [[nodiscard]] std::optional<double> Readout() const { return readout_; }

  // The request the next call would hand to the dialog, for a given initial file name.
  [[nodiscard]] OpenFileRequest BuildRequest(const QString& filename) const;

 private:
  OpenFileDialog& dialog_;
  QWidget* owner_ = nullptr;
  QString filter_;
  std::int32_t filterIndex_ = 0;
  QString title_;
  std::uint32_t flags_ = 0;
  std::optional<double> captureRate_;
  std::optional<double> readout_;
  bool FileMustExist = true;
  bool MultiSelect = false;
  bool HideReadOnly = true;
  bool ReadOnly = false;
  QString InitialDir;
};

}  // namespace mobirel::video
