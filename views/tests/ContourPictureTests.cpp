#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/gdi/Graphics.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/PdfRender.h"
#include "views/Contouring.h"

namespace ContourPictureTests {

namespace {

using Supermath2d::NoValue;

// Nodes on a regular grid over [0, width] x [0, depth] with the value of f.
template <class F>
TContourMesh GridMesh(int nx, int ny, double width, double depth, int32_t pw, int32_t ph, F f) {
  TContourMesh mesh;
  mesh.PictureWidth = pw;
  mesh.PictureHeight = ph;
  for (int j = 0; j < ny; ++j)
    for (int i = 0; i < nx; ++i) {
      const double x = width * i / (nx - 1), y = depth * j / (ny - 1);
      Contouring::AddNode(mesh, x, y, f(x, y), false);
    }
  return mesh;
}

TSectionContours EvenLevels(TContourMesh& mesh, int32_t n, bool logScale) {
  TSectionContours levels;
  levels.LevNum = n;
  levels.LogScale = logScale;
  Contouring::Triangulate(mesh, levels, true);
  std::string warning;
  Contouring::BuildLevels(mesh, levels, warning);
  EXPECT_TRUE(warning.empty());
  Contouring::SetPlotCoordinates(mesh, {}, {});
  Contouring::SetPictureScale(mesh);
  return levels;
}

// The picture replayed into a bitmap of its own size.
std::unique_ptr<TBitmap> Replay(const TMetafile& picture) {
  auto bitmap = std::make_unique<TBitmap>(picture.GetWidth(), picture.GetHeight());
  picture.Draw(*bitmap->GetCanvas(), TRect(0, 0, picture.GetWidth(), picture.GetHeight()));
  return bitmap;
}

int32_t BandOf(const TSectionContours& levels, double v) {
  int32_t k = 0;
  while (k < static_cast<int32_t>(levels.Levels.size()) && levels.Levels[static_cast<size_t>(k)] < v) ++k;
  return k;
}

TEST(ContourPicture, BandsMatchTheLevelOfTheDataUnderEachPixel) {
  // Values growing along x: every level's curve is the straight line x = level, so the
  // band of any pixel is known exactly.
  TContourMesh mesh = GridMesh(11, 6, 100.0, 50.0, 400, 200, [](double x, double) { return x; });
  const TSectionContours levels = EvenLevels(mesh, 9, false);
  ASSERT_EQ(levels.Levels, (arofdoubleM{10, 20, 30, 40, 50, 60, 70, 80, 90}));
  TMetafile picture;
  ASSERT_TRUE(Contouring::RenderPicture(mesh, levels, true, picture));
  EXPECT_EQ(picture.GetWidth(), 400);
  const auto bitmap = Replay(picture);
  for (double x = 2.5; x < 100.0; x += 5.0)
    for (int row : {3, 60, 101, 196}) {
      const int px = static_cast<int>(x * 4.0);
      EXPECT_EQ(bitmap->GetPixelColor(px, row), levels.FillColors[static_cast<size_t>(BandOf(levels, x))])
          << "x " << x << " row " << row;
    }
  // The isolines run on the level lines in their own colours.
  for (size_t k = 0; k < levels.Levels.size(); ++k)
    EXPECT_EQ(bitmap->GetPixelColor(static_cast<int>(levels.Levels[k] * 4.0), 100), levels.IsolineColors[k]) << k;
}

TEST(ContourPicture, WithoutIsolinesOnlyBandsAreDrawn) {
  TContourMesh mesh = GridMesh(11, 6, 100.0, 50.0, 400, 200, [](double x, double) { return x; });
  const TSectionContours levels = EvenLevels(mesh, 9, false);
  TMetafile picture;
  ASSERT_TRUE(Contouring::RenderPicture(mesh, levels, false, picture));
  const auto bitmap = Replay(picture);
  for (int px = 0; px < 400; ++px) {
    const TColor c = bitmap->GetPixelColor(px, 100);
    EXPECT_NE(std::find(levels.FillColors.begin(), levels.FillColors.end(), c), levels.FillColors.end()) << px;
  }
}

TEST(ContourPicture, TrianglesWithinOneBandAreOnePolygonOfThatBand) {
  const struct {
    double a, b, c;
    size_t band;
  } cases[] = {{1, 2, 3, 0}, {95, 97, 99, 3}, {55, 55, 55, 2}, {42, 48, 44, 1}};
  for (const auto& c : cases) {
    TContourMesh mesh;
    mesh.PictureWidth = 100;
    mesh.PictureHeight = 100;
    Contouring::AddNode(mesh, 0, 0, c.a, false);
    Contouring::AddNode(mesh, 10, 0, c.b, false);
    Contouring::AddNode(mesh, 5, 10, c.c, false);
    TSectionContours levels;
    levels.LevNum = 3;
    Contouring::Triangulate(mesh, levels, true);
    ASSERT_EQ(mesh.TriangleCount, 1);
    levels.Levels = {25, 50, 75};
    levels.FillColors = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF};
    Contouring::SetPictureScale(mesh);
    TBitmap bitmap(100, 100);
    TCanvas& canvas = *bitmap.GetCanvas();
    canvas.Pen->SetStyle(psClear);
    Contouring::FillTriangle(mesh, levels, canvas, 1);
    EXPECT_EQ(bitmap.GetPixelColor(50, 30), levels.FillColors[c.band]) << c.a;
  }
}

// A band that covers many triangles is one figure in the picture and prints as
// one area of its colour: printed
// into a PDF file at 300 dpi and rendered back, no pixel inside the band is
// lighter than the band (pieces filled one by one leave hairline seams there
// wherever the renderer smooths their edges).
TEST(ContourPicture, ABandPrintsWithoutSeamsBetweenItsPieces) {
  // Values x / 4 + y / 10 + 0.3 on a 10 x 10 grid: the band from 5 to 10 runs
  // slanting through several columns of triangles, cut and whole ones.
  TContourMesh mesh =
      GridMesh(11, 11, 100.0, 50.0, 400, 200, [](double x, double y) { return x / 4 + y / 10 + 0.3; });
  TSectionContours levels = EvenLevels(mesh, 4, false);
  levels.Levels = {5, 10, 15, 20};
  levels.FillColors = {0xC0C0FF, 0x60A040, 0x2080E0, 0xA06060, 0x806000};
  TMetafile picture;
  ASSERT_TRUE(Contouring::RenderPicture(mesh, levels, false, picture));
  // In the picture (an EMF, as exported) every band is one filled figure.
  size_t fills = 0;
  for (const Emf::TRecord& r : Emf::SplitRecords(picture.SaveToBytes())) fills += r.Type == Emf::EMR_POLYPOLYGON;
  EXPECT_EQ(fills, levels.FillColors.size());
  const std::string file = (std::filesystem::temp_directory_path() / "kv_contour_band.pdf").string();
  {
    TPrinter printer;
    printer.SetOutputFileName(file);
    printer.SetResolution(300);
    printer.BeginDoc();
    picture.Draw(*printer.Canvas(), TRect(0, 0, 1600, 800));
    printer.EndDoc();
  }
  const QImage page = PdfRender::RenderPdf(file, 300);
  std::filesystem::remove(file);
  if (page.isNull()) GTEST_SKIP() << "pdftoppm is not available";
  // The printable area starts 5 mm (59 pixels) in; the picture is scaled by 4.
  const int off = 59;
  const QRgb band = QColor::fromRgb(0x40, 0xA0, 0x60).rgb();  // 0x60A040 with red in the low byte
  int inside = 0, lighter = 0;
  for (int y = 8; y < 792; y += 1)
    for (int x = 8; x < 1592; ++x) {
      // Inside the band by a margin of 8 device pixels (0.5 in data units).
      const double v = (x / 16.0) / 4 + (y / 16.0) / 10 + 0.3;
      if (v < 5.5 || v > 9.5) continue;
      ++inside;
      const QRgb p = page.pixel(off + x, off + y);
      if (qRed(p) > qRed(band) + 3 || qGreen(p) > qGreen(band) + 3 || qBlue(p) > qBlue(band) + 3) ++lighter;
    }
  EXPECT_GT(inside, 100000);
  EXPECT_EQ(lighter, 0);
}

// Levels that pass exactly through nodes (a datum equal to a level) still fill
// every triangle: one touched at its lowest or highest corner lies in the band
// beyond, one cut through a middle corner is divided there.
TEST(ContourPicture, LevelsThroughNodesLeaveNoHoles) {
  TContourMesh mesh = GridMesh(11, 11, 100.0, 50.0, 400, 200, [](double x, double y) { return x / 4 + y / 10; });
  TSectionContours levels = EvenLevels(mesh, 4, false);
  levels.Levels = {5, 10, 15, 20};
  levels.FillColors = {0xC0C0FF, 0x60A040, 0x2080E0, 0xA06060, 0x806000};
  TMetafile picture;
  ASSERT_TRUE(Contouring::RenderPicture(mesh, levels, false, picture));
  const auto bitmap = Replay(picture);
  int unfilled = 0, wrongBand = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 400; ++x) {
      const TColor c = bitmap->GetPixelColor(x, y);
      if (std::find(levels.FillColors.begin(), levels.FillColors.end(), c) == levels.FillColors.end()) ++unfilled;
      // Away from the levels' curves (a pixel is 0.25 x 0.25 data units) the band is the datum's.
      const double v = (x + 0.5) / 16 + (y + 0.5) / 40;
      if (std::abs(v - std::round(v / 5) * 5) > 0.5 && c != levels.FillColors[static_cast<size_t>(BandOf(levels, v))])
        ++wrongBand;
    }
  EXPECT_EQ(unfilled, 0);
  EXPECT_EQ(wrongBand, 0);
}

