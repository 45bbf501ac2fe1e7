// The print-preview dialog and its entry points, driven through the scripted seam.
#include <algorithm>

#include "chart/series/tests/ExportFixture.h"

#include "chart/series/PlotBmpOptions.h"
#include "chart/series/PlotPrevi.h"
#include "platform/gdi/ImageFiles.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/ScriptedUserSeam.h"

namespace PreviewDialogTests {

using namespace ExportTest;

namespace {

// Each test queues its answers in Seam first and then calls the entry point, which opens the
// dialog. The queued lambda runs while the form is up, so checks on the controls belong inside it.
// What the chart or the printer keeps afterwards is checked once the call has returned.
class PreviewDialog : public ExportTestBase {
protected:
  void SetUp() override {
    ExportTestBase::SetUp();
    // An unscripted request becomes a test failure here. The opposite case, an answer that was
    // never asked for, shows up in Pending().
    Seam.OnUnexpected = [](const std::string& S) { ADD_FAILURE() << S; };
    Chart.SetBounds(400, 250);
  }
  void UsePdf() { Guard = std::make_unique<PdfPrinter>(Path("page.pdf"), 100, TPrinterOrientation::poPortrait); }
  // Guard is a member of this class, so without the reset it would live until the fixture is
  // destroyed, after the base TearDown has already run.
  void TearDown() override {
    Guard.reset();
    ExportTestBase::TearDown();
  }
  // The cast is to a reference, so a form of another type throws std::bad_cast instead of giving a
  // null pointer that the caller would have to check.
  static TChartPreview& Dialog(TForm& F) { return dynamic_cast<TChartPreview&>(F); }
  // Some callers drop the bitmap and paint only so that the sheet and panel rectangles they read
  // next belong to the current printer page.
  static std::unique_ptr<TBitmap> PaintSheet(TChartPreview& D) {
    TPlotPreviewPanel& P = *D.PlotPreviewPanel1;
    auto B = std::make_unique<TBitmap>(P.GetWidth(), P.GetHeight());
    P.DrawTo(*B->GetCanvas(), P.PanelRect());
    return B;
  }
  TScriptedUserSeam Seam;
  SamplePanel Chart;
  std::unique_ptr<PdfPrinter> Guard;
};

TEST_F(PreviewDialog, MarginEditsRefuseOppositeMarginsReachingTheWholePage) {
  UsePdf();
  // The starting values differ from the 15 % expected below, so the check shows that the margins
  // were computed on opening and not just carried over.
  Chart.PrintMargins = TRect(3, 3, 3, 3);
  Seam.AnswerModal([&](TForm& F) {
    TChartPreview& D = Dialog(F);
    EXPECT_EQ(D.GetCaption(), "Kelm Print Preview");
    EXPECT_TRUE(D.CBProp->GetChecked());
    EXPECT_TRUE(D.BPrint->GetEnabled());
    EXPECT_EQ(D.Orientation->GetItemIndex(), 1);  // the printer is turned to landscape on show
    // Proportional margins: 15 % on the sides of a wide chart, the rest computed.
    EXPECT_EQ(Chart.PrintMargins.Left, 15);
    EXPECT_EQ(D.SELeftMa->GetText(), "15");
    EXPECT_EQ(D.SETopMa->GetText(), std::to_string(Chart.PrintMargins.Top));
    EXPECT_FALSE(D.BReset->GetEnabled());

    // Setting the text is enough to apply it: the chart's margin changes, proportional mode ends
    // in both the check box and the chart, and Reset becomes available.
    D.SEBotMa->SetText("40");
    EXPECT_EQ(Chart.PrintMargins.Bottom, 40);
    EXPECT_FALSE(D.CBProp->GetChecked());
    EXPECT_FALSE(Chart.PrintProportional);
    EXPECT_TRUE(D.BReset->GetEnabled());
    // Top was computed for the page, so it is remembered here to check that the refused value
    // leaves both the chart and the edit at it.
    const int32_t Top = Chart.PrintMargins.Top;
    D.SETopMa->SetText("60");  // 60 + 40 is the whole page
    EXPECT_EQ(Chart.PrintMargins.Top, Top);
    EXPECT_EQ(D.SETopMa->GetText(), std::to_string(Top));
    // 59 + 40 = 99 leaves one percent of the page, so this is the largest top margin accepted
    // beside a bottom margin of 40.
    D.SETopMa->SetText("59");
    EXPECT_EQ(Chart.PrintMargins.Top, 59);

    D.BReset->Click();
    EXPECT_EQ(Chart.PrintMargins, D.SavedMargins);
    EXPECT_EQ(D.SEBotMa->GetText(), std::to_string(D.SavedMargins.Bottom));
    EXPECT_FALSE(D.BReset->GetEnabled());
    // A last edit after the reset gives the check behind the dialog a value that neither the
    // opening nor the reset produced.
    D.SEBotMa->SetText("30");
    return mrOk;
  });
  PlotPrevi::ShowChartPreview(nullptr, &Chart);
  EXPECT_EQ(Chart.PrintMargins.Bottom, 30);  // the chart keeps what the dialog left
  // Zero pending answers proves that the lambda ran. Had no dialog opened, its expectations would
  // have been skipped without a failure.
  EXPECT_EQ(Seam.Pending(), 0u);
}

TEST_F(PreviewDialog, OpeningKeepsTheDetailUntilTheBarIsMoved) {
  UsePdf();
  // The bar covers -100 to 0: a larger value shows at its "Normal" end, a value
  // inside at its own place; opening and closing changes neither.
  for (const int32_t Stored : {40, -30, 0}) {
    SCOPED_TRACE(Stored);
    Chart.PrintResolution = Stored;
    Seam.AnswerModal([&](TForm& F) {
      TChartPreview& D = Dialog(F);
      // The position is the detail plus 100, capped at the end of the bar: 40 gives 140 and shows
      // as 100, -30 shows as 70, and 0 as 100.
      EXPECT_EQ(D.Resolution->GetPosition(), std::min(Stored + 100, 100));
      EXPECT_EQ(Chart.PrintResolution, Stored);
      PaintSheet(D);
      return mrOk;
    });
    PlotPrevi::ShowChartPreview(nullptr, &Chart);
    EXPECT_EQ(Chart.PrintResolution, Stored);
  }
  // Moving the bar sets the detail.
  Chart.PrintResolution = 40;
  Seam.AnswerModal([&](TForm& F) {
    // Position 70 means 70 - 100 = -30, which replaces the stored 40 although that value lies
    // outside the bar.
    Dialog(F).Resolution->SetPosition(70);
    return mrOk;
  });
  PlotPrevi::ShowChartPreview(nullptr, &Chart);
  EXPECT_EQ(Chart.PrintResolution, -30);
}

TEST_F(PreviewDialog, DraggingOnTheSheetUpdatesTheEditsAndClearsProportional) {
  UsePdf();
  Seam.AnswerModal([&](TForm& F) {
    TChartPreview& D = Dialog(F);
    PaintSheet(D);
    TPlotPreviewPanel& P = *D.PlotPreviewPanel1;
    const TRect R = P.PanelPaperRect(&Chart);
    // Half the height keeps the press on the left edge and away from the corners, which would drag
    // two margins at once.
    const int32_t Y = (R.Top + R.Bottom) / 2;
    P.MouseMove({}, R.Left, Y);
    P.MouseDown(TMouseButton::mbLeft, {}, R.Left, Y);
    P.MouseMove({TShiftStateItem::ssLeft}, R.Left + 40, Y);
    P.MouseUp(TMouseButton::mbLeft, {}, R.Left + 40, Y);
    EXPECT_GT(Chart.PrintMargins.Left, 15);
    EXPECT_EQ(D.SELeftMa->GetText(), std::to_string(Chart.PrintMargins.Left));
    EXPECT_EQ(D.SERightMa->GetText(), std::to_string(Chart.PrintMargins.Right));
    EXPECT_FALSE(D.CBProp->GetChecked());
    EXPECT_FALSE(Chart.PrintProportional);
    // Unlike a typed margin, a dragged one does not enable Reset.
    EXPECT_FALSE(D.BReset->GetEnabled());  // left as it was
    return mrOk;
  });
  PlotPrevi::ShowChartPreview(nullptr, &Chart);
}

TEST_F(PreviewDialog, SavedPageIsWrittenAsSixteenBitPngUnderTheChosenNameAndShowsTheChart) {
  UsePdf();
  TBMPExportFormat Bmp;
  Bmp.SetPanel(&Chart);
  // The comma expression sets width and height before Bitmap() renders, so the reference has the
  // chart's own 400 x 250 size.
  const std::unique_ptr<TBitmap> Reference = (Bmp.Width = 400, Bmp.Height = 250, Bmp.Bitmap());
  TRect Sheet, Place;
  Seam.AnswerModal([&](TForm& F) {
    TChartPreview& D = Dialog(F);
    // The margin lines are switched off so that they do not count in the picture comparison below.
    D.ShowMargins->SetChecked(false);
    // This asks for a file name. The answer is queued further down, but still before
    // ShowChartPreview runs this lambda.
    D.SaveClick();
    Sheet = D.PlotPreviewPanel1->PaperRect;
    Place = D.PlotPreviewPanel1->PanelPaperRect(&Chart);
    return mrOk;
  });
  // A name without extension takes the chosen type's.
  Seam.AnswerFileDialog(TFileDialogResult{{Path("page")}, 2});
  PlotPrevi::ShowChartPreview(nullptr, &Chart);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("page.bmp"))));
  const std::vector<uint8_t> Bytes = ImageFiles::ReadFileBytes(Path("page.png"));
  // An ASSERT, because the fixed offsets read next only make sense in a PNG file.
  ASSERT_EQ(ImageFiles::DetectKind(Bytes), ImageFiles::TImageKind::Png);
  // Written as a BMP file and turned into PNG: truecolour RGB of 16 bits per sample.
  EXPECT_EQ(Bytes[24], 16);  // IHDR bit depth
  // In a PNG, 8 signature bytes, 4 of chunk length, 4 of chunk type and 4 each for width and
  // height put the bit depth at offset 24 and the colour type at 25.
  EXPECT_EQ(Bytes[25], 2);   // IHDR colour type
  QImage Page;
  ASSERT_TRUE(Page.loadFromData(Bytes.data(), int(Bytes.size())));
  EXPECT_EQ(Page.width(), Sheet.Right - Sheet.Left);
  EXPECT_EQ(Page.height(), Sheet.Bottom - Sheet.Top);
  // Place is in the preview control's coordinates while the saved picture begins at the sheet's
  // corner. With a sheet starting at x = 4, a chart at x = 67 is found at 63 in the file.
  const QRect Area(Place.Left - Sheet.Left, Place.Top - Sheet.Top, Place.Right - Place.Left, Place.Bottom - Place.Top);
  EXPECT_GE(SameCells(ToImage(*Reference), Page.copy(Area)), 0.9);
}

