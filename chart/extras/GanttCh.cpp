// The Gantt series.
#include "chart/extras/GanttCh.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "platform/rtl/SysUtils.h"

KV_CLASS_IMPL(TGanttSeries, TPointSeries) {
  // Construction colours each point: only a series that colours them all alike says so.
  c.Property("ColorEachPoint", &TGanttSeries::GetColorEachPoint, &TGanttSeries::SetColorEachPoint).Default(true);
  c.Editor("TGanttSeriesEditor");
  using S = TGanttSeries;
  c.Property("ConnectingPen", &S::ConnectingPen);
  c.Property("EndValues", &S::EndValues);
  c.Property("NextTask", &S::NextTask);
  c.Property("StartValues", &S::StartValues);
}

TGanttSeries::TGanttSeries(TComponent* Owner) : TPointSeries(Owner) {
  SetHorizontal();
  SetClickableLine(false);
  XValues()->SetName("Start");
  XValues()->SetDefaultDateTime(true);
  // The two extra lists are created with the series as their owner and join its value lists, so
  // each appended task also gets an end and a link.
  FEndValues = new TChartValueList(this, "End");
  FEndValues->SetDefaultDateTime(true);
  FNextTask = new TChartValueList(this, "NextTask");
  // The staged value is what the next appended task receives; -1 means that no task follows it.
  FNextTask->TempValue = -1;
  SetColorEachPoint(true);
  Pointer()->SetStyle(TSeriesPointerStyle::psRectangle);
}

void TGanttSeries::Assign(const TPersistent* Source) {
  if (const auto* s = dynamic_cast<const TGanttSeries*>(Source)) SetConnectingPen(s->ConnectingPen());
  TPointSeries::Assign(Source);
}

void TGanttSeries::SetEndValues(const TChartValueList* Value) {
  AssignValueList(FEndValues, Value);
}

void TGanttSeries::SetNextTask(const TChartValueList* Value) {
  AssignValueList(FNextTask, Value);
}

// Only another Gantt series has the end and link lists this one needs, so other series are
// refused, as is a null component. The inherited conditions apply as well.
bool TGanttSeries::AcceptsDataSource(TComponent* Component) const {
  return dynamic_cast<TGanttSeries*>(Component) != nullptr && TPointSeries::AcceptsDataSource(Component);
}

int32_t TGanttSeries::AppendPoint(double X, double Y, const std::string& Label, TColor Colour) {
  // A new task follows none, unless a value was staged for it (a chart file
  // being read stages the stored link): the default is staged again after
  // every append, so a stored link is never overwritten.
  const int32_t index = TPointSeries::AppendPoint(X, Y, Label, Colour);
  FNextTask->TempValue = -1;
  return index;
}

int32_t TGanttSeries::AddGanttColor(double Start, double End, double Y, const std::string& Label, TColor Colour) {
  // The end has to be staged before the append, which moves it into the new task's entry. Staged
  // afterwards, it would go to the task added next.
  FEndValues->TempValue = End;
  return AppendPoint(Start, Y, Label, Colour);
}

void TGanttSeries::SortByMandatory() {
  // The rows are the tasks' own: only the starts are put in order.
  if (XValues()->GetOrder() != loNone) XValues()->Sort();
  Repaint();
}

// The inherited result covers the starts only. A task from 10 to 25 needs the axis to reach 25, so
// the largest end counts too; an empty series keeps the inherited value.
double TGanttSeries::LargestX() {
  const double v = TPointSeries::LargestX();
  return Count() > 0 ? std::max(v, FEndValues->MaxValue()) : v;
}

void TGanttSeries::DrawPoint(int32_t Index) {
  TSeriesPointer& p = *Pointer();
  if (!p.GetVisible() || !FParentChart) return;
  TCanvas3D& c = ChartCanvas();
  const TColor colour = ValueColor(Index);
  p.PrepareCanvas(c, colour);
  const int32_t x0 = PointPixelX(Index), x1 = XValueToPixel(FEndValues->GetValue(Index));
  // The symbol is placed by its centre and half its width. A bar from pixel 100 to 161 gets half =
  // 30 and its centre at 130; the integer division drops the odd pixel.
  const int32_t half = (x1 - x0) / 2, y = PointPixelY(Index);
  p.DrawPointer(c, Chart3D(), x0 + half, y, half, p.GetVertSize(), colour, PointerStyleOf(Index));

  TChartPen& pen = *ConnectingPen();
  // The bar is already drawn at this point, so hiding the pen removes only the connecting line.
  if (!pen.GetVisible()) return;
  const double next = std::nearbyint(FNextTask->GetValue(Index));
  // Written as a negated range so that NaN fails it too. It has to come before the cast, which is
  // undefined for values an int32_t cannot hold. A link of -1 ends here.
  if (!(next >= 0 && next < Count())) return;
  const int32_t n = static_cast<int32_t>(next);
  // The elbow turns halfway between this bar's end and the next bar's start. With the end at 160
  // and the next start at 200 it runs level to 180, changes rows there and goes on to 200.
  const int32_t xn = PointPixelX(n), yn = PointPixelY(n), m = x1 + (xn - x1) / 2;
  c.UsePen(pen);
  c.Brush->SetStyle(bsClear);
  const TPoint elbow[4] = {TPoint(x1, y), TPoint(m, y), TPoint(m, yn), TPoint(xn, yn)};
  if (Chart3D())
    c.PolylineAtDepth(elbow, MiddleZ);
  else
    c.Polyline(elbow);
}

