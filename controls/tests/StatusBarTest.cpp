/*
 * Exercises a status bar whose panels show text, gauges, glyphs, dates, times and lock keys. The
 * fixture builds the bar on a test form and replaces the source of the lock key state, and one
 * test replaces the clock, so results do not depend on the machine. Painting is checked in two
 * ways: Shot() paints the bar into a bitmap to look at its colours, while Mark() and Marked()
 * smear the picture on display and see whether a change redraws it. Key hooks and timer
 * registrations are shared beyond a single bar, so tests free panels or compare with a starting
 * count, and TearDown puts the shared state back.
 */
#include "controls/dfsStatusBar.h"

#include "controls/tests/ControlsTestSupport.h"
#include "testsupport/ChildProcess.h"

#include <sys/resource.h>

#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <set>

namespace StatusBarTest {

using namespace ControlsTest;
using enum TdfsStatusPanelType;
using enum TdfsGaugeStyle;

namespace {

class StatusBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The call returns the previous reader, which is kept for TearDown. The lambda refers to this
    // fixture, so it must not stay installed after the test.
    FOldReader = dfsStatusBar::SetKeyStateReader([this](int Key) { return Toggled.count(Key) > 0; });
    Bar = new TdfsStatusBar(Form.Form);
    Bar->SetParent(Form.Form);
    // Alignment is switched off first so that the bounds on the next line hold.
    Bar->SetAlign(TAlign::alNone);
    Bar->SetBounds(0, 0, 600, 20);
    TFont font;
    font.SetName("Arial");
    font.SetHeight(-11);
    // Red text on a silver bar gives the tests two colours they can count and tell apart from a
    // gauge's fill and from grey text.
    font.SetColor(clRed);
    Bar->SetFont(&font);
    Bar->SetColor(clSilver);
    Bar->Handle();
  }
  void TearDown() override {
    // The form goes first, and the bar with it, while the test's key reader is still installed. A
    // new form takes its place so that the member does not point to a freed one.
    Form.Form->Free();
    Form.Form = Create<TForm>(nullptr);
    dfsStatusBar::SetKeyStateReader(std::move(FOldReader));
    dfsStatusBar::SetClock(nullptr);
  }

  TdfsStatusPanel* AddPanel(TdfsStatusPanelType Kind, int Width, const std::string& Text = "") {
    TdfsStatusPanel* p = Bar->GetPanels()->Add();
    p->SetWidth(Width);
    // The order matters. The kind can switch on automatic width, which then overrides the width
    // given before, and it can set a text of its own, such as " CAPS ", which a given text has to
    // replace afterwards.
    p->SetPanelType(Kind);
    if (!Text.empty()) p->SetText(Text);
    return p;
  }
  std::unique_ptr<TBitmap> Shot() {
    auto b = std::make_unique<TBitmap>();
    // Paints into a separate bitmap, so the marker colour that Mark() put on display does not get
    // into it.
    Bar->PaintTo(*b);
    return b;
  }
  // The panel's drawing area: its rectangle without the bevel.
  TRect Inner(const TdfsStatusPanel* P) const {
    const TRect r = Bar->PanelRect(P->GetIndex());
    return TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
  }
  // Paints the panel's area of the shown picture in a marker colour.
  void Mark(const TdfsStatusPanel* P) {
    // Works on the canvas on display, because that is where a panel's redraw becomes visible.
    TCanvas& c = *Bar->GetCanvas();
    c.Brush->SetStyle(bsSolid);
    c.Brush->SetColor(clFuchsia);
    c.FillRect(Inner(P));
  }
  int Marked(const TdfsStatusPanel* P) {
    TCanvas& c = *Bar->GetCanvas();
    const TRect r = Inner(P);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x)
        if (c.GetPixel(x, y) == clFuchsia) ++n;
    // Zero means the whole area was painted over, and width times height means nothing touched it.
    return n;
  }

  // Owns the bar, so freeing the form frees the bar and its panels.
  TTestForm Form;
  TdfsStatusBar* Bar = nullptr;
  // The virtual key codes that count as switched on; a test fills it before it paints.
  std::set<int> Toggled;

 private:
  dfsStatusBar::TKeyStateReader FOldReader;
};

