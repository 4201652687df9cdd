// Profiles: the profiles file and its backup, damaged and old files, saving under a refusing
// store and in a process killed mid-save, the store's achievements, selection and the channel
// levels a profile follows.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

#include "engine/EngineGame.h"
#include "engine/EnginePlayers.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationState.h"
#include "engine/platform/EngineSteam.h"
#include "tests/support/RecordingGpu.h"
#include "tests/support/StorageFixture.h"
#include "tools/ProfilesWriter.h"

using namespace testing_support;

namespace {

// The tests' own state class, so the profiles do not depend on the title's: the event records
// as read; the count FailingCount refuses to load.
class TTestState : public TPlayerState {
 public:
  // As four bytes with the lowest first, -7 is F9 FF FF FF, the state block the damaged-file case
  // puts in.
  static constexpr int32_t FailingCount = -7;
  std::vector<std::string> Records;

  // Reads a four-byte count and then 32 bytes for each record. Records are appended without
  // clearing, so the state must be a fresh one. Negative counts other than FailingCount read no
  // records.
  void LoadFromStream(TStream& stream) override {
    int32_t count = ReadInt32(stream);
    if (count == FailingCount) throw std::runtime_error("Damaged progress");
    for (int32_t i = 0; i < count; ++i) {
      // The string gets its full length first, since ReadBuffer() fills the 32 bytes in place.
      std::string record(32, '\0');
      stream.ReadBuffer(record.data(), 32);
      Records.push_back(record);
    }
  }

  // Must mirror LoadFromStream() exactly: the tests compare these bytes with the ones
  // WriteEventBlock() makes.
  void SaveToStream(TStream& stream) override {
    WriteInt32(stream, static_cast<int32_t>(Records.size()));
    for (const std::string& record : Records) stream.Write(record.data(), 32);
  }
};

std::unique_ptr<TPlayerState> CreateTestState() {
  return std::make_unique<TTestState>();
}

// Gives the state in its saved form, so states of different classes can be compared with an event
// block without knowing their fields.
std::string StateBytes(TPlayer* player) {
  TMemoryStream stream;
  player->State->SaveToStream(stream);
  return stream.Memory;
}

// Profile indexes start at 1, so the loop runs up to and including the count.
std::vector<std::string> LoadedNames() {
  std::vector<std::string> names;
  for (int32_t i = 1; i <= GetPlayerCount(); ++i) names.push_back(PlayerByIndex(i)->Name);
  return names;
}

// A failed ASSERT in here leaves only this helper; the calling test goes on.
void ExpectProfile(TPlayer* player, const TProfileDescription& expected) {
  ASSERT_NE(player, nullptr);
  SCOPED_TRACE(expected.Name);
  EXPECT_EQ(player->Name, expected.Name);
  EXPECT_EQ(player->Flag, expected.Flag);
  EXPECT_EQ(player->EffectsVolume, expected.EffectsVolume);
  EXPECT_EQ(player->EnvironmentVolume, expected.EnvironmentVolume);
  EXPECT_EQ(player->MusicVolume, expected.MusicVolume);
  EXPECT_EQ(StateBytes(player), WriteEventBlock(expected.Events));
  EXPECT_EQ(player->Achievements, expected.Achievements);
}

// Ada has levels, events and achievements of her own, the latter deliberately comparable in order
// as 26 before 5. Bo gives only a music level of 0 and takes the description's defaults for the
// rest. The current index counts from 1, so 2 is Bo.
TProfilesDescription TwoProfiles() {
  TProfilesDescription file;
  file.Profiles = {{.Name = "Ada",
                    .EffectsVolume = 3,
                    .EnvironmentVolume = 4,
                    .MusicVolume = 5,
                    .Events = {{1, 10, 20, 0, 0}, {6, 10, 20, 30, 2}},
                    .Achievements = {26, 5}},
                   {.Name = "Bo", .MusicVolume = 0}};
  file.CurrentIndex = 2;
  return file;
}

TProfilesDescription OneProfile(const std::string& name) {
  TProfilesDescription file;
  file.Profiles = {{.Name = name, .Events = {{11, 4, 0, 0, 0}}, .Achievements = {9}}};
  return file;
}

// Takes the file by value, so the change is made to a copy and a damaged variant can be built
// inside an expression.
template <class Change>
TProfilesDescription With(TProfilesDescription file, Change change) {
  change(file);
  return file;
}

class Players : public StorageTest {
 protected:
  TRecordingGpu gpu;  // the application's own start draws on it

  void SetUp() override {
    StorageTest::SetUp();
    // StartStorage() throws when it finds no language folder, so one must exist before it is
    // called.
    AddLanguage("english");
    StartStorage();
    // The levels outlive a single test and a fresh profile copies them, so they are put back to
    // their defaults before and after each one.
    ResetAudioState();
    SetPlayerStateFactory(CreateTestState);
  }

  void TearDown() override {
    ResetAudioState();
    StorageTest::TearDown();
  }

  // Puts the file straight into the store's map, so it is not counted in WriteCalls.
  void PutCloud(const std::string& name, const TProfilesDescription& file) {
    store.Store().Files[name] = WriteProfilesFile(file);
  }
  // Tells a missing file from an empty one, which comparing the file's text cannot do.
  bool InCloud(const std::string& name) { return store.Store().Files.count(name) != 0; }

