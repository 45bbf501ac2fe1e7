// Tools that change the chart's view or let the mouse move things: rotation,
// axis arrows, axis scrolling, series animation, series clipping and mark
// dragging.
#include <algorithm>
#include <cmath>

#include "chart/series/PlotTools.h"
#include "platform/ui/ExtCtrls.h"

namespace {

using PlotTools::PanelOf;

using PlotTools::HasCanvas;

}  // namespace

// ============================================================================
// Rotate
// ============================================================================

KV_CLASS_IMPL(TRotateTool, TPlotCustomTool) {
  c.Property("Button", &TRotateTool::Button).Names({"mbLeft", "mbRight", "mbMiddle"}).Default(TMouseButton::mbLeft);
  c.Property("Inverted", &TRotateTool::Inverted).Default(false);
  c.Property("Pen", &TRotateTool::Pen);
  c.Property("Style", &TRotateTool::Style).Names({"rsAll", "rsRotation", "rsElevation"}).Default(rsAll);
}

TRotateTool::TRotateTool(TComponent* Owner) : TPlotCustomTool(Owner) {}

// The pen starts hidden, which means the chart itself turns during the drag; a visible pen selects
// the outline instead. White with pmXor inverts the pixels, so drawing the same outline twice
// removes it.
void TRotateTool::Init() {
  TPlotCustomTool::Init();
  Pen()->UnstoredVisible = false;
  Pen()->SetVisibleField(false);
  Pen()->SetMode(pmXor);
  Pen()->SetColor(clWhite);
}

// A drag still under way may have switched off the chart's AutoRepaint, which must be given back
// before the tool goes.
void TRotateTool::BeforeDestruction() {
  EndDrag();
  TPlotCustomTool::BeforeDestruction();
}

void TRotateTool::SetActive(bool Value) {
  if (!Value) EndDrag();
  TPlotCustomTool::SetActive(Value);
}

// Changing the chart ends the drag, so the old chart gets its AutoRepaint back; setting the same
// chart again leaves the drag alone.
void TRotateTool::SetParentChart(TSeriesChart* Value) {
  if (Value != GetParentChart()) EndDrag();
  TPlotCustomTool::SetParentChart(Value);
}

// Can be called at any time and repeatedly. FSwitchSaved tells whether AutoRepaint was taken over;
// if not, only the drag flag is cleared. The switch goes back to FDragChart, the chart it came
// from, and is restored before the chart is invalidated.
void TRotateTool::EndDrag() {
  FDragging = false;
  if (!FSwitchSaved) return;
  FSwitchSaved = false;
  if (FDragChart) {
    FDragChart->AutoRepaint = FSavedRepaint;
    FDragChart->Invalidate();
  }
  FDragChart = nullptr;
}

// Draws the box around the chart: the front face at depth 0, the back face at full depth and the
// four edges between them. A second call under the same view angles erases it.
void TRotateTool::DrawOutline() {
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!HasCanvas(chart)) return;
  TCanvas3D& canvas = *chart->Canvas();
  const TRect r = chart->ChartRect;
  const int32_t depth = chart->GetChartDepth();
  canvas.Brush->SetStyle(bsClear);
  canvas.UsePen(*Pen());
  canvas.RectAtDepth(r, 0);
  canvas.RectAtDepth(r, depth);
  canvas.DepthLine(r.Left, r.Top, 0, depth);
  canvas.DepthLine(r.Right, r.Top, 0, depth);
  canvas.DepthLine(r.Right, r.Bottom, 0, depth);
  canvas.DepthLine(r.Left, r.Bottom, 0, depth);
  // The canvas pen is shared, so xor mode must not stay on for later drawing.
  canvas.Pen->SetMode(pmCopy);
}

