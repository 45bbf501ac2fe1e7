// The legend: lists the chart's series or the points of one series, lays
// itself out beside, above or below the chart rectangle, draws frame, title,
// symbols, check boxes and texts, and answers which item is under a point.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/engine/Chart.h"
#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotHtml.h"
#include "platform/gdi/Pixels.h"

namespace {

// Separates the two text columns of a legend text.
constexpr char ColumnSeparator = '\x06';

int32_t RoundInt(double X) { return Pixels::Round(X); }

// A single '<' anywhere is enough to treat a text as HTML, so plain text such as "a<b" takes the
// HTML route too.
bool IsHtmlText(const std::string& Text) { return Text.find('<') != std::string::npos; }

// Column 0 is right-aligned for these text styles.
bool RightAlignsColumn0(TLegendTextStyle S) {
  switch (S) {
    case ltsLeftValue: case ltsLeftPercent: case ltsXValue: case ltsValue: case ltsPercent: case ltsXAndValue:
    case ltsXAndPercent: return true;
    default: return false;
  }
}

// The two ...XAnd... styles appear in both lists because both of their columns hold figures. In
// the styles missing from a list, that column keeps its left alignment.
bool RightAlignsColumn1(TLegendTextStyle S) {
  return S == ltsRightValue || S == ltsRightPercent || S == ltsXAndValue || S == ltsXAndPercent;
}

}  // namespace

// ============================================================================
// Symbol, title, gradient
// ============================================================================

KV_CLASS_IMPL(TLegendSymbol, TPersistent) {
  c.Property("Continuous", &TLegendSymbol::GetContinuous, &TLegendSymbol::SetContinuous).Default(false);
  c.Property("DefaultPen", &TLegendSymbol::GetDefaultPen, &TLegendSymbol::SetDefaultPen).Default(true);
  c.Property("Gradient", &TLegendSymbol::Gradient);
  c.Property("Pen", &TLegendSymbol::Pen);
  c.Property("Position", &TLegendSymbol::GetPosition, &TLegendSymbol::SetPosition)
      .Names({"spLeft", "spRight"})
      .Default(0);
  c.Property("Squared", &TLegendSymbol::GetSquared, &TLegendSymbol::SetSquared).Default(false);
  c.Property("Visible", &TLegendSymbol::GetVisible, &TLegendSymbol::SetVisible).Default(true);
  c.Property("Width", &TLegendSymbol::GetWidth, &TLegendSymbol::SetWidth).Default(20);
  c.Property("WidthUnits", &TLegendSymbol::GetWidthUnits, &TLegendSymbol::SetWidthUnits)
      .Names({"lcsPercent", "lcsPixels"})
      .Default(0);
}

// Gradient and pen share one handler that captures this, so both must stay owned by this object.
// FLegend is a plain back pointer and may be null, which ParentPanel and PixelWidth check.
TLegendSymbol::TLegendSymbol(TCustomChartLegend* Legend) : FLegend(Legend) {
  const TPlotChangeEvent changed = [this](TObject*) { Repaint(); };
  FGradient = std::make_unique<TPlotGradient>(changed);
  FPen = std::make_unique<TChartPen>(changed);
}

TLegendSymbol::~TLegendSymbol() = default;

// Copies the fields directly instead of through the setters, so a single Repaint at the end covers
// them all. A source of another type goes to the base class.
void TLegendSymbol::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TLegendSymbol*>(Source)) {
    FContinuous = s->FContinuous;
    FGradient->Assign(s->FGradient.get());
    FPen->Assign(s->FPen.get());
    FPosition = s->FPosition;
    FSquared = s->FSquared;
    FWidth = s->FWidth;
    FWidthUnits = s->FWidthUnits;
    FVisible = s->FVisible;
    Repaint();
    return;
  }
  TPersistent::Assign(Source);
}

TCustomPlotPanel* TLegendSymbol::ParentPanel() const { return FLegend ? FLegend->Chart() : nullptr; }

// Does nothing without a legend or chart, or while the panel's AutoRepaint is off. Otherwise it
// only invalidates; it does not draw at once.
void TLegendSymbol::Repaint() {
  if (TCustomPlotPanel* p = ParentPanel(); p && p->AutoRepaint) p->Invalidate();
}

// Base is the text width that a percentage refers to: a width of 20 percent on a base of 87 gives
// 17.4, rounded to 17. Squared takes precedence over both units and follows the row height, so a
// 17 pixel row gives 12. An invisible symbol returns 0, which DrawItem takes as "draw no symbol".
int32_t TLegendSymbol::PixelWidth(int32_t Base) const {
  if (!FVisible) return 0;
  if (FSquared) return FLegend ? FLegend->ItemHeight() - 5 : 0;
  if (FWidthUnits == lcsPixels) return FWidth;
  return RoundInt(Base * FWidth * 0.01);
}

void TLegendSymbol::DrawGradientSymbol(TCanvas3D& Canvas, TColor Color, const TRect& Rect) {
  Canvas.UsePen(*FPen);
  if (FGradient->GetVisible()) {
    // The gradient's end colour is overwritten at each draw with the caller's colour, so a value
    // set there beforehand does not survive a draw.
    FGradient->SetEndColor(Color);
    FGradient->FillRect(Canvas, Rect);
    // The fill is already on the canvas, so the brush must be clear or the outline rectangle below
    // would paint over it.
    Canvas.Brush->SetStyle(bsClear);
  } else {
    Canvas.Brush->SetStyle(bsSolid);
    Canvas.Brush->SetColor(clWhite);
  }
  // Without a visible gradient this call also does the white fill, so an invisible pen then leaves
  // the symbol area untouched.
  if (FPen->GetVisible()) Canvas.RectangleRect(Rect);
}

KV_CLASS_IMPL(TLegendTitle, TPlotShape) {
  c.Property("Text", &TLegendTitle::Text);
  c.Property("TextAlignment", &TLegendTitle::GetTextAlignment, &TLegendTitle::SetTextAlignment)
      .Names({"taLeftJustify", "taRightJustify", "taCenter"})
      .Default(0);
  c.Property("Font", &TLegendTitle::Font);
  c.Property("Transparent", &TLegendTitle::GetTransparent, &TLegendTitle::SetTransparent)
      .Stored(&TLegendTitle::IsTransparentStored);
  c.Property("Visible", &TLegendTitle::GetVisible, &TLegendTitle::SetVisible).Default(true);
  // The legend's title takes HTML text from the start.
  c.Property("TextFormat", &TLegendTitle::GetTextFormat, &TLegendTitle::SetTextFormat)
      .Names({"ttfNormal", "ttfHtml"})
      .Default(TTextFormat::ttfHtml);
}

