#pragma once
// The art of the title's screens, drawn by code: each function gives the "Ordinary" files of one
// group of controls or screens.

#include <vector>

#include "tools/DemoBuilder.h"

// "Ordinary/G2Border<width>x<height>.tpx": the title's frame for a screen or dialog of that size
// in design units, transparent inside (drawn at half the size; the sprite stretches it).
TDemoFile DemoBorderFile(int width, int height);

// The buttons, the recommendation arrow, the site icons and their focus ring, with their effects.
std::vector<TDemoFile> DemoControlArtFiles();
// The prop frames and the reward effect.
std::vector<TDemoFile> DemoPropArtFiles();
// The play screen's border, the dialog frames and backgrounds, the logo and the small particles.
std::vector<TDemoFile> DemoScreenArtFiles();
// The achievement icons and the effect behind an earned one.
std::vector<TDemoFile> DemoAchievementArtFiles();
// What the scene dialog draws beyond the shared frames.
std::vector<TDemoFile> DemoSceneArtFiles();
// The inventory's group headers.
std::vector<TDemoFile> DemoInventoryArtFiles();
// The branding pictures of the splash screen and the menu's art.
std::vector<TDemoFile> DemoTitleArtFiles();
// The frames and the volume dots of the settings and about panels.
std::vector<TDemoFile> DemoDialogArtFiles();
