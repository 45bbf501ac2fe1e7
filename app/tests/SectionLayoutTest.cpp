// What the sections of the main window show around their data: one x at one
// screen column in the data sections, the model chart and the gravity and magnetic
// chart, the electrodes on the ground, an emptied section without stray labels, and
// the colour limits a user set coming back after a restart.

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QWidget>

#include "app/tests/AppTestSupport.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/Series.h"
#include "testsupport/TestData.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace SectionLayoutTest {

namespace {

using AppTest::AppFixture;

class SectionLayoutTest : public AppFixture {
 protected:
  // The three charts of the lower pane with their windows.
  static std::array<std::pair<TChart*, TPlotPanelControl*>, 3> LowerPane(TMainForm& F) {
    return {{{F.PseudoSection2d1, F.PseudoSection2d1Window},
             {F.PseudoSection2d2, F.PseudoSection2d2Window},
             {F.PolygonChart1, F.PolygonChart1Window}}};
  }
  // Each chart drawn as its window paints it, twice over, as a window that repaints
  // after another asked it to.
  static void PaintLowerPane(TMainForm& F) {
    for (int pass = 0; pass < 2; ++pass)
      for (auto [chart, window] : LowerPane(F)) chart->MakeBitmap(clWhite, TRect(0, 0, chart->GetWidth(), chart->GetHeight()));
  }
  // The screen column of model x in a chart.
  static int32_t ScreenColumn(TChart& Chart, TPlotPanelControl& Window, double X) {
    return Window.ClientToScreen(TPoint(0, 0)).X + Chart.BottomAxis()->ValueToPixel(X);
  }
};

TEST_F(SectionLayoutTest, OneXStandsInOneScreenColumnInEverySection) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  f.SpeedButton6->Click();  // calculated data in the lower section
  for (TMenuItem* TMainForm::*display : {&TMainForm::PseudoSection1, &TMainForm::Graphicsplot1}) {
    (f.*display)->Click();
    PaintLowerPane(f);
    const double xMin = f.PolygonChart1->BottomAxis()->GetMinimum(), xMax = f.PolygonChart1->BottomAxis()->GetMaximum();
    for (double x : {xMin, xMin + (xMax - xMin) * 0.37, xMax}) {
      const int32_t model = ScreenColumn(*f.PolygonChart1, *f.PolygonChart1Window, x);
      for (auto [chart, window] : LowerPane(f)) EXPECT_EQ(ScreenColumn(*chart, *window, x), model) << chart->GetName() << " x " << x;
    }
  }
}

// "Default" of the axis menu on a data section's distance axis gives the axis the look it had at start-up;
// the window then lays the section along the model again, as after every change of layout, instead of
// leaving it at the data's own range.
TEST_F(SectionLayoutTest, AfterTheAxisMenusDefaultOneXStillStandsInOneScreenColumn) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  f.SpeedButton6->Click();  // calculated data in the lower section
  PaintLowerPane(f);
  for (TPseudoSection2d* section : {f.PseudoSection2d1, f.PseudoSection2d2}) {
    const TRect hit = section->BottomAxis()->ClickRect();
    Seam.AnswerPopupItem("Default");
    section->MouseDown(TMouseButton::mbRight, {TShiftStateItem::ssShift, TShiftStateItem::ssRight}, (hit.Left + hit.Right) / 2,
                       (hit.Top + hit.Bottom) / 2);
    ASSERT_EQ(Seam.Pending(), 0u) << section->GetName();
  }
  PaintLowerPane(f);
  const double xMin = f.PolygonChart1->BottomAxis()->GetMinimum(), xMax = f.PolygonChart1->BottomAxis()->GetMaximum();
  for (double x : {xMin, xMin + (xMax - xMin) * 0.37, xMax}) {
    const int32_t model = ScreenColumn(*f.PolygonChart1, *f.PolygonChart1Window, x);
    for (auto [chart, window] : LowerPane(f)) EXPECT_EQ(ScreenColumn(*chart, *window, x), model) << chart->GetName() << " x " << x;
  }
}

