/*
 * Pins down how SysUtils turns numbers into text and text into numbers, mostly with tables of
 * input and expected output that a loop feeds to one function. The fixture keeps the invariant
 * format settings current while a test body runs, so calls that pass no settings do not depend on
 * the machine's locale. Other locales come in as an explicit argument or through a nested
 * TFormatSettingsScope. The writing tests cover general, fixed, pattern and directive output; the
 * reading tests put one text through several rules and compare both the result flag and the value.
 * Two round-trip tests join the halves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "platform/rtl/SysUtils.h"

namespace NumberTextTests {

using namespace SysUtils;

namespace {

// Both separators have to change together. With only the decimal one set, 1234.5 grouped with two
// decimals would come out as "1,234,50", because the invariant thousand separator is a comma too.
TFormatSettings CommaDecimal() {
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.DecimalSeparator = ',';
  fs.ThousandSeparator = '.';
  return fs;
}

class NumberText : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so this scope opens before the body and closes after
  // it. Scopes opened inside a body end first and give the invariant settings back.
  TFormatSettingsScope FInvariant{TFormatSettings::Invariant()};
};

}  // namespace

// Fifteen digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 and still gives
// "0.3". The exponent form starts where the whole part needs a sixteenth digit (999999999999999
// stays plain, 1e15 does not) and, at the small end, between 0.00001 and 0.000001. Negative zero
// loses its sign.
TEST_F(NumberText, FloatToStrWritesFifteenSignificantDigitsInTheShorterForm) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double Value;
    const char* Text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {1.0, "1"},
      {-1.5, "-1.5"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333333333333"},
      {2.0 / 3.0, "0.666666666666667"},
      {123.456, "123.456"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {123456789012345678.0, "1.23456789012346E17"},
      {0.0001, "0.0001"},
      {0.00001, "0.00001"},
      {0.000001, "1E-6"},
      {1.5e-7, "1.5E-7"},
      {-2.5e-10, "-2.5E-10"},
      {1e100, "1E100"},
      {9.9999999999999999e22, "1E23"},
      {std::nan(""), "NAN"},
      {inf, "INF"},
      {-inf, "-INF"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.Value), c.Text) << c.Text;
}

TEST_F(NumberText, FloatToStrUsesTheDecimalSeparatorOfTheSettings) {
  // Settings passed as an argument win over the current ones, which are still the fixture's point
  // here.
  EXPECT_EQ(FloatToStr(1.5, CommaDecimal()), "1,5");
  // From here to the end of the body the comma settings are current, so the call without a
  // settings argument has to pick them up.
  TFormatSettingsScope comma(CommaDecimal());
  EXPECT_EQ(FloatToStr(-0.25), "-0,25");
}

// ffFixed gives up its form when the whole part has more digits than Precision: 1e20 has 21
// against 15 and comes out as "1E20". ffGeneral does the same, so 123456 at four digits becomes
// "1.235E5", while 99.96 at three digits carries over to "100". The double nearest to 1.005 lies
// slightly below it, so rounding the stored value directly would give "1.00".
TEST_F(NumberText, FloatToStrFFormats) {
  struct Case {
    double Value;
    TFloatFormat Format;
    // Precision counts significant digits. Digits means decimals for ffFixed and ffNumber, but the
    // least number of exponent digits for ffExponent: 1234.5 with 4 and 2 gives "1.235E+03".
    int Precision, Digits;
    const char* Text;
  } cases[] = {
      {1234.5678, TFloatFormat::ffFixed, 15, 2, "1234.57"},
      {0.125, TFloatFormat::ffFixed, 15, 2, "0.13"},  // halves away from zero
      {-0.125, TFloatFormat::ffFixed, 15, 2, "-0.13"},
      {1.005, TFloatFormat::ffFixed, 15, 2, "1.01"},  // as written, not as stored in binary
      {2.5, TFloatFormat::ffFixed, 15, 0, "3"},
      {-0.001, TFloatFormat::ffFixed, 15, 2, "0.00"},  // no "-0.00"
      {9.995, TFloatFormat::ffFixed, 15, 2, "10.00"},
      {1e20, TFloatFormat::ffFixed, 15, 2, "1E20"},
      {1234567.891, TFloatFormat::ffNumber, 15, 2, "1,234,567.89"},
      {-999.5, TFloatFormat::ffNumber, 15, 0, "-1,000"},
      {1234.5, TFloatFormat::ffExponent, 4, 2, "1.235E+03"},
      {0.000123, TFloatFormat::ffExponent, 3, 1, "1.23E-4"},
      {0.0, TFloatFormat::ffExponent, 3, 2, "0.00E+00"},
      {123.456, TFloatFormat::ffGeneral, 4, 0, "123.5"},
      {123456.0, TFloatFormat::ffGeneral, 4, 0, "1.235E5"},
      {99.96, TFloatFormat::ffGeneral, 3, 0, "100"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FloatToStrF(c.Value, c.Format, c.Precision, c.Digits), c.Text) << c.Text;
}

// A '0' forces a digit and a '#' shows one only where the number has it, so 0.5 is ".5" under
// "#.###" and zero is empty under "#". Whole digits beyond the placeholders are still written: "0"
// prints 123456 in full. A literal between placeholders stays in its place, which turns 1234 under
// "00-00" into "12-34". An empty pattern gives the general form.
TEST_F(NumberText, FormatFloatFormatStrings) {
  // Semicolons part the sections for positive, negative and zero values. A negative section gets
  // the magnitude and brings its own sign, hence "(1,234)". With an exponent, the whole-digit
  // placeholders set the scale: "00.0E+0" writes 12345 as "12.3E+3". "E+" writes a plus sign where
  // "E-" leaves it out, so 12000 is "1.2E4" under "0.0E-0".
  struct Case {
    const char* Format;
    double Value;
    const char* Text;
  } cases[] = {
      {"0.00", 3.14159, "3.14"},
      {"0.00", -3.14159, "-3.14"},
      {"0.00", -0.001, "0.00"},
      {"0.00", 1e20, "100000000000000000000.00"},
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 12.5, "12.50"},
      {"#,##0", -1234, "-1,234"},
      {"#.###", 0.5, ".5"},
      {"0.###", 2, "2"},
      {"0.0#", 1.0, "1.0"},
      {"0.0#", 1.234, "1.23"},
      {"00.0", 1.25, "01.3"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"0", 123456, "123456"},
      {"#", 0, ""},
      {"00-00", 1234, "12-34"},
      {"0.00E+00", 12345, "1.23E+04"},
      {"0.0E-0", 0.00012, "1.2E-4"},
      {"0.0E-0", 12000, "1.2E4"},
      {"0.0e+000", 12345, "1.2e+004"},
      {"00.0E+0", 12345, "12.3E+3"},
      {"0.00E+00", 0, "0.00E+00"},
      {"#,##0;(#,##0)", -1234, "(1,234)"},
      {"#,##0;(#,##0)", 1234, "1,234"},
      {"0.0;-0.0;zero", 0, "zero"},
      {"0.0;-0.0;zero", 0.01, "zero"},  // shows as zero in the first section
      {"0.0;;zero", -2, "-2.0"},         // an empty section falls back to the first
      {"\"Value: \"0.0", 2, "Value: 2.0"},
      {"'x'#", 5, "x5"},
      {"0.0 'm'", 1.25, "1.3 m"},
      {"", 1.5, "1.5"},
      {"0.0", std::nan(""), "NAN"},
      // Placeholders after the exponent sign are the exponent's, never integer digits.
      {"E+0 ####################", 12345, "1E+4 "},
      {"0E+##", 12345, "1E+4"},
      {"0.0E+0# 'm'", 12345, "1.2E+4 m"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.Format, c.Value), c.Text) << c.Format;
}

// In a pattern ',' and '.' name roles, not characters: the output takes whatever the settings hold
// for grouping and for the decimal mark.
TEST_F(NumberText, FormatFloatPlacesTheSeparatorsOfTheSettings) {
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, CommaDecimal()), "1.234,50");
  EXPECT_EQ(FormatFloat("0.0", 0.25, CommaDecimal()), "0,3");
}

TEST_F(NumberText, FormatFloatGroupsNothingWithoutAThousandSeparator) {
  TFormatSettings none = TFormatSettings::Invariant();
  // A zero character means that there is no separator. If it were inserted like any other
  // character, the text would hold NUL bytes between the groups and the comparison would fail.
  none.ThousandSeparator = '\0';
  EXPECT_EQ(FormatFloat("#,##0.###", 1234567.5, none), "1234567.5");
  EXPECT_EQ(FormatFloat("#,##0.###", -10880, none), "-10880");
}

// Every reader of numbers from text, one column per rule: the value read, or
// none (X) when the text is refused. The chart rule takes the decimal separator
// of the settings, so it has a column for a point and one for a comma locale.
// The table runs under the process's own settings (./test.sh runs it under C
// and under de_DE.UTF-8), and under a point and a comma locale set here.
TEST_F(NumberText, EachReaderReadsTextByTheRuleOfItsPlace) {
  using R = std::optional<double>;
  const R X;
  const double Inf = std::numeric_limits<double>::infinity(), Nan = std::nan("");
  // The columns part at the edges of the syntax. The file rule takes leading spaces but no tab and
  // no trailing blank, and reads a lone "." as 0. INF and NAN pass only for settings and charts.
  // Too small a number reads as zero with its sign kept ("-1e-400" gives -0.0), while too large a
  // number is refused.
  const struct {
    const char* Text;
    R File, Field, Setting, ChartPoint, ChartComma;
  } cases[] = {
      {"1.5", 1.5, 1.5, 1.5, 1.5, 1.5},
      {"1,5", 1.5, 1.5, 1.5, X, 1.5},
      {",5", 0.5, 0.5, 0.5, X, 0.5},
      {" 1.5", 1.5, 1.5, 1.5, 1.5, 1.5},
      {"1.5 ", X, 1.5, 1.5, 1.5, 1.5},
      {"\t1.5", X, 1.5, 1.5, 1.5, 1.5},
      {"\t-5,5\t", X, -5.5, -5.5, X, -5.5},
      {"+12", 12, 12, 12, 12, 12},
      {".5", 0.5, 0.5, 0.5, 0.5, 0.5},
      {"5.", 5, 5, 5, 5, 5},
      {"-0", -0.0, -0.0, -0.0, -0.0, -0.0},
      {".", 0, X, X, X, X},
      {"-.", -0.0, X, X, X, X},
      {".e5", 0, X, X, X, X},
      {"1,5e3", 1500, 1500, 1500, X, 1500},
      {"2.5E-2", 0.025, 0.025, 0.025, 0.025, 0.025},
      {"1e-400", 0, 0, 0, 0, 0},
      {"-1e-400", -0.0, -0.0, -0.0, -0.0, -0.0},
      {"1e-99999999999999999999", 0, 0, 0, 0, 0},
      {"1e400", X, X, X, X, X},
      {"-1e99999999999999999999", X, X, X, X, X},
      {"INF", X, X, Inf, Inf, Inf},
      {"-infinity", X, X, -Inf, -Inf, -Inf},
      {"nan", X, X, Nan, Nan, Nan},
      {"*", X, X, X, X, X},
      {"", X, X, X, X, X},
      {"  ", X, X, X, X, X},
      {"-", X, X, X, X, X},
      {"--3", X, X, X, X, X},
      {"e5", X, X, X, X, X},
      {"12e", X, X, X, X, X},
      {"1.5.2", X, X, X, X, X},
      {"1,2,3", X, X, X, X, X},
      {"1.234,5", X, X, X, X, X},
      {"1 000", X, X, X, X, X},
      {"4,5x", X, X, X, X, X},
      {"0x10", X, X, X, X, X},
  };
  // Plain == would not do: NaN is unequal to itself, and 0.0 equals -0.0 although the table tells
  // them apart, as in the "-0" row.
  const auto same = [](double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
  };
  for (const TFormatSettings& fs : {TFormatSettings::FromSystem(), TFormatSettings::Invariant(), CommaDecimal()})
    for (const auto& c : cases) {
      // Only the chart rule has an expectation that depends on the settings: "1,5" is refused with
      // a point and read as 1.5 with a comma. A system separator other than a comma uses the point
      // column.
      const bool comma = fs.DecimalSeparator == ',';
      const std::pair<TNumberText, R> rules[] = {{TNumberText::ntFile, c.File},
                                                 {TNumberText::ntField, c.Field},
                                                 {TNumberText::ntSetting, c.Setting},
                                                 {TNumberText::ntChart, comma ? c.ChartComma : c.ChartPoint}};
      for (const auto& [rule, expected] : rules) {
        // No row expects 99, so a reader that writes to the variable before refusing the text is
        // caught.
        double value = 99.0;
        const bool read = TryTextToFloat(c.Text, value, rule, fs);
        const std::string where = std::string("\"") + c.Text + "\" rule " + std::to_string(int(rule)) +
                                  " separator " + fs.DecimalSeparator;
        EXPECT_EQ(read, expected.has_value()) << where;
        // A refused text leaves the value as it was.
        EXPECT_TRUE(same(value, expected.value_or(99.0))) << where << ": " << value;
      }
    }
  // A locale's own separator counts as well, once, where the rule takes it.
  TFormatSettings other = TFormatSettings::Invariant();
  // A semicolon is neither of the marks that the rules know by themselves, so reading "2;5" as 2.5
  // proves that the separator came from the settings. In "2;5.1" the point is a second decimal
  // mark and spoils the text.
  other.DecimalSeparator = ';';
  for (TNumberText rule : {TNumberText::ntField, TNumberText::ntChart}) {
    double value = 0.0;
    EXPECT_TRUE(TryTextToFloat("2;5", value, rule, other));
    EXPECT_EQ(value, 2.5);
    EXPECT_FALSE(TryTextToFloat("2;5.1", value, rule, other));
  }
  // The file and settings rules do not look at the locale's separator, so a text means the same
  // wherever it is read.
  for (TNumberText rule : {TNumberText::ntFile, TNumberText::ntSetting}) {
    double value = 0.0;
    EXPECT_FALSE(TryTextToFloat("2;5", value, rule, other));
  }
}

// The settings of locales of the toolkit's own data, whether installed or not:
// each separator is one byte, a decimal mark of more than one (U+066B) is a
// point, and every number the settings write (general, fixed, formatted)
// reads back through the data-file rule, which ends a number at a blank, as
// the number it is under the English settings.
TEST_F(NumberText, EveryLocaleWritesNumbersTheFileReaderReadsBack) {
  const struct {
    const char* Name;
    char Decimal, Thousand;
  } cases[] = {
      {"fa_IR", '.', ','}, {"ar_EG", '.', ','}, {"ar_SA", '.', ','}, {"ps_AF", '.', ','}, {"de_DE", ',', '.'},
      {"fr_FR", ',', ' '}, {"de_CH", '.', ' '}, {"en_US", '.', ','}, {"C", '.', ','},
  };
  const TFormatSettings english = TFormatSettings::Invariant();
  // The four writers run in a fixed order, so index i picks the same writer in the local and the
  // English list. None of them groups digits here; with the blank of fr_FR as a separator,
  // 23098669932993 would otherwise fall apart for the file reader.
  const auto texts = [](double v, const TFormatSettings& fs) {
    return std::vector<std::string>{FloatToStr(v, fs), FloatToStrF(v, TFloatFormat::ffFixed, 15, 3, fs),
                                    FormatFloat("0.00###", v, fs), Format("%g", std::vector<TVarRec>{v}, fs)};
  };
  for (const auto& c : cases) {
    const TFormatSettings fs = TFormatSettings::FromLocaleName(c.Name);
    EXPECT_EQ(fs.DecimalSeparator, c.Decimal) << c.Name;
    EXPECT_EQ(fs.ThousandSeparator, c.Thousand) << c.Name;
    for (double v : {111.16, 8.845831737047543, -0.03235, 0.6, 1.5e-9, 23098669932993.0}) {
      const std::vector<std::string> local = texts(v, fs), plain = texts(v, english);
      for (size_t i = 0; i < local.size(); ++i) {
        // The reference is the English text read back, not v itself, because the writers round:
        // 1.5e-9 with three decimals is "0.000" and can only come back as 0.
        double read = 0.0, expected = 0.0;
        // Without a reference value there is nothing to compare with, so a failure here stops the
        // test, while a failure of a local text lets the other locales go on.
        ASSERT_TRUE(TryTextToFloat(plain[i], expected, TNumberText::ntFile, english)) << plain[i];
        EXPECT_TRUE(TryTextToFloat(local[i], read, TNumberText::ntFile, fs)) << c.Name << " \"" << local[i] << "\"";
        EXPECT_EQ(read, expected) << c.Name << " \"" << local[i] << "\"";
      }
    }
  }
}

// A number typed with a Persian or Arabic keyboard: its digits and its decimal
// mark U+066B are read, and U+066C where it parts the whole digits in threes, by
// the field rule under every locale; the other rules (files, settings, the
// chart's own texts) take none of them.
TEST_F(NumberText, TypedNumbersTakePersianAndArabicDigitsAndMarks) {
  using R = std::optional<double>;
  const R X;
  // U+066C needs one to three digits before it and exactly three after each mark, all in the whole
  // part: 12, 345 and 678 join to 12345678, but a first group of four is refused. The last row
  // ends in 0xD9, the first byte of a two-byte UTF-8 character, so the reader has to cope with a
  // text that stops in the middle of a character.
  const struct {
    const char* Text;
    R Field;
  } cases[] = {
      {"\u06F0\u066B\u06F1\u06F5", 0.15},              // Persian digits and decimal mark
      {"0\u066B15", 0.15},                             // the mark alone
      {"\u0660\u066B\u0661\u0665", 0.15},              // Arabic-Indic digits
      {"\u06F0.\u06F1\u06F5", 0.15},
      {"\u06F1\u06F2\u06F3\u06F4\u06F5,\u06F5", 12345.5},
      {" -\u06F2\u06F5\t", -25},
      {"\u06F1\u066B\u06F5e-\u06F2", 0.015},
      {"\u06F1\u066C\u06F2\u06F3\u06F4\u066B\u06F5", 1234.5},
      {"12\u066C345\u066C678", 12345678},
      {"\u06F1\u06F2\u06F3\u06F4\u066C\u06F5\u06F6\u06F7", X},  // a first group of four
      {"\u066C123", X},
      {"1\u066C23", X},
      {"1\u066C2345", X},
      {"1\u066C", X},
      {"0\u066B1\u066C234", X},  // in the decimals
      {"1e1\u066C000", X},       // in the exponent
      {"\u06F1\u066B\u06F2\u066B\u06F3", X},
      {"\u066B", X},
      {"\u06F1\u06F2x", X},
      {"1\xD9", X},
  };
  const TFormatSettings settings[] = {TFormatSettings::Invariant(), CommaDecimal(),
                                      TFormatSettings::FromLocaleName("fa_IR"),
                                      TFormatSettings::FromLocaleName("ar_EG")};
  for (const TFormatSettings& fs : settings) {
    // The field functions are called without settings, so the locale can reach them only as the
    // current one. The scope ends with each turn of the loop.
    const TFormatSettingsScope scope(fs);
    for (const auto& c : cases) {
      const std::string where = std::string("\"") + c.Text + "\" separator " + fs.DecimalSeparator;
      double value = 99.0;
      EXPECT_EQ(TryFieldToFloat(c.Text, value), c.Field.has_value()) << where;
      EXPECT_EQ(value, c.Field.value_or(99.0)) << where;
      if (c.Field) {
        // The raising form has to agree with the Try form on each row: the same value, or
        // EConvertError where the other returns false.
        EXPECT_EQ(FieldToFloat(c.Text), *c.Field) << where;
      } else {
        EXPECT_THROW(FieldToFloat(c.Text), EConvertError) << where;
      }
      // This holds for the whole table because each row contains at least one byte outside ASCII.
      // A plain row such as "1,5" would not fit here, since the file rule reads it.
      for (TNumberText rule : {TNumberText::ntFile, TNumberText::ntSetting, TNumberText::ntChart})
        EXPECT_FALSE(TryTextToFloat(c.Text, value, rule)) << where << " rule " << int(rule);
    }
  }
}

// An explicit index also moves the position for the directives after it: "%1:s %s" takes argument
// 1 and then 2, giving "b c". A '*' uses up an argument of its own, so {5, 42} is width 5 and
// value 42. Precision on %d pads with zeros and does not count the sign (-7 gives "-007"); on %s
// it cuts the text. %u and %x show a negative int as its 32-bit pattern.
TEST_F(NumberText, FormatDirectives) {
  // For %g and %e the precision counts significant digits, not decimals: "%.3e" gives
  // "-1.23E+003", and "%.3g" needs an exponent for 1234.5 because four whole digits exceed three.
  // %f and %n count decimals and use two when none are given.
  struct Case {
    const char* Format;
    std::vector<TVarRec> Args;
    const char* Text;
  } cases[] = {
      {"%d", {42}, "42"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%.3d", {7}, "007"},
      {"%.3d", {-7}, "-007"},
      {"%d", {int64_t(-9000000000)}, "-9000000000"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%s and %s", {"a", std::string("b")}, "a and b"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},
      {"%.2s|%3s|%-3s|", {"abcdef", "x", "y"}, "ab|  x|y  |"},
      {"%s", {'c'}, "c"},
      {"%*d", {5, 42}, "   42"},
      {"%.*f", {1, 2.25}, "2.3"},
      {"%f", {1.5}, "1.50"},
      {"%.2f", {3.14159}, "3.14"},
      {"%8.3f|", {-1.5}, "  -1.500|"},
      {"%.1f", {2}, "2.0"},
      {"%g", {0.1}, "0.1"},
      {"%g", {1e20}, "1E20"},
      {"%.3g", {1234.5}, "1.23E3"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-1234.5}, "-1.23E+003"},
      {"%n", {1234567.5}, "1,234,567.50"},
      {"%.0n", {1234567.5}, "1,234,568"},
      {"100%% done", {}, "100% done"},
      {"%D %S", {3, "x"}, "3 x"},
  };
  for (const Case& c : cases) EXPECT_EQ(Format(c.Format, c.Args), c.Text) << c.Format;
}

TEST_F(NumberText, FormatUsesTheDecimalSeparatorOfTheSettings) {
  EXPECT_EQ(Format("%.1f", std::vector<TVarRec>{2.5}, CommaDecimal()), "2,5");
}

// Conversion goes one way only: %f accepts an integer, as the table of directives shows, but %d
// refuses a real number and %s refuses an integer. The message quotes the whole format string, not
// just the directive at fault, and running out of arguments has a message of its own.
TEST_F(NumberText, FormatRejectsMismatchedOrMissingArguments) {
  struct Case {
    const char* Format;
    // The 64-bit row guards the order of the checks: 1 << 40 cut to 32 bits is 0, which would pass
    // as a valid precision, so the bound has to be tested before the value is narrowed.
    std::vector<TVarRec> Args;
    const char* Message;
  } cases[] = {
      {"%d", {"x"}, "Format '%d' invalid or incompatible with argument"},
      {"%d", {1.5}, "Format '%d' invalid or incompatible with argument"},
      {"%f", {"x"}, "Format '%f' invalid or incompatible with argument"},
      {"%s", {3}, "Format '%s' invalid or incompatible with argument"},
      {"%q", {1}, "Format '%q' invalid or incompatible with argument"},
      {"abc %", {1}, "Format 'abc %' invalid or incompatible with argument"},
      {"%d %d", {1}, "No argument for format '%d %d'"},
      // A width or precision taken from an argument is bounded like a written one.
      {"%*d", {2000000000, 1}, "Format '%*d' invalid or incompatible with argument"},
      {"%.*f", {2000000000, 1.5}, "Format '%.*f' invalid or incompatible with argument"},
      {"%.*s", {int64_t(1) << 40, "x"}, "Format '%.*s' invalid or incompatible with argument"},
  };
  for (const Case& c : cases) {
    try {
      Format(c.Format, c.Args);
      // Reached only when nothing was raised. It records the failure without leaving the loop, so
      // the remaining rows still run.
      ADD_FAILURE() << c.Format << " did not raise";
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
}

TEST_F(NumberText, FloatTextRoundTripsThroughStrToFloat) {
  for (double x : {0.1, 1.0 / 3.0, 6.02214076e23, -1.602e-19, 123456.789}) {
    // Seventeen significant digits are enough to identify a double, and this pattern writes at
    // least that many. EXPECT_DOUBLE_EQ still allows a difference of four units in the last place.
    EXPECT_DOUBLE_EQ(StrToFloat(FormatFloat("0.00000000000000000E+000", x)), x);
    // Fifteen digits are off by at most half a unit in the last one, a relative error of up to
    // 5e-15, which is why the tolerance is 1e-14 and not zero.
    EXPECT_NEAR(StrToFloat(FloatToStr(x)), x, std::fabs(x) * 1e-14);
  }
}

TEST_F(NumberText, ConversionErrorsNameTheText) {
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.5), 7.5);
  try {
    StrToFloat("12a");
    // FAIL leaves the test at once, so if StrToFloat stops raising, the integer half below does
    // not run.
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12a' is not a valid floating point value");
  }
  try {
    StrToInt("12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
  }
}

// Hex text may fill all 32 bits and wrap, so "$FFFFFFFF" is -1, while decimal text must fit the
// signed range and "2147483648" is refused. A leading blank is accepted and a trailing one is not.
TEST_F(NumberText, IntegerText) {
  struct Case {
    const char* Text;
    bool Ok;
    int32_t Value;
  } cases[] = {
      {"42", true, 42},        {" -7", true, -7},         {"+3", true, 3},
      {"$FF", true, 255},      {"0x10", true, 16},        {"$FFFFFFFF", true, -1},
      {"-2147483648", true, INT32_MIN},                   {"2147483648", false, 0},
      {"12a", false, 0},       {"", false, 0},            {"7 ", false, 0},
      {"1.0", false, 0},
  };
  for (const Case& c : cases) {
    int32_t v = -99;
    EXPECT_EQ(TryStrToInt(c.Text, v), c.Ok) << c.Text;
    // Value means nothing in the refused rows; unlike the float readers' tests, this one does not
    // check what the variable holds after a refusal.
    if (c.Ok) {
      EXPECT_EQ(v, c.Value) << c.Text;
    }
  }
  EXPECT_EQ(StrToIntDef("x", 5), 5);
  EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
  EXPECT_EQ(IntToStr(-9000000000LL), "-9000000000");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The second argument is a least width and does not cut: -1 keeps the eight digits of its 32-bit
  // type, and the 64-bit call below gives sixteen.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(int64_t(-1), 1), "FFFFFFFFFFFFFFFF");
}

}  // namespace NumberTextTests
