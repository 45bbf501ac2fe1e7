// The function parameter forms: each form's rows (what a control writes),
// loading of the period style, fields checked before anything is written,
// values beyond a control's range, the compression and volume forms, and
// opening and closing without a change leaving every function as it was.
#include "platform/rtl/SysUtils.h"
#include <functional>
#include <set>

#include "chart/editors/PlotADXFuncEditor.h"
#include "chart/editors/PlotAvgFuncEditor.h"
#include "chart/editors/PlotBollingerEditor.h"
#include "chart/editors/PlotCCIFuncEdit.h"
#include "chart/editors/PlotCLVFuncEdit.h"
#include "chart/editors/PlotCompressFuncEdit.h"
#include "chart/editors/PlotCustomFuncEditor.h"
#include "chart/editors/PlotEdiPeri.h"
#include "chart/editors/PlotExpAveFuncEdit.h"
#include "chart/editors/PlotMACDFuncEdit.h"
#include "chart/editors/PlotMovAveFuncEdit.h"
#include "chart/editors/PlotOBVFuncEdit.h"
#include "chart/editors/PlotPVOFuncEdit.h"
#include "chart/editors/PlotRMSFuncEdit.h"
#include "chart/editors/PlotSmoothFuncEdit.h"
#include "chart/editors/tests/FunctionEditorFixture.h"
#include "chart/extras/PlotCCIFunction.h"
#include "chart/extras/PlotCLVFunction.h"
#include "chart/extras/PlotCompressOHLC.h"
#include "chart/extras/PlotOBVFunction.h"
#include "chart/extras/PlotPVOFunction.h"
#include "chart/series/PlotAxisIncr.h"

