// The file commands of the main window keep the user's files and screen safe (the
// question before a file is replaced is SaveDialogsAskTest's): a newly opened data
// file is offered as a project beside it, a refused file leaves the earlier survey
// on screen whole, a hand-edited model is computed only where it is sound, failed
// saves name the system's reason and keep the old project whole, a save follows a
// link and keeps a write-protected file, and the open dialog comes back where it
// was left.

#include <QImage>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "numerics/Polygons.h"
#include "platform/rtl/FileStore.h"
#include "testsupport/FailingDisk.h"
#include "testsupport/TestData.h"
#include "views/ModelSection.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace FileSafetyTest {

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& File) {
  std::string bytes;
  return FileStore::ReadFile(File.string(), bytes) ? bytes : std::string("<unreadable>");
}

void WriteText(const fs::path& File, const std::string& Text) {
  std::string error;
  ASSERT_TRUE(FileStore::WriteFileAtomic(File.string(), Text, error)) << error;
}

using AppTest::ScreenOf;
using AppTest::TScreen;

class FileSafetyTest : public AppTest::FolderFixture {
 protected:
  FileSafetyTest() : FolderFixture("kv_file_safety") {}
  TMainForm& OpenSized() {
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 900, 700);
    return f;
  }
  // What a command proposes in its file dialog, which is then cancelled.
  template <class TCommand>
  std::optional<TFileDialogRequest> Offered(TCommand& Command) {
    std::optional<TFileDialogRequest> offered;
    Seam.AnswerFileDialog([&](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
      offered = Request;
      return std::nullopt;
    });
    Command.Click();
    return offered;
  }
  std::optional<TFileDialogRequest> OfferedSave(TMainForm& F) { return Offered(*F.SpeedButton2); }
  // The Save button with the file and kind chosen in the dialog.
  void SaveAs(TMainForm& F, const fs::path& File, int32_t Kind) {
    Seam.AnswerFileDialog(TFileDialogResult{{File.string()}, Kind});
    F.SpeedButton2->Click();
  }
};

TEST_F(FileSafetyTest, ANewlyOpenedDataFileIsOfferedAsAProjectBesideIt) {
  TMainForm& f = OpenSized();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  SaveAs(f, Dir / "export.dat", Survey::saveRes2dInvObserved);
  ASSERT_TRUE(fs::exists(Dir / "export.dat"));
  // The field file opened next is not offered as the target of another export.
  const std::string field = TestData::File("res2dinv/res2dinv-dd.dat");
  OpenThroughMenu(f, field);
  const std::optional<TFileDialogRequest> offered = OfferedSave(f);
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->FilterIndex, Survey::saveProject);
  EXPECT_EQ(offered->FileName, "res2dinv-dd.k2d");
  EXPECT_EQ(fs::path(offered->InitialDir), fs::path(field).parent_path());
}

