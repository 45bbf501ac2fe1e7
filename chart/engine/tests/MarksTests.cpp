// Series marks: texts by style, box geometry, stored positions, DrawEvery,
// anti-overlap, the callout offset, and axis labels taken from the marks.
#include <gtest/gtest.h>

#include "chart/engine/PlotEngine_Marks.h"
#include "chart/engine/tests/SeriesFixture.h"
#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace MarksTests {

using SysUtils::FormatFloat;

namespace {

// A flat (not 3D) chart with one series of five points whose values are -2, 2, 5, 7 and 9; their
// absolute sum of 25 is what the percent texts divide by. Changing a point here shifts the
// expected texts, positions and axis labels of nearly every test below.
class MarksTest : public AxisPanelChartTest {
protected:
  void SetUp() override {
    AxisPanelChartTest::SetUp();
    Series = Create<TTestSeries>(Owner);
    Chart->AddSeries(Series);
    Chart->SetView3D(false);
    Series->AppendPoint(1, -2, "a");
    // The one point without a label: label styles give it an empty mark text, and the axis shows a
    // blank for it.
    Series->AppendPoint(2, 2);
    Series->AppendPoint(3, 5, "c");
    Series->AppendPoint(4, 7, "d");
    Series->AppendPoint(5, 9, "e");
  }
  // The cast result is dereferenced unchecked, so the series must hold a TSeriesMarks. The
  // reference lets each test change the marks in place.
  TSeriesMarks& Marks() { return *dynamic_cast<TSeriesMarks*>(Series->Marks()); }
  // Drawing also works out and stores the mark positions, so tests call it before they read
  // Positions().
  void Draw() { Chart->DrawTo(*Bitmap.GetCanvas(), TRect(0, 0, 400, 300)); }
  // The position list can have empty slots, for which GetPosition returns null. Count alone
  // therefore doesn't tell which points got a mark: with every second point marked, the result is
  // 0, 2, 4.
  std::vector<int32_t> StoredIndexes() {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < Marks().Positions().Count(); ++i)
      if (Marks().Positions().GetPosition(i)) v.push_back(i);
    return v;
  }
  TTestSeries* Series = nullptr;
  TBitmap Bitmap{400, 300};
};

}  // namespace

TEST_F(MarksTest, NewSeriesOwnsHiddenMarksWithTheirDefaults) {
  TSeriesMarks& m = Marks();
  EXPECT_FALSE(m.GetVisible());
  EXPECT_EQ(m.GetStyle(), smsLabel);
  EXPECT_EQ(m.GetDrawEvery(), 1);
  EXPECT_EQ(m.GetColor(), clInfoBk);
  EXPECT_EQ(m.Shadow()->GetColor(), clGray);
  EXPECT_EQ(m.Shadow()->GetSize(), 1);
  EXPECT_EQ(m.GetGradient()->GetDirection(), gdRightLeft);
  EXPECT_EQ(m.GetGradient()->GetStartColor(), clSilver);
  EXPECT_EQ(m.GetGradient()->GetEndColor(), clWhite);
  EXPECT_EQ(m.Parent(), Chart);
  EXPECT_EQ(m.GetArrowLength(), 8);
  EXPECT_FALSE(m.GetCallout()->GetVisible());
  EXPECT_EQ(m.GetArrow()->GetColor(), clWhite);
  EXPECT_FALSE(m.GetSymbol()->GetVisible());
}

