// Files of an ABEM resistivity meter (amp): a table under a header line whose
// columns are found by keywords.
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "survey/Survey.h"
#include "survey/SurveyText.h"
#include "survey/SurveyValues.h"

using Supermath2d::NoValue;
using namespace Survey;

namespace {

// Header columns of the file, in the order of AmpKeywords.
enum AmpColumn { ampA, ampB, ampM, ampN, ampRhoA, ampEtaA, ampTime0, ampTimeN, AmpColumnCount };
constexpr std::array<const char*, AmpColumnCount> AmpKeywords = {"a(x)", "b(x)", "m(x)", "n(x)",
                                                                 "app.r", "app.ch", "t(0", "t(n"};

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Joins header words written as two parts ("App. R" becomes "App.R"): a single blank
// between two other characters goes; runs of blanks, the first character and the
// last two characters stay.
std::string JoinHeaderWords(std::string line) {
  for (size_t i = 1; i + 2 < line.size();) {
    if (line[i] == ' ' && !Blank(line[i - 1]) && !Blank(line[i + 1]))
      line.erase(i, 1);
    else
      ++i;
  }
  return line;
}

struct TAmpContent {
  std::array<int32_t, AmpColumnCount> Column;
  ararofdoubleM Rows;
  bool HasIPData = false;
  SurveyValues::TSkippedLines Skipped;
  SurveyValues::TSpreadWatch Spread;
  std::string Problem;  // why the file was refused, with its line
  TAmpContent() { Column.fill(-1); }
  bool Has(int c) const { return Column[static_cast<size_t>(c)] >= 0; }
};

// Value of a column of the line; NoValue when the file has no such column.
double ColumnValue(const arofstrM& tokens, const TAmpContent& a, int column) {
  const int32_t i = a.Column[static_cast<size_t>(column)];
  if (i < 0 || static_cast<size_t>(i) >= tokens.size()) return NoValue;
  return Supermath2d::StrToFloatChecked(tokens[static_cast<size_t>(i)], false, 0, 0);
}

// Why the row of a data line is no measurement; empty when it is one. A position,
// resistivity or chargeability that does not convert is no value only when it is
// the no-value mark; a number that no double holds anywhere on the line makes the
// line no measurement either.
std::string RowProblem(const arofstrM& tokens, TAmpContent& a, arofdoubleM& row) {
  static constexpr std::pair<int, int> Read[] = {{ampA, colC1}, {ampB, colC2},       {ampM, colP1},
                                                 {ampN, colP2}, {ampRhoA, colRhoA}, {ampEtaA, colEtaA}};
  row.assign(RowColumns, NoValue);
  for (const auto& [column, into] : Read) {
    if (!a.Has(column)) continue;
    const std::string& token = tokens[static_cast<size_t>(a.Column[static_cast<size_t>(column)])];
    double& value = row[static_cast<size_t>(into)];
    value = Supermath2d::StrToFloatChecked(token, false, 0, 0);
    if (value == NoValue)
      if (std::string why = SurveyValues::TokenProblem(token, true); !why.empty()) return why;
  }
  for (const std::string& token : tokens)
    if (SurveyValues::NonFiniteToken(token)) return SurveyText::ShortToken(token) + " is no finite number";
  row[colWeight] = 1.0;
  if (a.HasIPData) {
    // A time that is no number would leave the chargeability unconverted, 1000 times too large.
    for (const auto& [column, name] : {std::pair{ampTime0, "T(0)"}, std::pair{ampTimeN, "T(n)"}})
      if (a.Has(column))
        if (std::string why = SurveyValues::TokenProblem(tokens[static_cast<size_t>(a.Column[static_cast<size_t>(column)])], true);
            !why.empty())
          return std::string(name) + ": " + why;
    const double t0 = ColumnValue(tokens, a, ampTime0), tn = ColumnValue(tokens, a, ampTimeN);
    if (row[colEtaA] != NoValue && t0 != NoValue && tn != NoValue && tn != t0)
      row[colEtaA] = row[colEtaA] / std::abs(tn - t0) / 10;
  }
  return SurveyValues::MeasurementProblem(row, &a.Spread);
}

bool ParseAmp(const arofstrM& lines, TAmpContent& a) {
  size_t i = 0;
  while (i < lines.size() && !SurveyText::Contains(SurveyText::LowerCase(lines[i]), "a(x)")) ++i;
  if (i == lines.size()) {
    a.Problem = lines.empty() ? "the file is empty" : "no header line with the column A(x)";
    return false;
  }
  const arofstrM header = SurveyText::Tokens(JoinHeaderWords(lines[i]));
  for (size_t t = 0; t < header.size(); ++t) {
    const std::string token = SurveyText::LowerCase(header[t]);
    for (size_t k = 0; k < AmpKeywords.size(); ++k)
      if (SurveyText::Contains(token, AmpKeywords[k])) a.Column[k] = static_cast<int32_t>(t);
  }
  if ((!a.Has(ampA) && !a.Has(ampB)) || (!a.Has(ampM) && !a.Has(ampN)) || !a.Has(ampRhoA)) {
    a.Problem = "line " + std::to_string(i + 1) + ": the header names no A(x)/B(x), no M(x)/N(x) or no App.R column";
    return false;
  }
  a.HasIPData = a.Has(ampEtaA);

  // A data line must reach every position, resistivity and chargeability column.
  // With a chargeability column, the time columns too.
  int32_t needed = 0;
  for (int c : {ampA, ampB, ampM, ampN, ampRhoA, ampEtaA}) needed = std::max(needed, a.Column[static_cast<size_t>(c)] + 1);
  if (a.HasIPData)
    for (int c : {ampTime0, ampTimeN}) needed = std::max(needed, a.Column[static_cast<size_t>(c)] + 1);
  for (++i; i < lines.size(); ++i) {
    const arofstrM tokens = SurveyText::Tokens(lines[i]);
    if (tokens.empty()) continue;
    // A line commented out would be read with every column shifted.
    if (tokens[0].front() == '#') {
      a.Skipped.Add(i + 1, "commented out with \"#\"");
      continue;
    }
    if (static_cast<int32_t>(tokens.size()) < needed) {
      a.Skipped.Add(i + 1, std::to_string(tokens.size()) + " of " + std::to_string(needed) + " columns");
      continue;
    }
    arofdoubleM row;
    if (const std::string why = RowProblem(tokens, a, row); !why.empty()) {
      a.Skipped.Add(i + 1, why);
      continue;
    }
    a.Rows.push_back(std::move(row));
  }
  if (const std::string spread = a.Spread.Problem(); !spread.empty()) {
    a.Problem = spread;
    return false;
  }
  if (a.Rows.empty()) {
    a.Problem = SurveyValues::NoMeasurementText(a.Skipped);
    return false;
  }
  return true;
}

}  // namespace

int32_t TSurvey::ReadAmpFile(const std::string& fileName) {
  arofstrM lines;
  TAmpContent a;
  std::string error;
  if (!SurveyText::ReadLines(fileName, lines, error)) {
    ReadProblem = "the file cannot be read: " + error;
    return ReadError;
  }
  if (!ParseAmp(lines, a)) {
    ReadProblem = a.Problem;
    return ReadError;
  }
  MeasurementRows = std::move(a.Rows);
  HasIPData = a.HasIPData;
  Topography.clear();
  SkippedDataLines = a.Skipped.Count;
  FirstSkippedLine = a.Skipped.First();
  StartResistivity = 0.0;
  DataFileName = fileName;
  return ReadData;
}
