// The surface and water-fall series: cells in back-to-front order, sides down
// to the floor, wire frames, dots and water-fall bands.
#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotCanvas.h"
#include "chart/engine/PlotProcs.h"
#include "chart/extras/PlotSurfaGrid.h"
#include "platform/gdi/DeviceContext.h"

KV_CLASS_IMPL(TSurfaceSeries, TCustom3DGridSeries) {
  using S = TSurfaceSeries;
  c.Editor("TSurfaceSeriesEditor");
  c.Property("Brush", &S::Brush);
  c.Property("DotFrame", &S::GetDotFrame, &S::SetDotFrame).Default(false);
  c.Property("FastBrush", &S::GetFastBrush, &S::SetFastBrush).Default(false);
  c.Property("IrregularGrid", &S::GetIrregularGrid, &S::SetIrregularGrid).Default(false);
  c.Property("Pen", &S::Pen);
  c.Property("SideBrush", &S::SideBrush);
  c.Property("SideLines", &S::SideLines);
  c.Property("SmoothPalette", &S::GetSmoothPalette, &S::SetSmoothPalette).Default(false);
  c.Property("Transparency", &S::GetTransparency, &S::SetTransparency).Default(0);
  c.Property("WireFrame", &S::GetWireFrame, &S::SetWireFrame).Default(false);
}

// The same drawing code with FWaterFall on: each row becomes a separate band down to the axis end
// instead of being joined to the next row.
KV_CLASS_IMPL(TWaterFallSeries, TSurfaceSeries) {
  using S = TWaterFallSeries;
  c.Editor("TWaterFallEditor");
  c.Property("WaterFall", &S::GetWaterFall, &S::SetWaterFall).Default(true);
  c.Property("WaterLines", &S::WaterLines);
}

TSurfaceSeries::TSurfaceSeries(TComponent* Owner) : TCustom3DGridSeries(Owner) {
  XStep = ZStep = -1;
  auto repaint = [this](TObject* Sender) { RepaintOnChange(Sender); };
  FSideBrush = std::make_unique<TChartBrush>(repaint);
  // With a clear side brush and hidden side lines SidesWanted is false, and DrawPoints skips the
  // sides.
  FSideBrush->SetStyle(bsClear);
  FSideLines = std::make_unique<TChartHiddenPen>(repaint);
  FWaterLines = std::make_unique<TChartPen>(repaint);
}

TSurfaceSeries::~TSurfaceSeries() = default;

// Copies fields directly, so wire and dot frame arrive as the source holds them, without the
// setters showing the pen. FWaterFall is left to the callers.
void TSurfaceSeries::AssignSurface(const TSurfaceSeries& Source) {
  FDotFrame = Source.FDotFrame;
  FSideBrush->Assign(Source.FSideBrush.get());
  FSideLines->Assign(Source.FSideLines.get());
  FSmoothPalette = Source.FSmoothPalette;
  FTransparency = Source.FTransparency;
  FWaterLines->Assign(Source.FWaterLines.get());
  FWireFrame = Source.FWireFrame;
}

void TSurfaceSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TSurfaceSeries*>(Source)) {
    AssignSurface(*s);
    // A plain surface copied from a water-fall stays a plain surface; TWaterFallSeries::Assign
    // turns the flag on again afterwards.
    FWaterFall = false;
  }
  TCustom3DGridSeries::Assign(Source);
}

// Dot and wire frame exclude each other, so turning one on clears the other. The pen is shown as
// well and stays shown when the frame is turned off.
void TSurfaceSeries::SetDotFrame(bool Value) {
  if (Value) {
    Pen()->Show();
    FWireFrame = false;
  }
  SetBooleanField(FDotFrame, Value);
}

void TSurfaceSeries::SetWireFrame(bool Value) {
  if (Value) {
    Pen()->Show();
    FDotFrame = false;
  }
  SetBooleanField(FWireFrame, Value);
}

void TSurfaceSeries::SetFastBrush(bool Value) {
  // Without support for a DC brush colour the request is dropped and the old value stays.
  if (!PlotCanvas::DCBrushColorAvailable) return;
  FFastBrush = Value;
}

