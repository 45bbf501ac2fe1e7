// The scroll bar tool: drawn after the whole chart, driven by the chart's
// mouse events, repeating while a button is held; the legend bar scrolls the
// legend's items or the chart's pages.
#include "chart/series/PlotLegendScrollBar.h"

#include "platform/rtl/ClassInfo.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/PlotProcs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/gdi/Pixels.h"

namespace {

// Draws a scroll bar on the chart and turns mouse presses on it into position changes. A chart
// event with code 0 refreshes Bounds through CalcBounds and then draws; Press and Drag later
// hit-test against the Bounds left by that drawing. Press, the repeat timer and Drag all lead to
// ScrollBy, which limits the new position and hands it to the virtual SetPosition. The legend bar
// overrides the position methods, so its position lives in the chart's page or the legend's first
// item. It also hooks the legend's size calculation and has to unhook before it goes away.
constexpr TColor kGrey = 8421504;
constexpr int32_t kRepeatInterval = 50;

// All four edges count as inside, so neighbouring rectangles share border pixels and the order of
// the tests in Press decides who gets them.
bool Inside(const TRect& R, int32_t X, int32_t Y) {
  return X >= R.Left && X <= R.Right && Y >= R.Top && Y <= R.Bottom;
}

}  // namespace

// Each Default repeats the initial value of its field in the header, so the two have to change
// together.
KV_CLASS_IMPL(TPlotScrollBar, TPlotCustomTool) {
  c.Property("Brush", &TPlotScrollBar::Brush);
  c.Property("Pen", &TPlotScrollBar::Pen);
  c.Property("ArrowBrush", &TPlotScrollBar::ArrowBrush);
  c.Property("AutoRepeat", &TPlotScrollBar::AutoRepeat).Default(true);
  c.Property("BackColor", &TPlotScrollBar::GetBackColor, &TPlotScrollBar::SetBackColor)
      .Kind(TPropKind::pkColor)
      .Default(clScrollBar);
  c.Property("Bevel", &TPlotScrollBar::GetBevel, &TPlotScrollBar::SetBevel)
      .Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvRaised);
  c.Property("DrawStyle", &TPlotScrollBar::DrawStyle).Names({"dsAlways", "dsWhenNeeded"}).Default(dsAlways);
  c.Property("Gradient", &TPlotScrollBar::Gradient);
  c.Property("InitialDelay", &TPlotScrollBar::InitialDelay).Default(250);
  c.Property("MinThumbSize", &TPlotScrollBar::GetMinThumbSize, &TPlotScrollBar::SetMinThumbSize).Default(4);
  c.Property("Size", &TPlotScrollBar::GetSize, &TPlotScrollBar::SetSize).Default(18);
  c.Property("ThumbBrush", &TPlotScrollBar::ThumbBrush);
}

TPlotScrollBar::TPlotScrollBar(TComponent* Owner) : TPlotCustomTool(Owner) {
  // The brushes and the gradient are owned by the tool, so this callback's captured pointer lasts
  // as long as they do.
  const TPlotChangeEvent repaint = [this](TObject* Sender) { RepaintOnChange(Sender); };
  FArrowBrush = std::make_unique<TChartBrush>(repaint);
  FThumbBrush = std::make_unique<TChartBrush>(repaint);
  FThumbBrush->SetColor(12632256);
  FGradient = std::make_unique<TPlotGradient>(repaint);
}

void TPlotScrollBar::Init() {
  TPlotCustomTool::Init();
  Brush()->SetColor(clWhite);
  Pen()->SetColor(clWindowFrame);
}

TPlotScrollBar::~TPlotScrollBar() = default;

void TPlotScrollBar::SetParentChart(TSeriesChart* Value) {
  TPlotCustomTool::SetParentChart(Value);
  Repaint();
}

void TPlotScrollBar::SetBevel(TBevelCut Value) {
  if (FBevel == Value) return;
  FBevel = Value;
  Repaint();
}

void TPlotScrollBar::SetSize(int32_t Value) {
  if (FSize == Value) return;
  FSize = Value;
  Repaint();
  if (OnChangeSize) OnChangeSize(this);
}

