#pragma once
// Particle effects: the paths read from ".pth" files, the effects with their emitters read from
// ".emt" files, and the simulation that plays effects through performers, clusters and
// particles.
//
// Two-Single sizes (an effect's Size, an emitter's AreaSize, ScaleA and ScaleB) are TPoint with
// X the width and Y the height.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/EngineTypes.h"
#include "engine/media/EngineVideo.h"

class TStream;

// ---------------------------------------------------------------------------------------------
// Paths (EngineEffectsFiles.cpp)

// One point of a path; 8 bytes in the file and in memory.
struct TPathPoint {
  float Distance;  // along the path from the first point, design units
  int16_t X, Y;    // relative to the effect's origin, y downwards
};
static_assert(sizeof(TPathPoint) == 8);

// A run of consecutive points.
struct TPathMark {
  int32_t First;  // index of the mark's first point
  int32_t Count;  // number of points in the mark
};
static_assert(sizeof(TPathMark) == 8);

using TPathPoints = std::vector<TPathPoint>;
using TPathMarks = std::vector<TPathMark>;

// A named list of points with marks, loaded from its file when made. A missing or broken file
// gives an empty path, with a log line.
class TPath : public TNamedItem {
 public:
  TPathPoints Points;
  TPathMarks Marks;
  float Length = 0.0f;  // the Distance of the last point; 0 for an empty path
  bool Valid = false;   // Length > 0 and at least two points

  explicit TPath(std::string name);

  // Raises on a read failure; the caller empties the path.
  void LoadFromFile();
  // The file's content from a stream; raises on a read failure.
  void ReadFromStream(TStream& stream);
  // The mark's Count; 1 for a mark that does not exist.
  int32_t GetMarkPointCount(int32_t mark) const;
  // Each point query gives (0, 0) when there is no such point, also for a mark whose points
  // run past the end of the point list.
  void GetRandomPoint(TPoint& point) const;
  void GetRandomMarkPoint(int32_t mark, TPoint& point) const;
  void GetMarkPoint(int32_t mark, int32_t index, TPoint& point) const;
};

// The path of that name, made and loaded on the first request; nullptr before effects start.
TPath* GetPath(const std::string& name);

// ---------------------------------------------------------------------------------------------
// Effects and emitters (EngineEffectsFiles.cpp)

enum TDurationMode : int32_t {
  durationEndless,
  durationTime,
  durationPath,
};

enum TPathMode : int32_t {
  pathClamp,
  pathWrap,
  pathBounce,
  pathClampReverse,
  pathWrapReverse,
  pathBounceReverse,
};

// The ten particle mode families. An emitter keeps the value read from its file even beyond a
// family's last member; the simulation then runs the family's first procedure.
enum TCountMode : int32_t {
  countNone,
  countFixed,
  countArea,
  countPerimeter,
  countMarkPoints,
  countMarkPercent,
};

enum TStartMode : int32_t {
  startPoint,
  startRect,
  startLineHorizontal,
  startLineVertical,
  startLineDiagonal,
  startLineAntiDiagonal,
  startRectOutline,
  startPerformerRect,
  startPerformerOutline,
  startMidpoint,
  startPathPoint,
  startMarkPoint,
  startMarkPointInOrder,
  startMarkPointScattered,
};

enum TDirectionMode : int32_t {
  directionFixed,
  directionSpread,
  directionRandom,
  directionFromCenter,
  directionToCenter,
  directionToTarget,
};

enum TTravelMode : int32_t {
  travelFixed,
  travelSpread,
  travelToCenter,
  travelToTarget,
  travelToTargetScaled,
};

enum TScaleMode : int32_t {
  scaleFixed,
  scaleSpread,
  scaleTravel,
  scaleTravelWidth,
  scaleTravelHeight,
  scaleByProgress,
};

enum TRotationMode : int32_t {
  rotationFixed,
  rotationSpread,
  rotationRandom,
  rotationDirection,
};

enum TSpinMode : int32_t {
  spinFixed,
  spinSpread,
};

enum TColorMode : int32_t {
  colorFixed,
  colorRandom,
  colorByProgress,
};

enum TAlphaMode : int32_t {
  alphaFixed,
  alphaSpread,
};

enum TLifeMode : int32_t {
  lifeFixed,
  lifeByTravel,
};

// The number of members of each family: a mode at or above it has no procedure of its own.
inline constexpr int32_t CountModeCount = 6;
inline constexpr int32_t StartModeCount = 14;
inline constexpr int32_t DirectionModeCount = 6;
inline constexpr int32_t TravelModeCount = 5;
inline constexpr int32_t ScaleModeCount = 6;
inline constexpr int32_t RotationModeCount = 4;
inline constexpr int32_t SpinModeCount = 2;
inline constexpr int32_t ColorModeCount = 3;
inline constexpr int32_t AlphaModeCount = 2;
inline constexpr int32_t LifeModeCount = 2;

