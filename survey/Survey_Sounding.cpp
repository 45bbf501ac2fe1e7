// Conversion of the one-dimensional sounding program's files (qlf) into the own
// survey file (k2d): every sounding of the line becomes measurements at its position,
// and the soundings' positions and elevations become the relief.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "survey/Survey.h"
#include "survey/SurveyText.h"
#include "survey/SurveyValues.h"

using Supermath2d::NoValue;

namespace {

// The spacing lists of the file: AB/2 from the first line of four or more numbers, MN
// from the next line when it has as many numbers, else a third of the first AB/2.
struct TSpacings {
  arofdoubleM HalfAB;
  arofdoubleM MN;
  size_t NextLine = 0;  // the line after the MN line
};

bool FindSpacings(const arofstrM& lines, TSpacings& s) {
  size_t i = 0;
  while (i < lines.size() && SurveyText::Numbers(lines[i]).size() < 4) ++i;
  if (i == lines.size()) return false;
  s.HalfAB = SurveyText::Numbers(lines[i]);
  // Spacings that cannot be physical leave the file without a usable spacing line.
  for (double v : s.HalfAB)
    if (!SurveyValues::Physical(SurveyValues::TQuantity::Position, v)) return false;
  const arofdoubleM mn = i + 1 < lines.size() ? SurveyText::Numbers(lines[i + 1]) : arofdoubleM{};
  const bool physical = std::all_of(mn.begin(), mn.end(), [](double v) {
    return SurveyValues::Physical(SurveyValues::TQuantity::Position, v);
  });
  s.MN = mn.size() == s.HalfAB.size() && physical ? mn : arofdoubleM(s.HalfAB.size(), s.HalfAB[0] / 3);
  s.NextLine = i + 2;
  return true;
}

std::string PositionText(double x) { return Supermath2d::FloatToStrDec(1, 1, x); }

}  // namespace

