// The grid control as a whole: what construction sets up, the setters with
// side effects, the owner's hooks, loading and window creation, and the
// column widths kept in a settings store.

#include "grid/GridView.h"

#include "grid/GridDragDrop.h"
#include "grid/GridUtil.h"
#include "grid/GridViewEditors.h"
#include "grid/GridXPVS.h"
#include "platform/rtl/Streaming.h"
#include "platform/ui/Themes.h"

// Publishes the grid's properties, then implements the code behind them. A setter typically stores
// its value and at once passes the effect on: to a repaint, to the footer panel, to the inplace
// editor or to a fresh SetBounds. The constructor builds the helper objects that those setters and
// the painting hooks rely on, so it has to finish before the setters are used freely. Loaded then
// applies what depends on several stored properties together, InitWidget finishes the parts that
// need a parent, and BeforeDestruction undoes the ties to the form and saves the column widths
// while everything is still alive.
KV_CLASS_IMPL(TGridView, TBaseGrid) {
  using G = TGridView;
  // Counts, sizes and fixed cells.
  c.Property("ColCount", &G::GetColCount, &G::SetColCount).Default(5);
  c.Property("RowCount", &G::GetRowCount, &G::SetRowCount).Default(5);
  c.Property("FixedCols", &G::GetFixedCols, &G::SetFixedCols).Default(1);
  c.Property("FixedRows", &G::GetFixedRows, &G::SetFixedRows).Default(1);
  c.Property("DefaultColWidth", &G::GetDefaultColWidth, &G::SetDefaultColWidth).Default(64);
  c.Property("DefaultRowHeight", &G::GetDefaultRowHeight, &G::SetDefaultRowHeight).Default(21);
  // Not stored because the setter keeps no number of its own: it writes straight into the widths
  // of the fixed columns.
  c.Property("FixedColWidth", &G::GetFixedColWidth, &G::SetFixedColWidth).Stored(false);
  c.Property("FixedRowHeight", &G::GetFixedRowHeight, &G::SetFixedRowHeight).Default(21);
  c.Property("FixedFooters", &G::GetFixedFooters, &G::SetFixedFooters).Default(0);
  c.Property("FixedRightCols", &G::GetFixedRightCols, &G::SetFixedRightCols).Default(0);
  // GetFixedRows tests this flag on each call, so a grid whose raw fixed row count is 0 reports 1
  // while the flag is on.
  c.Property("FixedRowAlways", &G::FixedRowAlways).Default(false);
  c.Property("FixedColAlways", &G::FixedColAlways).Default(false);
  c.Property("DefaultDrawing", &G::GetDefaultDrawing, &G::SetDefaultDrawing).Default(false);
  c.Property("GridLineWidth", &G::GetGridLineWidth, &G::SetGridLineWidth).Default(1);
  c.Property("GridLineColor", &G::GetGridLineColor, &G::SetGridLineColor).Kind(TPropKind::pkColor).Default(clSilver);
  c.Property("UndoRedo", &G::GetUndoRedo, &G::SetUndoRedo);
  // Look.
  c.Property("WordWrap", &G::GetWordWrap, &G::SetWordWrap).Default(true);
  c.Property("VAlignment", &G::GetVAlignment, &G::SetVAlignment)
      .Names({"vtaTop", "vtaCenter", "vtaBottom"}).Default(vtaTop);
  c.Property("AutoSize", &G::GetAutoSize, &G::SetAutoSize).Default(false);
  c.Property("Flat", &G::GetFlat, &G::SetFlat).Default(false);
  c.Property("Look", &G::GetLook, &G::SetLook)
      .Names({"glStandard", "glSoft", "glClassic", "glPlain", "glXP"}).Default(glXP);
  c.Property("SelectionColor", &G::GetSelectionColor, &G::SetSelectionColor)
      .Kind(TPropKind::pkColor).Default(TColor(0xEACAB6));
  c.Property("SelectionTextColor", &G::GetSelectionTextColor, &G::SetSelectionTextColor)
      .Kind(TPropKind::pkColor).Default(clBlack);
  c.Property("SelectionRectangle", &G::GetSelectionRectangle, &G::SetSelectionRectangle).Default(false);
  c.Property("SelectionResizer", &G::GetSelectionResizer, &G::SetSelectionResizer).Default(false);
  c.Property("ShowSelection", &G::GetShowSelection, &G::SetShowSelection).Default(true);
  c.Property("ActiveCellShow", &G::GetActiveCellShow, &G::SetActiveCellShow).Default(false);
  c.Property("ActiveCellColor", &G::GetActiveCellColor, &G::SetActiveCellColor)
      .Kind(TPropKind::pkColor).Default(clGray);
  c.Property("ActiveCellFont", &G::GetActiveCellFont, &G::SetActiveCellFont);
  c.Property("FixedFont", &G::GetFixedFont, &G::SetFixedFont);
  c.Property("URLShow", &G::GetURLShow, &G::SetURLShow).Default(false);
  c.Property("URLColor", &G::GetURLColor, &G::SetURLColor).Kind(TPropKind::pkColor).Default(clBlue);
  c.Property("URLFull", &G::GetURLFull, &G::SetURLFull).Default(false);
  c.Property("GridImages", &G::GetGridImages, &G::SetGridImages);
  c.Property("Hovering", &G::GetHovering, &G::SetHovering).Default(false);
  c.Property("MaxEditLength", &G::GetMaxEditLength, &G::SetMaxEditLength).Default(0);
  c.Property("LookupItems", &G::GetLookupItems, &G::SetLookupItems);
  c.Property("ColumnHeaders", &G::GetColumnHeaders, &G::SetColumnHeaders);
  c.Property("RowHeaders", &G::GetRowHeaders, &G::SetRowHeaders);
  c.Property("BackGround", &G::GetBackGround, &G::SetBackGround);
  c.Property("IntegralHeight", &G::GetIntegralHeight, &G::SetIntegralHeight).Default(false);
  c.Property("FilterActive", &G::GetFilterActive, &G::SetFilterActive).Default(false);
  // Scroll bars.
  c.Property("ScrollType", [](const G& g) { return g.ScrollType; }, &G::SetScrollType)
      .Names({"ssNormal", "ssFlat", "ssEncarta"}).Default(TScrollType::ssNormal);
  c.Property("ScrollColor", [](const G& g) { return g.ScrollColor; }, &G::SetScrollColor)
      .Kind(TPropKind::pkColor).Default(clNone);
  c.Property("ScrollWidth", [](const G& g) { return g.ScrollWidth; }, &G::SetScrollWidth).Default(16);
  c.Property("ScrollProportional", [](const G& g) { return g.ScrollProportional; }, &G::SetScrollProportional)
      .Default(false);
  c.Property("ScrollSynch", &G::ScrollSynch).Default(false);
  c.Property("ScrollHints", &G::ScrollHintsType).Names({"shNone", "shVertical", "shHorizontal", "shBoth"})
      .Default(shNone);
  // Behaviour flags.
  c.Property("AnchorHint", &G::AnchorHint).Default(false);
  c.Property("AutoNumAlign", &G::AutoNumAlign).Default(false);
  c.Property("EnhTextSize", &G::EnhTextSize).Default(false);
  c.Property("EditWithTags", &G::EditWithTags).Default(false);
  c.Property("EnhRowColMove", &G::EnhRowColMove).Default(true);
  c.Property("SizeWithForm", &G::SizeWithForm).Default(false);
  c.Property("Multilinecells", &G::Multilinecells).Default(false);
  c.Property("EnableBlink", &G::EnableBlink).Default(false);
  c.Property("EnableHTML", &G::EnableHTML).Default(true);
  c.Property("EnableWheel", &G::EnableWheel).Default(true);
  c.Property("ExcelStyleDecimalSeparator", &G::ExcelStyleDecimalSeparator).Default(false);
  c.Property("OemConvert", &G::OemConvert).Default(false);
  c.Property("Lookup", &G::Lookup).Default(false);
  c.Property("LookupCaseSensitive", &G::LookupCaseSensitive).Default(false);
  c.Property("LookupHistory", &G::LookupHistory).Default(false);
  c.Property("FixedAsButtons", &G::FixedAsButtons).Default(false);
  c.Property("HideFocusRect", &G::HideFocusRect).Default(false);
  c.Property("HintColor", &G::HintColor).Kind(TPropKind::pkColor).Default(clInfoBk);
  c.Property("HintShowCells", &G::HintShowCells).Default(false);
  c.Property("HintShowLargeText", &G::HintShowLargeText).Default(false);
  c.Property("HintShowSizing", &G::HintShowSizing).Default(false);
  c.Property("HTMLHint", &G::HTMLHint).Default(false);
  c.Property("IntelliPan", &G::IntelliPan).Names({"ipVertical", "ipHorizontal", "ipBoth", "ipNone"})
      .Default(ipVertical);
  c.Property("IntelliZoom", &G::IntelliZoom).Default(true);
  c.Property("URLEdit", &G::URLEdit).Default(false);
  c.Property("SelectionRTFKeep", &G::SelectionRTFKeep).Default(false);
  c.Property("FloatFormat", &G::FloatFormat).Default("%.2f");
  c.Property("PictureContainer", &G::GetPictureContainer, &G::SetPictureContainer);
  c.Property("CellChecker", &G::GetCellChecker, &G::SetCellChecker);
  c.Property("Cursor", &G::Cursor).Default(crDefault);
  // Settings objects, stored as nested values.
  c.Property("Bands", &G::Bands);
  c.Property("SortSettings", &G::SortSettings);
  c.Property("DragDropSettings", &G::DragDropSettings);
  c.Property("FloatingFooter", &G::FloatingFooter);
  c.Property("ControlLook", &G::ControlLook);
  c.Property("PrintSettings", &G::PrintSettings);
  c.Property("HTMLSettings", &G::HTMLSettings);
  c.Property("Navigation", &G::Navigation);
  c.Property("ColumnSize", &G::ColumnSize);
  c.Property("CellNode", &G::CellNode);
  c.Property("SizeWhileTyping", &G::SizeWhileTyping);
  c.Property("MouseActions", &G::MouseActions);
  c.Property("Grouping", &G::Grouping);
  c.Property("Filter", &G::Filter);
}

