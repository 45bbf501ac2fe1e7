// Gravity and magnetic data through the main window: the "Add gravimagnetic
// data" command over an opened survey, the curves of Chart1, the forward run and
// the inversion of the densities.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <fstream>

#include "app/tests/AppTestSupport.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "controls/abcsplit.h"
#include "platform/gdi/Graphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace GravMagTest {

namespace {

namespace fs = std::filesystem;
using AppTest::AppFixture;

class GravMagTest : public AppFixture {
 protected:
  // A body in the middle of the model with the density and susceptibility given.
  static void AddBody(TMainForm& F, double Density, double Susceptibility) {
    TPolygonChart& c = *F.PolygonChart1;
    const double w = c.XMax - c.XMin, h = c.ZMax - c.ZMin;
    Polygon p = c.ModelPolygons[0][0];
    p.Nodes.clear();
    for (auto [fx, fz] : {std::pair{0.4, 0.2}, std::pair{0.6, 0.2}, std::pair{0.6, 0.5}, std::pair{0.4, 0.5}}) {
      Tnode n;
      n.X = c.XMin + fx * w;
      n.Depth = c.ZMin + fz * h;
      p.Nodes.push_back(static_cast<int32_t>(c.ModelNodes.size()));
      c.ModelNodes.push_back(n);
    }
    p.Props[Polygons::PropResistivity] = PropValue(100.0);
    p.Props[Polygons::PropPolarizability] = PropValue(0.0);
    p.Props[Polygons::PropDensity] = PropValue(Density);
    p.Props[Polygons::PropSusceptibility] = PropValue(Susceptibility);
    c.ModelPolygons.push_back({p});
    c.RedrawModel();
  }
  std::string WritePgm(const TMainForm& F) {
    const fs::path dir = fs::temp_directory_path() / ("kv_gravmag_app_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const TPolygonChart& c = *F.PolygonChart1;
    std::string text = "start_d grav\n";
    std::string mag = "start_d mag\n";
    for (int k = 20; k >= 0; --k) {  // descending positions
      const double x = c.XMin + (c.XMax - c.XMin) * k / 20.0;
      text += std::to_string(x) + " 0.05 -1\n";
      mag += std::to_string(x) + " 10 -1\n";
    }
    text += "end_d grav\n" + mag + "end_d mag\nstart_config\n60 0 0 50000\nend_config\n";
    const std::string file = (dir / "profile.pgm").string();
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }
  static void ExpectCurvesMatch(TMainForm& F) {
    const std::pair<TLineSeries*, const ttdata*> curves[] = {
        {F.Series1, &F.GravMag.GravData}, {F.Series2, &F.GravMag.GravData},
        {F.Series3, &F.GravMag.MagData}, {F.Series4, &F.GravMag.MagData}};
    for (int i = 0; i < 4; ++i) {
      TLineSeries* s = curves[i].first;
      const ttdata& data = *curves[i].second;
      ASSERT_EQ(s->Count(), static_cast<int32_t>(data.size())) << i;
      for (int32_t k = 0; k < s->Count(); ++k) {
        EXPECT_EQ(s->GetXValue(k), data[k].Position);
        EXPECT_EQ(s->GetYValue(k), i % 2 ? data[k].Calculated : data[k].Observed);
        if (k > 0) {
          EXPECT_LT(s->GetXValue(k - 1), s->GetXValue(k));
        }
      }
      EXPECT_TRUE(s->GetShowInLegend());
    }
  }
};

TEST_F(GravMagTest, AddedDataOpenTheTopPaneDrawFourCurvesAndInvert) {
  TMainForm& f = OpenForm();
  Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("wenner.k2d")}, 1});
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  ASSERT_TRUE(f.Survey.HasObservedData);
  AddBody(f, 0.3, 500);
  Seam.AnswerFileDialog(TFileDialogResult{{WritePgm(f)}, 1});
  f.Addgravimagneticdata1->Click();
  ASSERT_TRUE(f.HasGravMagData);
  EXPECT_EQ(f.abcSBiSplit1->GetSplitVPercent(), 25);
  EXPECT_FALSE(f.abcSBiSplit1->GetSplitVLock());
  ASSERT_EQ(f.GravMag.GravData.size(), 21u);
  ExpectCurvesMatch(f);
  // The calculated curve is the anomaly of the body: largest above its middle.
  EXPECT_GT(f.Series2->GetYValue(10), f.Series2->GetYValue(0));
  EXPECT_GT(f.Series2->GetYValue(10), 0.0);

  // The anomaly does not depend on what a resistivity run left on the chart.
  const ttdata before = f.GravMag.GravData;
  f.SpeedButton6->Click();
  for (size_t k = 0; k < before.size(); ++k)
    EXPECT_DOUBLE_EQ(f.GravMag.GravData[k].Calculated, before[k].Calculated) << k;
  f.Chart1DblClick();
  for (size_t k = 0; k < before.size(); ++k)
    EXPECT_DOUBLE_EQ(f.GravMag.GravData[k].Calculated, before[k].Calculated) << k;

  // The picture of Chart1, kept for a look by eye.
  {
    auto bitmap = f.Chart1->MakeBitmap(clWhite, TRect(0, 0, 800, 250));
    TPngImage png;
    png.Assign(*bitmap);
    png.SaveToFile((fs::temp_directory_path() / "kv_gravmag_chart1.png").string());
  }

  Seam.AnswerMessage(mrOk);  // the inversion's closing message
  f.SpeedButton22->Click();
  EXPECT_TRUE(f.GetEnabled());
  const Polygon& body = f.PolygonChart1->ModelPolygons[1][0];
  EXPECT_NE(body.Props[Polygons::PropDensity].AsDouble(), 0.3);
  EXPECT_NE(body.Props[Polygons::PropSusceptibility].AsDouble(), 500.0);
  ExpectCurvesMatch(f);
}

