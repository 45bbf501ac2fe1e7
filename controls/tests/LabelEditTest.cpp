/*
 * Tests a label and an edit field with a built-in button, each through its own fixture on a real
 * form. The label is painted into a bitmap, and its frame, margins, alignment and text colour are
 * read from the pixels. The edit is driven by calling its mouse, key and focus methods directly.
 * File dialogs are answered by a scripted seam: a test queues an answer before the action that
 * opens the dialog, and a prompt without an answer fails the test.
 */
#include "controls/abcedtop.h"
#include "controls/abcexctl.h"

#include "controls/tests/ControlsTestSupport.h"
#include "platform/ui/Clipbrd.h"
#include "platform/ui/EditExtras.h"
#include "platform/ui/ScriptedUserSeam.h"

#include <gtest/gtest.h>

namespace LabelEditTest {

using namespace ControlsTest;

namespace {

class SuperLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Label = new TabcSuperLabel(Form.Form);
    Label->SetParent(Form.Form);
    Label->SetBounds(0, 0, 134, 33);
    // The vertical alignment test measures this same string, so the two must be changed together.
    Label->SetCaption("  Style");
  }
  // The bitmap starts without a size and takes the label's when painted, which lets TextPixels
  // scan the complete picture.
  std::unique_ptr<TBitmap> Picture() {
    auto bmp = std::make_unique<TBitmap>();
    Label->PaintTo(*bmp);
    return bmp;
  }
  int TextPixels(const TBitmap& B, TColor C) { return CountColor(B, TRect(0, 0, B.GetWidth(), B.GetHeight()), C); }
  TTestForm Form;
  TabcSuperLabel* Label = nullptr;
};

// Uses a second label, because SetUp has already changed the size and caption of the fixture's
// own.
TEST_F(SuperLabelTest, DefaultsOfANewLabel) {
  auto* fresh = new TabcSuperLabel(Form.Form);
  EXPECT_EQ(fresh->GetWidth(), 100);
  EXPECT_EQ(fresh->GetHeight(), 25);
  EXPECT_FALSE(fresh->GetAutoSize());
  EXPECT_EQ(fresh->GetTopMargin(), 2);
  EXPECT_EQ(fresh->GetBorderStyle(), TBorderStyle::bsNone);
  EXPECT_TRUE(fresh->GetCtl3D());
  EXPECT_EQ(fresh->GetBorderColor(), clWindowFrame);
}

TEST_F(SuperLabelTest, ThreeDBorderKeepsTheTwoOuterCornerPixels) {
  Label->SetBorderStyle(TBorderStyle::bsSingle);
  // Without a caption no text pixels can disturb the counts along the frame.
  Label->SetCaption("");
  auto bmp = Picture();
  const TColor face = Rgb(clBtnFace);
  EXPECT_EQ(bmp->GetPixelColor(133, 0), face);
  EXPECT_EQ(bmp->GetPixelColor(0, 32), face);
  // The label is 134 by 33. The shadow runs over x 0 to 132 and y 0 to 31, the highlight over x 1
  // to 133 and y 1 to 32, so (133, 0) and (0, 32) belong to neither.
  EXPECT_EQ(CountColor(*bmp, TRect(0, 0, 133, 1), clBtnShadow), 133);   // top, shadow
  EXPECT_EQ(CountColor(*bmp, TRect(0, 0, 1, 32), clBtnShadow), 32);     // left
  EXPECT_EQ(CountColor(*bmp, TRect(1, 32, 134, 33), clBtnHighlight), 133);  // bottom, highlight
  EXPECT_EQ(CountColor(*bmp, TRect(133, 1, 134, 33), clBtnHighlight), 32);  // right
  EXPECT_EQ(Label->TextRect(), TRect(2, 4, 133, 32));
  Label->SetCtl3D(false);
  Label->SetBorderColor(clRed);
  auto flat = Picture();
  // The flat frame is closed: two full rows of 134 and two sides of the 31 rows between them make
  // 330 pixels, with no corner counted twice.
  EXPECT_EQ(CountColor(*flat, TRect(0, 0, 134, 33), clRed), 2 * 134 + 2 * 31);
}

