// Pool items fetch their engine resources on the tests' drawing device: waters that animate and
// ones that do not, figures sized by their texture or their effect.

#include <gtest/gtest.h>

#include "engine/media/EngineEffects.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GamePool.h"
#include "tests/support/VideoFixture.h"

using namespace testing_support;

namespace {

// Writes small textures to the test storage, loads pool items that name them, and checks what each
// item took from its resource. The fixture starts the drawing device before the effects and the
// pools, and the tests add items by name and call Load themselves. One test then steps the timer
// and the frame stamp by hand to follow a water's animation; the other compares sizes and shared
// resources.
class PoolLoad : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    StartVideo();
    InitializeEffects();
    InitializePools();
  }
  template <class T>
  T* Add(TPoolKind pool, const char* name) {
    auto* item = new T(name);
    GetPool(pool)->Add(item, false);
    return item;
  }
  // Each 4 x 4 image has its own opaque colour, 0xFF000000 plus its index. A duration of 0 leaves
  // the animation out, which makes a still texture.
  static std::string Frames(int32_t count, float duration) {
    TTpxWriter writer;
    for (int32_t i = 0; i < count; ++i)
      writer.AddImage({4, 4, 21, ArgbPixels(std::vector<uint32_t>(16, 0xFF000000u + i))});
    if (duration > 0) writer.AddAnimations({{0, count, duration, ""}});
    return writer.Bytes();
  }
};

TEST_F(PoolLoad, WatersAnimateOnlyWhenTheirTextureHasAnAnimation) {
  WriteOrdinary("W1Flow", ".tpx", Frames(2, 2.0f));
  WriteOrdinary("W2Still", ".tpx", Frames(1, 0.0f));
  auto* flow = Add<TWater>(poolWaters, "W1Flow");
  auto* still = Add<TWater>(poolWaters, "W2Still");
  flow->Load();
  still->Load();
  EXPECT_TRUE(flow->Animated);
  EXPECT_EQ(flow->Animation.Animation, 1);
  EXPECT_EQ(flow->Animation.Duration, 2.0f);
  EXPECT_FALSE(still->Animated);
  for (TWater* water : {flow, still}) {
    EXPECT_TRUE(water->Loaded);
    EXPECT_EQ(water->Alpha, 0.5f);
  }
  TTexture* stillTexture = still->Texture;
  // Taken before the first advance, since that puts a frame's texture in flow->Texture.
  TTexture* base = flow->Texture;

  // Two advances in one frame animate once.
  InitializeTimer();
  ResumeTimer();
  // Half a second at 1000 counts a second, so a 2-second animation moves on by 0.5 / 2 = 0.25.
  system.Counter += 500;
  UpdateTimer();
  SetFrameStamp(11);
  UpdatePools();
  UpdatePools();
  EXPECT_FLOAT_EQ(flow->Animation.Phase, 0.25f);
  EXPECT_EQ(flow->Texture, base->GetAnimationFrame(1, 0.25f));
  // The frame texture answers for its base, so the water keeps cycling through its animation.
  SetFrameStamp(12);
  // The timer is not updated again, so the frame time is still half a second and the new stamp
  // alone lets the phase go from 0.25 to 0.5.
  UpdatePools();
  EXPECT_FLOAT_EQ(flow->Animation.Phase, 0.5f);
  EXPECT_EQ(flow->Texture, base->GetAnimationFrame(1, 0.5f));
  EXPECT_EQ(still->Texture, stillTexture);
  EXPECT_EQ(still->Alpha, 0.5f);
  FinalizeTimer();
}

TEST_F(PoolLoad, FiguresTakeTheSizeOfTheirTextureOrEffect) {
  WriteOrdinary("F1Tree", ".tpx", Frames(2, 1.0f));
  WriteOrdinary("F2Rock", ".tpx", Frames(1, 0.0f));
  auto* tree = Add<TFigure>(poolFigures, "F1Tree");
  auto* rock = Add<TFigure>(poolFigures, "F2Rock");
  auto* fire = Add<TFigure>(poolFigures, "F7Fire");  // no file: the default effect
  for (TFigure* figure : {tree, rock, fire}) figure->Load();
  EXPECT_TRUE(tree->Animated);
  EXPECT_FALSE(rock->Animated);
  EXPECT_EQ(tree->Width, 4.0f);
  EXPECT_EQ(rock->Height, 4.0f);
  ASSERT_NE(fire->Effect, nullptr);
  EXPECT_EQ(fire->Texture, nullptr);
  EXPECT_EQ(fire->Width, fire->Effect->Size.X);
  EXPECT_EQ(fire->Height, 128.0f);
  for (TFigure* figure : {tree, rock, fire}) EXPECT_TRUE(figure->Loaded);

  // Items of different pools with the same name share one loaded resource, so the pointers
  // themselves are compared.
  auto* picture = Add<TPicture>(poolPictures, "F2Rock");
  picture->Load();
  EXPECT_EQ(picture->Texture, rock->Texture);
  auto* effector = Add<TEffector>(poolEffectors, "F7Fire");
  effector->Load();
  EXPECT_EQ(effector->Effect, fire->Effect);
}

}  // namespace
