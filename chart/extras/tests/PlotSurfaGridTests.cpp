// The 3-D grid series base: the grid index (regular and irregular, bounded),
// cell corners, generated values and copying between grid series.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "chart/engine/PlotEngine.h"
#include "chart/extras/PlotSurfaGrid.h"
#include "chart/series/PlotGalleryPanel.h"
#include "chart/series/PlotMapSeries.h"
#include "platform/ui/Forms.h"

namespace PlotSurfaGridTests {

namespace {

// Checks how the grid series turns loose points into a table of point numbers by column and row,
// and how cells, generated values and copies use that table. Series builds a series from X and Z
// positions, PrepareDraw fills GridIndex, and ExpectIndex compares every entry with the expected
// table. Columns and rows count from 1; entry 0 in either direction holds -1, as does a place
// without a point. The last test covers the view that gallery charts of palette series are given.
struct Pt {
  double X, Z;
};

class GridSeriesTest : public ::testing::Test {
protected:
  // The series are created with this owner and not freed one by one; freeing it in TearDown
  // releases them.
  void SetUp() override { Owner = new TComponent(nullptr); }
  void TearDown() override { Owner->Free(); }
  TCustom3DGridSeries* Series(const std::vector<Pt>& Points = {}, bool Irregular = false) {
    auto* s = Create<TCustom3DGridSeries>(Owner);
    s->SetIrregularGrid(Irregular);
    for (const Pt& p : Points) s->AddPointXYZ(p.X, 1, p.Z);
    return s;
  }
  // Every entry of the grid index, checked against the expected points.
  static void ExpectIndex(const TCustom3DGridSeries& S, int32_t NumX, int32_t NumZ,
                          const std::vector<std::vector<int32_t>>& Expected) {
    // A failed ASSERT leaves this helper but not the test that called it, so the loop never
    // indexes a table of the wrong size.
    ASSERT_EQ(S.GetNumXValues(), NumX);
    ASSERT_EQ(S.GetNumZValues(), NumZ);
    ASSERT_EQ(S.GridIndex.size(), static_cast<size_t>(NumX + 1));
    for (int32_t x = 0; x <= NumX; ++x) {
      ASSERT_EQ(S.GridIndex[x].size(), static_cast<size_t>(NumZ + 1));
      for (int32_t z = 0; z <= NumZ; ++z) {
        const int32_t want = x == 0 || z == 0 ? -1 : Expected[x - 1][z - 1];
        EXPECT_EQ(S.GridIndex[x][z], want) << "column " << x << " row " << z;
      }
    }
  }
  // The sample surface, written out independently.
  static double Sample(int32_t X, int32_t Z, int32_t NX, int32_t NZ) {
    // For X = 3, Z = 2 on a 5 x 5 grid: a = cos(3), b = cos(2), and the result is 0.490 + 0.173 -
    // cos(0.8), about -0.033.
    const double a = std::cos(X / (0.2 * NX)), b = std::cos(Z / (0.2 * NZ));
    return 0.5 * a * a + b * b - std::cos(Z / (0.5 * NZ));
  }
  TComponent* Owner = nullptr;
};

TEST_F(GridSeriesTest, NewSeriesIsEmptyWithAnElevenByElevenIndexOfMissingPoints) {
  TCustom3DGridSeries* s = Series();
  EXPECT_EQ(s->Count(), 0);
  ExpectIndex(*s, 10, 10, std::vector<std::vector<int32_t>>(10, std::vector<int32_t>(10, -1)));
  // Without sorting, a point keeps the number it was added under, and those numbers are what the
  // grid index stores.
  EXPECT_EQ(s->XValues()->GetOrder(), loNone);
  EXPECT_EQ(s->NumSampleValues(), 10);
}

TEST_F(GridSeriesTest, FillsTheIndexFromThePointPositions) {
  struct Case {
    const char* Name;
    bool Irregular;
    std::vector<Pt> Points;
    int32_t NumX, NumZ;
    std::vector<std::vector<int32_t>> Index;  // [column][row]
  };
  // On a regular grid the column is the rounded X less the smallest, plus 1. With X from 3 to 7,
  // point 0 at (5, 1) lands in column 3, row 1. An irregular grid ranks the distinct values
  // instead, so 0.1, 0.1000001 and 5 become columns 1, 2 and 3.
  const Case cases[] = {
      // 1.5 and 2.5 both round to 2 (ties to even): the later point wins.
      {"ties to even", false, {{1.5, 0}, {2.5, 0}}, 1, 1, {{1}}},
      {"-0.5 and 0.5 both 0", false, {{-0.5, 3}, {0.5, 3}}, 1, 1, {{1}}},
      {"X 3..7 gives 5 columns", false, {{5, 1}, {3, 1}, {7, 2}, {4, 2}, {6, 1}}, 5, 2,
       {{1, -1}, {-1, 3}, {0, -1}, {4, -1}, {-1, 2}}},
      {"negative positions", false, {{-2, -1}, {-1, 0}}, 2, 2, {{0, -1}, {-1, 1}}},
      {"near values stay distinct", true, {{0.1, 0}, {0.1000001, 0}, {5, 0}}, 3, 1, {{0}, {1}, {2}}},
      {"ranked ascending", true, {{5, 2.5}, {0.1, 0.2}, {0.1000001, 2.5}, {5, 0.2}}, 3, 2,
       {{1, -1}, {-1, 2}, {3, 0}}},
      {"same position, later wins", true, {{1, 1}, {1, 1}}, 1, 1, {{1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TCustom3DGridSeries* s = Series(c.Points, c.Irregular);
    // Adding points does not place them; the index is filled here.
    s->PrepareDraw();
    ExpectIndex(*s, c.NumX, c.NumZ, c.Index);
  }
}

TEST_F(GridSeriesTest, SpreadsThatWouldNeedAHugeIndexOrValuesNotFiniteIndexNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // The limit is on columns times rows: ten million columns fail with a single row, and 3201 x
  // 3201 is over ten million cells.
  const std::vector<Pt> cases[] = {
      {{0, 0}, {1e7, 0}},           // one row, ten million columns
      {{0, 0}, {3200, 3200}},       // 3201 x 3201 cells
      {{45000, 0}, {46000, 1e300}}, // dates against a huge depth
      {{0, 0}, {nan, 1}},
      {{0, inf}, {1, 1}},
  };
  for (const auto& points : cases) {
    TCustom3DGridSeries* s = Series(points);
    s->PrepareDraw();
    // No expected entries are needed: with a size of 0 x 0 only the unused entry [0][0] is left,
    // and it must be -1.
    ExpectIndex(*s, 0, 0, {});
    EXPECT_FALSE(s->GetCellCorners(1, 1));
  }
  // Just inside the bound the index is built.
  TCustom3DGridSeries* s = Series({{0, 0}, {1000, 1000}});
  s->PrepareDraw();
  // The positions 0 to 1000 count both ends, so there are 1001 columns, and point 1 takes the last
  // place.
  EXPECT_EQ(s->GetNumXValues(), 1001);
  EXPECT_EQ(s->GridIndex[1001][1001], 1);
}

TEST_F(GridSeriesTest, IrregularFillLeavesPointsThatAreNotFiniteOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TCustom3DGridSeries* s = Series({{2, 0}, {nan, 0}, {1, 0}}, true);
  s->PrepareDraw();
  // Point 1 is dropped, and the others are ranked as X = 1 (point 2) and X = 2 (point 0). On a
  // regular grid a single such value empties the whole index.
  ExpectIndex(*s, 2, 1, {{2}, {0}});
}

TEST_F(GridSeriesTest, CellCornersFollowTheWalkingDirection) {
  // A 3 x 3 regular grid with points in row-major order: index = (z-1)*3 + (x-1).
  std::vector<Pt> points;
  for (int z = 1; z <= 3; ++z)
    for (int x = 1; x <= 3; ++x) points.push_back({double(x), double(z)});
  TCustom3DGridSeries* s = Series(points);
  s->PrepareDraw();
  auto at = [](int x, int z) { return (z - 1) * 3 + (x - 1); };
  struct Case {
    int32_t XStep, ZStep, X, Z;
  };
  // Each start leaves room for its steps. From (2, 3) with steps 1 and -1, the corners are points
  // 7, 8, 5 and 4.
  for (const Case& c : {Case{1, 1, 1, 1}, Case{-1, 1, 3, 1}, Case{1, -1, 2, 3}, Case{-1, -1, 3, 3}}) {
    s->XStep = c.XStep;
    s->ZStep = c.ZStep;
    ASSERT_TRUE(s->GetCellCorners(c.X, c.Z));
    // Corner0 is the cell's own point, Corner1 the next along X, Corner2 the one diagonally across
    // and Corner3 the next along Z, so the four run around the cell whichever way the steps go.
    EXPECT_EQ(s->Corner0, at(c.X, c.Z));
    EXPECT_EQ(s->Corner1, at(c.X + c.XStep, c.Z));
    EXPECT_EQ(s->Corner2, at(c.X + c.XStep, c.Z + c.ZStep));
    EXPECT_EQ(s->Corner3, at(c.X, c.Z + c.ZStep));
  }
  // Cells reaching past the grid have missing corners, never read outside it.
  s->XStep = s->ZStep = 1;
  // Column 3 is the last, and the step to column 4 finds no corner.
  EXPECT_FALSE(s->GetCellCorners(3, 1));
  EXPECT_FALSE(s->GetCellCorners(1, 3));
  EXPECT_FALSE(s->GetCellCorners(-5, 99));
}

TEST_F(GridSeriesTest, AMissingCornerStopsTheLookUpAndKeepsTheLaterCorners) {
  TCustom3DGridSeries* s = Series({{2, 1}, {1, 2}, {2, 2}});  // (1, 1) missing
  s->PrepareDraw();
  // No point has these numbers, so a corner still holding one was not written by the look-up.
  s->Corner1 = 11, s->Corner2 = 12, s->Corner3 = 13;
  EXPECT_FALSE(s->GetCellCorners(1, 1));
  EXPECT_EQ(s->Corner0, -1);
  EXPECT_EQ(s->Corner1, 11);
  EXPECT_EQ(s->Corner2, 12);
  EXPECT_EQ(s->Corner3, 13);
  // A missing second corner: the first is looked up, the third and fourth kept.
  s->XStep = -1;
  // Corner0 is point 2 and Corner1 is point 1 at (1, 2). The look-up then stops at Corner2
  // whichever way ZStep points, because row 3 is outside the grid and (1, 1) has no point. Corner3
  // keeps its old 13.
  EXPECT_FALSE(s->GetCellCorners(2, 2));
  EXPECT_EQ(s->Corner0, 2);
  EXPECT_EQ(s->Corner1, 1);
  EXPECT_EQ(s->Corner2, -1);
  EXPECT_EQ(s->Corner3, 13);
}

TEST_F(GridSeriesTest, ChangingTheGridSizeClearsAndGeneratesWhenItCan) {
  // The three cases are no source of values, a handler, and design mode, where the sample surface
  // supplies them.
  enum Generator { None, Event, Designing };
  for (Generator g : {None, Event, Designing}) {
    SCOPED_TRACE(g);
    TCustom3DGridSeries* s = Series({{1, 1}, {2, 2}});
    if (g == Event) s->OnGetYValue = [](TChartSeries*, int32_t X, int32_t Z) { return 100.0 * X + Z; };
    if (g == Designing) s->ComponentState.Include(TComponentStateItem::csDesigning);
    s->SetNumXValues(10);  // the same value: nothing happens
    EXPECT_EQ(s->Count(), 2);
    // A new size clears the points. With a source of values the grid is refilled at once, 4 x 10 =
    // 40 points; without one it stays empty at the new size.
    s->SetNumXValues(4);
    EXPECT_EQ(s->GetNumXValues(), 4);
    EXPECT_EQ(s->GetNumZValues(), 10);
    if (g == None) {
      EXPECT_EQ(s->Count(), 0);
      ExpectIndex(*s, 4, 10, std::vector<std::vector<int32_t>>(4, std::vector<int32_t>(10, -1)));
      continue;
    }
    ASSERT_EQ(s->Count(), 40);
    // Rows outer, columns inner; X and Z are the grid positions.
    for (int32_t i = 0; i < 40; ++i) {
      const int32_t x = i % 4 + 1, z = i / 4 + 1;
      EXPECT_EQ(s->XValues()->GetValue(i), x);
      EXPECT_EQ(s->GetZValue(i), z);
      // The handler's value tells column from row: point 6 is column 3, row 2 and must be 302,
      // where swapped arguments would give 203.
      const double y = g == Event ? 100.0 * x + z : Sample(x, z, 4, 10);
      EXPECT_NEAR(s->YValues()->GetValue(i), y, 1e-12);
    }
    // Generating values also has to leave a complete palette behind.
    EXPECT_EQ(static_cast<int32_t>(s->Palette().size()), s->GetPaletteSteps());
    s->SetNumZValues(3);
    EXPECT_EQ(s->Count(), 12);
  }
}

TEST_F(GridSeriesTest, SampleValuesFillASquareGridInSampleModeOnly) {
  TCustom3DGridSeries* s = Series();
  EXPECT_EQ(s->CalcYValue(3, 4), 0);  // no generator: zero
  bool modeDuring = false;
  s->OnGetYValue = [&](TChartSeries* Sender, int32_t, int32_t) {
    // The flag is read inside the handler because it is on only while the values are being
    // generated.
    modeDuring = static_cast<TCustom3DGridSeries*>(Sender)->SampleMode;
    return 1.0;
  };
  s->FillSampleValues(6);
  EXPECT_EQ(s->Count(), 36);
  EXPECT_TRUE(modeDuring);
  EXPECT_FALSE(s->SampleMode);
  // With the handler gone the series falls back on the sample surface, although it is not in
  // design mode, because sample mode is on during the call.
  s->OnGetYValue = nullptr;
  s->AddSampleValues(5);
  ASSERT_EQ(s->Count(), 25);
  // Point 7 lies in column 7 % 5 + 1 = 3 and row 7 / 5 + 1 = 2.
  EXPECT_NEAR(s->YValues()->GetValue(7), Sample(3, 2, 5, 5), 1e-12);
  s->AddSampleValues(0);  // nothing asked: nothing changes
  EXPECT_EQ(s->Count(), 25);
}

TEST_F(GridSeriesTest, AFailingGeneratorRestoresSampleModeAndTheGrowthStep) {
  TCustom3DGridSeries* s = Series();
  // The growth step is shared by the whole engine, so a value left behind here would reach other
  // series too.
  const int32_t step = PlotEngine::PlotValuesGrowStep;
  int32_t stepDuring = 0;
  s->OnGetYValue = [&](TChartSeries*, int32_t X, int32_t Z) -> double {
    stepDuring = PlotEngine::PlotValuesGrowStep;
    // Rows are the outer loop, so this throws at the ninth of 49 points, with the fill well under
    // way.
    if (X == 2 && Z == 2) throw std::runtime_error("no value");
    return 0;
  };
  EXPECT_THROW(s->AddSampleValues(7), std::runtime_error);
  // During the fill the step equals the number of points to come, 7 * 7.
  EXPECT_EQ(stepDuring, 49);
  EXPECT_FALSE(s->SampleMode);
  EXPECT_EQ(PlotEngine::PlotValuesGrowStep, step);
}

TEST_F(GridSeriesTest, CopiesFromGridSeriesOnly) {
  TCustom3DGridSeries* source = Series({{10, 5}, {11, 5}, {10, 6}, {11, 6}});
  source->SetIrregularGrid(true);
  // Fills in the source's grid size, which the copies below take over.
  source->PrepareDraw();
  EXPECT_EQ(source->GetNumXValues(), 2);
  TCustom3DGridSeries* copy = Series();
  EXPECT_TRUE(copy->AcceptsDataSource(source));
  auto* plain = Create<TCustom3DPaletteSeries>(Owner);
  EXPECT_FALSE(copy->AcceptsDataSource(plain));
  copy->AddValues(source);
  ASSERT_EQ(copy->Count(), 4);
  // The copy was never prepared for drawing, so AddValues itself must have brought the index up to
  // date.
  ExpectIndex(*copy, 2, 2, {{0, 2}, {1, 3}});

  TCustom3DGridSeries* assigned = Series();
  assigned->Assign(source);
  EXPECT_EQ(assigned->GetNumXValues(), 2);
  EXPECT_EQ(assigned->GetNumZValues(), 2);
  // Assign carries the grid settings over, including the irregular flag, which a new series does
  // not have set.
  EXPECT_TRUE(assigned->GetIrregularGrid());
}


// The gallery sets up the chart of every palette series type through the
// series' gallery 3-D view: the chart seen from above, or tilted when the
// gallery shows 3-D; map, water-fall and colour-grid charts then follow the
// gallery's own 3-D flag.
TEST(PaletteGalleryView, GalleryChartsOfPaletteSeriesTakeTheirGalleryView) {
  Forms::EnsureToolkit();
  struct Case {
    TClass SeriesClass;
    bool Gallery3D;
    bool View3D;
    bool PaletteView;  // zoom 60, vertical offset -2, rotation/elevation/perspective by the flag
  };
  // A surface stays 3-D even in a flat gallery, while the map, water-fall and colour-grid types
  // turn flat with it. The flat map is the one case whose view options are not checked.
  const Case cases[] = {
      {TCustom3DPaletteSeries::StaticClass(), true, true, true},
      {TCustom3DPaletteSeries::StaticClass(), false, true, true},
      {TSurfaceSeries::StaticClass(), false, true, true},
      {TMapSeries::StaticClass(), true, true, true},
      {TMapSeries::StaticClass(), false, false, false},
      {TWaterFallSeries::StaticClass(), false, false, true},
      {TWaterFallSeries::StaticClass(), true, true, true},
      {TColorGridSeries::StaticClass(), false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.SeriesClass->ClassName() << ", gallery 3-D " << c.Gallery3D);
    auto* panel = Create<TChartGalleryPanel>(nullptr);
    panel->SetBounds(0, 0, 400, 300);
    // Set before the chart is created, because CreateGalleryChart chooses the view from this flag.
    panel->SetView3D(c.Gallery3D);
    TPlotSeriesType type;
    type.SeriesClassRef = c.SeriesClass;
    TGalleryChart* chart = panel->CreateGalleryChart(type);
    EXPECT_EQ(chart->GetView3D(), c.View3D);
    if (c.PaletteView) {
      const TView3DOptions& v = *chart->View3DOptions();
      EXPECT_EQ(v.GetZoom(), 60);
      EXPECT_EQ(v.GetVertOffset(), -2);
      EXPECT_EQ(v.GetRotation(), c.Gallery3D ? 335 : 0);
      // An elevation of 270 with no rotation or perspective looks straight down on the grid; 340
      // with a rotation of 335 is the tilted view.
      EXPECT_EQ(v.GetElevation(), c.Gallery3D ? 340 : 270);
      EXPECT_EQ(v.GetPerspective(), c.Gallery3D ? 160 : 0);
    }
    if (c.SeriesClass == TColorGridSeries::StaticClass()) {
      EXPECT_TRUE(chart->GetClipPoints());
    }
    panel->Free();
  }
}

}  // namespace

}  // namespace PlotSurfaGridTests
