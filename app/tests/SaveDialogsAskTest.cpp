// Every command of the program that lets the user choose a file to write asks
// before it replaces a file that exists: the main window's save in each of its
// kinds, the sections' picture and XYZ exports and their series' "Save" of
// points, the model picture, the print preview's page and PDF file, the export
// dialog's three pages and the image tool's picture. No (the default) shows the
// file dialog again and the file keeps its bytes; Yes replaces it.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/AppTestSupport.h"
#include "chart/editors/PlotImageToolEdit.h"
#include "chart/engine/PlotConst.h"
#include "chart/series/PlotExport.h"
#include "chart/series/PlotPrevi.h"
#include "chart/series/PlotTools.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Printer.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/FreeGuard.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace SaveDialogsAskTest {

namespace {

namespace fs = std::filesystem;

const std::string UsersBytes = "the user's own file\n";

std::string Contents(const fs::path& File) {
  std::string bytes;
  return FileStore::ReadFile(File.string(), bytes) ? bytes : std::string("<unreadable>");
}

class SaveDialogsAskTest : public AppTest::FolderFixture {
 protected:
  SaveDialogsAskTest() : FolderFixture("kv_save_dialogs_ask") {}

  // Queues the answers of one save onto an existing file: the file dialog names
  // Target, the replace question gets Answer; after No the dialog shown again is
  // cancelled (its request is kept in Again).
  void AnswerReplace(const fs::path& Target, int FilterIndex, TModalResult Answer) {
    Seam.AnswerFileDialog(TFileDialogResult{{Target.string()}, FilterIndex});
    Seam.AnswerMessage(Answer);
    if (Answer != mrNo) return;
    Seam.AnswerFileDialog([this](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
      Again = Request;
      return std::nullopt;
    });
  }
  // Runs Script inside the next modal form, which is then cancelled.
  template <class TFormClass>
  void InModal(std::function<void(TFormClass&)> Script) {
    Seam.AnswerModal([Script](TForm& Form) {
      auto* F = dynamic_cast<TFormClass*>(&Form);
      EXPECT_NE(F, nullptr) << Form.GetCaption();
      if (F) Script(*F);
      return mrCancel;
    });
  }
  // The names in Folder but the field data kept for the whole test.
  std::vector<std::string> Names(const fs::path& Folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Folder))
      if (entry.path() != FieldFolder()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  fs::path FieldFolder() const { return Dir / "field"; }

  std::optional<TFileDialogRequest> Again;
};

// One table of every command that writes a file the user names. Each runs twice
// onto an existing file: No (the default) keeps its bytes, writes nothing beside
// it and shows the dialog again with the same name and kind; Yes replaces it.
TEST_F(SaveDialogsAskTest, EverySaveOntoAnExistingFileAsksAndNoShowsTheDialogAgain) {
  // The survey is opened from a field data file of its own, which the section's
  // XYZ export may not replace unasked either.
  fs::create_directories(FieldFolder());
  const fs::path field = FieldFolder() / "field line.dat";
  fs::copy_file(AppTest::ExampleFile("dipole-dipole.dat"), field);
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, field.string());
  f.SpeedButton6->Click();  // calculated data: every kind of save has something to write
  ASSERT_TRUE(f.Survey.ModelComputed);
  TPseudoSection2d& section = *f.PseudoSection2d1;
  ASSERT_NE(section.StationSeries, nullptr);
  const std::string nativeExt = PlotConst::MsgChartFileExtension;

