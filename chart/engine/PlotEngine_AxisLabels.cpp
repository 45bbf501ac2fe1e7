// Axis labels: label texts, the effective label style, label sizes and the
// label step.
#include <algorithm>
#include <cmath>

#include "chart/engine/PlotEngine.h"
#include "platform/rtl/Restore.h"
#include "chart/engine/PlotEngine_Series.h"
#include "chart/engine/PlotProcs.h"
#include "platform/gdi/Pixels.h"
#include "platform/rtl/SysUtils.h"

namespace PlotEngine {

// Text is split here rather than at a newline. LabelValue writes this character too, so splitting
// and joining stay in step.
char LabelLineSeparator = '\r';

// Must agree with LabelLines, since drawing places the block by this count and then walks those
// lines. "a\rb" counts 2; a separator at the end starts no new line, so "a\r" counts 1; an empty
// text counts 0.
int32_t LabelLineCount(const std::string& Text) {
  const size_t last = Text.rfind(LabelLineSeparator);
  const int32_t separators = static_cast<int32_t>(std::count(Text.begin(), Text.end(), LabelLineSeparator));
  const bool textFollows = last == std::string::npos ? !Text.empty() : last + 1 < Text.size();
  return separators + (textFollows ? 1 : 0);
}

std::vector<std::string> LabelLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // An empty line between two separators is kept as an empty string, while nothing is added after
  // a final separator.
  while (start < Text.size()) {
    const size_t end = Text.find(LabelLineSeparator, start);
    if (end == std::string::npos) {
      lines.push_back(Text.substr(start));
      break;
    }
    lines.push_back(Text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace PlotEngine

// Turns a value into the label text: a formatted number or date, then the chart's label event,
// then the splitting into lines. Measuring and drawing both use it, so sizes match what appears.
std::string TChartAxis::LabelValue(double Value) {
  std::string text;
  if (!IsDateTime()) {
    // Built once and shared by all axes; it serves labels that must have a decimal point under any
    // locale.
    static const TFormatSettings pointDecimals = [] {
      TFormatSettings fs;
      fs.DecimalSeparator = '.';
      fs.ThousandSeparator = '\0';  // no grouping: "10880" reads alike under every locale
      return fs;
    }();
    text = SysUtils::FormatFloat(FAxisValuesFormat, Value, PointDecimalLabels ? pointDecimals : FormatSettings);
  } else if (Value >= 0) {
    // A negative date-time value gets no format at all, and its text is empty unless the event
    // fills it.
    const std::string format =
        FDateTimeFormat.empty() ? PlotProcs::DefaultDateTimeFormat(ScaleRange) : FDateTimeFormat;
    text = SysUtils::FormatDateTime(format, Value);
  }
  // The event is held back while MeasuringLabels is set, so pure size measuring does not call it.
  // No series and index -1 go with the call, because the text belongs to no point.
  if (FChart && !MeasuringLabels) FChart->GetAxisLabel(this, nullptr, -1, text);
  // Done after the event, so spaces in a text it supplied are split as well: "12 May 2020" becomes
  // three lines.
  if (FLabelsMultiLine) std::replace(text.begin(), text.end(), ' ', PlotEngine::LabelLineSeparator);
  return text;
}

// A style set by hand is final. In automatic mode the active series on this axis decide: one with
// point labels in the axis's direction gives text labels, other series give values, and none gives
// no labels.
TAxisLabelStyle TChartAxis::CalcLabelStyle() const {
  if (FLabelStyle != talAuto) return FLabelStyle;
  auto* chart = dynamic_cast<TSeriesChart*>(FChart);
  if (!chart) return talNone;
  TChartSeriesList& list = chart->GetSeriesList();
  bool any = false;
  for (int32_t i = 0; i < list.Count(); ++i) {
    TChartSeries* s = list.GetSeries(i);
    if (!s->GetActive() || !s->AssociatedToAxis(this)) continue;
    any = true;
    // Point labels belong along the axis opposite the values: the horizontal one for series with
    // YMandatory, the vertical one for the rest.
    const bool inDirection = FHorizontal ? s->GetYMandatory() : !s->GetYMandatory();
    if (!s->HasZValues && inDirection && PlotEngine::SeriesHasLabels(*s)) return talText;
  }
  return any ? talValue : talNone;
}

int32_t TChartAxis::SizeTickAxis() const {
  // Pen widths and tick lengths come from files and style texts unbounded: the
  // room is summed wide and kept within the pixel range, so that the layout's
  // sums of such rooms cannot overflow.
  int64_t size = 0;
  if (FAxisPen->GetVisible()) size += int64_t{FAxisPen->GetWidth()} + 1;
  if (FTicks->GetVisible()) size += FTickLength;
  // The minor length is compared with the whole sum, not added: pen 1 and ticks 4 give 2 + 4 = 6,
  // and minor ticks of 8 then raise the room to 8.
  if (FMinorTicks->GetVisible()) size = std::max<int64_t>(size, FMinorTickLength);
  return static_cast<int32_t>(std::clamp<int64_t>(size, -int64_t{PlotEngine::PixelClampLimit}, PlotEngine::PixelClampLimit));
}

namespace {

// Widest line of a label text on Canvas.
int32_t WidestLine(TCanvas3D& Canvas, const std::string& Text) {
  int32_t w = 0;
  for (const std::string& line : PlotEngine::LabelLines(Text)) w = std::max(w, Canvas.TextWidth(line));
  return w;
}

}  // namespace

// Room a text takes away from the axis. A fixed size other than 0 wins over measuring. Text
// parallel to the axis takes a single line height; at other angles, slanted ones included, its
// widest line counts.
int32_t TChartAxis::LabelSizeAcross(const std::string& Text, int32_t Angle, int32_t FixedSize) {
  if (FixedSize != 0) return FixedSize;
  TCanvas3D* canvas = FChart ? FChart->GetCanvas() : nullptr;
  if (!canvas) return 0;
  const bool alongAxis = FHorizontal ? (Angle == 0 || Angle == 180) : (Angle == 90 || Angle == 270);
  if (alongAxis) return canvas->FontHeight();
  return WidestLine(*canvas, Text);
}

// Room a text takes along the axis, which limits how close labels can stand. Here all lines of a
// text standing across the axis count.
int32_t TChartAxis::LabelSizeAlong(const std::string& Text) {
  TCanvas3D* canvas = FChart ? FChart->GetCanvas() : nullptr;
  if (!canvas) return 0;
  const bool acrossAxis =
      FHorizontal ? (FLabelsAngle == 90 || FLabelsAngle == 270) : (FLabelsAngle == 0 || FLabelsAngle == 180);
  if (acrossAxis) return canvas->FontHeight() * PlotEngine::LabelLineCount(Text);
  return WidestLine(*canvas, Text);
}

// Finds the distance between labels. A first step comes from sample texts and
// IncrementForLabelSize; then, for stepped value labels, it is widened until the real labels keep
// apart.
double TChartAxis::CalcLabelsIncrement() {
  double lo = ScaleMinimum, hi = ScaleMaximum;
  if (!FLogarithmic) {
    // The samples are in label units, scaled and shifted as in SteppedLabelValues, so that they
    // are as long as the texts really drawn.
    lo = std::fabs(LabelScale) * (ScaleMinimum + LabelOffset);
    hi = std::fabs(LabelScale) * (ScaleMaximum + LabelOffset);
  }
  if (TCanvas3D* canvas = FChart ? FChart->GetCanvas() : nullptr) canvas->UseFont(*LabelsFont());
  int32_t size = std::max(LabelSizeAlong(LabelValue(lo)), LabelSizeAlong(LabelValue(hi)));
  if (FIncrement != 0) {
    // With a fixed increment the labels next to the ends are measured too, as their texts can be
    // longer: between 0 and 1, a step of 0.25 brings texts such as "0.25".
    size = std::max(size, LabelSizeAlong(LabelValue(lo + FIncrement)));
    size = std::max(size, LabelSizeAlong(LabelValue(hi - FIncrement)));
  } else {
    size = std::max(size, LabelSizeAlong(LabelValue((lo + hi) / 2)));
  }
  double step = IncrementForLabelSize(size);
  // The end labels need not be the widest, and a step just wide enough for them
  // leaves no visible gap: the labels themselves decide. Stepped value labels only;
  // custom, decade, date-time and series labels keep the measured step.
  const bool stepped = FItems->Count() == 0 && CalcLabelStyle() == talValue && (!FLogarithmic || FIncrement != 0) &&
                       !IsDateTime() && AxisLength > 0;
  for (int32_t guard = 0; stepped && guard < 64; ++guard) {
    // Widening stops once the labels fit, or when the step covers the whole range and cannot help
    // further.
    if (!(step > 0) || !std::isfinite(step) || step >= std::fabs(ScaleRange) || LabelsKeepApart(step)) break;
    double next;
    if (!FLogarithmic)
      next = PlotEngine::NiceStep(step);
    else if (LinLogActive)
      next = PlotEngine::LinLogStep(LinLogThreshold, 1, step);
    else
      next = step * FLogarithmicBase;
    // A next step that did not grow would repeat the same test, so the step is multiplied by 10
    // instead.
    step = next > step ? next : step * 10;
  }
  // Neighbours stand in two rows, so twice as many labels fit: a step of 10 becomes 5.
  if (FLabelsAlternate) {
    if (!FLogarithmic)
      step /= 2;
    else if (LinLogActive)
      step = PlotEngine::LinLogStep(LinLogThreshold, -1, step);
    else
      step /= FLogarithmicBase;
  }
  return step;
}

// Lays out the labels a step would give, without drawing them, and answers whether neighbours
// overlap or come closer than the separation asks.
bool TChartAxis::LabelsKeepApart(double Inc) {
  TCanvas3D* canvas = FChart ? FChart->GetCanvas() : nullptr;
  if (!canvas) return true;
  // 27 is the value LabelDateTimeStep uses for "no calendar step".
  const std::vector<double> values = SteppedLabelValues(Inc, 27);
  if (values.size() < 2) return true;
  // More labels than pixels cannot keep apart.
  if (values.size() > static_cast<size_t>(std::abs(AxisLength)) + 1) return false;
  canvas->UseFont(*LabelsFont());
  const bool acrossAxis =
      FHorizontal ? (FLabelsAngle == 90 || FLabelsAngle == 270) : (FLabelsAngle == 0 || FLabelsAngle == 180);
  // Texts lying along the axis need at least a blank between them to be read as separate.
  const int32_t blank = FLabelsSeparation > 0 && !acrossAxis ? canvas->TextWidth(" ") : 0;
  bool havePrevious = false;
  int32_t previousLow = 0, previousHigh = 0, previousSize = 0;
  for (double v : values) {
    int32_t p = 0;
    double shown = 0;
    // Labels that will not be drawn must not count as neighbours.
    if (!ValueLabelPlace(v, p, shown)) continue;
    const int32_t size = LabelSizeAlong(LabelValue(shown));
    canvas->UseFont(*LabelsFont());  // the label event may have drawn with another font
    const int32_t low = p - size / 2, high = low + size;
    if (havePrevious) {
      // The separation is a percentage of the wider label: 10 with sizes 40 and 50 asks for 5
      // pixels, or for a blank if that is wider. With separation 0 labels may touch but not
      // overlap.
      const int32_t gap =
          std::max(blank, FLabelsSeparation > 0 ? Pixels::Round(FLabelsSeparation / 100.0 * std::max(size, previousSize)) : 0);
      // Labels run from the maximum down, so pixels may rise or fall; the distance is taken on
      // whichever side the new label lies.
      const int32_t apart = low >= previousLow ? low - previousHigh : previousLow - high;
      if (apart < gap) return false;
    }
    havePrevious = true;
    previousLow = low;
    previousHigh = high;
    previousSize = size;
  }
  return true;
}

// ---- layout -----------------------------------------------------------------

namespace {

// Moves a position across the axis away from the chart rectangle.
int32_t Outward(const TChartAxis& Axis, int32_t Pos, int32_t By) {
  // Away from the chart means larger pixels for bottom and right axes, smaller ones for top and
  // left.
  const bool positive = Axis.GetHorizontal() ? !Axis.GetOtherSide() : Axis.GetOtherSide();
  return positive ? Pos + By : Pos - By;
}

// Shrinks Rect on the axis side by By and answers the new edge.
int32_t ShrinkSide(const TChartAxis& Axis, TRect& Rect, int32_t By) {
  if (Axis.GetHorizontal()) {
    if (Axis.GetOtherSide()) return Rect.Top += By;
    return Rect.Bottom -= By;
  }
  if (Axis.GetOtherSide()) return Rect.Right -= By;
  return Rect.Left += By;
}

}  // namespace

// Inside Draw the width is measured once and kept in FDrawnWidestLabel; elsewhere it is measured
// on each call, because scale and texts may have changed in between.
int32_t TChartAxis::WidestLabelWidth() {
  if (FDrawingLabels && FDrawnWidestLabel >= 0) return FDrawnWidestLabel;
  const int32_t width = MeasureWidestLabel();
  if (FDrawingLabels) FDrawnWidestLabel = width;
  return width;
}

int32_t TChartAxis::MeasureWidestLabel() {
  TCanvas3D* canvas = FChart ? FChart->GetCanvas() : nullptr;
  if (!canvas) return 0;
  if (FItems->Count() > 0) {
    int32_t w = 0;
    for (int32_t i = 0; i < FItems->Count(); ++i) {
      TAxisItem* item = FItems->Items(i);
      canvas->UseFont(*item->Font());
      w = std::max(w, WidestLine(*canvas, item->GetText()));
    }
    return w;
  }
  switch (CalcLabelStyle()) {
    case talValue: {
      double lo = ScaleMinimum, hi = ScaleMaximum;
      // With rounded labels the ends of the scale are not what is printed: with step 10 a maximum
      // of 97 is measured as 90.
      if (FRoundFirstLabel || (IsDateTime() && FExactDateTime)) {
        const double inc = CalcLabelsIncrement();
        if (inc > 0) {
          lo = std::trunc(lo / inc) * inc;
          hi = std::trunc(hi / inc) * inc;
        }
      }
      const bool saved = MeasuringLabels;
      // The former state is kept and put back, since a caller may already be measuring.
      MeasuringLabels = true;
      const std::string loText = LabelValue(lo), hiText = LabelValue(hi);
      MeasuringLabels = saved;
      canvas->UseFont(*LabelsFont());
      return std::max(WidestLine(*canvas, loText), WidestLine(*canvas, hiText)) + canvas->TextWidth(" ");
    }
    case talMark:
      return FChart->MaxMarkWidth();
    case talText:
      return FChart->MaxLabelsWidth();
    default:
      return 0;
  }
}

// Depth of the band the labels need beside the axis. A fixed FLabelsSize replaces the measuring,
// and alternating labels double either value for their second row.
int32_t TChartAxis::SizeLabels() {
  int32_t size = FLabelsSize;
  if (size == 0) {
    TCanvas3D* canvas = FChart ? FChart->GetCanvas() : nullptr;
    if (!canvas) return 0;
    const bool alongAxis = FHorizontal ? (FLabelsAngle == 0 || FLabelsAngle == 180)
                                       : (FLabelsAngle == 90 || FLabelsAngle == 270);
    if (alongAxis) {
      // Multi-line labels take one font height per line.
      int32_t lines = 1;
      if (FLabelsMultiLine && CalcLabelStyle() == talValue) {
        const bool saved = MeasuringLabels;
        MeasuringLabels = true;
        lines = std::max({1, PlotEngine::LabelLineCount(LabelValue(ScaleMinimum)),
                          PlotEngine::LabelLineCount(LabelValue(ScaleMaximum))});
        MeasuringLabels = saved;
      }
      canvas->UseFont(*LabelsFont());
      size = canvas->FontHeight() * lines;
    } else {
      size = WidestLabelWidth();
    }
  }
  return FLabelsAlternate ? 2 * size : size;
}

int32_t TChartAxis::SizeTitle() {
  if (FTitleSize != 0) return FTitleSize;
  TCanvas3D* canvas = FChart ? FChart->GetCanvas() : nullptr;
  if (!canvas) return 0;
  canvas->UseFont(*FTitle->Font());
  return LabelSizeAcross(FTitle->GetCaption(), FTitle->GetAngle(), 0);
}

// True when the title has a band of its own outside the labels. LayoutAxis reserves room for it on
// this answer, and DrawTitle uses the same test to choose how to draw it.
bool TChartAxis::TitleBesideLabels() const {
  if (!FTitle->GetVisible() || FTitle->GetCaption().empty()) return false;
  // A vertical axis's title placed "beside the axis" stands in its own band outside
  // the labels, as an unplaced title does.
  return !TitlePlacementOn || (TitlePlacement == 0 && !FHorizontal);
}

int32_t TChartAxis::LabelsExtentBesideTitle(int32_t Size) {
  // A labels band set smaller than its labels, or measured from the end labels only,
  // lets wider labels between the ends spill outward; a title placed beside them
  // must still clear what they really take.
  if (FHorizontal || !GetLabels() || !TitleBesideLabels() || DepthAxisFlag) return Size;
  int32_t extent = Size;
  if (FLabelsSize != 0) {
    // Setting the fixed size to 0 for a moment makes SizeLabels measure; the fixed value returns
    // at the end of the block.
    const TRestore<int32_t> measured(FLabelsSize, 0);
    extent = std::max(extent, SizeLabels());
  }
  TCanvas3D* canvas = FChart ? FChart->GetCanvas() : nullptr;
  if (!canvas || FLogarithmic || FItems->Count() > 0 || CalcLabelStyle() != talValue) return extent;
  const double inc = CalcLabelsIncrement();
  // Measuring each label is kept to scales of fewer than 1000 steps.
  if (!(inc > 0) || !std::isfinite(inc) || !((ScaleMaximum - ScaleMinimum) / inc < 1000)) return extent;
  const TRestore<bool> measuring(MeasuringLabels, true);
  canvas->UseFont(*LabelsFont());
  const int32_t blank = canvas->TextWidth(" ");
  // Starts at the first multiple of the step on the scale; the small tolerance keeps a last label
  // that adding up has pushed just past the maximum.
  for (double v = std::ceil(ScaleMinimum / inc) * inc; v <= ScaleMaximum + 1e-9 * inc; v += inc)
    extent = std::max(extent, WidestLine(*canvas, LabelValue(v)) + blank);
  return extent;
}

// Places axis line, labels and title. Without Reserve they are set outward from the axis line and
// Rect keeps its room. With Reserve, Rect shrinks from the outside inwards: first the title, then
// the labels, then wall and ticks. That order puts the title outermost.
void TChartAxis::LayoutAxis(TRect& Rect, bool Reserve) {
  if (!Reserve) {
    AxisLinePos = AxisLineSide(Rect);
    LabelsPos = Outward(*this, AxisLinePos, SizeTickAxis());
    TitlePos = Outward(*this, LabelsPos, LabelsExtentBesideTitle(SizeLabels()));
    return;
  }
  if (DepthAxisFlag) {
    TitlePos = FOtherSide ? Rect.Right : Rect.Left;
  } else {
    if (TitleBesideLabels()) TitlePos = ShrinkSide(*this, Rect, SizeTitle());
    if (GetLabels()) {
      int32_t size = SizeLabels();
      // The handler is called before the band is widened for a title, so the title still clears
      // the real labels.
      if (FChart && FChart->GetAxes().OnSizeLabels) FChart->GetAxes().OnSizeLabels(this, size);
      size = LabelsExtentBesideTitle(size);
      LabelsPos = ShrinkSide(*this, Rect, size);
    }
    ShrinkSide(*this, Rect, (FChart ? FChart->WallSize(*this) : 0) + SizeTickAxis());
  }
  // The axis line offset (PositionPercent) moves labels and title with it.
  TRect plain = Rect;
  const int32_t shift = AxisLineSide(plain) - (FHorizontal ? (FOtherSide ? plain.Top : plain.Bottom)
                                                           : (FOtherSide ? plain.Right : plain.Left));
  TitlePos += shift;
  LabelsPos += shift;
}

// ---- label positions --------------------------------------------------------

int32_t TChartAxis::LabelDateTimeStep(double Inc) {
  // Answers an index into DateTimeStep, or 27 when the axis does not use exact date steps.
  if (!(IsDateTime() && FExactDateTime && FIncrement != 0)) return 27;
  // Starts at the step nearest the set increment and moves up while the labels need more room, up
  // to index 26.
  int32_t i = PlotProcs::NearestDateTimeStep(FIncrement);
  while (i < 26 && Inc > PlotProcs::DateTimeStep[i]) ++i;
  return i;
}

namespace {

// Trunc that takes a quotient within a rounding error of a whole number as that
// number: a maximum computed as 3.4999999999999996 with step 0.5 starts at 3.5.
double TruncTolerant(double X) {
  const double r = std::nearbyint(X);
  return std::fabs(X - r) < 1e-9 ? r : std::trunc(X);
}

}  // namespace

// Lists label values from the maximum down, in label units. With limits 5 and 97 and step 20 and
// rounding on, it starts at trunc(4.85) * 20 = 80 and goes on with 60, 40 and 20.
std::vector<double> TChartAxis::SteppedLabelValues(double Inc, int32_t DateStep) {
  std::vector<double> values;
  // Refuses a step that is zero, negative or NaN, and one so small that it would give 10000 labels
  // or more.
  if (!(Inc > 0) || std::fabs(ScaleRange / Inc) >= 10000) return values;
  double lo = ScaleMinimum, hi = ScaleMaximum;
  if (!FLogarithmic) {
    lo = std::fabs(LabelScale) * (ScaleMinimum + LabelOffset);
    hi = std::fabs(LabelScale) * (ScaleMaximum + LabelOffset);
  }
  const double step = std::fabs(LabelScale) * Inc;
  const bool calendar = FExactDateTime && IsDateTime() && DateStep >= 20;
  auto stepDown = [&](double& v) { PlotProcs::IncDecDateTime(calendar, false, v, DateStep, step); };

  double v;
  if (FExactDateTime && IsDateTime() && DateStep > 15 && DateStep < 27)
    v = PlotProcs::TruncDateToStep(DateStep, hi);
  else if (SysUtils::FloatToStr(lo) == SysUtils::FloatToStr(hi))
    v = hi;
  else
    v = FRoundFirstLabel ? TruncTolerant(hi / step) * step : hi;
  // Stepping down must make progress, or the loops below would not end.
  double probe = v;
  stepDown(probe);
  if (!(probe < v)) return {v};
  // A maximum a rounding error below a label value still shows that label.
  const double slack = 1e-9 * step;
  while (v > hi + slack) stepDown(v);

  double next = v;
  stepDown(next);
  // When the range is practically zero, or the next label would read the same, one value is
  // enough.
  if (ZeroRange || std::fabs(hi - lo) < 1e-10 || SysUtils::FloatToStr(v) == SysUtils::FloatToStr(next)) return {v};

  const double limit = ScaleMinimum >= 0 ? (lo - 1e-12) / (1 + 1e-12) : lo;
  while (v >= limit) {
    values.push_back(v);
    stepDown(v);
    if (v <= limit + 1e-8) break;
  }
  return values;
}
