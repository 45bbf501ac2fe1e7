// Numbers on the main window's screen under the locales of its users: every chart
// of the window writes its numbers in one form (a point, no grouping), and the
// electrode editor sorts every number column by value, whatever the locale's
// decimal mark and thousands separator.

#include <charconv>
#include <fstream>
#include <string>
#include <vector>

#include "app/EditUnit.h"
#include "app/tests/AppTestSupport.h"
#include "app/tests/EditorFolderFixture.h"
#include "chart/engine/Chart.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace NumbersOnScreenTest {

namespace {


class NumbersOnScreenTest : public AppTest::EditorFolderFixture {
 protected:
  NumbersOnScreenTest() : EditorFolderFixture("kv_numbers_on_screen") {}
};

// The texts of a column from row 1 down.
std::vector<std::string> Column(TGridView& G, int Col) {
  std::vector<std::string> texts;
  for (int r = 1; r < G.GetRowCount(); ++r) texts.push_back(G.GetCells(Col, r));
  return texts;
}

// Whether the texts stand in ascending order of their values (written with a
// point, as the table writes them), each "*" (no value) after every number.
bool AscendingByValue(const std::vector<std::string>& Texts) {
  double last = -1e308;
  bool noValueSeen = false;
  for (const std::string& t : Texts) {
    if (t == "*") {
      noValueSeen = true;
      continue;
    }
    double v = 0.0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || noValueSeen || v < last) return false;
    last = v;
  }
  return true;
}

// Under fr_FR and ru_RU (a decimal comma, a thousands mark of more than one byte)
// the electrode editor sorted its number columns as texts ("100.2" before "9.5"),
// and the columns with "*" under every locale; under fr_FR the gravity axis wrote
// "4 000" and under de_DE "0,06" beside sections that write "4000" and "0.06".
TEST_F(NumbersOnScreenTest, OneNumberFormatInTheWindowAndNumberColumnsSortedByValueUnderEveryLocale) {
  const std::string survey = Write("decimals.k2d",
                                   "C1 C2 P1 P2 ro_a weight\n"
                                   "0 10 2.5 4 100.2 1\n"
                                   "0 10 4 6.5 9.5 0.5\n"
                                   "0 10 6.5 8 111.2 0.05\n"
                                   "30 * 26 28.5 20.5 1\n"
                                   "30 * 24.5 26 101.3 0.25\n"
                                   "30 * 22 * 55 1\n");
  std::string grav = "start_d grav\n";
  for (int k = 0; k <= 10; ++k) grav += std::to_string(3 * k) + " " + std::to_string(400 * k) + ".25 -1\n";
  const std::string gravity = Write("profile.pgm", grav + "end_d grav\nstart_config\n60 0 0 50000\nend_config\n");

  for (const char* locale : {"C", "de_DE", "fr_FR", "ru_RU", "fa_IR", "ar_EG"}) {
    SCOPED_TRACE(locale);
    const TFormatSettingsScope settings(TFormatSettings::FromLocaleName(locale));
    TMainForm& f = OpenForm();
    OpenThroughMenu(f, survey);
    ASSERT_TRUE(f.Survey.HasObservedData);
    Seam.AnswerFileDialog(TFileDialogResult{{gravity}, 1});
    f.Addgravimagneticdata1->Click();
    ASSERT_TRUE(f.HasGravMagData);
    for (double v : {4000.0, 0.06, -12.5, 111.2}) {
      const std::string section = f.PseudoSection2d1->BottomAxis()->LabelValue(v);
      EXPECT_EQ(section, SysUtils::RoundTripText(v));
      for (TChartAxis* axis : {f.Chart1->LeftAxis(), f.Chart1->BottomAxis(), f.Chart1->RightAxis()})
        EXPECT_EQ(axis->LabelValue(v), section);
    }

    f.Electrodeeditor1->Click();
    TGridView& g = *EditUnit::EditForm->GridView1;
    for (int col = 2; col <= 8; ++col) {
      SCOPED_TRACE("column " + g.GetCells(col, 0));
      const TRect header = g.TBaseGrid::CellRect(col, 0);
      g.MouseDown(TMouseButton::mbLeft, {}, header.Left + 5, header.Top + 5);
      g.MouseUp(TMouseButton::mbLeft, {}, header.Left + 5, header.Top + 5);
      ASSERT_EQ(g.SortSettings()->Column, col);
      EXPECT_TRUE(AscendingByValue(Column(g, col))) << testing::PrintToString(Column(g, col));
    }
    EditUnit::EditForm->Free();
    EditUnit::EditForm = nullptr;
    CloseForm();
  }
}

// A value typed into the electrode editor that is no number says why: "1e400" in R
// was refused with "enter a number other than 0", and a number written with the
// locale's thousands separators with the column's range.
TEST_F(NumbersOnScreenTest, TheElectrodeEditorSaysWhyATypedValueIsNoNumber) {
  const TFormatSettingsScope german(TFormatSettings::FromLocaleName("de_DE"));
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, Write("pairs.k2d", "C1 C2 P1 P2 ro_a weight\n0 10 2 4 100 1\n0 10 4 6 110 0.5\n"));
  f.Electrodeeditor1->Click();
  TEditForm& e = *EditUnit::EditForm;
  const struct {
    int Col;
    const char* Text;
    const char* Message;
  } cases[] = {
      {7, "1e400", "Resistance: \"1e400\" is too large for a number."},
      {6, "-1e999", "Apparent resistivity: \"-1e999\" is too large for a number."},
      {8, "1.234,5", "Weight: \"1.234,5\" is not a number: type it without thousands separators."},
      {6, "1.234,5", "Apparent resistivity: \"1.234,5\" is not a number: type it without thousands separators."},
      {7, "x", "Resistance: \"x\" is not a number."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " in column " + std::to_string(c.Col));
    const double resistance = f.Survey.Asource[0].Res[1], weight = f.Survey.Asource[0].Weight[1];
    std::string value = c.Text;
    bool valid = true;
    const size_t before = Seam.Prompts().size();
    Seam.AnswerMessage(mrOk);
    e.GridView1CellValidate(e.GridView1, c.Col, 2, value, valid);
    EXPECT_FALSE(valid);
    ASSERT_EQ(Seam.Prompts().size(), before + 1);
    EXPECT_EQ(Seam.Prompts().back().Text, c.Message);
    EXPECT_EQ(f.Survey.Asource[0].Res[1], resistance);
    EXPECT_EQ(f.Survey.Asource[0].Weight[1], weight);
  }
}

}  // namespace

}  // namespace NumbersOnScreenTest
