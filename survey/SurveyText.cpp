/*
 * Splits text into lines and tokens for the survey's readers and words the messages about files
 * that cannot be read or written. Disk access goes through FileStore, whose error texts
 * CannotWrite turns into sentences; NotSaved and SaveRefusal build on those sentences. TokenViews
 * is the splitter under both Tokens and QuotedLine, and its views are valid only while the text
 * they were cut from lives. The functions share no state.
 */
#include "survey/SurveyText.h"

#include "platform/rtl/FileStore.h"
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace SurveyText {

bool ReadLines(const std::string& fileName, arofstrM& lines) {
  std::string error;
  return ReadLines(fileName, lines, error);
}

bool ReadLines(const std::string& fileName, arofstrM& lines, std::string& error) {
  // Cleared before the read, so that a failure leaves an empty list and not the lines of an
  // earlier file.
  lines.clear();
  std::string bytes;
  if (!FileStore::ReadFile(fileName, bytes, error)) return false;
  lines = Supermath2d::SplitLines(bytes);
  return true;
}

bool WriteFile(const std::string& fileName, const std::string& text, std::string& error) {
  return FileStore::WriteFileAtomic(fileName, text, error);
}

std::string CannotWrite(const std::string& fileName, const std::string& error) {
  std::string message = "Cannot write the file \"" + fileName + "\"";
  if (!error.empty()) message += ": " + error;
  return message + ".";
}

std::string CannotWrite(const std::string& fileName, const FileStore::TWriteCheck& check) {
  // Without a folder to blame, the reason belongs to the file itself and the plain form fits.
  if (check.Folder.empty()) return CannotWrite(fileName, check.Reason);
  return "Cannot write the file \"" + fileName + "\": its folder \"" + check.Folder + "\" takes no new file (" +
         check.Reason + ").";
}

std::string NotSaved(const std::string& failedName, const std::string& error,
                     const std::vector<std::string>& fileNames, const std::string& what,
                     const std::vector<std::string>& written) {
  const auto shortName = [](const std::string& name) { return std::filesystem::path(name).filename().string(); };
  // Passing an error code keeps exists from throwing while a message is being built; a file whose
  // state cannot be told then counts as absent.
  std::error_code ec;
  if (!written.empty()) {
    std::string message = CannotWrite(failedName, error) + " " + what + " saved in part: ";
    // Names a, b and c come out as "a, b and c": nothing before the first, " and " before the
    // last, a comma before the others.
    for (size_t i = 0; i < written.size(); ++i)
      message += (i == 0 ? "" : i + 1 == written.size() ? " and " : ", ") + shortName(written[i]);
    message += written.size() == 1 ? " was written" : " were written";
    // Names are compared as whole strings, so written must spell each path exactly as fileNames
    // does.
    for (const std::string& name : fileNames)
      if (std::find(written.begin(), written.end(), name) == written.end())
        message += "; " + shortName(name) +
                   (std::filesystem::exists(name, ec) ? " was left as it was" : " was not written");
    return message + ".";
  }
  // A failed write leaves every file as it was: those there now were there before.
  std::vector<std::string> existing;
  for (const std::string& name : fileNames)
    if (std::filesystem::exists(name, ec)) existing.push_back(std::filesystem::path(name).filename().string());
  std::string message = CannotWrite(failedName, error) + " " + what + " not saved";
  if (existing.empty()) return message + ".";
  if (existing.size() == 1) return message + "; " + existing.front() + " was left as it was.";
  for (size_t i = 0; i < existing.size(); ++i)
    message += (i == 0 ? "; " : i + 1 == existing.size() ? " and " : ", ") + existing[i];
  return message + (existing.size() == 2 ? " were both left as they were." : " were all left as they were.");
}

std::string SaveRefusal(const std::vector<std::string>& fileNames) {
  // An empty Reason means the file may be written; the first refusal ends the loop, so later names
  // go unchecked.
  for (const std::string& name : fileNames)
    if (const FileStore::TWriteCheck check = FileStore::CheckWrite(name); !check.Reason.empty())
      return CannotWrite(name, check) + " Nothing was saved; save under another name.";
  return {};
}

void TokenViews(std::string_view line, std::vector<std::string_view>& tokens) {
  tokens.clear();
  size_t p = 0;
  while (p < line.size()) {
    while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
    const size_t start = p;
    while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
    // Blanks at the end of the line leave start equal to p, and no empty token is stored. For " 12
    // ab" the tokens start at 1 and 5.
    if (p > start) tokens.push_back(line.substr(start, p - start));
  }
}

arofstrM Tokens(const std::string& line) {
  std::vector<std::string_view> views;
  TokenViews(line, views);
  return arofstrM(views.begin(), views.end());
}

arofdoubleM Numbers(const std::string& line) {
  arofdoubleM values;
  Supermath2d::ParseDoubles(line, 0, values);
  return values;
}

std::string LowerCase(std::string text) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which bytes above 127 can give where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string ShortToken(std::string_view token) { return SysUtils::ShortToken(token); }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string FileEnds(size_t lineCount, const std::string& rest) {
  if (lineCount == 0) return "the file is empty";
  return "the file ends after line " + std::to_string(lineCount) + rest;
}

std::string QuotedLine(const std::string& line) {
  std::vector<std::string_view> tokens;
  TokenViews(line, tokens);
  if (tokens.empty()) return "an empty line";
  const char* first = tokens.front().data();
  // Both pointers lie in the same line, so their difference spans first to last token: "  a  b "
  // gives "a  b", outer blanks dropped and inner ones kept.
  const std::string_view text(first, static_cast<size_t>(tokens.back().data() + tokens.back().size() - first));
  return "\"" + ShortToken(text) + "\"";
}

std::string ChangeExtension(const std::string& fileName, const char* ext) {
  // Only the last extension is replaced: "a.b.txt" with ".cfg" becomes "a.b.cfg"; a name without
  // one gets it appended.
  return std::filesystem::path(fileName).replace_extension(ext).string();
}

}  // namespace SurveyText
