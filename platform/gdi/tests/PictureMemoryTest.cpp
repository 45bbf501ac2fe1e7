// Pictures under a real limit on the address space (`ulimit -v`), each in a forked child that takes
// the limit with it: a picture whose pixels the memory has no room for raises EOutOfMemory instead
// of leaving code to read rows that are not there, and a picture that would leave the windowing
// toolkit less than the room it needs to go on is refused, the bitmap keeping its pixels.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "platform/gdi/Graphics.h"
#include "testsupport/ChildProcess.h"

namespace PictureMemoryTest {

namespace {

// The address sanitizer reserves more address space than any of these limits leaves.
using ChildProcess::AddressSanitizer;

constexpr int64_t MB = 1000000;

// Runs Body in a child process whose address space is limited to what it has mapped and Room bytes
// more; answers the child's exit status, 128 + the signal where one ended it, LimitNotSet where the
// limit could not be set.
int UnderALimit(int64_t Room, const std::function<int()>& Body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (!ChildProcess::LimitAddressSpace(Room)) _exit(ChildProcess::LimitNotSet);
    _exit(Body());
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// 0 where Action raised EOutOfMemory with Text, 3 where it raised nothing, 4 where it raised else.
int RaisesOutOfMemory(const std::function<void()>& Action, const std::string& Text) {
  try {
    Action();
    return 3;
  } catch (const EOutOfMemory& e) {
    return e.Message() == Text ? 0 : 4;
  } catch (...) {
    return 4;
  }
}

// A bitmap written to a file converts its pixels to 32 bits first: with room for the written
// pixels but not for the conversion, the write raises instead of copying from no pixels (it ended
// the program by a signal while the splash picture was made).
TEST(PictureMemory, AConversionThatFindsNoMemoryRaisesInsteadOfReadingNoPixels) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(1000, 1000);
  // The written pixels take 4 MB, the converted picture 4 MB more.
  const int status = UnderALimit(6 * MB, [&] {
    return RaisesOutOfMemory([&] { (void)bitmap.SaveToBytes(); }, "Out of memory for a bitmap of 1000 x 1000");
  });
  EXPECT_EQ(status, 0);
}

// A picture of 4 MB with 5 MB of the address space left would leave the toolkit less than a
// message box needs: it is refused and the bitmap keeps its size and pixels. With the room there,
// the same picture is made.
TEST(PictureMemory, APictureThatWouldLeaveTheToolkitNoRoomIsRefusedAndTheBitmapStaysAsItWas) {
  if (AddressSanitizer) GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
  const struct {
    const char* Name;
    int64_t Room;
    bool Made;
  } Cases[] = {{"4 MB more than the picture", 5 * MB, false}, {"80 MB more than the picture", 84 * MB, true}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    TBitmap bitmap(100, 100);
    bitmap.GetCanvas()->SetPixel(5, 5, clRed);
    const int status = UnderALimit(c.Room, [&] {
      const int raised =
          RaisesOutOfMemory([&] { bitmap.SetSize(1000, 1000); }, "Out of memory for a bitmap of 1000 x 1000");
      if (c.Made) return raised == 3 && bitmap.GetWidth() == 1000 ? 0 : 5;
      if (raised != 0) return raised;
      return bitmap.GetWidth() == 100 && bitmap.GetHeight() == 100 && bitmap.GetPixelColor(5, 5) == clRed ? 0 : 6;
    });
    EXPECT_EQ(status, 0);
  }
}

}  // namespace

}  // namespace PictureMemoryTest
