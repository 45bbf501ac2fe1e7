// Sorting: the header click, the comparison of two cells by sort style, the
// quick sorts inside one frame (scratch rows, hidden columns, update lock)
// and the unsorted positions that map displayed rows back to their rows
// before sorting.

#include "grid/GridView.h"

#include "grid/GridUtil.h"
#include "platform/rtl/Restore.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>

namespace {

int Sign(int V) { return V > 0 ? 1 : V < 0 ? -1 : 0; }

// Reduces the compare result to exactly -1, 0 or 1, because QuickSortRows and QuickSortRowsIndexed
// test for 1 or -1 and not for "greater than zero".
int ByteCompare(const std::string& A, const std::string& B) { return Sign(A.compare(B)); }

// Reads the steady clock, so a change of the system time during a sort does not distort FSortTime.
// Only the difference of two readings means anything.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool IsCheckType(TCellType T) {
  return T == TCellType::ctCheckBox || T == TCellType::ctDataCheckBox || T == TCellType::ctVirtCheckBox;
}

bool ReadsAsNumber(const std::string& T) { return GridUtil::NumberKind(SysUtils::Trim(T)) != GridUtil::nkNone; }

// A mark that stands in a number column for a value it has not ("*", "-"):
// punctuation only, no letter and no digit.
bool IsNoValueMark(const std::string& T) {
  const std::string t = SysUtils::Trim(T);
  // The empty text is ruled out first because all_of holds for an empty range. The cast keeps
  // bytes above 127, as in UTF-8 text, from reaching ispunct as negative values, which is
  // undefined.
  return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) { return std::ispunct(static_cast<unsigned char>(c)); });
}

// A day and month written with a slash: the first "/" at position 2 or 3,
// not at the end, with a digit before and after it.
bool LooksLikeDate(const std::string& T) {
  const size_t p = T.find('/');
  // p counts from zero: "5/12/2020" has p = 1 and passes, "2020/5/12" has p = 4 and does not. The
  // size test also protects the read of T[p + 1] below.
  if (p == std::string::npos || (p != 1 && p != 2) || p + 1 >= T.size()) return false;
  return std::isdigit(static_cast<unsigned char>(T[p - 1])) && std::isdigit(static_cast<unsigned char>(T[p + 1]));
}

// A number text with prefix and suffix removed (first occurrences) and thousand
// separators removed for financial texts, read as the grid reads its cells.
bool NumberOf(std::string T, const std::string& Prefix, const std::string& Suffix, bool Financial, double& V) {
  // With prefix "$" and "," as thousand separator, the financial text "$1,200" becomes "1,200",
  // then "1200".
  if (!Prefix.empty())
    if (size_t p = T.find(Prefix); p != std::string::npos) T.erase(p, Prefix.size());
  if (!Suffix.empty())
    if (size_t p = T.find(Suffix); p != std::string::npos) T.erase(p, Suffix.size());
  const char th = ::FormatSettings.ThousandSeparator;
  if (Financial) T.erase(std::remove(T.begin(), T.end(), th), T.end());
  T = SysUtils::Trim(T);
  // A blank counts as the number 0 and sorts among the zeros, unless CompareCells overrides the
  // result for IgnoreBlanks.
  if (T.empty()) {
    V = 0;
    return true;
  }
  double read = 0;
  // On failure V is left untouched and the caller must go by the return value. Infinities and NaN
  // are refused too, since a NaN compares as neither greater nor less and would look equal to
  // every number.
  if (!SysUtils::TryTextToFloat(T, read, SysUtils::TNumberText::ntChart) || !std::isfinite(read)) return false;
  V = read;
  return true;
}

