// Walls and titles: the planes that frame the plotting area and the text
// blocks above and below it, with the chart's walls step and the walls that
// stand in front of the series on a rotated chart.
#include <algorithm>
#include <cstdlib>

#include "chart/engine/Chart.h"

// ============================================================================
// Positioned shape
// ============================================================================

KV_CLASS_IMPL(TPlotCustomShapePosition, TPlotCustomShape) {
  c.Property("CustomPosition", &TPlotCustomShapePosition::GetCustomPosition,
             &TPlotCustomShapePosition::SetCustomPosition)
      .Stored(&TPlotCustomShapePosition::IsCustomPositionStored);
  // Left and Top are stored just for shapes with a custom position. Their setters switch that mode
  // on, so loading them for an automatically placed title would pin it.
  c.Property("Left", &TPlotCustomShapePosition::GetLeft, &TPlotCustomShapePosition::SetLeft)
      .Stored(&TPlotCustomShapePosition::GetCustomPosition);
  c.Property("Top", &TPlotCustomShapePosition::GetTop, &TPlotCustomShapePosition::SetTop)
      .Stored(&TPlotCustomShapePosition::GetCustomPosition);
}

TPlotCustomShapePosition::TPlotCustomShapePosition(TCustomPlotPanel* Owner) : TPlotCustomShape(Owner) {}

// The coordinates are copied just when the source is pinned. For an automatically placed source
// the flag is cleared and the old rectangle stays until the next layout.
void TPlotCustomShapePosition::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TPlotCustomShapePosition*>(Source)) {
    FCustomPosition = s->FCustomPosition;
    if (FCustomPosition) {
      SetLeft(s->GetLeft());
      SetTop(s->GetTop());
    }
  }
  TPlotCustomShape::Assign(Source);
}

// Moves the shape without resizing it: a rectangle from 10 to 110 set to 30 becomes 30 to 130.
// Setting a coordinate also pins the shape, so PaintTitle stops placing it.
void TPlotCustomShapePosition::SetLeft(int32_t Value) {
  FCustomPosition = true;
  // A stored position beyond the platform's coordinates is pulled back into them.
  Value = PlotCanvas::RoundToPixel(Value);
  const int32_t w = PlacedRect.Right - PlacedRect.Left;
  // An unchanged value needs no repaint, but the flag above is already set, so assigning the
  // current position still pins the shape.
  if (PlacedRect.Left == Value) return;
  PlacedRect.Left = Value;
  PlacedRect.Right = Value + w;
  Repaint();
}

void TPlotCustomShapePosition::SetTop(int32_t Value) {
  FCustomPosition = true;
  Value = PlotCanvas::RoundToPixel(Value);
  // Taken before Top changes, so the height survives the move.
  const int32_t h = PlacedRect.Bottom - PlacedRect.Top;
  if (PlacedRect.Top == Value) return;
  PlacedRect.Top = Value;
  PlacedRect.Bottom = Value + h;
  Repaint();
}

// ============================================================================
// Walls
// ============================================================================

KV_CLASS_IMPL(TCustomChartWall, TPlotCustomShape) {
  c.Property("AutoHide", &TCustomChartWall::GetAutoHide, &TCustomChartWall::SetAutoHide).Default(false);
  // Stored by a test, not against one fixed default, because the walls start with different
  // colours.
  c.Property("Color", &TCustomChartWall::GetColor, &TCustomChartWall::SetColor)
      .Kind(TPropKind::pkColor)
      .Stored(&TCustomChartWall::IsColorStored);
  c.Property("Dark3D", &TCustomChartWall::GetDark3D, &TCustomChartWall::SetDark3D).Default(true);
  c.Property("Size", &TCustomChartWall::GetSize, &TCustomChartWall::SetSize).Default(0);
  c.Property("Transparent", &TCustomChartWall::GetTransparent, &TCustomChartWall::SetTransparent)
      .Stored(&TCustomChartWall::IsTransparentStored);
  c.Property("Transparency", &TCustomChartWall::GetTransparency, &TCustomChartWall::SetTransparency).Default(0);
  c.Property("Visible", &TCustomChartWall::GetVisible, &TCustomChartWall::SetVisible).Default(true);
  c.Property("Brush", &TCustomChartWall::Brush);
  c.Property("Pen", &TCustomChartWall::Pen);
}
KV_CLASS_IMPL(TChartWall, TCustomChartWall) {}
KV_CLASS_IMPL(TChartBackWall, TChartWall) {}
// The walls holder creates the right wall hidden.
KV_CLASS_IMPL(TChartRightWall, TChartWall) {
  // With the inherited default of true, a right wall that was made visible would count as
  // unchanged, be left out when stored, and come back hidden.
  c.Property("Visible", &TChartRightWall::GetVisible, &TChartRightWall::SetVisible).Default(false);
}

