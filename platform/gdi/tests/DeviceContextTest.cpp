// Mix modes, clipping, fill modes, brushes, mapping, paths, blits and blending.

#include "TestPicture.h"

namespace DeviceContextTest {

namespace {

// Something to draw over: shapes in several colours.
void Scenery(TCanvas& c) {
  c.Brush->SetColor(clRed);
  c.Rectangle(2, 2, 20, 15);
  c.Brush->SetColor(RGB(30, 160, 90));
  c.Ellipse(10, 8, 35, 30);
  c.Pen->SetColor(clBlue);
  c.MoveTo(0, 39);
  c.LineTo(39, 0);
  // Back to black, so that later frames do not come out blue. The brush stays green, which is why
  // the tests that fill after Scenery set their own brush first.
  c.Pen->SetColor(clBlack);
}

// An inverting pen undoes itself: drawing the same figure twice flips each touched pixel an even
// number of times. That holds even where the line crosses the frame, near (6,4) and (30,18), since
// those pixels are flipped twice per pass and four times in all.
TEST_F(PictureTest, RubberBandDrawnTwiceRestoresThePicture) {
  Scenery(*c);
  const auto before = Snapshot();
  for (TPenMode mode : {pmXor, pmNotXor, pmNot}) {
    c->Pen->SetMode(mode);
    // Black under not-xor gives NOT(d xor 0) = NOT d, and white under xor gives the same
    // inversion. Black under plain xor would change nothing, and the loop would then pass without
    // testing anything. pmNot ignores the pen colour.
    c->Pen->SetColor(mode == pmNotXor ? clBlack : clWhite);
    // Clear brush, so that only frame and line pixels take part.
    c->Brush->SetStyle(bsClear);
    for (int pass = 0; pass < 2; ++pass) {
      c->Rectangle(5, 4, 31, 27);
      c->MoveTo(1, 1);
      c->LineTo(33, 20);
    }
    EXPECT_EQ(Snapshot(), before) << "pen mode " << int(mode);
  }
  // One pass changes the picture.
  c->Pen->SetMode(pmXor);
  // Guards the loop above, which would also pass if nothing were drawn. The pen is still white
  // from the last round, so xor visibly inverts the frame.
  c->Rectangle(5, 4, 31, 27);
  EXPECT_NE(Snapshot(), before);
}

TEST_F(PictureTest, XorRectangleWithBrushTouchesEachPixelOnce) {
  Scenery(*c);
  const auto before = Snapshot();
  c->Pen->SetMode(pmXor);
  c->Pen->SetColor(clWhite);
  c->Brush->SetColor(clWhite);
  c->Rectangle(5, 4, 31, 27);
  c->Rectangle(5, 4, 31, 27);
  // The picture can only come back if the brush goes through the pen mode as well: a plain white
  // fill would leave the interior white and wipe out Scenery's shapes there.
  EXPECT_EQ(Snapshot(), before);
}

// Counts follow from half-open rectangles: the clip holds columns 10..19 and rows 10..14, so 10 x
// 5 = 50 pixels.
TEST_F(PictureTest, DrawingStaysInsideTheClip) {
  dc()->IntersectClipRect(10, 10, 20, 15);
  c->Brush->SetColor(clRed);
  c->FillRect(Rect(0, 0, 40, 40));
  EXPECT_EQ(BoundsOf(clRed), Rect(10, 10, 20, 15));
  EXPECT_EQ(Count(clRed), 50);
  // Excluding a hole, then selecting no clip at all.
  dc()->ExcludeClipRect(12, 11, 14, 13);
  c->Brush->SetColor(clBlue);
  c->FillRect(Rect(0, 0, 40, 40));
  // The hole is 2 x 2 pixels inside the clip, leaving 50 - 4 = 46. Its pixels keep the red of the
  // first fill, as the next check shows.
  EXPECT_EQ(Count(clBlue), 46);
  EXPECT_EQ(At(12, 11), clRed);
  dc()->SelectClipRgn(nullptr);
  c->Brush->SetColor(clLime);
  c->FillRect(Rect(0, 0, 40, 40));
  // Without a clip the whole 40 x 40 surface is filled, including the hole and all that lay
  // outside the earlier clip.
  EXPECT_EQ(Count(clLime), 1600);
}

// Draws a shape directly, then fills the whole surface through a clip region made from the same
// numbers, and compares complete snapshots. Changing the scan conversion of one side without the
// other breaks this test.
TEST_F(PictureTest, ClipRegionsCoverWhatTheirShapesFill) {
  // An elliptic clip region covers the pixels a null-pen ellipse fills.
  c->Pen->SetStyle(psClear);
  c->Brush->SetColor(clRed);
  c->Ellipse(3, 4, 30, 25);
  const auto ellipse = Snapshot();
  Reset(40, 40);
  const TRegion rgn = TRegion::CreateEllipticRgn(3, 4, 30, 25);
  dc()->SelectClipRgn(&rgn);
  c->Brush->SetColor(clRed);
  c->FillRect(Rect(0, 0, 40, 40));
  EXPECT_EQ(Snapshot(), ellipse);
  // The same for round rectangles.
  Reset(40, 40);
  // This reference needs Reset to have dropped the elliptic clip as well as the picture. With the
  // clip still selected, the round rectangle would lose its corners and differ from the fill
  // below.
  c->Pen->SetStyle(psClear);
  c->Brush->SetColor(clRed);
  c->RoundRect(3, 4, 30, 25, 12, 9);
  const auto round = Snapshot();
  Reset(40, 40);
  const TRegion rr = TRegion::CreateRoundRectRgn(3, 4, 30, 25, 12, 9);
  dc()->SelectClipRgn(&rr);
  c->Brush->SetColor(clRed);
  c->FillRect(Rect(0, 0, 40, 40));
  EXPECT_EQ(Snapshot(), round);
}

TEST_F(PictureTest, SaveDCAndRestoreDCBringBackClipAndMapping) {
  const int level = dc()->SaveDC();
  dc()->IntersectClipRect(0, 0, 5, 5);
  dc()->SetViewportOrgEx(3, 3);
  dc()->SetROP2(R2_XORPEN);
  // Restoring by absolute level undoes the clip, the viewport origin and the raster operation in
  // one step, and takes the saved state off the stack.
  EXPECT_TRUE(dc()->RestoreDC(level));
  EXPECT_EQ(dc()->GetROP2(), R2_COPYPEN);
  EXPECT_EQ(dc()->GetViewportOrgEx(), Point(0, 0));
  TRegion r;
  // 0 means that no clip region is selected, which differs from an empty region that would block
  // all drawing.
  EXPECT_EQ(dc()->GetClipRgn(r), 0);
  EXPECT_FALSE(dc()->RestoreDC(level));  // nothing left to restore
  // Relative levels.
  dc()->SaveDC();
  dc()->SetTextColor(clRed);
  dc()->SaveDC();
  dc()->SetTextColor(clBlue);
  // -1 goes back to the most recent save only. Red was set before that save and blue after it, so
  // red returns while the outer save stays on the stack.
  EXPECT_TRUE(dc()->RestoreDC(-1));
  EXPECT_EQ(dc()->GetTextColor(), clRed);
}

// At row 20 (centre y 20.5) the star's edges cross at x of about 10.6, 14.0, 26.0 and 29.4, with
// directions -1, -1, +1, +1. Alternate fill pairs the crossings and paints columns 11..13 and
// 26..28, leaving the middle open. Winding sums to -1, -2, -1, 0 and so paints one span from the
// first crossing to the last.
TEST_F(PictureTest, EvenOddAndWindingFillDifferInTheStarsCentre) {
  const std::vector<TPoint> star = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  c->Pen->SetStyle(psClear);
  c->Brush->SetColor(clRed);
  dc()->SetPolyFillMode(ALTERNATE);
  c->Polygon(star);
  EXPECT_EQ(At(20, 20), clWhite);
  // In the upper tip only two edges cross the row, so both fill modes paint it.
  EXPECT_EQ(At(20, 8), clRed);
  dc()->SetPolyFillMode(WINDING);
  // Drawn over the first star without a reset: the centre was just checked to be white, so red
  // there can only come from the winding rule.
  c->Polygon(star);
  EXPECT_EQ(At(20, 20), clRed);
}

TEST_F(PictureTest, HatchBrushesFollowTheirPatternEveryEightPixels) {
  struct TCase {
    TBrushStyle Style;
    std::function<bool(int, int)> Line;
  };
  // Expected line pixels by position, with the pattern anchored at (0,0). The backward diagonal,
  // for instance, passes through (0,7) and (7,0), where x + y is 7. Adding 64 keeps the dividend
  // positive, as x - y goes down to -23.
  const TCase cases[] = {
      {bsHorizontal, [](int, int y) { return y % 8 == 0; }},
      {bsVertical, [](int x, int) { return x % 8 == 0; }},
      {bsFDiagonal, [](int x, int y) { return (x - y + 64) % 8 == 0; }},
      {bsBDiagonal, [](int x, int y) { return (x + y) % 8 == 7; }},
      {bsCross, [](int x, int y) { return x % 8 == 0 || y % 8 == 0; }},
      {bsDiagCross, [](int x, int y) { return (x - y + 64) % 8 == 0 || (x + y) % 8 == 7; }},
  };
  for (const TCase& k : cases) {
    // 24 pixels hold three periods in both directions, so an error in the repeat shows as well as
    // one inside the first tile.
    Reset(24, 24);
    c->Brush->SetStyle(k.Style);
    c->Brush->SetColor(clBlue);
    // Set after the brush, because realising a hatch makes the background transparent. The yellow
    // expected in the gaps needs the opaque mode.
    dc()->SetBkMode(OPAQUE);
    dc()->SetBkColor(clYellow);
    dc()->FillRect(Rect(0, 0, 24, 24));
    for (int y = 0; y < 24; ++y)
      for (int x = 0; x < 24; ++x)
        ASSERT_EQ(At(x, y), k.Line(x, y) ? clBlue : clYellow) << "style " << int(k.Style) << " at " << x << "," << y;
  }
}

TEST_F(PictureTest, HatchOnTransparentBackgroundKeepsTheGaps) {
  c->Brush->SetColor(clRed);
  c->FillRect(Rect(0, 0, 16, 16));
  c->Brush->SetStyle(bsCross);  // realising a hatch makes the background transparent
  c->Brush->SetColor(clBlue);
  c->FillRect(Rect(0, 0, 16, 16));
  EXPECT_EQ(At(0, 0), clBlue);
  EXPECT_EQ(At(3, 3), clRed);
}

TEST_F(PictureTest, PatternBrushTilesItsBitmapFromTheOrigin) {
  TBitmap pattern;
  pattern.SetSize(8, 8);
  pattern.GetCanvas()->Brush->SetColor(clWhite);
  pattern.GetCanvas()->FillRect(Rect(0, 0, 8, 8));
  pattern.GetCanvas()->Brush->SetColor(clGreen);
  // A block 3 wide and 2 high in one corner, so that swapped axes, mirroring or a shifted origin
  // would all change the result.
  pattern.GetCanvas()->FillRect(Rect(0, 0, 3, 2));
  c->Brush->SetBitmap(&pattern);
  c->FillRect(Rect(0, 0, 24, 24));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) ASSERT_EQ(At(x, y), (x % 8 < 3 && y % 8 < 2) ? clGreen : clWhite) << x << "," << y;
}

TEST_F(PictureTest, MonochromePatternDrawsInTextAndBackgroundColours) {
  TBitmap mono;
  mono.SetSize(8, 8);
  mono.GetCanvas()->Brush->SetColor(clBlack);
  // Only the left half is painted: the right half relies on a new bitmap starting out white.
  mono.GetCanvas()->FillRect(Rect(0, 0, 4, 8));
  // Converted after drawing, so that black and white become the two bit values that the brush maps
  // to text and background colour.
  mono.SetPixelFormat(pf1bit);
  TLogBrush b;
  b.Style = BS_PATTERN;
  b.Pattern = Graphics::PatternFromBitmap(mono);
  dc()->SetTextColor(clRed);
  dc()->SetBkColor(clBlue);
  dc()->FillRect(Rect(0, 0, 8, 8), b);
  EXPECT_EQ(At(1, 1), clRed);   // black bits: text colour
  EXPECT_EQ(At(6, 1), clBlue);  // white bits: background colour
}

TEST_F(PictureTest, AnisotropicMappingScalesLogicalUnits) {
  dc()->SetMapMode(MM_ANISOTROPIC);
  // Device = origin + logical x viewport extent / window extent. In x, 100 becomes 5 + 100 x
  // 20/100 = 25, and in y 5 + 100 x 10/100 = 15. The point (50,50) lands on (15,10).
  dc()->SetWindowExtEx(100, 100);
  dc()->SetViewportExtEx(20, 10);
  dc()->SetViewportOrgEx(5, 5);
  c->Brush->SetColor(clRed);
  c->FillRect(Rect(0, 0, 100, 100));
  EXPECT_EQ(BoundsOf(clRed), Rect(5, 5, 25, 15));
  EXPECT_EQ(dc()->LPtoDP(Point(50, 50)), Point(15, 10));
  EXPECT_EQ(dc()->DPtoLP(Point(15, 10)), Point(50, 50));
  // Isotropic mapping keeps the axes at one scale.
  dc()->SetMapMode(MM_ISOTROPIC);
  // The window extent has to come first: the isotropic mode fits the viewport to it when the
  // viewport extent is set. For a square window, 20 x 10 shrinks to the smaller side, 10 x 10.
  dc()->SetWindowExtEx(100, 100);
  dc()->SetViewportExtEx(20, 10);
  EXPECT_EQ(dc()->GetViewportExtEx(), TSize(10, 10));
}

TEST_F(PictureTest, FilledPathEqualsTheFilledPolygon) {
  const std::vector<TPoint> tri = {{5, 5}, {30, 8}, {12, 30}};
  c->Pen->SetColor(clBlack);
  c->Brush->SetColor(clRed);
  c->Polygon(tri);
  const auto polygon = Snapshot();
  Reset(40, 40);
  c->Pen->SetColor(clBlack);
  c->Brush->SetColor(clRed);
  TDeviceContext* d = dc();
  d->BeginPath();
  d->MoveTo(5, 5);
  d->LineTo(30, 8);
  d->LineTo(12, 30);
  // Needed for the stroke: it draws the side from (12,30) back to (5,5), which Polygon closes by
  // itself.
  d->CloseFigure();
  d->EndPath();
  d->StrokeAndFillPath();
  EXPECT_EQ(Snapshot(), polygon);
  EXPECT_FALSE(d->FillPath());  // the path was used up
}

TEST_F(PictureTest, WidenedPathAsClipLeavesOnlyTheOutline) {
  TDeviceContext* d = dc();
  TLogBrush b;
  b.Color = clBlack;
  // WidenPath takes the width from the pen selected when it is called. The band reaches about two
  // pixels to either side of the outline, which puts (8,20) in it and (20,20) in the open middle.
  d->SelectPen(TDeviceContext::ExtCreatePen(PS_GEOMETRIC | PS_SOLID, 4, b));
  d->BeginPath();
  d->Rectangle(8, 8, 32, 32);
  d->EndPath();
  // Replaces the path by the outline of its stroke. Without this step the clip would be the whole
  // rectangle and the centre would turn red.
  ASSERT_TRUE(d->WidenPath());
  ASSERT_TRUE(d->SelectClipPath(RGN_COPY));
  c->Brush->SetColor(clRed);
  c->FillRect(Rect(0, 0, 40, 40));
  EXPECT_EQ(At(8, 20), clRed);
  EXPECT_EQ(At(20, 20), clWhite);
  EXPECT_EQ(At(2, 2), clWhite);
}

TEST_F(PictureTest, BlitsCopyInvertAndStretch) {
  Scenery(*c);
  const auto before = Snapshot();
  TBitmap other(40, 40);
  TDeviceContext* src = dc();
  TDeviceContext* dst = other.GetCanvas()->GetHandle();
  ASSERT_TRUE(dst->BitBlt(0, 0, 40, 40, src, 0, 0, SRCCOPY));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(other.GetPixelColor(x, y), before[size_t(y * 40 + x)]);
  // Source-invert twice gives the picture back; so does the destination inversion.
  dst->BitBlt(0, 0, 40, 40, src, 0, 0, SRCINVERT);
  EXPECT_EQ(other.GetPixelColor(3, 3), clBlack);  // red xor red
  dst->BitBlt(0, 0, 40, 40, src, 0, 0, SRCINVERT);
  dst->PatBlt(0, 0, 40, 40, DSTINVERT);
  dst->PatBlt(0, 0, 40, 40, DSTINVERT);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) ASSERT_EQ(other.GetPixelColor(x, y), before[size_t(y * 40 + x)]);
  // Stretching doubles every pixel.
  TBitmap big(80, 80);
  // A target pixel (x, y) takes source pixel (x / 2, y / 2), so both 0 and 1 come from source
  // column 0.
  big.GetCanvas()->GetHandle()->StretchBlt(0, 0, 80, 80, src, 0, 0, 40, 40, SRCCOPY);
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_EQ(big.GetPixelColor(x, y), before[size_t((y / 2) * 40 + x / 2)]);
  // Overlapping copy within one bitmap.
  src->BitBlt(1, 0, 39, 40, src, 0, 0, SRCCOPY);
  EXPECT_EQ(At(3, 3), before[3 * 40 + 2]);
}

