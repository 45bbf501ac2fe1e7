#include <cmath>

#include "survey/tests/SurveyTestUtil.h"

namespace SurveyTopographyTests {

using namespace SurveyTest;

namespace {

const arofcomplexM Tent = {{0, 0}, {3, 4}, {6, 0}};

TEST(SurveyTopography, LevellingRotatesASlopeOntoTheLine) {
  arofcomplexM relief = {{0, 0}, {50, 5}, {100, 10}};
  double slope = 0, intercept = 0, xmin = 0;
  TSurvey::LevelTopography(relief, slope, intercept, xmin);
  EXPECT_NEAR(slope, 0.1, 1e-12);
  EXPECT_NEAR(intercept, 0, 1e-12);
  EXPECT_EQ(xmin, 0);
  for (const complexM& p : relief) EXPECT_NEAR(p.z, 0, 1e-9);
  EXPECT_NEAR(relief[2].x, std::hypot(100.0, 10.0), 1e-9);

  arofcomplexM point = {{5, 2}};
  TSurvey::LevelTopography(point, slope, intercept, xmin);
  EXPECT_EQ(point, (arofcomplexM{{5, 2}}));
  EXPECT_EQ(slope, 0);
}

TEST(SurveyTopography, SurfaceDistance) {
  EXPECT_DOUBLE_EQ(Survey::SurfaceDistance({{0, 5}, {100, 5}}, 70, 20), 50);
  EXPECT_DOUBLE_EQ(Survey::SurfaceDistance(Tent, 0, 6), 10);
  EXPECT_DOUBLE_EQ(Survey::SurfaceDistance(Tent, 1.5, 4.5), 5);
  EXPECT_DOUBLE_EQ(Survey::SurfaceDistance(Tent, -10, 0), 10);
  // Beyond the flat extension of 1000 m the position follows the end segment.
  EXPECT_DOUBLE_EQ(Survey::SurfaceDistance(Tent, 6, 2006), 2000);
  EXPECT_DOUBLE_EQ(Survey::SurfaceDistance(Tent, -1500, 0), 1500);
  EXPECT_DOUBLE_EQ(Survey::SurfaceDistance({}, 3, 1), 2);
}

TEST(SurveyTopography, ChainageToX) {
  const arofdoubleM x = Survey::ChainageToX(Tent, 0, 0, {5, 7.5, -5, 0, 10, 1010, 3000, -2500});
  const double expected[] = {3, 4.5, -5, 0, 6, 1006, 2996, -2500};
  ASSERT_EQ(x.size(), std::size(expected));
  for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], expected[i], 1e-9) << i;

  // A reference point between relief points, with its own chainage.
  const arofdoubleM y = Survey::ChainageToX(Tent, 1.5, 100, {100, 102.5, 97.5});
  EXPECT_NEAR(y[0], 1.5, 1e-12);
  EXPECT_NEAR(y[1], 3, 1e-12);
  EXPECT_NEAR(y[2], 0, 1e-12);
  EXPECT_EQ(y[2], 0.0);  // tiny results are stored as 0

  // A reference that cannot be placed on the relief leaves the positions as read.
  const arofdoubleM z = Survey::ChainageToX(Tent, std::nan(""), 0, {5, -5});
  EXPECT_EQ(z, (arofdoubleM{5, -5}));
}

// A relief list of the own project file and one of a Res2dInv file take their points
// by one rule: the same line gives the same point, or is skipped for the same reason.
TEST(SurveyTopography, BothReliefListsTakeAPointByOneRule) {
  struct Case {
    const char* Line;
    const char* Reason;  // why the line is no point; empty: it gives (X, Z)
    double X, Z;
  } cases[] = {
      {"5 100.5", "", 5, 100.5},
      {"3 4 5", "", 3, 4},
      {"# 5 100.5", "\"#\" is no number", 0, 0},
      {"5 100.5 nan", "nan is no finite number", 0, 0},
      {"3 4 nan", "nan is no finite number", 0, 0},
      {"123456789 99", "\"123456789\" is the no-value mark", 0, 0},
      {"5 123456789", "\"123456789\" is the no-value mark", 0, 0},
      {"2e7 5", "position 2e+07 is beyond 1e+07 m", 0, 0},
      {"5 1e400", "1e400 is no finite number", 0, 0},
      {"five 100", "\"five\" is no number", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    arofcomplexM expected = {{0, 10}, {6, 10.5}};
    if (!*c.Reason) expected.insert(expected.begin() + 1, complexM{c.X, c.Z});
    const std::string skipped = *c.Reason ? std::string("relief point: ") + c.Reason + ")" : std::string();
    TCapturedSurvey k2d;
    ASSERT_EQ(k2d.Survey.ReadSurveyFile(
                  WriteText("r.k2d", std::string("C1 C2 P1 P2 ro_a\n0 3 1 2 100\ntopo\n0 10\n") + c.Line + "\n6 10.5\n")),
              Survey::ReadData);
    EXPECT_EQ(k2d.Survey.Topography, expected);
    EXPECT_EQ(k2d.Survey.FirstSkippedLine, skipped.empty() ? "" : "line 5 (" + skipped);
    TCapturedSurvey dat;
    ASSERT_EQ(dat.Survey.ReadRes2dInvFile(WriteText("r.dat", std::string("t\n1.0\n1\n1\n0\n0\n0 1 100\n"
                                                                         "Topography in separate list\n2\n3\n0 10\n") +
                                                                 c.Line + "\n6 10.5\n0\n0\n")),
              Survey::ReadData)
        << dat.Survey.ReadProblem;
    EXPECT_EQ(dat.Survey.Topography, expected);
    EXPECT_EQ(dat.Survey.FirstSkippedLine, skipped.empty() ? "" : "line 12 (" + skipped);
  }
}

}  // namespace

}  // namespace SurveyTopographyTests
