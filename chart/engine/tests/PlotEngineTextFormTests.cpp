/*
 * Pins down the text form of pens, brushes, shadows, gradients, fonts and whole axes. An element
 * joins its values with a separator of its own, so an axis text split at '~' can hold pens split
 * at '&' and fonts split at '^', which in turn hold a gradient split at '$'. Most tests write an
 * axis text, change single fields by index, read it back and compare texts again. They set apart
 * three ways of dealing with a bad field: AxisFromText ignores an unreadable one, refuses the
 * whole text for a forbidden value, and CheckStoredAxisText refuses both.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chart/engine/PlotConst.h"
#include "chart/engine/tests/AxisFixture.h"

namespace PlotEngineTextFormTests {

using namespace PlotEngine;

namespace {

// Empty fields are kept, so an index always means a position: "a~~b" gives "a", "" and "b". A text
// without the separator, even an empty one, gives exactly one field.
std::vector<std::string> Fields(const std::string& Text, char Sep) {
  std::vector<std::string> F;
  size_t Start = 0;
  for (;;) {
    const size_t Pos = Text.find(Sep, Start);
    // The last field has no separator behind it and runs to the end of the text; without this case
    // Pos - Start would be computed from npos.
    F.push_back(Text.substr(Start, Pos == std::string::npos ? std::string::npos : Pos - Start));
    if (Pos == std::string::npos) return F;
    Start = Pos + 1;
  }
}

// Reverses Fields: the separator goes before each field but the first, so an empty last field
// leaves a separator at the end and splitting again gives the same count.
std::string Joined(const std::vector<std::string>& F, char Sep) {
  std::string T;
  for (size_t i = 0; i < F.size(); ++i) T += (i ? std::string(1, Sep) : "") + F[i];
  return T;
}

// An axis text with one field replaced.
std::string WithField(const TChartAxis& Axis, size_t Index, const std::string& Value) {
  auto F = Fields(AxisToText(Axis), '~');
  // at() throws on an index beyond the fields instead of writing outside the vector. Value must
  // not contain '~', or the fields behind it would move up by one.
  F.at(Index) = Value;
  return Joined(F, '~');
}

// Both separators are swapped against the dot form, so 1234.125 would look different if a writer
// used the current locale.
TFormatSettings CommaLocale() {
  TFormatSettings S = TFormatSettings::Invariant();
  S.DecimalSeparator = ',';
  S.ThousandSeparator = '.';
  return S;
}

TEST(TextForm, ExactElementTexts) {
  TChartPen Pen;
  EXPECT_EQ(PenToText(Pen), "0&0&0&1&0&4&1");
  TChartBrush Brush;
  Brush.SetColor(clRed);
  Brush.SetStyle(TBrushStyle::bsCross);
  // Colour comes first and the style follows as its ordinal: clRed is 255 and bsCross is 6.
  EXPECT_EQ(BrushToText(Brush), "255#6");
  TPlotShadow Shadow;
  Shadow.SetHorizSize(3);
  Shadow.SetVertSize(5);
  Shadow.SetColor(clBtnFace);  // a system colour is written negative
  // The cast to int32_t gives the signed number that the text holds. The horizontal size 3 stands
  // in the middle and the vertical size 5 at the end.
  EXPECT_EQ(ShadowToText(Shadow), "5@" + std::to_string(static_cast<int32_t>(clBtnFace)) + "@3@0@5");
  auto B = BrushFromText("255#1");
  EXPECT_EQ(B->GetColor(), 255);
  EXPECT_EQ(B->GetStyle(), TBrushStyle::bsClear);
}

TEST(TextForm, ElementsRoundTrip) {
  TChartPen Pen;
  Pen.SetColor(0x123456);
  Pen.SetSmallDots(true);
  Pen.SetEndStyle(esFlat);
  Pen.SetVisible(false);
  Pen.SetStyle(TPenStyle::psDashDot);
  Pen.SetMode(TPenMode::pmXor);
  Pen.SetWidth(3);
  // Two texts are compared rather than two pens, which covers every value the text carries in one
  // step.
  EXPECT_EQ(PenToText(*PenFromText(PenToText(Pen))), PenToText(Pen));
  auto P = PenFromText(PenToText(Pen));
  // Equal texts alone would also result if a value were lost both in writing and in reading, so
  // some values are checked on the pen itself.
  EXPECT_EQ(P->GetEndStyle(), esFlat);
  EXPECT_EQ(P->GetMode(), TPenMode::pmXor);

  TPlotGradient G;
  G.SetBalance(30);
  G.SetDirection(gdRadial);
  G.SetRadialX(-4);
  G.SetMidColor(clGreen);
  G.SetEndColor(clNavy);
  G.SetRadialY(7);
  G.SetStartColor(clAqua);
  G.SetVisible(true);
  const std::string GT = GradientToText(G);
  EXPECT_EQ(Fields(GT, '$').size(), 8u);
  EXPECT_EQ(GradientToText(*GradientFromText(GT)), GT);

  TPlotShadow S;
  S.SetSize(4);
  S.SetVertSize(2);
  S.SetColor(clMaroon);
  S.SetTransparency(40);
  EXPECT_EQ(ShadowToText(*ShadowFromText(ShadowToText(S))), ShadowToText(S));

  TPlotFont F;
  F.SetName("Courier New");
  F.SetSize(13);
  F.SetColor(clBlue);
  F.SetStyle({TFontStyle::fsBold, TFontStyle::fsStrikeOut});
  F.SetPitch(TFontPitch::fpFixed);
  F.SetInterCharSize(2);
  F.GetGradient()->SetVisible(true);
  F.GetGradient()->SetStartColor(clRed);
  const std::string FT = FontToText(F);
  const auto FF = Fields(FT, '^');
  // The gradient counts as one of the 11 fields, because its own values are separated by '$' and
  // not by '^'.
  ASSERT_EQ(FF.size(), 11u);
  // One digit for each style: bold sets the first and strike-out the last, while the two styles
  // between them stay 0.
  EXPECT_EQ(FF[9], "1001");
  // Blanks in a name are written as '*', and reading turns them back, as the name check below
  // shows.
  EXPECT_EQ(FF[10], "Courier*New");
  auto Back = FontFromText(FT);
  EXPECT_EQ(Back->GetName(), "Courier New");
  EXPECT_EQ(Back->GetSize(), 13);
  EXPECT_EQ(Back->GetStyle(), F.GetStyle());
  EXPECT_EQ(Back->GetGradient()->GetStartColor(), clRed);
  EXPECT_EQ(FontToText(*Back), FT);

  std::unique_ptr<TPlotFont> Target;
  // Target starts out empty, so the copy has to create the font as well as fill it.
  CopyFontByText(F, Target);
  ASSERT_TRUE(Target);
  EXPECT_EQ(FontToText(*Target), FT);
}

TEST(TextForm, FieldsAreReadByPosition) {
  // An empty or unreadable field keeps the element's value; the fields behind
  // it stay in place.
  const struct {
    const char* Text;
    const char* Expected;
  } Cases[] = {
      {"255&&0&1&2&4&3", "255&0&0&1&2&4&3"},
      {"255&x&2&1&2&4&3", "255&0&2&1&2&4&3"},
      {"255&1&0&1&2&4", "255&1&0&1&2&4&1"},
      {"255&1&9&1&99&4&3", "255&1&0&1&0&4&3"},  // ordinals out of range are ignored
      {"", "0&0&0&1&0&4&1"},
  };
  // Each text is read into a new pen, so what is ignored shows up as the default. A text of six
  // fields lacks the width and gets 1, and the ordinals 9 and 99 both fall back to 0.
  for (const auto& C : Cases) EXPECT_EQ(PenToText(*PenFromText(C.Text)), C.Expected) << C.Text;
}

// Comma and dot both work as the decimal separator, but only once: "3,5,6" gives NoValue, as does
// a leading blank. Low and High both 0 mean no limits, since 3.5 passes with them. Inclusive
// decides about the limits themselves: 10 in 0..10 is taken with true and refused with false.
TEST(TextForm, ReadNumberTable) {
  const struct {
    const char* Text;
    bool Inclusive;
    double Low, High, Expected;
  } Cases[] = {
      {"3,5", true, 0, 0, 3.5},          {"3.5", true, 0, 0, 3.5},    {"3,5,6", true, 0, 0, NoValue},
      {"abc", true, 0, 0, NoValue},      {"", true, 0, 0, NoValue},   {"5", false, 0, 10, 5},
      {"10", false, 0, 10, NoValue},     {"10", true, 0, 10, 10},     {"-1e3", true, 0, 0, -1000},
      {"-5", false, -5, 10, NoValue},    {"-5", true, -5, 10, -5},    {"1e9", false, 0, 10, NoValue},
      {" 5", true, 0, 0, NoValue},
  };
  for (const auto& C : Cases) EXPECT_EQ(ReadNumber(C.Text, C.Inclusive, C.Low, C.High), C.Expected) << C.Text;
}

TEST(TextForm, Splitters) {
  PLOTarofint Ints;
  // The second argument is the index of the first token wanted, counted from 0, so the 4 is
  // dropped. A run of blanks and tabs is one gap, and 7.6 rounds to 8.
  SplitToInts("  4\tx 2,5 7.6 -3 ", 1, Ints);
  EXPECT_EQ(Ints, (PLOTarofint{2, 8, -3}));  // 2,5 -> 2 (halves to even); x skipped but numbered
  PLOTarofstr Parts;
  SplitToStrings("a  b\t\tc", 1, Parts);
  EXPECT_EQ(Parts, (PLOTarofstr{"b", "c"}));
  // Each separator becomes one blank, so the empty field is left as two blanks, which the
  // splitters above would take for a single gap.
  EXPECT_EQ(SeparatorToBlank("1&2&&3", '&'), "1 2  3");
}

// Gives each test two axes on separate charts. Source starts horizontal and Target does not, which
// lets a test see whether placement was read from a text.
class AxisTextTest : public ::testing::Test {
protected:
  // Runs after Source and Target are constructed and before the test body.
  void SetUp() override { PlotConst::Initialize(); }
  AxisOnChart Source{true};
  AxisOnChart Target{false};
};

TEST_F(AxisTextTest, WritesFiftyFourFields) {
  const auto F = Fields(AxisToText(*Source.Axis), '~');
  ASSERT_EQ(F.size(), 54u);
  EXPECT_EQ(F[1], "0&0&0&1&0&4&2");  // the axis pen is two pixels wide
  // The caption is the last field, so an axis without one ends its text with a bare '~'.
  EXPECT_EQ(F[53], "");
  EXPECT_EQ(F[45], "10");
  Source.Axis->Title()->SetCaption("Depth in m");
  EXPECT_EQ(Fields(AxisToText(*Source.Axis), '~')[53], "Depth*in*m");
}

TEST_F(AxisTextTest, RoundTripUnderAnotherLocale) {
  TChartAxis& A = *Source.Axis;
  // The fractions here, such as -2.5 and 1234.125, are exact in binary, so the values read back
  // can be compared with plain equality.
  A.SetMinMax(-2.5, 1234.125);
  A.SetIncrement(0.25);
  A.SetLabelsAngle(90);
  A.SetTickLength(7);
  A.Grid()->SetColor(clRed);
  A.Ticks()->SetWidth(3);
  A.LabelsFont()->SetName("Times New Roman");
  A.Title()->SetAngle(270);
  A.Title()->Font()->SetSize(14);
  A.SetStartPosition(10);
  A.SetEndPosition(90);
  A.SetLogarithmicBase(2.5);
  A.RoundedLimits = true;
  A.LinLogDecShift = 2;
  A.MinDecEnabled = true;
  A.MinDecValue = 0.125;
  A.LogLabelFormat = true;
  // With the automatic label format, reading Logarithmic off sets one minor tick.
  A.SetMinorTickCount(1);
  A.UseFixedLimits = true;
  std::string Text;
  {
    // The comma locale holds only to the end of this block, so the text is written under one
    // locale and read under another.
    TFormatSettingsScope Comma(CommaLocale());
    Text = AxisToText(A);
  }
  // Numbers are written with a dot and without grouping, whatever the current locale says.
  EXPECT_NE(Text.find("1234.125"), std::string::npos);
  EXPECT_EQ(Text.find("1234,125"), std::string::npos);

  TFormatSettingsScope Dot(TFormatSettings::Invariant());
  // The last argument tells whether placement is read too; with false the target keeps its own.
  AxisFromText(*Target.Axis, Text, false);
  TChartAxis& B = *Target.Axis;
  EXPECT_EQ(B.GetMinimum(), -2.5);
  EXPECT_EQ(B.GetMaximum(), 1234.125);
  EXPECT_EQ(B.GetIncrement(), 0.25);
  EXPECT_EQ(B.GetLabelsAngle(), 90);
  EXPECT_EQ(B.Grid()->GetColor(), clRed);
  EXPECT_EQ(B.Ticks()->GetWidth(), 3);
  EXPECT_EQ(B.LabelsFont()->GetName(), "Times New Roman");
  EXPECT_EQ(B.Title()->GetAngle(), 270);
  EXPECT_EQ(B.Title()->Font()->GetSize(), 14);
  EXPECT_EQ(B.GetLogarithmicBase(), 2.5);
  EXPECT_EQ(B.LinLogDecShift, 2);
  EXPECT_TRUE(B.RoundedLimits && B.MinDecEnabled && B.LogLabelFormat && B.UseFixedLimits);
  EXPECT_EQ(B.MinDecValue, 0.125);
  EXPECT_FALSE(B.GetHorizontal());  // placement not read
  // Everything written except placement, visibility, fixed limits and caption
  // comes back: the two texts agree once those fields are aligned.
  B.SetHorizontal(true);
  EXPECT_EQ(AxisToText(B), AxisToText(A));
  // A comma text reads as well.
  AxisFromText(B, WithField(B, 46, "0,5"), true);
  EXPECT_EQ(B.GetIncrement(), 0.5);
}

TEST_F(AxisTextTest, FieldsThatAreNeverApplied) {
  TChartAxis& A = *Source.Axis;
  A.FixedMinimum = 3;
  A.Title()->SetCaption("Depth");
  // Fields 5 and 38 hold placement and visibility. Both are set to 0, so a reader that applied
  // them would visibly change the target.
  auto F = Fields(AxisToText(A), '~');
  F[38] = "0";
  F[5] = "0";
  AxisFromText(*Target.Axis, Joined(F, '~'), false);
  EXPECT_TRUE(Target.Axis->GetVisible());
  EXPECT_EQ(Target.Axis->FixedMinimum, 0);
  EXPECT_EQ(Target.Axis->Title()->GetCaption(), "");
  // With true the placement is taken over, and the horizontal Source turns vertical.
  AxisFromText(*Source.Axis, Joined(F, '~'), true);
  EXPECT_FALSE(Source.Axis->GetHorizontal());
}

TEST_F(AxisTextTest, BadFieldsKeepTheCurrentValues) {
  TChartAxis& A = *Target.Axis;
  A.SetMinMax(1, 9);
  A.SetTickLength(6);
  A.SetIncrement(2);
  // Taken after the setup, so comparing with it later shows that no bad field changed another
  // value in passing.
  const std::string Base = AxisToText(A);
  AxisFromText(A, WithField(A, 49, "oops"), true);
  EXPECT_EQ(A.GetMinimum(), 1);
  AxisFromText(A, WithField(A, 30, ""), true);
  EXPECT_EQ(A.GetTickLength(), 6);
  AxisFromText(A, WithField(A, 46, "x"), true);
  EXPECT_EQ(A.GetIncrement(), 2);
  EXPECT_EQ(AxisToText(A), Base);
  AxisFromText(A, "", true);
  AxisFromText(A, "1~2", true);  // a short text: only the fields present
  // Tick length is field 30, which neither short text reaches, so it keeps its 6.
  EXPECT_EQ(A.GetTickLength(), 6);
}

TEST_F(AxisTextTest, RuleBreakingTextRaisesBeforeApplyingAnything) {
  TChartAxis& A = *Target.Axis;
  const std::string Before = AxisToText(A);
  const struct {
    size_t Field;
    const char* Value;
    const char* Message;
  } Cases[] = {
      {46, "-1", "Axis increment must be >= 0"},
      {45, "1", "Axis Logarithmic Base should be <> 1 and > 0"},
      {14, "-5", "Labels Separation % must be greater than 0"},
  };
  for (const auto& C : Cases) {
    auto F = Fields(Before, '~');
    F[30] = "12";  // applied before the failing field if it were applied one by one
    F[C.Field] = C.Value;
    try {
      AxisFromText(A, Joined(F, '~'), true);
      ADD_FAILURE() << C.Message;
    } catch (const AxisException& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
    // Field 30 asked for a tick length of 12, so an unchanged text proves that all fields are
    // checked before the first is applied.
    EXPECT_EQ(AxisToText(A), Before);
  }
  Target.Chart.DateTime = true;
  // Field 17 switches the logarithmic scale on, which an axis refuses while its chart has DateTime
  // set.
  EXPECT_THROW(AxisFromText(A, WithField(A, 17, "1"), true), AxisException);
  EXPECT_FALSE(A.GetLogarithmic());
}

TEST_F(AxisTextTest, FieldsOutOfRangeRefuseTheWholeText) {
  TChartAxis& A = *Target.Axis;
  const std::string Before = AxisToText(A);
  const struct {
    size_t Field;
    const char* Value;
  } Cases[] = {
      {21, "44623874"}, {21, "-1"},      {15, "-1"},       {15, "2000000000"}, {18, "2147483647"}, {19, "-99999"},
      {22, "100000"},   {29, "-100000"}, {30, "99999"},    {24, "-2.1e19"},    {25, "1e300"},      {26, "-1e6"},
      {37, "123456"},   {39, "100000"},
  };
  for (const auto& C : Cases) {
    auto F = Fields(Before, '~');
    F[30] = "12";  // a good field before the bad one is not applied either
    F[C.Field] = C.Value;
    // The streamed field and value identify the failing row, as several rows use the same field.
    EXPECT_THROW(AxisFromText(A, Joined(F, '~'), true), AxisException) << C.Field << " = " << C.Value;
    EXPECT_EQ(AxisToText(A), Before) << C.Field;
  }
  // The limits themselves are accepted.
  auto F = Fields(Before, '~');
  F[21] = "1000";
  F[24] = "-10000";
  AxisFromText(A, Joined(F, '~'), true);
  EXPECT_EQ(A.GetMinorTickCount(), 1000);
  EXPECT_EQ(A.GetStartPosition(), -10000);
}

// Writing always yields an integer: -2.1e19 is held at -1073741824, which is -2^30, and NaN
// becomes 0. Reading allows positions only down to -10000, so that written text is refused.
TEST_F(AxisTextTest, HugePositionsAreWrittenClampedAndReadBackRefused) {
  TChartAxis& A = *Source.Axis;
  A.SetStartPosition(-2.1e19);
  A.SetEndPosition(std::nan(""));
  const auto F = Fields(AxisToText(A), '~');
  EXPECT_EQ(F[24], "-1073741824");
  EXPECT_EQ(F[25], "0");
  EXPECT_THROW(AxisFromText(*Target.Axis, AxisToText(A), true), AxisException);
}

TEST_F(AxisTextTest, LogarithmicIsAppliedAfterTheLimits) {
  TChartAxis& A = *Source.Axis;
  A.SetMinMax(3, 700);
  A.RoundedLimits = true;
  A.SetLogarithmic(true);
  const std::string Text = AxisToText(A);
  // The data range equals the limits in the text, so 3..700 is the starting point whichever of
  // them the axis uses. With base 10 the rounding then widens it to the decades 1 and 1000, which
  // needs the logarithmic setting to be in force.
  Target.Chart.DataMin = 3;
  Target.Chart.DataMax = 700;
  AxisFromText(*Target.Axis, Text, true);
  EXPECT_TRUE(Target.Axis->GetLogarithmic());
  EXPECT_EQ(Target.Axis->GetMinimum(), 1);
  EXPECT_EQ(Target.Axis->GetMaximum(), 1000);
}

TEST_F(AxisTextTest, StoreDefaultTextKeepsTheAxisText) {
  Source.Axis->SetTickLength(11);
  Source.Axis->StoreDefaultText();
  EXPECT_EQ(Source.Axis->AxisDefaultText, AxisToText(*Source.Axis));
}

// What the tolerant reader passes over in silence is damage in a text the program
// stored itself: the check names the field, what it holds and what is allowed.
TEST_F(AxisTextTest, StoredTextCheckRefusesWhatTheReaderWouldPassOver) {
  TChartAxis& A = *Source.Axis;
  A.SetMinMax(2, 50);
  const std::string Good = AxisToText(A);
  const struct {
    // A list, because some faults need several fields: a minimum of -5 is wrong only once fields 0
    // and 43 make it fixed and field 17 makes the axis logarithmic.
    std::vector<std::pair<size_t, std::string>> Fields;
    // Part numbers in the messages count from 0, so part 6 of a pen is its seventh value. 1e400
    // overflows a double and is reported as not finite, while 1e308 is finite but beyond the limit
    // of 1e300.
    const char* Message;
  } Cases[] = {
      {{{49, "abc"}}, "Axis Minimum \"abc\" is not a finite number: the axis text is refused."},
      {{{50, "nan"}}, "Axis Maximum \"nan\" is not a finite number: the axis text is refused."},
      {{{50, "-inf"}}, "Axis Maximum \"-inf\" is not a finite number: the axis text is refused."},
      {{{50, "1e400"}}, "Axis Maximum \"1e400\" is not a finite number: the axis text is refused."},
      {{{50, "1e308"}}, "Axis Maximum 1e+308 is outside -1e+300..1e+300: the axis text is refused."},
      {{{46, "-1e301"}}, "Axis Increment -1e+301 is outside -1e+300..1e+300: the axis text is refused."},
      {{{42, ""}}, "Axis MinDecValue \"\" is not a finite number: the axis text is refused."},
      {{{49, "9"}, {50, "3"}}, "Axis Minimum 9 is above Maximum 3: the axis text is refused."},
      {{{0, "0"}, {43, "0"}, {17, "1"}, {49, "-5"}},
       "Axis Minimum -5 of a logarithmic axis with a fixed minimum is not above 0: the axis text is refused."},
      {{{0, "0"}, {43, "0"}, {17, "1"}, {49, "0"}},
       "Axis Minimum 0 of a logarithmic axis with a fixed minimum is not above 0: the axis text is refused."},
      {{{21, "x"}}, "Axis MinorTickCount \"x\" is not an integer: the axis text is refused."},
      {{{4, ""}}, "Axis Inverted \"\" is not an integer: the axis text is refused."},
      {{{8, "5"}}, "Axis LabelsAlign 5 is outside 0..1: the axis text is refused."},
      {{{16, "-1"}}, "Axis LabelStyle -1 is outside 0..4: the axis text is refused."},
      {{{2, "0&0&0&1&0&4&-8"}}, "Axis Grid pen part 6 (Width) -8 is outside 0..2147483647: the axis text is refused."},
      {{{31, "0&0&0&1&99&4&1"}}, "Axis Ticks pen part 4 (Style) 99 is outside 0..8: the axis text is refused."},
      {{{1, "0&0&0"}}, "Axis Axis pen text ends before part 3: the axis text is refused."},
      {{{11, "1^0^-11^0^x^96^0^0^50$0$0$0$0$0$0$0^0000^Arial"}},
       "Axis LabelsFont font part 4 (Size) \"x\" is not an integer: the axis text is refused."},
      {{{35, "1^0^-11^0^8^96^0^0^50$10$0$0$0$0$0$0^0000^Arial"}},
       "Axis TitleFont font gradient part 1 (Direction) 10 is outside 0..9: the axis text is refused."},
      {{{35, "1^0^-11^0^8^96^0^0^50$0$0$0$0$0$0$0^0200^Arial"}},
       "Axis TitleFont font part 9 (Style) \"0200\" is not four letters 0 or 1: the axis text is refused."},
  };
  for (const auto& C : Cases) {
    auto F = Fields(Good, '~');
    for (const auto& [Index, Value] : C.Fields) F[Index] = Value;
    try {
      CheckStoredAxisText(Joined(F, '~'));
      ADD_FAILURE() << C.Message;
    } catch (const AxisException& E) {
      EXPECT_STREQ(E.what(), C.Message);
    }
  }
  auto F = Fields(Good, '~');
  // Cuts the text before the limits in fields 49 and 50. AxisFromText takes short texts, but the
  // check does not.
  F.resize(40);
  EXPECT_THROW(CheckStoredAxisText(Joined(F, '~')), AxisException);
  // A token of a million characters is quoted short.
  try {
    CheckStoredAxisText(WithField(A, 49, std::string(1000000, '7') + "x"));
    ADD_FAILURE();
  } catch (const AxisException& E) {
    EXPECT_LT(std::string(E.what()).size(), 200u);
  }
}

TEST_F(AxisTextTest, StoredTextCheckTakesEveryTextTheProgramWrites) {
  TChartAxis& A = *Source.Axis;
  // The check reports by throwing, so a plain return is the success here and in the calls below.
  CheckStoredAxisText(AxisToText(A));
  // An automatic logarithmic axis before any data: its limits are 0 and take no part.
  A.SetLogarithmic(true);
  CheckStoredAxisText(AxisToText(A));
  A.SetMinMax(1e-3, 1e12);
  A.SetInverted(true);
  A.Title()->SetCaption("Depth below ground");
  A.LabelsFont()->SetName("Courier New");
  A.LabelsFont()->SetStyle(TFontStyles{TFontStyle::fsBold});
  // Width 0 is the lowest value the check allows for a pen.
  A.Grid()->SetWidth(0);
  CheckStoredAxisText(AxisToText(A));
  // Comes before the negative minimum, which the check refuses on a logarithmic axis whose minimum
  // is fixed.
  A.SetLogarithmic(false);
  // These are the outermost limits allowed, so the range includes its ends.
  A.SetMinMax(-1e300, 1e300);
  CheckStoredAxisText(AxisToText(A));
  // The caption may be missing at the end.
  auto F = Fields(AxisToText(A), '~');
  F.pop_back();
  CheckStoredAxisText(Joined(F, '~'));
}

}  // namespace

}  // namespace PlotEngineTextFormTests
