// Axis drawing: title, labels of every kind, ticks, grid, minor marks and the
// axis line.
#include <algorithm>
#include <cmath>

#include "chart/engine/PlotEngine.h"
#include "chart/engine/PlotEngine_Series.h"
#include "chart/engine/PlotHtml.h"
#include "chart/engine/PlotProcs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Restore.h"
#include "platform/gdi/Pixels.h"

namespace PlotEngine {
// DrawGridAt reads this for a 3D chart whose axes stand behind: when true, the grid line across
// the back wall is left out and the depth line may still be drawn.
bool SkipBackWallGrid = false;
// Counterpart for the depth line that DrawGridAt draws from the grid's own depth to the back wall.
bool SkipDepthGrid = false;
}  // namespace PlotEngine

namespace {

// Text alignment flags. taCentre (6) contains the bit of taRight (2), so a test for right
// alignment must come after (align & taCentre) == taCentre has been ruled out, or centred text
// would count as right-aligned.
constexpr uint32_t taLeft = 0, taRight = 2, taCentre = 6, taBottom = 8;

// The side of the chart an axis stands on, combined from its direction and its "other side" flag;
// label alignment, tick direction and hit testing switch on it.
enum class Side { Bottom, Top, Left, Right };

Side AxisSide(const TChartAxis& Axis) {
  if (Axis.GetHorizontal()) return Axis.GetOtherSide() ? Side::Top : Side::Bottom;
  return Axis.GetOtherSide() ? Side::Right : Side::Left;
}

// Nearest integer, halves to even, as every pixel rounding of the axes.
int32_t RoundHalfEven(double Value) { return Pixels::Round(Value); }

// A text that reads as the number zero ("0.000", "-0").
bool ReadsAsZero(const std::string& Text) {
  double v = 0;
  // Negative zero compares equal to 0, which is why "-0" passes along with "0.000".
  return SysUtils::TryTextToFloat(Text, v, SysUtils::TNumberText::ntChart) && v == 0;
}

// Splits "1E3" into mantissa and exponent when the whole text is a number
// written with an exponent.
bool SplitExponent(const std::string& Text, std::string& Base, std::string& Exponent) {
  const size_t e = Text.find_first_of("Ee");
  // The letter needs text on both sides: "E5" and "5E" are refused here before any parsing.
  if (e == std::string::npos || e == 0 || e + 1 >= Text.size()) return false;
  double v = 0, m = 0;
  // The mantissa is parsed on its own as well as the whole text, so a word with an "e" in it, such
  // as "Red", is not split. "1E3" gives Base "1" and Exponent "3"; the exponent keeps its sign and
  // zeros as written.
  if (!SysUtils::TryTextToFloat(Text, v, SysUtils::TNumberText::ntChart) ||
      !SysUtils::TryTextToFloat(Text.substr(0, e), m, SysUtils::TNumberText::ntChart))
    return false;
  Base = Text.substr(0, e);
  Exponent = Text.substr(e + 1);
  return true;
}

// Draws what Lines draws with the canvas's pen. A pen wider than a pixel
// strokes the lines as one path: the device fills the union of their outlines
// once, so that lines whose pens overlap become one band and a pen wider than
// the picture fills it once, instead of once per line. Where the lines do not
// overlap this is the picture they give one by one, and a mix mode that gives
// the same result however often a pixel is painted (copy, merge, mask, ...)
// gives it everywhere; an inverting pen inverts an overlapping band once.
template <class TLines>
void StrokeTogether(TCanvas3D& C, TLines&& Lines) {
  TDeviceContext* dc = C.GetDC();
  // Without a device context a default pen stands in and wide stays false, so Lines still runs
  // directly on the canvas.
  const TLogPen pen = dc ? dc->GetPen() : TLogPen{};
  // A pen of two pixels or more in unscaled device units is stroked by its
  // outline whether alone or in a path; thinner pens draw line by line.
  const bool wide = dc && !dc->InPath() && dc->GetMapMode() == MM_TEXT && (pen.Style & PS_STYLE_MASK) != PS_NULL &&
                    pen.Width > 1;
  if (!wide) {
    Lines();
    return;
  }
  dc->BeginPath();
  try {
    Lines();
  } catch (...) {
    // The path must be closed before the exception goes on, or later drawing on this device would
    // be collected into it instead of being painted.
    dc->AbortPath();
    throw;
  }
  dc->EndPath();
  dc->StrokePath();
}

}  // namespace

// Null without a chart; callers test the canvas and can then rely on FChart being set.
TCanvas3D* TChartAxis::DrawCanvas() const { return FChart ? FChart->GetCanvas() : nullptr; }

// Answers 0 for a null axis, so DrawAxisLine can ask for the walls of neighbouring axes without
// checking that they exist.
int32_t TChartAxis::AxisWallSize(const TChartAxis* Axis) const {
  return FChart && Axis ? FChart->WallSize(*Axis) : 0;
}

// Draws the whole axis in a fixed order. The label methods fill TickPixels while they draw, and
// DrawLines then places ticks, grid and minor marks from that list, so labels must come before
// lines even when the labels themselves are hidden.
void TChartAxis::Draw(bool CalcPosAxis) {
  TCanvas3D* c = DrawCanvas();
  if (!c) return;
  // DrawAtPositions passes false, because it has set AxisLinePos itself and that value must not be
  // computed anew from the chart rectangle.
  if (CalcPosAxis) AxisLinePos = AxisLineSide(FChart->GetChartRect());
  DrawTitle(*c);
  TickPixels.clear();
  // Each drawing starts with the label row nearest the axis, so alternating labels do not swap
  // rows from one drawing to the next.
  FAlternateRow = false;
  // -1 means "not measured yet". While FDrawingLabels is true, WidestLabelWidth stores its result
  // here, so alternating labels do not measure the whole axis once per label.
  FDrawnWidestLabel = -1;
  const TRestore<bool> measuredOnce(FDrawingLabels, true);
  // Custom items replace the automatic labels whatever the label style says.
  if (FItems->Count() > 0) {
    DrawCustomLabels();
  } else {
    const TAxisLabelStyle style = CalcLabelStyle();
    if (style != talNone) {
      c->UseFont(*LabelsFont());
      const double inc = CalcLabelsIncrement();
      const int32_t step = LabelDateTimeStep(inc);
      // A date step from 20 to 26 gets through without a positive increment. When the test fails,
      // for example with a maximum below the minimum, no labels are drawn, but DrawLines still
      // runs for the axis line.
      if ((inc > 0 || (step > 19 && step <= 26)) && ScaleMaximum >= ScaleMinimum) {
        if (style == talValue) {
          // The chart may supply the label values one at a time; the stepped values serve when
          // DrawLabelsByEvent answers false.
          if (!DrawLabelsByEvent(inc, step)) DrawValueLabels(inc, step);
        } else if (style == talText && DepthAxisFlag) {
          DrawPageLabels();
        } else if (style == talText || style == talMark) {
          DrawSeriesLabels();
        }
      }
    }
  }
  DrawLines(*c);
}