namespace FunctionParameterFormTests {

using TStep = std::function<void(TBaseFunctionEditor&)>;
using TProps = std::map<std::string, std::string>;

// A step on a form of class Form.
template <class Form, class Fn>
TStep Do(Fn Step) {
  // The cast is to a reference, so a step run on a form of another class throws std::bad_cast and
  // fails the test instead of touching the wrong controls.
  return [Step](TBaseFunctionEditor& E) { Step(dynamic_cast<Form&>(E)); };
}

// Sets the index first and then runs the combo's own OnChange, so the handler already sees the new
// choice. A combo without a handler only gets the index.
void Choose(TComboBox* Combo, int32_t Index) {
  Combo->SetItemIndex(Index);
  if (Combo->OnChange) Combo->OnChange(Combo);
}

// The entries of After that differ from Before or are new in it.
TProps Changes(const TProps& Before, const TProps& After) {
  // Walks After alone: an entry that is in Before but gone from After is not reported.
  TProps D;
  for (const auto& [Key, Value] : After)
    if (auto I = Before.find(Key); I == Before.end() || I->second != Value) D[Key] = Value;
  return D;
}

// Make builds a function with its series, and Edit takes it once through its form. The tests
// compare property snapshots taken before and after, so what a form wrote is judged on the
// function and not on the controls.
class ParameterForms : public FunctionEditorTest {
protected:
  // A function of class C in a result series fed by candles (a candle result
  // for the compression, no source for a function that needs none).
  TPlotFunction* Make(TClass C) {
    // The counter keeps names apart when one test makes many functions in the same chart:
    // "Result1" with "Source1", then "Result2" with "Source2".
    const std::string N = std::to_string(++Made);
    TChartSeries* Result =
        C == TCompressFunction::StaticClass() ? static_cast<TChartSeries*>(Candles("Result" + N, 0)) : Line("Result" + N);
    // The function has to exist before a source is added, because NeedsNoSource is asked of the
    // object itself.
    TPlotFunction* F = Chart::MakeSeriesFunction(Result, C);
    if (!F->NeedsNoSource) Result->AddDataSource(Candles("Source" + N, 30));
    return F;
  }
  // Opens F's form, runs Step, closes it; whether it closed.
  bool Edit(TPlotFunction* F, const TStep& Step) {
    // Step works on a form that is already loaded from F. CloseQuery is the point where the form
    // writes its fields or refuses, so its result is kept before the form goes. The form is freed
    // after a refusal too, and the caller can compare F's properties in both cases. False also
    // comes back when no form could be opened, which OpenForm has by then recorded as a failure.
    TBaseFunctionEditor* Form = OpenForm(F);
    if (!Form) return false;
    Step(*Form);
    const bool Closed = Form->CloseQuery();
    Form->Free();
    return Closed;
  }
  // Googletest builds a new fixture for each test, so the numbering starts again at 1 in each of
  // them.
  int Made = 0;
};

// Each row takes a new function through Edit and lists the property texts that must differ
// afterwards. A property that keeps its text is left out of the row even if the form writes it.
TEST_F(ParameterForms, EachRowWritesItsProperty) {
  struct TCase {
    TClass Class;
    TStep Step;
    TProps Written;
  };
  // Shared by the two volume forms through the generic parameter. It finds the series by its text
  // because the position in the list shifts as the cases add series. If nothing matches, no choice
  // is made and the row fails for want of "Volume.Name".
  const auto Volume = [](auto& F) {
    for (int32_t i = 0; i < F.CBVolume->Items()->Count(); ++i)
      if (F.CBVolume->Items()->Strings(i) == "Vol") Choose(F.CBVolume, i);
  };
  const TCase Cases[] = {
      {TAddPlotFunction::StaticClass(), Do<TPlotFunctionEditor>([](auto& F) { Choose(F.CBAlign, 0); }),
       {{"PeriodAlign", "paFirst"}}},
      {TAddPlotFunction::StaticClass(), Do<TPlotFunctionEditor>([](auto& F) {
         // The style is chosen before the text is set, because choosing a style refills ENum and
         // would overwrite the number. PeriodStyle is absent from the expected map: a new function
         // already counts points, so only Period changes.
         Choose(F.CBStyle, 1);
         F.ENum->SetText("4");
       }),
       {{"Period", "4"}}},
      {TAddPlotFunction::StaticClass(), Do<TPlotFunctionEditor>([](auto& F) {
         // Index 2 is the range style, which takes a real number. Here PeriodStyle does change, so
         // both properties are expected.
         Choose(F.CBStyle, 2);
         F.ENum->SetText("0.25");
       }),
       {{"Period", "0.25"}, {"PeriodStyle", "psRange"}}},
      {TAveragePlotFunction::StaticClass(), Do<TAverageFuncEditor>([](auto& F) { F.CBNulls->SetChecked(false); }),
       {{"IncludeNulls", "False"}}},
      {TRMSFunction::StaticClass(), Do<TRMSFuncEditor>([](auto& F) { F.CBComplete->SetChecked(true); }),
       {{"Complete", "True"}}},
      {TStdDeviationFunction::StaticClass(), Do<TRMSFuncEditor>([](auto& F) { F.CBComplete->SetChecked(true); }),
       {{"Complete", "True"}}},
      {TMovingAverageFunction::StaticClass(), Do<TMovAveFuncEditor>([](auto& F) { F.Edit1->SetText("7"); }),
       {{"Period", "7"}}},
      {TMovingAverageFunction::StaticClass(), Do<TMovAveFuncEditor>([](auto& F) { Choose(F.CBStyle, 1); }),
       {{"Weighted", "True"}}},
      {TMovingAverageFunction::StaticClass(), Do<TMovAveFuncEditor>([](auto& F) { Choose(F.CBStyle, 2); }),
       {{"WeightedIndex", "True"}}},
      {TSmoothingFunction::StaticClass(), Do<TSmoothFuncEditor>([](auto& F) {
         // Two fields are changed in one visit, and both have to arrive with the single close.
         F.CBInterp->SetChecked(false);
         F.Edit1->SetText("9");
       }),
       {{"Interpolate", "False"}, {"Factor", "9"}}},
      {TMACDFunction::StaticClass(), Do<TMACDFuncEditor>([](auto& F) {
         F.ENum->SetText("30");
         F.Edit1->SetText("5");
         F.Edit2->SetText("4");
       }),
       {{"Period", "30"}, {"Period2", "5"}, {"Period3", "4"}}},
      {TBollingerFunction::StaticClass(), Do<TBollingerFuncEditor>([](auto& F) {
         F.ENum->SetText("15");
         F.CheckBox1->SetChecked(false);
         F.Edit1->SetText("2.5");
       }),
       {{"Period", "15"}, {"Exponential", "False"}, {"Deviation", "2.5"}}},
      {TExpAverageFunction::StaticClass(), Do<TExpAveFuncEditor>([](auto& F) { F.Edit1->SetText("0.5"); }),
       {{"Weight", "0.5"}}},
      {TCustomPlotFunction::StaticClass(), Do<TCustomFunctionEditor>([](auto& F) {
         F.EStart->SetText("-2");
         F.EStep->SetText("3");
         F.ENum->SetText("50");
       }),
       {{"StartX", "-2"}, {"Period", "3"}, {"NumPoints", "50"}}},
      {TADXFunction::StaticClass(), Do<TADXFuncEditor>([](auto& F) { F.EPeriod->SetText("10"); }), {{"Period", "10"}}},
      {TCompressFunction::StaticClass(), Do<TCompressFuncEditor>([](auto& F) {
         F.RadioPoints->SetChecked(true);
         F.ENum->SetText("5");
       }),
       {{"Period", "5"}, {"Compress", "ocSecond"}}},  // not a date period: the clock period's choice
      {TCompressFunction::StaticClass(), Do<TCompressFuncEditor>([](auto& F) {
         // Mixes the two kinds of choice. The number typed last ends up in Period, the hour picked
         // before it stays as Compress, and the earlier 3 leaves no trace.
         F.RadioPoints->SetChecked(true);
         F.ENum->SetText("3");
         Choose(F.CBTimePeriod, 9);
         F.ENum->SetText("4");
       }),
       {{"Period", "4"}, {"Compress", "ocHour"}}},
      {TCompressFunction::StaticClass(), Do<TCompressFuncEditor>([](auto& F) { Choose(F.CBDatePeriod, 2); }),
       {{"Compress", "ocMonth"}}},
      {TCompressFunction::StaticClass(), Do<TCompressFuncEditor>([](auto& F) { Choose(F.CBTimePeriod, 3); }),
       {{"Compress", "ocTwoMinutes"}}},
      {TCLVFunction::StaticClass(), Do<TCLVFuncEditor>([](auto& F) { F.CBAccumulate->SetChecked(false); }),
       {{"Accumulate", "False"}}},
      {TCLVFunction::StaticClass(), Do<TCLVFuncEditor>(Volume), {{"Volume.Name", "Vol"}}},
      {TOBVFunction::StaticClass(), Do<TOBVFuncEditor>(Volume), {{"Volume.Name", "Vol"}}},
      {TCCIFunction::StaticClass(), Do<TCCIFuncEditor>([](auto& F) {
         F.EConst->SetText("0.02");
         F.EPeriod->SetText("14");
       }),
       {{"Constant", "0.02"}, {"Period", "14"}}},
      {TPVOFunction::StaticClass(), Do<TPVOFuncEditor>([](auto& F) {
         F.EPeriod->SetText("10");
         F.Edit1->SetText("20");
         F.CBPercent->SetChecked(false);
       }),
       {{"Period", "10"}, {"Period2", "20"}, {"Percentage", "False"}}},
  };
  // Has to be in the chart before the volume forms open, since they fill their lists from the
  // chart's series.
  Line("Vol", {1, 2, 3});
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Class->ClassName() + " " + C.Written.begin()->first);
    TPlotFunction* F = Make(C.Class);
    // Taken after Make has attached the series and the source, so that only the form's own writing
    // counts as a change.
    const TProps Before = Props(F);
    EXPECT_TRUE(Edit(F, C.Step));
    TProps Written = Changes(Before, Props(F));
    // A volume series brings its whole table: its name tells which one.
    std::erase_if(Written, [](const auto& E) { return E.first.starts_with("Volume.") && E.first != "Volume.Name"; });
    // The maps must be equal, so a form that writes a property beyond the expected ones fails as
    // well as one that writes too little.
    EXPECT_EQ(Written, C.Written);
  }
}

