// Program settings: the round trip through a restart, values read one by one,
// and stored values that are bad falling back to their defaults.

#include "app/tests/AppTestSupport.h"
#include "chart/engine/Chart.h"
#include "chart/engine/PlotEngine.h"
#include "chart/series/Series.h"
#include "platform/rtl/FileStore.h"
#include "platform/rtl/FreeGuard.h"
#include "platform/rtl/IniFiles.h"
#include "numerics/Polygons.h"
#include "views/ModelSection.h"
#include "views/Multigraphics.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QWindow>

namespace SettingsTest {

namespace {

using AppTest::AppFixture;

class SettingsTest : public AppFixture {
 protected:
  // Writes values straight into the program key, as an older version or a
  // person editing the store might have left them.
  static void Store(const std::function<void(TRegistry&)>& Write) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey(ResMainForm::SettingsKey, true));
    Write(reg);
  }
  void Restart() {
    ASSERT_TRUE(QueryClose());
    CloseForm();
    Registry::ReloadStore();
    OpenForm();
  }
};

TEST_F(SettingsTest, StartsWithTheDefaultsWhenNothingIsStored) {
  TMainForm& f = OpenForm();
  EXPECT_EQ(f.GetCaption(), "KelmVev2Er");
  EXPECT_EQ(f.DataType, 0);
  EXPECT_EQ(f.AddDataType, 0);
  EXPECT_EQ(f.VerticalAxisType, 1);
  EXPECT_EQ(f.OpenDialog1->FilterIndex, 1);
  EXPECT_EQ(f.OpenDialog1->InitialDir, "");
  EXPECT_DOUBLE_EQ(f.Survey.MACH_EPS, 1e-8);
  EXPECT_EQ(f.Survey.CGprecision, 400);
  EXPECT_EQ(f.Survey.Solver, 0);
  EXPECT_TRUE(f.Survey.nkuser);
  EXPECT_EQ(f.Survey.nknumber, 8);
  EXPECT_TRUE(f.Survey.correct);
  EXPECT_EQ(f.Survey.infperc, 10);
  EXPECT_EQ(f.Survey.redperc, 100);
  EXPECT_EQ(f.Survey.numqp, 7);
  EXPECT_TRUE(f.Survey.recetha);
  EXPECT_DOUBLE_EQ(f.Survey.FactorX, 0.2);
  EXPECT_DOUBLE_EQ(f.Survey.StartX, 2.0);
  EXPECT_EQ(f.DisplayEvery, 1);
  EXPECT_TRUE(f.RebuildUpper && f.RebuildLower);
  EXPECT_TRUE(f.Timer1->GetEnabled());
}

TEST_F(SettingsTest, SettingsSurviveARestart) {
  TMainForm& f = OpenForm();
  f.OpenDialog1->FileName = "/data/survey/line1.k2d";
  f.OpenDialog1->FilterIndex = 3;
  f.DataType = 1;
  f.AddDataType = 2;
  f.Survey.DataPlotType = 1;
  f.Survey.graphicstype = 1;
  f.Survey.MACH_EPS = 1e-6;
  f.Survey.CGprecision = 123;
  f.Survey.nkuser = false;
  f.Survey.nknumber = 5;
  f.Survey.correct = false;
  f.Survey.infperc = 20;
  f.Survey.redperc = 50;
  f.Survey.numqp = 4;
  f.Survey.recetha = false;
  f.Survey.Solver = 3;
  f.percent1 = 10.0;
  Restart();

  TMainForm& g = *Form;
  EXPECT_EQ(g.OpenDialog1->FileName, "/data/survey/line1.k2d");
  EXPECT_EQ(g.OpenDialog1->InitialDir, "/data/survey");
  EXPECT_EQ(g.OpenDialog1->FilterIndex, 3);
  EXPECT_EQ(g.DataType, 1);
  EXPECT_EQ(g.Survey.DataPlotType, 1);
  EXPECT_EQ(g.Survey.graphicstype, 1);
  EXPECT_DOUBLE_EQ(g.Survey.MACH_EPS, 1e-6);
  EXPECT_EQ(g.Survey.CGprecision, 123);
  EXPECT_FALSE(g.Survey.nkuser);
  EXPECT_EQ(g.Survey.nknumber, 5);
  EXPECT_FALSE(g.Survey.correct);
  EXPECT_EQ(g.Survey.infperc, 20);
  EXPECT_EQ(g.Survey.redperc, 50);
  EXPECT_EQ(g.Survey.numqp, 4);
  EXPECT_FALSE(g.Survey.recetha);
  // Written but not taken back: the lower section starts with calculated data,
  // the pane heights and the solver choice start afresh.
  EXPECT_EQ(g.AddDataType, 0);
  EXPECT_NE(g.percent1, 10.0);
  EXPECT_EQ(g.Survey.Solver, 0);

  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly(ResMainForm::SettingsKey));
  EXPECT_EQ(reg.ReadInteger("AddDataType"), 2);
  EXPECT_EQ(reg.ReadInteger("Solver"), 3);
  EXPECT_DOUBLE_EQ(reg.ReadFloat("percent1"), 10.0);
  EXPECT_EQ(reg.GetDataType("nkuser"), TRegDataType::rdInteger);
}

