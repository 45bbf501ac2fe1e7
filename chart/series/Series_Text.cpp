// The one-line style text of a series, and the registration of the standard
// series types.
#include <algorithm>
#include <cctype>
#include <optional>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotConst.h"
#include "chart/series/ErrorBar.h"
#include "chart/series/Series.h"

namespace {

using PlotEngine::BrushToText;
using PlotEngine::FontToText;
using PlotEngine::GradientToText;
using PlotEngine::PenToText;
using PlotEngine::ShadowToText;

// Index of the type name, the last field laid out alike for each series type. Fields 0 to 5
// describe the series, 6 to 38 its marks, 39 and 40 are two flags, and what follows 41 depends on
// the class. SeriesToText and ParseStyle both rely on these positions, so a field added before the
// name must move the numbers in ParseStyle and this constant together.
constexpr int32_t kTypeField = 41;

// Flags are written as 1 or 0, while the reader's Flag takes a non-zero number as true.
std::string Bool(bool B) { return B ? "1" : "0"; }
// The 64-bit parameter takes colours, sizes and the size_t indexes of the error messages alike.
std::string Int(int64_t N) { return std::to_string(N); }

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string Lower(std::string S) {
  std::transform(S.begin(), S.end(), S.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return S;
}

// Decides for both directions whether a line pen and a pointer part follow the type name. Writer
// and reader must agree on this, or the fields after 41 would be read in the wrong places.
bool IsLineOrPoint(const TChartSeries* S) {
  return dynamic_cast<const TLineSeries*>(S) != nullptr || dynamic_cast<const TPointSeries*>(S) != nullptr;
}

// Which class part a text carries into the series: an error part is never
// read, because error and error-bar texts are never applied.
enum class TClassPart { cpNone, cpLineOrPoint, cpHighLow };

// The part comes from the series that receives the style, not from the type name in the text. A
// class outside both groups gets cpNone, and nothing after field 41 is then read.
TClassPart ClassPartOf(const TChartSeries* S) {
  if (IsLineOrPoint(S)) return TClassPart::cpLineOrPoint;
  if (dynamic_cast<const THighLowSeries*>(S)) return TClassPart::cpHighLow;
  return TClassPart::cpNone;
}

// The fields of a text: every "~" becomes a blank and the text splits at
// runs of blanks and tabs, so a type name with a blank ("Fast Line",
// "Error Bar") becomes two fields.
std::vector<std::string> SplitFields(const std::string& Text) {
  PlotEngine::PLOTarofstr fields;
  PlotEngine::SplitToStrings(PlotEngine::SeparatorToBlank(Text, '~'), 0, fields);
  return fields;
}

// Every value of a text, read and checked before anything is applied.
class TParsedText {
public:
  // Keeps a reference to the fields, so the vector must outlive this object. SeriesFromText holds
  // both as locals, with the vector declared first.
  explicit TParsedText(const std::vector<std::string>& Fields) : F(Fields) {}

  int32_t Number(size_t Index) const {
    if (Index >= F.size()) throw ChartException("Series style text ends before field " + Int(Index) + ".");
    return SysUtils::StrToInt(F[Index]);
  }
  // Both bounds are allowed. With Low 0 and High 2, a field 12 of "3" throws "Series style field
  // 12: 3 is not between 0 and 2." ParseStyle uses it before casting to an enum, so a number
  // outside the accepted list does not become an enum value.
  int32_t Ranged(size_t Index, int32_t Low, int32_t High) const {
    const int32_t v = Number(Index);
    if (v < Low || v > High)
      throw ChartException("Series style field " + Int(Index) + ": " + Int(v) + " is not between " + Int(Low) +
                           " and " + Int(High) + ".");
    return v;
  }
  bool Flag(size_t Index) const { return Number(Index) != 0; }
  const std::string& Text(size_t Index) const {
    if (Index >= F.size()) throw ChartException("Series style text ends before field " + Int(Index) + ".");
    return F[Index];
  }
  // The element readers pass over a damaged part in silence: it is refused here.
  std::unique_ptr<TChartPen> Pen(size_t Index) const {
    return PlotEngine::PenFromText(Element(Index, PlotEngine::StoredPenProblem));
  }
  std::unique_ptr<TChartBrush> Brush(size_t Index) const {
    return PlotEngine::BrushFromText(Element(Index, PlotEngine::StoredBrushProblem));
  }
  std::unique_ptr<TPlotGradient> Gradient(size_t Index) const {
    return PlotEngine::GradientFromText(Element(Index, PlotEngine::StoredGradientProblem));
  }
  std::unique_ptr<TPlotFont> Font(size_t Index) const {
    return PlotEngine::FontFromText(Element(Index, PlotEngine::StoredFontProblem));
  }
  std::unique_ptr<TPlotShadow> Shadow(size_t Index) const {
    return PlotEngine::ShadowFromText(Element(Index, PlotEngine::StoredShadowProblem));
  }
  size_t Count() const { return F.size(); }

private:
  // Problem returns an empty string for a sound element and otherwise the words for the exception.
  // The check runs before the matching FromText reader sees the text, and the returned reference
  // points into the field vector.
  const std::string& Element(size_t Index, std::string (*Problem)(const std::string&)) const {
    const std::string& text = Text(Index);
    if (const std::string problem = Problem(text); !problem.empty())
      throw ChartException("Series style field " + Int(Index) + ": " + problem + ".");
    return text;
  }

  const std::vector<std::string>& F;
};

// Present only when a line or point text carries "1" in front of its pointer fields.
struct TPointerPart {
  TColor Color;
  std::unique_ptr<TChartBrush> Brush;
  bool Dark3D;
  std::unique_ptr<TPlotGradient> Gradient;
  int32_t HorizSize;
  std::unique_ptr<TChartPen> Pen;
  TSeriesPointerStyle Style;
  int32_t VertSize;
  bool Visible;
};

// Holds a complete style between parsing and applying, and owns its pens, brushes, fonts and
// gradients. Most plain members have no initial value, so ParseStyle must assign each one before
// returning. Transparency starts at 0 because only the high-low part fills it.
struct TStyleValues {
  TColor SeriesColor;
  bool ColorEachPoint;
  std::unique_ptr<TChartBrush> Brush;
  std::unique_ptr<TChartPen> Pen;
  TCursor Cursor;
  int32_t MarksAngle;
  std::unique_ptr<TChartPen> MarksArrow;
  int32_t ArrowLength, CalloutLength;
  bool CalloutVisible;
  std::unique_ptr<TChartPen> CalloutArrow;
  TArrowHeadStyle ArrowHead;
  int32_t ArrowHeadSize, Distance;
  TSeriesPointerStyle CalloutStyle;
  TColor CalloutColor;
  std::unique_ptr<TChartBrush> CalloutBrush;
  int32_t CalloutHorizSize, CalloutVertSize;
  std::unique_ptr<TChartPen> CalloutPen;
  std::unique_ptr<TPlotGradient> CalloutGradient;
  TColor BackColor;
  TBevelCut Bevel;
  int32_t BevelWidth;
  std::unique_ptr<TChartBrush> MarksBrush;
  bool Clip;
  TColor MarksColor;
  std::unique_ptr<TPlotFont> Font;
  std::unique_ptr<TChartPen> MarksPen;
  std::unique_ptr<TPlotGradient> MarksGradient;
  bool MultiLine;
  TChartObjectShapeStyle ShapeStyle;
  TSeriesMarksStyle MarksStyle;
  bool MarksVisible;
  TPlotTransparency MarksTransparency;
  std::unique_ptr<TPlotShadow> Shadow;
  bool OnePoint;
  bool Transparent;
  std::unique_ptr<TChartPen> LinePen;
  std::unique_ptr<TChartBrush> HighBrush, LowBrush;
  std::unique_ptr<TChartPen> HighPen, LowPen;
  TPlotTransparency Transparency = 0;
  // Empty means the text had no such part, and ApplyStyle then leaves the series' own setting
  // alone. The same holds for DrawEvery.
  std::optional<TPointerPart> Pointer;
  std::optional<int32_t> DrawEvery;
};

// Touches no series, so an exception on a bad field leaves the target as it was. Values stored
// twice are both read: one is kept and the other is only checked, which means a damaged duplicate
// also refuses the text.
TStyleValues ParseStyle(const TParsedText& P, TClassPart Part) {
  TStyleValues v;
  v.SeriesColor = P.Number(1);  // field 0 holds the same colour
  P.Number(0);
  v.ColorEachPoint = P.Flag(2);
  v.Brush = P.Brush(3);
  v.Pen = P.Pen(4);
  v.Cursor = P.Number(5);
  v.MarksAngle = P.Number(6);
  v.MarksArrow = P.Pen(7);
  v.ArrowLength = P.Number(8);
  v.CalloutLength = P.Number(9);
  v.CalloutVisible = P.Flag(10);
  v.CalloutArrow = P.Pen(11);
  // The upper bounds of these casts follow the enums: a new arrow head, pointer style, bevel or
  // marks style is refused here until its bound is raised.
  v.ArrowHead = static_cast<TArrowHeadStyle>(P.Ranged(12, 0, 2));
  v.ArrowHeadSize = P.Number(13);
  v.Distance = P.Number(14);
  v.CalloutStyle = static_cast<TSeriesPointerStyle>(P.Ranged(15, 0, 11));
  v.CalloutColor = P.Number(16);
  v.CalloutBrush = P.Brush(17);
  // Sizes of the callout and the pointer start at 1, so zero and negative numbers are refused.
  v.CalloutHorizSize = P.Ranged(18, 1, INT32_MAX);
  v.CalloutPen = P.Pen(21);  // field 19 holds the same pen
  P.Pen(19);
  v.CalloutVertSize = P.Ranged(20, 1, INT32_MAX);
  v.CalloutGradient = P.Gradient(22);
  v.BackColor = P.Number(23);
  v.Bevel = static_cast<TBevelCut>(P.Ranged(24, 0, 3));
  v.BevelWidth = P.Number(25);
  v.MarksBrush = P.Brush(26);
  v.Clip = P.Flag(27);
  v.MarksColor = P.Number(28);
  v.Font = P.Font(29);
  v.MarksPen = P.Pen(36);  // field 30 holds the same pen
  P.Pen(30);
  v.MarksGradient = P.Gradient(31);
  v.MultiLine = P.Flag(32);
  v.ShapeStyle = static_cast<TChartObjectShapeStyle>(P.Ranged(33, 0, 1));
  v.MarksStyle = static_cast<TSeriesMarksStyle>(P.Ranged(34, 0, 9));
  v.MarksVisible = P.Flag(35);
  v.MarksTransparency = P.Ranged(37, 0, 100);
  v.Shadow = P.Shadow(38);
  v.OnePoint = P.Flag(39);
  v.Transparent = P.Flag(40);
  // From here k is the index of the pointer flag, and later of the last field used, so that k + 1
  // is where the draw-every number stands.
  size_t k = 0;
  switch (Part) {
    // Returns before the draw-every step, so DrawEvery stays empty for these classes and their
    // marks keep the current value.
    case TClassPart::cpNone: return v;
    case TClassPart::cpLineOrPoint:
      v.LinePen = P.Pen(42);
      k = 43;
      break;
    case TClassPart::cpHighLow:
      v.HighBrush = P.Brush(42);
      v.HighPen = P.Pen(43);
      v.LowBrush = P.Brush(44);
      v.LowPen = P.Pen(45);
      v.Transparency = P.Ranged(46, 0, 100);
      // Field 47 is the "0" that the writer puts where line and point series have their pointer
      // flag. It is stepped over without being read, and draw-every is at 48.
      k = 47;
      break;
  }
  // The flag must exist even when no pointer follows: a line text that ends at field 42 throws
  // here. Only the exact text "1" opens the pointer part.
  if (Part == TClassPart::cpLineOrPoint && P.Text(k) == "1") {
    TPointerPart p;
    p.Color = P.Number(k + 1);
    p.Brush = P.Brush(k + 2);
    p.Dark3D = P.Flag(k + 3);
    p.Gradient = P.Gradient(k + 4);
    p.HorizSize = P.Ranged(k + 5, 1, INT32_MAX);
    P.Pen(k + 6);  // field k + 10 holds the same pen
    p.Style = static_cast<TSeriesPointerStyle>(P.Ranged(k + 7, 0, 11));
    p.VertSize = P.Ranged(k + 8, 1, INT32_MAX);
    p.Visible = P.Flag(k + 9);
    p.Pen = P.Pen(k + 10);
    v.Pointer = std::move(p);
    // The pointer takes ten fields after its flag. With the flag at 43 they are 44 to 53, k
    // becomes 53 and draw-every is read from 54. Without a pointer k stays 43 and draw-every is at
    // 44.
    k += 10;
  }
  // This last field is optional: a text that ends earlier is accepted.
  if (k + 1 < P.Count()) v.DrawEvery = P.Number(k + 1);
  return v;
}

// Setters get raw pointers while V keeps ownership, and V is destroyed when SeriesFromText
// returns, so a setter must not hold on to the pointer it is given.
void ApplyStyle(TChartSeries& S, TStyleValues& V) {
  S.SetSeriesColor(V.SeriesColor);
  S.SetSeriesColor(V.SeriesColor);
  S.SetColorEachPoint(V.ColorEachPoint);
  S.SetBrush(V.Brush.get());
  S.SetPen(V.Pen.get());
  S.Cursor = V.Cursor;
  // Without TSeriesMarks the marks values are dropped and the rest is still applied, whereas
  // SeriesToText throws for such a series.
  if (auto* marks = dynamic_cast<TSeriesMarks*>(S.Marks())) {
    TMarksCallout& c = *marks->GetCallout();
    marks->SetAngle(V.MarksAngle);
    marks->SetArrow(V.MarksArrow.get());
    marks->SetArrowLength(V.ArrowLength);
    c.SetLength(V.CalloutLength);
    c.SetVisible(V.CalloutVisible);
    c.SetArrow(V.CalloutArrow.get());
    c.SetArrowHead(V.ArrowHead);
    c.SetArrowHeadSize(V.ArrowHeadSize);
    c.SetDistance(V.Distance);
    c.SetStyle(V.CalloutStyle);
    c.SetColor(V.CalloutColor);
    c.SetBrush(V.CalloutBrush.get());
    // The stored colour was taken from the callout's brush, so it is put back on the brush after
    // SetBrush and wins over the colour that came with the brush text. The pointer below follows
    // the same order.
    c.Brush()->SetColor(V.CalloutColor);
    c.SetHorizSize(V.CalloutHorizSize);
    c.SetFrame(V.CalloutPen.get());
    c.SetVertSize(V.CalloutVertSize);
    c.SetGradient(V.CalloutGradient.get());
    marks->SetBackColor(V.BackColor);
    marks->SetBevel(V.Bevel);
    marks->SetBevelWidth(V.BevelWidth);
    marks->SetBrush(V.MarksBrush.get());
    marks->SetClip(V.Clip);
    marks->SetColor(V.MarksColor);
    marks->SetFont(V.Font.get());
    marks->SetFrame(V.MarksPen.get());
    marks->SetGradient(V.MarksGradient.get());
    marks->SetMultiLine(V.MultiLine);
    marks->SetShapeStyle(V.ShapeStyle);
    marks->SetStyle(V.MarksStyle);
    marks->SetVisible(V.MarksVisible);
    marks->SetTransparency(V.MarksTransparency);
    marks->SetShadow(V.Shadow.get());
    marks->SetTransparent(V.Transparent);
    if (V.DrawEvery) marks->SetDrawEvery(*V.DrawEvery);
  }
  S.SingleTotalPoint = V.OnePoint;
  // HighBrush is set only by the high-low part of ParseStyle, so it tells whether that part was
  // read. This SetBrush comes after the general one above, so the high brush from field 42 takes
  // the place of the brush from field 3.
  if (auto* highLow = dynamic_cast<THighLowSeries*>(&S); highLow && V.HighBrush) {
    highLow->SetBrush(V.HighBrush.get());
    highLow->SetHighPen(V.HighPen.get());
    highLow->SetLowBrush(V.LowBrush.get());
    highLow->SetLowPen(V.LowPen.get());
    highLow->SetTransparency(V.Transparency);
  }
  auto* custom = dynamic_cast<TCustomSeries*>(&S);
  if (custom && V.LinePen) custom->SetLinePen(V.LinePen.get());
  if (custom && V.Pointer) {
    TSeriesPointer& p = *custom->Pointer();
    p.SetColor(V.Pointer->Color);
    p.SetBrush(V.Pointer->Brush.get());
    p.Brush()->SetColor(V.Pointer->Color);
    p.SetDark3D(V.Pointer->Dark3D);
    p.SetGradient(V.Pointer->Gradient.get());
    p.SetHorizSize(V.Pointer->HorizSize);
    p.SetStyle(V.Pointer->Style);
    p.SetVertSize(V.Pointer->VertSize);
    p.SetVisible(V.Pointer->Visible);
    p.SetFrame(V.Pointer->Pen.get());
  }
}

// Gives ten fields joined into one string, in the order ParseStyle reads from k + 1 to k + 10. The
// pen is turned into text once and written at the sixth and tenth places.
std::string PointerText(TSeriesPointer& P) {
  const std::string pen = PenToText(*P.Pen());
  return Int(P.Brush()->GetColor()) + "~" + BrushToText(*P.Brush()) + "~" + Bool(P.GetDark3D()) + "~" +
         GradientToText(*P.Gradient()) + "~" + Int(P.GetHorizSize()) + "~" + pen + "~" +
         Int(static_cast<int>(P.GetStyle())) + "~" + Int(P.GetVertSize()) + "~" + Bool(P.GetVisible()) + "~" + pen;
}

}  // namespace

namespace Series {

std::string SeriesTypeName(const TChartSeries* Series) { return Chart::SeriesTypeText(Series); }

// Writes the fields in the order ParseStyle expects, and an empty string for a null series, which
// SeriesFromText answers with false. Marks are required because their 33 fields cannot be left out
// without moving the type name away from 41.
std::string SeriesToText(TChartSeries* Series) {
  if (!Series) return {};
  std::vector<std::string> f;
  const TColor colour = Series->GetSeriesColor();
  f.push_back(Int(colour));
  f.push_back(Int(colour));
  f.push_back(Bool(Series->GetColorEachPoint()));
  f.push_back(BrushToText(*Series->Brush()));
  f.push_back(PenToText(*Series->Pen()));
  f.push_back(Int(Series->Cursor));
  auto* marks = dynamic_cast<TSeriesMarks*>(Series->Marks());
  if (marks) {
    TMarksCallout& c = *marks->GetCallout();
    const std::string calloutPen = PenToText(*c.Pen());
    const std::string marksPen = PenToText(*marks->Pen());
    // Stands in when the marks have no shadow, so that field 38 is still filled.
    TPlotShadow defaultShadow;
    f.insert(f.end(), {Int(marks->GetAngle()), PenToText(*marks->GetArrow()), Int(marks->GetArrowLength()),
                       Int(c.GetLength()), Bool(c.GetVisible()), PenToText(*c.Arrow()),
                       Int(static_cast<int>(c.GetArrowHead())), Int(c.GetArrowHeadSize()), Int(c.GetDistance()),
                       Int(static_cast<int>(c.GetStyle())), Int(c.Brush()->GetColor()), BrushToText(*c.Brush()),
                       Int(c.GetHorizSize()), calloutPen, Int(c.GetVertSize()), calloutPen,
                       GradientToText(*c.Gradient()), Int(marks->GetBackColor()),
                       Int(static_cast<int>(marks->GetBevel())), Int(marks->GetBevelWidth()),
                       BrushToText(*marks->Brush()), Bool(marks->GetClip()), Int(marks->GetColor()),
                       FontToText(*marks->Font()), marksPen, GradientToText(*marks->GetGradient()),
                       Bool(marks->GetMultiLine()), Int(static_cast<int>(marks->GetShapeStyle())),
                       Int(static_cast<int>(marks->GetStyle())), Bool(marks->GetVisible()), marksPen,
                       Int(marks->GetTransparency()),
                       ShadowToText(marks->Shadow() ? *marks->Shadow() : defaultShadow)});
  } else {
    throw ChartException("Series " + Series->ClassName() + " has no marks to write.");
  }
  f.push_back(Bool(Series->SingleTotalPoint));
  f.push_back(Bool(marks->GetTransparent()));
  f.push_back(SeriesTypeName(Series));
  if (IsLineOrPoint(Series)) {
    // The cast relies on IsLineOrPoint accepting only line and point series, both of which are
    // TCustomSeries.
    auto* s = static_cast<TCustomSeries*>(Series);
    f.push_back(PenToText(*s->LinePen()));
    f.push_back("1");
    f.push_back(PointerText(*s->Pointer()));
  } else {
    // These four values make the text complete, but SeriesFromText turns away texts of error types
    // before parsing them.
    if (auto* e = dynamic_cast<TCustomErrorSeries*>(Series)) {
      f.insert(f.end(), {PenToText(*e->ErrorPen()), Int(static_cast<int>(e->GetErrorStyle())), Int(e->GetErrorWidth()),
                         Int(static_cast<int>(e->GetErrorWidthUnits()))});
    } else if (auto* h = dynamic_cast<THighLowSeries*>(Series)) {
      f.insert(f.end(), {BrushToText(*h->HighBrush()), PenToText(*h->HighPen()), BrushToText(*h->LowBrush()),
                         PenToText(*h->LowPen()), Int(h->GetTransparency())});
    }
    f.push_back("0");
  }
  f.push_back(Int(marks->GetDrawEvery()));
  std::string text;
  // The pointer entry already contains "~", so this join turns it into ten separate fields.
  for (size_t i = 0; i < f.size(); ++i) text += (i ? "~" : "") + f[i];
  return text;
}

// False means only a null series or an empty text. True does not promise a change: a text of 41
// fields or fewer, or one of another type, is passed over quietly. A fitting text with a bad field
// throws from ParseStyle, before ApplyStyle has begun.
bool SeriesFromText(TChartSeries* Series, const std::string& Text) {
  if (!Series || Text.empty()) return false;
  const std::vector<std::string> fields = SplitFields(Text);
  if (static_cast<int32_t>(fields.size()) <= kTypeField) return true;
  // The text's type must be the series' own, or a part of its class name
  // ("Line" fits line, horizontal line and fast-line series).
  const std::string type = Lower(fields[kTypeField]);
  // A type name with a blank can't equal the full name, since only its first word is in field 41.
  // "Fast Line" arrives as "Fast" and is accepted by the second test, where "fast" is found in the
  // lower-cased class name.
  const bool fits =
      fields[kTypeField] == SeriesTypeName(Series) || Lower(Series->ClassName()).find(type) != std::string::npos;
  // Texts of error and error-bar series are never applied, not even to an
  // error series: their style stays the series' own.
  if (!fits || type.find("error") != std::string::npos) return true;
  const TParsedText parsed(fields);
  TStyleValues values = ParseStyle(parsed, ClassPartOf(Series));
  ApplyStyle(*Series, values);
  return true;
}

void RegisterStandardSeries() {
  // The registry is handed the addresses of these strings, and static storage keeps them valid
  // after the function returns.
  static const std::string line = "Line", bar = "Bar", horizBar = "Horizontal\rBar", area = "Area",
                           point = "Point", pie = "Pie", fastLine = "Fast Line", horizLine = "Horizontal\rLine",
                           horizArea = "Horizontal\rArea", standard = "Standard";
  const struct {
    TClass Class;
    const std::string* Name;
    int32_t Samples;
  } types[] = {{TLineSeries::StaticClass(), &line, 2},         {TBarSeries::StaticClass(), &bar, 2},
               {THorizBarSeries::StaticClass(), &horizBar, 2}, {TAreaSeries::StaticClass(), &area, 2},
               {TPointSeries::StaticClass(), &point, 2},       {TPieSeries::StaticClass(), &pie, 1},
               {TFastLineSeries::StaticClass(), &fastLine, 2}, {THorizLineSeries::StaticClass(), &horizLine, 1},
               {THorizAreaSeries::StaticClass(), &horizArea, 1}};
  // Registered once: a type already in the registry is left where it is.
  for (const auto& t : types) {
    if (Chart::SeriesTypes().TypeOfSeriesClass(t.Class)) continue;
    // Types with two samples go through AddStandardSeriesType, which is given no count. The pie,
    // horizontal line and horizontal area pass their count of 1 and the "Standard" name
    // themselves.
    if (t.Samples == 2)
      Chart::AddStandardSeriesType(t.Class, t.Name);
    else
      Chart::AddSeriesType(t.Class, t.Name, &standard, t.Samples);
  }
}

// Sets PlotEngine's two function pointers to the functions above, so it must run before a caller
// reads or writes a series style through them. A second run sets the same pointers again and skips
// the types already registered.
void Initialization() {
  PlotEngine::SeriesToText = &SeriesToText;
  PlotEngine::SeriesFromText = &SeriesFromText;
  RegisterStandardSeries();
}

}  // namespace Series
