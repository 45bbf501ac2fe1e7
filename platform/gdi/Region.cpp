// Regions on QRegion; polygon and ellipse regions come from the same scan
// conversion as filled shapes, so a region and the shape it was made from
// cover the same pixels.

#include "platform/gdi/Region.h"

#include "platform/gdi/RegionImpl.h"
#include "platform/gdi/Scan.h"

#include <algorithm>
#include <cmath>

// Builds pixel regions from rectangles, polygons, ellipses and round rectangles, then combines,
// moves and queries them through the QRegion held in d_. Figures are scanned into one-row spans,
// which RegionFromFigures stacks into taller rectangles; ellipses and round rectangles up to a
// size limit are assembled from pixel columns instead, and larger ones become outlines that take
// the figure route. The factories fill a fresh TRegion and return it by value. Rectangles are half
// open throughout: Right and Bottom lie just outside the covered pixels.
TRegion::TRegion() : d_(std::make_unique<Impl>()) {}
TRegion::TRegion(const TRegion& other) : d_(std::make_unique<Impl>(*other.d_)) {}
TRegion::TRegion(TRegion&& other) noexcept : d_(std::move(other.d_)) {}
TRegion& TRegion::operator=(const TRegion& other) {
  if (this != &other) {
    // The move constructor leaves its source with a null d_, so such an object needs a new Impl
    // before it can be assigned to.
    if (!d_) d_ = std::make_unique<Impl>();
    *d_ = *other.d_;
  }
  return *this;
}
TRegion& TRegion::operator=(TRegion&& other) noexcept {
  // The old Impl passes to other, which frees it when destroyed; swapping also works when this
  // object has been moved from.
  std::swap(d_, other.d_);
  return *this;
}
TRegion::~TRegion() = default;

TRegion TRegion::CreateRectRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  TRegion r;
  if (Left > Right) std::swap(Left, Right);
  if (Top > Bottom) std::swap(Top, Bottom);
  // Far-off corners are brought into a range whose width still fits an integer.
  const auto limit = [](int32_t v) { return std::clamp(v, -(1 << 29), 1 << 29); };
  Left = limit(Left);
  Top = limit(Top);
  Right = limit(Right);
  Bottom = limit(Bottom);
  // Equal edges leave the region empty. That includes edges beyond the same limit: Left 600000000
  // and Right 700000000 both become 536870912.
  if (Right > Left && Bottom > Top) r.d_->rgn = QRegion(Left, Top, Right - Left, Bottom - Top);
  return r;
}

TRegion TRegion::CreateRectRgnIndirect(const TRect& R) { return CreateRectRgn(R.Left, R.Top, R.Right, R.Bottom); }

TRegion TRegion::FromRects(const std::vector<TRect>& Rects) {
  TRegion r;
  QRegion q;
  // Each rectangle is united with the earlier ones, so overlaps and duplicates count once and the
  // input order does not matter.
  for (const TRect& x : Rects)
    if (!x.IsEmpty()) q += QRect(x.Left, x.Top, x.Width(), x.Height());
  r.d_->rgn = q;
  return r;
}

namespace {

// Region pixels stay within the device coordinate range, where the width of a
// span still fits an integer.
constexpr int32_t kRegionLimit = 1 << 29;
const TRect kRegionRange{-kRegionLimit, -kRegionLimit, kRegionLimit, kRegionLimit};

TRect Within(const TRect& Bounds) {
  return {std::clamp(Bounds.Left, -kRegionLimit, kRegionLimit), std::clamp(Bounds.Top, -kRegionLimit, kRegionLimit),
          std::clamp(Bounds.Right, -kRegionLimit, kRegionLimit),
          std::clamp(Bounds.Bottom, -kRegionLimit, kRegionLimit)};
}

}  // namespace

TRegion RegionFromFigures(const std::vector<std::vector<TPointF>>& Figures, int FillMode) {
  return RegionFromFigures(Figures, FillMode, kRegionRange);
}