// A station whose anomaly could not be computed (one on a body's corner) leaves its
// own point out of the calculated curve, not the whole curve.
TEST_F(GravMagTest, AStationWithoutAnAnomalyLeavesOnlyItsPointOut) {
  TMainForm& f = OpenForm();
  Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("wenner.k2d")}, 1});
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  AddBody(f, 0.3, 500);
  Seam.AnswerFileDialog(TFileDialogResult{{WritePgm(f)}, 1});
  f.Addgravimagneticdata1->Click();
  ASSERT_EQ(f.GravMag.GravData.size(), 21u);
  f.GravMag.GravData[3].Calculated = Supermath2d::NoValue;
  f.PlotGravMag();
  ASSERT_EQ(f.Series2->Count(), 20);
  EXPECT_EQ(f.Series1->Count(), 21);
  EXPECT_EQ(f.Series2->GetXValue(3), f.GravMag.GravData[4].Position);
  EXPECT_EQ(f.Series2->GetYValue(3), f.GravMag.GravData[4].Calculated);
}

// A model whose only drawn polygon is a sub-polygon of the host (a layer drawn with
// "Add sub-polygon to other"): the Inversion command adjusts it, with and without
// gravity and magnetic data.
TEST_F(GravMagTest, TheInversionAdjustsASubPolygonOfTheHost) {
  const struct {
    const char* Name;
    bool GravMag;
    int Property;
    double Start;
  } cases[] = {{"resistivity", false, Polygons::PropResistivity, 20.0},
               {"gravity and magnetics", true, Polygons::PropDensity, 0.3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainForm& f = OpenForm();
    Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("wenner.k2d")}, 1});
    AppTest::AcceptModelConstructor(Seam);
    f.Openfile1->Click();
    TPolygonChart& chart = *f.PolygonChart1;
    const double w = chart.XMax - chart.XMin, h = chart.ZMax - chart.ZMin;
    Polygon& layer = AppTest::AddRectangle(chart, 0, chart.XMin + 0.3 * w, chart.ZMin + 0.1 * h,
                                           chart.XMin + 0.7 * w, chart.ZMin + 0.4 * h);
    layer.Props[static_cast<size_t>(c.Property)] = PropValue(c.Start);
    chart.RedrawModel();
    ASSERT_EQ(chart.ModelPolygons.size(), 1u);
    ASSERT_EQ(chart.ModelPolygons[0].size(), 2u);
    if (c.GravMag) {
      Seam.AnswerFileDialog(TFileDialogResult{{WritePgm(f)}, 1});
      f.Addgravimagneticdata1->Click();
      ASSERT_TRUE(f.HasGravMagData);
    }
    Seam.AnswerMessage(mrOk);  // the inversion's closing message
    f.SpeedButton22->Click();  // a refusal would be a message the seam does not expect
    EXPECT_NE(f.GetStatusText(5), ResMainForm::NoBodiesToInvert);
    EXPECT_NE(chart.ModelPolygons[0][1].Props[static_cast<size_t>(c.Property)].AsDouble(), c.Start);
    EXPECT_TRUE(f.GetEnabled());
    CloseForm();
  }
}