void TRotateTool::RotateStep(int32_t X, int32_t Y) {
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!chart) return;
  // At least 1, so that a chart without size causes no division by zero.
  const int32_t W = std::max(1, chart->GetWidth()), H = std::max(1, chart->GetHeight());
  // Dragging across the full width or height turns the view by 90 degrees. On a chart 400 pixels
  // wide, 40 pixels to the right give 40 * 90 / 400 = 9 degrees. Upward movement raises the
  // elevation.
  double dRot = (X - FLast.X) * 90.0 / W, dElev = (FLast.Y - Y) * 90.0 / H;
  if (Inverted) dRot = -dRot, dElev = -dElev;
  const bool outline = Pen()->GetVisible();
  if (outline) {
    if (FFirstMove) {
      // The chart does not repaint while it turns; the release gives the switch back.
      FSavedRepaint = chart->AutoRepaint;
      FSwitchSaved = true;
      FDragChart = chart;
      chart->AutoRepaint = false;
    } else {
      // Erases the last outline. This must come before the angles change, or the second drawing
      // would land elsewhere and leave both on screen.
      DrawOutline();
    }
  }
  FFirstMove = false;
  // Rotating switches the chart to 3D and out of orthogonal mode, and the end of the drag does not
  // switch these back.
  chart->SetView3D(true);
  TView3DOptions& view = *chart->View3DOptions();
  view.SetOrthogonal(false);
  double rotation = view.GetRotationFloat(), elevation = view.GetElevationFloat();
  const bool rotate = Style == rsAll || Style == rsRotation, elevate = Style == rsAll || Style == rsElevation;
  if (chart->Canvas() && chart->Canvas()->IsTrue3D()) {
    // A true 3D canvas allows full turns on both angles: 355 + 9 gives 364 and becomes 4, 3 - 9
    // gives -6 and becomes 354. One turn at most is added or taken off.
    const auto wrap = [](double a) { return a > 360 ? a - 360 : a < 0 ? a + 360 : a; };
    if (rotate) rotation = wrap(rotation + dRot);
    if (elevate) elevation = wrap(elevation + dElev);
  } else {
    // On other canvases the rotation still wraps around, but the elevation is held at 360 going up
    // and at 270 going down. Each limit is tested only for a step in its own direction: 275
    // lowered by 9 stops at 270.
    if (rotate && dRot != 0) {
      rotation += dRot;
      if (dRot > 0 && rotation > 360) rotation -= 360;
      if (dRot < 0 && rotation < 0) rotation += 360;
    }
    if (elevate && dElev != 0) {
      elevation += dElev;
      if (dElev > 0) elevation = std::min(elevation, 360.0);
      if (dElev < 0) elevation = std::max(elevation, 270.0);
    }
  }
  view.SetRotationFloat(rotation);
  view.SetElevationFloat(elevation);
  FLast = TPoint(X, Y);
  chart->MouseCancelled = true;
  if (outline && chart->Canvas()) {
    // With repainting off, no paint brings the projection up to date, so it is recalculated here
    // for the new angles before the outline is drawn.
    chart->Canvas()->RecalcRotatedView(chart->GetChartDepth(), chart->ChartRect);
    DrawOutline();
  }
  if (OnRotate) OnRotate(this);
}

void TRotateTool::HandleMouseEvent(int32_t Kind, TMouseButton AButton, TShiftState /*Shift*/, int32_t X, int32_t Y) {
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!chart) return;
  switch (Kind) {
    case tmeDown:
      if (AButton != Button) return;
      FDragging = true;
      // Nothing is drawn or taken over at the press; the first move does that, so a plain click
      // leaves AutoRepaint as it was.
      FFirstMove = true;
      FLast = TPoint(X, Y);
      chart->MouseCancelled = true;
      break;
    case tmeMove:
      if (FDragging) RotateStep(X, Y);
      break;
    case tmeUp:
      // Any button ends the drag, not only the one that started it.
      if (FDragging) EndDrag();
      break;
    default: break;
  }
}

// ============================================================================
// Axis arrows
// ============================================================================

KV_CLASS_IMPL(TAxisArrowTool, TPlotCustomToolAxis) {
  c.Property("Axis", &TAxisArrowTool::GetAxis, &TAxisArrowTool::SetAxis).Stored(false);
  c.Property("Brush", &TAxisArrowTool::Brush);
  c.Property("HeadWidth", &TAxisArrowTool::GetHeadWidth, &TAxisArrowTool::SetHeadWidth).Default(8);
  c.Property("Length", &TAxisArrowTool::GetLength, &TAxisArrowTool::SetLength).Default(16);
  c.Property("Pen", &TAxisArrowTool::Pen);
  c.Property("Position", &TAxisArrowTool::GetPosition, &TAxisArrowTool::SetPosition)
      .Names({"aaStart", "aaEnd", "aaBoth"})
      .Default(aaBoth);
  c.Property("ScrollInverted", &TAxisArrowTool::ScrollInverted).Default(false);
  c.Property("ScrollPercent", &TAxisArrowTool::ScrollPercent).Default(10);
  c.Property("SizePercent", &TAxisArrowTool::GetSizePercent, &TAxisArrowTool::SetSizePercent).Default(50);
}