TEST_F(ParameterForms, PeriodStyleFollowsTheFunction) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  // Shown is the style combo's index: 0 when the period is 0, 1 for a number of points, 2 for a
  // range. ChangeEnabled is the state of the button that opens the increment dialog, lit for a
  // range alone.
  struct TCase {
    TClass Class;
    TFunctionPeriodStyle Style;
    double Period;
    int32_t Shown;
    const char* Text;
    bool NumEnabled, ChangeEnabled;
  } Cases[] = {
      {TAddPlotFunction::StaticClass(), psNumPoints, 0, 0, "", false, false},
      {TAddPlotFunction::StaticClass(), psNumPoints, 4.6, 1, "5", true, false},  // rounded
      {TAddPlotFunction::StaticClass(), psRange, 2.5, 2, "2.5", true, true},     // a real
      {TMomentumFunction::StaticClass(), psRange, 3, 1, "3", true, false},       // moving: never a range
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    TPlotFunction* F = Make(C.Class);
    // Both values are set on the function before its form opens, as the form is filled from the
    // function while it is being embedded.
    F->SetPeriodStyle(C.Style);
    F->SetPeriod(C.Period);
    auto* Form = dynamic_cast<TPlotFunctionEditor*>(OpenForm(F));
    ASSERT_TRUE(Form);
    EXPECT_EQ(Form->CBStyle->GetItemIndex(), C.Shown);
    EXPECT_EQ(Form->ENum->GetText(), C.Text);
    EXPECT_EQ(Form->ENum->GetEnabled(), C.NumEnabled);
    EXPECT_EQ(Form->BChange->GetEnabled(), C.ChangeEnabled);
    // The alignment combo lists its items in the order of the enum, so the index and the enum
    // value are the same number.
    EXPECT_EQ(Form->CBAlign->GetItemIndex(), static_cast<int32_t>(F->GetPeriodAlign()));
    EXPECT_FALSE(Form->Changed()) << "loading is no change";
    Form->Free();
  }
  // The second half changes the style by hand on one open form, where the first half only looked
  // at what loading shows.
  TPlotFunction* F = Make(TAddPlotFunction::StaticClass());
  F->SetPeriod(2.6);
  auto* Form = dynamic_cast<TPlotFunctionEditor*>(OpenForm(F));
  // The order matters. Style 0 empties the field, yet style 2 then shows 2.6 again, so the text
  // cannot come from what the field held before. Style 1 rounds the same 2.6 to 3.
  for (const auto& [Style, Text] : std::vector<std::pair<int32_t, std::string>>{{0, ""}, {2, "2.6"}, {1, "3"}}) {
    Choose(Form->CBStyle, Style);
    EXPECT_EQ(Form->ENum->GetText(), Text) << Style;
  }
  // The walk ends on style 1 with "3", which is what the form showed when it opened. Changed still
  // holds: it tells that something was edited, not that the fields differ from the function.
  EXPECT_TRUE(Form->Changed());
}