// The bold style and the shadow values are set twice, once as live values and once as the Unstored
// values that describe the title's own defaults. Change both of a pair together.
TLegendTitle::TLegendTitle(TCustomPlotPanel* Owner) : TPlotShape(Owner) {
  FText = std::make_unique<TStringList>();
  FText->OnChange = [this](TObject*) { Repaint(); };
  DefaultTransparent = true;
  SetTransparent(true);
  Font()->SetStyle(TFontStyles{fsBold});
  Font()->UnstoredStyle = TFontStyles{fsBold};
  Shadow()->SetSize(2);
  Shadow()->SetColor(TColor(0xC0C0C0));
  Shadow()->UnstoredSize = 2;
  Shadow()->UnstoredColor = TColor(0xC0C0C0);
  SetTextFormat(ttfHtml);
}

// The callback captures this, so it is cut before the members and the base class are destroyed.
TLegendTitle::~TLegendTitle() { FText->OnChange = nullptr; }

void TLegendTitle::Assign(const TPersistent* Source) {
  if (auto* t = dynamic_cast<const TLegendTitle*>(Source)) {
    FText->Assign(t->FText.get());
    FTextAlignment = t->FTextAlignment;
  }
  // Runs for a matching source as well: the lines above copy only what the title adds, and the
  // shape part is copied here.
  TPlotShape::Assign(Source);
}

void TLegendTitle::SetText(const TStrings* Value) { FText->Assign(Value); }

// Two lines of a 13 pixel font give 26; an opaque title with a visible pen of width 1 adds 2 + 2
// and gives 30. The title font stays selected on the canvas afterwards, so callers must select
// their own font again before they measure or draw.
int32_t TLegendTitle::TitleHeight(TCanvas3D& Canvas) const {
  Canvas.UseFont(*Font());
  int32_t h = FText->Count() * Canvas.FontHeight();
  if (!GetTransparent()) {
    h += 2;
    if (Pen()->GetVisible()) h += 2 * Pen()->GetWidth();
  }
  return h;
}

int32_t TLegendTitle::TitleWidth(TCanvas3D& Canvas) const {
  Canvas.UseFont(*Font());
  int32_t widest = 0;
  for (int32_t i = 0; i < FText->Count(); ++i) widest = std::max(widest, Canvas.TextWidth(FText->Get(i)));
  // One "W" is added to the widest line as padding. DrawText uses half of it on the left or right
  // edge, so the two methods have to agree on this measure.
  int32_t w = widest + Canvas.TextWidth("W");
  if (!GetTransparent()) {
    if (Pen()->GetVisible()) w += 2 * Pen()->GetWidth();
    if (Shadow()) w += Shadow()->GetHorizSize();
  }
  return w;
}

void TLegendTitle::DrawText(TCanvas3D& Canvas) const {
  Canvas.UseFont(*Font());
  Canvas.SetTextAlign(TA_LEFT);
  Canvas.SetBackMode(TRANSPARENT);
  const int32_t lh = Canvas.FontHeight();
  const int32_t Wm = Canvas.TextWidth("W");
  const TRect& r = PlacedRect;
  // The HTML format alone is not enough: at least one line must contain a '<', otherwise all lines
  // are drawn as plain text.
  const bool html = GetTextFormat() == ttfHtml && [&] {
    for (int32_t i = 0; i < FText->Count(); ++i)
      if (IsHtmlText(FText->Get(i))) return true;
    return false;
  }();
  // Left-aligned HTML goes out as one text with line breaks, so a tag opened in one line can still
  // apply in the next. The other alignments need an x per line and therefore draw line by line.
  if (html && FTextAlignment == TAlignment::taLeftJustify) {
    std::string all;
    for (int32_t i = 0; i < FText->Count(); ++i) all += (i ? "\r\n" : "") + FText->Get(i);
    Canvas.TextOutFormat(r.Left + Wm / 2, r.Top + 1, all, true);
    return;
  }
  for (int32_t i = 0; i < FText->Count(); ++i) {
    const std::string& line = FText->Get(i);
    const int32_t w = Canvas.TextWidth(line);
    int32_t x = r.Left + Wm / 2;
    if (FTextAlignment == TAlignment::taRightJustify) x = r.Right - w - Wm / 2;
    else if (FTextAlignment == TAlignment::taCenter) x = (r.Left + r.Right) / 2 - w / 2;
    Canvas.TextOutFormat(x, r.Top + 1 + i * lh, line, html);
  }
}

// The three defaults repeat the values the constructor sets, and the two places have to be kept
// equal.
KV_CLASS_IMPL(TChartLegendGradient, TPlotGradient) {
  c.Property("Direction", &TChartLegendGradient::GetDirection, &TChartLegendGradient::SetDirection)
      .Names({"gdTopBottom", "gdBottomTop", "gdLeftRight", "gdRightLeft", "gdFromCenter", "gdFromTopLeft",
              "gdFromBottomLeft", "gdRadial", "gdDiagonalUp", "gdDiagonalDown"})
      .Default(gdRightLeft);
  c.Property("EndColor", &TChartLegendGradient::GetEndColor, &TChartLegendGradient::SetEndColor)
      .Kind(TPropKind::pkColor)
      .Default(TColor(0xFFFFFF));
  c.Property("StartColor", &TChartLegendGradient::GetStartColor, &TChartLegendGradient::SetStartColor)
      .Kind(TPropKind::pkColor)
      .Default(TColor(0xC0C0C0));
}

// The base is built without a handler and OnChange is assigned last, so the three setters do not
// notify an owner that is still being constructed.
TChartLegendGradient::TChartLegendGradient(TPlotChangeEvent ChangeHandler) : TPlotGradient() {
  SetDirection(gdRightLeft);
  SetStartColor(TColor(0xC0C0C0));
  SetEndColor(TColor(0xFFFFFF));
  OnChange = std::move(ChangeHandler);
}

