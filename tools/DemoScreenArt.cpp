#include "tools/DemoGuiArt.h"

std::vector<TDemoFile> DemoScreenArtFiles() {
  return {};
}
