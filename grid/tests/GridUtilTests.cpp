/*
 * Pins down the contracts of the grid's free helper functions for number, date and condition
 * parsing, text conversion and drawing. Several tests run a table of inputs through one function
 * and print the input that failed. The drawing tests paint into an in-memory bitmap and read
 * single pixels back. The number tests and the locale date test install their own format settings
 * through TFormatSettingsScope first, so that the locale of the machine cannot change the result.
 */
#include "grid/GridUtil.h"

#include <gtest/gtest.h>

#include <cmath>

namespace GridUtilTests {

using namespace GridUtil;

// Equal bounds switch the limit off: 5 with 10..10 stays 5, and -3 with 0..0 stays -3. With
// different bounds the value is clamped, so 5 in 10..20 becomes 10 and 25 becomes 20.
TEST(GridUtil, LimitValueTable) {
  struct Case { int V, Lo, Hi, Want; };
  for (const Case& c : {Case{5, 10, 10, 5}, Case{5, 10, 20, 10}, Case{25, 10, 20, 20}, Case{25, 0, 20, 20},
                        Case{-3, 0, 0, -3}, Case{-3, -5, 0, -3}})
    EXPECT_EQ(LimitValue(c.V, c.Lo, c.Hi), c.Want) << c.V << " " << c.Lo << " " << c.Hi;
}

TEST(GridUtil, NumberKindNeedsADigitAndALeadingMinusOnly) {
  // The texts use a point as the decimal separator and a comma between thousands.
  const TFormatSettingsScope pointDecimals(TFormatSettings::Invariant());
  struct Case { const char* Text; int Kind; };
  // A comma is enough to make the kind real, so "1,234,567" is nkReal although it has no fraction.
  // A single comma need not stand before three digits ("1,23" passes), while "1,2,3" and a leading
  // comma are refused.
  for (const Case& c : {Case{"", nkNone}, Case{"12", nkInteger}, Case{"-12", nkInteger}, Case{"1,234.5", nkReal},
                        Case{",123", nkNone}, Case{"12-3", nkNone}, Case{"-", nkNone}, Case{"1.2.3", nkNone},
                        Case{"--1", nkNone}, Case{"1,23", nkReal}, Case{"1,2,3", nkNone}, Case{"-.5", nkReal},
                        Case{".", nkNone}, Case{"1a", nkNone}, Case{"1,234,567", nkReal}})
    EXPECT_EQ(NumberKind(c.Text), c.Kind) << c.Text;
}

TEST(GridUtil, NumberTextReadsDisplayedNumbers) {
  // The texts use a point as the decimal separator and a comma between thousands.
  const TFormatSettingsScope pointDecimals(TFormatSettings::Invariant());
  struct Case { const char* Text; const char* Want; };
  // Brackets count as a minus sign, and currency signs, units and thousands separators are
  // dropped. The result stays text, which is why "(1,234.50 $)" keeps its last zero as "-1234.50".
  for (const Case& c : {Case{"(1,234.50 $)", "-1234.50"}, Case{"", ""}, Case{"$ 12", "12"}, Case{"-5 kg", "-5"},
                        Case{"1,000,000", "1000000"}})
    EXPECT_EQ(NumberText(c.Text), c.Want) << c.Text;
}

TEST(GridUtil, TextKindsAndLinks) {
  struct Case { const char* Text; bool Html; int Kind; };
  // An unclosed tag is judged by its case: "<b>x" is plain but "<B>x" is tkHtml. With the Html
  // argument false the same "<B>x" is plain again.
  for (const Case& c : {Case{"", true, tkPlain}, Case{"=A1", true, tkFormula}, Case{"|\\x", true, tkWide},
                        Case{"{\\rtf", true, tkRichText}, Case{"<b>x</b>", true, tkHtml}, Case{"<b>x", true, tkPlain},
                        Case{"<B>x", true, tkHtml}, Case{"<B>x", false, tkPlain}})
    EXPECT_EQ(TextKind(c.Text, c.Html), c.Kind) << c.Text;
  EXPECT_TRUE(IsLink("http://x"));
  EXPECT_TRUE(IsLink("mailto:a@b"));
  std::string s = "https://site/a";
  StripLinkScheme(s);
  EXPECT_EQ(s, "site/a");
  TPoint cell;
  EXPECT_TRUE(ParseCellRef("r12c3", cell));
  // The text names the row first, while the point holds the column in x, so "r12c3" becomes
  // Point(3, 12). Lower-case letters are accepted, but both numbers must be present.
  EXPECT_EQ(cell, Point(3, 12));
  EXPECT_FALSE(ParseCellRef("R1C", cell));
  EXPECT_FALSE(ParseCellRef("RxC2", cell));
}

TEST(GridUtil, DatesWithTwoAndFourDigitYears) {
  int y = 0, m = 0, d = 0;
  // DecodeDate fills the captured y, m and d, and the tuple lets one assertion compare the whole
  // date.
  auto ymd = [&](TDateTime t) {
    SysUtils::DecodeDate(t, y, m, d);
    return std::tuple<int, int, int>(y, m, d);
  };
  EXPECT_EQ(ymd(ParseEUDate("31.12.03")), std::make_tuple(2003, 12, 31));
  EXPECT_EQ(ymd(ParseUSDate("12/31/99")), std::make_tuple(1999, 12, 31));
  EXPECT_EQ(ymd(ParseUSDate("12/31/2003")), std::make_tuple(2003, 12, 31));
  EXPECT_EQ(ymd(ParseEUDate("1-2-125")), std::make_tuple(125, 2, 1));
  // Two-digit years are split between 25 and 26: 25 means 2025 and 26 means 1926. A three-digit
  // year such as 125 is taken literally.
  EXPECT_EQ(ymd(ParseUSDate("1/2/25")), std::make_tuple(2025, 1, 2));
  EXPECT_EQ(ymd(ParseUSDate("1/2/26")), std::make_tuple(1926, 1, 2));
  // There are two ways to fail. Text that does not have the form of a date gives 0, whereas
  // well-formed numbers that name no real day, such as month 13, raise EConvertError.
  EXPECT_EQ(ParseUSDate("12 31 99"), 0);
  EXPECT_EQ(ParseUSDate("1/x/99"), 0);
  EXPECT_THROW(ParseUSDate("13/1/99"), EConvertError);
  TDateTime t = 0;
  TFormatSettings fs = TFormatSettings::Invariant();
  fs.ShortDateFormat = "dd.MM.yyyy";
  fs.DateSeparator = '.';
  TFormatSettingsScope scope(fs);
  // ParseLocaleDate reports an impossible day by returning false and does not raise: 29 February
  // exists in 2004 but not in 2003. A text without a year is refused as well.
  ASSERT_TRUE(ParseLocaleDate("29.02.2004", t));
  EXPECT_EQ(ymd(t), std::make_tuple(2004, 2, 29));
  EXPECT_FALSE(ParseLocaleDate("29.02.2003", t));
  EXPECT_FALSE(ParseLocaleDate("32.01.2003", t));
  EXPECT_FALSE(ParseLocaleDate("1.2", t));
}

TEST(GridUtil, StepDateByDaysMonthsYears) {
  const TDateTime jan31 = SysUtils::EncodeDate(2003, 1, 31), dec15 = SysUtils::EncodeDate(2003, 12, 15);
  // The first three arguments are steps in years, months and days, and the fourth is a fallback in
  // days. When years and months are both given, the fallback is used, so (1, 1, 0, 7) moves the
  // date by 7 days.
  EXPECT_EQ(StepDate(0, 0, 3, 7, jan31), jan31 + 3);
  EXPECT_EQ(StepDate(2, 0, 0, 7, dec15), SysUtils::EncodeDate(2005, 12, 15));
  EXPECT_EQ(StepDate(0, 1, 0, 7, dec15), SysUtils::EncodeDate(2004, 1, 15));
  EXPECT_EQ(StepDate(0, -12, 0, 7, dec15), SysUtils::EncodeDate(2002, 12, 15));
  EXPECT_EQ(StepDate(1, 1, 0, 7, dec15), dec15 + 7);
  // A year step does not move to a neighbouring day: 29 February 2004 plus one year would be 29
  // February 2005, which does not exist, so the call raises.
  EXPECT_THROW(StepDate(1, 0, 0, 7, SysUtils::EncodeDate(2004, 2, 29)), EConvertError);
}

TEST(GridUtil, MatchConditionTable) {
  struct Case { const char* Cond; const char* Text; bool CaseSensitive; bool Want; };
  // "&" joins conditions as and, ";" and "|" as or, and a leading "!" negates. Comparisons work on
  // numbers or on text: "c" satisfies ">b", but "abc" does not satisfy ">10". Blanks inside "< ="
  // and quotes around a text are ignored.
  for (const Case& c : {Case{">10 & <20", "15", false, true}, Case{">10 & <20", "25", false, false},
                        Case{">10 ; <2", "1", false, true}, Case{"A*", "abc", false, true},
                        Case{"A*", "abc", true, false}, Case{"!A*", "abc", false, false},
                        Case{"!A*", "xbc", false, true}, Case{"a?c", "abcd", false, false},
                        Case{"a?c", "abc", false, true}, Case{"*c", "abc", false, true},
                        Case{"*b*", "abc", false, true}, Case{"*x*", "abc", false, false},
                        Case{">=10", "10", false, true}, Case{">10", "10", false, false},
                        Case{"<=10", "10", false, true}, Case{"< = 10", "10", false, true},
                        Case{">10", "abc", false, false}, Case{">b", "c", false, true},
                        Case{"=abc", "abc", false, true}, Case{"x | y", "y", false, true},
                        Case{"x ^ y", "x", false, true}, Case{"\"ab\"", "ab", false, true}})
    EXPECT_EQ(MatchCondition(c.Cond, c.Text, c.CaseSensitive), c.Want) << c.Cond << " / " << c.Text;
}

// Hundreds of wildcards against a long text: the match falls back to the last
// "*" only, so a pattern that nearly matches everywhere still ends at once.
TEST(GridUtil, ManyWildcardsAgainstALongTextMatchLikeShortOnes) {
  std::string pattern, text(2000, 'a');
  for (int i = 0; i < 400; ++i) pattern += "*a?";
  EXPECT_TRUE(MatchCondition(pattern, text, true));
  EXPECT_FALSE(MatchCondition(pattern + "b", text, true));
  EXPECT_TRUE(MatchCondition(pattern + "b", text + "b", true));
  EXPECT_FALSE(MatchCondition("!" + pattern + "b", text + "b", true));
  EXPECT_TRUE(MatchCondition("a\"*\"a*!b", "aab", true));  // quotes and "!" after a "*" are skipped
  // One "*a?" needs at least two characters, so 400 of them need 800 and a text of 799 falls one
  // short.
  EXPECT_FALSE(MatchCondition(pattern, std::string(799, 'a'), true));
}

TEST(GridUtil, WideTextRoundTripsWithSurrogates) {
  const std::u16string w = u"a\u20AC\U0001F600\u00E9";
  const std::string stored = EncodeWideText(w);
  EXPECT_EQ(stored.substr(0, 2), "|\\");
  // The emoji takes two UTF-16 units, so w has 5 units and the stored form is 2 + 2 * 5 = 12 bytes
  // long.
  EXPECT_EQ(stored.size(), 2 + 2 * w.size());
  EXPECT_EQ(static_cast<uint8_t>(stored[4]), 0x20);  // high byte of the euro sign first
  EXPECT_EQ(DecodeWideText(stored), w);
  EXPECT_EQ(ShownText(stored), "a€😀é");
  EXPECT_EQ(DecodeWideText("plain é"), u"plain é");
  EXPECT_EQ(DecodeWideText(stored + "x"), w);  // an odd trailing byte is ignored
}

TEST(GridUtil, TextHelpers) {
  EXPECT_EQ(ProperCase("louis iii"), "Louis III");
  EXPECT_EQ(ProperCase("mcdonald"), "McDonald");
  EXPECT_EQ(ProperCase("o'neil-smith jr."), "O'Neil-Smith Jr.");
  EXPECT_EQ(ProperCase("HENRY ii"), "Henry II");
  std::string s = "a\nb\r\nc";
  LfToCrLf(s);
  EXPECT_EQ(s, "a\r\nb\r\nc");
  s = "x~y";
  TildeToCrLf(s);
  EXPECT_EQ(s, "x\r\ny");
  EXPECT_EQ(EscapesToBreaks("Top\\nBottom"), "Top\rBottom");
  s = "a\r\nb";
  QuoteMultiline(s);
  EXPECT_EQ(s, "\"a\nb\"");
  // A doubled quote becomes one and a single quote is dropped, so the text after it is kept.
  EXPECT_EQ(UnquoteChar('"', "a\"\"b\"c"), "a\"bc");
  EXPECT_EQ(UnquoteChar('"', "abc"), "abc");
  std::string text = "a\r\nb", line;
  TakeFirstLine(text, true, line);
  EXPECT_EQ(line, "a");
  EXPECT_EQ(text, "b");
  text = "a\r\nb";
  // With the flag false the line break does not divide the text, so nothing is left behind.
  TakeFirstLine(text, false, line);
  EXPECT_EQ(text, "");
  EXPECT_EQ(LineCount("a\rb\rc", true), 3);
  EXPECT_EQ(LineCount("a\rb\rc", false), 1);
  int p = 0;
  // Positions count from 1, and 0 means that no closing quote was found. A doubled quote is an
  // escaped one and does not close the text.
  EXPECT_EQ(ClosingQuotePos('"', "ab\"c", p), 3);
  EXPECT_EQ(ClosingQuotePos('"', "a\"\"b", p), 0);
  EXPECT_EQ(ClosingQuotePos('"', "ab\"", p), 3);
  EXPECT_EQ(ClosingQuoteCount('"', "a\",b\",c"), 2);
  EXPECT_EQ(PosUpper("BC", "abcd"), 2);
  EXPECT_EQ(CharCount('a', "banana"), 3);
  EXPECT_EQ(FirstCharOfSet({'x', 'n'}, "banana"), 'n');
  std::string pw = "é12";
  MaskText(pw, '*');
  // The accented letter is two bytes in UTF-8 but yields one mask character.
  EXPECT_EQ(pw, "***");
  EXPECT_EQ(RemoveCRs("a\rb\r"), "ab");
  EXPECT_EQ(LowerAscii('Q'), 'q');
  EXPECT_TRUE(CellInRange({1, 1, 3, 3}, 3, 1));
  EXPECT_FALSE(CellInRange({1, 1, 3, 3}, 4, 1));
  // Each colour channel is halved on its own and rounded down: FF becomes 7F, 80 becomes 40 and 01
  // becomes 00.
  EXPECT_EQ(HalfColor(0x00FF8001), 0x007F4000);
}

TEST(GridUtil, GradientBandsRunFromStartToEndColour) {
  TBitmap b(64, 4);
  FillGradient(*b.GetCanvas(), clBlack, 0x0000FF, true, Rect(0, 0, 64, 4), 64);
  for (int x : {0, 10, 32, 63}) {
    // With 64 bands over 64 pixels one column is one band. Red is the low byte of a colour, so the
    // pixel equals the red value: column 10 gives 39.84, rounded to 40. The last column gives 251,
    // just short of the end colour.
    const int want = static_cast<int>(std::nearbyint(x * 255.0 / 64));
    EXPECT_EQ(b.GetPixelColor(x, 2), want) << x;
  }
  TBitmap v(4, 10);
  FillGradient(*v.GetCanvas(), clWhite, clWhite, false, Rect(0, 0, 4, 10), 0);
  EXPECT_EQ(v.GetPixelColor(2, 9), clWhite);
}

TEST(GridUtil, ProgressBarSplitsAtThePercentage) {
  TBitmap b(104, 20);
  b.GetCanvas()->Brush->SetColor(clWhite);
  b.GetCanvas()->FillRect(Rect(0, 0, 104, 20));
  // The margins of 2 leave 104 - 4 = 100 pixels, so 25 percent fills 25 of them.
  DrawProgressBar(*b.GetCanvas(), Rect(0, 0, 104, 20), clRed, 2, 2, 25, clBlack, clWhite, clWhite);
  EXPECT_EQ(b.GetPixelColor(3, 4), clRed);     // filled part: 2 .. 2 + 25
  EXPECT_EQ(b.GetPixelColor(26, 4), clRed);
  EXPECT_EQ(b.GetPixelColor(28, 4), clWhite);  // empty part
  EXPECT_EQ(b.GetPixelColor(1, 10), clBlack);  // frame one pixel outside
  TBitmap pie(21, 21);
  pie.GetCanvas()->Brush->SetColor(clWhite);
  pie.GetCanvas()->FillRect(Rect(0, 0, 21, 21));
  DrawProgressPie(*pie.GetCanvas(), Rect(0, 0, 21, 21), clBlue, 50);
  // The sector starts at the top and runs clockwise, so 50 percent covers the right half.
  EXPECT_EQ(pie.GetPixelColor(15, 6), clBlue);   // right half filled
  EXPECT_EQ(pie.GetPixelColor(5, 10), clWhite);  // left half empty
}

TEST(GridUtil, ResourceBitmapsShowTheBackgroundThroughTheirKeyColour) {
  RegisterResourceBitmap("TESTPIC", [] {
    auto b = std::make_unique<TBitmap>(3, 3);
    b->GetCanvas()->Brush->SetColor(clFuchsia);
    b->GetCanvas()->FillRect(Rect(0, 0, 3, 3));
    b->GetCanvas()->SetPixel(1, 1, clBlack);
    return b;
  });
  TBitmap target(5, 5);
  // The name is found regardless of case. The fuchsia pixels take the background colour passed in,
  // and pixels outside the rectangle keep theirs.
  DrawResourceBitmap(*target.GetCanvas(), clYellow, Rect(1, 1, 5, 5), "testpic");
  EXPECT_EQ(target.GetPixelColor(1, 1), clYellow);
  EXPECT_EQ(target.GetPixelColor(2, 2), clBlack);
  EXPECT_EQ(target.GetPixelColor(0, 0), clWhite);
  UnregisterResourceBitmap("TESTPIC");
  EXPECT_THROW(DrawResourceBitmap(*target.GetCanvas(), clYellow, Rect(0, 0, 5, 5), "TESTPIC"), EResNotFound);
}

TEST(GridUtil, WavyUnderlineRunsUnderTheRangeOnly) {
  TBitmap b(120, 30);
  TCanvas& c = *b.GetCanvas();
  c.Brush->SetColor(clWhite);
  c.FillRect(Rect(0, 0, 120, 30));
  const std::string text = "abcdefghij";
  const int start = c.TextWidth("abc"), end = c.TextWidth("abcde");
  UnderlineTextRange(c, text, 3, 3, 10, Rect(5, 5, 115, 25));
  auto redInColumn = [&](int x) {
    for (int y = 0; y < 30; ++y)
      if (b.GetPixelColor(x, y) == clRed) return true;
    return false;
  };
  // The wave starts after the third character and still shows where the sixth begins.
  EXPECT_TRUE(redInColumn(5 + start + 1));
  EXPECT_TRUE(redInColumn(5 + end));
  EXPECT_FALSE(redInColumn(5 + start - 3));
  EXPECT_FALSE(redInColumn(5 + end + 10));
  for (int x = 0; x < 120; ++x)
    for (int y : {0, 14}) EXPECT_NE(b.GetPixelColor(x, y), clRed) << x;  // within offset + 3 (+ pen)
}

}  // namespace GridUtilTests