// Plain copies between 32-bit and 24-bit pictures go a row at a time; other raster
// operations pixel by pixel. A copy must give the pixels of the general path, here
// a black fill and then the source or-ed onto it, for mirrored, stretched, clipped
// copies and sources that reach past their picture, from and into either kind.
TEST_F(PictureTest, PlainCopiesMatchThePixelByPixelPath) {
  Scenery(*c);
  TBitmap source24(40, 40);
  source24.SetPixelFormat(pf24bit);
  ASSERT_TRUE(source24.GetCanvas()->GetHandle()->BitBlt(0, 0, 40, 40, dc(), 0, 0, SRCCOPY));
  struct Case {
    const char* name;
    int32_t x, y, w, h, sx, sy, sw, sh;
    bool clip;
  };
  // Target rectangle, then source rectangle. A negative source extent mirrors: starting at 39 with
  // -40 reads columns 39 down to 0. Source x -10 with width 45 spans -10..34 and y 20 spans
  // 20..64, beyond the picture on two sides.
  const Case cases[] = {
      {"same size", 3, 4, 30, 20, 5, 6, 30, 20, false},
      {"mirrored in x", 0, 0, 40, 40, 39, 0, -40, 40, false},
      {"mirrored in y", 0, 0, 40, 40, 0, 39, 40, -40, false},
      {"stretched", -5, 2, 50, 33, 0, 0, 17, 23, false},
      {"shrunk", 0, 0, 13, 11, 0, 0, 40, 40, false},
      {"source past its picture", -3, -3, 45, 45, -10, 20, 45, 45, false},
      {"clipped", 0, 0, 40, 40, 0, 0, 40, 40, true},
  };
  for (const TPixelFormat from : {pfDevice, pf24bit})
    for (const TPixelFormat into : {pfDevice, pf24bit})
      for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.name) + (from == pf24bit ? ", from 24 bits" : ", from 32 bits") +
                     (into == pf24bit ? " into 24 bits" : " into 32 bits"));
        TDeviceContext* s = from == pf24bit ? source24.GetCanvas()->GetHandle() : dc();
        TBitmap copy(40, 40), reference(40, 40);
        for (TBitmap* b : {&copy, &reference}) {
          b->SetPixelFormat(into);
          // Teal marks the pixels that neither path may touch. It is painted before the clip is
          // set, so that it also covers the area outside the clip.
          b->GetCanvas()->Brush->SetColor(clTeal);
          b->GetCanvas()->FillRect(Rect(0, 0, 40, 40));
          if (k.clip) b->GetCanvas()->GetHandle()->IntersectClipRect(5, 7, 31, 22);
        }
        ASSERT_TRUE(copy.GetCanvas()->GetHandle()->StretchBlt(k.x, k.y, k.w, k.h, s, k.sx, k.sy, k.sw, k.sh, SRCCOPY));
        TDeviceContext* r = reference.GetCanvas()->GetHandle();
        // Black is all zero bits, so or-ing the source onto it yields the source itself. This
        // makes the reference equal to a copy without using the copy operation.
        ASSERT_TRUE(r->PatBlt(k.x, k.y, k.w, k.h, BLACKNESS));
        ASSERT_TRUE(r->StretchBlt(k.x, k.y, k.w, k.h, s, k.sx, k.sy, k.sw, k.sh, SRCPAINT));
        for (int y = 0; y < 40; ++y)
          for (int x = 0; x < 40; ++x)
            ASSERT_EQ(copy.GetPixelColor(x, y), reference.GetPixelColor(x, y)) << x << "," << y;
      }
}

