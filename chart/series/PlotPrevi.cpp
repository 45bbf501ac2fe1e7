// The print-preview dialog and its entry points.
#include "chart/series/PlotPrevi.h"

#include <png.h>

#include <cstdio>

#include "platform/gdi/ImageFiles.h"
#include "platform/gdi/Printer.h"
#include "platform/ui/PrinterSetup.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Restore.h"

// Shows charts on a sheet of paper in a dialog, lets the user set up how they print, and prints
// the sheet or saves it as a picture. The option controls write straight into the previewed
// panel's margins, proportional flag and resolution, or into the shared printer, and then have the
// sheet redrawn. FormShow fills the controls from those same places, so several flags mark changes
// made by the program and keep them from being taken for the user's. SavedMargins holds the
// margins that a reset returns to. The functions in PlotPrevi give the charts their margins and
// put them on the sheet before the dialog is shown modally, and the closing PNG writer serves the
// Save command.
KV_CLASS_IMPL(TChartPageNavigatorBase, TWinControl) {}
KV_CLASS_IMPL(TChartPreview, TForm) {}

namespace {

// Owner and parent are separate: the callers here pass the form as owner even for controls placed
// inside nested panels.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char* Name) {
  T* Control = new T(Owner);
  Control->SetName(Name);
  Control->SetParent(Parent);
  return Control;
}

// The order left, top, right, bottom is the margin index used throughout the dialog, by
// MarginUpDown, MarginField and the layout table in BuildOptions. Opposite sides are two apart,
// which MarginEdited relies on.
constexpr const char* MarginEditNames[4] = {"SELeftMa", "SETopMa", "SERightMa", "SEBotMa"};
constexpr const char* MarginUpDownNames[4] = {"UDLeftMa", "UDTopMa", "UDRightMa", "UDBotMa"};
}  // namespace

// The printer row takes the top and the options the left, so the preview control, aligned to the
// client area, fills what remains. The first two are built before PlotPreviewPanel1 exists, so
// nothing in them may fire a handler that uses it during construction.
TChartPreview::TChartPreview(TComponent* Owner) : TForm(Owner) {
  SetName("ChartPreview");
  SetCaption("Kelm Print Preview");
  SetClientWidth(617);
  SetClientHeight(392);
  Position = TPosition::poScreenCenter;
  BuildPrinterRow();
  BuildOptions();

  PlotPreviewPanel1 = new TPlotPreviewPanel(this);
  PlotPreviewPanel1->SetName("PlotPreviewPanel1");
  PlotPreviewPanel1->Shadow()->SetColor(clGray);
  PlotPreviewPanel1->Shadow()->SetSize(4);
  TPlotGradient* Gradient = PlotPreviewPanel1->GetGradient();
  Gradient->SetDirection(TGradientDirection::gdFromTopLeft);
  Gradient->SetEndColor(clGray);
  Gradient->SetVisible(true);
  PreviewControl = new TPlotPanelControl(this, PlotPreviewPanel1);
  PreviewControl->SetName("PreviewControl");
  PreviewControl->SetParent(this);
  PreviewControl->SetAlign(TAlign::alClient);
  // The sheet is drawn through PreviewControl, so the cursor it asks for while margins are dragged
  // has to be set on that control.
  PlotPreviewPanel1->OnCursorChange = [this](TCursor C) { PreviewControl->SetCursor(C); };
  PlotPreviewPanel1->OnChangeMargins = [this](TObject*, bool Disable, const TRect& M) { ChangeMargins(Disable, M); };

  PrinterSetupDialog1 = new TPrinterSetupDialog(this);
  PrinterSetupDialog1->SetName("PrinterSetupDialog1");
  OnShow = [this](TObject*) { FormShow(); };
}

TChartPreview::~TChartPreview() = default;

void TChartPreview::BeforeDestruction() {
  // The sheet lists charts it does not own: the list goes before the charts
  // can outlive it, and the charts keep their margins.
  PlotPreviewPanel1->Panels().Clear();
  TForm::BeforeDestruction();
}

