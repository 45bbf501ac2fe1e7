/*
 * Builds and runs the dialog that edits how a contour section is drawn: margins, number of levels,
 * isolines, colours, user limits and level file. LoadFromSection remembers the section in FView
 * and copies its settings into the controls; "Apply" sends them back through StoreToSection, which
 * checks before it writes, and then has the section rebuilt and the controls loaded again. The
 * font button and the level file's picker work on the section directly, without waiting for
 * "Apply". The handlers that use the section fetch it from FView again and do nothing when it is
 * gone.
 */
#include "app/PseudoSetup.h"

#include <algorithm>
#include <cmath>

#include "app/DialogFields.h"
#include "chart/engine/PlotEngine.h"
#include "chart/series/PlotEdiFont.h"
#include "controls/DFSClrBn.h"
#include "controls/abcbtn.h"
#include "controls/abcedtop.h"
#include "controls/abcexctl.h"
#include "numerics/Supermath2d.h"
#include "views/ContourLevels.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Restore.h"
#include "platform/ui/Dialogs.h"
#include "views/PseudoSection2d.h"

// Empty until ShowContourSetup first needs the dialog, which is then kept and reused for later
// sections.
WeakRef<TPseudosetupForm> PseudoSetup::PseudosetupForm;

KV_CLASS_IMPL(TPseudosetupForm, TForm) {}

namespace {

using DialogFields::AddGroup;
using DialogFields::AddCheck;

// A caption box with a spin edit of Lower..Upper covering its right part.
TSpinEdit* AddSpinRow(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width, int Lower,
                      int Upper) {
  DialogFields::AddCaptionBox(Parent, Caption, Left, Top, Width, 33);
  auto* spin = Create<TSpinEdit>(Parent);
  spin->SetParent(Parent);
  // The spin is a child of Parent, not of the caption box, so its place is counted from Parent.
  // With Left 8 and Width 172 the box spans 8 to 180 and the spin 118 to 174, which leaves 6
  // pixels of the box at the right.
  spin->SetBounds(Left + Width - 62, Top + 6, 56, 21);
  // ReadSpin takes its range from these two properties, so the limits given here are also the ones
  // checked and named on "Apply".
  spin->MinValue = Lower;
  spin->MaxValue = Upper;
  return spin;
}

// A caption box with a colour button covering its right part.
TdfsColorButton* AddColorRow(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width) {
  DialogFields::AddCaptionBox(Parent, Caption, Left, Top, Width, 33);
  auto* button = Create<TdfsColorButton>(Parent);
  button->SetParent(Parent);
  button->SetBounds(Left + Width - 50, Top + 6, 45, 22);
  return button;
}

// A caption box with an edit covering its right part.
TEdit* AddEditRow(TWinControl* Parent, const std::string& Caption, int Left, int Top, int Width) {
  DialogFields::AddCaptionBox(Parent, Caption, Left, Top, Width, 33);
  return DialogFields::AddEdit(Parent, Left + Width - 64, Top + 6, 58);
}

// The spin's whole number, or none with Problem naming the field and its range.
bool ReadSpin(const TSpinEdit& Spin, const std::string& Field, int32_t& Value, std::string& Problem) {
  const auto value = DialogFields::ReadInteger(Spin, Field, Spin.MinValue, Spin.MaxValue, Problem);
  // Value is left untouched on failure; Problem has then been filled by ReadInteger.
  if (!value) return false;
  Value = *value;
  return true;
}

// A limit as typed: a number, "*" (the text of an unset limit) keeps the view's
// limit Kept, and any other text is NoValue.
double LimitValue(const TEdit& Edit, double Kept) {
  if (SysUtils::Trim(Edit.GetText()) == "*") return Kept;
  // NoValue stands both for a limit that is unset and for text that is no number. StoreToSection
  // tells the two apart by looking at the text for "*" again.
  return DialogFields::NumberOfText(Edit.GetText()).value_or(Supermath2d::NoValue);
}

// Caption is the label on the dialog, with its leading blanks; Field is the plain name used in
// messages.
struct TMarginRow {
  const char* Caption;
  const char* Field;
  TMarginSide Margin;
};
// The order must match the margins arrays in the constructor, LoadFromSection and StoreToSection:
// they are paired with these rows by index alone, so swapping two rows here would exchange two
// margins without any error.
constexpr TMarginRow MarginRows[4] = {{"  Left margin", "Left margin", TMarginSide::Left},
                                      {"  Top margin", "Top margin", TMarginSide::Top},
                                      {"  Right margin", "Right margin", TMarginSide::Right},
                                      {"  Bottom margin", "Bottom margin", TMarginSide::Bottom}};

}  // namespace

