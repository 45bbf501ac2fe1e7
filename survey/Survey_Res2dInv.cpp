// Res2dInv exchange files (dat, seq): the reader of the conventional arrays 1 to 7
// and the general array 11, with IP data and topography, and the writer of the
// general-array form that this reader reads back.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "survey/Survey.h"
#include "survey/SurveyText.h"
#include "survey/SurveyValues.h"

using Supermath2d::NoValue;
using namespace Survey;

namespace Survey {

void AddUniquePoint(arofcomplexM& list, complexM point, double tol) {
  if (point.x == NoValue) return;
  for (const complexM& p : list)
    if (std::abs(p.x - point.x) < tol && std::abs(p.z - point.z) < tol) return;
  list.push_back(point);
}

}  // namespace Survey

namespace {

constexpr int32_t Res2dInvColumns = 20;
// The position of a remote electrode (at infinity).
constexpr double Remote = NoValue;

// The lines of a file one after another; past the end every line is empty.
class TLineReader {
 public:
  explicit TLineReader(const arofstrM& lines) : FLines(lines) {}
  const std::string& Next() {
    static const std::string Empty;
    if (FPos < FLines.size()) return FLines[FPos++];
    ++FPos;
    return Empty;
  }
  const std::string& Peek() const {
    static const std::string Empty;
    return FPos < FLines.size() ? FLines[FPos] : Empty;
  }
  bool Ended() const { return FPos > FLines.size(); }
  // Gives the line read last back, to be read again.
  void Back() {
    if (FPos > 0) --FPos;
  }
  // The 1-based number of the line read last.
  size_t LineNumber() const { return FPos; }
  size_t Count() const { return FLines.size(); }
  // Lines after the line read last.
  size_t Remaining() const { return FPos < FLines.size() ? FLines.size() - FPos : 0; }
  // A problem of the line read last, with its place: "line 7: what"; past the
  // end of the file, where the file ends ("the file ends after line 6; what").
  std::string Problem(const std::string& what) const {
    if (!Ended()) return "line " + std::to_string(FPos) + ": " + what;
    return SurveyText::FileEnds(FLines.size(), "; " + what);
  }

