// Zoom and panning settings, the rubber band of a zoom drag, the background
// gradient and back image, and the panel frame.
#include <cstdlib>

#include "chart/engine/PlotProcs.h"
#include "platform/gdi/DeviceContext.h"

// ---- zoom pen and brush ---------------------------------------------------------

KV_CLASS_IMPL(TPlotZoomPen, TChartPen) {}
// Sets the colour and DefaultColor together, so a fresh pen's colour equals its own default. A new
// starting colour has to go into both.
TPlotZoomPen::TPlotZoomPen(TPlotChangeEvent ChangeHandler) : TChartPen(std::move(ChangeHandler)) {
  SetColor(clWhite);
  DefaultColor = clWhite;
}

KV_CLASS_IMPL(TPlotZoomBrush, TChartBrush) {
  // The two defaults here repeat the colour and style that the constructor sets. Keep the pairs in
  // step.
  c.Property("Color", &TPlotZoomBrush::GetColor, &TPlotZoomBrush::SetColor).Kind(TPropKind::pkColor).Default(clWhite);
  c.Property("Style", &TPlotZoomBrush::GetStyleOrdinal, &TPlotZoomBrush::SetStyleOrdinal)
      .Default(static_cast<int32_t>(TBrushStyle::bsClear));
}
TPlotZoomBrush::TPlotZoomBrush(TPlotChangeEvent ChangeHandler) : TChartBrush(std::move(ChangeHandler)) {
  SetColor(clWhite);
  SetStyle(TBrushStyle::bsClear);
}

// ---- zoom settings --------------------------------------------------------------

KV_CLASS_IMPL(TPlotZoom, TZoomPanning) {
  c.Property("Allow", &TPlotZoom::Allow).Default(true);
  c.Property("Animated", &TPlotZoom::Animated).Default(false);
  c.Property("AnimatedSteps", &TPlotZoom::AnimatedSteps).Default(8);
  c.Property("MinimumPixels", &TPlotZoom::MinimumPixels).Default(16);
  c.Property("UpLeftZooms", &TPlotZoom::UpLeftZooms).Default(false);
  // Made on first use, like the panel's gradient, so that a stored pen or brush has an object to be read into.
  c.Property("Brush", [](const TPlotZoom& Z) { return const_cast<TPlotZoom&>(Z).GetBrush(); });
  c.Property("Direction", &TPlotZoom::Direction).Names({"tzdHorizontal", "tzdVertical", "tzdBoth"}).Default(tzdBoth);
  c.Property("KeyShift", &TPlotZoom::KeyShift)
      .Names({"ssShift", "ssAlt", "ssCtrl", "ssLeft", "ssRight", "ssMiddle", "ssDouble"})
      .Default(TShiftState());
  c.Property("MouseButton", &TPlotZoom::MouseButton)
      .Names({"mbLeft", "mbRight", "mbMiddle"})
      .Default(TMouseButton::mbLeft);
  c.Property("Pen", [](const TPlotZoom& Z) { return const_cast<TPlotZoom&>(Z).GetPen(); });
}

// Makes the brush on the first call, so a caller never gets null, but merely asking creates an
// object. Code that only wants to know whether a brush exists uses PeekBrush. The brush takes its
// own copy of OnChange here, so a handler put on the zoom settings later doesn't reach a brush
// that already exists.
TPlotZoomBrush* TPlotZoom::GetBrush() {
  if (!FBrush) FBrush = std::make_unique<TPlotZoomBrush>(OnChange);
  return FBrush.get();
}

// Null drops the brush, which leaves earlier pointers from GetBrush dangling. Any other value is
// copied into our own object, so the caller keeps ownership of what it passed.
void TPlotZoom::SetBrush(const TChartBrush* Value) {
  if (!Value)
    FBrush.reset();
  else
    GetBrush()->Assign(Value);
}

TPlotZoomPen* TPlotZoom::GetPen() {
  if (!FPen) FPen = std::make_unique<TPlotZoomPen>(OnChange);
  return FPen.get();
}

void TPlotZoom::SetPen(const TChartPen* Value) {
  if (!Value)
    FPen.reset();
  else
    GetPen()->Assign(Value);
}

