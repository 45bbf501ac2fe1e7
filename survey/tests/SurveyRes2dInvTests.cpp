/*
 * Checks the Res2dInv reader and writer of the survey class by feeding them small files built as
 * text, plus a few stored sample files. A read test writes its text to a scratch file, calls
 * ReadRes2dInvFile on a fresh TCapturedSurvey and inspects the measurement rows, topography, notes
 * and messages. The writing tests go the other way: a survey is opened or built, saved with
 * WriteRes2dInvFile, and the saved text is compared directly or read back into a second survey.
 * Where derived data such as electrodes or sources are needed after a Res2dInv read, the tests set
 * HasObservedData and then call AnalyseSurvey, in that order.
 */
#include <cerrno>
#include <cstring>
#include <cmath>
#include <filesystem>
#include <algorithm>
#include <optional>
#include <sstream>

#include "survey/tests/SurveyTestUtil.h"

namespace SurveyRes2dInvTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

// A conventional-array file of one data line, without IP and topography.
std::string ConventionalFile(int type, int locationType, const std::string& dataLine) {
  return "Title\n1.0\n" + std::to_string(type) + "\n1\n" + std::to_string(locationType) + "\n0\n" + dataLine +
         "\n0\n0\n0\n";
}

// The members follow the order C1, C2, P1, P2, not the order along the line, so a Wenner row
// starting at 10 with spacing 2 is written {10, 16, 12, 14}. A remote electrode is given as
// NoValue.
struct TExpectedRow {
  double C1, C2, P1, P2;
};

// Compares with exact equality, which also works for remote electrodes because NoValue is an
// ordinary number that equals itself. The text in what tells which table row failed, as several
// rows share these four lines.
void ExpectElectrodes(const arofdoubleM& row, const TExpectedRow& e, const std::string& what) {
  EXPECT_EQ(row[Survey::colC1], e.C1) << what;
  EXPECT_EQ(row[Survey::colC2], e.C2) << what;
  EXPECT_EQ(row[Survey::colP1], e.P1) << what;
  EXPECT_EQ(row[Survey::colP2], e.P2) << what;
}

// Location 0 gives the leftmost electrode and location 1 the mid-point of the array. Type 1 with
// "10 2 150" spans 6, so the mid-point form starts at 10 - 3 = 7. Type 3 with spacing 2 and factor
// 3 puts P1 at 12 + 2 * 3 = 18. A negative factor for type 6 mirrors the array while its left end
// stays at 10: C1 moves to 18, with P1 at 12 and P2 at 10.
TEST(SurveyRes2dInvRead, ConventionalArraysPlaceTheirElectrodes) {
  // Shorthand that keeps the table narrow; it is the survey's marker for a remote electrode, not a
  // floating-point infinity.
  const double Inf = NoValue;
  struct Case {
    int type, location;
    const char* line;
    TExpectedRow row;
  } cases[] = {
      {1, 0, "10 2 150", {10, 16, 12, 14}},   {1, 1, "10 2 150", {7, 13, 9, 11}},
      {2, 0, "10 2 150", {10, Inf, 12, Inf}}, {2, 1, "10 2 150", {9, Inf, 11, Inf}},
      {3, 0, "10 2 3 150", {10, 12, 18, 20}}, {3, 1, "10 2 3 150", {5, 7, 13, 15}},
      {4, 0, "10 2 150", {10, 12, 14, 16}},   {4, 1, "10 2 150", {7, 9, 11, 13}},
      {5, 0, "10 2 150", {10, 14, 12, 16}},   {5, 1, "10 2 150", {7, 11, 9, 13}},
      {6, 0, "10 2 3 150", {10, Inf, 16, 18}}, {6, 1, "10 2 3 150", {6, Inf, 12, 14}},
      {6, 0, "10 2 -3 150", {18, Inf, 12, 10}}, {6, 1, "10 2 -3 150", {14, Inf, 8, 6}},
      {7, 0, "10 2 2 150", {10, 20, 14, 16}}, {7, 1, "10 2 2 150", {5, 15, 9, 11}},
  };
  for (const Case& c : cases) {
    const std::string what = "type " + std::to_string(c.type) + ", L " + std::to_string(c.location) + ": " + c.line;
    TCapturedSurvey t;
    // An assertion rather than an expectation, because the lines below index the first row and
    // would go out of bounds after a failed read.
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("a.dat", ConventionalFile(c.type, c.location, c.line))),
              Survey::ReadData)
        << what;
    ASSERT_EQ(t.Survey.MeasurementRows.size(), 1u) << what;
    const arofdoubleM& row = t.Survey.MeasurementRows[0];
    EXPECT_EQ(row.size(), 20u);
    ExpectElectrodes(row, c.row, what);
    // The value goes to the apparent resistivity column only. Resistance and polarizability must
    // hold NoValue rather than 0, so that a quantity the file lacks is not taken for a measured
    // zero, and the weight starts at 1.
    EXPECT_EQ(row[Survey::colRhoA], 150) << what;
    EXPECT_EQ(row[Survey::colWeight], 1) << what;
    EXPECT_EQ(row[Survey::colRes], NoValue) << what;
    EXPECT_EQ(row[Survey::colEtaA], NoValue) << what;
  }
}

TEST(SurveyRes2dInvRead, KeepsPositionsAsReadAndSplitsAtCommas) {
  TCapturedSurvey t;
  // Blank and comma both separate here: the line gives 10.004, 0.0125 and 150, just the three
  // numbers type 1 takes. The sums are compared exactly, so rounding positions to, say, two
  // decimals on reading would fail this test.
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("lab.dat", ConventionalFile(1, 0, "10.004 0.0125,150"))),
            Survey::ReadData);
  const arofdoubleM& row = t.Survey.MeasurementRows.at(0);
  EXPECT_EQ(row[Survey::colC1], 10.004);
  EXPECT_EQ(row[Survey::colP1], 10.004 + 0.0125);
  EXPECT_EQ(row[Survey::colRhoA], 150);
}

