/*
 * Checks the in-memory INI store by feeding it text or typed values and comparing what its
 * getters, its sorted output and a reloaded file give back. Section and key names match without
 * regard to case, and a value that cannot be converted yields the caller's default. The two string
 * helpers tested near the end, a substring search and a field splitter, need no store.
 */
#include <gtest/gtest.h>

#include "translation/MemIni.h"

namespace MemIniTest {

using namespace SysUtils;

using MemIni::TMemIniFile;

namespace {

std::vector<std::string> Lines(const TMemIniFile& ini) {
  TStringList out;
  ini.ToLines(&out);
  std::vector<std::string> v;
  for (int i = 0; i < out.Count(); ++i) v.push_back(out[i]);
  return v;
}

TEST(MemIniTest, WritesSectionsAndKeysSortedAndMergesRepeatedHeaders) {
  TStringList in;
  // [b] and [B] are one section, so z=3 joins x and y under the first spelling. The comment and
  // the input's blank line are dropped; the blank lines expected below are written after each
  // section.
  for (const char* s : {";c", "[b]", "y=2", "x=1", "[A]", "k=v", "", "[B]", "z=3"}) in.Add(s);
  TMemIniFile ini;
  ini.FromLines(&in);
  const std::vector<std::string> expected = {"[A]", "k=v", "", "[b]", "x=1", "y=2", "z=3", ""};
  EXPECT_EQ(Lines(ini), expected);
  EXPECT_EQ(ini.GetText("B", "Z", "?"), "3");
}

TEST(MemIniTest, GetIntReadsHexAndFallsBack) {
  TMemIniFile ini;
  // A bare prefix, as in b, is no number and gives the default.
  ini.FromText("[s]\na=0x1F\nb=0x\nc=12\nd=abc\ne=0X10\n");
  EXPECT_EQ(ini.GetInt("s", "a", -1), 31);
  EXPECT_EQ(ini.GetInt("s", "b", -1), -1);
  EXPECT_EQ(ini.GetInt("s", "c", -1), 12);
  EXPECT_EQ(ini.GetInt("s", "d", -1), -1);
  EXPECT_EQ(ini.GetInt("s", "e", -1), 16);
  EXPECT_TRUE(ini.GetFlag("s", "c", false));
  EXPECT_FALSE(ini.GetFlag("s", "missing", false));
}

// A real is written with a point under every locale and read back the same
// under any other; a decimal comma written by hand is read as well.
TEST(MemIniTest, RealsReadBackTheSameUnderEveryLocale) {
  TFormatSettings comma = TFormatSettings::Invariant();
  comma.DecimalSeparator = ',';
  TMemIniFile ini;
  {
    TFormatSettingsScope written(comma);
    ini.PutFloat("s", "r", -2.5);
  }
  EXPECT_EQ(ini.GetText("s", "r", ""), "-2.5");
  ini.FromText(ini.ToText() + "[t]\nc=0,125\nbad=1.5x\n");
  for (const TFormatSettings& fs : {TFormatSettings::Invariant(), comma}) {
    TFormatSettingsScope reading(fs);
    EXPECT_EQ(ini.GetFloat("s", "r", 0), -2.5);
    EXPECT_EQ(ini.GetFloat("t", "c", 0), 0.125);
    EXPECT_EQ(ini.GetFloat("t", "bad", 7), 7);
  }
}

TEST(MemIniTest, SectionWithoutKeysCountsAsMissingAndValuesComeInKeyOrder) {
  TMemIniFile ini;
  // The line without an equals sign becomes a key with an empty value; it sorts after a and b,
  // hence the empty third value.
  ini.FromText("[empty]\n[v]\nb=2\na=1\nnoequals\n");
  EXPECT_FALSE(ini.HasSection("empty"));
  EXPECT_TRUE(ini.HasSection("V"));
  TStringList values;
  ini.GetSectionValues("v", &values);
  ASSERT_EQ(values.Count(), 3);
  EXPECT_EQ(values[0], "1");
  EXPECT_EQ(values[1], "2");
  EXPECT_EQ(values[2], "");
  ini.RemoveKey("v", "A");
  EXPECT_EQ(ini.GetText("v", "a", "gone"), "gone");
  ini.RemoveSection("V");
  EXPECT_FALSE(ini.HasSection("v"));
}

TEST(MemIniTest, PutTextRefusesKeysThatCannotStandInTheText) {
  TMemIniFile ini;
  // Read back, these keys would mean something else: an equals sign ends the name early, a line
  // break splits the entry, and a leading ; or [ starts a comment or a header.
  for (const char* key : {"a=b", "a\rb", "a\nb", ";a", "[a"}) {
    try {
      ini.PutText("s", key, "v");
      // FAIL returns from the test instead of throwing, so the handler below cannot swallow it.
      FAIL() << "accepted " << key;
    } catch (const MemIni::EMemIniError& e) {
      EXPECT_NE(std::string(e.what()).find(key), std::string::npos);
    }
  }
  // A refused key must not leave its section behind.
  EXPECT_FALSE(ini.HasSection("s"));
  ini.PutText("s", "k", "1");
  ini.PutText("S", "K", "2");
  EXPECT_EQ(ini.GetText("s", "k", ""), "2");
  TStringList keys;
  ini.GetSectionKeys("s", &keys);
  EXPECT_EQ(keys.Count(), 1);
}

TEST(MemIniTest, FastPosFindsFirstOccurrenceWithCase) {
  struct Case { const char* pattern; const char* text; int pos; };
  // Positions count from 1, and 0 means not found. In the last case the match at 3 breaks off at
  // the 2 after KEY, so the search must go on to 10.
  for (const Case& c : {Case{"", "abc", 1}, Case{"abc", "xxabcabc", 3}, Case{"ABC", "abc", 0},
                        Case{"aab", "aaab", 2}, Case{"abcd", "abc", 0}, Case{"b", "abab", 2},
                        Case{"\r\nKEY\x01", "X\x01\r\nKEY2\x01\r\nKEY\x01", 10}}) {
    EXPECT_EQ(MemIni::FastPos(c.pattern, c.text), c.pos) << c.pattern << " in " << c.text;
    const size_t p = std::string(c.text).find(c.pattern);
    EXPECT_EQ(MemIni::FastPos(c.pattern, c.text), p == std::string::npos ? 0 : int(p) + 1);
  }
}

TEST(MemIniTest, GetDelimitedFieldCountsDelimiters) {
  // A delimiter in first place belongs to field 0, which is therefore "~a" and not empty; field 1
  // still starts after that same delimiter.
  EXPECT_EQ(MemIni::GetDelimitedField("~a~b", '~', 0), "~a");
  EXPECT_EQ(MemIni::GetDelimitedField("~a~b", '~', 1), "a");
  EXPECT_EQ(MemIni::GetDelimitedField("~a~b", '~', 2), "b");
  EXPECT_EQ(MemIni::GetDelimitedField("~a~b", '~', 3), "");
  EXPECT_EQ(MemIni::GetDelimitedField("", '~', 0), "");
  EXPECT_EQ(MemIni::GetDelimitedField("k~x~", '~', 0), "k");
}

TEST(MemIniTest, FlushWritesTheFileThatLoadsBack) {
  const std::string name = ::testing::TempDir() + "memini_flush.ini";
  {
    // The inner block destroys the writer before the file is opened again.
    TMemIniFile ini(name);
    ini.PutText("Sec", "key", "value with = sign");
    ini.PutInt("Sec", "n", -5);
    ini.Flush();
    EXPECT_FALSE(ini.Modified());
  }
  TMemIniFile back(name);
  EXPECT_EQ(back.GetText("sec", "KEY", ""), "value with = sign");
  EXPECT_EQ(back.GetInt("sec", "n", 0), -5);
  std::remove(name.c_str());
}

}  // namespace

}  // namespace MemIniTest
