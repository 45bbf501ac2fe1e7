// Commands of the main window: opening and saving data files, the forward
// problem, the inversion, the external editor, print preview and the graphics
// setup of the graph managers.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/FileMO.h"
#include "app/ResMainForm.h"
#include "chart/series/PlotPrevi.h"
#include "controls/abcsplit.h"
#include "numerics/DC2dBEM.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/UserSeam.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace {

// A file dialog starts in the folder of the window's file and offers only the
// suggested name, not the whole path chosen last time.
void PrepareFileDialog(TOpenDialog& Dialog, const TSurvey& S, const std::string& SuggestedName) {
  const std::string& current = !S.DataFileName.empty() ? S.DataFileName : S.SaveFileName;
  std::string folder = current.empty() ? std::string() : SysUtils::ExtractFileDir(current);
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) folder = std::filesystem::current_path(ec).string();
  Dialog.InitialDir = folder;
  Dialog.FileName = SuggestedName;
}

// Whether the two names lead to one file.
bool SameFile(const std::filesystem::path& A, const std::string& B) {
  if (B.empty()) return false;
  std::error_code ec;
  if (std::filesystem::equivalent(A, B, ec)) return true;
  return A.lexically_normal() == std::filesystem::path(B).lexically_normal();
}

// The user's editor ($VISUAL, then $EDITOR, a command with optional arguments),
// else the desktop's program for the file.
bool OpenInTextEditor(const std::string& FileName) {
  for (const char* variable : {"VISUAL", "EDITOR"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::istringstream words(value);
    std::vector<std::string> command;
    for (std::string w; words >> w;) command.push_back(w);
    if (command.empty()) continue;
    const std::string program = command.front();
    command.erase(command.begin());
    command.push_back(FileName);
    if (UserSeam::Current().StartProgram(program, command)) return true;
  }
  return Shell::Open(FileName);
}

}  // namespace

bool TMainForm::OpenSurveyFile(const std::string& FileName, bool AddToRecent) {
  // The readers name the survey's data file only when they accept it; a file
  // they refuse leaves the survey, the views and the panes as they were.
  const std::string previousFile = Survey.DataFileName;
  Survey.DataFileName.clear();
  // The gravity and magnetic data belong to the previous survey.
  const bool gravMagBefore = HasGravMagData;
  HasGravMagData = false;
  // The cursor position and the misfit describe the previous survey; the new
  // one's forward run writes its own misfit.
  const std::string cursorBefore = GetStatusText(1), misfitBefore = GetStatusText(3);
  ClearSurveyStatus();
  // The calculated data of the previous survey are not the new survey's.
  const bool computedBefore = Survey.ModelComputed;
  Survey.ModelComputed = false;
  Survey.OpenData(FileName);
  if (Survey.DataFileName.empty()) {
    Survey.DataFileName = previousFile;
    Survey.ModelComputed = computedBefore;
    HasGravMagData = gravMagBefore;
    SetStatusText(1, cursorBefore);
    SetStatusText(3, misfitBefore);
    return false;
  }
  FDataFileStamp = FileStore::StampOf(Survey.DataFileName);
  ShowOpenedSurvey();
  // The recent-files list lives in the settings file: one that takes no write keeps
  // the entry for the session and is told of once, after the survey is shown.
  if (AddToRecent) FileMenuOpens1->AddFile(FileName);
  TellSettingsWriteFailures();
  return true;
}

void TMainForm::ClearSurveyStatus() {
  SetStatusText(1, "");
  SetStatusText(3, "");
}

namespace {

// One misfit in %: below what the computed values resolve it reads 0, NaN "*".
std::string PercentText(double Percent) {
  if (std::fabs(Percent) < DC2dBEM::MisfitResolution) return "0";
  return Supermath2d::FloatToStrDec(1, 1, Percent);
}

// A value as stored in single precision, in its shortest form, the digits before the
// point grouped by threes from five digits on: "0.01", "1 000 000".
std::string LimitValueText(double Value) {
  char buffer[64];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(Value), std::chars_format::fixed);
  std::string text(buffer, end.ptr);
  const size_t point = std::min(text.find('.'), text.size());
  if (point > 4)
    for (size_t i = point; i > 3; i -= 3) text.insert(i - 3, " ");
  return text;
}