// ============================================================================
// The legend
// ============================================================================

KV_CLASS_IMPL(TCustomChartLegend, TPlotCustomShapePosition) {
  // Numeric defaults count from 0 in the Names list, so 1 here means laRight.
  c.Property("Alignment", &TCustomChartLegend::GetAlignment, &TCustomChartLegend::SetAlignment)
      .Names({"laLeft", "laRight", "laTop", "laBottom"})
      .Default(1);
  c.Property("CheckBoxes", &TCustomChartLegend::GetCheckBoxes, &TCustomChartLegend::SetCheckBoxes).Default(false);
  c.Property("CheckBoxesStyle", &TCustomChartLegend::GetCheckBoxesStyle, &TCustomChartLegend::SetCheckBoxesStyle)
      .Names({"cbsCheck", "cbsRadio"})
      .Default(0);
  c.Property("ColorWidth", &TCustomChartLegend::GetColorWidth, &TCustomChartLegend::SetColorWidth)
      .Stored(false);
  c.Property("CurrentPage", &TCustomChartLegend::GetCurrentPage, &TCustomChartLegend::SetCurrentPage)
      .Default(true);
  c.Property("DividingLines", &TCustomChartLegend::DividingLines);
  c.Property("FirstValue", &TCustomChartLegend::GetFirstValue, &TCustomChartLegend::SetFirstValue).Default(0);
  c.Property("FontSeriesColor", &TCustomChartLegend::GetFontSeriesColor, &TCustomChartLegend::SetFontSeriesColor)
      .Default(false);
  c.Property("HorizMargin", &TCustomChartLegend::GetHorizMargin, &TCustomChartLegend::SetHorizMargin).Default(0);
  c.Property("Inverted", &TCustomChartLegend::GetInverted, &TCustomChartLegend::SetInverted).Default(false);
  c.Property("LeftPercent", &TCustomChartLegend::GetLeftPercent, &TCustomChartLegend::SetLeftPercent).Default(0);
  c.Property("LegendStyle", &TCustomChartLegend::GetLegendStyle, &TCustomChartLegend::SetLegendStyle)
      .Names({"lsAuto", "lsSeries", "lsValues", "lsLastValues"})
      .Default(0);
  c.Property("MaxNumRows", &TCustomChartLegend::GetMaxNumRows, &TCustomChartLegend::SetMaxNumRows).Default(10);
  c.Property("PositionUnits", &TCustomChartLegend::GetPositionUnits, &TCustomChartLegend::SetPositionUnits)
      .Names({"muPercent", "muPixels"})
      .Default(1);
  c.Property("ResizeChart", &TCustomChartLegend::GetResizeChart, &TCustomChartLegend::SetResizeChart)
      .Default(true);
  c.Property("Symbol", &TCustomChartLegend::Symbol);
  c.Property("TextStyle", &TCustomChartLegend::GetTextStyle, &TCustomChartLegend::SetTextStyle)
      .Names({"ltsPlain", "ltsLeftValue", "ltsRightValue", "ltsLeftPercent", "ltsRightPercent", "ltsXValue",
              "ltsValue", "ltsPercent", "ltsXAndValue", "ltsXAndPercent"})
      .Default(1);
  c.Property("Title", &TCustomChartLegend::Title);
  c.Property("TopPos", &TCustomChartLegend::GetTopPos, &TCustomChartLegend::SetTopPos).Default(10);
  c.Property("TopPercent", &TCustomChartLegend::GetTopPercent, &TCustomChartLegend::SetTopPercent).Default(0);
  c.Property("VertMargin", &TCustomChartLegend::GetVertMargin, &TCustomChartLegend::SetVertMargin).Default(0);
  c.Property("VertSpacing", &TCustomChartLegend::GetVertSpacing, &TCustomChartLegend::SetVertSpacing).Default(0);
  c.Property("Visible", &TCustomChartLegend::GetVisible, &TCustomChartLegend::SetVisible).Default(true);
  c.Property("Font", &TCustomChartLegend::Font);
  c.Property("Frame", &TCustomChartLegend::Pen);
  c.Property("Brush", &TCustomChartLegend::Brush);
}
KV_CLASS_IMPL(TChartLegend, TCustomChartLegend) {}

// The title belongs to the chart as a shape and gets the chart as its owner, while the symbol gets
// the legend itself, since its square width depends on ItemHeight.
TCustomChartLegend::TCustomChartLegend(TCustomAxisPanel* Chart) : TPlotCustomShapePosition(Chart), FChart(Chart) {
  FDividingLines = std::make_unique<TChartHiddenPen>(ChangeHandler());
  FSymbol = std::make_unique<TLegendSymbol>(this);
  FTitle = std::make_unique<TLegendTitle>(Chart);
  SetBevelWidth(2);
  SetColor(clWhite);
  GetGradient();
}

// Supplies the legend's own gradient class in place of the base one, wired to the legend's change
// handler.
std::unique_ptr<TPlotGradient> TCustomChartLegend::NewGradient() {
  return std::make_unique<TChartLegendGradient>(ChangeHandler());
}

TCustomChartLegend::~TCustomChartLegend() = default;

void TCustomChartLegend::Assign(const TPersistent* Source) {
  if (auto* l = dynamic_cast<const TCustomChartLegend*>(Source)) {
    FAlignment = l->FAlignment;
    FCheckBoxes = l->FCheckBoxes;
    FCheckBoxesStyle = l->FCheckBoxesStyle;
    FCurrentPage = l->FCurrentPage;
    FDividingLines->Assign(l->FDividingLines.get());
    FFirstValue = l->FFirstValue;
    FFontSeriesColor = l->FFontSeriesColor;
    FHorizMargin = l->FHorizMargin;
    FInverted = l->FInverted;
    FLeftPercent = l->FLeftPercent;
    FLegendStyle = l->FLegendStyle;
    FMaxNumRows = l->FMaxNumRows;
    FPositionUnits = l->FPositionUnits;
    FResizeChart = l->FResizeChart;
    FSymbol->Assign(l->FSymbol.get());
    FTextStyle = l->FTextStyle;
    FTitle->Assign(l->FTitle.get());
    FTopPos = l->FTopPos;
    FTopPercent = l->FTopPercent;
    FVertMargin = l->FVertMargin;
    FVertSpacing = l->FVertSpacing;
  }
  TPlotCustomShapePosition::Assign(Source);
}

