/*
 * Numerical helpers for plain vectors and text: number formatting and parsing, array statistics,
 * colour ramps, singular value decomposition, cubic splines, table interpolation, Bessel functions
 * and line splitting. Formatting of fractions starts from the shortest decimal digits and rounds
 * those, and the Parse functions share one tokeniser. Some jobs come in two steps: SVDecomp before
 * SVBackSub, SplineCoeffs before SplineValue, Assign before Evaluate. Three variables outlive a
 * call, namely the colour resolver, the decimal separator and the last spline interval, so
 * ColorRamp and FloatToStrGeneral can depend on what was set before.
 */
#include "numerics/Supermath2d.h"
#include "numerics/VectorRegisters.h"

#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <utility>
#include <vector>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace Supermath2d {

namespace {

// While this is empty, ToRgb takes negative colours from the table below.
std::function<int32_t(int32_t)> g_systemColorResolver;
// Goes into the text of FloatToStrGeneral; FixedText writes '.' whatever is set here.
char g_localeDecimalSeparator = '.';

// Classic default values of the system colours, by index (RGB hex as written).
constexpr std::array<uint32_t, 31> kDefaultSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x3399FF, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x434E54, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

// Non-negative colours pass through. A negative one is a system colour whose low byte is the
// index: 0x80000002 picks entry 2, 0x99B4D1, and the red and blue bytes change places to give
// 0xD1B499. An index past the table gives 0, which is black.
int32_t ToRgb(int32_t color) {
  if (color >= 0) return color;
  if (g_systemColorResolver) return g_systemColorResolver(color);
  const uint32_t index = static_cast<uint32_t>(color) & 0xFFu;
  if (index >= kDefaultSystemColors.size()) return 0;
  const uint32_t rgb = kDefaultSystemColors[index];
  return static_cast<int32_t>(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
}

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// The shared tokeniser: hands every token with its counter to step.
template <typename Step>
void Tokenise(const std::string& line, Step step) {
  const size_t L = line.size();
  if (L == 0) return;
  // Starts at -1 because it is raised before each call of step, so the first token has number 0.
  int32_t counter = -1;
  size_t p = 1;  // 1-based position
  while (p <= L) {
    while (p <= L && IsSeparator(line[p - 1])) ++p;
    const size_t start = p;
    while (p <= L && !IsSeparator(line[p - 1])) ++p;
    ++counter;
    step(line.substr(start - 1, p - start), counter);
    // One trailing separator ends the loop here. With two or more, the loop runs once more and
    // hands over an empty token with its own number: "1" followed by two blanks gives "1" as token
    // 0 and "" as token 1.
    if (p >= L) break;
  }
}

// A token of a data file as a real.
bool ReadFileNumber(const std::string& text, double& value) {
  return SysUtils::TryTextToFloat(text, value, SysUtils::TNumberText::ntFile);
}

}  // namespace

// An empty function brings the built-in table back into use.
void SetSystemColorResolver(std::function<int32_t(int32_t)> resolver) {
  g_systemColorResolver = std::move(resolver);
}

void SetLocaleDecimalSeparator(char separator) { g_localeDecimalSeparator = separator; }

char GetLocaleDecimalSeparator() { return g_localeDecimalSeparator; }

namespace detail {

// Shortest decimal digits that read back as |x| (no leading zeros) and the decimal
// exponent of the first digit; rounding starts from these, so that a value typed as
// 0.125 rounds like the text the user sees.
void ShortestDigits(double x, std::string& digits, int& exponent) {
  std::array<char, 64> buf{};
  // Without a precision argument to_chars writes the fewest digits that read back as the same
  // double; 64 characters are ample for that in scientific form.
  const auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(x),
                                       std::chars_format::scientific);
  digits.clear();
  exponent = 0;
  if (ec != std::errc()) return;
  const std::string sci(buf.data(), ptr);
  const size_t ePos = sci.find('e');
  for (size_t i = 0; i < ePos; ++i)
    if (sci[i] != '.') digits += sci[i];
  // atoi also reads the sign: 0.125 is written as 1.25e-01, which leaves the digits "125" and the
  // exponent -1.
  exponent = std::atoi(sci.c_str() + ePos + 1);
}

// Keeps the first `count` digits, rounding half up; a carry adds a leading digit and
// raises the exponent.
void RoundDigits(std::string& digits, int& exponent, size_t count) {
  // Too few digits are left as they are, without padding; FixedText and FloatToStrGeneral append
  // the zeros they need themselves.
  if (digits.size() <= count) return;
  // The first dropped digit alone decides, as half is rounded up whatever follows it.
  const bool up = digits[count] >= '5';
  digits.resize(count);
  if (!up) return;
  size_t i = count;
  while (i > 0) {
    --i;
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  // Reached only when all kept digits were 9. "996" cut to two digits turns into "00", then "100",
  // then "10" with the exponent one higher, so 9.96 becomes 10. The length stays at count.
  digits.insert(digits.begin(), '1');
  digits.pop_back();
  ++exponent;
}

std::string FixedText(double x, int32_t decimals) {
  if (!std::isfinite(x)) return "*";
  // A negative count of decimals is taken as 0, and the upper limit bounds the length of the text.
  decimals = std::clamp(decimals, 0, 400);
  std::string integer;  // round(|x| * 10^decimals) as decimal digits
  if (x != 0.0) {
    std::string digits;
    int exponent = 0;
    ShortestDigits(x, digits, exponent);
    const long k = static_cast<long>(exponent) + 1 + decimals;  // digits before the cut
    if (k < 0) {
      // Even the first digit lies beyond the one that decides the rounding: 0.007 with one decimal
      // has k = -1 and can only become 0.
      integer = "0";
    } else if (k == 0) {
      // The first digit itself decides the rounding, and RoundDigits with a count of 0 would leave
      // no digit at all. With one decimal, 0.07 becomes 0.1 and 0.04 becomes 0.0.
      integer = digits[0] >= '5' ? "1" : "0";
    } else {
      RoundDigits(digits, exponent, static_cast<size_t>(k));
      // Computed anew because a carry may have raised the exponent. For 9.96 with one decimal k is
      // 2, the digits become "10" and kept is 3, so one zero is appended and the text is 10.0.
      const long kept = static_cast<long>(exponent) + 1 + decimals;
      integer = digits;
      if (static_cast<long>(integer.size()) < kept)
        integer.append(static_cast<size_t>(kept - static_cast<long>(integer.size())), '0');
    }
  } else {
    integer = "0";
  }
  // Leading zeros ensure at least one digit before the point: 0.07 with two decimals has the
  // integer "7", which is padded to "007" and becomes 0.07.
  if (integer.size() < static_cast<size_t>(decimals) + 1)
    integer.insert(0, static_cast<size_t>(decimals) + 1 - integer.size(), '0');
  std::string text = integer;
  if (decimals > 0) text.insert(text.size() - static_cast<size_t>(decimals), 1, '.');
  // A negative value that rounds to zero loses its sign, so -0.04 with one decimal reads 0.0
  // rather than -0.0.
  const bool allZero = integer.find_first_not_of('0') == std::string::npos;
  if (x < 0.0 && !allZero) text.insert(0, 1, '-');
  return text;
}

}  // namespace detail

// ---------------------------------------------------------------------------------
// Number text

double StrToFloatChecked(const std::string& text, bool inclusive, double lower, double upper) {
  double value = 0.0;
  // Text that does not convert and a value outside the limits give the same answer, so a caller
  // cannot tell the two apart.
  if (!ReadFileNumber(text, value)) return NoValue;
  // Equal limits switch the range check off, whatever their common value.
  if (lower == upper) return value;
  // A limit of 0 means no limit on that side: with lower 0 and upper 10 the value -3 is accepted.
  if (lower != 0.0) {
    const bool ok = inclusive ? value >= lower : value > lower;
    if (!ok) return NoValue;
  }
  if (upper != 0.0) {
    const bool ok = inclusive ? value <= upper : value < upper;
    if (!ok) return NoValue;
  }
  return value;
}

std::string FloatToStrDec(int32_t N, uint8_t mode, std::string& text, double x) {
  if (x == NoValue || !std::isfinite(x)) {
    text.assign(1, '*');
    return text;
  }
  // Whole numbers ignore both N and mode: 5.0 is written as 5, never as 5.00.
  if (x == std::nearbyint(x)) {
    // Whole numbers (also those beyond the 64-bit integer range) without a point.
    if (std::fabs(x) < 9223372036854775808.0)
      text = std::to_string(static_cast<int64_t>(x));
    else
      text = detail::FixedText(x, 0);
    return text;
  }
  int32_t d = N;
  // Mode 1 fits the decimals to the size of the value. With N = 2, 12.3456 gets three decimals and
  // reads 12.346, while 0.012345 has a logarithm of about -1.9, gets 2 + 2 decimals and reads
  // 0.0123.
  if (mode == 1) {
    const double lg = std::log10(std::fabs(x));
    if (lg >= 0.0)
      d = N + 1;
    else
      d = N + static_cast<int32_t>(std::ceil(std::fabs(lg)));
  }
  text = detail::FixedText(x, d);
  return text;
}

std::string FloatToStrDec(int32_t N, uint8_t mode, double x) {
  std::string text;
  return FloatToStrDec(N, mode, text, x);
}

std::string FloatToStrGeneral(int32_t N, std::string& text, double x) {
  if (x == NoValue || !std::isfinite(x)) {
    text.assign(1, '*');
    return text;
  }
  // Zero is settled here because its digits say nothing about size and would otherwise go through
  // the rounding and trimming below.
  if (x == 0.0) {
    text.assign(1, '0');
    return text;
  }
  // At least one digit is needed for a mantissa, and 17 significant digits are enough to identify
  // any double.
  const int32_t digits = std::clamp(N, 1, 17);
  std::string mantissa;  // significant digits without the point
  int exponent = 0;
  detail::ShortestDigits(x, mantissa, exponent);
  // Must come before the choice of form, as a carry can raise the exponent: 999.6 with N = 3
  // becomes digits "100" with exponent 3 and is written 1E3.
  detail::RoundDigits(mantissa, exponent, static_cast<size_t>(digits));
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();

  std::string body;
  // Scientific form is used when the integer part needs more digits than were asked for or the
  // value is very small. With N = 3, 1234.5 reads 1.23E3 and 123.4 reads 123; 0.00001 stays in
  // plain form and 0.000001 reads 1E-6, given '.' as separator.
  if (exponent < -5 || exponent >= digits) {
    body = mantissa.substr(0, 1);
    if (mantissa.size() > 1) body += g_localeDecimalSeparator + mantissa.substr(1);
    body += "E" + std::to_string(exponent);
  } else if (exponent < 0) {
    body = "0";
    body += g_localeDecimalSeparator;
    // The exponent -3 of 0.00123 asks for two zeros between the separator and the digits.
    body += std::string(static_cast<size_t>(-exponent - 1), '0') + mantissa;
  } else {
    const size_t intCount = static_cast<size_t>(exponent) + 1;
    if (mantissa.size() <= intCount) {
      // Puts back the zeros trimmed from the mantissa: 100 arrives here as "1" with exponent 2 and
      // needs two of them.
      body = mantissa + std::string(intCount - mantissa.size(), '0');
    } else {
      body = mantissa.substr(0, intCount) + g_localeDecimalSeparator + mantissa.substr(intCount);
    }
  }
  text = (x < 0.0 ? "-" : "") + body;
  return text;
}

std::string FloatToStrGeneral(int32_t N, double x) {
  std::string text;
  return FloatToStrGeneral(N, text, x);
}

std::string ArrayToStr(const arofdoubleM& values, const std::string& prefix, int32_t N,
                       uint8_t mode, std::string& text) {
  text = prefix;
  for (size_t i = 0; i < values.size(); ++i) {
    // No blank goes between prefix and the first value, so a prefix that needs one must end with
    // it.
    if (i > 0) text += ' ';
    text += FloatToStrDec(N, mode, values[i]);
  }
  return text;
}

// Tokens that do not convert are dropped without a placeholder but still count towards skip. If a
// and b do not convert, "a 1 b 2" with skip 1 gives {1, 2}, so an index in values need not match
// the column in the line.
void ParseDoubles(const std::string& line, int32_t skip, arofdoubleM& values) {
  values.clear();
  Tokenise(line, [&](const std::string& token, int32_t counter) {
    double v = 0.0;
    if (ReadFileNumber(token, v) && counter >= skip) values.push_back(v);
  });
}

void ParseInts(const std::string& line, int32_t skip, arofintM& values) {
  values.clear();
  Tokenise(line, [&](const std::string& token, int32_t counter) {
    double v = 0.0;
    if (!ReadFileNumber(token, v) || counter < skip) return;
    // Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives
    // 4.
    const double r = std::nearbyint(v);
    // A value beyond the 32-bit range is treated like a token that does not convert.
    if (r < -2147483648.0 || r > 2147483647.0) return;
    values.push_back(static_cast<int32_t>(r));
  });
}

void ParseStrings(const std::string& line, int32_t skip, arofstrM& tokens) {
  tokens.clear();
  Tokenise(line, [&](const std::string& token, int32_t counter) {
    if (counter >= skip) tokens.push_back(token);
  });
}

// ---------------------------------------------------------------------------------
// Arrays and small helpers

void FillDoubleArray(arofdoubleM& values, double value) {
  // The Fill functions keep the size of the array and overwrite what is there; an empty array
  // stays empty.
  std::fill(values.begin(), values.end(), value);
}

// Each row is filled at its own length, so rows may differ in size.
void FillDoubleArray2D(ararofdoubleM& values, double value) {
  for (auto& row : values) FillDoubleArray(row, value);
}

void FillDoubleArray3D(arararofdoubleM& values, double value) {
  for (auto& plane : values) FillDoubleArray2D(plane, value);
}

void FillIntArray(arofintM& values, int32_t value) {
  std::fill(values.begin(), values.end(), value);
}

void FillIntArray2D(ararofintM& values, int32_t value) {
  for (auto& row : values) FillIntArray(row, value);
}

void FillBoolArray(arofboolM& values, bool flag) {
  std::fill(values.begin(), values.end(), static_cast<uint8_t>(flag ? 1 : 0));
}

void CopyDoubleArray(const arofdoubleM& source, arofdoubleM& copy) { copy = source; }
void CopyDoubleArray2D(const ararofdoubleM& source, ararofdoubleM& copy) { copy = source; }
void CopyIntArray(const arofintM& source, arofintM& copy) { copy = source; }
void CopyBoolArray(const arofboolM& source, arofboolM& copy) { copy = source; }
void CopyComplexArray(const arofcomplexM& source, arofcomplexM& copy) { copy = source; }

namespace {
// Removes element k, where an index past the end removes the last element and a negative one
// removes nothing: k = 9 on three elements drops the third. The work is done on a local vector, so
// source and copy may be the same object.
template <typename T>
void DeleteAt(const std::vector<T>& source, int32_t k, std::vector<T>& copy) {
  std::vector<T> result(source);
  if (!result.empty() && k >= 0) {
    const size_t index = std::min(static_cast<size_t>(k), result.size() - 1);
    result.erase(result.begin() + static_cast<std::ptrdiff_t>(index));
  }
  copy = std::move(result);
}
}  // namespace

void DeleteDoubleAt(const arofdoubleM& source, int32_t k, arofdoubleM& copy) {
  DeleteAt(source, k, copy);
}

void DeleteBoolAt(const arofboolM& source, int32_t k, arofboolM& copy) {
  DeleteAt(source, k, copy);
}

void SwapDouble(double& a, double& b) { std::swap(a, b); }
void SwapInt(int32_t& a, int32_t& b) { std::swap(a, b); }
void SwapComplex(complexM& a, complexM& b) { std::swap(a, b); }

complexM MakeComplex(double x, double z) { return complexM{x, z}; }

// The results are built aside and moved in at the end, so values and results may be the same
// array.
void ExpArray(const arofdoubleM& values, arofdoubleM& results) {
  arofdoubleM out(values.size());
  for (size_t i = 0; i < values.size(); ++i) out[i] = std::exp(values[i]);
  results = std::move(out);
}

double LinearInterpolate(double x, double x0, double x1, double y0, double y1) {
  // Two points at the same abscissa would divide by zero; the first ordinate is returned instead.
  if (x1 == x0) return y0;
  // There is no clamping: an x outside x0 to x1 is extrapolated along the same line.
  // InterpolateFrom treats the ends of a table itself for that reason.
  return y0 + (x - x0) / (x1 - x0) * (y1 - y0);
}

int32_t CountValues(const arofdoubleM& values) {
  return static_cast<int32_t>(
      std::count_if(values.begin(), values.end(), [](double v) { return v != NoValue; }));
}

// Repeats two passes: take the mean of the values still in use, then drop the one farthest from
// it. Each round costs a full scan, so the time can grow with the square of the length; RobustMean
// gets there faster for finite values.
double RobustMeanPlain(const arofdoubleM& values) {
  if (CountValues(values) == 0) return NoValue;
  arofboolM inUse(values.size(), 1);
  for (;;) {
    double sum = 0.0;
    int32_t count = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      if (inUse[i] && values[i] != NoValue) {
        sum += values[i];
        ++count;
      }
    }
    const double mean = sum / count;
    if (count <= 1) return mean;
    double largest = 0.0;
    std::ptrdiff_t rejected = -1;
    for (size_t i = 0; i < values.size(); ++i) {
      if (!inUse[i] || values[i] == NoValue) continue;
      const double deviation = std::fabs(values[i] - mean);
      // The strict comparison lets the first position win a tie, a rule that RobustMean has to
      // follow to pick the same value.
      if (deviation > largest) {
        largest = deviation;
        rejected = static_cast<std::ptrdiff_t>(i);
      }
    }
    if (rejected >= 0) inUse[static_cast<size_t>(rejected)] = 0;
    // -1 means that nothing deviates from the mean; a pick at position 0 or 1 ends the loop as
    // well. The mean returned was taken before this last pick. For {10, 11, 12, 50} the first mean
    // is 20.75 and drops 50; the next is 11, the pick is position 0, and 11 is returned.
    if (rejected <= 1) return mean;
  }
}

