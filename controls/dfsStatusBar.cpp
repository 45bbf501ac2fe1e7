/*
 * Paints a status bar of text, lock-key, date, time, glyph and gauge panels and keeps the live
 * ones current. Each panel points to a layout entry in the bar's list, which must keep the order
 * of the panel collection because rectangles are found by index. Enabled lock panels register with
 * a shared keyboard hook or the bar's keyboard monitor; date, time and indeterminate gauge panels
 * register with one timer per collection. These sources end in RedrawPanel, which paints one panel
 * at once, while Paint draws the whole bar. A registration must be undone before the type or style
 * it rests on changes.
 */
#include "controls/dfsStatusBar.h"

#include "controls/DFSKb.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/AppHooks.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>

using namespace ControlTypes;
using enum TdfsStatusPanelType;
using enum TdfsGaugeStyle;

namespace {

// GetDisplayName indexes this table with the numeric panel type, so its order must be that of the
// enumeration.
const char* const PanelTypeNames[] = {
    "sptNormal",       "sptCapsLock",     "sptNumLock", "sptScrollLock", "sptDate",
    "sptTime",         "sptDateTime",     "sptTimeDate", "sptEllipsisText", "sptEllipsisPath",
    "sptGlyph",        "sptGauge",        "sptOwnerDraw"};

bool IsLock(TdfsStatusPanelType Kind) { return Kind == sptCapsLock || Kind == sptNumLock || Kind == sptScrollLock; }
bool IsTimeKind(TdfsStatusPanelType Kind) { return Kind == sptTime || Kind == sptDateTime || Kind == sptTimeDate; }
bool IsDateOrTime(TdfsStatusPanelType Kind) { return Kind == sptDate || IsTimeKind(Kind); }
bool IsEllipsis(TdfsStatusPanelType Kind) { return Kind == sptEllipsisText || Kind == sptEllipsisPath; }
bool IsIndeterminate(TdfsGaugeStyle Style) { return Style == gsIndeterminate || Style == gsIndeterminate2; }

// Reports whether the item was added, so that RegisterMainWinHook can tell a first registration
// from a repeated one. A duplicate leaves the list as it was.
template <class T>
bool AddUnique(std::vector<T*>& List, T* Item) {
  if (std::find(List.begin(), List.end(), Item) != List.end()) return false;
  List.push_back(Item);
  return true;
}

// Reports whether the item was in the list; DeregisterTimer lowers its count only then.
template <class T>
bool RemoveFrom(std::vector<T*>& List, T* Item) {
  auto it = std::find(List.begin(), List.end(), Item);
  if (it == List.end()) return false;
  List.erase(it);
  return true;
}

// Restores a canvas font colour on every exit path.
class TFontColorGuard {
 public:
  explicit TFontColorGuard(TCanvas& Canvas) : FCanvas(Canvas), FSaved(Canvas.Font->GetColor()) {}
  ~TFontColorGuard() { FCanvas.Font->SetColor(FSaved); }
  TFontColorGuard(const TFontColorGuard&) = delete;
  TFontColorGuard& operator=(const TFontColorGuard&) = delete;

 private:
  TCanvas& FCanvas;
  TColor FSaved;
};

// The clear brush lets the text leave the background under it as painted. Code that fills an area
// afterwards has to set the solid style again.
void DrawTextIn(TCanvas& Canvas, const std::string& Text, TRect R, uint32_t Format) {
  Canvas.Brush->SetStyle(bsClear);
  Canvas.GetHandle()->DrawText(Text, R, Format);
}

// ---- unit state of the lock-key tracking ----------------------------------------
std::vector<TdfsStatusPanel*> HookList;
// Set when the application loses activation and taken back by the next key event, which then
// redraws all hooked panels instead of only those of one key.
bool RefreshAll = false;
// Counts the timer entries of all collections together; Finalize expects it to be back at 0.
int TimerRegistrationCount = 0;
dfsStatusBar::TKeyStateReader KeyReader;
dfsStatusBar::TClock Clock;

// One hook serves all hooked panels, so a further call does nothing. The code is passed as 0
// because KeyboardHookProc ignores negative codes.
void InstallKeyboardHook() {
  if (AppHooks::KeyboardHookInstalled()) return;
  AppHooks::InstallKeyboardHook([](int Key, uint32_t Flags) { dfsStatusBar::KeyboardHookProc(0, Key, Flags); });
}

void RemoveKeyboardHook() { AppHooks::RemoveKeyboardHook(); }

// A key state that the platform cannot tell counts as off.
bool DefaultKeyToggled(int VirtualKey) { return AppHooks::LockKeyToggled(VirtualKey).value_or(false); }

// A hook still installed when the program ends is removed quietly.
struct TUnitFinalizer {
  // Statics of one source file are destroyed in reverse order of their construction, so HookList,
  // defined further up, still exists at this point.
  ~TUnitFinalizer() {
    AppHooks::AbandonKeyboardHook();  // the application object may already be gone
    HookList.clear();
  }
} UnitFinalizer;

}  // namespace

// ====================================================================== unit services
namespace dfsStatusBar {

const char* const SCapsLock = " CAPS ";
const char* const SNumLock = " NUM ";
const char* const SScrollLock = " SCROLL ";

// Gives 0 for other panel types. That equals none of the three key codes, so the comparison in
// KeyboardHookProc stays false for them.
int LockKey(TdfsStatusPanelType Kind) {
  switch (Kind) {
    case sptCapsLock: return VK_CAPITAL;
    case sptNumLock: return VK_NUMLOCK;
    case sptScrollLock: return VK_SCROLL;
    default: return 0;
  }
}

// A lock panel follows its key in one of two ways. With the monitor, MonitorMessage pushes each
// change into the panel, so the state has to be read once here as a start value. With the hook,
// the panel reads the key whenever it is drawn, and it also joins the list that makes the bar
// listen for application activation.
void AttachLockPanel(TdfsStatusPanel* Panel) {
  TdfsStatusBar* bar = Panel->StatusBar();
  if (!bar) return;
  if (bar->FUseMonitorDLL) {
    AcquireKeyboardMonitor(bar);
    Panel->SetKeyState(KeyToggled(LockKey(Panel->GetPanelType())));
  } else {
    HookLockPanel(Panel);
    bar->RegisterMainWinHook(Panel);
  }
}

// FUseMonitorDLL must still have the value it had when the panel was attached, or the wrong
// registration would be undone. SetUseMonitorDLL therefore moves the panels over itself.
void DetachLockPanel(TdfsStatusPanel* Panel) {
  TdfsStatusBar* bar = Panel->StatusBar();
  if (!bar) return;
  if (bar->FUseMonitorDLL) {
    ReleaseKeyboardMonitor(bar);
  } else {
    UnhookLockPanel(Panel);
    bar->DeregisterMainWinHook(Panel);
  }
}

void HookLockPanel(TdfsStatusPanel* Panel) {
  InstallKeyboardHook();
  AddUnique(HookList, Panel);
}

void UnhookLockPanel(TdfsStatusPanel* Panel) {
  RemoveFrom(HookList, Panel);
  // The list holds the panels of all bars, so the hook goes only with the last of them.
  if (HookList.empty()) RemoveKeyboardHook();
}

void AcquireKeyboardMonitor(TdfsStatusBar* Bar) {
  // Only the step from 0 to 1 loads the library and registers the window; later panels just raise
  // the count. A bar that has no window yet is only counted here, and InitWidget registers it once
  // there is a handle.
  if (Bar->FMonitorCount++ != 0) return;
  if (!DFSKb::Loaded()) DFSKb::LoadKeyboardMonitor();
  if (Bar->HandleAllocated() && DFSKb::Loaded()) Bar->FMonitorMessage = DFSKb::RegisterMonitorWindow(Bar->MonitorWindow());
}

void ReleaseKeyboardMonitor(TdfsStatusBar* Bar) {
  // With three lock panels attached the first two releases bring the count to 2 and 1 and end
  // here; the third brings 0 and goes on. The window is deregistered before the library is
  // unloaded, since that call goes into the library. Storing 0 afterwards takes back a negative
  // count.
  if (--Bar->FMonitorCount > 0) return;
  if (DFSKb::Loaded() && Bar->HandleAllocated()) DFSKb::DeregisterMonitorWindow(Bar->MonitorWindow());
  Bar->FMonitorCount = 0;
  if (DFSKb::Loaded()) DFSKb::UnloadKeyboardMonitor();
}

bool KeyboardHookInstalled() { return AppHooks::KeyboardHookInstalled(); }
int HookedPanelCount() { return static_cast<int>(HookList.size()); }
bool RefreshAllPending() { return RefreshAll; }

void KeyboardHookProc(int Code, int Key, uint32_t KeyData) {
  if (Code < 0) return;
  // A copy is walked, so that the loop does not depend on the list staying unchanged while panels
  // are drawn.
  const std::vector<TdfsStatusPanel*> panels = HookList;
  // After a spell in another application any lock state may be out of date. The first key event of
  // whatever kind therefore redraws all hooked panels, which covers the pressed key as well.
  if (RefreshAll) {
    RefreshAll = false;
    for (TdfsStatusPanel* p : panels) p->RedrawPanel();
    return;
  }
  if (Key != VK_CAPITAL && Key != VK_NUMLOCK && Key != VK_SCROLL) return;
  // Only the first key-down counts: neither releases (bit 31) nor repeats (bit 30).
  if ((KeyData & 0xC0000000u) != 0) return;
  for (TdfsStatusPanel* p : panels)
    if (LockKey(p->GetPanelType()) == Key) p->RedrawPanel();
}

// Answers the previous reader so that the caller can put it back. An empty reader makes KeyToggled
// ask the platform again.
TKeyStateReader SetKeyStateReader(TKeyStateReader Reader) {
  TKeyStateReader old = std::move(KeyReader);
  KeyReader = std::move(Reader);
  return old;
}

bool KeyToggled(int VirtualKey) { return KeyReader ? KeyReader(VirtualKey) : DefaultKeyToggled(VirtualKey); }

TClock SetClock(TClock NewClock) {
  TClock old = std::move(Clock);
  Clock = std::move(NewClock);
  return old;
}

TDateTime CurrentTime() { return Clock ? Clock() : SysUtils::Now(); }

int TimerRegistrations() { return TimerRegistrationCount; }

// Whether a hook is left is noted first, and everything is cleaned up before anything is thrown,
// so a failed check still leaves no hook and an empty panel list. If both checks fail, only the
// hook is reported.
void Finalize() {
  const bool hookLeft = AppHooks::KeyboardHookInstalled();
  RemoveKeyboardHook();
  HookList.clear();
  if (DFSKb::Loaded()) DFSKb::UnloadKeyboardMonitor();
  if (hookLeft) throw EStatusBarAssertion("TdfsStatusBar: Keyboard hook still installed");
  if (TimerRegistrationCount != 0) throw EStatusBarAssertion("TdfsStatusBar: Unbalanced timer registrations");
}

}  // namespace dfsStatusBar

