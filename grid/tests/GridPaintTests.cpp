// Cell painting and cell graphics, checked as pixels: the electrode table,
// colour resolution, alignment, text layout, check boxes, radio groups,
// progress bars and measured sizes.

#include "grid/GridUtil.h"
#include "grid/tests/GridFixture.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/ui/Themes.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>

namespace GridPaintTests {

namespace {

// A grid whose focus the test decides.
class TFocusGrid : public TGridView {
 public:
  using TGridView::TGridView;
  // Answers from HasFocus alone, so painting can be tested in both focus states without a focused
  // window. HasFocus starts false, so a test that wants the focused look must set it before
  // painting.
  bool IsGridFocused() const override { return HasFocus; }
  bool HasFocus = false;
};

// Takes the colour apart with red in the low byte and calls it dark when the three parts average
// below 110. Navy (sum 128) is dark; silver (576) and the grey 0x808080 (384) are not, so the grey
// of a sort glyph does not count as ink.
bool Dark(TColor C) {
  const int r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF;
  return r + g + b < 3 * 110;
}

// Ink pixels (dark ones) of a rectangle, as a picture of 0 and 1.
std::vector<std::string> Ink(const TBitmap& B, const TRect& R) {
  // One string per pixel row from the top, with Right and Bottom excluded, so two pictures are
  // equal only when their rectangles have the same size and the same dark pixels.
  std::vector<std::string> rows;
  for (int y = R.Top; y < R.Bottom; ++y) {
    std::string row;
    for (int x = R.Left; x < R.Right; ++x) row += Dark(B.GetPixelColor(x, y)) ? '1' : '0';
    rows.push_back(row);
  }
  return rows;
}

// Rows of a rectangle that hold ink, grouped into bands of consecutive rows.
int InkBands(const TBitmap& B, const TRect& R) {
  // A band begins where an inked row follows one without ink: ink in rows 3 to 9 and 14 to 20
  // gives 2. One empty row is enough to split a band, so the callers use texts whose lines have no
  // such gap.
  int bands = 0;
  bool inBand = false;
  for (int y = R.Top; y < R.Bottom; ++y) {
    bool ink = false;
    for (int x = R.Left; x < R.Right && !ink; ++x) ink = Dark(B.GetPixelColor(x, y));
    if (ink && !inBand) ++bands;
    inBand = ink;
  }
  return bands;
}

// The pixels of a registered picture drawn at (0, 0) over Background.
std::unique_ptr<TBitmap> Picture(const std::string& Name, TColor Background, int W, int H) {
  // The area is filled first because the parts of the picture that let the background through must
  // show the same colour as in the cell it is compared with. The caller owns the bitmap.
  auto b = std::make_unique<TBitmap>(W, H);
  b->GetCanvas()->Brush->SetColor(Background);
  b->GetCanvas()->FillRect(TRect(0, 0, W, H));
  GridUtil::DrawResourceBitmap(*b->GetCanvas(), Background, TRect(0, 0, W, H), Name);
  return b;
}

// Compares the W x H area of A that starts at (AX, AY) with the top left corner of B, pixel for
// pixel and without tolerance. An empty area counts as equal.
bool SameArea(const TBitmap& A, int AX, int AY, const TBitmap& B, int W, int H) {
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (A.GetPixelColor(AX + x, AY + y) != B.GetPixelColor(x, y)) return false;
  return true;
}

// With red in the low byte this is a light yellow: red 255, green 255, blue 144. It is used both
// as the selection colour and by the colour handler, so the checks need a single value for the
// current row.
constexpr TColor kCurrentRow = 0x90FFFF;

}  // namespace

class GridPaintTest : public GridFixture<TFocusGrid> {
 protected:
  GridPaintTest() : GridFixture(700, 400) {}
  // Draws the grid as it stands now into the shared bmp. Pixels read from bmp show the state at
  // the last call, so a test has to paint again after each change it wants to see.
  TBitmap& Paint() {
    grid->PaintTo(bmp);
    return bmp;
  }
  // The rectangle DrawCellBody receives (the cell less its grid line).
  TRect Body(int ACol, int ARow) {
    // Naming TBaseGrid takes the base grid's rectangle rather than one TGridView may define. One
    // pixel goes on every side: a cell from 34 to 98 has a body from 35 to 97, 62 pixels wide.
    const TRect c = grid->TBaseGrid::CellRect(ACol, ARow);
    return TRect(c.Left + 1, c.Top + 1, c.Right - 1, c.Bottom - 1);
  }

