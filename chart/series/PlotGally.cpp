// The tabbed gallery dialog and the gallery entry points of the chart library.
#include "chart/series/PlotGally.h"
#include "chart/series/PlotPenDlg.h"

#include <algorithm>
#include <vector>

#include "chart/engine/GalleryHooks.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/PlotFunci.h"
#include "chart/series/PlotGalleryAlternate.h"

namespace {
// The two captions double as keys: HideFunctions, TabTypesChange and TabPagesChange recognise the
// functions tab by its text, not by its index.
const char* const SeriesTab = "Series";
const char* const FunctionsTab = "Functions";

}  // namespace

KV_CLASS_IMPL(TPlotGallery, TForm) {}

// Builds the form in code: TabPages sits inside TabTypes and the gallery panel inside TabPages, so
// one panel serves every combination of tabs. The tabs for the pages are not made here but by
// TabTypesChange, which FormShow calls.
TPlotGallery::TPlotGallery(TComponent* Owner) : TForm(Owner) {
  SetName("PlotGallery");
  SetCaption("Chart Gallery");
  Position = TPosition::poScreenCenter;
  SetClientWidth(417);
  SetClientHeight(355);
  P1 = PlotPenDlg::PlaceControl<TPanel>(this, this, "P1", 0, 309, 417, 46);
  P1->SetAlign(TAlign::alBottom);
  P1->SetCaption("");
  CB3D = PlotPenDlg::PlaceControl<TCheckBox>(this, P1, "CB3D", 8, 14, 50, 17);
  CB3D->SetCaption("&3D");
  CB3D->SetChecked(true);
  CBSmooth = PlotPenDlg::PlaceControl<TCheckBox>(this, P1, "CBSmooth", 64, 14, 80, 17);
  CBSmooth->SetCaption("&Smooth");
  BOk = PlotPenDlg::PlaceControl<TButton>(this, P1, "BOk", 250, 10, 75, 25);
  BOk->SetCaption("OK");
  BOk->Default = true;
  BOk->ModalResult = mrOk;
  BCancel = PlotPenDlg::PlaceControl<TButton>(this, P1, "BCancel", 334, 10, 75, 25);
  BCancel->SetCaption("Cancel");
  BCancel->Cancel = true;
  BCancel->ModalResult = mrCancel;
  TabTypes = PlotPenDlg::PlaceControl<TTabControl>(this, this, "TabTypes", 0, 0, 417, 309);
  TabTypes->SetAlign(TAlign::alClient);
  TabTypes->HotTrack = true;
  TabTypes->Tabs()->Add(SeriesTab);
  TabTypes->Tabs()->Add(FunctionsTab);
  TabPages = PlotPenDlg::PlaceControl<TTabControl>(this, TabTypes, "TabPages", 0, 0, 400, 280);
  TabPages->SetAlign(TAlign::alClient);
  TabPages->HotTrack = true;
  ChartGalleryPanel1 = Create<TChartGalleryPanel>(this);
  ChartGalleryPanel1->SetName("ChartGalleryPanel1");
  ChartGalleryPanel1->SetParent(TabPages);
  ChartGalleryPanel1->BevelOuter = TPanelBevel::bvNone;
  ChartGalleryPanel1->SetAlign(TAlign::alClient);
  ChartGalleryPanel1->SetBounds(0, 0, 396, 256);
  SetActiveControl(BOk);

  // The handlers are attached last because they use the tabs, check boxes and gallery panel, which
  // must all exist by then.
  OnShow = [this](TObject* S) { FormShow(S); };
  TabTypes->OnChange = [this](TObject* S) { TabTypesChange(S); };
  TabPages->OnChange = [this](TObject* S) { TabPagesChange(S); };
  CB3D->OnClick = [this](TObject*) { ChartGalleryPanel1->SetView3D(CB3D->GetChecked()); };
  CBSmooth->OnClick = [this](TObject*) {
    ChartGalleryPanel1->SetSmooth(CBSmooth->GetChecked());
    // The choice is also stored as an editor setting, whereas the 3D check box only changes the
    // panel.
    PlotProcs::WriteEditorBool("SmoothGallery", CBSmooth->GetChecked());
  };
  // A chart reported by OnSelectedChart closes the dialog with the same result as the OK button.
  ChartGalleryPanel1->OnSelectedChart = [this](TObject*) { SetModalResult(mrOk); };
}