TEST_F(PreviewDialog, PagesOfTwoAndThreeChartsStackTheChartsWithoutOptions) {
  UsePdf();
  SamplePanel Second(nullptr, clFuchsia), Model(nullptr, clYellow);
  for (SamplePanel* P : {&Second, &Model}) P->SetBounds(400, 250);
  struct TCase {
    std::vector<TCustomPlotPanel*> Charts;
    std::vector<TRect> Margins;
  };
  // Margins are percentages in the order left, top, right, bottom. Three charts take the bands
  // 5-30, 35-60 and 65-90 % of the height; two charts take 5-40 and 60-95 %.
  const TCase Cases[] = {
      {{&Chart, &Second, &Model}, {TRect(10, 5, 10, 70), TRect(10, 35, 10, 40), TRect(10, 65, 10, 10)}},
      {{&Chart, &Model}, {TRect(10, 5, 10, 60), TRect(10, 60, 10, 5)}},
  };
  TForm* Main = Create<TForm>(nullptr);
  for (const TCase& C : Cases) {
    Seam.AnswerModal([&](TForm& F) {
      TChartPreview& D = Dialog(F);
      EXPECT_EQ(D.GetCaption(), "Print preview");
      EXPECT_FALSE(D.Panel2->GetVisible());
      EXPECT_FALSE(D.PlotPreviewPanel1->Margins()->GetVisible());
      EXPECT_FALSE(D.PlotPreviewPanel1->GetAsBitmap());
      EXPECT_FALSE(D.PlotPreviewPanel1->GetSmoothBitmap());
      TPlotPanelsList& List = D.PlotPreviewPanel1->Panels();
      EXPECT_EQ(List.Count(), int32_t(C.Charts.size()));
      auto Sheet = PaintSheet(D);
      for (size_t i = 0; i < C.Charts.size(); ++i) {
        EXPECT_EQ(List.Get(int32_t(i)), C.Charts[i]);
        EXPECT_EQ(C.Charts[i]->PrintMargins, C.Margins[i]);
        EXPECT_FALSE(C.Charts[i]->PrintProportional);
        const TRect R = D.PlotPreviewPanel1->PanelPaperRect(C.Charts[i]);
        const TColor Mark = static_cast<SamplePanel*>(C.Charts[i])->Mark;
        // A quarter of the way in from the top left lies inside the chart's own colour mark, so a
        // chart drawn in another's band fails here. The mask drops the byte above the three colour
        // bytes.
        EXPECT_EQ(Sheet->GetPixelColor(R.Left + (R.Right - R.Left) / 4, R.Top + (R.Bottom - R.Top) / 4) & 0xFFFFFF,
                  Mark);
      }
      return mrOk;
    });
    if (C.Charts.size() == 3)
      PlotPrevi::PreviewThreeCharts(Main, C.Charts[0], C.Charts[1], C.Charts[2]);
    else
      PlotPrevi::PreviewTwoCharts(Main, C.Charts[0], C.Charts[1]);
    EXPECT_EQ(Main->ComponentCount(), 0);  // the dialog is freed
  }
  Main->Free();
}

