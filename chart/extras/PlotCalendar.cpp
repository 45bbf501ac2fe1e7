/*
 * Draws one month of a calendar and turns mouse clicks into date changes, with a single stored
 * date deciding the month, the layout and the highlighted day. DrawPoints and DateAt both work
 * from HeaderRows, Rows and DayOneColumn, so a click resolves to the day painted there; a change
 * to one must be matched in the other. Day clicks, the month menu and the two buttons all end in
 * SetDate, which checks the range, consults OnChange and repaints. The mouse listener and the
 * buttons belong to the current chart: SetParentChart renews them, and BeforeDestruction releases
 * them while the series is still whole.
 */
#include "chart/extras/PlotCalendar.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/extras/ChartWindow.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/rtl/LocaleWeek.h"
#include "platform/rtl/SysUtils.h"
#include "platform/ui/Buttons.h"
#include "platform/ui/Menus.h"
#include "platform/ui/UserSeam.h"

// ============================================================================
// Cells
// ============================================================================

KV_CLASS_IMPL(TCalendarCell, TPlotShape) {}

// The cell starts with the series' current chart as its parent, or none if there is no series or
// no chart yet. SetParentChart passes the chart on later.
TCalendarCell::TCalendarCell(TCalendarSeries* Series)
    : TPlotShape(Series ? dynamic_cast<TCustomPlotPanel*>(Series->GetParentChart()) : nullptr), FSeries(Series) {}

// A cell is only part of the picture, so a change to it redraws the whole series. A cell without a
// series falls back on the plain shape's repaint.
void TCalendarCell::Repaint() {
  if (FSeries)
    FSeries->Repaint();
  else
    TPlotShape::Repaint();
}

KV_CLASS_IMPL(TCalendarCellUpper, TCalendarCell) {
  c.Property("Format", &TCalendarCellUpper::GetFormat, &TCalendarCellUpper::SetFormat);
  c.Property("UpperCase", &TCalendarCellUpper::GetUpperCase, &TCalendarCellUpper::SetUpperCase).Default(false);
}

// The two fields are copied directly, not through the setters, so they cause no repaint of their
// own here. A source of another class leaves both as they are and is handed to the inherited
// Assign.
void TCalendarCellUpper::Assign(const TPersistent* Source) {
  if (auto* s = dynamic_cast<const TCalendarCellUpper*>(Source)) {
    FFormat = s->FFormat;
    FUpperCase = s->FUpperCase;
  }
  TCalendarCell::Assign(Source);
}

void TCalendarCellUpper::SetFormat(const std::string& Value) {
  if (FFormat == Value) return;
  FFormat = Value;
  Repaint();
}

void TCalendarCellUpper::SetUpperCase(bool Value) {
  if (FUpperCase == Value) return;
  FUpperCase = Value;
  Repaint();
}

std::string TCalendarCellUpper::Text(TDateTime Date) const {
  const std::string text = SysUtils::FormatDateTime(FFormat, Date);
  return FUpperCase ? SysUtils::AnsiUpperCase(text) : text;
}

// ============================================================================
// Series
// ============================================================================

class TCalendarSeries::TListener : public ChartEventListener {
public:
  explicit TListener(TCalendarSeries* Series) : FSeries(Series) {}
  // Other event types fail the cast and are ignored, as are other buttons and clicks on an
  // inactive series.
  void PlotEvent(TPlotEvent& Event) override {
    auto* mouse = dynamic_cast<TPlotMouseEvent*>(&Event);
    if (mouse && mouse->Event == 0 && mouse->Button == TMouseButton::mbLeft && FSeries->GetActive())
      FSeries->Click(mouse->X, mouse->Y);
  }

private:
  TCalendarSeries* FSeries;
};