  // The electrode editor's table: 2 sources x 3 receivers.
  void ConfigureElectrodeTable() {
    grid->SetColCount(9);
    grid->SetRowCount(7);
    grid->SetFixedCols(1);
    grid->SetFixedRows(1);
    // The set replaces the options as a whole. It leaves out goHorzLine, and ElectrodeTablePixels
    // relies on that when it expects no line between normal rows.
    grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goEditing, goDrawFocusSelected});
    grid->SetLook(glXP);
    grid->SetFlat(false);
    grid->SetSelectionColor(kCurrentRow);
    grid->SetSelectionTextColor(clNavy);
    grid->SetSelectionRectangle(true);
    grid->EnableHTML = true;
    grid->SetURLShow(false);
    grid->SetVAlignment(vtaCenter);
    grid->SetWordWrap(false);
    grid->SetGridLineColor(clSilver);
    grid->SetColWidths(0, 34);
    grid->ControlLook()->SetControlStyle(csWinXP);
    grid->ControlLook()->SetCheckSize(15);
    grid->ControlLook()->SetRadioSize(10);
    grid->SortSettings()->Show = true;
    grid->SortSettings()->SetRow(0);
    grid->SortSettings()->Full = true;
    grid->SortSettings()->AutoFormat = true;
    grid->SortSettings()->Column = 8;
    grid->OnGetAlignment = [](TObject*, int, int, TAlignment& H, TVAlignment& V) {
      H = TAlignment::taCenter;
      V = vtaCenter;
    };
    // This handler gets the row before the column, the reverse of the grid's own methods. It puts
    // the Symbol face on the header of column 6, leaves the other fixed cells alone, and asks for
    // the current row at each call, so the colours follow the selection.
    grid->OnGetCellColor = [this](TObject*, int ARow, int ACol, TGridDrawState, TBrush& B, TFont& F) {
      if (ARow == 0 && ACol == 6) F.SetName("Symbol");
      if (ARow < 1 || ACol < 1) return;
      if (ARow == grid->GetRow()) {
        B.SetColor(kCurrentRow);
        F.SetColor(clNavy);
      } else {
        B.SetColor(clWhite);
      }
    };
    const std::vector<std::string> headers{"", "Used", "C1", "C2", "P1", "P2", "ra", "R", "weight"};
    for (int c = 0; c < 9; ++c) grid->SetCells(c, 0, headers[size_t(c)]);
    const std::vector<std::array<std::string, 4>> el{{"1", "2", "3", "4"}, {"1", "2", "4", "5"}, {"1", "2", "5", "6"},
                                                     {"2", "*", "4", "5"}, {"2", "*", "5", "6"}, {"2", "*", "6", "*"}};
    for (int r = 1; r <= 6; ++r) {
      grid->SetCells(0, r, std::to_string(r));
      // Row 3 alone is unchecked, so the first three rows give the pixel test both states and,
      // with row 2 current, both backgrounds.
      grid->AddCellCheckBox(1, r, r != 3, false);
      for (int k = 0; k < 4; ++k) grid->SetCells(2 + k, r, el[size_t(r - 1)][size_t(k)]);
      grid->SetCells(6, r, std::to_string(100 + r * 7));
      grid->SetCells(7, r, std::to_string(r) + ".5");
      grid->SetCells(8, r, "1");
    }
    // Makes (2,2) the current cell. The pixel checks take row 2 as the coloured row, and the
    // typing test starts from it.
    grid->SetRow(2);
    grid->SetCol(2);
  }

  TBitmap bmp;
};

