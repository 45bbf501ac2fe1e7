// The device context: state, saved states, mapping, paths, and the drawing calls
// turned into device-unit primitives for the backend with the platform's pixel
// rules (boxes without their right and bottom edge, lines without their end
// point, a null pen filling one pixel less).

#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/RegionImpl.h"
#include "platform/gdi/Scan.h"
#include "platform/gdi/Stroker.h"
#include "platform/gdi/Pixels.h"

#include <QPainterPath>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// The far edge of a box given by position and size; a sum beyond the integer
// range (damaged metafile records) stays at the range's end.
int32_t FarEdge(int32_t At, int32_t Size) {
  // The sum is formed in 64 bits because it may not fit 32: At = 2147483000 with Size = 1000 gives
  // 2147484000, which is then held at 2147483647.
  const int64_t E = int64_t(At) + Size;
  return static_cast<int32_t>(std::clamp<int64_t>(E, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// Shared by all contexts, and atomic so that contexts on different threads draw distinct numbers.
// SetClip takes a new one at each change, while a restored state brings back its old number
// together with its old region, so equal numbers mean the same clip.
std::atomic<uint64_t> gClipSerial{1};

// Device coordinates stay within +-2^29, so that sizes and sums of two of them fit an int32_t.
constexpr int32_t kMaxCoord = 1 << 29;

// The single way from a computed coordinate to a pixel. Infinities and NaN, as from a division by
// a zero scale, become 0; the rest is rounded and held within kMaxCoord.
int32_t RoundPixel(double v) {
  if (!std::isfinite(v)) return 0;
  return std::clamp(Pixels::Round(v), -kMaxCoord, kMaxCoord);
}

// The length is passed along, so text with embedded null characters is converted whole. The result
// counts UTF-16 units: a character outside the basic plane takes two.
std::u16string ToU16(const std::string& s) {
  const QString q = QString::fromUtf8(s.data(), qsizetype(s.size()));
  return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), size_t(q.size()));
}

// Math angle (Y up) of the direction from the centre to a point, converted to
// the ellipse's parameter angle.
double ParamAngle(double cx, double cy, double rx, double ry, double x, double y) {
  // Y is negated because device Y grows downwards while the angle counts upwards. On an ellipse
  // with rx = 20 and ry = 10 the direction 45° becomes atan2(2, 1), about 63.4°: there 20·cos and
  // 10·sin are both 8.94, which lies on the 45° line. A box without extent has nothing to convert
  // and keeps the plain direction.
  const double th = std::atan2(-(y - cy), x - cx);
  if (rx <= 0 || ry <= 0) return th;
  return std::atan2(std::sin(th) * rx, std::cos(th) * ry);
}

}  // namespace

// The whole state of a context. State is the part handed to the backend; mapping, position, text
// alignment and arc direction are resolved here first. Drawing calls map their points with Dev or
// DevF and take the attributes from DevState, so the backend works in device units.
struct TDeviceContext::Impl {
  // One SaveDC level. A new field of Impl that should survive SaveDC and RestoreDC has to be added
  // here, in Snapshot and in Apply. The recorded path is not part of it, so restoring a level
  // leaves the path alone.
  struct TSaved {
    TDCState State;
    int MapMode;
    TPoint WinOrg, VpOrg;
    TSize WinExt, VpExt;
    TPoint Pos;
    uint32_t TextAlign;
    int ArcDir;
  };

  std::unique_ptr<TDCBackend> Backend;
  TDCState State;
  int MapMode = MM_TEXT;
  TPoint WinOrg{0, 0}, VpOrg{0, 0};
  TSize WinExt{1, 1}, VpExt{1, 1};
  TPoint Pos{0, 0};  // logical
  uint32_t TextAlign = TA_LEFT | TA_TOP;
  int ArcDir = AD_COUNTERCLOCKWISE;
  std::vector<TSaved> Saved;

  // InPath is set while drawing calls are recorded instead of drawn, PathValid once EndPath has
  // finished the recording, and FigureOpen while a further line may still extend the last figure.
  bool InPath = false;
  bool PathValid = false;
  bool FigureOpen = false;
  // Held in device units: changing the mapping after recording does not move the path.
  std::vector<TPathFigure> Path;

  // ---- mapping ----
  bool Identity() const { return WinExt == VpExt && WinOrg == TPoint{0, 0} && VpOrg == TPoint{0, 0}; }
  // Device pixels per logical unit, negative where the axis runs the other way. With a window
  // extent of 254 and a viewport extent of 96 it is about 0.378. A zero window extent counts as
  // scale 1 to keep the division defined.
  double ScaleX() const { return WinExt.cx == 0 ? 1.0 : double(VpExt.cx) / WinExt.cx; }
  double ScaleY() const { return WinExt.cy == 0 ? 1.0 : double(VpExt.cy) / WinExt.cy; }
  TPointF DevF(double x, double y) const {
    // Not rounded, so recorded lines and curve control points keep their fractions; Dev is the
    // rounded form. With extents 254 and -96 and both origins at 0, logical Y = 254 maps to -96.
    return {(x - WinOrg.X) * ScaleX() + VpOrg.X, (y - WinOrg.Y) * ScaleY() + VpOrg.Y};
  }
  // Logical points mapped to whole device pixels.
  std::vector<TPointF> DevPoints(const TPoint* Points, int Count) const {
    // Count must not be negative, since it is cast for the reserve; the callers check it
    // beforehand.
    std::vector<TPointF> pts;
    pts.reserve(size_t(Count));
    for (int i = 0; i < Count; ++i) {
      const TPoint p = Dev(Points[i].X, Points[i].Y);
      pts.push_back({double(p.X), double(p.Y)});
    }
    return pts;
  }
  TPoint Dev(int32_t x, int32_t y) const {
    // The identity case holds for equal extents such as 100 and 100, not just for 1 and 1. It
    // stays in integers but still keeps the coordinate limit.
    if (Identity()) return {std::clamp(x, -kMaxCoord, kMaxCoord), std::clamp(y, -kMaxCoord, kMaxCoord)};
    TPointF p = DevF(x, y);
    return {RoundPixel(p.X), RoundPixel(p.Y)};
  }
  TPoint Log(int32_t x, int32_t y) const {
    if (Identity()) return {x, y};
    // The inverse of Dev, rounded to whole logical units, so a round trip can lose precision: at
    // scale 0.378 the logical 1 maps to pixel 0 and comes back as 0. A zero scale is replaced by
    // 1, because Isotropic can round a viewport extent down to 0.
    const double sx = ScaleX(), sy = ScaleY();
    return {RoundPixel((x - VpOrg.X) / (sx == 0 ? 1 : sx) + WinOrg.X),
            RoundPixel((y - VpOrg.Y) / (sy == 0 ? 1 : sy) + WinOrg.Y)};
  }
  // A logical box in device units, ordered.
  TRect DevBox(int32_t l, int32_t t, int32_t r, int32_t b) const {
    // A negative scale swaps the edges. With Y counting upwards, top 0 and bottom 254 map to 0 and
    // -96, and the box must come out as top -96, bottom 0.
    TPoint a = Dev(l, t), c = Dev(r, b);
    return {std::min(a.X, c.X), std::min(a.Y, c.Y), std::max(a.X, c.X), std::max(a.Y, c.Y)};
  }

  // The state in device units for the backend.
  TDCState DevState() const {
    // Works on a copy, so the selected objects keep their logical sizes. The scale enters without
    // its sign because the sign of Font.Height has a meaning of its own: -12 at scale 2 becomes
    // -24, also on a mirrored axis. Zero sizes stay zero, as they ask for a default.
    TDCState s = State;
    if (!Identity()) {
      s.PenScale = std::fabs(ScaleX());
      if (s.Font.Height != 0) s.Font.Height = RoundPixel(s.Font.Height * std::fabs(ScaleY()));
      if (s.Font.Width != 0) s.Font.Width = RoundPixel(s.Font.Width * std::fabs(ScaleX()));
    }
    return s;
  }
  bool PenNull() const { return (State.Pen.Style & PS_STYLE_MASK) == PS_NULL; }
  double PenDevWidth() const {
    // Cosmetic pens are measured in device units and ignore the mapping; geometric ones grow with
    // the horizontal scale. A geometric width of 3 at scale 0.25 gives 0.75, which PenThin then
    // treats as a thin pen.
    const bool geometric = (State.Pen.Style & PS_TYPE_MASK) == PS_GEOMETRIC;
    return double(State.Pen.Width) * (geometric ? std::fabs(ScaleX()) : 1.0);
  }
  bool PenThin() const { return PenDevWidth() <= 1.0; }

