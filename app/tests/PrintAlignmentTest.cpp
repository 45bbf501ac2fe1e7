// The page of the print preview and of the print lines the plot areas of its bands
// up as the window does: one x of the survey stands at one horizontal place on
// paper and on the sheet in the observed section, the calculated section and the
// model.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "chart/series/PlotPrevi.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/PdfRender.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace PrintAlignmentTest {

namespace fs = std::filesystem;

// The band of rows each chart takes on the page: its top and bottom print margins
// in percent of the page height.
struct TBand {
  const char* Name;
  int Top, Bottom;
};
const std::vector<TBand> ThreeBands = {{"observed section", 5, 70}, {"calculated section", 35, 40}, {"model", 65, 10}};
// A survey without observed data: the calculated section and the model.
const std::vector<TBand> TwoBands = {{"calculated section", 5, 60}, {"model", 60, 5}};

// A pixel of a line or a tick of the axes: black or grey, not a colour of the data.
bool AxisInk(QRgb Pixel) {
  const int lo = std::min({qRed(Pixel), qGreen(Pixel), qBlue(Pixel)}),
            hi = std::max({qRed(Pixel), qGreen(Pixel), qBlue(Pixel)});
  return hi - lo < 40 && qGray(Pixel) < 170;
}

// The columns of the ticks of a band's bottom axis on a page picture, from left to
// right: the lowest row of the band crossed by a long axis line is the axis; the
// ticks hang below it.
std::vector<int> BottomTicks(const QImage& Page, const TBand& Band) {
  const int top = Page.height() * Band.Top / 100, bottom = Page.height() - Page.height() * Band.Bottom / 100;
  auto longestRun = [&](int Y, int& From, int& To) {
    int run = 0, longest = 0;
    for (int x = 0; x < Page.width(); ++x) {
      run = AxisInk(Page.pixel(x, Y)) ? run + 1 : 0;
      if (run > longest) longest = run, To = x, From = x - run + 1;
    }
    return longest;
  };
  int axis = -1, from = 0, to = 0;
  for (int y = bottom - 1; y >= top && axis < 0; --y)
    if (longestRun(y, from, to) >= Page.width() / 2) axis = y;
  std::vector<int> ticks;
  if (axis < 0) return ticks;
  // A little below the axis line, within the ticks' length at either size.
  const int row = axis + std::max(2, Page.height() / 1000);
  for (int x = from; x <= to; ++x) {
    if (!AxisInk(Page.pixel(x, row))) continue;
    const int start = x;
    while (x + 1 <= to && AxisInk(Page.pixel(x + 1, row))) ++x;
    ticks.push_back((start + x) / 2);
  }
  return ticks;
}