TEST_F(ParameterForms, TheRangeButtonPicksAnIncrement) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  TPlotFunction* F = Make(TAddPlotFunction::StaticClass());
  auto* Source = dynamic_cast<TChartSeries*>(F->ParentSeries()->GetDataSource());
  // The dialog is expected to work in date and time steps because the X values of the source are
  // dates. The result series is not touched for this.
  Source->XValues()->SetDateTime(true);
  // The button is enabled only for the range style, so the style is set before the form opens.
  F->SetPeriodStyle(psRange);
  F->SetPeriod(7);
  auto* Form = dynamic_cast<TPlotFunctionEditor*>(OpenForm(F));
  ASSERT_TRUE(Form);
  // The answer is prepared before the click, because the dialog runs inside it. The lambda plays
  // the user: it checks what the form handed over, sets the new increment and returns OK.
  Modal<TAxisIncrement>([](TAxisIncrement& D) {
    EXPECT_EQ(D.GetCaption(), "Period range");
    EXPECT_TRUE(D.IsDateTime);
    EXPECT_TRUE(D.IsExact);
    EXPECT_EQ(D.Increment, 7);
    D.Increment = 0.5;
    return mrOk;
  });
  Form->BChange->Click();
  // The increment comes back as text in the field first. The function's own period is looked at
  // only after the form has agreed to close.
  EXPECT_EQ(Form->ENum->GetText(), "0.5");
  EXPECT_TRUE(Form->CloseQuery());
  EXPECT_EQ(F->GetPeriod(), 0.5);
}