// ====================================================================== TdfsGaugeAttrs
KV_CLASS_IMPL(TdfsGaugeAttrs, TPersistent) {
  c.Property("Style", &TdfsGaugeAttrs::GetStyle, &TdfsGaugeAttrs::SetStyle)
      .Names({"gsPercent", "gsIndeterminate", "gsIndeterminate2"})
      .Default(gsPercent);
  c.Property("Position", &TdfsGaugeAttrs::GetPosition, &TdfsGaugeAttrs::SetPosition).Default(0);
  c.Property("Speed", &TdfsGaugeAttrs::GetSpeed, &TdfsGaugeAttrs::SetSpeed).Default(4);
  c.Property("Color", &TdfsGaugeAttrs::GetColor, &TdfsGaugeAttrs::SetColor).Kind(TPropKind::pkColor).Default(clHighlight);
  c.Property("TextColor", &TdfsGaugeAttrs::GetTextColor, &TdfsGaugeAttrs::SetTextColor)
      .Kind(TPropKind::pkColor)
      .Default(clHighlightText);
}

TdfsGaugeAttrs::TdfsGaugeAttrs(TdfsStatusPanel* AOwner) : FOwner(AOwner) {}

TPersistent* TdfsGaugeAttrs::GetOwner() const { return FOwner; }

void TdfsGaugeAttrs::Assign(const TPersistent* Source) {
  if (auto* src = dynamic_cast<const TdfsGaugeAttrs*>(Source)) {
    SetPosition(src->GetPosition());
    SetStyle(src->GetStyle());
    return;
  }
  TPersistent::Assign(Source);
}

void TdfsGaugeAttrs::SetStyle(TdfsGaugeStyle Value) {
  if (Value == FStyle) return;
  TdfsStatusPanel* p = FOwner;
  const bool gauge = p && p->GetPanelType() == sptGauge;
  // The timer entry belongs to the old style, so it is taken off before FStyle changes, and a new
  // one is made afterwards. A change from one indeterminate style to the other goes through both
  // steps.
  if (gauge && IsIndeterminate(FStyle) && p->GetEnabled()) p->Panels()->DeregisterTimer(p);
  FStyle = Value;
  if (p) p->RedrawPanel();
  if (gauge && IsIndeterminate(FStyle) && p->GetEnabled()) p->Panels()->RegisterTimer(p);
}

void TdfsGaugeAttrs::SetPosition(int Value) {
  // 130 becomes 100 and -5 becomes 0, so DrawGauge can use the position as a percentage without
  // checking it.
  const auto v = static_cast<TPercent>(std::clamp(Value, 0, 100));
  if (v == FPosition) return;
  FPosition = v;
  if (FOwner) FOwner->RedrawPanel();
}

void TdfsGaugeAttrs::SetSpeed(int32_t Value) {
  if (Value <= 0 || Value == FSpeed) return;
  FSpeed = Value;
  // Keeps the direction of a running animation: with a step of -4, a new speed of 7 gives a step
  // of -7. Speeds of 0 or less are refused, because the sign of the step is what tells the
  // direction.
  if (FOwner) FOwner->FAnimationStep = FOwner->FAnimationStep < 0 ? -FSpeed : FSpeed;
}

void TdfsGaugeAttrs::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  if (FOwner) {
    // The ramp bitmap is painted in the gauge colour, so it is dropped here and made again when it
    // is next drawn.
    FOwner->DropRamp();
    FOwner->RedrawPanel();
  }
}

void TdfsGaugeAttrs::SetTextColor(TColor Value) {
  if (Value == FTextColor) return;
  FTextColor = Value;
  if (FOwner) FOwner->RedrawPanel();
}

// ====================================================================== TdfsStatusPanel
KV_CLASS_IMPL(TdfsStatusPanel, TCollectionItem) {
  c.Property("GaugeAttrs", &TdfsStatusPanel::GetGaugeAttrs);
  c.Property("Alignment", &TdfsStatusPanel::GetAlignment, &TdfsStatusPanel::SetAlignment)
      .Names({"taLeftJustify", "taRightJustify", "taCenter"})
      .Default(TAlignment::taLeftJustify);
  c.Property("Bevel", &TdfsStatusPanel::GetBevel, &TdfsStatusPanel::SetBevel)
      .Names({"pbNone", "pbLowered", "pbRaised"})
      .Default(TStatusPanelBevel::pbLowered);
  c.Property("BorderWidth", &TdfsStatusPanel::GetBorderWidth, &TdfsStatusPanel::SetBorderWidth).Default(0);
  c.Property("BiDiMode", &TdfsStatusPanel::GetBiDiMode, &TdfsStatusPanel::SetBiDiMode)
      .Names({"bdLeftToRight", "bdRightToLeft", "bdRightToLeftNoAlign", "bdRightToLeftReadingOnly"});
  c.Property("ParentBiDiMode", &TdfsStatusPanel::GetParentBiDiMode, &TdfsStatusPanel::SetParentBiDiMode).Default(true);
  c.Property("PanelType", &TdfsStatusPanel::GetPanelType, &TdfsStatusPanel::SetPanelType)
      .Names({"sptNormal", "sptCapsLock", "sptNumLock", "sptScrollLock", "sptDate", "sptTime", "sptDateTime",
              "sptTimeDate", "sptEllipsisText", "sptEllipsisPath", "sptGlyph", "sptGauge", "sptOwnerDraw"})
      .Default(sptNormal);
  c.Property("Text", &TdfsStatusPanel::GetText, &TdfsStatusPanel::SetText).Stored(&TdfsStatusPanel::IsTextStored);
  c.Property("DateFormat", &TdfsStatusPanel::GetDateFormat, &TdfsStatusPanel::SetDateFormat).Default("");
  c.Property("TimeFormat", &TdfsStatusPanel::GetTimeFormat, &TdfsStatusPanel::SetTimeFormat).Default("");
  c.Property("Enabled", &TdfsStatusPanel::GetEnabled, &TdfsStatusPanel::SetEnabled).Default(true);
  c.Property("Width", &TdfsStatusPanel::GetWidth, &TdfsStatusPanel::SetWidth);
  c.Property("AutoFit", &TdfsStatusPanel::GetAutoFit, &TdfsStatusPanel::SetAutoFit).Default(false);
  c.Property("Hint", &TdfsStatusPanel::FHint).Default("");
}

