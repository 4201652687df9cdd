/*
 * Turns the JSON source of the demo's world into a TDemoWorld, or refuses it with a message that
 * says where the slip is. The text is parsed into one document, which TNode objects wrap with a
 * path and type checks, and a TWorldReader walks them. It gathers the names first, then reads
 * props, all plots, regions with their sites and scenes, and achievements, filling pools of the
 * art, sounds, captions and groups in use as it goes. Ids come after that, because the names of
 * the legends are built from them. Errors travel up as exceptions, and the outermost call puts the
 * file name in front.
 */
#include "tools/DemoWorld.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <stdexcept>
#include <tuple>

#include "engine/EngineStorage.h"

using json = nlohmann::json;

namespace {

// An empty place leaves out the "place: " part, which is what the root node's empty path leads to.
// Being noreturn lets Choice end with a call to it and no return value.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw std::runtime_error(where.empty() ? what : where + ": " + what);
}

std::string Quote(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// A value of the source and its place. Reading a field marks it used; Done refuses the fields
// nobody read, so a misspelt field name does not go unnoticed.
class TNode {
 public:
  // Keeps a reference to the value, so the parsed document must outlive the node and may not
  // change while nodes exist.
  TNode(const json& value, std::string path) : value_(value), path_(std::move(path)) {}
  const std::string& Path() const { return path_; }
  // Paths grow from the root's empty one, so a top-level field is just its key. The first site of
  // a region reads as: regions[2] "Camp" / sites[0].
  std::string At(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + " / " + std::string(key);
  }
  // The place of item i of a list at path: its index, and its name when it has one.
  static std::string ItemPath(const json& item, const std::string& path, size_t i) {
    std::string place = path + "[" + std::to_string(i) + "]";
    if (item.is_object() && item.contains("name") && item.at("name").is_string()) {
      place += " " + Quote(item.at("name").get<std::string>());
    }
    return place;
  }

  // Has answers false for a value that is not an object, so without this check a wrong type would
  // pass for an object with no fields until Done asks for its keys.
  void ExpectObject() const {
    if (!value_.is_object()) Fail(path_, "expected an object { ... }");
  }
  bool Has(std::string_view key) const { return value_.contains(key); }

  // The key must exist, since at() throws the JSON library's own exception otherwise; callers ask
  // Has first.
  TNode Field(std::string_view key) {
    used_.emplace(key);
    return TNode(value_.at(key), At(key));
  }

  // A field given as null counts as present, so it fails the type check and does not take the
  // fallback.
  std::string String(std::string_view key, std::string fallback = {}) {
    if (!Has(key)) return fallback;
    TNode node = Field(key);
    if (!node.value_.is_string()) Fail(node.path_, "expected a text in quotes");
    return node.value_.get<std::string>();
  }
  int32_t Int(std::string_view key, int32_t fallback = 0) {
    return Has(key) ? Field(key).AsInt() : fallback;
  }
  float Float(std::string_view key, float fallback = 0) {
    return Has(key) ? Field(key).AsFloat() : fallback;
  }
  bool Bool(std::string_view key, bool fallback = false) {
    if (!Has(key)) return fallback;
    TNode node = Field(key);
    if (!node.value_.is_boolean()) Fail(node.path_, "expected true or false");
    return node.value_.get<bool>();
  }
  // The items of an array field (none when the field is missing), at most limit of them.
  std::vector<TNode> Items(std::string_view key,
                           size_t limit = std::numeric_limits<size_t>::max()) {
    std::vector<TNode> items;
    if (!Has(key)) return items;
    TNode node = Field(key);
    if (!node.value_.is_array()) Fail(node.path_, "expected a list [ ... ]");
    if (node.value_.size() > limit) {
      Fail(node.path_, "at most " + std::to_string(limit) + " item(s), not " +
                           std::to_string(node.value_.size()));
    }
    // The items refer into the document and not into the local node, so they stay valid after this
    // method returns.
    for (size_t i = 0; i < node.value_.size(); ++i) {
      items.emplace_back(node.value_[i], ItemPath(node.value_[i], node.path_, i));
    }
    return items;
  }
  // A list of exactly count numbers.
  std::vector<float> Floats(std::string_view key, size_t count, std::vector<float> fallback) {
    // Callers index the result without looking at its size: a list from the source has exactly
    // count entries, and the fallback must have as many. Items refuses a longer list and the check
    // below a shorter one.
    if (!Has(key)) return fallback;
    std::vector<TNode> items = Items(key, count);
    if (items.size() != count) Fail(At(key), "expected " + std::to_string(count) + " numbers");
    std::vector<float> values;
    for (TNode& item : items) values.push_back(item.AsFloat());
    return values;
  }

  int32_t AsInt() const {
    // A number written with a fraction or an exponent, such as 3.0, is stored as floating point
    // and refused here.
    if (!value_.is_number_integer()) Fail(path_, "expected a whole number");
    // Signed and unsigned values are compared in their own 64-bit type, so nothing wraps before
    // the test. 2147483647 passes, 2147483648 is refused, and -2147483648 still fits.
    bool fits = value_.is_number_unsigned()
                    ? value_.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                    : value_.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                          value_.get<int64_t>() <= std::numeric_limits<int32_t>::max();
    if (!fits) Fail(path_, "the number does not fit in 32 bits");
    return static_cast<int32_t>(value_.get<int64_t>());
  }
  float AsFloat() const {
    if (!value_.is_number()) Fail(path_, "expected a number");
    double value = value_.get<double>();
    // Tested as a double before the cast, because converting a value outside the range of float is
    // undefined. The negated form also refuses a NaN, for which each comparison is false.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
      Fail(path_, "the number does not fit in single precision");
    }
    return static_cast<float>(value);
  }
  std::string AsString() const {
    if (!value_.is_string()) Fail(path_, "expected a text in quotes");
    return value_.get<std::string>();
  }
  const json& Value() const { return value_; }

  // To be called last, once every field has been asked for: an optional field that is read only
  // after it would be reported as unknown. It needs an object, since other values have no keys to
  // walk.
  void Done() const {
    for (auto it = value_.begin(); it != value_.end(); ++it) {
      if (!used_.count(it.key())) Fail(At(it.key()), "not a field of this object");
    }
  }

 private:
  const json& value_;
  std::string path_;
  // Belongs to this node object, not to the value: a second node over the same value starts with
  // nothing marked, so the node that is read must be the one that calls Done.
  std::set<std::string, std::less<>> used_;
};

