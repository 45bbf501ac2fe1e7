#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/OwnerDrawItems.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/tests/EventLoop.h"
#include "platform/ui/tests/UiFixture.h"
#include "testsupport/ChildProcess.h"

#include <sys/mman.h>
#include <sys/resource.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace FormsTests {

namespace {

// A dialog with one value a person would enter.
class TValueDialog : public TForm {
 public:
  explicit TValueDialog(TComponent* AOwner) : TForm(AOwner) {
    SetCaption("Value");
    OnShow = [this](TObject*) { ++Shows; };
    OnCloseQuery = [this](TObject*, bool& canClose) {
      ++Queries;
      canClose = Value >= 0;
    };
  }
  int Value = -1;
  int Shows = 0;
  int Queries = 0;
};

void Click(TControl* c) {
  QWidget* w = c->Handle();
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(w->mapToGlobal(QPoint(1, 1))), Qt::LeftButton,
                 Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QApplication::sendEvent(w, &up);
}

using UiTestSupport::RunUntil;

// Takes the whole of the address space that a limit of Room bytes above what is mapped now leaves,
// and the heap's free memory, as a program does whose pictures and runs have used up the memory,
// then gives Left bytes of the address space back (in MB); gives it all back when it goes.
class TAddressSpaceUsedUp {
 public:
  explicit TAddressSpaceUsedUp(int64_t Room, int64_t Left = 0) {
    FBlocks.reserve(1 << 20);
    FHeld.reserve(1 << 20);
    FLimited = ChildProcess::LimitAddressSpace(Room, &FPrevious);
    if (!FLimited) return;
    for (size_t size = size_t{1} << 20; size >= 4096; size /= 16)
      while (FBlocks.size() < FBlocks.capacity()) {
        void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (block == MAP_FAILED) break;
        FBlocks.emplace_back(block, size);
      }
    for (size_t size = size_t{1} << 16; size >= 16; size /= 16)
      while (FHeld.size() < FHeld.capacity()) {
        void* held = std::malloc(size);
        if (!held) break;
        FHeld.push_back(held);
      }
    for (int64_t given = 0; given < Left && !FBlocks.empty() && FBlocks.front().second == size_t{1} << 20;
         given += int64_t{1} << 20) {
      munmap(FBlocks.front().first, FBlocks.front().second);
      FBlocks.erase(FBlocks.begin());
    }
  }
  ~TAddressSpaceUsedUp() {
    for (void* held : FHeld) std::free(held);
    for (const auto& [block, size] : FBlocks) munmap(block, size);
    if (FLimited) setrlimit(RLIMIT_AS, &FPrevious);
  }
  TAddressSpaceUsedUp(const TAddressSpaceUsedUp&) = delete;
  TAddressSpaceUsedUp& operator=(const TAddressSpaceUsedUp&) = delete;
  bool Limited() const { return FLimited; }

 private:
  bool FLimited = false;
  rlimit FPrevious{};
  std::vector<std::pair<void*, size_t>> FBlocks;
  std::vector<void*> FHeld;
};

// The colour the screen shows at Point of Window, as the toolkit last put its picture there.
QRgb ShownColor(QWidget* Window, QPoint Point) {
  const QImage shown = QGuiApplication::primaryScreen()->grabWindow(Window->winId()).toImage();
  return shown.valid(Point) ? shown.pixel(Point) & 0xFFFFFF : 0xFFFFFFFFu;
}

// Why a test of the toolkit's own message boxes in a child process cannot run here; empty where it can.
std::string ChildWithMessageBoxesCannotRun() {
  if (ChildProcess::AddressSanitizer) return "the address sanitizer reserves more address space than a limit leaves";
  Forms::EnsureToolkit();
  if (QGuiApplication::platformName() != "offscreen")
    return "the child process would share its parent's connection to the display";
  return "";
}

// A person who answers each of the toolkit's message boxes once its window is on the screen, and
// counts them.
class TBoxAnswerer {
 public:
  TBoxAnswerer() {
    FLook.setInterval(50);
    QObject::connect(&FLook, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
      ++FAnswered;
      box->close();
    });
    FLook.start();
  }
  int Answered() const { return FAnswered; }