TEST_F(SettingsTest, NoStoredValueIsReadWhenLastPathIsMissingAndTheCloseWritesThemAll) {
  Store([](TRegistry& reg) {
    reg.WriteInteger("DataType", 1);
    reg.WriteInteger("numqp", 3);
    reg.WriteBool("recetha", false);
    reg.WriteInteger("FilterIndex", 2);
  });
  TMainForm& f = OpenForm();
  EXPECT_EQ(f.DataType, 0);
  EXPECT_EQ(f.Survey.numqp, 7);
  EXPECT_TRUE(f.Survey.recetha);
  EXPECT_EQ(f.OpenDialog1->FilterIndex, 1);
  EXPECT_EQ(f.OpenDialog1->FileName, "");

  ASSERT_TRUE(QueryClose());
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly(ResMainForm::SettingsKey));
  EXPECT_TRUE(reg.ValueExists("LastPath"));
  EXPECT_EQ(reg.ReadInteger("DataType"), 0);
  EXPECT_EQ(reg.ReadInteger("numqp"), 7);
  EXPECT_TRUE(reg.ReadBool("recetha"));
}

TEST_F(SettingsTest, BadStoredValuesFallBackToTheirDefaults) {
  Store([](TRegistry& reg) {
    reg.WriteString("LastPath", "/data/a.k2d");
    reg.WriteInteger("FilterIndex", 0);         // below the first filter
    reg.WriteInteger("DataType", 7);            // no such data type
    reg.WriteString("DataPlotType", "1");       // text instead of a number
    reg.WriteInteger("graphicstype", -1);
    reg.WriteString("MACH_EPS", "1e-6");        // text instead of a real
    reg.WriteInteger("CGprecision", 0);
    reg.WriteInteger("nkuser", 5);              // neither 0 nor 1
    reg.WriteInteger("nknumber", 1000);
    reg.WriteFloat("infperc", 20.0);            // a real where an integer belongs
    reg.WriteInteger("redperc", 0);
    reg.WriteInteger("numqp", 9);
    const double nan = std::nan("");
    reg.WriteBinaryData("correct", &nan, sizeof nan);
  });
  TMainForm& f = OpenForm();
  EXPECT_EQ(f.OpenDialog1->FileName, "/data/a.k2d");  // the good value among them is taken
  EXPECT_EQ(f.OpenDialog1->FilterIndex, 1);
  EXPECT_EQ(f.DataType, 0);
  EXPECT_EQ(f.Survey.DataPlotType, 0);
  EXPECT_EQ(f.Survey.graphicstype, 0);
  EXPECT_DOUBLE_EQ(f.Survey.MACH_EPS, 1e-8);
  EXPECT_EQ(f.Survey.CGprecision, 400);
  EXPECT_TRUE(f.Survey.nkuser);
  EXPECT_EQ(f.Survey.nknumber, 8);
  EXPECT_EQ(f.Survey.infperc, 10);
  EXPECT_EQ(f.Survey.redperc, 100);
  EXPECT_EQ(f.Survey.numqp, 7);
  EXPECT_TRUE(f.Survey.correct);

  // The close writes the full set again, in the stored types.
  ASSERT_TRUE(QueryClose());
  TRegistry reg;
  reg.SetRootKey(HKEY_CURRENT_USER);
  ASSERT_TRUE(reg.OpenKeyReadOnly(ResMainForm::SettingsKey));
  EXPECT_EQ(reg.ReadInteger("DataPlotType"), 0);
  EXPECT_DOUBLE_EQ(reg.ReadFloat("MACH_EPS"), 1e-8);
  EXPECT_EQ(reg.ReadInteger("infperc"), 10);
}

// Two windows started on one settings store, each changing one display setting: the
// window closed last writes back only what it changed, so the choice of the one closed
// first stays for the next start; also on a store that no session has written yet.
TEST_F(SettingsTest, TwoWindowsOnOneStoreEachKeepTheSettingTheyChanged) {
  for (const bool filled : {true, false}) {
    SCOPED_TRACE(filled ? "a store earlier sessions filled" : "an empty store");
    AppTest::ClearProgramSettings();
    if (filled) {
      OpenForm();
      Restart();
    } else {
      OpenForm();
    }
    TMainForm& a = *Form;
    TOwned<TMainForm> b(Create<TMainForm>(nullptr));
    ASSERT_EQ(a.Survey.DataPlotType, 0);
    ASSERT_EQ(b->DataType, 0);
    a.Graphicsplot1->Click();  // Options > Data > Graphics-plot
    b->Resistanse1->Click();   // Options > Data > Resistance
    ASSERT_TRUE(QueryClose());
    CloseForm();
    ASSERT_TRUE(b->CloseQuery());
    b.reset();
    Registry::ReloadStore();
    TMainForm& next = OpenForm();
    EXPECT_EQ(next.Survey.DataPlotType, 1) << "the graphics plot chosen in the first window was lost";
    EXPECT_EQ(next.DataType, 1) << "the resistance chosen in the second window was lost";
    CloseForm();
  }
}

