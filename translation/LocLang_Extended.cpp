// String collections, extended translations, resource strings and the
// property walks they share.
#include <algorithm>

#include "platform/rtl/ResStrings.h"
#include "platform/rtl/Streaming.h"
#include "translation/LocLang_Internal.h"
#include "platform/ui/TranslateRules.h"
#include "translation/MemIni.h"

using namespace SysUtils;

using namespace LocLang;
using namespace LocLangDetail;

// ============================================================================
// property walks
// ============================================================================
TPropKinds TLocPropInfoList::Usual() {
  // The same kinds that TypeKindOf maps.
  return {TPropKind::pkInteger, TPropKind::pkInt64, TPropKind::pkFloat, TPropKind::pkString, TPropKind::pkBool,
          TPropKind::pkEnum,    TPropKind::pkSet,   TPropKind::pkColor, TPropKind::pkClass};
}

// The list holds pointers to the property records of the class and does not own them. It is sorted
// by name without regard to case; a null Instance gives an empty list.
TLocPropInfoList::TLocPropInfoList(const TObject* Instance, TPropKinds Kinds) {
  if (!Instance) return;
  for (const TPropInfo* p : Instance->ClassType()->Properties())
    if (Kinds.Contains(p->Kind)) FItems.push_back(p);
  std::stable_sort(FItems.begin(), FItems.end(),
                   [](const TPropInfo* a, const TPropInfo* b) { return CompareText(a->Name, b->Name) < 0; });
}

const TPropInfo* TLocPropInfoList::Find(std::string_view Name) const {
  for (const TPropInfo* p : FItems)
    if (SameText(p->Name, Name)) return p;
  return nullptr;
}

namespace LocLangDetail {

const TPropInfo* FindProp(const TObject* Obj, std::string_view Name) {
  // Passing null through as null lets callers chain this after ResolvePath without a check
  // between.
  return Obj ? Obj->ClassType()->FindProperty(Name) : nullptr;
}

TObject* ObjectValue(const TObject* Obj, const TPropInfo* P) {
  // P may be null, as ObjectProp passes on FindProp's result unchecked, so the kind test has to
  // come before P->Get.
  if (!Obj || !IsClass(P) || !P->Get) return nullptr;
  // A getter that throws counts as holding no object, so one bad property does not stop a walk.
  try {
    const TPropValue v = P->Get(Obj);
    if (auto* o = std::get_if<TObject*>(&v)) return *o;
  } catch (const std::exception&) {
  }
  return nullptr;
}

TObject* ObjectProp(const TObject* Obj, std::string_view Name) { return ObjectValue(Obj, FindProp(Obj, Name)); }

// An empty result can mean an empty text, another kind of property, no getter or a getter that
// threw.
std::string PropertyText(const TObject* Obj, const TPropInfo* P) {
  if (!Obj || !IsString(P) || !P->Get) return "";
  try {
    const TPropValue v = P->Get(Obj);
    if (auto* s = std::get_if<std::string>(&v)) return *s;
  } catch (const std::exception&) {
  }
  return "";
}

void SetPropertyText(TObject* Obj, const TPropInfo* P, const std::string& Text) {
  // Texts are UTF-8 whatever WideCharset says: the conversion is the identity.
  if (Obj && IsString(P) && P->Set) P->Set(Obj, Text);
}

// Several kinds share a result: colours count as integers and booleans as enumerations, so the
// mapping cannot be reversed.
TTypeKind TypeKindOf(const TPropInfo* P) {
  if (!P) return TTypeKind::tkUnknown;
  switch (P->Kind) {
    case TPropKind::pkInteger:
    case TPropKind::pkColor: return TTypeKind::tkInteger;
    case TPropKind::pkInt64: return TTypeKind::tkInt64;
    case TPropKind::pkFloat: return TTypeKind::tkFloat;
    case TPropKind::pkString: return TTypeKind::tkLString;
    case TPropKind::pkBool:
    case TPropKind::pkEnum: return TTypeKind::tkEnumeration;
    case TPropKind::pkSet: return TTypeKind::tkSet;
    case TPropKind::pkClass: return TTypeKind::tkClass;
  }
  return TTypeKind::tkUnknown;
}

TComponent* OwnedComponent(const TComponent* Owner, std::string_view Name) {
  // An identifier such as ".Caption" yields an empty name in ResolvePath; it finds nothing here.
  if (!Owner || Name.empty()) return nullptr;
  return Owner->FindComponent(Name);
}

// Case matters here, unlike in the SameText lookups: "tform1.Caption" does not start with
// "TForm1.".
bool StartsWith(std::string_view Text, std::string_view Prefix) {
  return Text.size() >= Prefix.size() && Text.compare(0, Prefix.size(), Prefix) == 0;
}

}  // namespace LocLangDetail

