/*
 * Keeps the control tree with its bounds, fonts and states apart from the Qt widgets that show it.
 * A control lives without a widget until Handle makes one, parents first; InitWidget then copies
 * the stored state into it, and later setters pass changes on when a widget exists. Size changes
 * run through SetBounds, which realigns the children and, for an aligned control, the parent.
 * FSettingFromWidget marks bounds that must not be echoed to the widget and fonts inherited rather
 * than chosen. Painting goes through PaintControl onto a canvas, with or without a screen. Hint
 * helpers and a table of cursor pictures close the code.
 */
#include "platform/ui/Controls.h"

#include <map>

#include "platform/rtl/Restore.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/QtBridge.h"

#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QToolTip>

#include <algorithm>

int TControl::FCreationCounter = 0;

namespace {

// Cuts the widget's link to its control before deletion, so the dying widget holds no pointer to
// it. Widgets without the interface are left alone.
void DetachWidget(QWidget* Widget) {
  if (auto* link = dynamic_cast<UiBridge::IControlWidget*>(Widget)) link->Control = nullptr;
}

}  // namespace

// ---------------------------------------------------------------- TControl

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FColor(clBtnFace), FFont((Forms::EnsureToolkit(), std::make_unique<TFont>())) {
  // The running number settles ties between equally placed controls in AlignControls.
  FCreatingOrder = ++FCreationCounter;
  // A font change made outside a guard is the control's own choice and ends the inheritance.
  // Copies from the parent run with FSettingFromWidget set and keep FParentFont.
  FFont->OnChange = [this](TGraphicsObject*) {
    if (!FSettingFromWidget) FParentFont = false;
    FontChanged();
  };
}

// Does what BeforeDestruction does for a control that did not pass through it; otherwise the
// parent and the widget are already gone here.
TControl::~TControl() {
  if (FParent) FParent->RemoveControl(this);
  if (FWidget) {
    DetachWidget(FWidget);
    delete FWidget;
    FWidget = nullptr;
  }
}

void TControl::BeforeDestruction() {
  DestroyWidget();
  if (FParent) FParent->RemoveControl(this);
  TComponent::BeforeDestruction();
}

void TControl::SetParent(TWinControl* AParent) {
  if (AParent == FParent) return;
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Has to come before FParent is assigned, because RemoveControl sets FParent to null.
  if (FParent) FParent->RemoveControl(this);
  if (FWidget) {
    // The widget follows to its new parent or goes; it is made again on demand.
    DestroyWidget();
  }
  FParent = AParent;
  if (FParent) {
    FParent->InsertControl(this);
    if (FParentFont) {
      // The guard keeps FParentFont true while the parent's font is copied in.
      TRestore<bool> guard(FSettingFromWidget, true);
      FFont->Assign(*FParent->GetFont());
    }
    // A parent already on a widget needs the child's widget now. Otherwise the parent's InitWidget
    // makes it later.
    if (FParent->HandleAllocated()) Handle();
  }
}

// Limits the size, stores the bounds and passes the change on to the widget, the children and the
// parent. A constraint of 0 sets no limit. The maximum is applied last and wins a conflict: width
// 50 with a minimum of 100 and a maximum of 80 becomes 100, then 80.
void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (Constraints.MinWidth > 0) AWidth = std::max(AWidth, Constraints.MinWidth);
  if (Constraints.MaxWidth > 0) AWidth = std::min(AWidth, Constraints.MaxWidth);
  if (Constraints.MinHeight > 0) AHeight = std::max(AHeight, Constraints.MinHeight);
  if (Constraints.MaxHeight > 0) AHeight = std::min(AHeight, Constraints.MaxHeight);
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  const bool moved = ALeft != FLeft || ATop != FTop;
  // Unchanged bounds stop here, which also ends the round trips between widget, control and
  // parent.
  if (!sized && !moved) return;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  // Bounds that came from the widget are not sent back to it.
  if (FWidget && !FSettingFromWidget) ApplyBoundsToWidget();
  if (sized) {
    FNeedsPaint = true;
    if (auto* self = dynamic_cast<TWinControl*>(this)) self->Realign();
    Resize();
  }
  if (FParent && FAlign != TAlign::alNone) FParent->Realign();
}

TRect TControl::GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }

void TControl::SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }

TRect TControl::GetClientRect() const { return Rect(0, 0, FWidth, FHeight); }