  struct TCase {
    const char* Command;
    fs::path Target;  // an existing file
    int FilterIndex;
    // Runs the command with Answer to the replace question.
    std::function<void(const fs::path& Target, int FilterIndex, TModalResult Answer)> Run;
  };
  const auto mainSave = [&](const fs::path& Target, int FilterIndex, TModalResult Answer) {
    AnswerReplace(Target, FilterIndex, Answer);
    f.SpeedButton2->Click();
  };
  const auto exportPage = [&](TTabSheet* TPlotExportForm::* Page) {
    return [&, Page](const fs::path& Target, int FilterIndex, TModalResult Answer) {
      TOwned<TPlotExportForm> dialog(Create<TPlotExportForm>(&f));
      dialog->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(&section));
      InModal<TPlotExportForm>([&, Page](TPlotExportForm& D) {
        D.PageControl1->SelectPage(D.*Page);
        AnswerReplace(Target, FilterIndex, Answer);
        D.BSave->Click();
      });
      dialog->ShowModal();
    };
  };
  std::vector<TCase> cases = {
      {"File > Save: project", Dir / "project.k2d", Survey::saveProject, mainSave},
      {"File > Save: calculated data", Dir / "calculated.k2d", Survey::saveCalculated, mainSave},
      {"File > Save: observed data", Dir / "observed.k2d", Survey::saveObserved, mainSave},
      {"File > Save: model with calculated", Dir / "model.k2d", Survey::saveModelWithCalculated, mainSave},
      {"File > Save: Res2dInv observed", Dir / "observed.dat", Survey::saveRes2dInvObserved, mainSave},
      {"File > Save: Res2dInv calculated", Dir / "calculated.dat", Survey::saveRes2dInvCalculated, mainSave},
      {"File > Save: worksheet", Dir / "sheet.bmp", Survey::saveWorksheetPicture, mainSave},
      {"File > Save: model picture", Dir / "picture.bmp", Survey::saveModelPicture, mainSave},
      {"File > Save: configuration", Dir / "setup.cfg", Survey::saveConfiguration, mainSave},
      {"section: Save picture", Dir / "section.emf", 1,
       [&](const fs::path& Target, int FilterIndex, TModalResult Answer) {
         AnswerReplace(Target, FilterIndex, Answer);
         section.PopupClick(section.PopupMenu->Items()->GetItem(5));
       }},
      {"section: Save XYZ onto the field data file", field, 1,
       [&](const fs::path& Target, int FilterIndex, TModalResult Answer) {
         AnswerReplace(Target, FilterIndex, Answer);
         section.PopupClick(section.PopupMenu->Items()->GetItem(6));
       }},
      {"section series: Save (points)", Dir / "points.txt", 1,
       [&](const fs::path& Target, int FilterIndex, TModalResult Answer) {
         Seam.AnswerPopupItem("Save");
         AnswerReplace(Target, FilterIndex, Answer);
         section.SeriesPopup(section.StationSeries);
       }},
      {"model: Save picture", Dir / "model.emf", 1,
       [&](const fs::path& Target, int FilterIndex, TModalResult Answer) {
         AnswerReplace(Target, FilterIndex, Answer);
         f.Savepicture1Click(nullptr);
       }},
      {"print preview: Save", Dir / "sheet.png", 2,
       [&](const fs::path& Target, int FilterIndex, TModalResult Answer) {
         InModal<TChartPreview>([&](TChartPreview& P) {
           AnswerReplace(Target, FilterIndex, Answer);
           P.Button1->Click();
         });
         f.Printpreview2Click(nullptr);
       }},
      {"print preview: Print to the PDF file", Dir / "print.pdf", 1,
       [&](const fs::path& Target, int FilterIndex, TModalResult Answer) {
         TPrinter& printer = Printer();
         const std::string oldPrinter = printer.GetPrinterName();
         printer.SetPrinterName(PdfPrinterName);
         InModal<TChartPreview>([&](TChartPreview& P) {
           AnswerReplace(Target, FilterIndex, Answer);
           P.BPrint->Click();
         });
         f.Printpreview2Click(nullptr);
         printer.SetPrinterName(oldPrinter);
       }},
      {"export dialog: Picture", Dir / "export.emf", 1, exportPage(&TPlotExportForm::TabPicture)},
      {"export dialog: Native", Dir / ("export." + nativeExt), 1, exportPage(&TPlotExportForm::TabNative)},
      {"export dialog: Data", Dir / "export.txt", 1, exportPage(&TPlotExportForm::TabData)},
      {"image tool: Save", Dir / "image.bmp", 1,
       [&](const fs::path& Target, int FilterIndex, TModalResult Answer) {
         const fs::path source = Dir / "source.bmp";
         TBitmap(6, 4).SaveToFile(source.string());
         TOwned<TChartImageTool> tool(Create<TChartImageTool>(&f));
         tool->SetParentChart(f.PolygonChart1);
         tool->Picture()->LoadFromFile(source.string());
         TOwned<TChartImageToolEditor> editor(Create<TChartImageToolEditor>(&f));
         editor->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(tool.get()));
         editor->FormShow(nullptr);
         AnswerReplace(Target, FilterIndex, Answer);
         editor->BSave->Click();
         fs::remove(source);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    const fs::path folder = c.Target.parent_path();
    if (!fs::exists(c.Target)) {
      std::string error;
      ASSERT_TRUE(FileStore::WriteFileAtomic(c.Target.string(), UsersBytes, error)) << error;
    }
    const std::string before = Contents(c.Target);
    const std::vector<std::string> namesBefore = Names(folder);
    Again.reset();
    const size_t asked = Seam.Prompts().size();
    c.Run(c.Target, c.FilterIndex, mrNo);
    EXPECT_EQ(Seam.Pending(), 0u);
    // The question, between the dialog and the dialog shown again.
    const std::vector<TPromptRecord>& prompts = Seam.Prompts();
    size_t question = asked;
    while (question < prompts.size() && prompts[question].Kind != TPromptKind::Message) ++question;
    ASSERT_LT(question + 1, prompts.size()) << "no replace question";
    EXPECT_EQ(prompts[question - 1].Kind, TPromptKind::FileDialog);
    EXPECT_EQ(prompts[question].Text, c.Target.filename().string() + " already exists. Replace it?");
    EXPECT_EQ(prompts[question].DefaultResult, mrNo);
    EXPECT_EQ(prompts[question + 1].Kind, TPromptKind::FileDialog);
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->FileName, c.Target.string());
    EXPECT_EQ(Again->FilterIndex, c.FilterIndex);
    EXPECT_TRUE(Contents(c.Target) == before) << "the file was replaced";
    EXPECT_EQ(Names(folder), namesBefore) << "a file was written beside the user's";
    // Yes: the file is replaced.
    c.Run(c.Target, c.FilterIndex, mrYes);
    EXPECT_EQ(Seam.Pending(), 0u);
    EXPECT_NE(Contents(c.Target), before) << "Yes did not replace the file";
    for (const std::string& name : Names(Dir)) fs::remove_all(Dir / name);
  }
  // A file that does not exist yet is written without a question.
  const size_t asked = Seam.Prompts().size();
  Seam.AnswerFileDialog(TFileDialogResult{{(Dir / "fresh.dat").string()}, Survey::saveRes2dInvObserved});
  f.SpeedButton2->Click();
  EXPECT_EQ(Seam.Prompts().size(), asked + 1);
  EXPECT_TRUE(fs::exists(Dir / "fresh.dat"));
}

