// The chart panel: margins and chart rectangle, border and bevels, listeners,
// drawing through the off-screen buffer, bitmap and metafile export, printing.
#include <cmath>

#include "chart/engine/PlotProcs.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/Restore.h"
#include "platform/gdi/Pixels.h"

namespace {
}  // namespace

// ---- unit routines ----------------------------------------------------------------

int32_t PlotProcs::MulDiv(int32_t A, int32_t B, int32_t C) {
  // A zero divisor gives -1 instead of a division error, so callers that can reach it must test
  // for an empty size first, as PrintToCanvas does.
  if (C == 0) return -1;
  const double R = static_cast<double>(A) * B / C;
  // Rounds halves away from zero on both sides: 5 * 1 / 2 gives 3 and -5 * 1 / 2 gives -3. The
  // product is formed in double, so it cannot overflow int32_t on the way.
  return static_cast<int32_t>(R < 0 ? -std::floor(-R + 0.5) : std::floor(R + 0.5));
}

// Builds one sentence that ends in a full stop. A reason that already ends in one gets no second:
// "disk full" and "disk full." both end as ": disk full.". The fixed opening keeps text non-empty,
// which back() needs.
std::string PlotProcs::CannotWritePicture(const std::string& FileName, const std::string& Reason) {
  std::string text = "Cannot write the picture \"" + FileName + "\"";
  if (!Reason.empty()) text += ": " + Reason;
  if (text.back() != '.') text += '.';
  return text;
}

// Rect is both input and output: what is left after the bevel is handed back, so that the caller
// can draw the next frame inside it. bvNone leaves it untouched, and a kind other than bvNone and
// bvLowered is drawn as raised.
void PlotProcs::DrawBevel(TCanvas3D& Canvas, TBevelCut Kind, TRect& Rect, int32_t Width, int32_t RoundSize) {
  if (Kind == bvNone) return;
  if (RoundSize > 0) {
    Canvas.Pen->SetColor(Kind == bvLowered ? clBtnShadow : clBtnHighlight);
    Canvas.RoundRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, RoundSize, RoundSize);
    // The rounded outline is a single line, so the room for the full bevel width is taken off here
    // by hand.
    Rect = TRect(Rect.Left + Width, Rect.Top + Width, Rect.Right - Width, Rect.Bottom - Width);
  } else if (Kind == bvLowered) {
    Canvas.BevelFrame(Rect, clBtnShadow, clBtnHighlight, Width);
  } else {
    Canvas.BevelFrame(Rect, clBtnHighlight, clBtnShadow, Width);
  }
}

// Answers false both when the printer raises an Exception and when it reports no resolution. The
// margin code divides by DpiX and DpiY, so Page may be used only after a true result; after false
// it can be partly filled.
bool PlotProcs::QueryPrinterPage(TPrintPageMetrics& Page) {
  try {
    TPrinter& P = Printer();
    Page.Width = P.PageWidth();
    Page.Height = P.PageHeight();
    Page.DpiX = P.DeviceCaps(LOGPIXELSX);
    Page.DpiY = P.DeviceCaps(LOGPIXELSY);
    return Page.DpiX > 0 && Page.DpiY > 0;
  } catch (const Exception&) {
    return false;
  }
}

// ---- drag state -------------------------------------------------------------------

KV_CLASS_IMPL(TZoomPanning, TPersistent) {}

// Both corners start at the same point, so a press without movement describes an empty rectangle.
void TZoomPanning::Activate(int32_t X, int32_t Y) {
  X0 = X1 = X;
  Y0 = Y1 = Y;
  Active = true;
}

// Puts the corners in ascending order, since a drag may run to the left or upwards. X and Y are
// swapped independently: (90,10)-(20,50) becomes (20,10)-(90,50).
void TZoomPanning::Check() {
  if (X1 < X0) std::swap(X0, X1);
  if (Y1 < Y0) std::swap(Y0, Y1);
}

// ---- the panel --------------------------------------------------------------------

