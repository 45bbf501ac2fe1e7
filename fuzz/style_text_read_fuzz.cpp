// The reading half of the style text target: the input is applied as series,
// axis, pen, brush, gradient, font and shadow style texts to one chart kept
// for the whole run, and nothing is drawn.
#include "chart/engine/PlotEngine.h"
#include "fuzz/ChartSupport.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/StyleTexts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzSupport::StartCharts();
  static TCustomChart* Chart = [] {
    TCustomChart* c = Create<TChart>(nullptr);
    c->AddSeries(Create<TLineSeries>(c));
    return c;
  }();
  TChartSeries* Line = Chart->GetSeries(0);
  Line->Clear();
  for (int i = 0; i < 5; ++i) Line->AppendPoint(i, i * i, "");
  const std::string Text = FuzzSupport::Text(Data, Size);
  FuzzSupport::ApplyStyleTexts(Chart, Line, Text);
  return 0;
}
