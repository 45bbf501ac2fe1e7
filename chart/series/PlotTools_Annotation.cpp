// Tools that show text over a chart: the annotation (a framed text at a corner
// or a custom place, with an optional callout arrow), the rectangle (a
// semi-transparent annotation moved and resized with the mouse) and the marks
// tip (the mark text of the point under the mouse as the chart's hint).
#include <algorithm>

#include "chart/series/PlotTools.h"
#include "platform/rtl/Restore.h"
#include "platform/ui/Hints.h"

namespace {

using PlotTools::PanelOf;

// Splits the text at carriage returns. Empty parts are kept, so "a\r\rb" gives "a", "" and "b",
// and an empty text gives one empty line; the result has at least one entry.
std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = Text.find('\r', start);
    lines.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The coordinate of a range nearest to V: an edge when V lies outside it,
// the middle when inside.
int32_t Nearest(int32_t V, int32_t Low, int32_t High) {
  if (V < Low) return Low;
  if (V > High) return High;
  // For a range of 10 to 60, 5 gives 10, 80 gives 60 and 30 gives 35.
  return (Low + High) / 2;
}

}  // namespace

// ============================================================================
// Positioned shape and callout
// ============================================================================

KV_CLASS_IMPL(TPlotShapePosition, TPlotCustomShapePosition) {
  c.Property("Bevel", &TPlotShapePosition::GetBevel, &TPlotShapePosition::SetBevel)
      .Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvNone);
  c.Property("Brush", &TPlotShapePosition::Brush);
  c.Property("Font", &TPlotShapePosition::Font);
  c.Property("Frame", &TPlotShapePosition::Pen);
  c.Property("Gradient", &TPlotShapePosition::StoredGradient);
  c.Property("Shadow", &TPlotShapePosition::Shadow);
  c.Property("ShapeStyle", &TPlotShapePosition::GetShapeStyle, &TPlotShapePosition::SetShapeStyle)
      .Names({"fosRectangle", "fosRoundRectangle"})
      .Default(fosRectangle);
}

KV_CLASS_IMPL(TAnnotationCallout, TCallout) {
  // The default must agree with the constructor, which hides the callout.
  c.Property("Visible", &TAnnotationCallout::GetVisible, &TAnnotationCallout::SetVisible).Default(false);
  c.Property("XPosition", &TAnnotationCallout::GetXPosition, &TAnnotationCallout::SetXPosition).Default(0);
  c.Property("YPosition", &TAnnotationCallout::GetYPosition, &TAnnotationCallout::SetYPosition).Default(0);
  c.Property("ZPosition", &TAnnotationCallout::GetZPosition, &TAnnotationCallout::SetZPosition).Default(0);
}

// Both the callout and its arrow start hidden, because DrawText draws the callout as soon as
// either of them is visible.
TAnnotationCallout::TAnnotationCallout() : TCallout(nullptr) {
  Arrow()->UnstoredVisible = false;
  Arrow()->SetVisible(false);
  SetVisible(false);
}

// The positions are copied when the source is an annotation callout; from another kind of source
// they stay as they are and the base class takes what it can.
void TAnnotationCallout::Assign(const TPersistent* Source) {
  if (auto* c = dynamic_cast<const TAnnotationCallout*>(Source)) {
    FXPosition = c->FXPosition;
    FYPosition = c->FYPosition;
    FZPosition = c->FZPosition;
  }
  TCallout::Assign(Source);
}

// The parent is the panel handed over by TAnnotationTool::SetParentChart; until then there is
// nothing to redraw.
void TAnnotationCallout::Repaint() {
  if (Parent()) Parent()->Invalidate();
}

// ============================================================================
// Annotation
// ============================================================================