void TChartPreview::BuildPrinterRow() {
  Panel1 = Make<TPanel>(this, this, "Panel1");
  Panel1->SetAlign(TAlign::alTop);
  Panel1->SetHeight(33);
  Panel1->SetCaption("");
  LabelPrinters = Make<TLabel>(this, Panel1, "LabelPrinters");
  LabelPrinters->SetBounds(8, 10, 40, 13);
  LabelPrinters->SetCaption("P&rinter:");
  CBPrinters = Make<TComboBox>(this, Panel1, "CBPrinters");
  CBPrinters->Style = TComboBoxStyle::csDropDownList;
  CBPrinters->SetBounds(56, 6, 200, 21);
  CBPrinters->OnChange = [this](TObject*) { PrinterChosen(); };
  Panel3 = Make<TPanel>(this, Panel1, "Panel3");
  Panel3->SetAlign(TAlign::alRight);
  Panel3->SetWidth(330);
  Panel3->BevelOuter = TPanelBevel::bvNone;
  Panel3->SetCaption("");
  BSetupPrinter = Make<TButton>(this, Panel3, "BSetupPrinter");
  BSetupPrinter->SetBounds(4, 4, 75, 25);
  BSetupPrinter->SetCaption("&Setup...");
  BSetupPrinter->OnClick = [this](TObject*) { SetupPrinter(); };
  BPrint = Make<TButton>(this, Panel3, "BPrint");
  BPrint->SetBounds(84, 4, 75, 25);
  BPrint->SetCaption("&Print");
  BPrint->OnClick = [this](TObject*) { PrintClick(); };
  Button1 = Make<TButton>(this, Panel3, "Button1");
  Button1->SetBounds(164, 4, 75, 25);
  Button1->SetCaption("Save");
  Button1->OnClick = [this](TObject*) { SaveClick(); };
  // Close has a panel of its own so that HideCloseButtonPanel can remove it without touching the
  // other buttons.
  PanelClose = Make<TPanel>(this, Panel3, "PanelClose");
  PanelClose->SetAlign(TAlign::alRight);
  PanelClose->SetWidth(84);
  PanelClose->BevelOuter = TPanelBevel::bvNone;
  PanelClose->SetCaption("");
  BClose = Make<TButton>(this, PanelClose, "BClose");
  BClose->SetBounds(4, 4, 75, 25);
  BClose->SetCaption("Close");
  // Enter and Escape both press this button, and either way the dialog ends with mrOk, so the
  // result does not tell them apart.
  BClose->Default = true;
  BClose->Cancel = true;
  BClose->ModalResult = mrOk;
  Panel1->OnResize = [this](TObject*) {
    // The printer list takes the space left of Panel3: with Panel3 at 287 and the list at 56, the
    // width is 287 - 56 - 4 = 227. It never goes below 40, however narrow the window.
    CBPrinters->SetWidth(std::max(40, Panel3->GetLeft() - CBPrinters->GetLeft() - 4));
  };
}

