// The resource pools and their load-time index tables.

#include "game/GamePool.h"

#include <memory>

#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineTimer.h"
#include "game/GameFile.h"
#include "game/GameMap.h"

namespace {

// Makes and owns the named resource items, one container per pool, and hands them out while a
// scenario is read. LoadPools enters each item twice: in its container, which keeps it, and in an
// index table that only borrows it and turns the file's 1-based references into pointers.
// InitializePools has to run before LoadPools. Items start with little more than a name; Load
// fetches the resource behind it, and UpdatePools moves sounds and waters on by the frame time.
std::unique_ptr<TContainer> Pools[PoolCount];
std::vector<TNamedItem*> Indexes[PoolCount];
int32_t LastUpdateStamp = -1;  // the frame stamp never takes -1

TNamedItem* CreatePoolItem(TPoolKind pool, std::string name) {
  switch (pool) {
    case poolPictures:
      return new TPicture(std::move(name));
    case poolEffectors:
      return new TEffector(std::move(name));
    case poolSounds:
      return new TSound(std::move(name));
    case poolTerrains:
      return new TTerrain(std::move(name));
    case poolWaters:
      return new TWater(std::move(name));
    case poolFigures:
      return new TFigure(std::move(name));
    case poolCaptions:
      return new TCaption(std::move(name));
    case poolGroups:
      return new TGroup(std::move(name));
  }
  return nullptr;
}

// T must be the type CreatePoolItem makes for the pool, as the cast is unchecked. Index 1 reads
// slot 0; once the tables are released, every index gives nullptr.
template <class T>
T* ByIndex(TPoolKind pool, int32_t index) {
  const std::vector<TNamedItem*>& table = Indexes[pool];
  if (index < 1 || index > static_cast<int64_t>(table.size())) return nullptr;
  return static_cast<T*>(table[static_cast<size_t>(index - 1)]);
}

// The byte of the 1-based position, 0 beyond the end.
int32_t CharAt(const std::string& name, size_t position) {
  // The unsigned cast keeps bytes above 127 from turning negative. Position 0 must not be passed:
  // it would read before the text.
  return position <= name.size() ? static_cast<unsigned char>(name[position - 1]) : 0;
}

}  // namespace

const std::string& NameOf(const TNamedItem* item) {
  static const std::string none;
  return item ? item->Name : none;
}

void TPicture::Load() {
  Texture = GetTexture(Name);
  // Set whatever pointer came back, so a caller that tests Loaded does not fetch again.
  Loaded = true;
}

void TEffector::Load() {
  Effect = GetEffect(Name);
  Loaded = true;
}

void TSound::Added() {
  Environment = !Name.empty() && Name[0] == 'K';
}

void TSound::Load() {
  Sample = GetSample(Name);
  Loaded = true;
}

void TTerrain::Load() {
  // The weights 16384, 128 and 1 order plain ASCII names by their sixth to eighth characters.
  // "A1b" there gives 65 * 16384 + 49 * 128 + 98 = 1071330; the eighth counts only in names of
  // exactly eight.
  Priority = CharAt(Name, 6) * 16384 + CharAt(Name, 7) * 128;
  if (Name.size() == 8) Priority += CharAt(Name, 8);
  Texture = GetTexture(Name);
  Loaded = true;
}

void TWater::Load() {
  Texture = GetTexture(Name);
  if (Texture && Texture->GetAnimationCount() >= 1) {
    Animated = true;
    InitAnimation(Animation, 1, Texture->GetAnimationDuration(1), 0.0f);
  }
  Alpha = 0.5f;
  Loaded = true;
}

void TWater::Animate(float frameTime) {
  AdvanceAnimation(Animation, frameTime);
  if (Texture) Texture = Texture->GetAnimationFrame(1, Animation.Phase);
}

void TFigure::Added() {
  // Load picks between effect and texture by this flag, so it has to be set first.
  IsEffect = Name.size() >= 2 && Name[1] == '7';
}

