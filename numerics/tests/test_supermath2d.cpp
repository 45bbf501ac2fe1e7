/*
 * Checks the numeric helpers against fixed expectations: reading and writing numbers, splitting
 * lines, array and colour helpers, interpolation, Bessel functions and singular values. A few
 * cases also run the functions of the same name in Supermath, whose number writer follows other
 * rules. NoValue marks a missing or unreadable number throughout, and many cases pin down whether
 * a routine skips it, returns it or prints it. The decimal separator, the system colour hook and
 * the forced vector width are global settings, so a test that changes one puts it back before it
 * ends.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "numerics/Supermath.h"
#include "numerics/Supermath2d.h"
#include "numerics/VectorRegisters.h"

namespace test_supermath2d {

using namespace Supermath2d;

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

// ---------------------------------------------------------------------------------
// Reading numbers

TEST(StrToFloatChecked, ReadsTextByTheDecimalRules) {
  // Leading spaces are skipped, but a trailing space or a leading tab makes the text unreadable.
  // Comma and point both serve as the separator, once only. A lone "." reads as 0 while a lone
  // sign fails, and an exponent needs at least one digit. Overflow gives NoValue, underflow gives
  // 0.
  struct Case {
    const char* text;
    double expected;
  } cases[] = {
      {"12,5", 12.5},       {"1,2,3", NoValue},   {" 7", 7.0},         {"7 ", NoValue},
      {"", NoValue},        {"   ", NoValue},     {"-", NoValue},      {"+", NoValue},
      {".", 0.0},           {"-.5", -0.5},        {"5.", 5.0},         {"1e3", 1000.0},
      {"2.5E-2", 0.025},    {"1e", NoValue},      {"1e+", NoValue},    {"\t7", NoValue},
      {"abc", NoValue},     {"1.5x", NoValue},    {"nan", NoValue},    {"inf", NoValue},
      {"1e999", NoValue},   {"1e-999", 0.0},      {"+3", 3.0},         {"1,5e1", 15.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StrToFloatChecked(c.text, false, 0, 0), c.expected) << '"' << c.text << '"';
}

// A bound of 0 is switched off, so -5 passes with the bounds 0 and 100. Equal bounds switch both
// off: 1e9 passes with 5 and 5. The inclusive flag matters only for a value exactly on a bound,
// such as 1 in 1..20.
TEST(StrToFloatChecked, AppliesBoundsOnlyWhereNonZero) {
  struct Case {
    const char* text;
    bool inclusive;
    double lower, upper, expected;
  } cases[] = {
      {"1", false, 1, 20, NoValue},   {"20", false, 1, 20, NoValue}, {"1.5", false, 1, 20, 1.5},
      {"1", true, 1, 20, 1.0},        {"20", true, 1, 20, 20.0},     {"-5", false, 0, 100, -5.0},
      {"100", false, 0, 100, NoValue}, {"1e9", false, 5, 5, 1e9},    {"-3", false, 1, 1, -3.0},
      {"0,5", false, 1, 0, NoValue},  {"7", false, 1, 0, 7.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StrToFloatChecked(c.text, c.inclusive, c.lower, c.upper), c.expected)
        << c.text << " in (" << c.lower << ", " << c.upper << ")";
  // The function of the same name in Supermath must treat an exclusive bound and a decimal comma
  // the same way.
  EXPECT_EQ(Supermath::StrToFloatChecked("1", false, 1, 20), NoValue);
  EXPECT_EQ(Supermath::StrToFloatChecked("3,25", true, 1, 20), 3.25);
}

// ---------------------------------------------------------------------------------
// Writing numbers

TEST(FloatToStrDec, WritesFixedPointWholeNumbersAndNoValue) {
  // Mode 0 writes N decimals. Mode 1 adds decimals for small values so that N + 1 significant
  // digits remain: with N = 2, 0.05 becomes "0.0500". Any other mode, such as 7, acts like 0.
  // Whole numbers get no decimals in either mode, halves round away from zero, and a negative
  // value that rounds to zero loses its sign. From 2^63 on, the digits after the sixteenth are
  // written as zeros.
  struct Case {
    int32_t N;
    uint8_t mode;
    double x;
    const char* expected;
  } cases[] = {
      {2, 0, 3.14159, "3.14"},
      {2, 1, 3.14159, "3.142"},
      {2, 1, 0.0314159, "0.0314"},
      {2, 1, 0.5, "0.500"},
      {2, 1, 0.05, "0.0500"},
      {2, 1, 4.0, "4"},
      {2, 0, -3.0, "-3"},
      {2, 0, 0.0, "0"},
      {2, 0, -0.0, "0"},
      {2, 1, NoValue, "*"},
      {3, 0, -2.5, "-2.500"},
      {2, 0, -0.001, "0.00"},
      {2, 7, 1.23456, "1.23"},
      {2, 0, kNaN, "*"},
      {2, 0, kInf, "*"},
      {2, 1, -kInf, "*"},
      {2, 0, 9223372036854774784.0, "9223372036854774784"},  // largest double below 2^63
      {2, 0, 9223372036854775808.0, "9223372036854776000"},
      {2, 0, 0.125, "0.13"},
      {2, 0, -0.125, "-0.13"},
      {1, 0, 0.96, "1.0"},
      {0, 0, 2.5, "3"},
      {2, 0, -1e20, "-100000000000000000000"},
  };
  for (const Case& c : cases) {
    std::string out;
    // The text is both returned and stored in the third argument, so both are compared.
    EXPECT_EQ(FloatToStrDec(c.N, c.mode, out, c.x), c.expected) << c.x;
    EXPECT_EQ(out, c.expected);
  }
  EXPECT_EQ(FloatToStrDec(2, 0, 1e300), "1" + std::string(300, '0'));
  EXPECT_EQ(FloatToStrDec(2, 0, 1.5e300), "15" + std::string(299, '0'));
  // Tiny values in mode 1 get as many decimals as they need, bounded.
  EXPECT_EQ(FloatToStrDec(1, 1, 2e-7), "0.00000020");
  // The number of decimals is bounded, so the smallest subnormal cannot show its digits. Only some
  // output is required here.
  EXPECT_FALSE(FloatToStrDec(2, 1, 5e-324).empty());
  // A negative N counts as 0 decimals, which turns 1.5 into "2".
  EXPECT_EQ(FloatToStrDec(-3, 0, 1.5), "2");
}

TEST(FloatToStrDec, SetupDialogCopyAlwaysWritesFixedPoint) {
  // Unlike the writer in Supermath2d, this one keeps the decimals of whole numbers, so 4.0 with N
  // = 2 gives "4.00", or "4.000" in mode 1. NoValue is printed as the number it is, and only NaN
  // becomes "*".
  struct Case {
    int32_t N;
    uint8_t mode;
    double x;
    const char* expected;
  } cases[] = {
      {2, 1, 4.0, "4.000"},     {2, 1, 0.0, "0.000"},        {2, 0, 4.0, "4.00"},
      {2, 0, NoValue, "123456789.00"}, {2, 1, 0.05, "0.0500"}, {2, 0, kNaN, "*"},
      {1, 0, 1e19, "10000000000000000000.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Supermath::FloatToStrDec(c.N, c.mode, c.x), c.expected);
}

TEST(FloatToStrGeneral, ChoosesFixedOrScientificBySignificantDigits) {
  // N counts significant digits and trailing zeros are dropped. Scientific form is used when the
  // integer part has more than N digits, as for 12345 with N = 4, or when the value is below
  // 0.00001. Rounding may carry into a new digit: 9.9999 with N = 3 gives "10". With N = 17, 0.1
  // stays "0.1" without the tail of its binary form.
  struct Case {
    int32_t N;
    double x;
    const char* expected;
  } cases[] = {
      {15, 0.0, "0"},           {15, 1.5, "1.5"},        {15, -2.25, "-2.25"},
      {15, 100.0, "100"},       {4, 123456.0, "1.235E5"}, {4, 1234.0, "1234"},
      {4, 12345.0, "1.235E4"},  {6, 0.00001, "0.00001"}, {6, 0.0000099, "9.9E-6"},
      {3, 0.1234, "0.123"},     {15, 1e20, "1E20"},      {15, NoValue, "*"},
      {15, kNaN, "*"},          {15, -kInf, "*"},        {3, 9.9999, "10"},
      {15, 9223372036854775808.0, "9.22337203685478E18"},
      {2, 0.125, "0.13"},       {17, 0.1, "0.1"},         {15, -1e-300, "-1E-300"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStrGeneral(c.N, c.x), c.expected) << c.x;
}

TEST(FloatToStrGeneral, UsesTheInstalledLocaleSeparator) {
  // The separator is a global setting. It is set back to the point further down, because other
  // tests expect that.
  SetLocaleDecimalSeparator(',');
  EXPECT_EQ(FloatToStrGeneral(15, 2.5), "2,5");
  EXPECT_EQ(FloatToStrGeneral(3, 1.5e-9), "1,5E-9");
  EXPECT_EQ(FloatToStrDec(1, 0, 2.25), "2.3");  // the decimal writer always uses "."
  SetLocaleDecimalSeparator('.');
  EXPECT_EQ(FloatToStrGeneral(15, 2.5), "2.5");
}

TEST(ArrayToStr, JoinsEntriesAfterThePrefix) {
  std::string out;
  // The prefix is joined to the first entry without a space, and single spaces stand only between
  // entries. Each entry follows the rules of FloatToStrDec, so 1.0 prints as "1" and NoValue as
  // "*".
  EXPECT_EQ(ArrayToStr({1.0, 2.5}, "a=", 1, 0, out), "a=1 2.5");
  EXPECT_EQ(ArrayToStr({}, "p", 1, 0, out), "p");
  EXPECT_EQ(ArrayToStr({NoValue, kNaN, 0.125}, "", 2, 0, out), "* * 0.13");
  EXPECT_EQ(out, "* * 0.13");
}

// ---------------------------------------------------------------------------------
// Tokeniser

TEST(ParseLine, SkipCountCountsDroppedTokens) {
  arofdoubleM values;
  // Leading spaces produce no token. The skip count removes "1", the unreadable "x" is left out,
  // and a tab separates just like a space.
  ParseDoubles("  1 x 3,5\t4", 1, values);
  EXPECT_EQ(values, (arofdoubleM{3.5, 4.0}));
  ParseDoubles("1 2 3", 0, values);
  EXPECT_EQ(values, (arofdoubleM{1, 2, 3}));
  // Skipping more tokens than the line has is allowed. It also clears what the previous call left
  // in the array.
  ParseDoubles("1 2 3", 5, values);
  EXPECT_TRUE(values.empty());
  ParseDoubles("", 0, values);
  EXPECT_TRUE(values.empty());
}

TEST(ParseLine, TrailingSeparatorsGiveOneEmptyToken) {
  // One separator after the last token adds nothing, two or more add a single empty token. A line
  // made only of separators gives one empty token, while an empty line gives none. Runs between
  // tokens count as one separator. The empty token is counted like the others, so skipping 2 in "a
  // b  " leaves just that one.
  struct Case {
    const char* line;
    int32_t skip;
    arofstrM expected;
  } cases[] = {
      {"a b  ", 0, {"a", "b", ""}}, {"a b ", 0, {"a", "b"}},  {"", 0, {}},
      {"   ", 0, {""}},             {"\t\t", 0, {""}},        {" ", 0, {""}},
      {"a", 0, {"a"}},              {"a\tb", 1, {"b"}},       {"a b  ", 2, {""}},
      {"  a  b", 0, {"a", "b"}},
  };
  for (const Case& c : cases) {
    // Starts with an old entry, so a call that appended instead of replacing would fail.
    arofstrM tokens{"stale"};
    ParseStrings(c.line, c.skip, tokens);
    EXPECT_EQ(tokens, c.expected) << '"' << c.line << '"';
  }
}

TEST(ParseLine, IntsRoundHalvesToEvenAndDropOutOfRange) {
  arofintM values;
  ParseInts("2.5 3.5 -2.5 7", 0, values);
  EXPECT_EQ(values, (arofintM{2, 4, -2, 7}));
  // 1e12 does not fit an int32 and is dropped, not cut to the limit, and the same happens to the
  // unreadable "x". The result can therefore be shorter than the line.
  ParseInts("1e12 5 x", 0, values);
  EXPECT_EQ(values, (arofintM{5}));
}

// ---------------------------------------------------------------------------------
// Arrays

TEST(Arrays, DeleteAtRemovesEntryOrTheLast) {
  arofdoubleM out;
  DeleteDoubleAt({1, 2, 3}, 1, out);
  EXPECT_EQ(out, (arofdoubleM{1, 3}));
  // An index past the end removes the last entry instead of being ignored, whereas -1 removes
  // nothing. Callers that pass a failed search result of -1 thus get an unchanged copy.
  DeleteDoubleAt({1, 2, 3}, 7, out);
  EXPECT_EQ(out, (arofdoubleM{1, 2}));
  DeleteDoubleAt({}, 0, out);
  EXPECT_TRUE(out.empty());
  DeleteDoubleAt({1, 2}, -1, out);
  EXPECT_EQ(out, (arofdoubleM{1, 2}));
  arofdoubleM same{4, 5, 6};
  DeleteDoubleAt(same, 0, same);  // source and copy may be the same array
  EXPECT_EQ(same, (arofdoubleM{5, 6}));
  arofboolM flags;
  DeleteBoolAt({1, 0, 1}, 2, flags);
  EXPECT_EQ(flags, (arofboolM{1, 0}));
}

TEST(Arrays, CopiesAreIndependentAndFillsReachEveryLevel) {
  ararofdoubleM source{{1, 2}, {3}};
  ararofdoubleM copy;
  CopyDoubleArray2D(source, copy);
  // Changes an inner array of the copy, which would show up in the source if only the outer level
  // had been copied.
  copy[1][0] = 9;
  EXPECT_EQ(source[1][0], 3);
  FillDoubleArray2D(copy, 0.5);
  EXPECT_EQ(copy, (ararofdoubleM{{0.5, 0.5}, {0.5}}));
  arararofdoubleM cube{{{1}, {2, 3}}, {}};
  // Fills change values and never the shape: rows keep their different lengths and the empty slice
  // stays empty.
  FillDoubleArray3D(cube, -1);
  EXPECT_EQ(cube, (arararofdoubleM{{{-1}, {-1, -1}}, {}}));
  ararofintM ints{{1}, {2, 3}};
  FillIntArray2D(ints, 7);
  EXPECT_EQ(ints, (ararofintM{{7}, {7, 7}}));
  arofboolM flags(3, 0);
  FillBoolArray(flags, true);
  EXPECT_EQ(flags, (arofboolM{1, 1, 1}));
  arofdoubleM e;
  ExpArray({0.0, 1.0}, e);
  EXPECT_DOUBLE_EQ(e[1], std::exp(1.0));
  complexM a = MakeComplex(1, 2), b = MakeComplex(3, 4);
  SwapComplex(a, b);
  EXPECT_EQ(a, (complexM{3, 4}));
}

TEST(Arrays, LinearInterpolateAndCountValues) {
  EXPECT_DOUBLE_EQ(LinearInterpolate(5, 0, 10, 1, 3), 2.0);
  // Outside the interval the line is continued: at 15 the result is 1 + 2 * 15 / 10 = 4. The table
  // and polyline functions hold their end values instead.
  EXPECT_DOUBLE_EQ(LinearInterpolate(15, 0, 10, 1, 3), 4.0);
  // An interval of zero width returns the first y value instead of dividing by zero.
  EXPECT_EQ(LinearInterpolate(5, 2, 2, 7, 9), 7.0);
  EXPECT_EQ(CountValues({NoValue, 1, NoValue, 2}), 2);
  EXPECT_EQ(CountValues({}), 0);
}

TEST(RobustMean, RejectsOutliersUntilTheRejectedIndexIsBelowTwo) {
  // Each pass takes the mean and rejects the entry farthest from it, the first one on a tie. The
  // result is the mean taken before the last rejection: for 1, 2, 3, 100 the second pass has mean
  // 2, rejects index 0 and stops, and 2 is returned, not 2.5. Indices refer to the original list,
  // so the order of the input affects the result.
  struct Case {
    arofdoubleM values;
    double expected;
  } cases[] = {
      {{NoValue, NoValue}, NoValue},
      {{}, NoValue},
      {{5}, 5},
      {{1, 2, 3, 100}, 2},          // passes: 26.5 rejects index 3; 2 rejects index 0
      {{100, 2, 3, 4}, 27.25},      // the first pass rejects index 0 and stops
      {{3, 3, 3}, 3},               // nothing deviates: no rejection
      {{1, NoValue, 2, 3, 50}, 2},  // no-value entries never count
      {{NoValue, 4, NoValue}, 4},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(RobustMean(c.values), c.expected);
    EXPECT_DOUBLE_EQ(RobustMeanPlain(c.values), c.expected);
  }
  // NaN is not treated as a missing entry. It carries through to the result.
  EXPECT_TRUE(std::isnan(RobustMean({1, kNaN, 3})));
}

TEST(RobustMean, SortedMethodAgreesWithThePlainOneOnRandomLists) {
  // Values on a coarse grid, so that ties (equal values, equal deviations on both
  // sides of the mean) are frequent and the sums are exact.
  std::mt19937 random(11);
  std::uniform_int_distribution<int> grid(-8, 8), kind(0, 9), length(0, 50);
  for (int trial = 0; trial < 3000; ++trial) {
    arofdoubleM values(static_cast<size_t>(length(random)));
    const double scale = trial % 3 == 0 ? 100.0 : 1.0;
    for (double& v : values) {
      const int k = kind(random);
      // About one entry in ten is NoValue and one in ten is scaled up to act as an outlier. The
      // rest are multiples of 0.5, enlarged a hundredfold in every third trial.
      v = k == 0 ? NoValue : k == 1 ? grid(random) * 40.0 * scale : grid(random) * 0.5 * scale;
    }
    const double plain = RobustMeanPlain(values), fast = RobustMean(values);
    // The comparison is exact on purpose: a different choice among tied entries would change the
    // result, and a tolerance could hide it.
    EXPECT_EQ(fast, plain) << "trial " << trial << ", " << values.size() << " values";
  }
}

TEST(ColorRamp, SpreadsStopsOrCopiesThem) {
  arofintM colors;
  // The first argument is the highest index, so 4 gives five colours. The steps of 63.75 per
  // component round to 64, 128, 191 and 255.
  ColorRamp(4, {0x000000, 0xFFFFFF}, colors);
  ASSERT_EQ(colors.size(), 5u);
  const int greys[] = {0, 64, 128, 191, 255};
  // Multiplying by 0x010101 puts the same grey value into all three components.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(colors[static_cast<size_t>(i)], greys[i] * 0x010101) << i;
  // Two colours cannot hold three stops, so the first stops are copied as they are and nothing is
  // blended.
  ColorRamp(1, {0x0000FF, 0x00FF00, 0xFF0000}, colors);
  EXPECT_EQ(colors, (arofintM{0x0000FF, 0x00FF00}));
  // Three stops over five colours: the middle stop lands on index 2.
  ColorRamp(4, {0x0000FF, 0x00FF00, 0xFF0000}, colors);
  EXPECT_EQ(colors[0], 0x0000FF);
  EXPECT_EQ(colors[2], 0x00FF00);
  EXPECT_EQ(colors[4], 0xFF0000);
  EXPECT_EQ(colors[1], 0x008080);  // 127.5 rounds to 128 in both components
  // A single stop fills the whole ramp, no stops at all give zeros, and a negative highest index
  // gives an empty array.
  ColorRamp(3, {0x123456}, colors);
  EXPECT_EQ(colors, (arofintM{0x123456, 0x123456, 0x123456, 0x123456}));
  ColorRamp(2, {}, colors);
  EXPECT_EQ(colors, (arofintM{0, 0, 0}));
  ColorRamp(-5, {1, 2}, colors);
  EXPECT_TRUE(colors.empty());
}

TEST(ColorRamp, ResolvesSystemColoursThroughTheInstalledHook) {
  // A stop with the top bit set is passed through the hook before blending. The casts are needed
  // because such constants are unsigned and do not fit an int32 literal.
  SetSystemColorResolver([](int32_t c) { return c == static_cast<int32_t>(0x8000000F) ? 0xFFFFFF : 0; });
  arofintM colors;
  ColorRamp(2, {0, static_cast<int32_t>(0x8000000F)}, colors);
  EXPECT_EQ(colors[2], 0xFFFFFF);
  // Passing null removes the hook, after which the built-in colours apply. It also keeps the
  // lambda from affecting later tests.
  SetSystemColorResolver(nullptr);
  ColorRamp(2, {0, static_cast<int32_t>(0x80000005)}, colors);  // window colour: white
  EXPECT_EQ(colors[2], 0xFFFFFF);
}

// ---------------------------------------------------------------------------------
// Numerical routines

TEST(Extremes, PickByClassAndSkipNoValue) {
  // Class 0 takes all entries, 1 only positive and 2 only negative ones. Class 2 compares by
  // magnitude, so the maximum of -3 and -7 is -7 and the minimum is -3. Zero belongs to neither
  // signed class.
  const arofdoubleM negatives{NoValue, -3, -7};
  EXPECT_EQ(MaxOfArray(negatives, 2), -7);
  EXPECT_EQ(MinOfArray(negatives, 2), -3);
  EXPECT_EQ(MinOfArray({0, 2, 5}, 1), 2);
  EXPECT_EQ(MaxOfArray({0, 2, 5}, 1), 5);
  // With nothing to compare in class 0, the starting values come back: -1e20 for the maximum and
  // 1e20 for the minimum.
  EXPECT_EQ(MaxOfArray({}, 0), -1e20);
  EXPECT_EQ(MinOfArray({}, 0), 1e20);
  EXPECT_EQ(MinOfArray({1, 2}, 1), 1);
  // When a signed class has no matching entry the result has the opposite sign to the class: -1e20
  // for positive, 1e20 for negative. An unknown class such as 3 returns 0.
  EXPECT_EQ(MinOfArray({-1, 0}, 1), -1e20);
  EXPECT_EQ(MaxOfArray({1, 2}, 2), 1e20);
  EXPECT_EQ(MinOfArray({1, 2}, 3), 0);
  EXPECT_EQ(MaxOfArray({NoValue, 4, -9, 6}, 0), 6);
  EXPECT_EQ(MinOfArray({NoValue, 4, -9, 6}, 0), -9);
  EXPECT_EQ(MaxOfArray({kNaN, 1, 3}, 0), 3);
}

TEST(SignedLog, IsOddAndInvertible) {
  EXPECT_EQ(SignedLog(0, 3), 0.0);
  // With 1 as the second argument the value is -log10(1 + 99) = -2. The 1 inside the logarithm
  // keeps the function finite at zero and lets it pass through the origin.
  EXPECT_DOUBLE_EQ(SignedLog(-99, 1), -2.0);
  EXPECT_DOUBLE_EQ(SignedLogInverse(2, 1), 99.0);
  for (double x : {-250.0, -1.0, 0.5, 42.0})
    EXPECT_NEAR(SignedLogInverse(SignedLog(x, 2.5), 2.5), x, 1e-12 * std::fabs(x));
}

TEST(Interpolation, TablesAndPolylinesHoldEndValues) {
  const arofcomplexM line{{0, 1}, {10, 3}};
  EXPECT_DOUBLE_EQ(InterpolateComplex(line, 5), 2.0);
  EXPECT_DOUBLE_EQ(InterpolateComplex(line, -1), 1.0);
  EXPECT_DOUBLE_EQ(InterpolateComplex(line, 20), 3.0);
  EXPECT_EQ(InterpolateComplex({}, 3), 0.0);
  const arofdoubleM xs{0, 1, 3}, ys{0, 10, 30};
  // The point lies halfway between (1, 10) and (3, 30). Positions outside the table take the
  // nearest end value, and an empty table gives 0.
  EXPECT_DOUBLE_EQ(InterpolateTable(xs, ys, 2), 20.0);
  EXPECT_DOUBLE_EQ(InterpolateTable(xs, ys, -5), 0.0);
  EXPECT_DOUBLE_EQ(InterpolateTable(xs, ys, 9), 30.0);
  EXPECT_EQ(InterpolateTable({}, {}, 1), 0.0);
  arofdoubleM out;
  ResampleLinear({-1, 0.5, 2, 5}, xs, ys, out);
  EXPECT_EQ(out, (arofdoubleM{0, 5, 20, 30}));
  // The output has one entry per requested position even if the table is empty, in which case they
  // are all zero.
  ResampleLinear({1, 2}, {}, {}, out);
  EXPECT_EQ(out, (arofdoubleM{0, 0}));
}

TEST(Spline, ReproducesCubicsAndLines) {
  // The end conditions match the cubic through four end points, so any cubic is exact.
  const arofdoubleM xs{-1, 0, 0.5, 2, 3.5, 4};
  auto cubic = [](double x) { return x * x * x - 2 * x * x + 0.5 * x + 1; };
  arofdoubleM ys;
  for (double x : xs) ys.push_back(cubic(x));
  arofdoubleM b, c, d;
  SplineCoeffs(xs, ys, b, c, d);
  // Clears what SplineValue remembers from an earlier table before this one is evaluated. The last
  // position goes back from 4.0 to 2.0, so the result must not depend on rising positions.
  ResetSplineState();
  for (double u : {-1.0, -0.3, 0.25, 1.7, 3.9, 4.0, 2.0})
    EXPECT_NEAR(SplineValue(xs, ys, b, c, d, u), cubic(u), 1e-10) << u;
  // Collinear points: three of them and two of them give the line.
  EXPECT_NEAR(SplineAt({0, 1, 3}, {1, 3, 7}, 2.0), 5.0, 1e-12);
  EXPECT_NEAR(SplineAt({0, 2}, {1, 5}, 1.5), 4.0, 1e-12);
  EXPECT_EQ(SplineAt({}, {}, 1.0), 0.0);
  // A single point acts as a constant for any position, and an empty table gives 0.
  EXPECT_EQ(SplineAt({1}, {4}, 9.0), 4.0);
  EXPECT_TRUE(std::isnan(SplineAt({0, 1, 2}, {0, 1, 4}, kNaN)));
  SplineAt({0, kNaN, 2, 3}, {0, 1, 4, 5}, 2.5);  // an unordered abscissa must not hang
}

TEST(Bessel, AgreesWithReferenceValues) {
  struct Case {
    double x, k0, k1, i0, i1;
  } cases[] = {
      {0.1, 2.4270690247, 9.8538447809, 1.0025015629, 0.0500625261},
      {1.0, 0.4210244382, 0.6019072302, 1.2660658778, 0.5651591040},
      {2.0, 0.1138938727, 0.1398658818, 2.2795853023, 1.5906368546},
      {5.0, 0.0036910983, 0.0040446134, 27.239871823, 24.335642142},
  };
  for (const Case& c : cases) {
    // Dividing by the reference makes the tolerance relative, which matters because the values
    // range from about 0.004 to 27.
    EXPECT_NEAR(BesselK0(c.x) / c.k0, 1.0, 1e-7) << c.x;
    EXPECT_NEAR(BesselK1(c.x) / c.k1, 1.0, 1e-7) << c.x;
    EXPECT_NEAR(BesselI0(c.x) / c.i0, 1.0, 1e-7) << c.x;
    EXPECT_NEAR(BesselI1(c.x) / c.i1, 1.0, 1e-7) << c.x;
  }
  // I1 is odd and I0 is even, so negative arguments are valid for both. K0 grows without bound
  // towards zero and must return infinity there.
  EXPECT_DOUBLE_EQ(BesselI1(-1.0), -BesselI1(1.0));
  EXPECT_DOUBLE_EQ(BesselI0(-5.0), BesselI0(5.0));
  EXPECT_TRUE(std::isinf(BesselK0(0.0)));
}

// K1 of a wavenumber set at one distance is BesselK1(k r) to round-off, on both
// sides of the switch at 2 (including exactly 2), far into the exponential tail,
// through the subnormal numbers and down to where it underflows, and bit for bit the
// same in every width of vector register; a set holds at most Capacity wavenumbers.
TEST(Bessel, WavenumberSetAgreesWithSingleValues) {
  const double ks[] = {1e-5, 3e-4, 0.0123, 0.25, 0.5, 1.0, 1.7, 2.0, 2.3, 7.5, 40.0, 900.0};
  const double rs[] = {1e-3, 0.05, 0.8, 1.0, 2.0, 3.3, 17.0, 96.0, 250.0, 4000.0};
  TBesselK1Set set;
  set.Assign(ks, std::size(ks));
  ASSERT_EQ(set.Count(), std::size(ks));
  bool subnormal = false;
  for (double r : rs) {
    double widest[std::size(ks)];
    // ForcedVectorLanes is 0 here, so the set chooses its own width. This result is the one the
    // forced widths are compared with.
    set.Evaluate(r, widest);
    for (int32_t lanes : {2, 4, 8}) {
      // The forced width is global. It is reset right after the call, since otherwise the next
      // distance would compute its comparison values with 8 lanes.
      VectorRegisters::ForcedVectorLanes = lanes;
      double out[std::size(ks)];
      set.Evaluate(r, out);
      VectorRegisters::ForcedVectorLanes = 0;
      for (size_t j = 0; j < std::size(ks); ++j) EXPECT_EQ(out[j], widest[j]) << lanes << " " << ks[j] << " " << r;
    }
    for (size_t j = 0; j < std::size(ks); ++j) {
      const double expected = BesselK1(ks[j] * r);
      // Once the single value underflows to zero a ratio is impossible, so the set has to give
      // exactly zero as well.
      if (expected == 0.0) {
        EXPECT_EQ(widest[j], 0.0) << ks[j] << " " << r;
      } else if (expected < std::numeric_limits<double>::min()) {
        // A subnormal value holds fewer digits.
        subnormal = true;
        EXPECT_NEAR(widest[j] / expected, 1.0, 1e-6) << ks[j] << " " << r;
      } else {
        EXPECT_NEAR(widest[j] / expected, 1.0, 1e-13) << ks[j] << " " << r;
      }
      // The set keeps the wavenumbers in the order of Assign, which is what allows the output to
      // be matched by index.
      EXPECT_EQ(set.K(j), ks[j]);
    }
  }
  // Guards the test itself: if no product fell into the subnormal range, that branch would pass
  // unnoticed. A k of 7.5 at r = 96, a product of 720, is one that does.
  EXPECT_TRUE(subnormal);
  std::vector<double> many(TBesselK1Set::Capacity + 5, 0.5);
  // Five more values than fit are offered. The surplus is left out, so callers with longer lists
  // have to divide them into several sets.
  set.Assign(many.data(), many.size());
  EXPECT_EQ(set.Count(), TBesselK1Set::Capacity);
}

namespace {
// Element (i, j) of U * diag(w) * V transposed. V is stored untransposed, hence the index order
// v[j][k].
double Reconstruct(const ararofdoubleM& u, const arofdoubleM& w, const ararofdoubleM& v, size_t i,
                   size_t j) {
  double s = 0;
  for (size_t k = 0; k < w.size(); ++k) s += u[i][k] * w[k] * v[j][k];
  return s;
}
}  // namespace

TEST(SingularValues, DecompositionRebuildsTheMatrixWithOrthogonalFactors) {
  const ararofdoubleM a{{4, 1, -2, 2}, {1, 2, 0, 1}, {-2, 0, 3, -2}, {2, 1, -2, -1}, {1, 1, 1, 1}};
  // SVDecomp overwrites its first argument with U, so it works on a copy and the original stays
  // available for the comparison.
  ararofdoubleM u = a;
  arofdoubleM w;
  ararofdoubleM v;
  SVDecomp(u, w, v);
  ASSERT_EQ(w.size(), 4u);
  for (double s : w) EXPECT_GE(s, 0.0);
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = 0; j < 4; ++j) EXPECT_NEAR(Reconstruct(u, w, v, i, j), a[i][j], 1e-12);
  for (size_t p = 0; p < 4; ++p)
    for (size_t q = 0; q < 4; ++q) {
      // Checks that the columns of both factors are orthonormal. V is 4 x 4, but U has one row per
      // row of the matrix, so its sum runs over five.
      double vtv = 0, utu = 0;
      for (size_t k = 0; k < 4; ++k) vtv += v[k][p] * v[k][q];
      for (size_t k = 0; k < a.size(); ++k) utu += u[k][p] * u[k][q];
      EXPECT_NEAR(vtv, p == q ? 1.0 : 0.0, 1e-12);
      EXPECT_NEAR(utu, p == q ? 1.0 : 0.0, 1e-12);
    }
  // Singular values of diag(3, -2) are 3 and 2 (the sign moves into V).
  ararofdoubleM d{{3, 0}, {0, -2}};
  SVDecomp(d, w, v);
  // The test does not count on any order of the singular values, so they are sorted before the
  // comparison.
  std::sort(w.begin(), w.end());
  EXPECT_NEAR(w[0], 2.0, 1e-14);
  EXPECT_NEAR(w[1], 3.0, 1e-14);
}

TEST(SingularValues, SolveDropsDirectionsWithoutInformation) {
  arofdoubleM x;
  // The singular value 1e-10 is negligible beside the largest, 1, so its direction is dropped and
  // x[1] is exactly 0. Dividing by it would give 5e10.
  SVDSolve({{1, 0}, {0, 1e-10}}, {2, 5}, x);
  ASSERT_EQ(x.size(), 2u);
  EXPECT_NEAR(x[0], 2.0, 1e-14);
  EXPECT_EQ(x[1], 0.0);
  const ararofdoubleM a{{2, 1, 0}, {1, 3, 1}, {0, 1, 4}};
  SVDSolve(a, {3, 10, 14}, x);
  // A well-conditioned system is checked by putting the solution back into the equations, so no
  // solution has to be written out here.
  for (size_t i = 0; i < 3; ++i) {
    double s = 0;
    for (size_t j = 0; j < 3; ++j) s += a[i][j] * x[j];
    EXPECT_NEAR(s, (arofdoubleM{3, 10, 14})[i], 1e-12);
  }
  // Rank one: the minimum-norm solution of x + y = 2 (twice) is (1, 1).
  SVDSolve({{1, 1}, {1, 1}}, {2, 2}, x);
  EXPECT_NEAR(x[0], 1.0, 1e-12);
  EXPECT_NEAR(x[1], 1.0, 1e-12);
}

TEST(SingularValues, DegenerateInputNeitherCrashesNorHangs) {
  ararofdoubleM empty;
  arofdoubleM w, x;
  ararofdoubleM v;
  SVDecomp(empty, w, v);
  EXPECT_TRUE(w.empty());
  SVDSolve({}, {}, x);
  EXPECT_TRUE(x.empty());
  ararofdoubleM bad{{kNaN, 1}, {1, kInf}};
  // With NaN and infinity in the matrix only the return and the number of singular values are
  // checked. Their contents have no defined meaning.
  SVDecomp(bad, w, v);
  EXPECT_EQ(w.size(), 2u);
  ararofdoubleM wide{{1, 2, 3}};  // fewer rows than columns
  SVDecomp(wide, w, v);
  // The row count must still be 1 after the call. A single row has one nonzero singular value, its
  // length: sqrt(1 + 4 + 9).
  EXPECT_EQ(wide.size(), 1u);
  EXPECT_NEAR(*std::max_element(w.begin(), w.end()), std::sqrt(14.0), 1e-12);
  ararofdoubleM zero{{0, 0}, {0, 0}};
  // All singular values are zero, so every direction is dropped and the solution is zero instead
  // of the result of a division by zero.
  SVDSolve(zero, {1, 1}, x);
  EXPECT_EQ(x, (arofdoubleM{0, 0}));
}

}  // namespace test_supermath2d
