/*
 * Draws the items of a combo box through DrawItem, both those handed over by the callback set in
 * CreateWidget and the closed box in PaintOverlay. Both ways lead to PaintItem, which sets font
 * and colours and points FCanvas at the target for the length of the call. Outside a paint FCanvas
 * is the canvas of a 1 by 1 scratch bitmap, so there is always one to use.
 */
#include "platform/ui/OwnerDrawCombo.h"

#include "platform/ui/Forms.h"
#include "platform/ui/OwnerDrawItems.h"
#include "platform/ui/QtBridge.h"

#include <QComboBox>

KV_CLASS_IMPL(TOwnerDrawComboBox, TComboBox) {}

TOwnerDrawComboBox::TOwnerDrawComboBox(TComponent* AOwner) : TComboBox(AOwner), FScratch(std::make_unique<TBitmap>(1, 1)) {
  Style = TComboBoxStyle::csOwnerDrawFixed;
  FCanvas = FScratch->GetCanvas();
}

TOwnerDrawComboBox::~TOwnerDrawComboBox() = default;

void TOwnerDrawComboBox::SetItemHeight(int Value) {
  if (Value < 1 || Value == FItemHeight) return;
  FItemHeight = Value;
  Invalidate();
}

TRect TOwnerDrawComboBox::EditRect() const {
  // The box's frame and the drop-down button, as the platform lays them out.
  constexpr int Frame = 3, ButtonWidth = 17;
  // A box of 100 by 24 gives the rectangle 3, 3, 80, 21. The lower limits keep right and bottom
  // from falling before left and top in a very small box.
  return TRect(Frame, Frame, std::max(Frame, GetWidth() - Frame - ButtonWidth), std::max(Frame, GetHeight() - Frame));
}

void TOwnerDrawComboBox::PaintItem(TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
  TCanvas* saved = FCanvas;
  FCanvas = &Canvas;
  // Puts the former canvas back even when DrawItem throws, and lets paints nest.
  struct TRestoreCanvas {
    TCanvas*& Ref;
    TCanvas* Saved;
    ~TRestoreCanvas() { Ref = Saved; }
  } restore{FCanvas, saved};
  Canvas.Font->Assign(*GetFont());
  const bool selected = State.Contains(TOwnerDrawStateItem::odSelected);
  Canvas.Brush->SetColor(selected ? clHighlight : GetColor());
  Canvas.Brush->SetStyle(bsSolid);
  if (selected) Canvas.Font->SetColor(clHighlightText);
  // Set after the highlight choice, so lines take the same colour as the text.
  Canvas.Pen->SetColor(Canvas.Font->GetColor());
  DrawItem(Index, Rect, State);
}

void TOwnerDrawComboBox::DrawItem(int Index, const TRect& Rect, TOwnerDrawState) {
  FCanvas->FillRect(Rect);
  // An index outside the list, such as -1 for no selection, gets the background alone.
  if (Index >= 0 && Index < Items()->Count()) FCanvas->TextOut(Rect.Left + 2, Rect.Top, Items()->Get(Index));
}

QWidget* TOwnerDrawComboBox::CreateWidget(QWidget* ParentWidget) {
  QWidget* w = TComboBox::CreateWidget(ParentWidget);
  auto* combo = static_cast<QComboBox*>(w);
  // Each item is handed to DrawItem through an off-screen bitmap.
  OwnerDrawItems::Install(this, combo, [this] { return GetItemHeight(); },
                          [this](TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
                            PaintItem(Canvas, Index, Rect, State);
                          });
  return w;
}

void TOwnerDrawComboBox::InitWidget() {
  TComboBox::InitWidget();
  // An editable box would show a line edit in place of the drawn item.
  static_cast<QComboBox*>(FWidget)->setEditable(false);
}

void TOwnerDrawComboBox::PaintOverlay(TCanvas& Canvas) {
  // odSelected is left out, so the closed box keeps its normal colours even with the focus.
  TOwnerDrawState state{TOwnerDrawStateItem::odComboBoxEdit};
  if (!GetEnabled()) state.Include(TOwnerDrawStateItem::odDisabled);
  if (Focused()) state.Include(TOwnerDrawStateItem::odFocused);
  PaintItem(Canvas, GetItemIndex(), EditRect(), state);
}
