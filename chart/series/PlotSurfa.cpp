// The 3-D series base (a Z list and depth positions) and the palette series
// base (colours of values through a colour range or a stepped palette).
#include "chart/series/PlotSurfa.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/engine/PlotProcs.h"
#include "platform/gdi/Pixels.h"

// ============================================================================
// TCustom3DSeries
// ============================================================================

KV_CLASS_IMPL(TCustom3DSeries, TChartSeries) {
  // The default repeats the initial value of FTimesZOrder in the header, so change both together.
  c.Property("TimesZOrder", &TCustom3DSeries::GetTimesZOrder, &TCustom3DSeries::SetTimesZOrder).Default(3);
  c.Property("ZValues", &TCustom3DSeries::ZValues);
}

// X is given no sort order, so points are not rearranged by X. AddXYZ depends on index n meaning
// the same point in the X, Y and Z lists.
TCustom3DSeries::TCustom3DSeries(TComponent* Owner) : TChartSeries(Owner) {
  HasZValues = true;
  LimitToVisiblePoints = false;
  FZ = new TChartValueList(this, "Z");
  XValues()->SetOrder(loNone);
}

// Z data and depth setting are taken only from another 3-D series. The base call runs for every
// source, so a plain series can still hand over what the base knows how to copy.
void TCustom3DSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TCustom3DSeries*>(Source)) {
    FZ->Assign(s->FZ);
    FTimesZOrder = s->FTimesZOrder;
  }
  TChartSeries::Assign(Source);
}

// Runs after the base step, so the maximum Z order set here is the one that stands.
void TCustom3DSeries::ResolveDepthOrder() {
  TChartSeries::ResolveDepthOrder();
  if (FParentChart) FParentChart->SetMaxZOrder(FTimesZOrder);
}

// The pen is cleared after the base call, since a pen style chosen there would otherwise bring the
// outline back.
void TCustom3DSeries::PrepareLegendCanvas(int32_t Item, TColor& BackColor, TBrushStyle& BrushStyle) {
  TChartSeries::PrepareLegendCanvas(Item, BackColor, BrushStyle);
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  if (panel && panel->LegendMode == 1)
    if (TCanvas3D* c = FParentChart->GetCanvas()) c->Pen->SetStyle(psClear);
}

// A depth axis reads its values from the Z list; a null axis is left to the base. AssociatedToAxis
// must accept the same axes as this method.
TChartValueList* TCustom3DSeries::ValueListForAxis(const TChartAxis* Axis) const {
  if (Axis && Axis->IsDepthAxis()) return FZ;
  return TChartSeries::ValueListForAxis(Axis);
}

bool TCustom3DSeries::AssociatedToAxis(const TChartAxis* Axis) const {
  return (Axis && Axis->IsDepthAxis()) || TChartSeries::AssociatedToAxis(Axis);
}

// A source without a Z list could not fill FZ, so the type is tested before the base rules. A null
// component fails the cast and gives false.
bool TCustom3DSeries::AcceptsDataSource(TComponent* Component) const {
  return dynamic_cast<TCustom3DSeries*>(Component) != nullptr && TChartSeries::AcceptsDataSource(Component);
}

// clDefault marks the point as having no colour of its own, which lets ValueColor in the palette
// series derive one from the value.
int32_t TCustom3DSeries::AddPointXYZ(double X, double Y, double Z) { return AddXYZ(X, Y, Z, {}, clDefault); }

int32_t TCustom3DSeries::AddXYZ(double X, double Y, double Z, const std::string& Label, TColor Colour) {
  // The Z value waits as the list's pending value until the point is added.
  const int32_t n = AppendPoint(X, Y, Label, Colour);
  // Z goes in at the index AppendPoint returned, so it pairs with the X and Y just stored.
  FZ->SetValue(n, Z);
  return n;
}

// Gives 0 when the parent is not an axis panel, which a caller cannot tell from a real position 0.
// Index is not checked here.
int32_t TCustom3DSeries::ZPixelOf(int32_t Index) const {
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  if (!panel) return 0;
  return panel->DepthAxis()->ValueToPixel(FZ->GetValue(Index));
}

// The marks object is shared by the whole series, so its depth has to be set again for each point
// before the base paints.
void TCustom3DSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  if (Marks()) Marks()->SetZPosition(ZPixelOf(Index));
  TChartSeries::PaintMark(Index, Text, Position);
}

