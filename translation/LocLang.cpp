// The translation component: tables, construction, settings, entry
// operations and lifecycle.
#include "translation/LocLang.h"

#include <algorithm>

#include "platform/gdi/Charsets.h"
#include "platform/rtl/ResStrings.h"
#include "translation/LocLang_Internal.h"
#include "translation/MemIni.h"

using namespace SysUtils;

// ============================================================================
// tables and text helpers
// ============================================================================
namespace LocLang {

namespace {

// One row per TStringsType value: the type's own name, its section name and the property name that
// goes with it.
struct TTypeRow {
  std::string Name, Section, DefaultProperty;
};

// The rows stand in the order of the TStringsType values, because the accessors below use the
// value as an index. Name matters beyond display: ListOfType() cuts its first two letters and
// looks for a published property of that name, so "stHints" must keep matching the property Hints.
// The table is built on first use and lives until the program ends, so references into it stay
// valid.
const std::vector<TTypeRow>& TypeRows() {
  static const std::vector<TTypeRow> rows = {
      {"stCaptions", "Captions", "Caption"},
      {"stHints", "Hints", "Hint"},
      {"stDisplayLabels", "DisplayLabels", "DisplayLabel"},
      {"stFonts", "Fonts", "Font"},
      {"stMultiLines", "Multilines", "TStrings"},
      {"stDlgsCaptions", "Dialogs", "Dialog"},
      {"stStrings", "Strings", "Strings"},
      {"stOtherStrings", "Other", "Other"},
      {"stLocales", "Locales", "Locales"},
      {"stCollections", "Collections", "Collections"},
      {"stCharSets", "CharSets", "CharSets"},
      {"stListView_TreeView_Items", "ListView_TreeView_Items", "ListView_TreeView_Items"}};
  return rows;
}

}  // namespace

// The index is not checked here or in the next two accessors: Type must be a value that has a row.
const std::string& StringsTypeName(TStringsType Type) { return TypeRows()[size_t(Type)].Name; }
const std::string& ListTypeSection(TStringsType Type) { return TypeRows()[size_t(Type)].Section; }
const std::string& ListTypeDefaultProperty(TStringsType Type) { return TypeRows()[size_t(Type)].DefaultProperty; }

// Compares without regard to case and answers the row index, which callers cast to TStringsType.
// They must test for -1 first, as ListOfSection() does.
int StringsTypeByName(std::string_view Name) {
  for (size_t i = 0; i < TypeRows().size(); ++i)
    if (SameText(TypeRows()[i].Name, Name)) return static_cast<int>(i);
  return -1;
}

// The order is shared with FSavedLocale, which CaptureSavedLocale() fills position by position;
// SetChangeLocales() and Loaded() pair the two by index. The last four names (index 11 to 14) are
// the comma-joined month and day lists. A new item has to go into both places at the same
// position.
const std::vector<std::string>& LocaleItemNames() {
  static const std::vector<std::string> names = {
      "Currency String",   "Thousand Separator", "Decimal Separator", "Date Separator",    "Short Date Format",
      "Long Date Format",  "Time Separator",     "Time AM String",    "Time PM String",    "Short Time Format",
      "Long Time Format",  "Short Month Names",  "Long Month Names",  "Short Day Names",   "Long Day Names"};
  return names;
}

// The first 15 rows, "Warning" to "&Help", are the basic message dialog texts: DialogEntry() takes
// their value from the resource strings, and AdjustDialogCaptions() keeps just these when the full
// set is not wanted. Their place and order must therefore stay in step with DialogResourceTexts().
const std::vector<std::string>& DialogTexts() {
  static const std::vector<std::string> texts = {
      "Warning", "Error", "Information", "Confirm", "&Yes", "&No", "OK", "Cancel", "&Abort", "&Retry", "&Ignore",
      "&All", "N&o To All", "Y&es To All", "&Help", "&Open", "Look &in:", "File &name:", "Files of &type:",
      "&Read-only", "&Save", "&Drives:", "Save &in:", "Save as &type:", "&Basic colors:", "&Custom colors:",
      "&Define Custom Colors >>", "Color", "|S&olid", "Hu&e:", "&Sat:", "&Lum:", "&Red:", "&Green:", "Bl&ue:",
      "&Add to Custom Colors", "&Font:", "Font st&yle:", "Si&ze:", "&Color:", "&Apply", "Effects", "Stri&keout",
      "&Underline", "Sample", "Sc&ript:", "Printer", "&Name:", "&Properties", "Status:", "Type:", "Where:",
      "Comment:", "Paper", "&Source:", "Orientation", "P&ortrait", "L&andscape", "Print to f&ile", "Print",
      "Pa&ges", "&Selection", "&from:", "&to:", "Copies", "Number of &copies:", "C&ollate", "Fi&nd what:",
      "Match &whole words only", "Match &case", "Direction", "&Up", "&Down", "&Find Next", "&Replace",
      "Replace &All", "Re&place with:", "Picture:", "Preview", "New Folder", "Folder:", "(None)", "Close"};
  return texts;
}

// Relies on the resource ids from SMsgDlgWarning to SMsgDlgHelp being consecutive and in the order
// of the first 15 dialog texts, since DialogEntry() indexes the result by row. The texts are
// loaded again on each call.
std::vector<std::string> DialogResourceTexts() {
  std::vector<std::string> texts;
  for (int id = ResStrings::SMsgDlgWarning; id <= ResStrings::SMsgDlgHelp; ++id) texts.push_back(ResStrings::Load(id));
  return texts;
}

namespace {
// Indexed by the value of TTypeKind, so the names must follow the order of that enumeration.
const std::vector<std::string>& TypeKindNames() {
  static const std::vector<std::string> names = {
      "tkUnknown", "tkInteger", "tkChar",    "tkEnumeration", "tkFloat", "tkString",    "tkSet",
      "tkClass",   "tkMethod",  "tkWChar",   "tkLString",     "tkWString", "tkVariant", "tkArray",
      "tkRecord",  "tkInterface", "tkInt64", "tkDynArray"};
  return names;
}
}  // namespace

const std::string& TypeKindName(TTypeKind Kind) { return TypeKindNames()[size_t(Kind)]; }

// An unknown name cannot be told from the name "tkUnknown" itself: both give tkUnknown.
TTypeKind TypeKindByName(std::string_view Name) {
  const auto& names = TypeKindNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], Name)) return static_cast<TTypeKind>(i);
  return TTypeKind::tkUnknown;
}