TAxisArrowTool::TAxisArrowTool(TComponent* Owner) : TPlotCustomToolAxis(Owner) {}

void TAxisArrowTool::SetPosition(TAxisArrowToolPosition Value) {
  if (FPosition == Value) return;
  FPosition = Value;
  Repaint();
}

void TAxisArrowTool::HandleChartEvent(int32_t Code) {
  TChartAxis* a = GetAxis();
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (Code != tceAfterDraw || !a || !HasCanvas(chart)) return;
  TCanvas3D& canvas = *chart->Canvas();
  canvas.UseBrush(*Brush());
  canvas.UsePen(*Pen());
  // In 3D an axis on the other side has its arrows drawn at the back of the chart, at full depth.
  const int32_t z = chart->GetView3D() && a->GetOtherSide() ? chart->GetChartDepth() : 0;
  // Turns a position along the axis into a point, so the code below serves horizontal and vertical
  // axes alike.
  const auto at = [&](int32_t P) { return a->GetHorizontal() ? TPoint(P, a->AxisLinePos) : TPoint(a->AxisLinePos, P); };
  // Each arrow lies inside the axis and reaches to its end. With an axis from 100 to 500 and a
  // length of 16, the first spans 116 to 100 and the second 484 to 500.
  if (FPosition != aaEnd)
    canvas.Arrow(true, at(a->StartPixel + FLength), at(a->StartPixel), FHeadWidth, FHeadWidth, z, FSizePercent);
  if (FPosition != aaStart)
    canvas.Arrow(true, at(a->EndPixel - FLength), at(a->EndPixel), FHeadWidth, FHeadWidth, z, FSizePercent);
}

// Returns 0 for the start arrow, 1 for the end arrow and -1 for neither. The mouse must be within
// 2 pixels of the axis line, whatever the head width, and strictly between the arrow's ends: for a
// start of 100 and a length of 16, from 101 to 115.
int32_t TAxisArrowTool::ClickedArrow(int32_t X, int32_t Y) const {
  TChartAxis* a = GetAxis();
  if (!a) return -1;
  const int32_t across = a->GetHorizontal() ? Y : X, along = a->GetHorizontal() ? X : Y;
  if (std::abs(across - a->AxisLinePos) > 2) return -1;
  if (FPosition != aaEnd && a->StartPixel < along && along < a->StartPixel + FLength) return 0;
  if (FPosition != aaStart && a->EndPixel - FLength < along && along < a->EndPixel) return 1;
  return -1;
}

void TAxisArrowTool::DoScroll(double Delta) {
  TChartAxis* a = GetAxis();
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!a || !chart) return;
  auto* full = dynamic_cast<TCustomChart*>(chart);
  bool allow = true;
  // Only a TCustomChart has this event. The handler gets the range as it would be after the scroll
  // and can refuse it, in which case neither axis moves.
  if (full && full->OnAllowScroll) {
    double mn = a->GetMinimum() + Delta, mx = a->GetMaximum() + Delta;
    full->OnAllowScroll(a, mn, mx, allow);
  }
  if (!allow) return;
  a->Scroll(Delta, false);
  // Series drawn on both axes of the pair keep both in step.
  TChartAxis* pair = a == chart->BottomAxis() ? chart->TopAxis()
                     : a == chart->TopAxis()  ? chart->BottomAxis()
                     : a == chart->LeftAxis() ? chart->RightAxis()
                     : a == chart->RightAxis() ? chart->LeftAxis()
                                               : nullptr;
  if (pair) {
    for (int32_t i = 0; i < chart->SeriesCount(); ++i) {
      TChartSeries* s = chart->GetSeries(i);
      const bool both = a->GetHorizontal() ? s->GetHorizAxis() == aBothHorizAxis : s->GetVertAxis() == aBothVertAxis;
      // One series on both axes is enough; leaving the loop there keeps the opposite axis from
      // scrolling once for each such series.
      if (both && s->AssociatedToAxis(a)) {
        pair->Scroll(Delta, false);
        break;
      }
    }
  }
  if (chart->OnScroll) chart->OnScroll(chart);
}