// A comma separates numbers in these files; a number written with a decimal comma
// would be read as two. Where the columns tell which was meant (only with decimal
// commas does the line give the numbers its array takes), the comma is read as the
// decimal mark, as every other reader reads "111,97"; otherwise as a separator.
TEST(SurveyRes2dInvRead, DecimalCommasAreReadWhereTheColumnsTellThem) {
  // The header of a general-array file with one data line of apparent resistivities and no IP.
  // Such a line with four electrodes takes ten numbers: the electrode count, four x,z pairs and
  // the value.
  const std::string general = "g\n1\n11\n15\nType\n0\n1\n0\n0\n";
  // Counting the numbers decides each data line. "10 2 150,5" gives four numbers when split at the
  // comma but type 1 takes three, so it means 150.5; "10,2,150" gives three when split, so its
  // commas separate. In the general array, "4 0,0 3,0 6,0 9,0 85" makes ten when split, while "4
  // 0,5 0 3,5 0 6,5 0 9,5 0 85,25" makes ten only with decimal commas.
  const struct {
    const char* Why;
    std::string Text;
    double RhoA;  // the first row's apparent resistivity
    double FirstX;  // its C1
  } cases[] = {
      {"spacing with a decimal comma", "t\n1,5\n1\n1\n0\n0\n10 2 150\n0\n0\n0\n", 150, 10},
      {"data line with decimal commas", ConventionalFile(3, 0, "0,00 9,00 6,000000 1264,926766"), 1264.926766, 0},
      {"one value with a decimal comma", ConventionalFile(1, 0, "10 2 150,5"), 150.5, 10},
      {"commas between numbers", ConventionalFile(1, 0, "10,2,150"), 150, 10},
      {"comma and blank between numbers", ConventionalFile(3, 0, "0, 9, 6, 1264.9"), 1264.9, 0},
      {"points with commas between", ConventionalFile(1, 0, "10.5,2.0 150"), 150, 10.5},
      {"topography with decimal commas", "t\n1.0\n1\n1\n0\n0\n10 2 150\n2\n2\n0,0 175,5\n30,0 170,25\n1\n0\n", 150,
       10},
      {"topography with commas between numbers", "t\n1.0\n1\n1\n0\n0\n10 2 150\n2\n2\n0.0, 175.5\n30,170\n1\n0\n",
       150, 10},
      {"general-array x,z pairs", general + "4 0,0 3,0 6,0 9,0 85\n0\n0\n0\n", 85, 0},
      {"general array with decimal commas", general + "4 0,5 0 3,5 0 6,5 0 9,5 0 85,25\n0\n0\n0\n", 85.25, 0.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Why);
    TCapturedSurvey t;
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("comma.dat", c.Text)), Survey::ReadData) << t.Survey.ReadProblem;
    EXPECT_EQ(t.Survey.MeasurementRows.at(0)[Survey::colRhoA], c.RhoA);
    EXPECT_EQ(t.Survey.MeasurementRows.at(0)[Survey::colC1], c.FirstX);
  }
  // The loop above looks only at the first measurement, so the relief of the decimal-comma
  // topography is checked here. The index 6 depends on the order of the table: a case inserted
  // before that one shifts it.
  TCapturedSurvey relief;
  ASSERT_EQ(relief.Survey.ReadRes2dInvFile(WriteText("relief.dat", cases[6].Text)), Survey::ReadData);
  EXPECT_EQ(relief.Survey.Topography, (arofcomplexM{{0, 175.5}, {30, 170.25}}));
}

TEST(SurveyRes2dInvRead, ResetsTheStartResistivityAndTheRelief) {
  TCapturedSurvey t;
  // Values left over from an earlier survey, which the next read has to clear. Were the old start
  // resistivity of 77 kept, the proposal from the new data could not be told from it.
  t.Survey.StartResistivity = 77;
  t.Survey.StartPolarizability = 4;
  t.Survey.Topography = {{0, 1}, {5, 2}};
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("w.dat", ConventionalFile(1, 0, "0 1 100"))), Survey::ReadData);
  EXPECT_EQ(t.Survey.StartResistivity, 0);
  EXPECT_TRUE(t.Survey.Topography.empty());
  // The proposal comes with the analysis, not with the read: the start resistivity is 0 after
  // reading and becomes 100, the only measured value, once AnalyseSurvey has run.
  t.Survey.HasObservedData = true;
  t.Survey.AnalyseSurvey();
  EXPECT_EQ(t.Survey.StartResistivity, 100);  // proposed from the data
}

