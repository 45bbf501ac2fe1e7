// The words of each refused computation mesh: numbers read the same under a comma
// locale, and the text is the one the survey passes to the message box.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "numerics/ComputationMesh.h"
#include "views/PolygonChartEditor.h"

namespace MeshRefusalTextTest {

namespace {

using ComputationMesh::TMeshRefusal;
using TReason = TMeshRefusal::TReason;

// Restores the numeric locale on every exit.
struct TNumericLocale {
  // The name setlocale returns points into storage that a later setlocale call may overwrite, so
  // it is copied into a string. The member is initialized before the constructor body runs, which
  // means the copy is taken before the locale changes.
  explicit TNumericLocale(const char* Name) : Saved(std::setlocale(LC_NUMERIC, nullptr)) {
    // setlocale returns null and leaves the locale as it was when the system lacks the named one;
    // Set keeps that outcome for the test to assert.
    Set = std::setlocale(LC_NUMERIC, Name) != nullptr;
  }
  ~TNumericLocale() { std::setlocale(LC_NUMERIC, Saved.c_str()); }
  std::string Saved;
  bool Set = false;
};

TEST(MeshRefusalText, EachReasonHasItsWords) {
  struct TCase {
    TMeshRefusal Refusal;
    const char* Text;
  };
  // Members left out of a row keep their defaults. The second member is the value a text quotes
  // and the third a node or node count, which must print in full: 2345678, not 2.34568e+06.
  const TCase cases[] = {
      {{TReason::BoundsInvalid}, "The model bounds are not valid: the left bound must lie left of the right bound."},
      {{TReason::NoFrame}, "The model has no frame."},
      {{TReason::MissingNode, 0.0, 2345678}, "The model refers to node 2345678, which does not exist."},
      {{TReason::MissingNode, 0.0, -1}, "The model refers to node -1, which does not exist."},
      {{TReason::FrameEmpty}, "The model frame is empty."},
      {{TReason::FrameNotClosed}, "The model frame has no top-right corner or does not return to its first node."},
      {{TReason::TooManyNodes, 0.0, 2000000},
       "The mesh settings would make more than 2000000 nodes: choose larger steps."},
      {{TReason::HalfSpacing, -1e-7}, "Electrode spacing for the mesh must be greater than 0 (half spacing -1e-07)."},
      {{TReason::HalfSpacing, 0.0}, "Electrode spacing for the mesh must be greater than 0 (half spacing 0)."},
      {{TReason::StartXStep, -2.5}, "Mesh start step in x must be greater than 0 (it is -2.5)."},
      {{TReason::StartXStep, std::nan("")}, "Mesh start step in x must be greater than 0 (it is nan)."},
      {{TReason::StartZStep, -0.1}, "Mesh start step in depth must be greater than 0 (it is -0.1)."},
      {{TReason::FactorX, -0.125}, "Mesh factor in x must be 0 or greater (it is -0.125)."},
      {{TReason::FactorZ, -HUGE_VAL}, "Mesh factor in depth must be 0 or greater (it is -inf)."},
  };
  // German writes the decimal sign as a comma, so a number formatted through the C locale would
  // read -2,5 here instead of -2.5.
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    const TNumericLocale numeric(locale);
    // Without this stop, a machine lacking the German locale would run the loop under the old one
    // and pass without testing the comma.
    ASSERT_TRUE(numeric.Set) << locale;
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(locale) + ": " + c.Text);
      EXPECT_EQ(MeshRefusalText(c.Refusal), c.Text);
    }
  }
}

// The chart words what the mesh builder refuses: settings and model alike.
TEST(MeshRefusalText, TheRefusalOfABuiltMeshIsWorded) {
  ComputationMesh::TMeshModel model;
  model.XMin = 0.0;
  model.XMax = 100.0;
  model.ZMax = 50.0;
  ComputationMesh::TMeshSettings settings;
  settings.HalfSpacing = 5.0;
  settings.StartXStep = 1.5;
  // The half spacing and the x step are positive, so the depth step is the setting left to refuse.
  settings.StartZStep = -0.5;
  AllSpolygon polygons;
  Tnodes nodes;
  double offset = 0.0;
  ComputationMesh::TMeshRefusal refusal;
  ASSERT_FALSE(ComputationMesh::BuildComputationMesh(model, settings, polygons, nodes, offset, refusal));
  EXPECT_EQ(MeshRefusalText(refusal), "Mesh start step in depth must be greater than 0 (it is -0.5).");
  // The same refusal object goes in again, so the second builder has to replace the reason and
  // value left by the first. The model was never given a frame.
  ASSERT_FALSE(ComputationMesh::BuildGravMagMesh(model, 10.0, polygons, nodes, refusal));
  EXPECT_EQ(MeshRefusalText(refusal), "The model has no frame.");
}

}  // namespace

}  // namespace MeshRefusalTextTest
