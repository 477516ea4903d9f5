// A point's energies: the sheet's live formulas, their results, and the mass the user types.
#include <gtest/gtest.h>

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "export/EnergySheet.h"
#include "results/Energies.h"

namespace mobirel::exporting {
namespace {

// An error result becomes NaN, which equals nothing, itself included, so a numeric comparison
// against it fails instead of passing on a made-up number.
double Number(const results::Computed& value) {
  if (const auto* number = std::get_if<double>(&value))
    return *number;
  return std::numeric_limits<double>::quiet_NaN();
}

// The mass operand pairs the kilograms used for the result with the text put in the formula; when
// that text is empty the number itself is written. The energy column is where Ec goes, and Em adds
// that cell to the one on its right.
struct FormulaRow {
  const char* name;
  results::FrameOfReference frame;
  MassOperand mass;
  QString energyColumn;
  const char* kinetic;
  const char* potential;
  const char* mechanical;
};

class EnergyFormulaTest : public testing::TestWithParam<FormulaRow> {};

TEST_P(EnergyFormulaTest, WritesLiveFormulasOverTheRowsCells) {
  const FormulaRow& row = GetParam();
  // Sheet row 5, at x 0.3 m and y -0.4 m, moving at 1.5 and -2 m/s. The y coordinate is negative
  // so that a wrong sign in the height shows in the result.
  const EnergyInputs inputs{5, 0.3, -0.4, results::Computed{1.5}, results::Computed{-2.0}};
  const std::optional<RowEnergies> energies =
      ComputeRowEnergies(inputs, {}, row.frame, row.mass, row.energyColumn);
  ASSERT_TRUE(energies);
  EXPECT_EQ(energies->kinetic.text, QString::fromUtf8(row.kinetic));
  EXPECT_EQ(energies->potential.text, QString::fromUtf8(row.potential));
  EXPECT_EQ(energies->mechanical.text, QString::fromUtf8(row.mechanical));

  const double m = row.mass.kilograms;
  // The expected height follows the frame: -0.4 m with y up, 0.4 m with y down, and 0.3 m at 90°,
  // where x alone carries it. For 0.25 kg with y up, Ec is 0.78125 J, Epp -0.981 J and Em -0.19975
  // J.
  const double h = results::HeightOfFramePosition(row.frame, {0.3, -0.4});
  EXPECT_DOUBLE_EQ(Number(energies->kinetic.result), 0.5 * m * (1.5 * 1.5 + 2.0 * 2.0));
  EXPECT_DOUBLE_EQ(Number(energies->potential.result), m * 9.81 * h);
  EXPECT_DOUBLE_EQ(Number(energies->mechanical.result),
                   Number(energies->kinetic.result) + Number(energies->potential.result));
}

// The formula text must match character for character. After column Z comes AA, so Em reads
// Z5+AA5. A small mass is written with an upper-case exponent. At 90° the cosine of a double is
// about 6.1E-17 rather than 0, and the formula keeps that term instead of dropping it.
INSTANTIATE_TEST_SUITE_P(Frames, EnergyFormulaTest,
                         testing::Values(FormulaRow{"YUpReadsTheHeightFromE",
                                                    {results::PicturePoint{10, 20}, true, 0.0},
                                                    {0.25, "$R$2"},
                                                    "J",
                                                    "=0.5*$R$2*(F5^2+G5^2)",
                                                    "=$R$2*9.81*E5",
                                                    "=J5+K5"},
                                         FormulaRow{"YDownTurnsEOver",
                                                    {},
                                                    {0.25, "$R$2"},
                                                    "J",
                                                    "=0.5*$R$2*(F5^2+G5^2)",
                                                    "=$R$2*9.81*(-E5)",
                                                    "=J5+K5"},
                                         FormulaRow{"NumberForTheMass",
                                                    {results::PicturePoint{10, 20}, true, 0.0},
                                                    {0.05, ""},
                                                    "J",
                                                    "=0.5*0.05*(F5^2+G5^2)",
                                                    "=0.05*9.81*E5",
                                                    "=J5+K5"},
                                         FormulaRow{"TinyMassWithExponent",
                                                    {results::PicturePoint{10, 20}, true, 0.0},
                                                    {2e-05, ""},
                                                    "J",
                                                    "=0.5*2E-05*(F5^2+G5^2)",
                                                    "=2E-05*9.81*E5",
                                                    "=J5+K5"},
                                         FormulaRow{"ColumnsPastZ",
                                                    {results::PicturePoint{10, 20}, true, 0.0},
                                                    {1.0, "$B$1"},
                                                    "Z",
                                                    "=0.5*$B$1*(F5^2+G5^2)",
                                                    "=$B$1*9.81*E5",
                                                    "=Z5+AA5"},
                                         FormulaRow{"TiltedFrameCombinesXAndY",
                                                    {results::PicturePoint{10, 20}, true, 90.0},
                                                    {1.0, "$B$1"},
                                                    "J",
                                                    "=0.5*$B$1*(F5^2+G5^2)",
                                                    "=$B$1*9.81*(D5*1+E5*6.123233995736766E-17)",
                                                    "=J5+K5"}),
                         [](const testing::TestParamInfo<FormulaRow>& row) {
                           // GoogleTest builds the test's name from this string, so each must be
                           // unique and made of letters, digits or underscores.
                           return std::string(row.param.name);
                         });

TEST(EnergyRowsTest, AreOnlyOnRowsWithBothVelocities) {
  const results::FrameOfReference frame{results::PicturePoint{0, 0}, true, 0.0};
  EXPECT_FALSE(ComputeRowEnergies({3, 0, 0, std::nullopt, std::nullopt}, {}, frame, {1, ""}, "J"));
  // One velocity is not enough, since Ec needs the squares of both.
  EXPECT_FALSE(
      ComputeRowEnergies({3, 0, 0, results::Computed{1.0}, std::nullopt}, {}, frame, {1, ""}, "J"));
  // A velocity of 0.0 is a value, unlike an absent one: a ball gliding along a row still has its
  // energies.
  EXPECT_TRUE(ComputeRowEnergies({3, 0, 0, results::Computed{1.0}, results::Computed{0.0}}, {},
                                 frame, {1, ""}, "J"));
}

TEST(EnergyRowsTest, CarryTheSheetsErrors) {
  const results::FrameOfReference frame{results::PicturePoint{0, 0}, true, 0.0};
  // The horizontal velocity is an error while the vertical one is a number. Ec takes the error and
  // passes it to Em, as cells would in a sheet; Epp reads only the position and stays 2 · 9.81 ·
  // 0.5 = 9.81 J.
  const auto divided = ComputeRowEnergies(
      {3, 0, 0.5, results::Computed{results::Uncomputable::DivisionByZero}, results::Computed{1.0}},
      {}, frame, {2, ""}, "J");
  ASSERT_TRUE(divided);
  EXPECT_EQ(divided->kinetic.result, results::Computed{results::Uncomputable::DivisionByZero});
  EXPECT_DOUBLE_EQ(Number(divided->potential.result), 2 * 9.81 * 0.5);
  EXPECT_EQ(divided->mechanical.result, results::Computed{results::Uncomputable::DivisionByZero});

  // The velocity itself fits in a double, but its square, 1e400, is past the largest one (about
  // 1.8e308). The overflow must come out as an error and not as infinity.
  const auto huge = ComputeRowEnergies({3, 0, 0, results::Computed{1e200}, results::Computed{1.0}},
                                       {}, frame, {2, ""}, "J");
  ASSERT_TRUE(huge);
  EXPECT_EQ(huge->kinetic.result, results::Computed{results::Uncomputable::OutOfRange});
}

// A ball dropped from rest, filmed at 25 frames/s at 400 pixels per metre, its positions
// rounded to whole pixels as a tracker finds them; the origin at the start point, y up.
TEST(EnergyRowsTest, KeepTheMechanicalEnergyOfAFreeFall) {
  const double ppm = 400.0;
  const double rate = 25.0;
  const results::FrameOfReference frame{results::PicturePoint{320, 60}, true, 0.0};
  std::vector<double> t;
  std::vector<results::FramePosition> p;
  for (int i = 0; i < 14; ++i) {
    t.push_back(i / rate);
    // The distance fallen in pixels, rounded on the next line. On the last picture, t = 0.52 s, it
    // is 530.52 px and is recorded as 531.
    const double fallen = 0.5 * 9.81 * t.back() * t.back() * ppm;
    p.push_back(results::ToFrame(frame, {320, 60 + std::round(fallen)}, ppm));
  }
  // The first position is the origin itself, so its height is exactly zero.
  EXPECT_EQ(p.front().y, 0.0);
  std::vector<double> em;
  std::vector<double> epp;
  // The first and last positions are left out because a centred difference needs a neighbour on
  // each side.
  for (std::size_t i = 1; i + 1 < p.size(); ++i) {
    const double dt = t[i + 1] - t[i - 1];
    // The first position stands on sheet row 3, below the headers, hence i + 3. Under constant
    // acceleration the centred difference gives the exact velocity at the middle instant, so only
    // the rounding to pixels disturbs Em: one pixel over 0.08 s is about 0.031 m/s.
    const EnergyInputs row{static_cast<int>(i) + 3, p[i].x, p[i].y,
                           results::Computed{(p[i + 1].x - p[i - 1].x) / dt},
                           results::Computed{(p[i + 1].y - p[i - 1].y) / dt}};
    const auto energies = ComputeRowEnergies(row, {}, frame, {0.1, ""}, "J");
    ASSERT_TRUE(energies);
    em.push_back(Number(energies->mechanical.result));
    epp.push_back(Number(energies->potential.result));
  }
  const auto [eppMin, eppMax] = std::minmax_element(epp.begin(), epp.end());
  const auto [emMin, emMax] = std::minmax_element(em.begin(), em.end());
  // Epp covers about 1.10 J between the second and the last but one position, so Em may stray by
  // about 0.033 J.
  EXPECT_LT(*emMax - *emMin, 0.03 * (*eppMax - *eppMin));
  EXPECT_LT(*eppMin, 0.0);  // below the start point, the height is negative
}

// The same fall as today's results give it, in the screen's frame: heights are then below
// the picture's top edge, and the mechanical energy is still kept.
TEST(EnergyRowsTest, KeepTheMechanicalEnergyInTheScreensFrame) {
  Measurement measurement;
  measurement.timing.frameRate = 25.0;
  // 400 px stand for the 1 m given to ComputeKinematics below, the same scale as in the previous
  // test.
  measurement.scale = {{0, 0}, {400, 0}};
  for (int frame = 0; frame < 14; ++frame) {
    const double t = frame / 25.0;
    measurement.points[0].trajectory.push_back(
        {{320, static_cast<std::int16_t>(60 + std::lround(0.5 * 9.81 * t * t * 400))},
         static_cast<std::int16_t>(frame)});
  }
  // No frame is set, so the origin is the picture's top left corner with y down, and the ball
  // starts at a height of -60 / 400 = -0.15 m. That offset shifts Epp and Em alike and leaves
  // their ranges unchanged.
  const results::Kinematics kinematics =
      results::ComputeKinematics(measurement, {"1", 1.0, QLocale::c()});
  std::vector<double> em;
  std::vector<double> epp;
  for (const results::KinematicsRow& row : kinematics.rows) {
    const int r = SheetRowOf(kinematics, row);
    const auto energies = ComputeRowEnergies(EnergyInputsOf(row, r), {}, {}, {0.1, "$R$2"}, "J");
    // Energies must exist exactly on the rows that have a velocity; a row with one and not the
    // other is an error either way.
    ASSERT_EQ(energies.has_value(), row.vx.has_value());
    if (!energies)
      continue;
    // With y down the height is the opposite of E; the first row with energies, row 4, reads
    // =$R$2*9.81*(-E4).
    EXPECT_EQ(energies->potential.text, QString("=$R$2*9.81*(-E%1)").arg(r));
    em.push_back(Number(energies->mechanical.result));
    epp.push_back(Number(energies->potential.result));
  }
  // Only the first and last finds lack energies, so 12 of the 14 rows remain. It also ensures that
  // the lists are not empty before their extremes are dereferenced.
  ASSERT_EQ(em.size(), kinematics.rows.size() - 2);
  const auto [eppMin, eppMax] = std::minmax_element(epp.begin(), epp.end());
  const auto [emMin, emMax] = std::minmax_element(em.begin(), em.end());
  EXPECT_LT(*emMax - *emMin, 0.03 * (*eppMax - *eppMin));
}

// What the user types, the locale it is read in, and the mass expected; nullopt stands for text
// that gives no mass.
struct MassRow {
  const char* name;
  const char* typed;
  const char* locale;
  std::optional<double> kilograms;
};

class MassTest : public testing::TestWithParam<MassRow> {};

// Optionals are compared whole, so a refused text must give nullopt and cannot pass as a mass of
// 0.
TEST_P(MassTest, IsReadAsTheDistanceBoxReadsItsNumber) {
  const MassRow& row = GetParam();
  EXPECT_EQ(
      results::ReadMass(QString::fromUtf8(row.typed), QLocale(QString::fromLatin1(row.locale))),
      row.kilograms);
}

// The decimal mark is the locale's own, and the other one is refused rather than guessed.
// Accepting grouping would turn the German "1.500" into 1500 kg. Blanks around the number are
// ignored and exponents accepted, so "2E-3" is 0.002. Zero and negative numbers parse but are no
// mass, and 1E400 does not fit in a double.
INSTANTIATE_TEST_SUITE_P(
    Typed, MassTest,
    testing::Values(MassRow{"FrenchComma", "0,25", "fr_FR", 0.25},
                    MassRow{"FrenchAroundBlanks", " 0,05 ", "fr_FR", 0.05},
                    MassRow{"FrenchRefusesTheDot", "0.25", "fr_FR", std::nullopt},
                    MassRow{"EnglishDot", "0.25", "C", 0.25},
                    MassRow{"GermanComma", "1,5", "de_DE", 1.5},
                    MassRow{"GermanRefusesGrouping", "1.500", "de_DE", std::nullopt},
                    MassRow{"Exponent", "2E-3", "fr_FR", 0.002},
                    MassRow{"ZeroIsNoMass", "0", "fr_FR", std::nullopt},
                    MassRow{"NegativeIsNoMass", "-0,1", "fr_FR", std::nullopt},
                    MassRow{"Empty", "", "fr_FR", std::nullopt},
                    MassRow{"Words", "lourd", "fr_FR", std::nullopt},
                    MassRow{"TooLarge", "1E400", "C", std::nullopt}),
    [](const testing::TestParamInfo<MassRow>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace mobirel::exporting
