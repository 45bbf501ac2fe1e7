// What the user manual says about editing the model with the mouse, the keys of
// the main window and the display choices, checked against the window as the user
// drives it: through the model chart's own mouse events, the keys the window
// previews and the menus.

#include <cmath>
#include <string>
#include <vector>

#include <QFile>
#include <QRegularExpression>
#include <QTextDocument>

#include "app/tests/AppTestSupport.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace ManualStatementsTest {

namespace {

using AppTest::AppFixture;

constexpr uint16_t KeyShift = 16, KeyZ = 90;

// Node places only: what a drag moves and a preview must give back.
std::string NodePlaces(const TPolygonChart& Chart) {
  std::string text;
  for (const Tnode& node : Chart.ModelNodes) text += std::to_string(node.X) + " " + std::to_string(node.Depth) + "\n";
  return text;
}

class ManualStatementsTest : public AppFixture {
 protected:
  TMainForm& OpenFile(const std::string& File) {
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 900, 700);
    OpenThroughMenu(f, File);
    return f;
  }
  // The model chart drawn once, so that its axes map model points to pixels.
  static void Draw(TPolygonChart& C) { C.MakeBitmap(clWhite, TRect(0, 0, C.GetWidth(), C.GetHeight())); }
  static TPoint Pixel(TPolygonChart& C, double X, double Z) {
    return {C.BottomAxis()->ValueToPixel(X), C.LeftAxis()->ValueToPixel(Z)};
  }
  static complexM At(const TPolygonChart& C, double Fx, double Fz) {
    return {C.XMin + (C.XMax - C.XMin) * Fx, C.ZMin + (C.ZMax - C.ZMin) * Fz};
  }
  // The chart's own mouse events: a move with no button held, a click (press and
  // release) and a drag with a button held.
  static void MoveTo(TPolygonChart& C, TPoint P) { C.MouseMove({}, P.X, P.Y); }
  static void ClickAt(TPolygonChart& C, TPoint P, TMouseButton Button) {
    const TShiftStateItem held = Button == TMouseButton::mbLeft ? TShiftStateItem::ssLeft : TShiftStateItem::ssRight;
    MoveTo(C, P);
    C.MouseDown(Button, {held}, P.X, P.Y);
    C.MouseUp(Button, {}, P.X, P.Y);
  }
  static void Drag(TPolygonChart& C, TPoint From, TPoint To, TMouseButton Button) {
    const TShiftStateItem held = Button == TMouseButton::mbLeft ? TShiftStateItem::ssLeft : TShiftStateItem::ssRight;
    MoveTo(C, From);
    C.MouseDown(Button, {held}, From.X, From.Y);
    C.MouseMove({held}, (From.X + To.X) / 2, (From.Y + To.Y) / 2);
    C.MouseMove({held}, To.X, To.Y);
    C.MouseUp(Button, {}, To.X, To.Y);
  }
  // A rectangular body drawn in "Add polygon" with the mouse: left-click three
  // corners, right-click the last one.
  static void DrawBody(TMainForm& F, double X0, double X1, double Z0, double Z1) {
    TPolygonChart& c = *F.PolygonChart1;
    F.SpeedButton9->Click();
    Draw(c);
    ClickAt(c, Pixel(c, At(c, X0, Z0).x, At(c, X0, Z0).z), TMouseButton::mbLeft);
    ClickAt(c, Pixel(c, At(c, X1, Z0).x, At(c, X1, Z0).z), TMouseButton::mbLeft);
    ClickAt(c, Pixel(c, At(c, X1, Z1).x, At(c, X1, Z1).z), TMouseButton::mbLeft);
    ClickAt(c, Pixel(c, At(c, X0, Z1).x, At(c, X0, Z1).z), TMouseButton::mbRight);
  }
  static void Key(TMainForm& F, uint16_t K, bool Down) {
    uint16_t key = K;
    if (Down)
      F.FormKeyDown(&F, key, {});
    else
      F.FormKeyUp(&F, key, {});
  }
};

