// Printing through Qt's printer or PDF writer: each page's canvas draws through
// the printer backend onto the page.
#include "platform/gdi/Printer.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PrinterBackend.h"
#include "platform/rtl/FileStore.h"

struct TPrinter::Impl {
  // A job on a system printer.
  std::unique_ptr<QPrinter> Job;
  // A job into a PDF file is made in memory and written into the named file
  // only once it has ended well and is complete, so that an aborted or failed
  // print leaves that file as it was.
  std::unique_ptr<QBuffer> PdfBytes;
  std::unique_ptr<QPdfWriter> Pdf;
  std::unique_ptr<QPainter> Painter;
  // Where the printable page starts on the painter, in device pixels: a system
  // printer's job draws on the whole sheet, so that the page keeps its margins
  // whatever margins the printer's driver has.
  int Origin = 0;
};

namespace {
QString ToQ(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }
std::unique_ptr<TPrinter> ThePrinterInstance;

// The unsigned number at Pos (after blanks and line ends); false when none.
bool NumberAt(std::string_view Text, size_t& Pos, uint64_t& Value) {
  while (Pos < Text.size() && std::isspace(static_cast<unsigned char>(Text[Pos]))) ++Pos;
  const size_t Start = Pos;
  Value = 0;
  while (Pos < Text.size() && std::isdigit(static_cast<unsigned char>(Text[Pos])) && Pos - Start < 19)
    Value = Value * 10 + uint64_t(Text[Pos++] - '0');
  return Pos > Start;
}

}  // namespace

// The trailer is the part of the file format every writer ends with, whether its cross-reference is a
// table or a stream; the number after "startxref" points back into the document.
bool PdfDocumentEnded(std::string_view Pdf) {
  if (Pdf.substr(0, 5) != "%PDF-") return false;
  size_t End = Pdf.size();
  while (End > 0 && std::isspace(static_cast<unsigned char>(Pdf[End - 1]))) --End;
  if (End < 5 || Pdf.substr(End - 5, 5) != "%%EOF") return false;
  const size_t Start = Pdf.rfind("startxref", End);
  if (Start == std::string_view::npos) return false;
  size_t Pos = Start + 9;
  uint64_t Xref = 0;
  if (!NumberAt(Pdf, Pos, Xref) || Xref >= Start) return false;
  while (Pos < End && std::isspace(static_cast<unsigned char>(Pdf[Pos]))) ++Pos;
  return Pos == End - 5;
}

namespace {
// Writes a finished PDF job into Target through the program's one writer, when
// the document is complete; false with the reason in Error otherwise.
bool PublishPrint(std::string_view Pdf, const std::string& Target, std::string& Error) {
  if (!PdfDocumentEnded(Pdf)) {
    Error = "the printed document is incomplete";
    return false;
  }
  return FileStore::WriteFileAtomic(Target, Pdf, Error);
}
}  // namespace

const std::vector<TPaperSize>& PaperSizes() {
  static const std::vector<TPaperSize> Sizes = {
      {"A2", 420, 594},        {"A3", 297, 420},      {"A4", 210, 297},        {"A5", 148, 210},
      {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6}, {"Tabloid", 279.4, 431.8},
  };
  return Sizes;
}

std::string PaperSizeName(double WidthMM, double HeightMM) {
  auto Near = [](double A, double B) { return std::fabs(A - B) <= 0.5; };
  for (const TPaperSize& S : PaperSizes())
    if ((Near(WidthMM, S.Width) && Near(HeightMM, S.Height)) || (Near(WidthMM, S.Height) && Near(HeightMM, S.Width)))
      return S.Name;
  return {};
}

TPrinter::TPrinter() : d_(std::make_unique<Impl>()) {}

TPrinter::~TPrinter() {
  if (FPrinting) Abort();
}

std::vector<std::string> TPrinter::Printers() {
  Graphics::EnsureGuiApplication();
  std::vector<std::string> Names;
  for (const QString& N : QPrinterInfo::availablePrinterNames()) Names.push_back(N.toStdString());
  Names.push_back(PdfPrinterName);
  return Names;
}

std::string TPrinter::DefaultPrinterName() {
  Graphics::EnsureGuiApplication();
  const QPrinterInfo Default = QPrinterInfo::defaultPrinter();
  return Default.isNull() ? std::string(PdfPrinterName) : Default.printerName().toStdString();
}