TEST_F(GridPaintTest, ElectrodeTablePixels) {
  ConfigureElectrodeTable();
  Paint();
  {
    // Saves the painted table for a person to look at; no check reads the file back.
    TPngImage png;
    png.Assign(bmp);
    png.SaveToFile(testing::TempDir() + "grid_electrode.png");
  }
  // Check boxes of column 1: checked (XP picture 05) and unchecked (06), centred.
  for (int r : {1, 2, 3}) {
    const TRect b = Body(1, r);
    // Centres a box of 15 pixels with whole-number division: in a body 62 wide it starts 47 / 2 =
    // 23 pixels from the left. The 15 is the check size set in ConfigureElectrodeTable.
    const int x = b.Left + (b.Width() - 15) / 2, y = b.Top + (b.Height() - 15) / 2;
    const TColor back = r == 2 ? kCurrentRow : clWhite;
    const auto want = Picture(r == 3 ? "GVCHK06" : "GVCHK05", back, 15, 15);
    EXPECT_TRUE(SameArea(bmp, x, y, *want, 15, 15)) << "row " << r;
  }
  // The header "ra" of column 6 in the Symbol face shows rho-a: the Greek
  // rho (U+03C1) in the Symbol face followed by a Latin "a" in the header font.
  {
    const TRect b = Body(6, 0);
    // The reference has the size of bmp, so the header's rectangle addresses the same pixels in
    // both and the ink can be compared without shifting either.
    TBitmap ref(bmp.GetWidth(), bmp.GetHeight());
    TCanvas& c = *ref.GetCanvas();
    c.Brush->SetColor(clWhite);
    c.FillRect(TRect(0, 0, ref.GetWidth(), ref.GetHeight()));
    c.Font->Assign(*grid->GetFixedFont());
    c.Font->SetName("Symbol");
    const std::string rho = GridUtil::WideToUtf8(u"\u03C1");
    // The canvas measures with its current font, so each letter is measured while its own face is
    // set. The face is switched again before each letter is drawn.
    const int w1 = c.TextWidth(rho);
    c.Font->SetName(grid->GetFixedFont()->GetName());
    const int w2 = c.TextWidth("a");
    const TRect tr(b.Left + 2, b.Top + 2, b.Right - 2, b.Bottom);
    // The two letters are centred as one piece of text: with widths 7 and 6 in a space of 58 they
    // start (58 - 13) / 2 = 22 pixels in, and the "a" follows 7 pixels later.
    const int x = tr.Left + (tr.Width() - w1 - w2) / 2;
    const uint32_t flags = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
    c.Font->SetName("Symbol");
    TRect r1(x, tr.Top, x + w1, tr.Bottom);
    c.GetHandle()->SetBkMode(TRANSPARENT);
    c.GetHandle()->DrawText("r", r1, flags);
    c.Refresh();
    c.Font->SetName(grid->GetFixedFont()->GetName());
    TRect r2(x + w1, tr.Top, tr.Right, tr.Bottom);
    c.GetHandle()->SetBkMode(TRANSPARENT);
    // In the Symbol face the code of the Latin "r" shows rho, which is why the first part was
    // drawn as "r"; this part uses the header's own face and stays Latin.
    c.GetHandle()->DrawText("a", r2, flags);
    c.Refresh();
    // Compares dark pixels rather than colours, so the header's light background need not match
    // the white of the reference.
    EXPECT_EQ(Ink(bmp, b), Ink(ref, b));
    // Not the Greek alpha: its ink differs from the Latin letter's.
    TBitmap alpha(bmp.GetWidth(), bmp.GetHeight());
    TCanvas& a = *alpha.GetCanvas();
    a.Brush->SetColor(clWhite);
    a.FillRect(TRect(0, 0, alpha.GetWidth(), alpha.GetHeight()));
    a.Font->Assign(*grid->GetFixedFont());
    a.Font->SetName("Symbol");
    TRect t2 = tr;
    a.GetHandle()->SetBkMode(TRANSPARENT);
    // DT_LEFT is 0, so adding DT_CENTER to the shared flags centres the text. Drawn wholly in
    // Symbol, "ra" comes out as rho and alpha, the picture the header must differ from.
    a.GetHandle()->DrawText("ra", t2, DT_CENTER | flags);
    a.Refresh();
    EXPECT_NE(Ink(bmp, b), Ink(alpha, b));
    // The comparison with the reference would also succeed if neither picture held any ink; this
    // check rules that out.
    std::vector<std::string> none(size_t(b.Height()), std::string(size_t(b.Width()), '0'));
    EXPECT_NE(Ink(bmp, b), none);
  }
  // The ascending sort glyph in the header of the sort column: grey left edge, white base.
  {
    const TRect b = Body(8, 0);
    // The glyph is found from a point 8 pixels into the body at half its height. For a body with
    // Left 100, Top 1 and Bottom 21 that is (108, 11), and the four points read are (108, 7),
    // (106, 15), (112, 15) and (106, 11).
    const int X = b.Left + 8, Y = (b.Top + b.Bottom) / 2;
    EXPECT_EQ(bmp.GetPixelColor(X, Y - 4), TColor(0x808080));
    EXPECT_EQ(bmp.GetPixelColor(X - 2, Y + 4), clWhite);
    EXPECT_EQ(bmp.GetPixelColor(X + 4, Y + 4), clWhite);
    EXPECT_EQ(bmp.GetPixelColor(X - 2, Y), TColor(0x808080));
  }
  // Selection colours: the current row's background and navy text; other rows white.
  {
    // Column 4 is not the current column, so the first cell shows the colours of the selected row
    // rather than those of the current cell. The points read lie near a corner, away from the
    // centred text.
    const TRect cur = Body(4, 2), other = Body(4, 4);
    EXPECT_EQ(bmp.GetPixelColor(cur.Left + 2, cur.Top + 2), kCurrentRow);
    EXPECT_EQ(bmp.GetPixelColor(other.Left + 2, other.Top + 2), clWhite);
    int navy = 0, black = 0;
    for (int y = cur.Top; y < cur.Bottom; ++y)
      for (int x = cur.Left; x < cur.Right; ++x) {
        const TColor p = bmp.GetPixelColor(x, y);
        navy += p == clNavy;
        black += p == clBlack;
      }
    EXPECT_GT(navy, 0);
    EXPECT_EQ(black, 0);
  }
  // No horizontal lines between normal rows; vertical lines in the grid-line colour.
  {
    // Uses the whole cell instead of Body, because the lines lie in its last pixel row and column,
    // which Body cuts off.
    const TRect a = grid->TBaseGrid::CellRect(5, 3);
    EXPECT_EQ(bmp.GetPixelColor(a.Left + 3, a.Bottom - 1), clWhite);
    EXPECT_EQ(bmp.GetPixelColor(a.Right - 1, a.Top + 3), clSilver);
  }
}