// ============================================================================
// TCustom3DPaletteSeries
// ============================================================================

namespace {

// BuildPalette picks entry i % 25, so step 25 starts again with the colour of step 0. The table
// size and that modulus must change together.
constexpr TColor kRainbow[25] = {0x000099, 0x0000C3, 0x0000EE, 0x001AFF, 0x0046FF, 0x0073FF, 0x009FFF,
                                 0x00CBFF, 0x00F7FF, 0x08F4E3, 0x11E7C3, 0x1BDAA3, 0x25CD83, 0x2EC063,
                                 0x38B342, 0x42A622, 0x4B9A02, 0x6A870C, 0x8A751A, 0xAA6328, 0xCB5036,
                                 0xEB3E44, 0xFF2A61, 0xFF1596, 0xFF00CC};

// Takes byte K of a colour, counting from the lowest: 0x800000 gives 0 for K = 0 and 1, and 128
// for K = 2. RangeColor packs the channels in the same order.
int32_t Channel(TColor C, int K) { return (C >> (8 * K)) & 0xFF; }

}  // namespace

// The defaults below repeat the field initialisers in the header and have to be kept equal to
// them.
KV_CLASS_IMPL(TCustom3DPaletteSeries, TCustom3DSeries) {
  c.Editor("TGrid3DSeriesEditor");
  c.Property("EndColor", &TCustom3DPaletteSeries::GetEndColor, &TCustom3DPaletteSeries::SetEndColor)
      .Kind(TPropKind::pkColor)
      .Default(clWhite);
  c.Property("LegendEvery", &TCustom3DPaletteSeries::GetLegendEvery, &TCustom3DPaletteSeries::SetLegendEvery)
      .Default(1);
  c.Property("MidColor", &TCustom3DPaletteSeries::GetMidColor, &TCustom3DPaletteSeries::SetMidColor)
      .Kind(TPropKind::pkColor)
      .Default(clNone);
  c.Property("PaletteMin", &TCustom3DPaletteSeries::GetPaletteMin, &TCustom3DPaletteSeries::SetPaletteMin)
      .Default(0.0);
  c.Property("PaletteStep", &TCustom3DPaletteSeries::GetPaletteStep, &TCustom3DPaletteSeries::SetPaletteStep)
      .Default(0.0);
  c.Property("PaletteSteps", &TCustom3DPaletteSeries::GetPaletteSteps, &TCustom3DPaletteSeries::SetPaletteSteps)
      .Default(32);
  // The names follow the order of the TPlotPaletteStyle members.
  c.Property("PaletteStyle", &TCustom3DPaletteSeries::GetPaletteStyle, &TCustom3DPaletteSeries::SetPaletteStyle)
      .Names({"psPale", "psStrong", "psGrayScale", "psInvGray", "psRainbow"})
      .Default(TPlotPaletteStyle::psPale);
  c.Property("StartColor", &TCustom3DPaletteSeries::GetStartColor, &TCustom3DPaletteSeries::SetStartColor)
      .Kind(TPropKind::pkColor)
      .Default(0x800000);
  c.Property("UseColorRange", &TCustom3DPaletteSeries::GetUseColorRange, &TCustom3DPaletteSeries::SetUseColorRange)
      .Default(true);
  c.Property("UsePalette", &TCustom3DPaletteSeries::GetUsePalette, &TCustom3DPaletteSeries::SetUsePalette)
      .Default(false);
  c.Property("UsePaletteMin", &TCustom3DPaletteSeries::GetUsePaletteMin, &TCustom3DPaletteSeries::SetUsePaletteMin)
      .Default(false);
}

// Fills the channel cache from the default colours, so RangeColor has valid differences before the
// first draw.
TCustom3DPaletteSeries::TCustom3DPaletteSeries(TComponent* Owner) : TCustom3DSeries(Owner) { CalcColorRange(); }

TCustom3DPaletteSeries::~TCustom3DPaletteSeries() { FPalette.clear(); }

