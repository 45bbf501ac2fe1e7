/*
 * Divides a panel into panes separated by a bar that moves by mouse, arrow keys or properties.
 * Position changes end in ApplySplitHPos and ApplySplitVPos, which clamp the position, derive the
 * percentage and the bar's edges, and let UpdatePanes call the subclass's ArrangePanes. Panes
 * enter the shared FPanes list through TabcPaneLink when they get their parent and leave it when
 * destroyed. While loading, positions are only stored; SplitInit clamps them later and sets
 * FInitialised, before which a position change does not lay out the panes. During a drag the hover
 * cursor found by MouseMove decides which axis moves.
 */
#include "controls/abcsplit.h"

#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <algorithm>

using namespace ControlTypes;
using enum TabcBiSplitLayout;
using enum TabcSplitMoveStyle;

// ====================================================================== panes
int TabcPaneLink::GetPaneIndex() const { return FSplitter ? FSplitter->IndexOfPane(FSelf) : -1; }

// Reorders the panes by taking this one out and putting it back at Value: with panes A and B,
// moving A to 1 leaves B alone and then inserts A behind it. The last index stays valid because
// the insert may be at the end. Without a splitter the call does nothing.
void TabcPaneLink::SetPaneIndex(int Value) {
  if (!FSplitter) return;
  const int last = FSplitter->PaneCountNow() - 1;
  if (Value > last || Value < 0)
    throw EListError(SysUtils::Format("%d is an invalid PaneIndex value.  PaneIndex must be between 0 and %d",
                                      {Value, last}));
  auto& panes = FSplitter->FPanes;
  panes.erase(std::find(panes.begin(), panes.end(), FSelf));
  panes.insert(panes.begin() + Value, FSelf);
  FSplitter->UpdatePanes();
}

// A pane may live only in a splitter or have no parent. The SetParent methods quietly ignore any
// other parent.
bool TabcPaneLink::AcceptsParent(TWinControl* AParent) const {
  return AParent == nullptr || dynamic_cast<TabcCustomSplit*>(AParent) != nullptr;
}

// Both SetParent and Loaded come here, so attaching to the current splitter again must not add a
// second entry. A null splitter just detaches. During loading the layout is left to the splitter's
// own Loaded.
void TabcPaneLink::Attach(TabcCustomSplit* Splitter) {
  if (Splitter == FSplitter) return;
  Detach();
  if (!Splitter) return;
  Splitter->FPanes.push_back(FSelf);
  FSplitter = Splitter;
  if (!Splitter->IsLoading()) Splitter->UpdatePanes();
}

// FSplitter is cleared before the layout runs, so the pane no longer counts itself as attached. A
// splitter that is being destroyed is not laid out again.
void TabcPaneLink::Detach() {
  TabcCustomSplit* splitter = FSplitter;
  if (!splitter) return;
  FSplitter = nullptr;
  auto& panes = splitter->FPanes;
  panes.erase(std::remove(panes.begin(), panes.end(), FSelf), panes.end());
  if (!splitter->ComponentState.Contains(TComponentStateItem::csDestroying)) splitter->UpdatePanes();
}

KV_CLASS_IMPL(TabcSplitPane, TCustomControl) {}

TabcSplitPane::TabcSplitPane(TComponent* AOwner) : TCustomControl(AOwner), TabcPaneLink(this) {
  ParentColor = true;
  SetParentFont(true);
}

TabcSplitPane::~TabcSplitPane() = default;

void TabcSplitPane::BeforeDestruction() {
  // Leaves the list while the pane is still whole; otherwise the splitter would lay out a pointer
  // to a destroyed control.
  Detach();
  TCustomControl::BeforeDestruction();
}

void TabcSplitPane::SetParent(TWinControl* AParent) {
  if (!AcceptsParent(AParent)) return;
  TCustomControl::SetParent(AParent);
  Attach(dynamic_cast<TabcCustomSplit*>(AParent));
}

void TabcSplitPane::Loaded() {
  TCustomControl::Loaded();
  if (auto* splitter = dynamic_cast<TabcCustomSplit*>(GetParent())) Attach(splitter);
}

KV_CLASS_IMPL(TabcScrollingSplitPane, TabcCustomScrollBox) {}

TabcScrollingSplitPane::TabcScrollingSplitPane(TComponent* AOwner) : TabcCustomScrollBox(AOwner), TabcPaneLink(this) {
  ParentColor = true;
  SetParentFont(true);
  SetBorderStyle(TBorderStyle::bsNone);
}

TabcScrollingSplitPane::~TabcScrollingSplitPane() = default;

void TabcScrollingSplitPane::BeforeDestruction() {
  Detach();
  TabcCustomScrollBox::BeforeDestruction();
}

void TabcScrollingSplitPane::SetParent(TWinControl* AParent) {
  if (!AcceptsParent(AParent)) return;
  TabcCustomScrollBox::SetParent(AParent);
  Attach(dynamic_cast<TabcCustomSplit*>(AParent));
}

