// A model that does not fit in the memory: Forward is refused with a message that
// names the system size, the memory needed and why it is short, and the window
// stays as it was. The whole program under a limit on its address space: it ends
// with a message of its own where the limit is too small for its window, and from
// the size at which the window opens a picture that does not fit is refused and the
// session goes on; never a signal.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "platform/rtl/FileStore.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestMachine.h"
#include "views/PolygonChart.h"

namespace MemoryLimitTest {

namespace {

namespace fs = std::filesystem;

std::vector<SourceList<double>> CalculatedValues(const TMainForm& Form) {
  std::vector<SourceList<double>> values;
  for (const osource& s : Form.Survey.Asource) values.push_back(s.RhoACalc);
  return values;
}

// Draws a conductive body in the middle of the window's model, so that the solver
// has a system to solve.
void DrawBody(TPolygonChart& Chart) {
  double left = 1e300, right = -1e300, bottom = 0.0;
  for (const Tnode& n : Chart.ModelNodes) {
    left = std::min(left, n.X);
    right = std::max(right, n.X);
    bottom = std::max(bottom, n.Depth);
  }
  const double x0 = left + 0.3 * (right - left), x1 = left + 0.6 * (right - left);
  const double z0 = 0.1 * bottom, z1 = 0.4 * bottom;
  AppTest::AddRectangle(Chart, Chart.ModelPolygons.size(), x0, z0, x1, z1).Props[Polygons::PropResistivity] = 5.0;
  Chart.RedrawModel();
}

// The window's runs plan with a machine whose memory a test sets.
class MemoryLimitTest : public AppTest::AppFixture {
 protected:
  TestMachine::TMachine Machine;
};

// A model the memory cannot hold is refused with a message that says why: the
// machine's memory (with the mesh options that make the mesh coarser, only as far
// as the mesh still resolves the survey) or the machine's load (with no call to
// coarsen); a model far below the machine's memory runs in 200 MiB. A refusal
// leaves the window sound and the calculated data of the last run in place.
TEST_F(MemoryLimitTest, ForwardBeyondTheMemoryIsRefusedWithItsReason) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  DrawBody(*f.PolygonChart1);
  f.SpeedButton6->Click();
  ASSERT_TRUE(f.Survey.ModelComputed);
  ASSERT_TRUE(f.CalculatedReady);
  ASSERT_GT(DC2dBEM::SystemSize, 0);
  const auto computed = CalculatedValues(f);
  f.Survey.Machine = &Machine;
  const std::string unknowns = std::to_string(DC2dBEM::SystemSize) + " unknowns";
  DC2dBEM::ReleaseStorage();
  const int64_t needed = DC2dBEM::MemoryForWavenumbers(1);
  constexpr int64_t MiB = int64_t{1} << 20;
  ASSERT_LT(needed, 100 * MiB);
  // Less than the coarsest mesh of the model needs.
  constexpr int64_t Tiny = 1024;
  using Texts = std::vector<std::string>;
  const struct {
    const char* Name;
    int64_t Available, Machine;
    double StartX, FactorX, FactorZ;
    Texts Shown, Absent;
  } cases[] = {
      {"a busy machine with 200 MiB free runs a small model", 200 * MiB, 0, 2.0, 0.1, 0.1, {}, {}},
      {"the machine is too small",
       Tiny,
       Tiny,
       2.0,
       0.1,
       0.1,
       {"too large for the memory of this computer", unknowns, "needs about", "\"FactorX\" (up to 0.5)",
        "\"FactorZ\" (up to 0.5)", "\"StartZ\" (up to 10)", "\"Program setup\""},
       {"\"StartX\"", "bad_alloc"}},
      {"the machine is too small and the mesh as coarse as the survey allows",
       Tiny,
       Tiny,
       2.0,
       0.5,
       0.5,
       {"too large for the memory of this computer", "\"StartZ\" (up to 10)"},
       {"\"StartX\"", "\"FactorX\"", "\"FactorZ\""}},
      {"the machine is busy",
       needed - 1,
       64 * needed,
       2.0,
       0.1,
       0.1,
       {"other programs", unknowns, "needs about", "run the model again"},
       {"too large", "coarser", "\"StartX\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    f.Survey.StartX = c.StartX;
    f.Survey.FactorX = c.FactorX;
    f.Survey.FactorZ = c.FactorZ;
    DC2dBEM::ReleaseStorage();
    Machine.Available = c.Available;
    Machine.Memory = c.Machine;
    const size_t prompts = Seam.Prompts().size();
    if (!c.Shown.empty()) Seam.AnswerMessage(mrOk);
    f.SpeedButton6->Click();
    if (c.Shown.empty()) {
      EXPECT_EQ(Seam.Prompts().size(), prompts);
      continue;
    }
    ASSERT_EQ(Seam.Prompts().size(), prompts + 1);
    const std::string text = Seam.Prompts().back().Text;
    for (const std::string& part : c.Shown) EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    for (const std::string& part : c.Absent) EXPECT_EQ(text.find(part), std::string::npos) << part << " in " << text;
    // The gauge is back at 0, the window takes commands, and the calculated data of
    // the last run stay with the model.
    EXPECT_EQ(f.GaugePosition(), 0);
    EXPECT_FALSE(DC2dBEM::Running);
    EXPECT_TRUE(f.GetEnabled());
    EXPECT_TRUE(f.CalculatedReady);
  }
  // With the memory back the same command computes the model again.
  f.Survey.Machine = &MachineResources::RealMachine();
  f.Survey.FactorX = f.Survey.FactorZ = 0.1;
  const size_t prompts = Seam.Prompts().size();
  f.SpeedButton6->Click();
  EXPECT_EQ(Seam.Prompts().size(), prompts);
  EXPECT_EQ(CalculatedValues(f), computed);
  EXPECT_EQ(f.GaugePosition(), 0);
}

// The mesh options the memory refusal advises raising, taken to StartX 10 and
// FactorX 1 on a Wenner line of 5 m spacing over a 10 ohm-m body in 100 ohm-m
// ground: every computed apparent resistivity stays within what the model allows
// (10 to 100 ohm-m; 0.1 % above the host for the quadrature), as at the default mesh.
TEST_F(MemoryLimitTest, TheCoarsestAdvisedMeshKeepsTheValuesWithinTheModelsRange) {
  const fs::path dir = fs::temp_directory_path() / ("kv_coarse_mesh_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string text = "Coarse mesh\n5\n1\n";
  std::string rows;
  int32_t count = 0;
  for (int n = 1; n <= 6; ++n)
    for (double x = 0.0; x + 15.0 * n <= 120.0; x += 5.0, ++count)
      rows += SysUtils::RoundTripText(x + 7.5 * n) + " " + SysUtils::RoundTripText(5.0 * n) + " 100\n";
  text += std::to_string(count) + "\n1\n0\n" + rows + "0\n0\n0\n0\n";
  const std::string file = (dir / "coarse.dat").string();
  std::string error;
  ASSERT_TRUE(FileStore::WriteFileAtomic(file, text, error)) << error;

  TMainForm& f = OpenForm();
  OpenThroughMenu(f, file);
  ASSERT_EQ(f.Survey.DataFileName, file);
  TPolygonChart& chart = *f.PolygonChart1;
  AppTest::AddRectangle(chart, chart.ModelPolygons.size(), 40.0, 2.0, 80.0, 8.0).Props[Polygons::PropResistivity] =
      10.0;
  chart.RedrawModel();
  for (const auto& [startX, factorX] : {std::pair{2.0, 0.1}, std::pair{10.0, 1.0}}) {
    SCOPED_TRACE("StartX " + std::to_string(startX) + ", FactorX " + std::to_string(factorX));
    f.Survey.StartX = startX;
    f.Survey.FactorX = factorX;
    f.SpeedButton6->Click();
    ASSERT_TRUE(f.Survey.ModelComputed);
    size_t values = 0;
    for (const osource& s : f.Survey.Asource)
      for (double rho : s.RhoACalc) {
        EXPECT_GE(rho, 10.0);
        EXPECT_LE(rho, 100.1);
        ++values;
      }
    EXPECT_EQ(values, static_cast<size_t>(count));
  }
  CloseForm();
  fs::remove_all(dir);
}

// ---------------------------------------------------------------- the whole program under a limit

// The address sanitizer reserves more address space than any of these limits leaves: the tests of
// the whole program run in the builds without it.
using ChildProcess::AddressSanitizer;

bool Contains(const std::string& Text, const std::string& Part) { return Text.find(Part) != std::string::npos; }

// Where the program shows its window: an X server of the tests' own (Xvfb, 1600 x 1000 pixels, as
// the program meets on a desktop) where one is installed, else the toolkit's offscreen platform.
class TDisplay {
 public:
  TDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
      ::close(fds[0]);
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
      }
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    ::close(fds[1]);
    if (pid < 0) {
      ::close(fds[0]);
      return;
    }
    // The server writes its display number once it takes connections; one that is not installed
    // closes the pipe without a word.
    std::string number;
    char c;
    while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    ::close(fds[0]);
    if (number.empty()) {
      waitpid(pid, nullptr, 0);
      return;
    }
    FServer = pid;
    FName = ":" + number;
  }
  ~TDisplay() {
    if (FServer <= 0) return;
    kill(FServer, SIGTERM);
    waitpid(FServer, nullptr, 0);
  }
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  // The X display's name, empty where the offscreen platform serves.
  const std::string& Name() const { return FName; }

 private:
  pid_t FServer = -1;
  std::string FName;
};

struct TProgramRun {
  int64_t LimitMB = 0;
  std::string Display;  // where the window was shown
  int Exit = -1;  // the exit status, 128 + the signal that ended it, or -1 when it had not ended in time
  std::string Output;  // what it printed, on its output and its error output
  bool WindowShown() const { return Contains(Output, "window shown"); }
  // The session went on to its end: the window was closed and the program ended as it does.
  bool WentOn() const { return Exit == 0 && WindowShown() && Contains(Output, "closing"); }
  // The program ended before its window with its own message, which names the limit that is too small.
  bool EndedWithItsMessage() const {
    return Exit == 1 && !WindowShown() &&
           Contains(Output, "The memory limit of " + std::to_string(LimitMB) + " MB is too small");
  }
  std::string Describe() const {
    return "under " + std::to_string(LimitMB) + " MB, " + Display + ": exit " + std::to_string(Exit) + "\n" + Output;
  }
};

// Runs the program (driven by the probe) on a copy of the Wenner example, under a limit on the
// address space of LimitMB million bytes, with settings of its own; a run that has not ended within
// two minutes (a program waiting for ever) is killed.
TProgramRun RunUnderLimit(const TDisplay& Display, int64_t LimitMB) {
  namespace fs = std::filesystem;
  const fs::path home = fs::temp_directory_path() / ("memory_limit_" + std::to_string(LimitMB));
  fs::remove_all(home);
  fs::create_directories(home / "config");
  const fs::path survey = home / "wenner.k2d";
  fs::copy_file(AppTest::ExampleFile("wenner.k2d"), survey);
  const std::string output = (home / "output.txt").string();
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(126);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("KV_CONFIG_DIR", (home / "config").c_str(), 1);
    if (Display.Name().empty()) {
      ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
      ::setenv("QT_QPA_PLATFORM", "xcb", 1);
      ::setenv("DISPLAY", Display.Name().c_str(), 1);
    }
    const rlim_t bytes = static_cast<rlim_t>(LimitMB) * 1000000;
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
    execl(KV_MEMORY_LIMIT_PROBE, KV_MEMORY_LIMIT_PROBE, survey.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  TProgramRun run;
  run.LimitMB = LimitMB;
  run.Display = Display.Name().empty() ? "offscreen" : "X display " + Display.Name();
  run.Exit = ChildProcess::WaitFor(pid, std::chrono::minutes(2));
  std::ifstream in(output);
  run.Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return run;
}

class WholeProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Display = new TDisplay; }
  static void TearDownTestSuite() {
    delete Display;
    Display = nullptr;
  }
  void SetUp() override {
    if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than these limits leave";
  }
  static TProgramRun Run(int64_t LimitMB) { return RunUnderLimit(*Display, LimitMB); }
  static TDisplay* Display;
};

TDisplay* WholeProgramTest::Display = nullptr;

// At the limits where the program ended by a signal or an abort (130 MB: its splash picture made
// from no pixels; 145 and 160 MB: the window's pictures after the model constructor, then the
// display's connection lost; 200 MB: the message box of a refused picture), it ends with its own
// message or the session goes on to its end, and where the window opened the session goes on.
TEST_F(WholeProgramTest, WhereItEndedByASignalTheProgramEndsWithItsMessageOrGoesOn) {
  for (const int64_t limit : {130, 145, 160, 200}) {
    const TProgramRun run = Run(limit);
    EXPECT_TRUE(run.EndedWithItsMessage() || run.WentOn()) << run.Describe();
    EXPECT_EQ(run.WindowShown(), run.WentOn()) << run.Describe();
  }
}

// The smallest limit at which the window opens, found in steps of 5 MB: there a picture that does
// not fit is refused with "Out of memory for a bitmap of ..." and the session goes on to its end, as
// it does at a few sizes above; at a few sizes below, every start ends with the program's message.
TEST_F(WholeProgramTest, FromTheSizeAtWhichTheWindowOpensTheSessionGoesOnAndBelowItTheStartSaysWhy) {
  constexpr int64_t Step = 5;
  int64_t below = 100, shown = 400;
  const TProgramRun large = Run(shown);
  ASSERT_TRUE(large.WentOn()) << large.Describe();
  while (shown - below > Step) {
    const int64_t middle = below + (shown - below) / Step / 2 * Step;
    const TProgramRun run = Run(middle);
    ASSERT_TRUE(run.EndedWithItsMessage() || run.WentOn()) << run.Describe();
    (run.WindowShown() ? shown : below) = middle;
  }
  RecordProperty("WindowOpensFromMB", std::to_string(shown));
  // At that limit a start can end with the program's message where the run before opened the
  // window (seen once with eight test programs running beside it): of three starts there, each
  // ends with its message or goes on, and one goes on.
  TProgramRun first = Run(shown);
  for (int32_t again = 0; again < 2 && !first.WentOn(); ++again) {
    EXPECT_TRUE(first.EndedWithItsMessage()) << first.Describe();
    first = Run(shown);
  }
  EXPECT_TRUE(first.WentOn()) << first.Describe();
  EXPECT_TRUE(Contains(first.Output, "box: Out of memory for a bitmap of")) << first.Describe();
  for (const int64_t above : {Step, 4 * Step, 10 * Step}) {
    const TProgramRun run = Run(shown + above);
    EXPECT_TRUE(run.WentOn()) << run.Describe();
  }
  for (const int64_t less : {below - Step, below - 4 * Step}) {
    const TProgramRun run = Run(less);
    EXPECT_TRUE(run.EndedWithItsMessage()) << run.Describe();
  }
}

}  // namespace

}  // namespace MemoryLimitTest
