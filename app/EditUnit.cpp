/*
 * Fills a grid from the survey of the attached main window and carries accepted cell edits back
 * into that survey. LoadGrid writes the rows in survey order, and the handlers find the
 * measurement behind a displayed row through MeasurementOfRow, because a sort may have moved it. A
 * typed value passes GridView1CanEditCell and then GridView1CellValidate, where StoreWeight or
 * StoreObservedValue makes its checks before the first write, so a refusal leaves the survey
 * unchanged. A stored edit flags the data as changed, puts the misfit out of date and redraws the
 * sections it affects. Attach has to run before LoadGrid, since without a main window there is
 * nothing to load or edit.
 */
#include "app/EditUnit.h"
#include "app/DialogFields.h"

#include <cmath>
#include <span>

#include "app/ResMainForm.h"
#include "chart/series/Series.h"
#include "numerics/Supermath2d.h"
#include "platform/ui/Dialogs.h"
#include "views/PseudoSection2d.h"

// A weak reference, because the application owns the form: once the form is destroyed this reads
// as empty and EditorFor makes a new one.
WeakRef<TEditForm> EditUnit::EditForm;

KV_CLASS_IMPL(TEditForm, TForm) {}

namespace {

using Supermath2d::NoValue;

// TColor keeps blue in the high byte and red in the low one: blue 0x90, green 0xFF, red 0xFF.
constexpr TColor CurrentRowColor = 0x90FFFF;  // pale yellow

// The arrays of a source may be shorter than its RhoA, which sets the number of rows, so a missing
// entry reads as NoValue instead of running past the end.
double At(std::span<const double> Values, size_t Index) { return Index < Values.size() ? Values[Index] : NoValue; }

// NoValue is tested by itself, so that the marker is turned down whether or not it is a finite
// number.
bool Usable(double Value) { return Value != NoValue && std::isfinite(Value); }

// The cells are filled with this format and StoreObservedValue compares the edited text with it,
// so both must keep using the same function or untouched cells would count as edited.
std::string NumberText(double Value) { return Supermath2d::FloatToStrDec(0, 1, Value); }

std::string PositionText(const TSurvey& S, int32_t Electrode) {
  // A negative index, which LoadGrid also passes for a receiver without a P1 or P2 entry, and an
  // index beyond the electrode array both show as "*".
  if (Electrode < 0 || static_cast<size_t>(Electrode) >= S.elecarray.size()) return "*";
  return NumberText(S.elecarray[static_cast<size_t>(Electrode)].X);
}

std::string Quoted(const std::string& Text) { return "\"" + Text + "\""; }

int32_t MeasurementCount(const TSurvey& S) {
  int32_t count = 0;
  // Counts by RhoA, as the loop in LoadGrid does; the two must agree, or rows would be written
  // beyond the row count or left over.
  for (const osource& source : S.Asource) count += static_cast<int32_t>(source.RhoA.size());
  return count;
}

// R* = R / (1 - eta/100): the polarized resistance that goes with a resistance
// and an apparent polarizability in %; kept in step whenever either changes.
void UpdatePolarizedResistance(osource& Source, size_t Receiver) {
  if (Receiver >= Source.ResIP.size()) return;
  const double eta = At(Source.EtaA, Receiver), resistance = At(Source.Res, Receiver);
  // At 100 % the divisor is 0 and above it the result would change sign, so in these cases, or
  // with a missing input, ResIP keeps its earlier value.
  if (!Usable(eta) || !Usable(resistance) || eta >= 100.0) return;
  // A resistance of 10 with a polarizability of 20 % gives 10 / 0.8 = 12.5.
  Source.ResIP[Receiver] = resistance / (1.0 - eta / 100.0);
}

}  // namespace

// ================================================================ the window

