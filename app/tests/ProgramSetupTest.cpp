// The "Program setup" dialog on the main window: live edits that act only
// while their edit has the focus, "Apply" that checks every field, "Cancel",
// "Default", and the mesh preview drawn while the dialog shows.

#include <algorithm>
#include <filesystem>

#include "app/DialogFields.h"
#include "app/PrSetupUn.h"
#include "app/tests/AppTestSupport.h"
#include "numerics/ComputationMesh.h"
#include "numerics/Supermath.h"
#include "platform/rtl/Restore.h"
#include "views/PolygonChart.h"

namespace ProgramSetupTest {

namespace {

using AppTest::AppFixture;

class ProgramSetupTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    TMainForm& f = OpenForm();
    TPolygonChart& c = *f.PolygonChart1;
    c.NewModel({}, false, 0, 100, 0, 40);
    // One body, so that the mesh is refined around it.
    AppTest::AddRectangle(c, c.ModelPolygons.size(), 30.0, 5.0, 60.0, 20.0);
    f.Survey.ModelComputed = true;  // the preview shows the mesh of a computed model
    f.Survey.ElectrodeSpacing = 5.0;
    Dialog = Create<TSetupForm>(nullptr);
    Dialog->MainForm = &f;
    Dialog->LoadFields();
  }
  void TearDown() override {
    Dialog->Free();
    if (PrSetupUn::SetupForm) PrSetupUn::SetupForm->Free();
    AppFixture::TearDown();
  }
  // Types Text into Edit as a person does: the edit has the focus.
  void Type(TEdit* Edit, const std::string& Text) {
    Dialog->SetActiveControl(Edit);
    Edit->SetText(Text);
  }
  std::vector<double> PreviewXs() const {
    std::vector<double> xs;
    TPointSeries* s = Form->PolygonChart1->MeshSeries;
    for (int i = 0; i < s->Count(); ++i) xs.push_back(s->GetXValue(i));
    return xs;
  }
  TSetupForm* Dialog = nullptr;
};

TEST_F(ProgramSetupTest, LoadsTheSettingsInTheirCanonicalTexts) {
  TSurvey& s = Form->Survey;
  s.FactorZ = 0.2;
  s.StartZ = 0.001;
  s.FactorX = 2.5;
  s.StartX = 0;
  s.numqp = 5;
  s.recetha = false;
  s.Exponent = true;
  Dialog->LoadFields();
  EXPECT_EQ(Dialog->Edit1->GetText(), "0.20");
  EXPECT_EQ(Dialog->Edit2->GetText(), "0.0010");
  EXPECT_EQ(Dialog->Edit3->GetText(), "2.50");
  EXPECT_EQ(Dialog->Edit4->GetText(), "0.00");
  EXPECT_EQ(Dialog->SpinEdit9->GetValue(), 5);
  EXPECT_FALSE(Dialog->CheckBox1->GetChecked());
  EXPECT_TRUE(Dialog->CheckBox2->GetChecked());
  EXPECT_EQ(Dialog->GetCaption(), "Program setup");
  EXPECT_EQ(Dialog->ForwardPage->GetCaption(), "Forward modelling");
  EXPECT_EQ(Dialog->CheckBox1->GetHint(),
            "This option enables the program to automatically \nswitch the positions of the electrodes when the\n"
            "program encounters a negative geometric factor.");
}

