// A model that does not fit in the memory: Forward is refused with a message that
// names the system size, the memory needed and why it is short, and the window
// stays as it was. The whole program under a limit on its address space: it ends
// with a message of its own where the limit is too small for its window, and from
// the size at which the window opens a picture that does not fit is refused and the
// session goes on; never a signal.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <QGuiApplication>

#include "app/ModelConstruct.h"
#include "app/tests/AppTestSupport.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/FileStore.h"
#include "testsupport/ChildProcess.h"
#include "testsupport/TestData.h"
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

// A dialog made when the memory has no room left for a picture (a limit on the address space) opens
// at its design width: the Model constructor measured its texts on a picture of its own, whose
// refusal ended the command that opened it, and a survey named on the command line was not opened.
// In a child process, which the limit goes with.
TEST_F(MemoryLimitTest, ADialogMadeWithNoRoomForAPictureOpens) {
  if (ChildProcess::AddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than a limit leaves";
  if (QGuiApplication::platformName() != "offscreen")
    GTEST_SKIP() << "the child process would share its parent's connection to the display";
  const pid_t pid = fork();
  if (pid == 0) {
    if (!ChildProcess::LimitAddressSpace(int64_t{2} << 20)) _exit(ChildProcess::LimitNotSet);
    if (Graphics::ToolkitKeepsRoom(4)) _exit(2);  // the picture would have had room
    try {
      auto* dialog = Create<TModConstr>(nullptr);
      const bool made = dialog->GetClientWidth() > 0;
      dialog->Free();
      _exit(made ? 0 : 4);
    } catch (...) {
      _exit(3);
    }
  }
  const int status = ChildProcess::WaitFor(pid, std::chrono::minutes(1));
  if (status == ChildProcess::LimitNotSet) GTEST_SKIP() << "the hard limit on the address space leaves no room for the test";
  EXPECT_EQ(status, 0) << "3: making the dialog raised; 2: the limit left room for a picture";
}

// A model chart laid out for the first time with the memory short (a survey opened under a limit
// on the address space, after the Model constructor is answered) takes its scales: it laid itself
// out on a picture of its own, made at the first layout, whose refusal ("Out of memory for a bitmap
// of 1 x 1") ended the opening, and the survey was not shown. In a child process, which the limit
// goes with.
TEST_F(MemoryLimitTest, AModelChartFirstLaidOutWithNoRoomForAPictureTakesItsScales) {
  if (ChildProcess::AddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than a limit leaves";
  if (QGuiApplication::platformName() != "offscreen")
    GTEST_SKIP() << "the child process would share its parent's connection to the display";
  auto* chart = Create<TPolygonChart>(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!ChildProcess::LimitAddressSpace(int64_t{2} << 20)) _exit(ChildProcess::LimitNotSet);
    if (Graphics::ToolkitKeepsRoom(4)) _exit(2);  // the picture would have had room
    try {
      chart->Resize(600, 300);
      _exit(chart->BottomAxis()->AxisLength > 0 && chart->LeftAxis()->AxisLength > 0 ? 0 : 4);
    } catch (...) {
      _exit(3);
    }
  }
  const int status = ChildProcess::WaitFor(pid, std::chrono::minutes(1));
  chart->Free();
  if (status == ChildProcess::LimitNotSet) GTEST_SKIP() << "the hard limit on the address space leaves no room for the test";
  EXPECT_EQ(status, 0) << "3: the layout raised; 4: no scales; 2: the limit left room for a picture";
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
    FNumber = number;
  }
  ~TDisplay() {
    if (FServer <= 0) return;
    kill(FServer, SIGTERM);
    waitpid(FServer, nullptr, 0);
  }
  TDisplay(const TDisplay&) = delete;
  TDisplay& operator=(const TDisplay&) = delete;

  // The X display's name, empty where the offscreen platform serves.
  std::string Name() const { return FNumber.empty() ? std::string() : ":" + FNumber; }
  // The server's local socket.
  std::string Socket() const { return "/tmp/.X11-unix/X" + FNumber; }

 private:
  pid_t FServer = -1;
  std::string FNumber;
};

