// Paper shows what the screen shows: every hatch, pen style and dash, and mix
// mode is drawn once into a bitmap and once onto a PDF printer's page at 72
// dpi (one device pixel per point), the page is rendered back with pdftoppm
// at 72 dpi and the two pictures are compared cell by cell, pixel by pixel,
// both ways: nothing on paper that the screen lacks, nothing on the screen
// that paper lacks (a one-pixel outline missing on paper fails its cell).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Printer.h"
#include "platform/gdi/tests/PdfRender.h"

namespace PrintFidelityTests {

namespace {

// A drawing into one cell of Size x Size pixels at (X, Y); each starts from
// the device context's defaults.
using TDraw = std::function<void(TDeviceContext& DC, int32_t X, int32_t Y)>;

struct TCase {
  std::string Name;
  TDraw Draw;
  // Empty when paper must match the screen. Otherwise why it cannot: the cell
  // is then compared with what the printer promises instead (WhitePaper).
  std::string NotAsOnScreen;
  // How far an edge may stand off on paper, in pixels: wide pens' outlines
  // have edges through pixel centres (the pen's path runs through them),
  // which the raster and a PDF renderer may give to either side.
  int Slack = 0;
  // For a cell compared with the printer's promise: what lies on the page
  // before (Under) and the figures drawn over it in a mix mode that reads the
  // page (Over, with that mode, and OverCopied, the same in plain copy mode).
  TDraw Under = {}, Over = {}, OverCopied = {};
};

constexpr int32_t Size = 40, Pitch = 46;

TLogPen Pen(uint32_t Style, int32_t Width, TColor Color, std::vector<uint32_t> Dashes = {}) {
  TLogBrush B;
  B.Color = Color;
  if ((Style & PS_TYPE_MASK) == PS_GEOMETRIC || !Dashes.empty())
    return TDeviceContext::ExtCreatePen(Style, Width, B, Dashes);
  TLogPen P;
  P.Style = Style;
  P.Width = Width;
  P.Color = Color;
  return P;
}

TLogBrush Brush(uint32_t Style, TColor Color, int32_t Hatch = HS_HORIZONTAL) {
  TLogBrush B;
  B.Style = Style;
  B.Color = Color;
  B.Hatch = Hatch;
  return B;
}

// A box filled with a brush and no outline.
TDraw FilledBox(TLogBrush B, int BkMode, TColor BkColor) {
  return [=](TDeviceContext& DC, int32_t X, int32_t Y) {
    DC.SelectPen(Pen(PS_NULL, 1, 0));
    DC.SelectBrush(B);
    DC.SetBkMode(BkMode);
    DC.SetBkColor(BkColor);
    DC.Rectangle(X + 2, Y + 2, X + Size - 1, Y + Size - 1);
  };
}

// A pen along a row, down a column, and around a box.
TDraw Lines(TLogPen P, int BkMode = TRANSPARENT) {
  return [=](TDeviceContext& DC, int32_t X, int32_t Y) {
    DC.SelectPen(P);
    DC.SelectBrush(Brush(BS_NULL, 0));
    DC.SetBkMode(BkMode);
    DC.SetBkColor(0x00FFFF);
    DC.MoveTo(X + 1, Y + 3);
    DC.LineTo(X + Size - 1, Y + 3);
    DC.MoveTo(X + 3, Y + 6);
    DC.LineTo(X + 3, Y + Size - 1);
    DC.Rectangle(X + 8, Y + 8, X + Size - 2, Y + Size - 2);
  };
}

// A wide pen across the cell along a line reaching far beyond the page, clipped to the cell.
TDraw LongWideLine(TLogPen P) {
  return [=](TDeviceContext& DC, int32_t X, int32_t Y) {
    DC.IntersectClipRect(X, Y, X + Size, Y + Size);
    DC.SelectPen(P);
    DC.MoveTo(X - 200000, Y + Size / 2);
    DC.LineTo(X + 200000, Y + Size / 2);
  };
}

// A band drawn in ordinary copy mode, for figures to be mixed over.
void InkBand(TDeviceContext& DC, int32_t X, int32_t Y) {
  DC.FillRect(TRect(X + 10, Y + 2, X + 30, Y + 38), Brush(BS_SOLID, 0x808000));
}

// A filled box, an outlined box and a wide line, side by side, in a mix mode.
TDraw MixedFigures(int Rop2) {
  return [=](TDeviceContext& DC, int32_t X, int32_t Y) {
    DC.SetROP2(Rop2);
    DC.SelectPen(Pen(PS_NULL, 1, 0));
    DC.SelectBrush(Brush(BS_SOLID, 0xFF00FF));
    DC.Rectangle(X + 4, Y + 4, X + 20, Y + 24);
    DC.SelectPen(Pen(PS_SOLID, 1, 0x0000FF));
    DC.SelectBrush(Brush(BS_NULL, 0));
    DC.Rectangle(X + 23, Y + 4, X + 37, Y + 24);
    DC.SelectPen(Pen(PS_SOLID, 3, 0x00C000));
    DC.MoveTo(X + 4, Y + 32);
    DC.LineTo(X + 36, Y + 32);
  };
}

// The mixed figures; with Ink, over the band.
TDraw Mixed(int Rop2, bool Ink) {
  return [=](TDeviceContext& DC, int32_t X, int32_t Y) {
    if (Ink) InkBand(DC, X, Y);
    MixedFigures(Rop2)(DC, X, Y);
  };
}

std::vector<TCase> Cases() {
  std::vector<TCase> Table;
  const char* HatchNames[] = {"horizontal", "vertical", "forward diagonal", "backward diagonal", "cross",
                              "diagonal cross"};
  for (int Hatch = HS_HORIZONTAL; Hatch <= HS_DIAGCROSS; ++Hatch) {
    Table.push_back({std::string("hatch ") + HatchNames[Hatch] + ", transparent",
                     FilledBox(Brush(BS_HATCHED, 0x000000, Hatch), TRANSPARENT, 0xFFFFFF), ""});
    Table.push_back({std::string("hatch ") + HatchNames[Hatch] + ", opaque",
                     FilledBox(Brush(BS_HATCHED, 0xFF0000, Hatch), OPAQUE, 0x00FFFF), ""});
  }
  const struct {
    const char* Name;
    uint32_t Style;
  } Styles[] = {{"solid", PS_SOLID},           {"dash", PS_DASH},         {"dot", PS_DOT},
                {"dash dot", PS_DASHDOT},      {"dash dot dot", PS_DASHDOTDOT}, {"alternate", PS_ALTERNATE},
                {"inside frame", PS_INSIDEFRAME}};
  for (const auto& S : Styles) Table.push_back({std::string("thin pen ") + S.Name, Lines(Pen(S.Style, 1, 0)), ""});
  Table.push_back({"thin pen dash, opaque gaps", Lines(Pen(PS_DASH, 1, 0x0000FF), OPAQUE), ""});
  Table.push_back({"thin pen user dashes 5 2 1 2",
                   Lines(Pen(PS_COSMETIC | PS_USERSTYLE, 1, 0, {5, 2, 1, 2})), ""});
  Table.push_back(
      {"wide pen solid, flat ends", Lines(Pen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER, 3, 0)), "", 1});
  for (const auto& S : Styles)
    if (S.Style != PS_SOLID && S.Style != PS_INSIDEFRAME && S.Style != PS_ALTERNATE)
      Table.push_back({std::string("wide pen ") + S.Name + " along a long line",
                       LongWideLine(Pen(PS_GEOMETRIC | S.Style | PS_ENDCAP_FLAT, 5, 0x800000)), "", 1});
  Table.push_back({"wide pen user dashes along a long line",
                   LongWideLine(Pen(PS_GEOMETRIC | PS_USERSTYLE | PS_ENDCAP_FLAT, 5, 0, {20, 10})), "", 1});
  const char* MixNames[] = {"black", "not merge pen", "mask not pen", "not copy pen", "mask pen not", "not",
                            "xor pen", "not mask pen", "mask pen", "not xor pen", "nop", "merge not pen",
                            "copy pen", "merge pen not", "merge pen", "white"};
  for (int Rop2 = R2_BLACK; Rop2 <= R2_WHITE; ++Rop2) {
    const std::string Name = std::string("mix ") + MixNames[Rop2 - 1];
    Table.push_back({Name + " on paper", Mixed(Rop2, false), "", 1});
    // A mode whose result depends on what lies below is evaluated against
    // white paper: the page cannot be read back.
    const bool ReadsPage = !(Rop2 == R2_BLACK || Rop2 == R2_NOTCOPYPEN || Rop2 == R2_NOP || Rop2 == R2_COPYPEN ||
                             Rop2 == R2_WHITE);
    if (ReadsPage)
      Table.push_back({Name + " over ink", Mixed(Rop2, true),
                       "combines the pen with the colour already on the page, and PDF has no operation that reads "
                       "the page back (it only paints over it): compared with the figures in the mode's colour over "
                       "white paper, painted over the band, and the band left alone where that colour is white",
                       1, InkBand, MixedFigures(Rop2), MixedFigures(R2_COPYPEN)});
    else
      Table.push_back({Name + " over ink", Mixed(Rop2, true), "", 1});
  }
  return Table;
}

using PdfRender::RenderPdf;

// A pixel disagrees when some channel differs by more than 160 of 255: a
// pixel that an edge splits about evenly, which antialiasing shades in part,
// agrees with the bitmap whichever way the bitmap decided; a pixel inked on
// one side and bare on the other does not.
constexpr int ChannelTolerance = 160;

bool Agree(QRgb A, QRgb B) {
  return std::abs(qRed(A) - qRed(B)) <= ChannelTolerance && std::abs(qGreen(A) - qGreen(B)) <= ChannelTolerance &&
         std::abs(qBlue(A) - qBlue(B)) <= ChannelTolerance;
}

// The pixels of a cell of From that agree with no pixel of To within Slack;
// with a slack, the cell's border of that width is left out, where a clip may
// have cut off the neighbours.
int Unmatched(const QImage& From, const QImage& To, int X0, int Y0, int Slack) {
  int Bad = 0;
  for (int Y = Y0 + Slack; Y < Y0 + Size - Slack; ++Y)
    for (int X = X0 + Slack; X < X0 + Size - Slack; ++X) {
      bool Good = false;
      for (int DY = -Slack; DY <= Slack && !Good; ++DY)
        for (int DX = -Slack; DX <= Slack && !Good; ++DX) Good = Agree(To.pixel(X + DX, Y + DY), From.pixel(X, Y));
      Bad += Good ? 0 : 1;
    }
  return Bad;
}

// One cell drawn alone into a white bitmap of the cell's size.
QImage CellPicture(const TDraw& Draw) {
  TBitmap B(Size, Size);
  B.SetPixelFormat(pf24bit);
  TDeviceContext& DC = *B.GetCanvas()->GetHandle();
  DC.FillRect(TRect(0, 0, Size, Size), Brush(BS_SOLID, 0xFFFFFF));
  Draw(DC, 0, 0);
  return B.Image().convertToFormat(QImage::Format_RGB32);
}

// What the printer promises for figures in a mix mode that reads the page,
// drawn over what lies below: where a figure is, the colour the mode gives over
// white paper, painted over what lies below, except where that colour is white
// (the page is then left alone); elsewhere what lies below.
void PaintPaperPromise(const TCase& C, QImage& Expected, int32_t X0, int32_t Y0) {
  const QImage Below = CellPicture(C.Under), OverWhite = CellPicture(C.Over), Where = CellPicture(C.OverCopied);
  const QRgb White = qRgb(255, 255, 255);
  for (int Y = 0; Y < Size; ++Y)
    for (int X = 0; X < Size; ++X) {
      const bool Figure = Where.pixel(X, Y) != White, Painted = Figure && OverWhite.pixel(X, Y) != White;
      Expected.setPixel(X0 + X, Y0 + Y, Painted ? OverWhite.pixel(X, Y) : Below.pixel(X, Y));
    }
}

TEST(PrintFidelity, HatchesPenStylesAndMixModesPrintAsTheScreenDrawsThem) {
  const std::vector<TCase> Table = Cases();
  const std::string File = (std::filesystem::temp_directory_path() / "kv_print_fidelity.pdf").string();
  TPrinter Printer;
  Printer.SetOutputFileName(File);
  Printer.SetResolution(72);
  Printer.SetPaperSizeMM(180, 250);
  const int32_t W = Printer.PageWidth(), H = Printer.PageHeight();
  const int32_t Columns = W / Pitch;
  ASSERT_LE(int32_t((Table.size() + size_t(Columns) - 1) / size_t(Columns)) * Pitch, H);
  TBitmap Screen(W, H);
  Screen.SetPixelFormat(pf24bit);
  TDeviceContext& SDC = *Screen.GetCanvas()->GetHandle();
  SDC.FillRect(TRect(0, 0, W, H), Brush(BS_SOLID, 0xFFFFFF));
  Printer.BeginDoc();
  TDeviceContext& PDC = *Printer.Canvas()->GetHandle();
  for (size_t i = 0; i < Table.size(); ++i) {
    const int32_t X = int32_t(i % size_t(Columns)) * Pitch, Y = int32_t(i / size_t(Columns)) * Pitch;
    for (TDeviceContext* DC : {&SDC, &PDC}) {
      const int Level = DC->SaveDC();
      Table[i].Draw(*DC, X, Y);
      DC->RestoreDC(Level);
    }
  }
  Printer.EndDoc();
  const QImage Page = RenderPdf(File, 72);
  std::filesystem::remove(File);
  if (Page.isNull()) GTEST_SKIP() << "pdftoppm is not available";
  // The printable area starts 5 mm (14 points) in from the paper's corner.
  const QImage Paper = Page.copy(14, 14, W, H);
  QImage Expected = Screen.Image().convertToFormat(QImage::Format_RGB32);
  std::ostringstream NotAsOnScreen;
  for (size_t i = 0; i < Table.size(); ++i) {
    const int32_t X = int32_t(i % size_t(Columns)) * Pitch, Y = int32_t(i / size_t(Columns)) * Pitch;
    const TCase& C = Table[i];
    if (!C.NotAsOnScreen.empty()) {
      ASSERT_TRUE(C.Under && C.Over && C.OverCopied) << C.Name;
      PaintPaperPromise(C, Expected, X, Y);
      NotAsOnScreen << C.Name << ": " << C.NotAsOnScreen << "\n";
    }
    EXPECT_EQ(Unmatched(Paper, Expected, X, Y, C.Slack), 0) << C.Name << ": on paper, not on the screen";
    EXPECT_EQ(Unmatched(Expected, Paper, X, Y, C.Slack), 0) << C.Name << ": on the screen, not on paper";
  }
  RecordProperty("ComparedWithThePrintersPromise", NotAsOnScreen.str());
}

}  // namespace

}  // namespace PrintFidelityTests
