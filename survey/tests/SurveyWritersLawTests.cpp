// One law for every writer: a survey drawn from a seed, saved by each writer and read
// back through the program's own reader under each locale, gives back every receiver
// with its electrodes, values, weight and switch, or the save named what it left out
// or could not keep; a profile shown mirrored is written as measured and a project
// reopens where it was shown; a locale whose decimal mark is more than one byte writes
// the bytes of the C locale. The same for the sounding conversion of drawn sounding
// files.
//
// The seeds of TrainingSeeds were drawn after the writers' rules were written; the
// block FinalSeeds was drawn last and judges them.
#include <climits>
#include <filesystem>
#include <clocale>
#include <cmath>
#include <map>
#include <random>
#include <regex>
#include <span>

#include "platform/rtl/SysUtils.h"
#include "survey/tests/SurveyTestUtil.h"

namespace SurveyWritersLawTests {

using Supermath2d::NoValue;
using namespace SurveyTest;

namespace {

// ---- Locales ----

// Each locale is taken as the program takes its user's: the C library's, and the
// number settings from the locale's own data. A locale whose decimal mark is more than
// one byte (Persian, Arabic, Pashto) gives the program no one-byte mark: its files are
// those of the C locale, byte for byte.
struct TLocale {
  const char* Name;    // of the C library
  const char* Locale;  // of the program's locale data
  bool WritesAsC;
};
constexpr TLocale Locales[] = {{"C", "C", true},
                               {"de_DE.UTF-8", "de_DE", false},
                               {"fa_IR.UTF-8", "fa_IR", true},
                               {"ar_EG.UTF-8", "ar_EG", true},
                               {"ps_AF.UTF-8", "ps_AF", true}};

class [[nodiscard]] TProgramLocale {
 public:
  explicit TProgramLocale(const TLocale& locale)
      : FPrevious(std::setlocale(LC_ALL, nullptr)), FSettings(TFormatSettings::FromLocaleName(locale.Locale)) {
    FInstalled = std::setlocale(LC_ALL, locale.Name) != nullptr;
  }
  ~TProgramLocale() { std::setlocale(LC_ALL, FPrevious.c_str()); }
  TProgramLocale(const TProgramLocale&) = delete;
  TProgramLocale& operator=(const TProgramLocale&) = delete;
  bool Installed() const { return FInstalled; }

