// Gravity and magnetic data in the main window: the "Add gravimagnetic data"
// command, the four curves of Chart1, its double click and the hooks of the
// window's TGravMag.

#include "app/ResMainForm.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "chart/engine/Chart.h"
#include "chart/series/Series.h"
#include "controls/abcsplit.h"
#include "platform/ui/Dialogs.h"
#include "views/PolygonChart.h"

void TMainForm::InstallGravMagHooks() {
  GravMag.OnMessage = [](const std::string& Text) { Dialogs::ShowMessage(Text); };
  GravMag.OnProcessMessages = [] { Application->ProcessMessages(); };
  Addgravimagneticdata1->OnClick = [this](TObject* Sender) { Addgravimagneticdata1Click(Sender); };
  Chart1->OnDblClick = [this] { Chart1DblClick(); };
}

void TMainForm::RemoveGravMagHooks() {
  GravMag.OnMessage = nullptr;
  GravMag.OnProcessMessages = nullptr;
  if (Chart1) Chart1->OnDblClick = nullptr;
}

void TMainForm::Addgravimagneticdata1Click(TObject*) {
  // Not while a computation holds the window.
  if (!GetEnabled() || !Survey.HasObservedData) return;
  OpenDialog3->Filter = GravMag::OpenFilter;
  if (!OpenDialog3->Execute()) return;
  if (!GravMag.ReadGravMagFile(OpenDialog3->FileName)) return;
  GravMag.SortGravMagData();
  abcSBiSplit1->SetSplitVLock(false);
  abcSBiSplit1->SetSplitVPercent(25);
  HasGravMagData = true;
  GravMag.ComputeGravMag();
  PlotGravMag();
}

void TMainForm::Chart1DblClick() {
  if (!GetEnabled() || !HasGravMagData) return;
  GravMag.ComputeGravMag();
  PlotGravMag();
}

void TMainForm::ComputeAndPlotGravMag() {
  if (!HasGravMagData) return;
  GravMag.ComputeGravMag();
  PlotGravMag();
}

void TMainForm::InvertGravMagData() {
  if (!HasGravMagData) return;
  // The inversion lets the window's messages run between its damping trials: the window
  // is held as for a resistivity run, so that a close waits for the result and keeps it.
  const TRunHold hold(*this);
  ComputeAndPlotGravMag();
  if (GravMag.HasGravData) GravMag.InvertGravMag(false, 10);
  if (GravMag.HasMagData) GravMag.InvertGravMag(true, 10);
  PolygonChart1->RedrawModel();
  PlotGravMag();
}

void TMainForm::PlotGravMag() {
  FitBottomAxisToModel(Chart1);
  // A station whose anomaly could not be computed (on a body's corner) leaves its
  // point out of the curve; the other stations are drawn.
  auto fill = [](TLineSeries* Series, const ttdata& Stations, bool Calculated) {
    Series->Clear();
    for (const tdata& s : Stations) {
      const double y = Calculated ? s.Calculated : s.Observed;
      if (y != Supermath2d::NoValue) Series->AppendPoint(s.Position, y);
    }
  };
  static const ttdata none;
  fill(Series1, GravMag.HasGravData ? GravMag.GravData : none, false);
  fill(Series2, GravMag.HasGravData ? GravMag.GravData : none, true);
  fill(Series3, GravMag.HasMagData ? GravMag.MagData : none, false);
  fill(Series4, GravMag.HasMagData ? GravMag.MagData : none, true);
  for (TLineSeries* series : {Series1, Series2, Series3, Series4}) series->SetShowInLegend(series->Count() > 0);
  FitGravMagAxis(*Chart1->LeftAxis(), {Series1, Series2});
  FitGravMagAxis(*Chart1->RightAxis(), {Series3, Series4});
}

// The vertical axis of a quantity spans its observed and calculated values with a
// twentieth of their range to spare, so that no peak is cut off.
void TMainForm::FitGravMagAxis(TChartAxis& Axis, std::initializer_list<TLineSeries*> Curves) {
  double lo = 0.0, hi = 0.0;
  bool any = false;
  for (TLineSeries* s : Curves)
    for (int32_t k = 0; k < s->Count(); ++k) {
      const double y = s->GetYValue(k);
      if (!std::isfinite(y)) continue;
      lo = any ? std::min(lo, y) : y;
      hi = any ? std::max(hi, y) : y;
      any = true;
    }
  if (!any) {
    Axis.SetAutomatic(true);
    return;
  }
  const double spare = hi > lo ? 0.05 * (hi - lo) : std::max(std::fabs(hi), 1.0) * 0.05;
  Axis.SetMinMax(lo - spare, hi + spare);
}
