// A run the solver refuses: the solver reports why and what it met, the window words
// the message box, the same under a comma locale.
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include "app/tests/AppTestSupport.h"
#include "views/PolygonChart.h"

namespace RunRefusalTest {

namespace {

using AppTest::AppFixture;
using DC2dBEM::TRunRefusal;
using TReason = TRunRefusal::TReason;

class RunRefusalTest : public AppFixture {
 protected:
  // The message box the window shows for a refusal the solver reports.
  std::string Shown(const TRunRefusal& Refusal) {
    // The count taken beforehand tells a new box from one left by an earlier case.
    const size_t prompts = Seam.Prompts().size();
    Seam.AnswerMessage(mrOk);
    // Calls the solver's hook directly, so no computation is needed to reach a refusal. A window
    // has to be open, since it supplies the wording.
    DC2dBEM::Hooks.RunRefused(Refusal);
    EXPECT_EQ(Seam.Prompts().size(), prompts + 1);
    // Without a new prompt the result is empty, so the caller's comparison fails instead of
    // reading an older text or the back of an empty list.
    return Seam.Prompts().size() > prompts ? Seam.Prompts().back().Text : std::string();
  }
};

// Restores the numeric locale on every exit.
struct TNumericLocale {
  // A null name merely queries the current locale. The result is copied into a string because a
  // later setlocale call may overwrite the buffer it points to.
  explicit TNumericLocale(const char* Name) : Saved(std::setlocale(LC_NUMERIC, nullptr)) {
    // setlocale returns null for a locale the system does not have and then changes nothing, so
    // Set tells the test whether the switch took place.
    Set = std::setlocale(LC_NUMERIC, Name) != nullptr;
  }
  ~TNumericLocale() { std::setlocale(LC_NUMERIC, Saved.c_str()); }
  std::string Saved;
  bool Set = false;
};

TRunRefusal Refusal(TReason Reason) {
  TRunRefusal r;
  r.Reason = Reason;
  return r;
}

// Feeds hand-made refusals through the hook and compares the full text. The helpers below fill in
// the fields that go with a kind of reason; the remaining fields keep their defaults.
TEST_F(RunRefusalTest, EachRefusalIsWordedInTheMessageBox) {
  OpenForm();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto withCount = [](TReason Reason, int32_t Count) {
    TRunRefusal r = Refusal(Reason);
    r.Count = Count;
    return r;
  };
  auto withValue = [](TReason Reason, double Value) {
    TRunRefusal r = Refusal(Reason);
    r.Value = Value;
    return r;
  };
  // Body, polygon and node numbers appear in the text as they are: body 2, polygon 1, node 99
  // reads just so.
  auto atPolygon = [](TReason Reason, int32_t Body, int32_t Polygon, int32_t Node, double Value) {
    TRunRefusal r = Refusal(Reason);
    r.Body = Body;
    r.Polygon = Polygon;
    r.Node = Node;
    r.Value = Value;
    return r;
  };
  // Source and measurement count from 0 here but from 1 in the text: source 2, measurement 4 is
  // shown as "Source 3, measurement 5".
  auto atSource = [](TReason Reason, int32_t Source, int32_t Measurement) {
    TRunRefusal r = Refusal(Reason);
    r.Source = Source;
    r.Measurement = Measurement;
    return r;
  };
  TRunRefusal missingPole = Refusal(TReason::MissingPole);
  // An electrode number is shown unchanged, unlike a source index.
  missingPole.Electrode = 40;
  // The values also pin the number format: 0.0 reads "0", 100.25 keeps its decimals, and
  // not-a-number and negative infinity read "NaN" and "-inf". The tiny -0.0000004 is rounded to
  // "-0" yet keeps its sign, which shows why a value that looks like 0 was refused.
  const struct {
    TRunRefusal Refusal;
    std::string Text;
  } cases[] = {
      {Refusal(TReason::AlreadyRunning), "A computation is already running: wait until it has finished."},
      {Refusal(TReason::NoSurvey), "No survey is loaded: there is nothing to compute."},
      {Refusal(TReason::NoFrame), "The model has no frame: build or load a model first."},
      {withCount(TReason::QuadratureOrder, 9), "Quadrature order (numqp) 9 is not allowed: use 2 to 8."},
      {withCount(TReason::WavenumberCount, 1), "Number of wavenumbers (nknumber) 1 is not allowed: use 2 to 100."},
      {withValue(TReason::SmallestDistance, 0.0),
       "Smallest source distance 0 is not allowed: it must be greater than 0."},
      {withValue(TReason::HostResistivity, -2.5),
       "Host resistivity -2.5 ohm m is not allowed: it must be greater than 0."},
      {withValue(TReason::HostResistivity, nan),
       "Host resistivity NaN ohm m is not allowed: it must be greater than 0."},
      {withValue(TReason::HostResistivity, -std::numeric_limits<double>::infinity()),
       "Host resistivity -inf ohm m is not allowed: it must be greater than 0."},
      {withValue(TReason::HostPolarizability, 100.0),
       "Host polarizability 100 % is not allowed: use 0 to below 100."},
      {withValue(TReason::HostPolarizability, -0.0000004),
       "Host polarizability -0 % is not allowed: use 0 to below 100."},
      {Refusal(TReason::NodeNotANumber), "The model has a node at a position that is not a number."},
      {atPolygon(TReason::MissingNode, 2, 1, 99, 0.0),
       "Body 2, polygon 1 refers to node 99, which does not exist."},
      {atPolygon(TReason::TooFewNodes, 3, 0, 0, 0.0), "Body 3, polygon 0 has fewer than 3 nodes."},
      {atPolygon(TReason::BodyResistivity, 1, 0, 0, -5.0),
       "Resistivity -5 ohm m of body 1, polygon 0 is not allowed: it must be greater than 0."},
      {atPolygon(TReason::BodyPolarizability, 4, 2, 0, 100.25),
       "Polarizability 100.25 % of body 4, polygon 2 is not allowed: use 0 to below 100."},
      {atPolygon(TReason::FrameCornerNode, 1, 0, 1, 0.0),
       "Body 1, polygon 0 uses the frame corner node 1, which only the frame's own sub-polygons may use."},
      {Refusal(TReason::ElectrodeNotANumber), "An electrode has a position that is not a number."},
      {missingPole, "Current electrode 40 does not exist."},
      {atSource(TReason::MissingCurrentElectrode, 0, 0), "Source 1 refers to a current electrode that does not exist."},
      {atSource(TReason::CurrentElectrodeNotPole, 6, 0),
       "Source 7 uses a current electrode that is not in the list of current electrodes."},
      {atSource(TReason::UnequalMeasurementLists, 11, 0), "Source 12 has measurement lists of different lengths."},
      {atSource(TReason::MissingPotentialElectrode, 2, 4),
       "Source 3, measurement 5 refers to a potential electrode that does not exist."},
      {Refusal(TReason::NoMeasurement), "The survey has no measurement to compute."},
  };
  // The German locale writes a decimal comma, so text formatted through it would show -2,5 where
  // -2.5 is expected. The same table has to pass under both.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    // Lives for one pass of the loop, so the old locale also returns when the ASSERT below leaves
    // the test early.
    const TNumericLocale numeric(locale);
    // A machine without the German locale fails here; going on would just repeat the first pass
    // under another label.
    ASSERT_TRUE(numeric.Set) << locale;
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + c.Text);
      EXPECT_EQ(Shown(c.Refusal), c.Text);
    }
  }
}

