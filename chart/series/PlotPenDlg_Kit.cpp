// The editor kit: pages of rows that bind controls to properties of one object.
#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/engine/PlotEngine_Series.h"
#include "chart/series/PlotBrushDlg.h"
#include "chart/series/PlotEdiFont.h"
#include "chart/series/PlotEdiGrad.h"
#include "chart/series/PlotPenDlg.h"
#include "chart/series/PlotShadowEditor.h"
#include "platform/rtl/ClassInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/WeakRef.h"

namespace PlotPenDlg {

// Walks a dotted path from Root and returns the object that holds the last property, with that
// property. For "Pen.Color" the first pass takes "Pen", reads it as an object and makes that the
// Holder; the second finds no further dot and returns "Color". A null Root, an unknown name, or a
// middle step that is null or not an object gives false with Property null. Holder may then be an
// object partway along the path, so use it only on true.
bool ResolvePath(TObject* Root, const std::string& Path, TObject*& Holder, const TPropInfo*& Property) {
  Holder = Root;
  Property = nullptr;
  if (!Root) return false;
  size_t Start = 0;
  while (true) {
    const size_t Dot = Path.find('.', Start);
    const std::string Name = Path.substr(Start, Dot == std::string::npos ? std::string::npos : Dot - Start);
    const TPropInfo* P = Holder->ClassType()->FindProperty(Name);
    if (!P) return false;
    if (Dot == std::string::npos) {
      Property = P;
      return true;
    }
    const TPropValue V = P->Get(Holder);
    const auto* O = std::get_if<TObject*>(&V);
    if (!O || !*O) return false;
    Holder = *O;
    Start = Dot + 1;
  }
}

namespace {
// Object properties get no entry of their own: the recursion lists their members under "Name."
// instead. The depth check admits levels 0 to 6, which ends the walk even where objects refer back
// to one another. A null object adds nothing.
void SnapshotInto(const TObject* Object, const std::string& Prefix, int Depth,
                  std::map<std::string, std::string>& Out) {
  if (!Object || Depth > 6) return;
  for (const TPropInfo* P : Object->ClassType()->Properties()) {
    const std::string Name = Prefix + P->Name;
    if (P->Kind == TPropKind::pkClass) {
      const TPropValue V = P->Get(Object);
      if (const auto* O = std::get_if<TObject*>(&V)) SnapshotInto(*O, Name + ".", Depth + 1, Out);
      continue;
    }
    try {
      // A property whose text cannot be read is recorded as its error message in angle brackets,
      // so one failing getter does not cost the rest of the snapshot.
      Out[Name] = P->GetText(Object);
    } catch (const std::exception& E) {
      Out[Name] = std::string("<") + E.what() + ">";
    }
  }
}
}  // namespace

std::map<std::string, std::string> Snapshot(const TObject* Object) {
  std::map<std::string, std::string> Out;
  SnapshotInto(Object, "", 0, Out);
  return Out;
}

}  // namespace PlotPenDlg

// ============================================================================
// Editor page
// ============================================================================

KV_CLASS_IMPL(TEditorPage, TForm) {}

// The page starts almost empty and grows as AddRow places rows. Loading again on show picks up
// changes made to the object since the controls were last filled.
TEditorPage::TEditorPage(TComponent* Owner) : TForm(Owner) {
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(260);
  SetClientHeight(40);
  OnShow = [this](TObject*) { LoadControls(); };
}

// Only the address is kept, in Tag, so the page does not own the object, which must stay alive
// while the page edits it. The controls are refilled at once to show the new object.
void TEditorPage::SetEdited(TObject* Object) {
  Tag = reinterpret_cast<intptr_t>(Object);
  LoadControls();
}

namespace {
// The object a row edits as a whole (pens, brushes, ...): its getter's, or
// the object its path names.
TObject* RowObject(const TEditorRow& Row, TObject* Edited) {
  if (!Edited) return nullptr;
  // A getter takes precedence over the path, so a row with both never has its path resolved here.
  if (Row.Getter) return Row.Getter(Edited);
  TObject* Holder = nullptr;
  const TPropInfo* P = nullptr;
  if (!PlotPenDlg::ResolvePath(Edited, Row.Path, Holder, P)) return nullptr;
  const TPropValue V = P->Get(Holder);
  const auto* O = std::get_if<TObject*>(&V);
  return O ? *O : nullptr;
}

// The colour a colour row shows when the property's own value is not it: a
// series whose colour is left to its chart holds none of its own (so that
// files store none), and is drawn in the colour the chart gave it.
std::function<TColor()> ShownColor(TObject* Holder, const TPropInfo& Property) {
  // Only a series' own "SeriesColor" gets a function. Anything else returns an empty one, which
  // also clears a function left from an earlier load when LoadRow assigns it.
  auto* Series = dynamic_cast<TChartSeries*>(Holder);
  if (!Series || Property.Name != "SeriesColor") return nullptr;
  // The button may keep this function longer than the series lives, so it holds a weak reference
  // and answers clNone once the series is gone.
  return [Ref = WeakRef<TChartSeries>(Series)] {
    const TChartSeries* S = Ref.Get();
    return S ? ColorToRGB(S->GetSeriesColor()) : clNone;
  };
}

int64_t AsInteger(const TPropValue& V) {
  if (const auto* I = std::get_if<int64_t>(&V)) return *I;
  if (const auto* B = std::get_if<bool>(&V)) return *B ? 1 : 0;
  // Rounded halves to even; NaN and values beyond any control's range are clamped first.
  if (const auto* D = std::get_if<double>(&V))
    return std::isnan(*D) ? 0 : static_cast<int64_t>(std::nearbyint(std::clamp(*D, -2147483648.0, 2147483647.0)));
  return 0;
}
}  // namespace

