// Faults of the survey readers met in use: values that cannot be physical taken as
// data, blocks passed over without a word, and messages that do not say what
// happened to a file.
#include <cmath>

#include "survey/GravMag.h"
#include "survey/SurveyValues.h"
#include "survey/tests/SurveyTestUtil.h"

namespace SurveyFileFaultsTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

// A value that no measurement can be, in place of a good one, skips its line in
// every reader and is counted with the skipped lines; the good lines stay.
TEST(SurveyFileFaults, NonPhysicalValuesAreSkippedAndCountedByEveryReader) {
  const char* const bad[] = {"nan", "-inf", "1e400", "1e308", "-1e13"};
  struct Reader {
    const char* name;
    const char* file;
    // The file with its second data line's apparent resistivity replaced by the token.
    std::string (*text)(const std::string& value);
  } readers[] = {
      {"k2d", "v.k2d",
       [](const std::string& v) { return "C1 C2 P1 P2 ro_a\n0 3 1 2 100\n1 4 2 3 " + v + "\n2 5 3 4 90\n"; }},
      {"dat, conventional", "v.dat",
       [](const std::string& v) { return "T\n1.0\n1\n3\n0\n0\n0 1 100\n1 1 " + v + "\n2 1 90\n0\n0\n0\n"; }},
      {"dat, general", "g.dat",
       [](const std::string& v) {
         return "T\n1.0\n11\n0\nType\n0\n3\n1\n0\n4 0 0 3 0 1 0 2 0 100\n4 1 0 4 0 2 0 3 0 " + v +
                "\n4 2 0 5 0 3 0 4 0 90\n0\n0\n0\n";
       }},
      {"amp", "v.amp",
       [](const std::string& v) {
         return "A(x)  B(x)  M(x)  N(x)  App.R\n0 3 1 2 100\n1 4 2 3 " + v + "\n2 5 3 4 90\n";
       }},
  };
  for (const Reader& reader : readers)
    for (const char* value : bad) {
      const std::string what = std::string(reader.name) + ", rho_a " + value;
      TCapturedSurvey t;
      const std::string path = WriteText(reader.file, reader.text(value));
      const std::string ext = std::filesystem::path(path).extension().string();
      const int32_t result = ext == ".k2d"   ? t.Survey.ReadSurveyFile(path)
                             : ext == ".amp" ? t.Survey.ReadAmpFile(path)
                                             : t.Survey.ReadRes2dInvFile(path);
      ASSERT_EQ(result, Survey::ReadData) << what << ": " << t.Survey.ReadProblem;
      ASSERT_EQ(t.Survey.MeasurementRows.size(), 2u) << what;
      for (const arofdoubleM& row : t.Survey.MeasurementRows)
        EXPECT_TRUE(row[Survey::colRhoA] == 100 || row[Survey::colRhoA] == 90) << what;
      EXPECT_EQ(t.Survey.SkippedDataLines, 1) << what;
      const bool named = t.Survey.FirstSkippedLine.find(value) != std::string::npos ||
                         t.Survey.FirstSkippedLine.find("apparent resistivity") != std::string::npos;
      EXPECT_TRUE(named) << what << ": " << t.Survey.FirstSkippedLine;
    }
}

// A sounding file's values that cannot be physical are left out of the converted
// file, and the conversion says how many.
TEST(SurveyFileFaults, SoundingConversionLeavesOutValuesThatCannotBePhysical) {
  TCapturedSurvey t;
  t.UseWindow();
  t.Window->InputAnswers = {std::string("1"), std::string("1"), std::string("4")};
  const std::string qlf = WriteText("line.qlf",
                                    "Sounding line\n1.5 2 3 5\n1 1 1 1\n{\nsounding 1\n10 100\n"
                                    "ro_a 10 1e308 nan 40\neta_a 1 2 3 2000\n}\n{\nsounding 2\n1e9 105\nro_a 11 21 31 41\n}\n");
  EXPECT_EQ(t.Survey.ConvertSoundingFile(qlf), Survey::ReadError);
  EXPECT_EQ(ReadText((ScratchDir() / "line.k2d").string()),
            "c1 c2 p1 p2 ro_a eta_a\r\n"
            "9.50 10.50 8.50 11.50 10 1\r\n"
            "topo\r\n"
            "10 100\r\n");
  // The second sounding, whose position cannot be physical, and three values of the first.
  ASSERT_EQ(t.Messages.size(), 3u);
  EXPECT_EQ(t.Messages[0], "1 sounding of \"" + qlf +
                               "\" was skipped: its line gives no place for it (the first: line 12 (the sounding's "
                               "position 1e+09 is beyond 1e+07 m)).");
  EXPECT_EQ(t.Messages[1], "3 values of \"" + qlf +
                               "\" could not be read as measurements and were skipped (the first: line 7 (apparent "
                               "resistivity 1e+308 is beyond 1e+12 ohm m)).");
  EXPECT_EQ(t.Messages[2], Survey::ConversionComplete);
}