// The scenario of a day's work: the field file saved as a project beside it, then
// exported as Res2dInv data; File > Save then proposes the project, never the field
// file under the export kind, and confirming the proposal leaves the field file.
TEST_F(FileSafetyTest, SaveNeverProposesTheOpenedFieldFileAfterAnExport) {
  auto emptyFolder = [this] {
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  };
  for (int32_t exportKind : {Survey::saveRes2dInvObserved, Survey::saveRes2dInvCalculated}) {
    SCOPED_TRACE(exportKind);
    emptyFolder();
    const fs::path field = Dir / "res2dinv-wenner32.dat";
    WriteText(field, Contents(TestData::File("res2dinv/res2dinv-wenner32.dat")));
    const std::string raw = Contents(field);
    TMainForm& f = OpenSized();
    OpenThroughMenu(f, field.string());
    ASSERT_EQ(f.Survey.DataFileName, field.string());
    SaveAs(f, Dir / "res2dinv-wenner32.k2d", Survey::saveProject);
    ASSERT_EQ(f.Survey.DataFileName, (Dir / "res2dinv-wenner32.k2d").string());
    SaveAs(f, Dir / "export.dat", exportKind);
    ASSERT_TRUE(fs::exists(Dir / "export.dat"));
    std::optional<TFileDialogRequest> offered;
    Seam.AnswerFileDialog([&](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
      offered = Request;
      return TFileDialogResult{{(fs::path(Request.InitialDir) / Request.FileName).string()}, Request.FilterIndex};
    });
    Seam.AnswerMessage(mrYes);  // the project exists: replaced
    f.SpeedButton2->Click();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->FilterIndex, Survey::saveProject);
    EXPECT_EQ(offered->FileName, "res2dinv-wenner32.k2d");
    EXPECT_EQ(fs::path(offered->InitialDir), Dir);
    EXPECT_EQ(Contents(field), raw);
    CloseForm();
  }
  // A proposal that names another file than the one opened stays as it was.
  emptyFolder();
  TMainForm& f = OpenSized();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  SaveAs(f, Dir / "export.dat", Survey::saveRes2dInvObserved);
  const std::optional<TFileDialogRequest> offered = OfferedSave(f);
  ASSERT_TRUE(offered);
  EXPECT_EQ(offered->FilterIndex, Survey::saveRes2dInvObserved);
  EXPECT_EQ(offered->FileName, "wenner.dat");
}

// A project is written in one piece: a save that fails once the data are written
// (the file-size limit cuts it at the model section) or at once (a full disk)
// leaves the old project whole, its model section included, and says why in the
// system's words; a save that succeeds writes the bytes of the data part followed
// by the model section.
TEST_F(FileSafetyTest, AFailedProjectSaveKeepsTheWholeOldProject) {
  const struct {
    const char* Case;
    bool FullDisk;
    int Errno;
  } cases[] = {{"full disk", true, ENOSPC}, {"file-size limit at the model section", false, EFBIG}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    FailingDisk::TSmallDisk disk(4 * 1024 * 1024);
    if (c.FullDisk && !disk.Mounted()) continue;  // a small file system needs root
    const fs::path folder = c.FullDisk ? fs::path(disk.Path()) : Dir;
    TMainForm& f = OpenSized();
    OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
    const fs::path project = folder / "line.k2d";
    SaveAs(f, project, Survey::saveProject);
    const std::string old = Contents(project);
    const size_t section = old.find(ModelSection::SectionHeader);
    ASSERT_NE(section, std::string::npos);
    // Another host value: the next save has the same data and another model section.
    f.PolygonChart1->StartResistivity *= 2.0;
    if (c.FullDisk) disk.FillUp();
    Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, Survey::saveProject});
    Seam.AnswerMessage(mrYes);  // replace it
    Seam.AnswerMessage(mrOk);   // the failure
    {
      std::optional<FailingDisk::TFileSizeLimit> limit;
      if (!c.FullDisk) limit.emplace(static_cast<long>(section));
      f.SpeedButton2->Click();
    }
    EXPECT_EQ(Contents(project), old);
    EXPECT_EQ(Seam.Prompts().back().Text, "Cannot write the file \"" + project.string() + "\": " +
                                              std::strerror(c.Errno) +
                                              ". The project was not saved; line.k2d and line.cfg were both left as "
                                              "they were.");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    const std::vector<std::string> expected =
        c.FullDisk ? std::vector<std::string>{"filler", "line.cfg", "line.k2d"}
                   : std::vector<std::string>{"line.cfg", "line.k2d"};
    EXPECT_EQ(names, expected);
    if (c.FullDisk) fs::remove(folder / "filler");

    // The same save with room: the data part and then the model section, as the
    // data writer and the model chart write them.
    Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, Survey::saveProject});
    Seam.AnswerMessage(mrYes);
    f.SpeedButton2->Click();
    const fs::path reference = Dir / "reference.k2d";
    ASSERT_TRUE(f.Survey.WriteSurveyFile(reference.string(), true, false));
    std::string message;
    ASSERT_TRUE(f.PolygonChart1->WriteModel(reference.string(), -1, message)) << message;
    EXPECT_NE(Contents(project), old);
    EXPECT_EQ(Contents(project), Contents(reference));
    fs::remove(reference);
    fs::remove(Dir / "reference.cfg");
    CloseForm();
  }
}

