/*
 * Drives a two-pane splitter with direct calls to its setters and its mouse, key and scroll
 * methods, then checks the positions, pane rectangles, events and pixels that result. The fixture
 * places a fresh 400 by 300 splitter without an outer bevel on a test form, so the expected
 * numbers can be worked out by hand. The layout decides which axis the bar uses, so tests set it
 * before they touch a position or press on the bar. One test builds its own splitter to follow the
 * path from stream loading to initialisation, and a separate case at the end checks how an edge
 * panel paints its bevel.
 */
#include "controls/abcsplit.h"

#include "controls/tests/ControlsTestSupport.h"

#include <gtest/gtest.h>

namespace SplitTest {

using namespace ControlsTest;
using enum TabcBiSplitLayout;

namespace {

class SplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form is the owner as well as the parent, so the tests never delete the splitter
    // themselves.
    Split = new TabcSBiSplit(Form.Form);
    Split->SetParent(Form.Form);
    Split->SetBounds(0, 0, 400, 300);
    // Without the outer bevel Edge() is 0, and pane rectangles start exactly at the splitter's own
    // border. The stream test further down keeps the bevel and has to count one more pixel.
    Split->SetBevelOuter(TBevelCut::bvNone);
  }
  // Hovers over the bar and presses the left button there.
  void PressOnBar() {
    // The coordinate across the bar is read from its current place, so a second press still hits
    // the bar after a drag has moved it. The coordinate along the bar is simply 50.
    const int x = Split->GetLayout() == bslVert ? Split->BarLeft() + 1 : 50;
    const int y = Split->GetLayout() == bslHorz ? Split->BarTop() + 1 : 50;
    Split->MouseMove({}, x, y);
    Split->MouseDown(TMouseButton::mbLeft, {}, x, y);
  }

  TTestForm Form;
  TabcSBiSplit* Split = nullptr;
};

TEST_F(SplitTest, HorizontalBarLaysOutThePanesAroundIt) {
  Split->SetLayout(bslHorz);
  Split->SetSplitVPos(72);
  EXPECT_EQ(Split->Edge(), 0);
  // The position names a line inside the bar, not its first row. With 72 the bar covers rows 70 to
  // 73, so the upper pane ends at 70 (exclusive) and the lower one starts at 74. BarBottom() is
  // thus the last row of the bar itself. The percentage is 72 of 300, which is 24.
  EXPECT_EQ(Split->BarTop(), 70);
  EXPECT_EQ(Split->BarBottom(), 73);
  EXPECT_EQ(Split->Pane(0)->GetBoundsRect(), TRect(0, 0, 400, 70));
  EXPECT_EQ(Split->Pane(1)->GetBoundsRect(), TRect(0, 74, 400, 300));
  EXPECT_EQ(Split->GetSplitVPercent(), 24);

  Split->SetLayout(bslVert);
  Split->SetSplitHPos(200);
  EXPECT_EQ(Split->Pane(0)->GetBoundsRect(), TRect(0, 0, 198, 300));
  EXPECT_EQ(Split->Pane(1)->GetBoundsRect(), TRect(202, 0, 400, 300));
}

TEST_F(SplitTest, PercentPositionsRoundHalvesToEvenAndStopAtTheLimit) {
  Split->SetLayout(bslHorz);
  struct TCase {
    int Height, Percent, Pos;
  };
  // 25 percent of 250 is 62.5 and gives the even 62, where rounding up would give 63. The ends
  // show the limit: 0 percent stops at 2, and 100 percent stops 2 short of the height, at 298 of
  // 300 and 299 of 301.
  for (const TCase& tc : {TCase{300, 25, 75}, TCase{250, 25, 62}, TCase{300, 0, 2}, TCase{300, 100, 298},
                          TCase{301, 100, 299}}) {
    SCOPED_TRACE(tc.Percent);
    Split->SetHeight(tc.Height);
    Split->SetSplitVPercent(tc.Percent);
    EXPECT_EQ(Split->GetSplitVPos(), tc.Pos);
  }
  // An odd thickness and a single border keep the bar further from the edge.
  Split->SetThickness(3);
  Split->SetBorderStyle(TBorderStyle::bsSingle);
  Split->SetHeight(300);
  Split->SetSplitVPercent(100);
  // The integer division 3 / 2 gives 1, so the bar stops 0 + 1 + 1 + 2 + 1 = 5 pixels before the
  // end, at 295.
  EXPECT_EQ(Split->GetSplitVPos(), 300 - (0 + 3 / 2 + 1 + 2 + 1));
}

