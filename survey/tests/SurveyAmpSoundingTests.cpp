#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "survey/SurveyText.h"
#include "survey/tests/SurveyTestUtil.h"
#include "testsupport/FailingDisk.h"

namespace SurveyAmpSoundingTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

// ---------------------------------------------------------------------------------
// ABEM amp files

const char* AmpHeader = "Time  A(x)  B(x)  M(x)  N(x)  App. R  App. Ch  T(0)  T(n)\n";

TEST(SurveyAmpRead, HeaderWordsAreJoinedAndEveryColumnFound) {
  TCapturedSurvey t;
  t.Survey.StartResistivity = 80;
  t.Survey.Topography = {{0, 1}, {1, 2}};
  const std::string text = std::string("ABEM Terrameter\nline 3\n") + AmpHeader +
                           "1  0  30  10  20  100.5  50  10  110\n"
                           "2  5  35  15  25  0  40  10  10\n";
  ASSERT_EQ(t.Survey.ReadAmpFile(WriteText("a.amp", text)), Survey::ReadData);
  const ararofdoubleM& rows = t.Survey.MeasurementRows;
  ASSERT_EQ(rows.size(), 2u);
  const double expected[] = {0, 30, 10, 20, 100.5, NoValue, 1, 0.05};
  for (int c = Survey::colC1; c <= Survey::colEtaA; ++c) EXPECT_EQ(rows[0][c], expected[c]) << "column " << c;
  for (int c = Survey::colC1y; c < Survey::RowColumns; ++c) EXPECT_EQ(rows[0][c], NoValue);
  EXPECT_EQ(rows[1][Survey::colRhoA], 0);   // a zero resistivity stays
  EXPECT_EQ(rows[1][Survey::colEtaA], 40);  // an empty time window leaves the chargeability
  EXPECT_TRUE(t.Survey.HasIPData);
  EXPECT_TRUE(t.Survey.Topography.empty());
  EXPECT_EQ(t.Survey.StartResistivity, 0);
}

TEST(SurveyAmpRead, PoleDipoleDropsAndSkips) {
  TCapturedSurvey t;
  const std::string text =
      "A(x)  M(x)  N(x)  App.R\n"
      "0  10  20  100\n"
      "0  10  20  -5\n"       // negative resistivity: skipped
      "x  y  20  100\n"       // letters for the electrodes: skipped
      "0  10  20  abc\n"      // no resistivity: skipped
      "0  10\n"               // too short: skipped
      "\n"
      "5  15  25  110\n";
  ASSERT_EQ(t.Survey.ReadAmpFile(WriteText("pd.amp", text)), Survey::ReadData);
  ASSERT_EQ(t.Survey.MeasurementRows.size(), 2u);
  EXPECT_EQ(t.Survey.MeasurementRows[0][Survey::colC2], NoValue);
  EXPECT_EQ(t.Survey.MeasurementRows[1][Survey::colP2], 25);
  EXPECT_FALSE(t.Survey.HasIPData);
  // Every line that gives no measurement is counted, and the first is named.
  EXPECT_EQ(t.Survey.SkippedDataLines, 4);
  EXPECT_EQ(t.Survey.FirstSkippedLine, "line 3 (apparent resistivity -5 is negative)");
}

TEST(SurveyAmpRead, RefusedFiles) {
  const char* cases[] = {
      "no header at all\n0 1 2 3 4\n",
      "A(x)  B(x)  App.R\n0 1 2\n",              // no potential electrode column
      "A(x)  M(x)  N(x)  Rho\n0 1 2 3\n",         // no resistivity column
      "A(x)  M(x)  N(x)  App.R\n0 1 2 -3\n",      // no usable line
  };
  for (const char* text : cases) {
    TCapturedSurvey t;
    t.Survey.MeasurementRows = {arofdoubleM(16, 1.0)};
    t.Survey.HasIPData = true;
    EXPECT_EQ(t.Survey.ReadAmpFile(WriteText("bad.amp", text)), Survey::ReadError) << text;
    EXPECT_EQ(t.Survey.MeasurementRows.size(), 1u) << text;
    EXPECT_TRUE(t.Survey.HasIPData) << text;
  }
}

// ---------------------------------------------------------------------------------
// Sounding files (qlf)

// What the conversion says of the one value of SoundingFile that is no number.
// What the conversion of SoundingFile says: its second sounding's polarizability line
// is one value short, and its resistivity line holds a letter.
std::vector<std::string> LettersLeftOut(const std::string& qlf) {
  return {"1 sounding of \"" + qlf +
              "\" keeps its resistivities without polarizability: its polarizability line cannot be read and was "
              "skipped (the first: line 14 (3 polarizabilities beside 4 resistivities)).",
          "1 value of \"" + qlf + "\" could not be read as measurements and was skipped (the first: line 13 (\"x\" is no "
          "number)).",
          Survey::ConversionComplete};
}

