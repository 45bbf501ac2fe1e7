// The model as the main window edits, undoes and saves it: undo gives back each
// earlier model exactly, and neither an edit nor a saved project ever holds a
// polygon running from a node to another at the same place.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/bsetupun.h"
#include "app/tests/AppTestSupport.h"
#include "chart/series/Series.h"
#include "platform/ui/Menus.h"
#include "views/ModelSection.h"
#include "views/Multigraphics.h"
#include "views/PseudoSection2d.h"
#include "views/PolygonChart.h"

namespace ModelEditStateTest {

namespace {

namespace fs = std::filesystem;

class ModelEditStateTest : public AppTest::FolderFixture {
 protected:
  ModelEditStateTest() : FolderFixture("kv_model_edit_state") {}

  TMainForm& OpenWithModel() {
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 1000, 800);
    OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
    f.PolygonChart1->ResetEditState();  // the pixel scales of the chart as it is shown
    return f;
  }
  // The mouse over model point X, Z, then a click, as the chart hands them on.
  static void Click(TPolygonChart& Chart, double X, double Z, bool Right) {
    Chart.CursorMoved(0, 0, X, Z, true);
    Chart.ButtonPressed(Right ? TMouseButton::mbRight : TMouseButton::mbLeft);
  }
  // "Add polygon": a rectangle over 30 to 60 % of the model's width and depth,
  // closed by the right click.
  static void DrawRectangle(TMainForm& F, double Left = 0.3, double Right = 0.6, double Top = 0.3,
                            double Bottom = 0.6) {
    TPolygonChart& chart = *F.PolygonChart1;
    const double x0 = chart.XMin + (chart.XMax - chart.XMin) * Left, x1 = chart.XMin + (chart.XMax - chart.XMin) * Right;
    const double z0 = chart.ZMin + (chart.ZMax - chart.ZMin) * Top, z1 = chart.ZMin + (chart.ZMax - chart.ZMin) * Bottom;
    F.SpeedButton9->Click();
    Click(chart, x0, z0, false);
    Click(chart, x1, z0, false);
    Click(chart, x1, z1, false);
    Click(chart, x0, z1, true);
  }
};

// Every polygon's node list and every node's place, for exact comparison.
std::string ModelState(const AllSpolygon& Model, const Tnodes& Nodes) {
  std::string text;
  for (const SPolygon& body : Model)
    for (const Polygon& p : body) {
      for (int32_t n : p.Nodes) text += std::to_string(n) + ",";
      text += "\n";
    }
  for (const Tnode& node : Nodes)
    text += ModelSection::RealText(node.X) + ModelSection::RealText(node.Depth) + "\n";
  return text;
}

// A polygon edge from a node to a node at the same place, as a file tells them
// apart (the section's number form), the closing edge included.
int RepeatedNodes(const AllSpolygon& Model, const Tnodes& Nodes) {
  auto place = [&](int32_t n) {
    const Tnode& node = Nodes[static_cast<size_t>(n)];
    return ModelSection::RealText(node.X) + ModelSection::RealText(node.Depth);
  };
  int count = 0;
  for (const SPolygon& body : Model)
    for (const Polygon& p : body)
      for (size_t i = 0; i < p.Nodes.size(); ++i)
        if (place(p.Nodes[i]) == place(p.Nodes[(i + 1) % p.Nodes.size()])) ++count;
  return count;
}

TEST_F(ModelEditStateTest, AddMoveDivideAndTwoUndosSaveAModelWithoutRepeatedNodes) {
  TMainForm& f = OpenWithModel();
  TPolygonChart& chart = *f.PolygonChart1;
  const double x0 = chart.XMin + (chart.XMax - chart.XMin) * 0.3, x1 = chart.XMin + (chart.XMax - chart.XMin) * 0.6;
  const double z0 = chart.ZMin + (chart.ZMax - chart.ZMin) * 0.3, z1 = chart.ZMin + (chart.ZMax - chart.ZMin) * 0.6;
  DrawRectangle(f);
  ASSERT_EQ(chart.ModelPolygons.size(), 2u);
  const double pixelZ = 1.0 / chart.PixelsPerZ;
  std::vector<std::string> states{ModelState(chart.ModelPolygons, chart.ModelNodes)};

  // "Add node" with a right click three pixels above the top-left corner, a hair
  // inside the top edge: not close enough to count as the corner itself, close
  // enough to the edge, so that it snaps onto the corner.
  f.SpeedButton16->Click();
  Click(chart, x0 + 1e-13, z0 - 3 * pixelZ, true);
  EXPECT_EQ(RepeatedNodes(chart.ModelPolygons, chart.ModelNodes), 0);
  // A node on the middle of the top edge.
  const double xm = (x0 + x1) / 2;
  Click(chart, xm, z0, true);
  states.push_back(ModelState(chart.ModelPolygons, chart.ModelNodes));

  // "Move node": the top-right corner dragged onto its neighbour, the new node.
  f.SpeedButton20->Click();
  Click(chart, x1, z0, false);
  Click(chart, xm, z0, true);
  EXPECT_EQ(RepeatedNodes(chart.ModelPolygons, chart.ModelNodes), 0);
  // The same corner to a sound place.
  Click(chart, x1, z0, false);
  Click(chart, x1 + (x1 - x0) * 0.1, z0, true);
  states.push_back(ModelState(chart.ModelPolygons, chart.ModelNodes));

  // "Divide polygon" from the new node straight down.
  f.SpeedButton13->Click();
  Click(chart, xm, z0, false);
  Click(chart, xm, z1, true);
  ASSERT_EQ(chart.ModelPolygons[1].size(), 2u);

  // Two undos: the model after the node move, then after the node was added.
  f.SpeedButton8->Click();
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), states[2]);
  f.SpeedButton8->Click();
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), states[1]);
  EXPECT_EQ(RepeatedNodes(chart.ModelPolygons, chart.ModelNodes), 0);

  // Saved and read back: the body the window showed, node list included.
  const fs::path saved = Dir / "edited.k2d";
  Seam.AnswerFileDialog(TFileDialogResult{{saved.string()}, Survey::saveProject});
  f.SpeedButton2->Click();
  ASSERT_TRUE(fs::exists(saved));
  ModelSection::TModelSection section;
  std::string message;
  ASSERT_EQ(ModelSection::ReadSectionFile(saved.string(), section, message), ModelSection::TReadResult::Read)
      << message;
  EXPECT_EQ(RepeatedNodes(section.ModelPolygons, section.ModelNodes), 0);
  EXPECT_EQ(ModelState(section.ModelPolygons, section.ModelNodes), states[1]);
}

