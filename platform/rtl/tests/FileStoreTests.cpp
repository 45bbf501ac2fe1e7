#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/FileStore.h"
#include "testsupport/FailingDisk.h"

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