TEditForm::TEditForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("EditForm");
  SetCaption("Electrode editor");
  // A sizeable tool window: the table fills it, so a larger window shows more rows
  // and wider columns.
  SetBorderStyle(TFormBorderStyle::bsSizeToolWin);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetClientWidth(463);
  SetClientHeight(275);
  Position = TPosition::poDesktopCenter;

  PageControl1 = Create<TPageControl>(this);
  PageControl1->SetParent(this);
  PageControl1->SetAlign(TAlign::alClient);
  TabSheet1 = Create<TTabSheet>(this);
  TabSheet1->SetPageControl(PageControl1);
  TabSheet1->SetCaption("Array");

  TGridView& g = *(GridView1 = Create<TGridView>(this));
  g.SetName("GridView1");
  g.SetParent(TabSheet1);
  g.SetAlign(TAlign::alClient);
  // These counts only give the empty grid a shape; LoadGrid sets ColumnTotal columns and one row
  // per measurement.
  g.SetColCount(5);
  g.SetRowCount(20);
  g.SetFixedRows(1);
  g.SetFixedCols(1);
  g.SetDefaultColWidth(50);
  g.SetDefaultRowHeight(21);
  // The grid's fixed-column width setter acts only while a form is designed.
  g.SetColWidths(0, 34);
  // A drag on a header border widens or narrows that column; a click elsewhere on the
  // header sorts.
  g.SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goEditing, goColSizing});
  g.SetScrollBars(TScrollStyle::ssVertical);
  g.SetDefaultDrawing(false);
  g.SetGridLineColor(clSilver);
  g.GetFont()->SetName("Tahoma");
  g.GetFont()->SetHeight(-11);
  g.SetActiveCellShow(false);
  g.SetSelectionColor(CurrentRowColor);
  g.SetSelectionTextColor(clNavy);
  g.SetVAlignment(vtaCenter);
  g.ControlLook()->SetCheckSize(15);
  g.ControlLook()->SetControlStyle(csWinXP);
  TSortSettings& sort = *g.SortSettings();
  sort.Show = true;
  sort.SetRow(0);
  sort.Full = true;
  sort.AutoFormat = true;
  sort.InitSortDirection = sdAscending;
  g.EnableWheel = true;

  // The grid's events do not agree on the order of their arguments: some pass the column first,
  // others the row. Both are plain ints, so a swapped pair would compile and address the wrong
  // cell.
  OnCloseQuery = [this](TObject* S, bool& CanClose) { FormCloseQuery(S, CanClose); };
  g.OnSelectCell = [this](TObject* S, int ACol, int ARow, bool& Can) { GridView1SelectCell(S, ACol, ARow, Can); };
  g.OnGetCellColor = [this](TObject* S, int ARow, int ACol, TGridDrawState St, TBrush& B, TFont& F) {
    GridView1GetCellColor(S, ARow, ACol, St, B, F);
  };
  g.OnGetAlignment = [this](TObject* S, int ARow, int ACol, TAlignment& H, TVAlignment& V) {
    GridView1GetAlignment(S, ARow, ACol, H, V);
  };
  g.OnRowChanging = [this](TObject* S, int OldRow, int NewRow, bool& Allow) {
    GridView1RowChanging(S, OldRow, NewRow, Allow);
  };
  g.OnCanEditCell = [this](TObject* S, int ARow, int ACol, bool& Can) { GridView1CanEditCell(S, ARow, ACol, Can); };
  g.OnCellValidate = [this](TObject* S, int ACol, int ARow, std::string& Value, bool& Valid) {
    GridView1CellValidate(S, ACol, ARow, Value, Valid);
  };
  g.OnCheckBoxClick = [this](TObject* S, int ACol, int ARow, bool State) {
    GridView1CheckBoxClick(S, ACol, ARow, State);
  };
  g.OnDblClickCell = [this](TObject* S, int ARow, int ACol) { GridView1DblClickCell(S, ARow, ACol); };
  // The main window is looked up at each call, so a later Attach to another window redirects the
  // redraws without setting the hook again.
  PlotDataHook = [this](bool Upper) {
    if (TMainForm* form = MainWindow()) form->PlotData(Upper);
  };
  DialogFields::FitToContent(*this);
}

void TEditForm::Attach(TMainForm& Form) {
  FMainForm = &Form;
  // The hooks outlive neither window: they reach the editor through a weak reference.
  WeakRef<TEditForm> self(this);
  Form.ElectrodeEditorVisible = [self] { return self && self->GetVisible(); };
  Form.ElectrodeEditorRow = [self] { return self ? self->GridView1->GetRow() : -1; };
  Form.SelectElectrodeEditorRow = [self](int32_t FlatIndexPlusOne) {
    if (self) self->SelectFlatIndex(FlatIndexPlusOne);
  };
  Form.ElectrodeEditorRowOf = [self](int32_t FlatIndexPlusOne) {
    return self ? self->RowOfFlatIndex(FlatIndexPlusOne) : -1;
  };
}