void TabcScrollingSplitPane::Loaded() {
  TabcCustomScrollBox::Loaded();
  if (auto* splitter = dynamic_cast<TabcCustomSplit*>(GetParent())) Attach(splitter);
}

// Passes a pane's own scrolling to the splitter, which decides whether the other panes follow.
void TabcScrollingSplitPane::Scrolled(bool Horizontal, int Code, int Pos) {
  if (!Splitter()) return;
  if (Horizontal)
    Splitter()->PaneScrolledH(this, Code, Pos);
  else
    Splitter()->PaneScrolledV(this, Code, Pos);
}

// ====================================================================== TabcCustomSplit
TabcCustomSplit::TabcCustomSplit(TComponent* AOwner) : TabcCustomEdgePanel(AOwner) {
  Forms::EnsureToolkit();
  // Serves as the context of the posted SplitInit: once it is destroyed with the splitter, Qt
  // drops the pending call.
  FContext = std::make_unique<QObject>();
  SetBounds(GetLeft(), GetTop(), 100, 100);
  RecomputeEdge();
}

TabcCustomSplit::~TabcCustomSplit() = default;

void TabcCustomSplit::Init() {
  TabcCustomEdgePanel::Init();
  CreatePanes();
  // The owner is asked too, because it may be loading while this control does not carry the flag
  // itself. In that case Loaded finishes the set-up.
  const bool loading = IsLoading() || (Owner() && Owner()->ComponentState.Contains(TComponentStateItem::csLoading));
  if (!loading) {
    // Made in code: initialised at once.
    SplitInit();
    Invalidate();
  }
}

void TabcCustomSplit::BeforeDestruction() {
  // Set before the panes are freed, so that a pane detaching meanwhile does not trigger a layout.
  ComponentState.Include(TComponentStateItem::csDestroying);
  FreePanes();
  TabcCustomEdgePanel::BeforeDestruction();
}

void TabcCustomSplit::FreePanes() {
  while (!FPanes.empty()) {
    TWinControl* pane = FPanes.back();
    FPanes.pop_back();
    // With the link cut, the pane's own Detach returns at once and leaves FPanes alone while this
    // loop is emptying it.
    if (auto* link = dynamic_cast<TabcPaneLink*>(pane)) link->FSplitter = nullptr;
    pane->Free();
  }
}

// Tops the list up to PaneCount, so repeated calls add nothing. Panes are made while there is no
// parent yet or while the parent is loading; under a parent that has finished loading the call
// does nothing. The new panes belong to the splitter's owner, not to the splitter.
void TabcCustomSplit::CreatePanes() {
  if (GetParent() && !GetParent()->ComponentState.Contains(TComponentStateItem::csLoading)) return;
  while (PaneCountNow() < PaneCount()) {
    if (!PaneClass()->InheritsFrom(TWinControl::StaticClass()))
      throw EInvalidOperation(PaneClass()->ClassName() + " is not a pane class");
    auto* pane = dynamic_cast<TWinControl*>(PaneClass()->CreateInstance(Owner()));
    pane->SetParent(this);
    // Pane classes with a TabcPaneLink have already added themselves in SetParent. Other classes
    // are added here, without which the loop would not end.
    if (IndexOfPane(pane) < 0) FPanes.push_back(pane);
  }
}

// Gives null for an index out of range, which the layout code relies on when fewer panes exist
// than it places.
TWinControl* TabcCustomSplit::Pane(int Index) const {
  return Index >= 0 && Index < PaneCountNow() ? FPanes[size_t(Index)] : nullptr;
}

int TabcCustomSplit::IndexOfPane(const TWinControl* APane) const {
  auto it = std::find(FPanes.begin(), FPanes.end(), APane);
  return it == FPanes.end() ? -1 : int(it - FPanes.begin());
}

bool TabcCustomSplit::IsLoading() const { return ComponentState.Contains(TComponentStateItem::csLoading); }
bool TabcCustomSplit::IsDesigning() const { return ComponentState.Contains(TComponentStateItem::csDesigning); }

// Sums the border and the bevels that are switched on: border 2, a raised outer bevel, no inner
// one and bevel width 1 give 3. BorderStyle does not count here; ConstrainSplitPoint and DragBand
// allow for it themselves.
void TabcCustomSplit::RecomputeEdge() {
  FEdge = GetBorderWidth();
  if (GetBevelOuter() != TBevelCut::bvNone) FEdge += GetBevelWidth();
  if (GetBevelInner() != TBevelCut::bvNone) FEdge += GetBevelWidth();
}

void TabcCustomSplit::Loaded() {
  TabcCustomEdgePanel::Loaded();
  RecomputeEdge();
  UpdatePanes();
  PostSplitInit();
}

void TabcCustomSplit::InitWidget() {
  TabcCustomEdgePanel::InitWidget();
  if (!FInitialised) PostSplitInit();
}

void TabcCustomSplit::PostSplitInit() {
  // WM_SPLITINIT: handled once the current event is done, on this thread.
  QTimer::singleShot(0, FContext.get(), [this] { SplitInit(); });
}

