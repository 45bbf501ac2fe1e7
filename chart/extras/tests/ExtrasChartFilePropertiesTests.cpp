// Every published property of the further series, functions and tools
// survives a chart file, binary and text. The lists below name the properties
// each class publishes; each one is given a value other than its default, the
// chart is written and read into a fresh chart, and every property of the
// class (sub-objects included) is compared. A published name that the class
// does not stream fails by name. Last, every class a chart file can hold has a
// row here or among the standard classes' rows, or a reason for having none.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "chart/engine/PlotConst.h"
#include "chart/extras/ArrowCha.h"
#include "chart/extras/Bar3D.h"
#include "chart/extras/BigCandl.h"
#include "chart/extras/BubbleCh.h"
#include "chart/extras/CandleCh.h"
#include "chart/extras/CurvFitt.h"
#include "chart/extras/ExtrasUnits.h"
#include "chart/extras/GanttCh.h"
#include "chart/extras/ImaPoint.h"
#include "chart/extras/ImageBar.h"
#include "chart/extras/MyPoint.h"
#include "chart/extras/PlotBezie.h"
#include "chart/extras/PlotBoxPlot.h"
#include "chart/extras/PlotCCIFunction.h"
#include "chart/extras/PlotCLVFunction.h"
#include "chart/extras/PlotCalendar.h"
#include "chart/extras/PlotCompressOHLC.h"
#include "chart/extras/PlotCount.h"
#include "chart/extras/PlotCumu.h"
#include "chart/extras/PlotDataTableTool.h"
#include "chart/extras/PlotDonut.h"
#include "chart/extras/PlotDownSampling.h"
#include "chart/extras/PlotDragPoint.h"
#include "chart/extras/PlotExtraLegendTool.h"
#include "chart/extras/PlotFunnel.h"
#include "chart/extras/PlotGanttTool.h"
#include "chart/extras/PlotGauges.h"
#include "chart/extras/PlotLighting.h"
#include "chart/extras/PlotOBVFunction.h"
#include "chart/extras/PlotPVOFunction.h"
#include "chart/extras/PlotPageNumTool.h"
#include "chart/extras/PlotPieTool.h"
#include "chart/extras/PlotPoin3.h"
#include "chart/extras/PlotPointFigure.h"
#include "chart/extras/PlotPolar.h"
#include "chart/extras/PlotPyramid.h"
#include "chart/extras/PlotRose.h"
#include "chart/extras/PlotSelectorTool.h"
#include "chart/extras/PlotSeriesBandTool.h"
#include "chart/extras/PlotShape.h"
#include "chart/extras/PlotSmith.h"
#include "chart/extras/PlotSpline.h"
#include "chart/extras/PlotSurfaGrid.h"
#include "chart/extras/PlotSurfaceTool.h"
#include "chart/extras/PlotTransposeTool.h"
#include "chart/extras/PlotTriSurface.h"
#include "chart/extras/PlotVolumePipe.h"
#include "chart/extras/StatChar.h"
#include "chart/series/tests/ChartFileSeriesClasses.h"

