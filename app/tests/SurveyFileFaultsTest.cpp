// Survey files through "File" > "Open file" and the Save button of the main
// window: a Res2dInv file with relief saved as dat opens again with every
// measurement on its level, and files that cannot be read are named for what
// they are.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>

#include "app/WellLogs.h"
#include "app/tests/AppTestSupport.h"
#include "platform/rtl/FileStore.h"
#include "testsupport/TestData.h"
#include "views/ModelSection.h"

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
  OpenThroughMenu(f, TestData::File("res2dinv/res2dinv-dd.dat"));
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

// The messages of the seam's message boxes, in order.
std::vector<std::string> MessagesOf(const TScriptedUserSeam& Seam) {
  std::vector<std::string> texts;
  for (const TPromptRecord& p : Seam.Prompts())
    if (p.Kind == TPromptKind::Message) texts.push_back(p.Text);
  return texts;
}

// A Wenner file whose every third apparent resistivity is negative: those lines are
// skipped and named once, and no negative value reaches the survey as another value.
TEST_F(SurveyFileFaultsTest, NegativeApparentResistivitiesAreSkippedAndNamed) {
  const std::string file = (Dir / "negative.dat").string();
  {
    std::ofstream out(file, std::ios::binary);
    out << "Negative\n1.0\n1\n6\n0\n0\n0 1 100\n1 1 98\n2 1 -100\n3 1 99\n4 1 101\n5 1 -97\n0\n0\n0\n";
  }
  TMainForm& f = OpenForm();
  Seam.AnswerFileDialog(TFileDialogResult{{file}, 1});
  Seam.AnswerMessage(mrOk);
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  std::vector<double> shown;
  for (const osource& src : f.Survey.Asource) shown.insert(shown.end(), src.RhoA.begin(), src.RhoA.end());
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<double>{98, 99, 100, 101}));
  EXPECT_EQ(MessagesOf(Seam),
            std::vector<std::string>{"2 data lines of \"negative.dat\" could not be read as measurements and were "
                                     "skipped (the first: line 9 (apparent resistivity -100 is negative))."});
}

// A survey whose measurements have no spread (a Wenner file of spacing 0, a general
// array with every electrode at one x) is refused at reading with the reason; the
// survey shown before stays, and no model is proposed for it.
TEST_F(SurveyFileFaultsTest, ASurveyWithoutSpreadIsRefusedAndTheEarlierOneStays) {
  auto write = [&](const char* name, const std::string& text) {
    const std::string path = (Dir / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  };
  const std::string good = write("good.dat", "Good\n1.0\n1\n3\n0\n0\n0 1 100\n1 1 110\n2 1 120\n0\n0\n0\n");
  struct TCase {
    std::string File;
    std::string Where;
  } cases[] = {
      {write("zero.dat", "Zero\n1.0\n1\n3\n0\n0\n0 0 100\n1 0 100\n2 0 100\n0\n0\n0\n"), "0"},
      {write("onex.dat", "One x\n1.0\n11\n0\nType\n0\n2\n1\n0\n4 5 0 5 1 5 2 5 3 100\n4 5 0 5 1 5 2 5 3 90\n0\n0\n0\n"), "5"},
      {write("zero.k2d", "C1 C2 P1 P2 ro_a\n3 3 3 3 100\n4 4 4 4 100\n"), "3"},
      {write("zero.amp", "A(x)  B(x)  M(x)  N(x)  App.R\n7 7 7 7 100\n"), "7"},
  };
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, good);
  const ararofdoubleM rows = f.Survey.MeasurementRows;
  ASSERT_EQ(rows.size(), 3u);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File);
    Seam.AnswerFileDialog(TFileDialogResult{{c.File}, 1});
    Seam.AnswerMessage(mrOk);
    f.Openfile1->Click();
    EXPECT_EQ(Seam.Prompts().back().Text,
              std::string(Survey::ErrorInDataFile) + "\n" + fs::path(c.File).filename().string() +
                  ", the electrodes of every measurement stand at one place (those of the first at x = " + c.Where +
                  "): the survey has no spread, and no model can be made for it");
    EXPECT_EQ(f.Survey.MeasurementRows, rows);
    EXPECT_EQ(f.GetCaption(), "KelmVev2Er [good.dat]");
  }
}

