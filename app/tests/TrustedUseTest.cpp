// The main window in use: a save in a data-only format is an export and leaves
// the project file alone, the name typed in a save dialog wins over its type
// box, and what the window shows never outlives the survey it describes.

#include <filesystem>
#include <optional>

#include "app/tests/AppTestSupport.h"
#include "platform/rtl/FileStore.h"
#include "platform/ui/Menus.h"
#include "views/Contouring.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace TrustedUseTest {

namespace {

namespace fs = std::filesystem;
using AppTest::AppFixture;

std::string FirstBytes(const fs::path& File, size_t Count) {
  std::string bytes;
  if (!FileStore::ReadFile(File.string(), bytes)) return {};
  return bytes.substr(0, Count);
}

class TrustedUseTest : public AppTest::FolderFixture {
 protected:
  TrustedUseTest() : FolderFixture("kv_trusted_use") {}
};

TEST_F(TrustedUseTest, DataOnlySaveIsAnExportAndThePromptOffersTheProject) {
  TMainForm& f = OpenForm();
  const std::string wenner = AppTest::ExampleFile("wenner.k2d");
  OpenThroughMenu(f, wenner);
  const std::string caption = f.GetCaption();
  AppTest::AddBodyAsEdited(*f.PolygonChart1);
  // Every kind that cannot hold the model leaves the window's file and caption.
  const struct {
    const char* Name;
    int32_t Kind;
  } exports[] = {{"export.dat", Survey::saveRes2dInvObserved},
                 {"sheet.bmp", Survey::saveWorksheetPicture},
                 {"model.bmp", Survey::saveModelPicture}};
  for (const auto& e : exports) {
    SCOPED_TRACE(e.Name);
    Seam.AnswerFileDialog(TFileDialogResult{{(Dir / e.Name).string()}, e.Kind});
    f.SpeedButton2->Click();
    EXPECT_TRUE(fs::exists(Dir / e.Name));
    EXPECT_EQ(f.Survey.DataFileName, wenner);
    EXPECT_EQ(f.GetCaption(), caption);
    EXPECT_TRUE(f.ModelChanged);
  }
  // The save-changes prompt names the project and its Yes offers the project
  // kind under the project's name, not the exported one.
  std::optional<TFileDialogRequest> offered;
  Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("wenner.k2d")}, 1});  // the file to open next
  Seam.AnswerMessage(mrYes);
  Seam.AnswerFileDialog([&](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
    offered = Request;
    return std::nullopt;
  });
  f.Openfile1->Click();
  ASSERT_GE(Seam.Prompts().size(), 2u);
  EXPECT_EQ(Seam.Prompts()[Seam.Prompts().size() - 2].Text, "Save changes to wenner.k2d?");
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->FilterIndex, Survey::saveProject);
  EXPECT_EQ(offered->FileName, "wenner.k2d");
  // The cancelled save keeps the survey that was open.
  EXPECT_EQ(f.Survey.DataFileName, wenner);
}

// With observed data loaded, a double click in the calculated section's margin opens
// the observed section's menu, which serves the scale the two share; its exports still
// write the section that was double-clicked.
TEST_F(TrustedUseTest, EachSectionsMenuExportsThatSection) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  f.SpeedButton6->Click();
  ASSERT_TRUE(f.CalculatedReady);
  TPseudoSection2d* const sections[] = {f.PseudoSection2d1, f.PseudoSection2d2};
  ASSERT_NE(Contouring::XyzText(sections[0]->Mesh), Contouring::XyzText(sections[1]->Mesh));
  std::string pictures[2];
  for (int k = 0; k < 2; ++k) {
    TPseudoSection2d& section = *sections[k];
    SCOPED_TRACE(section.GetName());
    (void)section.MakeBitmap(clWhite, TRect(0, 0, section.GetWidth(), section.GetHeight()));
    section.OnMouseMove({}, 2, section.ChartRect.Top + 5);
    ASSERT_NE(section.MouseZone, 0);
    const fs::path xyz = Dir / ("nodes" + std::to_string(k) + ".dat");
    const fs::path emf = Dir / ("section" + std::to_string(k) + ".emf");
    for (const auto& [item, file] : {std::pair{"Save XYZ file", xyz}, std::pair{"Save picture", emf}}) {
      Seam.AnswerPopupItem(item);
      Seam.AnswerFileDialog(TFileDialogResult{{file.string()}, 1});
      section.OnDblClick();
      ASSERT_EQ(Seam.Pending(), 0u) << item;
    }
    std::string written;
    ASSERT_TRUE(FileStore::ReadFile(xyz.string(), written));
    EXPECT_EQ(written, Contouring::XyzText(section.Mesh));
    const fs::path direct = Dir / "direct.emf";
    ASSERT_TRUE(section.SavePicture(direct.string()));
    ASSERT_TRUE(FileStore::ReadFile(emf.string(), pictures[k]));
    EXPECT_EQ(pictures[k], FirstBytes(direct, std::string::npos));
  }
  EXPECT_NE(pictures[0], pictures[1]);
}

