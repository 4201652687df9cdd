// Squares and balloons: where their pieces lie and how large they are, what the setters move and
// paint, and that deleting a frame gives its sprites back.

#include <gtest/gtest.h>

#include "tests/support/TextsFixture.h"

using namespace testing_support;

namespace {

// Frames are built from separate sprites, and these tests compare each piece with a box worked out
// by hand from the outer size and the border width. Creation adds the pieces to the screen canvas,
// setters change them together, and release takes them off again, which the sprite count confirms.
// Boxes are given by their centre, with y growing downwards, and border pieces run clockwise from
// the top edge at 0 to the top left corner at 7.
struct TBox {
  float X, Y, Width, Height;
};

// A missing sprite ends this helper alone, so the caller still checks its remaining pieces.
void ExpectBox(const TSprite* sprite, TBox box) {
  ASSERT_NE(sprite, nullptr);
  EXPECT_NEAR(sprite->X, box.X, 1e-3f);
  EXPECT_NEAR(sprite->Y, box.Y, 1e-3f);
  EXPECT_NEAR(sprite->Width, box.Width, 1e-3f);
  EXPECT_NEAR(sprite->Height, box.Height, 1e-3f);
}

class TextsFrames : public TextsTest {
 protected:
  // Both textures are written before the texts start, so they are in place when a test creates its
  // first frame.
  void SetUp() override {
    TextsTest::SetUp();
    WriteOrdinary("G2Square06Filled", ".tpx", OneImage(18, 18));
    WriteOrdinary("G2Ballon06Filled", ".tpx", OneImage(18, 18));
    StartTexts();
  }
  // Tests compare this with a count taken beforehand, so they need not assume an empty canvas.
  int32_t Sprites() const { return GetScreenCanvas()->Sprites->Count; }
};

TEST_F(TextsFrames, SquarePiecesStretchAroundTheCentre) {
  const int32_t before = Sprites();
  TSquare* square = nullptr;
  CreateSquare(square, GetScreenCanvas(), 100, 6, "G2Square06Filled", true);
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(Sprites(), before + 9);
  // Fresh: 3B by 3B.
  EXPECT_EQ(square->Width, 18.0f);
  ExpectBox(square->Border[3], {6, 6, 6, 6});
  ExpectBox(square->Centre, {0, 0, 6, 6});
  // The centre lies one layer below the border, which keeps the layer passed in.
  EXPECT_EQ(square->Centre->Layer, 99);
  EXPECT_EQ(square->Centre->Shading, shadingOnlyTint);
  for (int32_t i = 0; i < DirectionCount; ++i) {
    EXPECT_EQ(square->Border[i]->Layer, 100);
    EXPECT_EQ(square->Border[i]->GetSegment(0), i);
    EXPECT_EQ(square->Border[i]->GetTexture(0)->Name, "G2Square06Filled");
  }

  square->SetSize({100, 40});
  // For 100 by 40 with border 6 the inner box is 88 by 28. A side strip's centre lies half the
  // inner size plus half the border away: 44 + 3 = 47 across and 14 + 3 = 17 down.
  const TBox expected[DirectionCount] = {
      {0, -17, 88, 6}, {47, -17, 6, 6}, {47, 0, 6, 28}, {47, 17, 6, 6},
      {0, 17, 88, 6},  {-47, 17, 6, 6}, {-47, 0, 6, 28}, {-47, -17, 6, 6},
  };
  for (int32_t i = 0; i < DirectionCount; ++i) {
    SCOPED_TRACE(i);
    ExpectBox(square->Border[i], expected[i]);
  }
  ExpectBox(square->Centre, {0, 0, 88, 28});

  // The same size does nothing; a move shifts all nine pieces alike.
  square->Border[0]->Width = 1;
  // The spoiled width of 1 would return to 88 if the pieces were laid out again, so its survival
  // shows that the call returned early.
  square->SetSize({100, 40});
  EXPECT_EQ(square->Border[0]->Width, 1.0f);
  // The box checks after the move need the real width back.
  square->Border[0]->Width = 88;
  square->SetPosition({10, -5});
  for (int32_t i = 0; i < DirectionCount; ++i)
    ExpectBox(square->Border[i], {expected[i].X + 10, expected[i].Y - 5, expected[i].Width,
                                  expected[i].Height});
  ExpectBox(square->Centre, {10, -5, 88, 28});
  square->SetColor({0, 1, 0});
  square->SetAlpha(0.25f);
  EXPECT_EQ(square->Centre->Color, (TColor{0, 1, 0}));
  EXPECT_EQ(square->Border[5]->Alpha, 0.25f);

  TSquare* same = square;
  // A handle that already holds a square is left alone, whatever the other arguments say. Were new
  // pieces made here, the count after the release would not return to its start.
  CreateSquare(square, GetScreenCanvas(), 0, 9, "G2Square09Filled", false);
  EXPECT_EQ(square, same);
  ReleaseSquare(square);
  EXPECT_EQ(square, nullptr);
  EXPECT_EQ(Sprites(), before);
  // The next square from the list starts at the origin again.
  CreateSquare(square, GetScreenCanvas(), 0, 6, "G2Square06Filled", false);
  EXPECT_EQ(square->X, 0.0f);
  EXPECT_EQ(square->Centre, nullptr);
  EXPECT_EQ(Sprites(), before + 8);
}

// The tail's centre is held within half the inner edge minus half the tail, here 32 across and 12
// down. What remains of the edge before the tail goes to Border, what remains after it to
// SplitEdge, and a part with no length gets no sprite.
TEST_F(TextsFrames, BalloonTailSplitsItsEdge) {
  struct Case {
    const char* name;
    TPoint tailPosition;
    int32_t side;
    TBox tail;
    TBox first;   // Width 0: none
    TBox second;
  };
  // 100 by 60, border 6, tail 24: the inner box is 88 by 48, the strips lie at 47 and 27.
  const Case cases[] = {
      {"SouthFarLeft", {-500, 0}, 4, {-32, 36, 24, 24}, {}, {12, 27, 64, 6}},
      {"SouthMiddle", {0, 0}, 4, {0, 36, 24, 24}, {-28, 27, 32, 6}, {28, 27, 32, 6}},
      {"NorthRight", {10, 0}, 0, {10, -36, 24, 24}, {-23, -27, 42, 6}, {33, -27, 22, 6}},
      {"EastFarDown", {0, 100}, 2, {56, 12, 24, 24}, {47, -12, 6, 24}, {}},
      {"WestMiddle", {0, 0}, 6, {-56, 0, 24, 24}, {-47, -18, 6, 12}, {-47, 18, 6, 12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t before = Sprites();
    TBallon* ballon = nullptr;
    CreateBallon(ballon, GetScreenCanvas(), 50, {100, 60}, 6, 24, c.tailPosition, c.side,
                 "G2Ballon06Filled", true);
    ASSERT_NE(ballon, nullptr);
    ExpectBox(ballon->Tail, c.tail);
    // Tails sit on the even directions, so sides 0, 2, 4 and 6 give segments 8 to 11.
    EXPECT_EQ(ballon->Tail->GetSegment(0), 8 + c.side / 2);
    if (c.first.Width > 0) {
      ExpectBox(ballon->Border[c.side], c.first);
      EXPECT_EQ(ballon->Border[c.side]->GetSegment(0), c.side);
    } else {
      EXPECT_EQ(ballon->Border[c.side], nullptr);
    }
    if (c.second.Width > 0) {
      ExpectBox(ballon->SplitEdge, c.second);
      EXPECT_EQ(ballon->SplitEdge->GetSegment(0), c.side);
    } else {
      EXPECT_EQ(ballon->SplitEdge, nullptr);
    }
    // The other pieces frame the inner box.
    ExpectBox(ballon->Centre, {0, 0, 88, 48});
    ExpectBox(ballon->Border[1], {47, -27, 6, 6});
    // The edge with the tail was checked above in its shortened form, so the full-length check
    // skips it.
    if (c.side != 6) ExpectBox(ballon->Border[6], {-47, 0, 6, 48});
    if (c.side != 0) ExpectBox(ballon->Border[0], {0, -27, 88, 6});
    ReleaseBallon(ballon);
    EXPECT_EQ(Sprites(), before);
  }
  // An edge too short for the tail (inner width 18, the range from 3 down to -3) puts it at the
  // low end wherever it points.
  for (float x : {-100.0f, 0.0f, 100.0f}) {
    SCOPED_TRACE(x);
    TBallon* ballon = nullptr;
    CreateBallon(ballon, GetScreenCanvas(), 50, {30, 60}, 6, 24, {x, 0}, 4, "G2Ballon06Filled",
                 true);
    ASSERT_NE(ballon, nullptr);
    // The lower limit is applied last: for 100, the upper limit gives -3 and the lower one lifts
    // it to 3.
    EXPECT_EQ(ballon->Tail->X, 3.0f);
    ReleaseBallon(ballon);
  }
}

// Pushing the tail to the far left leaves Border[4] null as well as the centre, so each setter has
// to pass over both gaps and still reach the tail and the split edge.
TEST_F(TextsFrames, BalloonWithoutCentreMovesAndPaintsWhatItHas) {
  TBallon* ballon = nullptr;
  CreateBallon(ballon, GetScreenCanvas(), 50, {100, 60}, 6, 24, {-500, 0}, 4,
               "G2Ballon06Filled", false);
  EXPECT_EQ(ballon->Centre, nullptr);
  ballon->SetPosition({5, 5});
  ballon->SetColor({1, 0, 0});
  ballon->SetAlpha(0.5f);
  ExpectBox(ballon->Tail, {-27, 41, 24, 24});
  ExpectBox(ballon->SplitEdge, {17, 32, 64, 6});
  EXPECT_EQ(ballon->Tail->Color, (TColor{1, 0, 0}));
  EXPECT_EQ(ballon->Border[0]->Alpha, 0.5f);
  EXPECT_EQ(ballon->Border[4], nullptr);
  ReleaseBallon(ballon);
  EXPECT_EQ(GetBallons().Count, 0);
}

}  // namespace
