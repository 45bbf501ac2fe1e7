// Text helpers shared by the survey's file readers and writers (not part of the
// survey's interface).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "numerics/Supermath2d.h"
#include "platform/rtl/FileStore.h"

namespace SurveyText {

// Lines of a text file; line ends CR LF, LF or CR. False when the file cannot be
// read, with the system's reason in error in the second form.
bool ReadLines(const std::string& fileName, arofstrM& lines);
bool ReadLines(const std::string& fileName, arofstrM& lines, std::string& error);
// Writes the text as the whole file. False, with the system's reason in error,
// when the file cannot be written.
bool WriteFile(const std::string& fileName, const std::string& text, std::string& error);
// The message for a failed write: the file and, where known, the system's reason.
std::string CannotWrite(const std::string& fileName, const std::string& error);
// The message for a file that the check before writing refused: the file and the
// reason, and a folder that takes no new file named as such.
std::string CannotWrite(const std::string& fileName, const FileStore::TWriteCheck& check);
// The message for a failed write of files written all or none (a project and its
// configuration): the file that failed with the system's reason, that What ("The
// project was") was not saved, and which of the files, all left as they were, exist.
// Where some files were put in place before the failure (written, among fileNames),
// it says that What was saved in part: those written, the others as they are.
std::string NotSaved(const std::string& failedName, const std::string& error,
                     const std::vector<std::string>& fileNames, const std::string& what,
                     const std::vector<std::string>& written = {});
// A save of several files checks them all before it writes any: the message for
// the first that cannot be written, saying that nothing was saved and what to do;
// empty when all may be written.
std::string SaveRefusal(const std::vector<std::string>& fileNames);
// Tokens separated by runs of blanks and tabs.
arofstrM Tokens(const std::string& line);
// The same tokens as views into the line (cleared first).
void TokenViews(std::string_view line, std::vector<std::string_view>& tokens);
// Numbers among the blank-separated tokens of the line.
arofdoubleM Numbers(const std::string& line);
std::string LowerCase(std::string text);
// A token or a line as a message quotes it: its first 40 characters, and "…" in
// place of the rest when there is more (a line of a million digits stays readable).
std::string ShortToken(std::string_view token);
bool Contains(const std::string& text, const char* part);
// Where a reader tells that a file of lineCount lines ends before what it needs:
// "the file is empty" when it has no line, else "the file ends after line N"
// followed by rest ("; line 3 should give the array type").
std::string FileEnds(size_t lineCount, const std::string& rest);
// A line as a message quotes it when it holds no number where one belongs:
// "\"abc\"" (shortened), or "an empty line".
std::string QuotedLine(const std::string& line);
// The file name with its extension replaced (ext with its point).
std::string ChangeExtension(const std::string& fileName, const char* ext);

}  // namespace SurveyText