// ============================================================================
// sorted collections
// ============================================================================
KV_CLASS_IMPL(TLocSortCollection, TCollection) {}
// Registers no properties: items are filled by FillStringsCollection from the language strings.
KV_CLASS_IMPL(TLocStringsCollectionItem, TCollectionItem) {}
KV_CLASS_IMPL(TLocStringsCollection, TLocSortCollection) {}

// Sorts the range L..R in place, without keeping the order of equal items. Compare must be
// consistent, because the inner scans have no bounds check and rely on the pivot to stop them.
void TLocSortCollection::QuickSort(int L, int R, const TCompare& Compare) {
  while (true) {
    int i = L, j = R;
    // Held as a pointer, not an index, so it stays the same item while others move around it.
    TCollectionItem* pivot = Items((L + R) / 2);
    do {
      while (Compare(this, Items(i), pivot) < 0) ++i;
      while (Compare(this, Items(j), pivot) > 0) --j;
      if (i <= j) {
        if (i != j) {
          TCollectionItem* a = Items(i);
          TCollectionItem* b = Items(j);
          // Two moves make one swap: in [a, x, b], moving a to the end gives [x, b, a], and moving
          // b to the front gives [b, x, a]. Both pointers are fetched first because the first move
          // shifts the indexes.
          a->SetIndex(j);
          b->SetIndex(i);
        }
        ++i;
        --j;
      }
    } while (i <= j);
    // Recurses into the left part only; the right part is handled by the next pass of the loop.
    if (L < j) QuickSort(L, j, Compare);
    if (i >= R) break;
    L = i;
  }
}

