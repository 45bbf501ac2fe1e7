// Faults a field user meets, found by using the main window as in the field.
// Each test shows a fault that is not mended yet and is disabled until it is.

#include <filesystem>
#include <optional>
#include <string>

#include "app/tests/AppTestSupport.h"
#include "controls/abcsplit.h"
#include "platform/rtl/FileStore.h"
#include "views/PolygonChart.h"

namespace ExploreFindingsTest {

namespace {

namespace fs = std::filesystem;

class ExploreFindingsTest : public AppTest::FolderFixture {
 protected:
  ExploreFindingsTest() : FolderFixture("kv_explore_findings") {}
  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string file = (Dir / Name).string();
    std::string error;
    EXPECT_TRUE(FileStore::WriteFileAtomic(file, Text, error)) << error;
    return file;
  }
};

// A Wenner profile of 20 readings, one of them 0 ohm m (a dead channel).
std::string WennerWithAZeroReading() {
  std::string text = "profile\n1.0\n1\n20\n1\n0\n";
  for (int i = 0; i < 20; ++i)
    text += std::to_string(i + 1.5) + " 1 " + (i == 7 ? std::string("0") : std::to_string(100 + i)) + "\n";
  return text + "0\n0\n0\n0\n";
}

// One zero apparent resistivity among the readings makes the model constructor
// propose "*" as the start resistivity; accepting the proposal ends in "Host
// resistivity -nan ohm m is not allowed" and nothing is computed.
TEST_F(ExploreFindingsTest, DISABLED_AZeroReadingStillGivesAStartResistivity) {
  TMainForm& f = OpenForm();
  std::string proposed;
  Seam.AnswerFileDialog(TFileDialogResult{{Write("zero.dat", WennerWithAZeroReading())}, 1});
  Seam.AnswerModal([&](TForm& form) {
    auto& dialog = dynamic_cast<TModConstr&>(form);
    proposed = dialog.Edit6->GetText();
    dialog.abcPicBtn1->Click();
    return dialog.GetModalResult();
  });
  f.Openfile1->Click();
  EXPECT_TRUE(f.ObservedLoaded);
  EXPECT_NE(proposed, "*");
  EXPECT_GT(f.Survey.StartResistivity, 0.0);
  EXPECT_TRUE(f.Survey.ModelComputed);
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
// Through the recent list the pane stays open over the new survey and the
// modeling mode is ignored.
TEST_F(ExploreFindingsTest, DISABLED_ARecentFileOpensAsFileOpenDoes) {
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
    EXPECT_TRUE(f.GravMagLoaded);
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
    CloseForm();
    return shown;
  };
  for (bool modeling : {false, true}) {
    SCOPED_TRACE(modeling ? "modeling mode" : "normal");
    const TShown byOpen = open(false, modeling);
    const TShown byRecent = open(true, modeling);
    EXPECT_EQ(byRecent.GravMagPane, byOpen.GravMagPane);
    EXPECT_EQ(byRecent.Observed, byOpen.Observed);
  }
}


// A survey made with "Create survey" has no observed data; its drawn model can
// only go into the kind "calculated values, with model". The "Save changes to
// the new survey?" Yes offers the project kind instead, whose save is refused
// ("there are no observed data to write"), so the window stays open and the
// user has to find the right kind in the type box by himself.
TEST_F(ExploreFindingsTest, DISABLED_SavingACreatedSurveyOnCloseOffersAKindThatHoldsTheModel) {
  TMainForm& f = OpenForm();
  Dearsetup::Defarray = Create<TDefarray>(nullptr);
  Seam.AnswerModal([](TForm& form) {
    dynamic_cast<TDefarray&>(form).abcPicBtn1->Click();
    return form.GetModalResult();
  });
  AppTest::AcceptModelConstructor(Seam);
  f.Newmodel1->Click();
  ASSERT_TRUE(f.Survey.ModelComputed);
  f.ModelChanged = true;  // a body was drawn
  Seam.AnswerMessage(mrYes);
  int32_t offered = 0;
  Seam.AnswerFileDialog([&](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
    offered = Request.FilterIndex;
    return TFileDialogResult{{(Dir / "model.k2d").string()}, Request.FilterIndex};
  });
  const bool closes = QueryClose();
  EXPECT_EQ(offered, Survey::saveModelWithCalculated);
  EXPECT_TRUE(closes);
  EXPECT_TRUE(fs::exists(Dir / "model.k2d"));
}

}  // namespace

}  // namespace ExploreFindingsTest
