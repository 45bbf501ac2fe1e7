#include "platform/rtl/Classes.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Menus.h"
#include "platform/ui/tests/UiFixture.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "platform/rtl/SysUtils.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QTimer>

namespace MenusDialogsTests {

namespace {

TMenuItem* AddItem(TMenuItem* Parent, const std::string& Caption, std::vector<std::string>* Log = nullptr) {
  auto* item = Create<TMenuItem>(nullptr);
  item->SetCaption(Caption);
  if (Log) item->OnClick = [Log, Caption](TObject*) { Log->push_back(Caption); };
  Parent->Add(item);
  return item;
}

QAction* FindAction(QWidget* Root, const QString& Text) {
  for (QAction* a : Root->findChildren<QAction*>())
    if (a->text() == Text) return a;
  for (QMenu* m : Root->findChildren<QMenu*>())
    for (QAction* a : m->actions())
      if (a->text() == Text) return a;
  return nullptr;
}

}  // namespace

using MenusTest = UiTest;

TEST_F(MenusTest, MainMenuItemClickReachesItsHandlerAndAFailingOneShowsTheError) {
  std::vector<std::string> log;
  auto* form = Application->CreateForm<TForm>();
  auto* menu = Create<TMainMenu>(form);
  TMenuItem* file = AddItem(menu->Items(), "&File");
  AddItem(file, "&Open", &log);
  TMenuItem* bad = AddItem(file, "&Bad");
  bad->OnClick = [](TObject*) { throw Exception("List index out of bounds (5)"); };
  form->SetClientHeight(150);
  form->SetMenu(menu);
  form->Show();
  EXPECT_EQ(form->Handle()->height(), 150);  // the menu bar comes on top of the client area
  QAction* open = FindAction(form->Handle()->window(), "&Open");
  ASSERT_NE(open, nullptr);
  open->trigger();
  EXPECT_EQ(log, std::vector<std::string>{"&Open"});

  // A caption change reaches the shown menu; a structure change rebuilds it.
  AddItem(file, "&Save", &log);
  QAction* save = FindAction(form->Handle()->window(), "&Save");
  ASSERT_NE(save, nullptr);
  save->trigger();
  EXPECT_EQ(log.back(), "&Save");

  seam.AnswerMessage(mrOk);
  FindAction(form->Handle()->window(), "&Bad")->trigger();
  ASSERT_EQ(seam.Prompts().size(), 1u);
  // No full stop is added after a closing parenthesis (only after characters above ".").
  EXPECT_EQ(seam.Prompts()[0].Text, "List index out of bounds (5)");
}

// The menu bar sits in the window beside the form's client area: a disabled form (a
// long computation) disables it too, whether the menu came before or after, and
// enabling the form enables it again.
TEST_F(MenusTest, ADisabledFormTakesNoMenuCommand) {
  auto* form = Application->CreateForm<TForm>();
  auto* menu = Create<TMainMenu>(form);
  AddItem(AddItem(menu->Items(), "&File"), "&Open");
  form->SetMenu(menu);
  form->Show();
  QMenuBar* bar = menu->MenuBar(form->Handle());
  ASSERT_TRUE(bar->isEnabled());
  form->SetEnabled(false);
  EXPECT_FALSE(bar->isEnabled());
  form->SetEnabled(true);
  EXPECT_TRUE(bar->isEnabled());

  auto* later = Application->CreateForm<TForm>();
  auto* laterMenu = Create<TMainMenu>(later);
  AddItem(laterMenu->Items(), "&Edit");
  later->Show();
  later->SetEnabled(false);
  later->SetMenu(laterMenu);
  EXPECT_FALSE(laterMenu->MenuBar(later->Handle())->isEnabled());
}

TEST_F(MenusTest, DisabledItemsDoNotClickAndRadioItemsOfAGroupExcludeEachOther) {
  std::vector<std::string> log;
  auto* menu = Create<TPopupMenu>(nullptr);
  TMenuItem* a = AddItem(menu->Items(), "A", &log);
  TMenuItem* b = AddItem(menu->Items(), "B", &log);
  TMenuItem* c = AddItem(menu->Items(), "C", &log);
  for (TMenuItem* i : {a, b, c}) i->SetRadioItem(true);
  c->SetGroupIndex(1);
  a->SetChecked(true);
  c->SetChecked(true);
  b->SetChecked(true);
  EXPECT_FALSE(a->GetChecked());
  EXPECT_TRUE(b->GetChecked());
  EXPECT_TRUE(c->GetChecked());  // another group
  b->SetEnabled(false);
  b->Click();
  EXPECT_TRUE(log.empty());
  menu->Free();
}

TEST_F(MenusTest, PopupClicksTheItemTheScriptChooses) {
  std::vector<std::string> log;
  auto* menu = Create<TPopupMenu>(nullptr);
  menu->SetName("PopupMenu1");
  AddItem(menu->Items(), "&Copy", &log);
  AddItem(menu->Items(), "&Paste", &log);
  int popups = 0;
  menu->OnPopup = [&](TObject*) { ++popups; };
  seam.AnswerPopupItem("Paste");
  seam.AnswerPopup([](TPopupMenu&) -> TMenuItem* { return nullptr; });
  menu->Popup(10, 20);
  menu->Popup(10, 20);
  EXPECT_EQ(log, std::vector<std::string>{"&Paste"});
  EXPECT_EQ(popups, 2);
  EXPECT_EQ(menu->PopupPoint, TPoint(10, 20));
  menu->Free();
}

TEST_F(MenusTest, ShortCutTextRoundTripsAndFindsItsItem) {
  const std::pair<TShortCut, const char*> table[] = {
      {static_cast<TShortCut>(scCtrl | 'S'), "Ctrl+S"},
      {VK_F5, "F5"},
      {static_cast<TShortCut>(scShift | VK_DELETE), "Shift+Del"},
      {static_cast<TShortCut>(scCtrl | scAlt | 'Z'), "Ctrl+Alt+Z"},
  };
  for (auto [shortCut, text] : table) {
    EXPECT_EQ(Menus::ShortCutToText(shortCut), text);
    EXPECT_EQ(Menus::TextToShortCut(text), shortCut) << text;
  }
  EXPECT_EQ(Menus::TextToShortCut("Ctrl+"), scNone);
  EXPECT_EQ(Menus::ShortCut('S', TShiftState{TShiftStateItem::ssCtrl}), scCtrl | 'S');

  std::vector<std::string> log;
  auto* menu = Create<TMainMenu>(nullptr);
  TMenuItem* edit = AddItem(menu->Items(), "&Edit");
  TMenuItem* undo = AddItem(edit, "&Undo", &log);
  undo->SetShortCut(static_cast<TShortCut>(scCtrl | 'Z'));
  EXPECT_TRUE(menu->IsShortCut(static_cast<TShortCut>(scCtrl | 'Z')));
  undo->SetEnabled(false);
  EXPECT_FALSE(menu->IsShortCut(static_cast<TShortCut>(scCtrl | 'Z')));
  EXPECT_EQ(log, std::vector<std::string>{"&Undo"});
  EXPECT_EQ(Menus::StripHotkey("Save &as && close"), "Save as & close");
  menu->Free();
}

using DialogsTest = UiTest;

TEST_F(DialogsTest, OpenDialogReadsBackFileNameAndFilterIndex) {
  auto* dialog = Create<TSaveDialog>(nullptr);
  dialog->Filter = "Bitmap files|*.bmp|PNG files|*.png";
  dialog->DefaultExt = "bmp";
  dialog->FileName = "old.bmp";
  TFileDialogRequest seen;
  seam.AnswerFileDialog([&](const TFileDialogRequest& r) {
    seen = r;
    return TFileDialogResult{{"/tmp/picture"}, 2};
  });
  seam.AnswerFileDialog(std::nullopt);
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(seen.Kind, TFileDialogKind::Save);
  ASSERT_EQ(seen.Filters.size(), 2u);
  EXPECT_EQ(seen.Filters[1], std::make_pair(std::string("PNG files"), std::string("*.png")));
  // A name without extension takes the type chosen in the box, not the default.
  EXPECT_EQ(dialog->FileName, "/tmp/picture.png");
  EXPECT_EQ(dialog->FilterIndex, 2);
  EXPECT_FALSE(dialog->Execute());  // cancelled: nothing changes
  EXPECT_EQ(dialog->FileName, "/tmp/picture.png");
  EXPECT_EQ(dialog->FilterIndex, 2);
  dialog->Free();
}

// The replace question is about the name the dialog returns (with the extension of
// the chosen type), No is its default and shows the dialog again, and a dialog
// without the option, or an open dialog, asks nothing.
TEST_F(DialogsTest, OverwritePromptAsksAboutTheReturnedNameAndNoShowsTheDialogAgain) {
  const std::string folder = ::testing::TempDir();
  const std::string existing = folder + "kv_replace_" + std::to_string(::getpid()) + ".dat";
  FILE* f = std::fopen(existing.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::string typed = existing.substr(0, existing.size() - 4);  // the type adds ".dat"
  auto* dialog = Create<TSaveDialog>(nullptr);
  dialog->Filter = "Data|*.dat";
  dialog->Options.Include(TOpenOption::ofOverwritePrompt);
  std::vector<std::string> offered;
  auto answer = [&](const std::string& Name) {
    seam.AnswerFileDialog([&offered, Name](const TFileDialogRequest& r) -> std::optional<TFileDialogResult> {
      offered.push_back(r.FileName);
      return TFileDialogResult{{Name}, 1};
    });
  };
  answer(typed);
  seam.AnswerMessage(mrNo);
  answer(folder + "kv_new_name.dat");
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, folder + "kv_new_name.dat");
  ASSERT_EQ(offered.size(), 2u);
  EXPECT_EQ(offered[1], existing);  // the dialog comes back with the refused choice
  const TPromptRecord& question = seam.Prompts()[1];
  EXPECT_EQ(question.Text, SysUtils::ExtractFileName(existing) + " already exists. Replace it?");
  EXPECT_EQ(question.DefaultResult, mrNo);
  answer(existing);
  seam.AnswerMessage(mrYes);
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->FileName, existing);
  // Without the option, and in an open dialog, nothing is asked.
  const size_t asked = seam.Prompts().size();
  dialog->Options.Exclude(TOpenOption::ofOverwritePrompt);
  answer(existing);
  ASSERT_TRUE(dialog->Execute());
  auto* open = Create<TOpenDialog>(nullptr);
  open->Options.Include(TOpenOption::ofOverwritePrompt);
  answer(existing);
  ASSERT_TRUE(open->Execute());
  EXPECT_EQ(seam.Prompts().size(), asked + 2);
  open->Free();
  dialog->Free();
  std::remove(existing.c_str());
}