// Day, month and year (EU) or month, day and year (US) split by the first of
// "/", "." or "-"; two-digit years up to 25 are 20xx. 0 when it does not read.
double ShortDate(const std::string& T, bool US) {
  const size_t p = T.find_first_of("/.-");
  if (p == std::string::npos) return 0;
  const char sep = T[p];
  // The second separator must be the same character as the first: "3/4/24" splits, "3/4-24" gives
  // 0.
  const size_t q = T.find(sep, p + 1);
  if (q == std::string::npos) return 0;
  int32_t a = 0, b = 0, y = 0;
  if (!SysUtils::TryStrToInt(T.substr(0, p), a) || !SysUtils::TryStrToInt(T.substr(p + 1, q - p - 1), b) ||
      !SysUtils::TryStrToInt(SysUtils::Trim(T.substr(q + 1)), y))
    return 0;
  // 24 becomes 2024, 26 becomes 1926 and 99 becomes 1999; years from 100 up are taken as written.
  if (y <= 25) y += 2000;
  else if (y < 100) y += 1900;
  // "3/4/24" is 3 April 2024 in the EU order and 4 March 2024 in the US order.
  const int day = US ? b : a, month = US ? a : b;
  TDateTime d = 0;
  if (!SysUtils::TryEncodeDate(static_cast<uint16_t>(y), static_cast<uint16_t>(month), static_cast<uint16_t>(day), d))
    return 0;
  return d;
}

// The user's collation; a process in the plain C locale collates as English
// does rather than by code units, so that accented letters sit by their base letter.
int LocaleCompare(const std::string& A, const std::string& B, bool CaseSensitive) {
  const QLocale system = QLocale::system();
  QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English) : system);
  collator.setCaseSensitivity(CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
  return Sign(collator.compare(QString::fromUtf8(A), QString::fromUtf8(B)));
}

}  // namespace

// ================================================================ unsorted positions

void TGridView::ResetUnsortedOrder() {
  // Position r holds the number that row r had before sorting, so the identity list declares the
  // present order to be the unsorted one.
  FSortOrder->Clear();
  for (int r = 0; r < GetRowCount(); ++r) FSortOrder->Add(r);
}

// Makes the present row order the new starting point: a later RestoreUnsortedOrder no longer goes
// back past it, and no column or index counts as sorted.
void TGridView::ForgetSortOrder() {
  ResetUnsortedOrder();
  FSortSettings->Column = -1;
  FSortIndexes->Clear();
  Invalidate();
}

// Sorts rows Lo to Hi by ascending key, moving each key along with its row so that Keys[r] keeps
// describing row r. Keys {0, 3, 1, 2} with Lo 1 and Hi 3 take pivot 1, swap rows 1 and 2 to give
// {0, 1, 3, 2}, and the recursion on 2 to 3 then swaps the last two.
void TGridView::QuickSortByKeyList(std::vector<int>& Keys, int Lo, int Hi) {
  const int pivot = Keys[static_cast<size_t>((Lo + Hi) / 2)];
  int i = Lo, j = Hi;
  do {
    while (Keys[size_t(i)] < pivot && i < Hi) ++i;
    while (Keys[size_t(j)] > pivot && j > Lo) --j;
    if (i <= j) {
      if (i != j && Keys[size_t(i)] != Keys[size_t(j)]) {
        SwapRows(i, j);
        std::swap(Keys[size_t(i)], Keys[size_t(j)]);
      }
      ++i;
      --j;
    }
  } while (i <= j);
  if (Lo < j) QuickSortByKeyList(Keys, Lo, j);
  if (i < Hi) QuickSortByKeyList(Keys, i, Hi);
}

// Sorts the rows by their recorded unsorted positions. Row 0 stays where it is, so fewer than
// three rows leave nothing to exchange. If the list no longer matches the row count the old
// positions are lost; the list is reset and the present order stands.
void TGridView::RestoreUnsortedOrder() {
  if (FSortOrder->Count() != GetRowCount()) ResetUnsortedOrder();
  if (GetRowCount() < 3) return;
  // The sort works on a copy of the positions, which QuickSortByKeyList swaps itself; FSortOrder
  // is rebuilt as the identity afterwards.
  std::vector<int> keys;
  for (int r = 0; r < FSortOrder->Count(); ++r) keys.push_back(FSortOrder->Get(r));
  TRestore<int> locked(FUpdateCount, FUpdateCount + 1);
  QuickSortByKeyList(keys, 1, GetRowCount() - 1);
  ResetUnsortedOrder();
  Invalidate();
}

