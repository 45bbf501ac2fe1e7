// The model as the main window edits, undoes and saves it: undo gives back each
// earlier model exactly, and neither an edit nor a saved project ever holds a
// polygon running from a node to another at the same place.

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/bsetupun.h"
#include "app/tests/AppTestSupport.h"
#include "chart/series/Series.h"
#include "platform/ui/Menus.h"
#include "testsupport/TestData.h"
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
  // A double click on the body under model point X, Z (fractions of the model's width
  // and depth); its dialog gets the resistivity, "Apply", "Close".
  void SetBodyResistivity(TMainForm& F, double X, double Z, int32_t Body, const std::string& Value) {
    TPolygonChart& chart = *F.PolygonChart1;
    const double x = chart.XMin + (chart.XMax - chart.XMin) * X, z = chart.ZMin + (chart.ZMax - chart.ZMin) * Z;
    const int32_t px = chart.GetSeries(0)->XValueToPixel(x), py = chart.GetSeries(0)->YValueToPixel(z);
    chart.OnMouseMove({}, px, py);
    chart.OnMouseDown(TMouseButton::mbLeft, {}, px, py);
    Seam.AnswerModal([Body, Value](TForm& form) {
      auto& d = dynamic_cast<TBsetup&>(form);
      EXPECT_EQ(d.Body, Body);
      d.Edit1->SetText(Value);
      d.Button3->Click();
      d.Button4->Click();
      return d.GetModalResult();
    });
    chart.OnDblClick();
  }
  // Ctrl+Z as the keyboard gives it: Ctrl down, Z with Ctrl, Ctrl up.
  static void CtrlZ(TMainForm& F) {
    constexpr uint16_t KeyCtrl = 17, KeyZ = 90;
    uint16_t key = KeyCtrl;
    F.FormKeyDown(&F, key, {TShiftStateItem::ssCtrl});
    key = KeyZ;
    F.FormKeyDown(&F, key, {TShiftStateItem::ssCtrl});
    key = KeyCtrl;
    F.FormKeyUp(&F, key, {});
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

// The mouse as the window hands it to the model chart: a move to pixel P, a press and
// a release of Button there.
struct TPixel {
  int32_t X = 0, Y = 0;
};
TPixel PixelOf(TPolygonChart& Chart, double X, double Z) {
  return {Chart.GetSeries(0)->XValueToPixel(X), Chart.GetSeries(0)->YValueToPixel(Z)};
}
void MouseTo(TPolygonChart& Chart, TPixel P) { Chart.OnMouseMove({}, P.X, P.Y); }
void MouseClick(TPolygonChart& Chart, TPixel P, TMouseButton Button) {
  MouseTo(Chart, P);
  Chart.OnMouseDown(Button, {}, P.X, P.Y);
  Chart.OnMouseUp(Button, {}, P.X, P.Y);
}
// The model point under pixel P, as the chart reads the mouse.
complexM PointOf(TPolygonChart& Chart, TPixel P) {
  return {Chart.GetSeries(0)->PixelToXValue(P.X), Chart.GetSeries(0)->PixelToYValue(P.Y)};
}

// "Couple nodes" aimed at an edge a few pixels from its corner, where a new node on
// the edge would make edges cross: the mark shows the corner, the right click couples
// onto it, and Ctrl+Z gives the model back. Where neither the point aimed at nor a
// corner can take the node, the mark shows nothing and the status bar says why.
TEST_F(ModelEditStateTest, CoupleNodesNearACornerCouplesOntoItOrSaysWhyNot) {
  TMainForm& f = OpenWithModel();
  TPolygonChart& chart = *f.PolygonChart1;
  const TRect& plot = chart.ChartRect;
  auto at = [&](double Across, double Down) {
    return TPixel{plot.Left + static_cast<int32_t>((plot.Right - plot.Left) * Across),
                  plot.Top + static_cast<int32_t>((plot.Bottom - plot.Top) * Down)};
  };
  // Two bodies drawn with the mouse: an upper one, and a lower one to the right and
  // below it, whose top-left corner is the first node to couple.
  auto draw = [&](TPixel TopLeft, TPixel BottomRight) {
    f.SpeedButton9->Click();
    MouseClick(chart, TopLeft, TMouseButton::mbLeft);
    MouseClick(chart, {BottomRight.X, TopLeft.Y}, TMouseButton::mbLeft);
    MouseClick(chart, BottomRight, TMouseButton::mbLeft);
    MouseClick(chart, {TopLeft.X, BottomRight.Y}, TMouseButton::mbRight);
  };
  const TPixel upperTopLeft = at(0.30, 0.20), upperBottomRight = at(0.45, 0.40);
  const TPixel lowerTopLeft = at(0.35, 0.55), lowerBottomRight = at(0.50, 0.75);
  draw(upperTopLeft, upperBottomRight);
  const std::string oneBody = ModelState(chart.ModelPolygons, chart.ModelNodes);
  draw(lowerTopLeft, lowerBottomRight);
  ASSERT_EQ(chart.ModelPolygons.size(), 3u);
  const TPixel corner{upperTopLeft.X, upperBottomRight.Y};  // the upper body's bottom-left corner
  f.SpeedButton19->Click();
  const std::string help = f.GetStatusText(5);
  const size_t nodes = chart.ModelNodes.size();

  // The middle of the upper body's left edge: the lower body's top edge would cut
  // through the upper body, and no corner is near.
  const std::string before = ModelState(chart.ModelPolygons, chart.ModelNodes);
  MouseClick(chart, lowerTopLeft, TMouseButton::mbLeft);
  ASSERT_GE(chart.PickNodeA, 0);
  const TPixel middle{upperTopLeft.X, (upperTopLeft.Y + upperBottomRight.Y) / 2};
  MouseTo(chart, middle);
  EXPECT_TRUE(chart.OutlinePoints.empty()) << "the mark promises a coupling the click refuses";
  MouseClick(chart, middle, TMouseButton::mbRight);
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), before);
  // The place named is the point on the edge.
  const double edgeX = PointOf(chart, upperTopLeft).x, aimedZ = PointOf(chart, middle).z;
  EXPECT_EQ(f.GetStatusText(5).rfind("Not coupled at x " + Supermath2d::detail::FixedText(edgeX, 1) + " m, " +
                                         Supermath2d::detail::FixedText(aimedZ, 1) +
                                         " m deep: its edges would cross the body of ",
                                     0),
            0u)
      << f.GetStatusText(5);
  EXPECT_EQ(chart.PickNodeA, -1);

  // Six pixels above that corner on the same edge: a node there would make edges
  // cross as well; the corner is within the snap distance and takes the coupling.
  const TPixel nearCorner{corner.X, corner.Y - 6};
  MouseClick(chart, lowerTopLeft, TMouseButton::mbLeft);
  ASSERT_GE(chart.PickNodeA, 0);
  MouseTo(chart, nearCorner);
  ASSERT_EQ(chart.OutlinePoints.size(), 1u) << "the mark shows the corner alone";
  const complexM cornerPoint = chart.OutlinePoints[0];
  EXPECT_EQ(PixelOf(chart, cornerPoint.x, cornerPoint.z).X, corner.X);
  EXPECT_EQ(PixelOf(chart, cornerPoint.x, cornerPoint.z).Y, corner.Y);
  MouseClick(chart, nearCorner, TMouseButton::mbRight);
  EXPECT_EQ(chart.ModelNodes.size(), nodes - 1);
  ASSERT_EQ(chart.ModelPolygons.size(), 2u) << "the two bodies become one";
  EXPECT_EQ(chart.ModelPolygons[1].size(), 2u);
  for (const Polygon& p : chart.ModelPolygons[1]) {
    const bool usesCorner = std::any_of(p.Nodes.begin(), p.Nodes.end(), [&](int32_t n) {
      const Tnode& node = chart.ModelNodes[static_cast<size_t>(n)];
      return node.X == cornerPoint.x && node.Depth == cornerPoint.z;
    });
    EXPECT_TRUE(usesCorner);
  }
  EXPECT_EQ(RepeatedNodes(chart.ModelPolygons, chart.ModelNodes), 0);
  EXPECT_EQ(f.GetStatusText(5), help) << "the mode's help is back after a change";

  // Ctrl+Z gives back the two bodies as they were, the refused clicks left no step
  // behind, and the next Ctrl+Z takes the lower body away.
  CtrlZ(f);
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), before);
  // An undo after a refusal brings the help back as well.
  MouseClick(chart, lowerTopLeft, TMouseButton::mbLeft);
  MouseClick(chart, middle, TMouseButton::mbRight);
  ASSERT_NE(f.GetStatusText(5), help);
  CtrlZ(f);
  EXPECT_EQ(f.GetStatusText(5), help);
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), oneBody);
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

  SetBodyResistivity(f, 0.3, 0.25, 1, "777");
  const std::vector<double> edited = BodyResistivities(chart);
  ASSERT_EQ(edited[0], 777.0);
  const std::string places = ModelState(chart.ModelPolygons, chart.ModelNodes);

  Seam.AnswerMessage(mrOk);  // the inversion's closing message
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
  CtrlZ(f);
  EXPECT_EQ(BodyResistivities(chart), edited);
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), places);

  // Ctrl+Shift+Z is no second undo key: nothing changes.
  const auto key = [&f](uint16_t Key, TShiftState Shift) { f.FormKeyDown(&f, Key, Shift); };
  const auto release = [&f](uint16_t Key) { f.FormKeyUp(&f, Key, {}); };
  constexpr uint16_t KeyShift = 16, KeyCtrl = 17, KeyZ = 90;
  key(KeyCtrl, {TShiftStateItem::ssCtrl});
  key(KeyShift, {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift});
  key(KeyZ, {TShiftStateItem::ssCtrl, TShiftStateItem::ssShift});
  release(KeyShift);
  release(KeyCtrl);
  EXPECT_EQ(BodyResistivities(chart), edited);

  // The next Ctrl+Z takes back the dialog's value.
  CtrlZ(f);
  EXPECT_EQ(BodyResistivities(chart), drawn);
  EXPECT_EQ(ModelState(chart.ModelPolygons, chart.ModelNodes), places);
  // The body dialog lives with the application; it goes with this test.
  if (bsetupun::Bsetup) bsetupun::Bsetup->Free();
}

