// Real numbers to text and back, independent of the C locale.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/FieldNumber.h"
#include "platform/rtl/SysUtils_Internal.h"

namespace SysUtils {
namespace Detail {

// Splits a double so that its size is 0.Digits times 10^Exponent: 1234.5 becomes "12345" with
// Exponent 4, and 0.05 becomes "5" with Exponent -1. The rounding and writing functions rely on
// this form.
TDecimal Decompose(double value) {
  TDecimal d;
  if (std::isnan(value)) {
    d.Special = TDecimal::kNaN;
    return d;
  }
  // Taken before the test for zero, so -0.0 stays marked as negative; the writers drop the minus
  // when IsZero holds.
  d.Negative = std::signbit(value);
  if (std::isinf(value)) {
    d.Special = TDecimal::kInf;
    return d;
  }
  if (value == 0.0) return d;
  // The shortest text that reads back as the same double: the digits a
  // person sees, so that rounding 1.005 to two decimals gives 1.01.
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
  const char* p = buf;
  const char* e = std::find(buf, r.ptr, 'e');
  for (; p < e; ++p)
    if (*p != '.') d.Digits += *p;
  int exp10 = 0;
  const char* q = e + 1;
  // from_chars accepts a minus sign but no plus.
  if (*q == '+') ++q;
  std::from_chars(q, r.ptr, exp10);
  // The text has one digit before the point and the form 0.Digits has none, hence the 1 added.
  d.Exponent = exp10 + 1;
  while (d.Digits.size() > 1 && d.Digits.back() == '0') d.Digits.pop_back();
  return d;
}

void RoundToDigits(TDecimal& d, int count) {
  if (d.Special || d.IsZero()) return;
  // Even the first digit lies below half a unit of the last place kept: 0.004 to one decimal has
  // Exponent -2 and count -1, and becomes zero.
  if (count < 0) {
    d.Digits.clear();
    return;
  }
  if (int(d.Digits.size()) <= count) return;
  // With count 0 the first digit decides alone: 0.06 to one decimal keeps no digit but rounds up,
  // and the insert below makes it 0.1.
  const bool up = d.Digits[size_t(count)] >= '5';  // half away from zero
  d.Digits.resize(size_t(count));
  if (up) {
    int i = count - 1;
    while (i >= 0 && d.Digits[size_t(i)] == '9') d.Digits[size_t(i--)] = '0';
    if (i >= 0) {
      ++d.Digits[size_t(i)];
    } else {
      // All digits kept were 9, or none was kept: 9.99 to two digits becomes "00", then "100" with
      // Exponent 2, and loses its zeros again below. The value is 10.
      d.Digits.insert(d.Digits.begin(), '1');
      ++d.Exponent;
    }
  }
  while (!d.Digits.empty() && d.Digits.back() == '0') d.Digits.pop_back();
}

// Exponent counts the digits before the point, so the sum is the number of significant digits to
// keep: 1.005 to two decimals keeps 1 + 2 of "1005".
void RoundToDecimals(TDecimal& d, int decimals) { RoundToDigits(d, d.Exponent + decimals); }

// Empty for a size below 1; the callers decide whether a "0" appears there.
std::string IntegerDigits(const TDecimal& d) {
  if (d.IsZero() || d.Exponent <= 0) return {};
  std::string s = d.Digits.substr(0, size_t(std::min<int>(d.Exponent, int(d.Digits.size()))));
  // Fills the places that Digits does not store: "12" with Exponent 4 is "1200".
  s.append(size_t(d.Exponent - int(s.size())), '0');
  return s;
}

// Gives exactly count characters and cuts without rounding, so the number has to be rounded first.
// For 0.05, Exponent -1, three decimals look at indexes -1, 0 and 1 and give "050".
std::string FractionDigits(const TDecimal& d, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    int idx = d.Exponent + i;  // digit index of the (i+1)-th decimal
    s += (!d.IsZero() && idx >= 0 && idx < int(d.Digits.size())) ? d.Digits[size_t(idx)] : '0';
  }
  return s;
}

// minDigits leaves the sign out of the count: 5 with two digits and alwaysSign gives "+05".
std::string ExponentText(int exponent, bool alwaysSign, int minDigits) {
  std::string digits = std::to_string(std::abs(exponent));
  if (int(digits.size()) < minDigits) digits.insert(0, size_t(minDigits) - digits.size(), '0');
  if (exponent < 0) return "-" + digits;
  return (alwaysSign ? "+" : "") + digits;
}

std::string GroupThousands(const std::string& intDigits, char separator) {
  std::string r;
  const size_t n = intDigits.size();
  for (size_t i = 0; i < n; ++i) {
    r += intDigits[i];
    size_t left = n - i - 1;
    // A separator goes where a multiple of three digits is still to come, so none follows the last
    // digit. A NUL separator switches grouping off.
    if (left > 0 && left % 3 == 0 && separator) r += separator;
  }
  return r;
}

// Expects Special to be set: whatever is not NaN is written as an infinity.
std::string SpecialText(const TDecimal& d) {
  if (d.Special == TDecimal::kNaN) return "NAN";
  return d.Negative ? "-INF" : "INF";
}

}  // namespace Detail