TEST(ContourPicture, LineThroughOneTriangleIsStraightBetweenItsCrossings) {
  TContourMesh mesh;
  mesh.PictureWidth = 201;
  mesh.PictureHeight = 201;
  Contouring::AddNode(mesh, 0, 0, 0, false);
  Contouring::AddNode(mesh, 100, 0, 10, false);
  Contouring::AddNode(mesh, 0, 100, 10, false);
  TSectionContours levels;
  levels.LevNum = 1;
  Contouring::Triangulate(mesh, levels, true);
  levels.Levels = {5};
  levels.IsolineColors = {clRed};
  Contouring::SetPictureScale(mesh);
  TBitmap bitmap(201, 201);
  Contouring::DrawIsolines(mesh, levels, *bitmap.GetCanvas());
  // The level 5 runs from (50, 0) to (0, 50): the diagonal x + y = 50 in picture pixels
  // of 2 per unit, i.e. x + y = 100.
  int onLine = 0, offLine = 0;
  for (int y = 0; y < 201; ++y)
    for (int x = 0; x < 201; ++x)
      if (bitmap.GetPixelColor(x, y) == clRed) (std::abs(x + y - 100) <= 1 ? onLine : offLine)++;
  EXPECT_GE(onLine, 95);
  EXPECT_EQ(offLine, 0);
}