// OnSetPosition fires even when the value is unchanged; only the store and the repaint depend on a
// difference.
void TPlotScrollBar::SetPosition(int32_t Value) {
  if (FPosition != Value) {
    FPosition = Value;
    Repaint();
  }
  if (OnSetPosition) OnSetPosition(this, Value);
}

// ---- geometry ----

TRect TPlotScrollBar::BarRect() const {
  // A horizontal bar hangs below Bounds, while a vertical one lies inside its right edge. Both are
  // FSize + 1 pixels thick, which is the room ReserveSpace asks for.
  const TRect& b = Bounds;
  return Horizontal ? TRect(b.Left, b.Bottom - 1, b.Right, b.Bottom + FSize) : TRect(b.Right - FSize - 1, b.Top, b.Right, b.Bottom);
}

// The bar without its two end buttons: a bar 200 pixels long with FSize 18 leaves a track of 164.
TRect TPlotScrollBar::TrackRect() const {
  TRect r = BarRect();
  if (Horizontal)
    r.Left += FSize, r.Right -= FSize;
  else
    r.Top += FSize, r.Bottom -= FSize;
  return r;
}

TRect TPlotScrollBar::FirstButtonRect() const {
  const TRect& b = Bounds;
  return Horizontal ? TRect(b.Left, b.Bottom, b.Left + FSize, b.Bottom + FSize)
                    : TRect(b.Right - FSize - 1, b.Top, b.Right, b.Top + FSize);
}

TRect TPlotScrollBar::SecondButtonRect() const {
  const TRect& b = Bounds;
  return Horizontal ? TRect(b.Right - FSize, b.Bottom, b.Right, b.Bottom + FSize)
                    : TRect(b.Right - FSize - 1, b.Bottom - FSize, b.Right, b.Bottom);
}

TRect TPlotScrollBar::ThumbRect() const {
  const TRect& b = Bounds;
  if (!Horizontal) return TRect(b.Right - FSize, ThumbStart, b.Right, ThumbEnd);
  TRect r(ThumbStart, b.Bottom, ThumbEnd, b.Bottom + FSize);
  // Keeps a very narrow horizontal thumb visible by widening it one pixel.
  if (r.Right - r.Left < 2) ++r.Right;
  return r;
}

// Maps items to track pixels. With 200 pixels along, FSize 18, 40 items, a page of 10 and position
// 10, the scale is 164 / 40 = 4.1, so ThumbSize is 41, ThumbStart is 41 + 18 = 59 past the edge
// and ThumbEnd is 101.
void TPlotScrollBar::CalcThumb() {
  const int32_t total = Total();
  // An empty bar has no scale; returning here avoids a division by zero.
  if (total == 0) {
    ThumbStart = ThumbEnd = ThumbSize = 0;
    return;
  }
  const int32_t along = Horizontal ? Bounds.Right - Bounds.Left : Bounds.Bottom - Bounds.Top;
  const double scale = double(along - 2 * FSize) / total;
  ThumbSize = std::max(Pixels::Round(PageSize() * scale), FMinThumbSize);
  ThumbStart = (Horizontal ? Bounds.Left : Bounds.Top) + Pixels::Round(Position() * scale) + FSize;
  ThumbEnd = ThumbStart + ThumbSize + 1;
}

// ---- drawing ----

