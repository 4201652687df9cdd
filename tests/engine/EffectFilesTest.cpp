// Paths and effect files: the round trips first, then damaged files and their fallbacks, the
// path queries, and the effects the build writes into the demo folder.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/EngineRandom.h"
#include "engine/media/EngineEffectsInternal.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationState.h"
#include "tests/support/VideoFixture.h"
#include "tools/EffectWriters.h"
#include "tools/WriterBytes.h"

using namespace testing_support;

namespace {

// Writes path and effect files into the test folder, loads them through GetPath and GetEffect, and
// compares the objects with the records they were written from. Loaded emitters are checked by
// ExpectEmitterOf, and effects that could not be loaded by ExpectDefaultEffect. The tests also
// compare the whole log, so a file that is unexpectedly missing fails them too. Loaded objects are
// kept by name until TearDown, so a test needs a fresh name for each file it wants read. SetUp
// starts the video before the effect files, and TearDown undoes this in reverse.
class EffectFiles : public VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    StartVideo();
    CreateEffectFiles();
  }
  void TearDown() override {
    FreeEffectFiles();
    // An empty source takes out the one ScriptRandomIndex may have set, which would otherwise go
    // on giving its fixed value to later tests.
    SetRandomSource({});
    VideoTest::TearDown();
  }
  // The file has to be on disk before GetPath asks for it. A name that was loaded before gives the
  // kept path, not the new bytes.
  TPath* LoadPath(const std::string& name, const TPathFile& file) {
    WriteOrdinary(name, ".pth", WritePathFile(file));
    return GetPath(name);
  }
  TEffect* LoadEffect(const std::string& name, const std::string& bytes) {
    WriteOrdinary(name, ".emt", bytes);
    return GetEffect(name);
  }
  // The list counts from 1 while EmitterIndex counts from 0, so EmitterAt(effect, 1) is the
  // emitter with EmitterIndex 0. The cast is unchecked and relies on the list holding nothing but
  // emitters.
  static TEmitor* EmitterAt(TEffect* effect, int32_t index) {
    return static_cast<TEmitor*>(effect->Emitters.GetItem(index));
  }
  // The raw value Random(range) turns into index.
  static void ScriptRandomIndex(int32_t index, int32_t range) {
    // This is (index + 0.5) * 2^32 / range, the middle of the band of raw values that scale down
    // to index, so rounding at a band's edge cannot matter. For index 2 of 4 it is 2684354560,
    // which is 0.625 of 2^32, and 0.625 * 4 = 2.5 falls to 2. The sum is made in 64 bits because
    // index << 32 does not fit in 32, and index has to be below range for the result to fit again.
    const auto value =
        static_cast<uint32_t>(((static_cast<uint64_t>(index) << 32) + (uint64_t{1} << 31)) /
                              static_cast<uint64_t>(range));
    SetRandomSource([value] { return value; });
  }
  // Fails unless the effect is the default effect: one emitter "1" with the default values.
  void ExpectDefaultEffect(TEffect* effect) {
    EXPECT_EQ(effect->Origin, ZeroPoint);
    EXPECT_EQ(effect->Size, (TPoint{128, 128}));
    // A failed ASSERT here leaves this helper only, so the calling test goes on with its next
    // statement. It still keeps EmitterAt from reaching into an empty list.
    ASSERT_EQ(effect->Emitters.Count, 1);
    const TEmitor* e = EmitterAt(effect, 1);
    EXPECT_EQ(e->Name, "1");
    EXPECT_EQ(e->EmitterIndex, 0);
    EXPECT_EQ(e->IntervalMin, 0.5f);
    EXPECT_EQ(e->IntervalMax, 0.5f);
    EXPECT_EQ(e->DurationMode, durationEndless);
    EXPECT_EQ(e->Duration, 2.0f);
    EXPECT_EQ(e->Path, nullptr);
    EXPECT_EQ(e->PathScale, 1.0f);
    EXPECT_EQ(e->CountMode, countFixed);
    EXPECT_EQ(e->Count, 1);
    EXPECT_EQ(e->Density, 50);
    EXPECT_EQ(e->Shading, shadingDefault);
    // The ordinary test folder has no such sheet. The comparison still holds, because GetTexture
    // gives the same texture for the same name, also when the file is missing.
    EXPECT_EQ(e->Texture1, GetTexture("G2Particles"));
    EXPECT_EQ(e->Texture2, nullptr);
    EXPECT_EQ(e->Segment1, 8);
    EXPECT_EQ(e->ScaleA, (TPoint{128, 128}));
    EXPECT_EQ(e->ColorA, (TColor{1, 0, 1}));
    EXPECT_EQ(e->Alpha, 1.0f);
    EXPECT_EQ(e->Life, 0.5f);
    EXPECT_EQ(e->LifeSpeed, 1.0f);
    EXPECT_EQ(e->EndScale, 1.0f);
    EXPECT_EQ(e->EndColor, ColorGrey);
    EXPECT_EQ(e->AlphaCurveMode, 1);
    EXPECT_EQ(e->AlphaCurve, "0-1-1-0");
    EXPECT_EQ(e->MotionCurveMode, 0);
    EXPECT_EQ(e->AnimationMode, 0);
    // The stored Duration is 2, but an endless emitter reports 0, so 0 here stands for no end and
    // not for no time.
    EXPECT_EQ(e->GetDuration(), 0.0f);
  }
};

