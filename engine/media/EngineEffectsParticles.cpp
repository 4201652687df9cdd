// The particle simulation: performers, clusters and particles from their caches, the bursts of
// each cluster along its emitter's path, and the frame's update of every performer.

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/EngineRandom.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineEffectsInternal.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"

namespace {

constexpr int32_t ParticleCacheSize = 512;
constexpr int32_t ClusterCacheSize = 96;
constexpr int32_t PerformerCacheSize = 64;

bool Initialized = false;
std::unique_ptr<TCache> ParticleCache;
std::unique_ptr<TCache> ClusterCache;
std::unique_ptr<TContainer> PerformerList;  // owns its cache of performers

// The performer, cluster, emitter and particle being worked on.
TEffectContext Context;

// Sets the context for the scope and puts the previous one back after it, so a cluster started
// (and prewarmed) inside a performer's update leaves that update's context as it was.
class TContextScope {
 public:
  explicit TContextScope(const TEffectContext& context) : saved_(Context) { Context = context; }
  TContextScope(const TContextScope&) = delete;
  TContextScope& operator=(const TContextScope&) = delete;
  ~TContextScope() { Context = saved_; }

 private:
  TEffectContext saved_;
};

float FractionalPart(float value) {
  return value - std::trunc(value);
}

// An interval below the shortest one, or no number, is raised to the shortest one, so an emitter
// with intervals of 0 or less still makes a finite number of bursts, and one whose intervals are
// no number still bursts and ends.
float FlooredInterval(float interval) {
  return interval >= MinBurstInterval ? interval : MinBurstInterval;
}

float DrawInterval(const TEmitor& emitter) {
  return FlooredInterval(emitter.IntervalMin +
                         (emitter.IntervalMax - emitter.IntervalMin) * RandomFloat());
}

int32_t MarkIndexOf(float progress, float length) {
  const int64_t index = RoundHalfEven(static_cast<double>(progress) * length);
  return static_cast<int32_t>(std::clamp<int64_t>(index, -1, std::numeric_limits<int32_t>::max()));
}

// Where the effect's space starts for the performer now: its position plus the effect's origin.
TPoint EffectBase(const TPerformer& performer) {
  const TPoint origin = performer.Effect->Origin;
  return {performer.Position.X + origin.X, performer.Position.Y + origin.Y};
}

bool HasValidPath(const TEmitor& emitter) {
  return emitter.Path != nullptr && emitter.Path->Valid;
}

// Moves the cluster's path progress by one burst's step and turns it at the ends by the mode.
void AdvancePath(TCluster& cluster, const TEmitor& emitter) {
  const TPath& path = *emitter.Path;
  const float step = emitter.PathSpeed * cluster.Interval / (emitter.PathScale * path.Length);
  float progress = cluster.PathProgress + (cluster.Forward ? step : -step);
  // A step that is no finite number (a path scale of 0) leaves the progress, its direction and
  // the mark where they were.
  if (!std::isfinite(progress)) return;
  switch (emitter.PathMode) {
    case pathWrap:
    case pathWrapReverse:
      progress = FractionalPart(progress);
      if (progress < 0.0f) progress += 1.0f;
      break;
    case pathBounce:
    case pathBounceReverse:
      if (progress > 1.0f) {
        cluster.Forward = false;
        progress = 1.0f - FractionalPart(progress);
      } else if (progress < 0.0f) {
        cluster.Forward = true;
        progress = std::fabs(FractionalPart(progress));
      }
      break;
    default:
      progress = std::clamp(progress, 0.0f, 1.0f);
      break;
  }
  cluster.PathProgress = progress;
  cluster.MarkIndex = MarkIndexOf(cluster.PathProgress, path.Length);
}

// Makes one particle of the current cluster's burst and ages it to the present.
void MakeParticle(TCluster& cluster, const TEmitor& emitter, float age) {
  auto* particle = static_cast<TParticle*>(cluster.Particles->AddNew(false));
  TSprite* sprite = particle->Sprite;
  if (emitter.RandomFlip && Random(2) == 0 && sprite != nullptr) sprite->Facing = facingRightFlipped;
  if (sprite != nullptr) {
    sprite->SetShading(emitter.Shading);
    TTexture* textures[2] = {emitter.Texture1, emitter.Texture2};
    const int32_t segments[2] = {emitter.Segment1, emitter.Segment2};
    for (int32_t stage = 0; stage < 2; ++stage) {
      TTexture* texture = textures[stage];
      if (emitter.AnimationMode != 0 && texture != nullptr)
        texture = texture->GetAnimationFrame(emitter.AnimationNumber, 0.0f);
      sprite->SetTexture(stage, texture);
      sprite->SetSegment(stage, segments[stage]);
    }
  }
  if (emitter.WorldSpace) particle->Base = EffectBase(*Context.Performer);
  TContextScope scope({Context.Performer, &cluster, &emitter, particle});
  ChooseParticleValues(Context);
  if (particle->Life > 0.0f) {
    particle->Rate = 1.0f / particle->Life;
    if (!particle->Update(age)) cluster.Particles->Remove(particle, true);
  } else {
    cluster.Particles->Remove(particle, true);
  }
}

TPerformer* AddPerformer(TEffectKey key, bool handleOwned, TCanvas* canvas, int32_t layer,
                         TPoint position, TEffect* effect) {
  auto* performer = static_cast<TPerformer*>(PerformerList->Cache->Get());
  performer->HandleOwned = handleOwned;
  performer->Key = key;
  performer->Canvas = canvas;
  performer->Layer = layer;
  performer->Position = position;
  performer->Effect = effect;
  PerformerList->Add(performer, false);
  return performer;
}

// Whether the handle names a held performer of the list. The handle is only compared, never
// followed: one kept across a stop and a new start of the effects names a performer that went
// with the old list.
bool IsHeldPerformer(const TPerformer* handle) {
  if (handle == nullptr || !PerformerList) return false;
  for (TItem* item = PerformerList->GetFirst(); item != nullptr; item = item->GetNext())
    if (item == handle) return static_cast<const TPerformer*>(item)->HandleOwned;
  return false;
}

}  // namespace