// The project file of the issue: the example survey with four electrodes at one
// point, a current pair at one point and letters for a position. The window says
// once how many lines were skipped and names the first; the data drawn and the
// misfit are those of the good lines alone, as without the three lines.
TEST_F(SurveyFileFaultsTest, ImpossibleDataLinesOfAProjectAreSkippedNamedAndLeftOutOfTheMisfit) {
  std::string example;
  ASSERT_TRUE(FileStore::ReadFile(AppTest::ExampleFile("wenner.k2d"), example));
  const size_t afterHeader = example.find('\n') + 1;
  const std::string damaged = (Dir / "damaged.k2d").string();
  std::ofstream(damaged, std::ios::binary) << example.substr(0, afterHeader) << "4 4 4 4 111.97 1\n6 6 2 4 111.16 1\n"
                                           << example.substr(afterHeader) << "0 six 2 4 111.16 1\n";
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  const std::string misfit = f.GetStatusText(3);
  const ararofdoubleM rows = f.Survey.MeasurementRows;
  ASSERT_NE(misfit.find("Misfit "), std::string::npos) << misfit;
  const size_t before = Seam.Prompts().size();
  Seam.AnswerFileDialog(TFileDialogResult{{damaged}, 1});
  Seam.AnswerMessage(mrOk);
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  std::vector<std::string> said;
  for (size_t i = before; i < Seam.Prompts().size(); ++i)
    if (Seam.Prompts()[i].Kind == TPromptKind::Message) said.push_back(Seam.Prompts()[i].Text);
  EXPECT_EQ(said, std::vector<std::string>{"3 data lines of \"damaged.k2d\" could not be read as measurements and were "
                                           "skipped (the first: line 2 (all electrodes stand at one point (x = 4)))."});
  EXPECT_EQ(f.GetCaption(), "KelmVev2Er [damaged.k2d]");
  EXPECT_EQ(f.Survey.MeasurementRows, rows);
  // The first run may add a note on its wavenumbers; the misfit is the same.
  auto percent = [](const std::string& text) { return text.substr(0, text.find('%') + 1); };
  EXPECT_EQ(percent(f.GetStatusText(3)), percent(misfit));
}

// A data line holding a number of ten million digits: the file is read, the line
// is skipped, and the message quotes the number's first 40 digits and "…".
TEST_F(SurveyFileFaultsTest, ANumberOfTenMillionDigitsIsQuotedShort) {
  const std::string file = (Dir / "long.k2d").string();
  std::ofstream(file, std::ios::binary) << "C1 C2 P1 P2 ro_a\n0 3 1 2 100\n1 4 2 3 " << std::string(10'000'000, '7')
                                        << "\n2 5 3 4 90\n";
  TMainForm& f = OpenForm();
  Seam.AnswerFileDialog(TFileDialogResult{{file}, 1});
  Seam.AnswerMessage(mrOk);
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  EXPECT_EQ(f.Survey.MeasurementRows.size(), 2u);
  EXPECT_EQ(MessagesOf(Seam), std::vector<std::string>{"1 data line of \"long.k2d\" could not be read as measurements "
                                                       "and was skipped (the first: line 3 (" +
                                                       std::string(40, '7') + "\u2026 is no finite number))."});
}

// The sounding file of the conversion tests: four spacings, two soundings.
std::string WriteSoundingFile(const std::filesystem::path& Dir) {
  const std::string qlf = (Dir / "line.qlf").string();
  std::ofstream out(qlf, std::ios::binary);
  out << "Sounding line\n1.5 2 3 5\n1 1 1 1\n{\nsounding 1\n12.5 100\nro_a 10 20 30 40\neta_a 1 2 3 4\n}\n"
         "{\nsounding 2\n20 105.5\nro_a 11 21 31 41\neta_a 1 2 3 4\n}\n";
  return qlf;
}

