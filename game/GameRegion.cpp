// Regions.

#include "game/GameRegion.h"

#include "engine/media/EngineAudio.h"
#include "game/GamePool.h"
#include "game/GameSite.h"

// Keeps a region's map and sites, puts them back to their starting state, loads what they need and
// picks the site to recommend. AddSite links each site to its region; Reset copies the initial
// values into the live ones.
TRegion::TRegion(std::string name)
    : TNamedItem(std::move(name)),
      Map(std::make_unique<TMap>()),
      Sites(std::make_unique<TContainer>(true, true)) {}

// The sites go before the map, as they were made after it.
TRegion::~TRegion() {
  Sites.reset();
  Map.reset();
}

void TRegion::Reset() {
  Tint = InitialTint;
  Music = InitialMusic;
  Map->Reset();
  for (TItem* item = Sites->GetFirst(); item; item = item->GetNext())
    static_cast<TSite*>(item)->Reset();
}

void TRegion::Preload() {
  if (Picture && !Picture->Loaded) Picture->Load();
  if (Music && !Music->Loaded && IsMusicAudible()) Music->Load();
  Map->LoadSounds();
  for (TItem* item = Sites->GetFirst(); item; item = item->GetNext()) {
    auto* site = static_cast<TSite*>(item);
    // Completed sites count only if they can respawn, which a negative RespawnMin rules out.
    if ((site->Completions == 0 || site->RespawnMin >= 0) && !site->Disabled &&
        (site->Visited || site->RequirementsVisible()))
      site->Preload();
  }
}

TSite* TRegion::FindRecommendedSite(TMapView* mapView) const {
  TSite* first = nullptr;
  for (TItem* item = Sites->GetFirst(); item; item = item->GetNext()) {
    auto* site = static_cast<TSite*>(item);
    if (site->Visited || site->Disabled || !site->IsAvailable()) continue;
    // Without a map view the fog is not considered.
    if (site->NeedsRevealedTile && mapView && !mapView->IsRevealed(site->Position)) continue;
    if (site->HasNoMarks()) return site;
    // Kept as the fallback while the search goes on for a site without marks.
    if (!first) first = site;
  }
  return first;
}

void TRegion::AddSite(TSite* site) {
  site->Region = this;
  Sites->Add(site, false);
}