 private:
  const arofstrM& FLines;
  size_t FPos = 0;
};

// The number a line stands for: its first token; NoValue when that is no number.
double FirstNumber(const std::string& line) {
  const arofstrM tokens = SurveyText::Tokens(line);
  return tokens.empty() ? NoValue : Supermath2d::StrToFloatChecked(tokens[0], false, 0, 0);
}

// A count or a code: the number rounded; `otherwise` when the line holds none.
int32_t WholeNumber(const std::string& line, int32_t otherwise) {
  const double v = FirstNumber(line);
  if (v == NoValue || !std::isfinite(v) || std::abs(v) > 1e9) return otherwise;
  return static_cast<int32_t>(std::nearbyint(v));
}

// Numbers of a data line: a comma separates numbers here, it is never a decimal sign.
arofdoubleM LineNumbers(std::string line) {
  std::replace(line.begin(), line.end(), ',', ' ');
  return SurveyText::Numbers(line);
}

// Why a data line holds something other than numbers: the first token (a comma
// separates numbers) that is none, said as SurveyValues::TokenProblem says it.
std::string TokenProblem(std::string line) {
  std::replace(line.begin(), line.end(), ',', ' ');
  std::vector<std::string_view> tokens;
  SurveyText::TokenViews(line, tokens);
  for (const std::string_view token : tokens)
    if (std::string why = SurveyValues::TokenProblem(token, false); !why.empty()) return why;
  return {};
}

// Whether the token is a number written with a decimal comma: digits, one comma,
// digits, and an optional exponent ("1264,926766", "-0,5", "1,5E-3").
bool DecimalCommaNumber(const std::string& token) {
  size_t p = token.empty() || (token[0] != '-' && token[0] != '+') ? 0 : 1;
  auto digits = [&]() {
    const size_t from = p;
    while (p < token.size() && token[p] >= '0' && token[p] <= '9') ++p;
    return p > from;
  };
  if (!digits() || p >= token.size() || token[p] != ',') return false;
  ++p;
  if (!digits()) return false;
  if (p < token.size() && (token[p] == 'e' || token[p] == 'E')) {
    ++p;
    if (p < token.size() && (token[p] == '-' || token[p] == '+')) ++p;
    if (!digits()) return false;
  }
  return p == token.size();
}

// The first token of a line that reads as a number with a decimal comma; empty when
// there is none. A comma also separates numbers in these files, so a line counts
// only when every token with a comma has the form of one number with a decimal comma
// ("3,0", not "1,2,3" or "1.5,2").
std::string DecimalCommaToken(const std::string& line) {
  std::string first;
  for (const std::string& token : SurveyText::Tokens(line)) {
    if (token.find(',') == std::string::npos) continue;
    if (!DecimalCommaNumber(token)) return {};
    if (first.empty()) first = token;
  }
  return first;
}

// The numbers of a line read with every comma as a decimal mark.
arofdoubleM DecimalCommaNumbers(std::string line) {
  std::replace(line.begin(), line.end(), ',', '.');
  return SurveyText::Numbers(line);
}

// How a file writes the commas of its lines: as decimal marks or between numbers;
// None where its lines do not tell.
enum class TCommaWay { None, Decimal, Separator };

// The two readings of a line whose commas can be decimal marks (every token with a
// comma has the form of one number with a decimal comma), and whether each gives
// exactly the numbers the line must hold. wanted(numbers) is that count for a
// reading, 0 where the reading can be no such line at all.
struct TCommaFit {
  bool Open = false;  // both readings are possible
  arofdoubleM Decimal, Separated;
  bool DecimalFits = false, SeparatedFits = false;
};

template <class Wanted>
TCommaFit FitCommas(const std::string& line, const Wanted& wanted) {
  TCommaFit f;
  f.Open = !DecimalCommaToken(line).empty();
  if (!f.Open) return f;
  f.Decimal = DecimalCommaNumbers(line);
  f.Separated = LineNumbers(line);
  auto fits = [&](const arofdoubleM& w) {
    const size_t n = w.empty() ? 0 : wanted(w);
    return n > 0 && w.size() == n;
  };
  f.DecimalFits = fits(f.Decimal);
  f.SeparatedFits = fits(f.Separated);
  return f;
}

// The way one line tells: one reading fits and the other does not; a line with
// commas that can be no decimal marks ("10,2,150", "0.0, 175.5") puts them between
// numbers.
TCommaWay LineCommaWay(const std::string& line, const TCommaFit& f) {
  if (!f.Open) return line.find(',') == std::string::npos ? TCommaWay::None : TCommaWay::Separator;
  if (f.DecimalFits != f.SeparatedFits) return f.DecimalFits ? TCommaWay::Decimal : TCommaWay::Separator;
  return TCommaWay::None;
}

// The line with its commas read as the line tells (a decimal comma as a point, a
// comma between numbers as a blank), or why it cannot be read: its numbers fit
// neither reading, or only the reading the file's other lines do not use (a damaged
// "1,5 2,5" among lines with decimal commas is no x 1, a 5, n 2 and value 5). what
// names what the numbers must fit ("the array").
template <class Wanted>
std::string ReadCommas(const std::string& line, const Wanted& wanted, TCommaWay fileWay, const char* what,
                       std::string& read) {
  const TCommaFit f = FitCommas(line, wanted);
  auto count = [](size_t n) { return std::to_string(n) + (n == 1 ? " number" : " numbers"); };
  if (f.Open && !f.DecimalFits && !f.SeparatedFits)
    return std::string("its numbers fit ") + what + " neither with decimal commas (" + count(f.Decimal.size()) +
           ") nor with commas between numbers (" + count(f.Separated.size()) + ")";
  if (f.DecimalFits && fileWay == TCommaWay::Separator)
    return std::string("only with decimal commas do its numbers fit ") + what +
           ", while the other lines of the file put commas between numbers";
  if (f.SeparatedFits && fileWay == TCommaWay::Decimal)
    return std::string("only with commas between numbers do its numbers fit ") + what +
           ", while the other lines of the file write decimal commas";
  read = line;
  std::replace(read.begin(), read.end(), ',', f.DecimalFits ? '.' : ' ');
  return {};
}


enum class TIPKind { None, FrequencyEffect, MetalFactor, Chargeability };

// Everything a Res2dInv file gives, collected before any of it is applied.
struct TRes2dInvContent {
  int32_t ArrayType = 0;
  int32_t MeasurementType = 0;
  int32_t LocationType = 0;
  bool IPFlag = false;
  TIPKind IPKind = TIPKind::None;
  std::string IPUnit;
  double IPTime1 = NoValue;
  double IPTime2 = NoValue;
  ararofdoubleM Rows;
  std::vector<size_t> RowLines;  // the 1-based line of each row
  arofcomplexM Elevations;  // (x, elevation) pairs of general-array lines
  double SmallestPosition = NoValue;
  arofcomplexM Topography;
  double ReferenceX = NoValue;
  double ReferenceChainage = 0.0;
  bool TopoSlopeDistances = false;
  SurveyValues::TSkippedLines Skipped;
  SurveyValues::TSpreadWatch Spread;
  // How the data lines write their commas, where they tell.
  TCommaWay CommaWay = TCommaWay::None;
  // "Error estimate for data present": every data line carries error columns
  // after its value (and its IP value), which the program does not use.
  bool ErrorEstimates = false;
  // Data lines holding more numbers than their array, value, IP value and error
  // columns take (the last number is the IP value of an IP file).
  SurveyValues::TSkippedLines ExtraNumbers;
  // Where the file was refused: "line 17: ...".
  std::string Problem;
  // What the reader passed over: "line 620: ... not read".
  arofstrM Notes;
};

using TPositions = std::array<double, 4>;  // C1, C2, P1, P2

// Electrode positions of a conventional array line: x, the spacing a and the level n;
// midPoint: x is the array's mid-point instead of its first electrode.
TPositions ConventionalPositions(int32_t type, bool midPoint, double x, double a, double n) {
  switch (type) {
    case 1:  // Wenner alpha
      return midPoint ? TPositions{x - 1.5 * a, x + 1.5 * a, x - 0.5 * a, x + 0.5 * a}
                      : TPositions{x, x + 3 * a, x + a, x + 2 * a};
    case 2:  // pole-pole
      return midPoint ? TPositions{x - 0.5 * a, Remote, x + 0.5 * a, Remote} : TPositions{x, Remote, x + a, Remote};
    case 3:  // dipole-dipole
      return midPoint ? TPositions{x - n * a / 2 - a, x - n * a / 2, x + n * a / 2, x + n * a / 2 + a}
                      : TPositions{x, x + a, x + a + n * a, x + 2 * a + n * a};
    case 4:  // Wenner beta
      return midPoint ? TPositions{x - 1.5 * a, x - 0.5 * a, x + 0.5 * a, x + 1.5 * a}
                      : TPositions{x, x + a, x + 2 * a, x + 3 * a};
    case 5:  // Wenner gamma
      return midPoint ? TPositions{x - 1.5 * a, x + 0.5 * a, x - 0.5 * a, x + 1.5 * a}
                      : TPositions{x, x + 2 * a, x + a, x + 3 * a};
    case 6: {  // pole-dipole; a negative n puts the current electrode on the right
      if (n >= 0) {
        const double h = (n * a + a) / 2;
        return midPoint ? TPositions{x - h, Remote, x + h - a, x + h} : TPositions{x, Remote, x + n * a, x + n * a + a};
      }
      const double h = (std::abs(n) * a + a) / 2;
      return midPoint ? TPositions{x + h, Remote, x - h + a, x - h}
                      : TPositions{x + (std::abs(n) + 1) * a, Remote, x + a, x};
    }
    default:  // 7, Wenner-Schlumberger
      return midPoint ? TPositions{x - (n + 0.5) * a, x + (n + 0.5) * a, x - a / 2, x + a / 2}
                      : TPositions{x, x + 2 * n * a + a, x + n * a, x + n * a + a};
  }
}

bool KnownArrayType(int32_t type) { return (type >= 1 && type <= 7) || type == 11; }

// How many numbers a data line of the file's array takes: the electrodes, the
// value, the IP value and the error columns.
size_t NumbersTaken(const arofdoubleM& w, const TRes2dInvContent& c) {
  const size_t ip = c.IPFlag ? 1 : 0;
  const size_t errors = c.ErrorEstimates ? 1 + ip : 0;
  if (c.ArrayType == 11) return 2 + 2 * static_cast<size_t>(std::nearbyint(std::clamp(w[0], 2.0, 4.0))) + ip + errors;
  const bool hasLevel = c.ArrayType == 3 || c.ArrayType == 6 || c.ArrayType == 7;
  return (hasLevel ? 4 : 3) + ip + errors;
}

// The row of one data line, or why the line has none: too few numbers for its
// array, an electrode count of a general-array line other than 2, 3 or 4, an
// elevation that cannot be physical. The rest of the row is left to the check of
// every reader (SurveyValues::MeasurementProblem).
std::string DataRow(const arofdoubleM& w, const TRes2dInvContent& c, arofdoubleM& row) {
  row.assign(Res2dInvColumns, NoValue);
  const size_t ipNumbers = c.IPFlag ? 1 : 0;
  auto tooFew = [&](size_t needed) {
    return std::to_string(w.size()) + " of " + std::to_string(needed) + " numbers";
  };
  if (w.empty()) return "an empty line";
  size_t valueIndex = 0;
  if (c.ArrayType == 11) {
    const int32_t k = static_cast<int32_t>(std::nearbyint(std::clamp(w[0], -1e9, 1e9)));
    // The electrodes a line of k electrodes names, in the order of its pairs.
    static const std::array<std::array<int, 4>, 3> ElectrodesOf = {{
        {colC1, colP1, -1, -1}, {colC1, colP1, colP2, -1}, {colC1, colC2, colP1, colP2}}};
    if (k < 2 || k > 4) return "the electrode count " + ExactText(w[0]) + " is not 2, 3 or 4";
    valueIndex = 1 + 2 * static_cast<size_t>(k);
    if (w.size() < valueIndex + 1 + ipNumbers) return tooFew(valueIndex + 1 + ipNumbers);
    for (int32_t e = 0; e < k; ++e) {
      const double x = w[1 + 2 * static_cast<size_t>(e)];
      const double z = w[2 + 2 * static_cast<size_t>(e)];
      // The no-value number is a position like any other here, far beyond the line.
      if (x == NoValue)
        return "position 123456789 is beyond " + ExactText(SurveyValues::Limit(SurveyValues::TQuantity::Position)) + " m";
      row[static_cast<size_t>(ElectrodesOf[static_cast<size_t>(k) - 2][static_cast<size_t>(e)])] = x;
      if (!SurveyValues::Physical(SurveyValues::TQuantity::Position, z))
        return "elevation " + ExactText(z) + " is beyond " +
               ExactText(SurveyValues::Limit(SurveyValues::TQuantity::Position)) + " m";
    }
    row[c.MeasurementType == 1 ? colRes : colRhoA] = w[valueIndex];
  } else {
    const bool hasLevel = c.ArrayType == 3 || c.ArrayType == 6 || c.ArrayType == 7;
    valueIndex = hasLevel ? 3 : 2;
    if (w.size() < valueIndex + 1 + ipNumbers) return tooFew(valueIndex + 1 + ipNumbers);
    const TPositions p = ConventionalPositions(c.ArrayType, c.LocationType != 0, w[0], w[1], hasLevel ? w[2] : 0.0);
    for (int e = 0; e < 4; ++e) row[static_cast<size_t>(colC1 + e)] = p[static_cast<size_t>(e)];
    row[colRhoA] = w[valueIndex];
  }
  row[colWeight] = 1.0;
  // With error columns the IP value follows the value; without, it ends the line.
  if (c.IPFlag) row[colEtaA] = c.ErrorEstimates ? w[valueIndex + 1] : w.back();
  return {};
}

// The (x, elevation) pairs of a general-array line that was read, for the relief.
void AddElevations(const arofdoubleM& w, TRes2dInvContent& c) {
  const auto k = static_cast<size_t>(std::nearbyint(w[0]));
  for (size_t e = 0; e < k; ++e) AddUniquePoint(c.Elevations, {w[1 + 2 * e], w[2 + 2 * e]}, 1e-5);
}

// The IP quantity, its unit and the two times of the IP header.
void ApplyIPHeader(const std::string& quantityLine, const std::string& unit, std::string times,
                   TRes2dInvContent& c) {
  const std::string quantity = SurveyText::LowerCase(quantityLine);
  if (SurveyText::Contains(quantity, "percent") && SurveyText::Contains(quantity, "effect"))
    c.IPKind = TIPKind::FrequencyEffect;
  if (SurveyText::Contains(quantity, "metal") && SurveyText::Contains(quantity, "factor"))
    c.IPKind = TIPKind::MetalFactor;
  if (SurveyText::Contains(quantity, "chargeability")) c.IPKind = TIPKind::Chargeability;
  c.IPUnit = unit;
  if (const size_t comma = times.find(','); comma != std::string::npos) times[comma] = ' ';
  const arofdoubleM t = SurveyText::Numbers(times);
  if (t.size() >= 2) {
    c.IPTime1 = t[0];
    c.IPTime2 = t[1];
  }
  if (c.IPKind == TIPKind::None) c.IPFlag = false;
}

// The topography section after the data lines. False when its points or the index of
// the first electrode's point are missing.
bool ReadTopographySection(TLineReader& r, TRes2dInvContent& c) {
  auto refuse = [&](const std::string& what) {
    c.Problem = r.Problem(what);
    return false;
  };
  std::string flagLine = r.Next();
  // A caption such as "Topography in separate list" stands before the flag.
  if (FirstNumber(flagLine) == NoValue && !SurveyText::Tokens(flagLine).empty()) flagLine = r.Next();
  const int32_t flag = WholeNumber(flagLine, 0);
  if (flag == 1 || flag == 2) {
    const std::string& countLine = r.Next();
    const double number = FirstNumber(countLine);
    if (r.Ended() || number == NoValue)
      return refuse("expected the number of topography points" +
                    (r.Ended() ? std::string() : ", found " + SurveyText::QuotedLine(countLine)));
    // A count is blamed on its own line when the file cannot hold that many points.
    const size_t room = r.Remaining();
    if (!(number >= 0 && number <= static_cast<double>(room)))
      return refuse("the number of topography points " + ExactText(number) + " is not within 0 to " +
                    std::to_string(room) + ", the lines after it");
    const auto count = static_cast<int32_t>(std::nearbyint(number));
    // The line of each listed point, and whether it gave one: the first electrode's
    // point is named by its place in the list.
    std::vector<std::pair<size_t, bool>> listed;
    for (int32_t i = 0; i < count; ++i) {
      const std::string& line = r.Next();
      if (r.Ended()) return refuse("the file ends before its " + std::to_string(count) + " topography points");
      listed.push_back({r.LineNumber(), false});
      // "0,00 175,0" is one point written with decimal commas, not four numbers; the
      // point is then taken by the rule of every relief list.
      std::string read;
      complexM point;
      bool found = false;
      std::string why =
          ReadCommas(line, [](const arofdoubleM&) { return size_t{2}; }, c.CommaWay, "a relief point", read);
      if (why.empty()) why = ReliefPoint(read, point, found);
      if (!why.empty()) {
        c.Skipped.Add(r.LineNumber(), "relief point: " + why);
        continue;
      }
      if (!found) {
        const size_t numbers = SurveyText::Numbers(read).size();
        return refuse("expected a topography point (x and elevation), found " + std::to_string(numbers) +
                      (numbers == 1 ? " number" : " numbers"));
      }
      c.Topography.push_back(point);
      listed.back().second = true;
    }
    if (flag == 2) {
      c.TopoSlopeDistances = true;
      return true;
    }
    const int32_t first = WholeNumber(r.Next(), 0);
    if (first < 1 || first > count)
      return refuse("expected the topography point of the first electrode, 1 to " + std::to_string(count));
    const auto [firstLine, given] = listed[static_cast<size_t>(first) - 1];
    if (!given)
      return refuse("the first electrode stands at topography point " + std::to_string(first) + ", which line " +
                    std::to_string(firstLine) + " does not give");
    const auto before = std::count_if(listed.begin(), listed.begin() + first - 1, [](const auto& l) { return l.second; });
    c.ReferenceX = c.Topography[static_cast<size_t>(before)].x;
    c.ReferenceChainage = c.SmallestPosition;
    return true;
  }
  const bool varies = std::any_of(c.Elevations.begin(), c.Elevations.end(),
                                  [&](const complexM& p) { return p.z != c.Elevations.front().z; });
  if (varies) {
    c.Topography = c.Elevations;
    if (c.ArrayType == 11 && c.LocationType == 2) c.TopoSlopeDistances = true;
  }
  return true;
}

// A line of text where a number stands: the caption of a block the reader does not read.
bool CaptionLine(const std::string& line) {
  return FirstNumber(line) == NoValue && !SurveyText::Tokens(line).empty();
}

void SkipFixedRegions(TLineReader& r) {
  if (CaptionLine(r.Next())) {
    r.Back();
    return;
  }
  r.Back();
  const int32_t regions = WholeNumber(r.Next(), 0);
  for (int32_t i = 0; i < regions && !r.Ended(); ++i) {
    const int skipped = SurveyText::Contains(SurveyText::LowerCase(r.Next()), "r") ? 4 : 5;
    for (int k = 0; k < skipped; ++k) r.Next();
  }
}

// How many numbers a data line read one way must hold: what its array takes; 0 for
// a general-array line whose electrode count is not 2 to 4. (A general-array line
// "4 0,0 3,0 6,0 9,0 85" gives each electrode's x and z with commas between them.)
size_t DataNumbersWanted(const arofdoubleM& w, const TRes2dInvContent& c) {
  if (c.ArrayType == 11 && (w[0] < 2 || w[0] > 4)) return 0;
  return NumbersTaken(w, c);
}

// The way the data lines of the file write their commas: the way more of them can be
// read only in; None where none tells, or as many tell each way.
TCommaWay DataCommaWay(TLineReader r, int32_t dataLines, const TRes2dInvContent& c) {
  int32_t decimal = 0, separated = 0;
  for (int32_t i = 0; i < dataLines; ++i) {
    const std::string& line = r.Next();
    if (r.Ended()) break;
    const TCommaWay way =
        LineCommaWay(line, FitCommas(line, [&](const arofdoubleM& w) { return DataNumbersWanted(w, c); }));
    decimal += way == TCommaWay::Decimal ? 1 : 0;
    separated += way == TCommaWay::Separator ? 1 : 0;
  }
  if (decimal == separated) return TCommaWay::None;
  return decimal > separated ? TCommaWay::Decimal : TCommaWay::Separator;
}

// IP values of the file into apparent polarizability in %.
void ConvertIP(TRes2dInvContent& c) {
  const std::string unit = SurveyText::LowerCase(c.IPUnit);
  const double window = c.IPTime1 != NoValue && c.IPTime2 != NoValue ? std::abs(c.IPTime2 - c.IPTime1) : 0.0;
  for (arofdoubleM& row : c.Rows) {
    double& eta = row[colEtaA];
    if (eta == NoValue) continue;
    if (c.IPKind == TIPKind::MetalFactor) {
      // The metal factor needs the apparent resistivity; a resistance file has none.
      eta = row[colRhoA] == NoValue ? NoValue : eta * row[colRhoA] / (2 * std::numbers::pi * 1e5);
    } else if (c.IPKind == TIPKind::Chargeability) {
      if (SurveyText::Contains(unit, "mv/v")) eta /= 10;
      if (SurveyText::Contains(unit, "msec") && window > 0) eta = eta / window / 10;
    }
  }
}

// Rows whose polarizability, converted into %, cannot be physical are skipped.
void DropNonPhysicalPolarizability(TRes2dInvContent& c) {
  size_t kept = 0;
  for (size_t i = 0; i < c.Rows.size(); ++i) {
    const double eta = c.Rows[i][colEtaA];
    if (!SurveyValues::Physical(SurveyValues::TQuantity::Polarizability, eta)) {
      c.Skipped.Add(c.RowLines[i], SurveyValues::Describe(SurveyValues::TQuantity::Polarizability, eta));
      continue;
    }
    if (kept != i) {
      c.Rows[kept] = std::move(c.Rows[i]);
      c.RowLines[kept] = c.RowLines[i];
    }
    ++kept;
  }
  c.Rows.resize(kept);
  c.RowLines.resize(kept);
}

// Notes a skipped run of lines: the first line's number and text (its first 60
// characters), how many lines follow it, and what the skip means, if anything.
void NoteSkippedLines(size_t LineNumber, const std::string& Line, size_t After, const std::string& Meaning,
                      TRes2dInvContent& c) {
  std::string caption = Line.substr(0, 60);
  while (!caption.empty() && (caption.back() == ' ' || caption.back() == '\t' || caption.back() == '\r'))
    caption.pop_back();
  c.Notes.push_back("line " + std::to_string(LineNumber) + ": \"" + caption + "\"" +
                    (After > 0 ? " and the " + std::to_string(After) + (After == 1 ? " line" : " lines") + " after it are"
                               : " is") +
                    " not read" + Meaning);
}

// Lines after the end of what the reader reads that hold anything but zeros (a
// block of additional measurements, say) are noted once with their place.
void NoteUnreadLines(TLineReader& r, const arofstrM& lines, TRes2dInvContent& c) {
  const size_t from = std::min(r.LineNumber(), lines.size());
  for (size_t i = from; i < lines.size(); ++i) {
    const arofstrM tokens = SurveyText::Tokens(lines[i]);
    const bool nothing = std::all_of(tokens.begin(), tokens.end(), [](const std::string& t) {
      return Supermath2d::StrToFloatChecked(t, false, 0, 0) == 0.0;
    });
    if (nothing) continue;
    NoteSkippedLines(i + 1, lines[i], lines.size() - i - 1, "", c);
    return;
  }
}

// The number of data lines of the header, read with the whole header, checked on
// its own line (countLine): a whole number from 1 to the lines the file holds after
// its header.
bool CheckDataLineCount(double count, size_t countLine, const TLineReader& r, TRes2dInvContent& c) {
  const size_t room = r.Remaining();
  if (count >= 1 && count <= static_cast<double>(room)) return true;
  if (count >= 1 && room == 0) {
    c.Problem = SurveyText::FileEnds(r.Count(), "; line " + std::to_string(r.Count() + 1) + " should give the first of the " +
                                                    ExactText(count) + " data lines");
    return false;
  }
  c.Problem = "line " + std::to_string(countLine) + ": the number of data lines " + ExactText(count) + " is not " +
              (room > 0 ? "within 1 to " + std::to_string(room) + ", the lines after the header" : std::string("1 or more"));
  return false;
}

// The data lines: each a row or a line skipped with its reason.
bool ReadDataLines(TLineReader& r, int32_t dataLines, TRes2dInvContent& c) {
  c.CommaWay = DataCommaWay(r, dataLines, c);
  for (int32_t i = 0; i < dataLines; ++i) {
    const std::string& line = r.Next();
    // The count was checked against the lines the file holds.
    if (r.Ended()) {
      c.Problem = r.Problem("expected data line " + std::to_string(i + 1) + " of " + std::to_string(dataLines));
      return false;
    }
    // A line whose columns come out right only with decimal commas ("111,97" for
    // 111.97) is read with them, as every other reader reads a decimal comma.
    arofdoubleM numbers, row;
    std::string read;
    std::string why = TokenProblem(line);
    if (why.empty())
      why = ReadCommas(line, [&](const arofdoubleM& w) { return DataNumbersWanted(w, c); }, c.CommaWay, "the array",
                       read);
    if (why.empty()) {
      numbers = SurveyText::Numbers(read);
      why = DataRow(numbers, c, row);
    }
    if (why.empty() && numbers.size() > NumbersTaken(numbers, c)) c.ExtraNumbers.Add(r.LineNumber(), "");
    if (why.empty()) {
      // The polarizability is checked once it is converted into %.
      const double eta = row[colEtaA];
      row[colEtaA] = NoValue;
      why = SurveyValues::MeasurementProblem(row, &c.Spread);
      row[colEtaA] = eta;
    }
    if (!why.empty()) {
      c.Skipped.Add(r.LineNumber(), why);
      continue;
    }
    if (c.ArrayType == 11) AddElevations(numbers, c);
    c.RowLines.push_back(r.LineNumber());
    for (int e = colC1; e <= colP2; ++e)
      if (row[static_cast<size_t>(e)] != NoValue)
        c.SmallestPosition = std::min(c.SmallestPosition, row[static_cast<size_t>(e)]);
    c.Rows.push_back(std::move(row));
  }
  if (const std::string spread = c.Spread.Problem(); !spread.empty()) {
    c.Problem = spread;
    return false;
  }
  if (c.Rows.empty()) {
    c.Problem = SurveyValues::NoMeasurementText(c.Skipped);
    return false;
  }
  return true;
}

// The next line of the header; nullptr, with the line the file lacks and what it
// should give, when the file ends before it.
const std::string* HeaderLine(TLineReader& r, const char* what, TRes2dInvContent& c) {
  const std::string& line = r.Next();
  if (!r.Ended()) return &line;
  c.Problem = SurveyText::FileEnds(r.Count(), "; line " + std::to_string(r.Count() + 1) + " should give " + what);
  return nullptr;
}

bool Refuse(const TLineReader& r, const std::string& what, TRes2dInvContent& c) {
  c.Problem = r.Problem(what);
  return false;
}

// The header up to the number of data lines: title, unit electrode spacing, array
// type and, for the general array, the type of measurement. The line of the count
// (after the remote electrodes' lines of a pole-pole file) is given in countLine.
bool ReadArrayHeader(TLineReader& r, TRes2dInvContent& c, const std::string*& countLine) {
  if (!HeaderLine(r, "the title", c)) return false;
  // The unit electrode spacing is not used (the analysis finds the spacing).
  if (!HeaderLine(r, "the unit electrode spacing", c)) return false;
  const std::string* typeLine = HeaderLine(r, "the array type (1 to 7 or 11)", c);
  if (!typeLine) return false;
  const double type = FirstNumber(*typeLine);
  if (type == NoValue)
    return Refuse(r, "expected the array type (1 to 7 or 11), found " + SurveyText::QuotedLine(*typeLine), c);
  c.ArrayType = WholeNumber(*typeLine, 0);
  if (!KnownArrayType(c.ArrayType)) return Refuse(r, "the array type " + ExactText(type) + " is not one of 1 to 7 and 11", c);
  if (c.ArrayType == 11) {
    if (!HeaderLine(r, "the sub-array type", c) || !HeaderLine(r, "the caption of the type of measurement", c)) return false;
    const std::string* measurement = HeaderLine(r, "the type of measurement (0 or 1)", c);
    if (!measurement) return false;
    const double m = FirstNumber(*measurement);
    if (m != 0 && m != 1)
      return Refuse(r,
                    m == NoValue ? "expected the type of measurement, 0 (apparent resistivity) or 1 (resistance), found " +
                                       SurveyText::QuotedLine(*measurement)
                                 : "the type of measurement " + ExactText(m) +
                                       " is not 0 (apparent resistivity) or 1 (resistance)",
                    c);
    c.MeasurementType = static_cast<int32_t>(m);
  }
  countLine = HeaderLine(r, "the number of data lines", c);
  if (!countLine) return false;
  const std::string lower = SurveyText::LowerCase(*countLine);
  if (c.ArrayType == 2 &&
      (SurveyText::Contains(lower, "remote") || SurveyText::Contains(lower, "p2") || SurveyText::Contains(lower, "c2"))) {
    // The positions of the remote electrodes are not read: the model keeps
    // them at infinity, which the user must know when the file gives them.
    const size_t first = r.LineNumber();
    const std::string caption = *countLine;
    while (countLine && LineNumbers(*countLine).size() != 1)
      countLine = HeaderLine(r, "the number of data lines after the remote electrodes", c);
    if (!countLine) return false;
    if (r.LineNumber() > first)
      NoteSkippedLines(first, caption, r.LineNumber() - first - 1, "; the remote electrodes are taken at infinity", c);
  }
  return true;
}

// The header after the number of data lines: x-location type, IP flag, the IP
// header and the optional error-estimate block (its caption, the caption of the
// error type and the error type).
bool ReadDataHeader(TLineReader& r, TRes2dInvContent& c) {
  const std::string* location = HeaderLine(r, "the x-location type", c);
  if (!location) return false;
  c.LocationType = WholeNumber(*location, 1);
  const std::string* ipFlag = HeaderLine(r, "the IP flag", c);
  if (!ipFlag) return false;
  c.IPFlag = FirstNumber(*ipFlag) != 0.0;
  if (c.IPFlag) {
    const std::string* quantity = HeaderLine(r, "the IP quantity", c);
    const std::string* unit = quantity ? HeaderLine(r, "the IP unit", c) : nullptr;
    const std::string* times = unit ? HeaderLine(r, "the two IP times", c) : nullptr;
    if (!times) return false;
    ApplyIPHeader(*quantity, *unit, *times, c);
  }
  if (SurveyText::Contains(SurveyText::LowerCase(r.Peek()), "error estimate")) {
    r.Next();
    if (!HeaderLine(r, "the caption of the type of error estimate", c) || !HeaderLine(r, "the type of error estimate", c))
      return false;
    c.ErrorEstimates = true;
  }
  return true;
}

// Reads the file into c; false when it is refused.
bool ParseRes2dInv(const arofstrM& lines, TRes2dInvContent& c) {
  TLineReader r(lines);
  const std::string* countLine = nullptr;
  if (!ReadArrayHeader(r, c, countLine)) return false;
  const size_t countAt = r.LineNumber();
  const double count = FirstNumber(*countLine);
  if (count == NoValue) return Refuse(r, "expected the number of data lines, found " + SurveyText::QuotedLine(*countLine), c);
  if (!ReadDataHeader(r, c)) return false;
  // The count is checked once the lines after the header are known.
  const double rounded = std::abs(count) <= 1e9 ? std::nearbyint(count) : count;
  if (!CheckDataLineCount(rounded, countAt, r, c)) return false;
  if (!ReadDataLines(r, static_cast<int32_t>(rounded), c)) return false;
  if (!ReadTopographySection(r, c)) return false;
  SkipFixedRegions(r);
  // The closing 0; a caption there opens a block that is not read.
  const std::string& closing = r.Next();
  if (CaptionLine(closing)) {
    r.Back();
  } else {
    const double last = FirstNumber(closing);
    if (last != NoValue && last > 0) return Refuse(r, "expected 0 at the end of the file", c);
  }
  NoteUnreadLines(r, lines, c);
  if (c.IPFlag) ConvertIP(c);
  DropNonPhysicalPolarizability(c);
  if (c.Rows.empty()) {
    c.Problem = SurveyValues::NoMeasurementText(c.Skipped);
    return false;
  }
  return true;
}

}  // namespace

