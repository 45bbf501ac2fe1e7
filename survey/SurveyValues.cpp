#include "survey/SurveyValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "numerics/Supermath2d.h"
#include "platform/rtl/SysUtils.h"
#include "survey/Survey.h"
#include "survey/SurveyLookup.h"
#include "survey/SurveyText.h"

namespace SurveyValues {

namespace {

struct TLimit {
  const char* Name;
  const char* Unit;
  double Largest;
};

// A survey line is far shorter than 1e7 m; 1e12 ohm m lies above any rock or
// insulator measured in the field; a polarizability is a fraction of the voltage
// in %; absolute gravity is near 1e6 mGal and the earth's field near 7e4 nT.
TLimit LimitOf(TQuantity quantity) {
  switch (quantity) {
    case TQuantity::Position: return {"position", "m", 1e7};
    case TQuantity::Resistivity: return {"apparent resistivity", "ohm m", 1e12};
    case TQuantity::Resistance: return {"resistance", "ohm", 1e12};
    case TQuantity::Polarizability: return {"apparent polarizability", "%", 1000};
    case TQuantity::Weight: return {"weight", "", 1e6};
    case TQuantity::Gravity: return {"gravity value", "mGal", 1e7};
    case TQuantity::Magnetic: return {"magnetic value", "nT", 1e7};
    default: return {"log value", "", 1e12};
  }
}

}  // namespace

double Limit(TQuantity quantity) { return LimitOf(quantity).Largest; }

bool Physical(TQuantity quantity, double value) {
  if (value == Supermath2d::NoValue) return true;
  return std::isfinite(value) && std::fabs(value) <= Limit(quantity);
}

std::string Describe(TQuantity quantity, double value) {
  const TLimit l = LimitOf(quantity);
  const std::string unit = *l.Unit ? std::string(" ") + l.Unit : std::string();
  return std::string(l.Name) + " " + Survey::ExactText(value) + " is beyond " + Survey::ExactText(l.Largest) + unit;
}

bool NonFiniteToken(std::string_view token) {
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  std::string text(token);
  if (const size_t comma = text.find(','); comma != std::string::npos) text[comma] = '.';
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (end != text.data() + text.size() || text.empty()) return false;
  if (ec == std::errc()) return !std::isfinite(value);
  // Out of range: too large is no number a double holds; too small reads as 0.
  if (ec == std::errc::result_out_of_range) {
    double probe = 0.0;
    return !SysUtils::TryTextToFloat(text, probe, SysUtils::TNumberText::ntFile);
  }
  return false;
}

std::string TokenProblem(std::string_view token, bool markAllowed) {
  if (markAllowed && token == NoValueMark) return {};
  if (NonFiniteToken(token)) return SurveyText::ShortToken(token) + " is no finite number";
  double value = 0.0;
  if (SysUtils::TryTextToFloat(token, value, SysUtils::TNumberText::ntFile)) return {};
  return "\"" + SurveyText::ShortToken(token) + "\" is no number";
}

namespace {

// The tokens of a line as a whole: why a number that no double holds stands among
// them (empty when none does), and whether any of them is a number.
std::string ScanTokens(const std::vector<std::string_view>& tokens, bool& anyNumber) {
  anyNumber = false;
  for (const std::string_view token : tokens) {
    if (NonFiniteToken(token)) return SurveyText::ShortToken(token) + " is no finite number";
    double value = 0.0;
    anyNumber = anyNumber || SysUtils::TryTextToFloat(token, value, SysUtils::TNumberText::ntFile);
  }
  return {};
}

}  // namespace

std::string LeadingValues(std::string_view line, std::initializer_list<TQuantity> quantities,
                          std::vector<double>& values) {
  values.clear();
  std::vector<std::string_view> tokens;
  SurveyText::TokenViews(line, tokens);
  bool anyNumber = false;
  if (std::string why = ScanTokens(tokens, anyNumber); !why.empty()) return why;
  if (tokens.size() < quantities.size() || !anyNumber) return {};
  for (const TQuantity quantity : quantities) {
    const std::string_view token = tokens[values.size()];
    if (std::string why = TokenProblem(token, false); !why.empty()) return why;
    double value = 0.0;
    SysUtils::TryTextToFloat(token, value, SysUtils::TNumberText::ntFile);
    values.push_back(value);
    if (value == Supermath2d::NoValue) return "\"" + SurveyText::ShortToken(token) + "\" is the no-value mark";
    if (!Physical(quantity, value)) return Describe(quantity, value);
  }
  return {};
}

std::string LeadingNumbers(std::string_view line, size_t count, std::vector<double>& values) {
  values.clear();
  std::vector<std::string_view> tokens;
  SurveyText::TokenViews(line, tokens);
  bool anyNumber = false;
  if (std::string why = ScanTokens(tokens, anyNumber); !why.empty()) return why;
  if (!anyNumber) return {};
  for (size_t i = 0; i < std::min(count, tokens.size()); ++i) {
    if (std::string why = TokenProblem(tokens[i], false); !why.empty()) {
      values.clear();
      return why;
    }
    double value = 0.0;
    SysUtils::TryTextToFloat(tokens[i], value, SysUtils::TNumberText::ntFile);
    values.push_back(value);
  }
  if (values.size() < count) {
    const std::string found = std::to_string(values.size()) + " of " + std::to_string(count) + " numbers";
    values.clear();
    return found;
  }
  return {};
}

namespace {

using Supermath2d::NoValue;

// An electrode of a measurement row where the row names it: x, lateral offset and
// depth (a coordinate the row leaves unset is 0, as the analysis makes it).
struct TElectrodePoint {
  bool Present = false;
  double X = 0.0, Y = 0.0, Z = 0.0;
};

double Coordinate(const std::vector<double>& row, int column) {
  const auto c = static_cast<size_t>(column);
  return row.size() > c && row[c] != NoValue ? row[c] : 0.0;
}

TElectrodePoint ElectrodeOf(const std::vector<double>& row, int e) {
  const double x = row[static_cast<size_t>(Survey::colC1 + e)];
  if (x == NoValue) return {};
  return {true, x, Coordinate(row, Survey::colC1y + e), Coordinate(row, Survey::colC1z + e)};
}

bool AtOnePoint(const TElectrodePoint& a, const TElectrodePoint& b) {
  constexpr double tol = SurveyLookup::ElectrodeTolerance;
  return a.Present && b.Present && std::fabs(a.X - b.X) < tol && std::fabs(a.Y - b.Y) < tol &&
         std::fabs(a.Z - b.Z) < tol;
}

TQuantity QuantityOfColumn(int column) {
  switch (column) {
    case Survey::colRhoA: return TQuantity::Resistivity;
    case Survey::colRes: return TQuantity::Resistance;
    case Survey::colWeight: return TQuantity::Weight;
    case Survey::colEtaA: return TQuantity::Polarizability;
    default: return TQuantity::Position;
  }
}

std::string ValueProblem(const std::vector<double>& row) {
  const size_t columns = std::min(row.size(), static_cast<size_t>(Survey::RowColumns));
  for (size_t c = 0; c < columns; ++c) {
    const TQuantity quantity = QuantityOfColumn(static_cast<int>(c));
    if (!Physical(quantity, row[c])) return Describe(quantity, row[c]);
  }
  if (row[Survey::colC1] == NoValue && row[Survey::colC2] == NoValue) return "no current electrode";
  if (row[Survey::colP1] == NoValue && row[Survey::colP2] == NoValue) return "no potential electrode";
  if (row[Survey::colRhoA] == NoValue && row[Survey::colRes] == NoValue)
    return "neither an apparent resistivity nor a resistance";
  // A resistance may carry a sign; an apparent resistivity below 0 is no measurement
  // the program can show (its logarithm, its colour), and no other value stands for it.
  if (row[Survey::colRhoA] != NoValue && row[Survey::colRhoA] < 0)
    return "apparent resistivity " + Survey::ExactText(row[Survey::colRhoA]) + " is negative";
  return {};
}

// A current pair or a potential pair at one point sends no current through the
// ground or measures no voltage; a current electrode on a potential electrode would
// measure the infinite potential of the source itself. The analysis gives none of
// them a geometric factor.
std::string GeometryProblem(const std::vector<double>& row) {
  static constexpr const char* Names[4] = {"C1", "C2", "P1", "P2"};
  TElectrodePoint e[4];
  int present = 0, first = -1;
  for (int i = 0; i < 4; ++i) {
    e[i] = ElectrodeOf(row, i);
    if (!e[i].Present) continue;
    ++present;
    if (first < 0) first = i;
  }
  auto at = [&](int i) { return " stand at one point (x = " + Survey::ExactText(e[i].X) + ")"; };
  bool together = present >= 2;
  for (int i = 0; i < 4 && together; ++i)
    if (e[i].Present && !AtOnePoint(e[i], e[first])) together = false;
  if (together) return "all electrodes" + at(first);
  if (AtOnePoint(e[0], e[1])) return "the current electrodes C1 and C2" + at(0);
  if (AtOnePoint(e[2], e[3])) return "the potential electrodes P1 and P2" + at(2);
  for (int c = 0; c < 2; ++c)
    for (int p = 2; p < 4; ++p)
      if (AtOnePoint(e[c], e[p]))
        return std::string("the current electrode ") + Names[c] + " and the potential electrode " + Names[p] + at(c);
  return {};
}

}  // namespace

void TSpreadWatch::See(const std::vector<double>& row) {
  if (FSpread) return;
  double x0 = NoValue, y0 = NoValue;
  for (int e = 0; e < 4; ++e) {
    const double x = row[static_cast<size_t>(Survey::colC1 + e)];
    const double y = Coordinate(row, Survey::colC1y + e);
    if (x == NoValue) continue;
    if (x0 == NoValue) {
      x0 = x;
      y0 = y;
    } else if (x != x0 || y != y0) {
      FSpread = true;
      return;
    }
  }
  if (!FSeen && x0 != NoValue) {
    FSeen = true;
    FFirstX = x0;
  }
}

std::string TSpreadWatch::Problem() const {
  if (FSpread || !FSeen) return {};
  return "the electrodes of every measurement stand at one place (those of the first at x = " +
         Survey::ExactText(FFirstX) + "): the survey has no spread, and no model can be made for it";
}

std::string MeasurementProblem(const std::vector<double>& row, TSpreadWatch* spread) {
  if (std::string why = ValueProblem(row); !why.empty()) return why;
  if (spread) spread->See(row);
  return GeometryProblem(row);
}

void TSkippedLines::Add(size_t line, const std::string& reason) {
  ++Count;
  if (FirstLine != 0 && FirstLine <= line) return;
  FirstLine = line;
  FirstReason = reason;
}

std::string TSkippedLines::First() const {
  if (FirstLine == 0) return {};
  return "line " + std::to_string(FirstLine) + " (" + FirstReason + ")";
}

std::string SkippedText(int32_t count, const char* singular, const char* plural, const std::string& where,
                        const std::string& first, const char* as) {
  return std::to_string(count) + " " + (count == 1 ? singular : plural) + " of " + where + " could not be read as " +
         as + " and " + (count == 1 ? "was" : "were") + " skipped" +
         (first.empty() ? std::string(".") : " (the first: " + first + ").");
}

std::string NoMeasurementText(const TSkippedLines& skipped) {
  return skipped.Count > 0 ? "no data line gives a measurement (the first skipped: " + skipped.First() + ")"
                           : "no data line gives a measurement";
}

}  // namespace SurveyValues