namespace {

bool IsDesigning(const TComponent& C) { return C.ComponentState.Contains(TComponentStateItem::csDesigning); }
bool IsLoading(const TComponent& C) { return C.ComponentState.Contains(TComponentStateItem::csLoading); }

}  // namespace

// ================================================================ construction

TGridView::TGridView(TComponent* AOwner) : TBaseGrid(AOwner) {
  // A grid placed by a designer is itself being designed.
  if (AOwner && IsDesigning(*AOwner)) ComponentState.Include(TComponentStateItem::csDesigning);
  SetGridLineWidth(1);
  SetGridLineColor(clSilver);
  TBaseGrid::SetDefaultDrawing(false);
  SetOptions(GetOptions() + goDrawFocusSelected);
  GetFont()->SetName("Tahoma");

  // The grid passes itself as owner here, unlike the settings objects below, which it holds
  // through unique_ptr members. GetChildren relies on that ownership to tell internal controls
  // from those placed on the grid.
  FFooterPanel = Create<TFooterPanel>(this);
  FFloatingFooter = std::make_unique<TFloatingFooter>(this);
  FPrintSettings = std::make_unique<TPrintSettings>(this);
  FHTMLSettings = std::make_unique<THTMLSettings>();
  FSortSettings = std::make_unique<TSortSettings>(this);
  FDragDropSettings = std::make_unique<TDragDropSettings>(this);
  FControlLook = std::make_unique<TControlLook>(this);
  FNavigation = std::make_unique<TNavigation>();
  FColumnSize = std::make_unique<TColumnSize>(this);
  FCellNode = std::make_unique<TCellNode>(this);
  FBands = std::make_unique<TBands>(this);
  FSizeWhileTyping = std::make_unique<TSizeWhileTyping>();
  FMouseActions = std::make_unique<TMouseActions>(this);
  FGrouping = std::make_unique<TGrouping>();
  FColumnHeaders = std::make_unique<TStringList>();
  // Lets an edit made directly on the list refresh the header row, without going through
  // SetColumnHeaders.
  FColumnHeaders->OnChange = [this](TObject*) { ColumnHeadersChanged(); };
  FFixedFont = std::make_unique<TFont>();
  FFixedFont->SetName("Tahoma");
  FFixedFont->SetStyle(TFontStyles{TFontStyle::fsBold});
  // Attached after the name and style are set, so preparing the font does not call FontChanged on
  // a grid that is still half built.
  FFixedFont->OnChange = [this](TGraphicsObject*) { FontChanged(); };
  FActiveCellFont = std::make_unique<TFont>();
  FActiveCellFont->SetStyle(TFontStyles{TFontStyle::fsBold});
  FActiveCellFont->OnChange = [this](TGraphicsObject*) { FontChanged(); };
  FRowHeaders = std::make_unique<TStringList>();
  FRowHeaders->OnChange = [this](TObject*) { RowHeadersChanged(); };
  FSwapList = std::make_unique<TStringList>();
  FLookupItems = std::make_unique<TStringList>();
  FSortIndexes = std::make_unique<TSortIndexList>();
  FSortOrder = std::make_unique<TIntList>();
  FSortWork1 = std::make_unique<TIntList>();
  FSortWork2 = std::make_unique<TIntList>();
  FMergeColumns = std::make_unique<TIntList>();
  FMergeColumns->OnChange = [this](TObject*, int, int) { MergeColumnsChanged(); };
  FRowIndicator = std::make_unique<TBitmap>();
  FBackGround = std::make_unique<TBackGround>(this);
  FHiddenRows = std::make_unique<TGridItemCollection>(this);
  FFilter = std::make_unique<TFilter>(this);
  FExtraList = std::make_unique<TIntList>();
  FHiddenCols.fill(true);

  // A grid in a designer gets neither the arrow windows nor the popup button, so code that touches
  // them must test the pointer first, as Loaded does with FPopupButton.
  if (!IsDesigning(*this)) {
    for (int d = 0; d < 4; ++d) {
      FArrows[d] = Create<TArrowWindow>(this, d);
      FArrows[d]->SetVisible(false);
    }
    FPopupButton = Create<TPopupButton>(this);
    FPopupButton->SetVisible(false);
  }

  // The base setter is named explicitly to pass by this class's own version, which would also
  // write the floating footer's height. The fixed row height is therefore set by hand on the next
  // line.
  TCustomGrid::SetDefaultRowHeight(21);
  FFixedRowHeight = 21;
  ScrollWidth = TCustomGrid::ScrollBarSize;
  // Themed drawing: the theme table is there and themes are switched on.
  FXPTheme = GridXPVS::UseThemes();
  // Skipped at design time, which is why InitWidget checks FEditorControls before it reaches for
  // the rich-text renderer.
  if (!IsDesigning(*this)) CreateEditorControls();
  FWheelScrollLines = Themes::WheelScrollLines();
  FWheelMessage = 522;

  // Hooks the form's resize event. The previous handler is kept so that FormResized can still call
  // it, and the current form size becomes the baseline from which later size differences are
  // measured. The lambda holds a bare pointer to this grid, so BeforeDestruction must take it out
  // again.
  if (auto* form = dynamic_cast<TForm*>(AOwner); form && !IsDesigning(*this)) {
    FOwnerForm = form;
    FChainedFormResize = form->OnResize;
    form->OnResize = [this](TObject* Sender) { FormResized(Sender); };
    FFormResizeInstalled = true;
    FFormWidth = form->GetWidth();
    FFormHeight = form->GetHeight();
  }
}

