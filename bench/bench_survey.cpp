// Reads and analyses generated k2d files of 20 000 measurements (and of twice that
// size, to show how the time grows) and prints the times: a Wenner line, and random
// arrays whose many close levels and plot points load the look-ups.
//
// Each survey is read and analysed in a process of its own, so that the first
// analysis meets fresh memory as the first one after opening a file in the program
// does; the second analysis of the same survey reuses what the first one made.
// Beside the elapsed time the processor time is printed: on a busy machine it shows
// the analysis's own share; and the page faults, the first touches of fresh memory.
//
// With "plain" the records' lists come from the heap instead of the analysis's
// arena, and their table gets no huge pages, to show what those buy.
//
//   bench_survey [measurements] [plain]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#if defined(__unix__)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "survey/Survey.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
double ProcessorSeconds(std::clock_t from) { return static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC; }

// Elapsed and processor seconds of one analysis.
struct TTimes {
  double Elapsed = 0.0;
  double Processor = 0.0;
  long Faults = 0;
};

// The page faults of the process so far (first touches of fresh pages); 0 where
// they cannot be counted.
long PageFaults() {
#if defined(__unix__)
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) == 0) return usage.ru_minflt;
#endif
  return 0;
}

TTimes TimeAnalysis(TSurvey& survey) {
  const long faults = PageFaults();
  const auto start = Clock::now();
  const std::clock_t processor = std::clock();
  survey.AnalyseSurvey();
  return {Seconds(start), ProcessorSeconds(processor), PageFaults() - faults};
}

// A Wenner line with IP: stations every 2 m, ten levels per station, apparent
// resistivity and polarizability varying smoothly along the line and with depth.
std::string WriteSurvey(int measurements) {
  const auto path = std::filesystem::temp_directory_path() / ("bench_survey_" + std::to_string(measurements) + ".k2d");
  std::ofstream out(path, std::ios::binary);
  out << "C1 C2 P1 P2 ro_a eta_a\r\n";
  const int levels = 10;
  for (int m = 0; m < measurements; ++m) {
    const double x = 2.0 * (m / levels);
    const double a = 2.0 * (m % levels + 1);
    const double rho = 100 + 40 * std::sin(x / 60) + 3 * a;
    const double eta = 2 + std::cos(x / 80) + 0.05 * a;
    out << x - 1.5 * a << ' ' << x + 1.5 * a << ' ' << x - 0.5 * a << ' ' << x + 0.5 * a << ' ' << rho << ' '
        << eta << "\r\n";
  }
  return path.string();
}

// Random four-electrode arrays on a 0.5 m grid: spacing and depth levels, plot
// points and distances are many and lie close together.
std::string WriteMixedSurvey(int measurements) {
  const auto path = std::filesystem::temp_directory_path() / ("bench_survey_mixed_" + std::to_string(measurements) + ".k2d");
  std::ofstream out(path, std::ios::binary);
  out << "C1 C2 P1 P2 ro_a\r\n";
  std::mt19937 random(5);
  auto position = [&] { return 0.5 * static_cast<double>(random() % 2000); };
  for (int m = 0; m < measurements;) {
    const double a = position(), b = position(), p = position(), q = position();
    if (a == b || a == p || a == q || b == p || b == q || p == q) continue;
    out << a << ' ' << b << ' ' << p << ' ' << q << ' ' << 10 + random() % 500 << "\r\n";
    ++m;
  }
  return path.string();
}

void Run(int measurements, bool mixed, bool plain) {
  const std::string file = mixed ? WriteMixedSurvey(measurements) : WriteSurvey(measurements);
  TSurvey survey;
  survey.UseSourceArena = !plain;
  auto start = Clock::now();
  const int32_t result = survey.ReadSurveyFile(file);
  const double read = Seconds(start);
  if (result == Survey::ReadError) {
    std::printf("%s: %s\n", file.c_str(), Survey::ErrorInDataFile);
    std::exit(1);
  }
  survey.HasObservedData = true;
  const TTimes first = TimeAnalysis(survey);
  // Once more on the same survey: the records and their lists are there already, so
  // this time is the analysis's own work without first touches of new pages.
  const TTimes again = TimeAnalysis(survey);
  size_t receivers = 0;
  for (const osource& s : survey.Asource) receivers += s.P1.size();
  std::printf("%s %6d measurements: read %.3f s, analyse %.3f s, again %.3f s (processor %.3f s, %.3f s; "
              "page faults %ld, %ld) (%zu electrodes, %zu sources, %zu receivers)\n",
              mixed ? "mixed " : "Wenner", measurements, read, first.Elapsed, again.Elapsed, first.Processor,
              again.Processor, first.Faults, again.Faults, survey.elecarray.size(), survey.Asource.size(), receivers);
  std::fflush(stdout);
  std::filesystem::remove(file);
}

// Run in a child process where there is one.
void RunFresh(int measurements, bool mixed, bool plain) {
#if defined(__unix__)
  const pid_t child = fork();
  if (child == 0) {
    Run(measurements, mixed, plain);
    std::_Exit(0);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  std::printf("%s %6d measurements: the run failed\n", mixed ? "mixed " : "Wenner", measurements);
  std::exit(1);
#else
  Run(measurements, mixed, plain);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  const int measurements = argc > 1 ? std::atoi(argv[1]) : 20000;
  const bool plain = argc > 2 && std::string(argv[2]) == "plain";
  for (const bool mixed : {false, true}) {
    RunFresh(measurements, mixed, plain);
    RunFresh(2 * measurements, mixed, plain);
  }
  return 0;
}
