/*
 * Runs a setup dialog over the solver settings of the main form's survey. Settings reach the
 * survey in two ways: a valid change to a dividing option is written at once and the mesh preview
 * redrawn, while "Apply" checks everything and stores it together. The table of dividing options
 * drives both ways, so their limits agree. Handlers must tell the user's typing from texts set by
 * LoadFields, which FLoading and the active control decide. The preview appears when the dialog is
 * shown and is cleared when it closes.
 */
#include "app/PrSetupUn.h"

#include <cmath>
#include <iterator>
#include <optional>

#include "app/DialogFields.h"
#include "app/ResMainForm.h"
#include "controls/abcbtn.h"
#include "controls/abcexctl.h"
#include "numerics/ComputationMesh.h"
#include "numerics/Supermath.h"
#include "platform/rtl/Restore.h"
#include "platform/ui/Dialogs.h"
#include "views/PolygonChart.h"

// The dialog is created with Application as its owner and reused between calls; this reference
// only observes it, and ShowProgramSetup creates a new one when it is empty.
WeakRef<TSetupForm> PrSetupUn::SetupForm;

KV_CLASS_IMPL(TSetupForm, TForm) {}

namespace {

using DialogFields::AddGroup;
using DialogFields::AddCheck;

// The factor texts: one decimal more below 1 than Supermath's plain form.
std::string FactorText(double Value) { return Supermath::FloatToStrDec(1, 1, Value); }

// The four dividing options: their edit, the setting each stands for and what it
// takes. A factor or StartX beyond the coarsest mesh would be a value without
// effect, so it is not taken.
struct TDividingField {
  // Pointers to members let one constant table serve whichever dialog and survey are at hand; they
  // are applied with ->* and .* where the table is used.
  TEdit* TSetupForm::*Edit;
  const char* Name;
  double TSurvey::*Setting;
  double Lower, Upper;
  bool Coarsest;  // Upper is the coarsest mesh's limit
};

// StoreFields keeps its values by row index, so edit and setting stay paired whatever the row
// order. StartZ is the one option not bound by the coarsest mesh.
const TDividingField DividingFields[] = {
    {&TSetupForm::Edit1, "FactorZ", &TSurvey::FactorZ, 0.001, ComputationMesh::CoarsestFactorZ, true},
    {&TSetupForm::Edit2, "StartZ", &TSurvey::StartZ, 0.001, TSetupForm::MaxStart, false},
    {&TSetupForm::Edit3, "FactorX", &TSurvey::FactorX, 0.001, ComputationMesh::CoarsestFactorX, true},
    {&TSetupForm::Edit4, "StartX", &TSurvey::StartX, 0.001, ComputationMesh::CoarsestStartX, true},
};

// The field's number within its range, or none with Problem naming the field and
// what it takes (for a value beyond the coarsest mesh, that limit and why).
std::optional<double> ReadDividing(const TEdit& Edit, const TDividingField& Field, std::string& Problem) {
  // The value is parsed ahead of the general check so that one above the mesh limit gets the
  // message explaining that limit. Text that is no number gives no value here and falls through to
  // ReadRealIn, which reports it.
  const auto value = DialogFields::NumberOfText(Edit.GetText());
  if (Field.Coarsest && value && *value > Field.Upper) {
    Problem = Survey::CoarsestDividingText(Field.Name, Field.Upper);
    return std::nullopt;
  }
  return DialogFields::ReadRealIn(Edit, Field.Name, Field.Lower, Field.Upper, Problem);
}

}  // namespace