bool TPrinter::PrintsToPdf() const {
  if (!FOutputFileName.empty() || FPrinterName == PdfPrinterName) return true;
  if (!FPrinterName.empty()) return false;
  Graphics::EnsureGuiApplication();
  return QPrinterInfo::defaultPrinter().isNull();
}

void TPrinter::CheckNotPrinting() const {
  if (FPrinting) throw EPrinter("Printing in progress");
}

void TPrinter::SetPrinterName(const std::string& Name) {
  CheckNotPrinting();
  FPrinterName = Name;
}

void TPrinter::SetOutputFileName(const std::string& FileName) {
  CheckNotPrinting();
  FOutputFileName = FileName;
}

void TPrinter::SetResolution(int32_t Dpi) {
  CheckNotPrinting();
  if (Dpi < 72 || Dpi > 1200)
    throw EPrinter("Printer resolution " + std::to_string(Dpi) + " dpi is outside 72 to 1200 dpi");
  FResolution = Dpi;
}

void TPrinter::SetPaperSizeMM(double Width, double Height) {
  CheckNotPrinting();
  if (!(Width >= MinPaperMM && Height >= MinPaperMM && Width <= MaxPaperMM && Height <= MaxPaperMM))
    throw EPrinter("Paper size " + SysUtils::FloatToStr(Width) + " x " + SysUtils::FloatToStr(Height) +
                   " mm is outside " + SysUtils::FloatToStr(MinPaperMM) + " to " + SysUtils::FloatToStr(MaxPaperMM) +
                   " mm");
  FPaperWidth = std::min(Width, Height);
  FPaperHeight = std::max(Width, Height);
}

double TPrinter::PrintedWidthMM() const {
  return FOrientation == TPrinterOrientation::poLandscape ? FPaperHeight : FPaperWidth;
}

double TPrinter::PrintedHeightMM() const {
  return FOrientation == TPrinterOrientation::poLandscape ? FPaperWidth : FPaperHeight;
}

void TPrinter::SetOrientation(TPrinterOrientation Value) {
  CheckNotPrinting();
  FOrientation = Value;
}

int32_t TPrinter::PageWidth() const { return DeviceCaps(HORZRES); }
int32_t TPrinter::PageHeight() const { return DeviceCaps(VERTRES); }

int TPrinter::DeviceCaps(int Index) const {
  if (!PrintsToPdf()) {
    Graphics::EnsureGuiApplication();
    if (QPrinterInfo::printerInfo(ToQ(FPrinterName)).isNull())
      throw EPrinter("Printer \"" + FPrinterName + "\" is not set up");
  }
  const double WMM = PrintedWidthMM(), HMM = PrintedHeightMM();
  auto Px = [&](double MM) { return static_cast<int>(std::lround(MM / 25.4 * FResolution)); };
  // The printable area leaves a margin of 5 mm on every side.
  constexpr double Margin = 5;
  switch (Index) {
    case LOGPIXELSX:
    case LOGPIXELSY: return FResolution;
    case PHYSICALWIDTH: return Px(WMM);
    case PHYSICALHEIGHT: return Px(HMM);
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return Px(Margin);
    case HORZRES: return Px(WMM) - 2 * Px(Margin);
    case VERTRES: return Px(HMM) - 2 * Px(Margin);
    case HORZSIZE: return static_cast<int>(std::lround(WMM - 2 * Margin));
    case VERTSIZE: return static_cast<int>(std::lround(HMM - 2 * Margin));
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    default: return 0;
  }
}

