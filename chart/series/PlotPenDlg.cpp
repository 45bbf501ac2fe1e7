// The pen dialog, the pen button and the shared editor routines.
#include "chart/series/PlotPenDlg.h"

#include <algorithm>
#include <cstdlib>

#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotProcs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/OwnerDrawItems.h"
#include "platform/ui/Dialogs.h"

namespace {

// Makes a control owned by the form that Parent sits on, or by Parent itself when there is no
// form, so the caller keeps a plain pointer and frees nothing.
template <class T>
T* Make(TWinControl* Parent, const char* Name, int32_t L, int32_t T_, int32_t W, int32_t H) {
  T* C = Create<T>(Parent->GetParentForm() ? static_cast<TComponent*>(Parent->GetParentForm()) : Parent);
  C->SetName(Name);
  C->SetParent(Parent);
  C->SetBounds(L, T_, W, H);
  return C;
}

}  // namespace

// ============================================================================
// Style list
// ============================================================================

KV_CLASS_IMPL(TPenStyleCombo, TComboFlat) {}

TPenStyleCombo::TPenStyleCombo(TComponent* Owner) : TComboFlat(Owner) {
  Style = TComboBoxStyle::csOwnerDrawFixed;
  ItemHeight = 16;
}

// A box of 145 by 22 gives (3, 3, 125, 19): the right edge is 145 - 3 - 17. The max calls keep the
// rectangle empty instead of inverted when the box is smaller than its frame and button.
TRect TPenStyleCombo::EditRect() const {
  // Inside the box's frame, left of the drop-down button.
  constexpr int32_t Frame = 3, ButtonWidth = 17;
  return TRect(Frame, Frame, std::max(Frame, GetWidth() - Frame - ButtonWidth), std::max(Frame, GetHeight() - Frame));
}

QWidget* TPenStyleCombo::CreateWidget(QWidget* ParentWidget) {
  QWidget* W = TComboFlat::CreateWidget(ParentWidget);
  // Both callbacks read their members at call time, because OnDrawItem is assigned after the combo
  // is constructed. The full draw state is reduced to the one flag OnDrawItem takes.
  OwnerDrawItems::Install(
      this, W, [this] { return ItemHeight; },
      [this](TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State) {
        if (OnDrawItem) OnDrawItem(Canvas, Index, Rect, State.Contains(TOwnerDrawStateItem::odSelected));
      });
  return W;
}

// Paints the closed box with the same OnDrawItem as the drop-down, but never as selected. With no
// current item (index -1) nothing is drawn over the box.
void TPenStyleCombo::PaintOverlay(TCanvas& Canvas) {
  const int32_t I = GetItemIndex();
  if (OnDrawItem && I >= 0 && I < Items()->Count()) {
    // CBStyleDrawItem sets just the font's colour, so the face and size have to come from the
    // control here.
    Canvas.Font->Assign(*GetFont());
    OnDrawItem(Canvas, I, EditRect(), false);
  }
  // PaintsOverlay is overridden to true in this class, so the base class is asked explicitly
  // whether it has an overlay of its own.
  if (TComboFlat::PaintsOverlay()) TComboFlat::PaintOverlay(Canvas);
}

void TPenStyleCombo::PaintItems(TBitmap& Bitmap) {
  const int32_t N = Items()->Count();
  // The size is at least 1 by 1 even for an empty list. Five items give a height of 80, with item
  // 2 between 32 and 48.
  Bitmap.SetSize(std::max(1, GetWidth()), std::max(1, N * 16));
  for (int32_t i = 0; i < N; ++i)
    if (OnDrawItem) OnDrawItem(*Bitmap.GetCanvas(), i, TRect(0, i * 16, GetWidth(), (i + 1) * 16), i == GetItemIndex());
}

// ============================================================================
// Pen dialog
// ============================================================================

KV_CLASS_IMPL(TPenDialog, TForm) {}

