// Function windows, data sources with the cycle check, and series groups.
#include "chart/engine/tests/SeriesFixture.h"

#include "platform/rtl/Classes.h"

namespace SeriesFunctionTests {

using V = std::vector<double>;

class SeriesFunctionTest : public SeriesTest {
protected:
  // X and Y must have the same length, since the loop counts by X and reads Y at the same index.
  // AppendPoint sorts by X, so X should rise for the indices to match the arguments.
  TTestSeries* Source(const V& X, const V& Y) {
    auto* s = NewSeries();
    for (size_t i = 0; i < X.size(); ++i) s->AppendPoint(X[i], Y[i]);
    return s;
  }
  // Sets up a series calculated from Src and returns it filled. All settings are made inside the
  // function's update bracket, so no calculation has to run with half of them in place. AddValues
  // then asks for the result explicitly. OnePoint matters for period 0, where the whole source is
  // one window.
  template <class F = TSumFunction>
  TTestSeries* Result(TTestSeries* Src, double Period, TFunctionPeriodStyle Style, TFunctionPeriodAlign Align,
                      bool OnePoint = true) {
    auto* r = NewSeries();
    r->SingleTotalPoint = OnePoint;
    auto* f = Create<F>(Owner);
    f->BeginUpdate();
    f->InternalSetPeriod(Period);
    f->SetPeriodStyle(Style);
    f->SetPeriodAlign(Align);
    r->SetFunction(f);
    r->SetDataSource(Src);
    f->EndUpdate();
    r->AddValues(Src);
    return r;
  }
};

// One row holds the period with its style and alignment, and the X and Y expected in the result.
// The style also decides which source the test uses.
struct WindowCase {
  double Period;
  TFunctionPeriodStyle Style;
  TFunctionPeriodAlign Align;
  V X, Y;
};

class SeriesWindowTest : public SeriesFunctionTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(SeriesWindowTest, FunctionWindowsPlaceOnePointPerWindow) {
  const WindowCase c = GetParam();
  // The range case needs a gap in X to get an empty window. The others use ten points of value 1,
  // so that a sum equals the number of points in its window.
  TTestSeries* src = (c.Style == psRange) ? Source({0, 1, 25}, {1, 2, 3})
                                          : Source({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1});
  auto* r = Result(src, c.Period, c.Style, c.Align);
  EXPECT_EQ(Xs(*r), c.X);
  EXPECT_EQ(Ys(*r), c.Y);
}

// Ten points in windows of 3 give 0 to 2, 3 to 5 and 6 to 8; the tenth point fills no window and
// gives no result. The alignment picks the X, such as 0, 1 or 2 in the first window. The range of
// 10 puts X 0 and 1 together (1 + 2 = 3), finds nothing from 10 to 20 and still places a 0 there,
// then finds 25 in the last window.
INSTANTIATE_TEST_SUITE_P(
    Table, SeriesWindowTest,
    ::testing::Values(WindowCase{3, psNumPoints, paCenter, {1, 4, 7}, {3, 3, 3}},
                      WindowCase{3, psNumPoints, paFirst, {0, 3, 6}, {3, 3, 3}},
                      WindowCase{3, psNumPoints, paLast, {2, 5, 8}, {3, 3, 3}},
                      WindowCase{10, psRange, paFirst, {0, 10, 20}, {3, 0, 3}}));

TEST_F(SeriesFunctionTest, PeriodZeroGivesOneCentredPointOrATwoPointLine) {
  // The total is 1 + 2 + 3 = 6. As one point it stands in the middle of the X range, (2 + 10) / 2
  // = 6; as a line it runs from X 2 to 10 at that height.
  auto* src = Source({2, 4, 10}, {1, 2, 3});
  auto* one = Result(src, 0, psNumPoints, paCenter, true);
  EXPECT_EQ(Xs(*one), (V{6}));
  EXPECT_EQ(Ys(*one), (V{6}));
  auto* line = Result(src, 0, psNumPoints, paCenter, false);
  EXPECT_EQ(Xs(*line), (V{2, 10}));
  EXPECT_EQ(Ys(*line), (V{6, 6}));
}

TEST_F(SeriesFunctionTest, MovingFunctionPutsEachWindowAtItsLastPoint) {
  auto* src = Source({0, 1, 2, 3, 4}, {1, 2, 3, 4, 5});
  // Windows overlap here: 1 + 2 + 3 = 6 stands at X 2, then 9 at 3 and 12 at 4. The first two
  // points end no full window and get no result. The centre alignment does not move these points.
  auto* r = Result<TSumMoving>(src, 3, psNumPoints, paCenter);
  EXPECT_EQ(Xs(*r), (V{2, 3, 4}));
  EXPECT_EQ(Ys(*r), (V{6, 9, 12}));
}

TEST_F(SeriesFunctionTest, PeriodsThatCannotAdvanceAreRefused) {
  auto* src = Source({0, 1, 2}, {1, 1, 1});
  auto* f = Create<TSumFunction>(Owner);
  EXPECT_THROW(f->SetPeriod(-1), ChartException);
  // A refused period leaves the old one in force, here the starting value 0. A moving function
  // starts with 1, as checked below.
  EXPECT_EQ(f->GetPeriod(), 0);
  auto* r = NewSeries();
  r->SetFunction(f);
  r->SetDataSource(src);
  EXPECT_THROW(f->SetPeriod(0.4), ChartException);  // rounds to 0 points per window
  EXPECT_EQ(f->GetPeriod(), 0);
  auto* moving = Create<TSumMoving>(Owner);
  EXPECT_THROW(moving->SetPeriod(0.2), ChartException);
  EXPECT_EQ(moving->GetPeriod(), 1);
  // A range period too small to count points keeps the range style.
  f->SetPeriodStyle(psRange);
  f->SetPeriod(0.4);
  EXPECT_THROW(f->SetPeriodStyle(psNumPoints), ChartException);
  EXPECT_EQ(f->GetPeriodStyle(), psRange);
  // A range period too small to move the range end stops instead of hanging.
  auto* big = Source({1e17, 1e17 + 64}, {1, 1});
  // Near 1e17 neighbouring doubles are 16 apart, so 1e17 + 1 rounds back to 1e17 and a window of 1
  // would never move on. The expected result is no points at all.
  f->SetPeriod(1);
  r->SetDataSource(big);
  r->AddValues(big);
  EXPECT_EQ(r->Count(), 0);
}

TEST_F(SeriesFunctionTest, SeveralSourcesAreCombinedPointByPoint) {
  auto* a = Source({0, 1, 2}, {1, 2, 3});
  auto* b = Source({0, 1}, {10, 20});
  auto* r = NewSeries();
  r->SetFunction(Create<TSumFunction>(Owner));
  r->AddDataSource(a);
  r->AddDataSource(b);
  r->AddValues(b);  // the source with the most points drives
  // The sums are 1 + 10, 2 + 20 and 3 alone, since the second source has no third point. The
  // longer source sets the number of results although the shorter one was passed to AddValues.
  EXPECT_EQ(Xs(*r), (V{0, 1, 2}));
  EXPECT_EQ(Ys(*r), (V{11, 22, 3}));
  // Removing one source keeps the other.
  r->RemoveDataSource(b);
  ASSERT_EQ(r->DataSources().Count(), 1);
  EXPECT_EQ(r->GetDataSource(), a);
}

TEST_F(SeriesFunctionTest, CyclesAndInvalidSourcesAreRefusedAndChangeNothing) {
  auto* a = Source({0}, {1});
  auto* b = NewSeries();
  auto* c = NewSeries();
  b->SetDataSource(a);
  c->SetDataSource(b);
  try {
    // b reads from a and c reads from b, so taking c as a source of a would close the circle a, c,
    // b, a. The check has to follow the chain, not just compare neighbours.
    a->AddDataSource(c);
    FAIL();
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "Circular Series dependences are not allowed");
  }
  // The refusal must come before the source is entered, so the list is still empty.
  EXPECT_EQ(a->DataSources().Count(), 0);
  EXPECT_THROW(a->AddDataSource(a), ChartException);
  auto* plain = new TComponent(Owner);
  plain->SetName("Plain");
  try {
    a->AddDataSource(plain);
    FAIL();
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "No valid DataSource: Plain");
  }
  // Validation is the chart's job, so a series outside a chart fails with a message of its own
  // before the source is looked at.
  auto* detached = NewSeries(false);
  try {
    detached->AddDataSource(plain);
    FAIL();
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "No ParentChart to validate DataSource");
  }
  EXPECT_EQ(b->AddDataSource(a), -1);  // already a source
}

