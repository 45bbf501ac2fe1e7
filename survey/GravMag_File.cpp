// The gravity and magnetic data file (pgm): data blocks, configuration block and
// topography block, searched case-insensitively from the beginning of the file;
// the conversion of the station levels and the sort by position.
#include <algorithm>
#include <cmath>

#include "survey/GravMag.h"
#include "survey/Survey.h"
#include "survey/SurveyText.h"
#include "survey/SurveyValues.h"

namespace {

using SurveyValues::TQuantity;
constexpr double MaxFieldIntensity = 1e6;

// The lines of a block that were skipped, said once: how many and the first.
void NoteSkipped(const SurveyValues::TSkippedLines& skipped, const char* singular, const char* plural,
                 const std::string& block, const char* as, arofstrM& messages) {
  if (skipped.Count > 0)
    messages.push_back(SurveyValues::SkippedText(skipped.Count, singular, plural, block, skipped.First(), as));
}

std::string Num(double v) { return Supermath2d::FloatToStrDec(3, 0, v); }

// Why the four numbers of a configuration line give no main field: the first one
// out of its range, named with the range.
std::string FieldProblem(const arofdoubleM& v) {
  // The rows stand in the order of the tokens on the line, so v must hold at least four values.
  // Both azimuths carry the same name, and the message tells them apart by the value alone.
  struct TRange {
    const char* Name;
    double Low, High;
  };
  static const TRange ranges[] = {{"inclination", -90.0, 90.0},
                                  {"azimuth", -360.0, 360.0},
                                  {"azimuth", -360.0, 360.0},
                                  {"intensity", 0.0, MaxFieldIntensity}};
  // Both bounds are inclusive, and the negated test also catches a NaN, which fails every
  // comparison. For an inclination of 95 the loop stops at k = 0 with "inclination 95 is not
  // within -90 to 90", and the later values are not looked at.
  for (size_t k = 0; k < 4; ++k)
    if (!(v[k] >= ranges[k].Low && v[k] <= ranges[k].High))
      return std::string(ranges[k].Name) + " " + Survey::ExactText(v[k]) + " is not within " +
             Survey::ExactText(ranges[k].Low) + " to " + Survey::ExactText(ranges[k].High);
  return {};
}

std::string FieldText(const GravMag::TMagField& field) {
  std::string text = "The main field is inclination " + std::to_string(field.Inclination) + ", azimuths " +
                     std::to_string(field.Azimuth1) + " and " + std::to_string(field.Azimuth2) +
                     " (degrees), intensity " + Survey::ExactText(field.Intensity) + ".";
  // Zero lies inside the accepted range, so such a field passes FieldProblem; this sentence is
  // what tells the user why the anomaly comes out flat.
  if (field.Intensity == 0.0) text += " With an intensity of 0 every magnetic anomaly is 0.";
  return text;
}

// Index of the first line from `from` whose lower-cased text holds both parts;
// lines.size() when none.
size_t FindLine(const arofstrM& lines, size_t from, const char* part1, const char* part2 = nullptr) {
  // Just the line is lower-cased, so the parts have to be passed in lower case to match. A start
  // at lines.size(), as when the opening line is the last one, skips the loop and gives the "none"
  // result.
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string lower = SurveyText::LowerCase(lines[i]);
    if (SurveyText::Contains(lower, part1) && (!part2 || SurveyText::Contains(lower, part2))) return i;
  }
  return lines.size();
}

}  // namespace

