// Polar, radar and polar bar series: point positions on a fixed circle, the
// logarithmic radius, circle labels, radar spokes, one frame per kind, polar
// bars, bounded spoke loops and the gallery registration.
#include "platform/rtl/SysUtils.h"
#include <cmath>
#include <numbers>

#include "chart/extras/PlotPolar.h"
#include "chart/extras/tests/PlotPolarFixture.h"

namespace PlotPolarTests {

namespace {

class PolarTest : public CircledChartTest {
protected:
  // A circle of radius 100 around (100, 100) and a radius axis of Lo..Hi.
  template <class T>
  T* OnFixedCircle(double Lo, double Hi) {
    // The tests using this helper ask for positions without drawing, so the centre and radii set
    // here are the ones the series calculates with. At radius 100 and a range of 0..100, one value
    // unit is one pixel.
    T* s = Add<T>();
    Chart->LeftAxis()->SetMinMax(Lo, Hi);
    s->CentreX = s->CentreY = 100;
    s->RadiusX = s->RadiusY = 100;
    return s;
  }
};

TEST_F(PolarTest, PointsLieAtTheirAngleCounterClockwiseFromTheRightAndTheirRadius) {
  auto* s = OnFixedCircle<TPolarSeries>(0, 100);
  const struct {
    double Angle, Radius;
    // For 45 degrees and radius 100 both offsets are 70.7, so X is 170.7, rounded to 171, and Y is
    // 100 - 70.7 = 29.3, rounded to 29. Y is subtracted because pixel rows grow downwards.
    int32_t X, Y;
  } cases[] = {{0, 50, 150, 100},  {90, 100, 100, 0},  {180, 25, 75, 100},
               {270, 100, 100, 200}, {45, 100, 171, 29}, {135, 0, 100, 100}};
  // Without this the points could be sorted by angle, and 45 degrees, added fifth, would no longer
  // match the case with the same index.
  s->XValues()->SetOrder(loNone);
  for (const auto& k : cases) s->AppendPoint(k.Angle, k.Radius);
  for (int32_t i = 0; i < s->Count(); ++i) {
    // Independent: the circle point at the angle for radius r/100 of 100 pixels.
    const double a = s->GetXValue(i) * std::numbers::pi / 180, r = s->GetYValue(i);
    const TPoint p = s->CalcPointXY(i);
    EXPECT_EQ(p.X, int32_t(std::nearbyint(100 + r * std::cos(a)))) << i;
    EXPECT_EQ(p.Y, int32_t(std::nearbyint(100 - r * std::sin(a)))) << i;
  }
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(s->CalcPointXY(int32_t(i)), TPoint(cases[i].X, cases[i].Y)) << i;
}

TEST_F(PolarTest, EmptyRangesRadiiBelowTheMinimumAndInvertedAxesPlacePointsAsTheAxisSays) {
  auto* s = OnFixedCircle<TPolarSeries>(0, 1);
  // A range of no width would mean a division by zero; every point must land on the centre
  // instead.
  Chart->LeftAxis()->StoreLimits(10, 10);
  s->XValues()->SetOrder(loNone);
  s->AppendPoint(0, 10);
  s->AppendPoint(90, 50);
  EXPECT_EQ(s->CalcPointXY(0), TPoint(100, 100));
  EXPECT_EQ(s->CalcPointXY(1), TPoint(100, 100));
  Chart->LeftAxis()->SetMinMax(20, 120);
  s->AppendPoint(0, 5);  // below the minimum
  EXPECT_EQ(s->CalcPointXY(s->Count() - 1), TPoint(100, 100));
  // (50 - 20) of a range of 100 is 30 pixels, straight up at 90 degrees: Y = 100 - 30 = 70.
  // Inverted, 120 - 50 = 70 pixels give Y = 30.
  EXPECT_EQ(s->CalcPointXY(1), TPoint(100, 70));
  Chart->LeftAxis()->SetInverted(true);
  // Inverted: the distance counts from the maximum.
  EXPECT_EQ(s->CalcPointXY(1), TPoint(100, 30));
}

TEST_F(PolarTest, ALogarithmicRadiusFollowsTheLogarithmOfTheValue) {
  auto* s = OnFixedCircle<TPolarSeries>(1, 100);
  Chart->LeftAxis()->SetLogarithmic(true);
  const struct {
    double Radius;
    bool Inverted;
    // On an axis of 1..100, the value 10 is half way by its logarithm, so it lies at 50 of 100
    // pixels whether inverted or not. Zero and negative values have no logarithm and stay at the
    // centre.
    int32_t Distance;
  } cases[] = {{10, false, 50}, {100, false, 100}, {1, false, 0},  {0, false, 0},
               {-5, false, 0},  {10, true, 50},    {100, true, 0}, {1, true, 100}};
  for (const auto& k : cases) {
    Chart->LeftAxis()->SetInverted(k.Inverted);
    EXPECT_EQ(s->RadiusDistance(k.Radius, 100), k.Distance) << k.Radius << " " << k.Inverted;
  }
}

TEST_F(PolarTest, DrawingTheHalfAxesOfALogarithmicRadiusFiresNoEvent) {
  auto* s = Add<TPolarSeries>();
  s->AppendPoint(30, 10);
  s->AppendPoint(120, 50);
  Chart->LeftAxis()->SetMinMax(1, 100);
  Chart->LeftAxis()->SetLogarithmic(true);
  int undone = 0, changed = 0;
  Chart->OnUndoZoom = [&](TObject*) { ++undone; };
  for (TChartAxis* a : {Chart->RightAxis(), Chart->TopAxis(), Chart->BottomAxis()})
    a->OnAxisChange = [&](TObject*) { ++changed; };
  // The unzoomed round has to come first, because nothing undoes the zoom afterwards.
  for (bool zoomed : {false, true}) {
    if (zoomed) Chart->ZoomValues(0, 360, 0, 360, 2, 50, 2, 50);
    // Reset after ZoomValues, which may fire events of its own; only those raised by Draw() should
    // count.
    undone = changed = 0;
    Draw();
    EXPECT_EQ(undone, 0) << zoomed;
    EXPECT_EQ(changed, 0) << zoomed;
    EXPECT_EQ(Chart->IsZoomedView(), zoomed);
    // The half axes take the radius axis' switch only while they are drawn.
    for (TChartAxis* a : {Chart->RightAxis(), Chart->TopAxis(), Chart->BottomAxis()}) EXPECT_FALSE(a->GetLogarithmic());
    EXPECT_TRUE(Chart->LeftAxis()->GetLogarithmic());
  }
}

TEST_F(PolarTest, AngleIncrementReadsTheHorizontalAxisAndTenForNone) {
  // This series is never added to the chart, so it has no axes to read: the angle step falls back
  // to 10 and the radius step to 0.
  auto* free = Create<TPolarSeries>(Owner);
  EXPECT_EQ(free->GetAngleIncrement(), 10);
  EXPECT_EQ(free->GetRadiusIncrement(), 0);
  free->SetAngleIncrement(30);  // nothing to set
  auto* s = Add<TPolarSeries>();
  // An increment of 0 means no step was chosen, and the same fallback of 10 applies.
  Chart->BottomAxis()->SetIncrement(0);
  EXPECT_EQ(s->GetAngleIncrement(), 10);
  s->SetAngleIncrement(30);
  EXPECT_EQ(Chart->BottomAxis()->GetIncrement(), 30);
  s->SetRadiusIncrement(5);
  EXPECT_EQ(Chart->LeftAxis()->GetIncrement(), 5);
}

TEST_F(PolarTest, CircleLabelsReadTheAngleInDegrees) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  auto* s = Add<TPolarSeries>();
  const struct {
    // Clockwise labels count 360 - angle, so 90 reads 270. A full turn reads 0 in both directions:
    // 360 as it stands, and 0 turned into 360.
    double Angle;
    bool ClockWise;
    const char* Text;
  } cases[] = {{360, false, "0\u00B0"}, {90, true, "270\u00B0"}, {45, false, "45\u00B0"},
               {0, true, "0\u00B0"},    {22.5, false, "22.5\u00B0"}};
  for (const auto& k : cases) {
    s->SetClockWiseLabels(k.ClockWise);
    EXPECT_EQ(s->GetCircleLabel(k.Angle, 0), k.Text) << k.Angle;
  }
}

TEST_F(PolarTest, ARadarOverSeriesOfThreeAndSevenPointsHasSevenSpokes) {
  auto* a = Add<TRadarSeries>();
  auto* b = Add<TRadarSeries>();
  for (int32_t i = 0; i < 3; ++i) a->Add(10 * i, "A" + std::to_string(i));
  for (int32_t i = 0; i < 7; ++i) b->Add(5 * i);
  Draw();
  // The longest series decides the number of spokes for both. The shorter one uses the same step
  // of 360 / 7 = 51.43 degrees, so its third point stands at 102.86 and not at 240.
  EXPECT_EQ(a->RadarPointCount(), 7);
  EXPECT_NEAR(a->GetAngleIncrement(), 360.0 / 7, 1e-9);
  EXPECT_NEAR(b->GetXValue(1), 51.43, 0.005);
  EXPECT_NEAR(a->GetXValue(2), 2 * 360.0 / 7, 1e-9);
  EXPECT_EQ(a->GetRotationAngle(), 90);
  // Labels come from the points, else from the index.
  EXPECT_EQ(a->GetCircleLabel(0, 1), "A1");
  // The points of the second series were added without text, so the index itself is the label.
  EXPECT_EQ(b->GetCircleLabel(0, 4), "4");
  a->SetClockWiseLabels(true);
  // Clockwise labels count back from the series' own last point: index 0 becomes 3 - 1 - 0 = 2,
  // not the last of the seven spokes.
  EXPECT_EQ(a->GetCircleLabel(0, 0), "A2");
}

TEST_F(PolarTest, TwoSeriesOfOneClassDrawOneCircleGridAndLabelRing) {
  auto* a = Add<TPolarSeries>();
  auto* b = Add<TPolarSeries>();
  a->SetCircleLabels(true);
  b->SetCircleLabels(true);
  // Red is used only for the second series' circle and labels, and both data lines are blue. A
  // single red pixel would therefore show that the second series drew a frame as well.
  b->CirclePen()->SetColor(clRed);
  b->CircleLabelsFont()->SetColor(clRed);
  for (auto* s : {a, b}) {
    s->Pen()->SetColor(clBlue);
    s->AppendPoint(30, 5);
    s->AppendPoint(200, 8);
  }
  Draw();
  EXPECT_TRUE(a->DrawsFrame());
  EXPECT_FALSE(b->DrawsFrame());
  EXPECT_EQ(CountColour(clRed), 0);
  // The second series takes the circle the first one's labels left room for.
  EXPECT_EQ(a->CircleBounds, b->CircleBounds);
  // The first series' circle is drawn on its circle rectangle.
  EXPECT_TRUE(Near(a->CentreX, a->CentreY - a->BoundsHeight / 2, clBlack));
  // With the first series inactive, the second one becomes the first to draw and takes over the
  // frame in its own colours.
  a->SetActive(false);
  Draw();
  EXPECT_TRUE(b->DrawsFrame());
  EXPECT_GT(CountColour(clRed), 0);
}

TEST_F(PolarTest, PolarBarsRunFromTheCentreToEveryPoint) {
  auto* s = Add<TPolarBarSeries>();
  s->SetSeriesColor(clRed);
  Chart->LeftAxis()->SetMinMax(0, 10);
  for (double a : {20.0, 110.0, 250.0}) s->AppendPoint(a, 10);
  Draw();
  for (int32_t i = 0; i < s->Count(); ++i) {
    const TPoint p = s->CalcPointXY(i);
    // Samples the bar half way to the centre, and below at a quarter of the way in from the point,
    // so a short mark at the point alone would not pass.
    EXPECT_TRUE(Near((p.X + s->CentreX) / 2, (p.Y + s->CentreY) / 2, clRed)) << i;
    EXPECT_TRUE(Near(p.X + (s->CentreX - p.X) / 4, p.Y + (s->CentreY - p.Y) / 4, clRed)) << i;
  }
  // No line between the points of a polar bar series.
  const TPoint p0 = s->CalcPointXY(0), p1 = s->CalcPointXY(1);
  // The points at 20 and 110 degrees are 90 degrees apart, so the middle of their chord lies at 65
  // degrees, well away from both bars.
  EXPECT_FALSE(Near((p0.X + p1.X) / 2, (p0.Y + p1.Y) / 2, clRed));
}

TEST_F(PolarTest, PolarLinesJoinThePointsAndCloseTheCircle) {
  auto* s = Add<TPolarSeries>();
  s->SetSeriesColor(clRed);
  // With the pointers hidden, both the pixels and the hits below must come from the lines.
  s->Pointer()->SetVisible(false);
  Chart->LeftAxis()->SetMinMax(0, 10);
  for (double a : {0.0, 120.0, 240.0}) s->AppendPoint(a, 10);
  Draw();
  for (int32_t i = 0; i < 3; ++i) {
    // The remainder leads from the last point back to the first, so i = 2 checks the closing line.
    const TPoint p = s->CalcPointXY(i), q = s->CalcPointXY((i + 1) % 3);
    EXPECT_TRUE(Near((p.X + q.X) / 2, (p.Y + q.Y) / 2, clRed)) << i;
    EXPECT_EQ(s->PointAtPixel((p.X + q.X) / 2, (p.Y + q.Y) / 2) == -1, false) << i;
  }
  // On the point itself two lines meet; the hit must report this point and not the one before it.
  EXPECT_EQ(s->PointAtPixel(s->CalcPointXY(1).X, s->CalcPointXY(1).Y), 1);
}

TEST_F(PolarTest, AngleLinesStandAtEveryStepAndRadiusCirclesAtEveryLabel) {
  auto* s = Add<TPolarSeries>();
  // A point at radius 0 keeps the series' own drawing at the centre, away from the places sampled
  // below.
  s->AppendPoint(10, 0);
  s->Pointer()->SetVisible(false);
  for (TChartAxis* a : {Chart->BottomAxis(), Chart->LeftAxis()}) {
    a->Grid()->SetVisible(true);
    a->Grid()->SetStyle(psSolid);
  }
  Chart->BottomAxis()->Grid()->SetColor(clRed);
  Chart->LeftAxis()->Grid()->SetColor(clBlue);
  Chart->BottomAxis()->SetIncrement(45);
  Chart->LeftAxis()->SetMinMax(0, 10);
  Chart->LeftAxis()->SetIncrement(5);
  Draw();
  // Samples at three quarters of the radius, between the blue circles at a half and at the full
  // radius, so neither can cover the spoke. The geometry is read at each call and so follows the
  // circle when labels change its size.
  const auto onSpoke = [&](double Degrees) {
    const double a = Degrees * std::numbers::pi / 180;
    return Near(s->CentreX + int32_t(std::lround(0.75 * s->RadiusX * std::cos(a))),
                s->CentreY - int32_t(std::lround(0.75 * s->RadiusY * std::sin(a))), clRed);
  };
  // The half axes cover the spokes at 0, 90, 180 and 270 degrees.
  for (int32_t k = 1; k < 8; k += 2) EXPECT_TRUE(onSpoke(k * 45)) << k;
  s->SetCircleLabels(true);
  // Dotted pens and circle labels leave the spokes in place.
  Chart->BottomAxis()->Grid()->SetStyle(psDot);
  Chart->LeftAxis()->Grid()->SetStyle(psDot);
  Draw();
  EXPECT_GT(CountColour(clRed), 100);
  // No spoke half way between two steps.
  EXPECT_FALSE(onSpoke(22.5));
  // Circles at 5 and 10 of 0..10: half the radius and the full radius.
  EXPECT_TRUE(Near(s->CentreX - s->RadiusX / 2, s->CentreY + 3, clBlue));
  // A quarter of the radius is the value 2.5, where no label and so no circle stands. The three
  // pixels of vertical offset keep the sample off the horizontal half axis.
  EXPECT_FALSE(Near(s->CentreX - s->RadiusX / 4, s->CentreY + 3, clBlue));
}

TEST_F(PolarTest, TinyAndNegativeAngleStepsEnd) {
  auto* s = Add<TPolarSeries>();
  s->AppendPoint(10, 5);
  Chart->BottomAxis()->Grid()->SetVisible(true);
  Chart->LeftAxis()->Grid()->SetVisible(true);
  // Adding 1e-300 to an angle such as 10 leaves the double unchanged, so a plain loop would never
  // end; 1e-9 would need 360 billion steps. Nothing is checked but that Draw() returns.
  for (double step : {1e-300, 1e-9, 0.0}) {
    Chart->BottomAxis()->SetIncrement(step);
    Draw();
    SUCCEED();
  }
}

TEST_F(PolarTest, StartUpRegistersTheThreeTypesOnTheExtendedPageAndShutDownRemovesThem) {
  PlotPolar::Initialization();
  // The second call must do no harm, and a single Finalization() below still has to remove the
  // types completely.
  PlotPolar::Initialization();
  int32_t found = 0;
  for (TClass k : {TPolarSeries::StaticClass(), TRadarSeries::StaticClass(), TPolarBarSeries::StaticClass()}) {
    const TPlotSeriesType* t = Chart::SeriesTypes().TypeOfSeriesClass(k);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(*t->PageName, "Extended");
    EXPECT_EQ(t->SampleSeriesCount, 2);
    ++found;
  }
  EXPECT_EQ(found, 3);
  EXPECT_EQ(Chart::SeriesTypes().TypeOfSeriesClass(TPolarBarSeries::StaticClass())->Description(), "Polar Bar");
  PlotPolar::Finalization();
  EXPECT_EQ(Chart::SeriesTypes().TypeOfSeriesClass(TPolarSeries::StaticClass()), nullptr);
  EXPECT_EQ(PlotPolar::DegreeSymbol, "");
  // Registers the types again and brings back the degree sign, which the circle label test
  // expects.
  PlotPolar::Initialization();
  EXPECT_EQ(PlotPolar::DegreeSymbol, "\u00B0");
}

TEST_F(PolarTest, GalleryVariantsAndSamplesGiveTheirLooks) {
  auto* s = Add<TPolarSeries>();
  std::vector<std::string> names;
  s->ListGalleryVariants([&](const std::string& n) { names.push_back(n); });
  EXPECT_EQ(names, (std::vector<std::string>{"Normal", "No Point", "No Line", "Filled", "Labels", "No Border",
                                             "No Circle"}));
  // The numbers are positions in the list above: 3 is "Filled", 6 is "No Circle".
  s->ApplyGalleryVariant(s, 3);
  EXPECT_EQ(s->Brush()->GetStyle(), TBrushStyle::bsSolid);
  s->ApplyGalleryVariant(s, 6);
  EXPECT_FALSE(s->CirclePen()->GetVisible());
  s->FillSampleValues(4);
  ASSERT_EQ(s->Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    // Four samples share the full turn in steps of 360 / 4 = 90 degrees and start one step in: 90,
    // 180, 270, 360.
    EXPECT_EQ(s->GetXValue(i), 90.0 * (i + 1));
    EXPECT_GE(s->GetYValue(i), 1);
    EXPECT_LE(s->GetYValue(i), 1000);
  }
  auto* r = Add<TRadarSeries>();
  r->PrepareForGallery(true);
  ASSERT_EQ(r->Count(), 5);
  EXPECT_EQ(r->GetLabel(3), "Monitors");
  Draw();
}

TEST_F(PolarTest, PolarAndRadarSettingsComeBackFromAChartFile) {
  auto* p = Add<TPolarSeries>();
  p->SetCircleLabels(true);
  p->SetLabelsMargin(7);
  p->SetClockWiseLabels(true);
  p->SetCloseCircle(false);
  p->SetTransparency(40);
  p->SetRotationAngle(30);
  p->CirclePen()->SetColor(clRed);
  p->AppendPoint(45, 3);
  p->AppendPoint(90, 4);
  auto* r = Add<TRadarSeries>();
  r->Add(5, "Cars");
  // Each round writes the same chart and reads it into a new one, so both file forms have to carry
  // every setting on their own.
  for (bool text : {true, false}) {
    const auto copy = Reloaded(text);
    ASSERT_EQ(copy.size(), 2u);
    auto* q = dynamic_cast<TPolarSeries*>(copy[0]);
    auto* s = dynamic_cast<TRadarSeries*>(copy[1]);
    // The casts show that the file brought back the right classes in the right order; the checks
    // below need both pointers.
    ASSERT_TRUE(q && s);
    EXPECT_TRUE(q->GetCircleLabels());
    EXPECT_EQ(q->GetLabelsMargin(), 7);
    EXPECT_TRUE(q->GetClockWiseLabels());
    EXPECT_FALSE(q->GetCloseCircle());
    EXPECT_EQ(q->GetTransparency(), 40);
    EXPECT_EQ(q->GetRotationAngle(), 30);
    EXPECT_EQ(q->CirclePen()->GetColor(), clRed);
    ASSERT_EQ(q->Count(), 2);
    EXPECT_EQ(q->GetXValue(1), 90);
    EXPECT_EQ(q->GetYValue(1), 4);
    EXPECT_EQ(q->RadiusValues()->GetName(), "Radius");
    EXPECT_EQ(s->GetLabel(0), "Cars");
  }
}

// GoogleTest skips tests with the DISABLED_ prefix unless asked to run them. This one checks
// nothing and only writes two pictures to the temporary folder.
TEST_F(PolarTest, DISABLED_SavesAPolarAndARadarPicture) {
  auto* s = Add<TPolarSeries>();
  s->SetCircleLabels(true);
  s->SetSeriesColor(clBlue);
  s->Brush()->SetStyle(TBrushStyle::bsSolid);
  s->SetTransparency(60);
  Chart->BottomAxis()->Grid()->SetVisible(true);
  Chart->BottomAxis()->Grid()->SetStyle(psSolid);
  Chart->BottomAxis()->SetIncrement(30);
  Chart->LeftAxis()->SetMinMax(0, 10);
  for (int32_t i = 0; i < 12; ++i) s->AppendPoint(i * 30, 3 + 6 * std::fabs(std::sin(i * 0.7)));
  Draw();
  SavePng(testing::TempDir() + "polar_polar.png");
  // Hides the polar series so that the second picture shows the radar alone.
  s->SetActive(false);
  auto* r = Add<TRadarSeries>();
  r->SetCircleLabels(true);
  r->FillSampleValues(5);
  r->SetSeriesColor(clRed);
  // The fixed range of 0 to 10 suited the polar values, which lie between 3 and 9; the radar
  // samples get a range from their own values.
  Chart->LeftAxis()->SetAutomatic(true);
  Draw();
  SavePng(testing::TempDir() + "polar_radar.png");
}

}  // namespace

}  // namespace PlotPolarTests
