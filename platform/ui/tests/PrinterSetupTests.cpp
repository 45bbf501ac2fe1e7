// The printer set-up dialog answered through the scripted seam: the page its
// fields describe, turned as its orientation says, becomes the program's
// printer's page when OK confirms it; a size no printer takes is named at OK
// and, like Cancel, changes nothing.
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

// The fields describe the page as it prints (width across, height down) and
// agree with the orientation at every step: choosing an orientation turns the
// fields, typing a page wider than high (or higher than wide) chooses the
// orientation. OK makes that page the printer's, and the dialog opened again
// shows it so.
TEST_F(PrinterSetupTest, OkSetsThePageTheFieldsDescribeAndTheDialogThenShowsIt) {
  const struct {
    const char* Paper;
    const char* Width;
    const char* Height;
    int Orientation;
    bool OrientationFirst;  // the orientation is chosen before the sides are typed
    const char* ShownWidth;
    const char* ShownHeight;
    int ShownOrientation;
    double PageWidth, PageHeight;  // the page as printed
  } Cases[] = {
      {"A4", "", "", 0, false, "210", "297", 0, 210, 297},
      {"A4", "", "", 1, false, "297", "210", 1, 297, 210},
      {"A3", "", "", 1, false, "420", "297", 1, 420, 297},
      {"A3", "", "", 1, true, "420", "297", 1, 420, 297},
      {"Letter", "", "", 0, false, "215.9", "279.4", 0, 215.9, 279.4},
      {"Letter", "", "", 1, true, "279.4", "215.9", 1, 279.4, 215.9},
      // A size of its own, typed and then turned by the orientation chosen.
      {"Custom", "300", "200", 1, false, "300", "200", 1, 300, 200},
      {"Custom", "300", "200", 0, false, "200", "300", 0, 200, 300},
      {"Custom", "200", "300", 1, false, "300", "200", 1, 300, 200},
      {"Custom", "200", "300", 0, false, "200", "300", 0, 200, 300},
      // Typed after the orientation: the orientation follows the sides.
      {"Custom", "300", "200", 0, true, "300", "200", 1, 300, 200},
      {"Custom", "200", "300", 1, true, "200", "300", 0, 200, 300},
      // A decimal comma or point, with blanks around, is kept as typed when turned.
      {"Custom", "250,5", "180", 0, false, "180", "250,5", 0, 180, 250.5},
      {"Custom", " 1000.25 ", "5000", 1, false, "5000", " 1000.25 ", 1, 5000, 1000.25},
      // A square page is the same either way up.
      {"Custom", "25", "25", 0, false, "25", "25", 0, 25, 25},
      {"Custom", "25", "25", 1, false, "25", "25", 1, 25, 25},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Paper) + " " + Case.Width + " x " + Case.Height +
                 (Case.Orientation ? " landscape" : " portrait") + (Case.OrientationFirst ? " first" : ""));
    SetPrinter(nullptr);
    Answer([&](TPrinterSetupForm& D) {
      // A fresh printer is shown as it is: A4 portrait on the default printer.
      EXPECT_EQ(Shown(*D.CBPaperSize), "A4");
      EXPECT_EQ(D.EWidth->GetText(), "210");
      EXPECT_FALSE(D.EWidth->GetEnabled());
      EXPECT_EQ(D.Orientation->GetItemIndex(), 0);
      EXPECT_EQ(Shown(*D.CBPrinter), TPrinter::DefaultPrinterName());
      Choose(*D.CBPrinter, PdfPrinterName);
      if (Case.OrientationFirst) D.Orientation->SetItemIndex(Case.Orientation);
      Choose(*D.CBPaperSize, Case.Paper);
      if (*Case.Width) {
        EXPECT_TRUE(D.EWidth->GetEnabled());
        D.EWidth->SetText(Case.Width);
        D.EHeight->SetText(Case.Height);
      }
      if (!Case.OrientationFirst) D.Orientation->SetItemIndex(Case.Orientation);
      EXPECT_EQ(D.EWidth->GetText(), Case.ShownWidth);
      EXPECT_EQ(D.EHeight->GetText(), Case.ShownHeight);
      EXPECT_EQ(D.Orientation->GetItemIndex(), Case.ShownOrientation);
    });
    TPrinterSetupDialog Dialog(nullptr);
    ASSERT_TRUE(Dialog.Execute());
    EXPECT_EQ(Printer().PrintedWidthMM(), Case.PageWidth);
    EXPECT_EQ(Printer().PrintedHeightMM(), Case.PageHeight);
    EXPECT_EQ(Printer().GetOrientation(),
              Case.ShownOrientation ? TPrinterOrientation::poLandscape : TPrinterOrientation::poPortrait);
    EXPECT_EQ(Printer().GetPrinterName(), PdfPrinterName);

    // Opened again, the dialog shows what was set; Cancel keeps it.
    Answer(
        [&](TPrinterSetupForm& D) {
          EXPECT_EQ(Shown(*D.CBPaperSize), Case.Paper);
          EXPECT_EQ(D.EWidth->GetEnabled(), *Case.Width != '\0');
          EXPECT_EQ(D.EWidth->GetText(), SysUtils::RoundTripText(Case.PageWidth));
          EXPECT_EQ(D.EHeight->GetText(), SysUtils::RoundTripText(Case.PageHeight));
          EXPECT_EQ(D.Orientation->GetItemIndex(), Case.ShownOrientation);
          EXPECT_EQ(Shown(*D.CBPrinter), PdfPrinterName);
          Choose(*D.CBPaperSize, "A5");
          D.Orientation->SetItemIndex(1 - Case.ShownOrientation);
        },
        false);
    EXPECT_FALSE(Dialog.Execute());
    EXPECT_EQ(Printer().PrintedWidthMM(), Case.PageWidth);
    EXPECT_EQ(Printer().PrintedHeightMM(), Case.PageHeight);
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
      // Turned first: choosing the orientation after typing would exchange the texts.
      D.Orientation->SetItemIndex(1);
      Choose(*D.CBPaperSize, TPrinterSetupForm::CustomPaperName);
      D.EWidth->SetText(Case.Width);
      D.EHeight->SetText(Case.Height);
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