namespace GravMag {

bool ReadGravMagBlock(const arofstrM& lines, const char* word, ttdata& records, arofstrM& messages) {
  const size_t start = FindLine(lines, 0, "start_d", word);
  if (start == lines.size()) return false;
  // A missing end line gives lines.size() here, so the block then runs to the end of the file. The
  // configuration and topography blocks are refused in that case instead.
  const size_t end = FindLine(lines, start + 1, "end_d", word);
  ttdata read;
  // The word selects the limits for the second token; the first and third are checked as positions
  // for both kinds of data.
  const TQuantity value = std::string(word) == "mag" ? TQuantity::Magnetic : TQuantity::Gravity;
  SurveyValues::TSkippedLines skipped;
  arofdoubleM v;
  for (size_t i = start + 1; i < end; ++i) {
    std::string why = SurveyValues::LeadingValues(lines[i], {TQuantity::Position, value, TQuantity::Position}, v);
    // A line with numbers but fewer than a station has is a damaged station, not a caption.
    if (why.empty() && v.empty()) why = SurveyValues::LeadingNumbers(lines[i], 3, v);
    if (!why.empty()) {
      // The index i counts from 0 and the reported line from 1, hence i + 1; the station's Line
      // below follows the same rule.
      skipped.Add(i + 1, why);
      continue;
    }
    // An empty v at this point means a caption. The line "100 2.5 3" becomes Position 100,
    // Observed 2.5, Calculated 0, and 3 in both Level and FileLevel: ConvertLevels changes Level
    // later, while FileLevel keeps the number as read.
    if (!v.empty()) read.push_back({v[0], v[1], 0.0, v[2], v[2], static_cast<int32_t>(i + 1)});
  }
  NoteSkipped(skipped, "station line", "station lines", "the " + std::string(word) + " block", "stations", messages);
  if (read.empty()) return false;
  records = std::move(read);
  return true;
}

bool ReadGravMagConfig(const arofstrM& lines, TMagField& field, arofstrM& messages) {
  const size_t start = FindLine(lines, 0, "start_config");
  if (start == lines.size()) return false;
  const size_t end = FindLine(lines, start + 1, "end_config");
  if (end == lines.size()) {
    messages.push_back("The configuration block has no \"end_config\" line; the main field is unchanged.");
    return false;
  }
  bool read = false;
  SurveyValues::TSkippedLines skipped;
  arofdoubleM v;
  for (size_t i = start + 1; i < end; ++i) {
    std::string why = SurveyValues::LeadingNumbers(lines[i], 4, v);
    if (why.empty() && !v.empty()) why = FieldProblem(v);
    if (!why.empty()) {
      skipped.Add(i + 1, why);
      continue;
    }
    if (v.empty()) continue;
    // The range check has already run, so the casts to int32_t cannot overflow. Angles are rounded
    // to whole degrees, with halves going to the even neighbour in the default rounding mode (62.5
    // gives 62, 63.5 gives 64); the intensity keeps its fraction. Each later valid line overwrites
    // the field, so the last one wins.
    field = {static_cast<int32_t>(std::nearbyint(v[0])), static_cast<int32_t>(std::nearbyint(v[1])),
             static_cast<int32_t>(std::nearbyint(v[2])), v[3]};
    read = true;
  }
  // A refused line leaves the field of an earlier line or the one held before; the
  // user learns which, since an intensity of 0 gives no magnetic anomaly at all.
  if (skipped.Count > 0)
    messages.push_back(SurveyValues::SkippedText(skipped.Count, "line", "lines", "the configuration block",
                                                 skipped.First(), "the main field") +
                       " " + FieldText(field));
  return read;
}

bool ReadGravMagTopo(const arofstrM& lines, arofcomplexM& points, bool& levelsBelowGround, arofstrM& messages) {
  levelsBelowGround = false;
  const size_t start = FindLine(lines, 0, "start_topo");
  if (start == lines.size()) return false;
  // Set before the end line is looked for, so the flag keeps this value even when the function
  // returns false for an unclosed or empty block.
  levelsBelowGround = lines[start].find('#') != std::string::npos;
  const size_t end = FindLine(lines, start + 1, "end_topo");
  if (end == lines.size()) {
    messages.push_back("The topography block has no \"end_topo\" line; its points are not used.");
    return false;
  }
  arofcomplexM read;
  SurveyValues::TSkippedLines skipped;
  arofdoubleM v;
  for (size_t i = start + 1; i < end; ++i) {
    const std::string why = SurveyValues::LeadingValues(lines[i], {TQuantity::Position, TQuantity::Position}, v);
    if (!why.empty()) {
      skipped.Add(i + 1, why);
      continue;
    }
    if (v.empty()) continue;
    // The first point at an x is kept and later ones are dropped, each with its own message. The
    // comparison is exact, so points that differ by the smallest amount both stay.
    if (std::any_of(read.begin(), read.end(), [&](const complexM& p) { return p.x == v[0]; })) {
      messages.push_back(TwoElevations + Supermath2d::FloatToStrDec(0, 0, v[0]));
      continue;
    }
    read.push_back({v[0], v[1]});
  }
  NoteSkipped(skipped, "line", "lines", "the topography block", "relief points", messages);
  if (read.empty()) return false;
  std::stable_sort(read.begin(), read.end(), [](const complexM& a, const complexM& b) { return a.x < b.x; });
  points = std::move(read);
  return true;
}

bool ConvertLevels(ttdata& grav, ttdata& mag, const arofcomplexM& ground, bool levelsBelowGround,
                   std::string& message) {
  // An empty ground returns false with an empty message; the caller relies on this to tell
  // "nothing to convert against" from a refusal that must be shown.
  message.clear();
  if (ground.empty()) return false;
  double zmax = ground[0].z;
  for (const complexM& p : ground) zmax = std::max(zmax, p.z);
  auto groundAt = [&](double x) { return Supermath2d::InterpolateComplex(ground, x); };
  // Example with zmax = 120 and ground 100 at the station: a level of 2 below ground becomes 120 -
  // 100 + 2 = 22. Without the flag the level is an elevation, and 105 becomes 120 - 105 = 15.
  if (levelsBelowGround) {
    for (ttdata* list : {&grav, &mag})
      for (tdata& s : *list) s.Level = zmax - groundAt(s.Position) + s.Level;
    return true;
  }
  // Both lists are checked completely before any level is changed, so a refusal cannot leave some
  // stations converted and others not. Gravity is checked first, and a station exactly at ground
  // level passes.
  const std::pair<ttdata*, const char*> lists[] = {{&grav, "gravity"}, {&mag, "magnetic"}};
  for (const auto& [list, name] : lists)
    for (size_t k = 0; k < list->size(); ++k) {
      const tdata& s = (*list)[k];
      const double g = groundAt(s.Position);
      if (g > s.Level) {
        message = "The station levels were left as read: " + std::string(name) + " station " +
                  std::to_string(k + 1) + " at x = " + Num(s.Position) + " has the elevation " + Num(s.Level) +
                  ", below the ground at " + Num(g) + ".";
        return false;
      }
    }
  for (ttdata* list : {&grav, &mag})
    for (tdata& s : *list) s.Level = zmax - s.Level;
  return true;
}

}  // namespace GravMag