// A model section of the host alone, 100 ohm m, from x -10 to 70 and 20 m deep.
ModelSection::TModelSection HostModel() {
  ModelSection::TModelSection model;
  model.StartResistivity = 100.0;
  model.XMin = -10.0;
  model.XMax = 70.0;
  model.ZMin = 0.0;
  model.ZMax = 20.0;
  SPolygon host;
  Polygons::BuildStartModel(model.ModelNodes, host, {}, model.XMin, model.XMax, model.ZMin, model.ZMax, false);
  model.ModelPolygons.push_back(host);
  return model;
}

// res2dinv-dd.dat with every decimal point written as a comma.
std::string CommaDecimalCopy(const fs::path& Dir) {
  std::string text = Contents(TestData::File("res2dinv/res2dinv-dd.dat"));
  std::replace(text.begin(), text.end(), '.', ',');
  const fs::path file = Dir / "dd-comma.dat";
  WriteText(file, text);
  return file.string();
}

// A decimal comma is read as the decimal mark where the columns of the line tell it,
// as every other reader reads one: the file with commas opens as the file with points.
TEST_F(FileSafetyTest, ACommaDecimalFileOpensAsTheSameFileWithPoints) {
  TMainForm& f = OpenSized();
  OpenThroughMenu(f, TestData::File("res2dinv/res2dinv-dd.dat"));
  const ararofdoubleM pointRows = f.Survey.MeasurementRows;
  const arofcomplexM pointRelief = f.Survey.Topography;
  ASSERT_FALSE(pointRows.empty());
  const std::string comma = CommaDecimalCopy(Dir);
  OpenThroughMenu(f, comma);
  EXPECT_EQ(f.Survey.DataFileName, comma);
  EXPECT_EQ(f.Survey.MeasurementRows, pointRows);
  EXPECT_EQ(f.Survey.Topography, pointRelief);

  // A comma decimal in one data line alone is read the same way.
  std::string text = Contents(TestData::File("res2dinv/res2dinv-dd.dat"));
  const size_t row = text.find("1264.926766");
  ASSERT_NE(row, std::string::npos);
  text[row + 4] = ',';
  WriteText(Dir / "one-comma.dat", text);
  OpenThroughMenu(f, (Dir / "one-comma.dat").string());
  EXPECT_EQ(f.Survey.DataFileName, (Dir / "one-comma.dat").string());
  EXPECT_EQ(f.Survey.MeasurementRows, pointRows);
}

