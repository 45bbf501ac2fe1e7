/*
 * Builds a modal form in its constructor, copies a chart's margins and node colours into the
 * controls, and writes them back when the user applies them. LoadFromChart has to run first,
 * because it also sets the weak chart reference; until then, or once the chart is gone, the
 * handlers do nothing. Applying checks the margins, stores, loads again and repaints. The default
 * button, the series buttons and the font button skip the controls and change the chart's own
 * objects directly.
 */
#include "app/polysetup.h"

#include <memory>

#include "app/DialogFields.h"
#include "chart/editors/PlotEditCha.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "chart/series/PlotEdiFont.h"
#include "controls/DFSClrBn.h"
#include "controls/abcbtn.h"
#include "controls/abcexctl.h"
#include "platform/ui/Dialogs.h"
#include "views/ModelSection.h"
#include "views/PolygonChart.h"
#include "platform/rtl/FreeGuard.h"

KV_CLASS_IMPL(TPolysetupForm, TForm) {}

namespace {

using DialogFields::AddGroup;

// The parent is passed both as owner and as parent.
TSpeedButton* AddSpeedButton(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width) {
  auto* button = Create<TSpeedButton>(Parent);
  button->SetParent(Parent);
  button->SetBounds(Left, Top, Width, 25);
  button->SetCaption(Caption);
  return button;
}

// Caption is the text drawn beside the spin box, with its leading blanks; Field is the plain name
// that goes into messages.
struct TMarginRow {
  const char* Caption;
  const char* Field;
  TMarginSide Margin;
};
// The rows run left, top, right, bottom. The margins arrays in the constructor, LoadFromChart and
// StoreToChart are indexed together with this table, so a change of order here has to be made in
// all three.
constexpr TMarginRow MarginRows[4] = {{"  Left margin", "Left margin", TMarginSide::Left},
                                      {"  Top margin", "Top margin", TMarginSide::Top},
                                      {"  Right margin", "Right margin", TMarginSide::Right},
                                      {"  Bottom margin", "Bottom margin", TMarginSide::Bottom}};

// Gives null for a missing series, and also for marks that are absent or of another class, so
// callers need just one test.
TSeriesMarks* MarksOf(TChartSeries* Series) {
  return Series ? dynamic_cast<TSeriesMarks*>(Series->Marks()) : nullptr;
}

}  // namespace

TPolysetupForm::TPolysetupForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("PolysetupForm");
  SetCaption("Section setup");
  SetBorderStyle(TFormBorderStyle::bsToolWindow);
  SetClientWidth(445);
  SetClientHeight(241);
  Position = TPosition::poDesktopCenter;

  GroupBox1 = AddGroup(this, "Box margins (pixels)", 8, 4, 188, 172);
  // Addresses of the members, so that the loop can fill them in while it creates the boxes.
  TSpinEdit** margins[4] = {&PSLeftval, &PStopval, &PSRightval, &PSBottomval};
  for (int i = 0; i < 4; ++i) {
    // Tops are 20, 56, 92 and 128; the last caption box ends at 128 + 33 = 161, inside the group's
    // height of 172.
    const int top = 20 + 36 * i;
    DialogFields::AddCaptionBox(GroupBox1, MarginRows[i].Caption, 8, top, 172, 33);
    auto* spin = Create<TSpinEdit>(GroupBox1);
    spin->SetParent(GroupBox1);
    spin->SetBounds(118, top + 6, 56, 21);
    // StoreToChart reads these limits back from the control, so the accepted range is set here
    // alone.
    spin->MinValue = 0;
    spin->MaxValue = ModelSection::MostChartMargin;
    *margins[i] = spin;
  }

  GroupBox2 = AddGroup(this, "Node colors", 204, 4, 233, 92);
  struct TColorRow {
    const char* Caption;
    TdfsColorButton** Button;
    int Left, Top;
  };
  // Each row ties a caption to the member that receives its button; LoadFromChart and StoreToChart
  // then pair those members with the chart's colours.
  const TColorRow colorRows[] = {{"  Internal", &PSMinContour, 8, 18},
                                 {"  External", &dfsColorButton1, 118, 18},
                                 {"  Fixed", &dfsColorButton2, 8, 54},
                                 {" Border", &dfsColorButton3, 118, 54}};
  for (const TColorRow& row : colorRows) {
    DialogFields::AddCaptionBox(GroupBox2, row.Caption, row.Left, row.Top, 107, 33);
    auto* button = Create<TdfsColorButton>(GroupBox2);
    button->SetParent(GroupBox2);
    button->SetBounds(row.Left + 58, row.Top + 6, 45, 22);
    *row.Button = button;
  }

  GroupBox3 = AddGroup(this, "Series parameters", 204, 100, 233, 92);
  SpeedButton1 = AddSpeedButton(GroupBox3, "  Work series 1", 8, 20, 107);
  SpeedButton2 = AddSpeedButton(GroupBox3, "  Work series 2", 118, 20, 107);
  SpeedButton3 = AddSpeedButton(GroupBox3, "  Work series 3", 8, 56, 107);
  SpeedButton4 = AddSpeedButton(this, " Marks font", 8, 184, 188);

  abcPicBtn3 = DialogFields::AddCommandButton(this, "Apply", 204, 204);
  abcPicBtn1 = DialogFields::AddCommandButton(this, "Default", 283, 204);
  abcPicBtn4 = DialogFields::AddCommandButton(this, "Close", 362, 204);

  abcPicBtn3->OnClick = [this](TObject* S) { abcPicBtn3Click(S); };
  abcPicBtn4->OnClick = [this](TObject* S) { abcPicBtn4Click(S); };
  abcPicBtn1->OnClick = [this](TObject* S) { abcPicBtn1Click(S); };
  SpeedButton1->OnClick = [this](TObject* S) { SpeedButton1Click(S); };
  SpeedButton2->OnClick = [this](TObject* S) { SpeedButton2Click(S); };
  SpeedButton3->OnClick = [this](TObject* S) { SpeedButton3Click(S); };
  SpeedButton4->OnClick = [this](TObject* S) { SpeedButton4Click(S); };
  DialogFields::CancelOnEscape(*this);
  DialogFields::FitToContent(*this);
}