  // ---- drawing helpers (device units) ----
  void Fill(const std::vector<std::vector<TPointF>>& figs, int mode) {
    // A hollow brush ends here, so the shape methods can call Fill without testing for it.
    if (State.Brush.Style == BS_NULL) return;
    Backend->FillPolygons(figs, mode, DevState());
  }
  // Strokes figures whose points name pixels.
  void Stroke(const std::vector<TPathFigure>& figs, bool skipLast) {
    if (PenNull()) return;
    // Thin pens go out as polylines of whole pixels, others as figures whose width the backend
    // works out. skipLast has an effect for thin pens only.
    if (PenThin()) {
      const TDCState s = DevState();
      for (const TPathFigure& f : figs) {
        std::vector<TPoint> pts;
        pts.reserve(f.Points.size());
        for (const TPointF& p : f.Points) {
          TPoint q{RoundPixel(p.X), RoundPixel(p.Y)};
          // Curves are sampled finely enough for neighbouring points to round to the same pixel;
          // such repeats are merged.
          if (pts.empty() || !(pts.back() == q)) pts.push_back(q);
        }
        // A closed polyline returns to its start by itself, so an end point equal to the first one
        // would be a repeat too.
        if (f.Closed && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
        Backend->StrokePolyline(pts, f.Closed, skipLast && !f.Closed, s);
      }
    } else {
      Backend->StrokeFigures(figs, DevState());
    }
  }
  void AddPathFigure(std::vector<TPointF> pts, bool closed) {
    // A complete figure ends the open one. A LineTo that follows starts a new figure at the
    // current position instead of extending this shape.
    FigureOpen = false;
    Path.push_back(TPathFigure{std::move(pts), closed});
  }
  void PathLineTo(TPointF p) {
    if (!FigureOpen) {
      // The first line after BeginPath, MoveTo or a complete shape opens a figure at the current
      // position. Callers must therefore update Pos after this call, not before it.
      TPointF start = DevF(Pos.X, Pos.Y);
      Path.push_back(TPathFigure{{start}, false});
      FigureOpen = true;
    }
    Path.back().Points.push_back(p);
  }

  // A closed shape: Edge is the outline in pixel-edge units (used for the fill,
  // one pixel smaller than the box on the right and bottom); Centre traces the
  // pixels of the outline (used for the pen and for the fill under a pen).
  void Shape(const std::vector<TPointF>& edge, const std::vector<TPointF>& centre) {
    // While recording, just the traced outline is kept; whether it gets filled, stroked or both is
    // decided by the call that later uses the path.
    if (InPath) {
      AddPathFigure(centre, true);
      return;
    }
    if (PenNull()) {
      Fill({edge}, State.PolyFillMode);
    } else {
      // Under a pen the fill reaches up to the pen's pixels.
      Fill({centre}, State.PolyFillMode);
      Stroke({TPathFigure{centre, true}}, false);
    }
  }

  // Box of a shape in device units, inset for an inside-frame wide pen.
  TRect ShapeBox(int32_t l, int32_t t, int32_t r, int32_t b) const {
    TRect d = DevBox(l, t, r, b);
    if ((State.Pen.Style & PS_STYLE_MASK) == PS_INSIDEFRAME && !PenThin()) {
      // Moves the outline inwards so that the wide pen stays within the box. The two sides
      // together give up w - 1 pixels: for w = 5 both move by 2, for w = 4 left and top move by 2,
      // right and bottom by 1.
      const int32_t w = RoundPixel(PenDevWidth());
      const int32_t in = w / 2;
      d = {d.Left + in, d.Top + in, d.Right - (w - 1 - in), d.Bottom - (w - 1 - in)};
    }
    return d;
  }

  // Ellipses and round rectangles with a thin solid pen or none, pixel by pixel.
  void PixelRound(const TRect& d, int32_t EW, int32_t EH);
  // Whether a shape of this box takes the pixel-by-pixel path.
  bool PixelShape(const TRect& d) const {
    // Dashed and wide pens need the curve itself, and so does a recorded path. The size limit
    // bounds the work of PixelRound, which builds rectangles for each pixel column of the box.
    const uint32_t style = State.Pen.Style & PS_STYLE_MASK;
    const bool plain = PenNull() || (PenThin() && (style == PS_SOLID || style == PS_INSIDEFRAME));
    return !InPath && plain && d.Right - d.Left <= Scan::kPixelEllipseMax && d.Bottom - d.Top <= Scan::kPixelEllipseMax;
  }
  void ArcShape(int kind, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                bool arcTo);

  // TSaved is filled by position, so the order here must follow the order of its fields.
  TSaved Snapshot() const { return {State, MapMode, WinOrg, VpOrg, WinExt, VpExt, Pos, TextAlign, ArcDir}; }
  // Takes the saved state over (it is discarded): restoring allocates nothing, so that a scope
  // guard may restore while an out-of-memory exception unwinds.
  void Apply(TSaved&& s) noexcept {
    State = std::move(s.State);
    MapMode = s.MapMode;
    WinOrg = s.WinOrg;
    VpOrg = s.VpOrg;
    WinExt = s.WinExt;
    VpExt = s.VpExt;
    Pos = s.Pos;
    TextAlign = s.TextAlign;
    ArcDir = s.ArcDir;
  }
  // The region is read only while HasClip: removing the clip keeps it, and so allocates nothing.
  void SetClip(const TRegion* r) {
    if (r) State.Clip = *r;
    State.HasClip = r != nullptr;
    State.ClipSerial = gClipSerial++;
  }
  TRegion SurfaceRegion() const { return TRegion::CreateRectRgn(0, 0, Backend->Width(), Backend->Height()); }
};

// Kinds of ArcShape.
enum { kArc = 0, kPie = 1, kChord = 2 };

// Common to Arc, ArcTo, Pie and Chord. The two points merely give directions from the centre and
// need not lie on the ellipse. The curve between them is computed once and then stroked, closed
// and filled, or added to the path.
void TDeviceContext::Impl::ArcShape(int kind, int32_t l, int32_t t, int32_t r, int32_t b, int32_t x1, int32_t y1,
                                    int32_t x2, int32_t y2, bool arcTo) {
  const TRect d = ShapeBox(l, t, r, b);
  const TPoint p1 = Dev(x1, y1), p2 = Dev(x2, y2);
  // Angles are taken around the centre of the box, in pixel-centre units.
  const double cx = (d.Left + d.Right - 1) / 2.0, cy = (d.Top + d.Bottom - 1) / 2.0;
  // Right and Bottom lie outside the box, hence the -1: a box from 0 to 11 has its centre at 5 and
  // radius 5, and so touches the pixels 0 to 10.
  const double rx = (d.Right - d.Left - 1) / 2.0, ry = (d.Bottom - d.Top - 1) / 2.0;
  const double a1 = ParamAngle(cx, cy, rx, ry, p1.X, p1.Y), a2 = ParamAngle(cx, cy, rx, ry, p2.X, p2.Y);
  double sweep;
  // Brings the sweep to the sign of the drawing direction. From 90° to 0° the difference is -90°,
  // which counterclockwise becomes 270° and clockwise stays -90°. Equal directions give a full
  // turn rather than nothing, and the small tolerance makes a rounding residue count as equal.
  if (ArcDir == AD_COUNTERCLOCKWISE) {
    sweep = a2 - a1;
    while (sweep <= 1e-12) sweep += 2 * M_PI;
  } else {
    sweep = a2 - a1;
    while (sweep >= -1e-12) sweep -= 2 * M_PI;
  }
  std::vector<TPointF> centre = Scan::EllipsePoints(d.Left, d.Top, d.Right - 1, d.Bottom - 1, a1, sweep);
  // The steps below read the first and last point, so an empty curve leaves here, before the
  // current position is changed.
  if (centre.empty()) return;
  if (kind == kArc) {
    if (InPath || arcTo) {
      if (arcTo) {
        if (InPath) {
          // The first of these lines joins the current position to the start of the arc and the
          // rest follow the curve, all in the same open figure.
          for (const TPointF& p : centre) PathLineTo(p);
        } else {
          // The joining line leaves out its last pixel because the arc draws that one itself; with
          // a mix mode such as R2_XORPEN a second pass would undo it.
          Stroke({TPathFigure{{DevF(Pos.X, Pos.Y), centre.front()}, false}}, true);
          Stroke({TPathFigure{centre, false}}, false);
        }
        // Pos is logical, so the end of the curve is mapped back. Plain Arc skips this and leaves
        // the position where it was.
        Pos = Log(RoundPixel(centre.back().X), RoundPixel(centre.back().Y));
      } else {
        AddPathFigure(centre, false);
      }
      return;
    }
    Stroke({TPathFigure{centre, false}}, false);
    return;
  }
  // Without a pen the fill takes the same curve as pixel edges (one pixel smaller).
  std::vector<TPointF> edge = centre;
  // With the centre as first point, closing the figure produces both straight sides of the pie. A
  // chord needs no extra point: closing joins its two ends directly.
  if (kind == kPie) {
    const TPointF c{cx, cy};
    centre.insert(centre.begin(), c);
    edge.insert(edge.begin(), c);
  }
  // Curve points name pixels, while fills count pixel edges: pixel 3 spans 3 to 4 and has its
  // middle at 3.5. The half-pixel shift lets the fill end in the middle of the pen's pixels.
  std::vector<TPointF> fillUnderPen = centre;
  for (TPointF& p : fillUnderPen) {
    p.X += 0.5;
    p.Y += 0.5;
  }
  if (InPath) {
    AddPathFigure(centre, true);
    return;
  }
  if (PenNull()) {
    Fill({edge}, State.PolyFillMode);
  } else {
    Fill({fillUnderPen}, State.PolyFillMode);
    Stroke({TPathFigure{centre, true}}, false);
  }
}

// The backend must not be null, as the drawing calls use it unchecked. Text starts black on a
// white background; the remaining values come from the initialisers of Impl and TDCState.
TDeviceContext::TDeviceContext(std::unique_ptr<TDCBackend> Backend) : d_(std::make_unique<Impl>()) {
  d_->Backend = std::move(Backend);
  d_->State.Pen = TLogPen{};
  d_->State.Brush = TLogBrush{};
  d_->State.TextColor = 0;
  d_->State.BkColor = 0xFFFFFF;
}
TDeviceContext::~TDeviceContext() = default;

TDCBackend& TDeviceContext::Backend() const { return *d_->Backend; }
// Destroys the previous backend, so a reference taken from Backend() earlier ends here.
// Attributes, mapping, clip and saved levels carry over to the new one.
void TDeviceContext::SetBackend(std::unique_ptr<TDCBackend> Backend) { d_->Backend = std::move(Backend); }

// ---- objects ----
void TDeviceContext::SelectPen(const TLogPen& Pen) { d_->State.Pen = Pen; }
void TDeviceContext::SelectBrush(const TLogBrush& Brush) { d_->State.Brush = Brush; }
void TDeviceContext::SelectFont(const TLogFont& Font) { d_->State.Font = Font; }
// Refers to the live state, which changes with the next SelectPen or RestoreDC. Take a copy to put
// the pen back later.
const TLogPen& TDeviceContext::GetPen() const { return d_->State.Pen; }
const TLogBrush& TDeviceContext::GetBrush() const { return d_->State.Brush; }
const TLogFont& TDeviceContext::GetFont() const { return d_->State.Font; }

TLogPen TDeviceContext::ExtCreatePen(uint32_t Style, int32_t Width, const TLogBrush& Brush,
                                     const std::vector<uint32_t>& Dashes) {
  TLogPen p;
  p.Style = Style;
  // Only geometric pens have a width of their own, with negative values raised to 0; cosmetic ones
  // become one pixel wide whatever was asked. Of the brush just the colour is taken, and Dashes
  // count for PS_USERSTYLE alone.
  p.Width = (Style & PS_TYPE_MASK) == PS_GEOMETRIC ? std::max(0, Width) : 1;
  p.Color = Brush.Color;
  if ((Style & PS_STYLE_MASK) == PS_USERSTYLE) p.Dashes = Dashes;
  return p;
}

// ---- attributes ----
#define KV_DC_ATTR(Setter, Getter, Type, Field)      \
  Type TDeviceContext::Setter(Type V) {              \
    Type old = d_->Field;                            \
    d_->Field = V;                                   \
    return old;                                      \
  }                                                  \
  Type TDeviceContext::Getter() const { return d_->Field; }
// These setters accept a value unchecked and answer the previous one. The text alignment sits
// outside TDCState because ExtTextOut turns it into a position before the backend is called.
KV_DC_ATTR(SetTextColor, GetTextColor, TColor, State.TextColor)
KV_DC_ATTR(SetBkColor, GetBkColor, TColor, State.BkColor)
KV_DC_ATTR(SetTextAlign, GetTextAlign, uint32_t, TextAlign)
KV_DC_ATTR(SetTextCharacterExtra, GetTextCharacterExtra, int, State.CharExtra)
#undef KV_DC_ATTR

int TDeviceContext::SetBkMode(int Mode) {
  // An unknown mode changes nothing and answers 0. Since 0 is not a valid mode, a caller can tell
  // the refusal from a previous value; the checked setters below follow the same rule.
  int old = d_->State.BkMode;
  if (Mode == TRANSPARENT || Mode == OPAQUE) d_->State.BkMode = Mode;
  else return 0;
  return old;
}
int TDeviceContext::GetBkMode() const { return d_->State.BkMode; }
int TDeviceContext::SetROP2(int Rop) {
  int old = d_->State.Rop2;
  if (Rop < R2_BLACK || Rop > R2_WHITE) return 0;
  d_->State.Rop2 = Rop;
  return old;
}
int TDeviceContext::GetROP2() const { return d_->State.Rop2; }
int TDeviceContext::SetPolyFillMode(int Mode) {
  int old = d_->State.PolyFillMode;
  if (Mode != ALTERNATE && Mode != WINDING) return 0;
  d_->State.PolyFillMode = Mode;
  return old;
}
int TDeviceContext::GetPolyFillMode() const { return d_->State.PolyFillMode; }
int TDeviceContext::SetArcDirection(int Dir) {
  int old = d_->ArcDir;
  if (Dir != AD_COUNTERCLOCKWISE && Dir != AD_CLOCKWISE) return 0;
  d_->ArcDir = Dir;
  return old;
}
int TDeviceContext::GetArcDirection() const { return d_->ArcDir; }
int TDeviceContext::SetStretchBltMode(int Mode) {
  int old = d_->State.StretchMode;
  if (Mode < BLACKONWHITE || Mode > HALFTONE) return 0;
  d_->State.StretchMode = Mode;
  return old;
}
int TDeviceContext::GetStretchBltMode() const { return d_->State.StretchMode; }
TPoint TDeviceContext::SetBrushOrgEx(int32_t X, int32_t Y) {
  TPoint old = d_->State.BrushOrg;
  // Stored as given: neither this method nor DevState applies the mapping to it.
  d_->State.BrushOrg = {X, Y};
  return old;
}

// ---- lines ----
TPoint TDeviceContext::MoveTo(int32_t X, int32_t Y) {
  TPoint old = d_->Pos;
  d_->Pos = {X, Y};
  // The next line opens the new figure, so a MoveTo that no line follows leaves no stray point in
  // the path.
  if (d_->InPath) d_->FigureOpen = false;
  return old;
}
TPoint TDeviceContext::GetCurrentPosition() const { return d_->Pos; }

void TDeviceContext::LineTo(int32_t X, int32_t Y) {
  if (d_->InPath) {
    d_->PathLineTo(d_->DevF(X, Y));
  } else {
    // Both ends are rounded to pixels first and the end pixel is left out. In a chain of LineTo
    // calls the next segment then draws the shared pixel, once: from 0 to 5 a thin pen paints 0 to
    // 4. While recording, the unrounded point is kept instead.
    const TPoint a = d_->Dev(d_->Pos.X, d_->Pos.Y), b = d_->Dev(X, Y);
    d_->Stroke({TPathFigure{{{double(a.X), double(a.Y)}, {double(b.X), double(b.Y)}}, false}}, true);
  }
  d_->Pos = {X, Y};
}

void TDeviceContext::Polyline(const TPoint* Points, int Count) {
  // Neither reads nor moves the current position. Fewer than two points draw nothing.
  if (Points == nullptr || Count < 2) return;
  const std::vector<TPointF> pts = d_->DevPoints(Points, Count);
  if (d_->InPath) {
    d_->AddPathFigure(pts, false);
    return;
  }
  d_->Stroke({TPathFigure{pts, false}}, true);
}

void TDeviceContext::PolylineTo(const TPoint* Points, int Count) {
  if (Points == nullptr || Count < 1) return;
  std::vector<TPoint> all{d_->Pos};
  all.insert(all.end(), Points, Points + Count);
  if (d_->InPath) {
    // Recording extends the open figure line by line; going through Polyline would add a separate
    // figure.
    for (int i = 0; i < Count; ++i) d_->PathLineTo(d_->DevF(Points[i].X, Points[i].Y));
  } else {
    Polyline(all.data(), int(all.size()));
  }
  // Set last, because both branches above start from the old position.
  d_->Pos = Points[Count - 1];
}

void TDeviceContext::PolyBezier(const TPoint* Points, int Count) {
  // One start point plus three points for each further curve: 4, 7, 10 and so on. Other counts
  // draw nothing.
  if (Points == nullptr || Count < 4 || (Count - 1) % 3 != 0) return;
  std::vector<TPointF> pts;
  auto dev = [&](int i) { return d_->DevF(Points[i].X, Points[i].Y); };
  pts.push_back(dev(0));
  for (int i = 1; i + 2 < Count; i += 3) {
    // The end of one curve is the start of the next, which is why p0 is read from i - 1.
    const TPointF p0 = dev(i - 1), p1 = dev(i), p2 = dev(i + 1), p3 = dev(i + 2);
    const double len = std::hypot(p1.X - p0.X, p1.Y - p0.Y) + std::hypot(p2.X - p1.X, p2.Y - p1.Y) +
                       std::hypot(p3.X - p2.X, p3.Y - p2.Y);
    // The control polygon is at least as long as the curve, so this gives steps of about two
    // pixels or less: a length of 100 gives 51 steps. The upper limit bounds the work for huge
    // curves, whose steps then grow longer.
    const int n = std::clamp(int(len / 2) + 1, 2, 4000);
    for (int k = 1; k <= n; ++k) {
      const double t = double(k) / n, u = 1 - t;
      pts.push_back({u * u * u * p0.X + 3 * u * u * t * p1.X + 3 * u * t * t * p2.X + t * t * t * p3.X,
                     u * u * u * p0.Y + 3 * u * u * t * p1.Y + 3 * u * t * t * p2.Y + t * t * t * p3.Y});
    }
  }
  if (d_->InPath) {
    d_->AddPathFigure(pts, false);
    return;
  }
  // The curve ends on its last point, which is drawn.
  d_->Stroke({TPathFigure{pts, false}}, false);
}

// ---- filled shapes ----
void TDeviceContext::Polygon(const TPoint* Points, int Count) {
  if (Points == nullptr || Count < 2) return;
  const std::vector<TPointF> pts = d_->DevPoints(Points, Count);
  if (d_->InPath) {
    d_->AddPathFigure(pts, true);
    return;
  }
  // Filled first, so that the outline lies on top.
  d_->Fill({pts}, d_->State.PolyFillMode);
  d_->Stroke({TPathFigure{pts, true}}, false);
}

void TDeviceContext::PolyPolygon(const std::vector<std::vector<TPoint>>& Polygons) {
  std::vector<std::vector<TPointF>> figs;
  std::vector<TPathFigure> outlines;
  for (const auto& poly : Polygons) {
    if (poly.size() < 2) continue;
    std::vector<TPointF> pts;
    for (const TPoint& q : poly) {
      TPoint p = d_->Dev(q.X, q.Y);
      pts.push_back({double(p.X), double(p.Y)});
    }
    // Copies the points before the next line moves them away; the two lines must keep this order.
    outlines.push_back({pts, true});
    figs.push_back(std::move(pts));
  }
  if (d_->InPath) {
    for (auto& f : outlines) d_->AddPathFigure(f.Points, true);
    return;
  }
  // One call for all polygons together, so that overlaps follow the fill mode: with ALTERNATE a
  // polygon inside another one leaves a hole. Separate calls would paint it over.
  d_->Fill(figs, d_->State.PolyFillMode);
  d_->Stroke(outlines, false);
}

void TDeviceContext::Rectangle(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  const TRect d = d_->ShapeBox(Left, Top, Right, Bottom);
  if (d.Right <= d.Left || d.Bottom <= d.Top) return;
  const double l = d.Left, t = d.Top, r = d.Right, b = d.Bottom;
  const std::vector<TPointF> centre = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
  if (d_->InPath) {
    d_->AddPathFigure(centre, true);
    return;
  }
  // For a box from 0 to 10 the brush covers the pixels 0 to 8 without a pen. With a thin pen it
  // covers 1 to 8 and the pen draws 0 and 9. With a wide pen it covers 0 to 9 and the pen paints
  // over the rim.
  if (d_->PenNull()) {
    d_->Fill({{{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}}}, ALTERNATE);
  } else if (d_->PenThin()) {
    // The interior only, so that a mix mode touches each pixel once.
    if (r - l > 2 && b - t > 2) d_->Fill({{{l + 1, t + 1}, {r - 1, t + 1}, {r - 1, b - 1}, {l + 1, b - 1}}}, ALTERNATE);
    d_->Stroke({TPathFigure{centre, true}}, false);
  } else {
    d_->Fill({{{l, t}, {r, t}, {r, b}, {l, b}}}, ALTERNATE);
    d_->Stroke({TPathFigure{centre, true}}, false);
  }
}

namespace {

// The corners are pixel edges: x0 to x0 + 1 is one column of pixels, and x1 and y1 lie outside.
std::vector<TPointF> RectFigure(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return {{double(x0), double(y0)}, {double(x1), double(y0)}, {double(x1), double(y1)}, {double(x0), double(y1)}};
}

}  // namespace

// Builds the shape from runs of pixels, column by column. For a column, Start is the first row of
// the outline at the top and Top its last one; the bottom half is the same mirrored.
void TDeviceContext::Impl::PixelRound(const TRect& d, int32_t EW, int32_t EH) {
  const bool pen = !PenNull();
  const int32_t w = d.Right - d.Left - (pen ? 0 : 1), h = d.Bottom - d.Top - (pen ? 0 : 1);
  if (w < 1 || h < 1) return;
  // Corners as large as the box leave no straight sides, so the shape is a plain ellipse.
  const Scan::TEllipseColumns e =
      (EW >= d.Right - d.Left && EH >= d.Bottom - d.Top) ? Scan::EllipseColumns(w, h) : Scan::RoundRectColumns(w, h, EW, EH);
  std::vector<std::vector<TPointF>> outline, inside;
  for (int32_t j = 0; j < w; ++j) {
    const int32_t x = d.Left + j, start = e.Start[size_t(j)], top = e.Top[size_t(j)];
    // With h = 10 and top = 3 the outline takes the rows start to 3 and 6 to 9 - start, leaving 4
    // and 5 for the brush. With top = 4 no row is left between them, and a single run covers the
    // column.
    if (top + 1 >= h - 1 - top) {  // the top and bottom runs meet
      outline.push_back(RectFigure(x, d.Top + start, x + 1, d.Top + h - start));
      continue;
    }
    outline.push_back(RectFigure(x, d.Top + start, x + 1, d.Top + top + 1));
    outline.push_back(RectFigure(x, d.Top + h - 1 - top, x + 1, d.Top + h - start));
    inside.push_back(RectFigure(x, d.Top + top + 1, x + 1, d.Top + h - 1 - top));
  }
  if (!pen) {
    // Without a pen the whole shape is filled with the brush.
    outline.insert(outline.end(), inside.begin(), inside.end());
    Fill(outline, WINDING);
    return;
  }
  // Outline and inside share no pixel, so a mix mode touches each one once.
  Fill(inside, WINDING);
  TDCState s = DevState();
  // The pen's pixels are painted as a solid fill in the pen's colour. This goes to the backend
  // directly, since Fill would drop the outline when the selected brush is hollow.
  s.Brush = TLogBrush{BS_SOLID, s.Pen.Color, 0, nullptr};
  Backend->FillPolygons(outline, WINDING, s);
}

void TDeviceContext::Ellipse(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  const TRect d = d_->ShapeBox(Left, Top, Right, Bottom);
  if (d.Right - d.Left < 1 || d.Bottom - d.Top < 1) return;
  if (!d_->PixelShape(d)) {
    // Paths and wide or styled pens follow the curve.
    const auto curve = Scan::EllipsePoints(d.Left, d.Top, d.Right - 1, d.Bottom - 1, 0, 2 * M_PI);
    if (d_->InPath || d_->PenNull()) {
      d_->Shape(curve, curve);
      return;
    }
    // The same half-pixel shift as in ArcShape: the fill ends in the middle of the pixels the pen
    // then covers.
    std::vector<TPointF> under = curve;
    for (TPointF& p : under) {
      p.X += 0.5;
      p.Y += 0.5;
    }
    d_->Fill({under}, ALTERNATE);
    d_->Stroke({TPathFigure{curve, true}}, false);
    return;
  }
  // Pixel by pixel, so that small circles (point markers) come out symmetric.
  d_->PixelRound(d, d.Right - d.Left, d.Bottom - d.Top);
}

void TDeviceContext::RoundRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t CornerWidth,
                               int32_t CornerHeight) {
  const TRect d = d_->ShapeBox(Left, Top, Right, Bottom);
  if (d.Right - d.Left < 1 || d.Bottom - d.Top < 1) return;
  // Corner sizes are lengths, so a mirrored axis must not turn them negative.
  const double cw = std::fabs(CornerWidth * d_->ScaleX()), ch = std::fabs(CornerHeight * d_->ScaleY());
  if (d_->PixelShape(d)) {
    d_->PixelRound(d, RoundPixel(cw), RoundPixel(ch));
    return;
  }
  const auto edge = RoundRectFigure(d.Left, d.Top, d.Right - 1, d.Bottom - 1, cw, ch);
  if (d_->InPath || d_->PenNull()) {
    d_->Shape(edge, edge);
    return;
  }
  std::vector<TPointF> under = edge;
  for (TPointF& p : under) {
    p.X += 0.5;
    p.Y += 0.5;
  }
  d_->Fill({under}, ALTERNATE);
  d_->Stroke({TPathFigure{edge, true}}, false);
}