 private:
  QTimer FLook;
  int FAnswered = 0;
};

}  // namespace

using FormsTest = UiTest;

TEST_F(FormsTest, ModalFormIsAnsweredByTheScriptThroughItsFields) {
  auto* dialog = Create<TValueDialog>(nullptr);
  seam.AnswerModal([](TForm& f) {
    static_cast<TValueDialog&>(f).Value = 42;
    return mrOk;
  });
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  EXPECT_EQ(dialog->Value, 42);
  EXPECT_EQ(dialog->Shows, 1);
  EXPECT_FALSE(dialog->GetVisible());
  ASSERT_EQ(seam.Prompts().size(), 1u);
  EXPECT_EQ(seam.Prompts()[0].Caption, "Value");
  dialog->Free();
}

TEST_F(FormsTest, ModalLoopEndsWhenModalResultIsSetAndCloseQueryAgrees) {
  auto* dialog = Create<TValueDialog>(nullptr);
  // What a person does: OK while the value is invalid (refused), then a value and OK.
  QTimer::singleShot(0, [dialog] {
    dialog->SetModalResult(mrOk);
    QTimer::singleShot(0, [dialog] {
      dialog->Value = 7;
      dialog->SetModalResult(mrOk);
    });
  });
  EXPECT_EQ(dialog->RunModalLoop(), mrOk);
  EXPECT_EQ(dialog->Queries, 2);
  EXPECT_EQ(dialog->Value, 7);
  EXPECT_FALSE(dialog->GetVisible());

  // Closing the window is Cancel.
  QTimer::singleShot(0, [dialog] { dialog->Close(); });
  EXPECT_EQ(dialog->RunModalLoop(), mrCancel);
  dialog->Free();
}

TEST_F(FormsTest, ModalLoopLeftByAnExceptionLeavesTheFormHiddenAndNotModal) {
  auto* dialog = Create<TValueDialog>(nullptr);
  dialog->OnCloseQuery = [](TObject*, bool&) { throw Exception("Invalid value"); };
  QTimer::singleShot(0, [dialog] { dialog->SetModalResult(mrOk); });
  EXPECT_THROW(dialog->RunModalLoop(), Exception);
  EXPECT_FALSE(dialog->IsModal());
  EXPECT_FALSE(dialog->GetVisible());
  EXPECT_EQ(dialog->Handle()->window()->windowModality(), Qt::NonModal);
  // The finished loop is forgotten: setting a result later touches nothing.
  dialog->SetModalResult(mrCancel);

  // The form can be shown modally again afterwards.
  dialog->OnCloseQuery = nullptr;
  QTimer::singleShot(0, [dialog] { dialog->SetModalResult(mrOk); });
  EXPECT_EQ(dialog->RunModalLoop(), mrOk);
  dialog->Free();
}