// An optional [minimum, maximum] field with low <= minimum <= maximum <= high.
void MinMax(TNode& node, std::string_view key, int32_t low, int32_t high, int32_t& minimum,
            int32_t& maximum) {
  // A missing field leaves both outputs as the caller set them, so their defaults stand for "not
  // given".
  if (!node.Has(key)) return;
  std::vector<TNode> pair = node.Items(key, 2);
  if (pair.size() == 2) {
    minimum = pair[0].AsInt();
    maximum = pair[1].AsInt();
  }
  // Items has already refused a third entry, so a wrong size here means none or one. With bounds 1
  // and 100, [20, 60] passes while [0, 60] and [60, 20] fail.
  if (pair.size() != 2 || minimum < low || maximum > high || minimum > maximum) {
    // The largest 32-bit value stands for "no upper bound" and is left out of the message.
    std::string upper =
        high == std::numeric_limits<int32_t>::max() ? "" : " <= " + std::to_string(high);
    Fail(node.At(key), "expected [minimum, maximum] with " + std::to_string(low) +
                           " <= minimum <= maximum" + upper);
  }
}

// A missing field reads as 0. The range is checked before the cast, which would otherwise turn 256
// into 0.
uint8_t ByteOf(TNode& node, std::string_view key) {
  int32_t value = node.Int(key);
  if (value < 0 || value > 255) Fail(node.At(key), "expected a number from 0 to 255");
  return static_cast<uint8_t>(value);
}

// The position in each of these three lists is the number stored in the world, so reordering or
// inserting entries changes the data. "not visited" is stored as 3.
const char* const ConditionTypes[] = {"visited",     "run",     "completed",
                                      "not visited", "not run", "not completed"};
const char* const PropKinds[] = {"property", "talent", "skill",          "companion",
                                 "item",     "task",   "hidden variable"};
// Stored from 1 and not from 0: "sound" is 1 and "region music" is 4. A scene without a cue keeps
// the field's default.
const char* const Cues[] = {"sound", "jingle", "music override", "region music"};

