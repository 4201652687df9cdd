/*
 * Checks the engine's list, token parser, animation phase and direction tables in small tests that
 * share no state. Where a test runs a table of cases, it builds a new object for each row, so a
 * failure in one row cannot spoil the next. List entries and parser positions both count from 1,
 * and the expected numbers rest on that.
 */
#include "engine/EngineObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTypes.h"

namespace {

TEST(EngineObjectsTest, ListGrowsTwoEntriesAtATime) {
  struct Step {
    int32_t capacity;
    size_t itemsLength;
  };
  // First gives the first entry and Items stays one shorter than Capacity: the third Add finds
  // both places taken, so Capacity goes from 2 to 4 and Items from 1 to 3.
  const Step steps[] = {{2, 1}, {2, 1}, {4, 3}, {4, 3}, {6, 5}};
  int values[5] = {};
  TList list;
  EXPECT_EQ(list.Capacity, 0);
  EXPECT_EQ(list.Count, 0);
  for (int i = 0; i < 5; i++) {
    list.Add(&values[i]);
    EXPECT_EQ(list.Count, i + 1);
    EXPECT_EQ(list.Capacity, steps[i].capacity) << "after " << i + 1;
    EXPECT_EQ(list.Items.size(), steps[i].itemsLength) << "after " << i + 1;
  }
  EXPECT_EQ(list.First, &values[0]);
  for (int i = 0; i < 5; i++) EXPECT_EQ(list.Get(i + 1), &values[i]);
  // Index 0 is accepted too and gives the same entry as index 1.
  EXPECT_EQ(list.Get(0), &values[0]);
}

// The token characters of the texture segment files.
TCharSet SegmentChars() {
  return MakeCharSet("-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_");
}

TEST(EngineObjectsTest, NextTokenSkipsSeparators) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;
  };
  // The comma is not in the set but the minus sign is, so "12,-3" splits into "12" and "-3".
  const Case cases[] = {
      {"   SEGMENT", {"SEGMENT"}},
      {"  G2Square 12,-3\r\nEND\n", {"G2Square", "12", "-3", "END"}},
      {"a_b", {"a_b"}},
      {"", {}},
      {" \t,.;\r\n", {}},
  };
  const TCharSet chars = SegmentChars();
  for (const Case& c : cases) {
    TSimpleParser parser;
    parser.Init(c.text);
    EXPECT_EQ(parser.Position, 1);
    std::vector<std::string> tokens;
    std::string token;
    // An empty token is the only end signal used here, which is why a text of nothing but
    // separators must give no tokens at all.
    for (;;) {
      parser.NextToken(chars, token);
      if (token.empty()) break;
      tokens.push_back(token);
    }
    EXPECT_EQ(tokens, c.tokens) << c.text;
    EXPECT_FALSE(parser.HasMore());
    EXPECT_EQ(parser.Position, static_cast<int32_t>(c.text.size()) + 1);
    parser.NextToken(chars, token);  // stays empty at the end
    EXPECT_EQ(token, "");
  }
}

TEST(EngineObjectsTest, NextTokenLeavesThePositionAfterTheToken) {
  TSimpleParser parser;
  parser.Init("  ab cd");
  EXPECT_TRUE(parser.HasMore());
  // The old content must be replaced, not appended to.
  std::string token = "stale";
  parser.NextToken(SegmentChars(), token);
  EXPECT_EQ(token, "ab");
  // In "  ab cd" the token fills positions 3 and 4, so the parser rests on the space at 5.
  EXPECT_EQ(parser.Position, 5);
  EXPECT_TRUE(parser.HasMore());

  // Bytes above 0x7F can be token characters too.
  parser.Init("x\xC3\xA9y");
  // The set holds single bytes, so the two bytes of one character are two members. The "x" is
  // skipped as a separator and the "y" at position 4 ends the token.
  parser.NextToken(MakeCharSet("\xC3\xA9"), token);
  EXPECT_EQ(token, "\xC3\xA9");
  EXPECT_EQ(parser.Position, 4);
}

TEST(EngineObjectsTest, AdvanceAnimationLoops) {
  struct Case {
    float duration, phase, frameTime, expected;
  };
  // The phase grows by frameTime / duration and keeps only its fraction: 0.9 + 0.5 / 2 = 1.15
  // gives 0.15. A zero duration leaves the phase alone.
  const Case cases[] = {
      {2.0f, 0.9f, 0.5f, 0.15f}, {1.0f, 0.25f, 0.5f, 0.75f}, {0.5f, 0.0f, 0.75f, 0.5f},
      {1.0f, 0.5f, 2.5f, 0.0f},  {0.0f, 0.3f, 5.0f, 0.3f},
  };
  for (const Case& c : cases) {
    TAnimationState state;
    InitAnimation(state, 7, c.duration, c.phase);
    EXPECT_FLOAT_EQ(AdvanceAnimation(state, c.frameTime), c.expected);
    EXPECT_FLOAT_EQ(state.Phase, c.expected);
    EXPECT_EQ(state.Animation, 7);
    EXPECT_EQ(state.Duration, c.duration);
  }
}

TEST(EngineObjectsTest, AdvanceAnimationOnceReportsTheEnd) {
  TAnimationState state;
  InitAnimation(state, 0, 2.0f, 0.0f);
  EXPECT_TRUE(AdvanceAnimationOnce(state, 0.8f));
  EXPECT_FLOAT_EQ(state.Phase, 0.4f);
  EXPECT_TRUE(AdvanceAnimationOnce(state, 0.8f));
  EXPECT_FLOAT_EQ(state.Phase, 0.8f);
  // The third step would reach 1.2; the phase goes back to 0 and does not keep the 0.2 left over.
  EXPECT_FALSE(AdvanceAnimationOnce(state, 0.8f));
  EXPECT_EQ(state.Phase, 0.0f);

  // Reaching exactly 1 counts as through.
  InitAnimation(state, 0, 1.0f, 0.5f);
  EXPECT_FALSE(AdvanceAnimationOnce(state, 0.5f));
  EXPECT_EQ(state.Phase, 0.0f);
}

TEST(EngineObjectsTest, AdvanceAnimationOnceWithoutDurationStandsStill) {
  TAnimationState state;
  InitAnimation(state, 0, 0.0f, 0.5f);
  for (int i = 0; i < 3; i++) {
    EXPECT_TRUE(AdvanceAnimationOnce(state, 1.0f));
    EXPECT_EQ(state.Phase, 0.5f);
  }
  // The end is checked even when a zero duration adds nothing, so a phase already at 1 finishes on
  // the first call.
  InitAnimation(state, 0, 0.0f, 1.0f);
  EXPECT_FALSE(AdvanceAnimationOnce(state, 1.0f));
  EXPECT_EQ(state.Phase, 0.0f);
}

TEST(EngineObjectsTest, OppositeDirectionsPointBack) {
  for (int i = 0; i < DirectionCount; i++) {
    const int32_t opposite = OppositeDirections[i];
    EXPECT_EQ(Directions[opposite][0], -Directions[i][0]) << i;
    EXPECT_EQ(Directions[opposite][1], -Directions[i][1]) << i;
    EXPECT_EQ(OppositeDirections[opposite], i);
  }
  EXPECT_EQ(Directions[0][1], -1);  // north is up
  EXPECT_EQ(Directions[2][0], 1);   // then clockwise to east
}

}  // namespace
