/*
 * Builds a small dialog for the default electrode array and layout, and moves its values between
 * the fields and a survey. The constructor makes the controls and hooks up the handlers;
 * FormCreate gives the fields fixed starting values. LoadFields replaces these with the settings
 * of Survey, so Survey has to be set before it is called. Apply runs StoreFields, which writes
 * back to the same settings, and the dialog closes with OK only if that succeeds.
 */
#include "app/Dearsetup.h"

#include "app/DialogFields.h"
#include "controls/abcbtn.h"
#include "controls/abcexctl.h"
#include "numerics/Supermath2d.h"
#include "platform/rtl/Classes.h"
#include "platform/ui/Dialogs.h"
#include "survey/Survey.h"

using DialogFields::AddEdit;
using DialogFields::AddCaptionBox;
using DialogFields::AddCommandButton;

TDefarray* Dearsetup::Defarray = nullptr;

KV_CLASS_IMPL(TDefarray, TForm) {}

TDefarray::TDefarray(TComponent* AOwner) : TForm(AOwner) {
  SetName("Defarray");
  SetCaption("Default array");
  SetBorderStyle(TFormBorderStyle::bsToolWindow);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetClientWidth(233);
  SetClientHeight(244);
  Position = TPosition::poDesktopCenter;

  AddCaptionBox(this, "  Electrode array", 8, 6, 221, 33);
  ComboBox6 = Create<TComboBox>(this);
  ComboBox6->SetParent(this);
  ComboBox6->SetBounds(112, 12, 113, 21);
  ComboBox6->Style = TComboBoxStyle::csDropDownList;
  // The item index is stored unchanged as the survey's array type, so the order of the names must
  // not change.
  for (const char* name : Dearsetup::ArrayNames) ComboBox6->Items()->Add(name);

  // The three counts are spin edits with their ranges; the separation is a plain edit.
  struct TRow {
    const char* Caption;
    TSpinEdit** Spin;
    int32_t MinValue, MaxValue;
  };
  // Each row holds the address of the member its spin edit goes into; the row with a null address
  // gets the plain edit, Edit1.
  const TRow rows[] = {{"  Point number", &SpinEdit3, 1, 100},
                       {"  Minimal separation", nullptr, 0, 0},
                       {"  Point separation", &SpinEdit2, 1, 50},
                       {"  Levels number", &SpinEdit1, 1, 50}};
  // Rows are 36 apart: the controls sit at 52, 88, 124 and 160, each caption box starting 6
  // higher.
  int top = 52;
  for (const TRow& row : rows) {
    AddCaptionBox(this, row.Caption, 8, top - 6, 221, 33);
    if (row.Spin) {
      TSpinEdit* spin = Create<TSpinEdit>(this);
      spin->SetParent(this);
      spin->SetBounds(112, top, 113, 21);
      spin->MinValue = row.MinValue;
      spin->MaxValue = row.MaxValue;
      *row.Spin = spin;
    } else {
      Edit1 = AddEdit(this, 112, top, 113);
    }
    top += 36;
  }
  abcPicBtn1 = AddCommandButton(this, "Apply", 79, 204);
  abcPicBtn1->Default = true;
  abcPicBtn1->OnClick = [this](TObject* Sender) { abcPicBtn1Click(Sender); };
  DialogFields::CancelOnEscape(*this);
  // Measures the controls already on the form, so it has to follow the creation of the last one.
  DialogFields::FitToContent(*this);
  OnCreate = [this](TObject* Sender) { FormCreate(Sender); };
}

void TDefarray::FormCreate(TObject*) {
  ComboBox6->SetItemIndex(0);
  SpinEdit3->SetValue(10);
  Edit1->SetText("1");
  SpinEdit2->SetValue(1);
  SpinEdit1->SetValue(3);
}

void TDefarray::LoadFields() {
  if (!Survey) return;
  ComboBox6->SetItemIndex(Survey->DefaultArrayType);
  SpinEdit3->SetText(std::to_string(Survey->DefaultPointCount));
  Edit1->SetText(Supermath2d::FloatToStrDec(0, 1, Survey->DefaultMinSeparation));
  SpinEdit2->SetText(std::to_string(Survey->DefaultPointSeparation));
  SpinEdit1->SetText(std::to_string(Survey->DefaultLevelCount));
}

bool TDefarray::StoreFields(std::string& Problem) {
  using DialogFields::ReadInteger;
  // The ranges repeat those of the spin edits in the constructor; change both together. The text
  // itself is checked, so "2.5" is refused because its floor, 2, differs from it.
  const auto levels = ReadInteger(*SpinEdit1, "Levels number", 1, 50, Problem);
  if (!levels) return false;
  const auto pointSeparation = ReadInteger(*SpinEdit2, "Point separation", 1, 50, Problem);
  if (!pointSeparation) return false;
  const auto points = ReadInteger(*SpinEdit3, "Point number", 1, 100, Problem);
  if (!points) return false;
  const auto separation = DialogFields::ReadRealIn(*Edit1, "Minimal separation", 0.5, 300.0, Problem);
  if (!separation) return false;
  const int arrayType = ComboBox6->GetItemIndex();
  // The index is negative when no item is selected.
  if (arrayType < 0) {
    Problem = "Electrode array: choose one of the arrays.";
    return false;
  }
  // Without a survey, good fields still return true, and Apply closes the dialog with nothing
  // stored.
  if (Survey) {
    Survey->DefaultLevelCount = *levels;
    Survey->DefaultPointSeparation = *pointSeparation;
    Survey->DefaultPointCount = *points;
    Survey->DefaultMinSeparation = *separation;
    Survey->DefaultArrayType = arrayType;
  }
  return true;
}

void TDefarray::abcPicBtn1Click(TObject*) {
  std::string problem;
  if (!StoreFields(problem)) {
    Dialogs::MessageDlg(problem, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    return;
  }
  SetModalResult(mrOk);
}
