// Overlay files: where a sec file's picture is found, its corners, and the
// points of a point file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "survey/Overlays.h"

namespace OverlaysTests {

namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture for each test, yet the folder name depends only on the process
// id. Test processes running side by side therefore stay apart, while the tests of one process use
// the same folder in turn and rely on it being emptied between them.
class OverlaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("kv_overlays_" + std::to_string(::getpid()));
    // A run that ended before TearDown may have left a folder under the same process id. Its files
    // could make a picture be found that a test expects to be missing.
    fs::remove_all(Dir);
    fs::create_directories(Dir / "sub");
    // Stays empty, so that a path into it names a real folder without the picture.
    fs::create_directories(Dir / "elsewhere");
  }
  void TearDown() override {
    // With an error code, a failed cleanup does not throw and so does not fail a test whose checks
    // have passed.
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  // The temporary stream is closed at the end of its statement, so the text is on disk before the
  // path is returned. Binary mode keeps line ends such as \r\n as given, and a file of the same
  // name is overwritten, which lets the loops below reuse one name.
  std::string Write(const fs::path& Path, const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
    return Path.string();
  }
  fs::path Dir;
};

TEST_F(OverlaysTest, PictureIsFoundAtItsPathOrBesideTheSecFile) {
  // scan.png exists only in sub. This is why "D:\\scans\\scan.png" must fail: its file-name part
  // is not beside a.sec, and sub is not searched for it.
  const std::string inSub = Write(Dir / "sub" / "scan.png", "x");
  Write(Dir / "beside.png", "x");
  struct TCase {
    std::string FirstLine;
    std::string Found;  // empty: not found
  };
  const TCase cases[] = {
      {inSub, inSub},
      {"sub/scan.png", inSub},
      {"  sub/scan.png\t", inSub},
      // Named in a folder where it is not, but lying beside the sec file.
      {(Dir / "elsewhere" / "beside.png").string(), (Dir / "beside.png").string()},
      {"C:\\Scans\\beside.png", (Dir / "beside.png").string()},
      {"..\\scans\\beside.png", (Dir / "beside.png").string()},
      {"\xEF\xBB\xBF" "beside.png", (Dir / "beside.png").string()},
      {"missing.png", ""},
      {"D:\\scans\\scan.png", ""},  // only its file-name part is looked for, beside the sec file
      {"", ""},
      {"sub", ""},  // a folder is no picture
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.FirstLine);
    const std::string sec = Write(Dir / "a.sec", c.FirstLine + "\r\n0 0 10 5\r\nignored\n");
    Overlays::TPictureOverlay overlay;
    std::string problem;
    EXPECT_EQ(Overlays::ReadPictureOverlay(sec, overlay, problem), !c.Found.empty());
    EXPECT_EQ(problem, "");  // a missing picture is not reported
    if (!c.Found.empty()) {
      // Compared as paths, element by element, so a doubled separator would make no difference.
      EXPECT_EQ(fs::path(overlay.PictureFile), fs::path(c.Found));
      EXPECT_DOUBLE_EQ(overlay.X2, 10.0);
      EXPECT_DOUBLE_EQ(overlay.Y2, 5.0);
    }
  }
}