  // Starts the profiles again from the files, dropping the loaded ones unsaved.
  void Restart(TPlayerStateClass factory = CreateTestState) {
    // The factory is set after the reset and before InitializePlayers(), which already creates
    // states while it loads. Passing nullptr leaves the title's own state class in use.
    ResetPlayersState();
    SetPlayerStateFactory(factory);
    InitializePlayers();
  }
};

TEST_F(Players, TheWritersFileLoadsFieldByField) {
  TProfilesDescription file = TwoProfiles();
  file.Profiles[1].Flag = 0;  // read as it is; written as 1
  PutCloud("Save.dat", file);
  InitializePlayers();
  ASSERT_EQ(GetPlayerCount(), 2);
  ExpectProfile(PlayerByIndex(1), file.Profiles[0]);
  ExpectProfile(PlayerByIndex(2), file.Profiles[1]);
  EXPECT_EQ(GetCurrentPlayer(), PlayerByIndex(2));
  EXPECT_EQ(GetCurrentPlayer()->GetIndex(), 2);
  // The current profile's levels are applied.
  EXPECT_EQ(GetMusicVolume(), 0);
  // Bo's description names no effects level, so this is the default of 10.
  EXPECT_EQ(GetEffectsVolume(), 10);
  EXPECT_EQ(store.Store().RequestStatsCalls, 1);
}

TEST_F(Players, SaveWritesExactlyTheWritersBytes) {
  InitializePlayers();
  SelectOrCreatePlayer("Ada");
  SetEffectsVolume(3);
  SetEnvironmentVolume(4);
  SetMusicVolume(5);
  // Copies the channel levels into the current profile. It has to run while Ada is still selected,
  // or her profile would not receive 3, 4 and 5.
  UpdatePlayers();
  // The first four bytes of an event block are its count; cutting them off leaves the one 32-byte
  // record.
  static_cast<TTestState&>(*GetCurrentPlayer()->State).Records = {
      WriteEventBlock({{1, 10, 20, 0, 0}}).substr(4),
      WriteEventBlock({{6, 10, 20, 30, 2}}).substr(4)};
  GetCurrentPlayer()->AddAchievement(26);
  GetCurrentPlayer()->AddAchievement(5);
  SelectOrCreatePlayer("Bo");
  SetMusicVolume(0);
  UpdatePlayers();
  // The fresh profile made at start stays first; a new profile takes over the levels in use.
  TProfilesDescription expected = TwoProfiles();
  // The unnamed profile moves the others up by one: Ada is now at position 1 of the vector and Bo
  // at position 2. The current index counts from 1, so Bo's is 3. Bo was created while Ada's
  // levels were in use and therefore has 3 and 4, but set his own music level to 0.
  expected.Profiles.insert(expected.Profiles.begin(), {.Name = ""});
  expected.Profiles[2].EffectsVolume = 3;
  expected.Profiles[2].EnvironmentVolume = 4;
  expected.CurrentIndex = 3;

  ASSERT_TRUE(ArePlayersChanged());
  SavePlayers();
  EXPECT_FALSE(ArePlayersChanged());
  EXPECT_EQ(CloudFile("Save.dat"), WriteProfilesFile(expected));
  EXPECT_FALSE(InCloud("Backup_Save.dat"));  // there was no "Save" to keep
  // The count is taken after the first save, so any further write by the second would show.
  int writes = store.Store().WriteCalls;
  SavePlayers();  // unchanged: nothing is written
  EXPECT_EQ(store.Store().WriteCalls, writes);
}

TEST_F(Players, ReadableFilesLoadAndOthersAreSetAsideForTheBackup) {
  // A file that loads but yields no profile gives way to the backup and stays where it is. A file
  // that cannot be loaded is also moved to "Save.dat.bad".
  enum TOutcome { loaded, backupLoaded, setAside };
  // Each case changes one thing in TwoProfiles(). An index outside the list is brought to its
  // nearest end: 0 selects the first profile, Ada, and 9 of 2 selects the last, Bo. Negative name
  // and achievement counts are read as none, while counts larger than the file can hold make it
  // unreadable.
  struct Case {
    const char* what;
    void (*change)(TProfilesDescription&);
    TOutcome outcome;
    const char* current = "FromBackup";
  } cases[] = {
      {"version 94", [](auto& f) { f.Version = 94; }, setAside},
      {"version 95", [](auto& f) { f.Version = 95; }, loaded, "Bo"},
      {"version 100", [](auto&) {}, loaded, "Bo"},
      {"version 101", [](auto& f) { f.Version = 101; }, setAside},
      {"current 0", [](auto& f) { f.CurrentIndex = 0; }, loaded, "Ada"},
      {"current past the count", [](auto& f) { f.CurrentIndex = 9; }, loaded, "Bo"},
      {"no profiles", [](auto& f) { f.Profiles.clear(); }, backupLoaded},
      {"negative profile count", [](auto& f) { f.PlayerCount = -1; }, backupLoaded},
      {"huge profile count", [](auto& f) { f.PlayerCount = INT32_MAX; }, setAside},
      {"one profile more than stored", [](auto& f) { f.PlayerCount = 3; }, setAside},
      {"negative name length", [](auto& f) { f.Profiles[0] = {.NameLength = -4}; }, loaded, "Bo"},
      {"huge name length", [](auto& f) { f.Profiles[1].NameLength = INT32_MAX; }, setAside},
      {"negative achievement count",
       [](auto& f) { f.Profiles[1] = {.Name = "Bo", .AchievementCount = -1}; }, loaded, "Bo"},
      {"huge achievement count", [](auto& f) { f.Profiles[0].AchievementCount = 0x40000000; },
       setAside},
      {"damaged state block",
       [](auto& f) { f.Profiles[1].StateBlock = std::string("\xF9\xFF\xFF\xFF", 4); }, setAside},
  };
  TProfilesDescription backup = OneProfile("FromBackup");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TProfilesDescription save = With(TwoProfiles(), c.change);
    std::string saved = WriteProfilesFile(save);
    // Assigning the whole map also drops the ".bad" file of the case before.
    store.Store().Files = {{"Save.dat", saved}};
    PutCloud("Backup_Save.dat", backup);
    Restart();
    std::vector<std::string> names;
    // For a loaded file the expected names come from the changed description itself, so a profile
    // that lost its name is expected without one.
    for (const TProfileDescription& profile : (c.outcome == loaded ? save : backup).Profiles)
      names.push_back(profile.Name);
    EXPECT_EQ(LoadedNames(), names);
    ASSERT_NE(GetCurrentPlayer(), nullptr);
    EXPECT_EQ(GetCurrentPlayer()->Name, c.current);
    // The file set aside must hold the unreadable bytes unchanged, and "Save.dat" must then be
    // gone. In the other outcomes it is the reverse.
    EXPECT_EQ(CloudFile("Save.dat.bad"), c.outcome == setAside ? saved : "");
    EXPECT_EQ(CloudFile("Save.dat"), c.outcome == setAside ? "" : saved);
    EXPECT_EQ(CloudFile("Backup_Save.dat"), WriteProfilesFile(backup));
  }
}
TEST_F(Players, EveryTruncationIsSetAsideAndTheBackupLoads) {
  std::string whole = WriteProfilesFile(TwoProfiles());
  // Stops one byte short of the whole file, so each length from 0 on is a real truncation.
  for (size_t length = 0; length < whole.size(); ++length) {
    SCOPED_TRACE(length);
    store.Store().Files.clear();
    store.Store().Files["Save.dat"] = whole.substr(0, length);
    PutCloud("Backup_Save.dat", OneProfile("FromBackup"));
    Restart();
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"FromBackup"});
    EXPECT_FALSE(InCloud("Save.dat"));
    // An empty file holds nothing to keep.
    EXPECT_EQ(CloudFile("Save.dat.bad"), whole.substr(0, length));
  }
}