double RobustMean(const arofdoubleM& values) {
  // The value farthest from the mean is always the smallest or the largest one
  // left: the values are sorted once, grouped by value with their positions in
  // increasing order, and taken from the two ends.
  std::vector<std::pair<double, size_t>> sorted;
  sorted.reserve(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i] == NoValue) continue;
    // NaN has no place in a sort order and infinities spoil a running sum, so such data goes
    // through the plain version.
    if (!std::isfinite(values[i])) return RobustMeanPlain(values);
    sorted.emplace_back(values[i], i);
  }
  if (sorted.empty()) return NoValue;
  // Pairs sort by value and then by position, which puts the earliest position at the start of
  // each run of equal values.
  std::sort(sorted.begin(), sorted.end());
  // Runs of equal values: [start, end) in `sorted`, consumed from start (the first
  // position wins a tie).
  std::vector<std::pair<size_t, size_t>> runs;
  for (size_t i = 0; i < sorted.size();) {
    size_t j = i;
    while (j < sorted.size() && sorted[j].first == sorted[i].first) ++j;
    runs.emplace_back(i, j);
    i = j;
  }
  double sum = 0.0;
  // Adding in the order of the input, not the sorted one, makes the first mean the same as in
  // RobustMeanPlain down to the rounding.
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i] != NoValue) sum += values[i];
  size_t count = sorted.size();
  size_t low = 0, high = runs.size() - 1;
  for (;;) {
    const double mean = sum / static_cast<double>(count);
    if (count <= 1) return mean;
    const auto& [lowValue, lowPosition] = sorted[runs[low].first];
    const auto& [highValue, highPosition] = sorted[runs[high].first];
    const double lowDeviation = std::fabs(lowValue - mean), highDeviation = std::fabs(highValue - mean);
    const double largest = std::max(lowDeviation, highDeviation);
    // Corresponds to the case in RobustMeanPlain where no value is picked. Written with a negation
    // so that a NaN deviation also ends the loop.
    if (!(largest > 0.0)) return mean;
    bool takeLow = lowDeviation > highDeviation || (lowDeviation == highDeviation && lowPosition < highPosition);
    // With a single run left both ends are the same entry and the test above yields false; taking
    // the low end keeps high from stepping below its run.
    if (low == high) takeLow = true;
    const size_t run = takeLow ? low : high;
    const size_t rejected = sorted[runs[run].first].second;
    sum -= sorted[runs[run].first].first;
    --count;
    // A used-up run is left behind by moving its end inward, so low and high always name runs that
    // still hold values.
    if (++runs[run].first == runs[run].second) {
      if (takeLow)
        ++low;
      else
        --high;
    }
    if (rejected <= 1) return mean;
  }
}

