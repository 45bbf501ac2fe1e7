// The format forms of the fast line, shape, Gantt, arrow, bubble, 3-D point
// and calendar series on the series page: their tabs, their rules, values
// beyond a control's range, and that opening and closing changes nothing.
#include <cmath>
#include <set>

#include "chart/editors/PlotArrowEdit.h"
#include "chart/editors/PlotBubbleEdit.h"
#include "chart/editors/PlotCalendarEdit.h"
#include "chart/editors/PlotEdiSeri.h"
#include "chart/editors/PlotEditCha.h"
#include "chart/editors/PlotFastLineEdit.h"
#include "chart/editors/PlotGanttEdit.h"
#include "chart/editors/PlotPoEdi.h"
#include "chart/editors/PlotPoint3DEdit.h"
#include "chart/editors/PlotShapeEdit.h"
#include "chart/extras/ArrowCha.h"
#include "chart/extras/BubbleCh.h"
#include "chart/extras/GanttCh.h"
#include "chart/extras/PlotCalendar.h"
#include "chart/extras/PlotPoin3.h"
#include "chart/extras/PlotShape.h"
#include "chart/series/PlotCustomShapeEditor.h"
#include "chart/series/PlotEdiFont.h"
#include "chart/series/Series.h"
#include "chart/series/tests/StyleDialogFixture.h"
#include "platform/rtl/SysUtils.h"

namespace SeriesFormatFormTests {

// Runs the forms inside the real modal style editor. Builders put small series with known values
// on one flat chart, and Open or OpenForm hands the test body the live page or form while the
// editor is up. The builders return raw pointers that stay valid until TearDown frees Owner.
class FigureSeriesForms : public StyleDialogTest {
protected:
  void SetUp() override {
    StyleDialogTest::SetUp();
    Series::Initialization();
    ChartEditors::Initialize();
    Owner = new TComponent(nullptr);
    Chart = Create<TChart>(Owner);
    Chart->SetView3D(false);
  }
  void TearDown() override { Owner->Free(); }

  template <class S>
  S* Add() {
    auto* Made = Create<S>(Owner);
    // Named from the count before the insert, so names run Series1, Series2 and so on within one
    // test.
    Made->SetName("Series" + std::to_string(Chart->SeriesCount() + 1));
    Chart->AddSeries(Made);
    return Made;
  }
  TFastLineSeries* FastLine() {
    auto* S = Add<TFastLineSeries>();
    // The points are (0,0), (1,1), (2,4) and (3,9).
    for (int i = 0; i < 4; ++i) S->AppendPoint(i, i * i);
    return S;
  }
  TChartShape* Shape(int Points) {
    auto* S = Add<TChartShape>();
    // Emptied first, so the shape ends up with exactly Points points whatever it started with;
    // Shape(0) is really empty.
    S->Clear();
    // Two points give (1.5, 10) and (3.5, 5.75), which the position test expects back as text. The
    // fractions make a rounding or a wrong separator visible.
    for (int i = 0; i < Points; ++i) S->AppendPoint(1.5 + i * 2, 10 - i * 4.25);
    return S;
  }
  TGanttSeries* Gantt() {
    auto* S = Add<TGanttSeries>();
    S->AddGantt(1, 3, 0, "a");
    S->AddGantt(2, 5, 1, "b");
    return S;
  }
  TArrowSeries* Arrows() {
    auto* S = Add<TArrowSeries>();
    S->AddArrow(0, 0, 3, 4);
    S->AddArrow(1, 1, 2, 5);
    return S;
  }
  TBubbleSeries* Bubbles() {
    auto* S = Add<TBubbleSeries>();
    S->AddBubble(1, 2, 0.5);
    S->AddBubble(3, 4, 1);
    return S;
  }
  TPoint3DSeries* Points3D() {
    auto* S = Add<TPoint3DSeries>();
    S->AddXYZ(1, 2, 3, "", clDefault);
    S->AddXYZ(2, 3, 1, "", clDefault);
    return S;
  }

