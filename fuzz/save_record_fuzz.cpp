// Reads the input as the record of a save of a project and its configuration that was
// cut off between its renames, lying beside the two files, the save's temporary file of
// the project and files of the user's, and settles it as an open of the project does.
// Whatever the record says, the configuration and the user's files keep their bytes,
// and the project is the old one or the one the save wrote: anything else aborts.
// "@OLD@" in the input stands for the project's stamp as the record writes it (size,
// modification and change times, inode), so that a record can name the file it replaces.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "platform/rtl/FileStore.h"

namespace {

namespace fs = std::filesystem;

void Put(const fs::path& File, const std::string& Bytes) {
  std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
}

std::string Get(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

const char* const Kept[][2] = {{"p.cfg", "new configuration"},
                               {"notes.txt", "the user's notes"},
                               {".p.k2d.original", "old project"},
                               {".p.k2d.fuzzrec2-2of2", "another save's file"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const FuzzSupport::TInputFile Input(Data, Size, ".kvsave");
  const fs::path folder = fs::path(Input.Name()).parent_path();
  for (const auto& k : Kept) Put(folder / k[0], k[1]);
  Put(folder / "p.k2d", "old project");
  Put(folder / ".p.k2d.fuzzrec1-2of2", "new project");
  struct stat st {};
  if (::stat((folder / "p.k2d").c_str(), &st) != 0) return 0;
  const std::string stamp = std::to_string(st.st_size) + " " +
                            std::to_string(int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec) + " " +
                            std::to_string(int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec) + " " +
                            std::to_string(st.st_ino);
  std::string record = FuzzSupport::Text(Data, Size);
  for (size_t at; (at = record.find("@OLD@")) != std::string::npos;) record.replace(at, 5, stamp);
  Put(folder / ".p.k2d.fuzzrec1.kvsave", record);
  FileStore::FinishInterruptedWrites({(folder / "p.k2d").string(), (folder / "p.cfg").string()});
  for (const auto& k : Kept)
    if (Get(folder / k[0]) != k[1]) std::abort();
  const std::string project = Get(folder / "p.k2d");
  if (project != "old project" && project != "new project") std::abort();
  return 0;
}