void ColorRamp(int32_t n, const arofintM& stops, arofintM& colors) {
  // n is the last index, not the count: n = 4 asks for five colours, and a negative n gives an
  // empty array.
  const size_t count = n >= 0 ? static_cast<size_t>(n) + 1 : 0;
  colors.assign(count, 0);
  if (count == 0 || stops.empty()) return;
  const int32_t m = static_cast<int32_t>(stops.size()) - 1;
  if (n <= m) {
    // With no more colours than stops, the first n + 1 stops are copied as they are. System
    // colours stay negative here and are not turned into RGB values.
    std::copy(stops.begin(), stops.begin() + static_cast<std::ptrdiff_t>(count), colors.begin());
    return;
  }
  if (m == 0) {
    // One stop: every colour is that stop.
    std::fill(colors.begin(), colors.end(), stops[0]);
    return;
  }
  for (int32_t i = 0; i < m; ++i) {
    const int32_t c1 = ToRgb(stops[static_cast<size_t>(i)]);
    const int32_t c2 = ToRgb(stops[static_cast<size_t>(i) + 1]);
    // Stop i belongs at index n * i / m in whole-number division. With n = 5 and m = 2 the
    // sections are 0 to 2 and 2 to 5. As n exceeds m, each section is at least one step long and g
    // - t cannot be 0. The 64-bit type keeps the product from overflowing.
    const int64_t t = static_cast<int64_t>(n) * i / m;
    const int64_t g = static_cast<int64_t>(n) * (i + 1) / m;
    // Both ends are included, so an inner boundary is written twice, with the same stop colour
    // each time.
    for (int64_t j = t; j <= g; ++j) {
      int32_t rgb = 0;
      // Each of the three bytes is interpolated by itself; working on the whole number would let
      // one channel run into the next.
      for (int shift = 0; shift <= 16; shift += 8) {
        const double a = (c1 >> shift) & 0xFF;
        const double b = (c2 >> shift) & 0xFF;
        const double component =
            std::nearbyint(a + static_cast<double>(j - t) * (b - a) / static_cast<double>(g - t));
        rgb |= static_cast<int32_t>(component) << shift;
      }
      colors[static_cast<size_t>(j)] = rgb;
    }
  }
}