TEST_F(Players, BothFilesBadGiveAFreshProfileThatIsNotSavedUntilChanged) {
  store.Store().Files["Save.dat"] = "short";
  // Version 101 is one above the newest version that loads, so the backup is refused as well.
  PutCloud("Backup_Save.dat", With(OneProfile("x"), [](auto& f) { f.Version = 101; }));
  // Set before the profiles start, so that the fresh profile can be seen to take over the level in
  // use.
  SetMusicVolume(4);
  InitializePlayers();
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{""});
  EXPECT_EQ(GetCurrentPlayer()->MusicVolume, 4);
  EXPECT_FALSE(ArePlayersChanged());
  EXPECT_TRUE(InCloud("Save.dat.bad"));
  EXPECT_TRUE(InCloud("Backup_Save.dat.bad"));
  // The profile already holds the channel levels, so this frame marks no change and the shutdown
  // after it has nothing to save.
  UpdatePlayers();
  FinalizePlayers();
  EXPECT_FALSE(InCloud("Save.dat"));
  EXPECT_EQ(GetPlayerCount(), 0);
}

TEST_F(Players, FilesOfTheApplicationDataFolderMoveToAnEmptyCloud) {
  std::string data = GetFolderPath(folderAppData);
  std::string save = WriteProfilesFile(OneProfile("Old"));
  std::string backup = WriteProfilesFile(OneProfile("OldBackup"));
  ASSERT_TRUE(host::WriteWholeFile(data + "Save.dat", save));
  ASSERT_TRUE(host::WriteWholeFile(data + "Backup_Save.dat", backup));
  InitializePlayers();
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Old"});
  EXPECT_EQ(CloudFile("Save.dat"), save);
  EXPECT_EQ(CloudFile("Backup_Save.dat"), backup);
  // The files are copied: the application data folder still has both of them afterwards.
  EXPECT_EQ(ReadFileOrEmpty(data + "Save.dat"), save);
  EXPECT_EQ(ReadFileOrEmpty(data + "Backup_Save.dat"), backup);

  // A cloud holding either file takes nothing from the old folder.
  store.Store().Files.clear();
  PutCloud("Backup_Save.dat", OneProfile("Cloud"));
  Restart();
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Cloud"});
  // The old folder still has a "Save.dat", but the backup alone is enough to keep the cloud from
  // taking it.
  EXPECT_FALSE(InCloud("Save.dat"));
}

