#pragma once
// Helpers of the main-window tests: a clean settings key, a scripted seam that
// fails the test on any unexpected prompt, and the main window itself.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

#include <QImage>

#include "app/Dearsetup.h"
#include "app/ModelConstruct.h"
#include "app/ResMainForm.h"
#include "chart/engine/PlotProcs.h"
#include "numerics/DC2dBEM.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"
#include "platform/ui/ScriptedUserSeam.h"
#include "platform/ui/tests/EventLoop.h"

namespace AppTest {

inline std::string ExampleFile(const std::string& Name) { return std::string(KV_SOURCE_DIR) + "/examples/" + Name; }

// Removes every setting the program keeps: the program key, the keys of the
// views and the axis texts, and the settings file named after the executable.
inline void ClearProgramSettings() {
  Registry::ReloadStore();
  const std::string exe = Multigraphics::ExecutableFileName();
  TRegistry user;
  user.SetRootKey(HKEY_CURRENT_USER);
  user.DeleteKey(ResMainForm::SettingsKey);
  user.DeleteKey("\\Software\\KelmVev2er_ps_" + exe + "_colorbar");
  user.DeleteKey("\\Software\\KelmVev2er_plgnch_" + exe + "_polychart");
  TRegistry classes;
  classes.SetRootKey(HKEY_CLASSES_ROOT);
  for (const char* prefix : {"KelmVev2er_mg_t", "KelmVev2er_mg_o", "KelmVev2er_mg_t1", "KelmVev2er_mg_o1"})
    classes.DeleteKey(multigraph::RegistryKey(prefix));
  classes.DeleteKey("\\Software\\KelmVev2er_allaxises_" + exe + "_difparams");
  const std::string name = SysUtils::ExtractFileName(Application->ExeName());
  std::remove((Registry::ConfigDir() + "/" + SysUtils::ChangeFileExt(name.empty() ? "kelmvev2er" : name, ".in")).c_str());
}

// Answers the next "Model constructor" dialog with its proposed values.
inline void AcceptModelConstructor(TScriptedUserSeam& Seam) {
  Seam.AnswerModal([](TForm& form) {
    auto& dialog = dynamic_cast<TModConstr&>(form);
    dialog.abcPicBtn1->Click();
    return dialog.GetModalResult();
  });
}

// Appends a rectangle as a new polygon of Body (a new body when Body is the body count)
// with the default properties, and answers that polygon.
inline Polygon& AddRectangle(TPolygonChart& C, size_t Body, double X0, double Z0, double X1, double Z1) {
  const int32_t first = static_cast<int32_t>(C.ModelNodes.size());
  for (auto [x, z] : {std::pair{X0, Z0}, {X1, Z0}, {X1, Z1}, {X0, Z1}}) {
    Tnode n;
    n.X = x;
    n.Depth = z;
    C.ModelNodes.push_back(n);
  }
  Polygon p;
  p.Nodes = {first, first + 1, first + 2, first + 3};
  p.Props = Polygons::DefaultBodyProperties;
  if (Body == C.ModelPolygons.size()) C.ModelPolygons.emplace_back();
  C.ModelPolygons[Body].push_back(p);
  return C.ModelPolygons[Body].back();
}

// A body in the middle of the model, committed as an edit commits it: a snapshot, and
// the chart tells the window that the model changed.
inline void AddBodyAsEdited(TPolygonChart& C) {
  const double w = C.XMax - C.XMin, h = C.ZMax - C.ZMin;
  AddRectangle(C, C.ModelPolygons.size(), C.XMin + 0.4 * w, C.ZMin + 0.2 * h, C.XMin + 0.6 * w, C.ZMin + 0.5 * h);
  C.RedrawModel();
  C.PushUndo();
  C.DoChangeModel();
}

// One measurement row (C1, C2, P1, P2 in m; NoValue for an electrode at
// infinity), with its apparent resistivity, weight and polarizability.
inline arofdoubleM MeasurementRow(double C1, double C2, double P1, double P2, double RhoA, double Weight = 1.0,
                                  double EtaA = Supermath2d::NoValue) {
  arofdoubleM row(Survey::RowColumns, Supermath2d::NoValue);
  row[Survey::colC1] = C1;
  row[Survey::colC2] = C2;
  row[Survey::colP1] = P1;
  row[Survey::colP2] = P2;
  row[Survey::colRhoA] = RhoA;
  row[Survey::colWeight] = Weight;
  row[Survey::colEtaA] = EtaA;
  return row;
}

// Makes the rows the window's observed survey, analysed as opening a file does.
inline void LoadRows(TMainForm& Form, const ararofdoubleM& Rows, bool WithIP = false) {
  Form.Survey.MeasurementRows = Rows;
  Form.Survey.HasObservedData = true;
  Form.Survey.HasIPData = WithIP;
  Form.Survey.AnalyseSurvey();
  Form.ObservedLoaded = true;
  Form.HasIP = WithIP;
  Form.SurveyShown = true;
}

using UiTestSupport::RunUntil;

// What a chart shows, as a picture.
inline QImage Picture(TCustomPlotPanel& Chart) {
  return Chart.MakeBitmap(clWhite, TRect(0, 0, Chart.GetWidth(), Chart.GetHeight()))
      ->Image()
      .convertToFormat(QImage::Format_RGB32);
}

// Everything the window shows of a survey: its caption and the pictures of the two
// data sections and the model.
struct TScreen {
  std::string Caption;
  QImage Observed, Calculated, Model;
  bool operator==(const TScreen&) const = default;
};

inline TScreen ScreenOf(TMainForm& F) {
  // The three charts share their plot columns, each learning the others' from their
  // last drawing: one drawing of all three settles the columns, as the repaints
  // that a window's first paint asks for settle them on screen.
  for (TCustomPlotPanel* chart : {static_cast<TCustomPlotPanel*>(F.PseudoSection2d1),
                                  static_cast<TCustomPlotPanel*>(F.PseudoSection2d2),
                                  static_cast<TCustomPlotPanel*>(F.PolygonChart1)})
    Picture(*chart);
  return {F.GetCaption(), Picture(*F.PseudoSection2d1), Picture(*F.PseudoSection2d2), Picture(*F.PolygonChart1)};
}

class AppFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Forms::EnsureToolkit();
    Application->SetParams({"kelmvev2er", "-ns"});
    ClearProgramSettings();
    Seam.OnUnexpected = [](const std::string& Failure) { ADD_FAILURE() << Failure; };
  }
  void TearDown() override {
    CloseForm();
    if (Dearsetup::Defarray) {
      Dearsetup::Defarray->Free();
      Dearsetup::Defarray = nullptr;
    }
    DC2dBEM::ResetState();
  }
  TMainForm& OpenForm() {
    Form = Create<TMainForm>(nullptr);
    return *Form;
  }
  // Frees the window, as the end of the program does (settings are written by
  // the close query, which the caller runs when the test needs it).
  void CloseForm() {
    if (Form) Form->Free();
    Form = nullptr;
  }
  // Runs the close query as closing the window does; true when it may close.
  bool QueryClose() { return Form->CloseQuery(); }
  // File > Open of the file, taking the model constructor's proposal.
  void OpenThroughMenu(TMainForm& F, const std::string& File) {
    Seam.AnswerFileDialog(TFileDialogResult{{File}, 1});
    AcceptModelConstructor(Seam);
    F.Openfile1->Click();
  }
  // The wenner example opened through the menu and computed, in a window of 1000 x 800.
  TMainForm& OpenComputedExample() {
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 1000, 800);
    OpenThroughMenu(f, ExampleFile("wenner.k2d"));
    f.SpeedButton6->Click();
    EXPECT_TRUE(f.CalculatedReady);
    return f;
  }
  // File > Create survey with the survey dialog's and the model constructor's
  // proposals.
  void CreateSurveyThroughMenu(TMainForm& F) {
    Dearsetup::Defarray = Create<TDefarray>(nullptr);
    Seam.AnswerModal([](TForm& form) {
      dynamic_cast<TDefarray&>(form).abcPicBtn1->Click();
      return form.GetModalResult();
    });
    AcceptModelConstructor(Seam);
    F.Newmodel1->Click();
  }

  TScriptedUserSeam Seam;
  TMainForm* Form = nullptr;
};

// A window test with a folder of its own below the temporary folder, emptied
// before and removed after each test.
class FolderFixture : public AppFixture {
 protected:
  explicit FolderFixture(const std::string& Name)
      : Dir(std::filesystem::temp_directory_path() / (Name + "_" + std::to_string(::getpid()))) {}
  void SetUp() override {
    AppFixture::SetUp();
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override {
    AppFixture::TearDown();
    std::error_code ignored;
    std::filesystem::remove_all(Dir, ignored);
  }
  const std::filesystem::path Dir;
};

}  // namespace AppTest