TEST_F(SplitTest, LimitsThatContradictAreIgnoredAndDraggingStopsAtTheMaximum) {
  Split->SetLayout(bslVert);
  Split->SetSplitHMax(250);
  // A minimum above the maximum of 250 is dropped and the old value 0 stays; it is not cut down to
  // 250. The same goes for 400 below, and for a maximum of 20 once the minimum is 30.
  Split->SetSplitHMin(260);
  EXPECT_EQ(Split->GetSplitHMin(), 0);
  Split->SetSplitHMin(400);
  EXPECT_EQ(Split->GetSplitHMin(), 0);
  Split->SetSplitHMin(30);
  EXPECT_EQ(Split->GetSplitHMin(), 30);
  Split->SetSplitHMax(20);
  EXPECT_EQ(Split->GetSplitHMax(), 250);

  PressOnBar();
  ASSERT_TRUE(Split->Dragging());
  Split->MouseMove({}, 380, 40);
  Split->MouseUp(TMouseButton::mbLeft, {}, 380, 40);
  EXPECT_FALSE(Split->Dragging());
  EXPECT_EQ(Split->GetSplitHPos(), 250);
  PressOnBar();
  // No move comes between press and release here, so the release has to take the position from its
  // own x. The 5 is then raised to the minimum of 30.
  Split->MouseUp(TMouseButton::mbLeft, {}, 5, 40);
  EXPECT_EQ(Split->GetSplitHPos(), 30);
}

TEST_F(SplitTest, LockedBarKeepsTheSplittersCursorAndCannotBeDragged) {
  Split->SetLayout(bslHorz);
  Split->SetCursor(crCross);
  Split->MouseMove({}, 50, Split->BarTop() + 1);
  EXPECT_EQ(Split->HoverCursor(), crVSplit);
  // Ten pixels past the bar's last row the pointer is over no bar, so the splitter's own cursor
  // must come back.
  Split->MouseMove({}, 50, Split->BarBottom() + 10);
  EXPECT_EQ(Split->HoverCursor(), crCross);

  Split->SetSplitVLock(true);
  Split->SetSplitHLock(true);
  const int before = Split->GetSplitVPos();
  // The helper hovers before it presses, so this one call checks both effects of the lock: the
  // cursor stays crCross and no drag begins. The release at row 200 must then leave the position
  // alone.
  PressOnBar();
  EXPECT_EQ(Split->HoverCursor(), crCross);
  EXPECT_FALSE(Split->Dragging());
  Split->MouseUp(TMouseButton::mbLeft, {}, 50, 200);
  EXPECT_EQ(Split->GetSplitVPos(), before);
  EXPECT_FALSE(Split->WantsArrowKey(VK_DOWN));
}

TEST_F(SplitTest, DragLineIsInvertedWhileDraggingAndGoneAfterwards) {
  Split->SetLayout(bslHorz);
  Split->SetSplitVPos(100);
  // Reads the picture on display, not a fresh painting, because the drag line is drawn straight
  // onto it.
  TCanvas& shown = *Split->GetCanvas();
  // The press lands on row 99 of the bar (rows 98 to 101): the line covers rows 98 and 99.
  const TColor at99 = shown.GetPixel(10, 99), at180 = shown.GetPixel(10, 180);
  PressOnBar();
  ASSERT_TRUE(Split->Dragging());
  EXPECT_NE(shown.GetPixel(10, 99), at99);
  Split->MouseMove({}, 10, 180);
  // Moving the line has to restore the pixels it covered before it inverts the new rows. If the
  // first step were left out, row 99 would stay inverted after the drag.
  EXPECT_EQ(shown.GetPixel(10, 99), at99);
  EXPECT_NE(shown.GetPixel(10, 180), at180);
  EXPECT_EQ(Split->GetSplitVPos(), 100);  // the bar moves on release only
  Split->MouseUp(TMouseButton::mbLeft, {}, 10, 180);
  EXPECT_EQ(shown.GetPixel(10, 180), at180);
  // The bar lands on the pointer's row. The press was at 99 with the position at 100, yet the
  // release at 180 gives 180 and not 181, so the offset within the bar is not carried along.
  EXPECT_EQ(Split->GetSplitVPos(), 180);

  Split->SetMoveImmediate(true);
  PressOnBar();
  Split->MouseMove({}, 10, 120);
  EXPECT_EQ(Split->GetSplitVPos(), 120);
  Split->MouseUp(TMouseButton::mbLeft, {}, 10, 120);
  Split->SetMoveImmediate(false);
  // Switching immediate moving off does not restore an earlier style; it leaves the move style at
  // amsMedium.
  EXPECT_EQ(Split->GetSplitMoveStyle(), TabcSplitMoveStyle::amsMedium);
}