int32_t TSurvey::ConvertSoundingFile(const std::string& fileName) {
  arofstrM lines;
  std::string reason;
  if (!SurveyText::ReadLines(fileName, lines, reason)) {
    Message("Cannot read the file \"" + fileName + "\": " + reason + ".");
    return Survey::ReadError;
  }
  bool withEta = false;
  for (const std::string& line : lines) withEta = withEta || SurveyText::Contains(SurveyText::LowerCase(line), "eta_a");
  TSpacings spacings;
  if (!FindSpacings(lines, spacings)) {
    Message("The file \"" + fileName +
            "\" has no line of spacings (at least four numbers): it cannot be converted.");
    return Survey::ReadError;
  }
  // Nothing is written before the questions are answered and the whole text is
  // made: a file of the same name stays as it was until then, and whole after a
  // failed write.
  const std::string outName = SurveyText::ChangeExtension(fileName, ".k2d");
  // A file of that name that cannot be replaced is said before the questions, and
  // an existing one (a project beside the sounding file) is replaced only on Yes.
  if (const FileStore::TWriteCheck check = FileStore::CheckWrite(outName); !check.Reason.empty()) {
    Message(SurveyText::CannotWrite(outName, check));
    return Survey::ReadError;
  }
  std::error_code ec;
  if (std::filesystem::exists(outName, ec) && (!Window || !Window->ConfirmReplace(outName))) return Survey::ReadError;

  // Asks until the answer is a number within the bounds; a cancelled box gives the
  // default. An answer refused is told with the allowed range before the question
  // comes back.
  auto ask = [&](const char* caption, const std::string& preset, double lower, double upper) {
    for (;;) {
      std::string answer = preset;
      if (!Window || !Window->InputBox(caption, answer)) answer = preset;
      const double v = Supermath2d::StrToFloatChecked(answer, true, lower, upper);
      if (v != NoValue) return v;
      // Built by appending: GCC 12 warns falsely on a chain of operator+ that starts
      // with a literal.
      std::string refusal = "\"";
      refusal.append(SurveyText::ShortToken(answer)).append("\" is not allowed for \"").append(caption);
      refusal.append("\": give a number from ").append(Survey::ExactText(lower)).append(" to ");
      refusal.append(Survey::ExactText(upper)).append(".");
      Message(refusal);
    }
  };
  const auto count = static_cast<double>(spacings.HalfAB.size());
  const double scale = ask("Set horisontal scale", "1", 0.001, 10000);
  const std::string eol = "\r\n";
  std::string text = withEta ? "c1 c2 p1 p2 ro_a eta_a" + eol : "c1 c2 p1 p2 ro_a" + eol;
  const double first = std::nearbyint(ask("Set minimal spacing number", "1", 1, count - 2));
  const double last =
      std::nearbyint(ask("Set maximal spacing number", Supermath2d::FloatToStrDec(0, 0, count), first, count));

  arofcomplexM soundings;
  // Measurements of the chosen spacings that are left out, with the line that gave them.
  SurveyValues::TSkippedLines skipped;
  auto chosen = [&](size_t t) { return static_cast<double>(t) >= first && static_cast<double>(t) <= last; };
  size_t i = spacings.NextLine;
  for (;;) {
    while (i < lines.size() && !SurveyText::Contains(lines[i], "{")) ++i;
    if (i >= lines.size()) break;
    i += 2;  // the "{" line and the line after it
    const size_t placeLine = i;
    const arofdoubleM place = i < lines.size() ? SurveyText::Numbers(lines[i]) : arofdoubleM{};
    ++i;
    double x = place.empty() ? NoValue : place[0] * scale;
    std::string placeProblem;
    if (place.empty())
      placeProblem = "no position of the sounding: " +
                     (placeLine < lines.size() ? SurveyText::QuotedLine(lines[placeLine]) : std::string("the file ends"));
    else if (!SurveyValues::Physical(SurveyValues::TQuantity::Position, x))
      placeProblem = "the sounding's " + SurveyValues::Describe(SurveyValues::TQuantity::Position, x);
    if (!placeProblem.empty()) x = NoValue;
    if (x != NoValue) soundings.push_back({x, place.size() > 1 ? place[1] : 0.0});
    // Each block has its own values: a block without a resistivity line gives none.
    arofstrM rhoTokens, etaTokens;
    size_t rhoLine = 0, etaLine = 0;
    for (; i < lines.size(); ++i) {
      const std::string lower = SurveyText::LowerCase(lines[i]);
      if (SurveyText::Contains(lower, "ro_a")) {
        rhoTokens = SurveyText::Tokens(lines[i]);
        rhoLine = i + 1;
      }
      if (withEta && SurveyText::Contains(lower, "eta_a")) {
        etaTokens = SurveyText::Tokens(lines[i]);
        etaLine = i + 1;
      }
      if (SurveyText::Contains(lower, "}")) break;
    }
    const bool withOwnEta = withEta && etaTokens.size() == rhoTokens.size();
    for (size_t t = 1; t < rhoTokens.size(); ++t) {
      // Spacings outside the chosen range are left out by the user's choice, and a
      // value written as the no-value mark is no measurement.
      if (!chosen(t) || t > spacings.HalfAB.size() || rhoTokens[t] == SurveyValues::NoValueMark) continue;
      if (!placeProblem.empty()) {
        skipped.Add(placeLine + 1, placeProblem);
        continue;
      }
      if (std::string why = SurveyValues::TokenProblem(rhoTokens[t], true); !why.empty()) {
        skipped.Add(rhoLine, why);
        continue;
      }
      const std::string etaToken = withOwnEta ? etaTokens[t] : std::string(SurveyValues::NoValueMark);
      if (std::string why = SurveyValues::TokenProblem(etaToken, true); !why.empty()) {
        skipped.Add(etaLine, why);
        continue;
      }
      const double halfAB = spacings.HalfAB[t - 1], halfMN = spacings.MN[t - 1] / 2;
      // The potential electrodes go to the current-electrode columns and the other way round.
      const std::string positions[4] = {PositionText(x - halfMN), PositionText(x + halfMN), PositionText(x - halfAB),
                                        PositionText(x + halfAB)};
      // The measurement is checked as the k2d reader will read it: positions that
      // the written text puts at one point are at one point.
      arofdoubleM row(Survey::RowColumns, NoValue);
      for (int e = 0; e < 4; ++e)
        row[static_cast<size_t>(Survey::colC1 + e)] = Supermath2d::StrToFloatChecked(positions[e], false, 0, 0);
      row[Survey::colRhoA] = Supermath2d::StrToFloatChecked(rhoTokens[t], false, 0, 0);
      row[Survey::colEtaA] = Supermath2d::StrToFloatChecked(etaToken, false, 0, 0);
      if (std::string why = SurveyValues::MeasurementProblem(row); !why.empty()) {
        const bool etaAtFault = !SurveyValues::Physical(SurveyValues::TQuantity::Polarizability, row[Survey::colEtaA]);
        skipped.Add(etaAtFault ? etaLine : rhoLine, why);
        continue;
      }
      text += positions[0] + " " + positions[1] + " " + positions[2] + " " + positions[3] + " " + rhoTokens[t];
      // Without a polarizability of its own the line still carries the column, so that
      // the k2d reader keeps its resistivity ("*" reads as no value).
      if (withEta) text += " " + etaToken;
      text += eol;
    }
  }
  text += "topo" + eol;
  for (const complexM& p : soundings) text += PositionText(p.x) + " " + PositionText(p.z) + eol;

  std::string error;
  if (!SurveyText::WriteFile(outName, text, error)) {
    Message(SurveyText::CannotWrite(outName, error));
    return Survey::ReadError;
  }
  if (skipped.Count > 0)
    Message(SurveyValues::SkippedText(skipped.Count, "value", "values", "\"" + fileName + "\"", skipped.First()));
  Message(Survey::ConversionComplete);
  return Survey::ReadError;
}