// ---------------------------------------------------------------------------------
// Extremes by class

namespace {

// Mode 1 admits positive values and mode 2 negative ones; NaN fails both comparisons by itself and
// needs a test of its own only in the remaining case.
bool Qualifies(double v, int32_t mode) {
  if (v == NoValue) return false;
  if (mode == 1) return v > 0.0;
  if (mode == 2) return v < 0.0;
  return !std::isnan(v);
}

// Runs once over the values and keeps the best qualifying one according to better. The caller's
// none comes back when nothing qualifies, and a mode outside 0 to 2 gives 0.
template <typename Better>
double Extreme(const arofdoubleM& values, int32_t mode, double none, Better better) {
  if (mode < 0 || mode > 2) return 0.0;
  bool found = false;
  double candidate = none;
  for (double v : values) {
    if (!Qualifies(v, mode)) continue;
    // The first qualifying value replaces none without a comparison, so values beyond 1e20 in size
    // are found too.
    if (!found || better(v, candidate)) {
      candidate = v;
      found = true;
    }
  }
  return candidate;
}

}  // namespace

double MaxOfArray(const arofdoubleM& values, int32_t mode) {
  // Among negative values the one farthest from zero is wanted: {-1, -5, 3} gives -5. If there is
  // none the result is 1e20, which cannot be mistaken for a negative value.
  if (mode == 2) return Extreme(values, mode, 1e20, [](double v, double c) { return v < c; });
  return Extreme(values, mode, -1e20, [](double v, double c) { return v > c; });
}

double MinOfArray(const arofdoubleM& values, int32_t mode) {
  // Gives the smallest positive value, or -1e20 if there is none; the sign tells the two apart.
  if (mode == 1) return Extreme(values, mode, -1e20, [](double v, double c) { return v < c; });
  // Gives the negative value nearest to zero, so {-1, -5, 3} yields -1.
  if (mode == 2) return Extreme(values, mode, 1e20, [](double v, double c) { return v > c; });
  return Extreme(values, mode, 1e20, [](double v, double c) { return v < c; });
}

// ---------------------------------------------------------------------------------
// Singular value decomposition

double TransferSign(double a, double b) { return b >= 0.0 ? std::fabs(a) : -std::fabs(a); }

double MaxReal(double a, double b) { return a > b ? a : b; }

