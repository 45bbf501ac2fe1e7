#include "survey/SurveyValues.h"

#include <charconv>
#include <cmath>

#include "numerics/Supermath2d.h"
#include "platform/rtl/SysUtils.h"
#include "survey/Survey.h"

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

std::string NoSpreadProblem(const std::vector<std::vector<double>>& rows) {
  using Supermath2d::NoValue;
  double firstX = NoValue;
  for (const std::vector<double>& row : rows) {
    double x0 = NoValue, y0 = NoValue;
    for (int e = 0; e < 4; ++e) {
      const double x = row[static_cast<size_t>(Survey::colC1 + e)];
      const size_t yColumn = static_cast<size_t>(Survey::colC1y + e);
      const double y = row.size() > yColumn && row[yColumn] != NoValue ? row[yColumn] : 0.0;
      if (x == NoValue) continue;
      if (x0 == NoValue) {
        x0 = x;
        y0 = y;
      } else if (x != x0 || y != y0) {
        return {};
      }
    }
    if (firstX == NoValue) firstX = x0;
  }
  if (firstX == NoValue) return {};
  return "the electrodes of every measurement stand at one place (those of the first at x = " +
         Survey::ExactText(firstX) + "): the survey has no spread, and no model can be made for it";
}

}  // namespace SurveyValues