// Two windows with one project open: once one of them saved it, the other one's save
// says that the file changed on disk since it was opened, and No keeps that save.
TEST_F(SettingsTest, ASaveOverAProjectAnotherWindowSavedSaysItChangedOnDisk) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_two_windows_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string project = (dir / "proj.k2d").string();
  TMainForm& a = OpenForm();
  OpenThroughMenu(a, AppTest::ExampleFile("wenner.k2d"));
  Seam.AnswerFileDialog(TFileDialogResult{{project}, Survey::saveProject});
  a.SpeedButton2->Click();
  TOwned<TMainForm> b(Create<TMainForm>(nullptr));
  Seam.AnswerFileDialog(TFileDialogResult{{project}, 1});  // a project: its model, no constructor
  b->Openfile1->Click();
  ASSERT_EQ(b->Survey.DataFileName, project);
  const auto save = [&](TMainForm& window, TModalResult answer) {
    const size_t from = Seam.Prompts().size();
    Seam.AnswerFileDialog(TFileDialogResult{{project}, Survey::saveProject});
    Seam.AnswerMessage(answer);
    if (answer == mrNo) Seam.AnswerFileDialog(std::optional<TFileDialogResult>());
    window.SpeedButton2->Click();
    EXPECT_EQ(Seam.Pending(), 0u);
    return Seam.Prompts().size() > from + 1 ? Seam.Prompts()[from + 1].Text : std::string();
  };
  // A's save of its own file asks as any save onto existing files.
  a.PolygonChart1->StartResistivity *= 2.0;
  EXPECT_EQ(save(a, mrYes), "proj.k2d and proj.cfg already exist. Replace them?");
  std::string saved;
  ASSERT_TRUE(FileStore::ReadFile(project, saved));
  EXPECT_EQ(save(*b, mrNo), "proj.k2d has changed on disk since it was opened. Replace it and proj.cfg?");
  std::string now;
  ASSERT_TRUE(FileStore::ReadFile(project, now));
  EXPECT_TRUE(now == saved) << "the other window's save was replaced";
  // Once B saved it, its own next save asks the usual question again.
  EXPECT_EQ(save(*b, mrYes), "proj.k2d has changed on disk since it was opened. Replace it and proj.cfg?");
  EXPECT_EQ(save(*b, mrNo), "proj.k2d and proj.cfg already exist. Replace them?");
  b.reset();
  std::filesystem::remove_all(dir);
}

TEST_F(SettingsTest, ResetSolverDefaultsKeepsTheInfinityReduction) {
  TMainForm& f = OpenForm();
  f.Survey.redperc = 55;
  f.Survey.nknumber = 3;
  f.ResetSolverDefaults();
  EXPECT_FALSE(f.Survey.nkuser);
  EXPECT_EQ(f.Survey.nknumber, 8);
  EXPECT_EQ(f.Survey.Solver, 3);
  EXPECT_DOUBLE_EQ(f.Survey.FactorX, 0.1);
  EXPECT_DOUBLE_EQ(f.Survey.FactorZ, 0.1);
  EXPECT_EQ(f.Survey.redperc, 55);
}

// The window's close button during a forward run and during an inversion (which
// disables the window): the close arrives through the run's own progress step (which
// lets pending window messages run). The "Please wait" box is shown without waiting
// for its OK, so the run goes on behind it to its end; the window stays open and
// closes once the run is over.
TEST_F(SettingsTest, ClosingDuringARunShowsTheWaitBoxWhileTheRunGoesOn) {
  const struct {
    const char* Name;
    bool Inversion;
  } cases[] = {{"forward run", false}, {"inversion", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainForm& f = OpenForm();
    OpenThroughMenu(f, AppTest::ExampleFile("dipole-dipole.dat"));
    AppTest::AddBodyAsEdited(*f.PolygonChart1);
    f.SetStatusText(3, "");
    const size_t promptsBefore = Seam.Prompts().size();
    auto waitBoxShown = [&] {
      for (size_t i = promptsBefore; i < Seam.Prompts().size(); ++i)
        if (Seam.Prompts()[i].Kind == TPromptKind::Notice) return true;
      return false;
    };
    int steps = 0, stepsWithTheBoxUp = 0;
    auto installed = DC2dBEM::OnProgressStep;
    DC2dBEM::OnProgressStep = [&] {
      if (++steps == 1) QCoreApplication::postEvent(f.Handle()->window(), new QCloseEvent);
      installed();
      if (waitBoxShown()) ++stepsWithTheBoxUp;
    };
    if (c.Inversion) {
      Seam.AnswerMessage(mrOk);  // the inversion's closing message
      f.SpeedButton22->Click();
    } else {
      f.SpeedButton6->Click();
    }
    DC2dBEM::OnProgressStep = installed;
    EXPECT_FALSE(DC2dBEM::Running);
    ASSERT_TRUE(waitBoxShown());
    EXPECT_EQ(Seam.Prompts()[promptsBefore].Text,
              "Please wait until the computation has finished: the window closes when it has.");
    // The close came with the first step; that step and every later one came while
    // the box was up, and the run reached its end.
    EXPECT_EQ(stepsWithTheBoxUp, steps);
    if (c.Inversion) {
      EXPECT_EQ(steps, DC2dBEM::Iteration);
      EXPECT_EQ(f.GetStatusText(3).rfind("Inversion ended", 0), 0u) << f.GetStatusText(3);
      EXPECT_EQ(Seam.Prompts().back().Text, f.GetStatusText(3));
    } else {
      EXPECT_GT(steps, 1);
      EXPECT_EQ(steps, DC2dBEM::ProgressSteps);
      EXPECT_EQ(f.GetStatusText(3).rfind("Misfit ", 0), 0u) << f.GetStatusText(3);
    }
    EXPECT_TRUE(f.CalculatedReady);
    EXPECT_TRUE(f.GetEnabled());
    // The box went with the run.
    EXPECT_TRUE(Seam.OpenNotices().empty());
    // Once the run is over the window closes (after the question about the model).
    Seam.AnswerMessage(mrNo);
    EXPECT_TRUE(QueryClose());
    CloseForm();
  }
}

// The wait box, as a person sees it, goes with the run it asks to wait for: after
// the run it neither stands over the finished sections nor lies behind the window
// enabled again. While the run goes on, the window manager keeps it above the main
// window, which cannot bury it.
TEST_F(SettingsTest, TheWaitBoxEndsWithItsRun) {
  const QString wait = "Please wait until the computation has finished: the window closes when it has.";
  auto waitBoxes = [&] {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == wait) boxes.push_back(box);
    return boxes;
  };
  TMainForm& f = OpenForm();
  f.SetBounds(0, 0, 1000, 800);
  f.Show();
  OpenThroughMenu(f, AppTest::ExampleFile("dipole-dipole.dat"));
  QWindow* mainWindow = f.Handle()->window()->windowHandle();
  ASSERT_NE(mainWindow, nullptr);
  // The boxes of the program during the run: nothing there waits for an answer.
  IUserSeam* scripted = UserSeam::Install(nullptr);
  size_t shownDuringRun = 0;
  bool keptAbove = true;
  int steps = 0;
  auto installed = DC2dBEM::OnProgressStep;
  DC2dBEM::OnProgressStep = [&] {
    if (++steps == 1) QCoreApplication::postEvent(f.Handle()->window(), new QCloseEvent);
    installed();
    if (steps != 2) return;
    for (QMessageBox* box : waitBoxes()) {
      ++shownDuringRun;
      keptAbove = keptAbove && box->windowHandle() && box->windowHandle()->transientParent() == mainWindow;
    }
  };
  f.SpeedButton6->Click();
  DC2dBEM::OnProgressStep = installed;
  UserSeam::Install(scripted);
  Application->ProcessMessages();
  EXPECT_GT(steps, 2);
  EXPECT_TRUE(f.CalculatedReady);
  EXPECT_EQ(shownDuringRun, 1u);
  EXPECT_TRUE(keptAbove) << "the wait box is not kept above the main window";
  const std::vector<QMessageBox*> left = waitBoxes();
  EXPECT_TRUE(left.empty()) << "the wait box outlives its run";
  for (QMessageBox* box : left) box->close();
  Application->ProcessMessages();
}