KV_CLASS_IMPL(TAnnotationTool, TPlotCustomTool) {
  c.Property("AutoSize", &TAnnotationTool::GetAutoSize, &TAnnotationTool::SetAutoSize).Default(true);
  c.Property("Callout", &TAnnotationTool::Callout);
  c.Property("Cursor", &TAnnotationTool::Cursor).Default(crDefault);
  c.Property("Position", &TAnnotationTool::GetPosition, &TAnnotationTool::SetPosition)
      .Names({"ppLeftTop", "ppLeftBottom", "ppRightTop", "ppRightBottom"})
      .Default(ppLeftTop);
  c.Property("PositionUnits", &TAnnotationTool::GetPositionUnits, &TAnnotationTool::SetPositionUnits)
      .Names({"muPercent", "muPixels"})
      .Default(muPixels);
  c.Property("Shape", &TAnnotationTool::Shape);
  c.Property("Text", &TAnnotationTool::GetTextValue, &TAnnotationTool::SetText).Default("");
  c.Property("TextAlignment", &TAnnotationTool::GetTextAlignment, &TAnnotationTool::SetTextAlignment)
      .Names({"taLeftJustify", "taRightJustify", "taCenter"})
      .Default(TAlignment::taLeftJustify);
  // Left and Top pass straight through to the shape, which is published above on its own, so they
  // are left out of the stored form.
  c.Property("Left", &TAnnotationTool::GetLeft, &TAnnotationTool::SetLeft).Stored(false);
  c.Property("Top", &TAnnotationTool::GetTop, &TAnnotationTool::SetTop).Stored(false);
  // The setters of Width and Height switch AutoSize off, so reading a stored size back has that
  // effect too; IsSizeStored decides whether the two are written.
  c.Property("Width", &TAnnotationTool::GetWidth, &TAnnotationTool::SetWidth).Stored(&TAnnotationTool::IsSizeStored);
  c.Property("Height", &TAnnotationTool::GetHeight, &TAnnotationTool::SetHeight)
      .Stored(&TAnnotationTool::IsSizeStored);
}

TAnnotationTool::TAnnotationTool(TComponent* Owner)
    : TPlotCustomTool(Owner),
      FCallout(std::make_unique<TAnnotationCallout>()),
      FShape(std::make_unique<TPlotShapePosition>()) {}

TAnnotationTool::~TAnnotationTool() = default;

void TAnnotationTool::SetParentChart(TSeriesChart* Value) {
  TPlotCustomTool::SetParentChart(Value);
  // A tool being destroyed stops here, before it touches its shape and callout or asks for a
  // repaint.
  if (ComponentState.Contains(TComponentStateItem::csDestroying)) return;
  // Read back after the base class has taken the new parent; shape and callout must share the
  // panel the tool draws on.
  TCustomAxisPanel* panel = PanelOf(GetParentChart());
  FShape->SetParent(panel);
  FCallout->SetParent(panel);
  Repaint();
}

// There is no early return for an unchanged value: setting the same corner again is how a tool
// leaves its custom position.
void TAnnotationTool::SetPosition(TAnnotationPosition Value) {
  FPosition = Value;
  FShape->SetCustomPosition(false);
  Repaint();
}

void TAnnotationTool::SetPositionUnits(TPlotUnits Value) {
  if (FPositionUnits == Value) return;
  FPositionUnits = Value;
  Repaint();
}

void TAnnotationTool::SetTextAlignment(TAlignment Value) {
  if (FTextAlignment == Value) return;
  FTextAlignment = Value;
  Repaint();
}

void TAnnotationTool::SetLeft(int32_t Value) {
  FShape->SetLeft(Value);
  Repaint();
}

void TAnnotationTool::SetTop(int32_t Value) {
  FShape->SetTop(Value);
  Repaint();
}

void TAnnotationTool::SetWidth(int32_t Value) {
  // AutoSize has to go off, or the next DrawText would replace this width by that of the text.
  FAutoSize = false;
  FShape->SetWidth(PlotTools::LimitPixels(Value));
  Repaint();
}

void TAnnotationTool::SetHeight(int32_t Value) {
  FAutoSize = false;
  FShape->SetHeight(PlotTools::LimitPixels(Value));
  Repaint();
}