std::string AtLimitText(const DC2dBEM::TInversionEnd::TAtLimit& A) {
  std::string text = "body " + std::to_string(A.Body);
  if (A.Polygon > 0) text += ", polygon " + std::to_string(A.Polygon);
  text += std::string(" ended at the ") + (A.Upper ? "upper" : "lower") +
          (A.Polarizability ? " polarizability limit, " : " limit, ") + LimitValueText(A.Value);
  return text + (A.Polarizability ? " %" : " \u03a9\u00b7m");
}

}  // namespace

std::string ResMainForm::FitText(const DC2dBEM::TFitReport& Fit, bool WithIP) {
  std::string text;
  if (std::isnan(Fit.Rho) && WithIP && !std::isnan(Fit.Eta)) {
    // IP data without resistivities: only the polarizability has readings to fit.
    text = "Misfit: no resistivity reading, polarizability " + PercentText(Fit.Eta) + " %";
  } else if (std::isnan(Fit.Rho)) {
    text = "Misfit: no measurement in use";
  } else {
    text = "Misfit " + PercentText(Fit.Rho) + " %";
    if (WithIP) text += ", polarizability " + PercentText(Fit.Eta) + " %";
  }
  if (Fit.WavenumbersRaisedFrom > 0)
    text += "  wavenumbers raised from " + std::to_string(Fit.WavenumbersRaisedFrom) + " to " +
            std::to_string(Fit.WavenumbersRaisedTo) + " to fit their tolerance";
  if (Fit.HalfSpread > 0.0)
    text += "  the electrodes at infinity stand " + Supermath2d::FloatToStrDec(1, 1, Fit.RemoteDistance) +
            " m from the middle of the electrode spread, within its " +
            Supermath2d::FloatToStrDec(1, 1, 2.0 * Fit.HalfSpread) +
            " m: raise redperc in the configuration file (100 puts them at twice the model's diagonal)";
  return text;
}

std::string ResMainForm::InversionEndText(const DC2dBEM::TInversionEnd& End, bool WithIP) {
  using TReason = DC2dBEM::TInversionEnd::TReason;
  const std::string at = std::to_string(End.Iteration);
  const std::string fit = FitText(End.Fit, WithIP);
  std::string text;
  switch (End.Reason) {
    case TReason::AllIterations: text = "Inversion ended after all " + at + " iterations (" + fit + ")."; break;
    case TReason::NoParameters: text = "Inversion ended: the model has no body to adjust (" + fit + ")."; break;
    case TReason::Unbounded:
      text = "Inversion stopped at iteration " + at +
             ": no usable data, or no damping keeps the step bounded; the model keeps its last values.";
      break;
    case TReason::NoLowerMisfit:
      text = "Inversion ended at iteration " + at + ": no step lowers the misfit (" + fit + "); the model is kept.";
      break;
    case TReason::NoLongerFalls:
      text = "Inversion ended at iteration " + at + ": the misfit no longer falls (" + fit + ").";
      break;
  }
  for (size_t i = 0; i < End.AtLimits.size(); ++i) {
    std::string limit = AtLimitText(End.AtLimits[i]);
    if (i == 0) limit[0] = 'B';
    text += (i == 0 ? " " : "; ") + limit;
  }
  return End.AtLimits.empty() ? text : text + ".";
}

namespace {

// A setting or value as the refusal names it: six decimals with the trailing zeros
// cut ("-5", "0.03"), "NaN" for a value that is not a number, a point under any
// locale.
std::string RefusedValueText(double v) {
  if (std::isnan(v)) return "NaN";
  char buffer[512];
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 6);
  std::string s(buffer, end.ptr);
  while (s.size() > 1 && s.find('.') != std::string::npos && (s.back() == '0' || s.back() == '.')) {
    const bool dot = s.back() == '.';
    s.pop_back();
    if (dot) break;
  }
  return s;
}

}  // namespace

