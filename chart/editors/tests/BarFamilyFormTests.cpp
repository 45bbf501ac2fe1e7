// The bar family's format pages on the series page: their tabs, the rules
// between their controls and what each control writes.
#include "platform/rtl/SysUtils.h"
#include <filesystem>

#include "chart/editors/PlotBarJoinEditor.h"
#include "chart/editors/PlotBarSeriesEdit.h"
#include "chart/editors/PlotErrorSeriesEdit.h"
#include "chart/editors/PlotImageBarEdit.h"
#include "chart/editors/PlotLinePointEditor.h"
#include "chart/editors/PlotStackBarEdit.h"
#include "chart/editors/PlotVolumePipeEdit.h"
#include "chart/editors/tests/SeriesFormFixture.h"
#include "chart/extras/ImageBar.h"
#include "chart/extras/MyPoint.h"
#include "chart/extras/PlotVolumePipe.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/PlotEdiGrad.h"

namespace BarFamilyFormTests {

using SeriesFormFixture::SeriesFormTest;

// Adds nothing to its base. It only gives these tests a group name of their own, while helpers
// such as Add, OpenAs and TabForm are inherited.
class BarForms : public SeriesFormTest {};

// Walks the whole style list on one open form. The index picked must equal the numeric value of
// the stored style, so the order of BarStyleNames has to match the order of the enum.
TEST_F(BarForms, BevelSizeFollowsTheBevelStyleAndGradientTheRectangularOnes) {
  auto* S = Add<TBarSeries>();
  auto* F = OpenAs<TBarSeriesEditor>(S);
  ASSERT_TRUE(F);
  const auto& Names = PlotBarSeriesEdit::BarStyleNames();
  ASSERT_EQ(F->CBBarStyle->Items()->Count(), static_cast<int>(Names.size()));
  for (int i = 0; i < static_cast<int>(Names.size()); ++i) {
    SCOPED_TRACE(Names[static_cast<size_t>(i)]);
    // Setting the index is followed by a direct call of the handler, which stands in for the
    // user's pick. The checks below depend on what that handler does.
    F->CBBarStyle->SetItemIndex(i);
    F->CBBarStyle->OnChange(F->CBBarStyle);
    EXPECT_EQ(static_cast<int>(S->GetBarStyle()), i);
    const bool Bevel = Names[static_cast<size_t>(i)] == "Bevel";
    for (TControl* C : std::initializer_list<TControl*>{F->LBevel, F->EBevel, F->UDBevel})
      EXPECT_EQ(C->GetEnabled(), Bevel) << C->GetName();
    // The gradient button is live for the first style and for "Rect. Gradient" only, so picking
    // any other style must turn it off again.
    EXPECT_EQ(F->BGradient->GetEnabled(), i == 0 || Names[static_cast<size_t>(i)] == "Rect. Gradient");
  }
  // The rules hold on show as well.
  S->SetBarStyle(bsBevel);
  // Another series is opened in between so that the page leaves S and has to show it anew. F is
  // then fetched again instead of reusing the earlier pointer.
  Open(Add<TBarSeries>());
  F = OpenAs<TBarSeriesEditor>(S);
  EXPECT_TRUE(F->EBevel->GetEnabled());
  EXPECT_FALSE(F->BGradient->GetEnabled());
  EXPECT_EQ(F->CBBarStyle->GetText(), "Bevel");
}

TEST_F(BarForms, StackGroupIsOnlyForStackedBars) {
  auto* S = Add<TBarSeries>();
  OpenAs<TBarSeriesEditor>(S);
  auto* Stack = TabForm<TStackBarSeriesEditor>("Stack");
  ASSERT_TRUE(Stack);
  struct TCase {
    const char* Item;
    TMultiBar Stored;
    bool Group;
  };
  // The first three cases flip the group controls on, off and on again, so a form that only ever
  // disables them would fail at "Stacked".
  for (const TCase& C : {TCase{"Stacked 100%", mbStacked100, true}, TCase{"Side", mbSide, false},
                         TCase{"Stacked", mbStacked, true}, TCase{"None", mbNone, false},
                         TCase{"Self Stack", mbSelfStack, false}, TCase{"Side All", mbSideAll, false}}) {
    SCOPED_TRACE(C.Item);
    // Items are found by caption, so this loop doesn't depend on their order in the radio group.
    // Here setting the index is enough to write to the series, with no handler called by hand.
    Stack->RGMultiBar->SetItemIndex(Stack->RGMultiBar->Items()->IndexOf(C.Item));
    EXPECT_EQ(S->GetMultiBar(), C.Stored);
    for (TControl* Ctl : std::initializer_list<TControl*>{Stack->Label1, Stack->EGroup, Stack->UDGroup})
      EXPECT_EQ(Ctl->GetEnabled(), C.Group) << Ctl->GetName();
  }
  Stack->RGMultiBar->SetItemIndex(2);
  Stack->EGroup->SetText("7");
  EXPECT_EQ(S->GetStackGroup(), 7);
  // Too large a number is limited rather than refused: 700 is stored as 100, not left at the
  // earlier 7.
  Stack->EGroup->SetText("700");
  EXPECT_EQ(S->GetStackGroup(), 100);
}

TEST_F(BarForms, OriginTextThatIsNoNumberKeepsTheOrigin) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  auto* S = Add<TBarSeries>();
  // The origin is switched off but has a value, so the box must show 2.5 while it is disabled.
  S->SetUseYOrigin(false);
  S->SetYOrigin(2.5);
  OpenAs<TBarSeriesEditor>(S);
  auto* Stack = TabForm<TStackBarSeriesEditor>("Stack");
  ASSERT_TRUE(Stack);
  EXPECT_FALSE(Stack->EYOrigin->GetEnabled());
  EXPECT_EQ(Stack->EYOrigin->GetText(), "2.5");
  Stack->CBYOrigin->SetChecked(true);
  EXPECT_TRUE(S->GetUseYOrigin());
  EXPECT_TRUE(Stack->EYOrigin->GetEnabled());
  struct TCase {
    const char* Text;
    double Origin;
  };
  // The cases share one series and their order matters, because a refused text must leave the last
  // accepted value. "-" keeps 2.5, "-4" is stored, "abc" and the empty text keep -4, and "1e3" is
  // read as 1000.
  for (const TCase& C : {TCase{"-", 2.5}, TCase{"-4", -4}, TCase{"abc", -4}, TCase{"", -4}, TCase{"1e3", 1000}})
  {
    Stack->EYOrigin->SetText(C.Text);
    EXPECT_EQ(S->GetYOrigin(), C.Origin) << C.Text;
  }
  // Refused text is passed over silently, without a message to the user.
  EXPECT_EQ(Seam.Prompts().size(), 0u);
}