// ---------------------------------------------------------------- gauge
TEST_F(StatusBarTest, GaugeTextChangesColourExactlyAtTheFillEdge) {
  struct TCase {
    int Position;
    bool TextColourShown, FontColourShown;
  };
  for (const TCase& tc : {TCase{0, false, true}, TCase{50, true, true}, TCase{100, true, false}}) {
    SCOPED_TRACE(tc.Position);
    // Each case starts with an empty collection, so its gauge is the first panel again.
    Bar->GetPanels()->Clear();
    TdfsStatusPanel* p = AddPanel(sptGauge, 100);
    p->GetGaugeAttrs()->SetColor(clBlue);
    p->GetGaugeAttrs()->SetTextColor(clYellow);
    p->GetGaugeAttrs()->SetPosition(tc.Position);
    auto shot = Shot();
    const TRect area = Inner(p);
    // Repeats the gauge's own sum: the fill ends at the left edge plus width * position / 100. At
    // 0 the filled part is empty and at 100 the rest is empty, and an empty rectangle counts no
    // pixels.
    const int edge = area.Left + ControlTypes::MulDiv(area.Width(), tc.Position, 100);
    const TRect filled(area.Left, area.Top, edge, area.Bottom);
    const TRect rest(edge, area.Top, area.Right, area.Bottom);
    // Left of the edge neither the bar's colour nor the font colour may appear, and right of it
    // neither the fill nor the gauge's text colour. A glyph that crosses the edge at 50 is
    // therefore split between two colours.
    EXPECT_EQ(CountColor(*shot, filled, clSilver) + CountColor(*shot, filled, clRed), 0);
    EXPECT_EQ(CountColor(*shot, rest, clBlue) + CountColor(*shot, rest, clYellow), 0);
    EXPECT_EQ(CountColor(*shot, area, clYellow) > 0, tc.TextColourShown);
    EXPECT_EQ(CountColor(*shot, area, clRed) > 0, tc.FontColourShown);
  }
}

TEST_F(StatusBarTest, GaugeWithoutTextShowsItsPositionInPercent) {
  TdfsStatusPanel* a = AddPanel(sptGauge, 60);
  TdfsStatusPanel* b = AddPanel(sptGauge, 60, "40%");
  a->GetGaugeAttrs()->SetPosition(40);
  b->GetGaugeAttrs()->SetPosition(40);
  auto shot = Shot();
  const TRect ra = Inner(a), rb = Inner(b);
  int differences = 0;
  // Compares the two gauges pixel by pixel at the same offset from their own corners, so the
  // number the gauge writes itself must look exactly like the text "40%".
  for (int y = 0; y < ra.Height(); ++y)
    for (int x = 0; x < ra.Width(); ++x)
      if (shot->GetPixelColor(ra.Left + x, ra.Top + y) != shot->GetPixelColor(rb.Left + x, rb.Top + y)) ++differences;
  EXPECT_EQ(differences, 0);
  // Two gauges without any text would be equal as well, so this makes sure that text was drawn.
  EXPECT_GT(CountColor(*shot, ra, clHighlightText), 0);
}

TEST_F(StatusBarTest, GaugePositionStaysWithinZeroToHundredAndRedrawsOnlyOnChange) {
  TdfsStatusPanel* p = AddPanel(sptGauge, 60);
  TdfsGaugeAttrs* g = p->GetGaugeAttrs();
  g->SetPosition(140);
  EXPECT_EQ(g->GetPosition(), 100);
  g->SetPosition(-5);
  EXPECT_EQ(g->GetPosition(), 0);
  Mark(p);
  // The position is already 0 after the limit cut off -5, so this call must leave the marker
  // whole. The change to 30 then has to clear it.
  g->SetPosition(0);
  EXPECT_EQ(Marked(p), Inner(p).Width() * Inner(p).Height());
  g->SetPosition(30);
  EXPECT_EQ(Marked(p), 0);
}

// ---------------------------------------------------------------- text
TEST_F(StatusBarTest, SetTextRedrawsThePanelOnlyWhenTheTextChanges) {
  TdfsStatusPanel* p = AddPanel(sptNormal, 180, "x = 12.5");
  Mark(p);
  p->SetText("x = 12.5");
  // The same text leaves the marker in place, and only the different one paints over it.
  EXPECT_GT(Marked(p), 0);
  p->SetText("x = 13.0");
  EXPECT_EQ(Marked(p), 0);
  auto shot = Shot();
  EXPECT_GT(CountColor(*shot, Inner(p), clRed), 0);
}