void TChartPreview::BuildOptions() {
  Panel2 = Make<TPanel>(this, this, "Panel2");
  Panel2->SetAlign(TAlign::alLeft);
  Panel2->SetWidth(137);
  Panel2->SetCaption("");
  Orientation = Make<TRadioGroup>(this, Panel2, "Orientation");
  Orientation->SetBounds(4, 4, 129, 57);
  Orientation->SetCaption("Orien&tation:");
  Orientation->Items()->Add("P&ortrait");
  Orientation->Items()->Add("&Landscape");
  Orientation->OnClick = [this](TObject*) { OrientationClicked(); };

  GBMargins = Make<TGroupBox>(this, Panel2, "GBMargins");
  GBMargins->SetBounds(4, 64, 129, 89);
  GBMargins->SetCaption("Margins (%)");
  const TPoint Places[4] = {{6, 36}, {44, 14}, {82, 36}, {44, 60}};
  // Pointers to the named members let one loop create the four edit and up-down pairs and still
  // fill the separate fields. The edits are placed as the sides lie on a page: left and right at
  // the edges, top above, bottom below.
  TEdit** Edits[4] = {&SELeftMa, &SETopMa, &SERightMa, &SEBotMa};
  TUpDown** UpDowns[4] = {&UDLeftMa, &UDTopMa, &UDRightMa, &UDBotMa};
  for (int32_t i = 0; i < 4; ++i) {
    TEdit* E = Make<TEdit>(this, GBMargins, MarginEditNames[i]);
    E->SetBounds(Places[i].X, Places[i].Y, 40, 21);
    auto* U = Make<TUpDown>(this, GBMargins, MarginUpDownNames[i]);
    U->SetMin(0);
    U->SetMax(100);
    U->SetIncrement(5);
    U->SetAssociate(E);
    // The index is captured by value, since the loop variable is gone when the handler runs.
    // Attaching it last keeps the setup of the up-down from calling it.
    E->OnChange = [this, i](TObject*) { MarginEdited(i); };
    *Edits[i] = E;
    *UpDowns[i] = U;
  }

  ChangeDetailGroup = Make<TGroupBox>(this, Panel2, "ChangeDetailGroup");
  ChangeDetailGroup->SetBounds(4, 156, 129, 65);
  ChangeDetailGroup->SetCaption("Detail:");
  Resolution = Make<TTrackBar>(this, ChangeDetailGroup, "Resolution");
  Resolution->SetBounds(4, 16, 121, 25);
  Resolution->SetMin(0);
  Resolution->SetMax(100);
  Resolution->Frequency = 10;
  // The bar position is the resolution plus 100, so position 75 stores -25 and the right end
  // stores 0. While FormShow sets the bar, the flag stops the handler from replacing a value
  // outside the bar's range with the one at its end.
  Resolution->OnChange = [this](TObject*) {
    if (FShowingResolution) return;
    if (TCustomPlotPanel* P = PreviewedPanel()) {
      P->PrintResolution = Resolution->GetPosition() - 100;
      PlotPreviewPanel1->Invalidate();
    }
  };
  LabelMore = Make<TLabel>(this, ChangeDetailGroup, "LabelMore");
  LabelMore->SetBounds(6, 44, 30, 13);
  LabelMore->SetCaption("More");
  LabelNormal = Make<TLabel>(this, ChangeDetailGroup, "LabelNormal");
  LabelNormal->SetBounds(86, 44, 36, 13);
  LabelNormal->SetCaption("Normal");

  PanelMargins = Make<TPanel>(this, Panel2, "PanelMargins");
  PanelMargins->SetBounds(4, 224, 129, 49);
  PanelMargins->BevelOuter = TPanelBevel::bvNone;
  PanelMargins->SetCaption("");
  BReset = Make<TButton>(this, PanelMargins, "BReset");
  BReset->SetBounds(0, 0, 129, 25);
  BReset->SetCaption("Reset &Margins");
  // Stays disabled until MarginEdited finds margins that differ from the saved ones.
  BReset->SetEnabled(false);
  BReset->OnClick = [this](TObject*) { ResetMargins(); };
  ShowMargins = Make<TCheckBox>(this, PanelMargins, "ShowMargins");
  ShowMargins->SetBounds(0, 30, 129, 17);
  ShowMargins->SetCaption("&View Margins");
  // The tick is set before the handler is attached because the handler uses PlotPreviewPanel1,
  // which the constructor has not created yet. The same order is needed for CBProp below.
  ShowMargins->SetChecked(true);
  ShowMargins->OnClick = [this](TObject*) { PlotPreviewPanel1->Margins()->SetVisible(ShowMargins->GetChecked()); };

  Panel4 = Make<TPanel>(this, Panel2, "Panel4");
  Panel4->SetBounds(4, 276, 129, 45);
  Panel4->BevelOuter = TPanelBevel::bvNone;
  Panel4->SetCaption("");
  CBProp = Make<TCheckBox>(this, Panel4, "CBProp");
  CBProp->SetBounds(0, 2, 129, 17);
  CBProp->SetCaption("Proport&ional");
  CBProp->SetChecked(true);
  CBProp->OnClick = [this](TObject*) { ProportionalClicked(); };
  CheckBox1 = Make<TCheckBox>(this, Panel4, "CheckBox1");
  CheckBox1->SetBounds(0, 24, 129, 17);
  CheckBox1->SetCaption("S&mooth");
  CheckBox1->OnClick = [this](TObject*) { PlotPreviewPanel1->SetAsBitmap(CheckBox1->GetChecked()); };
}

TUpDown* TChartPreview::MarginUpDown(int32_t Index) const {
  TUpDown* const UpDowns[4] = {UDLeftMa, UDTopMa, UDRightMa, UDBotMa};
  return UpDowns[Index];
}

// Returns a reference into R, so one function serves for reading and writing a side. Any index
// other than 0, 1 or 2 means the bottom; callers keep to 0 to 3.
int32_t& TChartPreview::MarginField(TRect& R, int32_t Index) const {
  switch (Index) {
    case 0: return R.Left;
    case 1: return R.Top;
    case 2: return R.Right;
    default: return R.Bottom;
  }
}

// ---- printers ----------------------------------------------------------------------------

