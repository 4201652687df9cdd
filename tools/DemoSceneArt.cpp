#include "tools/DemoGuiArt.h"

// The scene dialog frames itself with the shared nine-slice squares and draws its answers with
// the title's buttons and prop frames: nothing of its own yet.
std::vector<TDemoFile> DemoSceneArtFiles() {
  return {};
}
