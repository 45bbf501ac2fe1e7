// Every published property of the chart, its panel, zoom, back image, axes,
// legend, titles, walls, series and tools survives a chart file, binary and
// text. The lists below name the properties each class publishes; each one is
// given a value other than its default, the chart is written and read into a
// fresh chart, and every property of the class (sub-objects included) is
// compared. A published name that the class does not stream fails by name.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "chart/engine/PlotEngine_Marks.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/PlotLegendScrollBar.h"
#include "chart/series/PlotStore.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "platform/gdi/Graphics.h"

namespace ChartFilePropertiesTests {

namespace {

using TNames = std::vector<std::string>;

TNames Split(const char* Text) {
  TNames names;
  std::istringstream in(Text);
  for (std::string w; in >> w;) names.push_back(w);
  return names;
}

// Where the object of a class sits in a chart; Make builds it in the source
// chart, and the same call without Make finds it in the chart read back.
using TLocate = std::function<TPersistent*(TCustomChart& Chart, bool Make)>;

struct TStreamedClass {
  std::string Name;
  TLocate Object;
  // The published properties, as the class's description lists them.
  const char* Published;
  // Published but never in a file, each with its reason.
  std::vector<std::pair<const char*, const char*>> NotStreamed = {};
  // Published events: a file could only name a handler, which a chart file
  // never carries (the reader accepts and drops such names).
  const char* Events = "";
};

// Values that the kind-driven choice below would get wrong: limits that must
// stay ordered, ranges that a setter checks, texts a property parses.
const std::map<std::string, std::string>& Overrides() {
  static const std::map<std::string, std::string> m = {
      // Both below the default minimum 0: a reader that checked the limits one by one would refuse the maximum.
      {"TChartAxis.Minimum", "-100"},
      {"TChartAxis.Maximum", "-20.5"},
      {"TChartAxis.EndPosition", "90"},
      {"TChartAxis.LogarithmicBase", "2"},
      {"TCustomAxisPanel.MaxPointsPerPage", "3"},
      {"TCustomChart.ColorPaletteIndex", "2"},
      {"TCustomPlotPanel.MarginLeft", "17"},
      {"TCustomPlotPanel.MarginTop", "21"},
      {"TCustomPlotPanel.MarginRight", "19"},
      {"TCustomPlotPanel.MarginBottom", "23"},
      {"TView3DOptions.Rotation", "123"},
      {"TView3DOptions.Elevation", "321"},
      {"TView3DOptions.Zoom", "85"},
      {"TView3DOptions.OrthoAngle", "60"},
      {"TView3DOptions.Perspective", "40"},
      {"TView3DOptions.Tilt", "12"},
      {"TPlotFont.Name", "Courier New"},
      {"TPlotFont.Charset", "2"},
      {"TChartAxis.AxisValuesFormat", "0.00"},
      {"TChartAxis.DateTimeFormat", "dd.mm.yyyy"},
      {"TChartSeries.ValueFormat", "0.0"},
      {"TChartSeries.PercentFormat", "0 %"},
      {"TPlotCustomShape.Transparency", "30"},
      {"TChartWall.Transparency", "30"},
      {"TCustomChartWall.Transparency", "30"},
      {"TPlotCustomToolAxis.AxisID", "3"},
      {"TSeriesPointer.Transparency", "30"},
      {"TPointSeries.Transparency", "30"},
      {"TCustomSeries.Transparency", "30"},
      {"THighLowSeries.Transparency", "30"},
      {"TColorBandTool.Transparency", "30"},
      {"TPieSeries.DarkPen", "40"},
      {"TPieSeries.AngleSize", "300"},
      {"TCustomBarSeries.BarWidthPercent", "55"},
  };
  return m;
}

const std::string* OverrideFor(const TObject* Obj, const std::string& Prop) {
  for (TClass c = Obj->ClassType(); c; c = c->ClassParent()) {
    auto it = Overrides().find(c->ClassName() + "." + Prop);
    if (it != Overrides().end()) return &it->second;
  }
  return nullptr;
}

// Equal as values: an integer default of a real property equals its real value.
bool Same(const TPropValue& A, const TPropValue& B) {
  auto num = [](const TPropValue& V, double& D) {
    if (auto* i = std::get_if<int64_t>(&V)) return D = double(*i), true;
    if (auto* d = std::get_if<double>(&V)) return D = *d, true;
    if (auto* b = std::get_if<bool>(&V)) return D = *b, true;
    return false;
  };
  double a = 0, b = 0;
  if (num(A, a) && num(B, b)) return a == b;
  return A == B;
}

// A value of the property's kind that differs from its default (from the
// current value when it has none).
TPropValue OtherValue(const TPropInfo& P, const TObject* Obj, bool FromCurrent) {
  const TPropValue base = P.HasDefault() && !FromCurrent ? P.Default : P.Get(Obj);
  auto asInt = [&] {
    if (auto* i = std::get_if<int64_t>(&base)) return *i;
    if (auto* b = std::get_if<bool>(&base)) return int64_t(*b);
    return int64_t(0);
  };
  switch (P.Kind) {
    case TPropKind::pkBool:
      return !(std::holds_alternative<bool>(base) ? std::get<bool>(base) : asInt() != 0);
    case TPropKind::pkEnum: {
      const int64_t n = std::max<int64_t>(2, int64_t(P.EnumNames.size()));
      return (asInt() + 1) % n;
    }
    case TPropKind::pkSet:
      return asInt() ^ 1;
    case TPropKind::pkColor:
      return asInt() == 0x123456 ? int64_t(0x654321) : int64_t(0x123456);
    case TPropKind::pkFloat: {
      const double d = std::holds_alternative<double>(base) ? std::get<double>(base) : double(asInt());
      return d + 2.5;
    }
    case TPropKind::pkString: {
      const std::string s = std::holds_alternative<std::string>(base) ? std::get<std::string>(base) : "";
      return s == "Kv text" ? std::string("Kv other") : std::string("Kv text");
    }
    default:
      return asInt() + 7;
  }
}

bool IsComponentReference(const TPropInfo& P, TObject* Value) {
  return dynamic_cast<TComponent*>(Value) && !P.IsReadOnly();
}

// Properties that only read older files (never written) are left alone.
bool OnlyRead(const TPropInfo& P, const TObject* Obj) { return P.StoredRule && !P.StoredRule(Obj) && !P.HasDefault(); }

void GiveOtherValues(TObject* Obj, int Depth);

// A reference to a component (a tool's series, a series' data source) is
// pointed at another component of the chart's owner of the class it takes.
std::string ReferToAnother(TObject* Obj, const TPropInfo& P) {
  auto* self = dynamic_cast<TComponent*>(Obj);
  auto* owner = self ? dynamic_cast<TComponent*>(self->GetOwner()) : nullptr;
  if (!owner) return "has no owner whose components it could refer to";
  for (int i = 0; i < owner->ComponentCount(); ++i) {
    TComponent* other = owner->Components(i);
    if (other == self || !other->ClassType()->InheritsFrom(P.PropClass())) continue;
    if (std::get<TObject*>(P.Get(Obj)) == other) return {};
    try {
      P.Set(Obj, static_cast<TObject*>(other));
      return {};
    } catch (const Exception&) {
      // Not one this property takes; the next may be.
    }
  }
  return "finds no component to refer to";
}

// Gives one property a value other than its default; sub-objects get all of
// theirs changed, a collection gets an item. Original, where given, is the
// same object as made in a fresh chart: a value that an earlier property has
// already moved away from it is kept. Answers an error text, empty when the
// value was taken.
std::string GiveOtherValue(TObject* Obj, const TPropInfo& P, int Depth, const TObject* Original = nullptr) {
  try {
    if (P.Kind == TPropKind::pkClass) {
      TObject* sub = std::get<TObject*>(P.Get(Obj));
      if (auto* strings = dynamic_cast<TStrings*>(sub)) {
        strings->SetText("Kv line 1\nKv line 2\n");
        return {};
      }
      if (auto* picture = dynamic_cast<TPicture*>(sub)) {
        auto bmp = std::make_unique<TBitmap>();
        bmp->SetSize(5, 3);
        picture->SetGraphic(std::move(bmp));
        return {};
      }
      if (!P.IsReadOnly() && P.PropClass) return ReferToAnother(Obj, P);
      if (auto* coll = dynamic_cast<TCollection*>(sub)) {
        GiveOtherValues(coll->Add(), Depth + 1);
        return {};
      }
      if (!sub) return {};
      GiveOtherValues(sub, Depth + 1);
      return {};
    }
    if (P.IsReadOnly()) return "is read-only";
    if (const std::string* text = OverrideFor(Obj, P.Name)) {
      P.SetText(Obj, *text);
      return {};
    }
    if (Original) {
      if (!Same(P.Get(Obj), P.Get(Original))) return {};
      P.Set(Obj, OtherValue(P, Obj, true));
      return {};
    }
    // Already away from its default (an earlier property moved it): kept.
    if (P.HasDefault() && !Same(P.Get(Obj), P.Default)) return {};
    P.Set(Obj, OtherValue(P, Obj, false));
    return {};
  } catch (const std::exception& e) {
    return std::string("refused a value: ") + e.what();
  }
}

void GiveOtherValues(TObject* Obj, int Depth) {
  if (Depth > 3) return;
  for (const TPropInfo* P : Obj->ClassType()->Properties()) {
    if (OnlyRead(*P, Obj)) continue;
    GiveOtherValue(Obj, *P, Depth);
  }
}

// Every property of an object as text, sub-objects and collections by path.
using TDump = std::map<std::string, std::string>;

void DumpInto(const TObject* Obj, const std::string& Path, TDump& Out, std::set<const TObject*>& Seen, int Depth) {
  if (!Obj || Depth > 6 || !Seen.insert(Obj).second) return;
  // Only the objects on the way here are skipped: one object reached under two names (an alias) is dumped twice.
  struct TLeave {
    std::set<const TObject*>& S;
    const TObject* O;
    ~TLeave() { S.erase(O); }
  } leave{Seen, Obj};
  if (auto* strings = dynamic_cast<const TStrings*>(Obj)) {
    Out[Path] = strings->GetText();
    return;
  }
  if (auto* picture = dynamic_cast<const TPicture*>(Obj))
    Out[Path + "Data"] = std::to_string(picture->GetWidth()) + "x" + std::to_string(picture->GetHeight()) + " " +
                         std::to_string(std::hash<std::string>()(picture->GetData()));
  if (auto* coll = dynamic_cast<const TCollection*>(Obj)) {
    Out[Path + "Count"] = std::to_string(coll->Count());
    for (int i = 0; i < coll->Count(); ++i)
      DumpInto(coll->Items(i), Path + "[" + std::to_string(i) + "].", Out, Seen, Depth + 1);
    return;
  }
  for (const TPropInfo* P : Obj->ClassType()->Properties()) {
    if (!P->Get || OnlyRead(*P, Obj)) continue;
    const std::string name = Path + P->Name;
    if (P->Kind == TPropKind::pkClass) {
      TObject* sub = std::get<TObject*>(P->Get(Obj));
      if (IsComponentReference(*P, sub))
        Out[name] = static_cast<TComponent*>(sub)->GetName();
      else
        DumpInto(sub, name + ".", Out, Seen, Depth + 1);
      continue;
    }
    Out[name] = P->GetText(Obj);
  }
}

TDump Dump(const TObject* Obj) {
  TDump d;
  std::set<const TObject*> seen;
  DumpInto(Obj, "", d, seen, 0);
  return d;
}

// The entries of a dump below a property (the property itself or its sub-object's).
TDump Under(const TDump& D, const std::string& Prop) {
  TDump r;
  for (const auto& [k, v] : D)
    if (k == Prop || k.rfind(Prop + ".", 0) == 0 || k.rfind(Prop + "[", 0) == 0 || k.rfind(Prop + "Count", 0) == 0)
      r[k] = v;
  return r;
}

// ---- where the objects sit -----------------------------------------------------

TPersistent* TheChart(TCustomChart& C, bool) { return &C; }

template <class TSeries>
TLocate SeriesOf() {
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    if (!Make) return C.SeriesCount() > 0 ? C.GetSeries(0) : nullptr;
    auto* s = Create<TSeries>(&C);
    s->SetName("Series1");
    C.AddSeries(s);
    for (int i = 0; i < 6; ++i) s->AppendPoint(i, 10 + i * i, i == 2 ? "two" : "");
    // Another series, for the data source.
    auto* other = Create<TSeries>(&C);
    other->SetName("Source1");
    C.AddSeries(other);
    for (int i = 0; i < 4; ++i) other->AppendPoint(i, 3 * i);
    return s;
  };
}

// A part of the first series (its marks, pointer, ...).
template <class TSeries>
TLocate PartOfSeries(std::function<TPersistent*(TSeries&)> Part) {
  return [Part](TCustomChart& C, bool Make) -> TPersistent* {
    auto* s = dynamic_cast<TSeries*>(SeriesOf<TSeries>()(C, Make));
    return s ? Part(*s) : nullptr;
  };
}

template <class TTool>
TLocate ToolOf() {
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    if (!Make) return C.GetTools().Count() > 0 ? C.GetTools().ToolAt(0) : nullptr;
    // A series for the tools that work on one (its reference is a published property too).
    auto* s = Create<TLineSeries>(&C);
    s->SetName("Series1");
    C.AddSeries(s);
    for (int i = 0; i < 6; ++i) s->AppendPoint(i, i);
    auto* t = Create<TTool>(&C);
    t->SetName("Tool1");
    t->SetParentChart(&C);
    return t;
  };
}

