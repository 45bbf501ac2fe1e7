/*
 * Gives tests real storage failures: a tiny tmpfs that runs out of room, a file size limit, a
 * folder marked immutable, and work done under another user. The classes hold their condition for
 * their lifetime and undo it in the destructor, where a stored flag or saved value says what there
 * is to undo. The two functions that take Work run it in a forked child, so the limit or the user
 * change dies with that child and the test process keeps its own state.
 */
#include "testsupport/FailingDisk.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <grp.h>
#include <linux/fs.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace FailingDisk {

TSmallDisk::TSmallDisk(long Bytes) {
  std::error_code ec;
  const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  std::string pattern = ((ec ? std::filesystem::path("/tmp") : base) / "smalldisk_XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters, so it needs a writable, null-terminated
  // buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (!::mkdtemp(name.data())) return;
  Folder = name.data();
  const std::string options = "size=" + std::to_string(Bytes) + ",mode=0777";
  // Without root, or when the mount fails, Folder stays an ordinary directory with no size limit
  // and IsMounted stays false.
  IsMounted = ::geteuid() == 0 && ::mount("tmpfs", Folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

TSmallDisk::~TSmallDisk() {
  // Detaching works even while files inside are still open, and it comes first so that remove_all
  // finds only the bare mount point.
  if (IsMounted) ::umount2(Folder.c_str(), MNT_DETACH);
  if (!Folder.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(Folder, ec);
  }
}

// Writes zeros in blocks of up to 4096 bytes; 10000 bytes go as 4096, 4096 and 1808. A full disk
// ends the loop quietly, leaving a shorter file.
void TSmallDisk::Fill(const std::string& Name, long Bytes) const {
  const int fd = ::open(File(Name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(4096, '\0');
  for (long left = Bytes; left > 0;) {
    const ssize_t n = ::write(fd, block.data(), static_cast<size_t>(std::min<long>(left, 4096)));
    if (n <= 0) break;
    left -= n;
  }
  ::close(fd);
}

void TSmallDisk::FillUp(const std::string& Name) const {
  struct statvfs s {};
  if (::statvfs(Folder.c_str(), &s) != 0) return;
  // Write a little more than the free room: the last write fails with ENOSPC and
  // leaves no free block behind.
  Fill(Name, static_cast<long>(s.f_bavail * s.f_frsize) + 8192);
}

TFileSizeLimit::TFileSizeLimit(long Bytes) {
  ::getrlimit(RLIMIT_FSIZE, &Old);
  // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with EFBIG
  // instead.
  OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = Old;
  // Only the soft limit changes, since an unprivileged process could not raise a lowered hard
  // limit again.
  limit.rlim_cur = static_cast<rlim_t>(Bytes);
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

TFileSizeLimit::~TFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
}

// Returns the text Work produced in the child, or nothing if the pipe, fork or limit failed, the
// child ended abnormally, or time ran out.
std::optional<std::string> RunUnderFileSizeLimit(long Bytes, const std::function<std::string()>& Work,
                                                 int TimeoutSeconds) {
  int channel[2];
  if (::pipe(channel) != 0) return std::nullopt;
  // Flushed before the fork, or output still buffered would be copied into the child and could
  // appear twice.
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return std::nullopt;
  }
  if (child == 0) {
    ::close(channel[0]);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(Bytes);
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(125);
    const std::string text = Work();
    // A pipe is no file: the limit does not shorten the answer.
    for (size_t sent = 0; sent < text.size();) {
      const ssize_t n = ::write(channel[1], text.data() + sent, text.size() - sent);
      if (n <= 0) ::_exit(124);
      sent += static_cast<size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string text;
  bool timedOut = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(TimeoutSeconds);
  for (;;) {
    // Recomputed on each pass, so interruptions and partial reads do not extend the total time.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timedOut = true;
      break;
    }
    pollfd wait{channel[0], POLLIN, 0};
    const int ready = ::poll(&wait, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    char buffer[4096];
    const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // Zero means end of file, which arrives only because the parent closed its own copy of the
    // write end.
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(channel[0]);
  // Must precede waitpid, which would otherwise block on a child that never ends.
  if (timedOut) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

namespace {
// Sets or clears the immutable attribute of a file or folder; false where it cannot.
bool SetImmutable(const std::string& Path, bool On) {
  const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // Changes one bit of the flags just read, so the other attributes survive.
    flags = On ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  ::close(fd);
  return done;
}
}  // namespace

bool TImmutableFolder::Set() {
  IsSet = SetImmutable(Path, true);
  return IsSet;
}

TImmutableFolder::~TImmutableFolder() {
  // Clears the attribute only if Set succeeded; while it is on, entries in the folder cannot be
  // created or removed.
  if (IsSet) SetImmutable(Path, false);
}

// Returns Work's exit status, -1 when the user could not be taken, or 126 when a signal ended the
// child. Groups and gid change before the uid, because giving up root removes the right to change
// them. Work should not return 125, which reads as -1.
int RunAsUser(unsigned Uid, unsigned Gid, const std::vector<unsigned>& Groups, const std::string& Folder,
              const std::function<int()>& Work) {
  if (::geteuid() != 0) return -1;
  std::vector<gid_t> groups(Groups.begin(), Groups.end());
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    // 125: the user could not be taken.
    if (::chdir(Folder.c_str()) != 0 || ::setgroups(groups.size(), groups.data()) != 0 || ::setgid(Gid) != 0 ||
        ::setuid(Uid) != 0)
      ::_exit(125);
    ::_exit(Work());
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status)) return 126;
  return WEXITSTATUS(status) == 125 ? -1 : WEXITSTATUS(status);
}

bool RunsAsRoot() { return ::geteuid() == 0; }

std::string ContentOf(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace FailingDisk
