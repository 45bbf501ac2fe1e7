// Drawing an axis: label texts and places, ticks, grid, exponent labels,
// the label event and placed titles.
#include "platform/rtl/SysUtils.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <stdexcept>

#include "chart/engine/tests/AxisFixture.h"
#include "chart/engine/tests/CanvasFixture.h"

namespace AxisDrawTests {

namespace {

class DrawChart : public FakeAxisChart {
public:
  TCanvas3D* GetCanvas() override { return Canvas; }
  bool GetNextAxisLabel(TChartAxis*, int32_t Index, double& Value, bool& Stop) override {
    if (!NextLabel) return false;
    NextLabel(Index, Value, Stop);
    return true;
  }
  void GetAxisLabel(TChartAxis*, TChartSeries*, int32_t, std::string&) override { ++LabelTexts; }
  TCanvas3D* Canvas = nullptr;
  std::function<void(int32_t Index, double& Value, bool& Stop)> NextLabel;
  int LabelTexts = 0;  // label texts made, measured or drawn
};

class AxisDrawTest : public CanvasFixture {
protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    Reset(240, 120);
  }
  // A bottom axis over Min..Max with step Inc below the rectangle (20,10)-(220,80).
  TChartAxis* MakeAxis(double Min, double Max, double Inc, bool Horizontal = true) {
    Chart.Canvas = Canvas.get();
    Chart.Rect = TRect(20, 10, 220, 80);
    Axis = new TChartAxis(nullptr, &Chart, Horizontal);
    Axis->SetLabelStyle(talValue);
    Axis->SetMinMax(Min, Max);
    Axis->SetIncrement(Inc);
    Axis->SetAxisPositions();
    Axis->CalcAxisRange();
    TRect r = Chart.Rect;
    Axis->LayoutAxis(r, false);
    return Axis;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& rec : Canvas->Texts) t.push_back(rec.Text);
    return t;
  }
  void TearDown() override {
    Chart.Axes.Clear();
    CanvasFixture::TearDown();
  }
  DrawChart Chart;
  TChartAxis* Axis = nullptr;
};

}  // namespace

TEST_F(AxisDrawTest, ValueLabelsTicksAndGridAtTheSteps) {
  MakeAxis(0, 10, 2);
  Axis->Grid()->SetStyle(psSolid);
  Axis->Grid()->SetColor(clRed);
  Axis->Draw(false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"10", "8", "6", "4", "2"}));
  std::vector<int32_t> expected;
  for (double v : {10.0, 8.0, 6.0, 4.0, 2.0}) expected.push_back(Axis->ValueToPixel(v));
  EXPECT_EQ(Axis->TickPixels, expected);
  for (size_t i = 0; i < expected.size(); ++i) {
    const int32_t p = expected[i];
    EXPECT_EQ(Canvas->Texts[i].X, p);
    EXPECT_EQ(Canvas->Texts[i].Y, Axis->LabelsPos);
    EXPECT_EQ(Px(p, 40), clRed) << p;                              // grid line
    EXPECT_NE(Px(p, Axis->AxisLinePos + 3) & 0xFFFFFF, clWhite) << p;  // tick below the axis line
  }
  EXPECT_EQ(Px(Axis->ValueToPixel(3), 40), clWhite);  // no grid between steps
  // The axis line spans the axis.
  EXPECT_NE(Px(Axis->ValueToPixel(3), Axis->AxisLinePos), clWhite);
}

TEST_F(AxisDrawTest, LabelThatReadsAsZeroIsDrawnAsZero) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  MakeAxis(-10, 10, 5);
  Axis->SetAxisValuesFormat("0.000");
  Axis->Draw(false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"10.000", "5.000", "0", "-5.000"}));
}

TEST_F(AxisDrawTest, ExponentLabelDrawsASmallerRaisedExponent) {
  MakeAxis(0, 2000, 1000);
  Axis->SetAxisValuesFormat("0E+0");
  Axis->SetLabelsExponent(true);
  Axis->Draw(false);
  ASSERT_GE(Canvas->Texts.size(), 2u);
  const auto& exponent = Canvas->Texts[0];  // centred labels draw the exponent first
  const auto& base = Canvas->Texts[1];
  EXPECT_EQ(exponent.Text, "+3");
  EXPECT_EQ(base.Text, "2");
  EXPECT_EQ(exponent.Size, base.Size - base.Size / 4);
  EXPECT_LT(exponent.Y, base.Y);
  EXPECT_LT(base.X, exponent.X);
}

