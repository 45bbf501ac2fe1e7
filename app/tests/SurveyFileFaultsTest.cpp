// Survey files through "File" > "Open file" and the Save button of the main
// window: a Res2dInv file with relief saved as dat opens again with every
// measurement on its level, and files that cannot be read are named for what
// they are.

#include <filesystem>
#include <fstream>

#include "app/WellLogs.h"
#include "app/tests/AppTestSupport.h"

namespace SurveyFileFaultsTest {

namespace {

namespace fs = std::filesystem;
using AppTest::AppFixture;

class SurveyFileFaultsTest : public AppTest::FolderFixture {
 protected:
  SurveyFileFaultsTest() : FolderFixture("kv_survey_file_faults") {}
};

// The pseudo-depth of every measurement and the relief under every electrode.
struct TShown {
  std::vector<double> Depths;
  std::vector<double> Elevations;
  size_t Levels = 0;
};

TShown ShownOf(const TMainForm& F) {
  TShown shown;
  for (const osource& src : F.Survey.Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) shown.Depths.push_back(src.PseudoDepth[j]);
  for (const TElectrode& e : F.Survey.elecarray) shown.Elevations.push_back(e.ModelDepth);
  shown.Levels = F.Survey.Levels.size();
  return shown;
}

TEST_F(SurveyFileFaultsTest, ResInvFileWithReliefSavedAsDatOpensOnTheSameLevels) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, std::string(KV_TESTDATA_DIR) + "/res2dinv/res2dinv-dd.dat");
  ASSERT_FALSE(f.Survey.Asource.empty());
  const TShown before = ShownOf(f);
  const std::string saved = (Dir / "relief.dat").string();
  Seam.AnswerFileDialog(TFileDialogResult{{saved}, Survey::saveRes2dInvObserved});
  f.SpeedButton2->Click();
  ASSERT_TRUE(fs::exists(saved));
  CloseForm();

  TMainForm& g = OpenForm();
  OpenThroughMenu(g, saved);
  EXPECT_EQ(g.GetCaption(), "KelmVev2Er [relief.dat]");
  const TShown after = ShownOf(g);
  EXPECT_EQ(after.Levels, before.Levels);
  ASSERT_EQ(after.Depths.size(), before.Depths.size());
  for (size_t i = 0; i < before.Depths.size(); ++i)
    EXPECT_NEAR(after.Depths[i], before.Depths[i], 1e-9) << "measurement " << i;
  ASSERT_EQ(after.Elevations.size(), before.Elevations.size());
  for (size_t i = 0; i < before.Elevations.size(); ++i)
    EXPECT_NEAR(after.Elevations[i], before.Elevations[i], 1e-6) << "electrode " << i;
}

TEST_F(SurveyFileFaultsTest, AMissingOrBinaryFileIsNamedForWhatItIs) {
  const std::string binary = (Dir / "picture.dat").string();
  {
    std::ofstream out(binary, std::ios::binary);
    const char bytes[] = {'B', 'M', 0, 0, 0, 0, 3, 0, 0, 0, 7, 0};
    out.write(bytes, sizeof bytes);
  }
  struct TCase {
    std::string File;
    std::string Message;
  } cases[] = {
      {(Dir / "absent.dat").string(), "does not exist."},
      {binary, "is not a text data file."},
  };
  TMainForm& f = OpenForm();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    Seam.AnswerFileDialog(TFileDialogResult{{c.File}, 1});
    Seam.AnswerMessage(mrOk);
    f.Openfile1->Click();
    ASSERT_FALSE(Seam.Prompts().empty());
    EXPECT_EQ(Seam.Prompts().back().Text, "The file \"" + c.File + "\" " + c.Message);
    EXPECT_TRUE(f.Survey.Asource.empty());
  }
}

// A well log's depths and values are held to the survey readers' shared limits.
TEST(SurveyFileFaultsWellLog, LinesThatCannotBePhysicalAreSkippedWithANote) {
  WellLogs::carotagedata log;
  log.Caption = "W1";
  std::vector<std::string> notes;
  ASSERT_TRUE(WellLogs::ParseLogData("0 10\n1 1e308\n2e8 11\n3 12\n", log, notes));
  EXPECT_EQ(log.Points, (arofcomplexM{{0, 10}, {3, 12}}));
  EXPECT_EQ(log.Maximum, 12);
  EXPECT_EQ(notes, std::vector<std::string>{"\"W1\": 2 line(s) with a depth or a value that cannot be physical skipped"});
}

}  // namespace

}  // namespace SurveyFileFaultsTest