TEST_F(MarksTest, MarkTextFollowsStyle) {
  // Despite its name this is the text for 8 percent: point 0 has the value -2, and the share is
  // taken from its absolute value, 2 * 100 / 25.
  const std::string pct50 = FormatFloat(Series->GetPercentFormat(), 2 * 100.0 / 25);
  // Series values -2, 2, 5, 7, 9: TotalABS 25.
  struct Case {
    TSeriesMarksStyle Style;
    bool MultiLine;
    int32_t Index;
    std::string Text;
  };
  const std::string total = FormatFloat(Series->GetValueFormat(), 25);
  const Case cases[] = {
      {smsValue, false, 0, "-2"},
      {smsLabel, false, 0, "a"},
      {smsLabel, false, 1, ""},  // no label: no mark
      {smsLabelValue, false, 0, "a -2"},
      {smsLabelValue, true, 0, "a\r-2"},
      {smsPercent, false, 0, pct50},
      {smsLabelPercent, false, 0, "a " + pct50},
      {smsPercentTotal, false, 0, pct50 + " of " + total},
      {smsPercentTotal, true, 0, pct50 + "\rof " + total},
      {smsLabelPercentTotal, false, 2, "c " + FormatFloat(Series->GetPercentFormat(), 20) + " of " + total},
      {smsXValue, false, 3, "4"},
      {smsXY, false, 3, "4 7"},
      {smsXY, true, 4, "5\r9"},
  };
  // Every case sets both the style and the line mode, so no case depends on the one before it. In
  // the smsLabelPercentTotal case the share is 5 * 100 / 25 = 20.
  for (const Case& c : cases) {
    Marks().SetStyle(c.Style);
    Marks().SetMultiLine(c.MultiLine);
    EXPECT_EQ(Series->GetMarkText(c.Index), c.Text) << static_cast<int>(c.Style) << " multi " << c.MultiLine;
  }
}

// The only value is 0, so the total is 0 too and a plain division would have no result; the share
// is defined as 100 percent instead.
TEST_F(MarksTest, PercentOfZeroTotalIsAHundredAndBlankTextGivesNoMark) {
  auto* zero = Create<TTestSeries>(Owner);
  Chart->AddSeries(zero);
  zero->AppendPoint(0, 0, " ");
  EXPECT_EQ(zero->PercentText(0, false), FormatFloat(zero->GetPercentFormat(), 100));
  EXPECT_EQ(zero->GetMarkText(0), "");  // a text of one blank is no text
}

TEST_F(MarksTest, ItemTextAndEventOverrideTheStyleText) {
  // Lines set on an item replace the style text. They are joined with "\r\n" and no break follows
  // the last one, so MarkTextLines gives back exactly two lines.
  TStrings* lines = Marks().Item(1)->Text();
  lines->Add("first");
  lines->Add("second");
  EXPECT_EQ(Series->GetMarkText(1), "first\r\nsecond");
  EXPECT_EQ(PlotEngine::MarkTextLines(Series->GetMarkText(1)), (std::vector<std::string>{"first", "second"}));
  // Without item lines the style text counts again, which is empty here because point 1 has no
  // label.
  Marks().Item(1)->SetText(nullptr);
  EXPECT_EQ(Series->GetMarkText(1), "");
  // The handler receives the finished style text by reference and may extend it, so "a" becomes
  // "a#0".
  Series->OnGetMarkText = [](TChartSeries*, int32_t Index, std::string& Text) { Text += "#" + std::to_string(Index); };
  EXPECT_EQ(Series->GetMarkText(0), "a#0");
}

