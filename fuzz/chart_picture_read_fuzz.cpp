// The reading half of the chart picture target: the input is read as a chart
// file (binary or text form, with the editors' classes registered) into a
// chart, and nothing is drawn, so that the reader gets the fuzzer's time. The
// chart read into is kept for the whole run (the reader reads each file into a
// new chart of its own first and then empties the one it was given), as
// making a chart costs as much as reading a small file.
#include "chart/editors/PlotEditPro.h"
#include "chart/series/PlotStore.h"
#include "fuzz/ChartSupport.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  FuzzSupport::StartCharts();
  PlotEditPro::Initialization();
  static TCustomChart* Chart = Create<TChart>(nullptr);
  try {
    TMemoryStream Stream;
    Stream.WriteString(FuzzSupport::Text(Data, Size));
    Stream.SetPosition(0);
    PlotStore::ReadPlotStream(Chart, Stream, true, nullptr);
  } catch (const Exception&) {
  }
  return 0;
}
