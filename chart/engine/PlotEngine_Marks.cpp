/*
 * Draws the text boxes a series shows at its points, each with an optional arrow and colour
 * symbol, and keeps their looks. DrawMark takes a computed position, stores it or swaps in the one
 * a user placed, then draws the arrow, the box, the symbol and the text in that order. Positions
 * and per-point looks are two lists that share the point index, so removing points has to shift
 * both. Stored positions are unprojected, and code that compares them with the screen adds
 * ProjectionShift. Callout, symbol and items are made on first use and take the panel of the
 * marks.
 */
#include "chart/engine/PlotEngine_Marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "chart/engine/PlotEngine_AxisPanel.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Streaming.h"
#include "platform/gdi/Pixels.h"

using namespace SysUtils;

namespace {

// A null chart, or one that is no TCustomPlotPanel, gives null; the marks then have no canvas and
// drawing does nothing.
TCustomPlotPanel* PanelOfChart(TSeriesChart* Chart) { return dynamic_cast<TCustomPlotPanel*>(Chart); }

// Round to nearest, halves to even, as every pixel of the marks is rounded.
int32_t RoundPixel(double Value) { return Pixels::Round(Value); }

// Marks draw with their own shadow defaults: grey and one pixel.
void UseMarksShadowDefaults(TPlotCustomShape& Shape) {
  if (TPlotShadow* s = Shape.Shadow()) {
    s->SetColor(clGray);
    s->SetSize(1);
    // The unstored pair repeats the values just set, so the two have to change together.
    s->UnstoredColor = clGray;
    s->UnstoredSize = 1;
  }
}

}  // namespace