TEST_F(SuperLabelTest, MarginsWiderThanTheLabelDrawOnlyTheFrame) {
  Label->SetBorderStyle(TBorderStyle::bsSingle);
  Label->SetLeftMargin(100);
  Label->SetRightMargin(100);
  const TRect r = Label->TextRect();
  // Margins of 200 in a width of 134 give an empty rectangle, not one whose right edge lies left
  // of its left edge.
  EXPECT_EQ(r.Left, r.Right);
  auto bmp = Picture();
  EXPECT_EQ(TextPixels(*bmp, clWindowText), 0);
  // The counter-check: with the margins gone the text appears, so the zero above was due to them.
  Label->SetLeftMargin(0);
  Label->SetRightMargin(0);
  auto shown = Picture();
  EXPECT_GT(TextPixels(*shown, clWindowText), 10);
}

// The rows the caption's ink covers.
std::pair<int, int> InkRows(const TBitmap& B, TColor C) {
  // Both stay -1 if the colour is nowhere in the picture. Rows are scanned from the top, so the
  // first hit fixes the upper row and later hits push the lower one down.
  int first = -1, last = -1;
  for (int y = 0; y < B.GetHeight(); ++y)
    for (int x = 0; x < B.GetWidth(); ++x)
      if (B.GetPixelColor(x, y) == ColorToRGB(C)) {
        if (first < 0) first = y;
        last = y;
      }
  return {first, last};
}

TEST_F(SuperLabelTest, VerticalAlignmentMovesTheTextByTheFreeSpace) {
  Label->SetHeight(60);
  // A top margin would take part of the height, and the free space worked out below does not allow
  // for one.
  Label->SetTopMargin(0);
  auto top = Picture();
  const auto rowsTop = InkRows(*top, clWindowText);
  // Measures the caption apart from the label, on a canvas with the label's font. DT_CALCRECT only
  // computes the size and draws nothing.
  TBitmap probe(10, 10);
  probe.GetCanvas()->Font->Assign(*Label->GetFont());
  TRect calc(0, 0, 134, 0);
  const int h = probe.GetCanvas()->GetHandle()->DrawText("  Style", calc, DT_CALCRECT | DT_EXPANDTABS);
  // The text counts as one pixel less than its measured height. If h were 13, free would be 48:
  // the ink moves down by 48 at the bottom and by 24 in the centre. Comparing with rowsTop cancels
  // the blank rows above the letters.
  const int free = 60 - (h - 1);
  Label->SetVerticalAlignment(TabcVAlignment::vaBottom);
  auto bottom = Picture();
  EXPECT_EQ(InkRows(*bottom, clWindowText).first, rowsTop.first + free);
  Label->SetVerticalAlignment(TabcVAlignment::vaCenter);
  auto centre = Picture();
  EXPECT_EQ(InkRows(*centre, clWindowText).first, rowsTop.first + free / 2);
  // An empty caption is measured as a blank: nothing drawn, nothing fails.
  Label->SetCaption("");
  auto empty = Picture();
  EXPECT_EQ(TextPixels(*empty, clWindowText), 0);
}

TEST_F(SuperLabelTest, DisabledTextIsGray) {
  Label->SetEnabled(false);
  auto bmp = Picture();
  EXPECT_EQ(TextPixels(*bmp, clWindowText), 0);
  EXPECT_GT(TextPixels(*bmp, clGrayText), 10);
}

class ButtonEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Edit = new TabcFileOpenEdit(Form.Form);
    Edit->SetParent(Form.Form);
    Edit->SetBounds(10, 10, 121, 21);
    // Counts the runs of the button's action however they were started, by mouse, Enter key or
    // focus, so tests can tell whether anything ran.
    Edit->OnButtonClick = [this](TObject*) { ++Clicks; };
  }
  TTestForm Form;
  TabcFileOpenEdit* Edit = nullptr;
  int Clicks = 0;
};