// Can run more than once, from Init, a constructor or the posted call. On the first run
// FInitialised is still false, so the two position calls skip their layouts and UpdatePanes does a
// single one with both axes settled.
void TabcCustomSplit::SplitInit() {
  ApplySplitHPos(FSplitHPos);
  ApplySplitVPos(FSplitVPos);
  UpdatePanes();
  FInitialised = true;
}

void TabcCustomSplit::UpdatePanes() {
  // Names the base class so that the rectangle is the panel's full client area, from which the
  // edge is then taken off.
  const TRect client = TabcCustomEdgePanel::GetClientRect();
  ArrangePanes(TRect(client.Left + FEdge, client.Top + FEdge, client.Right - FEdge, client.Bottom - FEdge));
  if (!IsLoading()) Invalidate();
}

// Applies the user's limits first and the room the bar needs last, so the bar's room wins. A
// maximum of 0 means no maximum.
TPoint TabcCustomSplit::ConstrainSplitPoint(TPoint P) const {
  const int width = GetWidth(), height = GetHeight();
  int x = std::min(P.X, width - FEdge);
  if (FSplitHMax != 0 && x > FSplitHMax)
    x = FSplitHMax;
  else if (x < FSplitHMin)
    x = FSplitHMin;
  int y = std::min(P.Y, height - FEdge);
  if (FSplitVMax != 0 && y > FSplitVMax)
    y = FSplitVMax;
  else if (y < FSplitVMin)
    y = FSplitVMin;
  // Half the bar plus one bevel line has to fit beside the edge. With width 200, edge 1 and
  // thickness 2 this is 3, so x stays within 3 and 197.
  int m = FEdge + FThickness / 2 + 1;
  x = std::max(x, m);
  y = std::max(y, m);
  // These additions come after the lower bound was applied and so narrow only the far side:
  // thickness 3 in the same control gives 3 to 196, and a single border takes off another 2. In a
  // control too small for both bounds the upper one wins.
  if (FBorderStyle == TBorderStyle::bsSingle) m += 2;
  if (FThickness % 2 != 0) m += 1;
  x = std::min(x, width - m);
  y = std::min(y, height - m);
  return {x, y};
}

// During loading the raw value is kept, since the size and limits may still change. A width of 0
// leaves everything as it was and avoids the division below.
void TabcCustomSplit::ApplySplitHPos(int P) {
  if (IsLoading()) {
    FSplitHPos = P;
    return;
  }
  const int width = GetWidth();
  if (width == 0) return;
  FSplitHPos = ConstrainSplitPoint(TPoint(P, 0)).X;
  FSplitHPercent = RoundEven(double(FSplitHPos) / width * 100.0);
  // The two edges are the pixel columns of the bevel lines, with the thickness between them.
  // Position 50 gives 48 and 51 for thickness 2, and 48 and 52 for thickness 3.
  FBarLeft = FSplitHPos - FThickness / 2 - 1;
  FBarRight = FSplitHPos + (FThickness + 1) / 2;
  if (FInitialised) UpdatePanes();
}

void TabcCustomSplit::ApplySplitVPos(int P) {
  if (IsLoading()) {
    FSplitVPos = P;
    return;
  }
  const int height = GetHeight();
  if (height == 0) return;
  FSplitVPos = ConstrainSplitPoint(TPoint(0, P)).Y;
  FSplitVPercent = RoundEven(double(FSplitVPos) / height * 100.0);
  FBarTop = std::max(FSplitVPos - FThickness / 2 - 1, 0);
  FBarBottom = FSplitVPos + (FThickness + 1) / 2;
  if (FInitialised) UpdatePanes();
}

// Clamps again after a change of edge, thickness or size and recomputes what depends on the
// position, without raising the move events.
void TabcCustomSplit::ApplyBothPositions() {
  ApplySplitHPos(FSplitHPos);
  ApplySplitVPos(FSplitVPos);
}

// Unlike ApplySplitHPos this raises OnSplitMoveH, so code that only recomputes should call the
// other one.
void TabcCustomSplit::SetSplitHPos(TabcPosInt Value) {
  if (Value == FSplitHPos) return;
  ApplySplitHPos(Value);
  if (OnSplitMoveH) OnSplitMoveH(this);
}

void TabcCustomSplit::SetSplitVPos(TabcPosInt Value) {
  if (Value == FSplitVPos) return;
  ApplySplitVPos(Value);
  if (OnSplitMoveV) OnSplitMoveV(this);
}

// Converts to pixels and lets SetSplitHPos do the rest: 25 in a control 200 wide asks for 50. A
// value of 100 asks for the full width, which the clamp then pulls back to leave room for the bar.
void TabcCustomSplit::SetSplitHPercent(TabcPercent Value) {
  Value = std::clamp(Value, 0, 100);
  const int width = GetWidth();
  if (Value != 100 && width != 0)
    SetSplitHPos(RoundEven(Value / 100.0 * width));
  else
    SetSplitHPos(width);
}

