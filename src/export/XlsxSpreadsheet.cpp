#include "export/XlsxSpreadsheet.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <list>
#include <map>
#include <optional>
#include <vector>

#include "core/FileNumberLocale.h"
#include "core/WholeFile.h"
#include "export/ResultsFile.h"

namespace mobirel::exporting {

namespace {

// Frees the library's workbook without writing it, unlike workbook_close, which writes and frees.
struct WorkbookDeleter {
  void operator()(lxw_workbook* workbook) const { lxw_workbook_free(workbook); }
};
// The workbook owns its sheets and charts; they live as long as it does.
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookDeleter>;

// Both are counted from 0, as the library counts them: "A1" is row 0, column 0.
struct CellPosition {
  lxw_row_t row = 0;
  lxw_col_t column = 0;
};

// "A1" to "XFD1048576": one to three column letters and a row number without leading zeros.
std::optional<CellPosition> ParseAddress(const QString& address) {
  // The letters are read as a number in base 26 with digits 1 to 26: "AB" is 1 * 26 + 2 = 28,
  // column 27 from 0. "XFD" gives 16384, the last column. A fourth letter is left for the digit
  // test, which refuses it.
  qsizetype letters = 0;
  int column = 0;
  while (letters < address.size() && letters < 3 && address[letters] >= QLatin1Char('A') &&
         address[letters] <= QLatin1Char('Z')) {
    column = column * 26 + (address[letters].unicode() - 'A' + 1);
    ++letters;
  }
  // The length is tested before address[letters] is read, so "A" alone is refused without reading
  // past its end.
  if (letters == 0 || column > LXW_COL_MAX || address.size() <= letters ||
      address[letters] == QLatin1Char('0'))
    return std::nullopt;
  bool ok = false;
  const QStringView digits = QStringView(address).mid(letters);
  // isDigit also accepts digits of other scripts; the second test leaves only 0 to 9. Signs and
  // spaces, which a number conversion might accept, are refused too.
  for (const QChar c : digits) {
    if (!c.isDigit() || c.unicode() > '9')
      return std::nullopt;
  }
  // `ok` is false for a number too large for the type, so a very long row number is refused and
  // not wrapped.
  const qulonglong row = digits.toULongLong(&ok);
  if (!ok || row < 1 || row > LXW_ROW_MAX)
    return std::nullopt;
  return CellPosition{static_cast<lxw_row_t>(row - 1), static_cast<lxw_col_t>(column - 1)};
}

class XlsxWorksheet final : public Worksheet {
 public:
  // `systemError` is told the system's error when the library's scratch files fail.
  XlsxWorksheet(lxw_workbook* workbook, lxw_worksheet* sheet, const QString& name, int& systemError)
      : workbook_(workbook), sheet_(sheet), name_(name.toUtf8()), systemError_(systemError) {}

  bool SetValue(const QString& address, const CellValue& value) override {
    const std::optional<CellPosition> cell = ParseAddress(address);
    if (!cell)
      return false;
    // The overload of Write is chosen by the type the value holds, so a new type in CellValue
    // needs its own overload, or it may convert to an existing one unnoticed.
    return std::visit([&](const auto& content) { return Write(*cell, content); }, value) ==
           LXW_NO_ERROR;
  }

  // Written as !(width >= 0.0), the test refuses NaN as well as negative widths. 255 characters is
  // the widest a spreadsheet column can be.
  bool SetColumnWidth(char column, double width) override {
    if (column < 'A' || column > 'Z' || !(width >= 0.0) || width > 255.0)
      return false;
    const auto index = static_cast<lxw_col_t>(column - 'A');
    return worksheet_set_column(sheet_, index, index, width, nullptr) == LXW_NO_ERROR;
  }

  // The library's call returns nothing, so the range is checked here. The column argument 0 leaves
  // the columns free to scroll.
  bool FreezeTopRows(int rows) override {
    if (rows < 0 || static_cast<lxw_row_t>(rows) >= LXW_ROW_MAX)
      return false;
    worksheet_freeze_panes(sheet_, static_cast<lxw_row_t>(rows), 0);
    return true;
  }