namespace PlotEngine {

// A line feed splits only as part of a CR LF pair; on its own it stays in the line. "A\r\nB\r"
// gives "A" and "B", while "A\r\rB" gives "A", "" and "B", since empty parts before a separator
// are kept. Empty text gives no lines at all.
std::vector<std::string> MarkTextLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t end = Text.find('\r', start);
    if (end == std::string::npos) {
      if (start < Text.size()) lines.push_back(Text.substr(start));
      break;
    }
    lines.push_back(Text.substr(start, end - start));
    start = end + 1;
    if (start < Text.size() && Text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace PlotEngine

// ============================================================================
// TSeriesMarksGradient, TMarksCallout, TSeriesMarksSymbol
// ============================================================================

KV_CLASS_IMPL(TSeriesMarksGradient, TPlotGradient) {
  // The defaults declared here repeat the values the constructor sets; a change to one needs the
  // same change to the other.
  c.Property("Direction", &TSeriesMarksGradient::GetDirection, &TSeriesMarksGradient::SetDirection)
      .Names({"gdTopBottom", "gdBottomTop", "gdLeftRight", "gdRightLeft", "gdFromCenter", "gdFromTopLeft",
              "gdFromBottomLeft", "gdRadial", "gdDiagonalUp", "gdDiagonalDown"})
      .Default(gdRightLeft);
  c.Property("EndColor", &TSeriesMarksGradient::GetEndColor, &TSeriesMarksGradient::SetEndColor)
      .Kind(TPropKind::pkColor)
      .Default(clWhite);
  c.Property("StartColor", &TSeriesMarksGradient::GetStartColor, &TSeriesMarksGradient::SetStartColor)
      .Kind(TPropKind::pkColor)
      .Default(clSilver);
}

TSeriesMarksGradient::TSeriesMarksGradient(TPlotChangeEvent ChangeHandler) : TPlotGradient() {
  // The defaults go in before the handler is attached: a new gradient repaints nothing.
  SetDirection(gdRightLeft);
  SetEndColor(clWhite);
  SetStartColor(clSilver);
  OnChange = std::move(ChangeHandler);
}

KV_CLASS_IMPL(TMarksCallout, TCallout) {
  c.Property("Length", &TMarksCallout::GetLength, &TMarksCallout::SetLength).Stored(&TMarksCallout::IsLengthStored);
}

// The callout starts hidden, yet DrawMark still calls its Draw as long as the arrow pen is
// visible.
TMarksCallout::TMarksCallout(TChartSeries* Series) : TCallout(Series) {
  SetVisible(false);
  Arrow()->SetColor(clWhite);
}

void TMarksCallout::Assign(const TPersistent* Source) {
  // DefaultLength is not copied, so IsLengthStored judges the copied length against this callout's
  // own default.
  if (const auto* c = dynamic_cast<const TMarksCallout*>(Source)) FLength = c->FLength;
  TCallout::Assign(Source);
}

// Works on the position it is given, so a second call lifts the mark a second time. With a Length
// of 8 and a Distance of 2, the box and the tail go up by 10 and the tip by 2, which leaves 8
// pixels more between tail and tip.
void TMarksCallout::ApplyOffset(TSeriesMarkPosition& Position) const {
  const int32_t distance = GetDistance();
  Position.TopLeft.Y -= FLength + distance;
  Position.ArrowTail.Y -= FLength + distance;
  Position.ArrowTip.Y -= distance;
}

KV_CLASS_IMPL(TSeriesMarksSymbol, TPlotCustomShape) {
  c.Property("Bevel", &TSeriesMarksSymbol::GetBevel, &TSeriesMarksSymbol::SetBevel)
      .Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvNone);
  c.Property("BevelWidth", &TSeriesMarksSymbol::GetBevelWidth, &TSeriesMarksSymbol::SetBevelWidth).Default(2);
  c.Property("Brush", &TSeriesMarksSymbol::Brush);
  // Frame and Pen are two names for the same pen object; setting one shows in the other.
  c.Property("Frame", &TSeriesMarksSymbol::Pen);
  // Made when first asked for, so that a reader finds the gradient it fills.
  c.Property("Gradient", [](const TSeriesMarksSymbol& S) { return const_cast<TSeriesMarksSymbol&>(S).GetGradient(); });
  c.Property("Pen", &TSeriesMarksSymbol::Pen);
  c.Property("Shadow", &TSeriesMarksSymbol::Shadow);
  c.Property("ShapeStyle", &TSeriesMarksSymbol::GetShapeStyle, &TSeriesMarksSymbol::SetShapeStyle)
      .Names({"fosRectangle", "fosRoundRectangle"})
      .Default(fosRectangle);
  c.Property("Transparency", &TSeriesMarksSymbol::GetTransparency, &TSeriesMarksSymbol::SetTransparency).Default(0);
  c.Property("Visible", &TSeriesMarksSymbol::GetVisible, &TSeriesMarksSymbol::SetVisible).Default(false);
}

TSeriesMarksSymbol::TSeriesMarksSymbol(TCustomPlotPanel* Parent) : TPlotCustomShape(nullptr) {
  SetVisible(false);
  // IsShown asks for a symbol that is both visible and not transparent, so after this only Visible
  // has to be turned on.
  SetTransparent(false);
  Shadow()->SetSize(1);
  Shadow()->UnstoredSize = 1;
  TPlotCustomShape::SetParent(Parent);
}

// ============================================================================
// TMarksItem, TMarksItems
// ============================================================================

KV_CLASS_IMPL(TMarksItem, TPlotCustomShape) {
  c.Property("Bevel", &TMarksItem::GetBevel, &TMarksItem::SetBevel)
      .Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvNone);
  c.Property("BevelWidth", &TMarksItem::GetBevelWidth, &TMarksItem::SetBevelWidth).Default(2);
  c.Property("Color", &TMarksItem::GetColor, &TMarksItem::SetColor).Kind(TPropKind::pkColor).Default(clInfoBk);
  c.Property("Font", &TMarksItem::Font);
  // Made when first asked for, so that a reader finds the gradient it fills.
  c.Property("Gradient", [](const TMarksItem& S) { return const_cast<TMarksItem&>(S).GetGradient(); });
  c.Property("Shadow", &TMarksItem::Shadow);
  c.Property("ShapeStyle", &TMarksItem::GetShapeStyle, &TMarksItem::SetShapeStyle)
      .Names({"fosRectangle", "fosRoundRectangle"})
      .Default(fosRectangle);
  c.Property("Text", [](const TMarksItem& I) -> TStrings* { return const_cast<TMarksItem&>(I).Text(); });
  c.Property("Transparency", &TMarksItem::GetTransparency, &TMarksItem::SetTransparency).Default(0);
  c.Property("Transparent", &TMarksItem::GetTransparent, &TMarksItem::SetTransparent)
      .Stored(&TMarksItem::IsTransparentStored);
}