// ---- value labels -----------------------------------------------------------

void TChartAxis::DrawValueLabels(double Inc, int32_t DateStep) {
  // A logarithmic axis with no increment set gets one label per decade of its base; any other
  // axis, including a logarithmic one with an increment, takes evenly stepped values.
  if (!FLogarithmic || FIncrement != 0) {
    for (double v : SteppedLabelValues(Inc, DateStep)) DrawValueLabel(v);
  } else {
    DrawDecadeLabels();
  }
}

// Turns a label value into its pixel and the number to print; false means the label is left out.
// Labels live in scaled units, so the linear case undoes what SteppedLabelValues applied: with
// scale 2 and offset 10, axis value 5 becomes label 30, and 30 / 2 - 10 leads back to 5.
// LabelsKeepApart uses the same method, so measuring and drawing agree on the places.
bool TChartAxis::ValueLabelPlace(double Value, int32_t& Pixel, double& Shown) const {
  const double scale = std::fabs(LabelScale);
  // A scale of 0 would divide by zero, so 1 takes its place here. The logarithmic case positions
  // by the unscaled value and applies the scale to the printed number below.
  Pixel = FLogarithmic ? ValueToPixel(Value) : ValueToPixel(Value / (scale == 0 ? 1 : scale) - LabelOffset);
  // With FLabelsOnAxis off, labels exactly on either end pixel are dropped too, since both
  // comparisons are strict.
  if (!FLabelsOnAxis && !(Pixel > StartPixel && Pixel < EndPixel)) return false;
  Shown = FLogarithmic ? Value * scale : Value;
  // The sign of the scale affects the printed number alone; positions are worked out with its
  // absolute value.
  if (LabelScale < 0) Shown = -Shown;
  return true;
}

void TChartAxis::DrawValueLabel(double Value) {
  int32_t p = 0;
  double shown = 0;
  if (!ValueLabelPlace(Value, p, shown)) return;
  // With FTickOnLabelsOnly set, DrawLabel records the tick instead, so a value whose label is not
  // drawn gets no tick. Recording in both places would list the pixel twice.
  if (!FTickOnLabelsOnly) TickPixels.push_back(p);
  const std::string text = LabelValue(shown);
  if (GetLabels()) DrawLabel(p, text, nullptr);
}

// Draws a label at each power step of the base between the scale limits. It also records extra
// ticks outside the labels, which MinorPixels needs to fill a decade that is cut off by an end of
// the axis.
void TChartAxis::DrawDecadeLabels() {
  if (ScaleMinimum == ScaleMaximum) return;
  // A logarithm needs a positive minimum, so a minimum of zero becomes 0.1 and a negative one a
  // tiny positive value. The scale itself is changed, not a copy, so all later drawing uses the
  // new limit. The lin-log scale accepts such minimums and is left alone.
  if (ScaleMinimum <= 0 && !LinLogActive) {
    ScaleMinimum = ScaleMinimum < 0 ? CalcLogIncrement(1e-10) : 0.1;
    PreviousMaximum = ScaleMaximum;
    PreviousMinimum = ScaleMinimum;
  }
  const double f = CalcLogIncrement(ScaleMinimum);
  const bool minorGrid = FMinorGrid->GetVisible();
  // The minor grid needs a starting decade below the minimum. If f is not below it already, the
  // minimum is moved down one decade: base 10 and minimum 20 give log 1.301 - 1, which is the
  // value 2. The tick lies off the axis, and DrawLines and DrawGridAt skip it by its pixel.
  if (minorGrid) {
    double w = f;
    if (w >= ScaleMinimum)
      w = LinLogActive ? PlotEngine::InvLinLog(LinLogThreshold, PlotEngine::LinLog(LinLogThreshold, ScaleMinimum) - 1)
                       : std::pow(FLogarithmicBase, std::log(ScaleMinimum) / std::log(FLogarithmicBase) - 1);
    if (w < ScaleMinimum) TickPixels.push_back(ValueToPixel(w));
  }
  // A base of 1 or less does not grow v, and near the top of the double range the next
  // multiplication could overflow.
  if (ScaleMaximum > 1e300 || FLogarithmicBase <= 1) return;
  double v = f;
  // A step that cannot grow v (v = 0) would never reach the maximum.
  for (int32_t guard = 0; v <= ScaleMaximum && guard < 10000; ++guard) {
    // The first decade may lie below the minimum; it is stepped over without a label.
    if (v >= ScaleMinimum) DrawValueLabel(v);
    const double next = LinLogActive ? PlotEngine::LinLogStep(LinLogThreshold, 1, v) : v * FLogarithmicBase;
    if (!(next > v)) break;
    v = next;
  }
  // When the first decade is already past the maximum, the loop draws nothing. This tick keeps the
  // list from being empty, so that MinorPixels has a decade to work from.
  if (minorGrid && f > ScaleMaximum) TickPixels.push_back(ValueToPixel(f));
}

// Asks the chart for label values until it says stop. True means the labels are dealt with; false
// hands the job back to Draw, which then draws the stepped values.
bool TChartAxis::DrawLabelsByEvent(double Inc, int32_t DateStep) {
  if (!FChart) return false;
  double v = ScaleMinimum;
  // At most 2001 labels are taken, so a supplier that does not stop cannot hang the drawing.
  for (int32_t index = 0; index <= 2000; ++index) {
    // Set to true before each call, so labels go on only when the call clears it.
    bool stop = true;
    if (!FChart->GetNextAxisLabel(this, index, v, stop)) return false;
    if (stop) {
      // A stop on the very first call means no values of its own, so the standard labels are drawn
      // from here and Draw must not draw them again.
      if (index == 0) DrawValueLabels(Inc, DateStep);
      return true;
    }
    // A value off the scale ends the labels; the 1e-7 tolerance keeps one that misses a limit by
    // rounding.
    if (v < ScaleMinimum - 1e-7 || v > ScaleMaximum + 1e-7) return true;
    DrawValueLabel(v);
  }
  return true;
}

