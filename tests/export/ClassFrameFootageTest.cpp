// The class's frame of reference and energies on footage filmed as a phone films it: a
// red ball falling freely from rest and a blue one gliding along a line, followed in one
// pass, then written as the workbook LibreOffice reads back, the Regressi file its reader
// reads and the class CSV numpy and pandas read.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <sstream>
#include <vector>

#include "core/PackedScreen.h"
#include "export/ClassCsvExport.h"
#include "export/EnergySheet.h"
#include "export/RecordingLauncher.h"
#include "export/RegressiExport.h"
#include "export/RegressiReader.h"
#include "export/WorkbookExport.h"
#include "export/XlsxSpreadsheet.h"
#include "results/PointsResults.h"
#include "support/FixtureVideos.h"
#include "support/RealFootage.h"
#include "support/WorkbookReadBack.h"
#include "tracking/MarkersAnalysis.h"
#include "tracking/TrackerFixture.h"

namespace mobirel::exporting {
namespace {

using testing::RealClip;

struct Footage {
  RealClip clip;
  // Both balls as the tracker found them, the falling one first.
  Measurement measurement;
};

// The clip of `kind` made and every ball of it followed.
std::optional<Footage> Follow(const QString& kind) {
  static QTemporaryDir folder;
  if (!folder.isValid())
    return std::nullopt;
  std::optional<RealClip> clip = testing::MakeRealFootage(folder.path(), kind);
  if (!clip)
    return std::nullopt;
  QString complaint;
  const std::optional<std::vector<QImage>> pictures =
      testing::FfmpegBgrFrames(clip->path, clip->size, complaint);
  if (!pictures)
    return std::nullopt;
  std::vector<std::vector<std::uint8_t>> rows;
  const int width = clip->size.width();
  const int height = clip->size.height();
  for (const QImage& picture : *pictures) {
    const QImage bgr = picture.convertToFormat(QImage::Format_BGR888);
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * 3 * height);
    for (int y = 0; y < height; ++y)
      std::copy_n(bgr.constScanLine(height - 1 - y), width * 3,
                  bottomUp.begin() + static_cast<std::ptrdiff_t>(y) * width * 3);
    rows.push_back(std::move(bottomUp));
  }
  PackedScreen screen;
  const auto show = [&](int n) {
    return screen.ShowRows(width, height, rows[static_cast<std::size_t>(n)],
                           static_cast<std::size_t>(width) * 3);
  };
  if (!show(0))
    return std::nullopt;
  const std::size_t count = std::max<std::size_t>(1, clip->markers.size());
  std::vector<PixelPoint> centres(count);
  std::vector<ReferenceColour> colours(count);
  std::vector<tracking::MarkerToFollow> markers(count);
  for (std::size_t k = 0; k < count; ++k) {
    const QPoint at = clip->markers.empty() ? clip->colourAt : clip->markers[k].colourAt;
    centres[k] = {static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y())};
    colours[k] = tracking::ReferenceOf(screen.ReadPixel(0, at.x(), at.y()));
    markers[k] = {&centres[k], &colours[k], {}, {}};
  }
  const tracking::AnalysisHooks hooks{show, [] { return true; }, {}};
  const tracking::MarkersOutcome outcome = tracking::RunMarkersAnalysis(
      screen, markers, 0, static_cast<std::int16_t>(rows.size() - 1), hooks);
  if (outcome.trajectories.size() != count)
    return std::nullopt;
  Footage made{*clip, {}};
  made.measurement.points.clear();
  for (const Trajectory& trajectory : outcome.trajectories)
    made.measurement.points.push_back({trajectory});
  made.measurement.timing.frameRate = clip->rate;
  // Ten metres of the clip's scale, pressed along a row.
  made.measurement.scale = {{0, 0},
                            {static_cast<std::int16_t>(std::lround(10 * clip->pixelsPerMetre)), 0}};
  return made;
}