void TDeviceContext::Pie(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t X1, int32_t Y1,
                         int32_t X2, int32_t Y2) {
  d_->ArcShape(kPie, Left, Top, Right, Bottom, X1, Y1, X2, Y2, false);
}
void TDeviceContext::Chord(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t X1, int32_t Y1,
                           int32_t X2, int32_t Y2) {
  d_->ArcShape(kChord, Left, Top, Right, Bottom, X1, Y1, X2, Y2, false);
}
void TDeviceContext::Arc(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t X1, int32_t Y1,
                         int32_t X2, int32_t Y2) {
  d_->ArcShape(kArc, Left, Top, Right, Bottom, X1, Y1, X2, Y2, false);
}
// Unlike Arc, draws a line from the current position to the start of the curve and leaves the
// position at its end.
void TDeviceContext::ArcTo(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t X1, int32_t Y1,
                           int32_t X2, int32_t Y2) {
  d_->ArcShape(kArc, Left, Top, Right, Bottom, X1, Y1, X2, Y2, true);
}

// ---- box fills ----
void TDeviceContext::FillRect(const TRect& R, const TLogBrush& Brush) {
  // Uses the given brush and neither the selected pen nor the selected brush. The whole box is
  // covered, while Rectangle with a null pen stops one pixel short.
  if (R.IsEmpty()) return;
  const TRect d = d_->DevBox(R.Left, R.Top, R.Right, R.Bottom);
  d_->Backend->PatBlt(d, Brush, PATCOPY, d_->DevState());
}
void TDeviceContext::FillRect(const TRect& R) { FillRect(R, d_->State.Brush); }