// By default a typed extension is never replaced; a dialog that names a file of
// its type (ReplaceTyped) puts the type's extension in place of one no type has.
TEST_F(DialogsTest, SaveNameKeepsTheTypedExtension) {
  const auto filters = Dialogs::ParseFilter("Project|*.k2d|Res2dInv|*.dat|Pictures|*.bmp;*.png|All|*.*");
  const struct {
    const char* Typed;
    int Selected;
    bool ReplaceTyped;
    const char* Name;
    int Index;
  } cases[] = {
      {"test.k2d", 2, false, "test.k2d", 1},    // another offered type: that type
      {"shot.PNG", 1, false, "shot.PNG", 3},    // any case, any pattern of a type
      {"name.txt", 2, false, "name.txt.dat", 2},  // no type takes it: appended, not swapped
      {"plain", 3, false, "plain.bmp", 3},      // the type's first extension
      {"dot.", 1, false, "dot.k2d", 1},
      {"data.dat", 2, false, "data.dat", 2},
      {"any.xyz", 4, false, "any.xyz", 4},      // a type that takes every name keeps it
      {"/d/x.y/plain", 1, false, "/d/x.y/plain.k2d", 1},
      {"name.txt", 2, true, "name.dat", 2},     // no type takes it: swapped
      {"a.b.TXT", 1, true, "a.b.k2d", 1},
      {"shot.PNG", 1, true, "shot.PNG", 3},     // another offered type still chooses it
      {"Data.DAT", 2, true, "Data.DAT", 2},
      {"plain", 3, true, "plain.bmp", 3},
      {"dot.", 1, true, "dot.k2d", 1},
      {"/d/x.y/plain", 2, true, "/d/x.y/plain.dat", 2},
      {"any.xyz", 4, true, "any.xyz", 4},
  };
  for (const auto& c : cases) {
    int index = c.Selected;
    EXPECT_EQ(Dialogs::ResolveSaveName(c.Typed, filters, index, c.ReplaceTyped), c.Name) << c.Typed;
    EXPECT_EQ(index, c.Index) << c.Typed;
  }
}

