// The axis increment dialog.
#include "chart/series/PlotAxisIncr.h"
#include "chart/series/PlotPenDlg.h"

#include <charconv>
#include <cmath>

#include "chart/engine/PlotProcs.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Dialogs.h"

namespace {
// The position in this table is the step number used throughout: ReadIncrement takes the chosen
// list index straight into PlotProcs::DateTimeStep, and StepName maps a step back to its text. A
// name inserted or moved here must move in that table too, or the dialog will show one step and
// return another.
const char* const StepNames[] = {
    "One Microsecond", "One Millisecond", "One Second",     "Five Seconds",   "Ten Seconds",   "Fifteen Seconds",
    "Thirty Seconds",  "One Minute",      "Five Minutes",   "Ten Minutes",    "Fifteen Minutes", "Thirty Minutes",
    "One Hour",        "Two Hours",       "Six Hours",      "Twelve Hours",   "One Day",       "Two Days",
    "Three Days",      "One Week",        "Half Month",     "One Month",      "Two Months",    "Three Months",
    "Four Months",     "Six Months",      "One Year"};
// Valid steps are 0 to 26, and the value 27 itself means "no standard step", which is also the
// initial IStep.
constexpr int StepCount = 27;

// A number in the notation that does not depend on the locale (a point as
// decimal separator), the whole text.
bool ReadPlainNumber(const std::string& Text, double& Value) {
  return SysUtils::TryTextToFloat(Text, Value, SysUtils::TNumberText::ntChart, TFormatSettings::Invariant());
}

}  // namespace

// The caller fills IsDateTime, IsExact, Increment and IStep before showing the dialog, FormShow
// turns them into control states, and the click handlers keep IsExact and IStep current while the
// user works. Increment changes only in BOkClick, once ReadIncrement has accepted the input.
KV_CLASS_IMPL(TAxisIncrement, TForm) {}

TAxisIncrement::TAxisIncrement(TComponent* Owner) : TForm(Owner) {
  SetName("AxisIncrement");
  SetCaption("Axis Increment");
  Position = TPosition::poScreenCenter;
  SetBorderStyle(TFormBorderStyle::bsDialog);
  SetClientWidth(327);
  SetClientHeight(114);
  CBExact = PlotPenDlg::PlaceControl<TCheckBox>(this, "CBExact", 8, 88, 130, 17);
  CBExact->SetCaption("&Exact Date Time");
  RadioGroup1 = PlotPenDlg::PlaceControl<TRadioGroup>(this, "RadioGroup1", 8, 4, 89, 77);
  RadioGroup1->SetCaption("Increment:");
  RadioGroup1->Items()->Add("&Standard:");
  RadioGroup1->Items()->Add("&Custom:");
  CBSteps = PlotPenDlg::PlaceControl<TComboBox>(this, "CBSteps", 104, 20, 137, 21);
  CBSteps->Style = TComboBoxStyle::csDropDownList;
  CBSteps->DropDownCount = 18;
  for (const char* S : StepNames) CBSteps->Items()->Add(S);
  LCustom = PlotPenDlg::PlaceControl<TLabel>(this, "LCustom", 104, 46, 60, 13);
  LCustom->SetCaption("&Increment:");
  ECustom = PlotPenDlg::PlaceControl<TEdit>(this, "ECustom", 104, 60, 137, 21);
  LCustom->FocusControl = ECustom;
  BOk = PlotPenDlg::PlaceControl<TButton>(this, "BOk", 248, 8, 75, 25);
  BOk->SetCaption("OK");
  BOk->Default = true;
  BCancel = PlotPenDlg::PlaceControl<TButton>(this, "BCancel", 248, 40, 75, 25);
  BCancel->SetCaption("Cancel");
  BCancel->Cancel = true;
  BCancel->ModalResult = mrCancel;

  OnShow = [this](TObject* S) { FormShow(S); };
  RadioGroup1->OnClick = [this](TObject* S) { RadioGroup1Click(S); };
  CBExact->OnClick = [this](TObject* S) { CBExactClick(S); };
  CBSteps->OnChange = [this](TObject* S) { CBStepsChange(S); };
  BOk->OnClick = [this](TObject* S) { BOkClick(S); };
}

