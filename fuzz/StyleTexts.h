// The style texts both style-text targets read: the input as the series' and the
// left axis' style text and as pen, brush, gradient, font and shadow texts, and
// through the checks of stored axis and font texts, and as the stored look a closing
// window merges its own change into.
#pragma once

#include <optional>
#include <string>

#include "chart/engine/Chart.h"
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
  // The window started with the axis's look and changed its title; the input is what the
  // settings hold at its close, an axis text and a settings line.
  const std::string Own = PlotEngine::AxisToText(*Chart->LeftAxis());
  for (const char Separator : {'~', ' '}) {
    Chart::TLookStarts Starts;
    Starts.Taking = true;
    (void)Starts.ToWrite("place", Own, std::nullopt, Separator);
    Starts.Taking = false;
    (void)Starts.ToWrite("place", Own + "Distance*m", Text, Separator, PlotEngine::StoredAxisTextProblem,
                          Chart::AxisScalingFields());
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