// TParticle

void TParticle::Added() {
  Base = ZeroPoint;
  Start = ZeroPoint;
  Angle = 0.0f;
  Direction = ZeroVector;
  Travel = 0.0f;
  Scale = ZeroPoint;
  Rotation = 0.0f;
  Spin = 0.0f;
  Color = ColorWhite;
  Alpha = 1.0f;
  Life = 0.0f;
  Rate = 0.0f;
  Phase = 0.0f;
  Sprite = nullptr;
  // The layer stops at the largest one rather than wrapping round to the bottom.
  const int64_t layer =
      static_cast<int64_t>(Context.Performer->Layer) + Context.Emitter->EmitterIndex;
  CreateSprite(Sprite, Context.Performer->Canvas,
               static_cast<int32_t>(std::clamp<int64_t>(layer, std::numeric_limits<int32_t>::min(),
                                                        std::numeric_limits<int32_t>::max())));
}

void TParticle::Removed() {
  ReleaseSprite(Sprite);
  Phase = 0.0f;
}

bool TParticle::Update(float seconds) {
  Phase += seconds * Rate;
  // Also ends a phase that is no number, which no later update could bring below 1.
  if (!(Phase <= 1.0f)) return false;
  if (Sprite == nullptr) return true;
  const TEmitor& e = *Context.Emitter;
  const TPerformer& performer = *Context.Performer;
  const TPoint base = e.WorldSpace ? Base : EffectBase(performer);
  TPoint offset = Start;
  if (e.MotionCurveMode == 1) {
    const float travelled = EvaluateCurve(e.MotionCurve, Phase) * Travel;
    offset = {Direction.X * travelled + Start.X, Direction.Y * travelled + Start.Y};
  }
  Sprite->X = base.X + offset.X;
  Sprite->Y = base.Y + offset.Y;
  float k = 1.0f;
  if (e.ScaleCurveMode == 1) k = 1.0f + (e.EndScale - 1.0f) * EvaluateCurve(e.ScaleCurve, Phase);
  Sprite->Width = Scale.X * k;
  Sprite->Height = Scale.Y * k;
  if (e.SpinCurveMode == 1) {
    const float a = EvaluateCurve(e.SpinCurve, Phase) * Spin * Life + Rotation;
    Sprite->Rotation = Wrap360(a);
  } else {
    Sprite->Rotation = Rotation;
  }
  Sprite->Color = e.ColorFadeMode == 1 ? BlendColor(Color, e.EndColor, Phase) : Color;
  const float curve = e.AlphaCurveMode == 1 ? EvaluateCurve(e.AlphaCurve, Phase) : 1.0f;
  Sprite->Alpha = curve * Alpha * performer.Alpha;
  if (e.AnimationMode == 1) {
    for (int32_t stage = 0; stage < 2; ++stage) {
      TTexture* texture = Sprite->GetTexture(stage);
      if (texture != nullptr)
        Sprite->SetTexture(stage, texture->GetAnimationFrame(e.AnimationNumber, Phase));
    }
  }
  Sprite->Factor = Phase;
  return true;
}

