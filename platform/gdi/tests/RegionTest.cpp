// Regions: combining, hit tests, and the same pixels as the shapes they come from.

#include "TestPicture.h"

namespace RegionTest {

namespace {

TEST(Region, CombineModes) {
  const TRegion a = TRegion::CreateRectRgn(0, 0, 10, 10), b = TRegion::CreateRectRgn(5, 5, 15, 15);
  // The probes tell the parts apart: (2, 2) lies only in a, (7, 7) in both and (12, 12) only in b.
  // Box is the bounding box, so RGN_DIFF keeps all of {0, 0, 10, 10} although the corner from (5,
  // 5) on is cut out; that missing corner makes it COMPLEXREGION.
  const struct {
    int Mode;
    int Complexity;
    TRect Box;
    bool At2, At7, At12;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, false, true, false},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, true, true, true},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, true, false, true},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, true, false, false},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, true, true, false},
  };
  for (const auto& k : cases) {
    TRegion r;
    EXPECT_EQ(r.Combine(a, b, k.Mode), k.Complexity) << "mode " << k.Mode;
    EXPECT_EQ(r.GetRgnBox(), k.Box) << "mode " << k.Mode;
    EXPECT_EQ(r.PtInRegion(2, 2), k.At2) << "mode " << k.Mode;
    EXPECT_EQ(r.PtInRegion(7, 7), k.At7) << "mode " << k.Mode;
    EXPECT_EQ(r.PtInRegion(12, 12), k.At12) << "mode " << k.Mode;
  }
  // Starts as a copy of a, so that the comparison after the failed call has known contents to
  // find.
  TRegion r = a;
  EXPECT_EQ(r.Combine(a, b, 99), RGN_ERROR);
  EXPECT_EQ(r, a);  // unchanged by a bad mode
  EXPECT_EQ(TRegion().Complexity(), NULLREGION);
  EXPECT_EQ(TRegion::CreateRectRgn(10, 10, 0, 0), a);  // corners in any order
}

TEST(Region, RightAndBottomEdgesAreOutside) {
  const TRegion r = TRegion::CreateRectRgn(2, 3, 6, 8);
  EXPECT_TRUE(r.PtInRegion(2, 3));
  EXPECT_TRUE(r.PtInRegion(5, 7));
  EXPECT_FALSE(r.PtInRegion(6, 7));
  EXPECT_FALSE(r.PtInRegion(5, 8));
  TRegion moved = r;
  moved.Offset(10, -3);
  EXPECT_EQ(moved.GetRgnBox(), Rect(12, 0, 16, 5));
}

TEST_F(PictureTest, PolygonRegionCoversWhatTheNullPenPolygonFills) {
  // The star's outline crosses itself, so the two fill modes differ: WINDING fills the middle and
  // ALTERNATE leaves it open.
  const std::vector<TPoint> star = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  for (int mode : {ALTERNATE, WINDING}) {
    Reset(40, 40);
    // An outline would ink pixels along the edges that the region does not cover.
    c->Pen->SetStyle(psClear);
    c->Brush->SetColor(clRed);
    dc()->SetPolyFillMode(mode);
    c->Polygon(star);
    const auto filled = Snapshot();
    Reset(40, 40);
    c->Brush->SetColor(clRed);
    dc()->FillRgn(TRegion::CreatePolygonRgn(star, mode), dc()->GetBrush());
    EXPECT_EQ(Snapshot(), filled) << "fill mode " << mode;
  }
  // Two points enclose no area, which gives an empty region.
  EXPECT_TRUE(TRegion::CreatePolygonRgn(star.data(), 2, ALTERNATE).IsEmpty());
}

TEST(Region, PolygonReachingBeyondTheDeviceRangeKeepsThePartWithinIt) {
  // Spans wider than an integer holds: the region keeps what lies within the
  // device coordinate range, its middle included.
  const int32_t far = 2100000000;
  // The band is 4200000000 wide, more than the 2147483647 an int32_t can hold, so its width cannot
  // be computed in that type.
  const TRegion band = TRegion::CreatePolygonRgn({{-far, 3}, {far, 3}, {far, 9}, {-far, 9}}, ALTERNATE);
  EXPECT_TRUE(band.PtInRegion(0, 5));
  EXPECT_TRUE(band.PtInRegion(-1000000, 8));
  EXPECT_FALSE(band.PtInRegion(0, 9));
  // Only the sides are cut, to 1 << 29 either way; the rows stay 3 to 8.
  EXPECT_EQ(band.GetRgnBox(), Rect(-(1 << 29), 3, 1 << 29, 9));
  EXPECT_EQ(band.Complexity(), SIMPLEREGION);
}

TEST_F(PictureTest, FontsAndPensScaleWithTheMapping) {
  c->Font->SetName("Arial");
  c->Font->SetHeight(-20);
  // Measured before the mapping changes, as the reference for both checks below.
  const int plain = c->GetHandle()->GetTextMetrics().tmHeight;
  TDeviceContext* d = dc();
  d->SetMapMode(MM_ANISOTROPIC);
  // Two logical units now make one pixel.
  d->SetWindowExtEx(2, 2);
  d->SetViewportExtEx(1, 1);
  // Text drawn at half scale measures the same in logical units, half in pixels.
  EXPECT_NEAR(d->GetTextMetrics().tmHeight, plain, 2);
  // Keeps the text's background unfilled, so Bounds measures the glyphs alone.
  c->Brush->SetStyle(bsClear);
  c->TextOut(0, 0, "Hg");
  EXPECT_LE(Bounds().Bottom, plain / 2 + 2);
}

}  // namespace

}  // namespace RegionTest
