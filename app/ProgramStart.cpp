#include "app/ProgramStart.h"

#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <fcntl.h>
#include <unistd.h>

#include <QString>
#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "app/Dearsetup.h"
#include "app/DrawingThreads.h"
#include "app/EditUnit.h"
#include "app/FileAssociation.h"
#include "app/PrSetupUn.h"
#include "app/ResMainForm.h"
#include "app/printsettings.h"
#include "chart/editors/PlotEditCha.h"
#include "chart/extras/ExtrasUnits.h"
#include "chart/series/PlotExport.h"
#include "numerics/Supermath2d.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Forms.h"
#include "views/Section2D.h"

namespace ProgramStart {

namespace {

// The toolkit's handler of its messages, which the program's own passes them on to.
QtMessageHandler ToolkitMessages = nullptr;
// The stack of a thread that asks for no size of its own, under a limit on the address space:
// the toolkit's pool, the display's and the message bus's threads need far less.
constexpr size_t ThreadStackUnderALimit = size_t{2} << 20;
// Set once the message loop runs: a fatal error of the toolkit then ends the session, before it the start.
bool SessionRuns = false;

// Whether the address space of the process is limited (`ulimit -v`), and the limit in MB.
bool MemoryLimited(unsigned long long& MB) noexcept {
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
  MB = static_cast<unsigned long long>(limit.rlim_cur / 1000000);
  return true;
}

// The most of the address space the process has held so far (VmPeak), in bytes; -1 where it cannot
// be read. Allocates nothing.
long long PeakAddressSpace() noexcept {
  const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[4096];
  ssize_t length = 0;
  for (ssize_t n; length < ssize_t(sizeof text) - 1 && (n = ::read(fd, text + length, sizeof text - 1 - length)) > 0;)
    length += n;
  ::close(fd);
  text[length < 0 ? 0 : length] = '\0';
  const char* at = std::strstr(text, "VmPeak:");
  if (!at) return -1;
  char* end = nullptr;
  const long long kB = std::strtoll(at + std::strlen("VmPeak:"), &end, 10);
  return end == at + std::strlen("VmPeak:") ? -1 : kB * 1024;
}

// Whether the memory was seen to run short under the limit of LimitBytes: a picture found no room,
// or the process came within a quarter of the limit (at least 32 MB) of it. A display lost or an
// error met far below the limit is not blamed on it. Allocates nothing.
bool MemorySeenShort(unsigned long long LimitBytes) noexcept {
  if (Graphics::MemoryFoundShort()) return true;
  const long long peak = PeakAddressSpace();
  if (peak < 0) return true;
  const unsigned long long margin = std::max(LimitBytes / 4, 32ULL << 20);
  return static_cast<unsigned long long>(peak) + margin >= LimitBytes;
}

// The cause of an end, as far as memory goes: the memory ran out for certain (an allocation failed),
// or it may have.
enum class TMemory { RanOut, MayHave };

// "<Opening><What>." and, under a limit on the address space where the memory ran out or was seen
// to run short, that the limit is too small, into Buffer. Allocates nothing, since the memory may
// be what ran out.
void FormatWhy(char* Buffer, size_t Size, const char* Opening, const char* What,
               TMemory Memory = TMemory::MayHave) noexcept {
  unsigned long long mb = 0;
  if (MemoryLimited(mb) && (Memory == TMemory::RanOut || MemorySeenShort(mb * 1000000)))
    std::snprintf(Buffer, Size,
                  "%s%s. The memory limit of %llu MB is too small for it: start the program with a larger limit "
                  "(ulimit -v).\n",
                  Opening, What, mb);
  else
    std::snprintf(Buffer, Size, "%s%s.\n", Opening, What);
}

// Says FormatWhy on the error output.
void SayWhy(const char* Opening, const char* What, TMemory Memory = TMemory::MayHave) noexcept {
  char text[1024];
  FormatWhy(text, sizeof text, Opening, What, Memory);
  std::fputs(text, stderr);
  std::fflush(stderr);
}

constexpr const char* StartFailed = "The program could not start: ";
constexpr const char* SessionEnded = "The program ends: ";

// The toolkit stops the process on a fatal error of its own (at the start, a plugin for the display
// that could not be loaded for lack of memory): its message is passed on, then the program says
// its own and ends with status 1 instead of the toolkit's abort. A message the memory has no room
// to format is dropped: the toolkit calls the handler where nothing may be thrown (a destructor),
// and its own formatting raises when memory is short.
void OnToolkitMessage(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) noexcept {
  try {
    if (ToolkitMessages)
      ToolkitMessages(Type, Context, Message);
    else
      std::fprintf(stderr, "%s\n", qPrintable(Message));
  } catch (...) {
  }
  if (Type != QtFatalMsg) return;
  SayWhy(SessionRuns ? SessionEnded : StartFailed, "the windowing toolkit stopped with a fatal error");
  std::_Exit(1);
}

// The start of the windowing toolkit under a limit on the address space. Its event loop would run
// on a library that ends the process (by a signal) when an allocation fails: the toolkit runs its
// own loop instead. And the toolkit can wait for ever inside its start once its memory ran out: a
// connection to the display that found no memory is closed, and the close waits for a thread of its
// own that nothing wakes. A start is ended for that only when it is seen: the process has used no
// processor time for StallSeconds and its address space has no room left for Room bytes. A start
// that is slow with memory to spare (a first font scan, a slow remote display, a busy machine) is
// waited for as long as it takes. Without a limit nothing changes.
class TToolkitStart {
 public:
  static constexpr int StallSeconds = 5;
  // Less room than this and the start cannot open the window anyway: its pictures need more.
  static constexpr size_t Room = size_t{16} << 20;
  // A second of this little processor time counts as a second without any.
  static constexpr int64_t IdleNanoseconds = 20000000;

