// The axis and colour-bar settings texts of the display cases, the events of
// the two data sections for the current display style, and the status texts
// that follow the cursor.

#include <optional>
#include <utility>

#include "app/ResMainForm.h"
#include "chart/engine/Chart.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "numerics/Polygons.h"
#include "platform/rtl/Registry.h"
#include "views/ContourLevels.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace {

// Registry value names of the stored slots, as (slot, name).
struct TStoredSlot {
  int Slot;
  const char* Name;
};
constexpr TStoredSlot StoredSlots[] = {
    {0, "graphaxis00"}, {1, "graphaxis01"}, {2, "graphaxis10"}, {3, "graphaxis11"},
    {10, "graphcb00"},  {11, "graphcb01"},  {12, "graphcb10"},  {13, "graphcb11"},
    {18, "modelcb0"},   {19, "modelcb1"},   {20, "modelcb10"},  {21, "modelcb11"},
    {8, "pseudoaxis"},
};

std::string AxisTextsKey(const std::string& Name) {
  return "\\Software\\" + Name + "_" + Multigraphics::ExecutableFileName() + "_difparams";
}

// Sets one field of a blank-separated settings line, leaving every other token
// as it was ("*" for a value that is not set stays in its place, so that the
// fields after it keep their positions). A line without numbers, or without
// such a field, stays as it is.
std::string WithField(const std::string& Text, size_t Field, const std::string& Value) {
  arofdoubleM numbers;
  Supermath2d::ParseDoubles(Text, 0, numbers);
  if (numbers.empty()) return Text;
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < Text.size()) {
    while (i < Text.size() && (Text[i] == ' ' || Text[i] == '\t')) ++i;
    const size_t start = i;
    while (i < Text.size() && Text[i] != ' ' && Text[i] != '\t') ++i;
    if (i > start) tokens.push_back(Text.substr(start, i - start));
  }
  if (Field >= tokens.size()) return Text;
  tokens[Field] = Value;
  std::string line;
  for (const std::string& token : tokens) line += (line.empty() ? "" : " ") + token;
  return line;
}

void ApplyAxisText(TChartAxis& Axis, const std::string& Text, const std::string& DefaultText) {
  if (!Text.empty()) {
    try {
      PlotEngine::AxisFromText(Axis, Text, true);
    } catch (const Exception&) {
      // A damaged stored text leaves the axis as it is: the reader applied nothing.
    }
  }
  Axis.AxisDefaultText = DefaultText;
}

void ApplyColourBarText(TPseudoSection2d& Section, const std::string& Text, const std::string& DefaultText) {
  if (!Text.empty()) Section.SettingsFromStr(Text);
  Section.DefaultSettings = DefaultText;
}

}  // namespace

std::string ResMainForm::NormaliseColourBarText(const std::string& Text) { return WithField(Text, 11, "0"); }

std::string ResMainForm::NormaliseModelColourBarText(const std::string& Text) {
  return WithField(Text, 19, "-987654321");
}

void TMainForm::BuildDefaultAxisTexts() {
  TChartAxis& axis = *PseudoSection2d1->LeftAxis();
  axis.SetAutomatic(true);
  axis.SetLogarithmic(false);
  AxisTexts[8] = PlotEngine::AxisToText(axis);
  axis.SetInverted(false);
  axis.SetLogarithmic(true);
  axis.RoundedLimits = true;
  AxisTexts[0] = PlotEngine::AxisToText(axis);
  AxisTexts[1] = AxisTexts[0];
  AxisTexts[3] = AxisTexts[0];
  axis.SetLogarithmic(false);
  AxisTexts[2] = PlotEngine::AxisToText(axis);
  axis.SetInverted(true);
  axis.RoundedLimits = false;
  AxisTexts[9] = AxisTexts[8];
  for (int i = 0; i < 4; ++i) AxisTexts[4 + i] = AxisTexts[i];
  Chart::StoreAxesDefaults(PseudoSection2d1);

  TPseudoSection2d& s = *PseudoSection2d1;
  auto colourBar = [&s](TColor Min, TColor Max, TColor OneThird, TColor TwoThirds, bool Log) {
    s.MinContour = Min;
    s.MaxContour = Max;
    s.Contour1_3 = OneThird;
    s.Contour2_3 = TwoThirds;
    s.LogScale = Log;
    s.UseExternal = false;
    return s.SettingsToStr();
  };
  AxisTexts[10] = colourBar(0xFF0000, 0x0000FF, 0x008000, 0x00FFFF, true);
  AxisTexts[11] = colourBar(0x00FFFF, 0xFF0000, 0x00FF00, 0x008000, true);
  AxisTexts[13] = AxisTexts[11];
  AxisTexts[12] = colourBar(0x0000FF, 0xFF0000, 0x00FFFF, 0x008000, false);
  for (int i = 0; i < 4; ++i) AxisTexts[14 + i] = AxisTexts[10 + i];
}