using namespace Detail;

namespace {

std::string Scientific(TDecimal d, int precision, bool padDigits, bool alwaysSign, int expDigits, char decimalSep) {
  // Rounding goes first because a carry can raise the exponent: 9.96 to two digits becomes 10 and
  // is written with exponent 1. d is a copy, so the caller's number stays as it was.
  RoundToDigits(d, precision);
  std::string digits = d.IsZero() ? std::string("0") : d.Digits;
  if (padDigits && int(digits.size()) < precision) digits.append(size_t(precision) - digits.size(), '0');
  std::string r = d.Negative && !d.IsZero() ? "-" : "";
  r += digits[0];
  if (digits.size() > 1) {
    r += decimalSep;
    r += digits.substr(1);
  }
  // One digit stands before the point here and none in 0.Digits, so the exponent shown is one
  // lower. Zero gets exponent 0.
  return r + "E" + ExponentText(d.IsZero() ? 0 : d.Exponent - 1, alwaysSign, expDigits);
}

std::string Fixed(TDecimal d, int decimals, bool thousands, const TFormatSettings& fs) {
  RoundToDecimals(d, decimals);
  std::string intPart = IntegerDigits(d);
  if (intPart.empty()) intPart = "0";
  // Tested after rounding, so that -0.004 with two decimals gives "0.00" without a minus.
  std::string r = d.Negative && !d.IsZero() ? "-" : "";
  r += thousands ? GroupThousands(intPart, fs.ThousandSeparator) : intPart;
  if (decimals > 0) {
    r += fs.DecimalSeparator;
    r += FractionDigits(d, decimals);
  }
  return r;
}

std::string General(TDecimal d, int precision, int expDigits, char decimalSep) {
  RoundToDigits(d, precision);
  if (d.IsZero()) return "0";
  // 0.00001 has Exponent -4 and is still written out, 0.000001 becomes "1E-6". At precision 15,
  // 1e15 has 16 digits before the point and becomes "1E15".
  if (d.Exponent > precision || d.Exponent < -4) return Scientific(d, precision, false, false, expDigits, decimalSep);
  std::string r = d.Negative ? "-" : "";
  std::string intPart = IntegerDigits(d);
  r += intPart.empty() ? "0" : intPart;
  // Digits left over behind the integer part. Trailing zeros are gone by now, so no needless
  // decimals appear: "12345" with Exponent 4 leaves one.
  const int decimals = int(d.Digits.size()) - d.Exponent;
  if (decimals > 0) {
    r += decimalSep;
    r += FractionDigits(d, decimals);
  }
  return r;
}

}  // namespace

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  TDecimal d = Decompose(value);
  if (d.Special) return SpecialText(d);
  // 17 significant digits are enough to tell any two doubles apart.
  precision = std::clamp(precision, 1, 17);
  switch (format) {
    case TFloatFormat::ffExponent:
      // digits is the minimum length of the exponent here, not a number of decimals.
      return Scientific(d, precision, true, true, std::clamp(digits, 0, 4), fs.DecimalSeparator);
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber: {
      digits = std::clamp(digits, 0, 18);
      // More digits before the point than precision allows: General then switches to scientific
      // notation.
      if (!d.IsZero() && d.Exponent > precision) return General(d, precision, 0, fs.DecimalSeparator);
      // Significant digits are limited before decimals: 1234.567 with precision 5 and two decimals
      // gives "1234.60".
      RoundToDigits(d, precision);
      return Fixed(d, digits, format == TFloatFormat::ffNumber, fs);
    }
    case TFloatFormat::ffGeneral:
    default:
      return General(d, precision, 0, fs.DecimalSeparator);
  }
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings);
}