// Positions and polarizabilities are held to their own limits: a survey line of
// 1e7 m and a polarizability of 1000 %; the limits themselves are accepted.
TEST(SurveyFileFaults, PositionsAndPolarizabilityHaveTheirOwnLimits) {
  struct Case {
    const char* line;
    bool kept;
  } cases[] = {
      {"0 3 1 2 100 5", true},        {"1e7 3 1 2 100 5", true},     {"1.00001e7 3 1 2 100 5", false},
      {"0 3 1 -2e7 100 5", false},    {"0 3 1 2 1e12 5", true},      {"0 3 1 2 100 1000", true},
      {"0 3 1 2 100 -1000.5", false}, {"0 3 1 2 100 1e308", false},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    ASSERT_EQ(t.Survey.ReadSurveyFile(WriteText("p.k2d", std::string("C1 C2 P1 P2 ro_a eta_a\n") + c.line +
                                                          "\n5 8 6 7 50 1\n")),
              Survey::ReadData)
        << c.line;
    EXPECT_EQ(t.Survey.MeasurementRows.size(), c.kept ? 2u : 1u) << c.line;
    EXPECT_EQ(t.Survey.SkippedDataLines, c.kept ? 0 : 1) << c.line;
  }
  // A Res2dInv chargeability in mV/V becomes % after the conversion: 20000 mV/V is 2000 %.
  TCapturedSurvey t;
  const std::string ip = "T\n1.0\n1\n2\n0\n1\nChargeability\nmV/V\n0,1\n0 1 100 20000\n1 1 100 50\n0\n0\n0\n";
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("ip.dat", ip)), Survey::ReadData) << t.Survey.ReadProblem;
  ASSERT_EQ(t.Survey.MeasurementRows.size(), 1u);
  EXPECT_EQ(t.Survey.MeasurementRows[0][Survey::colEtaA], 5);
  EXPECT_EQ(t.Survey.FirstSkippedLine, "line 10 (apparent polarizability 2000 is beyond 1000 %)");
}

TEST(SurveyFileFaults, TheSharedCheckKnowsNumbersNoDoubleHolds) {
  struct Case {
    const char* token;
    bool nonFinite;
  } cases[] = {{"nan", true},  {"-NaN", true}, {"inf", true},    {"+Infinity", true}, {"1e400", true},
               {"-1e999", true}, {"1e308", false}, {"1e-400", false}, {"12.5", false},     {"*", false},
               {"abc", false}, {"1,5", false}};
  for (const Case& c : cases) EXPECT_EQ(SurveyValues::NonFiniteToken(c.token), c.nonFinite) << c.token;
  EXPECT_TRUE(SurveyValues::Physical(SurveyValues::TQuantity::Position, NoValue));
  EXPECT_FALSE(SurveyValues::Physical(SurveyValues::TQuantity::Resistivity, std::nan("")));
}

// Gravity and magnetic stations with values that cannot be physical are skipped,
// told once with their count and the first line.
TEST(SurveyFileFaults, GravityAndMagneticStationsAreHeldToTheSharedLimits) {
  const arofstrM lines = {"start_d grav", "0 1.5 0", "10 nan 0", "20 1e308 0", "3e7 2 0", "30 2.5 0", "end_d grav"};
  ttdata stations;
  arofstrM messages;
  ASSERT_TRUE(GravMag::ReadGravMagBlock(lines, "grav", stations, messages));
  ASSERT_EQ(stations.size(), 2u);
  EXPECT_EQ(stations[1].Position, 30);
  EXPECT_EQ(messages, arofstrM{"3 station lines of the grav block could not be read as stations and were skipped "
                                "(the first: line 3 (nan is no finite number))."});
}

// A block after the end of what the Res2dInv reader reads is noted once, with its
// line and size; the measurements before it are read.
TEST(SurveyFileFaults, AnUnreadBlockOfAResInvFileIsReportedOnce) {
  std::string extra = "Additional measurements\n";
  for (int i = 0; i < 30; ++i) extra += "4 0 0 3 0 1 0 2 0 100\n";
  const std::string head = "T\n1.0\n11\n0\nType\n0\n2\n1\n0\n4 0 0 3 0 1 0 2 0 100\n4 1 0 4 0 2 0 3 0 90\n";
  struct Case {
    const char* name;
    std::string text;
    const char* note;
  } cases[] = {
      {"after the closing zeros", head + "0\n0\n0\n" + extra, "line 15: \"Additional measurements\" and the 30 lines after it are not read"},
      {"after the fixed regions", head + "0\n0\n" + extra, "line 14: \"Additional measurements\" and the 30 lines after it are not read"},
      {"nothing after the end", head + "0\n0\n0\n0\n\n", nullptr},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    t.UseWindow();
    const std::string path = WriteText("extra.dat", c.text);
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(path), Survey::ReadData) << c.name << ": " << t.Survey.ReadProblem;
    EXPECT_EQ(t.Survey.MeasurementRows.size(), 2u) << c.name;
    if (!c.note) {
      EXPECT_TRUE(t.Survey.ReadNotes.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(t.Survey.ReadNotes, arofstrM{c.note}) << c.name;
    // The open command shows the note once.
    t.Messages.clear();
    t.Survey.OpenData(path);
    const auto shown = std::count_if(t.Messages.begin(), t.Messages.end(),
                                     [&](const std::string& m) { return m.find(c.note) != std::string::npos; });
    EXPECT_EQ(shown, 1) << c.name;
  }
}

// A file that does not exist or is no text is named for what it is.
TEST(SurveyFileFaults, OpenSaysWhenAFileDoesNotExistOrIsNoText) {
  std::string binary = "\x03\x00\x00\x00\x07\x00\x00\x00";
  binary.append(200, '\x01');
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {
      {(ScratchDir() / "absent.dat").string(), "does not exist."},
      {(ScratchDir() / "absent.k2d").string(), "does not exist."},
      {WriteText("picture.dat", binary), "is not a text data file."},
      {WriteText("picture.k2d", binary), "is not a text data file."},
      {WriteText("picture.amp", binary), "is not a text data file."},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    t.Survey.OpenData(c.path);
    ASSERT_EQ(t.Messages.size(), 1u) << c.path;
    EXPECT_EQ(t.Messages[0], "The file \"" + c.path + "\" " + c.message);
    EXPECT_TRUE(t.Survey.DataFileName.empty()) << c.path;
  }
}

}  // namespace

}  // namespace SurveyFileFaultsTests
