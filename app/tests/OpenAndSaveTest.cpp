// Opening and saving as a field user does: start values from data with zero
// readings, the one way every route opens a file, and saving a created survey.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "app/tests/AppTestSupport.h"
#include "controls/abcsplit.h"
#include "platform/rtl/FileStore.h"
#include "views/PolygonChart.h"

namespace OpenAndSaveTest {

namespace {

namespace fs = std::filesystem;

class OpenAndSaveTest : public AppTest::FolderFixture {
 protected:
  OpenAndSaveTest() : FolderFixture("kv_open_and_save") {}
  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string file = (Dir / Name).string();
    std::string error;
    EXPECT_TRUE(FileStore::WriteFileAtomic(file, Text, error)) << error;
    return file;
  }
};

// A Wenner profile of 20 readings: reading 7 of 0 ohm m (a dead channel), or
// every reading 0 ohm m with chargeabilities (an IP file without resistivities).
std::string WennerProfile(bool ZeroAt7, bool AllZeroWithIP) {
  std::string text = "profile\n1.0\n1\n20\n1\n";
  text += AllZeroWithIP ? "1\nChargeability\nmV/V\n0.0,1.0\n" : "0\n";
  for (int i = 0; i < 20; ++i) {
    const bool zero = AllZeroWithIP || (ZeroAt7 && i == 7);
    // Written with a decimal point under any locale: a decimal comma is refused.
    text += SysUtils::RoundTripText(i + 1.5) + " 1 " + (zero ? std::string("0") : std::to_string(100 + i));
    text += AllZeroWithIP ? " 5\n" : "\n";
  }
  return text + "0\n0\n0\n0\n";
}

// Zero readings have no logarithm: the start resistivity is proposed from the
// positive readings, else it is the default 10 ohm m. Accepted or closed
// without OK, the proposal builds a model that is computed, with no message.
TEST_F(OpenAndSaveTest, ZeroReadingsStillGiveAComputedModelWithAPositiveStartResistivity) {
  struct TCase {
    const char* Name;
    bool ZeroAt7, AllZeroWithIP;
    const char* Proposed;
  } cases[] = {
      {"one zero reading", true, false, "100"},
      {"no resistivities, IP only", false, true, "10"},
  };
  for (const TCase& c : cases)
    for (bool accept : {true, false}) {
      SCOPED_TRACE(std::string(c.Name) + (accept ? ", OK" : ", closed without OK"));
      TMainForm& f = OpenForm();
      std::string proposed;
      Seam.AnswerFileDialog(TFileDialogResult{{Write("zero.dat", WennerProfile(c.ZeroAt7, c.AllZeroWithIP))}, 1});
      Seam.AnswerModal([&](TForm& form) {
        auto& dialog = dynamic_cast<TModConstr&>(form);
        proposed = dialog.Edit6->GetText();
        if (!accept) return mrCancel;
        dialog.abcPicBtn1->Click();
        return dialog.GetModalResult();
      });
      f.Openfile1->Click();
      EXPECT_TRUE(f.ObservedLoaded);
      EXPECT_EQ(proposed, c.Proposed);
      EXPECT_EQ(f.Survey.StartResistivity, std::stod(c.Proposed));
      EXPECT_TRUE(f.Survey.ModelComputed);
      for (const TPromptRecord& prompt : Seam.Prompts())
        EXPECT_NE(prompt.Kind, TPromptKind::Message) << prompt.Text;
      EXPECT_EQ(f.GetStatusText(3).find("nan"), std::string::npos) << f.GetStatusText(3);
      CloseForm();
    }
}

// A file that cannot be opened is named with the system's reason (a link loop
// is no missing file); what does not exist is said so. The earlier survey stays.
TEST_F(OpenAndSaveTest, AFileThatCannotBeOpenedSaysTheSystemsReason) {
  fs::create_symlink("loop b.dat", Dir / "loop a.dat");
  fs::create_symlink("loop a.dat", Dir / "loop b.dat");
  fs::create_symlink("setup b.cfg", Dir / "setup a.cfg");
  fs::create_symlink("setup a.cfg", Dir / "setup b.cfg");
  fs::create_symlink("gone.dat", Dir / "dangling.dat");
  fs::create_directories(Dir / "Süd profile.K2D");
  const std::string loop = std::string(std::strerror(ELOOP)) + ".";
  const struct {
    const char* Name;
    std::string Said;  // after "The file "NAME" "
  } cases[] = {
      {"loop a.dat", "cannot be read: " + loop},
      {"setup a.cfg", "cannot be read: " + loop},
      {"Süd profile.K2D", "cannot be read: " + std::string(std::strerror(EISDIR)) + "."},
      {"dangling.dat", "does not exist."},
      {"absent.dat", "does not exist."},
  };
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string file = (Dir / c.Name).string();
    Seam.AnswerFileDialog(TFileDialogResult{{file}, 1});
    Seam.AnswerMessage(mrOk);
    f.Openfile1->Click();
    EXPECT_EQ(Seam.Pending(), 0u);
    ASSERT_FALSE(Seam.Prompts().empty());
    EXPECT_EQ(Seam.Prompts().back().Text, "The file \"" + file + "\" " + c.Said);
    EXPECT_EQ(f.Survey.DataFileName, AppTest::ExampleFile("wenner.k2d"));
    EXPECT_TRUE(f.Survey.ModelComputed);
  }
}

