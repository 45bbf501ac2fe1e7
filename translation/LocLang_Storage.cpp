// The lists stored with the form as the byte property "TranslationData".
#include "platform/rtl/Streaming.h"
#include "translation/LocLang_Internal.h"

using namespace SysUtils;

using namespace LocLang;
using namespace LocLangDetail;

namespace {

// A line that data written by earlier versions carry before their first section; it
// names the delimiter of their entries. Data are written without it now, and it is
// still read where it stands.
constexpr std::string_view kMarker = "#TranslationData format 2, delimiter ";

// TranslationDataDiffers compares two lists through this one text, so a changed order or letter
// case of entries counts as a difference.
std::string JoinEntries(const TStrings* List) {
  std::string text;
  for (int i = 0; i < List->Count(); ++i) text += (i ? "\r\n" : "") + List->Get(i);
  return text;
}

// Entries are stored one per line, so a line break inside a text must not end the line. CR becomes
// character 25 and LF character 26, and Unescape turns them back after the lines have been split.
std::string Escape(std::string Entry) {
  for (char& c : Entry) {
    if (c == '\r') c = char(25);
    else if (c == '\n') c = char(26);
  }
  return Entry;
}

std::string Unescape(std::string Entry) {
  for (char& c : Entry) {
    if (c == char(25)) c = '\r';
    else if (c == char(26)) c = '\n';
  }
  return Entry;
}

// Index of the last field of an entry (the final delimiter ends, not starts, a field).
int LastField(std::string_view Entry, char D) {
  // With D shown as "|", "Button1|OK||" holds three delimiters and ends with one, so its last
  // field is 2; "Button1|OK" holds one and its last field is 1.
  const int c = CountChar(Entry, D);
  return (!Entry.empty() && Entry.back() == D) ? c - 1 : c;
}

}  // namespace

bool TLocCustomLang::TranslationDataDiffers() const {
  if (!Ancestor) return true;
  for (int t = 0; t < StringsTypeCount; ++t) {
    TStringList* mine = ListOfType(static_cast<TStringsType>(t));
    TStringList* theirs = Ancestor->ListOfType(static_cast<TStringsType>(t));
    if (mine && theirs && JoinEntries(mine) != JoinEntries(theirs)) return true;
  }
  return false;
}

void TLocCustomLang::DefineProperties(TFiler& Filer) {
  TComponent::DefineProperties(Filer);
  // A component without an ancestor stores its lists. One with an ancestor stores them when it
  // does not use the inherited data and at least one list differs.
  const bool hasData = !Ancestor || (!UseInheritedData && TranslationDataDiffers());
  Filer.DefineBinaryProperty(
      "TranslationData", [this](TStream& S) { ReadTranslationData(S); }, [this](TStream& S) { WriteTranslationData(S); },
      hasData);
}

void TLocCustomLang::WriteTranslationData(TStream& Stream) {
  for (int t = 0; t < StringsTypeCount; ++t) {
    TStringList* list = ListOfType(static_cast<TStringsType>(t));
    if (!list) continue;
    Stream.WriteString(StringsTypeName(static_cast<TStringsType>(t)) + "\r\n");
    std::string block;
    for (int i = 0; i < list->Count(); ++i) block += Escape(list->Get(i)) + "\r\n";
    if (!block.empty()) Stream.WriteString(block);
  }
}

void TLocCustomLang::ReadTranslationData(TStream& Stream) {
  // Reset on each read, so that a marker found in earlier data does not stay in force; -1 stands
  // for no marker.
  FMarkerDelim = -1;
  TStringList lines;
  lines.SetText(Stream.ReadAll());
  const char d = Delim();
  const std::string clsPrefix = OwnerClassName() + d;
  const bool merge = IsInheritedOwner && !IsDesigning();
  TStringList* list = nullptr;
  bool inSection = false;
  for (int i = 0; i < lines.Count(); ++i) {
    const std::string line = lines[i];
    const int type = StringsTypeByName(line);
    if (type >= 0) {
      inSection = true;
      list = ListOfType(static_cast<TStringsType>(type));
      // Outside a merge the heading alone empties the list, so a section without entries leaves it
      // empty.
      if (list && !merge) list->Clear();
      continue;
    }
    if (!inSection) {
      int code = -1;
      if (StartsWith(line, kMarker) && TryStrToInt(line.substr(kMarker.size()), code) && code >= 0 && code <= 255)
        FMarkerDelim = code;
      continue;
    }
    if (!list) continue;
    const std::string entry = Unescape(line);
    if (merge) {
      const std::string key = EntryField(entry, d, 0);
      int found = -1;
      for (int k = 0; k < list->Count() && found < 0; ++k)
        if (SameText(EntryField(list->Get(k), d, 0), key)) found = k;
      if (found >= 0) {
        const std::string old = list->Get(found);
        const int oldLast = LastField(old, d), newLast = LastField(entry, d);
        std::string merged = EntryField(old, d, 0) + d;
        // An empty new field keeps the old text. Old "Button1|OK||" and new "Button1||Gut|" give
        // "Button1|OK|Gut|"; fields beyond the old last one are appended afterwards.
        for (int f = 1; f <= oldLast; ++f) {
          const std::string n = f <= newLast ? EntryField(entry, d, f) : std::string();
          merged += (n.empty() ? EntryField(old, d, f) : n) + d;
        }
        for (int f = oldLast + 1; f <= newLast; ++f) merged += EntryField(entry, d, f) + d;
        list->Put(found, merged);
        continue;
      }
    }
    // The entry keyed by the owner's class name goes to the front of its list, the others keep
    // their stored order.
    if (StartsWith(entry, clsPrefix))
      list->Insert(0, entry);
    else
      list->Add(entry);
  }
}
