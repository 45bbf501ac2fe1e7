// Cell graphics (check boxes, radio groups, pictures and others), their sizes
// and the typed reading and writing of cell values.

#include "grid/GridView.h"

#include "grid/GridUtil.h"

#include <algorithm>
#include <cmath>

namespace {

// Finds the graphic object attached to a cell, answers questions about its kind and state, changes
// it, and measures it for screen and print. CellGraphicOf is the common way in: its null result
// makes the queries fall back to a neutral answer and the changes do nothing. What a TCellGraphic
// field means depends on CellType; CellIndex, for one, is a radio selection, an image index, a
// packed size or a picture margin. Some check boxes and radio groups take their state from the
// cell's text, so changing them also writes the cell. The typed accessors at the end convert
// between cell text and numbers or dates.
bool IsCheckType(TCellType T) {
  return T == TCellType::ctCheckBox || T == TCellType::ctDataCheckBox || T == TCellType::ctVirtCheckBox;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int Round(double V) { return static_cast<int>(std::lround(V)); }

}  // namespace

// ================================================================ reading

TCellGraphic* TGridView::CellGraphicOf(int ACol, int ARow) {
  if (ACol < 0 || ARow < 0 || ARow >= GetRowCount()) return nullptr;
  // The cast also turns an attached object of another class into null, so callers see such a cell
  // as having no graphic.
  return dynamic_cast<TCellGraphic*>(GetCellGraphicObject(ACol, ARow));
}

TCellType TGridView::CellTypeOf(int ACol, int ARow) {
  const TCellGraphic* g = CellGraphicOf(ACol, ARow);
  return g ? g->CellType : TCellType::ctEmpty;
}

bool TGridView::IsCheckCell(int ACol, int ARow) {
  // Going through the base cell lets every cell of a merged block answer for the graphic, which
  // hangs on the base cell only.
  const TPoint o = BaseCell(ACol, ARow);
  return IsCheckType(CellTypeOf(o.X, o.Y));
}

bool TGridView::IsToggleCell(int ACol, int ARow) {
  const TPoint o = BaseCell(ACol, ARow);
  const TCellType t = CellTypeOf(o.X, o.Y);
  return IsCheckType(t) || t == TCellType::ctRadio;
}

bool TGridView::IsRadioCell(int ACol, int ARow) {
  const TPoint o = BaseCell(ACol, ARow);
  return CellTypeOf(o.X, o.Y) == TCellType::ctRadio;
}

// Gives null both for a cell that is no radio group and for a group whose CellObject is not a
// string list, so callers need just one test.
TStrings* TGridView::RadioItems(int ACol, int ARow) {
  const TPoint o = BaseCell(ACol, ARow);
  TCellGraphic* g = CellGraphicOf(o.X, o.Y);
  return g && g->CellType == TCellType::ctRadio ? dynamic_cast<TStrings*>(g->CellObject) : nullptr;
}

bool TGridView::RadioSelection(int ACol, int ARow, int& Index) {
  // The given cell is read directly, without the BaseCell step RadioItems makes, so for a merged
  // block the base cell must be passed. Index is left untouched when the result is false.
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g || g->CellType != TCellType::ctRadio) return false;
  Index = g->CellIndex;
  return true;
}

bool TGridView::IsButtonCell(int ACol, int ARow) {
  const TPoint o = BaseCell(ACol, ARow);
  const TCellType t = CellTypeOf(o.X, o.Y);
  return t == TCellType::ctButton || t == TCellType::ctBitButton;
}

bool TGridView::CellComment(int ACol, int ARow, std::string& Text) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g || g->CellType != TCellType::ctComment) return false;
  Text = g->CellText;
  return true;
}

void TGridView::CellErrorRange(int ACol, int ARow, int& From, int& Length) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  From = g ? g->CellErrFrom : 0;
  Length = g ? g->CellErrLen : 0;
}

bool TGridView::CellRotation(int ACol, int ARow, int& Angle) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g || g->CellType != TCellType::ctRotated) return false;
  Angle = g->CellAngle;
  return true;
}

TIntList* TGridView::CellImageList(int ACol, int ARow) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  return g && g->CellType == TCellType::ctImages ? dynamic_cast<TIntList*>(g->CellObject) : nullptr;
}

