#pragma once
// Writers of the path file (".pth") and the effect file (".emt"), little-endian.
//
// A path: PointCount (int32), that many points (Distance: Single, X: int16, Y: int16),
// MarkCount (int32), that many marks (First: int32, Count: int32).
// An effect: Origin X, Y, Size W, H (Singles), EmitterCount (int32), then each emitter's name
// and body. A string is an int32 length and that many bytes; mode fields are single bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TPathPointRecord {
  float Distance = 0.0f;
  int16_t X = 0, Y = 0;
};

struct TPathMarkRecord {
  int32_t First = 0;
  int32_t Count = 0;
};

struct TPathFile {
  std::vector<TPathPointRecord> Points = {};
  std::vector<TPathMarkRecord> Marks = {};
  // Counts written in place of the lists' sizes, as a damaged file would have them.
  std::optional<int32_t> PointCount = {};
  std::optional<int32_t> MarkCount = {};
};

std::string WritePathFile(const TPathFile& path);

// One emitter as the file holds it, every field in file order. The defaults are those of the
// engine's default emitter; names are written as given (empty for none).
struct TEmitterRecord {
  std::string Name = "1";
  float DelayMin = 0.0f;
  float DelayMax = 0.0f;
  float IntervalMin = 0.5f;
  float IntervalMax = 0.5f;
  uint8_t DurationMode = 0;
  float Duration = 2.0f;
  std::string PathName = {};
  float PathScale = 1.0f;
  float PathSpeed = 0.0f;
  uint8_t PathMode = 0;
  uint8_t CountMode = 1;
  int32_t Count = 1;
  int32_t Density = 50;
  uint8_t WorldSpace = 0;
  uint8_t RandomFlip = 0;
  float Prewarm = 0.0f;
  std::string ShadingName = {};
  std::string Texture1 = "G2Particles";
  int32_t Segment1 = 8;
  std::string Texture2 = {};
  int32_t Segment2 = 0;
  uint8_t StartMode = 0;
  float AreaCenter[2] = {0.0f, 0.0f};
  float AreaSize[2] = {0.0f, 0.0f};
  float TargetPoint[2] = {0.0f, 0.0f};
  uint8_t DirectionMode = 0;
  float Angle = 0.0f;
  float AngleSpread = 0.0f;
  uint8_t TravelMode = 0;
  float Travel = 0.0f;
  float TravelSpread = 0.0f;
  uint8_t ScaleMode = 0;
  float ScaleA[2] = {128.0f, 128.0f};
  float ScaleB[2] = {0.0f, 0.0f};
  uint8_t RotationMode = 0;
  float Rotation = 0.0f;
  float RotationSpread = 0.0f;
  uint8_t SpinMode = 0;
  float Spin = 0.0f;
  float SpinSpread = 0.0f;
  uint8_t ColorMode = 0;
  float ColorA[3] = {1.0f, 0.0f, 1.0f};
  float ColorB[3] = {0.0f, 0.0f, 0.0f};
  uint8_t AlphaMode = 0;
  float Alpha = 1.0f;
  float AlphaSpread = 0.0f;
  uint8_t LifeMode = 0;
  float Life = 0.5f;
  float LifeSpeed = 1.0f;
  uint8_t MotionCurveMode = 0;
  std::string MotionCurve = {};
  uint8_t ScaleCurveMode = 0;
  float EndScale = 1.0f;
  std::string ScaleCurve = {};
  uint8_t SpinCurveMode = 0;
  std::string SpinCurve = {};
  uint8_t ColorFadeMode = 0;
  float EndColor[3] = {0.5f, 0.5f, 0.5f};
  uint8_t AlphaCurveMode = 1;
  std::string AlphaCurve = "0-1-1-0";
  uint8_t AnimationMode = 0;
  int32_t AnimationNumber = 0;
};

struct TEffectFile {
  float Origin[2] = {0.0f, 0.0f};
  float Size[2] = {128.0f, 128.0f};
  std::vector<TEmitterRecord> Emitters = {};
  std::optional<int32_t> EmitterCount = {};  // default: Emitters.size()
};

std::string WriteEffectFile(const TEffectFile& effect);
// The bytes of one emitter (name and body), for fixtures that damage a file at a known place.
std::string WriteEmitterRecord(const TEmitterRecord& emitter);
