// The data-source editor for functions.
#include "chart/editors/PlotFuncEdit.h"

#include <algorithm>

#include "chart/editors/PlotBaseFuncEdit.h"
#include "chart/editors/PlotSelectList.h"
#include "chart/engine/Chart.h"
#include "platform/rtl/FreeGuard.h"

using PlotPenDlg::PlaceControl;

namespace {
// Edits where a series gets its values: copied from other series or calculated by a function.
// CBSourcesChange fits the tabs and the parameter form to the chosen type, and FillSourceLists
// offers the possible sources in a combo and a two-sided list. The choices wait for BApplyClick,
// which checks them, sets the function and then writes the sources. The lists hold plain series
// pointers, so Notification and PlotEvent keep them in step with series that come and go.
constexpr const char* CopyText = "Copy";

// A gallery description on one line.
std::string OneLine(std::string Text) {
  // Each character is replaced on its own, so a "\r\n" pair becomes two spaces.
  std::replace_if(Text.begin(), Text.end(), [](char C) { return C == '\r' || C == '\n'; }, ' ');
  return Text;
}

void RemoveObject(TStrings* Items, const TObject* Object) {
  // Runs backwards, so that deleting a row does not shift the rows still to be tested.
  for (int32_t i = Items->Count() - 1; i >= 0; --i)
    if (Items->Objects(i) == Object) Items->Delete(i);
}
}  // namespace

KV_CLASS_IMPL(TPlotFuncEditor, TBaseSourceEditor) {}

TPlotFuncEditor::TPlotFuncEditor(TComponent* Owner) : TBaseSourceEditor(Owner) {
  LLabel->SetCaption("&Functions:");
  PageControl1 = PlaceControl<TPageControl>(this, "PageControl1", 0, 32, 340, 168);
  PageControl1->SetAlign(TAlign::alClient);
  const auto Tab = [this](const char* Name, const char* Caption) {
    auto* T = Create<TTabSheet>(this);
    T->SetName(Name);
    T->SetCaption(Caption);
    T->SetPageControl(PageControl1);
    return T;
  };
  TabSource = Tab("TabSource", "Source Series");
  TabOptions = Tab("TabOptions", "Options");
  PanSingle = PlaceControl<TPanel>(this, TabSource, "PanSingle", 0, 0, 332, 140);
  PanSingle->SetAlign(TAlign::alClient);
  PanSingle->SetCaption("");
  PanSingle->BevelOuter = TPanelBevel::bvNone;
  Label1 = PlaceControl<TLabel>(this, PanSingle, "Label1", 8, 12, 50, 13);
  Label1->SetCaption("&Series:");
  CBSingle = PlaceControl<TComboFlat>(this, PanSingle, "CBSingle", 64, 8, 170, 21);
  CBSingle->Style = TComboBoxStyle::csDropDownList;
  Label1->FocusControl = CBSingle;
  BNone = PlaceControl<TButton>(this, PanSingle, "BNone", 242, 6, 75, 25);
  BNone->SetCaption("&None");
  BNone->SetEnabled(false);
  LValues = PlaceControl<TLabel>(this, PanSingle, "LValues", 8, 44, 50, 13);
  LValues->SetCaption("&Values:");
  CBValues = PlaceControl<TComboFlat>(this, PanSingle, "CBValues", 64, 40, 170, 21);
  CBValues->Style = TComboBoxStyle::csDropDownList;
  CBValues->SetEnabled(false);
  LValues->FocusControl = CBValues;
  // Both timers work as one-shots: they start disabled, are enabled when a page needs selecting
  // again, and switch themselves off in their handlers.
  for (TTimer** T : {&Timer1, &Timer2}) {
    *T = Create<TTimer>(this);
    (*T)->SetInterval(1);
    (*T)->SetEnabled(false);
  }
  Timer1->SetName("Timer1");
  Timer2->SetName("Timer2");

  // The list is sorted, so its row numbers do not match FTypes; the function class is found by its
  // text instead.
  CBSources->Items()->SetSorted(true);
  CBSources->Items()->Add(CopyText);
  const TPlotSeriesTypes& Types = Chart::SeriesTypes();
  for (int32_t i = 0; i < Types.Count(); ++i) {
    const TPlotSeriesType* T = Types.TypeAt(i);
    // Only types with a function class and no series class are offered. A function class
    // registered more than once is listed once, under its first description.
    if (!T->FunctionClassRef || T->SeriesClassRef) continue;
    if (std::any_of(FTypes.begin(), FTypes.end(), [T](const auto& E) { return E.second == T->FunctionClassRef; }))
      continue;
    FTypes.emplace_back(OneLine(T->Description()), T->FunctionClassRef);
    CBSources->Items()->Add(FTypes.back().first);
  }

  OnShow = [this](TObject* S) { FormShow(S); };
  CBSingle->OnChange = [this](TObject* S) { CBSingleChange(S); };
  BNone->OnClick = [this](TObject* S) { BNoneClick(S); };
  CBValues->OnChange = [this](TObject* S) { CBValuesChange(S); };
  BApply->OnClick = [this](TObject* S) { BApplyClick(S); };
  Timer1->SetOnTimer([this](TObject* S) { Timer1Timer(S); });
  Timer2->SetOnTimer([this](TObject* S) { Timer2Timer(S); });
}