// Copies the row, creates its controls at the next free position and returns the index by which
// the other methods know it. No value is loaded here; that is left to LoadControls.
int32_t TEditorPage::AddRow(const TEditorRow& Source) {
  FRows.push_back(Source);
  const int32_t Index = static_cast<int32_t>(FRows.size()) - 1;
  TEditorRow& R = FRows.back();
  const int32_t Top = FNextTop;
  int32_t Height = 25;
  auto Caption = [&](int32_t Width) {
    auto* L = Create<TLabel>(this);
    L->SetParent(this);
    L->SetBounds(8, Top + 4, Width, 13);
    L->SetCaption(R.Caption);
    R.Label = L;
    return L;
  };
  // The handler captures the index, not the reference R, so it does not depend on where the list
  // keeps the row after more rows are added.
  auto Changed = [this, Index](TObject*) { RowChanged(Index); };
  // A button of a row that opens a colour, pen or gradient editor.
  auto AddStyleButton = [&](auto* B) {
    B->SetParent(this);
    B->SetBounds(8, Top, 100, 25);
    B->SetCaption(R.Caption);
    B->OnClick = Changed;
    R.Control = B;
  };
  switch (R.Kind) {
    case TEditorRowKind::erCheck: {
      auto* C = Create<TCheckBox>(this);
      C->SetParent(this);
      C->SetBounds(8, Top, 200, 17);
      C->SetCaption(R.Caption);
      C->OnClick = Changed;
      R.Control = C;
      break;
    }
    case TEditorRowKind::erUpDown: {
      Caption(96);
      auto* E = Create<TEdit>(this);
      E->SetParent(this);
      E->SetBounds(110, Top, 50, 21);
      auto* U = Create<TUpDown>(this);
      U->SetParent(this);
      U->SetMin(R.Min);
      U->SetMax(R.Max);
      U->SetIncrement(R.Step);
      U->SetAssociate(E);
      // The handler is attached after the range and the association are set, so text written
      // during that setup does not reach RowChanged. The edit reports changes, while the value
      // itself is read from the up-down.
      E->OnChange = Changed;
      R.Control = E;
      R.UpDown = U;
      break;
    }
    case TEditorRowKind::erRealEdit: {
      Caption(96);
      auto* E = Create<TEdit>(this);
      E->SetParent(this);
      E->SetBounds(110, Top, 80, 21);
      E->OnChange = Changed;
      R.Control = E;
      break;
    }
    case TEditorRowKind::erCombo: {
      Caption(96);
      TComboFlat* C = R.OwnerDraw ? Create<TPenStyleCombo>(this) : Create<TComboFlat>(this);
      C->SetParent(this);
      C->SetBounds(110, Top, 120, 21);
      for (const auto& Item : R.Items) C->Items()->Add(Item.first);
      C->OnChange = Changed;
      R.Control = C;
      break;
    }
    case TEditorRowKind::erRadio: {
      auto* G = Create<TRadioGroup>(this);
      G->SetParent(this);
      // The group grows by 18 pixels an item: three items give 20 + 54 = 74, and the next row
      // starts 80 below this one.
      Height = 20 + 18 * static_cast<int32_t>(R.Items.size());
      G->SetBounds(8, Top, 220, Height);
      G->SetCaption(R.Caption);
      for (const auto& Item : R.Items) G->Items()->Add(Item.first);
      G->OnClick = Changed;
      R.Control = G;
      break;
    }
    case TEditorRowKind::erTrackBar:
    case TEditorRowKind::erScrollBar: {
      Caption(96);
      if (R.Kind == TEditorRowKind::erTrackBar) {
        auto* T = Create<TTrackBar>(this);
        T->SetParent(this);
        T->SetBounds(110, Top, 130, 25);
        T->SetMin(R.Min);
        T->SetMax(R.Max);
        T->OnChange = Changed;
        R.Control = T;
      } else {
        auto* S = Create<TScrollBar>(this);
        S->SetParent(this);
        S->SetBounds(110, Top, 130, 17);
        // The first argument is the position, so the bar starts at its minimum until a value is
        // loaded.
        S->SetParams(R.Min, R.Min, R.Max);
        S->OnChange = Changed;
        R.Control = S;
      }
      break;
    }
    case TEditorRowKind::erColor:
      AddStyleButton(Create<TButtonColor>(this));
      break;
    case TEditorRowKind::erPen:
      AddStyleButton(Create<TButtonPen>(this));
      break;
    case TEditorRowKind::erGradient:
      AddStyleButton(Create<TButtonGradient>(this));
      break;
    case TEditorRowKind::erBrush:
    case TEditorRowKind::erFont:
    case TEditorRowKind::erShadow: {
      auto* B = Create<TButton>(this);
      B->SetParent(this);
      B->SetBounds(8, Top, 100, 25);
      B->SetCaption(R.Caption);
      // The object is looked up at the click, so the button follows a later SetEdited. It must
      // match both the row's kind and the expected class, otherwise the click does nothing. A
      // brush counts as edited only when its editor says so; fonts and shadows count once their
      // editor has been open.
      B->OnClick = [this, Index](TObject*) {
        TEditorRow& Row = FRows[static_cast<size_t>(Index)];
        TObject* O = RowObject(Row, Edited());
        bool Edited = false;
        if (auto* Br = dynamic_cast<TChartBrush*>(O); Br && Row.Kind == TEditorRowKind::erBrush)
          Edited = PlotBrushDlg::EditBrushModal(this, Br);
        else if (auto* F = dynamic_cast<TPlotFont*>(O); F && Row.Kind == TEditorRowKind::erFont)
        {
          PlotEdiFont::ShowFontEditor(this, F);
          Edited = true;
        }
        else if (auto* S = dynamic_cast<TPlotShadow*>(O); S && Row.Kind == TEditorRowKind::erShadow) {
          PlotShadowEditor::EditShadowModal(this, S);
          Edited = true;
        }
        if (Edited && OnRowChanged) OnRowChanged(*this, Index);
      };
      R.Control = B;
      break;
    }
  }
  // Rows are 6 pixels apart, so a standard row of 25 moves the next one down by 31. The form is
  // resized after each row to end 4 pixels below that point.
  FNextTop += Height + 6;
  SetClientHeight(FNextTop + 4);
  return Index;
}