TEST_F(ButtonEditTest, ButtonPlaceDotsAndTextMargin) {
  const int bw = EditExtras::VerticalScrollBarWidth();
  EXPECT_EQ(Edit->ButtonWidth(), bw);
  EXPECT_EQ(Edit->ButtonRect(), TRect(121 - bw, 0, 121, 21));
  EXPECT_EQ(Edit->DotSize(), std::max(1, bw / 8));
  // With a button width of 16 the middle dot is at x = 121 - 16 + 8 - 1 = 112 and y = 21 - 5 - 2 =
  // 14, and the dot size is 2.
  EXPECT_EQ(Edit->MiddleDot(), TPoint(121 - bw + bw / 2 - 1, 21 - 21 / 4 - 2));
  Edit->Handle();
  int left = 0, right = 0;
  EditExtras::GetTextMargins(*Edit, left, right);
  EXPECT_EQ(right, bw);
  TBitmap up;
  Edit->PaintTo(up);
  const TPoint m = Edit->MiddleDot();
  const int s = Edit->DotSize();
  // The dots lie two dot sizes apart; with size 2 they start at m.X - 4, m.X and m.X + 4.
  for (int k = -1; k <= 1; ++k) EXPECT_EQ(up.GetPixelColor(m.X + k * 2 * s, m.Y), Rgb(clBlack)) << k;
  Edit->MouseDown(TMouseButton::mbLeft, {}, m.X, 3);
  ASSERT_TRUE(Edit->ButtonPressed());
  TBitmap down;
  Edit->PaintTo(down);
  // Pressed, the dots move one pixel right and down.
  EXPECT_EQ(down.GetPixelColor(m.X + 1, m.Y + 1), Rgb(clBlack));
  Edit->CancelMode();
  EXPECT_FALSE(Edit->ButtonPressed());
}

TEST_F(ButtonEditTest, PressDragOutAndReleaseRunsNothing) {
  TScriptedUserSeam seam;
  // No answer is queued in this test, so a dialog that opened by mistake would be reported here.
  seam.OnUnexpected = [](const std::string& s) { ADD_FAILURE() << s; };
  const TRect b = Edit->ButtonRect();
  Edit->MouseDown(TMouseButton::mbLeft, {}, b.Left + 3, 5);
  // x = 20 is far left of the button. The pressed state ends during the move already, and the
  // release then finds nothing to run.
  Edit->MouseMove({}, 20, 5);
  EXPECT_FALSE(Edit->ButtonPressed());
  Edit->MouseUp(TMouseButton::mbLeft, {}, 20, 5);
  EXPECT_EQ(Clicks, 0);
  EXPECT_EQ(seam.Prompts().size(), 0u);
  // A double click inside the button is no press.
  Edit->MouseDown(TMouseButton::mbLeft, {TShiftStateItem::ssDouble}, b.Left + 3, 5);
  EXPECT_FALSE(Edit->ButtonPressed());
  // A disabled button takes no press.
  Edit->SetButtonDisabled(true);
  Edit->MouseDown(TMouseButton::mbLeft, {}, b.Left + 3, 5);
  EXPECT_FALSE(Edit->ButtonPressed());
}

TEST_F(ButtonEditTest, FileDialogRunsOnEnterAndKeepsTheTextWhenCancelled) {
  TScriptedUserSeam seam;
  seam.OnUnexpected = [](const std::string& s) { ADD_FAILURE() << s; };
  Edit->SetText("old.lvl");
  Edit->GetOpenDialog()->Dialog()->Filter = "Level Files (*.lvl)|*.lvl";
  std::vector<std::string> order;
  Edit->BeforeExecute = [&](TObject*) { order.push_back("before"); };
  Edit->AfterExecute = [&](TObject*) { order.push_back("after " + Edit->GetText()); };
  // No value stands for a cancelled dialog.
  seam.AnswerFileDialog(std::nullopt);
  uint16_t key = VK_RETURN;
  Edit->KeyDown(key, {});
  // KeyDown takes the key by reference and sets it to 0 once it has used it.
  EXPECT_EQ(key, 0);
  EXPECT_EQ(Edit->GetText(), "old.lvl");
  seam.AnswerFileDialog(TFileDialogResult{{"/data/new.lvl"}, 1});
  const TRect b = Edit->ButtonRect();
  Edit->MouseDown(TMouseButton::mbLeft, {}, b.Left + 3, 5);
  Edit->MouseUp(TMouseButton::mbLeft, {}, b.Left + 3, 5);
  EXPECT_EQ(Edit->GetText(), "/data/new.lvl");
  // AfterExecute also runs after a cancelled dialog, and the chosen name is already in the edit
  // when it does.
  EXPECT_EQ(order, (std::vector<std::string>{"before", "after old.lvl", "before", "after /data/new.lvl"}));
  EXPECT_EQ(Clicks, 2);
  EXPECT_FALSE(Edit->GetOpenDialog()->LastResult() == false);
}

