// Every number field of the dialogs, typed as a person types it under a point
// and under a comma locale: a comma, a point and blanks around the number are
// read alike; a text that is no number is refused with a message that names the
// field, and nothing of the dialog is stored then, also not the good values
// typed into its other fields.

#include <functional>
#include <string>
#include <vector>

#include "app/Dearsetup.h"
#include "app/ModelConstruct.h"
#include "app/PrSetupUn.h"
#include "app/PseudoSetup.h"
#include "app/bsetupun.h"
#include "app/polysetup.h"
#include "app/printsettings.h"
#include "app/tests/AppTestSupport.h"
#include "chart/engine/PlotConst.h"
#include "controls/abcbtn.h"
#include "numerics/Polygons.h"
#include "platform/rtl/Restore.h"
#include "views/PolygonChart.h"
#include "views/PseudoSection2d.h"

namespace DialogNumberFieldsTest {

namespace {

using AppTest::AppFixture;

// One number field: the name its messages start with, its edit, a value it
// takes that differs from the loaded one, and where the program keeps it.
struct TNumberField {
  std::string Name;
  TEdit* Edit = nullptr;
  double Good = 0.0;
  std::function<double()> Stored;
};

// One dialog: Open loads it afresh and gives its number fields; Apply presses
// the button that stores; State gives everything the dialog stores, as text.
struct TDialogUnderTest {
  std::string Caption;
  std::function<std::vector<TNumberField>()> Open;
  std::function<void()> Apply;
  std::function<std::string()> State;
};

std::string Join(const std::vector<double>& Values) {
  std::string text;
  for (double v : Values) text += SysUtils::RoundTripText(v) + " ";
  return text;
}

// The value as a person writes it, with the given decimal mark.
std::string Typed(double Value, char Mark) {
  std::string text = SysUtils::RoundTripText(Value);
  for (char& c : text)
    if (c == '.') c = Mark;
  return text;
}

// The value as typed with a Persian keyboard: Persian digits and, with Mark, the
// Arabic decimal separator U+066B; else the point.
std::string TypedPersian(double Value, bool Mark) {
  std::string text;
  for (char c : SysUtils::RoundTripText(Value)) {
    if (c >= '0' && c <= '9')
      text += "\xDB" + std::string(1, static_cast<char>(0xB0 + (c - '0')));
    else if (c == '.' && Mark)
      text += "\u066B";
    else
      text += c;
  }
  return text;
}

// A locale's decimal and thousand separators for the program's number texts.
TFormatSettings Locale(char Decimal) {
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = Decimal;
  fs.ThousandSeparator = Decimal == ',' ? '.' : ',';
  return fs;
}

class DialogNumberFieldsTest : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    PlotConst::Initialize();
    TMainForm& f = OpenForm();
    f.PolygonChart1->Resize(600, 300);
    f.PolygonChart1->NewModel({}, false, 0, 100, 0, 50);
    AddBody(*f.PolygonChart1);
    Section = Create<TPseudoSection2d>(Owner);
    Section->SetBounds(640, 360);
    Section->NextNode = 1;
    for (int level = 1; level <= 4; ++level)
      for (int s = level; s <= 12 - level; ++s)
        Section->AddNode(5.0 * s, 2.5 * level, 50.0 + 150.0 * (s + level) / 16.0, false);
    Section->Triangulate(true);
    Section->BuildLevels();
    Section->UpdatePicture(Section);
    Under = MakeDialogs(f);
  }
  void TearDown() override {
    Owner->Free();
    Polygons::ResetDefaultBodyProperties();
    AppFixture::TearDown();
  }

  static void AddBody(TPolygonChart& C) {
    AppTest::AddRectangle(C, C.ModelPolygons.size(), 10.0, 5.0, 30.0, 15.0);
    C.RedrawModel();
  }

  std::vector<TDialogUnderTest> MakeDialogs(TMainForm& F);