// Works out where the text starts and which rectangle frames it, from the current font, text and
// chart size. DrawText and HitTest both use it, so the area that answers the mouse is the area
// drawn. Without a chart the layout keeps its initial values.
TAnnotationTool::TLayout TAnnotationTool::CalcBounds() const {
  TLayout l;
  TCustomAxisPanel* chart = Chart();
  if (!chart) return l;
  std::string text = GetText();
  // A blank takes the place of an empty text so that a line is still measured; DrawText makes the
  // same substitution.
  if (text.empty()) text = " ";
  TCanvas3D& canvas = *chart->Canvas();
  // The font must be selected before the text is measured below.
  canvas.UseFont(*FShape->Font());
  const bool custom = FShape->GetCustomPosition();
  // A corner position needs the text size even with AutoSize off, because the right and bottom
  // origins are found by subtracting it. A custom position with a fixed size needs no more than
  // the line count.
  if (!custom || FAutoSize) {
    // This call also fills in l.Lines, which the height on the next line depends on.
    l.TextWidth = chart->MultiLineTextWidth(text, l.Lines);
    l.TextHeight = l.Lines * canvas.FontHeight();
  } else {
    l.Lines = static_cast<int32_t>(TextLines(text).size());
  }
  const int32_t W = chart->GetWidth(), H = chart->GetHeight();
  if (!custom) {
    const bool right = FPosition == ppRightTop || FPosition == ppRightBottom;
    const bool bottom = FPosition == ppLeftBottom || FPosition == ppRightBottom;
    // In a chart 400 wide a text 100 wide starts at 400 - 100 - 8 = 292. With AutoSize its frame
    // then runs from 288 to 394, 6 pixels short of the edge, just as a left one starts at 10 - 4 =
    // 6.
    l.Origin.X = right ? W - l.TextWidth - 8 : 10;
    l.Origin.Y = bottom ? H - l.TextHeight - 8 : 10;
  } else if (FPositionUnits == muPixels) {
    // Through doubles: a stored position may lie anywhere in the integer range.
    l.Origin = TPoint(PlotCanvas::RoundToPixel(FShape->GetLeft() + 4.0), PlotCanvas::RoundToPixel(FShape->GetTop() + 2.0));
  } else {
    // Left and Top are percentages of the chart size here: Left 25 in a chart 400 wide puts the
    // text at 100 and the frame at 96.
    l.Origin = TPoint(PlotCanvas::RoundToPixel(FShape->GetLeft() * W * 0.01),
                      PlotCanvas::RoundToPixel(FShape->GetTop() * H * 0.01));
  }
  // The extra 6 and 4 pixels belong to the offsets below: the frame begins 4 pixels left of the
  // text and 2 above it, which leaves 2 pixels on the right and 2 at the bottom.
  const int32_t width = FAutoSize ? l.TextWidth + 6 : FShape->GetWidth();
  const int32_t height = FAutoSize ? l.TextHeight + 4 : FShape->GetHeight();
  l.ShapeRect = TRect(l.Origin.X - 4, l.Origin.Y - 2, l.Origin.X - 4 + width, l.Origin.Y - 2 + height);
  return l;
}

// The shape's PlacedRect cannot answer this: DrawText puts the old left and top back after
// drawing, so for a corner position it does not tell where the text stands.
bool TAnnotationTool::HitTest(int32_t X, int32_t Y) const {
  TCustomAxisPanel* chart = Chart();
  // Between paints of a chart without a window the canvas cannot measure:
  // the layout of the last drawing answers.
  const TLayout l = chart && chart->Canvas() && chart->Canvas()->Target ? CalcBounds() : FLastLayout;
  return PointInRectXY(l.ShapeRect, X, Y);
}

