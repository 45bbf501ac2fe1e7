// The recent-files list: its keys in the settings file, the items it shows
// under a menu, and the main window's "Recent" entries that open their files.

#include <filesystem>
#include <fstream>

#include "app/FileMO.h"
#include "app/tests/AppTestSupport.h"
#include "chart/engine/Chart.h"

namespace RecentFilesTest {

namespace {

namespace fs = std::filesystem;
using AppTest::AppFixture;

// Drives a TFileMenuOpens without any window. The menu belongs to the fixture and starts with one
// foreign item, so a test can see whether the component touches items that are not its own.
class RecentListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("kv_recent_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    Ini = (Dir / "kelmvev2er.in").string();
    // The folder name depends on the process id alone, so tests of one process share it. TearDown
    // ignores a failed cleanup, and a leftover file would feed old entries into the next test.
    fs::remove(Ini);
    Menu = Create<TMenuItem>(nullptr);
    Menu->Add(Create<TMenuItem>(Menu));  // an item of someone else's, after the entries
    Menu->GetItem(0)->SetCaption("-");
  }
  void TearDown() override {
    // List stays null in a test that never calls Start. It is freed while the menu it may have
    // filled still exists.
    if (List) List->Free();
    Menu->Free();
    // The error_code overload keeps a failed deletion from throwing out of TearDown.
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  // The component as the main window sets it up at start-up.
  TFileMenuOpens& Start() {
    // A second call acts as a program restart: the old component goes first, and its successor
    // knows the earlier entries just from the settings file.
    if (List) List->Free();
    List = Create<TFileMenuOpens>(nullptr, Ini);
    // This path does not name the section of the settings file; the entries are expected under
    // [FileOpen], keys 1 to 5.
    List->SetRegPath("\\Software\\KelmVev2er\\Files");
    List->SetNumbers(5);
    List->SetMenus(Menu);
    // Index 0 puts the entries ahead of the foreign "-", which is why the expected captions end
    // with it.
    List->SetMenuIndex(0);
    return *List;
  }
  std::string Key(int K) const { return TIniFile(Ini).ReadString("FileOpen", std::to_string(K), "<none>"); }
  // Captions of the menu's items, the foreign "-" included.
  std::vector<std::string> Captions() const {
    std::vector<std::string> captions;
    for (int i = 0; i < Menu->Count(); ++i) captions.push_back(Menu->GetItem(i)->GetCaption());
    return captions;
  }
  // Replaces the whole file. The temporary stream closes at the end of the statement, so the text
  // is on disk before a following Start reads it.
  void WriteIni(const std::string& Text) { std::ofstream(Ini) << Text; }

  fs::path Dir;
  std::string Ini;
  TMenuItem* Menu = nullptr;
  TFileMenuOpens* List = nullptr;
};

using Strings = std::vector<std::string>;

// Checks the list, the stored keys and the menu together after a series of AddFile calls. For /a,
// /a, /b, /a the second /a matches entry 1, /b goes on top, and the last /a matches entry 2,
// leaving /b, /a. An empty name adds nothing.
TEST_F(RecentListTest, OpensListNewestFirstAndAListedFileKeepsItsPlace) {
  struct TCase {
    Strings Added;
    Strings Expected;
  };
  const TCase cases[] = {
      {{"/a", "/b", "/c", "/d", "/e"}, {"/e", "/d", "/c", "/b", "/a"}},
      // A sixth file pushes the oldest out.
      {{"/a", "/b", "/c", "/d", "/e", "/f"}, {"/f", "/e", "/d", "/c", "/b"}},
      // Entry 3 and entry 2 stay where they are; entry 5, which is not compared,
      // moves to the top without a second listing.
      {{"/a", "/b", "/c", "/d", "/e", "/c"}, {"/e", "/d", "/c", "/b", "/a"}},
      {{"/a", "/b", "/c", "/d", "/e", "/d"}, {"/e", "/d", "/c", "/b", "/a"}},
      {{"/a", "/b", "/c", "/d", "/e", "/a"}, {"/a", "/e", "/d", "/c", "/b"}},
      {{"/a", "/a", "/b", "/a"}, {"/b", "/a"}},
      {{"/a", ""}, {"/a"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Added.back());
    // Must come before Start, which reads the file; otherwise the entries of the previous case
    // would be loaded into this one.
    fs::remove(Ini);
    TFileMenuOpens& list = Start();
    for (const std::string& name : c.Added) list.AddFile(name);
    EXPECT_EQ(list.Files(), c.Expected);
    for (size_t k = 0; k < 5; ++k) EXPECT_EQ(Key(int(k + 1)), k < c.Expected.size() ? c.Expected[k] : "");
    Strings shown = c.Expected;
    shown.push_back("-");
    EXPECT_EQ(Captions(), shown);
  }
}

TEST_F(RecentListTest, ARestartKeepsFiveEntries) {
  Start();
  for (const char* name : {"/a", "/b", "/c", "/d", "/e"}) List->AddFile(name);
  // The same menu is used again, so the captions below also show that the first component's items
  // are gone and no entry is listed twice.
  Start();
  EXPECT_EQ(List->Files(), (Strings{"/e", "/d", "/c", "/b", "/a"}));
  EXPECT_EQ(Captions(), (Strings{"/e", "/d", "/c", "/b", "/a", "-"}));
}

// Item names follow the key number, not the position in the menu: with keys 1, 4 and 5 filled, the
// second item is FileOpen4.
TEST_F(RecentListTest, StoredListsShowAsItemsAndRebuildRemovesOnlyItsOwn) {
  struct TCase {
    const char* Ini;
    Strings Captions;
    Strings Names;
  };
  const TCase cases[] = {
      {"", {"-"}, {}},
      {"[FileOpen]\n1=\n2=\n3=\n4=\n5=\n", {"-"}, {}},
      // Holes of a hand-edited file are skipped.
      {"[FileOpen]\n1=/a\n2=\n4=/d\n5=/e\n", {"/a", "/d", "/e", "-"}, {"FileOpen1", "FileOpen4", "FileOpen5"}},
      // Keys beyond the list's length are not shown.
      {"[FileOpen]\n2=/b\n7=/g\n", {"/b", "-"}, {"FileOpen2"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Ini);
    WriteIni(c.Ini);
    Start();
    EXPECT_EQ(Captions(), c.Captions);
    Strings names;
    // Stops one short of the end to leave out the foreign item. With that item alone in the menu
    // the loop does not run, and names stays empty.
    for (int i = 0; i + 1 < Menu->Count(); ++i) names.push_back(Menu->GetItem(i)->GetName());
    EXPECT_EQ(names, c.Names);
    // Two rebuilds in a row would show doubled entries, or a lost "-", if the component did not
    // remove exactly the items it had added.
    List->RebuildMenu();
    List->RebuildMenu();
    EXPECT_EQ(Captions(), c.Captions);
  }
  EXPECT_EQ(Key(1), "");  // the start writes the missing keys empty
  // The file is still that of the last case. Key 7 lies beyond the five slots, so neither the
  // start nor the rebuilds may alter it.
  EXPECT_EQ(Key(7), "/g");
}

// A single ampersand in a caption marks a hotkey, so each one in the path is doubled: "a&&b"
// becomes "a&&&&b". StripHotkey turns the caption back into the path.
TEST_F(RecentListTest, AmpersandShowsAsItselfAndTheItemKeepsThePath) {
  Start();
  List->AddFile("/data/R&D/a&&b.k2d");
  TMenuItem* item = Menu->GetItem(0);
  EXPECT_EQ(item->GetCaption(), "/data/R&&D/a&&&&b.k2d");
  EXPECT_EQ(Menus::StripHotkey(item->GetCaption()), "/data/R&D/a&&b.k2d");
  std::string clicked;
  // The handler finds the path through the sender, which has to be the clicked TFileMenuItem.
  // FileName holds it unescaped, so the caption need not be converted back.
  List->SetOnAction([&](TObject* Sender) { clicked = dynamic_cast<TFileMenuItem*>(Sender)->FileName; });
  Menu->GetItem(0)->Click();
  EXPECT_EQ(clicked, "/data/R&D/a&&b.k2d");
}

// Going from 5 to 7 adds keys 6 and 7 with empty values and leaves key 5 alone. Going from 7 to 3
// deletes the keys from 4 on, and /b and /a leave the menu.
TEST_F(RecentListTest, NumbersWritesOrDeletesTheSlotsBeyondTheOldLength) {
  Start();
  for (const char* name : {"/a", "/b", "/c", "/d", "/e"}) List->AddFile(name);
  List->SetNumbers(7);
  EXPECT_EQ(Key(6), "");
  EXPECT_EQ(Key(7), "");
  EXPECT_EQ(Key(5), "/a");
  List->SetNumbers(3);
  EXPECT_EQ(Key(4), "<none>");
  EXPECT_EQ(Key(7), "<none>");
  EXPECT_EQ(Captions(), (Strings{"/e", "/d", "/c", "-"}));
  // The menu follows its index; the entries stay together.
  List->SetMenuIndex(1);
  EXPECT_EQ(Captions(), (Strings{"-", "/e", "/d", "/c"}));
}

// The component must drop its menu pointer when the menu is freed, or the next AddFile would work
// on a destroyed object.
TEST_F(RecentListTest, AFreedMenuIsForgotten) {
  Start();
  List->AddFile("/a");
  Menu->Free();
  // Gives TearDown a live menu to free. It is not handed to List, so GetMenus stays null.
  Menu = Create<TMenuItem>(nullptr);
  List->AddFile("/b");  // no menu: only the list changes
  EXPECT_EQ(List->Files(), (Strings{"/b", "/a"}));
  EXPECT_EQ(List->GetMenus(), nullptr);
}

// ---- the main window ----

class RecentMenuTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Dir = fs::temp_directory_path() / ("kv_recent_menu_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
  }
  void TearDown() override {
    AppFixture::TearDown();
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  std::string CopyOfWenner(const std::string& Name) {
    const fs::path target = Dir / Name;
    // Copies give one valid survey several distinct paths. Overwriting keeps a leftover copy from
    // making copy_file throw.
    fs::copy_file(AppTest::ExampleFile("wenner.k2d"), target, fs::copy_options::overwrite_existing);
    return target.string();
  }
  Strings RecentCaptions(const TMainForm& F) const {
    Strings captions;
    for (int i = 0; i < F.Recent1->Count(); ++i) captions.push_back(F.Recent1->GetItem(i)->GetCaption());
    return captions;
  }
  fs::path Dir;
};

TEST_F(RecentMenuTest, SuccessfulOpensFillRecentAndAFailedOneAddsNothing) {
  const std::string first = CopyOfWenner("first.k2d");
  const std::string second = CopyOfWenner("R&D.k2d");
  TMainForm& f = OpenForm();
  EXPECT_TRUE(RecentCaptions(f).empty());
  for (const std::string& file : {first, second}) {
    // The answers are queued before the click, because the dialogs come up while Click is still
    // running.
    Seam.AnswerFileDialog(TFileDialogResult{{file}, 1});
    AppTest::AcceptModelConstructor(Seam);
    f.Openfile1->Click();
  }
  // The second name has an ampersand, so its caption differs from its path. The first is compared
  // as a plain path, which needs a temporary folder without an ampersand in its name.
  EXPECT_EQ(RecentCaptions(f), (Strings{TFileMenuOpens::CaptionOf(second), first}));
  const std::string bad = (Dir / "broken.k2d").string();
  std::ofstream(bad) << "this is no survey\n";
  Seam.AnswerFileDialog(TFileDialogResult{{bad}, 1});
  Seam.AnswerMessage(mrOk);
  f.Openfile1->Click();
  EXPECT_EQ(RecentCaptions(f), (Strings{TFileMenuOpens::CaptionOf(second), first}));
  // List and chart share one settings file, so the other tests can plant entries through
  // Chart::SettingsFileName().
  EXPECT_EQ(f.FileMenuOpens1->SettingsFile(), Chart::SettingsFileName());
}

TEST_F(RecentMenuTest, AnEntryOpensItsFileWithThePanePresets) {
  // wenner.k2d has no polarizability: jointly its upper section stays empty.
  const struct {
    int32_t Style;
    double Upper;
    double Model;
  } cases[] = {{0, 33.0, 33.0}, {1, 0.1, 50.0}};
  const std::string older = CopyOfWenner("older.k2d");
  const std::string amp = CopyOfWenner("a&b.k2d");
  {
    TIniFile ini(Chart::SettingsFileName());
    ini.WriteString("FileOpen", "1", amp);
    ini.WriteString("FileOpen", "2", older);
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    TMainForm& f = OpenForm();
    f.SetWorksheetStyle(c.Style);
    // Neither case expects 20, so the heights checked below must have been set by opening the
    // file.
    f.SetPaneHeights(20.0, 20.0);
    ASSERT_EQ(f.Recent1->Count(), 2);
    AppTest::AcceptModelConstructor(Seam);
    f.Recent1->GetItem(0)->Click();
    EXPECT_EQ(f.Survey.DataFileName, amp);
    EXPECT_EQ(f.GetCaption(), "KelmVev2Er [a&b.k2d]");
    EXPECT_TRUE(f.ObservedLoaded);
    EXPECT_DOUBLE_EQ(f.percent1, c.Upper);
    EXPECT_DOUBLE_EQ(f.percent2, c.Model);
    EXPECT_EQ(RecentCaptions(f), (Strings{TFileMenuOpens::CaptionOf(amp), older}));
    CloseForm();
  }
  // Reopening entry 2 leaves the list as it is.
  TMainForm& f = OpenForm();
  AppTest::AcceptModelConstructor(Seam);
  f.Recent1->GetItem(1)->Click();
  EXPECT_EQ(f.Survey.DataFileName, older);
  EXPECT_EQ(RecentCaptions(f), (Strings{TFileMenuOpens::CaptionOf(amp), older}));
}

// A recent entry opens its file without touching the list, even the oldest one; a file
// opened through File > Open that is already listed keeps its place, except the
// oldest, which is not compared and comes to the top.
TEST_F(RecentMenuTest, OpeningAListedFileLeavesTheListUnchanged) {
  Strings files;
  for (int k = 1; k <= 5; ++k) files.push_back(CopyOfWenner("f" + std::to_string(k) + ".k2d"));
  {
    TIniFile ini(Chart::SettingsFileName());
    // Key k gets files[k - 1], so f1 is the top entry and f5 the oldest.
    for (int k = 1; k <= 5; ++k) ini.WriteString("FileOpen", std::to_string(k), files[static_cast<size_t>(k - 1)]);
  }
  TMainForm& f = OpenForm();
  ASSERT_EQ(RecentCaptions(f), files);
  AppTest::AcceptModelConstructor(Seam);
  f.Recent1->GetItem(4)->Click();
  EXPECT_EQ(f.Survey.DataFileName, files[4]);
  EXPECT_EQ(RecentCaptions(f), files);
  // These are zero-based indexes: entries 2 and 4, both among the four that are compared.
  for (size_t entry : {1u, 3u}) {
    OpenThroughMenu(f, files[entry]);
    EXPECT_EQ(f.Survey.DataFileName, files[entry]);
    EXPECT_EQ(RecentCaptions(f), files) << entry;
  }
  // Entry 5 matches none of the four compared, so it goes on top and the others move down one
  // place.
  OpenThroughMenu(f, files[4]);
  EXPECT_EQ(RecentCaptions(f), (Strings{files[4], files[0], files[1], files[2], files[3]}));
}

TEST_F(RecentMenuTest, AVanishedEntryIsReportedAndChangesNothing) {
  // The file is never created; its path exists just as a stored entry, which must remain listed
  // after the failed open.
  const std::string gone = (Dir / "gone.k2d").string();
  TIniFile(Chart::SettingsFileName()).WriteString("FileOpen", "1", gone);
  TMainForm& f = OpenForm();
  Seam.AnswerMessage(mrOk);
  f.Recent1->GetItem(0)->Click();
  EXPECT_EQ(Seam.Prompts().back().Kind, TPromptKind::Message);
  EXPECT_TRUE(f.Survey.DataFileName.empty());
  EXPECT_FALSE(f.ObservedLoaded);
  EXPECT_EQ(RecentCaptions(f), Strings{gone});
}

TEST_F(RecentMenuTest, FiveEntriesSurviveARestartOfTheWindow) {
  {
    TIniFile ini(Chart::SettingsFileName());
    // No such files need to exist: a stored path is listed without a check on the disk.
    for (int k = 1; k <= 5; ++k) ini.WriteString("FileOpen", std::to_string(k), "/f" + std::to_string(k));
  }
  OpenForm();
  EXPECT_EQ(RecentCaptions(*Form), (Strings{"/f1", "/f2", "/f3", "/f4", "/f5"}));
  CloseForm();
  OpenForm();
  EXPECT_EQ(RecentCaptions(*Form), (Strings{"/f1", "/f2", "/f3", "/f4", "/f5"}));
}

}  // namespace

}  // namespace RecentFilesTest
