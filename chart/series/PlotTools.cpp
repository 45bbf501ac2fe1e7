// The image tool: a picture stretched over the extent of a series' points or
// of the axes, redrawn at every chart drawing so that it follows zoom and
// scroll; the visible range shared by the tools, and the registration of this
// unit's tool classes.
#include "chart/series/PlotTools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "chart/engine/Chart.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Metafile.h"

// A chart event leads to Draw, which works out ImageRect afresh, brings the work bitmap up to date
// for a metafile and then paints by one of several routes: 3-D, cached metafile, rotated or
// plainly stretched. ImageRect is the shared state: the rotation, the cache and the mouse test
// read it, so it has to be set before they run. A change of picture is only flagged, and the cache
// is redrawn at a later drawing. The free functions at the end serve the tools in general and do
// not touch this state.
KV_CLASS_IMPL(TChartImageTool, TPlotCustomToolSeries) {
  c.Property("Picture", &TChartImageTool::Picture);
}

TChartImageTool::TChartImageTool(TComponent* Owner)
    : TPlotCustomToolSeries(Owner), FPicture(std::make_unique<TPicture>()), FWorkBitmap(std::make_unique<TBitmap>()) {
  // The flag tells RefreshCache that the bitmap no longer matches the picture, even if the size
  // stays the same.
  FPicture->OnChange = [this](TPicture*) {
    FPictureChanged = true;
    RepaintOnChange(this);
  };
  FWorkBitmap->SetPixelFormat(pf24bit);
}

TChartImageTool::~TChartImageTool() = default;

// Assigns into the existing picture object, since that object carries the OnChange hook set in the
// constructor.
void TChartImageTool::SetPicture(const TPicture* Value) { FPicture->Assign(Value); }

void TChartImageTool::SetSeries(TChartSeries* Value) {
  TPlotCustomToolSeries::SetSeries(Value);
  // The image rectangle depends on the series, so a new one needs a new drawing.
  Repaint();
}

// Converts a pixel to a value on the series' horizontal axis. Without a series or axis it gives 0,
// which looks the same as a real value 0.
double TChartImageTool::HorizValueAt(double X) const {
  TChartSeries* s = GetSeries();
  return s && s->GetHorizAxisRef() ? s->GetHorizAxisRef()->CalcPosPointDouble(X) : 0;
}

double TChartImageTool::VertValueAt(double Y) const {
  TChartSeries* s = GetSeries();
  return s && s->GetVertAxisRef() ? s->GetVertAxisRef()->CalcPosPointDouble(Y) : 0;
}

// Turns the series' value extent, or else that of the axes, into pixels. The result is not
// normalised: an inverted axis or a swap can put Left beyond Right, and callers have to use
// absolute sizes or ordered edges.
TRect TChartImageTool::CalcImageRect() const {
  TRect r(0, 0, 0, 0);
  if (TChartSeries* s = GetSeries(); s && s->GetHorizAxisRef() && s->GetVertAxisRef()) {
    r.Left = s->XValueToPixel(s->SmallestX());
    r.Right = s->XValueToPixel(s->LargestX());
    if (SwapHorizontal) std::swap(r.Left, r.Right);
    // The largest Y belongs to the top edge, because pixel rows count downwards.
    r.Top = s->YValueToPixel(s->LargestY());
    r.Bottom = s->YValueToPixel(s->SmallestY());
    if (SwapVertical) std::swap(r.Top, r.Bottom);
  } else {
    // An axis that is missing leaves its two edges at 0, which makes an empty rectangle in that
    // direction.
    TChartAxis* h = GetHorizAxis();
    TChartAxis* v = GetVertAxis();
    if (h) r.Left = h->ValueToPixel(h->GetMinimum()), r.Right = h->ValueToPixel(h->GetMaximum());
    if (v) r.Top = v->ValueToPixel(v->GetMaximum()), r.Bottom = v->ValueToPixel(v->GetMinimum());
  }
  // The fixed edges come last, so they replace both calculated and swapped ones.
  if (FixedVertical) r.Top = FixedTop, r.Bottom = FixedBottom;
  if (FixedHorizontal) r.Left = FixedLeft, r.Right = FixedRight;
  return r;
}

