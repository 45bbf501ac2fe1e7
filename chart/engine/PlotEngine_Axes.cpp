// The axis model: settings with their checks, pens, title and the list of a
// chart's axes.
#include <algorithm>
#include <cmath>

#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotEngine.h"

// ---- pens and title ---------------------------------------------------------

KV_CLASS_IMPL(TChartAxisPen, TChartPen) {
  c.Property("LineMode", &TChartAxisPen::GetLineMode, &TChartAxisPen::SetLineMode)
      .Names({"lmLine", "lmCylinder", "lmRectangle"})
      .Default(0);
  c.Property("Width", &TChartAxisPen::GetWidth, &TChartAxisPen::SetWidth).Default(2);
}

// The width set here has to agree with the default of 2 declared for the property above, so change
// the two together.
TChartAxisPen::TChartAxisPen(TPlotChangeEvent ChangeHandler) : TChartPen(std::move(ChangeHandler)) { SetWidth(2); }

// A source of another class still reaches the base Assign, which decides what to take from it;
// only the line mode needs a source of this class. The field is written directly, so that copy
// raises no change notice of its own.
void TChartAxisPen::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TChartAxisPen*>(Source)) FLineMode = Other->FLineMode;
  TChartPen::Assign(Source);
}

void TChartAxisPen::SetLineMode(TPenLineMode Value) {
  if (FLineMode == Value) return;
  FLineMode = Value;
  NotifyChange();
}

KV_CLASS_IMPL(TAxisGridPen, TDottedGrayPen) {
  c.Property("ZPosition", &TAxisGridPen::GetZPosition, &TAxisGridPen::SetZPosition)
      .Stored(&TAxisGridPen::IsZPositionStored);
}

TAxisGridPen::TAxisGridPen(TPlotChangeEvent ChangeHandler) : TDottedGrayPen(std::move(ChangeHandler)) {}

// Z position and centring are taken only from another grid pen; a source of any other class leaves
// both as they are and goes on to the base class.
void TAxisGridPen::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TAxisGridPen*>(Source)) {
    FZPosition = Other->FZPosition;
    FCentered = Other->FCentered;
  }
  TDottedGrayPen::Assign(Source);
}

void TAxisGridPen::SetZPosition(double Value) {
  if (FZPosition == Value) return;
  FZPosition = Value;
  NotifyChange();
}

void TAxisGridPen::SetCentered(bool Value) {
  if (FCentered == Value) return;
  FCentered = Value;
  NotifyChange();
}

KV_CLASS_IMPL(TChartAxisTitle, TPlotCustomShape) {
  c.Property("Angle", &TChartAxisTitle::GetAngle, &TChartAxisTitle::SetAngle).Stored(&TChartAxisTitle::IsAngleStored);
  c.Property("Caption", &TChartAxisTitle::GetCaption, &TChartAxisTitle::SetCaption).Default("");
}

// The handler is kept in this class and called from Repaint, while the pens above hand theirs to
// the base class.
TChartAxisTitle::TChartAxisTitle(TPlotChangeEvent ChangeHandler) : FOnChange(std::move(ChangeHandler)) {}

void TChartAxisTitle::Repaint() {
  if (FOnChange) FOnChange(this);
}

// Fields are written directly instead of through the setters, so a single Repaint at the end
// covers the whole copy. It runs for a source of another class too.
void TChartAxisTitle::Assign(const TPersistent* Source) {
  if (auto* Other = dynamic_cast<const TChartAxisTitle*>(Source)) {
    FAngle = Other->FAngle;
    FCaption = Other->FCaption;
  }
  TPlotCustomShape::Assign(Source);
  Repaint();
}

// The remainder keeps the sign of the input, so the stored angle lies between -359 and 359: 450
// becomes 90, 360 becomes 0 and -90 stays -90.
void TChartAxisTitle::SetAngle(int32_t Value) { Change(FAngle, Value % 360); }

void TChartAxisTitle::SetCaption(const std::string& Value) { Change(FCaption, Value); }

// The base class is updated before Repaint, so a handler that reads the title back sees the new
// state.
void TChartAxisTitle::SetVisible(bool Value) {
  if (GetVisible() == Value) return;
  TPlotCustomShape::SetVisible(Value);
  Repaint();
}

// ---- the axis ---------------------------------------------------------------

