// The one check of every survey reader on the values it takes from a file: a
// measurement, a position or a relief point must be a finite number that can be
// physical, and a measurement must have electrodes where a survey can have put
// them. What fails is skipped and counted by the reader, which tells the count
// and the first line skipped once per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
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

// The no-value mark as the files write it: an absent electrode or value.
inline constexpr std::string_view NoValueMark = "*";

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
// Why a token that stands where a number belongs gives none: "\"six\" is no
// number", "nan is no finite number". Empty for a number, and for the no-value
// mark where markAllowed (a file that writes an absent electrode or value as "*").
std::string TokenProblem(std::string_view token, bool markAllowed);

// The values a line of columns gives (a station: position, value and level; a
// relief point: x and elevation), one of each quantity from its first tokens, or
// why the line gives none: a token there that is no number, a value that is not
// physical, a number that no double holds anywhere on the line. A line of fewer
// tokens than quantities, or without any number (a caption), gives no values and
// no reason: it is passed over.
std::string LeadingValues(std::string_view line, std::initializer_list<TQuantity> quantities,
                          std::vector<double>& values);
// The numbers of the first count tokens of a line whose values the reader checks
// itself (angles, codes, the settings of a list entry), or why the line gives
// none: a number that no double holds anywhere on the line, a token there that is
// no number, fewer tokens than count ("2 of 4 numbers"). A line without any number
// (a caption) gives no values and no reason. Where a reader must also hear of a
// line too short for LeadingValues, it asks this for the same count.
std::string LeadingNumbers(std::string_view line, size_t count, std::vector<double>& values);

// Watches the measurement rows of a file for a spread: whether some measurement
// has its electrodes apart (x, and y where the rows give it).
class TSpreadWatch {
 public:
  void See(const std::vector<double>& row);
  // Why the rows seen give no survey: the electrodes of every measurement stand at
  // one place (a spacing of 0), so no pseudo-depth and no model of the ground can
  // be proposed for them. Empty when a row had its electrodes apart or none named any.
  std::string Problem() const;

 private:
  bool FSpread = false;
  bool FSeen = false;  // a row naming an electrode was seen
  double FFirstX = 0.0;  // the first electrode of the first such row
};

// The check of a measurement row (the columns of Survey::Column; a longer row is
// checked up to its sixteenth column) that every reader applies: empty when a
// survey can have measured it, else why not: a value that is not finite or beyond
// its limit, no current or no potential electrode, neither an apparent resistivity
// nor a resistance, a negative apparent resistivity, all electrodes at one point,
// the current pair or the potential pair at one point, a current electrode on a
// potential electrode. Absent electrodes (at infinity, the no-value mark) are no
// position and meet none. Electrodes closer than the analysis tells electrodes
// apart (SurveyLookup::ElectrodeTolerance in x, y and depth) stand at one point.
// The spread watch, where given, sees every row whose values can be measured, also
// one whose electrodes then stand at one point, so that a file of such rows alone
// is refused for its missing spread.
std::string MeasurementProblem(const std::vector<double>& row, TSpreadWatch* spread = nullptr);

// The lines a reader skipped: how many, and the first of them in the file with why.
struct TSkippedLines {
  int32_t Count = 0;
  size_t FirstLine = 0;  // 1-based; 0 while none was skipped
  std::string FirstReason;
  void Add(size_t line, const std::string& reason);
  // "line 9 (apparent resistivity -100 is negative)"; empty when none was skipped.
  std::string First() const;
};
// How a reader's skipped lines are told, once per file: "2 data lines of "a.dat"
// could not be read as measurements and were skipped (the first: line 9 (...))."
// singular and plural name what was skipped ("data line", "data lines"), where the
// file or block it stood in, as what it was to be read; first is
// TSkippedLines::First().
std::string SkippedText(int32_t count, const char* singular, const char* plural, const std::string& where,
                        const std::string& first, const char* as = "measurements");
// Why a file without a measurement is refused: "no data line gives a measurement",
// with the first line skipped where one was.
std::string NoMeasurementText(const TSkippedLines& skipped);

}  // namespace SurveyValues