int32_t TSurvey::ReadRes2dInvFile(const std::string& fileName) {
  arofstrM lines;
  TRes2dInvContent c;
  ReadProblem.clear();
  FirstSkippedLine.clear();
  ReadNotes.clear();
  std::string error;
  if (!SurveyText::ReadLines(fileName, lines, error)) {
    ReadProblem = "the file cannot be read: " + error;
    return ReadError;
  }
  if (!ParseRes2dInv(lines, c)) {
    ReadProblem = c.Problem;
    return ReadError;
  }
  FirstSkippedLine = c.Skipped.First();
  ReadNotes = std::move(c.Notes);
  if (c.ErrorEstimates) Message("The error estimates of \"" + fileName + "\" are not used.");
  if (c.ExtraNumbers.Count > 0) {
    const int32_t n = c.ExtraNumbers.Count;
    Message(std::to_string(n) + (n == 1 ? " data line" : " data lines") + " of \"" + fileName + "\" " +
            (n == 1 ? "holds" : "hold") + " more numbers than " + (n == 1 ? "its" : "their") + " array takes" +
            (c.IPFlag ? "; the last number is read as the IP value" : "; the numbers after the value are not read") +
            " (the first: line " + std::to_string(c.ExtraNumbers.FirstLine) + ").");
  }
  MeasurementRows = std::move(c.Rows);
  Topography = std::move(c.Topography);
  HasIPData = c.IPFlag;
  if (c.ReferenceX != NoValue) {
    ReferenceX = c.ReferenceX;
    ReferenceChainage = c.ReferenceChainage;
  }
  if (c.TopoSlopeDistances) TopoSlopeDistances = true;
  SkippedDataLines = c.Skipped.Count;
  DataFileName = fileName;
  // As after every other reader, the analysis proposes start values from these data.
  StartResistivity = 0.0;
  return ReadData;
}

