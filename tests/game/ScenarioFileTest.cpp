// The scenario file in the program's ordinary folder: read once, the stand-in region when it is
// missing, and the program's start, which a broken file stops with the error box.

#include <gtest/gtest.h>

#include "engine/EngineGame.h"
#include "engine/EngineScript.h"
#include "engine/platform/Application.h"
#include "game/GameAvatar.h"
#include "game/GameRegion.h"
#include "game/GameScenario.h"
#include "tests/game/GameFixture.h"
#include "tests/support/Fakes.h"
#include "tests/support/RecordingGpu.h"
#include "tests/support/StorageFixture.h"

using namespace testing_support;

namespace {

using game_testing::FullWorld;

class ScenarioFile : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("english");
    AddTable("Languages/english", scriptScenario, {{"Region01", "Mistvale"}});
  }
  void Start() {
    StartStorage();
    InitializeScript();
    InitializeGame();
  }
  void WriteScenarioFile(const std::string& bytes) const {
    WriteProgramFile("Ordinary/S0Scenario.dat", bytes);
  }
};

TEST_F(ScenarioFile, MissingFileGivesTheOneRegionRegion01) {
  Start();
  LoadScenario();
  EXPECT_TRUE(IsScenarioLoaded());
  EXPECT_TRUE(TextExists("Region01"));  // the scenario's text table came with it
  ASSERT_EQ(GetRegions().Count, 1);
  auto* region = static_cast<TRegion*>(GetRegions().GetFirst());
  EXPECT_EQ(region->Name, "Region01");
  EXPECT_EQ(region->Id, 1);
  EXPECT_EQ(GetStartRegion(), region);
  EXPECT_EQ(GetMenuRegion(), region);
  EXPECT_EQ(GetCampRegion(), nullptr);
  EXPECT_EQ(GetMapRegion(), nullptr);
  EXPECT_EQ(GetProps().Count + GetAchievements().Count + region->Sites->Count, 0);
  EXPECT_EQ(region->InitialTint, ColorWhite);
  ResetScenario();
  EXPECT_EQ(GetCurrentRegion(), region);
  EXPECT_EQ(GetAvatar()->State, 1);
  // Into the camp and out again with no camp or world map: nothing is reached through them,
  // and no region (which is then what the camp is) records no previous one.
  SetCurrentRegion(GetCampRegion());
  EXPECT_EQ(GetCurrentRegion(), nullptr);
  SetCurrentRegion(region);
  EXPECT_EQ(GetPreviousRegion(), region);
  EXPECT_EQ(NextObjectId(), 2);
}

TEST_F(ScenarioFile, IsReadOncePerRun) {
  WriteScenarioFile(WriteScenario(FullWorld()));
  Start();
  LoadScenario();
  EXPECT_EQ(GetRegions().Count, 4);
  WriteScenarioFile(WriteScenario(TScenarioWorld{}));
  LoadScenario();
  EXPECT_EQ(GetRegions().Count, 4);
}

TEST_F(ScenarioFile, BrokenFileRaisesAndStaysUnread) {
  std::string bytes = WriteScenario(FullWorld());
  WriteScenarioFile(bytes.substr(0, bytes.size() - 2));
  Start();
  EXPECT_THROW(
      {
        try {
          LoadScenario();
        } catch (const std::runtime_error& failure) {
          EXPECT_STREQ(failure.what(),
                       "Broken scenario file \"S0Scenario.dat\" in section 10 (next id): Stream "
                       "read error");
          throw;
        }
      },
      std::runtime_error);
  EXPECT_FALSE(IsScenarioLoaded());
  EXPECT_EQ(GetRegions().Count, 0);
  // A later attempt reads the file again, and a mended file then loads.
  WriteScenarioFile(bytes);
  LoadScenario();
  EXPECT_EQ(GetRegions().Count, 4);
}

// The program's start, on the tests' window and drawing device.
class ScenarioStart : public ::testing::Test {
 protected:
  TTempFolder folder;
  TFakeSystem system;
  TStoreScope store;
  TScriptedQueue queue;
  TFakeWindow window;
  TRecordingGpu gpu;
  int32_t regionsSeen = -1;

  void SetUp() override {
    ResetApplicationState();
    host::CreateFolders(folder.File("program/Languages/english"));
    host::CreateFolders(folder.File("program/Ordinary"));
    host::WriteWholeFile(folder.File("program/Languages/english/LanguageSettings.xml"),
                         WriteLanguageSettings({}));
    system.ExecutablePath = folder.File("program/quillmoor");
    system.AppDataFolder = folder.File("data/");
    SetCommandLineArguments({system.ExecutablePath, "-nosound"});
    // One frame, which notes what the start read.
    SetFrameHook([this] {
      regionsSeen = GetRegions().Count;
      TerminateApplication();
    });
  }
  void TearDown() override { ResetApplicationState(); }
};

TEST_F(ScenarioStart, ReadsTheScenarioBeforeTheFirstFrame) {
  host::WriteWholeFile(folder.File("program/Ordinary/S0Scenario.dat"), WriteScenario(FullWorld()));
  RunMessageLoop();
  EXPECT_EQ(regionsSeen, 4);
  EXPECT_TRUE(system.MessageBoxes.empty());
}

TEST_F(ScenarioStart, BrokenScenarioStopsTheProgramWithTheErrorBox) {
  std::string bytes = WriteScenario(FullWorld());
  host::WriteWholeFile(folder.File("program/Ordinary/S0Scenario.dat"), bytes.substr(0, 30));
  RunMessageLoop();
  EXPECT_EQ(regionsSeen, -1);  // no frame ran
  ASSERT_EQ(system.MessageBoxes.size(), 1u);
  EXPECT_NE(system.MessageBoxes[0].find("Broken scenario file \"S0Scenario.dat\" in section 1 "
                                        "(pool names)"),
            std::string::npos)
      << system.MessageBoxes[0];
  EXPECT_NE(system.MessageBoxes[0].find("Preloading Resources"), std::string::npos);
}

}  // namespace