// Files with fewer than three usable data: what the window shows of them does not
// depend on what was open before.
TEST_F(FileSafetyTest, AFileWithFewerThanThreeDataShowsWhatAFreshStartShows) {
  const struct {
    const char* Name;
    std::string Text;
  } files[] = {
      {"two-wenner.dat", "two rows\n1.0\n1\n2\n0\n0\n0 1 45\n3 2 52\n0\n0\n0\n0\n"},
      {"four-bad.dat", "six lines\n1.0\n1\n6\n0\n0\n0 1 45\nx y z\n3 2 52\n2 1\n3 a 50\n4\n0\n0\n0\n0\n"},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.Name);
    const fs::path path = Dir / file.Name;
    WriteText(path, file.Text);
    auto openSmall = [&](TMainForm& F) {
      Seam.AnswerFileDialog(TFileDialogResult{{path.string()}, 1});
      if (std::string(file.Name) == "four-bad.dat") Seam.AnswerMessage(mrOk);  // the skipped lines
      AppTest::AcceptModelConstructor(Seam);
      F.Openfile1->Click();
    };
    TMainForm& fresh = OpenSized();
    openSmall(fresh);
    const TScreen expected = ScreenOf(fresh);
    CloseForm();
    TMainForm& f = OpenSized();
    OpenThroughMenu(f, TestData::File("res2dinv/res2dinv-ipgeneral.dat"));
    openSmall(f);
    const TScreen shown = ScreenOf(f);
    EXPECT_EQ(shown.Caption, expected.Caption);
    EXPECT_TRUE(shown.Observed == expected.Observed) << "the observed section differs from a fresh start's";
    EXPECT_TRUE(shown.Calculated == expected.Calculated) << "the calculated section differs from a fresh start's";
    CloseForm();
  }
  // A project of a model without data computes nothing: neither section keeps the
  // data of the survey before.
  const fs::path modelOnly = Dir / "model-only.k2d";
  WriteText(modelOnly, "C1 C2 P1 P2 ro_a\r\n" + ModelSection::SectionText(HostModel()));
  TMainForm& f = OpenSized();
  OpenThroughMenu(f, TestData::File("res2dinv/res2dinv-ipgeneral.dat"));
  ASSERT_TRUE(f.PseudoSection2d2->HoldsPoints());
  Seam.AnswerFileDialog(TFileDialogResult{{modelOnly.string()}, 1});
  f.Openfile1->Click();
  EXPECT_EQ(f.Survey.DataFileName, modelOnly.string());
  EXPECT_FALSE(f.PseudoSection2d1->HoldsPoints());
  EXPECT_FALSE(f.PseudoSection2d2->HoldsPoints());
  EXPECT_FALSE(f.PseudoSection2d2->ShowsContours());
}

TEST_F(FileSafetyTest, AModelWithUnsoundBodiesIsComputedWithoutThemAndSaysWhichWereLeftOut) {
  // wenner.k2d's data with a model section of three bodies, the first a bow-tie.
  ModelSection::TModelSection model = HostModel();
  for (double left : {5.0, 25.0, 45.0})
    ASSERT_TRUE(Polygons::AddPolygon({{left, 2.0}, {left + 10.0, 2.0}, {left + 10.0, 6.0}, {left, 6.0}},
                                     model.ModelPolygons, model.ModelNodes));
  model.ModelPolygons[1][0].Props[Polygons::PropResistivity] = 1000.0;
  std::swap(model.ModelPolygons[1][0].Nodes[1], model.ModelPolygons[1][0].Nodes[2]);
  // The third body's second node rises above the ground.
  model.ModelNodes[static_cast<size_t>(model.ModelPolygons[3][0].Nodes[1])].Depth = -3.0;
  const fs::path file = Dir / "bowtie.k2d";
  WriteText(file, Contents(AppTest::ExampleFile("wenner.k2d")) + ModelSection::SectionText(model));

  TMainForm& f = OpenSized();
  Seam.AnswerFileDialog(TFileDialogResult{{file.string()}, 1});
  Seam.AnswerMessage(mrOk);
  f.Openfile1->Click();
  ASSERT_FALSE(Seam.Prompts().empty());
  const std::string& said = Seam.Prompts().back().Text;
  EXPECT_NE(said.find("bowtie.k2d"), std::string::npos) << said;
  EXPECT_NE(said.find("body 1, polygon 0: its outline crosses itself."), std::string::npos) << said;
  EXPECT_NE(said.find("body 3, polygon 0: node "), std::string::npos) << said;
  EXPECT_NE(said.find("lies outside the model or above the ground."), std::string::npos) << said;
  EXPECT_EQ(said.find("body 2"), std::string::npos) << said;
  // The sound body is kept and computed; nothing unsound reaches the solver.
  const TPolygonChart& chart = *f.PolygonChart1;
  ASSERT_EQ(chart.ModelPolygons.size(), 2u);
  AllSpolygon computed = chart.ModelPolygons;
  Tnodes nodes = chart.ModelNodes;
  EXPECT_TRUE(Polygons::RemoveUnsoundBodies(computed, nodes).empty());
  EXPECT_TRUE(f.Survey.ModelComputed);
  EXPECT_EQ(f.Survey.DataFileName, file.string());
}

