// What the program writes it reads back as it was: readings of zero through the
// misfit and the project, the Res2dInv export of measurements its forms cannot hold,
// the Electrode editor's switch through the project, and readers that must not take
// a line as something else.
#include <cmath>
#include <filesystem>
#include <array>
#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "survey/Overlays.h"
#include "survey/tests/SurveyTestUtil.h"

namespace SurveyReadBackTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

constexpr double X = NoValue;

// Every receiver's electrode positions and observed apparent resistivity, polarizability
// and switch, in survey order.
struct TReceiver {
  double C1, C2, P1, P2, RhoA, EtaA;
  bool Used;
  bool operator==(const TReceiver&) const = default;
};

std::vector<TReceiver> Receivers(const TSurvey& s) {
  std::vector<TReceiver> list;
  ForEachReceiver(s, [&](const osource& src, size_t j) {
    list.push_back({src.C1x, src.C2x, src.P1x[j], src.P2x[j], src.RhoA[j], s.HasIPData ? src.EtaA[j] : NoValue,
                    src.Enabled[j] != 0});
  });
  return list;
}

// The row with both potential electrodes at the offset or depth v (column the P1
// column of y or z; the P2 column follows it).
arofdoubleM WithPotentials(arofdoubleM row, int column, double v) {
  row[static_cast<size_t>(column)] = row[static_cast<size_t>(column) + 1] = v;
  return row;
}