TEST_F(DialogsTest, FilterTextAndDefaultExtensionRules) {
  using F = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(Dialogs::ParseFilter("Carotage|*.crt"), (F{{"Carotage", "*.crt"}}));
  EXPECT_EQ(Dialogs::ParseFilter("All|*.dat;*.seq|Broken"), (F{{"All", "*.dat;*.seq"}}));
  EXPECT_EQ(Dialogs::ParseFilter(""), F{});
  const std::tuple<const char*, const char*, const char*> table[] = {
      {"a", "txt", "a.txt"}, {"a.dat", "txt", "a.dat"}, {"a", ".emf", "a.emf"},
      {"a", "", "a"},        {"dir.x/a", "k2d", "dir.x/a.k2d"},
  };
  for (auto [name, ext, expected] : table) EXPECT_EQ(Dialogs::ApplyDefaultExt(name, ext), expected) << name;
}

TEST_F(DialogsTest, ColorDialogKeepsCustomColourLinesAndTheChosenColour) {
  auto* dialog = Create<TColorDialog>(nullptr);
  dialog->Color = clRed;
  dialog->CustomColors()->Add("ColorA=C0C0C1");
  dialog->CustomColors()->Add("ColorB=not hex");
  seam.AnswerColor(clBlue);
  ASSERT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->Color, clBlue);
  EXPECT_EQ(dialog->CustomColors()->Count(), 16);
  EXPECT_EQ(dialog->CustomColors()->Get(0), "ColorA=C0C0C1");
  EXPECT_EQ(dialog->CustomColors()->Get(1), "ColorB=FFFFFF");  // unreadable: white
  seam.AnswerColor(std::nullopt);
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->Color, clBlue);
  dialog->Free();
}

