// Map series: shapes drawn, hit and marked on a real chart, the shape/point
// invariant through deleting and copying, colours, and storing shapes.
#include <fstream>
#include <sstream>

#include "platform/rtl/SysUtils.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "chart/series/PlotMapSeries.h"
#include "chart/series/PlotStore.h"
#include "chart/series/tests/SeriesChartFixture.h"
#include "platform/rtl/Streaming.h"

namespace MapSeriesTests {

namespace {

// Tests a map series, in which shape i and point i are the same thing seen from two sides. Shapes
// are built vertex by vertex, then drawn on a chart and checked by pixel colour, by hit test or by
// mark position. Other tests change the list through the series and check that the shape list
// follows. The last group sends maps through component text and through chart files, written here
// or read from disk, and compares outlines, texts, colours and flags.
class MapTest : public SeriesChartTest {
protected:
  // Returns the new polygon so that a test can go on setting its colour, text or flags. Z decides
  // the colour of a shape that has none of its own.
  TPlotPolygon* Shape(TMapSeries* Map, std::initializer_list<std::pair<double, double>> Vertices, double Z = 0) {
    TPlotPolygon* p = Map->Shapes()->AddPolygon();
    for (auto [x, y] : Vertices) p->AppendPoint(x, y);
    p->SetZ(Z);
    return p;
  }
};

TEST_F(MapTest, ShapesFilledInTheirOwnColourAndOneVertexIsOnePixel) {
  auto* map = Add<TMapSeries>();
  Shape(map, {{1, 1}, {4, 1}, {4, 4}, {1, 4}})->SetColor(0x00FF00);
  Shape(map, {{7, 7}});
  Draw();
  EXPECT_EQ(At(2.5, 2.5), 0x00FF00);
  EXPECT_EQ(At(7, 7), 0x000000);
  // The neighbours to the right and below must stay white, which proves that the single vertex
  // covers no more than one pixel.
  EXPECT_EQ(Px(XPix(7) + 1, YPix(7)), 0xFFFFFF);
  EXPECT_EQ(Px(XPix(7), YPix(7) + 1), 0xFFFFFF);
}

TEST_F(MapTest, HitTestTakesTheHighestIndexAndSkipsEmptyShapes) {
  auto* map = Add<TMapSeries>();
  Shape(map, {{1, 1}, {6, 1}, {6, 6}, {1, 6}});
  Shape(map, {{3, 3}, {8, 3}, {8, 8}, {3, 8}});
  // The empty shape still takes index 2, so the hidden one after it is found as 3.
  map->Shapes()->AddPolygon();  // no vertices
  auto* hidden = Shape(map, {{0, 9}, {2, 9}, {2, 10}, {0, 10}});
  hidden->Points()->SetActive(false);
  Draw();
  // (4, 4) lies in both squares, which overlap from 3 to 6, and the later one wins. (2, 2) lies in
  // the first square alone.
  EXPECT_EQ(map->PointAtPixel(XPix(4), YPix(4)), 1);
  EXPECT_EQ(map->PointAtPixel(XPix(2), YPix(2)), 0);
  EXPECT_EQ(map->PointAtPixel(XPix(9.5), YPix(9.5)), -1);
  EXPECT_EQ(map->PointAtPixel(XPix(1), YPix(9.5)), 3) << "an inactive outline is not drawn but can be hit";
}

TEST_F(MapTest, ShapesOutsideTheChartAreSkippedWhenClipping) {
  auto* map = Add<TMapSeries>();
  Shape(map, {{20, 20}, {30, 20}, {30, 30}});
  Draw();
  // At x = 25 the triangle reaches from y = 20 to y = 25, so y = 24 is inside it. The first miss
  // therefore comes from clipping and not from the outline.
  const int32_t x = XPix(25), y = YPix(24);
  EXPECT_EQ(map->PointAtPixel(x, y), -1);
  Chart->SetClipPoints(false);
  EXPECT_EQ(map->PointAtPixel(x, y), 0);
}

TEST_F(MapTest, MarkOfAConcaveShapeMovesIntoIt) {
  auto* map = Add<TMapSeries>();
  // A "U": the centre of its extent lies in the notch.
  Shape(map, {{1, 1}, {9, 1}, {9, 9}, {7, 9}, {7, 3}, {3, 3}, {3, 9}, {1, 9}});
  // The control case: the centre of a square lies inside it, so its mark stays there.
  Shape(map, {{1, 1}, {3, 1}, {3, 3}, {1, 3}});
  Draw();
  const TPoint c = map->MarkCentre(0);
  // The extent runs from 1 to 9 both ways, so its centre is (5, 5), while the notch is open from x
  // = 3 to 7 above y = 3. The mark must leave that centre and end up inside the outline.
  EXPECT_NE(c, TPoint((XPix(1) + XPix(9)) / 2, (YPix(1) + YPix(9)) / 2));
  EXPECT_TRUE(PlotProcs::PointInPolygon(c, map->Shapes()->PolygonAt(0)->CalcPixelPoints()));
  EXPECT_EQ(map->MarkCentre(1), TPoint((XPix(1) + XPix(3)) / 2, (YPix(1) + YPix(3)) / 2));
}

TEST_F(MapTest, ColoursFollowZUnlessSetAndClearingReturnsToZ) {
  auto* map = Add<TMapSeries>();
  auto* low = Shape(map, {{0, 0}, {1, 0}, {1, 1}}, 0);
  auto* high = Shape(map, {{0, 0}, {1, 0}, {1, 1}}, 10);
  // The lowest Z takes white and the highest takes 0x800000, the two ends of the colour range.
  EXPECT_EQ(low->GetColor(), clWhite);
  EXPECT_EQ(high->GetColor(), 0x800000);
  high->SetColor(0x0000FF);
  EXPECT_EQ(high->GetColor(), 0x0000FF);
  // Setting clDefault does not store a colour; it removes the shape's own one, and Z decides
  // again.
  high->SetColor(clDefault);
  EXPECT_EQ(high->GetColor(), 0x800000);
}

TEST_F(MapTest, ZIsTheMandatoryValueOfEveryShape) {
  // The texts below are written with the English separators; a chart uses the locale's.
  TFormatSettingsScope EnglishNumbers(TFormatSettings::Invariant());
  auto* map = Add<TMapSeries>();
  Shape(map, {{0, 0}, {1, 0}, {1, 1}}, 2.5);
  Shape(map, {{0, 0}, {2, 0}, {2, 2}}, 7);
  EXPECT_FALSE(map->GetYMandatory());
  // Z takes the role that Y has in many other series: value texts, percentages and the mandatory
  // value are all read from it, and X is the other list.
  EXPECT_EQ(map->MandatoryList(), map->ZValues());
  EXPECT_EQ(map->NotMandatoryList(), map->XValues());
  EXPECT_EQ(map->MandatoryValue(1), 7.0);
  auto* marks = dynamic_cast<TSeriesMarks*>(map->Marks());
  ASSERT_NE(marks, nullptr);
  marks->SetStyle(smsValue);
  EXPECT_EQ(map->GetMarkText(0), "2.5");
  marks->SetStyle(smsPercent);
  // The share is taken of the sum of the Z values, 2.5 + 7 = 9.5, which gives about 73.7 percent
  // for the second shape.
  EXPECT_EQ(map->PercentText(1, false), SysUtils::FormatFloat(map->GetPercentFormat(), 7 * 100 / 9.5));
}

TEST_F(MapTest, PointsAndShapesStayPairedThroughDeleteClearAndAssign) {
  auto* map = Add<TMapSeries>();
  // A map without shapes has no extent and answers 0 for its limits.
  EXPECT_EQ(map->LargestX(), 0);
  EXPECT_EQ(map->SmallestY(), 0);
  // Shape i spans x from i to i + 1 and carries Z = i and the text "s" with i, so a shape can be
  // recognised after the indexes have moved.
  for (int i = 0; i < 4; ++i) Shape(map, {{double(i), 0}, {i + 1.0, 0}, {i + 1.0, 2}}, i)->SetText("s" + std::to_string(i));
  map->Delete(1);
  ASSERT_EQ(map->Count(), 3);
  ASSERT_EQ(map->Shapes()->Count(), 3);
  // With s1 gone the order is s0, s2, s3. The largest x is still 4, from s3.
  EXPECT_EQ(map->Shapes()->PolygonAt(1)->GetText(), "s2");
  EXPECT_EQ(map->Shapes()->PolygonAt(1)->GetZ(), 2);
  EXPECT_EQ(map->LargestX(), 4);

  map->Shapes()->PolygonAt(2)->SetColor(0x00FFFF);
  auto* copy = Add<TMapSeries>();
  copy->Assign(map);
  ASSERT_EQ(copy->Count(), 3);
  ASSERT_EQ(copy->Shapes()->Count(), 3);
  // The copy must bring the whole shape with it: text, own colour and the three vertices, not just
  // a point per shape.
  EXPECT_EQ(copy->Shapes()->PolygonAt(2)->GetText(), "s3");
  EXPECT_EQ(copy->Shapes()->PolygonAt(2)->GetColor(), 0x00FFFF);
  EXPECT_EQ(copy->Shapes()->PolygonAt(2)->Points()->Count(), 3);

  // The second argument is a count: two of the three shapes go and one is left.
  map->DeleteRange(0, 2);
  EXPECT_EQ(map->Count(), 1);
  EXPECT_EQ(map->Shapes()->Count(), 1);
  map->Clear();
  EXPECT_EQ(map->Shapes()->Count(), 0);
}

TEST_F(MapTest, StoredShapesKeepParentFlagsAndExplicitColoursWhiteIncluded) {
  auto* map = Add<TMapSeries>();
  map->SetName("Map1");
  map->ManualData = true;
  auto* a = Shape(map, {{0, 0}, {5, 0}, {5, 5}}, 1);
  a->SetParentPen(true);
  a->SetParentBrush(true);
  // This shape has the lowest Z, so white is also what Z would give it. The colour value alone
  // cannot show that the setting was stored, which is why HasOwnColor is checked below.
  a->SetColor(clWhite);
  Shape(map, {{1, 1}, {2, 1}, {2, 2}}, 2);
  const std::string text = Streaming::ComponentToText(map);
  auto* back = Create<TMapSeries>(nullptr);
  // The series has no owner, and a failed ASSERT leaves the test early. The guard frees it on
  // either way out.
  struct Free {
    TMapSeries* S;
    ~Free() { S->Free(); }
  } guard{back};
  Streaming::TextToComponent(text, back);
  ASSERT_EQ(back->Shapes()->Count(), 2) << text;
  ASSERT_EQ(back->Count(), 2);
  TPlotPolygon* b = back->Shapes()->PolygonAt(0);
  EXPECT_TRUE(b->GetParentPen());
  EXPECT_TRUE(b->GetParentBrush());
  EXPECT_TRUE(b->HasOwnColor());
  EXPECT_EQ(b->GetColor(), clWhite);
  EXPECT_FALSE(back->Shapes()->PolygonAt(1)->HasOwnColor()) << "a colour from Z is not made the shape's own";
  EXPECT_EQ(back->Shapes()->PolygonAt(1)->GetZ(), 2);
  EXPECT_EQ(b->Points()->Count(), 3);
  EXPECT_EQ(b->Points()->GetXValue(1), 5);
}

// A chart of its own, freed at the end, for reading and writing chart files.
struct TFileChart {
  TCustomChart* Chart = Create<TChart>(nullptr);
  ~TFileChart() { Chart->Free(); }
  // Gives null for a chart without series or with a first series of another type, so callers check
  // the result before using it.
  TMapSeries* Map() const { return Chart->SeriesCount() ? dynamic_cast<TMapSeries*>(Chart->GetSeries(0)) : nullptr; }
  void Read(const std::string& Bytes) {
    TMemoryStream stream;
    stream.WriteString(Bytes);
    // Writing leaves the position at the end of the stream; without going back to the start there
    // would be nothing to read.
    stream.SetPosition(0);
    PlotStore::ReadPlotStream(Chart, stream, true, nullptr);
  }
  // Returns the file's bytes in a string for both forms, text and binary, so the result can go
  // straight into Read of another chart.
  std::string Written(bool AsText) const {
    TMemoryStream stream;
    PlotStore::WritePlotStream(Chart, stream, true, AsText);
    return stream.DataString();
  }
};

// A chart file written with data holds each shape with its outline; the map's
// points are the shapes', so reading the file gives shape i as point i again.
TEST(MapChartFile, ShapesComeBackWithTheirOutlinesTextsColoursAndGradients) {
  // The same map goes through the text and the binary form, as each must keep everything. The
  // failure messages print asText to tell which one lost something.
  for (bool asText : {false, true}) {
    TFileChart source;
    auto* map = Create<TMapSeries>(source.Chart);
    map->SetName("Map1");
    source.Chart->AddSeries(map);
    TPlotPolygon* a = map->Shapes()->AddPolygon();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {5.0, 0.0}, {5.0, 5.0}, {0.0, 5.0}}) a->AppendPoint(x, y);
    a->SetZ(1.5);
    a->SetText("North");
    a->SetColor(0x00FF00);
    a->Gradient()->SetVisible(true);
    a->Gradient()->SetStartColor(0x0000FF);
    TPlotPolygon* b = map->Shapes()->AddPolygon();
    for (auto [x, y] : {std::pair{6.0, 1.0}, {8.0, 1.0}, {7.0, 3.0}}) b->AppendPoint(x, y);
    b->SetZ(-2);
    b->SetClosed(false);