// Chargeability in mV/V is divided by 10, so 50 becomes 5. In msec it is first divided by the
// length of the time window: with 0.1 to 0.6 that is 50 / 0.5 / 10 = 10. Percent frequency effect
// passes unchanged. The metal factor is multiplied by the apparent resistivity and divided by 2 pi
// * 1e5; the value 2 pi cancels and leaves 150 * 1e-5.
TEST(SurveyRes2dInvRead, IPValuesBecomePolarizabilityInPercent) {
  struct Case {
    const char* quantity;
    const char* unit;
    const char* times;
    double value, expected;
  } cases[] = {
      {"Chargeability", "mV/V", "0.0,1.0", 50, 5},
      {"Chargeability", "msec", "0.1,1.1", 50, 5},  // divided by the window 1, then by 10
      {"Chargeability", "msec", "0.1 0.6", 50, 10},
      {"Percent frequency effect", "%", "0,1", 3.5, 3.5},
      {"Metal factor", "mho/m", "0,1", 2 * 3.14159265358979323846, 150 * 1e-5},
  };
  for (const Case& c : cases) {
    // Built by hand because ConventionalFile fixes the IP flag at 0. With the flag at 1, three
    // lines for quantity, unit and times follow the header, and the data line carries a fourth
    // number. The times are given with a comma in some cases and a blank in another, and both have
    // to work.
    const std::string file = std::string("IP\n1\n1\n1\n0\n1\n") + c.quantity + "\n" + c.unit + "\n" + c.times +
                             "\n0 1 150 " + Survey::ExactText(c.value) + "\n0\n0\n0\n";
    TCapturedSurvey t;
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("ip.dat", file)), Survey::ReadData) << c.quantity;
    EXPECT_TRUE(t.Survey.HasIPData);
    // The tolerance scales with the expected value, since the results run from 0.0015 to 10 and a
    // fixed one would be too loose for the metal factor.
    EXPECT_NEAR(t.Survey.MeasurementRows.at(0)[Survey::colEtaA], c.expected, 1e-9 * c.expected)
        << c.quantity << " " << c.unit;
  }
  // An IP quantity the reader does not know reads no polarizability.
  TCapturedSurvey t;
  // The data line still has its fourth number, 7. The read must succeed and keep the resistivity
  // row, but leave the polarizability at NoValue rather than store 7 in an unknown unit.
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("ip.dat", "IP\n1\n1\n1\n0\n1\nPhase\nmrad\n0,1\n0 1 150 7\n0\n0\n0\n")),
            Survey::ReadData);
  EXPECT_FALSE(t.Survey.HasIPData);
  EXPECT_EQ(t.Survey.MeasurementRows.at(0)[Survey::colEtaA], NoValue);
}

// The general array of the exchange format with 4, 3 and 2 electrodes, one line with
// an electrode count the format does not have, one line too short for its count.
const char* GeneralArrayFile =
    "General array example\n"
    "1.0\n"
    "11\n"
    "15\n"
    "Type of measurement (0=app. resistivity,1=resistance)\n"
    "0\n"
    "5\n"
    "1\n"
    "1\n"
    "Chargeability\n"
    "mV/V\n"
    "0.0,1.0\n"
    "4 0 0.0 4.5 0.0 1.5 0.0 3 0.0 100.5 5\n"
    "5 0 0 1 0 2 0 3 0 4 0 100 5\n"
    "3 0 0.0 1.5 0.0 3 0.0 110 2.5\n"
    "3 0 0.0 1.5 0.0 3 0.0 110\n"
    "2 0 0.0 1.5 0.0 120 7.5\n"
    "0\n0\n0\n0\n0\n";

// A line needs its count, two numbers per electrode, the value and, with IP, the chargeability.
// The fourth line promises 3 electrodes and so needs 1 + 6 + 2 = 9 numbers but has 8; the second
// asks for 5 electrodes. Both are dropped and counted, and the other three keep their order.
TEST(SurveyRes2dInvRead, GeneralArrayDropsUnusableLinesAndCountsThem) {
  TCapturedSurvey t;
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("g.dat", GeneralArrayFile)), Survey::ReadData);
  const ararofdoubleM& rows = t.Survey.MeasurementRows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(t.Survey.SkippedDataLines, 2);
  // With four electrodes the pairs come as C1, C2, P1, P2. With three the missing one is C2, and
  // with two both C2 and P2 are missing, so those columns hold NoValue.
  ExpectElectrodes(rows[0], {0, 4.5, 1.5, 3}, "four electrodes");
  ExpectElectrodes(rows[1], {0, NoValue, 1.5, 3}, "three electrodes");
  ExpectElectrodes(rows[2], {0, NoValue, 1.5, NoValue}, "two electrodes");
  // The chargeabilities 5, 2.5 and 7.5 mV/V divided by 10 give 0.5, 0.25 and 0.75, which doubles
  // hold exactly, so equality can be asked for.
  const double rho[] = {100.5, 110, 120}, eta[] = {0.5, 0.25, 0.75};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i][Survey::colRhoA], rho[i]);
    EXPECT_EQ(rows[i][Survey::colEtaA], eta[i]);
  }
  EXPECT_TRUE(t.Survey.Topography.empty());  // all elevations equal
}

TEST(SurveyRes2dInvRead, GeneralArrayResistanceAndElevations) {
  // The 1 after "Type" marks resistances and the 2 is the number of data lines. In the data lines
  // below, the pairs are x and elevation.
  const std::string head = "g\n1\n11\n15\nType\n1\n2\n0\n0\n";
  TCapturedSurvey t;
  // Measurement type 1: the value is a resistance. One differing elevation makes the
  // whole list (in the order met) the topography.
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("r.dat", head + "4 2 10 0 10 1 10 3 10 0.5\n"
                                                                "4 3 10 1 11 2 10 4 10 0.7\n0\n0\n0\n")),
            Survey::ReadData);
  // A resistance goes to its own column and the apparent resistivity stays at NoValue, so the two
  // kinds of value cannot be mixed up later.
  EXPECT_EQ(t.Survey.MeasurementRows.at(0)[Survey::colRes], 0.5);
  EXPECT_EQ(t.Survey.MeasurementRows.at(0)[Survey::colRhoA], NoValue);
  // Points follow the file, not x: the first line gives 2, 0, 1, 3. Of the second line, 3 and 2
  // repeat known points and are left out, while x = 1 comes again at elevation 11 and is kept, as
  // only an identical pair counts as a repeat.
  const arofcomplexM expected = {{2, 10}, {0, 10}, {1, 10}, {3, 10}, {1, 11}, {4, 10}};
  EXPECT_EQ(t.Survey.Topography, expected);
}