void TMainForm::StoreAxisTexts() {
  // A zoom is a view of the moment: the texts keep the axes as they are without it.
  PseudoSection2d1->UndoZoom();
  PseudoSection2d2->UndoZoom();
  const int q = DataQuantity == 1 ? 1 : 0, d = DataType == 1 ? 1 : 0;
  if (WorksheetStyle != 1) {
    const std::string axis = PlotEngine::AxisToText(*PseudoSection2d1->LeftAxis());
    AxisTexts[Survey.DataPlotType == 1 ? 2 * q + d : 8] = axis;
    AxisTexts[10 + 2 * q + d] = PseudoSection2d1->SettingsToStr();
    FSlotLimitsFollowData[10 + 2 * q + d] = PseudoSection2d1->LimitsFollowData();
  } else if (HasIP) {
    AxisTexts[d] = PlotEngine::AxisToText(*PseudoSection2d1->LeftAxis());
    AxisTexts[d + 2] = PlotEngine::AxisToText(*PseudoSection2d2->LeftAxis());
  } else {
    AxisTexts[d] = PlotEngine::AxisToText(*PseudoSection2d2->LeftAxis());
  }
}

void TMainForm::InstallGraphicsEvents(TPseudoSection2d* S) {
  S->OnDblClick = [] {};
  S->OnStatus = nullptr;
  S->OnPopupDone = [this, S](TObject*) { SectionSettingsChanged(S); };
  S->LeftAxis()->OnAxisChange = nullptr;
  S->BottomAxis()->OnAxisChange = nullptr;
  S->OnAfterDraw = nullptr;
  S->OnMouseDown = [](TMouseButton, TShiftState, int32_t, int32_t) {};
  S->OnMouseMove = [this, S](TShiftState Shift, int32_t X, int32_t Y) { Chart1MouseMove(S, Shift, X, Y); };
  S->OnMouseUp = [this, S](TMouseButton Button, TShiftState, int32_t, int32_t) { Chart1MouseUp(S, Button); };
  S->OnClickSeries = [this](TCustomChart* Sender, TChartSeries* Series, int32_t ValueIndex, TMouseButton Button,
                            TShiftState, int32_t, int32_t) { Chart1ClickSeries(Sender, Series, ValueIndex, Button); };
}

void TMainForm::InstallSectionEvents(TPseudoSection2d* S) {
  S->OnDblClick = [this, S] {
    // While observed data are loaded the upper section stays the master of the shared
    // scale: its menu serves both. Asked at the click, as a file opened after these
    // events were installed loads them.
    if (S != PseudoSection2d2 || !ObservedLoaded) {
      S->ChartDblClick(S);
      return;
    }
    if (S->MouseZone == 0) return;
    PseudoSection2d1->MouseZone = S->MouseZone;
    PseudoSection2d1->ChartDblClick(S);
  };
  S->OnPopupDone = [this, S](TObject*) { SectionSettingsChanged(S); };
  S->LeftAxis()->OnAxisChange = [S](TObject* Sender) { S->UpdatePicture(Sender); };
  S->BottomAxis()->OnAxisChange = [S](TObject* Sender) { S->UpdatePicture(Sender); };
  S->OnMouseDown = [](TMouseButton, TShiftState, int32_t, int32_t) {};
  S->OnMouseMove = [S](TShiftState Shift, int32_t X, int32_t Y) { S->ChartMouseMove(Shift, X, Y); };
  S->OnMouseUp = [](TMouseButton, TShiftState, int32_t, int32_t) {};
  S->OnAfterDraw = [S](TObject* Sender) { S->ChartAfterDraw(Sender); };
  S->OnClickSeries = [this](TCustomChart* Sender, TChartSeries* Series, int32_t ValueIndex, TMouseButton,
                            TShiftState, int32_t, int32_t) { PseudoSection2d1ClickSeries(Sender, Series, ValueIndex); };
  S->OnStatus = [this, S](TObject*) { psmm(S); };
}