// Fails unless the emitter holds the record's values, its names found as the loader finds
// them, its mode bytes widened and its flags true for any byte but 0.
void ExpectEmitterOf(const TEmitor& e, const TEmitterRecord& r) {
  SCOPED_TRACE(r.Name);
  // An empty name expects a null pointer. A name whose file is missing expects the empty texture
  // instead, which is what GetTexture returns for it.
  const auto texture = [](const std::string& name) -> TTexture* {
    return name.empty() ? nullptr : GetTexture(name);
  };
  EXPECT_EQ(e.Name, r.Name);
  EXPECT_EQ(e.DelayMin, r.DelayMin);
  EXPECT_EQ(e.DelayMax, r.DelayMax);
  EXPECT_EQ(e.IntervalMin, r.IntervalMin);
  EXPECT_EQ(e.IntervalMax, r.IntervalMax);
  EXPECT_EQ(e.DurationMode, r.DurationMode);
  EXPECT_EQ(e.Duration, r.Duration);
  // Comparing pointers is enough, because GetPath returns one object per name. A missing path is
  // therefore an object that is not Valid, while null means the record named no path.
  EXPECT_EQ(e.Path, r.PathName.empty() ? nullptr : GetPath(r.PathName));
  EXPECT_EQ(e.PathScale, r.PathScale);
  EXPECT_EQ(e.PathSpeed, r.PathSpeed);
  EXPECT_EQ(e.PathMode, r.PathMode);
  EXPECT_EQ(e.CountMode, r.CountMode);
  EXPECT_EQ(e.Count, r.Count);
  EXPECT_EQ(e.Density, r.Density);
  // The record holds a byte and the emitter a bool, so the byte is reduced first: a stored 2
  // compared directly with true, which counts as 1, would fail.
  EXPECT_EQ(e.WorldSpace, r.WorldSpace != 0);
  EXPECT_EQ(e.RandomFlip, r.RandomFlip != 0);
  EXPECT_EQ(e.Prewarm, r.Prewarm);
  // ShadingByName gives shadingDefault for a name it does not know, so this holds for empty and
  // odd names too.
  EXPECT_EQ(e.Shading, ShadingByName(r.ShadingName));
  EXPECT_EQ(e.Texture1, texture(r.Texture1));
  EXPECT_EQ(e.Segment1, r.Segment1);
  EXPECT_EQ(e.Texture2, texture(r.Texture2));
  EXPECT_EQ(e.Segment2, r.Segment2);
  EXPECT_EQ(e.StartMode, r.StartMode);
  EXPECT_EQ(e.AreaCenter, (TPoint{r.AreaCenter[0], r.AreaCenter[1]}));
  EXPECT_EQ(e.AreaSize, (TPoint{r.AreaSize[0], r.AreaSize[1]}));
  EXPECT_EQ(e.TargetPoint, (TPoint{r.TargetPoint[0], r.TargetPoint[1]}));
  EXPECT_EQ(e.DirectionMode, r.DirectionMode);
  EXPECT_EQ(e.Angle, r.Angle);
  EXPECT_EQ(e.AngleSpread, r.AngleSpread);
  EXPECT_EQ(e.TravelMode, r.TravelMode);
  EXPECT_EQ(e.Travel, r.Travel);
  EXPECT_EQ(e.TravelSpread, r.TravelSpread);
  EXPECT_EQ(e.ScaleMode, r.ScaleMode);
  EXPECT_EQ(e.ScaleA, (TPoint{r.ScaleA[0], r.ScaleA[1]}));
  EXPECT_EQ(e.ScaleB, (TPoint{r.ScaleB[0], r.ScaleB[1]}));
  EXPECT_EQ(e.RotationMode, r.RotationMode);
  EXPECT_EQ(e.Rotation, r.Rotation);
  EXPECT_EQ(e.RotationSpread, r.RotationSpread);
  EXPECT_EQ(e.SpinMode, r.SpinMode);
  EXPECT_EQ(e.Spin, r.Spin);
  EXPECT_EQ(e.SpinSpread, r.SpinSpread);
  EXPECT_EQ(e.ColorMode, r.ColorMode);
  EXPECT_EQ(e.ColorA, (TColor{r.ColorA[0], r.ColorA[1], r.ColorA[2]}));
  EXPECT_EQ(e.ColorB, (TColor{r.ColorB[0], r.ColorB[1], r.ColorB[2]}));
  EXPECT_EQ(e.AlphaMode, r.AlphaMode);
  EXPECT_EQ(e.Alpha, r.Alpha);
  EXPECT_EQ(e.AlphaSpread, r.AlphaSpread);
  EXPECT_EQ(e.LifeMode, r.LifeMode);
  EXPECT_EQ(e.Life, r.Life);
  EXPECT_EQ(e.LifeSpeed, r.LifeSpeed);
  EXPECT_EQ(e.MotionCurveMode, r.MotionCurveMode);
  EXPECT_EQ(e.MotionCurve, r.MotionCurve);
  EXPECT_EQ(e.ScaleCurveMode, r.ScaleCurveMode);
  EXPECT_EQ(e.EndScale, r.EndScale);
  EXPECT_EQ(e.ScaleCurve, r.ScaleCurve);
  EXPECT_EQ(e.SpinCurveMode, r.SpinCurveMode);
  EXPECT_EQ(e.SpinCurve, r.SpinCurve);
  EXPECT_EQ(e.ColorFadeMode, r.ColorFadeMode);
  EXPECT_EQ(e.EndColor, (TColor{r.EndColor[0], r.EndColor[1], r.EndColor[2]}));
  EXPECT_EQ(e.AlphaCurveMode, r.AlphaCurveMode);
  EXPECT_EQ(e.AlphaCurve, r.AlphaCurve);
  EXPECT_EQ(e.AnimationMode, r.AnimationMode);
  EXPECT_EQ(e.AnimationNumber, r.AnimationNumber);
}

