/*
 * Golden-file comparison and the inputs for it. Two renderers flatten a workbook's cells into
 * plain text, one line per cell, so that a difference can be read in a diff. HoldToGolden takes
 * such text, or other bytes, and either writes it to disk or compares it with what is there, as
 * the environment says. The two clip makers hand a painter of picture k to MakeAvi.
 */
#include "support/GoldenFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "support/FixtureVideos.h"

namespace mobirel::testing {
namespace {

// A column's letters: A for 0, AA for 26.
QString ColumnName(int column) {
  QString name;
  // Letters have no zero digit, so the number is taken from 1 and reduced by 1 before each
  // division: 27 becomes 28, giving B, then 1, giving A, hence "AB".
  for (++column; column > 0; column = (column - 1) / 26)
    name.prepend(QChar(u'A' + (column - 1) % 26));
  return name;
}

// The blue disc is painted last and covers the red where they meet: at k = 10 the centres are (90,
// 80) and (90, 70). At k = 15 the red centre, y = 132.5, is below the picture.
QImage TwoDiscs(int k) {
  QImage picture = DiscPicture({160, 120}, QColor(235, 235, 230), QColor(230, 80, 40),
                               QPointF(20.0 + 7.0 * k, 20.0 + 0.5 * k * k), 6.0);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(40, 80, 230));
  painter.drawEllipse(QPointF(140.0 - 5.0 * k, 100.0 - 2.0 * k), 5.0, 5.0);
  return picture;
}

QImage FallingDisc(int k) {
  // The 50 must equal the recipe's fps, or the fall is no longer at 9.81 m/s².
  const double t = k / 50.0;
  return DiscPicture({160, 240}, QColor(20, 20, 25), QColor(250, 210, 40),
                     QPointF(80.0, 20.0 + 0.5 * 9.81 * t * t * 200.0), 7.0);
}

}  // namespace

// A failed ASSERT returns from this function only; the calling test goes on.
void HoldToGolden(const QString& folder, const std::string& row, const std::string& file,
                  const QByteArray& bytes) {
  const QString path = QStringLiteral("%1/%2/%3")
                           .arg(folder, QString::fromStdString(row), QString::fromStdString(file));
  if (qEnvironmentVariableIsSet("MOBIREL_RECORD_GOLDEN")) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(out.write(bytes), bytes.size());
    return;
  }
  QFile golden(path);
  ASSERT_TRUE(golden.open(QIODevice::ReadOnly))
      << "no golden file " << row << "/" << file << ": record them (MOBIREL_RECORD_GOLDEN=1)";
  const QByteArray expected = golden.readAll();
  if (bytes == expected)
    return;
  qsizetype at = 0;
  while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at])
    ++at;
  // Shows up to 40 bytes before the difference: for byte 100, bytes 60 to 179.
  const qsizetype from = std::max<qsizetype>(0, at - 40);
  ADD_FAILURE() << row << "/" << file << " differs from its golden file from byte " << at << " ("
                << bytes.size() << " bytes, golden " << expected.size() << "): «"
                << bytes.mid(from, 120).toStdString() << "» against «"
                << expected.mid(from, 120).toStdString() << "»";
}

QByteArray CellsText(const QMap<QString, std::vector<QStringList>>& sheets) {
  QByteArray text;
  for (auto sheet = sheets.begin(); sheet != sheets.end(); ++sheet) {
    text += "[" + sheet.key().toUtf8() + "]\n";
    int number = 0;
    for (const QStringList& row : sheet.value()) {
      // Empty rows count too, so the printed addresses stay those of the sheet.
      ++number;
      for (int column = 0; column < row.size(); ++column) {
        const QString& cell = row[column];
        if (cell.isEmpty())
          continue;
        const double value = CalcNumber(cell);
        const QString shown = std::isnan(value) ? cell : QString::number(value, 'g', 15);
        text +=
            QStringLiteral("%1%2\t%3\n").arg(ColumnName(column)).arg(number).arg(shown).toUtf8();
      }
    }
  }
  return text;
}

// QMap iterates in key order, which keeps the text the same from run to run.
QByteArray StoredText(const QMap<QString, StoredNumber>& numbers) {
  QByteArray text;
  for (auto cell = numbers.begin(); cell != numbers.end(); ++cell)
    text +=
        (cell.key() + (cell.value().formula ? QStringLiteral("\tf\t") : QStringLiteral("\tn\t")) +
         cell.value().text + QLatin1Char('\n'))
            .toUtf8();
  return text;
}

std::optional<QString> MakeTwoDiscsAvi(const QString& folder) {
  FixtureRecipe recipe;
  recipe.codec = QStringLiteral("rawvideo");
  recipe.width = 160;
  recipe.height = 120;
  recipe.frames = 16;
  recipe.fps = 25;
  recipe.frame = TwoDiscs;
  return MakeAvi(folder, QStringLiteral("two-discs.avi"), recipe);
}

std::optional<QString> MakeFallingDiscMkv(const QString& folder) {
  FixtureRecipe recipe;
  recipe.codec = QStringLiteral("ffv1");
  recipe.width = 160;
  recipe.height = 240;
  recipe.frames = 20;
  recipe.fps = 50;
  recipe.frame = FallingDisc;
  return MakeAvi(folder, QStringLiteral("falling-disc.mkv"), recipe);
}

}  // namespace mobirel::testing
