#pragma once
// Compression of a series into open-high-low-close points of a longer
// period: calendar periods, periods of the clock, or a fixed number of points.
#include <cstdint>
#include <functional>
#include <string>

#include "chart/extras/OHLChart.h"

enum class TCompressionPeriod : uint8_t {
  ocDay, ocWeek, ocMonth, ocBiMonth, ocQuarter, ocYear, ocSecond, ocTenSecond, ocMinute, ocTwoMinutes,
  ocFiveMinutes, ocTenMinutes, ocFifteenMinutes, ocTwentyMinutes, ocHalfHour, ocHour, ocTwoHours, ocThreeHour,
  ocSixHour, ocTwelveHour
};
using enum TCompressionPeriod;

using TCompressGetDate =
    std::function<void(TPlotFunction* Sender, TChartSeries* Source, int32_t ValueIndex, double& Date)>;

class TCompressFunction : public TPlotFunction {
  KV_CLASS(TCompressFunction, TPlotFunction)
public:
  explicit TCompressFunction(TComponent* Owner);
  std::string EditorFormName() const override { return "TCompressFuncEditor"; }
  void PrepareForGallery(TSeriesChart* Chart) override;
  void AddPoints(TChartSeries* Source) override;

  TCompressionPeriod GetCompress() const { return FCompress; }
  void SetCompress(TCompressionPeriod Value);
  // The component of Date that Compress groups by: the whole day number, the
  // weekday (1 Monday .. 7 Sunday), the month, (month - 1) div 2 or div 3,
  // the year, or the second, minute or hour of the day divided by the
  // period's length. All but the day and the year wrap around.
  static int64_t PeriodKey(TCompressionPeriod Compress, double Date);

  TCompressGetDate OnGetDate;

private:
  TCompressionPeriod FCompress = ocWeek;
};

namespace PlotCompressOHLC {
// Registers "Compression" on the gallery page "Financial"; Finalize removes it.
void Initialize();
void Finalize();
}  // namespace PlotCompressOHLC
