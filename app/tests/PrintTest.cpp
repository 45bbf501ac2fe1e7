// Printing the main window's page of three charts into a PDF file through the
// print preview, with no system printer: the page is drawn at the printer's
// resolution (thin lines, texts as text), follows the charts' print
// resolution and the chosen orientation.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include <QCryptographicHash>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <unistd.h>

#include "app/tests/AppTestSupport.h"
#include "chart/series/PlotPrevi.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/PdfRender.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/PrinterSetup.h"
#include "testsupport/FailingDisk.h"
#include "testsupport/TestData.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace PrintTest {

namespace fs = std::filesystem;
using AppTest::AppFixture;

bool HaveTool(const char* Name) { return !QStandardPaths::findExecutable(Name).isEmpty(); }

QByteArray RunTool(const QString& Program, const QStringList& Args) {
  QProcess P;
  P.start(Program, Args);
  if (!P.waitForFinished(120000) || P.exitCode() != 0) return {};
  return P.readAllStandardOutput();
}

// The first page of a PDF file rendered at Dpi.
QImage RenderPage(const std::string& Pdf, int Dpi, const std::string& Png) {
  const QString Stem = QString::fromStdString(fs::path(Png).replace_extension().string());
  RunTool("pdftoppm", {"-r", QString::number(Dpi), "-png", "-singlefile", QString::fromStdString(Pdf), Stem});
  return QImage(QString::fromStdString(Png)).convertToFormat(QImage::Format_RGB32);
}

bool Dark(const QImage& I, int X, int Y) { return qGray(I.pixel(X, Y)) < 160; }

// The widths of the vertical lines on the page: runs of neighbouring columns
// that each hold a dark run of at least MinLength rows.
std::vector<int> VerticalLineWidths(const QImage& I, int MinLength) {
  std::vector<bool> Long(size_t(I.width()), false);
  for (int X = 0; X < I.width(); ++X) {
    int Run = 0;
    for (int Y = 0; Y < I.height() && !Long[size_t(X)]; ++Y) {
      Run = Dark(I, X, Y) ? Run + 1 : 0;
      Long[size_t(X)] = Run >= MinLength;
    }
  }
  std::vector<int> Widths;
  for (int X = 0; X < I.width();) {
    if (!Long[size_t(X)]) {
      ++X;
      continue;
    }
    int W = 0;
    while (X < I.width() && Long[size_t(X)]) ++W, ++X;
    Widths.push_back(W);
  }
  return Widths;
}

// The height in points of the first word Word on the page, from the text's
// bounding boxes; 0 when the word is not there.
double WordHeight(const std::string& Pdf, const std::string& Word) {
  const std::string Html = RunTool("pdftotext", {"-bbox", QString::fromStdString(Pdf), "-"}).toStdString();
  const std::regex Box(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  for (std::sregex_iterator It(Html.begin(), Html.end(), Box), End; It != End; ++It)
    if ((*It)[5] == Word) return std::stod((*It)[4]) - std::stod((*It)[2]);
  return 0;
}

class PrintTest : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    Dir = fs::temp_directory_path() / ("kv_print_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    SetPrinter(nullptr);
  }
  void TearDown() override {
    SetPrinter(nullptr);
    AppFixture::TearDown();
    std::error_code Ec;
    fs::remove_all(Dir, Ec);
  }
  void OpenSurvey() {
    TMainForm& F = OpenForm();
    Seam.AnswerFileDialog(TFileDialogResult{{TestData::File("res2dinv/res2dinv-dd.dat")}, 1});
    AppTest::AcceptModelConstructor(Seam);
    F.Openfile1->Click();
    ASSERT_TRUE(F.CalculatedReady);
  }
  // File > Print preview, the PDF printer, the orientation and the charts'
  // print resolution chosen, then Print into Name.
  std::string PrintPage(const std::string& Name, bool Landscape, int32_t Resolution) {
    const std::string File = (Dir / Name).string();
    TMainForm& F = *Form;
    Seam.AnswerModal([&](TForm& Form) {
      auto& D = dynamic_cast<TChartPreview&>(Form);
      // Set once the dialog shows: its detail bar holds only 0 and below.
      for (TCustomPlotPanel* C : {static_cast<TCustomPlotPanel*>(F.PseudoSection2d1),
                                  static_cast<TCustomPlotPanel*>(F.PseudoSection2d2),
                                  static_cast<TCustomPlotPanel*>(F.PolygonChart1)})
        C->PrintResolution = Resolution;
      D.CBPrinters->SetItemIndex(D.CBPrinters->Items()->IndexOf(PdfPrinterName));
      D.PrinterChosen();
      D.Orientation->SetItemIndex(Landscape ? 1 : 0);
      D.OrientationClicked();
      EXPECT_TRUE(D.BPrint->GetEnabled());
      D.BPrint->Click();
      return mrOk;
    });
    Seam.AnswerFileDialog(TFileDialogResult{{File}, 1});
    F.Printpreview1->Click();
    EXPECT_EQ(Seam.Pending(), 0u);
    return File;
  }
  // File > Print preview, the PDF printer chosen and Print clicked as a user
  // clicks it, the file dialog answered with File; Replace answers the question
  // asked when the file exists. With Fails, the message of the click that
  // reports the print's error is answered with OK.
  void PrintInto(const std::string& File, std::optional<TModalResult> Replace, bool Fails) {
    TMainForm& F = *Form;
    Seam.AnswerModal([&](TForm& Form) {
      auto& D = dynamic_cast<TChartPreview&>(Form);
      D.CBPrinters->SetItemIndex(D.CBPrinters->Items()->IndexOf(PdfPrinterName));
      D.PrinterChosen();
      if (Fails) Seam.AnswerMessage(mrOk);  // after the dialog's answers queued below
      Application->Dispatch(D.BPrint, [&D] { D.BPrint->Click(); });
      return mrOk;
    });
    Seam.AnswerFileDialog(TFileDialogResult{{File}, 1});
    if (Replace) Seam.AnswerMessage(*Replace);
    F.Printpreview1->Click();
  }
  fs::path Dir;
};