// A negative value throws and leaves the old one in place. When the chart has a page size,
// PaintLegend overwrites this field: with the page's first entry for a paged values legend, with 0
// otherwise.
void TCustomChartLegend::SetFirstValue(int32_t V) {
  if (V < 0) throw LegendException(PlotConst::MsgLegendFirstValue);
  Change(FFirstValue, V);
}

// The effective style is updated at once, so ItemText already answers for the new style before the
// next paint.
void TCustomChartLegend::SetLegendStyle(TLegendStyle V) {
  FLegendStyle = V;
  CalcEffectiveStyle();
  Repaint();
}

void TCustomChartLegend::SetCheckBoxesStyle(TCheckBoxesStyle V) {
  Change(FCheckBoxesStyle, V);
  // Switching to radio buttons allows one active series among those shown in the legend. The first
  // active one is kept and later ones are switched off; if none is active, none is switched on.
  // Series hidden from the legend are left alone.
  if (V != cbsRadio || !FChart) return;
  bool kept = false;
  for (int32_t i = 0; i < FChart->SeriesCount(); ++i) {
    TChartSeries* s = FChart->GetSeries(i);
    if (!s->GetShowInLegend()) continue;
    if (s->GetActive() && !kept)
      kept = true;
    else
      s->SetActive(false);
  }
}

// The pointer is not owned. While it is set, LegendSeries returns it ahead of any search; null
// brings the search back.
void TCustomChartLegend::RestrictToSeries(TChartSeries* Series) {
  FRestrictedSeries = Series;
  Repaint();
}

void TCustomChartLegend::CalcEffectiveStyle() {
  if (FLegendStyle != lsAuto) {
    EffectiveStyle = FLegendStyle;
    return;
  }
  // The automatic style lists series when there are check boxes, even with one active series,
  // because a switched-off series needs a row to be switched on again. Without them, two or more
  // active series list series, and one or none lists values.
  EffectiveStyle = FCheckBoxes || (FChart && FChart->CountActiveSeries() > 1) ? lsSeries : lsValues;
}

// Check boxes keep the legend alive with no active series, so that the user can turn one back on.
bool TCustomChartLegend::HasContent() const {
  return GetVisible() && FChart && (CheckBoxesShown() || FChart->CountActiveSeries() > 0);
}

// Selects the legend font on the canvas as a side effect. With check boxes a row is at least 17
// pixels, enough for the 13 pixel box of DrawCheck. The dividing line adds height only at the
// sides, where it runs horizontally between rows.
int32_t TCustomChartLegend::ItemHeight() const {
  if (!FChart) return 0;
  TCanvas3D& c = *FChart->Canvas();
  // Between paints the canvas measures nothing: the last paint's height serves.
  if (!c.Target) return FItemH;
  c.UseFont(*Font());
  int32_t h = c.FontHeight();
  if (CheckBoxesShown()) h = std::max(h, 17);
  h += FVertSpacing;
  if (AtSide() && FDividingLines->GetVisible()) h += FDividingLines->GetWidth();
  return h;
}

// While painting, this leaves the title font selected. Between paints it returns the height kept
// from the last paint.
int32_t TCustomChartLegend::TitleHeightNow() const {
  if (!FChart) return 0;
  TCanvas3D& c = *FChart->Canvas();
  return c.Target ? FTitle->TitleHeight(c) : FTitleH;
}

// DrawItem and Clicked both start from this value, so a change here moves the drawn rows and the
// hit areas together. HasTitle must be set before the call.
int32_t TCustomChartLegend::ItemsTop() const {
  int32_t top = PlacedRect.Top;
  if (HasTitle) {
    top += TitleHeightNow() + 2;
    if (!FTitle->GetTransparent() && FTitle->Shadow()) top += std::abs(FTitle->Shadow()->GetVertSize());
  }
  return top;
}

// Picks the series whose points a values legend lists: the restricted one, then the chart's first
// active one if it shows in the legend, then the first active one that does. If none qualifies, a
// series hidden from the legend or null comes back, and PaintLegend then counts zero items.
TChartSeries* TCustomChartLegend::LegendSeries() const {
  if (FRestrictedSeries) return FRestrictedSeries;
  if (!FChart) return nullptr;
  TChartSeries* first = TCustomChart::FirstActiveSeriesOf(*FChart);
  if (first && first->GetShowInLegend()) return first;
  for (int32_t i = 0; i < FChart->SeriesCount(); ++i) {
    TChartSeries* s = FChart->GetSeries(i);
    if (s->GetActive() && s->GetShowInLegend()) return s;
  }
  return first;
}

// Index counts series or points depending on EffectiveStyle. The !FCheckBoxes argument leaves
// inactive series out of the count when there are no check boxes, which must match how PaintLegend
// counts its total.
std::string TCustomChartLegend::ItemText(int32_t Index) const {
  std::string text;
  if (!FChart) return text;
  switch (EffectiveStyle) {
    case lsSeries: FChart->LegendSeriesText(Index, !FCheckBoxes, text); break;
    case lsValues: FChart->GetLegendText(LegendSeries(), Index, text); break;
    case lsLastValues:
      if (TChartSeries* s = FChart->LegendSeries(Index, !FCheckBoxes))
        FChart->GetLegendText(s, s->LegendEntryCount() - 1, text);
      break;
    case lsAuto: break;
  }
  return text;
}

