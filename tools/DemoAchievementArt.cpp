#include "tools/DemoGuiArt.h"

std::vector<TDemoFile> DemoAchievementArtFiles() {
  return {};
}
