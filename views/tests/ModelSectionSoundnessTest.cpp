// A model section edited by hand: bodies the editor would have refused are left out
// with a message naming each and its fault, and everything sound is kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "numerics/Polygons.h"
#include "views/ModelSection.h"

namespace ModelSectionSoundnessTest {

namespace {

using namespace ModelSection;

// Splits on line feeds and drops carriage returns, so both line ending styles give the same lines.
// Text after the last line feed is not returned: "a\nb" gives just "a", so the section text has to
// end with a line feed.
arofstrM Lines(const std::string& text) {
  arofstrM lines;
  std::string line;
  for (char ch : text) {
    if (ch == '\r') continue;
    if (ch == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  return lines;
}

// A flat model 0..100 m wide and 50 m deep with three square bodies drawn as the
// editor draws them, side by side at x 10..20, 40..50 and 70..80, depth 10..20.
TModelSection ThreeBodies() {
  TModelSection s;
  s.StartResistivity = 100.0;
  s.XMin = 0.0;
  s.XMax = 100.0;
  s.ZMin = 0.0;
  s.ZMax = 50.0;
  SPolygon host;
  // The host goes in first and takes index 0, so the drawn squares are bodies 1 to 3, the numbers
  // the messages use.
  Polygons::BuildStartModel(s.ModelNodes, host, {}, 0.0, 100.0, 0.0, 50.0, false);
  s.ModelPolygons.push_back(host);
  for (double left : {10.0, 40.0, 70.0})
    EXPECT_TRUE(Polygons::AddPolygon({{left, 10.0}, {left + 10.0, 10.0}, {left + 10.0, 20.0}, {left, 20.0}},
                                     s.ModelPolygons, s.ModelNodes));
  return s;
}

// The x of the first node of every body but the host, in body order.
std::vector<double> BodyLefts(const TModelSection& s) {
  std::vector<double> lefts;
  // Starts at 1 to pass over the host. The smallest x of the outline is taken, so the result does
  // not depend on which corner a node list begins with.
  for (size_t b = 1; b < s.ModelPolygons.size(); ++b) {
    double left = 1e300;
    for (int32_t n : s.ModelPolygons[b][0].Nodes) left = std::min(left, s.ModelNodes[static_cast<size_t>(n)].X);
    lefts.push_back(left);
  }
  return lefts;
}

// Each case damages body 2 of a fresh model, writes the model as text and reads it back. The
// message must name that body and its fault, and the other two must come through untouched.
TEST(ModelSectionSoundness, UnsoundBodiesAreLeftOutByNameAndTheRestIsRead) {
  struct Case {
    const char* Why;
    std::function<void(TModelSection&)> Damage;  // damages body 2 (x 40..50)
    const char* Rule;
  };
  // The reference return type lets a case swap, resize or overwrite the outline in the model
  // itself; plain auto would hand back a copy and the damage would be lost.
  auto nodesOf = [](TModelSection& s) -> arofintM& { return s.ModelPolygons[2][0].Nodes; };
  // Here k is a position in body 2's outline, not an index into the model's nodes; the outline
  // supplies that index.
  auto node = [&](TModelSection& s, size_t k) -> Tnode& {
    return s.ModelNodes[static_cast<size_t>(nodesOf(s)[k])];
  };
  // Each row aims at one rule. Swapping positions 1 and 2 gives the order (40,10), (50,20),
  // (50,10), (40,20), whose first and third edges cross at (45,15).
  const Case cases[] = {
      {"bow-tie node list", [&](TModelSection& s) { std::swap(nodesOf(s)[1], nodesOf(s)[2]); },
       "its outline crosses itself"},
      {"node above the ground", [&](TModelSection& s) { node(s, 0).Depth = -5.0; },
       "lies outside the model or above the ground"},
      {"node right of the model", [&](TModelSection& s) { node(s, 1).X = 140.0; },
       "lies outside the model or above the ground"},
      {"node below the model", [&](TModelSection& s) { node(s, 2).Depth = 70.0; },
       "lies outside the model or above the ground"},
      {"two nodes", [&](TModelSection& s) { nodesOf(s).resize(2); }, "it has 2 nodes; a polygon needs at least 3"},
      {"node twice", [&](TModelSection& s) { nodesOf(s)[2] = nodesOf(s)[0]; }, "twice"},
      {"no area", [&](TModelSection& s) {
         // With all four corners at depth 15 the square collapses into a horizontal line.
         for (size_t k = 0; k < 4; ++k) node(s, k).Depth = 15.0;
       },
       "it has no area"},
      {"over the first body", [&](TModelSection& s) {
         // Shifting by 25 puts the body at x 15..25, which covers 15..20 of body 1 yet stays
         // inside the model's 0..100. Overlap is therefore the fault, not leaving the model.
         for (size_t k = 0; k < 4; ++k) node(s, k).X -= 25.0;
       },
       "it overlaps another body or reaches out of the model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    TModelSection written = ThreeBodies();
    c.Damage(written);
    arofintM usedByBody = nodesOf(written);
    // The outline is taken after the damage and may name a node twice, so it is sorted and reduced
    // to distinct nodes before counting. That gives 2 nodes for the shortened outline, 3 for the
    // one with a repeated node and 4 for the others.
    std::sort(usedByBody.begin(), usedByBody.end());
    usedByBody.erase(std::unique(usedByBody.begin(), usedByBody.end()), usedByBody.end());
    TModelSection read;
    std::string message;
    // Leaving out a body still counts as a successful read; the message alone tells the user that
    // something is missing.
    ASSERT_EQ(ParseSection(Lines(SectionText(written)), "hand.k2d", read, message), TReadResult::Read) << message;
    EXPECT_NE(message.find("hand.k2d"), std::string::npos) << message;
    // The leading line feed ties the match to the start of a line, so the body number cannot be
    // found inside other text.
    EXPECT_NE(message.find("\nbody 2, polygon 0: "), std::string::npos) << message;
    EXPECT_NE(message.find(c.Rule), std::string::npos) << message;
    EXPECT_EQ(message.find("body 1"), std::string::npos) << message;
    EXPECT_EQ(message.find("body 3"), std::string::npos) << message;
    // The two sound bodies stay, with their nodes; the left-out body's nodes are gone.
    EXPECT_EQ(BodyLefts(read), (std::vector<double>{10.0, 70.0}));
    // Just the nodes the damaged outline still listed are expected to go. The two nodes cut off by
    // the resize belong to no outline in the written text and are not counted here.
    EXPECT_EQ(read.ModelNodes.size(), written.ModelNodes.size() - usedByBody.size());
    // Running the check again on the result must find nothing, so a model that was read can be
    // saved and read again without further loss.
    EXPECT_TRUE(Polygons::RemoveUnsoundBodies(read.ModelPolygons, read.ModelNodes).empty());
  }
  // A sound model reads whole and says nothing.
  TModelSection read;
  std::string message;
  ASSERT_EQ(ParseSection(Lines(SectionText(ThreeBodies())), "hand.k2d", read, message), TReadResult::Read);
  EXPECT_EQ(message, "");
  EXPECT_EQ(BodyLefts(read), (std::vector<double>{10.0, 40.0, 70.0}));
}

// Two bodies with different faults must both be reported from one read, so the check may not stop
// at the first.
TEST(ModelSectionSoundness, EveryUnsoundBodyIsNamed) {
  TModelSection written = ThreeBodies();
  std::swap(written.ModelPolygons[1][0].Nodes[1], written.ModelPolygons[1][0].Nodes[2]);
  written.ModelPolygons[3][0].Nodes.resize(2);
  TModelSection read;
  std::string message;
  ASSERT_EQ(ParseSection(Lines(SectionText(written)), "two.k2d", read, message), TReadResult::Read);
  // The whole text is compared. Body 3 keeps the number it had in the file, although body 1 is
  // left out before it and the remaining bodies close up.
  EXPECT_EQ(message,
            "The model in the file \"two.k2d\" holds bodies that break the rules of a model; they were left out and "
            "the rest of the model was read:\nbody 1, polygon 0: its outline crosses itself.\nbody 3, polygon 0: it "
            "has 2 nodes; a polygon needs at least 3.");
  // The middle square, starting at x 40, is the one left undamaged.
  EXPECT_EQ(BodyLefts(read), (std::vector<double>{40.0}));
}

// The reader reports each rule as a fact; the message words it.
TEST(ModelSectionSoundness, EachRuleIsWordedInTheMessage) {
  using TRule = Polygons::TUnsoundPart::TRule;
  // Count is used by the rule on too few nodes and Node by the rules that name one; the rows put 0
  // or -1 where a rule does not use the member.
  struct Case {
    TRule Rule;
    int32_t Count, Node;
    const char* Text;
  };
  // A count of 1 takes the singular "node", while 0 and 2 take the plural.
  const Case cases[] = {
      {TRule::TooFewNodes, 0, -1, "it has 0 nodes; a polygon needs at least 3"},
      {TRule::TooFewNodes, 1, -1, "it has 1 node; a polygon needs at least 3"},
      {TRule::TooFewNodes, 2, -1, "it has 2 nodes; a polygon needs at least 3"},
      {TRule::NodeTwice, 0, 17, "its outline runs through node 17 twice"},
      {TRule::CrossesItself, 0, -1, "its outline crosses itself"},
      {TRule::NodeOutside, 0, 4, "node 4 lies outside the model or above the ground"},
      {TRule::NoArea, 0, -1, "it has no area"},
      {TRule::OverlapsOrLeaves, 0, -1, "it overlaps another body or reaches out of the model"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The part is filled by hand, so the wording is tested without a model or a file. The expected
    // text holds no body number; that prefix belongs to the full message.
    Polygons::TUnsoundPart part;
    part.Body = 2;
    part.Rule = c.Rule;
    part.Count = c.Count;
    part.Node = c.Node;
    EXPECT_EQ(UnsoundPartText(part), c.Text);
  }
}

// The node a rule names is the node of the file that breaks it.
TEST(ModelSectionSoundness, TheNodeNamedIsTheOneThatBreaksTheRule) {
  // Before and After are the words on either side of the node number, which is known only once the
  // model has been built.
  struct Case {
    const char* Why;
    size_t Position;  // of the node in body 2's outline
    std::function<void(TModelSection&, int32_t)> Damage;
    const char* Before;
    const char* After;
  };
  // In the first row the node at position 0 is also written at position 2, so the outline meets it
  // twice. In the second the node at position 1, a right-hand corner, moves to x 140 in a model
  // that ends at 100.
  const Case cases[] = {
      {"node twice", 0,
       [](TModelSection& s, int32_t n) { s.ModelPolygons[2][0].Nodes[2] = n; }, "its outline runs through node ",
       " twice."},
      {"node right of the model", 1,
       [](TModelSection& s, int32_t n) { s.ModelNodes[static_cast<size_t>(n)].X = 140.0; }, "node ",
       " lies outside the model or above the ground."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    TModelSection written = ThreeBodies();
    // This is the index in the written model. The reader drops the body's nodes afterwards, but
    // the message must still give the number a user can find in the file.
    const int32_t n = written.ModelPolygons[2][0].Nodes[c.Position];
    c.Damage(written, n);
    TModelSection read;
    std::string message;
    ASSERT_EQ(ParseSection(Lines(SectionText(written)), "hand.k2d", read, message), TReadResult::Read) << message;
    // The full stop after the fault is part of the match, so the line must end with these words.
    const std::string line = std::string("\nbody 2, polygon 0: ") + c.Before + std::to_string(n) + c.After;
    EXPECT_NE(message.find(line), std::string::npos) << message;
  }
}

}  // namespace

}  // namespace ModelSectionSoundnessTest