// TCluster

TCluster::TCluster() : Particles(std::make_unique<TContainer>(false, ParticleCache.get())) {}

TCluster::~TCluster() = default;

void TCluster::Added() {
  const TEmitor& e = *Context.Emitter;
  Emitter = &e;
  StartDelay = e.DelayMin + (e.DelayMax - e.DelayMin) * RandomFloat();
  Waiting = StartDelay > 0.0f;
  Interval = DrawInterval(e);
  Accumulated = Interval;
  // An emission time that is no number counts as none: the cluster ends after its first burst.
  const float duration = e.DurationMode != durationEndless ? e.GetDuration() : 0.0f;
  EmitTimeLeft = std::isnan(duration) ? 0.0f : duration;
  Emitting = true;
  BurstIndex = 0;
  if (HasValidPath(e)) {
    Forward = e.PathMode < pathClampReverse;
    PathProgress = Forward ? 0.0f : 1.0f;
    MarkIndex = MarkIndexOf(PathProgress, e.Path->Length);
  } else {
    Forward = true;
    PathProgress = 0.0f;
    MarkIndex = -1;
  }
  // A prewarm that is no number is none: it would stop the cluster's clock for good.
  if (e.Prewarm != 0.0f && !std::isnan(e.Prewarm)) {
    TContextScope scope({Context.Performer, this, &e, nullptr});
    Update(e.Prewarm);
  }
}

void TCluster::Removed() {
  Particles->Clear();
  EmitTimeLeft = 0.0f;
  BurstIndex = 0;
}

void TCluster::Update(float seconds) {
  const TEmitor& e = *Emitter;
  for (TItem* item = Particles->GetFirst(); item != nullptr;) {
    TItem* next = item->GetNext();
    if (!static_cast<TParticle*>(item)->Update(seconds)) Particles->Remove(item, true);
    item = next;
  }
  if (!Emitting) return;
  if (Waiting) {
    StartDelay -= seconds;
    if (StartDelay > 0.0f) return;
    Waiting = false;
    seconds = std::fabs(StartDelay);
  }
  Accumulated += seconds;
  // A frame (or prewarm) longer than the bursts an update may make keeps only its latest part:
  // the particles of earlier bursts would have ended their lives by now anyway.
  const float span = std::max(FlooredInterval(e.IntervalMin), FlooredInterval(e.IntervalMax)) *
                     static_cast<float>(MaxBurstsPerUpdate);
  const bool endless = e.DurationMode == durationEndless;
  if (Accumulated > span) {
    if (!endless) EmitTimeLeft -= Accumulated - span;
    Accumulated = span;
  }
  // Particles that die as soon as they are made never fill the cluster, so what one update may
  // make is bounded on its own; bursts beyond it still keep their time and path.
  int32_t made = 0;
  for (int32_t bursts = 0; bursts < MaxBurstsPerUpdate && Accumulated >= Interval; ++bursts) {
    Accumulated -= Interval;
    const int32_t count = CountBurstParticles({Context.Performer, this, &e, nullptr});
    for (int32_t i = 0;
         i < count && made < MaxParticlesMadePerUpdate && Particles->Count < MaxClusterParticles;
         ++i, ++made) {
      BurstIndex = i;
      MakeParticle(*this, e, Accumulated);
    }
    if (HasValidPath(e)) AdvancePath(*this, e);
    Interval = DrawInterval(e);
    if (!endless) {
      EmitTimeLeft -= Interval;
      if (EmitTimeLeft <= 0.0f) break;
    }
  }
  if (!endless && Accumulated >= EmitTimeLeft) Emitting = false;
}

// TPerformer

TPerformer::TPerformer() : Clusters(std::make_unique<TContainer>(false, ClusterCache.get())) {}

TPerformer::~TPerformer() = default;

void TPerformer::Added() {
  Size = Effect != nullptr ? Effect->Size : ZeroPoint;
  Alpha = 1.0f;
}

