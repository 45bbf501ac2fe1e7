// A test program started by hand, without the settings folder and temporary
// folder that CTest gives it, works in a fresh folder of its own and removes it
// at the end: it never writes into the user's real settings or leaves files in
// the shared temporary folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/Registry.h"

namespace TestEnvironment {

namespace {

class TPrivateFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    const bool ownConfig = !std::getenv("KV_CONFIG_DIR") || !*std::getenv("KV_CONFIG_DIR");
    const bool ownTmp = !std::getenv("TMPDIR") || !*std::getenv("TMPDIR");
    if (!ownConfig && !ownTmp) return;
    std::string pattern = (std::filesystem::temp_directory_path() / "kv_app_tests_XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) return;
    FRoot = name.data();
    if (ownConfig) {
      std::filesystem::create_directories(FRoot / "config");
      ::setenv("KV_CONFIG_DIR", (FRoot / "config").c_str(), 1);
      Registry::ReloadStore();
    }
    if (ownTmp) {
      std::filesystem::create_directories(FRoot / "tmp");
      ::setenv("TMPDIR", (FRoot / "tmp").c_str(), 1);
    }
  }
  void TearDown() override {
    if (FRoot.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }

 private:
  std::filesystem::path FRoot;
};

[[maybe_unused]] ::testing::Environment* const Installed = ::testing::AddGlobalTestEnvironment(new TPrivateFolders);

}  // namespace

}  // namespace TestEnvironment
