/*
 * Checks the string list and the string, file name and file helpers against exact expected
 * results. Most list tests fill a TStringList, act on it and compare its whole contents through
 * Items, so a wrong order or a stray blank line shows at once. Where a call must throw, FAIL
 * follows it inside the try block: it is reached only if nothing was thrown, and it ends the test
 * there. The two tests that write to disk share one folder per process through TempDir and remove
 * it as their last step, so they rely on running one after the other.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/rtl/Classes.h"

namespace StringListTests {

using namespace SysUtils;

namespace {

// Copies the lines in index order through the index operator, so one comparison covers count,
// order and text.
std::vector<std::string> Items(const TStrings& list) {
  std::vector<std::string> r;
  for (int i = 0; i < list.Count(); ++i) r.push_back(list[i]);
  return r;
}

using V = std::vector<std::string>;

// Counts its instances, so tests can see who frees what.
class TCounted : public TObject {
 public:
  // The counter is held by reference, so it must outlive every instance, including those a list
  // frees in its destructor.
  explicit TCounted(int& alive) : FAlive(alive) { ++FAlive; }
  ~TCounted() override { --FAlive; }

 private:
  int& FAlive;
};

// The process id in the name keeps test programs running side by side apart. An existing folder is
// no error, so a second call in the same process gets the same path.
std::string TempDir() {
  auto dir = std::filesystem::temp_directory_path() / ("kv_rtl_strings_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace

TEST(StringList, SortedListHandlesDuplicatesAsConfigured) {
  struct Case {
    TDuplicates Mode;
    V Expected;
  } cases[] = {// an accepted duplicate goes before its equals
               {TDuplicates::dupIgnore, {"a", "b", "c"}}, {TDuplicates::dupAccept, {"A", "a", "b", "c"}}};
  for (const Case& c : cases) {
    TStringList list;
    list.SetSorted(true);
    list.Duplicates = c.Mode;
    // "A" comes last and differs from "a" only in case. The list compares without case here, so
    // this is the one duplicate, and the only item on which the two modes differ.
    for (const char* s : {"b", "a", "c", "A"}) list.Add(s);
    EXPECT_EQ(Items(list), c.Expected);
  }
  TStringList list;
  list.SetSorted(true);
  EXPECT_EQ(list.Add("x"), 0);
  // Add returns the index where the item landed. "a" sorts before "x" and takes index 0, pushing
  // "x" to 1, which is the index the ignored "X" reports next.
  EXPECT_EQ(list.Add("a"), 0);
  EXPECT_EQ(list.Add("X"), 1);  // ignored: the index of the one present
  list.Duplicates = TDuplicates::dupError;
  try {
    list.Add("A");
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "String list does not allow duplicates");
  }
  // Neither the ignored nor the refused item left a trace.
  EXPECT_EQ(Items(list), (V{"a", "x"}));
}

TEST(StringList, FindAndIndexOfFollowCaseSensitivity) {
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"delta", "Bravo", "alpha", "charlie"}) list.Add(s);
  EXPECT_EQ(Items(list), (V{"alpha", "Bravo", "charlie", "delta"}));
  int index = -1;
  EXPECT_TRUE(list.Find("BRAVO", index));
  EXPECT_EQ(index, 1);
  // "beta" sorts after "alpha" and before "Bravo", so its place is 1, the same index the
  // successful search gave. Only the return value tells a hit from an insertion point.
  EXPECT_FALSE(list.Find("beta", index));
  EXPECT_EQ(index, 1);  // where it would go
  EXPECT_EQ(list.IndexOf("CHARLIE"), 2);
  list.SetCaseSensitive(true);  // re-sorts by byte order
  // In byte order the capital B (0x42) comes before every small letter, so "Bravo" moves ahead of
  // "alpha".
  EXPECT_EQ(Items(list), (V{"Bravo", "alpha", "charlie", "delta"}));
  EXPECT_EQ(list.IndexOf("CHARLIE"), -1);
  EXPECT_EQ(list.IndexOf("charlie"), 2);
}

TEST(StringList, SortedListRefusesPositionalChanges) {
  TStringList list;
  list.SetSorted(true);
  list.Add("b");
  // The unary plus turns each lambda into a plain function pointer. Without it the two would have
  // different types and the braced list could not be looped over.
  for (auto change : {+[](TStringList& l) { l.Insert(0, "a"); }, +[](TStringList& l) { l.Put(0, "z"); }}) {
    try {
      change(list);
      FAIL();
    } catch (const EStringListError& e) {
      EXPECT_EQ(e.Message(), "Operation not allowed on sorted list");
    }
  }
  // The list holds one line, so 5 is out of range, and the message must carry the index asked for.
  try {
    list.Get(5);
    FAIL();
  } catch (const EStringListError& e) {
    EXPECT_EQ(e.Message(), "List index out of bounds (5)");
  }
}

TEST(StringList, CommaTextQuotesWhatNeedsIt) {
  TStringList list;
  for (const char* s : {"a", "b c", "d,e", "f\"g", ""}) list.Add(s);
  // A blank, the delimiter and a quote each force quoting, and a quote inside is doubled. The
  // empty last line is written as nothing after the final comma.
  EXPECT_EQ(list.GetCommaText(), "a,\"b c\",\"d,e\",\"f\"\"g\",");
  TStringList back;
  back.SetCommaText(list.GetCommaText());
  EXPECT_EQ(Items(back), Items(list));

  // A lone empty line has no comma to reveal it, so it is written as a pair of quotes; a blank
  // result would read back as a list without lines.
  TStringList one;
  one.Add("");
  EXPECT_EQ(one.GetCommaText(), "\"\"");
  back.SetCommaText("\"\"");
  EXPECT_EQ(Items(back), (V{""}));
}

TEST(StringList, DelimitedTextSplitting) {
  // The blank after the comma in the first row adds no empty entry, whereas a doubled or trailing
  // delimiter does. An empty text gives no entries at all.
  struct Case {
    const char* Text;
    char Delimiter;
    bool Strict;
    V Expected;
  } cases[] = {
      {"a b, c", ',', false, {"a", "b", "c"}},  // blanks split unless strict
      {"a b;c", ';', true, {"a b", "c"}},
      {" a ; b ", ';', true, {" a ", " b "}},
      {"a,,b", ',', false, {"a", "", "b"}},
      {"a,", ',', false, {"a", ""}},
      {"'x y';z", ';', false, {"x y", "z"}},
      {"", ',', false, {}},
  };
  for (const Case& c : cases) {
    TStringList list;
    list.Delimiter = c.Delimiter;
    list.StrictDelimiter = c.Strict;
    // Only the row with single quotes meets this condition. Its quotes keep "x y" together
    // although blanks split in that mode.
    if (c.Delimiter == ';' && !c.Strict) list.QuoteChar = '\'';
    list.SetDelimitedText(c.Text);
    EXPECT_EQ(Items(list), c.Expected) << c.Text;
  }
  TStringList list;
  list.Delimiter = ';';
  list.StrictDelimiter = true;
  list.SetDelimitedText("a b;c");
  // The strict setting governs writing too: the blank in "a b" no longer calls for quotes.
  EXPECT_EQ(list.GetDelimitedText(), "a b;c");
}

TEST(StringList, NamesAndValues) {
  TStringList list;
  // A line splits at its first equals sign, so the second one has the name "b" and the value
  // "2=3". Names are looked up without regard to case.
  list.SetText("A=1\nb=2=3\nnoeq\n");
  EXPECT_EQ(list.Values("a"), "1");
  EXPECT_EQ(list.Values("B"), "2=3");
  EXPECT_EQ(list.Names(1), "b");
  EXPECT_EQ(list.Names(2), "");
  EXPECT_EQ(list.ValueFromIndex(2), "");  // not the line minus its first character
  EXPECT_EQ(list.IndexOfName("B"), 1);
  // These three calls cover replacing, appending and deleting. The line "b=2=3" becomes "B=9" in
  // place, with the name spelled as passed; "c" is unknown and goes to the end; an empty value
  // removes the line of "A".
  list.SetValue("B", "9");
  list.SetValue("c", "4");
  list.SetValue("A", "");
  EXPECT_EQ(Items(list), (V{"B=9", "noeq", "c=4"}));
  // "noeq" moved up to index 1 when the first line went. It has no name, so the new value follows
  // a bare equals sign.
  list.SetValueFromIndex(1, "x");
  EXPECT_EQ(list[1], "=x");
}

TEST(StringList, TextSplitsAtEveryLineBreakKind) {
  TStringList list;
  // A carriage return with its line feed counts as one break, while two line feeds in a row
  // enclose an empty line.
  list.SetText("a\r\nb\rc\n\nd");
  EXPECT_EQ(Items(list), (V{"a", "b", "c", "", "d"}));
  // The text is written with a line feed after every line, the last included, so the kinds of
  // break that were read are not kept.
  EXPECT_EQ(list.GetText(), "a\nb\nc\n\nd\n");
  list.SetText("");
  EXPECT_EQ(list.Count(), 0);
  // A break at the very end closes the last line and does not open an empty one.
  list.SetText("x\n");
  EXPECT_EQ(Items(list), (V{"x"}));
}

TEST(StringList, FilesRoundTripAndOldEncodingsAreRead) {
  const std::string dir = TempDir();
  const std::string file = dir + "/list.txt";
  TStringList list;
  for (const char* s : {"Widerstand Ω·m", "", "last"}) list.Add(s);
  list.SaveToFile(file);
  TStringList back;
  back.LoadFromFile(file);
  EXPECT_EQ(Items(back), Items(list));

  // The second row's literal is split because a hex escape would otherwise swallow the "e" after
  // DF. The UTF-16 row passes its length, 6, since its zero bytes would end a plain C string
  // early.
  struct Case {
    std::string Bytes;
    V Expected;
  } cases[] = {
      {"caf\xE9\r\n\x80 5", {"café", "€ 5"}},          // Windows-1252
      {"Gr\xF6\xDF" "e \xC3\xA9", {"Größe é"}},      // old bytes among UTF-8
      {"\xEF\xBB\xBFutf8 \xC3\xA9", {"utf8 é"}},        // BOM dropped
      {std::string("\xFF\xFEh\0\xE9\0", 6), {"hé"}},  // UTF-16 little-endian
  };
  for (const Case& c : cases) {
    // The temporary stream is closed at the end of this statement, so the bytes are in the file
    // before it is loaded. Binary mode keeps them exactly as given.
    std::ofstream(file, std::ios::binary) << c.Bytes;
    back.LoadFromFile(file);
    EXPECT_EQ(Items(back), c.Expected);
  }
  try {
    back.LoadFromFile(dir + "/missing.txt");
    FAIL();
  } catch (const EFOpenError& e) {
    // A search from the back limited to position 0 succeeds only if the message starts with this
    // text; whatever follows is left open.
    EXPECT_EQ(e.Message().rfind("Cannot open file \"" + dir + "/missing.txt\". ", 0), 0u) << e.Message();
  }
  std::filesystem::remove_all(dir);
}

TEST(StringList, OwnedObjectsAreFreedWithTheirLines) {
  int alive = 0;
  {
    TStringList list(true);
    list.AddObject("a", new TCounted(alive));
    list.AddObject("b", new TCounted(alive));
    list.AddObject("c", new TCounted(alive));
    // Deleting a line frees its object at once, taking the count from 3 to 2. The object of "c" is
    // then found at index 1.
    list.Delete(0);
    EXPECT_EQ(alive, 2);
    EXPECT_EQ(list.IndexOfObject(list.Objects(1)), 1);
  }
  // The end of the block destroyed the list, and the two remaining objects with it.
  EXPECT_EQ(alive, 0);
}

TEST(StringList, UpdatesGroupChangeEvents) {
  TStringList list;
  int changes = 0, changing = 0;
  list.OnChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  };
  list.OnChanging = [&](TObject*) { ++changing; };
  list.Add("a");
  EXPECT_EQ(changes, 1);
  // The three edits up to EndUpdate raise one change event together. With the first Add that makes
  // 2 of each kind.
  list.BeginUpdate();
  list.Add("b");
  list.Add("c");
  list.Delete(0);
  EXPECT_EQ(changes, 1);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(changing, 2);
}

TEST(StringList, SortingMovingAndAssigning) {
  TStringList list;
  for (const char* s : {"ccc", "a", "bb", "dd"}) list.Add(s);
  // The callback gets line indexes, not texts. Each size is cast before subtracting, because an
  // unsigned difference could not go below zero for a shorter first line.
  list.CustomSort([](TStringList* l, int a, int b) { return int((*l)[a].size()) - int((*l)[b].size()); });
  EXPECT_EQ(Items(list), (V{"a", "bb", "dd", "ccc"}));  // stable among equal lengths
  // The target index counts in the finished list: 3 is the last place of four, and the lines
  // between move up by one.
  list.Move(0, 3);
  EXPECT_EQ(Items(list), (V{"bb", "dd", "ccc", "a"}));
  list.Exchange(0, 3);
  EXPECT_EQ(Items(list), (V{"a", "dd", "ccc", "bb"}));
  list.Sort();
  EXPECT_EQ(Items(list), (V{"a", "bb", "ccc", "dd"}));
  TStringList copy;
  copy.Delimiter = ';';
  copy.Assign(&list);
  EXPECT_TRUE(copy.Equals(&list));
  // Assign copies the settings along with the lines, so the comma replaces the semicolon set
  // above.
  EXPECT_EQ(copy.Delimiter, ',');
  EXPECT_THROW(copy.Assign(nullptr), EConvertError);
}

TEST(StringHelpers, TrimCaseQuotesAndReplace) {
  EXPECT_EQ(Trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(TrimLeft("  x "), "x ");
  EXPECT_EQ(TrimRight("  x "), "  x");
  // UpperCase changes only the letters a to z here, while the Ansi versions also convert umlauts.
  EXPECT_EQ(UpperCase("abcäz"), "ABCäZ");
  EXPECT_EQ(AnsiUpperCase("abcäz"), "ABCÄZ");
  EXPECT_EQ(AnsiLowerCase("ÄÖÜ"), "äöü");
  EXPECT_EQ(CompareText("abc", "ABD"), -1);
  EXPECT_EQ(CompareText("b", "A"), 1);
  EXPECT_EQ(CompareText("ab", "AB"), 0);
  // Only the sign is checked here: a text that is the beginning of another sorts first.
  EXPECT_LT(CompareText("ab", "abc"), 0);
  EXPECT_TRUE(SameText("Ohm.M", "ohm.m"));
  EXPECT_TRUE(AnsiSameText("Äb", "äB"));
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(AnsiDequotedStr("'it''s'", '\''), "it's");
  // Without a closing quote the text comes back unchanged, its opening quote included.
  EXPECT_EQ(AnsiDequotedStr("'open", '\''), "'open");
  EXPECT_EQ(AnsiDequotedStr("plain", '\''), "plain");
  EXPECT_EQ(StringReplace("a.b.c", ".", "::"), "a::b::c");
  // The fourth argument set to false stops after the first match; the fifth, used in the next
  // check, ignores case.
  EXPECT_EQ(StringReplace("a.b.c", ".", "", false), "ab.c");
  EXPECT_EQ(StringReplace("Xx", "x", "y", true, true), "yy");
  // Positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(Pos("lo", "hello"), 4);
  EXPECT_EQ(Pos("z", "hello"), 0);
}

TEST(StringHelpers, FileNameParts) {
  // The rows cover a dot in a folder name, which starts no extension, a file directly under the
  // root, where the folder keeps its slash, and a double extension, of which only the last part
  // counts.
  struct Case {
    const char* Name;
    const char* Path;
    const char* Dir;
    const char* File;
    const char* Ext;
    const char* Changed;  // extension ".in"
  } cases[] = {
      {"/a/b.c/d", "/a/b.c/", "/a/b.c", "d", "", "/a/b.c/d.in"},
      {"/a/survey.k2d", "/a/", "/a", "survey.k2d", ".k2d", "/a/survey.in"},
      {"/top.tar.gz", "/", "/", "top.tar.gz", ".gz", "/top.tar.in"},
      {"plain", "", "", "plain", "", "plain.in"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.Name), c.Path) << c.Name;
    EXPECT_EQ(ExtractFileDir(c.Name), c.Dir) << c.Name;
    EXPECT_EQ(ExtractFileName(c.Name), c.File) << c.Name;
    EXPECT_EQ(ExtractFileExt(c.Name), c.Ext) << c.Name;
    EXPECT_EQ(ChangeFileExt(c.Name, ".in"), c.Changed) << c.Name;
  }
  // An extension that is already the one wanted, in any letters, is kept as typed.
  EXPECT_EQ(EnsureFileExt("/a/Sheet.PNG", ".png"), "/a/Sheet.PNG");
  EXPECT_EQ(EnsureFileExt("/a/Sheet.bmp", ".png"), "/a/Sheet.png");
  EXPECT_EQ(EnsureFileExt("/a.b/Sheet", ".png"), "/a.b/Sheet.png");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
}

TEST(StringHelpers, FileOperationsNeverOverwrite) {
  const std::string dir = TempDir();
  std::ofstream(dir + "/one") << "1";
  std::ofstream(dir + "/two") << "2";
  EXPECT_TRUE(FileExists(dir + "/one"));
  EXPECT_FALSE(FileExists(dir));  // a folder is no file
  EXPECT_TRUE(DirectoryExists(dir));
  // The target exists, so the rename is refused and "one" keeps its name for the next call.
  EXPECT_FALSE(RenameFile(dir + "/one", dir + "/two"));
  EXPECT_TRUE(RenameFile(dir + "/one", dir + "/three"));
  EXPECT_TRUE(DeleteFile(dir + "/three"));
  // Deleting a file that is already gone reports false and does not throw.
  EXPECT_FALSE(DeleteFile(dir + "/three"));
  TDateTime age = 0;
  EXPECT_TRUE(FileAge(dir + "/two", age));
  EXPECT_NEAR(age, Now(), 1.0);
  // The parent "x" does not exist either, so both levels have to be created.
  EXPECT_TRUE(ForceDirectories(dir + "/x/y"));
  EXPECT_TRUE(DirectoryExists(dir + "/x/y"));
  std::filesystem::remove_all(dir);
}

}  // namespace StringListTests