// Lends the calculated rectangle to the shape, draws the frame, the text lines and the callout in
// that order, and then gives the shape its own position back.
void TAnnotationTool::DrawText() {
  TCustomAxisPanel* chart = Chart();
  if (!chart || !chart->Canvas() || !chart->Canvas()->Pen) return;
  TCanvas3D& canvas = *chart->Canvas();
  // The position set by the user has to survive the drawing. If the calculated pixels stayed in
  // the shape, a tool with percent units would read them as percentages at the next paint.
  const TRect remembered = FShape->PlacedRect;
  const TLayout l = CalcBounds();
  FLastLayout = l;
  FShape->PlacedRect = l.ShapeRect;
  if (FShape->GetVisible()) FShape->DrawShape();
  canvas.UseFont(*FShape->Font());
  // Keeps the text from painting a filled box over the shape's brush or gradient.
  canvas.SetBackMode(TRANSPARENT);
  const TRect& s = l.ShapeRect;
  int32_t x = l.Origin.X;
  uint32_t align = TA_LEFT;
  // With centre or right alignment the x given to TextOut is the middle or the right end of the
  // line, so the lines need not be measured one by one.
  if (FTextAlignment == TAlignment::taCenter) {
    x = (s.Left + s.Right) / 2 + 2;
    align = TA_CENTER;
  } else if (FTextAlignment == TAlignment::taRightJustify) {
    x = s.Right - 2;
    align = TA_RIGHT;
  }
  // The alignment is canvas state that outlives this method, so it is put back after the last
  // line.
  const uint32_t savedAlign = canvas.GetTextAlign();
  canvas.SetTextAlign(align);
  const std::vector<std::string> lines = TextLines(GetText().empty() ? " " : GetText());
  const int32_t lineHeight = canvas.FontHeight();
  for (size_t i = 0; i < lines.size(); ++i)
    canvas.TextOut(x, l.Origin.Y + static_cast<int32_t>(i) * lineHeight, lines[i]);
  canvas.SetTextAlign(savedAlign);
  if (FCallout->GetVisible() || FCallout->Arrow()->GetVisible()) {
    TPoint tip(FCallout->GetXPosition(), FCallout->GetYPosition());
    // The tail sits on the side of the frame that faces the tip. For a frame from (10, 10) to
    // (110, 40) and a tip at (200, 25) it is (110, 25), the middle of the right side. A tip inside
    // the frame gives the frame's centre.
    const TPoint tail(Nearest(tip.X, s.Left, s.Right), Nearest(tip.Y, s.Top, s.Bottom));
    // The tip is moved after the tail has been chosen, so the distance does not change the side
    // the callout starts from.
    if (FCallout->GetDistance() != 0) tip = PointBeforeEnd(tail, tip, FCallout->GetDistance());
    FCallout->Draw(canvas, chart->GetView3D(), clNone, tip, tail, FCallout->GetZPosition());
  }
  FShape->PlacedRect = remembered;
  if (FAutoSize) {
    // With AutoSize the shape keeps its own corner but takes over the size just drawn. The shape's
    // setters are used because the tool's SetWidth and SetHeight would switch AutoSize off and ask
    // for another repaint during a paint.
    FShape->PlacedRect = TRect(remembered.Left, remembered.Top, remembered.Left, remembered.Top);
    FShape->SetWidth(s.Right - s.Left);
    FShape->SetHeight(s.Bottom - s.Top);
  }
}

void TAnnotationTool::HandleChartEvent(int32_t Code) {
  if (Code == tceAfterDraw) DrawText();
}

// The rectangle tool runs this method first, so its OnClick comes before a drag begun by the same
// press. A click is reported on the press, not on the release.
void TAnnotationTool::HandleMouseEvent(int32_t Kind, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TCustomAxisPanel* chart = Chart();
  if (!chart) return;
  if (Kind == tmeMove) {
    // crDefault means that the tool has no cursor of its own; the move is then left untouched.
    if (Cursor != crDefault && HitTest(X, Y)) {
      chart->SetChartCursor(Cursor);
      chart->MouseCancelled = true;
    }
  } else if (Kind == tmeDown) {
    if (OnClick && HitTest(X, Y)) OnClick(this, Button, Shift, X, Y);
  }
}

