#pragma once
// What the program sets up for its process before anything else runs (the first
// line of the program entry; tests start it in a child process of their own).

namespace ProgramStart {

// A limit on the size of files (a shell's `ulimit -f`, a batch system's) makes a
// write past it raise SIGXFSZ, which ends the process by default. Ignored, the
// write fails with "File too large": the one file writer keeps the earlier file,
// removes its temporary file and says why, and the session goes on.
void PrepareProcess();

}  // namespace ProgramStart