TEST_F(ParameterForms, ABadFieldIsNamedAndNothingIsWritten) {
  struct TCase {
    TClass Class;
    TStep Step;
    // All of these texts must occur in the one message. A form with two bad fields therefore names
    // both together instead of stopping at the first.
    std::vector<std::string> Named;
  };
  const TCase Cases[] = {
      {TExpAverageFunction::StaticClass(), Do<TExpAveFuncEditor>([](auto& F) { F.Edit1->SetText("abc"); }),
       {"Weight: \"abc\" is not a number."}},
      {TExpAverageFunction::StaticClass(), Do<TExpAveFuncEditor>([](auto& F) { F.Edit1->SetText("1.5"); }),
       {"Weight: 1.5 is outside 0..1."}},
      {TBollingerFunction::StaticClass(), Do<TBollingerFuncEditor>([](auto& F) {
         // The period of 12 is valid by itself. It must still not be written, because the
         // deviation beside it is bad.
         F.ENum->SetText("12");
         F.Edit1->SetText("x");
       }),
       {"Deviation"}},
      {TCustomPlotFunction::StaticClass(), Do<TCustomFunctionEditor>([](auto& F) {
         // A good step stands between two bad fields. The number of points has to be whole, so 1.5
         // is refused where the other two fields would take a fraction.
         F.EStart->SetText("a");
         F.EStep->SetText("2");
         F.ENum->SetText("1.5");
       }),
       {"Start X", "Num. points"}},
      {TMovingAverageFunction::StaticClass(), Do<TMovAveFuncEditor>([](auto& F) { F.Edit1->SetText("0"); }),
       {"Period: 0 is outside 1..32767."}},
      {TCCIFunction::StaticClass(), Do<TCCIFuncEditor>([](auto& F) { F.EConst->SetText("z"); }), {"Constant"}},
      {TAddPlotFunction::StaticClass(), Do<TPlotFunctionEditor>([](auto& F) {
         // The field is disabled while the period is 0, so the style is switched to a number of
         // points before the bad text goes in.
         Choose(F.CBStyle, 1);
         F.ENum->SetText("q");
       }),
       {"Number of points"}},
      {TCompressFunction::StaticClass(), Do<TCompressFuncEditor>([](auto& F) {
         F.RadioPoints->SetChecked(true);
         F.ENum->SetText("-3");
       }),
       {"Number of points"}},
      // Refused by the function itself (a moving window of no points): put back.
      {TMomentumFunction::StaticClass(), Do<TPlotFunctionEditor>([](auto& F) { Choose(F.CBStyle, 0); }),
       {"too small"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Class->ClassName() + " " + C.Named.front());
    TPlotFunction* F = Make(C.Class);
    const TProps Before = Props(F);
    // Prompts gathers the messages of all cases so far, so each case compares with the count at
    // its own start.
    const size_t Prompts = Seam.Prompts().size();
    // The answer must be waiting before Edit runs, because the message appears during CloseQuery.
    Seam.AnswerMessage(mrOk);
    EXPECT_FALSE(Edit(F, C.Step));
    ASSERT_EQ(Seam.Prompts().size(), Prompts + 1) << "one message";
    for (const std::string& Text : C.Named)
      EXPECT_NE(Seam.Prompts().back().Text.find(Text), std::string::npos) << Seam.Prompts().back().Text;
    // The whole snapshot is compared, which covers fields that were valid and a value that was
    // written and then put back.
    EXPECT_EQ(Props(F), Before);
  }
}

// A control can hold less than the property allows. Loading must cut the value down for display
// without an exception, and closing must not write the cut value back.
TEST_F(ParameterForms, AValueBeyondAControlsRangeNeitherStopsTheLoadNorChanges) {
  struct TCase {
    TClass Class;
    const char* Property;
    const char* Value;
    // Reads the position of the up-down control that belongs to the property, since each form
    // names its own.
    std::function<int32_t(TBaseFunctionEditor&)> Shown;
    int32_t Expected;
  } Cases[] = {
      {TMovingAverageFunction::StaticClass(), "Period", "40000",
       [](auto& F) { return dynamic_cast<TMovAveFuncEditor&>(F).UpDown1->GetPosition(); }, 32767},
      {TSmoothingFunction::StaticClass(), "Factor", "5000",
       [](auto& F) { return dynamic_cast<TSmoothFuncEditor&>(F).UpDown1->GetPosition(); }, 1000},
      {TMACDFunction::StaticClass(), "Period3", "40000",
       [](auto& F) { return dynamic_cast<TMACDFuncEditor&>(F).UpDown3->GetPosition(); }, 30000},
      {TADXFunction::StaticClass(), "Period", "1",
       [](auto& F) { return dynamic_cast<TADXFuncEditor&>(F).UDPeriod->GetPosition(); }, 2},
      {TCCIFunction::StaticClass(), "Period", "20000",
       [](auto& F) { return dynamic_cast<TCCIFuncEditor&>(F).UDPeriod->GetPosition(); }, 10000},
      {TCompressFunction::StaticClass(), "Period", "99999",
       [](auto& F) { return dynamic_cast<TCompressFuncEditor&>(F).UpDown1->GetPosition(); }, 32767},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Class->ClassName());
    TPlotFunction* F = Make(C.Class);
    // Goes through the property table straight to the function, so no control limits the value on
    // its way in.
    C.Class->FindProperty(C.Property)->SetText(F, C.Value);
    const TProps Before = Props(F);
    TBaseFunctionEditor* Form = nullptr;
    EXPECT_NO_THROW(Form = OpenForm(F));
    ASSERT_TRUE(Form);
    // The position is the nearest end of the control's range: 40000 shows as 32767 for the moving
    // average, and a period of 1 shows as 2 for TADXFunction, where the lower end applies.
    EXPECT_EQ(C.Shown(*Form), C.Expected);
    EXPECT_TRUE(Form->CloseQuery());
    // The control shows 32767 but the function must still hold 40000. Writing fields back without
    // asking whether they were edited would fail here.
    EXPECT_EQ(Props(F), Before);
    Form->Free();
  }
}