// ---- gallery ----

void TSurfaceSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCustom3DGridSeries::ListGalleryVariants(Callback);
  for (const char* v : {"Wireframe", "Dot Frame", "Sides", "No Border"}) Callback(v);
}

void TSurfaceSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<TSurfaceSeries*>(Series);
  // Variants 2 to 5 belong to this class, in the order ListGalleryVariants adds them; other
  // indexes or series go to the base.
  if (!s || Index < 2 || Index > 5) {
    TCustom3DGridSeries::ApplyGalleryVariant(Series, Index);
    return;
  }
  switch (Index) {
    case 2: s->SetWireFrame(true); break;
    case 3: s->SetDotFrame(true); break;
    case 4: s->SideBrush()->SetStyle(bsSolid); break;
    default: s->Pen()->Hide(); break;
  }
}

void TSurfaceSeries::PrepareForGallery(bool Enabled) {
  TCustom3DGridSeries::PrepareForGallery(Enabled);
  SampleMode = true;
  CreateValues(10, 10);
}

// ---- cell order ----

void TSurfaceSeries::CalcCellOrder(std::vector<int32_t>& Columns, std::vector<int32_t>& Rows) {
  const int32_t nx = GetNumXValues(), nz = GetNumZValues();
  Rows.clear();
  Columns.clear();
  if (PlotSurfa::DrawBackToFront(this)) {
    ZStep = 1;
    // For nz = 5 the rows are 1 to 4, each reaching forward to the next; the other branch gives 5
    // down to 2, each reaching back. A water-fall band needs one row alone, so there all 5 are
    // listed.
    for (int32_t z = 1; z <= (FWaterFall ? nz : nz - 1); ++z) Rows.push_back(z);
  } else {
    ZStep = -1;
    for (int32_t z = nz; z >= (FWaterFall ? 1 : 2); --z) Rows.push_back(z);
  }
  if (DrawValuesForward()) {
    // With nx = 4 the columns are 2, 3, 4 and reach back to 1, 2, 3; the other direction gives 3,
    // 2, 1 reaching forward. Both cover the same cells.
    XStep = -1;
    for (int32_t x = 2; x <= nx; ++x) Columns.push_back(x);
  } else {
    XStep = 1;
    for (int32_t x = nx - 1; x >= 1; --x) Columns.push_back(x);
  }
  TCanvas3D* c = FParentChart ? FParentChart->GetCanvas() : nullptr;
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  if (!c || c->IsTrue3D() || !panel || panel->View3DOptions()->GetPerspective() <= 0) return;
  // The remainder of a negative angle is negative in C++, so 360 is added and the remainder taken
  // again: -180 becomes 180.
  const int32_t rotation = ((panel->View3DOptions()->GetRotation() % 360) + 360) % 360;
  if (rotation != 0 && rotation != 180) return;
  // Seen straight on with perspective, both outer columns lie behind the
  // middle ones: draw from both ends towards the middle.
  std::vector<int32_t> alternate;
  alternate.reserve(Columns.size());
  // Takes one column from each end in turn: 1, 2, 3, 4, 5 becomes 1, 5, 2, 4, 3. The second test
  // keeps the middle column of an odd count from being added twice.
  for (size_t lo = 0, hi = Columns.size(); lo < hi;) {
    alternate.push_back(Columns[lo++]);
    if (lo < hi) alternate.push_back(Columns[--hi]);
  }
  Columns.swap(alternate);
}

// ---- drawing ----

TPoint TSurfaceSeries::PointPixel(int32_t Index) const {
  return TPoint(XValueToPixel(XValues()->GetValue(Index)), YValueToPixel(YValues()->GetValue(Index)));
}

bool TSurfaceSeries::SidesWanted() const {
  return FSideBrush->GetStyle() != bsClear || FSideLines->GetVisible();
}