  TToolkitStart() {
    unsigned long long mb = 0;
    if (!MemoryLimited(mb)) return;
    FLimited = true;
    FHadNoGlib = qEnvironmentVariableIsSet(NoGlib);
    if (!FHadNoGlib) qputenv(NoGlib, "1");
    FormatWhy(StuckText, sizeof StuckText, StartFailed, "the windowing toolkit ran out of memory in its start",
              TMemory::RanOut);
    LastProcessorTime = ProcessorTime();
    IdleSeconds = 0;
    CatchFaults();
    struct sigaction tick {};
    tick.sa_handler = Tick;
    tick.sa_flags = SA_RESTART;
    sigemptyset(&tick.sa_mask);
    ::sigaction(SIGALRM, &tick, &FOldAction);
    const itimerval everySecond{{1, 0}, {1, 0}};
    ::setitimer(ITIMER_REAL, &everySecond, nullptr);
  }
  ~TToolkitStart() {
    if (!FLimited) return;
    const itimerval stop{};
    ::setitimer(ITIMER_REAL, &stop, nullptr);
    ::sigaction(SIGALRM, &FOldAction, nullptr);
    ::sigaction(SIGSEGV, &FOldSegv, nullptr);
    ::sigaction(SIGBUS, &FOldBus, nullptr);
    // Programs the session starts (a mail program, the desktop's file opener) keep their own loop.
    if (!FHadNoGlib) qunsetenv(NoGlib);
  }
  TToolkitStart(const TToolkitStart&) = delete;
  TToolkitStart& operator=(const TToolkitStart&) = delete;

 private:
  static int64_t ProcessorTime() noexcept {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
  }
  // Whether the address space still has room for Room bytes: reserved and given back at once.
  static bool RoomLeft() noexcept {
    void* block = ::mmap(nullptr, Room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) return false;
    ::munmap(block, Room);
    return true;
  }
  // Once a second, from the timer's signal: only what a signal handler may call.
  static void Tick(int) {
    const int savedErrno = errno;
    const int64_t now = ProcessorTime();
    IdleSeconds = now - LastProcessorTime < IdleNanoseconds ? IdleSeconds + 1 : 0;
    LastProcessorTime = now;
    if (IdleSeconds >= StallSeconds && !RoomLeft()) {
      [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, StuckText, std::strlen(StuckText));
      std::_Exit(1);
    }
    errno = savedErrno;
  }

  // Libraries of the display's start (the keyboard map's) use memory they asked for without
  // checking that they got it: under a limit that has no room left they end the process by a
  // segmentation fault. Where the memory was seen to run short, the start says so and ends with
  // status 1; any other fault keeps its default action and ends the process as before.
  void CatchFaults() noexcept {
    static char faultStack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = faultStack;
    alternate.ss_size = sizeof faultStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction fault {};
    fault.sa_handler = Fault;
    fault.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&fault.sa_mask);
    ::sigaction(SIGSEGV, &fault, &FOldSegv);
    ::sigaction(SIGBUS, &fault, &FOldBus);
  }
  static void Fault(int Signal) {
    unsigned long long mb = 0;
    if (MemoryLimited(mb) && MemorySeenShort(mb * 1000000)) {
      [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, StuckText, std::strlen(StuckText));
      std::_Exit(1);
    }
    // SA_RESETHAND put the default action back: the fault, met again on return, ends the process.
    (void)Signal;
  }