// Skips K delimiters and returns what stands up to the next one or the end. In an entry field 0 is
// the key and field N the text of language N: for "OK|OK|Gut|" with | as the delimiter, K = 2
// starts at offset 6 and gives "Gut". K = 3 gives the empty text after the last delimiter and K =
// 4 finds no field; both answer "", so a caller cannot tell an empty field from a missing one.
std::string EntryField(std::string_view Entry, char Delim, int K) {
  if (K < 0) return "";
  size_t start = 0;
  for (int k = 0; k < K; ++k) {
    const size_t d = Entry.find(Delim, start);
    if (d == std::string_view::npos) return "";
    start = d + 1;
  }
  const size_t end = Entry.find(Delim, start);
  return std::string(Entry.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

int CountChar(std::string_view Text, char C) { return static_cast<int>(std::count(Text.begin(), Text.end(), C)); }

// Counts words from 1, where any character of Separators ends a word. One separator at the very
// start is skipped, but two in a row inside the text enclose an empty word that counts. With ".["
// as separators "Grid.Columns[0].Title" has the words "Grid", "Columns", "0]" and "Title".
std::string WordAt(std::string_view Text, int N, std::string_view Separators) {
  if (N < 1) return "";
  size_t p = 0;
  if (!Text.empty() && Separators.find(Text[0]) != std::string_view::npos) p = 1;
  int word = 1;
  size_t start = p;
  // Runs one step past the last character, so that the end of the text closes the last word as a
  // separator would.
  for (; p <= Text.size(); ++p) {
    if (p == Text.size() || Separators.find(Text[p]) != std::string_view::npos) {
      if (word == N) return std::string(Text.substr(start, p - start));
      ++word;
      start = p + 1;
    }
  }
  return "";
}

// The length test comes first, so a text shorter than the prefix is refused without a comparison.
bool StartsText(std::string_view Text, std::string_view Prefix) {
  return Text.size() >= Prefix.size() && SameText(Text.substr(0, Prefix.size()), Prefix);
}

namespace {
// Not owned. BeforeDestruction() sets it back to null when the component it points to goes away.
TLocCustomLang* GResourceHandler = nullptr;
}
TLocCustomLang* ResourceStringsHandler() { return GResourceHandler; }
int ResourceIdLimit = 0;

// The translator reads GResourceHandler at each call instead of holding Lang, so changing or
// clearing the handler later needs no new registration. A translator already set elsewhere is left
// in place.
void SetResourceStringsHandler(TLocCustomLang* Lang) {
  GResourceHandler = Lang;
  if (Lang && !ResStrings::HasTranslator()) {
    // Routed once for the process; without a handler the texts come back untranslated.
    ResStrings::SetTranslator([](int Id, const std::string& English) -> std::string {
      if (!GResourceHandler) return "";
      return GResourceHandler->TranslateResourceString(Id, English);
    });
  }
}

}  // namespace LocLang

using namespace LocLang;

namespace {

using LocLangDetail::StartsWith;

// Turns a caption into a key: "N&o To All" becomes "No To All".
std::string StripAmp(std::string_view Text) {
  std::string out;
  for (char c : Text)
    if (c != '&') out += c;
  return out;
}

// Called in the argument of the base class constructor, so it looks through the owner before the
// new component can be among its children, and a refusal throws before anything of the new
// component exists. Hands the owner back so that it can stand in that argument; without an owner
// there is nothing to check.
TComponent* CheckSingleLang(TComponent* AOwner) {
  if (AOwner)
    for (int i = 0; i < AOwner->ComponentCount(); ++i)
      if (dynamic_cast<TLocCustomLang*>(AOwner->Components(i)))
        throw Exception("Only one TLocCustomLang component per Form/DataModule allowed!");
  return AOwner;
}

// Does not return, so a setter can call it as its last word on a bad value.
[[noreturn]] void RangeError(int Value, int Max) {
  throw ELanguageError(Format("%d - is not a valid property value!\rValue must be within [1..%d]!", {Value, Max}));
}

// A property called Font is not enough: it must hold an object and its declared class must be
// TFont. The kind is tested before the class is asked for.
bool HasFontProperty(const TObject* Obj) {
  const TPropInfo* p = Obj->ClassType()->FindProperty("Font");
  return p && p->Kind == TPropKind::pkClass && p->PropClass && p->PropClass()->ClassName() == "TFont";
}


}  // namespace

// ============================================================================
// class information
// ============================================================================
KV_CLASS_IMPL(TLocCustomLang, TComponent) {
  c.Property("Version", &TLocCustomLang::GetVersion, &TLocCustomLang::SetVersion).Default("6.1.0.1");
  c.Property("IsInheritedOwner", &TLocCustomLang::IsInheritedOwner).Default(false);
  // StringsTypesStored() compares with the two names the constructor adds; a change to either
  // place has to be made in both.
  c.Property("StringsTypes", &TLocCustomLang::GetStringsTypes, &TLocCustomLang::SetStringsTypes)
      .Stored(&TLocCustomLang::StringsTypesStored);
  c.Property("SmartExcludeProps", &TLocCustomLang::GetSmartExcludeProps, &TLocCustomLang::SetSmartExcludeProps)
      .Stored(&TLocCustomLang::SmartExcludePropsStored);
  c.Property("HandleResourceStrings", &TLocCustomLang::HandleResourceStrings).Default(false);
  c.Property("ResourceLanguageIndex", &TLocCustomLang::GetResourceLanguageIndex,
             &TLocCustomLang::SetResourceLanguageIndex)
      .Default(uint16_t(1));
  c.Property("UseInheritedData", &TLocCustomLang::UseInheritedData).Default(false);
  c.Property("TranslateExtendedFirst", &TLocCustomLang::TranslateExtendedFirst).Default(false);
  c.Property("UseDefaultLanguage", &TLocCustomLang::UseDefaultLanguage).Default(false);
  c.Property("DefaultLanguage", &TLocCustomLang::GetDefaultLanguage, &TLocCustomLang::SetDefaultLanguage).Default(1);
  c.Property("AutoSkipEmpties", &TLocCustomLang::GetAutoSkipEmpties, &TLocCustomLang::SetAutoSkipEmpties)
      .Default(false);
}

KV_CLASS_IMPL(TLocLang, TLocCustomLang) {
  // The lists travel in TranslationData, never as properties.
  c.Property("Captions", &TLocLang::GetCaptions, &TLocLang::SetCaptions).Stored(false);
  // ListOfType() finds the lists through these published names, not through a table of members.
  // Removing or renaming one of the list properties makes it answer null for that type, and
  // callers such as RenameEntries() then pass the list over.
  c.Property("Hints", &TLocLang::GetHints, &TLocLang::SetHints).Stored(false);
  c.Property("DisplayLabels", &TLocLang::GetDisplayLabels, &TLocLang::SetDisplayLabels).Stored(false);
  c.Property("Strings", &TLocLang::GetStrings, &TLocLang::SetStrings).Stored(false);
  c.Property("Fonts", &TLocLang::GetFonts, &TLocLang::SetFonts).Stored(false);
  c.Property("MultiLines", &TLocLang::GetMultiLines, &TLocLang::SetMultiLines).Stored(false);
  c.Property("DlgsCaptions", &TLocLang::GetDlgsCaptions, &TLocLang::SetDlgsCaptions).Stored(false);
  c.Property("OtherStrings", &TLocLang::GetOtherStrings, &TLocLang::SetOtherStrings).Stored(false);
  c.Property("Locales", &TLocLang::GetLocales, &TLocLang::SetLocales).Stored(false);
  c.Property("CharSets", &TLocLang::GetCharSets, &TLocLang::SetCharSets).Stored(false);
  c.Property("Collections", &TLocLang::GetCollections, &TLocLang::SetCollections).Stored(false);
  c.Property("NumOfLanguages", &TLocLang::GetNumOfLanguages, &TLocLang::SetNumOfLanguages).Default(1);
  c.Property("ActiveLanguage", &TLocLang::GetActiveLanguage, &TLocLang::SetActiveLanguage).Default(1);
  c.Property("ChangeLocales", &TLocLang::GetChangeLocales, &TLocLang::SetChangeLocales).Default(false);
  c.Property("LangDispatcher", &TLocLang::GetLangDispatcher, &TLocLang::SetLangDispatcher);
  // 9 is the TAB character. Loaded() moves a component that still has this default on to delimiter
  // 1.
  c.Property("LangDelim", &TLocLang::GetLangDelim, &TLocLang::SetLangDelim).Default(uint8_t(9));
  c.Property("DoNotTranslate", &TLocLang::GetDoNotTranslate, &TLocLang::SetDoNotTranslate)
      .Stored(&TLocLang::DoNotTranslateStored);
  c.Property("LangNames", &TLocLang::GetLangNames, &TLocLang::SetLangNames);
  c.Property("Language", &TLocLang::GetLanguage, &TLocLang::SetLanguage);
  c.Property("TranslateType", &TLocLang::TranslateType).Names({"ttNoChange", "ttGetDefault"}).Default(
      TTranslateType::ttNoChange);
  c.Property("Options", &TLocLang::GetOptions, &TLocLang::SetOptions)
      .Names({"loUseExtUDStrings", "loUseExtCommonStrings"})
      .Default(TLocLangOptions());
  c.Property("NeedAllDlgs", &TLocLang::GetNeedAllDlgs, &TLocLang::SetNeedAllDlgs).Default(false);
  c.Property("ChangingCursor", &TLocLang::ChangingCursor).Default(int16_t(-1));
  c.Property("ExcludedProperties", &TLocLang::GetExcludedProperties, &TLocLang::SetExcludedProperties)
      .Stored(&TLocLang::ExcludedPropertiesStored);
  c.Property("DoRaiseExceptions", &TLocLang::DoRaiseExceptions).Default(false);
  c.Property("ExtendedTranslations", &TLocLang::GetExtendedTranslations, &TLocLang::SetExtendedTranslations)
      .Stored(&TLocLang::ExtendedTranslationsStored);
}

// True unless the list holds exactly the constructor's two names in the constructor's order; the
// same names the other way round count as a change. The count is tested first, so the two reads
// stay inside the list.
bool TLocCustomLang::StringsTypesStored() const {
  return !(FStringsTypes->Count() == 2 && FStringsTypes->Get(0) == "TIB_STRINGLIST" &&
           FStringsTypes->Get(1) == "TSTRINGLIST");
}
bool TLocCustomLang::SmartExcludePropsStored() const { return FSmartExcludeProps->Count() > 0; }
bool TLocCustomLang::DoNotTranslateStored() const { return FDoNotTranslate->Count() > 0; }
bool TLocCustomLang::ExcludedPropertiesStored() const { return FExcludedProperties->Count() > 0; }
bool TLocCustomLang::ExtendedTranslationsStored() const { return FExtended->Count() > 0; }

// ============================================================================
// construction and destruction
// ============================================================================
TLocCustomLang::TLocCustomLang(TComponent* AOwner) : TComponent(CheckSingleLang(AOwner)) {
  // The lists come first because AddDefaultDialogCaptions() below already adds rows to one of
  // them.
  for (auto& list : FLists) list = std::make_unique<TStringList>();
  FDoNotTranslate = std::make_unique<TStringList>();
  FLangNames = std::make_unique<TStringList>();
  // FLanguage must be a name in FLangNames, at the position FActiveLanguage - 1; both start with
  // the same single name to keep that true from the beginning.
  FLangNames->Add("Language N1");
  FLanguage = "Language N1";
  AddDefaultDialogCaptions();
  // Takes the format settings as they are now, before this component can change them;
  // SetChangeLocales() and Loaded() later offer them as the texts of language 1.
  CaptureSavedLocale();
  FExcludedProperties = std::make_unique<TStringList>();
  FStringsTypes = std::make_unique<TStringList>();
  FStringsTypes->Add("TIB_STRINGLIST");
  FStringsTypes->Add("TSTRINGLIST");
  FSmartExcludeProps = std::make_unique<TStringList>();
  FFixedLanguageNames = std::make_unique<TStringList>();
  FResourceCollection = new TLocStringsCollection(this);
  FNameCollection = new TLocStringsCollection(this);
  FExtended = new TLocExtendedItems(this);
  // Stays false without an owner: the flag says that there is an owner and that it has no font.
  NoOwnerFont = AOwner != nullptr && !HasFontProperty(AOwner);
  // Only the starting content. SetExcludedProperties() assigns over the whole list, so a new value
  // has to repeat those of these names that should stay excluded.
  for (const char* p : {"Category", "SecondaryShortCuts", "HelpKeyword", "InitialDir", "HelpKeyword", "ActivePage",
                        "ImeName", "DefaultExt", "FileName", "FieldName", "PickList", "DisplayFormat", "EditMask",
                        "KeyList", "LookupDisplayFields", "DropDownSpecRow", "TableName", "DatabaseName",
                        "IndexName", "MasterFields"})
    FExcludedProperties->Add(p);
}

// The three collections are plain pointers made in the constructor and owned here; the string
// lists are held by unique_ptr and go by themselves afterwards.
TLocCustomLang::~TLocCustomLang() {
  delete FResourceCollection;
  delete FNameCollection;
  delete FExtended;
}

// Cuts the ties to the outside while the object is still whole. FDestroying goes first, so that a
// Notification() arriving from here on returns early. The resource handler is cleared because the
// process-wide translator would otherwise call into a destroyed object, and the dispatcher is told
// before the pointer to it is dropped.
void TLocCustomLang::BeforeDestruction() {
  FDestroying = true;
  if (ResourceStringsHandler() == this) SetResourceStringsHandler(nullptr);
  if (TLocLangDispatcher* d = GetLangDispatcher()) d->UnlinkComponent(this);
  FLangDispatcher = nullptr;
  TComponent::BeforeDestruction();
}

// Fills FSavedLocale in the order of LocaleItemNames(): 11 single settings, then four lists.
void TLocCustomLang::CaptureSavedLocale() {
  const TFormatSettings& fs = FormatSettings;
  // Joins with commas and none at the end, so that twelve month names or seven day names fit into
  // the one text field of an entry.
  auto join = [](const std::string* names, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + names[i];
    return s;
  };
  FSavedLocale = {fs.CurrencyString,
                  std::string(1, fs.ThousandSeparator),
                  std::string(1, fs.DecimalSeparator),
                  std::string(1, fs.DateSeparator),
                  fs.ShortDateFormat,
                  fs.LongDateFormat,
                  std::string(1, fs.TimeSeparator),
                  fs.TimeAMString,
                  fs.TimePMString,
                  fs.ShortTimeFormat,
                  fs.LongTimeFormat,
                  join(fs.ShortMonthNames, 12),
                  join(fs.LongMonthNames, 12),
                  join(fs.ShortDayNames, 7),
                  join(fs.LongDayNames, 7)};
}

// The owner's state counts too, so a component whose own flag is not set still behaves as in the
// designer when its owner is being designed.
bool TLocCustomLang::IsDesigning() const {
  return ComponentState.Contains(TComponentStateItem::csDesigning) ||
         (Owner() && Owner()->ComponentState.Contains(TComponentStateItem::csDesigning));
}

bool TLocCustomLang::IsLoading() const { return ComponentState.Contains(TComponentStateItem::csLoading); }

std::string TLocCustomLang::OwnerClassName() const { return Owner() ? Owner()->ClassName() : std::string(); }

// ============================================================================
// lists
// ============================================================================
TStringList* TLocCustomLang::ListOfType(TStringsType Type) const {
  // A list exists when the class publishes a property named after the type.
  const std::string name = StringsTypeName(Type).substr(2);
  // The two letters "st" are cut off, so stFonts looks for the property Fonts. The kind must be
  // tested before the read, because std::get throws when the value holds something other than an
  // object. The answer is null for a type without such a property (stListView_TreeView_Items in
  // TLocLang) and for an object that is no TStringList.
  const TPropInfo* p = ClassType()->FindProperty(name);
  if (!p || p->Kind != TPropKind::pkClass) return nullptr;
  return dynamic_cast<TStringList*>(std::get<TObject*>(p->Get(this)));
}

// Expects the type's name, such as "stCaptions", and not the section name "Captions" from the same
// table row.
TStringList* TLocCustomLang::ListOfSection(std::string_view Name) const {
  const int t = StringsTypeByName(Name);
  return t < 0 ? nullptr : ListOfType(static_cast<TStringsType>(t));
}

// Copies the content of Value into the component's own list; null and the list itself are ignored.
// New dialog captions, or a list set while loading, are stored without applying the language.
void TLocCustomLang::SetList(TStringsType Type, const TStrings* Value) {
  if (Type == TStringsType::stListView_TreeView_Items) return;
  TStringList* list = FLists[static_cast<size_t>(Type)].get();
  if (!Value || Value == list) return;
  list->Assign(Value);
  if (Type == TStringsType::stDlgsCaptions || IsLoading()) return;
  // Tells ApplyLanguage() which list changed; SetActiveLanguage() puts -1 there instead before it
  // applies a language.
  ListToApply = static_cast<int>(Type);
  ApplyLanguage();
}

// ============================================================================
// settings
// ============================================================================
void TLocCustomLang::SetNumOfLanguages(int Value) {
  if (Value < 1)
    throw ELanguageError(IntToStr(Value) + " - is not a valid property value !\r" + "Value must be more than ZERO !");
  // Cutting takes the new count as an argument, while PadEntries() reads FNumOfLanguages: that is
  // why the one runs before the assignment and the other after it.
  if (Value < FNumOfLanguages) CutEntriesTo(Value);
  FNumOfLanguages = Value;
  if (IsDesigning() && !IsLoading()) PadEntries();
  while (FLangNames->Count() < FNumOfLanguages) FLangNames->Add("Language N" + IntToStr(FLangNames->Count() + 1));
  while (FLangNames->Count() > FNumOfLanguages) FLangNames->Delete(FLangNames->Count() - 1);
  if (!IsLoading()) {
    // A language beyond the new count would read nothing.
    if (FActiveLanguage > FNumOfLanguages) {
      // Set directly rather than through SetActiveLanguage(), which would also apply texts. With
      // language 3 active and the count lowered to 2, language 2 becomes active and FLanguage
      // takes the second name.
      FActiveLanguage = FNumOfLanguages;
      if (FActiveLanguage <= FLangNames->Count()) FLanguage = FLangNames->Get(FActiveLanguage - 1);
    }
    if (!IsDesigning()) {
      // At run time GetKeyText() answers user strings from the name collection and not from the
      // list, so the collections are rebuilt once the entries have their new width.
      PadEntries();
      RebuildStringCollections();
    }
  }
}

// Shortens entries to the given number of languages; one with fewer delimiters stays as it is.
void TLocCustomLang::CutEntriesTo(int Languages) {
  const char d = Delim();
  // Keeps everything up to and including the given delimiter, since an entry ends with one.
  auto cut = [&](std::string& entry, int delimsToKeep) {
    int count = 0;
    for (size_t i = 0; i < entry.size(); ++i)
      if (entry[i] == d && ++count == delimsToKeep) {
        entry.resize(i + 1);
        return;
      }
  };
  for (auto& list : FLists)
    for (int i = 0; i < list->Count(); ++i) {
      std::string e = list->Get(i);
      // One delimiter more than there are languages, for the key in front: cut to 2 languages,
      // "K|a|b|c|" keeps three delimiters and becomes "K|a|b|". The extended items below hold
      // their values without a key, so "a|b|c|" keeps two and becomes "a|b|".
      cut(e, Languages + 1);
      list->Put(i, e);
    }
  for (int i = 0; i < FExtended->Count(); ++i) cut(FExtended->Items(i)->Values, Languages);
}

// Fills the locale list only when it is empty, so entries already translated survive switching the
// option off and on. Each new entry has the saved setting as the text of language 1, for example
// "Decimal Separator|.|".
void TLocCustomLang::SetChangeLocales(bool Value) {
  FChangeLocales = Value;
  if (Value && GetLocales()->Count() == 0)
    for (size_t i = 0; i < LocaleItemNames().size(); ++i)
      GetLocales()->Add(LocaleItemNames()[i] + Delim() + FSavedLocale[i] + Delim());
}

// Rewrites the entries together with the setting, because each read splits them at the current
// delimiter. While loading only the setting changes; Loaded() then brings the entries into line.
void TLocCustomLang::SetLangDelim(uint8_t Value) {
  if (Value == FLangDelim) return;
  if (!IsLoading()) ReplaceDelimiter(static_cast<char>(FLangDelim), static_cast<char>(Value));
  FLangDelim = Value;
}

// Runs the removal even when Value is null or the list itself, so a caller that edited the list in
// place can assign it to itself to have it applied.
void TLocCustomLang::SetDoNotTranslate(TStrings* Value) {
  if (Value && Value != FDoNotTranslate.get()) FDoNotTranslate->Assign(Value);
  if (!IsLoading()) ApplyDoNotTranslate();
}

// The position of the name in LangNames gives the language number. While loading, an unknown name
// is added instead of refused, because the list of names may not have been read yet, and the
// switch itself is left out.
void TLocCustomLang::SetLanguage(const std::string& Value) {
  if (Value == FLanguage) return;
  if (FLangNames->IndexOf(Value) < 0) {
    if (!IsLoading()) throw ELanguageError("Language name shall be included in LangNames property!");
    FLangNames->Add(Value);
  }
  FLanguage = Value;
  if (!IsLoading() && !Suspended) SetActiveLanguage(FLangNames->IndexOf(Value) + 1);
}

// The number of languages follows the number of names, but is at least 1 even for an empty list.
// FLanguage is taken again from the active position, since the name there may have changed.
// Entries are neither cut nor padded here.
void TLocCustomLang::SetLangNames(TStrings* Value) {
  if (Value && Value != FLangNames.get()) FLangNames->Assign(Value);
  if (FActiveLanguage >= 1 && FActiveLanguage <= FLangNames->Count()) FLanguage = FLangNames->Get(FActiveLanguage - 1);
  FNumOfLanguages = std::max(1, FLangNames->Count());
  if (!IsLoading() && FActiveLanguage > FNumOfLanguages) FActiveLanguage = FNumOfLanguages;
}

// With loUseExtCommonStrings the dialog and locale texts come from a linked component (see
// SharedListSource()), so the component's own copies are dropped at design time. Switching the
// option off does not bring them back.
void TLocCustomLang::SetOptions(TLocLangOptions Value) {
  FOptions = Value;
  if (Value.Contains(TLocLangOption::loUseExtCommonStrings) && IsDesigning()) {
    GetDlgsCaptions()->Clear();
    GetLocales()->Clear();
  }
}

void TLocCustomLang::SetNeedAllDlgs(bool Value) {
  FNeedAllDlgs = Value;
  if (!IsLoading()) AdjustDialogCaptions();
}

// Entries of properties now excluded are removed first; CollectTexts() then runs with the new list
// in force.
void TLocCustomLang::SetExcludedProperties(TStrings* Value) {
  if (Value && Value != FExcludedProperties.get()) FExcludedProperties->Assign(Value);
  if (!IsLoading()) {
    ClearExcludedLists();
    CollectTexts();
  }
}

void TLocCustomLang::SetStringsTypes(TStrings* Value) {
  if (Value && Value != FStringsTypes.get()) FStringsTypes->Assign(Value);
  if (!IsLoading()) CollectTexts();
}

void TLocCustomLang::SetSmartExcludeProps(TStrings* Value) {
  if (Value && Value != FSmartExcludeProps.get()) FSmartExcludeProps->Assign(Value);
  if (!IsLoading()) CollectTexts();
}

// The range is not checked while loading, as the number of languages may be read later. At run
// time the resource collection is put in order again, and SortLanguage has to be set before
// SortItems() runs.
void TLocCustomLang::SetResourceLanguageIndex(uint16_t Value) {
  if (!IsLoading() && (Value < 1 || Value > FNumOfLanguages)) RangeError(Value, FNumOfLanguages);
  FResourceLanguageIndex = Value;
  if (!IsLoading() && !IsDesigning()) {
    FResourceCollection->SortLanguage = Value;
    FResourceCollection->SortItems();
  }
}

// Copies the items into the component's own collection; the caller keeps Value.
void TLocCustomLang::SetExtendedTranslations(TLocExtendedItems* Value) {
  if (Value && Value != FExtended) FExtended->Assign(Value);
}

// Ignores a value out of range without an exception, unlike the setters of the resource language
// and the active language.
void TLocCustomLang::SetDefaultLanguage(int Value) {
  if (Value >= 1 && Value <= FNumOfLanguages) FDefaultLanguage = Value;
}

// Texts are collected only on the change from off to on; setting true twice does the work once.
void TLocCustomLang::SetAutoSkipEmpties(bool Value) {
  const bool on = Value && !FAutoSkipEmpties;
  FAutoSkipEmpties = Value;
  if (on && !IsLoading()) CollectTexts();
}

// Leaves the old dispatcher before joining the new one, so that the component is not linked to
// both. While loading it only copies the dispatcher's language settings; Loaded() does the
// linking, when the component's own data has been read.
void TLocCustomLang::SetLangDispatcher(TLocLangDispatcher* Value) {
  TLocLangDispatcher* old = GetLangDispatcher();
  if (Value == old) return;
  if (old) old->UnlinkComponent(this);
  FLangDispatcher = Value;
  if (!Value) return;
  if (IsLoading()) {
    FNumOfLanguages = Value->GetNumOfLanguages();
    FDefaultLanguage = Value->GetDefaultLanguage();
    UseDefaultLanguage = Value->GetUseDefaultLanguage();
  } else if (Owner() && !Suspended) {
    Value->LinkComponent(this);
  }
}

// Switches the language: stores the number and the matching name, then applies the texts. A number
// out of range is dropped without a word while loading and raises an error otherwise.
void TLocCustomLang::SetActiveLanguage(int Value) {
  if (Value == FActiveLanguage) return;
  if (Value < 1 || Value > FNumOfLanguages) {
    if (IsLoading()) return;
    RangeError(Value, FNumOfLanguages);
  }
  ListToApply = -1;
  // Restores the cursor on the way out of the method, also when collecting or applying texts
  // throws.
  struct TCursorRestore {
    bool Active = false;
    ~TCursorRestore() {
      if (Active) Screen->SetCursor(crDefault);
    }
  } cursor;
  // Changes the cursor only when it is the default one, because the restore sets crDefault: a busy
  // cursor set by someone else would be lost. -1 in ChangingCursor means that no cursor is wanted.
  if (ChangingCursor != -1 && Screen->GetCursor() == crDefault && !IsDesigning()) {
    Screen->SetCursor(ChangingCursor);
    cursor.Active = true;
  }
  // Has to run before FActiveLanguage changes, so that texts on the form are collected while the
  // language they were shown in is still the active one.
  if (IsDesigning() && (GetLangDispatcher() || !IsLoading())) CollectTexts();
  FActiveLanguage = Value;
  if (!IsLoading() && Value <= FLangNames->Count()) FLanguage = FLangNames->Get(Value - 1);
  // While loading, the texts are applied only when a dispatcher is set.
  if (GetLangDispatcher() || !IsLoading()) ApplyLanguage();
}

// ============================================================================
// entries
// ============================================================================
TLocCustomLang* TLocCustomLang::SharedListSource(TStrings* List, bool UserStrings) const {
  // Answers the first linked component, in link order, whose list of the wanted kind has entries.
  // List serves only to tell locales from dialog captions and is not read. The answer can be this
  // very component, so callers compare it with this; null means no dispatcher or no filled list.
  TLocLangDispatcher* d = GetLangDispatcher();
  if (!d) return nullptr;
  for (int i = 0; i < d->LinkCount(); ++i) {
    TLocCustomLang* other = d->Links(i);
    TStringList* theirs = nullptr;
    if (UserStrings)
      theirs = other->GetStrings();
    else
      theirs = List == GetLocales() ? other->GetLocales() : other->GetDlgsCaptions();
    if (theirs && theirs->Count() > 0) return other;
  }
  return nullptr;
}

// Keys match without regard to case, and the first of several equal keys wins. N = 0 gives the key
// as it is stored.
std::string TLocCustomLang::GetEntryField(const TStrings* List, std::string_view Key, int N) const {
  if (!List) return "";
  for (int i = 0; i < List->Count(); ++i) {
    const std::string e = List->Get(i);
    if (SameText(EntryField(e, Delim(), 0), Key)) return EntryField(e, Delim(), N);
  }
  return "";
}

// Reads by position, so with shared lists Index counts in the other component's list. The fallback
// is the text of language 1, not the default language that FieldWithDefault() uses.
std::string TLocCustomLang::GetEntryText(TStrings* List, int Index, bool FallbackToFirst) const {
  if (FOptions.Contains(TLocLangOption::loUseExtCommonStrings) && (List == GetLocales() || List == GetDlgsCaptions())) {
    TLocCustomLang* src = SharedListSource(List, false);
    if (!src) return "";
    if (src != this) {
      TStrings* theirs = List == GetLocales() ? src->GetLocales() : src->GetDlgsCaptions();
      if (Index < 0 || Index >= theirs->Count()) return "";
      // The entry belongs to the other component, so it is split with that component's delimiter
      // and read in that component's active language.
      const std::string e = theirs->Get(Index);
      std::string t = EntryField(e, src->Delim(), src->GetActiveLanguage());
      if (t.empty() && FallbackToFirst) t = EntryField(e, src->Delim(), 1);
      return t;
    }
  }
  if (!List || Index < 0 || Index >= List->Count()) return "";
  const std::string e = List->Get(Index);
  std::string t = EntryField(e, Delim(), FActiveLanguage);
  if (t.empty() && FallbackToFirst) t = EntryField(e, Delim(), 1);
  return t;
}

// Looks a text up by key, from one of three places: the list of a linked component, the joined
// text of the component's own list, or, for user strings at run time, the name collection. If the
// active language has no text, the test mode text comes next and language 1 last, if asked for.
std::string TLocCustomLang::GetKeyText(TStrings* List, std::string_view Key, bool FallbackToFirst) const {
  const bool common = FOptions.Contains(TLocLangOption::loUseExtCommonStrings) &&
                      (List == GetLocales() || List == GetDlgsCaptions());
  const bool user = FOptions.Contains(TLocLangOption::loUseExtUDStrings) && List == GetStrings();
  if (common || user) {
    TLocCustomLang* src = SharedListSource(List, user);
    if (src && src != this) {
      TStrings* theirs = user ? src->GetStrings() : (List == GetLocales() ? src->GetLocales() : src->GetDlgsCaptions());
      // The other component answers from its own list, without routing again.
      const TLocLangOptions saved = src->FOptions;
      // Without this the other component would look for a shared source again, perhaps without
      // end. TRestore puts its options back after the answer is made, also when the lookup throws
      // for a missing key.
      src->FOptions = TLocLangOptions();
      struct TRestore {
        TLocCustomLang* L;
        TLocLangOptions O;
        ~TRestore() { L->FOptions = O; }
      } restore{src, saved};
      return src->GetKeyText(theirs, Key, FallbackToFirst);
    }
    // Shared dialog and locale texts have no other source, so nothing is found. User strings go on
    // to the component's own list.
    if (!src && common) return "";
  }
  if (!List) return "";
  // DoRaiseExceptions decides whether a missing key is an error or an empty text. An entry that
  // exists with an empty text does not come here.
  auto notFound = [&]() -> std::string {
    if (DoRaiseExceptions) throw ELanguageError(Format("String identifier \"%s\" not found!", {std::string(Key)}));
    return "";
  };
  // Searches all entries as one upper-case text, so case does not matter. The key is searched with
  // its delimiter behind it and a line break before it, so that it matches a whole key and not
  // part of one or a word inside a text.
  if (IsDesigning() || List != GetStrings()) {
    std::string text;
    for (int i = 0; i < List->Count(); ++i) text += (i ? "\r\n" : "") + List->Get(i);
    const std::string upper = UpperCase(text);
    const std::string key = UpperCase(Key) + Delim();
    size_t start = std::string::npos;
    if (StartsWith(upper, key)) {
      start = 0;
    } else {
      const int p = MemIni::FastPos("\r\n" + key, upper);
      // FastPos() counts from 1: p - 1 is the offset of the line break and 2 more skip it. In
      // "A|x|" and "B|y|" joined, the search for "B|" finds p = 5 and so start = 6, where B
      // stands. The offset is then used in the text of original case, which needs upper-casing to
      // keep the length.
      if (p > 0) start = static_cast<size_t>(p - 1) + 2;
    }
    if (start == std::string::npos) return notFound();
    const size_t end = text.find("\r\n", start);
    const std::string entry = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string t = EntryField(entry, Delim(), FActiveLanguage);
    if (t.empty() && FActiveLanguage > 1 && TestModeActive()) t = TestModeText(EntryField(entry, Delim(), 1));
    if (t.empty() && FallbackToFirst) t = EntryField(entry, Delim(), 1);
    return t;
  }
  const int index = FNameCollection->IndexOfName(Key);
  if (index < 0) return notFound();
  const TLocStringsCollectionItem* item = FNameCollection->Items(index);
  std::string t = FNameCollection->ValueByName(Key, FActiveLanguage);
  if (t.empty() && FActiveLanguage > 1 && TestModeActive()) t = TestModeText(item->Text(1));
  if (t.empty() && FallbackToFirst) t = item->Text(1);
  return t;
}

// Replaces what stands between the delimiter number Language and the next one. In "OK|OK|Gut|" the
// text "Fein" for language 2 goes between offsets 5 and 9 and gives "OK|OK|Fein|". Language must
// be at least 1, which SetEntryText() checks. An entry with too few delimiters stays unchanged, so
// entries have to be padded first, as PadEntries() does.
void TLocCustomLang::SetEntryTextIn(TStrings* List, int Index, const std::string& Text, int Language) {
  const std::string e = List->Get(Index);
  const char d = Delim();
  // Position of the Language-th delimiter: without it the entry has no place for the text.
  size_t p1 = std::string::npos, from = 0;
  for (int k = 0; k < Language; ++k) {
    p1 = e.find(d, from);
    if (p1 == std::string::npos) return;
    from = p1 + 1;
  }
  const size_t p2 = e.find(d, p1 + 1);
  std::string out = e.substr(0, p1) + d + Text;
  if (p2 != std::string::npos) out += e.substr(p2);
  if (out != e) List->Put(Index, out);
}

// Writes the first entry with this key and leaves any later duplicates alone.
void TLocCustomLang::SetEntryText(TStrings* List, const std::string& Text, int Language, std::string_view Key) {
  if (!List || Language < 1) return;
  for (int i = 0; i < List->Count(); ++i)
    if (SameText(EntryField(List->Get(i), Delim(), 0), Key)) {
      SetEntryTextIn(List, i, Text, Language);
      break;
    }
  if (List == GetStrings() && !IsDesigning())
    for (TLocStringsCollection* coll : {FNameCollection, FResourceCollection}) {
      // At run time user strings are answered from the collections, so a change in the list alone
      // would not show. Values there have no key in front: language 3 is index 2, and missing
      // languages before it are filled with empty texts.
      const int i = coll->IndexOfName(Key);
      if (i < 0) continue;
      TStringList* values = coll->Items(i)->Values();
      while (values->Count() < Language) values->Add("");
      values->Put(Language - 1, Text);
    }
}

// Falls back to the default language, and only when UseDefaultLanguage is on; asking for the
// default language itself needs no second try.
std::string TLocCustomLang::FieldWithDefault(std::string_view Entry, int Field) const {
  std::string f = EntryField(Entry, Delim(), Field);
  if (UseDefaultLanguage && f.empty() && Field != FDefaultLanguage) f = EntryField(Entry, Delim(), FDefaultLanguage);
  return f;
}

// Builds each entry again without the column. Since the empty field after the last delimiter is
// written out too, the number of delimiters stays the same: "K|a|b|c|" without column 2 becomes
// "K|a|c||", with an empty column at the end.
void TLocCustomLang::DeleteLanguageColumn(TStrings* List, int Column) {
  const char d = Delim();
  for (int i = 0; i < List->Count(); ++i) {
    const std::string e = List->Get(i);
    const int c = CountChar(e, d);
    std::string out = EntryField(e, d, 0) + d;
    for (int k = 1; k <= c; ++k)
      if (k != Column) out += EntryField(e, d, k) + d;
    List->Put(i, out);
  }
}

// The text moves to position To and the columns between close up: "K|a|b|c|" from 1 to 3 gives
// "K|b|c|a|". Short entries are first filled up to the larger of the two columns. Anything after
// an entry's last delimiter is not carried over.
void TLocCustomLang::MoveLanguageColumn(TStrings* List, int From, int To) {
  if (From == To || From < 1 || To < 1) return;
  const char d = Delim();
  for (int i = 0; i < List->Count(); ++i) {
    const std::string e = List->Get(i);
    const int c = CountChar(e, d);
    std::vector<std::string> fields;
    for (int k = 1; k <= c - 1; ++k) fields.push_back(EntryField(e, d, k));
    while (static_cast<int>(fields.size()) < std::max(From, To)) fields.emplace_back();
    const std::string moved = fields[size_t(From - 1)];
    fields.erase(fields.begin() + (From - 1));
    fields.insert(fields.begin() + (To - 1), moved);
    std::string out = EntryField(e, d, 0) + d;
    for (const std::string& f : fields) out += f + d;
    List->Put(i, out);
  }
}

// Brings entries of these three lists to one delimiter more than there are languages, so that
// SetEntryTextIn() finds a place for each language. With 3 languages "K|a|" has two delimiters and
// gets two more: "K|a|||". Longer entries are not cut.
void TLocCustomLang::PadEntries() {
  for (TStringList* list : {GetStrings(), GetDlgsCaptions(), GetLocales()})
    for (int i = 0; i < list->Count(); ++i) {
      const std::string e = list->Get(i);
      const int c = CountChar(e, Delim());
      if (c <= FNumOfLanguages) list->Put(i, e + std::string(size_t(FNumOfLanguages - c + 1), Delim()));
    }
}

// Changes the data only; the caller sets FLangDelim. New must not occur in the texts, as nothing
// is escaped and such a character would split a text from then on.
void TLocCustomLang::ReplaceDelimiter(char Old, char New) {
  for (auto& list : FLists)
    for (int i = 0; i < list->Count(); ++i) {
      std::string e = list->Get(i);
      if (e.find(Old) == std::string::npos) continue;
      std::replace(e.begin(), e.end(), Old, New);
      list->Put(i, e);
    }
  for (int i = 0; i < FExtended->Count(); ++i) {
    std::string& v = FExtended->Items(i)->Values;
    std::replace(v.begin(), v.end(), Old, New);
  }
}

namespace {
// The key comes from the fixed table without its ampersands, so it stays the same whatever value
// the resource string of a basic row has.
std::string DialogEntry(size_t Row, char D) {
  const std::string& text = DialogTexts()[Row];
  const std::string value = Row < 15 ? DialogResourceTexts()[Row] : text;
  return StripAmp(text) + D + value + D;
}
}  // namespace

void TLocCustomLang::AddDefaultDialogCaptions() {
  for (size_t row = 0; row < 15; ++row) GetDlgsCaptions()->Add(DialogEntry(row, Delim()));
}

// Growing assumes that the list holds the first rows of the table in order, and adds the rows from
// the current count on. Shrinking happens only when the count is exactly that of the full table,
// so a list of another length is left alone.
void TLocCustomLang::AdjustDialogCaptions() {
  TStringList* dlgs = GetDlgsCaptions();
  const int total = static_cast<int>(DialogTexts().size());
  if (FNeedAllDlgs && dlgs->Count() < total) {
    for (int row = dlgs->Count(); row < total; ++row) dlgs->Add(DialogEntry(size_t(row), Delim()));
  } else if (!FNeedAllDlgs && dlgs->Count() == total) {
    // Goes backwards, so that a deletion does not shift the entries still to be looked at.
    for (int i = dlgs->Count() - 1; i >= 0; --i) {
      const std::string key = EntryField(dlgs->Get(i), Delim(), 0);
      bool basic = false;
      for (size_t row = 0; row < 15 && !basic; ++row) basic = StripAmp(DialogTexts()[row]) == key;
      if (!basic) dlgs->Delete(i);
    }
  }
}

// Makes the values of an item without a key: with 3 languages "Hi" in column 2 gives "|Hi||". A
// column outside the range leaves all fields empty.
std::string TLocCustomLang::SingleColumnTexts(const std::string& Text, int Column) const {
  std::string out;
  for (int i = 1; i <= FNumOfLanguages; ++i) out += (i == Column ? Text : std::string()) + Delim();
  return out;
}

// ============================================================================
// lifecycle
// ============================================================================
bool TLocCustomLang::IsStringsType(std::string_view ClassName) const { return FStringsTypes->IndexOf(ClassName) >= 0; }

// Works at design time only and does nothing at run time, also for callers that pass opRemove
// themselves. A list whose first entry is empty is skipped as well.
void TLocCustomLang::RemoveComponentEntries(TStrings* List, TComponent* Component, TStringsType ListType,
                                            TOperation Operation) {
  if (Operation != TOperation::opRemove || !IsDesigning() || !List || List->Count() == 0 || List->Get(0).empty())
    return;
  // Entries of the owner start with its class name, those of other components with the component's
  // name.
  std::string prefix = Component == Owner() ? OwnerClassName() : Component->GetName();
  if (prefix.empty()) return;
  // Keys in these lists go on with a property path after the component ("Memo1.Lines"), in the
  // others the delimiter follows at once. The closing character belongs to the prefix, so that
  // removing Button1 leaves Button10 alone.
  const bool dotted = ListType == TStringsType::stMultiLines || ListType == TStringsType::stOtherStrings ||
                      ListType == TStringsType::stCollections;
  prefix += dotted ? '.' : Delim();
  for (int i = List->Count() - 1; i >= 0; --i)
    if (StartsWith(List->Get(i), prefix)) List->Delete(i);
}

namespace {
// The eight lists that hold entries of components, with the type their keys follow.
template <class F>
void ForComponentLists(TLocCustomLang& L, F f) {
  f(L.GetCaptions(), TStringsType::stCaptions);
  f(L.GetHints(), TStringsType::stHints);
  f(L.GetDisplayLabels(), TStringsType::stDisplayLabels);
  f(L.GetFonts(), TStringsType::stFonts);
  f(L.GetMultiLines(), TStringsType::stMultiLines);
  f(L.GetOtherStrings(), TStringsType::stOtherStrings);
  // Passed as stFonts because character set entries have the same undotted keys as font entries.
  f(L.GetCharSets(), TStringsType::stFonts);
  f(L.GetCollections(), TStringsType::stCollections);
}
}  // namespace

// Forgets what belongs to a removed component. The early returns keep the translations when the
// whole form, or this component itself, is being destroyed rather than one component deleted from
// it.
void TLocCustomLang::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (FDestroying || !AComponent || dynamic_cast<TLocCustomLang*>(AComponent)) return;
  if (Owner() && Owner()->ComponentState.Contains(TComponentStateItem::csDestroying)) return;
  // The dispatcher is itself going away, so only the pointer is dropped and UnlinkComponent() is
  // not called on it.
  if (Operation == TOperation::opRemove && AComponent == GetLangDispatcher()) {
    FLangDispatcher = nullptr;
    return;
  }
  if (Operation == TOperation::opRemove && IsDesigning() && KeepOnRemove) return;
  const std::string name = AComponent->GetName();
  if (Operation == TOperation::opRemove && !name.empty()) {
    const int i = FDoNotTranslate->IndexOf(name);
    if (i >= 0) FDoNotTranslate->Delete(i);
  }
  ForComponentLists(*this, [&](TStrings* list, TStringsType type) {
    RemoveComponentEntries(list, AComponent, type, Operation);
  });
  // Passed as stOtherStrings so that the dotted form of the prefix is used.
  RemoveComponentEntries(FSmartExcludeProps.get(), AComponent, TStringsType::stOtherStrings, Operation);
  if (Operation == TOperation::opRemove && !name.empty())
    for (int i = FExtended->Count() - 1; i >= 0; --i)
      if (StartsWith(FExtended->Items(i)->GetIdentifier(), name + ".")) FExtended->Delete(i);
}