void TabcCustomSplit::SetSplitVPercent(TabcPercent Value) {
  Value = std::clamp(Value, 0, 100);
  const int height = GetHeight();
  if (Value != 100 && height != 0)
    SetSplitVPos(RoundEven(Value / 100.0 * height));
  else
    SetSplitVPos(height);
}

void TabcCustomSplit::SetSplitHMin(TabcPosInt Value) {
  if (Value <= 0) {
    FSplitHMin = 0;
    return;
  }
  // A minimum above the maximum, or not smaller than the control, is ignored and the old one
  // stays.
  if ((FSplitHMax != 0 && Value > FSplitHMax) || Value >= GetWidth()) return;
  FSplitHMin = Value;
  // The bar is pulled along when it lies below the new minimum.
  if (FSplitHPos < Value) SetSplitHPos(Value);
}

void TabcCustomSplit::SetSplitVMin(TabcPosInt Value) {
  if (Value <= 0) {
    FSplitVMin = 0;
    return;
  }
  if ((FSplitVMax != 0 && Value > FSplitVMax) || Value >= GetHeight()) return;
  FSplitVMin = Value;
  if (FSplitVPos < Value) SetSplitVPos(Value);
}

void TabcCustomSplit::SetSplitHMax(TabcPosInt Value) {
  if (Value <= 0) {
    FSplitHMax = 0;
    return;
  }
  if (Value < FSplitHMin) return;
  // The maximum is capped at the current width: 300 in a control 200 wide is stored as 200. A bar
  // beyond it is moved back.
  FSplitHMax = std::min(Value, GetWidth());
  if (FSplitHMax < FSplitHPos) SetSplitHPos(Value);
}

void TabcCustomSplit::SetSplitVMax(TabcPosInt Value) {
  if (Value <= 0) {
    FSplitVMax = 0;
    return;
  }
  if (Value < FSplitVMin) return;
  FSplitVMax = std::min(Value, GetHeight());
  if (FSplitVMax < FSplitVPos) SetSplitVPos(Value);
}

void TabcCustomSplit::SetThickness(TabcThickness Value) {
  if (Value < 1 || Value > 10) throw ERangeError(SysUtils::Format("Thickness %d is out of range 1..10", {Value}));
  FThickness = Value;
  // The clamp margin and the bar's edges both depend on the thickness.
  ApplyBothPositions();
}

void TabcCustomSplit::SetSplitBevel(TBevelCut Value) {
  FSplitBevel = Value;
  if (!IsLoading()) Invalidate();
}

void TabcCustomSplit::SetSplitColor(TColor Value) {
  FSplitColor = Value;
  if (!IsLoading()) Invalidate();
}

// A second view of the move style. Switching it off changes only the immediate style, to
// amsMedium; an outline style already chosen is kept.
void TabcCustomSplit::SetMoveImmediate(bool Value) {
  if (Value)
    FSplitMoveStyle = amsImmediate;
  else if (FSplitMoveStyle == amsImmediate)
    FSplitMoveStyle = amsMedium;
}

void TabcCustomSplit::SetCursor(TCursor Value) {
  // FCursor is the cursor used away from the bar. MouseMove changes the displayed cursor through
  // the base class, so this value survives hovering.
  FCursor = Value;
  TabcCustomEdgePanel::SetCursor(Value);
  if (IsLoading()) return;
  for (TWinControl* pane : FPanes) pane->SetCursor(Value);
}

void TabcCustomSplit::SetBevelInner(TBevelCut Value) {
  TabcCustomEdgePanel::SetBevelInner(Value);
  RecomputeEdge();
  if (!IsLoading()) ApplyBothPositions();
}

void TabcCustomSplit::SetBevelOuter(TBevelCut Value) {
  TabcCustomEdgePanel::SetBevelOuter(Value);
  RecomputeEdge();
  if (!IsLoading()) ApplyBothPositions();
}

void TabcCustomSplit::SetBevelWidth(int Value) {
  TabcCustomEdgePanel::SetBevelWidth(Value);
  RecomputeEdge();
  if (!IsLoading()) ApplyBothPositions();
}

void TabcCustomSplit::SetBorderWidth(TBorderWidth Value) {
  TabcCustomEdgePanel::SetBorderWidth(Value);
  RecomputeEdge();
  if (!IsLoading()) ApplyBothPositions();
}

void TabcCustomSplit::SetBorderStyle(TBorderStyle Value) {
  FBorderStyle = Value;
  RecomputeEdge();
  if (!IsLoading()) ApplyBothPositions();
  Invalidate();
}

// Clamping beforehand lets the setters compare final values, so dragging on against a limit raises
// no further move events.
void TabcCustomSplit::MoveSplitTo(TPoint P) {
  const TPoint c = ConstrainSplitPoint(P);
  SetSplitHPos(c.X);
  SetSplitVPos(c.Y);
}

