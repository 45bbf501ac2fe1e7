// The compression function.
#include "chart/extras/PlotCompressOHLC.h"

#include <algorithm>
#include <cmath>

#include "chart/engine/Chart.h"
#include "chart/extras/CandleCh.h"
#include "platform/rtl/SysUtils.h"

KV_CLASS_IMPL(TCompressFunction, TPlotFunction) {
  using F = TCompressFunction;
  c.Property("Compress", &F::GetCompress, &F::SetCompress)
      .Names({"ocDay", "ocWeek", "ocMonth", "ocBiMonth", "ocQuarter", "ocYear", "ocSecond", "ocTenSecond", "ocMinute",
              "ocTwoMinutes", "ocFiveMinutes", "ocTenMinutes", "ocFifteenMinutes", "ocTwentyMinutes", "ocHalfHour",
              "ocHour", "ocTwoHours", "ocThreeHour", "ocSixHour", "ocTwelveHour"})
      .Default(ocWeek);
  c.Editor("TCompressFuncEditor");
}

TCompressFunction::TCompressFunction(TComponent* Owner) : TPlotFunction(Owner) {
  AllowsPeriod = false;
  OneSourceOnly = true;
  FixedValueList = true;
}

// Setting the same period again skips the recalculation, which would rebuild every point of the
// result.
void TCompressFunction::SetCompress(TCompressionPeriod Value) {
  if (FCompress == Value) return;
  FCompress = Value;
  Recalculate();
}

// Keys are meant for comparing neighbouring points, not for identifying a period: May of two
// different years gives the same key.
int64_t TCompressFunction::PeriodKey(TCompressionPeriod Compress, double Date) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
  SysUtils::DecodeDate(Date, year, month, day);
  SysUtils::DecodeTime(Date, hour, minute, second, msec);
  switch (Compress) {
    case ocDay: {
      // The date part, as the date decoding takes it (dates beyond year 9999 decode as day 0).
      const double whole = std::trunc(Date);
      // The range test comes before the cast because converting a NaN, an infinity or a huge
      // number to an integer is undefined. Such dates share the key 0.
      return std::isfinite(whole) && std::fabs(whole) <= 3.0e6 ? static_cast<int64_t>(whole) : 0;
    }
    // Turns the numbering from Sunday = 1 into Monday = 1: Sunday gives 6 % 7 + 1 = 7, Monday
    // gives 7 % 7 + 1 = 1.
    case ocWeek: return (SysUtils::DayOfWeek(Date) + 5) % 7 + 1;  // 1 Monday .. 7 Sunday
    case ocMonth: return month;
    // Integer division pairs the months: January and February give 0, November and December give
    // 5.
    case ocBiMonth: return (month - 1) / 2;
    case ocQuarter: return (month - 1) / 3;
    case ocYear: return year;
    case ocSecond: return second;
    case ocTenSecond: return second / 10;
    case ocMinute: return minute;
    case ocTwoMinutes: return minute / 2;
    case ocFiveMinutes: return minute / 5;
    case ocTenMinutes: return minute / 10;
    // Minutes 30 to 44 give 2, so groups are aligned to the clock hour and not to the first point.
    case ocFifteenMinutes: return minute / 15;
    case ocTwentyMinutes: return minute / 20;
    case ocHalfHour: return minute / 30;
    case ocHour: return hour;
    case ocTwoHours: return hour / 2;
    case ocThreeHour: return hour / 3;
    case ocSixHour: return hour / 6;
    case ocTwelveHour: return hour / 12;
  }
  return 0;
}