// ================================================================ comparisons

TSortStyle TGridView::ResolveAutomatic(int ACol) {
  // -1 marks a column whose style is not decided yet. The list grows on demand, and SortFrame
  // empties it before and after each sort.
  if (ACol >= static_cast<int>(FAutoStyles.size())) FAutoStyles.resize(static_cast<size_t>(ACol) + 1, -1);
  int& known = FAutoStyles[static_cast<size_t>(ACol)];
  if (known >= 0) return static_cast<TSortStyle>(known);
  // Decided once per sort from the column's non-empty cells: a per-pair
  // decision orders a mixed column inconsistently. A column of numbers may
  // hold marks of no value, which then sort after every number.
  const int last = FSorting ? GetRowCount() - FFixedFooters - 4 : GetRowCount() - FFixedFooters - 1;
  // Each flag starts true and one contrary cell clears it. "12", "-", "7" gives numeric; a column
  // of "-" alone has no real number and stays alphabetic, as does a column with no filled cell.
  bool checks = true, numbers = true, dates = true, any = false, anyNumber = false;
  for (int r = GetFixedRows(); r <= last; ++r) {
    const bool check = IsCheckType(CellTypeOf(ACol, r));
    const std::string t = CellText(ACol, r);
    if (!check && t.empty()) continue;
    any = true;
    checks = checks && check;
    const bool number = !check && ReadsAsNumber(t);
    anyNumber = anyNumber || number;
    numbers = numbers && !check && (number || IsNoValueMark(t));
    dates = dates && !check && LooksLikeDate(t);
  }
  TSortStyle style = TSortStyle::ssAlphabetic;
  if (any && checks) style = TSortStyle::ssCheckBox;
  else if (anyNumber && numbers) style = TSortStyle::ssNumeric;
  else if (any && dates) style = TSortStyle::ssDate;
  // Remembered only during a sort; outside one the cells may change between calls, so the column
  // is scanned afresh each time.
  if (FSorting) known = static_cast<int>(style);
  return style;
}

