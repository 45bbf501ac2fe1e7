// The look dialogs of the views: the contour-section setup of a data section,
// the section setup of the model chart and the graphics setup of a graph
// manager, alone and through the main window, including a restart.
#include "app/PseudoSetup.h"
#include "app/polysetup.h"
#include "app/setupMG.h"
#include "app/tests/AppTestSupport.h"
#include "chart/editors/PlotEditCha.h"
#include "chart/engine/Chart.h"
#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "chart/series/PlotEdiFont.h"
#include "chart/series/Series.h"
#include "controls/DFSClrBn.h"
#include "controls/abcbtn.h"
#include "controls/abccombo.h"
#include "controls/abcedtop.h"
#include "controls/abcexctl.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

#include <cmath>
#include <string>
#include <vector>

namespace SetupDialogsTest {

namespace {

using Supermath2d::NoValue;

// A section that records the redraw steps it is asked for, in order.
class TRecordingSection : public TPseudoSection2d {
 public:
  using TPseudoSection2d::TPseudoSection2d;
  // Holds only what the dialog causes: the contour fixture clears it once the section has been
  // built and drawn for the first time.
  std::vector<std::string> Calls;
  // The entry is made before the base class runs, so a step that triggers another would be listed
  // ahead of it. A rebuilding call gets its own name, so that a test can tell it from a plain one.
  void Triangulate(bool Rebuild) override {
    Calls.push_back(Rebuild ? "Triangulate(rebuild)" : "Triangulate");
    TPseudoSection2d::Triangulate(Rebuild);
  }
  void BuildLevels() override {
    Calls.push_back("BuildLevels");
    TPseudoSection2d::BuildLevels();
  }
  void UpdatePicture(TObject* Sender) override {
    Calls.push_back("UpdatePicture");
    TPseudoSection2d::UpdatePicture(Sender);
  }
};

// Fails the test on any prompt that was not scripted.
class SeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Forms::EnsureToolkit();
    PlotConst::Initialize();
    ChartEditors::Initialize();
    // ADD_FAILURE does not stop the test, so the code after an unscripted prompt still runs and
    // may report further failures.
    Seam.OnUnexpected = [](const std::string& Failure) { ADD_FAILURE() << Failure; };
    // The fixtures create their views and dialogs under this component, and TearDown releases them
    // by freeing it. An object created without it has to be freed by the test itself.
    Owner = new TComponent(nullptr);
  }
  void TearDown() override { Owner->Free(); }
  TScriptedUserSeam Seam;
  TComponent* Owner = nullptr;
};

// ---------------------------------------------------------------- contour-section setup

class ContourSetupTest : public SeamTest {
 protected:
  // Builds and draws the section before the dialog exists, so each test starts from a view that
  // already has nodes, levels and a picture. The dialog is not loaded here; a test calls
  // LoadFromSection once it has set the view up.
  void SetUp() override {
    SeamTest::SetUp();
    View = Create<TRecordingSection>(Owner);
    View->SetBounds(640, 360);
    // Values 50 .. 200 over a small section.
    View->NextNode = 1;
    // Each row is shorter than the one above: s runs 1..11, 2..10, 3..9 and 4..8, which gives 11 +
    // 9 + 7 + 5 = 32 nodes. The sum s + level runs from 2 to 12, so the node values lie between 50
    // + 150 * 2 / 16 = 68.75 and 50 + 150 * 12 / 16 = 162.5.
    for (int level = 1; level <= 4; ++level)
      for (int s = level; s <= 12 - level; ++s)
        View->AddNode(5.0 * s, 2.5 * level, 50.0 + 150.0 * (s + level) / 16.0, false);
    View->Triangulate(true);
    View->BuildLevels();
    View->UpdatePicture(View);
    // Drops the three steps made above; without this the tests that expect an empty or exact list
    // would fail.
    View->Calls.clear();
    Dialog = Create<TPseudosetupForm>(Owner);
  }
  TRecordingSection* View = nullptr;
  TPseudosetupForm* Dialog = nullptr;
};

// The second case turns round the tick, the lines flag and the level-file flag, so a control stuck
// in one state fails in one of the two passes.
TEST_F(ContourSetupTest, LoadingShowsTheViewAndEnablesLimitsOnlyWhileTicked) {
  struct TCase {
    bool UseExternal, LevelFiles;
  };
  for (const TCase c : {TCase{false, false}, TCase{true, true}}) {
    SCOPED_TRACE(c.UseExternal);
    // The index gives the side: 0 is left, 1 top, 2 right and 3 bottom, as the four checks after
    // loading show. Four different numbers reveal a swapped pair.
    View->SetMarginBottom(0, 11);
    View->SetMarginBottom(1, 12);
    View->SetMarginBottom(2, 13);
    View->SetMarginBottom(3, 14);
    View->LevNum = 9;
    View->LinesVisible = !c.UseExternal;
    // Six different colours, so that a button wired to the wrong field is noticed.
    View->MinContour = 0x010203;
    View->Contour1_3 = 0x040506;
    View->Contour2_3 = 0x070809;
    View->MaxContour = 0x0A0B0C;
    View->MinIsoline = 0x0D0E0F;
    View->MaxIsoline = 0x101112;
    View->UseExternal = c.UseExternal;
    // The limits are shown in their shortest form, 2.5 as "2.5" and 7 as "7" without decimals, and
    // they are filled in even when the box is not ticked.
    View->ExtMin = 2.5;
    View->ExtMax = 7;
    View->ColorNamesFound = c.LevelFiles;
    View->LevelFile = "/data/levels.lvl";
    Dialog->LoadFromSection(*View);
    EXPECT_EQ(Dialog->PSLeftval->GetValue(), 11);
    EXPECT_EQ(Dialog->PStopval->GetValue(), 12);
    EXPECT_EQ(Dialog->PSRightval->GetValue(), 13);
    EXPECT_EQ(Dialog->PSBottomval->GetValue(), 14);
    EXPECT_EQ(Dialog->PSLevNum->GetValue(), 9);
    EXPECT_EQ(Dialog->PSLinesVisible->GetChecked(), !c.UseExternal);
    const TdfsColorButton* buttons[] = {Dialog->PSMinContour, Dialog->PScontour1_3, Dialog->PScontour2_3,
                                        Dialog->PSMaxContour, Dialog->PSMinIsoline, Dialog->PSMaxIsoline};
    // In the same order as the buttons above; the two arrays are compared index by index.
    const TColor colors[] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(buttons[i]->GetColor(), colors[i]) << i;
    EXPECT_EQ(Dialog->PSuseExternal->GetChecked(), c.UseExternal);
    EXPECT_EQ(Dialog->PSExtMin->GetText(), "2.5");
    EXPECT_EQ(Dialog->PSExtMax->GetText(), "7");
    EXPECT_EQ(Dialog->PSExtMin->GetEnabled(), c.UseExternal);
    EXPECT_EQ(Dialog->PSExtMax->GetEnabled(), c.UseExternal);
    EXPECT_EQ(Dialog->abcFileOpenEdit1->GetVisible(), c.LevelFiles);
    // Ticking by hand enables the limits and stores nothing.
    Dialog->PSuseExternal->SetChecked(!c.UseExternal);
    // The enabled state follows the box at once, while the view keeps its old flag until the
    // settings are applied.
    EXPECT_EQ(Dialog->PSExtMin->GetEnabled(), !c.UseExternal);
    EXPECT_EQ(View->UseExternal, c.UseExternal);
  }
  // Neither loading nor ticking may redraw the section, in both passes.
  EXPECT_TRUE(View->Calls.empty());
}