TMarksItem::TMarksItem(TCustomPlotPanel* Parent) : TPlotCustomShape(nullptr) {
  SetColor(clInfoBk);
  UseMarksShadowDefaults(*this);
  TPlotCustomShape::SetParent(Parent);
}

TMarksItem::~TMarksItem() = default;

void TMarksItem::Assign(const TPersistent* Source) {
  // The source list is read through its field because Text() would create one. A source without
  // text therefore frees the text held here.
  if (const auto* i = dynamic_cast<const TMarksItem*>(Source)) SetText(i->FText.get());
  TPlotCustomShape::Assign(Source);
}

// Asking for the text creates the list, so HasText is true from then on even if no line was ever
// added. The handler may hold this pointer because the item owns the list.
TStrings* TMarksItem::Text() {
  if (!FText) {
    FText = std::make_unique<TStringList>();
    FText->OnChange = [this](TObject*) { Repaint(); };
  }
  return FText.get();
}

void TMarksItem::SetText(const TStrings* Value) {
  if (!Value) {
    FText.reset();
    Repaint();
  } else {
    // No Repaint here: the change handler that Text() attached to the list does it.
    Text()->Assign(Value);
  }
}

TMarksItem* TMarksItems::Item(int32_t Index) {
  if (Index < 0) throw ChartException(Format("Marks item index %d out of range", {Index}));
  // Growing leaves the entries in between null: Item(5) on an empty list makes six entries, of
  // which only the last gets an item. Pointers handed out earlier stay valid, since the vector
  // moves the owners and not the items.
  if (Index >= Count()) FItems.resize(static_cast<size_t>(Index) + 1);
  auto& entry = FItems[static_cast<size_t>(Index)];
  if (!entry) entry = std::make_unique<TMarksItem>(FMarks ? FMarks->Parent() : nullptr);
  return entry.get();
}

TMarksItem* TMarksItems::Peek(int32_t Index) const {
  return Index >= 0 && Index < Count() ? FItems[static_cast<size_t>(Index)].get() : nullptr;
}

// Frees the items, so pointers from Item or Peek must not be used afterwards. ReadFromStream keeps
// its value.
void TMarksItems::Clear() {
  FItems.clear();
  if (FMarks) FMarks->Repaint();
}

void TMarksItems::Delete(int32_t Index) {
  // Later items move down one place to stay with their points. The list may be shorter than the
  // series, so an index beyond its end is ignored.
  if (Index >= 0 && Index < Count()) FItems.erase(FItems.begin() + Index);
}

void TMarksItems::DeleteRange(int32_t Start, int32_t Quantity) { EraseClampedRange(FItems, Start, Quantity); }

void TMarksItems::SetParent(TCustomPlotPanel* Panel) {
  for (auto& item : FItems)
    if (item) item->SetParent(Panel);
}

// ============================================================================
// TSeriesMarks
// ============================================================================

