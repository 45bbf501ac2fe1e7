// The settings folder that takes no write (full, read-only, under a file-size
// limit, the settings file write-protected). At exit the window says so with the
// system's reason before the program ends, and the settings file on disk stays as
// it was, with no partial file beside it. From the start, the window opens its
// project as with a writable folder and says so once in the session.
#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/PseudoSetup.h"
#include "app/tests/AppTestSupport.h"
#include "chart/editors/PlotEdiAxis.h"
#include "chart/engine/Chart.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/FreeGuard.h"
#include "platform/ui/tests/EventLoop.h"
#include "testsupport/FailingDisk.h"

namespace SettingsAtExitTest {

namespace {

namespace fs = std::filesystem;
using AppTest::AppFixture;

// While it lives, the settings folder is Folder ($KV_CONFIG_DIR).
class TSettingsFolder {
 public:
  explicit TSettingsFolder(const std::string& Folder) {
    if (const char* old = std::getenv("KV_CONFIG_DIR")) FOld = old;
    ::setenv("KV_CONFIG_DIR", Folder.c_str(), 1);
    Registry::ReloadStore();
  }
  ~TSettingsFolder() {
    if (FOld)
      ::setenv("KV_CONFIG_DIR", FOld->c_str(), 1);
    else
      ::unsetenv("KV_CONFIG_DIR");
    Registry::ReloadStore();
  }
  TSettingsFolder(const TSettingsFolder&) = delete;
  TSettingsFolder& operator=(const TSettingsFolder&) = delete;

 private:
  std::optional<std::string> FOld;
};

class SettingsAtExitTest : public AppFixture {
 protected:
  // Runs a session in Folder: the window opens, settings change, Spoil makes
  // the folder refuse writes (for as long as what it gives lives), and the
  // close query that File > Exit runs writes the settings. Gives the message
  // shown at the close ("" for none); the folder then holds no other files than
  // before the close.
  std::string CloseAfter(const std::string& Folder, const std::function<std::shared_ptr<void>()>& Spoil,
                         bool Refused) {
    const TSettingsFolder folder(Folder);
    TMainForm& f = OpenForm();
    // A setting of the window and a look of the model chart changed in the session.
    f.DataType = 1 - f.DataType;
    static int32_t session = 0;
    f.PolygonChart1->BottomAxis()->SetMinorTickCount(4 + ++session);
    std::shared_ptr<void> spoiled = Spoil();
    const std::set<std::string> files = FilesIn(Folder);
    const size_t prompts = Seam.Prompts().size();
    if (Refused) Seam.AnswerMessage(mrOk);
    const bool closes = QueryClose();
    spoiled.reset();
    EXPECT_TRUE(closes);  // the program still ends
    if (Refused) {
      EXPECT_EQ(FilesIn(Folder), files);
    }
    CloseForm();
    return Seam.Prompts().size() > prompts ? Seam.Prompts().back().Text : "";
  }
  static std::set<std::string> FilesIn(const std::string& Folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder)) names.insert(e.path().filename().string());
    return names;
  }
};

