/*
 * Drives opening and saving of survey files through a TCapturedSurvey and checks the survey's
 * state, the messages given, the calls its window recorded and the files left on disk. UseWindow
 * attaches the recording window and comes before OpenData wherever a test reads the window's
 * records. The open tests write small text files to the scratch folder and load them. The save
 * tests share one survey, opened and computed in SetUp with its messages cleared, so that whatever
 * they find in Messages comes from the save.
 */
#include <cerrno>
#include <cstring>
#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "survey/tests/SurveyTestUtil.h"
#include "testsupport/FailingDisk.h"

namespace SurveyOpenSaveTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

// Adds nothing to its base; it gives the open tests a group name of their own, and SurveySave
// builds on it.
class SurveyOpen : public SolverStateTest {};

const char* SmallWenner =
    "C1 C2 P1 P2 ro_a\n"
    "0 3 1 2 100\n1 4 2 3 100\n2 5 3 4 100\n3 6 4 5 100\n4 7 5 6 100\n"
    "0 6 2 4 100\n1 7 3 5 100\n";

// Gives the position of the first matching call, or calls.size() when there is none. An index
// below the size therefore proves that the call was made.
size_t IndexOf(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<size_t>(std::find(calls.begin(), calls.end(), call) - calls.begin());
}

TEST_F(SurveyOpen, OpensAnalysesBuildsTheStartModelAndRunsTheForwardProblem) {
  TCapturedSurvey t;
  t.UseWindow();
  // The extension is compared in small letters.
  t.Survey.OpenData(WriteText("Line1.K2D", SmallWenner));
  EXPECT_TRUE(t.Messages.empty());
  EXPECT_EQ(t.Window->Caption, "KelmVev2Er [Line1.K2D]");
  EXPECT_TRUE(t.Survey.HasObservedData);
  EXPECT_TRUE(t.Survey.SurveyReady);
  // The file carries no model section, so the start model has to be built, and just once.
  EXPECT_EQ(t.Window->ModelConstructorShown.size(), 1u);
  // The chart reaches to the outermost electrode, C2 at 7 in the readings "4 7 5 6" and "1 7 3 5".
  EXPECT_EQ(t.Chart->Bounds.Right, 7);
  EXPECT_EQ(t.Window->PseudoSectionEnabled, std::vector<bool>{true});
  const auto& calls = t.Window->Calls;
  EXPECT_EQ(calls.front(), "ResetToResistivity");
  // The order matters here: axes before the data drawn on them, and the data before the second
  // tool bar.
  EXPECT_LT(IndexOf(calls, "PrepareAxes"), IndexOf(calls, "PlotData upper"));
  EXPECT_LT(IndexOf(calls, "PlotData upper"), IndexOf(calls, "ShowSecondToolBar"));
  EXPECT_EQ(calls.back(), "ForwardProblem");
  EXPECT_TRUE(t.Survey.ModelComputed);
  // Uniform ground gives its own resistivity as the apparent one at any spacing, so 100 must come
  // back; 0.1 allows for the numerical solution.
  ForEachReceiver(t.Survey, [](const osource& src, size_t j) { EXPECT_NEAR(src.RhoACalc[j], 100, 0.1); });
}