template <size_t N>
int32_t Choice(TNode& node, std::string_view key, const char* const (&names)[N], int32_t base) {
  // A missing field gives an empty text, which matches no name, so the field is required wherever
  // this is used. "jingle" among the cues, with base 1, is found at i = 1 and returns 2.
  std::string name = node.String(key);
  for (size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<int32_t>(i) + base;
  }
  std::string list;
  for (size_t i = 0; i < N; ++i) list += (i ? ", " : "") + Quote(names[i]);
  Fail(node.At(key), Quote(name) + " is not one of " + list);
}

// Upper-case digits without a prefix or leading zeros: 255 gives "FF". An id has at most eight
// digits, so the buffer is large enough.
std::string Hex(int32_t id) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(id));
  return digits;
}

// Reads the world in two passes: the names first, so a reference may point forward.
class TWorldReader {
 public:
  // Only the reference is kept, so the resources must outlive the reader.
  explicit TWorldReader(const TDemoWorldResources& resources) : resources_(resources) {}

  // Good for one world per reader: names, pools, plots and the region index pile up in members
  // that are not reset.
  TDemoWorld Read(TNode& root) {
    root.ExpectObject();
    // Has to come first, since Ref checks against the names gathered here. A prop or site can then
    // name a region or site that stands further down.
    CollectNames(root);
    TDemoWorld result;
    TScenarioWorld& w = result.World;
    for (TNode& node : root.Items("props")) w.Props.push_back(Prop(node));
    std::vector<TNode> regions = root.Items("regions");
    // Groups are made by the plots that join them; read the plots first so that a site or
    // scene naming a group nobody joins is caught as the slip it is.
    for (TNode& node : regions) {
      for (TNode& plot : node.Items("plots")) plots_.push_back(Plot(plot));
    }
    // Runs on across all regions. Both loops visit the regions in the same order, so for regions
    // with 2, 0 and 3 plots the third takes plots_[2] to plots_[4].
    size_t plot = 0;
    for (TNode& node : regions) w.Regions.push_back(Region(node, plot));
    for (TNode& node : root.Items("achievements")) w.Achievements.push_back(Achievement(node));
    if (root.Has("special")) {
      TNode special = root.Field("special");
      special.ExpectObject();
      w.MenuRegion = Ref(special, "menu", regionNames_, "region");
      w.StartRegion = Ref(special, "start", regionNames_, "region");
      w.CampRegion = Ref(special, "camp", regionNames_, "region");
      w.MapRegion = Ref(special, "map", regionNames_, "region");
      special.Done();
    }
    root.Done();

    // The pools are sets, so each name comes out once and in sorted order, whatever its place in
    // the source. They are copied only here because every part read above may still add to them.
    w.Pools.Pictures.assign(pictures_.begin(), pictures_.end());
    w.Pools.Effectors.assign(effectors_.begin(), effectors_.end());
    w.Pools.Sounds.assign(sounds_.begin(), sounds_.end());
    w.Pools.Terrains.assign(terrains_.begin(), terrains_.end());
    w.Pools.Waters.assign(waters_.begin(), waters_.end());
    w.Pools.Figures.assign(figures_.begin(), figures_.end());
    w.Pools.Captions.assign(captions_.begin(), captions_.end());
    w.Pools.Groups.assign(groups_.begin(), groups_.end());

    // The legends below are named after the Id fields of scenes and achievements, so they wait
    // until this call is done.
    AssignScenarioIds(w);
    for (const TSceneLegend& legend : sceneLegends_) {
      const TWorldScene& scene = w.Regions[legend.Region].Sites[legend.Site].Scenes[legend.Scene];
      result.Legends.push_back({std::string(SceneLegendPrefix) + Hex(scene.Id), legend.Key});
    }
    // Entry i belongs to achievement i, because an empty entry is kept for an achievement without
    // a legend.
    for (size_t i = 0; i < achievementLegends_.size(); ++i) {
      if (achievementLegends_[i].empty()) continue;
      result.Legends.push_back({std::string(AchievementLegendPrefix) + Hex(w.Achievements[i].Id),
                                achievementLegends_[i]});
    }
    return result;
  }

 private:
  // Holds positions and not a pointer, since the scene is still moved into its site and region
  // after the legend is noted.
  struct TSceneLegend {
    size_t Region, Site, Scene;
    std::string Key;
  };
  using TNames = std::set<std::string, std::less<>>;