// 15 digits hide binary noise, so 0.1 + 0.2 reads "0.3". Some doubles do not read back the same
// from this text; RoundTripText keeps them exact.
std::string FloatToStr(double value, const TFormatSettings& fs) {
  return FloatToStrF(value, TFloatFormat::ffGeneral, 15, 0, fs);
}

// The shortest text that reads back as the same double, with a point in every locale.
std::string RoundTripText(double value) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  return std::string(buf, r.ptr);
}

namespace {

// Writes a blank or a minus, one digit, the decimals and an exponent with sign and at least four
// digits. 1.5 with 14 decimals is " 1.50000000000000E+0000", 23 characters.
std::string ScientificText(double value, int decimals) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, decimals);
  const std::string digits(buf, r.ptr);  // d.ddd e±xx
  const size_t e = digits.find('e');
  int exponent = 0;
  std::from_chars(digits.data() + e + (digits[e + 1] == '+' ? 2 : 1), digits.data() + digits.size(), exponent);
  const std::string expDigits = std::to_string(std::abs(exponent));
  return std::string(std::signbit(value) ? "-" : " ") + digits.substr(0, e) + "E" + (exponent < 0 ? "-" : "+") +
         std::string(expDigits.size() < 4 ? 4 - expDigits.size() : 0, '0') + expDigits;
}

}  // namespace

std::string FixedRealText(double value, bool roundTrip) {
  std::string body;
  if (std::isnan(value)) {
    body = "Nan";
  } else if (std::isinf(value)) {
    body = value > 0 ? "+Inf" : "-Inf";
  } else {
    body = ScientificText(value, 14);
    if (roundTrip) {
      // Stays 0.0 when the rounded text is too large to read, as happens with the largest double;
      // the comparison then picks the longer text.
      double back = 0.0;
      const size_t start = body.find_first_not_of(" -");
      std::from_chars(body.data() + start, body.data() + body.size(), back);
      // The text was read without its sign, which is put back for the comparison. 16 decimals make
      // 17 significant digits, enough for any double; 1/3 needs them.
      if ((std::signbit(value) ? -back : back) != value) body = ScientificText(value, 16);
    }
  }
  // Right-aligned in 23 columns. The text with 16 decimals takes 25 and is not cut.
  return body.size() < 23 ? std::string(23 - body.size(), ' ') + body : body;
}

std::string FloatToStr(double value) { return FloatToStr(value, FormatSettings); }

// ---------------------------------------------------------------- FormatFloat
namespace {

// One section of a FormatFloat format, analysed.
struct TSection {
  // A view into the caller's format, which has to outlive the section.
  std::string_view Text;
  int IntPlaceholders = 0;   // "0" and "#" before the decimal point
  // "##0" gives 1 and "0##" gives 3: a "#" behind a "0" also forces a digit.
  int IntZeros = 0;          // placeholders from the first "0" up to the point
  // Holds the place of the last "0" among the decimals: "0.0#0" gives 3.
  int DecZeros = 0;          // "0" after the point
  int DecTotal = 0;          // "0" and "#" after the point
  bool Thousands = false;
  bool Scientific = false;
  bool ExpAlwaysSign = false;
  char ExpChar = 'E';
  int ExpDigits = 0;
};

// Gives at least one section, even for an empty text, so FormatFloat can take the first without
// asking. A semicolon inside quotes is plain text.
std::vector<std::string_view> SplitSections(std::string_view fmt) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(fmt.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(fmt.substr(start));
  return sections;
}

// Without a sign behind it an "E" is ordinary text. i must lie inside s.
bool IsExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// A first pass over the section: Render has to know the number of placeholders before it can place
// the first digit.
TSection Analyse(std::string_view text) {
  TSection s;
  s.Text = text;
  bool afterPoint = false;
  bool seenIntZero = false;
  char quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '0' || c == '#') {
      if (afterPoint) {
        ++s.DecTotal;
        if (c == '0') s.DecZeros = s.DecTotal;  // "0" after "#" still forces the digits before it
      } else {
        ++s.IntPlaceholders;
        if (c == '0') seenIntZero = true;
        if (seenIntZero) ++s.IntZeros;
      }
    } else if (c == '.') {
      afterPoint = true;
    } else if (c == ',') {
      // A comma behind the point has no effect.
      if (!afterPoint) s.Thousands = true;
    } else if (IsExponentAt(text, i)) {
      s.Scientific = true;
      s.ExpChar = c;
      s.ExpAlwaysSign = text[i + 1] == '+';
      size_t j = i + 2;
      while (j < text.size() && text[j] == '0' && s.ExpDigits < 4) {
        ++s.ExpDigits;
        ++j;
      }
      break;  // placeholders after the exponent belong to it
    }
  }
  return s;
}