// Fields are written directly, because several setters would rebuild the palette and so lose the
// entries copied from the source.
void TCustom3DPaletteSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TCustom3DPaletteSeries*>(Source)) {
    FUsePalette = s->FUsePalette;
    FUseColorRange = s->FUseColorRange;
    FStartColor = s->FStartColor;
    FEndColor = s->FEndColor;
    FMidColor = s->FMidColor;
    FLegendEvery = s->FLegendEvery;
    FPaletteSteps = s->FPaletteSteps;
    FPalette = s->FPalette;
    FUsePaletteMin = s->FUsePaletteMin;
    FPaletteStep = s->FPaletteStep;
    FPaletteMin = s->FPaletteMin;
    FPaletteStyle = s->FPaletteStyle;
    // The channel cache is not copied, so it is derived again from the colours just taken over.
    CalcColorRange();
  }
  TCustom3DSeries::Assign(Source);
}

// The three colour setters pass their own field by reference and end here, which keeps the channel
// cache in step with the colours.
void TCustom3DPaletteSeries::SetRangeColor(TColor& Field, TColor Value) {
  SetColorProperty(Field, Value);
  CalcColorRange();
}

// Splits the range colours into channels. With a middle colour there are two ramps, end to middle
// and middle to start. With the default colours channel 0 has end 255 and start 0, so its
// difference is -255.
void TCustom3DPaletteSeries::CalcColorRange() {
  for (int k = 0; k < 3; ++k) {
    FEnd[k] = Channel(FEndColor, k);
    if (FMidColor != clNone) {
      FMid[k] = Channel(FMidColor, k);
      FDiffLow[k] = FMid[k] - FEnd[k];
      FDiffHigh[k] = Channel(FStartColor, k) - FMid[k];
    } else {
      // Without a middle colour FDiffHigh spans the whole way from end to start. FMid and FDiffLow
      // keep older numbers, which RangeColor does not read in this case.
      FDiffHigh[k] = Channel(FStartColor, k) - FEnd[k];
    }
  }
  TChartValueList* list = MandatoryList();
  const double range = list && list->Count() > 0 ? list->Range() : 0;
  FInvRange = range == 0 ? 0 : 1.0 / range;
}

// Maps a fraction to a colour: 0 is the end colour and 1 the start colour. With the default
// colours F = 0.2 gives channel 0 as 255 - 51 = 204. With a middle colour F = 0.75 lies halfway
// between middle and start, since (0.75 - 0.5) * 2 = 0.5.
TColor TCustom3DPaletteSeries::RangeColor(double F) const {
  int32_t ch[3];
  for (int k = 0; k < 3; ++k) {
    int32_t v;
    if (FMidColor == clNone)
      v = FEnd[k] + Pixels::Round(F * FDiffHigh[k]);
    else if (F >= 0.5)
      v = FMid[k] + Pixels::Round((F - 0.5) * 2 * FDiffHigh[k]);
    else
      v = FEnd[k] + Pixels::Round(2 * F * FDiffLow[k]);
    // A channel outside 0 to 255 would spill into its neighbour when the three are packed below.
    ch[k] = std::clamp(v, 0, 255);
  }
  return ch[0] + 256 * ch[1] + 65536 * ch[2];
}

// The colour range is asked first, then the palette, then the series colour. The palette therefore
// has no say here while the range is on. In the range the smallest value gets the end colour and
// the largest the start colour.
TColor TCustom3DPaletteSeries::ColorOfValue(double Value) const {
  if (FUseColorRange) {
    TChartValueList* list = MandatoryList();
    // The range follows the values as they are now, not as at the last draw.
    const double range = list && list->Count() > 0 ? list->Range() : 0;
    const double inv = range == 0 ? 0 : 1.0 / range;
    // A zero range stands for a null list, no points or equal values. Leaving here also keeps the
    // null list from being used in the next lines.
    if (inv == 0) return FEndColor;
    const double d = Value - list->MinValue();
    if (d < 0) return FEndColor;
    if (Value > list->MaxValue()) return FStartColor;
    // For values from 10 to 60, Value 20 gives 10 * 0.02 = 0.2. The minimum catches a product that
    // rounding lifts just above 1.
    return RangeColor(std::min(d * inv, 1.0));
  }
  // The search needs ascending limits, which AddPaletteEntry maintains. A value equal to a limit
  // belongs to the next entry: with limits 0, 10 and 20, Value 10 takes the third colour. Values
  // at or above the last limit take the last colour.
  if (FUsePalette && !FPalette.empty()) {
    for (const TPlotPaletteEntry& e : FPalette)
      if (e.UpToValue > Value) return e.Color;
    return FPalette.back().Color;
  }
  return GetSeriesColor();
}