// A pgm file with a gravity peak of Grav mGal and a magnetic peak of Mag nT in the
// middle of the model, on 41 stations.
std::string WritePeakPgm(const TMainForm& F, double Grav, double Mag) {
  const fs::path dir = fs::temp_directory_path() / ("kv_gravmag_peak_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const TPolygonChart& c = *F.PolygonChart1;
  const double mid = 0.5 * (c.XMin + c.XMax), width = 0.08 * (c.XMax - c.XMin);
  std::string text = "start_d grav\n", mag = "start_d mag\n";
  for (int k = 0; k <= 40; ++k) {
    const double x = c.XMin + (c.XMax - c.XMin) * k / 40.0;
    const double shape = std::exp(-((x - mid) / width) * ((x - mid) / width));
    text += std::to_string(x) + " " + std::to_string(Grav * shape) + " -1\n";
    mag += std::to_string(x) + " " + std::to_string(Mag * shape) + " -1\n";
  }
  text += "end_d grav\n" + mag + "end_d mag\nstart_config\n60 0 0 50000\nend_config\n";
  const std::string file = (dir / "peak.pgm").string();
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

// Every value of the axis's curves lies within the axis range the drawn chart used.
void ExpectAxisCoversCurves(TChart& Chart, TChartAxis& Axis, std::initializer_list<TLineSeries*> Curves) {
  (void)Chart.MakeBitmap(clWhite, TRect(0, 0, 800, 250));
  for (TLineSeries* s : Curves)
    for (int32_t k = 0; k < s->Count(); ++k) {
      EXPECT_LE(Axis.GetMinimum(), s->GetYValue(k)) << s->GetName() << " " << k;
      EXPECT_GE(Axis.GetMaximum(), s->GetYValue(k)) << s->GetName() << " " << k;
    }
}

TEST_F(GravMagTest, AxesCoverObservedAndCalculatedPeaksAndNameTheirQuantities) {
  TMainForm& f = OpenForm();
  Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("wenner.k2d")}, 1});
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  ASSERT_TRUE(f.Survey.HasObservedData);
  AddBody(f, 0.3, 500);
  Seam.AnswerFileDialog(TFileDialogResult{{WritePeakPgm(f, 0.5, 40.0)}, 1});
  f.Addgravimagneticdata1->Click();
  ASSERT_TRUE(f.HasGravMagData);
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    ExpectAxisCoversCurves(*f.Chart1, *f.Chart1->LeftAxis(), {f.Series1, f.Series2});
    ExpectAxisCoversCurves(*f.Chart1, *f.Chart1->RightAxis(), {f.Series3, f.Series4});
  };
  check("added");
  f.Chart1DblClick();
  check("forward run");
  Seam.AnswerMessage(mrOk);  // the inversion's closing message
  f.SpeedButton22->Click();
  check("inversion");
  EXPECT_EQ(f.Chart1->LeftAxis()->Title()->GetCaption(), "Gravity, mGal");
  EXPECT_EQ(f.Chart1->RightAxis()->Title()->GetCaption(), "Magnetics, nT");
  // The legend names the curves H and T, observed o and calculated c written small,
  // gravity in red and magnetics in blue; it draws the markup, not its text, so it is
  // far narrower than one tag written out.
  const struct {
    TLineSeries* Series;
    const char* Title;
    TColor Color;
  } titles[] = {{f.Series1, "<font name=ariall>H<font name=arial size=-2>o", clRed},
                {f.Series2, "<font name=ariall>H<font name=arial size=-2>c", clRed},
                {f.Series3, "<font name=ariall>T<font name=arial size=-2>o", 0xFF0000},
                {f.Series4, "<font name=ariall>T<font name=arial size=-2>c", 0xFF0000}};
  for (const auto& t : titles) {
    EXPECT_EQ(t.Series->GetTitle(), t.Title);
    EXPECT_EQ(t.Series->GetSeriesColor(), t.Color) << t.Title;
    EXPECT_TRUE(t.Series->GetShowInLegend()) << t.Title;
  }
  (void)f.Chart1->MakeBitmap(clWhite, TRect(0, 0, 800, 250));
  const TChartLegend& legend = *f.Chart1->Legend();
  EXPECT_EQ(legend.TotalItems, 4);
  const int32_t widest = std::max(legend.ColumnWidths[0], legend.ColumnWidths[1]);
  TBitmap text;
  text.GetCanvas()->Font->Assign(*legend.Font());
  EXPECT_GT(widest, 0);
  EXPECT_LT(widest, text.GetCanvas()->TextWidth("<font name=ariall>"));
}