TEST_F(ContourSetupTest, ApplyWritesRedrawsInOrderReloadsAndStaysOpenAndCancelKeepsIt) {
  // The script runs inside ShowContourSetup while the dialog is modal; its return value becomes
  // the result of that call.
  Seam.AnswerModal([this](TForm& Form) {
    auto& d = dynamic_cast<TPseudosetupForm&>(Form);
    EXPECT_EQ(d.GetCaption(), "Contour-section setup");
    d.PSLeftval->SetValue(40);
    d.PStopval->SetValue(5);
    d.PSRightval->SetValue(90);
    d.PSBottomval->SetValue(30);
    d.PSLevNum->SetValue(7);
    d.PSLinesVisible->SetChecked(false);
    d.PSMinContour->SetColor(0x00FF00);
    d.PSMaxIsoline->SetColor(0x808080);
    d.PSuseExternal->SetChecked(true);
    // Typed with a trailing zero on purpose: after applying, the field reads "60.5", which shows
    // that the dialog was filled again from the stored number and did not just keep the typed
    // text.
    d.PSExtMin->SetText("60.50");
    d.PSExtMax->SetText("180");
    // This button applies and leaves the dialog open. The next one closes it with mrCancel, which
    // does not take back what was applied.
    d.abcPicBtn3->Click();
    EXPECT_EQ(d.GetModalResult(), mrNone);  // still open
    EXPECT_EQ(d.PSExtMin->GetText(), "60.5");  // loaded again: the canonical text
    d.abcPicBtn4->Click();
    return d.GetModalResult();
  });
  EXPECT_EQ(PseudoSetup::ShowContourSetup(*View), mrCancel);
  // One apply gives exactly one pass, and Triangulate comes without a rebuild. The list also shows
  // that cancelling afterwards redraws nothing.
  EXPECT_EQ(View->Calls, (std::vector<std::string>{"Triangulate", "BuildLevels", "UpdatePicture"}));
  EXPECT_EQ(View->GetMarginBottom(0), 40);
  EXPECT_EQ(View->GetMarginBottom(1), 5);
  EXPECT_EQ(View->GetMarginBottom(2), 90);
  EXPECT_EQ(View->GetMarginBottom(3), 30);
  EXPECT_EQ(View->LevNum, 7);
  EXPECT_EQ(View->Levels.size(), 7u);
  EXPECT_FALSE(View->LinesVisible);
  EXPECT_EQ(View->MinContour, 0x00FF00);
  EXPECT_EQ(View->MaxIsoline, 0x808080);
  EXPECT_TRUE(View->UseExternal);
  // With the user limits in use the levels span 60.5 to 180, not the range of the node values,
  // which ends at 162.5.
  EXPECT_EQ(View->LevelMin, 60.5);
  EXPECT_EQ(View->LevelMax, 180.0);
  // The one dialog serves the next use again.
  EXPECT_NE(PseudoSetup::PseudosetupForm.Get(), nullptr);
  // The dialog outlives ShowContourSetup and is held in a global, so the test frees it to keep it
  // from reaching the next test.
  PseudoSetup::PseudosetupForm->Free();
}

// Covers text that is no number, an empty field, a maximum equal to the minimum, a maximum below
// it, and a star for the maximum beside a minimum of 200, which is above the largest node value of
// 162.5. The message names the field at fault.
TEST_F(ContourSetupTest, BadUserLimitsKeepTheDialogOpenAndStoreNothing) {
  struct TCase {
    const char *Minimum, *Maximum, *Field;
  };
  const TCase cases[] = {{"abc", "180", "Minimum: \"abc\""},
                         {"", "180", "Minimum: \"\""},
                         {"100", "100", "Maximum: \"100\""},
                         {"150", "60", "Maximum: \"60\""},
                         {"200", "*", "Maximum: \"*\""}};
  View->UseExternal = false;
  // The whole settings text is compared afterwards, so a change to any setting it contains is
  // caught, not just one to the limits.
  const std::string before = View->SettingsToStr();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Field);
    Dialog->LoadFromSection(*View);
    // A valid edit next to the bad one. It must be dropped too, because the dialog checks the
    // limits before it stores anything.
    Dialog->PSLeftval->SetValue(77);
    Dialog->PSuseExternal->SetChecked(true);
    Dialog->PSExtMin->SetText(c.Minimum);
    Dialog->PSExtMax->SetText(c.Maximum);
    // Queued before the click, since the message appears during it; without an answer the prompt
    // would count as unexpected.
    Seam.AnswerMessage(mrOk);
    Dialog->abcPicBtn3->Click();
    // Has to be an ASSERT: calling back() on an empty list is undefined, so the test must stop
    // here if no message came.
    ASSERT_FALSE(Seam.Prompts().empty());
    const std::string message = Seam.Prompts().back().Text;
    // rfind with position 0 can only match at the start, so this checks that the message begins
    // with the field name and the quoted text.
    EXPECT_EQ(message.rfind(c.Field, 0), 0u) << message;
    EXPECT_TRUE(message.find("enter a number") != std::string::npos ||
                message.find("is not a number") != std::string::npos)
        << message;
    EXPECT_EQ(Dialog->GetModalResult(), mrNone);
    EXPECT_EQ(View->SettingsToStr(), before);
    EXPECT_TRUE(View->Calls.empty());
  }
}