void TMainForm::ApplySectionSettings() {
  const int q = DataQuantity == 1 ? 1 : 0, d = DataType == 1 ? 1 : 0;
  const int cb = 10 + 2 * q + d;
  if (Survey.DataPlotType == 1) {
    for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2}) InstallGraphicsEvents(s);
    if (WorksheetStyle != 1) {
      for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2}) {
        ApplyAxisText(*s->LeftAxis(), AxisTexts[2 * q + d], AxisTexts[4 + 2 * q + d]);
        ApplyColourBarText(*s, AxisTexts[cb], AxisTexts[cb + 4]);
      }
    } else if (HasIP) {
      ApplyAxisText(*PseudoSection2d1->LeftAxis(), AxisTexts[d], AxisTexts[d + 4]);
      ApplyAxisText(*PseudoSection2d2->LeftAxis(), AxisTexts[d + 2], AxisTexts[d + 6]);
    } else {
      ApplyAxisText(*PseudoSection2d2->LeftAxis(), AxisTexts[d], AxisTexts[d + 4]);
    }
    for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2}) s->Legend()->SetVisible(s->ColorBarVisible);
    return;
  }
  for (TPseudoSection2d* s : {PseudoSection2d1, PseudoSection2d2}) {
    InstallSectionEvents(s);
    ApplyAxisText(*s->LeftAxis(), AxisTexts[8], AxisTexts[9]);
    ApplyColourBarText(*s, AxisTexts[cb], AxisTexts[cb + 4]);
    s->Legend()->SetVisible(false);
  }
}

void TMainForm::SectionSettingsChanged(TPseudoSection2d* Section) {
  if (WorksheetStyle != 0) return;
  CopySectionSettings(Section, Section == PseudoSection2d1 ? PseudoSection2d2 : PseudoSection2d1);
}

void TMainForm::CopySectionSettings(TPseudoSection2d* Source, TPseudoSection2d* Target) {
  if (WorksheetStyle != 0 || Source == Target) return;
  TChartAxis& upperLeft = *PseudoSection2d1->LeftAxis();
  const bool automatic = upperLeft.GetAutomatic();
  const bool automaticMinimum = upperLeft.GetAutomaticMinimum();
  const bool automaticMaximum = upperLeft.GetAutomaticMaximum();

  if (Source->ColorBarFont) PlotEngine::CopyFontByText(*Source->ColorBarFont, Target->ColorBarFont);
  TChartAxis* sourceAxes[] = {Source->LeftAxis(), Source->RightAxis(), Source->TopAxis(), Source->BottomAxis()};
  TChartAxis* targetAxes[] = {Target->LeftAxis(), Target->RightAxis(), Target->TopAxis(), Target->BottomAxis()};
  for (int i = 0; i < 4; ++i)
    ApplyAxisText(*targetAxes[i], PlotEngine::AxisToText(*sourceAxes[i]), sourceAxes[i]->AxisDefaultText);
  Target->SettingsFromStr(Source->SettingsToStr());
  if (Source->GridSeries && Target->GridSeries)
    Series::SeriesFromText(Target->GridSeries, Series::SeriesToText(Source->GridSeries));
  if (Source->MarkerSeries && Target->MarkerSeries)
    Series::SeriesFromText(Target->MarkerSeries, Series::SeriesToText(Source->MarkerSeries));

  if (ObservedLoaded) {
    upperLeft.SetAutomatic(automatic);
    upperLeft.SetAutomaticMinimum(automaticMinimum);
    upperLeft.SetAutomaticMaximum(automaticMaximum);
  }
  if (ObservedLoaded || CalculatedReady) {
    ScaleLowerLikeUpper();
    if (Survey.DataPlotType == 0) {
      // The target's levels follow the scale it took, so that one colour means one
      // value in both sections.
      Target->Triangulate(false);
      Target->BuildLevels();
      Target->UpdatePicture(Target);
    }
  }
}