// Returns the order of two cells as for an ascending sort; the callers apply the direction. Inside
// a sort one of the rows can be the scratch pivot row, GetRowCount() - 2, so a raw compare handler
// is given that row number as well.
int TGridView::CompareCells(int ACol, int Row1, int Row2) {
  ++FCompareCount;
  TSortStyle style = FSortSettings->AutoFormat ? TSortStyle::ssAutomatic : TSortStyle::ssAlphabetic;
  std::string prefix, suffix;
  // The style, prefix and suffix go in as defaults that DoGetFormat can change for the column;
  // only a style still automatic afterwards is worked out from the cells.
  DoGetFormat(ACol, style, prefix, suffix);
  if (style == TSortStyle::ssAutomatic) style = ResolveAutomatic(ACol);
  const std::string t1 = RichTextToPlain(CellText(ACol, Row1)), t2 = RichTextToPlain(CellText(ACol, Row2));
  int r = 0;
  switch (style) {
    case TSortStyle::ssAutomatic:
    case TSortStyle::ssAlphabetic:
    case TSortStyle::ssAlphaCase: r = ByteCompare(t1, t2); break;
    case TSortStyle::ssAlphaNoCase: r = ByteCompare(SysUtils::UpperCase(t1), SysUtils::UpperCase(t2)); break;
    case TSortStyle::ssAnsiAlphaCase: r = LocaleCompare(t1, t2, true); break;
    case TSortStyle::ssAnsiAlphaNoCase:
    case TSortStyle::ssUnicode:
      r = LocaleCompare(GridUtil::ShownText(t1), GridUtil::ShownText(t2), false);
      break;
    case TSortStyle::ssNumeric:
    case TSortStyle::ssFinancial: {
      const bool fin = style == TSortStyle::ssFinancial;
      double a = 0, b = 0;
      const bool okA = NumberOf(t1, prefix, suffix, fin, a), okB = NumberOf(t2, prefix, suffix, fin, b);
      // A text that is no number sorts after every number.
      if (!okA && !okB) r = 0;
      else if (!okA) r = 1;
      else if (!okB) r = -1;
      else r = a > b ? 1 : a < b ? -1 : 0;
      break;
    }
    case TSortStyle::ssDate: {
      TDateTime a = 0, b = 0;
      // A blank or unreadable date counts as 0, so such cells are equal to one another.
      if (t1.empty() || !SysUtils::TryStrToDateTime(t1, a, ::FormatSettings)) a = 0;
      if (t2.empty() || !SysUtils::TryStrToDateTime(t2, b, ::FormatSettings)) b = 0;
      r = a > b ? 1 : a < b ? -1 : 0;
      break;
    }
    case TSortStyle::ssShortDateEU:
    case TSortStyle::ssShortDateUS: {
      const bool us = style == TSortStyle::ssShortDateUS;
      const double a = ShortDate(t1, us), b = ShortDate(t2, us);
      r = a > b ? 1 : a < b ? -1 : 0;
      break;
    }
    case TSortStyle::ssCustom:
      // Without a handler r stays 0 and all rows compare equal; the same holds for the raw style.
      if (OnCustomCompare) OnCustomCompare(this, t1, t2, r);
      break;
    case TSortStyle::ssRaw:
      if (OnRawCompare) OnRawCompare(this, ACol, Row1, Row2, r);
      break;
    case TSortStyle::ssHTML: r = ByteCompare(StripTags(t1), StripTags(t2)); break;
    case TSortStyle::ssImages: {
      auto index = [&](int Row) {
        const TCellGraphic* g = CellGraphicOf(ACol, Row);
        // A cell without a picture, or with another kind of graphic, gets -1 and so comes before
        // index 0 in ascending order.
        if (!g) return -1;
        const TCellType t = g->CellType;
        return t == TCellType::ctBitmap || t == TCellType::ctIcon || t == TCellType::ctImageList ? g->CellIndex : -1;
      };
      const int a = index(Row1), b = index(Row2);
      r = b < a ? 1 : a == b ? 0 : -1;
      break;
    }
    case TSortStyle::ssCheckBox: {
      bool a = false, b = false;
      GetCheckBoxState(ACol, Row1, a);
      GetCheckBoxState(ACol, Row2, b);
      // Checked ranks above unchecked, so ascending order puts the unchecked cells first.
      r = a && !b ? 1 : b && !a ? -1 : 0;
      break;
    }
  }
  // One blank against one filled cell overrides whatever the style found; two blanks keep the
  // style's result.
  if (FSortSettings->IgnoreBlanks && t1.empty() != t2.empty()) {
    const bool last = FSortSettings->BlankPos == blLast;
    r = t1.empty() ? (last ? 1 : -1) : (last ? -1 : 1);
    // Reversed in advance to cancel the reversal in QuickSortRows, so blanks keep their end in
    // both directions. With blanks last and descending order, a blank first cell gives 1, then -1,
    // which that sort reads as "belongs later".
    if (FSortSettings->Direction == sdDescending) r = -r;
  }
  return r;
}

// With Full set, a tie is broken by the next columns to the right up to the last one: sorting on
// column 2 of 5 tries 2, 3 and 4. Columns to the left of ACol are not consulted.
int TGridView::CompareRows(int ACol, int Row1, int Row2) {
  for (int c = ACol;; ++c) {
    const int r = CompareCells(c, Row1, Row2);
    if (r != 0 || !FSortSettings->Full || c >= GetColCount() - 1) return r;
  }
}

// Each index entry packs a column and its own direction, so the result already has the direction
// applied. With Full set, a tie moves on to the next entry; without it the first entry alone
// decides.
int TGridView::CompareRowsIndexed(int Depth, int Row1, int Row2) {
  const int32_t entry = FSortIndexes->Get(Depth);
  const int c = CompareCells(TSortIndexList::ColumnOf(entry), Row1, Row2);
  if (c != 0 || !FSortSettings->Full) return TSortIndexList::IsAscending(entry) ? c : -c;
  if (Depth >= FSortIndexes->Count() - 1) return c;
  return CompareRowsIndexed(Depth + 1, Row1, Row2);
}