std::string ResMainForm::RunRefusalText(const DC2dBEM::TRunRefusal& R) {
  using TReason = DC2dBEM::TRunRefusal::TReason;
  const auto num = RefusedValueText;
  const std::string polygon = std::to_string(R.Body) + ", polygon " + std::to_string(R.Polygon);
  const std::string source = "Source " + std::to_string(R.Source + 1);
  switch (R.Reason) {
    case TReason::AlreadyRunning: return "A computation is already running: wait until it has finished.";
    case TReason::NoSurvey: return "No survey is loaded: there is nothing to compute.";
    case TReason::NoFrame: return "The model has no frame: build or load a model first.";
    case TReason::QuadratureOrder:
      return "Quadrature order (numqp) " + std::to_string(R.Count) + " is not allowed: use 2 to 8.";
    case TReason::WavenumberCount:
      return "Number of wavenumbers (nknumber) " + std::to_string(R.Count) + " is not allowed: use " +
             std::to_string(DC2dBEM::LowestUserWavenumbers) + " to " + std::to_string(DC2dBEM::HighestUserWavenumbers) +
             ".";
    case TReason::SmallestDistance:
      return "Smallest source distance " + num(R.Value) + " is not allowed: it must be greater than 0.";
    case TReason::HostResistivity:
      return "Host resistivity " + num(R.Value) + " ohm m is not allowed: it must be greater than 0.";
    case TReason::HostPolarizability:
      return "Host polarizability " + num(R.Value) + " % is not allowed: use 0 to below 100.";
    case TReason::NodeNotANumber: return "The model has a node at a position that is not a number.";
    case TReason::MissingNode:
      return "Body " + polygon + " refers to node " + std::to_string(R.Node) + ", which does not exist.";
    case TReason::TooFewNodes: return "Body " + polygon + " has fewer than 3 nodes.";
    case TReason::BodyResistivity:
      return "Resistivity " + num(R.Value) + " ohm m of body " + polygon + " is not allowed: it must be greater than 0.";
    case TReason::BodyPolarizability:
      return "Polarizability " + num(R.Value) + " % of body " + polygon + " is not allowed: use 0 to below 100.";
    case TReason::FrameCornerNode:
      return "Body " + polygon + " uses the frame corner node " + std::to_string(R.Node) +
             ", which only the frame's own sub-polygons may use.";
    case TReason::ElectrodeNotANumber: return "An electrode has a position that is not a number.";
    case TReason::MissingPole: return "Current electrode " + std::to_string(R.Electrode) + " does not exist.";
    case TReason::MissingCurrentElectrode: return source + " refers to a current electrode that does not exist.";
    case TReason::CurrentElectrodeNotPole:
      return source + " uses a current electrode that is not in the list of current electrodes.";
    case TReason::UnequalMeasurementLists: return source + " has measurement lists of different lengths.";
    case TReason::MissingPotentialElectrode:
      return source + ", measurement " + std::to_string(R.Measurement + 1) +
             " refers to a potential electrode that does not exist.";
    case TReason::NoMeasurement: return "The survey has no measurement to compute.";
  }
  return {};
}

void TMainForm::ShowMisfit(const DC2dBEM::TFitReport& Fit) {
  // Without observed data there is nothing to be misfit: the solver's 0/0 is no fit.
  if (!ObservedLoaded) {
    SetStatusText(3, "");
    return;
  }
  SetStatusText(3, ResMainForm::FitText(Fit, HasIP && Fit.WithIP));
}

void TMainForm::MarkMisfitOutOfDate() {
  const std::string text = GetStatusText(3);
  if (text.empty() || text.ends_with(ResMainForm::MisfitOutOfDateText)) return;
  SetStatusText(3, text + ResMainForm::MisfitOutOfDateText);
}