// The order matters. The form's handler goes back first, so a resize can no longer call into a
// grid that is being torn down. Widths are saved before ClearAll, so nothing that call does can
// change what is stored. The base class comes last, while the members used above still exist.
void TGridView::BeforeDestruction() {
  if (FOwnerForm && FFormResizeInstalled) {
    FOwnerForm->OnResize = FChainedFormResize;
    FFormResizeInstalled = false;
  }
  if (FColumnSize->Save) SaveColumnSizes();
  if (FDropRegistered) DragDrop::RevokeDropTarget(*this);
  FDropRegistered = false;
  ClearAll();
  // The flag is set in Loaded, so a grid that did not go through Loaded keeps the cursor it has
  // now.
  if (FCursorSaved) Cursor = FSavedCursor;
  TBaseGrid::BeforeDestruction();
}

TGridView::~TGridView() = default;

// Stands in for the form's own OnResize handler: resizes the grid if SizeWithForm is on, then
// calls the handler it replaced, then refits the stretch column. The last two steps happen whether
// or not the grid was resized.
void TGridView::FormResized(TObject* Sender) {
  if (FOwnerForm && SizeWithForm) {
    const int w = FOwnerForm->GetWidth(), h = FOwnerForm->GetHeight();
    // The grid grows and shrinks with the form.
    const int nw = GetWidth() + w - FFormWidth, nh = GetHeight() + h - FFormHeight;
    // A form widened from 800 to 900 takes a 300 wide grid to 300 + 900 - 800 = 400. If the form
    // shrinks to 400 instead, the result is -100, so neither the bounds nor the baseline changes.
    // When the form later returns to 700, the difference is still taken from 800 and the grid
    // becomes 200 wide. Moving the baseline without moving the grid would lose that difference for
    // good.
    if (nw > 0 && nh > 0) {
      SetBounds(GetLeft(), GetTop(), nw, nh);
      FFormWidth = w;
      FFormHeight = h;
    }
  }
  // The form's own handler may fail: the grid still fits its stretch column.
  try {
    if (FChainedFormResize) FChainedFormResize(Sender);
  } catch (const Exception&) {
  }
  if (FColumnSize->GetStretch()) StretchColumnToFit(FColumnSize->StretchColumn);
}

