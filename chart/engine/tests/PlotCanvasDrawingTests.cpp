/*
 * Checks what the canvas really draws: each drawing test sets pens, brushes or clips, draws on a
 * small white bitmap, and then reads single pixels, the bounds of the ink or the number of pixels
 * that differ from a colour. Clips form a stack, so tests also compare its depth, and each Unclip
 * must reopen just the area closed before. Tests with several cases clear or replace the bitmap
 * between them so that no ink carries over. A few tests draw nothing and check geometry and colour
 * helpers with numbers worked out by hand.
 */
#include "CanvasFixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace PlotCanvasDrawingTests {

namespace {

class DrawingTest : public CanvasFixture {};

TEST_F(DrawingTest, InvisibleChartPenOnlyClearsTheStyle) {
  Canvas->Pen->SetColor(clRed);
  Canvas->Pen->SetWidth(4);
  TChartPen pen;
  pen.SetColor(clBlue);
  pen.SetWidth(2);
  pen.Hide();
  Canvas->UsePen(pen);
  // Colour and width stay the red and 4 set on the canvas before; the hidden pen's blue and 2 are
  // not taken over.
  EXPECT_EQ(Canvas->Pen->GetStyle(), psClear);
  EXPECT_EQ(Canvas->Pen->GetColor(), clRed);
  EXPECT_EQ(Canvas->Pen->GetWidth(), 4);
  TChartHiddenPen hidden;
  EXPECT_FALSE(hidden.GetVisible());
  // This pen starts hidden, so hidden is its unstored default and only showing it gives something
  // to store.
  EXPECT_FALSE(hidden.IsVisibleStored());
  hidden.Show();
  EXPECT_TRUE(hidden.IsVisibleStored());
}

TEST_F(DrawingTest, SmallDotsSpacing) {
  struct Case {
    int32_t Space;
    // The distance from one dot to the next: a space of 0 still leaves one white pixel between
    // dots, a space of 2 leaves two.
    int Period;
  } cases[] = {{0, 2}, {2, 3}};
  for (const Case& c : cases) {
    Clear(clWhite);
    TChartPen pen;
    pen.SetSmallDots(true);
    pen.SetSmallSpace(c.Space);
    Canvas->UsePen(pen);
    Canvas->Line(0, 5, 60, 5);
    // The line ends before x = 60, so it covers 60 pixels. The white ones are counted and
    // subtracted, which gives 30 dots for a period of 2 and 20 for 3.
    const int inked = 60 - [&] {
      int white = 0;
      for (int x = 0; x < 60; ++x) white += Px(x, 5) == clWhite;
      return white;
    }();
    EXPECT_EQ(inked, 60 / c.Period) << c.Space;
    EXPECT_NE(Px(0, 5), clWhite);
    EXPECT_NE(Px(c.Period, 5), clWhite);
    EXPECT_EQ(Px(1, 5), clWhite);
  }
}

TEST_F(DrawingTest, WidePenEndStyles) {
  struct Case {
    TPenEndStyle End;
    int32_t Width;
    // Right is exclusive. A square end on a pen 3 wide reaches one pixel further left and two
    // further right; at width 1 the end style makes no difference.
    int32_t Left, Right;  // ink of a line from x = 20 to x = 60
  } cases[] = {{esFlat, 3, 20, 60}, {esSquare, 3, 19, 62}, {esFlat, 1, 20, 60}, {esSquare, 1, 20, 60}};
  for (const Case& c : cases) {
    Clear(clWhite);
    TChartPen pen;
    pen.SetWidth(c.Width);
    pen.SetEndStyle(c.End);
    Canvas->UsePen(pen);
    Canvas->Line(20, 50, 60, 50);
    const TRect ink = InkBounds();
    EXPECT_EQ(ink.Left, c.Left) << static_cast<int>(c.End) << " width " << c.Width;
    EXPECT_EQ(ink.Right, c.Right) << static_cast<int>(c.End) << " width " << c.Width;
  }
}

TEST_F(DrawingTest, BrushBackgroundModes) {
  TChartBrush brush;
  brush.SetStyle(bsSolid);
  // The special back colour switches to transparent mode, while any real colour, as in the next
  // call, makes the background opaque and is stored.
  Canvas->UseBrushColor(brush, clRed, clTransparentBack);
  EXPECT_EQ(Canvas->GetBackMode(), TRANSPARENT);
  Canvas->UseBrushColor(brush, clRed, clYellow);
  EXPECT_EQ(Canvas->GetBackMode(), OPAQUE);
  EXPECT_EQ(Canvas->GetBackColor(), clYellow);
  EXPECT_EQ(Canvas->Brush->GetColor(), clRed);
}

TEST_F(DrawingTest, ExtendedHatchUsesThePatternHook) {
  // The hook is global, so it is set back to null before the checks and can't leak into other
  // tests.
  PlotCanvas::LoadPatternBitmap = [](int32_t Index, TBitmap& Bitmap) {
    // Pattern n: a vertical line in column n.
    for (int y = 0; y < 8; ++y) Bitmap.GetCanvas()->SetPixel(Index, y, clBlack);
  };
  TChartBrush brush;
  // Ordinals from 8 on select extended patterns, so 8 + 3 asks the hook for pattern 3.
  brush.SetStyleOrdinal(8 + 3);
  Canvas->UseBrushColor(brush, clRed, clYellow);
  Canvas->Pen->SetStyle(psClear);
  Canvas->FillRect(TRect(0, 0, 16, 8));
  PlotCanvas::LoadPatternBitmap = nullptr;
  EXPECT_EQ(Px(3, 2), clRed);
  // The pattern is 8 pixels wide and repeats, so column 3 returns at 3 + 8 = 11. Its black pixels
  // take the brush colour and the others the back colour.
  EXPECT_EQ(Px(11, 5), clRed);
  EXPECT_EQ(Px(4, 2), clYellow);
}

TEST_F(DrawingTest, BevelFrameDrawsRingsAndShrinksTheRectangle) {
  TRect r(0, 0, 10, 10);
  Canvas->BevelFrame(r, clRed, clBlue, 2);
  // The rectangle is passed by reference and loses one pixel per side for each ring, leaving the
  // inner area for the caller to fill.
  EXPECT_EQ(r, TRect(2, 2, 8, 8));
  EXPECT_EQ(Px(0, 0), clRed);
  EXPECT_EQ(Px(1, 5), clRed);
  EXPECT_EQ(Px(5, 9), clBlue);
  EXPECT_EQ(Px(8, 5), clBlue);
  EXPECT_EQ(Px(2, 2), clWhite);
  // Two rings around a 10 by 10 square leave 6 by 6 untouched, so 64 pixels are inked.
  EXPECT_EQ(CountNot(clWhite), 100 - 36);
}

TEST_F(DrawingTest, ClipsNestThreeDeep) {
  Canvas->ClipRect(TRect(10, 10, 90, 90));
  Canvas->ClipRect(TRect(20, 20, 80, 80));
  Canvas->ClipEllipse(TRect(30, 30, 70, 70));
  EXPECT_EQ(ClipDepth(), 3);
  // Every fill tries to cover the whole bitmap in a new colour, so a pixel shows which clip was in
  // force.
  auto fill = [&](TColor c) {
    Canvas->Brush->SetColor(c);
    Canvas->FillRect(TRect(0, 0, 100, 100));
  };
  fill(clRed);
  EXPECT_EQ(Px(50, 50), clRed);
  // Inside the ellipse's bounding square but about 27 pixels from its centre, beyond the radius of
  // 20.
  EXPECT_EQ(Px(31, 31), clWhite);
  Canvas->Unclip();
  fill(clBlue);
  EXPECT_EQ(Px(21, 21), clBlue);
  EXPECT_EQ(Px(15, 15), clWhite);
  Canvas->Unclip();
  fill(clLime);
  EXPECT_EQ(Px(15, 15), clLime);
  EXPECT_EQ(Px(5, 5), clWhite);
  Canvas->Unclip();
  fill(clBlack);
  EXPECT_EQ(CountNot(clBlack), 0);
  EXPECT_EQ(ClipDepth(), 0);
}

TEST_F(DrawingTest, ExclusiveEllipseCutsAHoleEndedByOneUnclip) {
  Canvas->ClipRect(TRect(10, 10, 90, 90));
  Canvas->ClipEllipse(TRect(30, 30, 70, 70), true);
  Canvas->Brush->SetColor(clRed);
  Canvas->FillRect(TRect(0, 0, 100, 100));
  EXPECT_EQ(Px(50, 50), clWhite);
  EXPECT_EQ(Px(12, 12), clRed);
  // The exclusive ellipse adds no level of its own: after two clip calls one Unclip brings the
  // depth back to 0 and opens the hole as well.
  Canvas->Unclip();
  EXPECT_EQ(ClipDepth(), 0);
  Canvas->FillRect(TRect(0, 0, 100, 100));
  EXPECT_EQ(Px(50, 50), clRed);
  EXPECT_EQ(Px(2, 2), clRed);
}

// A clip reaching a thousand million pixels beyond the bitmap lets through the
// pixels of the same shape cut by hand near the bitmap (an ellipse: the pixels
// it fills): its edges keep their slopes, however far its corners lie.
TEST_F(DrawingTest, FarClipsPassThePixelsOfTheirShapeCutByHand) {
  using TShape = std::function<void(RecordingCanvas&)>;
  const auto polygon = [](std::vector<TPoint> Points) {
    // The points are captured by value because the returned function runs long after the argument
    // has gone.
    return [Points](RecordingCanvas& C) { C.ClipPolygon(Points, static_cast<int32_t>(Points.size())); };
  };
  // Chosen so that the largest coordinates, about 2 * N and 4 * M, still fit in 32 bits
  // (2,000,000,060 against 2,147,483,647).
  constexpr int32_t N = 1000000000, M = 500000000;
  const TRect farEllipse(-N, 50, N, 50 + 2 * N);
  struct TCase {
    const char* Name;
    TShape Far, Near;
  };
  const TCase cases[] = {
      // Sides of slope 1/2 from (60, 40), cut where they pass x = 260 and x = -140
      // (row centres meet them at whole pixels).
      {"widening triangle", polygon({{60, 40}, {60 + 2 * N, 40 + N}, {60 - 2 * N, 40 + N}}),
       polygon({{60, 40}, {260, 140}, {-140, 140}})},
      // Sides of slope 4 from (50, 0), cut at the depth 200 (row centres meet
      // them at eighths of a pixel, never at a half that rounding could tip).
      {"narrow wedge", polygon({{50, 0}, {50 + M, 4 * M}, {50 - M, 4 * M}}),
       polygon({{50, 0}, {100, 200}, {0, 200}})},
      // Wider than the device range on both sides, its edges at y = 25 -+ 5x/N and 65 +- 5x/N.
      {"band across", polygon({{-N, 30}, {N, 20}, {N, 70}, {-N, 60}}),
       polygon({{-N / 5, 26}, {N / 5, 24}, {N / 5, 66}, {-N / 5, 64}})},
      {"ellipse", [&](RecordingCanvas& C) { C.ClipEllipse(farEllipse); },
       [&](RecordingCanvas& C) {
         C.Pen->SetStyle(psClear);
         C.Brush->SetColor(clRed);
         C.EllipseRect(farEllipse);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TBitmap> pictures[2];
    for (int way = 0; way < 2; ++way) {
      Reset(120, 90);
      (way == 0 ? c.Far : c.Near)(*Canvas);
      // The near ellipse is painted directly and sets no clip, so it skips the fill and the
      // Unclip.
      if (ClipDepth() > 0) {
        Clear(clRed);
        Canvas->Unclip();
      }
      pictures[way] = std::move(Bitmap);
    }
    // The counting helpers work on the fixture's bitmap, so the picture cut by hand is put back
    // there.
    Bitmap = std::move(pictures[1]);
    // Both colours must cover more than 1200 of the 10800 pixels; otherwise two blank or two full
    // pictures would count as a match.
    EXPECT_GT(CountNot(clWhite), 120 * 10);
    EXPECT_GT(CountNot(clRed), 120 * 10);
    EXPECT_TRUE(SamePixels(*pictures[0], *Bitmap));
  }
}

TEST_F(DrawingTest, ConvexHullOfAProjectedBoxIsItsSilhouette) {
  TPointArray corners = {{10, 60}, {20, 50}, {20, 10}, {60, 10}, {50, 20}, {50, 60}, {10, 20}, {60, 50}};
  // The hull replaces the array in place: of eight corners the two inside the outline are dropped.
  // With fewer than three points there is no hull, and the array stays as it was.
  ASSERT_TRUE(ConvexHull(corners));
  ASSERT_EQ(corners.size(), 6u);
  EXPECT_EQ(corners.back(), TPoint(60, 10));  // pivot: smallest Y, largest X
  for (const TPoint& inner : {TPoint(50, 20), TPoint(20, 50)})
    EXPECT_EQ(std::count(corners.begin(), corners.end(), inner), 0);
  TPointArray two = {{0, 0}, {1, 1}};
  EXPECT_FALSE(ConvexHull(two));
  EXPECT_EQ(two.size(), 2u);
}

TEST_F(DrawingTest, RectangleHelpers) {
  EXPECT_EQ(PointsBounds({}, -1), TRect(0, 0, 0, 0));
  const TPoint five[] = {{5, 5}};
  // One point gives a rectangle of one pixel, since right and bottom are exclusive. The count of 1
  // matches the array's real length.
  EXPECT_EQ(PolygonRect(five, 1), TRect(5, 5, 6, 6));
  // The corners are given in reverse order and are sorted first; the edges count as inside.
  EXPECT_TRUE(PointInRectXY(TRect(10, 10, 0, 0), 10, 0));
  // Halving -3 rounds toward zero to -1, not down to -2.
  EXPECT_EQ(RectMidPoint(TRect(-3, -3, 0, 0)), TPoint(-1, -1));
  EXPECT_EQ(PointBeforeEnd(TPoint(0, 0), TPoint(0, 20), 5), TPoint(0, 15));
  EXPECT_EQ(PointBeforeEnd(TPoint(0, 20), TPoint(0, 0), 5), TPoint(0, 5));
  // The line is 50 long, so stopping 10 short keeps 40/50 of it: (30 * 0.8, 40 * 0.8) = (24, 32).
  EXPECT_EQ(PointBeforeEnd(TPoint(0, 0), TPoint(30, 40), 10), TPoint(24, 32));
  // Each channel moves by 64 and is held within 0 to 255: 20 - 64 becomes 0, and below 220 + 64
  // becomes 255.
  EXPECT_EQ(DarkerColor(RGB(100, 20, 200), 64), RGB(36, 0, 136));
  EXPECT_EQ(LighterColor(RGB(100, 220, 200), 64), RGB(164, 255, 255));
  // Back-face products are taken in 64 bits.
  EXPECT_TRUE(IsBackFace(TPoint(0, 0), TPoint(60000000, 0), TPoint(60000000, 60000000)) !=
              IsBackFace(TPoint(0, 0), TPoint(60000000, 60000000), TPoint(60000000, 0)));
}

}  // namespace

// A ring sector keeps its hole, also when it is a whole ring.
TEST_F(DrawingTest, RingSectorKeepsItsHole) {
  struct {
    double Start, End;
    // x = 15 is 35 pixels from the centre, within the outer radius of 40, and the half ring from
    // pi/2 to 3 * pi/2 covers that side too.
    int32_t FilledX;  // a pixel in the ring itself, left of the centre
  } cases[] = {{0, 2 * M_PI, 15}, {M_PI / 2, 3 * M_PI / 2, 15}};
  for (const auto& c : cases) {
    // A fresh canvas for each case, so brush and pen have to be set again after it.
    Reset(100, 100);
    Canvas->Brush->SetColor(clRed);
    Canvas->Brush->SetStyle(bsSolid);
    Canvas->Pen->SetColor(clRed);
    Canvas->RingSector(50, 50, 40, 40, c.Start, c.End, 50);
    EXPECT_EQ(Px(50, 50), clWhite) << c.End;  // the hole
    EXPECT_EQ(Px(c.FilledX, 50), clRed) << c.End;
  }
}

}  // namespace PlotCanvasDrawingTests
