// The harness of the chart-file round trips: each streamed class names the
// properties it publishes; every one is given a value other than its default,
// the chart is written (binary or text) and read into a fresh chart, and every
// property of the class (sub-objects included) is compared. A published name
// that the class does not stream fails by name.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chart/engine/Chart.h"
#include "chart/series/PlotStore.h"
#include "chart/series/Series.h"
#include "platform/gdi/Graphics.h"

namespace ChartFileRoundTrip {

using TNames = std::vector<std::string>;

inline TNames Split(const char* Text) {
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
  // Values below a property that the class computes again after reading (a
  // colour taken from another series at every calculation), each with its reason.
  std::vector<std::pair<const char*, const char*>> Recomputed = {};
  // Puts state outside the chart that the class's properties read and write
  // (a setting of the whole program) back to its default: before reading, so
  // that only the file can bring the written value back, and after the test.
  std::function<void()> ResetShared = {};
};

// Values that the kind-driven choice below would get wrong: limits that must
// stay ordered, ranges that a setter checks, texts a property parses.
inline const std::map<std::string, std::string>& Overrides() {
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
      // A weight is a share between 0 and 1.
      {"TExpAverageFunction.Weight", "0.7"},
      // Indexes in the chart's custom axes: the first is horizontal, the second vertical.
      {"TChartSeries.CustomHorizAxis", "0"},
      {"TChartSeries.CustomVertAxis", "1"},
      {"TPieSeries.AngleSize", "300"},
      {"TCustomBarSeries.BarWidthPercent", "55"},
  };
  return m;
}

inline const std::string* OverrideFor(const TObject* Obj, const std::string& Prop) {
  for (TClass c = Obj->ClassType(); c; c = c->ClassParent()) {
    auto it = Overrides().find(c->ClassName() + "." + Prop);
    if (it != Overrides().end()) return &it->second;
  }
  return nullptr;
}