void TPlotFuncEditor::BeforeDestruction() {
  // Leaves the chart's listeners before destruction, so the chart does not go on sending events to
  // a freed form.
  ListenTo(nullptr);
  TBaseSourceEditor::BeforeDestruction();
}

void TPlotFuncEditor::Notification(TComponent* Component, TOperation Operation) {
  TBaseSourceEditor::Notification(Component, Operation);
  if (Operation != TOperation::opRemove || !dynamic_cast<TChartSeries*>(Component)) return;
  // A freed series leaves every list that offers it.
  const bool WasChosen = CBSingle->GetItemIndex() >= 0 && CBSingle->Items()->Objects(CBSingle->GetItemIndex()) == Component;
  RemoveObject(CBSingle->Items(), Component);
  if (TSelectListForm* L = FSelector.Get()) {
    RemoveObject(L->FromList->Items(), Component);
    RemoveObject(L->ToList->Items(), Component);
    L->EnableButtons();
  }
  // The combo's dependents are reset directly and not through CBSingleChange, which would light
  // "&Apply".
  if (WasChosen) {
    CBSingle->SetItemIndex(-1);
    CBValues->Items()->Clear();
    CBValues->SetEnabled(false);
    BNone->SetEnabled(false);
  }
}

// A null result stands for "Copy" as well as for no selection; callers treat both as having no
// function.
TClass TPlotFuncEditor::ChosenFunctionClass() const {
  const int32_t I = CBSources->GetItemIndex();
  if (I < 0) return nullptr;
  const std::string Text = CBSources->Items()->Strings(I);
  for (const auto& [Description, Class] : FTypes)
    if (Description == Text) return Class;
  return nullptr;
}

void TPlotFuncEditor::ListenTo(TCustomAxisPanel* Chart) {
  // Showing the form again for the same chart must not add this listener a second time.
  if (FListened.Get() == Chart) return;
  if (TCustomAxisPanel* Old = FListened.Get()) Old->RemoveListener(this);
  FListened = Chart;
  if (Chart) Chart->AddListener(this);
}

void TPlotFuncEditor::FormShow(TObject* Sender) {
  TBaseSourceEditor::FormShow(Sender);
  PageControl1->SetActivePage(TabSource);
  TChartSeries* S = TheSeries();
  ListenTo(S ? dynamic_cast<TCustomAxisPanel*>(S->GetParentChart()) : nullptr);
  // FormShow can run more than once, so the selector of an earlier showing is freed before a new
  // one is embedded.
  if (TSelectListForm* Old = FSelector.Get()) Old->Free();
  auto* L = Create<TSelectListForm>(this);
  FSelector = L;
  L->FromList->SetHeight(L->FromList->GetHeight() - 5);
  L->ToList->SetHeight(L->ToList->GetHeight() - 5);
  L->SetHeight(L->GetHeight() - 8);
  L->SetAlign(TAlign::alClient);
  // Moving a source only waits for "&Apply"; the parameter form stays as typed.
  L->OnChange = [this](TObject* Sender) { TBaseSourceEditor::CBSourcesChange(Sender); };
  PlotPenDlg::EmbedEditorForm(L, TabSource, S);
  PlotProcs::TranslateControl(L);
  if (!S) return;
  FillSourceLists();
  const TPlotFunction* F = S->GetFunction();
  // Starts on "Copy" and stays there when the series has no function, or one whose class is not in
  // FTypes.
  int32_t Index = CBSources->Items()->IndexOf(CopyText);
  if (F)
    for (const auto& [Description, Class] : FTypes)
      if (Class == F->ClassType()) Index = CBSources->Items()->IndexOf(Description);
  CBSources->SetItemIndex(Index);
  CBSourcesChange(CBSources);
  // Only a series with neither a function nor a data source opens with "&Apply" lit.
  BApply->SetEnabled(!F && !S->GetDataSource());
  L->EnableButtons();
}