// One stream of particles of an effect. The fields follow the file's order, except that both
// textures come before both segments. Mode bytes are widened to 32 bits and kept as read.
class TEmitor : public TNamedItem {
 public:
  int32_t EmitterIndex = 0;  // position in its file; particles draw on the performer's layer + it
  float DelayMin = 0.0f;
  float DelayMax = 0.0f;
  float IntervalMin = 0.0f;
  float IntervalMax = 0.0f;
  TDurationMode DurationMode = durationEndless;
  float Duration = 0.0f;  // seconds, or runs along the path
  TPath* Path = nullptr;  // in the path list; nullptr for none
  float PathScale = 0.0f;
  float PathSpeed = 0.0f;  // design units per second along the scaled path
  TPathMode PathMode = pathClamp;
  TCountMode CountMode = countNone;
  int32_t Count = 0;
  int32_t Density = 0;
  bool WorldSpace = false;
  bool RandomFlip = false;
  float Prewarm = 0.0f;  // seconds
  TShading Shading = shadingDefault;
  TTexture* Texture1 = nullptr;  // in the texture list (or the empty texture); nullptr for none
  TTexture* Texture2 = nullptr;
  int32_t Segment1 = 0;
  int32_t Segment2 = 0;
  TStartMode StartMode = startPoint;
  TPoint AreaCenter = ZeroPoint;
  TPoint AreaSize = ZeroPoint;  // (W, H)
  TPoint TargetPoint = ZeroPoint;
  TDirectionMode DirectionMode = directionFixed;
  float Angle = 0.0f;  // degrees, 0 up, 90 right
  float AngleSpread = 0.0f;
  TTravelMode TravelMode = travelFixed;
  float Travel = 0.0f;
  float TravelSpread = 0.0f;
  TScaleMode ScaleMode = scaleFixed;
  TPoint ScaleA = ZeroPoint;  // (W, H)
  TPoint ScaleB = ZeroPoint;  // (W, H)
  TRotationMode RotationMode = rotationFixed;
  float Rotation = 0.0f;
  float RotationSpread = 0.0f;
  TSpinMode SpinMode = spinFixed;
  float Spin = 0.0f;  // degrees per second
  float SpinSpread = 0.0f;
  TColorMode ColorMode = colorFixed;
  TColor ColorA = ColorBlack;
  TColor ColorB = ColorBlack;
  TAlphaMode AlphaMode = alphaFixed;
  float Alpha = 0.0f;
  float AlphaSpread = 0.0f;
  TLifeMode LifeMode = lifeFixed;
  float Life = 0.0f;       // seconds
  float LifeSpeed = 0.0f;  // design units per second
  // The curve modes act only when exactly 1; any AnimationMode other than 0 starts a particle
  // on the animation's first frame.
  int32_t MotionCurveMode = 0;
  std::string MotionCurve;
  int32_t ScaleCurveMode = 0;
  float EndScale = 0.0f;
  std::string ScaleCurve;
  int32_t SpinCurveMode = 0;
  std::string SpinCurve;
  int32_t ColorFadeMode = 0;
  TColor EndColor = ColorBlack;
  int32_t AlphaCurveMode = 0;
  std::string AlphaCurve;
  int32_t AnimationMode = 0;
  int32_t AnimationNumber = 0;

  TEmitor() = default;
  explicit TEmitor(std::string name) : TNamedItem(std::move(name)) {}

  // The values of the default emitter.
  void SetDefaults();
  // Emission time in seconds; 0 for endless emission.
  float GetDuration() const;
  // Reads one emitter body (the caller has read the name). Raises on a read failure.
  void LoadFromStream(TStream& stream);
};

// A named effect: its emitters in file order, its origin and its nominal size. A missing or
// broken file gives the default effect, with a log line.
class TEffect : public TNamedItem {
 public:
  TContainer Emitters{false, true};  // owns its TEmitor items
  TPoint Origin = ZeroPoint;  // added to the performer position
  TPoint Size = ZeroPoint;    // (W, H)

  explicit TEffect(std::string name);

  // Raises on a read failure; the caller then sets the default.
  void LoadFromFile();
  // The file's content from a stream; raises on a read failure, keeping the emitters read so far.
  void ReadFromStream(TStream& stream);
  // One default emitter named "1", origin (0, 0), size (128, 128).
  void SetDefault();
};

// The effect of that name, made and loaded on the first request; nullptr before effects start.
TEffect* GetEffect(const std::string& name);

// ---------------------------------------------------------------------------------------------
// Performers, clusters and particles (EngineEffectsParticles.cpp)
//
// A performer plays one effect on a canvas and layer: while it emits it runs one cluster per
// emitter, and each cluster makes bursts of particles, one sprite each. Performers are either
// fire-and-forget under an owner key (PlayEffect, StopEffects) or held through a handle
// (CreatePerformer, ReleasePerformer). Particles, clusters and performers come from caches and
// go back there; nothing is allocated per frame once the caches are large enough.

#include <memory>

// The owner of fire-and-forget performers: usually the owner object's address, or nullptr.
using TEffectKey = const void*;

class TPerformer;
class TCluster;