KV_CLASS_IMPL(TChartAxis, TCollectionItem) {
  c.Property("Automatic", &TChartAxis::GetAutomatic, &TChartAxis::SetAutomatic).Default(true);
  c.Property("AutomaticMaximum", &TChartAxis::GetAutomaticMaximum, &TChartAxis::SetAutomaticMaximum).Default(true);
  c.Property("AutomaticMinimum", &TChartAxis::GetAutomaticMinimum, &TChartAxis::SetAutomaticMinimum).Default(true);
  c.Property("AxisValuesFormat", &TChartAxis::GetAxisValuesFormat, &TChartAxis::SetAxisValuesFormat)
      .Default("#,##0.###");
  c.Property("DateTimeFormat", &TChartAxis::GetDateTimeFormat, &TChartAxis::SetDateTimeFormat).Default("");
  c.Property("ExactDateTime", &TChartAxis::GetExactDateTime, &TChartAxis::SetExactDateTime).Default(true);
  c.Property("GridCentered", &TChartAxis::GetGridCentered, &TChartAxis::SetGridCentered).Default(false);
  c.Property("Increment", &TChartAxis::GetIncrement, &TChartAxis::SetIncrement).Default(0.0);
  c.Property("Inverted", &TChartAxis::GetInverted, &TChartAxis::SetInverted).Default(false);
  c.Property("Labels", &TChartAxis::GetLabels, &TChartAxis::SetLabels).Default(true);
  c.Property("LabelsAngle", &TChartAxis::GetLabelsAngle, &TChartAxis::SetLabelsAngle).Default(0);
  c.Property("LabelsSeparation", &TChartAxis::GetLabelsSeparation, &TChartAxis::SetLabelsSeparation).Default(10);
  c.Property("Logarithmic", &TChartAxis::GetLogarithmic, &TChartAxis::SetLogarithmic).Default(false);
  c.Property("LogarithmicBase", &TChartAxis::GetLogarithmicBase, &TChartAxis::SetLogarithmicBase).Default(10.0);
  c.Property("Maximum", &TChartAxis::GetMaximum, &TChartAxis::SetMaximum).Stored(&TChartAxis::IsMaximumStored);
  c.Property("Minimum", &TChartAxis::GetMinimum, &TChartAxis::SetMinimum).Stored(&TChartAxis::IsMinimumStored);
  c.Property("Visible", &TChartAxis::GetVisible, &TChartAxis::SetVisible).Default(true);
  // Title, LabelsFont and the pens below are registered through an accessor alone: they are
  // objects inside the axis, edited in place and not replaced.
  c.Property("Title", &TChartAxis::Title);
  c.Property("TitleSize", &TChartAxis::GetTitleSize, &TChartAxis::SetTitleSize).Default(0);
  c.Property("LabelsAlign", &TChartAxis::GetLabelsAlign, &TChartAxis::SetLabelsAlign)
      .Names({"alDefault", "alOpposite"})
      .Default(0);
  c.Property("LabelsAlternate", &TChartAxis::GetLabelsAlternate, &TChartAxis::SetLabelsAlternate).Default(false);
  c.Property("LabelsExponent", &TChartAxis::GetLabelsExponent, &TChartAxis::SetLabelsExponent).Default(false);
  c.Property("LabelsFont", &TChartAxis::LabelsFont);
  c.Property("LabelsMultiLine", &TChartAxis::GetLabelsMultiLine, &TChartAxis::SetLabelsMultiLine).Default(false);
  c.Property("LabelsOnAxis", &TChartAxis::GetLabelsOnAxis, &TChartAxis::SetLabelsOnAxis).Default(true);
  c.Property("LabelsSize", &TChartAxis::GetLabelsSize, &TChartAxis::SetLabelsSize).Default(0);
  c.Property("LabelStyle", &TChartAxis::GetLabelStyle, &TChartAxis::SetLabelStyle)
      .Names({"talAuto", "talNone", "talValue", "talMark", "talText"})
      .Default(0);
  c.Property("RoundFirstLabel", &TChartAxis::GetRoundFirstLabel, &TChartAxis::SetRoundFirstLabel).Default(true);
  c.Property("Axis", &TChartAxis::Axis);
  c.Property("Grid", &TChartAxis::Grid);
  c.Property("MinorGrid", &TChartAxis::MinorGrid);
  c.Property("MinorTicks", &TChartAxis::MinorTicks);
  c.Property("Ticks", &TChartAxis::Ticks);
  c.Property("TicksInner", &TChartAxis::TicksInner);
  c.Property("TickLength", &TChartAxis::GetTickLength, &TChartAxis::SetTickLength).Default(4);
  c.Property("TickInnerLength", &TChartAxis::GetTickInnerLength, &TChartAxis::SetTickInnerLength).Default(0);
  c.Property("TickOnLabelsOnly", &TChartAxis::GetTickOnLabelsOnly, &TChartAxis::SetTickOnLabelsOnly).Default(true);
  c.Property("MinorTickCount", &TChartAxis::GetMinorTickCount, &TChartAxis::SetMinorTickCount).Default(3);
  c.Property("MinorTickLength", &TChartAxis::GetMinorTickLength, &TChartAxis::SetMinorTickLength).Default(2);
  c.Property("PositionPercent", &TChartAxis::GetPositionPercent, &TChartAxis::SetPositionPercent).Default(0.0);
  c.Property("StartPosition", &TChartAxis::GetStartPosition, &TChartAxis::SetStartPosition).Default(0.0);
  c.Property("EndPosition", &TChartAxis::GetEndPosition, &TChartAxis::SetEndPosition).Default(100.0);
  c.Property("ZPosition", &TChartAxis::GetZPosition, &TChartAxis::SetZPosition)
      .Stored(&TChartAxis::IsZPositionStored);
  c.Property("PositionUnits", &TChartAxis::GetPositionUnits, &TChartAxis::SetPositionUnits)
      .Names({"muPercent", "muPixels"})
      .Default(0);
  // A standard axis has its side and direction from its place in the chart.
  c.Property("OtherSide", &TChartAxis::GetOtherSide, &TChartAxis::SetOtherSide).Stored(&TChartAxis::IsCustomAxis);
  c.Property("Horizontal", &TChartAxis::GetHorizontal, &TChartAxis::SetHorizontal).Stored(&TChartAxis::IsCustomAxis);
  c.Property("MaximumOffset", &TChartAxis::GetMaximumOffset, &TChartAxis::SetMaximumOffset).Default(0);
  c.Property("MinimumOffset", &TChartAxis::GetMinimumOffset, &TChartAxis::SetMinimumOffset).Default(0);
}

