// A picture that cannot be written, saved through the window's commands: the
// message names the file once and gives the system's reason once, on a full disk
// and past a limit on the size of files.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/tests/AppTestSupport.h"
#include "platform/ui/Menus.h"
#include "testsupport/FailingDisk.h"
#include "views/PseudoSection2d.h"

namespace PictureWriteFailureTest {

namespace {

namespace fs = std::filesystem;

size_t Occurrences(const std::string& Text, const std::string& Part) {
  size_t count = 0;
  for (size_t at = Text.find(Part); at != std::string::npos; at = Text.find(Part, at + Part.size())) ++count;
  return count;
}

class PictureWriteFailureTest : public AppTest::FolderFixture {
 protected:
  PictureWriteFailureTest() : FolderFixture("kv_picture_write_failure") {}

  struct TCase {
    const char* Name;
    const char* FileName;  // as typed in the save dialog, and the file written
    int32_t FilterIndex;   // the type chosen in the save dialog
    const char* Opening;   // the message's words before the file's name
    std::function<void(TMainForm& F)> Run;
  };

  // The window's picture commands.
  static std::vector<TCase> Cases() {
    const auto mainSave = [](TMainForm& F) { F.SpeedButton2->Click(); };
    return {
        {"model chart: Save picture", "Modell Süd.emf", 1, "Cannot write the picture",
         [](TMainForm& F) { F.Savepicture1->Click(); }},
        {"data section: Save picture", "Sektion 1.emf", 1, "Cannot write the picture",
         [](TMainForm& F) { F.PseudoSection2d1->PopupClick(F.PseudoSection2d1->PopupMenu->Items()->GetItem(5)); }},
        {"File > Save: model picture", "model.bmp", Survey::saveModelPicture, "Cannot write the picture", mainSave},
        {"File > Save: worksheet", "sheet.bmp", Survey::saveWorksheetPicture, "Cannot write the file", mainSave},
    };
  }

  TMainForm& OpenWithModel() {
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 1000, 800);
    OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
    return f;
  }

  // Runs the command with File named in its save dialog (and Yes to the replace
  // question when the file exists); answers the messages shown, joined.
  std::string Save(TMainForm& F, const TCase& Case, const std::string& File, bool Fails) {
    const size_t before = Seam.Prompts().size();
    const bool exists = fs::exists(File);
    Seam.AnswerFileDialog(TFileDialogResult{{File}, Case.FilterIndex});
    if (exists) Seam.AnswerMessage(mrYes);
    if (Fails) Seam.AnswerMessage(mrOk);
    Case.Run(F);
    std::string text;
    if (Seam.Pending() != 0) text = "<a prompt was not shown> ";
    for (size_t i = before + (exists ? 2 : 1); i < Seam.Prompts().size(); ++i) text += Seam.Prompts()[i].Text;
    return text;
  }

  static void ExpectSaidOnce(const std::string& Said, const TCase& Case, const std::string& File, int Errno) {
    const std::string reason = std::strerror(Errno);
    EXPECT_EQ(Said, std::string(Case.Opening) + " \"" + File + "\": " + reason + ".");
    EXPECT_EQ(Occurrences(Said, File), 1u) << Said;
    EXPECT_EQ(Occurrences(Said, reason), 1u) << Said;
    EXPECT_EQ(Occurrences(Said, "Cannot"), 1u) << Said;
  }
};

// Past a limit on the size of files ("File too large"): the write runs in a child
// process under the limit, as in a program started under `ulimit -f`.
TEST_F(PictureWriteFailureTest, PastAFileSizeLimitTheMessageSaysTheFailureOnce) {
  TMainForm& f = OpenWithModel();
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const std::string file = (Dir / c.FileName).string();
    const std::optional<std::string> said =
        FailingDisk::RunUnderFileSizeLimit(512, [&] { return Save(f, c, file, true); });
    ASSERT_TRUE(said) << "the child did not end";
    ExpectSaidOnce(*said, c, file, EFBIG);
    EXPECT_FALSE(fs::exists(file));
    // Without the limit the same command writes the picture and says nothing.
    EXPECT_EQ(Save(f, c, file, false), "");
    EXPECT_GT(fs::file_size(file), 512u);
  }
}

// On a full disk ("No space left on device"), replacing an earlier picture, which stays.
TEST_F(PictureWriteFailureTest, OnAFullDiskTheMessageSaysTheFailureOnce) {
  TMainForm& f = OpenWithModel();
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    FailingDisk::TSmallDisk disk(8 * 1024 * 1024);
    if (!disk.Mounted()) GTEST_SKIP() << "a small file system needs root";
    const std::string file = disk.File(c.FileName);
    ASSERT_EQ(Save(f, c, file, false), "");
    const std::string earlier = FailingDisk::ContentOf(file);
    ASSERT_NE(earlier, "<missing>");
    disk.FillUp();
    ExpectSaidOnce(Save(f, c, file, true), c, file, ENOSPC);
    EXPECT_TRUE(FailingDisk::ContentOf(file) == earlier) << "the earlier picture was changed";
  }
}

}  // namespace

}  // namespace PictureWriteFailureTest
