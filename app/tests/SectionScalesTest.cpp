// What the data sections show after the commands that change their scales: the
// set-up of the shared colour scale and the model's axis that the sections' x follows.

#include <algorithm>
#include <fstream>
#include <functional>
#include <ostream>

#include "app/PseudoSetup.h"
#include "app/tests/AppTestSupport.h"
#include "chart/series/PlotTools.h"
#include "controls/abcbtn.h"
#include "platform/ui/Menus.h"
#include "views/ContourLevels.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace SectionScalesTest {

namespace {

class SectionScalesTest : public AppTest::AppFixture {
 protected:
  // The wenner example with its calculated data, as the window shows it.
  TMainForm& OpenCalculated() {
    TMainForm& f = OpenComputedExample();
    (void)AppTest::ScreenOf(f);
    return f;
  }
};

// The colour scale of a section as its bar shows it.
struct TScale {
  arofdoubleM Levels;
  double Min, Max;
  bool operator==(const TScale&) const = default;
};

TScale ScaleOf(const TPseudoSection2d& S) { return {S.Levels, S.LevelMin, S.LevelMax}; }

void PrintTo(const TScale& S, std::ostream* Out) {
  *Out << S.Min << " .. " << S.Max << ", levels";
  for (double level : S.Levels) *Out << " " << level;
}

// "Setup" from the calculated section's menu serves the scale the two sections share:
// at Apply both take it (one colour means one value in both), and Cancel leaves them so.
TEST_F(SectionScalesTest, SetupFromTheCalculatedSectionGivesBothSectionsOneScale) {
  TMainForm& f = OpenCalculated();
  TPseudoSection2d& upper = *f.PseudoSection2d1;
  TPseudoSection2d& lower = *f.PseudoSection2d2;
  lower.OnMouseMove({}, 2, lower.ChartRect.Top + 5);
  ASSERT_NE(lower.MouseZone, 0);
  TScale applied;
  Seam.AnswerPopupItem("Setup");
  Seam.AnswerModal([&](TForm& Form) {
    auto& d = dynamic_cast<TPseudosetupForm&>(Form);
    d.PSLevNum->SetValue(7);
    d.PSuseExternal->SetChecked(true);
    d.PSExtMin->SetText("50");
    d.PSExtMax->SetText("100");
    d.abcPicBtn3->Click();
    applied = ScaleOf(upper);
    EXPECT_EQ(applied.Levels.size(), 7u);
    EXPECT_EQ(applied.Min, 50.0);
    EXPECT_EQ(applied.Max, 100.0);
    EXPECT_EQ(ScaleOf(lower), applied) << "at Apply";
    d.abcPicBtn4->Click();
    return d.GetModalResult();
  });
  lower.OnDblClick();
  ASSERT_EQ(Seam.Pending(), 0u);
  EXPECT_EQ(ScaleOf(upper), applied);
  EXPECT_EQ(ScaleOf(lower), applied) << "after Cancel";
  // The dialog is the application's; it goes before the toolkit does.
  if (PseudoSetup::PseudosetupForm) PseudoSetup::PseudosetupForm->Free();
}

// A bar as the user reads it: the level under each label and the colours beside it.
struct TBar {
  arofdoubleM Levels;
  std::vector<std::string> Labels;
  std::vector<TColor> Fills, Isolines;
  bool operator==(const TBar&) const = default;
};

TBar BarOf(const TPseudoSection2d& S) {
  TBar bar{S.Levels, {}, S.FillColors, S.IsolineColors};
  for (const auto& tick : ContourLevels::ColorBarLayout(S.Contours, 0, 0, 1000.0, 15, 1, 1).Ticks)
    bar.Labels.push_back(tick.Label);
  return bar;
}

void PrintTo(const TBar& B, std::ostream* Out) {
  *Out << "labels";
  for (const std::string& label : B.Labels) *Out << " " << label;
  *Out << ", levels";
  for (double level : B.Levels) *Out << " " << level;
}

// The bands the contoured values of a section fall in, lowest and highest.
std::pair<size_t, size_t> BandsOf(const TPseudoSection2d& S) {
  size_t lowest = S.Levels.size(), highest = 0;
  for (int32_t b = 1; b < S.NextNode; ++b) {
    const double v = S.Mesh.ContourValues[static_cast<size_t>(b)];
    const auto band = static_cast<size_t>(std::count_if(S.Levels.begin(), S.Levels.end(), [v](double l) { return l < v; }));
    lowest = std::min(lowest, band);
    highest = std::max(highest, band);
  }
  return {lowest, highest};
}

// The calculated data of the wenner example's uniform start model are one value up to
// rounding noise. While the lower section takes the upper's scale, both bars give each
// colour one value: at the start, after a forward run, after Apply and Cancel of the
// set-up opened from either section, and at the next start; and the calculated data
// stay one colour.
TEST_F(SectionScalesTest, BothBarsGiveOneValuePerColourOnUniformCalculatedData) {
  TMainForm* f = &OpenForm();
  const auto setup = [this, &f](bool FromUpper, bool Apply) {
    TPseudoSection2d& from = FromUpper ? *f->PseudoSection2d1 : *f->PseudoSection2d2;
    from.OnMouseMove({}, 2, from.ChartRect.Top + 5);
    Seam.AnswerPopupItem("Setup");
    Seam.AnswerModal([Apply](TForm& Form) {
      auto& d = dynamic_cast<TPseudosetupForm&>(Form);
      d.PSLevNum->SetValue(7);
      if (Apply) d.abcPicBtn3->Click();
      d.abcPicBtn4->Click();
      return d.GetModalResult();
    });
    from.OnDblClick();
    ASSERT_EQ(Seam.Pending(), 0u);
  };
  const struct {
    const char* When;
    std::function<void()> Do;
  } steps[] = {
      {"at the start", [&] { OpenThroughMenu(*f, AppTest::ExampleFile("wenner.k2d")); }},
      {"after Apply from the upper section", [&] { setup(true, true); }},
      {"after Apply and Cancel from the lower section", [&] { setup(false, true); }},
      {"after Cancel from the upper section", [&] { setup(true, false); }},
      {"after a forward run", [&] { f->SpeedButton6->Click(); }},
      {"at the next start",
       [&] {
         ASSERT_TRUE(QueryClose());
         CloseForm();
         f = &OpenForm();
         OpenThroughMenu(*f, AppTest::ExampleFile("wenner.k2d"));
       }},
  };
  for (const auto& step : steps) {
    step.Do();
    (void)AppTest::ScreenOf(*f);
    const TPseudoSection2d& upper = *f->PseudoSection2d1;
    const TPseudoSection2d& lower = *f->PseudoSection2d2;
    ASSERT_TRUE(f->ObservedLoaded && f->CalculatedReady) << step.When;
    ASSERT_NE(lower.DataMin, lower.DataMax) << step.When;
    ASSERT_NEAR(lower.DataMin, lower.DataMax, 1e-6 * lower.DataMax) << step.When;
    EXPECT_EQ(BarOf(lower), BarOf(upper)) << step.When;
    const auto bands = BandsOf(lower);
    EXPECT_EQ(bands.first, bands.second) << step.When;
  }
  if (PseudoSetup::PseudosetupForm) PseudoSetup::PseudosetupForm->Free();
}

// A zoom is a view of the moment: a switch of display and back shows the whole section
// again, not the zoomed range fixed as the section's scale.
TEST_F(SectionScalesTest, ADisplaySwitchDoesNotKeepAZoomAsTheScale) {
  TMainForm& f = OpenCalculated();
  TPseudoSection2d& upper = *f.PseudoSection2d1;
  const auto range = [&upper] {
    return std::pair{upper.LeftAxis()->GetMinimum(), upper.LeftAxis()->GetMaximum()};
  };
  const auto whole = range();
  const TRect plot = upper.ChartRect;
  const int32_t cx = (plot.Left + plot.Right) / 2, cy = (plot.Top + plot.Bottom) / 2;
  upper.MouseDown(TMouseButton::mbLeft, {}, cx - 60, cy - 20);
  upper.MouseMove({TShiftStateItem::ssLeft}, cx + 60, cy + 30);
  upper.MouseUp(TMouseButton::mbLeft, {}, cx + 60, cy + 30);
  (void)AppTest::ScreenOf(f);
  ASSERT_NE(range(), whole);
  f.Graphicsplot1->Click();
  (void)AppTest::ScreenOf(f);
  f.PseudoSection1->Click();
  (void)AppTest::ScreenOf(f);
  EXPECT_EQ(range(), whole);
}

// The data sections' x axis follows the model's: the model's axes stay linear, so that
// one x stands in one screen column in all three.
TEST_F(SectionScalesTest, TheModelsXAxisStaysLinearAsTheSectionsFollowingIt) {
  TMainForm& f = OpenCalculated();
  TPolygonChart& model = *f.PolygonChart1;
  Seam.AnswerPopupItem("Options");
  Seam.AnswerModal([&](TForm&) {
    model.BottomAxis()->SetMinMax(0.5, model.XMax);
    model.BottomAxis()->SetLogarithmic(true);
    return mrOk;
  });
  Seam.AnswerMessage(mrOk);
  model.AxisPopup(model.BottomAxis());
  ASSERT_EQ(Seam.Pending(), 0u);
  (void)AppTest::ScreenOf(f);
  EXPECT_FALSE(model.BottomAxis()->GetLogarithmic());
  // One x, one column.
  const double x = model.XMin + 0.3 * (model.XMax - model.XMin);
  const int32_t column = model.BottomAxis()->ValueToPixel(x) + f.PolygonChart1Window->ClientToScreen(TPoint(0, 0)).X;
  for (auto [section, window] : {std::pair{f.PseudoSection2d1, f.PseudoSection2d1Window},
                                 std::pair{f.PseudoSection2d2, f.PseudoSection2d2Window}})
    EXPECT_NEAR(section->BottomAxis()->ValueToPixel(x) + window->ClientToScreen(TPoint(0, 0)).X, column, 1)
        << section->GetName();
}

// A depth range as an axis shows it.
std::pair<double, double> DepthsOf(const TPseudoSection2d& S) {
  return {S.LeftAxis()->GetMinimum(), S.LeftAxis()->GetMaximum()};
}

// A zoom is the view of the section it was dragged on. A change of the model's axis
// that is refused (a logarithmic scale) leaves that view as it was and the other section
// whole; new x limits (Minimum -20) give the zoomed section its whole depth along the new
// x, and both show their whole depth after the forward run, the one never zoomed included.
TEST_F(SectionScalesTest, AZoomStaysInItsSectionAndGoesWithNewXLimits) {
  for (const bool zoomUpper : {true, false}) {
    SCOPED_TRACE(zoomUpper ? "observed section zoomed" : "calculated section zoomed");
    TMainForm& f = OpenCalculated();
    TPseudoSection2d& zoomed = zoomUpper ? *f.PseudoSection2d1 : *f.PseudoSection2d2;
    TPseudoSection2d& other = zoomUpper ? *f.PseudoSection2d2 : *f.PseudoSection2d1;
    TPolygonChart& model = *f.PolygonChart1;
    const auto whole = DepthsOf(zoomed);
    ASSERT_EQ(DepthsOf(other), whole);
    const TRect plot = zoomed.ChartRect;
    const int32_t cx = (plot.Left + plot.Right) / 2, cy = (plot.Top + plot.Bottom) / 2;
    zoomed.MouseDown(TMouseButton::mbLeft, {}, cx - 60, cy - 20);
    zoomed.MouseMove({TShiftStateItem::ssLeft}, cx + 60, cy + 30);
    zoomed.MouseUp(TMouseButton::mbLeft, {}, cx + 60, cy + 30);
    (void)AppTest::ScreenOf(f);
    ASSERT_TRUE(zoomed.Zoomed);
    const auto zoomDepths = DepthsOf(zoomed);
    const std::pair zoomX{zoomed.BottomAxis()->GetMinimum(), zoomed.BottomAxis()->GetMaximum()};
    ASSERT_NE(zoomDepths, whole);

    Seam.AnswerPopupItem("Options");
    Seam.AnswerModal([&model](TForm&) {
      model.BottomAxis()->SetMinMax(0.5, model.XMax);
      model.BottomAxis()->SetLogarithmic(true);
      return mrOk;
    });
    Seam.AnswerMessage(mrOk);
    model.AxisPopup(model.BottomAxis());
    (void)AppTest::ScreenOf(f);
    EXPECT_EQ(DepthsOf(other), whole) << "after the refusal";
    EXPECT_EQ(DepthsOf(zoomed), zoomDepths) << "after the refusal";
    EXPECT_EQ(std::pair(zoomed.BottomAxis()->GetMinimum(), zoomed.BottomAxis()->GetMaximum()), zoomX)
        << "after the refusal";

    Seam.AnswerPopupItem("Options");
    Seam.AnswerModal([&model](TForm&) {
      model.BottomAxis()->SetMinimum(-20);
      return mrOk;
    });
    model.AxisPopup(model.BottomAxis());
    ASSERT_EQ(Seam.Pending(), 0u);
    (void)AppTest::ScreenOf(f);
    EXPECT_FALSE(zoomed.Zoomed);
    EXPECT_EQ(zoomed.BottomAxis()->GetMinimum(), -20.0);
    // The calculated data of the model before are not shown until the model is computed.
    f.SpeedButton6->Click();
    (void)AppTest::ScreenOf(f);
    EXPECT_EQ(DepthsOf(zoomed), whole) << "after new x limits";
    EXPECT_EQ(DepthsOf(other), whole) << "after new x limits";
    CloseForm();
  }
}

// The calculated section's colour bar is the scale of the values it shows, after a file
// whose observed section has nothing to contour: an IP file without resistivities, and
// a file of "*" rows opened after polarizability was shown. Its bar does not stay the
// scale of the file before.
TEST_F(SectionScalesTest, TheCalculatedSectionsBarIsTheScaleOfWhatItShows) {
  const char* const rows[] = {"0 6 2 4", "2 8 4 6", "4 10 6 8", "6 12 8 10", "0 9 3 6",
                              "3 12 6 9", "0 12 4 8", "8 14 10 12", "10 16 12 14"};
  const auto write = [&rows](const std::string& Name, const std::string& Header,
                             const std::function<std::string(int)>& Values) {
    const std::string file = ::testing::TempDir() + "/" + Name;
    std::ofstream out(file, std::ios::binary);
    out << Header << "\n";
    for (int k = 0; k < 9; ++k) out << rows[k] << " " << Values(k) << "\n";
    return file;
  };
  const std::string withIP = write("scales_ip.k2d", "C1 C2 P1 P2 ro_a eta_a weight",
                                   [](int k) { return std::to_string(100 + k) + " " + std::to_string(2 + k) + " 1"; });
  const std::string noResistivity =
      write("scales_noro.k2d", "C1 C2 P1 P2 ro_a eta_a weight", [](int) { return std::string("* 10 1"); });
  const std::string stars = write("scales_stars.k2d", "C1 C2 P1 P2 ro_a weight", [](int) { return std::string("* 1"); });
  const struct {
    const char* What;
    std::function<void(TMainForm&)> Before;
    std::string File;
    bool SaysNoValue = false;  // a file of "*" rows says once that it is computed, not fitted
  } cases[] = {
      {"an IP file without resistivities after the wenner example", [](TMainForm&) {}, noResistivity},
      {"a file of * rows after polarizability was shown",
       [&](TMainForm& F) {
         OpenThroughMenu(F, withIP);
         F.SpeedButton7->Click();
         (void)AppTest::ScreenOf(F);
         ASSERT_EQ(F.DataQuantity, 1);
       },
       stars, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TMainForm& f = OpenCalculated();
    c.Before(f);
    if (c.SaysNoValue) {
      Seam.AnswerFileDialog(TFileDialogResult{{c.File}, 1});
      Seam.AnswerMessage(mrOk);
      AppTest::AcceptModelConstructor(Seam);
      f.Openfile1->Click();
    } else {
      OpenThroughMenu(f, c.File);
    }
    f.SpeedButton6->Click();
    (void)AppTest::ScreenOf(f);
    ASSERT_EQ(Seam.Pending(), 0u);
    const TPseudoSection2d& lower = *f.PseudoSection2d2;
    ASSERT_EQ(f.PseudoSection2d1->NextNode, 1) << "nothing observed to contour";
    ASSERT_GT(lower.NextNode, 3);
    EXPECT_EQ(lower.ColorBarCaption, f.UnitText(false));
    ASSERT_FALSE(lower.Levels.empty());
    for (int32_t b = 1; b < lower.NextNode; ++b) {
      const double v = lower.Nodes[static_cast<size_t>(b)].value;
      EXPECT_LT(lower.Levels.front(), v) << "value " << v << " below the bar";
      EXPECT_GT(lower.Levels.back(), v) << "value " << v << " above the bar";
    }
    CloseForm();
  }
}

}  // namespace

}  // namespace SectionScalesTest