// "Default" of the axis menu on the model section gives the axis the look it had at start-up over the
// model as it is: the model keeps its bounds and its nodes, the axes still show those bounds, and one x
// still stands in one screen column in every section. The look's own range (0 to 1000 m) would squeeze
// the model into a corner of the chart, away from the data above it.
TEST_F(SectionLayoutTest, TheModelSectionsDefaultKeepsTheModelUnderTheDataSections) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  f.SpeedButton6->Click();  // calculated data in the lower section
  PaintLowerPane(f);
  TPolygonChart& model = *f.PolygonChart1;
  const std::array<double, 4> bounds{model.XMin, model.XMax, model.ZMin, model.ZMax};
  ASSERT_LT(bounds[1], 500.0);
  std::vector<std::pair<double, double>> nodes;
  for (const Tnode& n : model.ModelNodes) nodes.emplace_back(n.X, n.Depth);
  for (TChartAxis* axis : {model.BottomAxis(), model.LeftAxis()}) {
    SCOPED_TRACE(axis == model.BottomAxis() ? "bottom axis" : "left axis");
    const TRect hit = axis->ClickRect();
    Seam.AnswerPopupItem("Default");
    model.MouseDown(TMouseButton::mbRight, {TShiftStateItem::ssShift, TShiftStateItem::ssRight}, (hit.Left + hit.Right) / 2,
                    (hit.Top + hit.Bottom) / 2);
    ASSERT_EQ(Seam.Pending(), 0u);
    PaintLowerPane(f);
    EXPECT_EQ((std::array<double, 4>{model.XMin, model.XMax, model.ZMin, model.ZMax}), bounds);
    std::vector<std::pair<double, double>> after;
    for (const Tnode& n : model.ModelNodes) after.emplace_back(n.X, n.Depth);
    EXPECT_EQ(after, nodes);
    EXPECT_EQ(model.BottomAxis()->GetMinimum(), bounds[0]);
    EXPECT_EQ(model.BottomAxis()->GetMaximum(), bounds[1]);
    EXPECT_EQ(model.LeftAxis()->GetMinimum(), bounds[2]);
    EXPECT_EQ(model.LeftAxis()->GetMaximum(), bounds[3]);
    for (double x : {bounds[0], bounds[0] + (bounds[1] - bounds[0]) * 0.37, bounds[1]}) {
      const int32_t column = ScreenColumn(model, *f.PolygonChart1Window, x);
      for (auto [chart, window] : LowerPane(f))
        EXPECT_EQ(ScreenColumn(*chart, *window, x), column) << chart->GetName() << " x " << x;
    }
  }
}

// A gravity and magnetic profile over the model with a peak of each in its middle, so
// that the chart above the sections has labels on its left and on its right axis.
std::string WritePeakProfile(const TPolygonChart& C) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_section_layout_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const double mid = 0.5 * (C.XMin + C.XMax), width = 0.1 * (C.XMax - C.XMin);
  std::string grav = "start_d grav\n", mag = "start_d mag\n";
  for (int k = 0; k <= 40; ++k) {
    const double x = C.XMin + (C.XMax - C.XMin) * k / 40.0;
    const double shape = std::exp(-((x - mid) / width) * ((x - mid) / width));
    grav += std::to_string(x) + " " + std::to_string(0.25 * shape) + " -1\n";
    mag += std::to_string(x) + " " + std::to_string(1500.0 * shape) + " -1\n";
  }
  const std::string file = (dir / "peaks.pgm").string();
  std::ofstream(file, std::ios::binary) << grav << "end_d grav\n"
                                        << mag << "end_d mag\nstart_config\n60 0 0 50000\nend_config\n";
  return file;
}

