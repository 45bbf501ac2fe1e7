// The damped inversion of gravity or magnetic data never leaves the parameters
// fitting worse than they did before it, iteration by iteration and at its end.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "survey/GravMag.h"

namespace GravMagInversionTests {

namespace {

// Sum of squared differences between the data predicted for m and d.
double Misfit(const ararofdoubleM& S, const arofdoubleM& d, const arofdoubleM& m) {
  double f = 0.0;
  for (size_t k = 0; k < d.size(); ++k) {
    double p = 0.0;
    for (size_t j = 0; j < m.size(); ++j) p += m[j] * S[j][k];
    f += (p - d[k]) * (p - d[k]);
  }
  return f;
}

TEST(GravMagInversionMisfit, NeverRisesFromOneIterationToTheNextNorAtTheEnd) {
  struct TCase {
    const char* Name;
    ararofdoubleM S;
    arofdoubleM d, m;
  };
  const TCase cases[] = {
      // Five parameters, two stations, data fitted exactly by the start: any step
      // the rounding of the solves leaves would fit worse.
      {"exact fit, more parameters than stations",
       {{0.080348599109712815, -0.7298462337252356},
        {-0.47435003334150416, 0.40109947066844098},
        {0.041405626862679235, 0.90796118263662873},
        {0.69484342203099247, -1.1730599253325003},
        {-0.76957729110537532, -0.033494865607429536}},
       {-0.64744911502811631, 0.9024957198569924},
       {-0.043431489671945211, 0.38591812212246301, 0.42420257896279012, -0.29225486733575279,
        0.3578486350061354}},
      // Two nearly equal sensitivity rows of very different size and data no
      // parameters can fit.
      {"nearly dependent rows",
       {{1.0, 2.0, 3.0, 4.0}, {1000.0, 2000.5, 2999.0, 4001.0}},
       {1.0, -1.0, 2.0, 0.5},
       {0.3, 0.0}},
      {"one parameter, one station", {{2.0}}, {-3.0}, {0.0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    arofdoubleM m = c.m;
    const double start = Misfit(c.S, c.d, m);
    std::vector<GravMag::TDampingStep> steps;
    GravMag::InvertLinear(c.S, c.d, m, 10, nullptr, &steps);
    ASSERT_FALSE(steps.empty());
    double previous = start;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_LE(steps[i].Misfit, previous) << i;
      previous = steps[i].Misfit;
    }
    const double end = Misfit(c.S, c.d, m);
    EXPECT_LE(end, start);
    EXPECT_EQ(end, steps.back().Misfit);
    // A refused step ends the inversion and leaves the parameters as they were.
    for (size_t i = 0; i + 1 < steps.size(); ++i) EXPECT_FALSE(steps[i].Refused) << i;
    if (steps.back().Refused && steps.size() == 1) {
      EXPECT_EQ(m, c.m);
    }
  }
}

}  // namespace

}  // namespace GravMagInversionTests
