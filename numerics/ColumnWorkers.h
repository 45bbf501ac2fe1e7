// Threads that stay for the life of the process and run the column ranges of every
// factorisation and solve: a panel costs a hand-over instead of a thread start.
#pragma once

#include <cstdint>
#include <functional>

#include "numerics/MachineResources.h"

namespace ColumnWorkers {

// Calls body(first, count) for `parts` consecutive column ranges of [0, total), whose
// starts are multiples of `align`: range 0 on the calling thread, the others on the
// column workers, or on the calling thread where no worker takes them (the system
// refused to start one, or all are busy); missing workers are started on `machine`.
// The first error of a range is rethrown.
// After the workers have been destroyed at the end of the process a call throws
// std::logic_error.
void ForColumnRanges(int32_t total, int32_t parts, int32_t align, const std::function<void(int32_t, int32_t)>& body,
                     MachineResources::IMachine& machine);
// The column workers there are, and (for tests) an end to them: the next call
// that needs workers starts them again.
int32_t WorkerCount();
void Stop();

}  // namespace ColumnWorkers