// Boxes and file dialogs opened while a stay-on-top form (the electrode editor) is
// shown are kept on top too; otherwise they open beneath it, out of sight.
TEST_F(FormsTest, AShownStayOnTopFormIsKnownToTheDialogs) {
  ASSERT_FALSE(Forms::StayOnTopFormShown());
  auto* normal = Create<TForm>(nullptr);
  auto* editor = Create<TForm>(nullptr);
  editor->SetFormStyle(TFormStyle::fsStayOnTop);
  normal->Show();
  EXPECT_FALSE(Forms::StayOnTopFormShown());
  editor->Show();
  EXPECT_TRUE(Forms::StayOnTopFormShown());
  // A modal dialog run meanwhile stays on top for the time it is shown, and only then.
  auto* dialog = Create<TValueDialog>(nullptr);
  bool onTopWhileShown = false;
  QTimer::singleShot(0, [dialog, &onTopWhileShown] {
    onTopWhileShown = dialog->Handle()->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    dialog->Value = 1;
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->RunModalLoop(), mrOk);
  EXPECT_TRUE(onTopWhileShown);
  EXPECT_FALSE(dialog->Handle()->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  editor->Hide();
  EXPECT_FALSE(Forms::StayOnTopFormShown());
  dialog->Value = 2;
  QTimer::singleShot(0, [dialog, &onTopWhileShown] {
    onTopWhileShown = dialog->Handle()->window()->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    dialog->SetModalResult(mrOk);
  });
  EXPECT_EQ(dialog->RunModalLoop(), mrOk);
  EXPECT_FALSE(onTopWhileShown);
  dialog->Free();
  normal->Hide();
  editor->Free();
  normal->Free();
}

TEST_F(FormsTest, MessageBoxesAreAnsweredByTheScriptAndShowTheirTexts) {
  seam.AnswerMessage(mrNo);
  seam.AnswerMessage(mrOk);
  seam.AnswerMessage(IDYES);
  EXPECT_EQ(Dialogs::MessageDlg("Correct polygon?", TMsgDlgType::mtConfirmation,
                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}),
            mrNo);
  Dialogs::ShowMessage("Error in data file!");
  EXPECT_EQ(Application->MessageBox("Really?", "", MB_YESNO | MB_ICONQUESTION), IDYES);
  ASSERT_EQ(seam.Prompts().size(), 3u);
  EXPECT_EQ(seam.Prompts()[0].Caption, "Confirm");
  EXPECT_EQ(seam.Prompts()[0].Text, "Correct polygon?");
  EXPECT_EQ(seam.Prompts()[1].Caption, "KelmVev2Er");
  EXPECT_EQ(seam.Prompts()[1].Text, "Error in data file!");
  EXPECT_EQ(seam.Prompts()[2].Caption, "");
}

TEST_F(FormsTest, InputBoxGivesTheEntryOrTheDefaultWhenCancelled) {
  seam.AnswerInput(std::string("12"));
  seam.AnswerInput(std::nullopt);
  EXPECT_EQ(Dialogs::InputBox("Display every", "", "1"), "12");
  EXPECT_EQ(Dialogs::InputBox("Display every", "", "1"), "1");
  std::string value = "3";
  seam.AnswerInput(std::nullopt);
  EXPECT_FALSE(Dialogs::InputQuery("Add new group", "Group name:", value));
  EXPECT_EQ(value, "3");
}

TEST_F(FormsTest, ExceptionInAHandlerIsShownCaptionedWithTheTitleAndTheProgramGoesOn) {
  auto* form = Application->CreateForm<TForm>();
  auto* control = Create<TCustomControl>(form);
  control->SetParent(form);
  control->SetBounds(0, 0, 20, 20);
  int clicks = 0;
  control->OnClick = [&](TObject*) {
    if (++clicks == 1) throw Exception("Invalid row accessed");
    if (clicks == 2) throw std::out_of_range("vector index out of range");
  };
  form->Show();
  seam.AnswerMessage(mrOk);
  seam.AnswerMessage(mrOk);
  Click(control);
  Click(control);
  Click(control);  // runs through: the earlier failures ended only their own commands
  EXPECT_EQ(clicks, 3);
  ASSERT_EQ(seam.Prompts().size(), 2u);
  EXPECT_EQ(seam.Prompts()[0].Kind, TPromptKind::Message);
  EXPECT_EQ(seam.Prompts()[0].Caption, "KelmVev2Er");
  EXPECT_EQ(seam.Prompts()[0].Text, "Invalid row accessed.");
  EXPECT_EQ(seam.Prompts()[1].Text, "vector index out of range.");
}

TEST_F(FormsTest, OnExceptionReplacesTheBoxAndAbortIsSilent) {
  std::vector<std::string> seen;
  Application->OnException = [&](TObject*, const std::exception& e) { seen.push_back(e.what()); };
  Application->Dispatch(nullptr, [] { throw EConvertError("'x' is not a valid floating point value"); });
  Application->OnException = nullptr;
  Application->Dispatch(nullptr, [] { throw EAbort("Operation aborted"); });
  EXPECT_EQ(seen, std::vector<std::string>{"'x' is not a valid floating point value"});
  EXPECT_TRUE(seam.Prompts().empty());
}

TEST_F(FormsTest, TimerFiresUnderTheEventLoopAndIsNotReenteredByProcessMessages) {
  auto* timer = Create<TTimer>(nullptr);
  int ticks = 0, depth = 0, maxDepth = 0;
  timer->SetInterval(1);
  timer->SetOnTimer([&](TObject*) {
    ++ticks;
    maxDepth = std::max(maxDepth, ++depth);
    // A long command lets messages run: the next tick must wait for it.
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    Application->ProcessMessages();
    --depth;
  });
  RunUntil([&] { return ticks >= 3; });
  EXPECT_GE(ticks, 3);
  EXPECT_EQ(maxDepth, 1);
  timer->SetEnabled(false);
  const int stopped = ticks;
  RunUntil([] { return false; }, 100);
  EXPECT_EQ(ticks, stopped);
  timer->Free();
}

TEST_F(FormsTest, CommandStartedInsideProcessMessagesSeesItsCancelButNotItself) {
  auto* start = Create<TCustomControl>(nullptr);
  auto* cancel = Create<TCustomControl>(nullptr);
  int runs = 0, cancels = 0, spins = 0;
  bool cancelled = false;
  // A long command: polls ProcessMessages until Cancel is pressed; a second
  // press of its own button meanwhile is dropped, not run inside it.
  auto command = [&] {
    ++runs;
    QTimer::singleShot(0, [&] { Application->Dispatch(start, [&] { ++runs; }); });
    QTimer::singleShot(0, [&] { Application->Dispatch(cancel, [&] {
      ++cancels;
      cancelled = true;
    }); });
    while (!cancelled && ++spins < 1000) Application->ProcessMessages();
  };
  // The command itself starts from an event run by an outer ProcessMessages.
  QTimer::singleShot(0, [&] { Application->Dispatch(start, command); });
  RunUntil([&] { return runs > 0; });
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(runs, 1);
  start->Free();
  cancel->Free();
}

TEST_F(FormsTest, ClosingTheMainFormEndsTheProgramAndCloseQueryCanRefuse) {
  auto* main = Application->CreateForm<TValueDialog>();
  auto* other = Application->CreateForm<TForm>();
  EXPECT_EQ(Application->GetMainForm(), main);
  main->Show();
  other->Show();
  main->Close();  // Value -1: refused
  EXPECT_TRUE(main->GetVisible());
  EXPECT_FALSE(Application->GetTerminated());
  other->Close();
  EXPECT_FALSE(other->GetVisible());
  EXPECT_FALSE(Application->GetTerminated());
  main->Value = 1;
  main->Close();
  EXPECT_FALSE(main->GetVisible());
  EXPECT_TRUE(Application->GetTerminated());
}

TEST_F(FormsTest, FormCentresOnTheScreenAndKeepsItsClientSize) {
  auto* form = Application->CreateForm<TForm>();
  form->SetClientWidth(300);
  form->SetClientHeight(200);
  form->Position = TPosition::poScreenCenter;
  form->Show();
  const TRect area = Screen->GetWorkAreaRect();
  EXPECT_EQ(form->GetLeft(), area.Left + (area.Width() - 300) / 2);
  EXPECT_EQ(form->GetTop(), area.Top + (area.Height() - 200) / 2);
  EXPECT_EQ(form->Handle()->width(), 300);
  EXPECT_EQ(form->Handle()->height(), 200);
}

TEST_F(FormsTest, CursorGuardPutsTheScreenCursorBack) {
  {
    Forms::TCursorGuard busy(crHourGlass);
    EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  }
  EXPECT_EQ(Screen->GetCursor(), crDefault);
}

// An exception that a handler lets escape into the toolkit's own event delivery (a timer's call,
// which no Dispatch wraps) ends at its event: its message comes once the loop runs again, in the
// platform's words, and the program goes on. Through the toolkit it ended the program by an abort.
TEST_F(FormsTest, AnExceptionThatEscapesIntoTheToolkitIsShownAfterItsEventAndTheProgramGoesOn) {
  Forms::EnsureToolkit();
  const struct {
    std::function<void()> Raise;
    const char* Shown;
  } Cases[] = {{[] { throw Exception("The value is not valid"); }, "The value is not valid."},
               {[] { throw std::bad_alloc(); }, "Out of memory."}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Shown);
    const size_t before = seam.Prompts().size();
    bool later = false;
    seam.AnswerMessage(mrOk);
    QTimer::singleShot(0, c.Raise);
    QTimer::singleShot(0, [&later] { later = true; });
    EXPECT_TRUE(RunUntil([&] { return later && seam.Prompts().size() > before; }));
    ASSERT_EQ(seam.Prompts().size(), before + 1);
    EXPECT_EQ(seam.Prompts().back().Text, c.Shown);
  }
}

