// Helpers of the fuzz targets: readers that take a file name get the input as
// a file of their own extension in a folder of its own in the process's
// temporary folder.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace FuzzSupport {

// The input written as a file with Extension, alone in a fresh folder. The folder
// goes with the object, and with it whatever the reader wrote beside the input (a
// conversion, a configuration): every input starts clean, as the first did. A
// file left from an earlier input would change what a reader does (a conversion
// that asks before it replaces stops at the question), and every later input
// would test less.
class TInputFile {
 public:
  TInputFile(const uint8_t* Data, size_t Size, const std::string& Extension)
      : FFolder(std::filesystem::temp_directory_path() / ("kv_fuzz_" + std::to_string(::getpid()))),
        FName((FFolder / ("input" + Extension)).string()) {
    std::error_code Error;
    std::filesystem::remove_all(FFolder, Error);
    std::filesystem::create_directories(FFolder, Error);
    std::ofstream(FName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(Data), static_cast<std::streamsize>(Size));
  }
  ~TInputFile() {
    std::error_code Error;
    std::filesystem::remove_all(FFolder, Error);
  }
  TInputFile(const TInputFile&) = delete;
  TInputFile& operator=(const TInputFile&) = delete;

  const std::string& Name() const { return FName; }

 private:
  std::filesystem::path FFolder;
  std::string FName;
};

inline std::string Text(const uint8_t* Data, size_t Size) {
  return std::string(reinterpret_cast<const char*>(Data), Size);
}

}  // namespace FuzzSupport