void TAxisArrowTool::HandleMouseEvent(int32_t Kind, TMouseButton /*Button*/, TShiftState /*Shift*/, int32_t X,
                                      int32_t Y) {
  TChartAxis* a = GetAxis();
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!a || !a->GetVisible() || !chart) return;
  if (Kind == tmeMove) {
    if (ClickedArrow(X, Y) >= 0) {
      chart->SetChartCursor(crHandPoint);
      chart->MouseCancelled = true;
    }
  } else if (Kind == tmeDown && ScrollPercent != 0) {
    const int32_t part = ClickedArrow(X, Y);
    if (part < 0) return;
    // The step is a share of the visible range, so it shrinks when zoomed in. For a range of 0 to
    // 200 and 10 percent it is 20: the start arrow leads to 20 to 220, the end arrow to -20 to
    // 180, and ScrollInverted swaps the two.
    double delta = (a->GetMaximum() - a->GetMinimum()) * ScrollPercent / 100.0;
    if (ScrollInverted) delta = -delta;
    DoScroll(part == 0 ? delta : -delta);
    chart->MouseCancelled = true;
    if (OnClick) OnClick(this, part == 0);
  }
}

// ============================================================================
// Axis scroll
// ============================================================================

KV_CLASS_IMPL(TAxisScrollTool, TPlotCustomToolAxis) {
  c.Property("Axis", &TAxisScrollTool::GetAxis, &TAxisScrollTool::SetAxis).Stored(false);
  c.Property("ScrollInverted", &TAxisScrollTool::ScrollInverted).Default(false);
}

// With Axis set, only that axis is considered. Otherwise the first visible axis under the mouse is
// taken, in the order of the chart's list.
TChartAxis* TAxisScrollTool::AxisUnder(int32_t X, int32_t Y) const {
  if (TChartAxis* a = GetAxis()) return a->GetVisible() && a->HitTest(X, Y) ? a : nullptr;
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!chart) return nullptr;
  TChartAxes& axes = chart->GetAxes();
  for (int32_t i = 0; i < axes.Count(); ++i)
    if (TChartAxis* a = axes.Items(i); a->GetVisible() && a->HitTest(X, Y)) return a;
  return nullptr;
}

void TAxisScrollTool::HandleMouseEvent(int32_t Kind, TMouseButton /*Button*/, TShiftState /*Shift*/, int32_t X,
                                       int32_t Y) {
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!chart) return;
  switch (Kind) {
    case tmeDown:
      // Null when the press hits no axis; later moves then only update the cursor.
      FDragged = AxisUnder(X, Y);
      FLast = TPoint(X, Y);
      break;
    case tmeMove: {
      if (!FDragged) {
        if (AxisUnder(X, Y)) {
          chart->SetChartCursor(crHandPoint);
          chart->MouseCancelled = true;
        }
        return;
      }
      TChartAxis* dragged = FDragged;
      const bool horizontal = dragged->GetHorizontal();
      int32_t d = horizontal ? FLast.X - X : FLast.Y - Y;
      if (dragged->GetInverted()) d = -d;
      // Pixels grow downward while values normally grow upward, so a vertical axis needs the
      // opposite sign from a horizontal one. The comparison flips d for vertical axes by default
      // and, with ScrollInverted, for horizontal ones instead.
      if (horizontal == ScrollInverted) d = -d;
      // Converts the same pixel distance into each axis' own units. On a horizontal axis showing 0
      // to 100 over 200 pixels, a drag of 20 to the right makes d -20 and scrolls by -10, to -10
      // to 90, so the contents follow the mouse. An axis of no length is skipped, as it would
      // divide by zero.
      const auto scroll = [d](TChartAxis* a) {
        const int32_t size = a->EndPixel - a->StartPixel;
        if (size != 0) a->Scroll((a->GetMaximum() - a->GetMinimum()) * d / size, false);
      };
      scroll(dragged);
      TChartAxes& axes = chart->GetAxes();
      for (int32_t i = 0; i < axes.Count(); ++i) {
        TChartAxis* other = axes.Items(i);
        // Axes in the same direction move along if some series is tied to both them and the
        // dragged one. Leaving the inner loop at the first such series keeps each axis to one
        // scroll per move.
        if (other == dragged || other->GetHorizontal() != horizontal || other->IsDepthAxis()) continue;
        for (int32_t k = 0; k < chart->SeriesCount(); ++k) {
          TChartSeries* s = chart->GetSeries(k);
          if (s->AssociatedToAxis(dragged) && s->AssociatedToAxis(other)) {
            scroll(other);
            break;
          }
        }
      }
      // Each move scrolls by the distance since the previous one, so the position must be updated
      // every time.
      FLast = TPoint(X, Y);
      chart->MouseCancelled = true;
      break;
    }
    case tmeUp: FDragged = nullptr; break;
    default: break;
  }
}

