/*
 * Reads an .xlsx workbook back in two ways: sheet_numbers.py lists what the file stores, and
 * LibreOffice recalculates the formulas and exports CSV, which ParseCsv splits into rows. Outside
 * programs run through RunProcess, which blocks until they end or their time is up. CalcReadBack
 * and CalcReadBackSheets share ConvertToCsv, which puts a private profile and the CSV files under
 * workFolder; they then open those files by name, and an absent file is how a failed conversion
 * shows.
 */
#include "support/WorkbookReadBack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <limits>

namespace mobirel::testing {

bool RunProcess(const QString& program, const QStringList& arguments, QByteArray* output,
                int timeLimitMs) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(timeLimitMs)) {
    // The second wait, of at most five seconds, lets the killed process end before its QProcess is
    // destroyed. A program that could not be started comes this way too.
    process.kill();
    process.waitForFinished(5000);
    return false;
  }
  // Filled even when the program ended with an error, but left untouched after a timeout.
  if (output)
    *output = process.readAllStandardOutput();
  // The exit code means nothing after a crash, so the exit status is asked first.
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// One pass with a single state, inside quotes or not; commas and line breaks inside quotes belong
// to the field. The text a,"b ""c""" gives one row of two fields: a and b "c".
std::vector<QStringList> ParseCsv(const QString& text) {
  std::vector<QStringList> rows(1);
  QString field;
  bool quoted = false;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (quoted) {
      // Two quotes together stand for one; ++i steps over the second so that it does not close the
      // field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
        field += text[++i];
      else if (c == '"')
        quoted = false;
      else
        field += c;
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      rows.back() << field;
      field.clear();
    } else if (c == '\n') {
      rows.back() << field;
      field.clear();
      rows.emplace_back();
    } else if (c != '\r') {
      // Carriage returns outside quotes are dropped, so CRLF and LF files give the same rows.
      field += c;
    }
  }
  // A last line without a line break is still pending here. After a closing break the row just
  // opened is empty and is removed, so a,b with its line break gives one row, and empty text gives
  // none.
  if (!field.isEmpty() || !rows.back().isEmpty())
    rows.back() << field;
  else
    rows.pop_back();
  return rows;
}

std::optional<QMap<QString, StoredNumber>> StoredNumbers(const QString& xlsx,
                                                         const QString& sheet) {
  QByteArray output;
  QStringList arguments = {QStringLiteral(MOBIREL_TEST_SUPPORT_DIR "/sheet_numbers.py"), xlsx};
  if (!sheet.isEmpty())
    arguments << sheet;
  if (!RunProcess(QStringLiteral("python3"), arguments, &output, 60000))
    return std::nullopt;
  QMap<QString, StoredNumber> numbers;
  for (const QString& line : QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts)) {
    const QStringList fields = line.split('\t');
    // Lines without exactly three tab-separated fields are passed over; a key listed twice keeps
    // its last entry.
    if (fields.size() == 3)
      numbers[fields[0]] = {fields[1] == QLatin1String("f"), fields[2]};
  }
  return numbers;
}

bool IsFileFormNumber(const QString& text) {
  // Takes 12, -0.5 and 1.5E-3; refuses 1,5 and +1 and .5 and empty text, whatever the locale.
  static const QRegularExpression form(
      QStringLiteral(R"(^-?[0-9]+(\.[0-9]+)?([Ee][-+]?[0-9]+)?$)"));
  return form.match(text).hasMatch();
}

double CalcNumber(const QString& text) {
  QLocale desktop = QLocale::system();
  // With group separators accepted, 1,234 would read as 1234 in an English locale; rejected, it
  // gives NaN, which equals no number.
  desktop.setNumberOptions(QLocale::RejectGroupSeparator);
  bool ok = false;
  const double number = desktop.toDouble(text, &ok);
  return ok ? number : std::numeric_limits<double>::quiet_NaN();
}

std::optional<double> ModelValue(const std::vector<QStringList>& rows, const QString& label) {
  // Counting from 0, field 10 is column K and field 14 column O; shorter rows are passed over
  // before either is read. The first match decides, so the label must tell its row from earlier
  // ones. A value that is no number comes back as NaN, not nullopt.
  for (const QStringList& row : rows)
    if (row.size() > 14 && row[10].startsWith(label))
      return CalcNumber(row[14]);
  return std::nullopt;
}