// A project's save writes its configuration beside it: a ".cfg" of that name in the
// folder (a file of the user's, or the project's own) is named in the question
// before anything is replaced, also when the project itself is new. No keeps every
// file byte for byte and shows the dialog again; Yes writes both.
TEST_F(SaveDialogsAskTest, AProjectSaveAsksBeforeReplacingTheConfigurationBesideIt) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  // Each case under a name of its own: the file a save wrote is the window's file after it.
  const struct {
    const char* Case;
    int Kind;
    std::vector<std::string> Existing;
    const char* Question;
  } cases[] = {
      {"a configuration of the user's beside a new project", Survey::saveProject, {"x.cfg"},
       "x.cfg already exists. Replace it?"},
      {"observed data beside a configuration", Survey::saveObserved, {"y.cfg"}, "y.cfg already exists. Replace it?"},
      {"a project and its configuration", Survey::saveProject, {"z.k2d", "z.cfg"},
       "z.k2d and z.cfg already exist. Replace them?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    const fs::path project = Dir / fs::path(c.Existing.back()).replace_extension(".k2d");
    for (const std::string& name : Names(Dir)) fs::remove_all(Dir / name);
    std::string error;
    for (const std::string& name : c.Existing)
      ASSERT_TRUE(FileStore::WriteFileAtomic((Dir / name).string(), UsersBytes, error)) << error;
    const std::vector<std::string> names = Names(Dir);
    for (const TModalResult answer : {mrNo, mrYes}) {
      Again.reset();
      const size_t asked = Seam.Prompts().size();
      AnswerReplace(project, c.Kind, answer);
      f.SpeedButton2->Click();
      EXPECT_EQ(Seam.Pending(), 0u);
      ASSERT_GT(Seam.Prompts().size(), asked + 1);
      const TPromptRecord& question = Seam.Prompts()[asked + 1];
      EXPECT_EQ(question.Kind, TPromptKind::Message);
      EXPECT_EQ(question.Text, c.Question);
      EXPECT_EQ(question.DefaultResult, mrNo);
      if (answer == mrNo) {
        EXPECT_EQ(Names(Dir), names) << "a file was written beside the user's";
        for (const std::string& name : c.Existing) EXPECT_EQ(Contents(Dir / name), UsersBytes) << name;
        ASSERT_TRUE(Again);
        EXPECT_EQ(Again->FileName, project.string());
      } else {
        EXPECT_EQ(Names(Dir), (std::vector<std::string>{project.stem().string() + ".cfg", project.filename().string()}));
        EXPECT_EQ(Contents(fs::path(project).replace_extension(".cfg")).rfind(Survey::ConfigHeader, 0), 0u);
        EXPECT_NE(Contents(project), UsersBytes);
      }
    }
  }
}

