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
  const std::string folder = FolderPrefix(target), name = NameOnly(target);
  TDescriptor dir{::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.Fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  std::string tmp;
  TDescriptor file;
  for (int attempt = 0; attempt < 100 && file.Fd < 0; ++attempt) {
    tmp = TemporaryName(name);
    file.Fd = ::openat(dir.Fd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (file.Fd < 0 && errno != EEXIST) break;
  }
  if (file.Fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  // The new file keeps the permissions and the owner of the one it replaces; a
  // new file gets the usual permissions.
  if (exists) {
    ::fchmod(file.Fd, old.st_mode & 07777);
    // Where the owner cannot be given back (a file system without owners), the
    // content still counts.
    if (::geteuid() == 0) {
      [[maybe_unused]] const int owned = ::fchown(file.Fd, old.st_uid, old.st_gid);
    }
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