// Copies settings only; the drag corners X0, Y0, X1 and Y1 stay as they are. A source of another
// type is left to the base class.
void TPlotZoom::Assign(const TPersistent* Source) {
  auto* Z = dynamic_cast<const TPlotZoom*>(Source);
  if (!Z) {
    TZoomPanning::Assign(Source);
    return;
  }
  Allow = Z->Allow;
  Animated = Z->Animated;
  AnimatedSteps = Z->AnimatedSteps;
  // Passes the raw pointer rather than calling GetBrush, so a source without a brush removes ours
  // and doesn't gain one itself. The pen below works the same way.
  SetBrush(Z->FBrush.get());
  Direction = Z->Direction;
  KeyShift = Z->KeyShift;
  MouseButton = Z->MouseButton;
  SetPen(Z->FPen.get());
}

// The keys in KeyShift must all be down, but extra ones do no harm: with KeyShift holding ssCtrl,
// Ctrl+Shift also starts a drag. An empty KeyShift accepts any state.
bool TPlotZoom::StartsDrag(TMouseButton Button, TShiftState Shift) const {
  return Allow && Button == MouseButton && (Shift & KeyShift) == KeyShift;
}

// Judges the finished drag from its two corners. An axis that Direction leaves out passes the size
// test automatically; the other must exceed MinimumPixels, so at 16 a move of 16 pixels gives
// zdrNothing and 17 is enough.
TZoomDragResult TPlotZoom::DragResult() const {
  const bool Wide = Direction == tzdVertical || std::abs(X1 - X0) > MinimumPixels;
  const bool High = Direction == tzdHorizontal || std::abs(Y1 - Y0) > MinimumPixels;
  if (!Wide || !High) return TZoomDragResult::zdrNothing;
  // Only one axis decides the direction: Y for tzdVertical, otherwise X. With tzdBoth, a drag from
  // (200, 50) to (100, 150) runs leftwards and so undoes the zoom, although it goes down, unless
  // UpLeftZooms is set.
  const bool Forward = Direction == tzdVertical ? Y0 < Y1 : X0 < X1;
  return UpLeftZooms || Forward ? TZoomDragResult::zdrZoom : TZoomDragResult::zdrUndo;
}

// ---- back image -----------------------------------------------------------------

KV_CLASS_IMPL(TBackImage, TPicture) {
  c.Property("Inside", &TBackImage::GetInside, &TBackImage::SetInside).Default(false);
  c.Property("Left", &TBackImage::GetLeft, &TBackImage::SetLeft).Default(0);
  c.Property("Mode", &TBackImage::GetMode, &TBackImage::SetMode)
      .Names({"pbmStretch", "pbmTile", "pbmCenter", "pbmCustom"})
      .Default(pbmStretch);
  c.Property("Top", &TBackImage::GetTop, &TBackImage::SetTop).Default(0);
}

void TBackImage::Notify() {
  if (OnChange) OnChange(this);
}

void TBackImage::SetInside(bool V) {
  // An unchanged value returns early and raises no change event. The other setters of this class
  // do the same.
  if (FInside == V) return;
  FInside = V;
  Notify();
}

void TBackImage::SetLeft(int32_t V) {
  if (FLeft == V) return;
  FLeft = V;
  Notify();
}

void TBackImage::SetMode(TPlotBackImageMode V) {
  if (FMode == V) return;
  FMode = V;
  Notify();
}

void TBackImage::SetTop(int32_t V) {
  if (FTop == V) return;
  FTop = V;
  Notify();
}

// Writes the fields directly instead of through the setters, so the four settings don't each raise
// a change event while the copy is half done.
void TBackImage::AssignImage(const TBackImage& Source) {
  FInside = Source.FInside;
  FLeft = Source.FLeft;
  FMode = Source.FMode;
  FTop = Source.FTop;
  Assign(&Source);
}

// ---- the extended panel ---------------------------------------------------------