// Builds the controls first and attaches the handlers last, so filling the lists here runs none of
// them. The pen is not needed yet: FormShow reads EditedPen, which must be set before the dialog
// is shown.
TPenDialog::TPenDialog(TComponent* Owner) : TForm(Owner) {
  SetName("PenDialog");
  SetCaption("Border Editor");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(294);
  SetClientHeight(147);
  CBVisible = Make<TCheckBox>(this, "CBVisible", 8, 8, 97, 17);
  CBVisible->SetCaption("&Visible");
  CBStyle = Make<TPenStyleCombo>(this, "CBStyle", 8, 32, 145, 22);
  // The order matters: FormShow and CBStyleChange cast the item index straight to TPenStyle and
  // back.
  for (const char* S : {"Solid", "Dash", "Dot", "Dash Dot", "Dash Dot Dot"}) CBStyle->Items()->Add(S);
  LWidth = Make<TLabel>(this, "LWidth", 8, 66, 35, 13);
  LWidth->SetCaption("&Width:");
  SEWidth = Make<TEdit>(this, "SEWidth", 48, 62, 41, 21);
  UDWidth = Make<TUpDown>(this, "UDWidth", 89, 62, 15, 21);
  UDWidth->SetMin(1);
  UDWidth->SetMax(100);
  UDWidth->SetAssociate(SEWidth);
  LWidth->FocusControl = SEWidth;
  BColor = Make<TButtonColor>(this, "BColor", 176, 8, 105, 25);
  BColor->SetCaption("&Color...");
  CBEndStyle = Make<TComboFlat>(this, "CBEndStyle", 176, 62, 105, 21);
  // These indexes are cast to TPenEndStyle, so the order must match that enumeration as well.
  for (const char* S : {"Round", "Square", "Flat"}) CBEndStyle->Items()->Add(S);
  BOk = Make<TButton>(this, "BOk", 128, 112, 75, 25);
  BOk->SetCaption("OK");
  BOk->Default = true;
  BOk->ModalResult = mrOk;
  BCancel = Make<TButton>(this, "BCancel", 208, 112, 75, 25);
  BCancel->SetCaption("Cancel");
  // No ModalResult is set here: BCancelClick has to restore the pen first and then closes the
  // dialog itself.
  BCancel->Cancel = true;

  OnShow = [this](TObject* S) { FormShow(S); };
  SEWidth->OnChange = [this](TObject* S) { SEWidthChange(S); };
  CBStyle->OnChange = [this](TObject* S) { CBStyleChange(S); };
  CBStyle->OnDrawItem = [this](TCanvas& C, int32_t I, const TRect& R, bool Sel) { CBStyleDrawItem(C, I, R, Sel); };
  CBEndStyle->OnChange = [this](TObject* S) { CBEndStyleChange(S); };
  CBVisible->OnClick = [this](TObject* S) { CBVisibleClick(S); };
  BColor->OnClick = [this](TObject* S) { BColorClick(S); };
  BCancel->OnClick = [this](TObject* S) { BCancelClick(S); };
}

TPenDialog::~TPenDialog() = default;

// Takes a snapshot of the pen for Cancel, then fills the controls from it. A TChartPen offers
// visibility, small dots and end style; for a plain TPen the visibility box is hidden and the
// colour button reads the colour through a callback.
void TPenDialog::FormShow(TObject*) {
  // While this is false, SEWidthChange and CBVisibleClick return at once, so filling the controls
  // does not write back to the pen.
  FShowing = false;
  if (EditedPen) {
    SavedPen = std::make_unique<TChartPen>();
    if (TChartPen* P = ChartPen())
      SavedPen->Assign(P);
    else
      SavedPen->AssignPen(*EditedPen);
    if (TChartPen* P = ChartPen()) {
      CBVisible->SetChecked(P->GetVisible());
      SavedPen->SetVisibleField(CBVisible->GetChecked());
      // The count test adds the sixth item once, even if the dialog is shown again. Other methods
      // recognise the small dots entry by the same count of 6.
      if (PlotCanvas::ExtendedPens && CBStyle->Items()->Count() == 5)
        CBStyle->Items()->Add(PlotConst::MsgSmallDots);
      if (P->GetSmallDots()) {
        CBStyle->SetItemIndex(CBStyle->Items()->Count() - 1);
        UDWidth->SetEnabled(false);
        SEWidth->SetEnabled(false);
      } else {
        CBStyle->SetItemIndex(static_cast<int32_t>(P->GetStyle()));
      }
      if (PlotCanvas::ExtendedPens)
        CBEndStyle->SetItemIndex(static_cast<int32_t>(P->GetEndStyle()));
      else
        CBEndStyle->Hide();
      BColor->LinkProperty(P, "Color");
    } else {
      CBVisible->Hide();
      CBStyle->SetItemIndex(static_cast<int32_t>(EditedPen->GetStyle()));
      // The callback holds the pen pointer itself and reads the current colour on each call, so
      // the pen must outlive the button's use of it.
      TPen* Pen = EditedPen;
      BColor->GetColorProc = [Pen] { return Pen->GetColor(); };
    }
    UDWidth->SetPosition(EditedPen->GetWidth());
    UpdateStyleEnabled();
  }
  PlotProcs::TranslateControl(this);
  // Reset after the controls are filled, so that a change event raised on the way does not count
  // as an edit.
  PenChanged = false;
  FShowing = true;
}

