// What the user manual says about editing the model with the mouse, the keys of
// the main window, the display choices, level files and the colour table, and
// gravity and magnetic data, checked against the window as the user drives it:
// through the charts' own mouse events, the keys the window previews, the menus and
// the dialogs.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>

#include "app/PseudoSetup.h"
#include "app/tests/AppTestSupport.h"
#include "chart/series/Series.h"
#include "controls/abcbtn.h"
#include "controls/abcedtop.h"
#include "controls/abcsplit.h"
#include "platform/rtl/SysUtils.h"
#include "testsupport/TestData.h"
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
      Seam.AnswerMessage(mrOk);  // the inversion's closing message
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
      {TestData::File("res2dinv/res2dinv-ipgeneral.dat"), "Apparent resistivity data",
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

std::string ReadAll(const std::string& File) {
  std::string bytes;
  EXPECT_TRUE(Supermath2d::ReadFileBytes(File, bytes)) << File;
  return bytes;
}

std::string Number(double V) {
  char text[64];
  const auto r = std::to_chars(text, text + sizeof text, V, std::chars_format::fixed, 3);
  return std::string(text, r.ptr);
}

// Pixels of exactly this colour in the chart as its window draws it.
int32_t PixelsOf(TChart& Chart, TColor Color) {
  const auto bitmap = Chart.MakeBitmap(clWhite, TRect(0, 0, Chart.GetWidth(), Chart.GetHeight()));
  const QImage& image = bitmap->Image();
  const QRgb wanted = qRgb(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
  int32_t count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) ++count;
  return count;
}

// The colour table that every build puts beside the program is the one in the
// sources, and it holds the names the manual lists.
TEST(ManualColourTable, TheProgramFolderHoldsTheColourTableWithTheNamesTheManualLists) {
  const std::string shipped = SysUtils::ExtractFilePath(Application->ExeName()) + "attrib.ini";
  ASSERT_TRUE(SysUtils::FileExists(shipped)) << shipped;
  EXPECT_EQ(ReadAll(shipped), ReadAll(std::string(KV_SOURCE_DIR) + "/app/attrib.ini"));

  const std::string manual = ReadAll(std::string(KV_SOURCE_DIR) + "/docs/KelmVev2Er.md");
  const std::string intro = "It comes with these\nnames: ";
  const size_t from = manual.find(intro);
  ASSERT_NE(from, std::string::npos);
  std::string list = manual.substr(from + intro.size(), manual.find('.', from) - from - intro.size());
  std::replace(list.begin(), list.end(), '\n', ' ');
  std::vector<std::string> listed;
  for (size_t start = 0; start <= list.size();) {
    const size_t comma = std::min(list.find(", ", start), list.size());
    listed.push_back(list.substr(start, comma - start));
    start = comma + 2;
  }
  std::vector<cref> names;
  ASSERT_TRUE(ContourLevels::ReadColorNames(shipped, names));
  std::vector<std::string> table;
  for (const cref& name : names) table.push_back(name.name);
  EXPECT_EQ(listed, table);
}

// "Setup" of a data section offers the level file while the colour table lies beside
// the program; the file's levels and colours, named as the manual says, apply to the
// observed data; an emptied file field goes back to even levels; the calculated data
// keep even levels over the observed range.
TEST_F(ManualStatementsTest, ALevelFileChosenInTheSectionSetupGivesTheObservedDataItsLevelsAndColours) {
  TMainForm& f = OpenFile(AppTest::ExampleFile("wenner.k2d"));
  f.SpeedButton6->Click();
  TPseudoSection2d& upper = *f.PseudoSection2d1;
  TPseudoSection2d& lower = *f.PseudoSection2d2;
  ASSERT_TRUE(upper.ColorNamesFound);
  ASSERT_TRUE(lower.ColorNamesFound);
  ASSERT_EQ(upper.LevNum, 15);

  const double lo = upper.DataMin, hi = upper.DataMax;
  const double levels[3] = {lo + 0.3 * (hi - lo), lo + 0.5 * (hi - lo), lo + 0.7 * (hi - lo)};
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_manual_levels_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "wenner.lvl").string();
  // Out of order, a quoted name, a name with "_", R G B numbers and a line that is no level.
  std::ofstream(file, std::ios::binary) << "Levels of the Wenner line\nvalue flag isoline - - band -\n"
                                        << Number(levels[2]) << " 1 R0G0B0 1 0 R255G128B0 White\n"
                                        << Number(levels[0]) << " 1 Black 1 0 \"Dark blue\" White\n"
                                        << "not-a-level 1 Black 1 0 Black White\n"
                                        << Number(levels[1]) << "\t0\t\"Light grey\" 1 0 Sea_green White\n";
  const TColor darkBlue = 0x8B0000, seaGreen = 0x578B2E, orange = 0x0080FF, lightGrey = 0xC0C0C0;

  // A double click on the margin of the calculated section opens the upper one's menu.
  for (TChart* chart : {static_cast<TChart*>(&upper), static_cast<TChart*>(&lower)})
    chart->MakeBitmap(clWhite, TRect(0, 0, chart->GetWidth(), chart->GetHeight()));
  lower.OnMouseMove({}, 2, lower.ChartRect.Top + 5);
  ASSERT_NE(lower.MouseZone, 0);
  Seam.AnswerPopupItem("Setup");
  Seam.AnswerModal([&](TForm& Form) {
    auto& d = dynamic_cast<TPseudosetupForm&>(Form);
    EXPECT_EQ(d.View(), &upper);
    EXPECT_TRUE(d.abcFileOpenEdit1->GetVisible());
    Seam.AnswerFileDialog(TFileDialogResult{{file}, 1});
    uint16_t key = VK_RETURN;
    d.abcFileOpenEdit1->KeyDown(key, {});
    EXPECT_EQ(upper.LevelFile, file);
    Seam.AnswerMessage(mrOk);  // the line that is no level
    d.abcPicBtn3->Click();
    EXPECT_EQ(d.PSLevNum->GetValue(), 3);
    EXPECT_EQ(upper.IsolineColors, (std::vector<TColor>{clBlack, lightGrey, clBlack}));
    // Emptied, the field gives even levels again; the file once more for what follows.
    d.abcFileOpenEdit1->SetText("");
    d.abcPicBtn3->Click();
    EXPECT_TRUE(upper.LevelFile.empty());
    EXPECT_EQ(upper.FillColors.size(), 4u);
    EXPECT_EQ(std::count(upper.FillColors.begin(), upper.FillColors.end(), darkBlue), 0);
    d.abcFileOpenEdit1->SetText(file);
    Seam.AnswerMessage(mrOk);
    d.abcPicBtn3->Click();
    d.abcPicBtn4->Click();
    return d.GetModalResult();
  });
  lower.OnDblClick();
  ASSERT_EQ(Seam.Pending(), 0u);
  const std::string skipped = Seam.Prompts().back().Text;
  EXPECT_NE(skipped.find("line 5"), std::string::npos) << skipped;

  ASSERT_EQ(upper.Levels.size(), 3u);
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(upper.Levels[k], levels[k], 0.001) << k;
  EXPECT_EQ(upper.FillColors, (std::vector<TColor>{darkBlue, seaGreen, orange, orange}));
  EXPECT_EQ(upper.IsolineColors, (std::vector<TColor>{clBlack, lightGrey, clBlack}));
  EXPECT_EQ(upper.LevelLineFlags, (arofboolM{1, 0, 1}));
  EXPECT_GT(PixelsOf(upper, darkBlue), 0);

  // The calculated data: as many levels, evenly spaced over the observed range.
  EXPECT_TRUE(lower.LevelFile.empty());
  EXPECT_EQ(lower.LevelMin, lo);
  EXPECT_EQ(lower.LevelMax, hi);
  ASSERT_EQ(lower.Levels.size(), 3u);
  EXPECT_EQ(lower.FillColors.size(), 4u);
  EXPECT_EQ(std::count(lower.FillColors.begin(), lower.FillColors.end(), darkBlue), 0);
  EXPECT_EQ(PixelsOf(lower, darkBlue), 0);
  // The dialog is the application's; it goes before the toolkit does.
  if (PseudoSetup::PseudosetupForm) PseudoSetup::PseudosetupForm->Free();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// A file of the temporary folder with the text given.
std::string WriteTemporary(const std::string& Name, const std::string& Text) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kv_manual_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string file = (dir / Name).string();
  std::ofstream(file, std::ios::binary) << Text;
  return file;
}