KV_CLASS_IMPL(TCustomPlotPanel, TComponent) {
  c.Property("BorderRound", &TCustomPlotPanel::GetBorderRound, &TCustomPlotPanel::SetBorderRound).Default(0);
  c.Property("Color", &TCustomPlotPanel::GetColor, &TCustomPlotPanel::SetColor).Kind(TPropKind::pkColor);
  c.Property("View3D", &TCustomPlotPanel::GetView3D, &TCustomPlotPanel::SetView3D).Default(true);
  // Accepted when read but not written back, because of Stored(false).
  c.Property("BorderStyle", &TCustomPlotPanel::LegacyBorderStyle, &TCustomPlotPanel::ReadBorderStyle).Stored(false);
  c.Property("PrintMargins", &TCustomPlotPanel::GetPrintMarginsText, &TCustomPlotPanel::SetPrintMarginsText)
      .Stored(&TCustomPlotPanel::IsPrintMarginsStored);
  c.Property("BevelInner", &TCustomPlotPanel::GetBevelInner, &TCustomPlotPanel::SetBevelInner)
      .Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvNone);
  c.Property("BevelOuter", &TCustomPlotPanel::GetBevelOuter, &TCustomPlotPanel::SetBevelOuter)
      .Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvRaised);
  c.Property("BevelWidth", &TCustomPlotPanel::GetBevelWidth, &TCustomPlotPanel::SetBevelWidth).Default(1);
  c.Property("BorderWidth", &TCustomPlotPanel::GetBorderWidth, &TCustomPlotPanel::SetBorderWidth).Default(0);
  c.Property("Border", &TCustomPlotPanel::Border);
  c.Property("Shadow", &TCustomPlotPanel::Shadow);
  static constexpr const char* MarginNames[4] = {"MarginLeft", "MarginTop", "MarginRight", "MarginBottom"};
  static constexpr int32_t MarginDefaults[4] = {3, 4, 3, 4};
  // The four margins share one accessor pair that takes the side as an index. The lambdas capture
  // i by value because they are called long after the loop has ended.
  for (int i = 0; i < 4; ++i)
    c.Property(
         MarginNames[i], [i](const TCustomPlotPanel& P) { return P.GetMarginBottom(i); },
         [i](TCustomPlotPanel& P, int32_t V) { P.SetMarginBottom(i, V); })
        .Default(MarginDefaults[i]);
  c.Property("MarginUnits", &TCustomPlotPanel::GetMarginUnits, &TCustomPlotPanel::SetMarginUnits)
      .Names({"muPercent", "muPixels"})
      .Default(muPercent);
  c.Property("Monochrome", &TCustomPlotPanel::GetMonochrome, &TCustomPlotPanel::SetMonochrome).Default(false);
  c.Property("PrintProportional", &TCustomPlotPanel::PrintProportional).Default(true);
  c.Property("View3DOptions", &TCustomPlotPanel::View3DOptions);
}

std::string TCustomPlotPanel::GetPrintMarginsText() const {
  return std::to_string(PrintMargins.Left) + " " + std::to_string(PrintMargins.Top) + " " +
         std::to_string(PrintMargins.Right) + " " + std::to_string(PrintMargins.Bottom);
}

// Reads the form that GetPrintMarginsText writes, with optional parentheses: "(15 10 15 10)" and
// "15 10 15 10" give the same result. The order is left, top, right, bottom, and text after the
// fourth number is ignored.
void TCustomPlotPanel::SetPrintMarginsText(const std::string& Text) {
  // All four are read before any is applied.
  int32_t V[4];
  size_t At = 0;
  for (int i = 0; i < 4; ++i) {
    while (At < Text.size() && (Text[At] == ' ' || Text[At] == '(' || Text[At] == ')')) ++At;
    size_t End = At;
    while (End < Text.size() && Text[End] != ' ' && Text[End] != ')') ++End;
    // With fewer than four numbers, At has reached the end and the token is empty, which fails
    // here like any other non-number. The throw leaves PrintMargins as it was.
    if (!SysUtils::TryStrToInt(Text.substr(At, End - At), V[i]))
      throw EConvertError("PrintMargins: '" + Text + "' is not a list of four integers");
    At = End;
  }
  PrintMargins = TRect(V[0], V[1], V[2], V[3]);
}