void TabcCustomSplit::Resize() {
  TabcCustomEdgePanel::Resize();
  if (IsLoading() || GetWidth() == 0 || GetHeight() == 0) return;
  // Both targets are worked out before anything moves, because moving overwrites the percentages.
  // A scaled bar at 25 percent goes to 100 when the width becomes 400; an unscaled one keeps its
  // pixel position.
  const int x = FSplitHScaled ? RoundEven(GetWidth() / 100.0 * FSplitHPercent) : FSplitHPos;
  const int y = FSplitVScaled ? RoundEven(GetHeight() / 100.0 * FSplitVPercent) : FSplitVPos;
  MoveSplitTo(TPoint(x, y));
  // The percentages follow the new size also when the bar keeps its pixel position.
  ApplyBothPositions();
  UpdatePanes();
}

// Reduces a cursor to the directions that are not locked: crSplitMove with the vertical axis
// locked becomes crHSplit. If nothing is left the result is FCursor, which MouseDown reads as not
// being on the bar.
TCursor TabcCustomSplit::LockedCursor(TCursor C) const {
  if (C == crSplitMove) {
    if (FSplitHLock && FSplitVLock) return FCursor;
    if (FSplitVLock) return crHSplit;
    if (FSplitHLock) return crVSplit;
    return C;
  }
  if (C == crVSplit && FSplitVLock) return FCursor;
  if (C == crHSplit && FSplitHLock) return FCursor;
  return C;
}

void TabcCustomSplit::Paint() {
  TabcCustomEdgePanel::Paint();
  TCanvas& canvas = *GetCanvas();
  canvas.Pen->SetWidth(1);
  canvas.Pen->SetMode(pmCopy);
  canvas.Pen->SetStyle(psSolid);
  const TRect client = TabcCustomEdgePanel::GetClientRect();
  PaintSplitBar(canvas, TRect(client.Left + FEdge, client.Top + FEdge, client.Right - FEdge, client.Bottom - FEdge));
}

// Horizontal means a band running across the full width, as used for moving up and down. With
// thickness 4 and y at 60 it covers 58 up to but not including 62.
TRect TabcCustomSplit::DragBand(TPoint P, bool Horizontal) const {
  const int inset = FEdge + (FBorderStyle == TBorderStyle::bsSingle ? 1 : 0);
  const TRect area(inset, inset, GetWidth() - inset, GetHeight() - inset);
  // The inner maximum keeps the upper bound from falling below the lower one in a tiny control,
  // which std::clamp does not allow.
  const int x = std::clamp(P.X, area.Left, std::max(area.Right - 1, area.Left));
  const int y = std::clamp(P.Y, area.Top, std::max(area.Bottom - 1, area.Top));
  if (Horizontal) {
    const int top = y - FThickness / 2;
    return TRect(area.Left, top, area.Right, top + FThickness);
  }
  const int left = x - FThickness / 2;
  return TRect(left, area.Top, left + FThickness, area.Bottom);
}

// Combines the brush with the canvas by exclusive or, so a second call with the same band and
// brush restores the pixels. FLineDrawn flips with each call to record whether a band is showing.
void TabcCustomSplit::InvertBand(const TRect& Band) {
  TCanvas& canvas = *GetCanvas();
  if (FPatternBitmap) {
    canvas.Brush->SetBitmap(FPatternBitmap.get());
  } else {
    // The context's own brush: plain white, so the band is inverted.
    canvas.Brush->SetBitmap(nullptr);
    canvas.Brush->SetStyle(bsSolid);
    canvas.Brush->SetColor(clWhite);
  }
  canvas.GetHandle()->PatBlt(Band.Left, Band.Top, Band.Width(), Band.Height(), PATINVERT);
  // The brush must not hold on to the pattern, which EndDrag frees.
  canvas.Brush->SetBitmap(nullptr);
  FLineDrawn = !FLineDrawn;
  if (HandleAllocated()) Handle()->update();
}

void TabcCustomSplit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TabcCustomEdgePanel::MouseDown(Button, Shift, X, Y);
  if (Button != TMouseButton::mbLeft) return;
  // The hover cursor equals FCursor when the last move was not over a movable part. In the
  // designer the bar can be dragged even with both locks set.
  if ((FSplitHLock && FSplitVLock && !IsDesigning()) || FHoverCursor == FCursor) return;
  // Builds a checkerboard for the styles from amsDark to amsLight. Its black pixels leave the
  // canvas unchanged under exclusive or, and the darker the other colour, the weaker the band.
  // amsBlack has no pattern and inverts fully.
  if (FSplitMoveStyle >= amsDark && FSplitMoveStyle <= amsLight) {
    static const TColor colours[] = {clWhite, 0xC0C0C0, 0x808080, 0x404040};
    const TColor light = colours[static_cast<int>(FSplitMoveStyle) - static_cast<int>(amsDark)];
    FPatternBitmap = std::make_unique<TBitmap>(8, 8);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) FPatternBitmap->GetCanvas()->SetPixel(x, y, (x + y) % 2 == 0 ? clBlack : light);
  }
  FLastDragPoint = DragPoint(X, Y);
  if (FSplitMoveStyle != amsImmediate) DrawDragBar(FLastDragPoint);
  FDragging = true;
}

