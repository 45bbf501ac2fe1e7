/*
 * Checks how a survey's settings travel to and from a configuration file. A text constant holds
 * the file a default survey writes; most reading tests copy it, overwrite single lines in place
 * and load the result into a new survey. They then compare the fields and, where values are
 * refused or limited, the captured messages. Settings are found by their position in the file, so
 * a change to the line order or to a default means changing the constant and the searches that
 * rely on it.
 */
#include "survey/tests/SurveyTestUtil.h"

namespace SurveyConfigTests {

using namespace SurveyTest;

namespace {

const char* const DefaultFile =
    "kelmvev2er1.02\r\n"
    " 1.00000000000000E-0008\r\n"
    "400\r\n"
    "3\r\n"
    "TRUE\r\n"
    "8\r\n"
    "TRUE\r\n"
    " 2.00000000000000E-0001\r\n"
    " 2.00000000000000E-0001\r\n"
    " 2.00000000000000E+0000\r\n"
    " 1.00000000000000E+0000\r\n"
    "FALSE\r\n"
    "10\r\n"
    "100\r\n"
    "7\r\n"
    "TRUE\r\n";

TEST(SurveyConfig, WritesTheSixteenLinesOfTheDefaults) {
  const TSurvey s;
  const std::string path = (ScratchDir() / "default.cfg").string();
  ASSERT_TRUE(s.WriteConfigFile(path));
  EXPECT_EQ(ReadText(path), DefaultFile);
}

// Each value set here differs from its default. As b starts from the defaults, a setting that is
// not written, not read or swapped with another shows up as a mismatch.
TEST(SurveyConfig, RoundTripGivesTheSameSettings) {
  TSurvey a;
  a.MACH_EPS = 3.3e-9;
  a.CGprecision = 1234;
  a.Solver = 1;
  a.nkuser = false;
  a.nknumber = 12;
  a.correct = false;
  a.FactorX = 0.123456789012345678;  // needs more than 15 digits to come back exactly
  a.FactorZ = 0.3;
  a.StartX = 1.5;
  a.StartZ = 0.75;
  a.Exponent = true;
  a.infperc = 20;
  a.redperc = 150;
  a.numqp = 4;
  a.recetha = false;
  const std::string path = (ScratchDir() / "a.cfg").string();
  ASSERT_TRUE(a.WriteConfigFile(path));
  TSurvey b;
  b.ReadConfigFile(path);
  EXPECT_EQ(b.MACH_EPS, a.MACH_EPS);
  EXPECT_EQ(b.CGprecision, a.CGprecision);
  EXPECT_EQ(b.Solver, a.Solver);
  EXPECT_EQ(b.nkuser, a.nkuser);
  EXPECT_EQ(b.nknumber, a.nknumber);
  EXPECT_EQ(b.correct, a.correct);
  // Compared without tolerance: with only 14 decimals in the mantissa the value would come back as
  // 0.123456789012346 and fail.
  EXPECT_EQ(b.FactorX, a.FactorX);
  EXPECT_EQ(b.FactorZ, a.FactorZ);
  EXPECT_EQ(b.StartX, a.StartX);
  EXPECT_EQ(b.StartZ, a.StartZ);
  EXPECT_EQ(b.Exponent, a.Exponent);
  EXPECT_EQ(b.infperc, a.infperc);
  EXPECT_EQ(b.redperc, a.redperc);
  EXPECT_EQ(b.numqp, a.numqp);
  EXPECT_EQ(b.recetha, a.recetha);
}

// The header may stand inside a longer first line. A file without it is ignored as a whole, which
// shows in CGprecision staying at 400.
TEST(SurveyConfig, HeaderMustAppearWithItsExactCase) {
  struct Case {
    const char* first;
    bool accepted;
  } cases[] = {{"kelmvev2er1.02", true}, {"settings of kelmvev2er1.02 file", true}, {"KELMVEV2ER1.02", false},
               {"kelmvev2er1.01", false}};
  for (const Case& c : cases) {
    std::string text = DefaultFile;
    // Only the text before the first CR is replaced, so the line end stays and the settings keep
    // their line numbers.
    text.replace(0, text.find('\r'), c.first);
    text.replace(text.find("400"), 3, "555");
    TSurvey s;
    s.ReadConfigFile(WriteText("h.cfg", text));
    EXPECT_EQ(s.CGprecision, c.accepted ? 555 : 400) << c.first;
  }
}

// Nothing is trimmed, so "true " with its trailing blank is false, and an unknown word gives false
// as well.
TEST(SurveyConfig, FlagIsTrueOnlyForTheWordTrueInAnyCase) {
  EXPECT_TRUE(Survey::ReadBoolLine("true"));
  EXPECT_TRUE(Survey::ReadBoolLine("TrUe"));
  for (const char* line : {"yes", "1", "true ", "", "FALSE"}) EXPECT_FALSE(Survey::ReadBoolLine(line)) << line;
}

// A value out of range or not a number keeps the current value and is reported; the
// other settings of the file still apply.
TEST(SurveyConfig, BadValuesKeepTheirDefaultsAndAreReported) {
  std::string text = DefaultFile;
  text.replace(text.find(" 2.00000000000000E-0001"), 23, "0");     // FactorX below 0.001
  // The line ends in the search make it match a whole line: a bare "8" would be found earlier, in
  // E-0008. The + 2 steps over the leading CR LF.
  text.replace(text.find("\r\n8\r\n") + 2, 1, "2.5");              // nknumber not whole
  text.replace(text.find("\r\n7\r\n") + 2, 1, "abc");              // numqp not a number
  // With both line ends the search cannot stop at the 100 of the next line.
  text.replace(text.find("\r\n10\r\n") + 2, 2, "25");              // infperc fine
  TCapturedSurvey t;
  // Differs from the default 0.2, so the test can tell keeping the current value from resetting it
  // to the default.
  t.Survey.FactorX = 0.4;
  t.Survey.ReadConfigFile(WriteText("bad.cfg", text));
  EXPECT_EQ(t.Survey.FactorX, 0.4);
  EXPECT_EQ(t.Survey.nknumber, 8);
  EXPECT_EQ(t.Survey.numqp, 7);
  EXPECT_EQ(t.Survey.infperc, 25);
  EXPECT_EQ(t.Survey.FactorZ, 0.2);
  // Three refused lines still give a single message, which has to name each of them.
  ASSERT_EQ(t.Messages.size(), 1u);
  for (const char* part : {"FactorX", "nknumber", "numqp", "from 0.001 to", "\"abc\""})
    EXPECT_NE(t.Messages[0].find(part), std::string::npos) << part;
}

// A dividing option beyond the coarsest mesh would be a value without effect: it
// opens as the limit, and one message names every such line with its limit.
TEST(SurveyConfig, DividingOptionsBeyondTheCoarsestMeshOpenAsTheLimitWithOneMessage) {
  struct TCase {
    const char* Name;
    const char* Default;  // the file's text from the option's line on, found first there
    // A pointer to member lets the one loop below check whichever field the case names.
    double TSurvey::*Field;
    double Limit;
  };
  const TCase cases[] = {
      {"FactorX", " 2.00000000000000E-0001\r\n 2.00000000000000E-0001", &TSurvey::FactorX,
       ComputationMesh::CoarsestFactorX},
      {"FactorZ", " 2.00000000000000E-0001\r\n 2.00000000000000E+0000", &TSurvey::FactorZ,
       ComputationMesh::CoarsestFactorZ},
      {"StartX", " 2.00000000000000E+0000", &TSurvey::StartX, ComputationMesh::CoarsestStartX},
  };
  // Each alone, just beyond its limit and far beyond (the dialog's former 100).
  for (const TCase& c : cases) {
    for (double factor : {1.2, 1000.0}) {
      const double value = c.Limit * factor;
      SCOPED_TRACE(std::string(c.Name) + " " + Survey::ExactText(value));
      std::string text = DefaultFile;
      // The FactorZ key runs on into the StartX line to tell it from the equal FactorX line, but
      // only the first 23 characters, the option's own number, are replaced.
      text.replace(text.find(c.Default), 23, Survey::ScientificText(value));
      TCapturedSurvey t;
      t.Survey.ReadConfigFile(WriteText("coarse.cfg", text));
      EXPECT_EQ(t.Survey.*c.Field, c.Limit);
      ASSERT_EQ(t.Messages.size(), 1u);
      EXPECT_NE(t.Messages[0].find(std::string(c.Name) + ": " + Survey::ExactText(value) + " opens as " +
                                   Survey::ExactText(c.Limit) + ", " + Survey::CoarsestMeshReason),
                std::string::npos)
          << t.Messages[0];
    }
  }
  // All three at once: still one message, the other settings as in the file, and
  // the limits themselves open without a word.
  std::string text = DefaultFile;
  // Each number takes 23 characters and its line end 2, so three lines are 75; leaving out the
  // last line end gives 73, and the StartZ line after it stays whole.
  text.replace(text.find(" 2.00000000000000E-0001"), 3 * 25 - 2,
               " 9.00000000000000E+0000\r\n 7.00000000000000E+0001\r\n 5.00000000000000E+0000");
  TCapturedSurvey all;
  all.Survey.ReadConfigFile(WriteText("all.cfg", text));
  EXPECT_EQ(all.Survey.FactorX, ComputationMesh::CoarsestFactorX);
  EXPECT_EQ(all.Survey.FactorZ, ComputationMesh::CoarsestFactorZ);
  EXPECT_EQ(all.Survey.StartX, ComputationMesh::CoarsestStartX);
  EXPECT_EQ(all.Survey.StartZ, 1.0);
  EXPECT_EQ(all.Survey.numqp, 7);
  ASSERT_EQ(all.Messages.size(), 1u);
  for (const char* part : {"line 8, FactorX", "line 9, FactorZ", "line 10, StartX"})
    EXPECT_NE(all.Messages[0].find(part), std::string::npos) << part;

  // The limits are inclusive. They must also survive writing and reading: a value coming back
  // slightly larger would be cut to the limit again and reported.
  TSurvey limits;
  limits.FactorX = ComputationMesh::CoarsestFactorX;
  limits.FactorZ = ComputationMesh::CoarsestFactorZ;
  limits.StartX = ComputationMesh::CoarsestStartX;
  const std::string path = (ScratchDir() / "limits.cfg").string();
  ASSERT_TRUE(limits.WriteConfigFile(path));
  TCapturedSurvey back;
  back.Survey.ReadConfigFile(path);
  EXPECT_TRUE(back.Messages.empty());
  EXPECT_EQ(back.Survey.StartX, ComputationMesh::CoarsestStartX);
}

// Also covers bare LF line ends and a number narrower than the written form. Solver has no line
// here and keeps its default 3.
TEST(SurveyConfig, ShortFileAppliesTheLinesItHas) {
  TSurvey s;
  s.ReadConfigFile(WriteText("short.cfg", "kelmvev2er1.02\n 5.0E-0007\n99\n"));
  EXPECT_EQ(s.MACH_EPS, 5e-7);
  EXPECT_EQ(s.CGprecision, 99);
  EXPECT_EQ(s.Solver, 3);
}

// The 23 characters are a minus sign or blank, one digit, the point, 14 decimals, E, the
// exponent's sign and four exponent digits. The replacements above count on this width.
TEST(SurveyConfig, ScientificFormHasWidth23) {
  EXPECT_EQ(Survey::ScientificText(1e-8), " 1.00000000000000E-0008");
  EXPECT_EQ(Survey::ScientificText(-12.5), "-1.25000000000000E+0001");
  EXPECT_EQ(Survey::ScientificText(0), " 0.00000000000000E+0000");
}

}  // namespace

}  // namespace SurveyConfigTests