// ================================================================ loading

void TEditForm::LoadGrid() {
  TMainForm* form = MainWindow();
  if (!form) return;
  const TSurvey& survey = form->Survey;
  TGridView& g = *GridView1;
  // An edit still open belongs to the table being replaced: it is dropped, not
  // validated against the new survey.
  g.EditPending = false;
  g.HideEditor();

  const int32_t measurements = MeasurementCount(survey);
  // One header row plus the data rows, and at least one data row even for an empty survey: 12
  // measurements give 13 rows, none gives 2.
  const int rows = std::max(measurements, 1) + 1;
  // The grid drops the rows beyond a smaller count without their check boxes.
  if (g.GetRowCount() > rows) g.ClearCellRect(0, rows, g.AllColCount() - 1, g.GetRowCount() - 1);
  g.SetColCount(ColumnTotal);
  g.SetRowCount(rows);
  // Rows are written in survey order: the order a header sort left is forgotten,
  // so that every row maps to the measurement it shows.
  g.ForgetSortOrder();
  // Remembered because the window's quantity can change while the table still shows the old one;
  // the edit handlers compare the two before they accept a value for this column.
  FLoadedQuantity = form->DataQuantity;

  const bool eta = FLoadedQuantity == 1;
  int row = 1;
  for (const osource& source : survey.Asource) {
    // The row number runs on across the sources, so row - 1 is the flat index: with 3 receivers in
    // the first source, the first receiver of the second source lands in row 4.
    for (size_t j = 0; j < source.RhoA.size(); ++j, ++row) {
      auto put = [&](int Col, const std::string& Text) { g.SetCellAllRows(Col, row, Text); };
      put(colNumber, std::to_string(row));
      put(colUsed, "");
      // A measurement without an Enabled entry shows as unticked, and GridView1CheckBoxClick
      // ignores clicks on it because there is no entry to store them in.
      g.AddCellCheckBox(colUsed, row, j < source.Enabled.size() && source.Enabled[j] != 0, false);
      put(colC1, PositionText(survey, source.C1));
      put(colC2, PositionText(survey, source.C2));
      put(colP1, PositionText(survey, j < source.P1.size() ? source.P1[j] : -1));
      put(colP2, PositionText(survey, j < source.P2.size() ? source.P2[j] : -1));
      put(colValue, NumberText(At(eta ? source.EtaA : source.RhoA, j)));
      put(colResistance, NumberText(At(source.Res, j)));
      put(colWeight, NumberText(At(source.Weight, j)));
    }
  }
  // The loop above wrote nothing in this case, so the one remaining data row is blanked of texts
  // left by an earlier survey.
  if (measurements == 0)
    for (int c = 0; c < ColumnTotal; ++c) g.SetCells(c, 1, "");

  const char* headers[ColumnTotal] = {"", "Used", "C1", "C2", "P1", "P2", "", "R", "weight"};
  for (int c = 0; c < ColumnTotal; ++c) g.SetCells(c, 0, headers[c]);
  g.SetCells(colValue, 0, EditUnit::ValueHeader(FLoadedQuantity));
  // Comes after the headers and values are written, since the column widths are measured from
  // them.
  FitColumns();

  g.SetRow(1);
  g.Invalidate();
}

void TEditForm::FitColumns() {
  TGridView& g = *GridView1;
  // Every header and value shows whole, the header beside the room of its sort glyph;
  // a column the user widened keeps its width.
  int total = 0;
  for (int c = 0; c < ColumnTotal; ++c) {
    // The number column is left out and keeps the width the constructor gave it.
    if (c > colNumber) g.AutoSizeColumn(c, true);
    total += g.GetColWidths(c);
  }
  // A window not yet shown opens wide enough for all columns.
  const int missing = total + ColumnTotal * g.GetGridLineWidth() + VerticalScrollBarRoom - g.GetClientWidth();
  if (!GetVisible() && missing > 0) SetClientWidth(GetClientWidth() + missing);
}

void TEditForm::SurveyChanged() {
  if (GetVisible()) LoadGrid();
}

// ================================================================ row mapping