class PrintAlignmentTest : public AppTest::FolderFixture {
protected:
  PrintAlignmentTest() : FolderFixture("kv_printalign") {}
  void SetUp() override {
    FolderFixture::SetUp();
    SetPrinter(nullptr);
  }
  void TearDown() override {
    SetPrinter(nullptr);
    FolderFixture::TearDown();
  }
  // A gradient-array field file whose section and model axes take different room.
  TMainForm& OpenWenner() {
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 1000, 800);
    OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
    f.SpeedButton6->Click();  // calculated data in the lower section
    return f;
  }
  // File > Print preview: the sheet rendered as the dialog saves it and, with the PDF
  // printer chosen, the page printed into Name.
  std::string PrintPage(TMainForm& F, const std::string& Name, QImage& Sheet) {
    const std::string file = (Dir / Name).string();
    Seam.AnswerModal([&](TForm& Form) {
      auto& d = dynamic_cast<TChartPreview&>(Form);
      d.CBPrinters->SetItemIndex(d.CBPrinters->Items()->IndexOf(PdfPrinterName));
      d.PrinterChosen();
      d.Orientation->SetItemIndex(0);
      d.OrientationClicked();
      d.SetClientWidth(1000);
      d.SetClientHeight(1300);
      Sheet = d.SheetBitmap()->Image().convertToFormat(QImage::Format_RGB32);
      d.BPrint->Click();
      return mrOk;
    });
    Seam.AnswerFileDialog(TFileDialogResult{{file}, 1});
    F.Printpreview1->Click();
    EXPECT_EQ(Seam.Pending(), 0u);
    return file;
  }
  // Every band's bottom axis has its ticks (one x each) in the same columns as the
  // model's (the last band), within Tolerance.
  static void ExpectBandsAligned(const QImage& Page, const std::vector<TBand>& Bands, int Tolerance, const char* What) {
    const std::vector<int> model = BottomTicks(Page, Bands.back());
    ASSERT_GE(model.size(), 3u) << What;
    for (size_t k = 0; k + 1 < Bands.size(); ++k) {
      const std::vector<int> section = BottomTicks(Page, Bands[k]);
      ASSERT_EQ(section.size(), model.size()) << What << ": " << Bands[k].Name;
      for (size_t i = 0; i < model.size(); ++i)
        EXPECT_NEAR(section[i], model[i], Tolerance) << What << ": " << Bands[k].Name << " tick " << i;
    }
  }
  // The page printed and shown on the sheet has its bands lined up.
  void ExpectPageAligned(TMainForm& F, const std::vector<TBand>& Bands, const std::string& Name) {
    QImage sheet;
    const std::string pdf = PrintPage(F, Name + ".pdf", sheet);
    ASSERT_TRUE(fs::exists(pdf));
    // Rendered at the printer's 300 dpi, one pixel of the picture is one device pixel.
    ASSERT_EQ(Printer().GetResolution(), 300);
    const QImage page = PdfRender::RenderPdf(pdf, 300);
    ASSERT_FALSE(page.isNull());
    if (const char* shots = std::getenv("KV_PRINT_SHOTS")) {
      page.save(QString(shots) + "/" + QString::fromStdString(Name) + "-page.png");
      sheet.save(QString(shots) + "/" + QString::fromStdString(Name) + "-sheet.png");
    }
    ExpectBandsAligned(page, Bands, 1, "printed page");
    ASSERT_FALSE(sheet.isNull());
    ExpectBandsAligned(sheet, Bands, 1, "preview sheet");
  }
};

TEST_F(PrintAlignmentTest, OneXStandsAtOnePlaceInEveryBandOfThePrintedPageAndTheSheet) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
  TMainForm& f = OpenWenner();
  ASSERT_TRUE(f.CalculatedReady);
  // The bands share the x range, so lining their plot areas up lines every x up.
  const double xMin = f.PolygonChart1->BottomAxis()->GetMinimum(), xMax = f.PolygonChart1->BottomAxis()->GetMaximum();
  for (TChart* section : {static_cast<TChart*>(f.PseudoSection2d1), static_cast<TChart*>(f.PseudoSection2d2)}) {
    EXPECT_EQ(section->BottomAxis()->GetMinimum(), xMin);
    EXPECT_EQ(section->BottomAxis()->GetMaximum(), xMax);
  }
  ExpectPageAligned(f, ThreeBands, "three-bands");
}

TEST_F(PrintAlignmentTest, ACreatedSurveyPrintsItsCalculatedSectionOverTheModel) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  CreateSurveyThroughMenu(f);
  ASSERT_TRUE(f.CalculatedReady);
  ASSERT_FALSE(f.ObservedLoaded);
  ExpectPageAligned(f, TwoBands, "two-bands");
}

// The plot area of a picture as fractions of its width and height: the longest
// horizontal run of axis ink (the bottom axis line) gives left and right, the
// longest vertical run (the left axis line) top and bottom.
struct TPlotFraction {
  double Left = 0, Right = 0, Top = 0, Bottom = 0;
};
TPlotFraction PlotFraction(const QImage& Page) {
  TPlotFraction F;
  int longest = 0;
  for (int y = 0; y < Page.height(); ++y)
    for (int x = 0, run = 0; x < Page.width(); ++x) {
      run = AxisInk(Page.pixel(x, y)) ? run + 1 : 0;
      if (run > longest)
        longest = run, F.Left = double(x - run + 1) / Page.width(), F.Right = double(x + 1) / Page.width();
    }
  longest = 0;
  for (int x = 0; x < Page.width(); ++x)
    for (int y = 0, run = 0; y < Page.height(); ++y) {
      run = AxisInk(Page.pixel(x, y)) ? run + 1 : 0;
      if (run > longest)
        longest = run, F.Top = double(y - run + 1) / Page.height(), F.Bottom = double(y + 1) / Page.height();
    }
  return F;
}

