// Reads the input as a picture overlay (sec) file: a read overlay names an
// existing picture and corners that span an area, each a position the survey
// readers take (finite, within their limit).
#include <cmath>
#include <cstdlib>
#include <string>

#include "fuzz/FuzzSupport.h"
#include "survey/Overlays.h"
#include "survey/SurveyValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Overlays::TPictureOverlay overlay;
  std::string problem;
  const FuzzSupport::TInputFile Input(Data, Size, ".sec");
  if (!Overlays::ReadPictureOverlay(Input.Name(), overlay, problem)) return 0;
  const double limit = SurveyValues::Limit(SurveyValues::TQuantity::Position);
  for (double v : {overlay.X1, overlay.Y1, overlay.X2, overlay.Y2})
    if (!(std::fabs(v) <= limit)) std::abort();
  if (overlay.PictureFile.empty() || overlay.X1 == overlay.X2 || overlay.Y1 == overlay.Y2) std::abort();
  return 0;
}