TEST_F(ButtonEditTest, OptionsExOfTheWrapperReachTheDialog) {
  TScriptedUserSeam seam;
  seam.OnUnexpected = [](const std::string& s) { ADD_FAILURE() << s; };
  std::vector<bool> noPlaces;
  auto answer = [&] {
    // Notes the flag as it arrives in the request, then cancels, so that the edit's text stays out
    // of the test.
    seam.AnswerFileDialog([&noPlaces](const TFileDialogRequest& R) -> std::optional<TFileDialogResult> {
      noPlaces.push_back(R.NoPlacesBar);
      return std::nullopt;
    });
  };
  TabcOpenDialogWrapper& wrapper = *Edit->GetOpenDialog();
  EXPECT_TRUE(wrapper.GetOptionsEx().Empty());
  // On first, then off: the second round shows that the option does not stick to the dialog.
  for (const bool on : {true, false}) {
    wrapper.SetOptionsEx(on ? TOpenOptionsEx{TOpenOptionEx::ofExNoPlacesBar} : TOpenOptionsEx{});
    EXPECT_EQ(wrapper.Dialog()->OptionsEx.Contains(TOpenOptionEx::ofExNoPlacesBar), on);
    answer();
    // Needs a new variable in each round, since a used key comes back as 0.
    uint16_t key = VK_RETURN;
    Edit->KeyDown(key, {});
  }
  EXPECT_EQ(noPlaces, (std::vector<bool>{true, false}));
}

TEST_F(ButtonEditTest, DialogEventsRunOnTheDialogAndARefusedChoiceAsksAgain) {
  TScriptedUserSeam seam;
  seam.OnUnexpected = [](const std::string& s) { ADD_FAILURE() << s; };
  TOpenDialog& dlg = *Edit->GetOpenDialog()->Dialog();
  dlg.Filter = "Level Files (*.lvl)|*.lvl|All Files (*.*)|*.*";
  dlg.InitialDir = "/data";
  dlg.Options.Include(TOpenOption::ofEnableIncludeNotify);
  std::vector<std::string> events;
  // The file name is read when the event runs, not when the handler is made, so the log shows how
  // far the dialog had got.
  auto note = [&](const char* Name) { return [&events, Name, &dlg](TObject*) { events.push_back(Name + (" " + dlg.FileName)); }; };
  Edit->SetOnDlgShow(note("show"));
  Edit->SetOnDlgClose(note("close"));
  Edit->SetOnDlgTypeChange(note("type"));
  Edit->SetOnDlgFolderChange(note("folder"));
  Edit->SetOnDlgSelectionChange(note("selection"));
  Edit->SetOnDlgIncludeItem([&](TObject*, const std::string& Name, bool& Include) {
    events.push_back("include " + Name);
    // Refuses one file at the include step; the handler below refuses another at the closing step.
    // The two refusals take different paths to the next question.
    Include = Name != "/data/hidden.lvl";
  });
  Edit->SetOnDlgCanClose([&](TObject*, bool& CanClose) {
    events.push_back("can close " + dlg.FileName);
    CanClose = dlg.FileName != "/other/a.lvl";
  });
  // The edit's events are the dialog's own handlers.
  EXPECT_TRUE(static_cast<bool>(dlg.OnShow));
  EXPECT_TRUE(static_cast<bool>(Edit->GetOnDlgCanClose()));

  auto pressEnter = [this] {
    uint16_t key = VK_RETURN;
    Edit->KeyDown(key, {});
  };
  std::vector<TFileDialogRequest> asked;
  auto answer = [&](std::optional<TFileDialogResult> Result) {
    seam.AnswerFileDialog([&asked, Result](const TFileDialogRequest& R) {
      asked.push_back(R);
      return Result;
    });
  };
  // Answers are used up in this order: the first fails at include, the second passes include but
  // fails at can close, the third is accepted.
  answer(TFileDialogResult{{"/data/hidden.lvl"}, 1});
  answer(TFileDialogResult{{"/other/a.lvl"}, 2});
  answer(TFileDialogResult{{"/other/b.lvl"}, 2});
  Edit->SetText("old.lvl");
  pressEnter();
  EXPECT_EQ(Edit->GetText(), "/other/b.lvl");
  EXPECT_EQ(dlg.FilterIndex, 2);
  // "show " ends in a blank because the dialog has no file name yet, although the edit holds
  // old.lvl. The second answer changes the filter before its name is taken over, so "type" still
  // reports hidden.lvl. "folder" comes once, as both later files are in /other. The file refused
  // at include never reaches "can close".
  EXPECT_EQ(events, (std::vector<std::string>{
                        "show ", "selection /data/hidden.lvl", "include /data/hidden.lvl",
                        "type /data/hidden.lvl", "folder /other/a.lvl", "selection /other/a.lvl",
                        "include /other/a.lvl", "can close /other/a.lvl", "selection /other/b.lvl",
                        "include /other/b.lvl", "can close /other/b.lvl", "close /other/b.lvl"}));
  // Each new question starts from the person's last choice.
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1].FileName, "/data/hidden.lvl");
  EXPECT_EQ(asked[2].FileName, "/other/a.lvl");
  EXPECT_EQ(asked[2].InitialDir, "/other");
  EXPECT_EQ(asked[2].FilterIndex, 2);

  // Cancelling after a refused choice gives the dialog its old values back.
  events.clear();
  answer(TFileDialogResult{{"/other/a.lvl"}, 1});
  answer(std::nullopt);
  pressEnter();
  EXPECT_EQ(Edit->GetText(), "/other/b.lvl");
  EXPECT_EQ(dlg.FileName, "/other/b.lvl");
  EXPECT_EQ(dlg.FilterIndex, 2);
  // The close event comes after a cancelled dialog too.
  EXPECT_EQ(events.back(), "close /other/b.lvl");
}

