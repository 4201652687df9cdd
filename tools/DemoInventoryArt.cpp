#include "tools/DemoGuiArt.h"

// Nothing yet.
std::vector<TDemoFile> DemoInventoryArtFiles() {
  return {};
}