TEST_F(TrustedUseTest, TypedExtensionWinsOverTheTypeBox) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  // Typed name and the type selected in the box; the file written and its kind.
  const struct {
    const char* Typed;
    int32_t Selected;
    const char* Written;
    const char* Magic;
    int32_t KindAfter;
  } cases[] = {
      {"test.k2d", Survey::saveRes2dInvObserved, "test.k2d", "", Survey::saveProject},
      {"worksheet.bmp", Survey::saveRes2dInvObserved, "worksheet.bmp", "BM", Survey::saveWorksheetPicture},
      {"name.txt", Survey::saveRes2dInvObserved, "name.txt.dat", "", Survey::saveRes2dInvObserved},
      {"plain", Survey::saveProject, "plain.k2d", "", Survey::saveProject},
      {"upper.DAT", Survey::saveProject, "upper.DAT", "", Survey::saveRes2dInvObserved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    Seam.AnswerFileDialog(TFileDialogResult{{(Dir / c.Typed).string()}, c.Selected});
    f.SpeedButton2->Click();
    EXPECT_TRUE(fs::exists(Dir / c.Written));
    EXPECT_EQ(f.Survey.SaveFilterIndex, c.KindAfter);
    EXPECT_EQ(FirstBytes(Dir / c.Written, std::string(c.Magic).size()), c.Magic);
  }
  // No type swapped its extension in for the typed one.
  for (const char* never : {"test.dat", "worksheet.dat", "name.dat", "upper.k2d"})
    EXPECT_FALSE(fs::exists(Dir / never)) << never;
  // The project saved as test.k2d reads back as a project.
  std::string text;
  ASSERT_TRUE(FileStore::ReadFile((Dir / "test.k2d").string(), text));
  EXPECT_NE(text.find('\n'), std::string::npos);

  // A data section's "Save picture" offers metafiles only: the metafile extension
  // takes the place of a typed ".png".
  Seam.AnswerFileDialog(TFileDialogResult{{(Dir / "obs.png").string()}, 1});
  f.PseudoSection2d1->PopupClick(f.PseudoSection2d1->PopupMenu->Items()->GetItem(5));
  EXPECT_TRUE(fs::exists(Dir / "obs.emf"));
  EXPECT_FALSE(fs::exists(Dir / "obs.png.emf"));
}

TEST_F(TrustedUseTest, CommandLineFileOpensAsFileOpenDoes) {
  const std::string dat = AppTest::ExampleFile("dipole-dipole.dat");
  const std::string notes = (Dir / "notes.txt").string();
  std::string error;
  ASSERT_TRUE(FileStore::WriteFileAtomic(notes, "notes\n", error));
  {
    SCOPED_TRACE("a Res2dInv file");
    Application->SetParams({"kelmvev2er", "-ns", dat});
    TMainForm& f = OpenForm();
    AppTest::AcceptModelConstructor(Seam);
    f.Timer1Timer(f.Timer1);
    EXPECT_TRUE(f.ObservedLoaded);
    EXPECT_EQ(f.Survey.DataFileName, dat);
    EXPECT_NE(f.GetCaption().find("dipole-dipole.dat"), std::string::npos);
    CloseForm();
  }
  {
    SCOPED_TRACE("a file of no readable kind");
    Application->SetParams({"kelmvev2er", notes});
    TMainForm& f = OpenForm();
    Seam.AnswerMessage(mrOk);
    f.Timer1Timer(f.Timer1);
    ASSERT_FALSE(Seam.Prompts().empty());
    EXPECT_EQ(Seam.Prompts().back().Text, "The file \"" + notes +
                                              "\" cannot be opened: its extension is not one of k2d, dat, seq, amp, "
                                              "qlf and cfg.");
    EXPECT_FALSE(f.ObservedLoaded);
    CloseForm();
  }
}

TEST_F(TrustedUseTest, ShellFailuresSayWhatAndWhere) {
  // The help document beside the current folder, with no program for it.
  const fs::path pdf = Dir / "KelmVev2Er.pdf";
  std::string error;
  ASSERT_TRUE(FileStore::WriteFileAtomic(pdf.string(), "%PDF-1.4\n", error));
  std::error_code ec;
  const fs::path before = fs::current_path(ec);
  fs::current_path(Dir);
  TMainForm& f = OpenForm();
  Seam.AnswerShell(false);
  Seam.AnswerMessage(mrOk);
  f.Context1->Click();
  fs::current_path(before, ec);
  ASSERT_EQ(Seam.Prompts().size(), 2u);
  EXPECT_EQ(Seam.Prompts()[0].Kind, TPromptKind::Shell);
  EXPECT_EQ(Seam.Prompts()[1].Text, "No program could open \"KelmVev2Er.pdf\": install or choose a program for .pdf "
                                    "files, or open it by hand. The file is in " +
                                        fs::canonical(Dir).string() + ".");
  // Opened: nothing is said.
  fs::current_path(Dir);
  Seam.AnswerShell(true);
  f.Context1->Click();
  fs::current_path(before, ec);
  EXPECT_EQ(Seam.Prompts().size(), 3u);
}

TEST_F(TrustedUseTest, ANewFileClearsTheStatusOfThePreviousOne) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  f.SetStatusText(1, "123 45");
  f.SetStatusText(3, "35.44/0");
  // A refused file keeps them: the survey they describe is still shown.
  Seam.AnswerFileDialog(TFileDialogResult{{(Dir / "notes.txt").string()}, 1});
  Seam.AnswerMessage(mrOk);
  f.Openfile1->Click();
  EXPECT_EQ(f.GetStatusText(1), "123 45");
  EXPECT_EQ(f.GetStatusText(3), "35.44/0");
  OpenThroughMenu(f, AppTest::ExampleFile("dipole-dipole.dat"));
  EXPECT_EQ(f.GetStatusText(1), "");
  EXPECT_NE(f.GetStatusText(3), "35.44/0");
}

}  // namespace

}  // namespace TrustedUseTest