TPseudosetupForm::TPseudosetupForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("PseudosetupForm");
  SetCaption("Contour-section setup");
  SetBorderStyle(TFormBorderStyle::bsToolWindow);
  SetFormStyle(TFormStyle::fsStayOnTop);
  SetClientWidth(464);
  SetClientHeight(316);
  Position = TPosition::poDesktopCenter;

  GroupBox1 = AddGroup(this, "Box margins (pixels)", 8, 4, 188, 172);
  TSpinEdit** margins[4] = {&PSLeftval, &PStopval, &PSRightval, &PSBottomval};
  // Rows are 36 pixels apart for boxes 33 high: the tops are 20, 56, 92 and 128, and the last box
  // ends at 161 inside the group's 172.
  for (int i = 0; i < 4; ++i) *margins[i] = AddSpinRow(GroupBox1, MarginRows[i].Caption, 8, 20 + 36 * i, 172, 0, MostMargin);
  PSLevNum = AddSpinRow(this, "  Num levels", 8, 184, 188, 2, 100);
  PSLinesVisible = AddCheck(this, "  Isolines", 14, 230, 90);
  PSLinesVisible->SetHint("This turns on or off the contour \nlines on a color contour image.");
  PSLinesVisible->SetShowHint(true);
  Button1 = Create<TButton>(this);
  Button1->SetParent(this);
  Button1->SetBounds(121, 226, 75, 25);
  Button1->SetCaption("Font");

  GroupBox2 = AddGroup(this, "Fill&&Line colors (Gradient) ", 204, 4, 252, 172);
  struct TColorRow {
    const char* Caption;
    TdfsColorButton** Button;
    int Left, Top;
  };
  // Two columns, at 8 and 128. Each box is 116 wide, so the second column ends at 244 within the
  // group's 252.
  const TColorRow colorRows[] = {{"  Min contour", &PSMinContour, 8, 20},   {"  1/3 contour", &PScontour1_3, 8, 56},
                                 {"  2/3 contour", &PScontour2_3, 8, 92},   {"  Max contour", &PSMaxContour, 8, 128},
                                 {"  Min isoline", &PSMinIsoline, 128, 20}, {"  Max isoline", &PSMaxIsoline, 128, 56}};
  for (const TColorRow& row : colorRows) *row.Button = AddColorRow(GroupBox2, row.Caption, row.Left, row.Top, 116);

  GroupBox3 = AddGroup(this, "User data limits", 204, 182, 252, 88);
  PSuseExternal = AddCheck(GroupBox3, "  User limits", 10, 18, 120);
  PSExtMin = AddEditRow(GroupBox3, "  Minimum", 8, 42, 116);
  PSExtMax = AddEditRow(GroupBox3, "  Maximum", 128, 42, 116);

  abcFileOpenEdit1 = Create<TabcFileOpenEdit>(this);
  abcFileOpenEdit1->SetParent(this);
  abcFileOpenEdit1->SetBounds(8, 282, 270, 21);
  abcFileOpenEdit1->GetOpenDialog()->Dialog()->Filter = "Level Files (*.lvl)|*.lvl";
  abcFileOpenEdit1->SetHint("Level file");
  abcFileOpenEdit1->SetShowHint(true);

  abcPicBtn3 = DialogFields::AddCommandButton(this, "Apply", 296, 278);
  abcPicBtn4 = DialogFields::AddCommandButton(this, "Cancel", 381, 278);

  abcPicBtn3->OnClick = [this](TObject* S) { abcPicBtn3Click(S); };
  abcPicBtn4->OnClick = [this](TObject* S) { abcPicBtn4Click(S); };
  Button1->OnClick = [this](TObject* S) { Button1Click(S); };
  PSuseExternal->OnClick = [this](TObject* S) { PSuseExternalClick(S); };
  abcFileOpenEdit1->AfterExecute = [this](TObject* S) { abcFileOpenEdit1AfterExecute(S); };
  DialogFields::CancelOnEscape(*this);
  DialogFields::FitToContent(*this);
}