  // Checks for the second pass too: Prop, Region, Site and Achievement do not call ExpectObject
  // themselves and rely on a name that is there and not empty.
  void Collect(std::vector<TNode> nodes, TNames& names, const char* what) {
    for (TNode& node : nodes) {
      node.ExpectObject();
      if (!node.Has("name")) Fail(node.Path(), "the " + std::string(what) + " has no \"name\"");
      std::string name = TNode(node.Value().at("name"), node.At("name")).AsString();
      if (name.empty()) Fail(node.At("name"), "the name is empty");
      // The set is shared between calls for the same kind, so a site name must be unique over all
      // regions, not just within its own.
      if (!names.insert(name).second) Fail(node.At("name"), Quote(name) + " is given twice");
    }
  }

  // Only looks: the second pass reads every field.
  void CollectNames(const TNode& root) {
    auto list = [&](const TNode& owner, std::string_view key) {
      std::vector<TNode> nodes;
      if (!owner.Value().is_object() || !owner.Has(key)) return nodes;
      const json& items = owner.Value().at(key);
      if (!items.is_array()) Fail(owner.At(key), "expected a list [ ... ]");
      for (size_t i = 0; i < items.size(); ++i) {
        nodes.emplace_back(items[i], TNode::ItemPath(items[i], owner.At(key), i));
      }
      return nodes;
    };
    Collect(list(root, "props"), propNames_, "prop");
    Collect(list(root, "achievements"), achievementNames_, "achievement");
    std::vector<TNode> regions = list(root, "regions");
    // Runs before the sites are listed, so a region that is not an object is reported here; the
    // list helper would quietly give no sites for it.
    Collect(regions, regionNames_, "region");
    for (TNode& region : regions) Collect(list(region, "sites"), siteNames_, "site");
  }

  // A missing or empty field is a valid "no reference" and comes back as an empty name.
  std::string Ref(TNode& node, std::string_view key, const TNames& names, const char* what) {
    std::string name = node.String(key);
    if (!name.empty() && !names.count(name)) {
      Fail(node.At(key),
           Quote(name) + " is not " + (what[0] == 'a' ? "an " : "a ") + what + " of the world");
    }
    return name;
  }

  // A name of a file the demo folder holds.
  std::string File(TNode& node, std::string_view key, const TNames& known, TNames& pool,
                   const char* what) {
    std::string name = node.String(key);
    if (name.empty()) return name;
    if (!known.count(name))
      Fail(node.At(key), Quote(name) + " is not " + what + " of the demo folder");
    // Only names that the world uses reach the pool, not everything the folder holds.
    pool.insert(name);
    return name;
  }

  // A plain name (a group's, or art's before it is looked up).
  std::string PlainName(const std::string& name, const std::string& where, TNames& pool) {
    if (name.empty()) return name;
    if (!IsPlainDataName(name)) {
      Fail(where, Quote(name) + " is not a plain name (letters, digits, \"_\" and \"-\")");
    }
    pool.insert(name);
    return name;
  }
  // Terrains, waters and figures are textures of the demo folder, except a figure whose second
  // character is "7", which the game plays as a particle effect.
  std::string Art(const std::string& name, const std::string& where, TNames& pool) {
    PlainName(name, where, pool);
    if (name.empty()) return name;
    // The pool's address tells figures from terrains and waters. "F7Smoke" is looked up among the
    // effects as a figure, but among the pictures as a terrain.
    const bool effect = &pool == &figures_ && name.size() >= 2 && name[1] == '7';
    if (effect ? !resources_.Effectors.count(name) : !resources_.Pictures.count(name)) {
      Fail(where,
           Quote(name) + " is not " + (effect ? "an effect" : "a texture") + " of the demo folder");
    }
    return name;
  }

