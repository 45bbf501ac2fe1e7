#pragma once
// The printer: a print job on a system printer, through Qt's printer, or into
// a PDF file, through Qt's PDF writer. Each page has a canvas whose device context draws straight
// onto the printer's page as vectors at the printer's resolution (with the
// device context's mapping modes, so callers may scale a drawing with
// MM_ANISOTROPIC); texts go to the page as text.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/Graphics.h"
#include "platform/rtl/SysUtils.h"

KV_EXCEPTION_CLASS(EPrinter, Exception);

enum class TPrinterOrientation : int32_t { poPortrait, poLandscape };

class TDeviceContext;

// The printer that writes a PDF file; always offered, also beside system printers.
inline constexpr const char* PdfPrinterName = "Print to PDF file";

// A paper size by name, in millimetres, upright (width below height).
struct TPaperSize {
  const char* Name;
  double Width, Height;
};
// The paper sizes a set-up offers by name: A2 to A5, Letter, Legal and Tabloid.
const std::vector<TPaperSize>& PaperSizes();
// The name of the paper of that size (either way up, within half a millimetre);
// empty for a size of no name.
std::string PaperSizeName(double WidthMM, double HeightMM);

class TPrinter {
public:
  TPrinter();
  ~TPrinter();
  TPrinter(const TPrinter&) = delete;
  TPrinter& operator=(const TPrinter&) = delete;

  // The names of the system printers followed by PdfPrinterName.
  static std::vector<std::string> Printers();
  // The system's default printer, or PdfPrinterName when none is set up.
  static std::string DefaultPrinterName();
  // A printer by name; empty: the default system printer, or the PDF printer
  // when no system printer is set up.
  const std::string& GetPrinterName() const { return FPrinterName; }
  void SetPrinterName(const std::string& Name);
  // A PDF file instead of a system printer; empty: print on the printer.
  const std::string& GetOutputFileName() const { return FOutputFileName; }
  void SetOutputFileName(const std::string& FileName);
  // True when the job goes into a PDF file (an output file is set, the PDF
  // printer is chosen, or no system printer exists); BeginDoc then needs
  // the output file name.
  bool PrintsToPdf() const;
  // Dots per inch of the pages (72..1200).
  int32_t GetResolution() const { return FResolution; }
  void SetResolution(int32_t Dpi);
  // The paper's two sides in millimetres, in either order (A4 by default), each
  // MinPaperMM to MaxPaperMM, so that a printable page is left within the
  // margins. The sheet is kept upright, as papers are named (the shorter side is
  // its width); the orientation alone says which way up it prints: portrait
  // with the shorter side across, landscape with the longer side across. So a
  // page of 300 x 200 mm is that paper printed in landscape, whichever order
  // its sides were given in, and a preview that turns the printer turns it.
  static constexpr double MinPaperMM = 25, MaxPaperMM = 5000;
  void SetPaperSizeMM(double Width, double Height);
  double GetPaperWidthMM() const { return FPaperWidth; }
  double GetPaperHeightMM() const { return FPaperHeight; }
  TPrinterOrientation GetOrientation() const { return FOrientation; }
  void SetOrientation(TPrinterOrientation Value);
  // Whether a person chose the orientation (in a print preview or a set-up): a preview
  // then opens with it instead of turning the page to landscape.
  bool OrientationChosen = false;
  // The page as it prints, in millimetres: the paper turned by the orientation.
  double PrintedWidthMM() const;
  double PrintedHeightMM() const;
  std::string Title;

  // The printable page in device pixels; EPrinter when no printer is set up.
  int32_t PageWidth() const;
  int32_t PageHeight() const;
  // LOGPIXELSX/Y, HORZRES/VERTRES, PHYSICALWIDTH/HEIGHT, PHYSICALOFFSETX/Y, HORZSIZE/VERTSIZE.
  int DeviceCaps(int Index) const;

  // A job into a PDF file replaces that file only when EndDoc finds the
  // document complete and the whole of it written (EPrinter "Cannot write file
  // ..." with the system's reason otherwise): an aborted or failed job leaves
  // the file as it was.
  void BeginDoc();
  void NewPage();
  void EndDoc();
  // Ends the job without printing the page under way.
  void Abort();
  bool Printing() const { return FPrinting; }
  bool Aborted() const { return FAborted; }
  int32_t PageNumber() const { return FPageNumber; }
  // The canvas of the page under way; EPrinter outside BeginDoc..EndDoc.
  TCanvas* Canvas();

private:
  struct Impl;
  void CheckNotPrinting() const;
  void StartPage();
  void EndJob();
  std::unique_ptr<Impl> d_;
  std::string FPrinterName, FOutputFileName;
  int32_t FResolution = 300;
  double FPaperWidth = 210, FPaperHeight = 297;
  TPrinterOrientation FOrientation = TPrinterOrientation::poPortrait;
  bool FPrinting = false, FAborted = false;
  int32_t FPageNumber = 0;
  std::unique_ptr<TDeviceContext> FDevice;
  std::unique_ptr<TCanvas> FCanvas;
};

// True when Pdf is a whole document as a PDF engine ends one: the header first, and last the trailer's
// "startxref" with an offset inside the document and the end-of-file mark. A PDF job is written into its
// file only when the engine reported success and this holds.
bool PdfDocumentEnded(std::string_view Pdf);

// The program's printer, created on first use.
TPrinter& Printer();
// Replaces the program's printer (tests); nullptr: a new default one next time.
void SetPrinter(std::unique_ptr<TPrinter> Value);