    TFileChart target;
    target.Read(source.Written(asText));
    TMapSeries* back = target.Map();
    ASSERT_NE(back, nullptr) << asText;
    ASSERT_EQ(back->Shapes()->Count(), 2) << asText;
    ASSERT_EQ(back->Count(), 2) << asText << ": one point per shape";
    TPlotPolygon* a2 = back->Shapes()->PolygonAt(0);
    TPlotPolygon* b2 = back->Shapes()->PolygonAt(1);
    ASSERT_EQ(a2->Points()->Count(), 4) << asText;
    // Index 2 is the corner (5, 5) of the first outline; below, the same index gives the tip (7,
    // 3) of the triangle.
    EXPECT_EQ(a2->Points()->GetXValue(2), 5);
    EXPECT_EQ(a2->Points()->GetYValue(2), 5);
    ASSERT_EQ(b2->Points()->Count(), 3) << asText;
    EXPECT_EQ(b2->Points()->GetXValue(2), 7);
    EXPECT_EQ(a2->GetZ(), 1.5);
    EXPECT_EQ(b2->GetZ(), -2);
    EXPECT_EQ(a2->GetText(), "North");
    EXPECT_EQ(a2->GetColor(), 0x00FF00);
    EXPECT_TRUE(a2->Gradient()->GetVisible()) << asText;
    EXPECT_EQ(a2->Gradient()->GetStartColor(), 0x0000FF);
    EXPECT_FALSE(b2->GetClosed());
  }
}

