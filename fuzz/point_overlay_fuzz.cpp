// Reads the input as a point overlay file: a read curve has at least two
// points, each a position the survey readers take, a refused file leaves the
// previous points alone, and every skipped point is named by its line (past
// ten, one last entry counts the rest).
#include <cmath>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "survey/Overlays.h"
#include "survey/SurveyValues.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  arofcomplexM points = {{1.0, 2.0}};
  arofstrM skipped;
  const FuzzSupport::TInputFile Input(Data, Size, ".dat");
  const bool read = Overlays::ReadPointOverlay(Input.Name(), points, skipped);
  if (skipped.size() > 11) std::abort();
  for (size_t i = 0; i < skipped.size(); ++i)
    if (skipped[i].rfind(i == 10 ? "(" : "line ", 0) != 0) std::abort();
  if (!read) {
    if (points.size() != 1 || points[0].x != 1.0 || points[0].z != 2.0) std::abort();
    return 0;
  }
  if (points.size() < 2) std::abort();
  const double limit = SurveyValues::Limit(SurveyValues::TQuantity::Position);
  for (const complexM& p : points)
    if (!(std::fabs(p.x) <= limit) || !(std::fabs(p.z) <= limit)) std::abort();
  return 0;
}
