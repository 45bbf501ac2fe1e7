/*
 * Implements a picture whose content is a chart, painted by the chart itself and stored as chart
 * data. Most methods reach the chart through GetChart, which creates one when there is none;
 * Current only looks. The chart is either the picture's own, freed with it, or one handed in
 * through SetChart, which the picture does not free. Loading and saving go through PlotStore, and
 * Initialization registers the class as a file format.
 */
#include "chart/editors/PlotEditPro.h"

#include <string>
#include <utility>
#include <vector>

#include "chart/series/PlotStore.h"
#include "platform/gdi/ImageFiles.h"
#include "platform/gdi/PictureFormats.h"
#include "platform/rtl/SysUtils.h"

TChartImage::TChartImage() = default;

TChartImage::~TChartImage() { FreeOwnedChart(); }

void TChartImage::FreeOwnedChart() const {
  if (FOwnedChart) FOwnedChart->Free();
  FOwnedChart = nullptr;
}

TCustomChart* TChartImage::Current() const { return FOwnsChart ? FOwnedChart : FHandedChart.Get(); }

// Although const, this can change the picture: asking an empty one for its width or drawing it
// creates an owned chart, and GetEmpty is false from then on.
TCustomChart* TChartImage::GetChart() const {
  if (TCustomChart* chart = Current()) return chart;
  FreeOwnedChart();
  FOwnedChart = Create<TChart>(nullptr);
  FOwnedChart->SetBufferedDisplay(false);
  FOwnsChart = true;
  return FOwnedChart;
}

// Null empties the picture; the next GetChart then creates a fresh chart.
void TChartImage::SetChart(TCustomChart* Chart) {
  if (Chart && Chart == FOwnedChart)
    FOwnedChart = nullptr;  // the image's own chart handed back in: kept alive, no longer owned
  else
    FreeOwnedChart();
  FHandedChart = Chart;
  FOwnsChart = false;
  Changed();
}

void TChartImage::Changed() {
  if (OnChange) OnChange(this);
}

void TChartImage::Assign(const TGraphic* Source) {
  if (!Source) return;
  if (auto* image = dynamic_cast<const TChartImage*>(Source)) {
    // Current keeps an empty source from gaining a chart here; this picture then stays as it was.
    if (TCustomChart* chart = image->Current(); chart && image != this) GetChart()->Assign(chart);
    return;
  }
  throw EConvertError(SysUtils::Format("Cannot assign a %s to a %s", {Source->GraphicClassName(), GraphicClassName()}));
}

int32_t TChartImage::GetWidth() const { return GetChart()->GetWidth(); }
int32_t TChartImage::GetHeight() const { return GetChart()->GetHeight(); }
void TChartImage::SetWidth(int32_t Value) { GetChart()->SetWidth(Value); }
void TChartImage::SetHeight(int32_t Value) { GetChart()->SetHeight(Value); }
bool TChartImage::GetEmpty() const { return Current() == nullptr; }

void TChartImage::SetTransparent(bool Value) {
  TGraphic::SetTransparent(Value);
  // Only a transparent picture gives up the chart's own colour.
  if (Value) GetChart()->SetColor(clNone);
}

void TChartImage::Draw(TCanvas& Canvas, const TRect& R) const {
  Canvas.Brush->SetStyle(bsSolid);
  Canvas.Brush->SetColor(clWhite);
  Canvas.FillRect(R);
  GetChart()->DrawTo(Canvas, R);
}

void TChartImage::LoadFromBytes(const std::vector<uint8_t>& Data) {
  TCustomChart* chart = GetChart();
  TMemoryStream stream;
  if (!Data.empty()) stream.WriteBuffer(Data.data(), static_cast<int64_t>(Data.size()));
  // Writing left the position at the end, where the reader would find nothing.
  stream.SetPosition(0);
  // A part the reader cannot take is passed over, as before, and kept with its
  // reason so that the caller can tell what the picture lacks.
  std::vector<std::string> skipped;
  PlotStore::ReadPlotStream(chart, stream, true, [&skipped](TReader&, const std::string& Message) {
    skipped.push_back(Message);
    // True lets the reading go on after the bad part.
    return true;
  });
  // Replaced after the read, so a load that throws keeps the previous list.
  FSkippedParts = std::move(skipped);
  chart->SetBufferedDisplay(false);
  Changed();
}

std::vector<uint8_t> TChartImage::SaveToBytes() const {
  TMemoryStream stream;
  PlotStore::WritePlotStream(GetChart(), stream, true, false);
  const std::string bytes = stream.DataString();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void TChartImage::LoadFromFile(const std::string& FileName) {
  const std::vector<uint8_t> data = ImageFiles::ReadFileBytes(FileName);
  ImageFiles::NamingFile(FileName, [&] { LoadFromBytes(data); });
}

void TChartImage::SaveToFile(const std::string& FileName) const {
  PlotStore::WritePlotFile(GetChart(), FileName, true, false);
}

// The copy owns its chart, even when this picture shows a handed-in one.
std::unique_ptr<TGraphic> TChartImage::Clone() const {
  auto copy = std::make_unique<TChartImage>();
  // Through the chart file, so that the copy keeps the series and their values.
  if (!GetEmpty()) copy->LoadFromBytes(SaveToBytes());
  // Set directly, since SetTransparent(true) would create a chart in an empty copy.
  copy->FTransparent = FTransparent;
  return copy;
}

namespace PlotEditPro {

void Initialization() {
  PictureFormats::RegisterFileFormat("chf", "Chart", "TChartImage",
                                     [] { return std::unique_ptr<TGraphic>(std::make_unique<TChartImage>()); });
}

// The class name must match the one given at registration.
void Finalization() { PictureFormats::UnregisterGraphicClass("TChartImage"); }

}  // namespace PlotEditPro