// The pens and the title share one handler that captures this axis, so a change in any of them
// ends in the axis's Repaint. FChart is set in the initialiser list because a part may call the
// handler while it is still being built.
TChartAxis::TChartAxis(TCollection* Collection, TAxisChart* Chart, bool Horizontal, bool OtherSide)
    : TCollectionItem(Collection), FChart(Chart), FHorizontal(Horizontal), FOtherSide(OtherSide) {
  auto Changed = [this](TObject*) { Repaint(); };
  FAxisPen = std::make_unique<TChartAxisPen>(Changed);
  FGrid = std::make_unique<TAxisGridPen>(Changed);
  FMinorGrid = std::make_unique<TChartHiddenPen>(Changed);
  FMinorTicks = std::make_unique<TDarkGrayPen>(Changed);
  FTicks = std::make_unique<TDarkGrayPen>(Changed);
  FTicksInner = std::make_unique<TDarkGrayPen>(Changed);
  FTitle = std::make_unique<TChartAxisTitle>(Changed);
  FItems = std::make_unique<TAxisItems>(this);
  // The axis joins the chart's list last, once its pens, title and items exist.
  if (FChart) FChart->GetAxes().Add(this);
}

// The chart is told while the axis is still whole, then the list entry goes. Clearing FChart
// afterwards makes later Repaint calls do nothing and keeps the destructor from removing the axis
// a second time.
void TChartAxis::BeforeDestruction() {
  if (FChart) {
    FChart->AxisFreed(*this);
    FChart->GetAxes().Remove(this);
    FChart = nullptr;
  }
  TCollectionItem::BeforeDestruction();
}

TChartAxis::~TChartAxis() {
  // Deleted without Free: still leave the chart's list.
  if (FChart) FChart->GetAxes().Remove(this);
}

void TChartAxis::Repaint() {
  if (FChart) FChart->Invalidate();
}