KV_CLASS_IMPL(TCalendarSeries, TChartSeries) {
  c.Property("Pen", &TCalendarSeries::Pen);
  // A calendar starts out of the legend.
  c.Property("ShowInLegend", &TCalendarSeries::GetShowInLegend, &TCalendarSeries::SetShowInLegend).Default(false);
  c.Editor("TCalendarSeriesEditor");
  c.Property("Date", &TCalendarSeries::GetDate, &TCalendarSeries::SetDate);
  c.Property("Days", &TCalendarSeries::Days);
  c.Property("Months", &TCalendarSeries::Months);
  c.Property("NextButtonVisible", &TCalendarSeries::GetNextButtonVisible, &TCalendarSeries::SetNextButtonVisible)
      .Default(true);
  c.Property("PreviousButtonVisible", &TCalendarSeries::GetPreviousButtonVisible,
             &TCalendarSeries::SetPreviousButtonVisible)
      .Default(true);
  c.Property("Sunday", &TCalendarSeries::Sunday);
  c.Property("Today", &TCalendarSeries::Today);
  c.Property("Trailing", &TCalendarSeries::Trailing);
  c.Property("WeekDays", &TCalendarSeries::WeekDays);
}

TCalendarSeries::TCalendarSeries(TComponent* Owner)
    : TChartSeries(Owner),
      FDays(std::make_unique<TCalendarCell>(this)),
      FToday(std::make_unique<TCalendarCell>(this)),
      FSunday(std::make_unique<TCalendarCell>(this)),
      FTrailing(std::make_unique<TCalendarCell>(this)),
      FMonths(std::make_unique<TCalendarCellUpper>(this)),
      FWeekDays(std::make_unique<TCalendarCellUpper>(this)),
      FListener(std::make_unique<TListener>(this)) {
  // The initial date is the current day. It stays fixed until SetDate changes it, so the Today
  // look marks the chosen date and does not follow the clock.
  FDate = SysUtils::Date();
  FDays->SetTransparent(true);
  FToday->Shadow()->SetSize(0);
  FToday->SetColor(0xFF0000);
  FToday->Font()->SetColor(clWhite);
  FSunday->Shadow()->SetSize(0);
  FSunday->SetColor(0x0000FF);
  FSunday->Font()->SetColor(clWhite);
  FTrailing->SetTransparent(true);
  FTrailing->Font()->SetColor(0x808080);
  FMonths->SetTransparent(true);
  FMonths->SetFormat("mmmm, yyyy");
  FWeekDays->Pen()->SetVisible(false);
  FWeekDays->SetFormat("ddd");
  FirstDayOfWeek = SysUtils::LocaleFirstDayOfWeek();
  SetShowInLegend(false);
  // One null point, always in the visible range, so that the chart's draw
  // cycle reaches the series.
  LimitToVisiblePoints = false;
  AddNull();
}

TCalendarSeries::~TCalendarSeries() {
  // BeforeDestruction may already have freed the buttons; the pointers are null by then, so this
  // second call does nothing. The menu is freed only here.
  FreeButtons();
  FreeMenu();
}

// The chart holds a bare pointer to the listener, which in turn points to this series, so it must
// be removed before either is gone.
void TCalendarSeries::BeforeDestruction() {
  if (FListening) FListening->RemoveListener(FListener.get());
  FListening = nullptr;
  FreeButtons();
  TChartSeries::BeforeDestruction();
}

// The listener leaves the old chart before the inherited call changes the parent. A series being
// destroyed stops after that, so no new buttons or listener are made for it. With a null chart the
// cells lose their parent and the buttons are freed without replacement.
void TCalendarSeries::SetParentChart(TSeriesChart* Value) {
  if (FListening) FListening->RemoveListener(FListener.get());
  FListening = nullptr;
  TChartSeries::SetParentChart(Value);
  if (Destroying()) return;
  auto* panel = dynamic_cast<TCustomPlotPanel*>(Value);
  for (TCalendarCell* c : {FDays.get(), FToday.get(), FSunday.get(), FTrailing.get()}) c->SetParent(panel);
  FMonths->SetParent(panel);
  FWeekDays->SetParent(panel);
  FreeButtons();
  if (panel) {
    panel->AddListener(FListener.get());
    FListening = panel;
    MakeButtons();
  }
}

void TCalendarSeries::FreeMenu() {
  if (FMenu) FMenu->Free();
  FMenu = nullptr;
}

// Both pointers are cleared after freeing, which makes repeated calls harmless and lets
// ShowButtons skip missing buttons.
void TCalendarSeries::FreeButtons() {
  if (FNext) FNext->Free();
  if (FPrevious) FPrevious->Free();
  FNext = FPrevious = nullptr;
}