TEST_F(SettingsTest, StoredDefaultBodyResistivityOfZeroComesBackAsTen) {
  PolygonProps props = Polygons::DefaultBodyProperties;
  props[Polygons::PropResistivity] = 0.0;
  props[11] = 7.5;
  const std::string line = ModelSection::PropertiesToStr(props, 18);
  Store([&](TRegistry& reg) {
    reg.WriteString("LastPath", "/data/a.k2d");
    reg.WriteString("Defpolparams", line);
  });
  OpenForm();
  EXPECT_DOUBLE_EQ(Polygons::DefaultBodyProperties[Polygons::PropResistivity].AsDouble(), 10.0);
  EXPECT_DOUBLE_EQ(Polygons::DefaultBodyProperties[11].AsDouble(), 7.5);
}

TEST_F(SettingsTest, ChartAndViewSettingsSurviveARestart) {
  TMainForm& f = OpenForm();
  f.PseudoSection2d1->MinContour = 0x123456;
  f.PseudoSection2d1->BottomAxis()->SetInverted(true);
  f.ObservedRhoGraph->MinColor = 0x654321;
  f.AxisTexts[21] = "1 2 3";
  Restart();

  TMainForm& g = *Form;
  EXPECT_EQ(g.PseudoSection2d1->MinContour, TColor(0x123456));
  EXPECT_EQ(g.PseudoSection2d2->MinContour, TColor(0x123456));
  EXPECT_TRUE(g.PseudoSection2d1->BottomAxis()->GetInverted());
  EXPECT_TRUE(g.PseudoSection2d2->BottomAxis()->GetInverted());
  EXPECT_EQ(g.ObservedRhoGraph->MinColor, TColor(0x654321));
  EXPECT_EQ(g.AxisTexts[21], "1 2 3");
  // The stored look of axes lives in the settings file named after the executable.
  TIniFile ini(Chart::SettingsFileName());
  EXPECT_FALSE(ini.ReadString("ps_axi_axes", "bottom", "").empty());
}

// The fields of a stored look, split at "~".
std::vector<std::string> LookFields(const std::string& Text) {
  std::vector<std::string> fields;
  for (size_t from = 0;;) {
    const size_t tilde = Text.find('~', from);
    fields.push_back(Text.substr(from, tilde - from));
    if (tilde == std::string::npos) return fields;
    from = tilde + 1;
  }
}

std::string JoinLook(const std::vector<std::string>& Fields) {
  std::string text;
  for (size_t i = 0; i < Fields.size(); ++i) text += (i ? "~" : "") + Fields[i];
  return text;
}