// Without extended pens a style can be chosen at width 1 alone: going from 1 to 2 disables the
// list, going back enables it.
void TPenDialog::UpdateStyleEnabled() {
  if (!PlotCanvas::ExtendedPens && EditedPen) CBStyle->SetEnabled(EditedPen->GetWidth() == 1);
}

// The width comes from the up-down, which keeps it within 1 to 100, and not from the text. Like
// the other handlers it writes to the live pen at once; Cancel undoes it from SavedPen.
void TPenDialog::SEWidthChange(TObject*) {
  if (!FShowing || !EditedPen) return;
  EditedPen->SetWidth(UDWidth->GetPosition());
  UpdateStyleEnabled();
  PenChanged = true;
}

void TPenDialog::CBStyleChange(TObject*) {
  if (!EditedPen) return;
  const int32_t I = CBStyle->GetItemIndex();
  if (I < 0) return;
  TChartPen* P = ChartPen();
  // Index 5 is no TPenStyle but the small dots flag, which exists on a TChartPen alone. Small dots
  // have no adjustable width, so the width controls are disabled until another style is picked.
  if (P && PlotCanvas::ExtendedPens && CBStyle->Items()->Count() == 6 && I == 5) {
    P->SetSmallDots(true);
    UDWidth->SetEnabled(false);
    SEWidth->SetEnabled(false);
  } else {
    // Indexes 0 to 4 are the style's ordinals: picking "Dot" stores TPenStyle 2, clears small dots
    // and enables the width again.
    EditedPen->SetStyle(static_cast<TPenStyle>(I));
    if (P) P->SetSmallDots(false);
    UDWidth->SetEnabled(true);
    SEWidth->SetEnabled(true);
  }
  PenChanged = true;
}

void TPenDialog::CBStyleDrawItem(TCanvas& Canvas, int32_t Index, const TRect& Rect, bool Selected) {
  Canvas.Brush->SetStyle(bsSolid);
  // System colours are resolved to RGB so that the comparison with the pen's colour below is by
  // actual value.
  const TColor Back = ColorToRGB(Selected ? clHighlight : CBStyle->GetColor());
  Canvas.Brush->SetColor(Back);
  Canvas.FillRect(Rect);
  TColor PenColor = EditedPen ? EditedPen->GetColor() : clBlack;
  // A pen in the background's own colour would be invisible: white on white is drawn black, any
  // other match is drawn white.
  if (ColorToRGB(PenColor) == Back) PenColor = ColorToRGB(PenColor) == clWhite ? clBlack : clWhite;
  const bool SmallDots = Index == 5 && CBStyle->Items()->Count() == 6;
  if (SmallDots) {
    Canvas.Pen->SetHandle(MakeDottedPenHandle(PenColor, 0));
  } else {
    Canvas.Pen->SetColor(PenColor);
    Canvas.Pen->SetWidth(1);
    Canvas.Pen->SetStyle(static_cast<TPenStyle>(std::clamp(Index, 0, 4)));
  }
  // The sample runs from 2 to 30 pixels at half of the 16-pixel row; the text starts at 34, clear
  // of it.
  Canvas.MoveTo(Rect.Left + 2, Rect.Top + 8);
  Canvas.LineTo(Rect.Left + 30, Rect.Top + 8);
  Canvas.Pen->SetStyle(psSolid);
  // A clear brush keeps the text from painting its own box over the row's background.
  Canvas.Brush->SetStyle(bsClear);
  Canvas.Font->SetColor(Selected ? clHighlightText : clWindowText);
  Canvas.TextOut(Rect.Left + 34, Rect.Top + 2, CBStyle->Items()->Strings(Index));
}

// Applies to a TChartPen alone, as a plain pen has no end style here; an index of -1 is ignored.
void TPenDialog::CBEndStyleChange(TObject*) {
  if (TChartPen* P = ChartPen(); P && CBEndStyle->GetItemIndex() >= 0) {
    P->SetEndStyle(static_cast<TPenEndStyle>(CBEndStyle->GetItemIndex()));
    PenChanged = true;
  }
}

