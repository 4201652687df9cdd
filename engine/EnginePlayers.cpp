// The profiles, their file with its backup, and the store's achievements.

#include "engine/EnginePlayers.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "engine/EngineGame.h"
#include "engine/EngineStorage.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSteam.h"

namespace {

constexpr const char* SaveNames[] = {"Save", "Backup_Save"};
constexpr int32_t SaveVersion = 100;
constexpr int32_t OldestSaveVersion = 95;
// Name length, flag, three volumes and the achievement count: what a profile record holds at
// the least, whatever its state block.
constexpr int64_t MinimumRecordSize = 4 + 1 + 3 * 4 + 4;

std::unique_ptr<TContainer> Players;
TPlayer* Current = nullptr;
bool Changed = false;
bool AchievementsSynced = false;
TPlayerStateClass StateFactory = PlayerStateClass;

void MarkChanged() {
  Changed = true;
}

void FreePlayers() {
  Current = nullptr;
  if (Players) Players->Clear();
}

// A count that may be 0 or less, meaning none.
int64_t CountOrNone(int32_t count) {
  return count > 0 ? count : 0;
}

void ReadProfiles(TStream& stream) {
  int32_t version = ReadInt32(stream);
  if (version < OldestSaveVersion || version > SaveVersion)
    throw std::runtime_error("Unsupported save data version.");
  int64_t count = CountOrNone(ReadInt32(stream));
  CheckBytesLeft(stream, count * MinimumRecordSize + 4);
  for (int64_t i = 0; i < count; ++i) {
    auto* player = new TPlayer(ReadBytes(stream, ReadInt32(stream)));
    Players->Add(player, false);
    player->LoadFromStream(stream);
  }
  SelectPlayer(ReadInt32(stream));
}

void WriteProfiles(TStream& stream) {
  WriteInt32(stream, SaveVersion);
  WriteInt32(stream, Players->Count);
  for (TItem* item = Players->GetFirst(); item; item = item->GetNext()) {
    auto* player = static_cast<TPlayer*>(item);
    WriteInt32(stream, static_cast<int32_t>(player->Name.size()));
    stream.Write(player->Name.data(), static_cast<int64_t>(player->Name.size()));
    player->SaveToStream(stream);
  }
  WriteInt32(stream, Current ? Current->GetIndex() : 0);
}

// A file that could not be read is kept beside the others for whoever can still rescue it,
// and is out of the way of the next load and of the backup rotation.
void SetAside(const std::string& name, const std::string& reason) {
  std::string file = name + ExtensionTexts[extData];
  std::string badName = file + ".bad";
  std::string outcome;
  try {
    std::string content = ReadTextFile(folderCloud, name, extData);
    // An empty file holds nothing worth keeping.
    if (!content.empty()) WriteTextFile(folderCloud, badName, extUnknown, content);
    DeleteFileIn(folderCloud, name, extData);
    outcome = content.empty() ? "deleted, it was empty" : "moved aside as \"" + badName + "\"";
  } catch (const std::exception& failure) {
    outcome = std::string("left in place (") + failure.what() + ")";
  }
  AddLogMessage("Profiles file \"" + file + "\" cannot be read (" + reason + "); " + outcome);
}

// The file a save replaces becomes the backup, its bytes handed to the backup's stream whole
// rather than copied once more. One that cannot even be read is no backup worth keeping in
// place of the last one, and must not stop the save either: it is skipped with a log line. A
// refused write of the backup still raises.
void KeepBackup() {
  const char* name = SaveNames[skStandard];
  if (!FileExistsIn(folderCloud, name, extData)) return;
  std::string content;
  try {
    content = ReadTextFile(folderCloud, name, extData);
  } catch (const std::exception& failure) {
    AddLogMessage("Profiles file \"" + std::string(name) + ExtensionTexts[extData] +
                  "\" cannot be read (" + failure.what() + "); no backup is made of it");
    return;
  }
  WriteTextFile(folderCloud, SaveNames[skBackup], extData, std::move(content));
}

void PopTrackTo(int32_t depth) {
  while (GetExecutionTrackDepth() > depth) PopExecutionTrack();
}

void StoreUserStats() {
  PushExecutionTrack("Storing Steam user stats");
  SteamAPI_ISteamUserStats_StoreStats();
  PopExecutionTrack();
}

// True when the store did not report the achievement yet and accepted it now.
bool SetInStore(const std::string& name) {
  bool achieved = false;
  if (SteamAPI_ISteamUserStats_GetAchievement(name, achieved) && achieved) return false;
  return SteamAPI_ISteamUserStats_SetAchievement(name);
}

}  // namespace