// A save onto a link writes the file the link leads to and the link stays a
// link; a save onto a write-protected file (mode 0444, also for the superuser),
// or onto a link to one, is refused with the file's name, before the question
// whether to replace it, and keeps the file.
TEST_F(FileSafetyTest, ASaveFollowsALinkAndKeepsAWriteProtectedFile) {
  TMainForm& f = OpenSized();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  ASSERT_TRUE(f.Survey.ModelComputed);
  const std::string old = "the user's own file\n";
  const struct {
    const char* Real;  // the file on disk
    int32_t Kind;
  } kinds[] = {{"Profil Süd 3.k2d", Survey::saveProject},
               {"observed data.DAT", Survey::saveRes2dInvObserved},
               {"sheet.bmp", Survey::saveWorksheetPicture},
               {"setup.cfg", Survey::saveConfiguration}};
  for (const auto& k : kinds)
    for (const bool viaLink : {false, true})
      for (const bool writable : {true, false}) {
        if (!viaLink && writable) continue;  // a plain save is every other test's
        SCOPED_TRACE(std::string(k.Real) + (viaLink ? ", through a link" : "") +
                     (writable ? "" : ", write-protected"));
        fs::remove_all(Dir);
        fs::create_directories(Dir / "data");
        const fs::path real = Dir / "data" / k.Real;
        const fs::path chosen = viaLink ? Dir / ("link to " + std::string(k.Real)) : real;
        WriteText(real, old);
        if (!writable) fs::permissions(real, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        if (viaLink) fs::create_symlink(fs::path("data") / k.Real, chosen);
        Seam.AnswerFileDialog(TFileDialogResult{{chosen.string()}, k.Kind});
        if (writable) {
          Seam.AnswerMessage(mrYes);  // it exists: replace it
        } else {
          // The refusal comes before the question, and the dialog comes back.
          Seam.AnswerMessage(mrOk);
          Seam.AnswerFileDialog(std::nullopt);
        }
        f.SpeedButton2->Click();
        EXPECT_EQ(Seam.Pending(), 0u);
        if (viaLink) {
          EXPECT_TRUE(fs::is_symlink(chosen)) << "the link became a plain file";
        }
        if (writable) {
          EXPECT_NE(Contents(real), old);
        } else {
          EXPECT_EQ(Contents(real), old);
          const std::string& said = Seam.Prompts()[Seam.Prompts().size() - 2].Text;
          EXPECT_NE(said.find(": " + std::string(k.Real) + " is write-protected."), std::string::npos) << said;
          EXPECT_NE(said.find("\"" + chosen.string() + "\""), std::string::npos) << said;
        }
      }
}

// A project saved under a name of about 4000 characters, with blanks, letters
// beyond ASCII and its extension typed in capitals, is written under that name,
// its configuration beside it, and opens again.
TEST_F(FileSafetyTest, AProjectUnderALongNameWithBlanksSavesAndOpensAgain) {
  fs::path folder = Dir;
  while (folder.string().size() < 3550) folder /= "Profil Süd " + std::string(230, 'x');
  fs::create_directories(folder);
  const fs::path project = folder / ("Linie 3 – Süd " + std::string(200, 'y') + ".K2D");
  ASSERT_GT(project.string().size(), 3800u);
  ASSERT_LT(project.string().size(), 4096u);  // the longest path the system takes
  TMainForm& f = OpenSized();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  SaveAs(f, project, Survey::saveProject);
  EXPECT_EQ(Seam.Pending(), 0u);
  ASSERT_TRUE(fs::exists(project));
  EXPECT_TRUE(fs::exists(fs::path(project).replace_extension(".cfg")));
  const std::string saved = Contents(project);
  Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, 1});  // a project: no start model asked for
  f.Openfile1->Click();
  EXPECT_EQ(Seam.Pending(), 0u);
  EXPECT_EQ(f.Survey.DataFileName, project.string());
  EXPECT_TRUE(f.Survey.ModelComputed);
  EXPECT_EQ(Contents(project), saved);
}