// ---- series, page and custom labels -----------------------------------------

void TChartAxis::DrawSeriesLabels() {
  // Label style talMark takes the points' mark texts, talText their labels.
  const bool MarkTexts = CalcLabelStyle() == talMark;
  // Labels come from the points of the series on this axis. The series' visible index ranges are
  // merged into one, each index takes its text from the first series that covers it, and labels
  // that would crowd the one drawn before are skipped.
  auto* chart = dynamic_cast<TSeriesChart*>(FChart);
  if (!chart) return;
  TCanvas3D* c = DrawCanvas();
  TChartSeriesList& list = chart->GetSeriesList();
  LabelSeries.clear();
  int32_t first = -1, last = -1;
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    if (!s->GetActive() || !s->AssociatedToAxis(this)) continue;
    // Must run before the two index fields are read, since the merged range and the search for a
    // source rely on them.
    s->FindVisibleRange();
    LabelSeries.push_back(s);
    // -1 marks a series without visible points; it must not pull the start of the merged range
    // down.
    if (s->FirstValueIndex != -1 && (first == -1 || s->FirstValueIndex < first)) first = s->FirstValueIndex;
    last = std::max(last, s->LastValueIndex);
  }
  // True when the text stands across the axis, so that its line height, not its width, takes up
  // room along the axis.
  const bool across =
      FHorizontal ? (FLabelsAngle == 90 || FLabelsAngle == 270) : (FLabelsAngle == 0 || FLabelsAngle == 180);
  bool havePrevious = false;
  int32_t previous = 0, previousHalf = 0;
  for (int32_t index = std::max(first, 0); first != -1 && index <= last; ++index) {
    TChartSeries* source = nullptr;
    // The series' order in the chart decides: when several have the same index, the first one
    // supplies text and position.
    for (TChartSeries* s : LabelSeries)
      if (index >= s->FirstValueIndex && index <= s->LastValueIndex && index < s->Count()) {
        source = s;
        break;
      }
    if (!source) continue;
    std::string text = MarkTexts ? source->GetMarkText(index) : source->GetLabel(index);
    FChart->GetAxisLabel(this, source, index, text);
    // The chart's label event may blank a text, and that removes the tick as well as the label.
    if (text.empty()) continue;
    const double value = FHorizontal ? source->GetXValue(index) : source->GetYValue(index);
    if (value < ScaleMinimum || value > ScaleMaximum) continue;
    const int32_t p = ValueToPixel(value);
    // The tick is recorded before the separation test, so a label skipped for lack of room keeps
    // its tick unless FTickOnLabelsOnly is set.
    if (!FTickOnLabelsOnly) TickPixels.push_back(p);
    if (!GetLabels()) continue;
    c->UseFont(*LabelsFont());
    const int32_t size = across ? c->FontHeight() * PlotEngine::LabelLineCount(text) : c->TextWidth(text);
    int32_t half = size / 2;
    if (FLabelsSeparation != 0 && havePrevious) {
      // The separation widens the label by that percentage on each side: size 50 with separation
      // 10 gives 50 + 10 = 60, so half is 30 instead of 25, and equal neighbours must stand 60
      // pixels apart.
      half = (size + Pixels::Round(std::trunc(size * 0.02 * FLabelsSeparation))) / 2;
      // Both directions are tested because point values need not rise with their index. The
      // comparison is with the last label drawn, not with a skipped one.
      if (!(p + half <= previous - previousHalf || p - half >= previous + previousHalf)) continue;
    }
    DrawLabel(p, text, nullptr);
    havePrevious = true;
    previous = p;
    previousHalf = half;
  }
  // The list holds plain pointers to series and is needed just for this drawing.
  LabelSeries.clear();
}

// Labels the depth axis with one active series per whole step, titled by the series.
void TChartAxis::DrawPageLabels() {
  auto* chart = dynamic_cast<TSeriesChart*>(FChart);
  if (!chart) return;
  std::vector<TChartSeries*> active;
  TChartSeriesList& list = chart->GetSeriesList();
  for (int32_t i = 0; i < list.Count(); ++i)
    if (list.GetSeries(i)->GetActive()) active.push_back(list.GetSeries(i));
  if (active.empty()) return;
  const int32_t from = Pixels::Round(std::trunc(ScaleMinimum)), to = Pixels::Round(std::trunc(ScaleMaximum));
  for (int32_t i = from; i <= to; ++i) {
    // Positions count back from the maximum and aim at the middle of a series' slot: with maximum
    // 3, series 0 stands at 2.5 and series 2 at 0.5.
    const int32_t p = ValueToPixel(ScaleMaximum - i - 0.5);
    if (!FTickOnLabelsOnly) TickPixels.push_back(p);
    if (!GetLabels()) continue;
    // An index outside the active series starts with an empty text, which the label event below
    // may still fill.
    std::string text =
        i >= 0 && i < static_cast<int32_t>(active.size()) ? PlotEngine::SeriesTitleOrName(active[static_cast<size_t>(i)]) : "";
    FChart->GetAxisLabel(this, nullptr, i, text);
    DrawLabel(p, text, nullptr);
  }
}

// Draws the items of FItems at their own values. Each item is passed on as the label's shape, so
// its font and frame replace those of the axis.
void TChartAxis::DrawCustomLabels() {
  for (int32_t i = 0; i < FItems->Count(); ++i) {
    TAxisItem* item = FItems->Items(i);
    // Tested against the axis limits FMinimum and FMaximum, which is why CustomDrawMinMax sets
    // these as well as the scale limits.
    if (item->GetValue() < FMinimum || item->GetValue() > FMaximum) continue;
    const int32_t p = ValueToPixel(item->GetValue());
    if (!FTickOnLabelsOnly) TickPixels.push_back(p);
    // A hidden item keeps the tick recorded above.
    if (!item->GetVisible()) continue;
    const std::string text = item->GetText().empty() ? LabelValue(item->GetValue()) : item->GetText();
    DrawLabel(p, text, item);
  }
}

