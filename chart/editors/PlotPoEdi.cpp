// The point style editor.
#include "chart/editors/PlotPoEdi.h"

#include "chart/editors/PlotEdiSeri.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/PlotBrushDlg.h"
#include "chart/series/PlotEdiGrad.h"
#include "chart/series/Series.h"

namespace {

using PlotPenDlg::PlaceControl;
using Style_ = TSeriesPointerStyle;

// Edits the symbol drawn at series points, either as a tab in a series editor or as a modal
// dialog. The object to edit arrives in the form's Tag, as a series or as the pointer itself, and
// FormShow resolves it, points the row paths at it and loads the controls. After that, rows write
// by path, while three controls without rows write in their own handlers. RowRule then updates
// whatever depends on the changed row. Loading is bracketed by BeginLoading and EndLoading so that
// filling controls does not write back.
TEditorRow MakeRow(TEditorRowKind Kind, const std::string& Caption, const std::string& Path, int32_t Min = 0,
                   int32_t Max = 100) {
  TEditorRow R;
  R.Kind = Kind;
  R.Caption = Caption;
  R.Path = Path;
  R.Min = Min;
  R.Max = Max;
  return R;
}

// The parent chart of a pointer: its series' chart, else the panel it draws on.
TSeriesChart* ChartOf(const TSeriesPointer* P) {
  if (!P) return nullptr;
  // A pointer that has a series does not fall back to its panel: if the series is in no chart, the
  // result is null.
  if (TChartSeries* S = P->ParentSeries()) return S->GetParentChart();
  return dynamic_cast<TSeriesChart*>(P->Parent());
}

}  // namespace

namespace PlotPoEdi {

// The order must match TSeriesPointerStyle, because an item's index is cast straight to that type
// when it is drawn. "Cross" is item 4 and is drawn as style value 4, so inserting a name in the
// middle would shift every later symbol.
const std::vector<std::string>& PointerStyleNames() {
  static const std::vector<std::string> Names{"Square",      "Circle",         "Triangle",  "Down Triangle",
                                              "Cross",       "Diagonal Cross", "Star",      "Diamond",
                                              "Small Dot",   "Nothing",        "Left Triangle", "Right Triangle"};
  return Names;
}

TForm* InsertPointerEditor(TWinControl* Parent, TSeriesPointer* Pointer, const std::string& Caption) {
  return PlotEdiSeri::InsertSeriesEditorTab(Parent, TSeriesPointerEditor::StaticClass(), Pointer, Caption, 1);
}

bool ShowPointerEditor(TComponent* Owner, TSeriesPointer* Pointer) {
  auto* F = PlotPenDlg::CreateEditorDialogOf<TSeriesPointerEditor>(Owner);
  F->SetCaption("Pointer");
  // FormShow casts the Tag back to TObject, so the address must be stored as a TObject pointer;
  // another base's address could differ. It has to be set before ShowModal, since showing the form
  // reads it.
  F->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(Pointer));
  F->CBInflate->Hide();
  F->CBColorEach->Hide();
  F->PanelBottom->Show();
  // The form grows by the height of the Close panel, which would otherwise take room from the
  // controls above. With the constructor's sizes this is 211 + 37 = 248.
  F->SetClientHeight(F->GetClientHeight() + F->PanelBottom->GetHeight());
  PlotProcs::TranslateControl(F);
  F->ShowModal();
  F->Free();
  return true;
}

}  // namespace PlotPoEdi

KV_CLASS_IMPL(TSeriesPointerEditor, TEditorPage) {}