 private:
  std::string FPrevious;
  TFormatSettingsScope FSettings;
  bool FInstalled = false;
};

// ---- Drawn surveys ----

struct TDrawn {
  ararofdoubleM Rows;
  arofcomplexM Relief;
  bool IP = false;
  bool Mirrored = false;  // "Reverse pseudosection", with its shift
  double Shift = 0.0;
  std::string Kinds;  // what the draw holds, for the failure message
};

// A survey of 4 to 24 measurements on a 0.5 m grid: every array (four electrodes,
// pole-dipole, dipole-pole, pole-pole), buried and offset electrodes, relief, IP,
// IP without resistivities, readings of zero, polarizabilities without a value,
// weights (0, fractions, whole numbers), repeated readings (a second reading of a
// geometry replaces the first), and the profile shown mirrored with a shift.
TDrawn DrawSurvey(uint64_t seed) {
  std::mt19937_64 g(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  auto real = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(g); };
  TDrawn d;
  d.IP = chance(0.5);
  const bool noResistivity = d.IP && chance(0.25);
  const bool buried = chance(0.25), offset = chance(0.25), relief = chance(0.3);
  const double lineOffset = 0.5 * pick(1, 8);
  d.Kinds = std::string(d.IP ? "IP " : "") + (noResistivity ? "without resistivities " : "") +
            (buried ? "buried " : "") + (offset ? "offset " : "") + (relief ? "relief " : "");
  const int count = pick(4, 24);
  for (int m = 0; m < count; ++m) {
    // Four distinct places; the array leaves C2 or P2 (or both) at infinity.
    std::vector<int> places;
    while (places.size() < 4) {
      const int k = pick(0, 60);
      if (std::find(places.begin(), places.end(), k) == places.end()) places.push_back(k);
    }
    arofdoubleM row(Survey::RowColumns, NoValue);
    const int array = pick(0, 3);  // 0 four electrodes, 1 pole-dipole, 2 dipole-pole, 3 pole-pole
    for (int e = 0; e < 4; ++e) row[static_cast<size_t>(Survey::colC1 + e)] = 0.5 * places[static_cast<size_t>(e)];
    if (array == 1 || array == 3) row[Survey::colC2] = NoValue;
    if (array == 2 || array == 3) row[Survey::colP2] = NoValue;
    for (int e = 0; e < 4; ++e)
      if (buried && chance(0.3)) row[static_cast<size_t>(Survey::colC1z + e)] = 0.5 * pick(1, 10);
    // The potential electrodes of a measurement on a line beside the current line.
    if (offset && chance(0.5)) row[Survey::colP1y] = row[Survey::colP2y] = lineOffset;
    // Values with every digit a double has.
    row[Survey::colRhoA] = noResistivity || chance(0.1) ? 0.0 : std::exp(real(std::log(5.0), std::log(5000.0)));
    if (d.IP) row[Survey::colEtaA] = chance(0.1) ? NoValue : real(0, 25);
    if (chance(0.3)) {
      const int kind = pick(0, 3);
      row[Survey::colWeight] = kind == 0 ? 0.0 : kind == 1 ? pick(2, 10) : real(0.01, 1);
    }
    d.Rows.push_back(row);
    if (chance(0.1)) {  // a repeated reading of the same electrodes
      arofdoubleM again = row;
      again[Survey::colRhoA] = noResistivity ? 0.0 : row[Survey::colRhoA] * real(0.9, 1.1);
      d.Rows.push_back(again);
    }
  }
  if (relief)
    for (double x = -10; x <= 40; x += 0.5 * pick(6, 24)) d.Relief.push_back({x, real(95, 110)});
  d.Mirrored = chance(0.3);
  if (d.Mirrored) d.Shift = chance(0.5) ? 0.0 : 0.25 * pick(-80, 80);
  if (d.Mirrored) d.Kinds += "mirrored (shift " + Survey::ExactText(d.Shift) + ") ";
  return d;
}

// ---- What comes back ----

// A receiver's twelve coordinates, rounded to a tenth of a millimetre.
using TKey = std::array<long long, 12>;

struct TValues {
  double RhoA, EtaA, Weight;
  bool Used;
};

long long Rounded(double v) { return v == NoValue ? LLONG_MIN : std::llround(v * 1e4); }

// An electrode's horizontal position (NoValue where absent) and depth (0 where
// absent), as the analysis placed it (positions a file gave along the ground are
// horizontal positions there), or as measured where the profile is shown mirrored.
double XOf(const TSurvey& s, int32_t electrode, bool asMeasured) {
  if (electrode < 0) return NoValue;
  const double x = s.elecarray[static_cast<size_t>(electrode)].X;
  return asMeasured ? s.FieldPosition(x) : x;
}
double DepthOf(const TSurvey& s, int32_t electrode) {
  return electrode < 0 ? 0.0 : s.elecarray[static_cast<size_t>(electrode)].Depth;
}

std::map<TKey, TValues> ReceiversOf(const TSurvey& s, bool calculated, bool asMeasured) {
  std::map<TKey, TValues> map;
  ForEachReceiver(s, [&](const osource& src, size_t j) {
    const TKey key = {Rounded(XOf(s, src.C1, asMeasured)), Rounded(XOf(s, src.C2, asMeasured)),
                      Rounded(XOf(s, src.P1[j], asMeasured)), Rounded(XOf(s, src.P2[j], asMeasured)),
                      Rounded(src.C1y),    Rounded(src.C2y),    Rounded(src.P1y[j]), Rounded(src.P2y[j]),
                      Rounded(DepthOf(s, src.C1)), Rounded(DepthOf(s, src.C2)), Rounded(DepthOf(s, src.P1[j])),
                      Rounded(DepthOf(s, src.P2[j]))};
    const double eta = !s.HasIPData ? NoValue : calculated ? src.EtaACalc[j] : src.EtaA[j];
    map[key] = {calculated ? src.RhoACalc[j] : src.RhoA[j], eta, src.Weight[j], src.Enabled[j] != 0};
  });
  return map;
}

bool Same(double a, double b) {
  if (a == NoValue || b == NoValue) return a == b;
  return std::fabs(a - b) <= 1e-9 * std::max(1.0, std::fabs(a));
}

// The count a save message gives before the words that follow it ("3 measurements
// were left out"); 0 when no message says so.
int64_t NamedCount(const std::vector<std::string>& messages, const char* words) {
  const std::regex pattern(std::string("^(\\d+) [a-z ]*") + words);
  std::smatch m;
  for (const std::string& text : messages)
    if (std::regex_search(text, m, pattern)) return std::stoll(m[1]);
  return 0;
}

enum class TWriter { ProjectObserved, ProjectCalculated, ModelWithCalculated, Res2dInvObserved, Res2dInvCalculated };
struct TWriterCase {
  TWriter Writer;
  const char* Name;
  const char* Ext;
  bool Calculated;
  bool Project;  // a k2d file: keeps the switch and the weight
};
constexpr TWriterCase Writers[] = {
    {TWriter::ProjectObserved, "project", ".k2d", false, true},
    {TWriter::ProjectCalculated, "calculated data", ".k2d", true, true},
    {TWriter::ModelWithCalculated, "model with calculated", ".k2d", true, true},
    {TWriter::Res2dInvObserved, "Res2dInv observed", ".dat", false, false},
    {TWriter::Res2dInvCalculated, "Res2dInv calculated", ".dat", true, false},
};

bool Write(TSurvey& s, const TWriterCase& w, const std::string& file) {
  switch (w.Writer) {
    case TWriter::ProjectObserved: return s.WriteSurveyFile(file, true, true);
    case TWriter::ProjectCalculated: return s.WriteSurveyFile(file, false, false);
    case TWriter::ModelWithCalculated: return s.WriteSurveyFile(file, false, true);
    case TWriter::Res2dInvObserved: return s.WriteRes2dInvFile(file, true);
    default: return s.WriteRes2dInvFile(file, false);
  }
}

// The analysed survey of a draw, with switched-off measurements and the values a
// forward run would have written.
void Prepare(TCapturedSurvey& t, const TDrawn& d, uint64_t seed) {
  std::mt19937_64 g(seed ^ 0x5eedULL);
  t.Survey.HasIPData = d.IP;
  t.Survey.Topography = d.Relief;
  t.Survey.ReverseProfile = d.Mirrored;
  t.Survey.ReverseShift = d.Shift;
  Analyse(t.Survey, d.Rows);
  for (osource& src : t.Survey.Asource)
    for (size_t j = 0; j < src.P1.size(); ++j) {
      if (std::uniform_int_distribution<int>(0, 9)(g) == 0) src.Enabled[j] = 0;
      src.RhoACalc[j] = std::exp(std::uniform_real_distribution<double>(1, 8)(g));
      src.ResCalc[j] = src.RhoACalc[j] / src.K[j];
      if (d.IP) src.EtaACalc[j] = std::uniform_real_distribution<double>(0, 25)(g);
    }
  t.Survey.ModelComputed = true;
}

// The number of measurements a save that wrote no file names as having no form in
// it; -1 when no message says so.
int64_t AllLeftOut(const std::vector<std::string>& messages) {
  const std::regex many("it would hold no measurement, .* any of the survey's (\\d+) measurements");
  std::smatch m;
  for (const std::string& text : messages) {
    if (std::regex_search(text, m, many)) return std::stoll(m[1]);
    if (text.find("it would hold no measurement, ") != std::string::npos &&
        text.find("the survey's one measurement") != std::string::npos)
      return 1;
  }
  return -1;
}

// The law for one survey, one writer and one locale; empty when it holds, else the
// first receiver that broke it. The bytes of the file written go to bytes (empty when
// the save wrote none). A project is read back under the option it was saved with and
// gives every receiver where it was shown; a file for another program is read without
// it and gives every receiver where it was measured.
std::string CheckWriter(uint64_t seed, const TWriterCase& w, const TLocale& locale, std::string& bytes) {
  const TDrawn d = DrawSurvey(seed);
  const TProgramLocale scope(locale);
  TCapturedSurvey saved;
  Prepare(saved, d, seed);
  const std::string file = (ScratchDir() / (std::string("law") + w.Ext)).string();
  std::filesystem::remove(file);
  const bool written = Write(saved.Survey, w, file);
  bytes = written ? ReadText(file) : std::string();
  const std::map<TKey, TValues> before = ReceiversOf(saved.Survey, w.Calculated, !w.Project);
  if (!written) {
    if (!w.Project && AllLeftOut(saved.Messages) == static_cast<int64_t>(before.size()) &&
        !std::filesystem::exists(file))
      return {};
    return "the save failed";
  }
  TCapturedSurvey back;
  if (w.Project) {
    back.Survey.ReverseProfile = d.Mirrored;
    back.Survey.ReverseShift = d.Shift;
  }
  const int32_t result = w.Project ? back.Survey.ReadSurveyFile(file) : back.Survey.ReadRes2dInvFile(file);
  const int64_t leftOut = NamedCount(saved.Messages, "left out");
  const int64_t switchNotKept = NamedCount(saved.Messages, "switched off");
  const int64_t weightNotKept = NamedCount(saved.Messages, "whose weight is not 1");
  if (result == Survey::ReadError) return "the file does not read back: " + back.Survey.ReadProblem;
  back.Survey.HasObservedData = true;
  back.Survey.AnalyseSurvey();
  if (back.Survey.SkippedDataLines > 0) return "the reader skipped " + back.Survey.FirstSkippedLine;
  const std::map<TKey, TValues> after = ReceiversOf(back.Survey, false, false);
  int64_t missing = 0, switchesLost = 0, weightsLost = 0;
  for (const auto& [key, v] : before) {
    const auto found = after.find(key);
    if (found == after.end()) {
      ++missing;
      continue;
    }
    const TValues& b = found->second;
    std::string what;
    if (!Same(b.RhoA, v.RhoA)) what = "apparent resistivity " + Survey::ExactText(b.RhoA) + " for " + Survey::ExactText(v.RhoA);
    if (!Same(b.EtaA, v.EtaA)) what = "polarizability " + Survey::ExactText(b.EtaA) + " for " + Survey::ExactText(v.EtaA);
    if (w.Project && !Same(b.Weight, v.Weight)) what = "weight " + Survey::ExactText(b.Weight);
    if (!w.Project && b.Weight != 1.0) what = "weight " + Survey::ExactText(b.Weight) + " from a Res2dInv file";
    if (w.Project && b.Used != v.Used) what = "the switch";
    if (!w.Project && !v.Used) ++switchesLost;
    if (!w.Project && v.Weight != 1.0) ++weightsLost;
    if (!what.empty()) return "a receiver came back with another " + what;
  }
  for (const auto& [key, v] : after)
    if (!before.count(key)) {
      std::string text = "the file gives a receiver the survey does not have:";
      for (long long k : key) text += " " + (k == LLONG_MIN ? std::string("*") : Survey::ExactText(static_cast<double>(k) / 1e4));
      return text;
    }
  if (missing != leftOut) return std::to_string(missing) + " receivers missing, " + std::to_string(leftOut) + " named";
  if (switchesLost != switchNotKept)
    return std::to_string(switchesLost) + " switches lost, " + std::to_string(switchNotKept) + " named";
  if (weightsLost != weightNotKept)
    return std::to_string(weightsLost) + " weights lost, " + std::to_string(weightNotKept) + " named";
  return {};
}

// ---- Drawn sounding files ----

struct TDrawnSounding {
  std::string Text;
  std::vector<std::string> Answers;  // scale, first and last spacing
  // The readings the conversion is to give: (C1, C2, P1, P2) and the values.
  std::map<std::array<long long, 4>, std::pair<double, double>> Expected;
  int64_t Named = 0;  // values the conversion must name as skipped
};

TDrawnSounding DrawSoundings(uint64_t seed) {
  std::mt19937_64 g(seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(g) < p; };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(g); };
  TDrawnSounding d;
  const bool ip = chance(0.5);
  const int n = pick(4, 7);
  std::vector<double> halfAB, mn;
  double ab = 0.5 * pick(2, 4);
  for (int i = 0; i < n; ++i) {
    halfAB.push_back(ab);
    mn.push_back(0.5 * pick(1, std::max(1, static_cast<int>(ab))));
    ab += 0.5 * pick(1, 6);
  }
  const double scale = chance(0.5) ? 1.0 : 2.5;
  const int first = pick(1, n - 2), last = pick(first, n);
  d.Answers = {Survey::ExactText(scale), std::to_string(first), std::to_string(last)};
  std::string text = "drawn soundings\r\n";
  for (double v : halfAB) text += Survey::ExactText(v) + " ";
  text += "\r\n";
  for (double v : mn) text += Survey::ExactText(v) + " ";
  text += "\r\n";
  std::vector<int> stations;
  for (int s = pick(1, 4); s > 0; --s) {
    int k = pick(0, 40);
    while (std::find(stations.begin(), stations.end(), k) != stations.end()) k = pick(0, 40);
    stations.push_back(k);
  }
  for (int k : stations) {
    const double x = 0.5 * k;
    text += "{\r\nsounding\r\n" + Survey::ExactText(x) + " " + Survey::ExactText(0.5 * pick(180, 220)) + "\r\n";
    std::string rho = "ro_a", eta = "eta_a";
    for (int i = 1; i <= n; ++i) {
      const int kind = pick(0, 9);  // 0 a reading of zero, 1 no value, 2 letters, else a reading
      const double value = kind == 0 ? 0.0 : 0.01 * pick(100, 99999);
      const std::string token = kind == 1 ? "*" : kind == 2 ? "n/a" : Survey::ExactText(value);
      const double etaValue = 0.1 * pick(0, 200);
      rho += " " + token;
      eta += " " + Survey::ExactText(etaValue);
      if (i < first || i > last || kind == 1) continue;
      if (kind == 2) {
        ++d.Named;
        continue;
      }
      const double c = x * scale, m = mn[static_cast<size_t>(i - 1)] / 2, a = halfAB[static_cast<size_t>(i - 1)];
      d.Expected[{Rounded(c - m), Rounded(c + m), Rounded(c - a), Rounded(c + a)}] = {value, ip ? etaValue : NoValue};
    }
    text += rho + "\r\n" + (ip ? eta + "\r\n" : std::string()) + "}\r\n";
  }
  d.Text = text;
  return d;
}

std::string CheckSoundings(uint64_t seed, const TLocale& locale) {
  const TDrawnSounding d = DrawSoundings(seed);
  const TProgramLocale scope(locale);
  TCapturedSurvey t;
  t.UseWindow();
  for (const std::string& a : d.Answers) t.Window->InputAnswers.push_back(a);
  t.Survey.ConvertSoundingFile(WriteText("law.qlf", d.Text));
  const int64_t named = NamedCount(t.Messages, "value");
  if (named != d.Named) return std::to_string(named) + " values named as skipped, " + std::to_string(d.Named) + " drawn";
  TCapturedSurvey back;
  const int32_t result = back.Survey.ReadSurveyFile((ScratchDir() / "law.k2d").string());
  if (result == Survey::ReadError) return d.Expected.empty() ? std::string() : "the file does not read back";
  if (back.Survey.SkippedDataLines > 0) return "the reader skipped " + back.Survey.FirstSkippedLine;
  back.Survey.HasObservedData = true;
  back.Survey.AnalyseSurvey();
  size_t found = 0;
  std::string problem;
  ForEachReceiver(back.Survey, [&](const osource& src, size_t j) {
    const auto e = d.Expected.find({Rounded(src.C1x), Rounded(src.C2x), Rounded(src.P1x[j]), Rounded(src.P2x[j])});
    if (e == d.Expected.end()) {
      problem = "a measurement the file does not hold";
      return;
    }
    ++found;
    const double eta = back.Survey.HasIPData ? src.EtaA[j] : NoValue;
    if (!Same(src.RhoA[j], e->second.first) || !Same(eta, e->second.second))
      problem = "apparent resistivity " + Survey::ExactText(src.RhoA[j]) + " for " + Survey::ExactText(e->second.first);
  });
  if (!problem.empty()) return problem;
  if (found != d.Expected.size()) return std::to_string(d.Expected.size() - found) + " readings lost";
  return {};
}

// ---- The seeds ----

// The last row is the final block of the round before, seen since the rules changed.
constexpr uint64_t TrainingSeeds[] = {0x6fa8e905, 0x848f9d7a, 0xc351a919, 0x586ea1b2, 0x9b9c7858, 0x91856453,
                                      0xbb4b33ed, 0x91630b93, 0x41e8713d, 0x8458fbad, 0x2c1280d3, 0x75c6cb2d,
                                      0x5c5afc30, 0x6cf7aa57, 0x49e6bc05, 0x83a8e52d, 0xb11434e6, 0xdb236d92,
                                      0x438a433e, 0xacd605a3};
// Drawn last, after the rules (the mirrored profile and the weights among them) and
// the training seeds above were settled.
constexpr uint64_t FinalSeeds[] = {0x5d8adda7, 0xb3ebf530, 0x7751b246, 0x31d278ba, 0xd6dce2ea, 0x570ea52b,
                                   0xa546f07e, 0xb8ac362b};

void RunLaw(std::span<const uint64_t> seeds) {
  // A locale the system lacks would leave the C library in the one before.
  for (const TLocale& locale : Locales)
    ASSERT_TRUE(TProgramLocale(locale).Installed()) << locale.Name << " is not installed";
  for (const uint64_t seed : seeds) {
    std::map<TWriter, std::string> inC;  // the bytes each writer wrote under the C locale
    for (const TLocale& locale : Locales) {
      for (const TWriterCase& w : Writers) {
        std::string bytes;
        const std::string broken = CheckWriter(seed, w, locale, bytes);
        EXPECT_EQ(broken, "") << "seed 0x" << std::hex << seed << std::dec << " (" << DrawSurvey(seed).Kinds
                              << "), " << w.Name << ", " << locale.Name;
        if (locale.Locale == std::string("C")) {
          inC[w.Writer] = bytes;
        } else if (locale.WritesAsC) {
          EXPECT_TRUE(bytes == inC[w.Writer]) << "seed 0x" << std::hex << seed << std::dec << ", " << w.Name << ", "
                                              << locale.Name << " writes other bytes than the C locale";
        }
      }
      const std::string broken = CheckSoundings(seed, locale);
      EXPECT_EQ(broken, "") << "seed 0x" << std::hex << seed << std::dec << ", sounding conversion, " << locale.Name;
    }
  }
}

}  // namespace

TEST(SurveyWritersLaw, EveryWriterReadsBackOrNamesWhatItLeftOut) { RunLaw(TrainingSeeds); }

TEST(SurveyWritersLaw, FinalSeedBlock) { RunLaw(FinalSeeds); }

}  // namespace SurveyWritersLawTests