// ---- one label --------------------------------------------------------------

void TChartAxis::DrawLabel(int32_t P, const std::string& Text, TPlotCustomShape* Shape) {
  // Every label style ends here: the method records the tick if that was left to it, picks the
  // font and the row, and hands over to DrawAxisLabel. Depth axis labels are drawn directly,
  // without angle, frame or alternate rows.
  TCanvas3D* c = DrawCanvas();
  if (!c) return;
  if (FTickOnLabelsOnly) TickPixels.push_back(P);
  c->UseFont(Shape ? *Shape->Font() : *LabelsFont());
  if (DepthAxisFlag) {
    const TRect r = FChart->GetChartRect();
    c->SetTextAlign(FOtherSide ? taLeft : taRight);
    const TView3DOptions* options = FChart->GetView3DOptions();
    // For these views the text is moved half a line along the depth axis, since P is a depth here
    // and not a pixel of the screen.
    if (options && (options->GetRotation() == 360 || options->GetOrthogonal())) P += c->FontHeight() / 2;
    const int32_t x = FOtherSide ? LabelsPos : LabelsPos - c->TextWidth("W") / 2 - 2;
    const int32_t y = FOtherSide ? r.Bottom - DepthPixel : r.Top + DepthPixel;
    c->TextOut3D(x, y, P, Text);
    // Alignment stays set on the canvas, so it goes back to left for whatever is drawn next.
    c->SetTextAlign(taLeft);
    return;
  }
  int32_t row = LabelsPos;
  if (FLabelsAlternate) {
    if (FAlternateRow) {
      // The second row is one label further from the axis: a line height below or above a
      // horizontal axis, the widest label beside a vertical one. The first label takes the near
      // row, the second the far row, the third the near row again.
      const int32_t size = FHorizontal ? c->FontHeight() : WidestLabelWidth();
      const bool positive = FHorizontal ? !FOtherSide : FOtherSide;
      row = positive ? LabelsPos + size : LabelsPos - size;
      // WidestLabelWidth may have selected other fonts while measuring, so the label's font is
      // selected again.
      c->UseFont(Shape ? *Shape->Font() : *LabelsFont());
    }
    FAlternateRow = !FAlternateRow;
  }
  if (FHorizontal)
    DrawAxisLabel(P, row, Shape, Text, FLabelsAngle);
  else
    DrawAxisLabel(row, P, Shape, Text, FLabelsAngle);
}

// Draws a label or title of one or more lines at an anchor point. First the angle and side choose
// the alignment, then the anchor is moved back so that the line loop, which advances before
// drawing each line, lands the block in the right place. Frame and text are drawn from that same
// starting point.
void TChartAxis::DrawAxisLabel(int32_t X, int32_t Y, TPlotCustomShape* Shape, const std::string& Text, int32_t Angle) {
  TCanvas3D* c = DrawCanvas();
  if (!c) return;
  const Side side = AxisSide(*this);
  // Half a line height centres the text on its tick where the alignment flags cannot do it in that
  // direction.
  const int32_t half = c->FontHeight() / 2;
  uint32_t align = taLeft;
  switch (Angle) {
    case 0:
      switch (side) {
        case Side::Bottom: align = taCentre; break;
        case Side::Top: align = taCentre | taBottom; break;
        case Side::Left: align = taRight; Y -= half; break;
        case Side::Right: align = taLeft; Y -= half; break;
      }
      // Aligning to the opposite edge starts the text at the far side of the label band, so labels
      // of different widths line up away from the axis.
      if (FLabelsAlign == alOpposite && !FHorizontal) {
        if (side == Side::Right) { align = taRight; X += SizeLabels(); }
        else { align = taLeft; X -= SizeLabels(); }
        // SizeLabels measures with fonts of its own choosing and may leave another one selected.
        c->UseFont(Shape ? *Shape->Font() : *LabelsFont());
      }
      break;
    case 90:
      switch (side) {
        case Side::Bottom: align = taRight; X -= half; break;
        case Side::Top: align = taLeft; X -= half; break;
        case Side::Left: align = taCentre | taBottom; break;
        case Side::Right: align = taCentre; break;
      }
      break;
    case 180:
      switch (side) {
        case Side::Bottom: align = taCentre | taBottom; break;
        case Side::Top: align = taCentre; break;
        case Side::Left: align = taLeft; Y += half; break;
        case Side::Right: align = taRight; Y += half; break;
      }
      break;
    case 270:
      switch (side) {
        case Side::Bottom: align = taLeft; X += half; break;
        case Side::Top: align = taRight; X += half; break;
        case Side::Left: align = taCentre; break;
        case Side::Right: align = taCentre | taBottom; break;
      }
      break;
    case 45:
      align = taLeft;
      if (side == Side::Bottom) {
        // The slanted text is about cos 45° times its length in each direction, so the start is
        // moved left and down by that much: a text 100 pixels wide moves 71.
        const int32_t d = RoundHalfEven(c->TextWidth(Text) * std::cos(M_PI / 4));
        X -= d;
        Y += d;
      } else if (side == Side::Top) {
        const int32_t d = c->TextWidth("Wj");
        X -= d;
        Y -= d;
      }
      break;
    default:
      break;
  }

  std::string text = Text;
  std::vector<std::string> lines = PlotEngine::LabelLines(text);
  int32_t n = PlotEngine::LabelLineCount(text);
  int32_t s = c->FontHeight();
  // Text turned by 180 or 270 degrees stacks its lines the opposite way, so the line advance is
  // negative.
  if (Angle == 180 || Angle == 270) s = -s;
  const int32_t t = s * n;
  // Distance to go back so that the block is centred, allowing for the advance before the first
  // line. With s = 12 and three lines it is 24, and the lines fall at -12, 0 and +12 around the
  // anchor.
  const auto halfBlock = [&] { return RoundHalfEven(s / 2.0 * (n + 1)); };
  if (FHorizontal) {
    // Below the axis one line is taken back, so the first line sits at the anchor; above it the
    // whole block is, so the last line does. The vertical branch follows the same idea with X.
    if (Angle == 0) Y -= side == Side::Bottom ? s : t;
    else if (Angle == 90 || Angle == 270) X -= halfBlock();
    else if (Angle == 180) Y -= side == Side::Bottom ? t : s;
  } else {
    if (Angle == 0 || Angle == 180) Y -= halfBlock();
    else if (Angle == 90) X -= side == Side::Left ? t : s;
    else if (Angle == 270) X -= side == Side::Left ? s : t;
  }

  // Labels without a shape of their own share the frame settings of FItems.
  TPlotCustomShape& frame = Shape ? *Shape : FItems->Format();
  if (!frame.GetTransparent()) {
    int32_t w = 0;
    for (const std::string& line : lines) w = std::max(w, c->TextWidth(line));
    const int32_t h = c->FontHeight() * n;
    // Y was moved back by a line for the drawing loop, so the first line really starts at Y + s.
    TRect r(X, Y + s, X + w, Y + s + h);
    if (align & taBottom) r = TRect(r.Left, r.Top - h, r.Right, r.Bottom - h);
    // Centre must be tested before right, since the centre value includes the right flag.
    if ((align & taCentre) == taCentre) r = TRect(X - w / 2, r.Top, X - w / 2 + w, r.Bottom);
    else if (align & taRight) r = TRect(X - w, r.Top, X, r.Bottom);
    const int32_t grow = c->TextWidth("W") / 2;
    r = TRect(r.Left - grow, r.Top, r.Right + grow, r.Bottom);
    frame.DrawRectRotated(r, FLabelsAngle, DepthPixel);
    // Drawing the frame may leave another font selected on the canvas.
    c->UseFont(*frame.Font());
  }

  // The text itself never fills its cell: the canvas brush holds whatever the last
  // series drew with, and an opaque background would paint each label in its colour.
  c->SetBackMode(TRANSPARENT);
  c->SetTextAlign(align);
  // The handler can replace the text or cancel the label. At this point the frame has already been
  // drawn.
  if (OnDrawLabel) {
    int32_t z = DepthPixel;
    bool draw = true;
    const std::string before = text;
    OnDrawLabel(this, X, Y, z, text, draw);
    if (!draw) {
      c->SetTextAlign(taLeft);
      return;
    }
    // A new text is split again, but the block keeps the start that was worked out from the old
    // line count.
    if (text != before) {
      lines = PlotEngine::LabelLines(text);
      n = PlotEngine::LabelLineCount(text);
    }
  }
  for (const std::string& line : lines) {
    if (Angle == 0) {
      Y += s;
      // Rounding noise can print as "-0" or "0.000"; such a line is drawn as a plain "0".
      if (ReadsAsZero(line))
        c->TextOut3D(X, Y, DepthPixel, "0");
      else if (FLabelsExponent)
        DrawExponentLabel(*c, X, Y, line, align);
      else
        c->TextOut3D(X, Y, DepthPixel, line);
    } else if (Angle == 90 || Angle == 270) {
      X += s;
      c->RotatedText3D(X, Y, DepthPixel, line, Angle);
    } else if (Angle == 180) {
      Y += s;
      c->RotatedText3D(X, Y, DepthPixel, line, Angle);
    } else {
      c->RotatedText3D(X, Y, DepthPixel, line, Angle);
    }
  }
  c->SetTextAlign(taLeft);
}