// The PDF printer is always in the printer list; printing with it asks for
// the file (the extension becomes .pdf), prints into it and forgets the name,
// so the next print asks again. A cancelled file dialog prints nothing.
TEST_F(PreviewDialog, PdfPrinterPrintsIntoTheFileAskedForEachTime) {
  SetPrinter(nullptr);
  // The destructor resets the printer even when an ASSERT leaves the test early, so the printer
  // chosen here does not reach later tests.
  struct TFreshPrinter {
    ~TFreshPrinter() { SetPrinter(nullptr); }
  } Fresh;
  Seam.AnswerModal([&](TForm& F) {
    TChartPreview& D = Dialog(F);
    const int32_t Pdf = D.CBPrinters->Items()->IndexOf("Print to PDF file");
    EXPECT_GE(Pdf, 0);
    D.CBPrinters->SetItemIndex(Pdf);
    D.PrinterChosen();
    EXPECT_TRUE(D.BPrint->GetEnabled());
    EXPECT_TRUE(D.Orientation->GetEnabled());
    // The two clicks use the two file answers in the order they were queued: first a name, then a
    // cancel.
    D.BPrint->Click();
    EXPECT_EQ(Printer().GetOutputFileName(), "");
    D.BPrint->Click();  // cancelled
    return mrOk;
  });
  Seam.AnswerFileDialog(TFileDialogResult{{Path("chart.txt")}, 1});
  Seam.AnswerFileDialog(std::nullopt);
  PlotPrevi::ShowChartPreview(nullptr, &Chart);
  EXPECT_EQ(Seam.Pending(), 0u);
  // The extension is appended, not exchanged: chart.txt becomes chart.txt.pdf, and no chart.txt is
  // left behind.
  const std::vector<uint8_t> Bytes = ImageFiles::ReadFileBytes(Path("chart.txt.pdf"));
  ASSERT_GE(Bytes.size(), 5u);
  EXPECT_EQ(std::string(Bytes.begin(), Bytes.begin() + 5), "%PDF-");
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Path("chart.txt"))));
}