// A name that is a symbolic link is written through it: the replace question names,
// beside the name, the file at the end of its links (the configuration beside a
// project or the project itself, a relative link or a chain of them); Yes writes
// that file and the link stays a link.
TEST_F(SaveDialogsAskTest, TheReplaceQuestionNamesTheFileALinkLeadsTo) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  const fs::path shared = Dir / "shared";
  const struct {
    const char* Case;
    const char* Project;
    std::vector<std::pair<std::string, std::string>> Links;  // name, where it leads (from Dir)
    std::vector<std::string> Plain;                           // files of the user's
    std::string Question;                                     // with SHARED for the folder of the files led to
    const char* Written;                                      // the file led to that the save writes
  } cases[] = {
      {"a configuration that is a link, beside a project", "a.k2d", {{"a.cfg", "shared/common.cfg"}}, {"a.k2d"},
       "a.k2d and a.cfg (a link to SHARED/common.cfg) already exist. Replace them?", "common.cfg"},
      {"a configuration that is a link, no project yet", "b.k2d", {{"b.cfg", "shared/common.cfg"}}, {},
       "b.cfg (a link to SHARED/common.cfg) already exists. Replace it?", "common.cfg"},
      {"a project that is a link", "c.k2d", {{"c.k2d", "shared/real.k2d"}}, {},
       "c.k2d (a link to SHARED/real.k2d) already exists. Replace it?", "real.k2d"},
      {"a configuration that is a chain of links", "d.k2d", {{"d.cfg", "e.cfg"}, {"e.cfg", "shared/common.cfg"}}, {},
       "d.cfg (a link to SHARED/common.cfg) already exists. Replace it?", "common.cfg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    for (const std::string& name : Names(Dir)) fs::remove_all(Dir / name);
    fs::create_directories(shared);
    std::string error;
    for (const char* name : {"common.cfg", "real.k2d"})
      ASSERT_TRUE(FileStore::WriteFileAtomic((shared / name).string(), UsersBytes, error)) << error;
    for (const std::string& name : c.Plain)
      ASSERT_TRUE(FileStore::WriteFileAtomic((Dir / name).string(), UsersBytes, error)) << error;
    for (const auto& [name, to] : c.Links) fs::create_symlink(to, Dir / name);
    const size_t asked = Seam.Prompts().size();
    AnswerReplace(Dir / c.Project, Survey::saveProject, mrYes);
    f.SpeedButton2->Click();
    EXPECT_EQ(Seam.Pending(), 0u);
    ASSERT_GT(Seam.Prompts().size(), asked + 1);
    std::string question = c.Question;
    for (size_t at; (at = question.find("SHARED")) != std::string::npos;) question.replace(at, 6, shared.string());
    EXPECT_EQ(Seam.Prompts()[asked + 1].Text, question);
    for (const auto& [name, to] : c.Links) EXPECT_TRUE(fs::is_symlink(Dir / name)) << name;
    EXPECT_NE(Contents(shared / c.Written), UsersBytes) << "the file the link leads to was not written";
  }
}