void TMainForm::InversionEnded(const DC2dBEM::TInversionEnd& End) {
  InversionEndText = ResMainForm::InversionEndText(End, HasIP && End.Fit.WithIP);
  SetStatusText(3, InversionEndText);
}

namespace {

// What the calculated response of a model depends on: the bounds, the relief, the
// host values, and every polygon's places with its resistivity and polarizability.
// Colours, labels and the other body values do not change it.
std::vector<double> ResponseInputs(const TPolygonChart& Chart) {
  std::vector<double> inputs{Chart.XMin, Chart.XMax, Chart.ZMin, Chart.ZMax, Chart.StartResistivity,
                             Chart.StartPolarizability, Chart.HasRelief ? 1.0 : 0.0};
  for (const complexM& p : Chart.Relief) inputs.insert(inputs.end(), {p.x, p.z});
  for (const SPolygon& body : Chart.ModelPolygons) {
    inputs.push_back(static_cast<double>(body.size()));
    for (const Polygon& polygon : body) {
      inputs.push_back(static_cast<double>(polygon.Nodes.size()));
      for (int32_t n : polygon.Nodes) {
        if (n < 0 || static_cast<size_t>(n) >= Chart.ModelNodes.size()) continue;
        inputs.insert(inputs.end(), {Chart.ModelNodes[static_cast<size_t>(n)].X,
                                     Chart.ModelNodes[static_cast<size_t>(n)].Depth});
      }
      inputs.push_back(polygon.Props[Polygons::PropResistivity].AsDouble());
      inputs.push_back(polygon.Props[Polygons::PropPolarizability].AsDouble());
    }
  }
  return inputs;
}

// Equal lists, where NaN equals NaN (an unset value stays unset).
bool SameInputs(const std::vector<double>& A, const std::vector<double>& B) {
  return std::equal(A.begin(), A.end(), B.begin(), B.end(),
                    [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); });
}

}  // namespace

void TMainForm::ResponseComputed() { FComputedModel = ResponseInputs(*PolygonChart1); }

void TMainForm::ModelEdited() {
  if (!Survey.ModelComputed || SameInputs(ResponseInputs(*PolygonChart1), FComputedModel)) return;
  // The calculated values stay in the survey but describe a model that is gone: they
  // are neither shown nor saved until the next computation.
  Survey.ModelComputed = false;
  SetStatusText(3, "");
  RebuildLower = true;
  PlotData(false);
}

void TMainForm::SpeedButton1Click(TObject*) {
  // The open dialog starts in the folder of the file last chosen in it, kept over a
  // restart as "LastPath"; without one (or when that folder is gone), in the folder
  // of the window's file.
  const std::string lastChosen = OpenDialog1->FileName;
  PrepareFileDialog(*OpenDialog1, Survey, "");
  const std::string lastFolder = lastChosen.empty() ? std::string() : SysUtils::ExtractFileDir(lastChosen);
  std::error_code ec;
  if (!lastFolder.empty() && std::filesystem::is_directory(lastFolder, ec)) OpenDialog1->InitialDir = lastFolder;
  if (!OpenDialog1->Execute()) {
    OpenDialog1->FileName = lastChosen;
    return;
  }
  const std::string fileName = OpenDialog1->FileName;
  // The folder chosen is kept at once, not only by a close that writes every setting:
  // a session that ends otherwise still starts the next dialog there.
  SaveProgramSetting("LastPath");
  if (!ConfirmDiscardWork()) return;
  OpenSurveyFile(fileName);
}

