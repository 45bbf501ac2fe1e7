// The "Picture settings" dialog and the scaled bitmap export: the picture size
// from the scales and the resolution, the resolution in the file, the fonts
// given back on every way out, the refused settings, and the resolution patch
// of existing files.

#include "app/printsettings.h"
#include "app/tests/AppTestSupport.h"
#include "chart/engine/Chart.h"
#include "chart/engine/PlotEngine_Marks.h"
#include "chart/series/Series.h"
#include "testsupport/FailingDisk.h"
#include "views/PolygonChart.h"

#include <QImage>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace PictureSettingsTest {

namespace {

namespace fs = std::filesystem;
using AppTest::AppFixture;

// Each fixture test drives a real settings dialog against a small chart with fixed axis ranges,
// then checks the bytes of the saved file, the image as Qt reads it back, and the chart's fonts.
// Expected sizes are computed here from the scales plus the margins measured on the chart, so the
// axis ranges, the chart bounds and these formulas must change together. The resolution patch is
// tested on raw bytes without a dialog. The last two tests go through the main window, where
// answers to modal dialogs and messages are queued before the click that opens them.
std::string ReadAll(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Joins four little-endian bytes: 61 0F 00 00 (hex) gives 97 + 15 * 256 = 3937. The cast to
// uint8_t keeps a byte of 0x80 or more from being sign-extended over the higher ones. Offset + 4
// must not pass the end of Bytes, as nothing is checked here.
int32_t Int32At(const std::string& Bytes, size_t Offset) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v |= uint32_t(static_cast<uint8_t>(Bytes[Offset + i])) << (8 * i);
  return static_cast<int32_t>(v);
}

// Every font the export enlarges, by its height.
std::vector<int32_t> FontHeights(TChart& C) {
  // The heights go in a fixed order, so two lists taken from one chart can be compared as a whole:
  // two per axis, the title, the legend, then one per series. The fixture's chart, with its single
  // series, gives 8 + 2 + 1 = 11.
  std::vector<int32_t> h;
  for (TChartAxis* a : {C.LeftAxis(), C.TopAxis(), C.BottomAxis(), C.RightAxis()}) {
    h.push_back(a->LabelsFont()->GetHeight());
    h.push_back(a->Title()->Font()->GetHeight());
  }
  h.push_back(C.Title()->Font()->GetHeight());
  h.push_back(C.Legend()->Font()->GetHeight());
  for (int i = 0; i < C.SeriesCount(); ++i)
    h.push_back(dynamic_cast<TSeriesMarks*>(C.GetSeries(i)->Marks())->Font()->GetHeight());
  return h;
}

class PictureSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Forms::EnsureToolkit();
    // A prompt no test has queued an answer for becomes a test failure.
    Seam.OnUnexpected = [](const std::string& Failure) { ADD_FAILURE() << Failure; };
    // The process id keeps test processes running side by side out of each other's folder.
    Dir = fs::temp_directory_path() / ("kv_picture_" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    Chart = Create<TChart>(nullptr);
    Chart->SetBounds(600, 400);
    auto* series = Create<TLineSeries>(Chart);
    series->SetParentChart(Chart);
    series->AppendPoint(0, 0);
    series->AppendPoint(500, 100);
    // Fixed ranges of 500 and 100 make the plot area computable from the scales alone; Margins
    // measures at these same end values.
    Chart->BottomAxis()->SetMinMax(0, 500);
    Chart->LeftAxis()->SetMinMax(0, 100);
    Chart->Title()->Font()->SetSize(1);  // the smallest size stays at least 1 while enlarged
    Dialog = Create<Tprntset>(nullptr);
  }
  void TearDown() override {
    Dialog->Free();
    Chart->Free();
    fs::remove_all(Dir);
  }
  // Turns "Automatic" off first, since the scales are not read while it is on. The vertical scale
  // comes before the horizontal one, in the order of the edits.
  void Settings(const char* Vertical, const char* Horizontal, const char* Dpi, int Fonts) {
    Dialog->CheckBox1->SetChecked(false);
    Dialog->Edit1->SetText(Vertical);
    Dialog->Edit2->SetText(Horizontal);
    Dialog->Edit3->SetText(Dpi);
    Dialog->SpinEdit1->SetValue(Fonts);
  }
  // The chart's width and height outside the axis spans at its screen size.
  void Margins(double& Width, double& Height) {
    // The bitmap itself is dropped; drawing it lays the axes out for 600 by 400, and ValueToPixel
    // below depends on that layout. The absolute value is needed because pixel rows grow downwards
    // while the vertical axis grows upwards.
    Chart->MakeBitmap(clWhite, Chart->PanelRect());
    const TChartAxis& b = *Chart->BottomAxis();
    const TChartAxis& l = *Chart->LeftAxis();
    Width = 600 - std::fabs(double(b.ValueToPixel(500) - b.ValueToPixel(0)));
    Height = 400 - std::fabs(double(l.ValueToPixel(100) - l.ValueToPixel(0)));
  }

