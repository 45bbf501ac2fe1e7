// Every real data file, saved as a Res2dInv file and as a k2d file, opens again as
// the same survey: electrode positions and elevations, measurements with their
// values, pseudo-depth levels and the relief.
#include <cmath>
#include <filesystem>

#include "survey/tests/SurveyTestUtil.h"

namespace SurveyRoundTripTests {

using Supermath2d::NoValue;
using namespace SurveyTest;
namespace fs = std::filesystem;

namespace {

// Lowers the extension so that ".DAT" and ".dat" pick the same reader. The cast to unsigned char
// is needed because std::tolower is undefined for a negative char, which a non-ASCII byte can be.
std::string LowerExtension(const fs::path& path) {
  std::string ext = path.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// Reads a file by its extension as the open command does and analyses it.
int32_t ReadAndAnalyse(TSurvey& s, const fs::path& path) {
  const std::string ext = LowerExtension(path);
  // Starting from ReadError makes an extension that none of the tests below matches count as a
  // failed read.
  int32_t result = Survey::ReadError;
  if (ext == ".k2d") result = s.ReadSurveyFile(path.string());
  if (ext == ".dat" || ext == ".seq") result = s.ReadRes2dInvFile(path.string());
  if (ext == ".amp") result = s.ReadAmpFile(path.string());
  if (result != Survey::ReadError) {
    // Set before AnalyseSurvey, in the same order as OpenK2d does it; a failed read is not
    // analysed at all.
    s.HasObservedData = true;
    s.AnalyseSurvey();
  }
  return result;
}

// The tolerance is absolute up to a magnitude of 1 and relative above it, scaled by the first
// argument: with 1e-6, a = 250 allows a difference of 0.00025 and a = 0.01 allows 0.000001.
// NoValue matches only NoValue, so a value lost or invented by the round trip fails. NaN matches
// nothing.
bool Near(double a, double b, double tol = 1e-6) {
  if (a == NoValue || b == NoValue) return a == b;
  return std::abs(a - b) <= tol * std::max(1.0, std::abs(a));
}

// Compares the survey read back with the original one; what names the comparison.
void ExpectSameSurvey(const TSurvey& a, const TSurvey& b, const std::string& what) {
  // The counts are asserted, not merely expected, because the loops index b with positions taken
  // from a. A failed ASSERT leaves only this function, so the caller goes on with its own checks.
  ASSERT_EQ(b.elecarray.size(), a.elecarray.size()) << what;
  for (size_t i = 0; i < a.elecarray.size(); ++i) {
    EXPECT_TRUE(Near(b.elecarray[i].X, a.elecarray[i].X)) << what << ", electrode " << i << " x "
                                                          << b.elecarray[i].X << " instead of " << a.elecarray[i].X;
    EXPECT_TRUE(Near(b.elecarray[i].ModelDepth, a.elecarray[i].ModelDepth))
        << what << ", electrode " << i << " elevation " << b.elecarray[i].ModelDepth << " instead of "
        << a.elecarray[i].ModelDepth;
    EXPECT_TRUE(Near(b.elecarray[i].SourceDepth, a.elecarray[i].SourceDepth)) << what << ", electrode " << i;
    // Chainage gets a wider tolerance than the other positions: at 500 a difference of 0.05 still
    // passes.
    EXPECT_TRUE(Near(b.elecarray[i].Chainage, a.elecarray[i].Chainage, 1e-4)) << what << ", electrode " << i;
  }
  EXPECT_EQ(b.Levels.size(), a.Levels.size()) << what;
  EXPECT_EQ(b.UseChainage, a.UseChainage) << what;
  EXPECT_EQ(b.HasIPData, a.HasIPData) << what;
  ASSERT_EQ(b.Asource.size(), a.Asource.size()) << what;
  for (size_t s = 0; s < a.Asource.size(); ++s) {
    const osource& x = a.Asource[s];
    const osource& y = b.Asource[s];
    ASSERT_EQ(y.P1.size(), x.P1.size()) << what << ", source " << s;
    EXPECT_EQ(y.C1, x.C1) << what << ", source " << s;
    EXPECT_EQ(y.C2, x.C2) << what << ", source " << s;
    for (size_t j = 0; j < x.P1.size(); ++j) {
      const std::string at = what + ", source " + std::to_string(s) + " receiver " + std::to_string(j);
      EXPECT_EQ(y.P1[j], x.P1[j]) << at;
      EXPECT_EQ(y.P2[j], x.P2[j]) << at;
      EXPECT_TRUE(Near(y.RhoA[j], x.RhoA[j])) << at << ": rho_a " << y.RhoA[j] << " instead of " << x.RhoA[j];
      EXPECT_TRUE(Near(y.PseudoDepth[j], x.PseudoDepth[j])) << at;
      EXPECT_TRUE(Near(y.PlotX[j], x.PlotX[j])) << at;
      // Compares the depths that the indices lead to, not the indices themselves. An index outside
      // Levels, also a negative one once cast to size_t, makes at() throw instead of reading past
      // the end.
      EXPECT_TRUE(Near(b.Levels.at(static_cast<size_t>(y.DepthIndex[j])),
                       a.Levels.at(static_cast<size_t>(x.DepthIndex[j]))))
          << at << ": level";
      if (a.HasIPData) {
        EXPECT_TRUE(Near(y.EtaA.at(j), x.EtaA.at(j))) << at << ": eta_a";
      }
    }
  }
  // The relief under the electrodes and along the whole profile.
  ASSERT_EQ(b.Topography.size() >= 2, a.Topography.size() >= 2) << what;
  // Only the presence of a relief has to agree, not its number of points. With fewer than two
  // points there is no span to sample.
  if (a.Topography.size() >= 2) {
    const double lo = a.Topography.front().x, hi = a.Topography.back().x;
    // Takes 201 evenly spaced samples, both ends included, so the shapes are compared even where
    // the points differ. A relief from -5 to 20 is sampled every 0.125.
    for (int k = 0; k <= 200; ++k) {
      const double x = lo + (hi - lo) * k / 200;
      EXPECT_TRUE(Near(Supermath2d::InterpolateComplex(b.Topography, x),
                       Supermath2d::InterpolateComplex(a.Topography, x)))
          << what << ", relief at " << x;
    }
  }
}

TEST(SurveyRoundTrip, EveryTestDataFileSavedAsDatAndK2dOpensAsTheSameSurvey) {
  const std::vector<fs::path> files = TestdataDataFiles();
  // Without this an empty folder would pass, as the loop would check nothing.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    TCapturedSurvey original;
    ASSERT_NE(ReadAndAnalyse(original.Survey, file), Survey::ReadError)
        << file << ": " << original.Survey.ReadProblem;
    // Two surveys without sources would compare as equal, so a file that yields none must fail
    // here.
    ASSERT_FALSE(original.Survey.Asource.empty()) << file;
    struct Kind {
      const char* ext;
      bool dat;
    } kinds[] = {{".dat", true}, {".k2d", false}};
    for (const Kind& k : kinds) {
      const std::string what = file.filename().string() + " as " + k.ext;
      // Saved in the scratch folder, so the field files stay untouched: "line1.dat" gives
      // "line1-saved.dat" and "line1-saved.k2d". Files sharing a stem reuse these names, which
      // does no harm because each copy is read back before the next is written.
      const fs::path out = ScratchDir() / (file.stem().string() + "-saved" + k.ext);
      ASSERT_TRUE(k.dat ? original.Survey.WriteRes2dInvFile(out.string(), true)
                        : original.Survey.WriteSurveyFile(out.string(), true, false))
          << what;
      TCapturedSurvey back;
      ASSERT_NE(ReadAndAnalyse(back.Survey, out), Survey::ReadError) << what << ": " << back.Survey.ReadProblem;
      ExpectSameSurvey(original.Survey, back.Survey, what);
      EXPECT_EQ(back.Survey.SkippedDataLines, 0) << what;
      EXPECT_TRUE(back.Messages.empty()) << what << ": " << (back.Messages.empty() ? "" : back.Messages[0]);
    }
  }
}

}  // namespace

}  // namespace SurveyRoundTripTests