TEST_F(SplitTest, ResizingKeepsThePixelRowOrThePercentage) {
  Split->SetLayout(bslHorz);
  Split->SetSplitVPos(100);
  Split->SetHeight(400);
  EXPECT_EQ(Split->GetSplitVPos(), 100);
  EXPECT_EQ(Split->GetSplitVPercent(), 25);
  // Until here the pixel position is what survives a resize: 100 stays 100 and becomes 25 percent
  // of 400. With scaling on the percentage survives instead, so a height of 200 puts the bar at
  // 50.
  Split->SetSplitVScaled(true);
  Split->SetHeight(200);
  EXPECT_EQ(Split->GetSplitVPos(), 50);
  EXPECT_EQ(Split->Pane(1)->GetTop(), Split->BarBottom() + 1);
}

TEST_F(SplitTest, ArrowKeysMoveTheBarAndShiftSendsItToTheEnds) {
  Split->SetLayout(bslVert);
  Split->SetSplitHPos(200);
  struct TCase {
    uint16_t Key;
    bool Shift;
    int H, V;
  };
  // The cases build on each other, so their order matters: H goes 200, 190, 200, then to the ends
  // 2 and 398. A plain arrow moves by 10 pixels. Up and down change the vertical position even
  // though the layout shows only the vertical bar.
  for (const TCase& tc : {TCase{VK_LEFT, false, 190, 50}, TCase{VK_RIGHT, false, 200, 50}, TCase{VK_LEFT, true, 2, 50},
                          TCase{VK_RIGHT, true, 398, 50}, TCase{VK_DOWN, false, 398, 60}, TCase{VK_UP, true, 398, 2}}) {
    SCOPED_TRACE(tc.Key);
    uint16_t key = tc.Key;
    Split->KeyDown(key, tc.Shift ? TShiftState{TShiftStateItem::ssShift} : TShiftState{});
    // KeyDown takes the key by reference and sets it to 0 to mark it as used.
    EXPECT_EQ(key, 0);
    EXPECT_EQ(Split->GetSplitHPos(), tc.H);
    EXPECT_EQ(Split->GetSplitVPos(), tc.V);
  }
  EXPECT_TRUE(Split->WantsArrowKey(VK_LEFT));
  EXPECT_FALSE(Split->WantsArrowKey(VK_UP));
}

TEST_F(SplitTest, MoveEventFiresForEveryNewValueEvenWhenTheBarStays) {
  Split->SetLayout(bslHorz);
  int moves = 0;
  Split->OnSplitMoveV = [&](TObject*) { ++moves; };
  Split->SetSplitVPos(1000);
  // Both 1000 and 999 are held at 298, yet each raises the event because it differs from the value
  // before it. Setting 298, the position already reported, raises nothing.
  Split->SetSplitVPos(999);
  EXPECT_EQ(moves, 2);
  EXPECT_EQ(Split->GetSplitVPos(), 298);
  Split->SetSplitVPos(298);
  EXPECT_EQ(moves, 2);
}