  TScriptedUserSeam Seam;
  fs::path Dir;
  TChart* Chart = nullptr;
  Tprntset* Dialog = nullptr;
};

TEST_F(PictureSettingsTest, StartsWithItsDesignedTexts) {
  EXPECT_EQ(Dialog->GetCaption(), "Picture settings");
  EXPECT_EQ(Dialog->Edit1->GetText(), "20");
  EXPECT_EQ(Dialog->Edit2->GetText(), "50");
  EXPECT_EQ(Dialog->Edit3->GetText(), "100");
  EXPECT_EQ(Dialog->SpinEdit1->GetValue(), 0);
  // Equal bounds of 0 do not pin the value to 0: the font test sets -2 and sees it take effect.
  EXPECT_EQ(Dialog->SpinEdit1->MinValue, 0);
  EXPECT_EQ(Dialog->SpinEdit1->MaxValue, 0);
  EXPECT_TRUE(Dialog->CheckBox1->GetChecked());
  EXPECT_EQ(Dialog->CheckBox1->GetCaption(), "Automatic");
}

TEST_F(PictureSettingsTest, PlotAreaGetsThePhysicalSizeAndTheFileItsResolution) {
  double marginW = 0, marginH = 0;
  Margins(marginW, marginH);
  Settings("20", "50", "100", 0);
  std::string problem;
  // The name goes in with the model's extension and the picture comes out as .bmp beside it.
  ASSERT_TRUE(Dialog->SaveChartPicture((Dir / "model.k2d").string(), *Chart, problem)) << problem;
  const fs::path file = Dir / "model.bmp";
  // 500 m at 1:50 is 10 cm, 393.7 pixels at 100 dpi; 100 m at 1:20 is 5 cm.
  const double plotW = 500.0 / 50.0 * 100.0 / 2.54, plotH = 100.0 / 20.0 * 100.0 / 2.54;
  EXPECT_NEAR(plotW, 393.7, 0.01);
  // The margins are added before rounding; rounding the two parts separately could end one pixel
  // off.
  const int expectedW = static_cast<int>(std::nearbyint(plotW + marginW));
  const int expectedH = static_cast<int>(std::nearbyint(plotH + marginH));
  const std::string bytes = ReadAll(file);
  // 54 bytes are the 14-byte file header and the 40-byte info header, so the fields at 18, 22, 38
  // and 42 can be read. They hold width, height and the horizontal and vertical pixels per metre;
  // 100 dpi is 100 / 0.0254 = 3937.
  ASSERT_GE(bytes.size(), 54u);
  EXPECT_EQ(Int32At(bytes, 18), expectedW);
  EXPECT_EQ(Int32At(bytes, 22), expectedH);
  EXPECT_EQ(Int32At(bytes, 38), 3937);
  EXPECT_EQ(Int32At(bytes, 42), 3937);
  QImage image(QString::fromStdString(file.string()));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), expectedW);
  EXPECT_EQ(image.height(), expectedH);
  EXPECT_EQ(image.dotsPerMeterX(), 3937);
  EXPECT_EQ(image.dotsPerMeterY(), 3937);
  EXPECT_EQ(fs::directory_iterator(Dir)->path().filename(), "model.bmp");  // no temporary file left
}