void TPrinter::BeginDoc() {
  CheckNotPrinting();
  (void)PageWidth();  // raises for a printer that is not set up
  const bool ToPdf = PrintsToPdf();
  if (ToPdf && FOutputFileName.empty()) throw EPrinter("No PDF file was named to print into");
  Graphics::EnsureGuiApplication();
  // A size of a standard paper goes out under that paper's name (a printer then
  // takes it from the tray that holds it). The size is the upright sheet, which
  // the layout's orientation turns.
  const QPageSize Paper(QSizeF(FPaperWidth, FPaperHeight), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
  const QPageLayout::Orientation Turn =
      FOrientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  auto Painter = std::make_unique<QPainter>();
  std::unique_ptr<QPrinter> Job;
  std::unique_ptr<QBuffer> PdfBytes;
  std::unique_ptr<QPdfWriter> Pdf;
  int Origin = 0;
  bool Began = false;
  if (ToPdf) {
    PdfBytes = std::make_unique<QBuffer>();
    PdfBytes->open(QIODevice::WriteOnly);
    Pdf = std::make_unique<QPdfWriter>(PdfBytes.get());
    Pdf->setResolution(FResolution);
    Pdf->setTitle(ToQ(Title));
    Pdf->setPageLayout(QPageLayout(Paper, Turn, QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter));
    Began = Painter->begin(Pdf.get());
  } else {
    Job = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!FPrinterName.empty()) Job->setPrinterName(ToQ(FPrinterName));
    Job->setResolution(FResolution);
    Job->setDocName(ToQ(Title));
    // The size and the orientation are set one by one: a printer refuses a whole
    // layout whose margins are narrower than its own, and would then print on its
    // default paper. The page's 5 mm margins are kept by drawing on the whole sheet.
    Job->setFullPage(true);
    if (!Job->setPageSize(Paper) || !Job->setPageOrientation(Turn))
      throw EPrinter("Printer \"" + Job->printerName().toStdString() + "\" cannot print on paper of " +
                     SysUtils::FloatToStr(FPaperWidth) + " x " + SysUtils::FloatToStr(FPaperHeight) + " mm");
    Origin = DeviceCaps(PHYSICALOFFSETX);
    Began = Painter->begin(Job.get());
  }
  if (!Began)
    throw EPrinter(!ToPdf ? "Printer \"" + FPrinterName + "\" cannot start a print job"
                          : "Cannot create file \"" + FOutputFileName + "\"");
  d_->Job = std::move(Job);
  d_->PdfBytes = std::move(PdfBytes);
  d_->Pdf = std::move(Pdf);
  d_->Painter = std::move(Painter);
  d_->Origin = Origin;
  FPrinting = true;
  FAborted = false;
  FPageNumber = 0;
  StartPage();
}

// Every page starts with a fresh device context (default pen, brush, font
// and map mode) over the printer's page.
void TPrinter::StartPage() {
  FCanvas.reset();
  FDevice.reset();
  d_->Painter->resetTransform();
  d_->Painter->translate(d_->Origin, d_->Origin);
  d_->Painter->setClipping(false);
  FDevice = std::make_unique<TDeviceContext>(
      CreatePrinterBackend(*d_->Painter, PageWidth(), PageHeight(), [this](int Index) { return DeviceCaps(Index); }));
  FCanvas = std::make_unique<TCanvas>(FDevice.get());
  ++FPageNumber;
}

void TPrinter::EndJob() {
  FCanvas.reset();
  FDevice.reset();
  d_->Painter.reset();
  d_->Pdf.reset();
  d_->PdfBytes.reset();
  d_->Job.reset();
  FPrinting = false;
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter("Printing not in progress");
  if (!(d_->Job ? d_->Job->newPage() : d_->Pdf->newPage())) throw EPrinter("The printer refused a new page");
  StartPage();
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter("Printing not in progress");
  FCanvas.reset();
  const bool Ok = d_->Painter->end() && (!d_->Job || d_->Job->printerState() != QPrinter::Error);
  std::string Error;
  bool Published = true;
  if (Ok && d_->PdfBytes) {
    const QByteArray& Bytes = d_->PdfBytes->data();
    Published = PublishPrint(std::string_view(Bytes.constData(), size_t(Bytes.size())), FOutputFileName, Error);
  }
  EndJob();
  if (!Ok) throw EPrinter("The print job could not be completed");
  if (!Published) throw EPrinter("Cannot write file \"" + FOutputFileName + "\": " + Error);
}

void TPrinter::Abort() {
  if (!FPrinting) return;
  FCanvas.reset();
  if (d_->Job) d_->Job->abort();
  d_->Painter->end();
  EndJob();
  FAborted = true;
}

TCanvas* TPrinter::Canvas() {
  if (!FPrinting || !FCanvas) throw EPrinter("Printing not in progress");
  return FCanvas.get();
}

TPrinter& Printer() {
  if (!ThePrinterInstance) ThePrinterInstance = std::make_unique<TPrinter>();
  return *ThePrinterInstance;
}

void SetPrinter(std::unique_ptr<TPrinter> Value) { ThePrinterInstance = std::move(Value); }