TLocate CustomAxis() {
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    if (Make) C.CustomAxes()->AddAxis();
    return C.CustomAxes()->Count() > 0 ? C.CustomAxes()->Items(0) : nullptr;
  };
}

// ---- the published properties, class by class --------------------------------------

const char* const ShapeLook = "Bevel BevelWidth Brush Color Font Frame Gradient Shadow ShapeStyle TextFormat "
                              "Transparency Transparent Visible";

const char* const AxisProperties =
    "Automatic AutomaticMaximum AutomaticMinimum Axis AxisValuesFormat DateTimeFormat ExactDateTime Grid "
    "GridCentered Increment Inverted Labels LabelsAlign LabelsAlternate LabelsAngle LabelsExponent LabelsFont "
    "LabelsMultiLine LabelsOnAxis LabelsSeparation LabelsSize LabelStyle Logarithmic LogarithmicBase Minimum "
    "Maximum MaximumOffset MinimumOffset MinorGrid MinorTickCount MinorTickLength MinorTicks StartPosition "
    "EndPosition PositionPercent PositionUnits RoundFirstLabel TickInnerLength TickLength Ticks TicksInner "
    "TickOnLabelsOnly Title TitleSize Visible ZPosition";

const std::vector<std::pair<const char*, const char*>> StandardAxisPlace = {
    {"Horizontal", "fixed by the axis's place in the chart; stored for custom axes only"},
    {"OtherSide", "fixed by the axis's place in the chart; stored for custom axes only"}};