TEST_F(Players, TheBackupIsTheOldSaveAndOnlyWhenThereWasOne) {
  // A readable save is copied to the backup before it is replaced. The version 94 file was already
  // moved aside at the start, so the save finds no "Save.dat" and leaves the older backup alone.
  struct Case {
    const char* what;
    std::optional<TProfilesDescription> save;
    const char* backupAfter;  // the profile the backup holds after the save
  } cases[] = {
      {"a readable save", OneProfile("Old"), "Old"},
      {"an unreadable save", With(OneProfile("Old"), [](auto& f) { f.Version = 94; }), "Backup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    store.Store().Files.clear();
    if (c.save) PutCloud("Save.dat", *c.save);
    PutCloud("Backup_Save.dat", OneProfile("Backup"));
    Restart();
    // The new name marks the profiles as changed; without a change the save would write nothing.
    GetCurrentPlayer()->SetName("New");
    GetCurrentPlayer()->SaveAll();
    EXPECT_EQ(CloudFile("Save.dat"), WriteProfilesFile(OneProfile("New")));
    EXPECT_EQ(CloudFile("Backup_Save.dat"), WriteProfilesFile(OneProfile(c.backupAfter)));
  }
}

TEST_F(Players, ASaveThatCannotBeReadIsNoBackupAndTheNewOneIsStillWritten) {
  // The log has to exist before the start, because the messages are read back from it.
  CreateLog();
  PutCloud("Save.dat", OneProfile("Old"));
  PutCloud("Backup_Save.dat", OneProfile("Backup"));
  // Every read comes one byte short: neither file loads, nor can it be read to be set aside.
  store.Store().ReadShortfall = 1;
  Restart();
  ASSERT_EQ(LoadedNames(), std::vector<std::string>{""});
  EXPECT_NE(GetLogText().find("Profiles file \"Save.dat\" cannot be read (Failed to read cloud "
                              "file \"Save.dat\"); left in place"),
            std::string::npos)
      << GetLogText();
  GetCurrentPlayer()->SetName("New");
  // Making the backup needs the old file's bytes. When they cannot be read that step is skipped
  // with a log line, and the save still goes ahead and replaces the file.
  EXPECT_NO_THROW(SavePlayers());
  EXPECT_FALSE(ArePlayersChanged());
  EXPECT_NE(GetLogText().find("Profiles file \"Save.dat\" cannot be read (Failed to read cloud "
                              "file \"Save.dat\"); no backup is made of it"),
            std::string::npos)
      << GetLogText();
  // The backup keeps the last readable profiles; the new save holds what was played.
  EXPECT_EQ(CloudFile("Backup_Save.dat"), WriteProfilesFile(OneProfile("Backup")));
  store.Store().ReadShortfall = 0;
  Restart();
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"New"});
  // The next save makes the readable file the backup again.
  GetCurrentPlayer()->SetName("Newer");
  SavePlayers();
  Restart();
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Newer"});
  // Replaces the loaded profiles with those of the backup, which is the "New" file that the last
  // save displaced.
  LoadPlayers(skBackup);
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"New"});
}

TEST_F(Players, ARefusedWriteKeepsTheOldFileAndTheChange) {
  for (bool withSave : {true, false}) {
    SCOPED_TRACE(withSave);
    store.Store().Files.clear();
    std::string old = WriteProfilesFile(OneProfile("Old"));
    if (withSave) store.Store().Files["Save.dat"] = old;
    Restart();
    GetCurrentPlayer()->SetName("New");
    store.Store().RefuseWrites = true;
    try {
      SavePlayers();
      ADD_FAILURE() << "a refused save was reported as saved";
    } catch (const std::runtime_error& error) {
      // The backup is written before the save. With an old file in place the first refused write
      // is therefore the backup's, and "Save.dat" is not reached; without one, the first write is
      // the save itself.
      EXPECT_EQ(std::string(error.what()), withSave
                                               ? "Failed to save cloud file \"Backup_Save.dat\"."
                                               : "Failed to save cloud file \"Save.dat\".");
    }
    // The change stays marked after the failure, so a later save tries again. That is also why the
    // shutdown below raises.
    EXPECT_TRUE(ArePlayersChanged());
    EXPECT_EQ(CloudFile("Save.dat"), withSave ? old : "");
    // Shutdown still frees everything when its save raises.
    EXPECT_THROW(FinalizePlayers(), std::runtime_error);
    EXPECT_EQ(GetPlayerCount(), 0);
    EXPECT_EQ(GetCurrentPlayer(), nullptr);
    // Lifted before the next round, which puts its own files in place.
    store.Store().RefuseWrites = false;
  }
}