TEST_F(SurveyOpen, RefusedFilesLeaveTheSurveyAsItWas) {
  struct Case {
    const char* name;
    const char* text;
    // Only a part of the expected message, looked up with find, so the text around it is free to
    // differ.
    const char* message;
  } cases[] = {
      {"other.txt", SmallWenner, "its extension is not one of k2d, dat, seq, amp, qlf and cfg"},
      {"bad.k2d", "A B M N ro_a\n0 3 1 2 100\n",
       "Error in data file!\nbad.k2d, line 1: the header names no current electrode"},
      {"short.k2d", "\nC1 C2 P1 P2 ro_a\n0 3 1\n1 4 2 3\n",
       "Error in data file!\nshort.k2d, no data line gives a measurement (the first skipped: line 3 (3 of 5 "
       "columns))"},
      {"bad.dat", "t\n1\n9\n1\n0\n0\n0 1 100\n", "Error in data file!"},
      {"bad.amp", "nothing\n", "Error in data file!\nbad.amp, no header line with the column A(x)"},
      {"short.amp", "A(x)  B(x)  M(x)  N(x)  App.R\n\n1 4\n",
       "Error in data file!\nshort.amp, no data line gives a measurement (the first skipped: line 3 (2 of 5 "
       "columns))"},
  };
  // A fresh survey for each case keeps one refused file from hiding or causing the failure of the
  // next.
  for (const Case& c : cases) {
    TCapturedSurvey t;
    t.UseWindow();
    // The good file puts C1z between P1 and P2 and adds a node at 12.5. A refused file that had
    // already replaced the column order, the rows or the nodes would show up against these.
    t.Survey.OpenData(WriteText("good.k2d", std::string("C1 C2 P1 C1z P2 ro_a\n0 3 1 0 2 100\n1 4 2 0 3 100\n") +
                                                "*** 12.5\n"));
    const ararofdoubleM rows = t.Survey.MeasurementRows;
    const auto columns = t.Survey.CoordinateColumns;
    const size_t calls = t.Window->Calls.size();
    t.Messages.clear();
    t.Survey.OpenData(WriteText(c.name, c.text));
    // Must stop the test on failure, since the next line reads Messages[0].
    ASSERT_EQ(t.Messages.size(), 1u) << c.name;
    EXPECT_NE(t.Messages[0].find(c.message), std::string::npos) << t.Messages[0];
    EXPECT_EQ(t.Survey.MeasurementRows, rows) << c.name;
    EXPECT_EQ(t.Survey.CoordinateColumns, columns) << c.name;
    EXPECT_EQ(t.Survey.ExtraNodes, arofdoubleM{12.5}) << c.name;
    EXPECT_EQ(t.Window->Caption, "KelmVev2Er [good.k2d]") << c.name;
    EXPECT_LE(t.Window->Calls.size(), calls + 1) << c.name;  // at most the display reset
  }
}

TEST_F(SurveyOpen, ConfigurationFileChangesOnlyTheSettings) {
  TCapturedSurvey t;
  t.UseWindow();
  t.Survey.OpenData(WriteText("a.k2d", std::string(SmallWenner) + "*** 9.5\n"));
  t.Survey.FactorX = 0.4;
  t.Survey.nknumber = 5;
  ASSERT_TRUE(t.Survey.WriteConfigFile((ScratchDir() / "settings.cfg").string()));
  // Values other than the written ones, so that 0.4 and 5 can return only by being read from the
  // file.
  t.Survey.FactorX = 0.2;
  t.Survey.nknumber = 8;
  const std::string caption = t.Window->Caption;
  t.Survey.OpenData((ScratchDir() / "settings.cfg").string());
  EXPECT_EQ(t.Survey.FactorX, 0.4);
  EXPECT_EQ(t.Survey.nknumber, 5);
  // The settings file does not become the open survey: its name stays out of the caption, and the
  // node at 9.5 stays too.
  EXPECT_EQ(t.Window->Caption, caption);
  EXPECT_EQ(t.Survey.ExtraNodes, arofdoubleM{9.5});
  // A survey file without a companion cfg puts the dividing options back.
  t.Survey.OpenData(WriteText("b.k2d", SmallWenner));
  // "settings.cfg" does not share the name of "b.k2d" and so is no companion. FactorX goes from
  // 0.4 to 0.1, while nknumber is not among the options put back and stays 5.
  EXPECT_EQ(t.Survey.FactorX, 0.1);
  EXPECT_EQ(t.Survey.nknumber, 5);
}

TEST_F(SurveyOpen, OneSpacingLevelOpensInTheGraphicsDisplay) {
  TCapturedSurvey t;
  t.UseWindow();
  // All three readings have the current electrodes 3 apart, which makes a single level: too little
  // for a pseudosection, so the survey switches to the graphics plot.
  t.Survey.OpenData(WriteText("one.k2d", "C1 C2 P1 P2 ro_a\n0 3 1 2 100\n1 4 2 3 100\n2 5 3 4 100\n"));
  EXPECT_EQ(t.Survey.DataPlotType, 1);
  EXPECT_EQ(t.Survey.graphicstype, 0);
  EXPECT_FALSE(t.Window->PseudoSectionEnabled.back());
  EXPECT_LT(IndexOf(t.Window->Calls, "RelayoutSections"), t.Window->Calls.size());
}