bool HasPlaceholders(const TSection& s) { return s.IntPlaceholders + s.DecTotal > 0; }

// Rounds the value as the section shows it; returns whether it shows as zero.
TDecimal RoundForSection(TDecimal d, const TSection& s, int& exponent) {
  // exponent receives the power of ten to show, and the number returned is scaled to match: in
  // "00.0E+0" 12345 is rounded to 12300 and becomes 12.3 with exponent 3.
  exponent = 0;
  if (s.Scientific) {
    const int intDigits = std::max(s.IntPlaceholders, 1);
    RoundToDigits(d, std::min(intDigits + s.DecTotal, 17));
    // Worked out after rounding, so that a carry is included: 9.99 in "0.0E+0" becomes 10 and
    // shows as "1.0E+1".
    if (!d.IsZero()) exponent = d.Exponent - intDigits;
    d.Exponent -= exponent;
  } else {
    RoundToDecimals(d, s.DecTotal);
  }
  return d;
}

// Expects d and exponent from RoundForSection for this same section, since decimals beyond the
// placeholders are cut and not rounded here.
std::string Render(const TSection& s, const TDecimal& d, int exponent, const TFormatSettings& fs) {
  std::string intDigits = IntegerDigits(d);
  // 5 in "000" becomes "005", while "##0" asks for one digit.
  if (int(intDigits.size()) < s.IntZeros) intDigits.insert(0, size_t(s.IntZeros) - intDigits.size(), '0');
  // Trailing zeros are then cut back as far as the last "0" of the section: 1.5 in "0.0##" gives
  // "500" and keeps "5".
  std::string frac = FractionDigits(d, s.DecTotal);
  while (int(frac.size()) > s.DecZeros && frac.back() == '0') frac.pop_back();

  std::string out;
  const std::string_view text = s.Text;
  const int L = int(intDigits.size());
  const int P = s.IntPlaceholders;
  int intSeen = 0;  // integer placeholders passed
  int decSeen = 0;
  bool afterPoint = false;
  bool afterExponent = false;  // the section's digits end with its exponent
  char quote = 0;
  auto emitIntDigit = [&](int idx) {
    out += intDigits[size_t(idx)];
    int left = L - idx - 1;
    // A NUL thousand separator stands for "no grouping", as in FloatToStrF.
    if (s.Thousands && fs.ThousandSeparator && left > 0 && left % 3 == 0) out += fs.ThousandSeparator;
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        out += c;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
    } else if ((c == '0' || c == '#') && afterExponent) {
    } else if ((c == '0' || c == '#') && !afterPoint) {
      // 1234567 in "#,##0" has L 7 and P 4: three digits go out here, then one for each of the
      // four placeholders.
      if (intSeen == 0)  // digits beyond the placeholders go where the first one stands
        for (int k = 0; k < L - P; ++k) emitIntDigit(k);
      // Digits are aligned to the right end of the placeholders: with P 3 and L 1 the indexes run
      // -2, -1, 0, so the first two write nothing.
      int idx = intSeen - (P - L);
      if (idx >= 0 && idx < L) emitIntDigit(idx);
      ++intSeen;
    } else if ((c == '0' || c == '#') && afterPoint) {
      // frac may be shorter than the row of placeholders; the spare ones leave no trace.
      if (decSeen < int(frac.size())) out += frac[size_t(decSeen)];
      ++decSeen;
    } else if (c == '.') {
      // No decimals, no point: 5 in "0.##" shows as "5".
      if (!afterPoint && !frac.empty()) out += fs.DecimalSeparator;
      afterPoint = true;
    } else if (c == ',') {
      // Grouping is switched on by the section; the comma itself is not shown.
    } else if (IsExponentAt(text, i)) {
      if (P == 0 && intSeen == 0 && L > 0)
        for (int k = 0; k < L; ++k) emitIntDigit(k);
      out += s.ExpChar;
      out += ExponentText(exponent, s.ExpAlwaysSign, s.ExpDigits);
      // Every placeholder after the exponent sign belongs to the exponent.
      i += 1;
      while (i + 1 < text.size() && (text[i + 1] == '0' || text[i + 1] == '#')) ++i;
      // From here on "0" and "#" meet the empty branch above and write nothing.
      afterExponent = true;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string FormatFloat(std::string_view format, double value, const TFormatSettings& fs) {
  TDecimal d = Decompose(value);
  if (d.Special) return SpecialText(d);
  if (format.empty()) return FloatToStr(value, fs);
  std::vector<std::string_view> sections = SplitSections(format);
  TSection first = Analyse(sections[0]);
  int exponent = 0;
  // Rounding by the first section decides what shows as zero: -0.001 with the single section
  // "0.00" loses its minus.
  TDecimal rounded = RoundForSection(d, first, exponent);

  // Section choice: the zero section when the value shows as zero in the
  // first, the negative one (without sign) for negatives, else the first.
  const TSection* section = &first;
  TSection chosen;
  bool showMinus = d.Negative && !rounded.IsZero();
  // An empty third section counts as absent.
  if (rounded.IsZero() && sections.size() >= 3 && !sections[2].empty()) {
    chosen = Analyse(sections[2]);
    section = &chosen;
    showMinus = false;
  } else if (d.Negative && sections.size() >= 2 && !sections[1].empty()) {
    chosen = Analyse(sections[1]);
    section = &chosen;
    showMinus = false;
  }
  // Starts again from d and not from rounded, because this section may show more decimals than the
  // first.
  if (section != &first) rounded = RoundForSection(d, *section, exponent);
  // Reached with an empty first section, as in ";(0.00)" for a positive value, which is then
  // written like an unformatted number.
  if (!HasPlaceholders(*section) && section->Text.empty()) return FloatToStr(value, fs);
  std::string text = Render(*section, rounded, exponent, fs);
  // A section of pure text shows no number and so takes no minus.
  return showMinus && HasPlaceholders(*section) ? "-" + text : text;
}

std::string FormatFloat(std::string_view format, double value) { return FormatFloat(format, value, FormatSettings); }

// ---------------------------------------------------------------- text to real
namespace {

// Whether a number text ("12.5e-400": digits, one ".", an optional exponent)
// that a double cannot hold is too small rather than too large.
bool BeyondRangeIsTiny(const std::string& Norm) {
  const size_t e = Norm.find('e');
  const std::string_view mantissa = std::string_view(Norm).substr(0, e);
  long long exponent = 0;
  if (e != std::string::npos) {
    const char* from = Norm.data() + e + 1;
    if (*from == '+') ++from;
    // An exponent with more digits than a long long holds decides alone, and so does
    // one that the count of digits before the point could not move across 0.
    if (std::from_chars(from, Norm.data() + Norm.size(), exponent).ec != std::errc()) return *from == '-';
    // Half the range leaves room for the additions in the last line.
    if (exponent > LLONG_MAX / 2 || exponent < LLONG_MIN / 2) return exponent < 0;
  }
  const size_t point = std::min(mantissa.find('.'), mantissa.size());
  const size_t first = mantissa.find_first_of("123456789");
  // Nothing but zeros is zero, whatever the exponent.
  if (first == std::string_view::npos) return true;
  const long long integerDigits = static_cast<long long>(point);
  // Behind the point the index also counts the point itself, hence the 1 taken off.
  const long long leadingZeros = static_cast<long long>(first < point ? first : first - 1);
  // The sum is n in 0.ddd times 10^n, so 0 or less means a size below 1. "12.5e-400" gives -400 +
  // 2 - 0 = -398, too small; "0.001e400" gives 400 + 1 - 3 = 398, too large.
  return exponent + integerDigits - leadingZeros <= 0;
}

// The chart rule takes a comma just where it is the locale's mark, so there "1,5" depends on the
// settings; the other rules take it in every locale.
bool IsDecimalMark(char c, TNumberText Rule, char LocaleMark) {
  switch (Rule) {
    case TNumberText::ntFile:
    case TNumberText::ntSetting: return c == '.' || c == ',';
    case TNumberText::ntField: return c == '.' || c == ',' || c == LocaleMark;
    case TNumberText::ntChart: return c == '.' || c == LocaleMark;
  }
  return false;
}

// A number typed with a Persian or Arabic keyboard in the characters the
// rules read: Persian and Arabic-Indic digits become 0-9 and the Arabic decimal
// separator U+066B a point; the Arabic thousands separator U+066C is left out
// where it parts the whole digits in threes ("۱٬۲۳۴"). None when a thousands
// separator stands anywhere else.
std::optional<std::string> AsciiDigits(std::string_view Text) {
  std::string out;
  out.reserve(Text.size());
  std::vector<size_t> groups;  // where each thousands separator stood in out
  for (size_t i = 0; i < Text.size(); ++i) {
    // In UTF-8 each of these characters is a pair of bytes: 0xD9 or 0xDB, then a byte that tells
    // which digit or separator it is.
    const auto lead = static_cast<unsigned char>(Text[i]);
    // At the end of the text 0 matches none of the second bytes, so a lone first byte is copied as
    // it stands.
    const auto next = i + 1 < Text.size() ? static_cast<unsigned char>(Text[i + 1]) : 0;
    if (lead == 0xD9 && next >= 0xA0 && next <= 0xA9)
      out += static_cast<char>('0' + (next - 0xA0));
    else if (lead == 0xDB && next >= 0xB0 && next <= 0xB9)
      out += static_cast<char>('0' + (next - 0xB0));
    else if (lead == 0xD9 && next == 0xAB)
      out += '.';
    else if (lead == 0xD9 && next == 0xAC)
      groups.push_back(out.size());
    else {
      out += Text[i];
      continue;
    }
    ++i;
  }
  if (groups.empty()) return out;
  const size_t first = out.find_first_of("0123456789");
  if (first == std::string::npos) return std::nullopt;
  // The whole digits end here. A separator in the fraction lies further on, where the unsigned end
  // - groups.back() wraps around and cannot be 3.
  const size_t end = std::min(out.find_first_not_of("0123456789", first), out.size());
  // One to three digits stand before the first separator and exactly three after the last. For
  // "1234" with a separator at 1 that is 1 - 0 = 1 and 4 - 1 = 3.
  if (groups.front() <= first || groups.front() - first > 3 || end - groups.back() != 3) return std::nullopt;
  for (size_t k = 1; k < groups.size(); ++k)
    if (groups[k] - groups[k - 1] != 3) return std::nullopt;
  return out;
}

// The reader of every rule; TooLarge, where given, tells a text refused only
// because a double cannot hold its size.
bool ReadNumberText(std::string_view Text, double& Value, TNumberText Rule, const TFormatSettings& fs,
                    bool* TooLarge) {
  // Cleared first, so that the caller finds a defined answer after every return.
  if (TooLarge) *TooLarge = false;
  // A typed number may be written with the digits of the keyboard in use.
  std::optional<std::string> typed;
  if (Rule == TNumberText::ntField) {
    typed = AsciiDigits(Text);
    if (!typed) return false;
  }
  // t points into typed where there is one, so typed has to live as long as t.
  std::string_view t = typed ? std::string_view(*typed) : Text;
  // The file rule drops leading blanks alone; a blank at the end stays and gets the text refused
  // below. The other rules drop blanks and control characters on both sides.
  if (Rule == TNumberText::ntFile) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  } else {
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  }
  bool negative = false;
  // The sign is kept apart because from_chars takes no plus. A second sign ends the mantissa
  // before its first digit, and the text is refused.
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  // Under the file and field rules these words go on to the digit loop and fail there for want of
  // a digit.
  if (Rule == TNumberText::ntSetting || Rule == TNumberText::ntChart) {
    if (SameText(t, "INF") || SameText(t, "INFINITY")) {
      Value = negative ? -HUGE_VAL : HUGE_VAL;
      return true;
    }
    if (SameText(t, "NAN")) {
      Value = std::nan("");
      return true;
    }
  }
  // A locale whose separator is no single printable character has none here.
  const char localeMark = fs.DecimalSeparator > ' ' ? fs.DecimalSeparator : '.';
  // The number rebuilt with "." for the locale-free reader.
  std::string norm;
  size_t i = 0;
  int mantissaDigits = 0;
  // Set by the first decimal mark. A second one ends the mantissa, so "1.234.5" is refused for the
  // text left over.
  bool marked = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      norm += t[i];
      ++mantissaDigits;
    } else if (!marked && IsDecimalMark(t[i], Rule, localeMark)) {
      if (norm.empty()) norm += '0';  // ".5" as "0.5"
      norm += '.';
      marked = true;
    } else {
      break;
    }
  }
  // Data files read a lone point as 0.
  if (mantissaDigits == 0 && !(Rule == TNumberText::ntFile && marked)) return false;
  // norm is not empty here: a digit has been copied or, for files, a mark has put "0." there.
  if (norm.back() == '.') norm += '0';  // "5." as "5.0"
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    norm += 'e';
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) norm += t[i++];
    int exponentDigits = 0;
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i, ++exponentDigits) norm += t[i];
    // "5e" or "5e-" is refused and not read as 5.
    if (exponentDigits == 0) return false;
  }
  if (i != t.size()) return false;
  double v = 0.0;
  // Reads a point in every locale. A number out of range is still consumed to its end, so the test
  // of end does not hide the range error.
  const auto [end, ec] = std::from_chars(norm.data(), norm.data() + norm.size(), v);
  if (end != norm.data() + norm.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too small for a double reads as zero; too large is no number.
    if (!BeyondRangeIsTiny(norm)) {
      if (TooLarge) *TooLarge = true;
      return false;
    }
    v = 0.0;
  } else if (ec != std::errc()) {
    return false;
  }
  // Value is written here or by the words above, so a refused text leaves it as it was.
  Value = negative ? -v : v;
  return true;
}

}  // namespace