TEST_F(Players, TheTitlesStateKeepsTheBlockByteForByte) {
  TProfilesDescription file = TwoProfiles();
  file.Profiles[1].StateBlock = std::string("\xF9\xFF\xFF\xFF", 4);  // a negative count
  PutCloud("Save.dat", file);
  // With no factory given, the title's own state class reads and writes the blocks.
  Restart(nullptr);
  ASSERT_EQ(GetPlayerCount(), 2);
  SavePlayers();
  // A negative count holds no events, and is written back as the count of none.
  TProfilesDescription saved = file;
  // Without a block of its own the writer makes one from Bo's events, of which there are none, so
  // it holds just a count of 0.
  saved.Profiles[1].StateBlock.reset();
  EXPECT_EQ(CloudFile("Save.dat"), WriteProfilesFile(saved));

  // Far more records counted than stored: refused before anything is taken.
  file.Profiles[0].StateBlock = std::string("\xFF\xFF\xFF\x0F", 4);
  // Clears the backup left by the save above as well, which would otherwise load in place of the
  // refused file.
  store.Store().Files.clear();
  PutCloud("Save.dat", file);
  Restart(nullptr);
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{""});
  EXPECT_TRUE(InCloud("Save.dat.bad"));
  EXPECT_EQ(StateBytes(GetCurrentPlayer()), WriteEventBlock({}));
}

// Large files go through buffers kept from the load or save before, which still hold the old
// bytes: each load and save must give exactly the new file, whether it shrank or grew.
TEST_F(Players, LargeFilesLoadedAndSavedInTurnHoldOnlyTheirOwnBytes) {
  // Each record carries the file's own value, so bytes left from another file would show. With
  // 50000 events of 32 bytes a profile's records take 1.6 MB, and the file's two profiles 3.2 MB.
  auto large = [](int32_t events, int32_t value) {
    TProfilesDescription file;
    for (int32_t i = 0; i < 2; ++i) {
      file.Profiles.push_back(
          {.Name = "P" + std::to_string(i),
           .Events = std::vector<TEventRecord>(static_cast<size_t>(events), {6, 1, 2, value, i}),
           .Achievements = {value, i}});
    }
    file.CurrentIndex = 2;
    return file;
  };
  PutCloud("Save.dat", large(50000, 1));
  Restart(nullptr);
  std::string previous = CloudFile("Save.dat");
  // Starting from 50000 events, the sizes shrink to 40000, grow to 45000, which is still below the
  // first size, and then grow past it to 90000.
  for (const TProfilesDescription& file : {large(40000, 2), large(45000, 3), large(90000, 4)}) {
    SCOPED_TRACE(file.Profiles[0].Events.size());
    PutCloud("Save.dat", file);
    // Loads over the running profiles instead of restarting them, so that what was kept from the
    // load before is still there.
    LoadPlayers(skStandard);
    ASSERT_EQ(GetPlayerCount(), 2);
    // Compared whole, not printed: the files are megabytes.
    EXPECT_TRUE(StateBytes(PlayerByIndex(1)) == WriteEventBlock(file.Profiles[0].Events));
    EXPECT_EQ(PlayerByIndex(2)->Achievements, file.Profiles[1].Achievements);
    // The save writes the loaded profiles back, and the file it replaces becomes the backup.
    std::string written = WriteProfilesFile(file);
    // Puts the older file back under the profiles just loaded, so the save has a different file to
    // turn into the backup.
    store.Store().Files["Save.dat"] = previous;
    // Marks a change without altering any data; otherwise SavePlayers() would write nothing.
    GetCurrentPlayer()->State->Changed();
    SavePlayers();
    EXPECT_TRUE(CloudFile("Save.dat") == written);
    EXPECT_TRUE(CloudFile("Backup_Save.dat") == previous);
    previous = written;
  }
}

TEST_F(Players, StartFrameAndShutdownOfTheApplicationCarryTheProfiles) {
  PutCloud("Save.dat", With(TwoProfiles(), [](auto& f) { f.Version = 101; }));
  PutCloud("Backup_Save.dat", TwoProfiles());
  // Ada has achievements 26 and 5, named "H1A" and "H5". Only the first is missing from the store,
  // so the first frame should set one name and store once, although Bo is the current profile.
  store.Store().Achieved = {"H5"};
  ASSERT_TRUE(InitializeApplication());
  EXPECT_NE(GetLogText().find("Profiles file \"Save.dat\" cannot be read (Unsupported save data "
                              "version.); moved aside as \"Save.dat.bad\""),
            std::string::npos)
      << GetLogText();
  SetMusicVolume(6);
  // One frame does both jobs: it copies the new music level into the current profile and brings
  // the store's achievements up to date.
  ASSERT_TRUE(UpdateApplication());
  EXPECT_EQ(GetCurrentPlayer()->MusicVolume, 6);
  EXPECT_EQ(store.Store().Achieved, (std::set<std::string>{"H1A", "H5"}));
  EXPECT_EQ(store.Store().StoreStatsCalls, 1);

  // The level changed above is still unsaved, so the shutdown tries to save it. The refusal ends
  // in one message box instead of an exception. It names "Save.dat" because the unreadable file
  // was moved aside, leaving none to back up first.
  store.Store().RefuseWrites = true;
  FinalizeApplication();
  EXPECT_EQ(GetPlayerCount(), 0);
  ASSERT_EQ(system.MessageBoxes.size(), 1u);
  EXPECT_NE(system.MessageBoxes[0].find("Failed to save cloud file \"Save.dat\"."),
            std::string::npos);
}

