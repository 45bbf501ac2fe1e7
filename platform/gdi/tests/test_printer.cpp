#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <QImage>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/PdfRender.h"
#include "platform/rtl/FileStore.h"
#include "testsupport/FailingDisk.h"

namespace test_printer {

namespace {

std::string TempPdf(const char* Name) { return (std::filesystem::temp_directory_path() / Name).string(); }

std::string ReadAll(const std::string& File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

TEST(Printer, PageSizeFollowsPaperResolutionAndOrientation) {
  TPrinter P;
  P.SetOutputFileName(TempPdf("kv_unused.pdf"));
  P.SetResolution(100);
  // A4 at 100 dpi: 827 x 1169 pixels, 20 each for the 5 mm margins.
  EXPECT_EQ(P.DeviceCaps(PHYSICALWIDTH), 827);
  EXPECT_EQ(P.DeviceCaps(PHYSICALHEIGHT), 1169);
  EXPECT_EQ(P.PageWidth(), 827 - 40);
  EXPECT_EQ(P.PageHeight(), 1169 - 40);
  EXPECT_EQ(P.DeviceCaps(LOGPIXELSY), 100);
  P.SetOrientation(TPrinterOrientation::poLandscape);
  EXPECT_EQ(P.PageWidth(), 1169 - 40);
  EXPECT_THROW(P.SetResolution(10), EPrinter);
  EXPECT_THROW(P.SetPaperSizeMM(0, 100), EPrinter);
  EXPECT_EQ(P.GetResolution(), 100);
}

TEST(Printer, PrintsPagesIntoAPdfFile) {
  const std::string File = TempPdf("kv_printer_test.pdf");
  std::filesystem::remove(File);
  TPrinter P;
  P.SetOutputFileName(File);
  P.SetResolution(72);
  EXPECT_THROW(P.Canvas(), EPrinter);
  P.BeginDoc();
  EXPECT_TRUE(P.Printing());
  EXPECT_THROW(P.SetResolution(300), EPrinter);
  P.Canvas()->Brush->SetColor(clRed);
  P.Canvas()->FillRect(TRect{0, 0, 100, 100});
  P.NewPage();
  EXPECT_EQ(P.PageNumber(), 2);
  P.Canvas()->Rectangle(10, 10, 50, 50);
  P.EndDoc();
  EXPECT_FALSE(P.Printing());
  const std::string Pdf = ReadAll(File);
  ASSERT_GE(Pdf.size(), 5u);
  EXPECT_EQ(Pdf.substr(0, 5), "%PDF-");
  EXPECT_NE(Pdf.find("/Count 2"), std::string::npos);
  std::filesystem::remove(File);
  EXPECT_THROW(P.EndDoc(), EPrinter);
}

// A document is taken as ended by its header and trailer, whatever form its cross-reference has: the
// engine's own classic table, or a cross-reference stream as later PDF writers make it. A document cut
// anywhere before its end-of-file mark is refused.
TEST(Printer, ADocumentIsEndedByItsTrailerWhateverItsCrossReference) {
  const std::string File = TempPdf("kv_printer_ended.pdf");
  {
    TPrinter P;
    P.SetOutputFileName(File);
    P.SetResolution(72);
    P.BeginDoc();
    P.Canvas()->Rectangle(10, 10, 50, 50);
    P.EndDoc();
  }
  const std::string Engine = ReadAll(File);
  std::filesystem::remove(File);
  ASSERT_NE(Engine.find("\nxref"), std::string::npos) << "the engine writes a classic table";

  // Objects 1..3 and a cross-reference stream (object 4) that lists them; the offsets are filled in below.
  std::string Stream = "%PDF-1.5\n";
  std::vector<size_t> Offsets;
  for (const char* Body : {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"}) {
    Offsets.push_back(Stream.size());
    Stream += std::to_string(Offsets.size()) + " 0 obj\n" + Body + "\nendobj\n";
  }
  const size_t XrefAt = Stream.size();
  Offsets.push_back(XrefAt);
  std::string Rows(3, '\0');  // object 0: free
  for (size_t Offset : Offsets) Rows += std::string{'\1', char(Offset >> 8), char(Offset & 0xff)};
  Stream += "4 0 obj\n<< /Type /XRef /Size 5 /W [1 2 0] /Root 1 0 R /Length " + std::to_string(Rows.size()) +
            " >>\nstream\n" + Rows + "\nendstream\nendobj\nstartxref\n" + std::to_string(XrefAt) + "\n%%EOF\n";

  const struct {
    const char* Name;
    std::string Pdf;
    bool Ended;
  } Cases[] = {
      {"the engine's document", Engine, true},
      {"a cross-reference stream", Stream, true},
      {"the engine's document without its end-of-file mark", Engine.substr(0, Engine.rfind("%%EOF")), false},
      {"the stream document cut in its stream", Stream.substr(0, XrefAt + 40), false},
      {"the engine's document cut in its first page", Engine.substr(0, Engine.size() / 2), false},
      {"no header", Engine.substr(1), false},
      {"an offset past the trailer",
       Stream.substr(0, Stream.rfind("startxref")) + "startxref\n" + std::to_string(Stream.size()) + "\n%%EOF\n",
       false},
      {"empty", "", false},
  };
  for (const auto& Case : Cases) EXPECT_EQ(PdfDocumentEnded(Case.Pdf), Case.Ended) << Case.Name;
}

using PdfRender::RenderPdf;

bool Dark(const QImage& I, int X, int Y) { return qGray(I.pixel(X, Y)) < 128; }

// The rows of column X that are dark, as one first..last span (-1 when none).
std::pair<int, int> DarkSpanInColumn(const QImage& I, int X, int Y0, int Y1) {
  int First = -1, Last = -1;
  for (int Y = Y0; Y < Y1; ++Y)
    if (Dark(I, X, Y)) {
      if (First < 0) First = Y;
      Last = Y;
    }
  return {First, Last};
}

// A page at 300 dpi drawn under MM_ANISOTROPIC (logical units twice the
// device's): the filled box lands at its scaled place, a one-pixel pen stays
// one device pixel wide, a font of 10 points (in logical units) prints 10
// points high, and the text is text in the file.
TEST(Printer, PagesAreVectorsAtThePrintersResolution) {
  const std::string File = TempPdf("kv_printer_vector.pdf");
  {
    TPrinter P;
    P.SetOutputFileName(File);
    P.SetResolution(300);
    P.BeginDoc();
    TCanvas& C = *P.Canvas();
    TDeviceContext& DC = *C.GetHandle();
    DC.SetMapMode(MM_ANISOTROPIC);
    DC.SetWindowExtEx(1000, 1000);
    DC.SetViewportExtEx(500, 500);
    C.Brush->SetColor(clBlack);
    C.FillRect(TRect{200, 200, 400, 300});  // device 100..200 x 100..150
    C.Pen->SetColor(clBlack);
    C.Pen->SetWidth(1);
    C.MoveTo(600, 200);
    C.LineTo(600, 800);  // device column 300, rows 100..400
    C.Brush->SetStyle(bsClear);
    C.Font->SetName("Arial");
    C.Font->SetHeight(-2 * 300 * 10 / 72);  // 10 points, in logical units
    C.TextOut(200, 1000, "HHHH Depth");   // device 100, 500
    P.EndDoc();
  }
  const QImage Page = RenderPdf(File, 300);
  if (Page.isNull()) GTEST_SKIP() << "pdftoppm is not available";
  // The printable area starts 5 mm (59 pixels at 300 dpi) in from the paper's corner.
  const int Off = 59;
  EXPECT_TRUE(Dark(Page, Off + 150, Off + 125));
  EXPECT_FALSE(Dark(Page, Off + 150, Off + 153));
  EXPECT_FALSE(Dark(Page, Off + 203, Off + 125));
  int LineWidth = 0;
  for (int X = Off + 290; X < Off + 310; ++X) LineWidth += Dark(Page, X, Off + 250) ? 1 : 0;
  EXPECT_GE(LineWidth, 1);
  EXPECT_LE(LineWidth, 3);
  // Capital H is about 0.72 of the em; the em of 10 points is 41.7 pixels.
  const auto [Top, Bottom] = DarkSpanInColumn(Page, Off + 103, Off + 480, Off + 600);
  ASSERT_GE(Top, 0);
  EXPECT_NEAR((Bottom - Top + 1) / 0.716, 300 * 10 / 72.0, 300 * 10 / 72.0 * 0.15);
  if (!QStandardPaths::findExecutable("pdftotext").isEmpty()) {
    QProcess T;
    T.start("pdftotext", {QString::fromStdString(File), "-"});
    ASSERT_TRUE(T.waitForFinished(60000));
    EXPECT_TRUE(T.readAllStandardOutput().contains("Depth"));
  }
  std::filesystem::remove(File);
}

// The chosen orientation is the orientation of the page in the file.
TEST(Printer, LandscapeGivesALandscapePage) {
  const struct {
    TPrinterOrientation Orientation;
    bool Wide;
  } Cases[] = {{TPrinterOrientation::poPortrait, false}, {TPrinterOrientation::poLandscape, true}};
  for (const auto& Case : Cases) {
    const std::string File = TempPdf("kv_printer_orientation.pdf");
    {
      TPrinter P;
      P.SetOutputFileName(File);
      P.SetResolution(72);
      P.SetOrientation(Case.Orientation);
      P.BeginDoc();
      P.Canvas()->Brush->SetColor(clBlack);
      P.Canvas()->FillRect(TRect{0, 0, 20, 10});
      P.EndDoc();
    }
    const QImage Page = RenderPdf(File, 72);
    if (Page.isNull()) GTEST_SKIP() << "pdftoppm is not available";
    EXPECT_EQ(Page.width() > Page.height(), Case.Wide);
    // The box sits at the printable area's top-left corner, upright.
    EXPECT_TRUE(Dark(Page, 14 + 18, 14 + 8));
    EXPECT_FALSE(Dark(Page, 14 + 8, 14 + 18));
    std::filesystem::remove(File);
  }
}


// The paper and orientation set are the document's page size, and the page is
// drawn to the sheet's edges less the printable area's margins. Portrait prints
// the paper with its shorter side across and landscape with its longer side
// across, in whichever order the paper's sides were given.
TEST(Printer, APdfPageHasThePaperSizeAndOrientationSet) {
  constexpr auto Portrait = TPrinterOrientation::poPortrait, Landscape = TPrinterOrientation::poLandscape;
  const struct {
    const char* Case;
    double Width, Height;
    TPrinterOrientation Orientation;
    double PageWidth, PageHeight;
  } Cases[] = {
      {"A4 portrait", 210, 297, Portrait, 210, 297},
      {"A4 landscape", 210, 297, Landscape, 297, 210},
      {"A3 portrait", 297, 420, Portrait, 297, 420},
      {"A3 landscape", 297, 420, Landscape, 420, 297},
      {"Letter portrait", 215.9, 279.4, Portrait, 215.9, 279.4},
      {"Letter landscape", 215.9, 279.4, Landscape, 279.4, 215.9},
      {"A5 landscape, given wide", 210, 148, Landscape, 210, 148},
      {"a size of its own, wider than high, landscape", 300, 200, Landscape, 300, 200},
      {"a size of its own, wider than high, portrait", 300, 200, Portrait, 200, 300},
      {"a size of its own, higher than wide, landscape", 180, 250.5, Landscape, 250.5, 180},
      {"a size of its own, higher than wide, portrait", 180, 250.5, Portrait, 180, 250.5},
      {"a square", 250, 250, Landscape, 250, 250},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Case);
    const std::string File = TempPdf("kv_printer_paper.pdf");
    TPrinter P;
    P.SetOutputFileName(File);
    P.SetResolution(100);
    P.SetPaperSizeMM(Case.Width, Case.Height);
    P.SetOrientation(Case.Orientation);
    EXPECT_EQ(P.PrintedWidthMM(), Case.PageWidth);
    EXPECT_EQ(P.PrintedHeightMM(), Case.PageHeight);
    EXPECT_EQ(P.PageWidth(), std::lround(Case.PageWidth / 25.4 * 100) - 2 * 20);
    EXPECT_EQ(P.PageHeight(), std::lround(Case.PageHeight / 25.4 * 100) - 2 * 20);
    P.BeginDoc();
    P.Canvas()->Rectangle(0, 0, P.PageWidth(), P.PageHeight());
    P.EndDoc();
    const std::optional<PdfRender::TPageSize> Page = PdfRender::FirstMediaBox(ReadAll(File));
    ASSERT_TRUE(Page);
    EXPECT_NEAR(Page->Width, Case.PageWidth, 0.5);
    EXPECT_NEAR(Page->Height, Case.PageHeight, 0.5);
    std::filesystem::remove(File);
  }
}

TEST(Printer, PaperSizesAreNamedEitherWayUp) {
  EXPECT_EQ(PaperSizeName(297, 420), "A3");
  EXPECT_EQ(PaperSizeName(420.3, 297), "A3");
  EXPECT_EQ(PaperSizeName(215.9, 279.4), "Letter");
  EXPECT_EQ(PaperSizeName(210, 297), "A4");
  EXPECT_EQ(PaperSizeName(211, 297), "");
  for (const TPaperSize& S : PaperSizes()) {
    EXPECT_LT(S.Width, S.Height) << S.Name;
    EXPECT_EQ(PaperSizeName(S.Width, S.Height), S.Name);
  }
}
TEST(Printer, PdfPrinterIsAlwaysOfferedAndNeedsAFileName) {
  const std::vector<std::string> Names = TPrinter::Printers();
  ASSERT_FALSE(Names.empty());
  EXPECT_EQ(Names.back(), "Print to PDF file");
  TPrinter P;
  P.SetPrinterName(PdfPrinterName);
  EXPECT_TRUE(P.PrintsToPdf());
  EXPECT_GT(P.PageWidth(), 0);  // a page size without any system printer
  EXPECT_THROW(P.BeginDoc(), EPrinter);
  EXPECT_FALSE(P.Printing());
  P.SetPrinterName("No such printer here");
  EXPECT_FALSE(P.PrintsToPdf());
  EXPECT_THROW(P.PageWidth(), EPrinter);
}

// The files in Folder other than Keep.
std::vector<std::string> OtherFiles(const std::filesystem::path& Folder, const std::string& Keep) {
  std::vector<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(Folder))
    if (E.path().filename() != Keep) Names.push_back(E.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// A job into a PDF file that is aborted (a chart's drawing threw), or whose file
// cannot be written whole (a full disk, a limit on the size of files), leaves
// the file that was there byte for byte and says why in the system's words;
// only a job that ends well replaces it. No file of the job stays behind.
TEST(Printer, AnExistingFileSurvivesAnAbortedOrFailedPrint) {
  const std::string Old = "%PDF-1.4 the user's earlier print\n%%EOF\n";
  const struct {
    const char* Name;
    bool Abort, FullDisk;
    long SizeLimit;     // 0: none
    std::string Error;  // the message of EndDoc; empty: the file is replaced
  } Cases[] = {
      {"aborted", true, false, 0, ""},
      {"full disk", false, true, 0, std::strerror(ENOSPC)},
      {"file-size limit", false, false, 600, std::strerror(EFBIG)},
      {"ends well", false, false, 0, ""},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FailingDisk::TSmallDisk Disk(256 * 1024);
    if (!Disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
    const std::string File = Disk.File("print 3 – Süd.pdf");
    std::string Error;
    ASSERT_TRUE(FileStore::WriteFileAtomic(File, Old, Error)) << Error;
    if (Case.FullDisk) Disk.FillUp();
    std::string Said;
    {
      TPrinter P;
      P.SetOutputFileName(File);
      P.SetResolution(72);
      P.BeginDoc();
      P.Canvas()->Brush->SetColor(clRed);
      P.Canvas()->FillRect(TRect{0, 0, 100, 100});
      P.Canvas()->TextOut(10, 120, "Depth");
      if (Case.Abort) {
        P.Abort();
        EXPECT_TRUE(P.Aborted());
      } else {
        std::optional<FailingDisk::TFileSizeLimit> Limit;
        if (Case.SizeLimit > 0) Limit.emplace(Case.SizeLimit);
        try {
          P.EndDoc();
        } catch (const EPrinter& E) {
          Said = E.what();
        }
      }
      EXPECT_FALSE(P.Printing());
    }
    const std::string Now = ReadAll(File);
    if (!Case.Error.empty()) {
      EXPECT_EQ(Said, "Cannot write file \"" + File + "\": " + Case.Error);
      EXPECT_EQ(Now, Old);
    } else if (Case.Abort) {
      EXPECT_EQ(Now, Old);
    } else {
      EXPECT_EQ(Said, "");
      EXPECT_EQ(Now.substr(0, 5), "%PDF-");
      EXPECT_NE(Now, Old);
    }
    const std::vector<std::string> Others = OtherFiles(Disk.Path(), "print 3 – Süd.pdf");
    EXPECT_EQ(Others, Case.FullDisk ? std::vector<std::string>{"filler"} : std::vector<std::string>{});
  }
}

// A printer given up while printing (its owner freed it) leaves the file too.
TEST(Printer, APrinterFreedWhilePrintingLeavesTheFile) {
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / "kv_print_freed";
  std::filesystem::remove_all(Folder);
  std::filesystem::create_directories(Folder);
  const std::string File = (Folder / "report.pdf").string(), Old = "the user's earlier file";
  std::string Error;
  ASSERT_TRUE(FileStore::WriteFileAtomic(File, Old, Error)) << Error;
  {
    TPrinter P;
    P.SetOutputFileName(File);
    P.BeginDoc();
  }
  EXPECT_EQ(ReadAll(File), Old);
  EXPECT_EQ(OtherFiles(Folder, "report.pdf"), std::vector<std::string>{});
  std::filesystem::remove_all(Folder);
}

// A file in a folder that is not there fails as the job ends, with the system's reason.
TEST(Printer, UnwritablePdfFails) {
  TPrinter P;
  P.SetOutputFileName("/nonexistent/dir/out.pdf");
  P.BeginDoc();
  std::string Said;
  try {
    P.EndDoc();
  } catch (const EPrinter& E) {
    Said = E.what();
  }
  EXPECT_EQ(Said, std::string("Cannot write file \"/nonexistent/dir/out.pdf\": ") + std::strerror(ENOENT));
  EXPECT_FALSE(P.Printing());
  EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir"));
}

}  // namespace

}  // namespace test_printer