namespace {
double Hypot(double a, double b) { return std::sqrt(a * a + b * b); }

// Golub-Reinsch on a rectangular matrix with rows >= cols.
void Decompose(ararofdoubleM& a, size_t m, size_t n, arofdoubleM& w, ararofdoubleM& v) {
  // Through the whole routine w holds the diagonal of the bidiagonal form and rv1 the element to
  // the left-hand side of it: rv1[i] couples columns i - 1 and i.
  arofdoubleM rv1(n, 0.0);
  double g = 0.0, scale = 0.0, anorm = 0.0;
  size_t l = 0;
  // Householder reduction to bidiagonal form.
  for (size_t i = 0; i < n; ++i) {
    l = i + 1;
    // scale and g still come from the row step of the previous round. Both are 0 in the first
    // round, which makes rv1[0] zero.
    rv1[i] = scale * g;
    g = scale = 0.0;
    double s = 0.0;
    if (i < m) {
      // Dividing by the sum of magnitudes keeps the squares below from overflowing or vanishing; a
      // sum of 0 means there is nothing to reflect.
      for (size_t k = i; k < m; ++k) scale += std::fabs(a[k][i]);
      if (scale != 0.0) {
        for (size_t k = i; k < m; ++k) {
          a[k][i] /= scale;
          s += a[k][i] * a[k][i];
        }
        double f = a[i][i];
        // g takes the sign opposite to f, so f - g adds two magnitudes and loses no digits. A
        // column (3, 4) has scale 7 and g = -5/7, which makes w = -5; negative entries are turned
        // round at the end.
        g = -TransferSign(std::sqrt(s), f);
        const double h = f * g - s;
        a[i][i] = f - g;
        // Applies the same reflection to the columns still to be reduced. The reflection vector
        // itself stays in column i, where the accumulation of U picks it up.
        for (size_t j = l; j < n; ++j) {
          s = 0.0;
          for (size_t k = i; k < m; ++k) s += a[k][i] * a[k][j];
          f = s / h;
          for (size_t k = i; k < m; ++k) a[k][j] += f * a[k][i];
        }
        for (size_t k = i; k < m; ++k) a[k][i] *= scale;
      }
    }
    w[i] = scale * g;
    g = s = scale = 0.0;
    // The last column has nothing to its right, so it gets no row step.
    if (i < m && i + 1 != n) {
      for (size_t k = l; k < n; ++k) scale += std::fabs(a[i][k]);
      if (scale != 0.0) {
        for (size_t k = l; k < n; ++k) {
          a[i][k] /= scale;
          s += a[i][k] * a[i][k];
        }
        const double f = a[i][l];
        g = -TransferSign(std::sqrt(s), f);
        const double h = f * g - s;
        a[i][l] = f - g;
        // From l onwards rv1 is only scratch space here: every entry receives its lasting value at
        // the start of its own round.
        for (size_t k = l; k < n; ++k) rv1[k] = a[i][k] / h;
        for (size_t j = l; j < m; ++j) {
          s = 0.0;
          for (size_t k = l; k < n; ++k) s += a[j][k] * a[i][k];
          for (size_t k = l; k < n; ++k) a[j][k] += s * rv1[k];
        }
        for (size_t k = l; k < n; ++k) a[i][k] *= scale;
      }
    }
    // The largest sum of neighbouring entries serves as the yardstick by which later tests call an
    // element negligible.
    anorm = MaxReal(anorm, std::fabs(w[i]) + std::fabs(rv1[i]));
  }
  // Accumulation of the right-hand transformations.
  for (size_t ii = n; ii-- > 0;) {
    const size_t i = ii;
    if (i + 1 < n) {
      if (g != 0.0) {
        // g is rv1[l] from the pass before. Dividing twice avoids forming the product of two small
        // numbers, which could underflow to 0.
        for (size_t j = l; j < n; ++j) v[j][i] = (a[i][j] / a[i][l]) / g;
        for (size_t j = l; j < n; ++j) {
          double s = 0.0;
          for (size_t k = l; k < n; ++k) s += a[i][k] * v[k][j];
          for (size_t k = l; k < n; ++k) v[k][j] += s * v[k][i];
        }
      }
      for (size_t j = l; j < n; ++j) v[i][j] = v[j][i] = 0.0;
    }
    v[i][i] = 1.0;
    g = rv1[i];
    l = i;
  }
  // Accumulation of the left-hand transformations.
  for (size_t ii = std::min(m, n); ii-- > 0;) {
    const size_t i = ii;
    l = i + 1;
    // Column i still holds its reflection vector. A diagonal element of 0 has none to apply, so
    // the column is cleared and becomes a unit column below.
    g = w[i];
    for (size_t j = l; j < n; ++j) a[i][j] = 0.0;
    if (g != 0.0) {
      g = 1.0 / g;
      for (size_t j = l; j < n; ++j) {
        double s = 0.0;
        for (size_t k = l; k < m; ++k) s += a[k][i] * a[k][j];
        const double f = (s / a[i][i]) * g;
        for (size_t k = i; k < m; ++k) a[k][j] += f * a[k][i];
      }
      for (size_t j = i; j < m; ++j) a[j][i] *= g;
    } else {
      for (size_t j = i; j < m; ++j) a[j][i] = 0.0;
    }
    a[i][i] += 1.0;
  }
  // Diagonalisation of the bidiagonal form, singular values from the last to the first.
  for (size_t kk = n; kk-- > 0;) {
    const size_t k = kk;
    for (int its = 1; its <= 150; ++its) {
      bool cancel = true;
      size_t nm = 0;
      size_t ll = k;
      for (;;) {
        // rv1[0] is always 0, so the search ends at 0 at the latest.
        if (ll == 0 || std::fabs(rv1[ll]) + anorm == anorm) {
          cancel = false;
          break;
        }
        nm = ll - 1;
        if (std::fabs(w[nm]) + anorm == anorm) break;
        --ll;
      }
      // Here w[nm] is negligible while rv1[ll] is not. The rotations below remove rv1[ll] by
      // mixing column nm of U with columns ll to k, after which the block splits off.
      if (cancel) {
        double c = 0.0, s = 1.0;
        for (size_t i = ll; i <= k; ++i) {
          const double f = s * rv1[i];
          rv1[i] = c * rv1[i];
          if (std::fabs(f) + anorm == anorm) break;
          g = w[i];
          double h = Hypot(f, g);
          w[i] = h;
          h = 1.0 / h;
          c = g * h;
          s = -f * h;
          for (size_t j = 0; j < m; ++j) {
            const double y = a[j][nm];
            const double z = a[j][i];
            a[j][nm] = y * c + z * s;
            a[j][i] = z * c - y * s;
          }
        }
      }
      const double z = w[k];
      // The block has shrunk to one element, so w[k] is final. Changing the sign of its column in
      // V keeps the product unchanged and makes the value non-negative.
      if (ll == k) {
        if (z < 0.0) {
          w[k] = -z;
          for (size_t j = 0; j < n; ++j) v[j][k] = -v[j][k];
        }
        break;
      }
      double x = w[ll];
      nm = k - 1;
      double y = w[nm];
      g = rv1[nm];
      double h = rv1[k];
      // Works out a shift from the lower end of the block; it makes rv1[k] shrink quickly from one
      // step to the next.
      double f = ((y - z) * (y + z) + (g - h) * (g + h)) / (2.0 * h * y);
      g = Hypot(f, 1.0);
      f = ((x - z) * (x + z) + h * ((y / (f + TransferSign(g, f))) - h)) / x;
      double c = 1.0, s = 1.0;
      // One implicit QR sweep. Every step rotates two columns of V from the right and then two
      // columns of U from the left, pushing the element that breaks the bidiagonal form one place
      // further down.
      for (size_t j = ll; j <= nm; ++j) {
        const size_t i = j + 1;
        g = rv1[i];
        y = w[i];
        h = s * g;
        g = c * g;
        double zz = Hypot(f, h);
        rv1[j] = zz;
        c = f / zz;
        s = h / zz;
        f = x * c + g * s;
        g = g * c - x * s;
        h = y * s;
        y *= c;
        for (size_t jj = 0; jj < n; ++jj) {
          const double xv = v[jj][j];
          const double zv = v[jj][i];
          v[jj][j] = xv * c + zv * s;
          v[jj][i] = zv * c - xv * s;
        }
        zz = Hypot(f, h);
        w[j] = zz;
        // With a length of 0 any rotation will do, so c and s keep their values and the division
        // is avoided.
        if (zz != 0.0) {
          zz = 1.0 / zz;
          c = f * zz;
          s = h * zz;
        }
        f = c * g + s * y;
        x = c * y - s * g;
        for (size_t jj = 0; jj < m; ++jj) {
          const double ya = a[jj][j];
          const double za = a[jj][i];
          a[jj][j] = ya * c + za * s;
          a[jj][i] = za * c - ya * s;
        }
      }
      // The sweep leaves the head of the block uncoupled and hands the remaining coupling to
      // rv1[k], which the next iteration tests again.
      rv1[ll] = 0.0;
      rv1[k] = f;
      w[k] = x;
    }
  }
}
}  // namespace

// Replaces a by U such that the original matrix is U times diag(w) times V transposed. v is
// returned as V itself, not transposed, and the singular values come in no particular order.
void SVDecomp(ararofdoubleM& a, arofdoubleM& w, ararofdoubleM& v) {
  const size_t m = a.size();
  size_t n = 0;
  for (const auto& row : a) n = std::max(n, row.size());
  w.assign(n, 0.0);
  v.assign(n, arofdoubleM(n, 0.0));
  if (m == 0 || n == 0) return;
  // Rows shorter than the longest one are filled with zeros, since Decompose indexes a full
  // rectangle.
  for (auto& row : a) row.resize(n, 0.0);
  // Fewer rows than columns: decompose with zero rows added, then drop them from U.
  const size_t rows = std::max(m, n);
  a.resize(rows, arofdoubleM(n, 0.0));
  Decompose(a, rows, n, w, v);
  a.resize(m);
}

