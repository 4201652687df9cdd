#include "tools/DemoGuiArt.h"

std::vector<TDemoFile> DemoPropArtFiles() {
  return {};
}
