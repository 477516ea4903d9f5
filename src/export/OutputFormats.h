#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <ostream>
#include <span>
#include <string_view>
#include <vector>

#include "core/Measurement.h"
#include "export/ClassCsv.h"
#include "results/Kinematics.h"

namespace mobirel::exporting {

// Every kind of file the results are written to, by the window and by the batch tool.
enum class OutputFormat {
  Workbook,     // the results workbook (.xlsx): live formulas, the trajectory's picture
  Csv,          // the RFC 4180 CSV, decimal points
  Regressi,     // Regressi's text file (.rw3)
  Spreadsheet,  // the class CSV a French spreadsheet reads: decimal commas
  Python,       // the class CSV numpy and pandas read: decimal points
  Picture,      // the last analysed frame with the trajectory drawn on it (PNG)
};
inline constexpr std::size_t kOutputFormatCount = 6;

// One output format, described once for every place that offers or writes it.
struct OutputFormatRow {
  OutputFormat format;
  // The file name's extension, without its dot.
  std::string_view suffix;
  // What the batch tool's --output calls the file it chooses by the extension
  // ("classeur"); empty for a format --output does not choose.
  std::string_view outputName;
  // The value of --csv that asks for it instead of the RFC 4180 CSV ("fr"); empty for a
  // format --csv does not name.
  std::string_view csvName;
  // The class CSV's form, for the class CSVs.
  std::optional<ClassCsvStyle> classCsv;
  // The window's "Exporter" menu: the save dialog's caption (the menu's entry is the
  // caption and "…") and its filter; empty for a format the menu does not write.
  std::string_view caption;
  std::string_view filter;
};

// Every output format, in the order of OutputFormat.
[[nodiscard]] std::span<const OutputFormatRow> OutputFormats();
[[nodiscard]] const OutputFormatRow& FormatRow(OutputFormat format);

// The formats of the window's "Exporter" menu, in the menu's order.
[[nodiscard]] std::vector<OutputFormat> ExportMenuFormats();

// Writes the measurement's results in the text format `format`: the
// RFC 4180 CSV (WritePointsCsv), a class CSV (WriteClassCsv in the row's form) or
// Regressi's file (WriteRegressiFile, `videoName` as its comment). False when the stream
// failed, and for the workbook and the picture, which their own writers write.
[[nodiscard]] bool WriteTextResults(std::ostream& out, OutputFormat format,
                                    const Measurement& measurement,
                                    const results::ExportInputs& inputs, const QString& videoName);

}  // namespace mobirel::exporting