// The dialog refuses the limits the stored settings refuse: beyond 1e300 whether in
// use or not, and a minimum of 0 or below in use on the logarithmic scale, which the
// section would drop for the data's limits.
TEST_F(ContourSetupTest, LimitsTheSectionCannotUseAreRefusedAtApply) {
  struct TCase {
    bool Use, Log;
    const char *Minimum, *Maximum, *Message;
  };
  // 1e308 still fits a double, so it is the range check that refuses it and not the parsing. The
  // second case leaves the box unticked and is refused all the same. The last two are refused
  // because of the logarithmic scale, with 0 as the boundary value.
  const TCase cases[] = {
      {true, false, "1", "1e308", "Maximum: \"1e308\" is not allowed; enter a number from -1E300 to 1E300."},
      {false, false, "-1e301", "5", "Minimum: \"-1e301\" is not allowed; enter a number from -1E300 to 1E300."},
      {true, true, "-5", "180", "Minimum: \"-5\" is not allowed on the logarithmic scale; enter a number above 0."},
      {true, true, "0", "180", "Minimum: \"0\" is not allowed on the logarithmic scale; enter a number above 0."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Message);
    View->UseExternal = false;
    View->LogScale = c.Log;
    // Taken after the flag and the scale are set for this case, so a difference can only come from
    // the click below.
    const std::string before = View->SettingsToStr();
    Dialog->LoadFromSection(*View);
    Dialog->PSuseExternal->SetChecked(c.Use);
    Dialog->PSExtMin->SetText(c.Minimum);
    Dialog->PSExtMax->SetText(c.Maximum);
    Seam.AnswerMessage(mrOk);
    Dialog->abcPicBtn3->Click();
    ASSERT_FALSE(Seam.Prompts().empty());
    EXPECT_EQ(Seam.Prompts().back().Text, c.Message);
    EXPECT_EQ(Dialog->GetModalResult(), mrNone);
    EXPECT_EQ(View->SettingsToStr(), before);
    EXPECT_TRUE(View->Calls.empty());
  }
  // On a linear scale a negative minimum is a limit like any other.
  View->LogScale = false;
  // No message is scripted from here on, so a refusal of -5 would fail the test as an unexpected
  // prompt.
  Dialog->LoadFromSection(*View);
  Dialog->PSuseExternal->SetChecked(true);
  Dialog->PSExtMin->SetText("-5");
  Dialog->PSExtMax->SetText("180");
  Dialog->abcPicBtn3->Click();
  EXPECT_TRUE(View->UseExternal);
  EXPECT_EQ(View->ExtMin, -5);
}

// A star stands for the stored limit: with 10 and 500 stored, "20" and "*" give 20 and 500. If
// either limit ends up without a value, as with "20" and "abc", both are unset, so no half-open
// range is stored.
TEST_F(ContourSetupTest, StarKeepsALimitAndNoLargerLimitUnsetsBoth) {
  constexpr double NoValue = Supermath2d::NoValue;
  // NoValue in the last two columns means that both limits are expected to be unset, not that the
  // view holds that very number.
  const struct {
    double ViewMin, ViewMax;
    const char *Minimum, *Maximum;
    double ExtMin, ExtMax;
  } cases[] = {{10, 500, "*", "*", 10, 500},      {10, 500, "20", "*", 20, 500},
               {10, 500, "*", "300", 10, 300},    {10, NoValue, "*", "*", NoValue, NoValue},
               {10, 500, "20", "abc", NoValue, NoValue}, {NoValue, 500, "*", "*", NoValue, NoValue}};
  // Runs one full cycle: store the limits, load the dialog, type the texts, apply, and read back
  // what the view holds. The box stays unticked, because a text that is no number would otherwise
  // bring up a message and store nothing.
  auto apply = [&](double ViewMin, double ViewMax, const char* Minimum, const char* Maximum) {
    View->ExtMin = ViewMin;
    View->ExtMax = ViewMax;
    Dialog->LoadFromSection(*View);
    Dialog->PSuseExternal->SetChecked(false);
    Dialog->PSExtMin->SetText(Minimum);
    Dialog->PSExtMax->SetText(Maximum);
    Dialog->abcPicBtn3->Click();
    return std::make_pair(View->ExtMin, View->ExtMax);
  };
  // Both limits unset, as the view keeps them once it has its levels.
  const auto unset = apply(NoValue, NoValue, "x", "x");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Minimum) + " " + c.Maximum);
    const auto got = apply(c.ViewMin, c.ViewMax, c.Minimum, c.Maximum);
    // The view may replace unset limits when it builds its levels, so they are compared with the
    // pair measured above and not with NoValue itself.
    EXPECT_EQ(got.first, c.ExtMin == NoValue ? unset.first : c.ExtMin);
    EXPECT_EQ(got.second, c.ExtMax == NoValue ? unset.second : c.ExtMax);
  }
}