KV_CLASS_IMPL(TCustomPlotPanelExtended, TCustomPlotPanel) {
  // Older charts stored the zoom settings on the panel; read, never written.
  c.Property("AllowZoom", &TCustomPlotPanelExtended::GetAllowZoom, &TCustomPlotPanelExtended::SetAllowZoom)
      .Stored(false);
  c.Property("AnimatedZoom", &TCustomPlotPanelExtended::GetAnimatedZoom, &TCustomPlotPanelExtended::SetAnimatedZoom)
      .Stored(false);
  c.Property("AnimatedZoomSteps", &TCustomPlotPanelExtended::GetAnimatedZoomSteps,
             &TCustomPlotPanelExtended::SetAnimatedZoomSteps)
      .Stored(false);
  // Both are made on first use, so that a stored picture or gradient has an object to be read into.
  c.Property("BackImage",
             [](const TCustomPlotPanelExtended& P) { return const_cast<TCustomPlotPanelExtended&>(P).GetBackImage(); });
  c.Property("AllowPanning", &TCustomPlotPanelExtended::AllowPanning)
      .Names({"pmNone", "pmHorizontal", "pmVertical", "pmBoth"})
      .Default(TPanningMode::pmBoth);
  c.Property("BackImageInside", &TCustomPlotPanelExtended::GetBackImageInside,
             &TCustomPlotPanelExtended::SetBackImageInside)
      .Default(false);
  // Read without making a back image, so that writing a chart adds none.
  c.Property(
       "BackImageMode",
       [](const TCustomPlotPanelExtended& P) { return P.PeekBackImage() ? P.PeekBackImage()->GetMode() : pbmStretch; },
       &TCustomPlotPanelExtended::SetBackImageMode)
      .Names({"pbmStretch", "pbmTile", "pbmCenter", "pbmCustom"})
      .Default(pbmStretch);
  c.Property("BackImageTransp", &TCustomPlotPanelExtended::GetBackImageTransp,
             &TCustomPlotPanelExtended::SetBackImageTransp)
      .Default(false);
  c.Property("Gradient",
             [](const TCustomPlotPanelExtended& P) { return const_cast<TCustomPlotPanelExtended&>(P).GetGradient(); });
  // The zoom settings are a direct member of the panel, so there is nothing to make on first use
  // here.
  c.Property("Zoom", [](const TCustomPlotPanelExtended& P) { return &const_cast<TCustomPlotPanelExtended&>(P).Zoom(); });
}

TCustomPlotPanelExtended::TCustomPlotPanelExtended(TComponent* Owner) : TCustomPlotPanel(Owner) {
  // Set in the constructor, before a zoom pen or brush can be made, because those copy the handler
  // when they are created.
  FZoom.OnChange = [this](TObject* Sender) { ChildChanged(Sender); };
}

TCustomPlotPanelExtended::~TCustomPlotPanelExtended() = default;

void TCustomPlotPanelExtended::Assign(const TPersistent* Source) {
  if (auto* P = dynamic_cast<const TCustomPlotPanelExtended*>(Source)) {
    // Uses the stored pointers, not the getters, so a source without a back image or gradient
    // clears ours and stays without one.
    SetBackImage(P->FBackImage.get());
    SetGradient(P->FGradient.get());
    AllowPanning = P->AllowPanning;
    FZoom.Assign(&P->FZoom);
  }
  TCustomPlotPanel::Assign(Source);
}

TPlotGradient* TCustomPlotPanelExtended::GetGradient() {
  if (!FGradient) FGradient = std::make_unique<TPlotGradient>([this](TObject* Sender) { ChildChanged(Sender); });
  return FGradient.get();
}

void TCustomPlotPanelExtended::SetGradient(const TPlotGradient* Value) {
  if (!Value)
    FGradient.reset();
  else
    GetGradient()->Assign(Value);
  Invalidate();
}

TBackImage* TCustomPlotPanelExtended::GetBackImage() {
  if (!FBackImage) {
    FBackImage = std::make_unique<TBackImage>();
    // The panel owns the image, so the captured pointer stays valid for as long as the image can
    // call it.
    FBackImage->OnChange = [this](TPicture*) { ChildChanged(nullptr); };
  }
  return FBackImage.get();
}

void TCustomPlotPanelExtended::SetBackImage(const TBackImage* Value) {
  if (!Value)
    FBackImage.reset();
  else
    GetBackImage()->AssignImage(*Value);
  Invalidate();
}

bool TCustomPlotPanelExtended::HasBackImage() const { return FBackImage && !FBackImage->Empty(); }

// Gives colours only when the picture is a bitmap. No back image, or a graphic of another kind,
// yields an empty list.
std::vector<TColor> TCustomPlotPanelExtended::GetPalette() const {
  if (!FBackImage) return {};
  if (auto* bitmap = dynamic_cast<const TBitmap*>(FBackImage->GetGraphic())) return bitmap->GetPaletteColors();
  return {};
}

bool TCustomPlotPanelExtended::GetBackImageInside() const { return HasBackImage() && FBackImage->GetInside(); }