TEST(ContourPicture, IsolineAroundAnInnerMaximumIsClosed) {
  TContourMesh mesh = GridMesh(21, 21, 100.0, 100.0, 300, 300, [](double x, double y) {
    return 100.0 - std::hypot(x - 50.0, y - 50.0);
  });
  TSectionContours levels = EvenLevels(mesh, 1, false);
  levels.Levels = {79.5};  // about a circle of radius 20.5 round the centre
  levels.IsolineColors = {clBlack};
  TBitmap bitmap(300, 300);
  TCanvas& canvas = *bitmap.GetCanvas();
  Contouring::DrawIsolines(mesh, levels, canvas);
  // A closed line keeps a flood fill from the centre inside it.
  canvas.Brush->SetColor(clRed);
  canvas.Brush->SetStyle(bsSolid);
  canvas.FloodFill(150, 150, clBlack, fsBorder);
  EXPECT_EQ(bitmap.GetPixelColor(150, 150), clRed);
  for (TPoint p : {TPoint(5, 5), TPoint(295, 5), TPoint(150, 80), TPoint(150, 220), TPoint(80, 150)})
    EXPECT_EQ(bitmap.GetPixelColor(p.X, p.Y), clWhite) << p.X << "," << p.Y;
}

TEST(ContourPicture, NoLevelsOrTooFewTrianglesLeaveThePictureAlone) {
  TContourMesh mesh = GridMesh(3, 3, 10.0, 10.0, 50, 50, [](double x, double) { return x; });
  TSectionContours levels;
  Contouring::Triangulate(mesh, levels, true);
  TMetafile picture(50, 50);
  EXPECT_FALSE(Contouring::RenderPicture(mesh, levels, true, picture));  // no levels yet
  EXPECT_TRUE(picture.GetEmpty());
}