// The limits 1 and 2 lie below all node values, which start at 68.75, so levels that used them by
// mistake could not pass for levels taken from the data.
TEST_F(ContourSetupTest, UntickedLimitsStayStoredAndAreIgnored) {
  Dialog->LoadFromSection(*View);
  Dialog->PSuseExternal->SetChecked(false);
  Dialog->PSExtMin->SetText("1");
  Dialog->PSExtMax->SetText("2");
  Dialog->abcPicBtn3->Click();
  EXPECT_FALSE(View->UseExternal);
  EXPECT_EQ(View->ExtMin, 1.0);
  EXPECT_EQ(View->ExtMax, 2.0);
  EXPECT_EQ(View->LevelMin, View->DataMin);
  EXPECT_EQ(View->LevelMax, View->DataMax);
  // Guards the checks above: they prove something only while the data range differs from the
  // stored limits.
  EXPECT_GT(View->DataMax, 2.0);
  // The dialog shows them again, still disabled.
  EXPECT_EQ(Dialog->PSExtMin->GetText(), "1");
  EXPECT_FALSE(Dialog->PSExtMin->GetEnabled());
  // A bad text while unticked is stored as no value and does not stretch the levels.
  Dialog->PSExtMax->SetText("abc");
  Dialog->abcPicBtn3->Click();
  // The unset maximum has been filled from the data by the time the apply is done, so the stored
  // limit and the top level both equal the largest data value.
  EXPECT_EQ(View->ExtMax, View->DataMax);
  EXPECT_EQ(View->LevelMax, View->DataMax);
}

// Two dialogs are nested here: Button1 opens the font editor, whose Button3 opens the system font
// choice. Both answers must be queued before the first click.
TEST_F(ContourSetupTest, FontEditsTheColourBarFontAtOnce) {
  Dialog->LoadFromSection(*View);
  Seam.AnswerModal([](TForm& Form) {
    auto& editor = dynamic_cast<TPlotFontEditor&>(Form);
    editor.Button3->Click();
    return mrOk;
  });
  Seam.AnswerFont([](TFont& Font) {
    Font.SetName("Arial");
    Font.SetSize(13);
    return true;
  });
  // The apply button is never pressed in this test; the new font reaches the view as soon as it is
  // chosen.
  Dialog->Button1->Click();
  EXPECT_EQ(View->ColorBarFont->GetSize(), 13);
  EXPECT_EQ(View->ColorBarFont->GetName(), "Arial");
}

TEST_F(ContourSetupTest, AChosenLevelFileBecomesTheViewsAndACancelledChoiceChangesNothing) {
  View->ColorNamesFound = true;
  View->LevelFile = "old.lvl";
  Dialog->LoadFromSection(*View);
  // Pressing Enter in the file field opens the file dialog, so an answer must be queued before
  // each call.
  auto browse = [this] {
    uint16_t key = VK_RETURN;
    Dialog->abcFileOpenEdit1->KeyDown(key, {});
  };
  // An empty optional stands for a cancelled file dialog.
  Seam.AnswerFileDialog(std::optional<TFileDialogResult>{});
  browse();
  EXPECT_EQ(View->LevelFile, "old.lvl");
  Seam.AnswerFileDialog(TFileDialogResult{{"/data/new.lvl"}, 1});
  browse();
  EXPECT_EQ(Dialog->abcFileOpenEdit1->GetText(), "/data/new.lvl");
  EXPECT_EQ(View->LevelFile, "/data/new.lvl");
  // A view that reads no level files keeps its name.
  View->ColorNamesFound = false;
  // With the flag off, a choice made in the dialog must not overwrite this name, even though the
  // file dialog was confirmed.
  View->LevelFile = "kept.lvl";
  Dialog->LoadFromSection(*View);
  Seam.AnswerFileDialog(TFileDialogResult{{"/data/other.lvl"}, 1});
  browse();
  EXPECT_EQ(View->LevelFile, "kept.lvl");
}

// ---------------------------------------------------------------- section setup

class SectionSetupTest : public SeamTest {
 protected:
  // The dialog is loaded here, so each test begins with controls that match the chart.
  void SetUp() override {
    SeamTest::SetUp();
    Chart = Create<TPolygonChart>(Owner);
    Chart->SetBounds(500, 300);
    Dialog = Create<TPolysetupForm>(Owner);
    Dialog->LoadFromChart(*Chart);
  }
  // The cast gives null if the marks are of another type, and callers use the result unchecked, so
  // such a change would crash the test and not just fail it.
  TSeriesMarks* Marks() const { return dynamic_cast<TSeriesMarks*>(Chart->BodySeries->Marks()); }
  // Answers the series style editor: checks its series and recolours it.
  void AnswerStyleEditor(TChartSeries* Expected, TColor Color) {
    // The two arguments are captured by value because the script runs later, after this helper has
    // returned.
    Seam.AnswerModal([Expected, Color](TForm& Form) {
      auto& editor = dynamic_cast<TChartEditForm&>(Form);
      EXPECT_EQ(editor.GetCaption(), "Graphic editor");
      EXPECT_EQ(editor.SeriesToOpen.Get(), Expected);
      // Tested again because the EXPECT above does not stop the script when the editor holds no
      // series.
      if (TChartSeries* s = editor.SeriesToOpen.Get()) s->SetSeriesColor(Color);
      editor.BClose->Click();
      return editor.GetModalResult();
    });
  }
  TPolygonChart* Chart = nullptr;
  TPolysetupForm* Dialog = nullptr;
};

