// The tool editor forms through the test seam: each form's rows as a table
// (set-up, control, property written), the series and axis combos of the two
// bases, the forms' own rules, and that opening and closing a form without a
// change leaves its tool as it was.
#include <filesystem>
#include <fstream>

#include "chart/editors/PlotAnnToolEdit.h"
#include "chart/editors/PlotAxisToolEdit.h"
#include "chart/editors/PlotColorLineEditor.h"
#include "chart/editors/PlotCursorEdit.h"
#include "chart/editors/PlotDataTableEditor.h"
#include "chart/editors/PlotEditCha.h"
#include "chart/editors/PlotEditTools.h"
#include "chart/editors/PlotImageToolEdit.h"
#include "chart/editors/PlotDragMarksEdit.h"
#include "chart/editors/PlotSelectorToolEdit.h"
#include "chart/series/PlotBrushDlg.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "chart/editors/PlotPieToolEdit.h"
#include "chart/editors/PlotLightToolEdit.h"
#include "chart/editors/PlotGridBandToolEdit.h"
#include "chart/editors/PlotGanttToolEdit.h"
#include "chart/editors/PlotExtraLegendEdit.h"
#include "chart/editors/PlotDragPointToolEdit.h"
#include "chart/editors/PlotNearestToolEditor.h"
#include "chart/editors/PlotSeriesAnimEdit.h"
#include "chart/editors/PlotToolSeriesEdit.h"
#include "chart/engine/Chart.h"
#include "chart/extras/GanttCh.h"
#include "chart/extras/PlotDataTableTool.h"
#include "chart/extras/PlotDragPoint.h"
#include "chart/extras/PlotExtraLegendTool.h"
#include "chart/extras/PlotGanttTool.h"
#include "chart/extras/PlotLighting.h"
#include "chart/extras/PlotPieTool.h"
#include "chart/extras/PlotSelectorTool.h"
#include "chart/extras/PlotSeriesBandTool.h"
#include "chart/extras/PlotSurfaGrid.h"
#include "chart/extras/PlotSurfaceTool.h"
#include "chart/extras/PlotTransposeTool.h"
#include "chart/series/PlotEdiFont.h"
#include "chart/series/PlotEdiGrad.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "chart/series/tests/StyleDialogFixture.h"
#include "platform/gdi/Graphics.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TabCtrls.h"

namespace ToolEditorFormsTests {

// The extra tools whose forms live here, started and ended one unit at a time
// (their registration stays with the units the test needs).
const std::pair<void (*)(), void (*)()> AidUnits[] = {
    {&PlotDataTableTool::Initialization, &PlotDataTableTool::Finalization},
    {&PlotDragPoint::Initialization, &PlotDragPoint::Finalization},
    {&PlotGanttTool::Initialization, &PlotGanttTool::Finalization},
    {&PlotPieTool::Initialization, &PlotPieTool::Finalization},
    {&PlotSelectorTool::Initialization, &PlotSelectorTool::Finalization},
    {&PlotSeriesBandTool::Initialization, &PlotSeriesBandTool::Finalization},
    {&PlotExtraLegendTool::Initialization, &PlotExtraLegendTool::Finalization},
    {&PlotLighting::Initialization, &PlotLighting::Finalization},
    {&PlotSurfaceTool::Initialization, &PlotSurfaceTool::Finalization},
    {&PlotTransposeTool::Initialization, &PlotTransposeTool::Finalization}};

// The fixture holds one chart with two line series and offers the steps the tests share. MakeTool
// builds a tool bound to that chart, Open shows the tool's own form and runs a script inside it,
// and PropertyText reads the result back from the tool. A script works while the form is open.
// Checks after Open see the tool once its form is gone.
class ToolForms : public StyleDialogTest {
protected:
  // Classes are registered before any object is made, because MakeTool later finds tools by class
  // name and Open finds forms the same way. The base set-up runs ahead of everything here.
  void SetUp() override {
    StyleDialogTest::SetUp();
    Series::Initialization();
    PlotTools::RegisterTools();
    for (const auto& U : AidUnits) U.first();
    ChartEditors::Initialize();
    // The root of ownership: chart, series, tools and forms are all created with it, so a test
    // need not free what it leaves behind.
    Owner = new TComponent(nullptr);
    Chart = Create<TChart>(Owner);
    // LightBarsSpanTheChartWithTheCentreForMinusOne relies on this size: 400 and 300 are its bar
    // ends, 200 and 150 its centres.
    Chart->SetBounds(400, 300);
    for (const char* Title : {"Alpha", "Beta"}) {
      auto* S = Create<TLineSeries>(Owner);
      S->SetTitle(Title);
      Chart->AddSeries(S);
      // The values are 0, 1, 4, 9 and 16. DragMarksResetsTheToolsSeriesOrAll uses the mark at
      // index 1, so a series needs at least two points.
      for (int i = 0; i < 5; ++i) S->Add(i * i);
      // Lines keeps the order of the chart, so Lines[0] is Alpha and Lines[1] is Beta. In a combo
      // that starts with "(none)" or "(all)" they are items 1 and 2.
      Lines.push_back(S);
    }
  }
  // The objects go first and the units after them, so no tool outlives the unit that registered
  // its class.
  void TearDown() override {
    Owner->Free();
    for (const auto& U : AidUnits) U.second();
  }