// The whole way: a setting and a body the solver refuses, from the window's button to
// its message box.
TEST_F(RunRefusalTest, ARefusedForwardRunShowsWhyInTheMessageBox) {
  TMainForm& f = OpenForm();
  OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
  // Set straight on the loaded survey, one above the largest order allowed, 8.
  f.Survey.numqp = 9;
  Seam.AnswerMessage(mrOk);
  f.SpeedButton6->Click();
  EXPECT_EQ(Seam.Prompts().back().Text, "Quadrature order (numqp) 9 is not allowed: use 2 to 8.");

  // An allowed order again; otherwise the run would be refused for the same reason and never get
  // to the body.
  f.Survey.numqp = 4;
  TPolygonChart& c = *f.PolygonChart1;
  const double w = c.XMax - c.XMin, h = c.ZMax - c.ZMin;
  // Taken before the rectangle is added, so the old size is the index of the new body, the number
  // the message must name.
  const size_t body = c.ModelPolygons.size();
  // The rectangle spans 40 to 60 percent of the model's width and 20 to 50 percent of its height,
  // well inside the frame, so its resistivity is the one thing to refuse.
  AppTest::AddRectangle(c, body, c.XMin + 0.4 * w, c.ZMin + 0.2 * h, c.XMin + 0.6 * w, c.ZMin + 0.5 * h)
      .Props[Polygons::PropResistivity] = -5.0;
  c.RedrawModel();
  Seam.AnswerMessage(mrOk);
  f.SpeedButton6->Click();
  EXPECT_EQ(Seam.Prompts().back().Text, "Resistivity -5 ohm m of body " + std::to_string(body) +
                                            ", polygon 0 is not allowed: it must be greater than 0.");
}

}  // namespace

}  // namespace RunRefusalTest