TCustomPlotPanel::TCustomPlotPanel(TComponent* Owner) : TComponent(Owner) {
  // Shadow and border report their changes through this handler, which holds a plain this pointer.
  // Both are owned by the panel, so they do not outlive it.
  auto Changed = [this](TObject* Sender) { ChildChanged(Sender); };
  FView3DOptions = std::make_unique<TView3DOptions>();
  FCanvas = std::make_unique<TPlotCanvas3D>();
  FShadow = std::make_unique<TPlotShadow>(Changed);
  FBorder = std::make_unique<TChartHiddenPen>(Changed);
  FBorder->SetEndStyle(esFlat);
  FBorder->UnstoredEnd = esFlat;
  // Set after the canvas exists, because Invalidate uses FCanvas whenever AutoRepaint is true.
  AutoRepaint = true;
}

// The flag goes up before the base class starts its work, so that BroadcastEvent no longer calls
// listeners while the panel is being taken down.
void TCustomPlotPanel::BeforeDestruction() {
  FDestroying = true;
  TComponent::BeforeDestruction();
}

// Repeated here for a panel that is destroyed without passing through BeforeDestruction.
TCustomPlotPanel::~TCustomPlotPanel() { FDestroying = true; }

void TCustomPlotPanel::Assign(const TPersistent* Source) {
  // A source of another class, or null, is left to the base class and changes nothing here.
  auto* P = dynamic_cast<const TCustomPlotPanel*>(Source);
  if (!P) {
    TComponent::Assign(Source);
    return;
  }
  FBorder->Assign(P->FBorder.get());
  FBorderRound = P->FBorderRound;
  FCanvas->SetBuffered(P->FCanvas->BufferedDisplay);
  PrintMargins = P->PrintMargins;
  PrintProportional = P->PrintProportional;
  PrintResolution = P->PrintResolution;
  // Plain fields are copied directly rather than through their setters, and the one Invalidate at
  // the end covers them all.
  for (int i = 0; i < 4; ++i) FMargins[i] = P->FMargins[i];
  FMarginUnits = P->FMarginUnits;
  FCanvas->SetMonochrome(P->FCanvas->Monochrome);
  FShadow->Assign(P->FShadow.get());
  FView3D = P->FView3D;
  FView3DOptions->Assign(P->FView3DOptions.get());
  FColor = P->FColor;
  Invalidate();
}

void TCustomPlotPanel::SetBounds(int32_t Width, int32_t Height) {
  if (Width == FWidth && Height == FHeight) return;
  FWidth = Width;
  FHeight = Height;
  // The window region follows the size, so it must be rebuilt when the corners are rounded. Square
  // corners need no region, and during loading the update is left out.
  if (FBorderRound > 0 && !Loading) UpdateWindowRegion();
  Invalidate();
  // Raised last, when the new size is already readable and a repaint has been requested. An
  // unchanged size returns earlier and raises nothing.
  if (OnResize) OnResize(this);
}

void TCustomPlotPanel::SetBorderRound(int32_t Value) {
  FBorderRound = Value;
  if (!Loading) UpdateWindowRegion();
}

void TCustomPlotPanel::SetView3D(bool Value) {
  // Without this test, setting the same value again would send listeners a view change that did
  // not happen. The event goes out after the field is written, so they read the new value.
  if (FView3D == Value) return;
  SetBooleanField(FView3D, Value);
  TPlotView3DEvent Event;
  BroadcastEvent(Event);
}

void TCustomPlotPanel::SetMonochrome(bool Value) {
  if (FCanvas->Monochrome == Value) return;
  FCanvas->SetMonochrome(Value);
  Invalidate();
}

void TCustomPlotPanel::UpdateWindowRegion() {
  // The handler may resize the panel, and SetBounds would then come back here. The guard ends that
  // recursion, and TRestore lowers it again even when the handler throws.
  if (!HasParentWindow || FRegionGuard) return;
  TRestore Guard(FRegionGuard, true);
  // A zero or negative rounding is passed on as 0.
  if (OnWindowRegion) OnWindowRegion(FBorderRound > 0 ? FBorderRound : 0);
}

void TCustomPlotPanel::Invalidate() {
  // A request made while AutoRepaint is off is dropped, not remembered. Code that turns it off for
  // a group of changes must call Invalidate itself after turning it on again.
  if (!AutoRepaint) return;
  // The buffer is discarded before the window is told to repaint. Otherwise Paint could find the
  // old picture still valid and show it again.
  FCanvas->InvalidateBuffer();
  if (OnInvalidateWindow) OnInvalidateWindow();
}

