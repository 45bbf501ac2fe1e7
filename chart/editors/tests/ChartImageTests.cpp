// A saved chart as a picture: the chart image's own chart, drawing, streams,
// handed-in charts, and chart files read through the picture holder.
#include "chart/editors/PlotEditCha.h"
#include "chart/editors/PlotEditPro.h"
#include "chart/engine/Chart.h"
#include "chart/series/PlotStore.h"
#include "chart/series/Series.h"
#include "chart/series/tests/StyleDialogFixture.h"
#include "platform/gdi/PictureFormats.h"

#include <filesystem>

// The included fuzz target defines the same function name as the one used by the grid's fuzz
// tests. Renaming it here lets both be linked into one program, and the #undef right after the
// include limits the rename to that target.
#define LLVMFuzzerTestOneInput ChartPictureFuzzInput
#include "fuzz/chart_picture_fuzz.cpp"
#undef LLVMFuzzerTestOneInput

namespace ChartImageTests {

// Charts from SampleChart have no owner, and an image does not take over a chart given to it
// through SetChart. Each test therefore frees its sample chart itself.
class ChartImage : public StyleDialogTest {
protected:
  void SetUp() override {
    StyleDialogTest::SetUp();
    Series::Initialization();
    ChartEditors::Initialize();
  }
  // A chart of one line series with a title, owned by the caller.
  static TCustomChart* SampleChart() {
    TCustomChart* Chart = Create<TChart>(nullptr);
    Chart->SetView3D(false);
    Chart->Title()->Text()->Add("Apparent resistivity");
    // The chart owns the line, so freeing the chart is enough.
    auto* Line = Create<TLineSeries>(Chart);
    Line->SetName("Series1");
    Chart->AddSeries(Line);
    Line->SetSeriesColor(clRed);
    // Point 3 gets 21 % 5 + 0.75 = 1.75. Quarters are exact in binary, so the values read back can
    // be compared without a tolerance.
    for (int i = 0; i < 12; ++i) Line->AppendPoint(i, (i * 7) % 5 + 0.25 * i);
    return Chart;
  }
  static std::string TempFile(const std::string& Name) {
    return (std::filesystem::temp_directory_path() / ("kv-chartimage-" + Name)).string();
  }
  // Counts differing pixels over the size of A, so B must be at least as large.
  static int Differences(const TBitmap& A, const TBitmap& B) {
    int N = 0;
    for (int y = 0; y < A.GetHeight(); ++y)
      for (int x = 0; x < A.GetWidth(); ++x) N += A.GetPixelColor(x, y) != B.GetPixelColor(x, y);
    return N;
  }
};

TEST_F(ChartImage, KeepsNoPaletteAndNoClipboardDataUnlikeABitmap) {
  TChartImage Image;
  Image.SetChart(SampleChart());
  TCustomChart* Owned = Image.GetChart();
  TBitmap Red(7, 3);
  Red.GetCanvas()->Brush->SetColor(clRed);
  Red.GetCanvas()->FillRect(TRect(0, 0, 7, 3));
  struct TCase {
    const char* Name;
    TGraphic* Graphic;
    unsigned SavedFormat;  // 99: the out-values stay as they were
  } Cases[] = {{"chart image", &Image, 99u}, {"bitmap", &Red, CF_BITMAP}};
  for (const TCase& C : Cases) {
    EXPECT_EQ(C.Graphic->GetPalette(), 0u) << C.Name;
    unsigned Format = 99;
    std::vector<uint8_t> Data{1, 2, 3};
    HPALETTE Palette = 7;
    // All three arguments go in with recognisable values, so one left alone can be told from one
    // cleared to zero.
    C.Graphic->SaveToClipboardFormat(Format, Data, Palette);
    EXPECT_EQ(Format, C.SavedFormat) << C.Name;
    if (C.SavedFormat == 99u) {
      EXPECT_EQ(Data, (std::vector<uint8_t>{1, 2, 3})) << C.Name;
      EXPECT_EQ(Palette, 7u) << C.Name;
    } else {
      EXPECT_EQ(Palette, 0u) << C.Name;
      TBitmap Back;
      // Loading the saved data again shows that it holds the picture: the right width, and red in
      // the far corner pixel (6, 2).
      Back.LoadFromClipboardFormat(Format, Data, Palette);
      EXPECT_EQ(Back.GetWidth(), 7);
      EXPECT_EQ(Back.GetPixelColor(6, 2), clRed);
    }
  }
  // Loading clipboard data leaves the chart image's chart as it was; a bitmap
  // refuses a format it cannot read.
  EXPECT_NO_THROW(Image.LoadFromClipboardFormat(CF_TEXT, {'x'}, 0));
  EXPECT_NO_THROW(Image.LoadFromClipboardFormat(CF_BITMAP, {}, 0));
  EXPECT_EQ(Image.GetChart(), Owned);
  EXPECT_EQ(Owned->SeriesCount(), 1);
  EXPECT_THROW(Red.LoadFromClipboardFormat(CF_TEXT, {'x'}, 0), EInvalidGraphic);
  EXPECT_EQ(Red.GetWidth(), 7);
  // The chart was handed in, so the test frees it. The image is still alive here and lets go of
  // its pointer when that happens.
  Owned->Free();
}

TEST_F(ChartImage, IsEmptyUntilItsSizeIsAskedForWhichMakesAnUnbufferedChart) {
  TChartImage Image;
  EXPECT_TRUE(Image.GetEmpty());
  // Asking for the width creates the chart, so the emptiness check has to come before this line.
  EXPECT_GT(Image.GetWidth(), 0);
  EXPECT_FALSE(Image.GetEmpty());
  EXPECT_FALSE(Image.GetChart()->GetBufferedDisplay());
  Image.SetWidth(123);
  Image.SetHeight(45);
  EXPECT_EQ(Image.GetChart()->GetWidth(), 123);
  EXPECT_EQ(Image.GetHeight(), 45);
}

TEST_F(ChartImage, DrawingPaintsWhiteUnderATransparentChart) {
  TChartImage Image;
  // Title and legend are hidden so that the pixels sampled below lie on bare margin.
  Image.GetChart()->Title()->SetVisible(false);
  Image.GetChart()->Legend()->SetVisible(false);
  Image.SetTransparent(true);
  // The chart has no background colour of its own now, so the white found below comes from the
  // image's Draw.
  EXPECT_EQ(Image.GetChart()->GetColor(), clNone);
  TBitmap Target(60, 40);
  Target.GetCanvas()->Brush->SetColor(clRed);
  Target.GetCanvas()->FillRect(TRect(0, 0, 60, 40));
  Image.Draw(*Target.GetCanvas(), TRect(10, 10, 50, 30));
  // Outside the rectangle the red stays; inside, the chart's margins show the white fill.
  EXPECT_EQ(Target.GetPixelColor(5, 5), clRed);
  // Both sampled points lie just inside the rectangle, which spans 10 to 50 across and 10 to 30
  // down.
  EXPECT_EQ(Target.GetPixelColor(11, 11), clWhite);
  EXPECT_EQ(Target.GetPixelColor(48, 28), clWhite);
}

TEST_F(ChartImage, OnlyATransparentPictureGivesUpTheChartsColour) {
  const struct {
    bool Transparent;
    TColor Expected;
  } Cases[] = {{false, clYellow}, {true, clNone}};
  for (const auto& C : Cases) {
    TChartImage Image;
    // The colour is set before the transparency, so the second case shows that yellow is really
    // replaced by clNone.
    Image.GetChart()->SetColor(clYellow);
    Image.SetTransparent(C.Transparent);
    EXPECT_EQ(Image.GetChart()->GetColor(), C.Expected) << C.Transparent;
    EXPECT_EQ(Image.GetTransparent(), C.Transparent);
  }
}

TEST_F(ChartImage, StreamRoundTripKeepsTheSeriesAndTheirValues) {
  TChartImage Source;
  TCustomChart* Sample = SampleChart();
  Source.SetChart(Sample);
  const std::vector<uint8_t> Bytes = Source.SaveToBytes();
  // The copy starts without a chart; loading has to build the chart and its series from the bytes
  // alone.
  TChartImage Copy;
  Copy.LoadFromBytes(Bytes);
  TCustomChart* Read = Copy.GetChart();
  ASSERT_EQ(Read->SeriesCount(), 1);
  TChartSeries* S = Read->GetSeries(0);
  EXPECT_EQ(S->ClassName(), std::string("TLineSeries"));
  ASSERT_EQ(S->Count(), 12);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(S->GetXValue(i), i);
    EXPECT_EQ(S->GetYValue(i), (i * 7) % 5 + 0.25 * i);
  }
  EXPECT_EQ(Read->Title()->Text()->GetText(), Sample->Title()->Text()->GetText());
  // A chart read from a stream ends up unbuffered, just like one the image makes for itself.
  EXPECT_FALSE(Read->GetBufferedDisplay());
  // A copy of the picture is a chart of its own with the same data.
  std::unique_ptr<TGraphic> Clone = Copy.Clone();
  auto* ClonedImage = dynamic_cast<TChartImage*>(Clone.get());
  ASSERT_NE(ClonedImage, nullptr);
  EXPECT_NE(ClonedImage->GetChart(), Read);
  EXPECT_EQ(ClonedImage->GetChart()->GetSeries(0)->Count(), 12);
  Sample->Free();
}