TEST_F(SeriesFunctionTest, SetDataSourceNilEmptiesSourcesAndClearsPoints) {
  auto* a = Source({0, 1}, {1, 2});
  auto* b = NewSeries();
  b->SetDataSource(a);
  EXPECT_EQ(b->Count(), 2);
  // The link is kept on both sides: b lists a as a source, and a lists b among its linked series.
  // Removing the source must clear both, as the last two checks show.
  EXPECT_EQ(a->LinkedSeries().Count(), 1);
  b->SetDataSource(nullptr);
  EXPECT_EQ(b->Count(), 0);
  EXPECT_EQ(b->DataSources().Count(), 0);
  EXPECT_EQ(a->LinkedSeries().Count(), 0);
}

TEST_F(SeriesFunctionTest, FunctionLifetimeFollowsItsSeries) {
  auto* r = NewSeries();
  auto* f = Create<TSumFunction>(Owner);
  r->SetFunction(f);
  EXPECT_EQ(f->ParentSeries(), r);
  // Freeing the function first must clear the pointer in the series, or the series would use it
  // later.
  f->Free();
  EXPECT_EQ(r->GetFunction(), nullptr);
  auto* g = Create<TSumFunction>(Owner);
  // The link can also be made from the side of the function; the series then knows it just as
  // after SetFunction.
  g->SetParentSeries(r);
  EXPECT_EQ(r->GetFunction(), g);
  r->Free();  // frees g with it; Owner must not free it again
  EXPECT_EQ(Owner->ComponentCount(), 0);
}

