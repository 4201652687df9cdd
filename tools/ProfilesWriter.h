#pragma once
// Writer of the profiles file ("Save.dat", "Backup_Save.dat"): little-endian 32-bit integers, no
// padding. A description says what the file holds; its optional counts let a fixture write a
// count that does not match what follows, as a damaged file would.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One record of a profile's event block: 32 bytes.
struct TEventRecord {
  int32_t Kind = 0;
  int32_t RegionId = 0;
  int32_t SiteId = 0;
  int32_t SceneId = 0;
  int32_t Value = 0;  // followed by 12 zero bytes
  // When set, the 16 bytes after the ids hold these counts in place of Value (barter, make).
  std::optional<std::array<uint16_t, 8>> Counts = {};
};

struct TProfileDescription {
  std::string Name = {};
  uint8_t Flag = 1;
  int32_t EffectsVolume = 10;
  int32_t EnvironmentVolume = 10;
  int32_t MusicVolume = 7;
  // The state block as given; without one, the block of Events.
  std::optional<std::string> StateBlock = {};
  std::vector<TEventRecord> Events = {};
  std::vector<int32_t> Achievements = {};
  // Written in place of the true counts when set.
  std::optional<int32_t> NameLength = {};
  std::optional<int32_t> AchievementCount = {};
};

struct TProfilesDescription {
  int32_t Version = 100;
  std::vector<TProfileDescription> Profiles = {};
  int32_t CurrentIndex = 1;                 // 1-based, 0 for none
  std::optional<int32_t> PlayerCount = {};  // written in place of the true count when set
};

std::string WriteProfilesFile(const TProfilesDescription& description);
// An event block: the count, then the records.
std::string WriteEventBlock(const std::vector<TEventRecord>& events);
