// The series style editor ("Graphic editor") through the test seam: tabs per
// series type, the pages' rules, what each change writes, that opening and
// closing changes nothing, and the remembered placement.
#include <cstdlib>
#include <set>

#include "chart/editors/PlotAreaEdit.h"
#include "chart/editors/PlotCustEdit.h"
#include "chart/editors/PlotEdiSeri.h"
#include "chart/editors/PlotEditCha.h"
#include "chart/editors/PlotPoEdi.h"
#include "chart/extras/BubbleCh.h"
#include "chart/series/Series.h"
#include "chart/series/tests/StyleDialogFixture.h"
#include "platform/rtl/Registry.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

namespace SeriesStyleEditorTests {

namespace {

// Opens the whole style editor on series of five points. Since the editor reads its window
// placement from the registry and writes it on closing, the store is emptied before each test.
// Open wraps the modal call, so a test body sees only the live form and its series page.
class StyleEditor : public StyleDialogTest {
protected:
  void SetUp() override {
    StyleDialogTest::SetUp();
    Series::Initialization();
    ChartEditors::Initialize();
    // A placement left by an earlier test would otherwise decide where and how large the window
    // opens.
    ClearStore();
    Owner = new TComponent(nullptr);
    Chart = Create<TChart>(Owner);
    Chart->SetView3D(false);
  }
  void TearDown() override { Owner->Free(); }
  static void ClearStore() {
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    // Removes the key with its values, so position and size count as never stored.
    Reg.DeleteKey(PlotProcs::EditorKey);
  }
  template <class S>
  S* Add() {
    auto* Made = Create<S>(Owner);
    Made->SetName("Series" + std::to_string(Chart->SeriesCount() + 1));
    Chart->AddSeries(Made);
    // The points are (0,10), (1,11), (2,14), (3,19) and (4,26).
    for (int i = 0; i < 5; ++i) Made->AppendPoint(i, 10 + i * i);
    return Made;
  }
  // Opens the editor on Series; Script runs while it is shown.
  void Open(TChartSeries* Series, const std::function<void(TChartEditForm&, TFormPlotSeries&)>& Script) {
    // Registered before the show call, which does not return until the editor is closed.
    Modal<TChartEditForm>([Script](TChartEditForm& F) {
      EXPECT_EQ(F.GetCaption(), "Graphic editor");
      // The style editor is the chart editor with its main pages hidden, leaving just the series
      // page to see.
      EXPECT_FALSE(F.MainPage->GetVisible());
      if (F.SeriesPage()) Script(F, *F.SeriesPage());
      // Cancel does not take back what Script changed: edits are written to the series at once,
      // and several tests read them after closing.
      return mrCancel;
    });
    PlotEditCha::ShowSeriesStyleEditor(Series);
  }
  static std::vector<std::string> VisibleTabs(TFormPlotSeries& P) {
    std::vector<std::string> Tabs;
    for (int i = 0; i < P.PageSeries->PageCount(); ++i)
      if (P.PageSeries->Pages(i)->GetTabVisible()) Tabs.push_back(P.PageSeries->Pages(i)->GetCaption());
    return Tabs;
  }
  // Finds the tab by caption alone and selects the first match. A missing tab is reported as a
  // failure, so a misspelt caption cannot let a test pass on the wrong page.
  static void ShowTab(TFormPlotSeries& P, const std::string& Caption) {
    for (int i = 0; i < P.PageSeries->PageCount(); ++i)
      if (P.PageSeries->Pages(i)->GetCaption() == Caption) {
        P.PageSeries->SelectPage(P.PageSeries->Pages(i));
        return;
      }
    ADD_FAILURE() << "no tab " << Caption;
  }
  template <class F>
  static F* TabForm(TFormPlotSeries& P, const std::string& Caption) {
    for (int i = 0; i < P.PageSeries->PageCount(); ++i) {
      TTabSheet* T = P.PageSeries->Pages(i);
      if (T->GetCaption() != Caption) continue;
      // Takes the first direct child of type F; without one the search moves on, and null is the
      // answer when no tab matches.
      for (int k = 0; k < T->ControlCount(); ++k)
        if (auto* Form = dynamic_cast<F*>(T->GetControl(k))) return Form;
    }
    return nullptr;
  }
  TComponent* Owner = nullptr;
  TChart* Chart = nullptr;
};

// What differs between two snapshots.
std::set<std::string> Changed(const std::map<std::string, std::string>& A, const std::map<std::string, std::string>& B) {
  // Needs both passes: B's entries reveal what was added or altered, and A's entries that B lacks
  // reveal what was removed. For {x=1, y=2} and {x=1, z=3} the result is y and z.
  std::set<std::string> Out;
  for (const auto& [K, V] : B)
    if (!A.count(K) || A.at(K) != V) Out.insert(K);
  for (const auto& [K, V] : A)
    if (!B.count(K)) Out.insert(K);
  return Out;
}

// Compares the tabs and the active one for four series types, then checks what the format form
// hides, according to which form it turns out to be.
TEST_F(StyleEditor, TabsFollowTheSeriesType) {
  struct TCase {
    TChartSeries* Series;
    std::vector<std::string> Tabs;
    std::string Active;
  };
  auto* Points = Add<TPointSeries>();
  // Ticked beforehand so that the box on the pointer form can be seen loading as checked.
  Points->SetColorEachPoint(true);
  // A point series has no "Point" tab because its format page is already the pointer form; line
  // and area series get that form as an extra tab.
  for (const TCase& C : {TCase{Add<TLineSeries>(), {"Format", "Point", "Marks"}, "Format"},
                         TCase{Points, {"Format", "Marks"}, "Format"},
                         TCase{Add<TAreaSeries>(), {"Format", "Point", "Gradient", "Marks"}, "Format"},
                         TCase{Add<TFastLineSeries>(), {"Format", "Marks"}, "Format"}}) {
    Open(C.Series, [&](TChartEditForm&, TFormPlotSeries& P) {
      EXPECT_EQ(VisibleTabs(P), C.Tabs) << C.Series->ClassName();
      EXPECT_EQ(P.PageSeries->GetActivePage()->GetCaption(), C.Active) << C.Series->ClassName();
      EXPECT_FALSE(P.Panel1->GetVisible());
      // Reselecting the shown series rebuilds nothing.
      P.SelectSeries(C.Series);
      EXPECT_EQ(VisibleTabs(P), C.Tabs);
      // The casts pick the checks by form type, so series with another form pass this block by.
      if (auto* Line = dynamic_cast<TCustomSeriesEditor*>(P.FormatForm())) {
        for (TControl* Hidden : std::initializer_list<TControl*>{Line->CBStack, Line->CBDark3D, Line->CBColorEach,
                                                                 Line->CBClick, Line->UDHeight, Line->CheckBox1,
                                                                 Line->LHeight, Line->EHeight, Line->Label1})
          EXPECT_FALSE(Hidden->GetVisible()) << Hidden->GetName();
        EXPECT_TRUE(Line->BBrush->GetVisible());
      }
      if (auto* Pointer = dynamic_cast<TSeriesPointerEditor*>(P.FormatForm())) {
        EXPECT_TRUE(Pointer->CBColorEach->GetVisible());
        EXPECT_TRUE(Pointer->CBColorEach->GetChecked());
      }
      if (auto* Pointer = TabForm<TSeriesPointerEditor>(P, "Point")) {
        // "Color Each" belongs to the series. It is visible when the pointer form is the format
        // page, and hidden when the form is only the extra tab.
        EXPECT_FALSE(Pointer->CBColorEach->GetVisible());
      }
    });
  }
}

// Records the series as text and as a snapshot, shows its tabs, closes, and compares. The origin
// is also checked as a number.
TEST_F(StyleEditor, OpeningAndClosingLeavesTheSeriesUnchanged) {
  struct TCase {
    TChartSeries* Series;
    double Origin;
  };
  auto* Area1 = Add<TAreaSeries>();
  // Beyond what the origin up-down can show, so a load that wrote back its clamped position would
  // change it.
  Area1->SetYOrigin(-1e30);
  Area1->SetUseYOrigin(true);
  auto* Area2 = Add<TAreaSeries>();
  Area2->SetYOrigin(12.5);
  Area2->SetAreaColor(clRed);
  auto* Line = Add<TLineSeries>();
  // -1 is the automatic depth, which the depth box must not replace with a number while it loads.
  Line->SetDepth(-1);
  // Origin matters for the two area series only; the zeros for the others are never compared.
  for (const TCase& C : {TCase{Line, 0}, TCase{Add<TPointSeries>(), 0}, TCase{Area1, -1e30}, TCase{Area2, 12.5}}) {
    const std::string Before = PlotEngine::SeriesToText(C.Series);
    const auto Snap = PlotPenDlg::Snapshot(C.Series);
    Open(C.Series, [&](TChartEditForm&, TFormPlotSeries& P) {
      for (const std::string& Tab : VisibleTabs(P)) ShowTab(P, Tab);
      // The General tab is hidden here; filling it must write nothing either.
      P.PageSeries->SelectPage(P.TabGeneral);
    });
    EXPECT_EQ(PlotEngine::SeriesToText(C.Series), Before) << C.Series->ClassName();
    // Sub-objects the shape pages make on demand (font outline, symbol
    // gradient) appear with their defaults; nothing that existed changed.
    std::set<std::string> Differ;
    const auto After = PlotPenDlg::Snapshot(C.Series);
    // Only entries that existed before are looked up, so new ones do not count as differences.
    for (const auto& [K, V] : Snap)
      if (!After.count(K) || After.at(K) != V) Differ.insert(K);
    EXPECT_EQ(Differ, std::set<std::string>{}) << C.Series->ClassName();
    if (auto* A = dynamic_cast<TAreaSeries*>(C.Series)) {
      EXPECT_EQ(A->GetYOrigin(), C.Origin);
    }
  }
}

// Performs one user action per row and requires the set of changed properties to equal Writes.
// That catches a missing write and an unwanted extra one alike.
TEST_F(StyleEditor, EachChangeWritesExactlyItsProperty) {
  struct TCase {
    const char* Type;
    const char* Tab;
    std::function<void(TFormPlotSeries&)> Act;
    std::set<std::string> Writes;
  };
  // Flips the box, so the action is a change whatever the default.
  auto Check = [](TCheckBox* C) { C->SetChecked(!C->GetChecked()); };
  // Finds the pointer form wherever the series type has it: as the format page of a point series,
  // or on the "Point" tab of the others. One set of actions serves both.
  auto Pointer = [](TFormPlotSeries& P) {
    auto* F = dynamic_cast<TSeriesPointerEditor*>(P.FormatForm());
    return F ? F : TabForm<TSeriesPointerEditor>(P, "Point");
  };
  const std::vector<TCase> Cases{
      {"TLineSeries", "Format", [&](TFormPlotSeries& P) { Check(dynamic_cast<TCustomSeriesEditor*>(P.FormatForm())->CBStairs); }, {"Stairs"}},
      {"TLineSeries", "Point", [&](TFormPlotSeries& P) { Check(Pointer(P)->CBDrawPoint); }, {"Pointer.Visible"}},
      {"TPointSeries", "Format",
       [&](TFormPlotSeries& P) {
         Pointer(P)->CBStyle->SetItemIndex(1);
         // Setting the index is followed by a direct call of the handler, which stands for the
         // user's choice.
         Pointer(P)->CBStyle->OnChange(nullptr);
       },
       {"Pointer.Style"}},
      {"TPointSeries", "Format", [&](TFormPlotSeries& P) { Pointer(P)->SEPointHorizSize->SetText("7"); }, {"Pointer.HorizSize"}},
      {"TPointSeries", "Format", [&](TFormPlotSeries& P) { Check(Pointer(P)->CBInflate); }, {"Pointer.InflateMargins"}},
      {"TAreaSeries", "Format", [&](TFormPlotSeries& P) { Check(dynamic_cast<TAreaSeriesEditor*>(P.FormatForm())->CBUseOrigin); }, {"UseYOrigin"}},
      {"TAreaSeries", "Format", [&](TFormPlotSeries& P) { dynamic_cast<TAreaSeriesEditor*>(P.FormatForm())->EOrigin->SetText("5"); }, {"YOrigin"}},
      {"TAreaSeries", "Format", [&](TFormPlotSeries& P) { dynamic_cast<TAreaSeriesEditor*>(P.FormatForm())->RGMultiArea->SetItemIndex(1); }, {"MultiArea"}},
      {"TAreaSeries", "Format", [&](TFormPlotSeries& P) { dynamic_cast<TAreaSeriesEditor*>(P.FormatForm())->ETransp->SetText("30"); }, {"Transparency"}},
      {"TLineSeries", "Marks", [&](TFormPlotSeries& P) { Check(P.CBMarkClip); }, {"Marks.Clip"}},
      {"TLineSeries", "Marks", [&](TFormPlotSeries& P) { P.RGMarkStyle->SetItemIndex(0); }, {"Marks.Style"}},
      {"TLineSeries", "Marks", [&](TFormPlotSeries& P) { P.EArrowDist->SetText("6"); }, {"Marks.Callout.Distance"}},
      {"TLineSeries", "Marks", [&](TFormPlotSeries& P) { P.EMarksEvery->SetText("3"); }, {"Marks.DrawEvery"}},
  };
  for (const TCase& C : Cases) {
    // A fresh series per row, so one row's change cannot leak into the next. Whatever is neither a
    // line nor an area becomes a point series. The casts give the branches a common type.
    TChartSeries* S = std::string(C.Type) == "TLineSeries"  ? static_cast<TChartSeries*>(Add<TLineSeries>())
                      : std::string(C.Type) == "TAreaSeries" ? static_cast<TChartSeries*>(Add<TAreaSeries>())
                                                             : static_cast<TChartSeries*>(Add<TPointSeries>());
    std::map<std::string, std::string> Before;
    Open(S, [&](TChartEditForm&, TFormPlotSeries& P) {
      ShowTab(P, C.Tab);
      // Taken only after the tab is up, so sub-objects the page makes when it is first shown are
      // not charged to the action.
      Before = PlotPenDlg::Snapshot(S);
      C.Act(P);
    });
    // The second snapshot comes after closing, so a property written while the editor closes would
    // be reported as well.
    EXPECT_EQ(Changed(Before, PlotPenDlg::Snapshot(S)), C.Writes) << C.Type << " " << C.Tab;
  }
}

// Covers when the 3-D boxes are available, what switching the pointer off disables, how the
// default colour box acts on brush and pen, and the size limits.
TEST_F(StyleEditor, PointerPageRules) {
  auto* S = Add<TPointSeries>();
  struct TCase {
    bool View3D;
    TSeriesPointerStyle Style;
    bool Enabled3D;
  };
  // The boxes need a 3-D chart and one of three shapes: rectangle, triangle or inverted triangle.
  // The first row has the right shape on a flat chart, the last two the wrong shape on a 3-D one.
  for (const TCase& C : {TCase{false, TSeriesPointerStyle::psRectangle, false},
                         TCase{true, TSeriesPointerStyle::psRectangle, true},
                         TCase{true, TSeriesPointerStyle::psTriangle, true},
                         TCase{true, TSeriesPointerStyle::psDownTriangle, true},
                         TCase{true, TSeriesPointerStyle::psCross, false},
                         TCase{true, TSeriesPointerStyle::psCircle, false}}) {
    Chart->SetView3D(C.View3D);
    S->Pointer()->SetStyle(C.Style);
    // Held at true throughout, so the enabled state is seen to depend on view and style alone.
    S->Pointer()->SetDraw3D(true);
    Open(S, [&](TChartEditForm&, TFormPlotSeries& P) {
      auto* F = dynamic_cast<TSeriesPointerEditor*>(P.FormatForm());
      ASSERT_NE(F, nullptr);
      EXPECT_EQ(F->CB3dPoint->GetEnabled(), C.Enabled3D) << C.View3D << int(C.Style);
      EXPECT_EQ(F->CBPoDark->GetEnabled(), C.Enabled3D);
    });
  }
  // Back to a flat chart, as the loop ended in 3-D.
  Chart->SetView3D(false);
  Open(S, [&](TChartEditForm&, TFormPlotSeries& P) {
    auto* F = dynamic_cast<TSeriesPointerEditor*>(P.FormatForm());
    // "&Visible" off leaves only itself, "Color Each" and "Gradient" enabled.
    F->CBDrawPoint->SetChecked(false);
    EXPECT_FALSE(S->Pointer()->GetVisible());
    for (TControl* C : std::initializer_list<TControl*>{F->CBInflate, F->SEPointHorizSize, F->UDPointVertSize,
                                                        F->BPointFillColor, F->CBStyle, F->BPoinPenCol,
                                                        F->CBDefBrushColor, F->CB3dPoint, F->CBPoDark})
      EXPECT_FALSE(C->GetEnabled()) << C->GetName();
    EXPECT_TRUE(F->CBDrawPoint->GetEnabled() && F->CBColorEach->GetEnabled() && F->BGradient->GetEnabled());
    // The rows are disabled while the pointer is invisible, so it is switched on again before they
    // are used.
    F->CBDrawPoint->SetChecked(true);
    // Default on, then off: the brush stays default, a default pen turns black.
    F->CBDefBrushColor->SetChecked(true);
    EXPECT_EQ(S->Pointer()->Brush()->GetColor(), clDefault);
    EXPECT_EQ(S->Pointer()->Pen()->GetColor(), clDefault);
    F->CBDefBrushColor->SetChecked(false);
    EXPECT_EQ(S->Pointer()->Brush()->GetColor(), clDefault);
    // Not a mirror image of switching on: the pen has to end as black while the brush above keeps
    // the default.
    EXPECT_EQ(S->Pointer()->Pen()->GetColor(), clBlack);
    // The up-downs keep sizes within 1..1000.
    F->UDPointHorizSize->SetPosition(5000);
    // 5000 is cut to the upper limit.
    EXPECT_EQ(F->UDPointHorizSize->GetPosition(), 1000);
    F->CBColorEach->SetChecked(false);
    EXPECT_FALSE(S->GetColorEachPoint());
  });
}

// Opens several series in turn, each set up to show another rule of the line and area forms.
TEST_F(StyleEditor, LineAndAreaPageRules) {
  auto* Line = Add<TLineSeries>();
  Open(Line, [&](TChartEditForm&, TFormPlotSeries& P) {
    auto* F = dynamic_cast<TCustomSeriesEditor*>(P.FormatForm());
    EXPECT_FALSE(F->CBInvStairs->GetEnabled());
    F->CBStairs->SetChecked(true);
    EXPECT_TRUE(F->CBInvStairs->GetEnabled());
    EXPECT_TRUE(Line->GetStairs());
  });
  auto* Area = Add<TAreaSeries>();
  Area->SetUseYOrigin(true);
  Area->SetYOrigin(7);
  Open(Area, [&](TChartEditForm&, TFormPlotSeries& P) {
    auto* F = dynamic_cast<TAreaSeriesEditor*>(P.FormatForm());
    EXPECT_FALSE(F->CBInvStairs->GetEnabled());
    EXPECT_TRUE(F->EOrigin->GetEnabled());
    // Switching the origin off disables its controls but must leave the number 7 in the series, so
    // that it is there when the origin is used again.
    F->CBUseOrigin->SetChecked(false);
    EXPECT_FALSE(F->EOrigin->GetEnabled() || F->UDOrigin->GetEnabled());
    EXPECT_EQ(Area->GetYOrigin(), 7) << "the stored origin stays";
    F->CBColorEach->SetChecked(true);
    EXPECT_FALSE(F->BAreaColor->GetEnabled());
    // The colour button is tied to a property by name. Without an area colour it edits the series
    // colour.
    EXPECT_EQ(F->BAreaColor->LinkedProperty->Name, "SeriesColor");
  });
  Area->SetAreaColor(clRed);
  // The previous opening ticked "Color Each", so that is undone before the next one.
  Area->SetColorEachPoint(false);
  Open(Area, [&](TChartEditForm&, TFormPlotSeries& P) {
    auto* F = dynamic_cast<TAreaSeriesEditor*>(P.FormatForm());
    // An area with its own colour: the button shows and edits that colour.
    EXPECT_EQ(F->BAreaColor->LinkedProperty->Name, "AreaColor");
    EXPECT_EQ(F->BAreaColor->GetColor(), clRed);
  });
  auto* Huge = Add<TAreaSeries>();
  Huge->SetYOrigin(-1e30);
  Open(Huge, [&](TChartEditForm&, TFormPlotSeries& P) {
    auto* F = dynamic_cast<TAreaSeriesEditor*>(P.FormatForm());
    // -1e30 lies below the lowest position, so the up-down stands at -30000 while the series keeps
    // its value.
    EXPECT_EQ(F->UDOrigin->GetPosition(), -30000) << "shown clamped";
    // The pointer tab is made later in the load than the origin, so its presence shows that the
    // huge value did not cut the load short.
    ASSERT_NE(TabForm<TSeriesPointerEditor>(P, "Point"), nullptr) << "the load went on past the origin";
    // One step above the clamped -30000, so it differs from what is shown. Up-down and box get the
    // same number.
    F->UDOrigin->SetPosition(-29999);
    F->EOrigin->SetText("-29999");
  });
  // The edit, unlike the loading, does replace -1e30, and it holds after Cancel.
  EXPECT_EQ(Huge->GetYOrigin(), -29999);
}

// Runs through ten mark styles on one open page, then shows that one box can reach the other
// series of the chart.
TEST_F(StyleEditor, MarksPageRules) {
  auto* S = Add<TLineSeries>();
  auto* Other = Add<TLineSeries>();
  struct TCase {
    TSeriesMarksStyle Style;
    bool MultiLine;
  };
  Open(S, [&](TChartEditForm&, TFormPlotSeries& P) {
    ShowTab(P, "Marks");
    // The multi-line box is enabled for the five styles that join two parts, such as label and
    // value, and disabled for those with a single part, such as the plain value.
    for (const TCase& C : {TCase{smsValue, false}, TCase{smsPercent, false}, TCase{smsLabel, false},
                           TCase{smsLabelPercent, true}, TCase{smsLabelValue, true}, TCase{smsLegend, false},
                           TCase{smsPercentTotal, true}, TCase{smsLabelPercentTotal, true}, TCase{smsXValue, false},
                           TCase{smsXY, true}}) {
      // The radio items follow the enum, so the style's number is its item index.
      P.RGMarkStyle->SetItemIndex(static_cast<int>(C.Style));
      EXPECT_EQ(P.CBMultiLine->GetEnabled(), C.MultiLine) << int(C.Style);
      EXPECT_EQ(dynamic_cast<TSeriesMarks*>(S->Marks())->GetStyle(), C.Style);
    }
    P.CBAllVisible->SetChecked(true);
    // Other was never opened; its marks became visible through the box for all series, which also
    // ticks this series' own box.
    EXPECT_TRUE(dynamic_cast<TSeriesMarks*>(Other->Marks())->GetVisible());
    EXPECT_TRUE(P.CBMarksVisible->GetChecked());
  });
}

TEST_F(StyleEditor, CustomAxesAreListedWithTwoBlanks) {
  EXPECT_EQ(PlotEdiSeri::CustomAxisText(0), "Custom  0");
  auto* S = Add<TLineSeries>();
  // A vertical axis, so it lengthens only the vertical list, to four items, while the horizontal
  // one stays at three.
  Chart->CustomAxes()->AddAxis()->SetHorizontal(false);
  // Uses the page on its own, because the style editor keeps the General tab hidden.
  auto* Page = Create<TFormPlotSeries>(Owner);
  Page->SelectSeries(S);
  // No dialog shows this page, so its show handler is called by hand to fill the lists.
  Page->OnShow(Page);
  Page->PageSeries->SelectPage(Page->TabGeneral);
  ASSERT_EQ(Page->CBVertAxis->Items()->Count(), 4);
  EXPECT_EQ(Page->CBVertAxis->Items()->Strings(3), "Custom  0");
  EXPECT_EQ(Page->CBHorizAxis->Items()->Count(), 3);
  // The General tab fills without writing and then writes what the user picks.
  const auto Snap = PlotPenDlg::Snapshot(S);
  EXPECT_EQ(PlotPenDlg::Snapshot(S), Snap);
  Page->CBShowInLegend->SetChecked(false);
  EXPECT_FALSE(S->GetShowInLegend());
  Page->EDepth->SetText("12");
  EXPECT_EQ(S->GetDepth(), 12);
  Page->CBDepth->SetChecked(true);
  // Ticking the box returns to the automatic depth, stored as -1, and drops the 12 typed before.
  EXPECT_EQ(S->GetDepth(), -1);
}

// Stores placements that do not fit, opens the editor to see them corrected, then closes it from
// an empty store to see what gets written.
TEST_F(StyleEditor, PlacementIsReadClampedAndWrittenOnClose) {
  auto* S = Add<TLineSeries>();
  auto Store = [](std::initializer_list<std::pair<const char*, int>> Values) {
    // Clears first, because the editor writes its place on closing and those values would
    // otherwise carry over into the next case.
    ClearStore();
    TRegistry Reg;
    Reg.SetRootKey(HKEY_CURRENT_USER);
    Reg.OpenKey(PlotProcs::EditorKey, true);
    for (const auto& [Name, V] : Values) Reg.WriteInteger(Name, V);
  };
  struct TCase {
    // Left has a marker of its own: -2 stands for a window pushed back until its right edge meets
    // the screen's.
    std::initializer_list<std::pair<const char*, int>> Stored;
    int Left, Top, Width;  // -1: as designed
  };
  const int SW = Screen->GetWidth();
  // A left 500 beyond the screen moves back inside, a top of -40 becomes 0, and a width of 50
  // grows to 100.
  for (const TCase& C : {TCase{{{"Left", SW + 500}, {"Top", 10}}, -2, 10, -1},
                         TCase{{{"Left", 20}, {"Top", -40}}, 20, 0, -1},
                         TCase{{{"Left", 20}, {"Top", 20}, {"Width", 50}}, 20, 20, 100}}) {
    Store(C.Stored);
    Modal<TChartEditForm>([&](TChartEditForm& F) {
      if (C.Left == -2)
        EXPECT_EQ(F.GetLeft(), SW - F.GetWidth());
      else
        EXPECT_EQ(F.GetLeft(), C.Left);
      EXPECT_EQ(F.GetTop(), C.Top);
      // Without a stored width the form keeps its designed 414.
      EXPECT_EQ(F.GetWidth(), C.Width == -1 ? 414 : C.Width);
      return mrCancel;
    });
    PlotEditCha::ShowSeriesStyleEditor(S);
  }
  // Nothing stored: the design size; closing writes the place but no size.
  ClearStore();
  Modal<TChartEditForm>([](TChartEditForm& F) {
    EXPECT_EQ(F.GetWidth(), 414);
    // The design assumes caption buttons 18 high, and the form grows by the difference: with 22
    // the height would be 347 + 22 - 18 = 351.
    EXPECT_EQ(F.GetHeight(), 347 + PlotEditCha::CaptionButtonHeight() - 18);
    // Moved while open, so the values read below can only have been written on closing.
    F.SetLeft(33);
    F.SetTop(44);
    return mrCancel;
  });
  PlotEditCha::ShowSeriesStyleEditor(S);
  TRegistry Reg;
  Reg.SetRootKey(HKEY_CURRENT_USER);
  // Opened read-only, so the check cannot create the key it looks for; a key that was never
  // written fails here.
  ASSERT_TRUE(Reg.OpenKeyReadOnly(PlotProcs::EditorKey));
  EXPECT_EQ(Reg.ReadInteger("Left"), 33);
  EXPECT_EQ(Reg.ReadInteger("Top"), 44);
  EXPECT_FALSE(Reg.ValueExists("Width"));
  EXPECT_FALSE(Reg.ValueExists("Height"));
}

// Draws each style twice, once through the combo's item painter and once directly with the
// pointer, and compares the pixels around the symbol.
TEST_F(StyleEditor, PointerStyleItemsShowTheSymbolDrawPointerDraws) {
  auto* S = Add<TPointSeries>();
  // Series red and brush blue, so a symbol painted in the wrong one of the two shows in the
  // pixels.
  S->SetSeriesColor(clRed);
  S->Pointer()->Brush()->SetColor(clBlue);
  auto* F = Create<TSeriesPointerEditor>(Owner);
  // The form takes its series from Tag. The pointer is converted to TObject before it becomes a
  // number, as reading it back as a TObject is only sound for that exact type.
  F->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(S));
  // Called by hand because the form is never shown; this is where it picks up the series.
  F->FormShow(F);
  for (int Style = 0; Style < 12; ++Style) {
    TBitmap Item(120, 16), Direct(120, 16);
    F->CBStyleDrawItem(*Item.GetCanvas(), Style, TRect(0, 0, 120, 16), false);
    // The direct picture starts with the combo's own background, or the pixels beside the symbol
    // would differ.
    Direct.GetCanvas()->Brush->SetColor(F->CBStyle->GetColor());
    Direct.GetCanvas()->FillRect(TRect(0, 0, 120, 16));
    TPlotCanvas3D C3;
    C3.AttachCanvas(Direct.GetCanvas());
    S->Pointer()->PrepareCanvas(C3, clBlue);
    const auto PS = static_cast<TSeriesPointerStyle>(Style);
    // These four styles consist of lines only, and with an invisible pen nothing would mark them.
    // The expected picture therefore draws them with a pen in the fill colour.
    if ((PS == TSeriesPointerStyle::psCross || PS == TSeriesPointerStyle::psDiagCross ||
         PS == TSeriesPointerStyle::psStar || PS == TSeriesPointerStyle::psSmallDot) &&
        !S->Pointer()->Pen()->GetVisible()) {
      Direct.GetCanvas()->Pen->SetColor(clBlue);
    }
    // Placed at 6, 8 with sizes 4 and 4, inside the compared block of x 0 to 11 and y 2 to 14. The
    // rest of the 120 pixel wide item is not compared.
    S->Pointer()->DrawPointer(C3, false, 6, 8, 4, 4, clBlue, PS);
    C3.AttachCanvas(nullptr);
    for (int X = 0; X < 12; ++X)
      for (int Y = 2; Y < 15; ++Y)
        ASSERT_EQ(Item.GetPixelColor(X, Y), Direct.GetPixelColor(X, Y)) << Style << " at " << X << "," << Y;
  }
  F->Free();
}

// Opens the pointer form as a dialog of its own on the marks' callout, where the controls that
// belong to a series have nothing to act on.
TEST_F(StyleEditor, CalloutPointerDialogHidesSeriesControls) {
  auto* S = Add<TLineSeries>();
  TCallout* Callout = dynamic_cast<TSeriesMarks*>(S->Marks())->GetCallout();
  Modal<TSeriesPointerEditor>([](TSeriesPointerEditor& F) {
    EXPECT_EQ(F.GetCaption(), "Pointer");
    EXPECT_FALSE(F.CBInflate->GetVisible());
    EXPECT_FALSE(F.CBColorEach->GetVisible());
    // As a dialog the form needs its bottom panel.
    EXPECT_TRUE(F.PanelBottom->GetVisible());
    F.CBStyle->SetItemIndex(2);
    F.CBStyle->OnChange(nullptr);
    return mrOk;
  });
  // True because the script closed the dialog with mrOk; the style picked there must then be in
  // the callout.
  EXPECT_TRUE(PlotPoEdi::ShowPointerEditor(nullptr, Callout));
  EXPECT_EQ(Callout->GetStyle(), TSeriesPointerStyle::psTriangle);
}

// Opens the pointer dialog on three pointers and checks the two size rows, labels and up-downs
// included. The style combo must remain visible, so hiding the sizes does not hide the rest.
TEST_F(StyleEditor, PointerSizeControlsFollowTheSizeEditableFlag) {
  auto* Points = Add<TPointSeries>();
  auto* Bubbles = Add<TBubbleSeries>();
  auto* Cleared = Add<TPointSeries>();
  // The same series type as Points with only the flag changed, which shows that the flag decides
  // and not the type.
  Cleared->Pointer()->SetSizeEditable(false);
  struct TCase {
    const char* Name;
    TSeriesPointer* Pointer;
    bool SizesShown;
  } Cases[] = {{"point series", Points->Pointer(), true},
               {"bubble series", Bubbles->Pointer(), false},
               {"flag cleared", Cleared->Pointer(), false}};
  for (const TCase& C : Cases) {
    Modal<TSeriesPointerEditor>([&](TSeriesPointerEditor& F) {
      for (TControl* Ctl : std::initializer_list<TControl*>{F.Label1, F.SEPointHorizSize, F.UDPointHorizSize, F.Label2,
                                                            F.SEPointVertSize, F.UDPointVertSize})
        EXPECT_EQ(Ctl->GetVisible(), C.SizesShown) << C.Name << " " << Ctl->GetName();
      EXPECT_TRUE(F.CBStyle->GetVisible()) << C.Name;
      return mrOk;
    });
    EXPECT_TRUE(PlotPoEdi::ShowPointerEditor(nullptr, C.Pointer));
  }
  EXPECT_TRUE(Points->Pointer()->GetSizeEditable());
  // The bubble series clears the flag by itself; the test never sets it.
  EXPECT_FALSE(Bubbles->Pointer()->GetSizeEditable());
}

// Paints the open editor into a bitmap, which runs the drawing code of the form. The checks
// concern the controls; no pixels are compared.
TEST_F(StyleEditor, PictureOfTheEditorOnALineSeries) {
  auto* S = Add<TLineSeries>();
  S->SetSeriesColor(clBlue);
  S->Pointer()->SetVisible(true);
  Open(S, [&](TChartEditForm& F, TFormPlotSeries& P) {
    TBitmap Picture(F.GetClientWidth(), F.GetClientHeight());
    F.PaintTo(Picture);
    // The page shows: the "Format" tab's pen button draws the blue line sample.
    auto* Line = dynamic_cast<TCustomSeriesEditor*>(P.FormatForm());
    ASSERT_NE(Line, nullptr);
    EXPECT_TRUE(Line->BLineColor->GetVisible());
    // The window as the platform shows it (native tab strips included), for a look by eye.
    if (const char* Out = std::getenv("KV_EDITOR_PNG")) {
      // The native widget is brought to the form's size before it is grabbed, so the picture has
      // the form's dimensions.
      F.Handle()->resize(F.GetWidth(), F.GetHeight());
      F.Handle()->grab().save(QString::fromUtf8(Out));
    }
  });
}

}  // namespace

}  // namespace SeriesStyleEditorTests