// Draws a number such as 1E3 as "1" with a smaller raised "3". Both paths must leave the canvas
// font at its former size, since the next label may use it without selecting a font again.
void TChartAxis::DrawExponentLabel(TCanvas3D& C, int32_t X, int32_t Y, const std::string& Text, uint32_t Align) {
  std::string base, exponent;
  if (!SplitExponent(Text, base, exponent)) {
    C.TextOut3D(X, Y, DepthPixel, Text);
    return;
  }
  const int32_t h = C.FontHeight() - 1;
  const int32_t size = C.Font->GetSize();
  // Three quarters of the size in whole numbers: 10 becomes 10 - 2 = 8.
  const int32_t smaller = size - size / 4;
  if ((Align & taCentre) == taLeft) {
    // Measured before the font shrinks, because the exponent starts one pixel after the full-size
    // base.
    const int32_t baseWidth = C.TextWidth(base);
    C.TextOut3D(X, Y, DepthPixel, base);
    C.Font->SetSize(smaller);
    C.TextOut3D(X + baseWidth + 1, Y - h / 2 + 2, DepthPixel, exponent);
  } else {
    // Right-aligned and centred text is built from the right: the small exponent is measured and
    // drawn at X, then the base is placed to its left, which needs the full size back first.
    C.Font->SetSize(smaller);
    const int32_t exponentWidth = C.TextWidth(exponent);
    C.TextOut3D(X, Y - h / 2 + (FOtherSide ? 0 : 2), DepthPixel, exponent);
    C.Font->SetSize(size);
    C.TextOut3D(X - exponentWidth - 1, Y + (FOtherSide ? 2 : 0), DepthPixel, base);
  }
  C.Font->SetSize(size);
}

// ---- title ------------------------------------------------------------------