namespace ExtrasChartFilePropertiesTests {

namespace {

using namespace ChartFileRoundTrip;

// ---- the published properties, class by class --------------------------------------

const char* const Grid = "NumXValues NumZValues Brush Pen";

// Property names are separated by spaces, so lists can be joined into a row. This one serves the
// surface and the waterfall rows; WireFrame is left out because it cannot be combined with
// DotFrame and has its own row.
const char* const SurfaceProperties = "DotFrame SideBrush SideLines SmoothPalette Transparency";

// Pairs of a published name and the reason why it is not compared. The surface and waterfall rows
// use them, whereas the row of the triangle surface lists FastBrush among its compared properties.
const std::vector<std::pair<const char*, const char*>> FastBrushOfThePlatform = {
    {"FastBrush", "taken only where the device context has a brush colour of its own, which this platform has not"}};

// The part common to the polar, radar, polar bar and wind rose rows. A name added here is demanded
// of all four, so it must be published by each of them.
const char* const PolarSet =
    "Active ColorEachPoint HorizAxis SeriesColor VertAxis Brush Pen CircleBackColor CircleGradient";

// The polar and polar bar rows take this list whole. Radar and wind rose publish only some of
// these names and spell out their own selection: radar, for example, has no RotationAngle and wind
// rose no Transparency here.
const char* const PolarProperties =
    "AngleIncrement AngleValues CircleLabels CircleLabelsFont CircleLabelsInside CircleLabelsRotated CirclePen "
    "ClockWiseLabels CloseCircle LabelsMargin Pointer RadiusIncrement RadiusValues RotationAngle Transparency";

// The five value lists shared by the candle, big candle and point and figure rows.
const char* const OHLCProperties = "DateValues CloseValues HighValues LowValues OpenValues";

// Both candle rows use this list; the big candle row adds its two gap properties to it.
const char* const CandleProperties =
    "CandleStyle CandleWidth ColorStyle UpCloseColor DownCloseColor UpCloseGradient DownCloseGradient HighLowPen "
    "ShowOpenTick ShowCloseTick Pen Draw3D Dark3D";

// Used for the vertical and the horizontal box series alike, in addition to the general point
// properties, so a change here affects both directions.
const char* const BoxProperties =
    "SampleValues Position WhiskerLength WhiskerPen MedianPen MildOut ExtrOut UseCustomValues";

// Shared by the 3-D point and 3-D bubble rows; the latter only adds RadiusValues.
const char* const Point3DProperties =
    "BaseLine DepthSize Pointer LinePen ColorEachPoint TimesZOrder XValues YValues ZValues";

// Used by both histogram directions, which must therefore publish the same names.
const char* const HistogramProperties = "Brush Pen LinePen LinesPen Transparency XValues YValues";

// Most tool rows start from these two names. The page number tool writes them into its own list,
// and the table legend, being a part of a tool, has neither.
const char* const ToolBase = "Active ShowInEditor";

// The shape series' row takes the first entry by its index, so ParentChart has to remain at
// position 0 if entries are added.
const std::vector<std::pair<const char*, const char*>> SeriesParentChart = {
    {"ParentChart", "the series is a component of the chart that reads it; the file does not name the chart"}};

// The legend column of a data table tool.
TLocate TableLegend() {
  // This locator lets a sub-object have a row of its own. It hands the chart and the Make flag on
  // to the locator of the data table tool, then steps from the tool to its legend. If no such tool
  // comes back, the cast yields null and so does the locator, which callers have to expect.
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    auto* tool = dynamic_cast<TDataTableTool*>(ToolOf<TDataTableTool>()(C, Make));
    return tool ? tool->Legend() : nullptr;
  };
}

// Bars of an open-high-low-close series, one a day.
void DailyBars(TCandleSeries& S) {
  // The four prices repeat with different periods, 3, 4, 2 and 5, so neighbouring bars differ and
  // the functions have changing input. Bar 5, for instance, is dated 40005 and has open 12, high
  // 15, low 9 and close 11. The filler takes a candle series, so it fits only rows whose source
  // type is TCandleSeries.
  for (int i = 0; i < 12; ++i) S.AddOpenHighLowClose(40000 + i, 10 + i % 3, 14 + i % 4, 8 + i % 2, 11 + i % 5);
}

// The functions of the statistical, fitting and financial galleries.
std::vector<TStreamedClass> ExtrasFunctionClasses() {
  // Here the joined names are used as they stand. The lambda of the same name in StreamedClasses
  // also passes them through SeriesWith, so rows cannot be moved between the two tables without
  // looking at their lists.
  const auto with = [](std::initializer_list<const char*> Parts) { return Joined(Parts); };
  // A row holds a name, a locator for the object, the names to compare, then optionally the names
  // left out with reasons, the events, and single sub-properties that do not survive, with
  // reasons. The Bollinger row shows the last kind: LowBandPen is compared, but its Color is
  // excused. Rows reading open, high, low and close name a result type and a candle source and
  // pass DailyBars to fill that source. Rows with PeriodProperties cover more than the bare
  // Period, so the choice between the two must follow what the class publishes.
  return {
      {"MovingAverageFunction", FunctionOf<TMovingAverageFunction>(), "Period Weighted WeightedIndex"},
      {"ExpMovAveFunction", FunctionOf<TExpMovAveFunction>(), PeriodProperties},
      {"ExpAverageFunction", FunctionOf<TExpAverageFunction>(), "Period Weight"},
      {"MomentumFunction", FunctionOf<TMomentumFunction>(), "Period"},
      {"MomentumDivFunction", FunctionOf<TMomentumDivFunction>(), "Period"},
      {"PerformanceFunction", FunctionOf<TPerformanceFunction>(), "Period"},
      {"StochasticFunction", FunctionOf<TStochasticFunction, TLineSeries, TCandleSeries>(DailyBars), "Period"},
      {"StdDeviationFunction", FunctionOf<TStdDeviationFunction>(), with({"Complete", PeriodProperties})},
      {"RMSFunction", FunctionOf<TRMSFunction>(), with({"Complete", PeriodProperties})},
      {"VarianceFunction", FunctionOf<TVarianceFunction>(), PeriodProperties},
      {"CrossPointsFunction", FunctionOf<TCrossPointsFunction>(), PeriodProperties},
      {"PerimeterFunction", FunctionOf<TPerimeterFunction>(), PeriodProperties},
      {"CurveFittingFunction", FunctionOf<TCurveFittingFunction>(),
       "PolyDegree FirstCalcPoint LastCalcPoint FirstPoint LastPoint Factor",
       {{"TypeFitting", "has the one value cfPolynomial, its default, which a file never holds"}}},
      {"TrendFunction", FunctionOf<TTrendFunction>(), PeriodProperties},
      {"ExpTrendFunction", FunctionOf<TExpTrendFunction>(), PeriodProperties},
      {"CorrelationFunction", FunctionOf<TCorrelationFunction>(), PeriodProperties},
      {"CountFunction", FunctionOf<TCountPlotFunction>(), PeriodProperties},
      {"CumulativeFunction", FunctionOf<TCumulative>(), "Period"},
      {"DownSamplingFunction", FunctionOf<TDownSamplingFunction>(), "DownSampleMethod Tolerance Period"},
      {"SmoothingFunction", FunctionOf<TSmoothingFunction>(), "Interpolate Factor"},
      {"MACDFunction", FunctionOf<TMACDFunction>(), "Period Period2 Period3 MACDPen MACDExpPen HistogramPen"},
      {"BollingerFunction", FunctionOf<TBollingerFunction>(), "Period Deviation Exponential UpperBandPen LowBandPen",
       {}, "",
       {{"LowBandPen.Color", "the lower band takes the colour of the result series at every calculation"}}},
      {"ADXFunction", FunctionOf<TADXFunction, TLineSeries, TCandleSeries>(DailyBars), "Period UpLinePen DownLinePen"},
      {"RSIFunction", FunctionOf<TRSIFunction, TLineSeries, TCandleSeries>(DailyBars), "Period Style"},
      {"CompressFunction", FunctionOf<TCompressFunction, TCandleSeries, TCandleSeries>(DailyBars), "Compress Period",
       {}, "OnGetDate"},
      {"CLVFunction", FunctionOf<TCLVFunction, TLineSeries, TCandleSeries>(DailyBars), "Volume Accumulate"},
      {"OBVFunction", FunctionOf<TOBVFunction, TLineSeries, TCandleSeries>(DailyBars), "Volume"},
      {"CCIFunction", FunctionOf<TCCIFunction, TLineSeries, TCandleSeries>(DailyBars), "Period Constant"},
      {"PVOFunction", FunctionOf<TPVOFunction, TLineSeries, TCandleSeries>(DailyBars), "Period Period2 Percentage"},
  };
}

// The table of series and tools; the functions have their own. A class may have several rows when
// its properties exclude each other, as with the surface series, and a row may stand for a part of
// an object, as with the table legend. A name that a class publishes but does not stream as such
// goes into the excused pairs with its reason instead of silently missing from the list.
std::vector<TStreamedClass> StreamedClasses() {
  // Series rows go through SeriesWith, which handles what is particular to series; tool rows
  // further down call Joined directly. A row that names a complete list by itself, such as
  // WireFrame, uses neither.
  const auto with = [](std::initializer_list<const char*> Parts) { return SeriesWith(Joined(Parts)); };
  // Shared by the surface, waterfall, colour grid and tower rows. The contour row needs two more
  // events for its levels and therefore builds its own list.
  const char* const paletteEvents = SeriesEvents("OnGetColor OnGetYValue");
  // Tool rows with a second type in their locator need a particular kind of series: the Gantt tool
  // a Gantt series, the pie tool a pie, the two grid tools a surface. Some properties are only
  // another way to reach a stored value, such as ArrowWidth for the pointer's HorizSize or Text
  // for the page number tool's Format. They are excused here, while the property that really holds
  // the value is in the compared list.
  return {
      // ---- 3-D grid, surface and point series
      {"SurfaceSeries", SeriesOf<TSurfaceSeries>(), with({SurfaceProperties, "IrregularGrid", Grid, Palette}),
       FastBrushOfThePlatform, paletteEvents},
      // Wire frame and dot frame exclude each other: each has a chart of its own.
      {"SurfaceSeriesWireFrame", SeriesOf<TSurfaceSeries>(), "WireFrame"},
      {"WaterFallSeries", SeriesOf<TWaterFallSeries>(),
       with({SurfaceProperties, "WaterFall WaterLines IrregularGrid", Grid, Palette}), FastBrushOfThePlatform,
       paletteEvents},
      {"ContourSeries", SeriesOf<TContourSeries>(),
       with({"AutomaticLevels Levels NumLevels Smoothing YPosition YPositionLevel NumXValues NumZValues Pen", Palette}), {},
       SeriesEvents("OnGetColor OnGetYValue OnBeforeDrawLevel OnGetLevel")},
      {"ColorGridSeries", SeriesOf<TColorGridSeries>(),
       with({"CenteredPoints Frame SmoothBitmap XGridEvery ZGridEvery IrregularGrid", Grid, Palette}), {},
       paletteEvents},
      {"TowerSeries", SeriesOf<TTowerSeries>(),
       with({"Dark3D Origin PercentDepth PercentWidth TowerStyle Transparency UseOrigin IrregularGrid", Grid,
             Palette}),
       {}, paletteEvents},
      {"Vector3DSeries", SeriesOf<TVector3DSeries>(),
       with({"ArrowHeight ArrowWidth StartArrow EndArrow EndXValues EndYValues EndZValues"}), {},
       SeriesEvents("OnGetColor")},
      {"TriSurfaceSeries", SeriesOf<TTriSurfaceSeries>(),
       with({"Border FastBrush HideTriangles Transparency Brush Pen TimesZOrder XValues YValues ZValues", Palette}),
       {}, SeriesEvents("OnGetColor")},
      {"Point3DSeries", SeriesOf<TPoint3DSeries>(), with({Point3DProperties}), {},
       SeriesEvents("OnClickPointer OnGetPointerStyle")},
      {"Bubble3DSeries", SeriesOf<TBubble3DSeries>(), with({Point3DProperties, "RadiusValues"}), {},
       SeriesEvents("OnClickPointer OnGetPointerStyle")},
      {"Bar3DSeries", SeriesOf<TBar3DSeries>(), with({BarProperties, "CustomBarWidth OffsetValues"}), {},
       SeriesEvents("OnGetBarStyle")},
      // ---- statistical and financial series
      {"HistogramSeries", SeriesOf<THistogramSeries>(), with({HistogramProperties}), {}, SeriesEvents("")},
      {"HorizHistogramSeries", SeriesOf<THorizHistogramSeries>(), with({HistogramProperties}), {},
       SeriesEvents("")},
      {"BoxSeries", SeriesOf<TBoxSeries>(), with({PointProperties, BoxProperties}), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"HorizBoxSeries", SeriesOf<THorizBoxSeries>(), with({PointProperties, BoxProperties}), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"CandleSeries", SeriesOf<TCandleSeries>(), with({OHLCProperties, CandleProperties}), {}, SeriesEvents("")},
      {"BigCandleSeries", SeriesOf<TBigCandleSeries>(), with({OHLCProperties, CandleProperties, "HorizGap VertGap"}),
       {}, SeriesEvents("")},
      {"VolumeSeries", SeriesOf<TVolumeSeries>(), with({"VolumeValues XValues LinePen UseYOrigin YOrigin"}), {},
       SeriesEvents("")},
      {"PointFigureSeries", SeriesOf<TPointFigureSeries>(),
       with({OHLCProperties, "BoxSize ReversalAmount UpSymbol DownSymbol Brush Pen"}), {}, SeriesEvents("")},
      // ---- circled series
      {"PolarSeries", SeriesOf<TPolarSeries>(), with({PolarSet, PolarProperties}), {},
       SeriesEvents("OnGetPointerStyle")},
      {"RadarSeries", SeriesOf<TRadarSeries>(),
       with({PolarSet, "CircleLabels CircleLabelsFont CircleLabelsRotated CirclePen CloseCircle LabelsMargin Pointer "
                       "RadiusIncrement RadiusValues Transparency"}),
       {}, SeriesEvents("OnGetPointerStyle")},
      {"PolarBarSeries", SeriesOf<TPolarBarSeries>(), with({PolarSet, PolarProperties}), {},
       SeriesEvents("OnGetPointerStyle")},
      {"WindRoseSeries", SeriesOf<TWindRoseSeries>(),
       with({PolarSet, "AngleIncrement AngleValues CircleLabels CircleLabelsFont CircleLabelsInside "
                       "CircleLabelsRotated CirclePen CloseCircle Pointer RadiusIncrement RadiusValues RotationAngle "
                       "MirrorLabels"}),
       {}, SeriesEvents("")},
      {"ClockSeries", SeriesOf<TClockSeries>(),
       with({"Active Brush CircleBackColor CircleGradient Circled CircleLabels CircleLabelsFont CircleLabelsInside "
             "CircleLabelsRotated CirclePen PenHours PenMinutes PenSeconds RotationAngle ShowInLegend Style "
             "Transparency"}),
       {}, SeriesEvents("OnGetTime")},
      {"SmithSeries", SeriesOf<TSmithSeries>(),
       with({"CCirclePen CircleBackColor CircleGradient CirclePen CLabels CLabelsFont ColorEachPoint ImagSymbol "
             "ResistanceValues ReactanceValues Pen Pointer RCirclePen RLabels RLabelsFont"}),
       {}, SeriesEvents("OnGetPointerStyle")},
      {"GaugeSeries", SeriesOf<TGaugeSeries>(),
       with({"TotalAngle Center HandDistance EndPoint FullRepaint Maximum Minimum MinorTickDistance HandStyle "
             "LabelsInside Value Circled CircleGradient Pen RotationAngle ShowInLegend"}),
       {}, SeriesEvents("OnChange")},
      {"DonutSeries", SeriesOf<TDonutSeries>(), with({PieProperties, "DonutPercent"}), {}, SeriesEvents("")},
      // ---- other series
      {"ChartShape", SeriesOf<TChartShape>(),
       with({"Alignment Font Gradient RoundRectangle Style Text Transparent VertAlign XYStyle Active Cursor Depth "
             "HorizAxis Marks SeriesColor ShowInLegend Title VertAxis Brush Pen XValues YValues"}),
       {SeriesParentChart[0],
        {"X0", "the first corner's X, stored with the point data"},
        {"Y0", "the first corner's Y, stored with the point data"},
        {"X1", "the second corner's X, stored with the point data"},
        {"Y1", "the second corner's Y, stored with the point data"}},
       SeriesEvents("")},
      {"GanttSeries", SeriesOf<TGanttSeries>(), with({PointProperties, "StartValues EndValues NextTask ConnectingPen"}),
       {}, SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"ArrowSeries", SeriesOf<TArrowSeries>(),
       with({PointProperties, "EndXValues EndYValues ArrowPercent StartXValues StartYValues"}),
       {{"ArrowWidth", "the pointer's HorizSize, stored with the pointer"},
        {"ArrowHeight", "the pointer's VertSize, stored with the pointer"}},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"BubbleSeries", SeriesOf<TBubbleSeries>(), with({PointProperties, "RadiusValues Squared"}), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"BezierSeries", SeriesOf<TBezierSeries>(), with({"BezierStyle NumBezierPoints LinePen Pointer XValues YValues"}),
       {}, SeriesEvents("")},
      {"MyPointSeries", SeriesOf<TMyPointSeries>(), with({PointProperties, "LinesPen"}), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"BarJoinSeries", SeriesOf<TBarJoinSeries>(), with({BarProperties, "CustomBarWidth JoinPen"}), {},
       SeriesEvents("OnGetBarStyle")},
      {"ImageBarSeries", SeriesOf<TImageBarSeries>(), with({BarProperties, "CustomBarWidth Image ImageTiled"}), {},
       SeriesEvents("OnGetBarStyle")},
      {"ImagePointSeries", SeriesOf<TImagePointSeries>(), with({PointProperties, "ImagePoint ImageTransparent"}), {},
       SeriesEvents("OnGetImage")},
      {"DeltaPointSeries", SeriesOf<TDeltaPointSeries>(),
       with({PointProperties, "EqualImage GreaterImage LowerImage ImageStyle ImageTransparent"}), {},
       SeriesEvents("OnGetImage")},
      {"PyramidSeries", SeriesOf<TPyramidSeries>(), with({"SizePercent Brush Pen XValues YValues"}), {},
       SeriesEvents("")},
      {"FunnelSeries", SeriesOf<TFunnelSeries>(),
       with({"AboveColor AutoUpdate BelowColor DifferenceLimit LinesPen OpportunityValues QuotesSorted WithinColor "
             "QuoteValues"}),
       {}, SeriesEvents("")},
      {"VolumePipeSeries", SeriesOf<TVolumePipeSeries>(), with({"Gradient LinesPen ConePercent Brush Color Pen"}), {},
       SeriesEvents("")},
      {"CalendarSeries", SeriesOf<TCalendarSeries>(),
       with({"Active Cursor HorizAxis VertAxis Pen ShowInLegend Title Date Days Today Sunday Trailing Months "
             "WeekDays NextButtonVisible PreviousButtonVisible"}),
       {}, SeriesEvents("OnChange")},
      // ---- tools
      {"DataTableTool", ToolOf<TDataTableTool>(),
       Joined({ToolBase, "AutoPosition ClipText Brush Font RowPen ColumnPen Inverted Left Top Legend"})},
      {"TableLegend", TableLegend(),
       "Brush Color Font FontSeriesColor Gradient OtherSide Pen Symbol Transparency Transparent Visible"},
      {"DragPointTool", ToolOf<TDragPointTool>(), Joined({ToolBase, "Series DragStyle"}), {}, "OnDragPoint"},
      {"GanttTool", ToolOf<TGanttTool, TGanttSeries>(),
       Joined({ToolBase, "Series AllowDrag AllowResize CursorDrag CursorResize MinPixels"}), {},
       "OnDragBar OnResizeBar"},
      {"PieTool", ToolOf<TPieTool, TPieSeries>(), Joined({ToolBase, "Series Style Pen"})},
      {"SelectorTool", ToolOf<TSelectorTool>(), Joined({ToolBase, "AllowDrag AllowResizeChart Brush Pen HandleSize"}),
       {}, "OnSelected OnDragging OnDragged OnResizing OnResized"},
      {"SeriesBandTool", ToolOf<TSeriesBandTool>(),
       Joined({ToolBase, "Series Series2 Brush Pen Gradient Transparency DrawBehindSeries"})},
      {"ExtraLegendTool", ToolOf<TExtraLegendTool>(), Joined({ToolBase, "Series Legend"})},
      {"PageNumTool", ToolOf<TPageNumTool>(),
       "Active AutoSize Callout Cursor Position PositionUnits Shape TextAlignment Width Height ShowInEditor Format",
       {{"Left", "the shape's Left, stored with the shape"},
        {"Top", "the shape's Top, stored with the shape"},
        {"Text", "the annotation's text is the page pattern, stored as Format"}},
       "OnClick"},
      {"LightTool", ToolOf<TLightTool>(), Joined({ToolBase, "Factor Style Left Top FollowMouse"})},
      {"SurfaceNearestTool", ToolOf<TSurfaceNearestTool, TSurfaceSeries>(),
       Joined({ToolBase, "CellColor ColumnColor RowColor Series"}), {}, "OnSelectCell"},
      {"GridTransposeTool", ToolOf<TGridTransposeTool, TSurfaceSeries>(), Joined({ToolBase, "Series"})},
  };
}

// The series, functions and tools of this library, then its functions.
std::vector<TStreamedClass> AllExtrasClasses() {
  // Both the round-trip cases and the coverage check draw on this list, so a row added to either
  // table reaches both.
  std::vector<TStreamedClass> classes = StreamedClasses();
  // The functions are kept in a variable because begin and end must belong to the same vector;
  // calling the builder twice would give iterators of two different ones.
  const std::vector<TStreamedClass> functions = ExtrasFunctionClasses();
  classes.insert(classes.end(), functions.begin(), functions.end());
  return classes;
}

// One parameter is one class in one file form. The rows carry locators, not finished objects,
// which matters because gtest evaluates the parameter list when it registers the tests, before
// SetUpTestSuite has run. Code that builds the rows must therefore not depend on the registrations
// made there.
class ExtrasPublishedPropertiesRoundTrip : public testing::TestWithParam<TCase> {
protected:
  // Runs once before the first case of the suite. The registrations are needed by the time a file
  // is read, since the reader creates objects by their class names.
  static void SetUpTestSuite() {
    PlotConst::Initialize();
    Series::Initialization();
    ExtrasUnits::Initialization();
  }
};

TEST_P(ExtrasPublishedPropertiesRoundTrip, EveryPublishedPropertyComesBackFromAChartFile) {
  // AsText chooses between the text and the binary form, so a failure in only one of them shows up
  // under its own case name.
  CheckRoundTrip(GetParam().Class, GetParam().AsText);
}

// gtest requires the names returned by CaseName to be distinct within the suite, so a second row
// for the same class needs a name of its own, like SurfaceSeriesWireFrame.
INSTANTIATE_TEST_SUITE_P(ExtrasChartFiles, ExtrasPublishedPropertiesRoundTrip,
                         testing::ValuesIn(Cases(AllExtrasClasses())), CaseName);

// ---- every class a chart file can hold has a row ------------------------------------

// Classes a chart file can hold that have no row, each with its reason.
const std::map<std::string, std::string>& WithoutRow() {
  // A base can be created but the program never makes one: its properties
  // have rows through every class that derives from it.
  const std::string base = "a base of other classes, which the program never makes on its own";
  // The map is built on the first call and lives until the program ends, so the returned reference
  // stays valid. The shared text is copied into each entry and does not depend on the local
  // string. Only the keys are looked up by the coverage test; the reasons are there for whoever
  // edits the list.
  static const std::map<std::string, std::string> reasons = {
      {"TPolygonSeries", "the outline of one map shape, stored as the shape's Data, never a component of a chart"},
      {"TCustomChartElement", base},     {"TCustomChartSeries", base},     {"TChartSeries", base},
      {"TCustomLineSeries", base},       {"TCustomSeries", base},          {"TCircledSeries", base},
      {"TCustomErrorSeries", base},      {"TCustom3DSeries", base},        {"TCustom3DPaletteSeries", base},
      {"TCustom3DGridSeries", base},     {"TCustomTriSurfaceSeries", base}, {"TCustomPolarSeries", base},
      {"TCustom2DPolarSeries", base},    {"TCustomBoxSeries", base},       {"TCustomImagePointSeries", base},
      {"TOHLCSeries", base},             {"TPlotCustomTool", base},        {"TPlotCustomToolAxis", base},
      {"TPlotCustomToolSeries", base},   {"TPlotScrollBar", base},         {"TPlotFunction", base},
      {"TPlotMovingFunction", base},     {"TManySeriesPlotFunction", base}, {"TCustomSortedFunction", base},
      {"TCustomFittingFunction", base},  {"TCustomTrendFunction", base},   {"TStatMovingFunction", base},
      {"TVolumeWeightedFunction", base},
      {"TPlotSeriesSource", "the base of data-source components, of which this program has no kind"},
  };
  return reasons;
}

// The classes that the objects of the rows are made of.
std::set<std::string> ClassesOfRows(const std::vector<TStreamedClass>& Rows) {
  // A set, because several rows can lead to the same class: the two surface rows add
  // TSurfaceSeries once.
  std::set<std::string> names;
  for (const TStreamedClass& row : Rows) {
    // Each row gets a fresh chart, so objects of earlier rows cannot be found by mistake. The
    // chart has no owner and must be freed here.
    TCustomChart* chart = Create<TChart>(nullptr);
    // Asking with true makes the locator create the object. The name is read before the chart is
    // freed, since the object belongs to that chart. A locator that returns null adds nothing, so
    // its class then appears as uncovered in the coverage test.
    if (TPersistent* obj = row.Object(*chart, true)) names.insert(obj->ClassName());
    chart->Free();
  }
  return names;
}

// Every class that a chart file can name: the series, functions and tools of
// the galleries and every registered descendant of the chart elements,
// functions and data sources, which the reader creates by their class names.
// A class that cannot be created is an abstract base: no file can hold one.
std::set<std::string> ChartFileClasses() {
  // The set collects class references first, because a class can be reached both as a descendant
  // and through a gallery; duplicates fall away here.
  std::set<TClass> classes;
  // The descendants have to include the starting class itself: WithoutRow names all three of these
  // bases, and its entries are required to be found among the result.
  for (TClass base : {TCustomChartElement::StaticClass(), TPlotFunction::StaticClass(),
                      TPlotSeriesSource::StaticClass()})
    for (TClass c : ClassInfo::DescendantsOf(base)) classes.insert(c);
  // A gallery entry may have no series or no function class, so null references are skipped before
  // they can enter the set and be dereferenced further down.
  for (const auto& type : Chart::SeriesTypes().Items())
    for (TClass c : {type->SeriesClassRef, type->FunctionClassRef})
      if (c) classes.insert(c);
  // Tools are also taken from their own gallery, so that one registered there is checked however
  // it is derived.
  for (TClass c : Chart::ToolTypes().Items()) classes.insert(c);
  std::set<std::string> names;
  // Only now are classes that cannot be created dropped; an abstract base therefore needs neither
  // a row nor an entry in WithoutRow.
  for (TClass c : classes)
    if (c->CanCreate()) names.insert(c->ClassName());
  return names;
}

TEST(ChartFileCoverage, EveryClassAChartFileCanHoldHasARoundTripRow) {
  // This is a plain test without the fixture above, so it makes every registration it needs and
  // can run on its own. It calls more units than the fixture does because the rows of the standard
  // classes are counted as well. A unit left out here could hide its classes from the galleries,
  // and a class absent there might never be asked for a row.
  PlotConst::Initialize();
  Series::Initialization();
  ErrorBar::Initialization();
  PlotTools::RegisterTools();
  PlotLegendScrollBar::Initialization();
  PlotFunci::Initialization();
  ExtrasUnits::Initialization();
  // Rows of the standard classes count too, so a class tested there needs no second row in this
  // file.
  std::set<std::string> covered = ClassesOfRows(SeriesStreamedClasses());
  // The merge moves over the names not yet present; those already known stay behind in the
  // temporary set, which is then discarded.
  covered.merge(ClassesOfRows(AllExtrasClasses()));
  const std::set<std::string> held = ChartFileClasses();
  // A class passes with either a row or a reason. ADD_FAILURE does not end the test, so one run
  // names all the classes that lack both.
  for (const std::string& name : held)
    if (!covered.count(name) && !WithoutRow().count(name))
      ADD_FAILURE() << name << " can be held by a chart file but has no round-trip row and no reason";
  // The opposite direction keeps the list of reasons current. Giving TPolygonSeries a row, for
  // example, would fail the first check until its entry is removed, and renaming a listed class
  // would fail the second because the old name is no longer found.
  for (const auto& [name, reason] : WithoutRow()) {
    EXPECT_FALSE(covered.count(name)) << name << " has a row; its reason for having none is stale";
    EXPECT_TRUE(held.count(name)) << name << " is no class a chart file can hold; its entry is stale";
  }
}

}  // namespace

}  // namespace ExtrasChartFilePropertiesTests