TEST_F(AxisDrawTest, WordsWithAnEStayWhole) {
  MakeAxis(0, 10, 5);
  Axis->SetLabelsExponent(true);
  Axis->OnDrawLabel = [](TChartAxis*, int32_t&, int32_t&, int32_t&, std::string& Text, bool&) { Text = "Depth"; };
  Axis->Draw(false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Depth", "Depth"}));
}

TEST_F(AxisDrawTest, DrawLabelEventMovesOrCancelsLabels) {
  MakeAxis(0, 10, 2);
  Axis->OnDrawLabel = [](TChartAxis*, int32_t& X, int32_t&, int32_t&, std::string& Text, bool& Draw) {
    if (Text == "4") Draw = false;
    X += 1;
  };
  Axis->Draw(false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"10", "8", "6", "2"}));
  EXPECT_EQ(Canvas->Texts[0].X, Axis->ValueToPixel(10) + 1);
}

TEST_F(AxisDrawTest, NextLabelEventThatNeverStopsEndsAfter2001Labels) {
  MakeAxis(0, 10, 2);
  Axis->SetTickOnLabelsOnly(true);
  int32_t calls = 0;
  Chart.NextLabel = [&](int32_t, double& Value, bool& Stop) {
    ++calls;
    Value = 5;
    Stop = false;
  };
  Axis->Draw(false);
  EXPECT_EQ(calls, 2001);
  EXPECT_EQ(Axis->TickPixels.size(), 2001u);
}

TEST_F(AxisDrawTest, NextLabelEventStoppingAtOnceDrawsTheDefaultLabels) {
  MakeAxis(0, 10, 2);
  Chart.NextLabel = [](int32_t, double&, bool& Stop) { Stop = true; };
  Axis->Draw(false);
  EXPECT_EQ(Texts().size(), 5u);
}

// Labels on the far side of a vertical axis, or in two rows, are placed by the
// widest label's room. One drawing measures that room once, whatever the number
// of labels: measuring runs the label step's search over the whole axis, and once
// per label a chart of a few hundred labels took seconds to draw.
TEST_F(AxisDrawTest, OneDrawingMeasuresTheLabelsRoomOnce) {
  Reset(240, 960);
  struct TCase {
    const char* Name;
    TAxisLabelAlign Align;
    bool Alternate;
  };
  for (const TCase& c : {TCase{"far side", TAxisLabelAlign::alOpposite, false},
                         TCase{"two rows", TAxisLabelAlign::alDefault, true}}) {
    SCOPED_TRACE(c.Name);
    Chart.Axes.Clear();
    Chart.Canvas = Canvas.get();
    Chart.Rect = TRect(60, 10, 220, 950);
    Axis = new TChartAxis(nullptr, &Chart, false);
    Axis->SetLabelStyle(talValue);
    Axis->SetMinMax(0, 1000);
    Axis->SetIncrement(1);
    Axis->SetRoundFirstLabel(true);
    Axis->SetLabelsAlign(c.Align);
    Axis->SetLabelsAlternate(c.Alternate);
    Axis->SetAxisPositions();
    Axis->CalcAxisRange();
    TRect r = Chart.Rect;
    Axis->LayoutAxis(r, false);
    Chart.LabelTexts = 0;
    const int32_t room = Axis->WidestLabelWidth();
    const int measure = Chart.LabelTexts;
    Canvas->Texts.clear();
    Chart.LabelTexts = 0;
    Axis->Draw(false);
    const int drawn = static_cast<int>(Canvas->Texts.size());
    ASSERT_GT(drawn, 20);
    // The drawing's own step search, one measurement and the labels drawn.
    EXPECT_LE(Chart.LabelTexts, 2 * measure + 2 * drawn) << drawn << " labels, " << measure << " texts to measure";
    EXPECT_EQ(Axis->WidestLabelWidth(), room);
  }
}

TEST_F(AxisDrawTest, PlacedTitleSitsBesideTheChartRectangle) {
  MakeAxis(0, 10, 2);
  Axis->Title()->SetCaption("Sep");
  Axis->TitlePlacementOn = true;
  Axis->TitlePlacement = 3;
  Axis->Draw(false);
  const auto it = std::find_if(Canvas->Texts.begin(), Canvas->Texts.end(), [](const auto& t) { return t.Text == "Sep"; });
  ASSERT_NE(it, Canvas->Texts.end());
  EXPECT_EQ(it->X, 220 + 3);
  EXPECT_EQ(it->Y, 80 + 3);
}

TEST_F(AxisDrawTest, MinorTicksFillBetweenAndBeyondTheTicks) {
  MakeAxis(0, 10, 2);
  Axis->SetMinorTickCount(1);
  const std::vector<int32_t> minor = [&] {
    Axis->Draw(false);
    return Axis->MinorPixels();
  }();
  // One mark half-way between neighbouring ticks, and half a step beyond the ends.
  for (double v : {9.0, 7.0, 5.0, 3.0, 1.0})
    EXPECT_NE(std::find(minor.begin(), minor.end(), Axis->ValueToPixel(v)), minor.end()) << v;
  for (int32_t p : minor) {
    EXPECT_GT(p, Axis->StartPixel);
    EXPECT_LT(p, Axis->EndPixel);
  }
}