// ================================================================ quick sorts

void TGridView::CopyPivot(int From) {
  // The pivot is compared from a scratch row because the swaps may move the row it was taken from.
  // One scratch row serves the whole recursion: each call copies its pivot first and no longer
  // needs it when it recurses.
  const int pivot = GetRowCount() - 2;
  // With a display text handler the copy stores what CellText returns, which is the text
  // CompareCells reads, instead of the stored row contents.
  if (OnGetDisplText) {
    for (int c = 0; c < GetColCount(); ++c) {
      SetCells(c, pivot, CellText(c, From));
      SetObjects(c, pivot, GetObjects(c, From));
    }
  } else {
    Rows(pivot)->Assign(Rows(From));
  }
}

// Must run inside SortFrame, which supplies the scratch row for the pivot. For a descending sort s
// is -1, which turns both scans round: i then passes the rows that are greater than the pivot.
void TGridView::QuickSortRows(int ACol, int Lo, int Hi) {
  const int s = FSortSettings->Direction == sdDescending ? -1 : 1;
  const int pivot = GetRowCount() - 2;
  CopyPivot((Lo + Hi) / 2);
  int i = Lo, j = Hi;
  do {
    while (CompareRows(ACol, pivot, i) == s && i < Hi) ++i;
    while (CompareRows(ACol, j, pivot) == s && j > Lo) --j;
    if (i <= j) {
      // Rows that compare equal are not exchanged, which saves needless swaps; the sort as a whole
      // still does not promise to keep the order of equal rows.
      if (i != j && CompareRows(ACol, i, j) != 0) SwapRows(i, j);
      ++i;
      --j;
    }
  } while (i <= j);
  if (Lo < j) QuickSortRows(ACol, Lo, j);
  if (i < Hi) QuickSortRows(ACol, i, Hi);
}

// Tests for 1 whatever the direction, because CompareRowsIndexed has already applied the direction
// of each index entry.
void TGridView::QuickSortRowsIndexed(int Lo, int Hi) {
  const int pivot = GetRowCount() - 2;
  CopyPivot((Lo + Hi) / 2);
  int i = Lo, j = Hi;
  do {
    while (CompareRowsIndexed(0, pivot, i) == 1 && i < Hi) ++i;
    while (CompareRowsIndexed(0, j, pivot) == 1 && j > Lo) --j;
    if (i <= j) {
      if (i != j) SwapRows(i, j);
      ++i;
      --j;
    }
  } while (i <= j);
  if (Lo < j) QuickSortRowsIndexed(Lo, j);
  if (i < Hi) QuickSortRowsIndexed(i, Hi);
}