const char* Joined(std::initializer_list<const char*> Parts) {
  // Kept for the life of the test program: the table holds plain texts.
  static std::vector<std::unique_ptr<std::string>> texts;
  auto s = std::make_unique<std::string>();
  for (const char* p : Parts) (*s += p) += " ";
  texts.push_back(std::move(s));
  return texts.back()->c_str();
}

// What every series publishes, then the type's own.
const char* Series(const char* Own) {
  return Joined({"Active ShowInEditor ShowInLegend Title Identifier Style SeriesColor ColorEachPoint ColorSource "
                 "Cursor DataSource Depth XLabelsSource Marks PercentFormat ValueFormat HorizAxis VertAxis XValues "
                 "YValues",
                 Own});
}
const char* SeriesEvents(const char* Own) {
  return Joined({"AfterDrawValues BeforeDrawValues OnAfterAdd OnBeforeAdd OnClearValues OnClick OnDblClick "
                 "OnGetMarkText OnMouseEnter OnMouseLeave",
                 Own});
}

const char* const AreaProperties =
    "AreaBrush AreaChartBrush AreaColor AreaLinesPen ClickableLine ColorEachLine Dark3D DrawArea Gradient "
    "InvertedStairs LinePen MultiArea Pointer Stairs Transparency UseYOrigin YOrigin";