// A panel changed while the address space leaves no room for its picture (a run's progress with
// the memory used up) takes the change and leaves its drawing to the bar's next paint: the change
// raised "Out of memory for a bitmap of ..." and ended the forward run that reported its progress.
// In a child process, which the limit goes with.
TEST_F(StatusBarTest, APanelChangedWithoutRoomForItsPictureTakesTheChangeAndTheCallerGoesOn) {
  if (ChildProcess::AddressSanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than a limit leaves";
  // Both panels are made before the fork, so the child needs no room for building them once the
  // limit is set.
  TdfsStatusPanel* text = AddPanel(sptNormal, 180, "x = 12.5");
  TdfsStatusPanel* gauge = AddPanel(sptGauge, 100);
  const pid_t pid = fork();
  // Assertions made in the child would not reach the parent's results, so it reports by exit code:
  // 0 for success, 1 for out of memory, 2 for another exception, 3 if a change was lost. It leaves
  // with _exit so that the parent's cleanup and exit handlers do not run twice.
  if (pid == 0) {
    if (!ChildProcess::LimitAddressSpace(int64_t{1} << 20)) _exit(ChildProcess::LimitNotSet);
    try {
      text->SetText("x = 13.0");
      gauge->GetGaugeAttrs()->SetPosition(40);
    } catch (const EOutOfMemory&) {
      _exit(1);
    } catch (...) {
      _exit(2);
    }
    _exit(text->GetText() == "x = 13.0" && gauge->GetGaugeAttrs()->GetPosition() == 40 ? 0 : 3);
  }
  // A failed fork returns -1 and ends the test here, before anything waits for a child.
  ASSERT_GT(pid, 0);
  const int status = ChildProcess::WaitFor(pid, std::chrono::seconds(60));
  if (status == ChildProcess::LimitNotSet) GTEST_SKIP() << "the hard limit on the address space leaves no room for the test";
  EXPECT_EQ(status, 0);
}

TEST_F(StatusBarTest, OwnerDrawPanelShowsNothingWithoutHandlerAndCallsItsHandler) {
  TdfsStatusPanel* owner = AddPanel(sptOwnerDraw, 80, "hidden");
  TdfsStatusPanel* normal = AddPanel(sptNormal, 80, "shown");
  Mark(owner);
  Mark(normal);
  owner->RedrawPanel();
  normal->RedrawPanel();
  // Without a handler an owner-drawn panel paints nothing at all, not even its text or background,
  // so the marker stays whole. The normal panel shows that RedrawPanel() does clear it otherwise.
  EXPECT_EQ(Marked(owner), Inner(owner).Width() * Inner(owner).Height());
  EXPECT_EQ(Marked(normal), 0);

  TRect drawn;
  TdfsStatusPanel* sender = nullptr;
  owner->OnDrawPanel = [&](TdfsStatusBar* Sb, TdfsStatusPanel* P, const TRect& R) {
    EXPECT_EQ(Sb, Bar);
    sender = P;
    drawn = R;
  };
  Shot();
  EXPECT_EQ(sender, owner);
  // The handler receives the panel's full rectangle with the bevel, not the smaller area that
  // Inner() gives.
  EXPECT_EQ(drawn, Bar->PanelRect(0));
}

TEST_F(StatusBarTest, AutoFitPanelsTakeTheirWidthFromTextAndGlyph) {
  TdfsStatusPanel* text = AddPanel(sptNormal, 50, "Misfit 5.43/0");
  text->SetBorderWidth(2);
  text->SetAutoFit(true);
  // The width is that of the text in the bar's measuring font plus 8 pixels, the border width of 2
  // set above included.
  EXPECT_EQ(text->GetWidth(), Bar->MeasureCanvas()->TextWidth("Misfit 5.43/0") + 6 + 2);
  text->SetWidth(300);
  // While automatic width is on, a width set by hand does not hold.
  EXPECT_NE(text->GetWidth(), 300);

  TdfsStatusPanel* glyph = AddPanel(sptGlyph, 20);
  auto bmp = std::make_unique<TBitmap>(11, 12);
  glyph->GetGlyph()->SetGraphic(std::move(bmp));
  // Choosing the glyph kind switched automatic width on, so the 11 pixel bitmap makes the panel 15
  // wide. It must be switched off before a fixed width of 20 stays.
  EXPECT_TRUE(glyph->GetAutoFit());
  EXPECT_EQ(glyph->GetWidth(), 11 + 0 + 4);
  glyph->SetAutoFit(false);
  glyph->SetWidth(20);
  EXPECT_EQ(glyph->GetWidth(), 20);
}

TEST_F(StatusBarTest, BitmapGlyphIsDrawnWithoutItsBottomLeftColourAndCentred) {
  TdfsStatusPanel* p = AddPanel(sptGlyph, 20);
  // At automatic width the panel would fit closely around the glyph, so a fixed width is needed
  // for centring to show.
  p->SetAutoFit(false);
  p->SetWidth(20);
  p->SetAlignment(TAlignment::taCenter);
  auto glyph = std::make_unique<TBitmap>(11, 12);
  TCanvas& c = *glyph->GetCanvas();
  c.Brush->SetColor(clFuchsia);
  c.FillRect(TRect(0, 0, 11, 12));
  c.Brush->SetColor(clBlue);
  // The right and bottom sides are exclusive, so the blue square is 5 by 5 and should later count
  // 25 pixels. The bottom left pixel keeps fuchsia, which makes fuchsia the transparent colour.
  c.FillRect(TRect(3, 3, 8, 8));
  p->GetGlyph()->SetGraphic(std::move(glyph));
  auto shot = Shot();
  const TRect area = Inner(p);
  EXPECT_EQ(CountColor(*shot, area, clFuchsia), 0);
  EXPECT_EQ(CountColor(*shot, area, clBlue), 25);
  // Integer division drops the odd pixel, so when the space left over is odd the glyph sits one
  // pixel nearer to the left or top.
  const int left = area.Left + (area.Width() - 11) / 2, top = area.Top + (area.Height() - 12) / 2;
  EXPECT_EQ(shot->GetPixelColor(left + 3, top + 3), Rgb(clBlue));
}

// ---------------------------------------------------------------- kinds and hints
TEST_F(StatusBarTest, KindSetsAutoFitAlignmentAndDisplayName) {
  TdfsStatusPanel* gauge = AddPanel(sptGauge, 37);
  EXPECT_FALSE(gauge->GetAutoFit());
  EXPECT_EQ(gauge->GetAlignment(), TAlignment::taCenter);
  // A panel without text goes by the name of its kind, while the text panel below goes by its
  // text.
  EXPECT_EQ(gauge->GetDisplayName(), "sptGauge");
  TdfsStatusPanel* caps = AddPanel(sptCapsLock, 40);
  EXPECT_EQ(caps->GetText(), " CAPS ");
  EXPECT_TRUE(caps->GetAutoFit());
  TdfsStatusPanel* text = AddPanel(sptNormal, 40, "cursor");
  EXPECT_EQ(text->GetDisplayName(), "cursor");
}

TEST_F(StatusBarTest, EllipsisPanelsShortenOnlyATextThatDoesNotFit) {
  // Copies a panel's inner area row by row, so panels at different places on the bar can be
  // compared.
  auto pixels = [&](const TBitmap& Shot, const TdfsStatusPanel* P) {
    std::vector<TColor> v;
    const TRect r = Inner(P);
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) v.push_back(Shot.GetPixelColor(x, y));
    return v;
  };
  for (const std::string text : {"/home/user/surveys/line 12/profile.k2d", "x=1"}) {
    SCOPED_TRACE(text);
    Bar->GetPanels()->Clear();
    TdfsStatusPanel* plain = AddPanel(sptNormal, 90, text);
    TdfsStatusPanel* end = AddPanel(sptEllipsisText, 90, text);
    TdfsStatusPanel* path = AddPanel(sptEllipsisPath, 90, text);
    auto shot = Shot();
    // The three-character text fits into 90 pixels and must look the same in all three kinds. The
    // long path does not fit: the plain panel just cuts it off, and the two ellipsis kinds shorten
    // it in different ways, so all the pictures compared differ.
    const bool fits = text.size() < 5;
    EXPECT_EQ(pixels(*shot, plain) == pixels(*shot, end), fits);
    EXPECT_EQ(pixels(*shot, end) == pixels(*shot, path), fits);
  }
}

