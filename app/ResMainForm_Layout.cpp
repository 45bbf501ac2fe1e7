// Display modes and pane layout: pseudo-sections or curves, apparent resistivity
// or resistance, resistivity or polarizability, what the lower section shows,
// curves per pair or per level, the worksheet style, the pane heights in percent
// and the scrolling of the shown curves with the mouse wheel.

#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/ResMainForm.h"
#include "chart/engine/PlotProcs.h"
#include "controls/abcsplit.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"
#include "numerics/Polygons.h"
#include "platform/rtl/SysUtils.h"
#include "survey/SurveyValues.h"
#include "platform/gdi/DeviceContext.h"

// ---- plot columns shared by the sections and the model chart ----

namespace {

// A chart shown high enough to be read takes part in the alignment; one squeezed to a
// sliver by the splitters does not hold the others back.
constexpr int32_t SmallestAlignedHeight = 20;

// Notes where a chart's plot area would end by itself (Edge, in columns all the charts
// share) and answers where all of them end theirs: the left edge furthest right, the
// right edge furthest left, of the charts Counts admits. Changed tells whether the
// chart's own edge moved.
template <class TColumns, class TCounts>
int32_t SharedEdge(TColumns& Columns, size_t Chart, bool Right, int32_t Edge, TCounts Counts, bool& Changed) {
  int32_t& known = Right ? Columns[Chart].Right : Columns[Chart].Left;
  bool& isKnown = Right ? Columns[Chart].RightKnown : Columns[Chart].LeftKnown;
  Changed = !isKnown || known != Edge;
  known = Edge;
  isKnown = true;
  int32_t target = Edge;
  for (size_t k = 0; k < std::size(Columns); ++k) {
    if (k == Chart || !(Right ? Columns[k].RightKnown : Columns[k].LeftKnown) || !Counts(k)) continue;
    target = Right ? std::min(target, Columns[k].Right) : std::max(target, Columns[k].Left);
  }
  return target;
}

}  // namespace

std::array<TCustomAxisPanel*, TMainForm::AlignedChartCount> TMainForm::AlignedCharts() const {
  return {PseudoSection2d1, PseudoSection2d2, PolygonChart1, Chart1};
}

std::array<TPlotPanelControl*, TMainForm::AlignedChartCount> TMainForm::AlignedWindows() const {
  return {PseudoSection2d1Window, PseudoSection2d2Window, PolygonChart1Window, Chart1Window};
}

void TMainForm::InstallPlotAlignment() {
  const auto charts = AlignedCharts();
  for (size_t k = 0; k < charts.size(); ++k)
    charts[k]->AxisMarginHook = [this, k](TChartAxis* Axis, int32_t Used) {
      return Axis ? AlignedAxisRoom(k, *Axis, Used) : Used;
    };
  for (TChart* chart : {static_cast<TChart*>(PseudoSection2d1), static_cast<TChart*>(PseudoSection2d2), Chart1})
    chart->OnAxisPopupCommand = [this, chart](TObject*) { ChartAxisCommand(*chart); };
  // The model chart's axes show the model's bounds. "Default" gives an axis its start-up
  // look over the model as it is: the range of that look (0 to 1000 m) would refit the
  // model into it. The other commands refit the model to the range chosen, as the chart
  // itself does. Either way the charts over the model are laid along it again.
  PolygonChart1->OnAxisPopupCommand = [this](TObject* Sender) {
    const std::pair<double, double> before{PolygonChart1->XMin, PolygonChart1->XMax};
    if (PolygonChart1->AxisPopupCommand == TAxisPopupCommand::apcDefault)
      PolygonChart1->ApplyBoundsToAxes();
    else
      ModelAxisCommand(Sender);
    LayChartsAlongModel(before != std::pair{PolygonChart1->XMin, PolygonChart1->XMax});
  };
}

void TMainForm::LayChartsAlongModel(bool XMoved) {
  for (TCustomAxisPanel* chart : {static_cast<TCustomAxisPanel*>(PseudoSection2d1),
                                  static_cast<TCustomAxisPanel*>(PseudoSection2d2), static_cast<TCustomAxisPanel*>(Chart1)}) {
    // A zoom is a view of the moment over the x it was made on.
    if (chart->Zoomed) {
      if (!XMoved) continue;
      chart->UndoZoom();
    }
    FitBottomAxisToModel(chart);
  }
}

