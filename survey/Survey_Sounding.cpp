// Conversion of the one-dimensional sounding program's files (qlf) into the own
// survey file (k2d): every sounding of the line becomes measurements at its position,
// and the soundings' positions and elevations become the relief.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/rtl/FieldNumber.h"
#include "platform/rtl/SysUtils.h"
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
  bool MNFromLine = false;  // MN was read from its line (else a third of the first AB/2)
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
  s.MNFromLine = mn.size() == s.HalfAB.size() && physical;
  s.MN = s.MNFromLine ? mn : arofdoubleM(s.HalfAB.size(), s.HalfAB[0] / 3);
  s.NextLine = i + 2;
  return true;
}

std::string PositionText(double x) { return Supermath2d::FloatToStrDec(1, 1, x); }

// The position and elevation of a sounding from its line, or why the line gives
// none: its first token must be the position and its second the elevation
// ("twelve 100" is no position 100, and "30" alone puts the sounding at no
// elevation, not at 0).
std::string SoundingPlace(const std::string& line, double scale, double& x, double& elevation) {
  const arofstrM tokens = SurveyText::Tokens(line);
  if (tokens.empty()) return "no position of the sounding: " + SurveyText::QuotedLine(line);
  for (size_t t = 0; t < std::min<size_t>(tokens.size(), 2); ++t)
    if (std::string why = SurveyValues::TokenProblem(tokens[t], false); !why.empty())
      return std::string(t == 0 ? "the sounding's position: " : "the sounding's elevation: ") + why;
  if (tokens.size() < 2) return "no elevation of the sounding: " + SurveyText::QuotedLine(line);
  x = Supermath2d::StrToFloatChecked(tokens[0], false, 0, 0) * scale;
  elevation = Supermath2d::StrToFloatChecked(tokens[1], false, 0, 0);
  for (double v : {x, elevation})
    if (!SurveyValues::Physical(SurveyValues::TQuantity::Position, v) || v == NoValue)
      return "the sounding's " + SurveyValues::Describe(SurveyValues::TQuantity::Position, v);
  return {};
}

// Why a line of a sounding block that names its values (word, then one value per
// spacing) cannot be read as them; empty when it can. Its first token must be the
// word: a line commented out with "#" would give every value one spacing over.
std::string ValueLineProblem(const arofstrM& tokens, const char* word) {
  if (tokens.empty()) return "an empty line";
  if (tokens[0].front() == '#') return "commented out with \"#\"";
  if (!SurveyText::Contains(SurveyText::LowerCase(tokens[0]), word))
    return "\"" + SurveyText::ShortToken(tokens[0]) + "\" stands before \"" + word + "\"";
  return {};
}

