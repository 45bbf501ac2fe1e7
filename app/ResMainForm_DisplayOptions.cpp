// The "Display" submenu of the data menu (showing every N-th measurement, the
// four array-configuration filters) and the "Advanced" switches that the survey
// analysis and the open command read.

#include <algorithm>
#include <cmath>

#include "app/DialogFields.h"
#include "app/ResMainForm.h"
#include "numerics/Supermath2d.h"
#include "platform/ui/Dialogs.h"
#include "views/PolygonChart.h"

using Supermath2d::NoValue;

// Copies the stored settings into the menu items, so the ticks and the caption follow the fields.
// The sender is ignored, which lets Displayevery1Click call this with nullptr to refresh the
// caption.
void TMainForm::Display1Click(TObject*) {
  Displayevery1->SetCaption("Display every " + std::to_string(DisplayEvery) + " point");
  CPP1->SetChecked(DisplayFilters[0]);
  PPC1->SetChecked(DisplayFilters[1]);
  CCPP1->SetChecked(DisplayFilters[2]);
  PPCC1->SetChecked(DisplayFilters[3]);
}

// Both flags are raised before either plot call, even when only one of the two data sets is there
// to be drawn.
void TMainForm::RebuildDataSections() {
  RebuildUpper = true;
  RebuildLower = true;
  if (ObservedLoaded) PlotData(true);
  if (CalculatedReady) PlotData(false);
}

void TMainForm::Displayevery1Click(TObject*) {
  const std::string current = std::to_string(DisplayEvery);
  const std::string answer = Dialogs::InputBox("Display every", "", current);
  std::string problem;
  // The value is rounded to a whole step, with halves going to the even neighbour in the default
  // rounding mode: 2.5 gives 2 and 3.5 gives 4.
  if (const auto value = DialogFields::ReadRealIn(answer, "Display every", 1.0, 20.0, problem))
    DisplayEvery = static_cast<int32_t>(std::nearbyint(*value));
  else if (answer != current)
    Dialogs::ShowMessage(problem + " It stays " + current + ".");
  Display1Click(nullptr);
  // Runs after a refused answer too; the sections are then plotted again with the old step.
  RebuildDataSections();
}

// Index must be 0 to 3, as it is not checked here, and must pair with Item in the same order that
// Display1Click reads DisplayFilters.
void TMainForm::ToggleDisplayFilter(TMenuItem* Item, int32_t Index) {
  Item->SetChecked(!Item->GetChecked());
  DisplayFilters[static_cast<size_t>(Index)] = Item->GetChecked();
  RebuildDataSections();
}

void TMainForm::CPP1Click(TObject*) { ToggleDisplayFilter(CPP1, 0); }
void TMainForm::PPC1Click(TObject*) { ToggleDisplayFilter(PPC1, 1); }
void TMainForm::CCPP1Click(TObject*) { ToggleDisplayFilter(CCPP1, 2); }
void TMainForm::PPCC1Click(TObject*) { ToggleDisplayFilter(PPCC1, 3); }

void TMainForm::Advanced1Click(TObject*) {
  Reversepseudosection1->SetCaption("Reverse pseudosection   " + Supermath2d::FloatToStrDec(0, 1, Survey.ReverseShift));
  Reversepseudosection1->SetChecked(Survey.ReverseProfile);
  Realtopocoordinates1->SetChecked(Survey.RealTopoCoordinates);
  Extendednodes1->SetChecked(Survey.ExtendedNodes);
}

// The reversal is stored before the shift is asked for, so a cancelled or refused answer leaves it
// on with the previous shift. Switching it off returns early and keeps ReverseShift for the next
// time.
void TMainForm::Reversepseudosection1Click(TObject*) {
  Reversepseudosection1->SetChecked(!Reversepseudosection1->GetChecked());
  Survey.ReverseProfile = Reversepseudosection1->GetChecked();
  if (!Survey.ReverseProfile) return;
  const std::string current = Supermath2d::FloatToStrDec(0, 1, Survey.ReverseShift);
  const std::string answer = Dialogs::InputBox("Pseudosection shift", "", current);
  // A cancelled or unchanged answer keeps the shift exactly (its text may be rounded).
  if (answer == current) return;
  const auto shift = DialogFields::NumberOfText(answer);
  // The unset marker as a shift would move every position by it at the next analysis.
  if (!shift || *shift == NoValue) {
    Dialogs::ShowMessage("\"" + answer + "\" is not a number; the pseudosection shift stays " + current + ".");
    return;
  }
  Survey.ReverseShift = *shift;
}

void TMainForm::Realtopocoordinates1Click(TObject*) {
  // Without topography neither the tick nor the survey flag changes.
  if (Survey.Topography.empty()) return;
  Realtopocoordinates1->SetChecked(!Realtopocoordinates1->GetChecked());
  Survey.RealTopoCoordinates = Realtopocoordinates1->GetChecked();
  TChartAxis* axis = PolygonChart1->LeftAxis();
  if (Survey.RealTopoCoordinates) {
    double top = axis->LabelOffset;
    for (const complexM& point : Survey.Topography) top = std::max(top, point.z);
    // Only the axis labels' offset is set. Starting from 0, points at z 120 and 135 make top 135
    // and the offset -135.
    axis->LabelOffset = -top;
  } else {
    axis->LabelOffset = 0.0;
  }
  PolygonChart1->Invalidate();
}

// The tick and the survey flag change together, because Advanced1Click later sets the tick from
// the flag.
void TMainForm::Extendednodes1Click(TObject*) {
  Extendednodes1->SetChecked(!Extendednodes1->GetChecked());
  Survey.ExtendedNodes = Extendednodes1->GetChecked();
}

// The tick itself holds this choice; unlike the other switches, it is not copied to Survey here.
void TMainForm::Openinmodelingmode1Click(TObject*) {
  Openinmodelingmode1->SetChecked(!Openinmodelingmode1->GetChecked());
}
