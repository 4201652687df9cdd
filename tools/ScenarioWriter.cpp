/*
 * Turns a world whose objects refer to one another by name into the bytes of a scenario file, in
 * two stages. ComposeScenario works on a copy of the world: it fills in missing ids, builds the
 * name tables and resolves names to 1-based references, with 0 for none, throwing
 * TScenarioWorldError on what it refuses. WriteScenarioFile then appends the finished records
 * section by section without checking them, so a count that is wrong on purpose gets through. The
 * Append functions alone fix the order of the fields in the file.
 */
#include "tools/ScenarioWriter.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <string_view>

#include "tools/WriterBytes.h"

namespace {

[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
  throw TScenarioWorldError(where.empty() ? what : where + ": " + what);
}

std::string Quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// "a picture", "an effector".
std::string WithArticle(const std::string& what) {
  // Goes by the first letter alone, so the word must not be empty; the words used here are the
  // fixed lowercase table names.
  bool vowel = std::string_view("aeiou").find(what.front()) != std::string_view::npos;
  return (vowel ? "an " : "a ") + what;
}

int32_t SizeOf(const auto& items) {
  return static_cast<int32_t>(items.size());
}

// The ids of a world, every one handed out by the same counter, with the objects they belong to
// (for messages; made only when asked for).
template <typename Visit>
void ForEachId(TScenarioWorld& world, Visit visit) {
  // The order of the visits decides which object gets which new id: props first, then each region
  // followed by its sites, each site followed by its scenes, and achievements last.
  for (TWorldProp& prop : world.Props) visit(prop.Id, [&] { return "prop " + Quote(prop.Name); });
  for (TWorldRegion& region : world.Regions) {
    // These lambdas refer to the loop variables, so a visitor has to call them before it returns
    // and must not keep them.
    auto inRegion = [&] { return "region " + Quote(region.Name); };
    visit(region.Id, inRegion);
    for (TWorldSite& site : region.Sites) {
      auto inSite = [&] { return inRegion() + ", site " + Quote(site.Name); };
      visit(site.Id, inSite);
      for (size_t i = 0; i < site.Scenes.size(); ++i) {
        visit(site.Scenes[i].Id, [&] { return inSite() + ", scene " + std::to_string(i + 1); });
      }
    }
  }
  for (TWorldAchievement& achievement : world.Achievements) {
    visit(achievement.Id, [&] { return "achievement " + Quote(achievement.Name); });
  }
}

// One name table: its names in file order and their 1-based references.
class TNameTable {
 public:
  // The names must arrive in their final order, since a reference is the position plus one: "a",
  // "b" become 1 and 2. The table does not sort; the caller decides on the order.
  TNameTable(std::string what, std::vector<std::string> names)
      : what_(std::move(what)), names_(std::move(names)) {
    for (size_t i = 0; i < names_.size(); ++i) {
      const std::string& name = names_[i];
      if (name.empty()) Refuse("", WithArticle(what_) + " has no name");
      // emplace leaves an existing entry alone and reports it, so a repeated name is caught here
      // instead of silently resolving to its first position.
      if (!references_.emplace(name, static_cast<int32_t>(i + 1)).second) {
        Refuse("", what_ + " " + Quote(name) + " is given twice");
      }
    }
  }
  const std::vector<std::string>& Names() const { return names_; }
  // 0 for "", the reference of a known name; anything else is refused, naming the object
  // (where), its field and, for a field of several slots, the slot's number from 1. The message
  // is put together only then: a large world resolves many names.
  int32_t Find(const std::string& name, const std::string& where, std::string_view field,
               size_t slot = 0) const {
    // 0 cannot be mistaken for an entry, as the constructor refuses empty names and counts from 1.
    if (name.empty()) return 0;
    auto found = references_.find(name);
    if (found == references_.end()) {
      std::string place = (where.empty() ? "" : where + ": ") + std::string(field);
      if (slot != 0) place += " " + std::to_string(slot);
      Refuse(place, Quote(name) + " is not " + WithArticle(what_));
    }
    return found->second;
  }