// Copies the property's value into the row's control. Setting a control can fire its change
// handler, so this relies on LoadControls having raised FLoading; it does not raise it itself.
void TEditorPage::LoadRow(int32_t Index) {
  TEditorRow& R = FRows[static_cast<size_t>(Index)];
  TObject* Obj = Edited();
  switch (R.Kind) {
    case TEditorRowKind::erPen:
      // With no object, or one of another class, the cast yields null and the button is bound to
      // nothing, which drops the pen of a previously edited object.
      static_cast<TButtonPen*>(R.Control)->BindPen(dynamic_cast<TChartPen*>(RowObject(R, Obj)));
      return;
    case TEditorRowKind::erGradient:
      static_cast<TButtonGradient*>(R.Control)->BindGradient(dynamic_cast<TPlotGradient*>(RowObject(R, Obj)));
      return;
    case TEditorRowKind::erBrush:
    case TEditorRowKind::erFont:
    case TEditorRowKind::erShadow:
      return;
    default:
      break;
  }
  TObject* Holder = nullptr;
  const TPropInfo* P = nullptr;
  // When the path leads nowhere, for instance with no edited object, the control keeps what it
  // showed before.
  if (!PlotPenDlg::ResolvePath(Obj, R.Path, Holder, P)) return;
  if (R.Kind == TEditorRowKind::erColor) {
    auto* Button = static_cast<TButtonColor*>(R.Control);
    // The link is to the object at the end of the path: "Pen.Color" links the pen and "Color", not
    // the edited object and the whole path.
    Button->LinkProperty(Holder, P->Name);
    Button->GetColorProc = ShownColor(Holder, *P);
    return;
  }
  const TPropValue V = P->Get(Holder);
  switch (R.Kind) {
    case TEditorRowKind::erCheck:
      static_cast<TCheckBox*>(R.Control)->SetChecked(AsInteger(V) != 0);
      break;
    case TEditorRowKind::erUpDown:
      R.UpDown->SetPosition(static_cast<int32_t>(std::clamp<int64_t>(AsInteger(V), INT32_MIN, INT32_MAX)));
      break;
    case TEditorRowKind::erRealEdit:
      if (const auto* D = std::get_if<double>(&V)) static_cast<TEdit*>(R.Control)->SetText(SysUtils::FloatToStr(*D));
      break;
    case TEditorRowKind::erCombo:
    case TEditorRowKind::erRadio: {
      // A value that matches no item leaves -1, which clears the selection. If two items carry the
      // same value the later one is selected, as the loop does not stop at a match.
      int32_t Item = -1;
      for (size_t i = 0; i < R.Items.size(); ++i)
        if (R.Items[i].second == AsInteger(V)) Item = static_cast<int32_t>(i);
      if (R.Kind == TEditorRowKind::erCombo)
        static_cast<TComboFlat*>(R.Control)->SetItemIndex(Item);
      else
        static_cast<TRadioGroup*>(R.Control)->SetItemIndex(Item);
      break;
    }
    case TEditorRowKind::erTrackBar:
      static_cast<TTrackBar*>(R.Control)->SetPosition(static_cast<int32_t>(AsInteger(V)));
      break;
    case TEditorRowKind::erScrollBar:
      static_cast<TScrollBar*>(R.Control)->SetPosition(static_cast<int32_t>(AsInteger(V)));
      break;
    default:
      break;
  }
}

