#include "platform/rtl/FileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>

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

// A name for a temporary file beside name, different at every call.
std::string TemporaryName(const std::string& name) {
  static std::atomic<uint64_t> counter{0};
  uint64_t x = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               (uint64_t(::getpid()) << 40) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  x ^= x >> 31;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  size_t keep = std::min(name.size(), MostNameBytes);
  // Cut before a character, not inside one.
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  std::string tmp = "." + name.substr(0, keep) + ".";
  for (int i = 0; i < 8; ++i, x /= 36) tmp += "0123456789abcdefghijklmnopqrstuvwxyz"[x % 36];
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
  ~TDescriptor() {
    if (Fd >= 0) ::close(Fd);
  }
};

// Opens the folder of target and creates a new temporary file in it; false with
// errno set when the folder cannot be opened or takes no new file.
bool OpenTemporary(const std::string& target, TDescriptor& dir, TDescriptor& file, std::string& tmp) {
  const std::string folder = FolderPrefix(target);
  dir.Fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir.Fd < 0) return false;
  for (int attempt = 0; attempt < 100 && file.Fd < 0; ++attempt) {
    tmp = TemporaryName(NameOnly(target));
    file.Fd = ::openat(dir.Fd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file.Fd < 0 && errno != EEXIST) return false;
  }
  return file.Fd >= 0;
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
  std::string target;
  if (!FollowLinks(fileName, target)) {
    error = std::strerror(errno);
    return false;
  }
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists) {
    error = Refusal(target, old);
    if (!error.empty()) return false;
  }
  const std::string name = NameOnly(target);
  TDescriptor dir, file;
  std::string tmp;
  if (!OpenTemporary(target, dir, file, tmp)) {
    error = std::strerror(errno);
    return false;
  }
  // The new file keeps the owner, the group and the permissions of the one it
  // replaces; a new file gets the usual permissions.
  if (exists) {
    // Owner and group come first, as a change of them clears the set-id bits that
    // the mode then gives back. The superuser gives both back; a user keeps the
    // group where the user belongs to it, so that a file in a folder shared by a
    // group stays the group's (else the file becomes the user's own group). Where
    // neither can be given back (a file system without owners) the content still counts.
    if (::geteuid() == 0) {
      [[maybe_unused]] const int owned = ::fchown(file.Fd, old.st_uid, old.st_gid);
    } else {
      [[maybe_unused]] const int grouped = ::fchown(file.Fd, uid_t(-1), old.st_gid);
    }
    ::fchmod(file.Fd, old.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(file.Fd, 0666 & ~mask);
  }
  bool ok = WriteAll(file.Fd, bytes);
  // The data reaches the disk before the rename publishes it.
  if (ok && ::fsync(file.Fd) != 0) ok = false;
  if (!ok) error = std::strerror(errno);
  const int closed = ::close(file.Fd);
  file.Fd = -1;
  if (ok && closed != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (ok && ::renameat(dir.Fd, tmp.c_str(), dir.Fd, name.c_str()) != 0) {
    ok = false;
    error = std::strerror(errno);
  }
  if (!ok) {
    ::unlinkat(dir.Fd, tmp.c_str(), 0);
    return false;
  }
  // The rename itself reaches the disk with the folder.
  ::fsync(dir.Fd);
  return true;
}

}  // namespace FileStore