void TChartPreview::ListPrinters() {
  const std::vector<std::string> Names = TPrinter::Printers();
  CBPrinters->Items()->Clear();
  for (const std::string& N : Names) CBPrinters->Items()->Add(N);
  // With no printer named, the default one prints, so that is the one shown.
  const std::string& Named = Printer().GetPrinterName();
  const std::string Current = Named.empty() ? TPrinter::DefaultPrinterName() : Named;
  // A printer that is not in the list gives no match, and the box then shows no selection.
  CBPrinters->SetItemIndex(CBPrinters->Items()->IndexOf(Current));
}

void TChartPreview::ShowPrinterOrientation() {
  // Selecting an item can fire OrientationClicked. The flag tells it that the program is only
  // following the printer, so this does not count as the user's choice.
  TRestore<bool> Hold(FShowingOrientation, true);
  Orientation->SetItemIndex(Printer().GetOrientation() == TPrinterOrientation::poLandscape ? 1 : 0);
}

// ---- show ----------------------------------------------------------------------------------

void TChartPreview::FormShow() {
  // The navigator is created once, at the first show. The dialog can be shown more than once, as
  // ShowPage does, and later shows reuse it.
  if (PageNavigatorClass && !PageNavigator) {
    PageNavigator = PageNavigatorClass(this);
    PageNavigator->SetParent(Panel2);
    PageNavigator->SetAlign(TAlign::alBottom);
    PageNavigator->OnPageChanged = [this](TObject*) { PlotPreviewPanel1->Invalidate(); };
  }
  Screen->SetCursor(crDefault);
  // A caller can pass the panel to preview as a pointer in Tag; with 0 the panel set before stays.
  if (Tag != 0) PlotPreviewPanel1->SetPanel(reinterpret_cast<TCustomPlotPanel*>(Tag));
  ListPrinters();
  const bool HavePrinters = PlotPreviewPanel::HavePrinters();
  BPrint->SetEnabled(HavePrinters);
  BSetupPrinter->SetEnabled(HavePrinters);
  Orientation->SetEnabled(HavePrinters);
  if (HavePrinters) {
    // The page opens turned to landscape until an orientation is chosen; the one
    // chosen is kept for the previews and prints after it.
    if (!Printer().Printing() && !Printer().OrientationChosen)
      Printer().SetOrientation(TPrinterOrientation::poLandscape);
    {
      // With UpdatingEdits raised, OrientationClicked returns early while the form is not yet
      // showing, so margins are not recalculated before the panel's values are loaded below.
      TRestore<bool> Hold(UpdatingEdits, true);
      ShowPrinterOrientation();
    }
  }
  if (TCustomPlotPanel* P = PreviewedPanel()) {
    {
      // Without the flag, setting the box would run ProportionalClicked and recalculate margins
      // before SavedMargins has been taken from the panel.
      TRestore<bool> Hold(UpdatingProportional, true);
      CBProp->SetChecked(P->PrintProportional);
    }
    {
      // The bar covers -100 to 0; a value beyond (a positive one draws text and
      // lines larger on paper) is shown at the bar's end and kept until the bar
      // is moved.
      TRestore<bool> Hold(FShowingResolution, true);
      Resolution->SetPosition(P->PrintResolution + 100);
    }
    // Must come before ApplyProportional, which works from SavedMargins and may copy it back into
    // the panel.
    SavedMargins = P->PrintMargins;
    ApplyProportional();
    if (PageNavigator) PageNavigator->SetPanel(P);
  } else {
    // With no panel there is nothing for these controls to change, so they are disabled, and so is
    // printing even when a printer exists.
    CBProp->SetEnabled(false);
    Resolution->SetEnabled(false);
    GBMargins->SetEnabled(false);
    BPrint->SetEnabled(false);
  }
  {
    TRestore<bool> Hold(UpdatingProportional, true);
    CheckBox1->SetChecked(PlotPreviewPanel1->GetAsBitmap());
  }
  // Comes last so that a navigator created above is translated along with the other controls.
  PlotProcs::TranslateControl(this);
}

// For a proportional panel, and only with a printer to supply the page, the margins are worked out
// again and become both the panel's margins and the ones a reset returns to. In other cases the
// margins stay as they are, and just the edits and the picture are refreshed.
void TChartPreview::ApplyProportional() {
  TCustomPlotPanel* P = PreviewedPanel();
  if (!P) return;
  if (P->PrintProportional && PlotPreviewPanel::HavePrinters()) {
    P->ProportionalPrintMargins(SavedMargins);
    P->PrintMargins = SavedMargins;
  }
  WriteMarginEdits();
  PlotPreviewPanel1->Invalidate();
}