bool TCustomPlotPanelExtended::GetBackImageTransp() const {
  return HasBackImage() && FBackImage->GetGraphic()->GetTransparent();
}

// Transparency is kept in the graphic itself, not in the panel, so without a picture the value is
// dropped. Load the picture first.
void TCustomPlotPanelExtended::SetBackImageTransp(bool V) {
  if (HasBackImage()) {
    FBackImage->GetGraphic()->SetTransparent(V);
    Invalidate();
  }
}

void TCustomPlotPanelExtended::UndoZoom() {
  // The handler runs before Zoomed is cleared, so it can still see the flag as it was.
  if (OnUndoZoom) OnUndoZoom(this);
  Invalidate();
  Zoomed = false;
}

// Draws the rubber band in not-xor mode, so drawing the same rectangle a second time restores the
// pixels under its outline. The corners must therefore not change between the drawing and the
// erasing call. Does nothing without a window canvas.
void TCustomPlotPanelExtended::DrawZoomRectangle() {
  if (!WindowCanvas) return;
  TCanvas& W = *WindowCanvas;
  TPlotZoomPen& ZoomPen = *FZoom.GetPen();
  const TPenMode SavedZoomMode = ZoomPen.GetMode();
  TDeviceContext& DC = *W.GetHandle();
  const int SavedBkMode = DC.GetBkMode();
  const TPenMode SavedPenMode = W.Pen->GetMode();
  const TColor SavedPenColor = W.Pen->GetColor();
  const TColor B = ColorToRGB(GetBackColor());
  // The complement of the background. Not-xor turns a pen P over a pixel S into ~(P ^ S), so a pen
  // colour xored with this value shows as itself on the background. With a white pen on 0xC0C0C0,
  // Invert is 0x3F3F3F, the pen becomes 0xC0C0C0, and the result is 0xFFFFFF, white.
  const TColor Invert = 0xFFFFFF - B;
  // Peeks, so that drawing doesn't create a brush; a missing one counts as clear.
  TPlotZoomBrush* ZoomBrush = FZoom.PeekBrush();
  if (ZoomBrush) {
    // The brush colour against the background, as UseBrushOnBack would select it.
    TColor Color = ColorToRGB(ZoomBrush->GetColor()) ^ Invert;
    // Equality arises when the brush is white, whatever the background, since B ^ Invert is
    // 0xFFFFFF. A pattern in that colour would vanish into the background, so black, or white on
    // black, replaces it.
    if (ZoomBrush->GetStyle() != TBrushStyle::bsSolid && Color == B) Color = B == clBlack ? clWhite : clBlack;
    W.Brush->SetStyle(ZoomBrush->GetStyle());
    W.Brush->SetColor(Color);
  } else {
    W.Brush->SetStyle(TBrushStyle::bsClear);
  }
  ZoomPen.SetMode(pmNotXor);
  W.Pen->Assign(ZoomPen);
  // Must follow Assign, which would otherwise overwrite the adjusted colour.
  W.Pen->SetColor(ColorToRGB(ZoomPen.GetColor()) ^ Invert);
  W.Pen->SetMode(pmNotXor);
  if (!ZoomBrush || ZoomBrush->GetStyle() == TBrushStyle::bsClear) DC.SetBkMode(TRANSPARENT);
  W.Rectangle(FZoom.X0, FZoom.Y0, FZoom.X1, FZoom.Y1);
  // The zoom pen is a lasting setting, so its own mode is put back along with the canvas state.
  ZoomPen.SetMode(SavedZoomMode);
  DC.SetBkMode(SavedBkMode);
  W.Pen->SetMode(SavedPenMode);
  W.Pen->SetColor(SavedPenColor);
}

// A visible gradient takes precedence over the panel colour, and is drawn when printing too. The
// plain colour is skipped when printing or when it is clNone, leaving whatever was there before.
void TCustomPlotPanelExtended::FillBackground(const TRect& Rect) {
  TPlotCanvas3D& C = *Canvas();
  C.DisableRotation();
  if (FGradient && FGradient->GetVisible()) {
    FGradient->FillRect(C, Rect, 0);
  } else if (!Printing && GetColor() != clNone) {
    C.Brush->SetStyle(TBrushStyle::bsSolid);
    C.Brush->SetColor(GetColor());
    C.PaintBackRect(Rect);
  }
  C.EnableRotation();
}

