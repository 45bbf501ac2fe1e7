// The chart's mouse protocol: zoom thresholds and undo, panning on linear,
// logarithmic and LinLog axes, wheel scrolling, and the order in which
// clicked parts are found.
#include "chart/engine/tests/ChartFixture.h"
#include "chart/engine/PlotEngine_Marks.h"

#include <cmath>

namespace ChartMouseTests {

using enum TShiftStateItem;

namespace {

class ChartMouseTest : public ChartTest {
protected:
  // The points are (0, 0), (1, 100) and (100, 50), so the bottom axis has a wide range to zoom
  // into. The legend is hidden to leave the plotting area its full width, and the drawing sets the
  // pixel positions the drags use.
  void SetUp() override {
    ChartTest::SetUp();
    Series = AddSeries("a", {0, 100});
    Series->AppendPoint(100, 50);
    Chart->Legend()->SetVisible(false);
    Draw();
  }
  // Plays a whole drag with one move straight to the end point. It does not redraw, so a test that
  // needs the new scales in pixels has to call Draw afterwards.
  void Drag(TMouseButton Button, TShiftState Shift, int32_t X0, int32_t Y0, int32_t X1, int32_t Y1) {
    Chart->MouseDown(Button, Shift, X0, Y0);
    Chart->MouseMove(Shift, X1, Y1);
    Chart->MouseUp(Button, Shift, X1, Y1);
  }
  // Uses the plotting area of the last drawing; a centre taken before a change of layout may no
  // longer be the middle.
  TPoint Centre() const {
    const TRect& r = Chart->ChartRect;
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  TChartTestSeries* Series = nullptr;
};

}  // namespace

TEST_F(ChartMouseTest, ZoomDragCountsOnlyBeyondMinimumPixels) {
  const TPoint c = Centre();
  const double min0 = Chart->BottomAxis()->GetMinimum(), max0 = Chart->BottomAxis()->GetMaximum();
  // A drag of 16 pixels each way is still taken for a click, while the one of 17 below zooms: the
  // minimum has to be exceeded, not just reached.
  Drag(TMouseButton::mbLeft, {ssLeft}, c.X - 30, c.Y - 30, c.X - 30 + 16, c.Y - 30 + 16);
  EXPECT_FALSE(Chart->Zoomed);
  EXPECT_TRUE(Chart->BottomAxis()->GetAutomatic());
  Drag(TMouseButton::mbLeft, {ssLeft}, c.X - 30, c.Y - 30, c.X - 30 + 17, c.Y - 30 + 17);
  EXPECT_TRUE(Chart->Zoomed);
  const TChartAxis& b = *Chart->BottomAxis();
  EXPECT_FALSE(b.GetAutomatic());
  // The comparison works because nothing has been redrawn yet: CalcPosPoint has to convert the
  // pixel with the scale in which the drag was made, not with the zoomed one.
  EXPECT_NEAR(b.GetMinimum(), b.CalcPosPoint(c.X - 30), 1e-9);
  EXPECT_LT(b.GetMaximum() - b.GetMinimum(), (max0 - min0) / 2);
}

TEST_F(ChartMouseTest, RightToLeftDragUndoesToTheScalesBeforeTheFirstZoom) {
  const TPoint c = Centre();
  // Limits set by hand differ from the automatic ones, so the undo has to bring back these exact
  // numbers and cannot pass by going automatic.
  Chart->BottomAxis()->SetMinMax(-10, 110);
  Draw();
  Drag(TMouseButton::mbLeft, {ssLeft}, c.X - 50, c.Y - 50, c.X + 50, c.Y + 50);
  // The second zoom starts from the redrawn first one, so two zooms are in effect before the undo.
  Draw();
  Drag(TMouseButton::mbLeft, {ssLeft}, c.X - 20, c.Y - 20, c.X + 20, c.Y + 20);
  ASSERT_TRUE(Chart->Zoomed);
  // Ending left of and above its start makes the drag an undo. It goes back past both zooms at
  // once to -10 and 110, not just one step to the first zoom.
  Drag(TMouseButton::mbLeft, {ssLeft}, c.X + 40, c.Y + 40, c.X - 40, c.Y - 40);
  EXPECT_FALSE(Chart->Zoomed);
  EXPECT_DOUBLE_EQ(Chart->BottomAxis()->GetMinimum(), -10);
  EXPECT_DOUBLE_EQ(Chart->BottomAxis()->GetMaximum(), 110);
  // Each axis gets back its own automatic flag: off for the bottom axis, whose limits were set by
  // hand, and on for the left one.
  EXPECT_FALSE(Chart->BottomAxis()->GetAutomatic());
  EXPECT_TRUE(Chart->LeftAxis()->GetAutomatic());
  EXPECT_TRUE(Chart->GetScalesUnsaved());
  // A second undo leaves the scales alone.
  Chart->BottomAxis()->SetMinMax(3, 4);
  Chart->UndoZoom();
  EXPECT_DOUBLE_EQ(Chart->BottomAxis()->GetMinimum(), 3);
}

TEST_F(ChartMouseTest, VerticalZoomSpansTheWholeWidthAndNeedsNoWidth) {
  Chart->Zoom().Direction = tzdVertical;
  const TPoint c = Centre();
  // The drag has no width at all; in this direction only its height of 80 pixels decides whether
  // it counts.
  Drag(TMouseButton::mbLeft, {ssLeft}, c.X, c.Y - 40, c.X, c.Y + 40);
  EXPECT_TRUE(Chart->Zoomed);
  const TChartAxis& b = *Chart->BottomAxis();
  // The bottom axis is set to the full width of the plotting area, so its minimum is the value at
  // the left edge and not at the drag's column.
  EXPECT_NEAR(b.GetMinimum(), b.CalcPosPoint(Chart->ChartRect.Left), 1e-6);
}

TEST_F(ChartMouseTest, PanningMovesByTheMouseMovementSinceThePreviousPoint) {
  const TPoint c = Centre();
  Chart->BottomAxis()->SetMinMax(0, 100);
  Chart->LeftAxis()->SetMinMax(0, 100);
  Draw();
  // One pixel is worth the axis range divided by the axis length in pixels; the expected shifts
  // below are built from this.
  const double perPixel = 100.0 / (Chart->BottomAxis()->EndPixel - Chart->BottomAxis()->StartPixel);
  int scrolls = 0;
  Chart->OnScroll = [&](TObject*) { ++scrolls; };
  Chart->MouseDown(TMouseButton::mbRight, {ssRight}, c.X, c.Y);
  Chart->MouseMove({ssRight}, c.X + 10, c.Y);
  // The moves are +10 and then -6 pixels, so the limits end 4 pixels' worth lower. If each move
  // were measured from the point of the press, they would add up to 14.
  Chart->MouseMove({ssRight}, c.X + 4, c.Y);  // back past nothing: moves by -6 pixels only
  Chart->MouseUp(TMouseButton::mbRight, {ssRight}, c.X + 4, c.Y);
  EXPECT_NEAR(Chart->BottomAxis()->GetMinimum(), -4 * perPixel, 1e-6);
  EXPECT_NEAR(Chart->BottomAxis()->GetMaximum(), 100 - 4 * perPixel, 1e-6);
  EXPECT_DOUBLE_EQ(Chart->LeftAxis()->GetMinimum(), 0);
  EXPECT_EQ(scrolls, 2);
  EXPECT_FALSE(Chart->GetScalesUnsaved());
}

TEST_F(ChartMouseTest, HorizontalPanningModeMovesOnlyHorizontalAxes) {
  Chart->AllowPanning = TPanningMode::pmHorizontal;
  Chart->LeftAxis()->SetMinMax(0, 100);
  Chart->BottomAxis()->SetMinMax(0, 100);
  Draw();
  const TPoint c = Centre();
  // The drag goes as far down as across, so the left axis stays at 0 to 100 only because of the
  // panning mode.
  Drag(TMouseButton::mbRight, {ssRight}, c.X, c.Y, c.X + 10, c.Y + 10);
  EXPECT_NE(Chart->BottomAxis()->GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(Chart->LeftAxis()->GetMinimum(), 0);
  EXPECT_DOUBLE_EQ(Chart->LeftAxis()->GetMaximum(), 100);
}

TEST_F(ChartMouseTest, PanningKeepsTheRatioOnLogAxesAndTheShiftOnLinLogAxes) {
  TChartAxis& left = *Chart->LeftAxis();
  left.SetLogarithmic(true);
  left.SetMinMax(1, 1000);
  Draw();
  const TPoint c = Centre();
  // With false as first argument the vertical axes are moved. On a logarithmic axis both limits
  // are multiplied by the same factor, so 1 to 1000 could become 2 to 2000, and the difference of
  // the logarithms stays the same.
  EXPECT_TRUE(Chart->PanAxes(false, c.Y + 20, c.Y));
  const double ratio = std::log(left.GetMaximum()) - std::log(left.GetMinimum());
  EXPECT_NEAR(ratio, std::log(1000.0), 1e-9);
  EXPECT_GT(left.GetMinimum(), 1);  // dragging down shows larger values

  // A negative minimum cannot be shown on a plain logarithmic scale, so the axis goes over to its
  // LinLog form, which the check after the drawing confirms.
  left.SetMinMax(-100, 1000);
  Draw();
  ASSERT_TRUE(left.LinLogActive);
  const double t = left.LinLogThreshold;
  // The span is measured after the LinLog conversion because the shift is even only on that scale;
  // the plain difference of the limits may change.
  const double spanBefore = PlotEngine::LinLog(t, 1000) - PlotEngine::LinLog(t, -100);
  EXPECT_TRUE(Chart->PanAxes(false, c.Y + 20, c.Y));
  const double spanAfter = PlotEngine::LinLog(t, left.GetMaximum()) - PlotEngine::LinLog(t, left.GetMinimum());
  EXPECT_NEAR(spanAfter, spanBefore, 1e-9);
}

TEST_F(ChartMouseTest, OnAllowScrollCanRefuseTheNewLimits) {
  Chart->BottomAxis()->SetMinMax(0, 100);
  Draw();
  Chart->OnAllowScroll = [](TChartAxis*, double&, double&, bool& Allow) { Allow = false; };
  // The answer is true although the handler refused the new limits. It is false in the last check,
  // where both positions are the same and there is no movement to apply.
  EXPECT_TRUE(Chart->PanAxes(true, 100, 110));
  EXPECT_DOUBLE_EQ(Chart->BottomAxis()->GetMinimum(), 0);
  EXPECT_FALSE(Chart->PanAxes(true, 100, 100));
}

TEST_F(ChartMouseTest, WheelScrollsEveryVerticalAxisByThreePercentOfItsRange) {
  Chart->LeftAxis()->SetMinMax(0, 100);
  Chart->RightAxis()->SetMinMax(10, 20);
  Chart->BottomAxis()->SetMinMax(0, 50);
  // A negative wheel step raises the limits. Three percent of 0 to 100 is 3, and of 10 to 20 it is
  // 0.3, which gives 10.3. The pointer at (5, 5) does not have to be over the plotting area.
  Chart->MouseWheel({}, -120, 5, 5);
  EXPECT_DOUBLE_EQ(Chart->LeftAxis()->GetMinimum(), 3);
  EXPECT_DOUBLE_EQ(Chart->LeftAxis()->GetMaximum(), 103);
  EXPECT_NEAR(Chart->RightAxis()->GetMinimum(), 10.3, 1e-12);
  EXPECT_DOUBLE_EQ(Chart->BottomAxis()->GetMinimum(), 0);
  Chart->MouseWheel({}, 120, 5, 5);
  EXPECT_NEAR(Chart->LeftAxis()->GetMinimum(), 0, 1e-12);
}

TEST_F(ChartMouseTest, ChartWithoutAxesNeitherZoomsNorScrolls) {
  // The series from the set-up is removed so that only one without axes is left. Series points to
  // a freed object from here on and must not be used in this test.
  Series->Free();
  AddSeries<TChartNoAxisSeries>("pie", {1, 2, 3});
  Draw();
  const TPoint c = Centre();
  Drag(TMouseButton::mbLeft, {ssLeft}, c.X - 40, c.Y - 40, c.X + 40, c.Y + 40);
  EXPECT_FALSE(Chart->Zoomed);
  Chart->MouseDown(TMouseButton::mbRight, {ssRight}, c.X, c.Y);
  EXPECT_FALSE(Chart->Panning.Active);
}

TEST_F(ChartMouseTest, ClickedPartsAreFoundInOrder) {
  Chart->Title()->SetTextLine("Title");
  Chart->Legend()->SetVisible(true);
  AddSeries("b", {100});
  Draw();
  // The pixel position is read after the drawing because the title, the legend and the second
  // series all change the layout.
  const int32_t px = Series->PointPixelX(0), py = Series->PointPixelY(0);
  struct Case {
    const char* Name;
    int32_t X, Y;
    bool OnlyClickable;
    TChartClickedPartStyle Part;
  };
  const TRect title = Chart->Title()->OccupiedRect();
  const TRect legend = Chart->Legend()->PlacedRect;
  const TRect cr = Chart->ChartRect;
  const Case cases[] = {
      {"point, any series", px, py, false, cpSeries},
      {"point without click handlers falls through", px + 20, py - 20, true, cpChartRect},
      {"title", (title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2, false, cpTitle},
      {"legend item", (legend.Left + legend.Right) / 2, Chart->Legend()->ItemsTop() + 5, false, cpLegend},
      {"left axis labels", cr.Left - 8, (cr.Top + cr.Bottom) / 2, false, cpAxis},
      {"outside everything", 1, 1, false, cpNone},
  };
  for (const Case& k : cases)
    EXPECT_EQ(Chart->ClickedPartTest(k.X, k.Y, k.OnlyClickable).Part, k.Part) << k.Name;
  // The last series in the list answers first.
  auto* b = static_cast<TChartTestSeries*>(Chart->GetSeries(1));
  const TChartClickedPart hit = Chart->ClickedPartAt(b->PointPixelX(0), b->PointPixelY(0));
  EXPECT_EQ(hit.ASeries, b);
  EXPECT_EQ(hit.PointIndex, 0);
  // With a click handler set, the series answers even when only clickable parts are asked for, so
  // the point is found with the flag on.
  Series->OnClick = [](TChartSeries*, int32_t, TMouseButton, TShiftState, int, int) {};
  EXPECT_EQ(Chart->ClickedPartTest(px, py, true).Part, cpSeries);
}

TEST_F(ChartMouseTest, SeriesClickFiresItsHandlerAndBackgroundFiresOncePerClick) {
  int seriesClicks = 0, background = 0;
  Series->OnClick = [&](TChartSeries*, int32_t Index, TMouseButton, TShiftState, int, int) {
    EXPECT_EQ(Index, 0);
    ++seriesClicks;
  };
  Chart->OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
    ++background;
    Chart->MouseCancelled = false;  // let the click go on to zoom
  };
  // Zooming and panning are both switched off, so the presses below do nothing but call the click
  // handlers.
  Chart->Zoom().Allow = false;
  Chart->AllowPanning = TPanningMode::pmNone;
  Chart->MouseDown(TMouseButton::mbLeft, {ssLeft}, Series->PointPixelX(0), Series->PointPixelY(0));
  EXPECT_EQ(seriesClicks, 1);
  // The background handler is called for a click on a point as well, and still just once.
  EXPECT_EQ(background, 1);
  const TPoint c = Centre();
  Chart->MouseDown(TMouseButton::mbLeft, {ssLeft}, c.X + 3, c.Y + 30);
  Chart->MouseUp(TMouseButton::mbLeft, {ssLeft}, c.X + 3, c.Y + 30);
  // The press and the release together add one call; a count of 3 would mean that the release had
  // fired it again.
  EXPECT_EQ(background, 2);
}

TEST_F(ChartMouseTest, ShiftClickOnTheLegendSwitchesEachPairOnce) {
  auto* calc = AddSeries("calc", {1, 2});
  auto* other = AddSeries("other", {3, 4});
  // The two series name each other as partners. If each were handled along with its partner, both
  // would be switched twice and end up active again, so the pair has to be recognised as done
  // after the first.
  Series->PairedSeries = calc;
  calc->PairedSeries = Series;
  Chart->Legend()->SetVisible(true);
  Draw();
  const TRect l = Chart->Legend()->PlacedRect;
  Chart->MouseDown(TMouseButton::mbLeft, {ssShift, ssLeft}, (l.Left + l.Right) / 2, Chart->Legend()->ItemsTop() + 5);
  EXPECT_FALSE(Series->GetActive());
  EXPECT_FALSE(calc->GetActive());
  EXPECT_FALSE(other->GetActive());
}

TEST_F(ChartMouseTest, ClickOnADrawnMarkFindsItsPointButNotOnePassedOverByDrawEvery) {
  for (int32_t i = 0; i < 3; ++i) Series->SetLabel(i, "mark");
  auto* marks = dynamic_cast<TSeriesMarks*>(Series->Marks());
  ASSERT_NE(marks, nullptr);
  marks->SetVisible(true);
  // Of the points 0, 1 and 2, every second one gets a mark, which leaves out point 1. The drawing
  // that follows stores the positions that the clicks are tested against.
  marks->SetDrawEvery(2);
  Draw();
  const TSeriesMarkPosition* drawn = marks->Positions().GetPosition(2);
  ASSERT_NE(drawn, nullptr);
  // Two pixels in from the corner is just inside the mark's box.
  const TChartClickedPart hit = Chart->ClickedPartTest(drawn->TopLeft.X + 2, drawn->TopLeft.Y + 2, false);
  EXPECT_EQ(hit.Part, cpSeriesMarks);
  EXPECT_EQ(hit.PointIndex, 2);
  EXPECT_EQ(hit.ASeries, Series);
  // Point 1 gets no mark with DrawEvery 2: a position stored for it is never hit.
  TSeriesMarkPosition skipped = *drawn;
  // The copy is moved to a place of its own, so a hit there could only come from point 1's stored
  // position and not from the mark of point 2.
  skipped.TopLeft = {Centre().X - 40, Centre().Y - 40};
  marks->Positions().SetPosition(1, skipped);
  EXPECT_NE(Chart->ClickedPartTest(skipped.TopLeft.X + 2, skipped.TopLeft.Y + 2, false).Part, cpSeriesMarks);
  // Hidden marks are not clicked either.
  marks->SetVisible(false);
  // There is no drawing after the marks are hidden: the stored position is still there, and the
  // visible flag alone has to stop the hit.
  EXPECT_NE(Chart->ClickedPartTest(drawn->TopLeft.X + 2, drawn->TopLeft.Y + 2, false).Part, cpSeriesMarks);
}

}  // namespace ChartMouseTests
