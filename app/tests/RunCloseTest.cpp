// The window's close button while a forward run, a resistivity inversion or a gravity
// inversion goes on: the close arrives through the run's own message processing. The
// window shows the wait notice, stays and lets the run finish, and the close is kept and
// carried out once the run is over, with what the run computed in the model, however
// near the run's end the close came.

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "app/tests/AppTestSupport.h"
#include "views/ModelSection.h"
#include "views/PolygonChart.h"

namespace RunCloseTest {

namespace {

namespace fs = std::filesystem;

enum class TRun { Forward, Inversion, GravityInversion };

const char* RunName(TRun Run) {
  switch (Run) {
    case TRun::Forward: return "forward run";
    case TRun::Inversion: return "resistivity inversion";
    case TRun::GravityInversion: return "gravity inversion";
  }
  return "";
}

// What a run with a close posted into it showed.
struct TRunWatch {
  int Moments = 0;  // the times the run let the window's messages run
  // After the close had come, at each of those times: the window stayed shown and
  // disabled, had not closed, and the wait notice was up.
  bool HeldAfterTheClose = true;
  std::string FirstLapse;
};

class RunCloseTest : public AppTest::FolderFixture {
 protected:
  RunCloseTest() : FolderFixture("kv_run_close") {}

  // wenner.k2d opened through the menu and shown, with a body drawn in the middle
  // (density 0); for a gravity inversion, a gravity profile over the model added
  // through "Add gravimagnetic data".
  TMainForm& OpenSurvey(TRun Run) {
    TMainForm& f = OpenForm();
    f.SetBounds(0, 0, 1000, 800);
    f.Show();
    OpenThroughMenu(f, AppTest::ExampleFile("wenner.k2d"));
    AppTest::AddBodyAsEdited(*f.PolygonChart1);
    if (Run == TRun::GravityInversion) {
      Seam.AnswerFileDialog(TFileDialogResult{{WriteGravityProfile(f)}, 1});
      f.Addgravimagneticdata1->Click();
    }
    Closes = 0;
    f.OnClose = [this](TObject*, TCloseAction&) { ++Closes; };
    return f;
  }

  // 41 stations a metre above the ground across the model, each reading 0.05 mGal.
  std::string WriteGravityProfile(const TMainForm& F) const {
    const TPolygonChart& c = *F.PolygonChart1;
    std::string text = "start_d grav\n";
    for (int k = 0; k <= 40; ++k) text += std::to_string(c.XMin + (c.XMax - c.XMin) * k / 40.0) + " 0.05 -1\n";
    text += "end_d grav\n";
    const std::string file = (Dir / "profile.pgm").string();
    std::ofstream(file, std::ios::binary) << text;
    return file;
  }

  static double BodyDensity(const AllSpolygon& Model) {
    return Model.at(1).at(0).Props[Polygons::PropDensity].AsDouble();
  }

  // Starts the command of Run; at the CloseAt-th time the run lets the window's messages
  // run (a progress step of the solver, a damping trial of the gravity inversion), a
  // close of the window is posted just before they run, as the window manager delivers
  // a click on the close button. CloseAt 0 posts none.
  TRunWatch RunClosingAt(TMainForm& F, TRun Run, int CloseAt) {
    TRunWatch watch;
    std::function<void()>& hook = Run == TRun::GravityInversion ? F.GravMag.OnProcessMessages : DC2dBEM::OnProgressStep;
    const std::function<void()> installed = hook;
    hook = [&] {
      if (++watch.Moments == CloseAt) QCoreApplication::postEvent(F.Handle()->window(), new QCloseEvent);
      installed();
      if (CloseAt == 0 || watch.Moments < CloseAt || !watch.HeldAfterTheClose) return;
      const auto& notices = Seam.OpenNotices();
      const bool noticeUp = std::find(notices.begin(), notices.end(), ResMainForm::WaitForRunText) != notices.end();
      if (!F.GetVisible() || F.GetEnabled() || Closes != 0 || !noticeUp) {
        watch.HeldAfterTheClose = false;
        watch.FirstLapse = "at moment " + std::to_string(watch.Moments) + ": shown " +
                           std::to_string(F.GetVisible()) + ", enabled " + std::to_string(F.GetEnabled()) +
                           ", closed " + std::to_string(Closes) + ", notice " + std::to_string(noticeUp);
      }
    };
    if (Run == TRun::Forward) {
      F.SpeedButton6->Click();
    } else {
      Seam.AnswerMessage(mrOk);  // the inversion's closing message
      F.SpeedButton22->Click();
    }
    hook = installed;
    return watch;
  }

  // The texts of the message boxes (not the notices) asked since prompt First.
  std::vector<std::string> MessagesSince(size_t First) const {
    std::vector<std::string> texts;
    for (size_t i = First; i < Seam.Prompts().size(); ++i)
      if (Seam.Prompts()[i].Kind == TPromptKind::Message) texts.push_back(Seam.Prompts()[i].Text);
    return texts;
  }
  std::string LastMessageSince(size_t First) const {
    const std::vector<std::string> texts = MessagesSince(First);
    return texts.empty() ? std::string() : texts.back();
  }
  size_t NoticesSince(size_t First) const {
    size_t n = 0;
    for (size_t i = First; i < Seam.Prompts().size(); ++i)
      if (Seam.Prompts()[i].Kind == TPromptKind::Notice && Seam.Prompts()[i].Text == ResMainForm::WaitForRunText) ++n;
    return n;
  }