// "Setup..." with another paper: the sheet takes its aspect at once, and the
// proportional margins, computed for the new page, are what the edits show.
// A cancelled set-up leaves sheet and margins as they were.
TEST_F(PreviewDialog, SetupChangesTheSheetAndTheProportionalMarginsShown) {
  UsePdf();
  auto AnswerSetup = [&](const char* Paper, int Orientation, bool Ok) {
    // The captures are copies because this lambda runs only when the set-up form opens, long after
    // AnswerSetup has returned.
    Seam.AnswerModal([=](TForm& F) {
      auto& S = dynamic_cast<TPrinterSetupForm&>(F);
      S.CBPaperSize->SetItemIndex(S.CBPaperSize->Items()->IndexOf(Paper));
      S.PaperSizeChosen();
      S.Orientation->SetItemIndex(Orientation);
      (Ok ? S.BOk : S.BCancel)->Click();
      return S.GetModalResult();
    });
  };
  auto SheetAspect = [](TChartPreview& D) {
    PaintSheet(D);
    const TRect& R = D.PlotPreviewPanel1->PaperRect;
    return double(R.Right - R.Left) / double(R.Bottom - R.Top);
  };
  // This answer must be queued before the set-up answers, since the preview opens first. The two
  // Setup clicks inside it then take the A5 and A3 answers in turn.
  Seam.AnswerModal([&](TForm& F) {
    TChartPreview& D = Dialog(F);
    const double Before = SheetAspect(D);  // A4 landscape
    const TRect Margins = Chart.PrintMargins;
    // A4 landscape is 297 x 210 mm; 5 mm off each side leaves a printable 287 x 200.
    EXPECT_NEAR(Before, 287.0 / 200.0, 0.01);
    D.BSetupPrinter->Click();  // cancelled
    EXPECT_EQ(SheetAspect(D), Before);
    EXPECT_EQ(Chart.PrintMargins, Margins);
    D.BSetupPrinter->Click();  // A3 portrait
    EXPECT_EQ(D.Orientation->GetItemIndex(), 0);
    // A3 portrait is 297 x 420 mm, which leaves 287 x 410 by the same rule.
    EXPECT_NEAR(SheetAspect(D), 287.0 / 410.0, 0.01);
    EXPECT_TRUE(Chart.PrintProportional);
    EXPECT_NE(Chart.PrintMargins, Margins);
    EXPECT_EQ(D.SELeftMa->GetText(), std::to_string(Chart.PrintMargins.Left));
    EXPECT_EQ(D.SETopMa->GetText(), std::to_string(Chart.PrintMargins.Top));
    EXPECT_EQ(D.SERightMa->GetText(), std::to_string(Chart.PrintMargins.Right));
    EXPECT_EQ(D.SEBotMa->GetText(), std::to_string(Chart.PrintMargins.Bottom));
    return mrOk;
  });
  AnswerSetup("A5", 1, false);
  AnswerSetup("A3", 0, true);
  PlotPrevi::ShowChartPreview(nullptr, &Chart);
  EXPECT_EQ(Seam.Pending(), 0u);
  EXPECT_EQ(Printer().GetPaperWidthMM(), 297);
}