TEST_F(DialogsTest, CancelledFontDialogLeavesTheFont) {
  auto* dialog = Create<TFontDialog>(nullptr);
  seam.AnswerFont([](TFont& f) {
    f.SetName("Arial");
    return false;
  });
  seam.AnswerFont([](TFont& f) {
    f.SetHeight(-20);
    return true;
  });
  EXPECT_FALSE(dialog->Execute());
  EXPECT_EQ(dialog->GetFont()->GetName(), "MS Sans Serif");
  EXPECT_TRUE(dialog->Execute());
  EXPECT_EQ(dialog->GetFont()->GetHeight(), -20);
  dialog->Free();
}

// Every way of showing a message box shows at most the lines and the characters
// per line a screen holds: a word longer than a line is broken, a text of more
// lines ends with "…" on the last line kept; a text within the limits (a long
// sentence the box wraps itself) is shown as it is.
TEST_F(DialogsTest, MessageBoxesHoldNoMoreThanAScreenShows) {
  std::string manyLines;
  for (int i = 1; i <= 100; ++i) manyLines += "line " + std::to_string(i) + "\n";
  std::string accents;
  for (int i = 0; i < 250; ++i) accents += "\u00e9";  // two bytes each
  const std::string sentence(500, 'a');
  std::string words;
  for (int i = 0; i < 150; ++i) words += "word ";
  struct TCase {
    const char* Name;
    std::string Text;
    bool Kept;
  } cases[] = {
      {"short", "Done.", true},
      {"long sentence", words, true},
      {"digits of a long line", std::string(10'000'000, '7'), false},
      {"a hundred lines", manyLines, false},
      {"a long word of two-byte characters", accents, false},
      {"a word longer than a line", sentence, false},
  };
  using TShow = std::function<void(const std::string&)>;
  const std::pair<const char*, TShow> ways[] = {
      {"ShowMessage", [](const std::string& t) { Dialogs::ShowMessage(t); }},
      {"MessageDlg", [](const std::string& t) { Dialogs::MessageDlg(t, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK}, 0); }},
      {"Application->MessageBox", [](const std::string& t) { Application->MessageBox(t, "Caption", 0); }},
      {"ShowException", [](const std::string& t) { Application->ShowException(std::runtime_error(t)); }},
  };
  for (const auto& [way, show] : ways)
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(way) + ", " + c.Name);
      seam.AnswerMessage(mrOk);
      show(c.Text);
      const std::string shown = seam.Prompts().back().Text;
      std::vector<std::string> lines;
      for (size_t start = 0;;) {
        const size_t end = std::min(shown.find('\n', start), shown.size());
        lines.push_back(shown.substr(start, end - start));
        if (end == shown.size()) break;
        start = end + 1;
      }
      size_t boxLines = 0;
      for (const std::string& line : lines) {
        const QString q = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
        // Every line is whole UTF-8 and no word runs past the width.
        EXPECT_EQ(q.toUtf8().toStdString(), line);
        for (const QString& word : q.split(' ')) EXPECT_LE(static_cast<size_t>(word.size()), UserSeam::MessageLineWidth);
        boxLines += std::max<size_t>(1, (static_cast<size_t>(q.size()) + UserSeam::MessageLineWidth - 1) /
                                            UserSeam::MessageLineWidth);
      }
      EXPECT_LE(boxLines, UserSeam::MessageLines);
      if (c.Kept) {
        EXPECT_EQ(shown, c.Text);
        continue;
      }
      EXPECT_EQ(shown.substr(0, 20), c.Text.substr(0, 20));
      // The mark stands where characters were left out, and only there.
      std::string joined = shown;
      std::erase(joined, '\n');
      const bool cut = joined.size() < c.Text.size() - static_cast<size_t>(std::count(c.Text.begin(), c.Text.end(), '\n'));
      EXPECT_EQ(cut, shown.ends_with("\u2026"));
    }
}

