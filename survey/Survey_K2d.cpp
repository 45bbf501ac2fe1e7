// The own survey and project file (k2d): a keyword header, one measurement per
// line, extra node lines, an optional topography block and an optional model section.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <unordered_set>

#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"
#include "survey/Survey.h"
#include "survey/SurveyText.h"
#include "survey/SurveyValues.h"

using Supermath2d::NoValue;
using namespace Survey;

namespace {

constexpr const char* CoordinateNames[8] = {"C1y", "C2y", "P1y", "P2y", "C1z", "C2z", "P1z", "P2z"};

// Everything a k2d file gives, collected before any of it is applied to the survey.
struct TK2dContent {
  std::array<int32_t, RowColumns> Position;  // header position of each column, -1 = not named
  int32_t HighestPosition = -1;
  std::array<int32_t, 8> CoordinateColumns{-1, -1, -1, -1, -1, -1, -1, -1};
  bool HasYColumns = false;
  bool HasIPData = false;
  bool SignedResistance = false;
  bool RhoaForFlatGround = false;
  bool ProjectCoordinates = false;
  bool TopoSlopeDistances = false;
  double ReferenceX = NoValue;
  double ReferenceChainage = 0.0;
  ararofdoubleM Rows;
  arofdoubleM ExtraNodes;
  arofcomplexM Topography;
  SurveyValues::TSkippedLines Skipped;
  SurveyValues::TSpreadWatch Spread;
  std::string Problem;  // why the file was refused, with its line