KV_CLASS_IMPL(TSeriesMarks, TPlotCustomShape) {
  c.Property("Angle", &TSeriesMarks::GetAngle, &TSeriesMarks::SetAngle).Default(0);
  // The getter creates the callout when there is none, which is why the const marks have to be
  // cast.
  c.Property("Arrow", [](const TSeriesMarks& M) { return const_cast<TSeriesMarks&>(M).GetArrow(); });
  // ArrowLength is the Length of the callout under another name, so it is not stored a second time
  // here.
  c.Property("ArrowLength", [](const TSeriesMarks& M) { return const_cast<TSeriesMarks&>(M).GetArrowLength(); },
             &TSeriesMarks::SetArrowLength)
      .Stored(false);
  c.Property("Callout", [](const TSeriesMarks& M) { return const_cast<TSeriesMarks&>(M).GetCallout(); });
  // BackColor and Color read and write the same value.
  c.Property("BackColor", &TSeriesMarks::GetBackColor, &TSeriesMarks::SetBackColor)
      .Kind(TPropKind::pkColor)
      .Default(clInfoBk);
  c.Property("Color", &TSeriesMarks::GetColor, &TSeriesMarks::SetColor).Kind(TPropKind::pkColor).Default(clInfoBk);
  c.Property("Bevel", &TSeriesMarks::GetBevel, &TSeriesMarks::SetBevel)
      .Names({"bvNone", "bvLowered", "bvRaised", "bvSpace"})
      .Default(bvNone);
  c.Property("BevelWidth", &TSeriesMarks::GetBevelWidth, &TSeriesMarks::SetBevelWidth).Default(2);
  c.Property("Brush", &TSeriesMarks::Brush);
  c.Property("Font", &TSeriesMarks::Font);
  c.Property("Frame", &TSeriesMarks::Pen);
  c.Property("Shadow", &TSeriesMarks::Shadow);
  c.Property("Clip", &TSeriesMarks::GetClip, &TSeriesMarks::SetClip).Default(false);
  c.Property("DrawEvery", &TSeriesMarks::GetDrawEvery, &TSeriesMarks::SetDrawEvery).Default(1);
  // Made when first asked for, so that a reader finds the gradient it fills.
  c.Property("Gradient", [](const TSeriesMarks& S) { return const_cast<TSeriesMarks&>(S).GetGradient(); });
  c.Property("MultiLine", &TSeriesMarks::GetMultiLine, &TSeriesMarks::SetMultiLine).Default(false);
  c.Property("ShapeStyle", &TSeriesMarks::GetShapeStyle, &TSeriesMarks::SetShapeStyle)
      .Names({"fosRectangle", "fosRoundRectangle"})
      .Default(fosRectangle);
  c.Property("Style", &TSeriesMarks::GetStyle, &TSeriesMarks::SetStyle)
      .Names({"smsValue", "smsPercent", "smsLabel", "smsLabelPercent", "smsLabelValue", "smsLegend", "smsPercentTotal",
              "smsLabelPercentTotal", "smsXValue", "smsXY"})
      .Default(smsLabel);
  c.Property("Symbol", [](const TSeriesMarks& M) { return const_cast<TSeriesMarks&>(M).GetSymbol(); });
  c.Property("Transparency", &TSeriesMarks::GetTransparency, &TSeriesMarks::SetTransparency).Default(0);
  c.Property("Transparent", &TSeriesMarks::GetTransparent, &TSeriesMarks::SetTransparent)
      .Stored(&TSeriesMarks::IsTransparentStored);
  c.Property("Visible", &TSeriesMarks::GetVisible, &TSeriesMarks::SetVisible).Default(false);
}

TSeriesMarks::TSeriesMarks(TChartSeries* Series)
    : TPlotCustomShape(nullptr), TSeriesMarksBase(Series), FItems(this) {
  SetColor(clInfoBk);
  SetVisible(false);
  UseMarksShadowDefaults(*this);
  SetGradient(nullptr);
  // The marks' gradient class starts right to left, silver to white.
  TSeriesMarksGradient defaults;
  // Copies the settings only, so the local object may go out of scope at the end of the
  // constructor.
  GetGradient()->Assign(&defaults);
  if (Series) TPlotCustomShape::SetParent(PanelOfChart(Series->GetParentChart()));
}

TSeriesMarks::~TSeriesMarks() = default;

// Null while the marks have no panel; callers have to check before drawing or measuring.
TCanvas3D* TSeriesMarks::ChartCanvas() const { return Parent() ? Parent()->Canvas() : nullptr; }

bool TSeriesMarks::ChartIs3D() const {
  TChartSeries* s = ParentSeries();
  return s && s->GetParentChart() && s->GetParentChart()->GetView3D();
}

// Passes the panel on to the parts that exist and creates none. GetCallout, GetSymbol and Item
// hand the current panel to parts made later.
void TSeriesMarks::SetParent(TCustomPlotPanel* Panel) {
  TPlotCustomShape::SetParent(Panel);
  if (FCallout) FCallout->SetParent(Panel);
  if (FSymbol) FSymbol->SetParent(Panel);
  FItems.SetParent(Panel);
}

void TSeriesMarks::SetParentChart(TSeriesChart* Chart) { SetParent(PanelOfChart(Chart)); }