void TDeviceContext::FrameRect(const TRect& R, const TLogBrush& Brush) {
  if (R.IsEmpty()) return;
  const TRect d = d_->DevBox(R.Left, R.Top, R.Right, R.Bottom);
  const TDCState s = d_->DevState();
  // Four strips one device pixel thick, whatever the mapping. The side strips leave out the top
  // and bottom rows, so the corners are painted once.
  d_->Backend->PatBlt({d.Left, d.Top, d.Right, d.Top + 1}, Brush, PATCOPY, s);
  d_->Backend->PatBlt({d.Left, d.Bottom - 1, d.Right, d.Bottom}, Brush, PATCOPY, s);
  d_->Backend->PatBlt({d.Left, d.Top + 1, d.Left + 1, d.Bottom - 1}, Brush, PATCOPY, s);
  d_->Backend->PatBlt({d.Right - 1, d.Top + 1, d.Right, d.Bottom - 1}, Brush, PATCOPY, s);
}

void TDeviceContext::InvertRect(const TRect& R) {
  if (R.IsEmpty()) return;
  // DSTINVERT does not read the brush; it is passed because PatBlt takes one. A second call brings
  // the old pixels back.
  d_->Backend->PatBlt(d_->DevBox(R.Left, R.Top, R.Right, R.Bottom), d_->State.Brush, DSTINVERT, d_->DevState());
}