// The result is a pointer for bitmaps and icons but an index for image lists, so it can be used
// only together with the cell's type. -1 means there is no such graphic, while a bitmap or icon
// cell without an image gives 0.
intptr_t TGridView::CellGraphicRef(int ACol, int ARow) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g) return -1;
  switch (g->CellType) {
    case TCellType::ctBitmap: return reinterpret_cast<intptr_t>(g->CellImage);
    case TCellType::ctIcon: return reinterpret_cast<intptr_t>(g->CellIcon);
    case TCellType::ctImageList: return g->CellIndex;
    default: return -1;
  }
}

// ================================================================ writing

void TGridView::RepaintDisplayed(int ACol, int ARow) {
  // ACol is a real column index, while RepaintCell wants the displayed one. A column with no place
  // among the displayed ones needs no repaint.
  const int d = DisplayedColIndex(ACol);
  if (d >= 0 && d < GetColCount()) RepaintCell(d, ARow);
}

// Puts an empty graphic on the cell and returns it for the caller to fill in; the grid's cell
// refers to it from then on. The old graphic must go first, since overwriting the reference would
// leave it undeleted.
TCellGraphic* TGridView::NewCellGraphic(int ACol, int ARow) {
  RemoveCellGraphic(ACol, ARow);
  auto* g = new TCellGraphic();
  SetCellGraphicObject(ACol, ARow, g);
  if (FHiddenColCount > 0) RepaintDisplayed(ACol, ARow);
  return g;
}

bool TGridView::RemoveCellGraphic(int ACol, int ARow) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g) return false;
  // Detaching before the delete keeps the cell from ever pointing at a freed graphic. The type is
  // still read from g afterwards, which is why the delete comes last.
  SetCellGraphicObject(ACol, ARow, nullptr);
  // A virtual check box's graphic may be shared between cells: only detached.
  if (g->CellType != TCellType::ctVirtCheckBox) delete g;
  return true;
}

void TGridView::AddCellCheckBox(int ACol, int ARow, bool State, bool Data) {
  TCellGraphic* g = NewCellGraphic(ACol, ARow);
  const TCellVAlign va = FVAlignment == vtaCenter ? vaCenter : FVAlignment == vtaBottom ? vaBottom : vaTop;
  g->SetCheckBox(State, Data, true, haBeforeText, va);
}

void TGridView::AddRadio(int ACol, int ARow, bool SideBySide, const std::vector<std::string>& Options,
                         int Selected) {
  TCellGraphic* g = NewCellGraphic(ACol, ARow);
  auto* items = new TStringList();
  for (const auto& o : Options) items->Add(o);
  g->CellType = TCellType::ctRadio;
  g->CellObject = items;
  g->CellCreated = true;
  g->CellBoolean = SideBySide;
  g->CellIndex = Selected;
  // The cell's text follows the selection. With Selected at -1 the text stays as it is, and
  // StepRadio later finds the current option from that text.
  if (Selected >= 0 && Selected < items->Count()) SetCells(ACol, ARow, items->Get(Selected));
}

void TGridView::SetGraphicBoolean(int ACol, int ARow, bool Value) {
  // The graphic is looked up by real column, but the repaint takes ACol as the displayed column it
  // came in as.
  const int real = RealColIndex(ACol);
  if (TCellGraphic* g = CellGraphicOf(real, ARow)) g->CellBoolean = Value;
  RepaintCell(ACol, ARow);
}

bool TGridView::GetCheckBoxState(int ACol, int ARow, bool& State) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g || !IsCheckType(g->CellType)) return false;
  // A plain check box keeps its state in the graphic; the data and virtual kinds compare the
  // cell's text with the "checked" text. Any other text, not just the "unchecked" one, therefore
  // reads as false.
  State = g->CellType == TCellType::ctCheckBox ? g->CellBoolean
                                               : RawCellText(ACol, ARow) == DoGetCheckTrue(ACol, ARow);
  return true;
}

bool TGridView::SetCheckBoxState(int ACol, int ARow, bool State) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g || !IsCheckType(g->CellType)) return false;
  if (g->CellType == TCellType::ctCheckBox) {
    g->CellBoolean = State;
    RepaintDisplayed(ACol, ARow);
  } else {
    // For the text-based kinds the text is the state, so CellBoolean is not touched.
    SetCells(ACol, ARow, State ? DoGetCheckTrue(ACol, ARow) : DoGetCheckFalse(ACol, ARow));
  }
  return true;
}

