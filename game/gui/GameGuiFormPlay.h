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
  float ButtonsLevel = 0.0f;          // how far the corner buttons have slid in, 0..1
  TGuiControl* UndoButton = nullptr;  // only with "-debug"

  TGuiFormPlay(std::string name, std::string cursorName, std::string hintName)
      : TGuiForm(std::move(name), std::move(cursorName), std::move(hintName)) {}

  void Open() override;
  // The controls are freed once the form is hidden: the references to them are dropped here.
  void Close() override;
  void Update() override;
  void Click() override;
  void Message() override;

  // The exit query's answer, and what runs once the fade to the menu has covered the screen.
  void ExitToMenu();
  void ExitToMenuCovered();

 private:
  TGuiControlButtonCustom* AddCornerButton(TPoint rest, const char* glyph, const char* hintKey);
  // Slides a button of the given rest position in by offset, or leaves it at rest disabled.
  void PlaceCornerButton(TGuiControlButtonCustom* button, TPoint rest, bool available, float offset,
                         bool active);
};