void TMainForm::ChartAxisCommand(TChart& Chart) {
  TChartAxis& x = *Chart.BottomAxis();
  TPolygonChart& model = *PolygonChart1;
  // "Default" gives the axis back the look it had at start-up, with a range of its own
  // data: the distance axis goes back along the model's.
  if (x.GetAutomatic()) {
    FitBottomAxisToModel(&Chart);
    return;
  }
  const TChart::TAxisLimits before = Chart.ClickedAxisBefore;
  if (Chart.ClickedAxis != &x || before == TChart::TAxisLimits{x.GetMinimum(), x.GetMaximum(), x.GetLogarithmic()})
    return;
  // The model chart's own zoom is a view of the moment: the new x is the model's.
  if (model.Zoomed) model.UndoZoom();
  TChartAxis& modelX = *model.BottomAxis();
  const double minimum = x.GetMinimum(), maximum = x.GetMaximum();
  modelX.SetLogarithmic(x.GetLogarithmic());
  modelX.SetMinMax(minimum, maximum);
  const std::pair<double, double> bounds{model.XMin, model.XMax};
  model.AxisPopupCommand = TAxisPopupCommand::apcOptions;
  model.ClickedAxis = &modelX;
  if (model.OnAxisPopupCommand) model.OnAxisPopupCommand(&model);
  if (bounds != std::pair{model.XMin, model.XMax}) return;
  // Refused (or the model's x already): a zoomed chart shows its zoom again, the others
  // the model's x.
  if (Chart.Zoomed && !x.GetLogarithmic()) {
    x.SetMinMax(before.Minimum, before.Maximum);
    return;
  }
  if (Chart.Zoomed) Chart.UndoZoom();
  FitBottomAxisToModel(&Chart);
}

