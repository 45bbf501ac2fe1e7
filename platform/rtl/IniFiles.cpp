/*
 * Keeps the sections and lines of an INI file in memory and builds typed reads and writes on plain
 * string access. Reads and changes go through Data(), which parses the file again when its stamp
 * on disk differs from the remembered one. A change edits the parsed lines and then calls Save(),
 * which renders the whole text and replaces the file, so comments and the order of lines survive.
 * The methods share the one FData, and a pointer into it holds only until the next reload or
 * insertion.
 */
#include "platform/rtl/IniFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "platform/rtl/FileStore.h"

using SysUtils::Format;

// ---------------------------------------------------------------- TCustomIniFile
KV_CLASS_IMPL(TCustomIniFile, TObject) {}

// A missing key reads as empty text, which is no number, so it takes the same path to Default as a
// malformed value.
int32_t TCustomIniFile::ReadInteger(std::string_view Section, std::string_view Ident, int32_t Default) const {
  return SysUtils::StrToIntDef(SysUtils::Trim(ReadString(Section, Ident, "")), Default);
}

void TCustomIniFile::WriteInteger(std::string_view Section, std::string_view Ident, int32_t Value) {
  WriteString(Section, Ident, SysUtils::IntToStr(Value));
}

// The two words match in any case; other text is read as a number, so "2" is true, and what is no
// number falls back to Default.
bool TCustomIniFile::ReadBool(std::string_view Section, std::string_view Ident, bool Default) const {
  const std::string s = SysUtils::Trim(ReadString(Section, Ident, ""));
  if (SysUtils::SameText(s, "true")) return true;
  if (SysUtils::SameText(s, "false")) return false;
  return SysUtils::StrToIntDef(s, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(std::string_view Section, std::string_view Ident, bool Value) {
  WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(std::string_view Section, std::string_view Ident, double Default) const {
  double v = 0;
  return SysUtils::TryTextToFloat(ReadString(Section, Ident, ""), v, SysUtils::TNumberText::ntSetting) ? v : Default;
}

void TCustomIniFile::WriteFloat(std::string_view Section, std::string_view Ident, double Value) {
  WriteString(Section, Ident, SysUtils::FloatToStr(Value, TFormatSettings::Invariant()));
}

// A header without entries counts as absent, since only key names are looked at.
bool TCustomIniFile::SectionExists(std::string_view Section) const {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.Count() > 0;
}

bool TCustomIniFile::ValueExists(std::string_view Section, std::string_view Ident) const {
  TStringList keys;
  ReadSection(Section, &keys);
  return keys.IndexOf(Ident) >= 0;
}

// ---------------------------------------------------------------- TIniFile
// The lines of an INI file as it is kept in memory.
namespace IniFiles {

// IsEntry decides which fields count: Key and Value when true, Raw when false.
struct TLine {
  bool IsEntry = false;
  std::string Key;    // entries
  std::string Value;  // entries, as written
  std::string Raw;    // comments and other lines, kept as they are
};

struct TSection {
  std::string Name;
  bool HasHeader = true;  // false for the lines before the first section
  std::vector<TLine> Lines;
};

// Values in matching quotes are read without them, so leading and trailing
// blanks can be stored.
static std::string Unquote(const std::string& v) {
  // The length test keeps a lone quote as it is; its front equals its back, so it would otherwise
  // read as empty. One pair goes at most, and unmatched quotes stay.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
  return v;
}

}  // namespace IniFiles

struct TIniFile::TData {
  std::vector<IniFiles::TSection> Sections;
  FileStore::TStamp Stamp;
  bool Loaded = false;

  void Parse(const std::string& text) {
    Sections.clear();
    // This section exists even for an empty text, so Sections.back() below is valid for lines that
    // precede any header.
    Sections.push_back(IniFiles::TSection{"", false, {}});
    TStringList lines;
    lines.SetText(text);
    for (int i = 0; i < lines.Count(); ++i) {
      const std::string raw = lines[i];
      const std::string t = SysUtils::Trim(raw);
      if (!t.empty() && t[0] == '[') {
        // For "[ab]" close is 3, and two characters from index 1 give "ab"; without a closing
        // bracket the rest of the line is the name.
        size_t close = t.find(']');
        Sections.push_back(IniFiles::TSection{SysUtils::Trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1)), true, {}});
        continue;
      }
      IniFiles::TLine line;
      // The first equals sign splits, so "a=b=c" gives the key "a" and the value "b=c".
      size_t eq = t.find('=');
      if (!t.empty() && t[0] != ';' && t[0] != '#' && eq != std::string::npos) {
        line.IsEntry = true;
        line.Key = SysUtils::Trim(t.substr(0, eq));
        line.Value = SysUtils::Trim(t.substr(eq + 1));
      } else {
        line.Raw = raw;
      }
      Sections.back().Lines.push_back(std::move(line));
    }
  }

  std::string Render() const {
    std::string out;
    for (const IniFiles::TSection& s : Sections) {
      if (s.HasHeader) out += "[" + s.Name + "]\n";
      // A parsed "a = 1" comes out as "a=1", while Raw lines keep their indentation.
      for (const IniFiles::TLine& l : s.Lines) out += (l.IsEntry ? l.Key + "=" + l.Value : l.Raw) + "\n";
    }
    return out;
  }

  // Gives the first match, so a later section of the same name is not reached through here. Lines
  // before the first header are not found, even under an empty name.
  IniFiles::TSection* FindSection(std::string_view name) {
    for (IniFiles::TSection& s : Sections)
      if (s.HasHeader && SysUtils::SameText(s.Name, name)) return &s;
    return nullptr;
  }

  static IniFiles::TLine* FindKey(IniFiles::TSection* s, std::string_view key) {
    if (!s) return nullptr;
    for (IniFiles::TLine& l : s->Lines)
      if (l.IsEntry && SysUtils::SameText(l.Key, key)) return &l;
    return nullptr;
  }
};

KV_CLASS_IMPL(TIniFile, TCustomIniFile) {}

TIniFile::TIniFile(std::string FileName) : TCustomIniFile(std::move(FileName)), FData(new TData) {}

TIniFile::~TIniFile() { delete FData; }

TIniFile::TData& TIniFile::Data() const {
  // Taken before the read: if the file changes in between, the remembered stamp is the older one
  // and the next call reads again.
  FileStore::TStamp stamp = FileStore::StampOf(FileName());
  // Loaded is false before the first use and after a failed save, when an unchanged stamp alone
  // would keep the edited lines.
  if (!FData->Loaded || !(stamp == FData->Stamp)) {
    std::string bytes;
    FileStore::ReadFile(FileName(), bytes);
    FData->Parse(SysUtils::DecodeText(bytes));
    FData->Stamp = stamp;
    FData->Loaded = true;
  }
  return *FData;
}

void TIniFile::Save() {
  std::string error;
  if (!FileStore::WriteFileAtomic(FileName(), FData->Render(), error)) {
    FData->Loaded = false;  // read the file again rather than trust what was not written
    throw EIniFileException(Format("Unable to write to %s: %s", {FileName(), error}));
  }
  // Remembers the stamp after the write, so that the next Data() need not parse this object's own
  // change.
  FData->Stamp = FileStore::StampOf(FileName());
}

std::string TIniFile::ReadString(std::string_view Section, std::string_view Ident, std::string_view Default) const {
  TData& d = Data();
  IniFiles::TLine* l = TData::FindKey(d.FindSection(Section), Ident);
  // WriteString keeps blanks in memory, so the trim makes a just written " a " read as "a", as it
  // does after a reload. Default is returned untouched; a key with an empty value gives an empty
  // string instead.
  return l ? IniFiles::Unquote(SysUtils::Trim(l->Value)) : std::string(Default);
}

void TIniFile::WriteString(std::string_view Section, std::string_view Ident, std::string_view Value) {
  TData& d = Data();
  // A line break would split the entry and corrupt the file.
  std::string v(Value);
  for (char& c : v)
    if (c == '\r' || c == '\n') c = ' ';
  IniFiles::TSection* s = d.FindSection(Section);
  if (!s) {
    d.Sections.push_back(IniFiles::TSection{std::string(Section), true, {}});
    // Taken after push_back, which may move the sections in memory.
    s = &d.Sections.back();
  }
  if (IniFiles::TLine* l = TData::FindKey(s, Ident)) {
    // An equal value ends here without touching the file.
    if (l->Value == v) return;
    l->Value = v;
  } else {
    // New keys go after the last entry, before trailing blank lines.
    size_t pos = s->Lines.size();
    while (pos > 0 && !s->Lines[pos - 1].IsEntry && SysUtils::Trim(s->Lines[pos - 1].Raw).empty()) --pos;
    IniFiles::TLine line;
    line.IsEntry = true;
    line.Key = std::string(Ident);
    line.Value = v;
    // With an entry and two blank lines, pos goes from 3 to 1 and the blanks stay below the new
    // key. A trailing comment stops the walk, so the key lands after it.
    s->Lines.insert(s->Lines.begin() + long(pos), std::move(line));
  }
  Save();
}

void TIniFile::ReadSection(std::string_view Section, TStrings* Strings) const {
  if (!Strings) return;
  Strings->BeginUpdate();
  Strings->Clear();
  if (IniFiles::TSection* s = Data().FindSection(Section))
    for (const IniFiles::TLine& l : s->Lines)
      if (l.IsEntry) Strings->Add(l.Key);
  Strings->EndUpdate();
}

void TIniFile::ReadSections(TStrings* Strings) const {
  if (!Strings) return;
  Strings->BeginUpdate();
  Strings->Clear();
  for (const IniFiles::TSection& s : Data().Sections)
    if (s.HasHeader && Strings->IndexOf(s.Name) < 0) Strings->Add(s.Name);
  Strings->EndUpdate();
}

void TIniFile::ReadSectionValues(std::string_view Section, TStrings* Strings) const {
  if (!Strings) return;
  Strings->BeginUpdate();
  Strings->Clear();
  if (IniFiles::TSection* s = Data().FindSection(Section))
    for (const IniFiles::TLine& l : s->Lines)
      if (l.IsEntry) Strings->Add(l.Key + "=" + IniFiles::Unquote(SysUtils::Trim(l.Value)));
  Strings->EndUpdate();
}

void TIniFile::EraseSection(std::string_view Section) {
  TData& d = Data();
  const size_t before = d.Sections.size();
  // Takes out each section of that name, duplicates and their comments included; the lines before
  // the first header stay.
  std::erase_if(d.Sections, [&](const IniFiles::TSection& s) { return s.HasHeader && SysUtils::SameText(s.Name, Section); });
  if (d.Sections.size() != before) Save();
}

void TIniFile::DeleteKey(std::string_view Section, std::string_view Ident) {
  TData& d = Data();
  IniFiles::TSection* s = d.FindSection(Section);
  if (!s) return;
  const size_t before = s->Lines.size();
  // Repeated entries of the key go together, but only in the first section of that name.
  std::erase_if(s->Lines, [&](const IniFiles::TLine& l) { return l.IsEntry && SysUtils::SameText(l.Key, Ident); });
  if (s->Lines.size() != before) Save();
}