bool TEditForm::MeasurementOfRow(int Row, int32_t& Pair, int32_t& Receiver) const {
  // Set first, so that the early return also leaves both at -1.
  Pair = Receiver = -1;
  TMainForm* form = MainWindow();
  if (!form || Row < 1 || Row >= GridView1->GetRowCount()) return false;
  // The unsorted row is the row at load time, one more than the flat index. If a sort shows loaded
  // row 7 in row 3, a call with 3 asks for flat index 6.
  form->PairOfFlatIndex(GridView1->UnsortedRowIndex(Row) - 1, Pair, Receiver);
  return Pair >= 0;
}

int TEditForm::RowOfFlatIndex(int32_t FlatIndexPlusOne) const {
  // A flat index + 1 equals the row at load time, so the valid range is 1 to the row count - 1;
  // the header row 0 and the -1 for no selection fall out here.
  if (FlatIndexPlusOne < 1 || FlatIndexPlusOne >= GridView1->GetRowCount()) return -1;
  // The reverse of the mapping in MeasurementOfRow: from the row at load time to where a sort has
  // put it.
  const int row = GridView1->DisplayedRowIndex(FlatIndexPlusOne);
  return row >= 1 && row < GridView1->GetRowCount() ? row : -1;
}

void TEditForm::SelectFlatIndex(int32_t FlatIndexPlusOne) {
  const int row = RowOfFlatIndex(FlatIndexPlusOne);
  if (row < 0) return;
  TGridView& g = *GridView1;
  if (row != g.GetRow()) {
    // Moving to another row marks the measurement through GridView1SelectCell, so it is not marked
    // here as well.
    g.SetRow(row);
    return;
  }
  // The row is current already: its measurement is marked again.
  int32_t pair = -1, receiver = -1;
  if (MeasurementOfRow(row, pair, receiver)) MarkMeasurement(pair, receiver);
}

// ================================================================ handlers

bool TEditForm::CanChangeSurvey() const {
  TMainForm* form = MainWindow();
  // A disabled main window is running a computation on the survey.
  return form && form->ObservedLoaded && form->GetEnabled();
}

void TEditForm::PlotData(bool Upper) {
  // Redraws go through the hook, so replacing it reaches every redraw the handlers ask for; an
  // empty hook draws nothing.
  if (PlotDataHook) PlotDataHook(Upper);
}

void TEditForm::MarkMeasurement(int32_t Pair, int32_t Receiver) {
  TMainForm* form = MainWindow();
  if (!form) return;
  form->ShowMeasurementInSections(Pair, Receiver);
  form->ShowMeasurementInGraphs(Pair, Receiver);
}

void TEditForm::FormCloseQuery(TObject*, bool& CanClose) {
  // Closing is never refused; the query only serves to take the editor's markers off both
  // sections.
  CanClose = true;
  TMainForm* form = MainWindow();
  if (!form) return;
  for (TPseudoSection2d* section : {form->PseudoSection2d1, form->PseudoSection2d2})
    if (section && section->MarkerSeries) section->MarkerSeries->Clear();
}

void TEditForm::GridView1SelectCell(TObject*, int, int ARow, bool& CanSelect) {
  CanSelect = true;
  int32_t pair = -1, receiver = -1;
  // The header row maps to no measurement, so selecting it leaves the present marks alone.
  if (MeasurementOfRow(ARow, pair, receiver)) MarkMeasurement(pair, receiver);
}

void TEditForm::GridView1GetCellColor(TObject*, int ARow, int ACol, TGridDrawState, TBrush& ABrush, TFont& AFont) {
  // The header texts "ra" and "ha%" become Greek letters only in this face; in another font they
  // would read as plain Latin letters.
  if (ARow == 0 && ACol == colValue) AFont.SetName("symbol");
  // The header row and the number column keep the grid's own colours.
  if (ARow < 1 || ACol < 1) return;
  // The comparison is by row alone, so the highlight covers the whole current row and not just the
  // selected cell.
  if (ARow == GridView1->GetRow()) {
    ABrush.SetColor(GridView1->GetSelectionColor());
    AFont.SetColor(GridView1->GetSelectionTextColor());
  } else {
    ABrush.SetColor(clWhite);
  }
}

void TEditForm::GridView1GetAlignment(TObject*, int, int, TAlignment& HAlign, TVAlignment& VAlign) {
  HAlign = TAlignment::taCenter;
  VAlign = vtaCenter;
}