const char* const BarProperties =
    "AutoBarSize AutoMarkPosition BarStyle BarWidthPercent BevelSize Dark3D DepthPercent Gradient MultiBar "
    "OffsetPercent SideMargins StackGroup TickLines UseYOrigin YOrigin BarBrush BarPen";

const char* const AnnotationProperties =
    "Active AutoSize Callout Cursor Position PositionUnits Shape Text TextAlignment Width Height ShowInEditor";

const std::vector<std::pair<const char*, const char*>> AxisStoredAsID = {
    {"Axis", "an axis is not a component; the tool stores its index in the chart's axes as AxisID"}};

std::vector<TStreamedClass> StreamedClasses() {
  static const std::string axis = AxisProperties;
  static const std::string customAxis = axis + " Horizontal OtherSide";
  static const std::string titleProps = Joined({"AdjustFrame Alignment Text CustomPosition Left Top", ShapeLook});
  static const std::string legendProps =
      Joined({"Alignment CheckBoxes CheckBoxesStyle CurrentPage DividingLines FirstValue FontSeriesColor "
              "HorizMargin Inverted LeftPercent LegendStyle MaxNumRows PositionUnits ResizeChart Symbol TextStyle "
              "Title TopPos TopPercent VertMargin VertSpacing CustomPosition Left Top",
              ShapeLook});
  static const std::string legendTitleProps =
      Joined({"Text TextAlignment Bevel BevelWidth Color Font Gradient Shadow ShapeStyle Transparent Visible"});
  const char* const wall = "AutoHide Brush Color Dark3D Gradient Pen Size Transparency Transparent Visible";
  auto axisAt = [](TChartAxis* (TCustomAxisPanel::*Get)() const) -> TLocate {
    return [Get](TCustomChart& C, bool) -> TPersistent* { return (C.*Get)(); };
  };
  auto depthAt = [](TChartDepthAxis* (TCustomAxisPanel::*Get)() const) -> TLocate {
    return [Get](TCustomChart& C, bool) -> TPersistent* { return (C.*Get)(); };
  };
  auto titleAt = [](TChartTitle* (TCustomChart::*Get)() const) -> TLocate {
    return [Get](TCustomChart& C, bool) -> TPersistent* { return (C.*Get)(); };
  };
  auto wallAt = [](auto Get) -> TLocate {
    return [Get](TCustomChart& C, bool) -> TPersistent* { return (C.*Get)(); };
  };
  return {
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
         if (Make) {
           auto bmp = std::make_unique<TBitmap>();
           bmp->SetSize(4, 3);
           b->SetGraphic(std::move(bmp));
         }
         return b;
       },
       "Inside Left Mode Top"},
      {"AxisPanel",
       [](TCustomChart& C, bool Make) -> TPersistent* {
         // Points on more than one page, so that Page can leave 1.
         if (Make) SeriesOf<TLineSeries>()(C, true);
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
      {"LineSeries", SeriesOf<TLineSeries>(), Series("Brush ClickableLine ColorEachLine Dark3D InvertedStairs LineBrush "
                                                    "LineHeight LinePen OutLine Pointer Shadow Stacked Stairs"),
       {}, SeriesEvents("OnGetPointerStyle")},
      {"HorizLineSeries", SeriesOf<THorizLineSeries>(),
       Series("Brush ClickableLine ColorEachLine Dark3D InvertedStairs LineBrush LineHeight LinePen OutLine Pointer "
              "Shadow Stacked Stairs"),
       {}, SeriesEvents("OnGetPointerStyle")},
      {"PointSeries", SeriesOf<TPointSeries>(), Series("ClickableLine Pointer Stacked Transparency"), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"AreaSeries", SeriesOf<TAreaSeries>(), Series(AreaProperties), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"HorizAreaSeries", SeriesOf<THorizAreaSeries>(), Series(AreaProperties), {},
       SeriesEvents("OnGetPointerStyle OnClickPointer")},
      {"FastLineSeries", SeriesOf<TFastLineSeries>(),
       Series("AutoRepaint DrawAllPoints IgnoreNulls InvertedStairs LinePen Stairs"), {}, SeriesEvents("")},
      {"BarSeries", SeriesOf<TBarSeries>(), Series(Joined({BarProperties, "CustomBarWidth"})), {},
       SeriesEvents("OnGetBarStyle")},
      {"HorizBarSeries", SeriesOf<THorizBarSeries>(), Series(Joined({BarProperties, "CustomBarHeight"})), {},
       SeriesEvents("OnGetBarStyle")},
      {"ErrorSeries", SeriesOf<TErrorSeries>(),
       Series(Joined({BarProperties, "CustomBarWidth ErrorPen ErrorStyle ErrorValues ErrorWidth ErrorWidthUnits"})), {},
       SeriesEvents("OnGetBarStyle")},
      {"ErrorBarSeries", SeriesOf<TErrorBarSeries>(),
       Series(Joined({BarProperties, "CustomBarWidth ErrorPen ErrorValues ErrorWidth ErrorWidthUnits"})), {},
       SeriesEvents("OnGetBarStyle")},
      {"HighLowSeries", SeriesOf<THighLowSeries>(),
       Series("HighBrush HighPen HighValues LowBrush LowPen LowValues Pen Transparency"), {}, SeriesEvents("")},
      {"PieSeries", SeriesOf<TPieSeries>(),
       Series("AngleSize AutoMarkPosition Dark3D DarkPen ExplodeBiggest MultiPie OtherSlice Shadow UsePatterns PiePen "
              "PieValues CircleBackColor Gradient RotationAngle Circled CustomXRadius CustomYRadius"),
       {}, SeriesEvents("")},
      {"SeriesMarks", PartOfSeries<TLineSeries>([](TLineSeries& S) -> TPersistent* { return dynamic_cast<TSeriesMarks*>(S.Marks()); }),
       "Angle Arrow Callout BackColor Color Bevel BevelWidth Brush Font Frame Shadow Clip DrawEvery "
       "Gradient MultiLine ShapeStyle Style Symbol Transparency Transparent Visible",
       {{"ArrowLength", "the callout's Length, stored with the callout"}}},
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
  };
}