void TSeriesMarks::Assign(const TPersistent* Source) {
  if (const auto* m = dynamic_cast<const TSeriesMarks*>(Source)) {
    // The fields are written directly, without the Change call of the setters; the base Assign
    // comes last, once they are all in place.
    FAngle = m->FAngle;
    SetCallout(m->FCallout.get());
    FClip = m->FClip;
    FDrawEvery = m->FDrawEvery;
    FStyle = m->FStyle;
    FMultiLine = m->FMultiLine;
    SetSymbol(m->FSymbol.get());
    FItems.Clear();
    // Peek leaves the gaps of the source alone: with items at 0 and 3 only, entries 1 and 2 stay
    // empty here too. Through Item the source would fill up while being copied.
    for (int32_t i = 0; i < m->FItems.Count(); ++i)
      if (TMarksItem* source = m->FItems.Peek(i)) FItems.Item(i)->Assign(source);
  }
  TPlotCustomShape::Assign(Source);
}

void TSeriesMarks::AssignMarks(const TSeriesMarksBase& Source) {
  // Marks of another class are ignored and leave these unchanged.
  if (const auto* m = dynamic_cast<const TSeriesMarks*>(&Source)) Assign(m);
}

// Never null, but it creates the callout; code that only wants to look uses PeekCallout.
TMarksCallout* TSeriesMarks::GetCallout() {
  if (!FCallout) {
    FCallout = std::make_unique<TMarksCallout>(ParentSeries());
    FCallout->SetParent(Parent());
  }
  return FCallout.get();
}

void TSeriesMarks::SetCallout(const TMarksCallout* Value) {
  if (!Value)
    FCallout.reset();
  else
    GetCallout()->Assign(Value);
}

TSeriesMarksSymbol* TSeriesMarks::GetSymbol() {
  if (!FSymbol) FSymbol = std::make_unique<TSeriesMarksSymbol>(Parent());
  return FSymbol.get();
}

void TSeriesMarks::SetSymbol(const TSeriesMarksSymbol* Value) {
  if (!Value)
    FSymbol.reset();
  else
    GetSymbol()->Assign(Value);
}

// An empty entry within the list is not answered with the marks: Item creates it on the spot with
// the look a new TMarksItem has. If the list holds six entries, index 2 gives an item and index 6
// gives the marks. Even a call that only reads a look can therefore add an item.
TPlotCustomShape* TSeriesMarks::ItemOrMarks(int32_t Index) {
  if (Index >= 0 && Index < FItems.Count()) return FItems.Item(Index);
  return this;
}

void TSeriesMarks::DeletePoint(int32_t Index) {
  // Positions and items must lose the same index, or later points would take up the look or place
  // of a neighbour.
  TSeriesMarksBase::DeletePoint(Index);
  FItems.Delete(Index);
}

void TSeriesMarks::DeletePoints(int32_t Start, int32_t Quantity) {
  TSeriesMarksBase::DeletePoints(Start, Quantity);
  FItems.DeleteRange(Start, Quantity);
}

void TSeriesMarks::ClearPositions() {
  // The class prefix is needed: ClearPoints is overridden to call this method, so a plain call
  // would recurse without end.
  TSeriesMarksBase::ClearPoints();
  if (!FItems.ReadFromStream) FItems.Clear();
}

void TSeriesMarks::ResetPositions() {
  // Only the custom flag is dropped here. The old coordinates remain until DrawMark overwrites
  // them with computed ones.
  for (int32_t i = 0; i < Positions().Count(); ++i)
    if (TSeriesMarkPosition* p = Positions().GetPosition(i)) p->IsCustom = false;
  Repaint();
}

void TSeriesMarks::ApplyCalloutOffset(TSeriesMarkPosition& Position) const {
  if (FCallout) FCallout->ApplyOffset(Position);
}

// A box moves as a whole by the shift of its arrow tail, so it keeps its size in the projection. A
// tail at (100, 50) that projects to (112, 44) gives (12, -6). Without a canvas, in a flat chart
// or on a true 3D canvas the shift is zero.
TPoint TSeriesMarks::ProjectionShift(TPoint ArrowTail) const {
  TCanvas3D* canvas = ChartCanvas();
  if (!canvas || !ChartIs3D() || canvas->IsTrue3D()) return TPoint(0, 0);
  const TPoint p = canvas->Project(ArrowTail.X, ArrowTail.Y, ZPosition);
  return TPoint(p.X - ArrowTail.X, p.Y - ArrowTail.Y);
}

