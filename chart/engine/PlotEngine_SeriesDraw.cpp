// What a series contributes when its chart draws: depth positions, the range
// and order of the points drawn, value/pixel conversion through its axes,
// paging, the hover test and the legend entries.
#include <algorithm>
#include <cmath>

#include "chart/engine/PlotEngine_AxisPanel.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "chart/engine/PlotEngine_Series.h"

using namespace SysUtils;
#include "chart/engine/PlotProcs.h"

// ---- depth ----

void TChartSeries::ResolveDepthOrder() {
  // Without a chart there is no shared depth to claim, so the series keeps the order it has.
  if (!FParentChart) return;
  // A ZOrder of -1 asks for an automatic slot. In 3D each such series raises the chart's maximum
  // by one and takes the new value, so from a maximum of 2 the next series gets 3. Every call
  // claims another slot, and the order of calls decides which series lies deeper.
  if (ZOrder == -1) {
    if (FParentChart->GetView3D()) {
      FParentChart->SetMaxZOrder(FParentChart->GetMaxZOrder() + 1);
      ComputedZOrder = FParentChart->GetMaxZOrder();
    } else {
      ComputedZOrder = 0;
    }
  } else if (FParentChart->GetMaxZOrder() < ZOrder) {
    // An explicit order only lifts the maximum when it exceeds it, so automatic series resolved
    // later land behind it.
    FParentChart->SetMaxZOrder(ZOrder);
  }
}

// Reads ComputedZOrder, so ResolveDepthOrder has to run first. With a series width of 10 and order
// 2 the series spans 20 to 30 and its marks sit at 25. An FDepth of -1 means the full slot width;
// another value changes only the end.
void TChartSeries::CalcDepthPositions() {
  const int32_t w = FParentChart ? FParentChart->GetSeriesWidth3D() : 0;
  StartZ = w * ComputedZOrder;
  EndZ = StartZ + (FDepth == -1 ? w : FDepth);
  MiddleZ = (StartZ + EndZ) / 2;
  if (FMarks) FMarks->SetZPosition(MiddleZ);
}

bool TChartSeries::MoreSameZOrder() const {
  if (!FParentChart || !FParentChart->GetUseZOrder()) return false;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    // Inactive series and series with their own Z values do not count as sharing the slot.
    if (s != this && s->GetActive() && !s->HasZValues && s->GetZOrder() == GetZOrder()) return true;
  }
  return false;
}

bool TChartSeries::FirstInZOrder() const {
  if (!FActive) return false;
  if (!FParentChart) return true;
  TChartSeriesList& list = FParentChart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    // Only series earlier in the list can take the first place, so the search ends on reaching
    // this one.
    if (s == this) break;
    if (s->GetActive() && s->GetZOrder() == GetZOrder()) return false;
  }
  return true;
}

// ---- range and order ----

void TChartSeries::FindVisibleRange() {
  // -1 in both means nothing to draw. DrawPoints and DrawMarks test for it, so it must be in place
  // before the early returns below.
  FirstValueIndex = -1;
  LastValueIndex = -1;
  const int32_t count = Count();
  if (count == 0) return;
  const int32_t n = count - 1;
  // The range is searched along the axis of the non-mandatory values: horizontal when Y is
  // mandatory, vertical otherwise.
  TChartAxis* axis = FYMandatory ? FHorizAxisRef : FVertAxisRef;
  // The scans below rely on sorted values. Without an order, an axis or a chart, or with limiting
  // switched off, the whole series is drawn.
  if (!LimitToVisiblePoints || FNotMandatory->GetOrder() == loNone || !axis || !FParentChart) {
    FirstValueIndex = 0;
    LastValueIndex = n;
    return;
  }
  const TRect r = FParentChart->GetChartRect();
  const bool inv = axis->GetInverted();
  // The start is the pixel where the axis has its low end, so an inverted axis swaps the two edges
  // and s stays the smaller value.
  const int32_t startPixel = FYMandatory ? (inv ? r.Right : r.Left) : (inv ? r.Top : r.Bottom);
  const int32_t endPixel = FYMandatory ? (inv ? r.Left : r.Right) : (inv ? r.Bottom : r.Top);
  const double s = axis->CalcPosPoint(startPixel);
  const TChartValueList& v = *FNotMandatory;
  int32_t first = 0;
  while (first <= n && v[first] < s) ++first;
  // Every value lies below the visible start, so both indexes stay -1.
  if (first > n) return;
  FirstValueIndex = first;
  const double e = axis->CalcPosPoint(endPixel);
  if (v[n] <= e) {
    LastValueIndex = n;
    return;
  }
  // Finds the first value at or past the visible end. With values 0, 10, 20, 30, 40 and an axis
  // from 5 to 25, first is 1 and last stops at 3.
  int32_t last = first;
  while (last <= n && v[last] < e) ++last;
  if (last > n) last = n;
  // A series that joins its points keeps the one just outside, so the joining line reaches the
  // chart edge; others step back, from 3 to 2 in that example. If no value falls inside the range,
  // last ends up below first and DrawPoints draws nothing.
  if (!DrawBetweenPoints && v[last] > e) --last;
  LastValueIndex = last;
}