// A name typed with the extension in other letters ("Sheet.PNG") is the file the
// question names and the file written: the file beside it whose extension is in
// small letters is not replaced unasked.
TEST_F(SaveDialogsAskTest, ANameTypedInCapitalsIsWrittenAsTypedNotOverAnotherFile) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  ASSERT_TRUE(f.Survey.ModelComputed);
  const struct {
    const char* Command;
    const char* Typed;
    const char* Other;  // exists before, must keep its bytes
    std::function<void(const fs::path& Typed)> Run;
  } cases[] = {
      {"model: Save picture", "Model.EMF", "Model.emf",
       [&](const fs::path& Typed) {
         Seam.AnswerFileDialog(TFileDialogResult{{Typed.string()}, 1});
         f.Savepicture1Click(nullptr);
       }},
      {"print preview: Save", "Sheet.PNG", "Sheet.png",
       [&](const fs::path& Typed) {
         InModal<TChartPreview>([&](TChartPreview& P) {
           Seam.AnswerFileDialog(TFileDialogResult{{Typed.string()}, 2});
           P.Button1->Click();
         });
         f.Printpreview2Click(nullptr);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Command);
    std::string error;
    ASSERT_TRUE(FileStore::WriteFileAtomic((Dir / c.Other).string(), UsersBytes, error)) << error;
    c.Run(Dir / c.Typed);
    EXPECT_EQ(Seam.Pending(), 0u);
    EXPECT_TRUE(Contents(Dir / c.Other) == UsersBytes) << c.Other << " was replaced";
    EXPECT_TRUE(fs::exists(Dir / c.Typed));
  }
}

// The model's picture is a metafile: the name's extension becomes ".emf" in
// place of a typed one, a name without one gets it, one typed as ".EMF" stays,
// and a dot in a folder's name is not taken for the extension. The replace
// question names the file about to be written, not the name as typed.
TEST_F(SaveDialogsAskTest, TheModelPictureIsWrittenWithTheMetafileExtensionInPlaceOfTheTypedOne) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  ASSERT_TRUE(f.Survey.ModelComputed);
  const fs::path folder = Dir / "my.dir";
  // Every file below Dir but the folder, by its path from Dir.
  const auto written = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(Dir))
      if (entry.path() != folder) names.push_back(fs::relative(entry.path(), Dir).string());
    std::sort(names.begin(), names.end());
    return names;
  };
  const auto isMetafile = [](const fs::path& File) {
    const std::string bytes = Contents(File);
    return bytes.size() > 44 && bytes.compare(40, 4, " EMF") == 0;
  };
  const struct {
    const char* Typed;
    const char* Written;
  } names[] = {
      {"model pic.png", "model pic.emf"},   {"model pic", "model pic.emf"},
      {"Model.EMF", "Model.EMF"},           {"model.", "model.emf"},
      {"plot.png.emf", "plot.png.emf"},     {"my.dir/model", "my.dir/model.emf"},
      {"my.dir/model.bmp", "my.dir/model.emf"}, {"Modell \xC3\x84.jpeg", "Modell \xC3\x84.emf"},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.Typed);
    for (const std::string& name : Names(Dir)) fs::remove_all(Dir / name);
    fs::create_directories(folder);
    const size_t asked = Seam.Prompts().size();
    Seam.AnswerFileDialog(TFileDialogResult{{(Dir / c.Typed).string()}, 1});
    f.Savepicture1Click(nullptr);
    EXPECT_EQ(Seam.Pending(), 0u);
    EXPECT_EQ(Seam.Prompts().size(), asked + 1) << "a question or a message besides the file dialog";
    EXPECT_EQ(written(), std::vector<std::string>{c.Written});
    EXPECT_TRUE(isMetafile(Dir / c.Written));
  }

  // The file to be written exists, and so does the typed one: only the first is
  // asked about and replaced.
  const struct {
    const char* Typed;
    const char* Written;
  } existing[] = {{"model pic.png", "model pic.emf"}, {"my.dir/model.bmp", "my.dir/model.emf"}};
  for (const auto& c : existing) {
    SCOPED_TRACE(std::string(c.Typed) + " onto an existing " + c.Written);
    for (const std::string& name : Names(Dir)) fs::remove_all(Dir / name);
    fs::create_directories(folder);
    std::string error;
    for (const char* name : {c.Typed, c.Written})
      ASSERT_TRUE(FileStore::WriteFileAtomic((Dir / name).string(), UsersBytes, error)) << error;
    const std::vector<std::string> before = written();
    for (TModalResult answer : {mrNo, mrYes}) {
      Again.reset();
      const size_t asked = Seam.Prompts().size();
      Seam.AnswerFileDialog(TFileDialogResult{{(Dir / c.Typed).string()}, 1});
      Seam.AnswerMessage(answer);
      if (answer == mrNo)
        Seam.AnswerFileDialog([this](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
          Again = Request;
          return std::nullopt;
        });
      f.Savepicture1Click(nullptr);
      EXPECT_EQ(Seam.Pending(), 0u);
      ASSERT_GT(Seam.Prompts().size(), asked + 1);
      const TPromptRecord& question = Seam.Prompts()[asked + 1];
      EXPECT_EQ(question.Kind, TPromptKind::Message);
      EXPECT_EQ(question.Text, fs::path(c.Written).filename().string() + " already exists. Replace it?");
      EXPECT_EQ(question.DefaultResult, mrNo);
      EXPECT_EQ(written(), before) << "a file was written beside the user's";
      EXPECT_TRUE(Contents(Dir / c.Typed) == UsersBytes) << "the typed name's file was touched";
      if (answer == mrNo) {
        ASSERT_TRUE(Again) << "No did not show the dialog again";
        EXPECT_EQ(Again->FileName, (Dir / c.Written).string());
        EXPECT_EQ(Again->FilterIndex, 1);
        EXPECT_TRUE(Contents(Dir / c.Written) == UsersBytes) << "No replaced the file";
      } else {
        EXPECT_TRUE(isMetafile(Dir / c.Written)) << "Yes did not replace the file";
      }
    }
  }
}

