/*
 * Implements the root objects, ownership trees of components, pointer lists and collections of
 * items. Destruction is meant to start at Free, which runs BeforeDestruction while the object
 * still has its full type and only then deletes it; components and collection items use that step
 * to leave their owner. Links are kept on both sides, so a component and its owner, or an item and
 * its collection, change together through the owner's insert and remove methods. Changes are
 * announced through Notification, Notify and Update, and the point at which each is called decides
 * what a handler can still see.
 */
#include "platform/rtl/Classes.h"

#include <algorithm>
#include <numeric>

using SysUtils::Format;

namespace {

[[noreturn]] void ListIndexError(int index) {
  throw EListError(Format("List index out of bounds (%d)", {index}));
}

// Accepts ASCII letters, digits and underscore, with no digit first: "Edit1" passes, "1Edit" and
// "" do not.
bool IsValidIdent(std::string_view s) {
  if (s.empty()) return false;
  auto alpha = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  if (!alpha(s[0])) return false;
  for (char c : s)
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- TObject
TClass TObject::StaticClass() {
  // Built by hand because the root has no Base whose StaticClass could supply the parent. The
  // local static is filled on first call, so a descendant registering earlier from another unit
  // still gets a complete parent.
  static const TClass info = [] {
    TClassInfo* ci = ClassInfoDetail::NewClassInfo("TObject", nullptr);
    ci->FFactory = [](TComponent*) -> TObject* { return Create<TObject>(); };
    return ci;
  }();
  return info;
}

[[maybe_unused]] static const bool kv_class_registered_TObject =
    (ClassInfo::RegisterClass(TObject::StaticClass()), true);

std::string TObject::ClassName() const { return ClassType()->ClassName(); }

bool TObject::InheritsFrom(TClass cls) const { return ClassType()->InheritsFrom(cls); }

// The virtual BeforeDestruction must run before delete: inside the destructors, calls would no
// longer reach the overrides of descendants.
void TObject::Free() {
  BeforeDestruction();
  delete this;
}

// ---------------------------------------------------------------- TPersistent
KV_CLASS_IMPL(TPersistent, TObject) {}

// The destination hands the work to the source's AssignTo. A class pair that neither side handles
// therefore ends in the EConvertError of TPersistent::AssignTo, and a null source raises the same
// error with "nil".
void TPersistent::Assign(const TPersistent* Source) {
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  throw EConvertError(Format("Cannot assign a %s to a %s", {"nil", ClassName()}));
}

void TPersistent::AssignTo(TPersistent* Dest) const {
  throw EConvertError(Format("Cannot assign a %s to a %s", {ClassName(), Dest ? Dest->ClassName() : "nil"}));
}

std::string TPersistent::GetNamePath() const {
  std::string result = ClassName();
  if (TPersistent* owner = GetOwner()) {
    std::string ownerPath = owner->GetNamePath();
    // An owner with an empty path, such as an unnamed component, adds no prefix, so the result has
    // no leading dot.
    if (!ownerPath.empty()) result = ownerPath + "." + result;
  }
  return result;
}

// ---------------------------------------------------------------- TComponent
KV_CLASS_IMPL(TComponent, TPersistent) {
  // Stored(false) keeps Name out of the properties that streaming writes.
  c.Property("Name", &TComponent::GetName, &TComponent::SetName).Stored(false);
  c.Property("Tag", &TComponent::Tag).Default(0);
}

TComponent::TComponent(TComponent* AOwner) {
  // Runs before the descendant's constructor body, so the owner's opInsert handlers see a
  // component that is still only a TComponent and has no name yet.
  if (AOwner) AOwner->InsertComponent(this);
}

// After Free the flag is already set and only the owned components are left to destroy.
TComponent::~TComponent() {
  if (!FFreeNotified) {
    // Deleted without Free: notify now, at reduced type, so nothing dangles.
    FFreeNotified = true;
    Destroying();
    SendRemoveNotifications();
    LeaveOwner();
  }
  DestroyComponents();
}

// The csDestroying mark goes over the whole owned tree first, so handlers called by the next two
// steps can test it. The flag keeps the sequence from running again in the destructor.
void TComponent::BeforeDestruction() {
  if (FFreeNotified) return;
  FFreeNotified = true;
  Destroying();
  SendRemoveNotifications();
  LeaveOwner();
}

void TComponent::SendRemoveNotifications() {
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    // Both ends of the link are cut before the call, so a handler may change either list, and the
    // loop simply reads the list again until it is empty.
    FFreeNotifies.pop_back();
    auto& theirs = other->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, TOperation::opRemove);
  }
}

