// Files under a comma locale: every shared real data file, opened and saved as a
// Res2dInv dat and as a project under one locale, reads back under the other as the
// same survey, and the dat files are the same bytes whichever locale wrote them.
//
// The locale is switched inside the test by a scope guard: the C library's locale
// (what printf-like and strtod-like routines would follow) and the program's number
// settings (what a person's desktop gives the program at start) together.

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "survey/tests/SurveyTestUtil.h"

namespace SurveyLocaleTest {

namespace {

namespace fs = std::filesystem;
using namespace SurveyTest;

struct TLocale {
  const char* Name;
  char DecimalSeparator;
};
constexpr TLocale German{"de_DE.UTF-8", ','};
constexpr TLocale Plain{"C", '.'};

// Reads any data file as the open command does, and analyses it.
bool Open(TSurvey& S, const fs::path& File) {
  const std::string ext = SysUtils::LowerCase(File.extension().string());
  int32_t result = Survey::ReadError;
  if (ext == ".k2d") result = S.ReadSurveyFile(File.string());
  if (ext == ".dat" || ext == ".seq") result = S.ReadRes2dInvFile(File.string());
  if (ext == ".amp") result = S.ReadAmpFile(File.string());
  if (result == Survey::ReadError) return false;
  S.HasObservedData = true;
  S.AnalyseSurvey();
  return true;
}

// The survey as the program computes with it: every electrode, every measurement's
// geometry and values, the relief. Exact text of every number.
std::string SurveyText(const TSurvey& S) {
  std::string text;
  auto put = [&](double v) { text += Survey::ExactText(v) + " "; };
  for (const TElectrode& e : S.elecarray) {
    put(e.X);
    put(e.Depth);
    put(e.ModelDepth);
    text += "\n";
  }
  ForEachReceiver(S, [&](const osource& src, size_t j) {
    for (double v : {src.C1x, src.C2x, src.P1x[j], src.P2x[j], src.RhoA[j], src.Res[j], src.Weight[j]}) put(v);
    if (S.HasIPData) put(src.EtaA[j]);
    text += "\n";
  });
  for (const complexM& p : S.Topography) {
    put(p.x);
    put(p.z);
  }
  return text + (S.HasIPData ? "IP" : "");
}

// A file's survey and the Res2dInv file written from it, under a locale.
struct TRead {
  std::string Survey;
  std::string Dat;
};

TRead ReadUnder(const TLocale& Locale, const fs::path& File, const fs::path& Dat, const fs::path& Project) {
  TLocaleScope locale(Locale.Name, Locale.DecimalSeparator);
  if (!locale.Installed()) return {};
  TCapturedSurvey t;
  if (!Open(t.Survey, File)) {
    ADD_FAILURE() << File << " was refused under " << Locale.Name << ": " << t.Survey.ReadProblem;
    return {};
  }
  EXPECT_TRUE(t.Survey.WriteRes2dInvFile(Dat.string(), true));
  if (!Project.empty()) {
    EXPECT_TRUE(t.Survey.WriteSurveyFile(Project.string(), true, true));
  }
  return {SurveyText(t.Survey), ReadText(Dat.string())};
}

TEST(SurveyLocale, EveryTestdataFileSavedUnderOneLocaleReadsBackUnderTheOther) {
  {
    TLocaleScope probe(German.Name, German.DecimalSeparator);
    if (!probe.Installed()) {
      GTEST_SKIP() << "the locale " << German.Name << " is not installed";
    }
  }
  const std::vector<fs::path> files = TestdataDataFiles();
  ASSERT_GE(files.size(), 5u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string stem = file.stem().string();
    // Opened and saved under each locale: the same survey, the same dat bytes.
    std::vector<fs::path> written;
    std::vector<TRead> opened;
    for (const TLocale& locale : {Plain, German}) {
      const fs::path dat = ScratchDir() / (std::string(locale.Name) + "-" + stem + ".dat");
      const fs::path project = ScratchDir() / (std::string(locale.Name) + "-" + stem + ".k2d");
      opened.push_back(ReadUnder(locale, file, dat, project));
      written.insert(written.end(), {dat, project});
    }
    EXPECT_EQ(opened[0].Survey, opened[1].Survey);
    EXPECT_EQ(opened[0].Dat, opened[1].Dat) << "the dat files differ with the locale";
    // Every file saved reads back under the other locale as under its own.
    for (const fs::path& saved : written) {
      SCOPED_TRACE(saved.filename().string());
      const TRead plain = ReadUnder(Plain, saved, ScratchDir() / ("C-again-" + saved.filename().string() + ".dat"), {});
      const TRead german =
          ReadUnder(German, saved, ScratchDir() / ("de-again-" + saved.filename().string() + ".dat"), {});
      EXPECT_FALSE(plain.Survey.empty());
      EXPECT_EQ(german.Survey, plain.Survey);
      EXPECT_EQ(german.Dat, plain.Dat);
    }
  }
}

// A project holds each measurement's apparent resistivity and resistance; opened
// again it shows the apparent resistivities it holds, not their product of
// resistance and geometric factor rounded differently ("11.210000000000003").
TEST(SurveyLocale, AProjectOpensAgainWithTheApparentResistivitiesItHolds) {
  TCapturedSurvey t;
  ASSERT_TRUE(Open(t.Survey, TestdataFile("res2dinv/res2dinv-wenner32.dat")));
  const fs::path project = ScratchDir() / "wenner32.k2d";
  ASSERT_TRUE(t.Survey.WriteSurveyFile(project.string(), true, false));
  TCapturedSurvey back;
  ASSERT_TRUE(Open(back.Survey, project));
  std::vector<double> before, after;
  ForEachReceiver(t.Survey, [&](const osource& src, size_t j) { before.push_back(src.RhoA[j]); });
  ForEachReceiver(back.Survey, [&](const osource& src, size_t j) { after.push_back(src.RhoA[j]); });
  EXPECT_EQ(after, before);
}

}  // namespace

}  // namespace SurveyLocaleTest