  // Opens the style editor on Series; Script runs with its series page.
  void Open(TChartSeries* Series, const std::function<void(TFormPlotSeries&)>& Script) {
    // Expectations inside Script prove nothing if the editor never appears. Ran turns that case
    // into a failure instead of a silent pass.
    bool Ran = false;
    // The script has to be registered before the show call below, because that call returns only
    // once the dialog is closed. For the same reason it can capture locals by reference.
    Modal<TChartEditForm>([&](TChartEditForm& F) {
      TFormPlotSeries* P = F.SeriesPage();
      // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
      // in a lambda that must return a modal result. The null check on the next step takes over
      // its role.
      EXPECT_TRUE(P);
      if (P) Script(*P);
      Ran = true;
      return mrCancel;
    });
    PlotEditCha::ShowSeriesStyleEditor(Series);
    EXPECT_TRUE(Ran) << Series->ClassName();
  }
  template <class F>
  void OpenForm(TChartSeries* Series, const std::function<void(F&)>& Script) {
    Open(Series, [&](TFormPlotSeries& P) {
      auto* E = dynamic_cast<F*>(P.FormatForm());
      // Inside this lambda a fatal assertion leaves only the lambda. The editor still closes with
      // mrCancel and the test goes on after OpenForm.
      ASSERT_TRUE(E) << Series->ClassName();
      Script(*E);
    });
  }
  // Walks the pages in order, so comparing the result checks order and duplicates as well as
  // presence.
  static std::vector<std::string> VisibleTabs(TFormPlotSeries& P) {
    std::vector<std::string> Tabs;
    for (int i = 0; i < P.PageSeries->PageCount(); ++i)
      if (P.PageSeries->Pages(i)->GetTabVisible()) Tabs.push_back(P.PageSeries->Pages(i)->GetCaption());
    return Tabs;
  }
  template <class F>
  static F* TabForm(TFormPlotSeries& P, const std::string& Caption) {
    for (int i = 0; i < P.PageSeries->PageCount(); ++i) {
      TTabSheet* T = P.PageSeries->Pages(i);
      if (T->GetCaption() != Caption) continue;
      // Looks at direct children only. If a matching tab holds no form of type F the search goes
      // on to later tabs, and null means that none had one.
      for (int k = 0; k < T->ControlCount(); ++k)
        if (auto* Form = dynamic_cast<F*>(T->GetControl(k))) return Form;
    }
    return nullptr;
  }
  // Shows every page of every page control below Control, as a user leafing through.
  static void LeafThrough(TWinControl* Control) {
    for (int i = 0; i < Control->ControlCount(); ++i) {
      auto* Child = dynamic_cast<TWinControl*>(Control->GetControl(i));
      if (!Child) continue;
      // The pages are selected before the descent, so controls that a page builds when it is first
      // shown are visited too. The last page stays selected.
      if (auto* PC = dynamic_cast<TPageControl*>(Child))
        for (int k = 0; k < PC->PageCount(); ++k) PC->SelectPage(PC->Pages(k));
      LeafThrough(Child);
    }
  }
  // Calls the handler by hand after setting the index, so choosing the item that is already shown
  // also counts as a change. The shape style test depends on that.
  static void Choose(TComboFlat* Combo, int Index) {
    Combo->SetItemIndex(Index);
    Combo->OnChange(Combo);
  }

