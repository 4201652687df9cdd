// The particle mode procedures with a scripted random source: counts, start positions,
// directions and the start values that follow them.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/EngineUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationState.h"
#include "tests/engine/EffectsFixture.h"
#include "tests/support/StorageFixture.h"

using namespace testing_support;

namespace {

// Holds one performer, cluster, emitter and particle that the tests set up by hand and pass
// straight to the mode procedures, so no effect has to be played and no time has to pass.
// GoogleTest builds a new fixture for each test, so the fields a test changes don't reach the next
// one.
class EffectModes : public StorageTest {
 protected:
  // Starts from the shared test emitter, so a case sets just the fields it is about. Two tests
  // replace it for every case, which drops the changes of the case before.
  std::unique_ptr<TEmitor> emitter = TestEmitter();
  TPerformer performer;
  TCluster cluster;
  TParticle particle;
  // A mark of 30 points, one of 50, and an empty one; every point at (x, 2x).
  std::unique_ptr<TPath> path;

  // The base set-up comes first. The log is created here because the unknown-mode test reads its
  // text back.
  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("English");
    CreateLog();
    StartStorage();
    std::vector<TPathPoint> points;
    // The point number doubles as its distance, which gives the path a length of 79 and makes it
    // valid. 2 * i is promoted to int, so it needs the cast: braces refuse the narrowing.
    for (int16_t i = 0; i < 80; ++i) points.push_back({static_cast<float>(i), i, int16_t(2 * i)});
    path = TestPath(points, {{0, 30}, {30, 50}, {80, 0}});
    performer.Size = {400.0f, 300.0f};
  }
  // Built anew for each call, because the emitter's address changes whenever a test replaces the
  // emitter. A stored context would keep pointing at the destroyed one.
  TEffectContext Context() { return {&performer, &cluster, emitter.get(), &particle}; }
  int32_t Count() { return CountBurstParticles(Context()); }
  // Fills the fixture's single particle and returns a reference to it. The next call overwrites
  // the same object, so read a result before choosing again.
  TParticle& Choose() {
    ChooseParticleValues(Context());
    return particle;
  }
};

// The expected counts fit these sums: area is width x height x density / 1,000,000, so 400 x 300
// at 50 gives 6; perimeter is 2 x (width + height) x density / 10,000, so 1400 x 50 gives 7; mark
// percent is the mark's points x density / 100, so 30 at 50 gives 15. Apart from countNone, a
// result below one becomes one, as with 0.12 for the area at density 1.
TEST_F(EffectModes, CountsOfABurst) {
  struct Case {
    const char* Name;
    TCountMode Mode;
    int32_t Density;
    bool WithPath;
    // Index into the path's three marks: 2 is the empty one and 7 lies past the end. Both count as
    // a single point, as does having no path, so 250 percent without a path is 2.5, which rounds
    // to 2.
    int32_t Mark;
    int32_t Expected;
    // Rows that leave this out get the same size as SetUp gives the performer. The rows with their
    // own size are chosen to land on exact halves, such as 500 x 590 x 100 / 1,000,000 = 29.5.
    TPoint Size = {400.0f, 300.0f};  // the performer's
  };
  // Exact halves go to even whichever way single precision would have rounded their factors.
  const Case cases[] = {
      {"none", countNone, 50, false, 0, 0},
      {"fixed", countFixed, 50, false, 0, 1},
      {"area", countArea, 50, false, 0, 6},
      {"area raised to one", countArea, 1, false, 0, 1},
      {"perimeter", countPerimeter, 50, false, 0, 7},
      {"mark points", countMarkPoints, 50, true, 0, 30},
      {"mark points of an empty mark", countMarkPoints, 50, true, 2, 1},
      {"mark points of a missing mark", countMarkPoints, 50, true, 7, 1},
      {"mark points without a path", countMarkPoints, 50, false, 0, 1},
      {"mark percent", countMarkPercent, 50, true, 0, 15},
      {"mark percent raised to one", countMarkPercent, 1, true, 0, 1},
      {"mark percent, a tie goes to even", countMarkPercent, 5, true, 1, 2},
      {"mark percent without a path", countMarkPercent, 250, false, 0, 2},
      {"area, 29.5 goes up to 30", countArea, 100, false, 0, 30, {500, 590}},
      {"area, 2.5 goes down to 2", countArea, 10, false, 0, 2, {500, 500}},
      {"perimeter, 1.5 goes up to 2", countPerimeter, 10, false, 0, 2, {500, 250}},
      {"perimeter, 2.5 goes down to 2", countPerimeter, 10, false, 0, 2, {625, 625}},
      {"mark percent, 1.5 goes up to 2", countMarkPercent, 5, true, 0, 2},
  };
  for (const Case& c : cases) {
    emitter->CountMode = c.Mode;
    emitter->Density = c.Density;
    emitter->Path = c.WithPath ? path.get() : nullptr;
    cluster.MarkIndex = c.Mark;
    performer.Size = c.Size;
    EXPECT_EQ(Count(), c.Expected) << c.Name;
  }
  // A fixed count is capped too: the largest int32_t comes back as MaxParticlesPerBurst.
  emitter->CountMode = countFixed;
  emitter->Count = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(Count(), MaxParticlesPerBurst);
}