void TabcCustomSplit::MouseMove(TShiftState Shift, int X, int Y) {
  TabcCustomEdgePanel::MouseMove(Shift, X, Y);
  // The hover cursor is updated only between drags, so a drag keeps its axis when the pointer runs
  // ahead of the bar.
  if (!FDragging) {
    FHoverCursor = LockedCursor(CursorAt(X, Y));
    TabcCustomEdgePanel::SetCursor(FHoverCursor);
    return;
  }
  if (FSplitMoveStyle == amsImmediate) {
    const TPoint p = DragPoint(X, Y);
    // Skips the layout of the panes when the pointer moved only along the bar.
    if (p != FLastDragPoint) {
      FLastDragPoint = p;
      MoveSplitTo(p);
    }
    return;
  }
  // Keeps a nested move event from drawing between the erase and the redraw below, which would
  // break the pairing of the bands.
  if (FDrawing) return;
  FDrawing = true;
  const TPoint p = ConstrainSplitPoint(DragPoint(X, Y));
  if (FSplitMoveStyle < amsNoLine) {
    // The first call erases the old band by drawing it again, the second draws the new one.
    DrawDragBar(FLastDragPoint);
    DrawDragBar(p);
  }
  FLastDragPoint = p;
  FDrawing = false;
}

void TabcCustomSplit::EndDrag() {
  FDragging = false;
  // The band is erased before the pattern is freed, since only the same pattern cancels it.
  if (FLineDrawn) DrawDragBar(FLastDragPoint);
  FPatternBitmap.reset();
}

void TabcCustomSplit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FDragging) {
    // Comes before the move, so that the band is handled while the panes still lie where it was
    // drawn.
    EndDrag();
    MoveSplitTo(DragPoint(X, Y));
    TabcCustomEdgePanel::SetCursor(FCursor);
  }
  TabcCustomEdgePanel::MouseUp(Button, Shift, X, Y);
}

// Only a two-pane splitter asks for arrow keys, and only for the pair along which its bar moves,
// unless that axis is locked.
bool TabcCustomSplit::WantsArrowKey(uint16_t Key) const {
  const auto* bi = dynamic_cast<const TabcCustomBiSplit*>(this);
  if (!bi) return false;
  if (bi->GetLayout() == bslVert) return (Key == VK_LEFT || Key == VK_RIGHT) && !FSplitHLock;
  return (Key == VK_UP || Key == VK_DOWN) && !FSplitVLock;
}

void TabcCustomSplit::KeyDown(uint16_t& Key, TShiftState Shift) {
  TabcCustomEdgePanel::KeyDown(Key, Shift);
  const bool shift = Shift.Contains(TShiftStateItem::ssShift);
  TPoint p(FSplitHPos, FSplitVPos);
  switch (Key) {
    // Shift aims at the very end of the control, and MoveSplitTo brings the target back within the
    // limits. Without Shift the step is KeyIncrement pixels.
    case VK_LEFT: p.X = shift ? 0 : FSplitHPos - KeyIncrement; break;
    case VK_RIGHT: p.X = shift ? GetWidth() : FSplitHPos + KeyIncrement; break;
    case VK_UP: p.Y = shift ? 0 : FSplitVPos - KeyIncrement; break;
    case VK_DOWN: p.Y = shift ? GetHeight() : FSplitVPos + KeyIncrement; break;
    default: return;
  }
  MoveSplitTo(p);
  // Marks the key as used; other keys leave through the default case unchanged.
  Key = 0;
}

// ====================================================================== TabcCustomBiSplit
TabcCustomBiSplit::TabcCustomBiSplit(TComponent* AOwner) : TabcCustomSplit(AOwner) {}

void TabcCustomBiSplit::SetLayout(TabcBiSplitLayout Value) {
  FLayout = Value;
  if (!IsLoading()) UpdatePanes();
}

// The panes fill the area up to the bar's edge lines. With width 200, edge 1 and the bar at 48 to
// 51, the first pane covers columns 1 to 47 and the second 52 to 198.
void TabcCustomBiSplit::ArrangePanes(const TRect& R) {
  const int edge = Edge();
  if (FLayout == bslVert) {
    if (TWinControl* p = Pane(0)) p->SetBounds(R.Left, R.Top, BarLeft() - edge, R.Bottom - R.Top);
    if (TWinControl* p = Pane(1)) p->SetBounds(BarRight() + 1, R.Top, R.Right - BarRight() - 1, R.Bottom - R.Top);
  } else {
    if (TWinControl* p = Pane(0)) p->SetBounds(R.Left, R.Top, R.Right - R.Left, BarTop() - edge);
    if (TWinControl* p = Pane(1)) p->SetBounds(R.Left, BarBottom() + 1, R.Right - R.Left, R.Bottom - BarBottom() - 1);
  }
}