TEST(ContourPicture, LogarithmicAxesTransformTheNodeCoordinates) {
  TContourMesh mesh;
  Contouring::AddNode(mesh, 10, 100, 1, false);
  Contouring::AddNode(mesh, -10, 0.5, 1, false);
  Contouring::TAxisMapping log{Contouring::TAxisTransform::Log, 1.0};
  Contouring::TAxisMapping linLog{Contouring::TAxisTransform::LinLog, 10.0};
  Contouring::SetPlotCoordinates(mesh, linLog, log);
  EXPECT_DOUBLE_EQ(mesh.Nodes[1].y, 2.0);
  EXPECT_DOUBLE_EQ(mesh.Nodes[1].x, std::log10(2.0));
  EXPECT_DOUBLE_EQ(mesh.Nodes[2].x, -std::log10(2.0));
  Contouring::SetPlotCoordinates(mesh, {}, {});
  EXPECT_DOUBLE_EQ(mesh.Nodes[1].y, 100.0);
}

TEST(ContourNodeTable, NumbersAndLinesHaveTheFixedForm) {
  const struct {
    double v;
    const char* text;
  } cases[] = {{1.5, "  1.50000000000000E+0000"}, {10, "  1.00000000000000E+0001"},
               {-2.5, " -2.50000000000000E+0000"}, {0.0, "  0.00000000000000E+0000"},
               {-0.0, "  0.00000000000000E+0000"}, {1.0 / 3.0, "  3.33333333333333E-0001"},
               {1e-300, "  1.00000000000000E-0300"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Contouring::XyzNumber(c.v).size(), 23u);
    EXPECT_EQ(" " + Contouring::XyzNumber(c.v), c.text) << c.v;
  }
  TContourMesh mesh;
  Contouring::AddNode(mesh, 10, 2.5, 100, false);
  Contouring::AddNode(mesh, 12, 5, 20, false);
  mesh.ContourValues = {0, 100.001, 20};  // the nudged copy is not exported
  EXPECT_EQ(Contouring::XyzText(mesh),
            "X -Y  Z\r\n"
            " 1.00000000000000E+0001 -2.50000000000000E+0000  1.00000000000000E+0002\r\n"
            " 1.20000000000000E+0001 -5.00000000000000E+0000  2.00000000000000E+0001\r\n");
}