void TMainForm::ModelAxisCommand(TObject* Sender) {
  TPolygonChart& chart = *PolygonChart1;
  std::string refused;
  for (TChartAxis* axis : {chart.BottomAxis(), chart.LeftAxis()}) {
    if (!refused.empty()) break;
    // The model is drawn in metres, and the data sections share its x axis.
    if (axis->GetLogarithmic()) {
      axis->SetLogarithmic(false);
      refused = "The model section's axes show metres on a linear scale: a logarithmic scale is refused.";
      break;
    }
    for (const double limit : {axis->GetMinimum(), axis->GetMaximum()})
      if (!(std::fabs(limit) <= SurveyValues::Limit(SurveyValues::TQuantity::Position))) {
        refused = "The model's bounds were not moved: " +
                  SurveyValues::Describe(SurveyValues::TQuantity::Position, limit) + ".";
        break;
      }
  }
  // The frame of the model holds its bodies: limits typed inside them are not taken.
  double bodiesLeft = 0.0, bodiesRight = 0.0, bodiesDepth = 0.0;
  Polygons::InteriorExtent(chart.ModelNodes, bodiesLeft, bodiesRight, bodiesDepth);
  if (refused.empty() && chart.HasModel && !chart.Zoomed &&
      (chart.BottomAxis()->GetMinimum() > bodiesLeft || chart.BottomAxis()->GetMaximum() < bodiesRight))
    refused = "The model's bounds were not moved: its bodies reach from " + SysUtils::RoundTripText(bodiesLeft) +
              " to " + SysUtils::RoundTripText(bodiesRight) + " m, beyond the limits typed.";
  if (!refused.empty()) {
    chart.ApplyBoundsToAxes();
    Dialogs::MessageDlg(refused, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    return;
  }
  const std::string before = ModelState();
  chart.AxisPopupRescale(Sender);
  if (!chart.HasModel || ModelState() == before) return;
  // The new bounds are a step of the model's own undo, and a change to save.
  chart.PushUndo();
  chart.BackupModel();
  ModelChanged = true;
  ModelEdited();
}

void TMainForm::PageLayout(bool Starting) {
  if (Starting)
    FPageColumns.emplace_back();
  else if (!FPageColumns.empty())
    FPageColumns.pop_back();
}

int32_t TMainForm::AlignedAxisRoom(size_t Chart, const TChartAxis& Axis, int32_t Used) {
  const auto charts = AlignedCharts();
  const auto windows = AlignedWindows();
  // Only the chart's own left and right axes, drawn or not, set where its plot area ends.
  TCustomAxisPanel& chart = *charts[Chart];
  if (!windows[Chart] || (&Axis != chart.LeftAxis() && &Axis != chart.RightAxis())) return Used;
  const bool right = &Axis == chart.RightAxis();
  // On paper and in the print preview the charts of one page line up with each other.
  if (chart.Printing) return PageAlignedRoom(Chart, right, Used);
  // On screen only in a drawing of the chart as its window shows it, not in a picture
  // of another size.
  if (!(chart.ViewRect == chart.PanelRect()) || chart.GetWidth() != windows[Chart]->GetWidth()) return Used;
  // The chart rectangle is still the one before the axes took their room.
  const TRect& before = chart.ChartRect;
  const int32_t origin = windows[Chart]->ClientToScreen(TPoint(0, 0)).X;
  const int32_t edge = right ? origin + before.Right - Used : origin + before.Left + Used;
  bool changed = false;
  const int32_t target = SharedEdge(FPlotColumns, Chart, right, edge, [&](size_t k) {
    return windows[k] && windows[k]->GetVisible() && windows[k]->GetHeight() >= SmallestAlignedHeight;
  }, changed);
  if (changed) {
    // The others may have to make room for this one, or may take less now. Their
    // windows would only show their last picture again: that is dropped, so that
    // they lay themselves out anew.
    for (size_t k = 0; k < charts.size(); ++k)
      if (k != Chart && windows[k]) {
        if (TPlotCanvas3D* canvas = charts[k]->Canvas()) canvas->InvalidateBuffer();
        windows[k]->Invalidate();
      }
  }
  return right ? origin + before.Right - target : target - origin - before.Left;
}

int32_t TMainForm::PageAlignedRoom(size_t Chart, bool Right, int32_t Used) {
  TCustomAxisPanel& chart = *AlignedCharts()[Chart];
  TCanvas* target = chart.Canvas() ? chart.Canvas()->Target : nullptr;
  TDeviceContext* dc = target ? target->GetHandle() : nullptr;
  // Outside a page laid out by the print preview (a chart printed or exported alone)
  // the chart keeps its own room.
  if (FPageColumns.empty() || !dc) return Used;
  // The page's device columns: a chart printed under its own scaling from its window's
  // size onto the page stands in the same columns as the others. On the preview's sheet
  // each band is drawn into a picture of its own whose left edge is the band's, and the
  // bands share their side margins, so the pictures' columns are the sheet's.
  const TRect& before = chart.ChartRect;
  const int32_t inner = Right ? before.Right - Used : before.Left + Used;
  bool changed = false;
  const int32_t edge = dc->LPtoDP(TPoint(inner, 0)).X;
  const int32_t shared = SharedEdge(FPageColumns.back(), Chart, Right, edge, [](size_t) { return true; }, changed);
  const int32_t column = dc->DPtoLP(TPoint(shared, 0)).X;
  return std::max(Used, Right ? before.Right - column : column - before.Left);
}

// ---- display switches ----

void TMainForm::PlotBothSections() {
  PlotData(true);
  PlotData(false);
}

void TMainForm::FreeAllCurves() {
  for (multigraph* graph : {ObservedRhoGraph, CalculatedRhoGraph, ObservedEtaGraph, CalculatedEtaGraph})
    if (graph) graph->FreeCurves();
}

void TMainForm::Pseudosection1Click(TObject*) {
  ChosenPlotType = 0;
  if (Survey.DataPlotType == 0) return;
  StoreAxisTexts();
  Survey.DataPlotType = 0;
  ShowImportCurve();
  ApplySectionSettings();
  RelayoutSections();
  ClearSelectionMarkers();
  PlotBothSections();
  MarkSelectedMeasurement();
  Data1Click(nullptr);
}

void TMainForm::Graphicsplot1Click(TObject* Sender) {
  // "Jointly" switches to curves without making them the user's choice.
  if (Sender != jointly1) ChosenPlotType = 1;
  if (Survey.DataPlotType == 1) return;
  StoreAxisTexts();
  Survey.DataPlotType = 1;
  ShowImportCurve();
  ApplySectionSettings();
  RelayoutSections();
  ClearSelectionMarkers();
  PlotBothSections();
  MarkSelectedMeasurement();
  Data1Click(nullptr);
}

void TMainForm::ClearSelectionMarkers() {
  for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2})
    if (s->MarkerSeries) s->MarkerSeries->Clear();
}

