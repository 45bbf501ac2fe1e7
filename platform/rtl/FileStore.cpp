#include "platform/rtl/FileStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace FileStore {

namespace {

// As many links as the system's own walk of a path follows before it reports a loop.
constexpr int MostLinks = 40;
// The part of the target's name kept in the temporary file's name: with the dot in
// front and the unique ending it stays within the longest name a folder holds.
constexpr size_t MostNameBytes = 200;

// The folder part of a name with its closing slash ("" for a bare name).
std::string FolderPrefix(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

std::string NameOnly(const std::string& fileName) { return fileName.substr(FolderPrefix(fileName).size()); }

// The folder of a name as a user names it: without its closing slash, "." for a bare name.
std::string FolderName(const std::string& fileName) {
  const std::string folder = FolderPrefix(fileName);
  if (folder.empty()) return ".";
  return folder.size() == 1 ? folder : folder.substr(0, folder.size() - 1);
}

// The file a name stands for: the end of its chain of symbolic links, which need
// not exist yet (a dangling link names the file to create). False with errno set
// for a loop or a link that cannot be read.
bool FollowLinks(const std::string& fileName, std::string& target) {
  std::string path = fileName;
  for (int i = 0; i <= MostLinks; ++i) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      target = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    std::string link(PATH_MAX, '\0');
    const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n < 0) return false;
    link.resize(size_t(n));
    path = (!link.empty() && link.front() == '/') ? link : FolderPrefix(path) + link;
  }
  errno = ELOOP;
  return false;
}

// Refuses a target that exists and may not be replaced; empty when it may.
std::string Refusal(const std::string& target, const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(st.st_mode)) return NameOnly(target) + " is not a regular file";
  // The superuser passes every permission check of the system, so the bits are
  // read here: a file nobody may write is kept for everybody.
  if ((st.st_mode & 0222) == 0) return NameOnly(target) + " is write-protected";
  if (::access(target.c_str(), W_OK) != 0) return std::strerror(errno);
  return {};
}

// The part of a temporary file's name before its unique ending: a dot, as much of
// the target's name as a folder holds beside that ending, and a dot.
std::string TemporaryPrefix(const std::string& name) {
  size_t keep = std::min(name.size(), MostNameBytes);
  // Cut before a character, not inside one.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  return "." + name.substr(0, keep) + ".";
}

constexpr char UniqueDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr size_t UniqueLength = 8;

// A unique ending for temporary names, different at every call.
std::string UniqueEnding() {
  static std::atomic<uint64_t> counter{0};
  uint64_t x = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (uint64_t(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  std::string ending;
  for (size_t i = 0; i < UniqueLength; ++i, x /= 36) ending += UniqueDigits[x % 36];
  return ending;
}

// The temporary name of file Index (from 0) of a write of Count files sharing Ending:
// ".name.ending" for a single file, ".name.ending-2of2" for one of several.
std::string TemporaryName(const std::string& name, const std::string& ending, size_t index, size_t count) {
  std::string tmp = TemporaryPrefix(name) + ending;
  if (count > 1) tmp += "-" + std::to_string(index + 1) + "of" + std::to_string(count);
  return tmp;
}

// Writes every byte, or fails with errno set.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of nothing sets no errno: it means the disk is full.
      if (n == 0) errno = ENOSPC;
      return false;
    }
    done += size_t(n);
  }
  return true;
}

// Closes a descriptor when it goes out of scope.
struct TDescriptor {
  int Fd = -1;
  TDescriptor() = default;
  explicit TDescriptor(int fd) : Fd(fd) {}
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

int OpenFolder(const std::string& target) {
  const std::string folder = FolderPrefix(target);
  return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Creates the temporary file tmp in the open folder dir, locked while it is being
// written: the removal of leftovers passes over a file that a living writer holds.
bool CreateTemporary(int dir, const std::string& tmp, TDescriptor& file) {
  file.Fd = ::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file.Fd < 0) return false;
  ::flock(file.Fd, LOCK_EX);
  return true;
}

// Opens the folder of target and creates a new temporary file in it; false with
// errno set when the folder cannot be opened or takes no new file.
bool OpenTemporary(const std::string& target, TDescriptor& dir, TDescriptor& file, std::string& tmp) {
  dir.Fd = OpenFolder(target);
  if (dir.Fd < 0) return false;
  for (int attempt = 0; attempt < 100 && file.Fd < 0; ++attempt) {
    tmp = TemporaryName(NameOnly(target), UniqueEnding(), 0, 1);
    if (!CreateTemporary(dir.Fd, tmp, file) && errno != EEXIST) return false;
  }
  return file.Fd >= 0;
}

// One file of a write: its target, what it replaces, and its temporary file.
struct TPending {
  std::string Target;
  struct stat Old {};
  bool Exists = false;
  TDescriptor Dir;
  TDescriptor File;
  std::string Tmp;
};

// Gives the new file the owner, the group and the permissions of the one it replaces;
// a new file gets the usual permissions.
void TakeOwnership(const TPending& p) {
  if (p.Exists) {
    // Owner and group come first, as a change of them clears the set-id bits that
    // the mode then gives back. The superuser gives both back; a user keeps the
    // group where the user belongs to it, so that a file in a folder shared by a
    // group stays the group's (else the file becomes the user's own group). Where
    // neither can be given back (a file system without owners) the content still counts.
    if (::geteuid() == 0) {
      [[maybe_unused]] const int owned = ::fchown(p.File.Fd, p.Old.st_uid, p.Old.st_gid);
    } else {
      [[maybe_unused]] const int grouped = ::fchown(p.File.Fd, uid_t(-1), p.Old.st_gid);
    }
    ::fchmod(p.File.Fd, p.Old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(p.File.Fd, 0666 & ~mask);
  }
}

// Creates the temporary files of every pending file under one unique ending, all of
// them before a byte is written; false with errno set (and none left) otherwise.
bool CreateTemporaries(std::vector<TPending>& pending) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string ending = UniqueEnding();
    size_t made = 0;
    for (; made < pending.size(); ++made) {
      TPending& p = pending[made];
      p.Tmp = TemporaryName(NameOnly(p.Target), ending, made, pending.size());
      if (!CreateTemporary(p.Dir.Fd, p.Tmp, p.File)) break;
    }
    if (made == pending.size()) return true;
    const int failure = errno;
    for (size_t i = 0; i < made; ++i) {
      ::unlinkat(pending[i].Dir.Fd, pending[i].Tmp.c_str(), 0);
      ::close(std::exchange(pending[i].File.Fd, -1));
    }
    errno = failure;
    if (failure != EEXIST) return false;
  }
  return false;
}