TEST_F(OverlaysTest, CornersMustBeFourPositionsSpanningAnArea) {
  Write(Dir / "p.bmp", "x");
  struct TCase {
    std::string Line;
    std::string Problem;  // empty: read
  };
  // A decimal comma counts as a point, so "110,5" is 110.5. The bound itself is allowed: 1e7
  // passes and 10000000.5 does not. A value that is not finite is named before the count is
  // judged, so "0 0 10 5 Infinity" is not reported as five numbers. It is quoted as written in the
  // file, while a position beyond the bound is printed anew, -1e308 as -1e+308.
  const TCase cases[] = {
      {"-10 0 110,5 40", ""},
      {"0\t0\t10\t5", ""},
      {"0 0 10", "a.sec, line 2: expected four numbers x1 y1 x2 y2 of the picture's corners, found 3"},
      {"0 0 10 5 7", "a.sec, line 2: expected four numbers x1 y1 x2 y2 of the picture's corners, found 5"},
      {"", "a.sec, line 2: expected four numbers x1 y1 x2 y2 of the picture's corners, found 0"},
      {"3 0 3 5", "a.sec, line 2: the picture's corners span no area (x1 = x2 or y1 = y2)"},
      {"0 2 10 2", "a.sec, line 2: the picture's corners span no area (x1 = x2 or y1 = y2)"},
      // Corners that are no positions: beyond the bound the survey readers set, or no finite number.
      {"-1e308 -1e308 1e308 1e308", "a.sec, line 2: the picture's corner position -1e+308 is beyond 1e+07 m"},
      {"0 0 1e8 5", "a.sec, line 2: the picture's corner position 1e+08 is beyond 1e+07 m"},
      {"0 -10000000,5 10 5", "a.sec, line 2: the picture's corner position -10000000.5 is beyond 1e+07 m"},
      // The no-value mark of a survey file is no corner either.
      {"0 0 123456789 5", "a.sec, line 2: the picture's corner position 123456789 is beyond 1e+07 m"},
      {"nan nan nan nan", "a.sec, line 2: the picture's corner nan is no finite number"},
      {"0 0 10 NaN", "a.sec, line 2: the picture's corner NaN is no finite number"},
      {"0 -inf 10 5", "a.sec, line 2: the picture's corner -inf is no finite number"},
      {"0 0 1e999 5", "a.sec, line 2: the picture's corner 1e999 is no finite number"},
      {"0 0 10 5 Infinity", "a.sec, line 2: the picture's corner Infinity is no finite number"},
      {"-1e7 -1e7 1e7 1e7", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Line);
    const std::string sec = Write(Dir / "a.sec", "p.bmp\n" + c.Line + "\n");
    Overlays::TPictureOverlay overlay;
    std::string problem;
    EXPECT_EQ(Overlays::ReadPictureOverlay(sec, overlay, problem), c.Problem.empty());
    EXPECT_EQ(problem, c.Problem);
  }
  // The table checks only acceptance and message; here the four values are checked to land in
  // their own fields.
  Overlays::TPictureOverlay overlay;
  std::string problem;
  ASSERT_TRUE(Overlays::ReadPictureOverlay(Write(Dir / "a.sec", "p.bmp\n-10 0 110,5 40\n"), overlay, problem));
  EXPECT_DOUBLE_EQ(overlay.X1, -10.0);
  EXPECT_DOUBLE_EQ(overlay.Y1, 0.0);
  EXPECT_DOUBLE_EQ(overlay.X2, 110.5);
  EXPECT_DOUBLE_EQ(overlay.Y2, 40.0);
}

TEST_F(OverlaysTest, PointsThatAreNoPositionsAreSkippedAndNamedWithTheirLine) {
  const std::string text =
      "0 0\n"
      "1e308 5\n"
      "2 nan 7\n"
      "3 4 nan\n"
      "5 -1e8\n"
      "-inf 1\n"
      "label 1e999 2\n"
      "1e7 -1e7\n";
  // Both lists start filled to show that a successful read replaces them instead of appending.
  arofcomplexM points = {{9, 9}};
  arofstrM skipped = {"from before"};
  ASSERT_TRUE(Overlays::ReadPointOverlay(Write(Dir / "p.dat", text), points, skipped));
  // A third column is no part of a point: "3 4 nan" is the point (3, 4).
  EXPECT_EQ(points, (arofcomplexM{{0, 0}, {3, 4}, {1e7, -1e7}}));
  EXPECT_EQ(skipped, (arofstrM{"line 2: position 1e+308 is beyond 1e+07 m; the point is skipped.",
                               "line 3: nan is no finite number; the point is skipped.",
                               "line 5: position -1e+08 is beyond 1e+07 m; the point is skipped.",
                               "line 6: -inf is no finite number; the point is skipped.",
                               "line 7: \"label\" is no number; the point is skipped."}));
  // Too few points left: the old curve stays, and the refused points are still named.
  points = {{9, 9}};
  // Only (1, 2) is usable, one short of the two points a curve needs. The five messages of the
  // previous read must give way to this one.
  EXPECT_FALSE(Overlays::ParsePointOverlay("1 2\n1e308 3\n", points, skipped));
  EXPECT_EQ(points, (arofcomplexM{{9, 9}}));
  EXPECT_EQ(skipped, (arofstrM{"line 2: position 1e+308 is beyond 1e+07 m; the point is skipped."}));
  // Many such lines are told in a few: the first ten, then how many more.
  std::string many = "1 2\n3 4\n";
  for (int i = 0; i < 1000; ++i) many += "5 1e9\n";
  ASSERT_TRUE(Overlays::ParsePointOverlay(many, points, skipped));
  EXPECT_EQ(points, (arofcomplexM{{1, 2}, {3, 4}}));
  ASSERT_EQ(skipped.size(), 11u);
  EXPECT_EQ(skipped[0], "line 3: position 1e+09 is beyond 1e+07 m; the point is skipped.");
  EXPECT_EQ(skipped[9], "line 12: position 1e+09 is beyond 1e+07 m; the point is skipped.");
  EXPECT_EQ(skipped[10], "(990 more points skipped)");
}