// The gravity and magnetic chart has axes with labels on both sides, the sections a
// colour bar on their right: its curves still stand over the same x as the sections and
// the model, in the first drawing after the data are added and after the window is
// resized.
TEST_F(SectionLayoutTest, OneXStandsInOneScreenColumnInTheGravityMagneticChartToo) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  f.SpeedButton6->Click();
  Seam.AnswerFileDialog(TFileDialogResult{{WritePeakProfile(*f.PolygonChart1)}, 1});
  f.Addgravimagneticdata1->Click();
  ASSERT_TRUE(f.HasGravMagData);
  ASSERT_GT(f.Series3->Count(), 0);
  for (const int32_t width : {1000, 1300}) {
    SCOPED_TRACE(width);
    f.SetBounds(0, 0, width, 800);
    ASSERT_GE(f.Chart1Window->GetHeight(), 20);
    const std::pair<TChart*, TPlotPanelControl*> charts[] = {
        {f.Chart1, f.Chart1Window}, {f.PseudoSection2d1, f.PseudoSection2d1Window},
        {f.PseudoSection2d2, f.PseudoSection2d2Window}, {f.PolygonChart1, f.PolygonChart1Window}};
    for (int pass = 0; pass < 2; ++pass)
      for (auto [chart, window] : charts) chart->MakeBitmap(clWhite, TRect(0, 0, chart->GetWidth(), chart->GetHeight()));
    const double xMin = f.PolygonChart1->BottomAxis()->GetMinimum(), xMax = f.PolygonChart1->BottomAxis()->GetMaximum();
    for (double x : {xMin, 1.0, xMin + (xMax - xMin) * 0.37, 46.0, xMax}) {
      const int32_t model = ScreenColumn(*f.PolygonChart1, *f.PolygonChart1Window, x);
      for (auto [chart, window] : charts)
        EXPECT_EQ(ScreenColumn(*chart, *window, x), model) << chart->GetName() << " x " << x;
    }
  }
}

TEST_F(SectionLayoutTest, ElectrodeMarkersStandOnTheGroundOfEachFileOpened) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  const std::string folder = TestData::File("res2dinv/");
  // As many electrodes in both files: the second file's markers must still be its own.
  OpenThroughMenu(f, folder + "res2dinv-ipgeneral.dat");
  ASSERT_EQ(f.Survey.elecarray.size(), 35u);
  Seam.AnswerFileDialog(TFileDialogResult{{folder + "res2dinv-forward-error.dat"}, 1});
  Seam.AnswerMessage(mrOk);  // the error estimates are not used
  Seam.AnswerMessage(mrOk);  // the additional measurements are not read
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  ASSERT_EQ(f.Survey.elecarray.size(), 35u);
  const TPolygonChart& chart = *f.PolygonChart1;
  ASSERT_TRUE(chart.HasRelief);
  TPointSeries& markers = *chart.ElectrodeSeries;
  ASSERT_EQ(markers.Count(), 35);
  double first = 0, last = 0;
  for (int32_t i = 0; i < markers.Count(); ++i) {
    SCOPED_TRACE(i);
    const double x = markers.GetXValue(i), depth = markers.GetYValue(i);
    EXPECT_EQ(x, f.Survey.elecarray[static_cast<size_t>(i)].X);
    // On the ground the chart draws, which slopes by 50 m along the line.
    EXPECT_NEAR(depth, Supermath2d::InterpolateComplex(chart.Relief, x), 1e-6);
    if (i == 0) first = depth;
    last = depth;
  }
  EXPECT_NEAR(first - last, 50.0, 1e-6);
  EXPECT_GT(markers.GetXValue(34), 150.0);
}

