#include "app/SurveyWindowAdapter.h"

#include <cmath>
#include <string>

#include "app/PolygonChartAdapter.h"
#include "app/PrSetupUn.h"
#include "app/ResMainForm.h"
#include "app/printsettings.h"
#include "numerics/ComputationMesh.h"
#include "numerics/DC2dBEM.h"
#include "numerics/Supermath2d.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

void TMainSurveyWindow::ResetToResistivity() { FForm.ResetToResistivity(); }

void TMainSurveyWindow::SetPseudoSectionEnabled(bool Enabled) {
  if (FForm.PseudoSection1) FForm.PseudoSection1->SetEnabled(Enabled);
  // A new survey is being shown: a display forced by the previous one ends here.
  if (Enabled) FForm.RestoreChosenPlotType();
}

void TMainSurveyWindow::SetIsoPsZEnabled(bool Enabled) {
  TMenuItem* data = FForm.Options1 ? FForm.Options1->Find("Data") : nullptr;
  if (TMenuItem* item = data ? data->Find("Iso-PsZ graphics") : nullptr) item->SetEnabled(Enabled);
}

void TMainSurveyWindow::ApplySectionSettings() { FForm.ApplySectionSettings(); }

void TMainSurveyWindow::PrepareAxes() { FForm.prepaxises(); }

void TMainSurveyWindow::PlotElectrodes() {
  FForm.SurveyShown = true;
  FForm.PlotElectrodes();
}

void TMainSurveyWindow::SetCaption(const std::string& Caption) {
  FForm.SetCaption(Caption);
  Application->Title = Caption;
}

void TMainSurveyWindow::PlotData(bool Upper) {
  FForm.ObservedLoaded = FForm.Survey.HasObservedData;
  FForm.HasIP = FForm.Survey.HasIPData;
  // New data are triangulated anew, once.
  bool& fresh = Upper ? FForm.Survey.NewDataUpper : FForm.Survey.NewDataLower;
  bool& rebuild = Upper ? FForm.RebuildUpper : FForm.RebuildLower;
  rebuild = rebuild || fresh;
  fresh = false;
  FForm.PlotData(Upper);
  FForm.ShowBodyLabels();
}

void TMainSurveyWindow::ShowSecondToolBar() { FForm.ShowEditToolBar(); }

void TMainSurveyWindow::ForwardProblem() {
  FForm.ObservedLoaded = FForm.Survey.HasObservedData;
  FForm.HasIP = FForm.Survey.HasIPData;
  if (!FForm.ObservedLoaded && !FForm.CalculatedReady) return;
  FForm.panel1->SetVisible(true);
  bool computed = false;
  {
    const TMainForm::TRunHold hold(FForm);
    FForm.ComputeAndPlotGravMag();
    computed = FForm.Survey.RunModelling(false);
  }
  if (!computed) return;
  FForm.ResponseComputed();
  FForm.CalculatedReady = true;
  PlotData(false);
}

void TMainSurveyWindow::SetDataSectionsXRange(double Minimum, double Maximum) {
  for (TPseudoSection2d* section : {FForm.PseudoSection2d1, FForm.PseudoSection2d2}) {
    section->BottomAxis()->SetAutomatic(false);
    section->BottomAxis()->SetMinMax(Minimum, Maximum);
  }
}

bool TMainSurveyWindow::ModelConstructor(TModelConstructorValues& Values, bool ShowPolarizability) {
  return FForm.ShowModelConstructor(Values, ShowPolarizability);
}

bool TMainSurveyWindow::InputBox(const std::string& Caption, std::string& Value) {
  return Dialogs::InputQuery(Caption, "", Value);
}

