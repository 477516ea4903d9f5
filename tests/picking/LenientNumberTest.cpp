/*
 * Checks how typed text becomes a distance, in two stages. The table for ReadLenientNumber fixes
 * which leading part of a text counts as a number, and the first table for ConfirmDistance fixes
 * which values are accepted and what text comes back in two locales. The last test feeds that
 * returned text in again, so reading and writing have to agree in each listed locale.
 */
#include "picking/LenientNumber.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <vector>

#include "picking/DistanceConfirmation.h"

namespace mobirel::picking {
namespace {

struct LenientCase {
  const char* text;
  // Empty when the number is too large for a double; text without a number gives 0.0 instead.
  std::optional<double> value;
};

TEST(ReadLenientNumber, ReadsTheLeadingNumberAndIgnoresBlanks) {
  // Blanks vanish even between digits, so "\t1\n2" reads as 12. D works like E as exponent letter,
  // and an exponent without digits is dropped: "1e+" is 1. The comma ends the number here, so
  // "1,5" gives 1, whereas ConfirmDistance below takes it as a decimal separator.
  const std::vector<LenientCase> cases = {
      {"0.25", 0.25},
      {"1.5 m", 1.5},
      {"1 000", 1000.0},
      {" - 2", -2.0},
      {"+3", 3.0},
      {"\t1\n2", 12.0},
      {"1E3", 1000.0},
      {"2d-1", 0.2},
      {"2D+1", 20.0},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"1ex", 1.0},
      {"1.2.3", 1.2},
      {".5", 0.5},
      {"5.", 5.0},
      {"abc", 0.0},
      {"", 0.0},
      {".", 0.0},
      {"-", 0.0},
      {"--2", 0.0},
      {"E5", 0.0},
      {"1,5", 1.0},
      {"1e-400", 0.0},
      {"1e400", std::nullopt},
      {"-1e400", std::nullopt},
      {"1e99999999999999999999", std::nullopt},
      {"0.0000001e400", std::nullopt},
      {"1000000e-400", 0.0},
  };
  for (const LenientCase& c : cases)
    EXPECT_EQ(ReadLenientNumber(QString::fromUtf8(c.text)), c.value) << c.text;
}

struct ConfirmCase {
  const char* typed;
  // Empty when the distance is refused; a text is expected even then.
  std::optional<double> distance;
  const char* frenchText;  // the box once read; errors reset it to "1" afterwards
  const char* englishText;
};

TEST(ConfirmDistance, AcceptsAClasssDistancesAndWritesThemInTheLocale) {
  // The accepted values run from 0.001 to 10000, both ends included. The distance is the value
  // rounded to 15 significant digits, the same as the text shows. An overflowing "1e400" has no
  // value to write, so its text stays as typed.
  const std::vector<ConfirmCase> cases = {
      {"0,25", 0.25, "0,25", "0.25"},
      {"0.25", 0.25, "0,25", "0.25"},
      {"1,5 m", 1.5, "1,5", "1.5"},
      {"1 000", 1000.0, "1000", "1000"},
      {"-2", std::nullopt, "-2", "-2"},
      {"1E3", 1000.0, "1000", "1000"},
      {"2d-1", 0.2, "0,2", "0.2"},
      {"1.5e20", std::nullopt, "1,5E+20", "1.5E+20"},
      {"0,001", 0.001, "0,001", "0.001"},
      {"0,0009", std::nullopt, "0,0009", "0.0009"},
      {"10 000", 10000.0, "10000", "10000"},
      {"10000,5", std::nullopt, "10000,5", "10000.5"},
      {"5e-324", std::nullopt, "4,94065645841247E-324", "4.94065645841247E-324"},
      {"0,1234567890123456789", 0.123456789012346, "0,123456789012346", "0.123456789012346"},
      {"abc", std::nullopt, "0", "0"},
      {"0", std::nullopt, "0", "0"},
      {"", std::nullopt, "0", "0"},
      {"1e400", std::nullopt, "1e400", "1e400"},
  };
  const QLocale french(QLocale::French, QLocale::France);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (const ConfirmCase& c : cases) {
    const DistanceConfirmation inFrench = ConfirmDistance(QString::fromUtf8(c.typed), french);
    const DistanceConfirmation inEnglish = ConfirmDistance(QString::fromUtf8(c.typed), english);
    EXPECT_EQ(inFrench.distance, c.distance) << c.typed;
    EXPECT_EQ(inEnglish.distance, c.distance) << c.typed;
    EXPECT_EQ(inFrench.text, QString::fromUtf8(c.frenchText)) << c.typed;
    EXPECT_EQ(inEnglish.text, QString::fromUtf8(c.englishText)) << c.typed;
  }
}

// "Ok" pressed again on the text the box already shows keeps the distance, also where the
// locale writes its own digits or decimal separator.
TEST(ConfirmDistance, KeepsTheDistanceTheBoxShows) {
  const std::vector<QLocale> locales = {
      QLocale(QLocale::French, QLocale::France),
      QLocale(QLocale::English, QLocale::UnitedStates),
      QLocale::c(),
      QLocale(QLocale::Swedish, QLocale::Sweden),
      QLocale(QLocale::Arabic, QLocale::Egypt),
      QLocale(QLocale::Persian, QLocale::Iran),
      QLocale(QLocale::Finnish, QLocale::Finland),
  };
  for (const QLocale& locale : locales) {
    for (const double distance : {2.0, 0.25, 0.125, 9999.75, 0.001, 1234.5}) {
      // QString::number writes a dot whatever the locale, so the first call turns neutral input
      // into the locale's own text.
      const QString shown = ConfirmDistance(QString::number(distance, 'g', 15), locale).text;
      const DistanceConfirmation again = ConfirmDistance(shown, locale);
      EXPECT_EQ(again.distance, distance) << locale.name().toStdString() << " " << distance;
      EXPECT_EQ(again.text, shown) << locale.name().toStdString() << " " << distance;
    }
  }
}

}  // namespace
}  // namespace mobirel::picking