void TLocSortCollection::Sort(const TCompare& Compare) {
  // QuickSort reads a pivot at once, so it must not be given an empty collection.
  if (Count() == 0) return;
  BeginUpdate();
  try {
    QuickSort(0, Count() - 1, Compare);
  } catch (...) {
    // BeginUpdate has to be matched even when Compare throws.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

TLocStringsCollectionItem::TLocStringsCollectionItem(TCollection* Collection)
    : TCollectionItem(Collection), FValues(std::make_unique<TStringList>()) {}
TLocStringsCollectionItem::~TLocStringsCollectionItem() = default;

// L counts from 1. Language 0, or one past the stored values, gives an empty text.
std::string TLocStringsCollectionItem::Text(int L) const {
  return (L >= 1 && L <= FValues->Count()) ? FValues->Get(L - 1) : std::string();
}

TLocStringsCollection::TLocStringsCollection(TLocCustomLang* AOwner)
    : TLocSortCollection(TLocStringsCollectionItem::StaticClass(),
                         TCollection::ItemFactoryOf<TLocStringsCollectionItem>(), AOwner),
      FLang(AOwner) {}

// Looks at items one by one, so it works whatever the sort order, unlike ValueByName.
int TLocStringsCollection::IndexOfName(std::string_view Name) const {
  for (int i = 0; i < Count(); ++i)
    if (MemIni::CompareNames(Items(i)->Name, Name) == 0) return i;
  return -1;
}

namespace {
// Halving search of a sorted collection; Cmp(item) compares the item's key with the wanted one.
template <class Cmp>
int Halving(const TLocStringsCollection& C, Cmp cmp) {
  // The collection must already be sorted by the key that cmp compares, or items are missed. Among
  // equal keys the one hit first is returned, which need not be the first in order.
  if (C.Count() == 0) return -1;
  int lo = 0, hi = C.Count() - 1;
  while (true) {
    const int mid = (lo + hi) / 2;
    const int c = cmp(C.Items(mid));
    if (c == 0) return mid;
    if (c < 0) {
      // Once lo equals mid, setting lo = mid would loop for ever, so the one neighbour left is
      // tested instead. With keys [a, c] and c wanted, mid is 0 and compares low, then item 1
      // matches.
      if (lo == mid) return (mid + 1 < C.Count() && cmp(C.Items(mid + 1)) == 0) ? mid + 1 : -1;
      lo = mid;
    } else {
      hi = mid;
    }
    if (lo >= hi) return -1;
  }
}
// Case-sensitive comparison by code unit. SortItems and TranslateText must share it, since the
// search relies on the order the sort made.
int CompareCase(const std::string& a, const std::string& b) { return a < b ? -1 : (a == b ? 0 : 1); }
}  // namespace

std::string TLocStringsCollection::ValueByName(std::string_view Name, int Language) const {
  // Needs a collection sorted by name, that is with SortLanguage 0.
  const int i = Halving(*this, [&](const TLocStringsCollectionItem* it) { return MemIni::CompareNames(it->Name, Name); });
  return i < 0 ? std::string() : Items(i)->Text(Language);
}

std::string TLocStringsCollection::TranslateText(const std::string& Text, int Language) const {
  // Finds the item by its text in SortLanguage, so the collection must be sorted by that language.
  // Sorted on language 1, "Open" finds the item whose first text is "Open" and returns its text in
  // Language.
  const int i = Halving(*this, [&](const TLocStringsCollectionItem* it) { return CompareCase(it->Text(SortLanguage), Text); });
  // An unknown text comes back unchanged, while a known one without a translation gives an empty
  // string, or in test mode a variant of its first text.
  if (i < 0) return Text;
  std::string t = Items(i)->Text(Language);
  if (t.empty() && Language > 1 && FLang && FLang->TestModeActive()) t = FLang->TestModeText(Items(i)->Text(1));
  return t;
}

void TLocStringsCollection::SortItems() {
  // Language 0 means sorting by name. Changing SortLanguage alone does not reorder the items; this
  // has to run again.
  const int lang = SortLanguage;
  Sort([lang](TLocSortCollection*, TCollectionItem* a, TCollectionItem* b) {
    auto* x = static_cast<TLocStringsCollectionItem*>(a);
    auto* y = static_cast<TLocStringsCollectionItem*>(b);
    return lang == 0 ? MemIni::CompareNames(x->Name, y->Name) : CompareCase(x->Text(lang), y->Text(lang));
  });
}

// ============================================================================
// extended items
// ============================================================================
KV_CLASS_IMPL(TLocExtendedItem, TCollectionItem) {
  // Has no setter, because it is worked out from the identifier.
  c.Property("IsRoot", &TLocExtendedItem::GetIsRoot);
  c.Property("Identifier", &TLocExtendedItem::GetIdentifier, &TLocExtendedItem::SetIdentifier).Default("");
  // The names must stay in the order of the TTypeKind values, since an enum value serves as index
  // into its names, as in PropertyAsText.
  c.Property("PropertyType", &TLocExtendedItem::PropertyType)
      .Names({"tkUnknown", "tkInteger", "tkChar", "tkEnumeration", "tkFloat", "tkString", "tkSet", "tkClass",
              "tkMethod", "tkWChar", "tkLString", "tkWString", "tkVariant", "tkArray", "tkRecord", "tkInterface",
              "tkInt64", "tkDynArray"})
      .Default(TTypeKind::tkUnknown);
}
KV_CLASS_IMPL(TLocExtendedItems, TCollection) {}

TLocExtendedItem::TLocExtendedItem(TCollection* Collection) : TCollectionItem(Collection) {}
TLocExtendedItem::~TLocExtendedItem() = default;

// Null when the item sits in no collection or in one of another class, so callers check the
// result.
TLocCustomLang* TLocExtendedItem::Lang() const {
  auto* items = dynamic_cast<TLocExtendedItems*>(GetCollection());
  return items ? items->Lang() : nullptr;
}

std::string TLocExtendedItem::GetIdentifier() const {
  TComponent* related = FRelated.Get();
  if (!related) return FIdentifier;
  TLocCustomLang* lang = Lang();
  // The part before the first dot is taken from the related component, so the identifier follows a
  // rename: "Button1.Caption" reads "OkButton.Caption" once the component is called OkButton. The
  // owner goes by its class name instead, which is what ResolvePath expects for the root.
  const std::string head = (lang && related == lang->Owner()) ? lang->OwnerClassName() : related->GetName();
  const size_t dot = FIdentifier.find('.');
  return head + (dot == std::string::npos ? std::string() : FIdentifier.substr(dot));
}

bool TLocExtendedItem::GetIsRoot() const {
  TLocCustomLang* lang = Lang();
  // The added dot keeps "TForm10.Caption" from counting as a property of TForm1.
  return lang && lang->Owner() && StartsWith(GetIdentifier(), lang->OwnerClassName() + ".");
}

std::string TLocExtendedItem::GetDisplayName() const {
  const std::string id = GetIdentifier();
  return id.empty() ? TCollectionItem::GetDisplayName() : id;
}

void TLocExtendedItem::Assign(const TPersistent* Source) {
  if (auto* item = dynamic_cast<const TLocExtendedItem*>(Source)) {
    // Takes the identifier as it reads now, with any rename applied; FRelated is not copied.
    FIdentifier = item->GetIdentifier();
    Values = item->Values;
    PropertyType = item->PropertyType;
    return;
  }
  TCollectionItem::Assign(Source);
}

void TLocExtendedItem::DefineProperties(TFiler& Filer) {
  TCollectionItem::DefineProperties(Filer);
  bool hasData = !Values.empty();
  TLocCustomLang* lang = Lang();
  if (lang && lang->Ancestor) {
    // In an inherited form an item that the ancestor also has is written only if its values differ
    // and inherited data is not in use. An item unknown to the ancestor keeps the plain rule of
    // being written when not empty.
    if (const TLocExtendedItem* anc = lang->Ancestor->GetExtendedTranslations()->Find(GetIdentifier()))
      hasData = !lang->UseInheritedData && Values != anc->Values;
  }
  Filer.DefineBinaryProperty(
      "ValuesEx", [this](TStream& S) { Values = S.ReadAll(); },
      [this](TStream& S) { S.WriteString(Values); }, hasData);
}

TLocExtendedItems::TLocExtendedItems(TLocCustomLang* AOwner)
    : TCollection(TLocExtendedItem::StaticClass(), TCollection::ItemFactoryOf<TLocExtendedItem>(), AOwner),
      FLang(AOwner) {}

// Compares the current identifiers, so a renamed component is found under its new name only.
TLocExtendedItem* TLocExtendedItems::Find(std::string_view Identifier) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Items(i)->GetIdentifier(), Identifier)) return Items(i);
  return nullptr;
}