// Rebuilds Items so that entry 0 belongs to First; DrawItem relies on this when it subtracts
// FFirstValue. An empty range, with Last below First, just clears the list.
void TCustomChartLegend::ComputeTexts(int32_t First, int32_t Last) {
  Items.clear();
  auto* chart = dynamic_cast<TCustomChart*>(FChart);
  bool html = false;
  for (int32_t v = First; v <= Last; ++v) {
    std::string text;
    if (chart)
      chart->LegendItemText(*this, v, text);
    else
      text = ItemText(v);
    TLegendItem item;
    const size_t sep = text.find(ColumnSeparator);
    if (sep == std::string::npos) {
      item.Column[0] = text;
    } else {
      item.Column[0] = text.substr(0, sep);
      const size_t sep2 = text.find(ColumnSeparator, sep + 1);
      // Only two columns are kept: with '|' for the separator, "12|Apples|x" becomes "12" and
      // "Apples", and the rest is dropped.
      item.Column[1] = text.substr(sep + 1, sep2 == std::string::npos ? std::string::npos : sep2 - sep - 1);
    }
    html = html || IsHtmlText(text);
    Items.push_back(std::move(item));
  }
  // One HTML text switches the format of the whole legend, and nothing here switches it back. It
  // must happen before MeasureColumns, which chooses its way of measuring by this format.
  if (html) SetTextFormat(ttfHtml);
}

// Measures with whatever font is on the canvas, so the caller selects the legend font first. HTML
// texts are measured by their laid-out size, since a plain measure would count the tags as text. A
// column with no texts gets width 0.
void TCustomChartLegend::MeasureColumns() {
  TCanvas3D& c = *FChart->Canvas();
  const bool html = GetTextFormat() == ttfHtml;
  for (int col = 0; col < 2; ++col) {
    int32_t widest = 0;
    for (const TLegendItem& item : Items) {
      const std::string& t = item.Column[col];
      if (t.empty()) continue;
      int32_t w;
      if (html) {
        TPoint size{0, 0};
        PlotHtml::HtmlTextExtent(c, t, size);
        w = size.X;
      } else {
        w = c.TextWidth(t);
      }
      widest = std::max(widest, w);
    }
    ColumnWidths[col] = widest;
  }
}

// With a space of 4 and columns of 30 and 50 the result is 8 - 1 + 80 = 87.
int32_t TCustomChartLegend::TextsWidth() const { return 2 * FSpace - 1 + ColumnWidths[0] + ColumnWidths[1]; }

// A bevel replaces the pen width and is not added to it: pen 1 with bevel 2 gives 2.
int32_t TCustomChartLegend::FrameWidth() const {
  int32_t F = Pen()->GetVisible() ? Pen()->GetWidth() : 0;
  if (GetBevel() != bvNone) F = GetBevelWidth();
  return F;
}