// A neutral starting point; the back wall's constructor and the TChartWalls constructor then give
// each wall its own colour.
TCustomChartWall::TCustomChartWall(TCustomPlotPanel* Chart) : TPlotCustomShape(Chart) {
  SetColorAndDefault(clDefault);
}

void TCustomChartWall::Assign(const TPersistent* Source) {
  if (auto* w = dynamic_cast<const TCustomChartWall*>(Source)) {
    FAutoHide = w->FAutoHide;
    FDark3D = w->FDark3D;
    FSize = w->FSize;
  }
  TPlotCustomShape::Assign(Source);
}

// Sets the current and the default colour together, so that a newly built wall counts as
// unchanged. Use it for start-up colours; SetColor alone is for later changes.
void TCustomChartWall::SetColorAndDefault(TColor Color) {
  SetColor(Color);
  DefaultWallColor = Color;
}

// Darker sides need a plain filled surface: a clear brush or a brush image turns them off even
// when Dark3D is set.
bool TCustomChartWall::UseDarkSides() const {
  const TChartBrush* b = Brush();
  if (b->GetStyle() == TBrushStyle::bsClear || b->PeekImage() != nullptr || !FDark3D) return false;
  return true;
}

bool TCustomChartWall::HasGradient() const { return PeekGradient() && PeekGradient()->GetVisible(); }

// The test for walls that stand in front of the series. An AutoHide wall is left out here so that
// it doesn't cover the data, while DrawWalls ignores AutoHide and still draws it when it stands
// behind.
bool TCustomChartWall::ShouldDraw() const {
  auto* chart = dynamic_cast<TCustomAxisPanel*>(Parent());
  return chart && chart->GetView3DWalls() && GetVisible() && !FAutoHide;
}

TChartBackWall::TChartBackWall(TCustomPlotPanel* Chart) : TChartWall(Chart) {
  SetColorAndDefault(TColor(0xC0C0C0));
  // The default is changed along with the value, as with the colour, so a transparent back wall is
  // the unchanged state.
  DefaultTransparent = true;
  SetTransparent(true);
}

KV_CLASS_IMPL(TChartWalls, TPersistent) {
  c.Property("Back", &TChartWalls::Back);
  c.Property("Bottom", &TChartWalls::Bottom);
  c.Property("Left", &TChartWalls::Left);
  c.Property("Right", &TChartWalls::Right);
}

TChartWalls::TChartWalls(TCustomAxisPanel* Chart) : FChart(Chart) {
  FBack = std::make_unique<TChartBackWall>(Chart);
  FLeft = std::make_unique<TChartWall>(Chart);
  FLeft->SetColorAndDefault(TColor(0x80FFFF));
  FBottom = std::make_unique<TChartWall>(Chart);
  FBottom->SetColorAndDefault(TColor(0xFFFFFF));
  FRight = std::make_unique<TChartRightWall>(Chart);
  FRight->SetColorAndDefault(TColor(0xC0C0C0));
  // Must agree with the default of false that TChartRightWall declares for Visible.
  FRight->SetVisible(false);
}