// ============================================================================
// Series animation
// ============================================================================

KV_CLASS_IMPL(TSeriesAnimationTool, TPlotCustomToolSeries) {
  c.Property("DrawEvery", &TSeriesAnimationTool::DrawEvery).Default(0);
  c.Property("Loop", &TSeriesAnimationTool::Loop).Names({"salNo", "salOneWay", "salCircular"}).Default(salNo);
  c.Property("StartAtMin", &TSeriesAnimationTool::StartAtMin).Default(true);
  c.Property("StartValue", &TSeriesAnimationTool::StartValue).Default(0.0);
  c.Property("Steps", &TSeriesAnimationTool::Steps).Default(100);
}

// The timer is created stopped; Execute starts it and Finish stops it. Its handler calls Step
// every 10 milliseconds while it is enabled.
TSeriesAnimationTool::TSeriesAnimationTool(TComponent* Owner) : TPlotCustomToolSeries(Owner) {
  FTimer = Create<TTimer>(this);
  FTimer->SetEnabled(false);
  FTimer->SetInterval(10);
  FTimer->SetOnTimer([this](TObject*) { Step(); });
}

TSeriesAnimationTool::~TSeriesAnimationTool() = default;

// During a run the series holds intermediate values, so the real ones are put back and the updates
// closed before the tool goes.
void TSeriesAnimationTool::BeforeDestruction() {
  if (!FStopped) {
    RestoreValues();
    Finish();
  }
  TPlotCustomToolSeries::BeforeDestruction();
}

// Does nothing without a series or while a run is under way, since a second start would save
// half-animated values as the real ones.
void TSeriesAnimationTool::Execute() {
  TChartSeries* s = GetSeries();
  if (!s || !FStopped) return;
  TChartValueList* list = s->MandatoryList();
  FSaved.assign(static_cast<size_t>(list->Count()), 0);
  for (int32_t i = 0; i < list->Count(); ++i) FSaved[static_cast<size_t>(i)] = list->GetValue(i);
  // The run keeps to this series even if the tool is given another one meanwhile.
  FTarget = s;
  s->BeginUpdate();
  // Counts the open BeginUpdate calls so that Finish closes exactly as many.
  FUpdates = 1;
  FStopped = false;
  FStopRequested = false;
  FPassFlag = true;
  StartPass();
  FTimer->SetEnabled(true);
}

void TSeriesAnimationTool::Refresh() {
  TChartSeries* s = FTarget;
  if (s && s->GetParentChart()) s->GetParentChart()->Invalidate();
}

// Puts every point at the start value and resets the counters; it runs at the start of each pass,
// the first one and each repeat.
void TSeriesAnimationTool::StartPass() {
  TChartSeries* s = FTarget;
  if (!s) return;
  FStart = StartValue;
  if (StartAtMin && !FSaved.empty()) FStart = *std::min_element(FSaved.begin(), FSaved.end());
  TChartValueList* list = s->MandatoryList();
  // The list may have changed length since the values were saved, so only indexes present in both
  // are touched.
  const int32_t n = std::min(list->Count(), static_cast<int32_t>(FSaved.size()));
  for (int32_t i = 0; i < n; ++i) list->StoreValue(i, FStart);
  const int32_t count = static_cast<int32_t>(FSaved.size());
  // Rounds up so that a last, smaller group is not lost: 10 points with DrawEvery 4 make 3 groups,
  // of 4, 4 and 2. With 0 or less all points move together as one group.
  FGroups = DrawEvery <= 0 ? 1 : count / DrawEvery + (count % DrawEvery != 0 ? 1 : 0);
  FGroup = 0;
  FStepIndex = 0;
  Refresh();
}