TEST_F(StatusBarTest, EllipsisPanelHintShowsItsWholeText) {
  TdfsStatusPanel* p = AddPanel(sptEllipsisPath, 60, "/home/user/surveys/line 12/profile.k2d");
  // Without a hint of its own the panel offers its whole text. A hint that was set takes
  // precedence, and the handler edits whichever was chosen last.
  EXPECT_EQ(p->GetHint(), "/home/user/surveys/line 12/profile.k2d");
  p->SetHint("Data file");
  EXPECT_EQ(p->GetHint(), "Data file");
  p->OnHintText = [](TdfsStatusBar*, TdfsStatusPanel*, std::string& Hint) { Hint += "!"; };
  EXPECT_EQ(p->GetHint(), "Data file!");

  AddPanel(sptNormal, 50);
  TdfsStatusPanel* last = AddPanel(sptNormal, 50);
  last->SetHint("last");
  std::string hint;
  TRect cursor;
  EXPECT_TRUE(Bar->HintAt(TPoint(5, 10), hint, cursor));
  EXPECT_EQ(hint, "Data file!");
  EXPECT_EQ(cursor, Bar->PanelRect(0));
  // The window layer asks through the control base when it shows a tooltip.
  const TControl* asControl = Bar;
  hint.clear();
  // Called through the base class to show that the bar overrides the base method and does not
  // merely hide it.
  EXPECT_TRUE(asControl->HintAt(TPoint(5, 10), hint, cursor));
  EXPECT_EQ(hint, "Data file!");
  EXPECT_FALSE(Bar->HintAt(TPoint(Bar->PanelRect(1).Left + 3, 10), hint, cursor));
  // Over a panel without a hint the rectangle spans the whole gap between the neighbours that have
  // one, here from the end of panel 0 to the start of panel 2.
  EXPECT_EQ(cursor.Left, Bar->PanelRect(0).Right);
  EXPECT_EQ(cursor.Right, Bar->PanelRect(2).Left);
}