// Sets the canvas pen and brush for the cells. DrawPoints calls it again after the rear sides,
// since those put their own brush and pen on the canvas.
void TSurfaceSeries::PrepareCanvas() {
  TCanvas3D& c = *FParentChart->GetCanvas();
  // Wire and dot frames use the pen even when it is hidden, because nothing else would show them.
  if (Pen()->GetVisible() || FWireFrame || FDotFrame)
    c.UsePenColor(*Pen(), Pen()->GetColor());
  else
    c.Pen->SetStyle(psClear);
  c.UseBrushColor(*Brush(), GetSeriesColor());
  const TPicture* image = Brush()->PeekImage();
  // One colour serves for the whole surface when neither colour range nor palette is in use, or
  // when the brush carries an image; DrawCell then leaves pen and brush colours alone.
  FSingleColor = (!GetUseColorRange() && !GetUsePalette()) || (image && !image->Empty());
  // Must follow UseBrushColor, which sets the brush up anew.
  if (FWireFrame || FDotFrame) c.Brush->SetStyle(bsClear);
  c.SetBackMode(TRANSPARENT);
}

// Finds the corners and reports false when a grid point is missing. A water-fall cell spans two
// columns of one row, so its four corners fold onto two points. Code that uses all four still
// works: the mean of the corner values, for example, is the mean of the two.
bool TSurfaceSeries::CellCornersOf(int32_t X, int32_t Z) {
  if (!FWaterFall) return GetCellCorners(X, Z);
  const int32_t a = GridPoint(X, Z), b = GridPoint(X + XStep, Z);
  if (a < 0 || b < 0) return false;
  Corner0 = Corner3 = a;
  Corner1 = Corner2 = b;
  return true;
}

void TSurfaceSeries::DrawTrue3D(TCanvas3D& Canvas, int32_t Style) {
  // The canvas walks the grid and asks for the points at columns X - 1 and X of a row. False
  // reports a missing grid point, and the colours are left untouched when one colour serves for
  // all.
  TCanvas3D::TCellPointsEvent cell = [this](int32_t X, int32_t Z, TPoint3D& P0, TPoint3D& P1, TPoint3D&,
                                            TPoint3D&, TColor& Color0, TColor& Color1) {
    const int32_t a = GridPoint(X - 1, Z), b = GridPoint(X, Z);
    if (a < 0 || b < 0) return false;
    const TPoint pa = PointPixel(a), pb = PointPixel(b);
    P0 = TPoint3D{pa.X, pa.Y, ZPixelOf(a)};
    P1 = TPoint3D{pb.X, pb.Y, ZPixelOf(b)};
    if (!FSingleColor) {
      Color0 = ValueColor(a);
      Color1 = ValueColor(b);
    }
    return true;
  };
  TBlendScope blend(Canvas, Canvas.ViewBounds, FTransparency);
  Canvas.SurfaceCells(Style, FSingleColor, GetNumXValues(), GetNumZValues(), cell);
}

void TSurfaceSeries::DrawPoints() {
  if (Count() == 0 || !FParentChart || !FParentChart->GetCanvas() || !GetHorizAxisRef() || !GetVertAxisRef())
    return;
  // A grid whose positions could not be indexed shows nothing.
  if (GetNumXValues() < 1 || GetNumZValues() < 1) return;
  TCanvas3D& c = *FParentChart->GetCanvas();
  PrepareCanvas();
  if (c.IsTrue3D()) {
    // Style 1 is the wire frame, also taken when the series' brush is clear; 2 is dots and 0 the
    // filled surface. The series' brush is asked because PrepareCanvas may have cleared the canvas
    // brush.
    const int32_t style = FWireFrame || Brush()->GetStyle() == bsClear ? 1 : FDotFrame ? 2 : 0;
    DrawTrue3D(c, style);
    return;
  }
  // Sides turned away from the viewer are painted before the cells and those facing the viewer
  // after them, so that nearer parts cover farther ones.
  const bool sides = SidesWanted();
  if (sides) {
    DrawSides(false);
    PrepareCanvas();
  }
  {
    // The inner block ends the blend before the facing sides are drawn, so the transparency
    // applies to the cells alone.
    TBlendScope blend(c, c.ViewBounds, FTransparency);
    std::vector<int32_t> columns, rows;
    CalcCellOrder(columns, rows);
    for (const int32_t x : columns)
      for (const int32_t z : rows) DrawCell(x, z);
  }
  if (sides) DrawSides(true);
}