  TComponent* Owner = nullptr;
  TChart* Chart = nullptr;
};

// Compares the tab list three times in each of two openings, six times per series type. A tab
// added again by a second show or a second selection would make the list longer than expected.
TEST_F(FigureSeriesForms, EachTypeShowsItsFormAndItsTabsOnceAcrossReopenings) {
  struct TCase {
    TChartSeries* Series;
    const char* Form;
    std::vector<std::string> Tabs;
  };
  // All eight series live on the same chart, so each opening also has to pick the right one among
  // its neighbours. The two 3-D point types are expected to share one form class.
  const TCase Cases[] = {
      {FastLine(), "TFastLineSeriesEditor", {"Format", "Marks"}},
      {Shape(2), "TChartShapeEditor", {"Format", "Marks"}},
      {Gantt(), "TGanttSeriesEditor", {"Format", "Gantt", "Marks"}},
      {Arrows(), "TArrowSeriesEditor", {"Format", "Marks"}},
      {Bubbles(), "TBubbleSeriesEditor", {"Format", "Marks"}},
      {Points3D(), "TPoint3DSeriesEditor", {"Format", "Point", "Marks"}},
      {Add<TBubble3DSeries>(), "TPoint3DSeriesEditor", {"Format", "Point", "Marks"}},
      {Add<TCalendarSeries>(), "TCalendarSeriesEditor", {"Format", "Marks"}},
  };
  for (const TCase& C : Cases)
    for (int Opening = 0; Opening < 2; ++Opening)
      Open(C.Series, [&](TFormPlotSeries& P) {
        // Later lines dereference the form, so a missing one has to end this script here.
        ASSERT_TRUE(P.FormatForm()) << C.Form;
        EXPECT_EQ(P.FormatForm()->ClassName(), C.Form);
        EXPECT_EQ(VisibleTabs(P), C.Tabs) << C.Form;
        // Shown again, and the series chosen again: still one tab of each.
        P.FormatForm()->OnShow(P.FormatForm());
        EXPECT_EQ(VisibleTabs(P), C.Tabs) << C.Form << " shown again";
        P.SelectSeries(C.Series);
        EXPECT_EQ(VisibleTabs(P), C.Tabs) << C.Form << " chosen again";
      });
}

// Takes two records of a series, its saved text and a property snapshot, then visits the pages and
// closes. The text must match exactly, while the snapshot may gain entries but not lose or alter
// old ones.
TEST_F(FigureSeriesForms, OpeningAndClosingLeavesEverySeriesUnchanged) {
  // Values beyond the controls' ranges included: shown clamped, never written back.
  auto* G = Gantt();
  // The height box stops at 1000, so a page that wrote back what it shows would turn 5000 into
  // 1000.
  G->Pointer()->SetVertSize(5000);
  auto* A = Arrows();
  A->SetArrowWidth(500);
  A->SetArrowPercent(250);
  auto* P3 = Points3D();
  // Far too large for an integer position, so loading it has to clamp before converting.
  P3->SetDepthSize(1e30);
  auto* B = Bubbles();
  B->SetTransparency(300);
  auto* Line = FastLine();
  Line->LinePen()->SetWidth(400);
  auto* Cal = Add<TCalendarSeries>();
  Cal->Months()->SetUpperCase(true);
  Cal->SetNextButtonVisible(false);
  auto* Bubble3D = Add<TBubble3DSeries>();
  Bubble3D->AddBubble(1, 2, 3, 0.5);
  // Covers the low end: the depth box shows 0 at the least, which must not replace -7.
  Bubble3D->SetDepthSize(-7);
  // The list type is spelled out because the elements are pointers to different classes and could
  // not be deduced. Shape(0) adds the case where the position boxes have no points to load.
  for (TChartSeries* S : std::initializer_list<TChartSeries*>{Line, Shape(2), Shape(0), G, A, B, P3, Bubble3D, Cal}) {
    // Both records are taken before the editor opens, so writes made while the forms load count as
    // changes too.
    const std::string Text = PlotEngine::SeriesToText(S);
    const auto Before = PlotPenDlg::Snapshot(S);
    Open(S, [&](TFormPlotSeries& P) {
      for (int i = 0; i < P.PageSeries->PageCount(); ++i)
        if (P.PageSeries->Pages(i)->GetTabVisible()) P.PageSeries->SelectPage(P.PageSeries->Pages(i));
      LeafThrough(&P);
    });
    EXPECT_EQ(PlotEngine::SeriesToText(S), Text) << S->ClassName();
    // Sub-objects that pages make on demand (a font's outline) appear with
    // their defaults; nothing that existed changed.
    const auto After = PlotPenDlg::Snapshot(S);
    std::set<std::string> Differ;
    // Walks only the old entries, which is what lets new ones through. A changed entry is kept
    // with both values, so a failure reads like "Key=5000 now 1000".
    for (const auto& [K, V] : Before)
      if (!After.count(K) || After.at(K) != V) Differ.insert(K + "=" + V + " now " + (After.count(K) ? After.at(K) : ""));
    EXPECT_EQ(Differ, std::set<std::string>{}) << S->ClassName();
  }
}

// Sets a value outside a control's range together with an ordinary one on the same form. The
// ordinary one showing up correctly proves that the load did not stop at the bad value.
TEST_F(FigureSeriesForms, ValuesBeyondARangeShowClampedAndTheRestOfThePageStillLoads) {
  auto* G = Gantt();
  G->Pointer()->SetVertSize(5000);
  // An ordinary value next to the oversized height; the box must still read 40.
  G->SetTransparency(40);
  OpenForm<TGanttSeriesEditor>(G, [&](TGanttSeriesEditor& E) {
    EXPECT_EQ(E.SEPointVertSize->GetText(), "1000");
    EXPECT_EQ(E.Edit1->GetText(), "40");
    EXPECT_EQ(E.BConnLines->GetPen(), G->ConnectingPen());
    // A real edit does replace the oversized value: the stored height goes from 5000 to 20.
    E.SEPointVertSize->SetText("20");
    EXPECT_EQ(G->Pointer()->GetVertSize(), 20);
  });
  auto* A = Arrows();
  A->SetArrowWidth(500);
  // One above the limit of 100, to catch a clamp that is off by one.
  A->SetArrowHeight(101);
  A->SetArrowPercent(250);
  A->SetColorEachPoint(true);
  OpenForm<TArrowSeriesEditor>(A, [&](TArrowSeriesEditor& E) {
    EXPECT_EQ(E.SEArrowWidth->GetText(), "100");
    EXPECT_EQ(E.SEArrowHeight->GetText(), "100");
    EXPECT_EQ(E.SBPercent->GetPosition(), 100);
    // The label follows the clamped bar and not the stored 250.
    EXPECT_EQ(E.LPercent->GetCaption(), "100%");
    EXPECT_TRUE(E.CBColorEach->GetChecked());
    EXPECT_FALSE(E.BArrowColor->GetEnabled());
    // The box shows 100 by now, yet the series must still hold 500, since nobody has edited it.
    EXPECT_EQ(A->GetArrowWidth(), 500);
    E.SEArrowWidth->SetText("12");
    EXPECT_EQ(A->GetArrowWidth(), 12);
    // Editing the width must not write the other clamped box along with it: the height keeps 101,
    // not the 100 shown.
    EXPECT_EQ(A->GetArrowHeight(), 101);
  });
  // Covers both ends and a value that is no number. 1e30 shows as 100 and -1e30 as 0; for NaN the
  // test Depth > 0 is false, so it is expected as 0 too.
  for (double Depth : {1e30, -1e30, std::nan("")}) {
    auto* P = Points3D();
    P->SetDepthSize(Depth);
    P->SetColorEachPoint(true);
    OpenForm<TPoint3DSeriesEditor>(P, [&](TPoint3DSeriesEditor& E) {
      EXPECT_EQ(E.SEPointDepth->GetText(), Depth > 0 ? "100" : "0") << Depth;
      EXPECT_TRUE(E.CBColorEach->GetChecked());
      EXPECT_EQ(E.BBasePen->GetPen(), P->BaseLine());
    });
    // NaN never equals itself, so EXPECT_EQ would fail even on an untouched value; it needs its
    // own check.
    if (std::isnan(Depth))
      EXPECT_TRUE(std::isnan(P->GetDepthSize()));
    else
      EXPECT_EQ(P->GetDepthSize(), Depth);
  }
  auto* B = Bubbles();
  B->SetTransparency(300);
  OpenForm<TBubbleSeriesEditor>(B, [&](TBubbleSeriesEditor& E) {
    EXPECT_EQ(E.Edit1->GetText(), "100");
    // The setter keeps 300 as given and only the box limits it to 100, until the edit below writes
    // 35.
    EXPECT_EQ(B->GetTransparency(), 300);
    E.Edit1->SetText("35");
    EXPECT_EQ(B->GetTransparency(), 35);
  });
  auto* S = Shape(2);
  S->SetX1(1e300);
  S->SetY1(std::nan(""));
  S->SetXYStyle(xysPixels);
  OpenForm<TChartShapeEditor>(S, [&](TChartShapeEditor& E) {
    // The position boxes are free text without a range, so even 1e300 appears in full.
    EXPECT_EQ(E.SEX1->GetText(), SysUtils::FloatToStr(1e300));
    // Only that some text appears is checked, because the spelling of NaN is left open.
    EXPECT_FALSE(E.SEY1->GetText().empty());
    EXPECT_EQ(E.CBUnits->GetItemIndex(), 0);
  });
  // Checked after closing, so a write made on the way out would be caught as well.
  EXPECT_EQ(S->GetX1(), 1e300);
  EXPECT_TRUE(std::isnan(S->GetY1()));
  auto* L = FastLine();
  L->LinePen()->SetWidth(400);
  L->SetStairs(true);
  OpenForm<TFastLineSeriesEditor>(L, [&](TFastLineSeriesEditor& E) {
    // The pen width of 400 shows as 100, and the stairs box shows that the later controls were
    // still filled.
    EXPECT_EQ(E.SEWidth->GetText(), "100");
    EXPECT_TRUE(E.CBStairs->GetChecked());
    EXPECT_EQ(L->LinePen()->GetWidth(), 400);
  });
}

// Drives the check boxes one after another and reads the series after each, then checks the pen
// part of the same form.
TEST_F(FigureSeriesForms, FastLineBoxesWriteAndStairsEnableInverted) {
  auto* L = FastLine();
  OpenForm<TFastLineSeriesEditor>(L, [&](TFastLineSeriesEditor& E) {
    // The form has its own OK and Cancel buttons, which must stay out of sight while it sits
    // inside the series page.
    EXPECT_FALSE(E.BOk->GetVisible());
    EXPECT_FALSE(E.BCancel->GetVisible());
    EXPECT_EQ(E.EditedPen, L->LinePen());
    EXPECT_FALSE(E.CBInvStairs->GetEnabled());
    // Value is a function so that the series is read after the click; a plain bool would hold the
    // state from when the table was built.
    struct TCase {
      TCheckBox* Box;
      bool Checked;
      std::function<bool()> Value;
    } Cases[] = {
        {E.CBStairs, true, [&] { return L->GetStairs(); }},
        {E.CBInvStairs, true, [&] { return L->GetInvertedStairs(); }},
        {E.CBDrawAll, false, [&] { return L->GetDrawAllPoints(); }},
        {E.CBNulls, false, [&] { return L->GetIgnoreNulls(); }},
    };
    // The order matters: the inverted box is disabled until stairs are on, and the first row
    // switches them on.
    for (const TCase& C : Cases) {
      C.Box->SetChecked(C.Checked);
      EXPECT_EQ(C.Value(), C.Checked) << C.Box->GetName();
    }
    // Still enabled by the first row of the loop, as the rows after it do not touch stairs.
    EXPECT_TRUE(E.CBInvStairs->GetEnabled());
    E.CBStairs->SetChecked(false);
    EXPECT_FALSE(E.CBInvStairs->GetEnabled());
    EXPECT_FALSE(L->GetStairs());
    // The pen colour becomes the series colour.
    Seam.AnswerColor(clRed);
    // The colour answer has to be queued before this click, because the click is what asks for it.
    E.BColor->Click();
    EXPECT_EQ(L->LinePen()->GetColor(), clRed);
    EXPECT_EQ(L->GetSeriesColor(), clRed);
    E.SEWidth->SetText("3");
    EXPECT_EQ(L->LinePen()->GetWidth(), 3);
  });
}

// Pins two rules for the round rectangle box. When the form is shown, it needs a rectangle on a
// flat chart; after a style change, a rectangle is enough and the 3-D view no longer counts.
TEST_F(FigureSeriesForms, ShapeRoundRectangleRuleDiffersOnShowAndAfterAStyleChange) {
  // OnShow is the expected state of the box right after opening with Style; AfterChange is the
  // state once Chosen has been picked.
  struct TCase {
    bool View3D;
    TChartShapeStyle Style;
    bool OnShow;
    TChartShapeStyle Chosen;
    bool AfterChange;
  };
  // In the third row a 3-D chart with a rectangle opens with the box disabled, and picking the
  // same rectangle again enables it.
  const TCase Cases[] = {
      {false, chasRectangle, true, chasCircle, false},
      {false, chasCircle, false, chasRectangle, true},
      {true, chasRectangle, false, chasRectangle, true},  // the pinned difference
      {true, chasTriangle, false, chasStar, false},
  };
  for (const TCase& C : Cases) {
    // Set before opening, since the rule applied on show depends on the view.
    Chart->SetView3D(C.View3D);
    auto* S = Shape(2);
    S->SetShapeStyle(C.Style);
    OpenForm<TChartShapeEditor>(S, [&](TChartShapeEditor& E) {
      // The combo lists the styles in enum order, so the item index is the style's number.
      EXPECT_EQ(E.CBStyle->GetItemIndex(), static_cast<int>(C.Style));
      EXPECT_EQ(E.CBRound->GetEnabled(), C.OnShow) << int(C.Style) << " 3D " << C.View3D;
      // Choosing the shown style again is a change all the same.
      Choose(E.CBStyle, static_cast<int>(C.Chosen));
      EXPECT_EQ(S->GetShapeStyle(), C.Chosen);
      EXPECT_EQ(E.CBRound->GetEnabled(), C.AfterChange) << int(C.Chosen) << " 3D " << C.View3D;
    });
  }
}

// First shows that the boxes stay blank unless the shape has exactly two points, then makes a
// chain of edits, some of them unreadable, and checks all four coordinates after each.
TEST_F(FigureSeriesForms, ShapePositionEditsNeedTwoPointsAndSkipUnreadableText) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  // None, too few and too many: one point lacks a second corner, and three would leave it open
  // which two to show.
  for (int Points : {0, 1, 3}) {
    auto* S = Shape(Points);
    OpenForm<TChartShapeEditor>(S, [&](TChartShapeEditor& E) {
      for (TEdit* Edit : {E.SEX0, E.SEX1, E.SEY0, E.SEY1}) EXPECT_EQ(Edit->GetText(), "") << Points;
    });
  }
  auto* S = Shape(2);
  S->SetXYStyle(xysAxisOrigin);
  OpenForm<TChartShapeEditor>(S, [&](TChartShapeEditor& E) {
    // Shape(2) made the points (1.5, 10) and (3.5, 5.75); the first fills X0 and Y0, the second X1
    // and Y1.
    EXPECT_EQ(E.SEX0->GetText(), "1.5");
    EXPECT_EQ(E.SEY0->GetText(), "10");
    EXPECT_EQ(E.SEX1->GetText(), "3.5");
    EXPECT_EQ(E.SEY1->GetText(), "5.75");
    EXPECT_EQ(E.CBUnits->GetItemIndex(), 2);
    // The four numbers are the whole expected state after the edit, not just the edited value, so
    // a write to the wrong coordinate shows up.
    struct TCase {
      TEdit* Edit;
      const char* Text;
      double X0, X1, Y0, Y1;
    } Cases[] = {
        {E.SEX0, "-2.25", -2.25, 3.5, 10, 5.75},
        {E.SEX0, "", -2.25, 3.5, 10, 5.75},
        {E.SEX1, "abc", -2.25, 3.5, 10, 5.75},
        {E.SEX1, "8", -2.25, 8, 10, 5.75},
        {E.SEY0, "1e3", -2.25, 8, 1000, 5.75},
        {E.SEY1, "-", -2.25, 8, 1000, 5.75},
        {E.SEY1, "0", -2.25, 8, 1000, 0},
    };
    // The rows build on each other and must keep their order. "-2.25" moves X0, the empty text
    // after it leaves -2.25 in place, "1e3" makes Y0 1000, and the lone "-" leaves Y1 at 5.75
    // until "0" is typed.
    for (const TCase& C : Cases) {
      C.Edit->SetText(C.Text);
      EXPECT_EQ(S->GetX0(), C.X0) << C.Text;
      EXPECT_EQ(S->GetX1(), C.X1) << C.Text;
      EXPECT_EQ(S->GetY0(), C.Y0) << C.Text;
      EXPECT_EQ(S->GetY1(), C.Y1) << C.Text;
    }
    // The edits move the two existing points. A third point would blank the boxes at the next
    // opening.
    EXPECT_EQ(S->Count(), 2);
    // Units items follow the enum here: item 0 is pixels, and the axis origin was shown as item 2.
    Choose(E.CBUnits, 0);
    EXPECT_EQ(S->GetXYStyle(), xysPixels);
  });
}