TSeriesPointerEditor::TSeriesPointerEditor(TComponent* Owner) : TEditorPage(Owner) {
  // A series page may hold several (the point-and-figure symbols): the later ones stay unnamed.
  if (!Owner || !Owner->FindComponent("SeriesPointerEditor")) SetName("SeriesPointerEditor");
  SetClientWidth(304);
  SetClientHeight(211);
  PanelBottom = PlaceControl<TPanel>(this, "PanelBottom", 0, 174, 304, 37);
  PanelBottom->SetAlign(TAlign::alBottom);
  PanelBottom->SetCaption("");
  // The Close panel stays hidden when the page is a tab; ShowPointerEditor shows it for the
  // dialog.
  PanelBottom->Hide();
  Button1 = PlaceControl<TButton>(this, PanelBottom, "Button1", 219, 7, 75, 25);
  Button1->SetCaption("Close");
  Button1->ModalResult = mrOk;
  GPPoint = PlaceControl<TGroupBox>(this, "GPPoint", 0, 0, 304, 137);
  GPPoint->SetCaption("");
  GroupBox1 = PlaceControl<TGroupBox>(this, GPPoint, "GroupBox1", 8, 88, 285, 45);
  GroupBox1->SetCaption("");

  // Names a row's control, moves it to the given parent and returns it as a plain TControl.
  // Callers cast it statically, so the row's kind must match the cast: erCheck with TCheckBox, for
  // example.
  auto Place = [this](int32_t Row, TWinControl* Parent, const char* Name, int L, int T, int W, int H) {
    TControl* C = this->Row(Row).Control;
    C->SetName(Name);
    C->SetParent(Parent);
    C->SetBounds(L, T, W, H);
    return C;
  };
  // The row numbers of the rows with side effects are kept in members so that RowRule can
  // recognise them.
  FRowVisible = AddRow(MakeRow(TEditorRowKind::erCheck, "&Visible", "Visible"));
  CBDrawPoint = static_cast<TCheckBox*>(Place(FRowVisible, GPPoint, "CBDrawPoint", 8, 15, 97, 17));
  FRow3D = AddRow(MakeRow(TEditorRowKind::erCheck, "&3D", "Draw3D"));
  CB3dPoint = static_cast<TCheckBox*>(Place(FRow3D, GPPoint, "CB3dPoint", 8, 39, 60, 17));
  CBPoDark = static_cast<TCheckBox*>(
      Place(AddRow(MakeRow(TEditorRowKind::erCheck, "Dar&k 3D", "Dark3D")), GPPoint, "CBPoDark", 80, 39, 80, 17));
  CBInflate = static_cast<TCheckBox*>(Place(AddRow(MakeRow(TEditorRowKind::erCheck, "Inflate &Margins", "InflateMargins")),
                                            GPPoint, "CBInflate", 8, 63, 120, 17));
  TEditorRow Styles = MakeRow(TEditorRowKind::erCombo, "&Style:", "Style");
  Styles.OwnerDraw = true;
  // Each item's number is its index, which doubles as the style value.
  for (size_t i = 0; i < PlotPoEdi::PointerStyleNames().size(); ++i)
    Styles.Items.emplace_back(PlotPoEdi::PointerStyleNames()[i], static_cast<int32_t>(i));
  FRowStyle = AddRow(Styles);
  CBStyle = static_cast<TPenStyleCombo*>(Place(FRowStyle, GPPoint, "CBStyle", 177, 12, 117, 22));
  CBStyle->Style = TComboBoxStyle::csOwnerDrawFixed;
  CBStyle->ItemHeight = 16;
  CBStyle->DropDownCount = 12;
  CBStyle->OnDrawItem = [this](TCanvas& C, int32_t I, const TRect& R, bool Sel) { CBStyleDrawItem(C, I, R, Sel); };
  Label3 = Row(FRowStyle).Label;
  Label3->SetName("Label3");
  Label3->SetParent(GPPoint);
  Label3->SetBounds(136, 16, 36, 13);
  Label3->FocusControl = CBStyle;
  // Makes a size row ranging from 1 to 1000 and fills the three members passed by reference. The
  // label goes 4 pixels below the edit's top: for Width, 38 gives 42.
  auto SizeRow = [&](const char* Caption, const char* Path, const char* EditName, const char* UpDownName,
                     const char* LabelName, int Top, TEdit*& Edit, TUpDown*& UpDown, TLabel*& Label) {
    const int32_t R = AddRow(MakeRow(TEditorRowKind::erUpDown, Caption, Path, 1, 1000));
    Edit = static_cast<TEdit*>(Place(R, GPPoint, EditName, 249, Top, 28, 21));
    UpDown = Row(R).UpDown;
    UpDown->SetName(UpDownName);
    UpDown->SetParent(GPPoint);
    UpDown->SetAssociate(Edit);
    Label = Row(R).Label;
    Label->SetName(LabelName);
    Label->SetParent(GPPoint);
    Label->SetBounds(200, Top + 4, 45, 13);
    Label->FocusControl = Edit;
  };
  SizeRow("&Width:", "HorizSize", "SEPointHorizSize", "UDPointHorizSize", "Label1", 38, SEPointHorizSize,
          UDPointHorizSize, Label1);
  SizeRow("&Height:", "VertSize", "SEPointVertSize", "UDPointVertSize", "Label2", 66, SEPointVertSize,
          UDPointVertSize, Label2);
  FRowBrush = AddRow(MakeRow(TEditorRowKind::erBrush, "&Pattern...", "Brush"));
  BPointFillColor = static_cast<TButton*>(Place(FRowBrush, GroupBox1, "BPointFillColor", 7, 12, 75, 25));
  FRowPen = AddRow(MakeRow(TEditorRowKind::erPen, "B&order...", "Pen"));
  BPoinPenCol = static_cast<TButtonPen*>(Place(FRowPen, GroupBox1, "BPoinPenCol", 97, 12, 75, 25));
  // This box and the two controls after it have no row, so the handlers further down read and
  // write the pointer or series directly.
  CBDefBrushColor = PlaceControl<TCheckBox>(this, GroupBox1, "CBDefBrushColor", 191, 16, 80, 17);
  CBDefBrushColor->SetCaption("&Default");
  CBColorEach = PlaceControl<TCheckBox>(this, "CBColorEach", 10, 144, 100, 17);
  CBColorEach->SetCaption("&Color Each ");
  BGradient = PlaceControl<TButton>(this, "BGradient", 200, 140, 94, 25);
  BGradient->SetCaption("&Gradient...");
  SetClientHeight(211);
  SetActiveControl(CBDrawPoint);

  OnRowChanged = [this](TEditorPage&, int32_t Row) { RowRule(Row); };
  OnShow = [this](TObject* S) { FormShow(S); };
  // Ticking sets both brush and pen to clDefault. Unticking changes only a default pen, to black,
  // which is enough to make the test in CheckDefaultColor fail and so keeps the box unticked. The
  // loading check stops CheckDefaultColor's own update of the box from writing colours.
  CBDefBrushColor->OnClick = [this](TObject*) {
    if (IsLoading() || !FPointer) return;
    if (CBDefBrushColor->GetChecked()) {
      FPointer->Brush()->SetColor(clDefault);
      FPointer->Pen()->SetColor(clDefault);
    } else if (FPointer->Pen()->GetColor() == clDefault) {
      FPointer->Pen()->SetColor(clBlack);
    }
    // Both controls show these colours, and no row changed to trigger their repaint.
    BPoinPenCol->Invalidate();
    CBStyle->Invalidate();
  };
  CBColorEach->OnClick = [this](TObject*) {
    if (IsLoading()) return;
    // When the Tag holds a pointer and not a series, there is no series to change and the click
    // does nothing.
    if (TCustomSeries* S = TaggedSeries()) S->SetColorEachPoint(CBColorEach->GetChecked());
  };
  BGradient->OnClick = [this](TObject*) {
    if (!FPointer) return;
    PlotEdiGrad::EditGradientModal(this, FPointer->Gradient(), !dynamic_cast<TCallout*>(FPointer), false);
  };
  Button1->OnClick = [this](TObject*) { Close(); };
}