// Draws the band between P[0] and P[1] down to the axis end at the single depth Z0, then its top
// line and the water lines. With a dot frame just the water lines are drawn here; DrawCell adds
// the dots.
void TSurfaceSeries::DrawWaterFallCell(TCanvas3D& Canvas, const TPoint (&P)[4], int32_t Z0) {
  const int32_t bottom = GetVertAxisRef()->EndPixel;
  if (!FDotFrame) {
    if (!FWireFrame) {
      const TPenStyle old = Canvas.Pen->GetStyle();
      // The band is filled without an outline, otherwise its bottom and side edges would show. The
      // old style returns before the top line is drawn.
      Canvas.Pen->SetStyle(psClear);
      const TPoint band[4] = {P[0], P[1], TPoint(P[1].X, bottom), TPoint(P[0].X, bottom)};
      // With transparency the corners are projected here and filled as a plain polygon, as
      // DrawCell does for surface cells.
      if (FTransparency > 0) {
        TPoint projected[4];
        for (int k = 0; k < 4; ++k) projected[k] = Canvas.Project(band[k].X, band[k].Y, Z0);
        Canvas.Polygon(projected);
      } else {
        Canvas.QuadAtDepth(band[0], band[1], band[2], band[3], Z0);
      }
      Canvas.Pen->SetStyle(old);
    }
    Canvas.LineAtDepth(P[0].X, P[0].Y, P[1].X, P[1].Y, Z0);
  }
  if (FWaterLines->GetVisible()) {
    // The next cell takes the series' pen again.
    TPen saved;
    saved.Assign(*Canvas.Pen);
    Canvas.UsePen(*FWaterLines);
    Canvas.VertLine3D(P[0].X, P[0].Y, bottom, Z0);
    Canvas.VertLine3D(P[1].X, P[1].Y, bottom, Z0);
    Canvas.Pen->Assign(saved);
  }
}

void TSurfaceSeries::DrawCell(int32_t X, int32_t Z) {
  if (!FParentChart || !FParentChart->GetCanvas() || !CellCornersOf(X, Z)) return;
  TCanvas3D& c = *FParentChart->GetCanvas();
  // Picks the corner with the lower column and higher row whichever way the cell is walked, so its
  // colour stays when the view turns. For columns 3-4 and rows 5-6 that is point (3, 6): Corner3
  // when both steps are 1, Corner1 when both are -1.
  int32_t chosen;
  if (ZStep == 1)
    chosen = XStep == 1 ? Corner3 : Corner2;
  else
    chosen = XStep == 1 ? Corner0 : Corner1;
  TColor colour = ValueColor(chosen);
  // A clNone point hides the cell. The test comes before the smooth palette, which would replace
  // the colour by one made from the corner values.
  if (colour == clNone) return;
  if (!FSingleColor) {
    if (FSmoothPalette) {
      const TChartValueList& y = *YValues();
      colour = ColorOfValue(
          (y.GetValue(Corner0) + y.GetValue(Corner1) + y.GetValue(Corner2) + y.GetValue(Corner3)) / 4);
    }
    // A wire frame has a clear brush, so its colour goes to the pen; a filled cell is coloured
    // through the brush.
    if (FWireFrame)
      c.Pen->SetColor(colour);
    else if (c.Brush->GetStyle() != bsClear)
      c.Brush->SetColor(colour);
  }
  const int32_t corners[4] = {Corner0, Corner1, Corner2, Corner3};
  TPoint p[4];
  for (int k = 0; k < 4; ++k) p[k] = PointPixel(corners[k]);
  // Corners 0 and 1 share one row and corners 2 and 3 the other, so two depths are enough.
  const int32_t z0 = ZPixelOf(Corner0), z2 = ZPixelOf(Corner2);
  if (FWaterFall) {
    DrawWaterFallCell(c, p, z0);
  } else if (!FDotFrame) {
    if (FTransparency > 0) {
      const TPoint projected[4] = {c.Project(p[0].X, p[0].Y, z0), c.Project(p[1].X, p[1].Y, z0),
                                   c.Project(p[2].X, p[2].Y, z2), c.Project(p[3].X, p[3].Y, z2)};
      c.Polygon(projected);
    } else {
      c.Quad3D(p[0], p[1], p[2], p[3], z0, z2);
    }
  }
  // Each dot takes the colour of its own point, not that of the cell. Neighbouring cells set their
  // common points again with the same colour.
  if (FDotFrame)
    for (int k = 0; k < 4; ++k) c.SetPixel3D(p[k].X, p[k].Y, ZPixelOf(corners[k]), ValueColor(corners[k]));
}