// Opening a sounding file asks its three questions, each again until the answer
// lies within its bounds, and an answer refused is told with the allowed range
// before its question comes back; a cancelled question takes its default. The
// converted file is written beside it (replacing the earlier conversion on Yes)
// and nothing is loaded.
TEST_F(SurveyFileFaultsTest, SoundingFileAsksForScaleAndSpacings) {
  const std::string qlf = WriteSoundingFile(Dir);
  using TAnswer = std::optional<std::string>;
  struct TStep {
    TAnswer Answer;
    std::string Refusal;  // the message that refuses the answer; empty: taken
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
    size_t Lines;           // measurements written
    std::string FirstLine;  // the first of them
  } cases[] = {
      {"answered", {{"10", ""}, {"2", ""}, {"3", ""}}, 4, "124.50 125.50 123 127 20 2"},
      {"out of bounds, then cancelled",
       {{"0", "\"0\" is not allowed for \"Set horisontal scale\": give a number from 0.001 to 10000."},
        {"10", ""},
        {"3", "\"3\" is not allowed for \"Set minimal spacing number\": give a number from 1 to 2."},
        {std::nullopt, ""},
        {"5", "\"5\" is not allowed for \"Set maximal spacing number\": give a number from 1 to 4."},
        {std::nullopt, ""}},
       8,
       "124.50 125.50 123.50 126.50 10 1"},
      {"typed with Persian digits and with a blank after it, as every dialog field takes them",
       {{"\u06F1\u06F0", ""}, {"2 ", ""}, {" 3", ""}},
       4,
       "124.50 125.50 123 127 20 2"},
      {"too large, then cancelled",
       {{"1e400", "\"1e400\" is too large for \"Set horisontal scale\": give a number from 0.001 to 10000."},
        {std::nullopt, ""},
        {std::nullopt, ""},
        {std::nullopt, ""}},
       8,
       "12 13 11 14 10 1"},
      {"not a number, then cancelled",
       {{"abc", "\"abc\" is not a number for \"Set horisontal scale\": give a number from 0.001 to 10000."},
        {std::nullopt, ""},
        {std::nullopt, ""},
        {std::nullopt, ""}},
       8,
       "12 13 11 14 10 1"},
  };
  const std::vector<std::string> questions = {"Set horisontal scale", "Set minimal spacing number",
                                              "Set maximal spacing number"};
  TMainForm& f = OpenForm();
  bool converted = false;  // line.k2d exists from the second case on
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const size_t before = Seam.Prompts().size();
    Seam.AnswerFileDialog(TFileDialogResult{{qlf}, 1});
    if (converted) Seam.AnswerMessage(mrYes);  // replace the earlier conversion
    std::vector<std::string> refusals;
    for (const TStep& step : c.Steps) {
      Seam.AnswerInput(step.Answer);
      if (!step.Refusal.empty()) {
        Seam.AnswerMessage(mrOk);
        refusals.push_back(step.Refusal);
      }
    }
    Seam.AnswerMessage(mrOk);
    f.Openfile1->Click();
    std::vector<std::string> asked, said;
    for (size_t i = before; i < Seam.Prompts().size(); ++i) {
      const TPromptRecord& prompt = Seam.Prompts()[i];
      if (prompt.Kind == TPromptKind::Input) {
        asked.push_back(prompt.Caption);
        EXPECT_EQ(prompt.Text, "");
      }
      if (prompt.Kind == TPromptKind::Message) said.push_back(prompt.Text);
    }
    ASSERT_EQ(asked.size(), c.Steps.size());
    // Each question is asked until it is answered, in their order.
    EXPECT_EQ(std::vector<std::string>(asked.begin(), std::unique(asked.begin(), asked.end())), questions);
    if (converted) {
      ASSERT_FALSE(said.empty());
      EXPECT_EQ(said.front(), "line.k2d already exists. Replace it?");
      said.erase(said.begin());
    }
    refusals.push_back(Survey::ConversionComplete);
    EXPECT_EQ(said, refusals);
    std::ifstream in(Dir / "line.k2d", std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.find('\r')));
    ASSERT_EQ(lines.size(), 1 + c.Lines + 1 + 2);
    EXPECT_EQ(lines[0], "c1 c2 p1 p2 ro_a eta_a");
    EXPECT_EQ(lines[1], c.FirstLine);
    EXPECT_EQ(lines[1 + c.Lines], "topo");
    EXPECT_TRUE(f.Survey.MeasurementRows.empty());
    converted = true;
  }
}