// Works in a fixed order: choose style and item range, measure texts, derive rows and columns,
// place the rectangle, draw, then take the used space away from ChartRect. The later steps read
// fields set by the earlier ones, and Clicked reads the same fields after the paint.
void TCustomChartLegend::PaintLegend() {
  if (!FChart) return;
  TCustomAxisPanel& ch = *FChart;
  TCanvas3D& c = *ch.Canvas();
  auto* chart = dynamic_cast<TCustomChart*>(FChart);
  CalcEffectiveStyle();
  const int32_t F = FrameWidth();
  TRect& r = PlacedRect;
  const bool custom = GetCustomPosition();
  // Percent positions are recomputed from the chart size at each paint while width and height are
  // kept: 25 percent of 800 puts the left edge at 200.
  if (custom && FPositionUnits == muPercent) {
    const int32_t w = r.Right - r.Left, h = r.Bottom - r.Top;
    r.Left = RoundInt(FLeftPercent * ch.GetWidth() * 0.01);
    r.Top = RoundInt(FTopPercent * ch.GetHeight() * 0.01);
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
  }
  // Paging of a values legend.
  const int32_t perPage = ch.GetMaxPointsPerPage();
  const bool paged = EffectiveStyle == lsValues && FCurrentPage && perPage > 0;
  // On page 3 with 10 points per page the first value is 20.
  if (paged)
    FFirstValue = (ch.GetPage() - 1) * perPage;
  else if (perPage > 0)
    FFirstValue = 0;
  // Number of items.
  int32_t total = 0;
  if (EffectiveStyle == lsValues) {
    TChartSeries* s = LegendSeries();
    total = s && s->GetShowInLegend() ? s->LegendEntryCount() : 0;
  } else {
    for (int32_t i = 0; i < ch.SeriesCount(); ++i) {
      TChartSeries* s = ch.GetSeries(i);
      if (s->GetShowInLegend() && (FCheckBoxes || s->GetActive())) ++total;
    }
  }
  TotalItems = std::max(0, total - FFirstValue);
  // Holds what is left from FFirstValue on, before the page limit cuts TotalItems. With 45 entries
  // and a first value of 20 this is 25, while TotalItems becomes 10.
  FRemainingItems = TotalItems;
  if (paged) TotalItems = std::min(TotalItems, perPage);

  ch.LegendBackColor = GetColor();
  c.UseFont(*Font());
  FSpace = c.TextWidth(" ");
  const int32_t H = ItemHeight();
  c.UseFont(*Font());
  FItemH = H;
  HasTitle = FTitle->GetVisible() && FTitle->Text()->Count() > 0 && !FTitle->Text()->GetText().empty();
  const int32_t titleH = HasTitle ? TitleHeightNow() : 0;
  FTitleH = titleH;
  // TitleHeightNow may have selected the title font, so the legend font is selected again.
  c.UseFont(*Font());
  const bool cbs = CheckBoxesShown();

  if (AtSide()) {
    if (!custom) {
      const int32_t h = r.Bottom - r.Top;
      // FTopPos is a percentage of the view height here: 10 of a 400 pixel high view puts the top
      // 40 pixels down.
      r.Top = ch.ViewRect.Top + RoundInt(FTopPos * (ch.ViewRect.Bottom - ch.ViewRect.Top) * 0.01);
      r.Bottom = r.Top + h;
    }
    Columns = 1;
    const int32_t top = ItemsTop();
    // As many whole rows as fit under the title: top 20, bottom 300, frame 1 and row height 17
    // give 278 / 17 = 16, then cut to the item count and FMaxNumRows. A start below the chart
    // rectangle or a zero row height gives no rows, which also avoids the division.
    Rows = top >= ch.ChartRect.Bottom || H <= 0 ? 0 : (ch.ChartRect.Bottom - 2 * F - top) / H;
    Rows = std::min({Rows, TotalItems, FMaxNumRows});
    Rows = std::max(Rows, 0);
    LastIndex = std::min(TotalItems, Rows) + FFirstValue - 1;
    ComputeTexts(FFirstValue, LastIndex);
    c.UseFont(*Font());
    MeasureColumns();
    FTextWidth = TextsWidth();
  } else {
    LastIndex = FFirstValue + TotalItems - 1;
    // Texts of all items are needed first, because the widest decides the column width and so how
    // many items fit. Items keeps them all even if LastIndex shrinks below.
    ComputeTexts(FFirstValue, LastIndex);
    c.UseFont(*Font());
    MeasureColumns();
    FTextWidth = TextsWidth();
    SymbolWidth = FSymbol->PixelWidth(FTextWidth);
    if (!custom) {
      const int32_t panelShadow = ch.Shadow() ? ch.Shadow()->GetVertSize() : 0;
      if (FAlignment == laBottom)
        r.Bottom = ch.ChartRect.Bottom - (panelShadow + F + 1);
      else
        r.Top = ch.ChartRect.Top + F + 1;
    }
    const int32_t W = SymbolWidth + FTextWidth + 8 + (cbs ? 27 : 0);
    if (FMaxNumRows >= 2) {
      // A chart width of 600, frame 1 and W of 120 give 590 / 120 = 4 columns; 10 items then need
      // (10 + 3) / 4 = 3 rows, rounded up.
      Columns = 8 >= ch.ChartRect.Right ? 0 : (ch.ChartWidth - 2 * F - 8) / W;
      Columns = std::min(Columns, TotalItems);
      if (Columns < 1)
        Rows = 0;
      else
        Rows = std::min((TotalItems + Columns - 1) / Columns, FMaxNumRows);
    } else if (FMaxNumRows == 1) {
      Columns = TotalItems;
      Rows = 1;
    }
    LastIndex = std::min(TotalItems, Columns * Rows) + FFirstValue - 1;
  }
  // With nothing to list, LastIndex is one below FFirstValue. The method leaves before it draws
  // anything or takes space from the chart.
  if (LastIndex < FFirstValue) return;

  // Three rows of 17 without a title give a gap of 2 and a height of 51 + 2 + 4 = 57.
  FGap = RoundInt(H * 0.1);
  int32_t C = H * Rows + 2;
  if (HasTitle) {
    C += titleH + 2 * FGap + 2;
    if (!FTitle->GetTransparent() && FTitle->Shadow()) C += std::abs(FTitle->Shadow()->GetVertSize());
  } else {
    C += 2 * FGap;
  }
  // Room under a legend at the top or bottom for what the size hook adds.
  int32_t below = 0;
  // Above or below the chart the hook gets the height, and only its increase is used, as free room
  // outside the frame. At the sides the hook gets the width, further down, and its result becomes
  // the frame's width.
  if (!AtSide() && SizeHook) {
    int32_t size = C;
    SizeHook(this, size);
    below = std::max(0, size - C);
  }
  // A bottom legend hangs from its lower edge and grows upwards; the others keep their top edge
  // and grow down.
  if (FAlignment == laBottom && !custom) {
    r.Bottom -= below;
    r.Top = r.Bottom - C;
  } else {
    r.Bottom = r.Top + C;
  }

  const int32_t titleW = HasTitle ? FTitle->TitleWidth(c) : 0;
  c.UseFont(*Font());
  int32_t A = r.Left;
  if (AtSide()) {
    int32_t width = FTextWidth + 10;
    SymbolWidth = FSymbol->PixelWidth(FTextWidth + 10);
    width += SymbolWidth;
    if (HasTitle) width = std::max(width, titleW);
    if (SizeHook) SizeHook(this, width);
    if (custom || FAlignment == laLeft) {
      if (!custom) r.Left = ch.ChartRect.Left + F + 1;
    } else {
      const int32_t shadowH = Shadow() ? Shadow()->GetHorizSize() : 0;
      r.Right = ch.ChartRect.Right - (shadowH + F + 1);
      r.Left = r.Right - width;
      // The check box strip takes 15 pixels, 4 before FCheckX and 11 after it. With the right edge
      // at 500 and a width of 90, the left edge moves from 410 to 395, A is 410 again, and A +
      // width returns to 500.
      if (cbs) r.Left -= 15;
    }
    if (cbs) {
      FCheckX = r.Left + 4;
      A = FCheckX + 11;
    } else {
      A = r.Left;
    }
    r.Right = A + width;
  } else {
    int32_t D = Columns * (FTextWidth + SymbolWidth + 6) + 10;
    if (cbs) D += Columns * 13 + 8;
    if (HasTitle) D = std::max(D, titleW);
    const int32_t E = std::min(ch.ChartWidth, D);
    // Halving and doubling keeps the width even, so both sides of the centre are equal.
    const int32_t half = E / 2;
    // For horizontal legends FTopPos shifts sideways, as a percentage of the free width: a view of
    // 800, half of 150 and 10 percent move it (800 - 300) * 0.1 = 50 pixels right of centre.
    if (!custom)
      r.Left = ch.ChartXCenter - half +
               RoundInt(FTopPos * ((ch.ViewRect.Right - ch.ViewRect.Left) - 2 * half) * 0.01);
    r.Right = r.Left + 2 * half;
    if (cbs) {
      FCheckX = r.Left + 4;
      A = r.Left + 15;
    } else {
      A = r.Left;
    }
  }
  // A is the left edge of the first item, after any check box. DrawItem adds the column offset to
  // these two positions.
  if (FSymbol->GetPosition() == spRight) {
    FTextX = A + 6;
    FSymbolX = A + FTextWidth + 6;
  } else {
    FSymbolX = A + 6;
    FTextX = A + SymbolWidth + 10;
  }
  // The symbol and text x positions are fixed by now, while DrawItem still takes its y from
  // PlacedRect, which r refers to.
  if (chart && chart->OnGetLegendRect) chart->OnGetLegendRect(chart, r);

  DrawShape();
  if (HasTitle) {
    TRect t(r.Left + 2, r.Top + 2, r.Right - 2, r.Top + 2 + titleH);
    // The title shrinks on the side where its shadow falls, so that the shadow stays inside the
    // legend: a horizontal size of 3 moves the right edge in by 3, a size of -3 the left edge. An
    // upward shadow pushes the title down.
    if (!FTitle->GetTransparent() && FTitle->Shadow()) {
      const int32_t hs = FTitle->Shadow()->GetHorizSize(), vs = FTitle->Shadow()->GetVertSize();
      if (hs < 0) t.Left -= hs;
      else t.Right -= hs;
      if (vs < 0) t.Top -= vs;
    }
    FTitle->PlacedRect = t;
    FTitle->DrawShape();
    FTitle->DrawText(c);
    c.UseFont(*Font());
  }
  // Inverting swaps which value goes to a position, not the positions: with values 20 to 29,
  // position 0 shows 29.
  for (int32_t p = 0; p <= LastIndex - FFirstValue; ++p) DrawItem(FInverted ? LastIndex - p : FFirstValue + p, p);

  // A custom position takes no space from the chart. A margin of 0 stands for the default of 3
  // percent of the width or 4 percent of the height, so a 600 pixel wide chart gets 18 pixels.
  if (FResizeChart && !custom) {
    const int32_t M = FHorizMargin != 0 ? FHorizMargin : 3 * ch.ChartWidth / 100;
    const int32_t V = FVertMargin != 0 ? FVertMargin : 4 * ch.ChartHeight / 100;
    switch (FAlignment) {
      case laLeft: ch.ChartRect.Left = r.Right + M; break;
      case laRight: ch.ChartRect.Right = r.Left - M; break;
      // The room asked for by the size hook lies below a top legend and is added here. For a
      // bottom legend it has already moved the frame up.
      case laTop: ch.ChartRect.Top = r.Bottom + below + (ch.Shadow() ? ch.Shadow()->GetVertSize() : 0) + V; break;
      case laBottom: ch.ChartRect.Bottom = r.Top - V; break;
    }
    ch.RecalcChartRect();
  }
}