// Runs on each showing, so the fields must be set by then. A numeric axis has no standard steps:
// the list and the choice are hidden and the edit field moves up to the height of the OK button.
void TAxisIncrement::FormShow(TObject*) {
  // Setting the controls below may raise their click events; while this flag is set,
  // RadioGroup1Click and CBExactClick return at once and leave IsExact and IStep alone.
  FLoading = true;
  // The destructor lowers the flag on every way out, an exception included; a flag left up would
  // leave both click handlers dead.
  struct TGuard {
    bool& F;
    ~TGuard() { F = false; }
  } Guard{FLoading};
  CBExact->SetVisible(IsDateTime);
  CBExact->SetChecked(IsExact);
  if (IsDateTime) {
    ECustom->SetHint("Enter [Number of Days] [hh:nn:ss]");
    ECustom->SetText(PlotAxisIncr::CustomText(Increment));
    // Both conditions are needed: an exact increment with IStep 27 has no list entry to select, so
    // it is shown as a custom value.
    if (IsExact && IStep != StepCount) {
      RadioGroup1->SetItemIndex(0);
      CBSteps->SetItemIndex(IStep);
      ECustom->SetText("");
      ECustom->SetEnabled(false);
      if (CBSteps->CanFocus()) CBSteps->SetFocus();
    } else {
      RadioGroup1->SetItemIndex(1);
      CBSteps->SetItemIndex(-1);
    }
    CBExact->SetEnabled(RadioGroup1->GetItemIndex() == 0);
  } else {
    CBSteps->Hide();
    RadioGroup1->Hide();
    RadioGroup1->SetItemIndex(1);
    ECustom->SetHint("");
    ECustom->SetText(SysUtils::FloatToStr(Increment));
    const int32_t Gap = ECustom->GetTop() - LCustom->GetTop();
    ECustom->SetTop(BOk->GetTop());
    LCustom->SetTop(ECustom->GetTop() - Gap);
    if (ECustom->CanFocus()) ECustom->SetFocus();
  }
}

// Switches between a standard step and a custom value, keeping IsExact, the check box and the
// enabled state of the fields in agreement. The flag stops the SetChecked calls from re-entering
// through CBExactClick.
void TAxisIncrement::RadioGroup1Click(TObject*) {
  if (FLoading) return;
  FLoading = true;
  struct TGuard {
    bool& F;
    ~TGuard() { F = false; }
  } Guard{FLoading};
  if (RadioGroup1->GetItemIndex() == 0) {
    ECustom->SetEnabled(false);
    IsExact = true;
    CBExact->SetChecked(true);
    CBExact->SetEnabled(true);
    CBSteps->SetEnabled(true);
    // Coming from a custom value there may be no step yet; 27 then becomes entry 0, both in the
    // list and in IStep.
    CBSteps->SetItemIndex(IStep == StepCount ? 0 : IStep);
    if (IStep == StepCount) IStep = 0;
    if (CBSteps->CanFocus()) CBSteps->SetFocus();
  } else {
    ECustom->SetEnabled(true);
    IsExact = false;
    CBExact->SetChecked(false);
    CBExact->SetEnabled(false);
    CBSteps->SetEnabled(false);
    ECustom->SetText(PlotAxisIncr::CustomText(Increment));
    if (ECustom->CanFocus()) ECustom->SetFocus();
  }
}

// Unchecking the box means the same as choosing "Custom", so the switch is handed to
// RadioGroup1Click. Checking it does nothing here.
void TAxisIncrement::CBExactClick(TObject*) {
  if (FLoading || CBExact->GetChecked()) return;
  RadioGroup1->SetItemIndex(1);
  FLoading = false;
  RadioGroup1Click(RadioGroup1);
}

void TAxisIncrement::CBStepsChange(TObject*) {
  // An index of -1, no selection, keeps the previous step.
  if (CBSteps->GetItemIndex() >= 0) IStep = static_cast<uint8_t>(CBSteps->GetItemIndex());
}

