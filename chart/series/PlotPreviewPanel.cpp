// The preview panel: sheet layout, drawing of the panels on it, margin drags
// and printing of all panels on one page.
#include "chart/series/PlotPreviewPanel.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>

#include "chart/series/PlotBmpOptions.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/Restore.h"
#include "platform/gdi/Pixels.h"

using PlotProcs::MulDiv;

namespace {

// A rectangle counts as empty as soon as one side has no extent or is inverted. One dragged from
// Left 140, Right 292 to Left 300 is empty, and callers test for it before they size a bitmap or
// print.
bool IsEmptyRect(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Tells the page layout handler that a page starts and, on every way out, that it ended.
class [[nodiscard]] TPageLayoutScope {
public:
  // The handler may be null, in which case nothing is reported. It is copied into FHandler, so the
  // start and the end of one page reach the same handler even if OnPageLayout is reassigned in
  // between.
  explicit TPageLayoutScope(const std::function<void(bool)>& Handler) : FHandler(Handler) {
    if (FHandler) FHandler(true);
  }
  // This also runs while an exception unwinds, so a handler must not throw when called with false:
  // an exception leaving a destructor ends the program.
  ~TPageLayoutScope() {
    if (FHandler) FHandler(false);
  }
  // A copy would report the end of the same page a second time.
  TPageLayoutScope(const TPageLayoutScope&) = delete;
  TPageLayoutScope& operator=(const TPageLayoutScope&) = delete;

private:
  std::function<void(bool)> FHandler;
};
}  // namespace

bool PlotPreviewPanel::HavePrinters() {
  // A file name set on the printer is enough by itself, and the list of system printers is then
  // not asked for.
  return !Printer().GetOutputFileName().empty() || !TPrinter::Printers().empty();
}

// ---- margin pen ---------------------------------------------------------------------

KV_CLASS_IMPL(TPreviewChartPen, TChartPen) {}

TPreviewChartPen::TPreviewChartPen(TPlotChangeEvent ChangeHandler) : TChartPen(std::move(ChangeHandler)) {
  DefaultStyle = psDot;
  SetStyle(psDot);
  SetSmallDots(true);
}

// ---- panel list ----------------------------------------------------------------------

void TPlotPanelsList::Put(int32_t Index, TCustomPlotPanel* Panel) {
  // This is a reference into the vector, so assigning Slot below replaces the entry itself. An
  // index out of range throws from at() before anything changes.
  TCustomPlotPanel*& Slot = FItems.at(static_cast<size_t>(Index));
  if (Slot == Panel) return;
  TCustomPlotPanel* Old = Slot;
  Slot = Panel;
  // The same panel may stand in several slots. The slot is overwritten before the search, so Old
  // is unwatched only when no other entry still refers to it.
  if (Old && IndexOf(Old) < 0) FOwner.Unwatch(Old);
  if (Panel) FOwner.Watch(Panel);
}

// Null and duplicates are both accepted here; a caller that wants a panel listed once checks
// IndexOf first, as SetPanel does. The result is the new entry's index, 2 for a list that held
// two.
int32_t TPlotPanelsList::Add(TCustomPlotPanel* Panel) {
  FItems.push_back(Panel);
  if (Panel) FOwner.Watch(Panel);
  return Count() - 1;
}

void TPlotPanelsList::Delete(int32_t Index) {
  // The checked access comes first, so a bad index throws here and never reaches the unchecked
  // iterator arithmetic of erase.
  TCustomPlotPanel* Old = FItems.at(static_cast<size_t>(Index));
  FItems.erase(FItems.begin() + Index);
  if (Old && IndexOf(Old) < 0) FOwner.Unwatch(Old);
}

// Both panels stay in the list, so neither the watching nor the stored preview rectangles need to
// change.
void TPlotPanelsList::Exchange(int32_t A, int32_t B) {
  std::swap(FItems.at(static_cast<size_t>(A)), FItems.at(static_cast<size_t>(B)));
}

int32_t TPlotPanelsList::IndexOf(const TCustomPlotPanel* Panel) const {
  auto It = std::find(FItems.begin(), FItems.end(), Panel);
  return It == FItems.end() ? -1 : static_cast<int32_t>(It - FItems.begin());
}

// Entries go through Delete one at a time so that each panel is unwatched. Working from the end
// avoids shifting the remaining entries.
void TPlotPanelsList::Clear() {
  while (Count()) Delete(Count() - 1);
}


// ---- the preview panel -----------------------------------------------------------------

KV_CLASS_IMPL(TPlotPreviewPanel, TCustomPlotPanelExtended) {
  // The defaults declared here repeat the initial values of the fields in the class, so the two
  // have to be changed together.
  c.Property("AllowMove", &TPlotPreviewPanel::AllowMove).Default(true);
  c.Property("AllowResize", &TPlotPreviewPanel::AllowResize).Default(true);
  c.Property("AsBitmap", &TPlotPreviewPanel::GetAsBitmap, &TPlotPreviewPanel::SetAsBitmap).Default(false);
  c.Property("DragImage", &TPlotPreviewPanel::DragImage).Default(false);
  // The names follow the order of the enum's values; a new orientation needs its name at the same
  // position.
  c.Property("Orientation", &TPlotPreviewPanel::GetOrientation, &TPlotPreviewPanel::SetOrientation)
      .Names({"ppoDefault", "ppoPortrait", "ppoLandscape"})
      .Default(ppoDefault);
  c.Property("PaperColor", &TPlotPreviewPanel::GetPaperColor, &TPlotPreviewPanel::SetPaperColor)
      .Kind(TPropKind::pkColor)
      .Default(clWhite);
  c.Property("ShowImage", &TPlotPreviewPanel::GetShowImage, &TPlotPreviewPanel::SetShowImage).Default(true);
  c.Property("SmoothBitmap", &TPlotPreviewPanel::GetSmoothBitmap, &TPlotPreviewPanel::SetSmoothBitmap)
      .Default(true);
  c.Property("Title", &TPlotPreviewPanel::Title).Default(std::string());
}

TPlotPreviewPanel::TPlotPreviewPanel(TComponent* Owner) : TCustomPlotPanelExtended(Owner) {
  // The margin pen and the paper shadow share this callback, so a change to either repaints the
  // sheet.
  auto Changed = [this](TObject*) { Invalidate(); };
  FMargins = std::make_unique<TPreviewChartPen>(Changed);
  FPaperShadow = std::make_unique<TPlotShadow>(Changed);
  FPaperShadow->SetColor(static_cast<TColor>(0x808080));
  FPaperShadow->SetSize(4);
  FPaperShadow->UnstoredColor = static_cast<TColor>(0x808080);
  FPaperShadow->UnstoredSize = 4;
  SetBounds(432, 312);
}

TPlotPreviewPanel::~TPlotPreviewPanel() {
  // The panels are not owned and live on. Their registrations are withdrawn so that a panel freed
  // later does not notify a preview that is gone.
  for (TCustomPlotPanel* P : FPanels.FItems)
    if (P) P->RemoveFreeNotification(this);
  FPanels.FItems.clear();
}

// The list can hold the preview itself, which is not registered for its own removal; Unwatch makes
// the same exception.
void TPlotPreviewPanel::Watch(TCustomPlotPanel* Panel) {
  if (Panel != this) Panel->FreeNotification(this);
}

void TPlotPreviewPanel::Unwatch(TCustomPlotPanel* Panel) {
  // The stored rectangle is keyed by the panel's address, so it must go when the panel leaves the
  // list. PreviewRect then answers with an empty rectangle.
  FPreviewRects.erase(Panel);
  if (Panel != this) Panel->RemoveFreeNotification(this);
}

void TPlotPreviewPanel::Notification(TComponent* Component, TOperation Operation) {
  TCustomPlotPanelExtended::Notification(Component, Operation);
  if (Operation != TOperation::opRemove) return;
  // Any freed panel leaves the list, not only the current one, so that no
  // entry is left pointing at a freed chart. A chart deleted without Free
  // reports itself already reduced to its base: it is found by address.
  for (int32_t i = FPanels.Count() - 1; i >= 0; --i) {
    TCustomPlotPanel* Panel = FPanels.Get(i);
    // The comparison only converts to the base class and reads nothing that belongs to a chart,
    // because the component may already be partly destroyed.
    if (static_cast<TComponent*>(Panel) != Component) continue;
    // The entry is erased directly instead of through Delete, which would call back into the dying
    // panel to unregister. Counting down keeps the indexes still to be visited valid after an
    // erase.
    FPanels.FItems.erase(FPanels.FItems.begin() + i);
    FPreviewRects.erase(Panel);
    Invalidate();
  }
}

void TPlotPreviewPanel::SetPanel(TCustomPlotPanel* Value) {
  if (Value == GetPanel() || Value == this) return;
  if (FPanels.Count()) FPanels.Delete(0);
  if (Value && FPanels.IndexOf(Value) < 0) FPanels.Add(Value);
  // This replaces whatever SetAsBitmap had chosen before: a panel with a true 3D canvas is shown
  // through a bitmap, other panels and an empty preview are not.
  FAsBitmap = GetPanel() && GetPanel()->Canvas()->IsTrue3D();
  Invalidate();
}

// The printer is not touched here. ApplyOrientation passes the value on when the sheet is next
// laid out or printed.
void TPlotPreviewPanel::SetOrientation(TPlotPreviewPanelOrientation Value) {
  FOrientation = Value;
  Invalidate();
}

TRect TPlotPreviewPanel::PreviewRect(const TCustomPlotPanel* Panel) const {
  // The lookup uses find because operator[] would insert an entry for a panel that was never
  // drawn.
  auto It = FPreviewRects.find(Panel);
  return It == FPreviewRects.end() ? TRect() : It->second;
}

// ---- layout ------------------------------------------------------------------------------

void TPlotPreviewPanel::ApplyOrientation() {
  // With ppoDefault the printer keeps the orientation it already has.
  if (FOrientation == ppoDefault || !PlotPreviewPanel::HavePrinters()) return;
  TPrinter& P = Printer();
  // The sheet can be repainted in the middle of a job, since Print processes messages between
  // panels. The orientation is left alone until the job is over.
  if (P.Printing()) return;
  P.SetOrientation(FOrientation == ppoPortrait ? TPrinterOrientation::poPortrait
                                               : TPrinterOrientation::poLandscape);
}

void TPlotPreviewPanel::CalcPaperRect() {
  ApplyOrientation();
  // The sizes are 64-bit so that the cross products in the comparison below cannot overflow with
  // large printer pages.
  int64_t W = Screen->GetWidth(), H = Screen->GetHeight();
  if (PlotPreviewPanel::HavePrinters()) {
    try {
      // Both sizes are read before either is assigned. If the second read throws, W and H still
      // belong together as the screen's size.
      const int64_t PW = Printer().PageWidth(), PH = Printer().PageHeight();
      W = PW;
      H = PH;
    } catch (const EPrinter&) {
      // The sheet keeps the screen's aspect.
    }
  }
  const int32_t CW = GetWidth(), CH = GetHeight();
  // This compares W/H with CW/CH without dividing. A sheet narrower in shape than the window fills
  // the height: a 2100 x 2970 page in a 432 x 312 window gives N = 306, Top 3, Bottom 309, a width
  // of 216, and so Left 108 and Right 324.
  if (W * CH < H * CW) {
    const int32_t N = CH - Pixels::Round(CH / 50.0);
    PaperRect.Top = Pixels::Round(CH / 100.0);
    PaperRect.Bottom = PaperRect.Top + N;
    const int32_t PW = H <= 0 ? CW : MulDiv(N, static_cast<int32_t>(W), static_cast<int32_t>(H));
    PaperRect.Left = (CW - PW) / 2;
    PaperRect.Right = PaperRect.Left + PW;
  } else {
    // Here the width decides, also when both shapes are equal. A 2970 x 2100 page in the same 432
    // x 312 window gives N = 423, Left 4, Right 427, a height of 299, and so Top 6 and Bottom 305.
    const int32_t N = CW - Pixels::Round(CW / 50.0);
    PaperRect.Left = Pixels::Round(CW / 100.0);
    PaperRect.Right = PaperRect.Left + N;
    const int32_t PH = W <= 0 ? CH : MulDiv(N, static_cast<int32_t>(H), static_cast<int32_t>(W));
    PaperRect.Top = (CH - PH) / 2;
    PaperRect.Bottom = PaperRect.Top + PH;
  }
}

TRect TPlotPreviewPanel::PanelPaperRect(TCustomPlotPanel* Panel) {
  TRect M(15, 15, 15, 15);
  if (Panel) {
    // The proportional margins are worked out on the panel's own PrintMargins, which are read back
    // just below. Laying out the sheet is therefore not a pure query of the panel.
    if (Panel->PrintProportional && PlotPreviewPanel::HavePrinters())
      Panel->ProportionalPrintMargins(Panel->PrintMargins);
    M = Panel->PrintMargins;
  }
  const int32_t PW = PaperRect.Right - PaperRect.Left, PH = PaperRect.Bottom - PaperRect.Top;
  // Margins are percentages of the sheet, taken inwards from each edge. On a sheet from 108 to
  // 324, 216 wide, a margin of 15 is 32 pixels, giving Left 140 and Right 292. Opposite margins
  // adding up to over 100 give an inverted rectangle, which callers must expect.
  return TRect(PaperRect.Left + MulDiv(M.Left, PW, 100), PaperRect.Top + MulDiv(M.Top, PH, 100),
               PaperRect.Right - MulDiv(M.Right, PW, 100), PaperRect.Bottom - MulDiv(M.Bottom, PH, 100));
}

// ---- painting ------------------------------------------------------------------------------

void TPlotPreviewPanel::DrawContent(const TRect& Rect) {
  DrawFrame(Rect);
  Canvas()->ResetState();
  CalcPaperRect();
  // The handler may change PaperRect. It is called before the paper is drawn and the margins are
  // computed, so both follow its answer.
  if (OnGetPaperRect) OnGetPaperRect(this, PaperRect);
  DrawPaper();
  MarginRect = PanelPaperRect(GetPanel());
  {
    // The inner block ends the layout scope once the panels are drawn, before the margin lines and
    // OnAfterDraw.
    TPageLayoutScope Layout(OnPageLayout);
    if (OnPageLayout) LayOutPage(false);
    // Drawing runs from the last entry to the first, so the current panel, entry 0, comes out on
    // top where panels overlap.
    for (int32_t i = FPanels.Count() - 1; i >= 0; --i) DrawPanel(FPanels.Get(i));
  }
  // The lines are combined with the pixels already there, so they have to come after the paper and
  // the panels.
  if (Canvas()->Target) DrawMargins(*Canvas()->Target);
  Canvas()->ResetState();
  if (OnAfterDraw) OnAfterDraw(this);
}

void TPlotPreviewPanel::DrawPaper() {
  TPlotCanvas3D& C = *Canvas();
  C.Pen->SetStyle(psSolid);
  C.Pen->SetColor(clBlack);
  C.Pen->SetWidth(1);
  C.Pen->SetMode(pmCopy);
  C.Brush->SetStyle(bsSolid);
  C.Brush->SetColor(FPaperColor);
  C.RectangleRect(PaperRect);
  FPaperShadow->DrawRect(C, PaperRect);
}

void TPlotPreviewPanel::DrawPanel(TCustomPlotPanel* Panel) {
  const TRect R = PanelPaperRect(Panel);
  TRestore PrintingFlag(Panel->Printing, true);
  TPlotCanvas3D& C = *Canvas();
  // A panel that does not allow clipping may draw outside its margins, but still not beyond the
  // sheet.
  C.ClipRect(Panel->ClippingAllowed() ? R : PaperRect);
  // The destructor lifts the clip on the early return below and when drawing throws.
  struct TUnclip {
    TPlotCanvas3D& C;
    ~TUnclip() { C.Unclip(); }
  } Unclip{C};
  // The place is recorded even when no picture is drawn, so MouseDown can still select a panel
  // while images are hidden.
  FPreviewRects[Panel] = R;
  // A rectangle dragged inside out has no picture; nothing of zero or
  // negative size is made.
  if (!FShowImage || IsEmptyRect(R)) return;
  if (FAsBitmap)
    DrawPanelAsBitmap(Panel, R);
  else
    DrawPanelDirect(Panel, R);
}

void TPlotPreviewPanel::DrawPanelAsBitmap(TCustomPlotPanel* Panel, const TRect& R) {
  std::unique_ptr<TBitmap> Picture = RenderPanelBitmap(Panel);
  if (!Picture) return;
  // Smoothing scales the picture to its final size first, so it is then placed one to one.
  // Otherwise the canvas stretches it while drawing.
  if (FSmoothBitmap) {
    TBitmap Smooth(R.Right - R.Left, R.Bottom - R.Top);
    Smooth.Image() = Picture->Image()
                         .convertToFormat(QImage::Format_RGB32)
                         .scaled(R.Right - R.Left, R.Bottom - R.Top, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    Smooth.Modified();
    Canvas()->DrawGraphic(R.Left, R.Top, &Smooth);
  } else {
    Canvas()->StretchGraphic(R, Picture.get());
  }
}

void TPlotPreviewPanel::DrawPanelDirect(TCustomPlotPanel* Panel, const TRect& R) {
  const int32_t W = R.Right - R.Left, H = R.Bottom - R.Top;
  // The picture has the size of the band and its own origin at 0,0; only the final DrawGraphic
  // moves it to the place on the sheet.
  TBitmap Picture(W, H);
  TCanvas& PC = *Picture.GetCanvas();
  PC.Brush->SetStyle(bsSolid);
  PC.Brush->SetColor(clWhite);
  PC.FillRect(TRect(0, 0, W, H));
  DrawPanelUnbuffered(Panel, PC, W, H);
  Canvas()->DrawGraphic(R.Left, R.Top, &Picture);
}

void TPlotPreviewPanel::DrawPanelUnbuffered(TCustomPlotPanel* Panel, TCanvas& Target, int32_t W, int32_t H) {
  const bool Buffered = Panel->GetBufferedDisplay();
  Panel->SetBufferedDisplay(false);
  // The panel's own setting comes back even if PrintToCanvas throws.
  struct TRestoreBuffered {
    TCustomPlotPanel* P;
    bool V;
    ~TRestoreBuffered() { P->SetBufferedDisplay(V); }
  } Restore{Panel, Buffered};
  // Laid out as on the printed page: at the panel's own size under its print
  // scaling, mapped onto the band, so that the plot, the texts and the axes
  // take the same share of the sheet as of the paper.
  Panel->PrintToCanvas(Target, TRect(0, 0, W, H));
}

void TPlotPreviewPanel::LayOutPage(bool OnPrinter) {
  // Everything drawn falls outside the single pixel; the layout, texts measured
  // included, is the one the page gets, as the device mapping is the same.
  TBitmap Scratch(1, 1);
  for (int32_t i = FPanels.Count() - 1; i >= 0; --i) {
    TCustomPlotPanel* Panel = FPanels.Get(i);
    TRestore PrintingFlag(Panel->Printing, true);
    // Each route takes its rectangle from where the real drawing takes it: PrintPageRect for
    // paper, PanelPaperRect for the sheet. If one of them changes, the pass must change with it,
    // or the handler learns the wrong room.
    if (OnPrinter) {
      TRect Target;
      Panel->PrintPageRect(Target);
      if (!IsEmptyRect(Target)) Panel->PrintToCanvas(*Scratch.GetCanvas(), Target);
    } else {
      // The sheet lays a panel out as the printed page does, drawn or shown as a
      // picture alike.
      const TRect R = PanelPaperRect(Panel);
      // With images hidden DrawPanel draws no panel, so there is nothing to lay out beforehand.
      if (FShowImage && !IsEmptyRect(R))
        DrawPanelUnbuffered(Panel, *Scratch.GetCanvas(), R.Right - R.Left, R.Bottom - R.Top);
    }
  }
}

std::unique_ptr<TBitmap> TPlotPreviewPanel::RenderPanelBitmap(TCustomPlotPanel* Panel) {
  // The flag stays set until the bitmap is finished, because the return expression is evaluated
  // before the guard is destroyed.
  TRestore PrintingFlag(Panel->Printing, true);
  const TPrintScale Scale = Panel->ScalePrintRect(PanelPaperRect(Panel), Panel->PanelRect());
  // A null result means there is no room for a picture, and DrawPanelAsBitmap then draws nothing.
  if (Scale.Width <= 0 || Scale.Height <= 0) return nullptr;
  // Made at the size the panel is laid out at on the printed page; the sheet
  // stretches it into the band, so that it shows the page's proportions.
  const int32_t W = Scale.LogicalWidth, H = Scale.LogicalHeight;
  if (W <= 0 || H <= 0) return nullptr;
  TBMPExportFormat Format;
  Format.SetPanel(Panel);
  Format.Width = W;
  Format.Height = H;
  return Format.Bitmap();
}

void TPlotPreviewPanel::DrawMargins(TCanvas& Target) {
  if (!FMargins->GetVisible()) return;
  TDeviceContext* DC = Target.GetHandle();
  const TColor SavedColor = Target.Pen->GetColor();
  const TPenStyle SavedStyle = Target.Pen->GetStyle();
  const int32_t SavedWidth = Target.Pen->GetWidth();
  ApplyChartPen(*Target.Pen, *FMargins, FMargins->GetColor(), DC);
  // In this mode a second drawing of the same lines brings the old pixels back, which is how a
  // drag erases them. It is set after the chart pen has been applied to the target pen.
  Target.Pen->SetMode(pmNotXor);
  Target.Brush->SetStyle(bsClear);
  DC->SetBkMode(TRANSPARENT);
  const TRect& M = MarginRect;
  const TRect& P = PaperRect;
  // The lines cross the whole sheet, just outside the margin rectangle. With Left 140 and Right
  // 292 the vertical ones stand at x = 139 and x = 292, the right edge being exclusive.
  const std::array<std::array<int32_t, 4>, 4> Lines{{{M.Left - 1, P.Top + 1, M.Left - 1, P.Bottom},
                                                     {M.Right, P.Top + 1, M.Right, P.Bottom},
                                                     {P.Left + 1, M.Top - 1, P.Right, M.Top - 1},
                                                     {P.Left + 1, M.Bottom, P.Right, M.Bottom}}};
  for (const auto& L : Lines) {
    Target.MoveTo(L[0], L[1]);
    Target.LineTo(L[2], L[3]);
  }
  DC->SetBkMode(OPAQUE);
  // Colour, style and width return to their saved values, while the mode is set to pmCopy whatever
  // it was before.
  Target.Pen->SetMode(pmCopy);
  Target.Pen->SetColor(SavedColor);
  Target.Pen->SetStyle(SavedStyle);
  Target.Pen->SetWidth(SavedWidth);
}

void TPlotPreviewPanel::DrawMarginsOnWindow() {
  if (WindowCanvas) DrawMargins(*WindowCanvas);
}

// ---- mouse ------------------------------------------------------------------------------------

int32_t TPlotPreviewPanel::HitTest(int32_t X, int32_t Y) const {
  constexpr int32_t Tolerance = 4;
  const TRect& M = MarginRect;
  // Only the distance to the line counts, not the position along it, so a margin can be gripped
  // anywhere on its length. With Left 140, any X from 136 to 144 hits it.
  const bool L = std::abs(X - M.Left) <= Tolerance, R = std::abs(X - M.Right) <= Tolerance;
  const bool T = std::abs(Y - M.Top) <= Tolerance, B = std::abs(Y - M.Bottom) <= Tolerance;
  int32_t Code = 0;
  // Corners are tested first, since near a corner both single-edge tests hold as well and would
  // hide it.
  if (L && T)
    Code = 6;
  else if (L && B)
    Code = 8;
  else if (R && T)
    Code = 7;
  else if (R && B)
    Code = 9;
  else if (L)
    Code = 1;
  else if (R)
    Code = 3;
  else if (T)
    Code = 2;
  else if (B)
    Code = 4;
  else if (AllowMove && X > M.Left && X < M.Right && Y > M.Top && Y < M.Bottom)
    return 5;
  // AllowResize governs the edges and corners, AllowMove only the inside. With resizing off, a
  // point within the tolerance of an edge gives 0, not a move.
  return AllowResize ? Code : 0;
}

void TPlotPreviewPanel::SetCursorFor(int32_t Code) {
  // The table is indexed by the HitTest code. Opposite corners share a diagonal: 6 and 9 use one
  // cursor, 7 and 8 the other.
  static constexpr TCursor Cursors[10] = {crDefault, crHSplit,   crVSplit,   crHSplit,   crVSplit,
                                          PlotProcs::crPlotHand, crSizeNWSE, crSizeNESW, crSizeNESW, crSizeNWSE};
  const TCursor C = Cursors[std::clamp(Code, 0, 9)];
  // OnCursorChange fires only on a real change, not on each mouse move.
  if (C == FCursor) return;
  FCursor = C;
  if (OnCursorChange) OnCursorChange(C);
}

void TPlotPreviewPanel::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  for (int32_t i = FPanels.Count() - 1; i >= 0; --i) {
    TCustomPlotPanel* P = FPanels.Get(i);
    if (!PointInRectXY(PreviewRect(P), X, Y)) continue;
    // The margin rectangle switches to the clicked panel before HitTest runs below, so the drag
    // grips that panel's lines.
    MarginRect = PanelPaperRect(P);
    // Entry 0 is the current panel, so swapping makes the clicked one current.
    if (i != 0) FPanels.Exchange(0, i);
    break;
  }
  // A right click may still change the current panel above, but it starts no drag.
  if (Button == TMouseButton::mbRight) return;
  TCustomPlotPanelExtended::MouseDown(Button, Shift, X, Y);
  DragCode = HitTest(X, Y);
  if (DragCode == 5) {
    // Only a move needs its starting point; edges and corners take the mouse position itself.
    DragStartPoint = TPoint(X, Y);
    DragStartRect = MarginRect;
  }
}

void TPlotPreviewPanel::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TCustomPlotPanelExtended::MouseMove(Shift, X, Y);
  if (Shift.Contains(TShiftStateItem::ssRight)) return;
  // A drag pauses while the mouse is off the sheet and goes on when it returns, as DragCode stays
  // set.
  if (!PointInRectXY(PaperRect, X, Y)) return;
  if (DragCode == 0) {
    MarginRect = PanelPaperRect(GetPanel());
    SetCursorFor(HitTest(X, Y));
    return;
  }
  // The old lines must be erased before DragTo changes MarginRect, and drawn again afterwards at
  // the new place. Any other order leaves stray lines on the window.
  if (!DragImage) DrawMarginsOnWindow();
  DragTo(X, Y);
  if (GetPanel()) MarginsFromRect();
  if (DragImage)
    Invalidate();
  else
    DrawMarginsOnWindow();
}