// An entry can be a component's name, the owner's class name, or "!" and a class name: "!TLabel"
// stands for the owner's components of exactly the class TLabel, not of classes derived from it.
void TLocCustomLang::ApplyDoNotTranslate() {
  if (!Owner()) return;
  auto removeAll = [&](TComponent* c) {
    ForComponentLists(*this, [&](TStrings* list, TStringsType type) {
      RemoveComponentEntries(list, c, type, TOperation::opRemove);
    });
  };
  for (int i = 0; i < FDoNotTranslate->Count(); ++i) {
    const std::string entry = FDoNotTranslate->Get(i);
    if (TComponent* c = Owner()->FindComponent(entry)) removeAll(c);
    if (entry == OwnerClassName()) removeAll(Owner());
    if (StartsWith(entry, "!T")) {
      const std::string cls = entry.substr(1);
      for (int k = 0; k < Owner()->ComponentCount(); ++k)
        if (Owner()->Components(k)->ClassName() == cls) removeAll(Owner()->Components(k));
    }
  }
}

// Drops texts that were collected or loaded before their property was excluded. Simple lists
// belong to one property and are emptied whole; the three mixed lists are checked entry by entry.
void TLocCustomLang::ClearExcludedLists() {
  auto excluded = [&](const char* p) { return FExcludedProperties->IndexOf(p) >= 0; };
  if (excluded("Caption")) GetCaptions()->Clear();
  if (excluded("Hint")) GetHints()->Clear();
  if (excluded("DisplayLabel")) GetDisplayLabels()->Clear();
  // Excluding the font takes the character sets with it, while excluding Charset alone leaves the
  // fonts.
  if (excluded("Font")) {
    GetFonts()->Clear();
    GetCharSets()->Clear();
  }
  if (excluded("Charset")) GetCharSets()->Clear();
  const std::string sep1 = std::string(".") + Delim();
  const std::string sep2 = std::string(".[") + Delim();
  for (TStringList* list : {GetMultiLines(), GetOtherStrings(), GetCollections()}) {
    const bool coll = list == GetCollections();
    const std::string& seps = coll ? sep2 : sep1;
    for (int i = list->Count() - 1; i >= 0; --i) {
      const std::string e = list->Get(i);
      const std::string comp = WordAt(e, 1, seps);
      // The second word of a key is its property. A collection key such as "Grid.Columns[0].Title"
      // also has the item's own property as fourth word, after "0]", and either one being excluded
      // removes the entry.
      if (IsPropertyExcluded(comp, WordAt(e, 2, seps)) || (coll && IsPropertyExcluded(comp, WordAt(e, 4, seps))))
        list->Delete(i);
    }
  }
}