void TPolysetupForm::LoadFromChart(TPolygonChart& Chart) {
  FChart = &Chart;
  TSpinEdit* margins[4] = {PSLeftval, PStopval, PSRightval, PSBottomval};
  for (int i = 0; i < 4; ++i) margins[i]->SetValue(Chart.GetMargin(MarginRows[i].Margin));
  PSMinContour->SetColor(Chart.NodeColorInternal);
  dfsColorButton1->SetColor(Chart.NodeColorFree);
  dfsColorButton2->SetColor(Chart.NodeColorFixed);
  dfsColorButton3->SetColor(Chart.NodeColorBorder);
}

// Works in two passes: all four margins are read into a local array first, and the chart is
// touched only after that. With a good left margin and a bad top margin, neither is written. A
// chart that is gone also gives false but leaves Problem as it was, which is why Apply tests the
// chart before calling.
bool TPolysetupForm::StoreToChart(std::string& Problem) {
  TPolygonChart* chart = FChart.Get();
  if (!chart) return false;
  TSpinEdit* margins[4] = {PSLeftval, PStopval, PSRightval, PSBottomval};
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    const auto value = DialogFields::ReadInteger(*margins[i], MarginRows[i].Field, margins[i]->MinValue,
                                                 margins[i]->MaxValue, Problem);
    if (!value) return false;
    values[i] = *value;
  }
  for (int i = 0; i < 4; ++i) chart->SetMargin(MarginRows[i].Margin, values[i]);
  chart->NodeColorInternal = PSMinContour->GetColor();
  chart->NodeColorFree = dfsColorButton1->GetColor();
  chart->NodeColorFixed = dfsColorButton2->GetColor();
  chart->NodeColorBorder = dfsColorButton3->GetColor();
  return true;
}

bool TPolysetupForm::Apply() {
  TPolygonChart* chart = FChart.Get();
  if (!chart) return false;
  std::string problem;
  if (!StoreToChart(problem)) {
    Dialogs::MessageDlg(problem, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    return false;
  }
  // Shows what the chart holds after the store, which replaces whatever text was typed.
  LoadFromChart(*chart);
  RepaintChart();
  return true;
}

void TPolysetupForm::RepaintChart() {
  if (TPolygonChart* chart = FChart.Get()) chart->Invalidate();
}

void TPolysetupForm::abcPicBtn3Click(TObject*) { Apply(); }

// A refused margin leaves the dialog open, so the user can correct it after the message.
void TPolysetupForm::abcPicBtn4Click(TObject*) {
  if (Apply()) SetModalResult(mrOk);
}

// Takes effect at once, without "Apply". The controls are loaded again afterwards; otherwise they
// would keep the former values, and the next Apply would write those over the defaults.
void TPolysetupForm::abcPicBtn1Click(TObject*) {
  TPolygonChart* chart = FChart.Get();
  if (!chart) return;
  for (TChartSeries* series :
       std::initializer_list<TChartSeries*>{chart->OutlineSeries, chart->RubberSeries, chart->MeshSeries})
    if (series) series->RestoreDefaultText();
  chart->RestoreDefaultSettings();
  LoadFromChart(*chart);
  RepaintChart();
}

// Index must be 0, 1 or 2, as it is not checked; the three buttons pass just these. A series the
// chart doesn't have is skipped without a message.
void TPolysetupForm::EditWorkSeries(int Index) {
  TPolygonChart* chart = FChart.Get();
  if (!chart) return;
  TChartSeries* series[3] = {chart->OutlineSeries, chart->RubberSeries, chart->MeshSeries};
  if (!series[Index]) return;
  PlotEditCha::ShowSeriesStyleEditor(series[Index]);
  RepaintChart();
}

void TPolysetupForm::SpeedButton1Click(TObject*) { EditWorkSeries(0); }
void TPolysetupForm::SpeedButton2Click(TObject*) { EditWorkSeries(1); }
void TPolysetupForm::SpeedButton3Click(TObject*) { EditWorkSeries(2); }

void TPolysetupForm::SpeedButton4Click(TObject*) {
  TPolygonChart* chart = FChart.Get();
  if (!chart) return;
  TSeriesMarks* marks = MarksOf(chart->BodySeries);
  if (!marks) return;
  // The editor gets the marks' own font, not a value held by this form, so there is nothing to
  // store later and a repaint is enough.
  PlotEdiFont::ShowFontEditor(this, marks->Font());
  RepaintChart();
}

// Returns the modal result, which is mrOk when "Close" has stored the fields. Loading comes before
// showing because the handlers need the chart reference.
int polysetup::ShowSectionSetup(TPolygonChart& Chart) {
  TOwned<TPolysetupForm> dialog(Create<TPolysetupForm>(Application));
  dialog->LoadFromChart(Chart);
  return dialog->ShowModal();
}
