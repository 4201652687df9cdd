/*
 * Builds a small program folder in a temporary place, points the fake system at it, and brings the
 * engine up and down around it. Construction only prepares files and fakes; Start then runs Steam,
 * command line, storage and window, in that order. Destruction undoes them backwards.
 */
#include "tests/support/EngineRun.h"

#include "engine/EngineStorage.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSteam.h"
#include "engine/platform/EngineWindow.h"
#include "host/HostSystem.h"
#include "tools/TextWriters.h"

namespace testing_support {

TEngineRun::TEngineRun(bool realWindow) {
  if (!realWindow) window_ = std::make_unique<TFakeWindow>();
  host::CreateFolders(Program("Languages/English"));
  host::CreateFolders(Program("Ordinary"));
  host::CreateFolders(Program("Branding"));
  host::WriteWholeFile(Program("Languages/English/LanguageSettings.xml"),
                       WriteLanguageSettings({}));
  system_.ExecutablePath = Program("quillmoor");
  system_.AppDataFolder = folder_.File("data/");
  store_.Store().Language = "";
}

void TEngineRun::Start(const std::vector<std::string>& arguments) {
  std::vector<std::string> line = {system_.ExecutablePath};
  line.insert(line.end(), arguments.begin(), arguments.end());
  SetCommandLineArguments(line);
  SteamAPI_Init();
  InitializeSteamInterfaces();
  ParseCommandLine();
  InitializeStorage();
  InitializeWindow();
}

TEngineRun::~TEngineRun() {
  // The members outlive this body, so the fakes are still installed while the engine shuts down.
  FinalizeVideo();
  FinalizeWindow();
  FinalizeStorage();
  SteamAPI_Shutdown();
  ResetApplicationState();
}

}  // namespace testing_support
