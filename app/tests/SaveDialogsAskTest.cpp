// Every command of the program that lets the user choose a file to write asks
// before it replaces a file that exists: the main window's save, the sections'
// picture and XYZ exports and their series' "Save" of points, the model picture,
// the print preview's page and PDF file, the export dialog's three pages and the
// image tool's picture. No (the default) shows the file dialog again and the file
// keeps its bytes.

#include <filesystem>
#include <functional>
#include <optional>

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
  // Target, the replace question is answered No, and the dialog shown again is
  // cancelled (its request is kept in Again).
  void AnswerNoThenCancel(const fs::path& Target, int FilterIndex) {
    Seam.AnswerFileDialog(TFileDialogResult{{Target.string()}, FilterIndex});
    Seam.AnswerMessage(mrNo);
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

  std::optional<TFileDialogRequest> Again;
};

TEST_F(SaveDialogsAskTest, EverySaveOntoAnExistingFileAsksAndNoShowsTheDialogAgain) {
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 900, 700);
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  ASSERT_TRUE(f.Survey.ModelComputed);
  TPseudoSection2d& section = *f.PseudoSection2d1;
  ASSERT_NE(section.StationSeries, nullptr);
  const std::string nativeExt = PlotConst::MsgChartFileExtension;

  struct TCase {
    const char* Command;
    std::string File;  // in the test's folder
    int FilterIndex;
    // Runs the command; Target is the existing file the dialog will be answered with.
    std::function<void(const fs::path& Target)> Run;
  };
  const auto exportPage = [&](TTabSheet* TPlotExportForm::* Page) {
    return [&, Page](const fs::path& Target) {
      TOwned<TPlotExportForm> dialog(Create<TPlotExportForm>(&f));
      dialog->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(&section));
      InModal<TPlotExportForm>([&, Page](TPlotExportForm& D) {
        D.PageControl1->SelectPage(D.*Page);
        AnswerNoThenCancel(Target, 1);
        D.BSave->Click();
      });
      dialog->ShowModal();
    };
  };
  std::vector<TCase> cases = {
      {"File > Save (project)", "project.k2d", Survey::saveProject,
       [&](const fs::path& Target) {
         AnswerNoThenCancel(Target, Survey::saveProject);
         f.SpeedButton2->Click();
       }},
      {"section: Save picture", "section.emf", 1,
       [&](const fs::path& Target) {
         AnswerNoThenCancel(Target, 1);
         section.PopupClick(section.PopupMenu->Items()->GetItem(5));
       }},
      {"section: Save XYZ", "section.dat", 1,
       [&](const fs::path& Target) {
         AnswerNoThenCancel(Target, 1);
         section.PopupClick(section.PopupMenu->Items()->GetItem(6));
       }},
      {"section series: Save (points)", "points.txt", 1,
       [&](const fs::path& Target) {
         Seam.AnswerPopupItem("Save");
         AnswerNoThenCancel(Target, 1);
         section.SeriesPopup(section.StationSeries);
       }},
      {"model: Save picture", "model.emf", 1,
       [&](const fs::path& Target) {
         AnswerNoThenCancel(Target, 1);
         f.Savepicture1Click(nullptr);
       }},
      {"print preview: Save", "sheet.png", 2,
       [&](const fs::path& Target) {
         InModal<TChartPreview>([&](TChartPreview& P) {
           AnswerNoThenCancel(Target, 2);
           P.Button1->Click();
         });
         f.Printpreview2Click(nullptr);
       }},
      {"print preview: Print to the PDF file", "print.pdf", 1,
       [&](const fs::path& Target) {
         TPrinter& printer = Printer();
         const std::string oldPrinter = printer.GetPrinterName();
         printer.SetPrinterName(PdfPrinterName);
         InModal<TChartPreview>([&](TChartPreview& P) {
           AnswerNoThenCancel(Target, 1);
           P.BPrint->Click();
         });
         f.Printpreview2Click(nullptr);
         printer.SetPrinterName(oldPrinter);
       }},
      {"export dialog: Picture", "export.emf", 1, exportPage(&TPlotExportForm::TabPicture)},
      {"export dialog: Native", "export." + nativeExt, 1, exportPage(&TPlotExportForm::TabNative)},
      {"export dialog: Data", "export.txt", 1, exportPage(&TPlotExportForm::TabData)},
      {"image tool: Save", "image.bmp", 1,
       [&](const fs::path& Target) {
         const fs::path source = Dir / "source.bmp";
         TBitmap(6, 4).SaveToFile(source.string());
         TOwned<TChartImageTool> tool(Create<TChartImageTool>(&f));
         tool->SetParentChart(f.PolygonChart1);
         tool->Picture()->LoadFromFile(source.string());
         TOwned<TChartImageToolEditor> editor(Create<TChartImageToolEditor>(&f));
         editor->Tag = reinterpret_cast<intptr_t>(static_cast<TObject*>(tool.get()));
         editor->FormShow(nullptr);
         AnswerNoThenCancel(Target, 1);
         editor->BSave->Click();
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Command);
    const fs::path target = Dir / c.File;
    std::string error;
    ASSERT_TRUE(FileStore::WriteFileAtomic(target.string(), UsersBytes, error)) << error;
    Again.reset();
    const size_t before = Seam.Prompts().size();
    c.Run(target);
    EXPECT_EQ(Seam.Pending(), 0u);
    // The question, between the dialog and the dialog shown again.
    const std::vector<TPromptRecord>& prompts = Seam.Prompts();
    size_t question = before;
    while (question < prompts.size() && prompts[question].Kind != TPromptKind::Message) ++question;
    ASSERT_LT(question + 1, prompts.size()) << "no replace question";
    EXPECT_EQ(prompts[question - 1].Kind, TPromptKind::FileDialog);
    EXPECT_EQ(prompts[question].Text, c.File + " already exists. Replace it?");
    EXPECT_EQ(prompts[question].DefaultResult, mrNo);
    EXPECT_EQ(prompts[question + 1].Kind, TPromptKind::FileDialog);
    ASSERT_TRUE(Again);
    EXPECT_EQ(Again->FileName, target.string());
    EXPECT_TRUE(Contents(target) == UsersBytes) << "the file was replaced";
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()),
              c.File == "image.bmp" ? 2 : 1)
        << "a file was written beside the user's";
    fs::remove_all(Dir);
    fs::create_directories(Dir);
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

}  // namespace

}  // namespace SaveDialogsAskTest