// Every property the axis editor sets on the axes whose look is stored (the model
// section's and the data sections') comes back at the next start as it was shown. The
// limits are left out: they follow the model's bounds and the data, and the axes come
// back automatic.
TEST_F(SettingsTest, EveryStoredAxisPropertyComesBackAtTheNextStart) {
  using TAxisOf = std::function<TChartAxis&(TMainForm&)>;
  const TAxisOf axes[] = {
      [](TMainForm& F) -> TChartAxis& { return *F.PolygonChart1->BottomAxis(); },
      [](TMainForm& F) -> TChartAxis& { return *F.PolygonChart1->LeftAxis(); },
      [](TMainForm& F) -> TChartAxis& { return *F.PseudoSection2d1->BottomAxis(); },
      [](TMainForm& F) -> TChartAxis& { return *F.PseudoSection2d1->TopAxis(); },
  };
  struct TEdit {
    const char* Name;
    std::function<void(TChartAxis&)> Set;
  };
  const TEdit edits[] = {
      {"title", [](TChartAxis& A) { A.Title()->SetCaption("Distance m"); }},
      {"title font", [](TChartAxis& A) { A.Title()->Font()->SetSize(13); }},
      {"title angle", [](TChartAxis& A) { A.Title()->SetAngle(90); }},
      {"inverted", [](TChartAxis& A) { A.SetInverted(!A.GetInverted()); }},
      {"grid", [](TChartAxis& A) { A.Grid()->SetVisible(!A.Grid()->GetVisible()); }},
      {"labels", [](TChartAxis& A) { A.SetLabelsAngle(90); }},
      {"label font", [](TChartAxis& A) { A.LabelsFont()->SetColor(0x123456); }},
      {"ticks", [](TChartAxis& A) { A.SetTickLength(9); }},
      {"minor ticks", [](TChartAxis& A) { A.SetMinorTickCount(7); }},
      {"axis pen", [](TChartAxis& A) { A.Axis()->SetWidth(3); }},
      {"increment", [](TChartAxis& A) { A.SetIncrement(5); }},
      {"position", [](TChartAxis& A) { A.SetStartPosition(3); }},
  };
  // The text of the axis without the fields of its limits and their automatic flags.
  const auto shown = [](TChartAxis& A) {
    std::vector<std::string> fields = LookFields(PlotEngine::AxisToText(A));
    for (size_t i : {0, 43, 44, 47, 48, 49, 50}) fields.at(i).clear();
    return fields;
  };
  TMainForm& f = OpenForm();
  std::vector<std::vector<std::string>> before;
  for (const TAxisOf& axis : axes) {
    for (const TEdit& e : edits) e.Set(axis(f));
    before.push_back(shown(axis(f)));
  }
  Restart();
  for (size_t k = 0; k < std::size(axes); ++k) {
    const std::vector<std::string> after = shown(axes[k](*Form));
    for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], before[k].at(i)) << "axis " << k << ", field " << i;
  }
}

// A damaged stored look in the settings file: the start goes on, the series or axis
// keeps its default look (nothing of the entry is applied, not even the fields before
// the damage), the user is told once which entry could not be read and why, and the
// close writes a healthy look over it.
TEST_F(SettingsTest, ADamagedStoredChartLookKeepsTheDefaultLookAndIsToldOnce) {
  using TLookOf = std::function<std::string(TMainForm&)>;
  const auto series = [](auto Which) -> TLookOf {
    return [Which](TMainForm& F) { return Series::SeriesToText(Which(F)); };
  };
  const TLookOf outline = series([](TMainForm& F) { return F.PolygonChart1->OutlineSeries; });
  const TLookOf stations = series([](TMainForm& F) { return F.PseudoSection2d1->StationSeries; });
  const TLookOf markers = series([](TMainForm& F) { return F.PseudoSection2d1->MarkerSeries; });
  const TLookOf leftAxis = [](TMainForm& F) { return PlotEngine::AxisToText(*F.PolygonChart1->LeftAxis()); };
  // Each damage starts from the default look with another colour in its first fields.
  const auto recoloured = [](std::vector<std::string> F) {
    F[0] = F[1] = "1193046";
    return F;
  };
  struct TCase {
    const char* Name;
    const char* Section;
    std::string Key;
    TLookOf Look;
    std::function<std::vector<std::string>(std::vector<std::string>)> Damage;
    const char* Reason;
  };
  const TCase cases[] = {
      {"text ends early", "KelmVev2er_wl1_serie", "ser_Line", outline,
       [&](std::vector<std::string> F) {
         F = recoloured(F);
         F.resize(42);
         return F;
       },
       "Series style text ends before field 42."},
      {"a field is no integer", "KelmVev2er_stser_serie", "ser_Point", stations,
       [&](std::vector<std::string> F) {
         F = recoloured(F);
         F[5] = "abc";
         return F;
       },
       "'abc' is not a valid integer value"},
      {"a field is out of range", "KelmVev2er_elec_serie", "ser_Point", markers,
       [&](std::vector<std::string> F) {
         F = recoloured(F);
         F[12] = "7";
         return F;
       },
       "Series style field 12: 7 is not between 0 and 2."},
      {"an axis size is out of range", "pc_axi_axes", "left", leftAxis,
       [](std::vector<std::string> F) {
         F[15] = "99999";
         return F;
       },
       "LabelsSize 99999 is outside 0..10000"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    AppTest::ClearProgramSettings();
    const std::string defaultLook = c.Look(OpenForm());
    CloseForm();
    {
      TIniFile ini(Chart::SettingsFileName());
      ini.WriteString(c.Section, c.Key, JoinLook(c.Damage(LookFields(defaultLook))));
    }
    Seam.AnswerMessage(mrOk);
    TMainForm& f = OpenForm();
    EXPECT_EQ(c.Look(f), defaultLook);
    const size_t before = Seam.Prompts().size();
    ASSERT_TRUE(AppTest::RunUntil([&] { return !f.Timer1->GetEnabled(); }));
    std::vector<std::string> told;
    for (size_t k = before; k < Seam.Prompts().size(); ++k)
      if (Seam.Prompts()[k].Kind == TPromptKind::Message) told.push_back(Seam.Prompts()[k].Text);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].rfind("A stored setting (the look of a chart series or axis, or the default body) could not be read; it keeps its default.", 0),
              0u)
        << told[0];
    EXPECT_NE(told[0].find(Chart::SettingsFileName()), std::string::npos) << told[0];
    EXPECT_NE(told[0].find("\n[" + std::string(c.Section) + "] " + c.Key + ": "), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(c.Reason), std::string::npos) << told[0];
    // Told once: the next chance to tell has nothing new.
    f.TellSettingsReadFailures();
    EXPECT_EQ(Seam.Prompts().size(), before + 1);
    Restart();
    ASSERT_TRUE(AppTest::RunUntil([&] { return !Form->Timer1->GetEnabled(); }));
    EXPECT_EQ(c.Look(*Form), defaultLook);
    EXPECT_EQ(Seam.Prompts().size(), before + 1);
    CloseForm();
  }
}

