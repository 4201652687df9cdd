/*
 * Turns a description of player profiles into the bytes of the profiles file by appending fields
 * to one string in file order. WriteProfilesFile calls WriteEventBlock for each profile that
 * brings no ready state block. An optional count that is set replaces the real size in the output,
 * while the items after it are still written in full.
 */
#include "tools/ProfilesWriter.h"

#include "tools/WriterBytes.h"

namespace {

int32_t SizeOf(const auto& items) {
  return static_cast<int32_t>(items.size());
}

}  // namespace

std::string WriteEventBlock(const std::vector<TEventRecord>& events) {
  std::string out;
  out.reserve(4 + events.size() * 32);
  AppendInt32(out, SizeOf(events));
  for (const TEventRecord& event : events) {
    for (int32_t field : {event.Kind, event.RegionId, event.SiteId, event.SceneId})
      AppendInt32(out, field);
    // Both branches fill 16 bytes, which keeps the record at 32: eight counts, low byte first (300
    // goes out as 44, 1), or the value and 12 zeros.
    if (event.Counts) {
      for (uint16_t count : *event.Counts) {
        out += static_cast<char>(count & 0xFF);
        out += static_cast<char>(count >> 8);
      }
    } else {
      AppendInt32(out, event.Value);
      out.append(12, '\0');
    }
  }
  return out;
}

std::string WriteProfilesFile(const TProfilesDescription& description) {
  std::string out;
  AppendInt32(out, description.Version);
  AppendInt32(out, description.PlayerCount.value_or(SizeOf(description.Profiles)));
  for (const TProfileDescription& profile : description.Profiles) {
    AppendInt32(out, profile.NameLength.value_or(SizeOf(profile.Name)));
    out += profile.Name;
    out += static_cast<char>(profile.Flag);
    for (int32_t volume : {profile.EffectsVolume, profile.EnvironmentVolume, profile.MusicVolume})
      AppendInt32(out, volume);
    out += profile.StateBlock ? *profile.StateBlock : WriteEventBlock(profile.Events);
    AppendInt32(out, profile.AchievementCount.value_or(SizeOf(profile.Achievements)));
    for (int32_t id : profile.Achievements) AppendInt32(out, id);
  }
  AppendInt32(out, description.CurrentIndex);
  return out;
}