// A centred header narrower than its text in the sorted column: the text starts right
// of the sort glyph with its first letter whole and runs out at the cell's right, as
// a column narrowed by a drag on its border shows it.
TEST_F(GridPaintTest, ANarrowSortedHeaderStartsItsTextAfterTheGlyph) {
  ConfigureElectrodeTable();
  grid->SetColWidths(8, 44);
  Paint();
  const TRect b = Body(8, 0);
  const std::vector<std::string> cell = Ink(bmp, b);
  // Here the word has far more room than it needs, so its first letter is complete whatever the
  // width of the column under test.
  TBitmap ref(200, b.Height());
  TCanvas& c = *ref.GetCanvas();
  c.Brush->SetColor(clWhite);
  c.FillRect(TRect(0, 0, 200, b.Height()));
  c.Font->Assign(*grid->GetFixedFont());
  c.GetHandle()->SetBkMode(TRANSPARENT);
  TRect r(20, 0, 200, b.Height());
  c.GetHandle()->DrawText("weight", r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  c.Refresh();
  const std::vector<std::string> whole = Ink(ref, TRect(0, 0, 200, b.Height()));
  auto firstInk = [](const std::vector<std::string>& Picture) {
    size_t left = std::string::npos;
    // Rows without ink give npos, the largest size_t, and so do not lower the minimum. The result
    // is npos when the whole picture has no ink.
    for (const std::string& row : Picture) left = std::min(left, row.find('1'));
    return left;
  };
  // The first columns of ink from where the ink starts, the rows without ink dropped.
  auto start = [&](const std::vector<std::string>& Picture) {
    std::vector<std::string> rows;
    // Cutting five columns from the first ink, and dropping rows that are empty there, makes the
    // result independent of where the text stands. It needs a picture with ink, as substr throws
    // when given npos; hence the assertion on the cell before start is called.
    const size_t from = firstInk(Picture);
    for (const std::string& row : Picture)
      if (const std::string part = row.substr(from, 5); part.find('1') != std::string::npos) rows.push_back(part);
    return rows;
  };
  // The glyph stands 4 to 12 pixels into the cell.
  ASSERT_NE(firstInk(cell), std::string::npos);
  // The grey and white of the glyph are too light to count as ink, so the first ink found is that
  // of the text.
  EXPECT_GT(firstInk(cell), 12u);
  EXPECT_EQ(start(cell), start(whole));
}

TEST_F(GridPaintTest, ColourResolution) {
  grid->SetColCount(4);
  grid->SetRowCount(6);
  grid->SetFixedFooters(1);
  grid->Bands()->SetPrimaryColor(clYellow);
  grid->Bands()->SetSecondaryColor(clAqua);
  grid->Bands()->SetActive(true);
  grid->CellProperties(2, 2)->SetBrushColor(clRed);
  // Row 1 or another tested row may be the current one; with the selection hidden its colour
  // cannot cover the band and cell colours expected below.
  grid->SetShowSelection(false);
  auto brushOf = [&](int c, int r) {
    TFont f;
    TBrush b;
    TColor to = clNone;
    TGridDrawState st;
    TAlignment ha;
    TVAlignment va;
    // Each call starts from a new font and brush, so the colour returned comes from this cell
    // alone, with the OnGetCellColor handler applied if one is set.
    grid->ResolveCellStyle(c, r, f, b, to, st, true, true, false, ha, va);
    return b.GetColor();
  };
  struct TCase {
    int Col, Row;
    TColor Want;
  } cases[] = {
      {1, 1, clYellow}, {1, 2, clAqua}, {1, 3, clYellow},  // bands by row
      {2, 2, clRed},                                       // own colour under bands
      {0, 2, grid->GetFixedColor()},                       // fixed column
      {1, 5, grid->GetFixedColor()},                       // footer row
  };
  for (const TCase& c : cases) EXPECT_EQ(brushOf(c.Col, c.Row), c.Want) << c.Col << "," << c.Row;

  // A fixed cell carries FixedColor when the owner's handler runs; the handler has the last word.
  TColor seen = clNone;
  grid->OnGetCellColor = [&](TObject*, int ARow, int ACol, TGridDrawState S, TBrush& B, TFont&) {
    if (ARow == 0 && ACol == 1) {
      seen = B.GetColor();
      EXPECT_TRUE(S.Contains(gdFixed));
      B.SetColor(clLime);
    }
  };
  EXPECT_EQ(brushOf(1, 0), clLime);
  EXPECT_EQ(seen, grid->GetFixedColor());
}

TEST_F(GridPaintTest, SelectionColorNoneKeepsOwnColourOnlyWithFocus) {
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetSelectionColor(clNone);
  grid->CellProperties(1, 1)->SetBrushColor(clYellow);
  grid->SetRow(1);
  grid->SetCol(1);
  for (bool focused : {true, false}) {
    grid->HasFocus = focused;
    Paint();
    const TRect b = Body(1, 1);
    // clHighlight names a system colour, while a painted pixel holds the actual value, so it has
    // to be resolved before the two can be compared. The pixel lies inside the lower right corner,
    // clear of the cell's edge.
    EXPECT_EQ(bmp.GetPixelColor(b.Right - 3, b.Bottom - 3), focused ? clYellow : ColorToRGB(clHighlight))
        << focused;
  }
}

TEST_F(GridPaintTest, AutoNumAlignRightAlignsOnlyNumbers) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->AutoNumAlign = true;
  const char dec = ::FormatSettings.DecimalSeparator, th = ::FormatSettings.ThousandSeparator;
  auto num = [&](std::string S) {
    // Puts the separators in force into texts written with "." and ",". Both are exchanged in one
    // pass: where the decimal sign is a comma, "1,234,567.5" becomes "1.234.567,5", while two
    // passes would change some characters twice.
    for (char& c : S) c = c == '.' ? dec : c == ',' ? th : c;
    return S;
  };
  // Texts that merely resemble numbers, with two decimal signs or two minus signs, must stay
  // left-aligned like plain words.
  struct TCase {
    std::string Text;
    TAlignment Want;
  } cases[] = {{num("1,234,567.5"), TAlignment::taRightJustify}, {"42", TAlignment::taRightJustify},
               {num("-3.25"), TAlignment::taRightJustify},      {num("1.2.3"), TAlignment::taLeftJustify},
               {"--5", TAlignment::taLeftJustify},              {"abc", TAlignment::taLeftJustify}};
  for (const TCase& c : cases) {
    grid->SetCells(1, 1, c.Text);
    TAlignment ha;
    TVAlignment va;
    grid->CellAlignment(1, 1, ha, va);
    EXPECT_EQ(ha, c.Want) << c.Text;
  }
}