  // Returns the key and not the text behind it. Caption also puts the key in the captions pool,
  // while a legend's key goes into the list of legends.
  std::string Text(TNode& node, std::string_view key) {
    std::string name = node.String(key);
    if (name.empty()) return name;
    if (!resources_.TextKeys.count(name)) {
      Fail(node.At(key), Quote(name) + " is not a key of the scenario text table");
    }
    return name;
  }
  std::string Caption(TNode& node) {
    std::string key = Text(node, "caption");
    if (!key.empty()) captions_.insert(key);
    return key;
  }
  std::string Picture(TNode& node, std::string_view key = "picture") {
    return File(node, key, resources_.Pictures, pictures_, "a picture");
  }
  std::string Sound(TNode& node, std::string_view key) {
    return File(node, key, resources_.Sounds, sounds_, "a sound");
  }
  // Valid only after every plot is read, since Plot is what fills groups_. An absent field means
  // no group, whereas GroupOf, used for list items, refuses an empty name.
  std::string Group(TNode& node, std::string_view key) {
    std::string name = node.String(key);
    if (!name.empty() && !groups_.count(name)) {
      Fail(node.At(key), Quote(name) + " is not a group any plot of the world joins");
    }
    return name;
  }
  std::string GroupOf(TNode& node) {
    std::string name = node.AsString();
    if (name.empty() || !groups_.count(name)) {
      Fail(node.Path(), Quote(name) + " is not a group any plot of the world joins");
    }
    return name;
  }

  TWorldProp Prop(TNode& node) {
    TWorldProp prop;
    prop.Name = node.String("name");
    prop.Kind = Choice(node, "kind", PropKinds, 0);
    prop.HidesSingleAmount = node.Bool("hidesSingleAmount");
    prop.Picture = Picture(node);
    prop.PictureSegment = node.Int("segment");
    prop.Caption = Caption(node);
    prop.InitialAmount = node.Int("amount");
    node.Done();
    return prop;
  }

  // Called for all regions before any region is built, and the results wait in plots_. Reading a
  // plot also registers its group, so a site may name a group joined only in a later region.
  TWorldPlot Plot(TNode& node) {
    node.ExpectObject();
    TWorldPlot plot;
    plot.Figure = Art(node.String("figure"), node.At("figure"), figures_);
    std::string group = node.String("group");
    plot.Group = PlainName(group, node.At("group"), groups_);
    std::vector<float> at = node.Floats("at", 2, {0, 0});
    std::vector<float> offset = node.Floats("offset", 2, {0, 0});
    plot.InitialX = at[0];
    plot.InitialY = at[1];
    plot.OffsetX = offset[0];
    plot.OffsetY = offset[1];
    plot.Sound = Sound(node, "sound");
    plot.SoundInterval = ByteOf(node, "soundInterval");
    plot.Band = ByteOf(node, "band");
    plot.InitialHidden = node.Bool("hidden");
    plot.AnimationMode = ByteOf(node, "animation");
    node.Done();
    return plot;
  }

  void Map(TNode& node, TWorldRegion& region) {
    node.ExpectObject();
    std::map<char, std::string> key;
    if (node.Has("key")) {
      TNode legend = node.Field("key");
      legend.ExpectObject();
      // The letters are chosen by the source, so they are walked directly and the legend node gets
      // no Done. A name is looked up only where a row uses its letter, because the rows decide
      // whether it is a terrain or a water.
      for (auto it = legend.Value().begin(); it != legend.Value().end(); ++it) {
        std::string where = legend.At(it.key());
        // The size counts bytes, so a character that takes more than one byte in UTF-8 is refused
        // as well.
        if (it.key().size() != 1 || it.key() == ".") {
          Fail(where, "a key is one character other than \".\" (no terrain or water)");
        }
        key[it.key()[0]] = TNode(it.value(), where).AsString();
      }
    }
    auto rows = [&](std::string_view field, TNames& pool, auto assign) {
      // The limit refuses too many rows and the check below too few. A missing or empty list
      // leaves this layer of the tiles untouched.
      std::vector<TNode> lines = node.Items(field, WorldMapRows);
      if (lines.empty()) return;
      if (lines.size() != WorldMapRows) {
        Fail(node.At(field), "expected " + std::to_string(WorldMapRows) + " rows");
      }
      for (int row = 0; row < WorldMapRows; ++row) {
        std::string line = lines[row].AsString();
        if (line.size() != WorldMapColumns) {
          Fail(lines[row].Path(), "expected " + std::to_string(WorldMapColumns) + " characters");
        }
        for (int column = 0; column < WorldMapColumns; ++column) {
          char c = line[column];
          if (c == '.') continue;
          auto found = key.find(c);
          if (found == key.end()) {
            Fail(lines[row].Path(), "column " + std::to_string(column) + ": \"" +
                                        std::string(1, c) + "\" is not in the map's key");
          }
          // Tiles are stored row by row: with 8 columns, row 2 and column 3 give tile 19. Site
          // uses the same formula for the tiles it reveals.
          assign(region.Tiles[row * WorldMapColumns + column],
                 Art(found->second, node.At("key") + " / " + std::string(1, c), pool));
        }
      }
    };
    rows("terrain", terrains_, [](TWorldTile& tile, std::string name) { tile.Terrain = name; });
    rows("water", waters_, [](TWorldTile& tile, std::string name) { tile.Water = name; });
    node.Done();
  }