void TFigure::Load() {
  if (IsEffect) {
    Effect = GetEffect(Name);
    if (Effect) {
      Width = Effect->Size.X;
      Height = Effect->Size.Y;
    }
  } else {
    Texture = GetTexture(Name);
    if (Texture) {
      Animated = Texture->GetAnimationCount() >= 1;
      TPoint size = Texture->GetSegmentSize(0);
      Width = size.X;
      Height = size.Y;
    }
  }
  Loaded = true;
}

void InitializePools() {
  for (auto& pool : Pools) pool = std::make_unique<TContainer>(true, true);
  LastUpdateStamp = -1;
}

void FinalizePools() {
  // The tables point at items the containers hold, so they go before the items do.
  ReleasePoolIndexes();
  for (auto& pool : Pools) pool.reset();
}

void ClearPools() {
  ReleasePoolIndexes();
  for (auto& pool : Pools)
    if (pool) pool->Clear();
}

TContainer* GetPool(TPoolKind pool) {
  return Pools[pool].get();
}

void LoadPools(TStream& stream) {
  for (int kind = 0; kind < PoolCount; ++kind) {
    auto pool = static_cast<TPoolKind>(kind);
    int32_t count = ReadCount(stream, 4);
    Indexes[pool].reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      TNamedItem* item = CreatePoolItem(pool, ReadString(stream));
      Pools[pool]->Add(item, false);
      // Pushed in reading order, so the first name read becomes index 1.
      Indexes[pool].push_back(item);
    }
  }
}

void ReleasePoolIndexes() {
  // Swapping with an empty vector gives the memory back, which clear() would not.
  for (auto& table : Indexes) std::vector<TNamedItem*>().swap(table);
}

int32_t GetPoolIndexCount(TPoolKind pool) {
  return static_cast<int32_t>(Indexes[pool].size());
}

TPicture* PictureByIndex(int32_t index) {
  return ByIndex<TPicture>(poolPictures, index);
}
TEffector* EffectorByIndex(int32_t index) {
  return ByIndex<TEffector>(poolEffectors, index);
}
TSound* SoundByIndex(int32_t index) {
  return ByIndex<TSound>(poolSounds, index);
}
TTerrain* TerrainByIndex(int32_t index) {
  return ByIndex<TTerrain>(poolTerrains, index);
}
TWater* WaterByIndex(int32_t index) {
  return ByIndex<TWater>(poolWaters, index);
}
TFigure* FigureByIndex(int32_t index) {
  return ByIndex<TFigure>(poolFigures, index);
}
TCaption* CaptionByIndex(int32_t index) {
  return ByIndex<TCaption>(poolCaptions, index);
}
TGroup* GroupByIndex(int32_t index) {
  return ByIndex<TGroup>(poolGroups, index);
}

void UpdatePools() {
  int32_t stamp = GetFrameStamp();
  // A second call within a frame must not subtract the frame time twice.
  if (stamp == LastUpdateStamp) return;
  LastUpdateStamp = stamp;
  float frameTime = GetFrameTime();
  if (Pools[poolSounds])
    for (TItem* item = Pools[poolSounds]->GetFirst(); item; item = item->GetNext()) {
      auto* sound = static_cast<TSound*>(item);
      // The last step may end below zero, 0.01 - 0.016 for instance; IsRunning tests for more than
      // zero, so that counts as finished.
      if (sound->Remaining > 0.0f) sound->Remaining -= frameTime;
    }
  if (Pools[poolWaters])
    for (TItem* item = Pools[poolWaters]->GetFirst(); item; item = item->GetNext()) {
      auto* water = static_cast<TWater*>(item);
      if (water->Loaded && water->Animated) water->Animate(frameTime);
    }
}

void TGroup::TogglePlots() {
  for (int32_t i = 1; i <= Plots.Count; ++i) {
    auto* plot = static_cast<TPlotData*>(Plots.Get(i));
    plot->Hidden = !plot->Hidden;
  }
}