TEST_F(GridPaintTest, LineBreaksNeedMultilineCells) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  // With wrapping off, a second line can come from the break alone. The height of 60 leaves room
  // for both lines, and the capitals have no empty row inside them, so each line forms one band.
  grid->SetWordWrap(false);
  grid->SetRowHeights(1, 60);
  grid->SetColWidths(1, 120);
  grid->SetCells(1, 1, "AAAA\rBBBB");
  for (bool multi : {false, true}) {
    grid->Multilinecells = multi;
    Paint();
    EXPECT_EQ(InkBands(bmp, Body(1, 1)), multi ? 2 : 1) << multi;
  }
}

TEST_F(GridPaintTest, HeaderWithEscapedBreakShowsTwoLines) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetRowHeights(0, 44);
  grid->SetColWidths(1, 120);
  grid->GetColumnHeaders()->Add("");
  // The entry holds a backslash and the letter n, two characters, which the grid turns into the
  // carriage return read back below. The empty entry before it belongs to column 0.
  grid->GetColumnHeaders()->Add("Upper\\nLower");
  EXPECT_EQ(grid->GetCells(1, 0), "Upper\rLower");
  Paint();
  EXPECT_EQ(InkBands(bmp, Body(1, 0)), 2);
}

TEST_F(GridPaintTest, RotatedCellMeasuresByTheAngle) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetCells(1, 1, "Rotated text");
  // Must be measured before the graphic exists, because afterwards the same call returns the size
  // of the turned text.
  const TSize flat = grid->CellTextSize(1, 1, false);
  TCellGraphic* g = grid->NewCellGraphic(1, 1);
  g->CellType = TCellType::ctRotated;
  g->CellAngle = 45;
  const TSize turned = grid->CellTextSize(1, 1, false);
  const double s = std::sin(std::numbers::pi / 4), c = std::cos(std::numbers::pi / 4);
  // Each product is rounded before the subtraction. A flat text of 60 x 14 gives 10 and 42, so 32
  // + 12 = 44; rounding the difference instead would give 33 + 12 = 45.
  EXPECT_EQ(turned.cx, std::labs(std::lround(s * flat.cy) - std::lround(c * flat.cx)) + 12);
  EXPECT_EQ(turned.cy, std::labs(std::lround(c * flat.cy) - std::lround(s * flat.cx)) + 12);
}