TEST_F(ChartImage, AHandedInChartOutlivesTheImageAndIsNeverLeftDangling) {
  TCustomChart* Chart = SampleChart();
  int Changes = 0;
  {
    TChartImage Image;
    Image.OnChange = [&](TGraphic*) { ++Changes; };
    Image.SetChart(Chart);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Image.GetChart(), Chart);
  }
  // Still alive and usable after the image went.
  EXPECT_EQ(Chart->SeriesCount(), 1);
  TChartImage Image;
  Image.SetChart(Chart);
  Chart->Free();
  // The image is told when its chart is freed elsewhere and counts as empty again, instead of
  // keeping a pointer to freed memory.
  EXPECT_TRUE(Image.GetEmpty());
  // The image's own chart handed back in is no longer its to free.
  TCustomChart* Own = nullptr;
  {
    TChartImage Other;
    Own = Other.GetChart();
    Other.SetChart(Own);
  }
  // Had the image kept ownership, it would have freed the chart at the end of the block and this
  // would read freed memory.
  EXPECT_EQ(Own->SeriesCount(), 0);
  Own->Free();
}

TEST_F(ChartImage, AssignCopiesAnotherChartImagesChartOnly) {
  TChartImage Source, Target;
  Source.GetChart()->Title()->Text()->Clear();
  Source.GetChart()->Title()->Text()->Add("Copied title");
  Target.Assign(&Source);
  EXPECT_EQ(Target.GetChart()->Title()->Text()->Strings(0), "Copied title");
  TChartImage Untouched;
  Untouched.Assign(nullptr);
  EXPECT_TRUE(Untouched.GetEmpty());
  TChartImage NoChart;
  // Assigning from an image without a chart creates none on either side, the same result as
  // assigning null. A graphic of another class, the bitmap below, is refused with an exception.
  Untouched.Assign(&NoChart);
  EXPECT_TRUE(Untouched.GetEmpty());
  TBitmap Bitmap(2, 2);
  EXPECT_THROW(Untouched.Assign(&Bitmap), EConvertError);
}

