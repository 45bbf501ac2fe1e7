// The reading half of the style text target: the input is applied as series,
// axis, pen, brush, gradient, font and shadow style texts to one chart kept
// for the whole run, and nothing is drawn.
#include "chart/engine/PlotEngine.h"
#include "fuzz/ChartSupport.h"
#include "fuzz/FuzzSupport.h"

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
  try {
    Series::SeriesFromText(Line, Text);
  } catch (const Exception&) {
  }
  try {
    PlotEngine::AxisFromText(*Chart->LeftAxis(), Text, true);
  } catch (const Exception&) {
  }
  for (auto Read : {+[](const std::string& T) { (void)PlotEngine::PenFromText(T); },
                    +[](const std::string& T) { (void)PlotEngine::BrushFromText(T); },
                    +[](const std::string& T) { (void)PlotEngine::GradientFromText(T); },
                    +[](const std::string& T) { (void)PlotEngine::FontFromText(T); },
                    +[](const std::string& T) { (void)PlotEngine::ShadowFromText(T); }}) {
    try {
      Read(Text);
    } catch (const Exception&) {
    }
  }
  return 0;
}