TEST_F(PictureTest, AlphaBlendMixesWithTheConstantAlpha) {
  c->Brush->SetColor(clBlack);
  c->FillRect(Rect(0, 0, 40, 40));
  TBitmap white(10, 10);
  TBlendFunction f;
  // White at 128 of 255 over black gives 255 x 128 / 255 = 128 per channel. The source bitmap is
  // left as created, which is white.
  f.SourceConstantAlpha = 128;
  ASSERT_TRUE(dc()->AlphaBlend(0, 0, 10, 10, white.GetCanvas()->GetHandle(), 0, 0, 10, 10, f));
  EXPECT_EQ(At(5, 5), RGB(128, 128, 128));
  EXPECT_EQ(At(15, 15), clBlack);
  // Per-pixel alpha of a 32-bit source (premultiplied): a transparent pixel leaves the target.
  TBitmap argb(2, 1);
  argb.SetPixelFormat(pf32bit);
  uint8_t* row = argb.ScanLine(0);
  // Two pixels of four bytes, the last being alpha: one all zero, one opaque white. Equal bytes
  // within a pixel make the channel order irrelevant.
  const uint8_t px[8] = {0, 0, 0, 0, 255, 255, 255, 255};
  std::copy(px, px + 8, row);
  // Full constant alpha, so that only the per-pixel alpha has an effect.
  f.SourceConstantAlpha = 255;
  f.AlphaFormat = AC_SRC_ALPHA;
  ASSERT_TRUE(dc()->AlphaBlend(20, 20, 2, 1, argb.GetCanvas()->GetHandle(), 0, 0, 2, 1, f));
  EXPECT_EQ(At(20, 20), clBlack);
  EXPECT_EQ(At(21, 20), clWhite);
  // Half-transparent premultiplied grey (128 of 255) over black: the colour as it is.
  c->Brush->SetColor(clBlack);
  // Clears the white left at (21,20) by the previous blend. Otherwise the transparent second pixel
  // could not be seen to leave black.
  c->FillRect(Rect(20, 20, 22, 21));
  const uint8_t half[8] = {128, 128, 128, 128, 0, 0, 0, 0};
  std::copy(half, half + 8, argb.ScanLine(0));
  ASSERT_TRUE(dc()->AlphaBlend(20, 20, 2, 1, argb.GetCanvas()->GetHandle(), 0, 0, 2, 1, f));
  // Premultiplied colour is added as it stands: 128 + 0 = 128. Multiplying by alpha once more
  // would give about 64.
  EXPECT_EQ(At(20, 20), RGB(128, 128, 128));
  EXPECT_EQ(At(21, 20), clBlack);
  EXPECT_FALSE(dc()->AlphaBlend(0, 0, 10, 10, white.GetCanvas()->GetHandle(), 5, 5, 10, 10, f));  // outside the source
}

