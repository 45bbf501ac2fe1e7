// The folder of real field files by others (shared/testdata beside the checkout).
// A test that reads from it stops with the folder's name when the folder is
// missing: the exception fails that test alone, with the name, where a file that
// could not be opened would fail later, or take the test program down.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace TestData {

// The folder: $KV_TESTDATA_DIR where set, else the one beside the checkout the
// tests were built from.
inline std::filesystem::path Folder() {
  const char* set = std::getenv("KV_TESTDATA_DIR");
  const std::filesystem::path folder = std::filesystem::path(set && *set ? set : KV_TESTDATA_DIR).lexically_normal();
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error))
    throw std::runtime_error("The folder of real field files " + folder.string() +
                             " is missing: the tests read them from shared/testdata beside the checkout.");
  return folder;
}

// A file of the folder by its path inside it ("res2dinv/res2dinv-dd.dat").
inline std::string File(const std::string& Relative) { return (Folder() / Relative).string(); }

}  // namespace TestData