// A pgm file of 21 stations over the model.
std::string FlatPgm(const TMainForm& F) {
  const TPolygonChart& c = *F.PolygonChart1;
  std::string grav = "start_d grav\n", mag = "start_d mag\n";
  for (int k = 0; k <= 20; ++k) {
    const double x = c.XMin + (c.XMax - c.XMin) * k / 20.0;
    grav += std::to_string(x) + " 0.05 -1\n";
    mag += std::to_string(x) + " 10 -1\n";
  }
  return grav + "end_d grav\n" + mag + "end_d mag\nstart_config\n60 0 0 50000\nend_config\n";
}

// A file opened from the recent list is shown as File > Open shows it: the
// gravity and magnetic pane of the previous survey closes, and "Open in
// modeling mode" takes the file's measurements as the survey layout only.
TEST_F(OpenAndSaveTest, ARecentFileOpensAsFileOpenDoes) {
  const std::string wenner = AppTest::ExampleFile("wenner.k2d");
  const std::string dd = AppTest::ExampleFile("dipole-dipole.dat");
  struct TShown {
    int32_t GravMagPane;
    bool Observed;
  };
  auto open = [&](bool ThroughRecent, bool ModelingMode) {
    TMainForm& f = OpenForm();
    OpenThroughMenu(f, dd);
    OpenThroughMenu(f, wenner);  // the recent list: wenner, dipole-dipole
    Seam.AnswerFileDialog(TFileDialogResult{{Write("profile.pgm", FlatPgm(f))}, 1});
    f.Addgravimagneticdata1->Click();
    EXPECT_TRUE(f.HasGravMagData);
    EXPECT_GT(f.abcSBiSplit1->GetSplitVPercent(), 1);
    f.Openinmodelingmode1->SetChecked(ModelingMode);
    f.ModelChanged = f.DataChanged = false;
    if (ThroughRecent) {
      AppTest::AcceptModelConstructor(Seam);
      f.Recent1->GetItem(1)->Click();
    } else {
      OpenThroughMenu(f, dd);
    }
    EXPECT_EQ(f.Survey.DataFileName, dd);
    const TShown shown{f.abcSBiSplit1->GetSplitVPercent(), f.ObservedLoaded};
    EXPECT_FALSE(f.HasGravMagData);
    CloseForm();
    return shown;
  };
  for (bool modeling : {false, true}) {
    SCOPED_TRACE(modeling ? "modeling mode" : "normal");
    const TShown byOpen = open(false, modeling);
    const TShown byRecent = open(true, modeling);
    EXPECT_EQ(byRecent.GravMagPane, byOpen.GravMagPane);
    EXPECT_EQ(byRecent.Observed, byOpen.Observed);
    EXPECT_EQ(byOpen.Observed, !modeling);
  }
}