int TControl::GetClientWidth() const { return GetClientRect().Width(); }

int TControl::GetClientHeight() const { return GetClientRect().Height(); }

// Keeps the difference between outer and client width: with a width of 200 and a client width of
// 190, asking for 100 sets the width to 110.
void TControl::SetClientWidth(int Value) { SetWidth(FWidth - GetClientWidth() + Value); }

void TControl::SetClientHeight(int Value) { SetHeight(FHeight - GetClientHeight() + Value); }

void TControl::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  VisibleChanged();
  // Hidden controls take no part in alignment, so the siblings gain or lose this control's space.
  if (FParent && FAlign != TAlign::alNone) FParent->Realign();
}

void TControl::VisibleChanged() {
  if (FWidget) FWidget->setVisible(FVisible);
}

bool TControl::IsShowing() const {
  for (const TControl* c = this; c; c = c->FParent)
    if (!c->FVisible) return false;
  return true;
}

void TControl::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  if (FWidget) FWidget->setEnabled(FEnabled);
  Invalidate();
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  RequestAlign();
}

void TControl::RequestAlign() {
  if (FParent) FParent->Realign();
}

void TControl::SetText(const std::string& Value) {
  if (Value == FText) return;
  FText = Value;
  TextChanged();
  Invalidate();
}

void TControl::SetColor(TColor Value) {
  // Setting a color ends the inheritance even when the color stays the same.
  ParentColor = false;
  if (Value == FColor) return;
  FColor = Value;
  Invalidate();
}

void TControl::SetFont(const TFont* Value) {
  if (!Value) return;
  FFont->Assign(*Value);
  FParentFont = false;
}

void TControl::SetParentFont(bool Value) {
  FParentFont = Value;
  if (Value && FParent) {
    TRestore<bool> guard(FSettingFromWidget, true);
    FFont->Assign(*FParent->GetFont());
  }
}

// Hands the font to the children that inherit it. Each copy fires the child's own OnChange, which
// calls its FontChanged in turn, so the font travels down the tree until a child with its own font
// stops it.
void TControl::FontChanged() {
  if (FWidget && !PaintsItself()) FWidget->setFont(UiBridge::ToQFont(*FFont));
  Invalidate();
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < self->ControlCount(); ++i) {
      TControl* child = self->GetControl(i);
      if (child->FParentFont) {
        TRestore<bool> guard(child->FSettingFromWidget, true);
        child->FFont->Assign(*FFont);
      }
    }
  }
}

void TControl::SetCursor(TCursor Value) {
  FCursor = Value;
  if (!FWidget) return;
  // Unsetting, rather than setting an arrow, lets the widget show the cursor of its parent widget.
  if (Value == crDefault)
    FWidget->unsetCursor();
  else
    FWidget->setCursor(UiBridge::ToQCursor(Value));
}

TPopupMenu* TControl::GetPopupMenu() const { return FPopupMenu.Get(); }

void TControl::SetPopupMenu(TPopupMenu* Value) { FPopupMenu = Value; }

void TControl::SetHint(const std::string& Value) { FHint = Value; }

void TControl::SetShowHint(bool Value) { FShowHint = Value; }

// The false result means there is no hint to show; the rectangle covers the whole client area in
// either case.
bool TControl::HintAt(TPoint, std::string& HintText, TRect& CursorRect) const {
  HintText = Controls::GetShortHint(FHint);
  CursorRect = GetClientRect();
  return !HintText.empty();
}

// Adds up the offsets below the topmost control, whose own position is left out. A button at 10,
// 20 in a panel at 5, 5 on a form gives 15, 25.
TPoint TControl::ClientOriginInForm() const {
  TPoint p;
  for (const TControl* c = this; c && c->FParent; c = c->FParent) {
    p.X += c->FLeft;
    p.Y += c->FTop;
  }
  return p;
}

// With a widget Qt does the mapping. Without one the stored positions are added up, taking the
// topmost control's Left and Top as its client origin on the screen.
TPoint TControl::ClientToScreen(const TPoint& P) const {
  if (FWidget) {
    QPoint q = FWidget->mapToGlobal(QPoint(P.X, P.Y));
    return {q.x(), q.y()};
  }
  const TControl* top = this;
  while (top->FParent) top = top->FParent;
  TPoint o = ClientOriginInForm();
  return {P.X + o.X + top->FLeft, P.Y + o.Y + top->FTop};
}