TEST_F(PictureSettingsTest, AutomaticSavesTheScreenSizeWithTheWritersResolution) {
  Dialog->CheckBox1->SetChecked(true);
  Dialog->Edit2->SetText("0");  // not read
  std::string problem;
  ASSERT_TRUE(Dialog->SaveChartPicture((Dir / "auto.png").string(), *Chart, problem)) << problem;
  QImage image(QString::fromStdString((Dir / "auto.bmp").string()));
  EXPECT_EQ(image.width(), 600);
  EXPECT_EQ(image.height(), 400);
  // 3780 is 96 dpi in pixels per metre. The dialog's own 100 dpi would have given 3937, so the
  // resolution field leaves this file's header alone.
  EXPECT_EQ(Int32At(ReadAll(Dir / "auto.bmp"), 38), 3780);
}

TEST_F(PictureSettingsTest, FontsAreEnlargedForThePictureAndGivenBackExactly) {
  const std::vector<int32_t> before = FontHeights(*Chart);
  // The sizes every drawing saw: the picture's and the screen layouts around it.
  std::vector<int32_t> titleSizes, labelSizes;
  const int32_t labelsBefore = Chart->BottomAxis()->LabelsFont()->GetSize();
  // The hook is the only view of the fonts during the export, as they are back to normal once the
  // call returns. It holds references to local vectors, so it has to be cleared before they go out
  // of scope.
  Chart->OnAfterDraw = [&](TObject*) {
    titleSizes.push_back(Chart->Title()->Font()->GetSize());
    labelSizes.push_back(Chart->BottomAxis()->LabelsFont()->GetSize());
  };
  Settings("20", "50", "100", -2);
  std::string problem;
  ASSERT_TRUE(Dialog->SaveChartPicture((Dir / "small.bmp").string(), *Chart, problem)) << problem;
  Chart->OnAfterDraw = nullptr;
  EXPECT_EQ(FontHeights(*Chart), before);
  ASSERT_FALSE(labelSizes.empty());
  // The minimum shows that a drawing really took place with the fonts changed by -2; the last
  // entry shows that the chart was laid out again after they were given back.
  EXPECT_EQ(*std::min_element(labelSizes.begin(), labelSizes.end()), labelsBefore - 2);
  EXPECT_EQ(labelSizes.back(), labelsBefore);
  EXPECT_EQ(*std::min_element(titleSizes.begin(), titleSizes.end()), 1);  // never below 1

  // A write that fails halfway leaves the fonts and the old file as they were.
  const fs::path file = Dir / "small.bmp";
  const std::string old = ReadAll(file);
  Settings("20", "50", "300", 5);
  {
    // 100 bytes leave room for the 54 bytes of headers but not for the pixels, so the write fails
    // after it has begun. The block ends the limit before the files are read and compared.
    FailingDisk::TFileSizeLimit limit(100);
    EXPECT_FALSE(Dialog->SaveChartPicture(file.string(), *Chart, problem));
  }
  EXPECT_NE(problem.find("Cannot write the picture"), std::string::npos);
  EXPECT_EQ(FontHeights(*Chart), before);
  EXPECT_EQ(ReadAll(file), old);
}