void TChartAxis::DrawTitle(TCanvas3D& C) {
  if (!FTitle->GetVisible() || FTitle->GetCaption().empty()) return;
  const std::string& caption = FTitle->GetCaption();
  C.UseFont(*FTitle->Font());
  C.SetBackMode(TRANSPARENT);
  const TRect r = FChart->GetChartRect();
  // The title of a depth axis stands halfway into the depth of the chart.
  if (DepthAxisFlag) {
    C.SetTextAlign(FOtherSide ? taLeft : taRight);
    const int32_t y = FOtherSide ? r.Bottom - DepthPixel : r.Top + DepthPixel;
    C.TextOut3D(TitlePos, y, FChart->GetChartDepth() / 2, caption);
    C.SetTextAlign(taLeft);
    return;
  }
  // A free placement applies when TitleBesideLabels is false; otherwise the title goes through
  // DrawAxisLabel like an unplaced one, in the band LayoutAxis kept for it.
  if (TitlePlacementOn && TitlePlacement >= 0 && TitlePlacement <= 4 && !TitleBesideLabels()) {
    TPoint size{};
    PlotHtml::HtmlTextExtent(C, caption, size);
    int32_t x = 0, y = 0;
    switch (TitlePlacement) {
      case 0:
        if (FHorizontal) {
          x = CentrePixel;
          y = FChart->GetPanelHeight() - LabelSizeAcross(LabelValue(11), FLabelsAngle, FLabelsSize);
          // Working out the label size ran LabelValue and with it the chart's label event, which
          // may have selected another font.
          C.UseFont(*FTitle->Font());
        } else {
          x = TitlePos / 2;
          y = CentrePixel;
        }
        break;
      // Cases 1 to 4 go round the corners of the chart rectangle from top left clockwise, with a
      // gap of 3 pixels. Text is drawn from its top left corner, so its size is subtracted on the
      // left and at the top.
      case 1: x = r.Left - size.X - 3; y = r.Top - size.Y - 3; break;
      case 2: x = r.Right + 3; y = r.Top - 3 - size.Y; break;
      case 3: x = r.Right + 3; y = r.Bottom + 3; break;
      default: x = r.Left - size.X - 3; y = r.Bottom + 3; break;
    }
    C.SetTextAlign(taLeft);
    PlotHtml::HtmlTextOut(C, x, y, caption);
    return;
  }
  // A caption that looks like "1E3" must not be split into base and exponent; the flag comes back
  // on return.
  const TRestore<bool> noExponent(FLabelsExponent, false);
  if (FHorizontal)
    DrawAxisLabel(CentrePixel, TitlePos, FTitle.get(), caption, FTitle->GetAngle());
  else
    DrawAxisLabel(TitlePos, CentrePixel, FTitle.get(), caption, FTitle->GetAngle());
}

// ---- ticks, grid and axis line ----------------------------------------------

void TChartAxis::DrawTickAt(TCanvas3D& C, int32_t P, int32_t Length, bool Inward) {
  const TRect r = FChart->GetChartRect();
  (void)r;
  // Ticks start at the outer face of the wall. For a bottom axis at 200 with a wall of 5, a tick
  // of 4 runs from 205 to 209, and an inward one from 205 to 201. The top side takes no wall into
  // account.
  const int32_t w = AxisWallSize(this);
  const bool is3D = FChart->GetView3D();
  int32_t from = AxisLinePos, dir = 1;
  switch (AxisSide(*this)) {
    case Side::Bottom: from += w; dir = 1; break;
    case Side::Top: dir = -1; break;
    case Side::Left: from -= w; dir = -1; break;
    case Side::Right: from += w; dir = 1; break;
  }
  if (Inward) dir = -dir;
  const int32_t to = from + dir * Length;
  if (FHorizontal) {
    if (is3D) C.VertLine3D(P, from, to, DepthPixel);
    else C.Line(P, from, P, to);
  } else {
    if (is3D) C.HorizLine3D(from, to, P, DepthPixel);
    else C.Line(from, P, to, P);
  }
}

void TChartAxis::DrawGridAt(TCanvas3D& C, int32_t P) {
  // One pixel beyond either end is still accepted, so a line that rounding puts just outside the
  // axis is not lost.
  if (!(P > StartPixel - 2 && P < EndPixel + 2)) return;
  const TRect r = FChart->GetChartRect();
  const int32_t depth = FChart->GetChartDepth();
  // P is a depth here: the line runs down the left wall and on across the floor.
  if (DepthAxisFlag) {
    C.VertLine3D(r.Left, r.Top, r.Bottom, P);
    C.HorizLine3D(r.Left, r.Right, r.Bottom, P);
    return;
  }
  if (FChart->GetView3D()) {
    if (FChart->GetAxisBehind()) {
      if (!PlotEngine::SkipBackWallGrid) {
        if (FHorizontal) C.VertLine3D(P, r.Top, r.Bottom, depth);
        else C.HorizLine3D(r.Left, r.Right, P, depth);
      }
      // The grid's position is a percentage of the depth: 50 in a depth of 60 starts the line at
      // 30. At 100 the line would have no length and is skipped below.
      const int32_t z = RoundHalfEven(depth * FGrid->GetZPosition() / 100);
      if (!PlotEngine::SkipDepthGrid && z != depth) {
        if (FHorizontal) C.DepthLine(P, AxisLinePos, z, depth);
        else C.DepthLine(AxisLinePos, P, z, depth);
      }
    } else if (FHorizontal) {
      // With the axes in front, the grid lies in the front plane at depth 0.
      C.VertLine3D(P, r.Top, r.Bottom, 0);
    } else {
      C.HorizLine3D(r.Left, r.Right, P, 0);
    }
    return;
  }
  // In 2D the line starts one pixel inside the rectangle, leaving its left or top edge unpainted.
  if (FHorizontal) C.Line(P, r.Top + 1, P, r.Bottom);
  else C.Line(r.Left + 1, P, r.Right, P);
}