void TGanttSeries::PaintMark(int32_t Index, const std::string& Text, TSeriesMarkPosition& Position) {
  // The mark sits over the middle of the bar.
  const int32_t dx = (XValueToPixel(FEndValues->GetValue(Index)) - Position.ArrowTip.X) / 2;
  const int32_t dy = Position.Height / 2;
  Position.TopLeft.X += dx, Position.TopLeft.Y += dy;
  // The text box and both arrow ends move by the same distance, so the mark keeps its shape. With
  // the arrow tip at 100 and the task's end at 160 the shift is 30 pixels.
  Position.ArrowTip.X += dx, Position.ArrowTip.Y += dy;
  Position.ArrowTail.X += dx, Position.ArrowTail.Y += dy;
  TPointSeries::PaintMark(Index, Text, Position);
}

bool TGanttSeries::ClickedPointer(int32_t ValueIndex, int32_t PointX, int32_t PointY, int32_t MouseX,
                                  int32_t MouseY) {
  const int32_t x1 = XValueToPixel(FEndValues->GetValue(ValueIndex));
  // A task may end before it starts, so the two edges are put in order first. The vertical test is
  // strict: a size of 3 accepts up to 2 pixels above or below the row.
  return MouseX >= std::min(PointX, x1) && MouseX <= std::max(PointX, x1) &&
         std::abs(MouseY - PointY) < Pointer()->GetVertSize();
}

int32_t TGanttSeries::AddSampleValues(int32_t N, bool /*OnlyMandatory*/) {
  static const char* const kTasks[] = {"Design",    "Prototyping", "Development", "Sales",       "Marketing",
                                       "Testing",   "Manufac.",    "Debugging",   "New Version", "Banking"};
  const double today = SysUtils::Date();
  // k is the last index, so at most N tasks are added. With N = 0 it is -1, the loop does not run
  // and the result is -1.
  const int32_t k = std::min(N - 1, RandomValue(20) + 10);
  int32_t last = -1;
  for (int32_t i = 0; i <= k; ++i) {
    // The random part can exceed the step of 3 days, so a task may start before the one added
    // ahead of it and be inserted in the middle of the list.
    const double start = today + 3 * i + RandomValue(5);
    const double end = start + 9 + RandomValue(16);
    last = AddGantt(start, end, i % 10, kTasks[i % 10]);
    // The new task went in by its start: links behind it move up one.
    for (int32_t t = 0; t < Count(); ++t)
      if (t != last && FNextTask->GetValue(t) >= last) FNextTask->StoreValue(t, FNextTask->GetValue(t) + 1);
    // The first unlinked task that ended before this start gets the new one as its follower. This
    // has to come after the shift above, which would otherwise raise the fresh link from last to
    // last + 1.
    for (int32_t t = 0; t < Count(); ++t)
      if (t != last && FNextTask->GetValue(t) == -1 && FEndValues->GetValue(t) < start) {
        FNextTask->StoreValue(t, last);
        break;
      }
  }
  return last;
}

void TGanttSeries::PrepareForGallery(bool Enabled) {
  TPointSeries::PrepareForGallery(Enabled);
  SetColorEachPoint(Enabled);
  Pointer()->SetVertSize(3);
  Pointer()->Gradient()->SetVisible(true);
}

namespace GanttCh {

namespace {
const std::string kGantt = "Gantt", kStandard = "Standard";
}  // namespace

void Initialization() {
  // The type is added only if it is not yet registered, so repeated calls leave a single entry.
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TGanttSeries::StaticClass()))
    Chart::AddSeriesType(TGanttSeries::StaticClass(), &kGantt, &kStandard, 1);
}

}  // namespace GanttCh