// Values go straight into the fields because the setters check and influence one another. Copying
// a range of 20 to 30 onto an axis at 0 to 10 through SetMinimum would throw, as 20 is above the
// old maximum of 10. The chart this axis belongs to is left alone.
void TChartAxis::Assign(const TPersistent* Source) {
  auto* A = dynamic_cast<const TChartAxis*>(Source);
  if (!A) {
    TCollectionItem::Assign(Source);
    return;
  }
  FAxisPen->Assign(A->FAxisPen.get());
  // The label items are rebuilt for this axis instead of shared, and the label format, which holds
  // the Labels on/off state, comes with them.
  FItems->Assign(*A->FItems);
  FLabelsAlign = A->FLabelsAlign;
  FLabelsAlternate = A->FLabelsAlternate;
  FLabelsAngle = A->FLabelsAngle;
  FLabelsExponent = A->FLabelsExponent;
  FLabelsMultiLine = A->FLabelsMultiLine;
  FLabelsSeparation = A->FLabelsSeparation;
  FLabelsSize = A->FLabelsSize;
  FLabelStyle = A->FLabelStyle;
  FLabelsOnAxis = A->FLabelsOnAxis;
  FTicks->Assign(A->FTicks.get());
  FTicksInner->Assign(A->FTicksInner.get());
  FTitleSize = A->FTitleSize;
  FGrid->Assign(A->FGrid.get());
  FMinorTicks->Assign(A->FMinorTicks.get());
  FMinorGrid->Assign(A->FMinorGrid.get());
  FTickLength = A->FTickLength;
  FMinorTickLength = A->FMinorTickLength;
  FMinorTickCount = A->FMinorTickCount;
  FTickInnerLength = A->FTickInnerLength;
  FAxisValuesFormat = A->FAxisValuesFormat;
  FIncrement = A->FIncrement;
  FMaximum = A->FMaximum;
  FMaximumOffset = A->FMaximumOffset;
  FMinimum = A->FMinimum;
  FMinimumOffset = A->FMinimumOffset;
  FAutomatic = A->FAutomatic;
  FAutomaticMaximum = A->FAutomaticMaximum;
  FAutomaticMinimum = A->FAutomaticMinimum;
  FTitle->Assign(A->FTitle.get());
  FDateTimeFormat = A->FDateTimeFormat;
  FLogarithmic = A->FLogarithmic;
  FLogarithmicBase = A->FLogarithmicBase;
  FInverted = A->FInverted;
  FExactDateTime = A->FExactDateTime;
  FRoundFirstLabel = A->FRoundFirstLabel;
  FTickOnLabelsOnly = A->FTickOnLabelsOnly;
  DepthAxisFlag = A->DepthAxisFlag;
  FStartPosition = A->FStartPosition;
  FEndPosition = A->FEndPosition;
  FPositionPercent = A->FPositionPercent;
  FPositionUnits = A->FPositionUnits;
  FVisible = A->FVisible;
  FHorizontal = A->FHorizontal;
  FOtherSide = A->FOtherSide;
  Repaint();
}

// Label visibility has no field in the axis; it is the visible flag of the format object in the
// item list.
void TChartAxis::SetLabels(bool Value) {
  if (GetLabels() == Value) return;
  FItems->Format().SetVisible(Value);
  Repaint();
}

// The new axis is handed the chart's custom axes collection, and its constructor also enters it in
// the general axes list. Init runs only after construction has finished.
TChartAxis* TChartAxis::CreateCustom(TAxisChart& Chart) {
  auto* Axis = new TChartAxis(Chart.GetCustomAxes(), &Chart);
  Axis->Init();
  return Axis;
}

// Outside loading, this switch drives both ends. During loading each flag is set for itself: an
// axis saved with only its maximum fixed has Automatic false, and passing that on would wrongly
// fix the minimum as well.
void TChartAxis::SetAutomatic(bool Value) {
  Change(FAutomatic, Value);
  if (!FChart || !FChart->IsLoading()) {
    FAutomaticMinimum = Value;
    FAutomaticMaximum = Value;
  }
}

// Keeps FAutomatic true only when both ends are automatic. With both off, turning the maximum on
// leaves it false until the minimum is turned on too. The field is written directly, since
// SetAutomatic would overwrite the flag of the other end.
void TChartAxis::SetAutomaticMaximum(bool Value) {
  Change(FAutomaticMaximum, Value);
  if (!Value)
    FAutomatic = false;
  else if (FAutomaticMinimum)
    FAutomatic = true;
}

// Mirror of SetAutomaticMaximum, with the maximum's flag deciding whether FAutomatic may become
// true again.
void TChartAxis::SetAutomaticMinimum(bool Value) {
  Change(FAutomaticMinimum, Value);
  if (!Value)
    FAutomatic = false;
  else if (FAutomaticMaximum)
    FAutomatic = true;
}

void TChartAxis::SetIncrement(double Value) {
  // Written as a negated comparison so that NaN is refused along with negative numbers; zero is
  // accepted.
  if (!(Value >= 0)) throw AxisException(PlotConst::MsgAxisIncrementPositive);
  Change(FIncrement, Value);
}