void TPlotPreviewPanel::DragTo(int32_t X, int32_t Y) {
  // The mouse stays on the sheet. An edge follows it even past the opposite edge (the
  // panel then has no place on the page and is left out until the edge comes back);
  // a moved rectangle keeps its size and may leave the sheet in part; a corner stops
  // at the paper and before the opposite edges.
  const TRect& P = PaperRect;
  TRect& M = MarginRect;
  switch (DragCode) {
    case 1: M.Left = X; break;
    case 2: M.Top = Y; break;
    case 3: M.Right = X; break;
    case 4: M.Bottom = Y; break;
    case 5: {
      const TRect& S = DragStartRect;
      const int32_t DX = X - DragStartPoint.X, DY = Y - DragStartPoint.Y;
      // The position is worked out from the start of the drag, not from the last step. A repaint
      // rebuilds MarginRect from margins rounded to whole percents, and such roundings would
      // otherwise add up.
      M = TRect(S.Left + DX, S.Top + DY, S.Right + DX, S.Bottom + DY);
      break;
    }
    case 6:
      // A corner step is taken whole or not at all: if either coordinate is out of range, both
      // stay as they were. The strict comparisons with the opposite edges keep the rectangle from
      // becoming empty.
      if (P.Left <= X && X < M.Right && P.Top <= Y && Y < M.Bottom) M = TRect(X, Y, M.Right, M.Bottom);
      break;
    case 7:
      if (M.Left < X && X <= P.Right && P.Top <= Y && Y < M.Bottom) M = TRect(M.Left, Y, X, M.Bottom);
      break;
    case 8:
      if (P.Left <= X && X < M.Right && M.Top < Y && Y <= P.Bottom) M = TRect(X, M.Top, M.Right, Y);
      break;
    case 9:
      if (M.Left < X && X <= P.Right && M.Top < Y && Y <= P.Bottom) M = TRect(M.Left, M.Top, X, Y);
      break;
    default: break;
  }
}