TEST_F(PictureSettingsTest, RefusedSettingsWriteNothingAndSayWhy) {
  struct TCase {
    const char* Vertical;
    const char* Horizontal;
    const char* Dpi;
    const char* Message;
  };
  const TCase cases[] = {
      {"20", "0", "100", "Horizontal scale: \"0\" is not allowed; enter a number greater than 0."},
      {"-5", "50", "100", "Vertical scale: \"-5\" is not allowed; enter a number greater than 0."},
      {"abc", "50", "100", "Vertical scale: \"abc\" is not a number."},
      {"20", "1e999", "100", "Horizontal scale: \"1e999\" is too large for a number."},
      {"20", "50", "9", "Print resolution: \"9\" is not allowed; enter a number from 10 to 2400."},
      {"20", "50", "2401", "Print resolution: \"2401\" is not allowed; enter a number from 10 to 2400."},
      {"20", "50", "", "Print resolution: \"\" is not a number."},
      {"20", "0.0001", "100", "The picture would be"},  // a side beyond 32767 pixels
      {"0.02", "0.2", "600", "The picture would be"},   // sides below 32767, more than 2^26 pixels
  };
  const std::vector<int32_t> before = FontHeights(*Chart);
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Vertical) + " " + c.Horizontal + " " + c.Dpi);
    // A font change of 3 makes a refusal that left the fonts enlarged show up in the comparison
    // below.
    Settings(c.Vertical, c.Horizontal, c.Dpi, 3);
    std::string problem;
    EXPECT_FALSE(Dialog->SaveChartPicture((Dir / "bad.bmp").string(), *Chart, problem));
    // Compares only as many characters as the case gives, so the size messages can be checked by
    // their opening without the numbers that follow.
    EXPECT_EQ(problem.substr(0, std::string(c.Message).size()), c.Message);
    EXPECT_FALSE(fs::exists(Dir / "bad.bmp"));
    EXPECT_EQ(FontHeights(*Chart), before);
  }
  // The resolution's bounds themselves are allowed.
  for (const char* dpi : {"10", "2400"}) {
    // Coarse scales keep the picture small at either bound: 500 / 5000 is 0.1 cm, about 94 pixels
    // even at 2400 dpi, so only the resolution is put to the test.
    Settings("2000", "5000", dpi, 0);
    std::string problem;
    EXPECT_TRUE(Dialog->SaveChartPicture((Dir / "edge.bmp").string(), *Chart, problem)) << problem;
  }
}

