/*
 * Exercises the local store against real files in a temporary folder, along with the checks for
 * bare file names and locale strings. The tests write through the store and look at the disk, or
 * plant files and folders first and see how Init and later calls react. Cloud files reach the disk
 * with each write, while achievements stay in memory until StoreStats. A second store on the same
 * folder stands in for the next run of the program.
 */
#include "host/HostStore.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "host/HostSystem.h"
#include "tests/support/Fakes.h"

namespace {

using testing_support::ReadFileOrEmpty;
using testing_support::TTempFolder;

using testing_support::TEnvironment;

TEST(HostStoreNamesTest, BareFileNames) {
  // Only the exact names . and .. are special, so three dots pass. The last name is built with its
  // length, since its zero byte would otherwise cut it to a plain, acceptable a.
  const std::pair<std::string, bool> cases[] = {
      {"Save.dat", true},
      {"StartWindowed.flg", true},
      {".hidden", true},
      {"...", true},
      {"", false},
      {".", false},
      {"..", false},
      {"a/b", false},
      {"/abs", false},
      {"dir/", false},
      {std::string("a\0b", 3), false},
  };
  for (const auto& [name, bare] : cases) {
    EXPECT_EQ(host::IsBareFileName(name), bare) << name;
  }
}

TEST(HostStoreNamesTest, LanguageFromLocale) {
  // The language part is compared as a whole and without regard to case: DE_at gives german, but
  // dex does not match de. Unknown locales fall back to english.
  const std::pair<const char*, const char*> cases[] = {
      {"de_DE.UTF-8", "german"},
      {"de", "german"},
      {"DE_at", "german"},
      {"fr_FR@euro", "french"},
      {"ja_JP.eucJP", "japanese"},
      {"ko_KR", "koreana"},
      {"zh_CN.UTF-8", "schinese"},
      {"pt_BR", "portuguese"},
      {"nb_NO", "norwegian"},
      {"no", "norwegian"},
      {"uk_UA", "ukrainian"},
      {"en_GB", "english"},
      {"C", "english"},
      {"POSIX", "english"},
      {"C.UTF-8", "english"},
      {"", "english"},
      {"xx_YY", "english"},
      {"dex", "english"},
  };
  for (const auto& [locale, language] : cases) {
    EXPECT_EQ(host::LanguageFromLocale(locale), language) << locale;
  }
}

// Gives each test a folder of its own. The store path below it does not exist at first, so Init
// has to build it level by level, and several stores made in one test share the same files.
class LocalStoreTest : public testing::Test {
 protected:
  std::unique_ptr<host::TStore> MakeStore() {
    auto store = host::CreateLocalStore(folder.File("Vendor/Game/"));
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns the store.
    EXPECT_TRUE(store->Init());
    return store;
  }
  std::string Cloud(const std::string& name) const {
    return folder.File("Vendor/Game/Cloud/") + name;
  }