TEST_F(SectionSetupTest, MarginsAndNodeColoursRoundTrip) {
  EXPECT_EQ(Dialog->PSLeftval->GetValue(), Chart->GetMarginBottom(0));
  EXPECT_EQ(Dialog->PSBottomval->GetValue(), Chart->GetMarginBottom(3));
  EXPECT_EQ(Dialog->PSMinContour->GetColor(), Chart->NodeColorInternal);
  EXPECT_EQ(Dialog->dfsColorButton1->GetColor(), Chart->NodeColorFree);
  EXPECT_EQ(Dialog->dfsColorButton2->GetColor(), Chart->NodeColorFixed);
  EXPECT_EQ(Dialog->dfsColorButton3->GetColor(), Chart->NodeColorBorder);
  Dialog->PSLeftval->SetValue(31);
  Dialog->PStopval->SetValue(32);
  Dialog->PSRightval->SetValue(33);
  Dialog->PSBottomval->SetValue(34);
  Dialog->PSMinContour->SetColor(0x000011);
  Dialog->dfsColorButton1->SetColor(0x000022);
  Dialog->dfsColorButton2->SetColor(0x000033);
  Dialog->dfsColorButton3->SetColor(0x000044);
  // Applies without closing, so the result stays mrNone.
  Dialog->abcPicBtn3->Click();
  EXPECT_EQ(Dialog->GetModalResult(), mrNone);
  EXPECT_EQ(Chart->GetMarginBottom(0), 31);
  EXPECT_EQ(Chart->GetMarginBottom(1), 32);
  EXPECT_EQ(Chart->GetMarginBottom(2), 33);
  EXPECT_EQ(Chart->GetMarginBottom(3), 34);
  EXPECT_EQ(Chart->NodeColorInternal, 0x000011);
  EXPECT_EQ(Chart->NodeColorFree, 0x000022);
  EXPECT_EQ(Chart->NodeColorFixed, 0x000033);
  EXPECT_EQ(Chart->NodeColorBorder, 0x000044);
  // A margin that is no number is refused with the field named; nothing is stored.
  Dialog->PStopval->SetText("x9");
  // A valid change beside the bad margin; it must not reach the chart.
  Dialog->dfsColorButton3->SetColor(0x000055);
  Seam.AnswerMessage(mrOk);
  // The closing button applies first. As the margin is refused, the dialog stays open and the
  // border colour remains 0x000044 from the earlier apply.
  Dialog->abcPicBtn4->Click();
  EXPECT_EQ(Seam.Prompts().back().Text, "Top margin: \"x9\" is not a number.");
  EXPECT_EQ(Dialog->GetModalResult(), mrNone);
  EXPECT_EQ(Chart->NodeColorBorder, 0x000044);
}

TEST_F(SectionSetupTest, WorkSeriesButtonsOpenTheStyleEditorOnTheirSeries) {
  struct TCase {
    TSpeedButton* Button;
    TChartSeries* Series;
  };
  const TCase cases[] = {{Dialog->SpeedButton1, Chart->OutlineSeries},
                         {Dialog->SpeedButton2, Chart->RubberSeries},
                         {Dialog->SpeedButton3, Chart->MeshSeries}};
  TColor color = 0x102030;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Series->GetName());
    AnswerStyleEditor(c.Series, color);
    c.Button->Click();
    EXPECT_EQ(c.Series->GetSeriesColor(), color);
    // Gives each series its own colour, 0x102030, 0x112131 and 0x122232, so a button that opens
    // the wrong series cannot match by chance.
    color += 0x010101;
  }
}

TEST_F(SectionSetupTest, MarksFontAndDefaultRestoresSeriesMarginsColoursAndFont) {
  // The untouched state is kept as text, so that the restore can be compared as a whole and not
  // property by property.
  const std::string outline = Series::SeriesToText(Chart->OutlineSeries);
  const std::string mesh = Series::SeriesToText(Chart->MeshSeries);
  const std::string settings = Chart->SettingsToStr();
  Seam.AnswerModal([](TForm& Form) {
    dynamic_cast<TPlotFontEditor&>(Form).Button3->Click();
    return mrOk;
  });
  Seam.AnswerFont([](TFont& Font) {
    Font.SetSize(15);
    return true;
  });
  Dialog->SpeedButton4->Click();
  EXPECT_EQ(Marks()->Font()->GetSize(), 15);
  AnswerStyleEditor(Chart->OutlineSeries, 0x123456);
  Dialog->SpeedButton1->Click();
  AnswerStyleEditor(Chart->MeshSeries, 0x654321);
  Dialog->SpeedButton3->Click();
  Dialog->PSRightval->SetValue(3);
  Dialog->dfsColorButton2->SetColor(0x00AA00);
  Dialog->abcPicBtn3->Click();
  // Makes sure that the edits really changed the settings; otherwise the restore below would prove
  // nothing.
  ASSERT_NE(Chart->SettingsToStr(), settings);

  // Restores the chart and then shows the restored values in the dialog, as the last two checks
  // confirm.
  Dialog->abcPicBtn1->Click();
  EXPECT_EQ(Series::SeriesToText(Chart->OutlineSeries), outline);
  EXPECT_EQ(Series::SeriesToText(Chart->MeshSeries), mesh);
  EXPECT_EQ(Chart->SettingsToStr(), settings);
  EXPECT_EQ(Marks()->Font()->GetSize(), 7);
  EXPECT_EQ(Dialog->PSRightval->GetValue(), Chart->GetMarginBottom(2));
  EXPECT_EQ(Dialog->dfsColorButton2->GetColor(), Chart->NodeColorFixed);
}

TEST_F(SectionSetupTest, CloseAppliesClosesAndFreesTheDialog) {
  WeakRef<TPolysetupForm> shown;
  // Capturing by reference is fine here, because the script runs inside ShowSectionSetup while the
  // weak reference is still in scope.
  Seam.AnswerModal([&shown](TForm& Form) {
    auto& d = dynamic_cast<TPolysetupForm&>(Form);
    EXPECT_EQ(d.GetCaption(), "Section setup");
    shown = &d;
    d.PSLeftval->SetValue(55);
    d.abcPicBtn4->Click();
    return d.GetModalResult();
  });
  EXPECT_EQ(polysetup::ShowSectionSetup(*Chart), mrOk);
  EXPECT_EQ(Chart->GetMarginBottom(0), 55);
  // The weak reference has become null, so the dialog was destroyed before the call returned. The
  // contour-section dialog, in contrast, is kept for the next use.
  EXPECT_EQ(shown.Get(), nullptr);
}

// ---------------------------------------------------------------- graphics setup

