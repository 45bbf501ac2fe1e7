// The surface and water-fall series: cells and their colours through a
// recording canvas in every walking direction, frames, sides, water-fall
// bands, true-3D canvases, the hit test, gallery and chart files.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "chart/extras/PlotSurfaGrid.h"
#include "chart/extras/tests/PlotSurfaLogCanvas.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/PlotStore.h"
#include "platform/gdi/ImageFiles.h"
#include "platform/rtl/Classes.h"

namespace PlotSurfaSurfaceTests {

namespace {

// Each point's colour tells its column and row, and CornerAt goes back from a recorded pixel and
// depth to the same pair. A test can therefore check which grid point a cell took without asking
// the series.
class SurfaceTest : public LogChartTest {
protected:
  // An N x N grid at X, Z = 1..N; each point its own colour, Y from Height.
  template <class T = TSurfaceSeries>
  T* Grid(int N = 3, double (*Height)(int, int) = nullptr) {
    // Points go in row by row with x running fastest, so point (x, z) has the index (z - 1) * N +
    // x - 1. The default heights of a 3 x 3 grid run from 4 to 12 without a repeat.
    auto* s = Add<T>();
    for (int z = 1; z <= N; ++z)
      for (int x = 1; x <= N; ++x)
        s->AddXYZ(x, Height ? Height(x, z) : x + 3 * z, z, {}, Colour(x, z));
    return s;
  }
  // The column goes into the third byte and the row into the second: Colour(2, 3) is 0x203040.
  // Colours stay distinct while both numbers are below 16.
  static TColor Colour(int X, int Z) { return 0x010000 * (16 * X) + 0x000100 * (16 * Z) + 0x40; }
  // The grid column and row of a quad corner, found from its pixel and depth.
  std::pair<int, int> CornerAt(const TSurfaceSeries& S, TPoint P, int32_t Z) const {
    // A corner that lies on no grid column or row keeps -1, which the callers test for. Columns
    // and rows up to 9 are tried, so larger grids need a longer loop. Two columns on one pixel
    // would give the higher one.
    int col = -1, row = -1;
    for (int k = 1; k <= 9; ++k) {
      if (S.XValueToPixel(k) == P.X) col = k;
      if (Depth(k) == Z) row = k;
    }
    return {col, row};
  }
};

TEST_F(SurfaceTest, EachCellTakesTheColourOfItsLeftRearCornerInEveryWalkingDirection) {
  struct Case {
    bool HorizInverted, DepthInverted;
  };
  for (const Case& c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "inverted: horizontal " << c.HorizInverted << ", depth " << c.DepthInverted);
    // The grid of the previous round has to go, or its quads would be recorded too.
    Chart->FreeAllSeries();
    Chart->BottomAxis()->SetInverted(c.HorizInverted);
    Chart->DepthAxis()->SetInverted(c.DepthInverted);
    // Rows 1..3 lie well inside the range 0..4, which gives each row its own depth for CornerAt to
    // recognise.
    Chart->DepthAxis()->SetMinMax(0, 4);
    TSurfaceSeries* s = Grid();
    Record(s);
    const std::vector<TCanvasCall> quads = Log.Of("Quad3D");
    // Three points a side enclose 2 x 2 cells.
    ASSERT_EQ(quads.size(), 4u);
    std::set<std::pair<int, int>> cells;
    for (const TCanvasCall& q : quads) {
      int minCol = 99, maxRow = 0, minRow = 99;
      for (int k = 0; k < 4; ++k) {
        // A Quad3D call holds four points but two depths: corners 0 and 1 lie at Z[0], corners 2
        // and 3 at Z[1].
        const auto [col, row] = CornerAt(*s, q.P[k], q.Z[k < 2 ? 0 : 1]);
        // Stops at a corner that is not on the grid, before a -1 can get into the minimum and pass
        // for a cell.
        ASSERT_GT(col, 0);
        ASSERT_GT(row, 0);
        minCol = std::min(minCol, col), maxRow = std::max(maxRow, row), minRow = std::min(minRow, row);
      }
      // A cell is named by its lowest column and row. Four quads that leave four names in the set
      // prove that none was drawn twice in place of another. For cell (1, 1) the expected colour
      // is Colour(1, 2), or 0x102040.
      cells.insert({minCol, minRow});
      // Whatever the walking direction, the chosen corner is the one of the
      // lowest column and the highest row.
      EXPECT_EQ(q.Brush, Colour(minCol, maxRow)) << "cell " << minCol << "," << minRow;
    }
    EXPECT_EQ(cells.size(), 4u) << "every cell once";
  }
}

TEST_F(SurfaceTest, SmoothPaletteColoursByTheMeanAndClNoneDropsTheCell) {
  Chart->DepthAxis()->SetMinMax(0, 4);
  auto* s = Add<TSurfaceSeries>();
  // The points get no colour of their own here, so the palette decides. The square in the height
  // keeps a cell's mean apart from its corners: columns 1..2 and rows 1..2 have the heights 3, 6,
  // 5 and 8 and the mean 5.5.
  for (int z = 1; z <= 3; ++z)
    for (int x = 1; x <= 3; ++x) s->AddPointXYZ(x, x * x + 2 * z, z);
  s->SetSmoothPalette(true);
  Record(s);
  std::vector<TCanvasCall> quads = Log.Of("Quad3D");
  ASSERT_EQ(quads.size(), 4u);
  for (const TCanvasCall& q : quads) {
    double sum = 0;
    for (int k = 0; k < 4; ++k) {
      const auto [col, row] = CornerAt(*s, q.P[k], q.Z[k < 2 ? 0 : 1]);
      // The height is worked out again from the recovered column and row with the formula used for
      // filling, so the mean does not depend on the series.
      sum += col * col + 2 * row;
    }
    EXPECT_EQ(q.Brush, s->ColorOfValue(sum / 4));
  }

  // The chosen corner of the cell between columns 2..3 and rows 1..2 is (2, 2).
  s->SetSmoothPalette(false);
  // Point (2, 2) has index (2 - 1) * 3 + 2 - 1 = 4. It touches all four cells but is the chosen
  // corner of just one, so the other three are still drawn.
  s->SetPointColor(4, clNone);
  Record(s);
  EXPECT_EQ(Log.Of("Quad3D").size(), 3u);
}

TEST_F(SurfaceTest, WireFrameAndDotFrame) {
  TSurfaceSeries* s = Grid();
  // The pen is hidden first, so that finding it visible below shows that the dot frame switched it
  // on.
  s->Pen()->Hide();
  s->SetDotFrame(true);
  EXPECT_TRUE(s->GetDotFrame());
  EXPECT_TRUE(s->Pen()->GetVisible());
  // The two frame modes exclude each other: setting one clears the other, here and again in the
  // opposite direction further down.
  s->SetWireFrame(true);
  EXPECT_TRUE(s->GetWireFrame());
  EXPECT_FALSE(s->GetDotFrame());
  Record(s);
  const std::vector<TCanvasCall> quads = Log.Of("Quad3D");
  ASSERT_EQ(quads.size(), 4u);
  for (const TCanvasCall& q : quads) {
    // In a wire frame the brush is clear and the colour of the cell moves to the pen of the call.
    EXPECT_EQ(q.BrushStyle, bsClear);
    EXPECT_NE(q.PenStyle, psClear);
    EXPECT_NE(q.Pen, s->Pen()->GetColor()) << "the outline takes the cell colour";
  }

  s->SetDotFrame(true);
  EXPECT_FALSE(s->GetWireFrame());
  Record(s);
  EXPECT_TRUE(Log.Of("Quad3D").empty());
  const std::vector<TCanvasCall> dots = Log.Of("Pixel");
  // Shared corners are plotted once for each cell that touches them: the four outer points once,
  // the four edge midpoints twice and the centre four times, 4 + 8 + 4 = 16.
  ASSERT_EQ(dots.size(), 16u) << "four corners of four cells";
  for (const TCanvasCall& d : dots) {
    const auto [col, row] = CornerAt(*s, d.P[0], d.Z[0]);
    // A recorded Pixel call carries its depth in Z[0] and its colour in Z[1], hence the cast. Each
    // dot has the colour of its own point, not that of the cell's chosen corner.
    EXPECT_EQ(static_cast<TColor>(d.Z[1]), Colour(col, row)) << col << "," << row;
  }
}

TEST_F(SurfaceTest, SidesReachDownToTheFloor) {
  Chart->DepthAxis()->SetMinMax(0, 4);
  TSurfaceSeries* s = Grid();
  s->SideBrush()->SetStyle(bsSolid);
  // No grid colour can equal this one, because Colour always ends in 0x40. That lets the loop
  // below tell sides from cells.
  s->SideBrush()->SetColor(0x123456);
  Record(s);
  // The sides end at the smallest value of the series, here 4, and not at the end of the axis.
  const int32_t floor = YPix(s->YValues()->MinValue());
  int sides = 0;
  for (const TCanvasCall& q : Log.Of("Quad3D")) {
    if (q.Brush != 0x123456) continue;
    ++sides;
    // Points 0 and 3 of a side are its upper corners, and points 1 and 2 lie straight below them
    // on the floor.
    EXPECT_EQ(q.P[1], TPoint(q.P[0].X, floor));
    EXPECT_EQ(q.P[2], TPoint(q.P[3].X, floor));
  }
  EXPECT_EQ(sides, 6) << "left, right and front: two planes each";
  // Six side planes and the four cells of the surface itself.
  EXPECT_EQ(Log.Of("Quad3D").size(), 10u);
  const std::vector<TCanvasCall> closing = Log.Of("VertLine");
  // One vertical line is left to close the sides. It falls from point (3, 1), whose height is 3 +
  // 3 * 1 = 6, to the floor.
  ASSERT_EQ(closing.size(), 1u);
  EXPECT_EQ(closing[0].P[1].Y, floor);
  EXPECT_EQ(closing[0].P[0], TPoint(s->XValueToPixel(3), YPix(3 + 3 * 1)));
}

TEST_F(SurfaceTest, WaterFallDrawsTwoBandsPerRow) {
  auto* s = Grid<TWaterFallSeries>();
  EXPECT_TRUE(s->GetWaterFall());
  Record(s);
  // Unlike the sides of a surface, the bands reach down to the end of the vertical axis, whatever
  // the smallest value is.
  const int32_t bottom = Chart->LeftAxis()->EndPixel;
  const std::vector<TCanvasCall> bands = Log.Of("QuadAtDepth");
  // Three rows with two column gaps each give six bands.
  ASSERT_EQ(bands.size(), 6u);
  for (const TCanvasCall& b : bands) {
    EXPECT_EQ(b.P[2].Y, bottom);
    EXPECT_EQ(b.P[3].Y, bottom);
    // The bands are filled without an outline. The line along the top of each band is a separate
    // Line call, counted below.
    EXPECT_EQ(b.PenStyle, psClear);
  }
  EXPECT_EQ(Log.Of("Line").size(), 6u);
  // Neighbouring bands do not share a water line, so six bands give 6 * 2 = 12 and not the nine
  // that distinct points would give.
  EXPECT_EQ(Log.Of("VertLine").size(), 12u) << "a water line at both ends of every band";
  s->WaterLines()->Hide();
  Record(s);
  EXPECT_TRUE(Log.Of("VertLine").empty());

  // A copy of a water fall into a surface is a surface.
  auto* surface = Add<TSurfaceSeries>();
  // Assign brings over the hidden water lines, but the target stays a surface.
  surface->Assign(s);
  EXPECT_FALSE(surface->GetWaterFall());
  EXPECT_FALSE(surface->WaterLines()->GetVisible());
}

TEST_F(SurfaceTest, ATrue3DCanvasGetsTheCellsThroughItsCallback) {
  // Two points a side leave a single cell, so its text can be compared in full.
  TSurfaceSeries* s = Grid(2);
  Log.True3D = true;
  struct Case {
    bool Wire, Dot, ClearBrush;
    const char* First;
  };
  // A clear brush without a frame mode is passed on as style 1, the same as a wire frame.
  for (const Case& c : {Case{false, false, false, "style 0 colours"}, Case{true, false, false, "style 1 colours"},
                        Case{false, true, false, "style 2 colours"}, Case{false, false, true, "style 1 colours"}}) {
    // Both flags and the brush are set in each round, as the series is kept and would otherwise
    // carry over the mode of the round before.
    s->SetWireFrame(c.Wire);
    s->SetDotFrame(c.Dot);
    s->Brush()->SetStyle(c.ClearBrush ? bsClear : bsSolid);
    Record(s);
    // Entry 0 names the style and entry 2 holds the single cell, which is why the count must be
    // checked before indexing.
    ASSERT_EQ(Log.Cells.size(), 3u);
    EXPECT_EQ(Log.Cells[0], c.First);
  }
  // Cell (x, z) joins the points of columns x - 1 and x in row z.
  const std::string expect = std::to_string(s->XValueToPixel(1)) + " " + std::to_string(s->XValueToPixel(2)) + " " +
                             std::to_string(Colour(1, 2)) + " " + std::to_string(Colour(2, 2));
  EXPECT_EQ(Log.Cells[2], "2,2: " + expect);
  // Puts the recorder back to its ordinary mode.
  Log.True3D = false;
}

TEST_F(SurfaceTest, PointAtPixelFindsTheFrontMostCell) {
  // A high front row before a low back: in the projection the front cells
  // cover parts of the back ones.
  Chart->View3DOptions()->SetOrthogonal(true);
  Chart->View3DOptions()->SetOrthoAngle(45);
  Chart->DepthAxis()->SetMinMax(1, 4);
  Fix(0, 5, 0, 10);
  auto* s = Add<TSurfaceSeries>();
  // Rows 1 and 2 stand at 9 and rows 3 and 4 at 1: a high flat strip in front, a slope, then a low
  // flat strip.
  const double heights[4] = {9, 9, 1, 1};
  for (int z = 1; z <= 4; ++z)
    for (int x = 1; x <= 4; ++x) s->AddPointXYZ(x, heights[z - 1], z);
  Draw();
  // Taken after Draw, so that Project uses the projection of the picture just drawn.
  TCanvas3D& c = *Chart->GetCanvas();
  auto polygon = [&](int X0, int Z0) {
    std::vector<TPoint> p;
    // The offsets go round the cell. In a crossing order such as (0, 0), (1, 1) the outline would
    // fold over itself and the inside test would fail.
    for (const auto& [dx, dz] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}}) {
      const int32_t i = s->GridPoint(X0 + dx, Z0 + dz);
      p.push_back(c.Project(s->XValueToPixel(X0 + dx), YPix(s->YValues()->GetValue(i)), Depth(Z0 + dz)));
    }
    return p;
  };
  int overlapping = 0, checked = 0;
  for (int32_t y = 0; y < H; y += 2)
    for (int32_t x = 0; x < W; x += 2) {
      // Independently: among the rows with a cell under the pixel the lowest
      // is nearest; the walk from front to back reaches that cell first, from
      // its corner of the higher column and the lower row.
      std::set<int> rows;
      for (int z0 = 1; z0 <= 3; ++z0)
        for (int x0 = 1; x0 <= 3; ++x0)
          if (PlotProcs::PointInPolygon(TPoint(x, y), polygon(x0, z0))) rows.insert(z0);
      // With no cell under the pixel the series must report -1. Skipping the rest also keeps the
      // set from being read while empty.
      if (rows.empty()) {
        EXPECT_EQ(s->PointAtPixel(x, y), -1) << x << "," << y;
        continue;
      }
      // A std::set is ordered, so its first element is the lowest row.
      const int front = *rows.begin();
      int inFront = 0, col = -1;
      for (int x0 = 1; x0 <= 3; ++x0)
        if (PlotProcs::PointInPolygon(TPoint(x, y), polygon(x0, front))) ++inFront, col = x0;
      if (inFront != 1) continue;  // on the seam of two cells of one row
      overlapping += rows.size() > 1;
      ++checked;
      // The cell of columns 2..3 and rows 1..2, found as col = 2 and front = 1, must report point
      // (3, 1).
      EXPECT_EQ(s->PointAtPixel(x, y), s->GridPoint(col + 1, front)) << x << "," << y;
    }
  // These two counts keep the test from passing when the loop found nothing to compare.
  EXPECT_GT(checked, 100);
  EXPECT_GT(overlapping, 10) << "the picture must have cells behind cells";
}