// Runs the steps that need the stored properties to be complete: headers need the final counts and
// lists, and stored widths need the final column count. The base class goes first so that its own
// loading work is finished by then.
void TGridView::Loaded() {
  TBaseGrid::Loaded();
  UpdateDropTarget();
  // Remembers the cursor as loaded, so that BeforeDestruction can put it back if it has been
  // changed since.
  FSavedCursor = Cursor;
  FCursorSaved = true;
  ColumnHeadersChanged();
  RowHeadersChanged();
  HyperlinkCursor = -21;
  if (FLook == glPlain) {
    FLookColor1 = clSilver;
    FLookColor2 = clWhite;
    if (FPopupButton) {
      FPopupButton->SetGradFrom(clSilver);
      FPopupButton->SetGradTo(clWhite);
    }
  }
  if (FColumnSize->Save) LoadColumnSizes();
  // Takes the raw count, not GetFixedRows, so that the 1 reported for FixedRowAlways is not
  // mistaken for a real fixed row. SetRowCount uses this value to bring the fixed rows back.
  FFixedRowsRemembered = GetFixedRowsRaw();
  FMinAutoRowHeight = GetDefaultRowHeight();
  FMinAutoColWidth = 10;
  // Moves the wish for a permanent editor from the base grid's options to the navigation settings.
  // From here on, test FNavigation->AlwaysEdit, because the option itself is no longer set.
  if (GetOptions().Contains(goAlwaysShowEditor)) {
    FNavigation->AlwaysEdit = true;
    SetOptions(GetOptions() - TGridOptions{goAlwaysShowEditor});
  }
}

void TGridView::InitWidget() {
  TBaseGrid::InitWidget();
  if (GetParent() && FEditorControls) {
    // The rich-text renderer only paints cells: it lives hidden, without size or
    // border, and lets every mouse event through to the grid.
    TGridRichEdit& renderer = *FEditorControls->RichRenderer;
    renderer.SetParent(this);
    renderer.SetVisible(false);
    renderer.SetBorder(false);
    renderer.SetBounds(0, 0, 0, 0);
    GridView::MakeWindowTransparent(renderer);
  }
  if (GetParent()) UpdateFooterPanel();
  // The widths are read here as well as in Loaded. LoadColumnSizes leaves alone a column that
  // already has its stored width, so a repeated pass makes no needless changes.
  if (FColumnSize->Save) LoadColumnSizes();
  // The test keeps a single timer if this method runs again; the existing one is then just enabled
  // once more.
  if (!FHoverTimer) {
    FHoverTimer = Create<TTimer>(this);
    FHoverTimer->SetInterval(500);
    FHoverTimer->SetOnTimer([this](TObject*) { OnTimerTick(); });
  }
  FHoverTimer->SetEnabled(true);
}

void TGridView::Invalidate() {
  // The skip works once: the flag swallows a single call and clears itself, so the next Invalidate
  // paints again. Set it immediately before the one change that must stay silent. A swallowed call
  // is not added to FInvalidateCount.
  if (FSkipInvalidate) {
    FSkipInvalidate = false;
    return;
  }
  ++FInvalidateCount;
  TBaseGrid::Invalidate();
}

void TGridView::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // The row height test protects the % operations below from a division by zero. While an update
  // is running, the height is taken as given.
  if (FIntegralHeight && FUpdateCount == 0 && GetDefaultRowHeight() > 0) {
    const int drh = GetDefaultRowHeight();
    if (VisibleColCount() + GetFixedCols() < GetColCount())
      AHeight = AHeight - (AHeight % drh) - 1;
    else
      AHeight = AHeight + drh - (AHeight % drh) - TCustomGrid::ScrollBarSize - 1;
  }
  TBaseGrid::SetBounds(ALeft, ATop, AWidth, AHeight);
  // Drawing the border needs the parent's window, so bounds set before that window exists are
  // stored without any drawing.
  if (GetParent() && GetParent()->HandleAllocated()) DrawThemedBorder();
}

void TGridView::Notification(TComponent* AComponent, TOperation Operation) {
  // The grid does not own these three components. Their setters ask for a notice when the
  // component is freed, and clearing the pointer here keeps the grid from using it afterwards.
  if (Operation == TOperation::opRemove) {
    if (AComponent == FGridImages) FGridImages = nullptr;
    if (AComponent == FPictureContainer) FPictureContainer = nullptr;
    if (AComponent == FCellChecker) FCellChecker = nullptr;
  }
  TBaseGrid::Notification(AComponent, Operation);
}

// Also reached through the OnChange handlers of the fixed font and the active cell font, so a
// change to either of them repaints the grid too.
void TGridView::FontChanged() {
  TBaseGrid::FontChanged();
  Invalidate();
}