TEST_F(SurveyOpen, ModelFromTheFileKeepsItsHostValues) {
  TCapturedSurvey t;
  t.UseWindow();
  // These bounds are wider than the electrodes (0 to 7), so a left edge still at -1 after opening
  // shows that they were kept and not refitted to the data.
  t.Chart->NewModel({}, false, {-1, 8, 0, 4});
  t.Survey.OpenData(WriteText("m.k2d", std::string(SmallWenner) + "KelmPolyModelDescription2.0\nEndPolyModelDescription2.0\n"));
  EXPECT_TRUE(t.Window->ModelConstructorShown.empty());
  EXPECT_EQ(t.Survey.StartResistivity, 250);
  EXPECT_EQ(t.Survey.StartPolarizability, 3);
  EXPECT_EQ(t.Chart->BoundsKeepFlags, std::vector<bool>{true});
  EXPECT_EQ(t.Chart->Bounds.Left, -1);
  EXPECT_TRUE(t.Survey.ModelComputed);
  // The readings are 100 but the result must be near 250: the forward run used the host's start
  // value, not one taken from the data. The tolerance is again 0.1 %.
  ForEachReceiver(t.Survey, [](const osource& src, size_t j) { EXPECT_NEAR(src.RhoACalc[j], 250, 0.25); });
}

TEST_F(SurveyOpen, SkippedLinesAreReportedOnce) {
  TCapturedSurvey t;
  t.Survey.OpenData(WriteText("short.k2d", std::string(SmallWenner) + "8 9\n"));
  ASSERT_EQ(t.Messages.size(), 1u);
  EXPECT_EQ(t.Messages[0],
            "1 data line of \"short.k2d\" could not be read as measurements and was skipped (the first: line 9 (2 "
            "of 5 columns)).");
  EXPECT_TRUE(t.Survey.ModelComputed);
}

// ---------------------------------------------------------------------------------
// Saving

class SurveySave : public SurveyOpen {
 protected:
  TCapturedSurvey t;
  void SetUp() override {
    SurveyOpen::SetUp();
    t.UseWindow();
    t.Survey.OpenData(WriteText("line.k2d", SmallWenner));
    // The kinds that save calculated values write nothing without a computed model, so the tests
    // below depend on this.
    ASSERT_TRUE(t.Survey.ModelComputed);
    t.Messages.clear();
  }
  std::filesystem::path Dir() const { return ScratchDir(); }
};

// The typed name ends in ".txt", which fits none of the kinds, so the extension has to be
// replaced: "p1.txt" with index 1 becomes "p1.k2d" plus "p1.cfg". Indexes 7 and 8 are pictures and
// are tested on their own.
TEST_F(SurveySave, EachKindGetsItsExtensionAndItsCompanionFiles) {
  struct Case {
    int32_t index;
    const char* written;
    const char* second;  // the cfg beside a k2d, or nothing
    bool model;
  } cases[] = {
      {1, "p1.k2d", "p1.cfg", true},  {2, "p2.k2d", "p2.cfg", false}, {3, "p3.k2d", "p3.cfg", false},
      {4, "p4.k2d", "p4.cfg", true},  {5, "p5.dat", nullptr, false},  {6, "p6.dat", nullptr, false},
      {9, "p9.cfg", nullptr, false},
  };
  for (const Case& c : cases) {
    const std::string typed = (Dir() / ("p" + std::to_string(c.index) + ".txt")).string();
    EXPECT_TRUE(t.Survey.SaveAs(typed, c.index)) << c.index;
    EXPECT_EQ(t.Survey.SaveFileName, (Dir() / c.written).string());
    EXPECT_TRUE(std::filesystem::exists(Dir() / c.written)) << c.written;
    if (c.second) {
      EXPECT_TRUE(std::filesystem::exists(Dir() / c.second)) << c.second;
    }
    EXPECT_FALSE(std::filesystem::exists(typed));
    const std::string text = ReadText((Dir() / c.written).string());
    // Comparing the two truth values checks both ways: the model section must be there for kinds 1
    // and 4 and absent for the others.
    EXPECT_EQ(text.find("KelmPolyModelDescription2.0") != std::string::npos, c.model) << c.written;
  }
  EXPECT_TRUE(t.Messages.empty());
  // The calculated variants carry the calculated apparent resistivity.
  t.Survey.Asource[0].RhoACalc[0] = 123.5;
  ASSERT_TRUE(t.Survey.SaveAs((Dir() / "calc.k2d").string(), 2));
  TCapturedSurvey back;
  ASSERT_EQ(back.Survey.ReadSurveyFile((Dir() / "calc.k2d").string()), Survey::ReadData);
  EXPECT_EQ(back.Survey.MeasurementRows.at(0)[Survey::colRhoA], 123.5);
}

