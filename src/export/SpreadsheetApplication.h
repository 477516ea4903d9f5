#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "export/CellValue.h"

namespace mobirel::exporting {

// A column of a sheet: 'A' to 'Z' stand for themselves, Named("AA") for the ones after.
struct SheetColumn {
  int index = 0;  // 0 for column A
  constexpr SheetColumn() = default;
  // A single letter, so that {'D', 2} names a series in column D.
  constexpr SheetColumn(char letter) : index(letter - 'A') {}  // NOLINT: a letter is a column
  // The column of `letters` ("A", "AA", "AC"); column A for anything else.
  [[nodiscard]] static SheetColumn Named(const QString& letters) {
    SheetColumn column;
    int index = 0;
    for (const QChar c : letters) {
      if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
        return column;
      index = index * 26 + (c.unicode() - 'A' + 1);
    }
    column.index = index > 0 ? index - 1 : 0;
    return column;
  }
  friend bool operator==(const SheetColumn&, const SheetColumn&) = default;
};

// A scatter chart of one or more value columns against a column of x values, over the
// sheet rows firstRow..lastRow, its top-left corner at the cell `anchor`. Empty cells
// leave a gap in their series.
struct ScatterChart {
  struct Series {
    SheetColumn column = 'A';
    int nameRow = 0;  // the row of the cell holding the series' name
    // The series' own column of x values; 0: the chart's xColumn.
    char xColumn = 0;
    // The series' name as a text; when empty, the cell in nameRow names it.
    QString name{};
    // The colour of its markers, 0xRRGGBB; empty: the spreadsheet's own choice.
    std::optional<std::uint32_t> colour{};
  };
  QString title;
  QString xAxisTitle;
  QString yAxisTitle;
  char xColumn = 'A';
  std::vector<Series> series;
  int firstRow = 0;
  int lastRow = 0;
  QString anchor;
  // The y axis runs down, as the screen's y does: a trajectory looks as it was filmed.
  bool yReversed = false;
};

// A PNG picture laid over the sheet, its top-left corner at the cell `anchor`, shown at
// `scale` times its own size in pixels.
struct SheetPicture {
  QByteArray png;
  QString anchor;
  double scale = 1.0;
};

// One sheet of a workbook.
class Worksheet {
 public:
  virtual ~Worksheet() = default;
  // Puts `value` into the cell at `address` (column letters then row number, "A1", "F12",
  // "AB7").
  // False when the cell could not take it.
  [[nodiscard]] virtual bool SetValue(const QString& address, const CellValue& value) = 0;
  // Makes `column` ('A' to 'Z') `width` characters of the default font wide. False when
  // the sheet refuses it.
  [[nodiscard]] virtual bool SetColumnWidth(char column, double width) = 0;
  // Keeps the first `rows` rows in view while the rest of the sheet scrolls under them.
  [[nodiscard]] virtual bool FreezeTopRows(int rows) = 0;
  [[nodiscard]] virtual bool AddChart(const ScatterChart& chart) = 0;
  // False when the sheet could not take the picture (not a readable PNG, bad anchor).
  [[nodiscard]] virtual bool AddPicture(const SheetPicture& picture) = 0;
};

class Workbook {
 public:
  virtual ~Workbook() = default;
  // The workbook's first sheet, owned by the workbook; null when it has none.
  [[nodiscard]] virtual Worksheet* FirstSheet() = 0;
  // A new sheet named `name` after the others, owned by the workbook; null when the
  // workbook cannot take it (a name already used, or one a sheet cannot bear).
  [[nodiscard]] virtual Worksheet* AddSheet(const QString& name) = 0;
};

enum class ExportStatus {
  Shown,          // the workbook is open in the spreadsheet application
  NoApplication,  // no spreadsheet application object could be created
  NotWritten,     // the workbook could not be made or filled
  NotOpened,      // the workbook is kept in `file`, but no application could show it
};

struct ExportResult {
  ExportStatus status = ExportStatus::Shown;
  // The file that keeps the workbook, when there is one.
  QString file;
  // Why it was not written, in French to follow a colon; empty when unknown or written.
  QString reason{};
};

// The spreadsheet application as the export drives it.
class SpreadsheetApplication {
 public:
  virtual ~SpreadsheetApplication() = default;
  virtual void SetVisible(bool visible) = 0;
  // A new workbook, owned by the application; null when none can be added.
  [[nodiscard]] virtual Workbook* AddWorkbook() = 0;
  // Lets go of the application and its workbooks, leaving them to the user: nothing is
  // closed or quit. Says what became of the workbook.
  [[nodiscard]] virtual ExportResult LetGo() = 0;
  // Why the last workbook could not be added or written, in French; empty when unknown.
  [[nodiscard]] virtual QString FailureReason() const { return {}; }
};

class SpreadsheetApplicationFactory {
 public:
  virtual ~SpreadsheetApplicationFactory() = default;
  // A new application object, never one already running; null when none can be made.
  [[nodiscard]] virtual std::unique_ptr<SpreadsheetApplication> Create() = 0;
};

}  // namespace mobirel::exporting