TEST_F(ChartImage, ChartFileLoadedAsAPictureDrawsTheSamePixelsAsTheChart) {
  TCustomChart* Chart = SampleChart();
  const std::string File = TempFile("section");  // ".chf" is appended
  TChartImage Writer;
  Writer.SetChart(Chart);
  Writer.SaveToFile(File);
  ASSERT_TRUE(std::filesystem::exists(File + ".chf"));

  TPicture Picture;
  Picture.LoadFromFile(File + ".chf");
  ASSERT_NE(dynamic_cast<TChartImage*>(Picture.GetGraphic()), nullptr);
  const int W = Picture.GetWidth(), H = Picture.GetHeight();
  EXPECT_EQ(W, Chart->GetWidth());
  TBitmap Shown(W, H), Direct(W, H);
  Shown.GetCanvas()->Draw(0, 0, Picture.GetGraphic());
  // The original chart draws here and the loaded picture above, at the same size, so a single
  // differing pixel means that saving, loading or drawing lost something.
  Chart->DrawTo(*Direct.GetCanvas(), TRect(0, 0, W, H));
  EXPECT_EQ(Differences(Shown, Direct), 0);
  // The series' colour reached the picture.
  int Red = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Red += Shown.GetPixelColor(x, y) == clRed;
  // Two blank bitmaps would also be equal; the red pixels prove that the line was drawn.
  EXPECT_GT(Red, 20);
  // The picture for a look by eye.
  TPngImage Png;
  Png.Assign(Shown);
  Png.SaveToFile((std::filesystem::temp_directory_path() / "chartimage.png").string());

  // Without the registration a chart file is no picture.
  PlotEditPro::Finalization();
  EXPECT_THROW(Picture.LoadFromFile(File + ".chf"), EInvalidGraphic);
  EXPECT_EQ(PictureFormats::FindForFile("x.chf"), nullptr);
  // The registration is shared by the whole process, so it is put back for later tests that load
  // chart files through TPicture.
  PlotEditPro::Initialization();
  std::filesystem::remove(File + ".chf");
  Chart->Free();
}

