#pragma once
// A region: one screen of the world with its background, tint, music, map and sites.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/EngineClasses.h"
#include "engine/EngineTypes.h"
#include "game/GameMap.h"

class TPicture;
class TSound;
class TSite;

// What the region asks of the map view that shows it.
class TMapView {
 public:
  virtual ~TMapView() = default;
  // The fog is cleared around the position.
  virtual bool IsRevealed(TPoint position) = 0;
};

class TRegion : public TNamedItem {
 public:
  int32_t Id = 0;
  TPicture* Picture = nullptr;  // the background
  TColor InitialTint = ColorWhite;
  TSound* InitialMusic = nullptr;
  bool InvertedReveal = false;
  uint8_t Flag = 0;  // kept from the record
  TColor Tint = ColorWhite;
  TSound* Music = nullptr;
  std::unique_ptr<TMap> Map;
  std::unique_ptr<TContainer> Sites;  // owned; filled in file order

  explicit TRegion(std::string name);
  ~TRegion() override;

  void Reset();
  // Loads what entering the region needs: the background, the music while it can be heard,
  // the map's sounds and the scenes of the sites that may run.
  void Preload();
  // The next site to reveal or offer: the first candidate that clears no tiles, else the first
  // candidate; nullptr when none. mapView may be nullptr.
  TSite* FindRecommendedSite(TMapView* mapView) const;
  void AddSite(TSite* site);
};