  TWorldRegion Region(TNode& node, size_t& plot) {
    TWorldRegion region;
    region.Name = node.String("name");
    region.Picture = Picture(node);
    std::vector<float> tint = node.Floats("tint", 3, {1, 1, 1});
    region.Tint = {tint[0], tint[1], tint[2]};
    region.Music = Sound(node, "music");
    region.InvertedReveal = node.Bool("invertedReveal");
    region.Flag = ByteOf(node, "flag");
    if (node.Has("map")) {
      TNode map = node.Field("map");
      Map(map, region);
    }
    // Only the count is taken from the list here; the plots themselves were read and checked
    // earlier, and the shared counter moves on by that many.
    for (size_t i = 0; i < node.Items("plots").size(); ++i) region.Plots.push_back(plots_[plot++]);
    std::vector<TNode> sites = node.Items("sites");
    for (size_t i = 0; i < sites.size(); ++i) {
      region.Sites.push_back(Site(sites[i], regionIndex_, i));
    }
    // Raised after the sites are read, so the legends of their scenes carry this region's position
    // in the world.
    ++regionIndex_;
    node.Done();
    return region;
  }

  // A site condition: {"site": ..., "type": ...}.
  std::pair<std::string, int32_t> Condition(TNode& node) {
    node.ExpectObject();
    std::string site = Ref(node, "site", siteNames_, "site");
    // The type is required and stored as 0 to 5 in the order of the list.
    int32_t type = Choice(node, "type", ConditionTypes, 0);
    node.Done();
    return {site, type};
  }
  // A prop range: {"prop": ..., "min": ..., "max": ...}.
  std::pair<std::string, TWorldRange> PropRange(TNode& node) {
    node.ExpectObject();
    std::string prop = Ref(node, "prop", propNames_, "prop");
    // A bound that is left out is stored as 0.
    TWorldRange range = {node.Int("min"), node.Int("max")};
    node.Done();
    return {prop, range};
  }

  TWorldSite Site(TNode& node, size_t region, size_t index) {
    TWorldSite site;
    site.Name = node.String("name");
    std::vector<float> at = node.Floats("at", 2, {0, 0});
    site.X = at[0];
    site.Y = at[1];
    site.IconFrame = node.Int("iconFrame");
    site.Caption = Caption(node);
    site.NoIcon = node.Bool("noIcon");
    site.StartsByItself = node.Bool("startsByItself");
    // Left out: the site never comes back.
    MinMax(node, "respawn", 0, std::numeric_limits<int32_t>::max(), site.RespawnMin,
           site.RespawnMax);
    site.TimeValue = node.Int("timeValue");
    site.Main = node.Bool("main");
    site.Ending = node.Bool("ending");
    site.ActionCode = node.Int("action");
    site.ExitRegion = Ref(node, "exit", regionNames_, "region");
    // The index writes straight into the site's slots, so the limit given to Items is what keeps
    // it in range. Slots that are not given keep their defaults; the other short lists work the
    // same way.
    std::vector<TNode> conditions = node.Items("conditions", 4);
    for (size_t i = 0; i < conditions.size(); ++i) {
      std::tie(site.ConditionSites[i], site.ConditionTypes[i]) = Condition(conditions[i]);
    }
    std::vector<TNode> ranges = node.Items("ranges", 2);
    for (size_t i = 0; i < ranges.size(); ++i) {
      std::tie(site.RangeProps[i], site.Ranges[i]) = PropRange(ranges[i]);
    }
    site.NeedsRevealedTile = node.Bool("needsRevealedTile");
    for (TNode& tile : node.Items("reveal")) {
      if (!tile.Value().is_array() || tile.Value().size() != 2) {
        Fail(tile.Path(), "expected [column, row]");
      }
      int32_t column = TNode(tile.Value()[0], tile.Path() + "[0]").AsInt();
      int32_t row = TNode(tile.Value()[1], tile.Path() + "[1]").AsInt();
      // Checked one by one because the combined index would hide a slip: [8, 0] would land on tile
      // 8, which is the first tile of row 1.
      if (column < 0 || column >= WorldMapColumns || row < 0 || row >= WorldMapRows) {
        Fail(tile.Path(), "a tile is [column 0..7, row 0..8]");
      }
      site.RevealTiles.set(row * WorldMapColumns + column);
    }
    site.ObjectGroup = Group(node, "objectGroup");
    site.ToggleOnVisit = node.Bool("toggleOnVisit");
    site.ToggleOnRespawn = node.Bool("toggleOnRespawn");
    std::vector<TNode> disabling = node.Items("disabling", 2);
    for (size_t i = 0; i < disabling.size(); ++i) {
      std::tie(site.DisablingSites[i], site.DisablingTypes[i]) = Condition(disabling[i]);
    }
    if (node.Has("disablingProp")) {
      TNode range = node.Field("disablingProp");
      std::tie(site.DisablingProp, site.DisablingRange) = PropRange(range);
    }
    std::vector<TNode> scenes = node.Items("scenes");
    // Region, site and scene positions are handed down so that a scene's legend can find its scene
    // again once ids exist.
    for (size_t i = 0; i < scenes.size(); ++i) {
      site.Scenes.push_back(Scene(scenes[i], region, index, i));
    }
    node.Done();
    return site;
  }