TEST_F(SurveySave, AnExtensionOfTheKindInCapitalsIsKeptAsTyped) {
  const struct {
    int32_t index;
    const char* typed;
  } cases[] = {{1, "Saved.K2D"}, {5, "SAVED5.DAT"}, {6, "saved6.Dat"}, {9, "Setup.CFG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string typed = (Dir() / c.typed).string();
    EXPECT_TRUE(t.Survey.SaveAs(typed, c.index));
    EXPECT_EQ(t.Survey.SaveFileName, typed);
    std::vector<std::string> names;
    // The names are listed rather than asked for with exists, because a file system that ignores
    // case would find "saved.k2d" when only "Saved.K2D" is there.
    for (const auto& entry : std::filesystem::directory_iterator(Dir())) names.push_back(entry.path().filename().string());
    EXPECT_NE(std::find(names.begin(), names.end(), c.typed), names.end());
    const std::string lower = SysUtils::LowerCase(c.typed);
    EXPECT_EQ(std::find(names.begin(), names.end(), lower), names.end()) << lower;
  }
  // The companion configuration of a k2d file takes the k2d file's name.
  EXPECT_TRUE(std::filesystem::exists(Dir() / "Saved.cfg"));
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "Picture.BMP").string(), 7));
  ASSERT_EQ(t.Window->Pictures.size(), 1u);
  EXPECT_EQ(t.Window->Pictures[0].first, (Dir() / "Picture.BMP").string());
}

TEST_F(SurveySave, PicturesComeFromTheWindow) {
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "w").string(), 7));
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "m.png").string(), 8));
  ASSERT_EQ(t.Window->Pictures.size(), 2u);
  // The flag beside the name tells the two picture kinds apart: false for index 7, true for 8. A
  // missing extension and a wrong one both end as ".bmp".
  EXPECT_EQ(t.Window->Pictures[0], std::make_pair((Dir() / "w.bmp").string(), false));
  EXPECT_EQ(t.Window->Pictures[1], std::make_pair((Dir() / "m.bmp").string(), true));
  t.Window->PictureOk = false;
  EXPECT_FALSE(t.Survey.SaveAs((Dir() / "w").string(), 7));
  EXPECT_EQ(t.Messages, std::vector<std::string>{"Cannot write the file \"" + (Dir() / "w.bmp").string() + "\"."});
}

// A kind whose data is not available is passed over quietly: SaveAs still returns true, with no
// file and no message. Kinds 1, 3 and 5 need observed data, 2 and 6 a computed model.
TEST_F(SurveySave, UnmetConditionsWriteNothing) {
  t.Survey.HasObservedData = false;  // a synthetic survey
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "obs").string(), 1));
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "obs3").string(), 3));
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "obs5").string(), 5));
  // Restored so that the missing model is the only unmet condition in the next two saves.
  t.Survey.HasObservedData = true;
  t.Survey.ModelComputed = false;  // no forward run yet
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "calc").string(), 2));
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "calc6").string(), 6));
  for (const char* name : {"obs.k2d", "obs3.k2d", "obs5.dat", "calc.k2d", "calc6.dat", "obs.cfg", "calc.cfg"})
    EXPECT_FALSE(std::filesystem::exists(Dir() / name)) << name;
  EXPECT_TRUE(t.Messages.empty());
}