void TCustomPlotPanel::ChildChanged(TObject*) { Invalidate(); }

void TCustomPlotPanel::Paint() {
  // Screen and print share the same canvas, ViewRect and ChartRect, so a paint request that
  // arrives in the middle of printing must not start a drawing of its own.
  if (Printing) return;
  // The full drawing runs only when the buffer cannot supply the picture.
  if (!FCanvas->RedrawFromBuffer()) DrawToClient();
}

void TCustomPlotPanel::DrawToClient() {
  if (WindowCanvas) DrawTo(*WindowCanvas, PanelRect());
}

// The common path for screen, bitmap, metafile and print. The order matters: BeginView yields the
// ViewRect that ApplyMargins measures, RecalcChartRect then repairs the result, and DrawContent
// relies on both. ViewRect and ChartRect keep the values of the last target until the next
// drawing.
void TCustomPlotPanel::DrawTo(TCanvas& Target, const TRect& Rect) {
  ViewRect = FCanvas->BeginView(&Target, FView3DOptions.get(), FColor, FView3D, Rect);
  ApplyMargins();
  RecalcChartRect();
  DrawContent(ViewRect);
  FCanvas->ShowBuffer(Target, WindowCanvas, Rect);
}

int32_t TCustomPlotPanel::MarginPixels(int32_t Margin, int32_t Size) const {
  // Percentages are cut to whole pixels: 3 percent of 450 is 13, not 13.5.
  return FMarginUnits == muPixels ? Margin : Margin * Size / 100;
}

void TCustomPlotPanel::ApplyMargins() {
  const int32_t W = ViewRect.Right - ViewRect.Left, H = ViewRect.Bottom - ViewRect.Top;
  // F is the thickness of everything drawn around the edge. Margins are added to it, but their
  // percentages refer to the whole view. For a 400 by 250 view at the origin with a raised outer
  // bevel of 1, no border, and margins of 3 and 4 percent, ChartRect becomes (13, 11, 387, 239).
  int32_t F = FBorderWidth;
  if (FBevelInner != bvNone) F += FBevelWidth;
  if (FBevelOuter != bvNone) F += FBevelWidth;
  if (FBorder->GetVisible()) F += FBorder->GetWidth();
  ChartRect = TRect(ViewRect.Left + F + MarginPixels(GetMargin(TMarginSide::Left), W),
                    ViewRect.Top + F + MarginPixels(GetMargin(TMarginSide::Top), H),
                    ViewRect.Right - F - MarginPixels(GetMargin(TMarginSide::Right), W),
                    ViewRect.Bottom - F - MarginPixels(GetMargin(TMarginSide::Bottom), H));
}

void TCustomPlotPanel::RecalcChartRect() {
  // Large margins can leave no room, or turn the rectangle inside out. A reversed side becomes one
  // pixel long, while an exactly empty one takes the panel's own width or height.
  TRect& R = ChartRect;
  // Negative margins can push the left and top edges out of the view, so they are pulled back to
  // it.
  R.Left = std::max(R.Left, ViewRect.Left);
  R.Top = std::max(R.Top, ViewRect.Top);
  if (R.Right < R.Left)
    R.Right = R.Left + 1;
  else if (R.Right == R.Left)
    R.Right = R.Left + FWidth;
  if (R.Bottom < R.Top)
    R.Bottom = R.Top + 1;
  else if (R.Bottom == R.Top)
    R.Bottom = R.Top + FHeight;
  ChartWidth = R.Right - R.Left;
  ChartHeight = R.Bottom - R.Top;
  ChartXCenter = (R.Left + R.Right) / 2;
  ChartYCenter = (R.Top + R.Bottom) / 2;
}

