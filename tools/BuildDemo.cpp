// qm-build-demo SOURCE_FOLDER PROGRAM_FOLDER [CODE_FOLDER...]: writes the demo program folder
// from its sources. Files that are already right are left alone, so an unchanged demo costs the
// build nothing. With code folders (engine/ and game/), the folder must hold every texture,
// sound, effect and text key their code asks for by name.

#include <cstdio>
#include <exception>
#include <filesystem>
#include <vector>

#include "tools/DemoBuilder.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: qm-build-demo SOURCE_FOLDER PROGRAM_FOLDER [CODE_FOLDER...]\n");
    return 2;
  }
  try {
    std::vector<std::filesystem::path> codeFolders(argv + 3, argv + argc);
    int written = BuildDemoFolder(argv[1], argv[2], codeFolders);
    std::printf("qm-build-demo: %d file(s) of the demo program folder written\n", written);
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\nqm-build-demo: the demo program folder was not written\n",
                 error.what());
    return 1;
  }
}