// The file of the command line is opened by the same routine: "Open in
// modeling mode" takes its measurements as the survey layout only.
TEST_F(OpenAndSaveTest, ACommandLineFileOpensInModelingModeAsFileOpenDoes) {
  Application->SetParams({"kelmvev2er", "-ns", AppTest::ExampleFile("dipole-dipole.dat")});
  TMainForm& f = OpenForm();
  f.Openinmodelingmode1->SetChecked(true);
  AppTest::AcceptModelConstructor(Seam);
  f.Timer1Timer(f.Timer1);
  EXPECT_EQ(f.Survey.DataFileName, AppTest::ExampleFile("dipole-dipole.dat"));
  EXPECT_FALSE(f.ObservedLoaded);
  EXPECT_TRUE(f.SurveyShown);
}

// A survey made with "Create survey" has no observed data; its drawn model
// goes into the kind "model with calculated". Both the "Save changes to the new
// survey?" Yes on close and the Save button offer that kind, so the save goes
// through (and the window closes) instead of being refused for want of
// observed data; the saved file is then the window's file.
TEST_F(OpenAndSaveTest, SavingACreatedSurveyOffersTheKindThatHoldsItsModel) {
  for (bool onClose : {true, false}) {
    SCOPED_TRACE(onClose ? "on close" : "Save button");
    TMainForm& f = OpenForm();
    CreateSurveyThroughMenu(f);
    ASSERT_TRUE(f.Survey.ModelComputed);
    AppTest::AddBodyAsEdited(*f.PolygonChart1);
    f.SpeedButton6->Click();  // its response computed
    if (onClose) Seam.AnswerMessage(mrYes);
    int32_t offered = 0;
    Seam.AnswerFileDialog([&](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
      offered = Request.FilterIndex;
      return TFileDialogResult{{(Dir / "model.k2d").string()}, Request.FilterIndex};
    });
    if (onClose) {
      EXPECT_TRUE(QueryClose());
    } else {
      f.SpeedButton2->Click();
      EXPECT_FALSE(f.ModelChanged);
      EXPECT_FALSE(f.DataChanged);
      // The file now holds the survey: the title bar names it at once.
      EXPECT_EQ(f.GetCaption(), "KelmVev2Er [model.k2d]");
    }
    EXPECT_EQ(offered, Survey::saveModelWithCalculated);
    EXPECT_TRUE(fs::exists(Dir / "model.k2d"));
    CloseForm();
    Dearsetup::Defarray->Free();
    Dearsetup::Defarray = nullptr;
    fs::remove(Dir / "model.k2d");
    fs::remove(Dir / "model.cfg");
  }
}

// A created survey whose body was drawn after its last computation has nothing a
// file kind can hold: the Save button says so instead of doing nothing.
TEST_F(OpenAndSaveTest, SavingWhatCannotBeWrittenSaysWhy) {
  TMainForm& f = OpenForm();
  CreateSurveyThroughMenu(f);
  AppTest::AddBodyAsEdited(*f.PolygonChart1);
  ASSERT_FALSE(f.Survey.ModelComputed);
  Seam.AnswerMessage(mrOk);
  f.SpeedButton2->Click();
  EXPECT_EQ(Seam.Pending(), 0u);
  ASSERT_FALSE(Seam.Prompts().empty());
  EXPECT_EQ(Seam.Prompts().back().Text,
            "The file was not saved: there are no calculated data yet; run the forward problem first.");
  EXPECT_TRUE(fs::is_empty(Dir));
  CloseForm();
  Dearsetup::Defarray->Free();
  Dearsetup::Defarray = nullptr;
}

}  // namespace

}  // namespace OpenAndSaveTest
