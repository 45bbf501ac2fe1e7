// Inversion benchmark: the forward benchmark's survey over n and 2n blocks; prints
// the time of an inversion of one iteration (forward run with sensitivities, the
// step and the forward runs that check it) and of three iterations, the time of
// each iteration of the latter, and the status text the run ends with.
#define KV_BENCH_NO_MAIN
#include "bench/bench_forward.cpp"

namespace {

void BenchInversion(int32_t columns) {
  TBenchSurvey survey;
  BuildBenchProblem(survey, columns, 2, 0.35);
  // Observed data from the blocks, then a start at the host resistivity.
  DC2dBEM::ForwardModel();
  for (osource& s : survey.Sources) {
    s.Res = s.ResCalc;
    s.RhoA = s.RhoACalc;
  }
  size_t data = 0;
  for (const osource& s : survey.Sources) data += s.P1.size();
  std::string status;
  DC2dBEM::Hooks.InversionEnded = [&](const DC2dBEM::TInversionEnd& end) {
    status = end.Reason == DC2dBEM::TInversionEnd::TReason::AllIterations
                 ? std::string()
                 : "ended early at iteration " + std::to_string(end.Iteration);
  };
  // Every iteration plots its data once its sensitivities are in: the times
  // between the plots (and the run's end) are the iterations' times.
  std::vector<std::chrono::steady_clock::time_point> plots;
  DC2dBEM::Hooks.PlotData = [&](int32_t) { plots.push_back(std::chrono::steady_clock::now()); };

  // An inversion of one iteration fills the integral caches; one of three
  // iterations adds up to two iterations that read them.
  auto invert = [&](int32_t iterations) {
    for (size_t p = 1; p < DC2dBEM::Model[0].size(); ++p)
      DC2dBEM::Model[0][p].Props[Polygons::PropResistivity] = 100.0;
    DC2dBEM::IterationCount = iterations;
    status.clear();
    plots.clear();
    const auto start = std::chrono::steady_clock::now();
    DC2dBEM::Inversion();
    return Seconds(start);
  };
  const double one = invert(1);
  const double three = invert(3);
  const int32_t ran = DC2dBEM::Iteration;
  // The last plot is the run's closing one.
  std::string each;
  for (size_t i = 1; i < plots.size(); ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%.3f", i > 1 ? ", " : "", std::chrono::duration<double>(plots[i] - plots[i - 1]).count());
    each += text;
  }
  std::printf("survey: %zu data, %d bodies, system size %d, %zu wavenumbers\n", data, DC2dBEM::ParamCount,
              DC2dBEM::SystemSize, DC2dBEM::Wavenumbers.size());
  std::printf("  inversion of 1 iteration: %.3f s; of 3 iterations: %.3f s (%d ran)\n", one, three, ran);
  if (ran > 1) std::printf("  one later iteration (cached integrals): %.3f s\n", (three - one) / (ran - 1));
  std::printf("  iterations of the 3-iteration run, from plot to plot: %s s\n", each.c_str());
  std::printf("  misfit after the second run: %.2f %%%s%s\n", DC2dBEM::Misfit().first, status.empty() ? "" : "; ",
              status.c_str());
  DC2dBEM::ResetState();
  DC2dBEM::Hooks.InversionEnded = nullptr;
  DC2dBEM::Hooks.PlotData = nullptr;
}

}  // namespace

int main() {
  DC2dBEM::Hooks.RunRefused = [](const DC2dBEM::TRunRefusal& r) {
    std::fprintf(stderr, "run refused, reason %d\n", static_cast<int>(r.Reason));
  };
  BenchInversion(5);   // n = 10 bodies
  BenchInversion(10);  // 2n = 20 bodies
  return 0;
}