// Why a spacing of the file puts two electrodes of its measurements at one point,
// said with the sounding's own names (A and B carry the current, M and N measure).
std::string SpacingProblem(double halfAB, double mn) {
  if (halfAB == 0) return "AB/2 of 0 puts the current electrodes A and B at one point";
  if (mn == 0) return "MN of 0 puts the potential electrodes M and N at one point";
  if (std::abs(mn / 2) == std::abs(halfAB)) return "MN/2 equal to AB/2 puts a potential electrode on a current electrode";
  return {};
}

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

  // Asks until the answer is a number within the bounds (equal bounds, or a bound
  // of 0, are not checked), read as every number field of the dialogs reads one; a
  // cancelled box gives the default. An answer refused is told with why and the
  // allowed range before the question comes back.
  auto ask = [&](const char* caption, const std::string& preset, double lower, double upper) {
    for (;;) {
      std::string answer = preset;
      if (!Window || !Window->InputBox(caption, answer)) answer = preset;
      double v = 0.0;
      const bool number = SysUtils::TryFieldToFloat(answer, v) && v != NoValue;
      const bool within = lower == upper || ((lower == 0.0 || v >= lower) && (upper == 0.0 || v <= upper));
      if (number && within) return v;
      const char* why = number ? "\" is not allowed for \""
                        : SysUtils::WhyNoNumber(answer) == SysUtils::TNoNumber::nnTooLarge ? "\" is too large for \""
                                                                                              : "\" is not a number for \"";
      // Built by appending: GCC 12 warns falsely on a chain of operator+ that starts
      // with a literal.
      std::string refusal = "\"";
      refusal.append(SurveyText::ShortToken(answer)).append(why).append(caption);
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
  SurveyValues::TSkippedLines skipped, placeSkipped;
  // Soundings whose resistivity line cannot be read, with that line; soundings whose
  // resistivities are kept without the polarizability line that cannot be read.
  SurveyValues::TSkippedLines unreadSoundings, unreadEta;
  auto chosen = [&](size_t t) { return static_cast<double>(t) >= first && static_cast<double>(t) <= last; };
  size_t i = spacings.NextLine;
  for (;;) {
    while (i < lines.size() && !SurveyText::Contains(lines[i], "{")) ++i;
    if (i >= lines.size()) break;
    i += 2;  // the "{" line and the line after it
    const size_t placeLine = i;
    double x = NoValue, elevation = 0.0;
    const std::string placeProblem = placeLine < lines.size()
                                         ? SoundingPlace(lines[placeLine], scale, x, elevation)
                                         : std::string("no position of the sounding: the file ends");
    ++i;
    if (!placeProblem.empty()) {
      x = NoValue;
      // A sounding without a place is skipped and named, values or not.
      placeSkipped.Add(placeLine + 1, placeProblem);
    } else {
      soundings.push_back({x, elevation});
    }
    // Each block has its own values: a block without a resistivity line gives none,
    // and one whose resistivity line cannot be read gives none and is named. A value
    // line that cannot be read is never read one spacing over.
    arofstrM rhoTokens, etaTokens;
    size_t rhoLine = 0, etaLine = 0;
    size_t unreadRhoLine = 0, unreadEtaLine = 0;
    std::string unreadRho, unreadEtaWhy;
    for (; i < lines.size(); ++i) {
      const std::string lower = SurveyText::LowerCase(lines[i]);
      if (SurveyText::Contains(lower, "ro_a")) {
        arofstrM tokens = SurveyText::Tokens(lines[i]);
        if (std::string why = ValueLineProblem(tokens, "ro_a"); !why.empty()) {
          if (unreadRho.empty()) {
            unreadRhoLine = i + 1;
            unreadRho = std::move(why);
          }
        } else {
          rhoTokens = std::move(tokens);
          rhoLine = i + 1;
        }
      }
      if (withEta && SurveyText::Contains(lower, "eta_a")) {
        arofstrM tokens = SurveyText::Tokens(lines[i]);
        if (std::string why = ValueLineProblem(tokens, "eta_a"); why.empty()) {
          etaTokens = std::move(tokens);
          etaLine = i + 1;
        } else if (unreadEtaWhy.empty()) {
          unreadEtaLine = i + 1;
          unreadEtaWhy = std::move(why);
        }
      }
      if (SurveyText::Contains(lower, "}")) break;
    }
    if (rhoTokens.empty() && !unreadRho.empty() && placeProblem.empty()) unreadSoundings.Add(unreadRhoLine, unreadRho);
    const bool withOwnEta = withEta && etaTokens.size() == rhoTokens.size();
    // Resistivities kept while the block's polarizability line was there but could not
    // be read, or gives another count of values, are named: they lose their polarizability.
    if (withEta && !withOwnEta && rhoTokens.size() > 1 && placeProblem.empty()) {
      if (!etaTokens.empty())
        unreadEta.Add(etaLine, std::to_string(etaTokens.size() - 1) + " polarizabilities beside " +
                                   std::to_string(rhoTokens.size() - 1) + " resistivities");
      else if (!unreadEtaWhy.empty())
        unreadEta.Add(unreadEtaLine, unreadEtaWhy);
    }
    for (size_t t = 1; t < rhoTokens.size(); ++t) {
      // Spacings outside the chosen range are left out by the user's choice, and a
      // value written as the no-value mark is no measurement.
      if (!chosen(t) || t > spacings.HalfAB.size() || rhoTokens[t] == SurveyValues::NoValueMark) continue;
      if (!placeProblem.empty()) continue;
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
      if (std::string why = SpacingProblem(halfAB, spacings.MN[t - 1]); !why.empty()) {
        // AB/2 is blamed on its line, MN on the MN line where the file gave one.
        const bool mnAtFault = halfAB != 0 && spacings.MNFromLine;
        skipped.Add(mnAtFault ? spacings.NextLine : spacings.NextLine - 1, why);
        continue;
      }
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
      // A reading of 0 (a dead channel) is written as no value, which the k2d
      // reader reads back as the reading of 0 it was (a 0 there is no measurement).
      const std::string rho = row[Survey::colRhoA] == 0.0 ? std::string(SurveyValues::NoValueMark) : rhoTokens[t];
      text += positions[0] + " " + positions[1] + " " + positions[2] + " " + positions[3] + " " + rho;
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
  if (placeSkipped.Count > 0)
    Message(std::to_string(placeSkipped.Count) + (placeSkipped.Count == 1 ? " sounding of \"" : " soundings of \"") +
            fileName + (placeSkipped.Count == 1 ? "\" was skipped: its line gives no place for it (the first: "
                                                : "\" were skipped: their lines give no place for them (the first: ") +
            placeSkipped.First() + ").");
  if (unreadSoundings.Count > 0) {
    const bool one = unreadSoundings.Count == 1;
    Message(std::to_string(unreadSoundings.Count) + (one ? " sounding of \"" : " soundings of \"") + fileName +
            (one ? "\" gives no measurements: its resistivity line cannot be read and was skipped (the first: "
                 : "\" give no measurements: their resistivity lines cannot be read and were skipped (the first: ") +
            unreadSoundings.First() + ").");
  }
  if (unreadEta.Count > 0) {
    const bool one = unreadEta.Count == 1;
    Message(std::to_string(unreadEta.Count) + (one ? " sounding of \"" : " soundings of \"") + fileName +
            (one ? "\" keeps its resistivities without polarizability: its polarizability line cannot be read "
                   "and was skipped (the first: "
                 : "\" keep their resistivities without polarizability: their polarizability lines cannot be read "
                   "and were skipped (the first: ") +
            unreadEta.First() + ").");
  }
  if (skipped.Count > 0)
    Message(SurveyValues::SkippedText(skipped.Count, "value", "values", "\"" + fileName + "\"", skipped.First()));
  Message(Survey::ConversionComplete);
  return Survey::ReadError;
}
