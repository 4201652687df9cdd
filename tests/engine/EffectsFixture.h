#pragma once
// What the effects tests share: emitters and effects built in code, a scripted random source
// and a scripted frame time.

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineRandom.h"
#include "engine/media/EngineEffects.h"
#include "engine/platform/EngineTimer.h"
#include "tests/support/Fakes.h"

namespace testing_support {

// An emitter that makes one particle of 8 x 8 units at the effect's origin every 0.5 s, each
// living 10 s without moving, at full alpha and without end.
inline std::unique_ptr<TEmitor> TestEmitter(const std::string& name = "1") {
  auto emitter = std::make_unique<TEmitor>(name);
  emitter->IntervalMin = emitter->IntervalMax = 0.5f;
  emitter->Duration = 2.0f;
  emitter->PathScale = 1.0f;
  emitter->CountMode = countFixed;
  emitter->Count = 1;
  emitter->Density = 50;
  emitter->ScaleA = {8.0f, 8.0f};
  emitter->ColorA = ColorWhite;
  emitter->Alpha = 1.0f;
  emitter->Life = 10.0f;
  emitter->LifeSpeed = 1.0f;
  emitter->EndScale = 1.0f;
  return emitter;
}

// An effect of the given emitters (indexed in order), origin (0, 0) and size 400 x 300.
inline std::unique_ptr<TEffect> TestEffect(std::vector<std::unique_ptr<TEmitor>> emitters) {
  auto effect = std::make_unique<TEffect>("EffectsTest");
  effect->Emitters.Clear();
  effect->Origin = ZeroPoint;
  effect->Size = {400.0f, 300.0f};
  int32_t index = 0;
  for (auto& emitter : emitters) {
    emitter->EmitterIndex = index++;
    effect->Emitters.Add(emitter.release(), false);
  }
  return effect;
}

// A valid path of the points given as (distance, x, y), with the marks.
inline std::unique_ptr<TPath> TestPath(const std::vector<TPathPoint>& points,
                                       const std::vector<TPathMark>& marks = {}) {
  auto path = std::make_unique<TPath>("EffectsTestPath");
  path->Points = points;
  path->Marks = marks;
  path->Length = points.empty() ? 0.0f : points.back().Distance;
  path->Valid = path->Length > 0.0f && points.size() > 1;
  return path;
}

// Uniform draws from 0 to 1 in turn; 0 once they run out. Draws counts what was taken.
class TScriptedRandom {
 public:
  int32_t Draws = 0;

  TScriptedRandom() {
    SetRandomSource([this] {
      ++Draws;
      if (values_.empty()) return 0u;
      const double value = values_.front();
      values_.pop_front();
      return static_cast<uint32_t>(std::min(std::ldexp(value, 32), 4294967295.0));
    });
  }
  ~TScriptedRandom() { SetRandomSource(nullptr); }
  TScriptedRandom(const TScriptedRandom&) = delete;
  TScriptedRandom& operator=(const TScriptedRandom&) = delete;

  void Then(const std::vector<double>& values) {
    values_.insert(values_.end(), values.begin(), values.end());
  }

 private:
  std::deque<double> values_;
};

// Frame times from the fake system's counter (1000 counts a second).
inline void StartFrameTime(TFakeSystem& system) {
  system.Frequency = 1000;
  system.Counter = 0;
  InitializeTimer();
  ResumeTimer();
}
inline void AdvanceFrameTime(TFakeSystem& system, double seconds) {
  system.Counter += static_cast<int64_t>(std::llround(seconds * 1000.0));
  UpdateTimer();
}

// The n-th item (from 1) of a container, as T.
template <class T>
T* Nth(const TContainer& container, int32_t n) {
  return static_cast<T*>(container.GetItem(n));
}

// Seconds each particle of the cluster has lived, oldest first.
inline std::vector<float> Ages(const TCluster& cluster) {
  std::vector<float> ages;
  for (TItem* item = cluster.Particles->GetFirst(); item != nullptr; item = item->GetNext()) {
    const auto* particle = static_cast<const TParticle*>(item);
    ages.push_back(particle->Phase * particle->Life);
  }
  return ages;
}

}  // namespace testing_support