// Every field differs from the default and from the others.
TEmitterRecord DistinctEmitter() {
  // Besides the values, the record names one path and two textures. A test that loads it has to
  // write those files first or clear the names, or else the log gets a line for each missing file.
  TEmitterRecord e;
  e.Name = "Sparks";
  e.DelayMin = 0.25f;
  e.DelayMax = 0.75f;
  e.IntervalMin = 1.25f;
  e.IntervalMax = 1.5f;
  e.DurationMode = 2;
  // With DurationMode 2 this is a number of runs along the path, not seconds.
  e.Duration = 3.0f;
  e.PathName = "G2TestArc";
  e.PathScale = 2.0f;
  e.PathSpeed = 40.0f;
  e.PathMode = 5;
  e.CountMode = 4;
  e.Count = 7;
  e.Density = 33;
  e.WorldSpace = 2;  // any value but 0 is true
  e.RandomFlip = 1;
  e.Prewarm = 1.75f;
  e.ShadingName = "Sepia";
  e.Texture1 = "G2TestDot";
  e.Segment1 = 3;
  e.Texture2 = "G2TestRing";
  e.Segment2 = 5;
  e.StartMode = 13;
  e.AreaCenter[0] = 11.0f;
  e.AreaCenter[1] = -12.0f;
  e.AreaSize[0] = 13.0f;
  e.AreaSize[1] = 14.0f;
  e.TargetPoint[0] = -15.0f;
  e.TargetPoint[1] = 16.0f;
  e.DirectionMode = 5;
  e.Angle = 45.0f;
  e.AngleSpread = 10.0f;
  e.TravelMode = 4;
  e.Travel = 17.0f;
  e.TravelSpread = 18.0f;
  e.ScaleMode = 5;
  e.ScaleA[0] = 19.0f;
  e.ScaleA[1] = 20.0f;
  e.ScaleB[0] = 21.0f;
  e.ScaleB[1] = 22.0f;
  e.RotationMode = 3;
  e.Rotation = 23.0f;
  e.RotationSpread = 24.0f;
  e.SpinMode = 1;
  e.Spin = 25.0f;
  e.SpinSpread = 26.0f;
  e.ColorMode = 2;
  e.ColorA[0] = 0.1f;
  e.ColorA[1] = 0.2f;
  e.ColorA[2] = 0.3f;
  e.ColorB[0] = 0.4f;
  e.ColorB[1] = 0.5f;
  e.ColorB[2] = 0.6f;
  e.AlphaMode = 1;
  e.Alpha = 0.7f;
  e.AlphaSpread = 0.05f;
  e.LifeMode = 1;
  e.Life = 2.5f;
  e.LifeSpeed = 27.0f;
  e.MotionCurveMode = 1;
  e.MotionCurve = "0-1";
  e.ScaleCurveMode = 3;
  e.EndScale = 4.0f;
  e.ScaleCurve = "1-0";
  e.SpinCurveMode = 4;
  e.SpinCurve = "0-1-0";
  e.ColorFadeMode = 5;
  e.EndColor[0] = 0.8f;
  e.EndColor[1] = 0.9f;
  e.EndColor[2] = 0.15f;
  e.AlphaCurveMode = 6;
  e.AlphaCurve = "1-1-0";
  // The value lies above 127, so a loader that widened the byte with its sign would give -56 and
  // be caught.
  e.AnimationMode = 200;
  e.AnimationNumber = 9;
  return e;
}

TEST_F(EffectFiles, EffectRoundTrip) {
  // The path and the textures are looked up while the effect is being read, so their files have to
  // exist before LoadEffect. A point is written as distance, X, Y, which makes this a straight
  // path of length 10.
  WriteOrdinary("G2TestArc", ".pth", WritePathFile({.Points = {{0, 0, 0}, {10, 10, 0}}}));
  WriteOrdinary("G2TestDot", ".tpx", OneImage(2, 2));
  WriteOrdinary("G2TestRing", ".tpx", OneImage(2, 2));
  TEffectFile file;
  file.Origin[0] = 5.0f;
  file.Origin[1] = -6.0f;
  file.Size[0] = 300.0f;
  file.Size[1] = 200.0f;
  TEmitterRecord second;  // the writer's defaults, beyond-range modes kept as read
  second.Name = "";
  second.StartMode = 255;
  second.ColorMode = 3;
  second.Texture1 = "";
  file.Emitters = {DistinctEmitter(), second};
  TEffect* effect = LoadEffect("G2TestEffect", WriteEffectFile(file));
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(effect->Origin, (TPoint{5, -6}));
  EXPECT_EQ(effect->Size, (TPoint{300, 200}));
  ASSERT_EQ(effect->Emitters.Count, 2);
  const TEmitor* e = EmitterAt(effect, 1);
  EXPECT_EQ(e->EmitterIndex, 0);
  // This compares plain numbers with the record. The checks by name below tie each number to its
  // enumerator, so renumbering an enumeration fails here although reader and writer still agree
  // with each other.
  ExpectEmitterOf(*e, DistinctEmitter());
  ASSERT_NE(e->Path, nullptr);
  EXPECT_TRUE(e->Path->Valid);
  EXPECT_EQ(e->Shading, shadingSepia);
  ASSERT_NE(e->Texture1, nullptr);
  EXPECT_TRUE(e->Texture1->Loaded);
  EXPECT_NE(e->Texture2, nullptr);
  EXPECT_EQ(e->DurationMode, durationPath);
  EXPECT_EQ(e->PathMode, pathBounceReverse);
  EXPECT_EQ(e->CountMode, countMarkPoints);
  EXPECT_TRUE(e->WorldSpace);
  EXPECT_EQ(e->StartMode, startMarkPointScattered);
  EXPECT_EQ(e->DirectionMode, directionToTarget);
  EXPECT_EQ(e->TravelMode, travelToTargetScaled);
  EXPECT_EQ(e->ScaleMode, scaleByProgress);
  EXPECT_EQ(e->RotationMode, rotationDirection);
  EXPECT_EQ(e->SpinMode, spinSpread);
  EXPECT_EQ(e->ColorMode, colorByProgress);
  EXPECT_EQ(e->AlphaMode, alphaSpread);
  EXPECT_EQ(e->LifeMode, lifeByTravel);
  // Three runs along the path of length 10 scaled by 2, at 40 units per second.
  EXPECT_EQ(e->GetDuration(), 1.5f);

  const TEmitor* f = EmitterAt(effect, 2);
  EXPECT_EQ(f->Name, "");
  EXPECT_EQ(f->EmitterIndex, 1);
  EXPECT_EQ(f->StartMode, 255);
  EXPECT_EQ(f->ColorMode, 3);
  EXPECT_EQ(f->Texture1, nullptr);  // an empty name leaves the stage without texture
  EXPECT_EQ(f->Path, nullptr);
  EXPECT_EQ(f->Shading, shadingDefault);
  EXPECT_EQ(GetExecutionTrackDepth(), 0);

  // The same name gives the same effect, read once.
  WriteOrdinary("G2TestEffect", ".emt", "");
  // The file is empty by now, so reading it again would fail and log. The same pointer shows that
  // the kept effect was returned.
  EXPECT_EQ(GetEffect("G2TestEffect"), effect);
}