// A colour stored with the point wins over every rule. Otherwise the base decides when each point
// has its own colour or both value modes are off, and ColorOfValue decides in the remaining cases.
TColor TCustom3DPaletteSeries::ValueColor(int32_t Index) const {
  TColor c = GetStoredColor(Index);
  if (c == clDefault) {
    if (GetColorEachPoint() || (!FUseColorRange && !FUsePalette))
      c = TCustom3DSeries::ValueColor(Index);
    else
      c = ColorOfValue(MandatoryList()->GetValue(Index));
  }
  // The handler receives the colour by reference and has the last word, even over a stored colour.
  // It expects a sender that is not const, hence the cast.
  if (OnGetColor) OnGetColor(const_cast<TCustom3DPaletteSeries*>(this), Index, c);
  return c;
}

// Inserts before the first larger limit, so the list stays ascending whatever the order of calls.
// An equal limit goes behind the one already there.
void TCustom3DPaletteSeries::AddPaletteEntry(double UpTo, TColor Color) {
  auto it = std::find_if(FPalette.begin(), FPalette.end(), [&](const TPlotPaletteEntry& e) { return e.UpToValue > UpTo; });
  FPalette.insert(it, TPlotPaletteEntry{UpTo, Color});
}

// Replaces the whole palette, including entries added by hand, with Steps evenly spaced limits.
void TCustom3DPaletteSeries::BuildPalette(int32_t Steps) {
  FPalette.clear();
  TChartValueList* list = MandatoryList();
  const bool any = list && list->Count() > 0;
  // Dividing by Steps - 1 puts the first limit on the minimum and the last on the maximum: a range
  // of 310 in 32 steps gives 10. A single step divides by 1 instead of 0. A PaletteStep other than
  // 0 overrides this.
  const double step = FPaletteStep != 0 ? FPaletteStep : (any ? list->Range() : 0) / std::max(1, Steps - 1);
  const double start = FUsePaletteMin ? FPaletteMin : (any ? list->MinValue() : 0);
  for (int32_t i = 0; i < Steps; ++i) {
    TColor colour;
    const double n = Steps;
    switch (FPaletteStyle) {
      case TPlotPaletteStyle::psRainbow: colour = kRainbow[i % 25]; break;
      case TPlotPaletteStyle::psGrayScale: {
        // Dividing by Steps stops the ramp short of white: with 32 steps the last level is 31 *
        // 255 / 32, rounded to 247. The inverse style runs from 255 down to 8.
        const int32_t g = std::clamp(Pixels::Round(i * 255.0 / n), 0, 255);
        colour = g + 256 * g + 65536 * g;
        break;
      }
      case TPlotPaletteStyle::psInvGray: {
        const int32_t g = std::clamp(255 - Pixels::Round(i * 255.0 / n), 0, 255);
        colour = g + 256 * g + 65536 * g;
        break;
      }
      default: {
        // The pale style covers half a turn, where the sine is not negative, so red and green stay
        // at 127 or more. The strong style covers a full turn and lets green fall towards 0. Each
        // channel lies within 0 to 254, so no clamp is needed. Step 0 gives 127, 127, 254.
        const double a = i * (FPaletteStyle == TPlotPaletteStyle::psPale ? std::numbers::pi : 2 * std::numbers::pi) / n;
        const int32_t r = static_cast<int32_t>(std::trunc((std::sin(a / 2.0) + 1) * 127));
        const int32_t g = static_cast<int32_t>(std::trunc((std::sin(a) + 1) * 127));
        const int32_t b = static_cast<int32_t>(std::trunc((std::cos(a) + 1) * 127));
        colour = r + 256 * g + 65536 * b;
        break;
      }
    }
    // Going through AddPaletteEntry keeps the limits ascending even when PaletteStep is negative.
    AddPaletteEntry(start + i * step, colour);
  }
  Repaint();
}

void TCustom3DPaletteSeries::PrepareDraw() {
  TCustom3DSeries::PrepareDraw();
  // Only an empty palette is filled, so entries added by hand survive each draw.
  if (Count() > 0 && FPalette.empty()) BuildPalette(FPaletteSteps);
  CalcColorRange();
}