TEST_F(SplitTest, SyncedScrollingMirrorsOnceToTheOtherPane) {
  Split->SetLayout(bslVert);
  int scrolls[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    TabcScrollingSplitPane* pane = Split->ScrollPane(i);
    auto* content = new TCustomControl(Form.Form);
    content->SetParent(pane);
    // Content 1000 pixels high overflows both panes, so both have room to scroll.
    content->SetBounds(0, 0, 100, 1000);
    pane->OnScrollV = [&scrolls, i](TObject*, TScrollCode, int&) { ++scrolls[i]; };
  }
  Split->ScrollPane(0)->ScrollMessage(false, SB_LINEDOWN, 0);
  EXPECT_EQ(Split->ScrollPane(1)->VertScrollBar.Position, 0);
  Split->SyncVScroll = true;
  Split->ScrollPane(0)->ScrollMessage(false, SB_LINEDOWN, 0);
  EXPECT_EQ(Split->ScrollPane(0)->VertScrollBar.Position, 16);
  // The mirror repeats the scroll step and does not copy the position: pane 0 had already gone 8
  // pixels alone, so it stands at 16 while pane 1 stands at 8. The counts of 2 and 1 show that the
  // mirrored scroll is not sent back, which would add a third event to pane 0.
  EXPECT_EQ(Split->ScrollPane(1)->VertScrollBar.Position, 8);
  EXPECT_EQ(scrolls[0], 2);
  EXPECT_EQ(scrolls[1], 1);
  EXPECT_EQ(Split->ScrollPane(1)->GetControl(0)->GetTop(), -8);
}

TEST_F(SplitTest, ScrollingPaneShowsABarOnlyForContentBeyondItsArea) {
  Split->SetLayout(bslHorz);
  Split->SetSplitVPos(100);
  TabcScrollingSplitPane* pane = Split->ScrollPane(1);
  auto* content = new TCustomControl(Form.Form);
  content->SetParent(pane);
  content->SetBounds(0, 0, 200, 500);
  pane->UpdateScrollBars();
  EXPECT_EQ(pane->ScrollBarOf(true), nullptr);
  TScrollBar* bar = pane->ScrollBarOf(false);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(pane->GetClientRect().Width(), 400 - TabcCustomScrollBox::ScrollBarSize);
  // The bar at 100 covers rows 98 to 101, which leaves the lower pane 198 of the 300 rows. The
  // scroll range is therefore 500 - 198 = 302.
  EXPECT_EQ(bar->GetMax(), 500 - pane->GetHeight());
  int pos = 120;
  bar->OnScroll(bar, TScrollCode::scTrack, pos);
  EXPECT_EQ(pane->VertScrollBar.Position, 120);
  EXPECT_EQ(content->GetTop(), -120);
  // The scroll bar is a child of the pane too, but it must not travel with the content.
  EXPECT_EQ(bar->GetTop(), 0);

  pane->VertScrollBar.Visible = false;
  pane->UpdateScrollBars();
  EXPECT_EQ(pane->ScrollBarOf(false), nullptr);
  EXPECT_EQ(pane->GetClientRect().Width(), 400);
}

TEST_F(SplitTest, PaneIndexOutOfRangeIsAnErrorAndPanesOnlyLiveInSplitters) {
  TabcScrollingSplitPane* first = Split->ScrollPane(0);
  try {
    first->SetPaneIndex(2);
    FAIL() << "no exception";
  } catch (const EListError& e) {
    EXPECT_EQ(e.Message(), "2 is an invalid PaneIndex value.  PaneIndex must be between 0 and 1");
  }
  first->SetPaneIndex(1);
  EXPECT_EQ(first->GetPaneIndex(), 1);
  EXPECT_EQ(Split->Pane(1), first);
  first->SetParent(Form.Form);
  // The new parent is refused without an exception, and the pane stays where it was.
  EXPECT_EQ(first->GetParent(), Split);
  first->Free();
  EXPECT_EQ(Split->PaneCountNow(), 1);
}

// A splitter whose panes are plain split panes.
class TPlainBiSplit : public TabcCustomBiSplit {
 public:
  using TabcCustomBiSplit::TabcCustomBiSplit;
  TClass PaneClass() const override { return TabcSplitPane::StaticClass(); }
};

TEST_F(SplitTest, PanesAreMadeOfThePaneClassAndBothPaneClassesStreamByName) {
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Split->Pane(i)->ClassType(), TabcScrollingSplitPane::StaticClass());

  auto* plain = new TPlainBiSplit(Form.Form);
  // This splitter is never given a parent or shown, so the test asks for the panes itself.
  plain->CreatePanes();
  ASSERT_EQ(plain->PaneCountNow(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(plain->Pane(i)->ClassType(), TabcSplitPane::StaticClass());
    EXPECT_EQ(plain->Pane(i)->GetParent(), plain);
  }

  EXPECT_EQ(ClassInfo::GetClass("TabcSplitPane"), TabcSplitPane::StaticClass());
  EXPECT_EQ(ClassInfo::GetClass("TabcScrollingSplitPane"), TabcScrollingSplitPane::StaticClass());
}

