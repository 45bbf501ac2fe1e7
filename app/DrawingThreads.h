// The toolkit's drawing helper threads. A picture scaled smoothly or converted is split over the
// toolkit's global thread pool, and the drawing waits for every part it handed out. Where a helper
// thread cannot be created (a limit on the address space that the program has nearly filled) the
// part never runs and the window waits for ever. The pool's threads are therefore created at
// start-up, while memory is free, and kept for the whole run, with the pool limited to them, so that
// drawing never needs a new thread.
#pragma once

#include <chrono>

namespace DrawingThreads {

struct TStarted {
  int Wanted = 0;   // the pool's threads before the start
  int Started = 0;  // the threads that started and stay
};

// Under a limit on the address space, lets the threads share two memory pools of the C library
// instead of one each: every further pool holds 64 MB of address space, and the solver's workers
// would otherwise fill a limit of some hundred MB with them, leaving no room for the window's
// pictures. Without a limit nothing changes. True when the pools were limited.
bool ShareMemoryPoolsUnderALimit();

// Starts the global pool's threads and keeps them; a thread that has not started within Wait
// counts as refused, and the pool is limited to those that started.
TStarted StartAndKeep(std::chrono::milliseconds Wait = std::chrono::seconds(3));

// The program's start-up step: the memory pools shared under a limit and the threads started, or
// the message shown and false, so that the program ends before its window waits for ever.
bool StartForProgram();

}  // namespace DrawingThreads