  std::array<TWorldAmount, 8> Slots(TNode& node, std::string_view key, int32_t count,
                                    const std::string& kind) {
    std::array<TWorldAmount, 8> slots;
    // Refuses the field even when its list is empty, and names the dialog kind, which the general
    // limit message of Items would not do.
    if (node.Has(key) && count == 0) {
      Fail(node.At(key), "the dialog kind " + Quote(kind) + " has no such slots");
    }
    std::vector<TNode> items = node.Items(key, static_cast<size_t>(count));
    for (size_t i = 0; i < items.size(); ++i) {
      items[i].ExpectObject();
      slots[i].Prop = Ref(items[i], "prop", propNames_, "prop");
      slots[i].Amount = items[i].Int("amount");
      items[i].Done();
    }
    return slots;
  }

  TWorldScene Scene(TNode& node, size_t region, size_t site, size_t index) {
    node.ExpectObject();
    TWorldScene scene;
    scene.Repeatable = node.Bool("repeatable");
    // Both ends lie within 1 to 100; a scene without the field keeps its defaults.
    MinMax(node, "random", 1, 100, scene.RandomMin, scene.RandomMax);
    if (node.Has("condition")) {
      TNode condition = node.Field("condition");
      std::tie(scene.ConditionSite, scene.ConditionType) = Condition(condition);
    }
    std::vector<TNode> ranges = node.Items("ranges", 2);
    for (size_t i = 0; i < ranges.size(); ++i) {
      std::tie(scene.RangeProps[i], scene.Ranges[i]) = PropRange(ranges[i]);
    }
    std::vector<float> at = node.Floats("dialogAt", 2, {0, 0});
    scene.DialogX = at[0];
    scene.DialogY = at[1];
    scene.TintCode = node.Int("tint");
    if (node.Has("cue")) {
      TNode cue = node.Field("cue");
      cue.ExpectObject();
      scene.Cue = Choice(cue, "kind", Cues, 1);
      scene.CueSound = Sound(cue, "sound");
      cue.Done();
    }
    // A scene without a dialog field is treated as if it said "None", which then has to be found
    // among the kinds like any other name.
    std::string kind = node.String("dialog", "None");
    scene.Dialog = -1;
    // The kind's number is found by comparing the text with the name of each number from 0 to 63;
    // -1 remains when none matches.
    for (int32_t d = 0; d < 64; ++d) {
      if (DialogKindName(d) == kind) scene.Dialog = d;
    }
    if (scene.Dialog < 0) {
      Fail(node.At("dialog"), Quote(kind) +
                                  " is not a dialog kind (\"Text\", \"Rewards 2\", "
                                  "\"Barter 1\", \"Make 21\"...)");
    }
    scene.Caption = Caption(node);
    std::string legend = Text(node, "legend");
    if (!legend.empty()) sceneLegends_.push_back({region, site, index, legend});
    scene.Picture = Picture(node);
    scene.PictureSegment = node.Int("segment");
    // The number of inputs and outputs allowed depends on the kind, so the dialog must be settled
    // before either list is read.
    TDialogSlots slots = DialogKindSlots(scene.Dialog);
    scene.Inputs = Slots(node, "inputs", slots.Inputs, kind);
    scene.Outputs = Slots(node, "outputs", slots.Outputs, kind);
    std::vector<TNode> changes = node.Items("changes", 2);
    for (size_t i = 0; i < changes.size(); ++i) {
      changes[i].ExpectObject();
      scene.ChangeProps[i] = Ref(changes[i], "prop", propNames_, "prop");
      scene.ChangeAmounts[i] = changes[i].Int("amount");
      changes[i].Done();
    }
    scene.Duration = node.Float("duration");
    scene.EffectSound = Sound(node, "effectSound");
    scene.Effect = File(node, "effect", resources_.Effectors, effectors_, "an effect");
    scene.ShakeCode = node.Int("shake");
    scene.ToggleSiteObjects = node.Bool("toggleSiteObjects");
    std::vector<TNode> groups = node.Items("toggleGroups", 2);
    for (size_t i = 0; i < groups.size(); ++i) scene.ObjectGroups[i] = GroupOf(groups[i]);
    scene.EndsRun = node.Bool("endsRun");
    node.Done();
    return scene;
  }