// Without a window for the chart no buttons are made, and the pointers stay null. The click
// handlers capture this series, so the buttons must not outlive it.
void TCalendarSeries::MakeButtons() {
  TPlotPanelControl* window = ChartWindowOf(dynamic_cast<TCustomPlotPanel*>(GetParentChart()));
  if (!window) return;
  const auto make = [&](const char* Caption, int Left, int Step) {
    auto* b = Create<TSpeedButton>(nullptr);
    b->Flat = true;
    b->SetCaption(Caption);
    b->SetBounds(Left, 6, 23, 22);
    b->SetParent(window);
    b->OnClick = [this, Step](TObject*) { StepMonths(Step); };
    return b;
  };
  // The next button sits to the right of the previous one: that one starts at 6 and is 23 wide, so
  // it ends at 29 and this one starts at 30.
  FNext = make(">", 30, 1);
  FPrevious = make("<", 6, -1);
  ShowButtons();
}

// A button shows only if the series is active and its own flag is set. The flags survive
// deactivation, so reactivating the series brings back the same buttons.
void TCalendarSeries::ShowButtons() {
  if (FNext) FNext->SetVisible(GetActive() && FNextVisible);
  if (FPrevious) FPrevious->SetVisible(GetActive() && FPreviousVisible);
}

void TCalendarSeries::SetActive(bool Value) {
  TChartSeries::SetActive(Value);
  ShowButtons();
}

void TCalendarSeries::SetNextButtonVisible(bool Value) {
  FNextVisible = Value;
  ShowButtons();
}

void TCalendarSeries::SetPreviousButtonVisible(bool Value) {
  FPreviousVisible = Value;
  ShowButtons();
}

// Small fonts and hidden title, trailing days and buttons make the calendar fit a thumbnail. These
// settings are made whatever Enabled says, and nothing here restores them.
void TCalendarSeries::PrepareForGallery(bool Enabled) {
  TChartSeries::PrepareForGallery(Enabled);
  Pen()->SetVisible(false);
  FDays->Font()->SetSize(6);
  FSunday->Font()->SetSize(6);
  FToday->Font()->SetSize(6);
  FWeekDays->Font()->SetSize(5);
  FWeekDays->Shadow()->SetSize(0);
  FMonths->SetVisible(false);
  FTrailing->SetVisible(false);
  SetNextButtonVisible(false);
  SetPreviousButtonVisible(false);
}

void TCalendarSeries::SetDate(TDateTime Value) {
  // Only dates of the years 1 to 9999 can be shown (a damaged file may hold anything).
  if (!(Value >= -693593.0 && Value < 2958466.0)) return;
  // The handler gets the value by reference and may replace it, so the next line repeats both
  // tests: a date moved out of range is dropped, and one set back to the current date causes no
  // repaint.
  if (OnChange && Value != FDate) OnChange(this, Value);
  if (Value == FDate || !(Value >= -693593.0 && Value < 2958466.0)) return;
  FDate = Value;
  Repaint();
}

// ---- geometry ---------------------------------------------------------------

int32_t TCalendarSeries::HeaderRows() const {
  return (FMonths->GetVisible() ? 1 : 0) + (FWeekDays->GetVisible() ? 1 : 0);
}

// Six week rows are enough for any month: at worst day 1 is in column 7, and 6 blank cells plus 31
// days make 37 of the 42 cells.
int32_t TCalendarSeries::Rows() const { return 6 + HeaderRows(); }

// C counts column boundaries from 0 to 7. With an axis from pixel 10 to 150, C = 1 gives 10 + 140
// / 7 = 30, and 3.5 gives the middle, 80. Without an axis the result is 0.
int32_t TCalendarSeries::ColumnX(double C) const {
  TChartAxis* a = GetHorizAxisRef();
  if (!a) return 0;
  return static_cast<int32_t>(std::nearbyint(a->StartPixel + (a->EndPixel - a->StartPixel) * C / 7));
}

// The top is the smaller of the two axis ends, so rows run downwards whichever way the axis
// points. With a top of 0, a size of 160 and 8 rows, R = 2 gives 40.
int32_t TCalendarSeries::RowY(double R) const {
  TChartAxis* a = GetVertAxisRef();
  if (!a) return 0;
  const int32_t top = std::min(a->StartPixel, a->EndPixel), size = std::abs(a->EndPixel - a->StartPixel);
  return static_cast<int32_t>(std::nearbyint(top + size * R / Rows()));
}