bool TGravMag::ReadGravMagFile(const std::string& fileName) {
  arofstrM lines;
  std::string error;
  if (!SurveyText::ReadLines(fileName, lines, error)) {
    Message("The file " + fileName + " cannot be read: " + error + ".");
    return false;
  }
  if (lines.empty()) {
    Message("The file " + fileName + " is empty.");
    return false;
  }
  return ReadGravMagLines(lines);
}

bool TGravMag::ReadGravMagLines(const arofstrM& lines) {
  arofstrM messages;
  // Everything is read into locals and stored after the last step that can return false, so a file
  // without data blocks leaves the object untouched; the messages gathered so far are dropped with
  // it.
  ttdata grav, mag;
  const bool hasGrav = GravMag::ReadGravMagBlock(lines, "grav", grav, messages);
  const bool hasMag = GravMag::ReadGravMagBlock(lines, "mag", mag, messages);
  if (!hasGrav && !hasMag) return false;

  // Starts from the field now held, so a file without a usable configuration line keeps it.
  GravMag::TMagField field = Field();
  GravMag::ReadGravMagConfig(lines, field, messages);
  arofcomplexM topo;
  bool belowGround = false;
  const bool hasTopo = GravMag::ReadGravMagTopo(lines, topo, belowGround, messages);

  // The file's points serve only where the survey has no topography of its own.
  const arofcomplexM& relief = hasTopo ? topo : FSurvey.Topography;
  const arofcomplexM& ground = FSurvey.Topography.empty() ? topo : FSurvey.Topography;
  if (relief.size() >= 2) {
    std::string problem;
    // A refused conversion does not reject the file: the stations are still stored, with their
    // levels as read.
    if (!GravMag::ConvertLevels(grav, mag, ground, belowGround, problem) && !problem.empty())
      messages.push_back(problem);
  }

  // Both lists are replaced together. A file with just a magnetic block therefore empties GravData
  // and clears HasGravData.
  HasGravData = hasGrav;
  HasMagData = hasMag;
  GravData = std::move(grav);
  MagData = std::move(mag);
  MagInclination = field.Inclination;
  MagAzimuth1 = field.Azimuth1;
  MagAzimuth2 = field.Azimuth2;
  MagFieldIntensity = field.Intensity;
  LevelsBelowGround = belowGround;
  // The gravity and magnetic computation takes the relief of these data.
  DC2dBEM::ReliefFlag = relief.size() >= 2;
  if (!messages.empty()) {
    std::string text;
    for (const std::string& m : messages) text += (text.empty() ? "" : "\n") + m;
    Message(text);
  }
  return true;
}

void TGravMag::SortGravMagData() {
  // Whole records are moved, so each station keeps its file Line, by which it can still be named
  // after the sort.
  for (ttdata* list : {&GravData, &MagData})
    std::stable_sort(list->begin(), list->end(), [](const tdata& a, const tdata& b) { return a.Position < b.Position; });
}

void TGravMag::Message(const std::string& text) const {
  if (OnMessage) OnMessage(text);
}