TEST_F(Players, NamesAreFoundIgnoringCaseButSelectedExactly) {
  TProfilesDescription file;
  file.Profiles = {{.Name = "Ada"}, {.Name = "ada"}};
  PutCloud("Save.dat", file);
  InitializePlayers();
  EXPECT_TRUE(PlayerExists("ADA"));
  EXPECT_FALSE(PlayerExists("Bo"));
  // The steps build on each other. "ada" and "Ada" each match one profile exactly; "ADA" matches
  // neither, although PlayerExists() accepts it, so a third profile is created.
  struct Step {
    const char* name;
    int32_t index;  // of the selected profile
    int32_t count;
  } steps[] = {{"ada", 2, 2}, {"Ada", 1, 2}, {"ADA", 3, 3}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    SelectOrCreatePlayer(step.name);
    EXPECT_EQ(GetCurrentPlayer()->GetIndex(), step.index);
    EXPECT_EQ(GetPlayerCount(), step.count);
  }
}

TEST_F(Players, SelectionMarksAChangeOnlyBetweenTwoProfiles) {
  PutCloud("Save.dat", TwoProfiles());
  InitializePlayers();
  // Clears any mark left by the start, so the first step begins unchanged.
  SavePlayers();
  // Bo is current at first, so selecting 2 changes nothing. Indexes outside the list go to its
  // nearest end: -5 selects the first profile and 7 the last of the two.
  struct Step {
    int32_t select;
    const char* current;
    bool changed;
  } steps[] = {{2, "Bo", false}, {-5, "Ada", true}, {1, "Ada", false}, {7, "Bo", true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.select);
    SelectPlayer(step.select);
    EXPECT_EQ(GetCurrentPlayer()->Name, step.current);
    EXPECT_EQ(ArePlayersChanged(), step.changed);
    // Clears the mark, so the next step reports only its own change.
    SavePlayers();
  }
  GetCurrentPlayer()->SetName("Bo");  // the same name is no rename
  EXPECT_FALSE(ArePlayersChanged());
  GetCurrentPlayer()->SetName("Cy");
  EXPECT_TRUE(ArePlayersChanged());
}

TEST_F(Players, DeletingSelectsTheFirstAndTheLastLeavesAFreshProfile) {
  PutCloud("Save.dat", TwoProfiles());
  InitializePlayers();
  // With nothing left to save, the change found after the deletion can only come from the
  // deletion.
  SavePlayers();
  DeleteCurrentPlayer();
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Ada"});
  EXPECT_EQ(GetCurrentPlayer()->Name, "Ada");
  // Selecting Ada also applies her levels to the channels, which until now had Bo's.
  EXPECT_EQ(GetEffectsVolume(), 3);
  EXPECT_EQ(GetEnvironmentVolume(), 4);
  EXPECT_EQ(GetMusicVolume(), 5);
  EXPECT_TRUE(ArePlayersChanged());

  // Ada was the last profile, but there must be a current one, so an unnamed profile takes her
  // place.
  DeleteCurrentPlayer();
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{""});
  ASSERT_NE(GetCurrentPlayer(), nullptr);
  EXPECT_EQ(GetCurrentPlayer()->MusicVolume, 5);  // takes over the levels in use
  EXPECT_EQ(StateBytes(GetCurrentPlayer()), WriteEventBlock({}));
}

TEST_F(Players, TheCurrentProfileFollowsTheChannelLevelsEachFrame) {
  InitializePlayers();
  UpdatePlayers();
  EXPECT_FALSE(ArePlayersChanged());  // a fresh profile already holds the levels
  // Levels are held within 0 to 10: -3 becomes 0 and 14 becomes 10. The steps add up, so each row
  // also checks that the other two channels kept their levels.
  struct Step {
    void (*set)(int32_t);
    int32_t level;
    int32_t effects, environment, music;
  } steps[] = {{SetEffectsVolume, -3, 0, 10, 7},
               {SetEnvironmentVolume, 14, 0, 10, 7},
               {SetMusicVolume, 2, 0, 10, 2}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.level);
    step.set(step.level);
    UpdatePlayers();
    TPlayer* player = GetCurrentPlayer();
    EXPECT_EQ(player->EffectsVolume, step.effects);
    EXPECT_EQ(player->EnvironmentVolume, step.environment);
    EXPECT_EQ(player->MusicVolume, step.music);
  }
  EXPECT_TRUE(ArePlayersChanged());
  SetChannelVolume(3, 0);  // no such channel
  EXPECT_EQ(GetMusicVolume(), 2);
}

// The memory store, also writing down every achievement query and set.
class TRecordingStore : public TMemoryStore {
 public:
  std::vector<std::string> Queries;
  // Names are noted before the memory store answers, so a set that it refuses is recorded too.
  std::vector<std::string> Sets;

  bool GetAchievement(const std::string& name, bool& achieved) override {
    Queries.push_back(name);
    return TMemoryStore::GetAchievement(name, achieved);
  }
  bool SetAchievement(const std::string& name) override {
    Sets.push_back(name);
    return TMemoryStore::SetAchievement(name);
  }
};

class Achievements : public ::testing::Test {
 protected:
  // Not owned: the host holds the store, and the pointer is good until TearDown() replaces it.
  TRecordingStore* store = nullptr;