void TPlotPreviewPanel::MarginsFromRect() {
  const TRect& P = PaperRect;
  const TRect& M = MarginRect;
  // At least 1 is used as divisor, so a sheet without extent causes no division by zero.
  const double PW = std::max(1, P.Right - P.Left), PH = std::max(1, P.Bottom - P.Top);
  // This reverses PanelPaperRect, in whole percents. On a sheet from 108 to 324, Left 150 gives 42
  // * 100 / 216 = 19.4, stored as 19, and the next layout puts the edge at 149. A rectangle moved
  // partly off the sheet gives a negative margin.
  const TRect N(Pixels::Round((M.Left - P.Left) * 100.0 / PW), Pixels::Round((M.Top - P.Top) * 100.0 / PH),
                Pixels::Round((P.Right - M.Right) * 100.0 / PW), Pixels::Round((P.Bottom - M.Bottom) * 100.0 / PH));
  TCustomPlotPanel* Current = GetPanel();
  // With proportional margins still on, the next PanelPaperRect would recompute the margins and
  // undo the drag. The true passed to OnChangeMargins reports the same change to the listener.
  Current->PrintProportional = false;
  Current->PrintMargins = N;
  if (OnChangeMargins) OnChangeMargins(this, true, N);
}

void TPlotPreviewPanel::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (Button == TMouseButton::mbRight) return;
  TCustomPlotPanelExtended::MouseUp(Button, Shift, X, Y);
  if (DragCode != 0) {
    DragCode = 0;
    // Without DragImage only the lines moved so far, and the panel is redrawn in its new place
    // now. With it, each move has already asked for a repaint.
    if (!DragImage) Invalidate();
  }
}