// Scans the figures into spans one pixel high, then joins equal neighbouring rows into bands. If
// no span survives the cut, the result is the empty region.
TRegion RegionFromFigures(const std::vector<std::vector<TPointF>>& Figures, int FillMode, const TRect& Bounds) {
  const TRect b = Within(Bounds);
  std::vector<QRect> rects;
  // Only the rows within the bounds are scanned and each span is cut to them:
  // a shape reaching far beyond costs what the bounds hold.
  Scan::Polygons(Figures, FillMode, b.Top, b.Bottom, [&](int32_t y, int32_t x0, int32_t x1) {
    // The span's end x1 is excluded, like b.Right. A span from 3 to 10 cut to bounds 5 to 8
    // becomes x 5 with width 3, covering pixels 5, 6 and 7.
    x0 = std::max(x0, b.Left);
    x1 = std::min(x1, b.Right);
    // Rows arrive in order; spans within a row are sorted and disjoint.
    if (x0 < x1) rects.emplace_back(x0, y, x1 - x0, 1);
  });
  TRegion r;
  if (!rects.empty()) {
    // Stack identical consecutive rows so that the region stays small.
    std::vector<QRect> merged;
    size_t i = 0;
    // The spans of the row that opened the current band; prevStart is the index in merged of that
    // band's first rectangle. Example: rows 5 and 6 each hold spans 2-4 and 7-9, and row 7 holds
    // 2-9. Row 5 adds two rectangles, row 6 only stretches them, and row 7 opens a new band with
    // prevStart 2, giving three rectangles in all.
    std::vector<QRect> prevRow;
    size_t prevStart = 0;
    while (i < rects.size()) {
      size_t j = i;
      while (j < rects.size() && rects[j].top() == rects[i].top()) ++j;
      // QRect::bottom() is the last covered row, hence the + 1. A row gap must start a new band,
      // or stretching would fill the gap. All rectangles of a band share one bottom, so checking
      // the last is enough.
      bool same = !merged.empty() && (j - i) == prevRow.size() && merged.back().bottom() + 1 == rects[i].top();
      if (same)
        for (size_t k = 0; k < prevRow.size(); ++k)
          if (rects[i + k].left() != prevRow[k].left() || rects[i + k].right() != prevRow[k].right()) same = false;
      if (same) {
        // The whole band has to grow together, and prevRow can stay because the spans are equal.
        for (size_t k = prevStart; k < merged.size(); ++k) merged[k].setBottom(rects[i].top());
      } else {
        // Taken before the insert, so that it points at the first rectangle of the new band.
        prevStart = merged.size();
        prevRow.assign(rects.begin() + long(i), rects.begin() + long(j));
        merged.insert(merged.end(), rects.begin() + long(i), rects.begin() + long(j));
      }
      i = j;
    }
    // setRects takes the list as it stands and relies on it being sorted by top, then left,
    // without overlaps, and with equal heights for equal tops. The banding above keeps the heights
    // equal.
    r.impl().rgn.setRects(merged.data(), int(merged.size()));
  }
  return r;
}