TEST_F(GridPaintTest, CheckBoxLooksAndPlaces) {
  grid->SetColCount(4);
  grid->SetRowCount(4);
  grid->SetColWidths(1, 100);
  grid->SetColWidths(2, 100);
  grid->SetRowHeights(1, 30);
  grid->SetRowHeights(2, 30);
  // Moves the current row away from the cells under test, so their background is plain white, as
  // the reference pictures assume.
  grid->SetRow(3);
  grid->SetOptions(grid->GetOptions() + goEditing);
  // A data check box whose text is neither "Y" nor "N" is drawn unchecked.
  grid->AddCellCheckBox(1, 1, false, true);
  grid->SetCells(1, 1, "maybe");
  // A check box before right-aligned text sits just left of the text.
  grid->AddCellCheckBox(2, 1, true, false);
  grid->SetCells(2, 1, "abc");
  grid->CellProperties(2, 1)->Alignment = TAlignment::taRightJustify;
  Paint();
  {
    const TRect b = Body(1, 1);
    const TCellGraphic& g = *grid->CellGraphicOf(1, 1);
    const TPoint at = grid->PlaceGraphic(b, g, 15, 15, TAlignment::taLeftJustify, 0);
    EXPECT_EQ(at.X, b.Left + 1);
    const auto want = Picture("GVCHK06", clWhite, 15, 15);
    EXPECT_TRUE(SameArea(bmp, at.X, at.Y, *want, 15, 15));
  }
  {
    const TRect b = Body(2, 1);
    grid->GetCanvas()->Font->Assign(*grid->GetFont());
    const int textWidth = grid->GetCanvas()->TextWidth("abc");
    // From the right: the text with its margins, one pixel of space, then the box. A text 20 wide
    // puts the box at Right - 40 and its end at Right - 25, while the text starts at Right - 22.
    const int boxLeft = b.Right - (textWidth + 2 + 2) - 1 - 15;
    const auto want = Picture("GVCHK05", clWhite, 15, 15);
    EXPECT_TRUE(SameArea(bmp, boxLeft, b.Top + 1, *want, 15, 15));
    // The text ends at the right margin; the box ends before it starts.
    EXPECT_LT(boxLeft + 15, b.Right - 2 - textWidth);
  }
}

TEST_F(GridPaintTest, ThemedBoxesNeedActiveThemes) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetRowHeights(1, 30);
  grid->ControlLook()->SetControlStyle(csTheme);
  grid->AddCellCheckBox(1, 1, true, false);
  grid->AddRadio(2, 1, true, {"a"}, 0);
  grid->SetRow(2);
  // The theme setting is shared by the whole program, so it is put back right after painting,
  // before any check runs.
  const bool was = Themes::ThemesActive();
  Themes::SetThemesActive(false);
  Paint();
  Themes::SetThemesActive(was);
  for (int c : {1, 2}) {
    const TRect b = Body(c, 1);
    int foreign = 0;
    // The first 18 columns cover the places the other tests find for a check box (1 + 15) and a
    // radio button (2 + 16). With themes off, none of them may hold anything but the background.
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left; x < b.Left + 18; ++x) foreign += bmp.GetPixelColor(x, y) != clWhite;
    EXPECT_EQ(foreign, 0) << c;
  }
}