// The two-marker clip in H.264 MP4, made and followed once for every test.
const std::optional<Footage>& TwoBalls() {
  static const std::optional<Footage> footage = Follow(QStringLiteral("two_markers_mp4"));
  return footage;
}

// A ball thrown at 60 pictures/s in 1080p, some 1250 px a metre: made and followed once.
const std::optional<Footage>& FineThrow() {
  static const std::optional<Footage> footage = Follow(QStringLiteral("lit_r30_mp4"));
  return footage;
}

const results::ExportInputs kTenMetres = {QStringLiteral("10"), 10.0, QLocale::c()};

// The falling ball alone, its origin where it starts, y up, 0.25 kg.
Measurement Fall(const Footage& footage) {
  Measurement fall = footage.measurement;
  fall.points.resize(1);
  fall.frame.origin = fall.points[0].trajectory.front().position;
  fall.frame.yUp = true;
  fall.points[0].mass = 0.25;
  return fall;
}

// The cell of a sheet read back by Calc at `address` ("E3", "AB1"), empty past its end.
QString Shown(const std::vector<QStringList>& rows, const QString& address) {
  qsizetype letters = 0;
  int column = 0;
  while (letters < address.size() && address[letters].isLetter())
    column = column * 26 + (address[letters++].unicode() - 'A' + 1);
  const auto row = static_cast<std::size_t>(address.mid(letters).toInt() - 1);
  if (row >= rows.size() || column - 1 >= rows[row].size())
    return {};
  return rows[row][column - 1];
}

// The workbook of `measurement` as LibreOffice shows its first sheet; nullopt after a failure.
std::optional<std::vector<QStringList>> CalcSheet(const Measurement& measurement,
                                                  const QTemporaryDir& dir, const QString& name) {
  RecordingLauncher launcher;
  XlsxApplicationFactory factory(dir.filePath(name), launcher);
  const ExportResult result = ExportWorkbook(measurement, kTenMetres, factory);
  EXPECT_FALSE(result.file.isEmpty());
  if (result.file.isEmpty())
    return std::nullopt;
  return testing::CalcReadBack(result.file, dir.filePath(name + "-calc"));
}

// How far Em strays over the rows that have it, against the range of Epp, as Calc computed
// them; and that every row's Em is its Ec + Epp, Epp = m·g·(its E) with y up and no tilt.
struct EnergySpread {
  double em = 0.0;
  double epp = 0.0;
};
EnergySpread SpreadOf(const std::vector<QStringList>& rows, std::size_t n, double mass) {
  double emLow = INFINITY, emHigh = -INFINITY, eppLow = INFINITY, eppHigh = -INFINITY;
  for (std::size_t i = 1; i + 1 < n; ++i) {
    const QString r = QString::number(i + 3);
    const double ec = testing::CalcNumber(Shown(rows, "AA" + r));
    const double epp = testing::CalcNumber(Shown(rows, "AB" + r));
    const double em = testing::CalcNumber(Shown(rows, "AC" + r));
    EXPECT_TRUE(std::isfinite(ec) && std::isfinite(epp) && std::isfinite(em))
        << "row " << r.toStdString();
    EXPECT_NEAR(em, ec + epp, 1e-9);
    EXPECT_NEAR(epp, mass * 9.81 * testing::CalcNumber(Shown(rows, "E" + r)), 1e-9);
    emLow = std::min(emLow, em);
    emHigh = std::max(emHigh, em);
    eppLow = std::min(eppLow, epp);
    eppHigh = std::max(eppHigh, epp);
  }
  return {emHigh - emLow, eppHigh - eppLow};
}