void TChartAxis::DrawAxisLine(TCanvas3D& C) {
  const TRect r = FChart->GetChartRect();
  const TChartAxis* bottom = nullptr;
  const TChartAxis* left = nullptr;
  const TChartAxis* right = nullptr;
  // The neighbouring axes are needed for their wall sizes. They stay null for another kind of
  // chart, and AxisWallSize then counts no wall.
  if (auto* chart = dynamic_cast<TSeriesChart*>(FChart)) {
    bottom = chart->GetBottomAxis();
    left = chart->GetLeftAxis();
    right = chart->GetRightAxis();
  }
  const int32_t w = AxisWallSize(this);
  const TPenLineMode mode = FAxisPen->GetLineMode();
  if (mode == lmLine) {
    C.UsePen(*FAxisPen);
  } else {
    // Cylinder and rectangle modes are solid bodies: the pen's colour goes to the brush and the
    // outline is switched off.
    C.Pen->SetStyle(psClear);
    C.Brush->SetStyle(bsSolid);
    C.Brush->SetColor(FAxisPen->GetColor());
  }
  // A width of 5 gives half 2, so a body reaches from 2 before the line's position to 3 after it
  // and keeps its full width.
  const int32_t half = FAxisPen->GetWidth() / 2, width = FAxisPen->GetWidth();
  if (DepthAxisFlag) {
    const int32_t y = FOtherSide ? r.Bottom + AxisWallSize(bottom) - DepthPixel : r.Top - DepthPixel;
    if (mode == lmLine) C.DepthLine(AxisLinePos, y, StartPixel, EndPixel);
    else C.Box(AxisLinePos - half, AxisLinePos - half + width, y - half, y - half + width, StartPixel, EndPixel, false);
    return;
  }
  int32_t x0, x1, y0, y1;
  if (FHorizontal) {
    const bool top = FOtherSide;
    // The bottom line is lengthened across the left and right walls so that it meets them at the
    // corners; the top line ends at the axis itself.
    x0 = top ? StartPixel : StartPixel - AxisWallSize(left);
    x1 = top ? EndPixel : EndPixel + AxisWallSize(right);
    y0 = y1 = top ? AxisLinePos : AxisLinePos + w;
  } else {
    x0 = x1 = FOtherSide ? AxisLinePos + w : AxisLinePos - w;
    y0 = StartPixel;
    // Vertical lines go down through the bottom wall to meet the bottom axis line.
    y1 = EndPixel + AxisWallSize(bottom);
  }
  switch (mode) {
    case lmLine:
      if (FHorizontal) C.HorizLine3D(x0, x1, y0, DepthPixel);
      else C.VertLine3D(x0, y0, y1, DepthPixel);
      break;
    case lmCylinder:
      if (FHorizontal) C.RoundSolid(false, x0, y0 - half, x1, y0 - half + width, DepthPixel - half, DepthPixel - half + width, false);
      else C.RoundSolid(true, x0 - half, y0, x0 - half + width, y1, DepthPixel - half, DepthPixel - half + width, false);
      break;
    case lmRectangle:
      if (FHorizontal) C.Box(x0, x1, y0 - half, y0 - half + width, DepthPixel - half, DepthPixel - half + width, false);
      else C.Box(x0 - half, x0 - half + width, y0, y1, DepthPixel - half, DepthPixel - half + width, false);
      break;
  }
}

// Works out minor marks from the ticks recorded by the labels. The result holds pixels strictly
// inside the axis, sorted and without repeats, and serves both minor ticks and minor grid.
std::vector<int32_t> TChartAxis::MinorPixels() {
  std::vector<int32_t> pixels;
  const int32_t count = FMinorTickCount;
  const size_t n = TickPixels.size();
  if (n == 0 || count <= 0) return pixels;
  if (!FLogarithmic) {
    // One tick gives no distance to divide.
    if (n < 2) return pixels;
    // The spacing of the first two ticks is continued beyond both ends. Ticks 300, 250, 200 with
    // four marks give d = -10, so 310 to 340 and 190 to 160 are added; the sign makes it work for
    // rising and falling ticks alike.
    const double d = static_cast<double>(TickPixels[1] - TickPixels[0]) / (count + 1);
    for (int32_t k = 1; k <= count; ++k) {
      pixels.push_back(TickPixels[0] - RoundHalfEven(k * d));
      pixels.push_back(TickPixels[n - 1] + RoundHalfEven(k * d));
    }
    for (size_t j = 1; j < n; ++j) {
      const double dj = static_cast<double>(TickPixels[j] - TickPixels[j - 1]) / (count + 1);
      for (int32_t k = 1; k <= count; ++k) pixels.push_back(TickPixels[j] - RoundHalfEven(k * dj));
    }
  } else {
    // One decade up or down, following the lin-log steps where that scale is active.
    const auto up = [&](double v) {
      return LinLogActive ? PlotEngine::LinLogStep(LinLogThreshold, 1, v) : v * FLogarithmicBase;
    };
    const auto down = [&](double v) {
      return LinLogActive ? PlotEngine::LinLogStep(LinLogThreshold, -1, v) : v / FLogarithmicBase;
    };
    std::vector<double> decades;
    // TickPixels holds pixels, so the decades are recovered by turning each pixel back into a
    // value.
    const double lastValue = CalcLogIncrement(CalcPosPoint(TickPixels[n - 1]));
    // One decade either side of the last tick is added so that the cut-off stretches at the ends
    // get marks too.
    decades.push_back(down(lastValue));
    for (int32_t p : TickPixels) decades.push_back(CalcLogIncrement(CalcPosPoint(p)));
    decades.push_back(up(lastValue));
    std::sort(decades.begin(), decades.end());
    // The added decades can repeat ones that have ticks; their marks need not be computed twice.
    decades.erase(std::unique(decades.begin(), decades.end()), decades.end());
    for (double v : decades) {
      const double next = up(v);
      for (int32_t k = 1; k <= count; ++k) {
        // Marks are even in value, not in pixels: from 10 to 100 with eight marks they fall at 20,
        // 30 and so on to 90, and so crowd together towards the top of the decade.
        const double m = v + k * (next - v) / (count + 1);
        if (m >= ScaleMinimum && m <= ScaleMaximum) pixels.push_back(ValueToPixel(m));
      }
    }
  }
  pixels.erase(std::remove_if(pixels.begin(), pixels.end(), [&](int32_t p) { return !(p > StartPixel && p < EndPixel); }),
               pixels.end());
  // Many minor marks between ticks closer than a pixel fall on the same pixels: each
  // pixel is drawn once, so that the lines to draw never outnumber the axis's pixels.
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixels;
}