// ---------------------------------------------------------------------------------
// Writing

namespace {

// Text of a number with N decimals (more below 1); where that would not read back
// exactly the shortest exact text, so that positions survive a write and a read.
std::string ExactDecimalText(int32_t decimals, double x) {
  const std::string text = Supermath2d::FloatToStrDec(decimals, 1, x);
  if (x == NoValue || !std::isfinite(x) || Supermath2d::StrToFloatChecked(text, false, 0, 0) == x) return text;
  return ExactText(x);
}

std::string ElevationText(double z) { return z == 0.0 ? "0.0" : ExactDecimalText(2, z); }

// Why the general array of a Res2dInv file cannot hold the measurement; empty when
// it can. Its lines name C1, P1 and P2, or C1 and P1, or all four, each electrode by
// its place along the surface: a line of three read as C1, P1, P2 would give a
// dipole-pole measurement another geometric factor, and an electrode below the
// surface or beside the line would stand at the surface on the line.
std::string UnwritableInRes2dInv(const TSurvey& s, const osource& src, size_t j, bool observed) {
  const int32_t electrodes[4] = {src.C1, src.C2, src.P1[j], src.P2[j]};
  if (electrodes[0] < 0 || electrodes[2] < 0) return "an electrode of C1 and P1 is missing";
  if (electrodes[1] >= 0 && electrodes[3] < 0) return "a dipole-pole measurement (C1, C2, P1 without P2)";
  for (int e = 0; e < 4; ++e)
    if (electrodes[e] >= 0 && s.elecarray[static_cast<size_t>(electrodes[e])].Depth != 0.0)
      return std::string("electrode ") + (e < 2 ? "C" : "P") + std::to_string(e % 2 + 1) + " is " +
             ExactText(s.elecarray[static_cast<size_t>(electrodes[e])].Depth) + " m below the surface";
  const double offsets[4] = {src.C1y, src.C2y, src.P1y[j], src.P2y[j]};
  for (int e = 0; e < 4; ++e)
    if (electrodes[e] >= 0 && offsets[e] != 0.0)
      return std::string("electrode ") + (e < 2 ? "C" : "P") + std::to_string(e % 2 + 1) + " is " +
             ExactText(offsets[e]) + " m beside the line";
  const double value = observed ? src.RhoA[j] : src.RhoACalc[j];
  if (value == NoValue || !std::isfinite(value)) return "it has no apparent resistivity";
  if (s.HasIPData) {
    const double eta = observed ? src.EtaA[j] : src.EtaACalc[j];
    if (eta == NoValue || !std::isfinite(eta)) return "it has no polarizability while the file has IP values";
  }
  return {};
}

// A measurement as the save names it: "C1 0, C2 5, P1 10".
std::string MeasurementText(const TSurvey& s, const osource& src, size_t j) {
  static constexpr const char* Names[4] = {"C1", "C2", "P1", "P2"};
  const int32_t electrodes[4] = {src.C1, src.C2, src.P1[j], src.P2[j]};
  std::string text;
  for (int e = 0; e < 4; ++e) {
    if (electrodes[e] < 0) continue;
    if (!text.empty()) text += ", ";
    text += std::string(Names[e]) + " " + ExactText(s.elecarray[static_cast<size_t>(electrodes[e])].X);
  }
  return text;
}

// Measurements a save leaves out or cannot keep as they are: how many, and the first.
struct TNamedMeasurements {
  int64_t Count = 0;
  std::string First;
  void Add(const std::string& what) {
    if (Count++ == 0) First = what;
  }
};

}  // namespace