  static constexpr const char* NoGlib = "QT_NO_GLIB";
  static inline char StuckText[1024] = {};
  static inline volatile sig_atomic_t IdleSeconds = 0;
  static inline int64_t LastProcessorTime = 0;
  bool FLimited = false, FHadNoGlib = false;
  struct sigaction FOldAction {}, FOldSegv {}, FOldBus {};
};

// A start that failed, once it said why, ends the process at once with status 1: the windows made
// so far are not freed, nor is the toolkit, whose end can wait for ever for a thread of its own
// that found no memory; the system takes back what the process holds.
[[noreturn]] void EndFailedStart() noexcept {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

void BeforeAnythingElse() {
  // Under a limit on the address space, what the threads reserve beside what they use moved the
  // room a start had by tens of MB from one start to the next: under 200 to 215 MB, 50 MB above
  // the size at which the window opened, about one start in twenty ended at its first icon, or
  // with a glyph or the display's shared memory finding no room. Before any thread runs, every
  // thread is given the one arena of the allocator (an arena of its own reserves 64 MB), and a
  // thread that asks for no stack size of its own ThreadStackUnderALimit instead of the main
  // thread's 8 MB (the toolkit's threads: the display's reader, the message bus, its pool). The
  // peak address space of a session under 400 MB fell from 294-299 MB to 190-193 MB, and none of
  // 192 starts under 200 to 220 MB ended so.
  if (DrawingThreads::ShareMemoryPoolsUnderALimit()) {
    pthread_attr_t defaults;
    if (pthread_getattr_default_np(&defaults) == 0) {
      size_t stack = 0;
      if (pthread_attr_getstacksize(&defaults, &stack) == 0 && stack > ThreadStackUnderALimit &&
          pthread_attr_setstacksize(&defaults, ThreadStackUnderALimit) == 0)
        pthread_setattr_default_np(&defaults);
      pthread_attr_destroy(&defaults);
    }
  }
  InstallTerminateHandler();
}

void InstallTerminateHandler() {
  std::set_terminate([] {
    const char* opening = SessionRuns ? SessionEnded : StartFailed;
    if (const std::exception_ptr raised = std::current_exception()) {
      try {
        std::rethrow_exception(raised);
      } catch (const std::bad_alloc&) {
        SayWhy(opening, "out of memory", TMemory::RanOut);
      } catch (const std::exception& failure) {
        SayWhy(opening, failure.what());
      } catch (...) {
        SayWhy(opening, "an error it cannot name");
      }
    } else {
      SayWhy(opening, "an error it cannot name");
    }
    EndFailedStart();
  });
}

void PrepareProcess() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

int RunProgram(int argc, char** argv, const std::function<void()>& Started) {
  PrepareProcess();
  ToolkitMessages = qInstallMessageHandler(OnToolkitMessage);
  Application->OnEndedByToolkit = [] { SayWhy(SessionEnded, "its connection to the display broke"); };
  // A start that runs out of memory (under a limit on the address space) ends with
  // a message that says so, not with an exception nobody catches. Once the window
  // runs, the toolkit's event dispatch catches what its handlers raise.
  try {
    {
      const TToolkitStart toolkitStart;
      Application->Initialize(argc, argv);
    }
    Application->Title = "KelmVev2Er";
    if (Started) Started();
    if (!DrawingThreads::StartForProgram()) EndFailedStart();
    // The numerical core writes numbers in the user's locale and resolves system
    // colours through the platform, which it cannot call itself.
    Supermath2d::SetLocaleDecimalSeparator(FormatSettings.DecimalSeparator);
    Supermath2d::SetSystemColorResolver([](int32_t c) { return ColorToRGB(c); });
    Section2D::RegisterClasses();
    Registry::FinishInterruptedWrites();
    ResMainForm::MainForm = Application->CreateForm<TMainForm>();
    EditUnit::EditForm = Application->CreateForm<TEditForm>();
    EditUnit::EditForm->Attach(*ResMainForm::MainForm);
    // The association is written by the program only, never by tests that create
    // the main window, so that they leave the desktop of the user alone.
    FileAssociation::RegisterFileAssociation(FileAssociation::UserDataDir(), "k2d", "KelmVev2er data", "kelmvev2er",
                                             Application->ExeName());
    Dearsetup::Defarray = Application->CreateForm<TDefarray>();
    PrSetupUn::SetupForm = Application->CreateForm<TSetupForm>();
    printsettings::prntset = Application->CreateForm<Tprntset>();
  } catch (const std::exception& failure) {
    ReportFailedStart(failure);
    EndFailedStart();
  }
  SessionRuns = true;
  Application->Run();
  // Mail attachments are kept until the mail program had its chance to read them.
  PlotExport::RemoveKeptTempFiles();
  ChartEditors::Finalize();
  ExtrasUnits::Finalization();
  return 0;
}

void ReportFailedStart(const std::exception& Failure) noexcept {
  // Said on the error output only: a box needs the memory that ran out, and one that
  // cannot be drawn would leave the program waiting, unseen, for a click.
  if (dynamic_cast<const std::bad_alloc*>(&Failure))
    SayWhy(StartFailed, "out of memory", TMemory::RanOut);
  else
    SayWhy(StartFailed, Failure.what());
}

}  // namespace ProgramStart
