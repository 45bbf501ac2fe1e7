// The chart-style text form: one-line texts of pens, brushes, gradients,
// fonts, shadows and axes, and the engine's tolerant number reader.
//
// Reals are written with "." whatever the user's locale and read with "." or
// ",", so a text written under one locale reads back under any other. Fields
// are read by position: an empty or unreadable field keeps the current value
// instead of shifting the fields behind it.
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotEngine.h"
#include "platform/gdi/Pixels.h"

namespace PlotEngine {

namespace {

// Space and tab alone count as blanks, so a line break stays inside the part around it.
bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// The parts between runs of blanks and tabs.
std::vector<std::string> SplitBlanks(const std::string& Text) {
  std::vector<std::string> Parts;
  size_t i = 0;
  // Each round skips a run of blanks, then takes the run of other characters behind it. " 12  7 "
  // gives "12" and "7"; after the trailing blank the taken run has length 0, which the test on
  // Start keeps out, so no part is ever empty.
  while (i < Text.size()) {
    while (i < Text.size() && IsBlank(Text[i])) ++i;
    const size_t Start = i;
    while (i < Text.size() && !IsBlank(Text[i])) ++i;
    if (i > Start) Parts.push_back(Text.substr(Start, i - Start));
  }
  return Parts;
}

// The fields between single separators, empty ones included.
std::vector<std::string> SplitFields(const std::string& Text, char Separator) {
  std::vector<std::string> Fields;
  size_t Start = 0;
  // A text with n separators yields n + 1 fields, so "5##" with '#' gives "5", "" and "", and an
  // empty text gives one empty field. Callers can therefore rely on at least one field, and a
  // field's index does not depend on whether the fields before it are filled.
  for (;;) {
    const size_t Pos = Text.find(Separator, Start);
    Fields.push_back(Text.substr(Start, Pos == std::string::npos ? std::string::npos : Pos - Start));
    if (Pos == std::string::npos) break;
    Start = Pos + 1;
  }
  return Fields;
}

// A real in "." notation, the whole text or nothing; independent of locales.
std::optional<double> ParseReal(std::string S) {
  // Only the first comma becomes a point. "1,5" reads as 1.5, while "1,234.5" turns into
  // "1.234.5", which is not consumed to its end and is refused instead of being read as a wrong
  // number.
  const size_t Comma = S.find(',');
  if (Comma != std::string::npos) S[Comma] = '.';
  const char* First = S.data();
  const char* Last = S.data() + S.size();
  // from_chars takes no leading plus sign, so one is skipped here. It skips no blanks either, so "
  // 5" is refused.
  if (First != Last && *First == '+') ++First;
  if (First == Last || *First == '+') return std::nullopt;
  double Value = 0;
  const auto [Ptr, Ec] = std::from_chars(First, Last, Value, std::chars_format::general);
  // Both tests are needed: Ec reports a text that is no number or does not fit a double, and Ptr
  // short of Last reports a tail, as in "12px". The words "inf" and "nan" do pass, so callers that
  // need a finite value test for that themselves.
  if (Ec != std::errc() || Ptr != Last) return std::nullopt;
  return Value;
}

// Goes through ParseReal, so whole and fractional texts are both taken and rounded: "2.4" gives 2.
// Under the default rounding mode halves go to the even neighbour, so "2.5" gives 2 and "3,5"
// gives 4.
std::optional<int32_t> ParseInt(const std::string& S) {
  const auto V = ParseReal(S);
  if (!V || !std::isfinite(*V)) return std::nullopt;
  const double R = std::nearbyint(*V);
  // The range is tested on the rounded double, because converting a double outside int32_t is
  // undefined behaviour. 2147483647.4 rounds to 2147483647 and passes; 2147483648 gives nothing.
  if (R < -2147483648.0 || R > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(R);
}

std::string IntText(int64_t V) { return std::to_string(V); }
std::string BoolText(bool V) { return V ? "1" : "0"; }

// The counterpart of SplitFields. Nothing is escaped; nesting works because each kind of text has
// its own separator: an axis text ('~') holds font texts ('^'), which hold gradient texts ('$'),
// so splitting the outer text leaves the inner ones whole.
std::string Join(const std::vector<std::string>& Fields, char Separator) {
  std::string Text;
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (i) Text += Separator;
    Text += Fields[i];
  }
  return Text;
}

// The integer at Index, or nothing for a missing, empty or unreadable field.
std::optional<int32_t> IntField(const std::vector<std::string>& F, size_t Index) {
  return Index < F.size() ? ParseInt(F[Index]) : std::nullopt;
}

// Calls Set only when the field holds a readable integer. This is how an empty or damaged field
// keeps the current value: the setter is not called at all.
template <class Setter>
void ApplyInt(const std::vector<std::string>& F, size_t Index, Setter Set) {
  if (auto V = IntField(F, Index)) Set(*V);
}

// Keeps a name or caption in one piece for splitting at blanks: "Courier New" is written as
// "Courier*New", and StarsToBlanks turns it back on reading.
std::string BlanksToStars(std::string S) {
  for (char& C : S)
    if (C == ' ') C = '*';
  return S;
}

std::string StarsToBlanks(std::string S) {
  for (char& C : S)
    if (C == '*') C = ' ';
  return S;
}

// The field order is that of BrushToText. A negative style is skipped and the current one kept; no
// upper limit is tested here.
void ApplyBrushText(TChartBrush& Brush, const std::string& Text) {
  const auto F = SplitFields(Text, '#');
  ApplyInt(F, 0, [&](int32_t V) { Brush.SetColor(V); });
  ApplyInt(F, 1, [&](int32_t V) {
    if (V >= 0) Brush.SetStyleOrdinal(V);
  });
}

// The field order is that of GradientToText and must change together with it and with
// GradientParts. Visible is the last field, and any nonzero value counts as true.
void ApplyGradientText(TCustomPlotGradient& G, const std::string& Text) {
  const auto F = SplitFields(Text, '$');
  ApplyInt(F, 0, [&](int32_t V) { G.SetBalance(V); });
  ApplyInt(F, 1, [&](int32_t V) {
    // The range is tested before the cast, so an ordinal that names no direction leaves the
    // current direction in place.
    if (V >= 0 && V <= static_cast<int32_t>(gdDiagonalDown)) G.SetDirection(static_cast<TGradientDirection>(V));
  });
  ApplyInt(F, 2, [&](int32_t V) { G.SetRadialX(V); });
  ApplyInt(F, 3, [&](int32_t V) { G.SetMidColor(V); });
  ApplyInt(F, 4, [&](int32_t V) { G.SetEndColor(V); });
  ApplyInt(F, 5, [&](int32_t V) { G.SetRadialY(V); });
  ApplyInt(F, 6, [&](int32_t V) { G.SetStartColor(V); });
  ApplyInt(F, 7, [&](int32_t V) { G.SetVisible(V != 0); });
}

// The field order is that of PenToText. In "255&&0&1" the colour becomes 255, SmallDots keeps its
// value because its field is empty, the end style becomes ordinal 0, Visible becomes true, and
// style, mode and width stay as they are because the text ends before them.
void ApplyPenText(TChartPen& Pen, const std::string& Text) {
  const auto F = SplitFields(Text, '&');
  ApplyInt(F, 0, [&](int32_t V) { Pen.SetColor(V); });
  ApplyInt(F, 1, [&](int32_t V) { Pen.SetSmallDots(V != 0); });
  ApplyInt(F, 2, [&](int32_t V) {
    if (V >= 0 && V <= static_cast<int32_t>(esFlat)) Pen.SetEndStyle(static_cast<TPenEndStyle>(V));
  });
  ApplyInt(F, 3, [&](int32_t V) { Pen.SetVisible(V != 0); });
  ApplyInt(F, 4, [&](int32_t V) {
    if (V >= 0 && V <= static_cast<int32_t>(TPenStyle::psAlternate)) Pen.SetStyle(static_cast<TPenStyle>(V));
  });
  ApplyInt(F, 5, [&](int32_t V) {
    if (V >= 0 && V <= static_cast<int32_t>(TPenMode::pmNotXor)) Pen.SetMode(static_cast<TPenMode>(V));
  });
  // Zero is a valid width here; only negative widths are passed over.
  ApplyInt(F, 6, [&](int32_t V) {
    if (V >= 0) Pen.SetWidth(V);
  });
}

// The common Size is applied before HorizSize and VertSize, so the two separate sizes have the
// last word whatever SetSize does to them. A transparency outside 0..100 is skipped.
void ApplyShadowText(TPlotShadow& Shadow, const std::string& Text) {
  const auto F = SplitFields(Text, '@');
  ApplyInt(F, 0, [&](int32_t V) { Shadow.SetSize(V); });
  ApplyInt(F, 1, [&](int32_t V) { Shadow.SetColor(V); });
  ApplyInt(F, 2, [&](int32_t V) { Shadow.SetHorizSize(V); });
  ApplyInt(F, 3, [&](int32_t V) {
    if (V >= 0 && V <= 100) Shadow.SetTransparency(V);
  });
  ApplyInt(F, 4, [&](int32_t V) { Shadow.SetVertSize(V); });
}

// Reads the fields FontToText writes, but not in their order, and passes over field 6, where the
// writer puts a constant "0". Each field is optional, so a text may end early or have gaps and
// still change the rest of the font.
void ApplyFontText(TPlotFont& Font, const std::string& Text) {
  const auto F = SplitFields(Text, '^');
  ApplyInt(F, 0, [&](int32_t V) {
    if (V >= 0 && V <= 255) Font.SetCharset(static_cast<uint8_t>(V));
  });
  ApplyInt(F, 1, [&](int32_t V) { Font.SetColor(V); });
  // The resolution first, so that Height and then Size (which decides) keep
  // the values written.
  ApplyInt(F, 5, [&](int32_t V) {
    if (V > 0) Font.SetPixelsPerInch(V);
  });
  ApplyInt(F, 2, [&](int32_t V) { Font.SetHeight(V); });
  // InterCharSize does not take part in the order that Height and Size need.
  ApplyInt(F, 3, [&](int32_t V) { Font.SetInterCharSize(V); });
  ApplyInt(F, 4, [&](int32_t V) { Font.SetSize(V); });
  ApplyInt(F, 7, [&](int32_t V) {
    if (V >= 0 && V <= static_cast<int32_t>(TFontPitch::fpFixed)) Font.SetPitch(static_cast<TFontPitch>(V));
  });
  // The gradient text is laid over a copy of the font's current gradient, so empty parts inside it
  // keep their current values too. Without a current gradient the parts start from the defaults of
  // a new TPlotFontGradient.
  if (F.size() > 8 && !F[8].empty()) {
    TPlotFontGradient Gradient;
    if (const TPlotFontGradient* Current = Font.PeekGradient()) Gradient.Assign(Current);
    ApplyGradientText(Gradient, F[8]);
    Font.SetGradient(&Gradient);
  }
  // The style is taken whole or not at all: exactly four characters, each 0 or 1, for bold,
  // italic, underline and strikeout. "1010" gives bold and underline and clears the other two;
  // "101" changes nothing.
  if (F.size() > 9 && F[9].size() == 4 && F[9].find_first_not_of("01") == std::string::npos) {
    TFontStyles Style;
    // The order must match the loop over the styles in FontToText, since only the position tells
    // the letters apart.
    const TFontStyle Order[4] = {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                                 TFontStyle::fsStrikeOut};
    for (int i = 0; i < 4; ++i)
      if (F[9][static_cast<size_t>(i)] == '1') Style.Include(Order[i]);
    Font.SetStyle(Style);
  }
  if (F.size() > 10 && !F[10].empty()) Font.SetName(StarsToBlanks(F[10]));
}

}  // namespace

// Appends to Numbers without clearing it. StartIndex counts the parts of the text, unreadable ones
// included: "5 x 7" from index 1 appends only 7, because part 0 lies before the start and "x" is
// no integer. The results therefore need not line up with the part numbers.
void SplitToInts(const std::string& Text, int32_t StartIndex, PLOTarofint& Numbers) {
  const auto Parts = SplitBlanks(Text);
  for (size_t i = 0; i < Parts.size(); ++i) {
    const auto V = ParseInt(Parts[i]);
    if (V && static_cast<int32_t>(i) >= StartIndex) Numbers.push_back(*V);
  }
}

// Appends like SplitToInts, but takes every part from StartIndex on, so the results keep the order
// and count of the parts.
void SplitToStrings(const std::string& Text, int32_t StartIndex, PLOTarofstr& Parts) {
  const auto All = SplitBlanks(Text);
  for (size_t i = 0; i < All.size(); ++i)
    if (static_cast<int32_t>(i) >= StartIndex) Parts.push_back(All[i]);
}

std::string SeparatorToBlank(const std::string& Text, char Separator) {
  std::string S = Text;
  for (char& C : S)
    if (C == Separator) C = ' ';
  return S;
}

// Returns NoValue for an unreadable or refused text. Equal bounds switch the range test off;
// otherwise a bound of 0 means no limit on that side. With Low 0 and High 10, -5 is accepted and
// 11 is refused, while 10 itself passes only when Inclusive is set.
double ReadNumber(const std::string& Text, bool Inclusive, double Low, double High) {
  const auto V = ParseReal(Text);
  if (!V) return NoValue;
  if (Low == High) return *V;
  if (Low != 0 && (Inclusive ? *V < Low : *V <= Low)) return NoValue;
  if (High != 0 && (Inclusive ? *V > High : *V >= High)) return NoValue;
  return *V;
}

std::string RealToText(double Value) {
  char Buffer[64];
  const auto [Ptr, Ec] = std::to_chars(Buffer, Buffer + sizeof Buffer, Value);
  return Ec == std::errc() ? std::string(Buffer, Ptr) : std::string("0");
}

// ---- writers ----------------------------------------------------------------

std::string BrushToText(const TChartBrush& Brush) {
  return Join({IntText(Brush.GetColor()), IntText(Brush.GetStyleOrdinal())}, '#');
}

std::string GradientToText(const TCustomPlotGradient& G) {
  return Join({IntText(G.GetBalance()), IntText(static_cast<int32_t>(G.GetDirection())), IntText(G.GetRadialX()),
               IntText(G.GetMidColor()), IntText(G.GetEndColor()), IntText(G.GetRadialY()),
               IntText(G.GetStartColor()), BoolText(G.GetVisible())},
              '$');
}

std::string FontToText(const TPlotFont& Font) {
  const TFontStyles S = Font.GetStyle();
  std::string Styles;
  // This order fixes the meaning of the four style letters and is repeated in ApplyFontText.
  for (TFontStyle St : {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
    Styles += S.Contains(St) ? '1' : '0';
  // A font without a gradient still writes a full gradient field, filled with defaults, so the
  // field is never empty and passes StoredFontProblem. Reading the text back gives the new font a
  // gradient object of its own.
  const TPlotGradient Default;
  const std::string Gradient = Font.PeekGradient() ? GradientToText(*Font.PeekGradient()) : GradientToText(Default);
  return Join({IntText(Font.GetCharset()), IntText(Font.GetColor()), IntText(Font.GetHeight()),
               IntText(Font.GetInterCharSize()), IntText(Font.GetSize()), IntText(Font.GetPixelsPerInch()), "0",
               IntText(static_cast<int32_t>(Font.GetPitch())), Gradient, Styles, BlanksToStars(Font.GetName())},
              '^');
}

std::string PenToText(const TChartPen& Pen) {
  return Join({IntText(Pen.GetColor()), BoolText(Pen.GetSmallDots()), IntText(static_cast<int32_t>(Pen.GetEndStyle())),
               BoolText(Pen.GetVisible()), IntText(static_cast<int32_t>(Pen.GetStyle())),
               IntText(static_cast<int32_t>(Pen.GetMode())), IntText(Pen.GetWidth())},
              '&');
}

std::string ShadowToText(const TPlotShadow& Shadow) {
  return Join({IntText(Shadow.GetSize()), IntText(Shadow.GetColor()), IntText(Shadow.GetHorizSize()),
               IntText(Shadow.GetTransparency()), IntText(Shadow.GetVertSize())},
              '@');
}

// ---- readers ----------------------------------------------------------------

std::unique_ptr<TChartBrush> BrushFromText(const std::string& Text) {
  // This reader and the four after it start from a newly made object, so a field that is empty,
  // missing or unreadable ends up with the class's default. They do not fail on a bad text and do
  // not return null.
  auto Brush = std::make_unique<TChartBrush>();
  ApplyBrushText(*Brush, Text);
  return Brush;
}

std::unique_ptr<TPlotGradient> GradientFromText(const std::string& Text) {
  auto Gradient = std::make_unique<TPlotGradient>();
  ApplyGradientText(*Gradient, Text);
  return Gradient;
}

std::unique_ptr<TPlotFont> FontFromText(const std::string& Text) {
  auto Font = std::make_unique<TPlotFont>();
  ApplyFontText(*Font, Text);
  return Font;
}

std::unique_ptr<TChartPen> PenFromText(const std::string& Text) {
  auto Pen = std::make_unique<TChartPen>();
  ApplyPenText(*Pen, Text);
  return Pen;
}

std::unique_ptr<TPlotShadow> ShadowFromText(const std::string& Text) {
  auto Shadow = std::make_unique<TPlotShadow>();
  ApplyShadowText(*Shadow, Text);
  return Shadow;
}

void CopyFontByText(const TPlotFont& Source, std::unique_ptr<TPlotFont>& Target) {
  // The previous target is released by the smart pointer.
  Target = FontFromText(FontToText(Source));
}

// ---- axis -------------------------------------------------------------------

namespace {
// The number of fields AxisToText writes. It also sizes AxisFieldNames and the arrays of
// TAxisTextValues, and the field numbers recur as literals in IsRealField, AxisFieldRanges,
// AxisFieldKind, the checks and AxisFromText, so a new or moved field touches all of these.
constexpr size_t AxisFieldCount = 54;
}

// Writes the fields in the fixed order numbered at the right. The three positions 24 to 26 are
// rounded to whole numbers here, although the reader also takes fractions for them. The caption
// stands last because AxisTextCaption finds it behind the last '~'.
std::string AxisToText(const TChartAxis& A) {
  const TChartAxisTitle& T = *A.Title();
  const std::vector<std::string> F = {
      BoolText(A.GetAutomatic()),                                  // 0
      PenToText(*A.Axis()),                                        // 1
      PenToText(*A.Grid()),                                        // 2
      BoolText(A.GetGridCentered()),                               // 3
      BoolText(A.GetInverted()),                                   // 4
      BoolText(A.GetHorizontal()),                                 // 5
      BoolText(A.GetOtherSide()),                                  // 6
      BoolText(A.GetLabels()),                                     // 7
      IntText(static_cast<int32_t>(A.GetLabelsAlign())),           // 8
      IntText(A.GetLabelsAngle()),                                 // 9
      BoolText(A.GetLabelsExponent()),                             // 10
      FontToText(*A.LabelsFont()),                                 // 11
      BoolText(A.GetLabelsMultiLine()),                            // 12
      BoolText(A.GetLabelsOnAxis()),                               // 13
      IntText(A.GetLabelsSeparation()),                            // 14
      IntText(A.GetLabelsSize()),                                  // 15
      IntText(static_cast<int32_t>(A.GetLabelStyle())),            // 16
      BoolText(A.GetLogarithmic()),                                // 17
      IntText(A.GetMaximumOffset()),                               // 18
      IntText(A.GetMinimumOffset()),                               // 19
      PenToText(*A.MinorGrid()),                                   // 20
      IntText(A.GetMinorTickCount()),                              // 21
      IntText(A.GetMinorTickLength()),                             // 22
      PenToText(*A.MinorTicks()),                                  // 23
      IntText(Pixels::Round(A.GetStartPosition())),    // 24
      IntText(Pixels::Round(A.GetEndPosition())),      // 25
      IntText(Pixels::Round(A.GetPositionPercent())),  // 26
      IntText(static_cast<int32_t>(A.GetPositionUnits())),         // 27
      BoolText(A.GetRoundFirstLabel()),                            // 28
      IntText(A.GetTickInnerLength()),                             // 29
      IntText(A.GetTickLength()),                                  // 30
      PenToText(*A.Ticks()),                                       // 31
      PenToText(*A.TicksInner()),                                  // 32
      BoolText(A.GetTickOnLabelsOnly()),                           // 33
      IntText(T.GetAngle()),                                       // 34
      FontToText(*T.Font()),                                       // 35
      BoolText(T.GetVisible()),                                    // 36
      IntText(A.GetTitleSize()),                                   // 37
      BoolText(A.GetVisible()),                                    // 38
      IntText(A.LinLogDecShift),                                   // 39
      BoolText(A.RoundedLimits),                                   // 40
      BoolText(A.MinDecEnabled),                                   // 41
      RealToText(A.MinDecValue),                                   // 42
      BoolText(A.GetAutomaticMinimum()),                           // 43
      BoolText(A.GetAutomaticMaximum()),                           // 44
      RealToText(A.GetLogarithmicBase()),                          // 45
      RealToText(A.GetIncrement()),                                // 46
      RealToText(A.FixedMinimum),                                  // 47
      RealToText(A.FixedMaximum),                                  // 48
      RealToText(A.GetMinimum()),                                  // 49
      RealToText(A.GetMaximum()),                                  // 50
      BoolText(A.LogLabelFormat),                                  // 51
      BoolText(A.UseFixedLimits),                                  // 52
      BlanksToStars(T.GetCaption()),                               // 53
  };
  return Join(F, '~');
}

namespace {

// Every value of an axis text, parsed and checked before anything is applied.
// An empty or unreadable field keeps the axis's current value.
struct TAxisTextValues {
  // Both arrays are indexed by field number. For one field at most one of them is filled, as
  // decided by IsRealField; the pens and fonts below are null when their field is missing or
  // empty.
  std::optional<int32_t> Int[AxisFieldCount];
  std::optional<double> Real[AxisFieldCount];
  std::unique_ptr<TChartAxisPen> AxisPen;
  std::unique_ptr<TAxisGridPen> Grid;
  std::unique_ptr<TChartHiddenPen> MinorGrid;
  std::unique_ptr<TDarkGrayPen> MinorTicks, Ticks, TicksInner;
  std::unique_ptr<TPlotFont> LabelsFont, TitleFont;
};

// Builds a copy of the current pen with the text laid over it, and leaves the axis itself alone.
// AxisFromText assigns the copy back only after all checks have passed; null means there is
// nothing to assign.
template <class TPenClass>
std::unique_ptr<TPenClass> PenFieldOnto(const TPenClass& Current, const std::vector<std::string>& F, size_t Index) {
  if (Index >= F.size() || F[Index].empty()) return nullptr;
  auto Pen = std::make_unique<TPenClass>();
  Pen->Assign(&Current);
  ApplyPenText(*Pen, F[Index]);
  return Pen;
}

std::unique_ptr<TPlotFont> FontFieldOnto(const TPlotFont& Current, const std::vector<std::string>& F, size_t Index) {
  if (Index >= F.size() || F[Index].empty()) return nullptr;
  // The copy starts from the current font, so a font text with gaps changes just the parts it
  // gives.
  auto Font = std::make_unique<TPlotFont>();
  Font->Assign(&Current);
  ApplyFontText(*Font, F[Index]);
  return Font;
}

// Fields 24 to 26 are written as whole numbers but listed here, so "12.5" keeps its fraction
// instead of being rounded by ParseInt.
bool IsRealField(size_t i) { return i == 42 || (i >= 45 && i <= 50) || (i >= 24 && i <= 26); }

// Sizes, lengths, counts and positions a stored text may give; beyond these
// the drawing arithmetic overflows or a paint takes minutes.
struct TAxisFieldRange {
  // Field is the index in the axis text, Name goes into the message, and both bounds are
  // themselves allowed.
  size_t Field;
  const char* Name;
  double Low, High;
};
constexpr TAxisFieldRange AxisFieldRanges[] = {
    {14, "LabelsSeparation", 0, 10000},   {15, "LabelsSize", 0, 10000},       {18, "MaximumOffset", -10000, 10000},
    {19, "MinimumOffset", -10000, 10000}, {21, "MinorTickCount", 0, 1000},    {22, "MinorTickLength", -10000, 10000},
    {24, "StartPosition", -10000, 10000}, {25, "EndPosition", -10000, 10000}, {26, "PositionPercent", -10000, 10000},
    {29, "TickInnerLength", -10000, 10000}, {30, "TickLength", -10000, 10000}, {37, "TitleSize", 0, 10000},
    {39, "LinLogDecShift", -300, 300},
};

// Throws AxisException on the first value that breaks a rule. AxisFromText calls it before the
// first setter, so a text refused here leaves the axis untouched. Fields without a value are
// skipped, since they keep what the axis already has.
void CheckAxisValues(const TChartAxis& Axis, const TAxisTextValues& V) {
  // Comes before the table, so a negative separation is reported with its own message and not with
  // the general range message.
  if (V.Int[14] && *V.Int[14] < 0) throw AxisException(PlotConst::MsgAxisLabelSep);
  if (V.Real[46] && !(*V.Real[46] >= 0)) throw AxisException(PlotConst::MsgAxisIncrementPositive);
  // A base must be above 0 and other than 1, because the logarithm of 1 is 0 and dividing by it
  // gives no scale.
  if (V.Real[45] && (*V.Real[45] == 1 || !(*V.Real[45] > 0))) throw AxisException(PlotConst::MsgAxisLogBase);
  if (V.Int[17] && *V.Int[17] != 0 && Axis.IsDateTime()) throw AxisException(PlotConst::MsgAxisDateTimeLog);
  for (const TAxisFieldRange& r : AxisFieldRanges) {
    // Takes whichever array holds the field, as a double, so integer and real fields share one
    // comparison. int32_t converts to double without loss.
    const std::optional<double> value = V.Int[r.Field] ? std::optional<double>(*V.Int[r.Field]) : V.Real[r.Field];
    if (value && (*value < r.Low || *value > r.High))
      throw AxisException(SysUtils::Format("Axis %s %s is outside %s..%s: the axis text is refused.",
                                 {r.Name, RealToText(*value), RealToText(r.Low), RealToText(r.High)}));
  }
}

// ---- stored axis texts ---------------------------------------------------------

const char* const AxisFieldNames[AxisFieldCount] = {
    "Automatic",        "Axis",            "Grid",            "GridCentered",     "Inverted",
    "Horizontal",       "OtherSide",       "Labels",          "LabelsAlign",      "LabelsAngle",
    "LabelsExponent",   "LabelsFont",      "LabelsMultiLine", "LabelsOnAxis",     "LabelsSeparation",
    "LabelsSize",       "LabelStyle",      "Logarithmic",     "MaximumOffset",    "MinimumOffset",
    "MinorGrid",        "MinorTickCount",  "MinorTickLength", "MinorTicks",       "StartPosition",
    "EndPosition",      "PositionPercent", "PositionUnits",   "RoundFirstLabel",  "TickInnerLength",
    "TickLength",       "Ticks",           "TicksInner",      "TickOnLabelsOnly", "TitleAngle",
    "TitleFont",        "TitleVisible",    "TitleSize",       "Visible",          "LinLogDecShift",
    "RoundedLimits",    "MinDecEnabled",   "MinDecValue",     "AutomaticMinimum", "AutomaticMaximum",
    "LogarithmicBase",  "Increment",       "FixedMinimum",    "FixedMaximum",     "Minimum",
    "Maximum",          "LogLabelFormat",  "UseFixedLimits",  "TitleCaption"};

// Wraps a problem text into the sentence that is thrown; Why starts with the field name or with
// "text ends", so no capital or full stop is expected.
[[noreturn]] void RefuseStoredAxisText(const std::string& Why) {
  throw AxisException("Axis " + Why + ": the axis text is refused.");
}

// The parts of an element text (pen, brush, shadow, gradient, font) the tolerant
// element readers would pass over in silence: a part that is no integer, a missing part, or a
// choice outside its range.
struct TElementPart {
  // Name may be empty for a part that has none; messages then give only the number. Low and High
  // are both allowed values. The ranges repeat the limits tested in the Apply functions, so both
  // must change together.
  const char* Name;
  int32_t Low, High;
};
// The lowest value is written as -AnyInt - 1, which gives -2147483648 without overflowing on the
// way.
constexpr int32_t AnyInt = std::numeric_limits<int32_t>::max();
constexpr TElementPart PenParts[] = {{"Color", -AnyInt - 1, AnyInt},
                                     {"SmallDots", -AnyInt - 1, AnyInt},
                                     {"EndStyle", 0, static_cast<int32_t>(esFlat)},
                                     {"Visible", -AnyInt - 1, AnyInt},
                                     {"Style", 0, static_cast<int32_t>(TPenStyle::psAlternate)},
                                     {"Mode", 0, static_cast<int32_t>(TPenMode::pmNotXor)},
                                     {"Width", 0, AnyInt}};
constexpr TElementPart BrushParts[] = {{"Color", -AnyInt - 1, AnyInt}, {"Style", 0, AnyInt}};
constexpr TElementPart ShadowParts[] = {{"Size", -AnyInt - 1, AnyInt},
                                        {"Color", -AnyInt - 1, AnyInt},
                                        {"HorizSize", -AnyInt - 1, AnyInt},
                                        {"Transparency", 0, 100},
                                        {"VertSize", -AnyInt - 1, AnyInt}};
constexpr TElementPart GradientParts[] = {{"Balance", -AnyInt - 1, AnyInt},
                                          {"Direction", 0, static_cast<int32_t>(gdDiagonalDown)},
                                          {"RadialX", -AnyInt - 1, AnyInt},
                                          {"MidColor", -AnyInt - 1, AnyInt},
                                          {"EndColor", -AnyInt - 1, AnyInt},
                                          {"RadialY", -AnyInt - 1, AnyInt},
                                          {"StartColor", -AnyInt - 1, AnyInt},
                                          {"Visible", -AnyInt - 1, AnyInt}};
// The font's integer parts 0..7; part 8 is its gradient, 9 its style letters, 10 its name.
constexpr TElementPart FontParts[] = {{"Charset", 0, 255},
                                      {"Color", -AnyInt - 1, AnyInt},
                                      {"Height", -AnyInt - 1, AnyInt},
                                      {"InterCharSize", -AnyInt - 1, AnyInt},
                                      {"Size", -AnyInt - 1, AnyInt},
                                      {"PixelsPerInch", 1, AnyInt},
                                      {"", -AnyInt - 1, AnyInt},
                                      {"Pitch", 0, static_cast<int32_t>(TFontPitch::fpFixed)}};

// Returns a description of the first problem, or an empty text if there is none. Parts count from
// 0: the pen text "255&0" gives "pen text ends before part 2". An empty part is reported as no
// integer, whereas the Apply functions pass over it. Parts beyond the table are not looked at.
template <size_t N>
std::string StoredPartsProblem(const std::string& Element, const std::vector<std::string>& Parts,
                               const TElementPart (&Spec)[N]) {
  for (size_t i = 0; i < N; ++i) {
    if (i >= Parts.size()) return Element + " text ends before part " + IntText(int64_t(i));
    const std::string at =
        Element + " part " + IntText(int64_t(i)) + (*Spec[i].Name ? std::string(" (") + Spec[i].Name + ")" : "");
    // Uses the same ParseInt as the readers, so "2.4" is accepted here as 2 just as it is when
    // applied.
    const auto v = ParseInt(Parts[i]);
    if (!v) return at + " \"" + SysUtils::ShortToken(Parts[i]) + "\" is not an integer";
    if (*v < Spec[i].Low || *v > Spec[i].High)
      return at + " " + IntText(*v) + " is outside " + IntText(Spec[i].Low) + ".." + IntText(Spec[i].High);
  }
  return {};
}

enum class TAxisFieldKind { Integer, Choice, Pen, Font, Real, Caption };

// Decides which check a field gets in StoredAxisTextProblem. Whatever is not listed and is no real
// field is a plain integer, and that includes the yes/no fields.
TAxisFieldKind AxisFieldKind(size_t i) {
  switch (i) {
    case 1: case 2: case 20: case 23: case 31: case 32: return TAxisFieldKind::Pen;
    case 11: case 35: return TAxisFieldKind::Font;
    case 8: case 16: case 27: return TAxisFieldKind::Choice;
    case 53: return TAxisFieldKind::Caption;
    default: return IsRealField(i) ? TAxisFieldKind::Real : TAxisFieldKind::Integer;
  }
}

// Meaningful for the Choice fields only: field 16 goes up to talText, fields 8 and 27 up to 1.
// AxisFromText tests the same limits before its casts.
int32_t HighestChoice(size_t i) { return i == 16 ? static_cast<int32_t>(talText) : 1; }

}  // namespace

std::string StoredPenProblem(const std::string& Text) {
  return StoredPartsProblem("pen", SplitFields(Text, '&'), PenParts);
}

std::string StoredBrushProblem(const std::string& Text) {
  return StoredPartsProblem("brush", SplitFields(Text, '#'), BrushParts);
}

std::string StoredGradientProblem(const std::string& Text) {
  return StoredPartsProblem("gradient", SplitFields(Text, '$'), GradientParts);
}

std::string StoredShadowProblem(const std::string& Text) {
  return StoredPartsProblem("shadow", SplitFields(Text, '@'), ShadowParts);
}

// Stricter than ApplyFontText: all eleven parts must be there, with a complete gradient, four
// style letters and a name.
std::string StoredFontProblem(const std::string& Text) {
  const auto parts = SplitFields(Text, '^');
  if (std::string problem = StoredPartsProblem("font", parts, FontParts); !problem.empty()) return problem;
  // The table covers parts 0 to 7 only, so this test is what makes the access to parts 8, 9 and 10
  // below valid. A font text of nine parts is reported as ending before part 9.
  if (parts.size() < 11) return "font text ends before part " + IntText(int64_t(parts.size()));
  if (std::string problem = StoredPartsProblem("font gradient", SplitFields(parts[8], '$'), GradientParts);
      !problem.empty())
    return problem;
  if (parts[9].size() != 4 || parts[9].find_first_not_of("01") != std::string::npos)
    return "font part 9 (Style) \"" + SysUtils::ShortToken(parts[9]) + "\" is not four letters 0 or 1";
  if (parts[10].empty()) return "font part 10 (Name) is empty";
  return {};
}

// Returns the first problem of a whole axis text, or an empty text, and changes nothing. The
// ranges in AxisFieldRanges belong to CheckAxisValues: a LabelsSize of 20000 passes here and is
// refused when the text is applied to an axis.
std::string StoredAxisTextProblem(const std::string& Text) {
  const auto F = SplitFields(Text, '~');
  // Every field but the title caption, which an axis without one leaves empty at the end.
  if (F.size() < AxisFieldCount - 1)
    return "text ends before field " + IntText(int64_t(F.size())) + " (" + AxisFieldNames[F.size()] + ")";
  // The values are kept by field number for the check of the limits after the loop, which needs
  // several fields at once.
  double real[AxisFieldCount] = {};
  int32_t integer[AxisFieldCount] = {};
  // Stops before the caption, which may hold anything or be absent; F[52] is therefore the last
  // field read, and the size test above guarantees it.
  for (size_t i = 0; i + 1 < AxisFieldCount; ++i) {
    const std::string name = AxisFieldNames[i];
    switch (AxisFieldKind(i)) {
      case TAxisFieldKind::Pen:
      case TAxisFieldKind::Font: {
        const std::string problem = AxisFieldKind(i) == TAxisFieldKind::Pen ? StoredPenProblem(F[i])
                                                                             : StoredFontProblem(F[i]);
        if (!problem.empty()) return name + " " + problem;
        break;
      }
      case TAxisFieldKind::Caption: break;
      case TAxisFieldKind::Real: {
        const auto v = ParseReal(F[i]);
        if (!v || !std::isfinite(*v))
          return name + " \"" + SysUtils::ShortToken(F[i]) + "\" is not a finite number";
        if (std::fabs(*v) > MostStoredValue)
          return name + " " + RealToText(*v) + " is outside " + RealToText(-MostStoredValue) + ".." +
                 RealToText(MostStoredValue);
        real[i] = *v;
        break;
      }
      case TAxisFieldKind::Integer:
      case TAxisFieldKind::Choice: {
        const auto v = ParseInt(F[i]);
        if (!v) return name + " \"" + SysUtils::ShortToken(F[i]) + "\" is not an integer";
        if (AxisFieldKind(i) == TAxisFieldKind::Choice && (*v < 0 || *v > HighestChoice(i)))
          return name + " " + IntText(*v) + " is outside 0.." + IntText(HighestChoice(i));
        integer[i] = *v;
        break;
      }
    }
  }
  // The minimum is fixed only if neither Automatic (0) nor AutomaticMinimum (43) is on. With
  // either one on, a stored minimum of 0 is acceptable even for a logarithmic axis.
  const bool fixedMinimum = integer[0] == 0 && integer[43] == 0;
  return AxisLimitsProblem(integer[17] != 0, fixedMinimum, real[49], real[50]);
}

// The throwing form of StoredAxisTextProblem, for callers that want an AxisException instead of a
// message.
void CheckStoredAxisText(const std::string& Text) {
  if (const std::string problem = StoredAxisTextProblem(Text); !problem.empty()) RefuseStoredAxisText(problem);
}

// Equal limits are accepted. The test for a logarithmic axis applies only to a fixed minimum: with
// Logarithmic and FixedMinimum set, 0..100 is refused and 0.1..100 passes.
std::string AxisLimitsProblem(bool Logarithmic, bool FixedMinimum, double Minimum, double Maximum) {
  if (Minimum > Maximum) return "Minimum " + RealToText(Minimum) + " is above Maximum " + RealToText(Maximum);
  // A logarithmic scale has no place for 0 or below.
  if (Logarithmic && FixedMinimum && !(Minimum > 0))
    return "Minimum " + RealToText(Minimum) + " of a logarithmic axis with a fixed minimum is not above 0";
  return {};
}

// Puts the same question to a live axis, using the same meaning of a fixed minimum as
// StoredAxisTextProblem.
std::string AxisLimitsProblem(const TChartAxis& Axis) {
  return AxisLimitsProblem(Axis.GetLogarithmic(), !Axis.GetAutomatic() && !Axis.GetAutomaticMinimum(),
                           Axis.GetMinimum(), Axis.GetMaximum());
}

// Takes what follows the last '~', so "1~0~My*Title" gives "My Title". A text without a '~' gives
// an empty caption. AxisFromText does not set the caption, so a caller that wants it gets it here.
std::string AxisTextCaption(const std::string& Text) {
  const size_t tilde = Text.rfind('~');
  return tilde == std::string::npos ? std::string() : StarsToBlanks(Text.substr(tilde + 1));
}

// Works in three steps: parse all fields, lay the pen and font texts over copies of the current
// ones, check, and only then call the setters. A blank text changes nothing. Without
// WithPlacement, Horizontal and OtherSide stay as they are, so a style can be taken over without
// moving the axis.
void AxisFromText(TChartAxis& Axis, const std::string& Text, bool WithPlacement) {
  if (Text.find_first_not_of(" \t") == std::string::npos) return;
  const auto F = SplitFields(Text, '~');
  TAxisTextValues V;
  // Fields missing from a short text stay without a value and so keep the current setting;
  // anything past field 53 is ignored.
  for (size_t i = 0; i < AxisFieldCount && i < F.size(); ++i) {
    if (IsRealField(i)) {
      // Equal bounds switch off the range test of ReadNumber; the ranges are checked later in
      // CheckAxisValues.
      const double R = ReadNumber(F[i], true, 0, 0);
      // An unreadable limit or setting keeps the current one.
      if (R != NoValue && std::isfinite(R)) V.Real[i] = R;
    } else {
      // Pen and font fields pass through here as well; a text such as "255&0&0" is no integer and
      // yields nothing, and these fields are read by the calls after the loop.
      V.Int[i] = ParseInt(F[i]);
    }
  }
  V.AxisPen = PenFieldOnto(*Axis.Axis(), F, 1);
  V.Grid = PenFieldOnto(*Axis.Grid(), F, 2);
  V.LabelsFont = FontFieldOnto(*Axis.LabelsFont(), F, 11);
  V.MinorGrid = PenFieldOnto(*Axis.MinorGrid(), F, 20);
  V.MinorTicks = PenFieldOnto(*Axis.MinorTicks(), F, 23);
  V.Ticks = PenFieldOnto(*Axis.Ticks(), F, 31);
  V.TicksInner = PenFieldOnto(*Axis.TicksInner(), F, 32);
  V.TitleFont = FontFieldOnto(*Axis.Title()->Font(), F, 35);
  CheckAxisValues(Axis, V);

  // These helpers call the setter only if the field has a value, so a missing or unreadable field
  // leaves the axis's setting alone.
  auto Bool = [&](size_t i, auto Set) {
    if (V.Int[i]) Set(*V.Int[i] != 0);
  };
  auto Int = [&](size_t i, auto Set) {
    if (V.Int[i]) Set(*V.Int[i]);
  };
  auto Real = [&](size_t i, auto Set) {
    if (V.Real[i]) Set(*V.Real[i]);
  };
  // Assigns into the pen or font the axis already owns instead of replacing the object, and does
  // nothing for a null source.
  auto Copy = [](auto& Target, const auto& Source) {
    if (Source) Target.Assign(Source.get());
  };

  // Automatic goes in before AutomaticMinimum and AutomaticMaximum further down, so the two
  // separate flags have the last word.
  Bool(0, [&](bool B) { Axis.SetAutomatic(B); });
  Copy(*Axis.Axis(), V.AxisPen);
  Copy(*Axis.Grid(), V.Grid);
  Bool(3, [&](bool B) { Axis.SetGridCentered(B); });
  Bool(4, [&](bool B) { Axis.SetInverted(B); });
  if (WithPlacement) {
    Bool(5, [&](bool B) { Axis.SetHorizontal(B); });
    Bool(6, [&](bool B) { Axis.SetOtherSide(B); });
  }
  Bool(7, [&](bool B) { Axis.SetLabels(B); });
  // CheckAxisValues does not test the choice fields, so the range is tested here before the cast;
  // an ordinal out of range keeps the current choice.
  Int(8, [&](int32_t I) {
    if (I >= 0 && I <= 1) Axis.SetLabelsAlign(static_cast<TAxisLabelAlign>(I));
  });
  Int(9, [&](int32_t I) { Axis.SetLabelsAngle(I); });
  Bool(10, [&](bool B) { Axis.SetLabelsExponent(B); });
  Copy(*Axis.LabelsFont(), V.LabelsFont);
  Bool(12, [&](bool B) { Axis.SetLabelsMultiLine(B); });
  Bool(13, [&](bool B) { Axis.SetLabelsOnAxis(B); });
  Int(14, [&](int32_t I) { Axis.SetLabelsSeparation(I); });
  Int(15, [&](int32_t I) { Axis.SetLabelsSize(I); });
  Int(16, [&](int32_t I) {
    if (I >= 0 && I <= static_cast<int32_t>(talText)) Axis.SetLabelStyle(static_cast<TAxisLabelStyle>(I));
  });
  Int(18, [&](int32_t I) { Axis.SetMaximumOffset(I); });
  Int(19, [&](int32_t I) { Axis.SetMinimumOffset(I); });
  Copy(*Axis.MinorGrid(), V.MinorGrid);
  Int(21, [&](int32_t I) { Axis.SetMinorTickCount(I); });
  Int(22, [&](int32_t I) { Axis.SetMinorTickLength(I); });
  Copy(*Axis.MinorTicks(), V.MinorTicks);
  Real(24, [&](double R) { Axis.SetStartPosition(R); });
  Real(25, [&](double R) { Axis.SetEndPosition(R); });
  Real(26, [&](double R) { Axis.SetPositionPercent(R); });
  Int(27, [&](int32_t I) {
    if (I >= 0 && I <= 1) Axis.SetPositionUnits(static_cast<TPlotUnits>(I));
  });
  Bool(28, [&](bool B) { Axis.SetRoundFirstLabel(B); });
  Int(29, [&](int32_t I) { Axis.SetTickInnerLength(I); });
  Int(30, [&](int32_t I) { Axis.SetTickLength(I); });
  Copy(*Axis.Ticks(), V.Ticks);
  Copy(*Axis.TicksInner(), V.TicksInner);
  Bool(33, [&](bool B) { Axis.SetTickOnLabelsOnly(B); });
  Int(34, [&](int32_t I) { Axis.Title()->SetAngle(I); });
  Copy(*Axis.Title()->Font(), V.TitleFont);
  Bool(36, [&](bool B) { Axis.Title()->SetVisible(B); });
  Int(37, [&](int32_t I) { Axis.SetTitleSize(I); });
  Int(39, [&](int32_t I) { Axis.LinLogDecShift = I; });
  Bool(40, [&](bool B) { Axis.RoundedLimits = B; });
  Bool(41, [&](bool B) { Axis.MinDecEnabled = B; });
  Real(42, [&](double R) { Axis.MinDecValue = R; });
  Bool(43, [&](bool B) { Axis.SetAutomaticMinimum(B); });
  Bool(44, [&](bool B) { Axis.SetAutomaticMaximum(B); });
  Real(45, [&](double R) { Axis.SetLogarithmicBase(R); });
  Real(46, [&](double R) { Axis.SetIncrement(R); });
  // Both limits go in with one call. Set one by one, a move from 0..10 to 20..30 would pass
  // through 20..10. A limit without a value is filled in with the axis's current one.
  Axis.StoreLimits(V.Real[49].value_or(Axis.GetMinimum()), V.Real[50].value_or(Axis.GetMaximum()));
  // Must be set before the logarithmic switch, so that the switch and the test behind it see the
  // value from the text.
  Bool(51, [&](bool B) { Axis.LogLabelFormat = B; });
  // Logarithmic last, so that a logarithmic axis fits its range to the limits just read.
  Bool(17, [&](bool B) { Axis.SetLogarithmic(B); });
  // An axis that keeps its label format by itself resets these at that switch; the
  // text holds them as the axis showed them.
  if (Axis.LogLabelFormat) {
    Bool(10, [&](bool B) { Axis.SetLabelsExponent(B); });
    Int(21, [&](int32_t I) { Axis.SetMinorTickCount(I); });
    Real(46, [&](double R) { Axis.SetIncrement(R); });
  }
  Bool(52, [&](bool B) { Axis.UseFixedLimits = B; });
}

}  // namespace PlotEngine