bool TryTextToFloat(std::string_view Text, double& Value, TNumberText Rule, const TFormatSettings& fs) {
  return ReadNumberText(Text, Value, Rule, fs, nullptr);
}

TNoNumber WhyNoNumber(std::string_view Text) {
  double ignored = 0.0;
  bool tooLarge = false;
  // The same rule and settings as TryFieldToFloat, so the reason given fits the refusal seen
  // there.
  if (ReadNumberText(Text, ignored, TNumberText::ntField, FormatSettings, &tooLarge)) return TNoNumber::nnNumber;
  if (tooLarge) return TNoNumber::nnTooLarge;
  // Digits, signs and more than one mark or blank between them: a number written
  // with thousands separators, which the fields do not take.
  std::string_view t = Text;
  while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ') t.remove_prefix(1);
  while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ') t.remove_suffix(1);
  int digits = 0, marks = 0;
  for (char c : t) {
    if (c >= '0' && c <= '9')
      ++digits;
    else if (c == '.' || c == ',' || c == ' ' || c == FormatSettings.DecimalSeparator ||
             c == FormatSettings.ThousandSeparator || c == '\'')
      ++marks;
    else if (c != '+' && c != '-')
      return TNoNumber::nnOther;
  }
  // Blanks at the ends are gone, so one found now stands inside the text.
  const bool blank = t.find(' ') != std::string_view::npos;
  // "1,234,567" has two marks and "1 234" a blank, so both count as grouped. "1,234" does not get
  // this far: the field rule reads it as 1.234.
  return digits > 0 && (marks > 1 || blank) ? TNoNumber::nnGrouped : TNoNumber::nnOther;
}

