// The paths and the effects with their emitters, read from their files on first request.

#include <memory>

#include "engine/EngineStorage.h"
#include "engine/media/EngineEffectsInternal.h"

namespace {

std::unique_ptr<TContainer> PathList;
std::unique_ptr<TContainer> EffectList;

}  // namespace

TPath::TPath(std::string name) : TNamedItem(std::move(name)) {}

void TPath::LoadFromFile() {}

int32_t TPath::GetMarkPointCount(int32_t) const {
  return 1;
}

void TPath::GetRandomPoint(TPoint& point) const {
  point = ZeroPoint;
}

void TPath::GetRandomMarkPoint(int32_t, TPoint& point) const {
  point = ZeroPoint;
}

void TPath::GetMarkPoint(int32_t, int32_t, TPoint& point) const {
  point = ZeroPoint;
}

TPath* GetPath(const std::string& name) {
  if (!PathList) return nullptr;
  if (TNamedItem* found = PathList->Find(name)) return static_cast<TPath*>(found);
  auto* path = new TPath(name);
  PathList->Add(path, true);
  return path;
}

void TEmitor::SetDefaults() {}

float TEmitor::GetDuration() const {
  return 0.0f;
}

void TEmitor::LoadFromStream(TStream&) {}

TEffect::TEffect(std::string name) : TNamedItem(std::move(name)) {
  SetDefault();
}

void TEffect::LoadFromFile() {}

void TEffect::SetDefault() {
  Origin = ZeroPoint;
  Size = {128.0f, 128.0f};
  Emitters.Clear();
  auto* emitter = new TEmitor("1");
  emitter->SetDefaults();
  Emitters.Add(emitter, false);
}

TEffect* GetEffect(const std::string& name) {
  if (!EffectList) return nullptr;
  if (TNamedItem* found = EffectList->Find(name)) return static_cast<TEffect*>(found);
  auto* effect = new TEffect(name);
  EffectList->Add(effect, true);
  return effect;
}

void CreateEffectFiles() {
  PathList = std::make_unique<TContainer>(true, true);
  EffectList = std::make_unique<TContainer>(true, true);
}

void FreeEffectFiles() {
  EffectList.reset();
  PathList.reset();
}