TEST_F(ChartImage, StoredPictureOfAChartKeepsItsChart) {
  TCustomChart* Chart = SampleChart();
  TPicture Stored, Read;
  auto Image = std::make_unique<TChartImage>();
  Image->SetChart(Chart);
  // The holder takes over the image, but the chart inside still belongs to the test.
  Stored.SetGraphic(std::move(Image));
  Read.SetData(Stored.GetData());
  // The cast succeeds only if the stored data also tells the empty holder which class of graphic
  // to make.
  auto* ReadImage = dynamic_cast<TChartImage*>(Read.GetGraphic());
  ASSERT_NE(ReadImage, nullptr);
  EXPECT_EQ(ReadImage->GetChart()->GetSeries(0)->Count(), 12);
  Chart->Free();
}

TEST_F(ChartImage, DamagedChartPicturesAreRefusedSafely) {
  TCustomChart* Chart = SampleChart();
  TMemoryStream Stream;
  // A sound stream is written first, so the shortened cases below break off inside real data.
  PlotStore::WritePlotStream(Chart, Stream, true, false);
  Chart->Free();
  const std::string Good = Stream.DataString();
  // Cuts after 0, 2 and 6 bytes, halfway and one byte before the end come first. Then follow texts
  // with an out-of-range width, odd point data and an unknown class, a sound start with a spoilt
  // rest, and the two letters that begin a bitmap file.
  const std::string Cases[] = {
      std::string(),
      Good.substr(0, 2),
      Good.substr(0, 6),
      Good.substr(0, Good.size() / 2),
      Good.substr(0, Good.size() - 1),
      std::string("object Chart1: TChart\n  Width = -99999999999\nend\n"),
      std::string("object Chart1: TChart\n  object S: TLineSeries\n    Data = {FFFFFFFF}\n  end\nend\n"),
      std::string("object X: TNoSuchChart\nend\n"),
      Good.substr(0, 4) + std::string(200, '\xff'),
      std::string("BM") + std::string(60, '\0'),
  };
  for (const std::string& C : Cases)
    EXPECT_EQ(ChartPictureFuzzInput(reinterpret_cast<const uint8_t*>(C.data()), C.size()), 0) << C.size();
}

// A chart file cut short, read as a picture: the refusal names the file and keeps
// the chart reader's reason and exception class.
TEST_F(ChartImage, ARefusedChartPictureNamesItsFile) {
  TCustomChart* Chart = SampleChart();
  TMemoryStream Stream;
  PlotStore::WritePlotStream(Chart, Stream, true, false);
  Chart->Free();
  const std::string Good = Stream.DataString();
  const std::string File = TempFile("cut short.chf");
  {
    TMemoryStream Cut;
    Cut.WriteString(Good.substr(0, Good.size() / 2));
    Cut.SaveToFile(File);
  }
  // Both ways of reading the file must give the same message, whether the image opens it itself or
  // the picture holder picks the image.
  for (const bool Direct : {false, true}) {
    SCOPED_TRACE(Direct ? "chart image" : "picture holder");
    try {
      if (Direct) {
        TChartImage Image;
        Image.LoadFromFile(File);
      } else {
        TPicture Picture;
        Picture.LoadFromFile(File);
      }
      // Reached only when nothing was thrown. An exception of another class is not caught here and
      // fails the test too.
      ADD_FAILURE() << "read";
    } catch (const EReadError& E) {
      // rfind with start 0 can match only at the very beginning, so 0 means that the message
      // starts with this text; more may follow it.
      EXPECT_EQ(E.Message().rfind("Cannot read the picture \"" + File +
                                      "\": Stream read error: the component stream ends early",
                                  0),
                0u)
          << E.Message();
    }
  }
  std::filesystem::remove(File);
}

}  // namespace ChartImageTests