template <class Sorter>
void TGridView::SortFrame(bool ClearIndex, bool Nodes, Sorter&& Sort) {
  if (FSortOrder->Count() != GetRowCount()) ResetUnsortedOrder();
  if (ClearIndex) FSortIndexes->Clear();
  const bool keepColumn0 = FSortSettings->NormalCellsOnly && GetFixedCols() > 0;
  std::vector<std::string> column0;
  if (keepColumn0)
    for (int r = 0; r < GetRowCount(); ++r) column0.push_back(GetCells(0, r));
  const int oldRows = GetRowCount(), oldNormal = NormalRowCount, oldCols = GetColCount();
  const int hidden = FHiddenColCount;
  const int lastWidth = GetColWidths(oldCols - 1);
  const int oldRow = GetRow();
  const bool editorShown = FEditorShown;
  FAutoStyles.clear();
  // Everything the sort switches on is switched back on every exit.
  struct TCleanUp {
    // The flags record which steps were really done, so an exception halfway undoes just those.
    // The scratch rows are cleared while the hidden columns are still counted in, so that their
    // cells are cleared as well.
    TGridView& G;
    int OldRows, OldNormal, OldCols, LastWidth;
    bool KeepColumn0;
    std::vector<std::string>& Column0;
    bool Widened = false, Lengthened = false;
    ~TCleanUp() {
      G.FSorting = false;
      G.FAutoStyles.clear();
      if (Lengthened) {
        // The pivot row was given the objects of a regular row by CopyPivot, hence the detaching
        // mode while it is cleared.
        TRestore<bool> detach(G.ClearDetachesObjects, true);
        G.ClearCellRect(0, OldRows, G.GetColCount() - 1, G.GetRowCount() - 1);
      }
      if (Widened) {
        G.TBaseGrid::SetColCount(OldCols);
        G.SetColWidths(OldCols - 1, LastWidth);
      }
      if (Lengthened) {
        G.TBaseGrid::SetRowCount(OldRows);
        G.NormalRowCount = OldNormal;
      }
      if (KeepColumn0)
        for (int r = 0; r < static_cast<int>(Column0.size()) && r < G.GetRowCount(); ++r) G.SetCells(0, r, Column0[size_t(r)]);
      // The lock is released whether or not the grid is visible.
      if (G.FUpdateCount > 0 && --G.FUpdateCount == 0) G.Invalidate();
    }
  } cleanUp{*this, oldRows, oldNormal, oldCols, lastWidth, keepColumn0, column0};
  BeginUpdateQuiet();
  FSorting = true;
  TBaseGrid::SetRowCount(oldRows + 3);
  NormalRowCount = oldRows;
  cleanUp.Lengthened = true;
  if (hidden > 0) {
    TBaseGrid::SetColCount(oldCols + hidden);
    cleanUp.Widened = true;
  }
  TrackedRow = oldRow;
  // Parks the cursor on the first scratch row, which no sorter swaps.
  if (FNavigation->MoveRowOnSort) TBaseGrid::MoveColRow(GetCol(), GetRowCount() - 3, true, false);
  Sort();
  // TrackedRow now tells where the selected row ended up. Without MoveRowOnSort or nodes the
  // cursor keeps its row number and so may stand on different data.
  const int target = FNavigation->MoveRowOnSort || Nodes ? TrackedRow : oldRow;
  TrackedRow = -1;
  // The cursor is placed before the clean-up runs, so it has left the scratch row when those rows
  // are removed.
  if (target >= 0 && target < oldRows) {
    if (Nodes) {
      TBaseGrid::MoveColRow(GetCol(), target, true, false);
    } else {
      TRestore<bool> shown(FEditorShown, false);
      TBaseGrid::MoveColRow(GetCol(), target, true, false);
      FEditorShown = editorShown;
    }
  }
}

void TGridView::SortByColumn() {
  if (GetRowCount() <= GetFixedRows()) return;
  SortFrame(true, false, [this] {
    const int lo = GetFixedRows(), hi = GetRowCount() - FFixedFooters - 4;
    if (lo < hi) QuickSortRows(FSortSettings->Column, lo, hi);
  });
}

// The check comes before SortFrame, so an empty index list throws with the grid unchanged. The
// index list is kept, as the sort reads it.
void TGridView::SortByIndexes() {
  if (FSortIndexes->Count() == 0) throw EGridViewError("No indexes specified for indexed sort");
  SortFrame(false, false, [this] {
    const int lo = GetFixedRows(), hi = GetRowCount() - FFixedFooters - 4;
    if (lo < hi) QuickSortRowsIndexed(lo, hi);
  });
}

// Sorts the rows below each expanded node on their own; a node's rows do not leave its span.
void TGridView::SortNodes() {
  SortFrame(false, true, [this] {
    const int last = GetRowCount() - FFixedFooters - 4;
    for (int r = GetFixedRows(); r <= last; ++r) {
      if (!RowIsNode(r) || NodeIsContracted(r)) continue;
      const int n = RowNodeSpan(r);
      // The span includes the node row itself: a node at row 5 with n = 4 sorts rows 6 to 8. Fewer
      // than two rows below it need no sort, and the minimum keeps the range off footers and
      // scratch rows.
      if (n - 1 > 1) QuickSortRows(FSortSettings->Column, r + 1, std::min(last, r + n - 1));
    }
  });
}