std::string TMainForm::SaveRefusal(int32_t FilterIndex) const {
  using namespace Survey;
  const bool observedKind = FilterIndex == saveProject || FilterIndex == saveObserved ||
                            FilterIndex == saveRes2dInvObserved;
  const bool calculatedKind = FilterIndex == saveCalculated || FilterIndex == saveModelWithCalculated ||
                              FilterIndex == saveRes2dInvCalculated;
  if (observedKind && !Survey.HasObservedData)
    return "The file was not saved: there are no observed data to write.";
  if (FilterIndex == saveProject && !Survey.SurveyReady)
    return "The file was not saved: the survey is not ready.";
  if (calculatedKind && !Survey.ModelComputed)
    return "The file was not saved: there are no calculated data yet; run the forward problem first.";
  return {};
}

bool TMainForm::ConfirmReplace(const std::string& FileName, int32_t FilterIndex) const {
  const std::vector<std::string> names = Survey.SaveFileNames(FileName, FilterIndex);
  // A name that is a link is written through it: the question names the file it leads to.
  auto asked = [](const std::string& name) {
    const std::string target = FileStore::LinkTarget(name);
    return SysUtils::ExtractFileName(name) + (target.empty() ? "" : " (a link to " + target + ")");
  };
  std::vector<std::string> existing;
  std::error_code ec;
  for (const std::string& name : names)
    if (std::filesystem::exists(name, ec)) existing.push_back(asked(name));
  if (existing.empty()) return true;
  std::string question;
  // Another window (or program) that saved the window's file meanwhile would lose its
  // save without a word under the usual question.
  const std::string& main = names.front();
  if (std::filesystem::exists(main, ec) && SameFile(main, Survey.DataFileName) &&
      FileStore::StampOf(main) != FDataFileStamp) {
    question = asked(main) + " has changed on disk since it was opened. Replace it";
    for (const std::string& name : existing)
      if (name != asked(main)) question += " and " + name;
    question += "?";
  } else if (existing.size() == 1) {
    question = existing.front() + " already exists. Replace it?";
  } else {
    question = existing[0] + " and " + existing[1] + " already exist. Replace them?";
  }
  return Dialogs::MessageDlg(question, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, 0,
                             TMsgDlgBtn::mbNo) == mrYes;
}

void TMainForm::EndPendingEdit() {
  TPolygonChart& chart = *PolygonChart1;
  if (!chart.HasModel) return;
  if (chart.EditPending || !chart.DrawnOutline.empty() || !chart.MoveNodes.empty()) chart.ResetEditState();
}

void TMainForm::SpeedButton2Click(TObject*) { SaveWork(); }