// A project of the conversion's name beside the sounding file (the line opened,
// given a model and saved) is replaced only when the question is answered Yes, as
// every save asks; No keeps it byte for byte, asks nothing more and writes nothing.
TEST_F(SurveyFileFaultsTest, ASoundingFileBesideAProjectAsksBeforeReplacingIt) {
  const std::string qlf = WriteSoundingFile(Dir);
  const std::filesystem::path project = Dir / "line.k2d";
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, Survey::saveProject});
  f.SpeedButton2->Click();
  std::string saved;
  ASSERT_TRUE(FileStore::ReadFile(project.string(), saved));
  ASSERT_NE(saved.find(ModelSection::SectionHeader), std::string::npos);
  for (const TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    const size_t before = Seam.Prompts().size();
    Seam.AnswerFileDialog(TFileDialogResult{{qlf}, 1});
    Seam.AnswerMessage(answer);
    if (answer == mrYes) {
      for (const char* a : {"10", "2", "3"}) Seam.AnswerInput(std::string(a));
      Seam.AnswerMessage(mrOk);  // converted
    }
    f.Openfile1->Click();
    EXPECT_EQ(Seam.Pending(), 0u);
    ASSERT_GT(Seam.Prompts().size(), before + 1);
    const TPromptRecord& question = Seam.Prompts()[before + 1];
    EXPECT_EQ(question.Kind, TPromptKind::Message);
    EXPECT_EQ(question.Text, "line.k2d already exists. Replace it?");
    EXPECT_EQ(question.DefaultResult, mrNo);
    std::string now;
    ASSERT_TRUE(FileStore::ReadFile(project.string(), now));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"line.cfg", "line.k2d", "line.qlf"}));
    if (answer == mrNo) {
      EXPECT_EQ(now, saved);
      EXPECT_EQ(Seam.Prompts().size(), before + 2) << "a question or a message after No";
    } else {
      EXPECT_EQ(now.substr(0, 24), "c1 c2 p1 p2 ro_a eta_a\r\n");
    }
    // The window keeps the project it showed.
    EXPECT_EQ(f.Survey.DataFileName, project.string());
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
  EXPECT_EQ(notes, std::vector<std::string>{"2 lines of \"W1\" could not be read as a depth and a value and were "
                                            "skipped (the first: line 2 (log value 1e+308 is beyond 1e+12))."});
}

