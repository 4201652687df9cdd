#pragma once
// The play screen: the current region's map with one marker per site, the four corner buttons
// (exit, camp, inventory, world map) and the recommendation arrow. Its Update runs the avatar
// once a frame; its Click turns the player's clicks into the avatar's commands.

#include "engine/EngineGui.h"

class TGuiControlMap;
class TGuiControlButtonCustom;

class TGuiFormPlay : public TGuiForm {
 public:
  TGuiControlMap* MapControl = nullptr;
  TGuiControlButtonCustom* ExitButton = nullptr;
  TGuiControlButtonCustom* CampButton = nullptr;
  TGuiControlButtonCustom* InventoryButton = nullptr;
  TGuiControlButtonCustom* MapButton = nullptr;
  bool InCamp = false;
  bool OnWorldMap = false;
  float ButtonsLevel = 0.0f;  // how far the corner buttons have slid in, 0..1

  TGuiFormPlay(std::string name, std::string cursorName, std::string hintName)
      : TGuiForm(std::move(name), std::move(cursorName), std::move(hintName)) {}

  void Open() override;
  void Update() override;
  void Click() override;
  void Message() override;

  // The exit query's answer, and what runs once the fade to the menu has covered the screen.
  void ExitToMenu();
  void ExitToMenuCovered();
};