bool TChartSeries::DrawValuesForward() const {
  if (!FYMandatory) return !(FVertAxisRef && FVertAxisRef->GetInverted());
  const bool inverted = FHorizAxisRef && FHorizAxisRef->GetInverted();
  // Seen from behind, left and right trade places, so the horizontal order flips once more.
  if (FParentChart && FParentChart->GetSeenFromBehind()) return inverted;
  return !inverted;
}

bool TChartSeries::DrawSeriesForward() const { return !(FParentChart && FParentChart->GetSeenFromBehind()); }

void TChartSeries::BeforeDrawPoints() {
  // The event runs before the hooks here and after them in AfterDrawPoints, so the two calls nest
  // around the points.
  if (BeforeDrawValues) BeforeDrawValues(this);
  // A copy: a hook may remove itself while it runs.
  const std::vector<TDrawHook> hooks = FDrawHooks;
  for (const TDrawHook& h : hooks)
    if (h.Before) h.Before(this);
}

void TChartSeries::AfterDrawPoints() {
  const std::vector<TDrawHook> hooks = FDrawHooks;
  // Reverse order, so the hook that started first finishes last.
  for (auto h = hooks.rbegin(); h != hooks.rend(); ++h)
    if (h->After) h->After(this);
  if (AfterDrawValues) AfterDrawValues(this);
}

void TChartSeries::AddDrawHook(const void* Owner, TNotifyEvent Before, TNotifyEvent After) {
  // Keeps one entry per owner. Adding again replaces the old callbacks and moves the owner to the
  // end of the order.
  RemoveDrawHook(Owner);
  FDrawHooks.push_back({Owner, std::move(Before), std::move(After)});
}

void TChartSeries::RemoveDrawHook(const void* Owner) {
  // The owner serves only as a key and is never dereferenced; an unknown owner changes nothing.
  std::erase_if(FDrawHooks, [Owner](const TDrawHook& h) { return h.Owner == Owner; });
}

bool TChartSeries::HasDrawHook(const void* Owner) const {
  return std::any_of(FDrawHooks.begin(), FDrawHooks.end(), [Owner](const TDrawHook& h) { return h.Owner == Owner; });
}

void TChartSeries::DrawPoints() {
  if (LastValueIndex < FirstValueIndex || FirstValueIndex < 0) return;
  if (DrawValuesForward())
    for (int32_t i = FirstValueIndex; i <= LastValueIndex; ++i) DrawPoint(i);
  else
    for (int32_t i = LastValueIndex; i >= FirstValueIndex; --i) DrawPoint(i);
}

// ---- values and pixels ----

namespace {

// The four conversions below go through this check, so a series without axes raises a
// ChartException instead of following a null pointer.
TChartAxis& NeedAxis(TChartAxis* Axis) {
  if (!Axis) throw ChartException(PlotConst::MsgNoParentChart);
  return *Axis;
}

}  // namespace

int32_t TChartSeries::XValueToPixel(double Value) const { return NeedAxis(FHorizAxisRef).ValueToPixel(Value); }

int32_t TChartSeries::YValueToPixel(double Value) const { return NeedAxis(FVertAxisRef).ValueToPixel(Value); }

int32_t TChartSeries::MandatoryValueToPixel(double Value) const {
  return FYMandatory ? YValueToPixel(Value) : XValueToPixel(Value);
}

double TChartSeries::PixelToXValue(int32_t Pixel) const { return NeedAxis(FHorizAxisRef).CalcPosPoint(Pixel); }

double TChartSeries::PixelToYValue(int32_t Pixel) const { return NeedAxis(FVertAxisRef).CalcPosPoint(Pixel); }

// ---- paging ----