TEST_F(ModelEditStateTest, CouplingTwoNeighboursJoinsThemWhileADragOntoANeighbourIsRefused) {
  TMainForm& f = OpenWithModel();
  TPolygonChart& chart = *f.PolygonChart1;
  const double x0 = chart.XMin + (chart.XMax - chart.XMin) * 0.3, x1 = chart.XMin + (chart.XMax - chart.XMin) * 0.6;
  const double z0 = chart.ZMin + (chart.ZMax - chart.ZMin) * 0.3;
  DrawRectangle(f);
  const std::string rectangle = ModelState(chart.ModelPolygons, chart.ModelNodes);
  // "Add node" in the middle of the top edge: five nodes in a row around the body.
  const double xm = (x0 + x1) / 2;
  f.SpeedButton16->Click();
  Click(chart, xm, z0, true);
  ASSERT_EQ(chart.ModelPolygons[1][0].Nodes.size(), 5u);
  const std::string fiveNodes = ModelState(chart.ModelPolygons, chart.ModelNodes);
  const size_t nodes = chart.ModelNodes.size();

  // "Move node": the new node dropped onto its neighbour, the top-right corner, is
  // refused and nothing is committed.
  f.SpeedButton20->Click();
  Click(chart, xm, z0, false);
  Click(chart, x1, z0, true);
  f.SpeedButton19->Click();  // the mode change ends the refused drag
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), fiveNodes);

  // "Couple nodes": the new node picked first, its neighbour the corner second. The
  // two become one node, listed once, where the corner is.
  Click(chart, xm, z0, false);
  ASSERT_GE(chart.PickNodeA, 0);
  Click(chart, x1, z0, true);
  EXPECT_EQ(chart.ModelPolygons[1][0].Nodes.size(), 4u);
  EXPECT_EQ(chart.ModelNodes.size(), nodes - 1);
  EXPECT_EQ(RepeatedNodes(chart.ModelPolygons, chart.ModelNodes), 0);
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), rectangle);
  // The coupling is committed: one undo gives back the five nodes.
  f.SpeedButton8->Click();
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), fiveNodes);
}