TEST(SurveyRes2dInvRead, TopographySections) {
  const std::string data = "t\n1\n1\n2\n0\n0\n0 1 100\n3 1 100\n";
  {
    TCapturedSurvey t;  // flag 1: the first electrode stands at point 2
    // After the flag and the count of 3 come the points, then the number of the point where the
    // first electrode stands. It counts from 1, so 2 means the point at x = 0, which becomes
    // ReferenceX; the chainage is 0 because the first electrode of the data is at 0.
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("t1.dat", data + "1\n3\n-5 10\n0 12\n8 9\n2\n0\n0\n")),
              Survey::ReadData);
    EXPECT_EQ(t.Survey.Topography, (arofcomplexM{{-5, 10}, {0, 12}, {8, 9}}));
    EXPECT_EQ(t.Survey.ReferenceX, 0);
    EXPECT_EQ(t.Survey.ReferenceChainage, 0);
    EXPECT_FALSE(t.Survey.TopoSlopeDistances);
  }
  {
    TCapturedSurvey t;  // flag 2: slope distances; a caption line before the flag is passed over
    // The points are separated by tabs here. The line after them is 0 instead of a point number,
    // and ReferenceX then stays at NoValue.
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("t2.dat", data + "Topography in separate list\n2\n2\n0\t10\n9\t12\n0\n0\n")),
              Survey::ReadData);
    EXPECT_EQ(t.Survey.Topography, (arofcomplexM{{0, 10}, {9, 12}}));
    EXPECT_TRUE(t.Survey.TopoSlopeDistances);
    EXPECT_EQ(t.Survey.ReferenceX, NoValue);
  }
}

// A refusal must name the line at fault and change nothing else. The upper limit in the data-count
// message is the number of lines left after the six header lines: the file that ends early has
// only one, hence "1 to 1", and the file with count 0 has three.
TEST(SurveyRes2dInvRead, RefusedFilesLeaveTheSurveyAsItWas) {
  struct Case {
    const char* name;
    std::string text;
    // Only a part of ReadProblem is compared, so the text around it may change without touching
    // this table.
    const char* where;
  } cases[] = {
      {"array type 8", ConventionalFile(8, 0, "0 1 100"), "line 3: the array type 8"},
      {"no data lines", "t\n1\n1\n0\n0\n0\n0\n0\n0\n", "line 4: the number of data lines 0 is not within 1 to 3"},
      {"every line unusable", "t\n1\n1\n1\n0\n0\n0 1\n0\n0\n0\n",
       "no data line gives a measurement (the first skipped: line 7 (2 of 3 numbers))"},
      {"a number above 0 at the end", "t\n1\n1\n1\n0\n0\n0 1 100\n0\n0\n3\n", "line 10: expected 0"},
      {"file ends within the data", "t\n1\n1\n3\n0\n0\n0 1 100\n", "line 4: the number of data lines 3 is not within 1 to 1"},
      {"first-electrode index outside the relief", "t\n1\n1\n1\n0\n0\n0 1 100\n1\n2\n0 1\n3 2\n5\n0\n0\n",
       "line 12: expected the topography point of the first electrode"},
      {"relief line of one number", "t\n1\n1\n1\n0\n0\n0 1 100\n2\n2\n0 1\n3\n0\n0\n",
       "line 11: expected a topography point"},
      {"first electrode at a relief point that was skipped", "t\n1\n1\n1\n0\n0\n0 1 100\n1\n3\n0 1\n# 3 2\n5 3\n2\n0\n0\n",
       "line 13: the first electrode stands at topography point 2, which line 11 does not give"},
      {"empty file", "", "the file is empty"},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    // A good file is read first so that there is something to lose. The relief and start
    // resistivity set below differ from what this read leaves, so a reader that cleared them
    // before finding the error would be caught.
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("good.dat", ConventionalFile(1, 0, "0 1 100"))), Survey::ReadData);
    const ararofdoubleM rows = t.Survey.MeasurementRows;
    t.Survey.Topography = {{0, 1}};
    t.Survey.StartResistivity = 50;
    EXPECT_EQ(t.Survey.ReadRes2dInvFile(WriteText("bad.dat", c.text)), Survey::ReadError) << c.name;
    EXPECT_EQ(t.Survey.MeasurementRows, rows) << c.name;
    EXPECT_EQ(t.Survey.Topography.size(), 1u) << c.name;
    EXPECT_EQ(t.Survey.StartResistivity, 50) << c.name;
    // The survey still holds the data of good.dat, so its file name must not switch to that of the
    // refused file.
    EXPECT_NE(t.Survey.DataFileName.find("good.dat"), std::string::npos) << c.name;
    EXPECT_NE(t.Survey.ReadProblem.find(c.where), std::string::npos) << c.name << ": " << t.Survey.ReadProblem;
  }
}