void TDeviceContext::DrawFocusRect(const TRect& R) {
  if (R.IsEmpty()) return;
  const TRect d = d_->DevBox(R.Left, R.Top, R.Right, R.Bottom);
  // The changes go to a copy, so the selected pen and modes stay. R2_NOT inverts the dotted
  // pixels, which means that drawing the same rectangle again removes it.
  TDCState s = d_->DevState();
  s.Pen = TLogPen{PS_ALTERNATE, 1, 0, {}};
  s.Rop2 = R2_NOT;
  s.BkMode = TRANSPARENT;
  const std::vector<TPoint> frame = {{d.Left, d.Top}, {d.Right - 1, d.Top}, {d.Right - 1, d.Bottom - 1},
                                     {d.Left, d.Bottom - 1}};
  d_->Backend->StrokePolyline(frame, true, false, s);
}

bool TDeviceContext::PatBlt(int32_t X, int32_t Y, int32_t W, int32_t H, uint32_t Rop) {
  // Negative sizes are allowed: DevBox puts the edges in order.
  const TRect d = d_->DevBox(X, Y, FarEdge(X, W), FarEdge(Y, H));
  d_->Backend->PatBlt(d, d_->State.Brush, Rop, d_->DevState());
  return true;
}

void TDeviceContext::FillRgn(const TRegion& Rgn, const TLogBrush& Brush) {
  const TDCState s = d_->DevState();
  // Regions are in device units already, so their rectangles are not mapped.
  for (const TRect& r : Rgn.Rects()) d_->Backend->PatBlt(r, Brush, PATCOPY, s);
}

void TDeviceContext::FrameRgn(const TRegion& Rgn, const TLogBrush& Brush, int32_t W, int32_t H) {
  // The frame is the region less the region shrunk by W x H.
  TRegion inner = Rgn;
  // The step makes dx run through -W, 0 and W; for W = 0 the step of 1 gives a single pass and
  // keeps the loop from running forever. For a region from 0 to 10 and W = 2 the copies span -2 to
  // 8 and 2 to 12, leaving 2 to 8 as the inside and a frame of 2 on both sides.
  for (int32_t dx = -W; dx <= W; dx += std::max(1, W)) {
    TRegion moved = Rgn;
    moved.Offset(dx, 0);
    inner.Combine(inner, moved, RGN_AND);
  }
  for (int32_t dy = -H; dy <= H; dy += std::max(1, H)) {
    TRegion moved = Rgn;
    moved.Offset(0, dy);
    inner.Combine(inner, moved, RGN_AND);
  }
  TRegion frame;
  frame.Combine(Rgn, inner, RGN_DIFF);
  FillRgn(frame, Brush);
}

bool TDeviceContext::ExtFloodFill(int32_t X, int32_t Y, TColor Color, int Type) {
  const TPoint p = d_->Dev(X, Y);
  return d_->Backend->FloodFill(p.X, p.Y, Color, Type, d_->DevState());
}

// ---- pixels ----
uint32_t TDeviceContext::SetPixel(int32_t X, int32_t Y, TColor C) {
  const TPoint p = d_->Dev(X, Y);
  // A pixel outside the surface or the clip is not drawn and answers CLR_INVALID. Otherwise the
  // colour is read back, so the answer is what the surface holds, which may differ from C.
  if (!PtVisible(X, Y)) return CLR_INVALID;
  d_->Backend->SetPixel(p.X, p.Y, C, d_->DevState());
  return d_->Backend->GetPixel(p.X, p.Y);
}

uint32_t TDeviceContext::GetPixel(int32_t X, int32_t Y) const {
  if (!PtVisible(X, Y)) return CLR_INVALID;
  const TPoint p = d_->Dev(X, Y);
  return d_->Backend->GetPixel(p.X, p.Y);
}

// ---- text ----
void TDeviceContext::TextOut(int32_t X, int32_t Y, const std::string& Text) { ExtTextOut(X, Y, 0, nullptr, ToU16(Text)); }
void TDeviceContext::TextOut(int32_t X, int32_t Y, const std::u16string& Text) { ExtTextOut(X, Y, 0, nullptr, Text); }
void TDeviceContext::ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, const std::string& Text,
                                const std::vector<int32_t>* Dx) {
  ExtTextOut(X, Y, Options, Rect, ToU16(Text), Dx);
}

void TDeviceContext::ExtTextOut(int32_t X, int32_t Y, uint32_t Options, const TRect* Rect, const std::u16string& Text,
                                const std::vector<int32_t>* Dx) {
  const TDCState s = d_->DevState();
  // Mapped before measuring, so that width, alignment and drawing refer to the same characters.
  const std::u16string text = FontEngine::MapText(s.Font, Text);
  const FontEngine::TRealised& F = FontEngine::Realise(s.Font);
  std::vector<int32_t> dxDev;
  const std::vector<int32_t>* dx = nullptr;
  double width = 0;
  if (Dx && !Dx->empty()) {
    // Advances are logical and get scaled and rounded one by one. Their sum is the width used for
    // alignment; if text and advances differ in length, the shorter one decides. An empty list
    // counts as none.
    for (int32_t v : *Dx) dxDev.push_back(RoundPixel(v * std::fabs(d_->ScaleX())));
    dx = &dxDev;
    for (size_t i = 0; i < text.size() && i < dxDev.size(); ++i) width += dxDev[i];
  } else {
    width = FontEngine::TextWidth(F, text, s.CharExtra);
  }
  const bool updateCP = (d_->TextAlign & TA_UPDATECP) != 0;
  // With TA_UPDATECP the text starts at the current position and X and Y are ignored.
  const TPoint refLog = updateCP ? d_->Pos : TPoint{X, Y};
  const TPointF ref = d_->DevF(refLog.X, refLog.Y);
  // The shift from the reference point to the top left of the text, before rotation: u runs along
  // the line, v down across it.
  double u = 0, v = 0;
  // TA_CENTER contains the bit of TA_RIGHT and so serves as the mask for the horizontal choice;
  // TA_BASELINE does the same for TA_BOTTOM below.
  switch (d_->TextAlign & TA_CENTER) {
    case TA_RIGHT: u = -width; break;
    case TA_CENTER: u = -std::floor(width / 2); break;
    default: break;
  }
  switch (d_->TextAlign & TA_BASELINE) {
    case TA_BASELINE: v = -F.Ascent; break;
    case TA_BOTTOM: v = -F.Height; break;
    default: break;
  }
  // Escapement is in tenths of a degree, counterclockwise. At 900 a shift of u = 10 along the line
  // becomes 10 pixels up, hence the minus before u * sa.
  const double a = s.Font.Escapement / 10.0 * M_PI / 180.0, ca = std::cos(a), sa = std::sin(a);
  const double ox = std::nearbyint(ref.X + u * ca + v * sa), oy = std::nearbyint(ref.Y - u * sa + v * ca);

  if (d_->InPath) {
    QPainterPath path;
    const QString q = QString::fromUtf16(text.data(), qsizetype(text.size()));
    // Qt places text by its baseline, so the ascent is added to keep the origin at the top of the
    // cell.
    path.addText(QPointF(0, F.Ascent), F.Font, q);
    QTransform tr;
    tr.translate(ox, oy);
    // Qt turns clockwise for positive angles when Y points down, so the sign is reversed.
    tr.rotate(-s.Font.Escapement / 10.0);
    for (const QPolygonF& poly : path.toSubpathPolygons(tr)) {
      std::vector<TPointF> fig;
      for (const QPointF& p : poly) fig.push_back({p.x(), p.y()});
      d_->AddPathFigure(std::move(fig), true);
    }
  } else {
    const bool clipped = Rect && (Options & ETO_CLIPPED);
    // The clip of the call comes back on every way out, a failed drawing too; moved back, it
    // allocates nothing on the way.
    struct TClipBack {
      TDCState& State;
      bool Clipped, HadClip;
      uint64_t Serial;
      TRegion Region;
      ~TClipBack() {
        if (!Clipped) return;
        State.HasClip = HadClip;
        State.Clip = std::move(Region);
        // The old number returns with the old region; the clip then counts as unchanged.
        State.ClipSerial = Serial;
      }
    } clipBack{d_->State, clipped, d_->State.HasClip, d_->State.ClipSerial,
               clipped && d_->State.HasClip ? d_->State.Clip : TRegion()};
    if (Rect && (Options & ETO_OPAQUE)) {
      const TRect box = d_->DevBox(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
      d_->Backend->FillRectWithColor(box, s.BkColor, s);
    }
    if (clipped) IntersectClipRect(Rect->Left, Rect->Top, Rect->Right, Rect->Bottom);
    // Taken again because s was copied before the clip was narrowed.
    TDCState ts = clipped ? d_->DevState() : s;
    // With an opaque rectangle already filled, the cell needs no second background.
    if (Rect && (Options & ETO_OPAQUE)) ts.BkMode = TRANSPARENT;
    d_->Backend->DrawText(ox, oy, text, dx, ts);
  }
  if (updateCP) {
    // The position moves along the rotated line. For a width of 40 at x = 100, left-aligned text
    // leaves it at 140, right-aligned at 60, and centred text does not move it.
    double adv = 0;
    switch (d_->TextAlign & TA_CENTER) {
      case TA_RIGHT: adv = -width; break;
      case TA_CENTER: adv = 0; break;
      default: adv = width; break;
    }
    const TPointF end{ref.X + adv * ca, ref.Y - adv * sa};
    d_->Pos = d_->Log(RoundPixel(end.X), RoundPixel(end.Y));
  }
}

TSize TDeviceContext::GetTextExtentPoint(const std::string& Text) const { return GetTextExtentPoint(ToU16(Text)); }

TSize TDeviceContext::GetTextExtentPoint(const std::u16string& Text) const {
  const TDCState s = d_->DevState();
  const FontEngine::TRealised& F = FontEngine::Realise(s.Font);
  const int32_t w = FontEngine::TextWidth(F, FontEngine::MapText(s.Font, Text), s.CharExtra);
  if (d_->Identity()) return {w, F.Height};
  // Measured in device units and mapped back. A zero scale divides to infinity, which RoundPixel
  // turns into 0.
  return {RoundPixel(w / std::fabs(d_->ScaleX())), RoundPixel(F.Height / std::fabs(d_->ScaleY()))};
}

TTextMetric TDeviceContext::GetTextMetrics() const {
  const TDCState s = d_->DevState();
  const FontEngine::TRealised& F = FontEngine::Realise(s.Font);
  // Heights go back through the vertical scale and widths through the horizontal one, without
  // sign, so a mirrored axis still gives positive sizes.
  const double ky = d_->Identity() ? 1.0 : 1.0 / std::fabs(d_->ScaleY());
  const double kx = d_->Identity() ? 1.0 : 1.0 / std::fabs(d_->ScaleX());
  TTextMetric m;
  m.tmAscent = RoundPixel(F.Ascent * ky);
  m.tmDescent = RoundPixel(F.Descent * ky);
  m.tmHeight = RoundPixel(F.Height * ky);
  m.tmInternalLeading = RoundPixel(std::max(0, F.Height - F.Font.pixelSize()) * ky);
  m.tmExternalLeading = RoundPixel(std::max(0, F.Metrics.leading()) * ky);
  m.tmAveCharWidth = RoundPixel(F.Metrics.averageCharWidth() * kx);
  m.tmMaxCharWidth = RoundPixel(F.Metrics.maxWidth() * kx);
  // A weight of 0 leaves the choice open and is reported as FW_NORMAL.
  m.tmWeight = s.Font.Weight <= 0 ? FW_NORMAL : s.Font.Weight;
  m.tmItalic = s.Font.Italic;
  m.tmUnderlined = s.Font.Underline;
  m.tmStruckOut = s.Font.StrikeOut;
  m.tmCharSet = s.Font.CharSet;
  return m;
}

std::string TDeviceContext::GetTextFace() const { return FontEngine::ResolveFace(d_->State.Font.FaceName); }

namespace {

struct TLine {
  std::u16string Text;
  int Prefix = -1;  // index of the character underlined by "&"
};

// Removes "&" prefixes ("&&" is a plain "&"); answers the underlined index.
TLine StripPrefix(const std::u16string& s) {
  TLine out;
  for (size_t i = 0; i < s.size(); ++i) {
    // "Save && E&xit" becomes "Save & Exit" with index 8, the x. With several marks the last one
    // counts, and a single "&" at the very end stays in the text.
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != u'&') out.Prefix = int(out.Text.size());
    }
    out.Text.push_back(s[i]);
  }
  return out;
}

}  // namespace