  // A tool of class Name on the chart, bound to the first series or the left axis.
  TPlotCustomTool* MakeTool(const std::string& Name) {
    // Name must be a registered class, since the lookup result is used at once. The cast brings
    // the new object to the common tool base.
    auto* T = dynamic_cast<TPlotCustomTool*>(ClassInfo::FindClass(Name)->CreateInstance(Owner));
    T->SetParentChart(Chart);
    // The casts decide the binding: a tool of neither base gets the chart alone. A test that needs
    // another series sets it after MakeTool, as the Gantt and drag marks tests do.
    if (auto* S = dynamic_cast<TPlotCustomToolSeries*>(T)) S->SetSeries(Lines[0]);
    if (auto* A = dynamic_cast<TPlotCustomToolAxis*>(T)) A->SetAxis(Chart->LeftAxis());
    return T;
  }
  // Opens the form the tool names, modally through the seam, and runs Script in it.
  void Open(TPlotCustomTool* Tool, const std::function<void(TForm&)>& Script) {
    // The tool gives only the name of its form class, so this also checks that the form is
    // registered. A failed ASSERT leaves Open but not the calling test, which carries on with the
    // tool unchanged.
    TClass K = ClassInfo::GetClass(Tool->EditorFormName());
    ASSERT_NE(K, nullptr) << Tool->EditorFormName();
    auto* F = dynamic_cast<TForm*>(K->CreateInstance(Owner));
    ASSERT_NE(F, nullptr);
    // The form learns its tool from Tag. The cast to TObject* comes before the cast to an integer
    // because a pointer to a base may differ from one to the derived class, and the number must
    // stand for the same pointer type on both sides.
    F->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(Tool));
    bool Ran = false;
    // This only registers the handler; it runs when ShowModal is called below. Its mrOk is the
    // modal result with which the form closes.
    Modal<TForm>([&](TForm& Form) {
      Ran = true;
      Script(Form);
      return mrOk;
    });
    F->ShowModal();
    // The form is destroyed before Open returns, so a caller that then reads the tool sees what
    // was really written to it and not something still held in a control.
    F->Free();
    // Without this check a form that never reached the handler would skip the script and all its
    // expectations, and the test would pass.
    EXPECT_TRUE(Ran);
  }
  template <class T>
  static T* Find(TForm& Form, const char* Name) {
    auto* C = dynamic_cast<T*>(Form.FindComponent(Name));
    EXPECT_NE(C, nullptr) << Name;
    return C;
  }
  // Path may be dotted: for "Legend.Visible" ResolvePath yields the legend as Holder and Visible
  // as the property. A path that does not resolve gives a text such as "<no Legend.Visible>", so
  // the comparison fails with the path in its message.
  static std::string PropertyText(TObject* Root, const std::string& Path) {
    TObject* Holder = nullptr;
    const TPropInfo* P = nullptr;
    if (!PlotPenDlg::ResolvePath(Root, Path, Holder, P)) return "<no " + Path + ">";
    return P->GetText(Holder);
  }
  // Copies the entries into a vector so that a test can compare the whole list, order included, in
  // one expectation.
  static std::vector<std::string> Items(const TComboFlat& Combo) {
    std::vector<std::string> R;
    for (int i = 0; i < Combo.Items()->Count(); ++i) R.push_back(Combo.Items()->Strings(i));
    return R;
  }
  // Sets the index first and then calls Change itself, so that the form's change handling runs and
  // finds the new item. Act does the same for combos.
  static void Choose(TComboFlat* Combo, int Item) {
    Combo->SetItemIndex(Item);
    Combo->Change();
  }
  TComponent* Owner = nullptr;
  TChart* Chart = nullptr;
  std::vector<TLineSeries*> Lines;
};

// What the user does to a named control.
enum class TAct { Check, Text, Item, Position };

// One row of the table test: make the tool, prepare it, do one thing to one control, then compare
// one property. For example, typing "400" into ETrans of a TColorBandTool must leave Transparency
// at "100".
struct RowCase {
  const char* Tool;
  // May be empty, and the loop tests for that before calling. It runs before the form opens, so
  // the form loads the prepared state.
  std::function<void(TPlotCustomTool*)> SetUp;
  const char* Control;
  TAct Act;
  // Read for every act except Text; Text rows leave it at 0.
  int Number;           // check state, item or position
  const char* Text;     // the typed text
  // A path for PropertyText, so it can reach into a sub-object, as "Callout.Distance" or
  // "Series2.Title" do.
  const char* Property;
  // Compared as text: enumerations by the name of the value, booleans as "True" or "False",
  // numbers in decimal.
  const char* Expected;  // the property's text afterwards
};

// Carries out the act of one row on the open form. The ASSERTs leave only this function, so a row
// with a wrong control name fails and the table goes on with the next row.
void Act(TForm& F, const RowCase& C) {
  TComponent* Control = F.FindComponent(C.Control);
  ASSERT_NE(Control, nullptr) << C.Control;
  switch (C.Act) {
    case TAct::Check:
      // The type is checked before the static_cast, so a control that has become another class
      // fails its row with its name instead of being used as the wrong type.
      ASSERT_TRUE(dynamic_cast<TCheckBox*>(Control)) << C.Control;
      static_cast<TCheckBox*>(Control)->SetChecked(C.Number != 0);
      break;
    case TAct::Text:
      ASSERT_TRUE(dynamic_cast<TEdit*>(Control)) << C.Control;
      static_cast<TEdit*>(Control)->SetText(C.Text);
      break;
    case TAct::Item:
      // Item serves two kinds of control. A radio group needs only the new index, while a combo
      // also needs the call of Change.
      if (auto* R = dynamic_cast<TRadioGroup*>(Control)) {
        R->SetItemIndex(C.Number);
      } else {
        ASSERT_TRUE(dynamic_cast<TComboFlat*>(Control)) << C.Control;
        static_cast<TComboFlat*>(Control)->SetItemIndex(C.Number);
        static_cast<TComboFlat*>(Control)->Change();
      }
      break;
    case TAct::Position:
      // A Position row must name a track bar or a scroll bar, because whatever is not the first is
      // taken to be the second.
      if (auto* T = dynamic_cast<TTrackBar*>(Control))
        T->SetPosition(C.Number);
      else
        static_cast<TScrollBar*>(Control)->SetPosition(C.Number);
      break;
  }
}