void TCustom3DPaletteSeries::Clear() {
  TCustom3DSeries::Clear();
  // The limits may come from the data just removed. Once emptied, the palette is built again by
  // PrepareDraw when there are points.
  if (FUsePalette) FPalette.clear();
}

// ValueColor prefers colouring each point over the range, so turning the range on turns that
// option off.
void TCustom3DPaletteSeries::SetUseColorRange(bool Value) {
  SetBooleanField(FUseColorRange, Value);
  // A stored series already says whether it colours each point, whichever comes first in the file.
  if (Value && !ComponentState.Contains(TComponentStateItem::csLoading)) SetColorEachPoint(false);
}

// Does not switch the colour range off. As ColorOfValue asks the range first, a caller who wants
// palette colours also has to call SetUseColorRange(false), as the gallery methods' code does in
// PrepareForGallery.
void TCustom3DPaletteSeries::SetUsePalette(bool Value) {
  SetBooleanField(FUsePalette, Value);
  if (!Value) return;
  if (!ComponentState.Contains(TComponentStateItem::csLoading)) SetColorEachPoint(false);
  // Without points there are no limits to derive, so the building is left to PrepareDraw.
  if (FPalette.empty() && Count() > 0) BuildPalette(FPaletteSteps);
}

// Only empties the palette. It stays empty until PrepareDraw or another setter builds it in the
// new style.
void TCustom3DPaletteSeries::SetPaletteStyle(TPlotPaletteStyle Value) {
  if (FPaletteStyle == Value) return;
  FPaletteStyle = Value;
  FPalette.clear();
  Repaint();
}

// Rebuilds at once, but the new minimum counts only while FUsePaletteMin is set.
void TCustom3DPaletteSeries::SetPaletteMin(double Value) {
  FPaletteMin = Value;
  BuildPalette(FPaletteSteps);
}

// A step of 0 means that BuildPalette derives it from the range of the values.
void TCustom3DPaletteSeries::SetPaletteStep(double Value) {
  FPaletteStep = Value;
  BuildPalette(FPaletteSteps);
}

void TCustom3DPaletteSeries::SetUsePaletteMin(bool Value) {
  FUsePaletteMin = Value;
  BuildPalette(FPaletteSteps);
}

void TCustom3DPaletteSeries::SetPaletteSteps(int32_t Value) {
  // A palette needs at least one entry.
  if (Value < 1) throw ChartException("Palette steps must be at least 1 (given " + std::to_string(Value) + ").");
  // Reached only with a valid count, so a rejected value leaves the old count and palette in
  // place.
  FPaletteSteps = Value;
  BuildPalette(FPaletteSteps);
}

// ---- legend ----

int32_t TCustom3DPaletteSeries::LegendEntryCount() const {
  if (!ShowsPaletteLegend()) return TCustom3DSeries::LegendEntryCount();
  const int32_t l = static_cast<int32_t>(FPalette.size());
  if (FLegendEvery < 2) return l;
  // Rounds up so that a last partial group still gets an entry: 32 colours with LegendEvery 5 give
  // (32 + 4) / 5 = 7.
  return (l + FLegendEvery - 1) / FLegendEvery;
}

// The legend runs from the highest limit down. With 32 entries and LegendEvery 5, items 0 to 6 map
// to 31, 26, 21, 16, 11, 6 and 1. A LegendEvery below 1 counts as 1, in line with
// LegendEntryCount.
int32_t TCustom3DPaletteSeries::LegendPaletteIndex(int32_t Item) const {
  return static_cast<int32_t>(FPalette.size()) - 1 - Item * std::max(1, FLegendEvery);
}

TColor TCustom3DPaletteSeries::LegendEntryColor(int32_t Item) const {
  if (!ShowsPaletteLegend()) return TCustom3DSeries::LegendEntryColor(Item);
  const int32_t p = LegendPaletteIndex(Item);
  if (p < 0 || p >= static_cast<int32_t>(FPalette.size())) return GetSeriesColor();
  // With the colour range on, the palette supplies only the limits, and the colour is worked out
  // as for a point of that value.
  return FUseColorRange ? ColorOfValue(FPalette[p].UpToValue) : FPalette[p].Color;
}