bool TMainForm::SaveWork(int32_t OfferedKind) {
  // With neither observed nor calculated data no kind can be written: a model
  // drawn since its last computation is said to be unsaved instead of being left
  // for the user to believe it was saved. An empty window has nothing to say.
  if (!Survey.HasObservedData && !Survey.ModelComputed) {
    if (PolygonChart1->HasModel) Dialogs::ShowMessage(SaveRefusal(WorkKeepingKind()));
    return false;
  }
  EndPendingEdit();
  // The kind saved last is offered only while it can be written: a created
  // survey has no observed data for the project kind.
  int32_t offered = OfferedKind > 0 ? OfferedKind : Survey.SaveFilterIndex;
  if (!SaveRefusal(offered).empty()) offered = WorkKeepingKind();
  // The dialog offers the window's own file, under the extension of the offered
  // kind, so that confirming the proposal writes that kind.
  const std::string& current = !Survey.DataFileName.empty() ? Survey.DataFileName : Survey.SaveFileName;
  std::string suggested = SysUtils::ExtractFileName(current);
  const auto filters = Dialogs::ParseFilter(SaveDialog1->Filter);
  if (!suggested.empty() && offered >= 1 && offered <= static_cast<int32_t>(filters.size())) {
    const std::string& pattern = filters[static_cast<size_t>(offered) - 1].second;
    if (pattern.size() > 2 && pattern.compare(0, 2, "*.") == 0)
      suggested = SysUtils::ChangeFileExt(suggested, pattern.substr(1, pattern.find(';') - 1));
  }
  PrepareFileDialog(*SaveDialog1, Survey, suggested);
  // Never the data file the survey was read from (an export kind chosen earlier would
  // name the field file): the project beside it is proposed instead.
  if (!suggested.empty() &&
      SameFile(std::filesystem::path(SaveDialog1->InitialDir) / suggested, Survey.OpenedFileName)) {
    offered = WorkKeepingKind();
    SaveDialog1->FileName = SysUtils::ChangeFileExt(suggested, ".k2d");
  }
  SaveDialog1->FilterIndex = offered;
  if (!SaveDialog1->Execute()) return false;
  const int32_t index = SaveDialog1->FilterIndex;
  Survey.SaveFilterIndex = index;
  // A kind whose data are missing is said, not silently skipped.
  const std::string refusal = SaveRefusal(index);
  if (!refusal.empty()) {
    Dialogs::ShowMessage(refusal);
    return false;
  }
  // A file that cannot be written is reported by the writer.
  if (!Survey.SaveAs(SaveDialog1->FileName, index)) return false;
  using namespace Survey;
  // Only the k2d kinds keep the survey: a Res2dInv file, a picture or a
  // configuration is an export and leaves the window's file, its caption and
  // the unsaved state as they were.
  const bool model = index == saveProject || index == saveModelWithCalculated;
  // Without observed data the model file holds the whole survey: its layout
  // and the calculated values.
  const bool data = index == saveProject || index == saveObserved || (model && !Survey.HasObservedData);
  if (data) {
    // The survey now lives in the file just written: it is the window's file.
    Survey.DataFileName = Survey.SaveFileName;
    SetCaption(Survey::CaptionPrefix + SysUtils::ExtractFileName(Survey.SaveFileName) + "]");
    Application->Title = GetCaption();
  }
  if (SameFile(Survey.SaveFileName, Survey.DataFileName)) FDataFileStamp = FileStore::StampOf(Survey.DataFileName);
  WorkSaved(model, data);
  return true;
}

int32_t TMainForm::WorkKeepingKind() const {
  return Survey.HasObservedData ? Survey::saveProject : Survey::saveModelWithCalculated;
}

void TMainForm::WorkSaved(bool Model, bool Data) {
  if (Model) {
    ModelChanged = false;
    FSavedModel = ModelState();
  }
  if (Data) {
    DataChanged = false;
    FSavedData = DataState();
  }
}

std::string TMainForm::ModelState() const {
  return PolygonChart1->HasModel ? PolygonChart1->ModelStateText() : std::string();
}

std::vector<double> TMainForm::DataState() const {
  std::vector<double> state;
  for (const osource& source : Survey.Asource) {
    for (const SourceList<double>* values : {&source.RhoA, &source.Res, &source.EtaA, &source.Weight}) {
      state.push_back(static_cast<double>(values->size()));
      state.insert(state.end(), values->begin(), values->end());
    }
    state.push_back(static_cast<double>(source.Enabled.size()));
    state.insert(state.end(), source.Enabled.begin(), source.Enabled.end());
  }
  return state;
}

bool TMainForm::ConfirmDiscardWork() {
  // A change taken back (an undo to the saved model, a value typed back) leaves
  // nothing to save.
  const bool modelChanged = ModelChanged && ModelState() != FSavedModel;
  const bool dataChanged = DataChanged && !SameInputs(DataState(), FSavedData);
  if (!modelChanged && !dataChanged) return true;
  const std::string name =
      Survey.DataFileName.empty() ? std::string("the new survey") : SysUtils::ExtractFileName(Survey.DataFileName);
  switch (Dialogs::MessageDlg("Save changes to " + name + "?", TMsgDlgType::mtConfirmation,
                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel})) {
    case mrYes: return SaveWork(WorkKeepingKind());
    case mrNo: return true;
    default: return false;
  }
}