// Four bodies, an inversion, one body's value set, a second inversion: each Ctrl+Z
// steps back over one thing the user saw, and the first inversion's result is one of
// them, not lost to the values typed before it.
TEST_F(ModelEditStateTest, UndoAfterAnEditThatFollowedAnInversionComesBackToThatInversion) {
  TMainForm& f = OpenWithModel();
  TPolygonChart& chart = *f.PolygonChart1;
  for (double left : {0.1, 0.3, 0.5, 0.7}) DrawRectangle(f, left, left + 0.15, 0.1, 0.4);
  ASSERT_EQ(chart.ModelPolygons.size(), 5u);
  const std::vector<double> drawn = BodyResistivities(chart);

  Seam.AnswerMessage(mrOk);  // the inversion's closing message
  f.SpeedButton22->Click();
  const std::vector<double> inverted = BodyResistivities(chart);
  ASSERT_NE(inverted, drawn);
  SetBodyResistivity(f, 0.575, 0.25, 3, "1500");
  std::vector<double> edited = inverted;
  edited[2] = 1500.0;
  ASSERT_EQ(BodyResistivities(chart), edited);
  Seam.AnswerMessage(mrOk);  // the inversion's closing message
  f.SpeedButton22->Click();
  ASSERT_NE(BodyResistivities(chart), edited);

  const struct {
    const char* Name;
    const std::vector<double>& Values;
  } steps[] = {{"the model the second inversion started from", edited},
               {"the first inversion's result", inverted},
               {"the bodies as drawn", drawn}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.Name);
    CtrlZ(f);
    EXPECT_EQ(BodyResistivities(chart), step.Values);
  }
  if (bsetupun::Bsetup) bsetupun::Bsetup->Free();
}