void TMainForm::MarkSelectedMeasurement() {
  if (!(ElectrodeEditorVisible && ElectrodeEditorVisible()) || !ElectrodeEditorRow || !ElectrodeEditorRowOf) return;
  const int32_t row = ElectrodeEditorRow();
  // The markers stand at the top of the sections' vertical axes, whose range the new
  // display's data give.
  for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2}) s->LeftAxis()->CalcAxisRange();
  for (size_t r = 0; r < Survey.Asource.size(); ++r)
    for (size_t j = 0; j < Survey.Asource[r].P1.size(); ++j) {
      const auto pair = static_cast<int32_t>(r), receiver = static_cast<int32_t>(j);
      if (ElectrodeEditorRowOf(FlatIndex(pair, receiver) + 1) != row) continue;
      ShowMeasurementInSections(pair, receiver);
      ShowMeasurementInGraphs(pair, receiver);
      return;
    }
}

void TMainForm::Apparentresistivity1Click(TObject*) {
  if (DataType == 0) return;
  StoreAxisTexts();
  DataType = 0;
  ApplySectionSettings();
  ClearSelectionMarkers();
  PlotBothSections();
  MarkSelectedMeasurement();
  Data1Click(nullptr);
}

void TMainForm::Resistanse1Click(TObject*) {
  if (DataType == 1) return;
  StoreAxisTexts();
  DataType = 1;
  ApplySectionSettings();
  ClearSelectionMarkers();
  PlotBothSections();
  MarkSelectedMeasurement();
  Data1Click(nullptr);
}

void TMainForm::IsoPsZ1Click(TObject*) {
  if (Survey.graphicstype == 0) return;
  Survey.graphicstype = 0;
  if (Survey.DataPlotType == 1) PlotBothSections();
  Data1Click(nullptr);
}

void TMainForm::IsoSource1Click(TObject*) {
  if (Survey.graphicstype == 1) return;
  Survey.graphicstype = 1;
  if (Survey.DataPlotType == 1) PlotBothSections();
  Data1Click(nullptr);
}

void TMainForm::Calculateddata1Click(TObject*) {
  if (AddDataType == 0) return;
  AddDataType = 0;
  if (Survey.DataPlotType == 0) PlotData(false);
  Data1Click(nullptr);
}

void TMainForm::Datamisfit1Click(TObject*) {
  if (AddDataType == 1 || !ObservedLoaded) return;
  AddDataType = 1;
  if (Survey.DataPlotType == 0) PlotData(false);
  Data1Click(nullptr);
}

void TMainForm::Dataweights1Click(TObject*) {
  if (AddDataType == 2 || !ObservedLoaded) return;
  AddDataType = 2;
  if (Survey.DataPlotType == 0) PlotData(false);
  Data1Click(nullptr);
}

void TMainForm::Ononeplot1Click(TObject*) { SetWorksheetStyle(0); }

void TMainForm::jointly1Click(TObject* Sender) {
  Graphicsplot1Click(Sender);
  SetWorksheetStyle(1);
}