TPoint TControl::ScreenToClient(const TPoint& P) const {
  TPoint origin = ClientToScreen(TPoint(0, 0));
  return {P.X - origin.X, P.Y - origin.Y};
}

void TControl::Invalidate() {
  FNeedsPaint = true;
  if (FWidget) FWidget->update();
}

void TControl::Repaint() {
  FNeedsPaint = true;
  if (FWidget) FWidget->repaint();
}

// Paints at once, but only when FNeedsPaint says that something is outstanding; Repaint does so
// regardless.
void TControl::Update() {
  if (FWidget && FNeedsPaint) FWidget->repaint();
}

// Collects the control and its visible children in a picture of the control's size, which clips
// the children. In a control 100 wide, a child at 80 with a width of 40 shows only its first 20
// columns. Children are drawn in list order, so the last one ends up on top.
void TControl::PaintTo(TCanvas& Canvas, int X, int Y) {
  TBitmap picture(std::max(FWidth, 1), std::max(FHeight, 1));
  PaintControl(*picture.GetCanvas());
  if (auto* self = dynamic_cast<TWinControl*>(this)) {
    for (int i = 0; i < self->ControlCount(); ++i) {
      TControl* child = self->GetControl(i);
      if (child->FVisible && child->FWidth > 0 && child->FHeight > 0)
        child->PaintTo(*picture.GetCanvas(), child->FLeft, child->FTop);
    }
  }
  Canvas.Draw(X, Y, &picture);
}

void TControl::PaintTo(TBitmap& Bitmap) {
  Bitmap.SetSize(std::max(FWidth, 1), std::max(FHeight, 1));
  PaintTo(*Bitmap.GetCanvas(), 0, 0);
}

void TControl::PaintControl(TCanvas& Canvas) {
  // A native widget draws itself: its picture (without children) goes onto Canvas.
  QWidget* widget = Handle();
  TBitmap picture(std::max(FWidth, 1), std::max(FHeight, 1));
  {
    // The painter's scope ends before the picture is used, as Qt needs painting on an image
    // finished first.
    QPainter painter(&picture.Image());
    widget->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground);
  }
  picture.Modified();
  Canvas.Draw(0, 0, &picture);
  if (PaintsOverlay()) UiBridge::TAccess::PaintOverlay(this, Canvas);
}

void TControl::PaintThrough(TCanvas& Canvas, const std::function<void()>& Paint) {
  // While this is set, PaintCanvas returns the given canvas instead of the control's buffer. A
  // nested paint puts the outer canvas back when it ends.
  TRestore<TCanvas*> target(FPaintCanvas, &Canvas);
  // Every paint starts from the device state it was handed: clip, mapping and
  // modes a paint sets (or leaves behind when it fails) end with it. The pen,
  // brush and font objects are the canvas's own and are realised again.
  struct TDeviceStateGuard {
    TCanvas& C;
    int Level;
    // Runs when Paint throws as well, so a failed paint cannot leave its clip or mapping to the
    // next control.
    ~TDeviceStateGuard() {
      C.GetHandle()->RestoreDC(Level);
      C.Refresh();
    }
  } deviceState{Canvas, Canvas.GetHandle()->SaveDC()};
  // The brush is borrowed for the background only, and Paint finds it as the caller left it.
  TColor savedColor = Canvas.Brush->GetColor();
  TBrushStyle savedStyle = Canvas.Brush->GetStyle();
  Canvas.Brush->SetColor(FColor);
  Canvas.Brush->SetStyle(bsSolid);
  Canvas.FillRect(Rect(0, 0, FWidth, FHeight));
  Canvas.Brush->SetColor(savedColor);
  Canvas.Brush->SetStyle(savedStyle);
  Canvas.Font->Assign(*FFont);
  Paint();
}

// Outside a paint, drawing goes to the control's own buffer, which is made on demand.
TCanvas* TControl::PaintCanvas() {
  if (FPaintCanvas) return FPaintCanvas;
  TBitmap* buffer = UiBridge::TAccess::Buffer(this);
  return buffer->GetCanvas();
}

