// The window under a locale whose decimal mark is more than one byte (Persian,
// Arabic: U+066B), taken from the toolkit's own locale data so that the test
// needs no installed locale: a project saved there reopens whole under C, the
// gravity and magnetic axes label their values with a point, and the electrode
// editor sorts its number columns as numbers.

#include <fstream>
#include <string>

#include "app/EditUnit.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/EditorFolderFixture.h"
#include "chart/engine/Chart.h"
#include "views/PolygonChart.h"

namespace DecimalMarkLocaleTest {

namespace {


// Every measurement of the survey with its values, the relief and every body of
// the model with its properties, each number in its exact text.
std::string WindowText(const TMainForm& F) {
  std::string text;
  auto put = [&text](double v) { text += SysUtils::RoundTripText(v) + " "; };
  for (const osource& s : F.Survey.Asource) {
    for (size_t j = 0; j < s.P1x.size(); ++j) {
      for (double v : {s.C1x, s.C2x, s.P1x[j], s.P2x[j], s.RhoA[j], s.Res[j], s.Weight[j]}) put(v);
      if (F.Survey.HasIPData) put(s.EtaA[j]);
      text += "\n";
    }
  }
  for (const complexM& p : F.Survey.Topography) {
    put(p.x);
    put(p.z);
  }
  // The model's nodes as the project holds them: with three decimals.
  const TPolygonChart& c = *F.PolygonChart1;
  for (const Tnode& n : c.ModelNodes) text += Supermath2d::FloatToStrDec(3, 0, n.X) + " " +
                                              Supermath2d::FloatToStrDec(3, 0, n.Depth) + " ";
  for (const auto& body : c.ModelPolygons)
    for (const Polygon& p : body) {
      text += "\nbody";
      for (int32_t node : p.Nodes) text += " " + std::to_string(node);
      text += " ";
      put(p.Props[Polygons::PropResistivity].AsDouble());
    }
  return text;
}

class DecimalMarkLocaleTest : public AppTest::EditorFolderFixture {
 protected:
  DecimalMarkLocaleTest() : EditorFolderFixture("kv_decimal_mark_locale") {}
};

// The fault seen: "111.16" written as "111 16", every line of the project read
// back with its columns shifted.
TEST_F(DecimalMarkLocaleTest, AProjectSavedUnderAPersianLocaleReopensWholeUnderC) {
  const std::string project = (Dir / "project.k2d").string();
  std::string saved;
  {
    const TFormatSettingsScope persian(TFormatSettings::FromLocaleName("fa_IR"));
    TMainForm& f = OpenForm();
    OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
    ASSERT_TRUE(f.Survey.HasObservedData);
    AppTest::AddBodyAsEdited(*f.PolygonChart1);
    saved = WindowText(f);
    Seam.AnswerFileDialog(TFileDialogResult{{project}, Survey::saveProject});
    f.SpeedButton2->Click();
    CloseForm();
  }
  const TFormatSettingsScope plain(TFormatSettings::FromLocaleName("C"));
  TMainForm& f = OpenForm();
  Seam.AnswerFileDialog(TFileDialogResult{{project}, 1});
  f.Openfile1->Click();
  EXPECT_EQ(f.Survey.ReadProblem, "");
  EXPECT_EQ(WindowText(f), saved);
  for (const TPromptRecord& p : Seam.Prompts()) EXPECT_NE(p.Kind, TPromptKind::Message) << p.Text;
}

// The gravity and magnetic chart labelled 0.6 mGal "0 6".
TEST_F(DecimalMarkLocaleTest, GravityAndMagneticAxesLabelTheirValuesWithAPoint) {
  const TFormatSettingsScope persian(TFormatSettings::FromLocaleName("fa_IR"));
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  const TPolygonChart& c = *f.PolygonChart1;
  std::string grav = "start_d grav\n", mag = "start_d mag\n";
  for (int k = 0; k <= 10; ++k) {
    const std::string x = SysUtils::RoundTripText(c.XMin + (c.XMax - c.XMin) * k / 10.0);
    grav += x + " " + SysUtils::RoundTripText(0.1 * k) + " -1\n";
    mag += x + " " + SysUtils::RoundTripText(1.5 * k) + " -1\n";
  }
  Seam.AnswerFileDialog(TFileDialogResult{
      {Write("profile.pgm", grav + "end_d grav\n" + mag + "end_d mag\nstart_config\n60 0 0 50000\nend_config\n")}, 1});
  f.Addgravimagneticdata1->Click();
  ASSERT_TRUE(f.HasGravMagData);
  EXPECT_EQ(f.Chart1->LeftAxis()->LabelValue(0.6), "0.6");
  EXPECT_EQ(f.Chart1->RightAxis()->LabelValue(-1.8), "-1.8");
}

// The electrode editor sorted "9.5", "10.5", "100.5" as texts.
TEST_F(DecimalMarkLocaleTest, TheElectrodeEditorSortsNumberColumnsAsNumbers) {
  const TFormatSettingsScope persian(TFormatSettings::FromLocaleName("fa_IR"));
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, Write("decimals.k2d",
                           "C1 C2 P1 P2 ro_a eta_a weight\n"
                           "0 10 2 4 100.5 5 1\n"
                           "0 10 4 6 9.5 6 1\n"
                           "0 10 6 8 10.5 7 1\n"));
  f.Electrodeeditor1->Click();
  TGridView& g = *EditUnit::EditForm->GridView1;
  ASSERT_EQ(g.GetCells(6, 0), "ra");
  const TRect header = g.TBaseGrid::CellRect(6, 0);
  g.MouseDown(TMouseButton::mbLeft, {}, header.Left + 5, header.Top + 5);
  g.MouseUp(TMouseButton::mbLeft, {}, header.Left + 5, header.Top + 5);
  EXPECT_EQ(g.GetCells(6, 1), "9.5");
  EXPECT_EQ(g.GetCells(6, 2), "10.5");
  EXPECT_EQ(g.GetCells(6, 3), "100.5");
}

}  // namespace

}  // namespace DecimalMarkLocaleTest