// Where a chart keeps a stored setting: a key of the settings file named after the
// executable, or a value of a key of the settings store.
struct TStoredEntry {
  HKEY Root;         // the store's root, or 0 for the settings file
  std::string Key;   // the store's key path, or the file's section
  std::string Name;  // the store's value, or the file's key

  std::string Read() const {
    Registry::ReloadStore();
    if (!Root) return TIniFile(Chart::SettingsFileName()).ReadString(Key, Name, "");
    TRegistry reg;
    reg.SetRootKey(Root);
    return reg.OpenKeyReadOnly(Key) && reg.ValueExists(Name) ? reg.ReadString(Name) : std::string();
  }
  void Write(const std::string& Text) const {
    if (!Root) {
      TIniFile(Chart::SettingsFileName()).WriteString(Key, Name, Text);
    } else {
      TRegistry reg;
      reg.SetRootKey(Root);
      ASSERT_TRUE(reg.OpenKey(Key, false));
      reg.WriteString(Name, Text);
    }
    Registry::ReloadStore();
  }
  // The file and the line "[section] name: " that tell of the entry.
  std::string File() const { return Root ? Registry::StoreFileName() : Chart::SettingsFileName(); }
  std::string Place() const {
    std::string section = Key;
    if (Root) {
      TRegistry reg;
      reg.SetRootKey(Root);
      if (reg.OpenKeyReadOnly(Key)) section = reg.CurrentPath();
    }
    return "\n[" + section + "] " + Name + ": ";
  }
};

// A blank-separated settings line with some of its fields replaced.
std::string WithFields(const std::string& Line, const std::vector<std::pair<size_t, std::string>>& Fields) {
  std::vector<std::string> tokens;
  std::istringstream in(Line);
  for (std::string t; in >> t;) tokens.push_back(t);
  for (const auto& [i, v] : Fields)
    if (i < tokens.size()) tokens[i] = v;
  std::string text;
  for (const std::string& t : tokens) text += " " + t;
  return text;
}

std::string WithLookFields(const std::string& Text, const std::vector<std::pair<size_t, std::string>>& Fields) {
  std::vector<std::string> f = LookFields(Text);
  for (const auto& [i, v] : Fields)
    if (i < f.size()) f[i] = v;
  return JoinLook(f);
}