// Checks loading first, from values set before the form opens, then writing from the controls to
// the shape.
TEST_F(FigureSeriesForms, ShapeTextPageWritesLinesAlignmentsAndBindsTheFont) {
  auto* S = Shape(2);
  S->Text()->Add("first");
  S->SetAlignment(TAlignment::taRightJustify);
  S->SetVertAlign(vaTop);
  OpenForm<TChartShapeEditor>(S, [&](TChartShapeEditor& E) {
    EXPECT_EQ(E.MemoText->Lines()->Count(), 1);
    EXPECT_EQ(E.MemoText->Lines()->Get(0), "first");
    // The group lists left, centre, right, so right justified is item 2.
    EXPECT_EQ(E.RGAlign->GetItemIndex(), 2);
    EXPECT_EQ(E.RGVertAlign->GetItemIndex(), 0);
    ASSERT_TRUE(E.FontEditor);
    // The same font object and not a copy, so what the font page edits is the shape's own font.
    EXPECT_EQ(E.FontEditor->EditedFont, S->Font());
    EXPECT_EQ(E.FontEditor->GetParent(), E.TabText);
    struct TCase {
      TRadioGroup* Group;
      int Item;
      std::function<int()> Value;
      int Expected;
    } Cases[] = {
        {E.RGAlign, 0, [&] { return int(S->GetAlignment()); }, int(TAlignment::taLeftJustify)},
        {E.RGAlign, 1, [&] { return int(S->GetAlignment()); }, int(TAlignment::taCenter)},
        {E.RGAlign, 2, [&] { return int(S->GetAlignment()); }, int(TAlignment::taRightJustify)},
        {E.RGVertAlign, 2, [&] { return int(S->GetVertAlign()); }, int(vaBottom)},
        {E.RGVertAlign, 1, [&] { return int(S->GetVertAlign()); }, int(vaCenter)},
    };
    // Each row differs from the state before it: alignment goes from 2 to 0, 1, 2 and the vertical
    // one from 0 to 2, 1. A write that does not happen therefore leaves a wrong value behind.
    for (const TCase& C : Cases) {
      C.Group->SetItemIndex(C.Item);
      EXPECT_EQ(C.Value(), C.Expected) << C.Group->GetName() << " " << C.Item;
    }
    E.MemoText->Lines()->Add("second");
    // Fatal because the next line reads index 1, which exists only if the new line reached the
    // shape.
    ASSERT_EQ(S->Text()->Count(), 2);
    EXPECT_EQ(S->Text()->Get(1), "second");
    E.CBTrans->SetChecked(true);
    EXPECT_TRUE(S->GetTransparent());
  });
}