// ---- writing and reading ---------------------------------------------------------

std::string Saved(TCustomChart* Chart, bool AsText) {
  TMemoryStream s;
  PlotStore::WritePlotStream(Chart, s, true, AsText);
  return s.DataString();
}

// Reads Bytes into Chart; every problem the reader meets is collected.
std::vector<std::string> Load(TCustomChart* Chart, const std::string& Bytes) {
  std::vector<std::string> problems;
  TMemoryStream s;
  s.WriteString(Bytes);
  s.SetPosition(0);
  PlotStore::ReadPlotStream(Chart, s, true, [&](TReader&, const std::string& Message) {
    problems.push_back(Message);
    return true;
  });
  return problems;
}

struct TCase {
  TStreamedClass Class;
  bool AsText;
};

void PrintTo(const TCase& C, std::ostream* Os) { *Os << C.Class.Name << (C.AsText ? " (text)" : " (binary)"); }

std::string CaseName(const testing::TestParamInfo<TCase>& Info) {
  return Info.param.Class.Name + (Info.param.AsText ? "_Text" : "_Binary");
}

std::vector<TCase> Cases() {
  std::vector<TCase> cases;
  for (const TStreamedClass& c : StreamedClasses())
    for (bool asText : {false, true}) cases.push_back({c, asText});
  return cases;
}

