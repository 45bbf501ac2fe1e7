// The program configuration file (cfg): the header line and the fifteen solver and
// mesh settings, one per line, declared once in a table that reader and writer share.
#include <cmath>
#include <variant>

#include "numerics/DC2dBEM.h"
#include "survey/Survey.h"
#include "survey/SurveyText.h"

using Supermath2d::NoValue;

namespace {

// Settings are saved and loaded as plain lines identified only by their position. The writer and
// the reader walk the same table in order, and the member pointer type held by each entry decides
// how its line is formatted, parsed and checked. Inserting, removing or moving an entry therefore
// shifts the meaning of the later lines in existing files. Ranges are applied on reading only;
// writing puts out whatever the fields hold.
struct TConfigSetting {
  const char* Name;
  std::variant<double TSurvey::*, int32_t TSurvey::*, bool TSurvey::*> Field;
  double Lowest;   // allowed range of a number, bounds included
  double Highest;
  // A dividing option beyond which the mesh coarsens no further: a larger number
  // opens as Highest, with a word, rather than being refused.
  bool Coarsest = false;
};

// In the order of the file's lines 2 to 16.
const TConfigSetting ConfigSettings[] = {
    {"MACH_EPS", &TSurvey::MACH_EPS, 1e-300, 0.1},
    {"CGprecision", &TSurvey::CGprecision, 1, 1000000},
    {"Solver", &TSurvey::Solver, 0, 100},
    {"nkuser", &TSurvey::nkuser, 0, 0},
    {"nknumber", &TSurvey::nknumber, DC2dBEM::LowestUserWavenumbers, DC2dBEM::HighestUserWavenumbers},
    {"correct", &TSurvey::correct, 0, 0},
    {"FactorX", &TSurvey::FactorX, 0.001, ComputationMesh::CoarsestFactorX, true},
    {"FactorZ", &TSurvey::FactorZ, 0.001, ComputationMesh::CoarsestFactorZ, true},
    {"StartX", &TSurvey::StartX, 0.001, ComputationMesh::CoarsestStartX, true},
    {"StartZ", &TSurvey::StartZ, 0.001, 10},
    {"Exponent", &TSurvey::Exponent, 0, 0},
    {"infperc", &TSurvey::infperc, 0, 1000},
    {"redperc", &TSurvey::redperc, 1, 10000},
    {"numqp", &TSurvey::numqp, 2, 8},
    {"recetha", &TSurvey::recetha, 0, 0},
};

std::string Trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  // On a blank line the start would be npos, and substr would throw std::out_of_range.
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

std::string RangeText(const TConfigSetting& s) {
  return Survey::ExactText(s.Lowest) + " to " + Survey::ExactText(s.Highest);
}

}  // namespace

std::string Survey::CoarsestDividingText(const std::string& name, double limit) {
  return name + ": at most " + ExactText(limit) + ", " + CoarsestMeshReason;
}

// This overload reports a failure to the user; the other leaves the error text to its caller.
bool TSurvey::WriteConfigFile(const std::string& fileName) const {
  std::string error;
  if (WriteConfigFile(fileName, error)) return true;
  Message(SurveyText::CannotWrite(fileName, error));
  return false;
}

bool TSurvey::WriteConfigFile(const std::string& fileName, std::string& error) const {
  return SurveyText::WriteFile(fileName, ConfigText(), error);
}

std::string TSurvey::ConfigText() const {
  const std::string eol = "\r\n";
  std::string text = std::string(Survey::ConfigHeader) + eol;
  for (const TConfigSetting& s : ConfigSettings) {
    // get_if yields a pointer to the stored member pointer, hence the double dereference.
    if (auto d = std::get_if<double TSurvey::*>(&s.Field))
      text += Survey::ScientificText(this->**d);
    else if (auto i = std::get_if<int32_t TSurvey::*>(&s.Field))
      text += std::to_string(this->**i);
    else
      text += this->*std::get<bool TSurvey::*>(s.Field) ? "TRUE" : "FALSE";
    text += eol;
  }
  return text;
}

// A file that cannot be read, is empty or lacks the header changes nothing and gives no message.
// After that, each line stands alone: a refused one keeps its setting's current value and reading
// goes on.
void TSurvey::ReadConfigFile(const std::string& fileName) {
  arofstrM lines;
  if (!SurveyText::ReadLines(fileName, lines) || lines.empty() ||
      !SurveyText::Contains(lines[0], Survey::ConfigHeader))
    return;

  std::string problems;
  size_t lineIndex = 1;
  for (const TConfigSetting& s : ConfigSettings) {
    // A shorter file leaves the remaining settings as they were.
    if (lineIndex >= lines.size()) break;
    const std::string& line = lines[lineIndex++];
    // Flags skip the number parsing, so their 0 to 0 range in the table is never applied.
    if (auto b = std::get_if<bool TSurvey::*>(&s.Field)) {
      this->**b = Survey::ReadBoolLine(line);
      continue;
    }
    const double v = Supermath2d::StrToFloatChecked(Trimmed(line), false, 0, 0);
    const bool isInt = std::holds_alternative<int32_t TSurvey::*>(s.Field);
    // Infinity is kept out here and refused by the range check below. Coarsest may be set only on
    // double entries, because std::get throws for another type.
    if (s.Coarsest && v != NoValue && std::isfinite(v) && v > s.Highest) {
      problems += "\nline " + std::to_string(lineIndex) + ", " + s.Name + ": " + Survey::ExactText(v) +
                  " opens as " + Survey::ExactText(s.Highest) + ", " + Survey::CoarsestMeshReason +
                  " (a larger value has no effect).";
      this->*std::get<double TSurvey::*>(s.Field) = s.Highest;
      continue;
    }
    // NaN fails the comparisons. For numqp, 8 passes, 9 is out of range, and 2.5 is refused
    // because its floor is 2.
    const bool valid = v != NoValue && v >= s.Lowest && v <= s.Highest && (!isInt || v == std::floor(v));
    if (!valid) {
      problems += "\nline " + std::to_string(lineIndex) + ", " + s.Name + ": \"" + SurveyText::ShortToken(Trimmed(line)) +
                  "\" is not " + (isInt ? "a whole number" : "a number") + " from " + RangeText(s) +
                  "; the value " + (isInt ? std::to_string(this->*std::get<int32_t TSurvey::*>(s.Field))
                                          : Survey::ExactText(this->*std::get<double TSurvey::*>(s.Field))) +
                  " is kept.";
      continue;
    }
    if (isInt)
      this->*std::get<int32_t TSurvey::*>(s.Field) = static_cast<int32_t>(v);
    else
      this->*std::get<double TSurvey::*>(s.Field) = v;
  }
  // Problems are gathered so that one message lists them all.
  if (!problems.empty()) Message("Configuration file \"" + fileName + "\":" + problems);
}
