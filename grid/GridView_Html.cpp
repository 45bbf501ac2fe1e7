// GridView: markup in cells: drawing and measuring a cell's markup, the hit
// test of the mouse over its links and embedded controls, and a press on them.

#include "grid/GridView.h"

#include "grid/GridUtil.h"
#include "grid/GridViewEditors.h"
#include "grid/GvHTMLE.h"
#include "grid/PictureContainer.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/EditCombo.h"

// One renderer serves to draw, to measure and to hit-test a cell's markup, and each use starts
// from the same grid-wide settings so that the layouts match. A press goes through the hit test
// and ends in an anchor event or a control event; edit and combo controls then get a child window
// laid over them. While such an editor is open, the grid holds its cell, control id and control
// type, and an empty type means that none is open. Leaving the editor writes its value back into
// the cell's markup and then raises the done event.
void TGridView::HtmlOptions(GvHTMLE::THtmlRenderOptions& O, TColor UrlColor) {
  O.Images = FGridImages;
  O.Pictures = dynamic_cast<TPictureContainer*>(FPictureContainer);
  O.PictureCache = FPictureCache.get();
  O.ShadowColor = 0x808080;
  O.ShadowOffset = 1;
  O.LinkColor = UrlColor;
  // With blinking switched off the text counts as visible; otherwise the phase flipped by the
  // grid's timer decides.
  O.BlinkVisible = !EnableBlink || BlinkPhase;
  O.WordWrap = !EnhTextSize;
  O.ThemeWindow = this;
}

int TGridView::DrawHtmlText(TCanvas& C, const TRect& R, const std::string& Text, bool Selected, TColor UrlColor,
                             TPoint PressedAt) {
  GvHTMLE::THtmlRenderOptions o;
  HtmlOptions(o, UrlColor);
  o.Selected = Selected;
  // A negative X means that no control is drawn pressed.
  if (PressedAt.X >= 0) {
    o.ControlPressed = true;
    o.MouseX = PressedAt.X;
    o.MouseY = PressedAt.Y;
  }
  GvHTMLE::THtmlRenderResult r;
  GvHTMLE::RenderHtml(C, Text, R, o, r);
  C.Refresh();
  return R.Left + r.ContentWidth;
}

// The width is at least 1, and the bottom of 65535 leaves the height practically unbounded, so the
// full content height comes back.
TSize TGridView::HtmlTextSize(TCanvas& C, const std::string& Text, int Width) {
  GvHTMLE::THtmlRenderOptions o;
  HtmlOptions(o, FURLColor);
  o.MeasureOnly = true;
  GvHTMLE::THtmlRenderResult r;
  GvHTMLE::RenderHtml(C, Text, TRect(0, 0, std::max(1, Width), 65535), o, r);
  return TSize{r.ContentWidth, r.ContentHeight};
}

bool TGridView::HtmlHitTest(int ACol, int ARow, int X, int Y, GvHTMLE::THtmlRenderResult& Hit) {
  if (!EnableHTML || ACol < 0 || ARow < 0 || ACol >= GetColCount() || ARow >= GetRowCount()) return false;
  // A cell covered by a merge is tested as its base cell. The rectangle uses the displayed column,
  // while text and style use the real index.
  const TPoint base = BaseCell(ACol, ARow);
  const int real = RealColIndex(base.X);
  const std::string text = CellText(real, base.Y);
  if (GridUtil::TextKind(text, true) != GridUtil::tkHtml) return false;
  TRect r = TBaseGrid::CellRect(base.X, base.Y);
  // The text starts one pixel inside the margins and, in a check cell, to the right of the box;
  // links and controls are found relative to this rectangle.
  r.Left += FCellMarginX + 1;
  r.Top += FCellMarginY + 1;
  r.Right -= FCellMarginX;
  if (IsCheckCell(real, base.Y)) r.Left += FControlLook->GetCheckSize();
  TCanvas& C = *GetCanvas();
  TColor colorTo = clNone;
  TGridDrawState st;
  TAlignment ha;
  TVAlignment va;
  TBrush brush;
  // Called for the canvas font, which decides how the markup is laid out; the colours, brush and
  // alignments it also fills in are not used here.
  ResolveCellStyle(real, base.Y, *C.Font, brush, colorTo, st, false, false, false, ha, va);
  GvHTMLE::THtmlRenderOptions o;
  HtmlOptions(o, FURLColor);
  o.HitTestOnly = true;
  o.MouseX = X;
  o.MouseY = Y;
  Hit = GvHTMLE::THtmlRenderResult{};
  return GvHTMLE::RenderHtml(C, text, r, o, Hit) && !Hit.HitLink.empty();
}

std::string TGridView::HtmlAnchorAt(int ACol, int ARow, int X, int Y) {
  GvHTMLE::THtmlRenderResult hit;
  if (!HtmlHitTest(ACol, ARow, X, Y, hit) || !hit.HitControlId.empty()) return {};
  return hit.HitLink == "ctrl" ? std::string() : hit.HitLink;
}