// Works from the outside inwards: border, outer bevel, band, inner bevel. Rect is a copy that
// shrinks after each part, so the caller's rectangle stays whole.
void TCustomPlotPanel::DrawBorderBevels(TRect Rect) {
  TCanvas3D& C = *FCanvas;
  C.DisableRotation();
  C.Brush->SetStyle(TBrushStyle::bsClear);
  if (FBorder->GetVisible()) {
    C.UsePen(*FBorder);
    // K is the distance from the line just drawn to the space inside it.
    int32_t K;
    if (FBorder->GetSmallDots()) {
      K = 1;
    } else {
      // A wide pen is centred on its path, so the path moves inwards to keep the line within the
      // panel. With width 5, W is 4 and K is 2: each edge moves in by 2, and the later step of 3
      // leaves 5 pixels taken on each side.
      const int32_t W = FBorder->GetWidth() - 1;
      if (W > 0) {
        K = W / 2;
        if (K % 2 == 1) --K;
        Rect.Left += (W + 1) / 2;
        Rect.Top += (W + 1) / 2;
        Rect.Right -= K;
        Rect.Bottom -= K;
      } else {
        K = W;
      }
    }
    if (FBorderRound > 0) {
      --Rect.Right;
      --Rect.Bottom;
      C.RoundRect(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, FBorderRound, FBorderRound);
    } else {
      C.RectangleRect(Rect);
      if (!FBorder->GetSmallDots()) ++K;
    }
    Rect = TRect(Rect.Left + K, Rect.Top + K, Rect.Right - K, Rect.Bottom - K);
  }
  // Bevels are a screen effect and are left out on paper. The pen still carries the border's style
  // and width from above, so it is reset before they are drawn.
  if (!Printing) {
    C.Pen->SetStyle(psSolid);
    C.Pen->SetWidth(1);
    C.Pen->SetMode(pmCopy);
    PlotProcs::DrawBevel(C, FBevelOuter, Rect, FBevelWidth, FBorderRound);
    if (FBorderWidth != 0) C.BevelFrame(Rect, FColor, FColor, FBorderWidth);
    // The inner bevel has square corners even when the border is rounded, hence the 0.
    PlotProcs::DrawBevel(C, FBevelInner, Rect, FBevelWidth, 0);
  }
  C.EnableRotation();
}

void TCustomPlotPanel::UseBrushOnBack(TColor Color, TChartBrush& Brush, TColor BackColor) {
  // A pattern in the colour of its own background would be invisible. Red on red therefore becomes
  // black on red, and black on black becomes white on black. A solid brush has no pattern to lose
  // and keeps its colour.
  if (Brush.GetStyle() != TBrushStyle::bsSolid && Color == BackColor) Color = BackColor == clBlack ? clWhite : clBlack;
  FCanvas->UseBrushColor(Brush, Color, BackColor);
}

// Printing asks this before it sets a clip rectangle; a true 3D canvas draws without one.
bool TCustomPlotPanel::ClippingAllowed() { return !FCanvas->IsTrue3D(); }

// ---- listeners and input ----------------------------------------------------------

void TCustomPlotPanel::AddListener(ChartEventListener* Listener) { PlotProcs::ListAddOnce(FListeners, Listener); }

// Removing a listener that is not registered does nothing.
void TCustomPlotPanel::RemoveListener(ChartEventListener* Listener) { std::erase(FListeners, Listener); }

TPlotEvent& TCustomPlotPanel::BroadcastEvent(TPlotEvent& Event) {
  if (FDestroying) return Event;
  Event.Sender = this;
  const bool IsMouse = dynamic_cast<TPlotMouseEvent*>(&Event) != nullptr;
  // A listener may remove itself while it handles the event.
  const TPlotEventListeners Snapshot = FListeners;
  for (ChartEventListener* L : Snapshot) {
    // The loop runs over the copy but checks the live list, so a listener removed by an earlier
    // one in the same round is not called through a stale pointer. One added during the round
    // waits for the next event.
    if (std::find(FListeners.begin(), FListeners.end(), L) == FListeners.end()) continue;
    L->PlotEvent(Event);
    // Tested after the call, so even when the panel's own handler has already cancelled the mouse,
    // the first listener still gets the event and the rest do not.
    if (IsMouse && MouseCancelled) break;
  }
  return Event;
}

void TCustomPlotPanel::BroadcastMouse(uint8_t Kind, TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (FListeners.empty()) return;
  TPlotMouseEvent Event;
  // The kinds are 0 for down, 1 for up and 2 for move, as passed by the three callers below.
  Event.Event = Kind;
  Event.Button = Button;
  Event.Shift = Shift;
  Event.X = X;
  Event.Y = Y;
  BroadcastEvent(Event);
}

void TCustomPlotPanel::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  // Cleared before the handler runs, so a cancellation from an earlier event does not carry over
  // into this one.
  MouseCancelled = false;
  if (OnMouseDown) OnMouseDown(Button, Shift, X, Y);
  BroadcastMouse(0, Button, Shift, X, Y);
}

