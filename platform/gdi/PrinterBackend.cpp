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

Qt::BrushStyle HatchStyle(int Hatch) {
  switch (Hatch) {
    case HS_HORIZONTAL: return Qt::HorPattern;
    case HS_VERTICAL: return Qt::VerPattern;
    case HS_FDIAGONAL: return Qt::BDiagPattern;
    case HS_BDIAGONAL: return Qt::FDiagPattern;
    case HS_CROSS: return Qt::CrossPattern;
    case HS_DIAGCROSS: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
  }
}

// The cosmetic dash runs of the raster, as the painter's dash pattern.
QList<qreal> DashPattern(const TLogPen& Pen) {
  QList<qreal> Pattern;
  for (uint32_t Run : CosmeticDashes(Pen)) Pattern.push_back(Run);
  return Pattern;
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
    case BS_HATCHED: return QBrush(Rgb(ToRgb(B.Color)), HatchStyle(B.Hatch));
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
  P_.setBrushOrigin(S.BrushOrg.X, S.BrushOrg.Y);
  if (Brush.Style == BS_HATCHED && S.BkMode == OPAQUE) P_.fillPath(Path, Rgb(ToRgb(S.BkColor)));
  P_.fillPath(Path, B);
}

void TPrinterBackend::StrokePolyline(const std::vector<TPoint>& Points, bool Closed, bool SkipLast,
                                     const TDCState& S) {
  if (Points.empty() || (S.Pen.Style & PS_STYLE_MASK) == PS_NULL) return;
  uint32_t C = 0;
  if (!MixOnPaper(S.Rop2, ToRgb(S.Pen.Color), C)) return;
  Begin(S);
  if (Points.size() == 1 || std::all_of(Points.begin(), Points.end(), [&](const TPoint& p) { return p == Points[0]; })) {
    if (!SkipLast || Closed) P_.fillRect(QRectF(Points[0].X, Points[0].Y, 1, 1), Rgb(C));
    return;
  }
  QPainterPath Path;
  Path.moveTo(Points[0].X + 0.5, Points[0].Y + 0.5);
  for (size_t i = 1; i < Points.size(); ++i) Path.lineTo(Points[i].X + 0.5, Points[i].Y + 0.5);
  if (Closed) Path.closeSubpath();
  // The end pixel is covered unless it is left out: a square cap reaches half a pixel beyond.
  const Qt::PenCapStyle Cap = SkipLast && !Closed ? Qt::FlatCap : Qt::SquareCap;
  const QList<qreal> Dashes = DashPattern(S.Pen);
  P_.setBrush(Qt::NoBrush);
  if (!Dashes.isEmpty() && S.BkMode == OPAQUE) {
    P_.setPen(QPen(Rgb(ToRgb(S.BkColor)), 1.0, Qt::SolidLine, Cap, Qt::MiterJoin));
    P_.drawPath(Path);
  }
  QPen Pen(Rgb(C), 1.0, Qt::SolidLine, Cap, Qt::MiterJoin);
  if (!Dashes.isEmpty()) Pen.setDashPattern(Dashes);
  P_.setPen(Pen);
  P_.drawPath(Path);
  P_.setPen(Qt::NoPen);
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
  P_.fillPath(PathOf(PenOutline(Figures, S), WINDING), Rgb(C));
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
  QImage Part = Image.copy(SourceRect.Left, SourceRect.Top, SW, SH).convertToFormat(QImage::Format_ARGB32);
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
    Part = Part.convertToFormat(QImage::Format_ARGB32);
    Part.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
  } else {
    Part = Part.convertToFormat(QImage::Format_RGB32);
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