std::string Sha256(const std::string& Bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(Bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

// A print onto a full disk, or past a limit on the size of files: Yes to the
// replace question, then the message with the system's reason, and the earlier
// PDF keeps every byte; no file of the job is left beside it.
TEST_F(PrintTest, APrintThatCannotBeWrittenKeepsTheEarlierPdfAndSaysWhy) {
  OpenSurvey();
  const struct {
    const char* Case;
    bool FullDisk;
    long SizeLimit;
    int Errno;
  } Cases[] = {{"full disk", true, 0, ENOSPC}, {"file-size limit", false, 4096, EFBIG}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Case);
    FailingDisk::TSmallDisk Disk(16 * 1024 * 1024);
    if (!Disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
    const std::string File = Disk.File("Profil Süd 3.PDF");
    PrintInto(File, std::nullopt, false);
    const std::string Earlier = FailingDisk::ContentOf(File);
    ASSERT_EQ(Earlier.substr(0, 5), "%PDF-");
    if (Case.FullDisk) Disk.FillUp();
    {
      std::optional<FailingDisk::TFileSizeLimit> Limit;
      if (Case.SizeLimit > 0) Limit.emplace(Case.SizeLimit);
      PrintInto(File, mrYes, true);
    }
    EXPECT_EQ(Seam.Pending(), 0u);
    const std::vector<TPromptRecord>& Prompts = Seam.Prompts();
    ASSERT_GE(Prompts.size(), 2u);
    EXPECT_EQ(Prompts[Prompts.size() - 2].Text, "Profil Süd 3.PDF already exists. Replace it?");
    EXPECT_EQ(Prompts.back().Text, "Cannot write file \"" + File + "\": " + std::strerror(Case.Errno) + ".");
    const std::string Now = FailingDisk::ContentOf(File);
    EXPECT_EQ(Sha256(Now), Sha256(Earlier));
    EXPECT_TRUE(Now == Earlier) << "the earlier PDF was changed";
    RecordProperty(std::string("EarlierPdfSha256 ") + Case.Case, Sha256(Earlier) + " before, " + Sha256(Now) + " after");
    std::vector<std::string> Names;
    for (const auto& E : fs::directory_iterator(Disk.Path())) Names.push_back(E.path().filename().string());
    std::sort(Names.begin(), Names.end());
    const std::vector<std::string> Expected = Case.FullDisk ? std::vector<std::string>{"Profil Süd 3.PDF", "filler"}
                                                            : std::vector<std::string>{"Profil Süd 3.PDF"};
    EXPECT_EQ(Names, Expected);
  }
}

TEST_F(PrintTest, ThreeChartsPrintSharpIntoAPdfFileWithoutASystemPrinter) {
  if (!HaveTool("pdftoppm") || !HaveTool("pdftotext")) GTEST_SKIP() << "poppler-utils are not installed";
  OpenSurvey();
  const std::string Portrait = PrintPage("portrait.pdf", false, 0);
  ASSERT_TRUE(fs::exists(Portrait));
  const std::string Png = (Dir / "portrait.png").string();
  const QImage Page = RenderPage(Portrait, 300, Png);
  ASSERT_FALSE(Page.isNull());
  if (const char* Shots = std::getenv("KV_PRINT_SHOTS")) QFile::copy(QString::fromStdString(Png), QString(Shots) + "/print-three-charts.png");
  EXPECT_LT(Page.width(), Page.height());
  // The charts' frames and axes (pens of one pixel) are a few device pixels
  // wide at 300 dpi, not a screen pixel stretched over the page.
  const std::vector<int> Widths = VerticalLineWidths(Page, 150);
  ASSERT_FALSE(Widths.empty());
  EXPECT_LE(*std::min_element(Widths.begin(), Widths.end()), 3);
  // Texts went to the page as text: the sections' depth axis title is found.
  const QByteArray Text = RunTool("pdftotext", {QString::fromStdString(Portrait), "-"});
  EXPECT_TRUE(Text.contains("Sp")) << Text.toStdString();

  // Half the logical size: the same texts print larger.
  const std::string Coarser = PrintPage("coarser.pdf", false, 50);
  const double Normal = WordHeight(Portrait, "Sp"), Larger = WordHeight(Coarser, "Sp");
  EXPECT_GT(Normal, 0);
  EXPECT_GT(Larger, Normal * 1.5);
  // The chosen orientation is the page's.
  const QImage Wide = RenderPage(PrintPage("landscape.pdf", true, 0), 72, (Dir / "landscape.png").string());
  ASSERT_FALSE(Wide.isNull());
  EXPECT_GT(Wide.width(), Wide.height());
}

// The set-up dialog answered with a paper, the sides typed for it (none for a
// paper by name) and an orientation, then OK. Fields, when given, receives the
// page that the width and height fields describe as OK is clicked.
void AnswerSetup(TScriptedUserSeam& Seam, const std::string& Paper, bool Landscape, const std::string& Width = {},
                 const std::string& Height = {}, PdfRender::TPageSize* Fields = nullptr) {
  Seam.AnswerModal([=](TForm& Form) {
    auto& D = dynamic_cast<TPrinterSetupForm&>(Form);
    D.CBPaperSize->SetItemIndex(D.CBPaperSize->Items()->IndexOf(Paper));
    D.PaperSizeChosen();
    if (!Width.empty()) {
      D.EWidth->SetText(Width);
      D.EHeight->SetText(Height);
    }
    D.Orientation->SetItemIndex(Landscape ? 1 : 0);
    if (Fields) {
      EXPECT_TRUE(SysUtils::TryTextToFloat(D.EWidth->GetText(), Fields->Width, SysUtils::TNumberText::ntField));
      EXPECT_TRUE(SysUtils::TryTextToFloat(D.EHeight->GetText(), Fields->Height, SysUtils::TNumberText::ntField));
    }
    D.BOk->Click();
    return D.GetModalResult();
  });
}

// The print preview answered: the PDF printer chosen, its set-up opened (answered by
// the next answer queued), the orientation it then shows checked, the sheet drawn
// kept in Sheet, and printed.
void AnswerPreview(TScriptedUserSeam& Seam, bool Landscape, TRect& Sheet) {
  Seam.AnswerModal([&Sheet, Landscape](TForm& Form) {
    auto& D = dynamic_cast<TChartPreview&>(Form);
    D.CBPrinters->SetItemIndex(D.CBPrinters->Items()->IndexOf(PdfPrinterName));
    D.PrinterChosen();
    D.BSetupPrinter->Click();
    EXPECT_EQ(D.Orientation->GetItemIndex(), Landscape ? 1 : 0);
    TPlotPreviewPanel& P = *D.PlotPreviewPanel1;
    TBitmap Shown(P.GetWidth(), P.GetHeight());
    P.DrawTo(*Shown.GetCanvas(), P.PanelRect());
    Sheet = P.PaperRect;
    D.BPrint->Click();
    return mrOk;
  });
}

// File > Print preview of F printed as the PDF file Page on a paper chosen in its
// set-up; the sheet the preview drew in Sheet. True when every answer was taken.
bool PrintThroughPreview(TScriptedUserSeam& Seam, TMainForm& F, const std::string& Paper, bool Landscape,
                         const std::string& Page, TRect& Sheet) {
  AnswerPreview(Seam, Landscape, Sheet);
  AnswerSetup(Seam, Paper, Landscape);
  Seam.AnswerFileDialog(TFileDialogResult{{Page}, 1});
  F.Printpreview1->Click();
  return Seam.Pending() == 0u;
}

// The page size of a printed PDF file in millimetres, as its first page's box gives it.
PdfRender::TPageSize PageOf(const std::string& File) {
  const std::optional<PdfRender::TPageSize> Page = PdfRender::FirstMediaBox(FailingDisk::ContentOf(File));
  EXPECT_TRUE(Page) << File;
  return Page.value_or(PdfRender::TPageSize{0, 0});
}

// File > Print preview, "Setup..." answered with a paper and an orientation: the
// sheet takes the aspect of that paper's printable page, and the page of three
// charts prints on that paper, so turned. The model's and a section's previews
// print on the same paper afterwards (each preview opens turned to landscape).
TEST_F(PrintTest, ThePaperChosenInTheSetupIsTheSheetAndThePrintedPage) {
  OpenSurvey();
  TMainForm& F = *Form;
  const struct {
    const char* Paper;
    bool Landscape;
    double Width, Height;  // the page as printed, in millimetres
  } Cases[] = {{"A3", true, 420, 297}, {"Letter", false, 215.9, 279.4}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Paper);
    const std::string Page = (Dir / (std::string(Case.Paper) + "-page.pdf")).string();
    TRect Sheet;
    EXPECT_TRUE(PrintThroughPreview(Seam, F, Case.Paper, Case.Landscape, Page, Sheet));
    // The sheet is the printable page: the paper less 5 mm on every side.
    const double Aspect = (Case.Width - 10) / (Case.Height - 10);
    const double SheetWidth = Sheet.Right - Sheet.Left, SheetHeight = Sheet.Bottom - Sheet.Top;
    ASSERT_GT(SheetHeight, 100);
    EXPECT_NEAR(SheetWidth, SheetHeight * Aspect, 1.5) << "sheet " << SheetWidth << " x " << SheetHeight;
    const PdfRender::TPageSize Printed = PageOf(Page);
    EXPECT_NEAR(Printed.Width, Case.Width, 0.5);
    EXPECT_NEAR(Printed.Height, Case.Height, 0.5);

    // The model chart's preview and a section's, printed as they open.
    const std::string Model = (Dir / (std::string(Case.Paper) + "-model.pdf")).string();
    const std::string Section = (Dir / (std::string(Case.Paper) + "-section.pdf")).string();
    auto PrintAsShown = [&](TForm& Form) {
      dynamic_cast<TChartPreview&>(Form).BPrint->Click();
      return mrOk;
    };
    Seam.AnswerModal(PrintAsShown);
    Seam.AnswerFileDialog(TFileDialogResult{{Model}, 1});
    F.Printpreview2->Click();
    TPseudoSection2d& View = *F.PseudoSection2d1;
    (void)View.MakeBitmap(clWhite, TRect(0, 0, View.GetWidth(), View.GetHeight()));
    View.OnMouseMove({}, 2, View.ChartRect.Top + 5);
    Seam.AnswerPopupItem("Print preview");
    Seam.AnswerModal(PrintAsShown);
    Seam.AnswerFileDialog(TFileDialogResult{{Section}, 1});
    View.OnDblClick();
    EXPECT_EQ(Seam.Pending(), 0u);
    for (const std::string& File : {Model, Section}) {
      const PdfRender::TPageSize Later = PageOf(File);
      EXPECT_NEAR(std::max(Later.Width, Later.Height), std::max(Case.Width, Case.Height), 0.5) << File;
      EXPECT_NEAR(std::min(Later.Width, Later.Height), std::min(Case.Width, Case.Height), 0.5) << File;
    }
  }
}

// File > Print preview, "Setup..." answered with a paper of a name or one of
// its own and an orientation: the page the set-up's fields describe as OK is
// clicked (width across, height down) is the page turned as the orientation
// says, and it is the preview's sheet (the paper less 5 mm on every side) and
// the printed PDF page, whichever order the sides of a paper of its own were
// typed in.
TEST_F(PrintTest, ThePageTheSetupDescribesIsTheSheetAndThePdfPage) {
  OpenSurvey();
  TMainForm& F = *Form;
  const struct {
    const char* Paper;
    const char* Width;
    const char* Height;
    bool Landscape;
    double PageWidth, PageHeight;  // the page as printed, in millimetres
  } Cases[] = {
      {"Custom", "300", "200", true, 300, 200},   {"Custom", "300", "200", false, 200, 300},
      {"Custom", "200", "300", true, 300, 200},   {"Custom", "200", "300", false, 200, 300},
      {"Custom", "250,5", "180", true, 250.5, 180},
      {"A4", "", "", false, 210, 297},            {"A4", "", "", true, 297, 210},
      {"A3", "", "", false, 297, 420},            {"A3", "", "", true, 420, 297},
      {"Letter", "", "", false, 215.9, 279.4},    {"Letter", "", "", true, 279.4, 215.9},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Paper) + " " + Case.Width + " x " + Case.Height +
                 (Case.Landscape ? " landscape" : " portrait"));
    const std::string Page = (Dir / "setup-page.pdf").string();
    TRect Sheet;
    AnswerPreview(Seam, Case.Landscape, Sheet);
    PdfRender::TPageSize Fields{0, 0};
    AnswerSetup(Seam, Case.Paper, Case.Landscape, Case.Width, Case.Height, &Fields);
    Seam.AnswerFileDialog(TFileDialogResult{{Page}, 1});
    F.Printpreview1->Click();
    EXPECT_EQ(Seam.Pending(), 0u);
    EXPECT_EQ(Fields.Width, Case.PageWidth);
    EXPECT_EQ(Fields.Height, Case.PageHeight);
    const double SheetWidth = Sheet.Right - Sheet.Left, SheetHeight = Sheet.Bottom - Sheet.Top;
    ASSERT_GT(SheetHeight, 100);
    EXPECT_NEAR(SheetWidth, SheetHeight * (Fields.Width - 10) / (Fields.Height - 10), 1.5)
        << "sheet " << SheetWidth << " x " << SheetHeight;
    const PdfRender::TPageSize Printed = PageOf(Page);
    EXPECT_NEAR(Printed.Width, Fields.Width, 0.5);
    EXPECT_NEAR(Printed.Height, Fields.Height, 0.5);
    fs::remove(Page);
  }
}