TEST_F(ParameterForms, OpeningAndClosingLeavesEveryFunctionAsItWas) {
  std::set<std::string> Forms;
  // The classes come from the registry, so a newly registered function type is covered without a
  // change here. Entries that also name a series class are passed over.
  std::vector<TClass> Classes;
  for (int32_t i = 0; i < Chart::SeriesTypes().Count(); ++i)
    if (const TPlotSeriesType* T = Chart::SeriesTypes().TypeAt(i); T->FunctionClassRef && !T->SeriesClassRef)
      Classes.push_back(T->FunctionClassRef);
  for (TClass C : Classes) {
    SCOPED_TRACE(C->ClassName());
    TPlotFunction* F = Make(C);
    // A function that names no form has nothing to open, and OpenForm would report the missing
    // class as a failure.
    if (F->EditorFormName().empty()) continue;
    // An alignment other than the default as well.
    if (const TPropInfo* P = C->FindProperty("PeriodAlign")) P->SetText(F, "paLast");
    const TProps Before = Props(F);
    TBaseFunctionEditor* Form = OpenForm(F);
    ASSERT_TRUE(Form);
    // Several functions share a form, as TRMSFunction and TStdDeviationFunction do, and the set
    // keeps each form name once.
    Forms.insert(Form->ClassName());
    EXPECT_TRUE(Form->CloseQuery());
    EXPECT_EQ(Props(F), Before);
    Form->Free();
  }
  const std::set<std::string> Expected{
      "TPlotFunctionEditor", "TAverageFuncEditor", "TRMSFuncEditor", "TMovAveFuncEditor", "TSmoothFuncEditor",
      "TMACDFuncEditor", "TBollingerFuncEditor", "TExpAveFuncEditor", "TCustomFunctionEditor", "TADXFuncEditor",
      "TCompressFuncEditor", "TCLVFuncEditor", "TOBVFuncEditor", "TCCIFuncEditor", "TPVOFuncEditor"};
  // Equality works both ways: a form that no function opens any more fails, and so does a new form
  // that is missing from the list.
  EXPECT_EQ(Forms, Expected);
}

