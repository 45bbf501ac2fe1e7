// Real failing writes for tests: a small file system that fills up, and a limit on
// the size of any file this process writes. Both make the system's own write fail
// with its own reason, so a test sees what a user on a full disk sees.
#pragma once

#include <string>
#include <sys/resource.h>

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

// True when the process may bypass permission bits (root): such a test still sees
// a write-protected file refused by the program's own check.
bool RunsAsRoot();

// The whole content of a file, or "<missing>" where it cannot be read.
std::string ContentOf(const std::string& Path);

}  // namespace FailingDisk