TChartWalls::~TChartWalls() = default;

// Copies wall by wall into the existing objects, so pointers to this chart's walls stay valid. A
// source of another type is passed to the base class.
void TChartWalls::Assign(const TPersistent* Source) {
  if (auto* w = dynamic_cast<const TChartWalls*>(Source)) {
    FBack->Assign(w->FBack.get());
    FLeft->Assign(w->FLeft.get());
    FBottom->Assign(w->FBottom.get());
    FRight->Assign(w->FRight.get());
    return;
  }
  TPersistent::Assign(Source);
}

void TChartWalls::Show3DWalls(bool Value) {
  if (FChart) FChart->SetView3DWalls(Value);
}

void TChartWalls::SetAllSizes(int32_t Value) {
  FLeft->SetSize(Value);
  FRight->SetSize(Value);
  FBack->SetSize(Value);
  FBottom->SetSize(Value);
}

// ============================================================================
// Titles
// ============================================================================

KV_CLASS_IMPL(TChartTitle, TPlotCustomShapePosition) {
  c.Property("AdjustFrame", &TChartTitle::GetAdjustFrame, &TChartTitle::SetAdjustFrame).Default(true);
  // The default of 2 is the position of taCenter in the list of names, so that order must match
  // the enumeration.
  c.Property("Alignment", &TChartTitle::GetAlignment, &TChartTitle::SetAlignment)
      .Names({"taLeftJustify", "taRightJustify", "taCenter"})
      .Default(2);
  c.Property("Text", &TChartTitle::Text);
  c.Property("Transparent", &TChartTitle::GetTransparent, &TChartTitle::SetTransparent)
      .Stored(&TChartTitle::IsTransparentStored);
  c.Property("Visible", &TChartTitle::GetVisible, &TChartTitle::SetVisible).Default(true);
  c.Property("Font", &TChartTitle::Font);
  c.Property("Brush", &TChartTitle::Brush);
  c.Property("Frame", &TChartTitle::Pen);
  c.Property("Color", &TChartTitle::GetColor, &TChartTitle::SetColor).Kind(TPropKind::pkColor).Default(clWhite);
}
KV_CLASS_IMPL(TChartFootTitle, TChartTitle) {}

TChartTitle::TChartTitle(TCustomPlotPanel* Chart) : TPlotCustomShapePosition(Chart) {
  FText = std::make_unique<TStringList>();
  // The handler captures this title, so an edit made directly on the string list repaints the
  // chart too.
  FText->OnChange = [this](TObject*) { Repaint(); };
  DefaultTransparent = true;
  SetTransparent(true);
  Font()->SetColor(TColor(0xFF0000));
  Font()->UnstoredColor = TColor(0xFF0000);
}

// Unhooked first, so that the list cannot call Repaint on a title that is being destroyed.
TChartTitle::~TChartTitle() { FText->OnChange = nullptr; }

void TChartTitle::Assign(const TPersistent* Source) {
  if (auto* t = dynamic_cast<const TChartTitle*>(Source)) {
    FAdjustFrame = t->FAdjustFrame;
    FAlignment = t->FAlignment;
    FText->Assign(t->FText.get());
  }
  TPlotCustomShapePosition::Assign(Source);
}

void TChartTitle::SetText(const TStrings* Value) { FText->Assign(Value); }

// The update bracket makes clearing and adding one change, with one repaint. An empty string
// leaves no lines at all, and PaintTitle then draws nothing and takes no room from the chart.
void TChartTitle::SetTextLine(const std::string& Text) {
  FText->BeginUpdate();
  FText->Clear();
  if (!Text.empty()) FText->Add(Text);
  FText->EndUpdate();
}

void TChartTitle::ClearLines() { FText->Clear(); }

// Tests the rectangle left by the last PaintTitle, with its edges included, so the answer follows
// what was last drawn.
bool TChartTitle::Clicked(int32_t X, int32_t Y) const {
  return GetVisible() && X >= PlacedRect.Left && X <= PlacedRect.Right && Y >= PlacedRect.Top &&
         Y <= PlacedRect.Bottom;
}