// The orientation chosen in a preview is the one the next previews open with and print:
// the preview of the three charts turned to portrait (or landscape) and closed, the
// model's preview then opens so turned and prints that page.
TEST_F(PrintTest, TheOrientationChosenIsKeptByTheNextPreviewAndItsPrint) {
  OpenSurvey();
  TMainForm& F = *Form;
  for (const bool Landscape : {false, true}) {
    SCOPED_TRACE(Landscape ? "landscape" : "portrait");
    Seam.AnswerModal([Landscape](TForm& Form) {
      auto& D = dynamic_cast<TChartPreview&>(Form);
      D.CBPrinters->SetItemIndex(D.CBPrinters->Items()->IndexOf(PdfPrinterName));
      D.PrinterChosen();
      D.Orientation->SetItemIndex(Landscape ? 1 : 0);
      return mrOk;
    });
    F.Printpreview1->Click();
    const std::string File = (Dir / (std::string(Landscape ? "landscape" : "portrait") + "-model.pdf")).string();
    int32_t Shown = -1;
    Seam.AnswerModal([&Shown](TForm& Form) {
      auto& D = dynamic_cast<TChartPreview&>(Form);
      Shown = D.Orientation->GetItemIndex();
      D.BPrint->Click();
      return mrOk;
    });
    Seam.AnswerFileDialog(TFileDialogResult{{File}, 1});
    F.Printpreview2->Click();
    ASSERT_EQ(Seam.Pending(), 0u);
    EXPECT_EQ(Shown, Landscape ? 1 : 0);
    const PdfRender::TPageSize Page = PageOf(File);
    EXPECT_EQ(Page.Width > Page.Height, Landscape) << Page.Width << " x " << Page.Height;
  }
}