TEST(SetBitmapResolutionTest, PatchesOnlyBitmapsWithAFortyByteInfoHeader) {
  Forms::EnsureToolkit();
  TBitmap bmp(3, 2);
  const std::vector<uint8_t> data = bmp.SaveToBytes();
  const std::string good(data.begin(), data.end());
  std::string core = good;
  // Byte 14 is the low byte of the info header's size, 40 in the bitmap as written.
  core[14] = 12;  // a 12-byte core header
  struct TCase {
    const char* Name;
    std::string Bytes;
    bool Patched;
  };
  const TCase cases[] = {
      {"info header", good, true},
      {"core header", core, false},
      {"empty", "", false},
      {"short", good.substr(0, 50), false},
      {"no BM", "XY" + good.substr(2), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string bytes = c.Bytes;
    // 254 dpi is exactly 10000 pixels per metre, so no rounding enters this check.
    EXPECT_EQ(printsettings::PatchBitmapResolution(bytes, 254.0), c.Patched);
    if (c.Patched) {
      EXPECT_EQ(Int32At(bytes, 38), 10000);
      EXPECT_EQ(Int32At(bytes, 42), 10000);
      // Puts the original eight resolution bytes back, so that the comparison of the whole string
      // covers every other byte.
      bytes.replace(38, 8, c.Bytes.substr(38, 8));
    }
    EXPECT_EQ(bytes, c.Bytes);  // nothing else changed
  }
  // Halves to even: 0.5 / 39.37007874 dpi lies on the half.
  EXPECT_EQ(printsettings::PixelsPerMetre(100.0), 3937);
  EXPECT_EQ(printsettings::PixelsPerMetre(96.0), 3780);

  const fs::path file = fs::temp_directory_path() / ("kv_resolution_" + std::to_string(::getpid()) + ".bmp");
  std::string problem;
  EXPECT_FALSE(printsettings::SetBitmapResolution(file.string(), 300.0, problem));  // missing file
  bmp.SaveToFile(file.string());
  ASSERT_TRUE(printsettings::SetBitmapResolution(file.string(), 300.0, problem)) << problem;
  EXPECT_EQ(QImage(QString::fromStdString(file.string())).dotsPerMeterX(), 11811);
  fs::remove(file);
}

TEST_F(AppFixture, OutputSettingsAndTheModelPictureGoThroughThePictureSettings) {
  TMainForm& f = OpenForm();
  f.PolygonChart1->NewModel({}, false, 0, 100, 0, 40);
  Seam.AnswerModal([](TForm& form) {
    auto& d = dynamic_cast<Tprntset&>(form);
    d.CheckBox1->SetChecked(false);
    // The number is positive and so passes the dialog's own check at "Ok"; the picture's size is
    // refused only when saving.
    d.Edit2->SetText("1e-9");  // a picture far too wide
    d.BitBtn1->Click();
    return d.GetModalResult();
  });
  f.Outputsettings1->Click();
  // The dialog outlives its closing and keeps its settings for later pictures, which is why the
  // test frees it at the end.
  ASSERT_TRUE(printsettings::prntset);
  const fs::path file = fs::temp_directory_path() / ("kv_model_picture_" + std::to_string(::getpid()) + ".k2d");
  std::string problem;
  EXPECT_FALSE(f.Survey.Window->SaveSectionPicture(file.string(), true, problem));
  EXPECT_EQ(problem.substr(0, 20), "The picture would be");
  printsettings::prntset->CheckBox1->SetChecked(true);
  EXPECT_TRUE(f.Survey.Window->SaveSectionPicture(file.string(), true, problem));
  const fs::path bmp = fs::path(file).replace_extension(".bmp");
  EXPECT_EQ(QImage(QString::fromStdString(bmp.string())).width(), f.PolygonChart1->PanelRect().Right);
  fs::remove(bmp);
  printsettings::prntset->Free();
}

// Options > Import/Export > Output settings: a setting no picture could be saved
// with is refused at "Ok" and at the close button, naming what the field takes,
// and the dialog stays open until the texts are allowed.
TEST_F(AppFixture, OutputSettingsRefusesAtOkWhatNoPictureTakesAndStaysOpen) {
  TMainForm& f = OpenForm();
  struct TCase {
    TEdit* Tprntset::*Edit;
    const char* Text;
    const char* Message;
  };
  // "9,5" gets the range message and not "is not a number": the comma counts as a decimal sign,
  // and 9.5 lies below 10.
  const TCase cases[] = {
      {&Tprntset::Edit3, "100000", "Print resolution: \"100000\" is not allowed; enter a number from 10 to 2400."},
      {&Tprntset::Edit3, "9,5", "Print resolution: \"9,5\" is not allowed; enter a number from 10 to 2400."},
      {&Tprntset::Edit1, "0", "Vertical scale: \"0\" is not allowed; enter a number greater than 0."},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    bool refusedAtOk = false, refusedAtClose = false;
    std::vector<std::string> shown;
    Seam.AnswerModal([&](TForm& form) {
      auto& d = dynamic_cast<Tprntset&>(form);
      d.CheckBox1->SetChecked(true);  // the resolution serves the automatic pictures too
      (d.*c.Edit)->SetText(c.Text);
      Seam.AnswerMessage(mrOk);
      // Clearing the result first means that mrNone after the click can only come from a refusal,
      // not from an earlier run of the dialog.
      d.SetModalResult(mrNone);
      d.BitBtn1->Click();
      refusedAtOk = d.GetModalResult() == mrNone;
      shown.push_back(Seam.Prompts().back().Text);
      Seam.AnswerMessage(mrOk);
      // The close button's path is asked directly, with its own queued answer, because the refusal
      // shows its message a second time.
      refusedAtClose = !d.CloseQuery();
      shown.push_back(Seam.Prompts().back().Text);
      (d.*c.Edit)->SetText(c.Edit == &Tprntset::Edit3 ? "300" : "20");
      d.BitBtn1->Click();
      return d.GetModalResult();
    });
    f.Outputsettings1->Click();
    EXPECT_TRUE(refusedAtOk);
    EXPECT_TRUE(refusedAtClose);
    EXPECT_EQ(shown, (std::vector<std::string>{c.Message, c.Message}));
    ASSERT_TRUE(printsettings::prntset);
    EXPECT_EQ(printsettings::prntset->GetModalResult(), mrOk);
  }
  // The resolution closed with is the one the next picture is saved with.
  std::string problem;
  // The last case touches only the vertical scale, so the 300 typed in the case before it must
  // have survived another opening of the dialog.
  const auto dpi = printsettings::prntset->ReadResolution(problem);
  ASSERT_TRUE(dpi) << problem;
  EXPECT_EQ(*dpi, 300.0);
  printsettings::prntset->Free();
}

}  // namespace

}  // namespace PictureSettingsTest