TEST_F(MarksTest, BoxStandsCentredOnThePointAndGrowsWithLinesFrameAndSymbol) {
  Marks().SetVisible(true);
  Marks().SetStyle(smsLabelValue);
  // Text is measured while the chart canvas is attached to its target.
  int32_t f = 0, ww = 0, oneLine = 0, twoLines = 0, widest = 0, expectedWidest = 0;
  // The handler runs on each of the two draws and overwrites the captured locals. The checks after
  // the second Draw therefore see the widths measured in multi-line mode.
  Chart->OnAfterDraw = [&](TObject*) {
    TCanvas3D& c = *Chart->Canvas();
    c.UseFont(*Marks().Font());
    f = c.FontHeight();
    ww = c.TextWidth("W");
    oneLine = c.TextWidth("c 5");
    twoLines = std::max(c.TextWidth("c"), c.TextWidth("5"));
    widest = Series->MaxMarkWidth();
    expectedWidest = 0;
    // In multi-line mode each label and each value is a line of its own. Point 1 has no label and
    // adds only "2".
    for (const char* line : {"a", "-2", "2", "c", "5", "d", "7", "e", "9"})
      expectedWidest = std::max(expectedWidest, c.TextWidth(line));
  };
  Draw();
  // A visible pen takes its width on both sides of the box, so a pen 1 wide adds 2 pixels; a
  // hidden pen still adds 1.
  const int32_t frame = Marks().Pen()->GetVisible() ? 2 * Marks().Pen()->GetWidth() : 1;
  const TSeriesMarkPosition* p = Marks().Positions().GetPosition(2);
  ASSERT_NE(p, nullptr);
  ASSERT_GT(f, 0);
  const int32_t px = Series->PointPixelX(2), py = Series->PointPixelY(2);
  // The box is wider than its text by the width of one "W" as padding, and a single line makes it
  // one font height tall, each plus the frame.
  const int32_t w = oneLine + ww + frame, h = f + frame;
  EXPECT_EQ(p->ArrowTip, TPoint(px, py));
  EXPECT_EQ(p->ArrowTail, TPoint(px, py));
  EXPECT_EQ(p->Width, w);
  EXPECT_EQ(p->Height, h);
  // Centred across the point, with its last row on it: a box 15 high starts at py - 14 and ends at
  // py.
  EXPECT_EQ(p->TopLeft, TPoint(px - w / 2, py - h + 1));

  Marks().SetMultiLine(true);
  Marks().GetSymbol()->SetVisible(true);
  Draw();
  // The position is looked up again after the redraw instead of relying on the earlier pointer.
  p = Marks().Positions().GetPosition(2);
  EXPECT_EQ(p->Height, 2 * f + frame);
  // A visible symbol widens the box by the font height less 4, so by 9 pixels for a font 13 high.
  // The text part is now the wider of the two lines, not their sum.
  EXPECT_EQ(p->Width, twoLines + ww + f - 4 + frame);
  EXPECT_EQ(widest, expectedWidest);  // the widest line of any mark
}

TEST_F(MarksTest, BoxIsFilledWithTheMarksColourAndHiddenItemsDrawNothing) {
  Marks().SetVisible(true);
  Marks().Shadow()->SetSize(0);
  Marks().SetColor(clLime);
  // Asking for item 2 extends the item list to three slots, which changes the look of points 0 and
  // 1 as well. That is why the lime box is checked on point 4.
  Marks().Item(2)->SetVisible(false);
  Draw();
  // Points below the last item take the items' look; point 4 has the marks' own.
  const TSeriesMarkPosition* p = Marks().Positions().GetPosition(4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Marks().ItemOrMarks(0)->GetColor(), clInfoBk);
  // The pixel just inside the frame, left of the text, is the box colour.
  EXPECT_EQ(Bitmap.GetPixelColor(p->TopLeft.X + 1, p->TopLeft.Y + 1) & 0xFFFFFF, clLime);
  // A hidden item leaves no stored position, so there is nothing to hit-test either.
  EXPECT_EQ(Marks().Positions().GetPosition(2), nullptr);
}

TEST_F(MarksTest, DrawEveryMarksOnlyMultiplesAndCountsZeroAsOne) {
  Marks().SetVisible(true);
  Marks().SetStyle(smsValue);
  Marks().SetDrawEvery(2);
  Draw();
  EXPECT_EQ(StoredIndexes(), (std::vector<int32_t>{0, 2, 4}));
  // Hit-testing never reports a point DrawEvery skips, even with a stored position.
  TSeriesMarkPosition odd;
  odd.TopLeft = {5, 5};
  odd.Width = odd.Height = 10;
  Marks().Positions().SetPosition(1, odd);
  EXPECT_EQ(Marks().MarkAtPixel(10, 10), -1);
  const TSeriesMarkPosition* p = Marks().Positions().GetPosition(2);
  EXPECT_EQ(Marks().MarkAtPixel(p->TopLeft.X + p->Width, p->TopLeft.Y), 2);  // edges included

  // Positions left from above, including the one set by hand at index 1, could otherwise satisfy
  // the check without being drawn.
  Marks().ClearPositions();
  for (int32_t every : {0, -3}) {
    Marks().SetDrawEvery(every);
    Draw();
    EXPECT_EQ(StoredIndexes(), (std::vector<int32_t>{0, 1, 2, 3, 4})) << every;
  }
}