// The resistivity of every body but the host, as the window holds them.
std::vector<double> BodyResistivities(const TPolygonChart& Chart) {
  std::vector<double> values;
  for (size_t b = 1; b < Chart.ModelPolygons.size(); ++b)
    values.push_back(Chart.ModelPolygons[b][0].Props[Polygons::PropResistivity].AsDouble());
  return values;
}

TEST_F(ModelEditStateTest, UndoAfterAnInversionGivesBackTheBodyValuesSetBeforeIt) {
  TMainForm& f = OpenWithModel();
  TPolygonChart& chart = *f.PolygonChart1;
  DrawRectangle(f, 0.2, 0.4, 0.1, 0.4);
  DrawRectangle(f, 0.6, 0.8, 0.1, 0.4);
  ASSERT_EQ(chart.ModelPolygons.size(), 3u);
  const std::vector<double> drawn = BodyResistivities(chart);

  // A double click on the first body; its dialog gets a resistivity, "Apply", "Close".
  const double xc = chart.XMin + (chart.XMax - chart.XMin) * 0.3, zc = chart.ZMin + (chart.ZMax - chart.ZMin) * 0.25;
  const int32_t px = chart.GetSeries(0)->XValueToPixel(xc), py = chart.GetSeries(0)->YValueToPixel(zc);
  chart.OnMouseMove({}, px, py);
  chart.OnMouseDown(TMouseButton::mbLeft, {}, px, py);
  Seam.AnswerModal([](TForm& form) {
    auto& d = dynamic_cast<TBsetup&>(form);
    EXPECT_EQ(d.Body, 1);
    d.Edit1->SetText("777");
    d.Button3->Click();
    d.Button4->Click();
    return d.GetModalResult();
  });
  chart.OnDblClick();
  const std::vector<double> edited = BodyResistivities(chart);
  ASSERT_EQ(edited[0], 777.0);
  const std::string places = ModelState(chart.ModelPolygons, chart.ModelNodes);

  f.SpeedButton22->Click();  // the inversion
  ASSERT_NE(BodyResistivities(chart), edited);
  // Where and how the run ended, with the misfit named as the misfit panel names it;
  // these data carry no polarizability.
  const std::string ended = f.GetStatusText(3);
  EXPECT_EQ(ended.rfind("Inversion ended at iteration ", 0), 0u) << ended;
  EXPECT_NE(ended.find("(Misfit " + Supermath2d::FloatToStrDec(1, 1, DC2dBEM::Misfit().first) + " %)"),
            std::string::npos)
      << ended;
  EXPECT_EQ(ended.find('/'), std::string::npos) << ended;

  // Ctrl+Z: the model before the inversion, the value set in the dialog kept.
  const auto key = [&f](uint16_t Key, TShiftState Shift) { f.FormKeyDown(&f, Key, Shift); };
  const auto release = [&f](uint16_t Key) { f.FormKeyUp(&f, Key, {}); };
  constexpr uint16_t KeyShift = 16, KeyCtrl = 17, KeyZ = 90;
  key(KeyCtrl, {TShiftStateItem::ssCtrl});
  key(KeyZ, {TShiftStateItem::ssCtrl});
  release(KeyCtrl);
  EXPECT_EQ(BodyResistivities(chart), edited);
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), places);

  // Ctrl+Shift+Z is no second undo key: nothing changes.
  key(KeyCtrl, {TShiftStateItem::ssCtrl});
  key(KeyShift, {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift});
  key(KeyZ, {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift});
  release(KeyShift);
  release(KeyCtrl);
  EXPECT_EQ(BodyResistivities(chart), edited);

  // The next Ctrl+Z takes back the dialog's value.
  key(KeyCtrl, {TShiftStateItem::ssCtrl});
  key(KeyZ, {TShiftStateItem::ssCtrl});
  release(KeyCtrl);
  EXPECT_EQ(BodyResistivities(chart), drawn);
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), places);
  // The body dialog lives with the application; it goes with this test.
  if (bsetupun::Bsetup) bsetupun::Bsetup->Free();
}