// Looks at the format form and the pointer form on the "Gantt" tab together, as the two share the
// series' pointer.
TEST_F(FigureSeriesForms, GanttHeightColourAndPointerTab) {
  auto* G = Gantt();
  // Starts from false so that the box below has something to switch on.
  G->SetColorEachPoint(false);
  Open(G, [&](TFormPlotSeries& P) {
    auto* E = dynamic_cast<TGanttSeriesEditor*>(P.FormatForm());
    ASSERT_TRUE(E);
    auto* Pointer = TabForm<TSeriesPointerEditor>(P, "Gantt");
    ASSERT_TRUE(Pointer);
    // The form found on the tab must be the one the editor holds, not a second instance.
    EXPECT_EQ(Pointer, E->PointerForm());
    EXPECT_EQ(Pointer->Pointer(), G->Pointer());
    // The bar height is edited on the format form instead, so the pointer form hides both of its
    // size rows: labels, boxes and up-downs.
    for (TControl* Hidden : std::initializer_list<TControl*>{Pointer->Label1, Pointer->SEPointHorizSize,
                                                            Pointer->UDPointHorizSize, Pointer->Label2,
                                                            Pointer->SEPointVertSize, Pointer->UDPointVertSize})
      EXPECT_FALSE(Hidden->GetVisible()) << Hidden->GetName();
    E->SEPointVertSize->SetText("16");
    EXPECT_EQ(G->Pointer()->GetVertSize(), 16);
    EXPECT_TRUE(E->BColor->GetEnabled());
    E->CBColorEach->SetChecked(true);
    EXPECT_TRUE(G->GetColorEachPoint());
    // A single series colour has no use while each point has its own, so its button is disabled.
    EXPECT_FALSE(E->BColor->GetEnabled());
    E->Edit1->SetText("25");
    EXPECT_EQ(G->GetTransparency(), 25);
    EXPECT_EQ(E->BConnLines->GetPen(), G->ConnectingPen());
  });
}