// Equal as values: an integer default of a real property equals its real value.
inline bool Same(const TPropValue& A, const TPropValue& B) {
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
inline TPropValue OtherValue(const TPropInfo& P, const TObject* Obj, bool FromCurrent) {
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

inline bool IsComponentReference(const TPropInfo& P, TObject* Value) {
  return dynamic_cast<TComponent*>(Value) && !P.IsReadOnly();
}

// Properties that only read older files (never written) are left alone.
inline bool OnlyRead(const TPropInfo& P, const TObject* Obj) { return P.StoredRule && !P.StoredRule(Obj) && !P.HasDefault(); }

inline void GiveOtherValues(TObject* Obj, int Depth);

// A reference to a component (a tool's series, a series' data source) is
// pointed at another component of the chart's owner of the class it takes.
inline std::string ReferToAnother(TObject* Obj, const TPropInfo& P) {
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
inline std::string GiveOtherValue(TObject* Obj, const TPropInfo& P, int Depth, const TObject* Original = nullptr) {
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
      // A sub-object with a setter (a pen, a value list) copies what it is given: only a component is referred to.
      if (!P.IsReadOnly() && P.PropClass && P.PropClass()->InheritsFrom(TComponent::StaticClass()))
        return ReferToAnother(Obj, P);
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

inline void GiveOtherValues(TObject* Obj, int Depth) {
  if (Depth > 3) return;
  for (const TPropInfo* P : Obj->ClassType()->Properties()) {
    if (OnlyRead(*P, Obj)) continue;
    GiveOtherValue(Obj, *P, Depth);
  }
}

// Every property of an object as text, sub-objects and collections by path.
using TDump = std::map<std::string, std::string>;

inline void DumpInto(const TObject* Obj, const std::string& Path, TDump& Out, std::set<const TObject*>& Seen, int Depth) {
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

inline TDump Dump(const TObject* Obj) {
  TDump d;
  std::set<const TObject*> seen;
  DumpInto(Obj, "", d, seen, 0);
  return d;
}

// The entries of a dump below a property (the property itself or its sub-object's).
inline TDump Under(const TDump& D, const std::string& Prop) {
  TDump r;
  for (const auto& [k, v] : D)
    if (k == Prop || k.rfind(Prop + ".", 0) == 0 || k.rfind(Prop + "[", 0) == 0 || k.rfind(Prop + "Count", 0) == 0)
      r[k] = v;
  return r;
}

// ---- where the objects sit -----------------------------------------------------

inline TPersistent* TheChart(TCustomChart& C, bool) { return &C; }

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

// A tool with a series of the class it works on (its reference is a published property too).
template <class TTool, class TSeries = TLineSeries>
TLocate ToolOf() {
  return [](TCustomChart& C, bool Make) -> TPersistent* {
    if (!Make) return C.GetTools().Count() > 0 ? C.GetTools().ToolAt(0) : nullptr;
    auto* s = Create<TSeries>(&C);
    s->SetName("Series1");
    C.AddSeries(s);
    for (int i = 0; i < 6; ++i) s->AppendPoint(i, i);
    auto* t = Create<TTool>(&C);
    t->SetName("Tool1");
    t->SetParentChart(&C);
    return t;
  };
}

// A function that fills the first series from a source series; Fill gives the
// source the points of the kind the function reads.
template <class TFunction, class TResult = TLineSeries, class TSource = TLineSeries>
TLocate FunctionOf(std::function<void(TSource&)> Fill = {}) {
  return [Fill](TCustomChart& C, bool Make) -> TPersistent* {
    if (!Make) {
      for (int i = 0; i < C.SeriesCount(); ++i)
        if (TPlotFunction* f = C.GetSeries(i)->GetFunction()) return f;
      return nullptr;
    }
    auto* source = Create<TSource>(&C);
    source->SetName("Source1");
    C.AddSeries(source);
    if (Fill)
      Fill(*source);
    else
      for (int i = 0; i < 8; ++i) source->AppendPoint(i, 10 + i * i);
    auto* result = Create<TResult>(&C);
    result->SetName("Series1");
    C.AddSeries(result);
    auto* f = Create<TFunction>(&C);
    f->SetName("Function1");
    result->SetFunction(f);
    result->SetDataSource(source);
    return f;
  };
}

// ---- the published properties ----------------------------------------------------

inline const char* Joined(std::initializer_list<const char*> Parts) {
  // Kept for the life of the test program: the table holds plain texts.
  static std::vector<std::unique_ptr<std::string>> texts;
  auto s = std::make_unique<std::string>();
  for (const char* p : Parts) (*s += p) += " ";
  texts.push_back(std::move(s));
  return texts.back()->c_str();
}

// What every series publishes, then the type's own.
inline const char* SeriesWith(const char* Own) {
  return Joined({"Active ShowInEditor ShowInLegend Title Identifier Style SeriesColor ColorEachPoint ColorSource "
                 "Cursor DataSource Depth XLabelsSource Marks PercentFormat ValueFormat HorizAxis VertAxis XValues "
                 "YValues",
                 Own});
}
inline const char* SeriesEvents(const char* Own) {
  return Joined({"AfterDrawValues BeforeDrawValues OnAfterAdd OnBeforeAdd OnClearValues OnClick OnDblClick "
                 "OnGetMarkText OnMouseEnter OnMouseLeave",
                 Own});
}

// What a point series publishes besides the common series properties.
inline const char* const PointProperties = "ClickableLine Pointer Stacked Transparency";

inline const char* const AreaProperties =
    "AreaBrush AreaChartBrush AreaColor AreaLinesPen ClickableLine ColorEachLine Dark3D DrawArea Gradient "
    "InvertedStairs LinePen MultiArea Pointer Stairs Transparency UseYOrigin YOrigin";

inline const char* const BarProperties =
    "AutoBarSize AutoMarkPosition BarStyle BarWidthPercent BevelSize Dark3D DepthPercent Gradient MultiBar "
    "OffsetPercent SideMargins StackGroup TickLines UseYOrigin YOrigin BarBrush BarPen";

inline const char* const PieProperties =
    "AngleSize AutoMarkPosition Dark3D DarkPen ExplodeBiggest MultiPie OtherSlice Shadow UsePatterns PiePen "
    "PieValues CircleBackColor Gradient RotationAngle Circled CustomXRadius CustomYRadius";

// What every function publishes.
inline const char* const PeriodProperties = "Period PeriodStyle PeriodAlign";

// What a series coloured by its values publishes. ColorEachPoint comes again
// after the colour range and palette switches, which turn it off.
inline const char* const Palette =
    "StartColor MidColor EndColor UseColorRange UsePalette PaletteSteps PaletteStyle PaletteMin PaletteStep "
    "UsePaletteMin LegendEvery ColorEachPoint";

inline const char* const AnnotationProperties =
    "Active AutoSize Callout Cursor Position PositionUnits Shape Text TextAlignment Width Height ShowInEditor";

// ---- writing and reading ---------------------------------------------------------

inline std::string Saved(TCustomChart* Chart, bool AsText) {
  TMemoryStream s;
  PlotStore::WritePlotStream(Chart, s, true, AsText);
  return s.DataString();
}

// Reads Bytes into Chart; every problem the reader meets is collected.
inline std::vector<std::string> Load(TCustomChart* Chart, const std::string& Bytes) {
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

// One class through one file form.
struct TCase {
  TStreamedClass Class;
  bool AsText;
};

inline void PrintTo(const TCase& C, std::ostream* Os) { *Os << C.Class.Name << (C.AsText ? " (text)" : " (binary)"); }

inline std::string CaseName(const testing::TestParamInfo<TCase>& Info) {
  return Info.param.Class.Name + (Info.param.AsText ? "_Text" : "_Binary");
}

// Each class in both file forms.
inline std::vector<TCase> Cases(const std::vector<TStreamedClass>& Classes) {
  std::vector<TCase> cases;
  for (const TStreamedClass& c : Classes)
    for (bool asText : {false, true}) cases.push_back({c, asText});
  return cases;
}

// Sets every published property of the class away from its default, writes
// the chart (binary or text), reads it into a fresh chart and compares.
inline void CheckRoundTrip(const TStreamedClass& K, bool AsText) {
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
  struct TResetAfter {
    const std::function<void()>& Reset;
    ~TResetAfter() {
      if (Reset) Reset();
    }
  } resetAfter{K.ResetShared};
  // Taken before any value is given: a property of the whole program moves in both charts at once.
  const TDump before = Dump(original);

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

  const std::string saved = Saved(src, AsText);
  if (K.ResetShared) K.ResetShared();
  const std::vector<std::string> problems = Load(dst, saved);
  EXPECT_EQ(problems, std::vector<std::string>());
  TPersistent* back = K.Object(*dst, false);
  ASSERT_NE(back, nullptr) << K.Name << " did not come back";
  const TDump after = Dump(back);
  for (const auto& [path, value] : set) {
    if (std::any_of(K.Recomputed.begin(), K.Recomputed.end(), [&](const auto& R) { return path == R.first; }))
      continue;
    auto it = after.find(path);
    const std::string got = it == after.end() ? "(missing)" : it->second;
    EXPECT_EQ(got, value) << cls->ClassName() << "." << path << " was written as '" << value << "', read back as '"
                          << got << "' (default '" << (before.count(path) ? before.at(path) : "?") << "')";
  }
}

}  // namespace ChartFileRoundTrip
