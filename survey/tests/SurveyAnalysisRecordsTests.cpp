#include <cmath>
#include <random>

#include "survey/tests/SurveyTestUtil.h"

namespace SurveyAnalysisRecordsTests {

using Supermath2d::NoValue;
using SurveyTest::Row;

const double X = NoValue;
const double Pi = 3.14159265358979323846;

arofdoubleM IPRow(double c1, double c2, double p1, double p2, double rhoa, double eta, double c1z = 0) {
  arofdoubleM row = Row(c1, c2, p1, p2, rhoa);
  row[Survey::colEtaA] = eta;
  row[Survey::colC1z] = c1z;
  return row;
}

bool Near(double got, double want) { return std::abs(got - want) <= 1e-12 * std::abs(want); }

// One receiver of the analysed mixed survey.
struct TReceiverCase {
  size_t Source;
  double C1x, C2x, P1x, P2x;  // P1x and P2x after the potential electrodes changed places for a positive factor
  int32_t C1, C2, P1, P2;
  double KOverPi, Spacing, Depth, PlotX;
  int32_t Level, Group;
  uint8_t SpacingHead, DepthHead;
  Points SpacingGroup, DepthGroup;
  double RhoA, EtaA;
};

// Wenner, Schlumberger, dipole-dipole, pole-dipole and pole-pole arrays on flat ground
// with IP, one source with two receivers, a Wenner array with its current electrodes
// exchanged on the plot point of another, and a buried current electrode. Electrode
// numbers: 0 at x 0, 1 at 5, 2 at 10 ... 6 at 30, then 7 at 40, 8 at 50, 9 at 60,
// 10 at 70 and 11 at x 20, 2 m deep. Every factor is the closed form of its array;
// spacing measures are 1 / |1/AM - 1/AN - 1/BM + 1/BN| along x.
TEST(SurveyAnalysisRecords, MixedArraysGiveTheirRecords) {
  TSurvey s;
  s.HasIPData = true;
  SurveyTest::Analyse(s, {IPRow(0, 30, 10, 20, 100, 2), IPRow(0, 30, 5, 25, 110, 2.5), IPRow(10, 40, 20, 30, 120, 3),
                          IPRow(0, 40, 15, 25, 90, 1), IPRow(0, 10, 30, 40, 80, 4), IPRow(50, X, 40, 30, 70, 5),
                          IPRow(60, X, 70, X, 60, 6), IPRow(30, 0, 20, 10, 105, 2.2), IPRow(20, X, 25, X, 50, 1.5, 2)});
  const TReceiverCase cases[] = {
      // Symmetric array L = 15, l = 10: pi (L^2 - l^2) / (2 l).
      {0, 0, 30, 5, 25, 0, 6, 1, 5, 6.25, 3.125, 7.5, 15, 0, 2, 1, 1, {}, {{0, 1}, {4, 0}}, 110, 2.5},
      // Wenner a = 10: 2 pi a.
      {0, 0, 30, 10, 20, 0, 6, 2, 4, 20, 10, 7.5, 15, 1, 2, 1, 0, {{4, 0}}, {}, 100, 2},
      // Schlumberger L = 20, l = 5: pi (L^2 - l^2) / (2 l).
      {1, 0, 40, 15, 25, 0, 7, 3, 5, 37.5, 18.75, 10, 20, 2, 3, 1, 1, {}, {}, 90, 1},
      // Dipole-dipole a = 10, n = 2: pi n (n + 1) (n + 2) a, the potential electrodes exchanged.
      {2, 0, 10, 40, 30, 0, 2, 7, 6, 240, 120, 15, 20, 3, 4, 1, 1, {}, {}, 80, 4},
      {3, 10, 40, 20, 30, 2, 7, 4, 6, 20, 10, 7.5, 25, 1, 2, 1, 1, {}, {}, 120, 3},
      // The Wenner array of source 0 with its current electrodes exchanged: same plot point and levels.
      {4, 30, 0, 20, 10, 6, 0, 4, 2, 20, 10, 7.5, 15, 1, 2, 0, 0, {}, {}, 105, 2.2},
      // Pole-dipole a = 10, n = 1: 2 pi n (n + 1) a.
      {5, 50, X, 40, 30, 8, -1, 7, 6, 40, 20, 15, 35, 4, 4, 1, 1, {}, {}, 70, 5},
      // Pole-pole a = 10: 2 pi a.
      {6, 60, X, 70, X, 9, -1, 10, -1, 20, 10, 5, 65, 1, 1, 1, 1, {}, {}, 60, 6},
      // Buried pole 2 m under x 20 with its image: 2 pi r, r = sqrt(5^2 + 2^2).
      {7, 20, X, 25, X, 11, -1, 5, -1, 2 * std::sqrt(29.0), 5, 2.5, 22.5, 5, 0, 1, 1, {}, {}, 50, 1.5},
  };
  ASSERT_EQ(s.Asource.size(), 8u);
  size_t receiver = 0;
  for (const TReceiverCase& c : cases) {
    const osource& src = s.Asource[c.Source];
    const size_t j = c.Source == 0 ? receiver++ : 0;
    SCOPED_TRACE("source " + std::to_string(c.Source) + " receiver " + std::to_string(j));
    EXPECT_EQ(src.C1x, c.C1x);
    EXPECT_EQ(src.C2x, c.C2x);
    EXPECT_EQ(src.C1, c.C1);
    EXPECT_EQ(src.C2, c.C2);
    EXPECT_EQ(src.P1x[j], c.P1x);
    EXPECT_EQ(src.P2x[j], c.P2x);
    EXPECT_EQ(src.P1[j], c.P1);
    EXPECT_EQ(src.P2[j], c.P2);
    EXPECT_TRUE(Near(src.K[j], c.KOverPi * Pi)) << src.K[j] / Pi;
    EXPECT_TRUE(Near(src.Spacing[j], c.Spacing)) << src.Spacing[j];
    EXPECT_EQ(src.PseudoDepth[j], c.Depth);
    EXPECT_EQ(src.PlotX[j], c.PlotX);
    EXPECT_EQ(src.PlotX2[j], c.PlotX);
    EXPECT_EQ(src.SpacingIndex[j], c.Level);
    EXPECT_EQ(src.DepthIndex[j], c.Group);
    EXPECT_EQ(src.SpacingHead[j], c.SpacingHead);
    EXPECT_EQ(src.DepthHead[j], c.DepthHead);
    EXPECT_EQ(src.Enabled[j], 1);
    EXPECT_EQ(src.SpacingGroup[j], c.SpacingGroup);
    EXPECT_EQ(src.DepthGroup[j], c.DepthGroup);
    // Voltages completed from the apparent values read.
    EXPECT_EQ(src.RhoA[j], c.RhoA);
    EXPECT_EQ(src.EtaA[j], c.EtaA);
    EXPECT_TRUE(Near(src.Res[j], c.RhoA / src.K[j]));
    EXPECT_TRUE(Near(src.ResIP[j], src.Res[j] / (1 - c.EtaA / 100)));
    EXPECT_EQ(src.Weight[j], 1);
    for (double calculated : {src.ResCalc[j], src.RhoACalc[j], src.EtaACalc[j], src.ResCalcIP[j]})
      EXPECT_EQ(calculated, 0);
  }
  for (const osource& src : s.Asource) {
    const size_t m = src.P1.size();
    for (const SourceList<double>* list : {&src.P2x, &src.P1y, &src.P2y, &src.P1z, &src.P2z, &src.Res, &src.ResCalc,
                                    &src.ResIP, &src.ResCalcIP, &src.RhoA, &src.RhoACalc, &src.EtaA, &src.EtaACalc,
                                    &src.Weight, &src.K, &src.Spacing, &src.PseudoDepth, &src.PlotX,
                                    &src.PlotX2})
      EXPECT_EQ(list->size(), m);
    // The solver sizes the potentials when it runs.
    for (const SourceList<double>* list : {&src.UC1P1, &src.UC2P1, &src.UC1P2, &src.UC2P2, &src.UC1P1IP, &src.UC2P1IP,
                                    &src.UC1P2IP, &src.UC2P2IP})
      EXPECT_TRUE(list->empty());
  }
  ASSERT_EQ(s.SpacingLevels.size(), 6u);
  const double spacings[] = {3.125, 5, 10, 18.75, 20, 120};
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(Near(s.SpacingLevels[i], spacings[i])) << i;
  EXPECT_EQ(s.Levels, (arofdoubleM{2.5, 5, 7.5, 10, 15}));
  EXPECT_EQ(s.ElectrodeDistances, (arofdoubleM{5, std::sqrt(29.0), 10, 15, 20, 25, 30, 40}));
  EXPECT_EQ(s.CurrentElectrodes, (arofintM{0, 2, 6, 7, 8, 9, 11}));
  EXPECT_EQ(s.DataXMin, 15);
  EXPECT_EQ(s.DataXMax, 65);
  EXPECT_EQ(s.StartResistivity, 100);
  EXPECT_EQ(s.StartPolarizability, 1);
}

// Mixed arrays on a 0.5 m grid, a quarter of them without C2 and a fifth without P2,
// some with a buried current electrode; a third of the sources have a second receiver.
ararofdoubleM RandomRows(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  auto position = [&] { return 0.5 * static_cast<double>(random() % 200); };
  ararofdoubleM rows;
  while (rows.size() < count) {
    const double a = position(), m = position();
    const double b = random() % 4 == 0 ? X : position();
    const double n = random() % 5 == 0 ? X : position();
    if (a == m || a == n || b == m || b == n || m == n || a == b) continue;
    rows.push_back(IPRow(a, b, m, n, 5.0 + static_cast<double>(random() % 500), static_cast<double>(random() % 10),
                         random() % 15 == 0 ? 2.0 : 0.0));
    if (random() % 3 == 0) {
      arofdoubleM next = rows.back();
      next[Survey::colP1] += 0.5;
      if (next[Survey::colP2] != X) next[Survey::colP2] += 0.5;
      rows.push_back(next);
    }
  }
  return rows;
}

void ExpectSameRecords(const TSurvey& got, const TSurvey& want) {
  ASSERT_EQ(got.Asource.size(), want.Asource.size());
  static const std::pair<const char*, SourceList<double> osource::*> reals[] = {
      {"P1x", &osource::P1x},         {"P2x", &osource::P2x},
      {"P1y", &osource::P1y},         {"P2y", &osource::P2y},
      {"P1z", &osource::P1z},         {"P2z", &osource::P2z},
      {"UC1P1", &osource::UC1P1},     {"UC2P1", &osource::UC2P1},
      {"UC1P2", &osource::UC1P2},     {"UC2P2", &osource::UC2P2},
      {"UC1P1IP", &osource::UC1P1IP}, {"UC2P1IP", &osource::UC2P1IP},
      {"UC1P2IP", &osource::UC1P2IP}, {"UC2P2IP", &osource::UC2P2IP},
      {"Res", &osource::Res},         {"ResCalc", &osource::ResCalc},
      {"ResIP", &osource::ResIP},     {"ResCalcIP", &osource::ResCalcIP},
      {"RhoA", &osource::RhoA},       {"RhoACalc", &osource::RhoACalc},
      {"EtaA", &osource::EtaA},       {"EtaACalc", &osource::EtaACalc},
      {"Weight", &osource::Weight},   {"K", &osource::K},
      {"Spacing", &osource::Spacing},
      {"PseudoDepth", &osource::PseudoDepth},
      {"PlotX", &osource::PlotX},     {"PlotX2", &osource::PlotX2}};
  static const std::pair<const char*, SourceList<int32_t> osource::*> integers[] = {
      {"P1", &osource::P1}, {"P2", &osource::P2}, {"SpacingIndex", &osource::SpacingIndex}, {"DepthIndex", &osource::DepthIndex}};
  static const std::pair<const char*, SourceList<uint8_t> osource::*> flags[] = {
      {"SpacingHead", &osource::SpacingHead}, {"DepthHead", &osource::DepthHead}, {"Enabled", &osource::Enabled}};
  for (size_t i = 0; i < want.Asource.size(); ++i) {
    const osource& a = got.Asource[i];
    const osource& b = want.Asource[i];
    SCOPED_TRACE("source " + std::to_string(i));
    ASSERT_EQ(a.C1, b.C1);
    ASSERT_EQ(a.C2, b.C2);
    for (auto [x, y] : {std::pair{a.C1x, b.C1x}, {a.C2x, b.C2x}, {a.C1y, b.C1y}, {a.C2y, b.C2y}, {a.C1z, b.C1z},
                        {a.C2z, b.C2z}})
      ASSERT_EQ(x, y);
    for (const auto& [name, list] : reals) ASSERT_EQ(a.*list, b.*list) << name;
    for (const auto& [name, list] : integers) ASSERT_EQ(a.*list, b.*list) << name;
    for (const auto& [name, list] : flags) ASSERT_EQ(a.*list, b.*list) << name;
    ASSERT_EQ(a.SpacingGroup, b.SpacingGroup);
    ASSERT_EQ(a.DepthGroup, b.DepthGroup);
  }
  EXPECT_EQ(got.CurrentElectrodes, want.CurrentElectrodes);
  EXPECT_EQ(got.SpacingLevels, want.SpacingLevels);
  EXPECT_EQ(got.Levels, want.Levels);
  EXPECT_EQ(got.ElectrodeDistances, want.ElectrodeDistances);
}

// One current pair with a line of receivers: a source with a long record.
ararofdoubleM OneSourceRows(size_t count) {
  ararofdoubleM rows;
  for (size_t k = 0; k < count; ++k) {
    const double p = 2.0 + 0.5 * static_cast<double>(k);
    rows.push_back(IPRow(0, 1, p, p + 0.5, 100, 2));
  }
  return rows;
}

// A survey analysed again after a forward run and an edit (the records hold
// potentials, calculated values, switched-off measurements and groups) ends with the
// records of a survey that analyses the new table for the first time: nothing of the
// previous records survives, whether the new table has more sources, fewer or as many,
// longer records or shorter ones, with or without IP.
TEST(SurveyAnalysisRecords, AnalysingAgainGivesTheRecordsOfAFreshSurvey) {
  struct TCase {
    const char* Name;
    ararofdoubleM Before;
    bool IPBefore;
    ararofdoubleM After;
    bool IPAfter;
  };
  const TCase cases[] = {
      {"fewer sources, IP dropped", RandomRows(3000, 1), true, RandomRows(500, 2), false},
      {"more sources, IP added", RandomRows(500, 1), false, RandomRows(3000, 2), true},
      {"as many sources", RandomRows(2000, 1), true, RandomRows(2000, 2), true},
      {"a long record before", OneSourceRows(400), true, RandomRows(300, 2), true},
      {"a long record after", RandomRows(300, 1), false, OneSourceRows(400), false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TSurvey again;
    again.HasIPData = c.IPBefore;
    SurveyTest::Analyse(again, c.Before);
    for (osource& src : again.Asource) {
      const size_t m = src.P1.size();
      for (SourceList<double>* list : {&src.UC1P1, &src.UC2P1, &src.UC1P2, &src.UC2P2, &src.UC1P1IP, &src.UC2P1IP,
                                &src.UC1P2IP, &src.UC2P2IP, &src.ResCalc, &src.RhoACalc, &src.EtaACalc, &src.ResCalcIP})
        list->assign(m, 3.0);
      src.Enabled[0] = 0;
      src.SpacingGroup[0].push_back({0, 0});
    }
    again.HasIPData = c.IPAfter;
    again.StartResistivity = 0;
    SurveyTest::Analyse(again, c.After);

    TSurvey fresh;
    fresh.HasIPData = c.IPAfter;
    SurveyTest::Analyse(fresh, c.After);
    ExpectSameRecords(again, fresh);
  }
}

}  // namespace SurveyAnalysisRecordsTests
