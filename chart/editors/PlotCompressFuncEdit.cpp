// The compression function's parameter form.
#include "chart/editors/PlotCompressFuncEdit.h"

#include <algorithm>
#include <cmath>

#include "chart/extras/PlotCompressOHLC.h"
#include "platform/rtl/SysUtils.h"

using PlotPenDlg::PlaceControl;

// Edits how a compression function groups its source points: by calendar period, by clock period
// or by a fixed count. Three radio buttons choose the kind, and ChooseRadio keeps them in step
// with their inputs. SetFunction loads the function into the controls, CheckFormChanges tests the
// result series and the typed count, and ApplyFormChanges writes compression and period back. The
// up-down is shared by all kinds: choosing a date or time period sets it to 0.
KV_CLASS_IMPL(TCompressFuncEditor, TBaseFunctionEditor) {}

TCompressFuncEditor::TCompressFuncEditor(TComponent* Owner) : TBaseFunctionEditor(Owner) {
  RadioDate = PlaceControl<TRadioButton>(this, "RadioDate", 8, 12, 120, 17);
  RadioDate->SetCaption("&Date period:");
  CBDatePeriod = PlaceControl<TComboFlat>(this, "CBDatePeriod", 136, 10, 130, 21);
  CBDatePeriod->Style = TComboBoxStyle::csDropDownList;
  // The item index is used directly as the compression value, so these six must keep their order
  // and their number must match FirstTimePeriod.
  for (const char* S : {"Daily (none)", "Weekly", "Monthly", "Bi-Monthly", "Quarterly", "Yearly"})
    CBDatePeriod->Items()->Add(S);
  RadioPoints = PlaceControl<TRadioButton>(this, "RadioPoints", 8, 44, 120, 17);
  RadioPoints->SetCaption("&Number of points:");
  ENum = PlaceControl<TEdit>(this, "ENum", 136, 42, 60, 21);
  ENum->SetText("1");
  UpDown1 = PlaceControl<TUpDown>(this, "UpDown1", 196, 42, 15, 21);
  UpDown1->SetMax(32767);
  UpDown1->SetAssociate(ENum);
  UpDown1->SetPosition(1);
  RadioTime = PlaceControl<TRadioButton>(this, "RadioTime", 8, 76, 120, 17);
  RadioTime->SetCaption("&Time period:");
  CBTimePeriod = PlaceControl<TComboFlat>(this, "CBTimePeriod", 136, 74, 130, 21);
  CBTimePeriod->Style = TComboBoxStyle::csDropDownList;
  // Here the value is the item index plus FirstTimePeriod: "Minute" at index 2 stands for 2 + 6 =
  // 8.
  for (const char* S : {"Second", "TenSecond", "Minute", "TwoMinutes", "FiveMinutes", "TenMinutes", "FifteenMinutes",
                        "TwentyMinutes", "HalfHour", "Hour", "TwoHours", "ThreeHour", "SixHour", "TwelveHour"})
    CBTimePeriod->Items()->Add(S);
  RadioDate->SetChecked(true);
  NextTop = 104;

  RadioDate->OnClick = [this](TObject*) {
    // A period of 0 is what makes SetFunction read the function back as a date or time period
    // instead of a count.
    UpDown1->SetPosition(0);
    ChooseRadio(nullptr, CBDatePeriod);
  };
  RadioTime->OnClick = [this](TObject*) {
    UpDown1->SetPosition(0);
    ChooseRadio(nullptr, CBTimePeriod);
  };
  RadioPoints->OnClick = [this](TObject*) { ChooseRadio(nullptr, ENum); };
  ENum->OnClick = [this](TObject*) { ChooseRadio(RadioPoints, nullptr); };
  ENum->OnChange = [this](TObject*) { EnableApply(); };
  for (TComboFlat* C : {CBDatePeriod, CBTimePeriod}) {
    TRadioButton* Radio = C == CBDatePeriod ? RadioDate : RadioTime;
    C->OnChange = [this, Radio](TObject*) { ChooseRadio(Radio, nullptr); };
    // A click on the combo chooses its radio button even when the item stays the same.
    C->OnClick = C->OnChange;
  }
}

void TCompressFuncEditor::ChooseRadio(TRadioButton* Radio, TWinControl* Focus) {
  // Either argument may be null to skip its half. Focus stays where it is while the form is
  // loading.
  if (Radio && !Radio->GetChecked()) Radio->SetChecked(true);
  if (Focus && !Loading() && Focus->CanFocus()) Focus->SetFocus();
  EnableApply();
}

void TCompressFuncEditor::SetFunction() {
  auto* F = dynamic_cast<TCompressFunction*>(TheFunction());
  if (!F) return;
  // Gives both combos a valid item, since only the one in use is set below.
  CBDatePeriod->SetItemIndex(0);
  CBTimePeriod->SetItemIndex(0);
  const int32_t Compress = static_cast<int32_t>(F->GetCompress());
  // A period other than 0 takes precedence, and the compression value is then not shown.
  if (F->GetPeriod() != 0) {
    // Clamped to the up-down's range before rounding to a whole number: 40000 becomes 32767 and
    // 12.7 becomes 13.
    UpDown1->SetPosition(static_cast<int32_t>(std::nearbyint(std::clamp(F->GetPeriod(), 0.0, 32767.0))));
    RadioPoints->SetChecked(true);
    return;
  }
  UpDown1->SetPosition(0);  // the function counts no points
  if (Compress >= FirstTimePeriod) {
    // A value of 8 selects item 2, "Minute"; a value of 5 goes to the date combo as "Yearly".
    CBTimePeriod->SetItemIndex(Compress - FirstTimePeriod);
    RadioTime->SetChecked(true);
  } else {
    CBDatePeriod->SetItemIndex(Compress);
    RadioDate->SetChecked(true);
  }
}

bool TCompressFuncEditor::CheckFormChanges(std::string& Message) {
  Message.clear();
  TChartSeries* S = EditedSeries();
  // Without a result series this test passes and the count is still checked.
  if (S && !dynamic_cast<TOHLCSeries*>(S))
    Message = SysUtils::Format(
        "%s cannot show compressed points: the compression needs an open-high-low-close series (such as a candle "
        "series) as its result series.",
        {PlotEngine::SeriesTitleOrName(S)});
  else if (RadioPoints->GetChecked()) {
    // Reads the typed text, not the up-down's position, so that the message can quote what was
    // entered.
    const std::string Text = SysUtils::Trim(ENum->GetText());
    int32_t N = 0;
    if (!SysUtils::TryStrToInt(Text, N))
      Message = SysUtils::Format("Number of points: \"%s\" is not a whole number.", {Text});
    else if (N < 0 || N > UpDown1->GetMax())
      Message = SysUtils::Format("Number of points: %d is outside 0..%d.", {N, UpDown1->GetMax()});
  }
  return Message.empty();
}

void TCompressFuncEditor::ApplyFormChanges() {
  auto* F = dynamic_cast<TCompressFunction*>(TheFunction());
  if (!F) return;
  // The period comes from the combo of the date choice, or else from the
  // clock combo; the number of points (0 after choosing either period)
  // decides whether it is used.
  const bool Date = RadioDate->GetChecked();
  const int32_t Index = Date ? CBDatePeriod->GetItemIndex() : CBTimePeriod->GetItemIndex();
  // An index of -1 leaves the compression as it was. "Hour" at index 9 is written as 9 + 6 = 15.
  if (Index >= 0) F->SetCompress(static_cast<TCompressionPeriod>(Date ? Index : Index + FirstTimePeriod));
  F->SetPeriod(UpDown1->GetPosition());
}
