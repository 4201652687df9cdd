// Scenes and the table of dialog kinds.

#include "game/GameScene.h"

#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "game/GamePool.h"

const TDialogProp DialogProps[DialogCount] = {
    {"None", {0, 0, 0, 1, 0}, 0, 0},
    {"Floating text", {0, 1, 1, 1, 0}, 0, 0},
    {"Text", {1, 0, 1, 1, 0}, 0, 0},
    {"Text stop", {1, 0, 1, 0, 1}, 0, 0},
    {"Illustration", {1, 1, 0, 1, 0}, 0, 0},
    {"Illustrated text (top)", {1, 1, 1, 1, 0}, 0, 0},
    {"Illustrated text (left)", {1, 1, 1, 1, 0}, 0, 0},
    {"Hidden requirements 1", {1, 0, 1, 1, 1}, 1, 0},
    {"Hidden requirements 2", {1, 0, 1, 1, 1}, 2, 0},
    {"Hidden requirements 3", {1, 0, 1, 1, 1}, 3, 0},
    {"Hidden requirements 4", {1, 0, 1, 1, 1}, 4, 0},
    {"Hidden requirements 5", {1, 0, 1, 1, 1}, 5, 0},
    {"Hidden requirements 6", {1, 0, 1, 1, 1}, 6, 0},
    {"Hidden requirements 7", {1, 0, 1, 1, 1}, 7, 0},
    {"Hidden requirements 8", {1, 0, 1, 1, 1}, 8, 0},
    {"Requirements 1", {1, 0, 1, 1, 1}, 1, 0},
    {"Requirements 2", {1, 0, 1, 1, 1}, 2, 0},
    {"Requirements 3", {1, 0, 1, 1, 1}, 3, 0},
    {"Requirements 4", {1, 0, 1, 1, 1}, 4, 0},
    {"Requirements 5", {1, 0, 1, 1, 1}, 5, 0},
    {"Requirements 6", {1, 0, 1, 1, 1}, 6, 0},
    {"Requirements 7", {1, 0, 1, 1, 1}, 7, 0},
    {"Requirements 8", {1, 0, 1, 1, 1}, 8, 0},
    {"Floating loss", {0, 0, 0, 1, 0}, 1, 0},
    {"Losses 1", {1, 0, 1, 1, 0}, 1, 0},
    {"Losses 2", {1, 0, 1, 1, 0}, 2, 0},
    {"Losses 3", {1, 0, 1, 1, 0}, 3, 0},
    {"Losses 4", {1, 0, 1, 1, 0}, 4, 0},
    {"Losses 5", {1, 0, 1, 1, 0}, 5, 0},
    {"Losses 6", {1, 0, 1, 1, 0}, 6, 0},
    {"Losses 7", {1, 0, 1, 1, 0}, 7, 0},
    {"Losses 8", {1, 0, 1, 1, 0}, 8, 0},
    {"Floating reward", {0, 0, 0, 1, 0}, 0, 1},
    {"Rewards 1", {1, 0, 1, 1, 0}, 0, 1},
    {"Rewards 2", {1, 0, 1, 1, 0}, 0, 2},
    {"Rewards 3", {1, 0, 1, 1, 0}, 0, 3},
    {"Rewards 4", {1, 0, 1, 1, 0}, 0, 4},
    {"Rewards 5", {1, 0, 1, 1, 0}, 0, 5},
    {"Rewards 6", {1, 0, 1, 1, 0}, 0, 6},
    {"Rewards 7", {1, 0, 1, 1, 0}, 0, 7},
    {"Rewards 8", {1, 0, 1, 1, 0}, 0, 8},
    {"Barter 1", {1, 0, 1, 1, 1}, 1, 1},
    {"Barter 2", {1, 0, 1, 1, 1}, 2, 2},
    {"Barter 3", {1, 0, 1, 1, 1}, 3, 3},
    {"Barter 4", {1, 0, 1, 1, 1}, 4, 4},
    {"Barter 5", {1, 0, 1, 1, 1}, 5, 5},
    {"Barter 6", {1, 0, 1, 1, 1}, 6, 6},
    {"Barter 7", {1, 0, 1, 1, 1}, 7, 7},
    {"Barter 8", {1, 0, 1, 1, 1}, 8, 8},
    {"Make 11", {1, 0, 1, 1, 1}, 1, 1},
    {"Make 12", {1, 0, 1, 1, 1}, 1, 2},
    {"Make 13", {1, 0, 1, 1, 1}, 1, 3},
    {"Make 14", {1, 0, 1, 1, 1}, 1, 4},
    {"Make 15", {1, 0, 1, 1, 1}, 1, 5},
    {"Make 16", {1, 0, 1, 1, 1}, 1, 6},
    {"Make 17", {1, 0, 1, 1, 1}, 1, 7},
    {"Make 18", {1, 0, 1, 1, 1}, 1, 8},
    {"Make 21", {1, 0, 1, 1, 1}, 2, 1},
    {"Make 31", {1, 0, 1, 1, 1}, 3, 1},
    {"Make 41", {1, 0, 1, 1, 1}, 4, 1},
    {"Make 51", {1, 0, 1, 1, 1}, 5, 1},
    {"Make 61", {1, 0, 1, 1, 1}, 6, 1},
    {"Make 71", {1, 0, 1, 1, 1}, 7, 1},
    {"Make 81", {1, 0, 1, 1, 1}, 8, 1},
};

void TScene::GetLegendKey(std::string& key) const {
  key = "SceneLegendH" + FormatHex(static_cast<uint32_t>(Id));
}

namespace {
bool IsAudible(const TSound* sound) {
  return IsChannelAudible(sound->Environment ? 1 : 0);
}
}  // namespace

void TScene::Preload() {
  if (CueSound && !CueSound->Loaded &&
      ((Cue == 1 && IsAudible(CueSound)) || (Cue == 2 && IsMusicAudible())))
    CueSound->Load();
  if (EffectSound && !EffectSound->Loaded && IsAudible(EffectSound)) EffectSound->Load();
  if (Picture && !Picture->Loaded) Picture->Load();
  if (Effect && !Effect->Loaded) Effect->Load();
}
