// Every test program works in a fresh temporary folder of its own and removes it
// at the end, so that no test leaves files in the shared temporary folder (or in
// the one CTest gives the program), and the programs its tests start keep their
// settings and caches there rather than in the user's home. Started by hand,
// without the settings folder that CTest gives it, a program also keeps its own
// settings in that folder: it never writes into the user's real settings.
//
// The folder is made below the temporary folder the program was started with
// ($TMPDIR, else /tmp); TMPDIR then names its "tmp" folder, so that
// std::filesystem::temp_directory_path() and testing::TempDir() point there. With
// KV_KEEP_TEST_FILES set the folder stays, for a look at the pictures some tests
// write, and its name is printed at the end. Sounds play into the null device.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "platform/rtl/Registry.h"

namespace TestEnvironment {

namespace {

class TPrivateFolders : public ::testing::Environment {
 public:
  void SetUp() override {
    std::error_code ec;
    const std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    const std::string pattern =
        ((ec ? std::filesystem::path("/tmp") : base) / (std::string(program_invocation_short_name) + "_XXXXXX"))
            .string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
      std::cerr << "Cannot make a temporary folder for the tests below " << pattern << "\n";
      std::abort();
    }
    FRoot = name.data();
    std::filesystem::create_directories(FRoot / "tmp");
    ::setenv("TMPDIR", (FRoot / "tmp").c_str(), 1);
    // Programs a test starts (an office suite, say) keep their settings and
    // caches in the folder as well, not in the user's home.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"}) {
      const std::filesystem::path dir = FRoot / "home" / name;
      std::filesystem::create_directories(dir);
      ::setenv(name, dir.c_str(), 1);
    }
    // Sounds the tests play go to the sound system's null device: a test run
    // is never heard, and a busy or missing sound card changes nothing.
    ::setenv("KV_SOUND_DEVICE", "null", 1);
    const char* config = std::getenv("KV_CONFIG_DIR");
    if (!config || !*config) {
      std::filesystem::create_directories(FRoot / "config");
      ::setenv("KV_CONFIG_DIR", (FRoot / "config").c_str(), 1);
      Registry::ReloadStore();
    }
  }
  void TearDown() override {
    if (FRoot.empty()) return;
    if (const char* keep = std::getenv("KV_KEEP_TEST_FILES"); keep && *keep) {
      std::cerr << "Test files kept in " << FRoot.string() << "\n";
      return;
    }
    std::error_code ec;
    std::filesystem::remove_all(FRoot, ec);
  }

 private:
  std::filesystem::path FRoot;
};

[[maybe_unused]] ::testing::Environment* const Installed = ::testing::AddGlobalTestEnvironment(new TPrivateFolders);

}  // namespace

}  // namespace TestEnvironment