// Flips the state, or returns false with nothing changed if the cell has no check box or, with Ask
// set, DoCanEditCell refuses.
bool TGridView::ToggleCheckBox(int ACol, int ARow, bool Ask) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g || !IsCheckType(g->CellType)) return false;
  if (Ask) {
    bool can = true;
    // DoCanEditCell takes the row first, unlike the methods here.
    DoCanEditCell(ARow, ACol, can);
    if (!can) return false;
  }
  if (g->CellType == TCellType::ctCheckBox) {
    g->CellBoolean = !g->CellBoolean;
  } else {
    const std::string yes = DoGetCheckTrue(ACol, ARow);
    // A text that is neither of the two values counts as unchecked, so the first toggle checks the
    // box.
    SetCells(ACol, ARow, RawCellText(ACol, ARow) == yes ? DoGetCheckFalse(ACol, ARow) : yes);
  }
  RepaintDisplayed(ACol, ARow);
  return true;
}

bool TGridView::StepRadio(int ACol, int ARow, bool Ask) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g || g->CellType != TCellType::ctRadio) return false;
  if (Ask) {
    bool can = true;
    DoCanEditCell(ARow, ACol, can);
    if (!can) return false;
  }
  auto* items = dynamic_cast<TStrings*>(g->CellObject);
  if (!items || items->Count() == 0) return false;
  // A negative CellIndex means that the cell's text decides. With options A, B, C and the text B,
  // IndexOf gives 1 and next is 2, so C; an unknown text gives -1 and so starts at the first
  // option. Index 2 steps to 3 and wraps to 0.
  int next = g->CellIndex >= 0 ? g->CellIndex + 1 : items->IndexOf(RawCellText(ACol, ARow)) + 1;
  if (next >= items->Count()) next = 0;
  // A negative index stays negative, so the text remains the source for the next step as well.
  if (g->CellIndex >= 0) g->CellIndex = next;
  SetCells(ACol, ARow, items->Get(next));
  RepaintDisplayed(ACol, ARow);
  return true;
}

bool TGridView::PointInCheckBox(int ACol, int ARow, int X, int Y) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g || !IsCheckType(g->CellType)) return false;
  // Without precise checking a click anywhere in the cell counts as a hit.
  if (!FMouseActions->PreciseCheckBoxCheck) return true;
  const TRect r = CellRect(ACol, ARow);
  const int size = FControlLook->GetCheckSize();
  int top;
  switch (g->CellVAlign) {
    case vaBottom: top = r.Bottom - size - 2; break;
    // In a cell 22 high with its top at 100, a box of 16 starts at 103. The top and bottom cases
    // keep 2 pixels from the edge instead.
    case vaCenter: top = r.Top + (r.Height() - size) / 2; break;
    default: top = r.Top + 2; break;
  }
  int left = r.Left + 2;
  // Only the cell's own properties move the box sideways; a cell without any has it at the left
  // edge.
  if (const TCellProperties* p = RawCellProperties(ACol, ARow)) {
    if (p->Alignment == TAlignment::taRightJustify) left = r.Right - size - 2;
    else if (p->Alignment == TAlignment::taCenter) left = r.Left + (r.Width() - size) / 2;
  }
  return TRect{left, top, left + size, top + size}.Contains(TPoint{X, Y});
}

bool TGridView::CellControlRect(int ACol, int ARow, TRect& R) {
  TCellGraphic* g = CellGraphicOf(RealColIndex(ACol), ARow);
  if (!g) return false;
  const TRect cell = CellRect(ACol, ARow);
  // Two 16-bit numbers share one value: the low half is the x offset, the high half the y offset.
  // CellIndex holds width and height likewise, so 0x00140050 means 80 wide and 20 high.
  const auto packed = static_cast<uint32_t>(static_cast<int64_t>(g->CellValue));
  const int dx = static_cast<int>(packed & 0xFFFF), dy = static_cast<int>(packed >> 16);
  const auto size = static_cast<uint32_t>(g->CellIndex);
  const int w = static_cast<int>(size & 0xFFFF), h = static_cast<int>(size >> 16);
  R = TRect{cell.Left + dx, cell.Top + dy, cell.Left + dx + w, cell.Top + dy + h};
  // Full alignment overrides the stored offset and size, in that direction only.
  if (g->CellVAlign == vaFull) {
    R.Top = cell.Top;
    R.Bottom = cell.Bottom;
  }
  if (g->CellHAlign == haFull) {
    R.Left = cell.Left;
    R.Right = cell.Right;
  }
  return true;
}

// ================================================================ sizes