// Works in stages: expand tabs, split into lines, strip prefixes and wrap, shorten with ellipses,
// measure, then draw. Measuring and placing happen in logical units. The result is the height of
// the lines, also when nothing is drawn.
int TDeviceContext::DrawText(const std::string& Text, TRect& R, uint32_t Format) {
  std::u16string all = ToU16(Text);
  const TTextMetric tm = GetTextMetrics();
  const int32_t lineH = std::max(1, tm.tmHeight);
  const int32_t boxW = R.Right - R.Left;
  auto measure = [&](const std::u16string& s) { return GetTextExtentPoint(s).cx; };
  if (Format & DT_EXPANDTABS) {
    std::u16string t;
    for (char16_t c : all) {
      // Fills up to the next multiple of 8 characters: after "ab" a tab becomes 6 blanks, and
      // after 8 characters it becomes 8.
      if (c == u'\t') t.append(8 - t.size() % 8, u' ');
      else t.push_back(c);
    }
    all = t;
  }
  // Split into lines.
  std::vector<std::u16string> raw;
  if (Format & DT_SINGLELINE) {
    std::u16string one;
    for (char16_t c : all)
      if (c != u'\r' && c != u'\n') one.push_back(c);
    raw.push_back(one);
  } else {
    std::u16string cur;
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == u'\r') {
        // A carriage return followed by a line feed is one break, not two.
        if (i + 1 < all.size() && all[i + 1] == u'\n') ++i;
        raw.push_back(cur);
        cur.clear();
      } else if (all[i] == u'\n') {
        raw.push_back(cur);
        cur.clear();
      } else {
        cur.push_back(all[i]);
      }
    }
    // The rest after the last break is a line as well, even if empty: an empty text gives one
    // line, and a text that ends in a break gets an empty last one.
    raw.push_back(cur);
  }
  std::vector<TLine> lines;
  for (const std::u16string& r : raw) {
    TLine l = (Format & DT_NOPREFIX) ? TLine{r, -1} : StripPrefix(r);
    // DT_SINGLELINE overrides DT_WORDBREAK, and a box without width does not wrap.
    if ((Format & DT_WORDBREAK) && !(Format & DT_SINGLELINE) && boxW > 0 && measure(l.Text) > boxW) {
      // Break at blanks; a word wider than the box stays whole on its own line.
      size_t start = 0;
      while (start < l.Text.size()) {
        // lastFit is the end of the longest piece that fits, npos meaning none yet. With room for
        // 7 characters of equal width, "one two three" tries the ends 3, 7 and 13 and keeps 7,
        // giving "one two" and then "three".
        size_t end = start, lastFit = std::u16string::npos;
        while (end <= l.Text.size()) {
          size_t next = l.Text.find(u' ', end);
          if (next == std::u16string::npos) next = l.Text.size();
          // The first word is taken even when too wide; without that the loop would find no piece
          // and make no progress.
          if (measure(l.Text.substr(start, next - start)) <= boxW || lastFit == std::u16string::npos) lastFit = next;
          else break;
          if (next >= l.Text.size()) break;
          end = next + 1;
        }
        TLine piece{l.Text.substr(start, lastFit - start), -1};
        // The underline index counts from the start of the piece that holds it; the other pieces
        // get none.
        if (l.Prefix >= int(start) && l.Prefix < int(lastFit)) piece.Prefix = l.Prefix - int(start);
        lines.push_back(piece);
        start = lastFit;
        while (start < l.Text.size() && l.Text[start] == u' ') ++start;
      }
      if (l.Text.empty()) lines.push_back(l);
    } else {
      lines.push_back(l);
    }
  }
  // Ellipses for lines wider than the box.
  if ((Format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && boxW > 0) {
    for (TLine& l : lines) {
      if (measure(l.Text) <= boxW) continue;
      const std::u16string dots = u"...";
      const size_t slash = l.Text.find_last_of(u"\\/");
      if ((Format & DT_PATH_ELLIPSIS) && slash != std::u16string::npos) {
        // Keeps the last separator and what follows it and shortens the part before. If the tail
        // alone is too wide, the line stays wider than the box.
        const std::u16string tail = l.Text.substr(slash);
        std::u16string head = l.Text.substr(0, slash);
        while (!head.empty() && measure(head + dots + tail) > boxW) head.pop_back();
        l.Text = head + dots + tail;
      } else {
        std::u16string head = l.Text;
        while (!head.empty() && measure(head + dots) > boxW) head.pop_back();
        l.Text = head + dots;
      }
      // The underlined character may have been cut off.
      if (l.Prefix >= int(l.Text.size())) l.Prefix = -1;
    }
  }
  int32_t maxW = 0;
  for (const TLine& l : lines) maxW = std::max(maxW, measure(l.Text));
  const int32_t totalH = lineH * int32_t(lines.size());
  // Measures without drawing: Left and Top stay, Right and Bottom are set to fit the lines after
  // wrapping and shortening.
  if (Format & DT_CALCRECT) {
    R.Right = R.Left + maxW;
    R.Bottom = R.Top + totalH;
    return totalH;
  }
  int32_t y = R.Top;
  // Vertical placement applies to DT_SINGLELINE only; other text starts at the top.
  if (Format & DT_SINGLELINE) {
    if (Format & DT_VCENTER) y = R.Top + (R.Bottom - R.Top - lineH) / 2;
    else if (Format & DT_BOTTOM) y = R.Bottom - lineH;
  }
  // The level saved here undoes the clip and the alignment set below, so the call leaves both as
  // they were.
  const int saved = SaveDC();
  if (!(Format & DT_NOCLIP)) IntersectClipRect(R.Left, R.Top, R.Right, R.Bottom);
  // This also switches TA_UPDATECP off, without which TextOut would ignore x and y.
  SetTextAlign(TA_LEFT | TA_TOP);
  for (const TLine& l : lines) {
    const int32_t w = measure(l.Text);
    int32_t x = R.Left;
    if (Format & DT_RIGHT) x = R.Right - w;
    else if (Format & DT_CENTER) x = R.Left + (boxW - w) / 2;
    TextOut(x, y, l.Text);
    if (l.Prefix >= 0) {
      // The underline starts after the width of the text before the marked character and is as
      // wide as that character.
      const int32_t ux = x + measure(l.Text.substr(0, size_t(l.Prefix)));
      const int32_t uw = measure(l.Text.substr(size_t(l.Prefix), 1));
      const TRect u = d_->DevBox(ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2);
      d_->Backend->FillRectWithColor(u, d_->State.TextColor, d_->DevState());
    }
    y += lineH;
  }
  RestoreDC(saved);
  return totalH;
}

