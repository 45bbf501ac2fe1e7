#include "survey/Overlays.h"

#include <cctype>
#include <cmath>
#include <filesystem>

#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"
#include "survey/SurveyText.h"
#include "survey/SurveyValues.h"

namespace Overlays {

namespace {

namespace fs = std::filesystem;

bool IsFile(const fs::path& Path) {
  std::error_code ec;
  return !Path.empty() && fs::is_regular_file(Path, ec);
}

// A path written on the other platform: a drive letter or backslashes.
bool ForeignPath(const std::string& Path) {
  const bool drive = Path.size() >= 2 && Path[1] == ':' && std::isalpha(static_cast<unsigned char>(Path[0]));
  return drive || Path.find('\\') != std::string::npos;
}

std::string FileNamePart(const std::string& Path) {
  const size_t slash = Path.find_last_of("/\\");
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

// The lines of a file's text; a byte-order mark of an editor that wrote UTF-8 is no
// part of the first line (a path, or the first point).
arofstrM TextLines(const std::string& Text) {
  arofstrM lines = Supermath2d::SplitLines(Text);
  if (!lines.empty() && lines[0].rfind("\xEF\xBB\xBF", 0) == 0) lines[0].erase(0, 3);
  return lines;
}

std::string FirstTwoLines(const std::string& Text, std::string& Second) {
  const arofstrM lines = TextLines(Text);
  Second = lines.size() > 1 ? lines[1] : std::string();
  return lines.empty() ? std::string() : lines[0];
}

using SurveyValues::TQuantity;

// A position as the survey readers take one: finite and within their limit (a
// value equal to the survey files' no-value mark is a number like any other here).
bool Position(double Value) { return std::fabs(Value) <= SurveyValues::Limit(TQuantity::Position); }

// "position 1e+308 is beyond 1e+07 m", as the survey readers word it; here every
// value is a number (the survey files' no-value mark included), so it is written out.
std::string Beyond(double Value) {
  return "position " + SysUtils::RoundTripText(Value) + " is beyond " +
         SysUtils::RoundTripText(SurveyValues::Limit(TQuantity::Position)) + " m";
}

// The first token of the line written as a number that no double holds; empty when none.
std::string NonFiniteToken(const std::string& Line) {
  for (const std::string& token : SurveyText::Tokens(Line))
    if (SurveyValues::NonFiniteToken(token)) return token;
  return {};
}

// The point of a line: its first two tokens as x and y, a number no double holds
// among them as a non-finite value. False for a line that gives no point: one of
// fewer than two tokens or without any number (a caption) silently, one whose
// first two tokens are not both numbers ("# 10 2", "x 10 2") with why in Problem.
bool PointTokens(const std::string& Line, double& X, double& Y, std::string& NonFinite, std::string& Problem) {
  NonFinite.clear();
  Problem.clear();
  const arofstrM tokens = SurveyText::Tokens(Line);
  auto number = [](const std::string& token, double& v) {
    return SysUtils::TryTextToFloat(token, v, SysUtils::TNumberText::ntFile);
  };
  bool anyNumber = false;
  for (const std::string& token : tokens) {
    double v = 0.0;
    anyNumber = anyNumber || number(token, v) || SurveyValues::NonFiniteToken(token);
  }
  if (tokens.size() < 2 || !anyNumber) return false;
  double values[2] = {};
  for (size_t k = 0; k < 2; ++k) {
    if (number(tokens[k], values[k])) continue;
    if (SurveyValues::NonFiniteToken(tokens[k])) {
      if (NonFinite.empty()) NonFinite = tokens[k];
      values[k] = HUGE_VAL;
      continue;
    }
    Problem = "\"" + SurveyText::ShortToken(tokens[k]) + "\" is no number";
    return false;
  }
  X = values[0];
  Y = values[1];
  return true;
}

std::string Trimmed(const std::string& Text) {
  const size_t first = Text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  const size_t last = Text.find_last_not_of(" \t");
  return Text.substr(first, last - first + 1);
}

}  // namespace

std::string LocatePicture(const std::string& SecFile, const std::string& PicturePath) {
  const std::string path = Trimmed(PicturePath);
  if (path.empty()) return {};
  const fs::path folder = fs::path(SecFile).parent_path();
  if (!ForeignPath(path)) {
    fs::path written(path);
    if (written.is_relative()) written = folder / written;
    if (IsFile(written)) return written.lexically_normal().string();
  }
  const std::string name = FileNamePart(path);
  if (name.empty()) return {};
  const fs::path beside = folder / name;
  return IsFile(beside) ? beside.string() : std::string();
}

bool ParsePictureOverlay(const std::string& SecFile, const std::string& Text, TPictureOverlay& Overlay,
                         std::string& Problem) {
  Problem.clear();
  std::string second;
  const std::string picture = LocatePicture(SecFile, FirstTwoLines(Text, second));
  if (picture.empty()) return false;
  const std::string name = FileNamePart(SecFile);
  if (const std::string token = NonFiniteToken(second); !token.empty()) {
    Problem = name + ", line 2: the picture's corner " + SurveyText::ShortToken(token) + " is no finite number";
    return false;
  }
  arofdoubleM corners;
  Supermath2d::ParseDoubles(second, 0, corners);
  if (corners.size() != 4) {
    Problem = name + ", line 2: expected four numbers x1 y1 x2 y2 of the picture's corners, found " +
              std::to_string(corners.size());
    return false;
  }
  // A corner the survey readers would not take as a position places the picture
  // where no chart can show it.
  for (double v : corners)
    if (!Position(v)) {
      Problem = name + ", line 2: the picture's corner " + Beyond(v);
      return false;
    }
  if (corners[0] == corners[2] || corners[1] == corners[3]) {
    Problem = name + ", line 2: the picture's corners span no area (x1 = x2 or y1 = y2)";
    return false;
  }
  Overlay = {picture, corners[0], corners[1], corners[2], corners[3]};
  return true;
}

bool ReadPictureOverlay(const std::string& SecFile, TPictureOverlay& Overlay, std::string& Problem) {
  std::string text;
  std::string error;
  if (!FileStore::ReadFile(SecFile, text, error)) {
    Problem = "Cannot read the file " + SecFile + ": " + error;
    return false;
  }
  return ParsePictureOverlay(SecFile, text, Overlay, Problem);
}

bool ParsePointOverlay(const std::string& Text, arofcomplexM& Points, arofstrM& Skipped) {
  constexpr size_t Named = 10;
  arofcomplexM points;
  arofstrM skipped;
  size_t unnamed = 0;
  const arofstrM lines = TextLines(Text);
  for (size_t i = 0; i < lines.size(); ++i) {
    double x = 0.0, y = 0.0;
    std::string nonFinite, problem;
    const bool point = PointTokens(lines[i], x, y, nonFinite, problem);
    if (!point && problem.empty()) continue;
    if (point && nonFinite.empty() && Position(x) && Position(y)) {
      points.push_back({x, y});
      continue;
    }
    // A file of a million such lines is told in a few.
    if (skipped.size() == Named) {
      ++unnamed;
      continue;
    }
    const std::string why = !problem.empty()     ? problem
                            : nonFinite.empty() ? Beyond(Position(x) ? y : x)
                                                : SurveyText::ShortToken(nonFinite) + " is no finite number";
    skipped.push_back("line " + std::to_string(i + 1) + ": " + why + "; the point is skipped.");
  }
  if (unnamed > 0) skipped.push_back("(" + std::to_string(unnamed) + " more points skipped)");
  Skipped = std::move(skipped);
  // Fewer than two points make no curve: the previous one stays.
  if (points.size() < 2) return false;
  Points = std::move(points);
  return true;
}

bool ReadPointOverlay(const std::string& FileName, arofcomplexM& Points, arofstrM& Skipped) {
  Skipped.clear();
  std::string text;
  if (!Supermath2d::ReadFileBytes(FileName, text)) return false;
  return ParsePointOverlay(text, Points, Skipped);
}

}  // namespace Overlays