TEST_F(ModelEditStateTest, ASavedProjectHoldsEachPlaceOfAPolygonOnce) {
  TMainForm& f = OpenWithModel();
  TPolygonChart& chart = *f.PolygonChart1;
  DrawRectangle(f);
  ASSERT_EQ(chart.ModelPolygons.size(), 2u);
  const AllSpolygon clean = chart.ModelPolygons;
  const Tnodes cleanNodes = chart.ModelNodes;
  const arofintM outline = chart.ModelPolygons[1][0].Nodes;
  ASSERT_EQ(outline.size(), 4u);

  // Copies of a node beside it in the list, as a model read from an older file may
  // hold them: after a corner, and one closing the list onto its first node.
  struct TCase {
    const char* Name;
    size_t After;  // position in the outline the copy follows
  } cases[] = {{"inside the list", 1}, {"the closing edge", 3}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    chart.ModelPolygons = clean;
    chart.ModelNodes = cleanNodes;
    const int32_t copied = c.After == 3 ? outline[0] : outline[c.After];
    chart.ModelNodes.push_back(chart.ModelNodes[static_cast<size_t>(copied)]);
    arofintM& list = chart.ModelPolygons[1][0].Nodes;
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(c.After) + 1,
                static_cast<int32_t>(chart.ModelNodes.size()) - 1);
    ASSERT_EQ(RepeatedNodes(chart.ModelPolygons, chart.ModelNodes), 1);

    const fs::path saved = Dir / (std::string("repeated ") + c.Name + ".k2d");
    Seam.AnswerFileDialog(TFileDialogResult{{saved.string()}, Survey::saveProject});
    f.SpeedButton2->Click();
    ModelSection::TModelSection section;
    std::string message;
    ASSERT_EQ(ModelSection::ReadSectionFile(saved.string(), section, message), ModelSection::TReadResult::Read)
        << message;
    EXPECT_EQ(RepeatedNodes(section.ModelPolygons, section.ModelNodes), 0);
    // The body as it was drawn, the spare node gone from the table.
    EXPECT_EQ(ModelState(section.ModelPolygons, section.ModelNodes), ModelState(clean, cleanNodes));
    // The window's own model is not touched by the save.
    EXPECT_EQ(RepeatedNodes(chart.ModelPolygons, chart.ModelNodes), 1);
  }
}

// Points of the curves a graph manager shows.
int32_t CurvePoints(const multigraph& G) {
  int32_t n = 0;
  for (int32_t k = 0; k < G.CurveSlots(); ++k)
    if (TLineSeries* curve = G.Curve(k); curve && curve->GetActive()) n += curve->Count();
  return n;
}