// Alignment, bevel, reading direction and width are not kept in the panel but in an entry of the
// bar's list. The bar owns the entry and the panel keeps a plain pointer to it, which stays valid
// when the list is reordered because only the owning pointers move.
TdfsStatusPanel::TdfsStatusPanel(TCollection* ACollection) : TCollectionItem(ACollection) {
  FPanels = dynamic_cast<TdfsStatusPanels*>(ACollection);
  if (!FPanels) throw Exception("TdfsStatusPanel owner must be TdfsStatusPanesls");
  auto& linked = FPanels->StatusBar()->FLinkedPanels;
  linked.push_back(std::make_unique<TdfsLinkedPanel>());
  FLinked = linked.back().get();
  // The panel joined its collection at the end: its layout entry goes to the same place.
  const int index = GetIndex();
  // Needed when the collection reports a place other than the last: with index 1 among 3 entries,
  // the new entry moves from place 2 to place 1. An index of -1 leaves it at the end.
  if (index >= 0 && index < int(linked.size()) - 1) {
    auto entry = std::move(linked.back());
    linked.pop_back();
    linked.insert(linked.begin() + index, std::move(entry));
  }
  FGaugeAttrs = new TdfsGaugeAttrs(this);
  FGlyph = std::make_unique<TPicture>();
  FGlyph->OnChange = [this](TPicture*) { GlyphChanged(); };
}

TdfsStatusPanel::~TdfsStatusPanel() {
  if (FGlyph) FGlyph->OnChange = nullptr;
  delete FGaugeAttrs;
}

void TdfsStatusPanel::BeforeDestruction() {
  // Detaching comes first because it decides by panel type and gauge style. Once FGaugeAttrs is
  // gone an indeterminate gauge would no longer be recognised, and its pointer would stay in the
  // timer list after the panel is freed. The layout entry is removed here too, while the bar can
  // still be reached.
  if (FPanels && GetEnabled()) Detach();
  FGlyph.reset();
  delete FGaugeAttrs;
  FGaugeAttrs = nullptr;
  FRamp.reset();
  if (FPanels && FLinked) {
    auto& linked = FPanels->StatusBar()->FLinkedPanels;
    linked.erase(std::remove_if(linked.begin(), linked.end(), [this](auto& l) { return l.get() == FLinked; }),
                 linked.end());
    FLinked = nullptr;
  }
  TCollectionItem::BeforeDestruction();
}

TdfsStatusBar* TdfsStatusPanel::StatusBar() const { return FPanels ? FPanels->StatusBar() : nullptr; }

bool TdfsStatusPanel::IsIndeterminateGauge() const {
  return FPanelType == sptGauge && FGaugeAttrs && IsIndeterminate(FGaugeAttrs->GetStyle());
}
bool TdfsStatusPanel::IsLockKind() const { return IsLock(FPanelType); }
bool TdfsStatusPanel::IsDateTimeKind() const { return IsDateOrTime(FPanelType); }
// Date and time texts are worked out from the clock, so they are not stored.
bool TdfsStatusPanel::IsTextStored() const { return !IsDateOrTime(FPanelType) && !FText.empty(); }

// Registers by the current type and gauge style; the caller has checked GetEnabled before. Plain
// text, glyph and percentage gauge panels need no source and fall through.
void TdfsStatusPanel::Attach() {
  if (IsLock(FPanelType))
    dfsStatusBar::AttachLockPanel(this);
  else if (IsDateOrTime(FPanelType) || IsIndeterminateGauge())
    FPanels->RegisterTimer(this);
}

void TdfsStatusPanel::Detach() {
  if (IsLock(FPanelType))
    dfsStatusBar::DetachLockPanel(this);
  else if (IsDateOrTime(FPanelType) || IsIndeterminateGauge())
    FPanels->DeregisterTimer(this);
}

// Puts the animation back to the left edge, moving right. The step of 1 only serves when there are
// no gauge attributes.
void TdfsStatusPanel::RestartAnimation() {
  FAnimationOffset = 0;
  FAnimationStep = FGaugeAttrs ? FGaugeAttrs->GetSpeed() : 1;
}

void TdfsStatusPanel::DropRamp() { FRamp.reset(); }

void TdfsStatusPanel::SetPanelType(TdfsStatusPanelType Value) {
  if (Value == FPanelType) return;
  // The old registration has to be undone while FPanelType still names the type it was made for.
  if (GetEnabled()) Detach();
  FPanelType = Value;
  switch (Value) {
    case sptCapsLock:
    case sptNumLock:
    case sptScrollLock:
      // The text is set before AutoFit, so that the width is fitted to the new text; SetText
      // itself fits only a panel that already has AutoFit.
      SetText(Value == sptCapsLock ? dfsStatusBar::SCapsLock
                                   : Value == sptNumLock ? dfsStatusBar::SNumLock : dfsStatusBar::SScrollLock);
      SetAutoFit(true);
      if (GetEnabled()) dfsStatusBar::AttachLockPanel(this);
      break;
    case sptDate:
    case sptTime:
    case sptDateTime:
    case sptTimeDate:
      SetAutoFit(false);
      // FPanelType already has the new value here, as RegisterTimer chooses the interval by it.
      if (GetEnabled()) FPanels->RegisterTimer(this);
      UpdateDateTime();
      break;
    case sptEllipsisText:
    case sptEllipsisPath:
      SetAutoFit(false);
      // The three dots are a marker that GetHint replaces with the full text. A hint that is
      // already set is kept.
      if (FHint.empty()) FHint = "...";
      break;
    case sptGlyph:
      SetAutoFit(true);
      break;
    case sptGauge:
      SetAutoFit(false);
      SetAlignment(TAlignment::taCenter);
      if (IsIndeterminate(FGaugeAttrs->GetStyle())) {
        // Disabled so that the animation does not run until the owner enables the panel.
        SetEnabled(false);
        // SetEnabled does nothing for a panel that is already disabled, so the restart is asked
        // for here as well.
        RestartAnimation();
      }
      break;
    default:
      SetAutoFit(false);
      break;
  }
  RedrawPanel();
}

void TdfsStatusPanel::SetAutoFit(bool Value) {
  FAutoFit = Value;
  FitWidth();
}

bool TdfsStatusPanel::GetEnabled() const {
  TdfsStatusBar* bar = StatusBar();
  // While the bar is being written the panel's own flag is answered, so that a disabled bar does
  // not make its panels look disabled in the stored data. At other times a panel counts as enabled
  // only if both it and its bar are.
  if (!bar || bar->ComponentState.Contains(TComponentStateItem::csWriting)) return FEnabled;
  return FEnabled && bar->GetEnabled();
}

void TdfsStatusPanel::SetEnabled(bool Value) {
  // Only a change attaches or detaches, so that registrations stay balanced.
  if (Value == FEnabled) return;
  FEnabled = Value;
  EnabledChanged();
}

// Runs after the panel's own flag has changed, and for each panel after the bar's state has
// changed, so GetEnabled already tells the new state. A disabled panel has its animation set back,
// so that it starts from the left when it is enabled again.
void TdfsStatusPanel::EnabledChanged() {
  if (GetEnabled())
    Attach();
  else
    Detach();
  if (!GetEnabled()) RestartAnimation();
  RedrawPanel();
}

void TdfsStatusPanel::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  RedrawPanel();
  FitWidth();
}

void TdfsStatusPanel::SetDateFormat(const std::string& Value) {
  FDateFormat = Value;
  UpdateDateTime();
}

void TdfsStatusPanel::SetTimeFormat(const std::string& Value) {
  FTimeFormat = Value;
  UpdateDateTime();
}

void TdfsStatusPanel::SetGlyph(const TPicture* Value) { FGlyph->Assign(Value); }

void TdfsStatusPanel::SetGaugeAttrs(TdfsGaugeAttrs* Value) {
  if (Value == FGaugeAttrs || !Value) return;
  // The panel takes over the object passed in and frees the old one, so the caller must not free
  // it.
  delete FGaugeAttrs;
  FGaugeAttrs = Value;
}

void TdfsStatusPanel::SetBorderWidth(TBorderWidth Value) {
  FBorderWidth = std::max(Value, 0);
  FitWidth();
  RedrawPanel();
}