TSetupForm::TSetupForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("SetupForm");
  SetCaption("Program setup");
  SetBorderStyle(TFormBorderStyle::bsToolWindow);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetClientWidth(431);
  SetClientHeight(412);
  Position = TPosition::poDesktopCenter;

  TabbedNotebook1 = Create<TPageControl>(this);
  TabbedNotebook1->SetParent(this);
  TabbedNotebook1->SetBounds(0, 0, 431, 361);
  TabbedNotebook1->SetAlign(TAlign::alTop);
  ForwardPage = Create<TTabSheet>(this);
  ForwardPage->SetPageControl(TabbedNotebook1);
  ForwardPage->SetCaption("Forward modelling");

  DialogFields::AddCaptionBox(ForwardPage, " Length quadrature ", 12, 12, 200, 33);
  SpinEdit9 = Create<TSpinEdit>(this);
  SpinEdit9->SetParent(ForwardPage);
  SpinEdit9->SetBounds(140, 18, 64, 21);
  // StoreFields takes its limits from these two members, so a change here also changes what
  // "Apply" accepts.
  SpinEdit9->MinValue = 2;
  SpinEdit9->MaxValue = 8;
  CheckBox1 = AddCheck(ForwardPage, " Recalculate Etha_a", 230, 20, 170);
  CheckBox1->SetHint(PrSetupUn::RecalculateHint);
  CheckBox1->SetShowHint(true);

  GroupBox1 = AddGroup(ForwardPage, "Dividing options", 12, 60, 400, 250);
  GroupBox2 = AddGroup(GroupBox1, "Z factors", 12, 24, 180, 130);
  GroupBox3 = AddGroup(GroupBox1, "X factors", 206, 24, 180, 130);
  struct TRow {
    TGroupBox* Group;
    const char* Caption;
    TEdit** Edit;
    int Top;
  };
  // As the rows hold the addresses of the edit members, the edits exist only after the loop; the
  // handlers that use them are attached further down.
  const TRow rows[] = {{GroupBox2, "FactorZ", &Edit1, 30},
                       {GroupBox2, "StartZ", &Edit2, 70},
                       {GroupBox3, "FactorX", &Edit3, 30},
                       {GroupBox3, "StartX", &Edit4, 70}};
  for (const TRow& row : rows) {
    DialogFields::AddLabel(row.Group, row.Caption, 12, row.Top, 60);
    *row.Edit = DialogFields::AddEdit(row.Group, 80, row.Top, 84);
  }
  CheckBox2 = AddCheck(GroupBox1, "Exponent", 24, 170, 120);

  abcPicBtn1 = DialogFields::AddCommandButton(this, "Apply", 60, 374);
  abcPicBtn3 = DialogFields::AddCommandButton(this, "Default", 178, 374);
  abcPicBtn2 = DialogFields::AddCommandButton(this, "Cancel", 296, 374);

  abcPicBtn1->OnClick = [this](TObject* S) { abcPicBtn1Click(S); };
  abcPicBtn2->OnClick = [this](TObject* S) { abcPicBtn2Click(S); };
  abcPicBtn3->OnClick = [this](TObject* S) { abcPicBtn3Click(S); };
  Edit1->OnChange = [this](TObject* S) { Edit1Change(S); };
  Edit2->OnChange = [this](TObject* S) { Edit2Change(S); };
  Edit3->OnChange = [this](TObject* S) { Edit3Change(S); };
  Edit4->OnChange = [this](TObject* S) { Edit4Change(S); };
  CheckBox2->OnClick = [this](TObject* S) { CheckBox2Click(S); };
  // Showing the dialog draws the preview, so the mesh is visible before anything has been edited.
  OnShow = [this](TObject* S) { FormShow(S); };
  OnClose = [this](TObject* S, TCloseAction& A) { FormClose(S, A); };
  DialogFields::FitToContent(*this);
}

void TSetupForm::LoadFields() {
  TMainForm* form = MainForm.Get();
  if (!form) return;
  // The flag is up for the rest of this function and goes back to its former value on return.
  // Without it, change events raised by the assignments below could be taken for user input and
  // written back to the survey.
  TRestore loading(FLoading, true);
  const TSurvey& s = form->Survey;
  CheckBox2->SetChecked(s.Exponent);
  Edit1->SetText(FactorText(s.FactorZ));
  Edit2->SetText(FactorText(s.StartZ));
  Edit3->SetText(FactorText(s.FactorX));
  Edit4->SetText(FactorText(s.StartX));
  SpinEdit9->SetValue(s.numqp);
  CheckBox1->SetChecked(s.recetha);
}

