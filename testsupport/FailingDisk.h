// Real failing writes for tests: a small file system that fills up, and a limit on
// the size of any file this process writes. Both make the system's own write fail
// with its own reason, so a test sees what a user on a full disk sees.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace FailingDisk {

// A tmpfs of `Bytes` bytes mounted on a fresh folder below the test's temporary
// folder, unmounted and removed again at the end. Mounting needs root (CI runs the
// tests as root); elsewhere Mounted() is false and the test skips that case.
class TSmallDisk {
 public:
  explicit TSmallDisk(long Bytes);
  ~TSmallDisk();
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Mounted() const { return IsMounted; }
  const std::string& Path() const { return Folder; }  // the mounted folder
  std::string File(const std::string& Name) const { return Folder + "/" + Name; }
  // Writes a file of `Bytes` zero bytes named `Name`, so that less room is left.
  void Fill(const std::string& Name, long Bytes) const;
  // Fills what room is left with one file (the tmpfs then has no free block).
  void FillUp(const std::string& Name = "filler") const;

 private:
  std::string Folder;
  bool IsMounted = false;
};

// While it lives, no file of this process grows beyond `Bytes` bytes: a write past
// the limit fails with EFBIG ("File too large") instead of raising SIGXFSZ, which
// is ignored meanwhile. Restores the limit and the signal's disposition at the end.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(long Bytes);
  ~TFileSizeLimit();
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit Old{};
  void (*OldHandler)(int) = nullptr;
};

// Runs Work in a child process whose files may not grow beyond `Bytes` bytes, with
// SIGXFSZ ignored in that child alone (as the program ignores it), so that a write
// past the limit fails with EFBIG ("File too large"); the test process itself stays
// unlimited. Answers the text Work returned, or nothing when the child did not end
// normally within TimeoutSeconds (it is then killed).
std::optional<std::string> RunUnderFileSizeLimit(long Bytes, const std::function<std::string()>& Work,
                                                 int TimeoutSeconds = 120);

// While it lives, the folder is immutable (the file attribute `chattr +i` sets): no
// file can be made, removed or renamed in it, also by the superuser, whose
// permission checks the folder's mode bits do not stop. Set() is false where the
// file system or the process cannot set the attribute; the test then skips.
class TImmutableFolder {
 public:
  explicit TImmutableFolder(std::string Folder) : Path(std::move(Folder)) {}
  ~TImmutableFolder();
  TImmutableFolder(const TImmutableFolder&) = delete;
  TImmutableFolder& operator=(const TImmutableFolder&) = delete;
  bool Set();

 private:
  std::string Path;
  bool IsSet = false;
};

// Runs Work in a child process as the unprivileged user Uid with the primary group
// Gid and the further groups Groups, in the folder Folder (entered before the user
// changes, so that the folders above it need not be open to that user): the
// permission bits then apply as they apply to a user. Answers the exit status of
// the child (Work's result), or -1 when the process may not change its user (not
// root); the test then skips.
int RunAsUser(unsigned Uid, unsigned Gid, const std::vector<unsigned>& Groups, const std::string& Folder,
              const std::function<int()>& Work);

// True when the process may bypass permission bits (root): such a test still sees
// a write-protected file refused by the program's own check.
bool RunsAsRoot();

// The whole content of a file, or "<missing>" where it cannot be read.
std::string ContentOf(const std::string& Path);

}  // namespace FailingDisk