TChartFootTitle::TChartFootTitle(TCustomPlotPanel* Chart) : TChartTitle(Chart) {
  // Makes PaintTitle anchor the text at the bottom of the chart rectangle instead of the top.
  AtTop = false;
  Font()->SetColor(TColor(0x0000FF));
  Font()->UnstoredColor = TColor(0x0000FF);
  Font()->SetStyle(TFontStyles{fsItalic});
  Font()->UnstoredStyle = TFontStyles{fsItalic};
}

// Paints the title and, unless it is pinned, cuts the space it used out of ChartRect. Titles
// painted one after another therefore stack inwards, and whatever is laid out in ChartRect has to
// come later. A hidden or empty title leaves ChartRect as it was.
void TChartTitle::PaintTitle() {
  auto* chart = dynamic_cast<TCustomPlotPanel*>(Parent());
  if (!chart || !GetVisible() || FText->Count() == 0) return;
  TCanvas3D& c = *chart->Canvas();
  // F is the border thickness used in the sums below. A bevel replaces the pen's width and is not
  // added to it: a pen of 3 with a bevel of 2 gives 2.
  int32_t F = Pen()->GetVisible() && Pen()->GetColor() != clDefault ? Pen()->GetWidth() : 0;
  if (GetBevel() != bvNone) F = GetBevelWidth();
  const bool custom = GetCustomPosition();
  TRect& r = PlacedRect;
  // The top edge is moved in by F because the rectangle is grown by F further down. With a chart
  // top of 10 and F of 2, the text area starts at 12 and the frame ends up back at 10.
  if (!custom) {
    r = chart->ChartRect;
    if (AtTop) r.Top += F;
  }
  c.UseFont(*Font());
  c.SetTextAlign(TA_LEFT);
  const int32_t H = c.FontHeight();
  const int32_t N = FText->Count();
  // A pinned title keeps its top edge and grows downwards, even a foot title. Three lines of
  // height 16 make it 48 high.
  if (AtTop || custom)
    r.Bottom = r.Top + N * H;
  else
    r.Top = r.Bottom - N * H;
  // Pinned rectangles are not grown here; doing so would enlarge them and shift their stored
  // position at each paint.
  if (!custom) r = TRect(r.Left - F, r.Top - F, r.Right + F, r.Bottom + F);
  const int32_t Wm = c.TextWidth("W");
  if (FAdjustFrame) {
    int32_t widest = 0;
    for (int32_t i = 0; i < N; ++i) widest = std::max(widest, c.TextWidth(FText->Get(i)));
    // The width of a "W" is the side padding, half of it on each side. With 12 for the "W", F of 2
    // and a widest line of 100, the frame is 114 wide.
    const int32_t W = Wm + F + widest;
    switch (FAlignment) {
      case TAlignment::taLeftJustify: r.Right = r.Left + W; break;
      case TAlignment::taRightJustify: r.Left = r.Right - W; break;
      case TAlignment::taCenter: {
        // The width is reset from the pinned left edge first, so centring gives the same Left
        // back: 50 with a width of 100 gives 150, a centre of 100, and 50 again. Without it, a
        // change of text would make a pinned title drift sideways.
        if (custom) r.Right = r.Left + W;
        const int32_t centre = (r.Left + r.Right) / 2;
        r.Left = centre - W / 2;
        r.Right = centre + W / 2;
        break;
      }
    }
  }
  DrawShape();
  c.UseFont(*Font());
  c.SetBackMode(TRANSPARENT);
  const bool html = GetTextFormat() == ttfHtml;
  const auto lineY = [&](int32_t i) { return AtTop ? r.Top + i * H + F : r.Bottom - H - (i * H + F); };
  if (html) {
    std::string all;
    // HTML lines are joined and drawn by one call from the left padding. FAlignment affects them
    // just through the position of the frame.
    for (int32_t i = 0; i < N; ++i) all += (i ? "\r\n" : "") + FText->Get(i);
    c.TextOutFormat(r.Left + Wm / 2, lineY(0), all, true);
  } else {
    for (int32_t i = 0; i < N; ++i) {
      const std::string& line = FText->Get(i);
      const int32_t w = c.TextWidth(line);
      int32_t x = r.Left + Wm / 2;
      if (FAlignment == TAlignment::taRightJustify) x = r.Right - w - Wm / 2;
      else if (FAlignment == TAlignment::taCenter) x = (r.Left + r.Right) / 2 - w / 2;
      c.TextOutFormat(x, lineY(i), line, false);
    }
  }
  // A pinned title floats over the chart and reserves no space.
  if (!custom) {
    int32_t gap = 5 + F;
    // The shadow adds to the gap just when the title is opaque. With F of 2 and a shadow of 3 the
    // gap is 10, so a top title ending at 42 moves the chart's top to 52.
    if (!GetTransparent() && Shadow()) gap += Shadow()->GetVertSize();
    if (AtTop)
      chart->ChartRect.Top = r.Bottom + gap;
    else
      chart->ChartRect.Bottom = r.Bottom - gap - N * H;
    chart->RecalcChartRect();
  }
}