bool TGridView::HtmlCellClick(int ACol, int ARow, int X, int Y) {
  GvHTMLE::THtmlRenderResult hit;
  if (!HtmlHitTest(ACol, ARow, X, Y, hit)) return false;
  const TPoint base = BaseCell(ACol, ARow);
  const int real = RealColIndex(base.X);
  if (!hit.HitControlId.empty()) {
    // An editor still open is finished first, because showing another one overwrites the stored
    // cell and control id.
    if (!FControlType.empty()) CellControlEditDone();
    const std::string type = SysUtils::UpperCase(hit.HitControlType);
    std::string value = hit.HitControlValue;
    if (type == "BUTTON") {
      FHtmlButtonCell = {base.X, base.Y};
      FHtmlPressPoint = TPoint{X, Y};
    } else if (type == "CHECK") {
      // The text is read only now, since finishing the other editor may have rewritten this same
      // cell.
      std::string text = CellText(real, base.Y);
      // A stored TRUE in either case becomes FALSE; anything else, an empty value included,
      // becomes TRUE.
      value = SysUtils::UpperCase(hit.HitControlValue) == "TRUE" ? "FALSE" : "TRUE";
      if (GvHTMLE::SetHtmlControlValue(text, hit.HitControlId, value)) SetCells(real, base.Y, text);
    }
    RepaintCell(base.X, base.Y);
    if (OnControlClick) OnControlClick(this, base.Y, base.X, hit.HitControlId, type, value);
    if (type == "EDIT" || type == "COMBO") ShowControlEditor(base.X, base.Y, hit);
    return true;
  }
  if (hit.HitLink.empty() || hit.HitLink == "ctrl") return false;
  // The handler can clear the flag to keep the link from being opened here; the click counts as
  // handled either way.
  bool autoHandle = true;
  if (OnAnchorClick) OnAnchorClick(this, base.Y, base.X, hit.HitLink, autoHandle);
  if (autoHandle) OpenAnchor(hit.HitLink);
  return true;
}

// ================================================================ control editors of markup cells

KV_CLASS_IMPL(TControlEdit, TEdit) {}
KV_CLASS_IMPL(TControlCombo, TEditComboBox) {}

void TControlEdit::KeyPress(TKeyChar& Key) {
  TEdit::KeyPress(Key);
  // Return ends the edit through the exit event, which leads to CellControlEditDone. The base
  // class sees the key first, so a key it clears does not end the edit.
  if (Key == u'\r') DoExit();
}

void TControlCombo::KeyPress(TKeyChar& Key) {
  TEditComboBox::KeyPress(Key);
  if (Key == u'\r') DoExit();
}

TControlEdit* TGridView::ControlEdit() {
  if (!FControlEdit) {
    FControlEdit = Create<TControlEdit>(this);
    FControlEdit->SetVisible(false);
    FControlEdit->SetParent(this);
    FControlEdit->OnExit = [this](TObject*) { CellControlEditDone(); };
  }
  return FControlEdit;
}

TControlCombo* TGridView::ControlCombo() {
  if (!FControlCombo) {
    FControlCombo = Create<TControlCombo>(this);
    FControlCombo->SetVisible(false);
    FControlCombo->SetParent(this);
    FControlCombo->OnExit = [this](TObject*) { CellControlEditDone(); };
  }
  return FControlCombo;
}

void TGridView::ShowControlEditor(int ACol, int ARow, const GvHTMLE::THtmlRenderResult& Hit) {
  const TRect& r = Hit.HitControlRect;
  FControlCell = {ACol, ARow};
  FControlId = Hit.HitControlId;
  FControlType = SysUtils::UpperCase(Hit.HitControlType);
  if (FControlType == "EDIT") {
    TControlEdit* e = ControlEdit();
    e->SetBounds(r.Left + 3, r.Top + 5, std::max(1, r.Width() - 4), std::max(1, r.Height() - 4));
    e->SetText(Hit.HitControlValue);
    e->SetVisible(true);
    if (e->CanFocus()) e->SetFocus();
    return;
  }
  TControlCombo* c = ControlCombo();
  c->Items()->Clear();
  bool edit = true;
  int dropCount = 8;
  if (OnControlComboList)
    OnControlComboList(this, ARow, ACol, FControlId, FControlType, Hit.HitControlValue,
                       c->Items(), edit, dropCount);
  c->SetStyle(edit ? TComboBoxStyle::csDropDown : TComboBoxStyle::csDropDownList);
  c->DropDownCount = std::max(1, dropCount);
  // A value that is not in the list gives no selected item; an editable combo still shows it
  // through the text set next.
  c->SetItemIndex(c->Items()->IndexOf(Hit.HitControlValue));
  if (edit) c->SetText(Hit.HitControlValue);
  // The height takes in the drop-down list: items 16 high and a count of 8 give 160.
  c->SetBounds(r.Left + 3, r.Top + 5, std::max(1, r.Width() - 4), c->GetItemHeight() * (c->DropDownCount + 2));
  c->SetVisible(true);
  if (c->CanFocus()) c->SetFocus();
  c->SetDroppedDown(true);
}

void TGridView::CellControlEditDone() {
  if (FControlType.empty()) return;
  // The type is cleared before the editor is hidden: if hiding it raises the exit event, the
  // nested call finds an empty type and returns at once.
  const std::string type = std::exchange(FControlType, std::string());
  const TGridCoord cell = std::exchange(FControlCell, TGridCoord{-1, -1});
  std::string value;
  if (type == "EDIT" && FControlEdit) {
    value = FControlEdit->GetText();
    FControlEdit->SetVisible(false);
  } else if (type == "COMBO" && FControlCombo) {
    value = FControlCombo->GetText();
    FControlCombo->SetDroppedDown(false);
    FControlCombo->SetVisible(false);
  }
  // The grid may have shrunk while the editor was open; the value is then dropped without an
  // event.
  if (cell.X < 0 || cell.X >= GetColCount() || cell.Y < 0 || cell.Y >= GetRowCount()) return;
  const int real = RealColIndex(cell.X);
  std::string text = CellText(real, cell.Y);
  if (GvHTMLE::SetHtmlControlValue(text, FControlId, value)) SetCells(real, cell.Y, text);
  RepaintCell(cell.X, cell.Y);
  if (OnControlEditDone) OnControlEditDone(this, cell.Y, cell.X, FControlId, type, value);
}