void TPlotScrollBar::Draw(TCanvas3D& Canvas) {
  const auto barBrush = [&] { Canvas.UseBrushColor(*Brush(), FBackColor, Brush()->GetColor()); };
  barBrush();
  Canvas.UsePen(*Pen());
  const TRect bar = BarRect();
  if (FGradient->GetVisible()) {
    FGradient->FillRect(Canvas, bar);
    // The outline drawn next must not paint over the gradient, so the brush is cleared here and
    // set again for the buttons.
    Canvas.Brush->SetStyle(bsClear);
  }
  Canvas.RectangleRect(bar);
  barBrush();
  const TRect a = FirstButtonRect(), c = SecondButtonRect();
  Canvas.RectangleRect(a);
  Canvas.RectangleRect(c);

  // The arrows are filled shapes without an outline; the bar's pen comes back before the thumb is
  // drawn.
  Canvas.Pen->SetStyle(psClear);
  // The arrows' margin is a sixth of the button: with FSize 18 it is 3, so the left arrow runs
  // from Left + 3 to Left + 15.
  const int32_t s = FSize, d = s / 6;
  Canvas.UseBrushColor(*FArrowBrush, FFirstPressed || Position() == 0 ? kGrey : FArrowBrush->GetColor());
  std::vector<TPoint> first, second;
  if (Horizontal) {
    first = {TPoint(a.Left + d, a.Top + s / 2), TPoint(a.Left + s - d, a.Top + d), TPoint(a.Left + s - d, a.Bottom - d)};
    second = {TPoint(c.Right - d, c.Top + s / 2), TPoint(c.Right - s + d, c.Top + d), TPoint(c.Right - s + d, c.Bottom - d)};
  } else {
    first = {TPoint(a.Left + d, a.Top + s - 2 * d), TPoint(a.Left + s / 2, a.Top + d), TPoint(a.Left + s - d, a.Top + s - 2 * d)};
    const int32_t b = Bounds.Bottom;
    second = {TPoint(first[0].X, b - s + 2 * d), TPoint(first[1].X, b - d), TPoint(first[2].X, b - s + 2 * d)};
  }
  Canvas.Polygon(first);
  // Grey also marks the end of the range: with 40 items and a page of 10 that is position 30.
  if (FSecondPressed || Total() - PageSize() == Position()) {
    Canvas.Brush->SetStyle(bsSolid);
    Canvas.Brush->SetColor(kGrey);
  } else {
    Canvas.UseBrushColor(*FArrowBrush, FArrowBrush->GetColor());
  }
  Canvas.Polygon(second);

  Canvas.UseBrush(*FThumbBrush);
  Canvas.UsePen(*Pen());
  if (Total() == 0) return;
  CalcThumb();
  TRect thumb = ThumbRect();
  Canvas.RectangleRect(thumb);
  if (FBevel != bvNone) {
    TRect r = thumb;
    --r.Right;
    PlotProcs::DrawBevel(Canvas, FBevel, r, 1, 0);
  }
}

void TPlotScrollBar::HandleChartEvent(int32_t Code) {
  TPlotCustomTool::HandleChartEvent(Code);
  if (Code != 0) return;
  auto* chart = dynamic_cast<TCustomAxisPanel*>(GetParentChart());
  if (!chart || !chart->Canvas()) return;
  // Bounds is refreshed before each drawing, and a false result means the bar is not drawn this
  // time.
  if (!CalcBounds(Bounds)) return;
  Draw(*chart->Canvas());
}

// ---- mouse ----

void TPlotScrollBar::HandleMouseEvent(int32_t Kind, TMouseButton, TShiftState Shift, int32_t X, int32_t Y) {
  // Kind 0 is a press, 1 a move and 2 a release; other kinds are ignored.
  if (Kind == 0)
    Press(X, Y);
  else if (Kind == 1)
    Drag(X, Y, Shift);
  else if (Kind == 2)
    Release();
}

void TPlotScrollBar::Press(int32_t X, int32_t Y) {
  FPressPoint = TPoint(X, Y);
  FFirstPressed = FSecondPressed = FThumbPressed = false;
  // The position may have changed since the last drawing, so the thumb is computed again before
  // the hit tests.
  CalcThumb();
  double delta = 0;
  // Buttons are tested before the thumb: at position 0 the thumb starts at Left + FSize, a pixel
  // that also counts as the first button's, and the button wins.
  if (Inside(FirstButtonRect(), X, Y)) {
    FFirstPressed = true;
    delta = -1;
  } else if (Inside(SecondButtonRect(), X, Y)) {
    FSecondPressed = true;
    delta = 1;
  } else if (Inside(ThumbRect(), X, Y)) {
    // Grabbing the thumb scrolls nothing yet; Drag does that. A repeated press on the track also
    // ends up here once the thumb has come under the pointer.
    FThumbPressed = true;
    return;
  } else if (Inside(BarRect(), X, Y)) {
    // The bar is slightly thicker than the thumb, so a point beside the thumb can get here;
    // between ThumbStart and ThumbEnd it does nothing.
    const int32_t c = Horizontal ? X : Y;
    if (c < ThumbStart)
      delta = -PageStep();
    else if (c > ThumbEnd)
      delta = PageStep();
    else
      return;
  } else {
    return;
  }
  ScrollBy(true, delta);
}