TEST_F(SurfaceTest, SettingsGalleryAndChartFiles) {
  TSurfaceSeries* s = Grid();
  s->SetFastBrush(true);
  EXPECT_FALSE(s->GetFastBrush()) << "the platform has no device-context brush colour";

  std::vector<std::string> names;
  // Names arrive in the order of their numbers, and ApplyGalleryVariant takes such a number from
  // 0: for the surface 4 is "Sides" and 5 is "No Border".
  s->ListGalleryVariants([&](const std::string& N) { names.push_back(N); });
  EXPECT_EQ(names, (std::vector<std::string>{"Normal", "Color Range", "Wireframe", "Dot Frame", "Sides", "No Border"}));
  auto* w = Add<TWaterFallSeries>();
  names.clear();
  w->ListGalleryVariants([&](const std::string& N) { names.push_back(N); });
  EXPECT_EQ(names.back(), "No Lines");
  // Number 6 follows the six names of the plain surface, 0 to 5, and hides the water lines.
  w->ApplyGalleryVariant(w, 6);
  EXPECT_FALSE(w->WaterLines()->GetVisible());
  s->ApplyGalleryVariant(s, 4);
  EXPECT_EQ(s->SideBrush()->GetStyle(), bsSolid);
  s->ApplyGalleryVariant(s, 5);
  EXPECT_FALSE(s->Pen()->GetVisible());
  s->PrepareForGallery(true);
  EXPECT_EQ(s->Count(), 100);
  EXPECT_EQ(s->EditorFormName(), "TSurfaceSeriesEditor");
  EXPECT_EQ(w->EditorFormName(), "TWaterFallEditor");
  // The call goes to the series but changes the 3-D setting of its chart.
  w->ChangeView3D(false);
  EXPECT_FALSE(Chart->GetView3D());

  // Written and read back.
  auto* chart = Create<TChart>(nullptr);
  // This chart has no owner, so the test frees it at the end, as it does the one read back.
  chart->SetName("Surfaces");
  auto* a = Create<TSurfaceSeries>(chart);
  a->SetName("Hill");
  chart->AddSeries(a);
  // The values set from here on are the ones compared after reading, so a property lost in the
  // stream shows up as a difference.
  a->SetWireFrame(true);
  a->SetSmoothPalette(true);
  a->SetTransparency(30);
  a->SideLines()->Show();
  auto* b = Create<TWaterFallSeries>(chart);
  b->SetName("Falls");
  chart->AddSeries(b);
  b->WaterLines()->SetColor(clRed);
  TMemoryStream out;
  PlotStore::WritePlotStream(chart, out, true, true);
  TCustomChart* target = Create<TChart>(nullptr);
  // Writing leaves the position at the end of the stream. Without going back to the start there
  // would be nothing to read.
  out.SetPosition(0);
  PlotStore::ReadPlotStream(target, out, true, nullptr);
  ASSERT_EQ(target->SeriesCount(), 2);
  // The casts check that the series came back in order and in their own classes. A failed cast
  // gives null, which the assertion catches before the pointers are used.
  auto* ra = dynamic_cast<TSurfaceSeries*>(target->GetSeries(0));
  auto* rb = dynamic_cast<TWaterFallSeries*>(target->GetSeries(1));
  ASSERT_TRUE(ra && rb);
  EXPECT_TRUE(ra->GetWireFrame());
  EXPECT_TRUE(ra->GetSmoothPalette());
  EXPECT_EQ(ra->GetTransparency(), 30);
  EXPECT_TRUE(ra->SideLines()->GetVisible());
  EXPECT_FALSE(ra->GetWaterFall());
  EXPECT_TRUE(rb->GetWaterFall());
  EXPECT_EQ(rb->WaterLines()->GetColor(), clRed);
  target->Free();
  chart->Free();
}

