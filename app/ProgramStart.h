#pragma once
// The program's start: what it sets up for its process before anything else runs,
// the making of its windows and the message loop, and what it says when its start
// fails or the windowing toolkit ends it.

#include <exception>
#include <functional>

namespace ProgramStart {

// A limit on the size of files (a shell's `ulimit -f`, a batch system's) makes a
// write past it raise SIGXFSZ, which ends the process by default. Ignored, the
// write fails with "File too large": the one file writer keeps the earlier file,
// removes its temporary file and says why, and the session goes on.
void PrepareProcess();

// Makes an exception that nothing catches end the process with the program's message
// and status 1 instead of an abort: the program's parts register themselves before
// main runs, and under a limit on the address space that can already find no memory.
// The program's entry installs it before anything else of the program runs.
void InstallTerminateHandler();

// What the program's entry does before anything else of the program runs: under a limit on
// the address space every thread allocates from one arena of the allocator, so that the limit
// the program meets does not move from one start to the next; then InstallTerminateHandler.
void BeforeAnythingElse();

// The whole program: PrepareProcess, the toolkit, the main window and the dialogs
// that live until exit, then the message loop; answers the exit status. Started,
// when given, runs once the toolkit is up, before the windows are made (a test that
// drives the program installs its input there). A start that fails says why and
// ends the process with status 1.
int RunProgram(int argc, char** argv, const std::function<void()>& Started = {});

// Says on the error output that the start failed, and why: Failure's text. Under a
// limit on the address space the limit is named, since the start fails there when
// the toolkit's pictures or the window no longer fit. Allocates nothing: the memory
// may be what ran out.
void ReportFailedStart(const std::exception& Failure) noexcept;

}  // namespace ProgramStart