// Every stored chart setting the program reads keeps its default when it is damaged:
// letters, NaN, 1e308, a logarithmic scale from -5, reversed limits, a negative size.
// The user is told once, in the one box of damaged chart settings, with the file that
// holds the entry and the entry's place and reason, and the close writes the default
// over it.
TEST_F(SettingsTest, EachDamagedStoredChartSettingKeepsItsDefaultAndIsToldWithItsPlace) {
  const std::string exe = Multigraphics::ExecutableFileName();
  const std::string axisTexts = "\\Software\\KelmVev2er_allaxises_" + exe + "_difparams";
  const std::string colourBar = PseudoSection2d::RegistryKey("KelmVev2er_ps");
  const std::string graph = multigraph::RegistryKey("KelmVev2er_mg_o");
  const std::string model = PolygonChart::SettingsKey("KelmVev2er_plgnch");
  using TFields = std::vector<std::pair<size_t, std::string>>;
  const auto look = [](TFields F) { return [F](const std::string& T) { return WithLookFields(T, F); }; };
  const auto line = [](TFields F) { return [F](const std::string& T) { return WithFields(T, F); }; };
  struct TCase {
    const char* Name;
    TStoredEntry Entry;
    std::function<std::string(const std::string&)> Damage;
    const char* Reason;
  };
  const TCase cases[] = {
      {"axis limit of letters", {0, "ps_axi_axes", "left"}, look({{49, "abc"}}),
       "Axis Minimum \"abc\" is not a finite number"},
      {"axis limit NaN", {0, "pc_axi_axes", "bottom"}, look({{50, "nan"}}),
       "Axis Maximum \"nan\" is not a finite number"},
      {"axis limit 1e308", {0, "ps_axi_axes", "right"}, look({{50, "1e308"}}),
       "Axis Maximum 1e+308 is outside -1e+300..1e+300"},
      {"logarithmic axis from -5", {0, "pc_axi_axes", "left"},
       look({{0, "0"}, {17, "1"}, {43, "0"}, {49, "-5"}, {50, "100"}}),
       "Axis Minimum -5 of a logarithmic axis with a fixed minimum is not above 0"},
      {"reversed axis limits", {0, "ps_axi_axes", "bottom"}, look({{49, "10"}, {50, "5"}}),
       "Axis Minimum 10 is above Maximum 5"},
      {"axis count of letters", {0, "pc_axi_axes", "top"}, look({{21, "x"}}),
       "Axis MinorTickCount \"x\" is not an integer"},
      {"negative pen width of an axis", {0, "ps_axi_axes", "left"}, look({{2, "8421504&0&0&0&2&4&-8"}}),
       "Axis Grid pen part 6 (Width) -8 is outside 0..2147483647"},
      {"negative pointer size of a series", {0, "KelmVev2er_stser_serie", "ser_Point"}, look({{48, "-8"}}),
       "Series style field 48: -8 is not between 1 and 2147483647."},
      {"negative pen width of a series", {0, "KelmVev2er_wl1_serie", "ser_Line"}, look({{42, "255&0&0&1&0&4&-8"}}),
       "Series style field 42: pen part 6 (Width) -8 is outside 0..2147483647."},
      {"series font size of letters", {0, "KelmVev2er_elec_serie", "ser_Point"},
       look({{29, "1^0^-11^0^x^96^0^0^50$0$0$536870911$65535$0$16777215$0^0000^Arial"}}),
       "Series style field 29: font part 4 (Size) \"x\" is not an integer."},
      {"stored axis text of letters", {HKEY_CLASSES_ROOT, axisTexts, "graphaxis00"}, look({{49, "abc"}}),
       "Axis Minimum \"abc\" is not a finite number"},
      {"stored axis text 1e308", {HKEY_CLASSES_ROOT, axisTexts, "pseudoaxis"}, look({{50, "1e308"}}),
       "Axis Maximum 1e+308 is outside"},
      {"colour-bar limit NaN", {HKEY_CLASSES_ROOT, axisTexts, "graphcb00"}, line({{17, "nan"}}),
       "field 17 (ExtMin) is \"nan\"; a number or \"*\" is allowed"},
      {"colour-bar limit 1e308", {HKEY_CLASSES_ROOT, axisTexts, "graphcb01"}, line({{16, "1e308"}, {17, "1"}}),
       "field 16 (ExtMax) is \"1e308\"; a number within"},
      {"colour-bar log scale from -5", {HKEY_CLASSES_ROOT, axisTexts, "graphcb10"},
       line({{11, "1"}, {13, "1"}, {16, "100"}, {17, "-5"}}),
       "field 17 (ExtMin) is \"-5\"; with user limits on a logarithmic scale (UseExternal 1, LogScale 1) a minimum "
       "above 0 is allowed"},
      {"reversed colour-bar limits", {HKEY_CLASSES_ROOT, axisTexts, "graphcb11"},
       line({{11, "1"}, {16, "10"}, {17, "500"}}),
       "field 17 (ExtMin) is \"500\"; with user limits (UseExternal 1) a minimum not above ExtMax 10 is allowed"},
      {"section limit of letters", {HKEY_CURRENT_USER, colourBar, "params"}, line({{16, "abc"}}),
       "field 16 (ExtMax) is \"abc\"; a number or \"*\" is allowed"},
      {"section log scale from -5", {HKEY_CURRENT_USER, colourBar, "params"},
       line({{11, "1"}, {13, "1"}, {16, "300"}, {17, "-5"}}), "field 17 (ExtMin) is \"-5\"; with user limits on a"},
      {"reversed section limits", {HKEY_CURRENT_USER, colourBar, "params"},
       line({{11, "1"}, {16, "3"}, {17, "30"}}), "field 17 (ExtMin) is \"30\"; with user limits (UseExternal 1)"},
      {"section limit 1e308", {HKEY_CURRENT_USER, colourBar, "params"}, line({{17, "-1e308"}}),
       "field 17 (ExtMin) is \"-1e308\"; a number within"},
      {"graph colour mode out of range", {HKEY_CLASSES_ROOT, graph, "mgparams"}, line({{11, "7"}}),
       "The graphics setting ColorMode is 7; 0 (Interpolate), 1 (Constant) or 2 (Random) is allowed."},
      {"graph colour of letters", {HKEY_CLASSES_ROOT, graph, "mgparams"}, line({{0, "red"}}),
       "The graphics setting MinColor is \"red\"; an integer is allowed."},
      {"negative model chart margin", {HKEY_CURRENT_USER, model, "params"}, line({{4, "-8"}}),
       "Chart setting 5 (a margin) \"-8\" is outside 0..100"},
      {"default body resistivity -5", {HKEY_CURRENT_USER, ResMainForm::SettingsKey, "Defpolparams"}, line({{10, "-5"}}),
       "Defpolparams: resistivity -5 is not greater than 0; the default body is kept"},
      {"default body resistivity of letters", {HKEY_CURRENT_USER, ResMainForm::SettingsKey, "Defpolparams"},
       line({{10, "abc"}}), "Defpolparams: resistivity \"abc\" is not a finite number; the default body is kept"},
      {"default body resistivity 1e400", {HKEY_CURRENT_USER, ResMainForm::SettingsKey, "Defpolparams"},
       line({{10, "1e400"}}), "Defpolparams: resistivity \"1e400\" is not a finite number; the default body is kept"},
      {"default body polarizability of letters", {HKEY_CURRENT_USER, ResMainForm::SettingsKey, "Defpolparams"},
       line({{11, "x"}}), "Defpolparams: polarizability \"x\" is not a finite number; the default body is kept"},
      {"default body polarizability 100", {HKEY_CURRENT_USER, ResMainForm::SettingsKey, "Defpolparams"},
       line({{11, "100"}}), "Defpolparams: polarizability 100 is not from 0 to below 100; the default body is kept"},
      {"default body line cut short", {HKEY_CURRENT_USER, ResMainForm::SettingsKey, "Defpolparams"},
       [](const std::string&) { return std::string("1 2 3"); }, "Defpolparams: the property line has 3 fields"},
      {"model chart font size of letters", {HKEY_CURRENT_USER, model, "params"},
       line({{8, "1^0^-9^0^abc^96^0^0^50$0$0$536870911$65535$0$16777215$0^0000^small*fonts"}}),
       "Chart setting 9 (the label font): font part 4 (Size) \"abc\" is not an integer"},
  };
  // What a start and a close without damage leave in the store: the defaults.
  AppTest::ClearProgramSettings();
  for (int run = 0; run < 2; ++run) {
    OpenForm();
    ASSERT_TRUE(QueryClose());
    CloseForm();
  }
  Registry::ReloadStore();
  const std::string clean = [] {
    std::ifstream store(Registry::StoreFileName(), std::ios::binary), file(Chart::SettingsFileName(), std::ios::binary);
    std::ostringstream both;
    both << store.rdbuf() << file.rdbuf();
    return both.str();
  }();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string defaultText = c.Entry.Read();
    ASSERT_FALSE(defaultText.empty());
    const std::string damaged = c.Damage(defaultText);
    ASSERT_NE(damaged, defaultText);
    c.Entry.Write(damaged);
    Seam.AnswerMessage(mrOk);
    const size_t before = Seam.Prompts().size();
    TMainForm& f = OpenForm();
    ASSERT_TRUE(AppTest::RunUntil([&] { return !f.Timer1->GetEnabled(); }));
    // One box, whatever else a row gets wrong, so that every row is judged.
    EXPECT_EQ(Seam.Prompts().size(), before + 1);
    const std::string told = Seam.Prompts().size() > before ? Seam.Prompts().back().Text : std::string();
    EXPECT_EQ(told.rfind("A stored setting (the look of a chart series or axis, or the default body) could not be read; it keeps its default.", 0),
              0u)
        << told;
    EXPECT_NE(told.find("Settings file: " + c.Entry.File() + "\n"), std::string::npos) << told;
    // Once, even where two charts read the entry.
    const size_t at = told.find(c.Entry.Place());
    EXPECT_NE(at, std::string::npos) << told;
    EXPECT_EQ(told.find(c.Entry.Place(), at + 1), std::string::npos) << told;
    EXPECT_NE(told.find(c.Reason, at), std::string::npos) << told;
    const size_t shown = Seam.Prompts().size();
    f.TellSettingsReadFailures();
    EXPECT_EQ(Seam.Prompts().size(), shown);
    ASSERT_TRUE(QueryClose());
    CloseForm();
    EXPECT_EQ(c.Entry.Read(), defaultText);
  }
  // Nothing else changed: every entry is back as a start without damage leaves it.
  Registry::ReloadStore();
  std::ifstream store(Registry::StoreFileName(), std::ios::binary), file(Chart::SettingsFileName(), std::ios::binary);
  std::ostringstream both;
  both << store.rdbuf() << file.rdbuf();
  EXPECT_EQ(both.str(), clean);
}