// The four commands that write one kind of file (a section's picture and XYZ
// table, a series' points, the model's picture) put their type's extension in
// place of a typed one and give it to a name without one; one typed as the type's
// own stays. The replace question names the file about to be written: No keeps
// it byte for byte and shows the dialog again with that name, Yes replaces it,
// and a file under the typed name is never touched.
TEST_F(SaveDialogsAskTest, OneKindCommandsWriteTheTypesExtensionInPlaceOfTheTypedOne) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  ASSERT_TRUE(f.Survey.ModelComputed);
  TPseudoSection2d& section = *f.PseudoSection2d1;
  ASSERT_NE(section.StationSeries, nullptr);
  // Run queues the answers of the command's dialogs (through Answers) and runs it.
  using TRun = std::function<void(const std::function<void()>& Answers)>;
  const auto sectionItem = [&](int Index) -> TRun {
    return [&, Index](const std::function<void()>& Answers) {
      Answers();
      section.PopupClick(section.PopupMenu->Items()->GetItem(Index));
    };
  };
  const struct {
    const char* Command;
    const char* Extension;
    size_t MagicAt;  // the written kind's signature and where it stands
    const char* Magic;
    TRun Run;
  } commands[] = {
      {"section: Save picture", ".emf", 40, " EMF", sectionItem(5)},
      {"section: Save XYZ file", ".dat", 0, "X -Y  Z\r\n", sectionItem(6)},
      {"section series: Save (points)", ".txt", 0, "X\tY\r\n",
       [&](const std::function<void()>& Answers) {
         Seam.AnswerPopupItem("Save");
         Answers();
         section.SeriesPopup(section.StationSeries);
       }},
      {"model: Save picture", ".emf", 40, " EMF",
       [&](const std::function<void()>& Answers) {
         Answers();
         f.Savepicture1Click(nullptr);
       }},
  };
  // The name typed, and the name written with "*" for the command's extension.
  const struct {
    const char* Typed;
    const char* Written;
  } names[] = {
      {"x.png", "x*"},
      {"x", "x*"},
      {"x.PNG", "x*"},
      {"profile.txt", "profile*"},
      {"a.b.txt", "a.b*"},
      {"Profil \xC3\xBC Nr 2 \xC3\xA9t\xC3\xA9.png", "Profil \xC3\xBC Nr 2 \xC3\xA9t\xC3\xA9*"},
      {"my.dir/line", "my.dir/line*"},
  };
  const fs::path folder = Dir / "my.dir";
  // Every file below Dir but the folder, by its path from Dir.
  const auto files = [&] {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(Dir))
      if (entry.path() != folder) found.push_back(fs::relative(entry.path(), Dir).string());
    std::sort(found.begin(), found.end());
    return found;
  };
  for (const auto& command : commands) {
    for (const auto& name : names) {
      const std::string typed = name.Typed;
      std::string written = name.Written;
      written.replace(written.find('*'), 1, command.Extension);
      SCOPED_TRACE(std::string(command.Command) + ": " + typed + " -> " + written);
      const auto isWrittenKind = [&] {
        const std::string bytes = Contents(Dir / written), magic = command.Magic;
        return bytes.size() >= command.MagicAt + magic.size() && bytes.compare(command.MagicAt, magic.size(), magic) == 0;
      };
      const auto clean = [&] {
        for (const std::string& old : Names(Dir)) fs::remove_all(Dir / old);
        fs::create_directories(folder);
      };

      // A new file: written under its type's extension, nothing asked.
      clean();
      size_t asked = Seam.Prompts().size();
      command.Run([&] { Seam.AnswerFileDialog(TFileDialogResult{{(Dir / typed).string()}, 1}); });
      EXPECT_EQ(Seam.Pending(), 0u);
      EXPECT_EQ(files(), std::vector<std::string>{written});
      EXPECT_TRUE(isWrittenKind());
      for (size_t i = asked; i < Seam.Prompts().size(); ++i)
        EXPECT_NE(Seam.Prompts()[i].Kind, TPromptKind::Message) << Seam.Prompts()[i].Text;

      // The file to be written exists, and so does one under the typed name.
      clean();
      std::string error;
      for (const std::string& existing : {typed, written})
        ASSERT_TRUE(FileStore::WriteFileAtomic((Dir / existing).string(), UsersBytes, error)) << error;
      const std::vector<std::string> before = files();
      for (TModalResult answer : {mrNo, mrYes}) {
        Again.reset();
        asked = Seam.Prompts().size();
        command.Run([&] {
          Seam.AnswerFileDialog(TFileDialogResult{{(Dir / typed).string()}, 1});
          Seam.AnswerMessage(answer);
          if (answer == mrNo)
            Seam.AnswerFileDialog([this](const TFileDialogRequest& Request) -> std::optional<TFileDialogResult> {
              Again = Request;
              return std::nullopt;
            });
        });
        EXPECT_EQ(Seam.Pending(), 0u);
        const std::vector<TPromptRecord>& prompts = Seam.Prompts();
        size_t question = asked;
        while (question < prompts.size() && prompts[question].Kind != TPromptKind::Message) ++question;
        ASSERT_LT(question, prompts.size()) << "no replace question";
        EXPECT_EQ(prompts[question].Text, fs::path(written).filename().string() + " already exists. Replace it?");
        EXPECT_EQ(prompts[question].DefaultResult, mrNo);
        EXPECT_EQ(files(), before) << "a file was written beside the user's";
        if (typed != written) {
          EXPECT_TRUE(Contents(Dir / typed) == UsersBytes) << "the typed name's file was touched";
        }
        if (answer == mrNo) {
          ASSERT_TRUE(Again) << "No did not show the dialog again";
          EXPECT_EQ(Again->FileName, (Dir / written).string());
          EXPECT_TRUE(Contents(Dir / written) == UsersBytes) << "No replaced the file";
        } else {
          EXPECT_TRUE(isWrittenKind()) << "Yes did not replace the file";
        }
      }
    }
  }
}

}  // namespace

}  // namespace SaveDialogsAskTest