// Converts pointer travel to items, signed by direction: with 40 items on a 164 pixel track, 41
// pixels make 10 items.
double TPlotScrollBar::DeltaForPixels(int32_t Pixel, int32_t Anchor) {
  if (Pixel == Anchor) return 0;
  const TRect t = TrackRect();
  const int32_t length = Horizontal ? t.Right - t.Left : t.Bottom - t.Top;
  if (length <= 0) return 0;
  const double d = double(Total()) * std::abs(Pixel - Anchor) / length;
  return Pixel < Anchor ? -d : d;
}

void TPlotScrollBar::Drag(int32_t X, int32_t Y, TShiftState Shift) {
  if (!FThumbPressed || !Shift.Contains(TShiftStateItem::ssLeft)) return;
  const double delta = Horizontal ? DeltaForPixels(X, FPressPoint.X) : DeltaForPixels(Y, FPressPoint.Y);
  // FPressPoint stays put until a whole item is covered, so slow moves add up. At 4.1 pixels per
  // item, 4 pixels do nothing and 5 scroll.
  if (std::abs(delta) < 1) return;
  ScrollBy(false, delta);
  FPressPoint = TPoint(X, Y);
}

void TPlotScrollBar::ScrollBy(bool Repeating, double Delta) {
  const int32_t position = Position(), total = Total(), page = PageSize();
  double next;
  if (Delta >= 0) {
    // Stops at the last full page: with 40 items, a page of 10 and position 28, a step of 5 gives
    // 30 instead of 33.
    next = total - page > position + Delta - 1 ? position + Delta : total - page;
  } else {
    Delta = std::max(Delta, -double(position));
    // At position 0 the step has been cut to zero, so this leaves without an event and without
    // starting the timer.
    if (Delta + 1 >= position) return;
    next = position + Delta;
  }
  // A bar shorter than its page never scrolls before the first item.
  SetPosition(std::max(0, Pixels::Round(next)));
  if (OnScrolled) OnScrolled(this);
  if (Repeating && AutoRepeat) {
    // The timer is made on the first repeating scroll and reused afterwards; Release only disables
    // it.
    if (!FTimer) {
      FTimer = Create<TTimer>(this);
      FTimer->SetOnTimer([this](TObject*) { RepeatTick(); });
    }
    // The floor of 1 matters because InitialDelay can be 0, and a negative value would turn into a
    // huge unsigned one.
    FTimer->SetInterval(static_cast<unsigned>(std::max(1, InitialDelay)));
    FTimer->SetEnabled(true);
  }
}

void TPlotScrollBar::RepeatTick() {
  const unsigned interval = FTimer ? FTimer->GetInterval() : 0;
  Press(FPressPoint.X, FPressPoint.Y);
  if (FTimer && interval > kRepeatInterval) FTimer->SetInterval(kRepeatInterval);
}

void TPlotScrollBar::Release() {
  FFirstPressed = FSecondPressed = FThumbPressed = false;
  if (FTimer) FTimer->SetEnabled(false);
  // Draws the arrows again without their pressed grey.
  Repaint();
}

// ============================================================================
// TLegendScrollBar
// ============================================================================

KV_CLASS_IMPL(TLegendScrollBar, TPlotScrollBar) {}

void TLegendScrollBar::BeforeDestruction() {
  // The legend's size hook holds a pointer to this bar, so it has to go before the bar does.
  UnhookLegend();
  FLegend = nullptr;
  TPlotScrollBar::BeforeDestruction();
}

