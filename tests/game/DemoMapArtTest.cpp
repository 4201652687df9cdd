// The map art of the demo folder the build writes, as the engine loads it: the edge masks cover
// what their segment stands for, terrains and waters repeat without a seam, and every piece of
// art the demo world names loads.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "engine/EngineScript.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "game/GamePool.h"
#include "game/GameScenario.h"
#include "game/gui/GameGuiControlMap.h"
#include "tests/game/DemoArtFixture.h"
#include "tests/support/VideoFixture.h"
#include "tools/DemoMapArt.h"

using namespace testing_support;

namespace {

class DemoMapArt : public game_testing::DemoArtTest {
 protected:
  // The opacity (0 to 1) of a texture's pixel under the point (x, y) of a segment, both 0 to 1
  // across it.
  double Opacity(TTexture* texture, int32_t segment, double x, double y) {
    const TRecordedTexture& image = OnDevice(texture);
    const TSegment* s = texture->GetSegment(segment);
    const auto px = static_cast<int32_t>((s->OffsetU + x * s->ScaleU) * image.Width);
    const auto py = static_cast<int32_t>((s->OffsetV + y * s->ScaleV) * image.Height);
    const int32_t bytes = host::GpuBytesPerPixel(image.Format);
    const size_t at = (static_cast<size_t>(py) * image.Width + px) * bytes;
    // A8 alone, A8L8 and A8R8G8B8 keep the alpha in their last byte.
    return image.Pixels[at + static_cast<size_t>(bytes) - 1] / 255.0;
  }