// ============================================================================
// Rectangle
// ============================================================================

// A rectangle starts with its own size, not the text's.
KV_CLASS_IMPL(TRectangleTool, TAnnotationTool) {
  c.Property("AutoSize", &TRectangleTool::GetAutoSize, &TRectangleTool::SetAutoSize).Default(false);
}

TRectangleTool::TRectangleTool(TComponent* Owner) : TAnnotationTool(Owner) {
  // With AutoSize on, the first drawing would replace the size set below by that of the text.
  SetAutoSize(false);
  Shape()->SetCustomPosition(true);
  // The shape stores 10 to 59 for this, and Bounds reads it back as 10 to 60.
  SetBounds(TRect(10, 10, 60, 60));
  if (Shape()->Shadow()) {
    Shape()->Shadow()->SetHorizSize(0);
    Shape()->Shadow()->SetVertSize(0);
  }
  Shape()->SetTransparency(75);
  SetPositionUnits(muPixels);
  Cursor = crHandPoint;
}

// The right and bottom edges are one more than those in PlacedRect, and SetBounds takes that one
// away again. The two must stay exact opposites: dragging reads the bounds and writes them back at
// each move, so a mismatch would make the rectangle grow or shrink as it moves.
TRect TRectangleTool::Bounds() const {
  const TRect& r = Shape()->PlacedRect;
  return TRect(r.Left, r.Top, r.Right + 1, r.Bottom + 1);
}

void TRectangleTool::SetBounds(const TRect& R) {
  // Without the custom position the corner setting would decide the place and ignore this
  // rectangle. No repaint is requested here; the mouse handler does that itself.
  Shape()->SetCustomPosition(true);
  Shape()->PlacedRect = TRect(R.Left, R.Top, R.Right - 1, R.Bottom - 1);
}

// Returns 0 for left, 1 for top, 2 for right, 3 for bottom and -1 for none. An edge answers up to
// 3 pixels away, but not outside the hit area: with a left edge at 10, X = 13 is on it and X = 14
// is not. The order of the tests settles the corners, so the top left corner counts as left.
int32_t TRectangleTool::EdgeAt(int32_t X, int32_t Y) const {
  if (!HitTest(X, Y)) return -1;
  const TRect r = Bounds();
  if (std::abs(X - r.Left) < 4) return 0;
  if (std::abs(Y - r.Top) < 4) return 1;
  if (std::abs(X - r.Right) < 4) return 2;
  if (std::abs(Y - r.Bottom) < 4) return 3;
  return -1;
}