void TPlotGallery::HideFunctions() {
  const int32_t I = TabTypes->Tabs()->IndexOf(FunctionsTab);
  if (I >= 0) TabTypes->Tabs()->Delete(I);
  ChartGalleryPanel1->FunctionsMode = false;
}

// Fills the tabs each time the form is shown, so whatever the caller sets between construction and
// ShowModal, such as a removed functions tab, is taken into account.
void TPlotGallery::FormShow(TObject*) {
  CBSmooth->SetChecked(ChartGalleryPanel1->GetSmooth());
  TabTypes->SetTabIndex(0);
  TabTypesChange(TabTypes);
  PlotProcs::TranslateControl(this);
}

// Rebuilds the page tabs from the registered types that belong to the current upper tab, then
// passes on to TabPagesChange to fill the panel.
void TPlotGallery::TabTypesChange(TObject*) {
  const int32_t T = TabTypes->GetTabIndex();
  const bool Functions = T >= 0 && TabTypes->Tabs()->Strings(T) == FunctionsTab;
  std::vector<std::string> Pages;
  TPlotSeriesTypes& Types = Chart::SeriesTypes();
  for (int32_t i = 0; i < Types.Count(); ++i) {
    const TPlotSeriesType* Type = Types.TypeAt(i);
    // Skips types without sample series or a page name, and those of the other tab: a type with a
    // function class belongs to Functions, one without to Series.
    if (Type->SampleSeriesCount < 1 || !Type->PageName || (Type->FunctionClassRef != nullptr) != Functions) continue;
    // Each page name is kept once, in the order in which its first type was registered.
    if (std::find(Pages.begin(), Pages.end(), *Type->PageName) == Pages.end()) Pages.push_back(*Type->PageName);
  }
  const auto Standard = std::find(Pages.begin(), Pages.end(), std::string("Standard"));
  // This is a swap, not a shift: A, B, Standard becomes Standard, B, A.
  if (Standard != Pages.end() && Standard != Pages.begin()) std::iter_swap(Pages.begin(), Standard);
  TabPages->Tabs()->Clear();
  for (const std::string& P : Pages) TabPages->Tabs()->Add(P);
  // With no pages the index is -1, which makes TabPagesChange clear the panel.
  TabPages->SetTabIndex(Pages.empty() ? -1 : 0);
  TabPagesChange(TabPages);
}

// Hands the functions mode and the 3D setting to the panel first, then builds the charts of the
// chosen page.
void TPlotGallery::TabPagesChange(TObject*) {
  const int32_t T = TabTypes->GetTabIndex();
  ChartGalleryPanel1->FunctionsMode = T >= 0 && TabTypes->Tabs()->Strings(T) == FunctionsTab;
  ChartGalleryPanel1->SetView3D(CB3D->GetChecked());
  const int32_t P = TabPages->GetTabIndex();
  if (P < 0)
    ChartGalleryPanel1->Charts().Clear();
  else
    ChartGalleryPanel1->CreateChartsForPage(TabPages->Tabs()->Strings(P));
}

