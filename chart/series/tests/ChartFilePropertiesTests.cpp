// Every published property of the chart, its panel, zoom, back image, axes,
// legend, titles, walls, series and tools survives a chart file, binary and
// text. The lists of ChartFileSeriesClasses.h name the properties each class
// publishes; each one is
// given a value other than its default, the chart is written and read into a
// fresh chart, and every property of the class (sub-objects included) is
// compared. A published name that the class does not stream fails by name.
#include <gtest/gtest.h>

#include "chart/series/tests/ChartFileSeriesClasses.h"

namespace ChartFilePropertiesTests {

namespace {

using namespace ChartFileRoundTrip;

class PublishedPropertiesRoundTrip : public testing::TestWithParam<TCase> {};

TEST_P(PublishedPropertiesRoundTrip, EveryPublishedPropertyComesBackFromAChartFile) {
  CheckRoundTrip(GetParam().Class, GetParam().AsText);
}

INSTANTIATE_TEST_SUITE_P(ChartFiles, PublishedPropertiesRoundTrip, testing::ValuesIn(Cases(SeriesStreamedClasses())),
                         CaseName);

// Settings at their defaults add nothing to a file: a fresh chart's text form
// names only its colour (which has no stored default), whatever the axes,
// zoom, margins, shapes and walls now carry.
TEST(ChartFiles, AFreshChartWritesNothingButItsColour) {
  TCustomChart* chart = Create<TChart>(nullptr);
  const std::string text = Saved(chart, true);
  chart->Free();
  std::vector<std::string> names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find(" = ");
    const size_t start = line.find_first_not_of(' ');
    if (eq != std::string::npos) names.push_back(line.substr(start, eq - start));
  }
  EXPECT_EQ(names, std::vector<std::string>{"Color"}) << text;
}

}  // namespace

}  // namespace ChartFilePropertiesTests
