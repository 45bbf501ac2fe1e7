// Without the folder of real field files beside the checkout, every test of the window that reads
// from it fails with the folder's name, and the test program goes on to the next test: none ends
// the run (a survey that was never opened once left a model without bodies to a test that indexed
// them, and the segmentation fault ended every test after it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace SharedTestDataTest {

namespace {

namespace fs = std::filesystem;

TEST(SharedTestData, WithoutTheFolderEachTestThatReadsItFailsNamingItAndTheRunGoesOn) {
  const char* const Readers[] = {
      "InversionTest.TheClosingMessageNamesABodyLeftAtALimit",
      "InversionTest.TwoDrawnBodiesOverRealIPDataEndNoWorseThanTheyStart",
      "CommandsTest.OpenK2dAndDatShowTheSurveyAndComputeIt",
      "ElectrodeEditorTest.CommandNeedsDataAndPolarizabilityChangesTheValueColumn",
      "FileSafetyTest.ACommaDecimalFileOpensAsTheSameFileWithPoints",
      "FileSafetyTest.AFileWithFewerThanThreeDataShowsWhatAFreshStartShows",
      "FileSafetyTest.ANewlyOpenedDataFileIsOfferedAsAProjectBesideIt",
      "FileSafetyTest.SaveNeverProposesTheOpenedFieldFileAfterAnExport",
      "LayoutTest.PolarizabilityModeNeedsIpDataAndSwitchesTheCaption",
      "MainUseTest.BodyLabelsFollowTheDisplayedQuantityAndTheSurvey",
      "MainUseTest.DenseValueLabelsSkipThoseThatWouldOverlap",
      "ManualStatementsTest.JointStyleDrawsEachQuantityInASectionOfItsOwn",
      "ModelEditStateTest.TheMisfitPanelNamesWhatItShowsInPercent",
      "SectionLayoutTest.ElectrodeMarkersStandOnTheGroundOfEachFileOpened",
      "SurveyFileFaultsTest.ResInvFileWithReliefSavedAsDatOpensOnTheSameLevels",
  };
  std::string filter = "--gtest_filter=";
  for (const char* name : Readers) filter += std::string(name) + ":";
  const fs::path missing = fs::temp_directory_path() / "shared-testdata-not-here";
  const fs::path output = fs::temp_directory_path() / ("shared_testdata_run_" + std::to_string(::getpid()) + ".txt");
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(126);
    ::setenv("KV_TESTDATA_DIR", missing.c_str(), 1);
    // The whole list in this one process, whatever part of the tests this process runs.
    ::unsetenv("GTEST_TOTAL_SHARDS");
    ::unsetenv("GTEST_SHARD_INDEX");
    execl("/proc/self/exe", "kv_app_tests", filter.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  std::ifstream in(output);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::error_code ignored;
  fs::remove(output, ignored);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ":\n" << text;
  EXPECT_EQ(WEXITSTATUS(status), 1) << text;
  const std::string named = "The folder of real field files " + missing.string() + " is missing";
  for (const char* name : Readers) {
    const std::string failed = "[  FAILED  ] " + std::string(name);
    EXPECT_NE(text.find(failed), std::string::npos) << name << " did not fail:\n" << text;
  }
  size_t namings = 0;
  for (size_t at = text.find(named); at != std::string::npos; at = text.find(named, at + 1)) ++namings;
  EXPECT_GE(namings, std::size(Readers)) << text;
}

}  // namespace

}  // namespace SharedTestDataTest