class TTestSource : public TPlotSeriesSource {
public:
  using TPlotSeriesSource::TPlotSeriesSource;
  void Load() override {
    // Load replaces the points instead of adding to them, so loading again still leaves the single
    // value 42. The source must have a series before it is opened.
    GetSeries()->Clear();
    GetSeries()->Add(42);
  }
};

TEST_F(SeriesFunctionTest, SeriesSourceLoadsWhenActiveAndClearsWhenClosed) {
  auto* s = NewSeries();
  auto* src = Create<TTestSource>(Owner);
  // Giving the source a series also enters it as the data source of that series, with no call on
  // the series itself.
  src->SetSeries(s);
  EXPECT_EQ(s->GetDataSource(), src);
  src->Open();
  EXPECT_EQ(Ys(*s), (V{42}));
  src->Close();
  EXPECT_EQ(s->Count(), 0);
  // Closing removes the points but keeps the link; only freeing the source clears it from the
  // series.
  src->Free();
  EXPECT_EQ(s->GetDataSource(), nullptr);
}

TEST_F(SeriesFunctionTest, GroupsReportAndSetActive) {
  auto* a = NewSeries();
  auto* b = NewSeries();
  TSeriesGroup* g = Chart->List.AddGroup("pair");
  // A group without members reports gaYes, the same answer as when all its members are active.
  EXPECT_EQ(g->GetActive(), gaYes);
  g->Series().Add(a);
  g->Series().Add(b);
  EXPECT_EQ(g->GetActive(), gaYes);
  b->SetActive(false);
  EXPECT_EQ(g->GetActive(), gaSome);
  // gaSome is a state to report and cannot be set on single members, so this call changes nothing
  // and a stays active.
  g->SetActive(gaSome);
  EXPECT_TRUE(a->GetActive());
  g->SetActive(gaNo);
  EXPECT_EQ(g->GetActive(), gaNo);
  // The answer is the index of the group that holds the series, and 0 is the first and only group
  // here.
  EXPECT_EQ(Chart->List.Groups().GroupOfSeries(b), 0);
}

TEST_F(SeriesFunctionTest, FillSeriesItemsListsEditorSeries) {
  auto* a = NewSeries();
  a->SetTitle("First");
  auto* hidden = NewSeries();
  hidden->ShowInEditor = false;
  TStringList items;
  PlotEngine::FillSeriesItems(items, Chart->List, true);
  ASSERT_EQ(items.Count(), 1);
  EXPECT_EQ(items[0], "First");
  // Each entry carries its series as the object beside the text, so a choice in the list leads
  // back to the series even if titles are equal.
  EXPECT_EQ(items.Objects(0), a);
}

}  // namespace SeriesFunctionTests