namespace {

// The part of a region made pixel by pixel that lies within Bounds (none given: all of it).
TRegion Cut(TRegion Region, const TRect* Bounds) {
  // Here the complete shape already exists and is trimmed afterwards, whereas FiguresWithin limits
  // the scan itself.
  if (Bounds) Region.CombineWith(TRegion::CreateRectRgnIndirect(*Bounds), RGN_AND);
  return Region;
}

TRegion FiguresWithin(const std::vector<std::vector<TPointF>>& Figures, int FillMode, const TRect* Bounds) {
  return Bounds ? RegionFromFigures(Figures, FillMode, *Bounds) : RegionFromFigures(Figures, FillMode);
}

TRegion EllipticRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, const TRect* Bounds) {
  if (Left > Right) std::swap(Left, Right);
  if (Top > Bottom) std::swap(Top, Bottom);
  // The pixels of a filled ellipse drawn without a pen: one less in each direction.
  const int64_t w = int64_t(Right) - Left - 1, h = int64_t(Bottom) - Top - 1;
  // A box from 0 to 10 gives w = 9; a box only one pixel wide or high gives 0 and so an empty
  // region. The differences are taken in 64 bits because two far-apart 32-bit edges would
  // overflow.
  if (w < 1 || h < 1) return TRegion();
  // Beyond this size the ellipse is traced as an outline and scanned, which lets Bounds limit the
  // work before any rectangles are made.
  if (w > Scan::kPixelEllipseMax || h > Scan::kPixelEllipseMax)
    return FiguresWithin({Scan::EllipsePoints(Left, Top, Right - 1, Bottom - 1, 0, 2 * M_PI)}, ALTERNATE, Bounds);
  const Scan::TEllipseColumns e = Scan::EllipseColumns(int32_t(w), int32_t(h));
  QRegion q;
  // Start holds how many pixels a column leaves out at the top, and the same number is left out at
  // the bottom. With h = 9 and a start of 3, the column begins at Top + 3 and is 3 pixels high.
  for (int32_t j = 0; j < int32_t(w); ++j)
    q += QRect(Left + j, Top + e.Start[size_t(j)], 1, int32_t(h) - 2 * e.Start[size_t(j)]);
  TRegion r;
  r.impl().rgn = q;
  return Cut(std::move(r), Bounds);
}

// Follows the same two routes as EllipticRgn. Both drop the sign of the corner sizes, so negative
// values round the corners like positive ones.
TRegion RoundRectRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t CornerWidth,
                     int32_t CornerHeight, const TRect* Bounds) {
  if (Left > Right) std::swap(Left, Right);
  if (Top > Bottom) std::swap(Top, Bottom);
  const int64_t w = int64_t(Right) - Left - 1, h = int64_t(Bottom) - Top - 1;
  if (w < 1 || h < 1) return TRegion();
  if (w > Scan::kPixelEllipseMax || h > Scan::kPixelEllipseMax)
    return FiguresWithin({RoundRectFigure(Left, Top, Right - 1, Bottom - 1, CornerWidth, CornerHeight)}, ALTERNATE,
                         Bounds);
  // The pixels of the round rectangle filled without a pen, as drawn.
  const Scan::TEllipseColumns e =
      Scan::RoundRectColumns(int32_t(w), int32_t(h), std::abs(CornerWidth), std::abs(CornerHeight));
  QRegion q;
  for (int32_t j = 0; j < int32_t(w); ++j)
    q += QRect(Left + j, Top + e.Start[size_t(j)], 1, int32_t(h) - 2 * e.Start[size_t(j)]);
  TRegion r;
  r.impl().rgn = q;
  return Cut(std::move(r), Bounds);
}

}  // namespace

TRegion TRegion::CreateEllipticRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return EllipticRgn(Left, Top, Right, Bottom, nullptr);
}

TRegion TRegion::CreateEllipticRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, const TRect& Bounds) {
  return EllipticRgn(Left, Top, Right, Bottom, &Bounds);
}

TRegion TRegion::CreateRoundRectRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t CornerWidth,
                                    int32_t CornerHeight) {
  return RoundRectRgn(Left, Top, Right, Bottom, CornerWidth, CornerHeight, nullptr);
}

TRegion TRegion::CreateRoundRectRgn(int32_t Left, int32_t Top, int32_t Right, int32_t Bottom, int32_t CornerWidth,
                                    int32_t CornerHeight, const TRect& Bounds) {
  return RoundRectRgn(Left, Top, Right, Bottom, CornerWidth, CornerHeight, &Bounds);
}

TRegion TRegion::CreatePolygonRgn(const TPoint* Points, int Count, int FillMode) {
  // Fewer than three points enclose no area. This check also covers the vector overload, whose
  // data() may be null when it is empty.
  if (Points == nullptr || Count < 3) return TRegion();
  std::vector<TPointF> fig;
  fig.reserve(size_t(Count));
  for (int i = 0; i < Count; ++i) fig.push_back({double(Points[i].X), double(Points[i].Y)});
  return RegionFromFigures({fig}, FillMode);
}