// A body drawn after a save and undone again leaves the model as saved: closing asks
// nothing. Drawn again, it asks.
// Move polygon, then a Delete node the triangle refuses (it would keep two nodes): the
// refusal is said, and the next Ctrl+Z takes back the move, the last change on screen.
TEST_F(ModelEditStateTest, ARefusedEditCostsNoCtrlZ) {
  TMainForm& f = OpenWithModel();
  TPolygonChart& chart = *f.PolygonChart1;
  auto at = [&](double X, double Z) {
    return complexM{chart.XMin + (chart.XMax - chart.XMin) * X, chart.ZMin + (chart.ZMax - chart.ZMin) * Z};
  };
  f.SpeedButton9->Click();
  Click(chart, at(0.3, 0.3).x, at(0.3, 0.3).z, false);
  Click(chart, at(0.5, 0.3).x, at(0.5, 0.3).z, false);
  Click(chart, at(0.4, 0.6).x, at(0.4, 0.6).z, true);
  ASSERT_EQ(chart.ModelPolygons.size(), 2u);
  const std::string drawn = chart.ModelStateText();
  f.SpeedButton15->Click();
  Click(chart, at(0.4, 0.4).x, at(0.4, 0.4).z, false);
  Click(chart, at(0.45, 0.45).x, at(0.45, 0.45).z, true);
  const std::string moved = chart.ModelStateText();
  ASSERT_NE(moved, drawn);
  f.SpeedButton17->Click();
  Click(chart, at(0.45, 0.65).x, at(0.45, 0.65).z, true);  // the apex, moved with its body
  EXPECT_EQ(chart.ModelStateText(), moved);
  EXPECT_NE(f.GetStatusText(5).find("Not deleted: the node at x "), std::string::npos) << f.GetStatusText(5);
  CtrlZ(f);
  EXPECT_EQ(chart.ModelStateText(), drawn);
}