// Three radio buttons stand for one choice that the function keeps in two properties, Period and
// Compress.
TEST_F(ParameterForms, CompressionShowsItsChoice) {
  struct TCase {
    double Period;
    TCompressionPeriod Compress;
    // The component name of the one radio button that must be checked; the other two must be
    // clear.
    const char* Radio;
    int32_t Date, Time;
    const char* Points;
  } Cases[] = {
      {0, ocMonth, "RadioDate", 2, 0, "0"},
      {0, ocHour, "RadioTime", 0, 9, "0"},
      {5, ocWeek, "RadioPoints", 0, 0, "5"},
  };
  // A period above 0 wins over Compress: 5 with ocWeek lights RadioPoints and leaves both combos
  // at 0. With period 0 the kind of Compress decides, so ocMonth gives date index 2 and ocHour
  // gives time index 9.
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Radio);
    auto* F = static_cast<TCompressFunction*>(Make(TCompressFunction::StaticClass()));
    F->SetCompress(C.Compress);
    F->SetPeriod(C.Period);
    auto* Form = dynamic_cast<TCompressFuncEditor*>(OpenForm(F));
    ASSERT_TRUE(Form);
    for (TRadioButton* R : {Form->RadioDate, Form->RadioPoints, Form->RadioTime})
      EXPECT_EQ(R->GetChecked(), R->GetName() == C.Radio) << R->GetName();
    EXPECT_EQ(Form->CBDatePeriod->GetItemIndex(), C.Date);
    EXPECT_EQ(Form->CBTimePeriod->GetItemIndex(), C.Time);
    EXPECT_EQ(Form->ENum->GetText(), C.Points);
    Form->Free();
  }
  // From a number of points back to a date period: the number is cleared, or
  // compression by period would stay off.
  auto* F = static_cast<TCompressFunction*>(Make(TCompressFunction::StaticClass()));
  // Starts from compression by points, so that the step really has to leave that state.
  F->SetPeriod(5);
  EXPECT_TRUE(Edit(F, Do<TCompressFuncEditor>([](auto& Form) {
    // Checking the button clears the number at once, before any date period is chosen, and the
    // step looks at the field in between.
    Form.RadioDate->SetChecked(true);
    EXPECT_EQ(Form.ENum->GetText(), "0");
    Choose(Form.CBDatePeriod, 4);
  })));
  // Both halves matter: Compress has the quarter from index 4, and the period is back at 0 so that
  // the quarter takes effect.
  EXPECT_EQ(F->GetPeriod(), 0);
  EXPECT_EQ(F->GetCompress(), ocQuarter);
}