// Searches from the last point down, so the highest index wins where marks overlap. Both edges of
// a box count as hits, and -1 means no mark was hit.
int32_t TSeriesMarks::MarkAtPixel(int32_t X, int32_t Y) {
  const int32_t every = EffectiveDrawEvery();
  for (int32_t i = Positions().Count() - 1; i >= 0; --i) {
    // Skips the points that DrawEvery leaves out: with 3, only indexes 0, 3, 6 and so on can be
    // hit.
    if (i % every != 0) continue;
    const TSeriesMarkPosition* p = Positions().GetPosition(i);
    if (!p) continue;
    const TPoint shift = ProjectionShift(p->ArrowTail);
    const int32_t left = p->TopLeft.X + shift.X, top = p->TopLeft.Y + shift.Y;
    if (X >= left && X <= left + p->Width && Y >= top && Y <= top + p->Height) return i;
  }
  return -1;
}

// The room a mark takes on screen, with frame and shadow. A 50 by 16 box at (10, 20) with a pen of
// 1 and a shadow of 3 both ways gives (10, 20, 64, 40) before the shift.
TRect TSeriesMarks::OverlapRect(int32_t Index, const TSeriesMarkPosition& Position) {
  TRect r(Position.TopLeft.X, Position.TopLeft.Y, Position.TopLeft.X + Position.Width,
          Position.TopLeft.Y + Position.Height);
  TPlotCustomShape* m = ItemOrMarks(Index);
  if (m->Pen()->GetVisible()) {
    r.Right += m->Pen()->GetWidth();
    r.Bottom += m->Pen()->GetWidth();
  }
  // A shadow to the left or top stays inside the box's own room.
  if (const TPlotShadow* s = m->Shadow()) {
    r.Right += std::max(0, s->GetHorizSize());
    r.Bottom += std::max(0, s->GetVertSize());
  }
  const TPoint shift = ProjectionShift(Position.ArrowTail);
  return TRect(r.Left + shift.X, r.Top + shift.Y, r.Right + shift.X, r.Bottom + shift.Y);
}

void TSeriesMarks::AntiOverlap(int32_t First, int32_t Last, TSeriesMarkPosition& Position) {
  // Last is the mark being placed and is compared with the stored marks before it. Its rectangle
  // is measured once, so the moves for several overlapping marks add up.
  const TRect r0 = OverlapRect(Last, Position);
  const TSeriesMarksBase& stored = *this;
  for (int32_t i = std::max(First, 0); i < Last; ++i) {
    const TSeriesMarkPosition* p = stored.Positions().GetPosition(i);
    if (!p) continue;
    const TRect r = OverlapRect(i, *p);
    // Strict comparisons: boxes that merely touch do not overlap.
    const bool intersect = r.Left < r0.Right && r0.Left < r.Right && r.Top < r0.Bottom && r0.Top < r.Bottom;
    if (!intersect) continue;
    // The sign gives the direction. A mark from 20 to 36 over one from 30 to 46 gets 36 - 30 = 6
    // and moves up by 6; with the places swapped it gets 30 - 36 = -6 and moves down by 6.
    const int32_t overlap = r0.Top < r.Top ? r0.Bottom - r.Top : r0.Top - r.Bottom;
    Position.TopLeft.Y -= overlap;
    Position.ArrowTail.Y -= overlap;
  }
}

// Gives the widest line of the text, measured with the font the canvas has at that moment, as none
// is selected here. Without a canvas or a series the width is 0.
int32_t TSeriesMarks::TextWidth(int32_t Index) const {
  TCanvas3D* canvas = ChartCanvas();
  TChartSeries* s = ParentSeries();
  if (!canvas || !s) return 0;
  int32_t widest = 0;
  for (const std::string& line : PlotEngine::MarkTextLines(s->GetMarkText(Index)))
    widest = std::max(widest, canvas->TextWidth(line));
  return widest;
}

int32_t TSeriesMarks::MaxMarkWidth() const {
  TChartSeries* s = ParentSeries();
  if (!s) return 0;
  // The cast is needed because ItemOrMarks may create a missing item, even though this method is
  // const.
  auto& self = const_cast<TSeriesMarks&>(*this);
  int32_t widest = 0;
  for (int32_t i = 0; i < s->Count(); ++i)
    if (self.ItemOrMarks(i)->GetVisible()) widest = std::max(widest, TextWidth(i));
  return widest;
}