// Keeps the buffer at the control's size, at least 1 by 1. A new or resized buffer does not hold a
// valid picture, hence FNeedsPaint.
TBitmap* UiBridge::TAccess::Buffer(TControl* C) {
  const int w = std::max(C->FWidth, 1), h = std::max(C->FHeight, 1);
  if (!C->FBuffer) {
    C->FBuffer = std::make_unique<TBitmap>(w, h);
    C->FNeedsPaint = true;
  } else if (C->FBuffer->GetWidth() != w || C->FBuffer->GetHeight() != h) {
    C->FBuffer->SetSize(w, h);
    C->FNeedsPaint = true;
  }
  return C->FBuffer.get();
}

// The end of FControls is the front: PaintTo draws it last. The widget is raised too, so that the
// screen agrees with the list.
void TControl::BringToFront() {
  if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
  }
  if (FWidget) FWidget->raise();
  RequestAlign();
}

void TControl::SendToBack() {
  if (FParent) {
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
  }
  if (FWidget) FWidget->lower();
  RequestAlign();
}

// The topmost control counts only when it is a form; a tree without one gives null.
TForm* TControl::GetParentForm() const {
  const TControl* c = this;
  while (c->FParent) c = c->FParent;
  return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

// OnMouseWheel is asked first, and the handlers for one direction run only when it leaves the
// event unhandled. A delta of 0 counts as up.
bool TControl::DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheel) OnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
  if (!handled) handled = WheelDelta < 0 ? DoMouseWheelDown(Shift, MousePos) : DoMouseWheelUp(Shift, MousePos);
  return handled;
}

bool TControl::DoMouseWheelDown(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelDown) OnMouseWheelDown(this, Shift, MousePos, handled);
  return handled;
}

bool TControl::DoMouseWheelUp(TShiftState Shift, TPoint MousePos) {
  bool handled = false;
  if (OnMouseWheelUp) OnMouseWheelUp(this, Shift, MousePos, handled);
  return handled;
}

void TControl::MouseEnter() {
  if (OnMouseEnter) OnMouseEnter(this);
}

void TControl::MouseLeave() {
  if (OnMouseLeave) OnMouseLeave(this);
}

void TControl::Resize() {
  if (OnResize) OnResize(this);
}

// Makes the parent's widget first. The parent's InitWidget calls Handle for its children, this
// control among them, so the widget may exist once the parent returns; without the second check it
// would be made twice.
QWidget* TControl::Handle() {
  if (!FWidget) {
    QWidget* parentWidget = FParent ? FParent->Handle() : nullptr;
    if (FWidget) return FWidget;  // made while the parent made its children
    Forms::EnsureToolkit();
    // FWidget is stored before InitWidget runs, since the children made there ask for this handle
    // again and would otherwise start another creation.
    FWidget = CreateWidget(parentWidget);
    InitWidget();
  }
  return FWidget;
}

QWidget* TControl::CreateWidget(QWidget* ParentWidget) {
  auto* w = new UiBridge::TControlWidget<QWidget>(this, ParentWidget);
  // Tells Qt not to clear the background first, because PaintThrough fills the whole area itself.
  if (PaintsItself()) w->setAttribute(Qt::WA_OpaquePaintEvent);
  w->setFocusPolicy(Qt::NoFocus);
  return w;
}

void TControl::InitWidget() {
  // FSettingFromWidget is set meanwhile, so a bounds report from the new widget is not applied to
  // it again.
  TRestore<bool> guard(FSettingFromWidget, true);
  FWidget->setMouseTracking(true);
  ApplyBoundsToWidget();
  FWidget->setEnabled(FEnabled);
  if (FCursor != crDefault) FWidget->setCursor(UiBridge::ToQCursor(FCursor));
  if (!PaintsItself()) FWidget->setFont(UiBridge::ToQFont(*FFont));
  // A top-level window is not shown here, so asking for its handle does not put it on the screen.
  if (!FWidget->isWindow()) FWidget->setVisible(FVisible);
  FNeedsPaint = true;
}

void TControl::ApplyBoundsToWidget() { FWidget->setGeometry(FLeft, FTop, FWidth, FHeight); }

void TControl::DestroyWidget() {
  if (!FWidget) return;
  QWidget* w = FWidget;
  // Cleared before the delete, so code reached while the widget dies finds no half-destroyed one.
  FWidget = nullptr;
  DetachWidget(w);
  delete w;
}