 private:
  std::string what_;
  std::vector<std::string> names_;
  std::map<std::string, int32_t, std::less<>> references_;
};

// Takes a copy, so the world's own list keeps its order. Duplicates survive the sort and are
// refused later by TNameTable.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

uint8_t Flag(bool value) {
  return value ? 1 : 0;
}

TRangeRecord RangeRecord(const TWorldRange& range) {
  return {range.Minimum, range.Maximum};
}

// Everything a record's names resolve through.
struct TTables {
  // ComposeScenario fills these by position. They all have the same type, so two entries swapped
  // here or there would still compile and resolve names through the wrong table.
  TNameTable Pictures, Effectors, Sounds, Terrains, Waters, Figures, Captions, Groups;
  TNameTable Props, Regions, Sites, Achievements;
};

// The message spells the bounds out as 0..6, so it has to change along with the enumerators tested
// here.
void CheckKind(int32_t kind, const std::string& where) {
  if (kind < worldProperty || kind > worldHiddenVariable) {
    Refuse(where, "kind " + std::to_string(kind) + " is not one of 0..6");
  }
}

// The record keeps the bound in one signed byte. Without the check the cast would quietly turn 200
// into -56.
int8_t RandomBound(int32_t value, const char* field, const std::string& where) {
  if (value < std::numeric_limits<int8_t>::min() || value > std::numeric_limits<int8_t>::max()) {
    Refuse(where, std::string(field) + " " + std::to_string(value) + " is not within -128..127");
  }
  return static_cast<int8_t>(value);
}

// Resolves the names of one scene and copies its plain numbers. Only the random bounds, the dialog
// kind and the slots that the kind does not use are checked; where is the scene's path for
// messages.
TSceneRecord SceneRecord(const TWorldScene& scene, const TTables& t, const std::string& where) {
  TSceneRecord r;
  r.Id = scene.Id;
  r.Repeatable = Flag(scene.Repeatable);
  r.RandomMin = RandomBound(scene.RandomMin, "RandomMin", where);
  r.RandomMax = RandomBound(scene.RandomMax, "RandomMax", where);
  r.ConditionSite = t.Sites.Find(scene.ConditionSite, where, "condition");
  r.ConditionType = scene.ConditionType;
  for (size_t i = 0; i < 2; ++i) {
    r.RangeProps[i] = t.Props.Find(scene.RangeProps[i], where, "range", i + 1);
    r.Ranges[i] = RangeRecord(scene.Ranges[i]);
  }
  r.Reserved = scene.Reserved;
  r.DialogX = scene.DialogX;
  r.DialogY = scene.DialogY;
  r.TintCode = scene.TintCode;
  r.Cue = scene.Cue;
  r.CueSound = t.Sounds.Find(scene.CueSound, where, "cue");
  // This has to come before DialogKindSlots, which gives a default answer for an unknown kind; the
  // slots would then be blamed for a wrong kind.
  if (scene.Dialog < 0 || scene.Dialog > 63) {
    Refuse(where, "dialog kind " + std::to_string(scene.Dialog) + " is not one of 0..63");
  }
  r.Dialog = scene.Dialog;
  r.Caption = t.Captions.Find(scene.Caption, where, "caption");
  r.Picture = t.Pictures.Find(scene.Picture, where, "picture");
  r.PictureSegment = scene.PictureSegment;
  // The kind decides how many of the eight slots on each side count. Kind 43 gives three inputs
  // and three outputs, so slots 4 to 8 of both must be blank.
  TDialogSlots slots = DialogKindSlots(scene.Dialog);
  auto fill = [&](const std::array<TWorldAmount, 8>& from, std::array<TSlotRecord, 8>& to,
                  int32_t used, const char* what) {
    // The index runs from 0, but messages number the slots from 1. A slot in use may still be
    // blank: its empty name resolves to 0. A slot beyond the used ones is left at the record's
    // default.
    for (int32_t i = 0; i < 8; ++i) {
      if (i >= used) {
        // The game never reads these slots: what they held would be lost.
        if (!from[i].Prop.empty() || from[i].Amount != 0) {
          Refuse(where + ": " + what + " " + std::to_string(i + 1),
                 "the dialog kind " + Quote(DialogKindName(scene.Dialog)) + " has " +
                     std::to_string(used) + " such slot(s)");
        }
        continue;
      }
      to[i] = {t.Props.Find(from[i].Prop, where, what, i + 1), from[i].Amount};
    }
  };
  fill(scene.Inputs, r.Inputs, slots.Inputs, "input");
  fill(scene.Outputs, r.Outputs, slots.Outputs, "output");
  for (size_t i = 0; i < 2; ++i) {
    r.ChangeProps[i] = t.Props.Find(scene.ChangeProps[i], where, "change", i + 1);
    r.ChangeAmounts[i] = scene.ChangeAmounts[i];
    r.ObjectGroups[i] = t.Groups.Find(scene.ObjectGroups[i], where, "object group", i + 1);
  }
  r.Duration = scene.Duration;
  r.EffectSound = t.Sounds.Find(scene.EffectSound, where, "effect sound");
  r.Effect = t.Effectors.Find(scene.Effect, where, "effect");
  r.ShakeCode = scene.ShakeCode;
  r.ToggleSiteObjects = Flag(scene.ToggleSiteObjects);
  r.EndsRun = Flag(scene.EndsRun);
  return r;
}

// Builds the site's record and the records of its scenes. The path passed in already names region
// and site, and is extended by the scene's number for messages.
TScenarioFileSite SiteContent(const TWorldSite& site, const TTables& t, const std::string& where) {
  TScenarioFileSite content;
  TSiteRecord& r = content.Record;
  r.Id = site.Id;
  r.X = site.X;
  r.Y = site.Y;
  r.Reserved = site.Reserved;
  r.IconFrame = site.IconFrame;
  r.Caption = t.Captions.Find(site.Caption, where, "caption");
  r.NoIcon = Flag(site.NoIcon);
  r.StartsByItself = Flag(site.StartsByItself);
  r.RespawnMin = site.RespawnMin;
  r.RespawnMax = site.RespawnMax;
  r.TimeValue = site.TimeValue;
  r.Main = Flag(site.Main);
  r.Ending = Flag(site.Ending);
  r.ActionCode = site.ActionCode;
  r.ExitRegion = t.Regions.Find(site.ExitRegion, where, "exit");
  for (size_t i = 0; i < 4; ++i) {
    // A site may name itself or one that comes later, in any region, because the tables hold all
    // names before the first record is made.
    r.ConditionSites[i] = t.Sites.Find(site.ConditionSites[i], where, "condition", i + 1);
    r.ConditionTypes[i] = site.ConditionTypes[i];
  }
  for (size_t i = 0; i < 2; ++i) {
    r.RangeProps[i] = t.Props.Find(site.RangeProps[i], where, "range", i + 1);
    r.Ranges[i] = RangeRecord(site.Ranges[i]);
    r.DisablingSites[i] = t.Sites.Find(site.DisablingSites[i], where, "disabling", i + 1);
    r.DisablingTypes[i] = site.DisablingTypes[i];
  }
  r.NeedsRevealedTile = Flag(site.NeedsRevealedTile);
  // Packs one flag per tile into bits, lowest bit first: tile 10 sets bit 2 of byte 1, which adds
  // 4. Bits are only ever added, so the bytes have to start at zero.
  for (size_t i = 0; i < site.RevealTiles.size(); ++i) {
    if (site.RevealTiles[i]) r.RevealTiles[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  }
  r.ObjectGroup = t.Groups.Find(site.ObjectGroup, where, "object group");
  r.ToggleOnVisit = Flag(site.ToggleOnVisit);
  r.ToggleOnRespawn = Flag(site.ToggleOnRespawn);
  r.DisablingProp = t.Props.Find(site.DisablingProp, where, "disabling prop");
  r.DisablingRange = RangeRecord(site.DisablingRange);
  // This count is part of the record, and WriteScenarioFile writes it as it stands without looking
  // at the list. Code that changes Scenes afterwards has to set it again, unless the mismatch is
  // wanted.
  r.SceneCount = SizeOf(site.Scenes);
  for (size_t i = 0; i < site.Scenes.size(); ++i) {
    content.Scenes.push_back(
        SceneRecord(site.Scenes[i], t, where + ", scene " + std::to_string(i + 1)));
  }
  return content;
}

// Gathers all that belongs to one region, although WriteScenarioFile spreads it over two sections:
// sites with their scenes in one; record, tiles and plots in the other.
TScenarioFileRegion RegionContent(const TWorldRegion& region, const TTables& t) {
  std::string where = "region " + Quote(region.Name);
  TScenarioFileRegion content;
  for (const TWorldSite& site : region.Sites) {
    content.Sites.push_back(SiteContent(site, t, where + ", site " + Quote(site.Name)));
  }
  TRegionRecord& r = content.Record;
  r.Id = region.Id;
  r.Picture = t.Pictures.Find(region.Picture, where, "picture");
  r.Tint = region.Tint;
  r.Music = t.Sounds.Find(region.Music, where, "music");
  r.InvertedReveal = Flag(region.InvertedReveal);
  r.Flag = region.Flag;
  for (size_t i = 0; i < region.Tiles.size(); ++i) {
    // Messages number tiles from 0, while plots, scenes and slots are numbered from 1.
    std::string tile = where + ": tile " + std::to_string(i);
    content.Tiles[i] = {t.Terrains.Find(region.Tiles[i].Terrain, tile, "terrain"),
                        t.Waters.Find(region.Tiles[i].Water, tile, "water")};
  }
  for (size_t i = 0; i < region.Plots.size(); ++i) {
    const TWorldPlot& plot = region.Plots[i];
    std::string at = where + ": plot " + std::to_string(i + 1);
    // The braces fill the plot record by position, so their order follows the struct's
    // declaration, whereas AppendPlot picks the fields by name.
    content.Plots.push_back({t.Figures.Find(plot.Figure, at, "figure"),
                             t.Groups.Find(plot.Group, at, "group"), plot.InitialX, plot.InitialY,
                             plot.OffsetX, plot.OffsetY, t.Sounds.Find(plot.Sound, at, "sound"),
                             plot.SoundInterval, plot.Band, Flag(plot.InitialHidden),
                             plot.AnimationMode});
  }
  return content;
}

// ---------------------------------------------------------------------------------------------
// Bytes

void AppendByte(std::string& out, uint8_t value) {
  out += static_cast<char>(value);
}

// The length counts bytes, not characters, and no terminator follows: a two-byte UTF-8 letter is
// written with length 2.
void AppendString(std::string& out, const std::string& text) {
  AppendInt32(out, SizeOf(text));
  out += text;
}

void AppendRange(std::string& out, const TRangeRecord& range) {
  AppendInt32(out, range.Minimum);
  AppendInt32(out, range.Maximum);
}

// Writes no count, so it suits arrays whose length the format fixes; a list of varying length
// needs its count written first.
void AppendInts(std::string& out, const auto& values) {
  for (int32_t value : values) AppendInt32(out, value);
}

// The prop's name is not part of the record; WriteScenarioFile puts it directly in front.
void AppendProp(std::string& out, const TPropRecord& r) {
  AppendInt32(out, r.Id);
  AppendInt32(out, r.Kind);
  AppendByte(out, r.HidesSingleAmount);
  // std::array deduces one element type for the whole list, so a byte field between integers has
  // to end the run, as the one above does.
  AppendInts(out, std::array{r.Picture, r.PictureSegment, r.Caption, r.InitialAmount});
}

void AppendRegion(std::string& out, const TRegionRecord& r) {
  AppendInt32(out, r.Id);
  AppendInt32(out, r.Picture);
  for (float channel : r.Tint) AppendSingle(out, channel);
  AppendInt32(out, r.Music);
  AppendByte(out, r.InvertedReveal);
  AppendByte(out, r.Flag);
}

// A plot takes 32 bytes: two references, four singles, the sound and four single bytes.
void AppendPlot(std::string& out, const TPlotRecord& r) {
  AppendInt32(out, r.Figure);
  AppendInt32(out, r.Group);
  for (float value : {r.InitialX, r.InitialY, r.OffsetX, r.OffsetY}) AppendSingle(out, value);
  AppendInt32(out, r.Sound);
  for (uint8_t value : {r.SoundInterval, r.Band, r.InitialHidden, r.AnimationMode})
    AppendByte(out, value);
}

void AppendSite(std::string& out, const TSiteRecord& r) {
  AppendInt32(out, r.Id);
  AppendSingle(out, r.X);
  AppendSingle(out, r.Y);
  AppendInts(out, r.Reserved);
  AppendInt32(out, r.IconFrame);
  AppendInt32(out, r.Caption);
  AppendByte(out, r.NoIcon);
  AppendByte(out, r.StartsByItself);
  AppendInts(out, std::array{r.RespawnMin, r.RespawnMax, r.TimeValue});
  AppendByte(out, r.Main);
  AppendByte(out, r.Ending);
  AppendInt32(out, r.ActionCode);
  AppendInt32(out, r.ExitRegion);
  // Sites and types are not interleaved: the condition sites come first as a block, then their
  // types in the same order. The disabling sites and types below follow the same pattern.
  AppendInts(out, r.ConditionSites);
  AppendInts(out, r.ConditionTypes);
  AppendInts(out, r.RangeProps);
  for (const TRangeRecord& range : r.Ranges) AppendRange(out, range);
  AppendByte(out, r.NeedsRevealedTile);
  for (uint8_t bits : r.RevealTiles) AppendByte(out, bits);
  AppendInt32(out, r.ObjectGroup);
  AppendByte(out, r.ToggleOnVisit);
  AppendByte(out, r.ToggleOnRespawn);
  AppendInts(out, r.DisablingSites);
  AppendInts(out, r.DisablingTypes);
  AppendInt32(out, r.DisablingProp);
  AppendRange(out, r.DisablingRange);
  // The count comes last so that it stands right before the scenes that WriteScenarioFile appends
  // after the site.
  AppendInt32(out, r.SceneCount);
}

void AppendScene(std::string& out, const TSceneRecord& r) {
  AppendInt32(out, r.Id);
  AppendByte(out, r.Repeatable);
  // The cast keeps the bit pattern of a negative bound: -1 goes out as 255.
  AppendByte(out, static_cast<uint8_t>(r.RandomMin));
  AppendByte(out, static_cast<uint8_t>(r.RandomMax));
  AppendInt32(out, r.ConditionSite);
  AppendInt32(out, r.ConditionType);
  AppendInts(out, r.RangeProps);
  for (const TRangeRecord& range : r.Ranges) AppendRange(out, range);
  AppendByte(out, r.Reserved);
  AppendSingle(out, r.DialogX);
  AppendSingle(out, r.DialogY);
  AppendInts(out, std::array{r.TintCode, r.Cue, r.CueSound, r.Dialog, r.Caption, r.Picture,
                             r.PictureSegment});
  // All eight inputs go out before the eight outputs, blank slots included, so a scene's length
  // does not depend on its dialog kind.
  for (const auto* slots : {&r.Inputs, &r.Outputs}) {
    for (const TSlotRecord& slot : *slots) AppendInts(out, std::array{slot.Prop, slot.Amount});
  }
  AppendInts(out, r.ChangeProps);
  AppendInts(out, r.ChangeAmounts);
  AppendSingle(out, r.Duration);
  AppendInts(out, std::array{r.EffectSound, r.Effect, r.ShakeCode});
  AppendByte(out, r.ToggleSiteObjects);
  AppendInts(out, r.ObjectGroups);
  AppendByte(out, r.EndsRun);
}

void AppendAchievement(std::string& out, const TAchievementRecord& r) {
  AppendInts(out, std::array{r.Id, r.IconFrame, r.Caption});
  AppendByte(out, r.Hidden);
  AppendInts(out, std::array{r.Prerequisite, r.RequiredCount, r.Prop});
}

// A given count replaces only the number in front. The names are all written even so, which shifts
// whatever a reader expects after them.
void AppendNames(std::string& out, const std::vector<std::string>& names,
                 const std::optional<int32_t>& count) {
  AppendInt32(out, count.value_or(SizeOf(names)));
  for (const std::string& name : names) AppendString(out, name);
}

}  // namespace

// The ranges here must stay in step with those of DialogKindName, since SceneRecord uses both for
// the same message.
TDialogSlots DialogKindSlots(int32_t dialog) {
  // Two runs of eight kinds share this line, and the remainder restarts the number for the second:
  // 14 gives 8 inputs, 15 gives 1 and 17 gives 3.
  if (dialog >= 7 && dialog <= 22) return {(dialog - 7) % 8 + 1, 0};    // requirements
  if (dialog == 23) return {1, 0};                                      // floating loss
  if (dialog >= 24 && dialog <= 31) return {dialog - 23, 0};            // losses
  if (dialog == 32) return {0, 1};                                      // floating reward
  if (dialog >= 33 && dialog <= 40) return {0, dialog - 32};            // rewards
  if (dialog >= 41 && dialog <= 48) return {dialog - 40, dialog - 40};  // barter
  if (dialog >= 49 && dialog <= 56) return {1, dialog - 48};            // make 1n
  // This run starts at two inputs, for 57, and ends at eight, for 63; one input with one output is
  // already kind 49.
  if (dialog >= 57 && dialog <= 63) return {dialog - 55, 1};            // make n1
  return {};
}

// Gives an empty string for a number outside 0..63.
std::string DialogKindName(int32_t dialog) {
  static const char* const Fixed[] = {"None",
                                      "Floating text",
                                      "Text",
                                      "Text stop",
                                      "Illustration",
                                      "Illustrated text (top)",
                                      "Illustrated text (left)"};
  auto numbered = [](const char* name, int32_t n) { return name + std::to_string(n); };
  if (dialog >= 0 && dialog <= 6) return Fixed[dialog];
  if (dialog >= 7 && dialog <= 14) return numbered("Hidden requirements ", dialog - 6);
  if (dialog >= 15 && dialog <= 22) return numbered("Requirements ", dialog - 14);
  if (dialog == 23) return "Floating loss";
  if (dialog >= 24 && dialog <= 31) return numbered("Losses ", dialog - 23);
  if (dialog == 32) return "Floating reward";
  if (dialog >= 33 && dialog <= 40) return numbered("Rewards ", dialog - 32);
  if (dialog >= 41 && dialog <= 48) return numbered("Barter ", dialog - 40);
  // The digits are the input and output counts side by side, not one number: 51 becomes "Make 13",
  // one input and three outputs.
  if (dialog >= 49 && dialog <= 56) return numbered("Make 1", dialog - 48);
  // Here the input count is the tens digit and the single output the ones digit: 57 becomes "Make
  // 21" and 63 "Make 81".
  if (dialog >= 57 && dialog <= 63) return numbered("Make ", (dialog - 55) * 10 + 1);
  return {};
}

// Changes the world in place, with id 0 meaning not yet given. The first pass collects and checks
// the given ids; only then does the second fill the gaps with the lowest free numbers, so a new id
// cannot clash with one given further on. Ids 0, 1, 0, 3 become 2, 1, 4, 3.
void AssignScenarioIds(TScenarioWorld& world) {
  std::map<int32_t, std::string> taken;
  int32_t highest = 0;
  ForEachId(world, [&](int32_t& id, auto owner) {
    if (id == 0) return;
    if (id < 0) Refuse(owner(), "id " + std::to_string(id) + " is below 1");
    // On a clash emplace returns the entry already there, which lets the message name both owners.
    auto [earlier, added] = taken.emplace(id, owner());
    if (!added) {
      Refuse(owner(), "id " + std::to_string(id) + " is given twice (" + earlier->second + ")");
    }
    highest = std::max(highest, id);
  });
  // The counter lives on between objects, so the search never goes back over numbers it has
  // already passed.
  int32_t counter = 0;
  ForEachId(world, [&](int32_t& id, auto) {
    if (id != 0) return;
    do {
      // Tested before the increment, which would otherwise overflow a signed integer.
      if (counter == std::numeric_limits<int32_t>::max()) Refuse("", "ids run out");
      ++counter;
    } while (taken.count(counter) != 0);
    id = counter;
    highest = std::max(highest, id);
  });
  // Holds the highest id in use, not one past it; a world without any ids gets 0. A value the
  // caller gave is kept and left for ComposeScenario to check.
  if (!world.NextId) world.NextId = highest;
}

TScenarioFile ComposeScenario(const TScenarioWorld& described) {
  // A copy, because assigning ids writes into the world and the caller's description is to stay
  // unchanged.
  TScenarioWorld world = described;
  AssignScenarioIds(world);
  int32_t highest = 0;
  ForEachId(world, [&](int32_t& id, auto) { highest = std::max(highest, id); });
  // NextId is set by now, as AssignScenarioIds fills it when absent. A value equal to the highest
  // id passes: with 12 as the highest, 12 is accepted and 10 refused.
  if (*world.NextId < highest) {
    Refuse("", "NextId " + std::to_string(*world.NextId) + " is below the highest id " +
                   std::to_string(highest) + ": the game would hand out an id twice");
  }

  // Regions are written in ascending byte order of their names: the game finds regions by name
  // with a search that needs that order. Their sites follow them into that order.
  std::vector<size_t> regionOrder(world.Regions.size());
  // Sorts positions instead of the regions themselves, so that names and contents can later be
  // taken in one and the same order. Regions of equal name may land either way, but the region
  // table refuses them.
  std::iota(regionOrder.begin(), regionOrder.end(), size_t{0});
  std::sort(regionOrder.begin(), regionOrder.end(),
            [&](size_t a, size_t b) { return world.Regions[a].Name < world.Regions[b].Name; });
  std::vector<std::string> regionNames, siteNames, propNames, achievementNames;
  for (size_t index : regionOrder) {
    regionNames.push_back(world.Regions[index].Name);
    // All regions share one site table, so a site's name must be unique in the whole world. Its
    // reference is its place among all sites as they are written, region after region.
    for (const TWorldSite& site : world.Regions[index].Sites) siteNames.push_back(site.Name);
  }
  for (const TWorldProp& prop : world.Props) propNames.push_back(prop.Name);
  for (const TWorldAchievement& achievement : world.Achievements)
    achievementNames.push_back(achievement.Name);

  const TWorldPools& p = world.Pools;
  // Only the pools are sorted here. Props and achievements keep the world's order, because their
  // records are written in that order and a reference has to match the record's position.
  TTables t{{"picture", Sorted(p.Pictures)},
            {"effector", Sorted(p.Effectors)},
            {"sound", Sorted(p.Sounds)},
            {"terrain", Sorted(p.Terrains)},
            {"water", Sorted(p.Waters)},
            {"figure", Sorted(p.Figures)},
            {"caption", Sorted(p.Captions)},
            {"group", Sorted(p.Groups)},
            {"prop", propNames},
            {"region", regionNames},
            {"site", siteNames},
            {"achievement", achievementNames}};

  TScenarioFile file;
  // This order is the order of the pools in the file. The loop below runs over file.Pools, so the
  // list needs an entry for each of them.
  const TNameTable* pools[] = {&t.Pictures, &t.Effectors, &t.Sounds,   &t.Terrains,
                               &t.Waters,   &t.Figures,   &t.Captions, &t.Groups};
  for (size_t i = 0; i < file.Pools.size(); ++i) file.Pools[i] = pools[i]->Names();

  for (const TWorldProp& prop : world.Props) {
    std::string where = "prop " + Quote(prop.Name);
    CheckKind(prop.Kind, where);
    file.Props.push_back({prop.Name,
                          {prop.Id, prop.Kind, Flag(prop.HidesSingleAmount),
                           t.Pictures.Find(prop.Picture, where, "picture"), prop.PictureSegment,
                           t.Captions.Find(prop.Caption, where, "caption"), prop.InitialAmount}});
  }
  file.RegionNames = regionNames;
  file.SiteNames = siteNames;
  file.AchievementNames = achievementNames;
  // Has to follow the same order as the region and site names above, or references would lead to
  // the wrong records.
  for (size_t index : regionOrder) file.Regions.push_back(RegionContent(world.Regions[index], t));

  const std::string* special[] = {&world.MenuRegion, &world.StartRegion, &world.CampRegion,
                                  &world.MapRegion};
  const char* specialNames[] = {"menu region", "start region", "camp region", "world-map region"};
  // An empty place makes the message start with the field's own name. A special region left unset
  // becomes 0.
  for (size_t i = 0; i < 4; ++i)
    file.SpecialRegions[i] = t.Regions.Find(*special[i], "", specialNames[i]);

  for (const TWorldAchievement& a : world.Achievements) {
    std::string where = "achievement " + Quote(a.Name);
    // The achievement's name is not stored in its record but only in AchievementNames at the same
    // position.
    file.Achievements.push_back({a.Id, a.IconFrame, t.Captions.Find(a.Caption, where, "caption"),
                                 Flag(a.Hidden),
                                 t.Achievements.Find(a.Prerequisite, where, "prerequisite"),
                                 a.RequiredCount, t.Props.Find(a.Prop, where, "prop")});
  }
  file.NextId = *world.NextId;
  return file;
}

std::string WriteScenarioFile(const TScenarioFile& file, TScenarioLayout* layout) {
  std::string out;
  // Only an estimate for the reservation: each site and plot is counted as one scene record, with
  // an allowance for the tiles. A wrong figure costs memory or a reallocation, not correctness.
  size_t records = 0;
  for (const TScenarioFileRegion& region : file.Regions) {
    records += region.Sites.size() + region.Plots.size() + 3 * WorldMapTiles / 8;
    for (const TScenarioFileSite& site : region.Sites) records += site.Scenes.size();
  }
  out.reserve(records * SceneRecordSize + 4096);
  TScenarioLayout where;
  int section = 0;
  // Notes the offset at which the next section starts, so it must run before that section's first
  // byte. It is called ten times, and the order of the calls is the order of the sections.
  auto begin = [&] { where.SectionStart[section++] = out.size(); };

  begin();
  for (size_t i = 0; i < file.Pools.size(); ++i)
    AppendNames(out, file.Pools[i], file.PoolCounts[i]);
  begin();
  // Props keep name and record together in one section, unlike regions, sites and achievements,
  // whose names stand in sections of their own.
  AppendInt32(out, file.PropCount.value_or(SizeOf(file.Props)));
  for (const TScenarioFileProp& prop : file.Props) {
    AppendString(out, prop.Name);
    AppendProp(out, prop.Record);
  }
  begin();
  AppendNames(out, file.RegionNames, file.RegionCount);
  begin();
  AppendNames(out, file.SiteNames, file.SiteCount);
  begin();
  AppendNames(out, file.AchievementNames, file.AchievementCount);
  begin();
  // The sites of all regions come before the first region record, which is why the regions are
  // walked twice. Neither walk writes how many regions there are; that number stands only before
  // the region names.
  for (const TScenarioFileRegion& region : file.Regions) {
    AppendInt32(out, region.SiteCount.value_or(SizeOf(region.Sites)));
    for (const TScenarioFileSite& site : region.Sites) {
      AppendSite(out, site.Record);
      for (const TSceneRecord& scene : site.Scenes) AppendScene(out, scene);
    }
  }
  begin();
  for (const TScenarioFileRegion& region : file.Regions) {
    AppendRegion(out, region.Record);
    // The tiles have no count in front, as their number is fixed; the plots after them vary and
    // get one.
    for (const TTileRecord& tile : region.Tiles)
      AppendInts(out, std::array{tile.Terrain, tile.Water});
    AppendInt32(out, region.PlotCount.value_or(SizeOf(region.Plots)));
    for (const TPlotRecord& plot : region.Plots) AppendPlot(out, plot);
  }
  begin();
  AppendInts(out, file.SpecialRegions);
  begin();
  // No count here either: it stands before the achievement names, and the records follow in the
  // order of those names.
  for (const TAchievementRecord& achievement : file.Achievements)
    AppendAchievement(out, achievement);
  begin();
  AppendInt32(out, file.NextId);
  where.Size = out.size();
  // The layout is optional, and a null pointer skips it. It is filled in only once the whole file
  // has been put together.
  if (layout) *layout = where;
  return out;
}

std::string WriteScenario(const TScenarioWorld& world) {
  return WriteScenarioFile(ComposeScenario(world));
}