// "Move node": a left click picks the node, it follows the mouse with no button
// held, and the right click places it; "Add polygon" closes on a right click.
TEST_F(ManualStatementsTest, APickedNodeFollowsTheMouseUntilTheRightClickPlacesIt) {
  TMainForm& f = OpenFile(AppTest::ExampleFile("wenner.k2d"));
  TPolygonChart& c = *f.PolygonChart1;
  DrawBody(f, 0.3, 0.6, 0.2, 0.5);
  ASSERT_EQ(c.ModelPolygons.size(), 2u);
  const int32_t node = c.ModelPolygons[1][0].Nodes[1];
  const complexM corner{c.ModelNodes[static_cast<size_t>(node)].X, c.ModelNodes[static_cast<size_t>(node)].Depth};

  f.SpeedButton20->Click();  // Move node
  ClickAt(c, Pixel(c, corner.x, corner.z), TMouseButton::mbLeft);
  ASSERT_TRUE(c.EditPending);
  const complexM target = At(c, 0.7, 0.3);
  MoveTo(c, Pixel(c, target.x, target.z));
  const double pixelX = (c.XMax - c.XMin) / c.ChartRect.Width(), pixelZ = (c.ZMax - c.ZMin) / c.ChartRect.Height();
  EXPECT_NEAR(c.ModelNodes[static_cast<size_t>(node)].X, target.x, 2 * pixelX);
  EXPECT_NEAR(c.ModelNodes[static_cast<size_t>(node)].Depth, target.z, 2 * pixelZ);
  ClickAt(c, Pixel(c, target.x, target.z), TMouseButton::mbRight);
  EXPECT_FALSE(c.EditPending);
  // Placed: a mode change keeps it, UnDo takes it back.
  f.SpeedButton9->Click();
  EXPECT_NEAR(c.ModelNodes[static_cast<size_t>(node)].X, target.x, 2 * pixelX);
  f.SpeedButton8->Click();
  EXPECT_EQ(c.ModelNodes[static_cast<size_t>(node)].X, corner.x);
  EXPECT_EQ(c.ModelNodes[static_cast<size_t>(node)].Depth, corner.z);
}

// A body that follows the mouse goes back when a modifier key gives a temporary
// mode and when an inversion starts.
TEST_F(ManualStatementsTest, AnUnplacedBodyGoesBackOnAModifierKeyAndOnAnInversion) {
  TMainForm& f = OpenFile(AppTest::ExampleFile("wenner.k2d"));
  TPolygonChart& c = *f.PolygonChart1;
  DrawBody(f, 0.35, 0.6, 0.2, 0.6);
  ASSERT_EQ(c.ModelPolygons.size(), 2u);
  f.SpeedButton6->Click();
  const std::string placed = NodePlaces(c);
  for (const char* what : {"shift", "inversion"}) {
    SCOPED_TRACE(what);
    f.SpeedButton15->Click();  // Move polygon
    const complexM inside = At(c, 0.45, 0.4), elsewhere = At(c, 0.2, 0.3);
    ClickAt(c, Pixel(c, inside.x, inside.z), TMouseButton::mbLeft);
    MoveTo(c, Pixel(c, elsewhere.x, elsewhere.z));
    ASSERT_NE(NodePlaces(c), placed);
    if (std::string(what) == "shift") {
      Key(f, KeyShift, true);
      EXPECT_EQ(NodePlaces(c), placed);
      Key(f, KeyShift, false);
    } else {
      f.SpeedButton22->Click();
      EXPECT_EQ(NodePlaces(c), placed);
    }
    EXPECT_FALSE(c.EditPending);
  }
}

// Z: while zooming is on, the left button zooms (down-right) and unzooms
// (up-left), the right button scrolls, and the mouse does not edit.
TEST_F(ManualStatementsTest, WithZoomAndScrollOnTheMouseZoomsAndScrollsInsteadOfEditing) {
  TMainForm& f = OpenFile(AppTest::ExampleFile("wenner.k2d"));
  TPolygonChart& c = *f.PolygonChart1;
  f.SpeedButton9->Click();  // Add polygon
  Draw(c);
  const TRect plot = c.ChartRect;
  const double min0 = c.BottomAxis()->GetMinimum(), max0 = c.BottomAxis()->GetMaximum();
  const std::string model = NodePlaces(c);

  Key(f, KeyZ, true);
  Key(f, KeyZ, false);
  ASSERT_TRUE(c.GetAllowZoom());
  const TPoint a{plot.Left + plot.Width() / 4, plot.Top + plot.Height() / 4};
  const TPoint b{plot.Left + plot.Width() * 3 / 4, plot.Top + plot.Height() * 3 / 4};
  Drag(c, a, b, TMouseButton::mbLeft);
  const double zoomedMin = c.BottomAxis()->GetMinimum(), zoomedMax = c.BottomAxis()->GetMaximum();
  EXPECT_GT(zoomedMin, min0);
  EXPECT_LT(zoomedMax, max0);
  EXPECT_TRUE(c.DrawnOutline.empty());  // no corner was added
  Draw(c);
  Drag(c, {plot.Left + plot.Width() / 2, plot.Top + plot.Height() / 2},
       {plot.Left + plot.Width() / 4, plot.Top + plot.Height() / 2}, TMouseButton::mbRight);
  EXPECT_GT(c.BottomAxis()->GetMinimum(), zoomedMin);  // scrolled to the right
  Draw(c);
  Drag(c, b, a, TMouseButton::mbLeft);
  EXPECT_DOUBLE_EQ(c.BottomAxis()->GetMinimum(), min0);
  EXPECT_DOUBLE_EQ(c.BottomAxis()->GetMaximum(), max0);
  EXPECT_EQ(NodePlaces(c), model);
  EXPECT_TRUE(c.DrawnOutline.empty());

  // Off again: the same left click adds a corner.
  f.ZoomScroll1->Click();
  Draw(c);
  ClickAt(c, a, TMouseButton::mbLeft);
  EXPECT_EQ(c.DrawnOutline.size(), 1u);
}