// The area runs from (-40, 0) to (60, 40), and a draw is a fraction of the way across it: 0.25 and
// 0.75 give x = -40 + 25 = -15 and y = 0 + 30 = 30. An outline gives each side a quarter of the
// draw, in the order top, bottom, left, right, whatever the side's length: 0.125 is half-way along
// the top, 0.5 the upper end of the left side. The performer's rectangle is centred on the origin,
// so its left edge is at x = -200.
TEST_F(EffectModes, StartPositions) {
  struct Case {
    const char* Name;
    TStartMode Mode;
    // The draws in the order they are taken. The scattered mark point takes three: 0.5 picks point
    // 15, at (30, 60) after the path scale, then 0.25 and 0.75 shift it by -25 and +10 within the
    // area's size, giving (5, 70). The area's centre is not added.
    std::vector<double> Draws;
    TPoint Expected;
  };
  // Area centre (10, 20), size 100 x 40, target (30, 40); the performer is 400 x 300.
  const Case cases[] = {
      {"point", startPoint, {}, {10, 20}},
      {"rectangle", startRect, {0.25, 0.75}, {-15, 30}},
      {"horizontal line", startLineHorizontal, {0.75}, {35, 20}},
      {"vertical line", startLineVertical, {0.75}, {10, 30}},
      {"diagonal", startLineDiagonal, {0.75}, {35, 30}},
      {"anti-diagonal", startLineAntiDiagonal, {0.75}, {35, 10}},
      {"outline, top", startRectOutline, {0.125}, {10, 0}},
      {"outline, bottom", startRectOutline, {0.375}, {10, 40}},
      {"outline, left", startRectOutline, {0.5}, {-40, 0}},
      {"outline, right", startRectOutline, {0.875}, {60, 20}},
      {"performer rectangle", startPerformerRect, {0.0, 0.75}, {-200, 75}},
      {"performer outline, left", startPerformerOutline, {0.625}, {-200, 0}},
      {"midpoint", startMidpoint, {}, {20, 30}},
      {"path point", startPathPoint, {0.5}, {80, 160}},  // point 40, path scale 2
      {"mark point", startMarkPoint, {0.5}, {30, 60}},     // point 15 of mark 0
      {"mark point in order", startMarkPointInOrder, {}, {4, 8}},    // point 2 of mark 0
      {"mark point scattered", startMarkPointScattered, {0.5, 0.25, 0.75}, {5, 70}},
  };
  emitter->AreaCenter = {10, 20};
  emitter->AreaSize = {100, 40};
  emitter->TargetPoint = {30, 40};
  emitter->Path = path.get();
  emitter->PathScale = 2.0f;
  cluster.MarkIndex = 0;
  // Read by the in-order mode alone in this table: burst index 2 takes point 2 of the mark, (2,
  // 4), doubled by the path scale to (4, 8).
  cluster.BurstIndex = 2;
  for (const Case& c : cases) {
    // A new source for each case, so draws left over from one can't feed the next.
    TScriptedRandom random;
    random.Then(c.Draws);
    emitter->StartMode = c.Mode;
    EXPECT_EQ(Choose().Start, c.Expected) << c.Name;
    // The source hands out 0 once it is empty, so a surplus draw could still give the right
    // position. Comparing the number of draws catches that, and a draw left untaken as well.
    EXPECT_EQ(random.Draws, static_cast<int32_t>(c.Draws.size())) << c.Name;
  }
  // Particles beyond the mark's last point, and without a path, start at the origin.
  emitter->StartMode = startMarkPointInOrder;
  // Mark 0 has points 0 to 29, so 30 is the first index past its end.
  cluster.BurstIndex = 30;
  EXPECT_EQ(Choose().Start, ZeroPoint);
  emitter->Path = nullptr;
  cluster.BurstIndex = 0;
  EXPECT_EQ(Choose().Start, ZeroPoint);
}

