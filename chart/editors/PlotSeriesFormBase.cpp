// The common part of the series editor forms.
#include "chart/editors/PlotSeriesFormBase.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/editors/PlotEdiSeri.h"
#include "chart/engine/PlotEngine_Series.h"
#include "platform/rtl/SysUtils.h"

// Moves values between a series and the controls of its editor form. FormShow takes the edited
// series and loads path rows, bound rows, bound texts and lastly the derived form's own controls,
// with writes blocked throughout. Later a user change arrives in DispatchRow, which writes a bound
// row through its accessor and then runs the form's rule. Sub-editors are kept by caption with
// weak references, so one freed elsewhere is noticed and can be made again.
KV_CLASS_IMPL(TSeriesFormBase, TEditorPage) {}

TSeriesFormBase::TSeriesFormBase(TComponent* Owner) : TEditorPage(Owner) {
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetAlign(TAlign::alClient);
  OnShow = [this](TObject* Sender) { FormShow(Sender); };
  // Bound rows are written only through this handler, so a derived form should add its rules in
  // RowRule and not replace OnRowChanged.
  OnRowChanged = [this](TEditorPage&, int32_t Row) { DispatchRow(Row); };
}

void TSeriesFormBase::BeforeDestruction() {
  for (auto& [Caption, Form] : FEmbedded) {
    TForm* F = Form.Get();
    // A form that is already gone or being destroyed by someone else must not be freed a second
    // time.
    if (!F || F->ComponentState.Contains(TComponentStateItem::csDestroying)) continue;
    // The sheet is fetched before the form is freed, since the form's parent cannot be asked
    // afterwards.
    auto* Sheet = dynamic_cast<TTabSheet*>(F->GetParent());
    F->Free();
    if (Sheet && !Sheet->ComponentState.Contains(TComponentStateItem::csDestroying)) Sheet->Free();
  }
  FEmbedded.clear();
  TEditorPage::BeforeDestruction();
}

// Without a series it returns early and FFilling keeps its value. As that starts out true, a form
// never shown for a series writes nothing.
void TSeriesFormBase::FormShow(TObject*) {
  if (GetParent()) SetAlign(TAlign::alClient);
  auto* Series = dynamic_cast<TChartSeries*>(Edited());
  if (!Series) return;
  FSeries = Series;
  FFilling = true;
  // The destructor clears the flag on every way out, so an exception while loading cannot leave
  // the form blocked for good.
  struct TEnd {
    bool& Filling;
    ~TEnd() { Filling = false; }
  } End{FFilling};
  LoadControls();
  // FFilling alone covers LoadControls above; here the loading state is added for the controls
  // filled by hand.
  Quietly([&] {
    LoadBoundRows();
    for (const auto& [Edit, Access] : FTexts) {
      const TPropValue V = Access.Get(Series);
      const auto* Text = std::get_if<std::string>(&V);
      Edit->SetText(Text ? *Text : std::string());
    }
    FillForm();
  });
}

// The destructor pairs EndLoading with BeginLoading even when Action throws.
void TSeriesFormBase::Quietly(const std::function<void()>& Action) {
  BeginLoading();
  struct TEnd {
    TSeriesFormBase& Form;
    ~TEnd() { Form.EndLoading(); }
  } End{*this};
  Action();
}

int32_t TSeriesFormBase::AddBoundRow(TEditorRow Row, TRowAccess Access) {
  // Without a path the row's value goes through Access, and the index ties the row to its accessor
  // in FBound.
  Row.Path.clear();
  const int32_t Index = AddRow(Row);
  FBound.emplace_back(Index, std::move(Access));
  return Index;
}

TEditorRow TSeriesFormBase::PartRow(TEditorRowKind Kind, const std::string& Caption,
                                    std::function<TObject*(TObject*)> Getter) {
  TEditorRow R = EditorRows::Make(Kind, Caption, "");
  R.Getter = std::move(Getter);
  return R;
}

namespace {
// Brings a variant to a whole number. Reals are clamped to the 32-bit range before rounding, so
// 3e9 gives 2147483647 and the cast cannot overflow; NaN, text and objects give 0.
int64_t AsInteger(const TPropValue& V) {
  if (const auto* I = std::get_if<int64_t>(&V)) return *I;
  if (const auto* B = std::get_if<bool>(&V)) return *B ? 1 : 0;
  if (const auto* D = std::get_if<double>(&V))
    return std::isnan(*D) ? 0 : static_cast<int64_t>(std::nearbyint(std::clamp(*D, -2147483648.0, 2147483647.0)));
  return 0;
}
}  // namespace

void TSeriesFormBase::LoadBoundRows() {
  TObject* Object = Edited();
  for (const auto& [Index, Access] : FBound) {
    TEditorRow& R = Row(Index);
    const TPropValue V = Access.Get(Object);
    // An accessor returns the empty variant when the object is not of its class; the control then
    // keeps what it shows.
    if (std::holds_alternative<std::monostate>(V)) continue;
    switch (R.Kind) {
      case TEditorRowKind::erCheck:
        static_cast<TCheckBox*>(R.Control)->SetChecked(AsInteger(V) != 0);
        break;
      case TEditorRowKind::erUpDown:
        // Clamping comes before the narrowing cast, so a value beyond 32 bits stops at the limit
        // and does not wrap to an unrelated number.
        R.UpDown->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(AsInteger(V), INT32_MIN, INT32_MAX)));
        break;
      case TEditorRowKind::erRealEdit:
        if (const auto* D = std::get_if<double>(&V)) static_cast<TEdit*>(R.Control)->SetText(SysUtils::FloatToStr(*D));
        break;
      case TEditorRowKind::erCombo:
      case TEditorRowKind::erRadio: {
        // A value that matches no item leaves -1, which clears the selection instead of showing a
        // wrong choice.
        int32_t Item = -1;
        for (size_t i = 0; i < R.Items.size(); ++i)
          if (R.Items[i].second == AsInteger(V)) Item = static_cast<int32_t>(i);
        if (R.Kind == TEditorRowKind::erCombo)
          static_cast<TComboFlat*>(R.Control)->SetItemIndex(Item);
        else
          static_cast<TRadioGroup*>(R.Control)->SetItemIndex(Item);
        break;
      }
      default:
        break;
    }
  }
}

