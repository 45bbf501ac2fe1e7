// The style texts both style-text targets read: the input as the series' and the
// left axis' style text and as pen, brush, gradient, font and shadow texts.
#pragma once

#include <string>

#include "chart/engine/PlotEngine.h"
#include "fuzz/ChartSupport.h"

namespace FuzzSupport {

inline void ApplyStyleTexts(TCustomChart* Chart, TChartSeries* Line, const std::string& Text) {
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
}

}  // namespace FuzzSupport