class PublishedPropertiesRoundTrip : public testing::TestWithParam<TCase> {};

TEST_P(PublishedPropertiesRoundTrip, EveryPublishedPropertyComesBackFromAChartFile) {
  const TStreamedClass& K = GetParam().Class;
  struct TCharts {
    TCustomChart* Fresh = Create<TChart>(nullptr);
    TCustomChart* Src = Create<TChart>(nullptr);
    TCustomChart* Dst = Create<TChart>(nullptr);
    ~TCharts() {
      Fresh->Free();
      Src->Free();
      Dst->Free();
    }
  } charts;
  TCustomChart* fresh = charts.Fresh;
  TCustomChart* src = charts.Src;
  TCustomChart* dst = charts.Dst;
  TPersistent* original = K.Object(*fresh, true);
  TPersistent* obj = K.Object(*src, true);
  ASSERT_TRUE(obj && original);
  const TClass cls = obj->ClassType();

  // Every published name is a streamed property, set away from its default.
  const TNames published = Split(K.Published);
  for (const std::string& name : published) {
    const TPropInfo* P = cls->FindProperty(name);
    if (!P) {
      ADD_FAILURE() << cls->ClassName() << " does not stream its published property " << name;
      continue;
    }
    const std::string refused = GiveOtherValue(obj, *P, 0, original);
    if (!refused.empty()) ADD_FAILURE() << cls->ClassName() << "." << name << ": " << refused;
  }
  // A component reference is stored by name: the tools' series are set when made.
  const TDump before = Dump(original);
  const TDump set = Dump(obj);
  for (const std::string& name : published) {
    if (!cls->FindProperty(name)) continue;
    if (Under(set, name) == Under(before, name))
      ADD_FAILURE() << cls->ClassName() << "." << name << " kept its default; the test could not change it";
  }
  // Events are not properties of the table: nothing could carry them.
  for (const std::string& name : Split(K.Events))
    EXPECT_EQ(cls->FindProperty(name), nullptr) << cls->ClassName() << "." << name << " is an event";
  for (const auto& [name, reason] : K.NotStreamed) {
    const TPropInfo* P = cls->FindProperty(name);
    EXPECT_TRUE(!P || !P->IsStored(obj) || P->IsReadOnly()) << cls->ClassName() << "." << name << ": " << reason;
  }

  const std::vector<std::string> problems = Load(dst, Saved(src, GetParam().AsText));
  EXPECT_EQ(problems, std::vector<std::string>());
  TPersistent* back = K.Object(*dst, false);
  ASSERT_NE(back, nullptr) << K.Name << " did not come back";
  const TDump after = Dump(back);
  for (const auto& [path, value] : set) {
    auto it = after.find(path);
    const std::string got = it == after.end() ? "(missing)" : it->second;
    EXPECT_EQ(got, value) << cls->ClassName() << "." << path << " was written as '" << value << "', read back as '"
                          << got << "' (default '" << (before.count(path) ? before.at(path) : "?") << "')";
  }
}

INSTANTIATE_TEST_SUITE_P(ChartFiles, PublishedPropertiesRoundTrip, testing::ValuesIn(Cases()), CaseName);

// Settings at their defaults add nothing to a file: a fresh chart's text form
// names only its colour (which has no stored default), whatever the axes,
// zoom, margins, shapes and walls now carry.
TEST(ChartFiles, AFreshChartWritesNothingButItsColour) {
  TCustomChart* chart = Create<TChart>(nullptr);
  const std::string text = Saved(chart, true);
  chart->Free();
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find(" = ");
    const size_t start = line.find_first_not_of(' ');
    if (eq != std::string::npos) names.push_back(line.substr(start, eq - start));
  }
  EXPECT_EQ(names, std::vector<std::string>{"Color"}) << text;
}

}  // namespace

}  // namespace ChartFilePropertiesTests