void TPlayerState::Changed() {
  MarkChanged();
}

TPlayer::TPlayer(std::string name) : TNamedItem(std::move(name)) {
  PushExecutionTrack("Creating Player");
  CaptureVolumes();
  State = StateFactory();
  PopExecutionTrack();
}

void TPlayer::NameChanged() {
  MarkChanged();
}

void TPlayer::CaptureVolumes() {
  for (auto [volume, level] : {std::pair{&EffectsVolume, GetEffectsVolume()},
                               std::pair{&EnvironmentVolume, GetEnvironmentVolume()},
                               std::pair{&MusicVolume, GetMusicVolume()}}) {
    if (*volume == level) continue;
    *volume = level;
    MarkChanged();
  }
}

void TPlayer::ApplyVolumes() {
  SetChannelVolume(0, EffectsVolume);
  SetChannelVolume(1, EnvironmentVolume);
  SetChannelVolume(2, MusicVolume);
}

void TPlayer::LoadFromStream(TStream& stream) {
  stream.ReadBuffer(&Flag, 1);
  EffectsVolume = ReadInt32(stream);
  EnvironmentVolume = ReadInt32(stream);
  MusicVolume = ReadInt32(stream);
  State->LoadFromStream(stream);
  // One read for the whole list, checked against the bytes left before it is allocated.
  std::string bytes;
  stream.ReadString(bytes, CountOrNone(ReadInt32(stream)) * 4);
  Achievements.clear();
  Achievements.reserve(bytes.size() / 4);
  for (size_t at = 0; at < bytes.size(); at += 4) Achievements.push_back(Int32At(bytes, at));
}

void TPlayer::SaveToStream(TStream& stream) {
  const uint8_t flag = 1;
  stream.Write(&flag, 1);
  WriteInt32(stream, EffectsVolume);
  WriteInt32(stream, EnvironmentVolume);
  WriteInt32(stream, MusicVolume);
  State->SaveToStream(stream);
  WriteInt32(stream, static_cast<int32_t>(Achievements.size()));
  std::string bytes;
  bytes.reserve(Achievements.size() * 4);
  for (int32_t id : Achievements) AppendInt32Bytes(bytes, id);
  stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
}

int32_t TPlayer::GetIndex() const {
  return Container ? Container->IndexOf(this) : 0;
}

void TPlayer::SaveAll() {
  SavePlayers();
}

bool TPlayer::HasAchievement(int32_t id) const {
  return std::find(Achievements.begin(), Achievements.end(), id) != Achievements.end();
}

void TPlayer::AddAchievement(int32_t id) {
  PushExecutionTrack("Adding completed achievement");
  Achievements.push_back(id);
  MarkChanged();
  if (SetInStore(GetAchievementStoreName(id))) StoreUserStats();
  PopExecutionTrack();
}

void InitializePlayers() {
  PushExecutionTrack("Initializing Players");
  Changed = false;
  AchievementsSynced = false;
  // Files of an older version lived in the application-data folder.
  if (!FileExistsIn(folderCloud, SaveNames[skStandard], extData) &&
      !FileExistsIn(folderCloud, SaveNames[skBackup], extData)) {
    for (TSaveKind kind : {skBackup, skStandard})
      CopyFileBetween(folderAppData, SaveNames[kind], extData, folderCloud, SaveNames[kind]);
  }
  Players = std::make_unique<TContainer>(false, true);
  LoadPlayers(skStandard);
  if (GetPlayerCount() == 0) LoadPlayers(skBackup);
  if (GetPlayerCount() == 0) {
    SelectOrCreatePlayer("");
    // Nothing worth writing until the player changes something.
    Changed = false;
  }
  PushExecutionTrack("Requesting current Steam user stats");
  SteamAPI_ISteamUserStats_RequestCurrentStats();
  PopExecutionTrack();
  PopExecutionTrack();
}

void FinalizePlayers() {
  // The profiles go also when the save raises; the failure itself is the shutdown's to report.
  struct TFreeAfterwards {
    ~TFreeAfterwards() {
      Current = nullptr;
      Players.reset();
    }
  } freeAfterwards;
  SavePlayers();
}