  bool AddChart(const ScatterChart& layout) override {
    const std::optional<CellPosition> anchor = ParseAddress(layout.anchor);
    if (!anchor || layout.firstRow < 1 || layout.lastRow < layout.firstRow)
      return false;
    lxw_chart* chart = workbook_add_chart(workbook_, LXW_CHART_SCATTER);
    if (!chart)
      return false;
    const char* sheetName = name_.constData();
    const auto first = static_cast<lxw_row_t>(layout.firstRow - 1);
    const auto last = static_cast<lxw_row_t>(layout.lastRow - 1);
    for (const ScatterChart::Series& wanted : layout.series) {
      lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
      if (!series)
        return false;
      const auto column = static_cast<lxw_col_t>(wanted.column.index);
      const auto xColumn =
          static_cast<lxw_col_t>((wanted.xColumn != 0 ? wanted.xColumn : layout.xColumn) - 'A');
      chart_series_set_categories(series, sheetName, first, xColumn, last, xColumn);
      chart_series_set_values(series, sheetName, first, column, last, column);
      if (!wanted.name.isEmpty())
        chart_series_set_name(series, wanted.name.toUtf8().constData());
      else if (wanted.nameRow >= 1)
        chart_series_set_name_range(series, sheetName, static_cast<lxw_row_t>(wanted.nameRow - 1),
                                    column);
      if (wanted.colour) {
        // The library writes a marker's colours only with a marker of a set shape.
        chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
        chart_series_set_marker_size(series, 5);
        lxw_chart_fill fill{};
        fill.color = *wanted.colour;
        chart_series_set_marker_fill(series, &fill);
        lxw_chart_line border{};
        border.color = *wanted.colour;
        chart_series_set_marker_line(series, &border);
      }
    }
    if (layout.yReversed)
      chart_axis_set_reverse(chart->y_axis);
    chart_title_set_name(chart, layout.title.toUtf8().constData());
    chart_axis_set_name(chart->x_axis, layout.xAxisTitle.toUtf8().constData());
    chart_axis_set_name(chart->y_axis, layout.yAxisTitle.toUtf8().constData());
    return worksheet_insert_chart(sheet_, anchor->row, anchor->column, chart) == LXW_NO_ERROR;
  }

  bool AddPicture(const SheetPicture& picture) override {
    const std::optional<CellPosition> anchor = ParseAddress(picture.anchor);
    if (!anchor || picture.png.isEmpty() || !(picture.scale > 0.0))
      return false;
    // Kept until the workbook is written, whether or not the library copies it.
    const QByteArray& kept = pictures_.emplace_back(picture.png);
    lxw_image_options options{};
    options.x_scale = picture.scale;
    options.y_scale = picture.scale;
    // The library reads the picture back through a scratch file, which a full disk refuses.
    errno = 0;
    const lxw_error inserted =
        worksheet_insert_image_buffer_opt(sheet_, anchor->row, anchor->column,
                                          reinterpret_cast<const unsigned char*>(kept.constData()),
                                          static_cast<std::size_t>(kept.size()), &options);
    if (inserted != LXW_NO_ERROR && errno != 0)
      systemError_ = errno;
    return inserted == LXW_NO_ERROR;
  }

 private:
  lxw_error Write(CellPosition cell, const QString& text) {
    return worksheet_write_string(sheet_, cell.row, cell.column, text.toUtf8().constData(),
                                  nullptr);
  }
  lxw_error Write(CellPosition cell, std::int16_t number) {
    return worksheet_write_number(sheet_, cell.row, cell.column, number, nullptr);
  }
  lxw_error Write(CellPosition cell, double number) {
    // No cell holds an infinity or a NaN: it shows the spreadsheet's error instead.
    if (!std::isfinite(number))
      return Write(cell, SheetErrorText(results::Uncomputable::OutOfRange));
    return worksheet_write_number(sheet_, cell.row, cell.column, number, nullptr);
  }
  lxw_error Write(CellPosition cell, const Formula& formula) {
    const QByteArray text = formula.text.toUtf8();
    lxw_format* format = NumberFormat(formula.numberFormat);
    if (const auto* number = std::get_if<double>(&formula.result))
      return worksheet_write_formula_num(sheet_, cell.row, cell.column, text.constData(), format,
                                         *number);
    const QByteArray error =
        SheetErrorText(std::get<results::Uncomputable>(formula.result)).toUtf8();
    return worksheet_write_formula_str(sheet_, cell.row, cell.column, text.constData(), format,
                                       error.constData());
  }

  // One format per number format code, owned by the workbook; null for the general form.
  lxw_format* NumberFormat(const QString& code) {
    // An empty code means no format at all, so nothing is created or remembered for it.
    if (code.isEmpty())
      return nullptr;
    const auto known = formats_.find(code);
    if (known != formats_.end())
      return known->second;
    lxw_format* format = workbook_add_format(workbook_);
    if (format)
      format_set_num_format(format, code.toUtf8().constData());
    // A null from a failed creation is remembered too, so later cells with that code are written
    // unformatted without another attempt.
    formats_.emplace(code, format);
    return format;
  }