std::string SoundingFile(const char* mnLine) {
  return std::string("Sounding line\n") + "1.5 2 3 5\n" + mnLine +
         "\n"
         "{\n"
         "sounding 1\n"
         "12.5 100\n"
         "ro_a 10 20 30 40\n"
         "eta_a 1 2 3 4\n"
         "}\n"
         "{\n"
         "sounding 2\n"
         "20 105.5\n"
         "ro_a 11 21 x 41\n"
         "eta_a 1 2 3\n"
         "}\n"
         "{\n"
         "sounding 3 without resistivities\n"
         "30 110\n"
         "}\n";
}

TEST(SurveySoundingConversion, WritesTheSoundingsAsMeasurementsWithTheirRelief) {
  TCapturedSurvey t;
  t.UseWindow();
  t.Window->InputAnswers = {std::string("10"), std::string("2"), std::string("3")};
  const std::string qlf = WriteText("line.qlf", SoundingFile("1 1 1 1"));
  EXPECT_EQ(t.Survey.ConvertSoundingFile(qlf), Survey::ReadError);
  EXPECT_EQ(t.Window->InputCaptions,
            (std::vector<std::string>{"Set horisontal scale", "Set minimal spacing number", "Set maximal spacing number"}));
  EXPECT_EQ(ReadText((ScratchDir() / "line.k2d").string()),
            "c1 c2 p1 p2 ro_a eta_a\r\n"
            "124.50 125.50 123 127 20 2\r\n"
            "124.50 125.50 122 128 30 3\r\n"
            "199.50 200.50 198 202 21 *\r\n"
            "topo\r\n"
            "125 100\r\n"
            "200 105.50\r\n"
            "300 110\r\n");
  EXPECT_EQ(t.Messages, LettersLeftOut(qlf));
  EXPECT_TRUE(t.Survey.MeasurementRows.empty());  // nothing is loaded
}

TEST(SurveySoundingConversion, DefaultsAndRepeatedQuestions) {
  TCapturedSurvey t;
  t.UseWindow();
  // A scale out of bounds is asked again; cancelled boxes give the defaults.
  t.Window->InputAnswers = {std::string("0"), std::string("abc"), std::nullopt, std::nullopt, std::nullopt};
  ASSERT_EQ(t.Survey.ConvertSoundingFile(WriteText("d.qlf", SoundingFile("0.5 0.5"))), Survey::ReadError);
  EXPECT_EQ(t.Window->InputCaptions.size(), 5u);
  const std::string k2d = ReadText((ScratchDir() / "d.k2d").string());
  // MN line of two numbers: every MN is a third of the first AB/2.
  EXPECT_NE(k2d.find("\r\n12.25 12.75 11 14 10 1\r\n"), std::string::npos);
  EXPECT_NE(k2d.find("\r\n12.25 12.75 7.50 17.50 40 4\r\n"), std::string::npos);
  // The converted file opens: every written line is a measurement.
  TCapturedSurvey open;
  ASSERT_EQ(open.Survey.ReadSurveyFile((ScratchDir() / "d.k2d").string()), Survey::ReadData);
  EXPECT_EQ(open.Survey.MeasurementRows.size(), 7u);
  EXPECT_EQ(open.Survey.SkippedDataLines, 0);
  EXPECT_EQ(open.Survey.Topography.size(), 3u);
}

TEST(SurveySoundingConversion, FileWithoutSpacingsOrWithoutWritableOutput) {
  TCapturedSurvey t;
  t.UseWindow();
  ASSERT_EQ(t.Survey.ConvertSoundingFile(WriteText("none.qlf", "title\n1 2 3\n{\n}\n")), Survey::ReadError);
  EXPECT_TRUE(t.Window->InputCaptions.empty());
  EXPECT_FALSE(std::filesystem::exists(ScratchDir() / "none.k2d"));
  ASSERT_EQ(t.Messages.size(), 1u);
  EXPECT_NE(t.Messages[0].find("cannot be converted"), std::string::npos);

  // The k2d name is taken by a folder: the conversion says so and reports no success.
  std::filesystem::create_directories(ScratchDir() / "taken.k2d");
  t.Messages.clear();
  ASSERT_EQ(t.Survey.ConvertSoundingFile(WriteText("taken.qlf", SoundingFile("1 1 1 1"))), Survey::ReadError);
  ASSERT_EQ(t.Messages.size(), 1u);
  EXPECT_EQ(t.Messages[0], "Cannot write the file \"" + (ScratchDir() / "taken.k2d").string() + "\": " +
                              std::strerror(EISDIR) + ".");
}