// ================================================================ counts and fixed cells

int TGridView::GetFixedRows() const {
  // Separates the reported count from the real one: with a raw count of 0 and FixedRowAlways on,
  // callers see 1. Code that changes rows, or must know whether a fixed row truly exists, uses
  // GetFixedRowsRaw.
  const int n = GetFixedRowsRaw();
  return n == 0 && FixedRowAlways ? 1 : n;
}

int TGridView::GetFixedCols() const {
  // Follows the same rule as GetFixedRows, with FixedColAlways deciding whether a raw 0 is
  // reported as 1.
  const int n = GetFixedColsRaw();
  return n == 0 && FixedColAlways ? 1 : n;
}

void TGridView::SetRowCount(int Value) {
  if (FixedRowAlways && GetRowCount() == GetFixedRowsRaw() && FSelectionSaved) RestoreSelection();
  TBaseGrid::SetRowCount(Value);
  // Brings back fixed rows that were lost when the grid shrank. With 1 remembered and a raw count
  // of 0, growing to 5 rows passes both tests and sets 1 fixed row. Growing to 1 row does not,
  // since 1 < 1 fails: at least one ordinary row has to remain beside the fixed ones.
  if (FixedRowAlways && FFixedRowsRemembered < Value && FFixedRowsRemembered != GetFixedRowsRaw())
    SetFixedRows(FFixedRowsRemembered);
  NormalRowCount = Value;
  RepaintFooter();
  UpdateScrollBars();
}

void TGridView::SetColCount(int Value) {
  TBaseGrid::SetColCount(Value);
  // A fixed column needs another column next to it, hence the test for more than one. Under
  // FixedColAlways the real count is forced to exactly 1, so a raw count of 3 becomes 1 as well.
  if (Value > 1 && FixedColAlways && GetFixedColsRaw() != 1) SetFixedCols(1);
  RepaintFooter();
  // Passing the unchanged bounds again lets SetBounds repeat its height calculation, which depends
  // on the number of columns.
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
  UpdateScrollBars();
}

void TGridView::SetFixedColWidth(int Value) {
  // Has no effect at run time, nor for a value equal to the default column width. The loop uses
  // the raw count, so a column that is merely reported as fixed keeps its width.
  if (!IsDesigning(*this) || Value == GetDefaultColWidth()) return;
  for (int c = 0; c < GetFixedColsRaw(); ++c) SetColWidths(c, Value);
}

void TGridView::SetFixedRowHeight(int Value) {
  // The number is kept in every case, but rows are resized only at design time.
  FFixedRowHeight = Value;
  if (!IsDesigning(*this)) return;
  if (Value == GetDefaultRowHeight())
    SetDefaultRowHeight(Value);
  else
    for (int r = 0; r < GetFixedRowsRaw(); ++r) SetRowHeights(r, Value);
}

// Uses FFloatingFooter without a null test, so it must not be called before the constructor has
// created that object. The footer height follows the row height at all times, while the fixed row
// height follows it only at design time.
void TGridView::SetDefaultRowHeight(int Value) {
  TCustomGrid::SetDefaultRowHeight(Value);
  if (IsDesigning(*this)) FFixedRowHeight = Value;
  FFloatingFooter->Height = Value;
  if (FFloatingFooter->GetVisible()) UpdateFooterPanel();
}

void TGridView::SetFixedFooters(int Value) {
  FFixedFooters = Value;
  Invalidate();
}

void TGridView::SetFixedRightCols(int Value) {
  FFixedRightCols = Value;
  Invalidate();
}

// Hides the selection by moving it one past the last cell: in a 5 by 5 grid, where indexes run
// from 0 to 4, it becomes 5,5,5,5. Pair each call with RestoreSelection. A second call in a row
// would save the parked rectangle over the real one, and RestoreSelection would then reject it if
// the counts had not grown.
void TGridView::ParkSelection() {
  FSavedSelection = GetSelection();
  FSelectionSaved = true;
  SetSelection(TGridRect{GetColCount(), GetRowCount(), GetColCount(), GetRowCount()});
}

void TGridView::RestoreSelection() {
  if (!FSelectionSaved) return;
  // Cleared before the range check, so a saved selection gets one attempt. If the grid has shrunk
  // in the meantime, for example a saved bottom row of 7 with 5 rows left, the selection is
  // dropped and the current one stays.
  FSelectionSaved = false;
  const TGridRect s = FSavedSelection;
  if (s.Right < GetColCount() && s.Bottom < GetRowCount() && s.Left >= 0 && s.Top >= 0) SetSelection(s);
}

// ================================================================ look

void TGridView::SetWordWrap(bool Value) {
  FWordWrap = Value;
  // There may be no editor yet, in which case only the field changes.
  if (auto* e = GetInplaceEditor()) e->MultiLine = Value;
  // During an update the repaint is left to ResumeRedraw, which does it once when the count gets
  // back to 0.
  if (FUpdateCount == 0) Invalidate();
}

void TGridView::SetVAlignment(TVAlignment Value) {
  FVAlignment = Value;
  // Derived from FVAlignment and kept in step here, so writing that field directly elsewhere would
  // leave an outdated flag behind.
  FVAlignFlag = Value == vtaCenter ? 4 : Value == vtaBottom ? 8 : 0;
  if (FUpdateCount == 0) Invalidate();
}

void TGridView::SetAutoSize(bool Value) {
  FAutoSize = Value;
  // Switching this on sizes the columns immediately. Switching it off leaves them at the widths
  // they have.
  if (Value) AutoSizeColumns(true, 10);
}

void TGridView::SetFlat(bool Value) {
  FFlat = Value;
  if (!IsLoading(*this)) Invalidate();
}