TEST_F(BarForms, GradientButtonSwitchesToRectGradientAndEditsTheBarGradient) {
  auto* S = Add<TBarSeries>();
  auto* F = OpenAs<TBarSeriesEditor>(S);
  ASSERT_TRUE(F);
  bool Shown = false;
  // The callback has to be in place before the click that opens the dialog. Shown proves that it
  // ran; without it the checks inside could be skipped unnoticed.
  Modal<TPlotGradientEditor>([&](TPlotGradientEditor& G) {
    Shown = true;
    EXPECT_EQ(G.EditedGradient, S->Gradient());
    EXPECT_FALSE(G.BEnd->GetVisible());
    EXPECT_FALSE(G.BSwap->GetVisible());
    EXPECT_FALSE(G.CBVisible->GetVisible());
    return mrCancel;
  });
  F->BGradient->Click();
  EXPECT_TRUE(Shown);
  // The dialog was cancelled, yet the style stays switched: the change of style doesn't depend on
  // the dialog's result.
  EXPECT_EQ(S->GetBarStyle(), bsRectGradient);
  EXPECT_EQ(F->CBBarStyle->GetText(), "Rect. Gradient");
  EXPECT_TRUE(F->BGradient->GetEnabled());
}

TEST_F(BarForms, ColorEachDisablesTheColourButton) {
  auto* S = Add<TBarSeries>();
  auto* F = OpenAs<TBarSeriesEditor>(S);
  ASSERT_TRUE(F);
  EXPECT_TRUE(F->BBarColor->GetEnabled());
  F->CBColorEach->SetChecked(true);
  EXPECT_TRUE(S->GetColorEachPoint());
  EXPECT_FALSE(F->BBarColor->GetEnabled());
  F->SEBarwidth->SetText("55");
  EXPECT_EQ(S->GetBarWidthPercent(), 55);
  // Offsets may be negative, so -30 must arrive unchanged.
  F->SEBarOffset->SetText("-30");
  EXPECT_EQ(S->GetOffsetPercent(), -30);
}