// The rows do not depend on each other: each has its own tool, which is freed before the next row
// starts.
TEST_F(ToolForms, EachRowWritesItsProperty) {
  // Makes a set-up that turns a boolean property off. Path is captured by value because the
  // returned function is called later from the table, when the parameter of this outer lambda is
  // gone.
  const auto Off = [](const char* Path) {
    return [Path](TPlotCustomTool* T) { PlotToolSeriesEdit::SetProperty(T, Path, false); };
  };
  const auto Value = [](const char* Path, double V) {
    return [Path, V](TPlotCustomTool* T) { PlotToolSeriesEdit::SetProperty(T, Path, V); };
  };
  // Some rows pin down bad input. A number out of range goes to the nearest limit ("400" gives
  // 100, "0" gives 1), and text that does not fit the type leaves the old value ("abc" keeps 7,
  // "1.5" for YPosition keeps 0). Item order belongs to the form: item 1 of CBButton is mbRight
  // for TDrawLineTool but mbMiddle for TRotateTool. Rows with Off first switch off the automatic
  // setting that governs their edit.
  const RowCase Cases[] = {
      {"TCursorTool", {}, "CBStyle", TAct::Item, 0, "", "Style", "cssHorizontal"},
      {"TCursorTool", {}, "CBSnap", TAct::Check, 1, "", "Snap", "True"},
      {"TCursorTool", {}, "CBZ", TAct::Check, 1, "", "UseSeriesZ", "True"},
      {"TCursorTool", {}, "CBFollow", TAct::Check, 1, "", "FollowMouse", "True"},
      {"TCursorTool", {}, "EPixels", TAct::Text, 0, "12", "ClickTolerance", "12"},
      {"TColorLineTool", {}, "EValue", TAct::Text, 0, "2.5", "Value", "2.5"},
      {"TColorLineTool", Value("Value", 7), "EValue", TAct::Text, 0, "abc", "Value", "7"},
      {"TColorLineTool", {}, "CBStyle", TAct::Item, 2, "", "Style", "clCenter"},
      {"TColorLineTool", {}, "CBAllowDrag", TAct::Check, 0, "", "AllowDrag", "False"},
      {"TColorLineTool", {}, "CBDragRepaint", TAct::Check, 1, "", "DragRepaint", "True"},
      {"TColorLineTool", {}, "CBNoLimitDrag", TAct::Check, 1, "", "NoLimitDrag", "True"},
      {"TColorLineTool", {}, "CBDrawBehind", TAct::Check, 1, "", "DrawBehind", "True"},
      {"TColorLineTool", {}, "CBDraw3D", TAct::Check, 0, "", "Draw3D", "False"},
      {"TColorBandTool", {}, "EStart", TAct::Text, 0, "1.5", "StartValue", "1.5"},
      {"TColorBandTool", {}, "EEnd", TAct::Text, 0, "-3", "EndValue", "-3"},
      {"TColorBandTool", {}, "CBStart", TAct::Check, 1, "", "ResizeStart", "True"},
      {"TColorBandTool", {}, "CBEnd", TAct::Check, 1, "", "ResizeEnd", "True"},
      {"TColorBandTool", {}, "ETrans", TAct::Text, 0, "40", "Transparency", "40"},
      {"TColorBandTool", {}, "ETrans", TAct::Text, 0, "400", "Transparency", "100"},
      {"TColorBandTool", {}, "CBDrawBehind", TAct::Check, 0, "", "DrawBehind", "False"},
      {"TColorBandTool", {}, "CBBeforeAxes", TAct::Check, 1, "", "DrawBehindAxes", "True"},
      {"TAxisArrowTool", {}, "ELength", TAct::Text, 0, "30", "Length", "30"},
      {"TAxisArrowTool", {}, "Edit1", TAct::Text, 0, "25", "ScrollPercent", "25"},
      {"TAxisArrowTool", {}, "Edit1", TAct::Text, 0, "0", "ScrollPercent", "1"},
      {"TAxisArrowTool", {}, "ESize", TAct::Text, 0, "70", "SizePercent", "70"},
      {"TAxisArrowTool", {}, "EWidth", TAct::Text, 0, "12", "HeadWidth", "12"},
      {"TAxisArrowTool", {}, "CBPos", TAct::Item, 0, "", "Position", "aaStart"},
      {"TAxisArrowTool", {}, "CBInv", TAct::Check, 1, "", "ScrollInverted", "True"},
      {"TDrawLineTool", {}, "CBButton", TAct::Item, 1, "", "Button", "mbRight"},
      {"TDrawLineTool", {}, "CBButton", TAct::Item, 2, "", "Button", "mbMiddle"},
      {"TDrawLineTool", {}, "CBEnable", TAct::Check, 0, "", "EnableDraw", "False"},
      {"TDrawLineTool", {}, "CBSelect", TAct::Check, 0, "", "EnableSelect", "False"},
      {"TDrawLineTool", {}, "CBSelectNew", TAct::Check, 0, "", "SelectNewLines", "False"},
      {"TDrawLineTool", {}, "EPixels", TAct::Text, 0, "7", "ClickTolerance", "7"},
      {"TRotateTool", {}, "CBInverted", TAct::Check, 1, "", "Inverted", "True"},
      {"TRotateTool", {}, "CBStyle", TAct::Item, 2, "", "Style", "rsElevation"},
      {"TRotateTool", {}, "CBButton", TAct::Item, 1, "", "Button", "mbMiddle"},
      {"TRotateTool", {}, "CBButton", TAct::Item, 2, "", "Button", "mbRight"},
      {"TNearestTool", {}, "CBStyle", TAct::Item, 3, "", "Style", "hsDiamond"},
      {"TNearestTool", {}, "Edit1", TAct::Text, 0, "50", "Size", "50"},
      {"TNearestTool", {}, "CBFull", TAct::Check, 0, "", "FullRepaint", "False"},
      {"TMarksTipTool", {}, "RGMouseAction", TAct::Item, 1, "", "MouseAction", "mtmClick"},
      {"TMarksTipTool", {}, "CBMarkStyle", TAct::Item, 0, "", "Style", "smsValue"},
      {"TMarksTipTool", {}, "CBMarkStyle", TAct::Item, 9, "", "Style", "smsXY"},
      {"TSeriesAnimationTool", {}, "SBSteps", TAct::Position, 250, "", "Steps", "250"},
      {"TSeriesAnimationTool", {}, "CBStartMin", TAct::Check, 0, "", "StartAtMin", "False"},
      {"TSeriesAnimationTool", Off("StartAtMin"), "EStart", TAct::Text, 0, "4.5", "StartValue", "4.5"},
      {"TSeriesAnimationTool", {}, "Edit1", TAct::Text, 0, "3", "DrawEvery", "3"},
      {"TSeriesAnimationTool", {}, "ComboFlat1", TAct::Item, 2, "", "Loop", "salCircular"},
      {"TGridBandTool", {}, "Edit1", TAct::Text, 0, "30", "Band1.Transparency", "30"},
      {"TAnnotationTool", {}, "CBTextAlign", TAct::Item, 1, "", "TextAlignment", "taCenter"},
      {"TAnnotationTool", {}, "CBTextAlign", TAct::Item, 2, "", "TextAlignment", "taRightJustify"},
      {"TAnnotationTool", {}, "CBPos", TAct::Item, 3, "", "Position", "ppRightBottom"},
      {"TAnnotationTool", {}, "CBCustPos", TAct::Check, 1, "", "Shape.CustomPosition", "True"},
      {"TAnnotationTool", {}, "CBUnits", TAct::Item, 0, "", "PositionUnits", "muPercent"},
      {"TAnnotationTool", {}, "CBAutoSize", TAct::Check, 0, "", "AutoSize", "False"},
      {"TAnnotationTool", Off("AutoSize"), "ECustWidth", TAct::Text, 0, "120", "Width", "120"},
      {"TAnnotationTool", {}, "EArrowDist", TAct::Text, 0, "-15", "Callout.Distance", "-15"},
      {"TAnnotationTool", {}, "CBHead", TAct::Item, 2, "", "Callout.ArrowHead", "ahSolid"},
      {"TAnnotationTool", {}, "Edit1", TAct::Text, 0, "12", "Callout.ArrowHeadSize", "12"},
      {"TAnnotationTool", {}, "EX", TAct::Text, 0, "33", "Callout.XPosition", "33"},
      {"TAnnotationTool", {}, "EY", TAct::Text, 0, "1.5", "Callout.YPosition", "0"},
      {"TDataTableTool", {}, "CBInverted", TAct::Check, 1, "", "Inverted", "True"},
      {"TDataTableTool", {}, "CBAutoPos", TAct::Check, 0, "", "AutoPosition", "False"},
      {"TDataTableTool", Off("AutoPosition"), "Edit1", TAct::Text, 0, "-40", "Left", "-40"},
      {"TDataTableTool", Off("AutoPosition"), "Edit2", TAct::Text, 0, "60", "Top", "60"},
      {"TDataTableTool", {}, "CBLegVisible", TAct::Check, 0, "", "Legend.Visible", "False"},
      {"TDataTableTool", {}, "CBFontColor", TAct::Check, 1, "", "Legend.FontSeriesColor", "True"},
      {"TDataTableTool", {}, "CBOtherSide", TAct::Check, 1, "", "Legend.OtherSide", "True"},
      {"TDragPointTool", {}, "RGStyle", TAct::Item, 1, "", "DragStyle", "dsY"},
      {"TDragPointTool", {}, "RGStyle", TAct::Item, 0, "", "DragStyle", "dsX"},
      {"TGanttTool", {}, "Edit1", TAct::Text, 0, "9", "MinPixels", "9"},
      {"TGanttTool", {}, "CBDrag", TAct::Check, 0, "", "AllowDrag", "False"},
      {"TGanttTool", {}, "CBResize", TAct::Check, 0, "", "AllowResize", "False"},
      {"TPieTool", {}, "RGStyle", TAct::Item, 1, "", "Style", "ptExplode"},
      {"TSelectorTool", {}, "ESize", TAct::Text, 0, "6", "HandleSize", "6"},
      {"TSelectorTool", {}, "ESize", TAct::Text, 0, "0", "HandleSize", "1"},
      {"TSelectorTool", {}, "CBAllowDrag", TAct::Check, 0, "", "AllowDrag", "False"},
      {"TSelectorTool", {}, "CBResizeChart", TAct::Check, 1, "", "AllowResizeChart", "True"},
      {"TSeriesBandTool", {}, "CBDrawBehind", TAct::Check, 0, "", "DrawBehindSeries", "False"},
      {"TSeriesBandTool", {}, "ETrans", TAct::Text, 0, "40", "Transparency", "40"},
      {"TSeriesBandTool", {}, "CBSeries2", TAct::Item, 2, "", "Series2.Title", "Beta"},
      {"TLightTool", {}, "CBFollow", TAct::Check, 1, "", "FollowMouse", "True"},
      {"TLightTool", {}, "TBLeft", TAct::Position, 120, "", "Left", "120"},
      {"TLightTool", {}, "TBTop", TAct::Position, 80, "", "Top", "80"},
      {"TLightTool", {}, "TBFactor", TAct::Position, 55, "", "Factor", "55"},
      {"TLightTool", {}, "CBStyle", TAct::Item, 1, "", "Style", "lsSpotLight"},
  };
  for (const RowCase& C : Cases) {
    TPlotCustomTool* T = MakeTool(C.Tool);
    if (C.SetUp) C.SetUp(T);
    Open(T, [&](TForm& F) { Act(F, C); });
    // Read after the form has closed, so closing must not undo or overwrite what the control
    // wrote.
    EXPECT_EQ(PropertyText(T, C.Property), C.Expected) << C.Tool << " " << C.Control;
    T->Free();
  }
}

