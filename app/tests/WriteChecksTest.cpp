// The main window's saves under conditions a user meets outside the tests' usual
// folder: a limit on the size of files set by the shell that started the program,
// a write-protected configuration beside a project, a folder that takes no new
// file, and a disk that fills up between the project and its configuration.

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/statvfs.h>
#include <vector>

#include "app/ProgramStart.h"
#include "app/tests/AppTestSupport.h"
#include "platform/rtl/FileStore.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/FailingDisk.h"
#include "testsupport/TracedChild.h"

namespace WriteChecksTest {

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& File) {
  std::string bytes;
  return FileStore::ReadFile(File.string(), bytes) ? bytes : std::string("<unreadable>");
}

// The names in a folder, hidden ones (a writer's temporary files) included, sorted.
std::vector<std::string> NamesIn(const fs::path& Folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(Folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class WriteChecks : public AppTest::FolderFixture {
 protected:
  WriteChecks() : FolderFixture("kv_write_checks") {}
  TMainForm& OpenWenner() {
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 900, 700);
    OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
    return f;
  }
  // The Save button with the file and kind chosen in the dialog; Answers: the
  // messages that follow, in turn.
  void SaveAs(TMainForm& F, const fs::path& File, int32_t Kind, const std::vector<TModalResult>& Answers = {}) {
    Seam.AnswerFileDialog(TFileDialogResult{{File.string()}, Kind});
    for (const TModalResult answer : Answers) Seam.AnswerMessage(answer);
    F.SpeedButton2->Click();
  }
  // The texts of the message boxes shown since the prompt numbered From.
  std::vector<std::string> MessagesSince(size_t From) const {
    std::vector<std::string> texts;
    for (size_t i = From; i < Seam.Prompts().size(); ++i)
      if (Seam.Prompts()[i].Kind == TPromptKind::Message) texts.push_back(Seam.Prompts()[i].Text);
    return texts;
  }
};

// ---------------------------------------------------------------------------------
// A limit on the size of files

using TWriteChecksDeathTest = WriteChecks;

// The window's saves made in a child process started afresh under a real limit on
// the size of files, with the signal of the limit at its default action as a shell
// leaves it, after the program's own start-up routine. Answers the problems seen,
// one per line; the child ends with status 0 only when there are none.
std::string SavesUnderTheLimit(TMainForm& F, TScriptedUserSeam& Seam, const fs::path& Dir, rlim_t Limit) {
  std::string problems;
  Seam.OnUnexpected = [&](const std::string& Failure) { problems += "unexpected prompt: " + Failure + "\n"; };
  std::signal(SIGXFSZ, SIG_DFL);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = Limit;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return "the limit cannot be set\n";
  ProgramStart::PrepareProcess();

  const fs::path project = Dir / "line.k2d", sheet = Dir / "sheet.bmp";
  const std::string oldProject = Contents(project), oldSheet = Contents(sheet);
  const std::vector<std::string> oldNames = NamesIn(Dir);
  const struct {
    fs::path File;
    int32_t Kind;
    std::string OldBytes;
    std::string Said;
  } saves[] = {
      {project, Survey::saveProject, oldProject,
       "Cannot write the file \"" + project.string() + "\": " + std::strerror(EFBIG) +
           ". The project was not saved; line.k2d and line.cfg were both left as they were."},
      {sheet, Survey::saveWorksheetPicture, oldSheet,
       "Cannot write the file \"" + sheet.string() + "\": " + std::strerror(EFBIG) + "."},
  };
  for (const auto& s : saves) {
    Seam.AnswerFileDialog(TFileDialogResult{{s.File.string()}, s.Kind});
    Seam.AnswerMessage(mrYes);  // replace it
    Seam.AnswerMessage(mrOk);   // the failure
    F.SpeedButton2->Click();
    if (Seam.Prompts().empty() || Seam.Prompts().back().Text != s.Said)
      problems += "said \"" + (Seam.Prompts().empty() ? std::string() : Seam.Prompts().back().Text) +
                  "\", expected \"" + s.Said + "\"\n";
    if (Contents(s.File) != s.OldBytes) problems += s.File.filename().string() + " was changed\n";
  }
  if (NamesIn(Dir) != oldNames) problems += "the folder holds other files than before the saves\n";
  // The session goes on: a file within the limit is saved.
  Seam.AnswerFileDialog(TFileDialogResult{{(Dir / "setup.cfg").string()}, Survey::saveConfiguration});
  F.SpeedButton2->Click();
  if (Contents(Dir / "setup.cfg").compare(0, 14, Survey::ConfigHeader) != 0)
    problems += "a save within the limit did not write its file\n";
  return problems;
}

// Started under a limit on the size of files (a shell's `ulimit -f`), the program
// lives on after saves that go past it: each says "File too large", keeps the
// earlier file byte for byte and leaves no temporary file, and a later save within
// the limit is written. Without the start-up routine the child ends at the first
// such save, killed by the limit's signal.
TEST_F(TWriteChecksDeathTest, SavesPastAFileSizeLimitFailAndTheSessionGoesOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TMainForm& f = OpenWenner();
  SaveAs(f, Dir / "line.k2d", Survey::saveProject);
  SaveAs(f, Dir / "sheet.bmp", Survey::saveWorksheetPicture);
  // Another host value: the next project save has another model section.
  f.PolygonChart1->StartResistivity *= 2.0;
  const auto projectSize = static_cast<rlim_t>(fs::file_size(Dir / "line.k2d"));
  ASSERT_LT(projectSize, fs::file_size(Dir / "sheet.bmp"));
  const rlim_t limit = projectSize / 2;
  ASSERT_GT(limit, 1000u) << "the configuration must fit within the limit";
  EXPECT_EXIT(
      {
        const std::string problems = SavesUnderTheLimit(f, Seam, Dir, limit);
        std::fputs(problems.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(problems.empty() ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

// ---------------------------------------------------------------------------------
// A project and its configuration

// What keeps either file of a project from being written is said when the name is
// chosen, before the question whether to replace it: both files keep their bytes,
// the title its name, the dialog comes back for another name, and a folder that
// takes no new file is named with what to do.
TEST_F(WriteChecks, WhatKeepsAProjectFromBeingSavedIsSaidBeforeTheReplaceQuestion) {
  const std::string nothing = " Nothing was saved; save under another name.";
  const struct {
    const char* Case;
    bool OnSmallDisk;
    // Makes the condition; false when it cannot be made here.
    std::function<bool(const fs::path& Folder, std::optional<FailingDisk::TImmutableFolder>&)> Make;
    std::function<std::string(const fs::path& Folder)> Said;
  } cases[] = {
      {"configuration write-protected", false,
       [](const fs::path& D, auto&) {
         fs::permissions(D / "p.cfg", fs::perms(0444));
         return true;
       },
       [&](const fs::path& D) {
         return "Cannot write the file \"" + (D / "p.cfg").string() + "\": p.cfg is write-protected." + nothing;
       }},
      {"project write-protected", false,
       [](const fs::path& D, auto&) {
         fs::permissions(D / "p.k2d", fs::perms(0444));
         return true;
       },
       [&](const fs::path& D) {
         return "Cannot write the file \"" + (D / "p.k2d").string() + "\": p.k2d is write-protected." + nothing;
       }},
      {"folder immutable", true,
       [](const fs::path& D, std::optional<FailingDisk::TImmutableFolder>& Immutable) {
         return Immutable.emplace(D.string()).Set();
       },
       [&](const fs::path& D) {
         return "Cannot write the file \"" + (D / "p.k2d").string() + "\": its folder \"" + D.string() +
                "\" takes no new file (" + std::strerror(EPERM) + ")." + nothing;
       }},
      {"folder on a read-only file system", true,
       [](const fs::path& D, auto&) {
         return ::mount(nullptr, D.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
       },
       [&](const fs::path& D) {
         return "Cannot write the file \"" + (D / "p.k2d").string() + "\": its folder \"" + D.string() +
                "\" takes no new file (" + std::strerror(EROFS) + ")." + nothing;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    FailingDisk::TSmallDisk disk(4 * 1024 * 1024);
    if (c.OnSmallDisk && !disk.Mounted()) continue;  // a small file system needs root
    const fs::path folder = c.OnSmallDisk ? fs::path(disk.Path()) : Dir / c.Case;
    fs::create_directories(folder);
    TMainForm& f = OpenWenner();
    SaveAs(f, folder / "p.k2d", Survey::saveProject);
    const std::string caption = f.GetCaption();
    ASSERT_EQ(caption, "KelmVev2Er [p.k2d]");
    const std::string project = Contents(folder / "p.k2d"), config = Contents(folder / "p.cfg");
    f.PolygonChart1->StartResistivity *= 2.0;
    f.Survey.nknumber += 1;
    std::optional<FailingDisk::TImmutableFolder> immutable;
    if (!c.Make(folder, immutable)) {
      CloseForm();
      continue;
    }
    const std::vector<std::string> names = NamesIn(folder);
    const size_t from = Seam.Prompts().size();
    Seam.AnswerFileDialog(TFileDialogResult{{(folder / "p.k2d").string()}, Survey::saveProject});
    Seam.AnswerMessage(mrOk);
    Seam.AnswerFileDialog(std::nullopt);  // the dialog again: cancelled
    f.SpeedButton2->Click();
    EXPECT_EQ(MessagesSince(from), std::vector<std::string>{c.Said(folder)});
    EXPECT_EQ(Contents(folder / "p.k2d"), project);
    EXPECT_EQ(Contents(folder / "p.cfg"), config);
    EXPECT_EQ(NamesIn(folder), names);
    EXPECT_EQ(f.GetCaption(), caption);
    immutable.reset();
    CloseForm();
  }
}

// A save of a project onto a disk that fills up before both files are written
// (the project does not fit, or the configuration no longer fits once the project
// is written) replaces neither: the project and its configuration stay the old pair
// (the earlier FactorZ with the earlier model), the message names the file that
// failed with the system's reason and both files left as they were, no temporary
// file stays, and the window's file stays the project.
TEST_F(WriteChecks, ADiskThatFillsUpDuringASaveLeavesTheOldProjectWithItsConfiguration) {
  const struct {
    const char* Case;
    long SparePages;  // room beyond the project's pages and the save's own small record
    const char* Failing;
  } cases[] = {{"the project does not fit", -1, "proj2.k2d"}, {"the configuration does not fit", 0, "proj2.cfg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    FailingDisk::TSmallDisk disk(1024 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
    TMainForm& f = OpenWenner();
    f.Survey.FactorZ = 0.10;
    const fs::path saved = fs::path(disk.Path()) / "proj2.k2d", config = fs::path(disk.Path()) / "proj2.cfg";
    SaveAs(f, saved, Survey::saveProject);
    const std::string oldProject = Contents(saved), oldConfig = Contents(config);
    ASSERT_EQ(f.GetCaption(), "KelmVev2Er [proj2.k2d]");
    f.Survey.FactorZ = 0.15;
    f.PolygonChart1->StartResistivity *= 2.0;
    // The same project in a roomy folder gives its size.
    ASSERT_TRUE(f.Survey.WriteSurveyFile((Dir / "reference.k2d").string(), true, true));
    const std::string project = Contents(Dir / "reference.k2d");
    ASSERT_NE(project, oldProject);
    struct statvfs room {};
    ASSERT_EQ(::statvfs(disk.Path().c_str(), &room), 0);
    const long page = static_cast<long>(room.f_frsize);
    const long projectPages = (static_cast<long>(project.size()) + page - 1) / page;
    const long left = projectPages + 1 + c.SparePages;
    disk.Fill("filler", static_cast<long>(room.f_bavail) * page - left * page);
    ASSERT_EQ(::statvfs(disk.Path().c_str(), &room), 0);
    ASSERT_EQ(static_cast<long>(room.f_bavail), left);

    const size_t from = Seam.Prompts().size();
    SaveAs(f, saved, Survey::saveProject, {mrYes, mrOk});
    EXPECT_EQ(MessagesSince(from),
              (std::vector<std::string>{"proj2.k2d and proj2.cfg already exist. Replace them?",
                                        "Cannot write the file \"" + (fs::path(disk.Path()) / c.Failing).string() +
                                            "\": " + std::strerror(ENOSPC) +
                                            ". The project was not saved; proj2.k2d and proj2.cfg were both left "
                                            "as they were."}));
    EXPECT_TRUE(Contents(saved) == oldProject) << "the project was replaced without its configuration";
    EXPECT_EQ(Contents(config), oldConfig);
    EXPECT_EQ(NamesIn(disk.Path()), (std::vector<std::string>{"filler", "proj2.cfg", "proj2.k2d"}));
    EXPECT_EQ(f.GetCaption(), "KelmVev2Er [proj2.k2d]");
    EXPECT_EQ(f.Survey.DataFileName, saved.string());
    CloseForm();
  }
}

// ---------------------------------------------------------------------------------
// Saves cut off by the end of the program, and files of the user's beside a project

// A file's bytes told apart in a line: the size and a checksum.
std::string BytesSeen(const std::string& Bytes) {
  return std::to_string(Bytes.size()) + " bytes, sum " + std::to_string(std::hash<std::string>{}(Bytes));
}

// The hidden entries of a folder (a writer's temporary files, a user's hidden
// copies) as they are: a link with where it leads, a folder, a file with its bytes.
std::vector<std::string> HiddenEntries(const fs::path& Folder) {
  std::vector<std::string> entries;
  for (const auto& e : fs::directory_iterator(Folder)) {
    const std::string name = e.path().filename().string();
    if (name.front() != '.') continue;
    if (e.is_symlink())
      entries.push_back(name + " -> " + fs::read_symlink(e.path()).string());
    else if (e.is_directory())
      entries.push_back(name + "/");
    else
      entries.push_back(name + ": " + BytesSeen(Contents(e.path())));
  }
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Turns the clock of every entry of a folder (a link itself) back by an hour.
void MakeAnHourOlder(const fs::path& Folder) {
  for (const auto& e : fs::directory_iterator(Folder)) {
    struct stat st {};
    ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
    timespec times[2] = {st.st_atim, st.st_mtim};
    times[0].tv_sec -= 3600;
    times[1].tv_sec -= 3600;
    ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
  }
}

// Hidden files of the user's beside a project, an hour old: copies, backups, a
// dated copy, parts of downloads ("2 of 2" with no first part), names a temporary
// file of a writer might have, a link and a folder. Opening the project (File >
// Open, the command line) and saving it leave every one of them byte for byte, and
// the project is replaced by nothing but what the save wrote.
TEST_F(WriteChecks, HiddenFilesOfTheUsersBesideAProjectOutliveItsOpensAndSaves) {
  TMainForm& f = OpenWenner();
  const fs::path project = Dir / "proj.k2d";
  SaveAs(f, project, Survey::saveProject);
  const std::string saved = Contents(project), savedConfig = Contents(Dir / "proj.cfg");
  // A project of another model, as a user's own copy may hold.
  f.PolygonChart1->StartResistivity *= 2.0;
  fs::create_directories(Dir / "other");
  ASSERT_TRUE(f.Survey.WriteSurveyFile((Dir / "other" / "proj.k2d").string(), true, true));
  const std::string another = Contents(Dir / "other" / "proj.k2d");
  ASSERT_NE(another, saved);
  fs::remove_all(Dir / "other");
  CloseForm();
  const struct {
    const char* Name;
    std::string Bytes;
  } users[] = {
      {".proj.k2d.original", saved},
      {".proj.k2d.backup01", saved},
      {".proj.cfg.20261218", savedConfig},
      {".proj.k2d.mycopy12-2of2", another},
      {".proj.k2d.download-2of2", another},
      {".proj.cfg.download-1of2", savedConfig},
      {".proj.k2d.abcdefgh", ""},
      {".proj.k2d.abcd1234.kvsave", "my notes on the last save"},
  };
  for (const auto& u : users) {
    std::string error;
    ASSERT_TRUE(FileStore::WriteFileAtomic((Dir / u.Name).string(), u.Bytes, error)) << error;
  }
  fs::create_symlink("proj.k2d", Dir / ".proj.k2d.latest01");
  fs::create_directories(Dir / ".proj.k2d.snapshot");
  MakeAnHourOlder(Dir);
  const std::vector<std::string> hidden = HiddenEntries(Dir);
  ASSERT_EQ(hidden.size(), std::size(users) + 2);

  const struct {
    const char* Route;
    std::function<void(TMainForm&)> Run;
  } routes[] = {
      {"File > Open",
       [&](TMainForm& g) {
         Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, 1});
         g.Openfile1->Click();
       }},
      {"command line",
       [&](TMainForm& g) {
         Application->SetParams({"kelmvev2er", "-ns", project.string()});
         g.Timer1Timer(g.Timer1);
       }},
      {"File > Open, then Save",
       [&](TMainForm& g) {
         Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, 1});
         g.Openfile1->Click();
         SaveAs(g, project, Survey::saveProject, {mrYes});
       }},
  };
  for (const auto& r : routes) {
    SCOPED_TRACE(r.Route);
    TMainForm& g = OpenForm();
    r.Run(g);
    EXPECT_EQ(Seam.Pending(), 0u);
    EXPECT_EQ(g.Survey.DataFileName, project.string());
    EXPECT_EQ(HiddenEntries(Dir), hidden);
    EXPECT_TRUE(Contents(project) == saved) << "the project was replaced by another file";
    EXPECT_EQ(Contents(Dir / "proj.cfg"), savedConfig);
    CloseForm();
  }
}

// A save of a project killed between its two renames (its configuration in place,
// the project not yet), as a user or the system kills the program: the project
// opened at once shows the pair of one save, never one file of each; a save of it
// right after stands, whether the project was opened first or the window that was
// saving saves again; and when the folder has grown old and the project is opened
// again, it is that later save, with nothing of either save beside it.
TEST_F(WriteChecks, ASaveKilledBetweenItsRenamesGivesWayToALaterSave) {
  const fs::path project = Dir / "proj.k2d";
  for (const bool openedFirst : {true, false}) {
    SCOPED_TRACE(openedFirst ? "opened at once, then saved" : "saved again at once by the window that was saving");
    for (const auto& e : fs::directory_iterator(Dir)) fs::remove_all(e.path());
    TMainForm& f = OpenWenner();
    f.Survey.FactorZ = 0.10;
    SaveAs(f, project, Survey::saveProject);
    const std::string first = Contents(project);
    f.Survey.FactorZ = 0.15;
    f.PolygonChart1->StartResistivity *= 2.0;
    fs::create_directories(Dir / "killed");
    ASSERT_TRUE(f.Survey.WriteSurveyFile((Dir / "killed" / "proj.k2d").string(), true, true));
    const std::string killed = Contents(Dir / "killed" / "proj.k2d"),
                      killedConfig = Contents(Dir / "killed" / "proj.cfg");
    fs::remove_all(Dir / "killed");
    ASSERT_NE(killed, first);
    {
      TracedChild::TTracedChild child([&] { std::_Exit(f.Survey.WriteSurveyFile(project.string(), true, true) ? 0 : 1); });
      ASSERT_TRUE(child.Started());
      ASSERT_TRUE(child.RunToCall(TracedChild::RenameCalls, 2)) << "the save ended before its second rename";
      child.Kill();
    }
    ASSERT_EQ(Contents(Dir / "proj.cfg"), killedConfig);
    ASSERT_TRUE(Contents(project) == first) << "the kill did not come between the renames";

    TMainForm* saving = &f;
    if (openedFirst) {
      CloseForm();
      TMainForm& g = OpenForm();
      Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, 1});
      g.Openfile1->Click();
      EXPECT_DOUBLE_EQ(g.Survey.FactorZ, 0.15);
      EXPECT_TRUE(Contents(project) == killed) << "the project opened beside the configuration of another save";
      saving = &g;
    }
    saving->Survey.FactorZ = 0.20;
    saving->PolygonChart1->StartResistivity *= 3.0;
    SaveAs(*saving, project, Survey::saveProject, {mrYes});
    const std::string later = Contents(project);
    EXPECT_NE(later, killed);
    EXPECT_NE(later, first);
    CloseForm();

    MakeAnHourOlder(Dir);
    TMainForm& h = OpenForm();
    Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, 1});
    h.Openfile1->Click();
    EXPECT_EQ(Seam.Pending(), 0u);
    EXPECT_DOUBLE_EQ(h.Survey.FactorZ, 0.20);
    EXPECT_TRUE(Contents(project) == later) << "the later save was replaced by the killed one";
    EXPECT_EQ(HiddenEntries(Dir), std::vector<std::string>{});
    CloseForm();
  }
}

// A save whose second rename fails after its configuration was put in place (the
// project's name became a folder while the save ran, as another program may make
// it) says what it did: the configuration is the new one and the project is as it
// was, never that both files were left as they were.
TEST_F(WriteChecks, ASaveWhoseProjectRenameFailsSaysItsConfigurationWasWritten) {
  const fs::path project = Dir / "proj.k2d";
  TMainForm& f = OpenWenner();
  f.Survey.FactorZ = 0.10;
  SaveAs(f, project, Survey::saveProject);
  const std::string oldConfig = Contents(Dir / "proj.cfg");
  f.Survey.FactorZ = 0.15;
  int said[2] = {-1, -1};
  ASSERT_EQ(::pipe(said), 0);
  {
    TracedChild::TTracedChild child([&] {
      ::close(said[0]);
      Seam.AnswerMessage(mrOk);
      const size_t from = Seam.Prompts().size();
      const bool saved = f.Survey.WriteSurveyFile(project.string(), true, true);
      const std::vector<std::string> texts = MessagesSince(from);
      const std::string text = texts.empty() ? std::string("(nothing said)") : texts.back();
      [[maybe_unused]] const ssize_t n = ::write(said[1], text.data(), text.size());
      std::_Exit(saved ? 0 : 1);
    });
    ::close(said[1]);
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(child.RunToCall(TracedChild::RenameCalls, 2)) << "the save ended before its second rename";
    // The project's name is taken by a folder that holds a file: the rename fails.
    fs::remove(project);
    fs::create_directories(project / "inside");
    EXPECT_EQ(child.Finish(), 1) << "the save said it succeeded";
  }
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = ::read(said[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  ::close(said[0]);
  EXPECT_EQ(text, "Cannot write the file \"" + project.string() + "\": " + std::strerror(EISDIR) +
                      ". The project was saved in part: proj.cfg was written; proj.k2d was left as it was.");
  EXPECT_NE(Contents(Dir / "proj.cfg"), oldConfig);
  EXPECT_TRUE(fs::is_directory(project));
  CloseForm();
}

}  // namespace

}  // namespace WriteChecksTest