void TComponent::LeaveOwner() {
  if (FOwner) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(int index) const {
  if (index < 0 || index >= ComponentCount()) ListIndexError(index);
  return FComponents[size_t(index)];
}

int TComponent::GetComponentIndex() const {
  if (!FOwner) return -1;
  auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : int(it - list.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (!FOwner) return;
  auto& list = FOwner->FComponents;
  int cur = GetComponentIndex();
  // Out-of-range positions are clamped, not refused: with 4 components, 9 becomes 3, and after the
  // erase leaves 3 entries the insert at 3 appends.
  index = std::clamp(index, 0, int(list.size()) - 1);
  if (cur < 0 || cur == index) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + index, this);
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Several components may be unnamed, so an empty name matches none of them.
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SysUtils::SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& name) {
  // Both checks come before the assignment, so a refused name leaves the old one in place. An
  // empty name skips them and is allowed.
  if (name == FName) return;
  if (!name.empty() && !IsValidIdent(name))
    throw EComponentError(Format("'%s' is not a valid component name", {name}));
  if (FOwner && !name.empty()) {
    TComponent* other = FOwner->FindComponent(name);
    // The search can find this component itself when only the letter case changes; that is not a
    // clash.
    if (other && other != this) throw EComponentError(Format("A component named %s already exists", {name}));
  }
  FName = name;
}

std::string TComponent::GetNamePath() const { return FName; }

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // Checked before the component leaves its old owner, so a name clash leaves it where it was.
  if (!AComponent->FName.empty()) {
    TComponent* other = FindComponent(AComponent->FName);
    if (other) throw EComponentError(Format("A component named %s already exists", {AComponent->FName}));
  }
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
  // Sent once the list and FOwner agree. The walk starts at this owner and also reaches the new
  // component.
  Notification(AComponent, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  // Sent while the component is still listed and owned, so handlers can look it up. A move to
  // another owner also comes through here, so opRemove does not by itself mean that the component
  // is being destroyed.
  Notification(AComponent, TOperation::opRemove);
  FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), AComponent), FComponents.end());
  AComponent->FOwner = nullptr;
}

// Takes the newest first. Each entry is unlinked before Free, which turns its LeaveOwner into a
// no-op and keeps this list from being changed underneath the loop.
void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    FComponents.pop_back();
    c->FOwner = nullptr;  // the owner is going: it needs no notification
    c->Free();
  }
}

void TComponent::Destroying() {
  if (ComponentState.Contains(TComponentStateItem::csDestroying)) return;
  ComponentState.Include(TComponentStateItem::csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

// Registers the link in both lists, once each, so whichever component goes first can tell the
// other and remove itself from its list.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end())
    FFreeNotifies.push_back(AComponent);
  auto& theirs = AComponent->FFreeNotifies;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
  ComponentState.Include(TComponentStateItem::csFreeNotification);
  AComponent->ComponentState.Include(TComponentStateItem::csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent), FFreeNotifies.end());
}

// Overrides must call this version, or the links to a removed component stay and the components
// owned below are not told.
void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == TOperation::opRemove && AComponent) RemoveFreeNotification(AComponent);
  // By index: a handler may add or remove components.
  for (size_t i = 0; i < FComponents.size(); ++i) FComponents[i]->Notification(AComponent, Operation);
}

void TComponent::Loaded() { ComponentState.Exclude(TComponentStateItem::csLoading); }

void TComponent::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  if (!Root) return;
  // Copied first: Proc may create or free components. Children this
  // component owns itself count too (a chart that owns its series while the
  // window owns the chart).
  std::vector<TComponent*> candidates = Root->FComponents;
  // When Root is this component, its list is already in the candidates and a second copy would
  // report each child twice.
  if (Root != this) candidates.insert(candidates.end(), FComponents.begin(), FComponents.end());
  for (TComponent* c : candidates) {
    if (c == this) continue;
    // A component with a parent counts under that parent, whoever owns it; one without a parent
    // counts only directly under Root.
    const bool child = c->HasParent() ? c->GetParentComponent() == this : Root == this;
    if (child) Proc(c);
  }
}

// ---------------------------------------------------------------- TList
KV_CLASS_IMPL(TList, TObject) {}

// Sends no lnDeleted. A descendant that acts on deletions has to call Clear in its own destructor,
// as TObjectList does.
TList::~TList() { FList.clear(); }

void TList::CheckIndex(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
}

