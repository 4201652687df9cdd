#include "tools/DemoGuiArt.h"

// Nothing yet.
std::vector<TDemoFile> DemoTitleArtFiles() {
  return {};
}
