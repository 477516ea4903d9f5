#pragma once

// Reads a written workbook back the way its readers see it: the numbers as the file's
// XML stores them, and the sheet as LibreOffice Calc computes it.

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace mobirel::testing {

// Runs a program to its end within the time limit; its standard output in `output`.
// False when it cannot start, runs over the limit (it is then killed) or fails.
[[nodiscard]] bool RunProcess(const QString& program, const QStringList& arguments,
                              QByteArray* output, int timeLimitMs);

// RFC 4180 rows of a CSV text.
[[nodiscard]] std::vector<QStringList> ParseCsv(const QString& text);

struct StoredNumber {
  bool formula = false;  // the stored result of a formula, else a number cell
  QString text;          // the <v> element's text, as written
};

// The numeric cells of the first sheet, or of the sheet named `sheet`, by address; nullopt
// when the file or that sheet cannot be read.
[[nodiscard]] std::optional<QMap<QString, StoredNumber>> StoredNumbers(const QString& xlsx,
                                                                       const QString& sheet = {});

// True when `text` is a number in the xlsx form: optional minus, digits, a dot and
// digits, an exponent; never a comma or a grouping space.
[[nodiscard]] bool IsFileFormNumber(const QString& text);

// The first sheet as LibreOffice Calc shows it after recalculating every formula, read
// in the desktop's locale as a user's Calc reads it; numbers written in full, to be read
// with CalcNumber; rows from row 1. Uses a private profile under
// `workFolder`. Nullopt when soffice is missing (`missing` then says so) or fails.
[[nodiscard]] std::optional<std::vector<QStringList>> CalcReadBack(const QString& xlsx,
                                                                   const QString& workFolder,
                                                                   QString* missing = nullptr);

// Every sheet, by name, as CalcReadBack reads the first one; nullopt when soffice is
// missing (`missing` then says so) or fails.
[[nodiscard]] std::optional<QMap<QString, std::vector<QStringList>>> CalcReadBackSheets(
    const QString& xlsx, const QString& workFolder, QString* missing = nullptr);

// The sheet names of a workbook in their order, as its workbook.xml lists them; empty
// when the file cannot be read.
[[nodiscard]] QStringList SheetNames(const QString& xlsx);

// A number as Calc writes it in the CSV it made: in the desktop's locale (LibreOffice
// follows it, so "0,04" in French), never with grouping; NaN when it is no number.
[[nodiscard]] double CalcNumber(const QString& text);

// The value (column O) of the fitted-model line whose label (column K) starts with `label`,
// in rows read back by CalcReadBack; empty when no line has that label.
[[nodiscard]] std::optional<double> ModelValue(const std::vector<QStringList>& rows,
                                               const QString& label);

// Where soffice is; empty when LibreOffice is not installed.
[[nodiscard]] QString SofficeProgram();

}  // namespace mobirel::testing
