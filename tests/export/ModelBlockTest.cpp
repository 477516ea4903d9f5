// The fitted model beside the data, as the automation layer receives it: its cells,
// their formulas and number formats, and the stored results for trajectories whose fit
// is known.
#include <gtest/gtest.h>

#include <QLocale>
#include <QStringList>
#include <cmath>
#include <limits>
#include <map>
#include <variant>
#include <vector>

#include "export/RecordingSpreadsheet.h"
#include "export/WorkbookExport.h"

namespace mobirel::exporting {
namespace {

// 10 frames per second and 100 pixels per metre: a pixel per frame is 0.1 m/s.
Measurement Tracked(const std::vector<PixelPoint>& points, double frameRate = 10.0) {
  // Frames count from 0, so entry i stands at i / frameRate seconds; an infinite rate puts all of
  // them at 0.
  Measurement measurement;
  measurement.timing.frameRate = frameRate;
  measurement.scale = {{0, 0}, {100, 0}};
  for (std::size_t i = 0; i < points.size(); ++i)
    measurement.points[0].trajectory.push_back({points[i], static_cast<std::int16_t>(i)});
  return measurement;
}

// x = 100 + 20n, y = 60 + 5n² in frame n: x = 1 + 2t and y = 0.6 + 5t² in metres.
std::vector<PixelPoint> ExactParabola(int frames) {
  // In metres 5n² / 100 with n = 10t is 5t², and 20n / 100 is 2t. The casts are needed because
  // braces refuse a narrowing conversion; y fits in 16 bits up to n = 80, where it is 32060.
  std::vector<PixelPoint> points;
  for (int n = 0; n < frames; ++n)
    points.push_back(
        {static_cast<std::int16_t>(100 + 20 * n), static_cast<std::int16_t>(60 + 5 * n * n)});
  return points;
}

// The cells keep the order in which they were written, so a test can compare the layout as a list;
// the maps give access by address.
struct Block {
  QStringList cells;                  // address, kind, content and number format
  std::map<QString, double> results;  // stored result of every formula cell
  std::map<QString, QString> texts;   // every text cell
};

// Wider than the block's own columns K to P and rows 20 to 34, so that a cell written astray is
// still collected and fails the test of the bounds. The row is read after one letter: for an
// address like AA3 the rest is no number, toInt gives 0 and the cell is left out.
bool InModelBlock(const QString& address) {
  const int row = address.mid(1).toInt();
  return address[0] >= QLatin1Char('K') && address[0] <= QLatin1Char('Z') && row >= 3;
}

// Runs the whole workbook export into a recorder and keeps the cells of the block, so the tests
// see what the spreadsheet would be sent.
Block ModelBlockOf(const Measurement& measurement) {
  RecordingSpreadsheet sheet;
  EXPECT_EQ(ExportWorkbook(measurement, {"1", 1.0, QLocale::c()}, sheet).status,
            ExportStatus::Shown);
  Block block;
  for (const auto& cell : sheet.cells) {
    if (!InModelBlock(cell.address))
      continue;
    if (const auto* text = std::get_if<QString>(&cell.value)) {
      block.cells << cell.address + " text " + *text;
      block.texts[cell.address] = *text;
    } else if (const auto* formula = std::get_if<Formula>(&cell.value)) {
      block.cells << cell.address + " formula " + formula->text + " [" + formula->numberFormat +
                         "]";
      EXPECT_TRUE(std::holds_alternative<double>(formula->result)) << cell.address.toStdString();
      // A formula whose stored result is an error gets no entry here, so the tests that compare
      // the number of results notice it too.
      if (const auto* number = std::get_if<double>(&formula->result))
        block.results[cell.address] = *number;
    } else {
      ADD_FAILURE() << cell.address.toStdString() << ": the block holds only texts and formulas";
    }
  }
  return block;
}

TEST(ModelBlock, FitsAnExactParabolaWithLiveFormulasUnderTheCharts) {
  const Block block = ModelBlockOf(Tracked(ExactParabola(6)));
  // Six positions fill rows 3 to 8, hence the ranges. LINEST returns the highest power first: a, b
  // and c in columns 1 to 3. With statistics asked for, row 2 holds the standard errors, and row
  // 3, column 2 the residuals' standard deviation in metres, which the 100 px/m turn into pixels.
  EXPECT_EQ(block.cells,
            QStringList({
                "K20 text Modèle ajusté aux positions suivies (moindres carrés)",
                "K21 text Nombre de points",
                "O21 formula =COUNT(A3:A8) [0]",
                "K22 text Durée ajustée (s)",
                "O22 formula =MAX(A3:A8)-MIN(A3:A8) [0.000]",
                "K24 text Mouvement horizontal : x(t) = a·t + b",
                "O24 text Valeur",
                "P24 text Incertitude-type",
                "K25 text Vitesse horizontale (m/s)",
                "O25 formula =INDEX(LINEST(D3:D8,A3:A8),1,1) [0.000]",
                "P25 formula =INDEX(LINEST(D3:D8,A3:A8,TRUE,TRUE),2,1) [0.0000]",
                "K26 text Écart-type des résidus de x (px)",
                "O26 formula =INDEX(LINEST(D3:D8,A3:A8,TRUE,TRUE),3,2)*100 [0.00]",
                "K27 text Mouvement vertical : y(t) = a·t² + b·t + c",
                "O27 text Valeur",
                "P27 text Incertitude-type",
                "K28 text a (m/s²)",
                "O28 formula =INDEX(LINEST(E3:E8,A3:A8^{1,2}),1,1) [0.000]",
                "P28 formula =INDEX(LINEST(E3:E8,A3:A8^{1,2},TRUE,TRUE),2,1) [0.0000]",
                "K29 text b (m/s)",
                "O29 formula =INDEX(LINEST(E3:E8,A3:A8^{1,2}),1,2) [0.000]",
                "K30 text c (m)",
                "O30 formula =INDEX(LINEST(E3:E8,A3:A8^{1,2}),1,3) [0.000]",
                "K31 text Accélération verticale 2a (m/s²)",
                "O31 formula =2*INDEX(LINEST(E3:E8,A3:A8^{1,2}),1,1) [0.000]",
                "P31 formula =2*INDEX(LINEST(E3:E8,A3:A8^{1,2},TRUE,TRUE),2,1) [0.0000]",
                "K32 text Écart-type des résidus de y (px)",
                "O32 formula =INDEX(LINEST(E3:E8,A3:A8^{1,2},TRUE,TRUE),3,2)*100 [0.00]",
                "K33 text L'axe y est orienté vers le bas de l'écran : une chute donne 2a > 0.",
            }));
  // The points lie exactly on the curves, so the uncertainties and residuals are 0; 2a = 10
  // follows from a = 5, and the duration is 5 frames of 0.1 s.
  const std::map<QString, double> expected = {
      {"O21", 6}, {"O22", 0.5}, {"O25", 2},   {"P25", 0},  {"O26", 0}, {"O28", 5},
      {"P28", 0}, {"O29", 0},   {"O30", 0.6}, {"O31", 10}, {"P31", 0}, {"O32", 0},
  };
  ASSERT_EQ(block.results.size(), expected.size());
  for (const auto& [address, value] : expected) {
    ASSERT_TRUE(block.results.count(address)) << address.toStdString();
    EXPECT_NEAR(block.results.at(address), value, 1e-12) << address.toStdString();
  }
}

// One point more than the model has coefficients, 2 for a line and 3 for a parabola: with no point
// to spare, the residuals have no degree of freedom and the standard errors cannot be computed.
const QString kTooFewForALine =
    QStringLiteral("Trop peu de points pour cet ajustement : il en faut 3 au moins.");
const QString kTooFewForAParabola =
    QStringLiteral("Trop peu de points pour cet ajustement : il en faut 4 au moins.");
const QString kTimesNotDistinct =
    QStringLiteral("Ajustement impossible : les temps ne sont pas assez distincts.");

struct FitCase {
  const char* name;
  Measurement measurement;
  // Every stored result of the block, and the texts that stand instead of a fit.
  std::map<QString, double> results;
  std::map<QString, QString> texts;
};

// Expected below the block when the residuals pass 3 px; in the noisy case those of y reach 6 px.
const QString kMisfit =
    QStringLiteral("Le modèle ne décrit pas ce mouvement : choisissez les images d'un seul vol.");

TEST(ModelBlock, StoresTheKnownFitOfEachTrajectory) {
  const double root5 = std::sqrt(5.0);
  // ExactParabola(4) plus (1, -1, -1, 1) pixels on x and 2·(-1, 3, -3, 1) on y, patterns
  // orthogonal to the fits' columns: the coefficients stay, the standard errors are
  // 0.1·√(2/5) m/s for vx and 2·√5 m/s² for a, and the residuals' standard deviations
  // √(4/2) px on x and √(80/1) px on y, beyond what one parabola leaves.
  const std::vector<PixelPoint> noisy = {{101, 58}, {119, 71}, {139, 74}, {161, 107}};
  // A refused fit puts its message in the label cell of its first value, K25 for the line and K28
  // for the parabola. The two are judged apart: three points still give the line. The number of
  // points and the duration are given in every case.
  const FitCase cases[] = {
      {"noisy parabola",
       Tracked(noisy),
       {{"O21", 4},
        {"O22", 0.3},
        {"O25", 2},
        {"P25", 0.1 * std::sqrt(0.4)},
        {"O28", 5},
        {"P28", 2 * root5},
        {"O29", 0},
        {"O30", 0.6},
        {"O31", 10},
        {"P31", 4 * root5},
        {"O26", std::sqrt(2.0)},
        {"O32", std::sqrt(80.0)}},
       {{"K34", kMisfit}}},
      {"three points: a line, no parabola",
       Tracked(ExactParabola(3)),
       {{"O21", 3}, {"O22", 0.2}, {"O25", 2}, {"P25", 0}, {"O26", 0}},
       {{"K28", kTooFewForAParabola}}},
      {"two points: no fit",
       Tracked(ExactParabola(2)),
       {{"O21", 2}, {"O22", 0.1}},
       {{"K25", kTooFewForALine}, {"K28", kTooFewForAParabola}}},
      {"one point",
       Tracked(ExactParabola(1)),
       {{"O21", 1}, {"O22", 0}},
       {{"K25", kTooFewForALine}, {"K28", kTooFewForAParabola}}},
      {"times all 0",
       Tracked(ExactParabola(5), std::numeric_limits<double>::infinity()),
       {{"O21", 5}, {"O22", 0}},
       {{"K25", kTimesNotDistinct}, {"K28", kTimesNotDistinct}}},
  };
  for (const FitCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Block block = ModelBlockOf(c.measurement);
    // Together with the lookups below, the equal size shows that no result stands beyond the
    // expected ones.
    EXPECT_EQ(block.results.size(), c.results.size());
    for (const auto& [address, value] : c.results) {
      // Checked first because at() throws on a missing key.
      ASSERT_TRUE(block.results.count(address)) << address.toStdString();
      EXPECT_NEAR(block.results.at(address), value, 1e-12) << address.toStdString();
    }
    for (const auto& [address, text] : c.texts) {
      ASSERT_TRUE(block.texts.count(address)) << address.toStdString();
      EXPECT_EQ(block.texts.at(address), text) << address.toStdString();
    }
    // A fit that is not given leaves no headings for values that do not stand there.
    EXPECT_EQ(block.texts.count("O24") > 0, c.results.count("O25") > 0);
    EXPECT_EQ(block.texts.count("O27") > 0, c.results.count("O28") > 0);
    // The misfit note stands only where a residual exceeds 3 px.
    EXPECT_EQ(block.texts.count("K34") > 0, c.texts.count("K34") > 0);
  }
}

TEST(ModelBlock, StaysWithinColumnsKToPFromRow20ToRow34) {
  // No fit, the line alone, the fewest points for both fits, and a long trajectory whose data run
  // down to row 32 beside the block: its place must not move with the number of points.
  for (const int n : {1, 3, 4, 30}) {
    SCOPED_TRACE(n);
    for (const QString& cell : ModelBlockOf(Tracked(ExactParabola(n))).cells) {
      // The entries start with the address, which ends at the first space.
      const QString address = cell.section(' ', 0, 0);
      const int row = address.mid(1).toInt();
      EXPECT_TRUE(address[0] >= QLatin1Char('K') && address[0] <= QLatin1Char('P') && row >= 20 &&
                  row <= 34)
          << cell.toStdString();
    }
  }
}

TEST(ModelBlock, NoBlockWithoutData) {
  // The helper still expects the export itself to succeed with an empty trajectory; just the block
  // is absent, messages included.
  EXPECT_TRUE(ModelBlockOf(Tracked({})).cells.isEmpty());
}

}  // namespace
}  // namespace mobirel::exporting