  // The plain pointer is taken before the store is moved to the host, and the store is in place
  // before the Steam calls that start on it.
  void SetUp() override {
    ResetApplicationState();
    auto owned = std::make_unique<TRecordingStore>();
    store = owned.get();
    host::SetStore(std::move(owned));
    ASSERT_TRUE(SteamAPI_Init());
    ASSERT_TRUE(InitializeSteamInterfaces());
    SetPlayerStateFactory(CreateTestState);
  }

  // Runs in the reverse order of SetUp(), so the store goes last, after everything that uses it.
  void TearDown() override {
    ResetApplicationState();
    SteamAPI_Shutdown();
    host::SetStore(nullptr);
  }

  // Makes one profile for each inner list, with those achievement ids. The profiles all share one
  // name, since only their ids matter here.
  void Start(const std::vector<std::vector<int32_t>>& earned) {
    TProfilesDescription file;
    for (const auto& ids : earned) file.Profiles.push_back({.Name = "P", .Achievements = ids});
    store->Files["Save.dat"] = WriteProfilesFile(file);
    InitializePlayers();
  }
};

// The hex digits are not padded, so 5 is "H5". A negative id is written as its unsigned 32-bit
// value, which turns -1 into eight F digits.
TEST_F(Achievements, StoreNamesAreHAndUpperCaseHex) {
  std::pair<int32_t, const char*> cases[] = {
      {26, "H1A"}, {5, "H5"}, {0, "H0"}, {255, "HFF"}, {-1, "HFFFFFFFF"}};
  for (auto [id, name] : cases) EXPECT_EQ(GetAchievementStoreName(id), name) << id;
}