std::string TdfsStatusPanel::GetHint() const {
  std::string hint = FHint;
  TdfsStatusBar* bar = StatusBar();
  const bool designing = bar && bar->ComponentState.Contains(TComponentStateItem::csDesigning);
  // An ellipsis panel may have its text cut to fit, so its marker hint becomes the full text.
  // While designing, the marker itself is answered.
  if (IsEllipsis(FPanelType) && !designing && FHint == "...") hint = FText;
  // The handler gets the string by reference and has the last word, even over an empty hint.
  // HintAt takes an empty result as no hint.
  DoHintText(hint);
  return hint;
}

void TdfsStatusPanel::DoHintText(std::string& Hint) const {
  if (OnHintText) OnHintText(StatusBar(), const_cast<TdfsStatusPanel*>(this), Hint);
}

// The default value is for a panel whose layout entry is gone, as it is after BeforeDestruction;
// the getters below do the same.
TAlignment TdfsStatusPanel::GetAlignment() const { return FLinked ? FLinked->Alignment : TAlignment::taLeftJustify; }
void TdfsStatusPanel::SetAlignment(TAlignment Value) {
  if (!FLinked) return;
  FLinked->Alignment = Value;
  RedrawPanel();
}
TStatusPanelBevel TdfsStatusPanel::GetBevel() const { return FLinked ? FLinked->Bevel : TStatusPanelBevel::pbLowered; }
void TdfsStatusPanel::SetBevel(TStatusPanelBevel Value) {
  if (!FLinked || FLinked->Bevel == Value) return;
  FLinked->Bevel = Value;
  if (TdfsStatusBar* bar = StatusBar()) bar->Invalidate();
}
TBiDiMode TdfsStatusPanel::GetBiDiMode() const { return FLinked ? FLinked->BiDiMode : TBiDiMode::bdLeftToRight; }
void TdfsStatusPanel::SetBiDiMode(TBiDiMode Value) {
  if (!FLinked) return;
  FLinked->BiDiMode = Value;
  // A mode set explicitly ends the following of the parent's mode. Assign therefore copies
  // ParentBiDiMode after BiDiMode; the other way round the copied flag would be lost.
  FLinked->ParentBiDiMode = false;
}
bool TdfsStatusPanel::GetParentBiDiMode() const { return FLinked ? FLinked->ParentBiDiMode : true; }
void TdfsStatusPanel::SetParentBiDiMode(bool Value) {
  if (FLinked) FLinked->ParentBiDiMode = Value;
}
int32_t TdfsStatusPanel::GetWidth() const { return FLinked ? FLinked->Width : 0; }

void TdfsStatusPanel::SetWidth(int32_t Value) {
  TdfsStatusBar* bar = StatusBar();
  if (!FLinked || !bar) return;
  const bool loading = bar->ComponentState.Contains(TComponentStateItem::csLoading);
  // An auto-fitted panel ignores a width set from outside, as FitWidth works it out; only while
  // loading is the stored width taken. After a change an indeterminate gauge starts over, because
  // its offset could lie beyond the new edge.
  if ((!FAutoFit || loading) && Value != FLinked->Width) {
    FLinked->Width = Value;
    bar->Invalidate();
    if (IsIndeterminateGauge()) {
      RestartAnimation();
      RedrawPanel();
    }
  }
}

void TdfsStatusPanel::SetPanelIndex(int Value) {
  TdfsStatusBar* bar = StatusBar();
  const int current = GetIndex();
  if (!bar || current < 0 || Value == current) return;
  if (Value < 0 || Value >= FPanels->Count()) throw EListError(SysUtils::Format("List index out of bounds (%d)", {Value}));
  auto& linked = bar->FLinkedPanels;
  auto it = std::find_if(linked.begin(), linked.end(), [this](auto& l) { return l.get() == FLinked; });
  // The layout entry moves with the panel, otherwise the rectangles would go to the wrong panels.
  // Moving A to index 2 in A, B, C: taking it out leaves B, C, and inserting at 2 gives B, C, A.
  if (it != linked.end()) {
    auto entry = std::move(*it);
    linked.erase(it);
    linked.insert(linked.begin() + std::min<size_t>(size_t(Value), linked.size()), std::move(entry));
  }
  SetIndex(Value);
}

std::string TdfsStatusPanel::GetDisplayName() const {
  if (FPanelType != sptNormal && !IsEllipsis(FPanelType)) return PanelTypeNames[static_cast<int>(FPanelType)];
  if (!FText.empty()) return FText;
  return TCollectionItem::GetDisplayName();
}

void TdfsStatusPanel::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TdfsStatusPanel*>(Source);
  if (!src) return TCollectionItem::Assign(Source);
  FGaugeAttrs->Assign(src->FGaugeAttrs);
  SetAlignment(src->GetAlignment());
  SetBevel(src->GetBevel());
  SetBiDiMode(src->GetBiDiMode());
  SetParentBiDiMode(src->GetParentBiDiMode());
  SetGlyph(src->GetGlyph());
  SetText(src->GetText());
  SetDateFormat(src->GetDateFormat());
  SetTimeFormat(src->GetTimeFormat());
  // The source's own flag is copied rather than GetEnabled, which would mix in the state of its
  // bar. The hint below is likewise the raw field, so the three-dot marker is carried over and not
  // the text it stands for.
  SetEnabled(src->FEnabled);
  SetWidth(src->GetWidth());
  SetAutoFit(src->GetAutoFit());
  SetHint(src->FHint);
  OnDrawPanel = src->OnDrawPanel;
  OnHintText = src->OnHintText;
  SetPanelType(src->GetPanelType());
}

int32_t TdfsStatusPanel::TextWidthInBar(const std::string& Text) const {
  TdfsStatusBar* bar = StatusBar();
  TCanvas* canvas = bar ? bar->MeasureCanvas() : nullptr;
  if (!canvas) return -1;
  return canvas->TextWidth(Text);
}

void TdfsStatusPanel::FitWidth() {
  TdfsStatusBar* bar = StatusBar();
  // Nothing is measured until the bar has a window; InitWidget then fits the auto-fitted panels,
  // or Loaded does so after loading.
  if (FAutoFit && bar && bar->HandleAllocated() && FLinked) {
    const int32_t tw = TextWidthInBar(FText);
    const int32_t gw = FGlyph ? FGlyph->GetWidth() : 0;
    int32_t width;
    // With no border, a text 40 pixels wide gives 46. In a glyph panel a picture 16 pixels wide
    // gives 20 alone and 40 + 2 + 16 + 4 = 62 with that text. The extra pixels leave room for the
    // bevel and some space beside the contents.
    if (FPanelType == sptGlyph)
      width = FText.empty() ? gw + FBorderWidth + 4 : tw + 2 + 2 * FBorderWidth + gw + 4;
    else
      width = tw + 6 + FBorderWidth;
    if (width != FLinked->Width) {
      FLinked->Width = width;
      bar->Invalidate();
    }
  }
  RedrawPanel();
}

void TdfsStatusPanel::UpdateDateTime() {
  if (!IsDateOrTime(FPanelType)) return;
  const std::string date = FDateFormat.empty() ? FormatSettings.ShortDateFormat : FDateFormat;
  const std::string time = FTimeFormat.empty() ? FormatSettings.LongTimeFormat : FTimeFormat;
  std::string format;
  switch (FPanelType) {
    case sptDate: format = date; break;
    case sptTime: format = time; break;
    case sptDateTime: format = date + " " + time; break;
    default: format = time + " " + date; break;
  }
  const std::string text = SysUtils::FormatDateTime(format, dfsStatusBar::CurrentTime());
  // Most ticks leave a text without seconds as it was, and comparing first saves the redraw. The
  // field is set directly, so the width is not fitted again.
  if (text != FText) {
    FText = text;
    RedrawPanel();
  }
}

void TdfsStatusPanel::GlyphChanged() { FitWidth(); }

void TdfsStatusPanel::DoDrawPanel(TCanvas& Canvas, const TRect& Rect) {
  TdfsStatusBar* bar = StatusBar();
  const bool designing = bar && bar->ComponentState.Contains(TComponentStateItem::csDesigning);
  // The handler replaces the panel's own painting, but not while designing, where PaintPanel shows
  // a placeholder text instead.
  if (!designing && FPanelType == sptOwnerDraw && OnDrawPanel) {
    OnDrawPanel(bar, this, Rect);
    return;
  }
  PaintPanel(Canvas, Rect);
}