TEST_F(OverlaysTest, PointFileReadsTwoNumbersPerLineAndKeepsTheOldPointsWhenTooShort) {
  struct TCase {
    std::string Text;
    arofcomplexM Points;  // empty: the file is refused
  };
  // Headings, blank lines and lines with a single number are passed over, columns after the second
  // are ignored, and a last line without a line end still counts.
  const TCase cases[] = {
      {"1 2\n3 4\n", {{1, 2}, {3, 4}}},
      {"\xEF\xBB\xBF" "1 2\n3 4\n", {{1, 2}, {3, 4}}},
      {"1,5\t2,25\r\n3\t4 99 text\r\n", {{1.5, 2.25}, {3, 4}}},
      {"x y\n1 2\n7\n\n3 4\nend\n5 6", {{1, 2}, {3, 4}, {5, 6}}},
      {"1 2\n", {}},
      {"1 2\n3\nlabel\n", {}},
      {"", {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // These points occur in no case, so a refused file that changed the list would show.
    const arofcomplexM before = {{9, 9}, {8, 8}};
    arofcomplexM points = before;
    const std::string file = Write(Dir / "p.dat", c.Text);
    arofstrM skipped;
    EXPECT_EQ(Overlays::ReadPointOverlay(file, points, skipped), !c.Points.empty());
    EXPECT_EQ(points, c.Points.empty() ? before : c.Points);
    // Lines that are merely short or hold words are not reported here, unlike numbers that are no
    // positions.
    EXPECT_TRUE(skipped.empty());
  }
  arofcomplexM points = {{9, 9}};
  arofstrM skipped;
  EXPECT_FALSE(Overlays::ReadPointOverlay((Dir / "none.dat").string(), points, skipped));
  EXPECT_EQ(points, (arofcomplexM{{9, 9}}));
}

TEST_F(OverlaysTest, DamagedFilesAreRefusedWithoutHarm) {
  // The picture exists, so the texts naming it must be refused for what follows the name, not for
  // a missing picture.
  Write(Dir / "p.bmp", "x");
  // The explicit length 10 covers the six characters up to the line end and the four zero bytes;
  // without it the string would stop at the first zero.
  const std::string damaged[] = {
      std::string("p.bmp\n\0\0\0\0", 10), "p.bmp\n1e999 0 1 1\n", "p.bmp\nnan nan nan nan\n",
      "p.bmp\r\r\r", std::string(5000, '\\'), "\xff\xfe\x00p", "p.bmp\n1 2 3 4 5 6 7 8 9\n", "p.bmp",
  };
  for (const std::string& text : damaged) {
    Overlays::TPictureOverlay overlay;
    std::string problem;
    // The text is passed directly and d.sec is never written.
    EXPECT_FALSE(Overlays::ParsePictureOverlay((Dir / "d.sec").string(), text, overlay, problem));
    arofcomplexM points;
    arofstrM skipped;
    // The result is left unchecked, since only the points matter: whatever ends up in the list
    // must be finite.
    Overlays::ParsePointOverlay(text, points, skipped);
    for (const complexM& p : points) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.z));
  }
}

}  // namespace

}  // namespace OverlaysTests