// A general-array file with an error-estimate block between the IP flag and the
// data (an error column after every value) and a topography list after the data.
TEST(SurveyRes2dInvRead, ErrorEstimateBlockIsPassedOverAndEveryMeasurementRead) {
  // Ends just before the IP flag, after the count of 3 data lines and the location flag. Each
  // block below adds its own flag, because the error-estimate lines come after the IP lines when
  // there are any.
  const std::string head =
      "Survey with errors\n1.0\n11\n0\nType of measurement (0=app. resistivity,1=resistance)\n0\n3\n1\n";
  const std::string errors = "Error estimate for data present\nType of error estimate (0=same unit as data)\n0\n";
  const std::string tail = "Topography in separate list\n2\n3\n0 10\n3 11\n6 10.5\n0\n0\n0\n0\n";
  {
    TCapturedSurvey t;
    const std::string file = head + "0\n" + errors +
                             "4 0 0 3 0 1 0 2 0 100.5 2.5\n"
                             "4 1 0 4 0 2 0 3 0 95 1.9\n"
                             "4 2 0 5 0 3 0 4 0 90.25 3\n" +
                             tail;
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("err.dat", file)), Survey::ReadData) << t.Survey.ReadProblem;
    ASSERT_EQ(t.Survey.MeasurementRows.size(), 3u);
    EXPECT_EQ(t.Survey.MeasurementRows[1][Survey::colRhoA], 95);
    EXPECT_EQ(t.Survey.Topography, (arofcomplexM{{0, 10}, {3, 11}, {6, 10.5}}));
    EXPECT_EQ(t.Survey.SkippedDataLines, 0);
    // The errors are not used, and the user is told so in exactly one message; the data lines
    // themselves count as read, not as skipped.
    ASSERT_EQ(t.Messages.size(), 1u);
    EXPECT_NE(t.Messages[0].find("error estimates"), std::string::npos);
  }
  {
    TCapturedSurvey t;  // with IP: the chargeability follows the value, the errors follow both
    const std::string file = head + "1\nChargeability\nmV/V\n0.0,1.0\n" + errors +
                             "4 0 0 3 0 1 0 2 0 100.5 20 2.5 0.4\n"
                             "4 1 0 4 0 2 0 3 0 95 30 1.9 0.5\n"
                             "4 2 0 5 0 3 0 4 0 90.25 40 3 0.6\n" +
                             tail;
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("err-ip.dat", file)), Survey::ReadData) << t.Survey.ReadProblem;
    ASSERT_EQ(t.Survey.MeasurementRows.size(), 3u);
    EXPECT_EQ(t.Survey.MeasurementRows[2][Survey::colRhoA], 90.25);
    // The chargeability is the 40 right after the value, converted from mV/V to 4 percent. Taking
    // the next number, the error 3, would give 0.3.
    EXPECT_EQ(t.Survey.MeasurementRows[2][Survey::colEtaA], 4);
  }
}

TEST(SurveyRes2dInvRead, RealFilesOpenAndAnalyse) {
  struct Case {
    const char* file;
    // The relief column is the number of topography points, 0 for a file without any. An
    // electrodes entry of 0 does not mean that none are expected; it switches off that check.
    size_t rows, electrodes, relief;
    bool ip;
  } cases[] = {
      {"res2dinv-dd.dat", 591, 61, 61, false},
      {"res2dinv-wenner32.dat", 1648, 101, 0, false},
      {"res2dinv-ipgeneral.dat", 228, 35, 0, true},
      {"res2dinv_PolePole.DAT", 295, 0, 0, false},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    const std::string path = TestdataFile(std::string("res2dinv/") + c.file);
    ASSERT_EQ(t.Survey.ReadRes2dInvFile(path), Survey::ReadData) << c.file;
    EXPECT_EQ(t.Survey.MeasurementRows.size(), c.rows) << c.file;
    EXPECT_EQ(t.Survey.SkippedDataLines, 0) << c.file;
    EXPECT_EQ(t.Survey.HasIPData, c.ip) << c.file;
    EXPECT_EQ(t.Survey.Topography.size(), c.relief) << c.file;
    t.Survey.HasObservedData = true;
    t.Survey.AnalyseSurvey();
    if (c.electrodes) {
      EXPECT_EQ(t.Survey.elecarray.size(), c.electrodes) << c.file;
    }
    EXPECT_FALSE(t.Survey.Asource.empty()) << c.file;
    EXPECT_TRUE(t.Messages.empty()) << c.file << ": " << (t.Messages.empty() ? "" : t.Messages[0]);
  }
}

// The mid-point 0.50 less half the spacing 1.00 puts C1 at 0 and P1 at 1. The remark on the remote
// electrodes goes to ReadNotes and not to Messages, which RealFilesOpenAndAnalyse expects to be
// empty for this same file.
TEST(SurveyRes2dInvRead, RealPolePoleFileHasItsRemoteElectrodesAtInfinity) {
  TCapturedSurvey t;
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(TestdataFile("res2dinv/res2dinv_PolePole.DAT")),
            Survey::ReadData);
  // First line 0.50 1.00 10.13 with the mid-point as x location.
  ExpectElectrodes(t.Survey.MeasurementRows.at(0), {0, NoValue, 1, NoValue}, "first line");
  EXPECT_EQ(t.Survey.MeasurementRows.at(0)[Survey::colRhoA], 10.13);
  // The remote positions the file gives are not used, and the user is told so.
  EXPECT_EQ(t.Survey.ReadNotes,
            arofstrM{"line 4: \"Remote electrodes included\" and the 5 lines after it are not read; the remote "
                     "electrodes are taken at infinity"});
}

// The relief point of the first electrode is counted among the listed lines: a
// skipped line before it moves no reference.
TEST(SurveyRes2dInvRead, FirstElectrodePointCountsTheSkippedReliefLines) {
  TCapturedSurvey t;
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("ref.dat", "t\n1\n1\n1\n0\n0\n0 1 100\n1\n3\n0 1\n# 3 2\n5 3\n3\n0\n0\n")),
            Survey::ReadData)
      << t.Survey.ReadProblem;
  EXPECT_EQ(t.Survey.Topography, (arofcomplexM{{0, 1}, {5, 3}}));
  EXPECT_EQ(t.Survey.ReferenceX, 5);
  EXPECT_EQ(t.Survey.FirstSkippedLine, "line 11 (relief point: \"#\" is no number)");
}