// Copies the panel's margins into the up-downs. MarginEdited may run for each, but UpdatingEdits
// keeps it from clearing the proportional box. Hold is told to leave the flag false at the end,
// whatever it was on entry.
void TChartPreview::WriteMarginEdits() {
  TCustomPlotPanel* P = PreviewedPanel();
  if (!P) return;
  TRestore<bool> Hold(UpdatingEdits, true);
  for (int32_t i = 0; i < 4; ++i) MarginUpDown(i)->SetPosition(MarginField(P->PrintMargins, i));
  // From the first time the edits show a panel's margins, typing applies.
  Hold.Keep(false);
}

// ---- margins ---------------------------------------------------------------------------------

void TChartPreview::MarginEdited(int32_t Index) {
  // Edits are ignored until the form is showing, and also while this method puts a refused value
  // back, which would otherwise call it again.
  if (!IsShowing() || FRevertingEdit) return;
  TCustomPlotPanel* P = PreviewedPanel();
  if (!P) return;
  const int32_t V = MarginUpDown(Index)->GetPosition();
  // Adding 2 modulo 4 gives the opposite side: left 0 pairs with right 2, and bottom 3 with (3 +
  // 2) % 4 = 1, the top.
  const int32_t Opposite = MarginField(P->PrintMargins, (Index + 2) % 4);
  int32_t& Margin = MarginField(P->PrintMargins, Index);
  // Two opposite margins must leave some of the page: with 40 on the right, 55 on the left is
  // accepted, while 60 makes 100 and is refused. A refused value is replaced by the margin still
  // stored in the panel.
  if (V + Opposite >= 100) {
    TRestore<bool> Hold(FRevertingEdit, true);
    MarginUpDown(Index)->SetPosition(Margin);
    return;
  }
  Margin = V;
  // A value set by the program is stored like a typed one, but it must not enable the reset or end
  // proportional mode.
  if (UpdatingEdits) return;
  PlotPreviewPanel1->Invalidate();
  BReset->SetEnabled(P->PrintMargins != SavedMargins);
  // Typing a margin ends proportional mode. UpdatingProportional is not raised here, unlike where
  // the box merely follows the panel, so ProportionalClicked can clear the panel's own flag.
  CBProp->SetChecked(false);
}

// Goes back to SavedMargins, which are those found at the last show or the last proportional
// result, whichever came later. The proportional setting itself is not touched.
void TChartPreview::ResetMargins() {
  if (TCustomPlotPanel* P = PreviewedPanel()) {
    P->PrintMargins = SavedMargins;
    WriteMarginEdits();
    PlotPreviewPanel1->Invalidate();
  }
  BReset->SetEnabled(false);
}

// Called when margins are dragged on the sheet. The edits follow with UpdatingEdits raised, so
// that MarginEdited does not take the new positions for typing.
void TChartPreview::ChangeMargins(bool DisableProportional, const TRect& NewMargins) {
  {
    TRestore<bool> Hold(UpdatingEdits, true);
    UDLeftMa->SetPosition(NewMargins.Left);
    UDRightMa->SetPosition(NewMargins.Right);
    UDTopMa->SetPosition(NewMargins.Top);
    UDBotMa->SetPosition(NewMargins.Bottom);
  }
  if (DisableProportional) {
    // The panel's flag is cleared directly and the box is changed under UpdatingProportional,
    // because going through ProportionalClicked would also run ApplyProportional.
    if (TCustomPlotPanel* P = PreviewedPanel()) P->PrintProportional = false;
    TRestore<bool> Hold(UpdatingProportional, true);
    CBProp->SetChecked(false);
  }
}

// Ticking the box recalculates the margins at once. Clearing it keeps the current ones, which then
// stay until edited.
void TChartPreview::ProportionalClicked() {
  if (UpdatingProportional) return;
  if (TCustomPlotPanel* P = PreviewedPanel()) {
    P->PrintProportional = CBProp->GetChecked();
    ApplyProportional();
  }
}

// ---- printer commands ----------------------------------------------------------------------

void TChartPreview::PrinterChosen() {
  const int32_t Index = CBPrinters->GetItemIndex();
  // With nothing selected the index is -1, and the printer keeps its name.
  if (Index >= 0) Printer().SetPrinterName(CBPrinters->Items()->Get(Index));
  ShowPrinterOrientation();
  PlotPreviewPanel1->Invalidate();
}

