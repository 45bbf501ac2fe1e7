// The chart's pop-up menus, the point export, the axis hint and the
// settings file, through the scripted user seam.
#include "chart/engine/tests/ChartFixture.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/rtl/IniFiles.h"
#include "platform/ui/Menus.h"
#include "platform/ui/ScriptedUserSeam.h"

namespace ChartMenuTests {

using enum TShiftStateItem;

namespace {

class ChartMenuTest : public ChartTest {
protected:
  // The base set-up runs first because it creates the chart. The drawing at the end fixes the
  // pixel positions that the click helpers and tests read.
  void SetUp() override {
    ChartTest::SetUp();
    // A prompt for which no answer was queued fails the test instead of passing unnoticed, so
    // tests must queue their answers before they click.
    Seam.OnUnexpected = [](const std::string& s) { ADD_FAILURE() << s; };
    Series = AddSeries("a", {10, 20, 30});
    Draw();
  }
  void ShiftRightClick(int32_t X, int32_t Y) { Chart->MouseDown(TMouseButton::mbRight, {ssShift, ssRight}, X, Y); }
  // Aims at the middle one of the three points. Its pixel position comes from the last drawing, so
  // a test that changes the data has to draw again before calling this.
  void ClickSeriesMenu() { ShiftRightClick(Series->PointPixelX(1), Series->PointPixelY(1)); }
  // Copies the captions into plain strings, so a test can still compare them after its popup
  // answer has returned.
  static std::vector<std::string> Captions(TPopupMenu& Menu) {
    std::vector<std::string> c;
    for (int i = 0; i < Menu.Items()->Count(); ++i) c.push_back(Menu.Items()->GetItem(i)->GetCaption());
    return c;
  }
  // Binary mode keeps the carriage returns, so line endings can be compared exactly. A file that
  // cannot be opened gives an empty string.
  static std::string ReadFile(const std::string& Name) {
    std::ifstream in(Name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TScriptedUserSeam Seam;
  TChartTestSeries* Series = nullptr;
};

}  // namespace

TEST_F(ChartMenuTest, SeriesMenuOffersOptionsDefaultAndSave) {
  std::vector<std::string> captions;
  Seam.AnswerPopup([&](TPopupMenu& Menu) -> TMenuItem* {
    captions = Captions(Menu);
    // Returning null closes the menu without choosing an item, so only the opening of the menu is
    // tested.
    return nullptr;
  });
  ClickSeriesMenu();
  EXPECT_EQ(captions, (std::vector<std::string>{"Options", "Default", "Save"}));
  EXPECT_EQ(Chart->ClickedSeries, Series);
  EXPECT_FALSE(Chart->MouseCancelled);
}

TEST_F(ChartMenuTest, NoEditPopupSeriesOpensNoMenuButStillFiresClicks) {
  // No popup answer is queued: a menu that opened anyway would be reported through OnUnexpected,
  // and it would show up in the list of prompts checked at the end.
  Series->NoEditPopup = true;
  int clicks = 0;
  Chart->OnClickSeries = [&](TCustomChart*, TChartSeries* S, int32_t, TMouseButton, TShiftState, int, int) {
    EXPECT_EQ(S, Series);
    ++clicks;
  };
  ClickSeriesMenu();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Seam.Prompts().empty());
}

TEST_F(ChartMenuTest, SeriesDefaultRestoresTheStoredLookAndReportsTheCommand) {
  std::string applied;
  // The hook is shared by the whole program and is replaced by a lambda that refers to this test's
  // locals. It must be put back before the test ends, or a later call would write to a variable
  // that is gone.
  const auto saved = PlotEngine::SeriesFromText;
  PlotEngine::SeriesFromText = [&](TChartSeries*, const std::string& Text) {
    applied = Text;
    return true;
  };
  Series->SeriesDefaultText = "stored look";
  TObject* sender = nullptr;
  Chart->OnSeriesPopupCommand = [&](TObject* S) { sender = S; };
  Seam.AnswerPopupItem("Default");
  ClickSeriesMenu();
  PlotEngine::SeriesFromText = saved;
  EXPECT_EQ(applied, "stored look");
  // A command from a series menu reports the series as sender; those from the legend and axis
  // menus report the chart.
  EXPECT_EQ(sender, Series);
}

TEST_F(ChartMenuTest, LegendMenuTicksTheModeAndSwitchesIt) {
  // With two active series the legend lists series rather than one series' values. The redraw then
  // gives the legend rectangle that matches the new list.
  AddSeries("b", {1, 2});
  Draw();
  const TRect l = Chart->Legend()->PlacedRect;
  std::vector<bool> ticks;
  Seam.AnswerPopup([&](TPopupMenu& Menu) -> TMenuItem* {
    EXPECT_EQ(Captions(Menu), (std::vector<std::string>{"Options", "Visible", "X auto", "Y auto"}));
    // The entries after "Options" stand for modes 0, 1 and 2 in order. The tick is on "Visible"
    // for mode 0, and choosing "X auto" has to give mode 1.
    for (int i = 0; i < Menu.Items()->Count(); ++i) ticks.push_back(Menu.Items()->GetItem(i)->GetChecked());
    return Menu.Items()->Find("X auto");
  });
  TObject* sender = nullptr;
  Chart->OnSeriesPopupCommand = [&](TObject* S) { sender = S; };
  ShiftRightClick((l.Left + l.Right) / 2, Chart->Legend()->ItemsTop() + 5);
  EXPECT_EQ(ticks, (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(Chart->LegendMode, 1);
  EXPECT_EQ(sender, Chart);
}

TEST_F(ChartMenuTest, AxisFixKeepsTheLimitsAndStopsFollowingTheData) {
  TChartAxis& left = *Chart->LeftAxis();
  const double mn = left.GetMinimum(), mx = left.GetMaximum();
  ASSERT_TRUE(left.GetAutomatic());
  TObject* sender = nullptr;
  Chart->OnAxisPopupCommand = [&](TObject* S) { sender = S; };
  Seam.AnswerPopupItem("Fix");
  // Eight pixels left of the plotting area at half its height is over the left axis's labels, so
  // the axis menu opens and not a series menu.
  ShiftRightClick(Chart->ChartRect.Left - 8, (Chart->ChartRect.Top + Chart->ChartRect.Bottom) / 2);
  EXPECT_EQ(Chart->ClickedAxis, &left);
  EXPECT_FALSE(left.GetAutomatic());
  // The value 500 lies far above the earlier 10 to 30 and would stretch an automatic axis at the
  // next drawing; a fixed one has to keep its limits.
  Series->AppendPoint(3, 500);
  Draw();
  EXPECT_DOUBLE_EQ(left.GetMinimum(), mn);
  EXPECT_DOUBLE_EQ(left.GetMaximum(), mx);
  EXPECT_EQ(sender, Chart);
}

TEST_F(ChartMenuTest, SaveWritesTheAxisScaledPointTableUnderTheTypedName) {
  // The offset shows that the table holds the axis's scaled values and not the raw ones: the
  // points 10, 20 and 30 come out as -90, -80 and -70.
  Chart->LeftAxis()->LabelOffset = -100;
  // A text file's name is kept, case included; ".txt" takes the place of another
  // typed extension and is given to a name without one.
  const struct {
    const char* Typed;
    const char* Written;
  } cases[] = {{"points", "points.txt"}, {"points.csv", "points.txt"}, {"Points.TXT", "Points.TXT"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    const std::string dir = TempDir() + "/save-points";
    // The folder is emptied for each case, so the listing below shows exactly what this save wrote
    // and no leftover can satisfy it.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // Answers are queued in the order the prompts come: first the menu choice, then the file
    // dialog that the choice opens.
    Seam.AnswerPopupItem("Save");
    Seam.AnswerFileDialog(TFileDialogResult{{dir + "/" + c.Typed}, 1});
    ClickSeriesMenu();
    std::vector<std::string> written;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) written.push_back(entry.path().filename().string());
    // Comparing the whole listing also proves that no second file was left under the typed name,
    // such as points.csv next to points.txt.
    EXPECT_EQ(written, std::vector<std::string>{c.Written});
    // Columns are split by a tab and lines end with a carriage return and a line feed. A number
    // that is not negative has a blank where the minus sign would stand.
    EXPECT_EQ(ReadFile(dir + "/" + c.Written),
              "X\tY\r\n"
              " 0.00000000000000E+0000\t-9.00000000000000E+0001\r\n"
              " 1.00000000000000E+0000\t-8.00000000000000E+0001\r\n"
              " 2.00000000000000E+0000\t-7.00000000000000E+0001\r\n");
    std::filesystem::remove_all(dir);
  }
}

TEST_F(ChartMenuTest, SaveThatCannotWriteSaysSoAndCancelWritesNothing) {
  Seam.AnswerPopupItem("Save");
  Seam.AnswerFileDialog(TFileDialogResult{{"/nonexistent-folder/x/points.txt"}, 1});
  Seam.AnswerMessage(mrOk);
  ClickSeriesMenu();
  // The three prompts are the menu, the file dialog and the error message, which is why the
  // message is looked up at index 2.
  ASSERT_EQ(Seam.Prompts().size(), 3u);
  EXPECT_EQ(Seam.Prompts()[2].Kind, TPromptKind::Message);
  EXPECT_NE(Seam.Prompts()[2].Text.find("/nonexistent-folder/x/points.txt"), std::string::npos);

  Seam.AnswerPopupItem("Save");
  // An empty optional is a cancelled dialog. No message answer is queued, so an error message
  // after the cancel would fail the test.
  Seam.AnswerFileDialog(std::optional<TFileDialogResult>{});
  ClickSeriesMenu();
  // Nothing left pending shows that both the menu and the dialog were really asked for.
  EXPECT_EQ(Seam.Pending(), 0u);
}

TEST_F(ChartMenuTest, AxisHintIsSetOverAxesClearedOffThemAndGivenTenTimes) {
  const int32_t axisX = Chart->ChartRect.Left - 8, y = (Chart->ChartRect.Top + Chart->ChartRect.Bottom) / 2;
  const TPoint inside{(Chart->ChartRect.Left + Chart->ChartRect.Right) / 2, y};
  // Each pass goes onto the axis and off it again, so the hint is given once per pass and the
  // count stands at ten after the loop.
  for (int i = 0; i < 10; ++i) {
    Chart->MouseMove({}, axisX, y);
    EXPECT_EQ(Chart->Hint, "[Shift+RightClick] axis settings") << i;
    EXPECT_EQ(Chart->GetChartCursor(), crHandPoint);
    Chart->MouseMove({}, inside.X, inside.Y);
    EXPECT_EQ(Chart->Hint, "") << i;
  }
  // The eleventh visit shows no hint and does not raise the count any further.
  Chart->MouseMove({}, axisX, y);
  EXPECT_EQ(Chart->Hint, "");
  EXPECT_EQ(Chart->AxisHintCount, 10);
}

TEST_F(ChartMenuTest, AxesFormatRoundTripRestoresLooksAndLeavesAxesAutomatic) {
  // The settings file outlives a single test, so entries from an earlier one have to go before
  // this test relies on what is stored.
  std::filesystem::remove(Chart::SettingsFileName());
  TChartAxis& left = *Chart->LeftAxis();
  left.Grid()->SetColor(clRed);
  left.SetMinMax(5, 6);
  Chart::SaveAxesFormat(Chart, "pc_axi");
  TIniFile ini(Chart::SettingsFileName());
  // The name given to the save becomes the section "pc_axi_axes", with one key per axis holding
  // the axis's text form.
  EXPECT_EQ(ini.ReadString("pc_axi_axes", "left", ""), PlotEngine::AxisToText(left));
  // The colour is changed after saving so that red can only come back from the file. The limits 5
  // and 6 set before saving do not leave the axis fixed: loading switches it to automatic.
  left.Grid()->SetColor(clBlue);
  Chart::LoadAxesFormat(Chart, "pc_axi");
  EXPECT_EQ(left.Grid()->GetColor(), clRed);
  EXPECT_TRUE(left.GetAutomatic());
  // A second chart under the same name shares the section; the later save wins.
  auto* other = Create<TChart>(Owner);
  other->LeftAxis()->Grid()->SetColor(clGreen);
  Chart::SaveAxesFormat(other, "pc_axi");
  Chart::LoadAxesFormat(Chart, "pc_axi");
  EXPECT_EQ(left.Grid()->GetColor(), clGreen);
  // A name never saved leaves the looks and switches Automatic on.
  left.SetAutomatic(false);
  Chart::LoadAxesFormat(Chart, "never");
  EXPECT_EQ(left.Grid()->GetColor(), clGreen);
  EXPECT_TRUE(left.GetAutomatic());
}

TEST_F(ChartMenuTest, SuspendedFormatLoadingReadsNothingUntilTheUnitStartsAgain) {
  std::filesystem::remove(Chart::SettingsFileName());
  TChartAxis& left = *Chart->LeftAxis();
  left.Grid()->SetColor(clRed);
  Chart::SaveAxesFormat(Chart, "pc_axi");
  left.Grid()->SetColor(clBlue);
  left.SetAutomatic(false);
  Chart::FormatLoadingSuspended = true;
  Chart::LoadAxesFormat(Chart, "pc_axi");
  // While loading is suspended neither the colour nor the automatic flag is touched. This differs
  // from loading a name that was never saved, which does switch the axis to automatic.
  EXPECT_EQ(left.Grid()->GetColor(), clBlue);
  EXPECT_FALSE(left.GetAutomatic());
  // Initialize clears the suspension, which is shared by all charts, so this call also keeps it
  // from reaching later tests.
  Chart::Initialize();
  EXPECT_FALSE(Chart::FormatLoadingSuspended);
  Chart::LoadAxesFormat(Chart, "pc_axi");
  EXPECT_EQ(left.Grid()->GetColor(), clRed);
}

TEST_F(ChartMenuTest, SeriesFormatIsKeyedByASafeTypeText) {
  std::filesystem::remove(Chart::SettingsFileName());
  // The description is static because the registration takes its address. Its carriage return,
  // equals sign and brackets would break a line of the settings file. They are gone from the key:
  // "Horizontal", blank, "Line", two blanks, "x".
  static const std::string description = "Horizontal\rLine=[x]";
  Chart::AddSeriesType(TChartTestSeries::StaticClass(), &description, &PlotConst::MsgGalleryStandard, 2);
  const auto savedTo = PlotEngine::SeriesToText;
  const auto savedFrom = PlotEngine::SeriesFromText;
  PlotEngine::SeriesToText = [](TChartSeries* S) { return "look~" + std::to_string(S->GetSeriesColor()); };
  std::string read;
  PlotEngine::SeriesFromText = [&](TChartSeries*, const std::string& Text) {
    read = Text;
    return true;
  };
  Series->SetSeriesColor(clRed);
  Chart::SaveSeriesFormat(Chart, "pc", Series);
  Chart::LoadSeriesFormat(Chart, "pc", Series);
  PlotEngine::SeriesToText = savedTo;
  PlotEngine::SeriesFromText = savedFrom;
  // Once the type is no longer registered, the key falls back to the class name, as the check on
  // SeriesKey shows. Removing it also keeps this type out of later tests.
  Chart::RemoveSeriesTypes({TChartTestSeries::StaticClass()});
  EXPECT_EQ(read, "look~" + std::to_string(clRed));
  EXPECT_EQ(Chart::SeriesKey(Series), "ser_TChartTestSeries");
  const std::string file = ReadFile(Chart::SettingsFileName());
  EXPECT_NE(file.find("[pc_serie]"), std::string::npos);
  EXPECT_NE(file.find("ser_Horizontal Line  x="), std::string::npos);
}

// A window writes back only the fields of a look it changed since it started, over what
// the settings hold by then; what the next start would refuse is never left stored.
TEST(LookStartsTest, AWindowWritesOnlyTheFieldsItChangedOverWhatIsStored) {
  // Refuses an "x" anywhere and a first field above the second (as an axis's limits).
  const Chart::TLookStarts::TProblem problem = [](const std::string& Text) -> std::string {
    // An empty answer accepts the look. The comparison counts only if two numbers can be read: "4
    // 3" is refused, while "1~2~" stops at the separator and is accepted.
    if (Text.find('x') != std::string::npos) return "x";
    std::istringstream fields(Text);
    double first = 0, second = 0;
    return fields >> first >> second && first > second ? "above" : "";
  };
  struct TCase {
    const char* Name;
    std::optional<std::string> Start;  // none: the window never took the look
    std::string Now;
    std::optional<std::string> Stored;
    // Indexes of fields, counted from 0, that must not be written even if they changed: {2} holds
    // back the third field.
    std::vector<size_t> Kept;
    // An empty optional means that nothing is to be written, which is not the same as writing an
    // empty text.
    std::optional<std::string> Written;
    char Separator = ' ';
  };
  // Fields are merged one by one and the result is then tested as a whole. From start "1 5", now
  // "4 5" and stored "1 3", only the first field changed, which gives "4 3". As 4 is above 3 that
  // is refused, so the window's own "4 5" is written.
  const TCase cases[] = {
      {"unchanged: the other window's change stays", "1 2 3", "1 2 3", "1 9 3", {}, std::nullopt},
      {"a changed field goes over the other's", "1 2 3", "1 2 4", "1 9 3", {}, "1 9 4"},
      {"a field following the data is not written", "1 2 3", "1 2 4", "1 9 3", {2}, std::nullopt},
      {"nothing stored: the whole look", "1 2 3", "1 2 3", std::nullopt, {}, "1 2 3"},
      {"a stored look the start refuses: the whole look", "1 2 3", "1 2 3", "1 x 3", {}, "1 2 3"},
      {"fields the start refuses together: the window's own look", "1 5", "4 5", "1 3", {}, "4 5"},
      {"a look the start refuses is not written", "1 2 3", "1 x 3", "1 2 3", {}, std::nullopt},
      {"the leading blank of a settings line stays", " 1 2", " 1 3", " 0 2", {}, " 0 3"},
      {"never taken: written whole", std::nullopt, "1 2", "1 3", {}, "1 2"},
      {"never taken and stored alike: nothing", std::nullopt, "1 2", "1 2", {}, std::nullopt},
      {"an empty last field keeps its place", "1~2~", "1~2~Distance*m", "0~2~", {}, "0~2~Distance*m", '~'},
      {"another window's title stays", "1~2~", "1~3~", "1~2~Distance*m", {}, "1~3~Distance*m", '~'},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Chart::TLookStarts starts;
    if (c.Start) {
      // While Taking is set, ToWrite only notes the text as the place's starting look and answers
      // nothing. It has to be off again before the real comparison, and a case without a start
      // skips this step.
      starts.Taking = true;
      EXPECT_EQ(starts.ToWrite("place", *c.Start, std::nullopt, c.Separator), std::nullopt);
      starts.Taking = false;
    }
    const auto written = starts.ToWrite("place", c.Now, c.Stored, c.Separator, problem, c.Kept);
    EXPECT_EQ(written, c.Written);
    // What it wrote is its start now: a second close with no change writes nothing.
    if (written) {
      EXPECT_EQ(starts.ToWrite("place", c.Now, *written, c.Separator, problem, c.Kept), std::nullopt);
    }
  }
}

}  // namespace ChartMenuTests