// A profile shown mirrored ("Reverse pseudosection") is written as measured: the
// other program gets the field line.
bool TSurvey::WriteRes2dInvFile(const std::string& fileName, bool observed) const {
  const std::string eol = "\r\n";
  auto xOf = [&](int32_t e) { return FieldPosition(elecarray[static_cast<size_t>(e)].X); };
  const arofcomplexM topography = FieldTopography();

  // What the file cannot hold is left out and named once the file is written.
  std::vector<std::vector<uint8_t>> written(Asource.size());
  TNamedMeasurements leftOut, switchedOff, weighted;
  double spacing = NoValue;
  int64_t measurements = 0, presentElectrodes = 0;
  for (size_t i = 0; i < Asource.size(); ++i) {
    const osource& src = Asource[i];
    written[i].assign(src.P1.size(), 0);
    for (size_t j = 0; j < src.P1.size(); ++j) {
      if (const std::string why = UnwritableInRes2dInv(*this, src, j, observed); !why.empty()) {
        leftOut.Add(MeasurementText(*this, src, j) + ": " + why);
        continue;
      }
      written[i][j] = 1;
      ++measurements;
      if (j < src.Enabled.size() && src.Enabled[j] == 0) switchedOff.Add(MeasurementText(*this, src, j));
      // The format keeps no weight: the file gives every measurement the weight 1.
      if (src.Weight[j] != 1.0)
        weighted.Add(MeasurementText(*this, src, j) + ", weight " + ExactText(src.Weight[j]));
      auto consider = [&](int32_t a, int32_t b) {
        if (a >= 0 && b >= 0) spacing = std::min(spacing, std::abs(xOf(a) - xOf(b)));
      };
      consider(src.P1[j], src.P2[j]);
      consider(src.C1, src.C2);
      consider(src.C1, src.P1[j]);
      for (int32_t e : {src.C1, src.C2, src.P1[j], src.P2[j]}) presentElectrodes += e >= 0 ? 1 : 0;
    }
  }

  const std::string quoted = "\"" + fileName + "\"";
  // A file without a measurement is no data file to the other program, nor to ours.
  if (measurements == 0) {
    if (leftOut.Count == 0)
      Message(quoted + " was not written: the survey has no measurement to write.");
    else
      Message(quoted + " was not written: it would hold no measurement, as a Res2dInv file has no form for " +
              (leftOut.Count == 1 ? "the survey's one measurement (" + leftOut.First + ")."
                                  : "any of the survey's " + std::to_string(leftOut.Count) +
                                        " measurements (the first: " + leftOut.First + ")."));
    return false;
  }

  // With relief the positions are written as distances along the ground and the
  // relief with horizontal positions (flag 1), naming the relief point of the first
  // electrode; the relief gets a point there when it has none, on its own line, so
  // its shape stays the same.
  const bool withRelief = !topography.empty();
  // The first electrode of the file: the reader counts the positions from it.
  double firstX = NoValue;
  for (size_t i = 0; i < Asource.size(); ++i)
    for (size_t j = 0; j < Asource[i].P1.size(); ++j)
      if (written[i][j])
        for (int32_t e : {Asource[i].C1, Asource[i].C2, Asource[i].P1[j], Asource[i].P2[j]})
          if (e >= 0) firstX = std::min(firstX, xOf(e));
  arofcomplexM relief = topography;
  size_t firstPoint = 0;
  if (withRelief && firstX != NoValue) {
    auto at = std::find_if(relief.begin(), relief.end(), [&](const complexM& p) { return p.x == firstX; });
    if (at == relief.end()) {
      at = std::find_if(relief.begin(), relief.end(), [&](const complexM& p) { return p.x > firstX; });
      at = relief.insert(at, {firstX, Supermath2d::InterpolateComplex(topography, firstX)});
    }
    firstPoint = static_cast<size_t>(at - relief.begin());
  }
  // Distances along the ground that a file gave (a reference point turned them into
  // horizontal positions) are written as they were: recomputed from the relief they
  // would differ in the last digits and move measurements between pseudo-depth
  // levels. Otherwise they are measured along the relief from the first electrode.
  const bool givenChainages = ReferenceX != NoValue;
  auto positionOf = [&](int32_t e) {
    const double x = xOf(e);
    if (!withRelief) return x;
    if (givenChainages) return FieldPosition(elecarray[static_cast<size_t>(e)].Chainage);
    const double along = SurfaceDistance(topography, firstX, x);
    return x < firstX ? firstX - along : firstX + along;
  };
  auto elevationOf = [&](int32_t e) {
    return withRelief ? Supermath2d::InterpolateComplex(topography, xOf(e)) : 0.0;
  };

  std::string text = "Imported from KelmRes2d" + eol;
  text += Supermath2d::FloatToStrDec(1, 1, spacing) + eol;
  text += "11" + eol;
  if (measurements > 0) {
    const int64_t mean = presentElectrodes / measurements;
    if (mean == 2) text += "2" + eol;
    if (mean == 3) text += "6" + eol;
    if (mean == 4) text += "15" + eol;
  }
  text += "Type of measurement (0=app. resistivity,1=resistance)" + eol;
  text += "0" + eol;
  text += std::to_string(measurements) + eol;
  text += "1" + eol;
  text += HasIPData ? "1" + eol + "Chargeability" + eol + "mV/V" + eol + "0.0,1.0" + eol : "0" + eol;
  for (size_t i = 0; i < Asource.size(); ++i)
    for (size_t j = 0; j < Asource[i].P1.size(); ++j) {
      if (!written[i][j]) continue;
      const osource& src = Asource[i];
      const int32_t electrodes[4] = {src.C1, src.C2, src.P1[j], src.P2[j]};
      std::string line = std::to_string(std::count_if(std::begin(electrodes), std::end(electrodes),
                                                      [](int32_t e) { return e >= 0; }));
      for (int32_t e : electrodes)
        if (e >= 0) line += " " + ExactDecimalText(2, positionOf(e)) + " " + ElevationText(elevationOf(e)) + " ";
      line += " " + ExactDecimalText(2, observed ? src.RhoA[j] : src.RhoACalc[j]);
      if (HasIPData) {
        const double eta = observed ? src.EtaA[j] : src.EtaACalc[j];
        line += " " + ExactDecimalText(2, eta == NoValue ? NoValue : 10 * eta);
      }
      text += line + eol;
    }
  if (withRelief) {
    text += "Topography in separate list" + eol + "1" + eol + std::to_string(relief.size()) + eol;
    for (const complexM& p : relief) text += ExactDecimalText(3, p.x) + " " + ExactDecimalText(3, p.z) + eol;
    text += std::to_string(firstPoint + 1) + eol;
  }
  for (int i = 0; i < 5; ++i) text += "0" + eol;

  std::string error;
  if (!SurveyText::WriteFile(fileName, text, error)) {
    Message(SurveyText::CannotWrite(fileName, error));
    return false;
  }
  auto plural = [](int64_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); };
  if (leftOut.Count > 0)
    Message(plural(leftOut.Count, "measurement was", "measurements were") + " left out of " + quoted +
            ": a Res2dInv file has no form for " + (leftOut.Count == 1 ? "it" : "them") + " (the first: " +
            leftOut.First + ").");
  if (switchedOff.Count > 0)
    Message(plural(switchedOff.Count, "measurement switched off in the Electrode editor is",
                   "measurements switched off in the Electrode editor are") +
            " written to " + quoted + " as in use: a Res2dInv file cannot keep the switch (the first: " +
            switchedOff.First + ").");
  if (weighted.Count > 0)
    Message(plural(weighted.Count, "measurement whose weight is not 1 is", "measurements whose weight is not 1 are") +
            " written to " + quoted + (weighted.Count == 1 ? " without its weight" : " without their weights") +
            ": a Res2dInv file keeps no weight, and " + (weighted.Count == 1 ? "it reads" : "they read") +
            " back at weight 1 (the first: " + weighted.First + ").");
  return true;
}