void TPseudosetupForm::LoadFromSection(TPseudoSection2d& Section) {
  FView = &Section;
  // Without ColorNamesFound the level file plays no part: its edit is hidden here, and neither
  // StoreToSection nor the picker's handler writes LevelFile.
  abcFileOpenEdit1->SetVisible(Section.ColorNamesFound);
  abcFileOpenEdit1->SetText(Section.LevelFile);
  TSpinEdit* margins[4] = {PSLeftval, PStopval, PSRightval, PSBottomval};
  for (int i = 0; i < 4; ++i) margins[i]->SetValue(Section.GetMargin(MarginRows[i].Margin));
  PSLevNum->SetValue(Section.LevNum);
  PSLinesVisible->SetChecked(Section.LinesVisible);
  PSMinContour->SetColor(Section.MinContour);
  PScontour1_3->SetColor(Section.Contour1_3);
  PScontour2_3->SetColor(Section.Contour2_3);
  PSMaxContour->SetColor(Section.MaxContour);
  PSMinIsoline->SetColor(Section.MinIsoline);
  PSMaxIsoline->SetColor(Section.MaxIsoline);
  // Ticking the box only enables the two limits; it stores nothing.
  PSuseExternal->SetChecked(Section.UseExternal);
  PSExtMin->SetText(Supermath2d::FloatToStrDec(0, 1, Section.ExtMin));
  PSExtMax->SetText(Supermath2d::FloatToStrDec(0, 1, Section.ExtMax));
  // Called directly so that the two edits are enabled or disabled to match the box even if
  // SetChecked raised no click.
  PSuseExternalClick(PSuseExternal);
}

// Works in two stages: everything is read into locals and checked, and the section is written only
// after the last check, so a refused entry leaves it wholly unchanged. The first bad field ends
// the check and is the one reported. When the section is gone the answer is false with Problem
// left as it was.
bool TPseudosetupForm::StoreToSection(std::string& Problem) {
  TPseudoSection2d* view = FView.Get();
  if (!view) return false;
  TSpinEdit* margins[4] = {PSLeftval, PStopval, PSRightval, PSBottomval};
  int32_t marginValues[4] = {};
  for (int i = 0; i < 4; ++i)
    if (!ReadSpin(*margins[i], MarginRows[i].Field, marginValues[i], Problem)) return false;
  int32_t levels = 0;
  if (!ReadSpin(*PSLevNum, "Num levels", levels, Problem)) return false;

  // Limits in use must span a range: any other text would stretch the colour
  // scale to the no-value marker. Limits not in use are kept as typed.
  double minimum = LimitValue(*PSExtMin, view->ExtMin), maximum = LimitValue(*PSExtMax, view->ExtMax);
  // The settings store takes no limit beyond this, typed or kept.
  const struct {
    const char* Field;
    const TEdit* Edit;
    double Value;
  } limits[] = {{"Minimum", PSExtMin, minimum}, {"Maximum", PSExtMax, maximum}};
  // Checked whether or not the limits are in use, since both are stored either way. NoValue is let
  // through as the mark of an unset limit, and the negated comparison also refuses a NaN.
  for (const auto& limit : limits)
    if (limit.Value != Supermath2d::NoValue && !(std::fabs(limit.Value) <= PlotEngine::MostStoredValue)) {
      const std::string most = SysUtils::FloatToStr(PlotEngine::MostStoredValue);
      Problem = std::string(limit.Field) + ": \"" + limit.Edit->GetText() + "\" is not allowed; enter a number from -" +
                most + " to " + most + ".";
      return false;
    }
  if (PSuseExternal->GetChecked()) {
    // Text that is no number is reported as such first. A "*" passes this loop even when the kept
    // limit is unset, and is then refused by the range checks below.
    for (const auto& limit : limits)
      if (limit.Value == Supermath2d::NoValue && SysUtils::Trim(limit.Edit->GetText()) != "*") {
        Problem = std::string(limit.Field) + ": " + DialogFields::NoNumberText(limit.Edit->GetText());
        return false;
      }
    if (minimum == Supermath2d::NoValue) {
      Problem = "Minimum: \"" + PSExtMin->GetText() + "\" is not allowed; enter a number below the maximum.";
      return false;
    }
    // A logarithmic scale starts above 0; the section would drop a lower limit for the data's.
    if (view->LogScale && !(minimum > 0.0)) {
      Problem = "Minimum: \"" + PSExtMin->GetText() +
                "\" is not allowed on the logarithmic scale; enter a number above 0.";
      return false;
    }
    // Equal limits are refused too: 5 and 5 give no range, while 5 and 5.1 pass.
    if (maximum == Supermath2d::NoValue || !(maximum > minimum)) {
      Problem = "Maximum: \"" + PSExtMax->GetText() + "\" is not allowed; enter a number above the minimum (" +
                PSExtMin->GetText() + ").";
      return false;
    }
  }
  // Without a larger limit there is no range: both are unset.
  if (std::max(minimum, maximum) == Supermath2d::NoValue) minimum = maximum = Supermath2d::NoValue;

  // Nothing from here on can fail, so the settings are stored together.
  for (int i = 0; i < 4; ++i) view->SetMargin(MarginRows[i].Margin, marginValues[i]);
  view->LevNum = levels;
  view->LinesVisible = PSLinesVisible->GetChecked();
  view->MinContour = PSMinContour->GetColor();
  view->Contour1_3 = PScontour1_3->GetColor();
  view->Contour2_3 = PScontour2_3->GetColor();
  view->MaxContour = PSMaxContour->GetColor();
  view->MinIsoline = PSMinIsoline->GetColor();
  view->MaxIsoline = PSMaxIsoline->GetColor();
  view->UseExternal = PSuseExternal->GetChecked();
  view->ExtMin = minimum;
  view->ExtMax = maximum;
  if (view->ColorNamesFound) view->LevelFile = abcFileOpenEdit1->GetText();
  return true;
}

