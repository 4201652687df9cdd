#pragma once
// The first screen: the branding pictures one after another, each shown by its own opening of
// the form so the transition fades between them. The game data load once it first takes input.

#include <cstdint>
#include <memory>

#include "engine/EngineGui.h"

class TSprite;

class TGuiFormSplash : public TGuiForm {
 public:
  std::unique_ptr<TContainer> Pictures;  // the branding pictures' names, sorted, owned
  int32_t PictureIndex = 1;              // 1-based
  bool Preloaded = false;
  float Timer = 0.0f;  // seconds left for the current picture
  TSprite* SplashSprite = nullptr;

  // How long each picture stays when nobody skips it.
  static constexpr float PictureTime = 2.0f;

  TGuiFormSplash(std::string name, std::string cursorName, std::string hintName)
      : TGuiForm(std::move(name), std::move(cursorName), std::move(hintName)) {}

  void Initialize() override;
  void Finalize() override;
  void Open() override;
  void Close() override;
  void Activate() override;
  void Update() override;
  void Render() override;

  // The name of the picture shown at that number; empty past the last.
  std::string PictureName(int32_t index) const;
};