std::vector<std::array<double, 3>> Stations(const ttdata& Data) {
  std::vector<std::array<double, 3>> stations;
  for (const tdata& s : Data) stations.push_back({s.Position, s.Observed, s.Level});
  return stations;
}

// The blocks of a pgm file, their keywords anywhere in a line and in any letter
// case, the columns of each block, and the levels with and without a ground line.
TEST_F(ManualStatementsTest, APgmFileReadsAsTheManualDescribesIt) {
  using TStations = std::vector<std::array<double, 3>>;
  struct TCase {
    const char* Name;
    std::string Text;
    TStations Grav, Mag;
    GravMag::TMagField Field;
    bool Message;  // a skipped line or a station below the ground is told
  };
  TMainForm& f = OpenFile(AppTest::ExampleFile("wenner.k2d"));
  // Whole metres, so that the numbers written read back as they are.
  const double x0 = std::floor(f.PolygonChart1->XMin), x1 = std::ceil(f.PolygonChart1->XMax), mid = 0.5 * (x0 + x1);
  const std::string ground = Number(x0) + " 100\n" + Number(x1) + " 90\n";
  const TCase cases[] = {
      {"any order, any case, tabs and commas, the last line of four numbers",
       "START_CONFIG\n10 0 0 100\n60 10 40 50000\nEND_CONFIG\nStart_D Mag\n20\t5,5\t-1\n10 4 -1\n12 7\n"
       "end_d mag\nstart_d grav\n15 0,25 -1\nEnd_D Grav\n",
       {{15, 0.25, -1}}, {{10, 4, -1}, {20, 5.5, -1}}, {60, 10, 40, 50000}, true},
      {"elevations below the highest ground point",
       "start_d grav\n" + Number(x0) + " 0.1 101\nend_d grav\nstart_topo\n" + ground + "end_topo\n",
       {{x0, 0.1, -1}}, {}, {60, 10, 40, 50000}, false},
      {"\"#\": depths below the ground at the station",
       "start_topo #\n" + ground + "end_topo\nstart_d grav\n" + Number(mid) + " 0.1 -2\nend_d grav\n",
       {{mid, 0.1, 3}}, {}, {60, 10, 40, 50000}, false},
      {"a station below the ground leaves the levels as read",
       "start_d grav\n" + Number(x0) + " 0.1 101\n" + Number(mid) + " 0.2 94\nend_d grav\nstart_topo\n" + ground +
           "end_topo\n",
       {{x0, 0.1, 101}, {mid, 0.2, 94}}, {}, {60, 10, 40, 50000}, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Seam.AnswerFileDialog(TFileDialogResult{{WriteTemporary("profile.pgm", c.Text)}, 1});
    if (c.Message) Seam.AnswerMessage(mrOk);
    f.Addgravimagneticdata1->Click();
    ASSERT_EQ(Seam.Pending(), 0u);
    ASSERT_TRUE(f.HasGravMagData);
    EXPECT_EQ(f.GravMag.HasGravData, !c.Grav.empty());
    EXPECT_EQ(f.GravMag.HasMagData, !c.Mag.empty());
    if (!c.Grav.empty()) {
      EXPECT_EQ(Stations(f.GravMag.GravData), c.Grav);
    }
    if (!c.Mag.empty()) {
      EXPECT_EQ(Stations(f.GravMag.MagData), c.Mag);
    }
    EXPECT_EQ(f.GravMag.MagInclination, c.Field.Inclination);
    EXPECT_EQ(f.GravMag.MagAzimuth1, c.Field.Azimuth1);
    EXPECT_EQ(f.GravMag.MagAzimuth2, c.Field.Azimuth2);
    EXPECT_EQ(f.GravMag.MagFieldIntensity, c.Field.Intensity);
    EXPECT_EQ(f.Series1->Count(), static_cast<int32_t>(c.Grav.size()));
    EXPECT_EQ(f.Series3->Count(), static_cast<int32_t>(c.Mag.size()));
  }
}

// Observed curves solid, calculated ones dotted, gravity red on the left axis and
// magnetics blue on the right one, no misfit number; the densities are saved with
// the model, the gravity and magnetic data are not, and opening a file removes them.
TEST_F(ManualStatementsTest, GravityAndMagneticCurvesShowTheFitAndOnlyTheModelIsSaved) {
  TMainForm& f = OpenFile(AppTest::ExampleFile("wenner.k2d"));
  TPolygonChart& c = *f.PolygonChart1;
  const double w = c.XMax - c.XMin, h = c.ZMax - c.ZMin;
  Polygon& body = AppTest::AddRectangle(c, 1, c.XMin + 0.4 * w, c.ZMin + 0.2 * h, c.XMin + 0.6 * w, c.ZMin + 0.5 * h);
  body.Props[Polygons::PropDensity] = PropValue(0.3);
  body.Props[Polygons::PropSusceptibility] = PropValue(500.0);
  c.RedrawModel();
  f.SpeedButton6->Click();
  const std::string misfit = f.GetStatusText(3);
  std::string pgm = "start_d grav\n", mag = "start_d mag\n";
  for (int k = 0; k <= 20; ++k) {
    const std::string x = Number(c.XMin + w * k / 20.0);
    pgm += x + " 0.05 -1\n";
    mag += x + " 10 -1\n";
  }
  pgm += "end_d grav\n" + mag + "end_d mag\nstart_config\n60 0 0 50000\nend_config\n";
  Seam.AnswerFileDialog(TFileDialogResult{{WriteTemporary("profile.pgm", pgm)}, 1});
  f.Addgravimagneticdata1->Click();
  ASSERT_TRUE(f.HasGravMagData);
  f.Chart1DblClick();

  struct TCurve {
    TLineSeries* Series;
    TPenStyle Style;
    TColor Color;
    TVertAxis Axis;
  };
  for (const TCurve& curve : {TCurve{f.Series1, psSolid, clRed, TVertAxis::aLeftAxis},
                              TCurve{f.Series2, psDot, clRed, TVertAxis::aLeftAxis},
                              TCurve{f.Series3, psSolid, clBlue, TVertAxis::aRightAxis},
                              TCurve{f.Series4, psDot, clBlue, TVertAxis::aRightAxis}}) {
    SCOPED_TRACE(curve.Series->GetName());
    EXPECT_EQ(curve.Series->Count(), 21);
    EXPECT_EQ(curve.Series->LinePen()->GetStyle(), curve.Style);
    EXPECT_EQ(curve.Series->GetSeriesColor(), curve.Color);
    EXPECT_EQ(curve.Series->GetVertAxis(), curve.Axis);
  }
  EXPECT_EQ(f.GetStatusText(3), misfit);

  const std::string project = WriteTemporary("project.k2d", "");
  std::filesystem::remove(project);
  Seam.AnswerFileDialog(TFileDialogResult{{project}, Survey::saveProject});
  f.SpeedButton2->Click();
  const std::string saved = ReadAll(project);
  ASSERT_FALSE(saved.empty());
  EXPECT_EQ(SysUtils::LowerCase(saved).find("start_d"), std::string::npos);

  Seam.AnswerFileDialog(TFileDialogResult{{project}, 1});
  f.Openfile1->Click();
  ASSERT_EQ(Seam.Pending(), 0u);
  EXPECT_FALSE(f.HasGravMagData);
  EXPECT_EQ(f.abcSBiSplit1->GetSplitVPercent(), 0);
  ASSERT_EQ(f.PolygonChart1->ModelPolygons.size(), 2u);
  EXPECT_DOUBLE_EQ(f.PolygonChart1->ModelPolygons[1][0].Props[Polygons::PropDensity].AsDouble(), 0.3);
  EXPECT_DOUBLE_EQ(f.PolygonChart1->ModelPolygons[1][0].Props[Polygons::PropSusceptibility].AsDouble(), 500.0);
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