// Takes over a move or resize that began in the widget. With a minimum width of 80, a report of 60
// stores 80, and the widget of a child control is then set to 80.
void TControl::BoundsFromWidget(int ALeft, int ATop, int AWidth, int AHeight) {
  {
    TRestore<bool> guard(FSettingFromWidget, true);
    SetBounds(ALeft, ATop, AWidth, AHeight);
  }
  // A child control may keep other bounds than its widget reported (its
  // constraints, or a control that places itself, as a grid's cell editor
  // does). The widget then goes where the control stands: left where it was,
  // it would show nothing of the control, and a later SetBounds to the same
  // bounds changes nothing that would move it.
  if (FWidget && FParent && (FLeft != ALeft || FTop != ATop || FWidth != AWidth || FHeight != AHeight))
    ApplyBoundsToWidget();
}

// ---------------------------------------------------------------- TWinControl

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

// Takes each remaining child out before freeing it, so the loop always gets shorter and the child
// no longer refers to this parent.
TWinControl::~TWinControl() {
  while (!FControls.empty()) {
    TControl* child = FControls.back();
    RemoveControl(child);
    child->FParent = nullptr;
    child->Free();
  }
}

void TWinControl::BeforeDestruction() {
  // Comes before the children go, as RemoveControl skips realigning only once csDestroying is set.
  Destroying();
  while (!FControls.empty()) FControls.back()->Free();
  TControl::BeforeDestruction();
}

TControl* TWinControl::GetControl(int Index) const {
  if (Index < 0 || Index >= ControlCount())
    throw EListError("Control index out of bounds (" + std::to_string(Index) + ")");
  return FControls[static_cast<size_t>(Index)];
}

// A control contains itself; null is contained nowhere.
bool TWinControl::ContainsControl(const TControl* Control) const {
  for (const TControl* c = Control; c; c = c->GetParent())
    if (c == this) return true;
  return false;
}

void TWinControl::InsertControl(TControl* Control) {
  FControls.push_back(Control);
  if (Control->GetAlign() != TAlign::alNone) Realign();
}

// A control that is not in the list keeps its parent. FParent is cleared before the realignment,
// which then places only the remaining children.
void TWinControl::RemoveControl(TControl* Control) {
  auto it = std::find(FControls.begin(), FControls.end(), Control);
  if (it == FControls.end()) return;
  FControls.erase(it);
  Control->FParent = nullptr;
  if (Control->GetAlign() != TAlign::alNone && !ComponentState.Contains(TComponentStateItem::csDestroying))
    Realign();
}