// Computes x = V diag(1/w) U^T b with the output of SVDecomp. The answer is assembled aside, so x
// and b may be the same array.
void SVBackSub(const ararofdoubleM& u, const arofdoubleM& w, const ararofdoubleM& v,
               arofdoubleM& x, const arofdoubleM& b) {
  const size_t n = w.size();
  arofdoubleM t(n, 0.0);
  for (size_t j = 0; j < n; ++j) {
    // A singular value of exactly 0 marks a direction the matrix cannot determine; leaving its t
    // at 0 adds nothing along it. Callers use this by setting small values to 0 first.
    if (w[j] == 0.0) continue;
    double s = 0.0;
    for (size_t i = 0; i < u.size() && i < b.size(); ++i)
      if (j < u[i].size()) s += u[i][j] * b[i];
    t[j] = s / w[j];
  }
  arofdoubleM result(v.size(), 0.0);
  for (size_t i = 0; i < v.size(); ++i) {
    double s = 0.0;
    for (size_t j = 0; j < n && j < v[i].size(); ++j) s += v[i][j] * t[j];
    result[i] = s;
  }
  x = std::move(result);
}

void SVDSolve(const ararofdoubleM& a, const arofdoubleM& b, arofdoubleM& x) {
  ararofdoubleM u = a;
  arofdoubleM w;
  ararofdoubleM v;
  SVDecomp(u, w, v);
  double wMax = 0.0;
  for (double s : w)
    if (s > wMax) wMax = s;
  // The limit is relative to the largest singular value: with w = {4, 1e-9} it is 4e-8 and the
  // second value is zeroed. Otherwise 1 / w would blow rounding errors in b up by a factor of 1e9.
  const double threshold = 1e-8 * wMax;
  for (double& s : w)
    if (s < threshold) s = 0.0;
  SVBackSub(u, w, v, x, b);
}

// ---------------------------------------------------------------------------------
// Cubic spline

namespace {
// One hint for every spline and every caller. It only saves searching, as SplineValue checks it
// against u before use.
size_t g_splineInterval = 1;  // interval of the last SplineValue call, counted from 1
}

void ResetSplineState() { g_splineInterval = 1; }

// Fits y + h (b + h (c + h d)) to each interval, h being the distance from its left knot. xs must
// rise strictly, because the differences of neighbours are divisors. Until the last loop the
// outputs serve as workspace: b is the diagonal, d the off-diagonal and c the right-hand side of a
// tridiagonal system.
void SplineCoeffs(const arofdoubleM& xs, const arofdoubleM& ys, arofdoubleM& bs, arofdoubleM& cs,
                  arofdoubleM& ds) {
  const size_t n = std::min(xs.size(), ys.size());
  bs.assign(n, 0.0);
  cs.assign(n, 0.0);
  ds.assign(n, 0.0);
  if (n < 2) return;
  // 1-based views of the arrays.
  auto x = [&](size_t i) { return xs[i - 1]; };
  auto y = [&](size_t i) { return ys[i - 1]; };
  auto b = [&](size_t i) -> double& { return bs[i - 1]; };
  auto c = [&](size_t i) -> double& { return cs[i - 1]; };
  auto d = [&](size_t i) -> double& { return ds[i - 1]; };
  if (n == 2) {
    // Two points give a straight line; c and d stay 0.
    b(1) = (y(2) - y(1)) / (x(2) - x(1));
    b(2) = b(1);
    return;
  }
  const size_t nm1 = n - 1;
  d(1) = x(2) - x(1);
  c(2) = (y(2) - y(1)) / d(1);
  for (size_t i = 2; i <= nm1; ++i) {
    d(i) = x(i + 1) - x(i);
    b(i) = 2.0 * (d(i - 1) + d(i));
    c(i + 1) = (y(i + 1) - y(i)) / d(i);
    // The slope of the next interval has to be stored in c(i + 1) first; c(i) then becomes the
    // difference of the two slopes.
    c(i) = c(i + 1) - c(i);
  }
  b(1) = -d(1);
  b(n) = -d(nm1);
  c(1) = 0.0;
  c(n) = 0.0;
  // The end conditions take the third derivative from cubics through the first and last four
  // points. With three points the zeros remain and the result is a parabola: (0, 0), (1, 1), (2,
  // 4) gives c = 1 and d = 0, that is u squared.
  if (n > 3) {
    c(1) = c(3) / (x(4) - x(2)) - c(2) / (x(3) - x(1));
    c(n) = c(nm1) / (x(n) - x(n - 2)) - c(n - 2) / (x(nm1) - x(n - 3));
    c(1) = c(1) * d(1) * d(1) / (x(4) - x(1));
    c(n) = -c(n) * d(nm1) * d(nm1) / (x(n) - x(n - 3));
  }
  // Forward elimination, followed by back substitution from the last knot; afterwards c holds the
  // solution from which all the coefficients are derived.
  for (size_t i = 2; i <= n; ++i) {
    const double t = d(i - 1) / b(i - 1);
    b(i) = b(i) - t * d(i - 1);
    c(i) = c(i) - t * c(i - 1);
  }
  c(n) = c(n) / b(n);
  for (size_t i = nm1; i >= 1; --i) c(i) = (c(i) - d(i) * c(i + 1)) / b(i);
  // Must precede the loop below, which multiplies c(nm1) by 3, while this formula needs the
  // unscaled solution.
  b(n) = (y(n) - y(nm1)) / d(nm1) + d(nm1) * (c(nm1) + 2.0 * c(n));
  for (size_t i = 1; i <= nm1; ++i) {
    b(i) = (y(i + 1) - y(i)) / d(i) - d(i) * (c(i + 1) + 2.0 * c(i));
    d(i) = (c(i + 1) - c(i)) / d(i);
    // Scaled last in each round, because b(i) and d(i) use the plain c(i). For the same reason
    // c(n) is scaled only after the loop.
    c(i) = 3.0 * c(i);
  }
  c(n) = 3.0 * c(n);
  // The last knot gets a cubic of its own, which SplineValue uses for arguments beyond the end.
  d(n) = d(nm1);
}

double SplineValue(const arofdoubleM& xs, const arofdoubleM& ys, const arofdoubleM& bs,
                   const arofdoubleM& cs, const arofdoubleM& ds, double u) {
  const size_t n = std::min({xs.size(), ys.size(), bs.size(), cs.size(), ds.size()});
  if (n == 0) return 0.0;
  if (n == 1) return ys[0];
  auto x = [&](size_t i) { return xs[i - 1]; };
  size_t i = g_splineInterval;
  // The hint may come from a longer spline or stand at the last knot, where x(i + 1) would read
  // past the end.
  if (i >= n) i = 1;
  if (u < x(i) || u > x(i + 1)) {
    i = 1;
    // Starting one past the last knot lets the bisection end at i = n when u lies beyond it. For u
    // before the first knot i stays 1, so both sides are extrapolated.
    size_t j = n + 1;
    do {
      const size_t k = (i + j) / 2;
      const bool below = u < x(k);
      const bool atOrAbove = u >= x(k);
      if (below) j = k;
      if (atOrAbove) i = k;
      if (!below && !atOrAbove) break;  // unordered (NaN) abscissa: stop searching
    } while (j > i + 1);
  }
  g_splineInterval = i;
  const double h = u - x(i);
  return ys[i - 1] + h * (bs[i - 1] + h * (cs[i - 1] + h * ds[i - 1]));
}

// Fits the whole spline anew on every call. For many arguments on the same data, call SplineCoeffs
// once and SplineValue for each.
double SplineAt(const arofdoubleM& x, const arofdoubleM& y, double u) {
  arofdoubleM b, c, d;
  SplineCoeffs(x, y, b, c, d);
  return SplineValue(x, y, b, c, d, u);
}