// A Wenner line of six measurements, the fourth (rhoa 0) a dead channel.
ararofdoubleM WennerRows(bool withIP, bool allZero) {
  ararofdoubleM rows;
  const double values[] = {100, 120, 90, 0, 110, 95};
  for (int i = 0; i < 6; ++i) {
    const double x = 2.0 * i;
    arofdoubleM row = Row(x, x + 6, x + 2, x + 4, allZero ? 0.0 : values[i]);
    if (withIP) row[Survey::colEtaA] = 1.5 + i;
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

// The misfit the window shows leaves out what the inversion leaves out: a reading of
// 0 has no logarithm to fit, so it counts as no reading, not as a 100 % deviation.
TEST(SurveyZeroReadings, TheShownMisfitLeavesOutReadingsOfZero) {
  TSurvey s;
  Analyse(s, {Row(0, 6, 2, 4, 100), Row(2, 8, 4, 6, 0), Row(4, 10, 6, 8, 100)});
  const double calculated[] = {110, 50, 90};
  size_t k = 0;
  for (osource& src : s.Asource)
    for (size_t j = 0; j < src.RhoA.size(); ++j) src.RhoACalc[j] = calculated[k++];
  DC2dBEM::ResetState();
  DC2dBEM::Hooks = {};
  DC2dBEM::Survey = &s.Asource;
  DC2dBEM::IPOn = false;
  const double expected = (10.0 / 110 + 10.0 / 100) / 2 * 100;
  EXPECT_NEAR(DC2dBEM::Misfit().first, expected, 1e-12);
  DC2dBEM::Survey = nullptr;
  DC2dBEM::ResetState();
}

// A project holds every reading the program kept: a dead channel and IP data without
// resistivities come back from the project whole, under a decimal-comma locale too;
// a 0 in a project written elsewhere stays no measurement.
TEST(SurveyZeroReadings, AProjectHoldsReadingsOfZero) {
  struct Case {
    const char* name;
    bool withIP, allZero;
    char separator;
  } cases[] = {
      {"dead channel", false, false, '.'},
      {"IP without resistivities", true, true, '.'},
      {"IP without resistivities, decimal comma", true, true, ','},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TFormatSettings settings = FormatSettings;
    settings.DecimalSeparator = c.separator;
    TFormatSettingsScope scope(settings);
    TCapturedSurvey saved;
    saved.Survey.HasIPData = c.withIP;
    Analyse(saved.Survey, WennerRows(c.withIP, c.allZero));
    const std::string file = (ScratchDir() / "zero.k2d").string();
    ASSERT_TRUE(saved.Survey.WriteSurveyFile(file, true, true));
    TCapturedSurvey back;
    EXPECT_EQ(back.Survey.ReadSurveyFile(file), Survey::ReadDataAndModel) << back.Survey.ReadProblem;
    back.Survey.HasObservedData = true;
    back.Survey.AnalyseSurvey();
    EXPECT_EQ(Receivers(back.Survey), Receivers(saved.Survey));
    EXPECT_EQ(back.Survey.SkippedDataLines, 0);
  }
  TSurvey elsewhere;
  ASSERT_EQ(OpenK2d(elsewhere, "else.k2d", "C1 C2 P1 P2 ro_a\n0 6 2 4 100\n2 8 4 6 0\n4 10 6 8 0,0\n"),
            Survey::ReadData);
  EXPECT_EQ(elsewhere.MeasurementRows.size(), 1u);
  EXPECT_EQ(elsewhere.SkippedDataLines, 2);
}

// A measurement switched off in the Electrode editor stays off through the project
// (the weight column carries it, a weight of 0 too); a Res2dInv file cannot keep the
// switch and the save says so.
TEST(SurveySwitchedOff, TheProjectKeepsTheSwitchAndTheExportNamesIt) {
  TCapturedSurvey saved;
  Analyse(saved.Survey, WennerRows(false, false));
  ararofdoubleM rows;
  std::vector<std::pair<size_t, size_t>> off = {{0, 0}, {2, 0}, {5, 0}};
  for (const auto& [s, j] : off) saved.Survey.Asource.at(s).Enabled.at(j) = 0;
  saved.Survey.Asource.at(5).Weight.at(0) = 0.0;
  saved.Survey.Asource.at(1).Weight.at(0) = 0.5;
  const std::string k2d = (ScratchDir() / "off.k2d").string();
  ASSERT_TRUE(saved.Survey.WriteSurveyFile(k2d, true, false));
  TSurvey back;
  ASSERT_EQ(back.ReadSurveyFile(k2d), Survey::ReadData);
  back.HasObservedData = true;
  back.AnalyseSurvey();
  EXPECT_EQ(Receivers(back), Receivers(saved.Survey));
  for (size_t s = 0; s < back.Asource.size(); ++s)
    EXPECT_EQ(back.Asource[s].Weight[0], saved.Survey.Asource[s].Weight[0]) << "source " << s;

  const std::string dat = (ScratchDir() / "off.dat").string();
  ASSERT_TRUE(saved.Survey.WriteRes2dInvFile(dat, true));
  ASSERT_EQ(saved.Messages.size(), 2u);
  EXPECT_EQ(saved.Messages[0], "3 measurements switched off in the Electrode editor are written to \"" + dat +
                                   "\" as in use: a Res2dInv file cannot keep the switch (the first: C1 0, C2 6, P1 2, "
                                   "P2 4).");
  EXPECT_EQ(saved.Messages[1], "2 measurements whose weight is not 1 are written to \"" + dat +
                                   "\" without their weights: a Res2dInv file keeps no weight, and they read back at "
                                   "weight 1 (the first: C1 2, C2 8, P1 4, P2 6, weight 0.5).");
}

// The Res2dInv export writes each measurement in a form of the general array that
// holds its electrodes; what no form holds is left out and named (count and first),
// never written as another measurement.
TEST(SurveyRes2dInvWrite, EachMeasurementInAFormThatHoldsItOrLeftOutAndNamed) {
  struct Case {
    const char* name;
    ararofdoubleM rows;
    size_t written;
    const char* first;  // the first left out, as the message names it; empty: none
  } cases[] = {
      {"four electrodes", {Row(0, 6, 2, 4, 111.97), Row(2, 8, 4, 6, 100)}, 2, ""},
      {"pole-dipole", {Row(0, X, 2, 4, 111.97), Row(2, X, 4, 6, 100)}, 2, ""},
      {"pole-pole", {Row(0, X, 2, X, 111.97), Row(2, X, 4, X, 100)}, 2, ""},
      {"dipole-pole", {Row(0, 6, 2, 4, 100), Row(3, 2, 8, X, 111.97)}, 1,
       "C1 3, C2 2, P1 8: a dipole-pole measurement (C1, C2, P1 without P2)"},
      {"buried potential electrodes",
       {Row(0, 6, 2, 4, 100), WithPotentials(Row(0, 6, 2, 4, 50), Survey::colP1z, 5)},
       1, "C1 0, C2 6, P1 2, P2 4: electrode P1 is 5 m below the surface"},
      {"offset potential line",
       {Row(0, 6, 2, 4, 100), WithPotentials(Row(10, 16, 12, 14, 50), Survey::colP1y, 3)},
       1, "C1 10, C2 16, P1 12, P2 14: electrode P1 is 3 m beside the line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCapturedSurvey saved;
    Analyse(saved.Survey, c.rows);
    const std::string dat = (ScratchDir() / "forms.dat").string();
    ASSERT_TRUE(saved.Survey.WriteRes2dInvFile(dat, true));
    TSurvey back;
    ASSERT_EQ(back.ReadRes2dInvFile(dat), Survey::ReadData) << back.ReadProblem;
    back.HasObservedData = true;
    back.AnalyseSurvey();
    // Every measurement written comes back with its electrodes, its factor and its value.
    std::vector<std::array<double, 6>> expected, got;
    ForEachReceiver(saved.Survey, [&](const osource& src, size_t j) {
      if (src.P1z[j] == 0 && src.P1y[j] == 0 && !(src.C2 >= 0 && src.P2[j] < 0))
        expected.push_back({src.C1x, src.C2x, src.P1x[j], src.P2x[j], src.K[j], src.RhoA[j]});
    });
    ForEachReceiver(back, [&](const osource& src, size_t j) {
      got.push_back({src.C1x, src.C2x, src.P1x[j], src.P2x[j], src.K[j], src.RhoA[j]});
    });
    EXPECT_EQ(got.size(), c.written);
    EXPECT_EQ(got.size(), expected.size());
    if (got.size() != expected.size()) continue;
    for (size_t m = 0; m < got.size(); ++m)
      for (size_t v = 0; v < 6; ++v)
        EXPECT_NEAR(got[m][v], expected[m][v], 1e-9 * std::max(1.0, std::fabs(expected[m][v])))
            << "measurement " << m << ", value " << v;
    if (*c.first) {
      EXPECT_EQ(saved.Messages, std::vector<std::string>{"1 measurement was left out of \"" + dat +
                                                         "\": a Res2dInv file has no form for it (the first: " +
                                                         c.first + ")."});
    } else {
      EXPECT_TRUE(saved.Messages.empty()) << saved.Messages[0];
    }
  }
}

// Lines that the readers must not take as something else: each is skipped and named,
// or read as what it is.
TEST(SurveyReaders, LinesAreNotReadAsSomethingElse) {
  // A Wenner file of two data lines whose relief list holds the line, line 13, between two points.
  auto ReliefListFile = [](const std::string& line) {
    return "t\n1.0\n1\n2\n0\n0\n0 1 100\n3 1 100\nTopography in separate list\n2\n3\n0 10\n" + line +
           "\n6 10.5\n0\n0\n";
  };
  struct Case {
    const char* name;
    const char* ext;
    std::string text;
    size_t rows;              // measurement rows read
    const char* skipped;      // the first skipped line as the reader names it; empty: none
    const char* message;      // a message the read gives, in part; empty: none
  } cases[] = {
      {"ABEM line commented out", ".amp",
       "Nr  A(x)  B(x)  M(x)  N(x)  App. R \n1 0 6 2 4 100\n# 2 0 10 4 6 120\n3 4 10 6 8 110\n", 2,
       "line 3 (commented out with \"#\")", ""},
      {"ABEM time in letters", ".amp",
       "A(x)  M(x)  N(x)  B(x)  App. R  App. Ch  T(0)  T(n)\n0 2 4 6 100 50 10 110\n2 4 6 8 100 50 ten 110\n", 1,
       "line 3 (T(0): \"ten\" is no number)", ""},
      {"general array electrode at 123456789", ".dat",
       "g\n1\n11\n15\nType\n0\n2\n0\n0\n4 0 0 2 0 4 0 6 0 100\n4 123456789 0 2 0 4 0 6 0 100\n0\n0\n0\n", 1,
       "line 11 (position 123456789 is beyond 1e+07 m)", ""},
      {"general array with more numbers than it takes", ".dat",
       "g\n1\n11\n15\nType\n0\n2\n0\n1\nChargeability\nmV/V\n0,1\n4 0 0 2 0 4 0 6 0 100 7 30\n"
       "4 2 0 4 0 6 0 8 0 100 40\n0\n0\n0\n",
       2, "", "1 data line of "},
      {"decimal comma in one data line", ".dat", "t\n1.0\n1\n2\n0\n0\n10 2 150\n12 2 111,97\n0\n0\n0\n", 2, "", ""},
      {"relief point commented out", ".dat", ReliefListFile("# 5 100.5"), 2, "line 13 (relief point: \"#\" is no number)",
       ""},
      {"relief point with nan after it", ".dat", ReliefListFile("5 100.5 nan"), 2,
       "line 13 (relief point: nan is no finite number)", ""},
      {"relief point of three tokens, the last nan", ".dat", ReliefListFile("3 4 nan"), 2,
       "line 13 (relief point: nan is no finite number)", ""},
      {"relief point at 123456789", ".dat", ReliefListFile("123456789 99"), 2,
       "line 13 (relief point: \"123456789\" is the no-value mark)", ""},
      {"dipole-dipole line read with commas between numbers among decimal commas", ".dat",
       "t\n1,0\n3\n3\n0\n0\n0,5 1,0 1,0 95,3\n1,5 2,5\n1,5 1,0 1,0 97,1\n0\n0\n0\n", 2,
       "line 8 (only with commas between numbers do its numbers fit the array, while the other lines of the file write "
       "decimal commas)",
       ""},
      {"pole-dipole line read with commas between numbers among decimal commas", ".dat",
       "t\n1,0\n6\n3\n0\n0\n0,5 1,0 2,0 95,3\n1,5 2,5\n1,5 1,0 2,0 97,1\n0\n0\n0\n", 2,
       "line 8 (only with commas between numbers do its numbers fit the array, while the other lines of the file write "
       "decimal commas)",
       ""},
      {"line with decimal commas among commas between numbers", ".dat",
       "t\n1\n3\n3\n0\n0\n0,1,1,95\n0,5 1 1 96\n1,1,1,97\n0\n0\n0\n", 2,
       "line 8 (only with decimal commas do its numbers fit the array, while the other lines of the file put commas "
       "between numbers)",
       ""},
      {"line whose commas fit the array neither way", ".dat",
       "t\n1,0\n3\n3\n0\n0\n0,5 1,0 1,0 95,3\n1,5 2,5 3,5\n1,5 1,0 1,0 97,1\n0\n0\n0\n", 2,
       "line 8 (its numbers fit the array neither with decimal commas (3 numbers) nor with commas between numbers (6 "
       "numbers))",
       ""},
      {"relief point read with commas between numbers among decimal commas", ".dat",
       "t\n1,0\n3\n2\n0\n0\n0,5 1,0 1,0 95,3\n1,5 1,0 1,0 97,1\nTopography in separate list\n2\n2\n0,5 10,5\n1,5\n0\n0\n",
       2,
       "line 13 (relief point: only with commas between numbers do its numbers fit a relief point, while the other "
       "lines of the file write decimal commas)",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCapturedSurvey t;
    const std::string file = WriteText(std::string("r") + c.ext, c.text);
    const int32_t result = std::string(c.ext) == ".amp" ? t.Survey.ReadAmpFile(file) : t.Survey.ReadRes2dInvFile(file);
    EXPECT_EQ(result, Survey::ReadData) << t.Survey.ReadProblem;
    if (result != Survey::ReadData) continue;
    EXPECT_EQ(t.Survey.MeasurementRows.size(), c.rows);
    EXPECT_EQ(t.Survey.FirstSkippedLine, c.skipped);
    if (*c.message) {
      EXPECT_EQ(t.Messages.size(), 1u);
      const std::string said = t.Messages.empty() ? std::string() : t.Messages[0];
      EXPECT_EQ(said.rfind(c.message, 0), 0u) << said;
      EXPECT_NE(said.find("the last number is read as the IP value (the first: line 13)"), std::string::npos) << said;
    } else {
      EXPECT_TRUE(t.Messages.empty());
    }
  }
  TCapturedSurvey comma;
  ASSERT_EQ(comma.Survey.ReadRes2dInvFile(WriteText("c.dat", "t\n1.0\n1\n2\n0\n0\n10 2 150\n12 2 111,97\n0\n0\n0\n")),
            Survey::ReadData);
  EXPECT_EQ(comma.Survey.MeasurementRows.at(1)[Survey::colRhoA], 111.97);
}

// The point overlay takes a point only from a line whose first two tokens are
// numbers; a commented or lettered line is named, a caption passed over.
TEST(SurveyReaders, PointOverlayNamesLinesThatAreNoPoint) {
  arofcomplexM points;
  arofstrM skipped;
  ASSERT_TRUE(Overlays::ParsePointOverlay("x y\n0 1\n# 10 2\nabc 10 2\n5 6,5\n", points, skipped));
  EXPECT_EQ(points, (arofcomplexM{{0, 1}, {5, 6.5}}));
  EXPECT_EQ(skipped, (arofstrM{"line 3: \"#\" is no number; the point is skipped.",
                               "line 4: \"abc\" is no number; the point is skipped."}));
}

// A sounding whose place is no number is skipped and named, not placed at its
// elevation; a spacing that puts electrodes at one point is named with the sounding's
// names; a reading of 0 is written as the reading of 0 it was.
TEST(SurveySoundingConversion, PlacesSpacingsAndZeroReadingsAreNotTakenAsSomethingElse) {
  struct Case {
    const char* name;
    std::string halfAB;
    std::string body;
    const char* soundingsSkipped;  // the message on soundings, in part; empty: none
    const char* valuesSkipped;     // the message on values, in part; empty: none
    size_t rows;
  } cases[] = {
      {"position in letters", "1 1.5 2 3 5", "{\ns\ntwelve 100\nro_a 10 20 30\n}\n",
       "line 6 (the sounding's position: \"twelve\" is no number)", "", 0},
      {"position nan", "1 1.5 2 3 5", "{\ns\nnan 100\nro_a 10 20 30\n}\n",
       "line 6 (the sounding's position: nan is no finite number)", "", 0},
      {"position 1e400", "1 1.5 2 3 5", "{\ns\n1e400 100\nro_a 10 20 30\n}\n",
       "line 6 (the sounding's position: 1e400 is no finite number)", "", 0},
      {"AB/2 of 0", "0 1.5 2 3 5", "{\ns\n12 100\nro_a 10 20 30\n}\n", "",
       "line 2 (AB/2 of 0 puts the current electrodes A and B at one point)", 2},
      {"reading of 0", "1 1.5 2 3 5", "{\ns\n12 100\nro_a 10 0 30\n}\n", "", "", 3},
      {"resistivity line commented out", "1 1.5 2 3 5",
       "{\ns\n10 100\nro_a 10 20 30\n}\n{\ns\n20 101\n# ro_a 11 21 31 41 51\n}\n",
       "line 12 (commented out with \"#\")", "", 3},
      {"place without an elevation", "1 1.5 2 3 5", "{\ns\n10 100\nro_a 10 20 30\n}\n{\ns\n30\nro_a 11 21 31\n}\n",
       "line 11 (no elevation of the sounding: \"30\")", "", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCapturedSurvey t;
    t.UseWindow();
    t.Window->InputAnswers = {std::string("1"), std::string("1"), std::string("3")};
    t.Survey.ConvertSoundingFile(WriteText("s.qlf", "title\n" + c.halfAB + "\n1 1 1 1 1\n" + c.body));
    std::string soundings, values;
    for (const std::string& m : t.Messages) {
      if (m.find("sounding") != std::string::npos && m.find("skipped") != std::string::npos) soundings = m;
      if (m.find(" value") != std::string::npos && m.find("skipped") != std::string::npos) values = m;
    }
    if (*c.soundingsSkipped)
      EXPECT_NE(soundings.find(c.soundingsSkipped), std::string::npos) << soundings;
    else
      EXPECT_EQ(soundings, "");
    if (*c.valuesSkipped)
      EXPECT_NE(values.find(c.valuesSkipped), std::string::npos) << values;
    else
      EXPECT_EQ(values, "");
    TCapturedSurvey back;
    const int32_t read = back.Survey.ReadSurveyFile((ScratchDir() / "s.k2d").string());
    EXPECT_EQ(read, c.rows > 0 ? Survey::ReadData : Survey::ReadError);
    if (read != (c.rows > 0 ? Survey::ReadData : Survey::ReadError)) continue;
    EXPECT_EQ(back.Survey.MeasurementRows.size(), c.rows);
    EXPECT_EQ(back.Survey.SkippedDataLines, 0);
    // No relief point comes from a place that is no position.
    for (const complexM& p : back.Survey.Topography) EXPECT_NE(p.x, 100);
    if (std::string(c.name) == "reading of 0" && back.Survey.MeasurementRows.size() == 3) {
      EXPECT_EQ(back.Survey.MeasurementRows[1][Survey::colRhoA], 0);
    }
  }
}

namespace {

// Where an analysed survey shows its data: every receiver's electrodes (horizontal
// position and depth) with its reading, the relief and the node positions.
struct TLayout {
  std::vector<std::array<double, 5>> Receivers;
  arofcomplexM Relief;
  arofdoubleM Nodes;
  bool operator==(const TLayout&) const = default;
};

void PrintTo(const TLayout& l, std::ostream* out) {
  auto x = [](double v) { return v == NoValue ? std::string("*") : Survey::ExactText(v); };
  *out << "receivers";
  for (const auto& r : l.Receivers) *out << " (" << x(r[0]) << " " << x(r[1]) << " " << x(r[2]) << " " << x(r[3]) << ": " << x(r[4]) << ")";
  *out << "; relief";
  for (const complexM& p : l.Relief) *out << " (" << x(p.x) << " " << x(p.z) << ")";
  *out << "; nodes";
  for (double n : l.Nodes) *out << " " << x(n);
}

TLayout LayoutOf(const TSurvey& s) {
  TLayout l;
  auto x = [&](int32_t e) { return e < 0 ? NoValue : s.elecarray[static_cast<size_t>(e)].X; };
  ForEachReceiver(s, [&](const osource& src, size_t j) {
    l.Receivers.push_back({x(src.C1), x(src.C2), x(src.P1[j]), x(src.P2[j]), src.RhoA[j]});
  });
  std::sort(l.Receivers.begin(), l.Receivers.end());
  l.Relief = s.Topography;
  l.Nodes = s.NodePositions;
  return l;
}

// Reads a file of either kind and analyses it with the profile mirrored or not.
TLayout Reopened(const std::string& file, bool mirrored, double shift) {
  TCapturedSurvey t;
  t.Survey.ReverseProfile = mirrored;
  t.Survey.ReverseShift = shift;
  const bool project = std::filesystem::path(file).extension() == ".k2d";
  const int32_t result = project ? t.Survey.ReadSurveyFile(file) : t.Survey.ReadRes2dInvFile(file);
  EXPECT_NE(result, Survey::ReadError) << file << ": " << t.Survey.ReadProblem;
  t.Survey.HasObservedData = true;
  t.Survey.AnalyseSurvey();
  return LayoutOf(t.Survey);
}

}  // namespace

// A profile shown mirrored ("Reverse pseudosection") is saved as it was measured: the
// project and the Res2dInv export hold the field line (read without the option they
// give the field file's survey), and the project reopened under the option it was
// saved with shows every receiver, relief point and node where it was shown. The
// option ticked off after the file was opened leaves the survey on show mirrored
// until the next open: the save still writes the field line.
TEST(SurveyMirroredProfile, FilesHoldTheFieldLineAndReopenWhereShown) {
  struct Case {
    const char* name;
    std::string field;  // the field file
    double shift;
    bool untickedBeforeSaving;
  } cases[] = {
      {"four electrodes at decimals",
       "C1 C2 P1 P2 ro_a\n0.1 6.3 2.2 4.7 100\n2.3 8.9 4.1 6.6 120\n4.4 10.7 6.3 8.2 90\n", 0, false},
      {"pole-dipole on relief, shift 5.5",
       "C1 C2 P1 P2 ro_a\n0 * 2 4 100\n2 * 4 6 120\n12 * 8 10 90\ntopo\n-2 100\n3.3 101.7\n14 99\n", 5.5, false},
      {"distances along the ground from a reference point, shift -12.25",
       "C1 C2 P1 P2 ro_a\n0 6 2 4 100\n2 8 4 6 120\n4 10 6 8 90\ntopo #\n0.5 0.5\n-2 100\n3.3 101.7\n14 99\n",
       -12.25, false},
      {"extra nodes, option ticked off before saving",
       "C1 C2 P1 P2 ro_a\n0 6 2 4 100\n2 8 4 6 120\n*** 1.25E+1\n*** -2.5\n", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string field = WriteText("field.k2d", c.field);
    const TLayout measured = Reopened(field, false, 0);
    TCapturedSurvey shown;
    shown.Survey.ReverseProfile = true;
    shown.Survey.ReverseShift = c.shift;
    ASSERT_NE(shown.Survey.ReadSurveyFile(field), Survey::ReadError);
    shown.Survey.HasObservedData = true;
    shown.Survey.AnalyseSurvey();
    const TLayout onShow = LayoutOf(shown.Survey);
    ASSERT_NE(onShow, measured);
    if (c.untickedBeforeSaving) shown.Survey.ReverseProfile = false;
    const std::string project = (ScratchDir() / "mirrored.k2d").string();
    const std::string exported = (ScratchDir() / "mirrored.dat").string();
    ASSERT_TRUE(shown.Survey.WriteSurveyFile(project, true, false));
    ASSERT_TRUE(shown.Survey.WriteRes2dInvFile(exported, true));
    EXPECT_EQ(shown.Messages, std::vector<std::string>{});

    EXPECT_EQ(Reopened(project, true, c.shift), onShow) << "the project reopened with the option";
    EXPECT_EQ(Reopened(project, false, 0), measured) << "the project opened without the option";
    const TLayout other = Reopened(exported, false, 0);
    ASSERT_EQ(other.Receivers.size(), measured.Receivers.size());
    for (size_t r = 0; r < other.Receivers.size(); ++r)
      for (size_t v = 0; v < 5; ++v)
        EXPECT_NEAR(other.Receivers[r][v], measured.Receivers[r][v], 1e-9) << "Res2dInv receiver " << r;
  }
}

// A planned layout, a project whose value columns all hold the no-value mark, opens
// with one message that its measurements have no value and are computed, not fitted;
// a project with one value, or with polarizabilities only, opens without it.
TEST(SurveyPlannedLayout, AProjectWithoutValuesSaysSoOnce) {
  const std::string said =
      "The measurements of \"plan.k2d\" have no value (\"*\"): they are computed from the model, not fitted.";
  struct Case {
    const char* name;
    std::string text;
    bool named;
  } cases[] = {
      {"every value \"*\"", "C1 C2 P1 P2 ro_a res weight\n0 6 2 4 * * 1\n2 8 4 6 * * 1\n4 10 6 8 * * 1\n", true},
      {"with IP, every value \"*\"", "C1 C2 P1 P2 ro_a res eta_a\n0 6 2 4 * * *\n2 8 4 6 * * *\n", true},
      {"one value", "C1 C2 P1 P2 ro_a res\n0 6 2 4 * *\n2 8 4 6 120 *\n", false},
      {"polarizabilities without resistivities", "C1 C2 P1 P2 ro_a res eta_a\n0 6 2 4 * * 2.5\n2 8 4 6 * * 3\n",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TCapturedSurvey t;
    t.UseWindow();
    t.Survey.OpenData(WriteText("plan.k2d", c.text));
    EXPECT_TRUE(t.Survey.HasObservedData);
    EXPECT_EQ(std::count(t.Messages.begin(), t.Messages.end(), said), c.named ? 1 : 0);
    for (const std::string& m : t.Messages)
      if (m != said) {
        EXPECT_EQ(m.find("no value"), std::string::npos) << m;
      }
  }
}

}  // namespace SurveyReadBackTests
