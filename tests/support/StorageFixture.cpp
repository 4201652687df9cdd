/*
 * Gives each test a program folder, a store and an engine state of its own. SetUp resets the state
 * and points the fake system into the temporary folder before Steam starts; a test then writes its
 * language files and calls StartStorage, and TearDown shuts Steam down and resets the state again.
 */
#include "tests/support/StorageFixture.h"

#include "engine/EngineScript.h"
#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "engine/platform/EngineSteam.h"

namespace testing_support {

void StorageTest::SetUp() {
  ResetApplicationState();
  host::CreateFolder(folder.File("program"));
  system.ExecutablePath = Program("quillmoor");
  system.AppDataFolder = folder.File("data/");
  store.Store().Language = "";
  SetCommandLineArguments({system.ExecutablePath});
  ASSERT_TRUE(SteamAPI_Init());
  ASSERT_TRUE(InitializeSteamInterfaces());
}

void StorageTest::TearDown() {
  SteamAPI_Shutdown();
  ResetApplicationState();
}

void StorageTest::WriteProgramFile(const std::string& path, const std::string& content) const {
  std::string full = Program(path);
  // Program puts "program/" in front, so a slash is found even for a bare file name such as
  // "Version.str", and the folder part can be cut off.
  host::CreateFolders(full.substr(0, full.rfind('/')));
  ASSERT_TRUE(host::WriteWholeFile(full, content)) << full;
}

void StorageTest::AddLanguage(const std::string& name,
                              const std::vector<TXmlItem>& settings) const {
  WriteProgramFile("Languages/" + name + "/LanguageSettings.xml", WriteLanguageSettings(settings));
}

void StorageTest::AddTable(const std::string& languagePath, TScript script,
                           const std::vector<TXmlItem>& texts) const {
  WriteProgramFile(languagePath + "/" + ScriptNames[script] + ".xml", WriteTextTable(texts));
}

void StorageTest::StartStorage(const std::vector<std::string>& arguments) {
  // The program's path goes first, as in a real argument list, so a test passes only what follows
  // it.
  std::vector<std::string> line = {system.ExecutablePath};
  line.insert(line.end(), arguments.begin(), arguments.end());
  SetCommandLineArguments(line);
  ParseCommandLine();
  InitializeStorage();
}

std::string StorageTest::CloudFile(const std::string& name) {
  auto it = store.Store().Files.find(name);
  return it == store.Store().Files.end() ? std::string() : it->second;
}

}  // namespace testing_support
