// Axis label texts, label line counts, tick room and the label step.
#include "platform/rtl/SysUtils.h"
#include <gtest/gtest.h>

#include <cmath>

#include "chart/engine/tests/AxisFixture.h"
#include "chart/engine/tests/CanvasFixture.h"

namespace AxisLabelTests {

namespace {

// A fake chart with a canvas and an axis label event.
class LabelChart : public FakeAxisChart {
public:
  TCanvas3D* GetCanvas() override { return Canvas; }
  void GetAxisLabel(TChartAxis*, TChartSeries* Series, int32_t ValueIndex, std::string& Text) override {
    ++Calls;
    EXPECT_EQ(Series, nullptr);
    EXPECT_EQ(ValueIndex, -1);
    if (!Replacement.empty()) Text = Replacement;
  }
  // Not owned. It stays null in tests that only format text; tests that measure labels point it at
  // the fixture's canvas before they ask for any size.
  TCanvas3D* Canvas = nullptr;
  int Calls = 0;
  std::string Replacement;
};

// Pairs a LabelChart with one axis. Chart is declared before Axis because members are built in
// that order and the axis takes the chart's address in its constructor.
struct LabelAxis {
  explicit LabelAxis(bool Horizontal = true) : Axis(new TChartAxis(nullptr, &Chart, Horizontal)) {}
  // The destructor body runs before the members are destroyed, so the axes are cleared while the
  // chart, its overrides and its Freed list still exist.
  ~LabelAxis() { Chart.Axes.Clear(); }
  // The data extremes must be in place before the range is calculated, because the axis asks the
  // chart for them. Tests that use PixelsPerUnit call this first.
  void Fit(double Min, double Max) {
    Chart.DataMin = Min;
    Chart.DataMax = Max;
    Axis->SetAxisPositions();
    Axis->CalcAxisRange();
  }
  LabelChart Chart;
  TChartAxis* Axis;
};

}  // namespace

TEST(AxisLabelValue, FormatsValuesByTheAxisFormat) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  // 0.00012 rounds away at three optional decimals and leaves "0". In the last format the quoted 0
  // is a literal: 1000 has the mantissa 1, the literal follows it, and e-0 writes the exponent
  // without a plus sign, which gives "10e3".
  struct Case {
    const char* Format;
    double Value;
    const char* Text;
  } cases[] = {
      {"#,##0.###", 1234.5, "1,234.5"},
      {"#,##0.###", 0.00012, "0"},
      {"##0.###", 0.12345, "0.123"},
      {"0\"0\"e-0", 1000, "10e3"},
  };
  for (const Case& c : cases) {
    LabelAxis a;
    a.Axis->SetAxisValuesFormat(c.Format);
    EXPECT_EQ(a.Axis->LabelValue(c.Value), c.Text) << c.Format << " " << c.Value;
  }
}

// A negative value gives an empty text instead of a date. Positive values are day numbers counted
// from 30 December 1899.
TEST(AxisLabelValue, DateTimeAxisGivesNoTextForNegativeValues) {
  LabelAxis a;
  a.Chart.DateTime = true;
  a.Axis->SetDateTimeFormat("yyyy");
  EXPECT_EQ(a.Axis->LabelValue(-1), "");
  EXPECT_EQ(a.Axis->LabelValue(36526), "2000");  // 1 January 2000
}

TEST(AxisLabelValue, EventChangesTheTextExceptWhileMeasuring) {
  LabelAxis a;
  a.Chart.Replacement = "Depth";
  EXPECT_EQ(a.Axis->LabelValue(5), "Depth");
  EXPECT_EQ(a.Chart.Calls, 1);
  // While this flag is set the event is bypassed: the text falls back to the plain number and the
  // call count stays at 1.
  a.Axis->MeasuringLabels = true;
  EXPECT_EQ(a.Axis->LabelValue(5), "5");
  EXPECT_EQ(a.Chart.Calls, 1);
}

// The format yields "5 m". With multi-line labels on, the blank becomes a carriage return, which
// LabelLineCount then counts as a line break.
TEST(AxisLabelValue, MultiLineTurnsBlanksIntoLineSeparators) {
  LabelAxis a;
  a.Axis->SetAxisValuesFormat("0 \"m\"");
  a.Axis->SetLabelsMultiLine(true);
  const std::string text = a.Axis->LabelValue(5);
  EXPECT_EQ(text, "5\rm");
  EXPECT_EQ(PlotEngine::LabelLineCount(text), 2);
}