// Follows each control to what it changes: the scroll bar to label and series, the height box to
// series and pointer, the colour box to the pointer colour and the button.
TEST_F(FigureSeriesForms, ArrowSizeLabelFollowsTheScrollBarAndColourEachClearsThePointerColour) {
  auto* A = Arrows();
  // A colour other than the default, so that clearing it further down can be seen.
  A->Pointer()->SetColor(clBlue);
  OpenForm<TArrowSeriesEditor>(A, [&](TArrowSeriesEditor& E) {
    // The series was not given a size, so this is the value a fresh arrow series brings along.
    EXPECT_EQ(E.LPercent->GetCaption(), "50%");
    E.SBPercent->SetPosition(35);
    EXPECT_EQ(E.LPercent->GetCaption(), "35%");
    EXPECT_EQ(A->GetArrowPercent(), 35);
    E.SEArrowHeight->SetText("9");
    EXPECT_EQ(A->GetArrowHeight(), 9);
    // Height and pointer size move together: after typing 9 both read 9.
    EXPECT_EQ(A->Pointer()->GetVertSize(), 9);
    EXPECT_EQ(E.BPen->GetPen(), A->Pointer()->Pen());
    E.CBColorEach->SetChecked(true);
    EXPECT_TRUE(A->GetColorEachPoint());
    EXPECT_EQ(A->Pointer()->GetColor(), clDefault);
    EXPECT_FALSE(E.BArrowColor->GetEnabled());
    E.CBColorEach->SetChecked(false);
    EXPECT_TRUE(E.BArrowColor->GetEnabled());
  });
}