// Measures the angle in pixels, because the two axes may have different scales. It takes a length
// h in axis values, once straight along Y and once turned by Angle, and compares their pixel
// lengths and direction. The outputs are meant for use only when the result is true.
bool TChartImageTool::CalcRotation(double& Radians, double& Scale) const {
  TChartSeries* s = GetSeries();
  // The rotation is defined by the series' first two points.
  if (!s || s->Count() < 2 || !s->GetHorizAxisRef() || !s->GetVertAxisRef()) return false;
  const double x0 = s->GetXValue(0), y0 = s->GetYValue(0), x1 = s->GetXValue(1), y1 = s->GetYValue(1);
  const double a = Angle * std::numbers::pi / 180, h = std::abs(y1 - y0);
  const double xm = (x0 + x1) / 2;
  const auto pixel = [&](double x, double y) {
    return std::pair<double, double>(s->XValueToPixel(x), s->YValueToPixel(y));
  };
  const auto p0 = pixel(xm, y0), p1 = pixel(xm, y0 + h), p2 = pixel(xm + std::abs(std::sin(a)) * h, y0 + std::cos(a) * h);
  const double d02 = std::hypot(p2.first - p0.first, p2.second - p0.second);
  const double d01 = std::hypot(p1.first - p0.first, p1.second - p0.second);
  // Equal Y values in the first two points make h zero, so both lengths vanish and there is no
  // direction to measure.
  if (!(d02 > 0) || !(d01 > 0)) return false;
  const double sign = Angle > 0 ? 1 : Angle < 0 ? -1 : 0;
  // Rounding can push the quotient slightly past 1, for which acos would give NaN. The sign of
  // Angle is put back because acos does not carry it.
  Radians = sign * std::abs(std::acos(std::clamp((p2.second - p0.second) / d02, -1.0, 1.0)));
  Scale = d02 / d01;
  const int32_t ph = FPicture->GetHeight();
  // Brings in the size of the picture: a rectangle 200 pixels high, a picture of 100 and a ratio
  // of 1.5 give a scale of 3. ImageRect must already be current.
  if (ph != 0) Scale = std::abs(ImageRect.Top - ImageRect.Bottom) * Scale / std::abs(ph);
  return std::isfinite(Radians) && std::isfinite(Scale);
}

// Renders the picture at its own size and then looks up a picture point for each target pixel.
// Going backwards from the target leaves no gaps, which plotting turned source pixels would.
void TChartImageTool::DrawRotated(TCanvas3D& Canvas, const TRect& Bounds, double Radians, double Scale) {
  TBitmap source;
  source.SetPixelFormat(pf24bit);
  const int32_t w = FPicture->GetWidth(), h = FPicture->GetHeight();
  // The negated test also rejects NaN, and a positive scale is needed for the division further
  // down.
  if (w <= 0 || h <= 0 || !(Scale > 0)) return;
  source.SetSize(w, h);
  FPicture->GetGraphic()->Draw(*source.GetCanvas(), TRect(0, 0, w, h));
  // Picture point (u, v) lands on: x = u - W/2, y = s v, rotated by r, moved
  // to the middle of the rectangle's top edge.
  const double halfW = std::abs(ImageRect.Left - ImageRect.Right) / 2.0;
  const double cx = ImageRect.Left + halfW, cy = ImageRect.Top;
  const double c = std::cos(Radians), sn = std::sin(Radians);
  const auto forward = [&](double u, double v) {
    const double x = u - halfW, y = Scale * v;
    return std::pair<double, double>(x * c - y * sn + cx, x * sn + y * c + cy);
  };
  // The four mapped corners give the box that encloses the turned picture.
  double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
  for (auto [u, v] : {std::pair<double, double>(0, 0), {double(w), 0}, {0, double(h)}, {double(w), double(h)}}) {
    const auto [x, y] = forward(u, v);
    minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  const TRect& clip = Bounds;
  // Cutting the box to the bounds keeps the loop to visible pixels. If they do not overlap, the
  // start is not below the end and nothing is drawn.
  const int32_t x0 = static_cast<int32_t>(std::floor(std::max(minX, double(clip.Left))));
  const int32_t x1 = static_cast<int32_t>(std::ceil(std::min(maxX, double(clip.Right))));
  const int32_t y0 = static_cast<int32_t>(std::floor(std::max(minY, double(clip.Top))));
  const int32_t y1 = static_cast<int32_t>(std::ceil(std::min(maxY, double(clip.Bottom))));
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = x0; x < x1; ++x) {
      // Half a pixel is added to sample at the pixel's centre.
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      // The inverse of forward. With no rotation, scale 2, halfW 50, cx 100 and cy 10, pixel (60,
      // 29) gives u = -39.5 + 50 = 10.5 and v = 19.5 / 2 = 9.75, so picture pixel (10, 9).
      const double u = dx * c + dy * sn + halfW, v = (-dx * sn + dy * c) / Scale;
      // Pixels of the box that lie outside the turned picture keep what the chart already shows
      // there.
      if (u < 0 || v < 0 || u >= w || v >= h) continue;
      Canvas.SetPixel(x, y, source.GetPixelColor(static_cast<int32_t>(u), static_cast<int32_t>(v)));
    }
}