  // Types Text into the field, and the good values into every other field when
  // Others is set, and presses the dialog's button. With Refused the message
  // shown is answered and given back; any message is a failure otherwise.
  std::string TypeAndApply(const TDialogUnderTest& D, size_t Field, const std::string& Text, bool Others,
                           bool Refused) {
    const std::vector<TNumberField> fields = D.Open();
    for (size_t i = 0; i < fields.size(); ++i)
      if (i != Field && Others) fields[i].Edit->SetText(Typed(fields[i].Good, '.'));
    fields[Field].Edit->SetText(Text);
    const size_t before = Seam.Prompts().size();
    if (Refused) Seam.AnswerMessage(mrOk);
    D.Apply();
    if (Seam.Prompts().size() == before) return {};
    return Seam.Prompts().back().Text;
  }

  TComponent* Owner = new TComponent(nullptr);
  TPseudoSection2d* Section = nullptr;
  TSurvey ArraySurvey;  // the survey generator's settings that "Default array" writes
  double PictureValues[4] = {};
  std::vector<TDialogUnderTest> Under;
};

std::vector<TDialogUnderTest> DialogNumberFieldsTest::MakeDialogs(TMainForm& F) {
  std::vector<TDialogUnderTest> dialogs;

  auto* model = Create<TModConstr>(Owner);
  dialogs.push_back(
      {"Model constructor",
       [model] {
         model->StartResistivity = 100.0;
         model->StartPolarizability = 5.0;
         model->LeftEdge = 0.0;
         model->RightEdge = 60.0;
         model->BottomEdge = 4.5;
         model->SetPolarizabilityShown(true);
         model->LoadFields();
         return std::vector<TNumberField>{
             {"Maximal depth", model->Edit4, 5.5, [model] { return model->BottomEdge; }},
             {"Start X", model->Edit1, -2.5, [model] { return model->LeftEdge; }},
             {"End X", model->Edit2, 62.5, [model] { return model->RightEdge; }},
             {"Start resistivity", model->Edit6, 12.5, [model] { return model->StartResistivity; }},
             {"Start polarizability", model->Edit7, 2.5, [model] { return model->StartPolarizability; }}};
       },
       [model] { model->abcPicBtn1->Click(); },
       [model] {
         return Join({model->BottomEdge, model->LeftEdge, model->RightEdge, model->StartResistivity,
                      model->StartPolarizability});
       }});

  auto* array = Create<TDefarray>(Owner);
  TSurvey* s = &ArraySurvey;
  dialogs.push_back({"Default array",
                     [array, s] {
                       s->DefaultMinSeparation = 1.0;
                       s->DefaultLevelCount = 3;
                       s->DefaultPointSeparation = 1;
                       s->DefaultPointCount = 10;
                       array->Survey = s;
                       array->LoadFields();
                       return std::vector<TNumberField>{
                           {"Minimal separation", array->Edit1, 2.5, [s] { return s->DefaultMinSeparation; }},
                           {"Levels number", array->SpinEdit1, 4, [s] { return double(s->DefaultLevelCount); }},
                           {"Point separation", array->SpinEdit2, 2,
                            [s] { return double(s->DefaultPointSeparation); }},
                           {"Point number", array->SpinEdit3, 12, [s] { return double(s->DefaultPointCount); }}};
                     },
                     [array] { array->abcPicBtn1->Click(); },
                     [s] {
                       return Join({s->DefaultMinSeparation, double(s->DefaultLevelCount),
                                    double(s->DefaultPointSeparation), double(s->DefaultPointCount)});
                     }});

  auto* contour = Create<TPseudosetupForm>(Owner);
  TPseudoSection2d* section = Section;
  dialogs.push_back({"Contour-section setup",
                     [contour, section] {
                       for (int i = 0; i < 4; ++i) section->SetMarginBottom(i, 10 + i);
                       section->LevNum = 9;
                       section->UseExternal = true;
                       section->ExtMin = 60.0;
                       section->ExtMax = 180.0;
                       contour->LoadFromSection(*section);
                       return std::vector<TNumberField>{
                           {"Left margin", contour->PSLeftval, 20, [section] { return section->GetMarginBottom(0); }},
                           {"Top margin", contour->PStopval, 21, [section] { return section->GetMarginBottom(1); }},
                           {"Right margin", contour->PSRightval, 22, [section] { return section->GetMarginBottom(2); }},
                           {"Bottom margin", contour->PSBottomval, 23,
                            [section] { return section->GetMarginBottom(3); }},
                           {"Num levels", contour->PSLevNum, 7, [section] { return double(section->LevNum); }},
                           {"Minimum", contour->PSExtMin, 60.5, [section] { return section->ExtMin; }},
                           {"Maximum", contour->PSExtMax, 180.5, [section] { return section->ExtMax; }}};
                     },
                     [contour] { contour->abcPicBtn3Click(nullptr); },
                     [section] {
                       return Join({double(section->GetMarginBottom(0)), double(section->GetMarginBottom(1)),
                                    double(section->GetMarginBottom(2)), double(section->GetMarginBottom(3)),
                                    double(section->LevNum), section->ExtMin, section->ExtMax});
                     }});

  TPolygonChart* chart = F.PolygonChart1;
  auto* sectionSetup = Create<TPolysetupForm>(Owner);
  dialogs.push_back({"Section setup",
                     [sectionSetup, chart] {
                       for (int i = 0; i < 4; ++i) chart->SetMarginBottom(i, 10 + i);
                       sectionSetup->LoadFromChart(*chart);
                       return std::vector<TNumberField>{
                           {"Left margin", sectionSetup->PSLeftval, 20, [chart] { return chart->GetMarginBottom(0); }},
                           {"Top margin", sectionSetup->PStopval, 21, [chart] { return chart->GetMarginBottom(1); }},
                           {"Right margin", sectionSetup->PSRightval, 22, [chart] { return chart->GetMarginBottom(2); }},
                           {"Bottom margin", sectionSetup->PSBottomval, 23,
                            [chart] { return chart->GetMarginBottom(3); }}};
                     },
                     [sectionSetup] { sectionSetup->abcPicBtn3Click(nullptr); },
                     [chart] {
                       return Join({double(chart->GetMarginBottom(0)), double(chart->GetMarginBottom(1)),
                                    double(chart->GetMarginBottom(2)), double(chart->GetMarginBottom(3))});
                     }});

  auto* body = Create<TBsetup>(Owner);
  auto prop = [chart](int Property) {
    return [chart, Property] { return chart->ModelPolygons[1][0].Props[size_t(Property)].AsDouble(); };
  };
  dialogs.push_back({"Body parameters",
                     [body, chart, prop] {
                       PolygonProps& p = chart->ModelPolygons[1][0].Props;
                       p[Polygons::PropResistivity] = 100.0;
                       p[Polygons::PropPolarizability] = 1.0;
                       p[Polygons::PropDensity] = 2.0;
                       p[Polygons::PropSusceptibility] = 0.0;
                       chart->RedrawModel();
                       body->Chart = chart;
                       body->Body = 1;
                       body->PolygonIndex = 0;
                       body->ShapeIndex = chart->ShapeIndexOf(1, 0);
                       body->HasGravMagData = true;
                       body->LoadFromBody();
                       return std::vector<TNumberField>{
                           {"Resistivity", body->Edit1, 12.5, prop(Polygons::PropResistivity)},
                           {"Polarizability", body->Edit2, 2.5, prop(Polygons::PropPolarizability)},
                           {"Density", body->Edit3, 2.25, prop(Polygons::PropDensity)},
                           {"Susceptibility", body->Edit4, 0.5, prop(Polygons::PropSusceptibility)}};
                     },
                     [body] { body->Button3->Click(); },
                     [prop] {
                       return Join({prop(Polygons::PropResistivity)(), prop(Polygons::PropPolarizability)(),
                                    prop(Polygons::PropDensity)(), prop(Polygons::PropSusceptibility)()});
                     }});

  auto* setup = Create<TSetupForm>(Owner);
  TSurvey* survey = &F.Survey;
  setup->MainForm = &F;
  dialogs.push_back({"Program setup",
                     [setup, survey] {
                       survey->FactorZ = survey->FactorX = 0.2;
                       survey->StartZ = survey->StartX = 1.0;
                       survey->numqp = 7;
                       setup->LoadFields();
                       return std::vector<TNumberField>{
                           {"FactorZ", setup->Edit1, 0.5, [survey] { return survey->FactorZ; }},
                           {"StartZ", setup->Edit2, 1.5, [survey] { return survey->StartZ; }},
                           {"FactorX", setup->Edit3, 0.25, [survey] { return survey->FactorX; }},
                           {"StartX", setup->Edit4, 1.5, [survey] { return survey->StartX; }},
                           {"Length quadrature", setup->SpinEdit9, 5, [survey] { return double(survey->numqp); }}};
                     },
                     [setup] { setup->abcPicBtn1Click(nullptr); },
                     [survey] {
                       return Join({survey->FactorZ, survey->StartZ, survey->FactorX, survey->StartX,
                                    double(survey->numqp)});
                     }});

  // The picture settings are read when a picture is saved: the values read
  // stand for what the dialog stores, and a refusal is the save's message.
  auto* picture = Create<Tprntset>(Owner);
  double* read = PictureValues;
  dialogs.push_back({"Picture settings",
                     [picture, read] {
                       for (int i = 0; i < 4; ++i) read[i] = 0.0;
                       picture->Edit1->SetText("100");
                       picture->Edit2->SetText("100");
                       picture->Edit3->SetText("300");
                       picture->SpinEdit1->SetText("0");
                       return std::vector<TNumberField>{
                           {"Vertical scale", picture->Edit1, 12.5, [read] { return read[0]; }},
                           {"Horizontal scale", picture->Edit2, 25.5, [read] { return read[1]; }},
                           {"Print resolution", picture->Edit3, 150.5, [read] { return read[2]; }},
                           {"Font size", picture->SpinEdit1, -2, [read] { return read[3]; }}};
                     },
                     [this, picture, read] {
                       double v = 0, h = 0, dpi = 0;
                       int32_t delta = 0;
                       std::string problem;
                       if (picture->ReadSettings(v, h, dpi, delta, problem)) {
                         read[0] = v, read[1] = h, read[2] = dpi, read[3] = delta;
                       } else {
                         Dialogs::MessageDlg(problem, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
                       }
                     },
                     [read] { return Join({read[0], read[1], read[2], read[3]}); }});
  return dialogs;
}

// A number typed with a point, a comma or blanks around it is stored, under a
// point and under a comma locale.
TEST_F(DialogNumberFieldsTest, EveryFieldReadsCommaPointAndBlanksUnderEitherLocale) {
  for (char decimal : {'.', ','}) {
    const TRestore<TFormatSettings> locale(FormatSettings, Locale(decimal));
    for (const TDialogUnderTest& d : Under) {
      const size_t count = d.Open().size();
      for (size_t i = 0; i < count; ++i) {
        const TNumberField field = d.Open()[i];
        for (const std::string& text : {Typed(field.Good, '.'), Typed(field.Good, ','),
                                        " " + Typed(field.Good, decimal) + " ", Typed(field.Good, ',') + "\t"}) {
          SCOPED_TRACE(d.Caption + " / " + field.Name + " / \"" + text + "\" / locale " + decimal);
          const std::string message = TypeAndApply(d, i, text, false, false);
          EXPECT_EQ(message, "");
          EXPECT_EQ(field.Stored(), field.Good);
        }
      }
    }
  }
}

// The fault seen: "\u06F0\u066B\u06F1\u06F5" refused with "enter a number from 0.001
// to 0.5". Under the Persian locale a number typed with the Persian keyboard, its
// digits and decimal mark or its digits and a point, is stored.
TEST_F(DialogNumberFieldsTest, EveryFieldReadsANumberTypedWithAPersianKeyboard) {
  const TRestore<TFormatSettings> locale(FormatSettings, TFormatSettings::FromLocaleName("fa_IR"));
  for (const TDialogUnderTest& d : Under) {
    const size_t count = d.Open().size();
    for (size_t i = 0; i < count; ++i) {
      const TNumberField field = d.Open()[i];
      for (const std::string& text : {TypedPersian(field.Good, true), TypedPersian(field.Good, false)}) {
        SCOPED_TRACE(d.Caption + " / " + field.Name + " / \"" + text + "\"");
        EXPECT_EQ(TypeAndApply(d, i, text, false, false), "");
        EXPECT_EQ(field.Stored(), field.Good);
      }
    }
  }
}

// Text that is no number is refused with the field's name, the text typed and why
// (a number written with thousands separators and one too large for a double were
// refused with the field's range, "enter a number above the minimum (40,5)", or not
// named at all; the range is said only for a number outside it); the good values
// typed into the other fields are not stored either.
TEST_F(DialogNumberFieldsTest, TextThatIsNoNumberIsRefusedByNameWithWhyAndNothingIsStored) {
  const struct {
    const char* Text;
    const char* Why;  // the end of the message after the text; nullptr: only its start is checked
  } cases[] = {
      {"abc", "is not a number."},
      {"", nullptr},
      {"2,5,5", nullptr},
      {"1.200,5", nullptr},
      {"5 5", nullptr},
      {"12e", nullptr},
      {"--3", nullptr},
      {"0x10", nullptr},
      {"4,5x", nullptr},
      {"1.234,5", "is not a number: type it without thousands separators."},
      {"1 234", "is not a number: type it without thousands separators."},
      {"1e400", "is too large for a number."},
      {"-1E999", "is too large for a number."},
  };
  for (char decimal : {'.', ','}) {
    const TRestore<TFormatSettings> locale(FormatSettings, Locale(decimal));
    for (const TDialogUnderTest& d : Under) {
      const size_t count = d.Open().size();
      const std::string before = d.State();
      for (size_t i = 0; i < count; ++i) {
        const std::string name = d.Open()[i].Name;
        for (const auto& c : cases) {
          SCOPED_TRACE(d.Caption + " / " + name + " / \"" + c.Text + "\" / locale " + decimal);
          const std::string message = TypeAndApply(d, i, c.Text, true, true);
          if (c.Why) {
            EXPECT_EQ(message, name + ": \"" + c.Text + "\" " + c.Why);
          } else {
            EXPECT_EQ(message.rfind(name + ": \"" + c.Text + "\"", 0), 0u) << message;
          }
          EXPECT_EQ(d.State(), before);
        }
      }
    }
  }
}

// The fault seen: "5,5" typed as the Model constructor's maximal depth under a
// comma locale; the model built from the file takes the depth typed, and so
// does the model refitted by Options > Model constructor.
TEST_F(DialogNumberFieldsTest, ModelConstructorDepthTypedWithACommaShapesTheModel) {
  const TRestore<TFormatSettings> locale(FormatSettings, Locale(','));
  TMainForm& f = *Form;
  auto typeDepth = [this](const char* Depth) {
    Seam.AnswerModal([Depth](TForm& form) {
      auto& dialog = dynamic_cast<TModConstr&>(form);
      dialog.Edit4->SetText(Depth);
      dialog.abcPicBtn1->Click();
      return dialog.GetModalResult();
    });
  };
  Seam.AnswerFileDialog(TFileDialogResult{{AppTest::ExampleFile("wenner.k2d")}, 1});
  typeDepth("5,5");
  f.Openfile1->Click();
  EXPECT_EQ(f.PolygonChart1->ZMax, 5.5);
  typeDepth("7,25 ");
  f.Survey.ModelComputed = true;
  f.Newmodel2->Click();
  EXPECT_EQ(f.PolygonChart1->ZMax, 7.25);
}

}  // namespace

}  // namespace DialogNumberFieldsTest
