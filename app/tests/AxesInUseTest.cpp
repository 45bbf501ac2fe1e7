// The axes of the main window's charts as a user sees them: the observed and the
// calculated pseudo-sections of one survey share their depth and position axes,
// and the labels of the gravity and magnetic chart keep apart.

#include <QImage>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "platform/gdi/Graphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace AxesInUseTest {

namespace {

namespace fs = std::filesystem;

class AxesInUseTest : public AppTest::FolderFixture {
 protected:
  AxesInUseTest() : FolderFixture("kv_axes_in_use") {}

  // A pgm file with a gravity and a magnetic peak in the middle of the model, on
  // 41 stations.
  std::string PeakPgm(const TMainForm& F) {
    const TPolygonChart& c = *F.PolygonChart1;
    const double mid = 0.5 * (c.XMin + c.XMax), width = 0.08 * (c.XMax - c.XMin);
    std::string grav = "start_d grav\n", mag = "start_d mag\n";
    for (int k = 0; k <= 40; ++k) {
      const double x = c.XMin + (c.XMax - c.XMin) * k / 40.0;
      const double shape = std::exp(-((x - mid) / width) * ((x - mid) / width));
      grav += std::to_string(x) + " " + std::to_string(0.05 * shape) + " -1\n";
      mag += std::to_string(x) + " " + std::to_string(300 * shape) + " -1\n";
    }
    const std::string file = (Dir / "peak.pgm").string();
    std::ofstream(file, std::ios::binary)
        << grav << "end_d grav\n" << mag << "end_d mag\nstart_config\n60 0 0 50000\nend_config\n";
    return file;
  }
};

// A drawn label: its text and its extent along the axis (high end excluded).
struct TDrawnLabel {
  std::string Text;
  int32_t Low = 0, High = 0;
  int32_t Blank = 0;  // a blank of the label's font, where labels stand side by side
};

// Draws Chart at its size and answers the labels of Axis with their extent.
std::vector<TDrawnLabel> DrawnLabels(TCustomChart& Chart, TChartAxis& Axis) {
  std::vector<TDrawnLabel> labels;
  Axis.OnDrawLabel = [&](TChartAxis* Sender, int32_t& X, int32_t& Y, int32_t&, std::string& Text, bool&) {
    TCanvas3D& c = *Chart.GetCanvas();
    if (Text == Sender->Title()->GetCaption()) return;  // the title is drawn as a label too
    TDrawnLabel l{Text};
    if (Sender->GetHorizontal()) {
      l.Blank = c.TextWidth(" ");
      l.Low = X - c.TextWidth(Text) / 2;
      l.High = l.Low + c.TextWidth(Text);
    } else {
      l.Low = Y;
      l.High = Y + c.FontHeight();
    }
    labels.push_back(l);
  };
  (void)Chart.MakeBitmap(clWhite, TRect(0, 0, Chart.GetWidth(), Chart.GetHeight()));
  Axis.OnDrawLabel = nullptr;
  return labels;
}

// Neighbouring labels keep the axis's separation apart, and numbers side by side
// at least a blank.
void ExpectLabelsApart(const std::vector<TDrawnLabel>& Labels, int32_t Separation) {
  std::vector<TDrawnLabel> sorted = Labels;
  std::sort(sorted.begin(), sorted.end(), [](const TDrawnLabel& a, const TDrawnLabel& b) { return a.Low < b.Low; });
  for (size_t i = 1; i < sorted.size(); ++i) {
    const TDrawnLabel &a = sorted[i - 1], &b = sorted[i];
    const int32_t gap = std::max(Separation > 0 ? a.Blank : 0,
                                 static_cast<int32_t>(std::lround(Separation * std::max(a.High - a.Low, b.High - b.Low) / 100.0)));
    EXPECT_GE(b.Low - a.High, gap) << a.Text << " [" << a.Low << ", " << a.High << ") " << b.Text << " [" << b.Low
                                   << ", " << b.High << ")";
  }
}

// The tick positions of an axis counted from its start pixel.
std::vector<int32_t> TicksFromStart(const TChartAxis& Axis) {
  std::vector<int32_t> ticks;
  for (int32_t p : Axis.TickPixels) ticks.push_back(p - Axis.StartPixel);
  return ticks;
}

TEST_F(AxesInUseTest, GravityAndMagneticLabelsKeepApart) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  ASSERT_TRUE(f.Survey.HasObservedData);
  Seam.AnswerFileDialog(TFileDialogResult{{PeakPgm(f)}, 1});
  f.Addgravimagneticdata1->Click();
  ASSERT_TRUE(f.HasGravMagData);
  for (int32_t width : {800, 560, 330}) {
    SCOPED_TRACE(width);
    f.Chart1->SetBounds(width, 250);
    for (TChartAxis* axis : {f.Chart1->BottomAxis(), f.Chart1->LeftAxis(), f.Chart1->RightAxis()}) {
      const std::vector<TDrawnLabel> labels = DrawnLabels(*f.Chart1, *axis);
      EXPECT_GE(labels.size(), 2u);
      ExpectLabelsApart(labels, axis->GetLabelsSeparation());

    }
  }
}

TEST_F(AxesInUseTest, ObservedAndCalculatedSectionsShareTheirAxes) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  ASSERT_TRUE(AppTest::RunUntil([&] { return !f.Timer1->GetEnabled(); }, 60000));
  ASSERT_TRUE(f.CalculatedReady);
  TPseudoSection2d& upper = *f.PseudoSection2d1;
  TPseudoSection2d& lower = *f.PseudoSection2d2;
  for (TPseudoSection2d* s : {&upper, &lower}) s->SetBounds(900, 260);
  (void)DrawnLabels(upper, *upper.LeftAxis());
  (void)DrawnLabels(lower, *lower.LeftAxis());
  for (auto [a, b] : {std::pair{upper.LeftAxis(), lower.LeftAxis()}, std::pair{upper.BottomAxis(), lower.BottomAxis()}}) {
    SCOPED_TRACE(a == upper.LeftAxis() ? "depth axis" : "position axis");
    EXPECT_DOUBLE_EQ(a->ScaleMinimum, b->ScaleMinimum);
    EXPECT_DOUBLE_EQ(a->ScaleMaximum, b->ScaleMaximum);
    EXPECT_EQ(a->CalcLabelsIncrement(), b->CalcLabelsIncrement());
    EXPECT_EQ(TicksFromStart(*a), TicksFromStart(*b));
  }
}

}  // namespace

}  // namespace AxesInUseTest