TEST_F(ProgramSetupTest, LiveEditsStoreValidValuesOnlyWhileTheEditHasTheFocus) {
  TSurvey& s = Form->Survey;
  s.FactorX = 0.1;
  Dialog->LoadFields();
  Form->Survey.PreviewMesh();
  const std::vector<double> before = PreviewXs();
  ASSERT_FALSE(before.empty());
  Type(Dialog->Edit3, "0.4");
  EXPECT_EQ(s.FactorX, 0.4);
  EXPECT_NE(PreviewXs(), before);
  // Beyond the coarsest mesh a factor would have no effect: not taken live.
  Type(Dialog->Edit3, SysUtils::RoundTripText(ComputationMesh::CoarsestFactorX + 0.1));
  EXPECT_EQ(s.FactorX, 0.4);
  struct TCase {
    TEdit* TSetupForm::*Edit;
    double TSurvey::*Setting;
    const char* Text;
    double Expected;
  };
  const TCase cases[] = {
      {&TSetupForm::Edit2, &TSurvey::StartZ, "0", 1.0},     {&TSetupForm::Edit2, &TSurvey::StartZ, "", 1.0},
      {&TSetupForm::Edit2, &TSurvey::StartZ, "10", 10.0},   {&TSetupForm::Edit2, &TSurvey::StartZ, "10.5", 10.0},
      {&TSetupForm::Edit1, &TSurvey::FactorZ, "0,001", 0.001}, {&TSetupForm::Edit4, &TSurvey::StartX, "abc", 2.0},
  };
  s.StartZ = 1.0;
  s.StartX = 2.0;
  s.FactorZ = 0.1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Type(Dialog->*c.Edit, c.Text);
    EXPECT_EQ(s.*c.Setting, c.Expected);
  }
  // Filling the edits by code, also the one with the focus, triggers nothing.
  Dialog->SetActiveControl(Dialog->Edit3);
  s.FactorX = 0.3;
  Dialog->LoadFields();
  EXPECT_EQ(Dialog->Edit3->GetText(), "0.30");
  EXPECT_EQ(s.FactorX, 0.3);
  Dialog->SetActiveControl(nullptr);
  Dialog->Edit3->SetText("0.2");
  EXPECT_EQ(s.FactorX, 0.3);
}

TEST_F(ProgramSetupTest, ApplyRefusesWhatTheLiveEditsIgnore) {
  struct TCase {
    TEdit* TSetupForm::*Edit;
    const char* Text;
    std::string Message;
  };
  const std::string toFactorX = " to " + DialogFields::BoundText(ComputationMesh::CoarsestFactorX) + ".";
  const TCase cases[] = {
      {&TSetupForm::Edit3, "0", "FactorX: \"0\" is not allowed; enter a number from 0.001" + toFactorX},
      {&TSetupForm::Edit2, "0", "StartZ: \"0\" is not allowed; enter a number from 0.001 to 10."},
      {&TSetupForm::Edit2, "", "StartZ: \"\" is not a number."},
      {&TSetupForm::Edit2, "10.5", "StartZ: \"10.5\" is not allowed; enter a number from 0.001 to 10."},
      {&TSetupForm::Edit1, "1e400", "FactorZ: \"1e400\" is too large for a number."},
  };
  TSurvey& s = Form->Survey;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    s.FactorX = 0.1;
    s.StartZ = 1.0;
    s.FactorZ = 0.1;
    s.numqp = 7;
    Dialog->LoadFields();
    Dialog->SpinEdit9->SetValue(4);  // a good change that waits for the bad one
    (Dialog->*c.Edit)->SetText(c.Text);
    Seam.AnswerMessage(mrOk);
    Dialog->SetModalResult(mrNone);
    Dialog->abcPicBtn1->Click();
    EXPECT_EQ(Dialog->GetModalResult(), mrNone);
    EXPECT_EQ(Seam.Prompts().back().Text, c.Message);
    EXPECT_EQ(s.numqp, 7);
    EXPECT_EQ(s.FactorX, 0.1);
    EXPECT_EQ(s.StartZ, 1.0);
  }
  // Good texts are stored and shown again in their canonical form.
  Dialog->LoadFields();
  Dialog->Edit3->SetText("0,5");
  Dialog->SpinEdit9->SetValue(3);
  Dialog->CheckBox1->SetChecked(false);
  Dialog->abcPicBtn1->Click();
  EXPECT_EQ(Dialog->GetModalResult(), mrOk);
  EXPECT_EQ(s.FactorX, 0.5);
  EXPECT_EQ(s.numqp, 3);
  EXPECT_FALSE(s.recetha);
  EXPECT_EQ(Dialog->Edit3->GetText(), "0.50");
}