TEST_F(GridPaintTest, RadioWithoutMatchingTextShowsEveryItemOff) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetColWidths(1, 200);
  grid->SetRowHeights(1, 30);
  grid->SetRow(2);
  grid->AddRadio(1, 1, true, {"a", "b", "c"}, -1);
  grid->SetCells(1, 1, "none of them");
  Paint();
  const TRect b = Body(1, 1);
  grid->GetCanvas()->Font->Assign(*grid->GetFont());
  const auto off = Picture("GVRAD06", clWhite, 16, 16);
  // The first button stands 2 pixels in; each next one follows after 16 pixels of button and the
  // width of the item's text. If "a" is 6 wide, the second starts at Left + 24. The canvas needs
  // the grid's font for these widths.
  int x = b.Left + 2;
  for (const char* item : {"a", "b", "c"}) {
    EXPECT_TRUE(SameArea(bmp, x, b.Top + (b.Height() - 16) / 2, *off, 16, 16)) << item;
    x += 16 + grid->GetCanvas()->TextWidth(item);
  }
}

TEST_F(GridPaintTest, ProgressBarFillsItsShare) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetColWidths(1, 104);
  grid->SetRow(2);
  TCellGraphic* g = grid->NewCellGraphic(1, 1);
  g->CellType = TCellType::ctProgress;
  g->CellColor = clRed;
  g->CellColorTo = clWhite;
  const TRect b = Body(1, 1);
  // The bar leaves 2 pixels free on each side: a body 102 wide gives a bar of 98, of which the
  // value 50 fills 49. The count below allows one pixel of rounding either way.
  const int left = b.Left + 2, width = b.Width() - 4;
  for (int v : {0, 50, 100}) {
    grid->SetCells(1, 1, std::to_string(v));
    Paint();
    int red = 0;
    for (int x = left; x < left + width; ++x) red += bmp.GetPixelColor(x, b.Top + 3) == clRed;
    EXPECT_NEAR(red, std::lround(v * width / 100.0), 1) << v;
  }
}

TEST_F(GridPaintTest, FilePictureCellsDrawTheirFile) {
  const std::string path = (std::filesystem::temp_directory_path() / "kv_grid_cell_picture.bmp").string();
  {
    TBitmap red(10, 6);
    red.GetCanvas()->Brush->SetColor(clRed);
    red.GetCanvas()->FillRect(TRect(0, 0, 10, 6));
    red.SaveToFile(path);
  }
  grid->SetColCount(3);
  grid->SetRowCount(3);
  grid->SetColWidths(1, 100);
  grid->SetRowHeights(1, 40);
  grid->SetRow(2);
  TCellGraphic* g = grid->NewCellGraphic(1, 1);
  g->CellType = TCellType::ctFilePicture;
  g->CellCreated = true;
  auto* file = new TFilePicture();
  // The test keeps the pointer, so each case below changes the file name in the same cell graphic
  // instead of building a new one.
  g->CellObject = file;
  struct TCase {
    const char* Name;
    std::string File;
    int Mode;  // stretch mode, low byte of CellAngle
    int W, H;  // the graphic's measured size; -1: the cell's
  } cases[] = {{"own size", path, 0, 10, 6},
               {"own size when it fits", path, 3, 10, 6},
               {"stretched to the cell", path, 1, -1, -1},
               {"missing file", "/nonexistent/cell.bmp", 0, 0, 0},
               {"no file name", "", 1, -1, -1}};
  for (const TCase& c : cases) {
    file->SetFilename(c.File);
    g->CellAngle = c.Mode;
    const TSize cell = grid->CellSize(1, 1);
    const TGridView::TGraphicLayout l = grid->CellGraphicSize(1, 1);
    EXPECT_EQ(l.Width, c.W < 0 ? cell.cx : c.W) << c.Name;
    EXPECT_EQ(l.Height, c.H < 0 ? cell.cy : c.H) << c.Name;
    Paint();
    const TRect b = Body(1, 1);
    int red = 0;
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left; x < b.Right; ++x) red += bmp.GetPixelColor(x, y) == clRed;
    // The picture is wholly red, so the red pixels show how it was drawn: 10 * 6 = 60 at its own
    // size. Stretched over a body of 98 x 38 it must exceed 94 * 34 = 3196, which leaves room for
    // a small margin. A file that cannot be shown leaves no red, even where the measured size is
    // the cell's.
    if (c.File != path) EXPECT_EQ(red, 0) << c.Name;
    else if (c.W >= 0) EXPECT_EQ(red, c.W * c.H) << c.Name;
    else EXPECT_GT(red, (b.Width() - 4) * (b.Height() - 4)) << c.Name;
  }
  std::remove(path.c_str());
}