// Gives null when the Tag is zero or holds another kind of object, such as a pointer, so callers
// test the result.
TCustomSeries* TSeriesPointerEditor::TaggedSeries() const {
  return dynamic_cast<TCustomSeries*>(reinterpret_cast<TObject*>(Tag));
}

// FShowing becomes true only at the end, so it stays false when the Tag is empty or holds neither
// a pointer nor a series.
void TSeriesPointerEditor::FormShow(TObject*) {
  FShowing = false;
  auto* Tagged = reinterpret_cast<TObject*>(Tag);
  if (!Tagged) return;
  // A tagged pointer is the root of the paths itself, while a tagged series reaches it through its
  // Pointer property: "Style" becomes "Pointer.Style".
  const std::string Prefix = dynamic_cast<TSeriesPointer*>(Tagged) ? "" : "Pointer.";
  if (auto* P = dynamic_cast<TSeriesPointer*>(Tagged)) {
    FPointer = P;
    CBColorEach->SetEnabled(false);
    CBColorEach->Hide();
  } else if (TCustomSeries* S = TaggedSeries()) {
    FPointer = S->Pointer();
    CBColorEach->Show();
  } else {
    return;
  }
  // The rows' paths start at the tagged object.
  for (int32_t i = 0; i < RowCount(); ++i) {
    std::string& Path = Row(i).Path;
    // Removing an earlier prefix of 8 characters first keeps a second showing from producing
    // "Pointer.Pointer.Style".
    if (Path.rfind("Pointer.", 0) == 0) Path.erase(0, 8);
    Path = Prefix + Path;
  }
  // Must follow the path rewrite, because the values are read from the tagged object through those
  // paths.
  LoadControls();
  // While loading, the CBColorEach handler returns at once and SetPointerVisible updates only the
  // controls, leaving the pointer as it is.
  BeginLoading();
  if (TCustomSeries* S = TaggedSeries()) CBColorEach->SetChecked(S->GetColorEachPoint());
  SetPointerVisible(FPointer->GetVisible());
  CheckDefaultColor();
  EndLoading();
  if (!FPointer->GetSizeEditable()) HideSizeControls();
  FShowing = true;
}