// Whether Key lies in an object of which Snapshot holds nothing: one that
// did not exist before.
bool MadeOnRead(const std::map<std::string, std::string>& Snapshot, const std::string& Key) {
  // The last dot splits off the property name: "A.B.C" gives the object "A.B.". A key without a
  // dot is a property of the tool itself, and the tool was there before, so the answer is false.
  const size_t Dot = Key.rfind('.');
  if (Dot == std::string::npos) return false;
  // The dot stays in the prefix, so that "A.B." does not also match keys of a neighbour such as
  // "A.Bx.C".
  const std::string Object = Key.substr(0, Dot + 1);
  // The map is sorted, so keys that begin with the prefix stand together and the first of them is
  // what lower_bound finds. Looking at that one entry is enough to know whether there are any.
  const auto It = Snapshot.lower_bound(Object);
  return It == Snapshot.end() || It->first.compare(0, Object.size(), Object) != 0;
}

// Walks the registered tool types rather than a written list, so a newly registered tool is
// covered without a change here. It must then have a form that Open can find.
TEST_F(ToolForms, OpeningAndClosingEveryFormChangesNothing) {
  // With a pie on the chart the pie tool's combo has an entry to load; without one that list is
  // empty and disabled.
  auto* Pie = Create<TPieSeries>(Owner);
  Chart->AddSeries(Pie);
  int32_t Forms = 0;
  for (TClass K : Chart::ToolTypes().Items()) {
    TPlotCustomTool* T = MakeTool(K->ClassName());
    // Values beyond the controls' ranges load without stopping the page.
    for (const char* P : {"ClickTolerance", "Size", "DrawEvery", "HandleSize", "MinPixels", "Length", "Left", "Top"})
      PlotToolSeriesEdit::SetProperty(T, P, static_cast<int64_t>(60000));
    // Taken after the large values are set, so the comparison is with what the tool really kept,
    // whether or not it limited them itself.
    const auto Before = PlotPenDlg::Snapshot(T);
    // The empty script leaves loading and closing as the only things that could write to the tool.
    Open(T, [](TForm&) {});
    ++Forms;
    const auto After = PlotPenDlg::Snapshot(T);
    for (const auto& [Key, Text] : Before) {
      // An ASSERT, because at() in the next line would throw for a key that is gone.
      ASSERT_TRUE(After.count(Key)) << K->ClassName() << " lost " << Key;
      EXPECT_EQ(After.at(Key), Text) << K->ClassName() << " " << Key;
    }
    // Style objects made on first read (a font's gradient) may appear; nothing else.
    for (const auto& [Key, Text] : After) {
      if (!Before.count(Key)) {
        EXPECT_TRUE(MadeOnRead(Before, Key)) << K->ClassName() << " " << Key;
      }
    }
    T->Free();
  }
  // A lower bound guards the loop itself: with an empty or shortened registry the checks above
  // would pass without having looked at much.
  EXPECT_GE(Forms, 26);
}