void TdfsStatusPanel::RedrawPanel() {
  TdfsStatusBar* bar = StatusBar();
  if (!bar || !bar->HandleAllocated()) return;
  // The layout's place of the panel, as the platform's status bar reports its rectangle.
  const auto& linked = bar->FLinkedPanels;
  auto it = std::find_if(linked.begin(), linked.end(), [this](auto& l) { return l.get() == FLinked; });
  if (it == linked.end()) return;
  const TRect r = bar->PanelRect(int(it - linked.begin()));
  // A panel without width has an empty rectangle and is not drawn.
  if (r.IsEmpty()) return;
  TCanvas& canvas = *bar->GetCanvas();
  canvas.Font->Assign(*bar->GetFont());
  // A change of the panel (a run's progress, a text) draws it at once. Where the memory has no
  // room for its picture the drawing is left to the bar's next paint, which says so: the change
  // itself, and whatever made it, goes on.
  try {
    PaintPanel(canvas, r);
  } catch (const EOutOfMemory&) {
    bar->Invalidate();
    return;
  }
  AppHooks::PresentCanvas(*bar);
}

uint32_t TdfsStatusPanel::TextFormat(TAlignment Alignment) const {
  uint32_t format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (Alignment == TAlignment::taRightJustify) format |= DT_RIGHT;
  if (Alignment == TAlignment::taCenter) format |= DT_CENTER;
  return format;
}

void TdfsStatusPanel::PaintPanel(TCanvas& Canvas, const TRect& Rect) {
  TdfsStatusBar* bar = StatusBar();
  if (!bar || !bar->HandleAllocated() || Rect.IsEmpty()) return;
  // The inset of one pixel on each side keeps the bevel lines that Paint has drawn around the
  // panel.
  const TRect r(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1);
  if (r.IsEmpty()) return;
  // The panel is composed in a bitmap and copied in one go, so that no half-drawn state shows.
  // From here on coordinates start at 0 in the picture, not in the bar. A disabled panel skips the
  // switch and is copied as an empty area in the bar's colour.
  TBitmap picture(r.Width(), r.Height());
  TCanvas& c = *picture.GetCanvas();
  c.Font->Assign(*Canvas.Font);
  c.Brush->SetColor(bar->GetColor());
  c.Brush->SetStyle(bsSolid);
  c.FillRect(TRect(0, 0, r.Width(), r.Height()));
  const TRect area(FBorderWidth, FBorderWidth, r.Width() - FBorderWidth, r.Height() - FBorderWidth);
  const bool designing = bar->ComponentState.Contains(TComponentStateItem::csDesigning);
  if (GetEnabled()) {
    switch (FPanelType) {
      case sptCapsLock:
      case sptNumLock:
      case sptScrollLock: DrawKeyLock(c, area); break;
      case sptGlyph: DrawGlyph(c, area); break;
      case sptGauge:
        if (IsIndeterminate(FGaugeAttrs->GetStyle()))
          DrawIndeterminateGauge(c, area);
        else
          DrawGauge(c, area);
        break;
      case sptOwnerDraw:
        if (!designing) return;  // an owner-drawn panel without a handler shows nothing at all
        DrawTextBased(c, area);
        break;
      default: DrawTextBased(c, area); break;
    }
  }
  Canvas.Draw(r.Left, r.Top, &picture);
}

void TdfsStatusPanel::DrawTextBased(TCanvas& Canvas, const TRect& R) {
  TdfsStatusBar* bar = StatusBar();
  TRect rect = R;
  // An auto-fitted panel is centred whatever its alignment, which spreads the spare pixels of
  // FitWidth over both sides.
  TAlignment alignment = FAutoFit ? TAlignment::taCenter : GetAlignment();
  if (alignment == TAlignment::taRightJustify) rect.Right -= 1;
  uint32_t format = TextFormat(alignment);
  if (FPanelType == sptEllipsisText) format |= DT_END_ELLIPSIS;
  if (FPanelType == sptEllipsisPath) format |= DT_PATH_ELLIPSIS;
  const bool designing = bar && bar->ComponentState.Contains(TComponentStateItem::csDesigning);
  const std::string text = (FPanelType == sptOwnerDraw && designing) ? " *OD* " : FText;
  TFontColorGuard guard(Canvas);
  if (bar) Canvas.Font->SetColor(bar->GetFont()->GetColor());
  DrawTextIn(Canvas, text, rect, format);
}

void TdfsStatusPanel::DrawKeyLock(TCanvas& Canvas, const TRect& R) {
  TdfsStatusBar* bar = StatusBar();
  // With the monitor the last pushed state counts; otherwise the key is read at this moment, so a
  // plain redraw is enough to bring the panel up to date. The text is grey while the key is off.
  const bool on = bar && bar->GetUseMonitorDLL() ? FKeyState : dfsStatusBar::KeyToggled(dfsStatusBar::LockKey(FPanelType));
  TFontColorGuard guard(Canvas);
  Canvas.Font->SetColor(on && bar ? bar->GetFont()->GetColor() : clGrayText);
  DrawTextIn(Canvas, FText, R, TextFormat(FAutoFit ? TAlignment::taCenter : GetAlignment()));
}