TEST_F(MarksTest, UserPositionSurvivesRedrawsUntilReset) {
  Marks().SetVisible(true);
  Draw();
  // A copy, not a pointer, because it must still hold the first computed place after the later
  // redraws.
  const TSeriesMarkPosition computed = *Marks().Positions().GetPosition(0);
  TSeriesMarkPosition user = computed;
  user.TopLeft = {20, 30};
  // The test never sets IsCustom itself; storing a position this way is what marks it as the
  // user's, so that drawing leaves it alone.
  Marks().Positions().SetPosition(0, user);
  Draw();
  EXPECT_TRUE(Marks().Positions().GetPosition(0)->IsCustom);
  EXPECT_EQ(Marks().Positions().GetPosition(0)->TopLeft, TPoint(20, 30));
  // Nothing else has changed since the first draw, so the recomputed place must equal the saved
  // one.
  Marks().ResetPositions();
  Draw();
  EXPECT_FALSE(Marks().Positions().GetPosition(0)->IsCustom);
  EXPECT_EQ(Marks().Positions().GetPosition(0)->TopLeft, computed.TopLeft);
}

TEST_F(MarksTest, ClearingTheSeriesDropsPositionsAndItemsUnlessItemsCameFromAStream) {
  Marks().Positions().SetPosition(0, TSeriesMarkPosition{});
  Marks().Item(0)->SetColor(clRed);
  Series->Clear();
  EXPECT_EQ(Marks().Positions().Count(), 0);
  EXPECT_EQ(Marks().Items().Count(), 0);

  Marks().Item(0)->SetColor(clRed);
  // With this flag set, Clear leaves the items alone, so settings loaded with the series outlast a
  // refill of its points.
  Marks().Items().ReadFromStream = true;
  Series->Clear();
  EXPECT_EQ(Marks().Items().Count(), 1);
}

TEST_F(MarksTest, DeletingAPointShiftsItsPositionAndItem) {
  TSeriesMarkPosition p;
  p.Width = 7;
  // The width 7 and the red colour are only tags, to recognise the entries once deleting point 0
  // has moved them from index 2 to index 1.
  Marks().Positions().SetPosition(2, p);
  Marks().Item(2)->SetColor(clRed);
  Series->Delete(0);
  ASSERT_NE(Marks().Positions().GetPosition(1), nullptr);
  EXPECT_EQ(Marks().Positions().GetPosition(1)->Width, 7);
  EXPECT_EQ(Marks().ItemOrMarks(1)->GetColor(), clRed);
  // An index past the last item yields the marks object itself, hence the comparison of addresses.
  EXPECT_EQ(Marks().ItemOrMarks(5), &Marks());
}

TEST_F(MarksTest, AntiOverlapLiftsTheLastMarkAboveAnOverlappingOne) {
  // With no shadow and no frame the boxes count as exactly 20 by 10 pixels.
  Marks().Shadow()->SetSize(0);
  Marks().Pen()->SetVisible(false);
  TSeriesMarkPosition below;
  below.TopLeft = {10, 50};
  below.Width = 20;
  below.Height = 10;
  Marks().Positions().SetPosition(0, below);
  TSeriesMarkPosition last = below;
  last.TopLeft = {15, 45};  // R0.Top 45 < 50: lifted by 55 - 50
  last.ArrowTail = {25, 55};
  // The mark under test is passed by reference and moved in place; only the mark at index 0 is
  // stored. Its arrow tail rises by the same 5 pixels, from 55 to 50.
  Marks().AntiOverlap(0, 1, last);
  EXPECT_EQ(last.TopLeft.Y, 40);
  EXPECT_EQ(last.ArrowTail.Y, 50);

  TSeriesMarkPosition apart = below;
  // Same rows as the stored box, but its columns start at 100 while the other box ends at 30, so
  // nothing overlaps and nothing moves.
  apart.TopLeft = {100, 50};
  Marks().AntiOverlap(0, 1, apart);
  EXPECT_EQ(apart.TopLeft.Y, 50);
}