// A row of an owner-drawn list (or drop-down list, which draws its rows alike) whose drawing raises
// (a picture the memory has no room for, a handler's fault) is said once the paint is done, once for
// all its rows: the message box came from inside the toolkit's painting, which asked a person while
// the window was painted.
TEST_F(FormsTest, AnOwnerDrawnRowThatRaisesIsSaidOnceThePaintIsDone) {
  auto* form = Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* list = Create<TOwnerDrawListBox>(form);
  list->SetParent(form);
  list->SetBounds(0, 0, 140, 100);
  for (const char* row : {"a", "b", "c"}) list->Items()->Add(row);
  form->Show();
  QCoreApplication::processEvents();
  int rows = 0;
  const size_t before = seam.Prompts().size();
  seam.AnswerMessage(mrOk);
  list->OnDrawItem = [&rows](TCanvas&, int, const TRect&, TOwnerDrawState) {
    ++rows;
    throw Exception("The row cannot be drawn");
  };
  static_cast<QAbstractScrollArea*>(list->Handle())->viewport()->repaint();
  // The paints after this one draw again.
  list->OnDrawItem = nullptr;
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(seam.Prompts().size(), before);
  EXPECT_TRUE(RunUntil([&] { return seam.Prompts().size() > before; }));
  QCoreApplication::processEvents();
  ASSERT_EQ(seam.Prompts().size(), before + 1);
  EXPECT_EQ(seam.Prompts().back().Text, "The row cannot be drawn.");
  form->Free();
}