// A k2d file of the converted name keeps its content while the questions are asked
// and whole when the converted text cannot be written; it is replaced only by a
// conversion that is written in full.
TEST(SurveySoundingConversion, AnEarlierFileStaysUntilTheConversionIsWritten) {
  const std::string old = "C1 C2 P1 P2 ro_a\r\n0 3 1 2 100\r\n";
  const std::string qlf = WriteText("kept.qlf", SoundingFile("1 1 1 1"));
  const std::string k2d = (ScratchDir() / "kept.k2d").string();
  struct Case {
    const char* name;
    long limit;  // a file-size limit below the converted text; 0: none
  } cases[] = {{"written", 0}, {"write fails", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText("kept.k2d", old);
    TCapturedSurvey t;
    t.UseWindow();
    std::vector<std::string> seen;
    t.Window->OnInput = [&](const std::string&) { seen.push_back(ReadText(k2d)); };
    {
      std::optional<FailingDisk::TFileSizeLimit> limit;
      if (c.limit > 0) limit.emplace(c.limit);
      t.Survey.ConvertSoundingFile(qlf);
    }
    EXPECT_EQ(seen, std::vector<std::string>(3, old));
    EXPECT_EQ(t.Window->ReplaceQuestions, std::vector<std::string>{k2d});
    if (c.limit > 0) {
      EXPECT_EQ(ReadText(k2d), old);
      ASSERT_EQ(t.Messages.size(), 1u);
      EXPECT_EQ(t.Messages[0], SurveyText::CannotWrite(k2d, std::strerror(EFBIG)));
    } else {
      EXPECT_EQ(ReadText(k2d).substr(0, 24), "c1 c2 p1 p2 ro_a eta_a\r\n");
      EXPECT_EQ(t.Messages, LettersLeftOut(qlf));
    }
  }
}

// An existing file of the converted name is replaced only on Yes: No, or no window
// to ask, keeps it byte for byte and asks nothing more; a file that cannot be
// replaced is said before the questions.
TEST(SurveySoundingConversion, AnExistingFileIsReplacedOnlyOnYes) {
  const std::string old = "C1 C2 P1 P2 ro_a\r\n0 3 1 2 100\r\n";
  const std::string qlf = WriteText("asked.qlf", SoundingFile("1 1 1 1"));
  const std::string k2d = (ScratchDir() / "asked.k2d").string();
  const struct {
    const char* Case;
    bool WithWindow;
    bool Answer;
    bool WriteProtected;
  } cases[] = {{"Yes", true, true, false},
               {"No", true, false, false},
               {"no window to ask", false, false, false},
               {"write-protected", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    std::filesystem::remove(k2d);
    WriteText("asked.k2d", old);
    if (c.WriteProtected) std::filesystem::permissions(k2d, std::filesystem::perms(0444));
    TCapturedSurvey t;
    if (c.WithWindow) {
      t.UseWindow();
      t.Window->ReplaceAnswer = c.Answer;
      t.Window->InputAnswers = {std::string("10"), std::string("2"), std::string("3")};
    }
    t.Survey.ConvertSoundingFile(qlf);
    const bool replaced = c.WithWindow && c.Answer && !c.WriteProtected;
    if (c.WithWindow) {
      EXPECT_EQ(t.Window->ReplaceQuestions, c.WriteProtected ? std::vector<std::string>{} : std::vector<std::string>{k2d});
      EXPECT_EQ(t.Window->InputCaptions.size(), replaced ? 3u : 0u);
    }
    if (replaced) {
      EXPECT_EQ(ReadText(k2d).substr(0, 24), "c1 c2 p1 p2 ro_a eta_a\r\n");
      EXPECT_EQ(t.Messages, LettersLeftOut(qlf));
    } else {
      EXPECT_EQ(ReadText(k2d), old);
      EXPECT_EQ(t.Messages, c.WriteProtected ? std::vector<std::string>{"Cannot write the file \"" + k2d +
                                                                         "\": asked.k2d is write-protected."}
                                             : std::vector<std::string>{});
    }
    std::filesystem::permissions(k2d, std::filesystem::perms(0644));
  }
}

// Four soundings along a line: the second's resistivity line is commented out, the
// third's place line gives no elevation. Neither sounding gives a measurement: no
// value is read one spacing over, none of another sounding is written at their
// place, and no relief point stands at elevation 0. Each is named with its line.
TEST(SurveySoundingConversion, ASoundingWithoutAReadableResistivityLineOrElevationGivesNoMeasurement) {
  const std::string qlf = WriteText("gaps.qlf",
                                    "Line with gaps\n"
                                    "1.5 2 3 5 8\n"
                                    "0.5 0.5 0.5 0.5 0.5\n"
                                    "{\ns1\n10 100\nro_a 10 20 30 40 50\n}\n"            // lines 4-8
                                    "{\ns2\n20 101\n# ro_a 11 21 31 41 51\n}\n"          // lines 9-13
                                    "{\ns3\n30\nro_a 12 22 32 42 52\n}\n"                // lines 14-18
                                    "{\ns4\n40 102\nro_a 13 23 33 43 53\n}\n");          // lines 19-23
  TCapturedSurvey t;
  t.UseWindow();
  t.Window->InputAnswers = {std::string("1"), std::string("1"), std::string("5")};
  t.Survey.ConvertSoundingFile(qlf);
  EXPECT_EQ(t.Messages,
            (std::vector<std::string>{
                "1 sounding of \"" + qlf +
                    "\" was skipped: its line gives no place for it (the first: line 16 (no elevation of the sounding: "
                    "\"30\")).",
                "1 sounding of \"" + qlf +
                    "\" gives no measurements: its resistivity line cannot be read and was skipped (the first: line 12 "
                    "(commented out with \"#\")).",
                Survey::ConversionComplete}));

  TCapturedSurvey back;
  ASSERT_EQ(back.Survey.ReadSurveyFile((ScratchDir() / "gaps.k2d").string()), Survey::ReadData);
  // (sounding position, AB/2, apparent resistivity) of every measurement; the
  // current electrodes stand in the potential columns.
  std::vector<std::array<double, 3>> read;
  for (const arofdoubleM& row : back.Survey.MeasurementRows)
    read.push_back({(row[Survey::colP1] + row[Survey::colP2]) / 2, (row[Survey::colP2] - row[Survey::colP1]) / 2,
                    row[Survey::colRhoA]});
  const std::vector<std::array<double, 3>> expected = {
      {10, 1.5, 10}, {10, 2, 20}, {10, 3, 30}, {10, 5, 40}, {10, 8, 50},
      {40, 1.5, 13}, {40, 2, 23}, {40, 3, 33}, {40, 5, 43}, {40, 8, 53}};
  EXPECT_EQ(read, expected);
  EXPECT_EQ(back.Survey.Topography, (arofcomplexM{{10, 100}, {20, 101}, {40, 102}}));
}

// A polarizability line commented out, or with another count of values than the
// resistivities, is never read one spacing over: the sounding keeps its resistivities
// without polarizability and says so.
TEST(SurveySoundingConversion, AnUnreadablePolarizabilityLineIsNamedAndTheResistivitiesKept) {
  const std::string qlf = WriteText("eta-gaps.qlf",
                                    "Line with IP gaps\n"
                                    "1.5 2 3 5\n"
                                    "0.5 0.5 0.5 0.5\n"
                                    "{\ns1\n10 100\nro_a 10 20 30 40\neta_a 1 2 3 4\n}\n"    // lines 4-9
                                    "{\ns2\n20 101\nro_a 11 21 31 41\n# eta_a 5 6 7 8\n}\n"  // lines 10-15
                                    "{\ns3\n30 102\nro_a 12 22 32 42\neta_a 9 9 9\n}\n");    // lines 16-21
  TCapturedSurvey t;
  t.UseWindow();
  t.Window->InputAnswers = {std::string("1"), std::string("1"), std::string("4")};
  t.Survey.ConvertSoundingFile(qlf);
  EXPECT_EQ(t.Messages,
            (std::vector<std::string>{
                "2 soundings of \"" + qlf +
                    "\" keep their resistivities without polarizability: their polarizability lines cannot be read "
                    "and were skipped (the first: line 14 (commented out with \"#\")).",
                Survey::ConversionComplete}));

  TCapturedSurvey back;
  ASSERT_EQ(back.Survey.ReadSurveyFile((ScratchDir() / "eta-gaps.k2d").string()), Survey::ReadData);
  // (sounding position, apparent resistivity, polarizability or no value) of every measurement.
  std::vector<std::array<double, 3>> read;
  for (const arofdoubleM& row : back.Survey.MeasurementRows)
    read.push_back({(row[Survey::colP1] + row[Survey::colP2]) / 2, row[Survey::colRhoA], row[Survey::colEtaA]});
  const double none = NoValue;
  const std::vector<std::array<double, 3>> expected = {
      {10, 10, 1},    {10, 20, 2},    {10, 30, 3},    {10, 40, 4},    {20, 11, none}, {20, 21, none},
      {20, 31, none}, {20, 41, none}, {30, 12, none}, {30, 22, none}, {30, 32, none}, {30, 42, none}};
  EXPECT_EQ(read, expected);
}

}  // namespace

}  // namespace SurveyAmpSoundingTests