// Must run before Finish, which forgets both the series and the saved values.
void TSeriesAnimationTool::RestoreValues() {
  TChartSeries* s = FTarget;
  if (!s) return;
  TChartValueList* list = s->MandatoryList();
  const int32_t n = std::min(list->Count(), static_cast<int32_t>(FSaved.size()));
  for (int32_t i = 0; i < n; ++i) list->StoreValue(i, FSaved[static_cast<size_t>(i)]);
  // Values are stored one by one, so the list's statistics are brought up to date once at the end.
  list->RecalcStats();
  Refresh();
}

// Stops the timer and closes the updates but does not restore values; callers that need them back
// do that first. If the series is gone there is nothing to close, and the counter is just reset.
void TSeriesAnimationTool::Finish() {
  FTimer->SetEnabled(false);
  if (TChartSeries* s = FTarget)
    for (; FUpdates > 0; --FUpdates) s->EndUpdate();
  FUpdates = 0;
  FTarget = nullptr;
  FSaved.clear();
  FStopped = true;
  FStopRequested = false;
}

void TSeriesAnimationTool::Step() {
  if (FStopped) return;
  TChartSeries* s = FTarget;
  // A freed series (or one without a chart) ends the animation.
  if (!s || !s->GetParentChart()) {
    Finish();
    return;
  }
  // A stop request takes effect at the next tick, and the series ends with its real values.
  if (FStopRequested) {
    RestoreValues();
    Finish();
    return;
  }
  const int32_t steps = std::max(1, Steps);
  const int32_t count = static_cast<int32_t>(FSaved.size());
  // The range of the current group, both ends included. For 10 points, DrawEvery 4 and group 2,
  // first is 8 and last is min(10, 12) - 1 = 9.
  const int32_t first = DrawEvery <= 0 ? 0 : FGroup * DrawEvery;
  const int32_t last = DrawEvery <= 0 ? count - 1 : std::min(count, first + DrawEvery) - 1;
  TChartValueList* list = s->MandatoryList();
  const int32_t e = FStepIndex;
  const double f = static_cast<double>(e) / steps;
  for (int32_t i = first; i <= last && i < list->Count(); ++i) {
    const double saved = FSaved[static_cast<size_t>(i)];
    // Moves in a straight line from FStart to the saved value: with start 10, saved 50 and step 25
    // of 100 it is 50 * 0.25 + 10 * 0.75 = 20. Every second pass of salCircular scales the saved
    // value down instead, here to 50 * 75 / 100 = 37.5.
    const double v = Loop == salCircular && !FPassFlag ? saved * (steps - e) / steps : saved * f + FStart * (1 - f);
    list->StoreValue(i, v);
  }
  list->RecalcStats();
  if (OnStep) OnStep(this, e);
  Refresh();
  // Steps run from 0 to steps inclusive, so the last one has a fraction of exactly 1, and a group
  // takes one tick more than Steps.
  if (++FStepIndex <= steps) return;
  FStepIndex = 0;
  if (++FGroup < FGroups) return;
  // A finished pass puts back the exact values, free of rounding, before the run ends or the next
  // pass starts.
  RestoreValues();
  if (Loop == salNo) {
    Finish();
    return;
  }
  // Alternates with each pass, but only salCircular looks at it; salOneWay repeats the same rise.
  FPassFlag = !FPassFlag;
  StartPass();
}

// ============================================================================
// Clip series
// ============================================================================

KV_CLASS_IMPL(TClipSeriesTool, TPlotCustomToolSeries) {}

// The hooks call into this tool, so they must be taken off the series before it is destroyed.
void TClipSeriesTool::BeforeDestruction() {
  if (FHooked) FHooked->RemoveDrawHook(this);
  FHooked = nullptr;
  TPlotCustomToolSeries::BeforeDestruction();
}

// FHooked remembers the series that really carries the hooks, so they are removed from that one
// before another is set, and a series never keeps hooks of a tool that has moved on.
void TClipSeriesTool::SetSeries(TChartSeries* Value) {
  if (FHooked) FHooked->RemoveDrawHook(this);
  FHooked = nullptr;
  TPlotCustomToolSeries::SetSeries(Value);
  if (TChartSeries* s = GetSeries()) {
    s->AddDrawHook(this, [this](TObject* Sender) { BeforeDraw(Sender); },
                   [this](TObject* Sender) { AfterDraw(Sender); });
    FHooked = s;
  }
}

