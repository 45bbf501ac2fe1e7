// The axis editor with its limit dialog, and the legend and legend symbol
// editors: what they show, what each control writes and the rules between
// controls.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "chart/editors/PlotAxMaxMin.h"
#include "chart/editors/PlotEdiAxis.h"
#include "chart/editors/PlotEdiLege.h"
#include "chart/editors/PlotEditCha.h"
#include "chart/editors/PlotSymbolEditor.h"
#include "chart/series/PlotAxisIncr.h"
#include "chart/series/PlotCustomShapeEditor.h"
#include "chart/series/PlotEdiFont.h"
#include "chart/series/PlotEdiGrad.h"
#include "chart/series/PlotStore.h"
#include "chart/series/Series.h"
#include "chart/series/tests/StyleDialogFixture.h"
#include "platform/rtl/SysUtils.h"
#include <QPixmap>
#include <QWidget>

#include "platform/ui/Menus.h"

namespace AxisLegendEditorTests {

namespace {

// Drives the axis, legend and symbol editors through their own controls and checks both what they
// show and what the chart then holds. The fixture builds a fresh chart with a five-point line.
// Open fills an editor without a modal loop, while Modal queues a callback that answers the next
// dialog of its type, so it must come before the call that opens the dialog. Seam answers message
// prompts and records them. The last tests check the layout of the windows and carry the panel
// settings through a plot stream.
const double E = std::exp(1.0);

class AxisEditor : public StyleDialogTest {
protected:
  void SetUp() override {
    StyleDialogTest::SetUp();
    Series::Initialization();
    ChartEditors::Initialize();
    Owner = new TComponent(nullptr);
    Chart = Create<TChart>(Owner);
    Line = Create<TLineSeries>(Owner);
    Line->SetParentChart(Chart);
    // The points are (0, 2), (10, 3), (20, 6), (30, 11) and (40, 18). Many expectations below rest
    // on the resulting left range of 2 to 18 and the bottom range of 0 to 40.
    for (int i = 0; i < 5; ++i) Line->AppendPoint(i * 10.0, 2.0 + i * i);
    // Nothing has been drawn yet, so the range is calculated by hand; tests read the limits
    // without painting the chart.
    Chart->LeftAxis()->CalcAxisRange();
  }
  // The chart, the line and the owners of the editors all belong to Owner, so freeing it takes
  // everything with it.
  void TearDown() override { Owner->Free(); }
  TFormPlotAxis* Open(TChartAxis* Axis) {
    // Each editor gets an owner component of its own, so two editors opened in one test do not
    // share one.
    auto* F = new TFormPlotAxis(Create<TComponent>(Owner), Axis);
    // Called directly to fill the controls; the window itself is not shown.
    F->FormShow(nullptr);
    return F;
  }
  TComponent* Owner = nullptr;
  TChart* Chart = nullptr;
  TLineSeries* Line = nullptr;
};

// ---- the stand-alone dialog ----

TEST_F(AxisEditor, PopUpDialogCaptionsEachStandardAxisAndHidesTheChartEditorControls) {
  struct TCase {
    TChartAxis* Axis;
    const char* Caption;
  };
  // The depth axis and a custom axis are expected to leave the caption empty; only the four side
  // axes have a text of their own.
  const TCase Cases[] = {{Chart->LeftAxis(), "Left axis edit"},   {Chart->RightAxis(), "Right axis edit"},
                         {Chart->TopAxis(), "Top axis edit"},     {Chart->BottomAxis(), "Bottom axis edit"},
                         {Chart->DepthAxis(), ""},                {TChartAxis::CreateCustom(*Chart), ""}};
  for (const TCase& C : Cases) {
    // The expectations sit in the callback, so without this flag a dialog that did not open would
    // let the test pass unnoticed.
    bool Shown = false;
    Modal<TFormPlotAxis>([&](TFormPlotAxis& F) {
      Shown = true;
      EXPECT_EQ(F.GetCaption(), C.Caption);
      // The addresses are compared: the dialog edits the axis itself and not a copy.
      EXPECT_EQ(F.TheAxis(), C.Axis);
      EXPECT_EQ(F.GetBorderStyle(), TFormBorderStyle::bsSizeable);
      for (TControl* Hidden : std::initializer_list<TControl*>{F.CBLabelStyle, F.Label3, F.Panel1, F.Label6, F.Edit2,
                                                               F.UDGridZ, F.LabelZ, F.Edit1, F.UDZ})
        EXPECT_FALSE(Hidden->GetVisible()) << Hidden->GetName();
      EXPECT_TRUE(F.TabLabFormat->GetTabVisible());
      EXPECT_EQ(F.PageAxis->GetActivePage(), F.TabScales);
      return mrOk;
    });
    PlotEdiAxis::ShowAxisEditor(Chart, C.Axis);
    EXPECT_TRUE(Shown) << C.Caption;
  }
}

TEST_F(AxisEditor, AxisOfAnotherChartOpensNothingAndLogLabelFormatHidesTheFormatTab) {
  auto* Other = Create<TChart>(Owner);
  PlotEdiAxis::ShowAxisEditor(Other, Chart->LeftAxis());  // no modal answer queued: a prompt would fail
  EXPECT_EQ(Seam.Prompts().size(), 0u);

  Chart->LeftAxis()->LogLabelFormat = true;
  Modal<TFormPlotAxis>([](TFormPlotAxis& F) {
    EXPECT_FALSE(F.TabLabFormat->GetTabVisible());
    return mrOk;
  });
  // Enters through PlotEngine instead of PlotEdiAxis; the queued callback expects the same dialog
  // type.
  PlotEngine::ShowAxisEditor(Chart, Chart->LeftAxis());
}

TEST_F(AxisEditor, OpeningAndClosingWithoutAChangeKeepsTheAxisTextForm) {
  TChartAxis* Left = Chart->LeftAxis();
  // The values are picked so that a control writing back what it shows would be caught. A base of
  // e could lose digits as edit text, and the tick length of 2000 does not fit its spin edit, so a
  // write-back would cut it down.
  Left->SetLogarithmicBase(E);
  Left->SetLogarithmic(true);
  Left->SetTickLength(2000);  // beyond its spin edit's range
  Left->SetLabelsSize(-5);
  Left->SetMinimumOffset(20000);
  Left->MinDecEnabled = true;
  Left->LabelOffset = 100;
  TChartAxis* Bottom = Chart->BottomAxis();
  Bottom->SetMinMax(3.25, 47.5);
  Bottom->SetStartPosition(12.6);
  Bottom->SetAxisValuesFormat("0.00");
  for (TChartAxis* A : {Left, Bottom}) {
    const std::string Before = PlotEngine::AxisToText(*A);
    // The numbers are kept as doubles as well, because the text form could round a small change
    // away.
    const double Base = A->GetLogarithmicBase(), Min = A->GetMinimum(), Max = A->GetMaximum();
    Modal<TFormPlotAxis>([](TFormPlotAxis& F) {
      // Visiting every page copies the axis into it again.
      for (int i = 0; i < F.PageAxis->PageCount(); ++i) F.PageAxis->SelectPage(F.PageAxis->Pages(i));
      return mrOk;
    });
    PlotEdiAxis::ShowAxisEditor(Chart, A);
    EXPECT_EQ(PlotEngine::AxisToText(*A), Before);
    EXPECT_EQ(A->GetLogarithmicBase(), Base);
    EXPECT_EQ(A->GetMinimum(), Min);
    EXPECT_EQ(A->GetMaximum(), Max);
  }
  // A base-e axis reopens with "e" ticked.
  auto* F = Open(Left);
  EXPECT_TRUE(F->LogE->GetChecked());
  EXPECT_FALSE(F->LogE->GetEnabled());
}

// The editor keeps only what the stored settings can give back: limits the next start
// would refuse are refused when the editor closes, with the reason, and the editor
// stays open until they are mended.
TEST_F(AxisEditor, ClosingRefusesLimitsTheStoredSettingsCouldNotGiveBack) {
  struct TCase {
    const char* Name;
    bool Logarithmic, AutomaticMinimum;
    double Minimum, Maximum;
    const char* Reason;  // empty: the editor closes
  };
  // A refusal needs three things at once: a logarithmic axis, a fixed minimum and a minimum not
  // above 0. The case of 0 stands on the boundary, 0.5 just passes it, and the last two cases each
  // drop one of the other conditions while keeping -5.
  const TCase Cases[] = {
      {"logarithmic from -5", true, false, -5, 50, "Minimum -5 of a logarithmic axis with a fixed minimum is not above 0."},
      {"logarithmic from 0", true, false, 0, 50, "Minimum 0 of a logarithmic axis with a fixed minimum is not above 0."},
      {"logarithmic from 0.5", true, false, 0.5, 46, ""},
      {"logarithmic, automatic minimum", true, true, -5, 50, ""},
      {"linear from -5", false, false, -5, 50, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TChartAxis* A = Chart->BottomAxis();
    // All cases share one axis, so the scale and the automatic limits are put back before the next
    // editor opens.
    A->SetLogarithmic(false);
    A->SetAutomatic(true);
    A->SetAutomaticMinimum(true);
    bool Refused = false;
    Modal<TFormPlotAxis>([&](TFormPlotAxis& F) {
      // The limits change while the dialog is open, so the editor meets them at closing and not
      // when it fills.
      A->SetMinMax(C.Minimum, C.Maximum);
      A->SetAutomatic(false);
      A->SetAutomaticMaximum(false);
      A->SetAutomaticMinimum(C.AutomaticMinimum);
      F.CBLogarithmic->SetChecked(C.Logarithmic);
      if (*C.Reason) {
        // The refusal shows a message, so its answer has to be queued before CloseQuery is called.
        Seam.AnswerMessage(mrOk);
        // CloseQuery returning false is what keeps the window open.
        Refused = !F.CloseQuery();
        A->SetAutomaticMinimum(true);  // mended: now it closes
      }
      return mrOk;
    });
    PlotEdiAxis::ShowAxisEditor(Chart, A);
    EXPECT_EQ(Refused, *C.Reason != 0) << C.Name;
    if (*C.Reason) {
      // An assertion and not an expectation, since back() on an empty list of prompts would be
      // undefined.
      ASSERT_FALSE(Seam.Prompts().empty()) << C.Name;
      EXPECT_EQ(Seam.Prompts().back().Text, C.Reason) << C.Name;
    }
  }
}

// A value typed into the editor that the settings could not give back at the next
// start (beyond 1e300) is refused when the editor closes, with the start's own reason
// (field, value, allowed range); the title typed with it stays, and once mended the
// editor closes with a text the start takes.
TEST_F(AxisEditor, ClosingRefusesTypedValuesTheNextStartWouldRefuse) {
  // Types Text into the field the editor's control opens (a limit or the increment
  // dialog, or the base edit) and confirms it.
  const auto Type = [this](TFormPlotAxis& F, const std::string& Control, const std::string& Text) {
    if (Control == "base") {
      // The base edit writes as its text changes, so there is no dialog to confirm.
      F.ELogBase->SetText(Text);
    } else if (Control == "increment") {
      // Click does not return until the dialog has closed, so the answer is queued first.
      Modal<TAxisIncrement>([Text](TAxisIncrement& D) {
        D.ECustom->SetText(Text);
        D.BOk->Click();
        // The result comes from the OK click, so a text the dialog refuses would show as a result
        // other than mrOk.
        return D.GetModalResult();
      });
      F.BIncre->Click();
    } else {
      // Both limits use the same dialog class and the same edit, EMaximum; only the button clicked
      // afterwards decides which limit is written.
      Modal<TAxisMaxMin>([Text](TAxisMaxMin& D) {
        D.EMaximum->SetText(Text);
        D.BitBtn1->Click();
        return D.GetModalResult();
      });
      (Control == "maximum" ? F.BAxisMax : F.BAxisMin)->Click();
    }
  };
  struct TCase {
    const char* Control;
    const char* Typed;
    const char* Reason;  // empty: the editor closes
    const char* Mended;
  };
  // The bound itself is allowed: 1e300 and -1e300 close the editor, while 1e301 is refused for
  // each of the four fields. A refused case is mended with a value inside the range so that the
  // dialog can end.
  const TCase Cases[] = {
      {"maximum", "1e301", "Maximum 1e+301 is outside -1e+300..1e+300.", "1e300"},
      {"minimum", "-1e301", "Minimum -1e+301 is outside -1e+300..1e+300.", "-1e300"},
      {"increment", "1e301", "Increment 1e+301 is outside -1e+300..1e+300.", "5"},
      {"base", "1e301", "LogarithmicBase 1e+301 is outside -1e+300..1e+300.", "10"},
      {"maximum", "1e300", "", ""},
      {"minimum", "-1e300", "", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(std::string(C.Control) + " " + C.Typed);
    TChartAxis* A = Chart->BottomAxis();
    A->SetLogarithmic(false);
    A->SetAutomatic(true);
    A->SetIncrement(0);
    A->SetLogarithmicBase(10);
    // Brings the limits back to the data's 0 to 40 after a case that left a limit near 1e300.
    A->CalcAxisRange();
    bool Refused = false, TitleKept = false;
    std::string StartsReason, Told;
    Modal<TFormPlotAxis>([&](TFormPlotAxis& F) {
      // Typed before the faulty number, so the later check shows that a refusal does not undo the
      // other edits.
      F.ETitle->SetText("Distance m");
      Type(F, C.Control, C.Typed);
      if (*C.Reason) {
        try {
          // Asks the check used for stored texts for its own words, while the axis still holds the
          // refused value.
          PlotEngine::CheckStoredAxisText(PlotEngine::AxisToText(*A));
        } catch (const Exception& E) {
          StartsReason = E.Message();
        }
        Seam.AnswerMessage(mrOk);
        Refused = !F.CloseQuery();
        if (!Seam.Prompts().empty()) Told = Seam.Prompts().back().Text;
        TitleKept = A->Title()->GetCaption() == "Distance m";
        Type(F, C.Control, C.Mended);
      }
      return mrOk;
    });
    PlotEdiAxis::ShowAxisEditor(Chart, A);
    EXPECT_EQ(Refused, *C.Reason != 0);
    if (*C.Reason) {
      // The next check derives the stored-text message from the same reason by dropping its final
      // full stop: "Maximum 1e+301 is outside -1e+300..1e+300." becomes "Axis Maximum 1e+301 is
      // outside -1e+300..1e+300: the axis text is refused."
      EXPECT_EQ(Told, C.Reason);
      // The start's words for the same text: one rule.
      EXPECT_EQ(StartsReason, "Axis " + std::string(C.Reason, std::strlen(C.Reason) - 1) + ": the axis text is refused.");
      EXPECT_TRUE(TitleKept);
    }
    // Holds for refused cases too, because by now the mended value has replaced the typed one.
    EXPECT_NO_THROW(PlotEngine::CheckStoredAxisText(PlotEngine::AxisToText(*A)));
    EXPECT_EQ(A->Title()->GetCaption(), "Distance m");
    // The next case types the same title, so one left over would satisfy its check without
    // anything being written.
    A->Title()->SetCaption("");
  }
}

// ---- scales ----

TEST_F(AxisEditor, AutomaticBoxesSwitchTheLimitsAndRecalculateTheRange) {
  TChartAxis* A = Chart->LeftAxis();
  auto* F = Open(A);
  EXPECT_TRUE(F->CBAutomatic->GetChecked());
  // One click on the main box has to switch off both limits and clear both of their boxes.
  F->CBAutomatic->SetChecked(false);
  EXPECT_FALSE(A->GetAutomatic());
  EXPECT_FALSE(A->GetAutomaticMinimum());
  EXPECT_FALSE(A->GetAutomaticMaximum());
  EXPECT_FALSE(F->CBAutoMin->GetChecked());
  EXPECT_FALSE(F->CBAutoMax->GetChecked());

  // Limits far outside the data of 2 to 18 make the recalculation visible. Ticking the minimum
  // moves -50 to 2 and leaves the still fixed 500 alone.
  A->StoreLimits(-50, 500);
  F->CBAutoMin->SetChecked(true);
  EXPECT_TRUE(A->GetAutomaticMinimum());
  EXPECT_EQ(A->GetMinimum(), 2);  // the data's smallest value
  EXPECT_EQ(A->GetMaximum(), 500);
  EXPECT_EQ(F->LAxisMin->GetCaption(), "2");
  // With both limits automatic again, the main box has to tick itself.
  F->CBAutoMax->SetChecked(true);
  EXPECT_EQ(A->GetMaximum(), 18);
  EXPECT_TRUE(A->GetAutomatic());
  EXPECT_TRUE(F->CBAutomatic->GetChecked());
}

TEST_F(AxisEditor, LogarithmicOnADateTimeAxisIsRefusedAndThePageStaysUsable) {
  // Date-time values on the line make its bottom axis a date-time axis, for which a logarithmic
  // scale is refused.
  Line->XValues()->SetDateTime(true);
  TChartAxis* A = Chart->BottomAxis();
  ASSERT_TRUE(A->IsDateTime());
  auto* F = Open(A);
  // The exception comes out of the click itself. Afterwards the axis, the box and the base
  // controls must all still be in their linear state.
  EXPECT_THROW(F->CBLogarithmic->SetChecked(true), Exception);
  EXPECT_FALSE(A->GetLogarithmic());
  EXPECT_FALSE(F->CBLogarithmic->GetChecked());
  EXPECT_FALSE(F->GroupBox1->GetEnabled());
  EXPECT_FALSE(F->ELogBase->GetEnabled());
  // An unrelated control still writes, so the exception has not left the page in its filling
  // state.
  F->CBInverted->SetChecked(true);
  EXPECT_TRUE(A->GetInverted());

  // A numeric axis goes logarithmic and enables the base and LinLog controls.
  auto* G = Open(Chart->LeftAxis());
  G->CBLogarithmic->SetChecked(true);
  EXPECT_TRUE(Chart->LeftAxis()->GetLogarithmic());
  EXPECT_TRUE(G->GroupBox1->GetEnabled());
  EXPECT_TRUE(G->ELogBase->GetEnabled());
  EXPECT_TRUE(G->LogE->GetEnabled());
}

TEST_F(AxisEditor, BaseEditTakesOnlyNumbersAboveZeroOtherThanOne) {
  TChartAxis* A = Chart->LeftAxis();
  A->SetLogarithmic(true);
  auto* F = Open(A);
  EXPECT_EQ(F->ELogBase->GetText(), "10");
  // The order matters, since a refused text keeps the last accepted base: "1" leaves 10 at first
  // and leaves 2 after "2" has been taken. 0.5 shows that a base below 1 is allowed.
  const struct {
    const char* Text;
    double Base;
  } Cases[] = {{"1", 10}, {"0", 10}, {"x", 10}, {"-2", 10}, {"", 10}, {"2", 2}, {"1", 2}, {"0.5", 0.5}};
  for (const auto& C : Cases) {
    F->ELogBase->SetText(C.Text);
    EXPECT_EQ(A->GetLogarithmicBase(), C.Base) << C.Text;
    EXPECT_FALSE(F->LogE->GetChecked());
  }
  // "e" stores e itself and stays ticked; another base unticks and enables it.
  F->LogE->SetChecked(true);
  // Compared exactly: the box must store e itself and not the number its text would give back.
  EXPECT_EQ(A->GetLogarithmicBase(), E);
  EXPECT_TRUE(F->LogE->GetChecked());
  EXPECT_FALSE(F->LogE->GetEnabled());
  EXPECT_EQ(F->ELogBase->GetText(), SysUtils::FloatToStr(E));
  F->ELogBase->SetText("3");
  EXPECT_EQ(A->GetLogarithmicBase(), 3);
  EXPECT_FALSE(F->LogE->GetChecked());
  EXPECT_TRUE(F->LogE->GetEnabled());
}

TEST_F(AxisEditor, LinLogOptionsEnableEachOtherAndRecalculateOnlyALogAxis) {
  // The same steps run on a linear and then on a logarithmic axis. Both must store the options,
  // but only the second may recalculate.
  for (bool Log : {false, true}) {
    TChartAxis* A = Chart->LeftAxis();
    A->SetLogarithmic(Log);
    A->MinDecEnabled = false;
    int Recalcs = 0;
    // Counts the axis changes, which stand for recalculations here.
    A->OnAxisChange = [&](TObject*) { ++Recalcs; };
    auto* F = Open(A);
    EXPECT_EQ(F->GroupBox1->GetEnabled(), Log);
    EXPECT_TRUE(F->SpinEdit1->GetEnabled());
    EXPECT_FALSE(F->Edit3->GetEnabled());
    F->CheckBox1->SetChecked(true);
    EXPECT_TRUE(A->MinDecEnabled);
    EXPECT_EQ(Recalcs, Log ? 1 : 0) << Log;
    EXPECT_FALSE(F->SpinEdit1->GetEnabled());
    EXPECT_TRUE(F->Edit3->GetEnabled());
    // The two passes use different shifts because the axis keeps the 7 of the first one; setting 7
    // again would change nothing and could not be counted.
    const int Shift = Log ? 9 : 7;
    F->UDDecShift->SetPosition(Shift);
    EXPECT_EQ(A->LinLogDecShift, Shift);
    EXPECT_EQ(Recalcs, Log ? 2 : 0) << Log;
    // An empty text, which occurs while a number is being retyped, must leave the shift as it was.
    F->SpinEdit1->SetText("");
    EXPECT_EQ(A->LinLogDecShift, Shift);
    // Min dec: 0 < value < max(|Minimum|, |Maximum|) = 18; other texts are ignored without a message.
    for (const char* Ignored : {"abc", "0", "-1", "18", "1e9", "0.5x", "-"}) F->Edit3->SetText(Ignored);
    EXPECT_EQ(A->MinDecValue, 0.01);
    F->Edit3->SetText("0.5");
    EXPECT_EQ(A->MinDecValue, 0.5);
    F->CheckBox1->SetChecked(false);
    EXPECT_FALSE(A->MinDecEnabled);
    EXPECT_TRUE(F->SpinEdit1->GetEnabled());
    EXPECT_FALSE(F->Edit3->GetEnabled());
    // The four counted changes are ticking the box, the shift of 9, the value 0.5 and clearing the
    // box. The empty shift and the ignored texts add none.
    EXPECT_EQ(Recalcs, Log ? 4 : 0) << Log;
    // The handler refers to Recalcs, which ends with this pass, while the axis lives on.
    A->OnAxisChange = nullptr;
    // The next pass again expects the ignored texts to leave 0.01.
    A->MinDecValue = 0.01;
  }
}

TEST_F(AxisEditor, RoundedLimitsRecalculatesAndRedrawsAlsoOnALinearAxis) {
  TChartAxis* A = Chart->LeftAxis();
  TBitmap Target;
  Target.SetSize(300, 200);
  Chart->SetBounds(300, 200);
  // A redraw needs a canvas, so the chart is pointed at a bitmap in place of a window.
  Chart->WindowCanvas = Target.GetCanvas();
  int Draws = 0;
  Chart->OnAfterDraw = [&](TObject*) { ++Draws; };
  auto* F = Open(A);
  F->CheckBox2->SetChecked(true);
  EXPECT_TRUE(A->RoundedLimits);
  // Exactly one draw: the box must redraw the chart, but not twice for a single click. The axis is
  // linear, unlike in the options above, where only a logarithmic one reacts.
  EXPECT_EQ(Draws, 1);
  // The bitmap ends with this function, before TearDown frees the chart, so the chart must let go
  // of its canvas.
  Chart->WindowCanvas = nullptr;
}

TEST_F(AxisEditor, LimitDialogShowsAndStoresTheLabelValue) {
  struct TCase {
    bool Log;
    double Offset, Scale;
    const char* Shown;  // the minimum 2 as the dialog shows it
    const char* Entry;
    double Stored;
  };
  // The shown text fits (value + offset) * scale: (2 + 100) * 1 = 102, (2 + 0) * 2 = 4 and (2 + 5)
  // * 0 = 0. An entry goes back the other way: 110 / 1 - 100 = 10 and 3 / 2 = 1.5. A scale of 0
  // has no way back, so the minimum stays 2.
  const TCase Cases[] = {
      {false, 100, 1, "102", "110", 10},  // linear: the label offset applies
      {false, 0, 2, "4", "3", 1.5},
      {true, 100, 1, "2", "1.5", 1.5},  // logarithmic labels show the plain value
      {false, 5, 0, "0", "7", 2},       // a zero scale leaves the limit as it was
  };
  for (const TCase& C : Cases) {
    TChartAxis* A = Chart->LeftAxis();
    A->SetLogarithmic(C.Log);
    A->SetAutomatic(true);
    // Returns the minimum to the data's 2, from which every Shown text starts.
    A->CalcAxisRange();
    A->LabelOffset = C.Offset;
    A->LabelScale = C.Scale;
    auto* F = Open(A);
    Modal<TAxisMaxMin>([&](TAxisMaxMin& D) {
      EXPECT_EQ(D.GetCaption(), "Minimum Left Axis");
      EXPECT_FALSE(D.IsDateTime);
      EXPECT_EQ(D.EMaximum->GetText(), C.Shown);
      EXPECT_EQ(D.Label1->GetCaption(), "Value:");
      // A plain number uses only the edit EMaximum, even when the limit being edited is the
      // minimum.
      EXPECT_FALSE(D.EMinimum->GetVisible());
      D.EMaximum->SetText(C.Entry);
      D.BitBtn1->Click();
      return D.GetModalResult();
    });
    F->BAxisMin->Click();
    EXPECT_EQ(A->GetMinimum(), C.Stored) << C.Shown;
    // Confirming the dialog makes this limit fixed, even in the zero-scale case where its value
    // does not move. The other limit stays automatic.
    EXPECT_FALSE(A->GetAutomaticMinimum());
    EXPECT_FALSE(F->CBAutoMin->GetChecked());
    EXPECT_TRUE(A->GetAutomaticMaximum());
    A->LabelOffset = 0;
    A->LabelScale = 1;
  }
}

TEST_F(AxisEditor, LimitDialogKeepsItselfOpenOnTextThatIsNoValueAndCancelChangesNothing) {
  TChartAxis* A = Chart->LeftAxis();
  auto* F = Open(A);
  Modal<TAxisMaxMin>([&](TAxisMaxMin& D) {
    EXPECT_EQ(D.GetCaption(), "Maximum Left Axis");
    Seam.AnswerMessage(mrOk);
    D.EMaximum->SetText("12,,5x");
    D.BitBtn1->Click();
    // mrNone keeps a modal dialog open, so the user can correct the text and press OK again, as
    // the next lines do.
    EXPECT_EQ(D.GetModalResult(), mrNone);
    // rfind from position 0 can only match at the start, so this checks the prefix and leaves the
    // reason's wording open.
    EXPECT_EQ(Seam.Prompts().back().Text.rfind("Incorrect value. Reason: ", 0), 0u) << Seam.Prompts().back().Text;
    D.EMaximum->SetText("40");
    D.BitBtn1->Click();
    return D.GetModalResult();
  });
  F->BAxisMax->Click();
  EXPECT_EQ(A->GetMaximum(), 40);
  Modal<TAxisMaxMin>([](TAxisMaxMin& D) {
    D.EMaximum->SetText("99");
    // The dialog ends without its OK button, so the typed 99 must not reach the axis.
    return mrCancel;
  });
  F->BAxisMax->Click();
  EXPECT_EQ(A->GetMaximum(), 40);
}

// The chart library's number fields read a typed number as every number field
// of the program does (a comma or a point, Persian or Arabic digits and marks),
// under a point, a comma and a Persian locale; and the limit dialog shows a
// limit in a form its OK takes back unchanged.
TEST_F(AxisEditor, NumberFieldsReadTypedNumbersAsEveryNumberFieldDoes) {
  const struct {
    const char* Typed;
    double Value;
  } Typed[] = {{"12345,5", 12345.5},
               {"12345.5", 12345.5},
               {" 2,5 ", 2.5},
               {"\u06F1\u06F2\u06F3\u06F4\u06F5\u066B\u06F5", 12345.5},
               {"0\u066B15", 0.15}};
  // Each locale comes with the text expected for the minimum -0.03235; of these four only de_DE
  // shows a comma.
  const std::pair<const char*, const char*> Locales[] = {
      {"C", "-0.03235"}, {"de_DE", "-0,03235"}, {"fa_IR", "-0.03235"}, {"ar_EG", "-0.03235"}};
  // Answers the next dialog of type D: Text typed into its field, then its OK button.
  const auto TypeAndConfirm = [this]<class D, class E, class B>(E D::*Field, B D::*Ok, const std::string& Text) {
    Modal<D>([Field, Ok, Text](D& Dialog) {
      (Dialog.*Field)->SetText(Text);
      (Dialog.*Ok)->Click();
      return Dialog.GetModalResult();
    });
  };
  for (const auto& L : Locales) {
    const char* const Locale = L.first;
    const std::string Shown = L.second;
    // The settings last for one pass and are put back at its end. The editor is opened within
    // them, so its texts follow the locale.
    const TFormatSettingsScope Settings(TFormatSettings::FromLocaleName(Locale));
    TChartAxis* A = Chart->LeftAxis();
    A->SetLogarithmic(false);
    A->SetAutomatic(false);
    A->SetMinMax(-0.03235, 40);
    auto* F = Open(A);
    Modal<TAxisMaxMin>([&](TAxisMaxMin& D) {
      EXPECT_EQ(D.EMaximum->GetText(), Shown) << Locale;
      // OK is pressed on the untouched text, so the exact comparison below proves that the shown
      // form reads back as the same double.
      D.BitBtn1->Click();
      return D.GetModalResult();
    });
    F->BAxisMin->Click();
    EXPECT_EQ(A->GetMinimum(), -0.03235) << Locale;
    for (const auto& T : Typed) {
      SCOPED_TRACE(std::string(Locale) + " \"" + T.Typed + "\"");
      TypeAndConfirm(&TAxisMaxMin::EMaximum, &TAxisMaxMin::BitBtn1, T.Typed);
      F->BAxisMax->Click();
      EXPECT_EQ(A->GetMaximum(), T.Value);
      TypeAndConfirm(&TAxisIncrement::ECustom, &TAxisIncrement::BOk, T.Typed);
      F->BIncre->Click();
      EXPECT_EQ(A->GetIncrement(), T.Value);
      // The same texts also go through the base edit, which writes without a dialog. Each value is
      // above 0 and not 1, so the rule for bases does not get in the way.
      F->ELogBase->SetText(T.Typed);
      EXPECT_EQ(A->GetLogarithmicBase(), T.Value);
    }
    // Dialogs are recorded as prompts too, so the kind is tested: no typed text may have caused an
    // error message.
    for (const TPromptRecord& P : Seam.Prompts()) EXPECT_NE(P.Kind, TPromptKind::Message) << P.Text;
  }
}

TEST_F(AxisEditor, LimitDialogOfADateTimeValueReadsDateAndTimeOrTimeOnly) {
  const TFormatSettingsScope Invariant(TFormatSettings::Invariant());
  auto* D = Create<TAxisMaxMin>(Owner);
  D->IsDateTime = true;
  // The whole part of a date-time value is the day and the fraction the time, so .25 is six in the
  // morning. The date goes into EMaximum and the time into EMinimum.
  D->MaxMin = 45000.25;
  D->FormShow(nullptr);
  EXPECT_TRUE(D->EMaximum->GetVisible());
  EXPECT_EQ(D->EMaximum->GetText(), SysUtils::DateToStr(45000.25));
  EXPECT_EQ(D->EMinimum->GetText(), SysUtils::TimeToStr(45000.25));
  D->EMinimum->SetText(SysUtils::TimeToStr(0.75));
  D->BitBtn1Click(nullptr);
  EXPECT_EQ(D->GetModalResult(), mrOk);
  // Only the time was edited, from .25 to .75, so the day 45000 has to survive. The tolerance of
  // 1e-6 days is under a tenth of a second and covers what the time text rounds.
  EXPECT_NEAR(D->MaxMin, 45000.75, 1e-6);
  D->Free();

  auto* T = Create<TAxisMaxMin>(Owner);
  T->IsDateTime = true;
  // A value below 1 has no day part, so the date edit and its label are hidden and the result is
  // the time alone.
  T->MaxMin = 0.5;
  T->FormShow(nullptr);
  EXPECT_FALSE(T->EMaximum->GetVisible());
  EXPECT_FALSE(T->Label1->GetVisible());
  T->EMinimum->SetText(SysUtils::TimeToStr(0.25));
  T->BitBtn1Click(nullptr);
  EXPECT_NEAR(T->MaxMin, 0.25, 1e-6);
}

TEST_F(AxisEditor, IncrementDialogIsCaptionedForTheAxisAndWritesTheUnscaledIncrement) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  TChartAxis* A = Chart->LeftAxis();
  A->Title()->SetCaption("Depth");
  A->SetIncrement(5);
  // The dialog works in label units without the sign: 5 * 2 = 10 is shown for a scale of -2, and
  // an entry of 3 is stored as 3 / 2 = 1.5. The caption on the page shows the unscaled increment.
  A->LabelScale = -2;
  auto* F = Open(A);
  EXPECT_EQ(F->LAxisIncre->GetCaption(), "5");
  Modal<TAxisIncrement>([](TAxisIncrement& D) {
    EXPECT_EQ(D.GetCaption(), "Desired Depth Increment");
    EXPECT_EQ(D.Increment, 10);
    EXPECT_FALSE(D.IsDateTime);
    D.Increment = 3;
    return mrOk;
  });
  F->BIncre->Click();
  EXPECT_EQ(A->GetIncrement(), 1.5);
  EXPECT_EQ(F->LAxisIncre->GetCaption(), "1.5");
  // A cancelled dialog must drop its changed Increment, so the 1.5 written before remains.
  Modal<TAxisIncrement>([](TAxisIncrement& D) {
    D.Increment = 8;
    return mrCancel;
  });
  F->BIncre->Click();
  EXPECT_EQ(A->GetIncrement(), 1.5);
}

// ---- other pages ----

TEST_F(AxisEditor, PageRowsWriteTheirAxisProperties) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  TChartAxis* A = Chart->LeftAxis();
  auto* F = Open(A);
  // The pens are compared by address: each button has to edit the axis's own pen, and a swapped
  // pair would be noticed.
  EXPECT_EQ(F->BAxisPen->GetPen(), A->Axis());
  EXPECT_EQ(F->BTickPen->GetPen(), A->Ticks());
  EXPECT_EQ(F->BTickInner->GetPen(), A->TicksInner());
  EXPECT_EQ(F->BAxisGrid->GetPen(), A->Grid());
  EXPECT_EQ(F->BTickMinor->GetPen(), A->MinorTicks());
  EXPECT_EQ(F->BMinorGrid->GetPen(), A->MinorGrid());
  EXPECT_EQ(F->LabelsFontEditor()->EditedFont, A->LabelsFont());
  EXPECT_EQ(F->TitleFontEditor()->EditedFont, A->Title()->Font());
  // Every up-down below gets a different number, so two rows bound to each other's property could
  // not pass.
  F->UDAxisTickLength->SetPosition(9);
  F->UDInnerTicksLength->SetPosition(3);
  F->UDAxisMinorTickLen->SetPosition(5);
  F->UDMinorCount->SetPosition(7);
  F->UDTitleAngle->SetPosition(90);
  F->UDTitleSize->SetPosition(40);
  F->UDLabelsSize->SetPosition(-1);
  F->UDSepar->SetPosition(30);
  F->UDPos->SetPosition(-20);
  F->UDGridZ->SetPosition(60);
  F->UDMaxOff->SetPosition(-300);
  F->ETitle->SetText("Depth (m)");
  F->CBMultiline->SetChecked(true);
  F->CBLabelStyle->SetItemIndex(2);
  // Setting the item index from code does not raise the change event, so the handler is called as
  // a user's choice would.
  F->CBLabelStyle->OnChange(F->CBLabelStyle);
  F->CBPosUnits->SetItemIndex(1);
  F->CBPosUnits->OnChange(F->CBPosUnits);
  F->CBLabelAlign->SetChecked(false);
  F->CBOtherSide->SetChecked(true);
  F->CBFormat->SetText("0.00");
  F->CBFormat->OnChange(F->CBFormat);
  EXPECT_EQ(A->GetTickLength(), 9);
  EXPECT_EQ(A->GetTickInnerLength(), 3);
  EXPECT_EQ(A->GetMinorTickLength(), 5);
  EXPECT_EQ(A->GetMinorTickCount(), 7);
  EXPECT_EQ(A->Title()->GetAngle(), 90);
  EXPECT_EQ(A->GetTitleSize(), 40);
  EXPECT_EQ(A->GetLabelsSize(), -1);
  EXPECT_EQ(A->GetLabelsSeparation(), 30);
  EXPECT_EQ(A->GetPositionPercent(), -20);
  EXPECT_EQ(A->Grid()->GetZPosition(), 60);
  EXPECT_EQ(A->GetMaximumOffset(), -300);
  EXPECT_EQ(A->Title()->GetCaption(), "Depth (m)");
  EXPECT_TRUE(A->GetLabelsMultiLine());
  // Item 2 has to arrive as talValue, which ties the order of the list to the values it stands
  // for.
  EXPECT_EQ(A->GetLabelStyle(), talValue);
  EXPECT_EQ(A->GetPositionUnits(), muPixels);
  EXPECT_EQ(A->GetLabelsAlign(), alOpposite);
  EXPECT_TRUE(A->GetOtherSide());
  EXPECT_EQ(A->GetAxisValuesFormat(), "0.00");
}

TEST_F(AxisEditor, StartAndEndPositionsRefuseToCross) {
  TChartAxis* A = Chart->LeftAxis();
  A->SetStartPosition(20);
  A->SetEndPosition(80);
  auto* F = Open(A);
  // The steps build on each other. Start may move to 30 but neither to 80, the end itself, nor to
  // 95 beyond it; then the end may move to 60 but not to 30 or 10. After a refusal the up-down
  // must show the kept value again.
  const struct {
    TUpDown* UpDown;
    int Value;
    double Start, End;
    int Shown;
  } Steps[] = {{F->UDStart, 30, 30, 80, 30},  {F->UDStart, 80, 30, 80, 30}, {F->UDStart, 95, 30, 80, 30},
               {F->UDEnd, 60, 30, 60, 60},    {F->UDEnd, 30, 30, 60, 60},   {F->UDEnd, 10, 30, 60, 60}};
  for (const auto& S : Steps) {
    S.UpDown->SetPosition(S.Value);
    EXPECT_EQ(A->GetStartPosition(), S.Start) << S.Value;
    EXPECT_EQ(A->GetEndPosition(), S.End) << S.Value;
    EXPECT_EQ(S.UpDown->GetPosition(), S.Shown) << S.Value;
  }
}

TEST_F(AxisEditor, AxesListSelectsAddsAndDeletesCustomAxes) {
  auto* F = Open(Chart->LeftAxis());
  // The six standard axes come first in the list, so custom axes start at index 6.
  ASSERT_EQ(F->LBAxes->Items()->Count(), 6);
  EXPECT_EQ(F->LBAxes->Items()->Strings(4), "Depth Right");
  EXPECT_EQ(F->LBAxes->GetItemIndex(), 0);
  // A standard axis can neither be deleted nor change its direction, so both controls are off
  // until a custom axis is selected.
  EXPECT_FALSE(F->BDelete->GetEnabled());
  EXPECT_FALSE(F->CBHorizAxis->GetEnabled());
  F->LBAxes->SetItemIndex(3);
  // Selecting from code raises no click, so the handler that switches the axis is called by hand.
  F->LBAxesClick(F->LBAxes);
  EXPECT_EQ(F->TheAxis(), Chart->BottomAxis());
  // The depth axis cannot go logarithmic.
  F->LBAxes->SetItemIndex(4);
  F->LBAxesClick(F->LBAxes);
  EXPECT_FALSE(F->CBLogarithmic->GetEnabled());

  std::vector<TChartAxis*> Reported;
  F->OnHorizontalChange = [&](TChartAxis* A) { Reported.push_back(A); };
  F->BAdd->Click();
  F->BAdd->Click();
  ASSERT_EQ(Chart->GetAxes().Count(), 8);
  // Custom axes are numbered from 0: the first one added stands at index 6, and the second, at
  // index 7, is "Custom 1". Each new axis also becomes the selected one.
  EXPECT_EQ(F->LBAxes->Items()->Strings(7), "Custom 1");
  EXPECT_EQ(F->LBAxes->GetItemIndex(), 7);
  TChartAxis* Second = Chart->GetAxes().Items(7);
  EXPECT_EQ(F->TheAxis(), Second);
  EXPECT_TRUE(F->BDelete->GetEnabled());
  EXPECT_TRUE(F->CBHorizAxis->GetEnabled());
  F->CBHorizAxis->SetChecked(true);
  EXPECT_TRUE(Second->GetHorizontal());
  // Only the change of direction is reported; adding the two axes must not have called the
  // handler.
  EXPECT_EQ(Reported, std::vector<TChartAxis*>{Second});

  // Deleting the last entry moves the selection up by one, from 7 to 6 and then to 5. That is a
  // standard axis, so Delete switches itself off.
  F->BDelete->Click();
  ASSERT_EQ(Chart->GetAxes().Count(), 7);
  EXPECT_EQ(F->LBAxes->Items()->Count(), 7);
  EXPECT_EQ(F->LBAxes->GetItemIndex(), 6);
  EXPECT_EQ(F->TheAxis(), Chart->GetAxes().Items(6));
  F->BDelete->Click();
  EXPECT_EQ(Chart->GetAxes().Count(), 6);
  EXPECT_EQ(F->LBAxes->GetItemIndex(), 5);
  EXPECT_EQ(F->TheAxis(), Chart->DepthTopAxis());
  EXPECT_FALSE(F->BDelete->GetEnabled());

  // These two boxes act on the chart as a whole and not on the selected axis.
  F->CBShow->SetChecked(false);
  EXPECT_FALSE(Chart->GetAxisVisible());
  F->CBAxisBeh->SetChecked(false);
  EXPECT_FALSE(Chart->GetAxisBehind());
}

// ---- legend ----

class LegendEditor : public AxisEditor {
protected:
  // Hides the Open of the axis fixture, so the legend tests get a legend editor from the same
  // name.
  TFormPlotLegend* Open() {
    auto* F = TFormPlotLegend::CreateLegend(Create<TComponent>(Owner), Chart->Legend());
    F->FormShow(nullptr);
    return F;
  }
  TChartLegend* L() { return Chart->Legend(); }
};

TEST_F(LegendEditor, OpeningAndClosingWithoutAChangeKeepsTheLegend) {
  L()->SetAlignment(laTop);
  L()->SetVertMargin(5000);
  L()->SetCustomPosition(true);
  L()->SetLeftPercent(40);
  L()->SetPositionUnits(muPercent);
  L()->SetCheckBoxes(false);
  L()->SetCheckBoxesStyle(cbsRadio);
  L()->Symbol()->SetSquared(true);
  L()->Title()->Text()->Add("Apparent");
  L()->Title()->Text()->Add("resistivity");
  // The snapshot maps property names to values, so a difference can be reported by its key.
  const auto Before = PlotPenDlg::Snapshot(L());
  bool Shown = false;
  // LegendPopup first shows a menu, so two answers are queued: the menu item, and then the dialog
  // it opens.
  Seam.AnswerPopupItem("Options");
  Modal<TFormPlotLegend>([&](TFormPlotLegend& F) {
    Shown = true;
    EXPECT_EQ(F.GetCaption(), "Legend options");
    EXPECT_EQ(F.MemoText->Lines()->Count(), 2);
    return mrOk;
  });
  Chart->LegendPopup();
  EXPECT_TRUE(Shown);
  // Every property keeps its value; the font editors may only have made a
  // font's default gradient, shadow or outline exist.
  const auto After = PlotPenDlg::Snapshot(L());
  for (const auto& [Key, Value] : Before) EXPECT_EQ(After.at(Key), Value) << Key;
  for (const auto& [Key, Value] : After) {
    if (Before.count(Key)) continue;
    EXPECT_TRUE(Key.find(".Gradient.") != std::string::npos || Key.find(".Shadow.") != std::string::npos ||
                Key.find(".OutLine.") != std::string::npos)
        << Key;
  }
}

TEST_F(LegendEditor, CustomPositionTakesOverFromResizeAndMarginAndBackWithoutResize) {
  auto* F = Open();
  EXPECT_TRUE(F->CBResizeChart->GetChecked());
  EXPECT_FALSE(F->ECustLeft->GetEnabled());
  F->CBCustPos->SetChecked(true);
  EXPECT_TRUE(L()->GetCustomPosition());
  // The switch is one-way: a custom position turns resizing off, and returning to an automatic
  // position enables the box again without ticking it.
  EXPECT_FALSE(L()->GetResizeChart());
  EXPECT_FALSE(F->CBResizeChart->GetChecked());
  for (TControl* C : std::initializer_list<TControl*>{F->CBResizeChart, F->SEMargin, F->UDMargin, F->SETopPos})
    EXPECT_FALSE(C->GetEnabled()) << C->GetName();
  for (TControl* C : std::initializer_list<TControl*>{F->ECustLeft, F->ECustTop, F->UDLeft, F->CBPosPercent})
    EXPECT_TRUE(C->GetEnabled()) << C->GetName();
  F->CBCustPos->SetChecked(false);
  EXPECT_FALSE(L()->GetCustomPosition());
  EXPECT_FALSE(L()->GetResizeChart());
  EXPECT_FALSE(F->CBResizeChart->GetChecked());
  EXPECT_TRUE(F->CBResizeChart->GetEnabled());
  EXPECT_TRUE(F->SEMargin->GetEnabled());
}

TEST_F(LegendEditor, LeftAndTopWritePixelsOrPercentsAsTheBoxSays) {
  L()->SetCustomPosition(true);
  L()->SetPositionUnits(muPixels);
  L()->SetLeft(30);
  L()->SetTop(40);
  // The percent position is stored apart from the pixel position. The different numbers, 7 and 30,
  // show which of them the edit is using.
  L()->SetLeftPercent(7);
  auto* F = Open();
  EXPECT_FALSE(F->CBPosPercent->GetChecked());
  EXPECT_EQ(F->UDLeft->GetPosition(), 30);
  EXPECT_EQ(F->UDTop->GetPosition(), 40);
  F->UDLeft->SetPosition(55);
  F->UDTop->SetPosition(65);
  EXPECT_EQ(L()->GetLeft(), 55);
  EXPECT_EQ(L()->GetTop(), 65);
  EXPECT_EQ(L()->GetLeftPercent(), 7);
  F->CBPosPercent->SetChecked(true);
  EXPECT_EQ(L()->GetPositionUnits(), muPercent);
  // Changing the unit loads the stored 7; the 55 pixels are not converted, and they are still
  // there at the end.
  EXPECT_EQ(F->UDLeft->GetPosition(), 7);
  F->UDLeft->SetPosition(25);
  F->UDTop->SetPosition(35);
  EXPECT_EQ(L()->GetLeftPercent(), 25);
  EXPECT_EQ(L()->GetTopPercent(), 35);
  EXPECT_EQ(L()->GetLeft(), 55);
}

TEST_F(LegendEditor, MarginBoxEditsTheMarginOfTheLegendsSide) {
  L()->SetHorizMargin(11);
  L()->SetVertMargin(22);
  auto* F = Open();
  // One box serves two properties: it shows the horizontal margin while the legend is at a side
  // and the vertical one at the top. Moving the legend must reload it, or the 13 would be written
  // to the wrong margin.
  EXPECT_EQ(F->UDMargin->GetPosition(), 11);  // at the right
  F->UDMargin->SetPosition(13);
  EXPECT_EQ(L()->GetHorizMargin(), 13);
  F->RGPosition->SetItemIndex(2);  // top
  EXPECT_EQ(L()->GetAlignment(), laTop);
  EXPECT_EQ(F->UDMargin->GetPosition(), 22);
  F->UDMargin->SetPosition(30);
  EXPECT_EQ(L()->GetVertMargin(), 30);
  EXPECT_EQ(L()->GetHorizMargin(), 13);
}

TEST_F(LegendEditor, CheckBoxStylesAndNoCheckBoxesKeepsTheStyle) {
  auto* F = Open();
  EXPECT_EQ(F->CBCheckBoxes->GetItemIndex(), 0);
  // Item 0 only switches the boxes off and keeps the style, so it is tried once after radio
  // buttons and once after check boxes.
  const struct {
    int Item;
    bool Boxes;
    TCheckBoxesStyle Style;
  } Steps[] = {{2, true, cbsRadio}, {0, false, cbsRadio}, {1, true, cbsCheck}, {0, false, cbsCheck}};
  for (const auto& S : Steps) {
    F->CBCheckBoxes->SetItemIndex(S.Item);
    F->CBCheckBoxes->OnChange(F->CBCheckBoxes);
    EXPECT_EQ(L()->GetCheckBoxes(), S.Boxes) << S.Item;
    EXPECT_EQ(L()->GetCheckBoxesStyle(), S.Style) << S.Item;
  }
  L()->SetCheckBoxes(true);
  L()->SetCheckBoxesStyle(cbsRadio);
  // A second editor reads the legend afresh, which tests the way from the two properties back to
  // one list item.
  EXPECT_EQ(Open()->CBCheckBoxes->GetItemIndex(), 2);
}

TEST_F(LegendEditor, StyleRowsAndTwoLineTitleReachTheLegend) {
  auto* F = Open();
  F->CBShow->SetChecked(false);
  F->CBInverted->SetChecked(true);
  F->CBLegendStyle->SetItemIndex(3);
  F->CBLegendStyle->OnChange(F->CBLegendStyle);
  F->CBLegStyle->SetItemIndex(9);
  F->CBLegStyle->OnChange(F->CBLegStyle);
  F->UDVertSpacing->SetPosition(-4);
  F->UDTopPos->SetPosition(50);
  F->CBTextAlign->SetItemIndex(1);
  F->CBTextAlign->OnChange(F->CBTextAlign);
  EXPECT_FALSE(L()->GetVisible());
  EXPECT_TRUE(L()->GetInverted());
  EXPECT_EQ(L()->GetLegendStyle(), lsLastValues);
  EXPECT_EQ(L()->GetTextStyle(), ltsXAndPercent);
  EXPECT_EQ(L()->GetVertSpacing(), -4);
  EXPECT_EQ(L()->GetTopPos(), 50);
  EXPECT_EQ(L()->Title()->GetTextAlignment(), TAlignment::taCenter);
  EXPECT_EQ(F->BDivLines->GetPen(), L()->DividingLines());
  // The embedded shape editors must work on the legend and its title themselves, as the addresses
  // show.
  EXPECT_EQ(F->LegendShapeEditor()->TheShape, L());
  EXPECT_EQ(F->TitleShapeEditor()->TheShape, L()->Title());

  F->MemoText->SetText("Apparent\nresistivity");
  ASSERT_EQ(L()->Title()->Text()->Count(), 2);
  EXPECT_EQ(L()->Title()->Text()->Strings(0), "Apparent");
  EXPECT_EQ(L()->Title()->Text()->Strings(1), "resistivity");
  // Drawn on two lines: the title is twice as high as a one-line title.
  L()->SetVisible(true);
  // The small bitmap only supplies a canvas for measuring text; nothing is drawn on it.
  TBitmap B;
  B.SetSize(10, 10);
  TPlotCanvas3D Canvas;
  Canvas.AttachCanvas(B.GetCanvas());
  // Measured before the memo is cut to one line, because the height follows the current text.
  const int32_t Two = L()->Title()->TitleHeight(Canvas);
  F->MemoText->SetText("Apparent");
  EXPECT_EQ(Two, 2 * L()->Title()->TitleHeight(Canvas));
}

TEST_F(LegendEditor, SymbolEditorRules) {
  TLegendSymbol* S = L()->Symbol();
  // Set before the editor opens, so the test covers the rule as applied by filling and not only by
  // a click.
  S->SetSquared(true);
  auto* F = Open();
  TSymbolEditor* E = F->SymbolEditor();
  ASSERT_NE(E, nullptr);
  EXPECT_EQ(E->Symbol(), S);
  // Already squared when it binds: the width controls are off at once.
  EXPECT_FALSE(E->SEColWi->GetEnabled());
  EXPECT_FALSE(E->BSymPen->GetEnabled());  // the default border
  EXPECT_EQ(E->BSymPen->GetPen(), S->Pen());
  E->CBSquared->SetChecked(false);
  EXPECT_FALSE(S->GetSquared());
  EXPECT_TRUE(E->SEColWi->GetEnabled());
  EXPECT_TRUE(E->UDColWi->GetEnabled());
  // Giving up the default border is what makes the symbol's own pen editable.
  E->CBSymPen->SetChecked(false);
  EXPECT_FALSE(S->GetDefaultPen());
  EXPECT_TRUE(E->BSymPen->GetEnabled());
  E->UDColWi->SetPosition(35);
  E->CBColWUnits->SetItemIndex(1);
  E->CBColWUnits->OnChange(E->CBColWUnits);
  E->CBSymbolPos->SetItemIndex(1);
  E->CBSymbolPos->OnChange(E->CBSymbolPos);
  E->CBContinuous->SetChecked(true);
  E->CBVisible->SetChecked(false);
  EXPECT_EQ(S->GetWidth(), 35);
  EXPECT_EQ(S->GetWidthUnits(), lcsPixels);
  EXPECT_EQ(S->GetPosition(), spRight);
  EXPECT_TRUE(S->GetContinuous());
  EXPECT_FALSE(S->GetVisible());
}

}  // namespace

// ---- layout ----

namespace {

// Every visible control lies inside its parent's client area and no two
// input controls of one parent overlap.
void CheckLayout(TWinControl& Parent) {
  const int W = Parent.GetClientWidth(), H = Parent.GetClientHeight();
  for (int i = 0; i < Parent.ControlCount(); ++i) {
    TControl* C = Parent.GetControl(i);
    // Hidden controls may share a place with visible ones. Embedded forms are passed over, so the
    // check does not go down into sub-editors.
    if (!C->GetVisible() || dynamic_cast<TForm*>(C)) continue;
    const TRect R = C->GetBoundsRect();
    EXPECT_TRUE(R.Left >= 0 && R.Top >= 0 && R.Right <= W && R.Bottom <= H)
        << Parent.GetName() << " / " << C->GetName() << " \"" << C->GetText() << "\" lies outside";
    // Starting at i + 1 tests each pair once and no control against itself.
    for (int j = i + 1; j < Parent.ControlCount(); ++j) {
      TControl* D = Parent.GetControl(j);
      // Only windowed controls are compared, so a label may lie across its neighbour.
      if (!D->GetVisible() || !dynamic_cast<TWinControl*>(C) || !dynamic_cast<TWinControl*>(D)) continue;
      // The sheets of one page control fill the same area by design.
      if (dynamic_cast<TTabSheet*>(C) || dynamic_cast<TTabSheet*>(D)) continue;
      const TRect S = D->GetBoundsRect();
      // The comparisons are strict, so controls that merely touch do not overlap: one from 8 to
      // 103 and one starting at 103 pass.
      EXPECT_FALSE(R.Left < S.Right && S.Left < R.Right && R.Top < S.Bottom && S.Top < R.Bottom)
          << C->GetName() << " overlaps " << D->GetName();
    }
    if (auto* Child = dynamic_cast<TWinControl*>(C)) CheckLayout(*Child);
  }
}

// With KV_PICTURE_DIR set, the form is also written there as a PNG picture.
void SavePicture(TForm& Form, const std::string& Name) {
  if (const char* Dir = std::getenv("KV_PICTURE_DIR")) {
    // The window's own picture, with the children native widgets keep to themselves.
    Form.Handle()->grab().save(QString::fromStdString(std::string(Dir) + "/" + Name + ".png"));
  }
}

void CheckPages(TForm& Form, TPageControl* Pages, const std::string& Name) {
  for (int i = 0; i < Pages->PageCount(); ++i) {
    if (!Pages->Pages(i)->GetTabVisible()) continue;
    // The page is made active before it is measured and pictured, since the picture shows only the
    // page in front.
    Pages->SetActivePage(Pages->Pages(i));
    CheckLayout(*Pages->Pages(i));
    SavePicture(Form, Name + "-" + std::to_string(i));
  }
  // Leaves the form on its first page, as the next steps and pictures expect.
  Pages->SetActivePage(Pages->Pages(0));
}

}  // namespace

TEST_F(LegendEditor, DialogsAreLaidOutInsideTheirWindows) {
  auto* A = new TFormPlotAxis(Create<TComponent>(Owner), Chart->LeftAxis());
  // Shown for real, unlike in Open, because sizes and pictures need an existing window.
  A->Show();
  CheckLayout(*A);
  CheckPages(*A, A->PageAxis, "axis");
  // The labels tab holds a page control of its own, so it has to be in front before its inner
  // pages are checked.
  A->PageAxis->SetActivePage(A->TabLabels);
  CheckPages(*A, A->PageLabels, "axis-labels");
  A->PageAxis->SetActivePage(A->TabTitle);
  CheckPages(*A, A->PageTitle, "axis-title");
  A->Hide();

  auto* G = TFormPlotLegend::CreateLegend(Create<TComponent>(Owner), Chart->Legend());
  G->Show();
  CheckLayout(*G);
  CheckPages(*G, G->PageControl1, "legend");
  G->PageControl1->SetActivePage(G->TabTitle);
  CheckPages(*G, G->PageControl2, "legend-title");
  G->Hide();

  // The pop-up's dialog: the axes panel and the 3-D controls hidden.
  Modal<TFormPlotAxis>([](TFormPlotAxis& F) {
    // The window is shown inside the callback, because the dialog exists only until the callback
    // has answered.
    F.Show();
    CheckLayout(F);
    SavePicture(F, "axis-dialog");
    return mrOk;
  });
  PlotEdiAxis::ShowAxisEditor(Chart, Chart->LeftAxis());

  auto* M = Create<TAxisMaxMin>(Owner);
  M->MaxMin = 12.5;
  M->Show();
  CheckLayout(*M);
  SavePicture(*M, "axis-limit");
  M->Hide();
}

// ---- the panel's published settings ----

TEST_F(AxisEditor, PanelBevelsBorderGradientAndShadowTravelThroughAChartFile) {
  auto Saved = [](TCustomChart* C) {
    TMemoryStream S;
    PlotStore::WritePlotStream(C, S, false, true);
    return S.DataString();
  };
  // Default settings add nothing to the file.
  auto* Plain = Create<TChart>(Owner);
  const std::string PlainText = Saved(Plain);
  for (const char* Name : {"Bevel", "BorderWidth", "Gradient.", "Shadow.", "BackImage", "Border."})
    EXPECT_EQ(PlainText.find(Name), std::string::npos) << Name << "\n" << PlainText;

  Chart->SetBevelInner(bvLowered);
  Chart->SetBevelOuter(bvNone);
  Chart->SetBevelWidth(4);
  Chart->SetBorderWidth(6);
  Chart->Border()->SetVisible(true);
  Chart->Border()->SetWidth(3);
  Chart->GetGradient()->SetVisible(true);
  Chart->GetGradient()->SetStartColor(clRed);
  Chart->Shadow()->SetHorizSize(7);
  Chart->GetBackImage()->SetMode(pbmTile);
  TMemoryStream S;
  PlotStore::WritePlotStream(Chart, S, false, false);
  // Writing leaves the position at the end of the stream, so reading has to start again from 0.
  S.SetPosition(0);
  // The copy is a fresh chart, so the changed settings it shows can only have come through the
  // stream.
  TCustomChart* Copy = Create<TChart>(Owner);
  PlotStore::ReadPlotStream(Copy, S, false, nullptr);
  EXPECT_EQ(Copy->GetBevelInner(), bvLowered);
  EXPECT_EQ(Copy->GetBevelOuter(), bvNone);
  EXPECT_EQ(Copy->GetBevelWidth(), 4);
  EXPECT_EQ(Copy->GetBorderWidth(), 6);
  EXPECT_TRUE(Copy->Border()->GetVisible());
  EXPECT_EQ(Copy->Border()->GetWidth(), 3);
  auto* Panel = dynamic_cast<TCustomPlotPanelExtended*>(Copy);
  // The gradient and the picture are reached through this base class, so the test stops here if
  // the cast fails.
  ASSERT_NE(Panel, nullptr);
  EXPECT_TRUE(Panel->GetGradient()->GetVisible());
  EXPECT_EQ(Panel->GetGradient()->GetStartColor(), clRed);
  EXPECT_EQ(Copy->Shadow()->GetHorizSize(), 7);
  EXPECT_EQ(Panel->GetBackImage()->GetMode(), pbmTile);
}

}  // namespace AxisLegendEditorTests