// ---- clipping ----
int TDeviceContext::SelectClipRgn(const TRegion* Rgn) {
  // A null region removes the clip; the whole surface is then one rectangle, hence SIMPLEREGION.
  d_->SetClip(Rgn);
  return Rgn ? Rgn->Complexity() : SIMPLEREGION;
}

int TDeviceContext::ExtSelectClipRgn(const TRegion* Rgn, int Mode) {
  // Copying is the one mode that accepts a null region.
  if (Mode == RGN_COPY) return SelectClipRgn(Rgn);
  if (Rgn == nullptr) return RGN_ERROR;
  // Without a clip the whole surface stands in, so that RGN_DIFF has something to cut from and
  // RGN_AND something to meet.
  const TRegion current = d_->State.HasClip ? d_->State.Clip : d_->SurfaceRegion();
  TRegion result;
  // Combined into a separate region, so that a failure leaves the present clip in place.
  if (result.Combine(current, *Rgn, Mode) == RGN_ERROR) return RGN_ERROR;
  d_->SetClip(&result);
  return result.Complexity();
}

int TDeviceContext::IntersectClipRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  // The corners are mapped now and the clip is kept in device units, so a later change of the
  // mapping does not move it.
  const TRect d = d_->DevBox(Left, Top, Right, Bottom);
  const TRegion r = TRegion::CreateRectRgnIndirect(d);
  return ExtSelectClipRgn(&r, RGN_AND);
}

int TDeviceContext::ExcludeClipRect(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  const TRect d = d_->DevBox(Left, Top, Right, Bottom);
  const TRegion r = TRegion::CreateRectRgnIndirect(d);
  return ExtSelectClipRgn(&r, RGN_DIFF);
}

int TDeviceContext::OffsetClipRgn(int32_t DX, int32_t DY) {
  if (!d_->State.HasClip) return SIMPLEREGION;
  TRegion r = d_->State.Clip;
  // A distance, not a point: the scale applies, the origins do not.
  r.Offset(RoundPixel(DX * d_->ScaleX()), RoundPixel(DY * d_->ScaleY()));
  d_->SetClip(&r);
  return r.Complexity();
}

