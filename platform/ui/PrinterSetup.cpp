#include "platform/ui/PrinterSetup.h"

#include <utility>

#include "platform/rtl/FreeGuard.h"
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
  CBPaperSize->Items()->Add(CustomPaperName);
  CBPaperSize->OnChange = [this](TObject*) { PaperSizeChosen(); };
  LabelWidth = Caption(this, GBPaper, "LabelWidth", "&Width (mm):", 12, 52);
  EWidth = Place<TEdit>(this, GBPaper, "EWidth", 92, 48, 70, 21);
  LabelHeight = Caption(this, GBPaper, "LabelHeight", "&Height (mm):", 12, 78);
  EHeight = Place<TEdit>(this, GBPaper, "EHeight", 92, 74, 70, 21);

  Orientation = Place<TRadioGroup>(this, this, "Orientation", 242, 68, 122, 106);
  Orientation->SetCaption("Orientation");
  Orientation->Items()->Add("P&ortrait");
  Orientation->Items()->Add("&Landscape");

  BOk = Place<TButton>(this, this, "BOk", 208, 184, 75, 25);
  BOk->SetCaption("OK");
  BOk->Default = true;
  BOk->OnClick = [this](TObject*) { OkClick(); };
  BCancel = Place<TButton>(this, this, "BCancel", 289, 184, 75, 25);
  BCancel->SetCaption("Cancel");
  BCancel->Cancel = true;
  BCancel->ModalResult = mrCancel;
}

void TPrinterSetupForm::LoadFrom(const TPrinter& Printer) {
  const std::string& Name = Printer.GetPrinterName();
  int Index = Name.empty() ? -1 : CBPrinter->Items()->IndexOf(Name);
  if (Index < 0) Index = CBPrinter->Items()->IndexOf(TPrinter::DefaultPrinterName());
  CBPrinter->SetItemIndex(Index);
  const double W = Printer.GetPaperWidthMM(), H = Printer.GetPaperHeightMM();
  const std::string Paper = PaperSizeName(W, H);
  CBPaperSize->SetItemIndex(CBPaperSize->Items()->IndexOf(Paper.empty() ? CustomPaperName : Paper));
  EWidth->SetText(SysUtils::RoundTripText(W));
  EHeight->SetText(SysUtils::RoundTripText(H));
  PaperSizeChosen();
  Orientation->SetItemIndex(Printer.GetOrientation() == TPrinterOrientation::poLandscape ? 1 : 0);
}

void TPrinterSetupForm::PaperSizeChosen() {
  const int Index = CBPaperSize->GetItemIndex();
  const std::vector<TPaperSize>& Sizes = PaperSizes();
  const bool Named = Index >= 0 && Index < static_cast<int>(Sizes.size());
  if (Named) {
    EWidth->SetText(SysUtils::RoundTripText(Sizes[static_cast<size_t>(Index)].Width));
    EHeight->SetText(SysUtils::RoundTripText(Sizes[static_cast<size_t>(Index)].Height));
  }
  EWidth->SetEnabled(!Named);
  EHeight->SetEnabled(!Named);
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
  if (!ReadSide(*EWidth, "Width (mm)", W) || !ReadSide(*EHeight, "Height (mm)", H)) return;
  const int Index = CBPrinter->GetItemIndex();
  FPrinter = Index >= 0 ? CBPrinter->Items()->Get(Index) : std::string();
  FWidth = W;
  FHeight = H;
  FOrientation = Orientation->GetItemIndex() == 1 ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait;
  SetModalResult(mrOk);
}

bool TPrinterSetupDialog::Execute() {
  TPrinter& P = Printer();
  TOwned<TPrinterSetupForm> Form(Create<TPrinterSetupForm>(nullptr));
  if (!Title.empty()) Form->SetCaption(Title);
  Form->LoadFrom(P);
  if (OnShow) OnShow(this);
  const TModalResult Result = Form->ShowModal();
  if (OnClose) OnClose(this);
  if (Result != mrOk) return false;
  // The size is checked first, so that a refused one changes nothing.
  P.SetPaperSizeMM(Form->ChosenWidth(), Form->ChosenHeight());
  P.SetPrinterName(Form->ChosenPrinter());
  P.SetOrientation(Form->ChosenOrientation());
  return true;
}