// The rectangle lies one pixel inside its boundaries, leaving room for the grid lines: between
// boundaries 10 and 30 it runs from 11 to 29.
TRect TCalendarSeries::CellRect(int32_t Column, int32_t Row) const {
  return TRect(ColumnX(Column - 1) + 1, RowY(Row - 1) + 1, ColumnX(Column) - 1, RowY(Row) - 1);
}

int32_t TCalendarSeries::DayOneColumn() const {
  int y = 0, m = 0, d = 0;
  SysUtils::DecodeDate(FDate, y, m, d);
  const int sundayFirst = SysUtils::DayOfWeek(SysUtils::EncodeDate(y, m, 1));  // 1 = Sunday
  const int w = sundayFirst == 1 ? 7 : sundayFirst - 1;                          // 1 = Monday .. 7 = Sunday
  // Adding 6 keeps the sum from going negative before the remainder is taken. For a month starting
  // on Wednesday w is 3: with weeks from Monday (0) this gives 9 % 7 + 1 = 3, with weeks from
  // Sunday (6) it gives 3 % 7 + 1 = 4.
  return (w - FirstDayOfWeek + 6) % 7 + 1;
}

// ---- drawing ----------------------------------------------------------------

void TCalendarSeries::DrawText(TCalendarCell& Cell, double Column, double Row, const std::string& Text) {
  TCanvas3D* canvas = GetParentChart() ? GetParentChart()->GetCanvas() : nullptr;
  if (!canvas) return;
  canvas->UseFont(*Cell.Font());
  canvas->SetTextAlign(TA_CENTER);
  canvas->SetBackMode(TRANSPARENT);
  // The text is centred on the point: horizontally by the alignment set above, vertically by
  // moving up half the font height.
  canvas->TextOut(ColumnX(Column), RowY(Row) - canvas->FontHeight() / 2, Text);
}

void TCalendarSeries::DrawCell(TCalendarCell& Cell, int32_t Column, int32_t Row, const std::string& Text) {
  TRect r = CellRect(Column, Row);
  const int32_t hs = Cell.Shadow() ? Cell.Shadow()->GetHorizSize() : 0;
  const int32_t vs = Cell.Shadow() ? Cell.Shadow()->GetVertSize() : 0;
  // The shadow's size is taken off the right and bottom so that cell and shadow together stay
  // within the cell's area. The text is still centred on the full cell.
  r.Bottom = r.Bottom + 1 - vs;
  r.Right = r.Right + 1 - hs;
  Cell.DrawRectRotated(r, 0, StartZ);
  DrawText(Cell, Column - 0.5, Row - 0.5, Text);
}