void UpdatePlayers() {
  PushExecutionTrack("Updating Players");
  if (Current) Current->CaptureVolumes();
  if (!AchievementsSynced) SyncExternalAchievements();
  PopExecutionTrack();
}

void LoadPlayers(TSaveKind kind) {
  if (!Players) return;
  int32_t depth = GetExecutionTrackDepth();
  PushExecutionTrack("Loading Players");
  const char* name = SaveNames[kind];
  if (!FileExistsIn(folderCloud, name, extData)) {
    FreePlayers();
  } else {
    try {
      // The file is read before the old profiles go, so that the new ones take the memory the
      // old ones leave: a large file then costs no fresh pages from the system on every load.
      std::unique_ptr<TStream> stream = OpenFileRead(folderCloud, name, extData);
      FreePlayers();
      ReadProfiles(*stream);
    } catch (const std::exception& failure) {
      // Half-read profiles never survive, and neither do the track texts of the failed read.
      FreePlayers();
      PopTrackTo(depth + 1);
      SetAside(name, failure.what());
    }
  }
  PopExecutionTrack();
}

void SavePlayers() {
  if (!Players || !Changed) return;
  PushExecutionTrack("Saving Players");
  // The new content is complete before anything is replaced; the store writes each file whole.
  std::unique_ptr<TStream> stream = OpenFileWrite(folderCloud, SaveNames[skStandard], extData);
  WriteProfiles(*stream);
  KeepBackup();
  stream->Commit();
  Changed = false;
  PopExecutionTrack();
}

bool ArePlayersChanged() {
  return Changed;
}

int32_t GetPlayerCount() {
  return Players ? Players->Count : 0;
}

TPlayer* PlayerByIndex(int32_t index) {
  return Players ? static_cast<TPlayer*>(Players->GetItem(index)) : nullptr;
}

TPlayer* GetCurrentPlayer() {
  return Current;
}

bool PlayerExists(const std::string& name) {
  std::string lower = LowerCase(name);
  for (int32_t i = 1; i <= GetPlayerCount(); ++i)
    if (LowerCase(PlayerByIndex(i)->Name) == lower) return true;
  return false;
}

void SelectPlayer(int32_t index) {
  if (GetPlayerCount() == 0) return;
  TPlayer* player = PlayerByIndex(std::clamp(index, 1, GetPlayerCount()));
  if (player == Current) return;
  if (Current) MarkChanged();
  Current = player;
  Current->ApplyVolumes();
}

void SelectOrCreatePlayer(const std::string& name) {
  if (!Players) return;
  for (int32_t i = 1; i <= GetPlayerCount(); ++i) {
    if (PlayerByIndex(i)->Name == name) {
      SelectPlayer(i);
      return;
    }
  }
  Players->Add(new TPlayer(name), false);
  SelectPlayer(GetPlayerCount());
}

void DeleteCurrentPlayer() {
  if (!Current) return;
  TPlayer* deleted = Current;
  Current = nullptr;
  Players->Remove(deleted, true);
  // The program never runs without a current profile.
  if (GetPlayerCount() == 0)
    SelectOrCreatePlayer("");
  else
    SelectPlayer(1);
  MarkChanged();
}

std::string GetAchievementStoreName(int32_t id) {
  std::string name = "H";
  name += FormatHex(static_cast<uint32_t>(id));
  return name;
}

void SyncExternalAchievements() {
  PushExecutionTrack("Syncing external achievements");
  std::set<std::string> handled;
  bool accepted = false;
  for (int32_t i = 1; i <= GetPlayerCount(); ++i) {
    for (int32_t id : PlayerByIndex(i)->Achievements) {
      std::string name = GetAchievementStoreName(id);
      if (!handled.insert(name).second) continue;
      if (SetInStore(name)) accepted = true;
    }
  }
  if (accepted) StoreUserStats();
  AchievementsSynced = true;
  PopExecutionTrack();
}

void SetPlayerStateFactory(TPlayerStateClass factory) {
  StateFactory = factory ? factory : PlayerStateClass;
}

void ResetPlayersState() {
  Current = nullptr;
  Players.reset();
  Changed = false;
  AchievementsSynced = false;
  StateFactory = PlayerStateClass;
}