// The 3-D box applies only in a 3-D chart, and only to rectangles and both upright triangles, or
// to circles on a true 3-D canvas. A diamond leaves it disabled. Dark 3D also needs the 3-D box to
// be ticked. Without a chart both are disabled.
void TSeriesPointerEditor::Enable3DControls() {
  TSeriesChart* Chart = ChartOf(FPointer);
  bool Enabled = false;
  if (Chart && Chart->GetView3D()) {
    const Style_ S = FPointer->GetStyle();
    TCanvas3D* Canvas = Chart->GetCanvas();
    Enabled = S == Style_::psRectangle || S == Style_::psTriangle || S == Style_::psDownTriangle ||
              (S == Style_::psCircle && Canvas && Canvas->IsTrue3D());
  }
  CB3dPoint->SetEnabled(Enabled);
  CBPoDark->SetEnabled(Enabled && CB3dPoint->GetChecked());
}

// Serves both directions: after a user's change it writes the visibility to the pointer, and
// during loading it only sets the enabled states. When the pointer is shown, the 3-D boxes follow
// their own rule instead of simply being enabled.
void TSeriesPointerEditor::SetPointerVisible(bool Value) {
  if (FPointer && !IsLoading()) FPointer->SetVisible(Value);
  if (Value) {
    Enable3DControls();
  } else {
    CB3dPoint->SetEnabled(false);
    CBPoDark->SetEnabled(false);
  }
  for (TControl* C : std::initializer_list<TControl*>{CBInflate, SEPointHorizSize, SEPointVertSize, UDPointHorizSize,
                                                      UDPointVertSize, BPointFillColor, CBStyle, BPoinPenCol,
                                                      CBDefBrushColor})
    C->SetEnabled(Value);
}

