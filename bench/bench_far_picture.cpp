// Times one draw of a chart whose axes show 0..100 by 0..100 with one figure on it:
// a picture of the image tool (a bitmap, the same bitmap drawn transparent, a
// metafile, the metafile through the tool's cached bitmap, a saved chart in 3-D)
// or a filled shape of a map series. The figure first lies inside the axes
// (10..90), then reaches d = 1e3, 1e6, ... 1e300 beyond them on every side, so
// that only the part inside the axes can be seen. Clipping costs what the
// visible area holds: every row stays near the first, but for the saved chart
// near 1e3 to 1e4, where that chart lays out its own axes over the whole size
// it is drawn at (tens to some hundred ms). The chart is n x 3n/4 pixels
// (480 x 360 by default), then 2n x 3n/2.
//
//   bench_far_picture [width]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/editors/PlotEditPro.h"
#include "chart/engine/PlotConst.h"
#include "chart/engine/PlotEngine_AxisPanel.h"
#include "chart/engine/PlotProcs.h"
#include "chart/series/PlotMapSeries.h"
#include "chart/series/PlotTools.h"
#include "chart/series/Series.h"
#include "platform/gdi/Graphics.h"
#include "platform/gdi/Metafile.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Runs = 5;

// A picture of 64 x 48 pixels: four coloured quarters.
void PaintQuarters(TCanvas& Canvas, int32_t W, int32_t H) {
  const TColor colours[4] = {0x0000C0, 0x00C000, 0xC00000, 0x00C0C0};
  for (int q = 0; q < 4; ++q) {
    Canvas.Brush->SetColor(colours[q]);
    const int32_t x = (q % 2) * W / 2, y = (q / 2) * H / 2;
    Canvas.FillRect(TRect(x, y, x + W / 2, y + H / 2));
  }
}

std::unique_ptr<TGraphic> Bitmap(bool Transparent) {
  auto bitmap = std::make_unique<TBitmap>(64, 48);
  PaintQuarters(*bitmap->GetCanvas(), 64, 48);
  bitmap->GetCanvas()->Brush->SetColor(clWhite);
  bitmap->GetCanvas()->FillRect(TRect(4, 4, 20, 16));
  bitmap->SetTransparent(Transparent);
  if (Transparent) bitmap->SetTransparentColor(clWhite);
  return bitmap;
}

std::unique_ptr<TGraphic> Metafile() {
  auto metafile = std::make_unique<TMetafile>(64, 48);
  {
    TMetafileCanvas canvas(*metafile);
    canvas.Pen->SetStyle(psClear);
    canvas.Brush->SetStyle(bsSolid);
    PaintQuarters(canvas, 64, 48);
    canvas.Brush->SetColor(clWhite);
    canvas.Ellipse(4, 4, 28, 20);
  }
  return metafile;
}

std::unique_ptr<TGraphic> SavedChart() {
  auto image = std::make_unique<TChartImage>();
  TCustomChart* chart = image->GetChart();
  chart->SetView3D(true);
  auto* line = Create<TLineSeries>(chart);
  chart->AddSeries(line);
  for (int i = 0; i < 12; ++i) line->AppendPoint(i, (i * 7) % 5);
  image->SetWidth(320);
  image->SetHeight(240);
  return image;
}

struct TKind {
  const char* Name;
  std::function<std::unique_ptr<TGraphic>()> Picture;  // empty: a map-series shape
  bool CacheMetafile = false;
};

class TBenchChart {
 public:
  TBenchChart(int32_t W, int32_t H, const TKind& Kind) : FW(W), FH(H), FBitmap(W, H) {
    FOwner = new TComponent(nullptr);
    FChart = Create<TCustomAxisPanel>(FOwner);
    FChart->SetBounds(W, H);
    FChart->SetColor(clWhite);
    FChart->SetView3D(false);
    for (TChartAxis* a : {FChart->BottomAxis(), FChart->LeftAxis(), FChart->TopAxis(), FChart->RightAxis()}) {
      a->Grid()->SetVisible(false);
      a->SetMinMax(0, 100);
    }
    if (Kind.Picture) {
      FCorners = Create<TPointSeries>(FOwner);
      FChart->AddSeries(FCorners);
      FCorners->SetActive(false);
      auto* tool = Create<TChartImageTool>(FOwner);
      tool->SetParentChart(FChart);
      tool->SetSeries(FCorners);
      tool->CacheMetafile = Kind.CacheMetafile;
      tool->Picture()->SetGraphic(Kind.Picture());
    } else {
      FMap = Create<TMapSeries>(FOwner);
      FChart->AddSeries(FMap);
      FMap->Shapes()->AddPolygon()->SetColor(0x808000);
    }
  }
  ~TBenchChart() { FOwner->Free(); }
  TBenchChart(const TBenchChart&) = delete;
  TBenchChart& operator=(const TBenchChart&) = delete;

  // The figure from Low to High on both axes; the best time of a few draws, ms.
  double Time(double Low, double High) {
    if (FCorners) {
      FCorners->Clear();
      FCorners->AppendPoint(Low, Low);
      FCorners->AppendPoint(High, High);
    } else {
      // A triangle with a side below the axes and its apex above them.
      TPlotPolygon* shape = FMap->Shapes()->PolygonAt(0);
      shape->Points()->Clear();
      shape->AppendPoint(Low, Low);
      shape->AppendPoint(High + (High - Low), Low);
      shape->AppendPoint(Low, High + (High - Low));
    }
    double best = 1e300;
    for (int run = 0; run < Runs; ++run) {
      const auto start = Clock::now();
      FChart->DrawTo(*FBitmap.GetCanvas(), TRect(0, 0, FW, FH));
      best = std::min(best, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    return best;
  }

 private:
  int32_t FW, FH;
  TBitmap FBitmap;
  TComponent* FOwner = nullptr;
  TCustomAxisPanel* FChart = nullptr;
  TPointSeries* FCorners = nullptr;
  TMapSeries* FMap = nullptr;
};

void Table(int32_t W, int32_t H) {
  const TKind kinds[] = {{"bitmap", [] { return Bitmap(false); }},
                         {"transparent", [] { return Bitmap(true); }},
                         {"metafile", Metafile},
                         {"cached mf", Metafile, true},
                         {"3-D chart", SavedChart},
                         {"map shape", {}}};
  std::printf("\nchart %d x %d: ms per draw (best of %d)\n%-9s", W, H, Runs, "d");
  std::vector<std::unique_ptr<TBenchChart>> charts;
  for (const TKind& kind : kinds) {
    std::printf(" %11s", kind.Name);
    charts.push_back(std::make_unique<TBenchChart>(W, H, kind));
  }
  std::printf("\n%-9s", "inside");
  for (auto& chart : charts) std::printf(" %11.2f", chart->Time(10, 90));
  for (int e = 3; e <= 300; e += 3) {
    const double d = std::pow(10.0, e);
    std::printf("\n%-9s", ("1e" + std::to_string(e)).c_str());
    for (auto& chart : charts) std::printf(" %11.2f", chart->Time(-d, 100 + d));
    std::fflush(stdout);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t width = argc > 1 ? std::atoi(argv[1]) : 480;
  if (width < 100 || width > 8000) {
    std::fprintf(stderr, "bench_far_picture: a width of 100 to 8000 pixels is needed\n");
    return 1;
  }
  Graphics::EnsureGuiApplication();
  PlotConst::Initialize();
  PlotProcs::SetDefaultPalette();
  for (const int32_t w : {width, 2 * width}) Table(w, w * 3 / 4);
  return 0;
}