bool TSetupForm::StoreFields(std::string& Problem) {
  TMainForm* form = MainForm.Get();
  if (!form) return false;
  // First pass: all edits are read into this array, and a bad one returns with the survey
  // untouched. The assignments start only after the quadrature has passed too.
  double values[std::size(DividingFields)] = {};
  for (size_t i = 0; i < std::size(DividingFields); ++i) {
    // The inner ->* picks the edit pointer out of this dialog, and the outer star dereferences it.
    const auto value = ReadDividing(*(this->*DividingFields[i].Edit), DividingFields[i], Problem);
    if (!value) return false;
    values[i] = *value;
  }
  const auto quadrature =
      DialogFields::ReadInteger(*SpinEdit9, "Length quadrature", SpinEdit9->MinValue, SpinEdit9->MaxValue, Problem);
  if (!quadrature) return false;
  TSurvey& s = form->Survey;
  s.Exponent = CheckBox2->GetChecked();
  for (size_t i = 0; i < std::size(DividingFields); ++i) s.*DividingFields[i].Setting = values[i];
  s.numqp = *quadrature;
  s.recetha = CheckBox1->GetChecked();
  return true;
}

void TSetupForm::abcPicBtn1Click(TObject*) {
  std::string problem;
  if (!StoreFields(problem)) {
    Dialogs::MessageDlg(problem, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    return;
  }
  // The fields are filled again from the survey, so accepted input is shown in the standard number
  // format.
  LoadFields();
  SetModalResult(mrOk);
}

void TSetupForm::abcPicBtn2Click(TObject*) { SetModalResult(mrCancel); }

void TSetupForm::abcPicBtn3Click(TObject*) {
  TMainForm* form = MainForm.Get();
  if (!form) return;
  form->ResetSolverDefaults();
  LoadFields();
  // LoadFields silences the change handlers, so the preview has to be asked for explicitly after a
  // reset.
  PreviewMesh();
}

// A change counts as typing only if no load is running and the edit has the focus; a text set by
// code in an edit without focus is ignored.
bool TSetupForm::LiveEdit(const TEdit* Edit) const { return !FLoading && GetActiveControl() == Edit; }

void TSetupForm::LiveChange(const TEdit* Edit) {
  TMainForm* form = MainForm.Get();
  if (!form || !LiveEdit(Edit)) return;
  for (const TDividingField& field : DividingFields) {
    // An edit belongs to one row, so one change leads to at most one preview.
    if (this->*field.Edit != Edit) continue;
    // A text that is no number in range yet is left for "Apply" to report.
    const auto value = DialogFields::NumberOfText(Edit->GetText());
    // Both limits are allowed. While 0.5 is being typed, the first "0" lies below the lower limit
    // 0.001, so the survey keeps its old value until the text reaches the range.
    if (!value || *value < field.Lower || *value > field.Upper) return;
    form->Survey.*field.Setting = *value;
    PreviewMesh();
  }
}

void TSetupForm::Edit1Change(TObject*) { LiveChange(Edit1); }

void TSetupForm::Edit2Change(TObject*) { LiveChange(Edit2); }

void TSetupForm::Edit3Change(TObject*) { LiveChange(Edit3); }

void TSetupForm::Edit4Change(TObject*) { LiveChange(Edit4); }

void TSetupForm::CheckBox2Click(TObject*) {
  TMainForm* form = MainForm.Get();
  // The check box has no focus test; instead, changes made during a load or while the dialog is
  // hidden are ignored.
  if (!form || FLoading || !GetVisible()) return;
  form->Survey.Exponent = CheckBox2->GetChecked();
  PreviewMesh();
}

void TSetupForm::PreviewMesh() {
  // The preview is computed from the survey's settings, not from the edits, so a setting must be
  // stored before this call.
  if (TMainForm* form = MainForm.Get()) form->Survey.PreviewMesh();
}

void TSetupForm::FormShow(TObject*) { PreviewMesh(); }

void TSetupForm::FormClose(TObject*, TCloseAction&) {
  // This undoes the preview drawn by FormShow and later edits; the chart is tested as well because
  // its pointer may be null.
  if (TMainForm* form = MainForm.Get(); form && form->PolygonChart1) form->PolygonChart1->ClearMeshPreview();
}

void PrSetupUn::ShowProgramSetup(TMainForm& Form) {
  if (!SetupForm) SetupForm = Create<TSetupForm>(Application);
  TSetupForm& dialog = *SetupForm;
  // The main form must be set before LoadFields, which returns without filling anything when there
  // is none. It is set on every call because the dialog is reused.
  dialog.MainForm = &Form;
  dialog.LoadFields();
  dialog.Hide();
  dialog.ShowModal();
}
