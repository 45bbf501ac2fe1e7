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
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

namespace FileStore {

const char* const FolderBusy = "a save of another window or program in its folder has not ended";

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
  TDescriptor(TDescriptor&& other) noexcept : Fd(std::exchange(other.Fd, -1)) {}
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

int OpenFolder(const std::string& target) {
  const std::string folder = FolderPrefix(target);
  return ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// Creates the temporary file tmp in the open folder dir; false with errno set.
bool CreateTemporary(int dir, const std::string& tmp, TDescriptor& file) {
  file.Fd = ::openat(dir, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  return file.Fd >= 0;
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

int64_t Nanoseconds(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

// ---------------------------------------------------------------- folders held

// A folder and the file system it is on, as the system tells them apart.
using TFolderKey = std::pair<uint64_t, uint64_t>;

TFolderKey KeyOf(const struct stat& st) { return {uint64_t(st.st_dev), uint64_t(st.st_ino)}; }

// A folder this thread holds: the lock on its open descriptor, shared by the holds
// nested in one another (a write inside a read's hold of the same folder).
struct TFolderHold {
  TFolderKey Key;
  int Fd = -1;
  int Count = 0;
};
// Another thread opens the folder anew and waits for the lock as another process does.
thread_local std::vector<TFolderHold> FoldersHeld;

void LetGo(const TFolderKey& key) {
  for (size_t i = 0; i < FoldersHeld.size(); ++i) {
    if (FoldersHeld[i].Key != key) continue;
    if (--FoldersHeld[i].Count == 0) {
      // Closing the descriptor ends the lock.
      ::close(FoldersHeld[i].Fd);
      FoldersHeld.erase(FoldersHeld.begin() + std::ptrdiff_t(i));
    }
    return;
  }
}

// The folders a write or a read holds; let go when it ends.
struct THeldFolders {
  std::vector<TFolderKey> Held;
  THeldFolders() = default;
  THeldFolders(const THeldFolders&) = delete;
  THeldFolders& operator=(const THeldFolders&) = delete;
  ~THeldFolders() {
    for (const TFolderKey& key : Held) LetGo(key);
  }
  bool Holds(const TFolderKey& key) const { return std::find(Held.begin(), Held.end(), key) != Held.end(); }
};

// Locks one folder, waiting until deadline for the lock of another holder. A folder
// on a file system without locks is passed over: its writes go on unheld, and what
// ended writes left there stays, as nothing tells a living writer from an ended one.
// False when another holder kept it past the deadline.
bool HoldFolder(const std::string& folder, std::chrono::steady_clock::time_point deadline, THeldFolders& held) {
  TDescriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat st {};
  if (dir.Fd < 0 || ::fstat(dir.Fd, &st) != 0) return true;
  const TFolderKey key = KeyOf(st);
  if (held.Holds(key)) return true;
  for (TFolderHold& hold : FoldersHeld)
    if (hold.Key == key) {
      ++hold.Count;
      held.Held.push_back(key);
      return true;
    }
  while (::flock(dir.Fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  FoldersHeld.push_back({key, std::exchange(dir.Fd, -1), 1});
  held.Held.push_back(key);
  return true;
}

// Locks the folders in the order of their keys, so that two holders of the same
// folders never wait for each other; false (and none held) when one stays busy.
bool HoldFolders(const std::vector<std::string>& folders, int waitMs, THeldFolders& held) {
  std::vector<std::pair<TFolderKey, std::string>> ordered;
  for (const std::string& folder : folders) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) ordered.emplace_back(KeyOf(st), folder);
  }
  std::sort(ordered.begin(), ordered.end());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (const auto& [key, folder] : ordered)
    if (!HoldFolder(folder, deadline, held)) {
      for (const TFolderKey& k : held.Held) LetGo(k);
      held.Held.clear();
      return false;
    }
  return true;
}

// ---------------------------------------------------------------- the record of a write

// A write's record: the mark on its first line, one line per file, and the end line,
// which only a record written whole has.
constexpr std::string_view RecordMark = "KelmVev2Er save record 1\n";
constexpr std::string_view RecordEnd = "end\n";
constexpr std::string_view RecordEnding = ".kvsave";
constexpr int64_t MostRecordBytes = int64_t(1) << 20;

// A 64-bit FNV-1a sum of bytes: tells the bytes a write made from any others it meets.
struct TChecksum {
  uint64_t Sum = 0xcbf29ce484222325ull;
  void Add(std::string_view bytes) {
    for (const char c : bytes) Sum = (Sum ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
  }
};

// A file that was there, as it was: what a leftover may replace is only the file its
// write was to replace, never one written or changed since.
struct TFound {
  int64_t Size = -1;  // -1: not there; -2: there, but no regular file
  int64_t MTimeNs = 0, CTimeNs = 0;
  uint64_t Inode = 0;
  friend bool operator==(const TFound&, const TFound&) = default;
};

TFound Found(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return TFound{-2, 0, 0, 0};
  return {int64_t(st.st_size), Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim), uint64_t(st.st_ino)};
}

// The entry name in the open folder dir, its links not followed.
TFound FoundIn(int dir, const std::string& name) {
  struct stat st {};
  if (::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return {};
  return Found(st);
}

// One file of a recorded write.
struct TRecordedFile {
  std::string Temporary;  // the temporary file's name, in the target's folder
  std::string Target;     // its name in the record's folder, or its whole name (from "/") in another
  int64_t Size = 0;
  uint64_t Sum = 0;
  TFound Replaced;        // the target when the write began
};

std::string RecordText(const std::vector<TRecordedFile>& files) {
  std::string text(RecordMark);
  for (const TRecordedFile& f : files) {
    char sum[17];
    std::snprintf(sum, sizeof sum, "%016llx", static_cast<unsigned long long>(f.Sum));
    text += "file " + std::to_string(f.Size) + " " + sum + " " + std::to_string(f.Replaced.Size) + " " +
            std::to_string(f.Replaced.MTimeNs) + " " + std::to_string(f.Replaced.CTimeNs) + " " +
            std::to_string(f.Replaced.Inode) + " " + std::to_string(f.Temporary.size()) + ":" + f.Temporary + " " +
            std::to_string(f.Target.size()) + ":" + f.Target + "\n";
  }
  return text + std::string(RecordEnd);
}

// Reads what RecordText wrote; false for anything else, a record cut short included.
class TRecordReader {
 public:
  explicit TRecordReader(std::string_view text) : Rest(text) {}
  bool Take(std::string_view word) {
    if (Rest.substr(0, word.size()) != word) return false;
    Rest.remove_prefix(word.size());
    return true;
  }
  template <class T>
  bool Number(T& value, int base = 10) {
    const auto [end, ec] = std::from_chars(Rest.data(), Rest.data() + Rest.size(), value, base);
    if (ec != std::errc() || end == Rest.data()) return false;
    Rest.remove_prefix(size_t(end - Rest.data()));
    return true;
  }
  // "LENGTH:NAME", a name without "/" unless Whole allows a whole name.
  bool Name(std::string& name, bool whole) {
    size_t length = 0;
    if (!Number(length) || !Take(":") || length == 0 || length > Rest.size()) return false;
    name = std::string(Rest.substr(0, length));
    Rest.remove_prefix(length);
    if (name == "." || name == ".." || name.find('\0') != std::string::npos) return false;
    const size_t slash = name.find('/');
    return slash == std::string::npos || (whole && slash == 0 && name.back() != '/');
  }
  bool File(TRecordedFile& f) {
    return Take("file ") && Number(f.Size) && Take(" ") && Number(f.Sum, 16) && Take(" ") &&
           Number(f.Replaced.Size) && Take(" ") && Number(f.Replaced.MTimeNs) && Take(" ") &&
           Number(f.Replaced.CTimeNs) && Take(" ") && Number(f.Replaced.Inode) && Take(" ") &&
           Name(f.Temporary, false) && Take(" ") && Name(f.Target, true) && Take("\n") && f.Size >= 0;
  }
  bool AtEnd() const { return Rest == RecordEnd; }

 private:
  std::string_view Rest;
};

bool ParseRecord(std::string_view text, std::vector<TRecordedFile>& files) {
  TRecordReader reader(text);
  if (!reader.Take(RecordMark)) return false;
  while (!reader.AtEnd()) {
    TRecordedFile f;
    if (!reader.File(f)) return false;
    files.push_back(std::move(f));
  }
  return !files.empty();
}

// Reads the regular file name of the open folder dir, at most most bytes, its links
// not followed; false for anything else.
bool ReadEntry(int dir, const std::string& name, int64_t most, std::string& bytes) {
  TDescriptor file{::openat(dir, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  struct stat st {};
  if (file.Fd < 0 || ::fstat(file.Fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > most) return false;
  bytes.clear();
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(file.Fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    bytes.append(buf, size_t(n));
    if (int64_t(bytes.size()) > most) return false;
  }
}

// True when the regular file name of the open folder dir holds exactly the bytes of
// size and sum.
bool Holds(int dir, const std::string& name, int64_t size, uint64_t sum) {
  if (FoundIn(dir, name).Size != size) return false;
  std::string bytes;
  if (!ReadEntry(dir, name, size, bytes) || int64_t(bytes.size()) != size) return false;
  TChecksum checksum;
  checksum.Add(bytes);
  return checksum.Sum == sum;
}

// A file a caller names: the folder it is in and its name there.
struct TPlace {
  TFolderKey Folder;
  std::string Name;
  friend bool operator==(const TPlace&, const TPlace&) = default;
};

// Where one file of a record lies now.
struct TRecordedPlace {
  TDescriptor Dir;
  TPlace Place;
};

// Settles the write of one record found in the folder recordDir (see HoldFiles): a
// record of a write of other files, or with a file in a folder not held, stays.
void SettleRecord(int recordDir, const TFolderKey& recordFolder, const std::string& recordName,
                  const std::vector<TRecordedFile>& files, const THeldFolders& held,
                  const std::vector<TPlace>& targets) {
  std::vector<TRecordedPlace> places;
  bool named = false;
  for (const TRecordedFile& f : files) {
    TRecordedPlace p;
    if (f.Target.front() != '/') {
      p.Dir.Fd = ::dup(recordDir);
      p.Place = {recordFolder, f.Target};
    } else {
      p.Dir.Fd = OpenFolder(f.Target);
      struct stat st {};
      if (p.Dir.Fd < 0 || ::fstat(p.Dir.Fd, &st) != 0) return;
      p.Place = {KeyOf(st), NameOnly(f.Target)};
    }
    if (p.Dir.Fd < 0 || !held.Holds(p.Place.Folder)) return;
    named = named || std::find(targets.begin(), targets.end(), p.Place) != targets.end();
    places.push_back(std::move(p));
  }
  // The record names only what its own write made: its name and every temporary
  // file's carry one unique ending, as the writer gave them.
  const std::string prefix = TemporaryPrefix(places.back().Place.Name);
  const std::string ending = recordName.substr(0, recordName.size() - RecordEnding.size());
  if (!named || ending.size() != prefix.size() + UniqueLength || ending.compare(0, prefix.size(), prefix) != 0 ||
      ending.find_first_not_of(UniqueDigits, prefix.size()) != std::string::npos ||
      places.back().Place.Folder != recordFolder)
    return;
  for (size_t i = 0; i < files.size(); ++i)
    if (files[i].Temporary != TemporaryName(places[i].Place.Name, ending.substr(prefix.size()), i, files.size()))
      return;
  // A file is in place when its temporary file is gone and the target holds its
  // bytes; ready when its temporary file is complete and the target is still the
  // file the write was to replace.
  std::vector<bool> placed(files.size()), waiting(files.size());
  bool anyPlaced = false, allSettle = true;
  for (size_t i = 0; i < files.size(); ++i) {
    const TRecordedFile& f = files[i];
    const int dir = places[i].Dir.Fd;
    const std::string& target = places[i].Place.Name;
    waiting[i] = FoundIn(dir, f.Temporary).Size >= 0;
    placed[i] = !waiting[i] && Holds(dir, target, f.Size, f.Sum);
    const bool ready = waiting[i] && Holds(dir, f.Temporary, f.Size, f.Sum) && FoundIn(dir, target) == f.Replaced;
    anyPlaced = anyPlaced || placed[i];
    allSettle = allSettle && (placed[i] || ready);
  }
  // Cut off between its renames, with every file complete: finished, so that the
  // files read together are all of that write. Else its temporary files go.
  const bool finish = anyPlaced && allSettle;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!waiting[i]) continue;
    const int dir = places[i].Dir.Fd;
    if (finish) {
      if (::renameat(dir, files[i].Temporary.c_str(), dir, places[i].Place.Name.c_str()) != 0) return;
    } else {
      ::unlinkat(dir, files[i].Temporary.c_str(), 0);
    }
    ::fsync(dir);
  }
  ::unlinkat(recordDir, recordName.c_str(), 0);
  ::fsync(recordDir);
}

// Settles the records of ended writes of targets found in folder.
void SettleFolder(const std::string& folder, const THeldFolders& held, const std::vector<TPlace>& targets) {
  TDescriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  struct stat st {};
  if (dir.Fd < 0 || ::fstat(dir.Fd, &st) != 0 || !held.Holds(KeyOf(st))) return;
  const TFolderKey key = KeyOf(st);
  std::vector<std::string> records;
  {
    const int copy = ::dup(dir.Fd);
    if (copy < 0) return;
    DIR* listing = ::fdopendir(copy);
    if (!listing) {
      ::close(copy);
      return;
    }
    while (const dirent* e = ::readdir(listing)) {
      const std::string_view entry = e->d_name;
      if (entry.size() > RecordEnding.size() && entry.front() == '.' &&
          entry.substr(entry.size() - RecordEnding.size()) == RecordEnding)
        records.emplace_back(entry);
    }
    ::closedir(listing);
  }
  for (const std::string& record : records) {
    std::string text;
    std::vector<TRecordedFile> files;
    if (ReadEntry(dir.Fd, record, MostRecordBytes, text) && ParseRecord(text, files))
      SettleRecord(dir.Fd, key, record, files, held, targets);
  }
}

// The folders of the files a caller names (each once) and the files' places in them.
void PlacesOf(const std::vector<std::string>& fileNames, std::vector<std::string>& folders,
              std::vector<TPlace>& places) {
  for (const std::string& fileName : fileNames) {
    std::string target;
    if (!FollowLinks(fileName, target)) continue;
    const std::string folder = FolderName(target);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) continue;
    places.push_back({KeyOf(st), NameOnly(target)});
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
}

void Settle(const std::vector<std::string>& folders, const THeldFolders& held, const std::vector<TPlace>& places) {
  for (const std::string& folder : folders) SettleFolder(folder, held, places);
}

// ---------------------------------------------------------------- writing

// One file of a write: its target, what it replaces, and its temporary file.
struct TPending {
  std::string Target;
  struct stat Old {};
  bool Exists = false;
  TDescriptor Dir;
  TFolderKey Folder;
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

// The record of a write of pending with the bytes of files.
bool RecordedFiles(const std::vector<TPending>& pending, const std::vector<TFileWrite>& files,
                   std::vector<TRecordedFile>& recorded) {
  const TFolderKey recordFolder = pending.back().Folder;
  for (size_t i = 0; i < pending.size(); ++i) {
    const TPending& p = pending[i];
    TRecordedFile f;
    f.Temporary = p.Tmp;
    f.Target = NameOnly(p.Target);
    if (p.Folder != recordFolder) {
      // A file in another folder (through a link) is named whole, from the root.
      std::error_code ec;
      const std::filesystem::path folder = std::filesystem::canonical(FolderName(p.Target), ec);
      if (ec) {
        errno = ec.value();
        return false;
      }
      f.Target = (folder / f.Target).string();
    }
    f.Size = int64_t(files[i].Bytes.size());
    TChecksum sum;
    sum.Add(files[i].Bytes);
    f.Sum = sum.Sum;
    if (p.Exists) f.Replaced = Found(p.Old);
    recorded.push_back(std::move(f));
  }
  return true;
}

// Writes the record of a write, whole and on the disk, under the name record in the
// open folder dir, which must not exist yet; false with errno set (and no record left).
// The record is made nameless and named only once it is whole, where the file system
// allows it: a write cut off while making it leaves nothing.
bool WriteRecord(int dir, const std::string& record, const std::string& text) {
  TDescriptor file{::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, 0600)};
  if (file.Fd >= 0) {
    if (!WriteAll(file.Fd, text) || ::fsync(file.Fd) != 0) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(file.Fd);
    if (::linkat(AT_FDCWD, self.c_str(), dir, record.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
    if (errno != ENOENT) return false;  // ENOENT: no /proc to name it through
    ::close(std::exchange(file.Fd, -1));
  }
  file.Fd = ::openat(dir, record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (file.Fd < 0) return false;
  if (WriteAll(file.Fd, text) && ::fsync(file.Fd) == 0) return true;
  const int failure = errno;
  ::unlinkat(dir, record.c_str(), 0);
  errno = failure;
  return false;
}

// Names the temporary files of every pending file under one unique ending, writes the
// record that names them, and only then creates them, before a byte of them is
// written: every temporary file of the program is named in a record made before it.
// False with errno set, the index of the file that failed in failed (the record
// counts as the last file's), and nothing left, otherwise.
bool CreateTemporaries(std::vector<TPending>& pending, const std::vector<TFileWrite>& files, std::string& record,
                       size_t& failed) {
  const TPending& last = pending.back();
  for (int attempt = 0; attempt < 100; ++attempt) {
    failed = pending.size() - 1;
    const std::string ending = UniqueEnding();
    record = TemporaryPrefix(NameOnly(last.Target)) + ending + std::string(RecordEnding);
    bool free = FoundIn(last.Dir.Fd, record).Size == -1;
    for (size_t i = 0; i < pending.size(); ++i) {
      TPending& p = pending[i];
      p.Tmp = TemporaryName(NameOnly(p.Target), ending, i, pending.size());
      free = free && FoundIn(p.Dir.Fd, p.Tmp).Size == -1;
    }
    std::vector<TRecordedFile> recorded;
    if (!free) {
      errno = EEXIST;
      continue;
    }
    if (!RecordedFiles(pending, files, recorded)) break;
    if (!WriteRecord(last.Dir.Fd, record, RecordText(recorded))) {
      if (errno == EEXIST) continue;
      break;
    }
    size_t made = 0;
    for (; made < pending.size(); ++made)
      if (!CreateTemporary(pending[made].Dir.Fd, pending[made].Tmp, pending[made].File)) break;
    if (made == pending.size()) return true;
    failed = made;
    const int failure = errno;
    for (size_t i = 0; i < made; ++i) {
      ::unlinkat(pending[i].Dir.Fd, pending[i].Tmp.c_str(), 0);
      ::close(std::exchange(pending[i].File.Fd, -1));
    }
    ::unlinkat(last.Dir.Fd, record.c_str(), 0);
    errno = failure;
    if (failure != EEXIST) break;
  }
  const int failure = errno;
  for (TPending& p : pending) p.Tmp.clear();
  record.clear();
  errno = failure;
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

// How long a write waits for the folders that another write holds.
constexpr int WriteWaitMs = 10000;
// How long a settling of the files at the program's start waits.
constexpr int StartWaitMs = 2000;

}  // namespace

TStamp StampOf(const std::string& fileName) {
  struct stat st {};
  if (::stat(fileName.c_str(), &st) != 0) return {};
  return TStamp{Nanoseconds(st.st_mtim), int64_t(st.st_size), uint64_t(st.st_ino)};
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

bool WriteFilesAtomic(const std::vector<TFileWrite>& files, std::string& error, size_t& failed, size_t* placed) {
  if (placed) *placed = 0;
  if (files.empty()) return true;
  std::vector<TPending> pending(files.size());
  std::string record;
  auto fail = [&](size_t index) {
    error = std::strerror(errno);
    failed = index;
    for (TPending& p : pending)
      if (!p.Tmp.empty()) ::unlinkat(p.Dir.Fd, p.Tmp.c_str(), 0);
    if (!record.empty()) ::unlinkat(pending.back().Dir.Fd, record.c_str(), 0);
    return false;
  };
  std::vector<std::string> folders;
  for (size_t i = 0; i < files.size(); ++i) {
    TPending& p = pending[i];
    if (!FollowLinks(files[i].FileName, p.Target)) return fail(i);
    p.Dir.Fd = OpenFolder(p.Target);
    struct stat st {};
    if (p.Dir.Fd < 0 || ::fstat(p.Dir.Fd, &st) != 0) return fail(i);
    p.Folder = KeyOf(st);
    folders.push_back(FolderName(p.Target));
  }
  // The folders are held from before the first temporary file until every file is in
  // place; what an ended write of these files left is settled first.
  THeldFolders held;
  if (!HoldFolders(folders, WriteWaitMs, held)) {
    error = FolderBusy;
    failed = 0;
    return false;
  }
  {
    std::vector<std::string> names;
    for (const TPending& p : pending) names.push_back(p.Target);
    std::vector<std::string> settled;
    std::vector<TPlace> places;
    PlacesOf(names, settled, places);
    Settle(settled, held, places);
  }
  for (size_t i = 0; i < files.size(); ++i) {
    TPending& p = pending[i];
    p.Exists = ::stat(p.Target.c_str(), &p.Old) == 0;
    if (p.Exists) {
      if (std::string refusal = Refusal(p.Target, p.Old); !refusal.empty()) {
        fail(i);
        error = std::move(refusal);
        return false;
      }
    }
  }
  if (size_t at = 0; !CreateTemporaries(pending, files, record, at)) return fail(at);
  // The last file, which the others go with, is written first.
  for (size_t i = files.size(); i-- > 0;)
    if (!WriteTemporary(pending[i], files[i].Bytes)) return fail(i);
  // Only now, with every file on the disk, are they put in place, in their order.
  for (size_t i = 0; i < files.size(); ++i) {
    TPending& p = pending[i];
    if (::renameat(p.Dir.Fd, p.Tmp.c_str(), p.Dir.Fd, NameOnly(p.Target).c_str()) != 0) {
      if (i == 0) return fail(0);
      // Some files are in place: the record and the rest stay, for the next
      // settling of these files to finish the write.
      error = std::strerror(errno);
      failed = i;
      if (placed) *placed = i;
      return false;
    }
    p.Tmp.clear();
    // The rename itself reaches the disk with the folder.
    ::fsync(p.Dir.Fd);
  }
  // A record whose removal a crash undoes names files all in place: the next
  // settling removes it, so the folder need not reach the disk again for it.
  ::unlinkat(pending.back().Dir.Fd, record.c_str(), 0);
  return true;
}

THeldFiles::THeldFiles(THeldFiles&& other) noexcept
    : FFolders(std::exchange(other.FFolders, {})), FHeld(std::exchange(other.FHeld, false)) {}

THeldFiles& THeldFiles::operator=(THeldFiles&& other) noexcept {
  if (this != &other) {
    for (const auto& key : FFolders) LetGo(key);
    FFolders = std::exchange(other.FFolders, {});
    FHeld = std::exchange(other.FHeld, false);
  }
  return *this;
}

THeldFiles::~THeldFiles() {
  for (const auto& key : FFolders) LetGo(key);
}

THeldFiles HoldFiles(const std::vector<std::string>& fileNames, int waitMs) {
  THeldFiles result;
  std::vector<std::string> folders;
  std::vector<TPlace> places;
  PlacesOf(fileNames, folders, places);
  THeldFolders held;
  if (!HoldFolders(folders, waitMs, held)) return result;
  Settle(folders, held, places);
  result.FFolders = std::exchange(held.Held, {});
  result.FHeld = true;
  return result;
}

void FinishInterruptedWrites(const std::vector<std::string>& fileNames) {
  [[maybe_unused]] const THeldFiles held = HoldFiles(fileNames, StartWaitMs);
}

std::string LinkTarget(const std::string& fileName) {
  std::string target;
  struct stat st {};
  if (::lstat(fileName.c_str(), &st) != 0 || !S_ISLNK(st.st_mode) || !FollowLinks(fileName, target)) return {};
  return std::filesystem::absolute(target).lexically_normal().string();
}

}  // namespace FileStore