// A relief list with lines that are no point (one at the no-value position among
// them) opens with them skipped and named, and the Model constructor's proposal is
// one its "Ok" takes: the extent of the electrodes and of the points that were read.
TEST(SurveyRes2dInvRead, ReliefLinesThatAreNoPointNeverReachTheModelConstructor) {
  const std::string dat = WriteText("relief.dat",
                                    "Wenner with relief\n1\n1\n3\n0\n0\n0 1 100\n1 1 100\n2 1 100\n"
                                    "Topography in separate list\n1\n7\n0 100\n# 5 100.5\n2 101\n5 100.5 nan\n3 4 nan\n"
                                    "123456789 99\n5 102\n1\n0\n0\n");
  TCapturedSurvey t;
  t.UseWindow();
  // Stands in for a user who presses "Ok" on the proposed values without changing them. It has to
  // be set before OpenData, which brings up the model constructor.
  t.Window->ModelConstructorAnswer = [](const TModelConstructorValues& v, bool) {
    return std::optional<TModelConstructorValues>(v);
  };
  t.Survey.OpenData(dat);
  EXPECT_EQ(t.Survey.Topography, (arofcomplexM{{0, 100}, {2, 101}, {5, 102}}));
  // Shown exactly once, so the proposal was taken at the first try. A position from a skipped line
  // would have widened EndX and the chart beyond 5.
  ASSERT_EQ(t.Window->ModelConstructorShown.size(), 1u);
  const TModelConstructorValues& shown = t.Window->ModelConstructorShown[0];
  EXPECT_EQ(shown.StartX, 0);
  EXPECT_EQ(shown.EndX, 5);
  EXPECT_EQ(t.Chart->Bounds.Right, 5);
  EXPECT_EQ(t.Messages, std::vector<std::string>{"4 data lines of \"relief.dat\" could not be read as measurements and "
                                                 "were skipped (the first: line 14 (relief point: \"#\" is no number))."});
}

// ---------------------------------------------------------------------------------
// Writing

TEST(SurveyRes2dInvWrite, GeneralArrayTextAndReadBack) {
  TCapturedSurvey t;
  ASSERT_EQ(t.Survey.ReadRes2dInvFile(WriteText("g.dat", GeneralArrayFile)), Survey::ReadData);
  t.Survey.HasObservedData = true;
  t.Survey.AnalyseSurvey();
  const std::string out = (ScratchDir() / "out.dat").string();
  ASSERT_TRUE(t.Survey.WriteRes2dInvFile(out, true));
  // The two unusable lines of the source file are gone, so the count is 3. The sub-array type 6
  // comes from the mean of 4, 3 and 2 electrodes, and the polarizability 0.5 percent is written
  // back as 5 mV/V. Whole numbers appear without decimals, others with at least three, and lines
  // end in CR LF.
  EXPECT_EQ(ReadText(out),
            "Imported from KelmRes2d\r\n"
            "1.50\r\n"
            "11\r\n"
            "6\r\n"
            "Type of measurement (0=app. resistivity,1=resistance)\r\n"
            "0\r\n"
            "3\r\n"
            "1\r\n"
            "1\r\n"
            "Chargeability\r\n"
            "mV/V\r\n"
            "0.0,1.0\r\n"
            "4 0 0.0  4.500 0.0  1.500 0.0  3 0.0  100.500 5\r\n"
            "3 0 0.0  1.500 0.0  3 0.0  110 2.500\r\n"
            "2 0 0.0  1.500 0.0  120 7.500\r\n"
            "0\r\n0\r\n0\r\n0\r\n0\r\n");

  TCapturedSurvey back;
  ASSERT_EQ(back.Survey.ReadRes2dInvFile(out), Survey::ReadData);
  // Copies are compared so that the surveys stay untouched. Columns after colEtaA are cut off
  // because t has been through AnalyseSurvey and back has not.
  ararofdoubleM expected = t.Survey.MeasurementRows, got = back.Survey.MeasurementRows;
  for (ararofdoubleM* rows : {&expected, &got})
    for (arofdoubleM& row : *rows) row.resize(Survey::colEtaA + 1);  // geometry and values
  EXPECT_EQ(got, expected);
}

// The mean selects the code: 2 electrodes give type 2, 3 give type 6 and 4 give type 15.
// Measurements with 3 and 4 electrodes average 3.5, which rounds down to 3 and so gives 6. A star
// in the K2d text is a remote electrode.
TEST(SurveyRes2dInvWrite, SubArrayTypeIsTheRoundedDownMeanElectrodeCount) {
  struct Case {
    const char* k2d;
    const char* subArray;
  } cases[] = {
      {"C1 C2 P1 P2 ro_a\n0 * 1 * 10\n1 * 2 * 10\n", "2"},                  // pole-pole
      {"C1 C2 P1 P2 ro_a\n0 * 1 2 10\n0 3 1 2 10\n", "6"},                  // 3 and 4: mean 3.5
      {"C1 C2 P1 P2 ro_a\n0 3 1 2 10\n1 4 2 3 10\n", "15"},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    ASSERT_EQ(OpenK2d(t.Survey, "s.k2d", c.k2d), Survey::ReadData);
    const std::string out = (ScratchDir() / "s.dat").string();
    ASSERT_TRUE(t.Survey.WriteRes2dInvFile(out, true));
    arofstrM lines;
    std::istringstream in(ReadText(out));
    // Lines are split at LF, so each still ends in the CR of the file; the last character is cut
    // off to make the comparison with the plain number work. The sub-array type is the fourth
    // line, index 3.
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(0, line.size() - 1));
    EXPECT_EQ(lines.at(3), c.subArray) << c.k2d;
  }
}