TCursor TabcCustomBiSplit::CursorAt(int X, int Y) const {
  if (FLayout == bslHorz && Y >= BarTop() && Y <= BarBottom()) return crVSplit;
  if (FLayout == bslVert && X >= BarLeft() && X <= BarRight()) return crHSplit;
  return GetCursor();
}

// Moves along the bar's own axis only and keeps the other position. It goes by the hover cursor
// rather than the layout, so with the pointer off the bar it returns the current position.
TPoint TabcCustomBiSplit::DragPoint(int X, int Y) const {
  if (HoverCursor() == crVSplit) return {GetSplitHPos(), Y};
  if (HoverCursor() == crHSplit) return {X, GetSplitVPos()};
  return {GetSplitHPos(), GetSplitVPos()};
}

void TabcCustomBiSplit::DrawDragBar(TPoint P) {
  if (HoverCursor() == crVSplit)
    InvertBand(DragBand(P, true));
  else if (HoverCursor() == crHSplit)
    InvertBand(DragBand(P, false));
}

void TabcCustomBiSplit::PaintSplitBar(TCanvas& Canvas, const TRect& R) {
  // The first colour goes to the left or top line and the second to the right or bottom one;
  // swapping them makes the bar look raised or lowered. With other bevels both lines take the
  // control's own colour.
  TColor first, second;
  switch (GetSplitBevel()) {
    case TBevelCut::bvLowered: first = clBtnShadow, second = clBtnHighlight; break;
    case TBevelCut::bvRaised: first = clBtnHighlight, second = clBtnShadow; break;
    default: first = second = GetColor(); break;
  }
  // A bar in the control's own colour needs no fill, as the base class has painted the background.
  const bool fill = GetSplitColor() != GetColor();
  Canvas.Brush->SetStyle(bsSolid);
  Canvas.Brush->SetColor(GetSplitColor());
  if (FLayout == bslVert) {
    if (fill) Canvas.FillRect(TRect(BarLeft() + 1, R.Top, BarRight(), R.Bottom));
    Canvas.Pen->SetColor(first);
    Canvas.MoveTo(BarLeft(), R.Top);
    Canvas.LineTo(BarLeft(), R.Bottom);
    Canvas.Pen->SetColor(second);
    // LineTo leaves out its end point, so this line, drawn backwards, runs to one pixel before the
    // top to include the top one.
    Canvas.MoveTo(BarRight(), R.Bottom - 1);
    Canvas.LineTo(BarRight(), R.Top - 1);
  } else {
    if (fill) Canvas.FillRect(TRect(R.Left, BarTop() + 1, R.Right, BarBottom()));
    Canvas.Pen->SetColor(first);
    Canvas.MoveTo(R.Left, BarTop());
    Canvas.LineTo(R.Right, BarTop());
    Canvas.Pen->SetColor(second);
    Canvas.MoveTo(R.Right - 1, BarBottom());
    Canvas.LineTo(R.Left - 1, BarBottom());
  }
}

