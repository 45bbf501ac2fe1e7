/*
 * Checks the INI file class and the file-backed registry against real files, each test in a
 * temporary folder of its own. Many tests write through one object and read through another, or
 * call Registry::ReloadStore in between, so the values have to come from disk and not from memory.
 * Some files are written directly with std::ofstream, to stand for another program or for a
 * damaged store. The registry fixture finds its folder through the KV_CONFIG_DIR variable, so the
 * variable has to change before each reload, both in set-up and in tear-down.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"

namespace SettingsStoreTests {

namespace fs = std::filesystem;

namespace {

// Copying to a vector lets one comparison cover the number, the order and the text of the entries,
// and a failure prints both lists.
std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> r;
  for (int i = 0; i < list.Count(); ++i) r.push_back(list[i]);
  return r;
}

using V = std::vector<std::string>;

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string, so a check that some text is absent proves little without another that finds something.
std::string ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A folder of its own for each test.
class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test runs that go on at the same time apart, and the test name
    // separates the tests of one run. Removing the folder first clears what an aborted run under
    // the same id may have left.
    FDir = (fs::temp_directory_path() / ("kv_rtl_" + std::to_string(::getpid()) + "_" + info->name())).string();
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }
  std::string FDir;
};

using IniFile = SettingsFolder;

// Points the registry store at the test's folder and restores the variable.
class RegistryStore : public SettingsFolder {
 protected:
  void SetUp() override {
    // Must come first: FDir is empty until the base has run, and the path below would then be
    // "/config" at the root of the file system.
    SettingsFolder::SetUp();
    // The value is copied because setenv may invalidate the pointer that getenv returned. FHadOld
    // tells a variable that was unset from one that was set to an empty text.
    if (const char* old = std::getenv("KV_CONFIG_DIR")) FOld = old, FHadOld = true;
    ::setenv("KV_CONFIG_DIR", (FDir + "/config").c_str(), 1);
    // Drops what the store holds from the earlier folder. The config folder does not exist yet;
    // the first write has to create it.
    Registry::ReloadStore();
  }
  void TearDown() override {
    if (FHadOld)
      ::setenv("KV_CONFIG_DIR", FOld.c_str(), 1);
    else
      ::unsetenv("KV_CONFIG_DIR");
    // Comes after the variable is back, so later users of the store in this process do not see
    // this test's values.
    Registry::ReloadStore();
    SettingsFolder::TearDown();
  }
  std::string FOld;
  bool FHadOld = false;
};

}  // namespace

TEST_F(IniFile, ValuesRoundTripThroughTheFile) {
  const std::string file = FDir + "/kelmvev2er.in";
  {
    TIniFile ini(file);
    ini.WriteString("FileOpen", "File1", "/data/line 1.k2d");
    ini.WriteInteger("FileOpen", "Count", -3);
    ini.WriteBool("Axis", "Visible", true);
    ini.WriteFloat("Axis", "Min", -0.125);
    ini.WriteString("Axis", "Title", "  padded  ");  // blanks would be trimmed on reading
  }
  TIniFile ini(file);  // a new object reads what is on disk
  // Section and key names are matched without regard to case, here and in the "AXIS" line below.
  EXPECT_EQ(ini.ReadString("fileopen", "FILE1", ""), "/data/line 1.k2d");
  EXPECT_EQ(ini.ReadInteger("FileOpen", "Count", 0), -3);
  EXPECT_TRUE(ini.ReadBool("AXIS", "visible", false));
  EXPECT_EQ(ini.ReadFloat("Axis", "Min", 0), -0.125);
  EXPECT_EQ(ini.ReadString("Axis", "Title", ""), "padded");
  EXPECT_EQ(ini.ReadString("Axis", "Missing", "dflt"), "dflt");
  EXPECT_EQ(ini.ReadString("Nowhere", "File1", "dflt"), "dflt");
  // The whole text is compared, which fixes the layout: sections and keys in the order of their
  // first writing, true as 1, no blank line between sections. The padding of Title is in the file,
  // so the trimming seen above happens on reading.
  EXPECT_EQ(ReadAll(file), "[FileOpen]\nFile1=/data/line 1.k2d\nCount=-3\n[Axis]\nVisible=1\nMin=-0.125\nTitle=  padded  \n");
}

TEST_F(IniFile, BadNumbersGiveTheDefaultAndDecimalCommasAreRead) {
  const std::string file = FDir + "/a.ini";
  std::ofstream(file) << "[S]\nInt=12x\nHex=$1F\nF1=2,5\nF2=abc\nB1=true\nB2=0\nB3=yes\nQ=\"quoted value\"\n";
  TIniFile ini(file);
  EXPECT_EQ(ini.ReadInteger("S", "Int", 7), 7);
  // A dollar sign marks hex: $1F is 16 + 15 = 31.
  EXPECT_EQ(ini.ReadInteger("S", "Hex", 0), 31);
  // No settings scope is open yet, so the decimal comma has to be read under whatever locale the
  // process runs with.
  EXPECT_EQ(ini.ReadFloat("S", "F1", 0), 2.5);
  EXPECT_EQ(ini.ReadFloat("S", "F2", 9.5), 9.5);
  EXPECT_TRUE(ini.ReadBool("S", "B1", false));
  EXPECT_FALSE(ini.ReadBool("S", "B2", true));
  EXPECT_TRUE(ini.ReadBool("S", "B3", true));  // not a number: the default
  EXPECT_EQ(ini.ReadString("S", "Q", ""), "quoted value");
  // Written with "." whatever the locale.
  TFormatSettings comma = TFormatSettings::Invariant();
  comma.DecimalSeparator = ',';
  TFormatSettingsScope scope(comma);
  // With the comma settings current, a plain FloatToStr would give "1,75"; the file has to stay
  // readable in another locale.
  ini.WriteFloat("S", "F3", 1.75);
  EXPECT_EQ(ini.ReadString("S", "F3", ""), "1.75");
}

TEST_F(IniFile, SectionsKeysAndErasing) {
  const std::string file = FDir + "/b.ini";
  std::ofstream(file) << "; settings\n[One]\na=1\n; keep me\nb=2\n\n[Two]\nc=3\n";
  TIniFile ini(file);
  TStringList list;
  ini.ReadSections(&list);
  EXPECT_EQ(Items(list), (V{"One", "Two"}));
  // The same list is used again without clearing it, and the expected items show that each reading
  // call replaces the old contents.
  ini.ReadSection("one", &list);
  EXPECT_EQ(Items(list), (V{"a", "b"}));
  ini.ReadSectionValues("One", &list);
  EXPECT_EQ(Items(list), (V{"a=1", "b=2"}));
  EXPECT_TRUE(ini.SectionExists("TWO"));
  EXPECT_FALSE(ini.SectionExists("Three"));
  EXPECT_TRUE(ini.ValueExists("One", "B"));
  EXPECT_FALSE(ini.ValueExists("One", "c"));
  ini.WriteString("One", "New", "x");
  ini.DeleteKey("One", "a");
  ini.EraseSection("two");
  // Comments and blank lines survive the edits. New=x goes after the last key of its section and
  // before the blank line, which counts as part of [One] and therefore stays when [Two] is erased.
  EXPECT_EQ(ReadAll(file), "; settings\n[One]\n; keep me\nb=2\nNew=x\n\n");
}

TEST_F(IniFile, SeesChangesMadeByOthersAndKeepsLineBreaksOut) {
  const std::string file = FDir + "/c.ini";
  TIniFile ini(file);
  ini.WriteString("S", "k", "first");
  // The temporary stream closes at the end of the statement, so the new text is on disk before the
  // next read. The same ini object has to notice it.
  std::ofstream(file) << "[S]\nk=changed elsewhere\n";
  EXPECT_EQ(ini.ReadString("S", "k", ""), "changed elsewhere");
  // Left as they are, the line breaks would put "[Injected]" on a line of its own, where it would
  // be read as a section. Each break character becomes one blank, so "\r\n" leaves two.
  ini.WriteString("S", "k", "two\nlines\r\n[Injected]");
  TIniFile again(file);
  TStringList sections;
  again.ReadSections(&sections);
  EXPECT_EQ(Items(sections), (V{"S"}));
  EXPECT_EQ(again.ReadString("S", "k", ""), "two lines  [Injected]");
}

TEST_F(IniFile, AFailedWriteRaisesAndLeavesNoTemporaryFile) {
  TIniFile ini(FDir + "/missing/d.ini");
  try {
    ini.WriteString("S", "k", "v");
    FAIL();
  } catch (const EIniFileException& e) {
    // The reason is taken from strerror and not written out, because its wording belongs to the C
    // library. The missing folder is not created for the caller.
    EXPECT_EQ(e.Message(), "Unable to write to " + FDir + "/missing/d.ini: " + std::strerror(ENOENT));
  }
  // The refused value must not linger in the object: a read after the failure gives the default.
  EXPECT_EQ(ini.ReadString("S", "k", "none"), "none");
  TIniFile ok(FDir + "/e.ini");
  ok.WriteString("S", "k", "v");
  // One entry means e.ini alone. A temporary file left beside it, or a "missing" folder made by
  // the failed write, would raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir), fs::directory_iterator()), 1);
}

TEST_F(RegistryStore, ValuesOfEveryTypeSurviveAReopenFromDisk) {
  // Starts with a zero byte, so code that treated the data as a C string would lose all of it.
  const unsigned char blob[] = {0, 1, 0xFE, 0xFF};
  {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey("\\Software\\KelmVev2er", true));
    // Quotes, a backslash and a line break would each upset a store of quoted text lines unless
    // they are escaped; the last character is outside ASCII.
    reg.WriteString("Defpolparams", "100 5 \"quoted\" \\ back\nline Ω");
    reg.WriteInteger("Count", -42);
    reg.WriteBool("Smooth", true);
    reg.WriteFloat("Ratio", 0.1);
    reg.WriteBinaryData("Blob", blob, sizeof blob);
    // The empty name stands for the default value of the key, and it shows up as "" in the list of
    // names below.
    reg.WriteString("", "default value");
  }
  EXPECT_TRUE(fs::exists(Registry::StoreFileName()));
  EXPECT_EQ(Registry::StoreFileName(), FDir + "/config/registry.txt");
  Registry::ReloadStore();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\software\\KELMVEV2ER"));
  // The key was opened in other letter case, but the path shows the spelling it was created with.
  EXPECT_EQ(reg.CurrentPath(), "HKEY_CURRENT_USER\\Software\\KelmVev2er");
  EXPECT_EQ(reg.ReadString("defpolparams"), "100 5 \"quoted\" \\ back\nline Ω");
  EXPECT_EQ(reg.ReadInteger("Count"), -42);
  EXPECT_TRUE(reg.ReadBool("Smooth"));
  EXPECT_EQ(reg.ReadFloat("Ratio"), 0.1);
  unsigned char back[8] = {};
  EXPECT_EQ(reg.GetDataSize("Blob"), 4);
  // The buffer is larger than the data, and the result is the number of bytes stored, 4, not the
  // size of the buffer.
  EXPECT_EQ(reg.ReadBinaryData("Blob", back, sizeof back), 4);
  EXPECT_EQ(std::vector<unsigned char>(back, back + 4), std::vector<unsigned char>(blob, blob + 4));
  EXPECT_EQ(reg.ReadString(""), "default value");
  EXPECT_EQ(reg.GetDataType("Count"), TRegDataType::rdInteger);
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(Items(names), (V{"Defpolparams", "Count", "Smooth", "Ratio", "Blob", ""}));
}

// A write the store file does not take raises "Failed to set data" without a
// reason; the reason of the first such write since the last asking is kept.
TEST_F(RegistryStore, TheFirstFailedWriteIsKeptWithItsReasonUntilTaken) {
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKey("Software\\Test", true));
  reg.WriteInteger("a", 1);
  // An empty text means that no write has failed since the last call.
  EXPECT_EQ(Registry::TakeWriteFailure(), "");
  const std::string file = Registry::StoreFileName();
  const std::string before = ReadAll(file);
  fs::permissions(file, fs::perms::owner_read);  // refused by the writer also for root
  EXPECT_THROW(reg.WriteInteger("a", 2), ERegistryException);
  EXPECT_THROW(reg.WriteString("b", "x"), ERegistryException);
  EXPECT_EQ(Registry::TakeWriteFailure(), "Unable to write to " + file + ": registry.txt is write-protected");
  // Taking the reason also clears it, so two failed writes leave just one to fetch.
  EXPECT_EQ(Registry::TakeWriteFailure(), "");
  EXPECT_EQ(ReadAll(file), before);
  // The refused 2 must not stay in memory, or the program would go on with a value that is gone
  // after a restart.
  EXPECT_EQ(reg.ReadInteger("a"), 1);  // what is on disk counts
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  reg.WriteInteger("a", 3);
  EXPECT_EQ(Registry::TakeWriteFailure(), "");
}

TEST_F(RegistryStore, KeysAreATreeUnderSeparateRoots) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\KelmVev2er\\Views\\Pseudo1", true));
  // A leading backslash starts at the root key whatever is open; without one, the path goes on
  // from the open key. The last argument says whether missing keys are created, and the call above
  // made the whole chain of parents.
  ASSERT_TRUE(reg.OpenKey("\\Software\\KelmVev2er", false));
  EXPECT_TRUE(reg.OpenKey("Views\\Graph", true));  // relative to the open key
  EXPECT_EQ(reg.CurrentPath(), "HKEY_CURRENT_USER\\Software\\KelmVev2er\\Views\\Graph");
  ASSERT_TRUE(reg.OpenKey("\\Software\\KelmVev2er\\Views", false));
  TStringList keys;
  reg.GetKeyNames(&keys);
  // Graph was created after Pseudo1 but comes first: subkeys are listed by name, whereas value
  // names keep the order of writing.
  EXPECT_EQ(Items(keys), (V{"Graph", "Pseudo1"}));
  EXPECT_TRUE(reg.HasSubKeys());
  EXPECT_FALSE(reg.OpenKey("\\Software\\Missing", false));
  EXPECT_FALSE(reg.OpenKey("\\Software\\Two\nLines", true));  // would break the store's key lines
  EXPECT_EQ(reg.CurrentPath(), "HKEY_CURRENT_USER\\Software\\KelmVev2er\\Views");  // still open

  reg.SetRootKey(0x12345);  // not a root: nothing opens
  EXPECT_FALSE(reg.OpenKey("\\Software", true));
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  EXPECT_FALSE(reg.KeyExists("\\Software\\KelmVev2er"));
  ASSERT_TRUE(reg.OpenKey("\\.k2d", true));
  reg.WriteString("", "KelmVev2Er.k2d");
  reg.SetRootKey(HKEY_CURRENT_USER);
  EXPECT_FALSE(reg.KeyExists("\\.k2d"));
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\kelmvev2er\\views"));

  // Deleting takes the whole subtree, Graph included, and leaves the parent. A second attempt
  // finds nothing and returns false instead of raising.
  EXPECT_TRUE(reg.DeleteKey("\\Software\\KelmVev2er\\Views"));
  EXPECT_FALSE(reg.KeyExists("\\Software\\KelmVev2er\\Views\\Graph"));
  EXPECT_TRUE(reg.KeyExists("\\Software\\KelmVev2er"));
  EXPECT_FALSE(reg.DeleteKey("\\Software\\KelmVev2er\\Views"));
}

TEST_F(RegistryStore, ReadsAndWritesReportMissingOrMistypedValues) {
  TRegistry reg;
  // Needed because the tests compare the message, which EXPECT_THROW alone cannot do. An action
  // that raises nothing is recorded as a failure under the message it should have had.
  auto expectError = [](auto action, const std::string& message) {
    try {
      action();
      ADD_FAILURE() << message;
    } catch (const ERegistryException& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  expectError([&] { reg.WriteInteger("X", 1); }, "Failed to set data for 'X'");  // no key open
  ASSERT_TRUE(reg.OpenKey("\\Software\\Test", true));
  reg.WriteString("Text", "12");
  reg.WriteInteger("Number", 12);
  // A missing string reads as empty, while a missing integer raises. Callers that must tell a
  // missing string from an empty one need ValueExists.
  EXPECT_EQ(reg.ReadString("Absent"), "");
  expectError([&] { reg.ReadInteger("Absent"); }, "Failed to get data for 'Absent'");
  // Types are strict in both directions: the text "12" is not converted to a number, and ReadFloat
  // does not accept a stored integer.
  expectError([&] { reg.ReadInteger("Text"); }, "Invalid data type for 'Text'");
  expectError([&] { reg.ReadString("Number"); }, "Invalid data type for 'Number'");
  expectError([&] { reg.ReadFloat("Number"); }, "Invalid data type for 'Number'");
  reg.WriteBinaryData("Blob", "abcdef", 6);
  char small[4];
  // Six bytes do not fit into four, and the read raises instead of filling the buffer with a part.
  expectError([&] { reg.ReadBinaryData("Blob", small, sizeof small); }, "Failed to get data for 'Blob'");
  EXPECT_TRUE(reg.DeleteValue("text"));
  EXPECT_FALSE(reg.ValueExists("Text"));
  EXPECT_FALSE(reg.DeleteValue("Text"));
  // Opens the same key again without write access, so the write below is refused although the key
  // exists.
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\Test"));
  expectError([&] { reg.WriteString("Y", "1"); }, "Failed to set data for 'Y'");
  EXPECT_EQ(reg.GetDataSize("Absent"), -1);
}

TEST_F(RegistryStore, ADamagedStoreLoadsWhatCanBeReadAndIsRewrittenClean) {
  // An ofstream does not create folders, and nothing has been written through the store yet that
  // would have made this one.
  fs::create_directories(FDir + "/config");
  // Each bad line may cost only itself, except for a bad header, which also takes the values below
  // it. "Lost" under an unknown root and "Also" under a header without its closing bracket must
  // not slip into the Good key before them. The blob is dropped because its last byte has a single
  // hex digit.
  std::ofstream(Registry::StoreFileName(), std::ios::binary)
      << "KelmVev2Er registry 1\n"
         "\"Orphan\"=\"before any key\"\n"
         "[HKEY_CURRENT_USER\\Software\\Good]\n"
         "\"Name\"=\"ok\"\n"
         "\"Broken\"=\"no end\n"
         "\"Num\"=dword:0000002a\n"
         "\"BadNum\"=dword:xyz\n"
         "\"Blob\"=hex:01,0\n"
         "garbage line \x01\x02\n"
         "[HKEY_NOWHERE\\Lost]\n"
         "\"Lost\"=\"value\"\n"
         "[HKEY_CURRENT_USER\\Software\\Half\n"
         "\"Also\"=\"lost\"\n";
  // The store was already loaded in SetUp, before this file existed.
  Registry::ReloadStore();
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Good", false));
  EXPECT_EQ(reg.ReadString("Name"), "ok");
  // 0x2a is 2 * 16 + 10 = 42. It follows the string without an end quote, so that string must not
  // swallow the next line.
  EXPECT_EQ(reg.ReadInteger("Num"), 42);
  TStringList names;
  reg.GetValueNames(&names);
  EXPECT_EQ(Items(names), (V{"Name", "Num"}));
  EXPECT_FALSE(reg.KeyExists("\\Software\\Half"));
  // One ordinary write is enough to replace the whole file, and the lines that could not be read
  // are gone from it afterwards.
  reg.WriteString("Name", "new");
  const std::string text = ReadAll(Registry::StoreFileName());
  EXPECT_EQ(text.find("garbage"), std::string::npos);
  EXPECT_NE(text.find("\"Name\"=\"new\""), std::string::npos);
  // Nothing but the store is left in the folder (no temporary files).
  EXPECT_EQ(std::distance(fs::directory_iterator(FDir + "/config"), fs::directory_iterator()), 1);
}

TEST_F(RegistryStore, AnotherWritersChangesAreSeen) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("\\Software\\Shared", true));
  reg.WriteInteger("A", 1);
  std::string text = ReadAll(Registry::StoreFileName());
  text += "\"B\"=dword:00000002\n";  // appended under the last key by someone else
  std::ofstream(Registry::StoreFileName(), std::ios::binary) << text;
  // There is no ReloadStore in between: the read itself has to notice that the file has changed.
  EXPECT_EQ(reg.ReadInteger("B"), 2);
  // This write must build on what is on disk, not on an older copy in memory, or B would be lost.
  // After the reload the sum is 1 + 2 + 3 = 6, and a missing value would raise.
  reg.WriteInteger("C", 3);
  Registry::ReloadStore();
  EXPECT_EQ(reg.ReadInteger("A") + reg.ReadInteger("B") + reg.ReadInteger("C"), 6);
}

}  // namespace SettingsStoreTests