TEST_F(Achievements, TheFirstFrameSetsEachMissingNameOnceAndStoresOnce) {
  // The store is asked for to be saved only when at least one set succeeded: not when all names
  // were there already, and not when every set was refused.
  struct Case {
    const char* what;
    std::set<std::string> achieved;
    bool refuse;
    std::vector<std::string> sets;
    int stores;
  } cases[] = {
      {"some missing", {"H7"}, false, {"H3", "H1A"}, 1},
      {"all there", {"H3", "H1A", "H7"}, false, {}, 0},
      {"refused", {}, true, {"H3", "H1A", "H7"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sync runs once after a start, so every case has to start the profiles anew.
    ResetPlayersState();
    SetPlayerStateFactory(CreateTestState);
    store->Queries.clear();
    store->Sets.clear();
    store->StoreStatsCalls = 0;
    store->Achieved = c.achieved;
    store->RefuseSetAchievement = c.refuse;
    // The ids of both profiles are merged in the order they first appear: 3 and 26 from the first,
    // then only 7 from the second. Each name is therefore queried once.
    Start({{3, 26}, {3, 7, 26}});
    UpdatePlayers();
    UpdatePlayers();  // only the first frame syncs
    EXPECT_EQ(store->Queries, (std::vector<std::string>{"H3", "H1A", "H7"}));
    EXPECT_EQ(store->Sets, c.sets);
    EXPECT_EQ(store->StoreStatsCalls, c.stores);
  }
}

TEST_F(Achievements, AddingRecordsTheIdWhateverTheStoreSays) {
  struct Case {
    const char* what;
    bool achieved;
    bool refuse;
    size_t sets;
    int stores;
  } cases[] = {
      {"new", false, false, 1, 1},
      {"already in the store", true, false, 0, 0},
      {"refused", false, true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetPlayersState();
    SetPlayerStateFactory(CreateTestState);
    store->Sets.clear();
    store->StoreStatsCalls = 0;
    store->Achieved = c.achieved ? std::set<std::string>{"H1A"} : std::set<std::string>{};
    store->RefuseSetAchievement = c.refuse;
    // No frame is run after this start, so id 5 is not synced and the counts below belong to
    // AddAchievement() alone.
    Start({{5}});
    // Clears the changed mark, so the check below shows that adding the achievement sets it.
    SavePlayers();
    TPlayer* player = GetCurrentPlayer();
    EXPECT_FALSE(player->HasAchievement(26));
    player->AddAchievement(26);
    EXPECT_TRUE(player->HasAchievement(26));
    EXPECT_EQ(player->Achievements, (std::vector<int32_t>{5, 26}));
    EXPECT_TRUE(ArePlayersChanged());
    EXPECT_EQ(store->Sets.size(), c.sets);
    EXPECT_EQ(store->StoreStatsCalls, c.stores);
    // The depth is back at 0 whichever way the store answered.
    EXPECT_EQ(GetExecutionTrackDepth(), 0);
  }
}

// A process killed at any moment of a save leaves files that load, holding the profiles of the
// save before or of the one under way.
constexpr int32_t CrashProfiles = 3;
// Three profiles of 1000 records at 32 bytes make each generation's file about 96,000 bytes long.
constexpr int32_t CrashEvents = 1000;

// The generation is part of every profile's name, as in "P1-G0", so a file that mixes two saves
// can be told from a whole one.
TProfilesDescription Generation(int32_t generation) {
  TProfilesDescription file;
  for (int32_t i = 1; i <= CrashProfiles; ++i) {
    file.Profiles.push_back({.Name = "P" + std::to_string(i) + "-G" + std::to_string(generation),
                             .Events = std::vector<TEventRecord>(CrashEvents, {1, 2, 3, 4, i})});
  }
  return file;
}

// The generation all loaded profiles share; -1 when they are not one whole generation.
int32_t LoadedGeneration() {
  // Checked first because the names are parsed next: a lone fresh profile has no number in its
  // name, and std::stoi() would throw on it.
  if (GetPlayerCount() != CrashProfiles) return -1;
  std::string first = PlayerByIndex(1)->Name;
  // In "P1-G12" the mark is at position 2, so the number starts at position 4 and gives 12.
  int32_t generation = std::stoi(first.substr(first.find("-G") + 2));
  for (int32_t i = 1; i <= CrashProfiles; ++i) {
    TPlayer* player = PlayerByIndex(i);
    if (player->Name != "P" + std::to_string(i) + "-G" + std::to_string(generation) ||
        static_cast<TTestState&>(*player->State).Records.size() != CrashEvents)
      return -1;
  }
  return generation;
}

// Loads the file that the kind selects and drops the profiles again without saving, so looking at
// the files does not add a save between two kills.
int32_t LoadGeneration(TSaveKind kind) {
  ResetPlayersState();
  SetPlayerStateFactory(CreateTestState);
  InitializePlayers();  // makes the container; the load below replaces what it read
  LoadPlayers(kind);
  int32_t generation = LoadedGeneration();
  ResetPlayersState();
  return generation;
}

// The child: saves one generation after the other and reports each finished save.
[[noreturn]] void SaveGenerations(int reportFd) {
  SetPlayerStateFactory(CreateTestState);
  InitializePlayers();
  // Continues from the generation that survived the last kill. The loop has no end; the child runs
  // until it is killed or its report fails.
  for (int32_t generation = LoadedGeneration() + 1;; ++generation) {
    for (int32_t i = 1; i <= CrashProfiles; ++i)
      PlayerByIndex(i)->SetName("P" + std::to_string(i) + "-G" + std::to_string(generation));
    SavePlayers();
    // Sent only after SavePlayers() has returned, so a reported generation is always a finished
    // save. _exit() ends the child without running the exit handlers it inherited from the test
    // process.
    if (write(reportFd, &generation, sizeof generation) != sizeof generation) _exit(1);
  }
}

TEST(PlayersCrash, AKilledSaveLeavesTheOldOrTheNewProfiles) {
  TTempFolder folder;
  ResetApplicationState();
  // A store on disk is needed here: the child's memory is its own, and only files outlive it for
  // the parent to load.
  host::SetStore(host::CreateLocalStore(folder.Path()));
  ASSERT_TRUE(SteamAPI_Init());
  ASSERT_TRUE(InitializeSteamInterfaces());
  ASSERT_TRUE(
      host::WriteWholeFile(folder.File("Cloud/Save.dat"), WriteProfilesFile(Generation(0))));
  // The fixed seed gives the same delays in every run, though the point each one hits in a save
  // still depends on scheduling.
  std::mt19937 random(20240611);
  int32_t saved = 0;
  for (int kill = 0; kill < 6; ++kill) {
    SCOPED_TRACE(kill);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ends[0]);
      SaveGenerations(ends[1]);
    }
    // The parent must give up its copy of the writing end. Otherwise, if the child died early, the
    // read below would wait forever instead of reporting the end of the pipe.
    close(ends[1]);
    // Once the child saves, it is killed at a random moment of a later save.
    int32_t reported = saved;
    // Waits for the first finished save. It is false when the child ends without reporting one.
    bool running = read(ends[0], &reported, sizeof reported) == sizeof reported;
    if (running) std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
    ::kill(child, SIGKILL);
    int status = 0;
    // After this the child is gone and can no longer touch the files that are about to be loaded.
    waitpid(child, &status, 0);
    // Checked only after the kill and the wait, so a failure here leaves no child running.
    ASSERT_TRUE(running) << "the child never saved";
    saved = reported;
    // Reports sent before the kill are still in the pipe. They are read to the last one, so
    // "saved" ends as the newest save known to be finished.
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    while (read(ends[0], &reported, sizeof reported) == sizeof reported) saved = reported;
    close(ends[0]);

    // The kill may fall after the new file is in place but before its report, so after a last
    // report of 7 both 7 and 8 are right.
    int32_t generation = LoadGeneration(skStandard);
    EXPECT_TRUE(generation == saved || generation == saved + 1)
        << "loaded " << generation << " after save " << saved;
    // The backup is written first. A kill between the two writes leaves both files at the same
    // generation; otherwise the backup is one behind.
    int32_t backup = LoadGeneration(skBackup);
    EXPECT_TRUE(backup == generation || backup == generation - 1) << "backup " << backup;
    // Neither load found "Save.dat" unreadable, so no kill left it half written.
    EXPECT_FALSE(host::FileExists(folder.File("Cloud/Save.dat.bad")));
  }
  ResetApplicationState();
  SteamAPI_Shutdown();
  host::SetStore(nullptr);
}

}  // namespace