// A factor or StartX beyond the coarsest mesh would be shown and saved without
// any effect on the mesh: "Apply" refuses it by its limit and the dialog stays
// open, under a point and under a comma locale; the limit itself is taken.
TEST_F(ProgramSetupTest, ApplyRefusesADividingOptionBeyondTheCoarsestMeshNamingItsLimit) {
  struct TCase {
    TEdit* TSetupForm::*Edit;
    const char* Name;
    double TSurvey::*Setting;
    double Limit;
  };
  const TCase cases[] = {
      {&TSetupForm::Edit3, "FactorX", &TSurvey::FactorX, ComputationMesh::CoarsestFactorX},
      {&TSetupForm::Edit1, "FactorZ", &TSurvey::FactorZ, ComputationMesh::CoarsestFactorZ},
      {&TSetupForm::Edit4, "StartX", &TSurvey::StartX, ComputationMesh::CoarsestStartX},
  };
  TSurvey& s = Form->Survey;
  for (char mark : {'.', ','}) {
    TFormatSettings locale = FormatSettings;
    locale.DecimalSeparator = mark;
    locale.ThousandSeparator = mark == ',' ? '.' : ',';
    const TRestore<TFormatSettings> restore(FormatSettings, locale);
    for (const TCase& c : cases) {
      // "0,6" for FactorX at its limit 0.5 under the comma locale; the former range's 100 too.
      for (const double beyond : {c.Limit + 0.1, 100.0}) {
        std::string typed = SysUtils::RoundTripText(beyond);
        std::replace(typed.begin(), typed.end(), '.', mark);
        SCOPED_TRACE(std::string(c.Name) + " \"" + typed + "\"");
        s.FactorX = s.FactorZ = 0.1;
        s.StartX = 1.0;
        const double before = s.*c.Setting;
        bool stayedOpen = false;
        std::string shown;
        Seam.AnswerModal([&](TForm& form) {
          auto& d = dynamic_cast<TSetupForm&>(form);
          d.SetActiveControl(d.*c.Edit);
          (d.*c.Edit)->SetText(typed);  // typed as a person does: the live edit sees it too
          Seam.AnswerMessage(mrOk);
          d.abcPicBtn1->Click();
          stayedOpen = d.GetModalResult() == mrNone;
          shown = Seam.Prompts().back().Text;
          EXPECT_EQ(s.*c.Setting, before);
          std::string limit = SysUtils::RoundTripText(c.Limit);
          std::replace(limit.begin(), limit.end(), '.', mark);
          (d.*c.Edit)->SetText(limit);
          d.abcPicBtn1->Click();
          return d.GetModalResult();
        });
        Form->SpeedButton4->Click();
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(shown, std::string(c.Name) + ": at most " + SysUtils::RoundTripText(c.Limit) +
                             ", the coarsest mesh that resolves the electrode spacing");
        EXPECT_EQ(s.*c.Setting, c.Limit);
      }
    }
  }
}