std::string TCustom3DPaletteSeries::GetLegendString(int32_t Item, TLegendTextStyle Style) const {
  if (!ShowsPaletteLegend()) return TCustom3DSeries::GetLegendString(Item, Style);
  const int32_t p = LegendPaletteIndex(Item);
  if (p < 0 || p >= static_cast<int32_t>(FPalette.size())) return {};
  return SysUtils::FormatFloat(GetValueFormat(), FPalette[p].UpToValue);
}

void TCustom3DPaletteSeries::PaintLegendSymbol(int32_t Item, const TRect& Rect) {
  TCanvas3D* canvas = FParentChart ? FParentChart->GetCanvas() : nullptr;
  // Item -1 asks for one symbol that shows the whole range as a gradient; every other case is an
  // ordinary symbol.
  if (Item != -1 || !FUseColorRange || !canvas) {
    TCustom3DSeries::PaintLegendSymbol(Item, Rect);
    return;
  }
  // The clear brush leaves just the frame, and the gradient is inset by one pixel on each side so
  // as not to cover it.
  canvas->Brush->SetStyle(bsClear);
  canvas->RectangleRect(Rect);
  TPlotGradient g;
  g.SetDirection(gdTopBottom);
  g.SetStartColor(FEndColor);
  g.SetMidColor(FMidColor);
  g.SetEndColor(FStartColor);
  g.SetVisible(true);
  g.FillRect(*canvas, TRect(Rect.Left + 1, Rect.Top + 1, Rect.Right - 1, Rect.Bottom - 1));
}

// ---- gallery ----

void TCustom3DPaletteSeries::ListGalleryVariants(const std::function<void(const std::string&)>& Callback) const {
  TCustom3DSeries::ListGalleryVariants(Callback);
  Callback("Color Range");
}

void TCustom3DPaletteSeries::ApplyGalleryVariant(TChartSeries* Series, int32_t Index) {
  auto* s = dynamic_cast<TCustom3DPaletteSeries*>(Series);
  // Index 1 fits the "Color Range" entry as long as the base lists exactly one variant before it.
  // The settings go to Series, not to this object.
  if (s && Index == 1) {
    s->SetUseColorRange(true);
    s->SetUsePalette(false);
    return;
  }
  TCustom3DSeries::ApplyGalleryVariant(Series, Index);
}

void TCustom3DPaletteSeries::PrepareForGallery(bool Enabled) {
  TCustom3DSeries::PrepareForGallery(Enabled);
  // The range has to be off, as it would hide the palette colours.
  SetUseColorRange(false);
  Pen()->SetColor(Enabled ? clBlack : 0x808080);
  SetUsePalette(Enabled);
  // A change of style empties the palette that SetUsePalette may just have built, so the next
  // PrepareDraw fills it with the new colours.
  SetPaletteStyle(TPlotPaletteStyle::psRainbow);
}

void TCustom3DPaletteSeries::ChangeView3D(bool Is3D) {
  auto* panel = dynamic_cast<TCustomAxisPanel*>(FParentChart);
  if (!panel) return;
  // The chart is kept in 3-D for the flat case as well, because the view from above is itself made
  // by rotation and elevation.
  panel->SetView3D(true);
  TView3DOptions& o = *panel->View3DOptions();
  o.SetZoom(60);
  o.SetVertOffset(-2);
  if (Is3D) {
    o.SetRotation(335);
    o.SetElevation(340);
    o.SetPerspective(160);
  } else {
    o.SetRotation(0);
    o.SetElevation(270);
    o.SetPerspective(0);
  }
}

namespace PlotSurfa {

bool DrawBackToFront(TChartSeries* Series) {
  auto* panel = Series ? dynamic_cast<TCustomAxisPanel*>(Series->GetParentChart()) : nullptr;
  if (!panel) return false;
  bool r = panel->DepthAxis()->GetInverted();
  const int32_t rot = panel->View3DOptions()->GetRotation();
  // Between 90 and 270 degrees the back is in front, so the order flips: at 180 a depth axis that
  // is not inverted gives true. Exactly 90 and 270 do not flip.
  if (rot > 90 && rot < 270) r = !r;
  return r;
}

}  // namespace PlotSurfa