// Pixels that are not white in the band just left of the plot area, where the left
// axis writes its labels.
int32_t MarksBesideThePlot(TChart& Chart) {
  const auto bitmap = Chart.MakeBitmap(clWhite, TRect(0, 0, Chart.GetWidth(), Chart.GetHeight()));
  const TRect plot = Chart.ChartRect;
  int32_t marks = 0;
  for (int32_t y = plot.Top + 1; y < plot.Bottom; ++y)
    for (int32_t x = std::max(0, plot.Left - 12); x < plot.Left - 5; ++x)
      if ((bitmap->Image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++marks;
  return marks;
}

TEST_F(SectionLayoutTest, AnEmptiedCalculatedSectionShowsNoDepthLabel) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  TPolygonChart& chart = *f.PolygonChart1;
  f.SpeedButton9->Click();  // "Add polygon"
  const double xs[4] = {10, 30, 30, 10}, zs[4] = {1, 1, 4, 4};
  for (int i = 0; i < 4; ++i) {
    chart.CursorMoved(0, 0, xs[i], zs[i], true);
    chart.ButtonPressed(i == 3 ? TMouseButton::mbRight : TMouseButton::mbLeft);
  }
  f.SpeedButton6->Click();  // forward problem
  PaintLowerPane(f);
  ASSERT_GT(MarksBesideThePlot(*f.PseudoSection2d2), 0);
  // The body deleted: the calculated section is emptied.
  f.SpeedButton10->Click();  // "Delete sub-polygon"
  chart.CursorMoved(0, 0, 20, 2, true);
  chart.ButtonPressed(TMouseButton::mbRight);
  ASSERT_EQ(chart.ModelPolygons.size(), 1u);
  PaintLowerPane(f);
  EXPECT_EQ(f.PseudoSection2d2->LeftAxis()->LabelValue(0.0), "");
  EXPECT_EQ(MarksBesideThePlot(*f.PseudoSection2d2), 0);
  // The observed section keeps its depth labels.
  EXPECT_EQ(f.PseudoSection2d1->LeftAxis()->LabelValue(2.0), "2");
  EXPECT_GT(MarksBesideThePlot(*f.PseudoSection2d1), 0);
}

TEST_F(SectionLayoutTest, ChartsDrawnByTheirWindowsShareTheirPlotColumns) {
  // The windows draw as on screen: a chart asked to repaint by another that changed its
  // room must lay itself out again, not show its last picture. Once after opening
  // (the sections need different room for their labels), and again after a drawn body
  // empties the calculated section, whose labels go.
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  f.Show();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  QWidget* window = f.Handle()->window();
  const auto paint = [&] {
    for (int pass = 0; pass < 3; ++pass) {
      for (int i = 0; i < 5; ++i) Application->ProcessMessages();
      window->grab();
    }
  };
  TPolygonChart& chart = *f.PolygonChart1;
  const auto expectAligned = [&](const char* when) {
    const double xMin = chart.BottomAxis()->GetMinimum(), xMax = chart.BottomAxis()->GetMaximum();
    for (double x : {xMin, xMax}) {
      const int32_t model = ScreenColumn(chart, *f.PolygonChart1Window, x);
      for (auto [c, w] : LowerPane(f))
        EXPECT_EQ(ScreenColumn(*c, *w, x), model) << when << ": " << c->GetName() << " x " << x;
    }
  };
  paint();
  expectAligned("opened");
  f.SpeedButton9->Click();  // "Add polygon"
  const double xs[4] = {10, 30, 30, 10}, zs[4] = {1, 1, 4, 4};
  for (int i = 0; i < 4; ++i) {
    chart.CursorMoved(0, 0, xs[i], zs[i], true);
    chart.ButtonPressed(i == 3 ? TMouseButton::mbRight : TMouseButton::mbLeft);
  }
  ASSERT_EQ(chart.ModelPolygons.size(), 2u);
  paint();
  ASSERT_EQ(f.PseudoSection2d2->LeftAxis()->LabelValue(2.0), "");  // emptied
  expectAligned("body drawn");
  CloseForm();
}

TEST_F(SectionLayoutTest, AfterARestartTheColourScaleComesBackWithTheUserLimitsSwitchedOff) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  TPseudoSection2d& upper = *f.PseudoSection2d1;
  upper.UseExternal = true;
  upper.ExtMin = 50;
  upper.ExtMax = 100;
  upper.LevNum = 9;
  f.SectionSettingsChanged(&upper);
  ASSERT_TRUE(QueryClose());
  CloseForm();
  // Every survey, the first after a start included, begins on its own data range: the
  // limits and the levels come back, the switch that uses the limits does not.
  TMainForm& g = OpenForm();
  OpenThroughMenu(g, AppTest::ExampleFile("wenner.k2d"));
  EXPECT_EQ(g.PseudoSection2d1->LevNum, 9);
  EXPECT_EQ(g.PseudoSection2d1->ExtMin, 50);
  EXPECT_EQ(g.PseudoSection2d1->ExtMax, 100);
  EXPECT_FALSE(g.PseudoSection2d1->UseExternal);
}

}  // namespace

}  // namespace SectionLayoutTest