  TTempFolder folder;
};

TEST_F(LocalStoreTest, InitMakesBothFoldersAndOffersTheFourInterfaces) {
  auto store = MakeStore();
  EXPECT_TRUE(host::FolderExists(Cloud("")));
  EXPECT_NE(store->GetPipe(), 0);
  for (const char* version : {host::StoreClientVersion, host::StoreAppsVersion,
                              host::StoreRemoteStorageVersion, host::StoreUserStatsVersion}) {
    EXPECT_TRUE(store->GetInterface(version)) << version;
  }
  EXPECT_FALSE(store->GetInterface("SteamClient016"));
  EXPECT_FALSE(store->GetInterface(""));
  store->RunCallbacks();
  store->Shutdown();
  store->Shutdown();
}

TEST_F(LocalStoreTest, InitFailsWhenTheCloudFolderCannotBeMade) {
  ASSERT_TRUE(host::CreateFolder(folder.File("Blocked")));
  ASSERT_TRUE(host::WriteWholeFile(folder.File("Blocked/Cloud"), "a file in the way"));
  auto store = host::CreateLocalStore(folder.File("Blocked/"));
  EXPECT_FALSE(store->Init());
  // The user is told which folder and why.
  EXPECT_EQ(store->GetInitFailure(),
            "Cannot create folder \"" + folder.File("Blocked/Cloud") + "\": Not a directory");
  store->Shutdown();

  // A level further up in the way is the one named.
  ASSERT_TRUE(host::WriteWholeFile(folder.File("Vendor"), "a file in the way"));
  auto deeper = host::CreateLocalStore(folder.File("Vendor/Game/"));
  EXPECT_FALSE(deeper->Init());
  EXPECT_EQ(deeper->GetInitFailure(),
            "Cannot create folder \"" + folder.File("Vendor") + "\": Not a directory");
  ASSERT_TRUE(host::DeleteFile(folder.File("Vendor")));
  // The same store object can try again once the file is gone, and a successful Init clears the
  // earlier failure text.
  EXPECT_TRUE(deeper->Init());
  EXPECT_EQ(deeper->GetInitFailure(), "");
}

// A write killed between its temporary file and the rename leaves "<name>.tmp-<pid>" behind.
TEST_F(LocalStoreTest, InitRemovesTemporaryFilesOfProcessesThatNoLongerRun) {
  // A child that has ended and been waited for names no process any more.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  ASSERT_EQ(waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child);
  const std::string alive = std::to_string(getppid());  // another instance, mid-write
  // A file is removed when a name precedes .tmp- and a positive decimal pid follows that is dead
  // or our own. A missing name, a missing number, trailing letters and pid 0 all break that
  // pattern, so those files stay.
  const struct {
    std::string File;
    bool Kept;
  } cases[] = {
      {"Cloud/Save.dat.tmp-" + dead, false},
      {"Cloud/StartLanguage.str.tmp-" + dead, false},
      {"Achievements.txt.tmp-" + dead, false},
      {"Cloud/Save.dat.tmp-" + std::to_string(getpid()), false},  // an earlier us
      {"Cloud/Save.dat.tmp-" + alive, true},
      {"Cloud/Save.dat", true},
      {"Cloud/Notes.tmp-", true},
      {"Cloud/Notes.tmp-12x", true},
      {"Cloud/.tmp-" + dead, true},
      {"Cloud/Save.dat.tmp-0", true},
  };
  ASSERT_TRUE(host::CreateFolders(Cloud("")));
  for (const auto& c : cases)
    ASSERT_TRUE(host::WriteWholeFile(folder.File("Vendor/Game/" + c.File), "x")) << c.File;
  auto store = MakeStore();
  for (const auto& c : cases)
    EXPECT_EQ(host::FileExists(folder.File("Vendor/Game/" + c.File)), c.Kept) << c.File;
}

TEST_F(LocalStoreTest, LanguageComesFromTheFirstLocaleVariableSet) {
  struct TCase {
    const char* All;  // nullptr: unset
    const char* Messages;
    const char* Lang;
    const char* Expected;
  };
  // LC_ALL wins over LC_MESSAGES, which wins over LANG; an empty value counts as unset, so the
  // second row gives french.
  const TCase cases[] = {
      {"de_DE.UTF-8", "fr_FR", "es_ES", "german"},
      {"", "fr_FR", "es_ES", "french"},
      {nullptr, nullptr, "pl_PL.UTF-8", "polish"},
      {nullptr, nullptr, nullptr, "english"},
  };
  // One store serves all rows and is created before the variables change, so the language has to
  // be read at each call. Init is not needed for it.
  auto store = host::CreateLocalStore(folder.Path());
  for (const TCase& c : cases) {
    TEnvironment env;
    env.Set("LC_ALL", c.All);
    env.Set("LC_MESSAGES", c.Messages);
    env.Set("LANG", c.Lang);
    EXPECT_EQ(store->GetCurrentGameLanguage(), c.Expected);
  }
}

TEST_F(LocalStoreTest, CloudFileRoundTrip) {
  auto store = MakeStore();
  // The length 13 is 7 + 1 + 4 + 1 and must be given, as a plain C string would end at the zero
  // byte.
  const std::string content("profile\0data\n", 13);
  EXPECT_FALSE(store->FileExists("Save.dat"));
  EXPECT_EQ(store->GetFileSize("Save.dat"), 0);

  ASSERT_TRUE(store->FileWrite("Save.dat", content.data(), static_cast<int32_t>(content.size())));
  EXPECT_EQ(ReadFileOrEmpty(Cloud("Save.dat")), content);
  EXPECT_TRUE(store->FileExists("Save.dat"));
  ASSERT_EQ(store->GetFileSize("Save.dat"), 13);

  // FileRead returns the number of bytes copied, the smaller of file size and buffer size: 13 into
  // 20, then 4 into 4.
  std::string whole(20, '#');
  EXPECT_EQ(store->FileRead("Save.dat", whole.data(), 20), 13);
  EXPECT_EQ(whole.substr(0, 13), content);
  std::string part(4, '#');
  EXPECT_EQ(store->FileRead("Save.dat", part.data(), 4), 4);
  EXPECT_EQ(part, "prof");
  EXPECT_EQ(store->FileRead("Missing.dat", whole.data(), 20), 0);

  EXPECT_TRUE(store->FileDelete("Save.dat"));
  EXPECT_FALSE(store->FileExists("Save.dat"));
  EXPECT_FALSE(store->FileDelete("Save.dat"));
}

TEST_F(LocalStoreTest, NamesThatAreNotBareAreRefused) {
  auto store = MakeStore();
  // Real files are placed where the first two names lead, so a refusal cannot be mistaken for a
  // missing file, and the contents checked at the end show that nothing was written or deleted
  // through them.
  ASSERT_TRUE(host::WriteWholeFile(folder.File("Vendor/Game/Outside.dat"), "outside"));
  ASSERT_TRUE(host::CreateFolder(Cloud("Sub")));
  ASSERT_TRUE(host::WriteWholeFile(Cloud("Sub/Inner.dat"), "inner"));
  char buffer[8] = {};
  for (const char* name : {"../Outside.dat", "Sub/Inner.dat", "", ".", ".."}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(store->FileExists(name));
    EXPECT_EQ(store->GetFileSize(name), 0);
    EXPECT_EQ(store->FileRead(name, buffer, sizeof buffer), 0);
    EXPECT_FALSE(store->FileWrite(name, "x", 1));
    EXPECT_FALSE(store->FileDelete(name));
  }
  EXPECT_EQ(ReadFileOrEmpty(folder.File("Vendor/Game/Outside.dat")), "outside");
  EXPECT_EQ(ReadFileOrEmpty(Cloud("Sub/Inner.dat")), "inner");
}

TEST_F(LocalStoreTest, RefusedWriteKeepsTheOldFile) {
  auto store = MakeStore();
  ASSERT_TRUE(store->FileWrite("Save.dat", "old", 3));
  // A folder where the temporary file must go: root ignores permissions, but not this.
  ASSERT_TRUE(host::CreateFolder(Cloud("Save.dat.tmp-" + std::to_string(getpid()))));
  // The store writes to the temporary name first, so a failure there comes before the old file is
  // touched.
  EXPECT_FALSE(store->FileWrite("Save.dat", "new", 3));
  EXPECT_EQ(ReadFileOrEmpty(Cloud("Save.dat")), "old");

  // A folder under the name itself is not replaced either.
  ASSERT_TRUE(host::CreateFolder(Cloud("Folder")));
  EXPECT_FALSE(store->FileWrite("Folder", "new", 3));
  EXPECT_TRUE(host::FolderExists(Cloud("Folder")));
  EXPECT_FALSE(store->FileExists("Folder"));
  EXPECT_EQ(store->GetFileSize("Folder"), 0);
}

TEST_F(LocalStoreTest, AchievementsPersistOnlyAfterStoreStats) {
  auto first = MakeStore();
  EXPECT_TRUE(first->RequestCurrentStats());
  EXPECT_TRUE(first->SetAchievement("B_Second"));
  EXPECT_TRUE(first->SetAchievement("A_First"));
  // The file keeps one achievement per line, so a name with a line break would read back as two.
  EXPECT_FALSE(first->SetAchievement("Two\nLines"));
  bool achieved = false;
  EXPECT_TRUE(first->GetAchievement("A_First", achieved));
  EXPECT_TRUE(achieved);

  auto beforeStore = MakeStore();
  // The variable is still true from the first store; the call succeeds and has to overwrite it
  // with false, because nothing has reached the disk yet.
  EXPECT_TRUE(beforeStore->GetAchievement("A_First", achieved));
  EXPECT_FALSE(achieved);

  ASSERT_TRUE(first->StoreStats());
  // Names come out sorted, not in the order they were set.
  EXPECT_EQ(ReadFileOrEmpty(folder.File("Vendor/Game/Achievements.txt")), "A_First\nB_Second\n");
  auto afterStore = MakeStore();
  for (const char* name : {"A_First", "B_Second"}) {
    EXPECT_TRUE(afterStore->GetAchievement(name, achieved));
    EXPECT_TRUE(achieved) << name;
  }
  EXPECT_TRUE(afterStore->GetAchievement("Unknown", achieved));
  EXPECT_FALSE(achieved);
}

TEST(HostStoreTest, StoreInUse) {
  TTempFolder folder;
  host::SetStore(nullptr);
  EXPECT_FALSE(host::HasStore());
  EXPECT_THROW(host::Store(), std::logic_error);

  auto store = host::CreateLocalStore(folder.Path());
  // The address is taken before the move empties the pointer, to show that the very same object is
  // installed.
  host::TStore* raw = store.get();
  host::SetStore(std::move(store));
  EXPECT_TRUE(host::HasStore());
  EXPECT_EQ(&host::Store(), raw);
  host::SetStore(nullptr);
  EXPECT_FALSE(host::HasStore());
}

}  // namespace