TEST_F(StatusBarTest, ClickOnAPanelRunsItsOnClick) {
  AddPanel(sptNormal, 100);
  TdfsStatusPanel* second = AddPanel(sptNormal, 100);
  TObject* sender = nullptr;
  second->OnClick = [&](TObject* S) { sender = S; };
  const TRect r = Bar->PanelRect(1);
  Bar->MouseDown(TMouseButton::mbLeft, {}, r.Left + 5, 10);
  Bar->MouseUp(TMouseButton::mbLeft, {}, r.Left + 5, 10);
  // Click() carries no position, so the mouse events before it have to tell the bar which panel
  // was hit. The sender is the panel and not the bar.
  Bar->Click();
  EXPECT_EQ(sender, second);
}

TEST_F(StatusBarTest, PanelOutsideTheBarsCollectionIsRefused) {
  TCollection other(TdfsStatusPanel::StaticClass(), TCollection::ItemFactoryOf<TdfsStatusPanel>());
  try {
    other.Add();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message is compared letter for letter, so a change to its wording breaks this test.
    EXPECT_EQ(e.Message(), "TdfsStatusPanel owner must be TdfsStatusPanesls");
  }
  // The refused panel must not stay behind in the collection after the exception.
  EXPECT_EQ(other.Count(), 0);
}

TEST_F(StatusBarTest, SizeGripIsPaintedInTheBarsColour) {
  auto shot = Shot();
  const int right = Bar->GetWidth() - 1, bottom = Bar->GetHeight() - 2;
  // With the bar 600 by 20, right is 599 and bottom is 18. The lines of the grip are found at x
  // 597 and 596, and the point at 585, 16 still shows the bar's own silver.
  EXPECT_EQ(shot->GetPixelColor(right - 2, bottom), Rgb(clBtnHighlight));
  EXPECT_EQ(shot->GetPixelColor(right - 3, bottom), Rgb(clBtnShadow));
  EXPECT_EQ(shot->GetPixelColor(right - 14, bottom - 2), Rgb(clSilver));
}