// Limits the bitmap when zooming makes the rectangle huge. The limit is four chart areas but at
// least 1048576 pixels: a chart of 1000 by 800 allows 3200000. The products are formed in 64 bits
// because they can exceed 32.
bool TChartImageTool::CacheHolds(const TCustomAxisPanel& Chart) const {
  const int64_t w = std::llabs(int64_t(ImageRect.Right) - ImageRect.Left);
  const int64_t h = std::llabs(int64_t(ImageRect.Top) - ImageRect.Bottom);
  const int64_t chart = int64_t(std::max(Chart.GetWidth(), 1)) * std::max(Chart.GetHeight(), 1);
  return w * h <= std::max<int64_t>(4 * chart, int64_t(1) << 20);
}

void TChartImageTool::RefreshCache(bool SizeChanged) {
  if (!CacheMetafile || !dynamic_cast<const TMetafile*>(FPicture->GetGraphic())) return;
  // A metafile is costly to replay, so a mere move of the rectangle reuses the bitmap.
  if (!FPictureChanged && !SizeChanged) return;
  const int32_t w = std::abs(ImageRect.Right - ImageRect.Left), h = std::abs(ImageRect.Top - ImageRect.Bottom);
  // Keeps the bitmap at one pixel or more when the rectangle has collapsed.
  FWorkBitmap->SetSize(std::max(1, w), std::max(1, h));
  TCanvas& c = *FWorkBitmap->GetCanvas();
  // A metafile need not paint every pixel, so without a fresh ground the former contents would
  // show through.
  c.Brush->SetColor(clWhite);
  c.Brush->SetStyle(bsSolid);
  c.FillRect(TRect(0, 0, FWorkBitmap->GetWidth(), FWorkBitmap->GetHeight()));
  FPicture->GetGraphic()->Draw(c, TRect(0, 0, w, h));
  // Cleared only after a real redraw, so a change that arrives while the cache is not in use stays
  // pending.
  FPictureChanged = false;
}

void TChartImageTool::DrawCachedMetafile(TCanvas3D& Canvas, const TRect& Rect, bool CacheHolds) {
  if (CacheHolds) {
    Canvas.StretchGraphic(Rect, FWorkBitmap.get());
    return;
  }
  // Too large for the work bitmap: the metafile straight onto the chart, over
  // the white the bitmap would have shown; the clip keeps both to what is seen.
  if (TDeviceContext* dc = Canvas.GetDC()) {
    TLogBrush white;
    white.Style = BS_SOLID;
    // Matches the ground that RefreshCache gives the bitmap, so the look does not change when the
    // size limit is crossed.
    white.Color = clWhite;
    // The rectangle may be mirrored, so its edges are put in order for the fill.
    dc->FillRect(NormalizeRect(Rect), white);
  }
  Canvas.StretchGraphic(Rect, FPicture->GetGraphic());
}

void TChartImageTool::Draw(TCustomAxisPanel& Chart) {
  TCanvas3D& canvas = *Chart.Canvas();
  const TRect old = ImageRect;
  ImageRect = CalcImageRect();
  // Compares signed sizes, not positions. Scrolling from 10..110 to 30..130 is no change, while
  // mirroring to 110..10 is one.
  const bool sizeChanged = (ImageRect.Left - ImageRect.Right) != (old.Left - old.Right) ||
                           (ImageRect.Top - ImageRect.Bottom) != (old.Top - old.Bottom);
  double radians = 0, scale = 1;
  // Must follow the new ImageRect, whose height enters the scale.
  const bool rotate = Angle != 0 && CalcRotation(radians, scale);
  // Decided once, so that refreshing and painting agree on whether the bitmap is used.
  const bool cacheHolds = CacheHolds(Chart);
  if (cacheHolds) RefreshCache(sizeChanged);
  if (sizeChanged && OnImageResize) OnImageResize(this);
  if (sizeChanged && OnImageResizeBeforeDraw) OnImageResizeBeforeDraw(this);
  if (OnImageBeforeDraw) OnImageBeforeDraw(this);
  const int32_t depth = Chart.GetChartDepth();
  {
    // Without transparency there is no blend, and the null pointer tells Restore to skip ending
    // it.
    TPlotBlend* blend = Transparency > 0 ? canvas.BeginBlend(ImageRect, Transparency) : nullptr;
    // A turned picture can reach beyond the chart rectangle, so it is not clipped to it.
    const bool clipped = Angle == 0 && Chart.ClippingAllowed();
    if (clipped) canvas.ClipBox3D(Chart.ChartRect, 0, depth);
    // The clip and the blend end on every exit.
    struct Restore {
      TCanvas3D& C;
      TPlotBlend* B;
      bool Clipped;
      ~Restore() {
        if (B) C.EndBlend(B);
        if (Clipped) C.Unclip();
      }
    } restore{canvas, blend, clipped};
    const TGraphic* graphic = FPicture->GetGraphic();
    const bool empty = FPicture->Empty();
    // The order of the tests decides: a 3-D view that is not orthogonal comes first, then the
    // cached metafile, then rotation. The plain stretch is left for Angle 0.
    if (!empty) {
      if (Chart.GetView3D() && !Chart.View3DOptions()->GetOrthogonal())
        canvas.DrawGraphic3D(ImageRect, graphic, depth);
      else if (CacheMetafile && dynamic_cast<const TMetafile*>(graphic))
        DrawCachedMetafile(canvas, canvas.RectTo2D(ImageRect, 0), cacheHolds);
      else if (rotate)
        DrawRotated(canvas, TRect(0, 0, Chart.GetWidth(), Chart.GetHeight()), radians, scale);
      else if (Angle == 0)
        canvas.StretchGraphic(canvas.RectTo2D(ImageRect, 0), graphic);
    }
  }
  // Raised after the block, so the blend and the clip have already ended when the handlers run.
  if (sizeChanged && OnImageResizeAfterDraw) OnImageResizeAfterDraw(this);
  if (OnImageAfterDraw) OnImageAfterDraw(this);
}

