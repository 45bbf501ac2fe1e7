#include "app/ProgramStart.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <new>
#include <string>


namespace ProgramStart {

void PrepareProcess() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string FailedStartText(const std::string& What) {
  std::string text = "The program could not start: " + What + ".";
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    text += " The memory limit of " + std::to_string(static_cast<uint64_t>(limit.rlim_cur / 1000000)) +
            " MB is too small for it: start the program with a larger limit (ulimit -v).";
  return text;
}

void ReportFailedStart(const std::exception& Failure) {
  // Said on the error output only: a box needs the memory that ran out, and one that
  // cannot be drawn would leave the program waiting, unseen, for a click.
  const std::string text =
      FailedStartText(dynamic_cast<const std::bad_alloc*>(&Failure) ? "out of memory" : Failure.what());
  std::fprintf(stderr, "%s\n", text.c_str());
}

}  // namespace ProgramStart