TEST_F(ParameterForms, VolumeFormsListTheChartsOtherSeries) {
  // Two points are enough, because the test is about which series are offered and not about the
  // volumes.
  TLineSeries* Vol = Line("Vol", {1, 2});
  for (TClass C : {TCLVFunction::StaticClass(), TOBVFunction::StaticClass()}) {
    SCOPED_TRACE(C->ClassName());
    auto* F = static_cast<TVolumeWeightedFunction*>(Make(C));
    auto* Form = dynamic_cast<TVolumeFuncEditor*>(OpenForm(F));
    ASSERT_TRUE(Form);
    TStrings* Items = Form->CBVolume->Items();
    // In the first pass the chart holds Vol, the result and its source, three series. The list has
    // "(none)", Vol and the source, also three. The second pass adds two series to both counts.
    ASSERT_EQ(Items->Count(), Chart->SeriesCount());  // "(none)" in place of the result series
    EXPECT_EQ(Items->Strings(0), "(none)");
    EXPECT_EQ(Items->Objects(0), nullptr);
    // The function's own result must not be offered as its volume.
    EXPECT_EQ(Items->IndexOfObject(F->ParentSeries()), -1);
    // Starts at 1 because the first entry, "(none)", carries no object. Each later entry must
    // carry a series of this chart.
    for (int32_t i = 1; i < Items->Count(); ++i) EXPECT_GE(Chart->GetSeriesList().IndexOf(
        static_cast<TChartSeries*>(Items->Objects(i))), 0);
    EXPECT_EQ(Form->CBVolume->GetItemIndex(), 0);
    Form->Free();
    // The volume is set on the function while no form is open. A second form then has to find it
    // and select it when it loads.
    F->SetVolume(Vol);
    Form = dynamic_cast<TVolumeFuncEditor*>(OpenForm(F));
    ASSERT_TRUE(Form);
    EXPECT_EQ(Form->CBVolume->Items()->Objects(Form->CBVolume->GetItemIndex()), Vol);
    Choose(Form->CBVolume, 0);
    EXPECT_TRUE(Form->CloseQuery());
    // "(none)" carries a null object, and choosing it takes the volume away from the function.
    EXPECT_EQ(F->GetVolume(), nullptr);
    Form->Free();
  }
}

// These forms are created but not embedded, and no function is handed to them. What they show is
// what a type chosen but not yet applied starts with.
TEST_F(ParameterForms, NewFormsStartFromTheFunctionsDefaults) {
  struct TCase {
    TClass FormClass;
    std::function<std::string(TBaseFunctionEditor&)> Shown;
    const char* Expected;
  } Cases[] = {
      {TCCIFuncEditor::StaticClass(), [](auto& F) {
         // Joins the texts as constant, period range and period, so "0.015 1..10000 20" checks
         // three settings in one comparison.
         auto& E = dynamic_cast<TCCIFuncEditor&>(F);
         return E.EConst->GetText() + " " + std::to_string(E.UDPeriod->GetMin()) + ".." +
                std::to_string(E.UDPeriod->GetMax()) + " " + E.EPeriod->GetText();
       }, "0.015 1..10000 20"},
      {TPVOFuncEditor::StaticClass(), [](auto& F) {
         auto& E = dynamic_cast<TPVOFuncEditor&>(F);
         return std::to_string(E.UDPeriod->GetMin()) + ".." + std::to_string(E.UDPeriod->GetMax()) + " " +
                E.EPeriod->GetText() + " " + std::to_string(E.UDPeriod2->GetMin()) + ".." +
                std::to_string(E.UDPeriod2->GetMax()) + " " + E.Edit1->GetText() + " " +
                (E.CBPercent->GetChecked() ? "percent" : "");
       }, "1..10000 12 1..10000 26 percent"},
      {TExpAveFuncEditor::StaticClass(), [](auto& F) { return dynamic_cast<TExpAveFuncEditor&>(F).Edit1->GetText(); },
       "0.2"},
      {TCustomFunctionEditor::StaticClass(), [](auto& F) {
         auto& E = dynamic_cast<TCustomFunctionEditor&>(F);
         return E.EStart->GetText() + " " + E.EStep->GetText() + " " + E.ENum->GetText();
       }, "0 1 100"},
      {TCompressFuncEditor::StaticClass(), [](auto& F) {
         // A new form shows 1 point, whereas a form loaded from a function with period 0 shows 0.
         // The date button is the one checked at the start.
         auto& E = dynamic_cast<TCompressFuncEditor&>(F);
         return std::string(E.RadioDate->GetChecked() ? "date " : "") + E.ENum->GetText() + " " +
                std::to_string(E.UpDown1->GetMax());
       }, "date 1 32767"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.FormClass->ClassName());
    // CreateInstance alone builds the form from its class, with Owner as its owner; nothing is
    // loaded into it.
    auto* Form = dynamic_cast<TBaseFunctionEditor*>(C.FormClass->CreateInstance(Owner));
    ASSERT_TRUE(Form);
    EXPECT_EQ(C.Shown(*Form), C.Expected);
    Form->Free();
  }
}

}  // namespace FunctionParameterFormTests