// ============================================================================
// the component's part
// ============================================================================
void TLocCustomLang::FillStringsCollection(TLocStringsCollection* Collection, int SortLanguage) {
  Collection->BeginUpdate();
  Collection->Clear();
  for (int i = 0; i < GetStrings()->Count(); ++i) {
    const std::string e = GetStrings()->Get(i);
    TLocStringsCollectionItem* item = Collection->Add();
    item->Name = EntryField(e, Delim(), 0);
    for (int l = 1; l <= FNumOfLanguages; ++l) item->Values()->Add(EntryField(e, Delim(), l));
  }
  Collection->EndUpdate();
  // Must be set before SortItems, which reads it to choose the key.
  Collection->SortLanguage = SortLanguage;
  Collection->SortItems();
}

void TLocCustomLang::RebuildStringCollections() {
  if (IsDesigning()) return;
  // The two collections differ in order: this one by name for ValueByName, the resource one by
  // source text for TranslateText.
  FillStringsCollection(FNameCollection, 0);
  if (HandleResourceStrings && Owner()) FillStringsCollection(FResourceCollection, FResourceLanguageIndex);
}

// Returns the object that holds the last property, not the property itself: "TForm1.Font.Name"
// gives the Font object, and LastPart then supplies "Name". A path without a dot, or one that
// breaks off on the way, gives null.
TPersistent* TLocCustomLang::ResolvePath(std::string_view Identifier) const {
  if (!Owner()) return nullptr;
  TObject* obj = nullptr;
  std::string_view rest;
  const std::string root = OwnerClassName() + ".";
  if (StartsWith(Identifier, root)) {
    obj = Owner();
    rest = Identifier.substr(root.size());
  } else {
    const size_t dot = Identifier.find('.');
    if (dot == std::string_view::npos) return nullptr;
    obj = OwnedComponent(Owner(), Identifier.substr(0, dot));
    rest = Identifier.substr(dot + 1);
  }
  while (obj) {
    const size_t dot = rest.find('.');
    if (dot == std::string_view::npos) break;
    const std::string_view part = rest.substr(0, dot);
    rest = rest.substr(dot + 1);
    const size_t br = part.find('[');
    // For "Columns[2]" the name before the bracket is tried first, then the whole part as it
    // stands.
    const TPropInfo* p = br == std::string_view::npos ? nullptr : FindProp(obj, part.substr(0, br));
    if (!p) p = FindProp(obj, part);
    TObject* value = ObjectValue(obj, p);
    // A collection can only be passed through with a valid index: "Columns[2].Title" goes on from
    // item 2, while a missing, malformed or out-of-range index ends the walk with null.
    if (auto* coll = dynamic_cast<TCollection*>(value)) {
      const size_t close = part.find(']');
      int index = -1;
      if (br == std::string_view::npos || close == std::string_view::npos || close < br ||
          !TryStrToInt(part.substr(br + 1, close - br - 1), index) || index < 0 || index >= coll->Count())
        return nullptr;
      value = coll->Items(index);
    }
    // A missing property or an empty object value makes obj null, which ends the loop and the
    // result.
    obj = value;
  }
  return dynamic_cast<TPersistent*>(obj);
}

