// Cell graphics as the last stage of cell painting: their sizes and places in
// the cell, the small controls drawn in cells (check boxes, radio groups,
// push buttons, nodes, progress bars) and the grid's own pictures, which are
// drawn here in code and registered by name when the program starts.

#include "grid/GridView.h"

#include "grid/GridUtil.h"
#include "grid/GridXPVS.h"
#include "platform/gdi/DeviceContext.h"

#include <QApplication>

#include <algorithm>
#include <cmath>

namespace GridView {

// When set, this function replaces the application beep, so a program can silence it or redirect
// it. An empty function tests false, and Beep then goes to QApplication.
std::function<void()> BeepHook;

void Beep() {
  if (BeepHook) BeepHook();
  else QApplication::beep();
}

}  // namespace GridView

namespace {

// The transparent key of the pictures: their pixel (0, 0) has it.
constexpr TColor kKey = 0xFF00FF;

// Returns a bitmap filled entirely with the key colour. The picture makers below draw over it, and
// whatever they leave untouched, pixel (0, 0) included, stays transparent. Drawing on that corner
// would change the key of the whole picture. The 24-bit format stores the key colour exactly,
// without rounding.
std::unique_ptr<TBitmap> KeyedBitmap(int W, int H) {
  auto b = std::make_unique<TBitmap>(W, H);
  b->SetPixelFormat(pf24bit);
  TCanvas& c = *b->GetCanvas();
  c.Brush->SetColor(kKey);
  c.FillRect(TRect(0, 0, W, H));
  return b;
}

// Callers choose coordinates for a LineTo that leaves out its end point: from 3 to 8 gives the
// five pixels 3 to 7. The pen keeps the colour, width and style set here after the call.
void Line(TCanvas& C, TColor Color, int X1, int Y1, int X2, int Y2) {
  C.Pen->SetColor(Color);
  C.Pen->SetWidth(1);
  C.Pen->SetStyle(psSolid);
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

// A check box of 13 x 13 at (1, 1) of a 15 x 15 picture. XP look: a blue
// frame over a light gradient with a green tick; the plain look: a grey
// frame, white inside, black tick. Disabled boxes are grey.
std::unique_ptr<TBitmap> CheckBoxPicture(bool XP, bool Checked, bool Enabled) {
  auto b = KeyedBitmap(15, 15);
  TCanvas& c = *b->GetCanvas();
  // Colour values hold blue in the high byte and red in the low one, so 0x80511C is a blue.
  const TColor frame = !Enabled ? 0xB5B2B2 : XP ? 0x80511C : 0x808080;
  const TColor inside = !Enabled ? 0xF0F0F0 : clWhite;
  // The inside runs from 2 to 12, which is 11 pixels, and the gradient gets 11 steps to match.
  if (XP && Enabled) GridUtil::FillGradient(c, 0xE2DCDC, clWhite, false, TRect(2, 2, 13, 13), 11);
  else {
    c.Brush->SetColor(inside);
    c.FillRect(TRect(2, 2, 13, 13));
  }
  c.Brush->SetColor(frame);
  c.FrameRect(TRect(1, 1, 14, 14));
  if (Checked) {
    const TColor tick = !Enabled ? 0xB5B2B2 : XP ? 0x21A121 : clBlack;
    // Three copies of the same stroke, each one pixel lower, make the tick three pixels thick. For
    // d = 0 it goes down from (4, 6) towards (6, 8) and then up towards (11, 3). The second line
    // starts where the first one stops, so the corner pixel at (6, 8) is drawn too.
    for (int d = 0; d < 3; ++d) {
      Line(c, tick, 4, 6 + d, 6, 8 + d);
      Line(c, tick, 6, 8 + d, 11, 3 + d);
    }
  }
  return b;
}

// A radio button of 16 x 16: a round frame and, when on, a dot.
std::unique_ptr<TBitmap> RadioPicture(bool XP, bool On, bool Enabled) {
  auto b = KeyedBitmap(16, 16);
  TCanvas& c = *b->GetCanvas();
  const TColor frame = !Enabled ? 0xB5B2B2 : XP ? 0x80511C : 0x808080;
  c.Pen->SetColor(frame);
  c.Brush->SetColor(Enabled ? clWhite : 0xF0F0F0);
  // The frame covers 2 to 14 and the dot 6 to 10, so both are centred on pixel 8. Moving one of
  // them without the other makes the dot sit off centre.
  c.Ellipse(TRect(2, 2, 15, 15));
  if (On) {
    const TColor dot = !Enabled ? 0xB5B2B2 : XP ? 0x21A121 : clBlack;
    c.Pen->SetColor(dot);
    c.Brush->SetColor(dot);
    c.Ellipse(TRect(6, 6, 11, 11));
  }
  return b;
}

// A node box of 9 x 9 at (1, 1) with a minus and, when collapsed, a plus stroke.
std::unique_ptr<TBitmap> NodePicture(bool XP, bool Collapsed) {
  auto b = KeyedBitmap(11, 11);
  TCanvas& c = *b->GetCanvas();
  if (XP) GridUtil::FillGradient(c, clWhite, 0xC6D3D6, false, TRect(2, 2, 9, 9), 7);
  else {
    c.Brush->SetColor(clWhite);
    c.FillRect(TRect(2, 2, 9, 9));
  }
  c.Brush->SetColor(XP ? 0x99A8AC : 0x808080);
  c.FrameRect(TRect(1, 1, 10, 10));
  // Both strokes cover pixels 3 to 7 and cross at (5, 5), the centre of the box that spans 1 to 9.
  Line(c, clBlack, 3, 5, 8, 5);
  if (Collapsed) Line(c, clBlack, 5, 3, 5, 8);
  return b;
}

// A funnel of 16 x 16: the filter glyph of header cells.
std::unique_ptr<TBitmap> FilterPicture() {
  auto b = KeyedBitmap(16, 16);
  TCanvas& c = *b->GetCanvas();
  // Each row is two pixels narrower than the one above: row 4 runs from 3 to 12, row 8 only from 7
  // to 8. The second loop continues those last two pixels downwards as the stem, in rows 9 to 12.
  for (int y = 0; y < 5; ++y) Line(c, clBlack, 3 + y, 4 + y, 13 - y, 4 + y);
  for (int y = 9; y < 13; ++y) Line(c, clBlack, 7, y, 9, y);
  return b;
}

}  // namespace

// Ties each picture name to a function that makes the picture. DrawCheckBox, DrawRadioGroup and
// DrawCellGraphic build or spell out the same names, so a name or its number can't change here
// alone.
void GridView::RegisterGridBitmaps() {
  using GridUtil::RegisterResourceBitmap;
  // For i = 5 the flags are XP, unchecked and enabled, and the name ends in 06. The painters reach
  // the same number from the other side: 5 for XP, plus 1 for off, plus 0 for enabled.
  for (int i = 0; i < 8; ++i) {
    // 01..04 the plain look, 05..08 the XP look: checked, unchecked, then both disabled.
    const bool xp = i >= 4, on = i % 2 == 0, enabled = i % 4 < 2;
    const std::string n = "0" + std::to_string(i + 1);
    // The flags are captured by value, so each maker keeps its own copies and does not depend on
    // the loop variables.
    RegisterResourceBitmap("GVCHK" + n, [=] { return CheckBoxPicture(xp, on, enabled); });
    RegisterResourceBitmap("GVRAD" + n, [=] { return RadioPicture(xp, on, enabled); });
  }
  RegisterResourceBitmap("GVLEAFOPEN", [] { return NodePicture(false, false); });
  RegisterResourceBitmap("GVLEAFCLOSE", [] { return NodePicture(false, true); });
  RegisterResourceBitmap("XPNODEO", [] { return NodePicture(true, false); });
  RegisterResourceBitmap("XPNODEC", [] { return NodePicture(true, true); });
  RegisterResourceBitmap("GVFILT", [] { return FilterPicture(); });
}

namespace {

// The constant exists for the sake of its initialiser, which runs the registration during static
// initialisation. The language fixes no order between the statics of different source files, so
// other static initialisers can't count on the pictures being registered yet.
[[maybe_unused]] const bool kBitmapsRegistered = (GridView::RegisterGridBitmaps(), true);

// The types that PlaceGraphic puts by the alignment of the text rather than by the graphic's own
// horizontal alignment.
bool IsCheckType(TCellType T) {
  return T == TCellType::ctCheckBox || T == TCellType::ctDataCheckBox || T == TCellType::ctVirtCheckBox;
}

// Draws a registered picture with its key colour showing Background.
void DrawPicture(TCanvas& C, int X, int Y, const std::string& Name, TColor Background) {
  GridUtil::DrawResourceBitmap(C, Background, TRect(X, Y, X + 64, Y + 64), Name);
}

}  // namespace

// ================================================================ sizes and places

bool TGridView::CellCanEdit(int ACol, int ARow) {
  // Editing is allowed unless DoCanEditCell clears the flag. Note that it takes the row before the
  // column, the reverse of this method. Check boxes and radio groups are painted disabled when the
  // answer is false.
  bool can = true;
  DoCanEditCell(ARow, ACol, can);
  return can;
}

// Works out how much room the graphic of a cell needs and whether text may stand beside it. A cell
// without a graphic gives a layout whose Graphic is not set. A missing image, icon or image list
// leaves the size at its default, so callers get a layout in every case.
TGridView::TGraphicLayout TGridView::CellGraphicSize(int ACol, int ARow) {
  TGraphicLayout L;
  TCellGraphic* g = CellGraphicOf(ACol, ARow);
  if (!g) return L;
  L.Graphic = g;
  L.HAlign = g->CellHAlign;
  L.VAlign = g->CellVAlign;
  const int check = FControlLook->GetCheckSize();
  switch (g->CellType) {
    case TCellType::ctBitmap:
      if (g->CellImage) L.Width = g->CellImage->GetWidth(), L.Height = g->CellImage->GetHeight();
      break;
    case TCellType::ctIcon:
      if (g->CellIcon) L.Width = g->CellIcon->GetWidth(), L.Height = g->CellIcon->GetHeight();
      break;
    case TCellType::ctImageList:
      if (FGridImages) L.Width = FGridImages->GetWidth(), L.Height = FGridImages->GetHeight();
      break;
    case TCellType::ctDataImage:
      if (FGridImages) {
        L.Width = FGridImages->GetWidth();
        L.Height = FGridImages->GetHeight();
        // The cell's value is the image number here, so it is not shown as text as well. The check
        // boxes below that take their state from the cell text follow the same rule.
        L.TextBeside = false;
      }
      break;
    case TCellType::ctCheckBox: L.Width = L.Height = check; break;
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox:
      L.Width = L.Height = check;
      L.TextBeside = false;
      break;
    // These types paint over the whole cell rectangle, so they report no size of their own and
    // only rule out text beside them.
    case TCellType::ctRotated:
    case TCellType::ctRadio:
    case TCellType::ctProgress: L.TextBeside = false; break;
    case TCellType::ctImages:
      // CellBoolean lays the images out in a row, otherwise in a column. Three images of 16 x 16
      // need 48 x 16 or 16 x 48. DrawCellGraphic steps through the list by the same flag, and the
      // two must agree.
      if (auto* list = dynamic_cast<TIntList*>(g->CellObject); list && FGridImages) {
        const int n = list->Count();
        L.Width = g->CellBoolean ? n * FGridImages->GetWidth() : FGridImages->GetWidth();
        L.Height = g->CellBoolean ? FGridImages->GetHeight() : n * FGridImages->GetHeight();
      }
      break;
    case TCellType::ctPicture:
    case TCellType::ctFilePicture: {
      const TSize s = GraphicSize(ACol, ARow);
      L.Width = s.cx;
      L.Height = s.cy;
      break;
    }
    case TCellType::ctButton:
    case TCellType::ctBitButton: {
      // A button keeps its size packed in CellIndex, the width in the low 16 bits and the height
      // in the high 16. 0x00140032 is 50 wide and 20 high. The cast to unsigned keeps the shift
      // from dragging a sign bit into the height.
      const auto packed = static_cast<uint32_t>(g->CellIndex);
      L.Width = static_cast<int>(packed & 0xFFFF);
      L.Height = static_cast<int>(packed >> 16);
      break;
    }
    // DrawCellGraphic paints the pie in a fixed square of 20 pixels, so this size has to change
    // together with that one.
    case TCellType::ctProgressPie: L.Width = L.Height = 20; break;
    default: break;
  }
  return L;
}

// Finds the top left corner for a graphic of W x H in the cell R. It only computes and draws
// nothing. TextWidth is the width of the text beside the graphic, or zero when there is none.
TPoint TGridView::PlaceGraphic(const TRect& R, const TCellGraphic& G, int W, int H, TAlignment TextAlign,
                               int TextWidth) {
  // Text takes two more pixels as a gap to the graphic. Without text there is no gap either.
  const int T = TextWidth > 0 ? TextWidth + 2 : 0;
  int x = R.Left + 1, y = R.Top + 1;
  if (IsCheckType(G.CellType)) {
    // Check boxes follow the text's alignment.
    switch (TextAlign) {
      case TAlignment::taLeftJustify: x = R.Left + 1; break;
      case TAlignment::taRightJustify:
        // The box goes just left of right-aligned text. In a cell from 0 to 100, with a box of 13
        // and text of 30, T is 32 and x is 100 - 32 - 1 - 13 = 54. The other check types have no
        // text beside them and go to the right edge, at 86.
        x = G.CellType == TCellType::ctCheckBox && TextWidth > 0 ? R.Right - T - 1 - W : R.Right - 1 - W;
        break;
      case TAlignment::taCenter:
        // With text, the box ends where the centred text begins. In the same cell x is (100 - 32)
        // / 2 - 13 = 21, and the text block starts at 34. The max keeps text wider than the cell
        // from giving a negative margin.
        x = G.CellType == TCellType::ctCheckBox && TextWidth > 0 ? R.Left + std::max(0, R.Width() - T) / 2 - W
                                                                 : R.Left + (R.Width() - W) / 2;
        break;
    }
    // Long text could push the box out of the cell on the left: with text of 95 in that cell the
    // right-aligned formula gives -11. The box then stays at the left edge and is not lost.
    x = std::max(x, R.Left + 1);
  } else {
    switch (G.CellHAlign) {
      case haLeft:
      case haFull: x = R.Left + 1; break;
      case haRight: x = R.Right - 1 - W; break;
      // A graphic as wide as the cell or wider starts at the left edge, so its beginning stays
      // visible. The vertical centring below does the same with the top.
      case haCenter: x = W < R.Width() ? R.Left + (R.Width() - W) / 2 : R.Left + 1; break;
      case haBeforeText:
        x = TextAlign == TAlignment::taRightJustify ? std::max(R.Left + 1, R.Right - T - W) : R.Left + 1;
        break;
      case haAfterText: x = TextAlign == TAlignment::taRightJustify ? R.Right - 1 - W : R.Left + T; break;
    }
  }
  // The vertical place comes from the graphic's own setting for all types, check boxes included.
  switch (G.CellVAlign) {
    case vaBottom: y = R.Bottom - 1 - H; break;
    case vaCenter: y = H < R.Height() ? R.Top + (R.Height() - H) / 2 : R.Top + 1; break;
    case vaUnderText: y = R.Bottom - H; break;
    case vaFull: y = R.Top; break;
    case vaTop:
    case vaAboveText: y = R.Top + 1; break;
  }
  return TPoint{x, y};
}

// ================================================================ control painters

void TGridView::DrawCheckBox(TCanvas& C, const TRect& R, bool Checked, bool Enabled, TControlStyle Style) {
  // Draws one check box in the given style. The brush colour on entry is taken as the cell's
  // background: it shows through the transparent parts of the pictures and glyphs.
  const int s = FControlLook->GetCheckSize();
  const TColor back = C.Brush->GetColor();
  switch (Style) {
    case csClassic:
    case csFlat: {
      // These two styles centre the box in R, while the other styles start at its top left corner.
      TRect box(R.Left + (R.Width() - s) / 2, R.Top + (R.Height() - s) / 2, 0, 0);
      box.Right = box.Left + s;
      box.Bottom = box.Top + s;
      uint32_t state = DFCS_BUTTONCHECK;
      if (Checked) state |= DFCS_CHECKED;
      if (Style == csFlat) state |= DFCS_FLAT;
      if (!Enabled) state |= DFCS_INACTIVE;
      C.GetHandle()->DrawFrameControl(box, DFC_BUTTON, state);
      // DrawFrameControl works on the device context behind the canvas's back. Refresh makes the
      // canvas select its own pen, brush and font again for the next drawing call.
      C.Refresh();
      break;
    }
    case csWinXP:
    case csLumo: {
      // The number follows the order of RegisterGridBitmaps. Unchecked and disabled in the XP look
      // is 5 + 1 + 2 = 8, so the picture is GVCHK08.
      const int base = Style == csWinXP ? 5 : 1;
      const int n = base + (Checked ? 0 : 1) + (Enabled ? 0 : 2);
      DrawPicture(C, R.Left, R.Top, "GVCHK0" + std::to_string(n), back);
      break;
    }
    case csOstrel: {
      const TRect box(R.Left, R.Top, R.Left + s, R.Top + s);
      C.Brush->SetColor(Enabled ? clBtnFace : clBtnShadow);
      C.FillRect(box);
      Line(C, clBtnHighlight, box.Left, box.Bottom - 1, box.Left, box.Top);
      Line(C, clBtnHighlight, box.Left, box.Top, box.Right - 1, box.Top);
      Line(C, clBtnShadow, box.Right - 1, box.Top, box.Right - 1, box.Bottom - 1);
      // The line is drawn to one pixel before the left edge because its end point is left out.
      // Ending at box.Left would miss the corner pixel.
      Line(C, clBtnShadow, box.Right - 1, box.Bottom - 1, box.Left - 1, box.Bottom - 1);
      if (Checked) {
        const TColor tick = Enabled ? FControlLook->GetColor() : TColor(0x808080);
        const int m = box.Top + s / 2, l = box.Left, t = box.Top, rt = box.Right, b = box.Bottom;
        Line(C, tick, l + 2, m, l + 2, b - 2);
        Line(C, tick, l + 3, m - 1, l + 3, b - 3);
        Line(C, tick, l + 2, b - 2, rt - 2, t + 2);
        Line(C, tick, l + 3, b - 2, rt - 1, t + 2);
      }
      C.Brush->SetColor(back);
      break;
    }
    case csGlyph: {
      const TBitmap* glyph = Checked ? FControlLook->GetCheckedGlyph() : FControlLook->GetUnCheckedGlyph();
      if (glyph && !glyph->GetEmpty()) GridUtil::DrawBitmapOnColor(C, *glyph, back, R);
      break;
    }
    case csTheme: {
      if (!GridXPVS::UseThemes()) break;
      // The states of the theme's check box part: 1 and 4 are unchecked, 5 and 8 checked, with the
      // higher number of each pair for disabled.
      const int state = Checked ? (Enabled ? 5 : 8) : (Enabled ? 1 : 4);
      const GridXPVS::HTHEME theme = GridXPVS::OpenThemeData(this, "button");
      GridXPVS::DrawThemeBackground(theme, C, 3, state, TRect(R.Left, R.Top, R.Left + s, R.Top + s), nullptr);
      GridXPVS::CloseThemeData(theme);
      break;
    }
  }
}

// Draws Count radio buttons with their captions, side by side or one below the other. Items may be
// null or shorter than Count: the missing captions count as empty.
void TGridView::DrawRadioGroup(TCanvas& C, const TRect& R, int Count, int Selected, TStrings* Items, bool Disabled,
                               bool Horizontal, const std::string& CellTextValue, bool SelectedCell) {
  const TControlStyle style = FControlLook->GetControlStyle();
  const bool classic = style == csClassic || style == csFlat;
  const int s = classic ? FControlLook->GetRadioSize() : 16;
  const TColor back = C.Brush->GetColor();
  auto itemText = [&](int i) { return Items && i < Items->Count() ? Items->Get(i) : std::string(); };
  // A Selected of -1 means that the cell text picks the button. Items with the same text are then
  // all on, and an item without text is on when the cell is empty.
  auto isOn = [&](int i) { return i == Selected || (Selected == -1 && itemText(i) == CellTextValue); };
  // Captions are written without a fill, so the cell background stays visible behind them. The
  // button painter needs a solid brush in places and goes back to the clear one before it returns.
  C.Brush->SetStyle(bsClear);
  if (SelectedCell && FShowSelection) C.Font->SetColor(FSelectionTextColor);
  auto drawBox = [&](int x, int y, bool on) {
    switch (style) {
      case csClassic:
      case csFlat: {
        const int size = style == csFlat ? s + 2 : s;
        TRect box(x, y, x + size, y + size);
        uint32_t st = DFCS_BUTTONRADIO;
        if (style == csFlat) st |= DFCS_FLAT;
        if (Disabled) st |= DFCS_INACTIVE;
        if (on) st |= DFCS_CHECKED;
        C.GetHandle()->DrawFrameControl(box, DFC_BUTTON, st);
        C.Refresh();
        break;
      }
      case csOstrel: {
        C.Brush->SetStyle(bsSolid);
        C.Brush->SetColor(clBtnFace);
        C.Pen->SetColor(clBtnFace);
        C.Polygon({{x + 2, y + 8}, {x + 8, y + 2}, {x + 14, y + 8}, {x + 8, y + 14}});
        // The light and dark edges change sides when the button is on, which turns the raised
        // diamond into a sunken one.
        const TColor left = on ? clGray : clWhite, right = on ? clWhite : clGray;
        Line(C, left, x + 2, y + 8, x + 8, y + 2);
        Line(C, left, x + 2, y + 8, x + 8, y + 14);
        Line(C, right, x + 8, y + 2, x + 14, y + 8);
        Line(C, right, x + 8, y + 14, x + 14, y + 8);
        if (on) {
          C.Brush->SetColor(FControlLook->GetColor());
          C.Pen->SetColor(FControlLook->GetColor());
          C.Polygon({{x + 6, y + 8}, {x + 8, y + 6}, {x + 10, y + 8}, {x + 8, y + 10}});
        }
        C.Brush->SetStyle(bsClear);
        break;
      }
      case csTheme: {
        if (!GridXPVS::UseThemes()) break;
        const int state = on ? (Disabled ? 8 : 5) : (Disabled ? 4 : 1);
        const GridXPVS::HTHEME theme = GridXPVS::OpenThemeData(this, "button");
        GridXPVS::DrawThemeBackground(theme, C, 2, state, TRect(x, y, x + 16, y + 16), nullptr);
        GridXPVS::CloseThemeData(theme);
        break;
      }
      case csWinXP:
      case csLumo: {
        const int n = (style == csWinXP ? 5 : 1) + (on ? 0 : 1) + (Disabled ? 2 : 0);
        DrawPicture(C, x, y, "GVRAD0" + std::to_string(n), back);
        break;
      }
      case csGlyph: {
        const TBitmap* g = on ? FControlLook->GetRadioOnGlyph() : FControlLook->GetRadioOffGlyph();
        if (g && !g->GetEmpty()) GridUtil::DrawBitmapOnColor(C, *g, back, TRect(x, y, x + s, y + s));
        break;
      }
    }
    C.Brush->SetStyle(bsClear);
  };
  if (Horizontal) {
    int textSum = 0;
    for (int i = 0; i < Count; ++i) {
      // Each button starts after the captions and buttons before it. With buttons of 16 and
      // captions 30 and 20 wide, the first three start 2, 48 and 84 pixels from the left edge.
      const int x = R.Left + 2 + textSum + i * s, y = R.Top + (R.Height() - s) / 2;
      drawBox(x, y, isOn(i));
      const std::string t = itemText(i);
      C.TextOut(x + s, y - 2, t);
      textSum += C.TextWidth(t);
    }
  } else {
    const int th = C.TextHeight("gh");
    // The picture styles need at least 16 pixels for each line, or their buttons would overlap
    // when the font is small. The classic styles go by the text height alone.
    const int L = classic ? th : std::max(16, th);
    for (int i = 0; i < Count; ++i) {
      const std::string t = itemText(i);
      if (!t.empty()) {
        drawBox(R.Left + 2, R.Top + i * L + 2, isOn(i));
        C.TextOut(classic ? R.Left + 2 + s + 4 : R.Left + 20, R.Top + i * L, t);
      } else {
        // A button without a caption is centred in the width of the cell.
        drawBox(R.Left + (R.Width() - s) / 2, R.Top + i * L + 2, isOn(i));
      }
    }
  }
  C.Brush->SetStyle(bsSolid);
  C.Brush->SetColor(back);
}

// ================================================================ drawing a graphic

void TGridView::DrawCellGraphic(TCanvas& C, int ACol, int ARow, const TRect& R, TCellGraphic& G,
                                TAlignment TextAlign, int TextWidth, bool Selected) {
  // The size is looked up from the cell, while the place and the drawing use G. G must therefore
  // be the graphic of this same cell.
  const TGraphicLayout L = CellGraphicSize(ACol, ARow);
  int w = L.Width, h = L.Height;
  // Full alignment replaces the graphic's own size by that of the cell. This has to happen before
  // PlaceGraphic, which works with the final size.
  if (G.CellHAlign == haFull) w = R.Width();
  if (G.CellVAlign == vaFull) h = R.Height();
  const TPoint at = PlaceGraphic(R, G, w, h, TextAlign, TextWidth);
  const int dcol = DisplayedColIndex(ACol);
  const TColor back = C.Brush->GetColor();
  switch (G.CellType) {
    case TCellType::ctBitmap: {
      const auto* bmp = dynamic_cast<const TBitmap*>(G.CellImage);
      if (!G.CellImage) break;
      // Only a bitmap can be drawn with a transparent colour. Other kinds of graphic are drawn as
      // they are, even when CellTransparent is set.
      if (G.CellTransparent && bmp) {
        const bool unfocusedSel = Selected && !IsGridFocused();
        GridUtil::DrawBitmapOnColor(C, *bmp, unfocusedSel ? FSelectionColor : back,
                                    TRect(at.X, at.Y, at.X + w, at.Y + h));
      } else {
        C.Draw(at.X, at.Y, G.CellImage);
      }
      break;
    }
    case TCellType::ctIcon:
      if (G.CellIcon) C.Draw(at.X, at.Y, G.CellIcon);
      break;
    case TCellType::ctImageList:
      if (FGridImages && G.CellIndex >= 0 && G.CellIndex < FGridImages->Count())
        FGridImages->Draw(&C, at.X, at.Y, G.CellIndex, true);
      break;
    case TCellType::ctDataImage: {
      if (!FGridImages) break;
      int v = 0;
      // Text that is not a number raises an exception in CellInt. The cell then shows no image,
      // and painting goes on.
      try {
        v = CellInt(ACol, ARow);
      } catch (const Exception&) {
        break;
      }
      // CellIndex shifts the value: with a CellIndex of 10, a cell value of 2 shows image 12. A
      // sum outside the image list draws nothing.
      const int idx = v + G.CellIndex;
      if (idx >= 0 && idx < FGridImages->Count()) FGridImages->Draw(&C, at.X, at.Y, idx, true);
      break;
    }
    case TCellType::ctCheckBox:
    case TCellType::ctDataCheckBox:
    case TCellType::ctVirtCheckBox: {
      const bool enabled = CellCanEdit(ACol, ARow);
      // A plain check box holds its state in the graphic. The other two compare the cell text with
      // the text for checked, so every other text, empty text included, shows as unchecked.
      const bool checked = G.CellType == TCellType::ctCheckBox ? G.CellBoolean
                                                               : CellText(ACol, ARow) == DoGetCheckTrue(ACol, ARow);
      DrawCheckBox(C, TRect(at.X, at.Y, at.X + w, at.Y + h), checked, enabled, FControlLook->GetControlStyle());
      break;
    }
    case TCellType::ctRotated: {
      TFont saved;
      saved.Assign(*C.Font);
      // The font takes its orientation in tenths of a degree, so an angle of 45 becomes 450. The
      // font is saved beforehand and assigned back at the end, or the text drawn next would be
      // rotated too.
      C.Font->SetOrientation(G.CellAngle * 10);
      TAlignment ha = TAlignment::taLeftJustify;
      TVAlignment va = vtaTop;
      CellAlignment(ACol, ARow, ha, va);
      TRect r = R;
      const std::string text = CellText(ACol, ARow);
      RotatedTextOrigin(C, r, G.CellAngle, ha, va, text);
      TDeviceContext* dc = C.GetHandle();
      // Rotated text can reach beyond its cell, so it is clipped to the cell less two pixels on
      // each side. RestoreDC removes this clipping again, and the two calls must stay paired.
      const int lvl = dc->SaveDC();
      dc->IntersectClipRect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
      dc->SetTextAlign(0);
      dc->SetBkMode(TRANSPARENT);
      C.Refresh();
      C.Brush->SetStyle(bsClear);
      C.TextOut(r.Left, r.Top, GridUtil::ShownText(text));
      C.Brush->SetStyle(bsSolid);
      C.GetHandle()->RestoreDC(lvl);
      C.Refresh();
      C.Font->Assign(saved);
      break;
    }
    case TCellType::ctNode: {
      const int indent = FCellNode->GetNodeIndent();
      // Goes back one indent step from the row's full indent. With a row indent of 24 and a step
      // of 12, the node starts 12 pixels from the cell's left edge.
      const int left = R.Left + RowNodeIndent(ARow) - indent;
      const bool collapsed = G.CellBoolean;
      const bool fixedCol = dcol < GetFixedCols();
      // The tree line runs down to the bottom of the cell and is drawn for expanded nodes below
      // the fixed rows. It comes before the node, so that the node is painted over it.
      if (FCellNode->GetShowTree() && ARow >= GetFixedRows() && !collapsed)
        Line(C, clSilver, left + indent / 2 - (fixedCol ? 1 : 0), R.Top + 6, left + indent / 2 - (fixedCol ? 1 : 0),
             R.Bottom);
      const TNodeType type = FCellNode->GetNodeType();
      if (type == cn3D) {
        C.Brush->SetColor(FCellNode->Color);
        C.FillRect(R);
        TRect f = R;
        C.GetHandle()->DrawEdge(f, BDR_RAISEDINNER, BF_RECT);
        C.Refresh();
      }
      const TBitmap* expand = FCellNode->GetExpandGlyph();
      const TBitmap* contract = FCellNode->GetContractGlyph();
      const TColor nb = C.Brush->GetColor();
      if (type == cnLeaf) {
        DrawPicture(C, left, R.Top + 2, collapsed ? "GVLEAFCLOSE" : "GVLEAFOPEN", nb);
      } else if (type == cnXP) {
        DrawPicture(C, left + 4, R.Top + 6, collapsed ? "XPNODEC" : "XPNODEO", nb);
      } else if (type == cnGlyph && expand && contract && !expand->GetEmpty() && !contract->GetEmpty()) {
        // Custom glyphs are used only when both are present and not empty. If one is missing, the
        // node falls through to the box drawn below.
        GridUtil::DrawBitmapOnColor(C, collapsed ? *contract : *expand, nb, TRect(left, R.Top, R.Right, R.Bottom));
      } else {
        // The box is 8 x 8 and centred vertically: in a row 20 high it starts 6 pixels from the
        // top.
        const int top = R.Top + (R.Height() - 8) / 2;
        TRect box(left + 4, top, left + 12, top + 8);
        C.Brush->SetColor(FCellNode->Color);
        C.FillRect(box);
        if (type == cn3D) {
          C.GetHandle()->DrawEdge(box, collapsed ? uint32_t(BDR_RAISEDINNER) : uint32_t(BDR_SUNKENOUTER),
                                  BF_RECT | BF_SOFT);
          C.Refresh();
        } else {
          C.Brush->SetColor(FCellNode->NodeColor);
          C.FrameRect(TRect(box.Left - 1, box.Top - 1, box.Right + 1, box.Bottom + 1));
          Line(C, FCellNode->NodeColor, box.Left + 1, box.Top + 3, box.Left + 6, box.Top + 3);
          if (collapsed) Line(C, FCellNode->NodeColor, box.Left + 3, box.Top + 1, box.Left + 3, box.Top + 6);
        }
      }
      C.Brush->SetColor(back);
      break;
    }
    case TCellType::ctRadio: {
      const bool enabled = CellCanEdit(ACol, ARow);
      auto* items = dynamic_cast<TStrings*>(G.CellObject);
      // Without an item list the count is zero and no button is drawn. CellIndex is the selected
      // item, and at -1 the cell text decides.
      DrawRadioGroup(C, R, items ? items->Count() : 0, G.CellIndex, items, !enabled, G.CellBoolean,
                     CellText(ACol, ARow), Selected);
      break;
    }
    case TCellType::ctImages: {
      auto* list = dynamic_cast<TIntList*>(G.CellObject);
      if (!list || !FGridImages) break;
      int x = at.X, y = at.Y;
      for (int i = 0; i < list->Count(); ++i) {
        const int idx = list->Get(i);
        // An index outside the image list leaves an empty place. The position still moves on, so
        // the images after it keep their places.
        if (idx >= 0 && idx < FGridImages->Count()) FGridImages->Draw(&C, x, y, idx, true);
        if (G.CellBoolean) x += FGridImages->GetWidth();
        else y += FGridImages->GetHeight();
      }
      break;
    }
    case TCellType::ctFilePicture:
      // The file picture reads its file and draws itself stretched.
      if (auto* fp = dynamic_cast<TFilePicture*>(G.CellObject)) {
        fp->DrawPicture(C, TRect(at.X, at.Y, at.X + w, at.Y + h));
        break;
      }
      [[fallthrough]];
    case TCellType::ctPicture: {
      const TGraphic* pic = G.CellImage;
      // The graphic's own image comes first, and the picture object is used only when there is
      // none.
      if (!pic)
        if (auto* p = dynamic_cast<TPicture*>(G.CellObject)) pic = p->GetGraphic();
      if (!pic) break;
      const TRect placed(at.X, at.Y, at.X + w, at.Y + h);
      // A non-zero low byte of CellAngle asks for the picture to be stretched into the placed
      // rectangle. The higher bits play no part in this test.
      if (G.CellType == TCellType::ctFilePicture || (G.CellAngle & 0xFF) != 0) C.StretchDraw(placed, pic);
      else C.Draw(at.X, at.Y, pic);
      break;
    }
    case TCellType::ctProgress: {
      int v = 0;
      try {
        v = CellInt(ACol, ARow);
      } catch (const Exception&) {
        v = 0;
      }
      // Text that is not a number counts as 0, and values outside 0 to 100 are limited, so the bar
      // can't run past its frame.
      v = std::clamp(v, 0, 100);
      const TControlStyle style = FControlLook->GetControlStyle();
      const int mx = FControlLook->GetProgressMarginX(), my = FControlLook->GetProgressMarginY();
      if ((style == csWinXP || style == csTheme) && FControlLook->GetProgressXP() && GridXPVS::UseThemes()) {
        const GridXPVS::HTHEME theme = GridXPVS::OpenThemeData(this, "Progress");
        const TRect bar(R.Left + mx, R.Top + my, R.Right - mx, R.Bottom - my);
        GridXPVS::DrawThemeBackground(theme, C, 1, 1, bar, nullptr);
        const TRect inner(bar.Left + 2, bar.Top + 2, bar.Right - 2, bar.Bottom - 2);
        // The filled part is rounded to whole pixels: 45 percent of 150 pixels is 67.5 and gives
        // 68. A width of zero draws no filled part at all.
        const int chunk = static_cast<int>(std::lround(v * inner.Width() / 100.0));
        if (chunk > 0)
          GridXPVS::DrawThemeBackground(theme, C, 3, 1, TRect(inner.Left, inner.Top, inner.Left + chunk, inner.Bottom),
                                        nullptr);
        GridXPVS::CloseThemeData(theme);
      } else {
        // With CellBoolean set the text colours come from the graphic. Otherwise each is the
        // inverse of the colour behind it, so that the text stands out: on 0xFF0000 it is
        // 0x00FFFF.
        const TColor filledText = G.CellBoolean ? G.CellTextColor : (G.CellColor ^ 0xFFFFFF);
        const TColor emptyText = G.CellBoolean ? G.CellTextColorTo : (G.CellColorTo ^ 0xFFFFFF);
        GridUtil::DrawProgressBar(C, R, G.CellColor, my, mx, v, emptyText, G.CellColorTo, filledText);
      }
      break;
    }
    case TCellType::ctComment:
      if (CommentColor != clNone) {
        C.Brush->SetColor(CommentColor);
        C.Pen->SetColor(CommentColor);
        C.Polygon({{R.Right - 7, R.Top + 1}, {R.Right - 2, R.Top + 1}, {R.Right - 2, R.Top + 6}});
        C.Brush->SetColor(GetColor());
      }
      break;
    case TCellType::ctButton:
    case TCellType::ctBitButton: {
      // Packs the button's offset from the cell corner, x in the low 16 bits and y in the high 16,
      // and stores it in the graphic at each painting. A button 4 to the right and 2 down gives
      // 0x00020004.
      const uint32_t offset = static_cast<uint32_t>(at.X - R.Left) | (static_cast<uint32_t>(at.Y - R.Top) << 16);
      G.CellValue = offset;
      TRect box(at.X, at.Y, at.X + w, at.Y + h);
      C.Brush->SetColor(clBtnFace);
      const bool pressed = G.CellBoolean;
      if (GridXPVS::UseThemes()) {
        const GridXPVS::HTHEME theme = GridXPVS::OpenThemeData(this, "button");
        GridXPVS::DrawThemeBackground(theme, C, 1, pressed ? 3 : 1, box, nullptr);
        GridXPVS::CloseThemeData(theme);
      } else {
        uint32_t st = DFCS_BUTTONPUSH;
        if (FControlLook->GetFlatButton()) st |= DFCS_FLAT;
        if (pressed) st |= DFCS_PUSHED;
        TRect f = box;
        C.GetHandle()->DrawFrameControl(f, DFC_BUTTON, st);
        C.Refresh();
      }
      // A pressed button draws its content one pixel further in.
      const int inset = pressed ? 3 : 2;
      TRect caption(box.Left + inset, box.Top + inset, box.Right - inset, box.Bottom - inset);
      if (G.CellType == TCellType::ctBitButton)
        if (const auto* glyph = dynamic_cast<const TBitmap*>(G.CellImage); glyph && !glyph->GetEmpty()) {
          GridUtil::DrawBitmapOnColor(C, *glyph, clBtnFace,
                                      TRect(caption.Left, caption.Top + (caption.Height() - glyph->GetHeight()) / 2,
                                            caption.Right, caption.Bottom));
          // The caption is centred in the room that the glyph leaves. A glyph 16 wide moves its
          // left edge by 18 pixels.
          caption.Left += glyph->GetWidth() + 2;
        }
      TDeviceContext* dc = C.GetHandle();
      dc->SetBkMode(TRANSPARENT);
      // The caption is a single line, cut with an ellipsis when it is too long. DT_NOPREFIX shows
      // an ampersand as it is and does not turn it into an underline.
      dc->DrawText(G.CellText, caption, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX);
      C.Refresh();
      C.Brush->SetColor(back);
      break;
    }
    case TCellType::ctProgressPie:
      // The pie reads its value from the graphic's CellAngle, not from the cell text as the
      // progress bar does. Its size stays fixed even under full alignment.
      GridUtil::DrawProgressPie(C, TRect(at.X, at.Y, at.X + 20, at.Y + 20), G.CellColor, G.CellAngle);
      break;
    default: break;
  }
}