// The stored look of the graph curves is tried when it is read: a damaged one is
// told with the other damaged chart settings once the window shows, and the curves
// keep their default look, so that drawing them later does not fail.
TEST_F(SettingsTest, ADamagedStoredCurveLookKeepsTheDefaultCurveLook) {
  const std::string defaultLook = OpenForm().CalculatedRhoGraph->SeriesTemplate;
  ASSERT_TRUE(QueryClose());
  CloseForm();
  std::string section;
  {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    ASSERT_TRUE(reg.OpenKey(multigraph::RegistryKey("KelmVev2er_mg_t"), false));
    section = reg.CurrentPath();
    std::vector<std::string> fields = LookFields(defaultLook);
    fields[5] = "abc";
    reg.WriteString("seroptions", JoinLook(fields));
  }
  Seam.AnswerMessage(mrOk);
  const size_t before = Seam.Prompts().size();
  TMainForm& f = OpenForm();
  ASSERT_TRUE(AppTest::RunUntil([&] { return !f.Timer1->GetEnabled(); }));
  ASSERT_EQ(Seam.Prompts().size(), before + 1);
  const std::string& told = Seam.Prompts().back().Text;
  EXPECT_EQ(told.rfind("A stored setting (the look of a chart series or axis, or the default body) could not be read; it keeps its default.", 0),
            0u)
      << told;
  EXPECT_NE(told.find("Settings file: " + Registry::StoreFileName()), std::string::npos) << told;
  EXPECT_NE(told.find("\n[" + section + "] seroptions: 'abc' is not a valid integer value"), std::string::npos)
      << told;
  EXPECT_EQ(f.CalculatedRhoGraph->SeriesTemplate, defaultLook);
  f.CalculatedRhoGraph->CurveCount = 2;
  EXPECT_NO_THROW(f.CalculatedRhoGraph->CreateCurves());
}

TEST_F(SettingsTest, ClosingWhilePolarizabilityIsShownKeepsEachCaseAndReturns) {
  TMainForm& f = OpenForm();
  f.DataQuantity = 1;
  f.ApplySectionSettings();
  f.PseudoSection2d1->MinContour = 0x0A0B0C;  // the polarizability case's colour bar
  ASSERT_TRUE(QueryClose());
  EXPECT_EQ(f.DataQuantity, 1);
  TRegistry reg;
  reg.SetRootKey(HKEY_CLASSES_ROOT);
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\Software\\KelmVev2er_allaxises_" + Multigraphics::ExecutableFileName() +
                                  "_difparams"));
  auto first = [&](const char* Name) {
    arofdoubleM fields;
    Supermath2d::ParseDoubles(reg.ReadString(Name), 0, fields);
    return fields.empty() ? -1.0 : fields[0];
  };
  EXPECT_EQ(first("graphcb10"), 0x0A0B0C);
  EXPECT_EQ(first("graphcb00"), 0xFF0000);
}

}  // namespace

}  // namespace SettingsTest