  // The mean difference of the colour channels between two columns (or rows) of a picture.
  static double LineDifference(const TRecordedTexture& image, bool columns, int32_t a, int32_t b) {
    const int32_t length = columns ? image.Height : image.Width;
    double sum = 0;
    for (int32_t i = 0; i < length; ++i) {
      const size_t pa = 4 * (columns ? static_cast<size_t>(i) * image.Width + a
                                     : static_cast<size_t>(a) * image.Width + i);
      const size_t pb = 4 * (columns ? static_cast<size_t>(i) * image.Width + b
                                     : static_cast<size_t>(b) * image.Width + i);
      for (int c = 0; c < 3; ++c) sum += std::abs(image.Pixels[pa + c] - image.Pixels[pb + c]);
    }
    return sum / (3.0 * length);
  }
};

TEST_F(DemoMapArt, EachMaskSegmentCoversTheRimPartsOfItsMask) {
  // Rim masks (bit 7 the north edge, clockwise to bit 0 the north-west corner) and the segment
  // the map view draws each with.
  const int32_t table[][2] = {
      {68, 0},   {209, 1},  {197, 2},  {193, 3},  {17, 4},   {1, 5},    {112, 6},  {7, 7},
      {64, 9},   {4, 10},   {80, 11},  {5, 12},   {16, 14},  {23, 15},  {84, 16},  {21, 17},
      {20, 18},  {116, 19}, {71, 20},  {81, 21},  {69, 22},  {65, 23},  {113, 24}, {31, 25},
      {92, 26},  {29, 27},  {28, 28},  {124, 29}, {255, 30}, {215, 31}, {213, 32}, {245, 33},
      {247, 34}, {87, 36},  {85, 37},  {117, 38}, {119, 39}, {95, 41},  {93, 42},  {125, 43},
      {127, 44}, {241, 45}, {223, 46}, {221, 47}, {253, 48}, {199, 49}};
  // A point just inside each rim part, from bit 7 down to bit 0.
  const double rim[8][2] = {{0.5, 0.04}, {0.98, 0.04}, {0.98, 0.5}, {0.98, 0.96},
                            {0.5, 0.96}, {0.02, 0.96}, {0.02, 0.5}, {0.02, 0.04}};
  TBaseImageTexture* mask = GetTexture("G2Mask");
  ASSERT_FALSE(mask->Missing);
  ASSERT_EQ(mask->GetSegmentCount(), 50);
  for (const auto& [bits, segment] : table) {
    SCOPED_TRACE("segment " + std::to_string(segment));
    // The map view asks for this segment, and the art draws these parts into it.
    EXPECT_EQ(MaskSegment(static_cast<uint8_t>(bits)), segment);
    EXPECT_EQ(MaskSegmentRim(segment), bits);
    for (int part = 0; part < 8; ++part) {
      const double opacity = Opacity(mask, segment, rim[part][0], rim[part][1]);
      if (bits & (0x80 >> part))
        EXPECT_GT(opacity, 0.9) << "part " << part;
      else
        EXPECT_LT(opacity, 0.1) << "part " << part;
    }
    // The middle of the tile stays the tile's own.
    EXPECT_LT(Opacity(mask, segment, 0.5, 0.5), 0.1);
  }
  // 35 covers everything, 8 nothing, and the two spare segments nothing either.
  for (double x : {0.01, 0.3, 0.5, 0.99})
    for (double y : {0.02, 0.5, 0.98}) {
      EXPECT_EQ(Opacity(mask, 35, x, y), 1.0);
      for (int32_t empty : {8, 13, 40}) EXPECT_EQ(Opacity(mask, empty, x, y), 0.0);
    }
}

TEST_F(DemoMapArt, ATileCoveredOnOppositeSidesKeepsTheMiddleOfItsWidthAndHeightClear) {
  // A revealed row of tiles between hidden rows, a revealed column, a lake of one tile: the
  // middle two fifths of the tile across the covered sides stay mostly clear.
  struct Case {
    int32_t Segment;
    bool AcrossRows, AcrossColumns;
  };
  const Case cases[] = {{47, true, false}, {39, false, true}, {30, true, true}};
  TBaseImageTexture* mask = GetTexture("G2Mask");
  ASSERT_FALSE(mask->Missing);
  for (const Case& c : cases) {
    SCOPED_TRACE("segment " + std::to_string(c.Segment));
    for (double along : {0.45, 0.5, 0.55}) {
      for (double across = 0.3; across <= 0.7; across += 0.05) {
        if (c.AcrossRows) {
          EXPECT_LT(Opacity(mask, c.Segment, along, across), 0.25) << across;
        }
        if (c.AcrossColumns) {
          EXPECT_LT(Opacity(mask, c.Segment, across, along), 0.25) << across;
        }
      }
    }
  }
}

TEST_F(DemoMapArt, TerrainsAndWatersRepeatWithoutASeamAndTheBackgroundHasATileEach) {
  TBaseImageTexture* background = GetTexture("G2BackgroundMap");
  ASSERT_EQ(background->GetSegmentCount(), 72);
  EXPECT_EQ(background->GetSegmentSize(71).X, 200.0f);
  EXPECT_EQ(background->GetSegmentSize(71).Y, 100.0f);
  for (const char* name : {"T3Snd100", "T3Grs200", "T3Wod300", "T3Rck400", "W3River", "W3Lake"}) {
    SCOPED_TRACE(name);
    TBaseImageTexture* texture = GetTexture(name);
    ASSERT_FALSE(texture->Missing);
    // Four variants of one tile, side by side and one above the other.
    ASSERT_EQ(texture->GetSegmentCount(), 4);
    EXPECT_EQ(texture->GetSegment(3)->OffsetU, 0.5f);
    EXPECT_EQ(texture->GetSegment(3)->OffsetV, 0.5f);
    EXPECT_EQ(texture->GetSegmentSize(0).X, 200.0f);
    EXPECT_EQ(texture->GetSegmentSize(0).Y, 100.0f);
    const TRecordedTexture& image = OnDevice(texture);
    ASSERT_EQ(image.Width, 400);
    ASSERT_EQ(image.Height, 200);
    // Where the picture wraps round (variant 1 meets variant 0 again, 2 meets 0 below) the step
    // from pixel to pixel is no larger than inside it (between unrelated lines it is).
    const double inside =
        std::max(LineDifference(image, true, 199, 200), LineDifference(image, false, 99, 100));
    EXPECT_LT(LineDifference(image, true, 399, 0), 1.25 * inside + 0.5);
    EXPECT_LT(LineDifference(image, false, 199, 0), 1.25 * inside + 0.5);
  }
  for (const char* animated : {"W3River", "W3Lake", "F3Reeds", "F3Mill"})
    EXPECT_GE(GetTexture(animated)->GetAnimationCount(), 1) << animated;
}

TEST_F(DemoMapArt, EveryPictureTerrainWaterFigureAndEffectOfTheWorldLoads) {
  InitializeScript();
  InitializeGame();
  LoadScenario();
  ASSERT_TRUE(IsScenarioLoaded());
  int32_t loaded = 0;
  for (TItem* item = GetPool(poolTerrains)->GetFirst(); item; item = item->GetNext(), ++loaded) {
    auto* terrain = static_cast<TTerrain*>(item);
    terrain->Load();
    ASSERT_NE(terrain->Texture, nullptr);
    EXPECT_FALSE(terrain->Texture->Missing) << terrain->Name;
  }
  for (TItem* item = GetPool(poolWaters)->GetFirst(); item; item = item->GetNext(), ++loaded) {
    auto* water = static_cast<TWater*>(item);
    water->Load();
    EXPECT_TRUE(water->Animated) << water->Name;
  }
  for (TItem* item = GetPool(poolFigures)->GetFirst(); item; item = item->GetNext(), ++loaded) {
    auto* figure = static_cast<TFigure*>(item);
    figure->Load();
    EXPECT_EQ(figure->IsEffect, figure->Effect != nullptr) << figure->Name;
    EXPECT_GT(figure->Width * figure->Height, 0.0f) << figure->Name;
  }
  for (TItem* item = GetPool(poolEffectors)->GetFirst(); item; item = item->GetNext(), ++loaded)
    static_cast<TEffector*>(item)->Load();
  for (TItem* item = GetPool(poolPictures)->GetFirst(); item; item = item->GetNext(), ++loaded)
    static_cast<TPicture*>(item)->Load();
  GetEffect("G2MapFog");
  EXPECT_GT(loaded, 12);
  // A missing texture or effect file, or one the engine refuses, leaves its line in the log.
  EXPECT_EQ(Log().find("Missing"), std::string::npos) << Log();
  EXPECT_EQ(Log().find("Failed"), std::string::npos) << Log();

  // Blends are drawn from the lowest priority up: sand, meadow, forest, rocks.
  auto priority = [](const char* name) {
    for (TItem* item = GetPool(poolTerrains)->GetFirst(); item; item = item->GetNext())
      if (static_cast<TTerrain*>(item)->Name == name) return static_cast<TTerrain*>(item)->Priority;
    return -1;
  };
  EXPECT_LT(priority("T3Snd100"), priority("T3Grs200"));
  EXPECT_LT(priority("T3Grs200"), priority("T3Wod300"));
  EXPECT_LT(priority("T3Wod300"), priority("T3Rck400"));
  FinalizeGame();
}

}  // namespace