// ============================================================================
// The chart's walls step
// ============================================================================

int32_t TCustomChart::WallSize(const TChartAxis& Axis) {
  // Gives the thickness of the wall that belongs to an axis. An axis other than left, bottom or
  // right gets the back wall's. The result is 0 without 3D walls or when the wall is hidden, so
  // callers can add it without testing.
  if (!GetView3D() || !GetView3DWalls()) return 0;
  const TCustomChartWall* w = &Axis == LeftAxis()     ? static_cast<TCustomChartWall*>(LeftWall())
                              : &Axis == BottomAxis() ? static_cast<TCustomChartWall*>(BottomWall())
                              : &Axis == RightAxis()  ? static_cast<TCustomChartWall*>(RightWall())
                                                      : static_cast<TCustomChartWall*>(BackWall());
  return w->GetVisible() ? w->GetSize() : 0;
}

// Projects three corners of the side plane at X (front top, front bottom, back bottom) and takes
// their turning direction on screen from the sign of a cross product. For (0,0), (0,100) and
// (20,80) it is 2000, so the result is false; with the depth running left to (-20,80) it is -2000
// and the result is true.
bool TCustomChart::SideWallCulled(int32_t X) {
  TPlotCanvas3D& c = *Canvas();
  if (c.IsTrue3D()) return true;
  const int32_t y = ChartRect.Bottom + WallSize(*BottomAxis());
  const TPoint p0 = c.Project(X, ChartRect.Top, 0);
  const TPoint p1 = c.Project(X, y, 0);
  const TPoint p2 = c.Project(X, y, BackWall()->GetSize() + Width3D);
  // Widened to 64 bits before multiplying, because products of large projected coordinates may not
  // fit in 32.
  const int64_t cross = static_cast<int64_t>(p0.X - p1.X) * (p2.Y - p1.Y) -
                        static_cast<int64_t>(p0.Y - p1.Y) * (p2.X - p1.X);
  return cross < 0;
}

// The two side walls face opposite ways, so the same sign means front for one and behind for the
// other. Here "visible" means that the wall stands in front of the series and is left to
// DrawFrontWallsAndAxes.
bool TCustomChart::RightWallVisible() { return !SideWallCulled(ChartRect.Right); }
bool TCustomChart::LeftWallVisible() { return SideWallCulled(ChartRect.Left); }

// Has to run before the fill and the plane are drawn, since both use the pen and brush set here. A
// transparent wall gets a clear brush, so its outline still shows.
void TCustomChart::PrepareWall(TCustomChartWall& Wall) {
  TPlotCanvas3D& c = *Canvas();
  c.UsePen(*Wall.Pen());
  if (Wall.GetTransparent())
    c.Brush->SetStyle(TBrushStyle::bsClear);
  else
    SetBrushCanvas(Wall.GetColor(), Wall.Brush(), GetBackColor());
}