// A separator at the very end opens no further line, so "a\r" is one line, and so is "\r" with its
// empty line before the separator. An empty line in the middle does count: "a\r\rb" has three, and
// LabelLines keeps the empty one.
TEST(AxisLabelLines, CountsLinesWithTextAfterTheLastSeparator) {
  struct Case {
    const char* Text;
    int32_t Lines;
  } cases[] = {{"", 0}, {"a", 1}, {"a\r", 1}, {"a\rb", 2}, {"\r", 1}, {"a\r\rb", 3}};
  for (const Case& c : cases) EXPECT_EQ(PlotEngine::LabelLineCount(c.Text), c.Lines) << c.Text;
  EXPECT_EQ(PlotEngine::LabelLines("a\r\rb"), (std::vector<std::string>{"a", "", "b"}));
}

TEST(AxisLayout, SizeTickAxisAddsPenWidthTicksAndMinorTicks) {
  // The size is the larger of two lengths: the axis pen's part plus the tick length, or the minor
  // tick length alone. With everything visible that is 3 + 4 = 7 against 2; with ticks hidden and
  // minor ticks of 9 it is 3 against 9, so 9. A hidden part counts as 0.
  struct Case {
    bool AxisPen, Ticks, MinorTicks;
    int32_t MinorLength, Size;
  } cases[] = {
      {true, true, true, 2, 2 + 1 + 4},  // pen width 2 + 1, tick length 4
      {false, true, true, 2, 4},
      {false, false, true, 2, 2},
      {false, false, false, 2, 0},
      {true, false, true, 9, 9},  // minor ticks longer than the rest
  };
  for (const Case& c : cases) {
    LabelAxis a;
    a.Axis->Axis()->SetVisible(c.AxisPen);
    a.Axis->Ticks()->SetVisible(c.Ticks);
    a.Axis->MinorTicks()->SetVisible(c.MinorTicks);
    a.Axis->SetMinorTickLength(c.MinorLength);
    EXPECT_EQ(a.Axis->SizeTickAxis(), c.Size) << c.AxisPen << c.Ticks << c.MinorTicks;
  }
  // A pen as wide as a style text may make it stays within the pixel range.
  LabelAxis wide;
  // Both lengths are at the 32-bit maximum, so a plain 32-bit sum would overflow; the expected
  // result is the pixel limit.
  wide.Axis->Axis()->SetWidth(2147483647);
  wide.Axis->SetTickLength(2147483647);
  EXPECT_EQ(wide.Axis->SizeTickAxis(), PlotEngine::PixelClampLimit);
}

class AxisLabelStep : public CanvasFixture {};

TEST_F(AxisLabelStep, StepLeavesRoomForTheWidestLabel) {
  // Labels at the step never come closer than the widest label's width.
  for (double max : {10.0, 1234.0, 1e6}) {
    LabelAxis a;
    a.Chart.Canvas = Canvas.get();
    a.Chart.Rect = TRect(0, 0, 300, 100);
    a.Fit(0, max);
    // The step is in axis units; multiplied by PixelsPerUnit it becomes the distance in pixels
    // between two neighbouring labels.
    const double step = a.Axis->CalcLabelsIncrement();
    // The label font has to be selected before measuring, otherwise the widths would belong to
    // whatever font the canvas used last.
    Canvas->UseFont(*a.Axis->LabelsFont());
    const int32_t widest = std::max(Canvas->TextWidth(a.Axis->LabelValue(max)), Canvas->TextWidth(a.Axis->LabelValue(0)));
    EXPECT_GE(step * a.Axis->PixelsPerUnit, widest) << max;
    a.Axis->SetLabelsAlternate(true);
    // Alternating labels stand in two rows, so neighbours within one row are two steps apart and
    // half the step still leaves the same room.
    EXPECT_DOUBLE_EQ(a.Axis->CalcLabelsIncrement(), step / 2) << max;
  }
}