// Pictures of one sample grid as a surface, a contour map and a colour grid,
// written for looking at by eye.
TEST(GridSeriesPictures, DISABLED_SavesSurfaceContourAndColourGrid) {
  // A plain TEST has no fixture to prepare the library, so the constants and the default palette
  // are set up here. The DISABLED_ prefix makes GoogleTest skip the test unless disabled tests are
  // asked for.
  PlotConst::Initialize();
  PlotProcs::SetDefaultPalette();
  const int32_t w = 480, h = 360;
  // Taking the common base class lets one function fill all three kinds of series with the same 24
  // x 24 points.
  auto fill = [](TCustom3DGridSeries* S) {
    for (int z = 1; z <= 24; ++z)
      for (int x = 1; x <= 24; ++x)
        S->AddPointXYZ(x, std::sin(x / 4.0) * std::cos(z / 5.0) + 0.02 * x, z);
  };
  auto save = [&](TChart* Chart, const std::string& Name) {
    TBitmap bitmap(w, h);
    Chart->SetBounds(w, h);
    Chart->DrawTo(*bitmap.GetCanvas(), TRect(0, 0, w, h));
    ImageFiles::TRawImage raw;
    raw.Width = w;
    raw.Height = h;
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        // A TColor has red in its lowest byte, while the raw image wants alpha, red, green and
        // blue from the top down. Red and blue therefore change places: 0x0000FF becomes
        // 0xFFFF0000.
        const TColor c = bitmap.GetPixelColor(x, y) & 0xFFFFFF;
        raw.Pixels.push_back(0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF));
      }
    ImageFiles::WriteFileBytes(Name, ImageFiles::WritePng(raw));
  };
  {
    auto* chart = Create<TChart>(nullptr);
    chart->View3DOptions()->SetOrthogonal(false);
    chart->View3DOptions()->SetElevation(330);
    chart->View3DOptions()->SetRotation(330);
    chart->View3DOptions()->SetPerspective(20);
    chart->SetChart3DPercent(60);
    auto* s = Create<TSurfaceSeries>(chart);
    chart->AddSeries(s);
    fill(s);
    // The colour range is switched off and the palette on, so that the rainbow style set next can
    // colour the cells.
    s->SetUseColorRange(false);
    s->SetUsePalette(true);
    s->SetPaletteStyle(TPlotPaletteStyle::psRainbow);
    s->SideBrush()->SetStyle(bsSolid);
    s->SideBrush()->SetColor(0xA0A0A0);
    save(chart, testing::TempDir() + "grid_surface.png");
    chart->Free();
  }
  {
    auto* chart = Create<TChart>(nullptr);
    // The contour map and the colour grid are drawn flat, without the 3-D view of the surface.
    chart->SetView3D(false);
    auto* s = Create<TContourSeries>(chart);
    chart->AddSeries(s);
    fill(s);
    s->SetNumLevels(12);
    s->SetColorEachPoint(false);
    s->Smoothing()->SetActive(true);
    save(chart, testing::TempDir() + "grid_contour.png");
    chart->Free();
  }
  {
    auto* chart = Create<TChart>(nullptr);
    chart->SetView3D(false);
    auto* s = Create<TColorGridSeries>(chart);
    chart->AddSeries(s);
    fill(s);
    s->SetCenteredPoints(true);
    save(chart, testing::TempDir() + "grid_colorgrid.png");
    chart->Free();
  }
}

}  // namespace

}  // namespace PlotSurfaSurfaceTests