TEST_F(BarForms, ErrorStyleShowsOnlyForErrorSeriesAndErrorBarsGetABarTab) {
  struct TCase {
    TCustomErrorSeries* Series;
    bool Style;
    bool BarTab;
  };
  for (const TCase& C : {TCase{Add<TErrorSeries>(), true, false}, TCase{Add<TErrorBarSeries>(), false, true}}) {
    SCOPED_TRACE(C.Series->ClassName());
    auto* F = OpenAs<TErrorSeriesEditor>(C.Series);
    ASSERT_TRUE(F);
    EXPECT_EQ(F->RGStyle->GetVisible(), C.Style);
    // TabForm gives null when the page has no such tab, so the comparison turns it into a yes or
    // no. BarForm on the next line must agree with it.
    EXPECT_EQ(TabForm<TBarSeriesEditor>("Bar") != nullptr, C.BarTab);
    EXPECT_EQ(F->BarForm() != nullptr, C.BarTab);
  }
}

TEST_F(BarForms, ErrorPenColourBecomesTheColourOfErrorMarksAlone) {
  struct TCase {
    TCustomErrorSeries* Series;
    bool Follows;
  };
  for (const TCase& C : {TCase{Add<TErrorSeries>(), true}, TCase{Add<TErrorBarSeries>(), false}}) {
    SCOPED_TRACE(C.Series->ClassName());
    // Blue differs from the lime picked below, so a series colour that followed the pen can be
    // told from one left alone.
    C.Series->SetSeriesColor(clBlue);
    auto* F = OpenAs<TErrorSeriesEditor>(C.Series);
    ASSERT_TRUE(F);
    Modal<TPenDialog>([](TPenDialog& D) {
      D.EditedPen->SetColor(clLime);
      return mrOk;
    });
    F->BPen->Click();
    EXPECT_EQ(C.Series->ErrorPen()->GetColor(), clLime);
    EXPECT_EQ(C.Series->GetSeriesColor(), C.Follows ? clLime : clBlue);
  }
}

TEST_F(BarForms, VolumePipeDirectionOffersTopBottomAndLeftRight) {
  auto* S = Add<TVolumePipeSeries>();
  struct TCase {
    TGradientDirection Shown;
    const char* Item;
  };
  // The last case shows gdBottomTop under "Left Right", and the stored direction must survive:
  // opening the page may not write back what the box displays.
  for (const TCase& C : {TCase{TGradientDirection::gdTopBottom, "Top Bottom"},
                         TCase{TGradientDirection::gdLeftRight, "Left Right"},
                         TCase{TGradientDirection::gdBottomTop, "Left Right"}}) {
    S->Gradient()->SetDirection(C.Shown);
    Open(Add<TBarSeries>());
    auto* F = OpenAs<TVolumePipeSeriesEditor>(S);
    ASSERT_TRUE(F);
    EXPECT_EQ(F->CBDirection->GetText(), C.Item);
    EXPECT_EQ(S->Gradient()->GetDirection(), C.Shown);
  }
  auto* F = dynamic_cast<TVolumePipeSeriesEditor*>(Page->FormatForm());
  F->CBDirection->SetItemIndex(0);
  F->CBDirection->OnChange(F->CBDirection);
  EXPECT_EQ(S->Gradient()->GetDirection(), TGradientDirection::gdTopBottom);
  // Picking the second item writes gdRightLeft, not the gdLeftRight that the loop above also shows
  // as "Left Right".
  F->CBDirection->SetItemIndex(1);
  F->CBDirection->OnChange(F->CBDirection);
  EXPECT_EQ(S->Gradient()->GetDirection(), TGradientDirection::gdRightLeft);
  // Turning "Brush Back Clear" on clears the brush colour at once.
  S->Brush()->SetColor(clRed);
  F->CheckBox1->SetChecked(true);
  EXPECT_EQ(S->Brush()->GetColor(), clNone);
}

