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
#include <utility>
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
//
// A write keeps a record of its own beside the last file while it is under way
// (".NAME.xxxxxxxx.kvsave": which temporary files it made, for which targets, with
// their sizes and checksums and the targets it replaces), and it holds the folders
// of its files for the whole of it, from before its first temporary file until
// every file is in place: a reader or another writer of this program waits. A write
// first settles what an ended write of the same files left (see HoldFiles).
struct TFileWrite {
  std::string FileName;
  std::string_view Bytes;
};
// Where a rename fails after earlier files were put in place (a folder changed under
// the write), those files are new and the rest as they were: placed, where given, is
// then the count of files in place; 0 wherever every target is untouched.
bool WriteFilesAtomic(const std::vector<TFileWrite>& files, std::string& error, size_t& failed,
                      size_t* placed = nullptr);

// The reason a write gives when another write of this program in the same folder
// (another window, another process) did not end within the wait.
extern const char* const FolderBusy;

// Holds the folders of the files against the writes of this program in other
// windows and processes while it lives, so that files read together are read as
// one write left them. It waits for a write under way to end, and then settles
// what a write cut off by the end of its process left of these files: only what
// that write's own record names and its checksums prove, never a file of another
// name or content. A write cut off between its renames, with every file complete,
// is finished when the files it had not yet put in place are still the ones it was
// to replace; otherwise its temporary files go and its targets stay as they are.
class THeldFiles {
 public:
  THeldFiles() = default;
  THeldFiles(THeldFiles&& other) noexcept;
  THeldFiles& operator=(THeldFiles&& other) noexcept;
  THeldFiles(const THeldFiles&) = delete;
  THeldFiles& operator=(const THeldFiles&) = delete;
  ~THeldFiles();
  // False when a write of another window or process did not end within the wait:
  // nothing was settled, and the files may be in the middle of that write.
  bool Held() const { return FHeld; }

 private:
  friend THeldFiles HoldFiles(const std::vector<std::string>&, int);
  std::vector<std::pair<uint64_t, uint64_t>> FFolders;  // device and inode of each folder held
  bool FHeld = false;
};
// Waits at most waitMs for a write under way.
THeldFiles HoldFiles(const std::vector<std::string>& fileNames, int waitMs = 10000);

// Settles what ended writes left of these files (as HoldFiles does) and lets go at once.
void FinishInterruptedWrites(const std::vector<std::string>& fileNames);

// The file a write of this name replaces when the name is a symbolic link: the end
// of its chain of links, as a name a user can find (with its folder); empty when the
// name is no link.
std::string LinkTarget(const std::string& fileName);

}  // namespace FileStore
