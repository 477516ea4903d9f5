/*
 * Builds the request for an open-file dialog from stored settings, hands it over and writes the
 * answer back into those settings, so one call prepares the next. Filter text is cut into
 * description and pattern pairs on the way in; the chosen pair is joined with a NUL on the way
 * out, which the same splitting can read back.
 */
#include "video/VideoFileChooser.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "core/Dialogs.h"

namespace mobirel::video {

namespace {

constexpr int kMaxFilterLength = 32767;

bool IsFilterSeparator(QChar c) {
  return c == QLatin1Char('|') || c == QLatin1Char(':') || c == QChar(0);
}

}  // namespace

std::vector<FilterPair> ConvertFilter(const QString& filter) {
  const QString text = filter.left(kMaxFilterLength);
  std::vector<QString> parts;
  QString current;
  for (const QChar c : text) {
    if (IsFilterSeparator(c)) {
      parts.push_back(current);
      current.clear();
    } else {
      current.append(c);
    }
  }
  if (!current.isEmpty())
    parts.push_back(current);
  // A separator at the very end closes the last part; it does not open an empty one.
  std::vector<FilterPair> pairs;
  // The bound asks for a complete pair: "A|*.avi|B" gives three parts, so i = 0 yields one pair
  // and B is dropped.
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty())
      break;  // the double NUL that ends a converted filter
    pairs.push_back({parts[i], parts[i + 1]});
  }
  return pairs;
}

std::uint32_t ComposeDialogFlags(bool fileMustExist, bool multiSelect, bool hideReadOnly,
                                 bool readOnly, std::uint32_t flags) {
  // The switches only add bits: one that is false does not clear its bit when flags already
  // carries it.
  std::uint32_t result = flags & ~(kFlagEnableHook | kFlagEnableTemplate);
  if (fileMustExist)
    result |= kFlagFileMustExist;
  if (multiSelect)
    result |= kFlagAllowMultiSelect;
  if (hideReadOnly)
    result |= kFlagHideReadOnly;
  if (readOnly)
    result |= kFlagReadOnly;
  return result;
}

VideoFileChooser::VideoFileChooser(OpenFileDialog& dialog)
    : dialog_(dialog),
      title_(kProgramTitle),
      InitialDir(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)) {}

OpenFileRequest VideoFileChooser::BuildRequest(const QString& filename) const {
  OpenFileRequest request;
  request.owner = owner_;
  request.title = title_;
  request.filters = ConvertFilter(filter_);
  request.filterIndex = filterIndex_;
  request.initialDir = InitialDir;
  request.fileName = filename;
  request.flags = ComposeDialogFlags(FileMustExist, MultiSelect, HideReadOnly, ReadOnly, flags_);
  return request;
}

bool VideoFileChooser::ChooseWithPreview(QString& filename, QString& FileTitle) {
  const OpenFileRequest request = BuildRequest(filename);
  const std::optional<OpenFileAnswer> answer = dialog_.AskForVideo(request);
  // Cleared before the answer is looked at, so a cancel leaves no rate or readout from an earlier
  // file.
  captureRate_.reset();
  readout_.reset();
  if (!answer || answer->path.isEmpty()) {
    flags_ = 0;
    filterIndex_ = -1;
    // ConvertFilter reads a lone NUL as one empty part and returns no pairs, so a filter has to be
    // set again before the next call offers any.
    filter_ = QString(QChar(0));
    filename = QString(QChar(0));
    FileTitle = QString(QChar(0));
    return false;
  }
  filename = answer->path;
  FileTitle = QFileInfo(answer->path).fileName();
  flags_ = answer->flags;
  captureRate_ = answer->captureRate;
  readout_ = answer->readout;
  filterIndex_ = answer->filterIndex;
  // The index counts from 1: 2 picks filters[1], while 0 or less falls back to the first pair.
  const std::size_t chosen = filterIndex_ >= 1 ? static_cast<std::size_t>(filterIndex_ - 1) : 0;
  if (chosen < request.filters.size()) {
    const FilterPair& pair = request.filters[chosen];
    filter_ = pair.description + QChar(0) + pair.pattern;
  }
  if (answer->flags & kFlagReadOnly)
    ReadOnly = true;
  InitialDir = answer->path;
  return true;
}

}  // namespace mobirel::video