void TPenDialog::CBVisibleClick(TObject*) {
  if (!FShowing) return;
  if (TChartPen* P = ChartPen()) {
    P->SetVisible(CBVisible->GetChecked());
    PenChanged = true;
  }
}

void TPenDialog::BColorClick(TObject*) {
  // A plain pen has no property to link: the button's own colour is copied.
  if (EditedPen && !ChartPen()) EditedPen->SetColor(BColor->OwnColor);
  // The style samples are drawn in the pen's colour, so the list has to repaint.
  CBStyle->Invalidate();
  PenChanged = true;
}

// Edits went straight to the pen, so cancelling means copying the snapshot back. When nothing was
// changed the pen is left alone and its OnChange is not called from here.
void TPenDialog::BCancelClick(TObject*) {
  if (PenChanged && EditedPen && SavedPen) {
    if (TChartPen* P = ChartPen()) {
      P->Assign(SavedPen.get());
      P->SetVisible(SavedPen->GetVisible());
    } else {
      EditedPen->Assign(*SavedPen);
    }
    // Called explicitly after the restore, so that the pen's listener sees the final values,
    // visibility included.
    if (EditedPen->OnChange) EditedPen->OnChange(EditedPen);
  }
  SetModalResult(mrCancel);
}

// ============================================================================
// Pen button
// ============================================================================

KV_CLASS_IMPL(TButtonPen, TPlotButton) {}

TButtonPen::TButtonPen(TComponent* Owner) : TPlotButton(Owner) {}

void TButtonPen::BindPen(TChartPen* Pen) {
  LinkProperty(Pen, "");
  Invalidate();
}

// Null when nothing is linked or the linked object is not a TChartPen; Click and DrawSymbol both
// test for that.
TChartPen* TButtonPen::GetPen() const { return dynamic_cast<TChartPen*>(LinkedObject); }

// Creates the dialog on first request. The handler already in OnDestroy is kept and run first,
// then FDialog is cleared, so the button holds no pointer to a destroyed dialog.
TPenDialog* TButtonPen::GetDialog() {
  if (!FDialog) {
    FDialog = PlotPenDlg::CreatePenDialog(this, GetPen(), HideColorButton);
    FChainedDestroy = FDialog->OnDestroy;
    FDialog->OnDestroy = [this](TObject* Sender) {
      if (FChainedDestroy) FChainedDestroy(Sender);
      FDialog = nullptr;
    };
  }
  return FDialog;
}

// Without a pen this is an ordinary button click. With one, the base click runs after OK alone, so
// an OnClick handler finds the pen already edited; after Cancel it is not reached.
void TButtonPen::Click() {
  if (!GetPen()) {
    TPlotButton::Click();
    return;
  }
  TPenDialog* D = GetDialog();
  const bool Ok = D->ShowModal() == mrOk;
  if (Ok) {
    Repaint();
    TPlotButton::Click();
  }
  // Tested again because the dialog's OnDestroy may have cleared the pointer during the modal
  // loop.
  if (FDialog) FDialog->Free();
  FDialog = nullptr;
}

void TButtonPen::DrawSymbol(TPlotCanvas& Canvas) {
  TChartPen* Pen = GetPen();
  if (!GetEnabled() || !Pen) return;
  Canvas.Brush->SetStyle(bsClear);
  // A copy carries the width limit, so the linked pen stays untouched.
  TChartPen Sample;
  Sample.Assign(Pen);
  if (Sample.GetWidth() > 6) Sample.SetWidth(6);
  Canvas.UsePen(Sample);
  const int32_t Y = GetHeight() / 2;
  // The line is 11 pixels long and ends 6 from the right edge: on a button of 75 by 25 it runs
  // from 58 to 69 at height 12.
  Canvas.MoveTo(GetWidth() - 17, Y);
  Canvas.LineTo(GetWidth() - 6, Y);
}

// ============================================================================
// Shared routines
// ============================================================================