void TChartPreview::OrientationClicked() {
  // Stops the call that FormShow can cause before the form is showing. Once it shows, a click is
  // handled even if UpdatingEdits is set.
  if (UpdatingEdits && !IsShowing()) return;
  if (Orientation->GetItemIndex() < 0 || Printer().Printing()) return;
  Printer().SetOrientation(Orientation->GetItemIndex() == 0 ? TPrinterOrientation::poPortrait
                                                            : TPrinterOrientation::poLandscape);
  // Shown, not chosen, while the buttons follow the printer.
  if (!FShowingOrientation) Printer().OrientationChosen = true;
  // Turning the page changes its proportions, so proportional margins have to be worked out again.
  ApplyProportional();
  PlotPreviewPanel1->Invalidate();
}

void TChartPreview::SetupPrinter() {
  // Accepting the setup dialog counts as choosing an orientation, so FormShow will no longer turn
  // the page to landscape. The refresh below runs after a cancel too.
  if (PrinterSetupDialog1->Execute()) Printer().OrientationChosen = true;
  ListPrinters();
  ShowPrinterOrientation();
  // Another paper changes the page's aspect, and with it proportional margins.
  ApplyProportional();
  PlotPreviewPanel1->Invalidate();
}

void TChartPreview::PrintClick() {
  // Several pages: the navigator asks for the range and, for the PDF printer,
  // for the file.
  if (PageNavigator && PageNavigator->PageCount() > 1) {
    Forms::TCursorGuard Hourglass(crHourGlass);
    PageNavigator->PrintPages();
    return;
  }
  // The scope must live until Print returns, as its destructor removes the file name that the
  // print uses. It comes before the hourglass so that the file dialog appears with the normal
  // cursor.
  PlotPrevi::TPdfFileScope PdfFile(this);
  if (PdfFile.Cancelled()) return;
  Forms::TCursorGuard Hourglass(crHourGlass);
  PlotPreviewPanel1->Print();
}

// ---- saving the page -------------------------------------------------------------------------

std::unique_ptr<TBitmap> TChartPreview::SheetBitmap() {
  TPlotPreviewPanel& Preview = *PlotPreviewPanel1;
  // A control that has no size yet leaves the sheet at its present bounds.
  if (PreviewControl->GetWidth() > 0 && PreviewControl->GetHeight() > 0)
    Preview.SetBounds(PreviewControl->GetWidth(), PreviewControl->GetHeight());
  // The sheet is drawn again off-screen, so that windows over the dialog
  // cannot end up in the picture.
  TBitmap Whole(Preview.GetWidth(), Preview.GetHeight());
  Preview.DrawBuffered(*Whole.GetCanvas(), Preview.PanelRect());
  // Used after the drawing, so the crop follows the paper's place in the picture just drawn. A
  // paper from 100 to 500 gives a bitmap 400 wide, and an empty rectangle still gives one of 1 by
  // 1.
  const TRect& P = Preview.PaperRect;
  auto Sheet = std::make_unique<TBitmap>(std::max(1, P.Right - P.Left), std::max(1, P.Bottom - P.Top));
  Sheet->GetCanvas()->CopyRect(TRect(0, 0, Sheet->GetWidth(), Sheet->GetHeight()), *Whole.GetCanvas(), P);
  return Sheet;
}

void TChartPreview::SaveClick() {
  TSaveDialog Dialog(this);
  Dialog.Filter = "Bitmap files|*.bmp|PNG files|*.png";
  Dialog.Options.Include(TOpenOption::ofOverwritePrompt);
  if (!Dialog.Execute()) return;
  // Filter entries count from 1, so 2 is the PNG entry.
  const bool AsPng = Dialog.FilterIndex == 2;
  // The dialog has given the name its type's extension; a typed "Sheet.PNG" is kept
  // as typed, so that the file written is the one the replace question named.
  const std::string Target = SysUtils::EnsureFileExt(Dialog.FileName, AsPng ? ".png" : ".bmp");
  Application->ProcessMessages();
  // The page is written as a BMP file; for PNG that file is then rewritten as
  // a PNG of 16 bits per sample under the same name.
  SheetBitmap()->SaveToFile(Target);
  if (AsPng) pngun::BmpFileToPng(Target);
}

// ---- entry points ------------------------------------------------------------------------------

