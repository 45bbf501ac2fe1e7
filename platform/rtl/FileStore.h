#pragma once
// The one way the program reads a whole file and writes one. A write goes to a
// temporary file of a unique name beside the target, reaches the disk, and is
// then renamed over the target: a failed or interrupted save leaves the old
// file byte for byte as it was, and a crash leaves the old content or the new,
// never a half-written file. A name that is a symbolic link writes the file the
// link leads to (beside that file), and the link stays a link; a file without
// any write permission is refused, also for the superuser. A replaced file keeps
// its owner, its group (where the writer belongs to that group) and its permissions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SysUtils.h"

// A file that could not be written. The message names the file and the system's
// reason; a caller that says the failure in its own words takes the reason alone,
// so that the failure is said once.
class EFileWriteError : public EInOutError {
 public:
  EFileWriteError(const std::string& FileName, const std::string& Reason)
      : EInOutError("Cannot write file \"" + FileName + "\": " + Reason), FFileName(FileName), FReason(Reason) {}
  const std::string& FileName() const { return FFileName; }
  const std::string& Reason() const { return FReason; }

 private:
  std::string FFileName;
  std::string FReason;
};

namespace FileStore {

// Identifies one version of a file on disk; all zero when it does not exist.
struct TStamp {
  int64_t MTimeNs = 0;
  int64_t Size = -1;
  uint64_t Inode = 0;
  friend bool operator==(const TStamp&, const TStamp&) = default;
};

TStamp StampOf(const std::string& fileName);
// False (and bytes empty) when the file cannot be read; the second form gives
// the system's reason in error ("Too many levels of symbolic links").
bool ReadFile(const std::string& fileName, std::string& bytes);
bool ReadFile(const std::string& fileName, std::string& bytes, std::string& error);
// What keeps a write of a file from being tried, found before a byte is written
// and without touching the file: the file itself (write-protected, a folder of
// that name, a link loop) or its folder (gone, read-only, not open to new files),
// which then gets its name in Folder. A program that writes several files checks
// them all first, so that a refusal leaves every one of them as it was.
struct TWriteCheck {
  std::string Reason;  // empty: the write may be tried; else as WriteFileAtomic says it
  std::string Folder;  // set when the folder takes no new file
};
TWriteCheck CheckWrite(const std::string& fileName);

// False, with the reason in error, when the file could not be written: the
// system's own ("No space left on device", "File too large"), or "NAME is
// write-protected" for a file without write permission (NAME: the file's name
// without its folder). The target is then untouched and no temporary file is
// left behind.
bool WriteFileAtomic(const std::string& fileName, std::string_view bytes, std::string& error);

// Several files that belong together (a project and its configuration) are written
// all or none: each to its temporary file, and only when every one of them is on
// the disk are they renamed over their targets, in the order given, so that the
// last one completes the write. False as WriteFileAtomic says it, with the index
// of the file that failed in failed; every target is then untouched.
struct TFileWrite {
  std::string FileName;
  std::string_view Bytes;
};
bool WriteFilesAtomic(const std::vector<TFileWrite>& files, std::string& error, size_t& failed);

// Clears what an ended process left of its writes of these files: a process killed
// while writing leaves its temporary files (".NAME.xxxxxxxx" beside NAME), and one
// killed between the renames of several files leaves the last file's temporary file,
// complete, with the others already in place. That file is put in place, so that the
// files read together are the new ones; every other leftover is removed. Temporary
// files of other names, of a living writer or made in the last seconds are left alone.
void FinishInterruptedWrites(const std::vector<std::string>& fileNames);

}  // namespace FileStore