// The bubble form is also a pointer form, so the test covers the transparency controls it adds and
// one inherited pointer row.
TEST_F(FigureSeriesForms, BubblePageHidesVisibleAndWritesTransparencyInSteps) {
  auto* B = Bubbles();
  B->SetTransparency(20);
  OpenForm<TBubbleSeriesEditor>(B, [&](TBubbleSeriesEditor& E) {
    EXPECT_FALSE(E.CBDrawPoint->GetVisible());
    EXPECT_EQ(E.Pointer(), B->Pointer());
    EXPECT_EQ(E.Bubbles(), B);
    EXPECT_EQ(E.Edit1->GetText(), "20");
    EXPECT_EQ(E.UDTransp->GetIncrement(), 5);
    // One click upwards adds the increment: 20 + 5 = 25, and it must reach the series, not just
    // the box.
    E.UDTransp->ButtonClick(TUDBtnType::btNext);
    EXPECT_EQ(B->GetTransparency(), 25);
    // The pointer rows act on the bubbles' pointer.
    Choose(E.CBStyle, 2);
    // Item 2 of the style combo is the triangle.
    EXPECT_EQ(B->Pointer()->GetStyle(), TSeriesPointerStyle::psTriangle);
  });
}

// The depth and the pens are on the format form, the symbol on the "Point" tab; both must work on
// the same series.
TEST_F(FigureSeriesForms, Point3DDepthColourPensAndPointTab) {
  auto* P = Points3D();
  Open(P, [&](TFormPlotSeries& Page) {
    auto* E = dynamic_cast<TPoint3DSeriesEditor*>(Page.FormatForm());
    ASSERT_TRUE(E);
    auto* Pointer = TabForm<TSeriesPointerEditor>(Page, "Point");
    ASSERT_TRUE(Pointer);
    EXPECT_EQ(Pointer->Pointer(), P->Pointer());
    E->SEPointDepth->SetText("30");
    EXPECT_EQ(P->GetDepthSize(), 30);
    // The two pen buttons must not be mixed up: this one edits the connecting line, the next one
    // the base line.
    EXPECT_EQ(E->Button1->GetPen(), P->LinePen());
    EXPECT_EQ(E->BBasePen->GetPen(), static_cast<TChartPen*>(P->BaseLine()));
    E->CBColorEach->SetChecked(true);
    EXPECT_TRUE(P->GetColorEachPoint());
    EXPECT_FALSE(E->BColor->GetEnabled());
  });
}