TEST_F(PreviewDialog, BmpFileBecomesASixteenBitRgbPng) {
  TBitmap B(3, 2);
  TCanvas& C = *B.GetCanvas();
  C.Brush->SetColor(clRed);
  C.FillRect(TRect(0, 0, 1, 1));
  // A TColor holds red in its lowest byte, so 0x804020 is red 0x20, green 0x40 and blue 0x80.
  C.Brush->SetColor(static_cast<TColor>(0x804020));
  // FillRect leaves out the right and bottom edges, so this paints the single pixel (2, 1). Being
  // in the other row and column than the red one, it would reveal a flipped picture.
  C.FillRect(TRect(2, 1, 3, 2));
  B.SaveToFile(Path("pic.bmp"));
  // The conversion replaces the content under the same name, so the file is still called pic.bmp
  // and its kind must be told from its bytes.
  pngun::BmpFileToPng(Path("pic.bmp"));
  const std::vector<uint8_t> Bytes = ImageFiles::ReadFileBytes(Path("pic.bmp"));
  ASSERT_EQ(ImageFiles::DetectKind(Bytes), ImageFiles::TImageKind::Png);
  EXPECT_EQ(Bytes[24], 16);  // IHDR bit depth
  EXPECT_EQ(Bytes[25], 2);   // truecolour RGB
  QImage Image;
  ASSERT_TRUE(Image.loadFromData(Bytes.data(), int(Bytes.size())));
  EXPECT_EQ(Image.size(), QSize(3, 2));
  const QRgba64 Red = Image.pixelColor(0, 0).rgba64();
  EXPECT_EQ(Red.red(), 65535);
  EXPECT_EQ(Red.green(), 0);
  const QRgba64 Other = Image.pixelColor(2, 1).rgba64();
  // Going from 8 to 16 bits repeats the byte, which is a multiplication by 257: 0x20 becomes
  // 0x2020, and 255 becomes 65535.
  EXPECT_EQ(Other.red(), 0x20 * 257);
  EXPECT_EQ(Other.green(), 0x40 * 257);
  EXPECT_EQ(Other.blue(), 0x80 * 257);
}
}  // namespace

}  // namespace PreviewDialogTests