// Rebuilds the source lists, either from the series itself or from what the user has picked so
// far. Leaving is kept out of them even if its owner still holds it.
void TPlotFuncEditor::FillSourceLists(TChartSeries* Leaving, bool KeepChoices) {
  TChartSeries* S = TheSeries();
  TSelectListForm* L = FSelector.Get();
  if (!S || !L) return;
  // What the lists show as chosen: the series' sources, or what the user
  // chose since (kept when the chart's series change).
  std::vector<TChartSeries*> Picks;
  TChartSeries* Single = nullptr;
  std::string Values = S->MandatoryList()->GetValueSource();
  // The picks have to be copied out here, before the lists that hold them are cleared below.
  if (KeepChoices) {
    for (int32_t i = 0; i < L->ToList->Items()->Count(); ++i)
      Picks.push_back(static_cast<TChartSeries*>(L->ToList->Items()->Objects(i)));
    if (const int32_t I = CBSingle->GetItemIndex(); I >= 0)
      Single = static_cast<TChartSeries*>(CBSingle->Items()->Objects(I));
    Values = CBValues->GetItemIndex() >= 0 ? CBValues->Items()->Strings(CBValues->GetItemIndex()) : std::string();
  } else {
    for (TComponent* C : S->DataSources().Items())
      if (auto* Source = dynamic_cast<TChartSeries*>(C)) Picks.push_back(Source);
    Single = dynamic_cast<TChartSeries*>(S->GetDataSource());
  }
  std::erase(Picks, Leaving);
  if (Single == Leaving) Single = nullptr;
  CBSingle->Items()->Clear();
  L->FromList->Items()->Clear();
  L->ToList->Items()->Clear();
  auto* Chart = dynamic_cast<TCustomAxisPanel*>(S->GetParentChart());
  // Candidates are the series owned by the same component as S, narrowed by the chart's test or,
  // without a chart, by S itself. With candidates A, B, C and B picked, the combo offers all
  // three, the left list A and C, and the right list B.
  if (TComponent* Form = S->Owner())
    for (int32_t i = 0; i < Form->ComponentCount(); ++i) {
      auto* C = dynamic_cast<TChartSeries*>(Form->Components(i));
      if (!C || C == Leaving || C->ComponentState.Contains(TComponentStateItem::csDestroying)) continue;
      if (!(Chart ? Chart->IsValidDataSource(S, C) : S->AcceptsDataSource(C))) continue;
      const std::string Text = PlotEngine::SeriesTitleOrName(C);
      // Ensures that Notification is called when this series is freed, so that its pointer is
      // taken out of the lists.
      FreeNotification(C);
      CBSingle->Items()->AddObject(Text, C);
      if (std::find(Picks.begin(), Picks.end(), C) == Picks.end()) L->FromList->Items()->AddObject(Text, C);
    }
  for (TChartSeries* Source : Picks) {
    FreeNotification(Source);
    L->ToList->Items()->AddObject(PlotEngine::SeriesTitleOrName(Source), Source);
  }
  const int32_t Index = Single ? CBSingle->Items()->IndexOfObject(Single) : -1;
  // FLoading lets CBSingleChange refill the value names without lighting "&Apply", since nothing
  // was changed by the user.
  FLoading = true;
  CBSingle->SetItemIndex(Index);
  CBSingleChange(CBSingle);
  FLoading = false;
  if (Index >= 0) {
    // CBSingleChange has just selected the first value list, so the remembered name is put back
    // here. A name the source does not have falls back to the first entry.
    const int32_t Value = CBValues->Items()->IndexOf(Values);
    CBValues->SetItemIndex(Value >= 0 ? Value : (CBValues->Items()->Count() > 0 ? 0 : -1));
  }
  L->EnableButtons();
}

