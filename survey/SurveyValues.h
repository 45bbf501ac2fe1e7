// The one check of every survey reader on the values it takes from a file: a
// measurement, a position or a relief point must be a finite number that can be
// physical. Values outside these limits (NaN, infinities, 1e308) are skipped and
// counted by the reader like text that is no number.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace SurveyValues {

enum class TQuantity {
  Position,        // x, y, depth, elevation, node and station positions, m
  Resistivity,     // apparent resistivity, ohm m
  Resistance,      // resistance, ohm
  Polarizability,  // apparent polarizability, %
  Weight,          // weight of a measurement
  Gravity,         // gravity anomaly, mGal
  Magnetic,        // magnetic anomaly and main-field intensity, nT
  LogValue,        // a well-log value of any kind
};

// The largest magnitude a value of the quantity may have.
double Limit(TQuantity quantity);
// True when the value is finite and its magnitude within the limit of its quantity.
// The no-value mark (an absent electrode or value) is no measurement and passes.
bool Physical(TQuantity quantity, double value);
// "apparent resistivity 1e+308 is beyond 1e+12 ohm m" (what a skipped line reports).
std::string Describe(TQuantity quantity, double value);
// True when the token is written as a number that no finite double holds: "nan",
// "inf", "-Infinity", "1e400".
bool NonFiniteToken(std::string_view token);
// Why measurement rows give no survey: the electrodes of every measurement stand at
// one place (x, and y where the rows give it; a spacing of 0), so no pseudo-depth
// and no model of the ground can be proposed for them. Empty when a measurement has
// its electrodes apart or the rows name none.
std::string NoSpreadProblem(const std::vector<std::vector<double>>& rows);

}  // namespace SurveyValues