// The box that does not wait: the program's own seam returns from it at once with
// the box shown and not modal (the caller goes on, and the other windows still take
// input); the same text again raises that box instead of a second one. Were the box
// to wait, the timer below would close it before the call returned, and none would be up.
TEST_F(DialogsTest, ANoticeReturnsAtOnceAndItsBoxStaysUp) {
  Forms::EnsureToolkit();
  auto openNotices = [] {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) boxes.push_back(box);
    return boxes;
  };
  auto closeAll = [&] {
    for (QMessageBox* box : openNotices()) box->close();
  };
  // Closes whatever box is up every 3 s: a box that waited would end that way.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, closeAll);
  closer.start(3000);
  TMessageRequest request;
  request.Caption = "KelmVev2Er";
  request.Text = "Please wait until the computation has finished.";
  request.Buttons = {TMsgDlgBtn::mbOK};
  UserSeam::QtSeam().ShowNotice(request);
  UserSeam::QtSeam().ShowNotice(request);
  const std::vector<QMessageBox*> shown = openNotices();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0]->isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(shown[0]->text().toStdString(), request.Text);
  closeAll();
  QApplication::processEvents();
  EXPECT_TRUE(openNotices().empty());
}

TEST(ScriptedSeamTest, AnUnexpectedPromptIsReportedAndAnsweredWithCancel) {
  std::vector<std::string> failures;
  {
    TScriptedUserSeam seam;
    seam.OnUnexpected = [&](const std::string& f) { failures.push_back(f); };
    seam.AnswerInput(std::string("x"));
    EXPECT_EQ(Dialogs::MessageDlg("Apply Changes ?", TMsgDlgType::mtConfirmation,
                                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}),
              mrCancel);
  }
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[0].find("unexpected message box \"Confirm\": \"Apply Changes ?\""), std::string::npos);
  EXPECT_NE(failures[1].find("input box was never asked for"), std::string::npos);
}

TEST(ClipboardTest, TextAndPictureComeBackAsPut) {
  TClipboard& clipboard = Clipbrd::Clipboard();
  clipboard.SetAsText("x\ty\n1.5\t2");
  EXPECT_TRUE(clipboard.HasFormat(CF_TEXT));
  EXPECT_EQ(clipboard.GetAsText(), "x\ty\n1.5\t2");

  TBitmap picture(3, 2);
  picture.GetCanvas()->Brush->SetColor(clWhite);
  picture.GetCanvas()->FillRect(Rect(0, 0, 3, 2));
  picture.GetCanvas()->SetPixel(2, 1, clRed);
  clipboard.Assign(picture);
  ASSERT_TRUE(clipboard.HasFormat(CF_BITMAP));
  TBitmap back;
  ASSERT_TRUE(clipboard.GetBitmap(back));
  EXPECT_EQ(back.GetWidth(), 3);
  EXPECT_EQ(back.GetPixelColor(2, 1), clRed);
  EXPECT_EQ(back.GetPixelColor(0, 0), clWhite);
  clipboard.Clear();
  EXPECT_FALSE(clipboard.GetBitmap(back));
}

}  // namespace MenusDialogsTests