void TMainForm::Data1Click(TObject*) {
  Apparentresistivity1->SetChecked(DataType == 0);
  Resistanse1->SetChecked(DataType == 1);
  PseudoSection1->SetChecked(Survey.DataPlotType == 0);
  Graphicsplot1->SetChecked(Survey.DataPlotType == 1);
  Calculateddata1->SetChecked(AddDataType == 0);
  Datamisfit1->SetChecked(AddDataType == 1);
  Dataweights1->SetChecked(AddDataType == 2);
  IsoPsZ1->SetChecked(Survey.graphicstype == 0);
  IsoSource1->SetChecked(Survey.graphicstype == 1);
  const bool graphics = Survey.DataPlotType == 1;
  IsoPsZ1->SetEnabled(graphics);
  IsoSource1->SetEnabled(graphics);
  Calculateddata1->SetEnabled(!graphics);
  Datamisfit1->SetEnabled(!graphics);
  Dataweights1->SetEnabled(!graphics);
}

void TMainForm::Options1Click(TObject*) {
  Observedgraphicsrhoa1->SetEnabled(ObservedLoaded);
  Calculatedgraphicsrhoa1->SetEnabled(CalculatedReady);
  Graphicssetup1->SetEnabled(Survey.DataPlotType == 1);
  Data1Click(nullptr);
  Style1Click(nullptr);
}

void TMainForm::Style1Click(TObject*) {
  Ononeplot1->SetChecked(WorksheetStyle == 0);
  jointly1->SetChecked(WorksheetStyle == 1);
}

bool TMainForm::UpperSectionEmpty() const {
  return (WorksheetStyle == 0 && !ObservedLoaded) || (WorksheetStyle == 1 && !HasIP);
}

void TMainForm::SetWorksheetStyle(int32_t Style) {
  if (Style == WorksheetStyle) return;
  FreeAllCurves();
  StoreAxisTexts();
  if (Style == 1) {
    Survey.DataPlotType = 1;
    WorksheetStyle = 1;
    DataQuantity = 0;
    ApplySectionSettings();
    SetPaneHeights(HasIP ? 33.0 : 0.1, HasIP ? 33.0 : 50.0);
    FormResize(this);
    PseudoSection2d2->LeftAxis()->SetAutomatic(true);
    PseudoSection1->SetEnabled(false);
    SpeedButton3->SetVisible(false);
    SpeedButton7->SetVisible(false);
  } else {
    WorksheetStyle = 0;
    SetPaneHeights(ObservedLoaded ? 33.0 : 0.1, ObservedLoaded ? 33.0 : 50.0);
    FormResize(this);
    // Back to the display the user chose, where the survey allows pseudo-sections.
    const bool pseudoPossible = !(CalculatedReady && Survey.Levels.size() == 1) &&
                                !(Survey.SpacingLevels.size() == 1 || Survey.DataXMin == Survey.DataXMax);
    if (pseudoPossible && Survey.DataPlotType != ChosenPlotType) {
      Survey.DataPlotType = ChosenPlotType;
      RelayoutSections();
    }
    ApplySectionSettings();
    PseudoSection1->SetEnabled(!(CalculatedReady && Survey.Levels.size() == 1));
    if (HasIP) {
      SpeedButton3->SetVisible(true);
      SpeedButton7->SetVisible(true);
    }
  }
  PlotBothSections();
  Data1Click(nullptr);
  Style1Click(nullptr);
  ElectrodeEditorSurveyChanged();
}

void TMainForm::SetQuantityButtonsLook(int32_t Quantity) {
  // The flat button marks the quantity shown.
  SpeedButton3->Flat = Quantity == 0;
  SpeedButton7->Flat = Quantity == 1;
  SpeedButton3->Invalidate();
  SpeedButton7->Invalidate();
}

void TMainForm::RestoreChosenPlotType() {
  const int32_t wanted = WorksheetStyle == 1 ? 1 : ChosenPlotType;
  if (Survey.DataPlotType == wanted) return;
  StoreAxisTexts();
  Survey.DataPlotType = wanted;
  RelayoutSections();
}

void TMainForm::ResetToResistivity() {
  Apparentresistivity1->SetCaption("Apparent resistivity");
  DataQuantity = 0;
  SetQuantityButtonsLook(0);
  const bool shown = HasIP && WorksheetStyle == 0;
  SpeedButton3->SetVisible(shown);
  SpeedButton7->SetVisible(shown);
  ShowBodyLabels();
}