void TMainForm::SpeedButton6Click(TObject*) {
  if (!ObservedLoaded && !CalculatedReady) return;
  EndPendingEdit();
  panel1->SetVisible(true);
  if (!CalculatedReady) {
    if (ObservedLoaded)
      SetPaneHeights(33.0, 33.0);
    else
      SetPaneHeights(1.0, 50.0);
    FormResize(this);
    PseudoSection2d1->PlaceLegend(PseudoSection2d1);
    PseudoSection2d2->PlaceLegend(PseudoSection2d2);
  }
  {
    const TRunHold hold(*this);
    ComputeAndPlotGravMag();
    if (!Survey.RunModelling(false)) return;
  }
  ResponseComputed();
  CalculatedReady = true;
  RebuildLower = true;
  PlotData(false);
}

namespace {

// The body values of a model, polygon by polygon: what an inversion may change.
std::vector<PolygonProps> BodyValues(const AllSpolygon& Model) {
  std::vector<PolygonProps> values;
  for (const SPolygon& body : Model)
    for (const Polygon& polygon : body) values.push_back(polygon.Props);
  return values;
}

}  // namespace

void TMainForm::SpeedButton22Click(TObject*) {
  EndPendingEdit();
  const bool observed = ObservedLoaded && Survey.HasObservedData;
  if (!observed && !HasGravMagData) {
    SetStatusText(5, ResMainForm::NoDataToInvert);
    Dialogs::ShowMessage(ResMainForm::NoDataToInvert);
    return;
  }
  // The inversion adjusts the values of every polygon but the model's frame: a layer
  // drawn as a sub-polygon of the host is one of them, the frame alone is nothing to adjust.
  size_t parameters = 0;
  GravMag::ForEachParameterPolygon(PolygonChart1->ModelPolygons, [&](size_t, size_t, const Polygon&) { ++parameters; });
  if (parameters == 0) {
    SetStatusText(5, ResMainForm::NoBodiesToInvert);
    Dialogs::ShowMessage(ResMainForm::NoBodiesToInvert);
    return;
  }
  const std::vector<PolygonProps> before = BodyValues(PolygonChart1->ModelPolygons);
  InversionEndText.clear();
  {
    const TRunHold hold(*this);
    InvertGravMagData();
    if (observed && Survey.RunModelling(true)) {
      ResponseComputed();
      CalculatedReady = true;
    }
  }
  // An inversion that found no better values leaves the user's model as it was.
  if (BodyValues(PolygonChart1->ModelPolygons) != before) {
    ModelChanged = true;
    // The inverted values are the model an edit starts from: a refused edit puts back
    // this working copy, and an undo after the next edit comes back to it, not to the
    // model the inversion started from.
    PolygonChart1->BackupModel();
    PolygonChart1->PushUndo();
  }
  // However the inversion ended, the user is told how, with what misfit, and which
  // bodies it left at a limit (the status bar keeps the same text); the window is
  // enabled again first, so that the box can be answered.
  if (!InversionEndText.empty()) Dialogs::ShowMessage(InversionEndText);
}

void TMainForm::Editfile1Click(TObject*) {
  if (!ObservedLoaded) return;
  std::error_code ec;
  if (Survey.DataFileName.empty() || !std::filesystem::exists(Survey.DataFileName, ec)) return;
  if (!OpenInTextEditor(Survey.DataFileName))
    Dialogs::ShowMessage("No text editor could be started for \"" + Survey.DataFileName +
                         "\": set VISUAL or EDITOR to your editor, or give the desktop a program for text files.");
}

void TMainForm::Printpreview1Click(TObject*) {
  if (!CalculatedReady) return;
  // The page's charts line their plot areas up as the window's do.
  auto pageLayout = [this](bool Starting) { PageLayout(Starting); };
  if (ObservedLoaded)
    PlotPrevi::PreviewThreeCharts(this, PseudoSection2d1, PseudoSection2d2, PolygonChart1, pageLayout);
  else
    PlotPrevi::PreviewTwoCharts(this, PseudoSection2d2, PolygonChart1, pageLayout);
}

void TMainForm::GraphicsSetupClick(multigraph* Graph) {
  if (!CalculatedReady || !Graph) return;
  Graph->ShowSetup();
}