void TPlotFuncEditor::CBSourcesChange(TObject* Sender) {
  TBaseSourceEditor::CBSourcesChange(Sender);
  TChartSeries* S = TheSeries();
  const TClass C = ChosenFunctionClass();
  TabOptions->SetTabVisible(C != nullptr);
  if (TForm* Old = FParamForm.Get()) {
    // The reference is dropped before the form is freed, so nothing running meanwhile finds a form
    // that is going away.
    FParamForm.Reset();
    Old->Free();
  }
  if (C) {
    // A temporary function without an owner, made only to read the editor form's name and the
    // source flags of the type; it is freed at the end of this block.
    TOwned<TPlotFunction> Sample(static_cast<TPlotFunction*>(C->CreateInstance(nullptr)));
    const std::string FormName = Sample->EditorFormName();
    const bool NoSource = Sample->NeedsNoSource;
    PanSingle->SetVisible(Sample->OneSourceOnly && !NoSource);
    LValues->SetVisible(!Sample->FixedValueList);
    CBValues->SetVisible(!Sample->FixedValueList);
    const TClass FormClass = FormName.empty() ? nullptr : ClassInfo::GetClass(FormName);
    if (FormClass && FormClass->InheritsFrom(TForm::StaticClass()) && FormClass->CanCreate()) {
      TPlotFunction* Current = S ? S->GetFunction() : nullptr;
      // Another type is only shown here: its function is made on "&Apply".
      TPlotFunction* Edited = Current && Current->ClassType() == C ? Current : nullptr;
      auto* F = static_cast<TForm*>(FormClass->CreateInstance(this));
      if (auto* B = dynamic_cast<TBaseFunctionEditor*>(F)) {
        B->NewFunctionClass = C;
        B->NewFunctionSeries = S;
      }
      F->SetAlign(TAlign::alClient);
      PlotProcs::TranslateControl(F);
      FParamForm = F;
      PlotPenDlg::EmbedEditorForm(F, TabOptions, Edited);
    } else {
      TabOptions->SetTabVisible(false);
    }
    if (NoSource) {
      TabOptions->SetTabVisible(true);
      // The options page is made active before the source tab is hidden, so the active page is not
      // the one that disappears. The tab is shown even if no parameter form was found.
      PageControl1->SetActivePage(TabOptions);
      TabSource->SetTabVisible(false);
    } else {
      TabSource->SetTabVisible(true);
    }
    // Opens on the parameters when the sources are already settled, either because the series has
    // one or because the function needs none.
    if (FParamForm && ((S && S->GetDataSource()) || NoSource)) Timer1->SetEnabled(true);
  } else {
    TabSource->SetTabVisible(true);
    PanSingle->SetVisible(false);
  }
  if (TSelectListForm* L = FSelector.Get()) {
    // The select list and the single-source panel take turns on the same tab. "Copy" hides the
    // panel and so uses the list.
    L->SetVisible(!PanSingle->GetVisible());
    if (L->GetVisible()) Timer2->SetEnabled(true);
  }
}

void TPlotFuncEditor::CBSingleChange(TObject*) {
  if (!FLoading) BApply->SetEnabled(true);
  CBValues->Items()->Clear();
  const int32_t I = CBSingle->GetItemIndex();
  auto* Source = I >= 0 ? dynamic_cast<TChartSeries*>(CBSingle->Items()->Objects(I)) : nullptr;
  CBValues->SetEnabled(Source != nullptr);
  BNone->SetEnabled(Source != nullptr);
  if (!Source) return;
  // Starts at 1, so the source's first value list is not offered: a source with three lists gives
  // two names.
  for (int32_t i = 1; i < Source->ValueLists().Count(); ++i)
    CBValues->Items()->Add(Source->ValueLists().Get(i)->GetName());
  CBValues->SetItemIndex(CBValues->Items()->Count() > 0 ? 0 : -1);
}

void TPlotFuncEditor::BNoneClick(TObject* Sender) {
  CBSingle->SetItemIndex(-1);
  CBSingleChange(Sender);
}

void TPlotFuncEditor::CBValuesChange(TObject*) { BApply->SetEnabled(true); }

// Reads whichever control is showing, so the result has at most one series for the panel and any
// number, in list order, for the select list.
std::vector<TChartSeries*> TPlotFuncEditor::ChosenSources() const {
  std::vector<TChartSeries*> Sources;
  if (PanSingle->GetVisible()) {
    if (const int32_t I = CBSingle->GetItemIndex(); I >= 0)
      Sources.push_back(static_cast<TChartSeries*>(CBSingle->Items()->Objects(I)));
  } else if (TSelectListForm* L = FSelector.Get()) {
    for (int32_t i = 0; i < L->ToList->Items()->Count(); ++i)
      Sources.push_back(static_cast<TChartSeries*>(L->ToList->Items()->Objects(i)));
  }
  return Sources;
}

