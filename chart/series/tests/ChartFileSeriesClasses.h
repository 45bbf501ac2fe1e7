// The chart-file round-trip rows of the chart, its parts, the standard
// series, their functions and the tools: each names the properties its class
// publishes. Shared by the round trip of these classes and by the check that
// every class a chart file can hold has a row.
#pragma once

#include "chart/engine/PlotEngine_Marks.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/PlotFunci.h"
#include "chart/series/PlotLegendScrollBar.h"
#include "chart/series/PlotMapSeries.h"
#include "chart/series/PlotTools.h"
#include "chart/series/tests/ChartFileRoundTrip.h"
#include "platform/ui/Hints.h"

namespace ChartFileRoundTrip {

// Each row of the table below needs a TLocate: a callable that takes a chart and a Make flag and
// returns the object whose properties the row names. With Make true the locators for optional
// parts build the object first. With Make false they just look it up, so one locator can serve
// both a chart being filled and a chart read back. Locators for parts the chart already has ignore
// the flag. SeriesStreamedClasses joins locators, property lists and the function rows into one
// vector.
inline TLocate CustomAxis() {
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    // Adding happens under Make alone, so a lookup on a chart read back cannot hide a lost axis by
    // creating a new one.
    if (Make) C.CustomAxes()->AddAxis();
    // Both modes end in the same lookup of index 0. An empty collection gives nullptr instead of
    // an access to a missing item.
    return C.CustomAxes()->Count() > 0 ? C.CustomAxes()->Items(0) : nullptr;
  };
}

// One line of a draw-line tool, with a pen of its own.
inline TLocate DrawnLine() {
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    // The locator from ToolOf is called on the spot with the same Make, so the tool is made or
    // found as this call requires. The cast gives null both for a null result and for a tool of
    // another class, and the next line passes that on as "not found".
    auto* tool = dynamic_cast<TDrawLineTool*>(ToolOf<TDrawLineTool>()(C, Make));
    if (!tool) return nullptr;
    if (Make) tool->Lines()->Add();
    return tool->Lines()->Count() > 0 ? tool->Lines()->Items(0) : nullptr;
  };
}

// A line series on two custom axes of its chart, a horizontal and a vertical one.
inline TLocate SeriesOnCustomAxes() {
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    if (Make) {
      // Axis 0 becomes the horizontal one and axis 1 keeps the orientation AddAxis gives it. The
      // order matters to anyone who refers to these axes by index.
      C.CustomAxes()->AddAxis()->SetHorizontal(true);
      C.CustomAxes()->AddAxis();
    }
    // The axes are in place before the series is made, so there is something for CustomHorizAxis
    // and CustomVertAxis to refer to. With Make false this is a plain lookup of the series.
    return SeriesOf<TLineSeries>()(C, Make);
  };
}

// ---- the published properties, class by class --------------------------------------

inline const char* const ShapeLook = "Bevel BevelWidth Brush Color Font Frame Gradient Shadow ShapeStyle TextFormat "
                              "Transparency Transparent Visible";

// The names are separated by spaces, and adjacent literals are joined without one, so each
// continued line must end in a space: without it "Grid" and "GridCentered" would merge into the
// single name "GridGridCentered". Horizontal and OtherSide are left out here because the fixed
// axes do not store them; the custom axis list adds them.
inline const char* const AxisProperties =
    "Automatic AutomaticMaximum AutomaticMinimum Axis AxisValuesFormat DateTimeFormat ExactDateTime Grid "
    "GridCentered Increment Inverted Labels LabelsAlign LabelsAlternate LabelsAngle LabelsExponent LabelsFont "
    "LabelsMultiLine LabelsOnAxis LabelsSeparation LabelsSize LabelStyle Logarithmic LogarithmicBase Minimum "
    "Maximum MaximumOffset MinimumOffset MinorGrid MinorTickCount MinorTickLength MinorTicks StartPosition "
    "EndPosition PositionPercent PositionUnits RoundFirstLabel TickInnerLength TickLength Ticks TicksInner "
    "TickOnLabelsOnly Title TitleSize Visible ZPosition";

// Pairs of a property name and the reason it is not in the row's list. The six fixed axes, depth
// axes included, share this table. The CustomAxis row passes an empty one, since it lists both
// names as stored properties.
inline const std::vector<std::pair<const char*, const char*>> StandardAxisPlace = {
    {"Horizontal", "fixed by the axis's place in the chart; stored for custom axes only"},
    {"OtherSide", "fixed by the axis's place in the chart; stored for custom axes only"}};

