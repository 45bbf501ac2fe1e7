// The printer set-up dialog answered through the scripted seam: what OK confirms
// becomes the program's printer's paper, orientation and printer; a size no
// printer takes is named at OK and, like Cancel, changes nothing.
#include "platform/ui/PrinterSetup.h"
#include "platform/ui/tests/UiFixture.h"

#include <functional>

namespace PrinterSetupTests {

namespace {

class PrinterSetupTest : public UiTest {
 protected:
  void SetUp() override { SetPrinter(nullptr); }
  void TearDown() override { SetPrinter(nullptr); }

  // The set-up is answered by Fill, then closed with the button Button as a person clicks it.
  void Answer(std::function<void(TPrinterSetupForm&)> Fill, bool Ok = true) {
    seam.AnswerModal([Fill, Ok](TForm& Form) {
      auto& D = dynamic_cast<TPrinterSetupForm&>(Form);
      Fill(D);
      (Ok ? D.BOk : D.BCancel)->Click();
      return D.GetModalResult();
    });
  }
  static void Choose(TComboBox& Combo, const std::string& Item) {
    const int Index = Combo.Items()->IndexOf(Item);
    ASSERT_GE(Index, 0) << Item;
    Combo.SetItemIndex(Index);
    if (Combo.OnChange) Combo.OnChange(&Combo);
  }
  static std::string Shown(const TComboBox& Combo) {
    return Combo.GetItemIndex() < 0 ? std::string() : Combo.Items()->Get(Combo.GetItemIndex());
  }
};

TEST_F(PrinterSetupTest, OkSetsThePaperAndOrientationThatTheDialogThenShows) {
  const struct {
    const char* Paper;
    const char* Width;
    const char* Height;
    int Orientation;
    double PaperWidth, PaperHeight;
  } Cases[] = {
      {"A3", "", "", 1, 297, 420},
      {"Letter", "", "", 0, 215.9, 279.4},
      // A size of its own takes a decimal comma or point, with blanks around.
      {"Custom", "250,5", "180", 0, 250.5, 180},
      {"Custom", " 1000.25 ", "5000", 1, 1000.25, 5000},
      {"Custom", "25", "25", 0, 25, 25},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Paper) + " " + Case.Width);
    SetPrinter(nullptr);
    Answer([&](TPrinterSetupForm& D) {
      // A fresh printer is shown as it is: A4 portrait on the default printer.
      EXPECT_EQ(Shown(*D.CBPaperSize), "A4");
      EXPECT_EQ(D.EWidth->GetText(), "210");
      EXPECT_FALSE(D.EWidth->GetEnabled());
      EXPECT_EQ(D.Orientation->GetItemIndex(), 0);
      EXPECT_EQ(Shown(*D.CBPrinter), TPrinter::DefaultPrinterName());
      Choose(*D.CBPrinter, PdfPrinterName);
      Choose(*D.CBPaperSize, Case.Paper);
      if (*Case.Width) {
        EXPECT_TRUE(D.EWidth->GetEnabled());
        D.EWidth->SetText(Case.Width);
        D.EHeight->SetText(Case.Height);
      }
      D.Orientation->SetItemIndex(Case.Orientation);
    });
    TPrinterSetupDialog Dialog(nullptr);
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Printer().GetPaperWidthMM(), Case.PaperWidth);
    EXPECT_EQ(Printer().GetPaperHeightMM(), Case.PaperHeight);
    EXPECT_EQ(Printer().GetOrientation(),
              Case.Orientation ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait);
    EXPECT_EQ(Printer().GetPrinterName(), PdfPrinterName);

    // Opened again, the dialog shows what was set; Cancel keeps it.
    Answer(
        [&](TPrinterSetupForm& D) {
          EXPECT_EQ(Shown(*D.CBPaperSize), Case.Paper);
          EXPECT_EQ(D.EWidth->GetEnabled(), *Case.Width != '\0');
          EXPECT_EQ(D.EWidth->GetText(), SysUtils::RoundTripText(Case.PaperWidth));
          EXPECT_EQ(D.EHeight->GetText(), SysUtils::RoundTripText(Case.PaperHeight));
          EXPECT_EQ(D.Orientation->GetItemIndex(), Case.Orientation);
          EXPECT_EQ(Shown(*D.CBPrinter), PdfPrinterName);
          Choose(*D.CBPaperSize, "A5");
          D.Orientation->SetItemIndex(1 - Case.Orientation);
        },
        false);
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Printer().GetPaperWidthMM(), Case.PaperWidth);
    EXPECT_EQ(Printer().GetOrientation(),
              Case.Orientation ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait);
    EXPECT_EQ(seam.Pending(), 0u);
  }
}

// A width or height that is no number, or one that no printer takes, is named
// with the sizes allowed; the dialog stays open, and the printer keeps its paper
// until a size it takes is confirmed.
TEST_F(PrinterSetupTest, ASizeNoPrinterTakesIsNamedAtOkAndChangesNothing) {
  const struct {
    const char* Width;
    const char* Height;
    const char* Message;
  } Cases[] = {
      {"24.9", "100", "Width (mm): \"24.9\" is not allowed; enter a number from 25 to 5000."},
      {"100", "5000,5", "Height (mm): \"5000,5\" is not allowed; enter a number from 25 to 5000."},
      {"abc", "100", "Width (mm): \"abc\" is not allowed; enter a number from 25 to 5000."},
      {"", "100", "Width (mm): \"\" is not allowed; enter a number from 25 to 5000."},
      {"nan", "100", "Width (mm): \"nan\" is not allowed; enter a number from 25 to 5000."},
      {"100", "1e308", "Height (mm): \"1e308\" is not allowed; enter a number from 25 to 5000."},
      {"-297", "420", "Width (mm): \"-297\" is not allowed; enter a number from 25 to 5000."},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Width) + " x " + Case.Height);
    seam.AnswerModal([&](TForm& Form) {
      auto& D = dynamic_cast<TPrinterSetupForm&>(Form);
      Choose(*D.CBPaperSize, TPrinterSetupForm::CustomPaperName);
      D.EWidth->SetText(Case.Width);
      D.EHeight->SetText(Case.Height);
      D.Orientation->SetItemIndex(1);
      D.BOk->Click();
      EXPECT_EQ(D.GetModalResult(), mrNone);
      EXPECT_EQ(seam.Prompts().back().Text, Case.Message);
      EXPECT_EQ(Printer().GetPaperWidthMM(), 210);
      D.BCancel->Click();
      return D.GetModalResult();
    });
    seam.AnswerMessage(mrOk);
    TPrinterSetupDialog Dialog(nullptr);
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Printer().GetPaperWidthMM(), 210);
    EXPECT_EQ(Printer().GetPaperHeightMM(), 297);
    EXPECT_EQ(Printer().GetOrientation(), TPrinterOrientation::poPortrait);
    EXPECT_EQ(seam.Pending(), 0u);
  }
}

}  // namespace

}  // namespace PrinterSetupTests