// Lays the gradient under a side wall and opens a blend if the wall is partly see-through. The
// caller must draw the wall and then pass a non-null result to EndBlend. The blend starts before
// the gradient so that the gradient is blended too.
TPlotBlend* TCustomChart::SideFill(TCustomChartWall& Wall, int32_t X, int32_t Y) {
  if (Wall.GetTransparent()) return nullptr;
  TPlotCanvas3D& c = *Canvas();
  const TFourPoints p{c.Project(X, ChartRect.Top, 0), c.Project(X, ChartRect.Top, Width3D),
                      c.Project(X, Y, Width3D), c.Project(X, Y, 0)};
  TPlotBlend* blend = nullptr;
  if (Wall.GetTransparency() > 0) blend = c.BeginBlend(PolygonRect(p, 4), Wall.GetTransparency());
  if (Wall.HasGradient()) {
    Wall.GetGradient()->FillQuad(c, p);
    // Otherwise the plane drawn next would paint over the gradient.
    c.Brush->SetStyle(TBrushStyle::bsClear);
  }
  return blend;
}

// Repeats the visibility tests itself, unlike DrawLeftWall and DrawBottomWall, which rely on their
// callers.
void TCustomChart::DrawRightWall() {
  TChartRightWall& w = *RightWall();
  if (!GetView3D() || !GetView3DWalls() || !UsesAxes() || !w.GetVisible()) return;
  TPlotCanvas3D& c = *Canvas();
  PrepareWall(w);
  const int32_t a = WallSize(*BottomAxis());
  TPlotBlend* blend = SideFill(w, ChartRect.Right, ChartRect.Bottom + a);
  if (w.GetSize() < 1) {
    c.SidePlane(ChartRect.Right, ChartRect.Top, ChartRect.Bottom + a, 0, Width3D + 1);
  } else {
    // The box reaches past the back wall's thickness to close the corner between them: a depth of
    // 40 with a back wall of 5 gives 0 to 45.
    const int32_t back = BackWall()->GetVisible() ? BackWall()->GetSize() : 0;
    c.Box(ChartRect.Right, ChartRect.Right + w.GetSize(), ChartRect.Top, ChartRect.Bottom + a, 0, Width3D + back,
          w.UseDarkSides());
  }
  if (blend) c.EndBlend(blend);
}

void TCustomChart::DrawLeftWall() {
  TChartWall& w = *LeftWall();
  TPlotCanvas3D& c = *Canvas();
  PrepareWall(w);
  const int32_t a = WallSize(*BottomAxis());
  TPlotBlend* blend = SideFill(w, ChartRect.Left, ChartRect.Bottom + a);
  // Thickness grows outwards, away from the plotting area: with a left edge at 50 and a size of 4
  // the box spans 46 to 50.
  if (w.GetSize() < 1)
    c.SidePlane(ChartRect.Left, ChartRect.Top, ChartRect.Bottom + a, 0, Width3D);
  else
    c.Box(ChartRect.Left - w.GetSize(), ChartRect.Left, ChartRect.Top, ChartRect.Bottom + a, 0, Width3D,
          w.UseDarkSides());
  if (blend) c.EndBlend(blend);
}