// For the tools tied to an axis. Their rows list AxisID among the stored properties and use this
// entry to account for Axis, so a new tool of this kind needs both halves.
inline const std::vector<std::pair<const char*, const char*>> AxisStoredAsID = {
    {"Axis", "an axis is not a component; the tool stores its index in the chart's axes as AxisID"}};

// A map series of two triangles, and another map series for its data source.
inline TLocate MapOfShapes() {
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    // On a lookup the map is series 0, because it is added before the source series below. A chart
    // without series gives nullptr.
    if (!Make) return C.SeriesCount() > 0 ? C.GetSeries(0) : nullptr;
    auto* map = Create<TMapSeries>(&C);
    map->SetName("Series1");
    C.AddSeries(map);
    // Shape 0 is the triangle (0,0), (1,0), (0,1) with Z 0.5, and shape 1 is (1,0), (2,0), (1,1)
    // with Z 1.5. As the two differ in X and Z, swapped or repeated shapes can be told apart.
    for (int k = 0; k < 2; ++k) {
      TPlotPolygon* shape = map->Shapes()->AddPolygon();
      shape->AppendPoint(k, 0);
      shape->AppendPoint(k + 1, 0);
      shape->AppendPoint(k, 1);
      shape->SetZ(k + 0.5);
    }
    // The second map must be added after the first. Otherwise index 0 would be the source, and the
    // lookup branch at the top would return a different series from the one returned here.
    auto* other = Create<TMapSeries>(&C);
    other->SetName("Source1");
    C.AddSeries(other);
    return map;
  };
}

// The functions of the standard gallery.
inline std::vector<TStreamedClass> BasicFunctionClasses() {
  // Shared by the average, median and mode rows, which publish IncludeNulls on top of the period
  // properties. The pointer goes into rows that outlive this call, so the text Joined returns has
  // to outlive it too.
  const char* const includeNulls = Joined({PeriodProperties, "IncludeNulls"});
  return {
      {"AddFunction", FunctionOf<TAddPlotFunction>(), PeriodProperties},
      {"SubtractFunction", FunctionOf<TSubtractPlotFunction>(), PeriodProperties},
      {"MultiplyFunction", FunctionOf<TMultiplyPlotFunction>(), PeriodProperties},
      {"DivideFunction", FunctionOf<TDividePlotFunction>(), PeriodProperties},
      {"HighFunction", FunctionOf<THighPlotFunction>(), PeriodProperties},
      {"LowFunction", FunctionOf<TLowPlotFunction>(), PeriodProperties},
      {"AverageFunction", FunctionOf<TAveragePlotFunction>(), includeNulls},
      {"CustomFunction", FunctionOf<TCustomPlotFunction>(), Joined({PeriodProperties, "NumPoints StartX"}), {},
       "OnCalculate"},
      {"MedianFunction", FunctionOf<TMedianPlotFunction>(), includeNulls},
      {"ModeFunction", FunctionOf<TModePlotFunction>(), includeNulls},
  };
}