// The gravity and magnetic curves, the data sections and the model show one x: new
// limits typed for the distance axis of any of the four charts move all four, so that
// one position stands in one screen column in each.
TEST_F(GravMagTest, NewDistanceLimitsOfAnyChartMoveAllFourIntoOneColumn) {
  TMainForm& f = OpenComputedExample();
  Seam.AnswerFileDialog(TFileDialogResult{{WritePgm(f)}, 1});
  f.Addgravimagneticdata1->Click();
  ASSERT_TRUE(f.HasGravMagData);
  const struct {
    TChart* Chart;
    double Minimum, Maximum;
  } cases[] = {{f.PseudoSection2d1, -10, 56},
               {f.PseudoSection2d2, -20, 50},
               {f.Chart1, -5, 60},
               {f.PolygonChart1, -15, 55}};
  const std::pair<TChart*, TPlotPanelControl*> shown[] = {{f.PseudoSection2d1, f.PseudoSection2d1Window},
                                                          {f.PseudoSection2d2, f.PseudoSection2d2Window},
                                                          {f.PolygonChart1, f.PolygonChart1Window},
                                                          {f.Chart1, f.Chart1Window}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Chart->GetName());
    Seam.AnswerPopupItem("Options");
    Seam.AnswerModal([&c](TForm&) {
      c.Chart->BottomAxis()->SetMinMax(c.Minimum, c.Maximum);
      return mrOk;
    });
    c.Chart->AxisPopup(c.Chart->BottomAxis());
    ASSERT_EQ(Seam.Pending(), 0u);
    // Two drawings of all four settle the columns they share.
    for (int pass = 0; pass < 2; ++pass)
      for (const auto& [chart, window] : shown) (void)AppTest::Picture(*chart);
    const double x = c.Minimum + 0.3 * (c.Maximum - c.Minimum);
    const int32_t column = f.PolygonChart1->BottomAxis()->ValueToPixel(x) +
                           f.PolygonChart1Window->ClientToScreen(TPoint(0, 0)).X;
    for (const auto& [chart, window] : shown) {
      EXPECT_EQ(chart->BottomAxis()->GetMinimum(), c.Minimum) << chart->GetName();
      EXPECT_EQ(chart->BottomAxis()->GetMaximum(), c.Maximum) << chart->GetName();
      ASSERT_TRUE(window->GetVisible()) << chart->GetName();
      EXPECT_NEAR(chart->BottomAxis()->ValueToPixel(x) + window->ClientToScreen(TPoint(0, 0)).X, column, 1)
          << chart->GetName();
    }
  }
}

}  // namespace

}  // namespace GravMagTest
