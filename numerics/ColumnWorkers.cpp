// The column workers: threads that stay for the life of the process and run the
// column ranges of every factorisation and solve.
#include "numerics/ColumnWorkers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "numerics/MachineResources.h"

namespace ColumnWorkers {

namespace {

// One column range handed to the column workers by a call of ForColumnRanges.
struct TColumnCall;
struct TColumnTask {
  TColumnCall* Call = nullptr;
  int32_t Part = 0;
};

struct TColumnCall {
  const std::function<void(int32_t, int32_t)>* Body = nullptr;
  const std::vector<int32_t>* Starts = nullptr;
  std::vector<std::exception_ptr> Errors;  // per part
  int32_t Running = 0;                     // parts a worker took and has not finished
  std::condition_variable Finished;

  void RunPart(int32_t part) {
    const size_t p = static_cast<size_t>(part);
    try {
      (*Body)((*Starts)[p], (*Starts)[p + 1] - (*Starts)[p]);
    } catch (...) {
      Errors[p] = std::current_exception();
    }
  }
};

// Set for good when the workers are destroyed with the other statics at the end of
// the process. Constant-initialised and trivially destructible, so that it can
// still be read then.
std::atomic<bool> Ended{false};

// The calling thread takes back every range no worker has started, so a call
// finishes even with no worker at all.
class TColumnWorkers {
 public:
  ~TColumnWorkers() {
    Ended = true;
    Stop();
  }

  void Run(TColumnCall& call, int32_t parts, MachineResources::IMachine& machine) {
    std::unique_lock<std::mutex> lock(FMutex);
    Grow(parts - 1, machine);
    for (int32_t p = 1; p < parts; ++p) FQueue.push_back({&call, p});
    if (!FThreads.empty()) FWork.notify_all();
    lock.unlock();
    call.RunPart(0);
    lock.lock();
    for (;;) {
      const auto own = std::find_if(FQueue.begin(), FQueue.end(), [&](const TColumnTask& t) { return t.Call == &call; });
      if (own == FQueue.end()) break;
      const int32_t part = own->Part;
      FQueue.erase(own);
      lock.unlock();
      call.RunPart(part);
      lock.lock();
    }
    call.Finished.wait(lock, [&] { return call.Running == 0; });
  }

  void Stop() {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(FMutex);
      FStopping = true;
      threads.swap(FThreads);
      FWork.notify_all();
    }
    for (std::thread& t : threads) t.join();
    std::lock_guard<std::mutex> lock(FMutex);
    FStopping = false;
  }

  int32_t Count() {
    std::lock_guard<std::mutex> lock(FMutex);
    return static_cast<int32_t>(FThreads.size());
  }

 private:
  // Starts workers up to `wanted` on `machine` (with FMutex held). A refused start
  // leaves the ranges to the workers there are and to the calling thread.
  void Grow(int32_t wanted, MachineResources::IMachine& machine) {
    while (static_cast<int32_t>(FThreads.size()) < wanted) {
      try {
        FThreads.push_back(machine.StartThread([this] { Work(); }));
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  void Work() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWork.wait(lock, [&] { return FStopping || !FQueue.empty(); });
      if (FStopping) return;
      const TColumnTask task = FQueue.front();
      FQueue.pop_front();
      ++task.Call->Running;
      lock.unlock();
      task.Call->RunPart(task.Part);
      lock.lock();
      // Under the lock: the caller cannot see Running reach 0, return and free the
      // call before the notification is out.
      if (--task.Call->Running == 0) task.Call->Finished.notify_all();
    }
  }

  std::mutex FMutex;
  std::condition_variable FWork;
  std::deque<TColumnTask> FQueue;
  std::vector<std::thread> FThreads;
  bool FStopping = false;
};

TColumnWorkers& Workers() {
  static TColumnWorkers workers;
  return workers;
}

}  // namespace

void ForColumnRanges(int32_t total, int32_t parts, int32_t align, const std::function<void(int32_t, int32_t)>& body,
                     MachineResources::IMachine& machine) {
  if (Ended) throw std::logic_error("The column workers were called after the end of the program.");
  parts = std::max(1, std::min(parts, total / std::max(1, align)));
  if (parts <= 1) {
    body(0, total);
    return;
  }
  std::vector<int32_t> starts(static_cast<size_t>(parts) + 1, total);
  for (int32_t p = 0; p < parts; ++p)
    starts[static_cast<size_t>(p)] = static_cast<int32_t>(static_cast<int64_t>(total) * p / parts) / align * align;
  TColumnCall call;
  call.Body = &body;
  call.Starts = &starts;
  call.Errors.resize(static_cast<size_t>(parts));
  Workers().Run(call, parts, machine);
  for (const std::exception_ptr& e : call.Errors)
    if (e) std::rethrow_exception(e);
}

int32_t WorkerCount() { return Ended ? 0 : Workers().Count(); }

void Stop() {
  if (!Ended) Workers().Stop();
}

}  // namespace ColumnWorkers
