// The particle simulation on the recording device: burst timing, path progress, performers and
// their owners, and the bounds that keep every update finite.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/EffectsFixture.h"
#include "tests/support/VideoFixture.h"
#include "tools/DemoEffects.h"
#include "tools/EffectWriters.h"
#include "tools/TextureWriters.h"

using namespace testing_support;

namespace {

using TEmitterChange = std::function<void(TEmitor&)>;

class Effects : public VideoTest {
 protected:
  std::vector<std::unique_ptr<TEffect>> effects;
  std::unique_ptr<TPath> path;

  void SetUp() override {
    VideoTest::SetUp();
    StartVideo();
    StartFrameTime(system);
    InitializeEffects();
  }
  void TearDown() override {
    FinalizeEffects();
    VideoTest::TearDown();
  }

  // An effect of test emitters, each changed by its function.
  TEffect* Effect(std::initializer_list<TEmitterChange> changes) {
    std::vector<std::unique_ptr<TEmitor>> emitters;
    for (const TEmitterChange& change : changes) {
      emitters.push_back(TestEmitter(std::to_string(emitters.size() + 1)));
      if (change) change(*emitters.back());
    }
    effects.push_back(TestEffect(std::move(emitters)));
    return effects.back().get();
  }
  TEffect* Effect(const TEmitterChange& change) { return Effect({change}); }
  void Play(TEffect* effect, TPoint position = ZeroPoint) {
    PlayEffect(this, effect, GetScreenCanvas(), 100, position);
  }
  void Frame(double seconds) {
    AdvanceFrameTime(system, seconds);
    UpdateEffects();
  }
  void Frames(const std::vector<double>& frames) {
    for (double seconds : frames) Frame(seconds);
  }
  static int32_t PerformerCount() { return GetPerformers()->Count; }
  static TPerformer* Performer(int32_t n = 1) { return Nth<TPerformer>(*GetPerformers(), n); }
  static TCluster* Cluster(int32_t n = 1, int32_t performer = 1) {
    return Nth<TCluster>(*Performer(performer)->Clusters, n);
  }
  static TParticle* Particle(int32_t n = 1, int32_t cluster = 1) {
    return Nth<TParticle>(*Cluster(cluster)->Particles, n);
  }
  // A path from (0, 0) to (200, 0), 200 units long.
  TPath* StraightPath() {
    path = TestPath({{0.0f, 0, 0}, {200.0f, 200, 0}});
    return path.get();
  }
};

void ExpectAges(const std::vector<float>& got, const std::vector<float>& want,
                const std::string& name) {
  ASSERT_EQ(got.size(), want.size()) << name;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << name << " " << i;
}

// Timing of bursts

TEST_F(Effects, BurstsComeAtTheirIntervalsAgedToThePresent) {
  const TEmitterChange forTwoSeconds = [](TEmitor& e) { e.DurationMode = durationTime; };
  const std::vector<double> quarters(12, 0.25);
  std::vector<double> zeroThenQuarters = {0.0};
  TPath* straight = StraightPath();
  zeroThenQuarters.insert(zeroThenQuarters.end(), quarters.begin(), quarters.end());
  struct Case {
    const char* Name;
    TEmitterChange Change;
    std::vector<double> Frames;
    std::vector<float> Ages;  // of the particles, oldest first
    bool Emitting;
  };
  const Case cases[] = {
      {"two seconds in one frame", forTwoSeconds, {3.0}, {3.0f, 2.5f, 2.0f, 1.5f}, false},
      {"two seconds in quarters", forTwoSeconds, zeroThenQuarters, {3.0f, 2.5f, 2.0f, 1.5f},
       false},
      {"first burst in a frame of no time", nullptr, {0.0}, {0.0f}, true},
      {"a long frame makes several bursts", nullptr, {0.0, 1.2}, {1.2f, 0.7f, 0.2f}, true},
      {"start delay", [](TEmitor& e) { e.DelayMin = e.DelayMax = 0.3f; }, {0.0, 1.0},
       {0.7f, 0.2f}, true},
      {"prewarm", [](TEmitor& e) { e.Prewarm = 1.0f; }, {0.0}, {1.0f, 0.5f, 0.0f}, true},
      {"one run along a path of 200 at 100 a second",
       [straight](TEmitor& e) {
         e.DurationMode = durationPath;
         e.Duration = 1.0f;
         e.Path = straight;
         e.PathSpeed = 100.0f;
       },
       {3.0}, {3.0f, 2.5f, 2.0f, 1.5f}, false},
  };
  for (const Case& c : cases) {
    StopEffects(this, true);
    Play(Effect(c.Change));
    Frames(c.Frames);
    ASSERT_EQ(PerformerCount(), 1) << c.Name;
    ExpectAges(Ages(*Cluster()), c.Ages, c.Name);
    EXPECT_EQ(Cluster()->Emitting, c.Emitting) << c.Name;
  }
}

TEST_F(Effects, PathProgressClampsWrapsAndBouncesByItsMode) {
  struct Case {
    TPathMode Mode;
    float PathScale;
    float Progress[7];  // at the start, then after each of six bursts
  };
  const Case cases[] = {
      {pathClamp, 1.0f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}},
      {pathClampReverse, 1.0f, {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f}},
      {pathWrap, 1.0f, {0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}},
      {pathWrapReverse, 1.0f, {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.75f, 0.5f}},
      {pathBounce, 1.0f, {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f}},
      {pathBounceReverse, 1.0f, {1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f, 0.5f}},
      // A path scale of 0 makes the step endless: the progress stays where it is.
      {pathClamp, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}},
      {pathClampReverse, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
  };
  TPath* straight = StraightPath();
  for (const Case& c : cases) {
    StopEffects(this, true);
    // 100 units a second over 200 units: a quarter of the path every 0.5 s burst.
    Play(Effect([&](TEmitor& e) {
      e.Path = straight;
      e.PathScale = c.PathScale;
      e.PathSpeed = 100.0f;
      e.PathMode = c.Mode;
      e.DelayMin = e.DelayMax = 1.0f;
    }));
    Frame(0.0);
    EXPECT_FLOAT_EQ(Cluster()->PathProgress, c.Progress[0]) << c.Mode;
    Frame(1.0);  // the delay ends: the first burst
    for (int burst = 1; burst <= 6; ++burst) {
      EXPECT_FLOAT_EQ(Cluster()->PathProgress, c.Progress[burst]) << c.Mode << " burst " << burst;
      EXPECT_EQ(Cluster()->MarkIndex, static_cast<int32_t>(c.Progress[burst] * 200.0f)) << c.Mode;
      Frame(0.5);
    }
  }
}