void TCustomChart::DrawBottomWall() {
  TChartWall& w = *BottomWall();
  TPlotCanvas3D& c = *Canvas();
  PrepareWall(w);
  const int32_t B = ChartRect.Bottom + (c.IsTrue3D() ? 1 : 0);
  int32_t L = ChartRect.Left;
  // An AutoHide left wall that has turned to the front is not drawn, so the floor is extended to
  // cover the strip it would have taken. ChartRect itself stays unchanged.
  if (LeftWall()->GetVisible() && LeftWall()->GetAutoHide() && LeftWallVisible()) L -= WallSize(*LeftAxis());
  TPlotBlend* blend = nullptr;
  if (!w.GetTransparent()) {
    const TFourPoints p{c.Project(L, B, 0), c.Project(L, B, Width3D), c.Project(ChartRect.Right, B, Width3D),
                        c.Project(ChartRect.Right, B, 0)};
    if (w.GetTransparency() > 0) blend = c.BeginBlend(PolygonRect(p, 4), w.GetTransparency());
    if (w.HasGradient()) {
      w.GetGradient()->FillQuad(c, p);
      c.Brush->SetStyle(TBrushStyle::bsClear);
    }
  }
  if (w.GetSize() < 1)
    c.HorizPlane(L, B, ChartRect.Right, 0, Width3D);
  else
    c.Box(L, ChartRect.Right, B, B + w.GetSize(), 0, Width3D, w.UseDarkSides());
  if (blend) c.EndBlend(blend);
}

// Also serves the flat chart, where the wall is a plain rectangle. The background image is drawn
// before the blend ends, so it takes on the wall's transparency as well.
void TCustomChart::DrawBackWall() {
  TChartBackWall& w = *BackWall();
  TPlotCanvas3D& c = *Canvas();
  PrepareWall(w);
  TPlotBlend* blend = nullptr;
  if (!GetView3D()) {
    const TRect R(ChartRect.Left, ChartRect.Top, ChartRect.Right + 1, ChartRect.Bottom + 1);
    if (w.GetTransparency() > 0) blend = c.BeginBlend(c.RectTo2D(R, Width3D), w.GetTransparency());
    if (w.HasGradient() && !w.GetTransparent()) {
      w.GetGradient()->FillRect(c, R);
      c.Brush->SetStyle(TBrushStyle::bsClear);
    }
    c.RectangleRect(R);
  } else if (GetView3DWalls()) {
    int32_t S = w.GetSize();
    // Keeps the thickness pointing away from the front plane when the depth is negative: a depth
    // of -30 and a size of 5 give a box from -30 to -35.
    if (Width3D < 0) S = -S;
    // A thick back wall is widened to the outer edges of the left and bottom walls, so no gap
    // shows at the corners.
    const TRect R = w.GetSize() < 1 ? ChartRect
                                    : TRect(ChartRect.Left - WallSize(*LeftAxis()), ChartRect.Top, ChartRect.Right,
                                            ChartRect.Bottom + WallSize(*BottomAxis()));
    if (w.GetTransparency() > 0) blend = c.BeginBlend(c.RectTo2D(R, Width3D), w.GetTransparency());
    if (!w.GetTransparent() && w.HasGradient()) {
      const bool full = c.IsTrue3D();
      if (View3DOptions()->GetOrthogonal())
        w.GetGradient()->FillRect(c, c.RectTo2D(R, Width3D));
      else if (!full)
        w.GetGradient()->FillQuad(c, c.RectCorners(R, Width3D));
      else
        w.GetGradient()->FillQuad3D(c, c.RectCorners(R, Width3D), Width3D);
      if (!full) c.Brush->SetStyle(TBrushStyle::bsClear);
    }
    if (w.GetSize() < 1)
      c.RectAtDepth(R, Width3D);
    else
      c.BoxRect(R, Width3D, Width3D + S, w.UseDarkSides());
  }
  if (HasBackImage() && GetBackImageInside()) {
    TRect r = ChartRect;
    // Keeps the image off the wall's left and top outline.
    if (w.Pen()->GetVisible()) {
      ++r.Left;
      ++r.Top;
    }
    DrawBackImage(r, Width3D);
  }
  if (blend) c.EndBlend(blend);
}