TRegion TRegion::CreatePolygonRgn(const std::vector<TPoint>& Points, int FillMode) {
  return CreatePolygonRgn(Points.data(), int(Points.size()), FillMode);
}

// The result is built in a local and stored last, so A or B may be this same object. An unknown
// mode returns RGN_ERROR and leaves the region as it was; RGN_COPY ignores B.
int TRegion::Combine(const TRegion& A, const TRegion& B, int Mode) {
  QRegion r;
  switch (Mode) {
    case RGN_AND: r = A.d_->rgn.intersected(B.d_->rgn); break;
    case RGN_OR: r = A.d_->rgn.united(B.d_->rgn); break;
    case RGN_XOR: r = A.d_->rgn.xored(B.d_->rgn); break;
    case RGN_DIFF: r = A.d_->rgn.subtracted(B.d_->rgn); break;
    case RGN_COPY: r = A.d_->rgn; break;
    default: return RGN_ERROR;
  }
  d_->rgn = r;
  return Complexity();
}

void TRegion::Offset(int32_t DX, int32_t DY) { d_->rgn.translate(DX, DY); }
bool TRegion::PtInRegion(int32_t X, int32_t Y) const { return d_->rgn.contains(QPoint(X, Y)); }
// True as soon as one pixel is shared; the rectangle need not lie wholly inside.
bool TRegion::RectInRegion(const TRect& R) const {
  if (R.IsEmpty()) return false;
  return d_->rgn.intersects(QRect(R.Left, R.Top, R.Width(), R.Height()));
}
TRect TRegion::GetRgnBox() const {
  if (d_->rgn.isEmpty()) return TRect();
  QRect b = d_->rgn.boundingRect();
  // Left plus width gives the excluded edge, while QRect::right() would be one less: left 3 and
  // width 4 give Right 7.
  return TRect(b.left(), b.top(), b.left() + b.width(), b.top() + b.height());
}
int TRegion::Complexity() const {
  if (d_->rgn.isEmpty()) return NULLREGION;
  return d_->rgn.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}
bool TRegion::IsEmpty() const { return d_->rgn.isEmpty(); }
bool TRegion::operator==(const TRegion& other) const { return d_->rgn == other.d_->rgn; }
std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const QRect& r : d_->rgn) out.emplace_back(r.left(), r.top(), r.left() + r.width(), r.top() + r.height());
  return out;
}

std::vector<TPointF> RoundRectFigure(double X0, double Y0, double X1, double Y1, double CW, double CH) {
  const double w = X1 - X0, h = Y1 - Y0;
  // The corner sizes are full ellipse diameters, halved to radii and capped at half a side. For a
  // 20 by 10 box with corners 30 by 4, rx is 10 and ry is 2. std::clamp needs X1 >= X0 and Y1 >=
  // Y0, so callers must order the edges first.
  double rx = std::clamp(std::fabs(CW) / 2, 0.0, w / 2), ry = std::clamp(std::fabs(CH) / 2, 0.0, h / 2);
  // With no radius in one direction there is no arc to trace, so the four plain corners are
  // returned.
  if (rx <= 0 || ry <= 0) return {{X0, Y0}, {X1, Y0}, {X1, Y1}, {X0, Y1}};
  std::vector<TPointF> pts;
  auto corner = [&](double cx, double cy, double a0) {
    auto arc = Scan::EllipsePoints(cx - rx, cy - ry, cx + rx, cy + ry, a0, M_PI / 2);
    pts.insert(pts.end(), arc.begin(), arc.end());
  };
  // Each arc starts a quarter turn after the previous one. This order matters: the straight sides
  // are simply the joins between one arc's end and the next one's start, and another order would
  // make the outline cross itself.
  corner(X1 - rx, Y0 + ry, 0);           // top right
  corner(X0 + rx, Y0 + ry, M_PI / 2);    // top left
  corner(X0 + rx, Y1 - ry, M_PI);        // bottom left
  corner(X1 - rx, Y1 - ry, 3 * M_PI / 2);  // bottom right
  return pts;
}