// The per-frame update of a particle

TEST_F(Effects, ParticleUpdateFollowsItsCurvesOnlyWhenTheirModeIsOne) {
  // A texture of three frames whose animation 1 runs over frames 1 and 2.
  TTpxWriter writer;
  for (int i = 0; i < 3; ++i) writer.AddImage({.Width = 1, .Height = 1, .Pixels = "abcd"});
  writer.AddAnimations({{1, 2, 1.0f, "0-1"}});
  WriteOrdinary("G2Frames", ".tpx", writer.Bytes());
  TBaseImageTexture* frames = GetTexture("G2Frames");
  ASSERT_EQ(frames->GetFrameCount(), 3);
  // One particle living 2 s that starts at (10, 20), goes right over 100 units, grows from 8 x 4
  // towards three times that, turns from 30 degrees at 300 a second and fades from one colour
  // to another; every curve is the straight "0-1".
  const auto particle = [frames](int32_t curveModes) {
    return [frames, curveModes](TEmitor& e) {
      e.IntervalMin = e.IntervalMax = 10.0f;
      e.Life = 2.0f;
      e.AreaCenter = {10.0f, 20.0f};
      e.Angle = 90.0f;
      e.Travel = 100.0f;
      e.ScaleA = {8.0f, 4.0f};
      e.EndScale = 3.0f;
      e.Rotation = 30.0f;
      e.Spin = 300.0f;
      e.ColorA = {1.0f, 0.0f, 0.5f};
      e.EndColor = {0.0f, 1.0f, 0.5f};
      e.Alpha = 0.8f;
      e.Texture1 = frames;
      e.AnimationNumber = 1;
      e.MotionCurveMode = e.ScaleCurveMode = e.SpinCurveMode = e.ColorFadeMode = e.AlphaCurveMode =
          e.AnimationMode = curveModes;
      e.MotionCurve = e.ScaleCurve = e.SpinCurve = e.AlphaCurve = "0-1";
    };
  };
  TPerformer* held = nullptr;
  CreatePerformerFor(held, GetScreenCanvas(), 0, Effect({particle(1), particle(2), [&](TEmitor& e) {
                                                           particle(1)(e);
                                                           e.Spin = -300.0f;  // turns the other way
                                                         }}));
  held->Position = {100.0f, 50.0f};
  held->Alpha = 0.5f;
  effects.back()->Origin = {5.0f, 5.0f};
  held->SetEmitting(true);
  Frame(0.0);
  // Every particle starts on the animation's first frame, whatever its animation mode.
  for (int32_t cluster = 1; cluster <= 3; ++cluster)
    EXPECT_EQ(Particle(1, cluster)->Sprite->GetTexture(0), frames->GetFrame(1)) << cluster;
  struct Expected {
    float X, Y, Width, Height, Rotation;
    TColor Color;
    float Alpha;
    TTexture* Texture;
  };
  struct Case {
    double Seconds;  // the frame that brings the particles to the phase
    float Phase;
    Expected Curved, Plain;
    float Backwards;  // the rotation of the particle spinning the other way
  };
  const Case cases[] = {
      {1.0,
       0.5f,
       {165, 75, 16, 8, 330, {0.5f, 0.5f, 0.5f}, 0.2f, frames->GetFrame(2)},
       {115, 75, 8, 4, 30, {1, 0, 0.5f}, 0.4f, frames->GetFrame(1)},
       -270},
      // Past a whole turn the rotation wraps, keeping its sign.
      {0.5,
       0.75f,
       {190, 75, 20, 10, 120, {0.25f, 0.75f, 0.5f}, 0.3f, frames->GetFrame(2)},
       {115, 75, 8, 4, 30, {1, 0, 0.5f}, 0.4f, frames->GetFrame(1)},
       -60},
  };
  for (const Case& c : cases) {
    Frame(c.Seconds);
    for (int32_t cluster = 1; cluster <= 2; ++cluster) {
      const Expected& want = cluster == 1 ? c.Curved : c.Plain;
      const TSprite* sprite = Particle(1, cluster)->Sprite;
      SCOPED_TRACE(std::to_string(c.Phase) + (cluster == 1 ? " curved" : " plain"));
      EXPECT_NEAR(sprite->X, want.X, 1e-3f);
      EXPECT_NEAR(sprite->Y, want.Y, 1e-3f);
      EXPECT_FLOAT_EQ(sprite->Width, want.Width);
      EXPECT_FLOAT_EQ(sprite->Height, want.Height);
      EXPECT_NEAR(sprite->Rotation, want.Rotation, 1e-3f);
      EXPECT_NEAR(sprite->Color.R, want.Color.R, 1e-6f);
      EXPECT_NEAR(sprite->Color.G, want.Color.G, 1e-6f);
      EXPECT_NEAR(sprite->Color.B, want.Color.B, 1e-6f);
      EXPECT_NEAR(sprite->Alpha, want.Alpha, 1e-6f);
      EXPECT_EQ(sprite->GetTexture(0), want.Texture);
      EXPECT_EQ(sprite->GetTexture(1), nullptr);
      EXPECT_FLOAT_EQ(sprite->Factor, c.Phase);
      EXPECT_EQ(sprite->Scale, 1.0f);  // the size is the sprite's width and height
    }
    EXPECT_NEAR(Particle(1, 3)->Sprite->Rotation, c.Backwards, 1e-3f) << c.Phase;
  }
  ReleasePerformer(held);
}