void TCustomPlotPanel::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(Button, Shift, X, Y);
  BroadcastMouse(1, Button, Shift, X, Y);
}

void TCustomPlotPanel::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  MouseCancelled = false;
  if (OnMouseMove) OnMouseMove(Shift, X, Y);
  // A move has no button of its own; mbLeft merely fills the field and does not mean that the left
  // button is held.
  BroadcastMouse(2, TMouseButton::mbLeft, Shift, X, Y);
}

bool TCustomPlotPanel::DblClick() {
  MouseCancelled = false;
  if (OnDblClick) OnDblClick();
  // False tells the caller that the handler has cancelled the double click.
  return !MouseCancelled;
}

void TCustomPlotPanel::MouseLeave() { Panning.Active = false; }

// ---- export -----------------------------------------------------------------------

std::unique_ptr<TBitmap> TCustomPlotPanel::MakeBitmap(TColor BackColor, const TRect& Rect, TPixelFormat Format) {
  auto Bitmap = std::make_unique<TBitmap>(std::max(0, Rect.Right - Rect.Left), std::max(0, Rect.Bottom - Rect.Top));
  // A true 3D canvas overrides the format the caller asked for.
  Bitmap->SetPixelFormat(FCanvas->IsTrue3D() ? pf24bit : Format);
  if (BackColor != clWhite) {
    Bitmap->GetCanvas()->Brush->SetColor(BackColor);
    Bitmap->GetCanvas()->FillRect(Rect);
  }
  DrawBuffered(*Bitmap->GetCanvas(), Rect);
  return Bitmap;
}

std::unique_ptr<TBitmap> TCustomPlotPanel::ChartBitmap() { return MakeBitmap(FColor, PanelRect()); }

void TCustomPlotPanel::SaveBitmapRect(const std::string& FileName, const TRect& Rect) {
  MakeBitmap(clWhite, Rect)->SaveToFile(FileName);
}

void TCustomPlotPanel::SaveBitmapFile(const std::string& FileName) { SaveBitmapRect(FileName, PanelRect()); }

// Both flags are restored at the closing brace, before Invalidate. The shared canvas has just been
// laid out for another target, so the window needs a fresh drawing afterwards.
void TCustomPlotPanel::DrawBuffered(TCanvas& Target, const TRect& Rect) {
  {
    TRestore Hold(FCanvas->HoldBitmap, true);
    TRestore Buffered(FCanvas->BufferedDisplay, true);
    DrawTo(Target, Rect);
  }
  Invalidate();
}

void TCustomPlotPanel::DrawUnbuffered(TCanvas& Target, const TRect& Rect) {
  {
    TRestore Hold(FCanvas->HoldBitmap, true);
    // With buffering off, the drawing calls reach Target one by one. A metafile needs that, since
    // it records calls and not a finished picture.
    TRestore Buffered(FCanvas->BufferedDisplay, false);
    DrawTo(Target, Rect);
  }
  Invalidate();
}

void TCustomPlotPanel::DrawAsMetafile(TCanvas& Target, const TRect& Rect) {
  TRestore Flag(FCanvas->Metafile, true);
  DrawUnbuffered(Target, Rect);
}

std::unique_ptr<TMetafile> TCustomPlotPanel::MakeMetafile(bool Enhanced, const TRect& Rect) {
  auto Metafile = std::make_unique<TMetafile>(std::max(1, Rect.Right - Rect.Left), std::max(1, Rect.Bottom - Rect.Top));
  Metafile->SetEnhanced(Enhanced);
  {
    // The metafile receives its content when its canvas is destroyed. The inner block ends the
    // recording before the metafile is returned.
    TMetafileCanvas MetafileCanvas(*Metafile);
    DrawAsMetafile(MetafileCanvas, Rect);
  }
  return Metafile;
}

void TCustomPlotPanel::SaveMetafileRect(bool Enhanced, const std::string& FileName, const TRect& Rect) {
  MakeMetafile(Enhanced, Rect)->SaveToFile(FileName);
}