// ---------------------------------------------------------------- animation and timer
TEST_F(StatusBarTest, IndeterminateGaugeWaitsForEnablingMovesAndRestartsWhenDisabled) {
  TdfsStatusPanel* p = Bar->GetPanels()->Add();
  p->SetWidth(80);
  p->GetGaugeAttrs()->SetColor(clBlue);
  // The style is set while the panel is not yet a gauge, so the animation stays off until it is
  // enabled. The next test sets the style on an existing gauge, which starts it at once.
  p->GetGaugeAttrs()->SetStyle(gsIndeterminate);
  p->SetPanelType(sptGauge);
  EXPECT_FALSE(p->GetEnabled());
  EXPECT_FALSE(Bar->GetPanels()->IsOnTimer(p));

  p->SetEnabled(true);
  EXPECT_TRUE(Bar->GetPanels()->IsOnTimer(p));
  EXPECT_EQ(Bar->GetPanels()->TimerInterval(), 50);
  // Every drawing advances the ball by one step, timer tick or not.
  const int start = p->AnimationOffset();
  p->RedrawPanel();
  p->RedrawPanel();
  Bar->GetPanels()->TimerTick();
  // Two redraws and one timer tick make three steps of 4 pixels, so the ball is 12 further on.
  EXPECT_EQ(p->AnimationOffset(), start + 3 * 4);
  EXPECT_GT(CountColor(*Shot(), Inner(p), clBlue), 0);

  // Bouncing keeps the ball inside the area.
  std::set<int> steps;
  // Sixty steps of 4 are 240 pixels of travel in a panel 80 wide, so the ball must turn round, and
  // both signs of the step are seen. It may overshoot the left side by one step at most.
  for (int i = 0; i < 60; ++i) {
    p->RedrawPanel();
    steps.insert(p->AnimationStep());
    EXPECT_GE(p->AnimationOffset(), -4);
    EXPECT_LE(p->AnimationOffset(), Inner(p).Width());
  }
  EXPECT_EQ(steps, (std::set<int>{-4, 4}));

  p->SetEnabled(false);
  // Disabling also sets the animation back to its start, so it does not resume from where it
  // stopped.
  EXPECT_EQ(p->AnimationOffset(), 0);
  EXPECT_FALSE(Bar->GetPanels()->IsOnTimer(p));
}

TEST_F(StatusBarTest, StyleChangeOfAnEnabledGaugeStartsTheAnimationAndSlidingRampLeadsWithGaugeColour) {
  TdfsStatusPanel* p = AddPanel(sptGauge, 150);
  p->GetGaugeAttrs()->SetColor(clBlue);
  p->GetGaugeAttrs()->SetStyle(gsIndeterminate2);
  EXPECT_TRUE(p->GetEnabled());
  EXPECT_TRUE(Bar->GetPanels()->IsOnTimer(p));
  // The ramp is looked at only after a redraw, and it runs over 100 pixels from the bar's colour
  // to the gauge's colour.
  p->RedrawPanel();
  ASSERT_NE(p->GaugeRamp(), nullptr);
  EXPECT_EQ(p->GaugeRamp()->GetWidth(), 100);
  EXPECT_EQ(p->GaugeRamp()->GetPixelColor(0, 0), Rgb(clSilver));
  EXPECT_EQ(p->GaugeRamp()->GetPixelColor(99, 0), Rgb(clBlue));
  // Moving right the gauge colour is at the ramp's right end.
  auto shot = Shot();
  const TRect area = Inner(p);
  // Read after Shot(), because that painting moved the ramp too. Its last column lies 99 pixels to
  // the right of the offset.
  const int x = area.Left + p->AnimationOffset();
  EXPECT_EQ(shot->GetPixelColor(x + 99, area.Top + 3), Rgb(clBlue));

  p->GetGaugeAttrs()->SetSpeed(0);
  p->GetGaugeAttrs()->SetSpeed(-3);
  // Speeds of 0 and below are ignored, so the default of 4 stays. A valid speed also takes effect
  // on the running animation.
  EXPECT_EQ(p->GetGaugeAttrs()->GetSpeed(), 4);
  p->GetGaugeAttrs()->SetSpeed(6);
  EXPECT_EQ(p->AnimationStep(), 6);
  // A new colour makes a new ramp.
  p->GetGaugeAttrs()->SetColor(clRed);
  ASSERT_NE(p->GaugeRamp(), nullptr);
  EXPECT_EQ(p->GaugeRamp()->GetPixelColor(99, 0), Rgb(clRed));
}