  TWorldAchievement Achievement(TNode& node) {
    TWorldAchievement a;
    a.Name = node.String("name");
    a.IconFrame = node.Int("iconFrame");
    a.Caption = Caption(node);
    // Added even when empty, to keep this list in step with the achievements.
    achievementLegends_.push_back(Text(node, "legend"));
    a.Hidden = node.Bool("hidden");
    a.Prerequisite = Ref(node, "prerequisite", achievementNames_, "achievement");
    // The name is known to be non-empty from the first pass, so an achievement without a
    // prerequisite does not match here.
    if (a.Prerequisite == a.Name) Fail(node.At("prerequisite"), "an achievement is not its own");
    a.RequiredCount = node.Int("count");
    a.Prop = Ref(node, "prop", propNames_, "prop");
    node.Done();
    return a;
  }

  const TDemoWorldResources& resources_;
  // Filled by the first pass and only looked up afterwards.
  TNames propNames_, regionNames_, siteNames_, achievementNames_;
  // Filled by the second pass as names are met; groups_ is also what Group and GroupOf check
  // against.
  TNames pictures_, effectors_, sounds_, terrains_, waters_, figures_, captions_, groups_;
  std::vector<TWorldPlot> plots_;
  // Position of the region being read, equal to the number of regions finished so far.
  size_t regionIndex_ = 0;
  std::vector<TSceneLegend> sceneLegends_;
  std::vector<std::string> achievementLegends_;
};

}  // namespace

TDemoWorld ReadDemoWorld(std::string_view source, const std::string& fileName,
                         const TDemoWorldResources& resources) {
  // The parser keeps the last of two equal keys of an object; a source that gives one twice is
  // refused instead, since one of the two would be lost without a word.
  std::vector<std::set<std::string>> openKeys;
  // The first name found twice; it is reported once the parse is over, so a syntax error in the
  // source takes precedence.
  std::string twice;
  // Keeps one set of keys for each object still open, the innermost last. The same name in an
  // outer and an inner object is therefore fine, and only a repeat within one object counts.
  // Returning true keeps every value in the document.
  auto watch = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) openKeys.emplace_back();
    if (event == json::parse_event_t::object_end) openKeys.pop_back();
    if (event == json::parse_event_t::key && twice.empty() &&
        !openKeys.back().insert(parsed.get<std::string>()).second) {
      twice = parsed.get<std::string>();
    }
    return true;
  };
  json document;
  try {
    // Comments are allowed: the source is meant to be read.
    document = json::parse(source, watch, true, true);
  } catch (const json::parse_error& error) {
    Fail(fileName, error.what());
  }
  if (!twice.empty()) Fail(fileName, "the field " + Quote(twice) + " is given twice in one object");
  // The reader's messages start with a path inside the document; catching them here adds the file
  // name, as for the parse errors above.
  try {
    TNode root(document, "");
    return TWorldReader(resources).Read(root);
  } catch (const TScenarioWorldError& error) {
    Fail(fileName, error.what());
  } catch (const std::runtime_error& error) {
    Fail(fileName, error.what());
  }
}
