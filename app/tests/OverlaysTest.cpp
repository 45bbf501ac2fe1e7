// Overlays through the main window: pictures over the model chart that follow
// zooming, the curve over the lower data section, "Remove import", and the
// worksheet saved as one picture.

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/tests/AppTestSupport.h"
#include "chart/editors/PlotEditPro.h"
#include "chart/engine/Chart.h"
#include "chart/series/PlotStore.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "platform/gdi/Graphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace OverlaysTest {

namespace {

namespace fs = std::filesystem;
using AppTest::AppFixture;

constexpr TColor Top = 0x0000FF;     // red
constexpr TColor Bottom = 0xFF0000;  // blue

// TColor keeps red in its lowest byte and blue in its third, the reverse of QRgb, so the bytes are
// taken out one at a time: 0x0000FF becomes qRgb(255, 0, 0).
QRgb Rgb(TColor C) { return qRgb(C & 0xFF, (C >> 8) & 0xFF, (C >> 16) & 0xFF); }

// Each test queues the user's answers in Seam and then clicks the menu item or button that asks
// for them. The files a test makes go into the fixture's Dir.
class OverlaysAppTest : public AppTest::FolderFixture {
 protected:
  OverlaysAppTest() : FolderFixture("kv_overlays_app") {}
  // A picture whose upper half is Top and lower half Bottom.
  std::string TwoColourPicture(const std::string& Name) {
    TBitmap bmp;
    bmp.SetSize(40, 40);
    TCanvas& c = *bmp.GetCanvas();
    c.Brush->SetColor(Top);
    c.FillRect(TRect(0, 0, 40, 20));
    // The two fills meet at row 20, half of the height of 40. The probes at a quarter and three
    // quarters of a placed picture count on that split.
    c.Brush->SetColor(Bottom);
    c.FillRect(TRect(0, 20, 40, 40));
    const std::string file = (Dir / Name).string();
    bmp.SaveToFile(file);
    return file;
  }
  std::string Write(const std::string& Name, const std::string& Text) {
    const std::string file = (Dir / Name).string();
    // Binary mode keeps the bytes as given, which matters for the chart streams, the bitmaps and
    // the \r\n lines written here. The temporary stream closes at the end of the statement, so the
    // file is complete before its path is handed on.
    std::ofstream(file, std::ios::binary) << Text;
    return file;
  }
  TMainForm& OpenWenner() {
    TMainForm& f = OpenForm();
    // Both answers are queued before the click, because Click runs the file dialog and the model
    // constructor before it returns.
    Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("wenner.k2d")}, 1});
    AppTest::AcceptModelConstructor(Seam);
    f.Openfile1->Click();
    return f;
  }
  // Imports File through the menu; Message: the command is expected to say something.
  void Import(TMainForm& F, const std::string& File, bool Message = false) {
    Seam.AnswerFileDialog([File](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
      EXPECT_EQ(Request.Filters.size(), 1u);
      // EXPECT_EQ lets the test go on after a failure, so this check keeps Filters[0] from being
      // read in an empty list.
      if (!Request.Filters.empty()) {
        EXPECT_EQ(Request.Filters[0].second, "*.dat;*.sec");
      }
      return TFileDialogResult{{File}, 1};
    });
    // A message comes after the file dialog, so its answer is queued second. Leave Message false
    // where the import is expected to be silent.
    if (Message) Seam.AnswerMessage(mrOk);
    F.Importmodeldata1->Click();
  }
  std::unique_ptr<TBitmap> Draw(TCustomPlotPanel& Chart) {
    // The picture starts at 0, 0 and has the chart's present size, so a chart pixel and a picture
    // pixel have the same coordinates; ModelPixel relies on this.
    return Chart.MakeBitmap(clWhite, TRect(0, 0, Chart.GetWidth(), Chart.GetHeight()));
  }
};