void TWinControl::SetTabStop(bool Value) {
  FTabStop = Value;
  // Without a tab stop the control still takes the focus by a click. Widgets that draw themselves
  // keep their own policy.
  if (FWidget && PaintsItself()) FWidget->setFocusPolicy(Value ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TWinControl::Focused() const { return FWidget && FWidget->hasFocus(); }

// A hidden or disabled parent anywhere up the tree rules out the focus.
bool TWinControl::CanFocus() const {
  for (const TControl* c = this; c; c = c->GetParent())
    if (!c->GetVisible() || !c->GetEnabled()) return false;
  return true;
}

void TWinControl::SetFocus() {
  // The form records the active control even when there is no widget to focus yet.
  if (TForm* form = GetParentForm(); form && form != this) form->SetActiveControl(this);
  if (FWidget) FWidget->setFocus(Qt::OtherFocusReason);
}

// Locks nest: only the call that brings the count to 0 realigns, and only when a request came in
// meanwhile. Surplus calls do nothing.
void TWinControl::EnableAlign() {
  if (FAlignLock > 0 && --FAlignLock == 0 && FAlignPending) {
    FAlignPending = false;
    Realign();
  }
}

void TWinControl::Realign() {
  if (FAlignLock > 0) {
    FAlignPending = true;
    return;
  }
  // Moving the children during a pass makes their SetBounds ask for a realignment again. Such
  // requests are dropped, or the pass would call itself without end.
  if (FAligning) return;
  TRestore<bool> guard(FAligning, true);
  TRect r = GetClientRect();
  AdjustClientRect(r);
  AlignControls(r);
}

void TWinControl::AdjustClientRect(TRect& Rect) const {
  Rect.Left += BorderWidth;
  Rect.Top += BorderWidth;
  Rect.Right -= BorderWidth;
  Rect.Bottom -= BorderWidth;
}

void TWinControl::AlignControls(TRect R) {
  // Each side in turn takes the controls aligned to it, nearest the side first;
  // the client control fills what is left.
  static constexpr TAlign kOrder[] = {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight,
                                      TAlign::alClient};
  for (TAlign side : kOrder) {
    std::vector<TControl*> list;
    for (TControl* c : FControls)
      if (c->GetAlign() == side && c->GetVisible()) list.push_back(c);
    // Sorts ascending by distance from the side. Far edges are negated, so bottoms at 280 and 300
    // give -280 and -300, and the control at 300 comes first.
    auto key = [side](const TControl* c) {
      switch (side) {
        case TAlign::alTop: return c->GetTop();
        case TAlign::alBottom: return -(c->GetTop() + c->GetHeight());
        case TAlign::alLeft: return c->GetLeft();
        case TAlign::alRight: return -(c->GetLeft() + c->GetWidth());
        default: return 0;
      }
    };
    std::stable_sort(list.begin(), list.end(), [&](const TControl* a, const TControl* b) {
      int ka = key(a), kb = key(b);
      return ka != kb ? ka < kb : a->FCreatingOrder < b->FCreatingOrder;
    });
    // Each control takes its strip from R and the next gets the rest. In a 200 by 100 area, a top
    // control 20 high gets 0, 0, 200, 20; a left one 50 wide then gets 0, 20, 50, 80; the client
    // control gets 50, 20, 150, 80.
    for (TControl* c : list) {
      const int width = std::max(R.Width(), 0), height = std::max(R.Height(), 0);
      switch (side) {
        case TAlign::alTop:
          c->SetBounds(R.Left, R.Top, width, c->GetHeight());
          // The height is read again after SetBounds, since constraints may have changed it.
          R.Top += c->GetHeight();
          break;
        case TAlign::alBottom:
          c->SetBounds(R.Left, R.Bottom - c->GetHeight(), width, c->GetHeight());
          R.Bottom -= c->GetHeight();
          break;
        case TAlign::alLeft:
          c->SetBounds(R.Left, R.Top, c->GetWidth(), height);
          R.Left += c->GetWidth();
          break;
        case TAlign::alRight:
          c->SetBounds(R.Right - c->GetWidth(), R.Top, c->GetWidth(), height);
          R.Right -= c->GetWidth();
          break;
        default:
          // R is not reduced here, so several client controls share the same rectangle.
          c->SetBounds(R.Left, R.Top, width, height);
          break;
      }
    }
  }
}

void TWinControl::SetWindowRegion(const TRegion* Region) {
  // Keeps a copy, so the caller's region may change or go afterwards. Null removes the region.
  FWindowRegion = Region ? std::make_unique<TRegion>(*Region) : nullptr;
  if (FWidget) ApplyWindowRegion();
}

bool TWinControl::GetWindowRegion(TRegion& Region) const {
  if (!FWindowRegion) return false;
  Region = *FWindowRegion;
  return true;
}

void TWinControl::ApplyWindowRegion() {
  if (!FWindowRegion) {
    FWidget->clearMask();
    return;
  }
  QRegion mask;
  // Edges become position and size here: left 10 and right 30 give a QRect 20 wide.
  for (const TRect& r : FWindowRegion->Rects()) mask += QRect(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
  // An empty mask would mean "no mask" to the widget; an empty region hides everything.
  if (mask.isEmpty()) mask = QRegion(-1, -1, 1, 1);
  FWidget->setMask(mask);
}

void TWinControl::InitWidget() {
  TControl::InitWidget();
  if (FWindowRegion) ApplyWindowRegion();
  // Comes after the base call, since CreateWidget gave the plain widget no focus at all.
  if (PaintsItself()) FWidget->setFocusPolicy(FTabStop ? Qt::StrongFocus : Qt::ClickFocus);
  // Walks a copy, so a change to FControls while handles are made does not upset the loop.
  for (TControl* c : std::vector<TControl*>(FControls)) c->Handle();
}

// Children go first: Qt deletes child widgets along with their parent, which would leave the child
// controls with dangling FWidget pointers.
void TWinControl::DestroyWidget() {
  for (TControl* c : FControls) c->DestroyWidget();
  TControl::DestroyWidget();
}

void TWinControl::KeyDown(uint16_t& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(TKeyChar& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// ---------------------------------------------------------------- TCustomControl, TGraphicControl

TCustomControl::TCustomControl(TComponent* AOwner) : TWinControl(AOwner) {}

TCustomControl::~TCustomControl() = default;

void TCustomControl::Paint() {
  if (OnPaint) OnPaint(this);
}

// Paint takes no canvas; PaintThrough makes PaintCanvas return this one while it runs.
void TCustomControl::PaintControl(TCanvas& Canvas) {
  PaintThrough(Canvas, [this] { Paint(); });
}

TGraphicControl::TGraphicControl(TComponent* AOwner) : TControl(AOwner) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Paint() {
  if (OnPaint) OnPaint(this);
}

void TGraphicControl::PaintControl(TCanvas& Canvas) {
  PaintThrough(Canvas, [this] { Paint(); });
}

// ---------------------------------------------------------------- Controls

TPoint Controls::MouseCursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void Controls::ActivateHint(TControl* Control, TPoint ScreenPoint, const std::string& Text) {
  if (Text.empty()) {
    QToolTip::hideText();
    return;
  }
  // HandleAllocated keeps a mere hint from making the control's widget.
  QWidget* widget = Control && Control->HandleAllocated() ? Control->Handle() : nullptr;
  QToolTip::showText(QPoint(ScreenPoint.X, ScreenPoint.Y), UiBridge::ToQ(Text), widget);
}

// The part before the first bar: "Save|Saves the file" gives "Save". A hint without a bar serves
// as both the short and the long one.
std::string Controls::GetShortHint(const std::string& Hint) {
  auto bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(0, bar);
}

// Only the first bar splits, so "a|b|c" gives "b|c".
std::string Controls::GetLongHint(const std::string& Hint) {
  auto bar = Hint.find('|');
  return bar == std::string::npos ? Hint : Hint.substr(bar + 1);
}

// Remembers the state before changing it, and the destructor restores that state rather than the
// opposite of Value, so nested guards unwind correctly. The control must outlive the guard.
Controls::TEnabledGuard::TEnabledGuard(TControl& Control, bool Value) : FControl(Control), FSaved(Control.GetEnabled()) {
  FControl.SetEnabled(Value);
}

Controls::TEnabledGuard::~TEnabledGuard() { FControl.SetEnabled(FSaved); }

// ---- the cursor table ----------------------------------------------------------

namespace {
// Built on first use, so it does not depend on the order in which static objects are initialised.
std::map<TCursor, TCursorImage>& CursorTable() {
  static std::map<TCursor, TCursorImage> table;
  return table;
}
}  // namespace

void Controls::SetCursorImage(TCursor Cursor, const TCursorImage& Image) {
  // Readers can rely on one pixel for each point of the picture; anything else is refused before
  // the table changes.
  if (Image.Width <= 0 || Image.Height <= 0 || Image.Pixels.size() != size_t(Image.Width) * size_t(Image.Height))
    throw EInvalidOperation("Cursor " + std::to_string(Cursor) + ": the picture's pixels do not match its size");
  CursorTable()[Cursor] = Image;
}

void Controls::ClearCursorImage(TCursor Cursor) { CursorTable().erase(Cursor); }

// The pointer leads into the table. It stays valid while other cursors are added, but not after
// this one is cleared.
const TCursorImage* Controls::GetCursorImage(TCursor Cursor) {
  const auto it = CursorTable().find(Cursor);
  return it == CursorTable().end() ? nullptr : &it->second;
}

// Draws a picture from text: X is opaque black, o opaque white, and other characters are
// transparent. The longest row sets the width, and shorter rows are filled up with transparent
// pixels: "X" above "Xo" gives 2 by 2 with the top right pixel clear.
TCursorImage Controls::CursorFromRows(const std::vector<std::string>& Rows, TPoint HotSpot) {
  TCursorImage Image;
  Image.Height = static_cast<int32_t>(Rows.size());
  for (const std::string& Row : Rows) Image.Width = std::max(Image.Width, static_cast<int32_t>(Row.size()));
  Image.Pixels.assign(size_t(Image.Width) * size_t(Image.Height), 0);
  for (int32_t y = 0; y < Image.Height; ++y)
    for (int32_t x = 0; x < static_cast<int32_t>(Rows[size_t(y)].size()); ++x) {
      const char c = Rows[size_t(y)][size_t(x)];
      Image.Pixels[size_t(y) * size_t(Image.Width) + size_t(x)] =
          c == 'X' ? 0xFF000000u : c == 'o' ? 0xFFFFFFFFu : 0u;
    }
  Image.HotSpot = HotSpot;
  return Image;
}