// Draws the walls that stand behind the series, before the series themselves. Side walls turned to
// the front and a back wall seen from behind are skipped here and left to DrawFrontWallsAndAxes.
// The back wall is also drawn on a flat chart.
void TCustomChart::DrawWalls() {
  if (!UsesAxes()) return;
  const bool walls3D = GetView3D() && GetView3DWalls();
  if (walls3D && RightWall()->GetVisible() && !RightWallVisible()) DrawRightWall();
  if (GetView3DWalls() && BackWall()->GetVisible() && !IsPlaneMirrored(Width3D)) DrawBackWall();
  if (!walls3D) return;
  if (LeftWall()->GetVisible() && !LeftWallVisible()) DrawLeftWall();
  if (BottomWall()->GetVisible()) DrawBottomWall();
  // The draw cycle draws TopAxis and BottomAxis itself when the front plane is seen from behind.
}

namespace {

// Sets one of the axis drawing's global switches for the duration of a call.
class [[nodiscard]] AxisGridSwitch {
public:
  // Remembers the previous value and does not assume false, so a switch nested inside another
  // leaves the flag on until the outer one ends.
  explicit AxisGridSwitch(bool& Flag) : FFlag(Flag), FOld(Flag) { Flag = true; }
  ~AxisGridSwitch() { FFlag = FOld; }
  // A copy would restore the flag a second time, possibly after someone else had changed it.
  AxisGridSwitch(const AxisGridSwitch&) = delete;
  AxisGridSwitch& operator=(const AxisGridSwitch&) = delete;

private:
  bool& FFlag;
  bool FOld;
};

}  // namespace

// The counterpart of DrawWalls, for walls between the viewer and the series, so it belongs after
// the series. Each side wall is drawn before its axis, which keeps the labels and ticks on top.
// The axis has its own test and appears even when its wall is hidden or set to AutoHide.
void TCustomChart::DrawFrontWallsAndAxes() {
  if (RightWallVisible()) {
    if (RightWall()->ShouldDraw()) DrawRightWall();
    if (IsAxisDrawn(*RightAxis())) {
      const AxisGridSwitch side(PlotEngine::SkipBackWallGrid);
      RightAxis()->Draw(false);
    }
  }
  if (LeftWallVisible()) {
    if (LeftWall()->ShouldDraw()) DrawLeftWall();
    if (IsAxisDrawn(*LeftAxis())) {
      const AxisGridSwitch side(PlotEngine::SkipBackWallGrid);
      LeftAxis()->Draw(false);
    }
  }
  if (IsPlaneMirrored(Width3D)) {
    {
      // The inner block ends the switch before the back wall is drawn.
      const AxisGridSwitch gridOnly(PlotEngine::SkipDepthGrid);
      if (IsAxisDrawn(*TopAxis())) TopAxis()->DrawGridOnly();
      if (IsAxisDrawn(*BottomAxis())) BottomAxis()->DrawGridOnly();
    }
    if (BackWall()->ShouldDraw()) DrawBackWall();
  }
}

// Shrinks ChartRect in place to leave room for the depth offset and the walls, so it is a layout
// step and not a plain query.
TRect TCustomChart::WallsRect() {
  // Comes first because the sums below use Width3D and Height3D.
  CalcSize3D();
  if (GetView3D() && View3DOptions()->GetOrthogonal()) {
    const int32_t s = UsesAxes() ? BackWall()->GetSize() : 0;
    // Up to 90 degrees the room is taken from the right, beyond that from the left. With a right
    // edge of 400, a depth of 30 and a back wall of 5 the edge moves to 365, and a visible right
    // wall of size 4 takes it to 360.
    if (View3DOptions()->GetOrthoAngle() <= 90) {
      ChartRect.Right -= std::abs(Width3D) + s;
      if (RightWall()->GetVisible()) ChartRect.Right -= RightWall()->GetSize() + 1;
    } else {
      ChartRect.Left += std::abs(Width3D) + s;
      if (LeftWall()->GetVisible()) ChartRect.Left += LeftWall()->GetSize() + 1;
    }
    ChartRect.Top += std::abs(Height3D) + s;
  }
  RecalcChartRect();
  return ChartRect;
}
