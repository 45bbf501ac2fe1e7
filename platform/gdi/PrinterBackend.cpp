// The printer backend: the device context's primitives as vector drawing on a
// QPainter over the printer. Coordinates arrive in device pixels (the device
// context has applied its map mode); a device point X names the pixel X..X+1.
// A page cannot be read back, so mix modes and raster operations are
// evaluated against white paper: a result that depends on the page and comes
// out white leaves the page alone.
#include "platform/gdi/PrinterBackend.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "platform/gdi/BitmapImpl.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/RegionImpl.h"
#include "platform/gdi/Stroker.h"

namespace PrinterBackendImpl {

using BitmapPixels::ToRgb;

constexpr uint32_t White = 0xFFFFFF;

QColor Rgb(uint32_t V) { return QColor::fromRgb(QRgb(0xFF000000u | V)); }

// A mix mode applied to the pen colour P over white paper (P, Result as
// 0x00RRGGBB). False when the page is left as it is.
bool MixOnPaper(int Rop2, uint32_t P, uint32_t& Result) {
  const int T = std::clamp(Rop2, 1, 16) - 1;  // bit (p << 1 | d)
  const bool ReadsPage = ((T & 1) != ((T >> 1) & 1)) || (((T >> 2) & 1) != ((T >> 3) & 1));
  Result = 0;
  for (int i = 0; i < 24; ++i) {
    const int Pb = (P >> i) & 1;
    Result |= uint32_t((T >> ((Pb << 1) | 1)) & 1) << i;
  }
  return !(ReadsPage && Result == White);
}

// A ternary raster operation on pattern P and source S over white paper.
bool Rop3OnPaper(uint8_t T, uint32_t P, uint32_t S, uint32_t& Result) {
  bool ReadsPage = false;
  for (int i = 0; i < 8; i += 2) ReadsPage = ReadsPage || (((T >> i) & 1) != ((T >> (i + 1)) & 1));
  Result = 0;
  for (int i = 0; i < 24; ++i) {
    const int Pb = (P >> i) & 1, Sb = (S >> i) & 1;
    Result |= uint32_t((T >> ((Pb << 2) | (Sb << 1) | 1)) & 1) << i;
  }
  return !(ReadsPage && Result == White);
}

// The lines of a hatch over Box (device pixels) as one path: each line one
// pixel wide, through the centres of the pixels the raster's hatch draws, at
// its places relative to the brush origin (Org): rows and columns 0 of each 8
// x 8 cell, forward diagonals from the top left to the bottom right. The
// lines stay sharp on paper at any resolution, where a pattern image would
// be smoothed and shifted by the viewer.
QPainterPath HatchLines(int Hatch, const QRectF& Box, TPoint Org) {
  QPainterPath Lines;
  Lines.setFillRule(Qt::WindingFill);
  const int64_t L = int64_t(std::floor(Box.left())) - 1, T = int64_t(std::floor(Box.top())) - 1;
  const int64_t R = int64_t(std::ceil(Box.right())) + 1, B = int64_t(std::ceil(Box.bottom())) + 1;
  const auto First = [](int64_t From, int64_t Phase) { return From + (((Phase - From) % 8) + 8) % 8; };
  const bool Rows = Hatch == HS_HORIZONTAL || Hatch == HS_CROSS, Columns = Hatch == HS_VERTICAL || Hatch == HS_CROSS;
  const bool Forward = Hatch == HS_FDIAGONAL || Hatch == HS_DIAGCROSS;
  const bool Backward = Hatch == HS_BDIAGONAL || Hatch == HS_DIAGCROSS;
  if (Rows)
    for (int64_t y = First(T, Org.Y); y <= B; y += 8) Lines.addRect(QRectF(double(L), double(y), double(R - L), 1));
  if (Columns)
    for (int64_t x = First(L, Org.X); x <= R; x += 8) Lines.addRect(QRectF(double(x), double(T), 1, double(B - T)));
  const auto Band = [&](double X0, double X1) {  // the band's centre at the top and at the bottom
    Lines.moveTo(X0 - 0.5, double(T));
    Lines.lineTo(X0 + 0.5, double(T));
    Lines.lineTo(X1 + 0.5, double(B));
    Lines.lineTo(X1 - 0.5, double(B));
    Lines.closeSubpath();
  };
  // Pixel (x, y) of a forward line has x - y = Org.X - Org.Y (mod 8); its
  // centre lies on X - Y = that difference.
  if (Forward)
    for (int64_t c = First(L - B - 1, Org.X - Org.Y); c <= R - T + 1; c += 8) Band(double(T + c), double(B + c));
  // Pixel (x, y) of a backward line has x + y + 1 = Org.X + Org.Y (mod 8),
  // the sum of its centre's coordinates.
  if (Backward)
    for (int64_t s = First(L + T - 1, Org.X + Org.Y); s <= R + B + 1; s += 8) Band(double(s - T), double(s - B));
  return Lines;
}

// Adds the pixels of a thin line from pixel A to pixel B (both drawn) as one
// parallelogram: a pixel wide across the longer axis and reaching half a
// pixel beyond each end's centre along it, so that every step of the raster's
// walk is covered once.
void AddThinRun(QPainterPath& Path, double AX, double AY, double BX, double BY, bool XMajor, double Slope) {
  if (XMajor) {
    const double Dir = BX >= AX ? 0.5 : -0.5;
    const double X0 = AX + 0.5 - Dir, X1 = BX + 0.5 + Dir, Y0 = AY - Dir * Slope, Y1 = BY + Dir * Slope;
    Path.moveTo(X0, Y0);
    Path.lineTo(X1, Y1);
    Path.lineTo(X1, Y1 + 1);
    Path.lineTo(X0, Y0 + 1);
  } else {
    const double Dir = BY >= AY ? 0.5 : -0.5;
    const double Y0 = AY + 0.5 - Dir, Y1 = BY + 0.5 + Dir, X0 = AX - Dir * Slope, X1 = BX + Dir * Slope;
    Path.moveTo(X0, Y0);
    Path.lineTo(X1, Y1);
    Path.lineTo(X1 + 1, Y1);
    Path.lineTo(X0 + 1, Y0);
  }
  Path.closeSubpath();
}

QPainterPath PathOf(const std::vector<std::vector<TPointF>>& Figures, int FillMode) {
  QPainterPath Path;
  Path.setFillRule(FillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
  for (const auto& F : Figures) {
    if (F.size() < 2) continue;
    Path.moveTo(F[0].X, F[0].Y);
    for (size_t i = 1; i < F.size(); ++i) Path.lineTo(F[i].X, F[i].Y);
    Path.closeSubpath();
  }
  return Path;
}

class TPrinterBackend final : public TDCBackend {
public:
  TPrinterBackend(QPainter& Painter, int32_t W, int32_t H, std::function<int(int)> Caps)
      : P_(Painter), W_(W), H_(H), Caps_(std::move(Caps)) {}
  int32_t Width() const override { return W_; }
  int32_t Height() const override { return H_; }
  int BitsPerPixel() const override { return 24; }

  void StrokePolyline(const std::vector<TPoint>& Points, bool Closed, bool SkipLast, const TDCState& S) override;
  void FillPolygons(const std::vector<std::vector<TPointF>>& Figures, int FillMode, const TDCState& S) override;
  void StrokeFigures(const std::vector<TPathFigure>& Figures, const TDCState& S) override;
  void PatBlt(const TRect& R, const TLogBrush& Brush, uint32_t Rop, const TDCState& S) override;
  void SetPixel(int32_t X, int32_t Y, TColor Color, const TDCState& S) override;
  uint32_t GetPixel(int32_t, int32_t) const override { return CLR_INVALID; }
  void DrawText(double X, double Y, const std::u16string& Text, const std::vector<int32_t>* Dx,
                const TDCState& S) override;
  void FillRectWithColor(const TRect& R, TColor Color, const TDCState& S) override;
  bool BitBlt(const TRect& Dest, const TBitmap& Source, const TRect& SourceRect, uint32_t Rop,
              const TDCState& S) override;
  bool AlphaBlend(const TRect& Dest, const TBitmap& Source, const TRect& SourceRect, TBlendFunction Blend,
                  const TDCState& S) override;
  bool FloodFill(int32_t, int32_t, TColor, int, const TDCState&) override { return false; }
  int DeviceCaps(int Index) const override { return Caps_ ? Caps_(Index) : 0; }

private:
  // The clip of the state on the painter (set again only when it changed).
  void Begin(const TDCState& S) {
    if (ClipKnown_ && S.HasClip == HasClip_ && S.ClipSerial == ClipSerial_) return;
    ClipKnown_ = true;
    HasClip_ = S.HasClip;
    ClipSerial_ = S.ClipSerial;
    if (S.HasClip)
      P_.setClipRegion(S.Clip.impl().rgn);
    else
      P_.setClipping(false);
  }
  QBrush BrushOf(const TLogBrush& B, const TDCState& S, bool& Draw) const;
  void FillPath(const QPainterPath& Path, const TLogBrush& Brush, const TDCState& S);

  QPainter& P_;
  int32_t W_, H_;
  std::function<int(int)> Caps_;
  bool ClipKnown_ = false, HasClip_ = false;
  uint64_t ClipSerial_ = 0;
};

QBrush TPrinterBackend::BrushOf(const TLogBrush& B, const TDCState& S, bool& Draw) const {
  Draw = true;
  switch (B.Style) {
    case BS_NULL: Draw = false; return {};
    case BS_HATCHED: return QBrush(Rgb(ToRgb(B.Color)));
    case BS_PATTERN: {
      const TBrushPattern* Pat = B.Pattern.get();
      if (!Pat || Pat->Width <= 0 || Pat->Height <= 0 ||
          Pat->Pixels.size() < size_t(Pat->Width) * size_t(Pat->Height))
        break;
      QImage Tile(Pat->Width, Pat->Height, QImage::Format_RGB32);
      const uint32_t Text = ToRgb(S.TextColor), Bk = ToRgb(S.BkColor);
      for (int32_t y = 0; y < Pat->Height; ++y)
        for (int32_t x = 0; x < Pat->Width; ++x) {
          const uint32_t V = Pat->Pixels[size_t(y) * size_t(Pat->Width) + size_t(x)];
          Tile.setPixel(x, y, 0xFF000000u | (Pat->Monochrome ? (V ? Bk : Text) : (V & White)));
        }
      return QBrush(Tile);
    }
    default: break;
  }
  uint32_t C = 0;
  Draw = MixOnPaper(S.Rop2, ToRgb(B.Color), C);
  return QBrush(Rgb(C));
}

void TPrinterBackend::FillPath(const QPainterPath& Path, const TLogBrush& Brush, const TDCState& S) {
  bool Draw = false;
  const QBrush B = BrushOf(Brush, S, Draw);
  if (!Draw) return;
  Begin(S);
  if (Brush.Style != BS_HATCHED) {
    P_.setBrushOrigin(S.BrushOrg.X, S.BrushOrg.Y);
    P_.fillPath(Path, B);
    return;
  }
  if (S.BkMode == OPAQUE) P_.fillPath(Path, Rgb(ToRgb(S.BkColor)));
  // The hatch lines over the part of the figure on the page, cut to the figure.
  const QRectF Page(-DeviceCaps(PHYSICALOFFSETX), -DeviceCaps(PHYSICALOFFSETY), DeviceCaps(PHYSICALWIDTH),
                    DeviceCaps(PHYSICALHEIGHT));
  const QRectF Box = Path.boundingRect().intersected(Page);
  if (Box.isEmpty()) return;
  P_.save();
  P_.setClipPath(Path, Qt::IntersectClip);
  P_.fillPath(HatchLines(Brush.Hatch, Box, S.BrushOrg), B);
  P_.restore();
}

// A thin pen draws the pixels the raster's walk draws, its style counted in
// pixels along the longer axis and running on across the segments; the runs
// of one kind are parallelograms of one path filled at once, so that the line
// has no seams and dashes keep their exact lengths.
void TPrinterBackend::StrokePolyline(const std::vector<TPoint>& Points, bool Closed, bool SkipLast,
                                     const TDCState& S) {
  if (Points.empty() || (S.Pen.Style & PS_STYLE_MASK) == PS_NULL) return;
  uint32_t Ink = 0, Gap = 0;
  const bool DrawInk = MixOnPaper(S.Rop2, ToRgb(S.Pen.Color), Ink);
  const TDashWalk Style(S.Pen);
  const bool DrawGaps = !Style.Solid() && S.BkMode == OPAQUE && MixOnPaper(S.Rop2, ToRgb(S.BkColor), Gap);
  if (!DrawInk && !DrawGaps) return;
  uint64_t Counter = 0;
  QPainterPath InkPath, GapPath;
  InkPath.setFillRule(Qt::WindingFill);
  GapPath.setFillRule(Qt::WindingFill);
  // Walks Steps pixels from (X0, Y0) along (DX, DY), splitting them into style runs.
  const auto Walk = [&](double X0, double Y0, double DX, double DY, int64_t Steps) {
    const bool XMajor = std::abs(DX) >= std::abs(DY);
    const double Major = std::max(std::abs(DX), std::abs(DY));
    const double StepX = Major > 0 ? DX / Major : 0, StepY = Major > 0 ? DY / Major : 0;
    const double Slope = XMajor ? (StepX != 0 ? StepY / StepX : 0) : (StepY != 0 ? StepX / StepY : 0);
    for (int64_t i = 0; i < Steps;) {
      uint64_t RunLeft = 0;
      const bool On = Style.InkAt(Counter, RunLeft);
      const int64_t Len = int64_t(std::min<uint64_t>(uint64_t(Steps - i), RunLeft));
      if (On ? DrawInk : DrawGaps)
        AddThinRun(On ? InkPath : GapPath, X0 + double(i) * StepX, Y0 + double(i) * StepY,
                   X0 + double(i + Len - 1) * StepX, Y0 + double(i + Len - 1) * StepY, XMajor, Slope);
      Counter += uint64_t(Len);
      i += Len;
    }
  };
  if (Points.size() == 1) {
    if (!SkipLast) Walk(Points[0].X, Points[0].Y, 1, 0, 1);
  } else {
    for (const TThinSegment& G : ThinPenSegments(Points, Closed, W_, H_))
      Walk(double(G.X0), double(G.Y0), double(G.X1 - G.X0), double(G.Y1 - G.Y0), G.Steps);
    if (!SkipLast && !Closed) Walk(Points.back().X, Points.back().Y, 1, 0, 1);
  }
  Begin(S);
  if (!GapPath.isEmpty()) P_.fillPath(GapPath, Rgb(Gap));
  if (!InkPath.isEmpty()) P_.fillPath(InkPath, Rgb(Ink));
}

void TPrinterBackend::FillPolygons(const std::vector<std::vector<TPointF>>& Figures, int FillMode,
                                   const TDCState& S) {
  if (S.Brush.Style == BS_NULL) return;
  FillPath(PathOf(Figures, FillMode), S.Brush, S);
}

void TPrinterBackend::StrokeFigures(const std::vector<TPathFigure>& Figures, const TDCState& S) {
  if ((S.Pen.Style & PS_STYLE_MASK) == PS_NULL) return;
  uint32_t C = 0;
  if (!MixOnPaper(S.Rop2, ToRgb(S.Pen.Color), C)) return;
  Begin(S);
  // Only the outline on and around the page is made: a dashed wide pen along
  // a far longer line would otherwise need more dashes than the outliner
  // makes, and come out solid.
  const TVisibleArea Page{-double(DeviceCaps(PHYSICALOFFSETX)), -double(DeviceCaps(PHYSICALOFFSETY)),
                          double(DeviceCaps(PHYSICALWIDTH)), double(DeviceCaps(PHYSICALHEIGHT))};
  P_.fillPath(PathOf(PenOutline(Figures, S, &Page), WINDING), Rgb(C));
}

void TPrinterBackend::PatBlt(const TRect& R, const TLogBrush& Brush, uint32_t Rop, const TDCState& S) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  const uint8_t T = uint8_t((Rop >> 16) & 0xFF);
  QPainterPath Path;
  Path.addRect(QRectF(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top));
  if (T == 0xF0 && Brush.Style != BS_SOLID) {  // a patterned copy keeps its pattern
    TDCState Copy = S;
    Copy.Rop2 = R2_COPYPEN;
    FillPath(Path, Brush, Copy);
    return;
  }
  if (Brush.Style == BS_NULL && ((T >> 4) & 0xF) != (T & 0xF)) return;
  uint32_t C = 0;
  if (!Rop3OnPaper(T, ToRgb(Brush.Color), 0, C)) return;
  Begin(S);
  P_.fillPath(Path, Rgb(C));
}

void TPrinterBackend::SetPixel(int32_t X, int32_t Y, TColor Color, const TDCState& S) {
  Begin(S);
  P_.fillRect(QRectF(X, Y, 1, 1), Rgb(ToRgb(Color)));
}

void TPrinterBackend::FillRectWithColor(const TRect& R, TColor Color, const TDCState& S) {
  if (R.Right <= R.Left || R.Bottom <= R.Top) return;
  Begin(S);
  P_.fillRect(QRectF(R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top), Rgb(ToRgb(Color)));
}

void TPrinterBackend::DrawText(double X, double Y, const std::u16string& Text, const std::vector<int32_t>* Dx,
                               const TDCState& S) {
  if (Text.empty() && S.BkMode != OPAQUE) return;
  const FontEngine::TRealised& F = FontEngine::Realise(S.Font);
  const QString Q = QString::fromUtf16(Text.data(), qsizetype(Text.size()));
  std::vector<double> Pos;
  double Width = 0;
  const bool PerChar = (Dx && !Dx->empty()) || S.CharExtra != 0;
  if (PerChar) {
    for (qsizetype i = 0; i < Q.size(); ++i) {
      Pos.push_back(Width);
      Width += (Dx && size_t(i) < Dx->size()) ? (*Dx)[size_t(i)] : F.Metrics.horizontalAdvance(Q.at(i)) + S.CharExtra;
    }
  } else {
    Width = F.Metrics.horizontalAdvance(Q);
  }
  Begin(S);
  P_.save();
  P_.translate(X, Y);
  if (S.Font.Escapement != 0) P_.rotate(-S.Font.Escapement / 10.0);
  if (S.BkMode == OPAQUE) P_.fillRect(QRectF(0, 0, Width, F.Height), Rgb(ToRgb(S.BkColor)));
  if (!Q.isEmpty()) {
    const QColor Color = Rgb(ToRgb(S.TextColor));
    QFont Font = F.Font;
    // Outlines at the printer's resolution: the screen's hinting has no place here.
    Font.setHintingPreference(QFont::PreferNoHinting);
    P_.setFont(Font);
    P_.setPen(Color);
    if (PerChar) {
      for (qsizetype i = 0; i < Q.size(); ++i) P_.drawText(QPointF(Pos[size_t(i)], F.Ascent), QString(Q.at(i)));
      const double Lw = std::max(1, F.Metrics.lineWidth());
      if (S.Font.Underline) P_.fillRect(QRectF(0, F.Ascent + F.Metrics.underlinePos(), Width, Lw), Color);
      if (S.Font.StrikeOut) P_.fillRect(QRectF(0, F.Ascent - F.Metrics.strikeOutPos(), Width, Lw), Color);
    } else {
      P_.drawText(QPointF(0, F.Ascent), Q);
    }
  }
  P_.restore();
}

bool TPrinterBackend::BitBlt(const TRect& Dest, const TBitmap& Source, const TRect& SourceRect, uint32_t Rop,
                             const TDCState& S) {
  const int32_t DW = Dest.Right - Dest.Left, DH = Dest.Bottom - Dest.Top;
  const int32_t SW = SourceRect.Right - SourceRect.Left, SH = SourceRect.Bottom - SourceRect.Top;
  if (DW == 0 || DH == 0 || SW <= 0 || SH <= 0) return true;
  const QImage& Image = TBitmapAccess::Of(Source).Image;
  QImage Part = Graphics::RequirePixels(
      Image.copy(SourceRect.Left, SourceRect.Top, SW, SH).convertToFormat(QImage::Format_ARGB32), SW, SH);
  const uint8_t T = uint8_t((Rop >> 16) & 0xFF);
  if (T != 0xCC) {
    const uint32_t Pattern = ToRgb(S.Brush.Color);
    for (int y = 0; y < Part.height(); ++y) {
      auto* Row = reinterpret_cast<uint32_t*>(Part.scanLine(y));
      for (int x = 0; x < Part.width(); ++x) {
        uint32_t C = 0;
        Row[x] = Rop3OnPaper(T, Pattern, Row[x] & White, C) ? (0xFF000000u | C) : 0;
      }
    }
  }
  Begin(S);
  // A negative extent mirrors the picture, as the platform's stretch does.
  P_.drawImage(QRectF(std::min(Dest.Left, Dest.Right), std::min(Dest.Top, Dest.Bottom), std::abs(DW), std::abs(DH)),
               Part.mirrored(DW < 0, DH < 0));
  return true;
}

bool TPrinterBackend::AlphaBlend(const TRect& Dest, const TBitmap& Source, const TRect& SourceRect,
                                 TBlendFunction Blend, const TDCState& S) {
  const int32_t DW = Dest.Right - Dest.Left, DH = Dest.Bottom - Dest.Top;
  const int32_t SW = SourceRect.Right - SourceRect.Left, SH = SourceRect.Bottom - SourceRect.Top;
  if (DW <= 0 || DH <= 0 || SW <= 0 || SH <= 0) return false;
  const QImage& Image = TBitmapAccess::Of(Source).Image;
  QImage Part = Image.copy(SourceRect.Left, SourceRect.Top, SW, SH);
  if (Blend.AlphaFormat & AC_SRC_ALPHA) {
    // The source carries premultiplied alpha in its top bytes.
    Part = Graphics::RequirePixels(Part.convertToFormat(QImage::Format_ARGB32), SW, SH);
    Part.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  } else {
    Part = Graphics::RequirePixels(Part.convertToFormat(QImage::Format_RGB32), SW, SH);
  }
  Begin(S);
  P_.save();
  P_.setOpacity(Blend.SourceConstantAlpha / 255.0);
  P_.drawImage(QRectF(Dest.Left, Dest.Top, DW, DH), Part);
  P_.restore();
  return true;
}

}  // namespace PrinterBackendImpl

std::unique_ptr<TDCBackend> CreatePrinterBackend(QPainter& Painter, int32_t Width, int32_t Height,
                                                 std::function<int(int)> Caps) {
  return std::make_unique<PrinterBackendImpl::TPrinterBackend>(Painter, Width, Height, std::move(Caps));
}