namespace PlotPenDlg {

// Anything that is not a control, or has no form, is returned unchanged, null included.
TComponent* ParentFormOf(TComponent* Control) {
  auto* C = dynamic_cast<TControl*>(Control);
  if (!C) return Control;
  TForm* F = C->GetParentForm();
  return F ? F : Control;
}

// Creates the form from its class reference. With an owner it is owned by, and centred on, the
// owner's form; without one it is centred on the screen and the caller has to free it.
TForm* CreateEditorDialog(TClass FormClass, TComponent* Owner) {
  TComponent* FormOwner = Owner ? ParentFormOf(Owner) : nullptr;
  auto* Form = dynamic_cast<TForm*>(FormClass->CreateInstance(FormOwner));
  if (!Form) throw EInvalidOperation("Cannot create an instance of " + FormClass->ClassName());
  Form->SetAlign(TAlign::alNone);
  Form->Position = FormOwner ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter;
  Form->SetBorderStyle(TFormBorderStyle::bsDialog);
  return Form;
}

TPenDialog* CreatePenDialog(TComponent* Owner, TPen* Pen, bool HideColor) {
  auto* D = CreateEditorDialogOf<TPenDialog>(Owner);
  D->EditedPen = Pen;
  if (HideColor) D->BColor->Hide();
  return D;
}

// The result merely reports how the dialog ended: on OK the pen already holds the edits, on Cancel
// the dialog has restored it.
bool EditPenModal(TComponent* Owner, TPen* Pen, bool HideColor) {
  TPenDialog* D = CreatePenDialog(Owner, Pen, HideColor);
  const bool Ok = D->ShowModal() == mrOk;
  D->Free();
  return Ok;
}

void SetControlsVisible(bool Visible, const std::vector<TControl*>& Controls) {
  for (TControl* C : Controls)
    if (C) C->SetVisible(Visible);
}

bool AskYesNo(const std::string& Message, TControl* Control) {
  // Replaces a busy cursor that may be showing while the question is open; it is not put back
  // afterwards.
  Screen->SetCursor(crDefault);
  const std::vector<TMsgDlgBtn> Buttons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
  if (!Control) return Dialogs::MessageDlg(Message, TMsgDlgType::mtConfirmation, Buttons) == mrYes;
  // The offset is in the control's client coordinates, so the question opens near its top left
  // corner.
  const TPoint P = Control->ClientToScreen(TPoint(20, 30));
  return Dialogs::MessageDlgPos(Message, TMsgDlgType::mtConfirmation, Buttons, 0, P.X, P.Y) == mrYes;
}

bool ConfirmDelete(const std::string& Name, TControl* Control) {
  return AskYesNo(SysUtils::Format("Delete %s ?", {Name}), Control);
}

void EmbedEditorForm(TForm* Form, TWinControl* Parent, TObject* Object) {
  Form->ParentColor = true;
  Form->Position = TPosition::poDesigned;
  Form->SetBorderStyle(TFormBorderStyle::bsNone);
  // The edited object travels as a bare pointer in Tag, without ownership; TEditorPage::Edited
  // reads it back from there.
  Form->Tag = reinterpret_cast<intptr_t>(Object);
  Form->SetParent(Parent);
  // The parent is made visible while the form is placed and shown, then gets its former state
  // back, so embedding into a hidden page does not reveal it.
  const bool WasVisible = Parent->GetVisible();
  Parent->SetVisible(true);
  Form->SetLeft(4);
  // Half the height difference, at most 4: a parent of 300 gives 2 for a form of 296 and 4 for one
  // of 200. The absolute value keeps the top from going negative when the form is taller.
  Form->SetTop(std::min(4, std::abs(Parent->GetClientHeight() - Form->GetClientHeight()) / 2));
  Form->Show();
  Parent->SetVisible(WasVisible);
}

void EmbedEditorInTab(TForm* Form, TTabSheet* Tab, TObject* Object) { EmbedEditorForm(Form, Tab, Object); }

void FillFormatList(TStrings* Items) {
  Items->Add(PlotConst::MsgDefValueFormat);
  for (const char* S : {"0", "0.0", "0.#", "#.#", "#,##0.00;(#,##0.00)", "00e-0"}) Items->Add(S);
  // Yields #.0 "x10" E+0, where the quotes make x10 literal text in the format.
  Items->Add(std::string("#.0 ") + '"' + "x10" + '"' + " E+0");
  Items->Add("#.# x10E-#");
}

void LoadUpDownArrows(TBitmap* Up, TBitmap* Down) {
  if (Up) PlotProcs::LoadResBitmap(*Up, "PlotArrowUp", "");
  if (Down) PlotProcs::LoadResBitmap(*Down, "PlotArrowDown", "");
}

// Copies first, in list order, and deletes in a second pass, since selection is looked up by
// index. With items 1 and 3 selected, 3 is deleted before 1, so the lower index still points at
// the right item.
void MoveSelectedItems(TListBox* Source, TListBox* Target) {
  TStrings* S = Source->Items();
  for (int32_t i = 0; i < S->Count(); ++i)
    if (Source->GetSelected(i)) Target->Items()->AddObject(S->Strings(i), S->Objects(i));
  for (int32_t i = S->Count() - 1; i >= 0; --i)
    if (Source->GetSelected(i)) S->Delete(i);
}

// The lists must be different: adding to the list being walked would raise the count the loop runs
// to.
void MoveAllItems(TStrings* Source, TStrings* Target) {
  for (int32_t i = 0; i < Source->Count(); ++i) Target->AddObject(Source->Strings(i), Source->Objects(i));
  Source->Clear();
}

// Built on the first call and shared afterwards, so the reference stays valid. crPlotHand is not
// in the table, which is why the lookups and FillCursorCombo treat it separately.
const std::vector<std::pair<std::string, TCursor>>& CursorIdents() {
  static const std::vector<std::pair<std::string, TCursor>> Idents{
      {"crDefault", crDefault},   {"crArrow", crArrow},         {"crCross", crCross},
      {"crIBeam", crIBeam},       {"crSizeNESW", crSizeNESW},   {"crSizeNS", crSizeNS},
      {"crSizeNWSE", crSizeNWSE}, {"crSizeWE", crSizeWE},       {"crUpArrow", crUpArrow},
      {"crHourGlass", crHourGlass}, {"crDrag", crDrag},         {"crNoDrop", crNoDrop},
      {"crHSplit", crHSplit},     {"crVSplit", crVSplit},       {"crMultiDrag", crMultiDrag},
      {"crSQLWait", crSQLWait},   {"crNo", crNo},               {"crAppStart", crAppStart},
      {"crHelp", crHelp},         {"crHandPoint", crHandPoint}, {"crSizeAll", crSizeAll},
      {"crNone", crNone}};
  return Idents;
}

// Ignores case. Cursor is left untouched when the name is unknown.
bool CursorIdentToValue(const std::string& Ident, TCursor& Cursor) {
  if ((SysUtils::CompareText(Ident, "crPlotHand") == 0)) {
    Cursor = PlotProcs::crPlotHand;
    return true;
  }
  for (const auto& [Name, Value] : CursorIdents())
    if ((SysUtils::CompareText(Name, Ident) == 0)) {
      Cursor = Value;
      return true;
    }
  return false;
}

// The reverse lookup; the first entry with the value wins, and Ident is left untouched when there
// is none.
bool CursorValueToIdent(TCursor Cursor, std::string& Ident) {
  if (Cursor == PlotProcs::crPlotHand) {
    Ident = "crPlotHand";
    return true;
  }
  for (const auto& [Name, Value] : CursorIdents())
    if (Value == Cursor) {
      Ident = Name;
      return true;
    }
  return false;
}

// Case matters here, unlike in the lookup: "crArrow" becomes "Arrow", while "CRArrow" stays as it
// is.
std::string StripCrPrefix(const std::string& Ident) {
  return Ident.size() >= 2 && Ident.compare(0, 2, "cr") == 0 ? Ident.substr(2) : Ident;
}

// Expects the name without its prefix: "Arrow" is looked up as "crArrow", whereas "crArrow" would
// become "crcrArrow" and give Default.
TCursor CursorFromName(TCursor Default, const std::string& Name) {
  TCursor C = Default;
  return CursorIdentToValue("cr" + Name, C) ? C : Default;
}

namespace {
// Takes the platform's cursor names one by one into a combo box, without "cr".
struct TTempCursors {
  TComboBox* Combo;
  void AddCursor(const std::string& Ident) const { Combo->Items()->Add(StripCrPrefix(Ident)); }
};
}  // namespace

void FillCursorCombo(TComboBox* Combo, TCursor Cursor) {
  TStrings* Items = Combo->Items();
  Items->BeginUpdate();
  Items->Clear();
  const TTempCursors Cursors{Combo};
  for (const auto& [Name, Value] : CursorIdents()) Cursors.AddCursor(Name);
  Items->Add("PlotHand");
  Items->EndUpdate();
  std::string Ident;
  // The value goes through its identifier to the shown text: crPlotHand becomes "crPlotHand", then
  // "PlotHand", which IndexOf finds. A cursor without a name leaves nothing selected.
  Combo->SetItemIndex(CursorValueToIdent(Cursor, Ident) ? Items->IndexOf(StripCrPrefix(Ident)) : -1);
}

}  // namespace PlotPenDlg