namespace {
// Text of language L in an item's Values (texts each followed by LangDelim);
// an empty first text stays the first text.
std::string ExtTextOf(const std::string& Values, char D, int L) { return EntryField(std::string(1, D) + Values, D, L); }
std::string LastPart(std::string_view Identifier) {
  const size_t dot = Identifier.rfind('.');
  return std::string(dot == std::string_view::npos ? Identifier : Identifier.substr(dot + 1));
}
}  // namespace

// Gives the text form that SetPropertyFromText takes back. An unresolved path, a missing getter or
// a getter that throws gives an empty text.
std::string TLocCustomLang::PropertyAsText(std::string_view Identifier) const {
  TPersistent* obj = ResolvePath(Identifier);
  const TPropInfo* p = FindProp(obj, LastPart(Identifier));
  if (!p || !p->Get) return "";
  try {
    const TPropValue v = p->Get(obj);
    switch (p->Kind) {
      case TPropKind::pkInteger:
      case TPropKind::pkColor:
      case TPropKind::pkInt64: return IntToStr(std::get<int64_t>(v));
      case TPropKind::pkString: return std::get<std::string>(v);
      case TPropKind::pkBool: return std::get<bool>(v) ? "True" : "False";
      case TPropKind::pkEnum: {
        const int64_t i = std::get<int64_t>(v);
        // A value with no name is shown as its number.
        return (i >= 0 && i < int64_t(p->EnumNames.size())) ? p->EnumNames[size_t(i)] : IntToStr(i);
      }
      // Invariant settings keep the text the same under any regional settings, so that
      // SyncExtendedTranslations sees no false change.
      case TPropKind::pkFloat: return FloatToStr(std::get<double>(v), TFormatSettings::Invariant());
      case TPropKind::pkSet: {
        const uint64_t bits = static_cast<uint64_t>(std::get<int64_t>(v));
        std::string out;
        // Lists the names of the set bits: bits 5 with the names a, b, c gives "a,c". There are no
        // brackets; SetPropertyFromText adds them.
        for (size_t i = 0; i < p->EnumNames.size() && i < 64; ++i)
          if (bits & (uint64_t(1) << i)) out += (out.empty() ? "" : ",") + p->EnumNames[i];
        return out;
      }
      case TPropKind::pkClass:
        if (auto* list = dynamic_cast<TStrings*>(std::get<TObject*>(v))) return list->GetCommaText();
        return "";
    }
  } catch (const std::exception&) {
  }
  return "";
}

void TLocCustomLang::SetPropertyFromText(std::string_view Identifier, const std::string& Text) {
  try {
    TPersistent* obj = ResolvePath(Identifier);
    const TPropInfo* p = FindProp(obj, LastPart(Identifier));
    if (!p) return;
    // Handled before the Set check, because a string list is changed in place and needs no setter.
    if (p->Kind == TPropKind::pkClass) {
      if (auto* list = dynamic_cast<TStrings*>(ObjectValue(obj, p))) {
        TStringList lines;
        lines.SetCommaText(Text);
        TranslateRules::ReplaceLines(list, &lines);
      }
      return;
    }
    if (!p->Set) return;
    switch (p->Kind) {
      case TPropKind::pkInteger:
      // The cast stores the value as int64_t, the type PropertyAsText reads back for this kind.
      case TPropKind::pkColor: p->Set(obj, int64_t(StrToInt(Text))); break;
      case TPropKind::pkInt64: p->Set(obj, StrToInt64(Text)); break;
      case TPropKind::pkString: SetPropertyText(obj, p, Text); break;
      case TPropKind::pkFloat: {
        double value = 0;
        if (TryTextToFloat(Text, value, TNumberText::ntSetting)) p->Set(obj, value);
        break;
      }
      case TPropKind::pkBool:
      case TPropKind::pkEnum:
      // Only a set gets brackets: "a,c" is passed on as "[a,c]".
      case TPropKind::pkSet: p->SetText(obj, p->Kind == TPropKind::pkSet ? "[" + Text + "]" : Text); break;
      case TPropKind::pkClass: break;
    }
  } catch (const std::exception&) {
    // A text that does not fit the property leaves it as it is.
  }
}