// ---- sides ----

void TSurfaceSeries::DrawSide(int32_t Fixed, bool AlongColumn) {
  TCanvas3D& c = *FParentChart->GetCanvas();
  const TChartAxis& v = *GetVertAxisRef();
  // The floor is the data's lowest value, or its highest when the axis is inverted, because that
  // one then lies at the bottom.
  const int32_t floor = YValueToPixel(v.GetInverted() ? YValues()->MaxValue() : YValues()->MinValue());
  const int32_t n = AlongColumn ? GetNumZValues() : GetNumXValues();
  for (int32_t k = 1; k < n; ++k) {
    const int32_t a = AlongColumn ? GridPoint(Fixed, k) : GridPoint(k, Fixed);
    const int32_t b = AlongColumn ? GridPoint(Fixed, k + 1) : GridPoint(k + 1, Fixed);
    if (a < 0 || b < 0) continue;
    const TPoint pa = PointPixel(a), pb = PointPixel(b);
    c.Quad3D(pa, TPoint(pa.X, floor), TPoint(pb.X, floor), pb, ZPixelOf(a), ZPixelOf(b));
  }
}

// Runs twice per drawing, with Facing false and then true. The left, right and front sides are
// each drawn in the one pass that matches their direction; the back side is not drawn.
void TSurfaceSeries::DrawSides(bool Facing) {
  TCanvas3D& c = *FParentChart->GetCanvas();
  auto* chart = dynamic_cast<TCustomChart*>(FParentChart);
  const TRect r = FParentChart->GetChartRect();
  const int32_t wall = chart ? chart->BottomWall()->GetSize() : 0;
  const bool leftFacing = chart && chart->LeftWallVisible();
  const bool rightFacing = chart && chart->RightWallVisible();
  // The front plane, bottom wall included, is projected, and the turn of three of its corners
  // tells which way it faces.
  const bool frontFacing = IsBackFace(c.Project(r.Right, r.Top, 0), c.Project(r.Right, r.Bottom + wall, 0),
                                      c.Project(r.Left, r.Bottom + wall, 0));
  const int32_t nx = GetNumXValues(), nz = GetNumZValues();
  const bool hInverted = GetHorizAxisRef()->GetInverted();
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  const bool dInverted = panel && panel->DepthAxis()->GetInverted();
  c.UseBrush(*FSideBrush);
  c.UsePen(*FSideLines);
  // On an inverted axis the last column lies at the left, so the two side columns change places.
  if (leftFacing == Facing) DrawSide(hInverted ? nx : 1, true);
  if (rightFacing == Facing) DrawSide(hInverted ? 1 : nx, true);
  if (frontFacing != Facing) return;
  // The front row is 1, or nz when the depth axis is inverted.
  const int32_t row = dInverted ? nz : 1;
  DrawSide(row, false);
  // The front side's last edge, from the surface down to the floor.
  const int32_t last = GridPoint(nx, row);
  if (last < 0) return;
  const TPoint p = PointPixel(last);
  const TChartAxis& v = *GetVertAxisRef();
  const int32_t floor = YValueToPixel(v.GetInverted() ? YValues()->MaxValue() : YValues()->MinValue());
  c.UsePenColor(*FSideLines, FSideLines->GetColor());
  c.Pen->SetStyle(psSolid);
  c.VertLine3D(p.X, p.Y, floor, ZPixelOf(last));
}

// ---- hit test ----