// ---- printing ------------------------------------------------------------------------------------

void TPlotPreviewPanel::Print() {
  if (FPanels.Count() == 0) return;
  Forms::TCursorGuard Hourglass(crHourGlass);
  ApplyOrientation();
  TPrinter& P = Printer();
  P.Title = Title;
  // An empty Title falls back to the name of the current panel.
  if (P.Title.empty()) P.Title = GetPanel()->GetName();
  // The job is started outside the try block, so a failure to start goes straight to the caller
  // without an Abort.
  P.BeginDoc();
  try {
    // The scope lasts to the end of the try block: the handler hears of the end after EndDoc, or,
    // on an error, before Abort.
    TPageLayoutScope Layout(OnPageLayout);
    if (OnPageLayout) LayOutPage(true);
    for (int32_t i = FPanels.Count() - 1; i >= 0; --i) {
      // Pending messages may have freed a panel meanwhile.
      if (i >= FPanels.Count()) continue;
      TCustomPlotPanel* Panel = FPanels.Get(i);
      TRect Target;
      Panel->PrintPageRect(Target);
      // Drawn on the printer's canvas under the panel's print scaling, so
      // lines and texts come out at the printer's resolution.
      if (!IsEmptyRect(Target)) Panel->PrintToCanvas(*P.Canvas(), Target);
      // Handlers run here may change the panel list, which is why the count and the entry are read
      // afresh on each turn.
      Application->ProcessMessages();
    }
    // This is fired before EndDoc, while the page can still be drawn on.
    if (OnAfterDraw) OnAfterDraw(this);
    P.EndDoc();
  } catch (...) {
    P.Abort();
    // EndDoc follows only if the printer still reports a job after Abort. The error then goes on
    // to the caller.
    if (P.Printing()) P.EndDoc();
    throw;
  }
}