TEST(ContourSettingsLine, DefaultsRoundTripAndAStarKeepsItsLimit) {
  TPseudoSectionSettings s;
  EXPECT_EQ(ContourLevels::SettingsToStr(s), " 255 16711680 16711680 255 65535 32768 15 25 70 1 20 0 1 0 1 1 * *");
  s.MinContour = -16777201;  // a system colour
  s.LevNum = 7;
  s.LogScale = true;
  s.ExtMax = 500;
  s.ExtMin = 0.0125;
  TPseudoSectionSettings back;
  std::string message;
  ASSERT_TRUE(ContourLevels::SettingsFromStr(ContourLevels::SettingsToStr(s), back, message)) << message;
  EXPECT_EQ(ContourLevels::SettingsToStr(back), ContourLevels::SettingsToStr(s));
  EXPECT_EQ(back.ExtMin, 0.0125);

  // The two limits of a line, applied over the limits a view already holds: "*" keeps
  // the limit it stands for, and a range left with an end not set has no ends at all.
  const std::string flags = " 255 1 2 3 4 5 15 25 70 1 20 1 1 0 1 0 ";
  struct TCase {
    const char* Limits;
    double HeldMax, HeldMin;
    double Max, Min;
  } cases[] = {
      {"* *", 300, 10, 300, 10},
      {"* *", 300, NoValue, NoValue, NoValue},
      {"* *", NoValue, NoValue, NoValue, NoValue},
      {"500 *", 300, 10, 500, 10},
      {"500 *", 300, NoValue, NoValue, NoValue},
      {"* 4", 300, 10, 300, 4},
      {"500 10", NoValue, NoValue, 500, 10},
      {"500 123456789", 300, 10, NoValue, NoValue},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Limits) + " over " + std::to_string(c.HeldMax) + "/" + std::to_string(c.HeldMin));
    back.ExtMax = c.HeldMax;
    back.ExtMin = c.HeldMin;
    ASSERT_TRUE(ContourLevels::SettingsFromStr(flags + c.Limits, back, message)) << message;
    EXPECT_EQ(back.ExtMax, c.Max);
    EXPECT_EQ(back.ExtMin, c.Min);
    EXPECT_TRUE(back.UseExternal);
    EXPECT_FALSE(back.GridVisible);
  }
  // Flags take the lowest byte; a decimal comma and halves round to even.
  ASSERT_TRUE(ContourLevels::SettingsFromStr("1 2 3 4 5 6 2,5 1 1 1 1 256 257 1 1 1 8 4", back, message));
  EXPECT_EQ(back.LevNum, 2);
  EXPECT_FALSE(back.UseExternal);
  EXPECT_TRUE(back.LinesVisible);
  EXPECT_EQ(back.ExtMin, 4);
}

TEST(ContourSettingsLine, MalformedLinesChangeNothing) {
  const char* const lines[] = {
      "",
      " 255 16711680 16711680 255 65535 32768 15 25 70 1 20 0 1 0 1 1 *",   // 17 fields
      " 255 16711680 red 255 65535 32768 15 25 70 1 20 0 1 0 1 1 * *",      // a field no number
      " 255 16711680 16711680 255 65535 32768 0 25 70 1 20 0 1 0 1 1 * *",  // no levels
      " 255 16711680 16711680 255 65535 32768 15 25 70 1 99999999999 0 1 0 1 1 * *",
      " 255 16711680 16711680 255 65535 32768 15 25 70 1 20 0 1 0 1 1 * x",
      " 255 16711680 16711680 255 65535 32768 15 25 5000 1 20 0 1 0 1 1 * *",  // a margin beyond the chart
      " 255 16711680 16711680 255 65535 32768 15 25 70 -5 20 0 1 0 1 1 * *",   // a margin below none
  };
  for (const char* line : lines) {
    TPseudoSectionSettings s;
    s.LevNum = 9;
    std::string message;
    EXPECT_FALSE(ContourLevels::SettingsFromStr(line, s, message)) << line;
    EXPECT_EQ(s.LevNum, 9) << line;
    EXPECT_EQ(message.empty(), std::string(line).empty()) << line;
  }
}

