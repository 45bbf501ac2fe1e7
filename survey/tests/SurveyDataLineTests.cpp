// Every survey reader checks a data line alike: what no survey can have measured
// (electrodes of a measurement at one point, a current or a potential pair at one
// point, letters where a number stands, values that cannot be physical) is skipped,
// counted and named by its line, and the rest of the file is read. A file that
// gives no survey is refused with the line at fault.
#include <filesystem>

#include "survey/GravMag.h"
#include "survey/tests/SurveyTestUtil.h"

namespace SurveyDataLineTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

// A file of one reader around its data lines: the lines before the data (with the
// number of data lines where the format has one, filled in for four lines), three
// good data lines and the lines after them.
struct TReader {
  const char* Name;
  const char* File;
  std::string (*Head)(int dataLines);
  const char* Good[3];
  const char* Tail;
};

int32_t Read(TSurvey& survey, const std::string& path) {
  const std::string ext = std::filesystem::path(path).extension().string();
  if (ext == ".k2d") return survey.ReadSurveyFile(path);
  if (ext == ".amp") return survey.ReadAmpFile(path);
  return survey.ReadRes2dInvFile(path);
}

size_t LineCount(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

const TReader K2d = {"k2d", "line.k2d", [](int) { return std::string("C1 C2 P1 P2 ro_a weight\n"); },
                     {"0 6 2 4 111.16 1", "2 8 4 6 111.97 1", "4 10 6 8 112.7 1"}, ""};
const TReader Amp = {"amp", "line.amp", [](int) { return std::string("A(x)  B(x)  M(x)  N(x)  App.R\n"); },
                     {"0 6 2 4 111.16", "2 8 4 6 111.97", "4 10 6 8 112.7"}, ""};
const TReader General = {
    "dat, general array", "general.dat",
    [](int n) { return "General\n1.0\n11\n15\nType of measurement\n0\n" + std::to_string(n) + "\n1\n0\n"; },
    {"4 0 0 6 0 2 0 4 0 111.16", "4 2 0 8 0 4 0 6 0 111.97", "4 4 0 10 0 6 0 8 0 112.7"},
    "0\n0\n0\n0\n"};
const TReader Wenner = {"dat, Wenner", "wenner.dat",
                        [](int n) { return "Wenner\n1.0\n1\n" + std::to_string(n) + "\n0\n0\n"; },
                        {"0 2 111.16", "2 2 111.97", "4 2 112.7"},
                        "0\n0\n0\n0\n"};
const TReader DipoleDipole = {"dat, dipole-dipole", "dd.dat",
                              [](int n) { return "Dipole\n1.0\n3\n" + std::to_string(n) + "\n0\n0\n"; },
                              {"0 2 1 111.16", "2 2 1 111.97", "4 2 1 112.7"},
                              "0\n0\n0\n0\n"};

// One damaged data line among good ones: the reason the reader names for it, or
// an empty reason where the line is a measurement and is read.
struct TCase {
  const TReader* Reader;
  const char* Line;
  const char* Reason;
};

const TCase Cases[] = {
    // The three lines of the issue, and every other way a k2d line can be no measurement.
    {&K2d, "4 4 4 4 111.97 1", "all electrodes stand at one point (x = 4)"},
    {&K2d, "6 6 2 4 111.16 1", "the current electrodes C1 and C2 stand at one point (x = 6)"},
    {&K2d, "0 six 2 4 111.16 1", "\"six\" is no number"},
    {&K2d, "0 6 4 4 111.16 1", "the potential electrodes P1 and P2 stand at one point (x = 4)"},
    {&K2d, "0 6 0 4 111.16 1", "the current electrode C1 and the potential electrode P1 stand at one point (x = 0)"},
    {&K2d, "0 6 6.000001 4 111.16 1",
     "the current electrode C2 and the potential electrode P1 stand at one point (x = 6)"},
    {&K2d, "0 6 2 4 abc 1", "\"abc\" is no number"},
    {&K2d, "0 6 2 4 111.16 -", "\"-\" is no number"},
    {&K2d, "0 6 2 4 -111.16 1", "apparent resistivity -111.16 is negative"},
    {&K2d, "0 6 2 4 nan 1", "nan is no finite number"},
    {&K2d, "0 6 2 4 1e13 1", "apparent resistivity 1e+13 is beyond 1e+12 ohm m"},
    {&K2d, "0 6 2 1e9223372036854775807 111.16 1", "1e9223372036854775807 is no finite number"},
    {&K2d, "0 6 2 4 111.16 1 nan", "nan is no finite number"},
    {&K2d, "0 6 2 4 111.16 1 1e400", "1e400 is no finite number"},
    {&K2d, "* * 2 4 111.16 1", "no current electrode"},
    // An absent electrode is no position: a pole-dipole line is no pair at one point.
    {&K2d, "0 * 2 4 111.16 1", ""},
    {&K2d, "0 123456789 2 4 111,16 1", ""},
    {&K2d, "0 6 2 2.000001 111.16 1", "the potential electrodes P1 and P2 stand at one point (x = 2)"},
    {&K2d, "0 6 2 2.0001 111.16 1", ""},

    {&Amp, "4 4 4 4 111.97", "all electrodes stand at one point (x = 4)"},
    {&Amp, "6 6 2 4 111.16", "the current electrodes C1 and C2 stand at one point (x = 6)"},
    {&Amp, "0 six 2 4 111.16", "\"six\" is no number"},
    {&Amp, "0 6 4 4 111.16", "the potential electrodes P1 and P2 stand at one point (x = 4)"},
    {&Amp, "0 6 2 4 -5", "apparent resistivity -5 is negative"},
    {&Amp, "0 6 2 4 inf", "inf is no finite number"},
    {&Amp, "0 6 2 4 111.16 nan", "nan is no finite number"},
    {&Amp, "0 * 2 4 111.16", ""},

    {&General, "4 4 0 4 0 4 0 4 0 111.97", "all electrodes stand at one point (x = 4)"},
    {&General, "4 6 0 6 0 2 0 4 0 111.16", "the current electrodes C1 and C2 stand at one point (x = 6)"},
    {&General, "4 0 0 six 0 2 0 4 0 111.16", "\"six\" is no number"},
    {&General, "4 0 0 6 0 4 0 4 0 111.16", "the potential electrodes P1 and P2 stand at one point (x = 4)"},
    {&General, "3 0 0 0 0 4 0 111.16", "the current electrode C1 and the potential electrode P1 stand at one point (x = 0)"},
    {&General, "4 0 0 6 0 2 0 4 0 -111.16", "apparent resistivity -111.16 is negative"},
    {&General, "5 0 0 1 0 2 0 3 0 4 0 100", "the electrode count 5 is not 2, 3 or 4"},
    {&General, "4 0 0 6 0 2 0 4 0", "9 of 10 numbers"},
    {&General, "2 0 0 2 0 111.16", ""},

    {&Wenner, "0 0 111.16", "all electrodes stand at one point (x = 0)"},
    {&Wenner, "0 two 111.16", "\"two\" is no number"},
    {&Wenner, "0 2 x 111.16", "\"x\" is no number"},
    {&Wenner, "0 2 -111.16", "apparent resistivity -111.16 is negative"},
    {&Wenner, "0 2 111.16 1e400", "1e400 is no finite number"},
    {&DipoleDipole, "0 2 0 111.16", "the current electrode C2 and the potential electrode P1 stand at one point (x = 2)"},
    {&DipoleDipole, "0 0 1 111.16", "all electrodes stand at one point (x = 0)"},
};

TEST(SurveyDataLines, EveryReaderSkipsAndNamesWhatNoSurveyCanHaveMeasured) {
  for (const TCase& c : Cases) {
    const TReader& r = *c.Reader;
    SCOPED_TRACE(std::string(r.Name) + ": " + c.Line);
    const std::string head = r.Head(4);
    const std::string text = head + r.Good[0] + "\n" + c.Line + "\n" + r.Good[1] + "\n" + r.Good[2] + "\n" + r.Tail;
    TCapturedSurvey t;
    ASSERT_EQ(Read(t.Survey, WriteText(r.File, text)), Survey::ReadData) << t.Survey.ReadProblem;
    const bool skipped = *c.Reason != 0;
    EXPECT_EQ(t.Survey.MeasurementRows.size(), skipped ? 3u : 4u);
    EXPECT_EQ(t.Survey.SkippedDataLines, skipped ? 1 : 0);
    const std::string line = "line " + std::to_string(LineCount(head) + 2);
    EXPECT_EQ(t.Survey.FirstSkippedLine, skipped ? line + " (" + c.Reason + ")" : "");
  }
}

// The project file of the issue: the example survey with its three impossible lines
// opens with the good lines only, and the open command names the count and the first.
TEST(SurveyDataLines, TheProjectOfTheIssueOpensWithItsGoodLinesAndSaysWhichAreSkipped) {
  const std::string example = ReadText(std::string(KV_SOURCE_DIR) + "/examples/wenner.k2d");
  const size_t afterHeader = example.find('\n') + 1;
  const std::string damaged = example.substr(0, afterHeader) + "4 4 4 4 111.97 1\n6 6 2 4 111.16 1\n" +
                              example.substr(afterHeader) + "0 six 2 4 111.16 1\n";
  TCapturedSurvey good, bad;
  good.Survey.OpenData(WriteText("wenner.k2d", example));
  bad.Survey.OpenData(WriteText("damaged.k2d", damaged));
  EXPECT_EQ(bad.Survey.MeasurementRows, good.Survey.MeasurementRows);
  ASSERT_FALSE(bad.Messages.empty());
  EXPECT_EQ(bad.Messages.front(), "3 data lines of \"damaged.k2d\" could not be read as measurements and were skipped "
                                  "(the first: line 2 (all electrodes stand at one point (x = 4))).");
  ASSERT_EQ(bad.Survey.Asource.size(), good.Survey.Asource.size());
  for (size_t i = 0; i < good.Survey.Asource.size(); ++i)
    EXPECT_EQ(bad.Survey.Asource[i].RhoACalc, good.Survey.Asource[i].RhoACalc) << "source " << i;
}

// A file whose measurements all stand at one place is refused as a survey without
// spread, also when every line would be skipped for its electrodes at one point.
TEST(SurveyDataLines, AFileOfMeasurementsAtOnePlaceIsRefusedForItsSpread) {
  const char* const files[] = {"C1 C2 P1 P2 ro_a\n3 3 3 3 100\n4 4 4 4 100\n",
                               "C1 C2 P1 P2 ro_a\n3 3 3 3 100\n* 6 6 * 100\n"};
  for (const char* text : files) {
    TCapturedSurvey t;
    EXPECT_EQ(t.Survey.ReadSurveyFile(WriteText("one.k2d", text)), Survey::ReadError) << text;
    EXPECT_EQ(t.Survey.ReadProblem, "the electrodes of every measurement stand at one place (those of the first at "
                                    "x = 3): the survey has no spread, and no model can be made for it")
        << text;
  }
  // Lines that are no measurement for another reason only: the first of them is named.
  TCapturedSurvey t;
  EXPECT_EQ(t.Survey.ReadSurveyFile(WriteText("pairs.k2d", "C1 C2 P1 P2 ro_a\n3 3 1 2 100\n4 5 6 6 100\n")),
            Survey::ReadError);
  EXPECT_EQ(t.Survey.ReadProblem, "no data line gives a measurement (the first skipped: line 2 (the current electrodes "
                                  "C1 and C2 stand at one point (x = 3)))");
}

// The messages of refused Res2dInv files and of empty files blame the line at fault
// and name what it should give, never a line the file does not have.
TEST(SurveyDataLines, RefusedFilesNameTheLineAtFault) {
  struct Case {
    const char* Name;
    const char* File;
    std::string Text;
    const char* Problem;
  } cases[] = {
      {"empty dat", "e.dat", "", "the file is empty"},
      {"one byte", "b.dat", "x", "the file ends after line 1; line 2 should give the unit electrode spacing"},
      {"one line end", "n.dat", "\n", "the file ends after line 1; line 2 should give the unit electrode spacing"},
      {"no array type", "t.dat", "T\n1.0\n", "the file ends after line 2; line 3 should give the array type (1 to 7 or 11)"},
      {"array type in letters", "l.dat", "T\n1.0\nabc\n2\n0\n0\n0 1 100\n1 1 110\n0\n0\n0\n",
       "line 3: expected the array type (1 to 7 or 11), found \"abc\""},
      {"array type line empty", "m.dat", "T\n1.0\n\n2\n0\n0\n0 1 100\n1 1 110\n0\n0\n0\n",
       "line 3: expected the array type (1 to 7 or 11), found an empty line"},
      {"count -5", "c.dat", "T\n1.0\n1\n-5\n0\n0\n0 1 100\n1 1 110\n0\n0\n0\n",
       "line 4: the number of data lines -5 is not within 1 to 5, the lines after the header"},
      {"count 2147483647", "d.dat", "T\n1.0\n1\n2147483647\n0\n0\n0 1 100\n1 1 110\n0\n0\n0\n",
       "line 4: the number of data lines 2147483647 is not within 1 to 5, the lines after the header"},
      {"count in letters", "f.dat", "T\n1.0\n1\nabc\n0\n0\n0 1 100\n1 1 110\n0\n0\n0\n",
       "line 4: expected the number of data lines, found \"abc\""},
      {"count beyond a file that ends after its header", "g.dat", "T\n1.0\n1\n2\n0\n0\n",
       "the file ends after line 6; line 7 should give the first of the 2 data lines"},
      {"general array, count 2147483647", "h.dat",
       "T\n1.0\n11\n15\nType\n0\n2147483647\n1\n0\n4 0 0 3 0 1 0 2 0 100\n0\n0\n0\n",
       "line 7: the number of data lines 2147483647 is not within 1 to 4, the lines after the header"},
      {"general array, type of measurement 5", "i.dat",
       "T\n1.0\n11\n15\nType\n5\n1\n1\n0\n4 0 0 3 0 1 0 2 0 100\n0\n0\n0\n",
       "line 6: the type of measurement 5 is not 0 (apparent resistivity) or 1 (resistance)"},
      {"header ends before the IP flag", "j.dat", "T\n1.0\n1\n3\n0\n",
       "the file ends after line 5; line 6 should give the IP flag"},
      {"remote electrodes without the count", "k.dat", "T\n1.0\n2\nRemote electrodes included\nC2 remote\n-25,10,0\n",
       "the file ends after line 6; line 7 should give the number of data lines after the remote electrodes"},
      {"topography count 1e9", "o.dat", "T\n1.0\n1\n1\n0\n0\n0 1 100\n2\n1000000000\n0 1\n0\n",
       "line 9: the number of topography points 1e+09 is not within 0 to 2, the lines after it"},
      {"first electrode's point after the end", "p.dat", "T\n1.0\n1\n1\n0\n0\n0 1 100\n1\n1\n0 1\n",
       "the file ends after line 10; expected the topography point of the first electrode, 1 to 1"},
      {"empty k2d", "e.k2d", "", "the file is empty"},
      {"empty amp", "e.amp", "", "the file is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCapturedSurvey t;
    EXPECT_EQ(Read(t.Survey, WriteText(c.File, c.Text)), Survey::ReadError);
    EXPECT_EQ(t.Survey.ReadProblem, c.Problem);
  }
}

// A line skipped for its polarizability, which is checked once converted into %,
// is still the first skipped when a later line was skipped before the conversion;
// and a refused general-array line gives the relief no point.
TEST(SurveyDataLines, ResInvSkippedLinesAreNamedInFileOrderAndGiveNoRelief) {
  TCapturedSurvey t;
  const std::string ip = "T\n1.0\n1\n3\n0\n1\nChargeability\nmV/V\n0,1\n0 1 100 20000\n1 1\n2 1 100 50\n0\n0\n0\n";
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("ip.dat", ip)), Survey::ReadData) << t.Survey.ReadProblem;
  EXPECT_EQ(t.Survey.SkippedDataLines, 2);
  EXPECT_EQ(t.Survey.FirstSkippedLine, "line 10 (apparent polarizability 2000 is beyond 1000 %)");

  TCapturedSurvey g;
  const std::string general = "T\n1.0\n11\n15\nType\n0\n3\n1\n0\n4 0 0 3 0 1 0 2 0 100\n4 1e9 7 4 0 2 0 3 0 90\n"
                              "4 2 0 5 0 3 0 4 0 80\n0\n0\n0\n";
  ASSERT_EQ(g.Survey.ReadRes2dInvFile(WriteText("g.dat", general)), Survey::ReadData) << g.Survey.ReadProblem;
  EXPECT_EQ(g.Survey.MeasurementRows.size(), 2u);
  EXPECT_EQ(g.Survey.FirstSkippedLine, "line 11 (position 1e+09 is beyond 1e+07 m)");
  EXPECT_TRUE(g.Survey.Topography.empty());
}