void TChartAxis::SetInverted(bool Value) { Change(FInverted, Value); }

void TChartAxis::SetHorizontal(bool Value) { Change(FHorizontal, Value); }

void TChartAxis::SetLabelsSeparation(int32_t Value) {
  if (Value < 0) throw AxisException(PlotConst::MsgAxisLabelSep);
  Change(FLabelsSeparation, Value);
}

void TChartAxis::SetLogarithmicBase(double Value) {
  // A base of 1 has a logarithm of zero, which cannot serve as a divisor when changing base. The
  // negated test also refuses NaN; bases between 0 and 1 pass.
  if (Value == 1 || !(Value > 0)) throw AxisException(PlotConst::MsgAxisLogBase);
  Change(FLogarithmicBase, Value);
}

// The check is against the current maximum, so order matters when both ends move up: going from
// 0..10 to 20..30, set the maximum first, or 20 > 10 throws. Equal ends are allowed. While the
// chart loads the check is skipped, because the two values arrive one at a time.
void TChartAxis::SetMinimum(double Value) {
  if ((!FChart || !FChart->IsLoading()) && Value > FMaximum) throw AxisException(PlotConst::MsgAxisMinMax);
  Change(FMinimum, Value);
}

// The reverse order applies when moving down: from 0..10 to -30..-20 the minimum must be set
// first. SetMinMax takes both ends at once and avoids the question.
void TChartAxis::SetMaximum(double Value) {
  if ((!FChart || !FChart->IsLoading()) && Value < FMinimum) throw AxisException(PlotConst::MsgAxisMaxMin);
  Change(FMaximum, Value);
}

bool TChartAxis::IsDateTime() const { return FChart && FChart->AxisIsDateTime(*this); }

// Zoom is undone before anything else, even if the new value is then refused. The date check comes
// before the assignment, so a refused call leaves the axis's logarithmic flag and label settings
// unchanged.
void TChartAxis::SetLogarithmic(bool Value) {
  if (FChart) FChart->UndoZoom();
  if (Value && IsDateTime()) throw AxisException(PlotConst::MsgAxisDateTimeLog);
  // Must be worked out before Change overwrites the field; it decides at the end whether
  // OnAxisChange fires.
  const bool Changed = FLogarithmic != Value;
  Change(FLogarithmic, Value);
  // With LogLabelFormat set, the label settings are overwritten on every call, even when the value
  // is the same. Switching back off writes fixed values and does not bring back what the axis had
  // before.
  if (LogLabelFormat) {
    if (Value) {
      FLabelsExponent = true;
      FAxisValuesFormat = "0\"0\"e-0";
      FMinorTickCount = 8;
      FIncrement = 0;
    } else {
      FLabelsExponent = false;
      FAxisValuesFormat = "##0.###";
      FMinorTickCount = 1;
    }
  }
  // The range is recalculated once the flag and the increment hold their new values.
  if (Value) CalcAxisRange();
  if (Changed && OnAxisChange) OnAxisChange(this);
}

// Accepts the ends in either order: (9, 3) gives 3..9. Both ends stop being automatic.
void TChartAxis::SetMinMax(double Min, double Max) {
  FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
  if (Min > Max) std::swap(Min, Max);
  Change(FMinimum, Min);
  Change(FMaximum, Max);
  // Keeps the span from being zero: (5, 5) becomes 5 to 5.0000000001.
  if (FMaximum - FMinimum < 1e-10) FMaximum = FMinimum + 1e-10;
}

// The limit check asks only whether data remains beyond the current edge; the offset is not
// shortened to fit. With a range of 0..10 and data up to 12, an offset of 5 is accepted and gives
// 5..15. A zero offset is refused when limits are checked, and without a chart there is no check.
void TChartAxis::Scroll(double Offset, bool CheckLimits) {
  if (CheckLimits && FChart) {
    const bool Ok = (Offset > 0 && FChart->AxisMaxValue(*this) > FMaximum) ||
                    (Offset < 0 && FChart->AxisMinValue(*this) < FMinimum);
    if (!Ok) return;
  }
  // A scrolled range is a fixed one, so all three automatic flags go off before both ends move by
  // the same amount, which keeps the span.
  FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
  FMaximum += Offset;
  FMinimum += Offset;
  Repaint();
}

// The position left unsaved depends on the side: 100 for an axis on the other side, about 0 for
// the rest. So 100 is stored for a normal axis but not for one on the other side, where 50 would
// be.
bool TChartAxis::IsZPositionStored() const {
  // A depth axis starts in front whichever side it labels.
  if (DepthAxisFlag || !FOtherSide) return FZPosition > 0.011;
  return FZPosition != 100;
}