// A display that answers slowly, as a remote one over a congested line does: a proxy on the local
// network in front of the tests' X server, which holds back everything the server says on a
// connection until Hold has passed since the connection was made, and then passes it on.
class TSlowDisplay {
 public:
  TSlowDisplay(const TDisplay& Server, std::chrono::seconds Hold) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return;
    const int on = 1;
    ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    for (int number = 60; number < 100 && FNumber < 0; ++number) {
      sockaddr_in at{};
      at.sin_family = AF_INET;
      at.sin_port = htons(static_cast<uint16_t>(6000 + number));
      at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0) FNumber = number;
    }
    if (FNumber < 0 || ::listen(listener, 8) != 0) {
      ::close(listener);
      FNumber = -1;
      return;
    }
    FProxy = fork();
    if (FProxy == 0) {
      Serve(listener, Server.Socket(), Hold);
      _exit(0);
    }
    ::close(listener);
  }
  ~TSlowDisplay() {
    if (FProxy <= 0) return;
    kill(FProxy, SIGTERM);
    waitpid(FProxy, nullptr, 0);
  }
  TSlowDisplay(const TSlowDisplay&) = delete;
  TSlowDisplay& operator=(const TSlowDisplay&) = delete;

  std::string Name() const { return FProxy > 0 ? "127.0.0.1:" + std::to_string(FNumber) : std::string(); }
  // A program on a display over a line shares no memory with the server: the toolkit is told so,
  // as it is on a remote display, since the proxy passes bytes and no memory handles.
  static std::vector<std::string> Environment() { return {"QT_XCB_NO_MITSHM=1"}; }

 private:
  struct TLink {
    int Client = -1, Server = -1;
    std::chrono::steady_clock::time_point Opened;
    std::string Held;  // what the server said and the client has not been given yet
  };

  static bool Pass(int From, std::string& To) {
    char buffer[65536];
    const ssize_t n = ::read(From, buffer, sizeof buffer);
    if (n <= 0) return false;
    To.append(buffer, static_cast<size_t>(n));
    return true;
  }
  static bool WriteAll(int To, const std::string& Text) {
    for (size_t done = 0; done < Text.size();) {
      const ssize_t n = ::write(To, Text.data() + done, Text.size() - done);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  static void Serve(int Listener, const std::string& ServerSocket, std::chrono::seconds Hold) {
    std::vector<TLink> links;
    for (;;) {
      std::vector<pollfd> watched{{Listener, POLLIN, 0}};
      for (const TLink& l : links) {
        watched.push_back({l.Client, POLLIN, 0});
        watched.push_back({l.Server, POLLIN, 0});
      }
      ::poll(watched.data(), watched.size(), 100);
      const size_t watchedLinks = links.size();
      if (watched[0].revents & POLLIN) {
        TLink link;
        link.Client = ::accept(Listener, nullptr, nullptr);
        link.Server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::snprintf(at.sun_path, sizeof at.sun_path, "%s", ServerSocket.c_str());
        link.Opened = std::chrono::steady_clock::now();
        if (link.Client >= 0 && link.Server >= 0 &&
            ::connect(link.Server, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
          links.push_back(link);
      }
      const auto now = std::chrono::steady_clock::now();
      for (size_t i = 0; i < watchedLinks; ++i) {
        TLink& l = links[i];
        bool open = true;
        std::string toServer;
        if (watched[1 + 2 * i].revents & (POLLIN | POLLHUP)) open = Pass(l.Client, toServer) && WriteAll(l.Server, toServer);
        if (open && (watched[2 + 2 * i].revents & (POLLIN | POLLHUP))) open = Pass(l.Server, l.Held);
        if (open && now - l.Opened >= Hold && !l.Held.empty()) {
          open = WriteAll(l.Client, l.Held);
          l.Held.clear();
        }
        if (!open) {
          ::close(l.Client);
          ::close(l.Server);
          links.erase(links.begin() + static_cast<std::ptrdiff_t>(i));
          break;
        }
      }
    }
  }

  int FNumber = -1;
  pid_t FProxy = -1;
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
  // The program ended at once with its message when its connection to the display broke (the
  // display's own library found no memory for what the display sent), naming the limit.
  bool EndedWhenTheDisplayBroke() const {
    return Exit == 1 && Contains(Output, "its connection to the display broke") &&
           Contains(Output, "The memory limit of " + std::to_string(LimitMB) + " MB is too small");
  }
  // The program never ran: the system's loader found no room to load it, or a library of the
  // system found no memory for its own set-up, which runs before any of the program, and ended
  // the process with words of its own.
  bool NeverRan() const {
    return Exit > 0 && !WindowShown() && !Contains(Output, "The program could not start") &&
           (Contains(Output, "error while loading shared libraries") || Contains(Output, "cannot allocate") ||
            Contains(Output, "Out of memory"));
  }
  // Whether a message box said the same text twice: a refused picture is said once.
  bool SaidTwice() const {
    std::vector<std::string> said;
    for (size_t at = Output.find("box: "); at != std::string::npos; at = Output.find("box: ", at + 1)) {
      const std::string line = Output.substr(at, Output.find('\n', at) - at);
      if (std::find(said.begin(), said.end(), line) != said.end()) return true;
      said.push_back(line);
    }
    return false;
  }
  std::string Describe() const {
    return "under " + std::to_string(LimitMB) + " MB, " + Display + ": exit " + std::to_string(Exit) + "\n" + Output;
  }
};

// The program (driven by the probe) started on a copy of the Wenner example, under a limit on the
// address space of LimitMB million bytes, with settings of its own.
class TProgramStart {
 public:
  // Environment: further NAME=value settings of the program's environment.
  // Survey: the file the program opens (a copy is opened), the Wenner example when empty.
  TProgramStart(const std::string& Display, int64_t LimitMB, const std::vector<std::string>& Environment = {},
                const std::string& Survey = {}) {
    FRun.LimitMB = LimitMB;
    FRun.Display = Display.empty() ? "offscreen" : "X display " + Display;
    FHome = fs::temp_directory_path() / ("memory_limit_" + std::to_string(LimitMB) + "_" + std::to_string(::getpid()));
    fs::remove_all(FHome);
    fs::create_directories(FHome / "config");
    const std::string from = Survey.empty() ? AppTest::ExampleFile("wenner.k2d") : Survey;
    const fs::path survey = FHome / fs::path(from).filename();
    fs::copy_file(from, survey);
    const std::string output = (FHome / "output.txt").string();
    FPid = fork();
    if (FPid == 0) {
      const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(126);
      ::setenv("HOME", FHome.c_str(), 1);
      ::setenv("KV_CONFIG_DIR", (FHome / "config").c_str(), 1);
      if (Display.empty()) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
      } else {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("DISPLAY", Display.c_str(), 1);
      }
      for (const std::string& setting : Environment) {
        const size_t equals = setting.find('=');
        ::setenv(setting.substr(0, equals).c_str(), setting.substr(equals + 1).c_str(), 1);
      }
      const rlim_t bytes = static_cast<rlim_t>(LimitMB) * 1000000;
      const rlimit limit{bytes, bytes};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(125);
      execl(KV_MEMORY_LIMIT_PROBE, KV_MEMORY_LIMIT_PROBE, survey.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  TProgramStart(const TProgramStart&) = delete;
  TProgramStart& operator=(const TProgramStart&) = delete;

  // Whether the program has said Text on its output so far.
  bool Said(const std::string& Text) const {
    std::ifstream in(FHome / "output.txt");
    return Contains(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), Text);
  }

  // Waits for the program's end; a program that has not ended within Wait (one waiting for ever)
  // is killed.
  TProgramRun Finish(std::chrono::milliseconds Wait = std::chrono::minutes(2)) {
    FRun.Exit = ChildProcess::WaitFor(FPid, Wait);
    std::ifstream in(FHome / "output.txt");
    FRun.Output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    in.close();
    std::error_code ignored;
    fs::remove_all(FHome, ignored);
    return FRun;
  }

 private:
  TProgramRun FRun;
  fs::path FHome;
  pid_t FPid = -1;
};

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
  static TProgramRun Run(int64_t LimitMB) { return TProgramStart(Display->Name(), LimitMB).Finish(); }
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

// Under a limit the threads keep to the one arena of the allocator and to stacks of 2 MB where
// they ask for none of their own: a session under 400 MB held 294 to 299 MB of the address space
// at its peak with the 8 MB stacks of the toolkit's threads (its pool starts one per processor,
// eight where this was written), and under 200 to 215 MB, where that left the toolkit too little,
// about one start in twenty ended at its first icon or lost the display. It holds 190 to 193 MB so.
TEST_F(WholeProgramTest, UnderALimitTheThreadsHoldLittleOfTheAddressSpaceBesideWhatTheyUse) {
  const TProgramRun run = Run(400);
  ASSERT_TRUE(run.WentOn()) << run.Describe();
  const size_t at = run.Output.find("peak address space ");
  ASSERT_NE(at, std::string::npos) << run.Describe();
  const long long peakMB = std::atoll(run.Output.c_str() + at + std::strlen("peak address space "));
  EXPECT_GT(peakMB, 0) << run.Describe();
  EXPECT_LT(peakMB, 250) << run.Describe();
}

// The smallest limit at which the window opens, found in steps of 5 MB: just above it a picture that
// does not fit is refused once with "Out of memory for a bitmap of ..." and the session goes on to its end,
// as it does at a few sizes above; at a few sizes below, every start ends with the program's message.
// Below that, in steps of 1 MB down to where the system cannot load the program or its libraries find
// no memory for their own set-up, every start ends with the program's message too, or, where the size
// at which the window opens moved below the one found, opens it and goes on; among them was a start
// that waited for ever (at 116 and
// 117 MB where this was written: the toolkit's connection to the display found no memory, and its
// close waited for a thread that nothing woke), ended after 30 s as if it had been slow.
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
  // The size at which the window opens moves by a few MB from one start to the next (with eight test
  // programs beside it, a start at the size found ended with the program's message three times): the
  // refused picture is looked for from that size up, a MB at a time.
  bool refused = false;
  for (int64_t limit = shown; limit < shown + 2 * Step && !refused; ++limit) {
    const TProgramRun run = Run(limit);
    EXPECT_TRUE(run.EndedWithItsMessage() || run.WentOn()) << run.Describe();
    EXPECT_FALSE(run.SaidTwice()) << run.Describe();
    refused = run.WentOn() && Contains(run.Output, "box: Out of memory for a bitmap of");
  }
  EXPECT_TRUE(refused) << "no start from " << shown << " MB had a picture refused and went on";
  for (const int64_t above : {4 * Step, 10 * Step}) {
    const TProgramRun run = Run(shown + above);
    EXPECT_TRUE(run.WentOn()) << run.Describe();
  }
  // Four starts at a time, from the largest size the window did not open at down, until no start of
  // a batch ran any of the program.
  int32_t stalled = 0;
  bool ran = true;
  for (int64_t top = below; top > 0 && ran; top -= 4) {
    std::vector<std::unique_ptr<TProgramStart>> batch;
    for (int64_t limit = top; limit > top - 4 && limit > 0; --limit)
      batch.push_back(std::make_unique<TProgramStart>(Display->Name(), limit));
    ran = false;
    for (auto& start : batch) {
      const TProgramRun run = start->Finish();
      if (run.NeverRan()) continue;
      ran = true;
      // A start below the size found may still open the window (on two processors one did under
      // 134 MB): it must then go on to its end, as above.
      EXPECT_TRUE(run.EndedWithItsMessage() || run.WentOn()) << run.Describe();
      if (Contains(run.Output, "ran out of memory in its start")) ++stalled;
    }
  }
  RecordProperty("StartsThatFoundNoMemoryAndWaited", std::to_string(stalled));
}

// Started on a survey under the limits just above the size at which the window opens, the program
// opens the survey once the Model constructor is answered, though the pictures of the window, of the
// constructor and of the model chart's first layout find no room: the layout's picture was refused
// ("Out of memory for a bitmap of 1 x 1.") and ended the opening, and the window kept no survey for
// the rest of the session (at 152 and 153 MB where this was written, the window opening from 152 MB).
// Each refused picture is said once, and the session goes on to its end. The size at which the window
// opens is found in steps of 5 MB down, and the sizes above it are tried a MB at a time.
TEST_F(WholeProgramTest, JustAboveWhereTheWindowOpensTheSurveyNamedAtStartOpens) {
  const std::string shownTitle = "title: KelmVev2Er [wenner.k2d]";
  int64_t below = 200;
  while (below > 100 && Run(below).WindowShown()) below -= 5;
  ASSERT_GT(below, 100) << "the window opened under every limit tried";
  bool refusedAndOpened = false;
  for (int64_t limit = below + 1; limit <= below + 10; ++limit) {
    const TProgramRun run = Run(limit);
    EXPECT_TRUE(run.EndedWithItsMessage() || run.WentOn()) << run.Describe();
    if (!run.WindowShown()) continue;
    EXPECT_TRUE(Contains(run.Output, shownTitle)) << run.Describe();
    EXPECT_FALSE(run.SaidTwice()) << run.Describe();
    refusedAndOpened = refusedAndOpened || (Contains(run.Output, "box: Out of memory for a bitmap of") &&
                                            Contains(run.Output, shownTitle));
  }
  EXPECT_TRUE(refusedAndOpened) << "no start from " << below << " MB up had a picture refused and opened the survey";
}

// A window closed with the memory used up (the probe takes the address space left just before it
// closes the window) closes at the first asking, its settings lost with the platform's words: every
// close was refused with "Out of memory" for as long as the memory stayed short, and the session
// could not be ended.
TEST_F(WholeProgramTest, AWindowClosedWithTheMemoryUsedUpClosesAtOnce) {
  const TProgramRun run = TProgramStart(Display->Name(), 400, {"KV_PROBE_FULL_AT_CLOSE=1"}).Finish();
  EXPECT_EQ(run.Output.find("closing"), run.Output.rfind("closing")) << run.Describe();
  // With not a byte left, the display's own library may find no memory for what the display sends
  // (one start in forty with eight beside it on two processors): the program then ends at once with
  // its message, which is as good an end as any left to it.
  if (!run.EndedWhenTheDisplayBroke()) {
    EXPECT_TRUE(run.WentOn()) << run.Describe();
    EXPECT_TRUE(Contains(run.Output, "Out of memory")) << run.Describe();
  }
}

// A start that waits long for its display (a remote one over a slow line), with memory to spare under
// its limit, opens the window and the session goes on: after 30 s it was ended with a message that
// the memory limit was too small.
TEST_F(WholeProgramTest, AStartThatWaitsLongForItsDisplayUnderALimitWithRoomOpensTheWindow) {
  if (Display->Name().empty()) GTEST_SKIP() << "no X server to stand behind a slow display";
  const TSlowDisplay slow(*Display, std::chrono::seconds(40));
  ASSERT_FALSE(slow.Name().empty()) << "no port for the slow display";
  const auto start = std::chrono::steady_clock::now();
  const TProgramRun run = TProgramStart(slow.Name(), 400, TSlowDisplay::Environment()).Finish();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(40));
  EXPECT_TRUE(run.WentOn()) << run.Describe();
}

// A display that goes away under a limit far above what the session holds (6000 MB, the session at
// about 200 MB) ends the program with its message, which does not blame the limit: it said "The
// memory limit of 6000 MB is too small for it" though no memory had run short.
TEST_F(WholeProgramTest, ADisplayLostFarBelowTheLimitIsNotBlamedOnTheLimit) {
  auto server = std::make_unique<TDisplay>();
  if (server->Name().empty()) GTEST_SKIP() << "no X server to take away";
  TProgramStart start(server->Name(), 6000, {"KV_PROBE_STAY=1"});
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!start.Said("window shown") && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  server.reset();
  const TProgramRun run = start.Finish();
  ASSERT_TRUE(run.WindowShown()) << run.Describe();
  EXPECT_EQ(run.Exit, 1) << run.Describe();
  EXPECT_TRUE(Contains(run.Output, "The program ends: its connection to the display broke.")) << run.Describe();
  EXPECT_FALSE(Contains(run.Output, "memory limit")) << run.Describe();
}

// The same inversion run three times in one session with Ctrl+Z between (the bodies go back to
// the values they started from), under a limit on the address space that leaves the run room for
// some of its wavenumbers at once (12 of 20 where this was written): each run ends alike, with the
// same closing message, whatever the runs before it left behind. A real line over relief with
// eight bodies in two rows; the three runs take about a minute each.
TEST_F(MemoryLimitTest, TheSameInversionRunThreeTimesUnderALimitEndsAlikeEachTime) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
  constexpr int64_t LimitMB = 650;
  const std::string line = TestData::File("res2dinv/res2dinv-dd.dat");
  // The project: the line with eight bodies in two rows, saved as the user saves it.
  const fs::path dir = fs::temp_directory_path() / ("kv_inversion_limit_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string project = (dir / "bodies.k2d").string();
  {
    TMainForm& f = OpenForm();
    OpenThroughMenu(f, line);
    TPolygonChart& c = *f.PolygonChart1;
    const double w = c.XMax - c.XMin, h = c.ZMax - c.ZMin;
    for (int column = 0; column < 4; ++column) {
      const double x0 = c.XMin + (0.1 + 0.2 * column) * w, x1 = x0 + 0.15 * w;
      // Below the ground of the columns' stretch: the deepest node of the frame's top there.
      double ground = c.ZMin;
      for (const Tnode& n : c.ModelNodes)
        if (n.X >= x0 - 0.05 * w && n.X <= x1 + 0.05 * w && n.Depth < c.ZMin + 0.7 * h) ground = std::max(ground, n.Depth);
      const double room = c.ZMax - ground;
      for (int row = 0; row < 2; ++row) {
        const double z0 = ground + (0.1 + 0.4 * row) * room;
        AppTest::AddRectangle(c, c.ModelPolygons.size(), x0, z0, x1, z0 + 0.3 * room)
            .Props[Polygons::PropResistivity] = row == 0 ? 30.0 : 3000.0;
      }
    }
    c.RedrawModel();
    ASSERT_TRUE(f.Survey.WriteSurveyFile(project, true, true));
    CloseForm();
  }
  const TProgramRun run = TProgramStart("", LimitMB, {"KV_PROBE_INVERSIONS=3"}, project).Finish(std::chrono::minutes(20));
  fs::remove_all(dir);
  ASSERT_TRUE(run.WentOn()) << run.Describe();
  std::vector<std::string> ends;
  for (size_t at = run.Output.find("box: "); at != std::string::npos; at = run.Output.find("box: ", at + 1))
    ends.push_back(run.Output.substr(at, run.Output.find('\n', at) - at));
  ASSERT_EQ(ends.size(), 3u) << run.Describe();
  for (const std::string& end : ends) {
    EXPECT_EQ(end.rfind("box: Inversion ended", 0), 0u) << run.Describe();
    EXPECT_EQ(end, ends[0]) << run.Describe();
  }
}

}  // namespace

}  // namespace MemoryLimitTest