// Angles are in degrees clockwise from straight up, with y growing downwards: 0 is (0, -1), 90 is
// (1, 0), 180 is (0, 1).
TEST_F(EffectModes, DirectionsAndTheirAngles) {
  struct Case {
    const char* Name;
    TDirectionMode Mode;
    TPoint Target;  // the particle starts half-way to it from the centre (0, 0)
    // Scripted for every case, though the modes without randomness leave it untaken, so this test
    // doesn't compare the number of draws.
    double Draw;
    float Angle;
    TPoint Direction;
  };
  // The spread is centred on the angle: 350 with a spread of 40 starts at 330, and a draw of 0.999
  // adds 39.96 to make 369.96, which wraps to 9.96. A particle starting exactly on the centre has
  // no direction, so it gets angle 0 and a zero vector instead of a division by zero length.
  const Case cases[] = {
      {"from the centre, right of it", directionFromCenter, {20, 0}, 0, 90, {1, 0}},
      {"from the centre, above it", directionFromCenter, {0, -20}, 0, 0, {0, -1}},
      {"from the centre, left of it", directionFromCenter, {-20, 0}, 0, 270, {-1, 0}},
      {"from the centre, on it: no move", directionFromCenter, {0, 0}, 0, 0, {0, 0}},
      {"to the centre", directionToCenter, {20, 0}, 0, 270, {-1, 0}},
      {"to the target", directionToTarget, {0, 50}, 0, 180, {0, 1}},
      {"fixed", directionFixed, {0, 0}, 0, 350, DirectionFromAngle(350)},
      {"spread, lowest", directionSpread, {0, 0}, 0.0, 330, DirectionFromAngle(330)},
      {"spread, past 360", directionSpread, {0, 0}, 0.999, 9.96f, DirectionFromAngle(9.96f)},
      {"random", directionRandom, {0, 0}, 0.5, 180, {0, 1}},
  };
  // Midpoint puts the start at half the target, so one field sets both the start and the side of
  // the centre it lies on: target (20, 0) starts the particle at (10, 0).
  emitter->StartMode = startMidpoint;
  emitter->Angle = 350.0f;
  emitter->AngleSpread = 40.0f;
  for (const Case& c : cases) {
    TScriptedRandom random;
    random.Then({c.Draw});
    emitter->DirectionMode = c.Mode;
    emitter->TargetPoint = c.Target;
    const TParticle& p = Choose();
    EXPECT_NEAR(p.Angle, c.Angle, 0.01f) << c.Name;
    EXPECT_NEAR(p.Direction.X, c.Direction.X, 1e-3f) << c.Name;
    EXPECT_NEAR(p.Direction.Y, c.Direction.Y, 1e-3f) << c.Name;
  }
}