class GraphicsSetupTest : public SeamTest {
 protected:
  // The graph gets its chart and curve count before CreateCurves, which builds the three curves
  // the tests look at. Its dialog is pointed at it by hand, since these tests mostly do not go
  // through ShowGraphicsSetup.
  void SetUp() override {
    SeamTest::SetUp();
    Chart = Create<TChart>(Owner);
    Chart->SetBounds(400, 300);
    Graph = Create<multigraph>();
    Graph->TargetChart = Chart;
    Graph->CurveCount = 3;
    Graph->CreateCurves();
    Dialog = Create<TsetMG>(Owner);
    Dialog->Graph = Graph;
  }
  // The owner goes first and takes the dialog and the chart with it, so the graph outlives the
  // dialog that points to it. The graph was created without an owner and needs its own Free.
  void TearDown() override {
    SeamTest::TearDown();
    Graph->Free();
  }
  // The dialog as the user sees it: loaded, then shown.
  void Open() {
    Dialog->LoadFromGraph();
    Dialog->Show();
  }
  // Sets the index and then calls the change handler itself, to act as a user picking an item
  // would.
  void ChooseStyle(int Mode) {
    Dialog->ComboBox1->SetItemIndex(Mode);
    Dialog->ComboBox1->OnChange(Dialog->ComboBox1);
  }
  void ChooseColor(TabcColorComboBox* Combo, TColor Color) {
    Combo->SetSelectedColor(Color);
    // A colour that is not in the list leaves the index at -1 and cannot be chosen. ASSERT only
    // leaves this helper; the calling test goes on.
    ASSERT_GE(Combo->GetItemIndex(), 0);
    Combo->OnChange(Combo);
  }
  TChart* Chart = nullptr;
  multigraph* Graph = nullptr;
  TsetMG* Dialog = nullptr;
};