void TRectangleTool::HandleMouseEvent(int32_t Kind, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TAnnotationTool::HandleMouseEvent(Kind, Button, Shift, X, Y);
  TCustomAxisPanel* chart = Chart();
  if (!GetActive() || !chart) return;
  switch (Kind) {
    case tmeDown: {
      if (Button != TMouseButton::mbLeft) return;
      const int32_t edge = EdgeAt(X, Y);
      const TRect r = Bounds();
      if (edge < 0) {
        if (!HitTest(X, Y)) return;
        // The offset from the corner keeps the rectangle from jumping to the mouse. A press at
        // (30, 25) on a rectangle at (10, 10) stores (20, 15), and a move to (50, 40) then puts
        // the corner at (30, 25).
        GrabOffset = TPoint(X - r.Left, Y - r.Top);
        DraggingBody = true;
      } else {
        GrabbedEdge = edge;
        // The offset is taken from the grabbed edge; the other component is not used while
        // resizing. A press at X = 58 on a right edge at 60 stores -2, so the mouse at 78 puts the
        // edge at 80.
        GrabOffset = TPoint(edge == 2 ? X - r.Right : X - r.Left, edge == 3 ? Y - r.Bottom : Y - r.Top);
      }
      chart->MouseCancelled = true;
      break;
    }
    case tmeMove: {
      if (DraggingBody) {
        // Its own flag: a move to the top-left corner (0, 0) is a move like any other.
        const TRect r = Bounds();
        const int32_t left = X - GrabOffset.X, top = Y - GrabOffset.Y;
        SetBounds(TRect(left, top, left + (r.Right - r.Left), top + (r.Bottom - r.Top)));
        Repaint();
        if (OnDragging) OnDragging(this);
      } else if (GrabbedEdge >= 0) {
        TRect r = Bounds();
        // The opposite edge stays where it is and the moving one stops 3 pixels before it, so the
        // rectangle cannot turn inside out. With the right edge at 60 the left one gets no further
        // than 57.
        switch (GrabbedEdge) {
          case 0: r.Left = std::min(r.Right - 3, X - GrabOffset.X); break;
          case 1: r.Top = std::min(r.Bottom - 3, Y - GrabOffset.Y); break;
          case 2: r.Right = std::max(r.Left + 3, X - GrabOffset.X); break;
          default: r.Bottom = std::max(r.Top + 3, Y - GrabOffset.Y); break;
        }
        SetBounds(r);
        Repaint();
        if (OnResizing) OnResizing(this);
      } else {
        // With nothing grabbed the cursor shows what a press here would do; the edges come before
        // the body, as they do on the press.
        const int32_t edge = EdgeAt(X, Y);
        bool set = true;
        if (edge == 0 || edge == 2)
          chart->SetChartCursor(crSizeWE);
        else if (edge == 1 || edge == 3)
          chart->SetChartCursor(crSizeNS);
        else if (Cursor != crDefault && HitTest(X, Y))
          chart->SetChartCursor(Cursor);
        else
          set = false;
        chart->MouseCancelled = set;
      }
      break;
    }
    case tmeUp: {
      // The state is noted and cleared before the events are raised, so a handler finds the tool
      // no longer dragging. The release counts wherever the mouse is.
      const bool dragged = DraggingBody, resized = GrabbedEdge >= 0;
      DraggingBody = false;
      GrabbedEdge = -1;
      if (dragged && OnDragged) OnDragged(this);
      if (resized && OnResized) OnResized(this);
      Repaint();
      break;
    }
    default: break;
  }
}

// ============================================================================
// Marks tip
// ============================================================================

KV_CLASS_IMPL(TMarksTipTool, TPlotCustomToolSeries) {
  c.Property("MouseAction", &TMarksTipTool::GetMouseAction, &TMarksTipTool::SetMouseAction)
      .Names({"mtmMove", "mtmClick"})
      .Default(mtmMove);
  // The application's hint pause: a chart file carries it like any other setting of the tool, so reading the
  // file sets the pause again.
  c.Property("MouseDelay", &TMarksTipTool::GetMouseDelay, &TMarksTipTool::SetMouseDelay)
      .Default(TMarksTipTool::DefaultMouseDelay);
  c.Property("Style", &TMarksTipTool::Style)
      .Names({"smsValue", "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue", "smsLegend",
              "smsPercentTotal", "smsLabelPercentTotal", "smsXValue", "smsXY"})
      .Default(smsLabel);
}

TMarksTipTool::TMarksTipTool(TComponent* Owner) : TPlotCustomToolSeries(Owner) {}

// The series' chart goes before the tool's own. The result is null when there is no chart or when
// it is not a TCustomChart, which is why the callers test it.
TCustomChart* TMarksTipTool::Chart() const {
  return dynamic_cast<TCustomChart*>(GetSeries() ? GetSeries()->GetParentChart() : GetParentChart());
}

// The tool keeps no copy, so all tip tools share one delay and the last value set holds for them
// all.
int32_t TMarksTipTool::GetMouseDelay() const { return Hints::GetHintPause(); }

void TMarksTipTool::SetMouseDelay(int32_t Value) { Hints::SetHintPause(Value); }

void TMarksTipTool::SetActive(bool Value) {
  TPlotCustomToolSeries::SetActive(Value);
  if (!Value) CancelHint();
}