TEST_F(EffectModes, AnglesFromAwkwardVectorsAreNumbers) {
  const float huge = std::numeric_limits<float>::max();
  const float infinite = std::numeric_limits<float>::infinity();
  // In single precision the square of 1e-45 underflows to 0 and the square of the largest float
  // overflows to infinity, while infinity divided by infinity is not a number. The last vector is
  // an ordinary one for comparison.
  const TPoint targets[] = {{1e-45f, 0}, {0, -1e-45f}, {huge, -huge}, {huge, huge},
                            {infinite, 0}, {0, -infinite}, {1e-20f, 1e20f}, {3, -4}};
  emitter->DirectionMode = directionToTarget;
  for (const TPoint& target : targets) {
    emitter->TargetPoint = target;
    const TParticle& p = Choose();
    EXPECT_FALSE(std::isnan(p.Angle)) << target.X << ", " << target.Y;
    EXPECT_FALSE(std::isnan(p.Direction.X) || std::isnan(p.Direction.Y));
    EXPECT_GE(p.Angle, 0.0f);
    // 360 itself is accepted here, so a tiny negative angle may round up to a whole turn.
    EXPECT_LE(p.Angle, 360.0f);
  }
}

// Covers values computed from others: travel from the start and target, life from travel, rotation
// from the direction. They depend on the order in which the particle's values are chosen.
TEST_F(EffectModes, StartValuesThatFollowTheStartAndDirection) {
  struct Case {
    const char* Name;
    std::function<void(TEmitor&)> Change;
    std::vector<double> Draws;
    std::function<float(const TParticle&)> Field;
    float Expected;
  };
  const auto travel = [](const TParticle& p) { return p.Travel; };
  const auto life = [](const TParticle& p) { return p.Life; };
  const auto rotation = [](const TParticle& p) { return p.Rotation; };
  const auto alpha = [](const TParticle& p) { return p.Alpha; };
  // Spreads are centred on their base value: travel 10 with spread 4 and draw 0.25 is 8 + 1 = 9,
  // and alpha 0.9 with spread 1 starts at 0.4. Rotation 350 with spread 40 and draw 0.75 reaches
  // 330 + 30 = 360, which wraps to 0, yet -10 stays -10 and does not become 350. Life is travel /
  // speed, 100 / 50 = 2, and speed 0 gives life 0 instead of infinity.
  const Case cases[] = {
      {"travel spread", [](TEmitor& e) { e.TravelMode = travelSpread; e.Travel = 10; e.TravelSpread = 4; },
       {0.25}, travel, 9},
      {"travel to the target", [](TEmitor& e) { e.TravelMode = travelToTarget; e.TargetPoint = {3, 4}; },
       {}, travel, 5},
      {"travel to the target, scaled",
       [](TEmitor& e) { e.TravelMode = travelToTargetScaled; e.Travel = 3; e.TargetPoint = {3, 4}; },
       {}, travel, 15},
      {"life by travel", [](TEmitor& e) { e.LifeMode = lifeByTravel; e.Travel = 100; e.LifeSpeed = 50; },
       {}, life, 2},
      {"life by travel at speed 0",
       [](TEmitor& e) { e.LifeMode = lifeByTravel; e.Travel = 100; e.LifeSpeed = 0; }, {}, life, 0},
      {"rotation spread keeps the sign",
       [](TEmitor& e) { e.RotationMode = rotationSpread; e.Rotation = -10; }, {0.5}, rotation, -10},
      {"rotation spread wraps", [](TEmitor& e) { e.RotationMode = rotationSpread; e.Rotation = 350; e.RotationSpread = 40; },
       {0.75}, rotation, 0},
      {"rotation along the direction",
       [](TEmitor& e) { e.RotationMode = rotationDirection; e.Angle = 45; }, {}, rotation, 45},
      {"alpha spread clamps at 1",
       [](TEmitor& e) { e.AlphaMode = alphaSpread; e.Alpha = 0.9f; e.AlphaSpread = 1; }, {0.999}, alpha, 1},
      {"alpha spread", [](TEmitor& e) { e.AlphaMode = alphaSpread; e.Alpha = 0.9f; e.AlphaSpread = 1; },
       {0.0}, alpha, 0.4f},
      {"fixed alpha is not clamped", [](TEmitor& e) { e.Alpha = 1.5f; }, {}, alpha, 1.5f},
  };
  for (const Case& c : cases) {
    emitter = TestEmitter();
    c.Change(*emitter);
    TScriptedRandom random;
    random.Then(c.Draws);
    // The tolerance allows for single precision, since values such as 0.9 and 0.4 have no exact
    // binary form.
    EXPECT_NEAR(c.Field(Choose()), c.Expected, 1e-4f) << c.Name;
  }
}