// Writes the changed control to the edited object if the row is a bound one. Rows with a property
// path are not in FBound and pass through the loop untouched.
void TSeriesFormBase::DispatchRow(int32_t Index) {
  TObject* Object = Edited();
  if (Object && !Filling())
    for (const auto& [Bound, Access] : FBound) {
      if (Bound != Index) continue;
      TEditorRow& R = Row(Index);
      switch (R.Kind) {
        case TEditorRowKind::erCheck:
          Access.Set(Object, static_cast<TCheckBox*>(R.Control)->GetChecked());
          break;
        case TEditorRowKind::erUpDown:
          Access.Set(Object, static_cast<int64_t>(R.UpDown->GetPosition()));
          break;
        case TEditorRowKind::erRealEdit: {
          // A partly typed number waits for the next key.
          double D = 0;
          if (PlotSeriesFormBase::ReadReal(static_cast<TEdit*>(R.Control)->GetText(), D)) Access.Set(Object, D);
          break;
        }
        case TEditorRowKind::erCombo:
        case TEditorRowKind::erRadio: {
          const int32_t Item = R.Kind == TEditorRowKind::erCombo
                                   ? static_cast<TComboFlat*>(R.Control)->GetItemIndex()
                                   : static_cast<TRadioGroup*>(R.Control)->GetItemIndex();
          // With nothing selected the index is -1 and nothing is written. What is written is the
          // item's stored value, not its position.
          if (Item >= 0 && Item < static_cast<int32_t>(R.Items.size()))
            Access.Set(Object, static_cast<int64_t>(R.Items[static_cast<size_t>(Item)].second));
          break;
        }
        default:
          break;
      }
    }
  // This stands outside the loop so that path rows get their rule too, and after it so that the
  // rule sees the value just written.
  if (!Filling()) RowRule(Index);
}

TForm* TSeriesFormBase::EmbedOnce(const std::string& Caption, TClass FormClass, TObject* Edited,
                                  int32_t PageIndex) {
  // The lambda holds the arguments by reference, which works because the other overload calls it
  // before returning and keeps only its result.
  return EmbedOnce(Caption,
                   [&] { return PlotEdiSeri::InsertSeriesEditorTab(this, FormClass, Edited, Caption, PageIndex); });
}

TForm* TSeriesFormBase::EmbedOnce(const std::string& Caption, const std::function<TForm*()>& Make) {
  for (auto& [C, Form] : FEmbedded)
    if (C == Caption) {
      // A form freed since the last call is made again into the same entry, so a caption never
      // gets two entries. At first creation a null result is not stored, and the next call tries
      // again.
      if (!Form.Get()) Form = Make();
      return Form.Get();
    }
  TForm* F = Make();
  if (F) FEmbedded.emplace_back(Caption, WeakRef<TForm>(F));
  return F;
}

TForm* TSeriesFormBase::EmbeddedForm(const std::string& Caption) const {
  for (const auto& [C, Form] : FEmbedded)
    if (C == Caption) return Form.Get();
  return nullptr;
}

void TSeriesFormBase::BindText(TEdit* Edit, TRowAccess Access) {
  // The handler takes a copy of Set, because Access itself is moved into FTexts below, where
  // FormShow uses its Get.
  Edit->OnChange = [this, Edit, Set = Access.Set](TObject*) {
    if (TObject* Object = Edited(); Object && !Filling()) Set(Object, Edit->GetText());
  };
  FTexts.emplace_back(Edit, std::move(Access));
}

TPageControl* TSeriesFormBase::AddPages(int Width, int Height) {
  auto* Pages = PlotPenDlg::PlaceControl<TPageControl>(this, "PageControl1", 0, 0, Width, Height);
  Pages->SetAlign(TAlign::alClient);
  return Pages;
}

TTabSheet* TSeriesFormBase::AddSheet(TPageControl* Pages, const char* Name, const char* Caption) {
  auto* S = Create<TTabSheet>(this);
  S->SetName(Name);
  S->SetCaption(Caption);
  S->SetPageControl(Pages);
  return S;
}

TLabel* TSeriesFormBase::PlaceRowLabel(int32_t Index, TWinControl* Parent, const char* Name, int Left, int Top,
                                       int Width) {
  TEditorRow& R = Row(Index);
  TLabel* L = R.Label;
  L->SetName(Name);
  L->SetParent(Parent);
  L->SetBounds(Left, Top, Width, 13);
  // The cast gives null when the row's control cannot take focus as a window control, and the
  // label then focuses nothing.
  L->FocusControl = dynamic_cast<TWinControl*>(R.Control);
  return L;
}

namespace PlotSeriesFormBase {

bool ReadReal(const std::string& Text, double& Value) {
  // Parsing goes into a local, so the caller's Value changes only after the text has proved to be
  // a finite number.
  double D = 0;
  if (!SysUtils::TryFieldToFloat(Text, D) || !std::isfinite(D))
    return false;
  Value = D;
  return true;
}

}  // namespace PlotSeriesFormBase
