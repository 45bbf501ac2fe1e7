// The whole program, driven as a person at the screen would drive it, for the tests that run it
// under a limit on the address space in a process of their own:
//   MemoryLimitProbe <survey file>
// The program starts as it does for a user (the same start-up and message loop) and opens the file.
// A timer then answers every modal window with Enter (the model constructor, each message box, the
// question to save), and while none is open takes the next step: the main window is resized three
// times, which makes every picture of the window again, and then closed. It prints what it did on
// its output: "window shown", the text of each message box it answered, the peak of its address
// space ("peak address space <N> MB"), the window's title ("title: <title>") and "closing"; the exit status
// is the program's. With KV_PROBE_STAY set it takes no step once the window shows the survey: the
// session stays until something else ends it. With KV_PROBE_INVERSIONS=<n> set it runs the
// Inversion command n times instead of resizing the window, with Ctrl+Z after each run, and says
// after each "run <i>: <n> wavenumbers at once, <m> in all, peak address space <N> MB" (the most the
// process held while that run went on).
#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <sys/mman.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/ProgramStart.h"
#include "app/ResMainForm.h"
#include "numerics/DC2dBEM.h"

namespace {

// The sizes the main window takes in turn: smaller, larger than the screen of the tests, between.
constexpr QSize Sizes[] = {{1000, 700}, {1600, 1000}, {1300, 900}};

void Say(const std::string& Text) {
  std::printf("%s\n", Text.c_str());
  std::fflush(stdout);
}

// With KV_PROBE_FULL_AT_CLOSE set, the address space left is taken (reserved, never touched) before
// the window is closed, as another part of a busy session might have taken it: the close then
// finds no memory for the settings it writes nor for a message.
void TakeTheAddressSpaceLeft() {
  for (size_t chunk = size_t(1) << 20; chunk >= 4096; chunk /= 2)
    while (mmap(nullptr, chunk, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0) != MAP_FAILED) {
    }
  // And what the allocator still holds free, block by block, each kept in a list so that none of
  // the allocations can be left out.
  static void* taken = nullptr;
  for (size_t block = size_t(1) << 16; block >= sizeof(void*); block /= 2)
    while (void* more = std::malloc(block)) {
      *static_cast<void**>(more) = taken;
      taken = more;
    }
}

// "peak address space <N> MB": the most of the address space the process has held so far, as the
// system counts it against a limit.
void SayPeakAddressSpace() {
  if (FILE* status = std::fopen("/proc/self/status", "r")) {
    char line[256];
    long long kB = -1;
    while (std::fgets(line, sizeof line, status))
      if (std::sscanf(line, "VmPeak: %lld kB", &kB) == 1) break;
    std::fclose(status);
    if (kB >= 0) Say("peak address space " + std::to_string(kB * 1024 / 1000000) + " MB");
  }
}

// The address space the process holds now (bytes), from its status.
long long MappedBytes() {
  std::ifstream status("/proc/self/status");
  for (std::string key; status >> key;) {
    long long kB = 0;
    if (key == "VmSize:" && status >> kB) return kB * 1024;
    status.ignore(1 << 16, '\n');
  }
  return 0;
}

// The most of the address space the process holds while an inversion runs, sampled by a thread
// of its own (the allocator's peak cannot be set back between runs).
class TPeakWatch {
 public:
  TPeakWatch()
      : FThread([this] {
          while (!FStop) {
            const long long now = MappedBytes();
            for (long long was = FPeak; now > was && !FPeak.compare_exchange_weak(was, now);) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  ~TPeakWatch() {
    FStop = true;
    FThread.join();
  }
  long long Peak() const { return FPeak; }

 private:
  std::atomic<bool> FStop{false};
  std::atomic<long long> FPeak{0};
  std::thread FThread;
};

// Ctrl+Z as the keyboard gives it to the window.
void CtrlZ(TMainForm& Form) {
  constexpr uint16_t KeyCtrl = 17, KeyZ = 90;
  uint16_t key = KeyCtrl;
  Form.FormKeyDown(&Form, key, {TShiftStateItem::ssCtrl});
  key = KeyZ;
  Form.FormKeyDown(&Form, key, {TShiftStateItem::ssCtrl});
  key = KeyCtrl;
  Form.FormKeyUp(&Form, key, {});
}

void PressEnter(QWidget* Target) {
  for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
    QCoreApplication::postEvent(Target, new QKeyEvent(type, Qt::Key_Return, Qt::NoModifier, "\r"));
}

// One tick of the person: answers a modal window, else takes the next step once the window shows
// the survey.
void Tick(bool& Shown, int& Step) {
  if (QWidget* modal = QApplication::activeModalWidget()) {
    // A window that has not been given the focus (by a window manager, or with several programs on
    // one display) is first clicked into, at the first field that takes the focus.
    if (!modal->focusWidget()) {
      for (QWidget* child : modal->findChildren<QWidget*>())
        if (child->isVisible() && (child->focusPolicy() & Qt::TabFocus)) {
          child->setFocus();
          break;
        }
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) Say("box: " + box->text().toStdString());
    PressEnter(modal->focusWidget());
    return;
  }
  TMainForm* form = ResMainForm::MainForm;
  QWidget* window = form && form->HandleAllocated() ? form->Handle()->window() : nullptr;
  if (!window || !window->isVisible()) return;
  if (!Shown) Say("window shown");
  Shown = true;
  if (form->Survey.DataFileName.empty() || std::getenv("KV_PROBE_STAY")) return;
  // One step at a time, as a person takes them: the next is asked for once the last has returned.
  // On a loaded machine two ticks could otherwise queue two closes, the second run inside the
  // first one's message box, where it can only find the first still going.
  static bool stepQueued = false;
  if (stepQueued) return;
  stepQueued = true;
  // The step runs from the event queue, not inside the timer's call: a step that waits (a message
  // box the resize brings) would otherwise hold the timer, which is never run inside itself.
  const char* inversions = std::getenv("KV_PROBE_INVERSIONS");
  const int runs = inversions ? std::atoi(inversions) : 0;
  static int runsDone = 0;
  const QSize size = runs > 0 ? QSize() : Step < static_cast<int>(std::size(Sizes)) ? Sizes[Step] : QSize();
  const bool invert = runsDone < runs;
  QTimer::singleShot(0, window, [form, window, size, invert] {
    struct TDone {
      ~TDone() { stepQueued = false; }
    } done;
    if (invert) {
      // Once the forward run that the opening started has ended.
      if (DC2dBEM::Running || form->RunHeld()) return;
      {
        const TPeakWatch watch;
        form->SpeedButton22->Click();
        Say("run " + std::to_string(++runsDone) + ": " + std::to_string(DC2dBEM::WavenumbersAtOnce) +
            " wavenumbers at once, " + std::to_string(DC2dBEM::Wavenumbers.size()) + " in all, peak address space " +
            std::to_string(watch.Peak() / 1000000) + " MB");
      }
      CtrlZ(*form);
      return;
    }
    if (size.isValid()) {
      window->resize(size);
      return;
    }
    // Asked again while the window stays, so that a refused close is not the end of the probe.
    static bool taken = false;
    if (!taken && std::getenv("KV_PROBE_FULL_AT_CLOSE")) {
      // Once the computations have ended: it is the close that is to find the memory used up.
      if (DC2dBEM::Running || form->RunHeld()) return;
      SayPeakAddressSpace();
      TakeTheAddressSpaceLeft();
    } else {
      SayPeakAddressSpace();
    }
    taken = true;
    // The title names the survey once it is shown: a survey whose opening ended half-way keeps
    // its file name but not its place in the title.
    Say("title: " + form->GetCaption());
    Say("closing");
    window->close();
  });
  if (!invert) ++Step;
}

}  // namespace

// As the program does, before anything else runs.
[[gnu::used, gnu::section(".preinit_array")]] static void (*const BeforeAnythingElse)(int, char**, char**) =
    [](int, char**, char**) { ProgramStart::BeforeAnythingElse(); };

int main(int argc, char** argv) {
  return ProgramStart::RunProgram(argc, argv, [] {
    // Owned by the application, so that the program's end frees it.
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(250);
    QObject::connect(timer, &QTimer::timeout, [shown = false, step = 0]() mutable { Tick(shown, step); });
    timer->start();
  });
}