TEST_F(SettingsAtExitTest, SettingsThatCannotBeWrittenAtExitAreNamedWithTheSystemsReason) {
  if (!FailingDisk::RunsAsRoot()) GTEST_SKIP() << "a small disk needs root";
  const std::string lead = "The program settings could not be saved; the changes made to them in this session are lost.";
  struct TCase {
    const char* Name;
    std::function<std::shared_ptr<void>(const FailingDisk::TSmallDisk&)> Spoil;
    std::string File;    // a settings file named, in the settings folder
    std::string Reason;  // after the file's name: the system's, in the locale's words
  };
  const std::string charts = fs::path(Chart::SettingsFileName()).filename().string();
  auto spoiled = [](std::function<void(const FailingDisk::TSmallDisk&)> Step) {
    return [Step](const FailingDisk::TSmallDisk& d) {
      Step(d);
      return std::shared_ptr<void>();
    };
  };
  const TCase cases[] = {
      {"full folder", spoiled([](const FailingDisk::TSmallDisk& d) { d.FillUp(); }), "registry.txt",
       std::strerror(ENOSPC)},
      {"read-only folder", spoiled([](const FailingDisk::TSmallDisk& d) {
         ASSERT_EQ(::mount(nullptr, d.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
       }),
       "registry.txt", std::strerror(EROFS)},
      // The settings store is several kilobytes long after a session.
      {"file-size limit",
       [](const FailingDisk::TSmallDisk&) { return std::make_shared<FailingDisk::TFileSizeLimit>(1024); },
       "registry.txt", std::strerror(EFBIG)},
      {"write-protected settings file", spoiled([](const FailingDisk::TSmallDisk&) {
         fs::permissions(Registry::StoreFileName(), fs::perms::owner_read);
       }),
       "registry.txt", "registry.txt is write-protected"},
      {"write-protected chart settings file", spoiled([](const FailingDisk::TSmallDisk&) {
         fs::permissions(Chart::SettingsFileName(), fs::perms::owner_read);
       }),
       charts, charts + " is write-protected"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FailingDisk::TSmallDisk disk(1 << 20);
    ASSERT_TRUE(disk.Mounted());
    // A first session leaves a settings file to keep.
    EXPECT_EQ(CloseAfter(disk.Path(), [] { return std::shared_ptr<void>(); }, false), "");
    ASSERT_TRUE(fs::exists(disk.File(c.File)));
    const std::string before = FailingDisk::ContentOf(disk.File(c.File));
    const std::string shown = CloseAfter(disk.Path(), [&] { return c.Spoil(disk); }, true);
    EXPECT_EQ(shown.rfind(lead, 0), 0u) << shown;
    EXPECT_NE(shown.find("\nUnable to write to " + disk.File(c.File) + ": " + c.Reason), std::string::npos) << shown;
    EXPECT_EQ(FailingDisk::ContentOf(disk.File(c.File)), before);
    ::mount(nullptr, disk.Path().c_str(), nullptr, MS_REMOUNT, nullptr);  // writable again, to be removed
  }
}

// What a window started on a project shows: its sections, its flags, what the
// Electrode editor button does, and the recent-files menu.
struct TWindowSeen {
  AppTest::TScreen Screen;
  bool ObservedLoaded = false, CalculatedReady = false;
  bool EditorShown = false;
  std::vector<std::string> Recent;
  bool operator==(const TWindowSeen&) const = default;
};

class StartWithoutWritesTest : public AppFixture {
 protected:
  // The electrode editor, a form of the application, when it is shown.
  static TForm* ShownEditor() {
    for (int k = 0; k < Application->ComponentCount(); ++k)
      if (auto* form = dynamic_cast<TForm*>(Application->Components(k));
          form && form->GetCaption() == "Electrode editor" && form->GetVisible())
        return form;
    return nullptr;
  }
  // A program started on File with its settings in Folder, which Spoil makes refuse
  // writes from before the start on (for as long as what it gives lives), and then
  // closed. Gives what the window showed; Told gets the messages of the start and
  // of the close.
  TWindowSeen StartAndClose(const std::string& Folder, const std::string& File,
                            const std::function<std::shared_ptr<void>()>& Spoil, std::vector<std::string>& Told,
                            size_t Messages) {
    const TSettingsFolder folder(Folder);
    std::shared_ptr<void> spoiled = Spoil();
    Application->SetParams(File.empty() ? std::vector<std::string>{"kelmvev2er", "-ns"}
                                        : std::vector<std::string>{"kelmvev2er", "-ns", File});
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 1000, 800);
    if (!File.empty()) AppTest::AcceptModelConstructor(Seam);
    for (size_t k = 0; k < Messages; ++k) Seam.AnswerMessage(mrOk);
    const size_t before = Seam.Prompts().size();
    EXPECT_TRUE(AppTest::RunUntil([&] { return !f.Timer1->GetEnabled(); }));
    Application->ProcessMessages();
    TWindowSeen seen;
    seen.Screen = AppTest::ScreenOf(f);
    seen.ObservedLoaded = f.ObservedLoaded;
    seen.CalculatedReady = f.CalculatedReady;
    f.SpeedButton5->Click();
    if (TForm* editor = ShownEditor()) {
      seen.EditorShown = true;
      editor->Free();
    }
    for (int k = 0; k < f.Recent1->Count(); ++k) seen.Recent.push_back(f.Recent1->GetItem(k)->GetCaption());
    EXPECT_TRUE(QueryClose());
    CloseForm();
    for (size_t k = before; k < Seam.Prompts().size(); ++k)
      if (Seam.Prompts()[k].Kind == TPromptKind::Message) Told.push_back(Seam.Prompts()[k].Text);
    return seen;
  }
};

// The folder keeps the settings of an earlier session; the project is not yet in its
// recent-files list, so that opening it writes the settings file.
TEST_F(StartWithoutWritesTest, ASettingsFolderThatTakesNoWriteLeavesTheWindowAsAWritableOneAndIsToldOnce) {
  if (!FailingDisk::RunsAsRoot()) GTEST_SKIP() << "a small disk needs root";
  const std::string project = AppTest::ExampleFile("wenner.k2d");
  const std::string charts = fs::path(Chart::SettingsFileName()).filename().string();
  struct TCase {
    const char* Name;
    std::function<std::shared_ptr<void>(const FailingDisk::TSmallDisk&)> Spoil;
    std::string Reason;  // "" for a folder that takes the writes
  };
  const TCase cases[] = {
      {"writable folder", [](const FailingDisk::TSmallDisk&) { return std::shared_ptr<void>(); }, ""},
      {"read-only folder",
       [](const FailingDisk::TSmallDisk& d) {
         EXPECT_EQ(::mount(nullptr, d.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
         return std::shared_ptr<void>(nullptr, [path = d.Path()](void*) {
           ::mount(nullptr, path.c_str(), nullptr, MS_REMOUNT, nullptr);
         });
       },
       std::strerror(EROFS)},
      // The settings files of an earlier session are longer than that.
      {"file-size limit",
       [](const FailingDisk::TSmallDisk&) { return std::make_shared<FailingDisk::TFileSizeLimit>(1000); },
       std::strerror(EFBIG)},
  };
  std::optional<TWindowSeen> writable;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    FailingDisk::TSmallDisk disk(1 << 20);
    ASSERT_TRUE(disk.Mounted());
    std::vector<std::string> told;
    StartAndClose(disk.Path(), "", [] { return std::shared_ptr<void>(); }, told, 0);
    ASSERT_TRUE(fs::exists(disk.File(charts)));
    ASSERT_TRUE(told.empty());
    const bool refused = !c.Reason.empty();
    const TWindowSeen seen = StartAndClose(disk.Path(), project, [&] { return c.Spoil(disk); }, told, refused ? 1 : 0);
    EXPECT_TRUE(seen.ObservedLoaded);
    EXPECT_TRUE(seen.CalculatedReady);
    EXPECT_TRUE(seen.EditorShown);
    EXPECT_EQ(seen.Recent.empty() ? "" : seen.Recent.front(), project);
    if (!writable) {
      writable = seen;
    } else {
      EXPECT_TRUE(seen.Screen == writable->Screen) << "the sections differ from those of a writable folder";
      EXPECT_EQ(seen.Recent, writable->Recent);
    }
    // Once in the session, at the start, with the file and the system's reason; the
    // close has nothing new to tell.
    std::string all;
    for (const std::string& text : told) all += "\n---\n" + text;
    ASSERT_EQ(told.size(), refused ? 1u : 0u) << all;
    if (refused) {
      EXPECT_NE(told[0].find("\nUnable to write to " + disk.File(charts) + ": " + c.Reason), std::string::npos)
          << told[0];
    }
  }
}

// Two windows on one settings folder, each with the project open. One of them changes
// the looks through the program's own dialogs: the upper section's Setup (7 levels, left
// margin 45, Apply) and its bottom axis's title (the axis editor); the other changes
// nothing. Closed after the other, the window that changed nothing writes no look (its
// data's range is no look of the user's); the next start shows the changed looks,
// whichever window changed them and in either order of closing.
class TwoWindowLooksTest : public AppFixture {
 protected:
  // The lines of the settings files that hold chart looks: every section but the
  // program key and the recent files.
  static std::vector<std::string> LookLines() {
    std::vector<std::string> lines;
    for (const std::string& file : {Registry::StoreFileName(), Chart::SettingsFileName()}) {
      std::string text;
      FileStore::ReadFile(file, text);
      std::istringstream in(text);
      bool look = false;
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.front() == '[')
          look = line.find("\\Software\\KelmVev2er]") == std::string::npos && line != "[FileOpen]";
        if (look) lines.push_back(line);
      }
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // A window started on the project, drawn at the size of a screen.
  TMainForm* StartOnProject(bool Fixture) {
    Application->SetParams({"kelmvev2er", "-ns", AppTest::ExampleFile("wenner.k2d")});
    TMainForm* f = Fixture ? &OpenForm() : Create<TMainForm>(nullptr);
    f->SetBounds(0, 0, 1000, 800);
    AppTest::AcceptModelConstructor(Seam);
    EXPECT_TRUE(AppTest::RunUntil([f] { return !f->Timer1->GetEnabled(); }, 60000));
    Application->SetParams({"kelmvev2er", "-ns"});
    return f;
  }
  // The upper section's Setup and its bottom axis's editor, as a user reaches them.
  void ChangeLooks(TMainForm& F) {
    TPseudoSection2d& upper = *F.PseudoSection2d1;
    upper.MakeBitmap(clWhite, upper.PanelRect());
    upper.OnMouseMove({}, 2, upper.ChartRect.Top + 5);
    ASSERT_NE(upper.MouseZone, 0);
    Seam.AnswerPopupItem("Setup");
    Seam.AnswerModal([](TForm& Form) {
      auto& d = dynamic_cast<TPseudosetupForm&>(Form);
      d.PSLevNum->SetValue(7);
      d.PSLeftval->SetValue(45);
      d.abcPicBtn3->Click();
      d.abcPicBtn4->Click();
      return d.GetModalResult();
    });
    upper.OnDblClick();
    if (PseudoSetup::PseudosetupForm) PseudoSetup::PseudosetupForm->Free();
    ASSERT_EQ(upper.LevNum, 7);
    upper.MakeBitmap(clWhite, upper.PanelRect());
    const TRect hit = upper.BottomAxis()->ClickRect();
    Seam.AnswerPopupItem("Options");
    Seam.AnswerModal([](TForm& Form) {
      auto& editor = dynamic_cast<TFormPlotAxis&>(Form);
      editor.PageAxis->SelectPage(editor.TabTitle);
      editor.ETitle->SetText("Distance m");
      return mrOk;
    });
    upper.MouseDown(TMouseButton::mbRight, {TShiftStateItem::ssShift, TShiftStateItem::ssRight},
                    (hit.Left + hit.Right) / 2, (hit.Top + hit.Bottom) / 2);
    ASSERT_EQ(upper.BottomAxis()->Title()->GetCaption(), "Distance m");
  }
};

TEST_F(TwoWindowLooksTest, TheNextStartShowsTheLooksOneOfTwoWindowsChangedWhicheverClosesLast) {
  const struct {
    const char* Name;
    bool FirstChanges, ChangerClosesFirst;
  } cases[] = {
      {"the first window changes the looks and closes first", true, true},
      {"the second window changes the looks and closes first", false, true},
      {"the first window changes the looks and closes last", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    AppTest::ClearProgramSettings();
    OpenForm();  // an earlier session filled the settings
    ASSERT_TRUE(QueryClose());
    CloseForm();
    StartOnProject(true);
    TOwned<TMainForm> second(StartOnProject(false));
    TMainForm& changer = c.FirstChanges ? *Form : *second;
    TMainForm& idle = c.FirstChanges ? *second : *Form;
    ChangeLooks(changer);
    ASSERT_EQ(Seam.Pending(), 0u);
    const double typedMin = changer.PseudoSection2d1->ExtMin, typedMax = changer.PseudoSection2d1->ExtMax;
    ASSERT_NE(idle.PseudoSection2d1->ExtMax, typedMax) << "the data's range shows as the dialog rounded it";
    if (c.ChangerClosesFirst) {
      ASSERT_TRUE(changer.CloseQuery());
    }
    const std::vector<std::string> looks = LookLines();
    ASSERT_TRUE(idle.CloseQuery());
    const std::vector<std::string> after = LookLines();
    std::vector<std::string> rewritten;
    std::set_symmetric_difference(looks.begin(), looks.end(), after.begin(), after.end(), std::back_inserter(rewritten));
    // After the other's close it finds the looks its program set for the same data (the
    // sections' axis titles) stored already, and writes nothing.
    if (c.ChangerClosesFirst) {
      EXPECT_TRUE(rewritten.empty()) << "the window that changed nothing rewrote looks:\n"
                                     << ::testing::PrintToString(rewritten);
    } else {
      ASSERT_TRUE(changer.CloseQuery());
    }
    second.reset();
    CloseForm();

    Registry::ReloadStore();
    TMainForm& next = *StartOnProject(true);
    TPseudoSection2d& upper = *next.PseudoSection2d1;
    EXPECT_EQ(upper.LevNum, 7);
    EXPECT_EQ(upper.GetMarginBottom(0), 45);
    EXPECT_EQ(upper.ExtMin, typedMin);
    EXPECT_EQ(upper.ExtMax, typedMax);
    EXPECT_EQ(upper.BottomAxis()->Title()->GetCaption(), "Distance m");
    CloseForm();
  }
}

}  // namespace

}  // namespace SettingsAtExitTest