void TEditForm::GridView1RowChanging(TObject*, int OldRow, int NewRow, bool&) {
  // The highlight depends on the current row, so the row being left and the row being entered both
  // have to be painted again.
  GridView1->RedrawRow(OldRow);
  GridView1->RedrawRow(NewRow);
}

void TEditForm::GridView1CanEditCell(TObject*, int ARow, int ACol, bool& CanEdit) {
  TMainForm* form = MainWindow();
  // Refused unless a case below allows it, which keeps the number and electrode position columns
  // read-only.
  CanEdit = false;
  if (!CanChangeSurvey() || ARow < 1) return;
  switch (ACol) {
    case colUsed: CanEdit = true; break;  // the check box toggles; the grid opens no text editor on it
    // Only one of the observed value and R is open at a time, chosen by DataType. The quantity
    // must also match the loaded one, or a number typed as resistivity could be meant for a column
    // that shows polarizability.
    case colValue: CanEdit = form->DataType == 0 && form->DataQuantity == FLoadedQuantity; break;
    case colResistance: CanEdit = form->DataType == 1; break;
    case colWeight: CanEdit = true; break;
    default: break;
  }
}

void TEditForm::GridView1CheckBoxClick(TObject*, int, int ARow, bool State) {
  TMainForm* form = MainWindow();
  int32_t pair = -1, receiver = -1;
  if (!CanChangeSurvey() || !MeasurementOfRow(ARow, pair, receiver)) return;
  osource& source = form->Survey.Asource[static_cast<size_t>(pair)];
  const size_t j = static_cast<size_t>(receiver);
  // Without an entry to hold the state nothing is stored, so the data are not flagged as changed
  // and nothing is redrawn.
  if (j >= source.Enabled.size()) return;
  source.Enabled[j] = State ? 1 : 0;
  form->DataChanged = true;
  form->MarkMisfitOutOfDate();
  // Both rebuild flags are set before the redraws below. A value edit does not set them; only a
  // change in which measurements are used does.
  form->RebuildUpper = true;
  form->RebuildLower = true;
  PlotData(true);
  PlotData(false);
  form->ShowMeasurementInGraphs(pair, receiver);
  form->ShowMeasurementInSections(pair, receiver);
}