void TPerformer::Removed() {
  Clusters->Clear();
  HandleOwned = false;
  Key = nullptr;
  Position = ZeroPoint;
  Emitting = false;
  Effect = nullptr;
  Canvas = nullptr;
}

void TPerformer::SetEmitting(bool value) {
  if (value == Emitting) return;
  Emitting = value;
  if (!value) {
    for (TItem* item = Clusters->GetFirst(); item != nullptr; item = item->GetNext())
      static_cast<TCluster*>(item)->Emitting = false;
    return;
  }
  if (Effect == nullptr) return;
  for (TItem* item = Effect->Emitters.GetFirst(); item != nullptr; item = item->GetNext()) {
    TContextScope scope({this, nullptr, static_cast<TEmitor*>(item), nullptr});
    Clusters->AddNew(false);
  }
}

void TPerformer::Update() {
  const float seconds = GetFrameTime();
  bool emitting = false;
  for (TItem* item = Clusters->GetFirst(); item != nullptr;) {
    TItem* next = item->GetNext();
    auto* cluster = static_cast<TCluster*>(item);
    {
      TContextScope scope({this, cluster, cluster->Emitter, nullptr});
      cluster->Update(seconds);
    }
    if (cluster->Emitting)
      emitting = true;
    else if (cluster->Particles->Count == 0)
      Clusters->Remove(cluster, true);
    item = next;
  }
  Emitting = emitting;
}

// The component

void InitializeEffects() {
  PushExecutionTrack("Initializing Effects");
  CreateEffectFiles();
  ParticleCache = std::make_unique<TCache>(CreateItemOf<TParticle>, ParticleCacheSize);
  ClusterCache = std::make_unique<TCache>(CreateItemOf<TCluster>, ClusterCacheSize);
  PerformerList =
      std::make_unique<TContainer>(false, CreateItemOf<TPerformer>, PerformerCacheSize);
  ResetModeWarnings();
  Initialized = true;
  PopExecutionTrack();
}

void UpdateEffects() {
  if (!PerformerList) return;
  PushExecutionTrack("Updating Effects");
  for (TItem* item = PerformerList->GetFirst(); item != nullptr;) {
    TItem* next = item->GetNext();
    auto* performer = static_cast<TPerformer*>(item);
    performer->Update();
    if (!performer->HandleOwned && !performer->Emitting && performer->Clusters->Count == 0)
      PerformerList->Remove(performer, true);
    item = next;
  }
  PopExecutionTrack();
}

void FinalizeEffects() {
  // Every particle goes back to its cache, its sprite released, before any cache is freed.
  PerformerList.reset();
  ClusterCache.reset();
  ParticleCache.reset();
  FreeEffectFiles();
  Initialized = false;
}

bool IsEffectsInitialized() {
  return Initialized;
}

void ResetEffectsState() {
  FinalizeEffects();
  Context = {};
  ResetModeWarnings();
}

void PlayEffect(TEffectKey key, TEffect* effect, TCanvas* canvas, int32_t layer,
                TPoint position) {
  if (effect == nullptr || !PerformerList) return;
  AddPerformer(key, false, canvas, layer, position, effect)->SetEmitting(true);
}

void StopEffects(TEffectKey key, bool remove) {
  if (!PerformerList) return;
  for (TItem* item = PerformerList->GetFirst(); item != nullptr;) {
    TItem* next = item->GetNext();
    auto* performer = static_cast<TPerformer*>(item);
    if (!performer->HandleOwned && performer->Key == key) {
      if (remove)
        PerformerList->Remove(performer, true);
      else
        performer->SetEmitting(false);
    }
    item = next;
  }
}

void CreatePerformer(TPerformer*& handle, TCanvas* canvas, int32_t layer,
                     const std::string& name) {
  if (!PerformerList || IsHeldPerformer(handle)) return;
  CreatePerformerFor(handle, canvas, layer, GetEffect(name));
}

void CreatePerformerFor(TPerformer*& handle, TCanvas* canvas, int32_t layer, TEffect* effect) {
  if (!PerformerList || IsHeldPerformer(handle)) return;
  handle = AddPerformer(nullptr, true, canvas, layer, ZeroPoint, effect);
}

void ReleasePerformer(TPerformer*& handle) {
  if (IsHeldPerformer(handle)) PerformerList->Remove(handle, true);
  handle = nullptr;
}

TContainer* GetPerformers() {
  return PerformerList.get();
}