void TCustomChartLegend::DrawCheck(int32_t X, int32_t Y, bool Checked) const {
  TCanvas3D& c = *FChart->Canvas();
  c.Pen->SetStyle(psSolid);
  c.Pen->SetWidth(1);
  c.Pen->SetColor(TColor(0x808080));
  c.Brush->SetStyle(bsSolid);
  c.Brush->SetColor(clWhite);
  if (FCheckBoxesStyle == cbsRadio) {
    c.Ellipse(X, Y, X + 13, Y + 13);
    if (Checked) {
      c.Pen->SetColor(clBlack);
      c.Brush->SetColor(clBlack);
      c.Ellipse(X + 4, Y + 4, X + 9, Y + 9);
    }
  } else {
    c.Rectangle(X, Y, X + 13, Y + 13);
    if (Checked) {
      // A tick three pixels thick, as the platform's check box draws it.
      c.Pen->SetColor(clBlack);
      for (int32_t d = 0; d < 3; ++d) {
        c.Line(X + 3, Y + 5 + d, X + 5, Y + 7 + d);
        c.Line(X + 5, Y + 7 + d, X + 10, Y + 2 + d);
      }
    }
  }
  // The brush is left clear so that texts and symbols drawn next do not fill their background with
  // the box colour.
  c.Brush->SetStyle(bsClear);
}

// V is the index of the value or series, P the place in the drawing order. They differ when the
// legend is inverted or does not start at 0, so geometry goes by P and content by V.
void TCustomChartLegend::DrawItem(int32_t V, int32_t P) {
  if (P >= TotalItems) return;
  TCustomAxisPanel& ch = *FChart;
  TCanvas3D& c = *ch.Canvas();
  auto* chart = dynamic_cast<TCustomChart*>(FChart);
  const bool cbs = CheckBoxesShown();
  c.Brush->SetColor(GetColor());
  c.Brush->SetStyle(bsClear);
  ch.LegendSymbolPen = FSymbol->GetDefaultPen() ? nullptr : FSymbol->Pen();
  const int32_t H = FItemH;
  int32_t row = P, offsetX = 0;
  // Items fill row by row: with 4 columns, position 5 lands in row 1, column 1. At the sides each
  // position is its own row.
  if (!AtSide() && Columns > 0) {
    row = P / Columns;
    offsetX = (P % Columns) * (FTextWidth + SymbolWidth + 6 + (cbs ? 15 : 0));
  }
  int32_t textX = FTextX + offsetX, symbolX = FSymbolX + offsetX;
  int32_t Y = ItemsTop() + FGap + 1 + H * row + FVertSpacing / 2;
  if (chart && chart->OnGetLegendPos) chart->OnGetLegendPos(chart, V, symbolX, Y, textX);
  c.UseFont(*Font());
  const TColor oldFontColor = Font()->GetColor();
  const bool seriesStyle = EffectiveStyle != lsValues;
  TChartSeries* valuesSeries = seriesStyle ? nullptr : LegendSeries();
  if (FFontSeriesColor) {
    TColor color = oldFontColor;
    if (seriesStyle) {
      if (TChartSeries* s = ch.LegendSeries(V, !FCheckBoxes)) color = s->GetSeriesColor();
    } else if (valuesSeries) {
      color = valuesSeries->LegendEntryColor(V);
    }
    c.Font->SetColor(color);
  }
  const bool html = GetTextFormat() == ttfHtml;
  c.SetBackMode(TRANSPARENT);
  const TLegendItem& item = Items[static_cast<size_t>(V - FFirstValue)];
  int32_t X = textX;
  for (int col = 0; col < 2; ++col) {
    const std::string& text = item.Column[col];
    const bool right = EffectiveStyle != lsSeries &&
                       (col == 0 ? RightAlignsColumn0(FTextStyle) : RightAlignsColumn1(FTextStyle));
    const int32_t y = Y + (cbs ? 1 : 0);
    if (right) {
      // X first moves to the column's right end and the text is set back by its width: a column
      // starting at 50 and 30 wide puts a 12 pixel text at 68, ending at 80. The left-aligned
      // branch advances after drawing, so both leave X at the same place.
      X += ColumnWidths[col];
      if (!text.empty()) {
        int32_t w = c.TextWidth(text);
        if (html) {
          TPoint size{0, 0};
          PlotHtml::HtmlTextExtent(c, text, size);
          w = size.X;
        }
        c.SetTextAlign(TA_LEFT);
        c.TextOutFormat(X - w, y, text, html);
      }
    } else {
      c.SetTextAlign(TA_LEFT);
      if (!text.empty()) c.TextOutFormat(X, y, text, html);
      X += ColumnWidths[col];
    }
    X += FSpace;
  }
  const bool continuous = FSymbol->GetContinuous();
  const bool lastItem = P == LastIndex - FFirstValue;
  // Normally the symbol stays clear of its neighbours: with a row of 17 and no spacing it runs
  // from Y + 2 to Y + 15. Continuous symbols reach into the next row so that they join into one
  // band, except at the outer ends of the list.
  const TRect symbolRect(symbolX, continuous && P > 0 ? Y : Y + 2, symbolX + SymbolWidth,
                         continuous && !lastItem ? Y + H + 1 : Y + H + 1 - (FVertSpacing + 3));
  TChartSeries* drawn = nullptr;
  if (!seriesStyle) {
    if (SymbolWidth > 0) {
      if (valuesSeries) {
        // A values legend passes the point's index, translated from the legend's order, to the
        // series. The series styles below pass -1 instead.
        valuesSeries->DrawLegend(valuesSeries->LegendToValueIndex(V), symbolRect);
        drawn = valuesSeries;
      } else {
        FSymbol->DrawGradientSymbol(c, clWhite, symbolRect);
      }
    }
  } else if (cbs) {
    if (TChartSeries* s = ch.LegendSeries(V, false)) {
      // In modes 1 and 2 the tick shows whether the series takes part in the automatic X or Y
      // range, not whether it is active. CheckBoxClick toggles the same flags.
      const bool ticked = ch.LegendMode == 1   ? !s->ExcludeFromXAuto
                          : ch.LegendMode == 2 ? !s->ExcludeFromYAuto
                                               : s->GetActive();
      DrawCheck(FCheckX + offsetX, Y - 1 + (H - FVertSpacing - 11) / 2, ticked);
      if (SymbolWidth > 0) {
        s->DrawLegend(-1, symbolRect);
        drawn = s;
      }
    }
  } else if (TChartSeries* s = ch.LegendSeries(V, true); s && SymbolWidth > 0) {
    s->DrawLegend(-1, symbolRect);
    drawn = s;
  }
  // Comes after the built-in symbol, so the handler draws on top. The series argument is null when
  // no series has drawn a symbol.
  if (SymbolWidth > 0 && FSymbol->OnDraw) FSymbol->OnDraw(FSymbol.get(), drawn, symbolRect, V);
  // The first position gets no line, so lines stand between items only.
  if (P > 0 && FDividingLines->GetVisible()) {
    c.UsePen(*FDividingLines);
    c.SetBackMode(TRANSPARENT);
    if (AtSide())
      c.HorizLine(PlacedRect.Left, PlacedRect.Right, Y - FVertSpacing / 2);
    else
      c.VertLine(PlacedRect.Left + offsetX + 2, PlacedRect.Top, PlacedRect.Bottom);
  }
  // Undoes the series colour set above, so it does not carry over to the next item.
  c.Font->SetColor(oldFontColor);
}