  lxw_workbook* workbook_;
  lxw_worksheet* sheet_;
  // The sheet's name as its charts' ranges name it.
  QByteArray name_;
  std::list<QByteArray> pictures_;
  std::map<QString, lxw_format*> formats_;
  int& systemError_;
};

// Where libxlsxwriter writes the workbook before it goes whole into place: a file in
// memory the library opens by name, which nothing outlives; a file of the temporary folder,
// removed when done, where the system has no file in memory.
class WorkbookScratch {
 public:
  WorkbookScratch() {
    fd_ = ::memfd_create("mobirel-classeur", MFD_CLOEXEC);
    if (fd_ >= 0 && QFileInfo::exists(QStringLiteral("/proc/self/fd/%1").arg(fd_))) {
      name_ = QFile::encodeName(QStringLiteral("/proc/self/fd/%1").arg(fd_));
      return;
    }
    if (fd_ >= 0)
      ::close(fd_);
    fd_ = -1;
    fallback_ = std::make_unique<QTemporaryFile>();
    if (fallback_->open())
      name_ = QFile::encodeName(fallback_->fileName());
  }
  ~WorkbookScratch() {
    if (fd_ >= 0)
      ::close(fd_);
  }
  WorkbookScratch(const WorkbookScratch&) = delete;
  WorkbookScratch& operator=(const WorkbookScratch&) = delete;

  // The name the library opens; empty when there is no scratch file.
  [[nodiscard]] const QByteArray& Name() const { return name_; }

  // What the library wrote; empty, with `error` set, when it cannot be read back.
  [[nodiscard]] QByteArray Bytes(int& error) const {
    if (fallback_) {
      QFile file(QFile::decodeName(name_));
      if (!file.open(QIODevice::ReadOnly)) {
        error = EIO;
        return {};
      }
      return file.readAll();
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0) {
      error = errno;
      return {};
    }
    QByteArray bytes(static_cast<qsizetype>(status.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
      const ssize_t got =
          ::pread(fd_, bytes.data() + done, static_cast<std::size_t>(bytes.size() - done), done);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        error = got < 0 ? errno : EIO;
        return {};
      }
      done += got;
    }
    return bytes;
  }

 private:
  int fd_ = -1;
  QByteArray name_;
  std::unique_ptr<QTemporaryFile> fallback_;
};

// Why the library's scratch files fail when it does not say: it keeps them where tmpfile()
// does, and a write of the size of a small sheet there shows a full disk or a file-size
// limit. 0 when that write goes through.
int ScratchFilesError() {
  std::FILE* probe = std::tmpfile();
  if (probe == nullptr)
    return errno != 0 ? errno : EIO;
  static constexpr std::size_t kProbeBytes = 64 * 1024;
  const std::vector<char> bytes(kProbeBytes, ' ');
  errno = 0;
  const bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), probe) == bytes.size() && std::fflush(probe) == 0;
  const int error = written ? 0 : (errno != 0 ? errno : EIO);
  std::fclose(probe);
  return error;
}