TEST(ClassFrameFootage, LibreOfficeShowsTheFallFromItsStartWithYUp) {
  const std::optional<Footage>& footage = TwoBalls();
  ASSERT_TRUE(footage) << "the two-marker clip could not be made or followed";
  if (testing::SofficeProgram().isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const Measurement fall = Fall(*footage);
  const std::optional<std::vector<QStringList>> rows = CalcSheet(fall, dir, "fall");
  ASSERT_TRUE(rows.has_value()) << "LibreOffice wrote no CSV";
  const std::size_t n = fall.points[0].trajectory.size();
  ASSERT_GE(n, 30u);
  ASSERT_GE(rows->size(), n + 2);

  EXPECT_TRUE(Shown(*rows, "F1").contains(QStringLiteral("y vers le haut")))
      << Shown(*rows, "F1").toStdString();
  // The origin is the first find's pixel; its centre lies within half a pixel of it.
  const double halfPixel = 0.51 / footage->clip.pixelsPerMetre;
  EXPECT_NEAR(testing::CalcNumber(Shown(*rows, "D3")), 0.0, halfPixel);
  EXPECT_NEAR(testing::CalcNumber(Shown(*rows, "E3")), 0.0, halfPixel);
  // The pixel columns stay the picture's.
  EXPECT_DOUBLE_EQ(testing::CalcNumber(Shown(*rows, "C3")),
                   CentreOf(fall.points[0].trajectory.front()).y);
  // From rest the ball moves less than a pixel between the first pictures: E never rises,
  // and falls from the third on.
  for (std::size_t i = 1; i < n; ++i) {
    const double e = testing::CalcNumber(Shown(*rows, "E" + QString::number(i + 3)));
    const double before = testing::CalcNumber(Shown(*rows, "E" + QString::number(i + 2)));
    if (i >= 2)
      EXPECT_LT(e, before) << "row " << i + 3;
    else
      EXPECT_LE(e, before) << "row " << i + 3;
  }
  const std::optional<double> twoA =
      testing::ModelValue(*rows, QStringLiteral("Accélération verticale 2a"));
  ASSERT_TRUE(twoA);
  EXPECT_NEAR(*twoA, -9.81, 0.2);
  EXPECT_TRUE(Shown(*rows, "K33").contains(QStringLiteral("vers le haut")));

  // The energies on every row with both velocities, from the mass in AB1.
  EXPECT_EQ(Shown(*rows, kMassLabelCell), kMassLabelText);
  EXPECT_EQ(testing::CalcNumber(Shown(*rows, kMassCell)), 0.25);
  EXPECT_EQ(Shown(*rows, "AA2"), "Ec(J)");
  EXPECT_EQ(Shown(*rows, "AB2"), "Epp(J)");
  EXPECT_EQ(Shown(*rows, "AC2"), "Em(J)");
  EXPECT_TRUE(Shown(*rows, "AA3").isEmpty());
  const EnergySpread spread = SpreadOf(*rows, n, 0.25);
  EXPECT_GT(spread.epp, 10.0);
  // At some 50 px a metre and 30 pictures/s, a whole pixel in a velocity's difference is
  // 0.3 m/s near the end of the fall: Em strays by that much kinetic energy, not more.
  EXPECT_LE(spread.em, 0.10 * spread.epp) << "Em over " << spread.em << ", Epp over " << spread.epp;
}

// A ball thrown and caught in free flight, filmed at 60 pictures/s with some 1250 px a
// metre: its mechanical energy stays within 3 % of its potential energy's range.
TEST(ClassFrameFootage, LibreOfficeKeepsTheEnergyOfAFineThrow) {
  const std::optional<Footage>& footage = FineThrow();
  ASSERT_TRUE(footage) << "the thrown-ball clip could not be made or followed";
  if (testing::SofficeProgram().isEmpty())
    GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Measurement thrown = footage->measurement;
  thrown.frame.origin = thrown.points[0].trajectory.front().position;
  thrown.frame.yUp = true;
  thrown.points[0].mass = 0.06;
  const std::optional<std::vector<QStringList>> rows = CalcSheet(thrown, dir, "throw");
  ASSERT_TRUE(rows.has_value()) << "LibreOffice wrote no CSV";
  const std::size_t n = thrown.points[0].trajectory.size();
  ASSERT_GE(n, 35u);
  const std::optional<double> twoA =
      testing::ModelValue(*rows, QStringLiteral("Accélération verticale 2a"));
  ASSERT_TRUE(twoA);
  EXPECT_NEAR(*twoA, -9.81, 0.2);
  const EnergySpread spread = SpreadOf(*rows, n, 0.06);
  EXPECT_GT(spread.epp, 0.2);
  EXPECT_LE(spread.em, 0.03 * spread.epp) << "Em over " << spread.em << ", Epp over " << spread.epp;
}

// The x axis tilted by 30° from the fall's start: the fall's components along the axes are
// the distance fallen times -sin 30° and -cos 30°, and the glide's height stays the picture's.
TEST(ClassFrameFootage, ATiltedAxisGivesTheComponentsAlongIt) {
  const std::optional<Footage>& footage = TwoBalls();
  ASSERT_TRUE(footage) << "the two-marker clip could not be made or followed";
  Measurement tilted = footage->measurement;
  const PixelPoint start = tilted.points[0].trajectory.front().position;
  tilted.frame.origin = start;
  tilted.frame.yUp = true;
  // A point on a line rising at 30°: 1000 px along it... (866, -500) from the origin.
  tilted.frame.xAxisPoint = PixelPoint{static_cast<std::int16_t>(start.x + 866),
                                       static_cast<std::int16_t>(start.y - 500)};
  const std::vector<results::Kinematics> points =
      results::ComputePointsKinematics(tilted, kTenMetres);
  ASSERT_EQ(points.size(), 2u);
  const double ppm = footage->clip.pixelsPerMetre;
  const double angle = std::atan2(500.0, 866.0);
  const auto& truth = footage->clip.markers[0].pictures;
  const double top = truth.front().centre.y();
  for (const results::KinematicsRow& row : points[0].rows) {
    const double fallen = (truth[static_cast<std::size_t>(row.frame)].centre.y() - top) / ppm;
    EXPECT_NEAR(row.xMetres, -fallen * std::sin(angle), 0.03) << "frame " << row.frame;
    EXPECT_NEAR(row.yMetres, -fallen * std::cos(angle), 0.03) << "frame " << row.frame;
  }
  // The glide runs along a row: its height above the origin is the same on every picture.
  Measurement glide = tilted;
  glide.points[0].mass = 0.0;
  glide.points[1].mass = 0.1;
  const std::vector<results::Kinematics> both = results::ComputePointsKinematics(glide, kTenMetres);
  EXPECT_FALSE(both[0].mass);
  ASSERT_TRUE(both[1].mass);
  std::vector<double> potentials;
  for (const results::KinematicsRow& row : both[1].rows)
    if (const std::optional<RowEnergies> energies = KinematicsRowEnergies(both[1], row))
      potentials.push_back(std::get<double>(energies->potential.result));
  ASSERT_GE(potentials.size(), 20u);
  const auto [low, high] = std::minmax_element(potentials.begin(), potentials.end());
  EXPECT_LT(*high - *low, 0.1 * 9.81 * 2.0 / ppm);
}

// Regressi's reader finds the workbook's times and positions of both balls, and every
// energy row, whatever the decimal mark of its Windows.
TEST(ClassFrameFootage, RegressiReadsTheWorkbooksTimesPositionsAndEnergies) {
  const std::optional<Footage>& footage = TwoBalls();
  ASSERT_TRUE(footage) << "the two-marker clip could not be made or followed";
  Measurement both = footage->measurement;
  both.frame.origin = both.points[0].trajectory.front().position;
  both.frame.yUp = true;
  both.points[0].mass = 0.25;
  both.points[1].mass = 0.1;
  std::ostringstream out;
  ASSERT_TRUE(WriteRegressiFile(out, both, kTenMetres, QStringLiteral("deux balles.mp4")));
  const QByteArray file = QByteArray::fromStdString(out.str());
  const std::vector<results::Kinematics> points =
      results::ComputePointsKinematics(both, kTenMetres);
  const std::vector<results::PointsLine> lines = results::PointsLines(points);
  for (const char mark : {'.', ','}) {
    const std::optional<Rw3Read> read = ReadLikeRegressi(file, mark);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->comment, "deux balles.mp4");
    EXPECT_EQ(read->names, (std::vector<QString>{"t", "x", "y", "Ec", "Epp", "Em", "x2", "y2",
                                                 "Ec2", "Epp2", "Em2"}));
    ASSERT_EQ(read->rows.size(), lines.size()) << mark;
    for (std::size_t j = 0; j < lines.size(); ++j) {
      EXPECT_EQ(read->rows[j][0], lines[j].time);
      for (std::size_t k = 0; k < 2; ++k) {
        const results::KinematicsRow* row = lines[j].rows[k];
        ASSERT_TRUE(row);
        EXPECT_EQ(read->rows[j][1 + 5 * k], row->xMetres);
        EXPECT_EQ(read->rows[j][2 + 5 * k], row->yMetres);
        const std::optional<RowEnergies> energies = KinematicsRowEnergies(points[k], *row);
        EXPECT_EQ(std::isnan(read->rows[j][3 + 5 * k]), !energies) << "line " << j;
      }
    }
  }
}