int32_t TSurfaceSeries::PointAtPixel(int32_t X, int32_t Y) {
  if (Count() == 0 || !FParentChart || !FParentChart->GetCanvas() || !GetHorizAxisRef() || !GetVertAxisRef())
    return -1;
  TCanvas3D& c = *FParentChart->GetCanvas();
  // CalcCellOrder and the flip below change the steps, so they are saved here and put back at the
  // single exit after the search.
  const int32_t savedX = XStep, savedZ = ZStep;
  // Cell order without the alternation of columns.
  std::vector<int32_t> columns, rows;
  // Just the rows and the steps are used from this call; the columns are built anew below to match
  // XStep.
  CalcCellOrder(columns, rows);
  if (DrawValuesForward()) {
    columns.clear();
    for (int32_t x = 2; x <= GetNumXValues(); ++x) columns.push_back(x);
  } else {
    columns.clear();
    for (int32_t x = GetNumXValues() - 1; x >= 1; --x) columns.push_back(x);
  }
  // Rows front to back: the same cells, walked from their other side.
  std::reverse(rows.begin(), rows.end());
  if (!FWaterFall) {
    // Names each cell by its other row: for nz = 5 and ZStep 1 the reversed rows 4, 3, 2, 1 become
    // 5, 4, 3, 2 with ZStep -1. Corner0, the index returned, then lies on the row nearer the
    // viewer. Water-fall bands have one row and need no shift.
    for (int32_t& z : rows) z += ZStep;
    ZStep = -ZStep;
  }
  const int32_t bottom = GetVertAxisRef()->EndPixel;
  int32_t result = -1;
  // Rows are searched front to back, so the first polygon that holds the pixel is the nearest, and
  // the search ends there.
  for (size_t r = 0; r < rows.size() && result < 0; ++r)
    for (const int32_t x : columns) {
      if (!CellCornersOf(x, rows[r])) continue;
      const int32_t z0 = ZPixelOf(Corner0), z2 = ZPixelOf(Corner2);
      const TPoint p0 = PointPixel(Corner0), p1 = PointPixel(Corner1);
      std::vector<TPoint> poly;
      if (FWaterFall) {
        // A band reaches down to the axis end.
        poly = {c.Project(p0.X, p0.Y, z0), c.Project(p1.X, p1.Y, z0), c.Project(p1.X, bottom, z0),
                c.Project(p0.X, bottom, z0)};
      } else {
        const TPoint p2 = PointPixel(Corner2), p3 = PointPixel(Corner3);
        poly = {c.Project(p0.X, p0.Y, z0), c.Project(p1.X, p1.Y, z0), c.Project(p2.X, p2.Y, z2),
                c.Project(p3.X, p3.Y, z2)};
      }
      if (PlotProcs::PointInPolygon(TPoint(X, Y), poly)) {
        result = Corner0;
        break;
      }
    }
  XStep = savedX;
  ZStep = savedZ;
  return result;
}

// ============================================================================
// TWaterFallSeries
// ============================================================================

TWaterFallSeries::TWaterFallSeries(TComponent* Owner) : TSurfaceSeries(Owner) { SetWaterFall(true); }

// The base class switches the water-fall off while copying, so it must be switched on again after
// that call.
void TWaterFallSeries::Assign(const TPersistent* Source) {
  TSurfaceSeries::Assign(Source);
  SetWaterFall(true);
}

void TWaterFallSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TSurfaceSeries::ListGalleryVariants(Callback);
  Callback("No Lines");
}

void TWaterFallSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  // Number 6 follows the four variants of the surface. The cast goes to TSurfaceSeries, which
  // holds the water lines.
  if (Index == 6) {
    if (auto* s = dynamic_cast<TSurfaceSeries*>(Series)) s->WaterLines()->Hide();
    return;
  }
  TSurfaceSeries::ApplyGalleryVariant(Series, Index);
}

// Passes the setting on to the chart as well, when it is a TCustomAxisPanel, so that chart and
// series agree.
void TWaterFallSeries::ChangeView3D(bool Is3D) {
  TSurfaceSeries::ChangeView3D(Is3D);
  if (auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart)) panel->SetView3D(Is3D);
}