// Rebuilds the parent series from the source in one pass, in the source's order. If the parent is
// not an open-high-low-close series, or an update is in progress, it returns before clearing, so
// existing points stay.
void TCompressFunction::AddPoints(TChartSeries* Source) {
  auto* result = dynamic_cast<TOHLCSeries*>(ParentSeries());
  if (Updating() || !Source || !result) return;
  result->Clear();
  auto* ohlc = dynamic_cast<TOHLCSeries*>(Source);
  const TChartValueList* values = ValueList(Source);
  const double rounded = std::nearbyint(GetPeriod());
  // A period that rounds to 1 or more selects groups of that many points: 2.6 becomes 3, and
  // points 0, 3 and 6 start groups. Otherwise 0 selects grouping by date. The cap bounds the value
  // before the cast.
  const int64_t n = rounded >= 1 ? static_cast<int64_t>(std::min(rounded, 2147483647.0)) : 0;
  int64_t previous = 0;
  for (int32_t i = 0; i < Source->Count(); ++i) {
    const double date = Source->XValues()->GetValue(i);
    // The date a new point starts with: the hook's, when it changed it.
    double grouping = date;
    // The first point must start a group whatever its key, since the merging code below needs an
    // existing result point.
    bool start = i == 0;
    if (n != 0) {
      start = start || i % n == 0;
    } else {
      if (OnGetDate) OnGetDate(this, Source, i, grouping);
      // The keys are components of the date that wrap around: a week ends
      // when the weekday falls back, any other period when its key changes.
      const int64_t key = PeriodKey(FCompress, grouping);
      // For weeks, Friday (5) followed by Monday (1) starts a group, while Monday followed by
      // Wednesday (3) continues it.
      start = start || (FCompress == ocWeek ? key < previous : key != previous);
      previous = key;
    }
    // A source with single values uses the same value for open, high, low and close; an
    // open-high-low-close source supplies its own four.
    const double v = ohlc ? 0 : values->GetValue(i);
    const double open = ohlc ? ohlc->OpenValues()->GetValue(i) : v, high = ohlc ? ohlc->HighValues()->GetValue(i) : v,
                 low = ohlc ? ohlc->LowValues()->GetValue(i) : v, close = ohlc ? ohlc->CloseValues()->GetValue(i) : v;
    const std::string label = Source->GetLabel(i);
    if (start) {
      const int32_t k = result->AddOpenHighLowClose(grouping, open, high, low, close);
      if (!label.empty()) result->SetLabel(k, label);
      continue;
    }
    const int32_t last = result->Count() - 1;
    // The open value stays that of the group's first point. Single values 5, 8, 3, 6 in one group
    // end as open 5, high 8, low 3 and close 6.
    result->CloseValues()->SetValue(last, close);
    // The result point moves to the date of the latest source point, replacing the one it was
    // started with, the hook's included.
    result->SetXValue(last, date);
    result->HighValues()->SetValue(last, std::max(result->HighValues()->GetValue(last), high));
    result->LowValues()->SetValue(last, std::min(result->LowValues()->GetValue(last), low));
    // The latest label wins, even an empty one.
    result->SetLabel(last, label);
  }
}

// Empties the chart, then fills it with a candle series that uses this function. The loop depends
// on Free taking each series out of the panel.
void TCompressFunction::PrepareForGallery(TSeriesChart* Chart) {
  auto* panel = dynamic_cast<TCustomAxisPanel*>(Chart);
  if (!panel) return;
  while (panel->SeriesCount() > 0) panel->GetSeries(0)->Free();
  TChartSeries* s = Chart::MakeSeries(panel->Owner(), panel, TCandleSeries::StaticClass(), TCompressFunction::StaticClass());
  s->PrepareForGallery(true);
}

namespace PlotCompressOHLC {

namespace {
const std::string kCompression = "Compression", kFinancial = "Financial";
}  // namespace

void Initialize() {
  // Removing the type first keeps a repeated call from registering it twice.
  Finalize();
  Chart::AddFunctionType(TCompressFunction::StaticClass(), &kCompression, &kFinancial, 1);
}

void Finalize() { Chart::RemoveFunctionTypes({TCompressFunction::StaticClass()}); }

}  // namespace PlotCompressOHLC
