// Replays fuzz inputs without a fuzzing engine: every file named on the command
// line, or found in a folder named there, is handed once to the target. This
// lets the ordinary test build check every stored input (the seed corpus and
// every input that once crashed) with the sanitizers of that build. An input
// after which a file is left in the temporary or the settings folder fails the
// replay: under the fuzzing engine the next input would find it there, and a
// reader that finds its output present (a conversion asking before it replaces)
// tests less from then on.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size);

namespace {

// Every file and folder below Folder (none where it does not exist).
std::set<std::filesystem::path> FilesBelow(const std::filesystem::path& Folder) {
  std::set<std::filesystem::path> Files;
  std::error_code Error;
  if (Folder.empty() || !std::filesystem::is_directory(Folder, Error)) return Files;
  for (auto It = std::filesystem::recursive_directory_iterator(Folder, Error);
       !Error && It != std::filesystem::recursive_directory_iterator(); It.increment(Error))
    Files.insert(It->path());
  return Files;
}

// The folders an input must leave as it found them, with what they held before the first input.
struct TWatched {
  std::filesystem::path Folder;
  std::set<std::filesystem::path> Before;
};

int RunFile(const std::filesystem::path& File, const std::vector<TWatched>& Watched) {
  std::ifstream In(File, std::ios::binary);
  if (!In) {
    std::fprintf(stderr, "cannot read %s\n", File.string().c_str());
    return 1;
  }
  const std::vector<char> Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(Bytes.data()), Bytes.size());
  int Left = 0;
  for (const TWatched& W : Watched)
    for (const std::filesystem::path& Path : FilesBelow(W.Folder))
      if (!W.Before.count(Path)) {
        std::fprintf(stderr, "%s left %s behind\n", File.string().c_str(), Path.string().c_str());
        ++Left;
      }
  if (Left == 0) return 0;
  // Gone again, so that the next input is judged on its own.
  std::error_code Error;
  for (const TWatched& W : Watched)
    for (const std::filesystem::path& Path : FilesBelow(W.Folder))
      if (!W.Before.count(Path)) std::filesystem::remove_all(Path, Error);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The targets that read files write each input to the temporary folder: a
  // folder of this run, removed at the end, so that no replay leaves files behind.
  std::error_code Error;
  const std::filesystem::path Temporary =
      std::filesystem::temp_directory_path(Error) / ("kv_fuzz_replay_" + std::to_string(::getpid()));
  if (!Error && std::filesystem::create_directories(Temporary, Error)) {
    ::setenv("TMPDIR", Temporary.c_str(), 1);
    // Without a runtime folder the toolkit makes one in the temporary folder the
    // first time an input needs it, and keeps it for the process: it is given one
    // of this run beforehand, which no input leaves behind.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
      const std::filesystem::path Runtime = Temporary / "runtime";
      if (std::filesystem::create_directories(Runtime, Error)) {
        std::filesystem::permissions(Runtime, std::filesystem::perms::owner_all, Error);
        ::setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
      }
    }
  }
  const char* Settings = std::getenv("KV_CONFIG_DIR");
  std::vector<TWatched> Watched;
  for (const std::filesystem::path& Folder :
       {std::filesystem::path(Error ? "" : Temporary.string()), std::filesystem::path(Settings ? Settings : "")})
    if (!Folder.empty()) Watched.push_back({Folder, FilesBelow(Folder)});
  int Failures = 0;
  int Inputs = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path Path(argv[i]);
    if (std::filesystem::is_directory(Path)) {
      for (const auto& Entry : std::filesystem::recursive_directory_iterator(Path))
        if (Entry.is_regular_file()) {
          Failures += RunFile(Entry.path(), Watched);
          ++Inputs;
        }
    } else {
      Failures += RunFile(Path, Watched);
      ++Inputs;
    }
  }
  std::filesystem::remove_all(Temporary, Error);
  std::printf("%d inputs replayed\n", Inputs);
  return Failures == 0 && Inputs > 0 ? 0 : 1;
}