void TGridView::SetLook(TGridLook Value) {
  // An unchanged look returns early, which spares both the grid and the footer a repaint.
  if (Value == FLook) return;
  FLook = Value;
  Invalidate();
  if (!IsLoading(*this)) RepaintFooter();
}

void TGridView::SetSelectionColor(TColor Value) {
  // Like several setters below, this one repaints even if the value is the same, and it does not
  // consult FUpdateCount.
  FSelectionColor = Value;
  Invalidate();
}
void TGridView::SetSelectionTextColor(TColor Value) {
  FSelectionTextColor = Value;
  Invalidate();
}
void TGridView::SetSelectionRectangle(bool Value) {
  FSelectionRectangle = Value;
  Invalidate();
}
void TGridView::SetSelectionResizer(bool Value) {
  FSelectionResizer = Value;
  Invalidate();
}
void TGridView::SetShowSelection(bool Value) {
  if (Value == FShowSelection) return;
  FShowSelection = Value;
  Invalidate();
}
void TGridView::SetActiveCellShow(bool Value) {
  FActiveCellShow = Value;
  Invalidate();
}
void TGridView::SetActiveCellColor(TColor Value) {
  FActiveCellColor = Value;
  Invalidate();
}
void TGridView::SetActiveCellFont(const TFont* Value) {
  // The settings are copied into the grid's own font, so the caller keeps its object and the
  // OnChange handler stays attached. Null leaves the font as it was.
  if (Value) FActiveCellFont->Assign(*Value);
  Invalidate();
}
void TGridView::SetFixedFont(const TFont* Value) {
  if (Value) FFixedFont->Assign(*Value);
  Invalidate();
}
void TGridView::SetURLShow(bool Value) {
  FURLShow = Value;
  Invalidate();
}
void TGridView::SetURLColor(TColor Value) {
  FURLColor = Value;
  // The colour matters only while URLs are shown, so otherwise no repaint is requested.
  if (FURLShow) Invalidate();
}
void TGridView::SetURLFull(bool Value) {
  FURLFull = Value;
  if (FURLShow) Invalidate();
}

void TGridView::SetGridImages(TImageList* Value) {
  // Returning early for the same list keeps its notification registered. Otherwise the old list is
  // released before the new one is registered, and Notification resets the pointer if the list is
  // freed first. The two setters below follow the same pattern.
  if (Value == FGridImages) return;
  if (FGridImages) FGridImages->RemoveFreeNotification(this);
  FGridImages = Value;
  if (Value) Value->FreeNotification(this);
}

void TGridView::SetPictureContainer(TComponent* Value) {
  if (Value == FPictureContainer) return;
  if (FPictureContainer) FPictureContainer->RemoveFreeNotification(this);
  FPictureContainer = Value;
  if (Value) Value->FreeNotification(this);
}

void TGridView::SetCellChecker(TGridViewCheck* Value) {
  if (Value == FCellChecker) return;
  if (FCellChecker) FCellChecker->RemoveFreeNotification(this);
  FCellChecker = Value;
  if (Value) Value->FreeNotification(this);
}

void TGridView::SetHovering(bool Value) {
  if (Value != FHovering) FHovering = Value;
}

void TGridView::SetMaxEditLength(int Value) {
  FMaxEditLength = Value;
  // The editor keeps the limit in its character filter (LengthLimit).
  if (TGridInplaceEdit* e = InplaceEditor()) e->LengthLimit = static_cast<int16_t>(Value);
}

void TGridView::SetLookupItems(const TStrings* Value) {
  if (Value) FLookupItems->Assign(Value);
}

void TGridView::SetColumnHeaders(const TStrings* Value) {
  // Assign copies the lines and reports the change through OnChange. The explicit call after it
  // makes the headers refresh even when Value is null.
  if (Value) FColumnHeaders->Assign(Value);
  ColumnHeadersChanged();
}

void TGridView::SetRowHeaders(const TStrings* Value) {
  if (Value) FRowHeaders->Assign(Value);
  RowHeadersChanged();
}

// Clearing comes before applying because a shorter list would otherwise leave old captions behind:
// going from five headers to three, columns 3 and 4 would keep theirs. The clearing depends on a
// real fixed row, since without one row 0 holds ordinary cells.
void TGridView::ColumnHeadersChanged() {
  ColumnHeadersChanging();
  // Row 0 shows exactly the header list.
  if (GetFixedRowsRaw() > 0) ClearHeaderRow();
  ApplyColumnHeaders();
  Invalidate();
}

void TGridView::RowHeadersChanged() {
  // Column 0 is emptied only at design time. At run time, texts already there are not cleared
  // first, so those not covered by the header list stay.
  if (GetFixedColsRaw() > 0 && IsDesigning(*this)) ClearHeaderColumn();
  ApplyRowHeaders();
  Invalidate();
}

void TGridView::DefineProperties(TFiler& Filer) {
  TBaseGrid::DefineProperties(Filer);
  // Stores the row indicator picture as raw bytes under its own name. The last argument makes
  // writing conditional, so an empty picture adds nothing to the stream.
  Filer.DefineBinaryProperty(
      "RowIndicator",
      [this](TStream& Stream) {
        // Takes whatever is left in the stream. The max with 0 matters because a negative
        // difference cast to size_t would turn into an enormous buffer size.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, Stream.GetSize() - Stream.GetPosition())));
        if (!bytes.empty()) Stream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
        TBitmap picture;
        picture.LoadFromBytes(bytes);
        SetRowIndicator(&picture);
      },
      [this](TStream& Stream) {
        const std::vector<uint8_t> bytes = FRowIndicator->SaveToBytes();
        Stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
      },
      !FRowIndicator->GetEmpty());
}