// Each calendar cell has a shape form of its own, whose tabs are placed in a page control on that
// cell's tab. The test checks the pairing, then shows the form again to prove that nothing is
// built twice.
TEST_F(FigureSeriesForms, CalendarCellPagesHoldTheShapePagesOfTheirCell) {
  auto* C = Add<TCalendarSeries>();
  OpenForm<TCalendarSeriesEditor>(C, [&](TCalendarSeriesEditor& E) {
    std::vector<std::string> Pages;
    for (int i = 0; i < E.PageControl1->PageCount(); ++i) Pages.push_back(E.PageControl1->Pages(i)->GetCaption());
    EXPECT_EQ(Pages, (std::vector<std::string>{"Options", "Days", "Weekdays", "Today", "Sunday", "Trailing", "Months"}));
    // The order has to match the captions above without "Options": Cells[2] is Today, which sits
    // on page 3 of PageControl1.
    const TCalendarCell* Cells[] = {C->Days(), C->WeekDays(), C->Today(), C->Sunday(), C->Trailing(), C->Months()};
    std::set<const void*> Editors;
    for (int i = 0; i < TCalendarSeriesEditor::CellPages; ++i) {
      TFormPlotShape* Shape = E.ShapeEditor(i);
      ASSERT_TRUE(Shape) << i;
      Editors.insert(Shape);
      EXPECT_EQ(Shape->TheShape, Cells[i]) << i;
      TPageControl* PC = E.CellPageControls[i];
      EXPECT_EQ(PC->GetParent(), E.CellTabs[i]);
      // The sheets belong to the cell's page control and not to the shape form that made them.
      for (TTabSheet* T : {Shape->TabFormat, Shape->TabText, Shape->TabGradient, Shape->TabShadow})
        EXPECT_EQ(T->GetPageControl(), PC) << i << " " << T->GetCaption();
    }
    // A set drops repeats, so six entries mean that no two cells share a form.
    EXPECT_EQ(Editors.size(), 6u);
    // Shown again: the same editors, refreshed from their cells.
    C->Today()->SetTransparent(true);
    E.OnShow(&E);
    for (int i = 0; i < TCalendarSeriesEditor::CellPages; ++i) EXPECT_TRUE(Editors.count(E.ShapeEditor(i)));
    // Editor 2 belongs to Today. Its box being ticked shows that the second show reloads values
    // and does not merely keep the old forms.
    EXPECT_TRUE(E.ShapeEditor(2)->CBTransparent->GetChecked());
    // Still four tabs; adding them again on the second show would give eight.
    EXPECT_EQ(E.CellPageControls[0]->PageCount(), 4);
  });
}

// Takes each box through the same three steps: it must agree with the series at first, then be
// flipped, then agree again.
TEST_F(FigureSeriesForms, CalendarOptionsWriteTheirCellsAndButtons) {
  auto* C = Add<TCalendarSeries>();
  OpenForm<TCalendarSeriesEditor>(C, [&](TCalendarSeriesEditor& E) {
    EXPECT_EQ(E.ButtonPen1->GetPen(), C->Pen());
    struct TCase {
      TCheckBox* Box;
      std::function<bool()> Value;
    } Cases[] = {
        {E.CBWeekDays, [&] { return C->WeekDays()->GetVisible(); }},
        {E.CBWeekUpper, [&] { return C->WeekDays()->GetUpperCase(); }},
        {E.CBTrailing, [&] { return C->Trailing()->GetVisible(); }},
        {E.CBToday, [&] { return C->Today()->GetVisible(); }},
        {E.CBMonths, [&] { return C->Months()->GetVisible(); }},
        {E.CBMonthUpper, [&] { return C->Months()->GetUpperCase(); }},
        {E.CBPrevious, [&] { return C->GetPreviousButtonVisible(); }},
        {E.CBNext, [&] { return C->GetNextButtonVisible(); }},
    };
    for (const TCase& T : Cases) {
      EXPECT_EQ(T.Box->GetChecked(), T.Value()) << T.Box->GetName();
      // Flipping instead of setting a fixed value makes this a real change whatever the default
      // is.
      T.Box->SetChecked(!T.Box->GetChecked());
      EXPECT_EQ(T.Value(), T.Box->GetChecked()) << T.Box->GetName();
    }
  });
}

}  // namespace SeriesFormatFormTests