TEST_F(ModelEditStateTest, UndoBackToTheSavedModelLeavesNothingToSave) {
  TMainForm& f = OpenWithModel();
  DrawRectangle(f, 0.2, 0.4, 0.1, 0.4);
  Seam.AnswerFileDialog(TFileDialogResult{{(Dir / "project.k2d").string()}, Survey::saveProject});
  f.SpeedButton2->Click();
  ASSERT_TRUE(fs::exists(Dir / "project.k2d"));
  DrawRectangle(f, 0.6, 0.8, 0.1, 0.4);
  ASSERT_TRUE(f.ModelChanged);
  CtrlZ(f);
  EXPECT_TRUE(QueryClose());
  DrawRectangle(f, 0.6, 0.8, 0.1, 0.4);
  Seam.AnswerMessage(mrCancel);
  EXPECT_FALSE(QueryClose());
  EXPECT_EQ(Seam.Prompts().back().Text, "Save changes to project.k2d?");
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
               {TestData::File("res2dinv/res2dinv-ipgeneral.dat"), true}};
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
  f.ShowMisfit(DC2dBEM::TFitReport{});
  EXPECT_EQ(f.GetStatusText(3), "");
}

// The misfit counts the measurements in use: data that the model fits to the last
// digits of the computation read 0, a measurement switched off in the electrode editor
// counts neither in the panel nor in the inversion's closing message, and with none in
// use the panel says so.
TEST_F(ModelEditStateTest, TheMisfitCountsTheMeasurementsInUse) {
  const struct {
    const char* Name;
    bool FirstOffAndFarOff;
    bool AllOff;
    std::string Shown;
  } cases[] = {{"every measurement fits", false, false, "Misfit 0 %"},
               {"the one that does not fit is switched off", true, false, "Misfit 0 %"},
               {"every measurement switched off", false, true, "Misfit: no measurement in use"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TMainForm& f = OpenWithModel();
    DrawRectangle(f);
    f.SpeedButton6->Click();
    // Observed data that the model's own response matches but for the last digits.
    for (osource& source : f.Survey.Asource)
      for (size_t k = 0; k < source.RhoA.size(); ++k) {
        source.RhoA[k] = source.RhoACalc[k] * (1.0 + 1e-13);
        if (c.AllOff) source.Enabled[k] = 0;
      }
    if (c.FirstOffAndFarOff) {
      f.Survey.Asource[0].RhoA[0] *= 2.0;
      f.Survey.Asource[0].Enabled[0] = 0;
    }
    f.SpeedButton6->Click();
    EXPECT_EQ(f.GetStatusText(3).substr(0, c.Shown.size()), c.Shown) << f.GetStatusText(3);
    if (c.FirstOffAndFarOff) {
      Seam.AnswerMessage(mrOk);  // the inversion's closing message
      f.SpeedButton22->Click();
      const std::string ended = f.GetStatusText(3);
      EXPECT_NE(ended.find("Misfit 0 %"), std::string::npos) << ended;
    }
    CloseForm();
  }
}

// The model chart's axes show the model's bounds: limits typed in the axis editor move
// the bounds as an edit of the model would (undone by Ctrl+Z, asked for at close), and
// limits beyond the positions the readers take, or a logarithmic scale, are refused
// with the reason, the model and its axes as they were.
TEST_F(ModelEditStateTest, LimitsTypedForTheModelsAxisAreAModelEditOrRefused) {
  TMainForm& f = OpenWithModel();
  TPolygonChart& chart = *f.PolygonChart1;
  TChartAxis& bottom = *chart.BottomAxis();
  const double xMin = chart.XMin, xMax = chart.XMax;
  const std::string saved = f.ModelState();
  // The axis editor of the bottom axis, opened from the axis menu, with what Edit does to the axis.
  const auto editAxis = [&](const std::function<void(TChartAxis&)>& Edit) {
    Seam.AnswerPopupItem("Options");
    // The answer runs after this call has returned: it keeps its own copy of Edit.
    Seam.AnswerModal([&bottom, Edit](TForm&) {
      Edit(bottom);
      return mrOk;
    });
  };
  struct TCase {
    const char* Name;
    std::function<void(TChartAxis&)> Edit;
    const char* Reason;
  };
  const TCase refused[] = {
      {"beyond the readers' positions", [](TChartAxis& A) { A.SetMinMax(-1e9, 1e9); },
       "The model's bounds were not moved: position -1e+09 is beyond 1e+07 m."},
      {"logarithmic", [](TChartAxis& A) {
         A.SetMinMax(0.5, 46);
         A.SetLogarithmic(true);
       },
       "The model section's axes show metres on a linear scale: a logarithmic scale is refused."},
  };
  for (const TCase& c : refused) {
    SCOPED_TRACE(c.Name);
    editAxis(c.Edit);
    Seam.AnswerMessage(mrOk);
    chart.AxisPopup(&bottom);
    ASSERT_EQ(Seam.Pending(), 0u);
    EXPECT_EQ(Seam.Prompts().back().Text, c.Reason);
    EXPECT_EQ(chart.XMin, xMin);
    EXPECT_EQ(chart.XMax, xMax);
    EXPECT_EQ(bottom.GetMinimum(), xMin);
    EXPECT_EQ(bottom.GetMaximum(), xMax);
    EXPECT_FALSE(bottom.GetLogarithmic());
    EXPECT_EQ(f.ModelState(), saved);
  }
  EXPECT_TRUE(QueryClose());

  editAxis([&](TChartAxis& A) { A.SetMinMax(xMin - 20, xMax); });
  chart.AxisPopup(&bottom);
  ASSERT_EQ(chart.XMin, xMin - 20);
  EXPECT_TRUE(f.ModelChanged);
  Seam.AnswerMessage(mrCancel);
  EXPECT_FALSE(QueryClose());
  EXPECT_EQ(Seam.Prompts().back().Text, "Save changes to wenner.k2d?");
  CtrlZ(f);
  EXPECT_EQ(chart.XMin, xMin);
  EXPECT_EQ(bottom.GetMinimum(), xMin);
  EXPECT_EQ(f.PseudoSection2d1->BottomAxis()->GetMinimum(), xMin);
  EXPECT_EQ(f.ModelState(), saved);
  EXPECT_TRUE(QueryClose());

  // Limits through a body: the frame keeps holding it, and the user hears why.
  DrawRectangle(f, 0.2, 0.4, 0.1, 0.4);
  const std::string drawn = f.ModelState();
  editAxis([&](TChartAxis& A) { A.SetMinMax(xMin + 0.3 * (xMax - xMin), xMax); });
  Seam.AnswerMessage(mrOk);
  chart.AxisPopup(&bottom);
  ASSERT_EQ(Seam.Pending(), 0u);
  EXPECT_EQ(Seam.Prompts().back().Text.rfind("The model's bounds were not moved: its bodies reach from ", 0), 0u)
      << Seam.Prompts().back().Text;
  EXPECT_EQ(bottom.GetMinimum(), xMin);
  EXPECT_EQ(f.ModelState(), drawn);
}

}  // namespace

}  // namespace ModelEditStateTest
