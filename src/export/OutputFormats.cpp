/*
 * Describes the output formats in one constant table and uses it to look up a format, list the
 * export menu and choose the writer of a text result. FormatRow indexes the table by the
 * enumeration's value, so the order of rows matters and is checked at compile time. A new text
 * format needs a row here and, unless that row names a class CSV style, a branch of its own in
 * WriteTextResults.
 */
#include "export/OutputFormats.h"

#include <array>

#include "export/ClassCsvExport.h"
#include "export/PointsCsv.h"
#include "export/RegressiExport.h"
#include "results/PointsResults.h"

namespace mobirel::exporting {
namespace {

// A row with an empty caption stays out of the export menu, and one with a ClassCsvStyle is
// written by WriteClassCsv.
constexpr std::array<OutputFormatRow, kOutputFormatCount> kFormats{{
    {OutputFormat::Workbook, "xlsx", "classeur", "", std::nullopt, "", ""},
    {OutputFormat::Csv, "csv", "tableau CSV", "", std::nullopt, "", ""},
    {OutputFormat::Regressi, "rw3", "fichier Regressi", "", std::nullopt, "Fichier Regressi (.rw3)",
     "Fichier Regressi (*.rw3)"},
    {OutputFormat::Spreadsheet, "csv", "", "fr", ClassCsvStyle::Spreadsheet,
     "CSV pour tableur (point-virgule, virgule décimale)", "Fichier CSV (*.csv)"},
    {OutputFormat::Python, "csv", "", "python", ClassCsvStyle::Python,
     "CSV pour Python (point-virgule, point décimal)", "Fichier CSV (*.csv)"},
    {OutputFormat::Picture, "png", "", "", std::nullopt, "", ""},
}};

// Each row's index must equal its format's numeric value; with two rows swapped, FormatRow would
// hand out the wrong one.
constexpr bool InFormatOrder() {
  for (std::size_t i = 0; i < kFormats.size(); ++i)
    if (static_cast<std::size_t>(kFormats[i].format) != i)
      return false;
  return true;
}
static_assert(InFormatOrder(), "the rows follow OutputFormat, so that a format finds its row");

}  // namespace

std::span<const OutputFormatRow> OutputFormats() {
  // The span views constant data that lives as long as the program, so callers may keep it.
  return kFormats;
}

const OutputFormatRow& FormatRow(OutputFormat format) {
  return kFormats[static_cast<std::size_t>(format)];
}

std::vector<OutputFormat> ExportMenuFormats() {
  std::vector<OutputFormat> menu;
  for (const OutputFormatRow& row : kFormats)
    if (!row.caption.empty())
      menu.push_back(row.format);
  return menu;
}

bool WriteTextResults(std::ostream& out, OutputFormat format, const Measurement& measurement,
                      const results::ExportInputs& inputs, const QString& videoName) {
  const OutputFormatRow& row = FormatRow(format);
  if (row.classCsv)
    return WriteClassCsv(out, measurement, inputs, *row.classCsv);
  if (format == OutputFormat::Regressi)
    return WriteRegressiFile(out, measurement, inputs, videoName);
  if (format == OutputFormat::Csv)
    return WritePointsCsv(out, results::ComputePointsKinematics(measurement, inputs));
  // Workbook and Picture end here: they have no text form, and nothing has been written to the
  // stream.
  return false;
}

}  // namespace mobirel::exporting
