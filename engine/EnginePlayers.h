#pragma once
// The player profiles: each holds a name, the three channel levels, the achievements earned and
// the game's progress as a state object of the title's making. All profiles live in one file of
// the cloud folder, "Save.dat", with the previous version kept as "Backup_Save.dat".

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"

class TStream;

// A profile's game state; the title's class reads and writes its own block of the profiles
// file, which has no length of its own, so a reader must take exactly what its writer wrote.
class TPlayerState {
 public:
  TPlayerState() = default;
  TPlayerState(const TPlayerState&) = delete;
  TPlayerState& operator=(const TPlayerState&) = delete;
  virtual ~TPlayerState() = default;

  // Raises when the block cannot be read; the whole file is then refused.
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) = 0;

  // Marks the profiles changed, so the next save writes them.
  void Changed();
};

// A class reference for player states: makes one fresh state.
using TPlayerStateClass = std::unique_ptr<TPlayerState> (*)();

enum TSaveKind : uint8_t {
  skStandard,
  skBackup,
};

class TPlayer : public TNamedItem {
 public:
  uint8_t Flag = 0;  // kept from the file, written as 1
  int32_t EffectsVolume = 0;
  int32_t EnvironmentVolume = 0;
  int32_t MusicVolume = 0;
  std::vector<int32_t> Achievements;  // in the order earned
  std::unique_ptr<TPlayerState> State;

  // Takes over the current channel levels and makes a fresh state.
  explicit TPlayer(std::string name);

  // A rename is saved.
  void NameChanged() override;

  // Follows the channel levels; a difference marks the profiles changed.
  void CaptureVolumes();
  // Sets the channel levels to the profile's.
  void ApplyVolumes();
  // The record after the name, state block included; the caller handles the name.
  void LoadFromStream(TStream& stream);
  void SaveToStream(TStream& stream);
  // 1-based position among the profiles.
  int32_t GetIndex() const;
  // Saves the profiles; handed to a transition as its screen-covered callback.
  void SaveAll();

  bool HasAchievement(int32_t id) const;
  // Records the achievement and sets it in the store unless the store has it already.
  void AddAchievement(int32_t id);
};

void InitializePlayers();
// Saves when changed, then frees every profile, also when the save raises.
void FinalizePlayers();
// Per frame: the current profile follows the channel levels; the first frame also pushes every
// profile's achievements to the store.
void UpdatePlayers();

// Replaces the profiles with those of the file of that kind. A missing file gives none; a file
// that cannot be read gives none and is moved aside as "<file>.bad" with a log line.
void LoadPlayers(TSaveKind kind);
// Writes the profiles when they changed; the old "Save.dat" becomes "Backup_Save.dat" first.
// Raises when the store refuses a write; the profiles then stay changed.
void SavePlayers();
bool ArePlayersChanged();

int32_t GetPlayerCount();
// 1-based; nullptr out of range.
TPlayer* PlayerByIndex(int32_t index);
TPlayer* GetCurrentPlayer();
// Ignores letter case.
bool PlayerExists(const std::string& name);
// The index is clamped to the profiles there are.
void SelectPlayer(int32_t index);
// Selects the profile of exactly that name, or appends a new one and selects it.
void SelectOrCreatePlayer(const std::string& name);
// Selects the first of the remaining profiles, or a fresh one with an empty name when none
// remains.
void DeleteCurrentPlayer();

// The store's name of an achievement: "H" and the id in upper-case hexadecimal.
std::string GetAchievementStoreName(int32_t id);
// Sets every achievement recorded in any profile that the store does not have yet.
void SyncExternalAchievements();

// Replaces the state class profiles are made with; nullptr restores the title's (tests only).
void SetPlayerStateFactory(TPlayerStateClass factory);
// Frees the profiles without saving and forgets everything (tests only).
void ResetPlayersState();