// Leaves the dialog open, since no modal result is set: several settings can be tried in turn. A
// refused entry shows its message and keeps the typed text for correction.
void TPseudosetupForm::abcPicBtn3Click(TObject*) {
  TPseudoSection2d* view = FView.Get();
  if (!view) return;
  std::string problem;
  if (!StoreToSection(problem)) {
    Dialogs::MessageDlg(problem, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
    return;
  }
  // The rebuilding must follow StoreToSection, so that it works from the new settings, and the
  // redraw comes after both steps.
  view->Triangulate(false);
  view->BuildLevels();
  view->UpdatePicture(this);
  // A section that shares its scale with another hands it on at once.
  if (view->OnPopupDone) view->OnPopupDone(view);
  // Shows what the section now holds rather than what was typed; limits that were stored as unset,
  // for instance, replace the text entered for them.
  LoadFromSection(*view);
}

// Only closes the dialog: settings already applied, a changed font or a picked level file are not
// taken back.
void TPseudosetupForm::abcPicBtn4Click(TObject*) { SetModalResult(mrCancel); }

void TPseudosetupForm::Button1Click(TObject*) {
  TPseudoSection2d* view = FView.Get();
  if (!view || !view->ColorBarFont) return;
  // The editor receives the section's own font object, so there is nothing to store afterwards; a
  // repaint is enough, without new triangles or levels.
  PlotEdiFont::ShowFontEditor(this, view->ColorBarFont.get());
  view->Invalidate();
}

void TPseudosetupForm::PSuseExternalClick(TObject*) {
  // Disabling keeps the text, and StoreToSection still reads and stores both limits while the box
  // is clear.
  const bool use = PSuseExternal->GetChecked();
  PSExtMin->SetEnabled(use);
  PSExtMax->SetEnabled(use);
}

void TPseudosetupForm::abcFileOpenEdit1AfterExecute(TObject*) {
  TPseudoSection2d* view = FView.Get();
  if (!view || !view->ColorNamesFound || !abcFileOpenEdit1->GetOpenDialog()->LastResult()) return;
  // Stores the picked name at once but rebuilds nothing; the levels are built again on "Apply".
  view->LevelFile = abcFileOpenEdit1->GetText();
}

int PseudoSetup::ShowContourSetup(TPseudoSection2d& View) {
  if (!PseudosetupForm) PseudosetupForm = Create<TPseudosetupForm>(Application);
  TPseudosetupForm& dialog = *PseudosetupForm;
  // Loading on every call points the reused dialog at View and drops text left from an earlier
  // showing.
  dialog.LoadFromSection(View);
  return dialog.ShowModal();
}
