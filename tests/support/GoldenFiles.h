#pragma once

// Golden files: what a program wrote when they were recorded, held byte for byte, so that
// a reshaping of the code behind an output leaves it as it is. MOBIREL_RECORD_GOLDEN set in
// the environment records them anew instead of comparing; the diff of the golden folder
// then shows what a change meant to alter an output altered.
//
// The fixture videos the golden tests share are drawn without anti-aliasing and written by
// lossless encoders, so that every machine makes the same pixels.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "support/WorkbookReadBack.h"

namespace mobirel::testing {

// Compares `bytes` with the golden file `folder`/`row`/`file` (a test failure saying from
// which byte they part), or records them.
void HoldToGolden(const QString& folder, const std::string& row, const std::string& file,
                  const QByteArray& bytes);

// A workbook's sheets as Calc computes them, each number in the C locale's full form, so
// that the text is the same whatever locale Calc read them in.
[[nodiscard]] QByteArray CellsText(const QMap<QString, std::vector<QStringList>>& sheets);

// The numbers a workbook's XML stores, formula results flagged, as a reader that does not
// recalculate sees them.
[[nodiscard]] QByteArray StoredText(const QMap<QString, StoredNumber>& numbers);

// Two discs crossing a grey card, 160 x 120 at 25/s in raw BGR AVI, 16 pictures: a red one
// (230, 80, 40) thrown right from (20, 20) and falling, a blue one (40, 80, 230) gliding
// left and up from (140, 100).
[[nodiscard]] std::optional<QString> MakeTwoDiscsAvi(const QString& folder);

// A yellow disc (250, 210, 40) falling from rest at (80, 20) at 200 px a metre, 160 x 240
// at 50/s in FFV1 Matroska, 20 pictures.
[[nodiscard]] std::optional<QString> MakeFallingDiscMkv(const QString& folder);

}  // namespace mobirel::testing