// A log data line gives a depth and a value, checked as the survey readers check a
// position and a value, and codes where it has them; a line that does not is
// skipped, counted and named by its line, and the others are read.
TEST(SurveyFileFaultsWellLog, DamagedDataLinesAreSkippedAndTheFirstNamed) {
  struct Case {
    const char* Line;
    const char* Reason;  // empty: read, or passed over where it has no number
  } cases[] = {
      {"1 abc 0", "\"abc\" is no number"},
      {"5 nan 7", "nan is no finite number"},
      {"1 1e400 0", "1e400 is no finite number"},
      {"# 3 999", "\"#\" is no number"},
      {"1.5", "1 of 2 numbers"},
      {"1.5 12 red", "\"red\" is no number"},
      {"1.5 12 3 -", "\"-\" is no number"},
      {"2e8 12", "position 2e+08 is beyond 1e+07 m"},
      {"1.5 1e13", "log value 1e+13 is beyond 1e+12"},
      {"123456789 12", "\"123456789\" is the no-value mark"},
      {"1,5 12,5 3 4", ""},
      {"1.5 12 * 4", ""},
      {"1.5 12 3 4 comment", ""},
      {"DEPTH GR", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    WellLogs::carotagedata log;
    log.Caption = "Well A";
    log.FileName = "/data/a.txt";
    std::vector<std::string> notes;
    ASSERT_TRUE(WellLogs::ParseLogData("0 10\n1 11\n" + std::string(c.Line) + "\n2 12\n3 13\n", log, notes));
    const bool point = !*c.Reason && std::isdigit(static_cast<unsigned char>(*c.Line));
    EXPECT_EQ(log.Points.size(), point ? 5u : 4u);
    // No damaged line gives a point: the values stay those of the good lines.
    EXPECT_EQ(log.Minimum, 10);
    EXPECT_EQ(log.Maximum, 13);
    const std::vector<std::string> said =
        *c.Reason ? std::vector<std::string>{"1 line of \"a.txt\" (log \"Well A\") could not be read as a depth and "
                                             "a value and was skipped (the first: line 3 (" +
                                             std::string(c.Reason) + "))."}
                  : std::vector<std::string>{};
    EXPECT_EQ(notes, said);
  }
  // A byte-order mark is no part of the first depth.
  WellLogs::carotagedata log;
  std::vector<std::string> notes;
  ASSERT_TRUE(WellLogs::ParseLogData("\xEF\xBB\xBF" "0 10\r\n1 11\r\n", log, notes));
  EXPECT_EQ(log.Points, (arofcomplexM{{0, 10}, {1, 11}}));
  EXPECT_TRUE(notes.empty());
}

// The parameter line of a crt entry gives seven numbers in its first seven tokens,
// the well's position within the survey readers' limit; an entry whose line does
// not is skipped, counted and named by its line, and the other entries are read.
TEST(SurveyFileFaultsWellLog, DamagedListEntriesAreSkippedAndTheFirstNamed) {
  struct Case {
    const char* Line;
    const char* Reason;  // empty: read
  } cases[] = {
      {"twenty 5 0 0 1 255 0 0", "\"twenty\" is no number"},
      {"20 5 0 0 1 255", "6 of 7 numbers"},
      {"20 5 0 nan 1 255 0", "nan is no finite number"},
      {"20 5 0 0 1 255 1e400", "1e400 is no finite number"},
      {"# 20 5 0 0 1 255 0", "\"#\" is no number"},
      {"20 5 0 0 one 255 0", "\"one\" is no number"},
      {"3e7 5 0 0 1 255 0", "position 3e+07 is beyond 1e+07 m"},
      {"Well B", "expected seven numbers, found \"Well B\""},
      {"", "expected seven numbers, found an empty line"},
      {"20,5 5 0 0 1 255 0 well B", ""},
  };
  const auto exists = [](const std::string&) { return true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    std::vector<std::string> notes;
    const std::string list = "\xEF\xBB\xBF" "a.txt\nWell A\n10 5 0 0 1 255 0\nb.txt\nWell B\n" + std::string(c.Line) +
                             "\nc.txt\nWell C\n30 5 0 0 1 255 0\n";
    const WellLogs::arofcarotagedata logs = WellLogs::ParseList("/data/logs.crt", list, exists, notes);
    std::vector<std::string> read;
    for (const WellLogs::carotagedata& log : logs) read.push_back(log.Caption);
    const std::vector<std::string> expected = *c.Reason ? std::vector<std::string>{"Well A", "Well C"}
                                                        : std::vector<std::string>{"Well A", "Well B", "Well C"};
    EXPECT_EQ(read, expected);
    ASSERT_FALSE(logs.empty());
    EXPECT_EQ(logs.front().FileName, "/data/a.txt");
    const std::vector<std::string> said =
        *c.Reason ? std::vector<std::string>{"1 entry of \"logs.crt\" could not be read as well logs (a data file, a "
                                             "caption and seven numbers: x, width, kind, alignment, group, colour, log "
                                             "flag) and was skipped (the first: line 6 (" +
                                             std::string(c.Reason) + "))."}
                  : std::vector<std::string>{};
    EXPECT_EQ(notes, said);
    if (read.size() == 3) {
      EXPECT_EQ(logs[1].X, 20.5);
    }
  }
}

}  // namespace

}  // namespace SurveyFileFaultsTest