// numpy and pandas read the Python CSV's numbers as the workbook's, energies included.
TEST(ClassFrameFootage, PythonReadsTheClassCsvOfTheFall) {
  if (QString(MOBIREL_CSV_PYTHON).isEmpty())
    GTEST_SKIP() << "no python3 with numpy and pandas (python3-numpy, python3-pandas) to read it";
  const std::optional<Footage>& footage = TwoBalls();
  ASSERT_TRUE(footage) << "the two-marker clip could not be made or followed";
  const Measurement fall = Fall(*footage);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("chute.csv");
  {
    std::ostringstream out;
    ASSERT_TRUE(WriteClassCsv(out, fall, kTenMetres, ClassCsvStyle::Python));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(out.str()));
  }
  QByteArray output;
  ASSERT_TRUE(testing::RunProcess(
      MOBIREL_CSV_PYTHON, {MOBIREL_EXPORT_TEST_DIR "/read_class_csv.py", path}, &output, 120000));
  const QJsonObject read = QJsonDocument::fromJson(output).object();
  const results::Kinematics kinematics = results::ComputeKinematics(fall, kTenMetres);
  const QJsonArray columns = read["columns"].toArray();
  ASSERT_EQ(columns.size(), 12);
  EXPECT_EQ(columns[4].toString(), "Position y (m)");
  EXPECT_EQ(columns[10].toString(), "Epp(J)");
  for (const char* reader : {"numpy", "pandas"}) {
    const QJsonArray rows = read[reader].toArray();
    ASSERT_EQ(static_cast<std::size_t>(rows.size()), kinematics.rows.size()) << reader;
    for (std::size_t j = 0; j < kinematics.rows.size(); ++j) {
      const QJsonArray row = rows[static_cast<qsizetype>(j)].toArray();
      // Fifteen significant digits, as the sheet shows them.
      EXPECT_NEAR(row[4].toString().toDouble(), kinematics.rows[j].yMetres, 1e-12)
          << reader << " " << j;
      const std::optional<RowEnergies> energies =
          KinematicsRowEnergies(kinematics, kinematics.rows[j]);
      if (energies)
        EXPECT_NEAR(row[11].toString().toDouble(), std::get<double>(energies->mechanical.result),
                    1e-12);
      else
        EXPECT_TRUE(row[11].isNull()) << reader << " " << j;
    }
  }
}

}  // namespace
}  // namespace mobirel::exporting