// Draws axis line, ticks, grid, inner ticks and minor marks in that order, each with its own pen.
// Where they cross, the later ones cover the earlier ones.
void TChartAxis::DrawLines(TCanvas3D& C) {
  // A transparent background leaves the gaps of dashed pens unpainted.
  C.SetBackMode(TRANSPARENT);
  C.Brush->SetStyle(bsClear);
  if (FAxisPen->GetVisible()) DrawAxisLine(C);
  // DrawAxisLine may have set a solid brush for its bodies.
  C.Brush->SetStyle(bsClear);
  const auto inRange = [&](int32_t p) { return p > StartPixel - 2 && p < EndPixel + 2; };
  if (FTicks->GetVisible()) {
    C.UsePen(*FTicks);
    StrokeTogether(C, [&] {
      for (int32_t p : TickPixels)
        if (inRange(p)) DrawTickAt(C, p, FTickLength, false);
    });
  }
  // Called between ticks and grid, whether or not the grid is visible.
  if (GridHook) GridHook(this);
  if (FGrid->GetVisible()) {
    const TColor color = FGrid->GetColor();
    C.UsePenColor(*FGrid, color == clDefault ? TColor(0x808080) : color);
    StrokeTogether(C, [&] {
      if (FGrid->GetCentered()) {
        // Centred lines stand midway between neighbouring ticks, so there is one line fewer than
        // ticks. Ticks 100 and 151 give 125.5, which rounds to 126.
        for (size_t j = 1; j < TickPixels.size(); ++j)
          DrawGridAt(C, RoundHalfEven((TickPixels[j - 1] + TickPixels[j]) / 2.0));
      } else {
        for (int32_t p : TickPixels) DrawGridAt(C, p);
      }
    });
  }
  if (FTicksInner->GetVisible() && FTickInnerLength != 0) {
    C.UsePen(*FTicksInner);
    StrokeTogether(C, [&] {
      for (int32_t p : TickPixels)
        if (inRange(p)) DrawTickAt(C, p, FTickInnerLength, true);
    });
  }
  const bool minorTicks = FMinorTicks->GetVisible(), minorGrid = FMinorGrid->GetVisible();
  if ((minorTicks || minorGrid) && !TickPixels.empty()) {
    const std::vector<int32_t> minor = MinorPixels();
    if (minorTicks) {
      C.UsePen(*FMinorTicks);
      StrokeTogether(C, [&] {
        for (int32_t p : minor) DrawTickAt(C, p, FMinorTickLength, false);
      });
    }
    if (minorGrid) {
      C.UsePen(*FMinorGrid);
      StrokeTogether(C, [&] {
        for (int32_t p : minor) DrawGridAt(C, p);
      });
    }
  }
  // The background mode is set to opaque for the drawing that follows.
  C.SetBackMode(OPAQUE);
}

// ---- drawing at given positions, clicks -------------------------------------

void TChartAxis::DrawAtPositions(int32_t ALabelsPos, int32_t ATitlePos, int32_t AAxisLinePos, int32_t AStartPixel,
                                 int32_t AEndPixel, bool GridVisible) {
  // The given positions replace those of the layout and stay in the fields after drawing; only the
  // grid's visibility is put back.
  LabelsPos = ALabelsPos;
  TitlePos = ATitlePos;
  AxisLinePos = AAxisLinePos;
  StartPixel = AStartPixel;
  EndPixel = AEndPixel;
  AxisLength = EndPixel - StartPixel;
  CentrePixel = (StartPixel + EndPixel) / 2;
  // Must follow the pixel fields, so that the scale is worked out for the new start, end and
  // length before any value is turned into a pixel.
  RecalcScales();
  const bool saved = FGrid->GetVisible();
  FGrid->SetVisibleField(GridVisible);
  struct Restore {
    TAxisGridPen& Grid;
    bool Visible;
    // Runs in the destructor, so the grid gets its visibility back even when Draw throws.
    ~Restore() { Grid.SetVisibleField(Visible); }
  } restore{*FGrid, saved};
  // False keeps the AxisLinePos just set.
  Draw(false);
}

void TChartAxis::CustomDrawMinMax(int32_t ALabelsPos, int32_t ATitlePos, int32_t AAxisLinePos, int32_t AStartPixel,
                                  int32_t AEndPixel, double AMinimum, double AMaximum, double AIncrement,
                                  bool GridVisible) {
  // Puts limits, increment and automatic flag back when the method ends, by return or by
  // exception. RecalcScales must come last in it, since it works from the restored values.
  struct Saved {
    TChartAxis& A;
    double Min, Max, Inc, ScaleMin, ScaleMax;
    bool Auto;
    ~Saved() {
      A.FMinimum = Min;
      A.FMaximum = Max;
      A.FIncrement = Inc;
      A.FAutomatic = Auto;
      A.ScaleMinimum = ScaleMin;
      A.ScaleMaximum = ScaleMax;
      A.RecalcScales();
    }
  } saved{*this, FMinimum, FMaximum, FIncrement, ScaleMinimum, ScaleMaximum, FAutomatic};
  FMinimum = AMinimum;
  FMaximum = AMaximum;
  FIncrement = AIncrement;
  FAutomatic = false;
  // Both pairs of limits are set: custom labels are tested against FMinimum and FMaximum, the
  // other labels against the scale limits.
  ScaleMinimum = AMinimum;
  ScaleMaximum = AMaximum;
  DrawAtPositions(ALabelsPos, ATitlePos, AAxisLinePos, AStartPixel, AEndPixel, GridVisible);
}

// The area from the axis line to the labels, widened by 3 pixels on the far side of the line so
// that a click close to it counts. A line at 100 with labels at 80 gives 80 to 103; with labels at
// 120 it gives 97 to 120.
TRect TChartAxis::ClickRect() const {
  int32_t a0 = AxisLinePos, a1 = LabelsPos;
  if (LabelsPos < AxisLinePos) {
    a0 = LabelsPos;
    a1 = AxisLinePos + 3;
  } else {
    a0 = AxisLinePos - 3;
  }
  if (FHorizontal) return TRect(StartPixel, a0, EndPixel, a1);
  return TRect(a0, StartPixel, a1, EndPixel);
}

bool TChartAxis::HitTest(int32_t X, int32_t Y) const {
  if (!FChart || !FChart->IsAxisDrawn(*this)) return false;
  TRect r = ClickRect();
  if (FChart->GetView3D()) {
    if (TCanvas3D* c = FChart->GetCanvas()) {
      // The other-side axis is projected at the back of the chart, the normal one at the front.
      const int32_t z = FOtherSide ? FChart->GetChartDepth() : 0;
      const TPoint p0 = c->Project(r.Left, r.Top, z), p1 = c->Project(r.Right, r.Bottom, z);
      // Rotation can swap the projected corners, so they are put in order before the comparison
      // below.
      r = TRect(std::min(p0.X, p1.X), std::min(p0.Y, p1.Y), std::max(p0.X, p1.X), std::max(p0.Y, p1.Y));
    }
  }
  // One more pixel on the outer side is accepted; the final test counts all four edges as inside.
  switch (AxisSide(*this)) {
    case Side::Top: --r.Top; break;
    case Side::Bottom: ++r.Bottom; break;
    case Side::Right: ++r.Right; break;
    case Side::Left: --r.Left; break;
  }
  return X >= r.Left && X <= r.Right && Y >= r.Top && Y <= r.Bottom;
}