bool TLocCustomLang::HasTabDelimitedData() const {
  // An entry that holds the component's own delimiter was written with it: a TAB in it
  // is part of a text and stays.
  const char d = Delim();
  auto first = [d](const TStringList* l) {
    const std::string entry = l->Count() > 0 ? l->Get(0) : std::string();
    return entry.find(d) == std::string::npos ? entry : std::string();
  };
  if (first(GetDlgsCaptions()).find('\t') != std::string::npos) return true;
  if (first(GetLocales()).find('\t') != std::string::npos) return true;
  // A caption or hint may contain TABs of its own, so only the exact number of a full entry
  // counts: with 2 languages three TABs, after the key and after each text.
  if (GetCaptions()->Count() > 0 && CountChar(first(GetCaptions()), '\t') == FNumOfLanguages + 1) return true;
  if (GetHints()->Count() > 0 && CountChar(first(GetHints()), '\t') == FNumOfLanguages + 1) return true;
  return false;
}

// Carries a component's entries over to its new name. An empty new name is ignored, as the entries
// could not be matched to the component again.
void TLocCustomLang::RenameEntries(const std::string& OldName, const std::string& NewName) {
  if (NewName.empty()) return;
  std::string oldN = OldName, newN = NewName;
  if (Owner() && OldName == Owner()->GetName()) {
    // The owner's entries start with its class name, which is taken here to be "T" and its name.
    oldN = "T" + oldN;
    newN = "T" + newN;
  }
  const std::string seps = std::string(".") + Delim();
  auto rename = [&](TStrings* list) {
    for (int i = 0; i < list->Count(); ++i) {
      std::string e = list->Get(i);
      // The whole first word is compared, so renaming Button1 does not touch Button10. The
      // replacement is then made at the first place the name occurs, which is this word.
      if (WordAt(e, 1, seps) != oldN) continue;
      const size_t p = e.find(oldN);
      if (p == std::string::npos) continue;
      e.replace(p, oldN.size(), newN);
      list->Put(i, e);
    }
  };
  for (int t = 0; t < StringsTypeCount; ++t)
    if (TStringList* l = ListOfType(static_cast<TStringsType>(t))) rename(l);
  rename(FDoNotTranslate.get());
  rename(FSmartExcludeProps.get());
  for (int i = 0; i < FExtended->Count(); ++i) {
    TLocExtendedItem* item = FExtended->Items(i);
    const std::string id = item->StoredIdentifier();
    if (StartsWith(id, OldName + ".")) item->SetIdentifier(NewName + id.substr(OldName.size()));
  }
}