// Runs just before the series draws and limits it to the area of its own axes. Active is tested
// here, at each draw, so the hooks can stay in place while the tool is switched off.
void TClipSeriesTool::BeforeDraw(TObject* /*Sender*/) {
  TChartSeries* s = GetSeries();
  TCustomAxisPanel* chart = s ? PanelOf(s->GetParentChart()) : nullptr;
  // Cleared before any early return, so that AfterDraw removes only a clip made in this same draw.
  FClipped = false;
  if (!GetActive() || !chart || !chart->ClippingAllowed() || !HasCanvas(chart)) return;
  TChartAxis* h = s->GetHorizAxisRef();
  TChartAxis* v = s->GetVertAxisRef();
  if (!h || !v) return;
  chart->Canvas()->ClipRect(TRect(h->StartPixel, v->StartPixel, h->EndPixel, v->EndPixel));
  FClipped = true;
}

void TClipSeriesTool::AfterDraw(TObject* /*Sender*/) {
  // Goes by the flag and not by Active, so the clip is removed even if the tool is switched off
  // while the series draws.
  if (!FClipped) return;
  FClipped = false;
  TChartSeries* s = GetSeries();
  if (TCustomAxisPanel* chart = s ? PanelOf(s->GetParentChart()) : nullptr; chart && chart->Canvas())
    chart->Canvas()->Unclip();
}

// ============================================================================
// Drag marks
// ============================================================================

KV_CLASS_IMPL(TDragMarksTool, TPlotCustomToolSeries) {}

// Returns the series whose mark is under the mouse and puts the mark's index in Index, or returns
// null with -1. With a series set, only that one is searched.
TChartSeries* TDragMarksTool::MarkUnder(int32_t X, int32_t Y, int32_t& Index) const {
  Index = -1;
  // Gives -1 for series that are inactive or show no marks, so hidden marks cannot be grabbed.
  const auto markOf = [&](TChartSeries* s) {
    if (!s->GetActive() || !s->Marks() || !s->Marks()->MarksVisible()) return -1;
    return s->Marks()->MarkAtPixel(X, Y);
  };
  if (TChartSeries* s = GetSeries()) {
    Index = markOf(s);
    return Index >= 0 ? s : nullptr;
  }
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!chart) return nullptr;
  // Searches from the last series to the first, so the later one wins where marks overlap.
  for (int32_t i = chart->SeriesCount() - 1; i >= 0; --i) {
    TChartSeries* s = chart->GetSeries(i);
    Index = markOf(s);
    if (Index >= 0) return s;
  }
  return nullptr;
}

void TDragMarksTool::HandleMouseEvent(int32_t Kind, TMouseButton /*Button*/, TShiftState /*Shift*/, int32_t X,
                                      int32_t Y) {
  TCustomAxisPanel* chart = PanelOf(GetParentChart());
  if (!chart) return;
  switch (Kind) {
    case tmeDown: {
      int32_t index = -1;
      if (TChartSeries* s = MarkUnder(X, Y, index)) {
        // Series and index are kept until the release, so the drag stays with this mark even when
        // the mouse passes over others.
        FSeries = s;
        GrabbedIndex = index;
        FLast = TPoint(X, Y);
        chart->MouseCancelled = true;
      }
      break;
    }
    case tmeMove: {
      TChartSeries* s = FSeries;
      if (s && GrabbedIndex >= 0) {
        // A mark without a stored position is not moved, though the drag still holds the mouse.
        if (TSeriesMarkPosition* p = s->Marks() ? s->Marks()->Positions().GetPosition(GrabbedIndex) : nullptr) {
          const int32_t dx = X - FLast.X, dy = Y - FLast.Y;
          p->IsCustom = true;
          // The label and the tail of its arrow shift by the same distance, so they stay together.
          // From (100, 40), a move of 5 and -3 puts the label at (105, 37).
          p->TopLeft = TPoint(p->TopLeft.X + dx, p->TopLeft.Y + dy);
          p->ArrowTail = TPoint(p->ArrowTail.X + dx, p->ArrowTail.Y + dy);
        }
        // The shift is counted from the previous event; with the old point kept, earlier movement
        // would be added again.
        FLast = TPoint(X, Y);
        chart->MouseCancelled = true;
        chart->Invalidate();
        return;
      }
      int32_t index = -1;
      if (MarkUnder(X, Y, index)) {
        chart->SetChartCursor(crHandPoint);
        chart->MouseCancelled = true;
      }
      break;
    }
    case tmeUp:
      FSeries = nullptr;
      GrabbedIndex = -1;
      break;
    default: break;
  }
}
