// Value labels as a chart draws them: neighbouring label rectangles keep the
// axis's own separation apart (and a blank, for numbers side by side) on long
// ranges, negative positions, wide numbers and narrow charts; the top label of a range whose end lies a rounding error below a
// label value is drawn.
#include "platform/rtl/SysUtils.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "chart/engine/tests/ChartFixture.h"

namespace AxisLabelSpacingTests {

namespace {

struct TDrawnLabel {
  std::string Text;
  int32_t Low = 0, High = 0;  // extent along the axis, high end excluded
  int32_t Blank = 0;          // width of a blank in the label's font
};

class AxisLabelSpacingTest : public ChartTest {
 protected:
  // Draws the chart and answers the labels of Axis in drawing order, with their
  // extent along the axis as the canvas measures their text.
  std::vector<TDrawnLabel> DrawnLabels(TChartAxis& Axis) {
    std::vector<TDrawnLabel> labels;
    Axis.OnDrawLabel = [&](TChartAxis* Sender, int32_t& X, int32_t& Y, int32_t&, std::string& Text, bool&) {
      TCanvas3D& c = *Chart->Canvas();
      TDrawnLabel l;
      l.Text = Text;
      l.Blank = c.TextWidth(" ");
      if (Sender->GetHorizontal()) {
        const int32_t w = c.TextWidth(Text);  // centred on X
        l.Low = X - w / 2;
        l.High = l.Low + w;
      } else {
        l.Low = Y;  // the block's top, one font height per line
        l.High = Y + c.FontHeight() * PlotEngine::LabelLineCount(Text);
      }
      labels.push_back(l);
    };
    Chart->DrawTo(*Bitmap.GetCanvas(), TRect(0, 0, Chart->GetWidth(), Chart->GetHeight()));
    Axis.OnDrawLabel = nullptr;
    return labels;
  }
};

// A series of Count points from X0 to X1 (or, on the vertical axis, Y0 to Y1).
void AddLine(TChart& Chart, TComponent* Owner, double From, double To, int Count, bool Vertical) {
  auto* s = Create<TChartTestSeries>(Owner);
  Chart.AddSeries(s);
  for (int k = 0; k < Count; ++k) {
    const double v = From + (To - From) * k / (Count - 1);
    if (Vertical)
      s->AppendPoint(k, v);
    else
      s->AppendPoint(v, k % 5);
  }
}

TEST_F(AxisLabelSpacingTest, NeighbouringLabelsKeepTheSeparationApart) {
  struct TCase {
    const char* Name;
    double Min, Max;
    int32_t Width, Height;
    int Points;
    bool Vertical;
    int32_t Separation;
  };
  const TCase cases[] = {
      {"profile of 41 stations", -1.7, 46.6, 800, 250, 41, false, 10},
      {"long line with negative positions", -79.0, 50.0, 1400, 300, 130, false, 10},
      {"negative positions on a narrow chart", -78.0, -20.0, 220, 200, 59, false, 10},
      {"wide numbers", 0.0, 2.5e6, 300, 200, 30, false, 10},
      {"small decimals", -0.0031, 0.0047, 260, 200, 20, false, 10},
      {"no separation asked", -80.0, 50.0, 500, 200, 131, false, 0},
      {"large separation", 0.0, 100.0, 400, 200, 101, false, 100},
      {"depths on a short axis", 0.5, 3.5, 300, 120, 7, true, 10},
      {"negative values on a short axis", -120.0, -3.0, 300, 110, 40, true, 10},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Chart->FreeAllSeries();
    Chart->SetBounds(c.Width, c.Height);
    Bitmap.SetSize(c.Width, c.Height);
    AddLine(*Chart, Owner, c.Min, c.Max, c.Points, c.Vertical);
    TChartAxis& axis = c.Vertical ? *Chart->LeftAxis() : *Chart->BottomAxis();
    axis.SetLabelsSeparation(c.Separation);
    const std::vector<TDrawnLabel> labels = DrawnLabels(axis);
    ASSERT_GE(labels.size(), 2u);
    for (size_t i = 1; i < labels.size(); ++i) {
      TDrawnLabel a = labels[i - 1], b = labels[i];
      if (a.Low > b.Low) std::swap(a, b);
      const int32_t size = std::max(a.High - a.Low, b.High - b.Low);
      // Numbers side by side need a blank between them to read apart.
      const int32_t blank = c.Separation > 0 && !c.Vertical ? a.Blank : 0;
      const int32_t gap = std::max(blank, static_cast<int32_t>(std::lround(c.Separation * size / 100.0)));
      EXPECT_GE(b.Low - a.High, gap) << a.Text << " [" << a.Low << ", " << a.High << ") and " << b.Text << " ["
                                     << b.Low << ", " << b.High << ")";
    }
  }
}

TEST_F(AxisLabelSpacingTest, TopLabelJustAboveARoundedMaximumIsDrawn) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  TChartAxis& axis = *Chart->LeftAxis();
  for (double end : {3.5, 3.5 - 4e-16, 3.5 * (1 - 1e-13)}) {
    SCOPED_TRACE(end);
    axis.SetMinMax(0.0, end);
    axis.SetIncrement(0.5);
    AddLine(*Chart, Owner, 0.0, end, 8, true);
    std::vector<std::string> texts;
    for (const TDrawnLabel& l : DrawnLabels(axis)) texts.push_back(l.Text);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "3.5");
    Chart->FreeAllSeries();
  }
}

}  // namespace

}  // namespace AxisLabelSpacingTests