// The size is far beyond what the control can show. The form must display its limit, go on loading
// the remaining controls, and not send the limited number back to the tool.
TEST_F(ToolForms, OutOfRangeValueLeavesTheRestOfThePageLoaded) {
  auto* T = static_cast<TNearestTool*>(MakeTool("TNearestTool"));
  T->SetSize(5000);
  // Set to false so that the box has something to load: the table above unticks this box as a
  // change, so a tool left as made would prove little.
  T->FullRepaint = false;
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TNearestToolEdit&>(Form);
    EXPECT_EQ(F.Edit1->GetText(), "200") << "shown at the up-down's end";
    EXPECT_FALSE(F.CBFull->GetChecked()) << "the rows after it loaded";
    EXPECT_EQ(F.CBStyle->GetItemIndex(), 1);
  });
  // If showing 200 had raised the edit's change handling during loading, the tool would now hold
  // 200 in place of 5000.
  EXPECT_EQ(T->GetSize(), 5000) << "nothing written by loading";
}

TEST_F(ToolForms, SeriesComboListsNoneFirstAndWritesTheChoice) {
  auto* T = static_cast<TCursorTool*>(MakeTool("TCursorTool"));
  // Beta replaces the Alpha that MakeTool bound. With "(none)" at 0, series i is item i + 1, hence
  // the 2 expected below.
  T->SetSeries(Lines[1]);
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TCursorToolEditor&>(Form);
    EXPECT_EQ(Items(*F.CBSeries), (std::vector<std::string>{"(none)", "Alpha", "Beta"}));
    EXPECT_EQ(F.CBSeries->GetItemIndex(), 2);
    EXPECT_TRUE(F.CBSnap->GetEnabled());
    Choose(F.CBSeries, 1);
    // Checked while the form is still open: a choice is written at once and does not wait for the
    // form to close.
    EXPECT_EQ(T->GetSeries(), Lines[0]);
    // "(none)" unbinds the tool; snapping needs a series.
    Choose(F.CBSeries, 0);
    EXPECT_EQ(T->GetSeries(), nullptr);
    EXPECT_FALSE(F.CBSnap->GetEnabled());
    EXPECT_FALSE(F.CBZ->GetEnabled());
  });
  // A tool without a series shows "(none)" and snapping disabled.
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TCursorToolEditor&>(Form);
    EXPECT_EQ(F.CBSeries->GetItemIndex(), 0);
    EXPECT_FALSE(F.CBSnap->GetEnabled());
    EXPECT_FALSE(F.CBZ->GetEnabled());
  });
  // A chart without series: only "(none)", disabled.
  auto* Empty = Create<TChart>(Owner);
  // Moves the tool, unbound by now, to a chart with no series.
  T->SetParentChart(Empty);
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TCursorToolEditor&>(Form);
    EXPECT_EQ(Items(*F.CBSeries), std::vector<std::string>{"(none)"});
    EXPECT_FALSE(F.CBSeries->GetEnabled());
  });
}

// For each entry the form is opened twice, once to choose the axis and once to see that the same
// entry is shown for it. This tests both directions of the mapping.
TEST_F(ToolForms, AxisComboMapsItemsToTheChartsAxesBothWays) {
  Chart->CustomAxes()->AddAxis();
  Chart->CustomAxes()->AddAxis();
  TChartAxes& Axes = Chart->GetAxes();
  // Listed in the order of the combo. Items(6) and Items(7) are the two custom axes added above,
  // shown as "Custom 0" and "Custom 1".
  const std::vector<TChartAxis*> Expected = {Chart->LeftAxis(), Chart->RightAxis(), Chart->TopAxis(),
                                             Chart->BottomAxis(), Axes.Items(6), Axes.Items(7)};
  auto* T = static_cast<TColorLineTool*>(MakeTool("TColorLineTool"));
  for (int Item = 0; Item < static_cast<int>(Expected.size()); ++Item) {
    Open(T, [&](TForm& Form) {
      auto& F = dynamic_cast<TAxisToolEditor&>(Form);
      EXPECT_EQ(Items(*F.CBAxis), (std::vector<std::string>{"Left Axis", "Right Axis", "Top Axis", "Bottom Axis",
                                                            "Custom 0", "Custom 1"}));
      Choose(F.CBAxis, Item);
    });
    EXPECT_EQ(T->GetAxis(), Expected[static_cast<size_t>(Item)]) << Item;
    // Shown again, the combo shows the axis just chosen; a custom axis item i is entry i + 2.
    Open(T, [&](TForm& Form) { EXPECT_EQ(dynamic_cast<TAxisToolEditor&>(Form).CBAxis->GetItemIndex(), Item); });
    if (Item >= 4) {
      EXPECT_EQ(T->GetAxis(), Axes.Items(Item + 2));
    }
  }
}

// The four tools share the axis form base, but its pen button shows only for some of them. Where
// it shows, it must edit the tool's own pen object and not a copy, so the pointers are compared.
TEST_F(ToolForms, BorderButtonFollowsThePublishedPen) {
  struct Case {
    const char* Tool;
    bool Visible;
  };
  for (const Case& C : {Case{"TColorLineTool", true}, Case{"TAxisArrowTool", true}, Case{"TGridBandTool", false},
                        Case{"TAxisScrollTool", false}}) {
    TPlotCustomTool* T = MakeTool(C.Tool);
    Open(T, [&](TForm& Form) {
      auto& F = dynamic_cast<TAxisToolEditor&>(Form);
      EXPECT_EQ(F.BPen->GetVisible(), C.Visible) << C.Tool;
      if (C.Visible) {
        EXPECT_EQ(F.BPen->GetPen(), T->Pen());
      }
    });
    T->Free();
  }
  // Without a tool nothing can be chosen.
  auto* F = Create<TAxisToolEditor>(Owner);
  // Tag was not set, so the form comes up with no tool to edit. FormShow is called directly
  // because Open needs a tool.
  F->FormShow(nullptr);
  EXPECT_FALSE(F->BPen->GetEnabled());
  EXPECT_FALSE(F->CBAxis->GetEnabled());
  F->Free();
}