void TSeriesMarks::DrawMarks() {
  if (TChartSeries* s = ParentSeries()) s->DrawMarks();
}

// ---- one mark -----------------------------------------------------------------

void TSeriesMarks::DrawMark(int32_t Index, TColor Color, TSeriesMarkPosition& Position, const std::string& Text) {
  TCanvas3D* canvas = ChartCanvas();
  if (!canvas || Index < 0) return;
  // A position the user placed wins over the computed one.
  TSeriesMarkPosition* stored = Positions().EnsurePosition(Index);
  if (!stored->IsCustom) {
    stored->Assign(Position);
  } else {
    // The computed tip is saved before Assign overwrites the position. With KeepArrowTip it is put
    // back, so the arrow still points to the computed place while the box stays where the user put
    // it.
    const TPoint tip = Position.ArrowTip;
    Position.Assign(*stored);
    if (Position.KeepArrowTip) Position.ArrowTip = tip;
  }
  TPlotCustomShape* m = ItemOrMarks(Index);
  // The field is tested directly, since GetCallout would create a callout for marks that have
  // none. The arrow is drawn ahead of the box and with unshifted points.
  if (FCallout && (FCallout->GetVisible() || FCallout->Arrow()->GetVisible()))
    FCallout->Draw(Color, Position.ArrowTip, Position.ArrowTail, ZPosition);

  if (m->GetTransparent()) {
    canvas->Brush->SetStyle(bsClear);
    canvas->SetBackMode(TRANSPARENT);
  } else {
    canvas->UseBrush(*m->Brush(), m->GetColor());
  }
  canvas->UsePen(*m->Pen());

  // The shift is added only after the position was stored, so the stored one stays unprojected.
  // MarkAtPixel and OverlapRect add the shift themselves; storing it here would make them count it
  // twice. The caller's Position does come back shifted.
  const TPoint shift = ProjectionShift(Position.ArrowTail);
  Position.TopLeft.X += shift.X;
  Position.TopLeft.Y += shift.Y;

  TRect r(Position.TopLeft.X, Position.TopLeft.Y, Position.TopLeft.X + Position.Width,
          Position.TopLeft.Y + Position.Height);
  // An angle of 450 becomes 90; negative angles keep their sign, so -90 stays -90.
  const int32_t angle = FAngle % 360;
  // The box lies one step of depth away from the text, which DrawLines puts at ZPosition.
  m->DrawRectRotated(r, angle, ZPosition + 1);

  const bool symbol = SymbolShown();
  if (symbol) {
    const int32_t f = canvas->FontHeight();
    FSymbol->SetColor(Color);
    FSymbol->SetTransparent(false);
    // Makes a square with sides of the font height less 5. With a font height of 16 and the mark
    // at (100, 50) it runs from (104, 53) to (115, 64).
    FSymbol->PlacedRect = TRect(r.Left + 4, r.Top + 3, r.Left + f - 1, r.Top + f - 2);
    FSymbol->DrawRectRotated(FSymbol->PlacedRect, angle, ZPosition + 1);
  }

  // The box and the symbol may have left a filled brush, which would paint a background behind the
  // text.
  canvas->Brush->SetStyle(bsClear);
  canvas->SetBackMode(TRANSPARENT);
  // DrawLines passes the middle of the box as x, so the text has to be centred on that point.
  canvas->SetTextAlign(TA_CENTER);
  // Only the left edge moves, so the centre of the text goes right by half the amount, clear of
  // the symbol if there is one.
  r.Left += 2;
  if (symbol) r.Left += FSymbol->GetWidth() + 4;
  canvas->UseFont(*m->Font());
  DrawLines(r, Text, *m->Pen());
}

// Sets no font, brush or alignment: the caller has to prepare the canvas as DrawMark does, with
// centred alignment.
void TSeriesMarks::DrawText(const TRect& R, const std::string& Text) { DrawLines(R, Text, *Pen()); }