TEST_F(SplitTest, BarIsPaintedWithItsBevelAndColour) {
  Split->SetLayout(bslHorz);
  Split->SetSplitVPos(100);
  Split->SetSplitBevel(TBevelCut::bvLowered);
  Split->SetSplitColor(clRed);
  TBitmap shot;
  Split->PaintTo(shot);
  EXPECT_EQ(shot.GetPixelColor(50, Split->BarTop()), Rgb(clBtnShadow));
  EXPECT_EQ(shot.GetPixelColor(50, Split->BarBottom()), Rgb(clBtnHighlight));
  // At position 100 the bevel takes rows 98 and 101, which leaves rows 99 and 100 for the bar's
  // colour.
  for (int y = Split->BarTop() + 1; y < Split->BarBottom(); ++y) EXPECT_EQ(shot.GetPixelColor(50, y), Rgb(clRed));
}

TEST_F(SplitTest, SplitterReadFromAStreamInitialisesThroughItsPostedMessage) {
  // The owner is marked as loading only while the constructor runs, as it would be when a form is
  // read. After that the splitter carries the flag itself.
  Form.Form->ComponentState.Include(TComponentStateItem::csLoading);
  auto* loaded = new TabcSBiSplit(Form.Form);
  Form.Form->ComponentState.Exclude(TComponentStateItem::csLoading);
  loaded->ComponentState.Include(TComponentStateItem::csLoading);
  loaded->SetBounds(0, 0, 200, 100);
  loaded->SetLayout(bslHorz);
  loaded->SetSplitVPos(5000);
  // While loading, the position is kept as given, even beyond the height of 100, since the final
  // size may not be known yet.
  EXPECT_EQ(loaded->GetSplitVPos(), 5000);
  loaded->ComponentState.Exclude(TComponentStateItem::csLoading);
  loaded->Loaded();
  EXPECT_FALSE(loaded->Initialised());
  // Loaded() only posts the initialisation, so events have to run before the limit applies and
  // turns 5000 into 100 - 3 = 97.
  EXPECT_TRUE(RunUntil([&] { return loaded->Initialised(); }));
  EXPECT_EQ(loaded->GetSplitVPos(), 100 - (1 + 2 / 2 + 1));  // edge 1: the raised outer bevel
}

}  // namespace

namespace {

TEST(EdgePanel, BevelIsDrawnOnlyOnTheChosenEdges) {
  TTestForm form;
  auto* panel = new TabcCustomEdgePanel(form.Form);
  panel->SetParent(form.Form);
  panel->SetBounds(0, 0, 20, 10);
  panel->SetColor(clSilver);
  panel->SetBevelOuter(TBevelCut::bvLowered);
  panel->SetBevelWidth(2);
  struct TCase {
    TBevelEdges Edges;
    TColor Left, Top, Right, Bottom;
  };
  for (const TCase& tc : {TCase{AllBevelEdges, clBtnShadow, clBtnShadow, clBtnHighlight, clBtnHighlight},
                          TCase{TBevelEdges{TBevelEdge::beLeft, TBevelEdge::beBottom}, clBtnShadow, clSilver, clSilver,
                                clBtnHighlight}}) {
    panel->SetBevelEdges(tc.Edges);
    TBitmap shot;
    panel->PaintTo(shot);
    // A bevel width of 2 makes two rings, so pixels 0 and 1 from each side are checked. The
    // samples lie near the middle of each side, away from the corners where two edges meet. A side
    // that is not chosen shows the panel's silver.
    for (int ring = 0; ring < 2; ++ring) {
      EXPECT_EQ(shot.GetPixelColor(ring, 5), Rgb(tc.Left));
      EXPECT_EQ(shot.GetPixelColor(10, ring), Rgb(tc.Top));
      EXPECT_EQ(shot.GetPixelColor(19 - ring, 5), Rgb(tc.Right));
      EXPECT_EQ(shot.GetPixelColor(10, 9 - ring), Rgb(tc.Bottom));
    }
    EXPECT_EQ(shot.GetPixelColor(10, 5), Rgb(clSilver));
  }
  EXPECT_THROW(panel->SetBevelWidth(0), ERangeError);
}

}  // namespace

}  // namespace SplitTest
