// Start-up: the command line, the one-shot timer opening a k2d file, the caption,
// and the progress gauge and misfit text driven by the forward run.

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QFontMetrics>
#include <QImage>

#include "app/ModelConstruct.h"
#include "app/ProgramVersion.h"
#include "controls/SplashArt.h"
#include "controls/abcfspla.h"
#include "controls/abcspla.h"
#include "platform/ui/ExtCtrls.h"
#include "app/tests/AppTestSupport.h"
#include "platform/rtl/FileStore.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TracedChild.h"
#include "controls/dfsStatusBar.h"
#include "platform/ui/QtBridge.h"

namespace StartupTest {

namespace {

using AppTest::AppFixture;

TEST(CommandLineTest, FirstArgumentIsTheFileAndSplashSwitchesAreSkipped) {
  struct TCase {
    std::vector<std::string> Params;
    std::string File;
  };
  const TCase cases[] = {
      {{}, ""},
      {{"-ns"}, ""},
      {{"/NS", "line1.K2D"}, "line1.K2D"},
      {{"-ns", "/data/my survey/a.k2d", "b.k2d"}, "/data/my survey/a.k2d"},
      {{"survey.dat"}, "survey.dat"},
      {{"a.k2d.bak"}, "a.k2d.bak"},
  };
  for (const TCase& c : cases) EXPECT_EQ(TMainForm::CommandLineFile(c.Params), c.File);
}

class StartupTest : public AppFixture {
 protected:
  // Answers the "Model constructor" dialog that a file without a model asks.
  void AcceptModelConstructor() { AppTest::AcceptModelConstructor(Seam); }
};

TEST_F(StartupTest, TimerOpensTheK2dFileOfTheCommandLineOnce) {
  const std::string file = AppTest::ExampleFile("wenner.k2d");
  Application->SetParams({"kelmvev2er", "-ns", file});
  TMainForm& f = OpenForm();
  EXPECT_EQ(f.GetCaption(), "KelmVev2Er");
  EXPECT_EQ(f.Timer1->GetInterval(), 1000u);
  AcceptModelConstructor();

  // Record the gauge as the solver moves it through the installed callback.
  std::vector<int> gauge;
  auto installed = DC2dBEM::OnProgressStep;
  DC2dBEM::OnProgressStep = [&] {
    installed();
    gauge.push_back(f.GaugePosition());
  };
  ASSERT_TRUE(AppTest::RunUntil([&] { return !f.Timer1->GetEnabled(); }));

  EXPECT_EQ(f.GetCaption(), "KelmVev2Er [wenner.k2d]");
  EXPECT_FALSE(f.Survey.Asource.empty());
  EXPECT_TRUE(f.ObservedLoaded);
  EXPECT_TRUE(f.CalculatedReady);
  EXPECT_TRUE(f.ToolBar2->GetVisible());
  EXPECT_TRUE(f.panel1->GetVisible());
  // The gauge climbs to 100 in steps of 100/N and is back at 0 after the run.
  ASSERT_FALSE(gauge.empty());
  EXPECT_TRUE(std::is_sorted(gauge.begin(), gauge.end()));
  EXPECT_GT(gauge.front(), 0);
  EXPECT_EQ(gauge.back(), 100);
  EXPECT_EQ(f.GaugePosition(), 0);
  // The misfit with its label and unit.
  EXPECT_EQ(f.GetStatusText(3).rfind("Misfit ", 0), 0u) << f.GetStatusText(3);
  EXPECT_NE(f.GetStatusText(3).find(" %"), std::string::npos) << f.GetStatusText(3);
}

TEST_F(StartupTest, TimerWithoutAFileOpensNothingAndStops) {
  Application->SetParams({"kelmvev2er", "-ns"});
  TMainForm& f = OpenForm();
  f.Timer1Timer(f.Timer1);
  EXPECT_FALSE(f.Timer1->GetEnabled());
  EXPECT_EQ(f.GetCaption(), "KelmVev2Er");
  EXPECT_TRUE(f.Survey.Asource.empty());
  EXPECT_FALSE(f.ToolBar2->GetVisible());
}

TEST_F(StartupTest, MissingCommandLineFileIsReportedAndLeavesTheWindowEmpty) {
  Application->SetParams({"kelmvev2er", "/ns", "/nonexistent/line9.k2d"});
  TMainForm& f = OpenForm();
  Seam.AnswerMessage(mrOk);
  f.Timer1Timer(f.Timer1);
  EXPECT_EQ(Seam.Prompts().size(), 1u);
  EXPECT_EQ(f.GetCaption(), "KelmVev2Er");
  EXPECT_FALSE(f.Timer1->GetEnabled());
}

// A folder is named as a folder, whatever its name ends in, and the files after the
// first are named as not opened, after what the first one brought.
TEST_F(StartupTest, ACommandLineFolderAndTheFilesAfterTheFirstAreNamed) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv_startup_lines.k2d";
  std::filesystem::create_directories(folder);
  const std::string folderSaid = "\"" + folder.string() +
                                 "\" is a folder: name a survey file on the command line, or open one with File > "
                                 "Open file.";
  const std::string missing = "/nonexistent/line9.k2d";
  const struct {
    std::vector<std::string> Params;
    std::vector<std::string> Said;  // "?": a message about the file, worded by the reader
  } cases[] = {
      {{"-ns", folder.string()}, {folderSaid}},
      {{folder.string(), "b.k2d"},
       {folderSaid, "One file is opened from the command line, the first it names: \"b.k2d\" was not opened."}},
      {{"/ns", missing, "b.k2d", "-ns", "c d.dat"},
       {"?", "One file is opened from the command line, the first it names: \"b.k2d\", \"c d.dat\" were not "
             "opened."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Params[1]);
    std::vector<std::string> params{"kelmvev2er"};
    params.insert(params.end(), c.Params.begin(), c.Params.end());
    Application->SetParams(params);
    TMainForm& f = OpenForm();
    for (size_t i = 0; i < c.Said.size(); ++i) Seam.AnswerMessage(mrOk);
    const size_t before = Seam.Prompts().size();
    f.Timer1Timer(f.Timer1);
    ASSERT_EQ(Seam.Prompts().size(), before + c.Said.size());
    for (size_t i = 0; i < c.Said.size(); ++i) {
      if (c.Said[i] != "?") {
        EXPECT_EQ(Seam.Prompts()[before + i].Text, c.Said[i]);
      }
    }
    EXPECT_EQ(f.GetCaption(), "KelmVev2Er");
    CloseForm();
  }
  std::filesystem::remove(folder);
}

TEST_F(StartupTest, WindowHoldsItsComponentsBeforeAnyData) {
  TMainForm& f = OpenForm();
  ASSERT_EQ(f.StatusBar1->GetPanels()->Count(), 6);
  const int widths[] = {20, 180, 37, 50, 18};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.StatusBar1->GetPanels()->GetItem(i)->GetWidth(), widths[i]) << i;
  EXPECT_GE(f.StatusBar1->GetPanels()->GetItem(5)->GetWidth(), 360);
  EXPECT_EQ(f.StatusBar1->GetPanels()->GetItem(2)->GetPanelType(), TdfsStatusPanelType::sptGauge);
  EXPECT_FALSE(f.panel1->GetVisible());
  EXPECT_FALSE(f.ToolBar2->GetVisible());
  EXPECT_EQ(f.SpeedButton6->GetHint(), "Forward problem");
  EXPECT_FALSE(f.SpeedButton3->GetVisible());
  ASSERT_NE(f.MainMenu1->Items()->Find("File"), nullptr);
  EXPECT_NE(f.MainMenu1->Items()->Find("File")->Find("Create survey"), nullptr);
  EXPECT_EQ(f.Options1->Find("Data")->Count(), 14);
  EXPECT_EQ(f.OpenDialog3->Filter, "PGM Data files|*.pgm");
}

TEST_F(StartupTest, TheHelpPanelTakesTheWidthLeftAndTheMisfitPanelItsText) {
  TMainForm& f = OpenForm();
  TdfsStatusPanels* panels = f.StatusBar1->GetPanels();
  const auto total = [&] {
    int sum = f.StatusBar1->SizeGrip ? f.StatusBar1->GetHeight() : 0;
    for (int i = 0; i < 6; ++i) sum += panels->GetItem(i)->GetWidth();
    return sum;
  };
  const QFontMetrics metrics(UiBridge::ToQFont(*f.StatusBar1->GetFont()));
  struct TCase {
    int Width;
    const char* Misfit;
  };
  for (const TCase& c : {TCase{1600, "0/0"}, TCase{1600, "12345.6/78901.2"}, TCase{1200, "3.1/2.7"}}) {
    SCOPED_TRACE(std::to_string(c.Width) + " " + c.Misfit);
    f.SetBounds(0, 0, c.Width, 900);
    f.SetStatusText(3, c.Misfit);
    Application->ProcessMessages();
    EXPECT_GE(panels->GetItem(3)->GetWidth(), 50);
    EXPECT_GT(panels->GetItem(3)->GetWidth(), metrics.horizontalAdvance(c.Misfit));
    EXPECT_EQ(total(), f.StatusBar1->GetClientWidth());
  }
}

TEST_F(StartupTest, ContextWithoutTheHelpDocumentSaysSo) {
  ASSERT_FALSE(std::filesystem::exists("KelmVev2Er.pdf"));
  TMainForm& f = OpenForm();
  Seam.AnswerMessage(mrOk);
  f.Context1->Click();
  ASSERT_EQ(Seam.Prompts().size(), 1u);
  EXPECT_EQ(Seam.Prompts()[0].Text, "File not found - KelmVev2Er.pdf");
}

TEST_F(StartupTest, AboutShowsThePictureWithTheProgramsVersionShapedToItsCard) {
  TMainForm& f = OpenForm();
  f.About1->Click();
  TabcsfSplash* splash = f.abcSplash1->SplashForm();
  ASSERT_NE(splash, nullptr);
  // The picture shown is the one drawn with the version line, not the one without.
  const auto pixels = [](const TPicture& P) {
    TBitmap b(SplashArt::Width, SplashArt::Height);
    b.GetCanvas()->Draw(0, 0, P.GetGraphic());
    return b.Image();
  };
  TPicture withVersion, plain;
  SplashArt::LoadInto(withVersion, std::string("Version ") + ProgramVersion);
  SplashArt::LoadInto(plain);
  const QImage shown = pixels(*splash->imgSplash->Picture());
  EXPECT_EQ(shown, pixels(withVersion));
  EXPECT_NE(shown, pixels(plain));
  EXPECT_EQ(splash->abcShapeForm1->GetTolerance(), SplashArt::ShapeTolerance);
  f.abcSplash1->HideSplash();
}

// The program's start settles what a process killed while writing its settings left in
// the settings folder: the temporary file of the store and the record of that write go.
// Hidden files of any other origin stay, a minute old, whatever their names: one named
// as the store's temporary files once were, one named as such a record, another's.
TEST(StartupLeftovers, TheStartSettlesOnlyTheSettingsWriteAnEndedProcessLeft) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("kv_start_leftovers_" + std::to_string(::getpid()));
  const fs::path config = home / "config";
  fs::remove_all(home);
  fs::create_directories(config);
  fs::copy_file(AppTest::ExampleFile("wenner.k2d"), home / "wenner.k2d");
  const std::string settings = "[HKEY_CURRENT_USER\\Software\\KelmVev2er]\n";
  {
    // Killed at the rename that would have put the new store in place.
    TracedChild::TTracedChild writer([&] {
      std::string error;
      std::_Exit(FileStore::WriteFileAtomic((config / "registry.txt").string(), settings, error) ? 0 : 1);
    });
    ASSERT_TRUE(writer.Started());
    ASSERT_TRUE(writer.RunToCall(TracedChild::RenameCalls, 1));
    writer.Kill();
  }
  std::vector<std::string> leftovers;
  for (const auto& e : fs::directory_iterator(config)) leftovers.push_back(e.path().filename().string());
  ASSERT_EQ(leftovers.size(), 2u) << "the killed write left its temporary file and its record";
  const char* const users[] = {".registry.txt.0ended00", ".registry.txt.abcd1234.kvsave", ".notes.txt.3others00"};
  for (const char* name : users) {
    std::ofstream(config / name) << settings;
    fs::last_write_time(config / name, fs::file_time_type::clock::now() - std::chrono::minutes(1));
  }
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("KV_CONFIG_DIR", config.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const std::string survey = (home / "wenner.k2d").string();
    execl(KV_MEMORY_LIMIT_PROBE, KV_MEMORY_LIMIT_PROBE, survey.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  EXPECT_EQ(ChildProcess::WaitFor(pid, std::chrono::minutes(2)), 0);
  for (const std::string& name : leftovers) EXPECT_FALSE(fs::exists(config / name)) << name;
  for (const char* name : users) {
    std::ifstream in(config / name);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), settings) << name;
  }
  EXPECT_TRUE(fs::exists(config / "registry.txt"));
  fs::remove_all(home);
}

}  // namespace

}  // namespace StartupTest