void TdfsStatusPanel::DrawGlyph(TCanvas& Canvas, const TRect& R) {
  TdfsStatusBar* bar = StatusBar();
  const int32_t tw = FText.empty() ? 0 : Canvas.TextWidth(FText) + 2;
  const int32_t gw = FGlyph->GetWidth();
  const int32_t gh = FGlyph->GetHeight();
  const TAlignment alignment = GetAlignment();
  int32_t left;
  // The picture and its text are centred as one block. In an area 60 wide starting at 0, a
  // 16-pixel picture with a 20-pixel text (tw is 22) gives left = (60 - 16 - 22) / 2 = 11, and the
  // text starts at 11 + 16 + 2 = 29.
  if (alignment == TAlignment::taCenter || FAutoFit)
    left = R.Left + (R.Width() - gw - tw) / 2;
  else if (alignment == TAlignment::taRightJustify)
    left = R.Right - gw;
  else
    left = R.Left;
  const int32_t top = R.Top + (R.Height() - gh) / 2;
  if (TGraphic* graphic = FGlyph->GetGraphic(); graphic && !graphic->GetEmpty()) {
    // Only an exact TBitmap is copied pixel by pixel; a class derived from it is drawn like other
    // graphics.
    if (typeid(*graphic) == typeid(TBitmap)) {
      // A bitmap glyph is drawn transparently: its bottom-left pixel's colour is left out.
      const auto* bitmap = static_cast<const TBitmap*>(graphic);
      const TColor transparent = bitmap->GetPixelColor(0, gh - 1);
      for (int32_t y = 0; y < gh; ++y)
        for (int32_t x = 0; x < gw; ++x) {
          const TColor pixel = bitmap->GetPixelColor(x, y);
          if (pixel != transparent) Canvas.SetPixel(left + x, top + y, pixel);
        }
    } else {
      Canvas.Draw(left, top, graphic);
    }
  }
  if (!FText.empty()) {
    const int32_t x = alignment == TAlignment::taRightJustify ? left - tw - 2 : left + gw + 2;
    TFontColorGuard guard(Canvas);
    if (bar) Canvas.Font->SetColor(bar->GetFont()->GetColor());
    DrawTextIn(Canvas, FText, TRect(x, R.Top, x + tw, R.Bottom), DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

void TdfsStatusPanel::DrawGauge(TCanvas& Canvas, const TRect& R) {
  TdfsStatusBar* bar = StatusBar();
  // In an area 150 wide a position of 40 fills 60 pixels, and the remaining 90 take the bar's
  // colour. At 0 or 100 one of the two rectangles is empty.
  const int32_t fill = MulDiv(R.Width(), FGaugeAttrs->GetPosition(), 100);
  const TRect filled(R.Left, R.Top, R.Left + fill, R.Bottom);
  const TRect rest(R.Left + fill, R.Top, R.Right, R.Bottom);
  Canvas.Brush->SetStyle(bsSolid);
  Canvas.Brush->SetColor(FGaugeAttrs->GetColor());
  Canvas.FillRect(filled);
  Canvas.Brush->SetColor(bar ? bar->GetColor() : clBtnFace);
  Canvas.FillRect(rest);
  const std::string text = FText.empty() ? SysUtils::IntToStr(FGaugeAttrs->GetPosition()) + "%" : FText;
  const uint32_t format = TextFormat(GetAlignment());
  TFontColorGuard guard(Canvas);
  // The text is drawn twice, each time clipped to one part, so that it changes
  // colour exactly at the fill edge.
  auto drawClipped = [&](const TRect& Clip, TColor Color) {
    Canvas.Font->SetColor(Color);
    TDeviceContext* dc = Canvas.GetHandle();
    // Intersecting can only make the clip area smaller. Without restoring the saved state the
    // second part, which lies outside the first, would have nothing left to draw in.
    const int level = dc->SaveDC();
    dc->IntersectClipRect(Clip.Left, Clip.Top, Clip.Right, Clip.Bottom);
    DrawTextIn(Canvas, text, R, format);
    Canvas.GetHandle()->RestoreDC(level);
  };
  drawClipped(filled, FGaugeAttrs->GetTextColor());
  drawClipped(rest, bar ? bar->GetFont()->GetColor() : clWindowText);
}

void TdfsStatusPanel::MakeGaugeRamp() {
  TdfsStatusBar* bar = StatusBar();
  const int32_t height = std::max(bar ? bar->GetHeight() : 1, 1);
  const TColor back = ColorToRGB(bar ? bar->GetColor() : clBtnFace);
  const TColor gauge = ColorToRGB(FGaugeAttrs->GetColor());
  FRamp = std::make_unique<TBitmap>(100, height);
  TCanvas& c = *FRamp->GetCanvas();
  c.Brush->SetStyle(bsSolid);
  // Blends one colour channel from the background at column 0 to the gauge colour at column 99.
  // With g = 0 and b = 99, column 33 gets 66.
  auto channel = [](int g, int b, int i) { return static_cast<uint8_t>(std::trunc((g - b) * double(i) / 99.0 + b)); };
  for (int i = 0; i < 100; ++i) {
    c.Brush->SetColor(RGB(channel(GetRValue(gauge), GetRValue(back), i), channel(GetGValue(gauge), GetGValue(back), i),
                          channel(GetBValue(gauge), GetBValue(back), i)));
    c.FillRect(TRect(i, 0, i + 1, height));
  }
}

void TdfsStatusPanel::DrawIndeterminateGauge(TCanvas& Canvas, const TRect& R) {
  // The offset advances with each drawing and not by the clock, so a redraw for another reason,
  // such as a new text, also moves the animation by one step.
  FAnimationOffset += FAnimationStep;
  const int32_t speed = FGaugeAttrs->GetSpeed();
  if (FGaugeAttrs->GetStyle() == gsIndeterminate) {
    Canvas.Pen->SetColor(FGaugeAttrs->GetColor());
    Canvas.Pen->SetStyle(psSolid);
    Canvas.Brush->SetColor(FGaugeAttrs->GetColor());
    Canvas.Brush->SetStyle(bsSolid);
    // The ball takes the middle third of the height: an area 17 high gives third = 5 and d = 7. In
    // a width of 100 with speed 4 it turns at offset 92, because 92 + 7 + 1 reaches 100, and it
    // turns again at offset 0.
    const int32_t third = R.Height() / 3;
    const int32_t top = R.Top + third;
    const int32_t bottom = R.Bottom - third;
    const int32_t d = bottom - top;
    if (FAnimationStep > 0 && FAnimationOffset + d + 1 >= R.Width())
      FAnimationStep = -speed;
    else if (FAnimationStep < 0 && FAnimationOffset <= 1)
      FAnimationStep = speed;
    Canvas.Ellipse(R.Left + FAnimationOffset - 1, top - 1, R.Left + FAnimationOffset + d + 1, bottom + 1);
    return;
  }
  // The ramp is made on first use and kept until the gauge colour changes or the panel goes.
  if (!FRamp) MakeGaugeRamp();
  const int32_t rampWidth = FRamp->GetWidth();
  // On the right the ramp turns once its left end reaches the edge; on the left it first runs out
  // completely, to an offset of -100 for its 100 columns.
  if (FAnimationStep > 0 && FAnimationOffset + 1 >= R.Width())
    FAnimationStep = -speed;
  else if (FAnimationStep < 0 && FAnimationOffset <= -rampWidth)
    FAnimationStep = speed;
  const bool movingRight = FAnimationStep > 0;
  const int32_t x = R.Left + FAnimationOffset;
  const int32_t rest = R.Right - x;
  int32_t width = rampWidth;
  int32_t first = 0;
  // In an area 150 wide starting at 0, an offset of 120 leaves 30 pixels. Moving left, first is 70
  // and the columns run from 99 down to 70, so the gauge colour is in front. Moving right, columns
  // 0 to 29 are drawn and the rest lies beyond the edge.
  if (rampWidth >= rest) {
    // Cut to the rest of the area: the trailing part of the ramp is dropped.
    width = std::max(rest, 0);
    first = movingRight ? 0 : rampWidth - width;
  }
  // Each ramp column is one colour; moving left the ramp is mirrored so that
  // the gauge colour always leads.
  Canvas.Brush->SetStyle(bsSolid);
  for (int32_t j = 0; j < width; ++j) {
    const int32_t column = movingRight ? first + j : first + (width - 1 - j);
    Canvas.Brush->SetColor(FRamp->GetPixelColor(column, 0));
    Canvas.FillRect(TRect(x + j, R.Top, x + j + 1, R.Bottom));
  }
}

void TdfsStatusPanel::PanelClick() {
  if (OnClick) OnClick(this);
}

// ====================================================================== TdfsStatusPanels
KV_CLASS_IMPL(TdfsStatusPanels, TCollection) {}

TdfsStatusPanels::TdfsStatusPanels(TdfsStatusBar* AStatusBar)
    : TCollection(TdfsStatusPanel::StaticClass(), TCollection::ItemFactoryOf<TdfsStatusPanel>(), nullptr),
      FStatusBar(AStatusBar) {
  PropName = "Panels";
}

TdfsStatusPanels::~TdfsStatusPanels() {
  // Clearing destroys the panels, which take themselves off the timer list, so this has to happen
  // while the list and the timer still exist.
  Clear();
  FreeAndNil(FTimer);
}

// No item means that the collection as a whole has changed, for which the bar is repainted.
void TdfsStatusPanels::Update(TCollectionItem* Item) {
  if (Item)
    static_cast<TdfsStatusPanel*>(Item)->RedrawPanel();
  else if (FStatusBar)
    FStatusBar->Invalidate();
}

void TdfsStatusPanels::RegisterTimer(TdfsStatusPanel* Panel) {
  if (IsOnTimer(Panel)) return;
  if (!FTimer) {
    FTimer = new TTimer(FStatusBar);
    FTimer->SetInterval(60000);
    FTimer->SetOnTimer([this](TObject*) { TimerTick(); });
    // Today is noted when the timer is made, so that TimerTick reports only a later change of
    // date.
    FLastDate = std::floor(dfsStatusBar::CurrentTime());
  }
  const bool first = FTimerList.empty();
  FTimerList.push_back(Panel);
  ++TimerRegistrationCount;
  const TdfsStatusPanelType kind = Panel->GetPanelType();
  // A first date panel gives 60000 ms. A time panel brings a longer interval down to 1000 but
  // leaves a shorter one alone, so it does not slow down a running gauge. An indeterminate gauge
  // sets its own interval, and a date panel that joins others changes nothing.
  if (kind == sptDate && first)
    FTimer->SetInterval(60000);
  else if (IsTimeKind(kind) && (first || FTimer->GetInterval() > 1000))
    FTimer->SetInterval(1000);
  else if (Panel->IsIndeterminateGauge())
    FTimer->SetInterval(dfsStatusBar::IndeterminateInterval);
  FTimer->SetEnabled(true);
}

void TdfsStatusPanels::DeregisterTimer(TdfsStatusPanel* Panel) {
  // A panel that is not in the list does not lower the count, so repeated calls do no harm to it.
  if (RemoveFrom(FTimerList, Panel)) --TimerRegistrationCount;
  if (FTimerList.empty()) {
    FreeAndNil(FTimer);
    return;
  }
  if (!FTimer) return;
  // The interval is worked out anew from the panels that remain: a gauge decides before a time
  // panel, and date panels alone need only 60000 ms.
  bool gauge = false, time = false;
  for (TdfsStatusPanel* p : FTimerList) {
    gauge = gauge || p->IsIndeterminateGauge();
    time = time || IsTimeKind(p->GetPanelType());
  }
  FTimer->SetInterval(gauge ? dfsStatusBar::IndeterminateInterval : time ? 1000 : 60000);
}

int TdfsStatusPanels::TimerInterval() const { return FTimer ? int(FTimer->GetInterval()) : 0; }

bool TdfsStatusPanels::IsOnTimer(const TdfsStatusPanel* Panel) const {
  return std::find(FTimerList.begin(), FTimerList.end(), Panel) != FTimerList.end();
}

void TdfsStatusPanels::TimerTick() {
  // A TDateTime counts days with the time as the fraction, so rounding down leaves the date:
  // 45000.75 becomes 45000. Date panels are updated only on the first tick of a new day, time
  // panels on each tick.
  const TDateTime today = std::floor(dfsStatusBar::CurrentTime());
  const bool dateChanged = today != FLastDate;
  if (dateChanged) FLastDate = today;
  const std::vector<TdfsStatusPanel*> panels = FTimerList;
  for (TdfsStatusPanel* p : panels) {
    if (!IsOnTimer(p)) continue;  // a handler may have taken it off meanwhile
    const TdfsStatusPanelType kind = p->GetPanelType();
    if (IsTimeKind(kind) || (kind == sptDate && dateChanged)) p->UpdateDateTime();
    if (p->IsIndeterminateGauge()) p->RedrawPanel();
  }
}

// ====================================================================== TdfsStatusBar
KV_CLASS_IMPL(TdfsStatusBar, TCustomControl) {
  c.Property("UseMonitorDLL", &TdfsStatusBar::GetUseMonitorDLL, &TdfsStatusBar::SetUseMonitorDLL).Default(false);
  c.Property("Panels", &TdfsStatusBar::GetPanels);
  c.Property("Version", &TdfsStatusBar::GetVersion, &TdfsStatusBar::SetVersion).Stored(false);
  c.Property("UseSystemFont", &TdfsStatusBar::GetUseSystemFont, &TdfsStatusBar::SetUseSystemFont).Default(true);
}

TdfsStatusBar::TdfsStatusBar(TComponent* AOwner) : TCustomControl(AOwner) {
  Forms::EnsureToolkit();
  FContext = std::make_unique<AppHooks::TPostContext>();
  // The one-pixel bitmap offers a canvas for measuring text that does not depend on the bar's
  // window. It has to exist before the font can change, as RefreshFontCopy uses it without a test.
  FMemory = std::make_unique<TBitmap>(1, 1);
  SetColor(clBtnFace);
  SetBounds(0, 0, 200, 19);
  SetAlign(TAlign::alBottom);
  FPanels = std::make_unique<TdfsStatusPanels>(this);
  RefreshFontCopy();
}

TdfsStatusBar::~TdfsStatusBar() {
  // The listener's callback posts through FContext, so the listener goes first.
  FAppHook.reset();
  FContext.reset();
}

void TdfsStatusBar::BeforeDestruction() {
  // The panels are destroyed while the bar is still whole, because each one detaches through the
  // bar and removes its layout entry. A hook entry left after that means an unbalanced
  // registration. It is reported only at the end, when the list is empty, the listener is gone and
  // the base class has done its part.
  if (FPanels) FPanels->Clear();
  const bool unbalanced = !FMainWinHookList.empty();
  FMainWinHookList.clear();
  HookApplication(false);
  TCustomControl::BeforeDestruction();
  if (unbalanced) throw EStatusBarAssertion("Unbalanced MainWinHook registrations");
}

void TdfsStatusBar::Loaded() {
  TCustomControl::Loaded();
  // InitWidget leaves the widths alone while loading, so the auto-fitted panels are measured here,
  // with their final texts and font.
  FitAllPanels();
}

void TdfsStatusBar::RefreshFontCopy() { FMemory->GetCanvas()->Font->Assign(*GetFont()); }

TCanvas* TdfsStatusBar::MeasureCanvas() const { return FMemory ? FMemory->GetCanvas() : nullptr; }

void TdfsStatusBar::FitAllPanels() {
  RefreshFontCopy();
  if (!FPanels) return;
  for (int i = 0; i < FPanels->Count(); ++i) {
    TdfsStatusPanel* p = FPanels->GetItem(i);
    if (p->GetAutoFit()) p->FitWidth();
  }
}

void TdfsStatusBar::InitWidget() {
  TCustomControl::InitWidget();
  if (!ComponentState.Contains(TComponentStateItem::csLoading)) FitAllPanels();
  // Lock panels attached before there was a window have only raised the count; their registration
  // is made up for here.
  if (FMonitorCount > 0 && DFSKb::Loaded()) FMonitorMessage = DFSKb::RegisterMonitorWindow(MonitorWindow());
}

void TdfsStatusBar::DestroyWidget() {
  // The monitor knows the bar by the address in FWidget, so the bar is deregistered before the
  // base class destroys the widget. The count stays as it is, which lets InitWidget register a new
  // window later.
  if (FUseMonitorDLL && FMonitorCount > 0 && DFSKb::Loaded()) DFSKb::DeregisterMonitorWindow(MonitorWindow());
  TCustomControl::DestroyWidget();
}

void TdfsStatusBar::FontChanged() {
  TCustomControl::FontChanged();
  // A font change from outside ends the use of the system font. The flag marks the change that
  // SetUseSystemFont makes itself, which would otherwise clear the setting at once.
  if (!FApplyingSystemFont) FUseSystemFont = false;
  FitAllPanels();
}

void TdfsStatusBar::SetUseSystemFont(bool Value) {
  FUseSystemFont = Value;
  if (!Value) return;
  FApplyingSystemFont = true;
  TFont system;
  SetFont(&system);
  FApplyingSystemFont = false;
}

void TdfsStatusBar::SetEnabled(bool Value) {
  if (Value == GetEnabled()) return;
  // The bar's state has to change before the loop, since EnabledChanged asks GetEnabled, which
  // includes the bar.
  TCustomControl::SetEnabled(Value);
  Invalidate();
  for (int i = 0; i < FPanels->Count(); ++i) FPanels->GetItem(i)->EnabledChanged();
}

uintptr_t TdfsStatusBar::MonitorWindow() const { return reinterpret_cast<uintptr_t>(FWidget); }

TRect TdfsStatusBar::PanelRect(int Index) const {
  if (Index < 0 || Index >= int(FLinkedPanels.size())) return {};
  // The platform's status bar: panels from the left, 2 pixels apart, below a 2-pixel border.
  int32_t left = 0;
  // Widths of 50 and 30 put the second panel at 52 to 82. A panel of width 0 has an empty
  // rectangle but still takes up the 2-pixel gap.
  for (int i = 0; i < Index; ++i) left += FLinkedPanels[size_t(i)]->Width + 2;
  const int32_t width = FLinkedPanels[size_t(Index)]->Width;
  if (width <= 0) return {};
  return TRect(left, 2, left + width, GetClientHeight());
}

TdfsStatusPanel* TdfsStatusBar::PanelAt(TPoint P) const {
  for (int i = 0; i < FPanels->Count(); ++i)
    if (PanelRect(i).Contains(P)) return FPanels->GetItem(i);
  return nullptr;
}

bool TdfsStatusBar::HintAt(TPoint P, std::string& HintText, TRect& CursorRect) const {
  // The rectangle starts as the whole client area and is narrowed to the span in which the answer
  // stays the same. With panels at 0 to 50, 52 to 82 and 84 to 124, of which only the middle one
  // has no hint, a point at 60 gives 50 to 84.
  CursorRect = GetClientRect();
  const int count = FPanels->Count();
  int index = -1;
  for (int i = 0; i < count; ++i)
    if (PanelRect(i).Contains(P)) index = i;
  if (index >= 0) {
    const std::string hint = FPanels->GetItem(index)->GetHint();
    if (!hint.empty()) {
      HintText = hint;
      CursorRect = PanelRect(index);
      return true;
    }
  }
  // No hint here: the cursor rectangle runs between the nearest panels with hints.
  for (int i = count - 1; i >= 0; --i) {
    const TRect r = PanelRect(i);
    if (i != index && r.Right <= P.X && !FPanels->GetItem(i)->GetHint().empty()) {
      CursorRect.Left = r.Right;
      break;
    }
  }
  for (int i = 0; i < count; ++i) {
    const TRect r = PanelRect(i);
    if (i != index && r.Left > P.X && !FPanels->GetItem(i)->GetHint().empty()) {
      CursorRect.Right = r.Left;
      break;
    }
  }
  return false;
}

void TdfsStatusBar::Paint() {
  TCanvas& canvas = *GetCanvas();
  canvas.Brush->SetStyle(bsSolid);
  canvas.Brush->SetColor(GetColor());
  canvas.FillRect(GetClientRect());
  canvas.Pen->SetWidth(1);
  canvas.Pen->SetStyle(psSolid);
  for (int i = 0; i < int(FLinkedPanels.size()); ++i) {
    const TRect r = PanelRect(i);
    if (r.IsEmpty()) continue;
    const TStatusPanelBevel bevel = FLinkedPanels[size_t(i)]->Bevel;
    if (bevel != TStatusPanelBevel::pbNone) {
      const bool lowered = bevel == TStatusPanelBevel::pbLowered;
      // The first colour draws the left and top sides, the second the right and bottom ones;
      // exchanging them turns a sunken panel into a raised one. The last line goes to Left - 1
      // because LineTo leaves out its end point.
      canvas.Pen->SetColor(lowered ? clBtnShadow : clBtnHighlight);
      canvas.MoveTo(r.Left, r.Bottom - 1);
      canvas.LineTo(r.Left, r.Top);
      canvas.LineTo(r.Right - 1, r.Top);
      canvas.Pen->SetColor(lowered ? clBtnHighlight : clBtnShadow);
      canvas.LineTo(r.Right - 1, r.Bottom - 1);
      canvas.LineTo(r.Left - 1, r.Bottom - 1);
    }
    DrawPanel(i, r);
  }
  if (SizeGrip) PaintSizeGrip(canvas);
  if (OnPaint) OnPaint(this);
}

void TdfsStatusBar::DrawPanel(int Index, const TRect& Rect) {
  TdfsLinkedPanel* linked = FLinkedPanels[size_t(Index)].get();
  TdfsStatusPanel* panel = nullptr;
  // The panel is looked up by its entry and not by index, so an entry that belongs to no panel is
  // noticed instead of being drawn with the wrong one.
  for (int i = 0; i < FPanels->Count() && !panel; ++i)
    if (FPanels->GetItem(i)->FLinked == linked) panel = FPanels->GetItem(i);
  if (!panel) throw EStatusBarAssertion("Panel links corrupted");
  TCanvas& canvas = *GetCanvas();
  TFont saved;
  saved.Assign(*canvas.Font);
  canvas.Font->Assign(*MeasureCanvas()->Font);
  // The bar's handler runs first and the panel paints afterwards. An enabled owner-drawn panel
  // without a handler of its own paints nothing outside design mode, so what the bar's handler
  // drew stays; panels of other types paint over it.
  if (OnDrawPanel) OnDrawPanel(this, panel, Rect);
  panel->DoDrawPanel(canvas, Rect);
  canvas.Font->Assign(saved);
}

void TdfsStatusBar::PaintSizeGrip(TCanvas& Canvas) {
  const TRect client = GetClientRect();
  // The grip box: 15 pixels wide at the right edge, 3 below the top to 1 above
  // the bottom, moved up and left by one pixel; painted in the bar's colour.
  TRect box(client.Right - 15 - 1, client.Top + 3 - 1, client.Right - 1, client.Bottom - 1 - 1);
  Canvas.Brush->SetStyle(bsSolid);
  Canvas.Brush->SetColor(GetColor());
  Canvas.FillRect(box);
  Canvas.Pen->SetWidth(1);
  Canvas.Pen->SetStyle(psSolid);
  const int32_t right = box.Right, bottom = box.Bottom;
  // In a bar of 200 x 19 the box runs from (184, 2) to (199, 17), so diagonal(13) goes from (186,
  // 17) to (199, 4).
  auto diagonal = [&](int n) {
    Canvas.MoveTo(right - n, bottom);
    Canvas.LineTo(right, bottom - n);
  };
  Canvas.Pen->SetColor(clBtnHighlight);
  for (int n : {2, 13, 9, 5}) diagonal(n);
  Canvas.MoveTo(right - 1, bottom);
  Canvas.LineTo(right, bottom);
  Canvas.Pen->SetColor(clBtnShadow);
  // Each dark line lies two pixels inside a light one, 11 next to 13, 7 next to 9 and 3 next to 5,
  // which makes the ridges look raised.
  for (int n : {11, 7, 3}) diagonal(n);
  Canvas.MoveTo(box.Left, box.Top);
  Canvas.LineTo(box.Right, box.Top);
}

void TdfsStatusBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  // Click gets no position, so the last mouse point is kept for it. It is stored before the base
  // class runs, so that handlers called from there already see it.
  FLastMouse = TPoint(X, Y);
  TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TdfsStatusBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  FLastMouse = TPoint(X, Y);
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TdfsStatusBar::Click() {
  if (TdfsStatusPanel* p = PanelAt(FLastMouse)) p->PanelClick();
  TCustomControl::Click();
}

void TdfsStatusBar::SetUseMonitorDLL(bool Value) {
  if (Value == FUseMonitorDLL) return;
  // Moves the enabled lock panels from one source to the other. Detach and Attach would not do,
  // since they follow FUseMonitorDLL, which already has the new value here. Disabled panels are
  // passed over and register when they are enabled.
  auto reattach = [this](bool ToMonitor) {
    FUseMonitorDLL = ToMonitor;
    for (int i = 0; i < FPanels->Count(); ++i) {
      TdfsStatusPanel* p = FPanels->GetItem(i);
      if (!p->IsLockKind() || !p->GetEnabled()) continue;
      if (ToMonitor) {
        dfsStatusBar::UnhookLockPanel(p);
        DeregisterMainWinHook(p);
        dfsStatusBar::AcquireKeyboardMonitor(this);
        p->FKeyState = dfsStatusBar::KeyToggled(dfsStatusBar::LockKey(p->GetPanelType()));
      } else {
        dfsStatusBar::ReleaseKeyboardMonitor(this);
        dfsStatusBar::HookLockPanel(p);
        RegisterMainWinHook(p);
      }
    }
  };
  reattach(Value);
  // If the library is not loaded after the move, the panels go back to the keyboard hook. At run
  // time this happens without a message; while designing an exception tells it, after the bar is
  // back in working order.
  if (Value && !DFSKb::Loaded()) {
    reattach(false);
    if (ComponentState.Contains(TComponentStateItem::csDesigning))
      throw Exception(std::string("Could not load ") + DFSKb::LibraryName);
  }
}

void TdfsStatusBar::RegisterMainWinHook(TdfsStatusPanel* Panel) {
  // The first panel in the list starts the activation listener, and removing the last one ends it.
  if (AddUnique(FMainWinHookList, Panel) && FMainWinHookList.size() == 1) HookApplication(true);
}

void TdfsStatusBar::DeregisterMainWinHook(TdfsStatusPanel* Panel) {
  RemoveFrom(FMainWinHookList, Panel);
  if (FMainWinHookList.empty()) HookApplication(false);
}

void TdfsStatusBar::HookApplication(bool On) {
  if (!On) {
    FAppHook.reset();  // its connection goes with it
    return;
  }
  if (FAppHook) return;
  FAppHook = std::make_unique<AppHooks::TActivationListener>([this](bool Active) { ApplicationActivated(Active); });
}

void TdfsStatusBar::ApplicationActivated(bool Active) {
  if (FUseMonitorDLL) return;
  // Lock keys can be switched while another application is active. Losing activation marks all
  // hooked panels for the next key event, and a change in either direction also posts a redraw of
  // this bar's lock panels. With the monitor none of this is needed, as the states are pushed.
  if (!Active) RefreshAll = true;
  PostRefreshLocks();
}

void TdfsStatusBar::PostRefreshLocks() {
  // The refresh request runs once the current event is done, on this thread.
  FContext->Post([this] { RefreshLocks(); });
}

void TdfsStatusBar::RefreshLocks() {
  // The collection's update state is held while the panels are drawn, on every exit path.
  struct [[nodiscard]] TUpdateGuard {
    TdfsStatusPanels* Panels;
    explicit TUpdateGuard(TdfsStatusPanels* P) : Panels(P) { Panels->BeginUpdate(); }
    ~TUpdateGuard() { Panels->EndUpdate(); }
    TUpdateGuard(const TUpdateGuard&) = delete;
    TUpdateGuard& operator=(const TUpdateGuard&) = delete;
  } guard(FPanels.get());
  for (int i = 0; i < FPanels->Count(); ++i) {
    TdfsStatusPanel* p = FPanels->GetItem(i);
    if (p->IsLockKind()) p->RedrawPanel();
  }
}

bool TdfsStatusBar::MonitorMessage(uint32_t Msg, uintptr_t Key, intptr_t State) {
  // A message number of 0 means that the window is not registered, so no message is taken as the
  // monitor's.
  if (FMonitorMessage == 0 || Msg != FMonitorMessage) return false;
  // Any key other than Num Lock and Scroll Lock is taken as Caps Lock.
  const TdfsStatusPanelType kind = Key == VK_NUMLOCK ? sptNumLock : Key == VK_SCROLL ? sptScrollLock : sptCapsLock;
  for (int i = 0; i < FPanels->Count(); ++i) {
    TdfsStatusPanel* p = FPanels->GetItem(i);
    if (p->GetPanelType() != kind) continue;
    // The lowest bit of the state tells whether the key is on; the other bits are ignored. The
    // panel keeps it, since DrawKeyLock does not ask the keyboard in this mode.
    p->FKeyState = (State & 1) != 0;
    p->RedrawPanel();
  }
  return true;
}