bool TCustomPlotPanel::TrySaveMetafile(bool Enhanced, const std::string& FileName, const TRect& Rect,
                                       std::string& Problem) {
  // Turns failures into text for the caller. Problem is written only on failure, so its old
  // content survives a success.
  try {
    SaveMetafileRect(Enhanced, FileName, Rect);
    return true;
  } catch (const EFileWriteError& e) {
    // Its own message names the file already: only the reason is added.
    Problem = PlotProcs::CannotWritePicture(FileName, e.Reason());
  } catch (const std::exception& e) {
    Problem = PlotProcs::CannotWritePicture(FileName, e.what());
  }
  return false;
}

void TCustomPlotPanel::SaveWMF(const std::string& FileName) { SaveMetafileRect(false, FileName, PanelRect()); }

// ---- printing ---------------------------------------------------------------------

TPrintScale TCustomPlotPanel::ScalePrintRect(const TRect& Rect, const TRect& SizeRect) const {
  using PlotProcs::MulDiv;
  const int32_t SW = SizeRect.Right - SizeRect.Left, SH = SizeRect.Bottom - SizeRect.Top;
  // The logical size is the panel size less PrintResolution percent. At 0 it equals the panel; at
  // -50 a width of 400 becomes 600, so items of fixed size, such as text, come out smaller on the
  // page.
  return {Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, SW - MulDiv(SW, PrintResolution, 100),
          SH - MulDiv(SH, PrintResolution, 100)};
}

void TCustomPlotPanel::PrintToCanvas(TCanvas& Target, const TRect& Rect) {
  using PlotProcs::MulDiv;
  TRect R = NormalizeRect(Rect);
  const TPrintScale Scale = ScalePrintRect(R, PanelRect());
  const int32_t RW = Scale.Width, RH = Scale.Height;
  // Ends here before RW and RH are used as divisors and as viewport extents.
  if (RW <= 0 || RH <= 0) return;
  const int32_t WX = Scale.LogicalWidth, WY = Scale.LogicalHeight;
  // Converts the target rectangle to logical units. With a logical width of 400 and a rectangle
  // from 100 to 2100, RW is 2000 and R runs from 20 to 420; the mapping below turns that back into
  // 100 to 2100.
  R = TRect(MulDiv(R.Left, WX, RW), MulDiv(R.Top, WY, RH), MulDiv(R.Right, WX, RW), MulDiv(R.Bottom, WY, RH));
  TDeviceContext& DC = *Target.GetHandle();
  const int SavedMode = DC.GetMapMode();
  const TPoint SavedWindowOrg = DC.GetWindowOrgEx(), SavedViewportOrg = DC.GetViewportOrgEx();
  const TSize SavedWindowExt = DC.GetWindowExtEx(), SavedViewportExt = DC.GetViewportExtEx();
  // The mode comes first, because GDI ignores new extents under the fixed mapping modes.
  DC.SetMapMode(MM_ANISOTROPIC);
  DC.SetWindowOrgEx(0, 0);
  DC.SetWindowExtEx(WX, WY);
  DC.SetViewportExtEx(RW, RH);
  DC.SetViewportOrgEx(0, 0);
  // Puts the caller's mapping back on every way out, including an exception from OnBeforePrint or
  // the drawing.
  struct RestoreMapping {
    TDeviceContext& DC;
    int Mode;
    TPoint WO, VO;
    TSize WE, VE;
    ~RestoreMapping() {
      DC.SetMapMode(Mode);
      // Only these two modes have extents that can be set; the others bring their own with
      // SetMapMode. The window extent goes before the viewport extent, as the isotropic mode
      // requires.
      if (Mode == MM_ANISOTROPIC || Mode == MM_ISOTROPIC) {
        DC.SetWindowExtEx(WE.cx, WE.cy);
        DC.SetViewportExtEx(VE.cx, VE.cy);
      }
      DC.SetWindowOrgEx(WO.X, WO.Y);
      DC.SetViewportOrgEx(VO.X, VO.Y);
    }
  } Mapping{DC, SavedMode, SavedWindowOrg, SavedViewportOrg, SavedWindowExt, SavedViewportExt};
  TRestore PrintingFlag(Printing, true);
  // Asked once, so that clipping and unclipping agree. The guards unwind in reverse order: the
  // clip is removed while the mapping it was set under is still in force.
  const bool Clip = ClippingAllowed();
  if (Clip) FCanvas->ClipRect(R);
  struct Unclip {
    TPlotCanvas3D* C;
    bool On;
    ~Unclip() {
      if (On) C->Unclip();
    }
  } ClipGuard{FCanvas.get(), Clip};
  // The handler draws in the same logical units and under the same clip as the chart that follows,
  // so it can put a background beneath it.
  if (OnBeforePrint) OnBeforePrint(this, Target, R);
  DrawAsMetafile(Target, R);
}