TEST_F(AxisDrawTest, MinorMarksRoundHalfStepsToEven) {
  MakeAxis(0, 10, 2);
  Axis->SetMinorTickCount(3);
  Axis->StartPixel = 0;
  Axis->EndPixel = 200;
  // Ticks 10 pixels apart: minor steps of 2.5, 5 and 7.5 pixels round to 2, 5 and 8.
  Axis->TickPixels = {100, 110};
  std::vector<int32_t> minor = Axis->MinorPixels();
  std::sort(minor.begin(), minor.end());
  EXPECT_EQ(minor, (std::vector<int32_t>{92, 95, 98, 102, 105, 108, 112, 115, 118}));
}

// A thousand minor marks between ticks a few pixels apart fall on the same pixels:
// each pixel comes once, so that drawing them takes no more lines than the axis has
// pixels (a style text with many ticks and the largest minor count drew for minutes).
TEST_F(AxisDrawTest, MinorMarksCloserThanAPixelComeOncePerPixel) {
  MakeAxis(0, 10, 2);
  Axis->SetMinorTickCount(1000);
  Axis->StartPixel = 0;
  Axis->EndPixel = 200;
  Axis->TickPixels.clear();
  for (int32_t p = 10; p <= 190; p += 4) Axis->TickPixels.push_back(p);
  const std::vector<int32_t> minor = Axis->MinorPixels();
  EXPECT_EQ(minor.size(), std::set<int32_t>(minor.begin(), minor.end()).size());
  EXPECT_LT(minor.size(), 200u);
  EXPECT_TRUE(std::is_sorted(minor.begin(), minor.end()));
}

// The pixels of the bitmap, row by row.
std::vector<TColor> Pixels(const TBitmap& B) {
  std::vector<TColor> p;
  for (int32_t y = 0; y < B.GetHeight(); ++y)
    for (int32_t x = 0; x < B.GetWidth(); ++x) p.push_back(B.GetPixelColor(x, y) & 0xFFFFFF);
  return p;
}

struct TGridPens {
  int32_t Width;
  TPenEndStyle End;
  TPenMode Mode;
  int32_t MinorCount;
  bool Horizontal;
  TPenStyle Style = psSolid;
};

class AxisGridBandTest : public AxisDrawTest {
protected:
  // The axis over 0..10 with grid, ticks and minor marks in the given pens,
  // drawn on a fresh white bitmap. OneByOne maps the device one to one
  // through a scaled mapping mode, where the axis strokes its lines one by
  // one instead of together: the same pixels, drawn the other way.
  std::vector<TColor> Draw(const TGridPens& P, bool OneByOne, bool MinorGrid = true) {
    Chart.Axes.Clear();
    Reset(240, 120);
    MakeAxis(0, 10, 2, P.Horizontal);
    Axis->SetLabelsOnAxis(true);
    Axis->SetMinorTickCount(P.MinorCount);
    for (TChartPen* pen : {static_cast<TChartPen*>(Axis->Grid()), static_cast<TChartPen*>(Axis->MinorGrid()),
                           static_cast<TChartPen*>(Axis->Ticks()), static_cast<TChartPen*>(Axis->MinorTicks())}) {
      pen->SetWidth(P.Width);
      pen->SetEndStyle(P.End);
      pen->SetStyle(P.Style);
    }
    Axis->Grid()->SetColor(clGreen);
    Axis->MinorTicks()->SetColor(clBlue);
    Axis->MinorGrid()->SetColor(TColor(0x3060C0));
    Axis->MinorGrid()->SetMode(P.Mode);
    Axis->MinorGrid()->SetVisible(MinorGrid);
    TDeviceContext* dc = Canvas->GetDC();
    if (OneByOne) {
      dc->SetMapMode(MM_ANISOTROPIC);
      dc->SetWindowExtEx(100, 100);
      dc->SetViewportExtEx(100, 100);
    }
    Axis->Draw(false);
    dc->SetMapMode(MM_TEXT);
    return Pixels(*Bitmap);
  }
};

