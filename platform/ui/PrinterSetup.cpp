/*
 * Builds the print set-up form in code and moves settings between it and the program's printer.
 * Execute fills the form through LoadFrom, runs it modally and writes the choice back only after
 * mrOk. In between, the handlers keep paper size, side fields and orientation in agreement;
 * FFilling is held while code changes the sides or the orientation, so that their handlers do not
 * answer. OkClick checks the fields and stores the choice that Execute then reads.
 */
#include "platform/ui/PrinterSetup.h"

#include <utility>

#include "platform/rtl/FreeGuard.h"
#include "platform/rtl/Restore.h"
#include "platform/rtl/SysUtils.h"

KV_CLASS_IMPL(TPrinterSetupForm, TForm) {}
KV_CLASS_IMPL(TPrinterSetupDialog, TCommonDialog) {}

namespace {

template <class T>
T* Place(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height) {
  T* Control = new T(Owner);
  Control->SetName(Name);
  Control->SetParent(Parent);
  Control->SetBounds(Left, Top, Width, Height);
  return Control;
}

TLabel* Caption(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Text, int Left, int Top) {
  TLabel* Label = Place<TLabel>(Owner, Parent, Name, Left, Top, 64, 13);
  Label->SetCaption(Text);
  return Label;
}

}  // namespace

TPrinterSetupForm::TPrinterSetupForm(TComponent* AOwner) : TForm(AOwner) {
  SetName("PrinterSetupForm");
  SetCaption("Print Setup");
  SetBorderStyle(TFormBorderStyle::bsDialog);
  Position = TPosition::poScreenCenter;
  SetClientWidth(372);
  SetClientHeight(216);

  GBPrinter = Place<TGroupBox>(this, this, "GBPrinter", 8, 8, 356, 54);
  GBPrinter->SetCaption("Printer");
  LabelPrinter = Caption(this, GBPrinter, "LabelPrinter", "&Name:", 12, 24);
  CBPrinter = Place<TComboBox>(this, GBPrinter, "CBPrinter", 92, 20, 252, 21);
  CBPrinter->Style = TComboBoxStyle::csDropDownList;
  for (const std::string& Name : TPrinter::Printers()) CBPrinter->Items()->Add(Name);

  GBPaper = Place<TGroupBox>(this, this, "GBPaper", 8, 68, 226, 106);
  GBPaper->SetCaption("Paper");
  LabelSize = Caption(this, GBPaper, "LabelSize", "Si&ze:", 12, 24);
  CBPaperSize = Place<TComboBox>(this, GBPaper, "CBPaperSize", 92, 20, 122, 21);
  CBPaperSize->Style = TComboBoxStyle::csDropDownList;
  for (const TPaperSize& Size : PaperSizes()) CBPaperSize->Items()->Add(Size.Name);
  // Added after the named sizes, so its index equals PaperSizes().size(); the index tests in
  // PaperSizeChosen and OrientationChosen rely on this order.
  CBPaperSize->Items()->Add(CustomPaperName);
  CBPaperSize->OnChange = [this](TObject*) { PaperSizeChosen(); };
  LabelWidth = Caption(this, GBPaper, "LabelWidth", "&Width (mm):", 12, 52);
  EWidth = Place<TEdit>(this, GBPaper, "EWidth", 92, 48, 70, 21);
  LabelHeight = Caption(this, GBPaper, "LabelHeight", "&Height (mm):", 12, 78);
  EHeight = Place<TEdit>(this, GBPaper, "EHeight", 92, 74, 70, 21);
  // SideEdited reads both edits, so the handlers are attached only once both exist.
  EWidth->OnChange = [this](TObject*) { SideEdited(); };
  EHeight->OnChange = [this](TObject*) { SideEdited(); };

  Orientation = Place<TRadioGroup>(this, this, "Orientation", 242, 68, 122, 106);
  Orientation->SetCaption("Orientation");
  Orientation->Items()->Add("P&ortrait");
  Orientation->Items()->Add("&Landscape");
  // Selected before OnClick is attached, so OrientationChosen does not run while the form is being
  // built.
  Orientation->SetItemIndex(0);
  Orientation->OnClick = [this](TObject*) { OrientationChosen(); };

  BOk = Place<TButton>(this, this, "BOk", 208, 184, 75, 25);
  BOk->SetCaption("OK");
  BOk->Default = true;
  BOk->OnClick = [this](TObject*) { OkClick(); };
  BCancel = Place<TButton>(this, this, "BCancel", 289, 184, 75, 25);
  BCancel->SetCaption("Cancel");
  BCancel->Cancel = true;
  BCancel->ModalResult = mrCancel;
}

void TPrinterSetupForm::ShowSides(const std::string& Width, const std::string& Height) {
  // Without the hold, SideEdited would see the new width beside the old height and could switch
  // the orientation to suit that passing pair.
  TRestore<bool> Hold(FFilling, true);
  EWidth->SetText(Width);
  EHeight->SetText(Height);
}

void TPrinterSetupForm::ShowOrientation(TPrinterOrientation Value) {
  // OrientationChosen must not answer here: when LoadFrom calls this, the side fields still hold
  // their old contents.
  TRestore<bool> Hold(FFilling, true);
  Orientation->SetItemIndex(Value == TPrinterOrientation::poLandscape ? 1 : 0);
}