void TGridView::SetRowIndicator(const TBitmap* Value) {
  if (Value) FRowIndicator->Assign(*Value);
  // Repaints just the first cell of the current row, and only if a real fixed column exists there.
  if (GetFixedColsRaw() > 0) RepaintCell(0, GetRow());
}

void TGridView::SetBackGround(const TBackGround* Value) {
  if (Value) FBackGround->Assign(Value);
  Invalidate();
}

void TGridView::SetIntegralHeight(bool Value) {
  FIntegralHeight = Value;
  // Sends the current bounds through SetBounds again so the new setting applies immediately. The
  // height from before rounding is not kept, so switching the option off does not bring it back.
  SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TGridView::ResumeRedraw() {
  // Updates can be nested: at a count of 2 the first call merely lowers it to 1, and the second
  // reaches 0 and repaints. An extra call at 0 does nothing, so the count cannot become negative
  // here.
  if (FUpdateCount > 0 && --FUpdateCount == 0) Invalidate();
}

void TGridView::RepaintFooter() {
  ++FFooterRepaints;
  if (FFooterPanel) FFooterPanel->Invalidate();
}

// ================================================================ hooks

void TGridView::DoCustomCellSize(TCanvas& Canvas, int ACol, int ARow, TSize& ASize, bool Printing) {
  // The hooks in this section share a pattern: a reference parameter arrives with the grid's
  // answer, and the owner's handler may change it; without a handler it stays as it was. Mind the
  // argument order. Some hooks take column then row, others row then column, and as both are int
  // the compiler will not notice a swap.
  if (OnCustomCellSize) OnCustomCellSize(this, Canvas, ACol, ARow, ASize, Printing);
}

void TGridView::DoAnchorHint(int ARow, int ACol, std::string& Anchor) {
  if (OnAnchorHint) OnAnchorHint(this, ARow, ACol, Anchor);
}

void TGridView::RichEditSelectionChanged(TObject*) {
  if (OnRichEditSelectionChange) OnRichEditSelectionChange(this);
}

void TGridView::DoGridHint(int ARow, int ACol, std::string& HintStr) {
  if (OnGridHint) OnGridHint(this, ARow, ACol, HintStr);
}

void TGridView::DoGetCellColor(int ARow, int ACol, TGridDrawState AState, TBrush& ABrush, TFont& AFont) {
  // Three layers are applied in turn, each over the one before: the active cell's header look, the
  // cell's own properties, and finally the owner's handler, which has the last word. With the
  // current cell in column 3, row 7, the first layer marks the header cells at column 3, row 0 and
  // at column 0, row 7.
  if (FActiveCellShow) {
    const bool colHeader = ARow == 0 && GetFixedRows() > 0 && ACol == GetCol();
    const bool rowHeader = ACol == 0 && GetFixedCols() > 0 && ARow == GetRow();
    if (colHeader || rowHeader) {
      AFont.Assign(*FActiveCellFont);
      ABrush.SetColor(FActiveCellColor);
    }
  }
  if (HasCellProperties(ACol, ARow)) {
    // The pointer is used without a null test, so the HasCellProperties check above must stay. In
    // each property clNone, 0 or an empty value means not set and keeps the earlier layer. An
    // empty font style therefore cannot remove the bold that the active cell font may have brought
    // in.
    const TCellProperties* p = RawCellProperties(ACol, ARow);
    if (p->GetBrushColor() != clNone) ABrush.SetColor(p->GetBrushColor());
    if (p->FontColor != clNone) AFont.SetColor(p->FontColor);
    if (!p->FontStyle.Empty()) AFont.SetStyle(p->FontStyle);
    if (p->FontSize != 0) AFont.SetSize(p->FontSize);
    if (!p->FontName.empty()) AFont.SetName(p->FontName);
  }
  if (OnGetCellColor) OnGetCellColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TGridView::DoGetCellPrintColor(int ARow, int ACol, TGridDrawState AState, TBrush& ABrush, TFont& AFont) {
  if (OnGetCellPrintColor) OnGetCellPrintColor(this, ARow, ACol, AState, ABrush, AFont);
}

void TGridView::DoGetCellBorder(int ARow, int ACol, TPen& APen, TCellBorders& Borders) {
  if (OnGetCellBorder) OnGetCellBorder(this, ARow, ACol, APen, Borders);
}

void TGridView::DoGetCellPrintBorder(int ARow, int ACol, TPen& APen, TCellBorders& Borders) {
  if (OnGetCellPrintBorder) OnGetCellPrintBorder(this, ARow, ACol, APen, Borders);
}

void TGridView::DoGetAlignment(int ARow, int ACol, TAlignment& HAlign, TVAlignment& VAlign) {
  if (OnGetAlignment) OnGetAlignment(this, ARow, ACol, HAlign, VAlign);
}

void TGridView::DoGetFormat(int ACol, TSortStyle& AStyle, std::string& APrefix, std::string& ASuffix) {
  if (OnGetFormat) OnGetFormat(this, ACol, AStyle, APrefix, ASuffix);
}

void TGridView::DoGetEditorType(int ACol, int ARow, TEditorType& AEditor) {
  if (OnGetEditorType) OnGetEditorType(this, ACol, ARow, AEditor);
}

void TGridView::DoIsFixedCell(int ARow, int ACol, bool& IsFixed) {
  // The answer can only move towards fixed: a true passed in stays true, and the handler is asked
  // only while the cell still counts as not fixed. The last two conditions cover a grid reduced to
  // its remembered fixed rows or to a single column, where the always-fixed flags still apply.
  IsFixed = IsFixed || ACol < GetFixedCols() || ARow < GetFixedRows() ||
            (FixedRowAlways && ARow <= FFixedRowsRemembered && GetRowCount() == FFixedRowsRemembered) ||
            (FixedColAlways && ACol == 0 && GetColCount() == 1);
  if (!IsFixed && OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, IsFixed);
}

void TGridView::DoCanEditCell(int ARow, int ACol, bool& CanEdit) {
  // Properties and handler both work with the cell that BaseCell returns, so a position that maps
  // to another cell shares that cell's permission.
  const TPoint origin = BaseCell(ACol, ARow);
  // With editing enabled, ReadOnly replaces the value passed in instead of being combined with it,
  // so a false can become true here. The handler runs afterwards and may still overrule it.
  if (HasCellProperties(origin.X, origin.Y) && GetOptions().Contains(goEditing))
    CanEdit = !RawCellProperties(origin.X, origin.Y)->ReadOnly;
  if (OnCanEditCell) OnCanEditCell(this, origin.Y, origin.X, CanEdit);
}

void TGridView::DoIsPasswordCell(int ARow, int ACol, bool& IsPassword) {
  if (OnIsPasswordCell) OnIsPasswordCell(this, ARow, ACol, IsPassword);
}

std::string TGridView::DoGetCheckTrue(int ACol, int ARow) {
  // The handler receives "Y" as a starting value, so one that does not touch the string keeps the
  // default. DoGetCheckFalse does the same with "N".
  std::string s = "Y";
  if (OnGetCheckTrue) OnGetCheckTrue(this, ACol, ARow, s);
  return s;
}

std::string TGridView::DoGetCheckFalse(int ACol, int ARow) {
  std::string s = "N";
  if (OnGetCheckFalse) OnGetCheckFalse(this, ACol, ARow, s);
  return s;
}

void TGridView::DoCanAddRow(bool& CanAdd) {
  if (OnCanAddRow) OnCanAddRow(this, CanAdd);
}

void TGridView::DoCanInsertRow(int ARow, bool& CanInsert) {
  if (OnCanInsertRow) OnCanInsertRow(this, ARow, CanInsert);
}

// Packs four parts into one byte each, giving 0x02050002. Each part must stay within 0 to 255, or
// it would spill into its neighbour. With the major part on top, packed numbers compare in version
// order.
uint32_t TGridView::VersionNumber() const { return (2u << 24) | (5u << 16) | (0u << 8) | 2u; }

std::string TGridView::VersionText() const {
  const uint32_t v = VersionNumber();
  // Unpacks the same bytes into 2.5.0.2. The top byte needs no mask, since shifting a 32-bit value
  // right by 24 leaves just those 8 bits.
  return std::to_string(v >> 24) + "." + std::to_string((v >> 16) & 0xFF) + "." + std::to_string((v >> 8) & 0xFF) +
         "." + std::to_string(v & 0xFF) + " June, 2003";
}

bool TGridView::IsFixedCell(int ACol, int ARow) {
  // Counts back from the end: with 10 rows and 2 footers, rows 8 and 9 are fixed; with 6 columns
  // and 1 fixed on the right, it is column 5. The ordinary fixed rows and columns at the top and
  // left are not tested here, unlike in DoIsFixedCell.
  if (FFixedFooters > 0 && ARow >= GetRowCount() - FFixedFooters) return true;
  if (FFixedRightCols > 0 && ACol >= GetColCount() - FFixedRightCols) return true;
  bool fixed = false;
  if (OnIsFixedCell) OnIsFixedCell(this, ARow, ACol, fixed);
  return fixed;
}

void TGridView::DoSelectionChanged(int ALeft, int ATop, int ARight, int ABottom) {
  if (OnSelectionChanged) OnSelectionChanged(this, ALeft, ATop, ARight, ABottom);
}

// ================================================================ column widths in a store

std::unique_ptr<TCustomIniFile> TGridView::OpenColumnStore() const {
  // Null means that widths are not persisted: the key or section is empty, or the grid is being
  // designed. Saving and loading both treat that as nothing to do. Otherwise the key serves as a
  // file name or as a registry path, depending on Location, and the caller owns the returned
  // store.
  if (FColumnSize->Key.empty() || FColumnSize->Section.empty() || IsDesigning(*this)) return nullptr;
  if (FColumnSize->Location == clIniFile) return std::make_unique<TIniFile>(FColumnSize->Key);
  return std::make_unique<TRegistryIniFile>(FColumnSize->Key);
}

void TGridView::SaveColumnSizes() {
  auto store = OpenColumnStore();
  if (!store) return;
  // Entries are named by position, Col0, Col1 and so on, so a width belongs to a place in the grid
  // and not to the content of a column. Entries beyond the current column count are not removed.
  for (int i = 0; i < GetColCount(); ++i)
    store->WriteInteger(FColumnSize->Section, "Col" + std::to_string(i), GetColWidths(i));
  // Makes sure that buffered writes reach the store before it is closed.
  store->UpdateFile();
}

void TGridView::LoadColumnSizes() {
  auto store = OpenColumnStore();
  if (!store) return;
  for (int i = 0; i < GetColCount(); ++i) {
    // A column without a stored entry falls back to the default width, even if it had a different
    // one before.
    const int w = store->ReadInteger(FColumnSize->Section, "Col" + std::to_string(i), GetDefaultColWidth());
    if (w != GetColWidths(i)) SetColWidths(i, w);
  }
}

void TGridView::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) const {
  TBaseGrid::GetChildren(
      [this, &Proc](TComponent* Child) {
        // Passes on only children owned by someone else. The constructor creates the grid's
        // internal parts anew each time, so streaming them along with the form would produce them
        // twice. Proc is captured by reference, which is fine as long as the base class calls the
        // lambda during this call and does not keep it.
        if (Child->GetOwner() != this) Proc(Child);
      },
      Root);
}
