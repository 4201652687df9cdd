#include "tools/DemoGuiArt.h"

std::vector<TDemoFile> DemoControlArtFiles() {
  return {};
}
