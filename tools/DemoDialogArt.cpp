#include "tools/DemoGuiArt.h"

// Nothing yet.
std::vector<TDemoFile> DemoDialogArtFiles() {
  return {};
}