// Performers and their owners

TEST_F(Effects, FireAndForgetPerformerGoesWithItsLastParticle) {
  Play(Effect([](TEmitor& e) {
    e.DurationMode = durationTime;
    e.Life = 1.0f;
  }));
  Frames({0.0, 0.5, 0.5, 0.5});  // bursts at 0, 0.5, 1.0 and 1.5 s
  EXPECT_EQ(Cluster()->Particles->Count, 3);  // the first one has lived its second
  EXPECT_FALSE(Performer()->Emitting);
  Frame(1.0);  // 2.5 s: the last particle has just lived its whole life
  ASSERT_EQ(PerformerCount(), 1);
  EXPECT_EQ(Cluster()->Particles->Count, 1);
  Frame(0.1);
  EXPECT_EQ(PerformerCount(), 0);
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, 0);
}

TEST_F(Effects, StopEffectsEndsOrRemovesTheKeysPerformersOnly) {
  for (bool remove : {false, true}) {
    TPerformer* held = nullptr;
    TEffect* effect = Effect(nullptr);
    CreatePerformerFor(held, GetScreenCanvas(), 0, effect);
    held->SetEmitting(true);
    Play(effect);
    PlayEffect(nullptr, effect, GetScreenCanvas(), 0, ZeroPoint);  // another owner's
    Frame(0.0);
    StopEffects(this, remove);
    ASSERT_EQ(PerformerCount(), remove ? 2 : 3) << remove;
    EXPECT_TRUE(held->Emitting);
    EXPECT_EQ(Performer(remove ? 2 : 3)->Key, nullptr);
    if (!remove) {
      EXPECT_FALSE(Performer(2)->Emitting);
      Frame(1.0);  // no new burst, the particle lives on
      EXPECT_EQ(Cluster(1, 2)->Particles->Count, 1);
      Frame(10.0);
      EXPECT_EQ(PerformerCount(), 2);
    }
    ReleasePerformer(held);
    EXPECT_EQ(held, nullptr);
    StopEffects(nullptr, true);
    EXPECT_EQ(PerformerCount(), 0);
    EXPECT_EQ(GetScreenCanvas()->Sprites->Count, 0);
  }
}