TEST_F(AxisGridBandTest, GridLinesDrawnTogetherGiveThePictureOfLinesDrawnOneByOne) {
  // Pens from a pixel to wider than the minor steps, so that lines lie apart,
  // touch and overlap; mix modes that paint a pixel the same however often.
  std::vector<TGridPens> cases;
  for (int32_t width : {1, 2, 3, 6, 25})
    for (TPenEndStyle end : {esRound, esSquare, esFlat})
      for (bool horizontal : {true, false}) cases.push_back({width, end, pmCopy, 4, horizontal});
  cases.push_back({9, esRound, pmMerge, 7, true});
  cases.push_back({9, esFlat, pmMask, 7, false});
  cases.push_back({40, esSquare, pmNotCopy, 30, true});
  // Dashes start afresh on every line, stroked together or alone.
  cases.push_back({3, esFlat, pmCopy, 4, true, psDash});
  cases.push_back({6, esRound, pmCopy, 9, false, psDashDot});
  for (const TGridPens& c : cases) {
    const std::vector<TColor> together = Draw(c, false), oneByOne = Draw(c, true);
    EXPECT_EQ(together, oneByOne) << "width " << c.Width << ", end " << static_cast<int>(c.End) << ", mode "
                                  << static_cast<int>(c.Mode) << (c.Horizontal ? ", horizontal" : ", vertical");
    EXPECT_NE(std::count(together.begin(), together.end(), TColor(clWhite)), static_cast<long>(together.size()));
  }
}

TEST_F(AxisGridBandTest, PenWiderThanThePictureFillsItOnceAsOneBand) {
  // A minor grid pen wider than the 240 x 120 picture, with minor lines on
  // every pixel or only a few: either way the picture is the axis without
  // its minor grid, changed once everywhere by the pen's mix mode.
  struct TCase {
    TPenMode Mode;
    std::function<TColor(TColor Before)> Band;
  } cases[] = {
      {pmCopy, [](TColor) { return TColor(0x3060C0); }},
      {pmXor, [](TColor Before) { return TColor((Before ^ 0x3060C0) & 0xFFFFFF); }},
      {pmNot, [](TColor Before) { return TColor(~Before & 0xFFFFFF); }},
  };
  for (const TCase& c : cases)
    for (bool horizontal : {true, false}) {
      std::vector<TColor> expected = Draw({500, esRound, c.Mode, 1, horizontal}, false, false);
      for (TColor& p : expected) p = c.Band(p);
      for (int32_t count : {1, 2, 1000}) {
        EXPECT_EQ(Draw({500, esRound, c.Mode, count, horizontal}, false), expected)
            << "mode " << static_cast<int>(c.Mode) << ", " << count << " minor marks"
            << (horizontal ? ", horizontal" : ", vertical");
      }
    }
}

TEST_F(AxisDrawTest, CustomDrawMinMaxRestoresTheAxisAlsoWhenDrawingFails) {
  MakeAxis(0, 10, 2);
  Axis->Grid()->SetVisible(true);
  Axis->CustomDrawMinMax(100, 110, 95, 20, 220, 0, 50, 10, false);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"50", "40", "30", "20", "10"}));
  EXPECT_EQ(Axis->GetMaximum(), 10);
  Axis->OnDrawLabel = [](TChartAxis*, int32_t&, int32_t&, int32_t&, std::string& Text, bool&) {
    if (Text == "40") throw std::runtime_error("bad label");
  };
  EXPECT_THROW(Axis->CustomDrawMinMax(100, 110, 95, 20, 220, 0, 50, 10, false), std::runtime_error);
  EXPECT_EQ(Axis->GetMaximum(), 10);
  EXPECT_EQ(Axis->GetIncrement(), 2);
  EXPECT_FALSE(Axis->GetAutomatic());  // SetMinMax switched it off before
  EXPECT_EQ(Axis->ScaleMaximum, 10);
  EXPECT_TRUE(Axis->Grid()->GetVisible());
}

TEST_F(AxisDrawTest, HitTestCoversAxisLineAndLabelsWithOnePixelOutside) {
  MakeAxis(0, 10, 2);
  // Bottom axis: from 3 above the axis line to the labels, one more below.
  const int32_t x = (Axis->StartPixel + Axis->EndPixel) / 2;
  EXPECT_TRUE(Axis->HitTest(x, Axis->AxisLinePos - 3));
  EXPECT_FALSE(Axis->HitTest(x, Axis->AxisLinePos - 4));
  EXPECT_TRUE(Axis->HitTest(x, Axis->LabelsPos + 1));
  EXPECT_FALSE(Axis->HitTest(x, Axis->LabelsPos + 2));
  EXPECT_FALSE(Axis->HitTest(Axis->EndPixel + 1, Axis->AxisLinePos));
}

// A series that drew before the axis leaves its brush on the canvas: the labels
// must not take it as their background.
TEST_F(AxisDrawTest, LabelsKeepNoBackgroundOfTheLastBrush) {
  MakeAxis(0, 10, 2, false);
  Canvas->Brush->SetColor(clLime);
  Canvas->Brush->SetStyle(bsSolid);
  Canvas->SetBackMode(OPAQUE);
  Axis->Draw(false);
  ASSERT_FALSE(Canvas->Texts.empty());
  for (int32_t y = 0; y < 120; ++y)
    for (int32_t x = 0; x < 240; ++x) ASSERT_NE(Px(x, y) & 0xFFFFFF, clLime & 0xFFFFFF) << x << "," << y;
}

}  // namespace AxisDrawTests