// Paints from back to front: shadow, background, back image, bevels. An image marked as inside is
// left out here.
void TCustomPlotPanelExtended::DrawFrame(const TRect& Rect) {
  TPlotCanvas3D& C = *Canvas();
  C.DisableRotation();
  TRect R = Rect;
  if (Shadow()->GetSize() > 0) {
    C.Brush->SetStyle(TBrushStyle::bsSolid);
    // The shadow uncovers a strip of the full rectangle, which takes the parent's colour if there
    // is one. The panel proper then shrinks by the shadow size: a right edge at 400 with a
    // horizontal size of 5 moves to 395, and all later steps use the smaller rectangle.
    C.Brush->SetColor(HasParentWindow ? ParentColor : GetColor());
    C.PaintBackRect(R);
    R.Right -= Shadow()->GetHorizSize();
    R.Bottom -= Shadow()->GetVertSize();
    Shadow()->DrawRect(C, R);
  }
  FillBackground(R);
  if (HasBackImage() && !FBackImage->GetInside()) DrawBackImage(R, 0);
  DrawBorderBevels(R);
  C.EnableRotation();
}

// Z selects the way of drawing. At 0 the rectangle is used as screen coordinates; above 0 it is
// projected to that depth first, or, in a rotated 3D view, handed unprojected to DrawGraphic3D.
void TCustomPlotPanelExtended::DrawBackImage(const TRect& Rect, int32_t Z) {
  if (!HasBackImage()) return;
  TPlotCanvas3D& C = *Canvas();
  const TGraphic* Picture = FBackImage->GetGraphic();
  const bool Rotated = !View3DOptions()->GetOrthogonal() && GetView3D();
  TRect R = Rect;
  auto Project = [&] {
    R = C.RectTo2D(R, Z);
    if (!GetView3D()) ++R.Top;
  };
  if (FBackImage->GetMode() == pbmStretch) {
    if (Z < 1) {
      C.StretchGraphic(R, Picture);
    } else if (!Rotated) {
      Project();
      C.StretchGraphic(R, Picture);
    } else {
      C.DrawGraphic3D(R, Picture, Z);
    }
    return;
  }
  // Tiles and oversized pictures can pass the edges of the rectangle, so clipping is set up first,
  // from the rectangle before projection. The flag is kept so that Unclip runs only if a clip was
  // set.
  const bool Clip = ClippingAllowed();
  if (Clip) {
    if (Z == 0)
      C.ClipRect(R);
    else
      C.ClipBox3D(R, 0, Width3D);
  }
  if (Z > 0 && !Rotated) Project();
  const int32_t W = R.Right - R.Left, H = R.Bottom - R.Top;
  const int32_t PW = Picture->GetWidth(), PH = Picture->GetHeight();
  if (FBackImage->GetMode() == pbmTile) {
    // A zero width or height would keep the loops below from ever advancing. With W at 250 and PW
    // at 100, tiles start at 0, 100 and 200, and the last one runs 50 past the edge.
    if (PW > 0 && PH > 0)
      for (int32_t Y = 0; Y < H; Y += PH)
        for (int32_t X = 0; X < W; X += PW) {
          if (Z > 0 && Rotated)
            C.DrawGraphic3D(TRect(R.Left + X, R.Top + Y, R.Left + X + PW, R.Top + Y + PH), Picture, Z);
          else
            C.DrawGraphic(R.Left + X, R.Top + Y, Picture);
        }
  } else {
    // A centred or custom-placed picture may leave part of the rectangle bare, so the background
    // goes down first.
    FillBackground(R);
    if (FBackImage->GetMode() == pbmCustom) {
      R.Left += FBackImage->GetLeft();
      R.Top += FBackImage->GetTop();
      R.Right = R.Left + PW;
      R.Bottom = R.Top + PH;
    } else {
      // Negative when the picture is smaller: W of 200 and PW of 100 give DX = -50, moving both
      // sides in by 50. A PW of 300 gives 50 and the picture sticks out on both sides.
      const int32_t DX = (PW - W) / 2, DY = (PH - H) / 2;
      R = TRect(R.Left - DX, R.Top - DY, R.Right + DX, R.Bottom + DY);
    }
    if (Z >= 1 && Rotated)
      C.DrawGraphic3D(R, Picture, Z);
    else
      C.DrawGraphic(R.Left, R.Top, Picture);
  }
  if (Clip) C.Unclip();
}