namespace PlotPrevi {

// Asks for a file only when the printer writes PDF and no output name is set; otherwise it does
// nothing and the scope ends without effect. After a cancelled dialog the caller must check
// Cancelled() and not print.
TPdfFileScope::TPdfFileScope(TComponent* Owner) {
  TPrinter& P = Printer();
  if (!P.PrintsToPdf() || !P.GetOutputFileName().empty()) return;
  TSaveDialog Dialog(Owner);
  Dialog.Filter = "PDF files|*.pdf";
  Dialog.DefaultExt = "pdf";
  Dialog.Options.Include(TOpenOption::ofOverwritePrompt);
  if (!Dialog.Execute()) {
    FCancelled = true;
    return;
  }
  // The dialog has already given the name its type's extension where the typed
  // one was none of the offered types ("chart.txt" prints into "chart.txt.pdf").
  P.SetOutputFileName(Dialog.FileName);
  FNamed = true;
}

// Clears only a name this scope has set, so one given beforehand survives and the next print asks
// again. A job still running keeps its name.
TPdfFileScope::~TPdfFileScope() {
  if (FNamed && !Printer().Printing()) Printer().SetOutputFileName("");
}


// Previews one chart, starting from zero margins in proportional mode, so that FormShow works out
// the real ones when there is a printer.
void ShowChartPreview(TComponent* Owner, TCustomPlotPanel* Chart) {
  struct TRepaintAfter {
    TCustomPlotPanel* C;
    ~TRepaintAfter() {
      if (C) C->Invalidate();
    }
  } Repaint{Chart};
  // Declared after Repaint and therefore destroyed before it: the chart is repainted once the
  // dialog is gone, also when an exception ends the preview.
  TOwned<TChartPreview> Dialog(Create<TChartPreview>(Owner));
  Dialog->PlotPreviewPanel1->Panels().Clear();
  Chart->PrintMargins = TRect(0, 0, 0, 0);
  Chart->PrintProportional = true;
  Dialog->PlotPreviewPanel1->SetPanel(Chart);
  Dialog->ShowModal();
}

namespace {
// Shows the page once without waiting so that every chart has drawn itself at
// its window size, then modally.
void ShowPage(TChartPreview& Dialog, const std::vector<TCustomPlotPanel*>& Charts,
              const std::vector<TCustomPlotPanel*>& RepaintAfterShow) {
  // Show runs FormShow for the first time, and the charts are then marked for repainting and the
  // messages processed so that this happens before the modal wait. ShowModal shows the dialog
  // again, so FormShow runs twice for such a page.
  for (TCustomPlotPanel* C : Charts) C->Invalidate();
  Dialog.Show();
  for (TCustomPlotPanel* C : RepaintAfterShow) C->Invalidate();
  Application->ProcessMessages();
  Dialog.Hide();
  Dialog.ShowModal();
}

// The options and margin lines are hidden because the calling functions fix the layout of these
// pages themselves. The caller owns the dialog that is returned.
TOwned<TChartPreview> PageDialog(TForm* MainForm) {
  TOwned<TChartPreview> Dialog(Create<TChartPreview>(MainForm));
  Dialog->SetCaption("Print preview");
  Dialog->Panel2->SetVisible(false);
  Dialog->PlotPreviewPanel1->Margins()->SetVisible(false);
  return Dialog;
}
}  // namespace

void PreviewThreeCharts(TForm* MainForm, TCustomPlotPanel* Section1, TCustomPlotPanel* Section2,
                        TCustomPlotPanel* Model, std::function<void(bool Starting)> PageLayout) {
  // Must be off before the dialog is shown, or ApplyProportional would replace the fixed margins
  // below.
  for (TCustomPlotPanel* C : {Section1, Section2, Model}) C->PrintProportional = false;
  TOwned<TChartPreview> Dialog = PageDialog(MainForm);
  Dialog->PlotPreviewPanel1->OnPageLayout = std::move(PageLayout);
  Dialog->PlotPreviewPanel1->SetSmoothBitmap(false);
  // Margins are percentages of the page in the order left, top, right, bottom. A top of 5 and a
  // bottom of 70 put the first chart between 5% and 30% of the height; the second lies between 35%
  // and 60% and the model between 65% and 90%, with 5% between neighbours.
  Section1->PrintMargins = TRect(10, 5, 10, 70);
  Section2->PrintMargins = TRect(10, 35, 10, 40);
  Model->PrintMargins = TRect(10, 65, 10, 10);
  TPlotPanelsList& List = Dialog->PlotPreviewPanel1->Panels();
  for (TCustomPlotPanel* C : {Section1, Section2, Model}) List.Add(C);
  Dialog->PlotPreviewPanel1->SetAsBitmap(false);
  ShowPage(*Dialog, {Section1, Section2, Model}, {Section1, Section2, Model});
}

void PreviewTwoCharts(TForm* MainForm, TCustomPlotPanel* Section, TCustomPlotPanel* Model,
                      std::function<void(bool Starting)> PageLayout) {
  for (TCustomPlotPanel* C : {Section, Model}) C->PrintProportional = false;
  TOwned<TChartPreview> Dialog = PageDialog(MainForm);
  Dialog->PlotPreviewPanel1->OnPageLayout = std::move(PageLayout);
  Dialog->PlotPreviewPanel1->SetAsBitmap(false);
  Dialog->PlotPreviewPanel1->SetSmoothBitmap(false);
  // The section fills the height from 5% to 40% and the model from 60% to 95%, which leaves a
  // fifth of the page free between them.
  Section->PrintMargins = TRect(10, 5, 10, 60);
  Model->PrintMargins = TRect(10, 60, 10, 5);
  TPlotPanelsList& List = Dialog->PlotPreviewPanel1->Panels();
  List.Add(Section);
  List.Add(Model);
  ShowPage(*Dialog, {Section, Model}, {Section, Section, Model});
}

void HideCloseButtonPanel(TChartPreview* Dialog) { Dialog->PanelClose->SetVisible(false); }

}  // namespace PlotPrevi