// The value labels of both data sections printed on an A3 portrait page keep a gap of
// about a digit between neighbours, as on screen: on paper the texts take a larger share
// of the plot, and labels that only just did not overlap ran together there.
TEST_F(PrintTest, PrintedValueLabelsKeepAGapInBothSections) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  TMainForm& F = OpenComputedExample();
  // A wide window: on screen its labels stand well apart.
  F.SetBounds(0, 0, 1600, 1000);
  (void)AppTest::ScreenOf(F);
  const std::string Page = (Dir / "labels-a3.pdf").string();
  TRect Sheet;
  ASSERT_TRUE(PrintThroughPreview(Seam, F, "A3", false, Page, Sheet));
  // The numbers on the page by line: left end, right end and height of each.
  struct TWord {
    double Left, Right, Height;
  };
  std::map<std::string, std::vector<TWord>> Lines;
  const std::string Html = RunTool("pdftotext", {"-bbox", QString::fromStdString(Page), "-"}).toStdString();
  const std::regex Box(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([0-9.]+)</word>)re");
  for (std::sregex_iterator It(Html.begin(), Html.end(), Box), End; It != End; ++It)
    Lines[(*It)[2]].push_back({std::stod((*It)[1]), std::stod((*It)[3]), std::stod((*It)[4]) - std::stod((*It)[2])});
  int LabelLines = 0;
  for (auto& [Top, Words] : Lines) {
    std::sort(Words.begin(), Words.end(), [](const TWord& A, const TWord& B) { return A.Left < B.Left; });
    if (Words.size() >= 4) ++LabelLines;
    for (size_t K = 1; K < Words.size(); ++K)
      EXPECT_GE(Words[K].Left - Words[K - 1].Right, 0.4 * Words[K].Height)
          << "numbers at " << Words[K - 1].Left << " and " << Words[K].Left << " on the line at " << Top;
  }
  // Rows of labels of both sections, not only the axes' numbers.
  EXPECT_GE(LabelLines, 8);
}