void TMainForm::ShowBodyLabels() {
  TPolygonChart& chart = *PolygonChart1;
  if (chart.LabelQuantity == DataQuantity && chart.LabelHasIP == HasIP) return;
  chart.LabelQuantity = DataQuantity;
  chart.LabelHasIP = HasIP;
  if (chart.HasModel) chart.RedrawModel();
}

void TMainForm::SetDataQuantity(int32_t Value) {
  DataQuantity = Value;
  Apparentresistivity1->SetCaption(Value == 1 ? "Apparent polarizability" : "Apparent resistivity");
  RebuildUpper = true;
  RebuildLower = true;
  PlotData(true);
  PseudoSection2d2->LogScale = PseudoSection2d1->LogScale;
  PlotData(false);
  PlotElectrodes();
  ShowBodyLabels();
  ElectrodeEditorSurveyChanged();
}

void TMainForm::SpeedButton3Click(TObject*) {
  if (!CalculatedReady || DataQuantity != 1) return;
  StoreAxisTexts();
  FreeAllCurves();
  DataQuantity = 0;
  ApplySectionSettings();
  SetDataQuantity(0);
  SetQuantityButtonsLook(0);
  // Without observed data the lower section shows freshly calculated resistivity.
  if (!ObservedLoaded) SpeedButton6Click(this);
}

void TMainForm::SpeedButton7Click(TObject*) {
  if (!CalculatedReady || DataQuantity != 0 || !HasIP) return;
  StoreAxisTexts();
  FreeAllCurves();
  DataQuantity = 1;
  ApplySectionSettings();
  SetDataQuantity(1);
  SetQuantityButtonsLook(1);
  if (!ObservedLoaded) SpeedButton6Click(this);
}

// ---- pane layout ----

void TMainForm::SetPaneHeights(double UpperPercent, double ModelPercent) {
  percent1 = UpperPercent;
  percent2 = ModelPercent;
}

int32_t TMainForm::UsablePaneHeight() const {
  const TWinControl* pane = PseudoSection2d1Window->GetParent();
  return pane ? pane->GetClientHeight() - 2 * Splitter1->GetHeight() : 0;
}

void TMainForm::FormResize(TObject*) {
  if (FLayoutGuard) return;
  Application->ProcessMessages();
  if (Splitter1->GetTop() < PseudoSection2d1Window->GetTop()) {
    PseudoSection2d1Window->SetTop(0);
    Splitter1->SetTop(PseudoSection2d1Window->GetTop() + PseudoSection2d1Window->GetHeight());
  }
  FLayoutGuard = true;
  const double usable = UsablePaneHeight();
  PseudoSection2d1Window->SetHeight(static_cast<int>(std::nearbyint(usable * percent1 / 100.0)));
  PolygonChart1Window->SetHeight(static_cast<int>(std::nearbyint(usable * percent2 / 100.0)));
  FLayoutGuard = false;
}

bool TMainForm::Splitter1CanResize(int32_t NewSize) const {
  if (NewSize <= Splitter1->MinSize) return false;
  // The upper section has nothing to show: its pane stays closed.
  return !(CalculatedReady && UpperSectionEmpty());
}

bool TMainForm::Splitter2CanResize(int32_t NewSize) const { return NewSize > Splitter2->MinSize; }

void TMainForm::Splitter1Moved(TObject*) {
  if (FLayoutGuard) return;
  const int32_t usable = UsablePaneHeight();
  if (usable <= 0) return;
  if (!Splitter1CanResize(PseudoSection2d1Window->GetHeight())) {
    // A refused move goes back to the heights the window keeps.
    FormResize(this);
    return;
  }
  percent1 = PseudoSection2d1Window->GetHeight() * 100.0 / usable;
}

void TMainForm::Splitter2Moved(TObject*) {
  if (FLayoutGuard) return;
  const int32_t usable = UsablePaneHeight();
  if (usable <= 0) return;
  if (!Splitter2CanResize(PolygonChart1Window->GetHeight())) {
    FormResize(this);
    return;
  }
  percent2 = PolygonChart1Window->GetHeight() * 100.0 / usable;
}