// An effect file put together byte by byte at the offsets of the format, without the writer,
// so a field order that the reader and the writer got wrong alike would show here.
TEST_F(EffectFiles, FileMadeByHandLoadsFieldByField) {
  // Only the files the bytes name are written. The second texture name is empty, so no ring
  // texture is needed.
  WriteOrdinary("G2TestArc", ".pth", WritePathFile({.Points = {{0, 0, 0}, {10, 10, 0}}}));
  WriteOrdinary("G2TestDot", ".tpx", OneImage(2, 2));
  // clang-format off
  const char bytes[] =
      "\x00\x00\xC0\x3F"  // 0: Origin X
      "\x00\x00\x20\xC0"  // 4: Origin Y
      "\x00\x00\x96\x43"  // 8: Size W
      "\x00\x00\x48\x43"  // 12: Size H
      "\x01\x00\x00\x00"  // 16: EmitterCount
      "\x04\x00\x00\x00" "Byte"  // 20: the first emitter's name
      "\x00\x00\x80\x3E"  // 28: 1 DelayMin
      "\x00\x00\x40\x3F"  // 32: 2 DelayMax
      "\x00\x00\xA0\x3F"  // 36: 3 IntervalMin
      "\x00\x00\xC0\x3F"  // 40: 4 IntervalMax
      "\x01"  // 44: 5 DurationMode
      "\x00\x00\x60\x40"  // 45: 6 Duration
      "\x09\x00\x00\x00" "G2TestArc"  // 49: 7 path name
      "\x00\x00\x00\x40"  // 62: 8 PathScale
      "\x00\x00\x20\x42"  // 66: 9 PathSpeed
      "\x04"  // 70: 10 PathMode
      "\x05"  // 71: 11 CountMode
      "\x07\x00\x00\x00"  // 72: 12 Count
      "\x21\x00\x00\x00"  // 76: 13 Density
      "\x02"  // 80: 14 WorldSpace
      "\x00"  // 81: 15 RandomFlip
      "\x00\x00\xE0\x3F"  // 82: 16 Prewarm
      "\x05\x00\x00\x00" "Sepia"  // 86: 17 shading name
      "\x09\x00\x00\x00" "G2TestDot"  // 95: 18 texture name 1
      "\x03\x00\x00\x00"  // 108: 19 Segment1
      "\x00\x00\x00\x00"  // 112: 20 texture name 2, empty: none
      "\xFB\xFF\xFF\xFF"  // 116: 21 Segment2
      "\x0D"  // 120: 22 StartMode
      "\x00\x00\x30\x41\x00\x00\x40\xC1"  // 121: 23 AreaCenter
      "\x00\x00\x50\x41\x00\x00\x60\x41"  // 129: 24 AreaSize
      "\x00\x00\x70\xC1\x00\x00\x80\x41"  // 137: 25 TargetPoint
      "\x05"  // 145: 26 DirectionMode
      "\x00\x00\x34\x42"  // 146: 27 Angle
      "\x00\x00\x20\x41"  // 150: 28 AngleSpread
      "\x04"  // 154: 29 TravelMode
      "\x00\x00\xD0\x40"  // 155: 30 Travel
      "\x00\x00\x00\x3F"  // 159: 31 TravelSpread
      "\x05"  // 163: 32 ScaleMode
      "\x00\x00\x80\x42\x00\x00\x00\x42"  // 164: 33 ScaleA
      "\x00\x00\x00\x40\x00\x00\x40\x40"  // 172: 34 ScaleB
      "\x03"  // 180: 35 RotationMode
      "\x00\x00\xA0\xC1"  // 181: 36 Rotation
      "\x00\x00\xB4\x42"  // 185: 37 RotationSpread
      "\x01"  // 189: 38 SpinMode
      "\x00\x00\x34\x43"  // 190: 39 Spin
      "\x00\x00\xF0\x41"  // 194: 40 SpinSpread
      "\x02"  // 198: 41 ColorMode
      "\x00\x00\x80\x3E\x00\x00\x00\x3F\x00\x00\x40\x3F"  // 199: 42 ColorA
      "\x00\x00\x00\x3E\x00\x00\xC0\x3E\x00\x00\x20\x3F"  // 211: 43 ColorB
      "\x01"  // 223: 44 AlphaMode
      "\x00\x00\x60\x3F"  // 224: 45 Alpha
      "\x00\x00\x80\x3D"  // 228: 46 AlphaSpread
      "\x01"  // 232: 47 LifeMode
      "\x00\x00\x10\x40"  // 233: 48 Life
      "\x00\x00\x00\x41"  // 237: 49 LifeSpeed
      "\x01"  // 241: 50 MotionCurveMode
      "\x03\x00\x00\x00" "0-1"  // 242: 51 MotionCurve
      "\xFF"  // 249: 52 ScaleCurveMode
      "\x00\x00\x00\x3F"  // 250: 53 EndScale
      "\x03\x00\x00\x00" "1-0"  // 254: 54 ScaleCurve
      "\x00"  // 261: 55 SpinCurveMode
      "\xFD\xFF\xFF\xFF"  // 262: 56 SpinCurve, a length below 0: empty
      "\x01"  // 266: 57 ColorFadeMode
      "\x00\x00\x00\x3F\x00\x00\x80\x3E\x00\x00\x00\x00"  // 267: 58 EndColor
      "\x00"  // 279: 59 AlphaCurveMode
      "\x05\x00\x00\x00" "0-1-0"  // 280: 60 AlphaCurve
      "\x02"  // 289: 61 AnimationMode
      "\x09\x00\x00\x00"  // 290: 62 AnimationNumber
      ;
  // clang-format on
  const std::string file(bytes, sizeof bytes - 1);
  // The last field starts at 290 and takes 4 bytes, which gives 294. The string is built with a
  // length because the data is full of zero bytes, and the length leaves out the literal's closing
  // zero. In the table each text is a literal of its own, because a hex escape takes in every hex
  // digit that follows and would swallow the B of Byte.
  ASSERT_EQ(file.size(), 294u);
  TEffect* effect = LoadEffect("G2HandMade", file);
  EXPECT_EQ(Log(), "");
  EXPECT_EQ(effect->Origin, (TPoint{1.5f, -2.5f}));
  EXPECT_EQ(effect->Size, (TPoint{300, 200}));
  ASSERT_EQ(effect->Emitters.Count, 1);
  // The values of the round trip's emitter, but for those marked here.
  TEmitterRecord r = DistinctEmitter();
  r.Name = "Byte";
  // The table holds 1, 4 and 5 for these three modes, so using the enumerators here checks their
  // numbers, with other modes than the round trip uses.
  r.DurationMode = durationTime;
  r.Duration = 3.5f;
  r.PathMode = pathWrapReverse;
  r.CountMode = countMarkPercent;
  r.RandomFlip = 0;
  r.Texture2 = "";
  // The segment is a signed number and is kept as read. Loading does not check it against the
  // texture.
  r.Segment2 = -5;
  r.Travel = 6.5f;
  r.TravelSpread = 0.5f;
  r.ScaleA[0] = 64.0f;
  r.ScaleA[1] = 32.0f;
  r.ScaleB[0] = 2.0f;
  r.ScaleB[1] = 3.0f;
  r.Rotation = -20.0f;
  r.RotationSpread = 90.0f;
  r.Spin = 180.0f;
  r.SpinSpread = 30.0f;
  r.ColorA[0] = 0.25f;
  r.ColorA[1] = 0.5f;
  r.ColorA[2] = 0.75f;
  r.ColorB[0] = 0.125f;
  r.ColorB[1] = 0.375f;
  r.ColorB[2] = 0.625f;
  r.Alpha = 0.875f;
  r.AlphaSpread = 0.0625f;
  r.Life = 2.25f;
  r.LifeSpeed = 8.0f;
  r.ScaleCurveMode = 255;  // a byte, widened without its sign
  r.EndScale = 0.5f;
  r.SpinCurveMode = 0;
  // A negative length takes no characters, so the next field follows right after the four length
  // bytes: 262 + 4 = 266, where ColorFadeMode stands. Skipping anything else would shift every
  // field from there on.
  r.SpinCurve = "";
  r.ColorFadeMode = 1;
  r.EndColor[0] = 0.5f;
  r.EndColor[1] = 0.25f;
  r.EndColor[2] = 0.0f;
  r.AlphaCurveMode = 0;
  r.AlphaCurve = "0-1-0";
  r.AnimationMode = 2;
  const TEmitor* e = EmitterAt(effect, 1);
  EXPECT_EQ(e->EmitterIndex, 0);
  ExpectEmitterOf(*e, r);
  EXPECT_EQ(e->Shading, shadingSepia);
  EXPECT_NE(e->Texture1, nullptr);
  EXPECT_NE(e->Path, nullptr);
}