TEST_F(StatusBarTest, TimerPeriodFollowsTheRegisteredPanels) {
  // The count covers more than this bar, so the test compares with its starting value and not with
  // 0.
  const int registrations = dfsStatusBar::TimerRegistrations();
  TdfsStatusPanels* panels = Bar->GetPanels();
  TdfsStatusPanel* date = AddPanel(sptDate, 80);
  EXPECT_EQ(panels->TimerInterval(), 60000);
  // Enabling an enabled panel registers nothing more.
  date->SetEnabled(true);
  EXPECT_EQ(dfsStatusBar::TimerRegistrations(), registrations + 1);
  AddPanel(sptTime, 80);
  // One timer serves the panels, and its period is the shortest that any of them needs: 60000 for
  // a date, 1000 once a time joins, 50 with an animated gauge. Freeing the gauge brings 1000 back,
  // and an empty collection gives 0.
  EXPECT_EQ(panels->TimerInterval(), 1000);
  TdfsStatusPanel* gauge = AddPanel(sptGauge, 60);
  gauge->GetGaugeAttrs()->SetStyle(gsIndeterminate);
  EXPECT_EQ(panels->TimerInterval(), 50);
  gauge->Free();
  EXPECT_EQ(panels->TimerInterval(), 1000);
  EXPECT_EQ(dfsStatusBar::TimerRegistrations(), registrations + 2);
  panels->Clear();
  EXPECT_EQ(panels->TimerInterval(), 0);
  EXPECT_EQ(dfsStatusBar::TimerRegistrations(), registrations);
}

TEST_F(StatusBarTest, DatePanelChangesOnlyWhenTheCalendarDateChanges) {
  TDateTime now = SysUtils::EncodeDate(2026, 3, 14) + SysUtils::EncodeTime(23, 59, 0, 0);
  // The lambda reads the local variable by reference, so adding to now moves the bar's clock
  // forward.
  dfsStatusBar::SetClock([&] { return now; });
  TdfsStatusPanel* date = AddPanel(sptDate, 100);
  date->SetDateFormat("yyyy-mm-dd");
  TdfsStatusPanel* time = AddPanel(sptTime, 100);
  time->SetTimeFormat("hh:nn");
  EXPECT_EQ(date->GetText(), "2026-03-14");
  EXPECT_EQ(time->GetText(), "23:59");

  // A text put in by hand reveals whether a tick rewrites the panel.
  date->SetText("edited");
  // Times are fractions of a day, so 30 seconds are 30 / 86400. The clock reaches 23:59:30 on the
  // same day, and the edited text has to survive. Another 60 seconds give 00:00:30 on the next
  // day, and both panels must follow.
  now += 30.0 / 86400.0;
  Bar->GetPanels()->TimerTick();
  EXPECT_EQ(date->GetText(), "edited");
  EXPECT_EQ(time->GetText(), "23:59");
  now += 60.0 / 86400.0;
  Bar->GetPanels()->TimerTick();
  EXPECT_EQ(date->GetText(), "2026-03-15");
  EXPECT_EQ(time->GetText(), "00:00");
}

// ---------------------------------------------------------------- lock keys
TEST_F(StatusBarTest, LockPanelShowsTheKeyStateInFontColourOrGrey) {
  // Caps Lock counts as on and Num Lock as off, so a single picture shows both looks: the font's
  // red for the first and grey for the second.
  Toggled = {VK_CAPITAL};
  TdfsStatusPanel* caps = AddPanel(sptCapsLock, 40);
  TdfsStatusPanel* num = AddPanel(sptNumLock, 40);
  auto shot = Shot();
  EXPECT_GT(CountColor(*shot, Inner(caps), clRed), 0);
  EXPECT_EQ(CountColor(*shot, Inner(caps), clGrayText), 0);
  EXPECT_EQ(CountColor(*shot, Inner(num), clRed), 0);
  EXPECT_GT(CountColor(*shot, Inner(num), clGrayText), 0);
}

