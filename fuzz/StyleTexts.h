// The style texts both style-text targets read: the input as the series' and the
// left axis' style text and as pen, brush, gradient, font and shadow texts, and
// through the checks of stored axis and font texts.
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
  // The checks of texts the program stored, as the settings readers run them.
  try {
    PlotEngine::CheckStoredAxisText(Text);
  } catch (const Exception&) {
  }
  (void)PlotEngine::StoredFontProblem(Text);
  (void)PlotEngine::AxisTextCaption(Text);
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