void TChartSeries::CalcFirstLastPage(int32_t& First, int32_t& Last) const {
  const int32_t count = Count();
  if (count == 0) {
    First = Last = -1;
    return;
  }
  // A page size of zero or less turns paging off, and the whole series forms one page.
  const int32_t m = FParentChart ? FParentChart->GetMaxPointsPerPage() : 0;
  if (m <= 0) {
    First = 0;
    Last = count - 1;
    return;
  }
  const int64_t page = FParentChart->GetPage();
  // Pages count from 1. The product is formed in 64 bits, since a large page number times the page
  // size could overflow 32 bits.
  int64_t first = (page - 1) * m;
  // A page before the first (Page below 1) shows the first page.
  if (first < 0) first = 0;
  // A page past the end falls back to the last whole page: with 20 points, 10 per page and page 5,
  // first goes from 40 to 10. The max keeps a series shorter than one page at 0.
  if (first >= count) first = static_cast<int64_t>(m) * std::max(0, count / m - 1);
  int64_t last = first + m - 1;
  // A partly filled page ends at the last point: with 25 points, 10 per page and page 3, first is
  // 20 and last becomes 20 + 5 - 1 = 24.
  if (last >= count) last = first + (count % m) - 1;
  // A series shorter than a whole page ends at its last point.
  if (last < first) last = count - 1;
  First = static_cast<int32_t>(first);
  Last = static_cast<int32_t>(last);
}

// ---- mouse ----

bool TChartSeries::CheckMouse(int32_t X, int32_t Y) {
  // The hit test is skipped when neither a cursor nor a handler depends on its result.
  if (Cursor == crDefault && !OnMouseEnter && !OnMouseLeave) return false;
  if (PointAtPixel(X, Y) == -1) {
    if (MouseInside) {
      // The flag changes before the handler runs, here and on entering, so a handler that leads
      // back into this method does not fire the same event twice.
      MouseInside = false;
      if (OnMouseLeave) OnMouseLeave(this);
    }
    return false;
  }
  // Set on every move over a point, not just on entering.
  if (Cursor != crDefault && FParentChart) FParentChart->SetChartCursor(Cursor);
  if (MouseInside) return true;
  MouseInside = true;
  if (OnMouseEnter) OnMouseEnter(this);
  return true;
}

// ---- legend ----

std::string TChartSeries::GetLegendString(int32_t Item, TLegendTextStyle Style) const {
  const int32_t v = LegendToValueIndex(Item);
  // The index is checked before any value or label is read with it.
  CheckPointIndex(v, "Series Legend");
  const std::string label = FLabels.GetLabel(v);
  if (Style == ltsPlain) return label;
  // Separates the columns of a legend entry. SeriesTitleOrName and single-line marks turn it into
  // a space.
  const char sep = '\x06';
  const double value = MandatoryValue(v);
  const std::string valueText = FMandatory->GetDateTime()
                                    ? FormatDateTime(PlotProcs::DefaultDateTimeFormat(value), value)
                                    : FormatFloat(FValueFormat, value);
  const double total = FMandatory->TotalABS();
  // A total of zero reads as 100 percent, which avoids a division by zero. Otherwise a value of 30
  // in a total of 120 gives 25.
  const std::string percentText = FormatFloat(FPercentFormat, total == 0 ? 100.0 : value * 100 / total);
  // The X value reads as the horizontal axis labels it.
  const std::string xText =
      FHorizAxisRef ? FHorizAxisRef->LabelValue(GetXValue(v)) : FormatFloat(FValueFormat, GetXValue(v));
  auto join = [&](const std::string& a, const std::string& b) { return a + sep + b; };
  switch (Style) {
    // An empty label drops the separator too, so no blank column appears.
    case ltsLeftValue: return label.empty() ? valueText : join(valueText, label);
    case ltsRightValue: return label.empty() ? valueText : join(label, valueText);
    case ltsLeftPercent: return label.empty() ? percentText : join(percentText, label);
    case ltsRightPercent: return label.empty() ? percentText : join(label, percentText);
    case ltsXValue: return xText;
    case ltsValue: return valueText;
    case ltsPercent: return percentText;
    case ltsXAndValue: return join(xText, valueText);
    case ltsXAndPercent: return join(xText, percentText);
    default: return label;
  }
}