void TSeriesMarks::DrawLines(const TRect& R, const std::string& Text, const TChartPen& Frame) {
  TCanvas3D* canvas = ChartCanvas();
  if (!canvas) return;
  const int32_t cx = (R.Left + R.Right) / 2, cy = (R.Top + R.Bottom) / 2;
  const int32_t lineHeight = canvas->FontHeight();
  const bool text3D = canvas->Supports3DText();
  const std::vector<std::string> lines = PlotEngine::MarkTextLines(Text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const int32_t line = static_cast<int32_t>(n);
    int32_t x = cx, y = 0;
    if (FAngle == 0) {
      // Upright lines run down from the top edge, one font height apart, below the frame if it is
      // visible.
      y = R.Top + line * lineHeight + (Frame.GetVisible() ? Frame.GetWidth() : 0);
    } else {
      const double a = FAngle * std::numbers::pi / 180.0;
      // R is the unrotated box, and d is the signed distance of the line from its centre, turned
      // by the angle below. For a box 100 wide and 40 high at (0, 0) with a line height of 16, d
      // is -20 and then -4. At 90 degrees this puts the lines at x = 31 and x = 47, both at y =
      // 20.
      const double d = line * lineHeight - (R.Bottom - cy);
      x = cx + RoundPixel(std::sin(a) * d) + (FAngle == 90 ? 1 : 0);
      y = cy + RoundPixel(std::cos(a) * d);
    }
    if (text3D) {
      if (FAngle != 0)
        canvas->RotatedText3D(x, y, ZPosition, lines[n], FAngle);
      else
        canvas->TextOut3D(x, y, ZPosition, lines[n]);
    } else if (FAngle != 0) {
      canvas->RotatedText(x, y, lines[n], FAngle);
    } else {
      canvas->TextOut(x, y, lines[n]);
    }
  }
}

// ---- stored custom items -------------------------------------------------------

void TSeriesMarks::DefineProperties(TFiler& Filer) {
  TPlotCustomShape::DefineProperties(Filer);
  // The items are no published property, so they are streamed by hand, and only when the list has
  // entries.
  Filer.DefineProperty(
      "Items", [this](TReader& Reader) { ReadItems(Reader); }, [this](TWriter& Writer) { WriteItems(Writer); },
      FItems.Count() > 0);
}

// The items travel as a count and one property list per point. The text form holds
// no property lists outside a collection, so there they travel as a collection of
// one item per point, which reads back alike.
void TSeriesMarks::WriteItems(TWriter& Writer) const {
  if (Writer.TextForm)
    Writer.WriteCollectionBegin();
  else
    Writer.WriteInteger(FItems.Count());
  // Goes through all indexes, empty entries included, because ReadItems numbers the lists by their
  // order. Peek avoids creating items while writing.
  for (int32_t i = 0; i < FItems.Count(); ++i) Writer.WritePropertyList(FItems.Peek(i));
  if (Writer.TextForm) Writer.WriteListEnd();
}

void TSeriesMarks::ReadItems(TReader& Reader) {
  // Bounds how far a damaged stream can make the list grow, in both forms.
  constexpr int64_t MostItems = 100000000;
  // The type of the next value tells the two forms apart: a collection is the text form, anything
  // else is read as a count.
  if (Reader.NextValue() == TValueType::vaCollection) {
    Reader.ReadValue();
    for (int32_t i = 0; !Reader.EndOfList(); ++i) {
      if (i >= MostItems) throw EReadError(Format("Marks Items: more than %d items", {MostItems}));
      // Set only once an item is really there, so an empty collection does not stop ClearPositions
      // from clearing the items. The counted form returns on zero for the same effect.
      FItems.ReadFromStream = true;
      Reader.ReadListBegin();
      Reader.ReadProperties(FItems.Item(i));
    }
    Reader.ReadListEnd();
    return;
  }
  const int64_t count = Reader.ReadInteger();
  if (count < 0 || count > MostItems) throw EReadError(Format("Marks Items: bad item count %d", {count}));
  if (count == 0) return;
  FItems.ReadFromStream = true;
  // The check above keeps the count within 100000000, so the cast to 32 bits loses nothing.
  for (int32_t i = 0; i < static_cast<int32_t>(count); ++i) {
    Reader.ReadListBegin();
    Reader.ReadProperties(FItems.Item(i));
  }
}