class TParticle : public TItem {
 public:
  TSprite* Sprite = nullptr;
  TPoint Base = ZeroPoint;   // performer position + effect origin at emission (world space)
  TPoint Start = ZeroPoint;  // relative to the base
  float Angle = 0.0f;        // degrees, 0 up, 90 right
  TPoint Direction = ZeroVector;
  float Travel = 0.0f;       // design units over the whole life
  TPoint Scale = ZeroPoint;  // sprite size (W, H)
  float Rotation = 0.0f;     // degrees at the start
  float Spin = 0.0f;         // degrees per second
  TColor Color = ColorWhite;
  float Alpha = 1.0f;
  float Life = 0.0f;   // seconds
  float Rate = 0.0f;   // 1 / Life
  float Phase = 0.0f;  // fraction of the life passed

  // Every field starts afresh, and the particle takes its sprite on the current performer's
  // canvas at its layer + the current emitter's index.
  void Added() override;
  void Removed() override;
  // Ages the particle and brings its sprite up to date; false once its life is over.
  bool Update(float seconds);
};

class TCluster : public TItem {
 public:
  std::unique_ptr<TContainer> Particles;  // sharing the particle cache
  const TEmitor* Emitter = nullptr;
  bool Waiting = false;  // the start delay runs
  float StartDelay = 0.0f;
  float Interval = 0.0f;
  float Accumulated = 0.0f;
  float EmitTimeLeft = 0.0f;
  bool Emitting = false;
  bool Forward = true;
  float PathProgress = 0.0f;  // 0..1 along the emitter's path
  int32_t MarkIndex = -1;     // -1 without a valid path
  int32_t BurstIndex = 0;     // of the particle being made within its burst

  TCluster();
  ~TCluster() override;

  // Starts the cluster for the current emitter (prewarm included).
  void Added() override;
  void Removed() override;
  void Update(float seconds);
};

class TPerformer : public TItem {
 public:
  bool HandleOwned = false;
  TEffectKey Key = nullptr;
  TCanvas* Canvas = nullptr;
  int32_t Layer = 0;
  TPoint Position = ZeroPoint;  // design units of the canvas
  TPoint Size = ZeroPoint;      // (W, H) for the performer start modes and the area counts
  float Alpha = 1.0f;
  std::unique_ptr<TContainer> Clusters;  // sharing the cluster cache
  TEffect* Effect = nullptr;
  bool Emitting = false;

  TPerformer();
  ~TPerformer() override;

  // Takes the effect's size; Effect must be set before the performer is added.
  void Added() override;
  void Removed() override;
  void SetEmitting(bool value);
  // One frame: every cluster by the frame time.
  void Update();
};

// Start, frame and stop routines of the effects component.
void InitializeEffects();
void UpdateEffects();
void FinalizeEffects();
bool IsEffectsInitialized();
// Puts the unit back to its state before the first start (tests only).
void ResetEffectsState();

// Fire-and-forget: plays the effect until its emission ends and its particles have gone.
// Nothing happens for no effect or before effects start.
void PlayEffect(TEffectKey key, TEffect* effect, TCanvas* canvas, int32_t layer, TPoint position);
// The key's fire-and-forget performers stop emitting, or with remove disappear at once.
void StopEffects(TEffectKey key, bool remove);
// Held performers: made, not emitting, unless the handle names a held performer of the list,
// which is left alone (a handle kept from before a new start of the effects names none).
void CreatePerformer(TPerformer*& handle, TCanvas* canvas, int32_t layer, const std::string& name);
void CreatePerformerFor(TPerformer*& handle, TCanvas* canvas, int32_t layer, TEffect* effect);
// Removes the handle's held performer and clears the handle. A handle that names no held
// performer of the list (one kept across FinalizeEffects and a new start) is only cleared.
void ReleasePerformer(TPerformer*& handle);
// The performer list, in update order.
TContainer* GetPerformers();

// The bounds that keep every update finite whatever an effect file holds.
inline constexpr float MinBurstInterval = 0.001f;      // seconds; shorter intervals are raised
inline constexpr int32_t MaxBurstsPerUpdate = 256;     // per cluster and update (or prewarm)
inline constexpr int32_t MaxParticlesPerBurst = 1024;  // the largest count of a burst
inline constexpr int32_t MaxClusterParticles = 4096;   // live particles of one cluster
inline constexpr int32_t MaxParticlesMadePerUpdate = MaxClusterParticles;  // per cluster and update

// ---------------------------------------------------------------------------------------------
// The mode procedures (EngineEffectsModes.cpp)

// What the mode procedures work on: the performer and cluster being updated or started, the
// cluster's emitter and the particle being made.
struct TEffectContext {
  TPerformer* Performer = nullptr;
  TCluster* Cluster = nullptr;
  const TEmitor* Emitter = nullptr;
  TParticle* Particle = nullptr;
};

// The count procedure of the emitter's CountMode: the particles of one burst, at most
// MaxParticlesPerBurst.
int32_t CountBurstParticles(const TEffectContext& context);
// The start, direction, travel, scale, rotation, spin, colour, alpha and life procedures of the
// emitter's modes, in this order, on the context's particle. A mode beyond its family's last
// member runs the family's first procedure (logged once per family).
void ChooseParticleValues(const TEffectContext& context);
// Forgets which families were logged (a new start logs again).
void ResetModeWarnings();