void TEditorPage::LoadControls() {
  // A count rather than a flag, so that a load started inside another does not end the outer one's
  // protection. The guard lowers it even when a getter throws.
  ++FLoading;
  struct TGuard {
    int32_t& N;
    ~TGuard() { --N; }
  } Guard{FLoading};
  for (int32_t i = 0; i < RowCount(); ++i) LoadRow(i);
}

// The reverse of LoadRow. Rows without a path, such as those with just a getter, and read-only
// properties are left alone.
void TEditorPage::WriteRow(int32_t Index) {
  TEditorRow& R = FRows[static_cast<size_t>(Index)];
  TObject* Holder = nullptr;
  const TPropInfo* P = nullptr;
  if (R.Path.empty() || !PlotPenDlg::ResolvePath(Edited(), R.Path, Holder, P) || P->IsReadOnly()) return;
  switch (R.Kind) {
    case TEditorRowKind::erCheck:
      P->Set(Holder, static_cast<TCheckBox*>(R.Control)->GetChecked());
      break;
    case TEditorRowKind::erUpDown:
      P->Set(Holder, static_cast<int64_t>(R.UpDown->GetPosition()));
      break;
    case TEditorRowKind::erRealEdit: {
      double D = 0;
      // Text that does not parse as a number, as can happen halfway through typing, leaves the
      // property at its last valid value.
      if (SysUtils::TryFieldToFloat(static_cast<TEdit*>(R.Control)->GetText(), D))
        P->Set(Holder, D);
      break;
    }
    case TEditorRowKind::erCombo:
    case TEditorRowKind::erRadio: {
      const int32_t Item = R.Kind == TEditorRowKind::erCombo ? static_cast<TComboFlat*>(R.Control)->GetItemIndex()
                                                             : static_cast<TRadioGroup*>(R.Control)->GetItemIndex();
      // The value paired with the item is stored, not its index: picking the second of two items
      // valued 2 and 5 writes 5. No selection (-1) writes nothing.
      if (Item >= 0 && Item < static_cast<int32_t>(R.Items.size()))
        P->Set(Holder, static_cast<int64_t>(R.Items[static_cast<size_t>(Item)].second));
      break;
    }
    case TEditorRowKind::erTrackBar:
      P->Set(Holder, static_cast<int64_t>(static_cast<TTrackBar*>(R.Control)->GetPosition()));
      break;
    case TEditorRowKind::erScrollBar:
      P->Set(Holder, static_cast<int64_t>(static_cast<TScrollBar*>(R.Control)->GetPosition()));
      break;
    default:
      break;  // the buttons edit their objects themselves
  }
}

void TEditorPage::RowChanged(int32_t Index) {
  // Changes made by LoadControls stop here; otherwise filling the controls would write values back
  // and report edits nobody made.
  if (FLoading > 0 || !Edited()) return;
  WriteRow(Index);
  // The callback follows even when WriteRow stored nothing, which is how the colour, pen and
  // gradient buttons report their clicks.
  if (OnRowChanged) OnRowChanged(*this, Index);
}

// Labels are left as they are. An up-down row has two controls, and both must be switched.
void TEditorPage::EnableRows(bool Value) {
  for (TEditorRow& R : FRows) {
    if (R.Control) R.Control->SetEnabled(Value);
    if (R.UpDown) R.UpDown->SetEnabled(Value);
  }
}

// Compares only the main control, so an up-down row is found by its edit and not by its up-down.
// Returns -1 for a control that belongs to no row.
int32_t TEditorPage::RowOf(const TControl* Control) const {
  for (size_t i = 0; i < FRows.size(); ++i)
    if (FRows[i].Control == Control) return static_cast<int32_t>(i);
  return -1;
}