// The first electrode is at x = 0. In one case the relief has a point there, in the other 0 lies
// between the points at -3 and 2, so the saved file cannot simply refer to one of the survey's own
// points.
TEST(SurveyRes2dInvWrite, SurveyWithReliefReadsBackTheSame) {
  struct Case {
    const char* name;
    const char* relief;
  } cases[] = {
      {"first electrode on a relief point", "topo\n-4 100\n0 101\n6 99.5\n12 103\n20 102\n"},
      {"first electrode between relief points", "topo\n-3 100\n2 101.5\n9 99\n25 104\n"},
  };
  for (const Case& c : cases) {
    TCapturedSurvey t;
    const std::string k2d = std::string("C1 C2 P1 P2 ro_a eta_a\n0 6 2 4 100 1.5\n2 8 4 6 120 2\n4 10 6 8 90 3\n"
                                        "0 * 3 6 80 1\n") +
                            c.relief;
    ASSERT_EQ(OpenK2d(t.Survey, "r.k2d", k2d), Survey::ReadData) << c.name;
    const std::string out = (ScratchDir() / "r.dat").string();
    ASSERT_TRUE(t.Survey.WriteRes2dInvFile(out, true)) << c.name;

    TCapturedSurvey back;
    ASSERT_EQ(back.Survey.ReadRes2dInvFile(out), Survey::ReadData) << c.name;
    back.Survey.HasObservedData = true;
    back.Survey.AnalyseSurvey();
    const TSurvey& a = t.Survey;
    const TSurvey& b = back.Survey;
    ASSERT_EQ(b.elecarray.size(), a.elecarray.size()) << c.name;
    for (size_t i = 0; i < a.elecarray.size(); ++i) {
      EXPECT_NEAR(b.elecarray[i].X, a.elecarray[i].X, 1e-9) << c.name << " electrode " << i;
      EXPECT_NEAR(b.elecarray[i].ModelDepth, a.elecarray[i].ModelDepth, 1e-9) << c.name << " electrode " << i;
    }
    // The relief is compared as heights along the line and not point by point, so the file may
    // hold other points as long as they describe the same surface. The range also runs past the
    // last point of the first case, at 20.
    for (double x = -3; x <= 25; x += 0.5)
      EXPECT_NEAR(Supermath2d::InterpolateComplex(b.Topography, x), Supermath2d::InterpolateComplex(a.Topography, x),
                  1e-9)
          << c.name << " relief at " << x;
    EXPECT_TRUE(b.HasIPData);
    ASSERT_EQ(b.Asource.size(), a.Asource.size()) << c.name;
    for (size_t s = 0; s < a.Asource.size(); ++s)
      for (size_t j = 0; j < a.Asource[s].RhoA.size(); ++j) {
        // The loops run over the original, and at() on the survey read back turns a missing
        // receiver into a test failure instead of a read out of bounds. The geometric factor gets
        // a relative tolerance because its size depends on the array.
        EXPECT_NEAR(b.Asource[s].RhoA.at(j), a.Asource[s].RhoA[j], 1e-9) << c.name;
        EXPECT_NEAR(b.Asource[s].EtaA.at(j), a.Asource[s].EtaA[j], 1e-9) << c.name;
        EXPECT_NEAR(b.Asource[s].K.at(j), a.Asource[s].K[j], 1e-9 * std::abs(a.Asource[s].K[j])) << c.name;
      }
  }
}

// The resistivities have more decimals than the usual three: 0.0004 written with three would come
// back as 0, and 123.456789 as 123.457. The writer has to add digits where a value needs them.
TEST(SurveyRes2dInvWrite, ValuesReadBackAsTheSameNumbers) {
  TCapturedSurvey t;
  ASSERT_EQ(OpenK2d(t.Survey, "v.k2d",
                    "C1 C2 P1 P2 ro_a eta_a\n0 3 1 2 0.8277 0.0123\n1 4 2 3 0.0004 1.5\n2 5 3 4 123.456789 7\n"),
            Survey::ReadData);
  const std::string out = (ScratchDir() / "v.dat").string();
  ASSERT_TRUE(t.Survey.WriteRes2dInvFile(out, true));
  TCapturedSurvey back;
  ASSERT_EQ(back.Survey.ReadRes2dInvFile(out), Survey::ReadData);
  back.Survey.HasObservedData = true;
  back.Survey.AnalyseSurvey();
  std::vector<double> written, read;
  ForEachReceiver(t.Survey, [&](const osource& s, size_t j) { written.push_back(s.RhoA[j]); });
  ForEachReceiver(back.Survey, [&](const osource& s, size_t j) { read.push_back(s.RhoA[j]); });
  // Both lists are sorted because only the set of values matters here, not the order in which
  // sources and receivers come after reading back.
  std::sort(written.begin(), written.end());
  std::sort(read.begin(), read.end());
  EXPECT_EQ(read, written);
  // Ties the smallest value to the number in the K2d text, as the comparison above would also pass
  // if both surveys held the same wrong value.
  EXPECT_NEAR(written.at(0), 0.0004, 1e-15);
}

TEST(SurveyRes2dInvWrite, CalculatedValuesAndAFileThatCannotBeWritten) {
  TCapturedSurvey t;
  ASSERT_EQ(OpenK2d(t.Survey, "c.k2d", "C1 C2 P1 P2 ro_a\n0 3 1 2 10\n"), Survey::ReadData);
  // A value that differs from the measured 10, so the text shows which of the two was written. The
  // second argument of WriteRes2dInvFile chooses: true writes the measured values, false the
  // calculated ones.
  t.Survey.Asource[0].RhoACalc[0] = 12.25;
  const std::string out = (ScratchDir() / "c.dat").string();
  ASSERT_TRUE(t.Survey.WriteRes2dInvFile(out, false));
  EXPECT_NE(ReadText(out).find("4 0 0.0  3 0.0  1 0.0  2 0.0  12.250\r\n"), std::string::npos);

  // The folder "missing" does not exist, so opening the file fails with ENOENT. The single message
  // expected below also shows that the successful save before it reported nothing.
  const std::string bad = (ScratchDir() / "missing" / "c.dat").string();
  EXPECT_FALSE(t.Survey.WriteRes2dInvFile(bad, true));
  ASSERT_EQ(t.Messages.size(), 1u);
  EXPECT_EQ(t.Messages[0], "Cannot write the file \"" + bad + "\": " + std::strerror(ENOENT) + ".");
}