void TChartSeries::DrawLegend(int32_t Item, const TRect& Rect) {
  // Item -1 stands for the series as a whole, which has no single colour when each point is
  // coloured separately.
  if (Item == -1 && FColorEachPoint) return;
  if (!FParentChart) throw ChartException(PlotConst::MsgNoParentChart);
  TCanvas3D* canvas = FParentChart->GetCanvas();
  if (!canvas) return;
  // Setting colours below must not repaint the chart; restored on every exit.
  struct RepaintOff {
    TSeriesChart* Chart;
    bool Old;
    // The old setting is captured before it is switched off below, and the destructor puts it back
    // on a return or an exception alike.
    ~RepaintOff() { Chart->SetAutoRepaint(Old); }
  } guard{FParentChart, FParentChart->GetAutoRepaint()};
  FParentChart->SetAutoRepaint(false);

  const TColor colour = Item == -1 ? GetSeriesColor() : LegendEntryColor(Item);
  canvas->Brush->SetColor(colour);
  if (colour == clNone) return;
  TColor back = FParentChart->GetLegendBackColor();
  TBrushStyle style = Brush()->GetStyle();
  canvas->UsePen(*Pen());
  PrepareLegendCanvas(Item, back, style);
  // Comes after the series pen, so the chart's legend symbol pen wins when there is one.
  if (TChartPen* p = FParentChart->GetLegendSymbolPen()) canvas->UsePen(*p);
  // A default background falls back to the legend's colour, then to the panel's.
  if (back == clDefault) {
    back = FParentChart->GetLegendBackColor();
    if (back == clDefault) back = FParentChart->GetPanelColor();
  }
  const TBrushStyle oldStyle = Brush()->GetStyle();
  // The style is lent to the series' own brush because SetBrushCanvas takes that brush. A brush
  // with a bitmap keeps its style. Both the normal path and the catch block restore the old one.
  const bool switchStyle = style != oldStyle && !Brush()->GetBitmap();
  if (switchStyle) Brush()->SetStyle(style);
  try {
    FParentChart->SetBrushCanvas(canvas->Brush->GetColor(), Brush(), back);
    PaintLegendSymbol(Item, Rect);
  } catch (...) {
    if (switchStyle) Brush()->SetStyle(oldStyle);
    throw;
  }
  if (switchStyle) Brush()->SetStyle(oldStyle);
}

void TChartSeries::PaintLegendSymbol(int32_t, const TRect& Rect) {
  if (FParentChart) FParentChart->DrawLegendSymbolRect(Rect);
}

namespace PlotEngine {

std::string SeriesTitleOrName(const TChartSeries* Series) {
  if (!Series) return {};
  std::string title = Series->GetTitle();
  if (!title.empty()) {
    // The legend column separator inside a title would otherwise split it.
    std::replace(title.begin(), title.end(), '\x06', ' ');
    return title;
  }
  if (!Series->GetName().empty()) return Series->GetName();
  if (TSeriesChart* chart = Series->GetParentChart()) {
    const int32_t i = chart->GetSeriesList().IndexOf(Series);
    // An untitled, unnamed series is numbered from 1, so list index 0 gives the base text followed
    // by 1.
    if (i >= 0) return PlotConst::MsgSeriesBase + std::to_string(i + 1);
  }
  return {};
}

}  // namespace PlotEngine

// ---- marks ----

std::string TChartSeries::PercentText(int32_t Index, bool WithTotal) const {
  const double total = FMandatory->TotalABS();
  // The absolute value is used, so -25 against a total of 100 gives 25. A total of zero counts as
  // 100 percent.
  const double percent = total == 0 ? 100.0 : std::fabs(MandatoryValue(Index)) * 100 / total;
  const std::string text = FormatFloat(FPercentFormat, percent);
  if (!WithTotal) return text;
  const auto* marks = dynamic_cast<const TSeriesMarks*>(FMarks);
  const bool multiLine = marks && marks->GetMultiLine();
  return Format(multiLine ? "%s\rof %s" : "%s of %s", {text, FormatFloat(FValueFormat, total)});
}