TEST_F(SurveySave, PolarizabilityOnDisplayStaysOnDisplay) {
  t.Window->Quantity = 1;
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "q.k2d").string(), 3));
  // The save switches the window to quantity 0 and then back to the 1 that was on display; without
  // the second switch the user's view would change.
  EXPECT_EQ(t.Window->QuantityChanges, (std::vector<int32_t>{0, 1}));
  EXPECT_TRUE(t.Survey.SaveAs((Dir() / "q.cfg").string(), 9));
  EXPECT_EQ(t.Window->QuantityChanges.size(), 2u);  // the configuration needs no switch
}

TEST_F(SurveySave, AFailedWriteIsReportedAndStopsTheSave) {
  // The data file cannot be created: nothing else is written.
  const std::string missing = (Dir() / "missing" / "x.k2d").string();
  EXPECT_FALSE(t.Survey.SaveAs(missing, 1));
  EXPECT_EQ(t.Messages, std::vector<std::string>{"Cannot write the file \"" + missing + "\": its folder \"" +
                                                 (Dir() / "missing").string() + "\" takes no new file (" +
                                                 std::strerror(ENOENT) + "). Nothing was saved; save under another name."});
  EXPECT_FALSE(std::filesystem::exists(Dir() / "missing"));
  // The project cannot be written (a full disk halfway through): the old project is
  // kept whole, model section included, the message says so and the configuration
  // is not written.
  const std::filesystem::path project = Dir() / "y.k2d";
  ASSERT_TRUE(t.Survey.SaveAs(project.string(), 1));
  const std::string old = ReadText(project.string());
  const size_t section = old.find("KelmPolyModelDescription2.0");
  ASSERT_NE(section, std::string::npos);
  // Removed so that finding it afterwards could only mean that the failed save wrote it.
  std::filesystem::remove(Dir() / "y.cfg");
  t.Messages.clear();
  bool saved = true;
  {
    // The limit is the offset of the model section in the old file, so the write has room for the
    // data and fails where the section begins. The block ends the limit before the files are read
    // and compared.
    FailingDisk::TFileSizeLimit limit(static_cast<long>(section));
    saved = t.Survey.SaveAs(project.string(), 1);
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadText(project.string()), old);
  EXPECT_EQ(t.Messages, std::vector<std::string>{"Cannot write the file \"" + project.string() + "\": " +
                                                 std::strerror(EFBIG) +
                                                 ". The project was not saved; y.k2d was left as it was."});
  EXPECT_FALSE(std::filesystem::exists(Dir() / "y.cfg"));
  // The configuration cannot be written: found before the data file is written, so
  // that neither is; reported, the save is no success.
  t.Messages.clear();
  // A folder of that name makes the configuration impossible to write whatever rights the test
  // runs with, while the data file beside it could still be created.
  std::filesystem::create_directories(Dir() / "z.cfg");
  EXPECT_FALSE(t.Survey.SaveAs((Dir() / "z.k2d").string(), 3));
  EXPECT_EQ(t.Messages, std::vector<std::string>{"Cannot write the file \"" + (Dir() / "z.cfg").string() + "\": " +
                                                 std::strerror(EISDIR) + ". Nothing was saved; save under another name."});
  EXPECT_FALSE(std::filesystem::exists(Dir() / "z.k2d"));
}

TEST_F(SurveySave, SaveCommandAsksTheSaveDialog) {
  // With no SaveAnswer set the dialog counts as cancelled, and the empty name below also shows
  // that opening a file does not set SaveFileName.
  t.Survey.SaveData();  // cancelled
  EXPECT_TRUE(t.Survey.SaveFileName.empty());
  t.Window->SaveAnswer = std::make_pair((Dir() / "asked.txt").string(), 3);
  t.Survey.SaveData();
  EXPECT_EQ(t.Survey.SaveFileName, (Dir() / "asked.k2d").string());
  EXPECT_EQ(t.Survey.SaveFilterIndex, 3);
  EXPECT_TRUE(std::filesystem::exists(Dir() / "asked.k2d"));
}

}  // namespace

}  // namespace SurveyOpenSaveTests
