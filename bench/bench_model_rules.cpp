// Times the check every model edit is held to: the model written as its file's model
// section and read back, every body judged by the rules of the reader. Printed per
// check for a row of square bodies under flat ground, and for twice as many, to show
// how the time grows with the model.
//
//   bench_model_rules [bodies]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "numerics/Polygons.h"
#include "views/ModelSection.h"

namespace {

using Clock = std::chrono::steady_clock;

ModelSection::TModelSection RowOfBodies(int bodies) {
  ModelSection::TModelSection s;
  s.XMin = 0.0;
  s.XMax = 20.0 * bodies + 20.0;
  s.ZMin = 0.0;
  s.ZMax = 100.0;
  SPolygon frame;
  Polygons::BuildStartModel(s.ModelNodes, frame, {}, s.XMin, s.XMax, s.ZMin, s.ZMax, false);
  s.ModelPolygons.push_back(frame);
  for (int b = 0; b < bodies; ++b) {
    // Squares of 12 m, 20 m apart, in two rows so that the model is not one long strip.
    const double x = 10.0 + 20.0 * b, z = b % 2 == 0 ? 10.0 : 40.0;
    arofcomplexM outline{{x, z}, {x + 12.0, z}, {x + 12.0, z + 12.0}, {x, z + 12.0}};
    if (!Polygons::AddPolygon(outline, s.ModelPolygons, s.ModelNodes)) {
      std::fprintf(stderr, "bench_model_rules: body %d was refused\n", b);
      std::exit(1);
    }
  }
  return s;
}

void Run(int bodies) {
  const ModelSection::TModelSection section = RowOfBodies(bodies);
  const int checks = std::max(1, 2000 / bodies);
  size_t breaches = 0;
  const auto start = Clock::now();
  for (int c = 0; c < checks; ++c) breaches += ModelSection::SectionBreach(section).size();
  const double perCheck = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / checks;
  std::printf("%5d bodies (%6zu nodes): %8.3f ms per check%s\n", bodies, section.ModelNodes.size(), perCheck,
              breaches ? " (a breach was found)" : "");
}

}  // namespace

int main(int argc, char** argv) {
  const int bodies = argc > 1 ? std::atoi(argv[1]) : 50;
  if (bodies < 1) {
    std::fprintf(stderr, "bench_model_rules: at least 1 body is needed\n");
    return 1;
  }
  Run(bodies);
  Run(2 * bodies);
  Run(4 * bodies);
  return 0;
}