// ---------------------------------------------------------------------------------
// Table interpolation

namespace {
// Moves i forward to the first abscissa not below x and interpolates from the point before it.
// Outside the table the first or last ordinate is held, and a NaN x runs to the end and gets the
// last. The caller owns i and may keep it for the next, larger x.
template <typename XAt, typename YAt>
double InterpolateFrom(size_t& i, size_t n, XAt xAt, YAt yAt, double x) {
  while (i < n && !(x <= xAt(i))) ++i;
  if (i == 0) return yAt(0);
  if (i >= n) return yAt(n - 1);
  return LinearInterpolate(x, xAt(i - 1), xAt(i), yAt(i - 1), yAt(i));
}
}  // namespace

double InterpolateTable(const arofdoubleM& xs, const arofdoubleM& ys, double x) {
  const size_t n = std::min(xs.size(), ys.size());
  if (n == 0) return 0.0;
  size_t i = 0;
  return InterpolateFrom(
      i, n, [&](size_t k) { return xs[k]; }, [&](size_t k) { return ys[k]; }, x);
}

void ResampleLinear(const arofdoubleM& xn, const arofdoubleM& xs, const arofdoubleM& ys,
                    arofdoubleM& values) {
  const size_t n = std::min(xs.size(), ys.size());
  arofdoubleM out(xn.size(), 0.0);
  // The position is kept across all of xn, which makes this a single pass through both arrays. It
  // never moves back, so xn has to be in ascending order like xs.
  size_t i = 0;
  for (size_t k = 0; k < xn.size() && n > 0; ++k)
    out[k] = InterpolateFrom(
        i, n, [&](size_t j) { return xs[j]; }, [&](size_t j) { return ys[j]; }, xn[k]);
  values = std::move(out);
}

double InterpolateComplex(const arofcomplexM& polyline, double x) {
  if (polyline.empty()) return 0.0;
  size_t i = 0;
  return InterpolateFrom(
      i, polyline.size(), [&](size_t k) { return polyline[k].x; },
      [&](size_t k) { return polyline[k].z; }, x);
}

// ---------------------------------------------------------------------------------
// Modified Bessel functions (Abramowitz and Stegun 9.8.1 to 9.8.8)

namespace {
// Horner's rule with the constant term first in coeffs.
template <size_t N>
double Poly(const std::array<double, N>& coeffs, double t) {
  double r = 0.0;
  for (size_t k = N; k-- > 0;) r = r * t + coeffs[k];
  return r;
}
}  // namespace

double BesselI0(double x) {
  const double ax = std::fabs(x);
  if (ax < 3.75) {
    const double t = (x / 3.75) * (x / 3.75);
    return Poly(std::array<double, 7>{1.0, 3.5156229, 3.0899424, 1.2067492, 0.2659732, 0.0360768,
                                      0.0045813},
                t);
  }
  // For large arguments the polynomial in 3.75 / ax only corrects the factor exp(ax) / sqrt(ax).
  // That exponential overflows to infinity above about 709.
  const double t = 3.75 / ax;
  return std::exp(ax) / std::sqrt(ax) *
         Poly(std::array<double, 9>{0.39894228, 0.01328592, 0.00225319, -0.00157565, 0.00916281,
                                    -0.02057706, 0.02635537, -0.01647633, 0.00392377},
              t);
}

double BesselI1(double x) {
  const double ax = std::fabs(x);
  if (ax < 3.75) {
    const double t = (x / 3.75) * (x / 3.75);
    // The function is odd: here the factor x supplies the sign, while the branch for large
    // arguments works with |x| and restores it at the end.
    return x * Poly(std::array<double, 7>{0.5, 0.87890594, 0.51498869, 0.15084934, 0.02658733,
                                          0.00301532, 0.00032411},
                    t);
  }
  const double t = 3.75 / ax;
  const double r =
      std::exp(ax) / std::sqrt(ax) *
      Poly(std::array<double, 9>{0.39894228, -0.03988024, -0.00362018, 0.00163801, -0.01031555,
                                 0.02282967, -0.02895312, 0.01787654, -0.00420059},
           t);
  return x < 0.0 ? -r : r;
}

// Defined for x above 0: the result grows without bound towards 0, and a negative x gives NaN
// through the logarithm.
double BesselK0(double x) {
  if (x <= 2.0) {
    const double t = x * x / 4.0;
    return -std::log(x / 2.0) * BesselI0(x) +
           Poly(std::array<double, 7>{-0.57721566, 0.42278420, 0.23069756, 0.03488590, 0.00262698,
                                      0.00010750, 0.00000740},
                t);
  }
  const double t = 2.0 / x;
  return std::exp(-x) / std::sqrt(x) *
         Poly(std::array<double, 7>{1.25331414, -0.07832358, 0.02189568, -0.01062446, 0.00587872,
                                    -0.00251540, 0.00053208},
              t);
}

double BesselK1(double x) {
  if (x <= 2.0) {
    const double t = x * x / 4.0;
    // x never exceeds 2 here, so BesselI1 always answers from its own small range. x must be above
    // 0, for both the logarithm and the quotient.
    return std::log(x / 2.0) * BesselI1(x) +
           (1.0 / x) * Poly(std::array<double, 7>{1.0, 0.15443144, -0.67278579, -0.18156897,
                                                  -0.01919402, -0.00110404, -0.00004686},
                            t);
  }
  const double t = 2.0 / x;
  return std::exp(-x) / std::sqrt(x) *
         Poly(std::array<double, 7>{1.25331414, 0.23498619, -0.03655620, 0.01504268, -0.00780353,
                                    0.00325614, -0.00068245},
              t);
}

namespace {
// The same coefficients as in BesselI1 and BesselK1; a change has to be made in both places, or a
// set and the single function would differ.
constexpr std::array<double, 7> I1Small{0.5, 0.87890594, 0.51498869, 0.15084934, 0.02658733, 0.00301532,
                                        0.00032411};
constexpr std::array<double, 7> K1Small{1.0, 0.15443144, -0.67278579, -0.18156897, -0.01919402, -0.00110404,
                                        -0.00004686};
constexpr std::array<double, 7> K1Large{1.25331414, 0.23498619, -0.03655620, 0.01504268, -0.00780353,
                                        0.00325614, -0.00068245};
}  // namespace

// Stores everything that depends on the wavenumber alone, so that Evaluate needs one logarithm and
// one square root for each r. Wavenumbers must be positive, and those past Capacity are ignored.
void TBesselK1Set::Assign(const double* ks, size_t count) {
  count_ = std::min(count, Capacity);
  // The vector loop runs over whole registers of eight: the lanes past the count
  // hold a harmless wavenumber.
  for (size_t j = 0; j < Capacity; ++j) {
    const double k = j < count_ ? ks[j] : 1.0;
    k_[j] = k;
    logHalfK_[j] = std::log(k / 2.0);
    invK_[j] = 1.0 / k;
    invSqrtK_[j] = 1.0 / std::sqrt(k);
  }
}

