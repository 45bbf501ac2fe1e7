/*
 * Parses INI text into sections and keys, answers typed reads and writes from memory, and turns
 * the result back into text. The typed accessors of the base class go through the virtual GetText
 * and PutText, so a derived class mainly supplies storage of plain text. Sections and keys stand
 * in sorted vectors that are found by binary search, which works only while each insertion uses
 * the order of CompareNames. Changes stay in memory and set the modified flag until Flush has
 * written them.
 */
#include "translation/MemIni.h"

#include <algorithm>
#include <array>

#include "platform/rtl/FileStore.h"

using namespace SysUtils;

namespace MemIni {

namespace {

// Bytes outside A to Z pass unchanged, so the order of names does not depend on the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Keeps out keys that would read back as something else: the key "A=B" with the value "v" would be
// written as "A=B=v" and return as key "A" with the value "B=v". An empty key passes.
void CheckKey(std::string_view Key) {
  const bool bad = Key.find_first_of("=\r\n") != std::string_view::npos ||
                   (!Key.empty() && (Key.front() == ';' || Key.front() == '['));
  if (bad)
    throw EMemIniError("The key \"" + std::string(Key) +
                       "\" cannot be stored in an INI text (it holds \"=\", a line break, or begins with \";\" or \"[\")");
}

}  // namespace

int CompareNames(std::string_view A, std::string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned bytes, so that characters above 127 sort after ASCII whether or not
    // plain char is signed.
    const unsigned char a = static_cast<unsigned char>(LowerAscii(A[i]));
    const unsigned char b = static_cast<unsigned char>(LowerAscii(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  // When one name is the start of the other, the shorter sorts first: "Item" stands before
  // "ITEM1", while "Item" and "ITEM" are equal.
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

// ---------------------------------------------------------------- TMemIniEntry
int TMemIniEntry::Find(std::string_view Name) const {
  // lower_bound stops at the first key that is not less than Name, so among duplicates the
  // earliest added is found.
  auto it = std::lower_bound(FKeys.begin(), FKeys.end(), Name,
                             [](const TKey& k, std::string_view n) { return CompareNames(k.Name, n) < 0; });
  if (it == FKeys.end() || CompareNames(it->Name, Name) != 0) return -1;
  return static_cast<int>(it - FKeys.begin());
}

void TMemIniEntry::Add(std::string Name, std::string Value) {
  // upper_bound places a duplicate behind its equals, which keeps the vector sorted and lets Find
  // go on returning the earlier one.
  auto it = std::upper_bound(FKeys.begin(), FKeys.end(), Name,
                             [](const std::string& n, const TKey& k) { return CompareNames(n, k.Name) < 0; });
  FKeys.insert(it, TKey{std::move(Name), std::make_unique<TMemIniValue>(std::move(Value))});
}

void TMemIniEntry::AddLine(std::string_view Line) {
  // "a=b=c" gives the key "a" with the value "b=c". A line without "=" becomes a key with an empty
  // value; spaces are not trimmed.
  const size_t eq = Line.find('=');
  if (eq == std::string_view::npos)
    Add(std::string(Line), "");
  else
    Add(std::string(Line.substr(0, eq)), std::string(Line.substr(eq + 1)));
}

void TMemIniEntry::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", {Index}));
  FKeys.erase(FKeys.begin() + Index);
}

void TMemIniEntry::Assign(const TPersistent* Source) {
  // Any other kind of source is left to the base class. Here each line becomes a key, even one
  // beginning with ";" that FromLines would skip.
  if (auto* strings = dynamic_cast<const TStrings*>(Source)) {
    Clear();
    for (int i = 0; i < strings->Count(); ++i) AddLine(strings->Get(i));
    return;
  }
  TPersistent::Assign(Source);
}

// ---------------------------------------------------------------- TCustomIniFile
int32_t TCustomIniFile::GetInt(std::string_view Section, std::string_view Key, int32_t Default) const {
  std::string text = GetText(Section, Key, "");
  // Rewrites C notation as the Pascal one that TryStrToInt reads: "0x1F" becomes "$1F". A bare
  // "0x" is left as it is, and a text that does not convert gives Default.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text = "$" + text.substr(2);
  int32_t v = 0;
  return TryStrToInt(text, v) ? v : Default;
}

void TCustomIniFile::PutInt(std::string_view Section, std::string_view Key, int32_t Value) {
  PutText(Section, Key, IntToStr(Value));
}

bool TCustomIniFile::GetFlag(std::string_view Section, std::string_view Key, bool Default) const {
  // Any number other than 0 counts as true; a text that is not a number gives Default.
  return GetInt(Section, Key, Default ? 1 : 0) != 0;
}

void TCustomIniFile::PutFlag(std::string_view Section, std::string_view Key, bool Value) {
  PutText(Section, Key, Value ? "1" : "0");
}

namespace {
// Shared path of the date and time readers. An empty or missing value and an EConvertError both
// give Default, while other exceptions pass through. Conv()("") stands only inside decltype, to
// name the result type, and is not run.
template <class Conv>
auto Converted(const TCustomIniFile& Ini, std::string_view Section, std::string_view Key, decltype(Conv()("")) Default,
               Conv conv) {
  const std::string text = Ini.GetText(Section, Key, "");
  if (text.empty()) return Default;
  try {
    return conv(text);
  } catch (const EConvertError&) {
    return Default;
  }
}
struct DateConv { TDateTime operator()(const std::string& s) const { return StrToDate(s); } };
struct DateTimeConv { TDateTime operator()(const std::string& s) const { return StrToDateTime(s); } };
struct TimeConv { TDateTime operator()(const std::string& s) const { return StrToTime(s); } };
}  // namespace

TDateTime TCustomIniFile::GetDate(std::string_view Section, std::string_view Key, TDateTime Default) const {
  return Converted(*this, Section, Key, Default, DateConv());
}
TDateTime TCustomIniFile::GetDateTime(std::string_view Section, std::string_view Key, TDateTime Default) const {
  return Converted(*this, Section, Key, Default, DateTimeConv());
}
double TCustomIniFile::GetFloat(std::string_view Section, std::string_view Key, double Default) const {
  double value = 0;
  return TryTextToFloat(GetText(Section, Key, ""), value, TNumberText::ntSetting) ? value : Default;
}
TDateTime TCustomIniFile::GetTime(std::string_view Section, std::string_view Key, TDateTime Default) const {
  return Converted(*this, Section, Key, Default, TimeConv());
}
// Written with the default date format, the same settings that StrToDate in GetDate reads with;
// the date-time and time pairs follow the same pattern.
void TCustomIniFile::PutDate(std::string_view Section, std::string_view Key, TDateTime Value) {
  PutText(Section, Key, DateToStr(Value));
}
void TCustomIniFile::PutDateTime(std::string_view Section, std::string_view Key, TDateTime Value) {
  PutText(Section, Key, DateTimeToStr(Value));
}
void TCustomIniFile::PutFloat(std::string_view Section, std::string_view Key, double Value) {
  // With a point under every locale, so that the text reads back anywhere.
  PutText(Section, Key, FloatToStr(Value, TFormatSettings::Invariant()));
}
void TCustomIniFile::PutTime(std::string_view Section, std::string_view Key, TDateTime Value) {
  PutText(Section, Key, TimeToStr(Value));
}

// A section that has a header but no keys gives false here, although TMemIniFile::Section returns
// an entry for it.
bool TCustomIniFile::HasSection(std::string_view Section) const {
  TStringList keys;
  GetSectionKeys(Section, &keys);
  return keys.Count() > 0;
}

// ---------------------------------------------------------------- TMemIniFile
TMemIniFile::TMemIniFile(std::string FileName) : TCustomIniFile(std::move(FileName)) {
  std::string bytes;
  // The parameter hides the method of the same name and has already been moved from, hence
  // this->FileName(). A missing or unreadable file gives an empty store. Both branches leave
  // Modified() true.
  if (!this->FileName().empty() && FileExists(this->FileName()) && FileStore::ReadFile(this->FileName(), bytes))
    FromText(bytes);
  else
    Clear();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::Clear() {
  FSections.clear();
  FModified = true;
}

int TMemIniFile::FindSection(std::string_view Name) const {
  auto it = std::lower_bound(FSections.begin(), FSections.end(), Name,
                             [](const TSection& s, std::string_view n) { return CompareNames(s.Name, n) < 0; });
  if (it == FSections.end() || CompareNames(it->Name, Name) != 0) return -1;
  return static_cast<int>(it - FSections.begin());
}

TMemIniEntry* TMemIniFile::AddSection(std::string_view Name) {
  const int i = FindSection(Name);
  // Names that differ only in ASCII letter case share one section, so the vector holds no two
  // equal names and FindSection has a single answer.
  if (i >= 0) return FSections[static_cast<size_t>(i)].Entry.get();
  auto it = std::lower_bound(FSections.begin(), FSections.end(), Name,
                             [](const TSection& s, std::string_view n) { return CompareNames(s.Name, n) < 0; });
  // The entry lives on the heap behind a unique_ptr, so the returned pointer stays valid when
  // later insertions move the vector's elements. It ends when the section is removed or the store
  // is cleared.
  it = FSections.insert(it, TSection{std::string(Name), std::make_unique<TMemIniEntry>()});
  return it->Entry.get();
}

const TMemIniEntry* TMemIniFile::Section(std::string_view Name) const {
  const int i = FindSection(Name);
  return i < 0 ? nullptr : FSections[static_cast<size_t>(i)].Entry.get();
}

bool TMemIniFile::FindText(std::string_view Section, std::string_view Key, std::string& Value) const {
  const TMemIniEntry* entry = this->Section(Section);
  // On false the caller's Value is left untouched.
  if (!entry) return false;
  const int k = entry->Find(Key);
  if (k < 0) return false;
  Value = entry->Key(k).Value->Value;
  return true;
}

std::string TMemIniFile::GetText(std::string_view Section, std::string_view Key, std::string_view Default) const {
  std::string value;
  return FindText(Section, Key, value) ? value : std::string(Default);
}

void TMemIniFile::PutText(std::string_view Section, std::string_view Key, std::string_view Value) {
  // Checked before AddSection, so that a refused key does not leave a new empty section behind.
  CheckKey(Key);
  TMemIniEntry* entry = AddSection(Section);
  const int k = entry->Find(Key);
  if (k >= 0) entry->Delete(k);
  entry->Add(std::string(Key), std::string(Value));
  FModified = true;
}

void TMemIniFile::GetSectionKeys(std::string_view Section, TStrings* Strings) const {
  Strings->BeginUpdate();
  // The caller's list is emptied even when the section does not exist. Duplicate keys are listed
  // once for each occurrence.
  Strings->Clear();
  if (const TMemIniEntry* entry = this->Section(Section))
    for (int i = 0; i < entry->Count(); ++i) Strings->Add(entry->Key(i).Name);
  Strings->EndUpdate();
}

void TMemIniFile::GetSectionNames(TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  for (const TSection& s : FSections) Strings->Add(s.Name);
  Strings->EndUpdate();
}

void TMemIniFile::GetSectionValues(std::string_view Section, TStrings* Strings) const {
  Strings->BeginUpdate();
  Strings->Clear();
  if (const TMemIniEntry* entry = this->Section(Section))
    for (int i = 0; i < entry->Count(); ++i) Strings->Add(entry->Key(i).Value->Value);
  Strings->EndUpdate();
}

void TMemIniFile::RemoveSection(std::string_view Section) {
  const int i = FindSection(Section);
  // Removing what is not there does not mark the store as modified.
  if (i < 0) return;
  FSections.erase(FSections.begin() + i);
  FModified = true;
}

void TMemIniFile::RemoveKey(std::string_view Section, std::string_view Key) {
  const int i = FindSection(Section);
  if (i < 0) return;
  TMemIniEntry& entry = *FSections[static_cast<size_t>(i)].Entry;
  const int k = entry.Find(Key);
  if (k < 0) return;
  // Takes out one key, the first of any duplicates, and keeps the section even if it is now empty.
  entry.Delete(k);
  FModified = true;
}

void TMemIniFile::Flush() {
  std::string error;
  if (!FileStore::WriteFileAtomic(FileName(), ToText(), error))
    throw EMemIniError("Unable to write to " + FileName() + (error.empty() ? "" : ": " + error));
  // Reached only after a successful write, so a failed Flush leaves the changes marked as unsaved.
  FModified = false;
}

void TMemIniFile::FromLines(const TStrings* Strings) {
  // The text replaces the whole content instead of adding to it. Lines ahead of the first header
  // belong to no section and are dropped.
  FSections.clear();
  TMemIniEntry* current = nullptr;
  for (int i = 0; i < Strings->Count(); ++i) {
    const std::string line = Strings->Get(i);
    if (line.empty() || line[0] == ';') continue;
    // "[Captions]" has 10 characters, so the 8 from index 1 are the name. A lone "[" or a line
    // without the closing bracket is taken as a key line when a section is open.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      // A repeated header continues the section it names.
      current = AddSection(std::string_view(line).substr(1, line.size() - 2));
    } else if (current) {
      current->AddLine(line);
    }
  }
  FModified = true;
}

void TMemIniFile::FromText(std::string_view Text) {
  TStringList lines;
  lines.SetText(Text);
  FromLines(&lines);
}

void TMemIniFile::ToLines(TStrings* Strings) const {
  Strings->BeginUpdate();
  // Appends to Strings without clearing it first, unlike GetSectionKeys. Comment lines were
  // dropped on reading and do not come back.
  for (const TSection& s : FSections) {
    Strings->Add("[" + s.Name + "]");
    for (int i = 0; i < s.Entry->Count(); ++i) Strings->Add(s.Entry->Key(i).Name + "=" + s.Entry->Key(i).Value->Value);
    Strings->Add("");
  }
  Strings->EndUpdate();
}

std::string TMemIniFile::ToText() const {
  std::string text;
  for (const TSection& s : FSections) {
    text += "[" + s.Name + "]\r\n";
    // A line read without "=" is written with one, as "name=", and keys come out in sorted order,
    // not in the order they were read.
    for (int i = 0; i < s.Entry->Count(); ++i)
      text += s.Entry->Key(i).Name + "=" + s.Entry->Key(i).Value->Value + "\r\n";
    text += "\r\n";
  }
  return text;
}

// ---------------------------------------------------------------- helpers
int FastPos(std::string_view Pattern, std::string_view Text) {
  const size_t m = Pattern.size();
  if (m == 0) return 1;
  std::array<size_t, 256> skip;
  skip.fill(m);
  // The shift for a character is its distance from the pattern's end. The last character is left
  // out, as its shift would be 0 and the search would stand still. For "abc" the shifts are a=2,
  // b=1 and 3 for the rest.
  for (size_t i = 0; i + 1 < m; ++i) skip[static_cast<unsigned char>(Pattern[i])] = m - 1 - i;
  size_t pos = m;  // 1-based position of the text character under the pattern's last one
  while (pos <= Text.size()) {
    size_t k = 0;
    while (k < m && Pattern[m - 1 - k] == Text[pos - 1 - k]) ++k;
    if (k == m) return static_cast<int>(pos - m + 1);
    // Searching "abc" in "xxabc" starts at 3, where the text has "a"; the shift of 2 leads to 5,
    // where all three characters match, and the result is 5 - 3 + 1 = 3.
    pos += skip[static_cast<unsigned char>(Text[pos - 1])];
  }
  return 0;
}

std::string GetDelimitedField(std::string_view Text, char Delimiter, int N) {
  if (Text.empty() || N < 0 || N > 255) return "";
  if (N == 0) {
    // Searched from the second character on, so a delimiter that opens the text belongs to field
    // 0: ".x.y" split at "." gives ".x".
    const size_t end = Text.find(Delimiter, 1);
    return std::string(Text.substr(0, end));
  }
  size_t start = 0;
  // Steps over N delimiters; running out of them means there is no such field. For "a~b~", field 1
  // is "b", field 2 is the empty rest and field 3 is missing, which also gives an empty text.
  for (int k = 0; k < N; ++k) {
    const size_t d = Text.find(Delimiter, start);
    if (d == std::string_view::npos) return "";
    start = d + 1;
  }
  const size_t end = Text.find(Delimiter, start);
  return std::string(Text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

}  // namespace MemIni