bool TMainSurveyWindow::ConfirmReplace(const std::string& FileName) {
  // The question and its default answer of every save dialog.
  return Dialogs::MessageDlg(Dialogs::ReplaceQuestion(FileName), TMsgDlgType::mtWarning,
                             {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0, TMsgDlgBtn::mbNo) == mrYes;
}

int32_t TMainSurveyWindow::GetDataQuantity() const { return FForm.DataQuantity; }

void TMainSurveyWindow::SetDataQuantity(int32_t Quantity) { FForm.SetDataQuantity(Quantity); }

void TMainSurveyWindow::RelayoutSections() { FForm.RelayoutSections(); }

namespace {

void ShowUserMessage(const std::string& Text) { Dialogs::ShowMessage(Text); }

// "21.3 GB", "640 MB": rounded up (a need) or down (what there is).
std::string MemoryText(int64_t bytes, bool up) {
  const double b = static_cast<double>(bytes);
  auto rounded = [up](double x) { return up ? std::ceil(x) : std::floor(x); };
  if (b >= 1e9) return Supermath2d::FloatToStrDec(1, 0, rounded(b / 1e8) / 10.0) + " GB";
  return Supermath2d::FloatToStrDec(0, 0, rounded(b / 1e6)) + " MB";
}

// The dividing options that make the mesh coarser, each only as far as the mesh
// still resolves the survey; where none can be raised, what is left to do.
std::string CoarserMeshAdvice(const TSurvey& Survey) {
  struct TOption {
    const char* Name;
    double Value, Limit;
  };
  const TOption x[] = {{"StartX", Survey.StartX, ComputationMesh::CoarsestStartX},
                       {"FactorX", Survey.FactorX, ComputationMesh::CoarsestFactorX}};
  const TOption z[] = {{"StartZ", Survey.StartZ, TSetupForm::MaxStart},
                       {"FactorZ", Survey.FactorZ, ComputationMesh::CoarsestFactorZ}};
  auto raise = [](const TOption(&options)[2], const char* group) {
    std::string text;
    for (const TOption& o : options)
      if (o.Value < o.Limit)
        text += std::string(text.empty() ? "" : " and ") + "\"" + o.Name + "\" (up to " + SysUtils::RoundTripText(o.Limit) + ")";
    return text.empty() ? text : text + " (\"" + group + "\")";
  };
  const std::string rx = raise(x, "X factors"), rz = raise(z, "Z factors");
  if (rx.empty() && rz.empty())
    return "The \"Dividing options\" in \"Program setup\" already give the coarsest mesh that resolves the "
           "electrode spacing: the model needs a computer with more memory.";
  return "Make the computation mesh coarser: raise " + rx + (rx.empty() || rz.empty() ? "" : " or ") + rz +
         " under \"Dividing options\" in \"Program setup\".";
}

// The message of a run that did not fit in the memory, from what the solver met.
std::string MemoryShortageText(const DC2dBEM::TMemoryShortage& s, const TSurvey& Survey) {
  using TLimit = DC2dBEM::TMemoryShortage::TLimit;
  const std::string system =
      "its computation mesh gives a system of " + std::to_string(s.Unknowns) + " unknowns";
  switch (s.Limit) {
    case TLimit::MachineMemory:
      return "The model is too large for the memory of this computer: " + system +
             ", and one wavenumber at a time needs about " + MemoryText(s.Needed, true) +
             " of memory with room left for the rest of the computer, while the computer has " +
             MemoryText(s.MachineMemory, false) + " in all. Nothing was computed. " + CoarserMeshAdvice(Survey);
    case TLimit::MachineLoad:
      return "The computer has too little memory free for the model now: " + system +
             ", and one wavenumber at a time needs about " + MemoryText(s.Needed, true) +
             " of memory with room left for the rest of the computer, while other programs leave only " +
             MemoryText(s.Available, false) + " of its " + MemoryText(s.MachineMemory, false) +
             " available. Nothing was computed. Close other programs, or wait until they have finished, and "
             "run the model again.";
    case TLimit::RanOut:
      break;
  }
  std::string text = "The computation ran out of memory";
  if (s.Unknowns > 0) {
    text += ": " + system;
    if (s.WavenumberBytes > 0) text += ", and one wavenumber needs about " + MemoryText(s.WavenumberBytes, true);
  }
  return text + ". The calculated data were left as they were. " + CoarserMeshAdvice(Survey);
}

}  // namespace

void TMainForm::InstallCallbacks() {
  DC2dBEM::OnProgressStep = [this] { ProgressStep(); };
  DC2dBEM::OnProgressEnd = [this] { ProgressReset(); };
  DC2dBEM::Hooks.DataLoaded = [this] { return ObservedLoaded; };
  DC2dBEM::Hooks.SetWavenumberCount = [this](int32_t Count) { Survey.nknumber = Count; };
  DC2dBEM::Hooks.ShowFit = [this](const DC2dBEM::TFitReport& Fit) { ShowMisfit(Fit); };
  DC2dBEM::Hooks.InversionEnded = [this](const DC2dBEM::TInversionEnd& End) { InversionEnded(End); };
  DC2dBEM::Hooks.RunRefused = [](const DC2dBEM::TRunRefusal& Refusal) {
    ShowUserMessage(ResMainForm::RunRefusalText(Refusal));
  };
  DC2dBEM::Hooks.MemoryShortage = [this](const DC2dBEM::TMemoryShortage& Shortage) {
    ShowUserMessage(MemoryShortageText(Shortage, Survey));
  };
  DC2dBEM::Hooks.PlotData = [this](int32_t Upper) {
    // The solver draws what it has just computed: the calculated values are current.
    Survey.ModelComputed = true;
    PlotData(Upper != 0);
  };
  DC2dBEM::Hooks.ChartModel = [this] { return &PolygonChart1->ModelPolygons; };
  DC2dBEM::Hooks.RedrawModel = [this] { PolygonChart1->RedrawModel(); };
  // The notice a close during the run showed goes with the run: it would stand over
  // the finished sections, or sink under the window enabled again.
  DC2dBEM::Hooks.RunEnded = [] { Dialogs::EndNotice(ResMainForm::WaitForRunText); };
  // A wavenumber of a large model can take minutes between two progress steps: the
  // window's messages run meanwhile, so that it paints and answers its close button.
  DC2dBEM::Hooks.Waiting = [] { Application->ProcessMessages(); };
  Survey.OnMessage = ShowUserMessage;
  Survey.OnFreeWellLogs = [this] { FreeCarotages(); };
  Survey.Window = std::make_shared<TMainSurveyWindow>(*this);
  Survey.ModelChart = std::make_shared<TPolygonChartAdapter>(*PolygonChart1);
  PolygonChart1->OnCursorStatus = [this](TObject*) { ShowCursorPosition(); };
  PolygonChart1->onchangemodel = [this](TObject*) {
    ModelChanged = true;
    ModelEdited();
  };
  InstallGravMagHooks();
  InstallSetupDialogs();
}

void TMainForm::RemoveCallbacks() {
  // The solver shares this window's survey; it must not keep pointers into it.
  if (DC2dBEM::Survey == &Survey.Asource || DC2dBEM::Electrodes == &Survey.elecarray) DC2dBEM::ResetState();
  DC2dBEM::OnProgressStep = nullptr;
  DC2dBEM::OnProgressEnd = nullptr;
  DC2dBEM::Hooks = {};
  Survey.OnMessage = nullptr;
  Survey.OnFreeWellLogs = nullptr;
  Survey.Window.reset();
  Survey.ModelChart.reset();
  RemoveGravMagHooks();
  RemoveSetupDialogs();
  if (PolygonChart1) {
    PolygonChart1->OnCursorStatus = nullptr;
    PolygonChart1->onchangemodel = nullptr;
  }
  // The graph managers are plain objects of the window; their curves belong to
  // the sections and go with them.
  for (multigraph** graph : {&ObservedRhoGraph, &CalculatedRhoGraph, &ObservedEtaGraph, &CalculatedEtaGraph}) {
    if (*graph) (*graph)->Free();
    *graph = nullptr;
  }
}


bool TMainSurveyWindow::SaveSectionPicture(const std::string& FileName, bool Model, std::string& Problem) {
  return FForm.SaveSectionPicture(FileName, Model, Problem);
}
