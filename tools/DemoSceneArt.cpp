#include "tools/DemoGuiArt.h"

std::vector<TDemoFile> DemoSceneArtFiles() {
  return {};
}