// ---- PNG with 16 bits per sample ------------------------------------------------------------

void pngun::BmpFileToPng(const std::string& FileName) {
  // The BMP is read completely before anything is written, and the PNG is collected in memory. The
  // file is replaced only at the end, so a failed conversion leaves the BMP under that name.
  const ImageFiles::TRawImage Image = ImageFiles::ReadBmp(ImageFiles::ReadFileBytes(FileName));
  std::vector<uint8_t> Out;
  png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!Png) throw Exception("Cannot write PNG file \"" + FileName + "\"");
  png_infop Info = png_create_info_struct(Png);
  // Declared before Info is checked, so the write structure is freed on that throw as well. It
  // holds references because libpng takes the addresses of both pointers and sets them to null.
  struct TPngGuard {
    png_structp& P;
    png_infop& I;
    ~TPngGuard() { png_destroy_write_struct(&P, &I); }
  } Guard{Png, Info};
  if (!Info) throw Exception("Cannot write PNG file \"" + FileName + "\"");
  // Three samples of two bytes make 6 bytes a pixel, so 100 pixels need 600. The buffer is built
  // before setjmp so that a jump back does not pass over its construction.
  std::vector<uint8_t> Row(static_cast<size_t>(Image.Width) * 6);
  // libpng reports an error by jumping back here with a nonzero result, which is turned into an
  // exception; the guard then frees the structures.
  if (setjmp(png_jmpbuf(Png))) throw Exception("Cannot write PNG file \"" + FileName + "\"");
  // Output goes to the Out vector instead of a file. The last argument is the flush function,
  // which a memory buffer does not need.
  png_set_write_fn(
      Png, &Out,
      [](png_structp P, png_bytep Data, png_size_t Length) {
        auto* Buffer = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(P));
        Buffer->insert(Buffer->end(), Data, Data + Length);
      },
      nullptr);
  png_set_IHDR(Png, Info, static_cast<png_uint_32>(Image.Width), static_cast<png_uint_32>(Image.Height), 16,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(Png, Info);
  for (int32_t Y = 0; Y < Image.Height; ++Y) {
    for (int32_t X = 0; X < Image.Width; ++X) {
      // The pixel holds red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; bits above 23
      // are dropped.
      const uint32_t Px = Image.Pixels[static_cast<size_t>(Y) * Image.Width + X];
      const uint8_t Rgb[3] = {static_cast<uint8_t>(Px >> 16), static_cast<uint8_t>(Px >> 8),
                              static_cast<uint8_t>(Px)};
      // An 8-bit sample v widens to v * 257 (0..65535), most significant byte first.
      for (int c = 0; c < 3; ++c) {
        // Writing the same byte twice does the widening: 128 is stored as 128, 128, which reads as
        // 128 * 256 + 128 = 32896.
        Row[static_cast<size_t>(X) * 6 + c * 2] = Rgb[c];
        Row[static_cast<size_t>(X) * 6 + c * 2 + 1] = Rgb[c];
      }
    }
    png_write_row(Png, Row.data());
  }
  png_write_end(Png, Info);
  ImageFiles::WriteFileBytes(FileName, Out);
}