  int Closes = 0;
};

// The reported case: the close button at the first damping trial of a gravity
// inversion. The window waits with the notice instead of asking to save the model of
// before the inversion, the inversion goes on to its end, and the close then asks about
// the inverted model, whose save holds the inverted density.
TEST_F(RunCloseTest, ClosingDuringAGravityInversionWaitsForItAndSavesItsResult) {
  TMainForm& f = OpenSurvey(TRun::GravityInversion);
  ASSERT_TRUE(f.HasGravMagData);
  ASSERT_EQ(BodyDensity(f.PolygonChart1->ModelPolygons), 0.0);
  const size_t first = Seam.Prompts().size();

  const TRunWatch watch = RunClosingAt(f, TRun::GravityInversion, 1);
  EXPECT_GT(watch.Moments, 1) << "the inversion did not go on after the close";
  EXPECT_TRUE(watch.HeldAfterTheClose) << watch.FirstLapse;
  EXPECT_EQ(NoticesSince(first), 1u);
  // The run asked nothing but told how the inversion ended.
  const std::vector<std::string> asked = MessagesSince(first);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].rfind("Inversion ended", 0), 0u) << asked[0];
  const double inverted = BodyDensity(f.PolygonChart1->ModelPolygons);
  EXPECT_NE(inverted, 0.0);
  // The command is over: the window is back and the notice gone; the close waits for
  // the window's messages.
  EXPECT_TRUE(f.GetEnabled());
  EXPECT_TRUE(f.GetVisible());
  EXPECT_TRUE(Seam.OpenNotices().empty());
  EXPECT_EQ(Closes, 0);

  const fs::path saved = Dir / "p1.k2d";
  Seam.AnswerMessage(mrYes);
  Seam.AnswerFileDialog(TFileDialogResult{{saved.string()}, Survey::saveProject});
  Application->ProcessMessages();
  EXPECT_EQ(Closes, 1);
  EXPECT_FALSE(f.GetVisible());
  EXPECT_EQ(LastMessageSince(first), "Save changes to wenner.k2d?");
  ModelSection::TModelSection section;
  std::string message;
  ASSERT_EQ(ModelSection::ReadSectionFile(saved.string(), section, message), ModelSection::TReadResult::Read)
      << message;
  // The body as the inversion left it, in the file's number format: the inverted
  // density (and resistivity), not the 0 of before the inversion.
  EXPECT_NE(BodyDensity(section.ModelPolygons), 0.0);
  EXPECT_EQ(ModelSection::PropertiesToStr(section.ModelPolygons.at(1).at(0).Props),
            ModelSection::PropertiesToStr(f.PolygonChart1->ModelPolygons[1][0].Props));
}

// A close that comes at the last time a run lets the window's messages run, just before
// its end, is kept like one that comes early, for every kind of run. The run is first
// made once without a close, in a window of its own, to find that last time.
TEST_F(RunCloseTest, ACloseAtTheLastMomentOfARunIsCarriedOutWhenItEnds) {
  for (TRun run : {TRun::Forward, TRun::Inversion, TRun::GravityInversion}) {
    SCOPED_TRACE(RunName(run));
    const int last = RunClosingAt(OpenSurvey(run), run, 0).Moments;
    ASSERT_GT(last, 0);
    CloseForm();
    DC2dBEM::ResetState();

    TMainForm& f = OpenSurvey(run);
    const size_t first = Seam.Prompts().size();
    const TRunWatch watch = RunClosingAt(f, run, last);
    ASSERT_EQ(watch.Moments, last) << "the run took another course than the one it was measured on";
    EXPECT_TRUE(watch.HeldAfterTheClose) << watch.FirstLapse;
    EXPECT_EQ(NoticesSince(first), 1u);
    EXPECT_TRUE(f.CalculatedReady);
    EXPECT_TRUE(f.GetEnabled());
    EXPECT_EQ(Closes, 0);
    // The body drawn before the run is a change to the file either way.
    Seam.AnswerMessage(mrNo);
    Application->ProcessMessages();
    EXPECT_EQ(Closes, 1) << "the close was lost";
    EXPECT_FALSE(f.GetVisible());
    EXPECT_EQ(LastMessageSince(first), "Save changes to wenner.k2d?");
    CloseForm();
    DC2dBEM::ResetState();
  }
}

// The close kept through a run ends with its question: cancelled there, it is not
// asked again when the next run ends.
TEST_F(RunCloseTest, AKeptCloseCancelledAtItsQuestionIsNotAskedAgainAfterTheNextRun) {
  TMainForm& f = OpenSurvey(TRun::Forward);
  RunClosingAt(f, TRun::Forward, 1);
  Seam.AnswerMessage(mrCancel);
  Application->ProcessMessages();
  EXPECT_EQ(LastMessageSince(0), "Save changes to wenner.k2d?");
  EXPECT_EQ(Closes, 0);
  EXPECT_TRUE(f.GetVisible());

  const size_t first = Seam.Prompts().size();
  RunClosingAt(f, TRun::Forward, 0);
  Application->ProcessMessages();
  EXPECT_TRUE(MessagesSince(first).empty());
  EXPECT_EQ(Closes, 0);
  EXPECT_TRUE(f.GetVisible());
}

}  // namespace

}  // namespace RunCloseTest