// Failures of any conversion arrive as exceptions and leave as false with their message in Reason.
// For a date-time axis the result is in days, with the time of day as a fraction.
bool TAxisIncrement::ReadIncrement(double& Value, std::string& Reason) const {
  try {
    const std::string Text = ECustom->GetText();
    if (!IsDateTime) {
      Value = SysUtils::FieldToFloat(Text);
      return true;
    }
    if (RadioGroup1->GetItemIndex() == 0) {
      // With nothing selected in the list the remembered IStep counts; if that is still 27, the
      // range check below rejects it.
      const int32_t Step = CBSteps->GetItemIndex() >= 0 ? CBSteps->GetItemIndex() : IStep;
      if (Step < 0 || Step >= StepCount) throw EConvertError("No step chosen");
      Value = PlotProcs::DateTimeStep[Step];
      return true;
    }
    const std::string T = SysUtils::Trim(Text);
    // The first blank separates days from time: "2 6:00:00" gives 2 + 0.25 = 2.25.
    const size_t Blank = T.find(' ');
    if (Blank != std::string::npos) {
      double Days = 0;
      // A time of day of the locale may hold a blank itself ("6:00:00 AM").
      if (!SysUtils::TryFieldToFloat(T.substr(0, Blank), Days)) {
        Value = SysUtils::StrToTime(T);
        return true;
      }
      Value = Days + SysUtils::StrToTime(T.substr(Blank + 1, 255));
      return true;
    }
    // Without a blank, a plain number is tried before a time, so "1.5" is one and a half days and
    // "12:00:00" falls through to StrToTime, giving 0.5. The locale's own number notation is the
    // last attempt, and its failure is the one reported.
    if (ReadPlainNumber(T, Value)) return true;
    try {
      Value = SysUtils::StrToTime(T);
    } catch (const EConvertError&) {
      Value = SysUtils::FieldToFloat(T);
    }
    return true;
  } catch (const std::exception& E) {
    Reason = E.what();
    return false;
  }
}

// BOk has no ModalResult of its own, unlike BCancel, so after a bad value the dialog stays open
// with Increment unchanged.
void TAxisIncrement::BOkClick(TObject*) {
  double Value = 0;
  std::string Reason;
  if (!ReadIncrement(Value, Reason)) {
    PlotAxisIncr::ShowIncorrectValue(Reason);
    return;
  }
  Increment = Value;
  SetModalResult(mrOk);
}

namespace PlotAxisIncr {

// Writes the form that ReadIncrement takes apart again: 3 becomes "3", 2.25 becomes "2", a blank
// and the time for 0.25, and 0.5 the time alone. Zero and negative values are shown as one second.
std::string CustomText(double V) {
  if (V <= 0) return SysUtils::TimeToStr(1.0 / 86400.0);
  if (V >= 1) {
    const double Days = std::trunc(V);
    std::string S = SysUtils::FloatToStr(Days);
    const double Fraction = V - Days;
    if (Fraction != 0) S += " " + SysUtils::TimeToStr(Fraction);
    return S;
  }
  return SysUtils::TimeToStr(V);
}

void AxisValueToText(bool IsDateTime, bool Exact, std::string& Text, const std::string& Format, double Value) {
  if (IsDateTime) {
    const int32_t Step = PlotProcs::NearestDateTimeStep(Value);
    Text = Exact && Step != StepCount ? StepName(Step) : CustomText(Value);
    return;
  }
  Text = SysUtils::FormatFloat(Format, Value);
  // The field shows the formatted value only where reading the field gives it back.
  double Shown = 0;
  // With a format of two decimals, 0.125 would read back as a different number, so the unformatted
  // value is shown instead.
  if (!SysUtils::TryFieldToFloat(Text, Shown) || Shown != Value) Text = SysUtils::FloatToStr(Value);
}

void ShowIncorrectValue(const std::string& Reason) {
  Dialogs::ShowMessage(SysUtils::Format("Incorrect value. Reason: %s", {Reason}));
}

// Reads the name from the list of a temporary dialog that is never shown. It has no owner, so it
// is freed here. A step outside the list, such as 27, gives an empty string.
std::string StepName(int32_t Step) {
  auto* D = Create<TAxisIncrement>(nullptr);
  std::string Name = Step >= 0 && Step < D->CBSteps->Items()->Count() ? D->CBSteps->Items()->Strings(Step) : "";
  D->Free();
  return Name;
}

}  // namespace PlotAxisIncr