void TCalendarSeries::DrawPoints() {
  TCanvas3D* canvas = GetParentChart() ? GetParentChart()->GetCanvas() : nullptr;
  if (!canvas || !GetHorizAxisRef() || !GetVertAxisRef()) return;
  int year = 0, month = 0, day = 0;
  SysUtils::DecodeDate(FDate, year, month, day);
  if (FWeekDays->GetVisible()) {
    const int32_t row = FMonths->GetVisible() ? 2 : 1;
    // January 1899 began on a Sunday, so its day 2 is a Monday. With FirstDayOfWeek 0 the first
    // column formats day 2, Monday; with 6 it formats day 8, a Sunday.
    for (int32_t c = 1; c <= 7; ++c)
      DrawCell(*FWeekDays, c, row, FWeekDays->Text(SysUtils::EncodeDate(1899, 1, c + FirstDayOfWeek + 1)));
  }
  if (FMonths->GetVisible()) {
    TRect r(ColumnX(0) + 1, RowY(0) + 1, ColumnX(7) - 1, RowY(1) - 1);
    // Kept before the shadow is taken off, so Click accepts the whole title area, shadow included.
    TitleBounds = r;
    if (FMonths->Shadow()) {
      r.Bottom = r.Bottom + 1 - FMonths->Shadow()->GetVertSize();
      r.Right = r.Right + 1 - FMonths->Shadow()->GetHorizSize();
    }
    FMonths->DrawRectRotated(r, 0, StartZ);
    DrawText(*FMonths, 3.5, 0.5, FMonths->Text(FDate));
  } else {
    // An empty rectangle keeps Click from matching a title that is no longer drawn.
    TitleBounds = TRect(0, 0, 0, 0);
  }
  const int32_t first = DayOneColumn(), firstRow = FirstWeekRow(), rows = Rows();
  const int prevYear = month == 1 ? year - 1 : year, prevMonth = month == 1 ? 12 : month - 1;
  const int prevDays = SysUtils::DaysInAMonth(prevYear, prevMonth), days = SysUtils::DaysInAMonth(year, month);
  if (FTrailing->GetVisible())
    for (int32_t c = 1; c < first; ++c) DrawCell(*FTrailing, c, firstRow, std::to_string(prevDays - (first - 1) + c));
  // The counter runs on through the month and into the trailing days. If day 1 is in column 3 it
  // starts at 2; day 5 has cell 6, column 7, and day 6 has cell 7, which is column 1 of the next
  // row.
  int32_t cell = first - 1;  // cells from the first week row's first column
  for (int d = 1; d <= days; ++d, ++cell) {
    const int32_t c = cell % 7 + 1, r = firstRow + cell / 7;
    TCalendarCell* look = FDays.get();
    // The chosen day comes first, so it keeps its look even on a Sunday. When Today is hidden,
    // that day is drawn like its neighbours.
    if (d == day && FToday->GetVisible())
      look = FToday.get();
    else if (SysUtils::DayOfWeek(SysUtils::EncodeDate(year, month, d)) == 1)
      look = FSunday.get();
    DrawCell(*look, c, r, std::to_string(d));
  }
  // The next month's days fill the grid from the cell after the last day to the end of the last
  // row, numbered from 1.
  if (FTrailing->GetVisible())
    for (int next = 1; firstRow + cell / 7 <= rows; ++next, ++cell)
      DrawCell(*FTrailing, cell % 7 + 1, firstRow + cell / 7, std::to_string(next));
  if (Pen()->GetVisible()) {
    canvas->UsePen(*Pen());
    TChartAxis* v = GetVertAxisRef();
    // The grid starts below the header rows, so title and weekday names get no lines between their
    // cells.
    const int32_t bottom = std::max(v->StartPixel, v->EndPixel), h = HeaderRows();
    for (int32_t c = 0; c <= 7; ++c) canvas->VertLine(ColumnX(c), RowY(h), bottom);
    for (int32_t r = h; r <= rows; ++r) canvas->HorizLine(ColumnX(0), ColumnX(7), RowY(r));
  }
}

// ---- mouse ------------------------------------------------------------------

int32_t TCalendarSeries::PointAtPixel(int32_t X, int32_t Y) {
  TChartAxis* h = GetHorizAxisRef();
  TChartAxis* v = GetVertAxisRef();
  // The series has one point, so a hit anywhere in the week rows is index 0 and everything else,
  // headers included, is -1.
  if (!GetActive() || !h || !v) return -1;
  const int32_t left = std::min(h->StartPixel, h->EndPixel), right = std::max(h->StartPixel, h->EndPixel);
  const int32_t bottom = std::max(v->StartPixel, v->EndPixel);
  return X >= left && X <= right && Y >= RowY(HeaderRows()) && Y <= bottom ? 0 : -1;
}

bool TCalendarSeries::DateAt(int32_t X, int32_t Y, TDateTime& Value) const {
  TChartAxis* h = GetHorizAxisRef();
  TChartAxis* v = GetVertAxisRef();
  if (!h || !v) return false;
  const double hSize = h->EndPixel - h->StartPixel;
  const double vSize = std::abs(v->EndPixel - v->StartPixel);
  const int32_t top = std::min(v->StartPixel, v->EndPixel), rows = Rows();
  // The width is signed, unlike the height, so a horizontal axis running right to left gives no
  // date. The test also guards the divisions below.
  if (hSize <= 0 || vSize <= 0) return false;
  // The right and bottom edges belong to the last column and row.
  const int32_t column = std::min(7, static_cast<int32_t>(std::trunc((X - h->StartPixel) / (hSize / 7))) + 1);
  const int32_t row = std::min(rows, static_cast<int32_t>(std::trunc((Y - top) / (vSize / rows))) + 1);
  const int32_t firstRow = FirstWeekRow(), first = DayOneColumn();
  if (column < 1 || row < firstRow) return false;
  int year = 0, month = 0, day = 0;
  SysUtils::DecodeDate(FDate, year, month, day);
  // The fraction of the current date is added to each result, so choosing another day does not
  // reset it.
  const double time = FDate - std::floor(FDate);
  const int days = SysUtils::DaysInAMonth(year, month);
  if (row == firstRow && column < first) {
    if (!FTrailing->GetVisible()) return false;
    // The month before January is December of the year before.
    const int py = month == 1 ? year - 1 : year, pm = month == 1 ? 12 : month - 1;
    // The same numbering as in DrawPoints: with 30 days in the previous month and day 1 in column
    // 3, column 1 gives 30 - 3 + 1 + 1 = 29.
    Value = SysUtils::EncodeDate(py, pm, SysUtils::DaysInAMonth(py, pm) - first + 1 + column) + time;
    return true;
  }
  // Counts on from day 1: with day 1 in column 3, column 1 of the second week gives 7 + 1 - 3 + 1
  // = 5 + 1 = 6. Results past the month's end belong to the next month, so 33 in a month of 31
  // days becomes day 2.
  const int d = (row - firstRow) * 7 + column - first + 1;
  if (d <= days) {
    Value = SysUtils::EncodeDate(year, month, d) + time;
    return true;
  }
  if (!FTrailing->GetVisible()) return false;
  const int ny = month == 12 ? year + 1 : year, nm = month == 12 ? 1 : month + 1;
  Value = SysUtils::EncodeDate(ny, nm, d - days) + time;
  return true;
}