bool TryTextToFloat(std::string_view Text, double& Value, TNumberText Rule) {
  return TryTextToFloat(Text, Value, Rule, FormatSettings);
}

namespace {

// Does not return, so the callers can go straight on to their value.
[[noreturn]] void NoFloatValue(std::string_view s) {
  throw EConvertError(Format("'%s' is not a valid floating point value", {std::string(s)}));
}

}  // namespace

bool TryFieldToFloat(std::string_view Text, double& Value) {
  return TryTextToFloat(Text, Value, TNumberText::ntField, FormatSettings);
}

double FieldToFloat(std::string_view Text) {
  double v = 0;
  if (!TryFieldToFloat(Text, v)) NoFloatValue(Text);
  return v;
}

// Reads by the chart rule, which also takes INF and NAN, so the result need not be finite.
double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  double v = 0;
  if (!TryTextToFloat(s, v, TNumberText::ntChart, fs)) NoFloatValue(s);
  return v;
}

double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings); }

// def stands in for every refusal, also for a number too large for a double; one too small reads
// as 0 instead.
double StrToFloatDef(std::string_view s, double def, const TFormatSettings& fs) {
  double v = 0;
  return TryTextToFloat(s, v, TNumberText::ntChart, fs) ? v : def;
}

double StrToFloatDef(std::string_view s, double def) { return StrToFloatDef(s, def, FormatSettings); }

}  // namespace SysUtils