// A section's own print preview (its pop-up's "Print preview") shows the plot where
// the printer puts it: the same share of the sheet as of the printed page, in both
// orientations.
TEST_F(PrintAlignmentTest, ASectionsOwnPreviewShowsItsPlotWhereThePageHasIt) {
  if (QStandardPaths::findExecutable("pdftoppm").isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
  TMainForm& f = OpenWenner();
  ASSERT_TRUE(f.CalculatedReady);
  TPseudoSection2d& section = *f.PseudoSection2d1;
  // The sheet drawn directly and, with "Smooth" on, as a resampled picture.
  const struct {
    const char* Name;
    int Orientation;
    bool Smooth;
  } Cases[] = {{"portrait", 0, false}, {"landscape", 1, false}, {"portrait-smooth", 0, true}, {"landscape-smooth", 1, true}};
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.Name);
    const std::string pdf = (Dir / (std::string("section-") + c.Name + ".pdf")).string();
    QImage sheet;
    Seam.AnswerModal([&](TForm& Form) {
      auto& d = dynamic_cast<TChartPreview&>(Form);
      d.CBPrinters->SetItemIndex(d.CBPrinters->Items()->IndexOf(PdfPrinterName));
      d.PrinterChosen();
      d.Orientation->SetItemIndex(c.Orientation);
      d.OrientationClicked();
      d.SetClientWidth(1000);
      d.SetClientHeight(900);
      d.PlotPreviewPanel1->Margins()->SetVisible(false);
      d.CheckBox1->SetChecked(c.Smooth);
      EXPECT_EQ(d.PlotPreviewPanel1->GetAsBitmap(), c.Smooth);
      // Inside the sheet's outline.
      const QImage whole = d.SheetBitmap()->Image().convertToFormat(QImage::Format_RGB32);
      sheet = whole.copy(1, 1, whole.width() - 2, whole.height() - 2);
      d.BPrint->Click();
      return mrOk;
    });
    Seam.AnswerFileDialog(TFileDialogResult{{pdf}, 1});
    section.PopupClick(section.PopupMenu->Items()->GetItem(4));
    EXPECT_EQ(Seam.Pending(), 0u);
    ASSERT_TRUE(fs::exists(pdf));
    // The printer's page is the paper inside its 5 mm margins.
    constexpr int Dpi = 100, Margin = (5 * Dpi * 10 + 127) / 254;
    const QImage paper = PdfRender::RenderPdf(pdf, Dpi);
    ASSERT_FALSE(paper.isNull());
    const QImage page = paper.copy(Margin, Margin, paper.width() - 2 * Margin, paper.height() - 2 * Margin);
    ASSERT_FALSE(sheet.isNull());
    if (const char* shots = std::getenv("KV_PRINT_SHOTS")) {
      page.save(QString(shots) + "/section-" + c.Name + "-page.png");
      sheet.save(QString(shots) + "/section-" + c.Name + "-sheet.png");
    }
    // The sheet has the page's aspect.
    EXPECT_NEAR(double(sheet.width()) / sheet.height(), double(page.width()) / page.height(), 0.01);
    const TPlotFraction onPage = PlotFraction(page), onSheet = PlotFraction(sheet);
    const struct {
      const char* Edge;
      double Page, Sheet;
    } Edges[] = {{"left", onPage.Left, onSheet.Left},
                 {"right", onPage.Right, onSheet.Right},
                 {"top", onPage.Top, onSheet.Top},
                 {"bottom", onPage.Bottom, onSheet.Bottom}};
    EXPECT_GT(onPage.Right - onPage.Left, 0.5);
    for (const auto& e : Edges) EXPECT_NEAR(e.Sheet, e.Page, 0.01) << e.Edge;
  }
}

}  // namespace PrintAlignmentTest