TEST_F(ButtonEditTest, TriggersAndClickOnEnterKey) {
  EXPECT_TRUE(Edit->GetClickOnEnterKey());
  Edit->ClickTriggers = {TabcClickTrigger::ctFocusArrives, TabcClickTrigger::ctFocusLeaves};
  EXPECT_FALSE(Edit->GetClickOnEnterKey());
  // Switching the property on replaces the whole set, so the two focus triggers are lost and
  // switching it off again leaves the set empty.
  Edit->SetClickOnEnterKey(true);
  EXPECT_EQ(Edit->ClickTriggers, TabcClickTriggers{TabcClickTrigger::ctEnterKey});
  Edit->SetClickOnEnterKey(false);
  EXPECT_TRUE(Edit->ClickTriggers == TabcClickTriggers{});

  TScriptedUserSeam seam;
  seam.OnUnexpected = [](const std::string& s) { ADD_FAILURE() << s; };
  Edit->ClickTriggers = {TabcClickTrigger::ctFocusArrives, TabcClickTrigger::ctFocusLeaves};
  seam.AnswerFileDialog(std::nullopt);
  Edit->DoEnter();
  EXPECT_TRUE(Edit->JustFocused());
  EXPECT_EQ(Clicks, 1);
  // The press that brought the focus runs no second dialog.
  const TRect b = Edit->ButtonRect();
  Edit->MouseDown(TMouseButton::mbLeft, {}, b.Left + 3, 5);
  Edit->MouseUp(TMouseButton::mbLeft, {}, b.Left + 3, 5);
  EXPECT_EQ(Clicks, 1);
  // The mark is cleared while the event loop runs, not by the mouse release, so the test has to
  // let the loop work before it goes on.
  ASSERT_TRUE(RunUntil([&] { return !Edit->JustFocused(); }));
  // The first answer was used up by DoEnter; leaving the edit opens a second dialog.
  seam.AnswerFileDialog(std::nullopt);
  Edit->DoExit();
  EXPECT_EQ(Clicks, 2);
}

TEST_F(ButtonEditTest, ReadOnlyRefusesCutAndPaste) {
  Edit->Handle();
  Clipbrd::Clipboard().SetAsText("pasted");
  Edit->SetText("keep");
  Edit->SetReadOnly(true);
  // The whole text is selected, so a paste that got through would replace it and a cut would empty
  // it.
  EditExtras::Select(*Edit, 0, 4);
  Edit->PasteFromClipboard();
  Edit->CutToClipboard();
  EXPECT_EQ(Edit->GetText(), "keep");
  // Had the cut copied before refusing, the clipboard would now hold "keep".
  EXPECT_EQ(Clipbrd::Clipboard().GetAsText(), "pasted");
  Edit->SetReadOnly(false);
  EditExtras::Select(*Edit, 0, 4);
  Edit->PasteFromClipboard();
  EXPECT_EQ(Edit->GetText(), "pasted");
}

}  // namespace

}  // namespace LabelEditTest