namespace {

using VectorRegisters::VecAt;
using VectorRegisters::VecOf;

// The integer registers of the same width as VecOf<L>.
template <int L>
struct TIntVec {
  typedef long long V __attribute__((vector_size(L * 8)));
};

// r = the polynomial at t by Horner's rule in registers of L doubles.
template <int L, size_t N>
__attribute__((always_inline)) inline void PolyV(const std::array<double, N>& coeffs, const VecOf<L>& t, VecOf<L>& r) {
  r = t * 0.0 + coeffs[N - 1];
  for (size_t k = N - 1; k-- > 0;) r = r * t + coeffs[k];
}

// e = exp(-x) for x >= 0 in registers: x = n ln 2 + f with |f| <= ln 2 / 2, exp(-f)
// by its Taylor series to the 13th term (relative error below 2e-16), 2^-n from
// the exponent bits, in two factors so that the result goes down through the
// subnormal numbers to 0 as exp() does. Written out, so that the compiler keeps it in registers where a call of
// exp() would take the lanes one at a time.
template <int L>
__attribute__((always_inline)) inline void ExpMinusV(const VecOf<L>& x, VecOf<L>& e) {
  using VI = typename TIntVec<L>::V;
  constexpr double Log2E = 1.4426950408889634;
  // ln 2 in two parts: the product of n with the high part is exact, and the low part brings back
  // the digits left out, so f keeps its accuracy.
  constexpr double Ln2Hi = 0.6931471803691238, Ln2Lo = 1.9082149292705877e-10;
  // Adding 1.5 * 2^52 rounds to a whole number, which stands in the low bits.
  constexpr double Shifter = 6755399441055744.0;
  static constexpr std::array<double, 14> Taylor{1.0,
                                                 1.0,
                                                 1.0 / 2,
                                                 1.0 / 6,
                                                 1.0 / 24,
                                                 1.0 / 120,
                                                 1.0 / 720,
                                                 1.0 / 5040,
                                                 1.0 / 40320,
                                                 1.0 / 362880,
                                                 1.0 / 3628800,
                                                 1.0 / 39916800,
                                                 1.0 / 479001600,
                                                 1.0 / 6227020800.0};
  // The argument is capped at 1000, where the result is 0 anyway. That keeps the exponent fields
  // below in range: n = -1443 splits into -722 and -721, giving fields 301 and 302.
  const VecOf<L> y = x < 1000.0 ? -x : x * 0.0 - 1000.0;
  const VecOf<L> shifted = y * Log2E + Shifter;
  const VecOf<L> n = shifted - Shifter;
  const VecOf<L> f = (y - n * Ln2Hi) - n * Ln2Lo;
  VecOf<L> p;
  PolyV<L>(Taylor, f, p);
  // Shifter and shifted share one exponent, so the difference of their bit patterns is n itself as
  // an integer, negative values included.
  const VI whole = (VI)shifted - std::bit_cast<long long>(Shifter);
  const VI half = whole >> 1;
  // Adding 1023 and shifting by 52 builds a power of two directly. A single factor would need a
  // field below 1 once n drops under -1022, hence the split.
  const VI first = (half + 1023) << 52, second = (whole - half + 1023) << 52;
  e = p * (VecOf<L>)first * (VecOf<L>)second;
}

// K1(k_j r) for the wavenumbers of a set, L lanes at a time; every lane takes both
// branches and keeps the one its argument belongs to.
template <int L>
__attribute__((always_inline)) inline void BesselK1SetT(const double* k, const double* logHalfK, const double* invK,
                                                        const double* invSqrtK, size_t count, double r, double* out) {
  const double logR = std::log(r), invR = 1.0 / r, invSqrtR = 1.0 / std::sqrt(r);
  // Steps by whole registers, so count has to be a multiple of L and the arrays must reach that
  // far.
  for (size_t j = 0; j < count; j += L) {
    const VecOf<L> x = *reinterpret_cast<const VecAt<L>*>(k + j) * r;
    const VecOf<L> invX = *reinterpret_cast<const VecAt<L>*>(invK + j) * invR;
    // log(x/2) I1(x) + P(x^2/4) / x below 2; (x / 3.75)^2 without a division.
    VecOf<L> i1, ks, e, kl;
    PolyV<L>(I1Small, x * x * (1.0 / 14.0625), i1);
    PolyV<L>(K1Small, x * x / 4.0, ks);
    // log(x / 2) is the sum of log(k / 2) and log(r), which spares a logarithm in every lane.
    const VecOf<L> small = (*reinterpret_cast<const VecAt<L>*>(logHalfK + j) + logR) * (x * i1) + invX * ks;
    // exp(-x) / sqrt(x) P(2/x) above.
    ExpMinusV<L>(x, e);
    PolyV<L>(K1Large, 2.0 * invX, kl);
    const VecOf<L> large = e * (*reinterpret_cast<const VecAt<L>*>(invSqrtK + j) * invSqrtR) * kl;
    *reinterpret_cast<VecAt<L>*>(out + j) = x <= 2.0 ? small : large;
  }
}

// The parameters appear twice, once declared and once as the list passed on; both must stay in the
// same order.
KV_VECTOR_VARIANTS(BesselK1Set,
                   (const double* k, const double* logHalfK, const double* invK, const double* invSqrtK, size_t count,
                    double r, double* out),
                   (k, logHalfK, invK, invSqrtK, count, r, out))

}  // namespace

void TBesselK1Set::Evaluate(double r, double* out) const {
  // Capacity has to be a multiple of eight, since the count is rounded up: 11 wavenumbers fill 16
  // lanes.
  alignas(64) std::array<double, Capacity> values;
  // Whole registers of eight, whatever the variant, so that every lane is written.
  const size_t lanes = (count_ + 7) / 8 * 8;
  BesselK1Set(k_.data(), logHalfK_.data(), invK_.data(), invSqrtK_.data(), lanes, r, values.data());
  // Only the real results leave the local array, so out needs room for count_ values and not for
  // the padded lanes.
  std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count_), out);
}

// ---------------------------------------------------------------------------------
// Signed logarithm

double SignedLog(double x, double a) {
  // Adding 1 lets the curve pass through 0 and stay finite there. With a = 1, 99 gives 2 and -99
  // gives -2; a must be positive and sets the size below which the curve is nearly linear.
  const double sign = x >= 0.0 ? 1.0 : -1.0;
  return sign * std::log10(std::fabs(x) / a + 1.0);
}

double SignedLogInverse(double t, double a) {
  const double sign = t >= 0.0 ? 1.0 : -1.0;
  // Undoes SignedLog for the same a: t = 2 with a = 1 returns 99.
  return sign * (std::pow(10.0, std::fabs(t)) - 1.0) * a;
}

bool ReadFileBytes(const std::string& fileName, std::string& bytes) {
  return FileStore::ReadFile(fileName, bytes);
}

// The views point into text, so its buffer must outlive them and stay unchanged. CR, LF and CR LF
// each end one line, blank lines are kept, and a terminator at the very end adds no empty line.
std::vector<std::string_view> SplitLineViews(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Steps over the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

arofstrM SplitLines(const std::string& text) {
  const std::vector<std::string_view> views = SplitLineViews(text);
  // Copies each view into a string of its own, so the result does not depend on text any longer.
  return arofstrM(views.begin(), views.end());
}

}  // namespace Supermath2d