TEST_F(Effects, HeldPerformerWaitsForItsOwnerAndStaysAfterItsEmission) {
  TPerformer* held = nullptr;
  CreatePerformer(held, GetScreenCanvas(), 7, "G2Missing");
  ASSERT_NE(held, nullptr);
  TPerformer* first = held;
  CreatePerformerFor(held, GetScreenCanvas(), 7, Effect(nullptr));
  EXPECT_EQ(held, first);  // an existing performer is left alone
  ReleasePerformer(held);
  CreatePerformerFor(held, GetScreenCanvas(), 7, Effect([](TEmitor& e) {
                       e.DurationMode = durationTime;
                       e.Life = 0.25f;
                     }));
  EXPECT_TRUE(held->HandleOwned);
  EXPECT_FALSE(held->Emitting);
  EXPECT_EQ(held->Size, (TPoint{400.0f, 300.0f}));
  Frame(0.0);
  EXPECT_EQ(held->Clusters->Count, 0);
  held->SetEmitting(true);
  Frames({0.0, 1.0, 1.0, 1.0});
  EXPECT_FALSE(held->Emitting);
  EXPECT_EQ(held->Clusters->Count, 0);
  ASSERT_EQ(PerformerCount(), 1);  // the frame update never removes it
  ReleasePerformer(held);
  EXPECT_EQ(PerformerCount(), 0);
}

TEST_F(Effects, HandleReleasedAfterTheEffectsStoppedIsOnlyCleared) {
  TPerformer* held = nullptr;
  CreatePerformerFor(held, GetScreenCanvas(), 0, Effect(nullptr));
  held->SetEmitting(true);
  Frame(0.0);
  FinalizeEffects();  // the performer goes with the effects
  ReleasePerformer(held);
  EXPECT_EQ(held, nullptr);
  InitializeEffects();
}