// The format keeps no weight: the save names the measurements whose weight is not 1
// (count and first, as it names those switched off), which read back at weight 1.
TEST(SurveyRes2dInvWrite, NamesTheWeightsItCannotKeep) {
  struct Case {
    const char* name;
    std::vector<double> weights;  // of the four measurements, in survey order
    std::vector<size_t> switchedOff;
    std::vector<std::string> messages;  // after the file's name
  } cases[] = {
      {"every weight 1", {1, 1, 1, 1}, {}, {}},
      {"one weight 0", {1, 0, 1, 1}, {},
       {" without its weight: a Res2dInv file keeps no weight, and it reads back at weight 1 (the first: C1 2, C2 "
        "8, P1 4, P2 6, weight 0)."}},
      {"weights 0.25, 0 and 2.5", {0.25, 1, 0, 2.5}, {},
       {" without their weights: a Res2dInv file keeps no weight, and they read back at weight 1 (the first: C1 0, "
        "C2 6, P1 2, P2 4, weight 0.25)."}},
      {"weight 0, switched off", {1, 1, 0, 1}, {2},
       {" as in use: a Res2dInv file cannot keep the switch (the first: C1 4, C2 10, P1 6, P2 8).",
        " without its weight: a Res2dInv file keeps no weight, and it reads back at weight 1 (the first: C1 4, C2 "
        "10, P1 6, P2 8, weight 0)."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCapturedSurvey t;
    // Four Wenner arrays of spacing 2, each shifted by 2. Their current electrodes all differ, so
    // each measurement becomes a source of its own with one receiver, which is why index m with
    // receiver 0 reaches measurement m in the lines below.
    Analyse(t.Survey, {Row(0, 6, 2, 4, 100), Row(2, 8, 4, 6, 120), Row(4, 10, 6, 8, 90), Row(6, 12, 8, 10, 95)});
    ASSERT_EQ(t.Survey.Asource.size(), 4u);
    for (size_t m = 0; m < 4; ++m) t.Survey.Asource[m].Weight[0] = c.weights[m];
    for (size_t m : c.switchedOff) t.Survey.Asource[m].Enabled[0] = 0;
    const std::string out = (ScratchDir() / "w.dat").string();
    ASSERT_TRUE(t.Survey.WriteRes2dInvFile(out, true));
    std::vector<std::string> expected;
    for (const std::string& m : c.messages) {
      // The table holds only the end of a message, so its wording decides which beginning belongs
      // to it: the weight messages contain "weight:" or "weights:", the switch message neither.
      const bool weight = m.find("weight:") != std::string::npos || m.find("weights:") != std::string::npos;
      // Counts the weights that are not 1, for example 3 for {0.25, 1, 0, 2.5}; the number chooses
      // between singular and plural. The switch text is fixed at one measurement, so a case that
      // switches off two needs a plural form here.
      const size_t n = weight ? static_cast<size_t>(std::count_if(c.weights.begin(), c.weights.end(),
                                                                  [](double w) { return w != 1; }))
                              : c.switchedOff.size();
      const std::string subject = weight ? (n == 1 ? "1 measurement whose weight is not 1 is"
                                                   : std::to_string(n) + " measurements whose weight is not 1 are")
                                         : "1 measurement switched off in the Electrode editor is";
      expected.push_back(subject + " written to \"" + out + "\"" + m);
    }
    // The whole list is compared, so the order counts too: a measurement that is both switched off
    // and at weight 0 is named first for the switch, then for the weight. With every weight at 1
    // there must be no message.
    EXPECT_EQ(t.Messages, expected);
    TSurvey back;
    ASSERT_EQ(back.ReadRes2dInvFile(out), Survey::ReadData);
    back.HasObservedData = true;
    back.AnalyseSurvey();
    ForEachReceiver(back, [](const osource& src, size_t j) { EXPECT_EQ(src.Weight[j], 1.0); });
  }
}

// A save whose every measurement a Res2dInv file cannot hold writes no file, which
// would hold no measurement, and says so; a file already there is left whole.
TEST(SurveyRes2dInvWrite, WritesNoFileThatWouldHoldNoMeasurement) {
  struct Case {
    const char* name;
    std::string k2d;
    bool existing;
    const char* said;  // after the file's name
  } cases[] = {
      {"every measurement dipole-pole", "C1 C2 P1 P2 ro_a\n0 6 2 * 100\n2 8 4 * 120\n", false,
       " was not written: it would hold no measurement, as a Res2dInv file has no form for any of the survey's 2 "
       "measurements (the first: C1 0, C2 6, P1 2: a dipole-pole measurement (C1, C2, P1 without P2))."},
      {"the one measurement buried, over an older file", "C1 C2 P1 P2 P1z P2z ro_a\n0 6 2 4 3 3 100\n", true,
       " was not written: it would hold no measurement, as a Res2dInv file has no form for the survey's one "
       "measurement (C1 0, C2 6, P1 2, P2 4: electrode P1 is 3 m below the surface)."},
      {"a model without measurements", "C1 C2 P1 P2 ro_a\nKelmPolyModelDescription2.0\nEndPolyModelDescription2.0\n",
       true, " was not written: the survey has no measurement to write."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCapturedSurvey t;
    // Anything but an error will do, as the third case opens a model without measurements and need
    // not return the same result as a file with data.
    ASSERT_NE(OpenK2d(t.Survey, "n.k2d", c.k2d), Survey::ReadError);
    const std::string out = (ScratchDir() / "n.dat").string();
    // An earlier run or case may have left this file in the scratch folder, and the existence
    // check below would then find it even though nothing was written.
    std::filesystem::remove(out);
    const std::string older = "an older file\r\n";
    if (c.existing) WriteText("n.dat", older);
    EXPECT_FALSE(t.Survey.WriteRes2dInvFile(out, true));
    EXPECT_EQ(t.Messages, std::vector<std::string>{"\"" + out + "\"" + c.said});
    EXPECT_EQ(std::filesystem::exists(out), c.existing);
    if (c.existing) {
      // The older text must be unchanged, so the writer has to find out that there is nothing to
      // write before it opens the file; opening it for writing would already empty it.
      EXPECT_EQ(ReadText(out), older);
    }
  }
}

}  // namespace

}  // namespace SurveyRes2dInvTests