void TPlotFuncEditor::ReplaceFunction(TChartSeries* S) {
  const TClass C = ChosenFunctionClass();
  if (!C) {
    S->SetFunction(nullptr);
    return;
  }
  // A function of the same type is kept, so values that the parameter form has applied to it are
  // not lost.
  if (S->GetFunction() && S->GetFunction()->ClassType() == C) return;
  // The parameter form made the new function when it applied its values.
  auto* Form = dynamic_cast<TBaseFunctionEditor*>(FParamForm.Get());
  TPlotFunction* Made = Form ? Form->TheFunction() : nullptr;
  // The form's function is taken only if it has the chosen class and is free or already belongs to
  // S. Otherwise a new one of that class is made.
  if (Made && Made->ClassType() == C && (!Made->ParentSeries() || Made->ParentSeries() == S))
    S->SetFunction(Made);
  else
    Chart::MakeSeriesFunction(S, C);
}

void TPlotFuncEditor::WriteSources(TChartSeries* S, const std::vector<TChartSeries*>& Sources) {
  if (PanSingle->GetVisible()) {
    if (Sources.empty()) {
      S->SetDataSource(nullptr);
      S->MandatoryList()->SetValueSource("");
      return;
    }
    S->SetDataSource(Sources.front());
    const int32_t V = CBValues->GetItemIndex();
    // The value name is cleared when the function fixes its own value list and the combo is
    // therefore hidden.
    S->MandatoryList()->SetValueSource(CBValues->GetVisible() && V >= 0 ? CBValues->Items()->Strings(V) : "");
    return;
  }
  if (Sources.empty()) {
    S->SetDataSource(nullptr);
    return;
  }
  // The old sources are removed first, so the series ends up with exactly the chosen ones in the
  // order of the list.
  S->DataSources().Clear();
  for (TChartSeries* Source : Sources) S->AddDataSource(Source);
}

void TPlotFuncEditor::BApplyClick(TObject*) {
  TChartSeries* S = TheSeries();
  if (!S) return;
  const std::vector<TChartSeries*> Sources = ChosenSources();
  // Everything is checked before anything is written: a refused source or
  // a bad parameter leaves the series as it was and "&Apply" lit.
  try {
    for (TChartSeries* Source : Sources) {
      if (auto* Chart = dynamic_cast<TCustomAxisPanel*>(S->GetParentChart()))
        Chart->CheckCircularSource(Source, S);
      else
        PlotEngine::CheckCircularSource(Source, S);
    }
  } catch (const Exception& E) {
    PlotEngine::ShowErrorMessage(E.what());
    return;
  }
  // The parameter form applies its values when asked to close. A refusal stops here, before the
  // function or the sources of S are replaced.
  if (TForm* P = FParamForm.Get(); P && P->OnCloseQuery && !P->CloseQuery()) return;
  {
    S->BeginUpdate();
    // Ends the update on leaving the block, including the return in the catch below, so
    // BeginUpdate stays paired. CheckDataSource then runs after the update has ended.
    struct TEndUpdate {
      TChartSeries* Series;
      ~TEndUpdate() { Series->EndUpdate(); }
    } EndUpdate{S};
    // The function goes first: the sources it takes are judged by it.
    ReplaceFunction(S);
    try {
      WriteSources(S, Sources);
    } catch (const Exception& E) {
      PlotEngine::ShowErrorMessage(E.what());
      return;
    }
  }
  S->CheckDataSource();
  BApply->SetEnabled(false);
}

void TPlotFuncEditor::ReselectPage(TPageControl* Control, TTabSheet* Page) {
  // Clearing the page first makes the next call a real change even when Page was already active.
  Control->SetActivePage(nullptr);
  Control->SetActivePage(Page);
}

void TPlotFuncEditor::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  ReselectPage(PageControl1, TabOptions);
}

void TPlotFuncEditor::Timer2Timer(TObject*) {
  Timer2->SetEnabled(false);
  ReselectPage(PageControl1, TabSource);
}

void TPlotFuncEditor::PlotEvent(TPlotEvent& Event) {
  if (ComponentState.Contains(TComponentStateItem::csDestroying)) return;
  auto* E = dynamic_cast<TPlotSeriesEvent*>(&Event);
  if (!E || (E->Event != 0 && E->Event != 1 && E->Event != 4)) return;
  // An event about the edited series itself only turns "&Apply" off. For another series the lists
  // are rebuilt with the user's picks kept, and event 1 passes that series as the one leaving.
  if (E->Series && E->Series == TheSeries())
    BApply->SetEnabled(false);
  else
    FillSourceLists(E->Event == 1 ? E->Series : nullptr, true);
}