// The colour drawn at a model point (x, depth) of the model chart.
QRgb ModelPixel(const TBitmap& B, const TPolygonChart& Chart, double X, double Depth) {
  // The axes are asked at the time of the call, so B must have been drawn with the axis ranges and
  // the chart size that still hold now.
  return B.Image().pixel(Chart.BottomAxis()->ValueToPixel(X), Chart.LeftAxis()->ValueToPixel(Depth));
}

// Takes the tool and series counts before the first import, checks the colours of two placed
// pictures at two zooms, and then expects the same counts after a file is opened and again after
// "Remove import".
TEST_F(OverlaysAppTest, PicturesLieInTheirCornersUprightAtEveryZoomAndGoWithRemoveImport) {
  TMainForm& f = OpenWenner();
  ASSERT_TRUE(f.Survey.ModelComputed);
  TPolygonChart& chart = *f.PolygonChart1;
  const int32_t toolsBefore = chart.GetTools().Count(), seriesBefore = chart.SeriesCount();
  Draw(chart);
  const double x0 = chart.BottomAxis()->GetMinimum(), x1 = chart.BottomAxis()->GetMaximum();
  const double d0 = chart.LeftAxis()->GetMinimum(), d1 = chart.LeftAxis()->GetMaximum();
  // Two pictures side by side, given by corners in either order.
  struct TPlace {
    double Left, Right, Upper, Lower;
  };
  // The places are fractions of the visible ranges, so both pictures are in view whatever the
  // survey's size, and they do not overlap: on an axis from 0 to 100 m they would span 10 to 40 m
  // and 60 to 90 m.
  const TPlace places[] = {{x0 + 0.1 * (x1 - x0), x0 + 0.4 * (x1 - x0), d0 + 0.2 * (d1 - d0), d0 + 0.6 * (d1 - d0)},
                           {x0 + 0.6 * (x1 - x0), x0 + 0.9 * (x1 - x0), d0 + 0.3 * (d1 - d0), d0 + 0.8 * (d1 - d0)}};
  const std::string picture = TwoColourPicture("scan.bmp");
  Import(f, Write("one.sec", picture + "\n" + std::to_string(places[0].Left) + " " + std::to_string(places[0].Upper) +
                                 " " + std::to_string(places[0].Right) + " " + std::to_string(places[0].Lower) + "\n"));
  // The second names its picture in a folder where it is not: found beside the sec file.
  Import(f, Write("two.sec", "C:\\Scans\\scan.bmp\n" + std::to_string(places[1].Right) + " " +
                                 std::to_string(places[1].Lower) + " " + std::to_string(places[1].Left) + " " +
                                 std::to_string(places[1].Upper) + "\n"));
  ASSERT_EQ(f.ImportImageTools.size(), 2u);
  ASSERT_EQ(f.ImportCornerSeries.size(), 2u);
  for (const auto& corners : f.ImportCornerSeries) EXPECT_FALSE(corners->GetActive());
  for (int zoom = 0; zoom < 2; ++zoom) {
    SCOPED_TRACE(zoom);
    if (zoom == 1) {
      // Closer in, around the first picture.
      chart.BottomAxis()->SetMinMax(places[0].Left - 0.05 * (x1 - x0), places[0].Right + 0.05 * (x1 - x0));
      chart.LeftAxis()->SetMinMax(places[0].Upper - 0.05 * (d1 - d0), places[0].Lower + 0.05 * (d1 - d0));
    }
    // This first picture is dropped. The probes read the second one, taken when the chart has
    // already been drawn once with the new axis ranges.
    Draw(chart);
    const auto b = Draw(chart);
    // Only the first picture is probed when zoomed in: the bottom axis then ends at 0.45 of the
    // full width, while the second picture begins at 0.6.
    for (size_t i = 0; i < (zoom == 0 ? 2u : 1u); ++i) {
      const TPlace& p = places[i];
      const double xm = (p.Left + p.Right) / 2, h = p.Lower - p.Upper;
      // The probes sit in the middle of each half and just outside the upper and lower edges. For
      // the first picture, 0.2 to 0.6 of the depth range, they lie at 0.3, 0.5, 0.188 and 0.612. A
      // picture drawn upside down would swap the first two colours.
      EXPECT_EQ(ModelPixel(*b, chart, xm, p.Upper + 0.25 * h), Rgb(Top)) << i;
      EXPECT_EQ(ModelPixel(*b, chart, xm, p.Upper + 0.75 * h), Rgb(Bottom)) << i;
      EXPECT_NE(ModelPixel(*b, chart, xm, p.Upper - 0.03 * h), Rgb(Top)) << i;
      EXPECT_NE(ModelPixel(*b, chart, xm, p.Lower + 0.03 * h), Rgb(Bottom)) << i;
    }
  }
  // A curve and the pictures belong to the survey they were laid over: opening
  // a file removes them from both charts.
  const int32_t lowerBefore = f.PseudoSection2d2->SeriesCount();
  Import(f, Write("curve.dat", "0 10\n5 20\n"));
  ASSERT_TRUE(f.ImportSeries);
  Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("wenner.k2d")}, 1});
  AppTest::AcceptModelConstructor(Seam);
  f.Openfile1->Click();
  EXPECT_TRUE(f.ImportImageTools.empty());
  EXPECT_TRUE(f.ImportCornerSeries.empty());
  EXPECT_FALSE(f.ImportSeries);
  // Pictures add tools and corner series to the model chart, and the curve adds a series to the
  // lower section, so the counts of both charts are compared.
  EXPECT_EQ(chart.GetTools().Count(), toolsBefore);
  EXPECT_EQ(chart.SeriesCount(), seriesBefore);
  EXPECT_EQ(f.PseudoSection2d2->SeriesCount(), lowerBefore);
  // "Remove import" takes what was imported since.
  Import(f, Write("curve.dat", "0 10\n5 20\n"));
  ASSERT_TRUE(f.ImportSeries);
  // Only the curve is left to remove here, as the pictures already went with the opened file. The
  // counts must again be those from before the imports.
  f.Removeimport1->Click();
  EXPECT_TRUE(f.ImportImageTools.empty());
  EXPECT_TRUE(f.ImportCornerSeries.empty());
  EXPECT_FALSE(f.ImportSeries);
  EXPECT_EQ(chart.GetTools().Count(), toolsBefore);
  EXPECT_EQ(chart.SeriesCount(), seriesBefore);
  EXPECT_EQ(f.PseudoSection2d2->SeriesCount(), lowerBefore);
}