void TLegendScrollBar::UnhookLegend() {
  if (FHookedLegend) FHookedLegend->SizeHook = nullptr;
  FHookedLegend = nullptr;
}

void TLegendScrollBar::SetParentChart(TSeriesChart* Value) {
  // The old legend is released before the base class switches charts; the new one is hooked
  // afterwards, because Chart() reads the parent that the base class has just set.
  UnhookLegend();
  FLegend = nullptr;
  TPlotScrollBar::SetParentChart(Value);
  // The legend keeps room for the bar while the bar shows.
  if (TCustomChart* c = Chart()) {
    FHookedLegend = c->Legend();
    FHookedLegend->SizeHook = [this](TObject* Sender, int32_t& Size) { ReserveSpace(Sender, Size); };
  }
}

bool TLegendScrollBar::Paged() const {
  TCustomChart* c = Chart();
  return c && c->GetMaxPointsPerPage() > 0;
}

int32_t TLegendScrollBar::PageSize() {
  if (Paged()) return 1;
  TCustomChart* c = Chart();
  if (!c) return 0;
  TChartLegend& l = *c->Legend();
  // Counts both ends: first item 5 and last item 14 make a page of 10.
  return l.LastValue() - l.GetFirstValue() + 1;
}

int32_t TLegendScrollBar::PageStep() { return Paged() ? 1 : TPlotScrollBar::PageStep(); }

int32_t TLegendScrollBar::Position() {
  TCustomChart* c = Chart();
  if (!c) return 0;
  // Chart pages count from 1 and positions from 0, so page 3 of 7 is position 2 and the last
  // position is 7 - 1 = 6.
  return Paged() ? c->GetPage() - 1 : c->Legend()->GetFirstValue();
}

// Does not call the base method, so FPosition stays untouched and OnSetPosition is not raised.
void TLegendScrollBar::SetPosition(int32_t Value) {
  TCustomChart* c = Chart();
  if (!c) return;
  if (Paged())
    c->SetPage(Value + 1);
  else
    c->Legend()->SetFirstValue(Value);
}

int32_t TLegendScrollBar::Total() {
  TCustomChart* c = Chart();
  if (!c) return 0;
  if (Paged()) return c->NumPages();
  // Items from the first shown one on, plus those scrolled past.
  return c->Legend()->RemainingItems() + c->Legend()->GetFirstValue();
}

// The parameter hides the member of the same name. FLegend and Horizontal are members and change
// even when the caller passes a rectangle of its own.
bool TLegendScrollBar::CalcBounds(TRect& Bounds) {
  TCustomChart* c = Chart();
  if (!c) return false;
  FLegend = c->Legend();
  if (!FLegend->HasContent() || FLegend->LastValue() <= -1) return false;
  if (DrawStyle == dsWhenNeeded) {
    // RemainingItems counts from the first shown item, so the second test matters when that item
    // is 0: with last item 9 and 40 items, 10 < 40 and the bar is needed.
    const bool hidden = FLegend->GetFirstValue() > 0 || FLegend->LastValue() + 1 < FLegend->RemainingItems();
    if (!hidden) return false;
  }
  Horizontal = !FLegend->AtSide();
  Bounds = FLegend->PlacedRect;
  return true;
}

void TLegendScrollBar::ReserveSpace(TObject*, int32_t& Size) {
  // Works on a copy, so measuring the legend leaves the Bounds used for mouse hits as the last
  // drawing set them.
  TRect r = Bounds;
  if (GetActive() && CalcBounds(r)) Size += GetSize() + 1;
}

namespace PlotLegendScrollBar {

void Initialization() {
  // Only the legend bar is added to the tool classes here, not the generic bar; Finalization has
  // to remove the same list.
  Chart::AddToolClasses({TLegendScrollBar::StaticClass()});
  ClassInfo::RegisterClass(TScrollbarEditor::StaticClass());
}

void Finalization() { Chart::RemoveToolClasses({TLegendScrollBar::StaticClass()}); }

}  // namespace PlotLegendScrollBar