TEST_F(Effects, HandleKeptAcrossANewStartOfTheEffectsNamesNothing) {
  TPerformer* held = nullptr;
  CreatePerformerFor(held, GetScreenCanvas(), 0, Effect(nullptr));
  held->SetEmitting(true);
  Frame(0.0);
  TPerformer* kept = held;
  FinalizeEffects();  // the performer goes with the effects
  InitializeEffects();
  // The old handle names no performer of the new list: releasing a copy of it touches nothing,
  // and a new performer is made for it.
  ReleasePerformer(kept);
  EXPECT_EQ(kept, nullptr);
  CreatePerformerFor(held, GetScreenCanvas(), 0, Effect(nullptr));
  ASSERT_EQ(PerformerCount(), 1);
  EXPECT_EQ(Performer(), held);
  EXPECT_TRUE(held->HandleOwned);
  // Nor does a handle name a fire-and-forget performer.
  Play(Effect(nullptr));
  TPerformer* notHeld = Performer(2);
  ReleasePerformer(notHeld);
  EXPECT_EQ(notHeld, nullptr);
  EXPECT_EQ(PerformerCount(), 2);
  ReleasePerformer(held);
  EXPECT_EQ(PerformerCount(), 1);
}

TEST_F(Effects, ParticlesFollowTheirPerformerUnlessWorldSpace) {
  TPerformer* held = nullptr;
  CreatePerformerFor(held, GetScreenCanvas(), 40, Effect({nullptr, [](TEmitor& e) {
                                                            e.WorldSpace = true;
                                                          }}));
  held->Position = {10.0f, 5.0f};
  held->SetEmitting(true);
  Frame(0.0);
  held->Position = {60.0f, 25.0f};
  held->Alpha = 0.5f;
  Frame(0.1);
  const TSprite* follows = Particle(1, 1)->Sprite;
  const TSprite* stays = Particle(1, 2)->Sprite;
  EXPECT_EQ(follows->X, 60.0f);
  EXPECT_EQ(follows->Y, 25.0f);
  EXPECT_EQ(stays->X, 10.0f);
  EXPECT_EQ(stays->Y, 5.0f);
  EXPECT_EQ(follows->Layer, 40);  // the performer's layer plus the emitter's index
  EXPECT_EQ(stays->Layer, 41);
  EXPECT_FLOAT_EQ(follows->Alpha, 0.5f);
  EXPECT_EQ(follows->Width, 8.0f);
  ReleasePerformer(held);
  // On the largest layer the second emitter's particles stay there.
  CreatePerformerFor(held, GetScreenCanvas(), std::numeric_limits<int32_t>::max(),
                     Effect({nullptr, nullptr}));
  held->SetEmitting(true);
  Frame(0.0);
  EXPECT_EQ(Particle(1, 2)->Sprite->Layer, std::numeric_limits<int32_t>::max());
  ReleasePerformer(held);
}

TEST_F(Effects, RecycledParticleKeepsNothingOfItsLastUse) {
  TScriptedRandom random;  // every draw 0: a random flip always flips
  Play(Effect([](TEmitor& e) {
         e.WorldSpace = true;
         e.RandomFlip = true;
         e.Life = 0.25f;
         e.DurationMode = durationTime;
         e.Duration = 0.1f;
       }),
       {30.0f, 40.0f});
  Frame(0.0);
  const TParticle* used = Particle();
  EXPECT_EQ(used->Base, (TPoint{30.0f, 40.0f}));
  EXPECT_EQ(used->Sprite->Facing, facingRightFlipped);
  Frame(1.0);
  ASSERT_EQ(PerformerCount(), 0);
  Play(Effect(nullptr));
  Frame(0.0);
  ASSERT_EQ(Particle(), used);  // the same particle, from the cache
  EXPECT_EQ(Particle()->Base, ZeroPoint);
  EXPECT_EQ(Particle()->Sprite->Facing, facingTop);
  EXPECT_EQ(Particle()->Phase, 0.0f);
}

// Bounds: every update ends and makes a bounded number of particles