// Standard error sent nowhere while it lives: the library prints its own English lines
// there, which a user should not read; the failure is told once, in French, by the caller.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0)
      (void)::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0)
      ::close(nowhere);
  }
  ~QuietStandardError() {
    if (saved_ < 0)
      return;
    std::fflush(stderr);
    (void)::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

class XlsxWorkbook final : public Workbook {
 public:
  // `reserved`: the file at `path` was made empty for this workbook and goes when it is
  // not written; otherwise it is the user's and stays as it was.
  XlsxWorkbook(QString path, bool reserved, std::unique_ptr<WorkbookScratch> scratch,
               WorkbookHandle handle, lxw_worksheet* sheet, int& systemError)
      : path_(std::move(path)),
        reserved_(reserved),
        scratch_(std::move(scratch)),
        handle_(std::move(handle)),
        systemError_(systemError) {
    sheets_.emplace_back(handle_.get(), sheet, kSheetName, systemError_);
  }

  // A workbook let go of before it was finished leaves no file behind.
  ~XlsxWorkbook() override {
    if (handle_) {
      handle_.reset();
      RemoveReserved();
    }
  }

  // The constructor adds a sheet, so the list is never empty and the result is never null.
  Worksheet* FirstSheet() override { return &sheets_.front(); }

  Worksheet* AddSheet(const QString& name) override {
    if (!handle_ || name.isEmpty())
      return nullptr;
    // The library refuses a name used before or one a sheet cannot bear.
    lxw_worksheet* sheet = workbook_add_worksheet(handle_.get(), name.toUtf8().constData());
    if (!sheet)
      return nullptr;
    return &sheets_.emplace_back(handle_.get(), sheet, name, systemError_);
  }

  const QString& path() const { return path_; }

  // Writes the file whole; on failure the reason, and no file left but the old one.
  [[nodiscard]] FileOutcome Close() {
    int error = 0;
    {
      // The XML is written here, numbers through the C library's formatting.
      const FileNumberLocale dotDecimals;
      errno = 0;
      const bool closed = workbook_close(handle_.release()) == LXW_NO_ERROR;
      if (!closed)
        error = errno != 0 ? errno : ScratchFilesError();
      if (error == 0 && !closed)
        error = kUnknownWriteError;
    }
    const QByteArray bytes = error == 0 ? scratch_->Bytes(error) : QByteArray();
    const FileOutcome outcome = error != 0 ? FileOutcome{error} : WriteWholeFile(path_, bytes);
    if (!outcome)
      RemoveReserved();
    return outcome;
  }

 private:
  void RemoveReserved() {
    if (reserved_)
      QFile::remove(path_);
  }

  QString path_;
  bool reserved_;
  std::unique_ptr<WorkbookScratch> scratch_;
  WorkbookHandle handle_;
  int& systemError_;
  // Kept in place as sheets are added: callers hold their addresses.
  std::list<XlsxWorksheet> sheets_;
};

class XlsxApplication final : public SpreadsheetApplication {
 public:
  XlsxApplication(const XlsxTarget& target, ProgramLauncher* launcher, QDateTime now)
      : target_(target), launcher_(launcher), now_(std::move(now)) {}

  // Only remembered; LetGo reads it to decide whether the file is opened.
  void SetVisible(bool visible) override { visible_ = visible; }

  // One workbook per application, as the export uses it.
  Workbook* AddWorkbook() override {
    if (workbook_)
      return nullptr;
    const bool reserved = target_.file.isEmpty();
    QString path = target_.file;
    if (reserved) {
      const std::variant<QString, FileOutcome> made = ReserveWorkbook(target_.folder, now_);
      if (const auto* failed = std::get_if<FileOutcome>(&made)) {
        failure_ = *failed;
        return nullptr;
      }
      path = std::get<QString>(made);
    } else if (const FileOutcome refused = CheckWritableTarget(path); !refused) {
      // Refused before a single cell is made.
      failure_ = refused;
      return nullptr;
    }
    // The library speaks on standard error from the first call to the last.
    if (!target_.libraryMessages)
      quiet_.emplace();
    auto scratch = std::make_unique<WorkbookScratch>();
    WorkbookHandle handle(scratch->Name().isEmpty() ? nullptr
                                                    : workbook_new(scratch->Name().constData()));
    lxw_worksheet* sheet =
        handle ? workbook_add_worksheet(handle.get(), kSheetName.toUtf8().constData()) : nullptr;
    if (!sheet) {
      if (reserved)
        QFile::remove(path);
      failure_ = FileOutcome{ENOMEM};
      quiet_.reset();
      return nullptr;
    }
    workbook_ = std::make_unique<XlsxWorkbook>(path, reserved, std::move(scratch),
                                               std::move(handle), sheet, systemError_);
    return workbook_.get();
  }

  ExportResult LetGo() override {
    if (!workbook_)
      return {ExportStatus::NotWritten, {}, failure_.Reason()};
    const FileOutcome closed = workbook_->Close();
    quiet_.reset();
    if (!closed)
      return {ExportStatus::NotWritten, {}, closed.Reason()};
    const QString path = workbook_->path();
    workbook_.reset();
    if (visible_ && launcher_ != nullptr && OpenInSpreadsheet(path, *launcher_))
      return {ExportStatus::Shown, path};
    return {ExportStatus::NotOpened, path};
  }

  [[nodiscard]] QString FailureReason() const override {
    if (!failure_)
      return failure_.Reason();
    return FileOutcome{systemError_ != 0 ? systemError_ : ScratchFilesError()}.Reason();
  }

 private:
  XlsxTarget target_;
  ProgramLauncher* launcher_;
  QDateTime now_;
  bool visible_ = false;
  FileOutcome failure_{};
  // The system's error of the library's scratch files, while the workbook is filled.
  int systemError_ = 0;
  // Declared before the workbook, so that it outlives it: freeing the workbook speaks too.
  std::optional<QuietStandardError> quiet_;
  std::unique_ptr<XlsxWorkbook> workbook_;
};

}  // namespace

XlsxApplicationFactory::XlsxApplicationFactory(QString folder, ProgramLauncher& launcher,
                                               std::function<QDateTime()> now)
    : launcher_(&launcher), now_(std::move(now)) {
  target_.folder = std::move(folder);
}

XlsxApplicationFactory::XlsxApplicationFactory(XlsxTarget target)
    : target_(std::move(target)), launcher_(nullptr), now_(&QDateTime::currentDateTime) {}

std::unique_ptr<SpreadsheetApplication> XlsxApplicationFactory::Create() {
  return std::make_unique<XlsxApplication>(target_, launcher_, now_());
}

}  // namespace mobirel::exporting