TEST_F(StatusBarTest, KeyboardHookRedrawsOnTheFirstKeyDownOnly) {
  TdfsStatusPanel* caps = AddPanel(sptCapsLock, 40);
  EXPECT_TRUE(dfsStatusBar::KeyboardHookInstalled());
  EXPECT_EQ(dfsStatusBar::HookedPanelCount(), 1);
  EXPECT_EQ(Bar->MainWinHookCount(), 1);
  struct TCase {
    int Key;
    uint32_t Data;
    bool Redrawn;
  };
  // As in Windows key messages, bit 30 says the key was already down and bit 31 that it is being
  // released. The first case is thus a repeat and the second a release. Num Lock and the letter
  // have no panel here, so only the last case, a fresh press of Caps Lock, may redraw.
  for (const TCase& tc : {TCase{VK_CAPITAL, 0x40000000u, false}, TCase{VK_CAPITAL, 0xC0000000u, false},
                          TCase{VK_NUMLOCK, 0, false}, TCase{'A', 0, false}, TCase{VK_CAPITAL, 0, true}}) {
    SCOPED_TRACE(tc.Data);
    Mark(caps);
    dfsStatusBar::KeyboardHookProc(0, tc.Key, tc.Data);
    EXPECT_EQ(Marked(caps) == 0, tc.Redrawn);
  }
  // A key press of the toolkit reaches the hook; its repeats do not redraw.
  Mark(caps);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
  // sendEvent delivers the event before it returns, so the marker can be checked straight away.
  QCoreApplication::sendEvent(Bar->Handle(), &press);
  EXPECT_EQ(Marked(caps), 0);
  Mark(caps);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier, QString(), true);
  QCoreApplication::sendEvent(Bar->Handle(), &repeat);
  EXPECT_GT(Marked(caps), 0);
  caps->Free();
  // Freeing the last lock key panel has to remove the hook again, and the bar's window hook with
  // it.
  EXPECT_FALSE(dfsStatusBar::KeyboardHookInstalled());
  EXPECT_EQ(Bar->MainWinHookCount(), 0);
}

TEST_F(StatusBarTest, ComingBackToTheApplicationRedrawsTheLockPanels) {
  TdfsStatusPanel* num = AddPanel(sptNumLock, 40);
  Bar->ApplicationActivated(false);
  // Lock keys may change while another application is active, so leaving only notes that a refresh
  // is due. The next key clears the note, even a letter that no panel shows.
  EXPECT_TRUE(dfsStatusBar::RefreshAllPending());
  Mark(num);
  // The first key after the switch redraws every hooked panel.
  dfsStatusBar::KeyboardHookProc(0, 'A', 0);
  EXPECT_FALSE(dfsStatusBar::RefreshAllPending());
  EXPECT_EQ(Marked(num), 0);

  Mark(num);
  Bar->ApplicationActivated(true);
  EXPECT_GT(Marked(num), 0);  // posted: runs once the current event is done
  EXPECT_TRUE(RunUntil([&] { return Marked(num) == 0; }));
}

TEST_F(StatusBarTest, KeyboardMonitorWithoutItsLibraryStaysOff) {
  TdfsStatusPanel* caps = AddPanel(sptCapsLock, 40);
  Bar->SetUseMonitorDLL(true);
  // The request is turned down without an exception, and the panel stays on the ordinary keyboard
  // hook, as the counts of 1 below show.
  EXPECT_FALSE(Bar->GetUseMonitorDLL());
  EXPECT_EQ(Bar->MonitorCount(), 0);
  EXPECT_EQ(dfsStatusBar::HookedPanelCount(), 1);
  EXPECT_EQ(Bar->MainWinHookCount(), 1);
  EXPECT_FALSE(Bar->MonitorMessage(0, VK_CAPITAL, 1));
  caps->Free();
}

TEST_F(StatusBarTest, ShutdownChecksPassWhenEveryBarIsGone) {
  AddPanel(sptCapsLock, 40);
  AddPanel(sptTime, 80);
  Form.Form->Free();
  // TearDown frees the form again, so it needs a new one here. Bar points to a freed object from
  // now on and must not be used.
  Form.Form = Create<TForm>(nullptr);
  EXPECT_NO_THROW(dfsStatusBar::Finalize());
  EXPECT_EQ(dfsStatusBar::TimerRegistrations(), 0);
}

}  // namespace

}  // namespace StatusBarTest