// Finishes the component after its data has been read; the order matters. The delimiter is settled
// first, because the later steps split entries with it, then lists are completed and cleaned, and
// only then are the collections filled, the dispatcher linked and the language applied.
void TLocCustomLang::Loaded() {
  TComponent::Loaded();
  if (Suspended || !Owner()) return;
  AdjustDialogCaptions();
  if (FOptions.Contains(TLocLangOption::loUseExtCommonStrings)) {
    GetDlgsCaptions()->Clear();
    GetLocales()->Clear();
  }
  // A TAB can be part of a text, so the component works with the character 1 instead.
  if (FLangDelim == 9) SetLangDelim(1);
  if (FMarkerDelim >= 0) {
    // Data written with a format marker name their delimiter; no guessing.
    if (FMarkerDelim != FLangDelim) ReplaceDelimiter(static_cast<char>(FMarkerDelim), Delim());
  } else if (HasTabDelimitedData()) {
    ReplaceDelimiter('\t', Delim());
  }
  // Exactly 11 entries means that the month and day names are missing; they are added from the
  // saved settings, as text of language 1.
  if (GetLocales()->Count() == 11)
    for (size_t row = 11; row < 15; ++row)
      GetLocales()->Add(LocaleItemNames()[row] + Delim() + FSavedLocale[row] + Delim());
  ClearExcludedLists();
  if (IsDesigning())
    PadEntries();
  else
    FillStringsCollection(FNameCollection, 0);
  // Makes up for the link that SetLangDispatcher() puts off while loading.
  if (TLocLangDispatcher* d = GetLangDispatcher()) d->LinkComponent(this);
  if (IsInheritedOwner) ApplyLanguage();
  // Resource strings have one handler for the process: the first component that asks for it stays
  // the handler, and later ones do not replace it.
  if (!IsDesigning() && HandleResourceStrings && !ResourceStringsHandler()) {
    SetResourceStringsHandler(this);
    FillStringsCollection(FResourceCollection, FResourceLanguageIndex);
  }
  if (IsDesigning())
    for (int i = FExtended->Count() - 1; i >= 0; --i) {
      TLocExtendedItem* item = FExtended->Items(i);
      // The part before the first dot names the component; the owner goes by its class name. An
      // item whose component no longer exists is deleted, going backwards so that the remaining
      // indexes stay right.
      const std::string comp = EntryField(item->StoredIdentifier(), '.', 0);
      TComponent* related = comp == OwnerClassName() ? Owner() : Owner()->FindComponent(comp);
      if (related)
        item->SetRelatedComponent(related);
      else
        FExtended->Delete(i);
    }
}