namespace PlotGally {

namespace {
// Runs the tabbed dialog modally. View3D is both input and output, and is left as it was when the
// dialog is cancelled.
bool ShowPlotGallery(TComponent* Owner, TChartSeries* Existing, bool ShowFunctions, int32_t& SubIndex,
                     bool CheckCompatibility, TClass& FunctionClass, bool& View3D, TClass& SeriesClass) {
  auto* D = Create<TPlotGallery>(Owner);
  D->Position = Owner ? TPosition::poOwnerFormCenter : TPosition::poScreenCenter;
  D->CB3D->SetChecked(View3D);
  D->ChartGalleryPanel1->ReferenceSeries = Existing;
  // Must come before ShowModal, since FormShow builds the pages from the tabs that are left.
  if (!ShowFunctions) D->HideFunctions();
  D->ChartGalleryPanel1->CheckCompatibility = CheckCompatibility;
  bool Ok = D->ShowModal() == mrOk;
  if (Ok) {
    // OK without a usable selection counts as a cancel. The results are read here because the
    // panel goes away with the form.
    Ok = D->ChartGalleryPanel1->GetSelectedType(SeriesClass, FunctionClass, SubIndex) && SeriesClass;
    // Stays 3D only if both the check box and the picked chart are 3D; a flat sample gives false
    // even with the box checked.
    if (Ok) View3D = D->CB3D->GetChecked() && D->ChartGalleryPanel1->GetSelectedChart()->GetView3D();
  }
  D->Free();
  return Ok;
}
}  // namespace

bool GallerySelect(TComponent* Owner, TChartSeries* Existing, bool ShowFunctions, int32_t& SubIndex,
                   bool CheckCompatibility, TClass& FunctionClass, bool& View3D, TClass& SeriesClass) {
  // A stored GalleryMode other than 0 opens the alternate form; without a stored value the tabbed
  // dialog is used.
  if (PlotProcs::ReadEditorInteger("GalleryMode", 0) != 0)
    return PlotGalleryAlternate::ShowGalleryForm(Owner, Existing, SubIndex, CheckCompatibility, FunctionClass, View3D,
                                                 SeriesClass);
  return ShowPlotGallery(Owner, Existing, ShowFunctions, SubIndex, CheckCompatibility, FunctionClass, View3D,
                         SeriesClass);
}

// Returns the new series, or null when there is no chart, the pick is cancelled or nothing needs
// changing. Swapping it for Existing is left to the caller.
TChartSeries* SeriesFromGallery(TComponent* Owner, TChartSeries* Existing, TCustomAxisPanel* Chart,
                                int32_t& SubIndex, bool CheckCompatibility, bool NewSeries) {
  if (!Chart) return nullptr;
  bool View3D = Chart->GetView3D();
  TClass SeriesClass = nullptr, FunctionClass = nullptr;
  if (!GallerySelect(Owner, Existing, NewSeries, SubIndex, CheckCompatibility, FunctionClass, View3D, SeriesClass))
    return nullptr;
  Chart->SetView3D(View3D);
  // When changing a type, picking the same class without a sub-style (-1) makes no new series,
  // though the chart has already taken the 3D setting.
  if (!NewSeries && Existing && SeriesClass == Existing->ClassType() && SubIndex == -1) return nullptr;
  // A replacement gets the same owner as the series it stands in for.
  TComponent* SeriesOwner = Existing ? Existing->Owner() : Chart->Owner();
  // Chart before the double colon names the library scope, not the parameter, because such a
  // lookup ignores variables.
  TChartSeries* Made = Chart::MakeSeries(SeriesOwner, Chart, SeriesClass, FunctionClass);
  if (SubIndex != -1) Made->ApplyGalleryVariant(Made, SubIndex);
  return Made;
}

void ChangeSeriesTypeGallery(TComponent* Owner, TChartSeries*& Series) {
  if (!Series) return;
  // The cast gives null if the parent is not an axis panel; SeriesFromGallery then returns null
  // before opening a dialog, and Series stays unchanged.
  auto* Chart = dynamic_cast<TCustomAxisPanel*>(Series->GetParentChart());
  int32_t SubIndex = 0;
  TChartSeries* Made = SeriesFromGallery(Owner, Series, Chart, SubIndex, true, false);
  if (!Made) return;
  TChartSeries* Old = Series;
  Chart::SwapInSeries(Old, Made);
  // Series is the caller's own pointer, so it must be moved on to the replacement.
  Series = Made;
  if (SubIndex != -1) Made->ApplyGalleryVariant(Made, SubIndex);
}

TChartSeries* NewSeriesHook(TComponent* Owner, TCustomAxisPanel* Chart, TChartSeries* Existing) {
  int32_t SubIndex = 0;
  return Chart ? SeriesFromGallery(Owner, Existing, Chart, SubIndex, false, true) : nullptr;
}

TClass ChangeTypeHook(TComponent* Owner, TChartSeries*& Series) {
  TChartSeries* Before = Series;
  ChangeSeriesTypeGallery(Owner, Series);
  // A changed pointer is the sign that a replacement took place, as ChangeSeriesTypeGallery itself
  // returns nothing.
  return Series != Before && Series ? Series->ClassType() : nullptr;
}

namespace {
// Number of Initialization calls not yet matched by Finalization.
int Installed = 0;
}

void Initialization() {
  if (Installed++ > 0) return;
  PlotFunci::Initialization();
  Chart::NewSeriesFromGalleryHook = NewSeriesHook;
  Chart::ChangeSeriesTypeHook = ChangeTypeHook;
}

void Finalization() {
  // Only the last matching call clears the hooks: after two Initialization calls the first
  // Finalization lowers the count to 1 and returns, the second reaches 0 and goes on. The test for
  // 0 keeps surplus calls from making the count negative.
  if (Installed == 0 || --Installed > 0) return;
  Chart::NewSeriesFromGalleryHook = nullptr;
  Chart::ChangeSeriesTypeHook = nullptr;
}

}  // namespace PlotGally