TEST_F(ToolForms, ColourLineValueEditFollowsTheStyle) {
  auto* T = static_cast<TColorLineTool*>(MakeTool("TColorLineTool"));
  // Set before opening, so the first expectation is about loading and the later ones about
  // changing the style in the open form.
  T->SetStyle(TColorLineStyle::clCenter);
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TColorLineToolEditor&>(Form);
    EXPECT_FALSE(F.EValue->GetEnabled());
    Choose(F.CBStyle, 0);
    EXPECT_TRUE(F.EValue->GetEnabled());
    EXPECT_EQ(T->GetStyle(), TColorLineStyle::clCustom);
  });
}

// One button serves two purposes and its caption tells which: it browses while the picture is
// empty and clears it once there is one. The test goes through empty, loaded, saved and cleared in
// that order.
TEST_F(ToolForms, ImageButtonsFollowThePicture) {
  auto* T = static_cast<TChartImageTool*>(MakeTool("TChartImageTool"));
  const std::string File = (std::filesystem::temp_directory_path() / "kv-image-tool.bmp").string();
  // Width and height differ, so that a mix-up of the two would show when the saved file is read
  // back.
  TBitmap(6, 4).SaveToFile(File);
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TChartImageToolEditor&>(Form);
    EXPECT_EQ(F.Button1->GetCaption(), "B&rowse...");
    EXPECT_FALSE(F.BSave->GetEnabled());
    // The answer is queued before the click because the dialog opens, and is answered, inside
    // Click.
    Seam.AnswerFileDialog(TFileDialogResult{{File}, 1});
    F.Button1->Click();
    EXPECT_EQ(T->Picture()->GetWidth(), 6);
    EXPECT_EQ(F.Button1->GetCaption(), "Clea&r");
    EXPECT_TRUE(F.BSave->GetEnabled());
    // Saving offers the picture's own kind.
    const std::string Saved = (std::filesystem::temp_directory_path() / "kv-image-tool-saved.bmp").string();
    // An answer given as a function can look at the request first. Here it checks that a save
    // dialog was asked for and that it offers bitmaps only.
    Seam.AnswerFileDialog([&](const TFileDialogRequest& R) -> std::optional<TFileDialogResult> {
      EXPECT_EQ(R.Kind, TFileDialogKind::Save);
      EXPECT_EQ(R.Filters, (std::vector<std::pair<std::string, std::string>>{{"Bitmaps (*.bmp)", "*.bmp"}}));
      return TFileDialogResult{{Saved}, 1};
    });
    F.BSave->Click();
    // Loading the file into a fresh picture shows that a readable image was written, not just that
    // a file exists.
    TPicture Back;
    Back.LoadFromFile(Saved);
    EXPECT_EQ(Back.GetWidth(), 6);
    EXPECT_EQ(Back.GetHeight(), 4);
    std::filesystem::remove(Saved);
    F.Button1->Click();
    EXPECT_TRUE(T->Picture()->Empty());
    EXPECT_EQ(F.Button1->GetCaption(), "B&rowse...");
  });
  // A file that is no picture: a message, and the picture stays as it was.
  const std::string Bad = (std::filesystem::temp_directory_path() / "kv-image-tool.txt").string();
  { std::ofstream(Bad) << "no picture"; }
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TChartImageToolEditor&>(Form);
    Seam.AnswerFileDialog(TFileDialogResult{{Bad}, 1});
    // The failed load shows a message inside the same click, so both answers must be waiting
    // before it.
    Seam.AnswerMessage(mrOk);
    F.Button1->Click();
    EXPECT_TRUE(T->Picture()->Empty());
    EXPECT_FALSE(F.BSave->GetEnabled());
  });
  std::filesystem::remove(File);
  std::filesystem::remove(Bad);
}

// The form is created and shown by hand instead of through Open, because the test has to ask
// CloseQuery at several moments while the form stays alive.
TEST_F(ToolForms, AnimationFormRefusesToCloseWhileAnimating) {
  auto* T = static_cast<TSeriesAnimationTool*>(MakeTool("TSeriesAnimationTool"));
  auto* F = Create<TSeriesAnimToolEditor>(Owner);
  // Tag must be in place before FormShow, which loads the controls from the tool.
  F->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(T));
  F->FormShow(nullptr);
  EXPECT_TRUE(F->Button1->GetEnabled());
  EXPECT_EQ(F->Button1->GetCaption(), "&Execute !");
  F->Button1->Click();
  EXPECT_TRUE(T->IsAnimating());
  EXPECT_EQ(F->Button1->GetCaption(), "Stop");
  EXPECT_FALSE(F->CloseQuery());
  // The same button now stops. The loop after it steps the tool until it reports that it is no
  // longer animating, so the checks below do not depend on when the stop takes effect.
  F->Button1->Click();
  while (T->IsAnimating()) T->Step();
  // The timer's handler is called directly, so the test need not wait for real time. After it the
  // button must offer to execute again.
  F->Timer1->GetOnTimer()(F->Timer1);
  EXPECT_EQ(F->Button1->GetCaption(), "&Execute !");
  EXPECT_TRUE(F->CloseQuery());
  // Without a series there is nothing to animate.
  Choose(F->CBSeries, 0);
  EXPECT_FALSE(F->Button1->GetEnabled());
  F->Free();
}