TEST_F(Effects, NoEmitterMakesAnUpdateEndless) {
  struct Case {
    const char* Name;
    TEmitterChange Change;
    std::vector<double> Frames;
    int32_t MaxParticles;  // left in the cluster afterwards
    bool Alive;            // the performer is still there
  };
  const int32_t latestBursts = 21;  // of 0.5 s, within a life of 10 s
  const float noNumber = std::numeric_limits<float>::quiet_NaN();
  // A timed emission of 2 s whose particles live 0.25 s: gone after the frames.
  const auto timed = [](TEmitor& e) {
    e.DurationMode = durationTime;
    e.Life = 0.25f;
  };
  const Case cases[] = {
      {"interval 0", [](TEmitor& e) { e.IntervalMin = e.IntervalMax = 0.0f; }, {0.0, 0.1},
       MaxBurstsPerUpdate + 1, true},
      {"negative interval", [](TEmitor& e) { e.IntervalMin = e.IntervalMax = -2.0f; },
       {0.0, 1.0}, MaxBurstsPerUpdate + 1, true},
      {"a frame of thirty years", nullptr, {0.0, 1e9}, latestBursts, true},
      {"a frame of thirty years ends a timed emission",
       [](TEmitor& e) { e.DurationMode = durationTime; }, {0.0, 1e9}, 0, false},
      {"a huge prewarm", [](TEmitor& e) { e.Prewarm = 1e30f; }, {0.0}, latestBursts, true},
      {"a huge count", [](TEmitor& e) { e.Count = std::numeric_limits<int32_t>::max(); }, {0.0},
       MaxParticlesPerBurst, true},
      {"life speed 0",
       [](TEmitor& e) {
         e.LifeMode = lifeByTravel;
         e.Travel = 100.0f;
         e.LifeSpeed = 0.0f;
         e.DurationMode = durationTime;
       },
       {0.0, 1.0, 1.0}, 0, false},
      {"life speed 0 without travel",
       [](TEmitor& e) {
         e.LifeMode = lifeByTravel;
         e.LifeSpeed = 0.0f;
         e.DurationMode = durationTime;
       },
       {0.0, 1.0, 1.0}, 0, false},
      {"interval no number",
       [&](TEmitor& e) {
         timed(e);
         e.IntervalMin = e.IntervalMax = noNumber;
       },
       {0.0, 3.0, 1.0}, 0, false},
      {"duration no number",
       [&](TEmitor& e) {
         timed(e);
         e.Duration = noNumber;
       },
       {0.0, 3.0, 1.0}, 0, false},
      {"prewarm no number",
       [&](TEmitor& e) {
         timed(e);
         e.Prewarm = noNumber;
       },
       {0.0, 3.0, 1.0}, 0, false},
  };
  for (const Case& c : cases) {
    StopEffects(this, true);
    Play(Effect(c.Change));
    Frames(c.Frames);
    ASSERT_EQ(PerformerCount(), c.Alive ? 1 : 0) << c.Name;
    if (!c.Alive) continue;
    EXPECT_GT(Cluster()->Particles->Count, 0) << c.Name;
    EXPECT_LE(Cluster()->Particles->Count, c.MaxParticles) << c.Name;
  }
}

// Counts the draws from the shared generator, each one at the given fraction of its range.
class TCountedRandom {
 public:
  int32_t Draws = 0;

  explicit TCountedRandom(double value) {
    const auto bits = static_cast<uint32_t>(std::ldexp(value, 32));
    SetRandomSource([this, bits] {
      ++Draws;
      return bits;
    });
  }
  ~TCountedRandom() { SetRandomSource(nullptr); }
  TCountedRandom(const TCountedRandom&) = delete;
  TCountedRandom& operator=(const TCountedRandom&) = delete;
};

// Particles that die as soon as they are made never fill their cluster, so the live bound alone
// would let one update make every particle of its bursts.
TEST_F(Effects, ParticlesMadeInOneUpdateAreBoundedWhenTheyDieAtOnce) {
  TCountedRandom random(0.0);  // every interval is IntervalMin
  Play(Effect([](TEmitor& e) {
    e.IntervalMin = 0.001f;
    e.IntervalMax = 0.8f;
    e.Count = MaxParticlesPerBurst;
    e.Life = 1e-6f;
    e.RotationMode = rotationRandom;  // one draw for each particle made
  }));
  Frame(0.0);
  const int32_t before = random.Draws;
  Frame(1.0);  // a thousand bursts are due, of which an update makes the first 256
  // A draw for each burst's next interval and one for each particle made.
  EXPECT_EQ(random.Draws - before, MaxBurstsPerUpdate + MaxParticlesMadePerUpdate);
  EXPECT_EQ(Cluster()->Particles->Count, 0);
}