// The range is recalculated first, so OnAxisChange listeners read the new limits.
void TChartAxis::RecalcAndNotify() {
  CalcAxisRange();
  Repaint();
  if (OnAxisChange) OnAxisChange(this);
}

// Takes a text snapshot of the axis as it is at this moment; later changes do not alter it.
void TChartAxis::StoreDefaultText() { AxisDefaultText = PlotEngine::AxisToText(*this); }

// ---- label items ----------------------------------------------------------------

KV_CLASS_IMPL(TAxisItem, TPlotCustomShape) {
  c.Property("Text", &TAxisItem::GetText, &TAxisItem::SetText);
  c.Property("Value", &TAxisItem::GetValue, &TAxisItem::SetValue);
}

// The default and the actual transparency are set together so that a new item starts out at its
// own default.
TAxisItem::TAxisItem(TChartAxis* Axis) : FAxis(Axis) {
  DefaultTransparent = true;
  SetTransparent(true);
}

void TAxisItem::Repaint() {
  if (FAxis && FAxis->ParentChart()) FAxis->ParentChart()->Invalidate();
}

TAxisItems::TAxisItems(TChartAxis* Axis) : FAxis(Axis), FFormat(std::make_unique<TPlotShape>()) {
  FFormat->DefaultTransparent = true;
  FFormat->SetTransparent(true);
}

TAxisItems::~TAxisItems() = default;

// The list owns the item. The returned pointer stays valid while the list grows, since the vector
// moves only the owning pointers, but Clear and Assign destroy the item behind it.
TAxisItem* TAxisItems::Add(double Value) {
  FItems.push_back(std::make_unique<TAxisItem>(FAxis));
  FItems.back()->SetValue(Value);
  return FItems.back().get();
}

TAxisItem* TAxisItems::Add(double Value, const std::string& Text) {
  TAxisItem* Item = Add(Value);
  Item->SetText(Text);
  return Item;
}

TAxisItem* TAxisItems::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw ChartException("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)].get();
}

void TAxisItems::Clear() {
  FItems.clear();
  if (FAxis && FAxis->ParentChart()) FAxis->ParentChart()->Invalidate();
}

// The format is copied whole, but each item passes on only its value and text, not its own shape
// settings. Other must be a different list, because this one is emptied before the loop reads.
void TAxisItems::Assign(const TAxisItems& Other) {
  FFormat->Assign(Other.FFormat.get());
  Clear();
  for (const auto& Item : Other.FItems) Add(Item->GetValue(), Item->GetText());
}

// ---- the axes list ----------------------------------------------------------

TChartAxis* TChartAxes::Items(int32_t Index) const {
  if (Index < 0 || Index >= Count()) throw ChartException("List index out of bounds (" + std::to_string(Index) + ")");
  return FItems[static_cast<size_t>(Index)];
}

// Removing an axis that is not in the list does nothing. The list holds plain pointers, so the
// axis itself is not deleted here.
void TChartAxes::Remove(TChartAxis* Axis) { std::erase(FItems, Axis); }

// The pointers are moved to a local vector first, because each axis removes itself from this list
// as it is freed, which would otherwise change the vector during the loop.
void TChartAxes::Clear() {
  std::vector<TChartAxis*> Axes;
  Axes.swap(FItems);
  for (TChartAxis* Axis : Axes) Axis->Free();
}

// Draws at the pixel positions already held in TickPixels and calculates none, so the ticks must
// have been worked out beforehand; with an empty list no line appears.
void TChartAxis::DrawGridOnly() {
  TCanvas3D* c = FChart ? FChart->GetCanvas() : nullptr;
  if (!c || !FGrid->GetVisible()) return;
  // A transparent background leaves the gaps of a dotted or dashed pen unfilled, so what lies
  // behind the grid shows through. The mode is set to OPAQUE at the end, whatever it was before.
  c->SetBackMode(TRANSPARENT);
  c->Brush->SetStyle(bsClear);
  const TColor color = FGrid->GetColor();
  // A grid pen left at clDefault is drawn in mid grey; the pen's own colour setting is not
  // changed.
  c->UsePenColor(*FGrid, color == clDefault ? TColor(0x808080) : color);
  for (int32_t p : TickPixels) DrawGridAt(*c, p);
  c->SetBackMode(OPAQUE);
}