TEST_F(GridPaintTest, GraphicSizesByType) {
  grid->SetColCount(3);
  grid->SetRowCount(3);
  TCellGraphic* g = grid->NewCellGraphic(1, 1);
  struct TCase {
    TCellType Type;
    int Index;
    int W, H;
    bool Beside;
  } cases[] = {{TCellType::ctButton, (20 << 16) | 80, 80, 20, true},
               {TCellType::ctCheckBox, 0, 15, 15, true},
               {TCellType::ctDataCheckBox, 0, 15, 15, false},
               {TCellType::ctRadio, 0, 0, 0, false},
               {TCellType::ctProgressPie, 0, 20, 20, true},
               {TCellType::ctComment, 0, 0, 0, true}};
  for (const TCase& c : cases) {
    g->CellType = c.Type;
    // For a button the index packs the size, height in the upper 16 bits and width in the lower:
    // (20 << 16) | 80 is measured as 80 x 20. One graphic serves all cases, so type and index are
    // both set anew.
    g->CellIndex = c.Index;
    const TGridView::TGraphicLayout l = grid->CellGraphicSize(1, 1);
    EXPECT_EQ(l.Width, c.W) << int(c.Type);
    EXPECT_EQ(l.Height, c.H) << int(c.Type);
    EXPECT_EQ(l.TextBeside, c.Beside) << int(c.Type);
  }
  g->CellObject = nullptr;
}

// What the window shows while the user types into a cell: the in-place editor
// over the cell draws the typed text, the caret and the cell's colours.
TEST_F(GridPaintTest, TypedTextShowsInTheCellWhileEditing) {
  ConfigureElectrodeTable();
  form->Show();
  grid->SetFocus();
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  grid->SetCol(8);
  for (int i = 0; i < 5; ++i) Application->ProcessMessages();
  auto type = [](const QString& T) {
    for (QChar ch : T) {
      // Asked again for every character, because the editor that opens during typing may take the
      // focus and must then receive the rest. A failed assertion leaves this lambda alone; the
      // checks after the call then report the missing text.
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      // The key code is 0, so the character reaches the widget through the text of the event.
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(target, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QApplication::sendEvent(target, &release);
      for (int i = 0; i < 3; ++i) Application->ProcessMessages();
    }
  };
  type("888");
  ASSERT_TRUE(grid->GetEditorMode());
  ASSERT_NE(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(grid->InplaceEditor()->GetText(), "888");
  const TRect b = Body(8, 2);
  auto count = [&](const QImage& I, TColor C) {
    int n = 0;
    for (int y = b.Top; y < b.Bottom; ++y)
      for (int x = b.Left; x < b.Right; ++x) {
        const QRgb p = I.pixel(x, y);
        // Qt and TColor order their colour parts differently, so red, green and blue are compared
        // one by one, and only exact matches count.
        n += qRed(p) == int(GetRValue(C)) && qGreen(p) == int(GetGValue(C)) && qBlue(p) == int(GetBValue(C));
      }
    return n;
  };
  // Grabs the grid's widget together with its children, so the editor lying over the cell is in
  // the picture. The width is checked next because the cell must lie inside the image for its
  // pixels to be read.
  const QImage shown = grid->Handle()->grab().toImage();
  ASSERT_GE(shown.width(), b.Right);
  // The typed text in the row's text colour on the row's colour.
  EXPECT_GT(count(shown, clNavy), 20);
  // A third of the cell must keep the row's colour: for a body of 62 x 20 that is more than 413
  // pixels. An editor with a background of its own would fail here.
  EXPECT_GT(count(shown, kCurrentRow), b.Width() * b.Height() / 3);
  // More text typed shows at once.
  const int before = count(shown, clNavy);
  type("88");
  EXPECT_GT(count(grid->Handle()->grab().toImage(), clNavy), before);
}

}  // namespace GridPaintTests