QString SofficeProgram() {
  // Searches PATH; empty when the program is not found there.
  return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

namespace {

// A LibreOffice profile of its own that recalculates every formula when an .xlsx file
// is loaded, whatever results the file stores.
bool WriteRecalculatingProfile(const QString& profile) {
  if (!QDir().mkpath(profile + "/user"))
    return false;
  QFile settings(profile + "/user/registrymodifications.xcu");
  if (!settings.open(QIODevice::WriteOnly))
    return false;
  settings.write(
      R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>
)");
  // Writes are buffered, so a failed one may show only at the flush.
  return settings.flush();
}

}  // namespace

namespace {

// Converts the workbook to CSV with LibreOffice, in `workFolder`/csv: the first sheet into
// "<name>.csv", or with `everySheet` each sheet into "<name>-<sheet>.csv". False when
// soffice is missing or the profile cannot be made.
bool ConvertToCsv(const QString& xlsx, const QString& workFolder, bool everySheet,
                  const QString& expected, QString* missing) {
  const QString soffice = SofficeProgram();
  if (soffice.isEmpty()) {
    // No other failure fills missing, so a caller can tell an absent LibreOffice from a conversion
    // that went wrong.
    if (missing)
      *missing = QStringLiteral("LibreOffice (soffice) is not installed");
    return false;
  }
  const QString profile = workFolder + QStringLiteral("/profile");
  const QString out = workFolder + QStringLiteral("/csv");
  if (!WriteRecalculatingProfile(profile))
    return false;
  // Comma-separated, UTF-8, numbers in full rather than as the columns show them; a
  // twelfth field of -1 asks for every sheet.
  QString filter =
      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,1033,false,true,false,false");
  // The filter above has ten fields, so the eleventh must be given for -1 to land in the twelfth.
  if (everySheet)
    filter += QStringLiteral(",false,-1");
  // Under load, a first start in a new profile now and then ends, or fails, without
  // converting anything; the second start finds the profile made.
  for (int attempt = 0; attempt < 2 && !QFile::exists(QDir(out).filePath(expected)); ++attempt)
    (void)RunProcess(soffice,
                     {"-env:UserInstallation=" + QUrl::fromLocalFile(profile).toString(),
                      "--headless", "--norestore", "--convert-to", filter, "--outdir", out, xlsx},
                     nullptr, 240000);
  // True says only that the work folder was ready, not that a CSV file came out; callers learn
  // that by opening it. A file of the expected name already there keeps soffice from running, so
  // each workbook needs a workFolder or a name of its own.
  return true;
}

std::optional<std::vector<QStringList>> ReadCsvFile(const QString& path) {
  QFile csv(path);
  if (!csv.open(QIODevice::ReadOnly))
    return std::nullopt;
  return ParseCsv(QString::fromUtf8(csv.readAll()));
}

}  // namespace

std::optional<std::vector<QStringList>> CalcReadBack(const QString& xlsx, const QString& workFolder,
                                                     QString* missing) {
  // Only the last suffix goes: sums.v2.xlsx is expected as sums.v2.csv.
  const QString name = QFileInfo(xlsx).completeBaseName() + ".csv";
  if (!ConvertToCsv(xlsx, workFolder, false, name, missing))
    return std::nullopt;
  return ReadCsvFile(QDir(workFolder + QStringLiteral("/csv")).filePath(name));
}

QStringList SheetNames(const QString& xlsx) {
  QByteArray output;
  if (!RunProcess(QStringLiteral("python3"),
                  {QStringLiteral(MOBIREL_TEST_SUPPORT_DIR "/sheet_numbers.py"), xlsx,
                   QStringLiteral("--names")},
                  &output, 60000))
    return {};
  // An empty list can mean failure or no names; CalcReadBackSheets gives nullopt for both.
  return QString::fromUtf8(output).split('\n', Qt::SkipEmptyParts);
}

std::optional<QMap<QString, std::vector<QStringList>>> CalcReadBackSheets(const QString& xlsx,
                                                                          const QString& workFolder,
                                                                          QString* missing) {
  const QStringList names = SheetNames(xlsx);
  if (names.isEmpty())
    return std::nullopt;
  const QString base = QFileInfo(xlsx).completeBaseName();
  // The last sheet's file stands for all of them when deciding whether to start soffice again; the
  // loop below checks each one.
  if (!ConvertToCsv(xlsx, workFolder, true, base + '-' + names.back() + ".csv", missing))
    return std::nullopt;
  QMap<QString, std::vector<QStringList>> sheets;
  for (const QString& name : names) {
    std::optional<std::vector<QStringList>> rows =
        ReadCsvFile(QDir(workFolder + QStringLiteral("/csv")).filePath(base + '-' + name + ".csv"));
    if (!rows)
      return std::nullopt;
    // QMap orders by key, so the sheets come out sorted by name, not in workbook order.
    sheets[name] = std::move(*rows);
  }
  return sheets;
}

}  // namespace mobirel::testing
