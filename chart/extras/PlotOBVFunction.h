#pragma once
// The on-balance volume: a running total of volumes, added for a bar that
// closes above its open and subtracted for any other.
#include <string>

#include "chart/extras/PlotCLVFunction.h"

class TOBVFunction : public TVolumeWeightedFunction {
  KV_CLASS(TOBVFunction, TVolumeWeightedFunction)
public:
  explicit TOBVFunction(TComponent* Owner);
  std::string EditorFormName() const override { return "TOBVFuncEditor"; }
  void AddPoints(TChartSeries* Source) override;
};

namespace PlotOBVFunction {
// Registers "On Balance" CR "Volume" on the page "Financial"; Finalize removes it.
void Initialize();
void Finalize();
}  // namespace PlotOBVFunction