  TK2dContent() { Position.fill(-1); }
  bool Named(int column) const { return Position[column] >= 0; }
  bool Usable() const {
    return (Named(colC1) || Named(colC2)) && (Named(colP1) || Named(colP2)) &&
           (Named(colRhoA) || Named(colRes));
  }
};

void ApplyHeader(const arofstrM& tokens, TK2dContent& k) {
  static constexpr const char* Electrodes[4] = {"c1", "c2", "p1", "p2"};
  static constexpr const char* Coordinates[8] = {"c1y", "c2y", "p1y", "p2y", "c1z", "c2z", "p1z", "p2z"};
  for (size_t i = 0; i < tokens.size(); ++i) {
    const auto pos = static_cast<int32_t>(i);
    const std::string t = SurveyText::LowerCase(tokens[i]);
    const bool plain = !SurveyText::Contains(t, "y") && !SurveyText::Contains(t, "z");
    for (int e = 0; e < 4; ++e)
      if (plain && SurveyText::Contains(t, Electrodes[e])) k.Position[colC1 + e] = pos;
    for (int c = 0; c < 8; ++c)
      if (SurveyText::Contains(t, Coordinates[c])) {
        k.Position[colC1y + c] = pos;
        k.CoordinateColumns[c] = pos;
        if (c < 4) k.HasYColumns = true;
      }
    if (SurveyText::Contains(t, "ro_a")) k.Position[colRhoA] = pos;
    if (SurveyText::Contains(t, "res")) k.Position[colRes] = pos;
    if (SurveyText::Contains(t, "sres")) k.SignedResistance = true;
    if (SurveyText::Contains(t, "weight")) k.Position[colWeight] = pos;
    if (SurveyText::Contains(t, "eta_a")) {
      k.Position[colEtaA] = pos;
      k.HasIPData = true;
    }
  }
  for (int32_t p : k.Position)
    k.HighestPosition = std::max(k.HighestPosition, p);
}

std::string LineText(size_t index) { return "line " + std::to_string(index + 1); }

using TLines = std::vector<std::string_view>;

// Whether the line lowered to small letters holds the part (given in small letters).
bool ContainsLowered(std::string_view line, std::string_view part) {
  if (part.size() > line.size()) return false;
  for (size_t i = 0; i + part.size() <= line.size(); ++i) {
    size_t j = 0;
    while (j < part.size() && std::tolower(static_cast<unsigned char>(line[i + j])) == part[j]) ++j;
    if (j == part.size()) return true;
  }
  return false;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A value as Supermath2d::StrToFloatChecked reads it (NoValue when the token is no
// number). Plain decimals, nearly every token of a file, are converted directly:
// they denote the same number as the reader's canonical text.
double TokenValue(std::string_view token) {
  size_t p = token.empty() || (token[0] != '-' && token[0] != '+') ? 0 : 1;
  const size_t digits = p;
  while (p < token.size() && IsDigit(token[p])) ++p;
  bool plain = p > digits && token.size() <= 64;
  if (plain && p < token.size() && token[p] == '.') {
    const size_t fraction = ++p;
    while (p < token.size() && IsDigit(token[p])) ++p;
    plain = p > fraction;
  }
  if (plain && p == token.size()) {
    double value = 0.0;
    const auto [end, ec] = std::from_chars(token.data() + digits, token.data() + p, value);
    if (ec == std::errc() && end == token.data() + p) return token[0] == '-' ? -value : value;
  }
  return Supermath2d::StrToFloatChecked(std::string(token), false, 0, 0);
}

// Why the row of a data line is no measurement; empty when it is one. A token that
// does not convert is no value only when it is the no-value mark: letters where a
// number stands make the line no measurement. A row with an apparent resistivity
// of 0 or a resistance of exactly 0 is no measurement of this file either.
std::string RowProblem(const TLines& tokens, TK2dContent& k, arofdoubleM& row) {
  row.assign(RowColumns, NoValue);
  for (int c = 0; c < RowColumns; ++c) {
    if (k.Named(c)) {
      const std::string_view token = tokens[static_cast<size_t>(k.Position[c])];
      row[c] = TokenValue(token);
      if (row[c] == NoValue)
        if (std::string why = SurveyValues::TokenProblem(token, true); !why.empty()) return why;
    } else if (c >= colC1y) {
      row[c] = 0.0;
    }
  }
  // A number no double holds makes the line no measurement wherever it stands, as in
  // the other survey readers.
  for (const std::string_view token : tokens)
    if (SurveyValues::NonFiniteToken(token)) return SurveyText::ShortToken(token) + " is no finite number";
  if (row[colRhoA] == 0) return "apparent resistivity 0";
  if (row[colRes] == 0) return "resistance 0";
  // The program writes a reading without a resistivity (a dead channel, IP data
  // without resistivities) with the no-value mark in every resistivity column it
  // names; it comes back as the reading of 0 it was.
  if (row[colRhoA] == NoValue && row[colRes] == NoValue) row[colRhoA] = 0.0;
  return SurveyValues::MeasurementProblem(row, &k.Spread);
}

bool PhysicalPosition(double v) {
  return v != NoValue && SurveyValues::Physical(SurveyValues::TQuantity::Position, v);
}

// Reads the topography block after the line that named it; gives the index of the
// first line after the block.
size_t ReadTopography(const TLines& lines, size_t topoLine, TK2dContent& k) {
  const std::string_view signs = lines[topoLine];
  size_t i = topoLine + 1;
  if (signs.find('%') != std::string_view::npos) k.RhoaForFlatGround = true;
  if (signs.find('~') != std::string_view::npos) k.ProjectCoordinates = true;
  std::string_view slopeSignLine = signs;
  if (signs.find('#') != std::string_view::npos && i < lines.size()) {
    const arofdoubleM ref = SurveyText::Numbers(std::string(lines[i]));
    if (ref.size() >= 2 && PhysicalPosition(ref[0]) && PhysicalPosition(ref[1])) {
      k.ReferenceX = ref[0];
      k.ReferenceChainage = ref[1];
    }
    slopeSignLine = lines[i];
    ++i;
  }
  if (slopeSignLine.find('^') != std::string_view::npos) k.TopoSlopeDistances = true;
  // The x of every point kept: a later point at a known x is left out.
  std::unordered_set<double> known;
  for (; i < lines.size(); ++i) {
    if (ContainsLowered(lines[i], "model")) return i + 1;
    complexM point;
    bool found = false;
    if (const std::string why = ReliefPoint(lines[i], point, found); !why.empty()) {
      k.Skipped.Add(i + 1, "relief point: " + why);
      continue;
    }
    if (found && known.insert(point.x).second) k.Topography.push_back(point);
  }
  return i;
}

// Reads header, data lines and topography. False when the file has no usable header.
bool ParseK2d(const TLines& lines, TK2dContent& k) {
  TLines tokens;
  size_t i = 0;
  for (; i < lines.size(); ++i) {
    SurveyText::TokenViews(lines[i], tokens);
    if (tokens.size() >= 3) break;
  }
  if (i == lines.size()) {
    k.Problem = lines.empty() ? "the file is empty" : "no header line naming the columns (C1 C2 P1 P2 ro_a res ...)";
    return false;
  }
  ApplyHeader(SurveyText::Tokens(std::string(lines[i])), k);
  if (!k.Usable()) {
    k.Problem = LineText(i) + ": the header names no current electrode, no potential electrode or no "
                "resistivity column";
    return false;
  }

  k.Rows.reserve(lines.size() - i);
  for (++i; i < lines.size(); ++i) {
    const std::string_view line = lines[i];
    if (ContainsLowered(line, "topo")) {
      ReadTopography(lines, i, k);
      break;
    }
    if (ContainsLowered(line, "model")) break;
    if (line.find("***") != std::string_view::npos) {
      const arofdoubleM node = SurveyText::Numbers(std::string(line));
      if (!node.empty() && PhysicalPosition(node[0])) k.ExtraNodes.push_back(node[0]);
      if (!node.empty() && !PhysicalPosition(node[0]))
        k.Skipped.Add(i + 1, "the node's " + SurveyValues::Describe(SurveyValues::TQuantity::Position, node[0]));
      continue;
    }
    SurveyText::TokenViews(line, tokens);
    if (tokens.empty()) continue;
    // A line that does not reach every column the header names is no measurement
    // (also one with as many tokens as named columns when the header has others between).
    if (static_cast<int32_t>(tokens.size()) <= k.HighestPosition) {
      k.Skipped.Add(i + 1, std::to_string(tokens.size()) + " of " + std::to_string(k.HighestPosition + 1) + " columns");
      continue;
    }
    arofdoubleM row;
    if (const std::string why = RowProblem(tokens, k, row); !why.empty()) {
      k.Skipped.Add(i + 1, why);
      continue;
    }
    k.Rows.push_back(std::move(row));
  }
  return true;
}

}  // namespace

int32_t TSurvey::ReadSurveyFile(const std::string& fileName) {
  std::string bytes;
  TK2dContent k;
  std::string error;
  if (!FileStore::ReadFile(fileName, bytes, error)) {
    ReadProblem = "the file cannot be read: " + error;
    return ReadError;
  }
  if (!ParseK2d(Supermath2d::SplitLineViews(bytes), k)) {
    ReadProblem = k.Problem;
    return ReadError;
  }
  // Refused before the model section reaches the chart.
  if (const std::string spread = k.Spread.Problem(); !spread.empty()) {
    ReadProblem = spread;
    return ReadError;
  }

  int32_t result = k.Rows.empty() ? ReadError : ReadData;
  double startResistivity = 0.0, startPolarizability = StartPolarizability;
  // What the chart says of the model section (refused, or bodies left out) is said
  // whether or not the model was read.
  std::string modelMessage;
  const bool modelRead = ModelChart && ModelChart->ReadModel(fileName, modelMessage);
  if (!modelMessage.empty()) Message(modelMessage);
  if (modelRead) {
    startResistivity = ModelChart->GetHostResistivity();
    startPolarizability = ModelChart->GetHostPolarizability();
    result = ReadDataAndModel;
  }
  if (result == ReadError) {
    ReadProblem = SurveyValues::NoMeasurementText(k.Skipped);
    return ReadError;
  }

  MeasurementRows = std::move(k.Rows);
  Topography = std::move(k.Topography);
  ExtraNodes = std::move(k.ExtraNodes);
  CoordinateColumns = k.CoordinateColumns;
  HasYColumns = k.HasYColumns;
  HasIPData = k.HasIPData;
  SignedResistance = k.SignedResistance;
  RhoaForFlatGround = k.RhoaForFlatGround;
  ProjectCoordinates = k.ProjectCoordinates;
  TopoSlopeDistances = k.TopoSlopeDistances;
  ReferenceX = k.ReferenceX;
  ReferenceChainage = k.ReferenceChainage;
  SkippedDataLines = k.Skipped.Count;
  FirstSkippedLine = k.Skipped.First();
  DataFileName = fileName;
  StartResistivity = startResistivity;
  StartPolarizability = startPolarizability;
  ResetDividing = true;

  // A planned layout: every value column holds the no-value mark. Nothing is fitted
  // then, which the user learns at once rather than from a misfit that never comes.
  const bool noValue = !MeasurementRows.empty() &&
                       std::all_of(MeasurementRows.begin(), MeasurementRows.end(), [&](const arofdoubleM& row) {
                         return row[colRhoA] == 0.0 && row[colRes] == NoValue && (!HasIPData || row[colEtaA] == NoValue);
                       });
  if (noValue)
    Message("The measurements of \"" + std::filesystem::path(fileName).filename().string() +
            "\" have no value (\"*\"): they are computed from the model, not fitted.");

  const std::string configName = SurveyText::ChangeExtension(fileName, ".cfg");
  std::error_code ec;
  if (std::filesystem::is_regular_file(configName, ec)) {
    ReadConfigFile(configName);
    ResetDividing = false;
  }
  return result;
}

namespace {

void AppendPosition(std::string& line, double x) {
  line += Survey::ExactText(x);
  line += ' ';
}

using TWrittenColumns = std::array<bool, 8>;

// The depth of a present electrode is its electrode's: the analysis exchanges P1 and
// P2 (index and x) where the factor came out negative and leaves their depth entries.
double Coordinate(const TSurvey& s, const osource& src, size_t j, int c) {
  auto depth = [&](int32_t electrode, double entry) {
    return electrode >= 0 && static_cast<size_t>(electrode) < s.elecarray.size()
               ? s.elecarray[static_cast<size_t>(electrode)].Depth
               : entry;
  };
  switch (c) {
    case 0: return src.C1y;
    case 1: return src.C2y;
    case 2: return src.P1y[j];
    case 3: return src.P2y[j];
    case 4: return depth(src.C1, src.C1z);
    case 5: return depth(src.C2, src.C2z);
    case 6: return depth(src.P1[j], src.P1z[j]);
    default: return depth(src.P2[j], src.P2z[j]);
  }
}

// The weight as the project keeps it: a measurement switched off in the Electrode
// editor with a minus sign before its weight, which the analysis reads back.
std::string WeightText(const osource& src, size_t j) {
  const bool used = j >= src.Enabled.size() || src.Enabled[j] != 0;
  return used ? Survey::ExactText(src.Weight[j]) : "-" + Survey::ExactText(std::fabs(src.Weight[j]));
}

// The coordinate columns the file gave, and any other that holds a value that is not 0
// (the exchange of P1 and P2 moves their coordinates into the other electrode's column).
TWrittenColumns WrittenColumns(const TSurvey& s) {
  TWrittenColumns written;
  for (int c = 0; c < 8; ++c) {
    written[c] = s.CoordinateColumns[c] != -1;
    for (const osource& src : s.Asource)
      for (size_t j = 0; j < src.P1x.size() && !written[c]; ++j) written[c] = Coordinate(s, src, j, c) != 0.0;
  }
  return written;
}

std::string HeaderLine(const TSurvey& s, const TWrittenColumns& written) {
  std::string h = "C1  C2  P1  P2 ";
  for (int c = 0; c < 8; ++c)
    if (written[c]) h += std::string(CoordinateNames[c]) + " ";
  h += "ro_a ";
  h += s.SignedResistance ? "sres" : "res";
  h += ' ';
  if (s.HasIPData) h += "eta_a ";
  h += "weight ";
  return h;
}

std::string MeasurementLine(const TSurvey& s, const TWrittenColumns& written, const osource& src, size_t j,
                            bool observed, char separator) {
  std::string line;
  for (double x : {src.C1x, src.C2x, src.P1x[j], src.P2x[j]}) AppendPosition(line, s.FieldPosition(x));
  for (int c = 0; c < 8; ++c)
    if (written[c]) AppendPosition(line, Coordinate(s, src, j, c));
  auto value = [&](double v) { line += Survey::ExactText(v, separator) + ' '; };
  const double rhoA = observed ? src.RhoA[j] : src.RhoACalc[j];
  const double res = observed ? src.Res[j] : src.ResCalc[j];
  // A reading of 0 is written as no value: a 0 in these columns is no measurement
  // to the reader.
  const bool reading = rhoA != 0.0 && res != 0.0;
  value(reading ? rhoA : NoValue);
  value(reading ? res : NoValue);
  if (s.HasIPData) value(observed ? src.EtaA[j] : src.EtaACalc[j]);
  line += WeightText(src, j);
  return line;
}

}  // namespace

// A profile shown mirrored ("Reverse pseudosection") is written as measured: the
// file is the field line, and the option mirrors it again when it is opened.
bool TSurvey::WriteSurveyFile(const std::string& fileName, bool observed, bool withModel) {
  // The values follow the user's decimal mark where it is one the reader reads.
  const char separator = FormatSettings.DecimalSeparator == ',' ? ',' : '.';
  const std::string eol = "\r\n";
  const TWrittenColumns written = WrittenColumns(*this);
  std::string text = HeaderLine(*this, written) + eol;
  for (const osource& src : Asource)
    for (size_t j = 0; j < src.P1x.size(); ++j)
      text += MeasurementLine(*this, written, src, j, observed, separator) + eol;
  for (double node : ExtraNodes) text += "*** " + ScientificText(FieldPosition(node)) + eol;
  // The reference point is written with the relief: the positions of a file with a
  // reference point are distances along the ground and mean nothing without it.
  const bool hasReference = ReferenceX != NoValue;
  if (!Topography.empty() || hasReference) {
    text += hasReference ? "topo #" + eol + ExactText(FieldPosition(ReferenceX)) + " " +
                               ExactText(FieldPosition(ReferenceChainage)) + eol
                         : "topo" + eol;
    for (const complexM& p : FieldTopography()) text += ExactText(p.x) + " " + ExactText(p.z) + eol;
  }
  if (withModel && ModelChart) {
    // A project is written in one piece, data and model together: a save that fails
    // leaves the old project whole, its model included.
    text += ModelChart->ModelSectionText();
  }
  // The configuration beside the file is checked with it: a write-protected
  // configuration or a folder that takes no new file leaves both files as they were.
  const std::string configName = SurveyText::ChangeExtension(fileName, ".cfg");
  if (const std::string refusal = SurveyText::SaveRefusal({fileName, configName}); !refusal.empty()) {
    Message(refusal);
    return false;
  }
  const std::string config = ConfigText();
  std::string error;
  size_t failed = 0, placed = 0;
  if (!FileStore::WriteFilesAtomic({{configName, config}, {fileName, text}}, error, failed, &placed)) {
    Message(SurveyText::NotSaved(failed == 0 ? configName : fileName, error, {fileName, configName},
                                 withModel ? "The project was" : "The data were",
                                 placed > 0 ? std::vector<std::string>{configName} : std::vector<std::string>{}));
    return false;
  }
  return true;
}