void TChartImageTool::HandleChartEvent(int32_t Code) {
  TPlotCustomToolSeries::HandleChartEvent(Code);
  // Just one event code leads to drawing, 4 with DrawAfterSeries and 1 without, so the two
  // settings never both paint for the same event.
  if (Code != (DrawAfterSeries ? 4 : 1)) return;
  auto* chart = dynamic_cast<TCustomAxisPanel*>(GetParentChart());
  if (chart && chart->Canvas()) Draw(*chart);
}

void TChartImageTool::HandleMouseEvent(int32_t Kind, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  const TRect r = ImageRect;
  // The edges are ordered first because the rectangle may be mirrored. The comparison is strict,
  // so a point on the edge is outside. The test uses the rectangle as it was before any rotation.
  const bool inside = std::min(r.Left, r.Right) < X && X < std::max(r.Left, r.Right) &&
                      std::min(r.Top, r.Bottom) < Y && Y < std::max(r.Top, r.Bottom);
  if (!inside) return;
  if (Kind == 0) {
    if (OnImageMouseDown) OnImageMouseDown(this, Button, Shift, X, Y);
  } else if (Kind == 2) {
    if (OnImageClick) OnImageClick(this);
  } else if (Kind == 1) {
    if (OnImageMouseMove) OnImageMouseMove(this, Button, Shift, X, Y);
  }
}

namespace PlotTools {

// Fills in the index range to draw. A null series leaves both outputs untouched, while an empty
// one returns false after writing them.
bool SeriesVisibleRange(TChartSeries* Series, int32_t& First, int32_t& Last) {
  if (!Series) return false;
  const int32_t count = Series->Count();
  First = std::max(Series->FirstValueIndex, 0);
  Last = Series->LastValueIndex;
  // An unset or outdated last index falls back to the final point: with 10 points and both indices
  // at -1 the range is 0 to 9.
  if (Last < 0 || Last >= count) Last = count - 1;
  if (count <= 0) return false;
  return First <= count && Last <= count;
}

namespace {
// The tool types in the order the tool gallery lists them.
std::vector<TClass> ToolClasses() {
  return {TCursorTool::StaticClass(),          TDragMarksTool::StaticClass(),   TAxisArrowTool::StaticClass(),
          TDrawLineTool::StaticClass(),        TNearestTool::StaticClass(),     TColorBandTool::StaticClass(),
          TColorLineTool::StaticClass(),       TRotateTool::StaticClass(),      TChartImageTool::StaticClass(),
          TMarksTipTool::StaticClass(),        TAnnotationTool::StaticClass(),  TSeriesAnimationTool::StaticClass(),
          TGridBandTool::StaticClass(),        TAxisScrollTool::StaticClass(),  TRectangleTool::StaticClass(),
          TClipSeriesTool::StaticClass()};
}
}  // namespace

// Registering and unregistering use the same list, so a class added to ToolClasses is covered by
// both.
void RegisterTools() { Chart::AddToolClasses(ToolClasses()); }

void UnregisterTools() { Chart::RemoveToolClasses(ToolClasses()); }

}  // namespace PlotTools