std::string TChartSeries::GetMarkText(int32_t Index) const {
  const auto* marks = dynamic_cast<const TSeriesMarks*>(FMarks);
  std::string text;
  const TMarksItem* item = marks ? marks->Items().Peek(Index) : nullptr;
  // Text set on the item itself takes precedence over the marks' style.
  if (item && item->HasText()) {
    // The item's lines joined by CR LF, without a final line break.
    const TStrings* lines = const_cast<TMarksItem*>(item)->Text();
    for (int k = 0; k < lines->Count(); ++k) text += (k > 0 ? "\r\n" : "") + lines->Strings(k);
  } else {
    const bool multiLine = marks && marks->GetMultiLine();
    const std::string sep = multiLine ? "\r" : " ";
    const TSeriesMarksStyle style = marks ? marks->GetStyle() : smsLabel;
    // These lambdas delay the formatting until a style asks for it.
    auto valueText = [&] { return FormatFloat(FValueFormat, MandatoryValue(Index)); };
    auto xText = [&] {
      const double x = FNotMandatory->GetValue(Index);
      return FHorizAxisRef ? FHorizAxisRef->LabelValue(x) : FormatFloat(FValueFormat, x);
    };
    const std::string label = GetLabel(Index);
    switch (style) {
      case smsValue: text = valueText(); break;
      case smsPercent: text = PercentText(Index, false); break;
      case smsLabel: text = label; break;
      case smsLabelPercent: text = label + sep + PercentText(Index, false); break;
      case smsLabelValue: text = label + sep + valueText(); break;
      case smsLegend:
        // Only an axis panel can supply legend text; with another parent the text stays empty.
        if (auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart))
          panel->GetLegendText(const_cast<TChartSeries*>(this), Index, text);
        if (!multiLine) std::replace(text.begin(), text.end(), '\x06', ' ');
        break;
      case smsPercentTotal: text = PercentText(Index, true); break;
      case smsLabelPercentTotal: text = label + sep + PercentText(Index, true); break;
      case smsXValue: text = xText(); break;
      case smsXY: text = xText() + sep + valueText(); break;
    }
  }
  // A lone space is what a single-line style leaves when both of its parts are empty. Cleared, it
  // makes DrawMarks skip the mark.
  if (text == " ") text.clear();
  // The handler comes last, so it sees the finished text and can replace it, even when it is
  // empty.
  if (OnGetMarkText) OnGetMarkText(const_cast<TChartSeries*>(this), Index, text);
  return text;
}

void TChartSeries::DrawMarks() {
  auto* marks = dynamic_cast<TSeriesMarks*>(FMarks);
  TCanvas3D* canvas = FParentChart ? FParentChart->GetCanvas() : nullptr;
  // Needs the range set by FindVisibleRange; a first index of -1 means no marks.
  if (!marks || !canvas || FirstValueIndex < 0) return;
  const int32_t every = marks->EffectiveDrawEvery();
  const TView3DOptions* view = canvas->View3DOptions;
  // When the canvas cannot draw 3D text, the zoom is applied to the font size instead.
  const bool zoomText = FParentChart->GetView3D() && !canvas->Supports3DText() && view && view->GetZoomText() &&
                        view->GetZoom() != 100;
  // The range was worked out earlier, and GetMarkText can run a handler, so the count is tested
  // again at each step.
  for (int32_t i = FirstValueIndex; i <= LastValueIndex && i < Count(); ++i) {
    // Counts from index 0, not from the first visible point, so scrolling keeps the same points
    // marked: a step of 3 marks 0, 3, 6. The step must not be zero.
    if (i % every != 0) continue;
    const std::string text = GetMarkText(i);
    if (text.empty()) continue;
    TPlotCustomShape* m = marks->ItemOrMarks(i);
    if (!m->GetVisible()) continue;
    canvas->UseFont(*m->Font());
    if (zoomText) {
      // Size 10 at 150 percent becomes 15. The font is selected anew for each mark before this,
      // and the result never drops below 1.
      const double size = std::nearbyint(canvas->Font->GetSize() * view->GetZoom() / 100.0);
      canvas->Font->SetSize(std::max(1, static_cast<int32_t>(size)));
    }
    const std::vector<std::string> lines = PlotEngine::MarkTextLines(text);
    int32_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, canvas->TextWidth(line));
    const int32_t fontHeight = canvas->FontHeight();
    // The width of one W is added as side padding around the widest line.
    int32_t w = widest + canvas->TextWidth("W");
    int32_t h = static_cast<int32_t>(lines.size()) * fontHeight;
    if (marks->SymbolShown()) w += fontHeight - 4;
    canvas->UsePen(*m->Pen());
    // Leaves room for the border on both sides: a visible pen of width 3 adds 6 to each dimension,
    // a hidden one adds 1.
    const int32_t grow = m->Pen()->GetVisible() ? 2 * m->Pen()->GetWidth() : 1;
    w += grow;
    h += grow;
    TSeriesMarkPosition p;
    p.ArrowTip = p.ArrowTail = TPoint(PointPixelX(i), PointPixelY(i));
    // Centres the box over the point with its bottom row on it: a height of 20 at Y 100 gives a
    // top of 81, covering rows 81 to 100.
    p.TopLeft = TPoint(p.ArrowTail.X - w / 2, p.ArrowTail.Y - h + 1);
    p.Width = w;
    p.Height = h;
    PaintMark(i, text, p);
  }
}

void TChartSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  if (auto* marks = dynamic_cast<TSeriesMarks*>(FMarks)) marks->DrawMark(Index, ValueColor(Index), Position, Text);
}