TSize TGridView::PictureSize(const TCellGraphic& G, int ACol, int ARow, int PicWidth, int PicHeight) {
  const TSize cell = CellSize(ACol, ARow);
  const int aw = cell.cx - G.CellIndex, ah = cell.cy - G.CellIndex;
  // A picture without width or height gets the ratio 1 instead of a division by zero.
  double x = PicWidth > 0 ? static_cast<double>(aw) / PicWidth : 1.0;
  double y = PicHeight > 0 ? static_cast<double>(ah) / PicHeight : 1.0;
  const bool fits = PicWidth <= aw && PicHeight <= ah;
  auto proportional = [&](double px, double py) -> TSize {
    // The smaller ratio sets the scale, so neither side overflows. A 200 x 50 picture in a 100 x
    // 50 area has ratios 0.5 and 1, and becomes 100 x 25.
    if (px >= py) return TSize{Round(PicWidth * py), ah};
    return TSize{aw, Round(PicHeight * px)};
  };
  switch (G.CellAngle & 0xFF) {
    case 1: return TSize{aw, ah};
    case 2: return proportional(x, y);
    case 3: return fits ? TSize{PicWidth, PicHeight} : TSize{aw, ah};
    case 4: return fits ? TSize{PicWidth, PicHeight} : proportional(std::min(x, 1.0), std::min(y, 1.0));
    default: return TSize{PicWidth, PicHeight};
  }
}

TSize TGridView::GraphicSize(int ACol, int ARow) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g) return TSize{0, 0};
  const bool textEmpty = RawCellText(ACol, ARow).empty();
  // Bitmaps, icons and single list images report a width of 0 when the cell has text and they do
  // not stand before or after it: they then claim no room beside the text.
  const bool beside = textEmpty || g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText;
  TSize s{0, 0};
  switch (g->CellType) {
    case TCellType::ctBitmap:
    case TCellType::ctIcon: {
      const auto* pic = g->CellType == TCellType::ctBitmap ? g->CellImage : g->CellIcon;
      if (pic) s = TSize{beside ? pic->GetWidth() : 0, pic->GetHeight()};
      break;
    }
    case TCellType::ctImageList:
    case TCellType::ctDataImage:
      if (FGridImages) s = TSize{beside ? FGridImages->GetWidth() : 0, FGridImages->GetHeight()};
      break;
    case TCellType::ctCheckBox:
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox: s = TSize{FControlLook->GetCheckSize(), FControlLook->GetCheckSize()}; break;
    case TCellType::ctRadio: {
      auto* items = dynamic_cast<TStrings*>(g->CellObject);
      if (!items) break;
      TCanvas& c = *GetCanvas();
      const int th = c.TextHeight("gh");
      // CellBoolean puts the options side by side. Each takes its text width plus 12, so texts of
      // 30 and 40 give 94 in a row, or 52 and two text heights when stacked.
      if (g->CellBoolean) {
        int w = 0;
        for (int i = 0; i < items->Count(); ++i) w += c.TextWidth(items->Get(i)) + 12;
        s = TSize{w, th};
      } else {
        int w = 12;
        for (int i = 0; i < items->Count(); ++i) w = std::max(w, c.TextWidth(items->Get(i)) + 12);
        s = TSize{w, th * items->Count()};
      }
      break;
    }
    case TCellType::ctImages: {
      auto* list = dynamic_cast<TIntList*>(g->CellObject);
      if (!list || !FGridImages) break;
      const int n = list->Count(), iw = FGridImages->GetWidth(), ih = FGridImages->GetHeight();
      s = g->CellBoolean ? TSize{n * iw, ih} : TSize{iw, n * ih};
      break;
    }
    case TCellType::ctPicture:
    case TCellType::ctFilePicture: {
      // The order matters: a file picture comes first, then CellImage, and a TPicture in
      // CellObject only if CellImage is null.
      if (const auto* fp = dynamic_cast<TFilePicture*>(g->CellObject)) {
        s = PictureSize(*g, ACol, ARow, fp->GetWidth(), fp->GetHeight());
        break;
      }
      const TGraphic* pic = g->CellImage;
      if (!pic) {
        if (const auto* p = dynamic_cast<TPicture*>(g->CellObject)) s = PictureSize(*g, ACol, ARow, p->GetWidth(), p->GetHeight());
        break;
      }
      s = PictureSize(*g, ACol, ARow, pic->GetWidth(), pic->GetHeight());
      break;
    }
    case TCellType::ctButton:
    case TCellType::ctBitButton: {
      // Width is in the low 16 bits and height in the high ones, as in CellControlRect.
      const auto packed = static_cast<uint32_t>(g->CellIndex);
      s = TSize{static_cast<int>(packed & 0xFFFF), static_cast<int>(packed >> 16)};
      break;
    }
    case TCellType::ctProgressPie: s = TSize{20, 20}; break;
    default: break;
  }
  // This comes last so that a full-cell graphic reports the cell's size whatever its type gave,
  // even when that was 0.
  if (g->CellVAlign == vaFull) s.cy = CellSize(ACol, ARow).cy;
  if (g->CellHAlign == haFull) s.cx = CellSize(ACol, ARow).cx;
  return s;
}

