#pragma once
// A program folder of its own for each test: the fake system points the executable into a
// temporary folder, a memory store stands for the cloud, and the engine's state is reset
// before and after. Language folders and text tables are written with the data writers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineGame.h"
#include "tests/support/Fakes.h"
#include "tools/TextWriters.h"

namespace testing_support {

class StorageTest : public ::testing::Test {
 protected:
  TTempFolder folder;
  TFakeSystem system;
  TStoreScope store;

  void SetUp() override;
  void TearDown() override;

  // A path inside the program folder.
  std::string Program(const std::string& path) const { return folder.File("program/" + path); }
  // Writes a file inside the program folder, making its folders.
  void WriteProgramFile(const std::string& path, const std::string& content) const;
  // "Languages/<name>/" with its settings file.
  void AddLanguage(const std::string& name, const std::vector<TXmlItem>& settings = {}) const;
  // One text table of a language folder given by its path inside the program folder.
  void AddTable(const std::string& languagePath, TScript script,
                const std::vector<TXmlItem>& texts) const;
  // The command line (after the program) is parsed, then storage starts.
  void StartStorage(const std::vector<std::string>& arguments = {});
  // The cloud's copy of a file, empty when there is none.
  std::string CloudFile(const std::string& name);
};

}  // namespace testing_support
