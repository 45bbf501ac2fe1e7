// The main window's saves under conditions a user meets outside the tests' usual
// folder: a limit on the size of files set by the shell that started the program,
// a write-protected configuration beside a project, a folder that takes no new
// file, and a disk that fills up between the project and its configuration.

#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/statvfs.h>
#include <vector>

#include "app/ProgramStart.h"
#include "app/tests/AppTestSupport.h"
#include "platform/rtl/FileStore.h"
#include "platform/ui/Dialogs.h"
#include "testsupport/FailingDisk.h"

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
       "Cannot write the file \"" + project.string() + "\": " + std::strerror(EFBIG) + ". The file was left as it was."},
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

// A project written whole whose configuration then cannot be written (the disk
// filled up in between) is said to be saved with only its configuration missing,
// and the title names the project as the window's file.
TEST_F(WriteChecks, AConfigurationFailingAfterItsProjectSaysTheProjectWasSavedAndTheTitleFollows) {
  FailingDisk::TSmallDisk disk(1024 * 1024);
  if (!disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
  TMainForm& f = OpenWenner();
  // The same project in a roomy folder gives its size.
  SaveAs(f, Dir / "reference.k2d", Survey::saveProject);
  ASSERT_EQ(f.GetCaption(), "KelmVev2Er [reference.k2d]");
  const std::string project = Contents(Dir / "reference.k2d");
  // Room for the project's pages and not one more.
  struct statvfs room {};
  ASSERT_EQ(::statvfs(disk.Path().c_str(), &room), 0);
  const long page = static_cast<long>(room.f_frsize);
  const long projectPages = (static_cast<long>(project.size()) + page - 1) / page;
  disk.Fill("filler", static_cast<long>(room.f_bavail) * page - projectPages * page);
  ASSERT_EQ(::statvfs(disk.Path().c_str(), &room), 0);
  ASSERT_EQ(static_cast<long>(room.f_bavail), projectPages);

  const fs::path saved = fs::path(disk.Path()) / "q.k2d";
  const size_t from = Seam.Prompts().size();
  SaveAs(f, saved, Survey::saveProject, {mrOk});
  EXPECT_EQ(MessagesSince(from),
            (std::vector<std::string>{"The project was saved in \"" + saved.string() +
                                              "\"; only its configuration \"" +
                                              (fs::path(disk.Path()) / "q.cfg").string() +
                                              "\" was not written: " + std::strerror(ENOSPC) + "."}));
  EXPECT_EQ(Contents(saved), project);
  EXPECT_EQ(NamesIn(disk.Path()), (std::vector<std::string>{"filler", "q.k2d"}));
  EXPECT_EQ(f.GetCaption(), "KelmVev2Er [q.k2d]");
  EXPECT_EQ(f.Survey.DataFileName, saved.string());
}

}  // namespace

}  // namespace WriteChecksTest