TEST_F(MarksTest, CalloutOffsetLiftsBoxAndTailByLengthPlusDistance) {
  TSeriesMarkPosition p;
  p.TopLeft = {0, 100};
  p.ArrowTail = p.ArrowTip = {0, 120};
  Marks().ApplyCalloutOffset(p);  // no callout yet: unchanged
  EXPECT_EQ(p.TopLeft.Y, 100);
  // Asking for the callout creates it, and from then on the offset applies.
  Marks().GetCallout()->SetDistance(3);
  Marks().SetArrowLength(10);
  Marks().ApplyCalloutOffset(p);
  // Box and tail rise by 10 + 3 = 13, to 87 and 107, but the tip only by the distance of 3, to
  // 117. The arrow between tail and tip thus keeps its length of 10.
  EXPECT_EQ(p.TopLeft.Y, 87);
  EXPECT_EQ(p.ArrowTail.Y, 107);
  EXPECT_EQ(p.ArrowTip.Y, 117);
  // The length is now 10 instead of the initial 8, so it has to be stored.
  EXPECT_TRUE(Marks().GetCallout()->IsLengthStored());
}

TEST_F(MarksTest, AssignCopiesSettingsCalloutAndItems) {
  Marks().SetAngle(90);
  Marks().SetDrawEvery(3);
  Marks().SetStyle(smsXY);
  // Zero is a real setting and must arrive as 0, not fall back to the initial 8.
  Marks().SetArrowLength(0);
  Marks().Item(2)->Text()->Add("two");
  auto* other = Create<TTestSeries>(Owner);
  other->SetMarks(Series->Marks());
  auto& m = *dynamic_cast<TSeriesMarks*>(other->Marks());
  EXPECT_EQ(m.GetAngle(), 90);
  EXPECT_EQ(m.GetDrawEvery(), 3);
  EXPECT_EQ(m.GetStyle(), smsXY);
  EXPECT_EQ(m.GetArrowLength(), 0);
  ASSERT_EQ(m.Items().Count(), 3);
  // Slots below the item asked for stay null, and copying must keep the gaps so that item 2 is
  // still at index 2.
  EXPECT_EQ(m.Items().Peek(0), nullptr);
  EXPECT_EQ(m.Items().Peek(2)->Text()->Strings(0), "two");
}

TEST_F(MarksTest, MarkLabelStyleLabelsTheAxisWithMarkTexts) {
  Marks().SetStyle(smsValue);
  Chart->GetBottomAxis()->SetLabelStyle(talMark);
  std::vector<std::string> texts;
  Chart->OnGetAxisLabel = [&](TChartAxis* Axis, TChartSeries* S, int32_t, std::string& Text) {
    // Other axes may report labels through the same event, so only those of the bottom axis for
    // this series are collected.
    if (Axis == Chart->GetBottomAxis() && S == Series) texts.push_back(Text);
  };
  Draw();
  EXPECT_EQ(texts, (std::vector<std::string>{"-2", "2", "5", "7", "9"}));
  // The handler keeps appending, so the list must be emptied before the next draw.
  texts.clear();
  Chart->GetBottomAxis()->SetLabelStyle(talText);
  Draw();
  // The unlabelled point is still reported, with an empty text, so there are five entries.
  EXPECT_EQ(texts, (std::vector<std::string>{"a", "", "c", "d", "e"}));
}

}  // namespace MarksTests