// Unlike the table before it, this one also checks the number of draws, so it shows that width and
// height take separate draws while the three colour channels share one.
TEST_F(EffectModes, ScaleSpinColourAndTravelWithTheirDraws) {
  struct Case {
    const char* Name;
    std::function<void(TEmitor&)> Change;
    std::vector<double> Draws;  // every one is taken
    // Returns a list so that one table can hold values of one, two or three components.
    std::function<std::vector<float>(const TParticle&)> Field;
    std::vector<float> Expected;
  };
  const auto scale = [](const TParticle& p) { return std::vector<float>{p.Scale.X, p.Scale.Y}; };
  const auto spin = [](const TParticle& p) { return std::vector<float>{p.Spin}; };
  const auto colour = [](const TParticle& p) {
    return std::vector<float>{p.Color.R, p.Color.G, p.Color.B};
  };
  const auto travel = [](const TParticle& p) { return std::vector<float>{p.Travel}; };
  // Scale A is 10 x 20, the spread (scale B) 4 x 8, the travel 12.
  const Case cases[] = {
      {"scale spread, width first",
       [](TEmitor& e) { e.ScaleMode = scaleSpread; },
       {0.25, 0.75},
       scale,
       {9, 22}},
      {"scale from the travel", [](TEmitor& e) { e.ScaleMode = scaleTravel; }, {}, scale, {12, 12}},
      {"width from the travel",
       [](TEmitor& e) { e.ScaleMode = scaleTravelWidth; },
       {},
       scale,
       {12, 20}},
      {"height from the travel",
       [](TEmitor& e) { e.ScaleMode = scaleTravelHeight; },
       {},
       scale,
       {10, 12}},
      {"scale from the travel to the centre",
       [](TEmitor& e) {
         e.StartMode = startMidpoint;  // (3, 4), half-way to the target (6, 8)
         e.TravelMode = travelToCenter;
         e.ScaleMode = scaleTravel;
       },
       {},
       scale,
       {5, 5}},
      {"travel to the centre from the centre",
       [](TEmitor& e) { e.TravelMode = travelToCenter; },
       {},
       travel,
       {0}},
      {"spin spread", [](TEmitor& e) { e.SpinMode = spinSpread; }, {0.25}, spin, {90}},
      {"spin spread wraps at a whole turn",
       [](TEmitor& e) {
         e.SpinMode = spinSpread;
         // 350 - 20 + 0.75 x 40 = 360, a whole turn, which becomes 0.
         e.Spin = 350;
       },
       {0.75},
       spin,
       {0}},
      {"spin spread keeps the sign",
       [](TEmitor& e) {
         e.SpinMode = spinSpread;
         // -350 - 20 = -370. Taking off whole turns leaves -10, not 350.
         e.Spin = -350;
       },
       {0.0},
       spin,
       {-10}},
      {"one draw blends all three channels",
       [](TEmitor& e) { e.ColorMode = colorRandom; },
       {0.25},
       colour,
       {0.75f, 0.25f, 0.625f}},
      {"colour random at 0 is colour A",
       [](TEmitor& e) { e.ColorMode = colorRandom; },
       {0.0},
       colour,
       {1, 0, 0.5f}},
  };
  for (const Case& c : cases) {
    // Replaced and filled with the common values before Change runs, so that a case can override
    // them, as the spin cases do.
    emitter = TestEmitter();
    emitter->ScaleA = {10, 20};
    emitter->ScaleB = {4, 8};
    emitter->Travel = 12;
    emitter->TargetPoint = {6, 8};
    emitter->Spin = 100;
    emitter->SpinSpread = 40;
    emitter->ColorA = {1, 0, 0.5f};
    emitter->ColorB = {0, 1, 1};
    c.Change(*emitter);
    TScriptedRandom random;
    random.Then(c.Draws);
    const std::vector<float> got = c.Field(Choose());
    // Stops the test on a length mismatch, because the loop below indexes both lists by the size
    // of the first.
    ASSERT_EQ(got.size(), c.Expected.size()) << c.Name;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.Expected[i], 1e-4f) << c.Name;
    EXPECT_EQ(random.Draws, static_cast<int32_t>(c.Draws.size())) << c.Name;
  }
}