// Null entries are stored and counted but not notified.
int TList::Add(void* Item) {
  FList.push_back(Item);
  if (Item) Notify(Item, TListNotification::lnAdded);
  return Count() - 1;
}

void TList::Insert(int Index, void* Item) {
  // Index may equal Count(), which appends.
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  FList.insert(FList.begin() + Index, Item);
  if (Item) Notify(Item, TListNotification::lnAdded);
}

void TList::Delete(int Index) {
  CheckIndex(Index);
  void* item = FList[size_t(Index)];
  // The entry is gone before Notify runs, so a handler that frees the item leaves no dangling
  // pointer in the list.
  FList.erase(FList.begin() + Index);
  if (item) Notify(item, TListNotification::lnDeleted);
}

int TList::Remove(void* Item) {
  int i = IndexOf(Item);
  if (i >= 0) Delete(i);
  return i;
}

// Reports lnExtracted instead of lnDeleted, so an owning list lets go of the object without
// freeing it.
void* TList::Extract(void* Item) {
  int i = IndexOf(Item);
  if (i < 0) return nullptr;
  FList.erase(FList.begin() + i);
  Notify(Item, TListNotification::lnExtracted);
  return Item;
}

int TList::IndexOf(void* Item) const {
  auto it = std::find(FList.begin(), FList.end(), Item);
  return it == FList.end() ? -1 : int(it - FList.begin());
}

void* TList::Get(int Index) const {
  CheckIndex(Index);
  return FList[size_t(Index)];
}

void TList::Put(int Index, void* Item) {
  CheckIndex(Index);
  void* old = FList[size_t(Index)];
  // Storing the same pointer again must do nothing; in an owning list it would otherwise free the
  // object just stored.
  if (old == Item) return;
  FList[size_t(Index)] = Item;
  if (old) Notify(old, TListNotification::lnDeleted);
  if (Item) Notify(Item, TListNotification::lnAdded);
}

void TList::SetCount(int NewCount) {
  if (NewCount < 0) throw EListError(Format("List count out of bounds (%d)", {NewCount}));
  // Growing adds null entries without notification; shrinking deletes from the end, one
  // notification per non-null item.
  if (NewCount > Count()) FList.resize(size_t(NewCount), nullptr);
  while (Count() > NewCount) Delete(Count() - 1);
}

void TList::SetCapacity(int NewCapacity) {
  if (NewCapacity < Count()) throw EListError(Format("List capacity out of bounds (%d)", {NewCapacity}));
  // reserve only raises the capacity; a smaller value that still covers Count() has no effect.
  FList.reserve(size_t(NewCapacity));
}

void TList::Clear() {
  SetCount(0);
  FList.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  std::swap(FList[size_t(Index1)], FList[size_t(Index2)]);
}

// NewIndex is the position in the finished list: Move(0, 2) on a, b, c, d gives b, c, a, d.
// Nothing is notified, since no item enters or leaves.
void TList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  void* item = FList[size_t(CurIndex)];
  FList.erase(FList.begin() + CurIndex);
  FList.insert(FList.begin() + NewIndex, item);
}

void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