void TPrinterSetupForm::LoadFrom(const TPrinter& Printer) {
  const std::string& Name = Printer.GetPrinterName();
  int Index = Name.empty() ? -1 : CBPrinter->Items()->IndexOf(Name);
  // A printer name that is empty or not in the list falls back to the default one; if that is not
  // listed either, nothing is selected.
  if (Index < 0) Index = CBPrinter->Items()->IndexOf(TPrinter::DefaultPrinterName());
  CBPrinter->SetItemIndex(Index);
  // The orientation goes in first because PaperSizeChosen, called last, reads it through
  // Landscape() to decide which side runs across.
  ShowOrientation(Printer.GetOrientation());
  // The name is looked up by the sides of the paper, while the fields below take the printed ones.
  const std::string Paper = PaperSizeName(Printer.GetPaperWidthMM(), Printer.GetPaperHeightMM());
  CBPaperSize->SetItemIndex(CBPaperSize->Items()->IndexOf(Paper.empty() ? CustomPaperName : Paper));
  ShowSides(SysUtils::RoundTripText(Printer.PrintedWidthMM()), SysUtils::RoundTripText(Printer.PrintedHeightMM()));
  PaperSizeChosen();
}

void TPrinterSetupForm::PaperSizeChosen() {
  const int Index = CBPaperSize->GetItemIndex();
  const std::vector<TPaperSize>& Sizes = PaperSizes();
  // Custom and no selection (-1) both count as unnamed: the fields keep their texts and are opened
  // for typing.
  const bool Named = Index >= 0 && Index < static_cast<int>(Sizes.size());
  if (Named) {
    // The sizes are named upright; landscape prints them with the longer side across.
    const TPaperSize& Size = Sizes[static_cast<size_t>(Index)];
    // A size of 210 by 297 gives 297 across and 210 down in landscape.
    const double Across = Landscape() ? Size.Height : Size.Width, Down = Landscape() ? Size.Width : Size.Height;
    ShowSides(SysUtils::RoundTripText(Across), SysUtils::RoundTripText(Down));
  }
  EWidth->SetEnabled(!Named);
  EHeight->SetEnabled(!Named);
}

void TPrinterSetupForm::OrientationChosen() {
  if (FFilling) return;
  const int Index = CBPaperSize->GetItemIndex();
  // A named size is written afresh from the table, so only a custom page needs its sides
  // exchanged.
  if (Index >= 0 && Index < static_cast<int>(PaperSizes().size())) {
    PaperSizeChosen();
    return;
  }
  // Custom sides of 100 by 150 become 150 by 100 when landscape is chosen; a pair that already
  // fits, or a square one, stays as it is.
  double W = 0, H = 0;
  const std::string Width = EWidth->GetText(), Height = EHeight->GetText();
  if (!SysUtils::TryTextToFloat(Width, W, SysUtils::TNumberText::ntField) ||
      !SysUtils::TryTextToFloat(Height, H, SysUtils::TNumberText::ntField))
    return;
  // The texts are exchanged as typed, so the dialog shows what the person wrote.
  if (Landscape() ? W < H : W > H) ShowSides(Height, Width);
}

void TPrinterSetupForm::SideEdited() {
  if (FFilling) return;
  double W = 0, H = 0;
  // Text that is not a number and square pages leave the orientation alone; 200 by 100 chooses
  // landscape.
  if (!SysUtils::TryTextToFloat(EWidth->GetText(), W, SysUtils::TNumberText::ntField) ||
      !SysUtils::TryTextToFloat(EHeight->GetText(), H, SysUtils::TNumberText::ntField) || W == H)
    return;
  ShowOrientation(W > H ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait);
}

bool TPrinterSetupForm::ReadSide(TEdit& Edit, const std::string& Field, double& Value) {
  const std::string Text = Edit.GetText();
  if (SysUtils::TryTextToFloat(Text, Value, SysUtils::TNumberText::ntField) && Value >= TPrinter::MinPaperMM &&
      Value <= TPrinter::MaxPaperMM)
    return true;
  Dialogs::MessageDlg(Field + ": \"" + Text + "\" is not allowed; enter a number from " +
                          SysUtils::RoundTripText(TPrinter::MinPaperMM) + " to " +
                          SysUtils::RoundTripText(TPrinter::MaxPaperMM) + ".",
                      TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  if (IsShowing()) Edit.SetFocus();
  return false;
}

void TPrinterSetupForm::OkClick() {
  double W = 0, H = 0;
  // The test stops at the first bad field, so one message appears at a time, and none of the
  // stored choice changes until both sides pass.
  if (!ReadSide(*EWidth, "Width (mm)", W) || !ReadSide(*EHeight, "Height (mm)", H)) return;
  const int Index = CBPrinter->GetItemIndex();
  FPrinter = Index >= 0 ? CBPrinter->Items()->Get(Index) : std::string();
  FWidth = W;
  FHeight = H;
  // The page is the one the fields describe; only a square one takes its
  // orientation from the radio group alone.
  const bool Wide = W != H ? W > H : Landscape();
  FOrientation = Wide ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
  SetModalResult(mrOk);
}

bool TPrinterSetupDialog::Execute() {
  TPrinter& P = Printer();
  TOwned<TPrinterSetupForm> Form(Create<TPrinterSetupForm>(nullptr));
  if (!Title.empty()) Form->SetCaption(Title);
  Form->LoadFrom(P);
  if (OnShow) OnShow(this);
  const TModalResult Result = Form->ShowModal();
  // OnClose is called for a cancelled dialog as well, before the result is looked at.
  if (OnClose) OnClose(this);
  if (Result != mrOk) return false;
  // The size is checked first, so that a refused one changes nothing. The
  // printer keeps the paper upright and turns it by the orientation, which gives
  // back the page of the fields.
  P.SetPaperSizeMM(Form->ChosenWidth(), Form->ChosenHeight());
  P.SetPrinterName(Form->ChosenPrinter());
  P.SetOrientation(Form->ChosenOrientation());
  return true;
}
