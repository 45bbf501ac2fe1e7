// Printing through Qt's printer: each page's canvas draws through the printer
// backend onto the printer's page.
#include "platform/gdi/Printer.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/PrinterBackend.h"
#include "platform/rtl/FileStore.h"

struct TPrinter::Impl {
  std::unique_ptr<QPrinter> Job;
  std::unique_ptr<QPainter> Painter;
  // The file a PDF job is written into; it replaces the named file only once
  // the job has ended well, so an aborted or failed print leaves that file
  // as it was.
  std::string TempFile;
};

namespace {
QString ToQ(const std::string& S) { return QString::fromUtf8(S.data(), static_cast<qsizetype>(S.size())); }
std::unique_ptr<TPrinter> ThePrinterInstance;
bool EndFailsForTests = false;

// Creates an empty file of a unique name beside Target; empty, with the
// system's reason in Error, when the folder takes no new file.
std::string CreateTempBeside(const std::string& Target, std::string& Error) {
  const size_t Slash = Target.find_last_of('/');
  const std::string Folder = Slash == std::string::npos ? std::string() : Target.substr(0, Slash + 1);
  const std::string Base = Slash == std::string::npos ? Target : Target.substr(Slash + 1);
  std::string Name = Folder + "." + Base + ".print-XXXXXX";
  const int Fd = ::mkostemp(Name.data(), O_CLOEXEC);
  if (Fd < 0) {
    Error = std::strerror(errno);
    return {};
  }
  ::close(Fd);
  return Name;
}

// Moves the finished job's file over Target through the program's one
// writer (temporary file, flushed, renamed); the job's file goes either way.
bool PublishPrint(const std::string& TempFile, const std::string& Target, std::string& Error) {
  std::string Bytes;
  bool Ok = FileStore::ReadFile(TempFile, Bytes);
  if (!Ok) Error = "the printed file could not be read back";
  Ok = Ok && FileStore::WriteFileAtomic(Target, Bytes, Error);
  ::unlink(TempFile.c_str());
  return Ok;
}
}  // namespace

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
  if (!(Width >= 10 && Height >= 10 && Width <= 5000 && Height <= 5000))
    throw EPrinter("Paper size " + SysUtils::FloatToStr(Width) + " x " + SysUtils::FloatToStr(Height) +
                   " mm is outside 10 to 5000 mm");
  FPaperWidth = Width;
  FPaperHeight = Height;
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
  const bool Landscape = FOrientation == TPrinterOrientation::poLandscape;
  const double WMM = Landscape ? FPaperHeight : FPaperWidth, HMM = Landscape ? FPaperWidth : FPaperHeight;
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
  auto Job = std::make_unique<QPrinter>(QPrinter::HighResolution);
  std::string TempFile;
  if (ToPdf) {
    std::string Error;
    TempFile = CreateTempBeside(FOutputFileName, Error);
    if (TempFile.empty()) throw EPrinter("Cannot create file \"" + FOutputFileName + "\": " + Error);
    Job->setOutputFormat(QPrinter::PdfFormat);
    Job->setOutputFileName(ToQ(TempFile));
  } else if (!FPrinterName.empty()) {
    Job->setPrinterName(ToQ(FPrinterName));
  }
  Job->setResolution(FResolution);
  Job->setDocName(ToQ(Title));
  const QPageLayout Layout(QPageSize(QSizeF(FPaperWidth, FPaperHeight), QPageSize::Millimeter, QString(),
                                     QPageSize::FuzzyMatch),
                           FOrientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                            : QPageLayout::Portrait,
                           QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
  Job->setPageLayout(Layout);
  auto Painter = std::make_unique<QPainter>();
  if (!Painter->begin(Job.get())) {
    if (!TempFile.empty()) ::unlink(TempFile.c_str());
    throw EPrinter(!ToPdf ? "Printer \"" + FPrinterName + "\" cannot start a print job"
                                           : "Cannot create file \"" + FOutputFileName + "\"");
  }
  d_->Job = std::move(Job);
  d_->Painter = std::move(Painter);
  d_->TempFile = std::move(TempFile);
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
  d_->Job.reset();
  FPrinting = false;
  // Whatever became of the job, its file does not stay behind.
  if (!d_->TempFile.empty()) ::unlink(d_->TempFile.c_str());
  d_->TempFile.clear();
}

void TPrinter::NewPage() {
  if (!FPrinting) throw EPrinter("Printing not in progress");
  if (!d_->Job->newPage()) throw EPrinter("The printer refused a new page");
  StartPage();
}

void TPrinter::EndDoc() {
  if (!FPrinting) throw EPrinter("Printing not in progress");
  FCanvas.reset();
  const bool Ok = d_->Painter->end() && d_->Job->printerState() != QPrinter::Error && !EndFailsForTests;
  std::string Error;
  const bool Published = !Ok || d_->TempFile.empty() || PublishPrint(d_->TempFile, FOutputFileName, Error);
  EndJob();
  if (!Ok) throw EPrinter("The print job could not be completed");
  if (!Published) throw EPrinter("Cannot write file \"" + FOutputFileName + "\": " + Error);
}

void TPrinter::Abort() {
  if (!FPrinting) return;
  FCanvas.reset();
  d_->Job->abort();
  d_->Painter->end();
  EndJob();
  FAborted = true;
}

TCanvas* TPrinter::Canvas() {
  if (!FPrinting || !FCanvas) throw EPrinter("Printing not in progress");
  return FCanvas.get();
}

void TPrinter::SetEndFailureForTests(bool Fail) { EndFailsForTests = Fail; }

TPrinter& Printer() {
  if (!ThePrinterInstance) ThePrinterInstance = std::make_unique<TPrinter>();
  return *ThePrinterInstance;
}

void SetPrinter(std::unique_ptr<TPrinter> Value) { ThePrinterInstance = std::move(Value); }