// Limits a stored line may not give: beyond the largest stored value, reversed while
// in use, or a logarithmic scale from 0 or below while in use. Each is refused with
// the field and what is allowed, and changes nothing.
TEST(ContourSettingsLine, LimitsTheViewWouldDropAreRefusedWithTheirField) {
  const std::string colours = " 255 16711680 16711680 255 65535 32768 15 25 70 1 20";
  const struct {
    const char* Flags;  // UseExternal LinesVisible LogScale ColorBarVisible GridVisible
    const char* Limits;  // ExtMax ExtMin
    const char* Field;
    const char* Allowed;
  } cases[] = {
      {" 0 1 0 1 1 ", "1e308 *", "field 16 (ExtMax) is \"1e308\"", "a number within"},
      {" 0 1 0 1 1 ", "* -1e301", "field 17 (ExtMin) is \"-1e301\"", "a number within"},
      {" 0 1 0 1 1 ", "nan *", "field 16 (ExtMax) is \"nan\"", "a number or \"*\""},
      {" 0 1 0 1 1 ", "inf *", "field 16 (ExtMax) is \"inf\"", "a number or \"*\""},
      {" 0 1 0 1 1 ", "100 abc", "field 17 (ExtMin) is \"abc\"", "a number or \"*\""},
      {" 1 1 0 1 1 ", "10 500", "field 17 (ExtMin) is \"500\"", "a minimum not above ExtMax 10"},
      {" 1 1 1 1 1 ", "100 -5", "field 17 (ExtMin) is \"-5\"", "on a logarithmic scale"},
      {" 1 1 1 1 1 ", "100 0", "field 17 (ExtMin) is \"0\"", "on a logarithmic scale"},
  };
  for (const auto& c : cases) {
    const std::string line = colours + c.Flags + c.Limits;
    SCOPED_TRACE(line);
    TPseudoSectionSettings s;
    s.LevNum = 9;
    s.ExtMin = 1;
    s.ExtMax = 2;
    std::string message;
    EXPECT_FALSE(ContourLevels::SettingsFromStr(line, s, message));
    EXPECT_EQ(message.rfind(std::string("The pseudo-section settings ") + c.Field + "; ", 0), 0u) << message;
    EXPECT_NE(message.find(c.Allowed), std::string::npos) << message;
    EXPECT_EQ(s.LevNum, 9);
    EXPECT_EQ(s.ExtMin, 1);
    EXPECT_EQ(s.ExtMax, 2);
  }
  // The same limits are taken where they do no harm: not in use, or a linear scale.
  for (const char* line : {" 0 1 0 1 1 10 500", " 0 1 1 1 1 100 -5", " 1 1 0 1 1 100 -5", " 1 1 0 1 1 1e300 -1e300"}) {
    TPseudoSectionSettings s;
    std::string message;
    EXPECT_TRUE(ContourLevels::SettingsFromStr(colours + line, s, message)) << line << ": " << message;
  }
}

TEST(ContourLevelLimits, LimitsTypedWhileSwitchedOffAreKept) {
  TSectionContours s;
  s.DataMin = 3;
  s.DataMax = 300;
  ContourLevels::ComputeLevelLimits(s);
  EXPECT_EQ(s.ExtMin, 3);  // shown in the setup dialog
  s.DataMin = 5;           // new data: the shown range follows it
  ContourLevels::ComputeLevelLimits(s);
  EXPECT_EQ(s.ExtMin, 5);
  s.ExtMin = 10;  // typed while the user limits are off
  s.ExtMax = 100;
  ContourLevels::ComputeLevelLimits(s);
  EXPECT_EQ(s.ExtMin, 10);
  EXPECT_EQ(s.ExtMax, 100);
  EXPECT_EQ(s.LevelMin, 5);
  s.UseExternal = true;
  ContourLevels::ComputeLevelLimits(s);
  EXPECT_EQ(s.LevelMin, 10);
  EXPECT_EQ(s.LevelMax, 100);
}

}  // namespace

}  // namespace ContourPictureTests