// A project saved with dividing options beyond the coarsest mesh opens through
// File > Open with the limits, says so in one message, and Program setup shows
// the limits.
TEST_F(ProgramSetupTest, AProjectWithDividingOptionsBeyondTheCoarsestMeshOpensWithTheLimits) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kv_coarse_project_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path project = dir / "line.k2d";
  fs::copy_file(AppTest::ExampleFile("wenner.k2d"), project, fs::copy_options::overwrite_existing);
  TSurvey saved;
  saved.FactorX = 0.8;
  saved.FactorZ = 20.0;
  saved.StartX = 10.0;
  saved.StartZ = 4.0;
  saved.numqp = 5;
  ASSERT_TRUE(saved.WriteConfigFile((dir / "line.cfg").string()));

  Seam.AnswerFileDialog(TFileDialogResult{{project.string()}, 1});
  Seam.AnswerMessage(mrOk);  // the configuration is read with the data, before the model is built
  AppTest::AcceptModelConstructor(Seam);
  Form->Openfile1->Click();
  TSurvey& s = Form->Survey;
  EXPECT_EQ(s.DataFileName, project.string());
  EXPECT_EQ(s.FactorX, ComputationMesh::CoarsestFactorX);
  EXPECT_EQ(s.FactorZ, ComputationMesh::CoarsestFactorZ);
  EXPECT_EQ(s.StartX, ComputationMesh::CoarsestStartX);
  EXPECT_EQ(s.StartZ, 4.0);
  EXPECT_EQ(s.numqp, 5);
  std::vector<std::string> messages;
  for (const TPromptRecord& p : Seam.Prompts())
    if (p.Kind == TPromptKind::Message) messages.push_back(p.Text);
  ASSERT_EQ(messages.size(), 1u);
  for (const std::string& part : {"FactorX: 0.8 opens as " + SysUtils::RoundTripText(ComputationMesh::CoarsestFactorX),
                                 "FactorZ: 20 opens as " + SysUtils::RoundTripText(ComputationMesh::CoarsestFactorZ),
                                 "StartX: 10 opens as " + SysUtils::RoundTripText(ComputationMesh::CoarsestStartX),
                                 std::string("the coarsest mesh that resolves the electrode spacing")})
    EXPECT_NE(messages[0].find(part), std::string::npos) << part << "\n" << messages[0];

  std::string shownFactorX;
  Seam.AnswerModal([&](TForm& form) {
    shownFactorX = dynamic_cast<TSetupForm&>(form).Edit3->GetText();
    return mrCancel;
  });
  Form->SpeedButton4->Click();
  EXPECT_EQ(shownFactorX, Supermath::FloatToStrDec(1, 1, ComputationMesh::CoarsestFactorX));
  fs::remove_all(dir);
}

TEST_F(ProgramSetupTest, DefaultResetsTheWindowAtOnceAndCancelKeepsLiveEdits) {
  TSurvey& s = Form->Survey;
  s.nkuser = true;
  s.Solver = 0;
  s.FactorX = 0.3;
  s.numqp = 4;
  Dialog->abcPicBtn3->Click();
  EXPECT_FALSE(s.nkuser);
  EXPECT_EQ(s.Solver, 3);
  EXPECT_EQ(s.FactorX, 0.1);
  EXPECT_EQ(s.numqp, 7);
  EXPECT_TRUE(s.recetha);
  EXPECT_EQ(Dialog->Edit3->GetText(), "0.10");
  Type(Dialog->Edit4, "1.5");
  Dialog->abcPicBtn2->Click();
  EXPECT_EQ(Dialog->GetModalResult(), mrCancel);
  EXPECT_EQ(s.StartX, 1.5);
}

TEST_F(ProgramSetupTest, TheCommandShowsThePreviewAndClosingClearsIt) {
  TPointSeries* preview = Form->PolygonChart1->MeshSeries;
  preview->Clear();
  int shownPoints = 0;
  bool exponentLive = false;
  Seam.AnswerModal([&](TForm& form) {
    auto& d = dynamic_cast<TSetupForm&>(form);
    shownPoints = preview->Count();
    d.CheckBox2->SetChecked(!d.CheckBox2->GetChecked());  // acts while the dialog shows
    exponentLive = Form->Survey.Exponent;
    return mrCancel;
  });
  Form->SpeedButton4->Click();
  EXPECT_GT(shownPoints, 0);
  EXPECT_TRUE(exponentLive);
  EXPECT_EQ(preview->Count(), 0);
  ASSERT_TRUE(PrSetupUn::SetupForm);
  // The menu item opens the same dialog.
  Seam.AnswerModal([&](TForm& form) {
    EXPECT_EQ(&form, PrSetupUn::SetupForm.Get());
    return mrCancel;
  });
  Form->Programsetup1->Click();
}

}  // namespace

}  // namespace ProgramSetupTest