TEST_F(EffectModes, ScaleAndColourByPathProgress) {
  emitter->ScaleMode = scaleByProgress;
  emitter->ScaleA = {10, 100};
  emitter->ScaleB = {30, 50};
  emitter->ColorMode = colorByProgress;
  emitter->ColorA = {1, 0, 0};
  emitter->ColorB = {0, 0, 1};
  // A quarter of the way from A to B: the width is 10 + 0.25 x 20 = 15 and the height 100 - 0.25 x
  // 50 = 87.5. Quarters are exact in binary, so plain equality holds below.
  cluster.PathProgress = 0.25f;
  const TParticle& p = Choose();
  EXPECT_EQ(p.Scale, (TPoint{15, 87.5f}));
  EXPECT_EQ(p.Color, (TColor{0.75f, 0, 0.25f}));
}

// Each mode is set outside its enumeration, mostly to the count itself, the first value past the
// end, but also to -1 and to numbers far beyond. Every family must then act as its first mode does
// and log the fact.
TEST_F(EffectModes, ModesBeyondTheirFamilyRunTheFirstProcedure) {
  emitter->AreaCenter = {5, 6};
  emitter->Angle = 30;
  emitter->Travel = 7;
  emitter->Rotation = 11;
  emitter->Spin = 12;
  emitter->ColorA = {0.5f, 0.25f, 0.125f};
  emitter->Alpha = 0.75f;
  emitter->Life = 3;
  emitter->StartMode = static_cast<TStartMode>(StartModeCount);
  emitter->DirectionMode = static_cast<TDirectionMode>(255);
  emitter->TravelMode = static_cast<TTravelMode>(-1);
  emitter->ScaleMode = static_cast<TScaleMode>(ScaleModeCount);
  emitter->RotationMode = static_cast<TRotationMode>(99);
  emitter->SpinMode = static_cast<TSpinMode>(SpinModeCount);
  emitter->ColorMode = static_cast<TColorMode>(ColorModeCount);
  emitter->AlphaMode = static_cast<TAlphaMode>(AlphaModeCount);
  emitter->LifeMode = static_cast<TLifeMode>(LifeModeCount);
  emitter->CountMode = static_cast<TCountMode>(CountModeCount);
  // The second round repeats the bad modes so that the log check below can tell one message per
  // family from one per use.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(Count(), 0);  // countNone
    const TParticle& p = Choose();
    EXPECT_EQ(p.Start, (TPoint{5, 6}));
    EXPECT_EQ(p.Angle, 30.0f);
    EXPECT_EQ(p.Travel, 7.0f);
    // The 8 x 8 comes from TestEmitter, as this test leaves scale A alone.
    EXPECT_EQ(p.Scale, (TPoint{8, 8}));
    EXPECT_EQ(p.Rotation, 11.0f);
    EXPECT_EQ(p.Spin, 12.0f);
    EXPECT_EQ(p.Color, (TColor{0.5f, 0.25f, 0.125f}));
    EXPECT_EQ(p.Alpha, 0.75f);
    EXPECT_EQ(p.Life, 3.0f);
  }
  const std::string log = GetLogText();
  for (const char* family : {"count", "start", "direction", "travel", "scale", "rotation", "spin",
                             "colour", "alpha", "life"}) {
    const std::string line = std::string("Unknown particle ") + family + " mode";
    EXPECT_NE(log.find(line), std::string::npos) << family;
    // The first and last occurrences are at the same place just when the line appears once. If it
    // were missing, both would be npos and compare equal, so the check above is needed as well.
    EXPECT_EQ(log.find(line), log.rfind(line)) << family << " logged more than once";
  }
}

}  // namespace