// Draws on the printer's canvas without starting or ending a document itself.
void TCustomPlotPanel::PrintOnPrinter(const TRect& Rect) { PrintToCanvas(*Printer().Canvas(), Rect); }

void TCustomPlotPanel::PrintPageRectFor(const TPrintPageMetrics& Page, TRect& Rect) {
  auto Margin = [](int32_t Dpi, int32_t Percent, int32_t Size) {
    // The resolution cancels out, leaving a percentage of the page: 15 percent of 4800 at 600 dpi
    // is 600 * 15 * 0.08, which is 720. It must not be zero all the same, which QueryPrinterPage
    // ensures.
    return Pixels::Round(Dpi * Percent * (Size * 0.01 / Dpi));
  };
  Rect.Left = Margin(Page.DpiX, PrintMargins.Left, Page.Width);
  Rect.Right = Page.Width - Margin(Page.DpiX, PrintMargins.Right, Page.Width);
  Rect.Top = Margin(Page.DpiY, PrintMargins.Top, Page.Height);
  Rect.Bottom = Page.Height - Margin(Page.DpiY, PrintMargins.Bottom, Page.Height);
}

void TCustomPlotPanel::PrintPageRect(TRect& Rect) {
  TPrintPageMetrics Page;
  const bool HavePrinter = PlotProcs::QueryPrinterPage(Page);
  // Overwrites PrintMargins itself, and does so before the printer test. Without a printer the
  // margins are thus still fitted, to the screen, before the exception is raised.
  if (PrintProportional) ProportionalPrintMarginsFor(HavePrinter ? &Page : nullptr, PrintMargins);
  if (!HavePrinter) throw EPrinter("There is no default printer currently selected");
  PrintPageRectFor(Page, Rect);
}

void TCustomPlotPanel::ProportionalPrintMargins(TRect& Margins) {
  TPrintPageMetrics Page;
  const bool HavePrinter = PlotProcs::QueryPrinterPage(Page);
  ProportionalPrintMarginsFor(HavePrinter ? &Page : nullptr, Margins);
}

// Fits the margins so that the print keeps the panel's proportions. The longer side of the panel
// gets 15 percent at each end, and the other pair is computed. A null Page means that the screen
// size stands in for the paper.
void TCustomPlotPanel::ProportionalPrintMarginsFor(const TPrintPageMetrics* Page, TRect& Margins) {
  const TRect P = PanelRect();
  const double CW = P.Right - P.Left, CH = P.Bottom - P.Top;
  double PageW, PageH, D = 1;
  if (Page) {
    PageW = Page->Width;
    PageH = Page->Height;
    // Allows for printers whose dots are not square; 1 when both resolutions are equal.
    D = static_cast<double>(Page->DpiX) / Page->DpiY;
  } else {
    PageW = Screen->GetWidth();
    PageH = Screen->GetHeight();
  }
  auto ProportionalMargin = [&](double A, double B, double Ratio) {
    // A is the page side along the fixed margins, B the other. For a 400 by 200 panel on a 2000 by
    // 3000 page with square dots, 70 percent of 2000 is 1400 and half of that is 700. The
    // remaining 2300 of 3000 is 77 percent, halved to 38 for each end.
    return Pixels::Round(100 * (B - (A - A * 30 * 0.01) * Ratio * D) / B) / 2;
  };
  // An empty panel or page has no proportions and would lead to a division by zero, so the margins
  // stay as they are.
  if (CW <= 0 || CH <= 0 || PageW <= 0 || PageH <= 0) return;
  if (CW > CH) {
    const int32_t M = ProportionalMargin(PageW, PageH, CH / CW);
    Margins = TRect(15, M, 15, M);
  } else {
    const int32_t M = ProportionalMargin(PageH, PageW, CW / CH);
    Margins = TRect(M, 15, M, 15);
  }
}
