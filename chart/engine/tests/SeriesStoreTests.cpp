// The stored "Data" bytes, copying with Assign, and sample values.
#include <cstring>
#include <tuple>

#include "chart/engine/tests/SeriesFixture.h"

namespace SeriesStoreTests {

using V = std::vector<double>;

namespace {

// These tests write a series to a memory stream, compare the bytes with strings built by hand, and
// load them into a second series. Bytes and Read are the two directions of that trip, and Le
// supplies the expected numbers. A reading series gets the same lists and the same mandatory list
// as the writer before Read is called, except where a mismatch is what is tested. The remaining
// tests cover Assign, sample values and data sources that are stored by name.
std::string Bytes(const TChartSeries& S) {
  TMemoryStream m;
  S.WriteData(m);
  return m.DataString();
}

void Read(TChartSeries& S, const std::string& Data) {
  TMemoryStream m;
  m.WriteString(Data);
  // Writing leaves the position behind the last byte, so without this rewind ReadData would start
  // at the end instead of at the flags byte.
  m.SetPosition(0);
  S.ReadData(m);
}

// Copies the value's bytes in the machine's own order. The type argument fixes the width:
// Le<int32_t>(2) gives four bytes, Le<double>(-2) gives eight. T must be trivially copyable for
// memcpy.
template <class T>
std::string Le(T V) {
  std::string s(sizeof(T), '\0');
  std::memcpy(s.data(), &V, sizeof(T));
  return s;
}

}  // namespace

// Neither point was given an X, colour or label, so the flags are 0 and only Y is written: 1 flag
// byte + 4 count bytes + 2 * 8 = 21 bytes.
TEST_F(SeriesTest, PlainSeriesStoresFlagsCountAndMandatoryValuesOnly) {
  auto* s = NewSeries();
  s->Add(1.5);
  s->Add(-2);
  EXPECT_EQ(PlotEngine::SeriesStoreFlags(*s), 0);
  EXPECT_EQ(Bytes(*s), std::string(1, '\0') + Le<int32_t>(2) + Le<double>(1.5) + Le<double>(-2));
}

TEST_F(SeriesTest, StoredDataRoundTripsPointsColoursLabelsAndExtraValues) {
  auto* s = NewSeries<TTestSeries3>();
  s->SetSeriesColor(0x0A0B0C);
  // AppendPoint has no argument for the extra list; it takes the value waiting in TempValue, which
  // must therefore be set before each call.
  s->Z->TempValue = 5;
  s->AppendPoint(10, 1, "first", 0x010203);
  s->Z->TempValue = 6;
  s->AppendPoint(20, 2);
  s->Z->TempValue = 7;
  s->AppendPoint(30, 3, "third");
  TSeriesMarkPosition p;
  p.IsCustom = true;
  p.TopLeft = {4, 5};
  p.Width = 9;
  s->Marks()->Positions().SetPosition(1, p);
  EXPECT_EQ(PlotEngine::SeriesStoreFlags(*s), 1 | 2 | 4 | 8);
  const std::string data = Bytes(*s);
  // Each point takes 63 bytes before its label text, so the total is 5 + 3 * 63 + 10 = 204. The 34
  // bytes for a mark position are counted for all three points although only point 1 has a custom
  // one.
  EXPECT_EQ(data.size(), 1u + 4 + 3 * (8 + 8 + 4 + 1 + 8 + 34) + 5 + 5);

  auto* t = NewSeries<TTestSeries3>();
  t->SetSeriesColor(0x0A0B0C);
  Read(*t, data);
  EXPECT_EQ(Xs(*t), (V{10, 20, 30}));
  EXPECT_EQ(Ys(*t), (V{1, 2, 3}));
  EXPECT_EQ(t->Z->GetValue(2), 7);
  EXPECT_EQ(t->GetStoredColor(0), 0x010203);
  EXPECT_EQ(t->GetStoredColor(1), clDefault);
  EXPECT_EQ(t->GetLabel(2), "third");
  ASSERT_NE(t->Marks()->Positions().GetPosition(1), nullptr);
  EXPECT_EQ(t->Marks()->Positions().GetPosition(1)->Width, 9);
  EXPECT_TRUE(t->ManualData);
  // Writing the loaded series again must give identical bytes, which also covers details the
  // checks above do not read one by one.
  EXPECT_EQ(Bytes(*t), data);
}

TEST_F(SeriesTest, HorizontalSeriesReadsBackWithXAndYInPlace) {
  auto* h = NewSeries();
  h->SetHorizontal();
  h->AppendPoint(5, 1);
  h->AppendPoint(7, 3);
  auto* t = NewSeries();
  t->SetHorizontal();
  Read(*t, Bytes(*h));
  EXPECT_EQ(Xs(*t), (V{5, 7}));
  EXPECT_EQ(Ys(*t), (V{1, 3}));
}

// With Z mandatory, X becomes the paired list and Y counts as an extra one. Every list must still
// be written exactly once: 1 + 4 + 2 * 24 = 53 bytes.
TEST_F(SeriesTest, SeriesWithAnExtraListAsMandatoryStoresEveryListOnce) {
  auto* z = NewSeries<TTestSeries3>();
  z->MakeMandatory(z->Z);
  EXPECT_FALSE(z->GetYMandatory());
  EXPECT_EQ(z->MandatoryList(), z->Z);
  EXPECT_EQ(z->NotMandatoryList(), z->XValues());
  for (auto [x, y, v] : {std::tuple{1.0, 10.0, 100.0}, {2.0, 20.0, 200.0}}) {
    z->Z->TempValue = v;
    z->AppendPoint(x, y);
  }
  EXPECT_EQ(z->MandatoryValue(1), 200.0);
  // Flags 1 (own X), count, then X, Z (mandatory) and Y per point.
  EXPECT_EQ(Bytes(*z), Le<uint8_t>(1) + Le<int32_t>(2) + Le(1.0) + Le(100.0) + Le(10.0) + Le(2.0) + Le(200.0) + Le(20.0));
  auto* t = NewSeries<TTestSeries3>();
  // The expected bytes carry no list names, so the reader must choose the same mandatory list
  // before loading or the values would land in other lists.
  t->MakeMandatory(t->Z);
  Read(*t, Bytes(*z));
  EXPECT_EQ(Xs(*t), (V{1, 2}));
  EXPECT_EQ(Ys(*t), (V{10, 20}));
  EXPECT_EQ(t->Z->GetValue(0), 100.0);
  EXPECT_EQ(t->Z->GetValue(1), 200.0);
}

// A list from another series of the same class is refused, and the refusal leaves the earlier
// choice in force. Choosing X or Y makes the other one the paired list.
TEST_F(SeriesTest, MandatoryListMustBeOneOfTheSeriesOwnLists) {
  auto* a = NewSeries<TTestSeries3>();
  auto* b = NewSeries<TTestSeries3>();
  EXPECT_THROW(a->MakeMandatory(b->Z), ChartException);
  EXPECT_EQ(a->MandatoryList(), a->YValues());
  EXPECT_TRUE(a->GetYMandatory());
  a->MakeMandatory(a->XValues());
  EXPECT_EQ(a->NotMandatoryList(), a->YValues());
  a->MakeMandatory(a->YValues());
  EXPECT_TRUE(a->GetYMandatory());
  EXPECT_EQ(a->NotMandatoryList(), a->XValues());
}

TEST_F(SeriesTest, TruncatedOrForeignDataRaisesAndLeavesTheSeries) {
  auto* s = NewSeries<TTestSeries3>();
  s->AppendPoint(1, 1, "x");
  const std::string good = Bytes(*s);
  auto* t = NewSeries();
  t->Add(99);
  const std::vector<std::string> bad = {
      "",                                            // no flags
      good.substr(0, good.size() - 3),               // cut short
      good,                                          // written with an extra list this series lacks
      std::string(1, '\0') + Le<int32_t>(-1),        // negative count
      std::string(1, '\0') + Le<int32_t>(1 << 30),   // count far beyond the bytes
      std::string(1, '\x40') + Le<int32_t>(0),       // unknown flag
  };
  // The same target is used for all inputs and never reset, so its single value 99 must survive
  // each failed read. The size in the message tells which input failed.
  for (const std::string& d : bad) {
    EXPECT_THROW(Read(*t, d), ChartException) << d.size();
    EXPECT_EQ(Ys(*t), (V{99}));
  }
}

// The label has 258 bytes. Cutting at 255 would keep 254 letters and half of a two-byte character,
// so the cut moves back to 254.
TEST_F(SeriesTest, LongLabelsAreCutOnACharacterBoundary) {
  auto* s = NewSeries();
  std::string label(254, 'a');
  label += "\xC3\xA9\xC3\xA9";  // two 2-byte characters crossing byte 255
  s->AppendPoint(0, 1, label);
  auto* t = NewSeries();
  Read(*t, Bytes(*s));
  EXPECT_EQ(t->GetLabel(0), std::string(254, 'a'));
}

TEST_F(SeriesTest, AssignCopiesLooksAndPointsAndMovesTheFunction) {
  auto* s = NewSeries();
  s->SetTitle("src");
  s->SetSeriesColor(0x123456);
  s->SetVertAxis(aRightAxis);
  s->AppendPoint(1, 2, "a", clRed);
  s->ManualData = true;
  auto* t = NewSeries();
  t->Assign(s);
  EXPECT_EQ(t->GetTitle(), "src");
  EXPECT_EQ(t->GetSeriesColor(), 0x123456);
  EXPECT_EQ(t->GetVertAxisRef(), Chart->GetRightAxis());
  EXPECT_EQ(Xs(*t), (V{1}));
  EXPECT_EQ(t->GetLabel(0), "a");
  EXPECT_EQ(t->GetStoredColor(0), clRed);

  auto* f = Create<TSumFunction>(Owner);
  // A function belongs to one series at a time: Assign hands it to the copy and leaves the source
  // without one, even though the source is otherwise only read from.
  s->SetFunction(f);
  auto* u = NewSeries();
  u->Assign(s);
  EXPECT_EQ(u->GetFunction(), f);
  EXPECT_EQ(s->GetFunction(), nullptr);
  EXPECT_EQ(f->ParentSeries(), u);
}

TEST_F(SeriesTest, AssignFromAFedSeriesCopiesItsSources) {
  auto* a = NewSeries();
  a->Add(3);
  auto* b = NewSeries();
  b->SetDataSource(a);
  auto* c = NewSeries();
  c->Assign(b);
  EXPECT_EQ(c->GetDataSource(), a);
  // A value added to the source after Assign shows up in the copy, which proves that the link was
  // copied and not just the points.
  a->Add(4);
  EXPECT_EQ(c->Count(), 2);
}

TEST_F(SeriesTest, SampleValues) {
  auto* s = NewSeries(false);
  EXPECT_THROW(s->FillSampleValues(-1), ChartException);
  // A negative count raises, while zero is valid and falls back to a default number of points, 25
  // here. Points made this way do not mark the series as manually filled.
  s->FillSampleValues(0);
  EXPECT_EQ(s->Count(), 25);
  EXPECT_FALSE(s->ManualData);
  s->SampleCount = 7;
  s->FillSampleValues();
  EXPECT_EQ(s->Count(), 7);
  EXPECT_EQ(Xs(*s), (V{0, 1, 2, 3, 4, 5, 6}));
  for (double y : Ys(*s)) EXPECT_GE(y, 0);
}

TEST_F(SeriesTest, StoredSourceNamesResolveAfterLoading) {
  auto* a = NewSeries();
  a->SetName("A");
  a->Add(1);
  auto* b = NewSeries();
  b->SetName("B");
  b->Add(2);
  auto* c = NewSeries();
  c->SetFunction(Create<TSumFunction>(Owner));
  c->AddDataSource(a);
  c->AddDataSource(b);
  EXPECT_EQ(c->StoredSourceNames(), (std::vector<std::string>{"A", "B"}));
  auto* d = NewSeries();
  // The names are only kept as text until Loaded looks them up. A name without a matching series
  // is dropped, and the others keep their order, so B stays at index 1.
  d->SetStoredSourceNames({"A", "B", "Missing"});
  d->Loaded();
  ASSERT_EQ(d->DataSources().Count(), 2);
  EXPECT_EQ(d->DataSources().Get(1), b);
}

}  // namespace SeriesStoreTests