// Imports sec files that cannot place a picture and checks after each that neither an image tool
// nor a corner series stays behind.
TEST_F(OverlaysAppTest, BadSecFilesAddNothing) {
  TMainForm& f = OpenWenner();
  const size_t seriesBefore = f.PolygonChart1->SeriesCount();
  // The text begins with the BM mark of a bitmap but has no valid header after it, so the failure
  // comes from reading the picture and not from a missing file.
  Write("damaged.bmp", "BM this is no bitmap");
  Write("scan.bmp", "");
  TwoColourPicture("good.bmp");
  struct TCase {
    std::string Name, Text;
    bool Message;
  };
  // The corners of flat.sec are 5 0 and 5 10, which leaves a width of zero, and three.sec gives
  // three of the four numbers. A picture found nowhere, as in missing.sec, is expected to pass
  // without a message.
  const TCase cases[] = {
      {"damaged.sec", "damaged.bmp\n0 0 10 10\n", true},
      {"flat.sec", "good.bmp\n5 0 5 10\n", true},
      {"three.sec", "good.bmp\n0 0 10\n", true},
      {"missing.sec", "nowhere.bmp\n0 0 10 10\n", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const size_t prompts = Seam.Prompts().size();
    Import(f, Write(c.Name, c.Text), c.Message);
    // The file dialog counts as a prompt too: one prompt for a silent case, two where a message
    // follows.
    EXPECT_EQ(Seam.Prompts().size(), prompts + 1 + (c.Message ? 1 : 0));
    EXPECT_TRUE(f.ImportImageTools.empty());
    EXPECT_EQ(f.PolygonChart1->SeriesCount(), seriesBefore);
  }
  // The dialog has its own filter and file name back.
  EXPECT_EQ(f.OpenDialog1->FileName, AppTest::ExampleFile("wenner.k2d"));
  EXPECT_NE(f.OpenDialog1->Filter, "Import data|*.dat;*.sec");
}

// Corners or points far from everything (1e308 m, nan) would place a picture or a
// curve where no chart can show it: refused, and the line named.
TEST_F(OverlaysAppTest, FarCornersAreRefusedAndFarPointsSkippedWithTheirLine) {
  TMainForm& f = OpenWenner();
  const size_t seriesBefore = f.PolygonChart1->SeriesCount();
  TwoColourPicture("good.bmp");
  struct TCase {
    std::string Name, Text, Told;
  };
  // 1e308 is a finite double and fails on the distance limit, while nan fails as no number at all,
  // so the two messages differ. The second file has \r\n line ends, which must change neither the
  // line number nor the quoted text.
  const TCase pictures[] = {
      {"far.sec", "good.bmp\n-1e308 -1e308 1e308 1e308\n",
       "far.sec, line 2: the picture's corner position -1e+308 is beyond 1e+07 m"},
      {"nan.sec", "good.bmp\r\n0 nan 10 10\r\n", "nan.sec, line 2: the picture's corner nan is no finite number"},
  };
  for (const TCase& c : pictures) {
    SCOPED_TRACE(c.Name);
    Import(f, Write(c.Name, c.Text), true);
    EXPECT_EQ(Seam.Prompts().back().Text, c.Told);
    EXPECT_TRUE(f.ImportImageTools.empty());
    EXPECT_EQ(f.PolygonChart1->SeriesCount(), seriesBefore);
  }
  Import(f, Write("far.dat", "0 10\n1e308 20\n5 20\n-inf 3\n"), true);
  EXPECT_EQ(Seam.Prompts().back().Text,
            "far.dat: the curve was imported without these points:\n"
            "line 2: position 1e+308 is beyond 1e+07 m; the point is skipped.\n"
            "line 4: -inf is no finite number; the point is skipped.");
  ASSERT_TRUE(f.ImportSeries);
  EXPECT_EQ(f.ImportSeries->Count(), 2);
  EXPECT_EQ(f.ImportPoints, (arofcomplexM{{0, 10}, {5, 20}}));
  Import(f, Write("one.dat", "0 10\n1e308 20\n"), true);
  EXPECT_EQ(Seam.Prompts().back().Text,
            "one.dat: fewer than two points (x and y per line); nothing was imported.\n"
            "line 2: position 1e+308 is beyond 1e+07 m; the point is skipped.");
  // The refused file leaves the curve of far.dat in place with its two points.
  EXPECT_EQ(f.ImportSeries->Count(), 2);
}

// A chart file as the picture of a sec file, with the points of its first series
// damaged: the picture is placed with what could be read, the other series keeps its
// points, and the user hears the chart reader's reason.
TEST_F(OverlaysAppTest, AChartPictureWithDamagedSeriesDataIsPlacedAndTheDamageIsTold) {
  TMainForm& f = OpenWenner();
  {
    // The chart is created without an owner, so it has to be freed by hand once its bytes have
    // been copied out of the stream.
    TChart* chart = Create<TChart>(nullptr);
    for (const char* title : {"first", "second"}) {
      auto* series = Create<TLineSeries>(chart);
      series->SetParentChart(chart);
      series->SetTitle(title);
      // The y values are 1, 4 and 9; the 9 is looked for at index 2 of the undamaged series at the
      // end.
      for (double x : {1.0, 2.0, 3.0}) series->AppendPoint(x, x * x);
    }
    std::string bytes;
    {
      TMemoryStream stream;
      PlotStore::WritePlotStream(chart, stream, true, false);
      bytes = stream.DataString();
    }
    chart->Free();
    // The flags byte that opens the first series' point record.
    const size_t data = bytes.find(std::string("\x04" "Data\x0a", 6));
    // The literal is split after \x04 because D and a are hex digits and would be read into the
    // escape. Without this check a failed search would wrap round: npos + 6 + 4 is 9, and an
    // unrelated byte would be overwritten.
    ASSERT_NE(data, std::string::npos);
    // The 6 steps over the bytes searched for and the 4 over those before the flags byte. 0xff is
    // 255, outside the 0 to 15 that the reader allows. The search stops at the first match, so the
    // second series stays whole.
    bytes[data + 6 + 4] = '\xff';
    Write("section.chf", bytes);
  }
  const size_t prompts = Seam.Prompts().size();
  Import(f, Write("section.sec", "section.chf\n0 0 10 10\n"), true);
  // Two prompts are the file dialog and the one message about the damage.
  ASSERT_EQ(Seam.Prompts().size(), prompts + 2);
  const std::string& told = Seam.Prompts().back().Text;
  EXPECT_NE(told.find("section.chf"), std::string::npos) << told;
  EXPECT_NE(told.find("Series Data: unknown flags 255 (allowed: 0 to 15)."), std::string::npos) << told;
  ASSERT_EQ(f.ImportImageTools.size(), 1u);
  // The placed picture must still be a chart and not a flat image, since its series are inspected
  // below.
  const auto* image = dynamic_cast<const TChartImage*>(f.ImportImageTools[0]->Picture()->GetGraphic());
  ASSERT_NE(image, nullptr);
  TCustomChart& read = *image->GetChart();
  ASSERT_EQ(read.SeriesCount(), 2);
  EXPECT_EQ(read.GetSeries(0)->GetTitle(), "first");
  // The damaged series stays in the chart with its title but without points, so the second series
  // keeps its index.
  EXPECT_EQ(read.GetSeries(0)->Count(), 0);
  EXPECT_EQ(read.GetSeries(1)->GetTitle(), "second");
  ASSERT_EQ(read.GetSeries(1)->Count(), 3);
  EXPECT_DOUBLE_EQ(read.GetSeries(1)->YValues()->GetValue(2), 9.0);
}

// A picture of a sec file that its reader refuses: the message names the picture file
// and gives the reader's reason, and nothing is added.
TEST_F(OverlaysAppTest, ARefusedPictureIsToldWithItsFile) {
  TMainForm& f = OpenWenner();
  std::string chart;
  {
    TChart* source = Create<TChart>(nullptr);
    auto* series = Create<TLineSeries>(source);
    series->SetParentChart(source);
    for (double x : {1.0, 2.0, 3.0}) series->AppendPoint(x, x * x);
    TMemoryStream stream;
    PlotStore::WritePlotStream(source, stream, true, false);
    chart = stream.DataString();
    source->Free();
  }
  const std::string bitmap = [] {
    TBitmap b;
    b.SetSize(8, 8);
    std::vector<uint8_t> bytes = b.SaveToBytes();
    // Width -5, height 0.
    const uint8_t size[8] = {0xFB, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
    // In a BMP file the width starts at byte 18, after the 14-byte file header and the 4-byte size
    // of the next header, and the height follows at byte 22. Both are little-endian, so FB FF FF
    // FF is -5. The rest of the file stays as it was saved.
    std::copy(std::begin(size), std::end(size), bytes.begin() + 18);
    return std::string(bytes.begin(), bytes.end());
  }();
  // Half of the chart's bytes still begin as a chart stream does, so reading starts and then runs
  // out of data.
  const struct {
    const char* Picture;
    std::string Bytes;
    const char* Reason;
  } cases[] = {
      {"cut short.chf", chart.substr(0, chart.size() / 2), "Stream read error: the component stream ends early"},
      {"no size.bmp", bitmap, "Bitmap picture has an invalid size -5 x 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Picture);
    const std::string picture = Write(c.Picture, c.Bytes);
    const size_t prompts = Seam.Prompts().size();
    Import(f, Write("picture.sec", std::string(c.Picture) + "\n0 0 10 10\n"), true);
    ASSERT_EQ(Seam.Prompts().size(), prompts + 2);
    const std::string& told = Seam.Prompts().back().Text;
    // rfind with position 0 can match only at the very start, so this tests the beginning of the
    // message and leaves open what follows the reason.
    EXPECT_EQ(told.rfind("Cannot read the picture \"" + picture + "\": " + c.Reason, 0), 0u) << told;
    EXPECT_TRUE(f.ImportImageTools.empty());
  }
}

// Follows one curve through its life: hidden in the pseudosection view, shown in the graphics
// plot, kept when a bad file is imported, and given its changed colour again in a new window.
TEST_F(OverlaysAppTest, CurveIsDrawnOnlyInGraphicsPlotAndKeepsItsRestyledLook) {
  TMainForm& f = OpenWenner();
  f.Pseudosection1Click(nullptr);
  // The four lines try a space and a tab as separators and a decimal comma. The line "note" holds
  // no numbers and is passed over, so three points remain and 5,5 is read as 5.5.
  const std::string curve = Write("profile.dat", "0 10\n5,5\t20\nnote\n9 30\n");
  Import(f, curve);
  ASSERT_TRUE(f.ImportSeries);
  TLineSeries& s = *f.ImportSeries;
  EXPECT_FALSE(s.GetActive());
  EXPECT_EQ(s.GetSeriesColor(), clRed);
  EXPECT_EQ(s.Pointer()->GetStyle(), TSeriesPointerStyle::psCircle);
  EXPECT_EQ(s.Pointer()->GetHorizSize(), 2);
  EXPECT_EQ(s.Pointer()->GetVertSize(), 2);
  EXPECT_EQ(s.Pointer()->GetColor(), clWhite);
  ASSERT_EQ(s.Count(), 3);
  EXPECT_DOUBLE_EQ(s.GetXValue(1), 5.5);
  // The file name labels only the last point, so the curve is named once, at its end.
  EXPECT_EQ(s.Labels().GetLabel(2), "profile.dat");
  EXPECT_EQ(s.Labels().GetLabel(0), "");
  f.Graphicsplot1Click(nullptr);
  EXPECT_TRUE(f.ImportSeries->GetActive());
  EXPECT_TRUE(f.PseudoSection2d2->RightAxis()->GetVisible());
  // A file of one point changes nothing.
  Import(f, Write("one.dat", "1 2\n"), true);
  // One point is too few for a curve, so the earlier one keeps its three points in the series and
  // in ImportPoints.
  EXPECT_EQ(f.ImportSeries->Count(), 3);
  EXPECT_EQ(f.ImportPoints.size(), 3u);
  // A restyled curve comes back at the next import and after a restart.
  f.ImportSeries->SetSeriesColor(clLime);
  Import(f, curve);
  EXPECT_EQ(f.ImportSeries->GetSeriesColor(), clLime);
  // The window is asked to close, closed and opened anew, so the lime colour seen in g must come
  // from settings kept outside the first window. From here on f and s must not be used.
  EXPECT_TRUE(QueryClose());
  CloseForm();
  TMainForm& g = OpenWenner();
  Import(g, curve);
  ASSERT_TRUE(g.ImportSeries);
  EXPECT_EQ(g.ImportSeries->GetSeriesColor(), clLime);
}

TEST_F(OverlaysAppTest, WorksheetStacksTheThreeChartsAtTheModelWidth) {
  TMainForm& f = OpenWenner();
  // The sections are wider than the model chart, so cutting them at 600 shows, and the three
  // heights differ, so a band in the wrong place or order would not match.
  f.PseudoSection2d1->SetBounds(800, 150);
  f.PseudoSection2d2->SetBounds(800, 120);
  f.PolygonChart1->SetBounds(600, 200);
  const std::string file = (Dir / "sheet.bmp").string();
  std::string problem;
  ASSERT_TRUE(f.SaveSectionPicture(file, false, problem));
  QImage sheet;
  ASSERT_TRUE(sheet.load(QString::fromStdString(file)));
  EXPECT_EQ(sheet.width(), 600);
  EXPECT_EQ(sheet.height(), 150 + 120 + 200);
  // Each band is the chart's own picture on white, cut at the model's width.
  int top = 0;
  // The order is that of the worksheet from top to bottom. The casts give the list one common
  // pointer type, which the loop needs to deduce its type.
  for (TCustomPlotPanel* band : {static_cast<TCustomPlotPanel*>(f.PseudoSection2d1),
                                 static_cast<TCustomPlotPanel*>(f.PseudoSection2d2),
                                 static_cast<TCustomPlotPanel*>(f.PolygonChart1)}) {
    const auto own = Draw(*band);
    // Both images are converted to RGB32, so that the pixel format of the loaded file does not
    // enter the comparison.
    const QImage expected = own->Image().copy(0, 0, 600, band->GetHeight()).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(sheet.copy(0, top, 600, band->GetHeight()).convertToFormat(QImage::Format_RGB32), expected);
    top += band->GetHeight();
  }
  // A file that cannot be written is said and the old one stays.
  const std::string locked = (Dir / "locked").string();
  // A folder already has the name the picture is to be saved under, so the write fails with
  // EISDIR, and the folder must still be there afterwards.
  fs::create_directories(locked);
  EXPECT_FALSE(f.SaveSectionPicture(locked, false, problem));
  EXPECT_EQ(problem, "Cannot write the file \"" + locked + "\": " + std::strerror(EISDIR) + ".");
  EXPECT_TRUE(fs::is_directory(locked));
}

}  // namespace

namespace {

// Saves through the Save button, where the filter index returned by the dialog selects the
// worksheet picture, first to a good path and then into a folder that does not exist.
TEST_F(OverlaysAppTest, SaveWritesTheWorksheetAndReportsAFileItCannotWrite) {
  TMainForm& f = OpenWenner();
  const std::string file = (Dir / "sheet.bmp").string();
  Seam.AnswerFileDialog(TFileDialogResult{{file}, Survey::saveWorksheetPicture});
  f.SpeedButton2->Click();
  QImage sheet;
  ASSERT_TRUE(sheet.load(QString::fromStdString(file)));
  EXPECT_EQ(sheet.width(), f.PolygonChart1->GetWidth());
  const std::string unwritable = (Dir / "no" / "such" / "folder" / "sheet.bmp").string();
  Seam.AnswerFileDialog(TFileDialogResult{{unwritable}, Survey::saveWorksheetPicture});
  Seam.AnswerMessage(mrOk);
  // After the failure message the command asks for a name again. The empty answer cancels that
  // dialog and ends the command.
  Seam.AnswerFileDialog(std::nullopt);  // the dialog again, for another name
  f.SpeedButton2->Click();
  // The last prompts are the dialog, the message and the dialog again, so the message is the
  // second from the end.
  EXPECT_EQ(Seam.Prompts()[Seam.Prompts().size() - 2].Text,
            "Cannot write the file \"" + unwritable + "\": its folder \"" + (Dir / "no" / "such" / "folder").string() +
                "\" takes no new file (" + std::strerror(ENOENT) + "). Nothing was saved; save under another name.");
  EXPECT_FALSE(fs::exists(unwritable));
}

}  // namespace

}  // namespace OverlaysTest