// Reads in binary mode, so line ends arrive unchanged. A file that cannot be opened gives an empty
// string and no error at this point.
std::string CorpusFile(const char* Name) {
  std::ifstream file(std::string(KV_SOURCE_DIR) + "/fuzz/corpus/chart_file/" + Name, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Files of the earlier version hold the map's points after its shapes: the
// shapes are kept, one point each.
TEST(MapChartFile, AnEarlierFileWithTheMapsPointDataKeepsItsShapes) {
  TFileChart chart;
  chart.Read(CorpusFile("map_earlier.txt"));
  TMapSeries* map = chart.Map();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->Shapes()->Count(), 2);
  EXPECT_EQ(map->Count(), 2);
  EXPECT_EQ(map->Shapes()->PolygonAt(0)->GetText(), "A");
  EXPECT_EQ(map->Shapes()->PolygonAt(1)->GetZ(), 1.5);
}

// A text file written by hand: each shape's outline, gradient and settings.
TEST(MapChartFile, AWrittenTextFileGivesItsShapesOutlinesAndGradients) {
  TFileChart chart;
  chart.Read(CorpusFile("map.txt"));
  TMapSeries* map = chart.Map();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->Shapes()->Count(), 2);
  TPlotPolygon* a = map->Shapes()->PolygonAt(0);
  TPlotPolygon* b = map->Shapes()->PolygonAt(1);
  EXPECT_EQ(a->Points()->Count(), 4);
  EXPECT_EQ(b->Points()->Count(), 3);
  EXPECT_EQ(b->Points()->GetYValue(2), 3);
  EXPECT_TRUE(a->Gradient()->GetVisible());
  // 255 is 0x0000FF, the start colour that the round trip above uses as well.
  EXPECT_EQ(a->Gradient()->GetStartColor(), 255);
  EXPECT_EQ(a->GetTransparency(), 30);
  EXPECT_EQ(a->GetText(), "North");
  EXPECT_FALSE(b->GetClosed());
  EXPECT_TRUE(b->GetParentPen());
  EXPECT_EQ(b->GetZ(), -2);
}

TEST_F(MapTest, SampleShapesHaveTheirVertexCountsAndLetters) {
  auto* map = Add<TMapSeries>();
  map->FillSampleValues(12);
  // The vertex counts of the sample outlines in order, from shape "A" with 14 to shape "L" with 7.
  const int counts[12] = {14, 9, 16, 8, 11, 12, 12, 10, 15, 12, 10, 7};
  ASSERT_EQ(map->Shapes()->Count(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(map->Shapes()->PolygonAt(i)->Points()->Count(), counts[i]) << i;
    EXPECT_EQ(map->Shapes()->PolygonAt(i)->GetText(), std::string(1, char('A' + i)));
  }
}

}  // namespace

}  // namespace MapSeriesTests
