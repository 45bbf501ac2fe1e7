// Two pseudo-sections of one survey drawn with a shared depth axis: equal views
// get equal depth ranges and ticks, also when one of them lacks the deepest level;
// a depth axis set by hand hands its limits on; a view that shows no contours
// keeps its own range.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/engine/PlotConst.h"
#include "chart/series/PlotTools.h"
#include "platform/gdi/Graphics.h"
#include "views/PseudoSection2d.h"

namespace SharedDepthAxisTests {

namespace {

class SharedDepthAxisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PlotConst::Initialize();
    Owner = new TComponent(nullptr);
    Upper = Create<TPseudoSection2d>(Owner);
    Lower = Create<TPseudoSection2d>(Owner);
    for (TPseudoSection2d* v : {Upper, Lower}) v->SetBounds(700, 260);
  }
  void TearDown() override { Owner->Free(); }

  // A line of Levels levels, 2 m between stations, pseudo-depths 1.5 m apart.
  static void Show(TPseudoSection2d& View, int Levels) {
    View.NextNode = 1;
    for (int level = 1; level <= Levels; ++level)
      for (int s = level; s <= 30 - level; ++s) View.AddNode(-20.0 + 2.0 * s, 1.5 * level, 100.0 + s % 5, false);
    View.Triangulate(true);
    View.BuildLevels();
    View.UpdatePicture(&View);
  }
  static void Draw(TPseudoSection2d& View) {
    TBitmap bitmap(View.GetWidth(), View.GetHeight());
    View.DrawTo(*bitmap.GetCanvas(), TRect(0, 0, View.GetWidth(), View.GetHeight()));
  }
  static std::vector<int32_t> TicksFromStart(const TChartAxis& Axis) {
    std::vector<int32_t> ticks;
    for (int32_t p : Axis.TickPixels) ticks.push_back(p - Axis.StartPixel);
    return ticks;
  }

  TComponent* Owner = nullptr;
  TPseudoSection2d* Upper = nullptr;
  TPseudoSection2d* Lower = nullptr;
};

TEST_F(SharedDepthAxisTest, BothSectionsSpanTheDepthsOfBothWithEqualTicks) {
  Show(*Upper, 6);
  Show(*Lower, 5);  // the calculated data lack the deepest level
  PseudoSection2d::ShareDepthAxis(*Upper, *Lower);
  Draw(*Upper);
  Draw(*Lower);
  const TChartAxis &a = *Upper->LeftAxis(), &b = *Lower->LeftAxis();
  EXPECT_DOUBLE_EQ(a.ScaleMinimum, b.ScaleMinimum);
  EXPECT_DOUBLE_EQ(a.ScaleMaximum, b.ScaleMaximum);
  EXPECT_GT(b.ScaleMaximum, 1.5 * 6);  // the lower axis reaches the upper's deepest nodes
  EXPECT_EQ(TicksFromStart(a), TicksFromStart(b));
  EXPECT_FALSE(a.TickPixels.empty());
  EXPECT_TRUE(b.GetAutomatic());
}

TEST_F(SharedDepthAxisTest, AnUpperAxisSetByHandHandsItsLimitsOn) {
  Show(*Upper, 6);
  Show(*Lower, 6);
  Upper->LeftAxis()->SetMinMax(0.0, 12.0);
  PseudoSection2d::ShareDepthAxis(*Upper, *Lower);
  Draw(*Upper);
  Draw(*Lower);
  EXPECT_FALSE(Lower->LeftAxis()->GetAutomatic());
  EXPECT_DOUBLE_EQ(Lower->LeftAxis()->ScaleMinimum, 0.0);
  EXPECT_DOUBLE_EQ(Lower->LeftAxis()->ScaleMaximum, 12.0);
  EXPECT_EQ(TicksFromStart(*Upper->LeftAxis()), TicksFromStart(*Lower->LeftAxis()));
}

TEST_F(SharedDepthAxisTest, ASectionWithoutContoursKeepsItsOwnRange) {
  Show(*Upper, 6);
  Show(*Lower, 3);
  PseudoSection2d::ShareDepthAxis(*Upper, *Lower);
  Draw(*Lower);
  const double shared = Lower->LeftAxis()->ScaleMaximum;
  Upper->ImageTool->SetActive(false);  // the upper view shows curves instead
  Draw(*Lower);
  EXPECT_LT(Lower->LeftAxis()->ScaleMaximum, shared);
  EXPECT_LT(Lower->LeftAxis()->ScaleMaximum, 1.5 * 6);
  // A freed partner leaves the other on its own.
  Upper->ImageTool->SetActive(true);
  Upper->Free();
  Upper = nullptr;
  Draw(*Lower);
  EXPECT_LT(Lower->LeftAxis()->ScaleMaximum, 1.5 * 6);
}

}  // namespace

}  // namespace SharedDepthAxisTests