void TSeriesPointerEditor::CheckDefaultColor() {
  if (!FPointer) return;
  BeginLoading();
  // Ticked only if brush and pen are both clDefault; a default brush with a black pen counts as
  // not default.
  CBDefBrushColor->SetChecked(FPointer->Brush()->GetColor() == clDefault && FPointer->Pen()->GetColor() == clDefault);
  EndLoading();
}

void TSeriesPointerEditor::HideSizeControls() {
  PlotPenDlg::SetControlsVisible(
      false, {Label1, SEPointHorizSize, UDPointHorizSize, Label2, SEPointVertSize, UDPointVertSize});
}

// Ticking the visible box affects nearly all controls, and the 3-D box or the style affects just
// the 3-D pair. Brush and pen changes can alter the default state and also the symbols in the
// style combo, hence the repaint.
void TSeriesPointerEditor::RowRule(int32_t Row) {
  if (Row == FRowVisible) {
    SetPointerVisible(CBDrawPoint->GetChecked());
  } else if (Row == FRow3D || Row == FRowStyle) {
    Enable3DControls();
  } else if (Row == FRowBrush || Row == FRowPen) {
    CheckDefaultColor();
    CBStyle->Invalidate();
  }
}

// Paints the background first, then the symbol with the pointer's own brush and pen, then the
// name, so the list previews the current look. Without a pointer only the name is drawn.
void TSeriesPointerEditor::CBStyleDrawItem(TCanvas& Canvas, int32_t Index, const TRect& R, bool Selected) {
  const TColor Back = Selected ? clHighlight : CBStyle->GetColor();
  Canvas.Brush->SetStyle(bsSolid);
  Canvas.Brush->SetColor(Back);
  Canvas.FillRect(R);
  if (FPointer && Index >= 0 && Index < static_cast<int32_t>(PlotPoEdi::PointerStyleNames().size())) {
    TPlotCanvas3D C3;
    C3.AttachCanvas(&Canvas);
    TColor Colour = FPointer->Brush()->GetColor();
    // A default brush colour stands for the series colour, so it is resolved before drawing; a
    // pointer without a series keeps clDefault.
    if (Colour == clDefault && FPointer->ParentSeries()) Colour = FPointer->ParentSeries()->GetSeriesColor();
    FPointer->PrepareCanvas(C3, Colour);
    const auto Style = static_cast<Style_>(Index);
    // These styles are drawn with lines or a dot and have no area to fill. With the pen hidden
    // they would not show in the list, so a solid pen one pixel wide in the symbol's colour
    // replaces it on this canvas only.
    const bool LineOnly = Style == Style_::psCross || Style == Style_::psDiagCross || Style == Style_::psStar ||
                          Style == Style_::psSmallDot;
    if (LineOnly && !FPointer->Pen()->GetVisible()) {
      Canvas.Pen->SetStyle(psSolid);
      Canvas.Pen->SetWidth(1);
      Canvas.Pen->SetColor(Colour);
    }
    // Items are 16 pixels high, so Top + 8 is the vertical middle: an item starting at 32 has its
    // symbol at 40.
    FPointer->DrawPointer(C3, false, R.Left + 6, R.Top + 8, 4, 4, Colour, Style);
    // The canvas belongs to the combo and is only borrowed, so it is detached before the local C3
    // goes out of scope.
    C3.AttachCanvas(nullptr);
  }
  // The symbol was drawn on this same canvas, so brush and font are set again before the text.
  Canvas.Brush->SetStyle(bsClear);
  Canvas.Brush->SetColor(Back);
  Canvas.Font->SetColor(Selected ? clHighlightText : clWindowText);
  if (Index >= 0 && Index < CBStyle->Items()->Count()) Canvas.TextOut(R.Left + 14, R.Top + 2, CBStyle->Items()->Strings(Index));
}