TEST_F(ModelEditStateTest, DeletingEveryBodyClearsTheCalculatedDataAndTheMisfit) {
  // What shows calculated data in each display, and how many calculated values it holds.
  const struct {
    const char* Name;
    TMenuItem* TMainForm::*Display;
    std::function<int32_t(const TMainForm&)> Calculated;
  } cases[] = {
      {"pseudo-section", &TMainForm::PseudoSection1,
       [](const TMainForm& f) { return f.PseudoSection2d2->NextNode - 1; }},
      {"graphics plot", &TMainForm::Graphicsplot1,
       [](const TMainForm& f) { return CurvePoints(*f.CalculatedRhoGraph); }},
      {"jointly", &TMainForm::jointly1, [](const TMainForm& f) { return CurvePoints(*f.CalculatedRhoGraph); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainForm& f = OpenWithModel();
    TPolygonChart& chart = *f.PolygonChart1;
    (f.*c.Display)->Click();
    const double x0 = chart.XMin + (chart.XMax - chart.XMin) * 0.3, x1 = chart.XMin + (chart.XMax - chart.XMin) * 0.6;
    const double z0 = chart.ZMin + (chart.ZMax - chart.ZMin) * 0.3, z1 = chart.ZMin + (chart.ZMax - chart.ZMin) * 0.6;
    DrawRectangle(f);
    f.SpeedButton6->Click();  // forward problem
    ASSERT_GT(c.Calculated(f), 0);
    ASSERT_NE(f.GetStatusText(3), "");

    // A change of the body's colour leaves the response as it is.
    chart.ModelPolygons[1][0].Props[Polygons::PropColor] = 255;
    chart.onchangemodel(nullptr);
    EXPECT_GT(c.Calculated(f), 0);
    EXPECT_NE(f.GetStatusText(3), "");

    f.SpeedButton10->Click();  // "Delete sub-polygon"
    Click(chart, (x0 + x1) / 2, (z0 + z1) / 2, true);
    ASSERT_EQ(chart.ModelPolygons.size(), 1u);
    EXPECT_EQ(c.Calculated(f), 0);
    EXPECT_EQ(f.GetStatusText(3), "");
    // The values of the model that is gone come back neither with a display
    // switch nor in a file.
    f.Resistanse1->Click();
    f.Apparentresistivity1->Click();
    EXPECT_EQ(c.Calculated(f), 0);
    EXPECT_NE(f.SaveRefusal(Survey::saveCalculated), "");
    // The observed data stay.
    EXPECT_TRUE(f.ObservedLoaded);
    if (f.WorksheetStyle == 1) {
      EXPECT_GT(CurvePoints(*f.ObservedRhoGraph), 0);
    }

    // The next forward run shows the response of the model as it is now.
    f.SpeedButton6->Click();
    EXPECT_GT(c.Calculated(f), 0);
    EXPECT_NE(f.GetStatusText(3), "");
    CloseForm();
  }
}

TEST_F(ModelEditStateTest, TheMisfitPanelNamesWhatItShowsInPercent) {
  const struct {
    std::string File;
    bool Polarizability;
  } cases[] = {{AppTest::ExampleFile("wenner.k2d"), false},
               {std::string(KV_TESTDATA_DIR) + "/res2dinv/res2dinv-ipgeneral.dat", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    TMainForm& f = OpenForm();
    OpenThroughMenu(f, c.File);
    ASSERT_EQ(f.HasIP, c.Polarizability);
    const std::string text = f.GetStatusText(3);
    const auto [rho, eta] = DC2dBEM::Misfit();
    std::string expected = "Misfit " + Supermath2d::FloatToStrDec(1, 1, rho) + " %";
    if (c.Polarizability) expected += ", polarizability " + Supermath2d::FloatToStrDec(1, 1, eta) + " %";
    EXPECT_EQ(text.substr(0, expected.size()), expected);
    EXPECT_EQ(text.find('/'), std::string::npos) << text;
    CloseForm();
  }
  // A survey without observed data has no misfit to show.
  TMainForm& f = OpenForm();
  f.SetStatusText(3, "old");
  f.ShowMisfit("0/0");
  EXPECT_EQ(f.GetStatusText(3), "");
}

}  // namespace

}  // namespace ModelEditStateTest