TEST_F(ToolForms, AnnotationPositionSizeAndText) {
  auto* T = static_cast<TAnnotationTool*>(MakeTool("TAnnotationTool"));
  // The separator stands between the lines of a text. The memo must show it as two lines, and the
  // last expectation of the test finds it again as "\r".
  T->SetText(std::string("one") + PlotEngine::LabelLineSeparator + "two");
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TAnnotationToolEdit&>(Form);
    EXPECT_EQ(F.PageControl1->GetActivePage(), F.TabOptions);
    EXPECT_GT(F.PageControl1->PageCount(), 4) << "the shape's pages joined";
    EXPECT_EQ(F.MemoText->Lines()->Count(), 2);
    F.MemoText->Lines()->Add("three");
    // The handler is called by hand after the line is added, with the memo as its sender, to make
    // the form write the text to the tool.
    F.MemoText->OnChange(F.MemoText);
    // Without a custom position the left and top controls rest.
    EXPECT_FALSE(F.ECustLeft->GetEnabled());
    EXPECT_FALSE(F.CBUnits->GetEnabled());
    F.CBCustPos->SetChecked(true);
    EXPECT_TRUE(F.ECustLeft->GetEnabled());
    F.ECustLeft->SetText("250");
    EXPECT_EQ(T->GetLeft(), 250);
    // Item 0 is percent. The 250 typed as pixels is out of range in the new unit, so the tool goes
    // to 100 and the edit must follow it.
    Choose(F.CBUnits, 0);
    EXPECT_EQ(T->GetLeft(), 100) << "percent clamps at 100";
    EXPECT_EQ(F.ECustLeft->GetText(), "100");
    // Automatic size rests the size controls.
    EXPECT_FALSE(F.ECustWidth->GetEnabled());
    F.CBAutoSize->SetChecked(false);
    EXPECT_TRUE(F.ECustWidth->GetEnabled());
    // Choosing an automatic place leaves the custom one.
    Choose(F.CBPos, 2);
    EXPECT_FALSE(T->Shape()->GetCustomPosition());
    EXPECT_FALSE(F.CBCustPos->GetChecked());
    EXPECT_FALSE(F.ECustLeft->GetEnabled());
  });
  // Also shows that the text goes back without a separator at its end.
  EXPECT_EQ(T->GetTextValue(), std::string("one\rtwo\rthree"));
}

TEST_F(ToolForms, DataTableAutomaticPositionRestsLeftAndTop) {
  auto* T = static_cast<TDataTableTool*>(MakeTool("TDataTableTool"));
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TDataTableEditor&>(Form);
    EXPECT_EQ(F.GetCaption(), "DataTable editor");
    for (TControl* C : std::initializer_list<TControl*>{F.Edit1, F.Edit2, F.UDLeft, F.UDTop})
      EXPECT_FALSE(C->GetEnabled());
    // Writes the tool's setting and enables the controls in one step. The table rows for Left and
    // Top switch AutoPosition off beforehand for this reason.
    F.CBAutoPos->SetChecked(false);
    EXPECT_TRUE(F.Edit1->GetEnabled());
    EXPECT_TRUE(F.UDTop->GetEnabled());
    // ASSERT leaves the script here, before the pointer is used. The form holds two font editors,
    // one on the table's font and one on the legend's, and the checks below make sure they are not
    // swapped.
    ASSERT_NE(F.FontEditor, nullptr);
    EXPECT_EQ(F.FontEditor->EditedFont, T->Font());
    EXPECT_EQ(F.LegendFontEditor->EditedFont, T->Legend()->Font());
  });
}

TEST_F(ToolForms, ToolsPageEmbedsTheFormTheToolNames) {
  TPlotCustomTool* T = MakeTool("TCursorTool");
  auto* P = new TFormPlotTools(Owner);
  // For this page Tag carries the chart. The form embedded in it gets the tool in its own Tag,
  // just as Open passes it.
  P->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(Chart));
  P->FormShow(nullptr);
  P->SelectTool(T);
  ASSERT_NE(P->ToolEditor(), nullptr);
  EXPECT_TRUE(dynamic_cast<TCursorToolEditor*>(P->ToolEditor()));
  EXPECT_EQ(P->ToolEditor()->Tag, reinterpret_cast<intptr_t>(static_cast<TObject*>(T)));
  P->Free();
}

TEST_F(ToolForms, SeriesCombosListOnlyTheSeriesTheirToolTakes) {
  auto* Gantt = Create<TGanttSeries>(Owner);
  Gantt->SetTitle("Plan");
  Chart->AddSeries(Gantt);
  auto* Pie = Create<TPieSeries>(Owner);
  // The pie is made here but joins the chart only later, so the pie form can be tried without and
  // then with a series to offer.
  Pie->SetTitle("Shares");
  TGanttTool* G = static_cast<TGanttTool*>(MakeTool("TGanttTool"));
  // MakeTool offered the tool a line series; this binds one of the kind the form lists.
  G->SetSeries(Gantt);
  Open(G, [&](TForm& Form) {
    auto& F = dynamic_cast<TGanttToolEditor&>(Form);
    // Alpha and Beta are on the chart too, but they are line series and must be left out.
    EXPECT_EQ(Items(*F.CBSeries), (std::vector<std::string>{"(none)", "Plan"}));
    EXPECT_EQ(F.CBSeries->GetItemIndex(), 1);
    EXPECT_EQ(F.Edit1->GetText(), "5");
    // The cursor combos show and write the tool's cursors.
    const int Hand = F.CBCursor->Items()->IndexOf("HandPoint");
    EXPECT_EQ(F.CBCursor->GetItemIndex(), Hand);
    Choose(F.CBResizeCursor, F.CBResizeCursor->Items()->IndexOf("Cross"));
    EXPECT_EQ(G->CursorResize, crCross);
  });
  // The pie tool: no pie series on the chart, nothing to choose.
  TPlotCustomTool* P = MakeTool("TPieTool");
  Open(P, [&](TForm& Form) {
    auto& F = dynamic_cast<TPieToolEditor&>(Form);
    EXPECT_EQ(F.Label1->GetCaption(), "Pie");
    EXPECT_TRUE(Items(*F.CBSeries).empty());
    EXPECT_FALSE(F.CBSeries->GetEnabled());
    EXPECT_EQ(F.BPen->GetPen(), P->Pen());
  });
  Chart->AddSeries(Pie);
  Open(P, [&](TForm& Form) {
    auto& F = dynamic_cast<TPieToolEditor&>(Form);
    // This combo has no "(none)" entry, so item 0 is already the first pie series.
    EXPECT_EQ(Items(*F.CBSeries), std::vector<std::string>{"Shares"});
    Choose(F.CBSeries, 0);
  });
  EXPECT_EQ(static_cast<TPieTool*>(P)->GetSeries(), Pie);
}