// Returns the value or series index under the point, or -1. It uses Rows, Columns and PlacedRect
// from the last paint, so the answer fits what is on the screen.
int32_t TCustomChartLegend::Clicked(int32_t X, int32_t Y) const {
  const TRect& r = PlacedRect;
  if (X < r.Left || X > r.Right || Y < r.Top || Y > r.Bottom || !FChart) return -1;
  const int32_t H = ItemHeight();
  const int32_t top = ItemsTop();
  int32_t row = -1;
  // Neighbouring rows share one boundary pixel, and the break gives it to the upper row: with top
  // 20 and height 17, Y = 38 belongs to row 0.
  for (int32_t a = 0; a < Rows; ++a)
    if (top + a * H + 1 <= Y && Y <= top + (a + 1) * H + 1) {
      row = FInverted ? Rows - a - 1 : a;
      break;
    }
  if (row < 0) return -1;
  if (AtSide()) return FFirstValue + row;
  if (Columns <= 0) return -1;
  // The frame is divided into equal parts, so the space around an item counts as part of it.
  const int32_t width = (r.Right - r.Left) / Columns;
  int32_t result = -1;
  for (int32_t col = 0; col < Columns; ++col) {
    if (X < r.Left + col * width + 1 || X > r.Left + (col + 1) * width + 1) continue;
    const int32_t index = row * Columns + (FInverted ? Columns - col - 1 : col);
    // The last row may be partly empty; a point over an unused cell gives -1.
    result = index > TotalItems - 1 ? -1 : FFirstValue + index;
  }
  return result;
}

// Returns true when the click was handled. ItemIndex is the result of Clicked. It counts series
// with the inactive ones included, the same way DrawItem looks them up when it draws the boxes.
bool TCustomChartLegend::CheckBoxClick(int32_t /*X*/, int32_t /*Y*/, int32_t ItemIndex) {
  if (!CheckBoxesShown() || ItemIndex == -1 || !FChart) return false;
  TCustomAxisPanel& ch = *FChart;
  // A paired series follows the state of its partner, so the two are switched on and off together.
  const auto setPaired = [](TChartSeries* s) {
    if (TChartSeries* p = s->PairedSeries) p->SetActive(s->GetActive());
  };
  if (FCheckBoxesStyle == cbsRadio) {
    // The clicked series is switched on and the other listed ones off. Clicking the active one
    // again leaves it active. Indexes past the last listed series yield null and are skipped.
    for (int32_t i = 0; i < ch.SeriesCount(); ++i) {
      if (TChartSeries* s = ch.LegendSeries(i, false)) {
        s->SetActive(i == ItemIndex);
        setPaired(s);
      }
    }
    return true;
  }
  TChartSeries* s = ch.LegendSeries(ItemIndex, false);
  if (!s) return false;
  switch (ch.LegendMode) {
    // The two range flags are plain fields, so the chart has to be invalidated by hand here.
    case 1: s->ExcludeFromXAuto = !s->ExcludeFromXAuto; ch.Invalidate(); break;
    case 2: s->ExcludeFromYAuto = !s->ExcludeFromYAuto; ch.Invalidate(); break;
    default:
      s->SetActive(!s->GetActive());
      setPaired(s);
      break;
  }
  return true;
}