// A window whose paint comes when the address space is used up to its last page (a limit on it,
// `ulimit -v`): the toolkit's painting of its own (a button's face, the window's background) does not
// check its allocations, and the program ended by a signal, or went on with the toolkit's painting
// half done and its window painted no more. The paint waits, and once the memory is back the window
// shows what it was asked to. In a child process, which the limit and the used-up memory go with.
TEST_F(FormsTest, AWindowTheMemoryHasNoRoomToPaintWaitsAndPaintsOnceTheMemoryIsBack) {
  if (ChildProcess::AddressSanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than a limit leaves";
  auto* form = Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  form->SetColor(clRed);
  auto* button = Create<TButton>(form);
  button->SetParent(form);
  button->SetBounds(10, 10, 120, 30);
  button->SetCaption("Compute");
  form->Show();
  QWidget* window = form->Handle()->window();
  const QPoint inside = form->Handle()->mapTo(window, QPoint(200, 150));
  ASSERT_TRUE(RunUntil([&] { return ShownColor(window, inside) == 0xFF0000u; }, 20000));
  const pid_t pid = fork();
  if (pid == 0) {
    form->SetColor(clLime);
    button->SetCaption("Wait");
    window->update();
    try {
      TAddressSpaceUsedUp usedUp(64 << 20);
      if (!usedUp.Limited()) _exit(ChildProcess::LimitNotSet);
      QCoreApplication::processEvents();
    } catch (...) {
      _exit(5);
    }
    // The memory is back: the box that says the refusal is answered, and the window paints.
    seam.AnswerMessage(mrOk);
    _exit(RunUntil([&] { return ShownColor(window, inside) == 0x00FF00u; }, 20000) ? 0 : 2);
  }
  const int status = ChildProcess::WaitFor(pid, std::chrono::minutes(2));
  form->Free();
  if (status == ChildProcess::LimitNotSet) GTEST_SKIP() << "the hard limit on the address space leaves no room for the test";
  EXPECT_EQ(status, 0);
}

// A message box said with the address space used up, as a failure said because the memory ran out
// is, shows and is answered: the reserve the program holds from the toolkit's start is its room.
// Without it the toolkit laid out the box's text with no memory left and the program ended by a
// signal. In a child process, which the limit and the used-up memory go with.
TEST_F(FormsTest, AMessageBoxSaidWithTheAddressSpaceUsedUpShowsAndIsAnswered) {
  if (const std::string why = ChildWithMessageBoxesCannotRun(); !why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(Graphics::ToolkitReserveHeld());
  const pid_t pid = fork();
  if (pid == 0) {
    const TBoxAnswerer person;
    TMessageRequest request;
    request.Caption = "KelmVev2Er";
    request.Text = "Out of memory.";
    request.Buttons = {TMsgDlgBtn::mbOK};
    try {
      TAddressSpaceUsedUp usedUp(0);
      if (!usedUp.Limited()) _exit(ChildProcess::LimitNotSet);
      // Returns once the person has seen the box on the screen and answered it.
      UserSeam::QtSeam().MessageBox(request);
    } catch (...) {
      _exit(4);
    }
    _exit(person.Answered() == 1 ? 0 : 3);
  }
  const int status = ChildProcess::WaitFor(pid, std::chrono::minutes(1));
  if (status == ChildProcess::LimitNotSet) GTEST_SKIP() << "the hard limit on the address space leaves no room for the test";
  EXPECT_EQ(status, 0);
}

// A window whose picture the memory has no room for says so once, however long the memory stays
// short: while the box that said it had the reserve, the window found room and painted, and once the
// box was answered and the reserve held again it failed again, and its message came back after every
// answer. In a child process, with the toolkit's own message boxes, answered as a person would.
TEST_F(FormsTest, AWindowTheMemoryHasNoRoomToPaintSaysSoOnceWhileTheMemoryStaysShort) {
  if (const std::string why = ChildWithMessageBoxesCannotRun(); !why.empty()) GTEST_SKIP() << why;
  auto* form = Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  QWidget* window = form->Handle()->window();
  ASSERT_TRUE(RunUntil([&] { return window->isVisible(); }, 20000));
  QCoreApplication::processEvents();
  const pid_t pid = fork();
  if (pid == 0) {
    UserSeam::Install(nullptr);
    const TBoxAnswerer person;
    form->SetColor(clLime);
    window->update();
    try {
      // 2 MB are left: less than the toolkit's room, which the reserve given to a box makes up.
      TAddressSpaceUsedUp usedUp(64 << 20, 2 << 20);
      if (!usedUp.Limited()) _exit(ChildProcess::LimitNotSet);
      // Until the refused picture has been said and the box answered.
      while (person.Answered() == 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
      // Where the box was, the display asks for the window's picture again; what that brings about
      // (a failure said later) is then delivered.
      window->repaint();
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    } catch (...) {
      _exit(4);
    }
    _exit(person.Answered() == 1 ? 0 : 10 + std::min(person.Answered(), 100));
  }
  const int status = ChildProcess::WaitFor(pid, std::chrono::minutes(1));
  form->Free();
  if (status == ChildProcess::LimitNotSet) GTEST_SKIP() << "the hard limit on the address space leaves no room for the test";
  EXPECT_EQ(status, 0) << "10 + the number of messages said";
}

// A window whose picture was refused and said, then drawn once the memory came back, says nothing
// when the memory runs short again for the same picture (the window at the same size): under a limit
// on the address space the same "Out of memory for a bitmap of 1600 x 962." came back after every
// answer, the memory being there while the box was open and short again once it was answered. A
// picture of another size is a new one and is said. In a child process, with the toolkit's own
// message boxes, answered as a person would.
TEST_F(FormsTest, ARefusedPictureIsSaidOnceThoughTheMemoryComesBackBetween) {
  if (const std::string why = ChildWithMessageBoxesCannotRun(); !why.empty()) GTEST_SKIP() << why;
  auto* form = Create<TForm>(nullptr);
  form->SetBounds(0, 0, 300, 200);
  form->SetColor(clRed);
  form->Show();
  QWidget* window = form->Handle()->window();
  const QPoint inside = form->Handle()->mapTo(window, QPoint(150, 100));
  ASSERT_TRUE(RunUntil([&] { return ShownColor(window, inside) == 0xFF0000u; }, 20000));
  const pid_t pid = fork();
  if (pid == 0) {
    UserSeam::Install(nullptr);
    const TBoxAnswerer person;
    // Each round: the memory runs short while the window is asked for a new picture, the time a
    // person takes to answer passes, and the memory comes back, when the window shows its picture.
    const struct {
      TColor Color;
      QRgb Shown;
      QSize Size;
      int Said;  // boxes answered by the end of the round
    } rounds[] = {{clLime, 0x00FF00u, {}, 1},
                  {clBlue, 0x0000FFu, {}, 1},
                  {clRed, 0xFF0000u, {}, 1},
                  {clLime, 0x00FF00u, {320, 220}, 2}};
    int round = 0;
    for (const auto& r : rounds) {
      ++round;
      try {
        if (r.Size.isValid()) window->resize(r.Size);
        form->SetColor(r.Color);
        TAddressSpaceUsedUp usedUp(64 << 20, 2 << 20);
        if (!usedUp.Limited()) _exit(ChildProcess::LimitNotSet);
        window->repaint();
        QCoreApplication::sendPostedEvents();
        RunUntil([&] { return person.Answered() >= r.Said; }, 3000);
      } catch (...) {
        _exit(4);
      }
      if (!RunUntil([&] { return ShownColor(window, inside) == r.Shown; }, 20000)) _exit(20 + round);
      if (person.Answered() != r.Said) _exit(30 + 10 * round + std::min(person.Answered(), 9));
    }
    _exit(0);
  }
  const int status = ChildProcess::WaitFor(pid, std::chrono::minutes(2));
  form->Free();
  if (status == ChildProcess::LimitNotSet) GTEST_SKIP() << "the hard limit on the address space leaves no room for the test";
  EXPECT_EQ(status, 0) << "20 + round: the picture was not shown once the memory was back; 30 + 10 x round + "
                          "the boxes said by then: a box too many or too few";
}

// Once a box said with the memory short is answered, the reserve it had is held again only where
// that leaves the toolkit its own room: held again regardless, it took the last 8 MB, and the menu
// bar rebuilt after the box (the recent files, after a file whose picture was refused is opened)
// found no memory inside the toolkit, whose allocations are not checked, and the program ended by a
// signal. In a child process, which the limit and the used-up memory go with.
TEST_F(FormsTest, AfterABoxSaidWithTheMemoryShortTheToolkitKeepsItsRoom) {
  if (const std::string why = ChildWithMessageBoxesCannotRun(); !why.empty()) GTEST_SKIP() << why;
  auto* form = Create<TForm>(nullptr);
  auto* menu = Create<TMainMenu>(form);
  form->SetMenu(menu);
  form->SetBounds(0, 0, 300, 200);
  form->Show();
  QWidget* window = form->Handle()->window();
  ASSERT_TRUE(RunUntil([&] { return window->isVisible(); }, 20000));
  QCoreApplication::processEvents();
  ASSERT_TRUE(Graphics::ToolkitReserveHeld());
  const pid_t pid = fork();
  if (pid == 0) {
    UserSeam::Install(nullptr);
    const TBoxAnswerer person;
    TMessageRequest request;
    request.Caption = "KelmVev2Er";
    request.Text = "Out of memory for a bitmap of 1600 x 981.";
    request.Buttons = {TMsgDlgBtn::mbOK};
    // 2 MB are left beside the reserve: less than the toolkit's room.
    TAddressSpaceUsedUp usedUp(64 << 20, 2 << 20);
    if (!usedUp.Limited()) _exit(ChildProcess::LimitNotSet);
    try {
      UserSeam::QtSeam().MessageBox(request);
    } catch (...) {
      _exit(4);
    }
    // The toolkit's room, once the box is answered: a picture of the whole screen and a message box.
    const QSize screen = QGuiApplication::primaryScreen()->virtualSize();
    const size_t room = size_t(screen.width()) * size_t(screen.height()) * 4 + 4000000;
    void* block = mmap(nullptr, room, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (block == MAP_FAILED) _exit(6);
    munmap(block, room);
    // What the main window does next with that room: its menu made again (the list of recent files
    // after a file is opened) and the window resized.
    try {
      menu->Items()->Clear();
      for (int i = 0; i < 10; ++i) {
        auto* item = new TMenuItem(menu);
        item->SetCaption("Recent file " + std::to_string(i));
        menu->Items()->Add(item);
      }
      window->resize(QSize(400, 300));
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    } catch (...) {
      _exit(5);
    }
    // A window picture that then found no room is said in a box of its own, and the session goes on.
    _exit(person.Answered() >= 1 ? 0 : 3);
  }
  const int status = ChildProcess::WaitFor(pid, std::chrono::minutes(1));
  form->Free();
  if (status == ChildProcess::LimitNotSet) GTEST_SKIP() << "the hard limit on the address space leaves no room for the test";
  EXPECT_EQ(status, 0) << "6: the toolkit was left less than its room; 4: the box was not shown; 5: the menu or the window found no room; above 128: ended by that signal";
}

// A message box open on a form that is freed meanwhile (the form released from an event the box's
// loop runs) goes with the form's window and answers as cancelled; nothing is freed twice (a box on
// the stack of its caller was freed by the window too, and the program ended by an abort).
TEST_F(FormsTest, AMessageBoxOnAFormThatIsFreedMeanwhileAnswersAsCancelled) {
  auto* form = Create<TForm>(nullptr);
  form->Show();
  QWidget* window = form->Handle()->window();
  QApplication::setActiveWindow(window);
  ASSERT_EQ(QApplication::activeWindow(), window);
  QTimer::singleShot(0, [form] { form->Release(); });
  // Were the box left open, the test would wait for ever: it is closed after a while.
  QTimer fallback;
  fallback.setSingleShot(true);
  QObject::connect(&fallback, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  fallback.start(5000);
  TMessageRequest request;
  request.Caption = "KelmVev2Er";
  request.Text = "Out of memory for a bitmap of 1598 x 611.";
  request.Buttons = {TMsgDlgBtn::mbOK};
  EXPECT_EQ(UserSeam::QtSeam().MessageBox(request), mrCancel);
  EXPECT_TRUE(fallback.isActive());
  EXPECT_EQ(std::count(Screen->Forms().begin(), Screen->Forms().end(), form), 0);
}

}  // namespace FormsTests