TEST_F(ToolForms, DragPointCursorEditsTheChosenSeries) {
  auto* T = static_cast<TDragPointTool*>(MakeTool("TDragPointTool"));
  // The cursor combo of this form edits the cursor of the chosen series, not one of the tool. It
  // is set before opening to see it loaded.
  Lines[0]->Cursor = crCross;
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TDragPointToolEdit&>(Form);
    EXPECT_TRUE(F.CBCursor->GetEnabled());
    EXPECT_EQ(F.CBCursor->GetItemIndex(), F.CBCursor->Items()->IndexOf("Cross"));
    Choose(F.CBCursor, F.CBCursor->Items()->IndexOf("HandPoint"));
    EXPECT_EQ(Lines[0]->Cursor, crHandPoint);
    // With no series chosen there is no cursor to edit, so the cursor combo is disabled.
    Choose(F.CBSeries, 0);
    EXPECT_FALSE(F.CBCursor->GetEnabled());
  });
  EXPECT_EQ(T->GetSeries(), nullptr);
}

TEST_F(ToolForms, LightBarsSpanTheChartWithTheCentreForMinusOne) {
  auto* T = static_cast<TLightTool*>(MakeTool("TLightTool"));
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TLightToolEditor&>(Form);
    EXPECT_EQ(F.TBLeft->GetMax(), 400);
    EXPECT_EQ(F.TBTop->GetMax(), 300);
    // The tool's -1 stands for the centre and is shown as half of each side: 400 / 2 = 200 and 300
    // / 2 = 150.
    EXPECT_EQ(F.TBLeft->GetPosition(), 200);
    EXPECT_EQ(F.TBTop->GetPosition(), 150);
    EXPECT_FALSE(F.CBFollow->GetChecked()) << "the tool's setting, not the form's initial tick";
  });
  // Had moving the bars during loading written to the tool, Left would be 200 and the light would
  // no longer follow the centre of a resized chart.
  EXPECT_EQ(T->GetLeft(), -1) << "showing the centre writes nothing";
}

TEST_F(ToolForms, ExtraLegendButtonOpensTheLegendEditor) {
  auto* T = static_cast<TExtraLegendTool*>(MakeTool("TExtraLegendTool"));
  Open(T, [&](TForm& Form) {
    bool Shown = false;
    // A second handler, registered from within the first: the form of the tool is already open, so
    // this one answers the dialog that the click brings up.
    Modal<TForm>([&](TForm&) {
      Shown = true;
      return mrOk;
    });
    dynamic_cast<TExtraLegendEditor&>(Form).BEdit->Click();
    EXPECT_TRUE(Shown);
  });
}

TEST_F(ToolForms, GridBandTabsChooseTheBand) {
  auto* T = static_cast<TGridBandTool*>(MakeTool("TGridBandTool"));
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TGridBandToolEdit&>(Form);
    EXPECT_FALSE(F.BPen->GetVisible());
    // One set of controls serves both bands, and the tab decides which. After the switch the edit
    // must write to Band2 only, leaving Band1 at 0, and both buttons must point to Band2's
    // objects.
    F.TabControl1->SelectTab(1);
    F.Edit1->SetText("45");
    EXPECT_EQ(T->Band2()->GetTransparency(), 45);
    EXPECT_EQ(T->Band1()->GetTransparency(), 0);
    EXPECT_EQ(F.ButtonColor1->LinkedObject, T->Band2());
    EXPECT_EQ(F.ButtonGradient1->GetGradient(), T->Band2()->Gradient());
  });
}

TEST_F(ToolForms, DragMarksResetsTheToolsSeriesOrAll) {
  const auto Drag = [this] {
    // Creates the position entry of the mark at index 1 if needed and flags it as moved by the
    // user, the state that the form's button is meant to reset.
    for (TLineSeries* S : Lines) S->Marks()->Positions().EnsurePosition(1)->IsCustom = true;
  };
  // Reads the flag back through an entry that Drag has created, so Drag must run first.
  const auto Custom = [this](int i) { return Lines[static_cast<size_t>(i)]->Marks()->Positions().GetPosition(1)->IsCustom; };
  auto* T = static_cast<TDragMarksTool*>(MakeTool("TDragMarksTool"));
  T->SetSeries(Lines[1]);
  Drag();
  Open(T, [&](TForm& Form) {
    auto& F = dynamic_cast<TDragMarksToolEditor&>(Form);
    // A tool without a series works on all of them, so item 0 reads "(all)" here and not "(none)".
    EXPECT_EQ(Items(*F.CBSeries), (std::vector<std::string>{"(all)", "Alpha", "Beta"}));
    F.Button1->Click();
    EXPECT_TRUE(Custom(0));
    EXPECT_FALSE(Custom(1));
    // "(all)": every series of the chart.
    Choose(F.CBSeries, 0);
    EXPECT_EQ(T->GetSeries(), nullptr);
    // Marks both series as moved again. Beta was reset by the first click, so without this the
    // second click would prove nothing about it.
    Drag();
    F.Button1->Click();
    EXPECT_FALSE(Custom(0));
    EXPECT_FALSE(Custom(1));
  });
  // Without a series "(all)" is selected.
  Open(T, [&](TForm& Form) { EXPECT_EQ(dynamic_cast<TDragMarksToolEditor&>(Form).CBSeries->GetItemIndex(), 0); });
}

TEST_F(ToolForms, SelectorColourAndGridBandPreviewEditTheirBrushes) {
  auto* S = static_cast<TSelectorTool*>(MakeTool("TSelectorTool"));
  Open(S, [&](TForm& Form) {
    // Filled in by the dialog handler and compared after the click. If no dialog opened it stays
    // empty and the comparison with "Color" fails.
    std::string Caption;
    Modal<TBrushDialog>([&](TBrushDialog& D) {
      Caption = D.GetCaption();
      EXPECT_EQ(D.EditedBrush, S->Brush());
      return mrOk;
    });
    dynamic_cast<TSelectorToolEditor&>(Form).BColor->Click();
    EXPECT_EQ(Caption, "Color");
  });
  auto* G = static_cast<TGridBandTool*>(MakeTool("TGridBandTool"));
  Open(G, [&](TForm& Form) {
    auto& F = dynamic_cast<TGridBandToolEdit&>(Form);
    Seam.AnswerColor(TColor(0x123456));
    // The click handler of the preview is called directly, with the preview as sender. No tab was
    // chosen, so the colour goes to Band1.
    F.Draw3D1->OnClick(F.Draw3D1);
    EXPECT_EQ(G->Band1()->GetColor(), TColor(0x123456));
  });
}

}  // namespace ToolEditorFormsTests
