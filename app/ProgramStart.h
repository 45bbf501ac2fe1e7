#pragma once
// What the program sets up for its process before anything else runs (the first
// line of the program entry; tests start it in a child process of their own),
// and what it says when its start fails.

#include <exception>
#include <string>

namespace ProgramStart {

// A limit on the size of files (a shell's `ulimit -f`, a batch system's) makes a
// write past it raise SIGXFSZ, which ends the process by default. Ignored, the
// write fails with "File too large": the one file writer keeps the earlier file,
// removes its temporary file and says why, and the session goes on.
void PrepareProcess();

// The message of a start that an exception ended, What being the exception's
// text: under a limit on the address space the limit is named, since the start
// fails there when the toolkit's pictures or the window no longer fit.
std::string FailedStartText(const std::string& What);

// Says FailedStartText of Failure on the error output.
void ReportFailedStart(const std::exception& Failure);

}  // namespace ProgramStart