void TLocCustomLang::ApplyExtendedTranslations() {
  const std::string d(1, Delim());
  for (int i = 0; i < FExtended->Count(); ++i) {
    TLocExtendedItem* item = FExtended->Items(i);
    std::string t = ExtTextOf(item->Values, Delim(), FActiveLanguage);
    // Each fallback runs only if the text is still empty: default language, then test mode, then
    // language 1. If none yields a text, the property is left alone. With "Open" in language 1,
    // nothing in active language 2 and no default in use, the case-flipping test mode gives
    // "oPEN".
    if (t.empty() && UseDefaultLanguage) t = ExtTextOf(item->Values, Delim(), FDefaultLanguage);
    if (t.empty() && FActiveLanguage > 1 && TestModeActive()) t = TestModeText(ExtTextOf(item->Values, Delim(), 1));
    if (t.empty() && TranslateType == TTranslateType::ttGetDefault) t = ExtTextOf(item->Values, Delim(), 1);
    if (!t.empty()) SetPropertyFromText(item->GetIdentifier(), t);
  }
}

// The reverse of ApplyExtendedTranslations: current property values are stored as texts of
// FActiveLanguage. It has to run before that language changes, or the texts land under the wrong
// one.
void TLocCustomLang::SyncExtendedTranslations() {
  const std::string d(1, Delim());
  // Runs backwards because Delete moves later items down.
  for (int i = FExtended->Count() - 1; i >= 0; --i) {
    TLocExtendedItem* item = FExtended->Items(i);
    const std::string id = item->GetIdentifier();
    TPersistent* obj = ResolvePath(id);
    // Items whose component or property no longer resolves are dropped for good.
    if (!obj || !FindProp(obj, LastPart(id))) {
      FExtended->Delete(i);
      continue;
    }
    const std::string text = PropertyAsText(id);
    if (text == ExtTextOf(item->Values, Delim(), FActiveLanguage)) continue;
    // Rebuilds the string with a delimiter after each text. With ; and language 2 of 3 active,
    // "Open;Old;Auf;" and the property text "New" give "Open;New;Auf;". Texts beyond
    // FNumOfLanguages are lost.
    std::string values;
    for (int l = 1; l <= FNumOfLanguages; ++l)
      values += (l == FActiveLanguage ? text : ExtTextOf(item->Values, Delim(), l)) + d;
    item->Values = values;
  }
}

std::string TLocCustomLang::TranslateResourceString(int Id, const std::string& Text) const {
  // The text is already in the active language; the empty result says there is nothing to replace.
  if (FResourceLanguageIndex == FActiveLanguage) return "";
  std::string result;
  // Ids up to the limit are looked up by key first, so 42 with a limit of 100 asks for
  // "IDS_RES_42"; a limit of 0 turns this off. A missing or failing key falls through to the
  // search by text.
  if (ResourceIdLimit != 0 && Id <= ResourceIdLimit) {
    try {
      result = GetKeyText(GetStrings(), "IDS_RES_" + IntToStr(Id), false);
    } catch (const std::exception&) {
      result.clear();
    }
  }
  if (result.empty()) result = FResourceCollection->TranslateText(Text, FActiveLanguage);
  return result;
}

// Without a dispatcher there is no test mode.
bool TLocCustomLang::TestModeActive() const {
  TLocLangDispatcher* d = GetLangDispatcher();
  return d && d->GetTestModeInfo()->Active;
}

// Does not check whether test mode is on, so callers ask TestModeActive first. Without a
// dispatcher the text comes back unchanged.
std::string TLocCustomLang::TestModeText(const std::string& Text) const {
  TLocLangDispatcher* d = GetLangDispatcher();
  return d ? d->TestModeText(Owner(), Text) : Text;
}
