// Candle and volume series: up and down decisions, vertical extents, the
// candle styles by their pixels, volume lines and the big candle's labels.
#include "chart/extras/BigCandl.h"
#include "chart/extras/CandleCh.h"
#include "chart/extras/tests/FinancialFixture.h"

namespace CandleChTests {

namespace {

// Checks candle, volume and big candle series by their decisions and by single pixels of a drawn
// bitmap. Candle builds a series with fixed colours and width, so that a pixel's colour tells up
// from down and its offset tells body from outline. A test draws, then probes positions computed
// from axis values. Where it draws a second time and expects blank or recounted pixels, it first
// wipes the bitmap.
class CandleTest : public FinancialTest {
protected:
  // A row holds position, open, high, low and close, in that order. The width of 8 puts the
  // outlines 4 pixels to either side of the centre, which the pixel checks rely on.
  TCandleSeries* Candle(const TBars& Rows, TCandleStyle Style = csCandleStick) {
    auto* s = Bars(Rows);
    s->SetCandleStyle(Style);
    s->SetUpCloseColor(clGreen);
    s->SetDownCloseColor(clRed);
    s->SetCandleWidth(8);
    return s;
  }
  // Both corners are inclusive, so x - 4 to x + 4 on one row is 9 pixels.
  int CountIn(TColor Colour, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) const {
    int n = 0;
    for (int32_t y = Y0; y <= Y1; ++y)
      for (int32_t x = X0; x <= X1; ++x) n += Px(x, y) == Colour;
    return n;
  }
};

TEST_F(CandleTest, UpAndDownFollowTheColorStyle) {
  // Open, close per point; the expected decisions for both styles.
  struct TCase {
    TBars Rows;
    // One expected decision per point for each colour style. In the second case the opens are 7,
    // 2, 6 and all closes 6. Against the open that is down, up, and for the last point, which has
    // no body and no change of close, the up before it. Against the previous close the first point
    // falls back on its open and is down, and the equal closes carry that on.
    std::vector<bool> RelativeToOpen, RelativeToClose;
    const char* Name;
  } cases[] = {
      {{{0, 5, 9, 1, 6}, {1, 6, 9, 1, 4}, {2, 3, 9, 1, 5}}, {true, false, true}, {true, false, true}, "plain"},
      {{{0, 7, 9, 1, 6}, {1, 2, 9, 1, 6}, {2, 6, 9, 1, 6}}, {false, true, true}, {false, false, false},
       "equal closes carry the decision before them"},
      {{{0, 5, 9, 1, 5}, {1, 6, 9, 1, 6}, {2, 6, 9, 1, 6}, {3, 6, 9, 1, 6}}, {true, true, true, true},
       {true, true, true, true}, "open = close: the previous close decides, the first is up"},
      {{{0, 5, 9, 1, 5}, {1, 4, 9, 1, 4}, {2, 4, 9, 1, 4}}, {true, false, false}, {true, false, false},
       "a falling close without body is down, and so is its repetition"},
  };
  for (const TCase& c : cases) {
    TCandleSeries* s = Candle(c.Rows);
    for (TCandleColorStyle style : {cssRelativeToOpen, cssRelativeToClose}) {
      s->SetColorStyle(style);
      const std::vector<bool>& expected = style == cssRelativeToOpen ? c.RelativeToOpen : c.RelativeToClose;
      for (int32_t i = 0; i < s->Count(); ++i)
        EXPECT_EQ(s->IsUpCandle(i), expected[i]) << c.Name << " style " << int(style) << " point " << i;
    }
    // Both sides are read under the style the loop set last, cssRelativeToClose.
    EXPECT_EQ(s->CandleColor(0), s->IsUpCandle(0) ? clGreen : clRed) << c.Name;
    s->SetPointColor(0, clBlue);
    EXPECT_EQ(s->CandleColor(0), clBlue) << "a point's own colour wins";
  }
}

TEST_F(CandleTest, ALongRunOfEqualClosesNeedsNoDeepCalls) {
  // Only this first row has a body, open 1 and close 2, so it alone decides up. All later closes
  // are 2 as well, and the answer for the last point has to be carried over 199999 equal closes;
  // one nested call per point could exhaust the stack.
  TBars rows{{0, 1, 3, 0, 2}};
  for (int i = 1; i < 200000; ++i) rows.push_back({double(i), 2, 3, 0, 2});
  TCandleSeries* s = Candle(rows);
  s->SetColorStyle(cssRelativeToClose);
  EXPECT_TRUE(s->IsUpCandle(s->Count() - 1));
}

TEST_F(CandleTest, LineStyleReportsClosesOnlyAndHidesThePointer) {
  TCandleSeries* s = Candle({{0, 5, 9, 1, 6}, {1, 6, 8, 2, 4}});
  EXPECT_DOUBLE_EQ(s->LargestY(), 9);
  EXPECT_DOUBLE_EQ(s->SmallestY(), 1);
  EXPECT_TRUE(s->Pointer()->GetVisible());
  // The range now comes from the closes 6 and 4 instead of the high 9 and the low 1, and the
  // pointer's visibility follows the style in both directions.
  s->SetCandleStyle(csLine);
  EXPECT_DOUBLE_EQ(s->LargestY(), 6);
  EXPECT_DOUBLE_EQ(s->SmallestY(), 4);
  EXPECT_FALSE(s->Pointer()->GetVisible());
  s->SetCandleStyle(csCandleBar);
  EXPECT_TRUE(s->Pointer()->GetVisible());
}

TEST_F(CandleTest, StickHasWickAndBodyInTheCandleColour) {
  Candle({{5, 4, 8, 2, 6}});  // up: green body from 4 to 6, wick 2 .. 8
  Draw();
  // The wicks are probed halfway between two of these rows, which keeps clear of the outline at
  // the body's ends.
  const int32_t x = XPix(5), yO = YPix(4), yC = YPix(6), yH = YPix(8), yL = YPix(2);
  EXPECT_EQ(Px(x, (yH + yC) / 2), clBlack) << "upper wick in the pen colour";
  EXPECT_EQ(Px(x, (yL + yO) / 2), clBlack) << "lower wick";
  // Taken beside the centre column, away from the wick's position.
  EXPECT_EQ(Px(x - 2, (yO + yC) / 2), clGreen) << "body";
  EXPECT_EQ(Px(x + 3, (yO + yC) / 2), clGreen) << "body spans CandleWidth";
  EXPECT_EQ(Px(x - 4, (yO + yC) / 2), clBlack) << "left outline at x - width div 2";
  EXPECT_EQ(Px(x + 4, (yO + yC) / 2), clBlack) << "right outline at x + width - width div 2";
  EXPECT_EQ(Px(x - 6, (yO + yC) / 2), clWhite);
  EXPECT_EQ(Px(x + 2, yH - 2), clWhite) << "no body above the close";
}

TEST_F(CandleTest, OpenCloseDrawsNoWickAndAFlatCandleKeepsOnePixel) {
  Candle({{3, 4, 8, 2, 6}}, csOpenClose);
  TCandleSeries* flat = Candle({{7, 5, 8, 2, 5}});
  // Sets the pen apart from the green up colour, so the two checks below can tell which of them
  // outlined the flat body.
  flat->CandlePen()->SetColor(clBlue);
  Draw();
  EXPECT_EQ(Px(XPix(3), (YPix(8) + YPix(6)) / 2), clWhite) << "no wick";
  // The flat candle: a body one pixel above the close, outlined in its
  // up/down colour (the first point is up) rather than the blue pen.
  const int32_t x = XPix(7), y = YPix(5);
  EXPECT_EQ(CountIn(clGreen, x - 4, y - 1, x + 4, y - 1), 9) << "x - 4 .. x + 4";
  EXPECT_EQ(CountIn(clBlue, x - 4, y - 1, x + 4, y - 1), 0);
}

TEST_F(CandleTest, BarStyleDrawsTicksWhereAsked) {
  TCandleSeries* s = Candle({{5, 4, 8, 2, 6}}, csCandleBar);
  s->SetShowCloseTick(false);
  Draw();
  const int32_t x = XPix(5), yO = YPix(4), yC = YPix(6);
  EXPECT_EQ(Px(x, (YPix(8) + YPix(2)) / 2), clGreen) << "high-low line in the candle colour";
  EXPECT_EQ(Px(x - 4, yO), clGreen) << "open tick reaches width div 2 to the left";
  EXPECT_EQ(Px(x + 3, yC), clWhite) << "close tick hidden";
}

TEST_F(CandleTest, LineStyleJoinsTheCloses) {
  Candle({{2, 5, 9, 1, 2}, {8, 6, 9, 1, 8}}, csLine);
  Draw();
  // The closes run from (2, 2) to (8, 8), so the line passes (5, 5). Either colour will do, as
  // only its course is tested here.
  EXPECT_TRUE(Near(5, 5, clRed) || Near(5, 5, clGreen));
  EXPECT_FALSE(Near(2, 9, clBlack)) << "no wick in line style";
}

TEST_F(CandleTest, VolumeLinesStandOnTheAxisOrTheOrigin) {
  auto* v = Add<TVolumeSeries>();
  v->SetSeriesColor(clBlue);
  v->AppendPoint(2, 6);
  v->AppendPoint(4, -3);
  // The range reaches below zero, so that the bottom of the axis and the origin are different
  // places.
  Fix(0, 10, -5, 10);
  Draw();
  const int32_t bottom = Chart->LeftAxis()->EndPixel;
  EXPECT_EQ(Px(XPix(2), YPix(5.5)), clBlue);
  EXPECT_EQ(Px(XPix(2), bottom - 2), clBlue) << "from the bottom of the axis";
  // The line climbs from the axis bottom at -5 to -3 and so passes -3.5; measured from the origin
  // it would not.
  EXPECT_EQ(Px(XPix(4), YPix(-3.5)), clBlue) << "bottom to -3";
  v->SetUseYOrigin(true);
  // The earlier lines start at the axis bottom and would still show blue where white is expected
  // below.
  Bitmap.GetCanvas()->Brush->SetColor(clWhite);
  Bitmap.GetCanvas()->FillRect(TRect(0, 0, W, H));
  Draw();
  EXPECT_EQ(Px(XPix(4), YPix(-2)), clBlue) << "from 0 downwards";
  EXPECT_EQ(Px(XPix(4), YPix(-4)), clWhite);
  EXPECT_EQ(Px(XPix(2), YPix(-1)), clWhite) << "positive volumes start at 0";
  // The hit test uses the origin too: the line at 4 spans 0 to -3, so -2 hits it and 2 misses.
  EXPECT_EQ(v->PointAtPixel(XPix(4), YPix(-2)), 1);
  EXPECT_EQ(v->PointAtPixel(XPix(4), YPix(2)), -1);
}

TEST_F(CandleTest, BigCandleLabelsItsFourValuesAroundTheCandle) {
  auto* s = Bars<TBigCandleSeries>({{5, 4, 8, 2, 6}});
  s->SetValueFormat("0");
  ASSERT_TRUE(s->Marks()->MarksVisible());
  // The ordinary mark text is the close alone; the four labels are checked by their ink.
  EXPECT_EQ(s->GetMarkText(0), "6");
  Draw();
  const int32_t x = XPix(5);
  // Ink of the labels: open to the left of the candle, the three others right.
  int left = 0, right = 0;
  const TRect r = Chart->GetChartRect();
  // Counts whatever is not white and more than 20 pixels from the centre column, which leaves out
  // the candle itself. The loops stay one pixel inside the chart rectangle to skip its border.
  for (int32_t y = r.Top + 1; y < r.Bottom - 1; ++y)
    for (int32_t xx = r.Left + 1; xx < r.Right - 1; ++xx)
      if (Px(xx, y) != clWhite && std::abs(xx - x) > 20) (xx < x ? left : right)++;
  EXPECT_GT(left, 0);
  EXPECT_GT(right, left) << "three labels on the right";
}

TEST_F(CandleTest, GalleryVariantsSetTheirStyle) {
  TCandleSeries* s = Candle({{0, 5, 9, 1, 6}});
  std::vector<std::string> names;
  s->ListGalleryVariants([&](const std::string& n) { names.push_back(n); });
  ASSERT_EQ(names.size(), 6u);
  EXPECT_EQ(names[5], "Line");
  s->ApplyGalleryVariant(s, 2);
  EXPECT_EQ(s->GetCandleStyle(), csCandleBar);
  EXPECT_FALSE(s->GetShowOpenTick());
  // Starts from the bar style left by variant 2, so the return to csCandleStick is a real change.
  s->ApplyGalleryVariant(s, 4);
  EXPECT_EQ(s->GetCandleStyle(), csCandleStick);
  EXPECT_FALSE(s->CandlePen()->GetVisible());
  auto* v = Add<TVolumeSeries>();
  v->ApplyGalleryVariant(v, 3);
  EXPECT_TRUE(v->GetUseYOrigin());
}

}  // namespace

namespace {

TEST_F(CandleTest, ThreeDimensionalBodiesAreBoxesWithSides) {
  Chart->SetView3D(true);
  TCandleSeries* s = Candle({{5, 4, 8, 2, 6}});
  Draw();
  // Finds the box around all green pixels. It starts inverted, with Left = W and Right = 0, so the
  // first match sets all four sides. If there is none, Left stays larger than Right and the
  // assertion below stops the test.
  const TRect flat = [&] {
    TRect r(W, H, 0, 0);
    for (int32_t y = 0; y < H; ++y)
      for (int32_t x = 0; x < W; ++x)
        if (Px(x, y) == clGreen) r = TRect(std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x), std::max(r.Bottom, y));
    return r;
  }();
  ASSERT_LT(flat.Left, flat.Right) << "a body at the middle depth";
  s->SetDraw3D(true);
  // The count below takes exact green only, so side faces in a darker shade would be missed.
  s->SetDark3D(false);
  // Removes the flat body first, or its pixels would be counted along with the box.
  Bitmap.GetCanvas()->Brush->SetColor(clWhite);
  Bitmap.GetCanvas()->FillRect(TRect(0, 0, W, H));
  Draw();
  int green = 0;
  for (int32_t y = 0; y < H; ++y)
    for (int32_t x = 0; x < W; ++x) green += Px(x, y) == clGreen;
  // Front, top and side faces: more than the flat body's area.
  EXPECT_GT(green, (flat.Right - flat.Left + 1) * (flat.Bottom - flat.Top + 1));
}

TEST_F(CandleTest, SettingAPriceListTakesItsSettingsKeepsTheValuesAndRepaintsTheChart) {
  auto* from = Bars({{1, 10, 14, 8, 12}});
  struct Case {
    const char* Name;
    TChartValueList* (TOHLCSeries::*List)() const;
    void (TOHLCSeries::*Set)(const TChartValueList*);
  };
  // Each row pairs a list's getter with its setter as member pointers, so the same steps run for
  // high, low and open.
  for (const Case& c : {Case{"High", &TOHLCSeries::HighValues, &TOHLCSeries::SetHighValues},
                        Case{"Low", &TOHLCSeries::LowValues, &TOHLCSeries::SetLowValues},
                        Case{"Open", &TOHLCSeries::OpenValues, &TOHLCSeries::SetOpenValues}}) {
    (from->*c.List)()->SetOrder(loDescending);
    // A new target per pass, with prices that differ from the source's 14, 8 and 10, so copied
    // values would show.
    auto* to = Bars({{1, 5, 6, 4, 5}});
    const double kept = (to->*c.List)()->GetValue(0);
    int32_t repaints = 0;
    Chart->AutoRepaint = true;
    // The handler refers to a local counter and is therefore removed before the pass ends.
    // AutoRepaint is switched on beforehand so that the change can reach it.
    Chart->OnInvalidateWindow = [&] { ++repaints; };
    (to->*c.Set)((from->*c.List)());
    Chart->OnInvalidateWindow = nullptr;
    // At least one, since the number of repaints per assignment is not laid down.
    EXPECT_GE(repaints, 1) << c.Name;
    EXPECT_EQ((to->*c.List)()->GetOrder(), loDescending) << c.Name;
    EXPECT_EQ((to->*c.List)()->GetValue(0), kept) << c.Name;
  }
}

}  // namespace

}  // namespace CandleChTests