TSize TGridView::PrintGraphicSize(int ACol, int ARow, double PrintScale) {
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g) return TSize{0, 0};
  switch (g->CellType) {
    case TCellType::ctBitmap:
    case TCellType::ctIcon: {
      const auto* pic = g->CellType == TCellType::ctBitmap ? g->CellImage : g->CellIcon;
      return pic ? TSize{pic->GetWidth(), pic->GetHeight()} : TSize{0, 0};
    }
    case TCellType::ctDataImage:
      return FGridImages ? TSize{FGridImages->GetWidth(), FGridImages->GetHeight()} : TSize{0, 0};
    case TCellType::ctPicture:
    case TCellType::ctFilePicture: {
      TSize s{0, 0};
      if (const auto* fp = dynamic_cast<TFilePicture*>(g->CellObject))
        s = PictureSize(*g, ACol, ARow, fp->GetWidth(), fp->GetHeight());
      else if (const TGraphic* pic = g->CellImage)
        s = PictureSize(*g, ACol, ARow, pic->GetWidth(), pic->GetHeight());
      else if (const auto* p = dynamic_cast<TPicture*>(g->CellObject))
        s = PictureSize(*g, ACol, ARow, p->GetWidth(), p->GetHeight());
      // Only pictures are scaled here: at a scale of 2, 200 x 100 becomes 100 x 50. A scale of 0
      // or less leaves the size alone.
      if (PrintScale > 0) s = TSize{Round(s.cx / PrintScale), Round(s.cy / PrintScale)};
      return s;
    }
    default: {
      // The screen sizes without the full-cell step.
      const TCellVAlign va = g->CellVAlign;
      const TCellHAlign ha = g->CellHAlign;
      // The graphic itself is changed for the call, so both alignments must be put back
      // afterwards. Horizontally only haFull is replaced, because GraphicSize still needs to know
      // whether the graphic stands beside the text.
      g->CellVAlign = vaTop;
      if (ha == haFull) g->CellHAlign = haLeft;
      TSize s = GraphicSize(ACol, ARow);
      g->CellVAlign = va;
      g->CellHAlign = ha;
      return s;
    }
  }
}

// ================================================================ typed values

int TGridView::CellInt(int ACol, int ARow) {
  std::string s = CellText(ACol, ARow);
  // Only a truly empty cell reads as 0; one with just blanks is trimmed after this test and ends
  // in the exception.
  if (s.empty()) s = "0";
  int32_t v = 0;
  if (!SysUtils::TryStrToInt(SysUtils::Trim(s), v)) throw EGridViewError("Cell does not contain integer value");
  return v;
}

double TGridView::CellFloat(int ACol, int ARow) {
  const std::string text = CellText(ACol, ARow);
  std::string s = GridUtil::NumberText(text);
  // A text without any digit is no number (only an empty cell reads as 0).
  if (s.find_first_of("0123456789") == std::string::npos && !SysUtils::Trim(text).empty())
    throw EGridViewError("Cell does not contain a float value");
  if (s.empty()) s = "0";
  // Working on a copy leaves the global settings alone, and the fixed separators make the result
  // independent of the user's locale.
  TFormatSettings fs = ::FormatSettings;
  fs.DecimalSeparator = '.';
  fs.ThousandSeparator = ',';
  double v = 0;
  if (!SysUtils::TryTextToFloat(s, v, SysUtils::TNumberText::ntChart, fs))
    throw EGridViewError("Cell does not contain a float value");
  return v;
}

void TGridView::SetCellFloat(int ACol, int ARow, double Value) {
  // Only the formatted text is stored, so digits that FloatFormat drops are lost to a later
  // CellFloat.
  SetCellText(ACol, ARow, SysUtils::Format(FloatFormat, {Value}));
}

void TGridView::SetCellDate(int ACol, int ARow, TDateTime Value) {
  // Zero and negative dates clear the cell unless ShowZeroDates is set. The time of day is not
  // written.
  SetCellText(ACol, ARow, Value > 0 || ShowZeroDates ? SysUtils::DateToStr(Value) : std::string());
}
