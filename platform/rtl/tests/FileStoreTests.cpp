#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/FileStore.h"
#include "testsupport/FailingDisk.h"
#include "testsupport/TracedChild.h"

namespace FileStoreTests {

namespace {

namespace fs = std::filesystem;

const std::string OldBytes = "the user's earlier file\r\n";
const std::string NewBytes = "the new content, a little longer than the old one\r\n";

void Put(const fs::path& File, const std::string& Bytes, fs::perms Mode = fs::perms(0644)) {
  std::string error;
  ASSERT_TRUE(FileStore::WriteFileAtomic(File.string(), Bytes, error)) << error;
  fs::permissions(File, Mode);
}

std::string Said(const std::string& Bytes) {
  if (Bytes == OldBytes) return "old";
  if (Bytes == NewBytes) return "new";
  return "other (" + std::to_string(Bytes.size()) + " bytes)";
}

// Everything below Folder as a user sees it with `ls -l`: a link with where it
// leads, a file with its permission bits and whose content it holds.
std::vector<std::string> Listing(const fs::path& Folder) {
  std::vector<std::string> lines;
  for (auto it = fs::recursive_directory_iterator(Folder); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path& p = it->path();
    const std::string name = p.lexically_relative(Folder).string();
    struct stat st {};
    ::lstat(p.c_str(), &st);
    if (S_ISLNK(st.st_mode)) {
      lines.push_back(name + " -> " + fs::read_symlink(p).string());
    } else if (S_ISDIR(st.st_mode)) {
      lines.push_back(name + "/");
    } else {
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
      lines.push_back(name + " " + mode + " " + Said(FailingDisk::ContentOf(p.string())));
    }
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

class FileStoreFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("kv_filestore_" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }
  fs::path Dir;
};

// A name of 3995 characters, whatever the length of the temporary folder: folders of
// at most 250 characters up to 3745, and a file name of 249.
std::string LongName(const fs::path& Dir) {
  fs::path folder = Dir;
  while (folder.string().size() < 3745)
    folder /= std::string(std::clamp<size_t>(3744 - folder.string().size(), 1, 250), 'd');
  fs::create_directories(folder);
  return (folder / (std::string(245, 'n') + ".k2d")).string();
}

// Where the one writer is pointed at: a plain file, a protected one, links of every
// kind, a folder that is not there. What is refused keeps every file as it was and
// leaves nothing behind; a link stays a link and the file it leads to is written.
TEST_F(FileStoreFolder, WritesThroughLinksAndRefusesWhatMayNotBeReplaced) {
  const std::string protectedFile = "real.k2d is write-protected";
  const struct {
    const char* Case;
    std::function<std::string(const fs::path&)> Make;  // returns the name written
    std::string Error;                                  // empty: written
    std::vector<std::string> After;                     // the folder's listing afterwards
  } cases[] = {
      {"plain file, its permissions kept",
       [](const fs::path& D) {
         Put(D / "real.k2d", OldBytes, fs::perms(0640));
         return (D / "real.k2d").string();
       },
       "", {"real.k2d 0640 new"}},
      {"new file", [](const fs::path& D) { return (D / "real.k2d").string(); }, "", {"real.k2d 0644 new"}},
      {"write-protected file",
       [](const fs::path& D) {
         Put(D / "real.k2d", OldBytes, fs::perms(0444));
         return (D / "real.k2d").string();
       },
       protectedFile, {"real.k2d 0444 old"}},
      {"link to a file",
       [](const fs::path& D) {
         Put(D / "real.k2d", OldBytes);
         fs::create_symlink("real.k2d", D / "link.k2d");
         return (D / "link.k2d").string();
       },
       "", {"link.k2d -> real.k2d", "real.k2d 0644 new"}},
      {"link to a write-protected file",
       [](const fs::path& D) {
         Put(D / "real.k2d", OldBytes, fs::perms(0444));
         fs::create_symlink("real.k2d", D / "link.k2d");
         return (D / "link.k2d").string();
       },
       protectedFile, {"link.k2d -> real.k2d", "real.k2d 0444 old"}},
      {"link to a link into another folder",
       [](const fs::path& D) {
         fs::create_directories(D / "sub");
         Put(D / "sub" / "real.k2d", OldBytes);
         fs::create_symlink(D / "sub" / "real.k2d", D / "sub" / "abs.k2d");
         fs::create_symlink("sub/abs.k2d", D / "link.k2d");
         return (D / "link.k2d").string();
       },
       "",
       {"link.k2d -> sub/abs.k2d", "sub/", "sub/abs.k2d -> " + (Dir / "sub" / "real.k2d").string(),
        "sub/real.k2d 0644 new"}},
      {"dangling link, its folder there",
       [](const fs::path& D) {
         fs::create_symlink("real.k2d", D / "link.k2d");
         return (D / "link.k2d").string();
       },
       "", {"link.k2d -> real.k2d", "real.k2d 0644 new"}},
      {"dangling link, its folder gone",
       [](const fs::path& D) {
         fs::create_symlink("gone/real.k2d", D / "link.k2d");
         return (D / "link.k2d").string();
       },
       std::strerror(ENOENT), {"link.k2d -> gone/real.k2d"}},
      {"link loop",
       [](const fs::path& D) {
         fs::create_symlink("b.k2d", D / "a.k2d");
         fs::create_symlink("a.k2d", D / "b.k2d");
         return (D / "a.k2d").string();
       },
       std::strerror(ELOOP), {"a.k2d -> b.k2d", "b.k2d -> a.k2d"}},
      {"missing folder", [](const fs::path& D) { return (D / "no" / "such" / "real.k2d").string(); },
       std::strerror(ENOENT), {}},
      {"a folder of that name",
       [](const fs::path& D) {
         fs::create_directories(D / "real.k2d");
         return (D / "real.k2d").string();
       },
       std::strerror(EISDIR), {"real.k2d/"}},
      {"blanks and letters beyond ASCII",
       [](const fs::path& D) {
         Put(D / "Profil Süd – Ωmega 3.K2D", OldBytes);
         return (D / "Profil Süd – Ωmega 3.K2D").string();
       },
       "", {"Profil Süd – Ωmega 3.K2D 0644 new"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    const std::string name = c.Make(Dir);
    std::string error;
    EXPECT_EQ(FileStore::WriteFileAtomic(name, NewBytes, error), c.Error.empty());
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(Listing(Dir), c.After);
  }
}

TEST_F(FileStoreFolder, ANameOfFourThousandCharactersIsWrittenAndReadBack) {
  const std::string name = LongName(Dir);
  ASSERT_GT(name.size(), 3900u);
  for (const std::string& bytes : {OldBytes, NewBytes}) {
    std::string error, read;
    ASSERT_TRUE(FileStore::WriteFileAtomic(name, bytes, error)) << error;
    ASSERT_TRUE(FileStore::ReadFile(name, read, error)) << error;
    EXPECT_EQ(read, bytes);
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(name).parent_path()), fs::directory_iterator()), 1);
}

// A disk that fills up, a limit on the size of files and a read-only file system:
// the write fails with the system's reason and the old file keeps its bytes.
TEST(FileStoreDisk, AFailedWriteKeepsTheOldFileByteForByte) {
  const std::string big(256 * 1024, 'x');
  const struct {
    const char* Case;
    int Errno;
  } cases[] = {{"full disk", ENOSPC}, {"file-size limit", EFBIG}, {"read-only file system", EROFS}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    FailingDisk::TSmallDisk disk(128 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
    const std::string file = disk.File("survey line 3.k2d");
    Put(file, OldBytes);
    if (c.Errno == ENOSPC) disk.FillUp();
    if (c.Errno == EROFS) {
      ASSERT_EQ(::mount(nullptr, disk.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
          << std::strerror(errno);
    }
    std::string error;
    bool written = false;
    {
      std::optional<FailingDisk::TFileSizeLimit> limit;
      if (c.Errno == EFBIG) limit.emplace(64 * 1024);
      written = FileStore::WriteFileAtomic(file, big, error);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(error, std::strerror(c.Errno));
    EXPECT_EQ(FailingDisk::ContentOf(file), OldBytes);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(disk.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected =
        c.Errno == ENOSPC ? std::vector<std::string>{"filler", "survey line 3.k2d"}
                          : std::vector<std::string>{"survey line 3.k2d"};
    EXPECT_EQ(names, expected);
  }
}

// A user of a group-shared folder replaces a file of that group: the file stays the
// group's, with its owner and permissions, so that the others of the group can
// still write it. Without the group kept it would become the user's own group.
TEST_F(FileStoreFolder, AReplacedFileKeepsItsGroupWhereTheUserBelongsToIt) {
  if (!FailingDisk::RunsAsRoot()) GTEST_SKIP() << "files of other users and groups need root";
  constexpr unsigned User = 54321, OwnGroup = 54321, SharedGroup = 54322;
  const fs::path shared = Dir / "shared";
  fs::create_directories(shared);
  ASSERT_EQ(::chown(shared.c_str(), 0, SharedGroup), 0) << std::strerror(errno);
  fs::permissions(shared, fs::perms(0775));
  Put(shared / "p.k2d", OldBytes, fs::perms(0664));
  ASSERT_EQ(::chown((shared / "p.k2d").c_str(), User, SharedGroup), 0) << std::strerror(errno);
  const int result = FailingDisk::RunAsUser(User, OwnGroup, {OwnGroup, SharedGroup}, shared.string(), [] {
    std::string error;
    return FileStore::WriteFileAtomic("p.k2d", NewBytes, error) ? 0 : 1;
  });
  if (result < 0) GTEST_SKIP() << "the process may not take another user here";
  ASSERT_EQ(result, 0);
  struct stat st {};
  ASSERT_EQ(::stat((shared / "p.k2d").c_str(), &st), 0);
  EXPECT_EQ(st.st_gid, SharedGroup);
  EXPECT_EQ(st.st_uid, User);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(Listing(Dir), (std::vector<std::string>{"shared/", "shared/p.k2d 0664 new"}));
}

// What keeps a write from being tried is found before a byte is written, and the
// check leaves the folder as it was: the file's own refusal, or the folder, named,
// where it takes no new file (gone, immutable, on a read-only file system, or
// without write permission for the user).
TEST_F(FileStoreFolder, TheCheckBeforeAWriteNamesTheFileOrTheFolderThatRefuses) {
  const struct {
    const char* Case;
    std::function<void(const fs::path&)> Make;  // makes Dir/"in"/"real.k2d" what the case needs
    int Errno;                                  // 0: a refusal of the file, or none
    std::string FileReason;                     // the file's refusal
  } cases[] = {
      {"new file", [](const fs::path&) {}, 0, ""},
      {"existing file", [](const fs::path& D) { Put(D / "real.k2d", OldBytes); }, 0, ""},
      {"write-protected file", [](const fs::path& D) { Put(D / "real.k2d", OldBytes, fs::perms(0444)); }, 0,
       "real.k2d is write-protected"},
      {"folder gone", [](const fs::path& D) { fs::remove(D); }, ENOENT, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const fs::path in = Dir / "in";
    fs::remove_all(in);
    fs::create_directories(in);
    c.Make(in);
    const std::vector<std::string> before = Listing(Dir);
    const FileStore::TWriteCheck check = FileStore::CheckWrite((in / "real.k2d").string());
    EXPECT_EQ(check.Reason, c.Errno ? std::strerror(c.Errno) : c.FileReason);
    EXPECT_EQ(check.Folder, c.Errno ? in.string() : "");
    EXPECT_EQ(Listing(Dir), before);
  }
}

// Folders that take no new file whatever their mode bits say to the superuser.
TEST(FileStoreDisk, TheCheckBeforeAWriteNamesAFolderThatTakesNoNewFile) {
  const struct {
    const char* Case;
    int Errno;
  } cases[] = {{"immutable folder", EPERM}, {"read-only file system", EROFS}, {"no write permission", EACCES}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    FailingDisk::TSmallDisk disk(128 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
    const std::string file = disk.File("survey line 3.k2d");
    Put(file, OldBytes);
    FailingDisk::TImmutableFolder immutable(disk.Path());
    FileStore::TWriteCheck check;
    if (c.Errno == EPERM) {
      if (!immutable.Set()) GTEST_SKIP() << "the file system keeps no immutable attribute";
    }
    if (c.Errno == EROFS) {
      ASSERT_EQ(::mount(nullptr, disk.Path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
          << std::strerror(errno);
    }
    if (c.Errno == EACCES) {
      // The folder is the superuser's and open to others for reading only; the
      // file is the user's own and writable, so only the folder refuses.
      fs::permissions(disk.Path(), fs::perms(0755));
      ASSERT_EQ(::chown(file.c_str(), 54321, 54321), 0);
      const int result = FailingDisk::RunAsUser(54321, 54321, {54321}, disk.Path(), [] {
        const FileStore::TWriteCheck seen = FileStore::CheckWrite("survey line 3.k2d");
        return seen.Reason == std::strerror(EACCES) && seen.Folder == "." ? 0 : 1;
      });
      if (result < 0) GTEST_SKIP() << "the process may not take another user here";
      EXPECT_EQ(result, 0);
      check = FileStore::CheckWrite(file);
      EXPECT_EQ(check.Reason, "") << "the superuser passes the folder's mode bits";
    } else {
      check = FileStore::CheckWrite(file);
      EXPECT_EQ(check.Reason, std::strerror(c.Errno));
      EXPECT_EQ(check.Folder, disk.Path());
    }
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(disk.Path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"survey line 3.k2d"});
    EXPECT_EQ(FailingDisk::ContentOf(file), OldBytes);
  }
}

// ---------------------------------------------------------------------------------
// Writes cut off by the end of their process, and the files of the user's beside them

const std::string OldConfig = "the earlier configuration\r\n";
const std::string NewConfig = "the configuration saved with the new file\r\n";

// Every entry of Folder as it is: a link with where it leads, a folder, a file with
// its bytes.
std::vector<std::string> Entries(const fs::path& Folder) {
  std::vector<std::string> lines;
  for (const auto& e : fs::directory_iterator(Folder)) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink())
      lines.push_back(name + " -> " + fs::read_symlink(e.path()).string());
    else if (e.is_directory())
      lines.push_back(name + "/");
    else
      lines.push_back(name + ": " + FailingDisk::ContentOf(e.path().string()));
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Turns the clock of an entry (a link itself, not what it leads to) back by Seconds.
void MakeOlder(const fs::path& Entry, int Seconds) {
  struct stat st {};
  ASSERT_EQ(::lstat(Entry.c_str(), &st), 0) << Entry;
  timespec times[2] = {st.st_atim, st.st_mtim};
  times[0].tv_sec -= Seconds;
  times[1].tv_sec -= Seconds;
  ASSERT_EQ(::utimensat(AT_FDCWD, Entry.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << Entry;
}

void MakeEverythingOlder(const fs::path& Folder, int Seconds) {
  for (const auto& e : fs::directory_iterator(Folder)) MakeOlder(e.path(), Seconds);
}

// What a pair of files holds: "old", "new", "later" or a mix of them.
std::string Pair(const fs::path& Dir) {
  const std::string k2d = FailingDisk::ContentOf((Dir / "p.k2d").string());
  const std::string cfg = FailingDisk::ContentOf((Dir / "p.cfg").string());
  auto said = [](const std::string& Bytes, const std::string& Old, const std::string& New) {
    if (Bytes == Old) return std::string("old");
    if (Bytes == New) return std::string("new");
    if (Bytes.rfind("later", 0) == 0) return std::string("later");
    return "other (" + Bytes + ")";
  };
  const std::string a = said(k2d, OldBytes, NewBytes), b = said(cfg, OldConfig, NewConfig);
  return a == b ? a : "project " + a + ", configuration " + b;
}

bool WritePair(const fs::path& Dir, const std::string& K2d, const std::string& Cfg) {
  std::string error;
  size_t failed = 0;
  return FileStore::WriteFilesAtomic({{(Dir / "p.cfg").string(), Cfg}, {(Dir / "p.k2d").string(), K2d}}, error,
                                     failed);
}

// Hidden files of the user's beside a project: copies, backups, dated copies, parts
// of downloads, names a writer of temporary files might choose, a link and a folder.
// An hour old, none is touched by a reading of the project nor by writes of it, and
// the project is replaced only by what the program writes.
TEST_F(FileStoreFolder, FilesOfTheUsersBesideAProjectAreNeverTouched) {
  const std::string another = "another program's project\r\n";
  const struct {
    const char* Name;
    std::string Bytes;
  } files[] = {
      {".p.k2d.original", OldBytes},
      {".p.k2d.backup01", OldBytes},
      {".p.cfg.20261218", OldConfig},
      {".p.k2d.mycopy12-2of2", another},
      {".p.k2d.download-2of2", another},
      {".p.cfg.download-1of2", OldConfig},
      {".p.k2d.0cut2ren-2of2", NewBytes},
      {".p.k2d.abcdefgh", ""},
      {".p.k2d.notes", "notes"},
      {".p.k2d.abcd1234.kvsave", "my own notes on the save"},
      {".p.k2d.zz9zz9zz.kvsave", "KelmVev2Er save record 1\nfile 3"},
      {".p.k2d.yy9yy9yy.kvsave", "KelmVev2Er save record 1\nend\n"},
  };
  Put(Dir / "p.k2d", OldBytes);
  Put(Dir / "p.cfg", OldConfig);
  for (const auto& f : files) Put(Dir / f.Name, f.Bytes);
  fs::create_symlink("p.k2d", Dir / ".p.k2d.linkto01");
  fs::create_directories(Dir / ".p.k2d.snapshot");
  MakeEverythingOlder(Dir, 3600);
  std::vector<std::string> users;
  for (const std::string& entry : Entries(Dir))
    if (entry.rfind("p.", 0) != 0) users.push_back(entry);
  auto others = [&] {
    std::vector<std::string> seen;
    for (const std::string& entry : Entries(Dir))
      if (entry.rfind("p.", 0) != 0) seen.push_back(entry);
    return seen;
  };

  FileStore::FinishInterruptedWrites({(Dir / "p.k2d").string(), (Dir / "p.cfg").string()});
  EXPECT_EQ(others(), users) << "after a reading";
  EXPECT_EQ(Pair(Dir), "old");
  ASSERT_TRUE(WritePair(Dir, NewBytes, NewConfig));
  EXPECT_EQ(others(), users) << "after a write of the pair";
  EXPECT_EQ(Pair(Dir), "new");
  std::string error;
  ASSERT_TRUE(FileStore::WriteFileAtomic((Dir / "p.k2d").string(), "later\r\n", error)) << error;
  EXPECT_EQ(others(), users) << "after a write of one file";
}

// A write of a project and its configuration killed at each of its system calls in
// turn, from its first to its last, as a user or the system kills a program: a
// reading of the pair afterwards finds the old pair or the new one, never the one
// file of each, and nothing of the write stays beside them; a later write of the
// pair, at once and without a reading first, stands against whatever the killed
// write left, also when everything there has grown old.
TEST_F(FileStoreFolder, AWriteKilledAtAnyOfItsCallsLeavesTheOldPairOrTheNew) {
  const fs::path project = Dir / "p.k2d", config = Dir / "p.cfg";
  const std::vector<std::string> names = {project.string(), config.string()};
  const std::vector<std::string> users = {".p.k2d.backup01: " + OldBytes};
  int killedAt = 0;
  bool betweenRenames = false;
  for (int call = 1; call < 1000; ++call) {
    SCOPED_TRACE("killed at call " + std::to_string(call));
    bool ended = false;
    for (const bool readFirst : {true, false}) {
      SCOPED_TRACE(readFirst ? "read afterwards" : "written again afterwards");
      fs::remove_all(Dir);
      fs::create_directories(Dir);
      Put(project, OldBytes);
      Put(config, OldConfig);
      Put(Dir / ".p.k2d.backup01", OldBytes);
      TracedChild::TTracedChild child([&] { std::_Exit(WritePair(Dir, NewBytes, NewConfig) ? 0 : 1); });
      ASSERT_TRUE(child.Started());
      if (!child.RunToCall({}, call)) {
        EXPECT_EQ(child.Status, 0);
        ended = true;
        break;
      }
      child.Kill();
      killedAt = call;
      betweenRenames = betweenRenames || Pair(Dir) == "project old, configuration new";
      if (readFirst) {
        FileStore::FinishInterruptedWrites(names);
        const std::string pair = Pair(Dir);
        EXPECT_TRUE(pair == "old" || pair == "new") << pair;
      } else {
        ASSERT_TRUE(WritePair(Dir, "later project\r\n", "later configuration\r\n"));
        MakeEverythingOlder(Dir, 3600);
        FileStore::FinishInterruptedWrites(names);
        EXPECT_EQ(Pair(Dir), "later");
        EXPECT_EQ(FailingDisk::ContentOf(project.string()), "later project\r\n");
      }
      std::vector<std::string> hidden;
      for (const std::string& entry : Entries(Dir))
        if (entry.front() == '.') hidden.push_back(entry);
      EXPECT_EQ(hidden, users);
    }
    if (ended) break;
  }
  EXPECT_GT(killedAt, 10) << "the write ended before it made its files";
  EXPECT_TRUE(betweenRenames) << "no kill came between the renames";
}

// A write stopped between its renames is a write under way, however old its files
// look: a reading of the files meanwhile leaves every one of them as the writer has
// it, and the writer, let go on, puts the new pair in place and leaves nothing behind.
TEST_F(FileStoreFolder, AWriteUnderWayIsLeftToFinishBetweenItsRenames) {
  const fs::path project = Dir / "p.k2d", config = Dir / "p.cfg";
  Put(project, OldBytes);
  Put(config, OldConfig);
  TracedChild::TTracedChild child([&] { std::_Exit(WritePair(Dir, NewBytes, NewConfig) ? 0 : 1); });
  ASSERT_TRUE(child.Started());
  ASSERT_TRUE(child.RunToCall(TracedChild::RenameCalls, 2));
  EXPECT_EQ(Pair(Dir), "project old, configuration new");
  MakeEverythingOlder(Dir, 3600);
  const std::vector<std::string> underWay = Entries(Dir);
  FileStore::FinishInterruptedWrites({project.string(), config.string()});
  EXPECT_EQ(Entries(Dir), underWay);
  EXPECT_EQ(child.Finish(), 0);
  EXPECT_EQ(Pair(Dir), "new");
  EXPECT_EQ(Entries(Dir), (std::vector<std::string>{"p.cfg: " + NewConfig, "p.k2d: " + NewBytes}));
}

// A file that cannot be read says why, in the system's words.
TEST_F(FileStoreFolder, ReadingGivesTheSystemsReason) {
  Put(Dir / "plain.dat", OldBytes);
  fs::create_symlink("b.dat", Dir / "a.dat");
  fs::create_symlink("a.dat", Dir / "b.dat");
  fs::create_directories(Dir / "folder.dat");
  const struct {
    const char* Name;
    std::string Error;
  } cases[] = {{"plain.dat", ""},
               {"a.dat", std::strerror(ELOOP)},
               {"absent.dat", std::strerror(ENOENT)},
               {"folder.dat", std::strerror(EISDIR)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes, error;
    EXPECT_EQ(FileStore::ReadFile((Dir / c.Name).string(), bytes, error), c.Error.empty());
    EXPECT_EQ(error, c.Error);
    EXPECT_EQ(bytes, c.Error.empty() ? OldBytes : "");
  }
}

}  // namespace

}  // namespace FileStoreTests