int TDeviceContext::GetClipBox(TRect& R) const {
  TRect d = d_->State.HasClip ? d_->State.Clip.GetRgnBox() : TRect(0, 0, d_->Backend->Width(), d_->Backend->Height());
  if (d_->State.HasClip) {
    TRect surf(0, 0, d_->Backend->Width(), d_->Backend->Height());
    // The clip may reach beyond the surface; the answer covers just the part that can be drawn on.
    // An empty overlap becomes a zero box and reports NULLREGION.
    d = {std::max(d.Left, surf.Left), std::max(d.Top, surf.Top), std::min(d.Right, surf.Right),
         std::min(d.Bottom, surf.Bottom)};
    if (d.IsEmpty()) d = TRect();
  }
  const TPoint a = d_->Log(d.Left, d.Top), b = d_->Log(d.Right, d.Bottom);
  R = {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
  if (!d_->State.HasClip) return SIMPLEREGION;
  return d.IsEmpty() ? NULLREGION : d_->State.Clip.Complexity();
}

int TDeviceContext::GetClipRgn(TRegion& Rgn) const {
  // Without a clip the answer is 0 and Rgn keeps its content. The region copied out is in device
  // units.
  if (!d_->State.HasClip) return 0;
  Rgn = d_->State.Clip;
  return 1;
}

bool TDeviceContext::PtVisible(int32_t X, int32_t Y) const {
  const TPoint p = d_->Dev(X, Y);
  if (p.X < 0 || p.Y < 0 || p.X >= d_->Backend->Width() || p.Y >= d_->Backend->Height()) return false;
  return !d_->State.HasClip || d_->State.Clip.PtInRegion(p.X, p.Y);
}

TRegion TDeviceContext::PolygonClipRgn(const TPoint* Points, int Count, int FillMode) const {
  if (Points == nullptr || Count < 3) return TRegion();
  std::vector<TPointF> figure;
  figure.reserve(size_t(Count));
  for (int i = 0; i < Count; ++i) {
    const TPointF p = d_->DevF(Points[i].X, Points[i].Y);
    // The corners are rounded to whole pixel edges before the region is built. The region is only
    // returned, not selected as the clip.
    figure.push_back({std::nearbyint(p.X), std::nearbyint(p.Y)});
  }
  return RegionFromFigures({figure}, FillMode, TRect(0, 0, d_->Backend->Width(), d_->Backend->Height()));
}

// ---- saved states ----
int TDeviceContext::SaveDC() {
  d_->Saved.push_back(d_->Snapshot());
  // Levels count from 1, so the new number of saved states is the level just saved.
  return int(d_->Saved.size());
}

bool TDeviceContext::RestoreDC(int Level) noexcept {
  const int n = int(d_->Saved.size());
  // Negative levels count back from the latest: with 3 saved, -1 means level 3 and -3 level 1.
  // Level 0 is refused.
  const int target = Level < 0 ? n + Level + 1 : Level;  // the level whose state comes back
  if (target < 1 || target > n) return false;
  d_->Apply(std::move(d_->Saved[size_t(target - 1)]));
  // Drops the restored level and those above it. With 3 saved, restoring level 1 leaves none.
  d_->Saved.resize(size_t(target - 1));
  return true;
}

// ---- mapping ----
constexpr int MM_LOMETRIC_ = 2, MM_HIMETRIC_ = 3, MM_LOENGLISH_ = 4, MM_HIENGLISH_ = 5, MM_TWIPS_ = 6;

int TDeviceContext::SetMapMode(int Mode) {
  const int old = d_->MapMode;
  auto fixed = [&](int32_t unitsPerInch) {
    // The window extent is the number of units per inch and the viewport extent assumes 96 pixels
    // per inch: for 1440 units, 15 make one pixel.
    d_->WinExt = {unitsPerInch, unitsPerInch};
    d_->VpExt = {96, -96};  // these modes count Y upwards
  };
  switch (Mode) {
    case MM_TEXT:
      d_->WinExt = {1, 1};
      d_->VpExt = {1, 1};
      break;
    case MM_LOMETRIC_: fixed(254); break;
    case MM_HIMETRIC_: fixed(2540); break;
    case MM_LOENGLISH_: fixed(100); break;
    case MM_HIENGLISH_: fixed(1000); break;
    case MM_TWIPS_: fixed(1440); break;
    // The extents of the previous mode stay as a starting point until the caller sets its own.
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: break;
    // Returns before MapMode is assigned, so an unknown mode changes nothing.
    default: return 0;
  }
  d_->MapMode = Mode;
  return old;
}
int TDeviceContext::GetMapMode() const { return d_->MapMode; }

TPoint TDeviceContext::SetWindowOrgEx(int32_t X, int32_t Y) {
  TPoint old = d_->WinOrg;
  d_->WinOrg = {X, Y};
  return old;
}
TPoint TDeviceContext::SetViewportOrgEx(int32_t X, int32_t Y) {
  TPoint old = d_->VpOrg;
  d_->VpOrg = {X, Y};
  return old;
}
TPoint TDeviceContext::OffsetWindowOrgEx(int32_t DX, int32_t DY) {
  TPoint old = d_->WinOrg;
  d_->WinOrg = {old.X + DX, old.Y + DY};
  return old;
}
TPoint TDeviceContext::OffsetViewportOrgEx(int32_t DX, int32_t DY) {
  TPoint old = d_->VpOrg;
  d_->VpOrg = {old.X + DX, old.Y + DY};
  return old;
}

namespace {
// Isotropic mapping keeps one scale for both axes: the viewport extent shrinks.
void Isotropic(TSize& win, TSize& vp) {
  if (win.cx == 0 || win.cy == 0) return;
  // A window of 100 x 100 on a viewport of 200 x 50 has the scales 2 and 0.5; the smaller one wins
  // and the viewport becomes 50 x 50. The signs stay, so a flipped axis remains flipped.
  const double sx = std::fabs(double(vp.cx) / win.cx), sy = std::fabs(double(vp.cy) / win.cy);
  if (sx < sy) vp.cy = (vp.cy < 0 ? -1 : 1) * RoundPixel(sx * std::abs(win.cy));
  else if (sy < sx) vp.cx = (vp.cx < 0 ? -1 : 1) * RoundPixel(sy * std::abs(win.cx));
}
}  // namespace

TSize TDeviceContext::SetWindowExtEx(int32_t X, int32_t Y) {
  TSize old = d_->WinExt;
  // Extents can be set in the two free modes only, and zero is refused because the scale divides
  // by the window extent. A refusal answers the present extent, just as a success answers the
  // previous one.
  if ((d_->MapMode != MM_ISOTROPIC && d_->MapMode != MM_ANISOTROPIC) || X == 0 || Y == 0) return old;
  d_->WinExt = {X, Y};
  if (d_->MapMode == MM_ISOTROPIC) Isotropic(d_->WinExt, d_->VpExt);
  return old;
}
TSize TDeviceContext::SetViewportExtEx(int32_t X, int32_t Y) {
  TSize old = d_->VpExt;
  if ((d_->MapMode != MM_ISOTROPIC && d_->MapMode != MM_ANISOTROPIC) || X == 0 || Y == 0) return old;
  d_->VpExt = {X, Y};
  // Fits the viewport to the window extent in force now. In isotropic mode set the window extent
  // first, or the viewport shrinks to fit the old one.
  if (d_->MapMode == MM_ISOTROPIC) Isotropic(d_->WinExt, d_->VpExt);
  return old;
}
TPoint TDeviceContext::GetWindowOrgEx() const { return d_->WinOrg; }
TPoint TDeviceContext::GetViewportOrgEx() const { return d_->VpOrg; }
TSize TDeviceContext::GetWindowExtEx() const { return d_->WinExt; }
TSize TDeviceContext::GetViewportExtEx() const { return d_->VpExt; }
void TDeviceContext::LPtoDP(TPoint* Points, int Count) const {
  for (int i = 0; Points && i < Count; ++i) Points[i] = d_->Dev(Points[i].X, Points[i].Y);
}
void TDeviceContext::DPtoLP(TPoint* Points, int Count) const {
  for (int i = 0; Points && i < Count; ++i) Points[i] = d_->Log(Points[i].X, Points[i].Y);
}
TPoint TDeviceContext::LPtoDP(TPoint P) const { return d_->Dev(P.X, P.Y); }
TPoint TDeviceContext::DPtoLP(TPoint P) const { return d_->Log(P.X, P.Y); }

// ---- paths ----
bool TDeviceContext::BeginPath() {
  // Discards an earlier path, finished or not. The current position stays, and the first LineTo
  // starts from it.
  d_->Path.clear();
  d_->InPath = true;
  d_->PathValid = false;
  d_->FigureOpen = false;
  return true;
}
bool TDeviceContext::EndPath() {
  if (!d_->InPath) return false;
  d_->InPath = false;
  // From here on the path can be filled, stroked, widened or made into a region; those calls
  // refuse a path that is still being recorded.
  d_->PathValid = true;
  d_->FigureOpen = false;
  return true;
}
bool TDeviceContext::AbortPath() {
  d_->InPath = false;
  d_->PathValid = false;
  d_->Path.clear();
  return true;
}
bool TDeviceContext::CloseFigure() {
  if (!d_->InPath || d_->Path.empty()) return false;
  // Closing does not move the current position: a LineTo that follows starts its new figure there
  // and not at the start of the closed one.
  d_->Path.back().Closed = true;
  d_->FigureOpen = false;
  return true;
}
bool TDeviceContext::InPath() const { return d_->InPath; }
std::vector<TPathFigure> TDeviceContext::GetPath() const { return d_->Path; }

namespace {
// Figures of one or two points enclose nothing and are left out. Open figures are taken as well,
// since a fill closes them.
std::vector<std::vector<TPointF>> FillFigures(const std::vector<TPathFigure>& path) {
  std::vector<std::vector<TPointF>> figs;
  for (const TPathFigure& f : path)
    if (f.Points.size() > 2) {
      // As for Polygon, the points are the fill's edges.
      figs.push_back(f.Points);
    }
  return figs;
}
}  // namespace

bool TDeviceContext::FillPath() {
  if (!d_->PathValid) return false;
  d_->Fill(FillFigures(d_->Path), d_->State.PolyFillMode);
  // Using a path consumes it; a second call without a new BeginPath and EndPath answers false.
  AbortPath();
  return true;
}
bool TDeviceContext::StrokePath() {
  if (!d_->PathValid) return false;
  d_->Stroke(d_->Path, false);
  AbortPath();
  return true;
}
bool TDeviceContext::StrokeAndFillPath() {
  if (!d_->PathValid) return false;
  // Does both steps itself, because FillPath would discard the path before it could be stroked.
  d_->Fill(FillFigures(d_->Path), d_->State.PolyFillMode);
  d_->Stroke(d_->Path, false);
  AbortPath();
  return true;
}
bool TDeviceContext::WidenPath() {
  if (!d_->PathValid || d_->PenNull()) return false;
  TDCState s = d_->DevState();
  // A thin pen still paints one pixel, so its outline is taken at width 1. A null pen paints
  // nothing and was refused above.
  if (d_->PenThin()) s.Pen.Width = 1;
  std::vector<TPathFigure> widened;
  // The outline's edges enclose exactly the pixels the pen paints.
  for (auto& fig : PenOutline(d_->Path, s)) widened.push_back({std::move(fig), true});
  // The path stays valid and now consists of closed outlines, ready to be filled or used as a
  // clip.
  d_->Path = std::move(widened);
  return true;
}
TRegion TDeviceContext::PathToRegion() {
  if (!d_->PathValid) return TRegion();
  TRegion r = RegionFromFigures(FillFigures(d_->Path), d_->State.PolyFillMode);
  AbortPath();
  return r;
}
bool TDeviceContext::SelectClipPath(int Mode) {
  if (!d_->PathValid) return false;
  // Only the surface can be drawn on: a path reaching far beyond costs no more than one inside.
  const TRegion r = RegionFromFigures(FillFigures(d_->Path), d_->State.PolyFillMode,
                                      TRect(0, 0, d_->Backend->Width(), d_->Backend->Height()));
  // The path is used up even when the combination with the clip fails.
  AbortPath();
  return ExtSelectClipRgn(&r, Mode) != RGN_ERROR;
}

// ---- blits ----
namespace {
// Whether a ternary operation reads the source.
bool UsesSource(uint32_t Rop) {
  // This byte is the truth table of the operation, where bit 1 of the index stands for the source.
  // Shifting by 2 lays the results for source 1 over those for source 0; if they agree, the source
  // does not matter. PATCOPY (0xF0) gives 0x30 both times, SRCCOPY (0xCC) gives 0x33 against 0.
  const uint8_t t = uint8_t((Rop >> 16) & 0xFF);
  return ((t >> 2) & 0x33) != (t & 0x33);
}
}  // namespace

bool TDeviceContext::BitBlt(int32_t X, int32_t Y, int32_t W, int32_t H, const TDeviceContext* Source, int32_t SX,
                            int32_t SY, uint32_t Rop) {
  return StretchBlt(X, Y, W, H, Source, SX, SY, W, H, Rop);
}

bool TDeviceContext::StretchBlt(int32_t X, int32_t Y, int32_t W, int32_t H, const TDeviceContext* Source, int32_t SX,
                                int32_t SY, int32_t SW, int32_t SH, uint32_t Rop) {
  const TPoint a = d_->Dev(X, Y), b = d_->Dev(FarEdge(X, W), FarEdge(Y, H));
  const TRect dest{a.X, a.Y, b.X, b.Y};  // orientation kept: a negative size mirrors
  if (!UsesSource(Rop)) {
    // Without a source there is nothing to mirror, so the corners are put in order, and Source may
    // be null.
    d_->Backend->PatBlt({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)},
                        d_->State.Brush, Rop, d_->DevState());
    return true;
  }
  if (Source == nullptr || Source->d_->Backend->Surface() == nullptr) return false;
  // The source box goes through the mapping of the source context, not through that of this one.
  const TPoint sa = Source->d_->Dev(SX, SY), sb = Source->d_->Dev(FarEdge(SX, SW), FarEdge(SY, SH));
  return d_->Backend->BitBlt(dest, *Source->d_->Backend->Surface(), {sa.X, sa.Y, sb.X, sb.Y}, Rop, d_->DevState());
}

bool TDeviceContext::StretchBltBitmap(const TRect& Dest, const TBitmap& Source, const TRect& SourceRect,
                                      uint32_t Rop) {
  const TPoint a = d_->Dev(Dest.Left, Dest.Top), b = d_->Dev(Dest.Right, Dest.Bottom);
  // SourceRect is passed on unmapped: a bitmap has no mapping, so it counts in the bitmap's own
  // pixels.
  return d_->Backend->BitBlt({a.X, a.Y, b.X, b.Y}, Source, SourceRect, Rop, d_->DevState());
}

bool TDeviceContext::AlphaBlend(int32_t X, int32_t Y, int32_t W, int32_t H, const TDeviceContext* Source, int32_t SX,
                                int32_t SY, int32_t SW, int32_t SH, TBlendFunction Blend) {
  // Unlike StretchBlt, negative sizes are refused here instead of mirroring the picture.
  if (Source == nullptr || Source->d_->Backend->Surface() == nullptr || W < 0 || H < 0 || SW < 0 || SH < 0)
    return false;
  const TPoint a = d_->Dev(X, Y), b = d_->Dev(FarEdge(X, W), FarEdge(Y, H));
  const TPoint sa = Source->d_->Dev(SX, SY), sb = Source->d_->Dev(FarEdge(SX, SW), FarEdge(SY, SH));
  return d_->Backend->AlphaBlend({a.X, a.Y, b.X, b.Y}, *Source->d_->Backend->Surface(), {sa.X, sa.Y, sb.X, sb.Y},
                                 Blend, d_->DevState());
}

int TDeviceContext::GetDeviceCaps(int Index) const { return d_->Backend->DeviceCaps(Index); }