// ====================================================================== TabcSBiSplit
KV_CLASS_IMPL(TabcSBiSplit, TabcCustomBiSplit) {
  const std::initializer_list<const char*> cuts = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
  c.Property("BevelInner", &TabcSBiSplit::GetBevelInner, &TabcSBiSplit::SetBevelInner).Names(cuts).Default(TBevelCut::bvNone);
  c.Property("BevelOuter", &TabcSBiSplit::GetBevelOuter, &TabcSBiSplit::SetBevelOuter).Names(cuts).Default(TBevelCut::bvRaised);
  c.Property("BevelWidth", &TabcSBiSplit::GetBevelWidth, &TabcSBiSplit::SetBevelWidth).Default(1);
  c.Property("BorderStyle", &TabcSBiSplit::GetBorderStyle, &TabcSBiSplit::SetBorderStyle)
      .Names({"bsNone", "bsSingle"})
      .Default(TBorderStyle::bsNone);
  c.Property("BorderWidth", &TabcSBiSplit::GetBorderWidth, &TabcSBiSplit::SetBorderWidth).Default(0);
  c.Property("Cursor", &TabcSBiSplit::GetCursor, &TabcSBiSplit::SetCursor).Default(0);
  c.Property("KeyIncrement", &TabcSBiSplit::GetKeyIncrement, &TabcSBiSplit::SetKeyIncrement).Default(10);
  c.Property("Layout", &TabcSBiSplit::GetLayout, &TabcSBiSplit::SetLayout).Names({"bslVert", "bslHorz"}).Default(bslVert);
  // Derived from SplitMoveStyle and so not stored. The percentages below are left out likewise, as
  // they follow from the positions.
  c.Property("MoveImmediate", &TabcSBiSplit::GetMoveImmediate, &TabcSBiSplit::SetMoveImmediate).Stored(false);
  c.Property("SplitBevel", &TabcSBiSplit::GetSplitBevel, &TabcSBiSplit::SetSplitBevel).Names(cuts).Default(TBevelCut::bvRaised);
  c.Property("SplitColor", &TabcSBiSplit::GetSplitColor, &TabcSBiSplit::SetSplitColor).Kind(TPropKind::pkColor).Default(clBtnFace);
  c.Property("SplitHLock", &TabcSBiSplit::GetSplitHLock, &TabcSBiSplit::SetSplitHLock).Default(false);
  c.Property("SplitHMax", &TabcSBiSplit::GetSplitHMax, &TabcSBiSplit::SetSplitHMax).Default(0);
  c.Property("SplitHMin", &TabcSBiSplit::GetSplitHMin, &TabcSBiSplit::SetSplitHMin).Default(0);
  c.Property("SplitHPercent", &TabcSBiSplit::GetSplitHPercent, &TabcSBiSplit::SetSplitHPercent).Stored(false);
  c.Property("SplitHPos", &TabcSBiSplit::GetSplitHPos, &TabcSBiSplit::SetSplitHPos);
  c.Property("SplitHScaled", &TabcSBiSplit::GetSplitHScaled, &TabcSBiSplit::SetSplitHScaled).Default(false);
  // The mouse handlers compare these styles by rank: amsDark to amsLight must stay together, in
  // that order, with amsNoLine above them.
  c.Property("SplitMoveStyle", &TabcSBiSplit::GetSplitMoveStyle, &TabcSBiSplit::SetSplitMoveStyle)
      .Names({"amsBlack", "amsDark", "amsMedium", "amsMediumLight", "amsLight", "amsNoLine", "amsImmediate"})
      .Default(amsBlack);
  c.Property("SplitVLock", &TabcSBiSplit::GetSplitVLock, &TabcSBiSplit::SetSplitVLock).Default(false);
  c.Property("SplitVMax", &TabcSBiSplit::GetSplitVMax, &TabcSBiSplit::SetSplitVMax).Default(0);
  c.Property("SplitVMin", &TabcSBiSplit::GetSplitVMin, &TabcSBiSplit::SetSplitVMin).Default(0);
  c.Property("SplitVPercent", &TabcSBiSplit::GetSplitVPercent, &TabcSBiSplit::SetSplitVPercent).Stored(false);
  c.Property("SplitVPos", &TabcSBiSplit::GetSplitVPos, &TabcSBiSplit::SetSplitVPos);
  c.Property("SplitVScaled", &TabcSBiSplit::GetSplitVScaled, &TabcSBiSplit::SetSplitVScaled).Default(false);
  c.Property("SyncHScroll", &TabcSBiSplit::SyncHScroll).Default(false);
  c.Property("SyncVScroll", &TabcSBiSplit::SyncVScroll).Default(false);
  c.Property("Thickness", &TabcSBiSplit::GetThickness, &TabcSBiSplit::SetThickness).Default(2);
}

TabcSBiSplit::TabcSBiSplit(TComponent* AOwner) : TabcCustomBiSplit(AOwner) {
  SetBorderStyle(TBorderStyle::bsNone);
  // Made with new as well as with Create: the scrolling panes exist from here on.
  CreatePanes();
  // While this control or its owner is loading, the set-up waits for Loaded, when the stored
  // positions are known.
  if (!IsLoading() && !(AOwner && AOwner->ComponentState.Contains(TComponentStateItem::csLoading))) SplitInit();
}

// Null for an index out of range and for a pane of another class.
TabcScrollingSplitPane* TabcSBiSplit::ScrollPane(int Index) const {
  return dynamic_cast<TabcScrollingSplitPane*>(Pane(Index));
}

// Repeats one pane's scrolling in the others. A receiving pane may report its own scrolling
// through Scrolled and arrive here again, where FSyncing stops it. The source is left out because
// it has already scrolled.
void TabcSBiSplit::Mirror(TWinControl* Source, bool Horizontal, int Code, int Pos) {
  if (FSyncing) return;
  // The flag stops the other panes' reports from echoing back, on every exit path.
  struct [[nodiscard]] TSyncGuard {
    bool& Flag;
    explicit TSyncGuard(bool& F) : Flag(F) { Flag = true; }
    ~TSyncGuard() { Flag = false; }
    TSyncGuard(const TSyncGuard&) = delete;
    TSyncGuard& operator=(const TSyncGuard&) = delete;
  } guard(FSyncing);
  for (TWinControl* pane : FPanes)
    if (pane != Source)
      if (auto* box = dynamic_cast<TabcCustomScrollBox*>(pane)) box->ScrollMessage(Horizontal, Code, Pos);
}

// Horizontal and vertical following are switched separately, so panes can share one direction and
// scroll freely in the other.
void TabcSBiSplit::PaneScrolledH(TWinControl* Source, int Code, int Pos) {
  if (SyncHScroll) Mirror(Source, true, Code, Pos);
}

void TabcSBiSplit::PaneScrolledV(TWinControl* Source, int Code, int Pos) {
  if (SyncVScroll) Mirror(Source, false, Code, Pos);
}
