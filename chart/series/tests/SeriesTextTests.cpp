// The series style text: its fields, round trips through a fresh series, and
// texts that do not fit or are damaged.
#include "chart/engine/Chart.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/PlotLegendScrollBar.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "chart/series/tests/SeriesChartFixture.h"

namespace SeriesTextTests {

namespace {

// Fields cuts a style text at each '~' and keeps empty parts, so an empty text yields one empty
// field. The tests take a text from a styled series with SeriesToText, change or drop fields, join
// them again and hand the result to SeriesFromText; the text taken before and after is the measure
// of a series' state. SeriesFromText returns false for an empty text or a null series, returns
// true for an accepted text even when nothing is applied, and throws on damaged parts. The last
// test covers the shared lists of series types and tools.
std::vector<std::string> Fields(const std::string& Text) {
  std::vector<std::string> f;
  size_t start = 0;
  for (size_t end; (end = Text.find('~', start)) != std::string::npos; start = end + 1)
    f.push_back(Text.substr(start, end - start));
  f.push_back(Text.substr(start));
  return f;
}

class SeriesTextTest : public SeriesChartTest {
protected:
  void SetUp() override {
    // The base comes first: it sets up the chart constants and the panel that Add puts series on.
    SeriesChartTest::SetUp();
    Series::Initialization();
    ErrorBar::Initialization();
  }
  // A line series with a look far from the defaults.
  TLineSeries* Styled() {
    // Each call adds one more series to the chart, so a test may call it again for an unaltered
    // text.
    auto* s = Add<TLineSeries>();
    s->SetSeriesColor(0x123456);
    s->LinePen()->SetWidth(3);
    s->LinePen()->SetStyle(psDash);
    s->Brush()->SetStyle(bsCross);
    s->Pointer()->SetVisible(true);
    s->Pointer()->SetStyle(TSeriesPointerStyle::psDiamond);
    s->Pointer()->SetHorizSize(7);
    s->Pointer()->Brush()->SetColor(0x00AA00);
    auto* marks = dynamic_cast<TSeriesMarks*>(s->Marks());
    marks->SetVisible(true);
    marks->SetDrawEvery(3);
    marks->SetAngle(90);
    marks->Font()->SetName("Courier New");
    marks->Font()->SetSize(13);
    marks->GetCallout()->SetDistance(4);
    marks->GetCallout()->SetLength(11);
    return s;
  }
};

TEST_F(SeriesTextTest, DefaultLineSeriesHas55FieldsWithItsTypeAt41) {
  auto* s = Add<TLineSeries>();
  const auto f = Fields(Series::SeriesToText(s));
  ASSERT_EQ(f.size(), 55u);
  EXPECT_EQ(f[41], "Line");
  EXPECT_EQ(f[43], "1");
  EXPECT_EQ(f[0], f[1]);
  EXPECT_EQ(Series::SeriesToText(nullptr), "");
  struct Case {
    TChartSeries* Series;
    size_t Count;
    const char* Type;
  };
  // 44 fields end at index 43, so the types with 55 have 11 more, 44 to 54. The type name sits at
  // 41 in both lengths and may itself hold a carriage return.
  for (const Case& c : {Case{Add<TAreaSeries>(), 44, "Area"}, Case{Add<TFastLineSeries>(), 44, "Fast Line"},
                        Case{Add<THorizLineSeries>(), 55, "Horizontal\rLine"}}) {
    const auto g = Fields(Series::SeriesToText(c.Series));
    EXPECT_EQ(g.size(), c.Count) << c.Type;
    EXPECT_EQ(g[41], c.Type);
  }
}

TEST_F(SeriesTextTest, LineTextAppliedToAFreshLineSeriesReproducesIt) {
  const std::string text = Series::SeriesToText(Styled());
  auto* fresh = Add<TLineSeries>();
  // Without this check the round trip would prove nothing, as two equal texts would also match if
  // SeriesFromText did no work. The getters below then confirm that properties changed, and not
  // just the text.
  ASSERT_NE(Series::SeriesToText(fresh), text);
  EXPECT_TRUE(Series::SeriesFromText(fresh, text));
  EXPECT_EQ(Series::SeriesToText(fresh), text);
  auto* marks = dynamic_cast<TSeriesMarks*>(fresh->Marks());
  EXPECT_EQ(marks->Font()->GetName(), "Courier New");
  EXPECT_EQ(marks->GetDrawEvery(), 3);
  EXPECT_EQ(fresh->Pointer()->GetStyle(), TSeriesPointerStyle::psDiamond);
  EXPECT_EQ(fresh->LinePen()->GetWidth(), 3);
}

TEST_F(SeriesTextTest, WhichSeriesATextFits) {
  const std::string line = Series::SeriesToText(Styled());
  auto* point = Add<TPointSeries>();
  const std::string pointBefore = Series::SeriesToText(point);
  // True means accepted here, not applied: the point series keeps its look.
  EXPECT_TRUE(Series::SeriesFromText(point, line));
  EXPECT_EQ(Series::SeriesToText(point), pointBefore);

  auto* horiz = Add<THorizLineSeries>();
  EXPECT_TRUE(Series::SeriesFromText(horiz, line));
  EXPECT_EQ(horiz->Pointer()->GetStyle(), TSeriesPointerStyle::psDiamond) << "pointer and line pen applied";

  auto* fast = Add<TFastLineSeries>();
  EXPECT_TRUE(Series::SeriesFromText(fast, line));
  EXPECT_EQ(fast->LinePen()->GetWidth(), 3);
  EXPECT_EQ(fast->GetSeriesColor(), fast->LinePen()->GetColor()) << "a fast line takes its pen's colour";
  EXPECT_EQ(dynamic_cast<TSeriesMarks*>(fast->Marks())->GetDrawEvery(), 1) << "no class part for fast lines";

  // A fast-line text splits its type name at the blank; "Fast" still fits
  // fast lines by their class name.
  const std::string fastText = Series::SeriesToText(fast);
  auto* otherFast = Add<TFastLineSeries>();
  EXPECT_TRUE(Series::SeriesFromText(otherFast, fastText));
  EXPECT_EQ(Series::SeriesToText(otherFast), fastText);

  auto* area = Add<TAreaSeries>();
  dynamic_cast<TSeriesMarks*>(area->Marks())->SetDrawEvery(5);
  const std::string areaText = Series::SeriesToText(area);
  // The text was taken at 5. Moving the series to 2 tells reading back, which would give 5, from
  // leaving the value alone.
  dynamic_cast<TSeriesMarks*>(area->Marks())->SetDrawEvery(2);
  EXPECT_TRUE(Series::SeriesFromText(area, areaText));
  EXPECT_EQ(dynamic_cast<TSeriesMarks*>(area->Marks())->GetDrawEvery(), 2) << "areas do not read DrawEvery back";
}

TEST_F(SeriesTextTest, TextsThatDoNotFitChangeNothingYetAreAccepted) {
  // A styled error-bar series, whose text is never applied anywhere.
  auto* errorBar = Add<TErrorBarSeries>();
  errorBar->SetSeriesColor(0x224466);
  errorBar->ErrorPen()->SetWidth(3);
  errorBar->SetErrorWidth(40);
  dynamic_cast<TSeriesMarks*>(errorBar->Marks())->SetDrawEvery(3);
  auto* error = Add<TErrorSeries>();
  error->SetSeriesColor(0x664422);
  error->SetErrorStyle(essLeftRight);
  const std::string errorBarText = Series::SeriesToText(errorBar), errorText = Series::SeriesToText(error);
  auto f = Fields(Series::SeriesToText(Styled()));
  // Fields 0 to 40 joined again, which stops just before the type name at 41.
  std::string short41;
  for (size_t i = 0; i < 41; ++i) short41 += (i ? "~" : "") + f[i];
  struct TCase {
    TChartSeries* Target;
    std::string Text;
    const char* Name;
  } cases[] = {
      {Add<TLineSeries>(), short41, "41 fields"},
      {Add<TPointSeries>(), Series::SeriesToText(Styled()), "a line text on a point series"},
      {Add<TErrorBarSeries>(), errorBarText, "an error-bar text on an error-bar series"},
      {Add<TErrorSeries>(), errorText, "an error text on an error series"},
      {Add<TErrorSeries>(), errorBarText, "an error-bar text on an error series"},
  };
  // The targets have default looks while the texts come from styled series, so a text that was
  // applied would show up in the comparison.
  for (const TCase& c : cases) {
    const std::string before = Series::SeriesToText(c.Target);
    EXPECT_TRUE(Series::SeriesFromText(c.Target, c.Text)) << c.Name;
    EXPECT_EQ(Series::SeriesToText(c.Target), before) << c.Name;
  }
  auto* s = Add<TLineSeries>();
  const std::string before = Series::SeriesToText(s);
  EXPECT_FALSE(Series::SeriesFromText(s, ""));
  EXPECT_FALSE(Series::SeriesFromText(nullptr, before));
  EXPECT_EQ(Series::SeriesToText(s), before);
}

TEST_F(SeriesTextTest, DamagedTextRaisesAndLeavesTheSeriesAsItWas) {
  auto* s = Add<TLineSeries>();
  const std::string before = Series::SeriesToText(s);
  // Field 51 lies beyond the first 44 fields, so a reader that applied fields as it went would
  // have changed the series before reaching it. The comparison with the earlier text rules that
  // out.
  for (size_t bad : {size_t(2), size_t(34), size_t(51)}) {
    auto f = Fields(Series::SeriesToText(Styled()));
    f[bad] = bad == 34 ? "99" : "x";
    std::string text;
    for (size_t i = 0; i < f.size(); ++i) text += (i ? "~" : "") + f[i];
    EXPECT_ANY_THROW(Series::SeriesFromText(s, text)) << bad;
    EXPECT_EQ(Series::SeriesToText(s), before) << bad;
  }
  auto f = Fields(Series::SeriesToText(Styled()));
  // Of the fields 44 to 54 this leaves 44 and 45.
  f.resize(46);  // the pointer block cut short
  std::string text;
  for (size_t i = 0; i < f.size(); ++i) text += (i ? "~" : "") + f[i];
  EXPECT_ANY_THROW(Series::SeriesFromText(s, text));
  EXPECT_EQ(Series::SeriesToText(s), before);
}

// The pens, brushes, gradients, font and shadow inside a series text are read whole
// too: a damaged part refuses the text with its field, instead of the element reader
// passing over it and the rest of the text being applied.
TEST_F(SeriesTextTest, DamagedElementTextsRefuseTheWholeText) {
  auto* s = Add<TLineSeries>();
  const std::string before = Series::SeriesToText(s);
  // Each element has its own separator: & for pens, # for brushes, $ for gradients, ^ for fonts
  // and @ for shadows; a font's text carries a gradient inside. Parts count from 0, so in
  // 0&0&0&1&0&4&-8 the -8 is part 6, and 0&0&0&1 ends with part 3, which makes part 4 the missing
  // one.
  const struct {
    size_t Field;
    const char* Value;
    const char* Message;
  } cases[] = {
      {4, "0&0&0&1&0&4&-8", "Series style field 4: pen part 6 (Width) -8 is outside 0..2147483647."},
      {3, "x#0", "Series style field 3: brush part 0 (Color) \"x\" is not an integer."},
      {17, "0#-1", "Series style field 17: brush part 1 (Style) -1 is outside 0..2147483647."},
      {22, "50$99$0$0$0$0$0$0", "Series style field 22: gradient part 1 (Direction) 99 is outside 0..9."},
      {29, "1^0^-11^0^abc^96^0^0^50$0$0$0$0$0$0$0^0000^Arial",
       "Series style field 29: font part 4 (Size) \"abc\" is not an integer."},
      {38, "1@8421504@1@200@1", "Series style field 38: shadow part 3 (Transparency) 200 is outside 0..100."},
      {42, "0&0&0&1", "Series style field 42: pen text ends before part 4."},
  };
  for (const auto& c : cases) {
    auto f = Fields(Series::SeriesToText(Styled()));
    f[c.Field] = c.Value;
    std::string text;
    for (size_t i = 0; i < f.size(); ++i) text += (i ? "~" : "") + f[i];
    // The wording is compared as well as the type, hence the try block; ADD_FAILURE covers the
    // case where nothing is thrown.
    try {
      Series::SeriesFromText(s, text);
      ADD_FAILURE() << c.Message;
    } catch (const ChartException& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(Series::SeriesToText(s), before) << c.Field;
  }
}

}  // namespace

namespace {

TEST(SeriesRegistrationTest, StandardTypesAndToolsAreRegisteredOnceInOrder) {
  Series::RegisterStandardSeries();
  Series::RegisterStandardSeries();
  std::vector<std::string> names;
  for (int32_t i = 0; i < Chart::SeriesTypes().Count(); ++i)
    if (Chart::SeriesTypes().TypeAt(i)->SeriesClassRef) names.push_back(Chart::SeriesTypes().TypeAt(i)->Description());
  const std::vector<std::string> expected{"Line", "Area", "Point", "Fast Line", "Horizontal\rLine", "Horizontal\rArea"};
  // The list is shared, so names outside the expected six are dropped. Duplicates are kept, so a
  // second registration would make this list longer than the expected one.
  std::vector<std::string> ours;
  for (const std::string& n : names)
    if (std::find(expected.begin(), expected.end(), n) != expected.end()) ours.push_back(n);
  EXPECT_EQ(ours, expected);
  PlotTools::RegisterTools();
  PlotTools::RegisterTools();
  PlotLegendScrollBar::Initialization();
  int image = 0, bar = 0;
  for (int32_t i = 0; i < Chart::ToolTypes().Count(); ++i) {
    image += Chart::ToolClassAt(i) == TChartImageTool::StaticClass();
    bar += Chart::ToolClassAt(i) == TLegendScrollBar::StaticClass();
  }
  EXPECT_EQ(image, 1);
  EXPECT_EQ(bar, 1);
  // The lists outlive the test, so the tools are taken out again, the scroll bar first, in reverse
  // order of registration.
  PlotLegendScrollBar::Finalization();
  PlotTools::UnregisterTools();
}

}  // namespace

}  // namespace SeriesTextTests