// Builds the whole table: first the shared property lists, then small helpers that turn getters
// into locators, then the rows, and last the function rows. A property added to a published class
// belongs either in that row's list or among its exceptions with a reason.
inline std::vector<TStreamedClass> SeriesStreamedClasses() {
  // This string and the ones below are static because the rows receive pointers from c_str(). A
  // local string would be destroyed on return, and a row that kept the pointer would then read
  // freed memory.
  static const std::string axis = AxisProperties;
  // The leading space keeps Visible-style names apart: the base list ends in ZPosition, and
  // without the space the result would contain "ZPositionHorizontal".
  static const std::string customAxis = axis + " Horizontal OtherSide";
  // Title, SubTitle, Foot and SubFoot share this list, so a property added here is expected of all
  // four. ShapeLook supplies the part they have in common with the legend.
  static const std::string titleProps = Joined({"AdjustFrame Alignment Text CustomPosition Left Top", ShapeLook});
  static const std::string legendProps =
      Joined({"Alignment CheckBoxes CheckBoxesStyle CurrentPage DividingLines FirstValue FontSeriesColor "
              "HorizMargin Inverted LeftPercent LegendStyle MaxNumRows PositionUnits ResizeChart Symbol TextStyle "
              "Title TopPos TopPercent VertMargin VertSpacing CustomPosition Left Top",
              ShapeLook});
  // Spelled out instead of built from ShapeLook, because the legend's title has a smaller set:
  // Brush, Frame, TextFormat and Transparency are not in it. Adding ShapeLook here would bring
  // those four names into the row.
  static const std::string legendTitleProps =
      Joined({"Text TextAlignment Bevel BevelWidth Color Font Gradient Shadow ShapeStyle Transparent Visible"});
  // One list for the four walls. It is a plain literal, which lives as long as the program, so it
  // needs no static string behind it.
  const char* const wall = "AutoHide Brush Color Dark3D Gradient Pen Size Transparency Transparent Visible";
  // Turns a getter of the axis panel into a locator. Make is ignored because the standard axes are
  // reached through the chart's own getters and nothing has to be added. The member pointer is
  // captured by value, so the locator stays usable after this helper has returned.
  auto axisAt = [](TChartAxis* (TCustomAxisPanel::*Get)() const) -> TLocate {
    return [Get](TCustomChart& C, bool) -> TPersistent* { return (C.*Get)(); };
  };
  // A separate helper is needed because the depth getters return TChartDepthAxis*. A pointer to a
  // member function does not convert to one with another return type, even where the returned
  // pointers themselves would convert.
  auto depthAt = [](TChartDepthAxis* (TCustomAxisPanel::*Get)() const) -> TLocate {
    return [Get](TCustomChart& C, bool) -> TPersistent* { return (C.*Get)(); };
  };
  auto titleAt = [](TChartTitle* (TCustomChart::*Get)() const) -> TLocate {
    return [Get](TCustomChart& C, bool) -> TPersistent* { return (C.*Get)(); };
  };
  // The parameter is generic, so getters with different return types or declaring classes fit, as
  // long as the result converts to TPersistent*. An overloaded getter could not be passed by its
  // bare address, since the type could not be deduced.
  auto wallAt = [](auto Get) -> TLocate {
    return [Get](TCustomChart& C, bool) -> TPersistent* { return (C.*Get)(); };
  };
  // A row gives a name, a locator, the property names, then the exceptions with their reasons and
  // the events; trailing parts may be omitted, and an empty {} holds the place of missing
  // exceptions when events follow. Row names need not be one per object: Panel,
  // PanelBackgroundAndZoom, AxisPanel and Chart all return the chart itself and divide its
  // properties among them.
  std::vector<TStreamedClass> classes = {
      {"Panel", TheChart,
       "Border BorderRound MarginLeft MarginTop MarginRight MarginBottom MarginUnits PrintProportional Shadow View3D "
       "View3DOptions BevelInner BevelOuter BevelWidth BorderWidth Color Monochrome",
       {},
       "OnBeforePrint"},
      {"PanelBackgroundAndZoom", TheChart,
       "AllowPanning Gradient Zoom BackImage BackImageInside BackImageMode BackImageTransp",
       {},
       "OnAfterDraw OnScroll OnUndoZoom OnZoom"},
      {"Zoom", [](TCustomChart& C, bool) -> TPersistent* { return &C.Zoom(); },
       "Allow Animated AnimatedSteps Brush Direction KeyShift MinimumPixels MouseButton Pen UpLeftZooms"},
      {"BackImage",
       [](TCustomChart& C, bool Make) -> TPersistent* {
         TBackImage* b = C.GetBackImage();
         // The picture is set when making and left alone on a lookup, so what the lookup returns
         // is whatever the chart holds by then.
         if (Make) {
           auto bmp = std::make_unique<TBitmap>();
           // Width and height differ, so an exchange of the two would be noticeable.
           bmp->SetSize(4, 3);
           // Ownership passes on with std::move, and bmp must not be used after this line.
           b->SetGraphic(std::move(bmp));
         }
         return b;
       },
       "Inside Left Mode Top"},
      {"AxisPanel",
       [](TCustomChart& C, bool Make) -> TPersistent* {
         // Points on more than one page, so that Page can leave 1.
         if (Make) SeriesOf<TLineSeries>()(C, true);
         // The row is about the chart's own paging and axis properties, so the chart is returned
         // and not the series. The series merely supplies the points, and none is added on a
         // lookup.
         return &C;
       },
       "Chart3DPercent AxisBehind AxisVisible ClipPoints CustomAxes BottomAxis TopAxis LeftAxis RightAxis DepthAxis "
       "DepthTopAxis View3DWalls MaxPointsPerPage Page ScaleLastPage",
       {{"SeriesList", "read only; the series travel as the chart's own components"}},
       "OnGetAxisLabel OnGetNextAxisLabel OnPageChange OnBeforeDrawChart OnBeforeDrawAxes OnBeforeDrawSeries"},
      {"Chart", TheChart,
       "Title SubTitle Foot SubFoot Legend BackWall LeftWall BottomWall RightWall Frame ScrollMouseButton "
       "ColorPaletteIndex",
       {},
       "OnAllowScroll OnClickAxis OnClickBackground OnClickLegend OnClickSeries OnClickTitle OnGetLegendPos "
       "OnGetLegendRect OnGetLegendText"},
      {"BottomAxis", axisAt(&TCustomAxisPanel::BottomAxis), axis.c_str(), StandardAxisPlace, "OnDrawLabel"},
      {"TopAxis", axisAt(&TCustomAxisPanel::TopAxis), axis.c_str(), StandardAxisPlace, "OnDrawLabel"},
      {"LeftAxis", axisAt(&TCustomAxisPanel::LeftAxis), axis.c_str(), StandardAxisPlace, "OnDrawLabel"},
      {"RightAxis", axisAt(&TCustomAxisPanel::RightAxis), axis.c_str(), StandardAxisPlace, "OnDrawLabel"},
      {"DepthAxis", depthAt(&TCustomAxisPanel::DepthAxis), axis.c_str(), StandardAxisPlace, "OnDrawLabel"},
      {"DepthTopAxis", depthAt(&TCustomAxisPanel::DepthTopAxis), axis.c_str(), StandardAxisPlace, "OnDrawLabel"},
      {"CustomAxis", CustomAxis(), customAxis.c_str(), {}, "OnDrawLabel"},
      {"AxisTitle", [](TCustomChart& C, bool) -> TPersistent* { return C.LeftAxis()->Title(); },
       "Angle Caption Font Visible"},
      {"Legend", [](TCustomChart& C, bool) -> TPersistent* { return C.Legend(); }, legendProps.c_str(),
       {{"ColorWidth", "another name of Symbol.Width, stored with the symbol"}}},
      {"LegendSymbol", [](TCustomChart& C, bool) -> TPersistent* { return C.Legend()->Symbol(); },
       "Continuous DefaultPen Gradient Pen Position Squared Visible Width WidthUnits", {}, "OnDraw"},
      {"LegendTitle", [](TCustomChart& C, bool) -> TPersistent* { return C.Legend()->Title(); },
       legendTitleProps.c_str()},
      {"Title", titleAt(&TCustomChart::Title), titleProps.c_str()},
      {"SubTitle", titleAt(&TCustomChart::SubTitle), titleProps.c_str()},
      {"Foot", titleAt(&TCustomChart::Foot), titleProps.c_str()},
      {"SubFoot", titleAt(&TCustomChart::SubFoot), titleProps.c_str()},
      {"BackWall", wallAt(&TCustomChart::BackWall), wall},
      {"LeftWall", wallAt(&TCustomChart::LeftWall), wall},
      {"BottomWall", wallAt(&TCustomChart::BottomWall), wall},
      {"RightWall", wallAt(&TCustomChart::RightWall), wall},
      // ---- series
      {"LineSeries", SeriesOf<TLineSeries>(), SeriesWith("Brush ClickableLine ColorEachLine Dark3D InvertedStairs LineBrush "
                                                    "LineHeight LinePen OutLine Pointer Shadow Stacked Stairs"),
       {}, SeriesEvents("OnGetPointerStyle")},
      {"HorizLineSeries", SeriesOf<THorizLineSeries>(),
       SeriesWith("Brush ClickableLine ColorEachLine Dark3D InvertedStairs LineBrush LineHeight LinePen OutLine Pointer "
              "Shadow Stacked Stairs"),
       {}, SeriesEvents("OnGetPointerStyle")},
      {"PointSeries", SeriesOf<TPointSeries>(), SeriesWith(PointProperties), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"AreaSeries", SeriesOf<TAreaSeries>(), SeriesWith(AreaProperties), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"HorizAreaSeries", SeriesOf<THorizAreaSeries>(), SeriesWith(AreaProperties), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"FastLineSeries", SeriesOf<TFastLineSeries>(),
       SeriesWith("AutoRepaint DrawAllPoints IgnoreNulls InvertedStairs LinePen Stairs"), {}, SeriesEvents("")},
      {"BarSeries", SeriesOf<TBarSeries>(), SeriesWith(Joined({BarProperties, "CustomBarWidth"})), {},
       SeriesEvents("OnGetBarStyle")},
      {"HorizBarSeries", SeriesOf<THorizBarSeries>(), SeriesWith(Joined({BarProperties, "CustomBarHeight"})), {},
       SeriesEvents("OnGetBarStyle")},
      {"ErrorSeries", SeriesOf<TErrorSeries>(),
       SeriesWith(Joined({BarProperties, "CustomBarWidth ErrorPen ErrorStyle ErrorValues ErrorWidth ErrorWidthUnits"})), {},
       SeriesEvents("OnGetBarStyle")},
      {"ErrorBarSeries", SeriesOf<TErrorBarSeries>(),
       SeriesWith(Joined({BarProperties, "CustomBarWidth ErrorPen ErrorValues ErrorWidth ErrorWidthUnits"})), {},
       SeriesEvents("OnGetBarStyle")},
      {"HighLowSeries", SeriesOf<THighLowSeries>(),
       SeriesWith("HighBrush HighPen HighValues LowBrush LowPen LowValues Pen Transparency"), {}, SeriesEvents("")},
      {"PieSeries", SeriesOf<TPieSeries>(),
       SeriesWith(PieProperties),
       {}, SeriesEvents("")},
      {"SeriesMarks", PartOfSeries<TLineSeries>([](TLineSeries& S) -> TPersistent* { return dynamic_cast<TSeriesMarks*>(S.Marks()); }),
       "Angle Arrow Callout BackColor Color Bevel BevelWidth Brush Font Frame Shadow Clip DrawEvery "
       "Gradient MultiLine ShapeStyle Style Symbol Transparency Transparent Visible",
       {{"ArrowLength", "the callout's Length, stored with the callout"}}},
      {"MarksSymbol",
       PartOfSeries<TLineSeries>([](TLineSeries& S) -> TPersistent* {
         return dynamic_cast<TSeriesMarks*>(S.Marks())->GetSymbol();
       }),
       "Bevel BevelWidth Brush Frame Gradient Pen Shadow ShapeStyle Transparency Visible"},
      // The custom look of the second point's mark; the chart read back makes an empty
      // one where none was read.
      {"MarksItem",
       PartOfSeries<TLineSeries>([](TLineSeries& S) -> TPersistent* {
         return dynamic_cast<TSeriesMarks*>(S.Marks())->Item(1);
       }),
       "Bevel BevelWidth Color Font Gradient Shadow ShapeStyle Text Transparency Transparent"},
      {"SeriesPointer", PartOfSeries<TLineSeries>([](TLineSeries& S) -> TPersistent* { return S.Pointer(); }),
       "Brush Dark3D Draw3D Gradient HorizSize InflateMargins Pen Style Transparency VertSize Visible"},
      // ---- tools
      {"ChartImageTool", ToolOf<TChartImageTool>(), "Active ShowInEditor Picture Series"},
      {"LegendScrollBar", ToolOf<TLegendScrollBar>(),
       "Active ArrowBrush AutoRepeat BackColor Bevel Brush DrawStyle Gradient InitialDelay MinThumbSize Pen Size "
       "ThumbBrush ShowInEditor",
       {}, "OnChangeSize OnScrolled OnSetPosition"},
      {"CursorTool", ToolOf<TCursorTool>(),
       "Active ClickTolerance FollowMouse Pen Series Snap Style UseSeriesZ ShowInEditor", {},
       "OnChange OnSnapChange"},
      {"NearestTool", ToolOf<TNearestTool>(),
       "Active Brush FullRepaint LinePen Pen Series Size Style ShowInEditor",
       {{"DrawLine", "another name of LinePen.Visible, stored with the pen"}}, "OnChange"},
      {"DrawLineTool", ToolOf<TDrawLineTool>(),
       "Active Button ClickTolerance EnableDraw EnableSelect Lines SelectNewLines Pen Series ShowInEditor", {},
       "OnDraggedLine OnDragLine OnNewLine OnSelect OnSelecting"},
      {"ColorLineTool", ToolOf<TColorLineTool>(),
       "Active AxisID AllowDrag DragRepaint Draw3D DrawBehind NoLimitDrag Pen Value Style ShowInEditor",
       AxisStoredAsID, "OnBeginDragLine OnDragLine OnEndDragLine"},
      {"ColorBandTool", ToolOf<TColorBandTool>(),
       "Active AxisID Brush Pen Color Cursor DrawBehind DrawBehindAxes StartValue EndValue Gradient Transparency "
       "ResizeStart ResizeEnd StartLinePen EndLinePen ShowInEditor",
       AxisStoredAsID, "OnClick"},
      {"GridBandTool", ToolOf<TGridBandTool>(), "Active AxisID Band1 Band2 ShowInEditor", AxisStoredAsID},
      {"AnnotationTool", ToolOf<TAnnotationTool>(), AnnotationProperties,
       {{"Left", "the shape's Left, stored with the shape"}, {"Top", "the shape's Top, stored with the shape"}},
       "OnClick"},
      // Setting a size turns AutoSize off, and a rectangle starts with it off: here AutoSize is turned on, so
      // its size follows the text (the annotation's entry covers a stored size).
      {"RectangleTool", ToolOf<TRectangleTool>(),
       "Active AutoSize Callout Cursor Position PositionUnits Shape Text TextAlignment ShowInEditor",
       {{"Left", "the shape's Left, stored with the shape"},
        {"Top", "the shape's Top, stored with the shape"},
        {"Width", "follows the text while AutoSize is on"},
        {"Height", "follows the text while AutoSize is on"}},
       "OnClick OnDragged OnDragging OnResized OnResizing"},
      {"RotateTool", ToolOf<TRotateTool>(), "Active Button Inverted Pen Style ShowInEditor", {}, "OnRotate"},
      {"AxisArrowTool", ToolOf<TAxisArrowTool>(),
       "Active AxisID Brush Pen HeadWidth Length Position ScrollInverted ScrollPercent SizePercent ShowInEditor",
       AxisStoredAsID, "OnClick"},
      {"AxisScrollTool", ToolOf<TAxisScrollTool>(), "Active AxisID ScrollInverted ShowInEditor",
       AxisStoredAsID},
      {"SeriesAnimationTool", ToolOf<TSeriesAnimationTool>(),
       "Active Series DrawEvery Loop StartAtMin StartValue Steps ShowInEditor", {}, "OnStep"},
      {"ClipSeriesTool", ToolOf<TClipSeriesTool>(), "Active Series ShowInEditor"},
      {"DragMarksTool", ToolOf<TDragMarksTool>(), "Active Series ShowInEditor"},
      // The delay is the application's hint pause, shared by every chart of the program.
      {"MarksTipTool", ToolOf<TMarksTipTool>(), "Active MouseAction MouseDelay Series Style ShowInEditor", {},
       "OnCancelHint OnGetText", {}, [] { Hints::SetHintPause(TMarksTipTool::DefaultMouseDelay); }},
      {"DrawLine", DrawnLine(), "X0 Y0 X1 Y1 Style Pen"},
      {"SeriesOnCustomAxes", SeriesOnCustomAxes(), "CustomHorizAxis CustomVertAxis HorizAxis VertAxis"},
      {"MapSeries", MapOfShapes(), SeriesWith(Joined({"Shapes TimesZOrder ZValues", Palette})), {},
       SeriesEvents("OnGetColor")},
      {"MapShape",
       [](TCustomChart& C, bool Make) -> TPersistent* {
         // Reuses the map locator with the same Make, so the row works on the same two triangles.
         // The cast yields null when the chart has no series or when series 0 is not a map, and
         // the next line tests for that before using it.
         auto* map = dynamic_cast<TMapSeries*>(MapOfShapes()(C, Make));
         // Shape 0 is the triangle with Z 0.5. A map that came back without shapes gives nullptr,
         // not an access outside the list.
         return map && map->Shapes()->Count() > 0 ? map->Shapes()->Items(0) : nullptr;
       },
       "Brush Closed Color Gradient ParentBrush ParentPen Pen Text Transparency Z"},
  };
  // The function rows come from their own builder, so they can also be used without the rest of
  // the table. They are copied in behind the rows above, which keep their order.
  const std::vector<TStreamedClass> functions = BasicFunctionClasses();
  classes.insert(classes.end(), functions.begin(), functions.end());
  return classes;
}

}  // namespace ChartFileRoundTrip