TEST_F(EffectFiles, EmittersWithoutCountAndOddNames) {
  struct Case {
    const char* Name;
    int32_t Count;
  };
  // A count of 0 or below loads as an effect without emitters and is no error. Count 0 also tells
  // it from the default effect, which has one emitter.
  for (const Case c : {Case{"G2NoEmitters", 0}, Case{"G2NegativeEmitters", -5}}) {
    SCOPED_TRACE(c.Name);
    // Setting EmitterCount replaces the number the writer puts into the header without adding any
    // emitter. The broken files below use the same means to claim more than they hold.
    TEffect* effect = LoadEffect(c.Name, WriteEffectFile({.EmitterCount = c.Count}));
    EXPECT_EQ(effect->Emitters.Count, 0);
    EXPECT_EQ(effect->Size, (TPoint{128, 128}));
  }
  EXPECT_EQ(Log(), "");

  // Names that are not plain are missing, whatever the folder holds.
  WriteOrdinary("G2Dotted.x", ".emt", WriteEffectFile({}));
  // Both files exist under the dotted name, so the misses below come from the name itself and not
  // from an absent file.
  WriteOrdinary("G2Dotted.x", ".tpx", OneImage(1, 1));
  ExpectDefaultEffect(GetEffect("G2Dotted.x"));
  TEmitterRecord odd;
  odd.Texture1 = "../Ordinary/G2Dot";
  odd.Texture2 = "G2Dotted.x";
  odd.PathName = "G2Dotted.x";
  odd.ShadingName = "NoSuchShading";
  TEffect* effect = LoadEffect("G2OddNames", WriteEffectFile({.Emitters = {odd}}));
  ASSERT_EQ(effect->Emitters.Count, 1);
  const TEmitor* e = EmitterAt(effect, 1);
  // A texture name that cannot be used gives the empty texture, so the pointer is not null. Only
  // an empty name gives null.
  EXPECT_EQ(e->Texture1, GetEmptyTexture());
  EXPECT_EQ(e->Texture2, GetEmptyTexture());
  EXPECT_EQ(e->Shading, shadingDefault);
  ASSERT_NE(e->Path, nullptr);
  EXPECT_FALSE(e->Path->Valid);
  EXPECT_EQ(e->GetDuration(), 0.0f);
  // The lines come in the order of loading: the default effect asks for its sheet after its own
  // failure, and an emitter's path name stands before its texture names in the file. Entries are
  // joined by a line break, with none after the last.
  EXPECT_EQ(Log(),
            "Failed to create effect \"G2Dotted.x\" (Missing file)\r\n"
            "Missing texture file \"G2Particles\"\r\n"
            "Failed to create path \"G2Dotted.x\" (Missing file)\r\n"
            "Missing texture file \"../Ordinary/G2Dot\"\r\n"
            "Missing texture file \"G2Dotted.x\"");
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

TEST_F(EffectFiles, BrokenEffectsAreTheDefaultEffect) {
  // Emitters that name no file, so a failure logs its one line only.
  TEmitterRecord plain = DistinctEmitter();
  plain.PathName = plain.Texture1 = plain.Texture2 = "";
  const std::string good = WriteEffectFile({.Emitters = {plain, plain}});
  // The smallest emitter: every string empty.
  TEmitterRecord bare;
  bare.Name = bare.Texture1 = bare.AlphaCurve = "";
  // The header is 20 bytes: four floats for origin and size, and the count. It promises one
  // emitter that the cases below put together from parts.
  const std::string header = WriteEffectFile({.EmitterCount = 1});
  // Cutting off the first 4 bytes, the length of the empty name, lets a case put its own name
  // length in front.
  const std::string body = WriteEmitterRecord(bare).substr(4);
  // The emitter made by hand takes 294 - 20 = 274 bytes with 38 characters of text. Without the
  // text 236 remain, and without the name length 232. A new field in the format changes this
  // number and the offsets used below.
  ASSERT_EQ(body.size(), 232u);
  auto int32 = [](int32_t value) {
    std::string out;
    AppendInt32(out, value);
    return out;
  };
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  // The cuts follow the layout: 6 lies inside the origin, 18 inside the count, 24 right after the
  // first name's length, and 60 among the fields after the name. Offset 191 of the body is the
  // length of MotionCurve: 242 in the file made by hand, less the 28 bytes before DelayMin and 23
  // characters of names. The huge lengths and counts have to end as read errors like the cut
  // files.
  const Case cases[] = {
      {"G2Empty", ""},
      {"G2InOrigin", good.substr(0, 6)},
      {"G2InCount", good.substr(0, 18)},
      {"G2InName", good.substr(0, 24)},
      {"G2InFirstBody", good.substr(0, 60)},
      // The first emitter is whole; the second fails and both are freed.
      {"G2InSecondEmitter", good.substr(0, good.size() - 3)},
      {"G2HugeCount", WriteEffectFile({.EmitterCount = 0x7FFFFFFF})},
      {"G2CountAboveFile", WriteEffectFile({.Emitters = {TEmitterRecord{}}, .EmitterCount = 2})},
      {"G2HugeName", header + int32(0x7FFFFFFF) + body},
      {"G2HugeCurve",
       header + int32(0) + body.substr(0, 191) + int32(0x7FFFFFF0) + body.substr(195)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new log for each case lets the comparison below cover the lines of this case alone.
    CreateLog();
    TEffect* effect = LoadEffect(c.Name, c.Bytes);
    // Only the first case expects the line about the sheet, because a missing texture is logged
    // the first time it is asked for. Reordering the cases is fine, as the check goes by the first
    // entry, but a default effect made earlier in this test would break it.
    EXPECT_EQ(Log(),
              "Failed to create effect \"" + std::string(c.Name) + "\" (Stream read error)" +
                  (c.Name == cases[0].Name ? "\r\nMissing texture file \"G2Particles\"" : ""));
    ExpectDefaultEffect(effect);
    // GetEffect deals with the read error itself and leaves the track empty, unlike a check that
    // throws to its caller.
    EXPECT_EQ(GetExecutionTrackDepth(), 0);
  }

  // The smallest emitter the count check allows loads.
  CreateLog();
  // The file is 20 + 4 + 232 = 256 bytes, with exactly 236 for its one emitter. A count check that
  // asked for even one byte more per emitter would refuse it.
  EXPECT_EQ(LoadEffect("G2Smallest", header + int32(0) + body)->Emitters.Count, 1);
  EXPECT_EQ(Log(), "");

  // A missing file logs once and stays the default effect.
  CreateLog();
  TEffect* missing = GetEffect("G2Missing");
  EXPECT_EQ(GetEffect("G2Missing"), missing);
  ExpectDefaultEffect(missing);
  // One line for two requests shows that the miss is remembered. The sheet adds no line because
  // the first broken case has already logged it.
  EXPECT_EQ(Log(), "Failed to create effect \"G2Missing\" (Missing file)");
}

TEST_F(EffectFiles, PathRoundTripAndQueries) {
  // Points are distance, X, Y, and marks are first point and count. Mark 1 covers points 1 to 3,
  // mark 2 starts at the last point and runs one past it, and mark 3 starts before the first.
  TPath* path = LoadPath("G2TestPath", {.Points = {{0, 1, 2}, {5, -3, 4}, {9, 5, -6}, {12, 7, 8}},
                                        .Marks = {{0, 2}, {1, 3}, {3, 2}, {-1, 1}}});
  EXPECT_EQ(Log(), "");
  ASSERT_EQ(path->Points.size(), 4u);
  EXPECT_EQ(path->Points[1].Distance, 5.0f);
  EXPECT_EQ(path->Points[1].X, -3);
  EXPECT_EQ(path->Points[2].Y, -6);
  ASSERT_EQ(path->Marks.size(), 4u);
  EXPECT_EQ(path->Marks[1].First, 1);
  EXPECT_EQ(path->Marks[1].Count, 3);
  // The length is the distance stored with the last point, 12 here, and is not measured from the
  // coordinates.
  EXPECT_EQ(path->Length, 12.0f);
  EXPECT_TRUE(path->Valid);
  EXPECT_EQ(GetPath("G2TestPath"), path);

  // Marks 2 and 3 reach outside the points: their counts stand, their points are (0, 0).
  EXPECT_EQ(path->GetMarkPointCount(1), 3);
  EXPECT_EQ(path->GetMarkPointCount(2), 2);
  // A mark number that does not exist counts as one point, not as none.
  EXPECT_EQ(path->GetMarkPointCount(-1), 1);
  EXPECT_EQ(path->GetMarkPointCount(4), 1);
  struct Case {
    int32_t Mark, Index;
    TPoint Point;
  };
  // The index counts from the mark's first point, so mark 1 with index 2 is point 1 + 2 = 3, which
  // is (7, 8). Mark 0 with index 2 gives zero although point 2 exists, because the mark has two
  // points only. Mark 2 with index 0 gives zero although point 3 exists, because the mark as a
  // whole does not fit.
  const Case marks[] = {{0, 0, {1, 2}}, {0, 1, {-3, 4}}, {0, 2, {0, 0}},
                        {1, 2, {7, 8}}, {1, -1, {0, 0}}, {2, 0, {0, 0}},
                        {3, 0, {0, 0}}, {4, 0, {0, 0}},  {-1, 0, {0, 0}}};
  for (const Case& c : marks) {
    // The odd start value shows that (0, 0) was written and not merely left over.
    TPoint point{99, 99};
    path->GetMarkPoint(c.Mark, c.Index, point);
    EXPECT_EQ(point, c.Point) << "mark " << c.Mark << " index " << c.Index;
  }
  TPoint point;
  ScriptRandomIndex(2, 4);
  path->GetRandomPoint(point);
  EXPECT_EQ(point, (TPoint{5, -6}));
  // Index 1 of the three points in mark 1 is point 1 + 1 = 2, the same point the call above picked
  // out of all four.
  ScriptRandomIndex(1, 3);
  path->GetRandomMarkPoint(1, point);
  EXPECT_EQ(point, (TPoint{5, -6}));
  // Marks 2 and 3 reach outside the points, and marks 4 and -1 do not exist. All four have to give
  // zero whatever the random source says.
  for (int32_t mark : {2, 3, 4, -1}) {
    point = {99, 99};
    path->GetRandomMarkPoint(mark, point);
    EXPECT_EQ(point, ZeroPoint) << "mark " << mark;
  }
}

TEST_F(EffectFiles, PathEdgesAndBrokenPaths) {
  // This file has no marks, so its last 4 bytes are the mark count. The case that cuts them off
  // ends exactly after the points.
  const std::string points = WritePathFile({.Points = {{0, 0, 0}, {4, 1, 1}}});
  struct Case {
    const char* Name;
    std::string Bytes;
    const char* Error;  // nullptr: loads
    size_t Points, Marks;
    float Length;
  };
  // Loading and being Valid are separate: a single point with length 7 and three points with
  // length 0 both load without an error, yet neither is Valid. A negative count has an error of
  // its own, while a count larger than the file can hold is a read error. After any error the path
  // has no points, no marks and length 0, even if some points could have been read.
  const Case cases[] = {
      {"G2OnePoint", WritePathFile({.Points = {{7, 1, 1}}}), nullptr, 1, 0, 7.0f},
      {"G2LastZero", WritePathFile({.Points = {{0, 0, 0}, {3, 1, 0}, {0, 2, 0}}}), nullptr, 3, 0,
       0.0f},
      {"G2OnlyMarks", WritePathFile({.Marks = {{0, 4}, {2, 0}, {5, 9}}}), nullptr, 0, 3, 0.0f},
      {"G2NegativePoints", WritePathFile({.PointCount = -1}), "Invalid count", 0, 0, 0},
      {"G2NegativeMarks", WritePathFile({.MarkCount = -3}), "Invalid count", 0, 0, 0},
      {"G2HugePoints", WritePathFile({.PointCount = 0x7FFFFFFF}), "Stream read error", 0, 0, 0},
      {"G2HugeMarks", WritePathFile({.MarkCount = 0x10000000}), "Stream read error", 0, 0, 0},
      {"G2PointsAboveFile", WritePathFile({.Points = {{1, 0, 0}}, .PointCount = 2}),
       "Stream read error", 0, 0, 0},
      {"G2NoMarkCount", points.substr(0, points.size() - 4), "Stream read error", 0, 0, 0},
      {"G2Empty", "", "Stream read error", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CreateLog();
    WriteOrdinary(c.Name, ".pth", c.Bytes);
    TPath* path = GetPath(c.Name);
    EXPECT_EQ(Log(), c.Error == nullptr ? std::string()
                                        : "Failed to create path \"" + std::string(c.Name) +
                                              "\" (" + c.Error + ")");
    EXPECT_EQ(path->Points.size(), c.Points);
    EXPECT_EQ(path->Marks.size(), c.Marks);
    EXPECT_EQ(path->Length, c.Length);
    // This holds for the files that load as well, since each of them lacks either a second point
    // or a length.
    EXPECT_FALSE(path->Valid);
    EXPECT_EQ(GetExecutionTrackDepth(), 0);
    TPoint point{99, 99};
    path->GetRandomPoint(point);
    // With points the result depends on the random source, which is not scripted here, so only the
    // empty paths have a fixed answer.
    if (c.Points == 0) {
      EXPECT_EQ(point, ZeroPoint);
    }
    point = {99, 99};
    // Mark 0 is either absent or, in G2OnlyMarks, covers four points that do not exist, so every
    // case gives zero.
    path->GetMarkPoint(0, 0, point);
    EXPECT_EQ(point, ZeroPoint);
  }
  // The stored counts of marks over no points.
  EXPECT_EQ(GetPath("G2OnlyMarks")->GetMarkPointCount(0), 4);
  EXPECT_EQ(GetPath("G2OnlyMarks")->GetMarkPointCount(2), 9);

  CreateLog();
  TPath* missing = GetPath("G2Missing");
  EXPECT_EQ(GetPath("G2Missing"), missing);
  EXPECT_FALSE(missing->Valid);
  EXPECT_EQ(Log(), "Failed to create path \"G2Missing\" (Missing file)");
}

TEST_F(EffectFiles, EmitterDurations) {
  WriteOrdinary("G2Line", ".pth", WritePathFile({.Points = {{0, 0, 0}, {50, 50, 0}}}));
  struct Case {
    TDurationMode Mode;
    const char* Path;
    float Speed;
    float Duration;
  };
  // For a path the result is runs * length * scale / speed: 4 * 50 * 1 / 25 = 8. A speed of 0
  // gives 0 instead of a division, and so do a null path, a path that is not Valid and a mode
  // outside the enumeration. The timed case gives the stored 4 and needs no path.
  const Case cases[] = {
      {durationEndless, "G2Line", 10, 0},
      {durationTime, nullptr, 0, 4},
      {durationPath, "G2Line", 25, 8},
      {durationPath, "G2Line", 0, 0},
      {durationPath, nullptr, 25, 0},
      {durationPath, "G2Missing", 25, 0},
      {static_cast<TDurationMode>(7), "G2Line", 25, 0},
  };
  for (const Case& c : cases) {
    TEmitor emitter;
    // The defaults come first because they would overwrite the fields set below.
    emitter.SetDefaults();
    emitter.DurationMode = c.Mode;
    emitter.Duration = 4.0f;
    emitter.PathScale = 1.0f;
    emitter.PathSpeed = c.Speed;
    // The missing name gives a path object that is not Valid, which covers a different case from
    // the null pointer.
    emitter.Path = c.Path == nullptr ? nullptr : GetPath(c.Path);
    EXPECT_EQ(emitter.GetDuration(), c.Duration)
        << "mode " << c.Mode << " path " << (c.Path ? c.Path : "none") << " speed " << c.Speed;
  }
}

// The effects and the path the build writes into the demo folder.
class DemoEffects : public EffectFiles {
 protected:
  // The base of EffectFiles is called directly, because EffectFiles::SetUp would start the video
  // before the executable path points at the demo folder. TearDown is inherited, so the effect
  // files still have to be created here.
  void SetUp() override {
    VideoTest::SetUp();
    system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
    StartVideo();
    CreateEffectFiles();
  }
};

TEST_F(DemoEffects, LoadFromTheBuiltDemoFolder) {
  TEffect* wave = GetEffect("G2ClickWave");
  ASSERT_EQ(wave->Emitters.Count, 2);
  EXPECT_EQ(EmitterAt(wave, 1)->Name, "Ring");
  TEffect* sparkle = GetEffect("G2DemoSparkle");
  TEffect* fog = GetEffect("G2DemoFogDrift");
  const TEmitor* star = EmitterAt(sparkle, 1);
  const TEmitor* puff = EmitterAt(fog, 1);
  ASSERT_NE(star->Path, nullptr);
  EXPECT_TRUE(star->Path->Valid);
  EXPECT_EQ(star->Path->Marks.size(), 2u);
  // Each Distance is the length so far along the points as the file holds them.
  const TPathPoints& arc = star->Path->Points;
  // The loop compares each gain in distance with the straight step between the two points, for
  // instance 5 for a step of 3 across and 4 down. The small tolerance takes up the rounding of the
  // float sums.
  for (size_t i = 1; i < arc.size(); ++i) {
    const float step = std::hypot(static_cast<float>(arc[i].X - arc[i - 1].X),
                                  static_cast<float>(arc[i].Y - arc[i - 1].Y));
    EXPECT_NEAR(arc[i].Distance - arc[i - 1].Distance, step, 1e-3f) << "point " << i;
  }
  // Both emitters name the same path, and GetPath hands out one object per name, so the pointers
  // are equal.
  EXPECT_EQ(star->Path, puff->Path);
  // Each shows a different start and colour mode.
  EXPECT_NE(EmitterAt(wave, 1)->StartMode, star->StartMode);
  // All three pairs are compared, because two effects that each differ from a third could still be
  // alike.
  EXPECT_NE(star->StartMode, puff->StartMode);
  EXPECT_NE(EmitterAt(wave, 1)->StartMode, puff->StartMode);
  EXPECT_NE(EmitterAt(wave, 1)->ColorMode, star->ColorMode);
  EXPECT_NE(star->ColorMode, puff->ColorMode);
  EXPECT_NE(EmitterAt(wave, 1)->ColorMode, puff->ColorMode);
  TBaseImageTexture* sheet = GetTexture("G2Particles");
  EXPECT_TRUE(sheet->Loaded);
  // Segments count from 0, so nine of them end at 8.
  EXPECT_EQ(sheet->GetSegmentCount(), 9);  // segment 8 of the default emitter is there
  for (const TEffect* effect : {wave, sparkle, fog}) {
    for (TItem* item = effect->Emitters.GetFirst(); item != nullptr; item = item->GetNext())
      EXPECT_EQ(static_cast<TEmitor*>(item)->Texture1, sheet) << effect->Name;
  }
  // Checked last, so that it covers the effects, their path and the sheet together.
  EXPECT_EQ(Log(), "");
}

}  // namespace
