// Painting of one cell: font, brush and alignment resolved from the grid,
// the cell's properties and the owner's events; the text with its selection
// look, sort and filter glyphs and URL look; the look of fixed cells, borders,
// tree lines and the focus rectangle; and the small paint helpers around it.

#include "grid/GridView.h"

#include "grid/GridUtil.h"
#include "grid/GridXPVS.h"
#include "platform/gdi/DeviceContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <numbers>

namespace {

// Empty text counts as plain here and is not passed to TextKind.
int TextKindOf(const std::string& Text, bool Html) {
  return Text.empty() ? GridUtil::tkPlain : GridUtil::TextKind(Text, Html);
}

// A darker shade of a colour for the bottom edge of fixed cells.
TColor Darker(TColor C) {
  // ColorToRGB comes first because a system colour holds an index instead of channel values. Each
  // channel is then scaled by 3/4 in whole numbers and shifted back to its place, so 192 becomes
  // 144 and 255 becomes 191.
  const TColor c = ColorToRGB(C);
  auto part = [&](int shift) { return static_cast<TColor>(((c >> shift) & 0xFF) * 3 / 4) << shift; };
  return part(0) | part(8) | part(16);
}

// The pen position is left at (X2, Y2). Callers rely on this and continue an outline with a bare
// LineTo.
void Line(TCanvas& C, int X1, int Y1, int X2, int Y2) {
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

// Lines of a text: ends at CR (an LF after it dropped) or at a lone LF.
std::vector<std::string> TextLines(const std::string& Text) {
  // Starting with one empty line means the result has at least one element, so callers may take
  // front() even for empty text. A break at the end adds an empty last line: "a\r\n" gives "a" and
  // "".
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r') {
      if (i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else if (Text[i] == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += Text[i];
    }
  }
  return lines;
}

uint32_t HorzFlag(TAlignment A) {
  return A == TAlignment::taRightJustify ? DT_RIGHT : A == TAlignment::taCenter ? DT_CENTER : DT_LEFT;
}

uint32_t VertFlag(TVAlignment V) { return V == vtaCenter ? DT_VCENTER : V == vtaBottom ? DT_BOTTOM : DT_TOP; }

}  // namespace

// ================================================================ style

void TGridView::CellAlignment(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign) {
  // The settings are applied from weakest to strongest: left by default, right for numbers, then
  // the cell's own properties, then the owner's event. A cell that has a property record takes its
  // Alignment even when the text is a number.
  HAlign = TAlignment::taLeftJustify;
  VAlign = FVAlignment;
  if (AutoNumAlign) {
    std::string t = CellText(ACol, ARow);
    if (GridUtil::TextKind(t, EnableHTML) == GridUtil::tkFormula) t = FormulaText(ACol, ARow);
    if (GridUtil::NumberKind(SysUtils::Trim(t)) != GridUtil::nkNone) HAlign = TAlignment::taRightJustify;
  }
  if (const TCellProperties* p = RawCellProperties(ACol, ARow)) HAlign = p->Alignment;
  // The event is asked last and so has the final word. It takes the row before the column, the
  // reverse of this method's own order.
  DoGetAlignment(ARow, ACol, HAlign, VAlign);
}

// Builds the look in layers, each overwriting the one before: base font, cell properties, band or
// grid colour, fixed colours, the owner's colour event, selection colours. AState is both input
// and output: gdFixed and gdSelected are added here, and callers test them afterwards.
void TGridView::ResolveCellStyle(int ACol, int ARow, TFont& AFont, TBrush& ABrush, TColor& ColorTo,
                                 TGridDrawState& AState, bool MapColumn, bool AllowSelection, bool Printing,
                                 TAlignment& HAlign, TVAlignment& VAlign) {
  // Covers only the leading fixed columns and rows and picks the base font. The wider test with
  // IsFixedCell comes further down and decides the fixed colours.
  const bool fixedRange = ACol < GetFixedCols() || ARow < GetFixedRows();
  if (Printing && !FPrintSettings->UseDisplayFont)
    AFont.Assign(fixedRange ? *FPrintSettings->GetFixedFont() : *FPrintSettings->GetFont());
  else
    AFont.Assign(fixedRange ? *FFixedFont : *GetFont());
  // Properties, events and alignment are looked up by this mapped column, while bands and
  // selection keep using ACol as passed in.
  const int col = MapColumn ? RealColIndex(ACol) : ACol;
  // With persistent disjunct row selection, RowSelected is asked with the index from AllRowsIndex
  // and not with the displayed row number.
  const int selRow =
      FMouseActions->GetDisjunctRowSelect() && FMouseActions->RowSelectPersistent ? AllRowsIndex(ARow) : ARow;
  TColor brush = clNone;
  ColorTo = clNone;
  // Each property overrides the grid only when it is set: clNone, an empty style, size 0 and an
  // empty name all mean "keep what the grid gives".
  if (const TCellProperties* p = RawCellProperties(col, ARow)) {
    if (p->GetBrushColor() != clNone) brush = p->GetBrushColor();
    if (p->FontColor != clNone) AFont.SetColor(p->FontColor);
    if (!p->FontStyle.Empty()) AFont.SetStyle(p->FontStyle);
    if (p->FontSize != 0) AFont.SetSize(p->FontSize);
    if (!p->FontName.empty()) AFont.SetName(p->FontName);
    ColorTo = p->GetBrushColorTo();
  }
  if (brush == clNone) {
    brush = GetColor();
    // Bands colour only the data area and only cells without a brush of their own; in print they
    // also need FBands->Print. The length test comes before the modulo, which would otherwise
    // divide by zero. With one fixed row, a total length of 3 and a primary length of 2, row 4
    // gives 3 % 3 = 0 and is primary, while row 3 gives 2 and is secondary.
    if (FBands->GetActive() && (FBands->Print == Printing || !Printing) && ACol >= GetFixedCols() &&
        ACol < GetColCount() - FFixedRightCols + FHiddenColCount && ARow >= GetFixedRows() &&
        ARow < GetRowCount() - FFixedFooters && FBands->TotalLength() > 0)
      brush = (ARow - GetFixedRows()) % FBands->TotalLength() < FBands->GetPrimaryLength() ? FBands->GetPrimaryColor()
                                                                                           : FBands->GetSecondaryColor();
  }
  ABrush.SetStyle(bsSolid);
  ABrush.SetColor(brush);
  const bool fixed = fixedRange || IsFixedCell(ACol, ARow);
  // On screen the fixed colours replace whatever colours the cell properties asked for. In print
  // those property colours stay, and gdFixed is not added.
  if (fixed && !Printing) {
    ABrush.SetColor(GetFixedColor());
    AFont.SetColor(FFixedFont->GetColor());
    AState.Include(gdFixed);
  }
  // The owner's colours are set before the selection is looked at, so on a selected cell the
  // selection colours win over them.
  if (Printing) DoGetCellPrintColor(ARow, col, AState, ABrush, AFont);
  else DoGetCellColor(ARow, col, AState, ABrush, AFont);

  // A selection colour of clNone leaves the colour found so far, but the cell is still marked
  // gdSelected.
  auto makeSelected = [&] {
    if (FSelectionColor != clNone) ABrush.SetColor(FSelectionColor);
    if (FSelectionTextColor != clNone) AFont.SetColor(FSelectionTextColor);
    AState.Include(gdSelected);
  };
  const bool normalSel = !fixed && !Printing && AllowSelection && FShowSelection;
  const bool disRow = FMouseActions->GetDisjunctRowSelect(), disCol = FMouseActions->GetDisjunctColSelect();
  if (disRow && normalSel) {
    const bool inSel = RowSelected(selRow);
    // During a mouse drag the stored selection of the current row is not trusted; the gdSelected
    // flag passed in by the caller decides for it. The column case below works the same way.
    if (inSel && !(MouseSelecting && ARow == GetRow())) makeSelected();
    else if (MouseSelecting && AState.Contains(gdSelected)) makeSelected();
  }
  if (disCol && normalSel) {
    const bool inSel = ColSelected(ACol);
    if (inSel && !(MouseSelecting && ACol == GetCol())) makeSelected();
    else if (MouseSelecting && AState.Contains(gdSelected)) makeSelected();
  }
  if (!disRow && !disCol && normalSel) {
    if (IsCellSelected(ACol, ARow) || (MouseSelecting && AState.Contains(gdSelected))) makeSelected();
  }
  if (FMouseActions->GetDisjunctCellSelect() && normalSel && IsDisjunctCellSelected(ACol, ARow)) makeSelected();
  // The current cell may have been marked by the plain selection test above. If it is not in the
  // disjunct set, that mark is undone and it goes back to the grid's plain colours, which also
  // drops colours from properties, bands and the event.
  if (FMouseActions->GetDisjunctCellSelect() && normalSel && ACol == GetCol() && ARow == GetRow() &&
      !IsDisjunctCellSelected(ACol, ARow)) {
    AState.Exclude(gdSelected);
    ABrush.SetColor(GetColor());
    AFont.SetColor(GetFont()->GetColor());
  }
  CellAlignment(col, ARow, HAlign, VAlign);
}

// Gives the finished look of a cell without painting it: the style from ResolveCellStyle plus the
// word wrap setting. The last step shows a selected cell with the system highlight when the grid
// lacks the focus and has no selection colour of its own.
void TGridView::CellVisuals(int ACol, int ARow, TAlignment& HAlign, TVAlignment& VAlign, bool& WordWrap, TFont& Font,
                            TColor& GradientTo, TBrush& Brush, bool /*Screen*/, bool SelectedLook, bool Print,
                            TGridDrawState& State) {
  ResolveCellStyle(ACol, ARow, Font, Brush, GradientTo, State, true, SelectedLook || !Print, Print, HAlign, VAlign);
  WordWrap = FWordWrap;
  if (State.Contains(gdSelected) && FSelectionColor == clNone && !IsGridFocused()) Brush.SetColor(clHighlight);
}

// ================================================================ texts

std::string TGridView::FormulaText(int ACol, int ARow) { return CellText(ACol, ARow); }

// Applies the owner's float format, and falls back to the unchanged cell text when there is no
// handler, the text is not a number, the handler clears isFloat, or formatting fails.
std::string TGridView::FormatCellFloat(int ACol, int ARow) {
  std::string t = CellText(ACol, ARow);
  if (!OnGetFloatFormat || GridUtil::NumberKind(SysUtils::Trim(t)) == GridUtil::nkNone) return t;
  bool isFloat = true;
  std::string fmt = FloatFormat;
  OnGetFloatFormat(this, ACol, ARow, isFloat, fmt);
  if (!isFloat) return t;
  // The format string can come from the event handler, so a bad one may throw in the middle of
  // painting. Catching it here lets the cell still show its plain text.
  try {
    return SysUtils::Format(fmt, {CellFloat(ACol, ARow)});
  } catch (const Exception&) {
    return t;
  }
}

std::string TGridView::ClipboardCellText(int ACol, int ARow) { return CellText(ACol, ARow); }

// A check box cell with no text exports its state as the owner's true or false text. Tags are
// stripped last, so that text is stripped as well unless ExportKeepsTags is set.
std::string TGridView::ExportCellText(int ACol, int ARow) {
  std::string t = ExportUsesCellText ? CellText(ACol, ARow) : RawCellText(ACol, ARow);
  if (t.empty())
    if (const TCellGraphic* g = CellGraphicOf(ACol, ARow); g && g->CellType == TCellType::ctCheckBox)
      t = g->CellBoolean ? DoGetCheckTrue(ACol, ARow) : DoGetCheckFalse(ACol, ARow);
  if (!ExportKeepsTags) t = StripTags(t);
  return t;
}

void TGridView::ImportCellText(int ACol, int ARow, const std::string& Value) { SetRawCellText(ACol, ARow, Value); }

// ================================================================ the cell

bool TGridView::CellDrawnSelected(int ACol, int ARow, TGridDrawState State) {
  if (State.Contains(gdSelected)) return true;
  // The second way to look selected: with disjunct row selection and goRowSelect, a row in the
  // selected set counts even when the state lacks gdSelected. Fixed columns stay out of it.
  if (!FMouseActions->GetDisjunctRowSelect() || !GetOptions().Contains(goRowSelect) || ACol < GetFixedCols())
    return false;
  const int r = FMouseActions->RowSelectPersistent ? AllRowsIndex(ARow) : ARow;
  // A negative index means there is no row to ask about, so it is tested before RowSelected is
  // called.
  return r >= 0 && RowSelected(r);
}

// Paints in layers, and the order matters because each step draws over the last: row indicator,
// gradient, content, borders, fixed edges, tree lines, graphic, owner drawing, focus rectangle.
// Properties and events are asked with the real column, while position, selection and borders use
// the displayed one.
void TGridView::DrawCellBody(TCanvas& C, int ACol, int ARow, TRect R, TGridDrawState State) {
  const bool ctl3d = !FFlat;
  const int real = RealColIndex(ACol);
  TColor colorTo = clNone;
  TAlignment ha = TAlignment::taLeftJustify;
  TVAlignment va = vtaTop;
  // Selection is switched off in this call, so the brush and font hold the unselected colours.
  // DrawCellContent puts the selection colours on later, using CellDrawnSelected.
  ResolveCellStyle(ACol, ARow, *C.Font, *C.Brush, colorTo, State, true, false, false, ha, va);
  const TGraphicLayout layout = CellGraphicSize(real, ARow);
  if (State.Contains(gdSelected) && !IsGridFocused() && FSelectionColor == clNone) C.Brush->SetColor(clHighlight);
  // The zoom is added to the size already resolved, so it also enlarges or shrinks fonts set by
  // cell properties or the owner.
  if (ZoomFactor != 0) C.Font->SetSize(C.Font->GetSize() + ZoomFactor);

  int indicatorShift = 0;
  // The indicator sits in the first column of the current row, centred vertically: a 10 pixel
  // bitmap in a 20 pixel row starts 5 pixels down. R.Left then moves past it so that the content
  // does not cover it.
  if (ACol == 0 && ARow == GetRow() && GetFixedCols() > 0 && !FRowIndicator->GetEmpty()) {
    GridUtil::DrawBitmapOnColor(C, *FRowIndicator, GetFixedColor(),
                                TRect(R.Left, R.Top + (R.Height() - FRowIndicator->GetHeight()) / 2, R.Right, R.Bottom));
    indicatorShift = FRowIndicator->GetWidth();
    R.Left += indicatorShift;
  }
  // DrawCellContent changes the canvas colours for selection and links. They are kept here and put
  // back after it, so that borders, tree lines and graphic start from the cell's own colours.
  const TColor savedBrush = C.Brush->GetColor(), savedFont = C.Font->GetColor();
  const bool fixed = State.Contains(gdFixed);
  if (fixed && (FLook == glPlain || FLook == glXP) && ctl3d) {
    GridUtil::FillGradient(C, clWhite, clBtnFace, false, R, 10);
    C.Brush->SetColor(savedBrush);
  }
  const int savedRight = R.Right;
  bool isFixedByOwner = false;
  DoIsFixedCell(ARow, ACol, isFixedByOwner);
  // A combo button that is permanently visible takes 16 pixels at the right of the text. R.Right
  // is narrowed only for the content and restored afterwards, so borders and graphic still use the
  // full cell.
  if (!IsFixedCell(ACol, ARow) && FControlLook->GetDropDownAlwaysVisible() && !fixed) {
    TEditorType ed = edNormal;
    DoGetEditorType(real, ARow, ed);
    if (ed == edComboEdit || ed == edComboList) {
      GridUtil::DrawComboButton(C, this, R, FXPTheme);
      C.Refresh();
      R.Right -= 16;
    }
  }
  int textWidth = 0;
  DrawCellContent(C, ACol, real, ARow, R, State, ha, va, layout, textWidth);
  R.Right = savedRight;
  C.Brush->SetColor(savedBrush);
  C.Font->SetColor(savedFont);
  // Grown by one pixel on each side, so a cell from 10 to 50 gives 9 to 51.
  TRect outer(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
  DrawCellBorders(C, ACol, ARow, outer);
  // Undoes the indicator shift, so the fixed edges enclose the indicator too. The cell borders
  // just drawn start to the right of it.
  outer.Left -= indicatorShift;
  if (fixed && ctl3d) DrawFixedEdges(C, ACol, real, ARow, outer);
  if (HasNodes() && real == 0 && ARow >= GetFixedRows() && FCellNode->GetShowTree()) DrawTreeLines(C, ARow, R);
  // The graphic is drawn after the text because its place can depend on textWidth, which
  // DrawCellContent has just measured.
  if (layout.Graphic) DrawCellGraphic(C, real, ARow, R, *layout.Graphic, ha, textWidth, CellDrawnSelected(ACol, ARow, State));
  if (OnDrawCell)
    OnDrawCell(this, real, ARow, TRect(R.Left + 1, R.Top + 1, R.Right - GetGridLineWidth(), R.Bottom - GetGridLineWidth()),
               State);
  if (OnCustomCellDraw) OnCustomCellDraw(this, C, real, ARow, State, R, false);
  // The focus test uses the base cell, so a cell whose base is the current cell draws the
  // rectangle as well. With goRowSelect no single cell gets one.
  const TPoint base = BaseCell(ACol, ARow);
  if (!HideFocusRect && base.X == GetCol() && base.Y == GetRow() && IsGridFocused() && !GetOptions().Contains(goRowSelect)) {
    // The rectangle grows with the grid line: a width of 1 gives g = 0 and stays inside the cell,
    // while a width of 3 gives g = 2 and reaches two pixels out at the left and top.
    const int g = GetGridLineWidth() - 1;
    TRect f(R.Left - g, R.Top - g, R.Right + g - 1, R.Bottom + g - 1);
    C.Brush->SetColor(clWhite);
    C.Font->SetColor(clBlack);
    C.DrawFocusRect(f);
  }
}

// Runs from selection colours and text through filter glyph, background picture and selection
// outline to one drawing branch chosen by text kind. R is a copy, so narrowing it does not reach
// the caller. TextWidth is set only for plain text beside a graphic; the other branches leave the
// caller's value.
void TGridView::DrawCellContent(TCanvas& C, int ACol, int ARealCol, int ARow, TRect R, TGridDrawState State,
                                TAlignment HAlign, TVAlignment VAlign, const TGraphicLayout& Layout, int& TextWidth) {
  TColor urlColor = FURLColor;
  const bool fixed = State.Contains(gdFixed) || ACol < GetFixedCols() || ARow < GetFixedRows();
  const bool selected = CellDrawnSelected(ACol, ARow, State);
  const bool cellFocused = State.Contains(gdFocused);
  // The focused cell keeps its normal colours inside a selection unless goDrawFocusSelected is
  // set, which makes it stand out from the rest.
  if (selected && (!cellFocused || GetOptions().Contains(goDrawFocusSelected))) {
    if (FShowSelection) {
      if (FSelectionColor != clNone) C.Brush->SetColor(FSelectionColor);
      if (FSelectionTextColor != clNone) C.Font->SetColor(FSelectionTextColor);
      urlColor = FSelectionTextColor;
    }
  }
  std::string text = FormatCellFloat(ARealCol, ARow);
  int kind = TextKindOf(text, EnableHTML);
  if (kind == GridUtil::tkFormula) text = FormulaText(ARealCol, ARow);
  // A length of 0 means no error range. The range is used only by the plain text branch, which
  // underlines it after drawing.
  int errFrom = 0, errLen = 0;
  CellErrorRange(ARealCol, ARow, errFrom, errLen);
  // One star per character, not per UTF-8 byte: "é" is two bytes but gives one star. The kind was
  // found before masking, so the branch below still follows the real text.
  if (IsPasswordCell(ACol, ARow)) text = std::string(GridUtil::Utf8ToWide(GridUtil::ShownText(text)).size(), '*');
  const bool filterGlyph = ARow == 0 && HasColumnFilterButton(ARealCol);
  if (filterGlyph) {
    GridUtil::DrawResourceBitmap(C, GetFixedColor(), TRect(R.Right - 16, R.Top, R.Right, R.Bottom), "GVFILT");
    C.Refresh();
  }
  // With disjunct selection, a cell whose row or column is not in the set may still have been
  // coloured as selected from its state. Outside a drag its colours are reset to the grid's, and
  // the owner's event is asked again because the reset wiped its answer.
  if (!fixed && !MouseSelecting &&
      ((FMouseActions->GetDisjunctRowSelect() &&
        !RowSelected(FMouseActions->RowSelectPersistent ? AllRowsIndex(ARow) : ARow)) ||
       (!FMouseActions->GetDisjunctRowSelect() && FMouseActions->GetDisjunctColSelect() && !ColSelected(ACol)))) {
    C.Brush->SetColor(GetColor());
    C.Font->SetColor(GetFont()->GetColor());
    urlColor = FURLColor;
    DoGetCellColor(ARow, ARealCol, State, *C.Brush, *C.Font);
  }
  // Background picture.
  const TBitmap* pic = FBackGround->GetBitmap();
  const TBackGroundCells bc = FBackGround->GetCells();
  // The picture appears only in cells without a colour of their own and not under a visible
  // selection, where it would hide the highlight.
  if (pic && !pic->GetEmpty() && CellColors(ARealCol, ARow) == clNone &&
      ((fixed && (bc == bcFixed || bc == bcAll)) || (!fixed && (bc == bcNormal || bc == bcAll))) &&
      (!selected || !FShowSelection)) {
    // The clip keeps tiles from spilling into neighbouring cells. It has to be undone by RestoreDC
    // with the saved level, or later drawing would stay confined to this cell.
    TDeviceContext* dc = C.GetHandle();
    const int lvl = dc->SaveDC();
    dc->IntersectClipRect(R.Left, R.Top, R.Right, R.Bottom);
    C.Refresh();
    if (FBackGround->GetDisplay() == bdFixed) {
      C.Draw(FBackGround->GetLeft(), FBackGround->GetTop(), pic);
    } else {
      const int pw = pic->GetWidth(), ph = pic->GetHeight();
      // The offset is the total size of the cells before this one, so tiles run on unbroken from
      // cell to cell. With 130 pixels of columns to the left and a picture 50 wide, 130 % 50 = 30
      // and the first tile starts 30 pixels left of the cell. For bcNormal the count starts after
      // the fixed cells.
      int sx = 0, sy = 0;
      for (int c = bc == bcNormal ? GetFixedCols() : 0; c < ACol; ++c) sx += GetColWidths(c);
      for (int r = bc == bcNormal ? GetFixedRows() : 0; r < ARow; ++r) sy += GetRowHeights(r);
      for (int y = R.Top - sy % ph; y < R.Bottom; y += ph)
        for (int x = R.Left - sx % pw; x < R.Right; x += pw) C.Draw(x, y, pic);
    }
    C.GetHandle()->RestoreDC(lvl);
    C.Refresh();
  }
  // Selection outline.
  if (FSelectionRectangle) {
    const TGridRect s = GetSelection();
    // The outline is pieced together: each cell inside the selection draws only those of its sides
    // that lie on the selection's edge, so repainting one cell restores its own part.
    if (ACol >= s.Left && ACol <= s.Right && ARow >= s.Top && ARow <= s.Bottom) {
      const TColor brush = C.Brush->GetColor();
      const int g = GetGridLineWidth();
      C.Pen->SetColor(SelectionOutlineColor);
      C.Pen->SetWidth(2);
      const int rightEnd = ACol == s.Right ? R.Right - 1 : R.Right;
      if (ACol == s.Left) Line(C, R.Left - g + 1, R.Bottom, R.Left - g + 1, R.Top - g);
      if (ACol == s.Right) Line(C, R.Right - 1, R.Bottom, R.Right - 1, R.Top - g);
      if (ARow == s.Top) Line(C, R.Left - g, R.Top - g + 1, rightEnd, R.Top - g + 1);
      if (ARow == s.Bottom) Line(C, R.Left - g, R.Bottom - 1, rightEnd, R.Bottom - 1);
      // Width and brush are put back because the code below still uses this pen and brush for the
      // text ground and the sort glyph.
      C.Pen->SetWidth(1);
      if (FSelectionResizer && ACol == s.Right && ARow == s.Bottom) {
        C.Brush->SetColor(SelectionOutlineColor);
        C.FillRect(TRect(R.Right - 4, R.Bottom - 4, R.Right, R.Bottom));
      }
      C.Brush->SetColor(brush);
    }
  }
  // A graphic without text beside it needs nothing more here. Background and outline are done, and
  // DrawCellBody paints the graphic itself.
  if (Layout.Graphic && !Layout.TextBeside) return;

  TRect tr(R.Left + FCellMarginX, R.Top + FCellMarginY, R.Right - FCellMarginX, R.Bottom);
  // Room for the graphic is taken from the text's side only for left and right aligned text;
  // centred text stays centred in the whole cell. A graphic above or below the text takes its
  // height in either case.
  if (Layout.Graphic && HAlign != TAlignment::taCenter) {
    if (Layout.HAlign == haBeforeText) tr.Left += Layout.Width;
    if (Layout.HAlign == haAfterText) tr.Right -= Layout.Width;
  }
  if (Layout.Graphic && Layout.VAlign == vaAboveText) tr.Top += Layout.Height;
  if (Layout.Graphic && Layout.VAlign == vaUnderText) tr.Bottom -= Layout.Height;

  const TSortSettings& ss = *FSortSettings;
  const int idxPos = FSortIndexes->IndexOfColumn(ACol);
  // The glyph belongs to the sort row, for the sort column as well as for columns listed in the
  // sort indexes. Fixed columns get it only with FixedCols.
  const bool sortCell = ss.Show && ARow == ss.GetRow() && GetFixedRows() > 0 &&
                        (ACol == ss.Column || idxPos >= 0) && (ACol >= GetFixedCols() || ss.FixedCols);
  // Without IndexShow, only the first listed column (position 0) or an unlisted sort column (-1)
  // shows a glyph. A column at position 1 or later needs IndexShow.
  const bool glyphAllowed = idxPos <= 0 || ss.IndexShow;
  auto glyphY = [&] {
    return VAlign == vtaTop ? R.Top + 8 : VAlign == vtaBottom ? R.Bottom - 8 : (R.Top + R.Bottom) / 2;
  };
  TDeviceContext* dc = C.GetHandle();
  // Rich text shows its raw text until its renderer plugs in.
  if (kind == GridUtil::tkWide) {
    C.Brush->SetStyle(bsSolid);
    // The ground is filled except for a selected, unfocused cell without a selection colour of its
    // own; there, what is already painted stays.
    if (!(selected && !cellFocused && FSelectionColor == clNone)) {
      C.Pen->SetColor(C.Brush->GetColor());
      C.FillRect(tr);
    }
    uint32_t f = HorzFlag(HAlign) | VertFlag(VAlign) | DT_NOPREFIX;
    // Either setting lets the text break into several lines. Otherwise it stays on one line and
    // ends in an ellipsis when too long.
    f |= FWordWrap || Multilinecells ? DT_WORDBREAK : DT_SINGLELINE | DT_END_ELLIPSIS;
    dc = C.GetHandle();
    dc->SetBkMode(TRANSPARENT);
    TRect r = tr;
    dc->DrawText(GridUtil::ShownText(text), r, f);
    C.Refresh();
    return;
  }
  // Rich text gets the whole cell R, without the margins or the room for a graphic already taken
  // off tr.
  if (kind == GridUtil::tkRichText) {
    C.Brush->SetStyle(bsSolid);
    if (!(selected && !cellFocused && FSelectionColor == clNone)) {
      C.Pen->SetColor(C.Brush->GetColor());
      C.FillRect(R);
    }
    DrawRichTextCell(ACol, ARow, R, C);
    return;
  }
  if (kind == GridUtil::tkHtml && filterGlyph) tr.Right -= 2;
  if (kind == GridUtil::tkHtml) {
    // Ten pixels are kept free for the sort glyph, which is then placed two pixels after the right
    // edge that DrawHtmlText returns.
    if (sortCell) tr.Right -= 10;
    // Only the cell holding the pressed button passes on the press point; the others pass (-1,
    // -1).
    const bool pressed = FHtmlButtonCell.X == ACol && FHtmlButtonCell.Y == ARow;
    const int right = DrawHtmlText(C, tr, text, selected, urlColor, pressed ? FHtmlPressPoint : TPoint{-1, -1});
    if (sortCell && glyphAllowed) DrawSortGlyph(C, ACol, right + 2, glyphY());
    return;
  }
  std::string shown = GridUtil::ShownText(text);
  // The alignment the text is drawn with; the sort glyph keeps the cell's.
  TAlignment textAlign = HAlign;
  if (sortCell && ss.Show) {
    // Centred text moves right, staying inside its cell.
    if (HAlign == TAlignment::taCenter) tr.Left += SortGlyphCentredShift;
    // Left-aligned text gives up room on its right, other text on its left. Centred text takes the
    // second branch too, so it has moved by both shifts in all.
    if (HAlign == TAlignment::taLeftJustify) tr.Right -= SortGlyphShift;
    else tr.Left += SortGlyphShift;
    // Centred text wider than the room beside the glyph would spread over it both
    // ways: it starts after the glyph instead and runs out at the cell's right.
    if (HAlign == TAlignment::taCenter && C.TextWidth(TextLines(shown).front()) > tr.Width())
      textAlign = TAlignment::taLeftJustify;
  }
  // The link mark may stand anywhere in the text, and the whole text then gets the link look.
  const bool isUrl = FURLShow && (shown.find("://") != std::string::npos || shown.find("mailto:") != std::string::npos);
  if (isUrl) {
    if (!FURLFull) GridUtil::StripLinkScheme(shown);
    TFontStyles st = C.Font->GetStyle();
    st.Include(TFontStyle::fsUnderline);
    C.Font->SetStyle(st);
    C.Font->SetColor(urlColor);
  }
  if (filterGlyph) tr.Right -= 16;
  const std::vector<std::string> lines = TextLines(shown);
  const bool oneLine = !Multilinecells || lines.size() <= 1;
  uint32_t f = DT_NOPREFIX | DT_EXPANDTABS | HorzFlag(textAlign) | VertFlag(VAlign);
  std::string drawn = shown;
  // On a single line without wrapping, only the text up to the first break is drawn: "a\r\nb"
  // shows as "a".
  if (oneLine && !FWordWrap) {
    drawn = lines.front();
    f |= DT_SINGLELINE;
    if (EnhTextSize) f |= DT_END_ELLIPSIS;
  } else if (!Multilinecells) {
    f |= FWordWrap ? DT_WORDBREAK : DT_SINGLELINE;
  } else {
    // Several lines: each line ends at CR.
    drawn.clear();
    // Rejoining with LF makes CR, CR LF and LF draw as the same break. DT_SINGLELINE is left out
    // here because DrawText would then ignore the breaks.
    for (size_t i = 0; i < lines.size(); ++i) drawn += (i ? "\n" : "") + lines[i];
    if (FWordWrap) f |= DT_WORDBREAK;
  }
  C.Brush->SetStyle(bsClear);
  dc = C.GetHandle();
  dc->SetBkMode(TRANSPARENT);
  // Only the first line is measured, and that width later places the sort glyph and the graphic.
  // Without a break, find returns npos and the whole text is taken.
  int measured = C.TextWidth(drawn.substr(0, drawn.find('\n')));
  // A Greek symbol written as a Latin letter in the Symbol face ("ra" for
  // rho-a): only the leading letter is Greek, the rest keeps the Latin face.
  const size_t leadLen = drawn.size() > 1 && std::isalpha(static_cast<unsigned char>(drawn[0])) ? 1 : 0;
  const bool symbolFace = leadLen > 0 && SysUtils::LowerCase(C.Font->GetName()) == "symbol";
  const std::string latinFace = symbolFace ? (fixed ? *FFixedFont : *GetFont()).GetName() : std::string();
  // The split needs a single line and a different face to switch to. If the grid's own font is
  // Symbol as well, the text is drawn whole.
  const bool symbolLead = symbolFace && drawn.find('\n') == std::string::npos &&
                          SysUtils::LowerCase(latinFace) != "symbol";
  if (symbolLead) {
    const std::string lead = drawn.substr(0, leadLen), rest = drawn.substr(leadLen);
    // Hides the bool of the same name: within this block it is the face name, needed to switch
    // back after measuring and again after drawing.
    const std::string symbolFace = C.Font->GetName();
    const int w1 = C.TextWidth(lead);
    C.Font->SetName(latinFace);
    const int w2 = C.TextWidth(rest);
    measured = w1 + w2;
    // The two parts are placed as one piece. With tr from 10 to 110 and widths of 8 and 32, right
    // alignment starts at 110 - 40 = 70 and centring at 10 + (100 - 40) / 2 = 40. Both parts are
    // then drawn with DT_LEFT, since x already contains the alignment.
    const int x = textAlign == TAlignment::taRightJustify ? tr.Right - measured
                  : textAlign == TAlignment::taCenter    ? tr.Left + (tr.Width() - measured) / 2
                                                         : tr.Left;
    const uint32_t part = DT_NOPREFIX | DT_SINGLELINE | DT_LEFT | VertFlag(VAlign);
    C.Font->SetName(symbolFace);
    TRect r1(x, tr.Top, x + w1, tr.Bottom);
    C.GetHandle()->DrawText(lead, r1, part);
    C.Refresh();
    C.Font->SetName(latinFace);
    // The right edge is extended to the measured end, so long text is not cut off at tr.
    TRect r2(x + w1, tr.Top, std::max(tr.Right, x + measured), tr.Bottom);
    C.GetHandle()->DrawText(rest, r2, part);
    C.Refresh();
    C.Font->SetName(symbolFace);
  }
  // The two extra pixels are a gap between text and graphic. With empty text the caller's width
  // stays as it was.
  if (Layout.Graphic && !drawn.empty()) TextWidth = measured + 2;
  TRect r = tr;
  if (!symbolLead) dc->DrawText(drawn, r, f);
  C.Refresh();
  if (errLen > 0) GridUtil::UnderlineTextRange(C, drawn, errLen, errFrom, C.TextHeight("gh"), tr);
  C.Brush->SetStyle(bsSolid);
  if (sortCell && glyphAllowed) {
    // Keeps the glyph inside the cell when the text is too wide: in a cell 60 wide with text 80
    // wide, w is 44, and a left-aligned glyph without a graphic sits at R.Left + 54. The lower
    // limit of 0 covers cells narrower than 16.
    const int w = std::max(0, std::min(R.Width() - 16, measured));
    // A graphic standing to the left pushes the text along, so the glyph has to move by the same
    // width.
    const int g = Layout.Graphic && (Layout.HAlign == haLeft ||
                                     (Layout.HAlign == haBeforeText && HAlign == TAlignment::taLeftJustify))
                      ? Layout.Width
                      : 0;
    const int x = HAlign == TAlignment::taLeftJustify  ? R.Left + w + g + 10
                  : HAlign == TAlignment::taRightJustify ? R.Right - w - 10
                                                         : R.Left + 8;
    DrawSortGlyph(C, ACol, x, glyphY());
  }
  if (isUrl) {
    TFontStyles st = C.Font->GetStyle();
    st.Exclude(TFontStyle::fsUnderline);
    C.Font->SetStyle(st);
  }
}

// X and Y are the glyph's middle. With IndexShow off it draws a small triangle or bitmap for the
// overall sort direction; with it on, a larger numbered one for this column's place in the sort
// order. The brush must hold the cell's ground colour on entry, as bitmaps are drawn on it.
void TGridView::DrawSortGlyph(TCanvas& C, int ACol, int X, int Y) {
  const TSortSettings& ss = *FSortSettings;
  C.Pen->SetWidth(1);
  C.Pen->SetStyle(psSolid);
  if (!ss.IndexShow) {
    const bool descending = ss.Direction == sdDescending;
    // Bitmaps are used only when both are set; a single one falls back to the drawn triangle.
    if (!ss.GetUpGlyph()->GetEmpty() && !ss.GetDownGlyph()->GetEmpty()) {
      GridUtil::DrawBitmapOnColor(C, descending ? *ss.GetDownGlyph() : *ss.GetUpGlyph(), C.Brush->GetColor(),
                                  TRect(X - 4, Y - 4, X + 60, Y + 60));
      C.Brush->SetColor(GetFixedColor());
      return;
    }
    // Descending points down, with its tip at (X, Y + 4), and ascending points up, with its tip at
    // (X, Y - 4). One part of the outline is white and the rest grey, which gives a raised look.
    if (descending) {
      C.Pen->SetColor(clWhite);
      Line(C, X + 4, Y - 4, X, Y + 4);
      C.Pen->SetColor(0x808080);
      C.LineTo(X - 4, Y - 4);
      C.LineTo(X + 4, Y - 4);
    } else {
      C.Pen->SetColor(clWhite);
      Line(C, X - 4, Y + 4, X + 4, Y + 4);
      C.LineTo(X, Y - 4);
      C.Pen->SetColor(0x808080);
      C.LineTo(X - 4, Y + 4);
    }
    return;
  }
  const int k = FSortIndexes->IndexOfColumn(ACol);
  // The sort column need not be in the index list; it then has no number to show and nothing is
  // drawn.
  if (k < 0) return;
  const bool ascending = TSortIndexList::IsAscending(FSortIndexes->Get(k));
  const TColor back = C.Brush->GetColor();
  C.Brush->SetColor(ss.IndexColor);
  C.Pen->SetColor(clBlack);
  if (!ascending) {
    if (!ss.GetIndexUpGlyph()->GetEmpty() && !ss.GetIndexDownGlyph()->GetEmpty())
      GridUtil::DrawBitmapOnColor(C, *ss.GetIndexUpGlyph(), back, TRect(X - 7, Y - 7, X + 60, Y + 60));
    else
      C.Polygon({{X - 7, Y - 5}, {X + 7, Y - 5}, {X, Y + 8}});
  } else {
    if (!ss.GetIndexUpGlyph()->GetEmpty() && !ss.GetIndexDownGlyph()->GetEmpty())
      GridUtil::DrawBitmapOnColor(C, *ss.GetIndexDownGlyph(), back, TRect(X - 7, Y - 7, X + 60, Y + 60));
    else
      C.Polygon({{X - 6, Y + 8}, {X + 6, Y + 8}, {X, Y - 4}});
  }
  // The number needs a small black font, while the caller goes on using the cell's font
  // afterwards, so a full copy is kept and put back.
  TFont saved;
  saved.Assign(*C.Font);
  C.Font->SetColor(clBlack);
  C.Font->SetSize(6);
  C.Brush->SetStyle(bsClear);
  // Positions count from 0 but are shown from 1. The digit sits two pixels lower in the ascending
  // triangle, which is widest at its bottom.
  C.TextOut(X - 2, ascending ? Y - 2 : Y - 4, std::to_string(k + 1));
  C.Brush->SetStyle(bsSolid);
  C.Brush->SetColor(back);
  C.Font->Assign(saved);
}

// DoGetCellBorder alone decides which sides are drawn and gives a common pen. OnGetCellBorderProp
// can then vary the pen of each side but gets no say in the set of sides. The canvas pen is
// restored on both ways out.
void TGridView::DrawCellBorders(TCanvas& C, int ACol, int ARow, TRect R) {
  TPen saved;
  saved.Assign(*C.Pen);
  TCellBorders borders;
  DoGetCellBorder(ARow, ACol, *C.Pen, borders);
  if (borders.Empty() && !OnGetCellBorderProp) {
    C.Pen->Assign(saved);
    return;
  }
  TPen left, top, right, bottom;
  left.Assign(*C.Pen);
  top.Assign(*C.Pen);
  right.Assign(*C.Pen);
  bottom.Assign(*C.Pen);
  if (OnGetCellBorderProp) OnGetCellBorderProp(this, ARow, ACol, left, top, right, bottom);
  // Moves the lines inward by half the pen, rounded up, so that thick lines do not spread over the
  // neighbours: widths 1 and 2 give 1, width 3 gives 2. It follows the common pen, not the pens
  // set per side.
  const int half = (C.Pen->GetWidth() + 1) / 2;
  if (GetOptions().Contains(goVertLine)) {
    R.Left += half;
    R.Right -= half;
  }
  if (GetOptions().Contains(goHorzLine)) {
    R.Top += half;
    R.Bottom -= half;
  }
  if (borders.Contains(cbLeft)) {
    C.Pen->Assign(left);
    Line(C, R.Left - 1, R.Top, R.Left - 1, R.Bottom);
  }
  if (borders.Contains(cbRight)) {
    C.Pen->Assign(right);
    Line(C, R.Right - 1, R.Top, R.Right - 1, R.Bottom);
  }
  if (borders.Contains(cbTop)) {
    C.Pen->Assign(top);
    Line(C, R.Left, R.Top, R.Right, R.Top);
  }
  if (borders.Contains(cbBottom)) {
    C.Pen->Assign(bottom);
    Line(C, R.Left, R.Bottom - 1, R.Right, R.Bottom - 1);
  }
  C.Pen->Assign(saved);
}

// Expects the rectangle already grown by one pixel on each side. A pressed cell returns early with
// its sunken edges, so the edges of the current look are not drawn over them.
void TGridView::DrawFixedEdges(TCanvas& C, int ACol, int ARealCol, int ARow, TRect R) {
  C.Pen->SetWidth(1);
  C.Pen->SetStyle(psSolid);
  // A fixed cell pressed as a button shows sunken inner edges until the button comes up.
  if (FPressedFixed.X == ACol && FPressedFixed.Y == ARow) {
    C.Pen->SetColor(clGray);
    Line(C, R.Left, R.Bottom - 1, R.Left, R.Top);
    C.LineTo(R.Right - 1, R.Top);
    C.Pen->SetColor(clWhite);
    Line(C, R.Right - 1, R.Top + 1, R.Right - 1, R.Bottom - 1);
    C.LineTo(R.Left, R.Bottom - 1);
    return;
  }
  switch (FLook) {
    case glClassic: {
      TRect e = R;
      C.GetHandle()->DrawEdge(e, BDR_RAISEDINNER, BF_LEFT | BF_TOP);
      // The rectangle is loaded afresh for the second call, so nothing DrawEdge does to it in the
      // first can carry over.
      e = R;
      C.GetHandle()->DrawEdge(e, EDGE_RAISED, BF_RIGHT | BF_BOTTOM);
      C.Refresh();
      C.Pen->SetColor(clBlack);
      Line(C, R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
      C.LineTo(R.Left - 1, R.Bottom - 1);
      break;
    }
    case glPlain:
    case glXP:
    case glSoft: {
      TRect e(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom);
      // Plain and XP looks get their horizontal edges regardless of the options; only the soft
      // look obeys goFixedHorzLine and goFixedVertLine.
      const bool horz = FLook != glSoft || GetOptions().Contains(goFixedHorzLine);
      if (horz) {
        C.Pen->SetColor(Darker(GetFixedColor()));
        Line(C, e.Left, e.Bottom - 1, e.Right - 1, e.Bottom - 1);
        C.Pen->SetColor(clWhite);
        Line(C, e.Right, e.Top + 1, e.Left + 1, e.Top + 1);
        C.LineTo(e.Left + 1, e.Bottom - 1);
      }
      // A dark and a white line side by side at the right edge look like a groove between two
      // columns.
      if (FLook == glSoft && GetOptions().Contains(goFixedVertLine)) {
        C.Pen->SetColor(Darker(GetFixedColor()));
        Line(C, e.Right - 2, e.Top, e.Right - 2, e.Bottom - 1);
        C.Pen->SetColor(clWhite);
        Line(C, e.Right - 1, e.Top, e.Right - 1, e.Bottom - 1);
      }
      break;
    }
    case glStandard: break;
  }
  if (ARealCol >= AllColCount() - FFixedRightCols && FLook != glClassic && FFlat) {
    C.Pen->SetColor(clBlack);
    if (GetOptions().Contains(goFixedHorzLine)) {
      Line(C, R.Left - 1, R.Top - 1, R.Right + 1, R.Top - 1);
      Line(C, R.Left - 1, R.Bottom, R.Right + 1, R.Bottom);
    }
    if (GetOptions().Contains(goFixedVertLine)) {
      Line(C, R.Left - 1, R.Top - 1, R.Left - 1, R.Bottom + 1);
      Line(C, R.Right, R.Top - 1, R.Right, R.Bottom + 1);
    }
  }
}

void TGridView::DrawTreeLines(TCanvas& C, int ARow, const TRect& R) {
  const int indent = FCellNode->GetNodeIndent();
  // The row's own line runs half an indent left of R.Left, and each outer level one further indent
  // to the left. With R.Left at 40, an indent of 10 and level 2, the lines stand at 35, 25 and 15.
  const int x0 = R.Left - indent / 2, ym = (R.Top + R.Bottom) / 2;
  const int level = RowNodeLevel(ARow);
  C.Pen->SetColor(clSilver);
  C.Pen->SetWidth(1);
  if (level > 0) Line(C, x0, ym, R.Right, ym);
  const int kind = RowTreeLineKind(ARow);
  // For line kind 1 the vertical line stops at the row's middle. Otherwise it runs 4 pixels past
  // the bottom, so it meets the line of the next row without a gap.
  Line(C, x0, R.Top, x0, kind == 1 ? ym : R.Bottom + 4);
  for (int k = 1; k <= level; ++k) Line(C, x0 - k * indent, R.Top, x0 - k * indent, R.Bottom + 4);
  C.Pen->SetStyle(psSolid);
}

// ================================================================ measuring

TSize TGridView::CellTextSize(int ACol, int ARow, bool WrapInColumn) {
  TCanvas& C = *GetCanvas();
  TColor colorTo = clNone;
  TGridDrawState st;
  TAlignment ha;
  TVAlignment va;
  TBrush brush;
  // The column is used as it is, without mapping, and selection plays no part in the size. The
  // style goes straight into the grid canvas's font, which stays changed after this call.
  ResolveCellStyle(ACol, ARow, *C.Font, brush, colorTo, st, false, false, false, ha, va);
  std::string text = CellText(ACol, ARow);
  const int kind = TextKindOf(text, EnableHTML);
  if (kind == GridUtil::tkFormula) text = FormulaText(ACol, ARow);
  TSize s{0, 0};
  if (kind == GridUtil::tkRichText) {
    s = RichCellSize(ACol, ARow);
  } else if (kind == GridUtil::tkWide) {
    // With DT_CALCRECT the text is only measured and r is resized to fit. The width is kept at 1
    // or more so that wrapping has something to work with, and 65535 stands for no limit.
    TRect r(0, 0, FWordWrap || Multilinecells ? std::max(1, GetColWidths(ACol)) : 65535, 65535);
    C.GetHandle()->DrawText(GridUtil::ShownText(text), r,
                            DT_CALCRECT | DT_NOPREFIX | (FWordWrap || Multilinecells ? DT_WORDBREAK : DT_SINGLELINE));
    s = TSize{r.Width() + 2 * FCellMarginX, r.Height()};
  } else if (kind == GridUtil::tkHtml) {
    const TSize m = HtmlTextSize(C, text, WrapInColumn ? GetColWidths(ACol) - 4 : 65535);
    s = TSize{m.cx + 2 * FCellMarginX + 2, m.cy + 2 * FCellMarginY + 2};
  } else if (WrapInColumn) {
    const TRect cell = TBaseGrid::PlainCellRect(ACol, ARow);
    TRect r(0, 0, std::max(1, cell.Width() - 2 * FCellMarginX - 2), 65535);
    std::string t = text;
    // While the cell is being edited, a line break at the end has opened a new line that DrawText
    // would not count. The added letter gives that line its height, so the cell grows as soon as
    // Enter is typed.
    if (ACol == GetCol() && ARow == GetRow() && GetEditorMode() && !t.empty() && t.back() == '\n') t += "w";
    C.GetHandle()->DrawText(t, r, DT_CALCRECT | DT_NOPREFIX | DT_WORDBREAK);
    s = TSize{r.Width() + 2 * FCellMarginX, r.Height() + 2 * FCellMarginY};
  } else {
    std::string t = GridUtil::ShownText(text);
    if (FURLShow && !FURLFull) GridUtil::StripLinkScheme(t);
    const std::vector<std::string> lines = TextLines(t);
    int w = 0;
    // The widest line sets the width. The height is lines times text height plus both margins:
    // three lines of 13 with a margin of 2 give 43.
    for (const auto& l : lines) w = std::max(w, C.TextWidth(l) + 2 * FCellMarginX);
    s = TSize{w, static_cast<int>(lines.size()) * C.TextHeight("gh") + 2 * FCellMarginY};
  }
  int angle = 0;
  if (CellRotation(ACol, ARow, angle)) {
    // Gives the extent of the rotated text, with 12 pixels to spare each way. At 90 degrees a text
    // of 100 by 20 has sH = 20, cW = 0, cH = 0 and sW = 100, so the result is 32 by 112.
    const double a = angle * std::numbers::pi / 180.0;
    const int W = s.cx, H = s.cy;
    const long sH = std::lround(std::sin(a) * H), cW = std::lround(std::cos(a) * W);
    const long cH = std::lround(std::cos(a) * H), sW = std::lround(std::sin(a) * W);
    s = TSize{static_cast<int>(std::labs(sH - cW) + 12), static_cast<int>(std::labs(cH - sW) + 12)};
  }
  return s;
}

// ================================================================ paint helpers

void TGridView::Paint() {
  // Between begin and end of an update nothing is painted, and the paint count does not rise
  // either.
  if (FUpdateCount > 0) return;
  ++FPaintCount;
  TCanvas& C = *GetCanvas();
  C.Pen->SetStyle(psSolid);
  TBaseGrid::Paint();
  // Frames the current cell in the grid line colour, or in the ground colour when no lines are
  // shown, so that the frame blends in. The rectangle is empty when the cell has no place on
  // screen.
  if (EditPending) {
    const TRect r = TBaseGrid::CellRect(GetCol(), GetRow());
    const bool noLines = GetGridLineWidth() < 1 ||
                         (!GetOptions().Contains(goVertLine) && !GetOptions().Contains(goHorzLine));
    C.Pen->SetColor(noLines ? GetColor() : GetGridLineColor());
    if (!r.IsEmpty()) C.Rectangle(r);
  }
  // Drawn after the cells so that the panning mark lies on top of them, at the point stored in
  // FPanOrigin.
  if (FPanning && IntelliPan != ipNone) {
    const char* glyph = IntelliPan == ipBoth ? "INTLI1" : IntelliPan == ipHorizontal ? "INTLI2" : "INTLI3";
    GridUtil::DrawResourceBitmap(C, clWhite, TRect(FPanOrigin.X, FPanOrigin.Y, FPanOrigin.X + 26, FPanOrigin.Y + 26),
                                 glyph);
    C.Refresh();
  }
  C.Pen->SetColor(clBlack);
}

// Draws two rings, one pixel each: a grey one just inside the edge and an outer one in the
// parent's colour, which makes the outermost pixel merge with the surroundings. Without a parent
// the outer ring is left out. It does nothing when FFlat is set or during an update.
void TGridView::DrawFlatBorder() {
  if (!(FLook == glSoft || FLook == glPlain || FLook == glXP) || FFlat || FUpdateCount > 0) return;
  TCanvas& C = *GetCanvas();
  const int w = GetWidth(), h = GetHeight();
  C.Pen->SetColor(0x808080);
  C.Pen->SetWidth(1);
  Line(C, 1, h, 1, 1);
  C.LineTo(w - 2, 1);
  C.LineTo(w - 2, h - 2);
  C.LineTo(1, h - 2);
  if (GetParent()) {
    C.Pen->SetColor(GetParent()->GetColor());
    Line(C, 0, h, 0, 0);
    C.LineTo(w - 1, 0);
    C.LineTo(w - 1, h - 1);
    C.LineTo(0, h - 1);
  }
}

// The line is drawn in XOR mode, so a second call with the same X erases it and brings back what
// was beneath. Callers therefore have to draw in pairs, with no repaint of that strip in between.
void TGridView::DrawSizingLine(int X) {
  TCanvas& C = *GetCanvas();
  int bottom = GetHeight();
  const int last = GetRowCount() - 1;
  const TRect r = TBaseGrid::CellRect(0, last);
  // The line spans at least the grid's height, and goes further if the last row ends below that.
  if (!r.IsEmpty()) bottom = std::max(bottom, r.Bottom);
  C.Pen->SetColor(clWhite);
  C.Pen->SetStyle(psDot);
  C.Pen->SetMode(pmXor);
  C.Pen->SetWidth(1);
  Line(C, X, 0, X, bottom);
  // The pen must return to copy mode, or lines drawn later would invert the picture instead of
  // covering it.
  C.Pen->SetMode(pmCopy);
  C.Pen->SetStyle(psSolid);
}