void TEditForm::RefuseEdit(const std::string& Message) {
  Dialogs::MessageDlg(Message, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
  // Closing the box hands the activation to whichever window the window manager
  // picks, often the main window: the next keys belong to the table the edit was in.
  if (!GetVisible() || !HandleAllocated()) return;
  Handle()->window()->raise();
  Handle()->window()->activateWindow();
  GridView1->SetFocus();
}

std::string EditUnit::ReadOnlyValueText(int32_t DataType, int32_t DataQuantity) {
  const std::string value = DataQuantity == 1 ? "\u03b7a%" : "\u03c1a";
  if (DataType == 1)
    return value + " is not edited while Options > Data shows Resistance: edit the resistance in column R, or "
                   "choose Options > Data > Apparent resistivity.";
  return "R is not edited while Options > Data shows Apparent resistivity: edit column " + value +
         ", or choose Options > Data > Resistance.";
}

void TEditForm::GridView1DblClickCell(TObject*, int ARow, int ACol) {
  TMainForm* form = MainWindow();
  if (!form || ARow < 1 || (ACol != colValue && ACol != colResistance) || !CanChangeSurvey()) return;
  // A value column that the Data option keeps read-only says so and names the one to edit.
  bool canEdit = false;
  // Asks the same rule the grid uses, so that the message cannot disagree with what is really
  // editable.
  GridView1CanEditCell(GridView1, ARow, ACol, canEdit);
  // CanChangeSurvey has already held and the quantities match here, so the only reason left for a
  // read-only cell is DataType, which is what the message explains.
  if (!canEdit && form->DataQuantity == FLoadedQuantity)
    RefuseEdit(EditUnit::ReadOnlyValueText(form->DataType, FLoadedQuantity));
}

std::string TEditForm::StoreWeight(int32_t Pair, int32_t Receiver, const std::string& Text, std::string& Canonical) {
  // Neither the window nor the pair is checked here: the caller must have passed CanChangeSurvey
  // and MeasurementOfRow first.
  osource& source = MainWindow()->Survey.Asource[static_cast<size_t>(Pair)];
  const size_t j = static_cast<size_t>(Receiver);
  // Text that is no number is told apart from a number outside the range, so that each gets its
  // own message.
  if (!DialogFields::NumberOfText(Text)) return "Weight: " + DialogFields::NoNumberText(Text);
  const double weight = DialogFields::NumberOfText(Text).value_or(Supermath2d::NoValue);
  if (!Usable(weight) || weight < 0.0 || weight > 1.0 || j >= source.Weight.size())
    return "Weight: " + Quoted(Text) + " is not allowed; enter a number from 0 to 1.";
  // "-0" is taken as 0: the project file marks a switched-off measurement by the
  // sign of its weight, so a negative zero would come back switched off.
  source.Weight[j] = weight == 0.0 ? 0.0 : weight;
  // Formatted from the stored number, not from the typed text, so the cell shows what the survey
  // holds.
  Canonical = NumberText(source.Weight[j]);
  return {};
}

std::string TEditForm::StoreObservedValue(int ACol, int ARow, int32_t Pair, int32_t Receiver, const std::string& Text,
                                          std::string& Canonical, bool& Unchanged) {
  TMainForm& form = *MainWindow();
  osource& source = form.Survey.Asource[static_cast<size_t>(Pair)];
  const size_t j = static_cast<size_t>(Receiver);
  const bool eta = ACol == colValue && FLoadedQuantity == 1;
  // With the window switched to the other quantity, the number would go into an array that the
  // window does not show, so the edit is turned down before anything is read from it.
  if (eta && form.DataQuantity != 1)
    return "The table shows the apparent polarizability, the window the apparent resistivity: open the electrode "
           "editor again to edit the value.";
  // A reference to the array behind the edited column; the comparison, the store and the final
  // cell text all go through it or the same array.
  SourceList<double>& edited = ACol == colResistance ? source.Res : eta ? source.EtaA : source.RhoA;
  const std::string name = ACol == colResistance ? "Resistance" : eta ? "Apparent polarizability"
                                                                       : "Apparent resistivity";
  if (j >= edited.size()) return name + ": this measurement has no value to edit.";
  // Texts are compared, not numbers: leaving a cell without typing must not replace the stored
  // value with the digits the cell happens to show. This comes before the other checks, so a
  // stored value that they would reject can still be left as it is.
  Unchanged = Text == NumberText(edited[j]);
  if (Unchanged) return {};

  if (!DialogFields::NumberOfText(Text)) return name + ": " + DialogFields::NoNumberText(Text);
  const double value = DialogFields::NumberOfText(Text).value_or(Supermath2d::NoValue);
  const double k = At(source.K, j);
  // A missing factor reads as NoValue and counts as unusable, like 0, which would make the
  // division below fail and turn every resistivity into 0.
  const bool factorUsable = Usable(k) && k != 0.0;
  const std::string noFactor = name + ": " + Quoted(Text) +
                               " cannot be stored: the geometric factor of this measurement is 0 or not finite, so "
                               "the resistance and the apparent resistivity cannot be kept in step.";
  if (eta) {
    // Only the upper end is limited, because UpdatePolarizedResistance divides by 1 - eta / 100;
    // negative polarizabilities are accepted. No geometric factor is needed here.
    if (!Usable(value) || value >= 100.0)
      return name + ": " + Quoted(Text) + " is not allowed; enter a number below 100.";
    edited[j] = value;
  } else if (ACol == colValue) {
    if (!Usable(value) || value <= 0.0)
      return name + ": " + Quoted(Text) + " is not allowed; enter a positive number.";
    if (!factorUsable) return noFactor;
    // The resistance takes the sign of the factor: a resistivity of 120 gives 2 with a factor of
    // 60 and -2 with a factor of -60.
    const double resistance = value / k;
    // An extreme factor can push the quotient to infinity or down to 0, so it is checked before
    // either array is written.
    if (!Usable(resistance) || resistance == 0.0)
      return name + ": " + Quoted(Text) + " is out of range for this measurement's geometric factor.";
    source.RhoA[j] = value;
    if (j < source.Res.size()) source.Res[j] = resistance;
  } else {
    if (!Usable(value) || value == 0.0)
      return name + ": " + Quoted(Text) + " is not allowed; enter a number other than 0.";
    // A survey read without signed resistances keeps their magnitudes only: its file
    // would bring a negative resistance back positive.
    if (value < 0.0 && !form.Survey.SignedResistance)
      return name + ": " + Quoted(Text) +
             " is not allowed; the resistances of this survey carry no sign (its file has no \"sres\" column): "
             "enter a number above 0.";
    if (!factorUsable) return noFactor;
    // The resistivity is kept as a magnitude: a resistance of -2 with a factor of 60 gives 120,
    // and the sign lives on in Res alone.
    const double rhoA = std::fabs(value * k);
    if (!Usable(rhoA) || rhoA == 0.0)
      return name + ": " + Quoted(Text) + " is out of range for this measurement's geometric factor.";
    // Both values have passed their checks by now, so the pair is never left half updated by a
    // refusal.
    source.Res[j] = value;
    if (j < source.RhoA.size()) source.RhoA[j] = rhoA;
  }
  // Needed in all three branches, since ResIP depends on both the resistance and the
  // polarizability.
  UpdatePolarizedResistance(source, j);
  Canonical = NumberText(edited[j]);
  // The neighbouring value column follows the survey.
  TGridView& g = *GridView1;
  // An edited R refreshes the value column with whichever quantity was loaded; while
  // polarizability is shown its number stays the same, although RhoA has changed underneath.
  if (ACol == colResistance)
    g.SetCells(colValue, ARow, NumberText(At(FLoadedQuantity == 1 ? source.EtaA : source.RhoA, j)));
  else
    g.SetCells(colResistance, ARow, NumberText(At(source.Res, j)));
  return {};
}

void TEditForm::GridView1CellValidate(TObject*, int ACol, int ARow, std::string& Value, bool& Valid) {
  TMainForm* form = MainWindow();
  // Checked again although GridView1CanEditCell did so, because the survey can go away or a
  // computation start while the cell editor is open.
  if (!form || !CanChangeSurvey()) {
    Valid = false;
    RefuseEdit("There are no observed data to edit: " + Quoted(Value) + " was not stored.");
    return;
  }
  int32_t pair = -1, receiver = -1;
  // A row without a measurement or a column that takes no text is rejected without a message.
  if (!MeasurementOfRow(ARow, pair, receiver) || (ACol != colWeight && ACol != colValue && ACol != colResistance)) {
    Valid = false;
    return;
  }
  std::string canonical;
  if (ACol == colWeight) {
    if (const std::string problem = StoreWeight(pair, receiver, Value, canonical); !problem.empty()) {
      Valid = false;
      RefuseEdit(problem);
      return;
    }
    // Handing the stored number back through Value makes the grid show it in the standard format.
    Value = canonical;
    form->DataChanged = true;
    form->MarkMisfitOutOfDate();
    // A changed weight alters no resistivity or resistance, so the upper section and the graphs
    // are left alone, and the lower section is redrawn only under this combination of plot
    // settings.
    if (form->Survey.DataPlotType == 0 && form->AddDataType == 2) {
      PlotData(false);
      form->ShowMeasurementInSections(pair, receiver);
    }
    return;
  }
  bool unchanged = false;
  if (const std::string problem = StoreObservedValue(ACol, ARow, pair, receiver, Value, canonical, unchanged);
      !problem.empty()) {
    Valid = false;
    RefuseEdit(problem);
    return;
  }
  // Nothing was stored, so the data are not flagged as changed, the misfit stays current and no
  // redraw is spent.
  if (unchanged) return;
  Value = canonical;
  form->DataChanged = true;
  form->MarkMisfitOutOfDate();
  // Resistance and resistivity change together, so both sections and the graphs are brought up to
  // date, whichever column was edited.
  PlotData(true);
  PlotData(false);
  form->ShowMeasurementInGraphs(pair, receiver);
  form->ShowMeasurementInSections(pair, receiver);
}

// ================================================================ unit routines

TEditForm& EditUnit::EditorFor(TMainForm& Form) {
  // Tests the weak reference, so an editor destroyed in the meantime is replaced rather than used.
  if (!EditForm) EditForm = Create<TEditForm>(Application);
  // Asking again for the same window leaves its hooks as they are; a different window becomes the
  // one whose survey is shown and edited. The table is not loaded here.
  if (EditForm->MainWindow() != &Form) EditForm->Attach(Form);
  return *EditForm;
}

// In the Symbol face "h" draws as eta and "r" as rho; GridView1GetCellColor selects that face for
// this header.
std::string EditUnit::ValueHeader(int32_t DataQuantity) { return DataQuantity == 1 ? "ha%" : "ra"; }