void TList::Sort(const TListSortCompare& Compare) {
  // Stable, so items for which Compare returns 0 keep their order.
  std::stable_sort(FList.begin(), FList.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void TList::Assign(const TList* Source) {
  Clear();
  if (Source)
    for (void* p : Source->FList) Add(p);
}

KV_CLASS_IMPL(TObjectList, TList) {}

// Must happen here: once the TList destructor runs, Notify no longer reaches the override that
// frees the objects.
TObjectList::~TObjectList() { Clear(); }

void TObjectList::Notify(void* Ptr, TListNotification Action) {
  // The cast from void* cannot adjust the address, so items must have been added as TObject*
  // pointers.
  if (OwnsObjects && Action == TListNotification::lnDeleted) static_cast<TObject*>(Ptr)->Free();
}

// ---------------------------------------------------------------- TCollectionItem
KV_CLASS_IMPL(TCollectionItem, TPersistent) {}

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

// Leaves the collection while the item still has its full type. The destructor repeats the call
// for items deleted without Free; otherwise it finds FCollection already null.
void TCollectionItem::BeforeDestruction() { SetCollection(nullptr); }

// FCollection itself is written by RemoveItem and InsertItem, which keep it in step with the
// collection's list.
void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  if (FCollection) FCollection->RemoveItem(this);
  if (Value) Value->InsertItem(this);
}

int TCollectionItem::GetIndex() const {
  if (!FCollection) return -1;
  auto& items = FCollection->FItems;
  auto it = std::find(items.begin(), items.end(), this);
  return it == items.end() ? -1 : int(it - items.begin());
}

void TCollectionItem::SetIndex(int Value) {
  int cur = GetIndex();
  if (cur < 0 || cur == Value) return;
  auto& items = FCollection->FItems;
  if (Value < 0 || Value >= int(items.size())) ListIndexError(Value);
  items.erase(items.begin() + cur);
  items.insert(items.begin() + Value, this);
  // Moving one item shifts the positions of others, so the whole collection is reported.
  Changed(true);
}

std::string TCollectionItem::GetDisplayName() const { return ClassName(); }

std::string TCollectionItem::GetNamePath() const {
  if (!FCollection) return ClassName();
  return Format("%s[%d]", {FCollection->GetNamePath(), GetIndex()});
}

TPersistent* TCollectionItem::GetOwner() const { return FCollection; }

void TCollectionItem::Changed(bool AllItems) {
  // A null argument to Update means the whole collection. During an update block nothing is sent;
  // the last EndUpdate reports once for all changes.
  if (FCollection && FCollection->FUpdateCount == 0) FCollection->Update(AllItems ? nullptr : this);
}

// ---------------------------------------------------------------- TCollection
KV_CLASS_IMPL(TCollection, TPersistent) {}

KV_CLASS_IMPL(TOwnedCollection, TCollection) {}

TCollection::TCollection(TClass ItemClass, TCollectionItemFactory ItemFactory, TPersistent* AOwner)
    : FItemClass(ItemClass), FItemFactory(std::move(ItemFactory)), FOwner(AOwner) {}

TCollection::~TCollection() {
  // Clear raises the count to 2 and brings it back to 1, so it never reaches 0 and Update is not
  // called.
  FUpdateCount = 1;  // no updates while the items go
  Clear();
}

TCollectionItem* TCollection::Add() {
  if (!FItemFactory) throw EInvalidOperation(Format("%s has no item class", {ClassName()}));
  TCollectionItem* item = FItemFactory(this);
  // The factory's item may already have joined through its constructor; inserting it again would
  // be redundant.
  if (item->FCollection != this) item->SetCollection(this);
  return item;
}

TCollectionItem* TCollection::Insert(int Index) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  TCollectionItem* item = Add();
  // Add has appended the item, so an Index equal to the former count is already right and SetIndex
  // returns at once.
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(int Index) {
  TCollectionItem* item = Items(Index);
  Notify(item, TCollectionNotification::cnDeleting);
  // Free makes the item take itself out of FItems through SetCollection and RemoveItem, so there
  // is no erase here.
  item->Free();
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  // The loop ends because each freed item removes itself from FItems. Items get cnExtracting here
  // but not cnDeleting, which only Delete sends.
  BeginUpdate();
  while (!FItems.empty()) FItems.back()->Free();
  EndUpdate();
}

TCollectionItem* TCollection::Items(int Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)];
}

TCollectionItem* TCollection::FindItemID(int ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TCollection*>(Source);
  // A null or non-collection source goes to the base method, which raises an error or lets the
  // source's AssignTo try.
  if (!src) return TPersistent::Assign(Source);
  BeginUpdate();
  try {
    Clear();
    for (TCollectionItem* item : src->FItems) Add()->Assign(item);
  } catch (...) {
    // The count must be restored on failure too, or the collection would stay silent from then on.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// For a PropName of "Columns" and an owner named "Grid1" this gives "Grid1.Columns", and the item
// at index 2 becomes "Grid1.Columns[2]".
std::string TCollection::GetNamePath() const {
  if (!FOwner) return ClassName();
  std::string ownerPath = FOwner->GetNamePath();
  if (ownerPath.empty() || PropName.empty()) return ClassName();
  return ownerPath + "." + PropName;
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // Nested blocks report only when the outermost closes, and an unmatched call is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Changed();
}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::InsertItem(TCollectionItem* Item) {
  FItems.push_back(Item);
  Item->FCollection = this;
  // IDs count up and are not reused within the collection, so they survive reordering, unlike the
  // index. An item that moves to another collection gets a new one.
  Item->FID = FNextID++;
  Notify(Item, TCollectionNotification::cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Sent before the erase, while the item still has its index and its collection.
  Notify(Item, TCollectionNotification::cnExtracting);
  FItems.erase(std::remove(FItems.begin(), FItems.end(), Item), FItems.end());
  Item->FCollection = nullptr;
  Changed();
}