TEST_F(PictureTest, FloodFillStopsAtTheBorderColour) {
  c->Pen->SetColor(clBlack);
  c->Brush->SetStyle(bsClear);
  c->Rectangle(5, 5, 20, 20);
  c->Brush->SetStyle(bsSolid);
  c->Brush->SetColor(clRed);
  c->FloodFill(10, 10, clBlack, TFillStyle::fsBorder);
  // The frame occupies rows and columns 5 and 19, leaving 6..18 inside, 13 each way.
  EXPECT_EQ(Count(clRed), 13 * 13);
  c->Brush->SetColor(clBlue);
  // The surface style works the other way round: it spreads over connected pixels of the given
  // colour, here the red just filled, and stops at any other.
  c->FloodFill(10, 10, clRed, TFillStyle::fsSurface);
  EXPECT_EQ(Count(clBlue), 13 * 13);
}

}  // namespace

namespace {

TEST_F(PictureTest, EdgesAndCheckBoxesUseTheSystemColours) {
  TRect r(0, 0, 10, 10);
  ASSERT_TRUE(dc()->DrawEdge(r, EDGE_SUNKEN, BF_RECT | BF_ADJUST));
  // A sunken edge is two pixels thick, an outer and an inner line, and BF_ADJUST shrinks the
  // rectangle by that on each side.
  EXPECT_EQ(r, Rect(2, 2, 8, 8));
  EXPECT_EQ(At(0, 0), ColorToRGB(clBtnShadow));
  EXPECT_EQ(At(9, 9), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(At(1, 1), ColorToRGB(cl3DDkShadow));
  // A ticked box differs from an empty one only inside its frame.
  TRect box(20, 0, 33, 13);
  dc()->DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK);
  // Counts over the whole picture, so the edge drawn above must not use the window text colour
  // either. This zero is what lets the next counts stand for the tick alone.
  EXPECT_EQ(Count(ColorToRGB(clWindowText)), 0);
  dc()->DrawFrameControl(box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_GT(Count(ColorToRGB(clWindowText)), 10);
  // The box starts at column 20 and its frame is two pixels wide, so the tick may begin at 22.
  EXPECT_EQ(BoundsOf(ColorToRGB(clWindowText)).Left >= 22, true);
}

}  // namespace

namespace {

// The coordinates fit in 32 bits but their differences do not: from -big to big is 4000000000,
// above 2147483647. Extents therefore need a wider type, and the work has to follow the visible
// pixels rather than the size of the shape.
TEST_F(PictureTest, FarOffCoordinatesDrawWhatIsVisibleWithoutHanging) {
  const int32_t big = 2000000000;
  c->Pen->SetColor(clBlack);
  c->Brush->SetColor(clRed);
  c->FillRect(Rect(-big, -big, big, big));
  EXPECT_EQ(Count(clRed), 1600);
  // The shapes and the text from here on have no checks of their own: they have to return in
  // reasonable time.
  c->Brush->SetColor(clBlue);
  c->Rectangle(-big, -big, big, 20);
  c->Ellipse(-big, -big, big, big);
  c->Polygon({{-big, -big}, {big, -big}, {0, big}});
  c->TextOut(big, big, "far away");
  dc()->IntersectClipRect(-big, -big, big, big);
  TBitmap src(4, 4);
  // The target runs from -1000000000 to 1000000000, so a source pixel covers 500000000 columns and
  // the whole surface falls within source pixel (2,2).
  EXPECT_TRUE(dc()->StretchBlt(-big / 2, -big / 2, big, big, src.GetCanvas()->GetHandle(), 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(Count(clWhite), 1600);  // the stretched white source covers the whole surface
}

}  // namespace

}  // namespace DeviceContextTest