void TMainForm::ScaleLowerLikeUpper() {
  if (WorksheetStyle != 0 || !ObservedLoaded || !CalculatedReady) return;
  PseudoSection2d::ShareDepthAxis(*PseudoSection2d1, *PseudoSection2d2);
  TPseudoSection2d& s = *PseudoSection2d2;
  // The upper section's scale as it shows it: its user limits where it uses them. An
  // upper section with nothing contoured has no data limits to give (those it holds are
  // of the data before): the lower one then scales its own data, or the user limits set.
  const bool upperScale = PseudoSection2d1->ShowsContours();
  s.UseExternal = upperScale || PseudoSection2d1->UseExternal;
  s.ExtMin = upperScale ? PseudoSection2d1->LevelMin : PseudoSection2d1->ExtMin;
  s.ExtMax = upperScale ? PseudoSection2d1->LevelMax : PseudoSection2d1->ExtMax;
  if (Survey.DataPlotType != 0) return;
  if (AddDataType == 1) {
    // The relative difference has its own linear scale with automatic limits.
    s.UseExternal = false;
    s.LogScale = false;
  } else if (AddDataType == 2) {
    s.UseExternal = true;
    s.LogScale = false;
    s.ExtMin = 0.0;
    s.ExtMax = 100.0;
  }
}

std::string TMainForm::aa(const std::string& Text) {
  if (!FScratchAxis) {
    FScratchAxis = TChartAxis::CreateCustom(*PseudoSection2d1);
    FScratchAxis->SetVisible(false);
  }
  try {
    PlotEngine::AxisFromText(*FScratchAxis, Text, true);
  } catch (const Exception&) {
    // A text that cannot be read comes back as the scratch axis's own text.
  }
  FScratchAxis->SetAutomatic(true);
  FScratchAxis->SetAutomaticMinimum(true);
  FScratchAxis->SetAutomaticMaximum(true);
  return PlotEngine::AxisToText(*FScratchAxis);
}

void TMainForm::prepaxises() {
  for (int slot : {0, 2, 3, 1, 8}) AxisTexts[static_cast<size_t>(slot)] = aa(AxisTexts[static_cast<size_t>(slot)]);
  for (int slot : {10, 12, 13, 11, 20, 21})
    AxisTexts[static_cast<size_t>(slot)] = ResMainForm::NormaliseColourBarText(AxisTexts[static_cast<size_t>(slot)]);
  for (int slot : {18, 19})
    AxisTexts[static_cast<size_t>(slot)] = ResMainForm::NormaliseModelColourBarText(AxisTexts[static_cast<size_t>(slot)]);
  // Imported overlays belong to the survey they were laid over; their curve's look is kept.
  RemoveImports();
  PseudoSection2d1->UndoZoom();
  PseudoSection2d2->UndoZoom();
  PolygonChart1->UndoZoom();
  PolygonChart1->ModelEditMode = pemNone;
  SetModeButtons(nullptr);
  Chart::FormatLoadingSuspended = true;
  for (multigraph* graph : {ObservedRhoGraph, CalculatedRhoGraph, ObservedEtaGraph, CalculatedEtaGraph})
    graph->FreeCurves();
  // The label mode of new bodies: resistivity, and polarizability with IP data.
  PropValue labelMode(static_cast<int32_t>(HasIP ? 2 : 1));
  std::swap(Polygons::DefaultBodyProperties[8], labelMode);
  PolygonChart1->EditPending = false;
}

void TMainForm::SaveAxisTexts(const std::string& Name) {
  prepaxises();
  WriteAxisTexts(Name);
}