// The fuzz seed "flood.emt": the demo's fog drift with a duration of one run along its path,
// intervals that go down to a thousandth of a second and bursts of the largest count whose
// particles die at once.
TEffectFile FloodEffectFile() {
  TEffectFile effect = DemoFogDriftFile();
  TEmitterRecord& flood = effect.Emitters[0];
  flood.DurationMode = 2;  // durationPath
  flood.IntervalMin = 0.8f;
  flood.IntervalMax = 0.001f;
  flood.Count = MaxParticlesPerBurst;
  flood.Life = 0.0001f;
  return effect;
}

TEST_F(Effects, FloodingEffectFileMakesABoundedNumberOfParticlesAFrame) {
  for (const TDemoFile& file : DemoEffectFiles()) WriteProgramFile(file.Path.string(), file.Bytes);
  const std::string bytes = WriteEffectFile(FloodEffectFile());
  EXPECT_EQ(bytes.size(), 289u);
  WriteProgramFile("Ordinary/Flood.emt", bytes);
  TEffect* effect = GetEffect("Flood");
  ASSERT_EQ(effect->Emitters.Count, 1);
  // Draws near 1 give intervals near their lower end, 0.0018 s.
  TCountedRandom random(0.999);
  // Two for the start, one for the angle, one for the rotation and one for the alpha of each
  // particle, one for the interval of each burst.
  const int32_t most = MaxBurstsPerUpdate + 5 * MaxParticlesMadePerUpdate;
  Play(effect);  // the prewarm
  EXPECT_LE(random.Draws, most + 2);
  for (int frame = 0; frame < 40; ++frame) {
    const int32_t before = random.Draws;
    Frame(frame == 20 ? 3.0 : 1.0 / 30.0);
    EXPECT_LE(random.Draws - before, most) << "frame " << frame;
  }
  StopEffects(this, true);
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, 0);
}

TEST_F(Effects, ModeBeyondItsFamilyRunsTheFirstProcedureAndLogsOnce) {
  Play(Effect([](TEmitor& e) {
    e.StartMode = static_cast<TStartMode>(200);
    e.AreaCenter = {3.0f, 4.0f};
  }));
  Frames({0.0, 0.5});
  ASSERT_EQ(Cluster()->Particles->Count, 2);
  EXPECT_EQ(Particle(2)->Start, (TPoint{3.0f, 4.0f}));
  const std::string log = Log();
  const std::string line = "Unknown particle start mode 200 of emitter \"1\", the first mode is used";
  EXPECT_NE(log.find(line), std::string::npos) << log;
  EXPECT_EQ(log.find(line), log.rfind(line));
}

// The demo's effects from their files

TEST_F(Effects, DemoEffectsPlayTheirParticlesAndEnd) {
  for (const TDemoFile& file : DemoEffectFiles()) WriteProgramFile(file.Path.string(), file.Bytes);
  for (const char* name : {"G2ClickWave", "G2DemoSparkle", "G2DemoFogDrift"}) {
    TEffect* effect = GetEffect(name);
    ASSERT_NE(effect, nullptr);
    ASSERT_GT(effect->Emitters.Count, 0) << name;
    Play(effect, {100.0f, -50.0f});
    int32_t most = 0;
    for (int frame = 0; frame < 180 && PerformerCount() > 0; ++frame) {
      Frame(1.0 / 60.0);
      if (PerformerCount() == 0) break;
      int32_t particles = 0;
      for (TItem* c = Performer()->Clusters->GetFirst(); c != nullptr; c = c->GetNext())
        particles += static_cast<TCluster*>(c)->Particles->Count;
      most = std::max(most, particles);
    }
    EXPECT_GT(most, 0) << name;
    StopEffects(this, false);
    for (int frame = 0; frame < 60 * 60 && PerformerCount() > 0; ++frame) Frame(1.0 / 60.0);
    EXPECT_EQ(PerformerCount(), 0) << name << " never ends";
  }
  EXPECT_EQ(GetScreenCanvas()->Sprites->Count, 0);
  EXPECT_EQ(Log().find("Failed"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("Unknown particle"), std::string::npos) << Log();
}

}  // namespace