// A Res2dInv survey of many data points (the model constructor's proposal taken, the
// forward model run), printed on A3 portrait and on A4 landscape: each data section
// of the page holds value labels, as its window and the preview show them, beside
// the axes' whole numbers and the colour bar's.
TEST_F(PrintTest, PrintedSectionsOfASurveyOfManyPointsKeepTheirValueLabels) {
  if (!HaveTool("pdftotext")) GTEST_SKIP() << "pdftotext is not installed";
  TMainForm& F = OpenForm();
  F.SetBounds(0, 0, 1600, 1000);
  OpenThroughMenu(F, TestData::File("res2dinv/res2dinv-dd.dat"));
  F.SpeedButton6->Click();
  ASSERT_TRUE(F.CalculatedReady);
  (void)AppTest::ScreenOf(F);
  const struct {
    const char* Paper;
    bool Landscape;
  } Cases[] = {{"A3", false}, {"A4", true}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Paper) + (Case.Landscape ? " landscape" : " portrait"));
    const std::string Page = (Dir / (std::string(Case.Paper) + "-dd.pdf")).string();
    TRect Sheet;
    ASSERT_TRUE(PrintThroughPreview(Seam, F, Case.Paper, Case.Landscape, Page, Sheet));
    // The sections' titles split the page into bands; a value label is a number with
    // one decimal, which no axis or colour bar number has.
    const std::string Html = RunTool("pdftotext", {"-bbox", QString::fromStdString(Page), "-"}).toStdString();
    const std::regex Box(R"re(<word xMin="[0-9.]+" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    double Observed = -1, Calculated = -1, Model = -1;
    std::vector<double> Labels;
    for (std::sregex_iterator It(Html.begin(), Html.end(), Box), End; It != End; ++It) {
      const std::string Word = (*It)[2];
      const double Top = std::stod((*It)[1]);
      if (Word == "Observed") Observed = Top;
      if (Word == "Calculated") Calculated = Top;
      if (Word == "Cross-section") Model = Top;
      if (std::regex_match(Word, std::regex(R"(-?[0-9]+\.[0-9])"))) Labels.push_back(Top);
    }
    ASSERT_GE(Observed, 0);
    ASSERT_GT(Calculated, Observed);
    ASSERT_GT(Model, Calculated);
    const auto InObserved = std::count_if(Labels.begin(), Labels.end(), [&](double T) { return T > Observed && T < Calculated; });
    const auto InCalculated = std::count_if(Labels.begin(), Labels.end(), [&](double T) { return T > Calculated && T < Model; });
    EXPECT_GE(InObserved, 40);
    EXPECT_GE(InCalculated, 40);
  }
}

}  // namespace PrintTest
