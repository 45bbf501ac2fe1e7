// Runs a fuzz target on each input twice, after one run on the empty input (as
// the fuzzing engine starts), and prints what each run covered: the edges of the
// instrumented code it reached. An input that covers less on its second run met
// something its first run left behind (a file its reader finds the next time),
// and under the fuzzing engine every input after the first would test less.
// Linked with KV_FUZZ beside each target as fuzz_<name>_twice, without the
// engine: the edge counters the compiler places are read here directly.
// Exit status 1 when some input covered less the second time.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

// The counter blocks of the instrumented modules. Filled by module constructors,
// possibly before any constructor of this file ran: plain storage only.
struct TBlock {
  uint8_t* Start;
  uint8_t* Stop;
};
TBlock Blocks[512];
size_t BlockCount = 0;

// The edges reached since the last call; the counters start again from zero.
size_t TakeCoverage() {
  size_t Edges = 0;
  for (size_t b = 0; b < BlockCount; ++b)
    for (uint8_t* c = Blocks[b].Start; c < Blocks[b].Stop; ++c) {
      Edges += *c != 0;
      *c = 0;
    }
  return Edges;
}

size_t Run(const std::vector<char>& Bytes) {
  TakeCoverage();
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  return TakeCoverage();
}

}  // namespace

extern "C" void __sanitizer_cov_8bit_counters_init(uint8_t* Start, uint8_t* Stop) {
  if (BlockCount < sizeof Blocks / sizeof Blocks[0] && Start < Stop) Blocks[BlockCount++] = {Start, Stop};
}

extern "C" void __sanitizer_cov_pcs_init(const uintptr_t*, const uintptr_t*) {}

int main(int argc, char** argv) {
  // The targets that read files write each input to the temporary folder: a
  // folder of this run, removed at the end.
  std::error_code Error;
  const std::filesystem::path Temporary =
      std::filesystem::temp_directory_path(Error) / ("kv_fuzz_twice_" + std::to_string(::getpid()));
  if (!Error && std::filesystem::create_directories(Temporary, Error)) ::setenv("TMPDIR", Temporary.c_str(), 1);
  std::vector<std::filesystem::path> Inputs;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path Path(argv[i]);
    if (std::filesystem::is_directory(Path)) {
      for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path))
        if (Entry.is_regular_file()) Inputs.push_back(Entry.path());
    } else {
      Inputs.push_back(Path);
    }
  }
  Run({});
  int Less = 0;
  for (const std::filesystem::path& Input : Inputs) {
    std::ifstream In(Input, std::ios::binary);
    const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    const size_t First = Run(Bytes), Second = Run(Bytes);
    std::printf("%-60s cov: %zu then %zu%s\n", Input.string().c_str(), First, Second,
                Second < First ? "  LESS" : "");
    Less += Second < First;
  }
  std::filesystem::remove_all(Temporary, Error);
  std::printf("%zu inputs run twice, %d covered less the second time\n", Inputs.size(), Less);
  return Less == 0 && !Inputs.empty() ? 0 : 1;
}