TEST_F(FileSafetyTest, FailedSavesNameTheSystemsReason) {
  TMainForm& f = OpenSized();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  const std::string missing = (Dir / "no" / "such" / "sheet.bmp").string();
  Seam.AnswerFileDialog(TFileDialogResult{{missing}, Survey::saveWorksheetPicture});
  Seam.AnswerMessage(mrOk);
  Seam.AnswerFileDialog(std::nullopt);  // the dialog again, for another name
  f.SpeedButton2->Click();
  EXPECT_EQ(Seam.Prompts()[Seam.Prompts().size() - 2].Text,
            "Cannot write the file \"" + missing + "\": its folder \"" + (Dir / "no" / "such").string() +
                "\" takes no new file (" + std::strerror(ENOENT) + "). Nothing was saved; save under another name.");
  // The model section of a project, written after its data.
  std::string message;
  ModelSection::TModelSection section;
  SPolygon host;
  Polygons::BuildStartModel(section.ModelNodes, host, {}, 0.0, 10.0, 0.0, 5.0, false);
  section.ModelPolygons.push_back(host);
  const std::string target = (Dir / "gone" / "model.k2d").string();
  EXPECT_FALSE(ModelSection::WriteSectionFile(target, -1, section, message));
  EXPECT_EQ(message, "Cannot write the model to the file \"" + target + "\": " + std::strerror(ENOENT) + ".");
}

TEST_F(FileSafetyTest, TheOpenDialogStartsWhereItWasLeftAfterARestart) {
  const fs::path folder = Dir / "field data";
  fs::create_directories(folder);
  {
    TMainForm& f = OpenSized();
    f.OpenDialog1->FileName = (folder / "line7.dat").string();
    ASSERT_TRUE(QueryClose());
    CloseForm();
  }
  Registry::ReloadStore();
  // A restart with a file given on the command line: the dialog still starts where
  // the user last chose a file in it.
  Application->SetParams({"kelmvev2er", "-ns", AppTest::ExampleFile("wenner.k2d")});
  TMainForm& f = OpenSized();
  AppTest::AcceptModelConstructor(Seam);
  f.Timer1Timer(f.Timer1);
  ASSERT_EQ(f.Survey.DataFileName, AppTest::ExampleFile("wenner.k2d"));
  const std::optional<TFileDialogRequest> open = Offered(*f.Openfile1);
  ASSERT_TRUE(open);
  EXPECT_EQ(fs::path(open->InitialDir), folder);
  // Cancelled: the choice is kept for the next time and the next restart.
  EXPECT_EQ(f.OpenDialog1->FileName, (folder / "line7.dat").string());
}

// The folder of a file opened through the dialog is kept as soon as it is chosen: a
// session that ends without the close (killed, or ended by the desktop) still leaves
// the next one starting there, not in the working directory.
TEST_F(FileSafetyTest, TheOpenDialogsFolderIsKeptWithoutAClose) {
  const std::string file = AppTest::ExampleFile("wenner.k2d");
  {
    TMainForm& f = OpenSized();
    OpenThroughMenu(f, file);
    ASSERT_EQ(f.Survey.DataFileName, file);
    CloseForm();
  }
  Registry::ReloadStore();
  TMainForm& f = OpenSized();
  const std::optional<TFileDialogRequest> open = Offered(*f.Openfile1);
  ASSERT_TRUE(open);
  EXPECT_EQ(fs::path(open->InitialDir), fs::path(file).parent_path());
}

}  // namespace

}  // namespace FileSafetyTest