// Labels on a vertical axis are stacked, so their height and not their width limits the step. The
// distance is bounded on both sides: at least one font height, and less than five.
TEST_F(AxisLabelStep, VerticalAxisStepUsesTheFontHeight) {
  LabelAxis a(false);
  a.Chart.Canvas = Canvas.get();
  a.Chart.Rect = TRect(0, 0, 100, 200);
  a.Fit(0, 100);
  Canvas->UseFont(*a.Axis->LabelsFont());
  const int32_t h = Canvas->FontHeight();
  const double step = a.Axis->CalcLabelsIncrement();
  EXPECT_GE(step * a.Axis->PixelsPerUnit, h);
  EXPECT_LT(step * a.Axis->PixelsPerUnit, 5.0 * h);  // not needlessly sparse
}

class AxisLayoutTest : public CanvasFixture {};

// Runs the layout for the bottom, top, left and right axis in turn. Reserving room must move just
// the rectangle edge the axis sits on, by labels, title and ticks together.
TEST_F(AxisLayoutTest, ReserveShrinksTheRectOnTheAxisSide) {
  struct Case {
    bool Horizontal, OtherSide;
  } cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
  for (const Case& c : cases) {
    LabelAxis a(c.Horizontal);
    a.Axis->SetOtherSide(c.OtherSide);
    a.Chart.Canvas = Canvas.get();
    a.Fit(0, 10);
    a.Axis->SetLabelStyle(talValue);  // the fake chart has no series to decide
    a.Axis->Title()->SetCaption("Depth");
    // Whole labels: none between the ends is wider than they are, so the band the
    // end labels give is the band a title beside them must clear.
    a.Axis->SetIncrement(5);
    const int32_t labels = a.Axis->SizeLabels(), title = a.Axis->SizeTitle(), ticks = a.Axis->SizeTickAxis();
    ASSERT_GT(labels, 0);
    ASSERT_GT(title, 0);
    const TRect before(100, 100, 400, 300);
    TRect r = before;
    a.Axis->LayoutAxis(r, true);
    const int32_t total = labels + title + ticks;
    const TRect expected = !c.Horizontal ? (c.OtherSide ? TRect(100, 100, 400 - total, 300) : TRect(100 + total, 100, 400, 300))
                                         : (c.OtherSide ? TRect(100, 100 + total, 400, 300) : TRect(100, 100, 400, 300 - total));
    EXPECT_EQ(r, expected) << c.Horizontal << c.OtherSide;
    // Pixel coordinates grow to the right and downward, so outward is +1 for the bottom and right
    // axes and -1 for the top and left ones.
    const int32_t sign = (c.Horizontal != c.OtherSide) ? 1 : -1;  // outward direction
    // The edge of the rectangle before it was shrunk; the reserved bands are measured inward from
    // here.
    const int32_t edge = c.Horizontal ? (c.OtherSide ? 100 : 300) : (c.OtherSide ? 400 : 100);
    // The title takes the outermost band and the labels the next one in. For the bottom axis the
    // title starts at 300 - title and the labels at 300 - title - labels.
    EXPECT_EQ(a.Axis->TitlePos, edge - sign * title);
    EXPECT_EQ(a.Axis->LabelsPos, edge - sign * (title + labels));

    // Without reserving, labels and title stack outward from the axis line.
    a.Axis->LayoutAxis(r, false);
    // Here r is the rectangle already shrunk by the first call. The positions now count outward
    // from the axis line: first the ticks, then the labels, then the title.
    EXPECT_EQ(a.Axis->AxisLinePos, a.Axis->AxisLineSide(r));
    EXPECT_EQ(a.Axis->LabelsPos, a.Axis->AxisLinePos + sign * ticks);
    EXPECT_EQ(a.Axis->TitlePos, a.Axis->LabelsPos + sign * labels);
  }
}

TEST_F(AxisLayoutTest, PlacedTitleTakesNoRoomAndAlternateLabelsTakeTwoRows) {
  LabelAxis a;
  a.Chart.Canvas = Canvas.get();
  a.Fit(0, 10);
  a.Axis->Title()->SetCaption("Sep");
  a.Axis->TitlePlacementOn = true;
  a.Axis->TitlePlacement = 3;
  const int32_t labels = a.Axis->SizeLabels();
  TRect r(0, 0, 200, 200);
  a.Axis->LayoutAxis(r, true);
  // The title has a caption, yet its size is missing from this sum, because a title placed by hand
  // reserves no band.
  EXPECT_EQ(r.Bottom, 200 - labels - a.Axis->SizeTickAxis());
  a.Axis->SetLabelsAlternate(true);
  EXPECT_EQ(a.Axis->SizeLabels(), 2 * labels);
}