// A hint brought up by the old action is taken away.
void TMarksTipTool::SetMouseAction(TMarkToolMouseAction Value) {
  FMouseAction = Value;
  CancelHint();
}

// OnCancelHint is raised even when no hint is showing; the application's hint is cancelled just
// when the chart had a text. The text must be cleared as well, because ShowTip takes an equal text
// as already shown.
void TMarksTipTool::CancelHint() {
  TCustomChart* chart = Chart();
  if (!chart) return;
  if (OnCancelHint) OnCancelHint(this);
  const bool shown = !chart->Hint.empty();
  chart->Hint.clear();
  if (shown) Hints::CancelHint();
}

void TMarksTipTool::ShowTip(int32_t X, int32_t Y) {
  TCustomChart* chart = Chart();
  if (!chart) return;
  TChartSeries* series = nullptr;
  int32_t index = -1;
  // A tool tied to a series looks for points in that series alone.
  if (GetSeries()) {
    series = GetSeries();
    index = series->PointAtPixel(X, Y);
  } else {
    // Goes from the last series to the first and stops at the first hit, so where points overlap
    // the later series wins.
    for (int32_t i = chart->SeriesCount() - 1; i >= 0 && index < 0; --i) {
      TChartSeries* s = chart->GetSeries(i);
      if (!s->GetActive()) continue;
      index = s->PointAtPixel(X, Y);
      if (index >= 0) series = s;
    }
  }
  if (!series || index < 0) {
    // Another tip tool of the chart may be showing its own hint.
    TChartTools& tools = chart->GetTools();
    for (int32_t i = 0; i < tools.Count(); ++i)
      if (tools.ToolAt(i) != this && dynamic_cast<TMarksTipTool*>(tools.ToolAt(i))) return;
    CancelHint();
    return;
  }
  std::string text;
  {
    // Changing the marks' style could repaint the chart, so repainting is held off. The order of
    // the two guards matters: the style guard is created later and so destroyed first, which puts
    // the style back while repainting is still off.
    const TRestore<bool> noRepaint(chart->AutoRepaint, false);
    auto* marks = dynamic_cast<TSeriesMarks*>(series->Marks());
    if (marks) {
      const TSeriesMarksStyle old = marks->GetStyle();
      // The destructor restores the style even if building the text throws.
      struct RestoreStyle {
        TSeriesMarks* Marks;
        TSeriesMarksStyle Style;
        ~RestoreStyle() { Marks->SetStyle(Style); }
      } restore{marks, old};
      marks->SetStyle(Style);
      text = series->GetMarkText(index);
    } else {
      text = series->GetMarkText(index);
    }
  }
  // Set before OnGetText, so that its handler can find out which point the text belongs to.
  FLastSeries = series;
  LastIndex = index;
  if (OnGetText) OnGetText(this, text);
  // Keeps the hint from being restarted at every mouse move over the same point. The comparison
  // comes after OnGetText, so it sees the text as the handler left it.
  if (text == chart->Hint) return;
  Hints::CancelHint();
  chart->ShowHint = true;
  chart->Hint = text;
  // Without a conversion handler the chart coordinates are passed on as they are.
  const TPoint screen = chart->OnClientToScreen ? chart->OnClientToScreen(TPoint(X, Y)) : TPoint(X, Y);
  if (chart->OnShowHint) chart->OnShowHint(text, screen);
}

void TMarksTipTool::HandleMouseEvent(int32_t Kind, TMouseButton /*Button*/, TShiftState /*Shift*/, int32_t X,
                                     int32_t Y) {
  TCustomChart* chart = Chart();
  if (!chart || chart->OverAxis) return;
  // With mtmClick a mouse move does nothing, so the hint is not withdrawn by this tool until a
  // press misses the points.
  if ((Kind == tmeMove && FMouseAction == mtmMove) || (Kind == tmeDown && FMouseAction == mtmClick)) ShowTip(X, Y);
}