void TMainForm::RelayoutSections() {
  Splitter1->SetAlign(TAlign::alNone);
  Splitter2->SetAlign(TAlign::alNone);
  struct TDock {
    TPlotPanelControl* Window;
    TAlign Align;
  };
  for (const TDock& dock : {TDock{PseudoSection2d1Window, TAlign::alTop}, TDock{PseudoSection2d2Window, TAlign::alClient}}) {
    if (!dock.Window->GetVisible() || dock.Window->GetAlign() != TAlign::alNone) continue;
    dock.Window->SetBounds(dock.Window->GetLeft(), dock.Window->GetTop(), dock.Window->GetWidth(),
                           dock.Window->GetHeight());
    dock.Window->SetAlign(dock.Align);
  }
  Splitter1->SetAlign(TAlign::alTop);
  Splitter1->SetTop(PseudoSection2d1Window->GetTop() + PseudoSection2d1Window->GetHeight());
  Splitter2->SetAlign(TAlign::alBottom);
  Splitter2->SetTop(PolygonChart1Window->GetTop() - Splitter2->GetHeight());
}

// ---- the mouse wheel over a legend ----

void TMainForm::ScrollCurves(TPoint MousePos, bool Down) {
  if (Survey.DataPlotType != 1) return;
  const bool eta = DataQuantity == 1;
  multigraph* observed = eta ? ObservedEtaGraph : ObservedRhoGraph;
  multigraph* calculated = eta ? CalculatedEtaGraph : CalculatedRhoGraph;
  struct TTarget {
    TPlotPanelControl* Window;
    TPseudoSection2d* Section;
    multigraph* Graph;
  };
  const TTarget targets[] = {{PseudoSection2d1Window, PseudoSection2d1, ObservedLoaded ? observed : nullptr},
                             {PseudoSection2d2Window, PseudoSection2d2, calculated}};
  const TTarget* hit = nullptr;
  for (const TTarget& t : targets) {
    if (!t.Window->GetVisible()) continue;
    const TPoint p = t.Window->ScreenToClient(MousePos);
    if (t.Section->ClickedPartAt(p.X, p.Y).Part == cpLegend) {
      hit = &t;
      break;
    }
  }
  if (!hit || !hit->Graph) return;
  multigraph* twin = hit->Graph == observed ? calculated : observed;
  const int32_t n = hit->Graph->CurveSlots();
  auto shown = [](multigraph* G, int32_t K) {
    TLineSeries* c = G->Curve(K);
    return c && c->GetActive();
  };
  auto setShown = [](multigraph* G, int32_t K, bool Value) {
    if (TLineSeries* c = G->Curve(K)) c->SetActive(Value);
  };
  auto shiftState = [&](multigraph* G, int32_t From, int32_t To) {
    if (G && From >= 0 && To >= 0 && From < G->CurveSlots() && To < G->CurveSlots()) setShown(G, To, shown(G, From));
  };
  int32_t first = -1, last = -1, count = 0;
  for (int32_t k = 0; k < n; ++k)
    if (shown(hit->Graph, k)) {
      if (first < 0) first = k;
      last = k;
      ++count;
    }
  if (first < 0) return;
  if (Down) {
    if (last >= n - 1) return;
    for (multigraph* g : {hit->Graph, twin}) {
      if (!g) continue;
      for (int32_t k = last; k >= 0; --k) shiftState(g, k, k + 1);
      setShown(g, 0, false);
    }
  } else {
    if (first == 0) return;
    for (multigraph* g : {hit->Graph, twin}) {
      if (!g) continue;
      for (int32_t k = first; k < g->CurveSlots(); ++k) shiftState(g, k, k - 1);
      setShown(g, g->CurveSlots() - 1, false);
    }
  }
  for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2}) {
    TChartLegend* legend = s->Legend();
    const int32_t firstItem = legend->GetFirstValue();
    legend->SetFirstValue(Down ? std::min(firstItem + count - 1, firstItem + 1) : std::max(0, firstItem - 1));
  }
}

void TMainForm::FormMouseWheelDown(TObject*, TShiftState, TPoint MousePos, bool&) { ScrollCurves(MousePos, true); }

void TMainForm::FormMouseWheelUp(TObject*, TShiftState, TPoint MousePos, bool&) { ScrollCurves(MousePos, false); }
