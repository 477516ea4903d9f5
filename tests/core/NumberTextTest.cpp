/*
 * DisplayNumber writes a double for a locale and ReadLocaleNumber reads such text back, giving
 * nothing for text it refuses. The first tests fix the exact written form, the next sends numbers
 * through both functions in several locales, and the last lists what the reader takes or refuses.
 * Most calls pass their locale; one test changes the application's default and puts it back.
 */
#include "core/NumberText.h"

#include <gtest/gtest.h>

#include <QLocale>
#include <limits>
#include <vector>

namespace mobirel {
namespace {

struct WrittenCase {
  double value;
  int digits;
  const char* french;
  const char* english;
};

// The written form in a comma locale and a point locale.
TEST(DisplayNumber, WritesLocaleSeparatorWithoutGroupingOrTrailingZeros) {
  // The digit count also decides when an exponent appears: with 15 digits, 123456789012345 is
  // written out, but 1e15 would need sixteen and becomes 1E+15. On the small side 0.0001 stays
  // plain and 1e-5 does not. Exponents carry a sign and at least two digits, and negative zero
  // loses its sign.
  const std::vector<WrittenCase> cases = {
      {0.25, 15, "0,25", "0.25"},
      {0.99609375, 15, "0,99609375", "0.99609375"},
      {0.99609375, 7, "0,9960938", "0.9960938"},
      {0.0, 15, "0", "0"},
      {-0.0, 15, "0", "0"},
      {1000.0, 15, "1000", "1000"},
      {1234567.5, 15, "1234567,5", "1234567.5"},
      {-2.0, 15, "-2", "-2"},
      {1.0 / 3.0, 15, "0,333333333333333", "0.333333333333333"},
      {123456789012345.0, 15, "123456789012345", "123456789012345"},
      {1.5e20, 15, "1,5E+20", "1.5E+20"},
      {1e15, 15, "1E+15", "1E+15"},
      {0.0001, 15, "0,0001", "0.0001"},
      {1e-5, 15, "1E-05", "1E-05"},
      {-2.5e-300, 15, "-2,5E-300", "-2.5E-300"},
  };
  const QLocale french(QLocale::French, QLocale::France);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (const WrittenCase& c : cases) {
    EXPECT_EQ(DisplayNumber(c.value, c.digits, french), QString::fromUtf8(c.french)) << c.value;
    EXPECT_EQ(DisplayNumber(c.value, c.digits, english), QString::fromUtf8(c.english)) << c.value;
  }
}

TEST(DisplayNumber, FollowsTheDefaultLocale) {
  // A QLocale built without arguments is the current default, kept here because setDefault acts on
  // the whole process and would reach later tests.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
  EXPECT_EQ(DisplayNumber(0.5, 15), "0,5");
  QLocale::setDefault(saved);
}

// Every written number reads back to itself, also in locales whose own exponent or
// digit forms would not survive a round trip.
TEST(ReadLocaleNumber, ReadsEveryWrittenNumberBack) {
  // The list includes the smallest double above zero, 4.9e-324, and the largest, where a digit
  // lost or rounded up would give zero or overflow.
  const std::vector<double> values = {
      0.0,       0.25,   0.99609375, -2.0,    1000.0, 1.0 / 3.0, 123456789012345.0,
      1.5e20,    1e15,   1e-5,       -7e-200, 1e300,  4.9e-324,  std::numeric_limits<double>::max(),
      12345.678, -0.001,
  };
  const std::vector<QLocale> locales = {
      QLocale(QLocale::French, QLocale::France),
      QLocale(QLocale::English, QLocale::UnitedStates),
      QLocale::c(),
      QLocale(QLocale::Swedish, QLocale::Sweden),
      QLocale(QLocale::Arabic, QLocale::Egypt),
      QLocale(QLocale::German, QLocale::Switzerland),
      QLocale(QLocale::Persian, QLocale::Iran),
      QLocale(QStringLiteral("ccp_BD")),
  };
  for (const QLocale& locale : locales) {
    for (const double value : values) {
      // Seventeen significant digits tell any two doubles apart; with 15, 1.0 / 3.0 would come
      // back as another number.
      const QString text = DisplayNumber(value, 17, locale);
      const std::optional<double> back = ReadLocaleNumber(text, locale);
      // This has to stop the test, as the next line reads the optional's value.
      ASSERT_TRUE(back.has_value()) << locale.name().toStdString() << " " << text.toStdString();
      EXPECT_EQ(*back, value) << locale.name().toStdString() << " " << text.toStdString();
    }
  }
}

struct ReadCase {
  const char* text;
  std::optional<double> french;
  std::optional<double> english;
};

TEST(ReadLocaleNumber, RefusesWhatIsNotANumberOfTheLocale) {
  // "1,000" is 1 in French, where the comma is the decimal sign, and refused in English, where it
  // would group thousands. Outer spaces are allowed, inner ones are not. "1e400" is well formed
  // but too large for a double.
  const std::vector<ReadCase> cases = {
      {"0,25", 0.25, std::nullopt},
      {"0.25", std::nullopt, 0.25},
      {" -2 ", -2.0, -2.0},
      {"+3", 3.0, 3.0},
      {"1e3", 1000.0, 1000.0},
      {"1,5E+20", 1.5e20, std::nullopt},
      {"1 000", std::nullopt, std::nullopt},
      {"1,000", 1.0, std::nullopt},
      {"abc", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"2m", std::nullopt, std::nullopt},
      {"--2", std::nullopt, std::nullopt},
      {"-", std::nullopt, std::nullopt},
      {"1e400", std::nullopt, std::nullopt},
      {"inf", std::nullopt, std::nullopt},
  };
  const QLocale french(QLocale::French, QLocale::France);
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  for (const ReadCase& c : cases) {
    EXPECT_EQ(ReadLocaleNumber(QString::fromUtf8(c.text), french), c.french) << c.text;
    EXPECT_EQ(ReadLocaleNumber(QString::fromUtf8(c.text), english), c.english) << c.text;
  }
}

}  // namespace
}  // namespace mobirel