TEST_F(BarForms, ImageBarBrowseClearsAndLoadsThePicture) {
  ImageBar::Initialization();
  auto* S = Add<TImageBarSeries>();
  // The test needs a series that starts with a picture, since the first click is expected to clear
  // it.
  ASSERT_FALSE(S->Image()->Empty());
  auto* F = OpenAs<TImageBarSeriesEditor>(S);
  ASSERT_TRUE(F);
  auto* Bar = TabForm<TBarSeriesEditor>("Bar");
  ASSERT_TRUE(Bar);
  EXPECT_FALSE(Bar->CBBarStyle->GetVisible());
  EXPECT_FALSE(Bar->LStyle->GetVisible());
  EXPECT_EQ(F->BBrowse->GetCaption(), "Clea&r");
  EXPECT_TRUE(F->CBTiled->GetEnabled());
  // One button does both jobs: it clears when there is a picture and browses when there is none,
  // and its caption names the next action.
  F->BBrowse->Click();
  EXPECT_TRUE(S->Image()->Empty());
  EXPECT_EQ(F->BBrowse->GetCaption(), "B&rowse...");
  EXPECT_FALSE(F->CBTiled->GetEnabled());

  const std::string File = (std::filesystem::temp_directory_path() / "kv-imagebar.bmp").string();
  TBitmap B;
  B.SetSize(6, 4);
  B.SaveToFile(File);
  // The answer is queued before the click, as the file dialog is asked for during it. The width of
  // 6 then shows that this very file was loaded.
  Seam.AnswerFileDialog(TFileDialogResult{{File}, 1});
  F->BBrowse->Click();
  EXPECT_FALSE(S->Image()->Empty());
  EXPECT_EQ(S->Image()->GetWidth(), 6);
  EXPECT_EQ(F->BBrowse->GetCaption(), "Clea&r");
  EXPECT_TRUE(F->CBTiled->GetEnabled());
  F->CBTiled->SetChecked(true);
  EXPECT_TRUE(S->GetImageTiled());
  std::filesystem::remove(File);
}

TEST_F(BarForms, DerivedFormsBindTheirExtraPens) {
  auto* Join = Add<TBarJoinSeries>();
  auto* J = OpenAs<TBarJoinEditor>(Join);
  ASSERT_TRUE(J);
  // Comparing pointers shows that the button holds the series' own pen and not a copy, so edits
  // reach the series directly.
  EXPECT_EQ(J->BJoin->GetPen(), Join->JoinPen());
  EXPECT_EQ(J->BJoin->GetParent(), J->TabFormat);
  EXPECT_EQ(J->BJoin->GetCaption(), "&Join...");
  auto* Line = Add<TMyPointSeries>();
  auto* L = OpenAs<TLinePointEditor>(Line);
  ASSERT_TRUE(L);
  EXPECT_EQ(L->BLines->GetPen(), Line->LinesPen());
  EXPECT_EQ(L->BLines->GetParent(), L->GPPoint);
  EXPECT_EQ(L->Pointer(), Line->Pointer());
}

}  // namespace BarFamilyFormTests