void TMainForm::WriteAxisTexts(const std::string& Name) {
  const std::string key = AxisTextsKey(Name);
  try {
    std::optional<TRegistry> reg;
    if (!LookStarts().Taking) {
      reg.emplace();
      reg->SetRootKey(HKEY_CLASSES_ROOT);
      if (!reg->OpenKey(key, true)) return;
    }
    for (const TStoredSlot& s : StoredSlots) {
      const auto slot = static_cast<size_t>(s.Slot);
      // As prepaxises leaves them (it changes nothing the second time), so that the
      // start taken before any prepaxises compares alike.
      const bool axis = slot < 10;
      const std::string text = axis         ? aa(AxisTexts[slot])
                               : slot >= 18 && slot <= 19 ? ResMainForm::NormaliseModelColourBarText(AxisTexts[slot])
                                                          : ResMainForm::NormaliseColourBarText(AxisTexts[slot]);
      // A stored axis is automatic: its scaling is the data's.
      std::vector<size_t> kept;
      if (axis) kept = Chart::AxisScalingFields();
      else if (FSlotLimitsFollowData[slot]) kept = {16, 17};
      const auto problem = [this, s](const std::string& Text) { return StoredAxisTextProblem(s.Slot, Text); };
      const std::optional<std::string> stored = reg ? Chart::StoredString(*reg, s.Name) : std::nullopt;
      if (const auto write =
              LookStarts().ToWrite("HKCR" + key + "\\" + s.Name, text, stored, axis ? '~' : ' ', problem, kept))
        reg->WriteString(s.Name, *write);
    }
  } catch (const Exception&) {
    // A store that cannot be written loses this group of settings.
  }
}

std::string TMainForm::StoredAxisTextProblem(int Slot, const std::string& Text) {
  const auto slot = static_cast<size_t>(Slot);
  if (Text.empty() || slot >= 18) return {};  // the model colour-bar texts are kept, never applied
  if (slot >= 10) {
    TPseudoSectionSettings settings = PseudoSection2d1->Settings();
    std::string message;
    return ContourLevels::SettingsFromStr(Text, settings, message) ? std::string() : message;
  }
  if (!FScratchAxis) {
    FScratchAxis = TChartAxis::CreateCustom(*PseudoSection2d1);
    FScratchAxis->SetVisible(false);
  }
  try {
    PlotEngine::CheckStoredAxisText(Text);
    // What the reader itself refuses, as it would refuse it on the section's axis.
    PlotEngine::AxisFromText(*FScratchAxis, Text, true);
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

void TMainForm::LoadAxisTexts(const std::string& Name) {
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKeyReadOnly(AxisTextsKey(Name)) || !reg.ValueExists("modelcb11")) return;
    // Read completely before anything is taken, so that a bad store changes nothing.
    // A damaged text keeps its default and is told once the window shows.
    std::array<std::string, AxisTextCount> texts = AxisTexts;
    std::vector<std::pair<std::string, std::string>> damaged;
    for (const TStoredSlot& s : StoredSlots) {
      if (!reg.ValueExists(s.Name)) continue;
      std::string text = reg.ReadString(s.Name);
      if (std::string problem = StoredAxisTextProblem(s.Slot, text); !problem.empty())
        damaged.emplace_back(s.Name, std::move(problem));
      else
        texts[static_cast<size_t>(s.Slot)] = std::move(text);
    }
    AxisTexts = texts;
    for (const auto& [value, problem] : damaged) Chart::NoteStoreReadFailure(reg, value, problem);
  } catch (const Exception&) {
    // An unreadable store keeps the defaults.
  }
}

void TMainForm::psmm(TPseudoSection2d* Section) { SetStatusText(1, Section->CursorText); }

void TMainForm::Chart1MouseMove(TCustomChart* Sender, TShiftState, int32_t X, int32_t Y) {
  if (Sender->SeriesCount() < 1) return;
  TChartSeries* first = Sender->GetSeries(0);
  SetStatusText(1, Supermath2d::FloatToStrDec(0, 1, first->PixelToXValue(X)) + " " +
                       Supermath2d::FloatToStrDec(0, 1, first->PixelToYValue(Y)));
}