// Writes the bytes to the temporary file and brings them to the disk; false with errno set.
bool WriteTemporary(TPending& p, std::string_view bytes) {
  TakeOwnership(p);
  bool ok = WriteAll(p.File.Fd, bytes);
  // The data reach the disk before the rename publishes them.
  if (ok && ::fsync(p.File.Fd) != 0) ok = false;
  const int failure = errno;
  const int closed = ::close(std::exchange(p.File.Fd, -1));
  if (ok && closed != 0) return false;
  errno = failure;
  return ok;
}

// A leftover temporary file of the program's own naming: the target's name, the
// unique ending of the write, and for a write of several files its place among them.
struct TLeftover {
  std::string Entry;   // the temporary file's name in the folder
  std::string Target;  // the name of the file it was to replace, in the same folder
  std::string Ending;
  size_t Index = 0, Count = 1;  // from 1; Count 1 for a single file
};

// Reads entry as a temporary file of target's; false for any other name.
bool ParseLeftover(const std::string& entry, const std::string& target, TLeftover& leftover) {
  const std::string prefix = TemporaryPrefix(target);
  if (entry.size() < prefix.size() + UniqueLength || entry.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string ending = entry.substr(prefix.size(), UniqueLength);
  if (ending.find_first_not_of(UniqueDigits) != std::string::npos) return false;
  const std::string rest = entry.substr(prefix.size() + UniqueLength);
  size_t index = 1, count = 1;
  if (!rest.empty()) {
    // "-IofN" with single digits: the writer never joins more files than that.
    if (rest.size() != 5 || rest[0] != '-' || rest[2] != 'o' || rest[3] != 'f' || rest[1] < '1' || rest[1] > '9' ||
        rest[4] < '2' || rest[4] > '9' || rest[1] > rest[4])
      return false;
    index = size_t(rest[1] - '0');
    count = size_t(rest[4] - '0');
  }
  leftover = {entry, target, ending, index, count};
  return true;
}

// How long a temporary file rests untouched before it counts as left behind: a
// writer locks its file at once, this guards the moment between its making and the lock.
constexpr int64_t LeftoverAgeNs = int64_t(10) * 1000000000;

// Opens a leftover that no living writer holds and that has rested long enough; the
// lock is kept while the caller renames or removes it.
bool TakeLeftover(int dir, const std::string& entry, TDescriptor& held) {
  held.Fd = ::openat(dir, entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (held.Fd < 0) return false;
  struct stat st {};
  if (::fstat(held.Fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  const int64_t modified = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  if (now - modified < LeftoverAgeNs) return false;
  return ::flock(held.Fd, LOCK_EX | LOCK_NB) == 0;
}

// Finishes or removes the leftovers of targets in one folder (see FinishInterruptedWrites).
void FinishInFolder(const std::string& folder, const std::vector<std::string>& targets) {
  TDescriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.Fd < 0) return;
  const int copy = ::dup(dir.Fd);
  if (copy < 0) return;
  DIR* listing = ::fdopendir(copy);
  if (!listing) {
    ::close(copy);
    return;
  }
  std::vector<TLeftover> leftovers;
  while (const dirent* e = ::readdir(listing)) {
    const std::string entry = e->d_name;
    if (entry.empty() || entry[0] != '.') continue;
    for (const std::string& target : targets) {
      TLeftover leftover;
      if (ParseLeftover(entry, target, leftover)) {
        leftovers.push_back(std::move(leftover));
        break;
      }
    }
  }
  ::closedir(listing);
  for (const TLeftover& l : leftovers) {
    // The last file of a write of several is put in place when every other file of
    // that write already is: the write was cut off between its renames, after all its
    // files had reached the disk. Otherwise the write never got that far.
    const bool others = std::any_of(leftovers.begin(), leftovers.end(), [&](const TLeftover& o) {
      return o.Ending == l.Ending && o.Count == l.Count && o.Index != l.Index;
    });
    const bool finish = l.Count > 1 && l.Index == l.Count && !others;
    TDescriptor held;
    if (!TakeLeftover(dir.Fd, l.Entry, held)) continue;
    if (!finish || ::renameat(dir.Fd, l.Entry.c_str(), dir.Fd, l.Target.c_str()) != 0)
      ::unlinkat(dir.Fd, l.Entry.c_str(), 0);
  }
  ::fsync(dir.Fd);
}

}  // namespace

TStamp StampOf(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return {};
  return TStamp{int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, int64_t(st.st_size), uint64_t(st.st_ino)};
}

bool ReadFile(const std::string& fileName, std::string& bytes) {
  std::string error;
  return ReadFile(fileName, bytes, error);
}

bool ReadFile(const std::string& fileName, std::string& bytes, std::string& error) {
  bytes.clear();
  TDescriptor file{::open(fileName.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.Fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(file.Fd, &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  // A folder opens but cannot be read as a file.
  if (S_ISDIR(st.st_mode)) {
    error = std::strerror(EISDIR);
    return false;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(file.Fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      bytes.clear();
      return false;
    }
    if (n == 0) return true;
    bytes.append(buf, size_t(n));
  }
}

TWriteCheck CheckWrite(const std::string& fileName) {
  std::string target;
  if (!FollowLinks(fileName, target)) return {std::strerror(errno), {}};
  // The folder first: on a read-only file system the file refuses too, but it is
  // the folder that a user moves away from. Only a file made in the folder shows
  // that the folder takes one: its mode bits do not stop the superuser, a
  // read-only or immutable folder stops everybody.
  TDescriptor dir, file;
  std::string tmp;
  if (!OpenTemporary(target, dir, file, tmp)) return {std::strerror(errno), FolderName(target)};
  ::unlinkat(dir.Fd, tmp.c_str(), 0);
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) return {Refusal(target, st), {}};
  return {};
}

bool WriteFileAtomic(const std::string& fileName, std::string_view bytes, std::string& error) {
  size_t failed = 0;
  return WriteFilesAtomic({{fileName, bytes}}, error, failed);
}

bool WriteFilesAtomic(const std::vector<TFileWrite>& files, std::string& error, size_t& failed) {
  std::vector<TPending> pending(files.size());
  auto fail = [&](size_t index) {
    error = std::strerror(errno);
    failed = index;
    for (TPending& p : pending)
      if (!p.Tmp.empty()) ::unlinkat(p.Dir.Fd, p.Tmp.c_str(), 0);
    return false;
  };
  for (size_t i = 0; i < files.size(); ++i) {
    TPending& p = pending[i];
    if (!FollowLinks(files[i].FileName, p.Target)) return fail(i);
    p.Exists = ::stat(p.Target.c_str(), &p.Old) == 0;
    if (p.Exists) {
      if (std::string refusal = Refusal(p.Target, p.Old); !refusal.empty()) {
        fail(i);
        error = std::move(refusal);
        return false;
      }
    }
    p.Dir.Fd = OpenFolder(p.Target);
    if (p.Dir.Fd < 0) return fail(i);
  }
  if (!CreateTemporaries(pending)) {
    // Which folder refused is not known here: the first one names it.
    for (TPending& p : pending) p.Tmp.clear();
    return fail(0);
  }
  // The last file, which the others go with, is written first.
  for (size_t i = files.size(); i-- > 0;)
    if (!WriteTemporary(pending[i], files[i].Bytes)) return fail(i);
  // Only now, with every file on the disk, are they put in place, in their order.
  for (size_t i = 0; i < files.size(); ++i) {
    TPending& p = pending[i];
    if (::renameat(p.Dir.Fd, p.Tmp.c_str(), p.Dir.Fd, NameOnly(p.Target).c_str()) != 0) return fail(i);
    p.Tmp.clear();
    // The rename itself reaches the disk with the folder.
    ::fsync(p.Dir.Fd);
  }
  return true;
}

void FinishInterruptedWrites(const std::vector<std::string>& fileNames) {
  std::vector<std::pair<std::string, std::vector<std::string>>> folders;
  for (const std::string& fileName : fileNames) {
    std::string target;
    if (!FollowLinks(fileName, target)) continue;
    const std::string folder = FolderName(target);
    auto it = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
    if (it == folders.end()) it = folders.insert(folders.end(), {folder, {}});
    it->second.push_back(NameOnly(target));
  }
  for (const auto& [folder, targets] : folders) FinishInFolder(folder, targets);
}

}  // namespace FileStore