TEST_F(GraphicsSetupTest, TheStyleSetsThePaletteControls) {
  struct TCase {
    int Mode;
    bool GroupEnabled, PaletteVisible, PaletteEnabled, ConstantVisible;
    const char* FirstCaption;
  };
  // Mode 0 shows the four palette combos, mode 1 replaces them with the single constant colour,
  // and mode 2 keeps the palette visible but disables it along with its group.
  const TCase cases[] = {{0, true, true, true, false, "  Min color"},
                         {1, true, false, false, true, "  Color"},
                         {2, false, true, false, false, "  Min color"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    Graph->ColorMode = c.Mode;
    // The first load, before the dialog shows, sets the states from the stored mode.
    TsetMG* fresh = Create<TsetMG>(nullptr);
    fresh->Graph = Graph;
    fresh->LoadFromGraph();
    EXPECT_EQ(fresh->ComboBox1->GetText(), setupMG::StyleItems[c.Mode]);
    EXPECT_EQ(fresh->GroupBox1->GetEnabled(), c.GroupEnabled);
    for (TabcColorComboBox* combo : {fresh->abcColorComboBox1, fresh->abcColorComboBox2, fresh->abcColorComboBox3,
                                     fresh->abcColorComboBox4}) {
      EXPECT_EQ(combo->GetVisible(), c.PaletteVisible);
      EXPECT_EQ(combo->GetEnabled(), c.PaletteEnabled);
    }
    EXPECT_EQ(fresh->abcColorComboBox8->GetVisible(), c.ConstantVisible);
    for (TabcSuperLabel* label : {fresh->Label2, fresh->Label3, fresh->Label4})
      EXPECT_EQ(label->GetVisible(), c.PaletteVisible);
    EXPECT_EQ(fresh->Label1->GetCaption(), c.FirstCaption);
    // Created without an owner, so it is freed here in each pass; a new dialog per mode keeps the
    // states of the last one from leaking in.
    fresh->Free();
    // Choosing the style in the open dialog gives the same states.
    Graph->ColorMode = (c.Mode + 1) % 3;
    Dialog->LoadFromGraph();
    ChooseStyle(c.Mode);
    EXPECT_EQ(Dialog->GroupBox1->GetEnabled(), c.GroupEnabled);
    EXPECT_EQ(Dialog->abcColorComboBox1->GetEnabled(), c.PaletteEnabled);
    EXPECT_EQ(Dialog->abcColorComboBox8->GetVisible(), c.ConstantVisible);
    EXPECT_EQ(Dialog->Label1->GetCaption(), c.FirstCaption);
  }
}

// The curves are recoloured as soon as the style or the colour is chosen; no button is pressed.
TEST_F(GraphicsSetupTest, ConstantRecoloursEveryCurveAtOnce) {
  Graph->ConstantColor = clMaroon;
  Open();
  ChooseStyle(1);
  EXPECT_EQ(Graph->ColorMode, 1);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(Graph->Curve(j)->GetSeriesColor(), clMaroon) << j;
  ChooseColor(Dialog->abcColorComboBox8, clNavy);
  EXPECT_EQ(Graph->ConstantColor, clNavy);
  for (int j = 0; j < 3; ++j) EXPECT_EQ(Graph->Curve(j)->GetSeriesColor(), clNavy) << j;
}

TEST_F(GraphicsSetupTest, OverrideBoxesEnableTheirCombosAndFixTheCurvesColours) {
  Open();
  struct TCase {
    TCheckBox* Box;
    TabcColorComboBox* Combo;
    TColor Color;
    // Reads back the one colour that the box controls: the line, the fill of the pointer or its
    // border.
    std::function<TColor(TLineSeries&)> CurveColor;
  };
  const TCase cases[] = {{Dialog->CheckBox1, Dialog->abcColorComboBox5, clTeal,
                          [](TLineSeries& s) { return s.GetSeriesColor(); }},
                         {Dialog->CheckBox2, Dialog->abcColorComboBox6, clOlive,
                          [](TLineSeries& s) { return s.Pointer()->GetColor(); }},
                         {Dialog->CheckBox3, Dialog->abcColorComboBox7, clPurple,
                          [](TLineSeries& s) { return s.Pointer()->Pen()->GetColor(); }}};
  for (const TCase& c : cases) {
    // Unticked first, so that the tick that follows is a real change whatever state the box was
    // loaded in.
    c.Box->SetChecked(false);
    EXPECT_FALSE(c.Combo->GetEnabled());
    c.Box->SetChecked(true);
    EXPECT_TRUE(c.Combo->GetEnabled());
    ChooseColor(c.Combo, c.Color);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(c.CurveColor(*Graph->Curve(j)), c.Color) << j;
  }
  EXPECT_TRUE(Graph->FixCurveLineColor && Graph->FixPointerFillColor && Graph->FixPointerBorderColor);
}

TEST_F(GraphicsSetupTest, LoadingStoresNothingAndRecreatesNoCurve) {
  Open();
  Graph->Curve(1)->SetSeriesColor(0x0F0F0F);  // a mark that CreateCurves would overwrite
  // The stored mode and flag now differ from what the dialog shows, so loading has to move the
  // combo and the box. That is when a change handler could write back or recreate the curves by
  // mistake.
  Graph->ColorMode = 2;
  Graph->FixCurveLineColor = true;
  const std::string settings = Graph->SettingsToStr();
  Dialog->LoadFromGraph();
  EXPECT_EQ(Graph->SettingsToStr(), settings);
  EXPECT_EQ(Graph->Curve(1)->GetSeriesColor(), 0x0F0F0F);
}

TEST_F(GraphicsSetupTest, AColourNoItemNamesStaysWhenAnotherControlChanges) {
  Graph->MinColor = 0x123456;
  Graph->PointerBorderColor = 0x654321;
  Open();
  // A colour outside the list leaves the combo without a selection. Writing that combo back would
  // lose the stored colour, which is what the rest of the test rules out.
  EXPECT_EQ(Dialog->abcColorComboBox1->GetItemIndex(), -1);
  ChooseColor(Dialog->abcColorComboBox2, clFuchsia);
  Dialog->CheckBox1->SetChecked(true);
  EXPECT_EQ(Graph->OneThirdColor, clFuchsia);
  EXPECT_EQ(Graph->MinColor, 0x123456);
  EXPECT_EQ(Graph->PointerBorderColor, 0x654321);
  EXPECT_EQ(Graph->Curve(0)->GetSeriesColor(), Graph->CurveLineColor);
}

// The editor works on the first curve, and what it leaves there becomes the template and the
// override colours for the others.
TEST_F(GraphicsSetupTest, OptionsTakesTheFirstCurvesLookAsTheTemplate) {
  // Without curves nothing opens.
  multigraph* empty = Create<multigraph>();
  empty->TargetChart = Chart;
  Dialog->Graph = empty;
  Open();
  Dialog->Button1->Click();
  EXPECT_EQ(empty->SeriesTemplate, empty->DefaultSeriesTemplate);
  // Hidden before its graph is freed and the dialog is pointed at the other one.
  Dialog->Hide();
  empty->Free();

  Dialog->Graph = Graph;
  Open();
  Seam.AnswerModal([this](TForm& Form) {
    auto& editor = dynamic_cast<TChartEditForm&>(Form);
    EXPECT_EQ(editor.SeriesToOpen.Get(), Graph->Curve(0));
    // The script changes the curve directly, in place of a user working in the open editor; the
    // dialog picks the look up after the editor closes.
    TLineSeries* first = Graph->Curve(0);
    first->SetSeriesColor(clGreen);
    first->Pointer()->SetStyle(TSeriesPointerStyle::psDiamond);
    first->Pointer()->SetColor(clYellow);
    first->Pointer()->Pen()->SetColor(clRed);
    editor.BClose->Click();
    return editor.GetModalResult();
  });
  Dialog->Button1->Click();
  EXPECT_EQ(Graph->CurveLineColor, clGreen);
  EXPECT_EQ(Graph->PointerFillColor, clYellow);
  EXPECT_EQ(Graph->PointerBorderColor, clRed);
  EXPECT_EQ(Dialog->abcColorComboBox5->GetSelectedColor(), clGreen);
  EXPECT_EQ(Dialog->abcColorComboBox6->GetSelectedColor(), clYellow);
  EXPECT_EQ(Dialog->abcColorComboBox7->GetSelectedColor(), clRed);
  for (int j = 0; j < 3; ++j)
    EXPECT_EQ(Graph->Curve(j)->Pointer()->GetStyle(), TSeriesPointerStyle::psDiamond) << j;
  EXPECT_NE(Graph->SeriesTemplate, Graph->DefaultSeriesTemplate);
}

TEST_F(GraphicsSetupTest, DefaultRestoresSettingsAndTemplate) {
  // Emptied so that the default button has a template to bring back.
  Graph->SeriesTemplate.clear();
  Open();
  ChooseStyle(1);
  Dialog->CheckBox3->SetChecked(true);
  ChooseColor(Dialog->abcColorComboBox4, clWhite);
  // Checks that the edits took effect before the restore is tested.
  ASSERT_NE(Graph->SettingsToStr(), Graph->DefaultParams);
  Dialog->Button2->Click();
  EXPECT_EQ(Graph->SettingsToStr(), Graph->DefaultParams);
  EXPECT_EQ(Graph->SeriesTemplate, Graph->DefaultSeriesTemplate);
  EXPECT_EQ(Dialog->ComboBox1->GetItemIndex(), 0);
  EXPECT_FALSE(Dialog->CheckBox3->GetChecked());
  EXPECT_FALSE(Dialog->abcColorComboBox7->GetEnabled());
  EXPECT_TRUE(Dialog->abcColorComboBox1->GetVisible());
  EXPECT_EQ(Dialog->Label1->GetCaption(), "  Min color");
  // Back in mode 0 the first curve takes the lowest palette colour, so the curves were recoloured
  // along with the settings.
  EXPECT_EQ(Graph->Curve(0)->GetSeriesColor(), Graph->MinColor);
}

TEST_F(GraphicsSetupTest, CloseRecreatesTheCurvesAndEveryUseFreesItsDialog) {
  WeakRef<TsetMG> shown;
  Seam.AnswerModal([&](TForm& Form) {
    auto& d = dynamic_cast<TsetMG&>(Form);
    EXPECT_EQ(d.GetCaption(), "Graphics setup");
    shown = &d;
    // Changed while the dialog is open: the graph still has three curves, and a count of four
    // after closing shows that closing created them anew.
    Graph->CurveCount = 4;
    d.Button3->Click();
    return d.GetModalResult();
  });
  const int before = Application->ComponentCount();
  EXPECT_EQ(setupMG::ShowGraphicsSetup(*Graph), mrOk);
  EXPECT_EQ(Graph->CurveSlots(), 4);
  EXPECT_EQ(shown.Get(), nullptr);
  // Together with the null weak reference this shows that no component is left behind in
  // Application after a use.
  EXPECT_EQ(Application->ComponentCount(), before);
}

// ---------------------------------------------------------------- through the main window

using AppTest::AppFixture;

TEST_F(AppFixture, MenusOpenTheSetupDialogs) {
  TMainForm& f = OpenForm();
  Seam.AnswerModal([](TForm& Form) {
    EXPECT_EQ(Form.GetCaption(), "Section setup");
    return mrCancel;
  });
  f.Setup1->Click();
  Seam.AnswerModal([](TForm& Form) {
    EXPECT_EQ(Form.GetCaption(), "Contour-section setup");
    return mrCancel;
  });
  f.PseudoSection2d2->PopupMenu->Items()->GetItem(3)->Click();
  f.ObservedLoaded = true;
  f.CalculatedReady = true;
  // Called after both flags are set, so that it sees the loaded state before the graph items are
  // clicked.
  f.Options1Click(nullptr);
  for (TMenuItem* item : {f.Observedgraphicsrhoa1, f.Calculatedgraphicsrhoa1, f.Observedgraphicsethaa1,
                          f.Calculatedgraphicsethaa1}) {
    Seam.AnswerModal([](TForm& Form) {
      EXPECT_EQ(Form.GetCaption(), "Graphics setup");
      return mrCancel;
    });
    item->Click();
  }
  // An unused answer would mean that a menu item opened no dialog.
  EXPECT_EQ(Seam.Pending(), 0u);
  CloseForm();
  // Both hooks must be empty once the main form is gone, since they would otherwise still lead to
  // its setup dialogs.
  EXPECT_FALSE(PseudoSection2d::SetupDialogHook);
  EXPECT_FALSE(Multigraphics::SetupDialogHook);
  // The contour-section dialog stays alive after use, so it is freed here if it was created.
  if (PseudoSetup::PseudosetupForm) PseudoSetup::PseudosetupForm->Free();
}

TEST_F(AppFixture, EachSetupIsKeptThroughARestart) {
  TMainForm& f = OpenForm();
  Seam.AnswerModal([](TForm& Form) {
    auto& d = dynamic_cast<TPseudosetupForm&>(Form);
    d.PSLeftval->SetValue(44);
    d.PSLevNum->SetValue(12);
    d.PScontour2_3->SetColor(0x3366AA);
    d.PSLinesVisible->SetChecked(false);
    d.abcPicBtn3->Click();
    d.abcPicBtn4->Click();
    return d.GetModalResult();
  });
  // The setup is opened from the first section only; the second one is checked after the restart.
  f.PseudoSection2d1->PopupMenu->Items()->GetItem(3)->Click();
  Seam.AnswerModal([](TForm& Form) {
    auto& d = dynamic_cast<TPolysetupForm&>(Form);
    d.PSBottomval->SetValue(42);
    d.dfsColorButton1->SetColor(0x224466);
    d.abcPicBtn4->Click();
    return d.GetModalResult();
  });
  f.Setup1->Click();
  EXPECT_EQ(f.PseudoSection2d1->LevNum, 12);
  EXPECT_EQ(f.PolygonChart1->GetMarginBottom(3), 42);
  f.ObservedLoaded = true;
  f.CalculatedReady = true;
  f.Options1Click(nullptr);
  Seam.AnswerModal([](TForm& Form) {
    auto& d = dynamic_cast<TsetMG&>(Form);
    d.ComboBox1->SetItemIndex(1);
    d.ComboBox1->OnChange(d.ComboBox1);
    d.abcColorComboBox8->SetSelectedColor(clTeal);
    d.abcColorComboBox8->OnChange(d.abcColorComboBox8);
    d.Button3->Click();
    return d.GetModalResult();
  });
  f.Observedgraphicsrhoa1->Click();
  // The flags were raised only to reach the graph menu. They are lowered before closing, because
  // no data was really loaded.
  f.ObservedLoaded = false;
  f.CalculatedReady = false;
  // The close query runs before the form is closed, as when a user quits; if it refused, the
  // values checked below would have no meaning.
  ASSERT_TRUE(QueryClose());
  CloseForm();

  TMainForm& g = OpenForm();
  // Both sections come back with the values entered for the first, so the contour-section setup is
  // shared between them across a restart.
  for (TPseudoSection2d* s : {g.PseudoSection2d1, g.PseudoSection2d2}) {
    EXPECT_EQ(s->GetMarginBottom(0), 44);
    EXPECT_EQ(s->LevNum, 12);
    EXPECT_EQ(s->Contour2_3, 0x3366AA);
    EXPECT_FALSE(s->LinesVisible);
  }
  EXPECT_EQ(g.PolygonChart1->GetMarginBottom(3), 42);
  EXPECT_EQ(g.PolygonChart1->NodeColorFree, 0x224466);
  EXPECT_EQ(g.ObservedRhoGraph->ColorMode, 1);
  EXPECT_EQ(g.ObservedRhoGraph->ConstantColor, clTeal);
  // Only the observed graph was changed; this one keeps mode 0, which shows that each graph has
  // its own stored setup.
  EXPECT_EQ(g.CalculatedRhoGraph->ColorMode, 0);
  CloseForm();
  if (PseudoSetup::PseudosetupForm) PseudoSetup::PseudosetupForm->Free();
}

}  // namespace

}  // namespace SetupDialogsTest