// A sounding file's values that give no measurement are left out of the converted
// file, told with their count and the first line; the converted file reads without
// a skipped line.
TEST(SurveyDataLines, SoundingConversionLeavesOutWhatNoSurveyCanHaveMeasured) {
  struct Case {
    const char* Name;
    const char* Spacings;  // the AB/2 line and the MN line
    const char* Rho;
    const char* Eta;
    size_t Written;
    const char* First;  // empty: nothing left out
  } cases[] = {
      {"good", "1.5 2 3 5\n1 1 1 1", "ro_a 10 20 30 40", "eta_a 1 2 3 4", 4, ""},
      {"letters for a resistivity", "1.5 2 3 5\n1 1 1 1", "ro_a 10 abc 30 40", "eta_a 1 2 3 4", 3,
       "line 7 (\"abc\" is no number)"},
      {"letters for a polarizability", "1.5 2 3 5\n1 1 1 1", "ro_a 10 20 30 40", "eta_a 1 2 x 4", 3,
       "line 8 (\"x\" is no number)"},
      {"no-value marks", "1.5 2 3 5\n1 1 1 1", "ro_a 10 * 30 40", "eta_a 1 2 * 4", 3, ""},
      {"potential electrodes at one point", "1.5 2 3 5\n1 0 1 1", "ro_a 10 20 30 40", "eta_a 1 2 3 4", 3,
       "line 3 (MN of 0 puts the potential electrodes M and N at one point)"},
      {"a current electrode on a potential electrode", "1.5 2 3 5\n3 1 1 1", "ro_a 10 20 30 40", "eta_a 1 2 3 4", 3,
       "line 3 (MN/2 equal to AB/2 puts a potential electrode on a current electrode)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCapturedSurvey t;
    t.UseWindow();
    t.Window->InputAnswers = {std::string("1"), std::string("1"), std::string("4")};
    const std::string qlf = WriteText("s.qlf", std::string("Sounding line\n") + c.Spacings + "\n{\nsounding 1\n10 100\n" +
                                                   c.Rho + "\n" + c.Eta + "\n}\n");
    std::filesystem::remove(ScratchDir() / "s.k2d");
    t.Survey.ConvertSoundingFile(qlf);
    std::vector<std::string> expected;
    if (*c.First)
      expected.push_back("1 value of \"" + qlf + "\" could not be read as measurements and was skipped (the first: " +
                         c.First + ").");
    expected.push_back(Survey::ConversionComplete);
    EXPECT_EQ(t.Messages, expected);
    TCapturedSurvey open;
    ASSERT_EQ(open.Survey.ReadSurveyFile((ScratchDir() / "s.k2d").string()), Survey::ReadData);
    EXPECT_EQ(open.Survey.MeasurementRows.size(), c.Written);
    EXPECT_EQ(open.Survey.SkippedDataLines, 0);
  }
}

// A station line of a gravity or magnetic file is read from its first three tokens,
// each a finite number within its limits; a line that is not, or that holds fewer
// numbers, is skipped, and the block tells the count and the first. A caption
// without numbers is passed over.
TEST(SurveyDataLines, StationLinesAreCheckedAlike) {
  struct Case {
    const char* Line;
    const char* Reason;  // empty: read
  } cases[] = {
      {"10 abc 1.5 0", "\"abc\" is no number"},
      {"ten 1.5 0", "\"ten\" is no number"},
      {"10 nan 0", "nan is no finite number"},
      {"10 1e308 0", "gravity value 1e+308 is beyond 1e+07 mGal"},
      {"3e7 1.5 0", "position 3e+07 is beyond 1e+07 m"},
      {"10 1.5 2e8", "position 2e+08 is beyond 1e+07 m"},
      {"10 1.5 abc", "\"abc\" is no number"},
      {"123456789 1.5 0", "\"123456789\" is the no-value mark"},
      {"10 1.5", "2 of 3 numbers"},
      {"10 abc", "\"abc\" is no number"},
      {"# 10 1.5 0", "\"#\" is no number"},
      {"position gravity level", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    const arofstrM lines = {"start_d grav", "0 1.5 0", c.Line, "20 2.5 0", "30 3.5 0", "end_d grav"};
    ttdata stations;
    arofstrM messages;
    ASSERT_TRUE(GravMag::ReadGravMagBlock(lines, "grav", stations, messages));
    EXPECT_EQ(stations.size(), 3u);
    const arofstrM expected = *c.Reason ? arofstrM{std::string("1 station line of the grav block could not be read as "
                                                               "stations and was skipped (the first: line 3 (") +
                                                   c.Reason + "))."}
                                        : arofstrM{};
    EXPECT_EQ(messages, expected);
  }
  // The topography block of the file alike.
  arofcomplexM points;
  bool below = false;
  arofstrM messages;
  ASSERT_TRUE(GravMag::ReadGravMagTopo({"start_topo", "0 100", "abc 90", "10 1e9", "15", "20 95", "end_topo"}, points,
                                       below, messages));
  EXPECT_EQ(points, (arofcomplexM{{0, 100}, {20, 95}}));
  EXPECT_EQ(messages, arofstrM{"2 lines of the topography block could not be read as relief points and were skipped "
                               "(the first: line 3 (\"abc\" is no number))."});
}

// The main field of a gravity and magnetic file is read from the first four tokens
// of a configuration line, each a finite number within its range; a line that is
// not is skipped and named by the file's line, with the field that holds after the
// block: the field of an earlier line, or the one held before the file.
TEST(SurveyDataLines, ConfigurationLinesAreCheckedAlike) {
  const GravMag::TMagField before{0, 0, 0, 0.0}, earlier{45, 0, 90, 50000.0};
  const char* const beforeText = "The main field is inclination 0, azimuths 0 and 0 (degrees), intensity 0. "
                                 "With an intensity of 0 every magnetic anomaly is 0.";
  const char* const earlierText = "The main field is inclination 45, azimuths 0 and 90 (degrees), intensity 50000.";
  struct Case {
    const char* Earlier;  // a good line before the line of the case, or none
    const char* Line;
    const char* Reason;  // empty: read
  } cases[] = {
      {nullptr, "60 0 0 1e400", "1e400 is no finite number"},
      {nullptr, "sixty 0 0 50000", "\"sixty\" is no number"},
      {nullptr, "# 90 0 0 50000", "\"#\" is no number"},
      {nullptr, "60 0 0", "3 of 4 numbers"},
      {nullptr, "60 0 0 nan", "nan is no finite number"},
      {nullptr, "120 0 0 50000", "inclination 120 is not within -90 to 90"},
      {nullptr, "60 400 0 50000", "azimuth 400 is not within -360 to 360"},
      {nullptr, "60 0 -361 50000", "azimuth -361 is not within -360 to 360"},
      {nullptr, "60 0 0 -5", "intensity -5 is not within 0 to 1e+06"},
      {nullptr, "60 0 0 2e6", "intensity 2e+06 is not within 0 to 1e+06"},
      {"45 0 90 50000", "sixty 0 0 50000", "\"sixty\" is no number"},
      {"45 0 90 50000", "60 0 0 1e400", "1e400 is no finite number"},
      {nullptr, "60 10 30 48000,5 nT", ""},
      {"45 0 90 50000", "inclination azimuth azimuth intensity", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    arofstrM lines = {"start_d mag", "0 5 0", "10 6 0", "end_d mag", "start_config"};
    if (c.Earlier) lines.push_back(c.Earlier);
    lines.push_back(c.Line);
    lines.push_back("end_config");
    GravMag::TMagField field = before;
    arofstrM messages;
    const bool read = GravMag::ReadGravMagConfig(lines, field, messages);
    if (!*c.Reason) {
      EXPECT_TRUE(read);
      EXPECT_TRUE(messages.empty());
      continue;
    }
    const GravMag::TMagField& held = c.Earlier ? earlier : before;
    EXPECT_EQ(read, c.Earlier != nullptr);
    EXPECT_EQ(field.Inclination, held.Inclination);
    EXPECT_EQ(field.Azimuth2, held.Azimuth2);
    EXPECT_EQ(field.Intensity, held.Intensity);
    EXPECT_EQ(messages, arofstrM{"1 line of the configuration block could not be read as the main field and was "
                                 "skipped (the first: line " +
                                 std::to_string(lines.size() - 1) + " (" + c.Reason + ")). " +
                                 (c.Earlier ? earlierText : beforeText)});
  }
  // The file's field reaches the magnetic computation; a refused one is said once.
  TSurvey survey;
  TGravMag gravMag(survey);
  std::vector<std::string> said;
  gravMag.OnMessage = [&](const std::string& m) { said.push_back(m); };
  ASSERT_TRUE(gravMag.ReadGravMagLines({"start_d mag", "0 5 0", "start_config", "60 10 30 48000,5", "end_config"}));
  EXPECT_EQ(gravMag.Field().Intensity, 48000.5);
  EXPECT_EQ(gravMag.Field().Azimuth1, 10);
  EXPECT_TRUE(said.empty());
  ASSERT_TRUE(gravMag.ReadGravMagLines({"start_d mag", "0 5 0", "start_config", "# 90 0 0 50000", "end_config"}));
  EXPECT_EQ(gravMag.Field().Inclination, 60);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("line 4 (\"#\" is no number)"), std::string::npos) << said[0];
}

// The relief lines of a project file are read as the relief lines of a gravity and
// magnetic file: x and elevation from the first two tokens; a line that does not
// give them is skipped and counted with the data lines.
TEST(SurveyDataLines, ReliefLinesOfAProjectAreCheckedAlike) {
  TCapturedSurvey t;
  const std::string text = "C1 C2 P1 P2 ro_a\n0 6 2 4 100\n2 8 4 6 110\ntopo\n0 100\nabc 95\n10 nan\n20\n30 1e9\n40 90\n";
  ASSERT_EQ(t.Survey.ReadSurveyFile(WriteText("relief.k2d", text)), Survey::ReadData) << t.Survey.ReadProblem;
  EXPECT_EQ(t.Survey.MeasurementRows.size(), 2u);
  EXPECT_EQ(t.Survey.Topography, (arofcomplexM{{0, 100}, {40, 90}}));
  EXPECT_EQ(t.Survey.SkippedDataLines, 3);
  EXPECT_EQ(t.Survey.FirstSkippedLine, "line 6 (relief point: \"abc\" is no number)");
}

// An empty gravity and magnetic file says so.
TEST(SurveyDataLines, AnEmptyGravityAndMagneticFileSaysSo) {
  TSurvey survey;
  TGravMag gravMag(survey);
  std::vector<std::string> said;
  gravMag.OnMessage = [&](const std::string& m) { said.push_back(m); };
  const std::string path = WriteText("empty.pgm", "");
  EXPECT_FALSE(gravMag.ReadGravMagFile(path));
  EXPECT_EQ(said, std::vector<std::string>{"The file " + path + " is empty."});
}

}  // namespace

}  // namespace SurveyDataLineTests