void TCalendarSeries::Click(int32_t X, int32_t Y) {
  const TRect& t = TitleBounds;
  if (FMonths->GetVisible() && t.Right > t.Left && X >= t.Left && X <= t.Right && Y >= t.Top && Y <= t.Bottom) {
    // The menu is built on the first title click and reused. Each item keeps its own copy of m,
    // while the captured series must outlive the menu.
    if (!FMenu) {
      FMenu = Create<TPopupMenu>(nullptr);
      for (int m = 1; m <= 12; ++m) {
        auto* item = Create<TMenuItem>(FMenu);
        item->SetCaption(FormatSettings.LongMonthNames[m - 1]);
        item->OnClick = [this, m](TObject*) { ChooseMonth(m); };
        FMenu->Items()->Add(item);
      }
    }
    // Closing the menu without a choice returns null and leaves the date alone. Either way the
    // click ends here and is not tried as a day.
    if (TMenuItem* chosen = UserSeam::Current().PopupMenu(*FMenu, X, Y)) chosen->Click();
    return;
  }
  TDateTime value = 0;
  if (PointAtPixel(X, Y) == 0 && DateAt(X, Y, value)) SetDate(value);
}

void TCalendarSeries::ChooseMonth(int32_t M) {
  if (M < 1 || M > 12) return;
  int year = 0, month = 0, day = 0;
  SysUtils::DecodeDate(FDate, year, month, day);
  const double time = FDate - std::floor(FDate);
  // The day is clipped to the new month: from 31 January 2023, choosing month 2 gives 28 February.
  SetDate(SysUtils::EncodeDate(year, M, std::min(day, SysUtils::DaysInAMonth(year, M))) + time);
}

void TCalendarSeries::StepMonths(int32_t Months) {
  int year = 0, month = 0, day = 0;
  SysUtils::DecodeDate(FDate, year, month, day);
  const double time = FDate - std::floor(FDate);
  // Months are counted in one running number so that years carry over by themselves. December 2023
  // plus 1 is 2023 * 12 + 11 + 1 = 24288, which splits into year 2024 and month 1. A clipped day
  // is not remembered: 31 January, stepped twice in 2023, becomes 28 March.
  int total = year * 12 + (month - 1) + Months;
  const int y = total / 12, m = total % 12 + 1;
  if (y < 1 || y > 9999) return;
  SetDate(SysUtils::EncodeDate(y, m, std::min(day, SysUtils::DaysInAMonth(y, m))) + time);
}

namespace PlotCalendar {

namespace {
const std::string kCalendar = "Calendar", kOther = "Other";
}

// The type is looked up first, so calling this again does not register it twice.
void Initialization() {
  if (!Chart::SeriesTypes().TypeOfSeriesClass(TCalendarSeries::StaticClass()))
    Chart::AddSeriesType(TCalendarSeries::StaticClass(), &kCalendar, &kOther, 1);
}

void Finalization() { Chart::RemoveSeriesTypes({TCalendarSeries::StaticClass()}); }

}  // namespace PlotCalendar
