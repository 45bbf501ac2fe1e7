// The toolkit's drawing helper threads. A picture scaled smoothly or converted is split over the
// toolkit's global thread pool, and the drawing waits for every part it handed out. Where a helper
// thread cannot be created (a limit on the address space that the program has nearly filled, a
// limit on processes and threads) the part never runs and the window waits for ever. The pool's
// threads are therefore created at start-up, while memory and tasks are free, and kept for the
// whole run, so that drawing never needs a new thread.
//
// A thread the system refuses still counts in the pool as busy for the rest of the run: the pool
// would then wait for it when the program ends, and counted against a lowered maximum it would hold
// drawing parts back for ever. So the pool is grown one thread at a time, each only after a trial
// thread of the same stack size has started and ended, and its maximum is always the number of
// threads it was given: it never creates one on its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace DrawingThreads {

// Why the pool has fewer threads than wanted.
enum class TShortage {
  None,            // every wanted thread runs
  Late,            // a thread was created but had not started within the wait (a busy machine)
  MemoryLimit,     // the address-space limit (ulimit -v) leaves no room for a thread's stack
  TaskLimit,       // the user's limit on processes and threads (ulimit -u)
  GroupTaskLimit,  // the control group's limit on tasks (pids.max)
  Refused,         // the system refused the thread for another reason
};

struct TStarted {
  int Wanted = 0;   // the threads the pool is meant to have
  int Started = 0;  // the pool's threads that run, kept for the whole run
  TShortage Shortage = TShortage::None;
  uint64_t Limit = 0;  // the limit of the shortage: MB of address space, or tasks; 0 where unknown
  int Error = 0;       // the system's error number of a refused thread
  std::chrono::milliseconds Waited{0};  // how long a late thread was waited for
  bool Toolkit = false;  // the refused thread was one the windowing toolkit needs of its own
};

// Under a limit on the address space, lets the threads share one memory pool of the C library
// instead of one each: every further pool holds 64 MB of address space, and the solver's workers
// would otherwise fill a limit of some hundred MB with them, leaving no room for the window's
// pictures. A second pool is made only when two threads happen to allocate at once, so that with
// it the room left changed by 64 MB from one run to the next. Without a limit nothing changes.
// True when the pools were limited.
bool ShareMemoryPoolsUnderALimit();

// Starts the global pool's threads and keeps them. A thread that has not started within Wait counts
// as late; while no thread runs at all, the first is waited for up to FirstWait.
TStarted StartAndKeep(std::chrono::milliseconds Wait = std::chrono::seconds(3),
                      std::chrono::milliseconds FirstWait = std::chrono::seconds(30));

// Starts the threads the pool still lacks (refused or late before), as StartAndKeep does. Runs on
// the thread that draws, so that no drawing hands the pool work meanwhile.
TStarted StartMissing(std::chrono::milliseconds Wait = std::chrono::seconds(1));

// The pool's threads that run now.
int PoolThreads();

// The message of a start where not one drawing thread started, naming the cause.
std::string NoThreadText(const TStarted& Started);

// The program's start-up step: the memory pools shared under a limit, a thread of the toolkit's own
// tried and its connection to the desktop made, and the drawing threads started; or the message
// said (on the error output, and in a box where the toolkit can still show one) and false, so that
// the program ends before its window waits for ever. A pool that got fewer threads than wanted
// tries again later (StartMissing), at growing intervals of up to a minute, for as long as it lacks
// threads.
bool StartForProgram();

}  // namespace DrawingThreads