TEST_F(AxisLayoutTest, MultiLineLabelsBandGrowsByALine) {
  LabelAxis a;
  a.Chart.Canvas = Canvas.get();
  a.Fit(0, 10);
  a.Axis->SetLabelStyle(talValue);
  a.Axis->SetAxisValuesFormat("0 \"m\"");
  // Measured while "0 m" is still a single line; switching multi-line on breaks it at the blank
  // and doubles the band.
  const int32_t one = a.Axis->SizeLabels();
  a.Axis->SetLabelsMultiLine(true);
  EXPECT_EQ(a.Axis->SizeLabels(), 2 * one);
}

TEST_F(AxisLayoutTest, SizeLabelsHookChangesTheReservedRoom) {
  LabelAxis a;
  a.Chart.Canvas = Canvas.get();
  a.Fit(0, 10);
  // The hook overwrites the measured size. With no title caption set, the labels start at 200 - 30
  // = 170, and the ticks take their room further in.
  a.Chart.Axes.OnSizeLabels = [](TChartAxis*, int32_t& Size) { Size = 30; };
  TRect r(0, 0, 200, 200);
  a.Axis->LayoutAxis(r, true);
  EXPECT_EQ(r.Bottom, 200 - 30 - a.Axis->SizeTickAxis());
  EXPECT_EQ(a.Axis->LabelsPos, 170);
}

TEST(AxisLabelPositions, SteppedLabelsRunFromTheTopAndSkipTheMinimum) {
  // With RoundFirst the top label is the highest multiple of the step within the range: 0.5 to 9.5
  // in steps of 2 starts at 8. Without it the labels start at the maximum, 9.5, and end at 1.5,
  // since -0.5 lies below the range. In the scaled case the range is 2 to 22 and the step 4 in
  // label units, so the labels run from 20 down to 4.
  struct Case {
    double Min, Max, Inc;
    bool RoundFirst;
    double Scale, Offset;
    std::vector<double> Values;
  } cases[] = {
      {0, 10, 2, true, 1, 0, {10, 8, 6, 4, 2}},
      {-10, 10, 5, true, 1, 0, {10, 5, 0, -5}},
      {0.5, 9.5, 2, true, 1, 0, {8, 6, 4, 2}},
      {0.5, 9.5, 2, false, 1, 0, {9.5, 7.5, 5.5, 3.5, 1.5}},
      {0, 10, 2, true, 2, 1, {20, 16, 12, 8, 4}},  // label units: 2 * (value + 1)
      {0, 1e6, 1, true, 1, 0, {}},                  // a million labels: none drawn
  };
  for (const Case& c : cases) {
    AxisOnChart a(true);
    a.Axis->SetMinMax(c.Min, c.Max);
    a.Axis->SetRoundFirstLabel(c.RoundFirst);
    a.Axis->LabelScale = c.Scale;
    a.Axis->LabelOffset = c.Offset;
    a.Axis->SetAxisPositions();
    a.Axis->CalcAxisRange();
    const std::vector<double> got = a.Axis->SteppedLabelValues(c.Inc, 27);
    // Stops the test when the counts differ, since the loop below indexes both lists with the same
    // i.
    ASSERT_EQ(got.size(), c.Values.size()) << c.Min << ".." << c.Max;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.Values[i], 1e-9) << c.Min << ".." << c.Max;
  }
}

// With minimum and maximum equal there is no room for a step, yet one label must remain, although
// otherwise the minimum is skipped.
TEST(AxisLabelPositions, ZeroRangeGivesOneLabel) {
  AxisOnChart a(false);
  a.Axis->SetMinMax(5, 5);
  a.Axis->SetAxisPositions();
  a.Axis->CalcAxisRange();
  EXPECT_EQ(a.Axis->SteppedLabelValues(1, 27).size(), 1u);
}

}  // namespace AxisLabelTests