// ================================================================ the header click

void TGridView::HeaderClickSort(int DownRow, int UpRow, int ACol, TShiftState Shift, bool MoveEnded) {
  TSortSettings& ss = *FSortSettings;
  // Press and release must both fall on the header row that sorts, and a click that ended a move
  // does not count.
  if (!(DownRow == ss.GetRow() && UpRow == ss.GetRow() && GetFixedRows() > 0 && ss.Show && GetRowCount() > 2 &&
        !MoveEnded))
    return;
  // Indexes, settings and the handlers work with the real column number; repainting uses the
  // displayed one.
  const int col = RealColIndex(ACol);
  bool doSort = true;
  if (OnCanSort) OnCanSort(this, col, doSort);
  if (!doSort) {
    RepaintCell(ACol, UpRow);
    return;
  }
  HideCellEditor(GetCol(), GetRow());
  // A refused value keeps its editor open: the rows do not move under it.
  if (TGridInplaceEdit* e = InplaceEditor(); EditPending && e && e->GetVisible()) return;
  if (FSortOrder->Count() != GetRowCount()) ResetUnsortedOrder();
  // Merged cells are split before rows move and merged again at the end. This waits until the
  // click can no longer be refused, so a refused click leaves the merges alone.
  if (ss.AutoColumnMerge)
    for (int c = 0; c < GetColCount(); ++c) SplitColumnCells(c);
  // Shift adds the column as a further ascending index, or flips it if present. A plain click
  // flips a column that is the sole index and otherwise replaces the list: with indexes 2 and 4,
  // clicking 2 leaves 2 alone, ascending.
  if (ss.IndexShow) {
    const int k = FSortIndexes->IndexOfColumn(col);
    if (Shift.Contains(TShiftStateItem::ssShift)) {
      if (k < 0) FSortIndexes->AddIndex(col, true);
      else FSortIndexes->FlipDirection(col);
    } else if (FSortIndexes->Count() == 1 && k == 0) {
      FSortIndexes->FlipDirection(col);
    } else {
      FSortIndexes->Clear();
      FSortIndexes->AddIndex(col, true);
    }
    const int64_t start = NowMs();
    SortByIndexes();
    FSortTime = NowMs() - start;
  } else {
    bool undo = false;
    if (col == ss.Column) {
      const TSortDirection before = ss.Direction;
      ss.Direction = before == sdAscending ? sdDescending : sdAscending;
      // With an ascending initial direction the first click sorts ascending, the second
      // descending, and the third finds descending before it and restores the unsorted order.
      undo = ss.UndoSort && before != ss.InitSortDirection;
    } else {
      ss.Direction = ss.InitSortDirection;
      ss.Column = col;
    }
    const int64_t start = NowMs();
    const bool keepScroll = FNavigation->KeepHorizScroll && GetOptions().Contains(goRowSelect);
    const int left = GetLeftCol();
    if (keepScroll) BeginUpdate();
    struct TUnlock {
      TGridView& G;
      bool On;
      int Left;
      ~TUnlock() {
        if (!On) return;
        // The left column is put back while updates are still locked, then the lock is released;
        // as a destructor this also happens when a sort throws.
        G.SetLeftCol(Left);
        G.EndUpdate();
      }
    } unlock{*this, keepScroll, left};
    // A grid with nodes sorts inside the nodes even when the click would have been an undo.
    if (HasNodes()) {
      SortNodes();
    } else if (undo) {
      RestoreUnsortedOrder();
      // With no sorted column, the next click on the same header counts as a first click and
      // starts from InitSortDirection.
      ss.Column = -1;
    } else {
      SortByColumn();
    }
    FSortTime = NowMs() - start;
  }
  if (ss.AutoColumnMerge && FMergeColumns->Count() > 0)
    for (int i = 0; i < FMergeColumns->Count(); ++i) MergeColumnCells(FMergeColumns->Get(i), i == 0);
  Invalidate();
  // After an undo the handler receives -1 as the column.
  if (OnClickSort) OnClickSort(this, ss.Column);
}
