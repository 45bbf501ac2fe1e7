#pragma once
// The printer set-up dialog: the printer, the paper (a size by name or a size of
// its own in millimetres) and the orientation of the program's printer. What it
// sets is what every later print job and the sheets of the print previews use.
// The file a PDF job writes is asked for when printing, not here.
//
// The width and height fields describe the page as it prints: width across,
// height down. They agree with the orientation at every step, because the
// printer's orientation alone turns its paper (a print preview turns it too):
// choosing an orientation turns the fields, and sides typed for a page wider
// than high choose landscape (higher than wide, portrait).

#include <string>

#include "platform/gdi/Printer.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

// The form of the dialog; shown modally through the seam by TPrinterSetupDialog.
class TPrinterSetupForm : public TForm {
  KV_CLASS(TPrinterSetupForm, TForm)
 public:
  explicit TPrinterSetupForm(TComponent* AOwner);

  // The fields show the printer's settings.
  void LoadFrom(const TPrinter& Printer);
  // The paper chosen in CBPaperSize: its size in the edits, turned as the
  // orientation says; the edits take a size of their own only under "Custom".
  void PaperSizeChosen();
  // The orientation chosen: the sides in the edits are exchanged when they
  // describe a page turned the other way.
  void OrientationChosen();
  // A side typed: when both edits hold numbers of a page that is not square,
  // the orientation becomes the one of that page.
  void SideEdited();
  // OK: the fields are read and checked; a width or height that is no number or
  // lies outside the sizes a printer takes is named in a message and the dialog
  // stays open. Otherwise the choice is kept and the dialog closes with mrOk.
  void OkClick();

  // The choice confirmed with OK; the width and height of the page as it prints.
  const std::string& ChosenPrinter() const { return FPrinter; }
  double ChosenWidth() const { return FWidth; }
  double ChosenHeight() const { return FHeight; }
  TPrinterOrientation ChosenOrientation() const { return FOrientation; }

  static constexpr const char* CustomPaperName = "Custom";

  TGroupBox* GBPrinter;
  TLabel* LabelPrinter;
  TComboBox* CBPrinter;
  TGroupBox* GBPaper;
  TLabel *LabelSize, *LabelWidth, *LabelHeight;
  TComboBox* CBPaperSize;
  TEdit *EWidth, *EHeight;
  TRadioGroup* Orientation;
  TButton *BOk, *BCancel;

 private:
  bool ReadSide(TEdit& Edit, const std::string& Field, double& Value);
  // Puts the sides into the edits, and the orientation into the radio group,
  // without the one following the other.
  void ShowSides(const std::string& Width, const std::string& Height);
  void ShowOrientation(TPrinterOrientation Value);
  bool Landscape() const { return Orientation->GetItemIndex() == 1; }
  // Set while the program fills the fields, so that they do not follow each other.
  bool FFilling = false;
  std::string FPrinter;
  double FWidth = 210, FHeight = 297;
  TPrinterOrientation FOrientation = TPrinterOrientation::poPortrait;
};

class TPrinterSetupDialog : public TCommonDialog {
  KV_CLASS(TPrinterSetupDialog, TCommonDialog)
 public:
  explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
  // Shows the settings of the program's printer; OK sets the printer, its paper
  // size and orientation together. False when cancelled (nothing changes).
  bool Execute() override;
};