// "Jointly": resistivity above and polarizability below for data with
// polarizability, the resistivity below otherwise; "Separately" goes back.
TEST_F(ManualStatementsTest, JointStyleDrawsEachQuantityInASectionOfItsOwn) {
  struct TCase {
    std::string File;
    std::string Upper, Lower;
  };
  const TCase cases[] = {
      {std::string(KV_TESTDATA_DIR) + "/res2dinv/res2dinv-ipgeneral.dat", "Apparent resistivity data",
       "Apparent polarizability data"},
      {AppTest::ExampleFile("wenner.k2d"), "", "Apparent resistivity data"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.File);
    TMainForm& f = OpenFile(t.File);
    f.SpeedButton6->Click();
    f.jointly1->Click();
    ASSERT_EQ(f.Survey.DataPlotType, 1);
    const auto title = [](TPseudoSection2d* S) {
      return S->Title()->Text()->GetCount() > 0 ? S->Title()->Text()->Get(0) : std::string();
    };
    if (!t.Upper.empty()) {
      EXPECT_EQ(title(f.PseudoSection2d1), t.Upper);
    }
    EXPECT_EQ(title(f.PseudoSection2d2), t.Lower);
    EXPECT_FALSE(f.PseudoSection1->GetEnabled());
    f.Ononeplot1->Click();
    EXPECT_EQ(f.Survey.DataPlotType, 0);
    EXPECT_EQ(title(f.PseudoSection2d1), "Observed apparent resistivity data");
    EXPECT_EQ(title(f.PseudoSection2d2), "Calculated apparent resistivity data");
    CloseForm();
  }
}

// What the next start keeps of the display: the Data menu's choices between
// resistivity and resistance, pseudo-sections and curves and the two kinds of
// curves; not the lower section's choice, the worksheet style or "Display".
TEST_F(ManualStatementsTest, TheNextStartKeepsTheDataChoicesButNotStyleThinningOrLowerSection) {
  TMainForm& f = OpenFile(AppTest::ExampleFile("wenner.k2d"));
  f.Resistanse1->Click();
  f.Datamisfit1->Click();
  f.Graphicsplot1->Click();
  f.IsoSource1->Click();  // offered with curves only
  Seam.AnswerInput(std::string("3"));
  f.Displayevery1->Click();
  f.CPP1->Click();
  f.jointly1->Click();
  ASSERT_EQ(f.DisplayEvery, 3);
  ASSERT_FALSE(f.DisplayFilters[0]);
  ASSERT_EQ(f.AddDataType, 1);
  ASSERT_TRUE(QueryClose());
  CloseForm();
  Registry::ReloadStore();
  TMainForm& g = OpenForm();
  EXPECT_EQ(g.DataType, 1);
  EXPECT_EQ(g.Survey.DataPlotType, 1);
  EXPECT_EQ(g.Survey.graphicstype, 1);
  EXPECT_EQ(g.AddDataType, 0);
  EXPECT_EQ(g.WorksheetStyle, 0);
  EXPECT_EQ(g.DisplayEvery, 1);
  EXPECT_TRUE(g.DisplayFilters[0]);
}

// The manual reaches "Help" > "Context" whole: the help document is its Markdown
// read by Qt's text document, where text that reads as markup (a bare "<file>")
// would swallow everything after it.
TEST(ManualDocument, EveryPartOfTheManualReachesTheHelpDocument) {
  QFile in(QStringLiteral(KV_SOURCE_DIR "/docs/KelmVev2Er.md"));
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QString markdown = QString::fromUtf8(in.readAll());
  QTextDocument document;
  document.setMarkdown(markdown);
  const QString plain = document.toPlainText();
  EXPECT_TRUE(plain.contains(QStringLiteral("\"Save changes to <file>?\"")));
  // Every heading and the last words of the manual are there.
  const QRegularExpression heading(QStringLiteral("^#+ (.+)$"), QRegularExpression::MultilineOption);
  int headings = 0;
  for (auto it = heading.globalMatch(markdown); it.hasNext(); ++headings) {
    const QString title = it.next().captured(1);
    EXPECT_TRUE(plain.contains(title)) << title.toStdString();
  }
  EXPECT_GE(headings, 8);
  EXPECT_TRUE(plain.contains(QStringLiteral("a message names the file and its folder.")));
}

}  // namespace

}  // namespace ManualStatementsTest
