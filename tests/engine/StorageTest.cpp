// Folders, the version file, string and flag files, cloud streams, copying, listing, and the
// refusal of names that would leave their folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <stdexcept>

#include "engine/EngineStorage.h"
#include "engine/platform/Application.h"
#include "tests/support/StorageFixture.h"

using namespace testing_support;

namespace {

// The tests run the storage layer against a temporary program folder and an in-memory cloud store.
// Most prepare files, call StartStorage and then work through folder identifiers, while the
// results are checked behind the layer's back, on disk or in the store's file map. The store also
// counts writes and can be told to refuse them, misstate sizes or deliver too few bytes. The
// English language added here gives the language folder a path once storage has started.
class Storage : public StorageTest {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    AddLanguage("english");
  }
};

// The whole content must be four bytes long: "1.05" gives major "1" and minor "05", while a
// trailing line break already spoils it. A bad or absent file yields question marks but does not
// stop the start.
TEST_F(Storage, VersionFileNeedsExactlyDigitDotDigitDigit) {
  struct Case {
    const char* content;  // nullptr: no file
    const char* major;
    const char* minor;
  } cases[] = {
      {"1.05", "1", "05"},   {"1.5", "?", "??"},  {"10.05", "?", "??"},
      {"1.05\n", "?", "??"}, {"a.bc", "?", "??"}, {nullptr, "?", "??"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content ? c.content : "(none)");
    // Storage is started once per case, so the state of the previous case, including its version,
    // has to be dropped first.
    ResetStorageState();
    host::DeleteFile(Program("Version.str"));
    if (c.content) WriteProgramFile("Version.str", c.content);
    StartStorage();
    EXPECT_EQ(VersionMajor, c.major);
    EXPECT_EQ(VersionMinor, c.minor);
    EXPECT_TRUE(IsStorageReady());
  }
}

TEST_F(Storage, FoldersComeFromTheProgramAndTheUsersDataFolder) {
  StartStorage();
  EXPECT_EQ(GetFolderPath(folderMain), Program(""));
  // The main and command folders share one path. The copy test relies on this to make a file its
  // own target.
  EXPECT_EQ(GetFolderPath(folderCommand), Program(""));
  EXPECT_EQ(GetFolderPath(folderBranding), Program("Branding/"));
  EXPECT_EQ(GetFolderPath(folderImplicitLanguage), Program("Language/"));
  EXPECT_EQ(GetFolderPath(folderOrdinary), Program("Ordinary/"));
  EXPECT_EQ(GetFolderPath(folderLanguage), Program("Languages/english/"));
  EXPECT_EQ(GetFolderPath(folderAppData), folder.File("data/Brindlewick/Quillmoor/"));
  EXPECT_TRUE(host::FolderExists(GetFolderPath(folderAppData)));
  EXPECT_EQ(GetSettingsFolder(), folderCloud);
  // Cloud files have no directory part, so the path is just the name and its extension. The same
  // string is the key in the store's file map.
  EXPECT_EQ(BuildFilePath(folderCloud, "Save", extData), "Save.dat");
}

TEST_F(Storage, MainFolderFallsBackToArgumentZeroThenFails) {
  // With no executable path, the folder part of argument zero is used instead.
  system.ExecutablePath.clear();
  SetCommandLineArguments({Program("quillmoor")});
  InitializeStorage();
  EXPECT_EQ(GetFolderPath(folderMain), Program(""));

  // The first start succeeded, so its state must go before the failing start can be observed.
  ResetStorageState();
  SetCommandLineArguments({});
  try {
    InitializeStorage();
    FAIL() << "started without a main folder";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Failed to get main folder");
  }
  // A failed start must not leave storage marked as ready.
  EXPECT_FALSE(IsStorageReady());
}

TEST_F(Storage, StringFilesAreWrittenOnlyWhenTheyChange) {
  StartStorage();
  int writes = store.Store().WriteCalls;
  WriteStringFile(folderCloud, "Note", "abc");
  EXPECT_EQ(CloudFile("Note.str"), "abc");
  // The same value again must not reach the store at all.
  store.Store().RefuseWrites = true;
  WriteStringFile(folderCloud, "Note", "abc");
  EXPECT_EQ(store.Store().WriteCalls, writes + 1);
  EXPECT_EQ(ReadStringFile(folderCloud, "Note"), "abc");

  // Writing an empty string removes the file. Refusal is still switched on here, so this has to go
  // through a deletion and not through a write of zero bytes.
  WriteStringFile(folderCloud, "Note", "");
  EXPECT_FALSE(FileExistsIn(folderCloud, "Note", extString));
  EXPECT_EQ(ReadStringFile(folderCloud, "Note"), "");
  // An absent string file reads as empty, the same result as after writing an empty string, so
  // callers cannot tell the two apart.
  EXPECT_EQ(ReadStringFile(folderMain, "Missing"), "");
}

TEST_F(Storage, FlagFileIsOneByteAndAnExistingOneIsLeftAlone) {
  StartStorage();
  SetFlagFile(folderCloud, "StartWindowed", true);
  EXPECT_EQ(CloudFile("StartWindowed.flg"), std::string(1, '\x01'));
  // The content is planted straight in the store. It surviving the next call shows that the flag
  // is the file's existence, not its byte.
  store.Store().Files["StartWindowed.flg"] = "kept";
  SetFlagFile(folderCloud, "StartWindowed", true);
  EXPECT_EQ(CloudFile("StartWindowed.flg"), "kept");
  SetFlagFile(folderCloud, "StartWindowed", false);
  EXPECT_FALSE(FileExistsIn(folderCloud, "StartWindowed", extFlag));

  // The same rule is checked on a disk folder, which takes another route than the cloud.
  SetFlagFile(folderAppData, "Marker", true);
  EXPECT_EQ(ReadFileOrEmpty(GetFolderPath(folderAppData) + "Marker.flg"), std::string(1, '\x01'));
}

TEST_F(Storage, CloudReadOfAMissingOrMisreportedFileFails) {
  StartStorage();
  // Turns the outcome of an action into text, so that the exact message can be compared and a
  // missing exception shows up as a mismatch.
  auto message = [](auto action) {
    try {
      action();
    } catch (const std::runtime_error& error) {
      return std::string(error.what());
    }
    return std::string("(no failure)");
  };
  EXPECT_EQ(message([] { OpenFileRead(folderCloud, "Save", extData); }),
            "Cloud file \"Save.dat\" not found");

  store.Store().Files["Save.dat"] = "0123456789";
  EXPECT_EQ(ReadTextFile(folderCloud, "Save", extData), "0123456789");
  for (auto fault : {&TMemoryStore::SizeError, &TMemoryStore::ReadShortfall}) {
    // Both faults are cleared first so that each round tests one alone. A size error of 4 makes
    // the ten-byte file claim 14 bytes; a shortfall of 3 delivers only 7 of the 10.
    store.Store().SizeError = store.Store().ReadShortfall = 0;
    store.Store().*fault = fault == &TMemoryStore::SizeError ? 4 : 3;
    EXPECT_EQ(message([] { ReadTextFile(folderCloud, "Save", extData); }),
              "Failed to read cloud file \"Save.dat\"");
  }
  store.Store().ReadShortfall = 0;
  // Ten bytes minus 20 gives a size of -10. It must be refused before it is used as a length.
  store.Store().SizeError = -20;  // a negative size
  EXPECT_EQ(message([] { OpenFileRead(folderCloud, "Save", extData); }),
            "Failed to read cloud file \"Save.dat\"");
}

TEST_F(Storage, CloudWriteReplacesTheFileOnlyWhenCommitted) {
  StartStorage();
  store.Store().Files["Save.dat"] = "old";
  {
    // Written bytes stay in the stream until Commit hands them to the store. Destroying the stream
    // discards them.
    auto stream = OpenFileWrite(folderCloud, "Save", extData);
    stream->Write("new", 3);
    // Dropped without a commit: the old file stays.
  }
  EXPECT_EQ(CloudFile("Save.dat"), "old");
  {
    auto stream = OpenFileWrite(folderCloud, "Save", extData);
    stream->Commit();  // empty: the old file stays
  }
  EXPECT_EQ(CloudFile("Save.dat"), "old");

  auto stream = OpenFileWrite(folderCloud, "Save", extData);
  stream->Write("newer", 5);
  store.Store().RefuseWrites = true;
  try {
    stream->Commit();
    FAIL() << "a refused write was reported as saved";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Failed to save cloud file \"Save.dat\".");
  }
  EXPECT_EQ(CloudFile("Save.dat"), "old");
  store.Store().RefuseWrites = false;
  // The same stream is committed a second time without writing again. A refused commit must
  // therefore keep its bytes, so that the caller can retry.
  stream->Commit();
  EXPECT_EQ(CloudFile("Save.dat"), "newer");
}

TEST_F(Storage, MemoryStreamsWriteOverAndPastTheirEnd) {
  TMemoryStream stream;
  stream.Write("abcdef", 6);
  stream.SetPosition(4);
  stream.Write("XYZ", 3);  // two bytes over the old ones, one appended
  stream.SetPosition(9);
  stream.Write("!", 1);  // a gap of zeros up to the position
  // Writing three bytes at position 4 makes the length 7. The write at 9 then leaves positions 7
  // and 8 as zeros and ends at length 10. The explicit length is needed because the expected text
  // contains those zeros.
  EXPECT_EQ(stream.Memory, std::string("abcdXYZ\0\0!", 10));
  stream.SetPosition(2);
  std::string bytes = "old";
  stream.ReadString(bytes, 3);
  EXPECT_EQ(bytes, "cdX");
  // Reading zero bytes clears the target string rather than leaving the "cdX" of the earlier read
  // in it.
  stream.ReadString(bytes, 0);
  EXPECT_EQ(bytes, "");
  // Position 5 of 10 leaves five bytes, so asking for six must throw. The position may not move on
  // failure, which the next check confirms.
  EXPECT_THROW(stream.ReadString(bytes, 6), std::runtime_error);
  EXPECT_EQ(stream.GetPosition(), 5);
}

// Large cloud buffers are kept from one stream for the next with their old bytes in them:
// neither a read nor a write may ever show those.
TEST_F(Storage, LargeCloudFilesReadAndWrittenAgainHoldOnlyTheirOwnBytes) {
  StartStorage();
  auto file = [](size_t size, char fill) { return std::string(size, fill) + "end"; };
  const size_t MiB = size_t{1} << 20;
  // A reference into the store's file map, so each assignment below changes the cloud file itself.
  std::string& stored = store.Store().Files["Big.dat"];
  stored = file(3 * MiB, 'a');
  // The stream is a temporary and is gone at the end of this statement, which leaves its buffer,
  // full of 'a' bytes, for the next one.
  EXPECT_EQ(OpenFileRead(folderCloud, "Big", extData)->GetSize(), 3 * MiB + 3);
  // Smaller and larger than the kept buffer.
  for (const std::string& content : {file(2 * MiB, 'b'), file(3 * MiB + 100, 'c')}) {
    stored = content;
    auto stream = OpenFileRead(folderCloud, "Big", extData);
    std::string bytes;
    stream->ReadString(bytes, stream->GetSize());
    // Compared as a plain condition because EXPECT_EQ would print megabytes of text on a failure.
    EXPECT_TRUE(bytes == content);
  }
  // A short read fails also into a buffer that held more than the file.
  stored = file(2 * MiB, 'd');
  store.Store().ReadShortfall = 1;
  EXPECT_THROW(OpenFileRead(folderCloud, "Big", extData), std::runtime_error);
  store.Store().ReadShortfall = 0;
  // A rewrite starts empty, whatever the buffer it was given held.
  auto writer = OpenFileWrite(folderCloud, "Big", extData);
  writer->Write("small", 5);
  writer->Commit();
  // The size check matters most: old bytes left in the buffer would show up behind "small".
  EXPECT_EQ(CloudFile("Big.dat").size(), 5u);
  EXPECT_EQ(CloudFile("Big.dat").substr(0, 5), "small");
}

TEST_F(Storage, CopyBetweenFolders) {
  StartStorage();
  std::string payload = "profile\0data" + std::string(20000, 'x');
  ASSERT_TRUE(host::WriteWholeFile(GetFolderPath(folderAppData) + "Save.dat", payload));
  EXPECT_TRUE(CopyFileBetween(folderAppData, "Save", extData, folderCloud, "Save"));
  EXPECT_EQ(CloudFile("Save.dat"), payload);

  int writes = store.Store().WriteCalls;
  // A copy onto itself and a copy of an absent source both return false. The unchanged write count
  // shows that neither reached the store.
  EXPECT_FALSE(CopyFileBetween(folderCloud, "Save", extData, folderCloud, "Save"));
  EXPECT_FALSE(CopyFileBetween(folderCloud, "Missing", extData, folderCloud, "Other"));
  EXPECT_EQ(store.Store().WriteCalls, writes);

  EXPECT_TRUE(CopyFileBetween(folderCloud, "Save", extData, folderCloud, "Backup_Save"));
  EXPECT_EQ(CloudFile("Backup_Save.dat"), payload);
  // Two folders with one path: the source must survive being its own target.
  EXPECT_TRUE(CopyFileBetween(folderCloud, "Save", extData, folderMain, "Save"));
  // Both folder identifiers lead to the same file on disk. Opening the target for writing before
  // noticing this could empty the source, yet the call still has to report success.
  EXPECT_TRUE(CopyFileBetween(folderMain, "Save", extData, folderCommand, "Save"));
  EXPECT_EQ(ReadTextFile(folderMain, "Save", extData), payload);
}

TEST_F(Storage, FileStreamsReadAndWriteAtTheirPosition) {
  StartStorage();
  auto writer = OpenFileWrite(folderAppData, "Data", extData);
  writer->Write("abcdef", 6);
  writer->SetPosition(2);
  writer->Write("XY", 2);
  writer->Commit();
  auto reader = OpenFileRead(folderAppData, "Data", extData);
  // Writing "XY" at position 2 replaces two bytes in the middle, so the size stays 6 and the tail
  // "ef" remains.
  EXPECT_EQ(reader->GetSize(), 6);
  char bytes[6] = {};
  reader->ReadBuffer(bytes, 6);
  EXPECT_EQ(std::string(bytes, 6), "abXYef");
  EXPECT_EQ(reader->GetBytesLeft(), 0);
  // A read past the end throws instead of returning fewer bytes, so callers need not check a
  // count.
  EXPECT_THROW(reader->ReadBuffer(bytes, 1), std::runtime_error);
  EXPECT_THROW(OpenFileRead(folderAppData, "Missing", extData), std::runtime_error);
}

TEST_F(Storage, ListingGivesEachPlainFileOnceAndNothingForTheCloud) {
  // The names cover the listing's rules: extensions match in either case, "a.b.png" splits at its
  // last dot, and a name without an extension is listed as unknown. Names with a space or a
  // leading dot are left out, as is the directory, even though it ends in ".jpg".
  for (const char* file :
       {"Logo.JPG", "second.jpg", "readme", "a.b.png", "with space.png", ".hidden", "notes.TXT"})
    WriteProgramFile(std::string("Branding/") + file, "x");
  host::CreateFolders(Program("Branding/sub.jpg"));
  StartStorage();

  std::set<std::pair<std::string, TExtension>> listed;
  std::string name;
  TExtension ext = extUnknown;
  int calls = 0;
  while (FindNextFileIn(folderBranding, name, ext) && ++calls < 20) listed.insert({name, ext});
  EndFindFile();
  std::set<std::pair<std::string, TExtension>> expected = {{"Logo", extTextureJPG},
                                                           {"second", extTextureJPG},
                                                           {"readme", extUnknown},
                                                           {"a.b", extTexturePNG},
                                                           {"notes", extTextPlain}};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(calls, 5);
  EXPECT_FALSE(FindNextFileIn(folderCloud, name, ext));
  // Extensions are recognised whatever their case, and one that is not known gives extUnknown
  // rather than an error.
  EXPECT_EQ(ExtensionFromText(".EMT"), extEffect);
  EXPECT_EQ(ExtensionFromText(".bmp"), extUnknown);
}

TEST_F(Storage, NamesThatWouldLeaveTheirFolderAreMissing) {
  // This file really exists one level above the Ordinary folder, so "../secret" would succeed if
  // names were simply joined to the path. "inside" plays the same part as a positive control.
  WriteProgramFile("secret.txt", "secret");
  WriteProgramFile("Ordinary/inside.txt", "inside");
  StartStorage();
  EXPECT_TRUE(FileExistsIn(folderOrdinary, "inside", extTextPlain));
  for (const char* name :
       {"../secret", "..", "sub/inside", "/etc/passwd", "", ".hidden", "with space", "tab\tname"}) {
    SCOPED_TRACE(name);
    // A refused name behaves like an absent file: the queries answer false, -1 or an empty string,
    // while opening and reading throw.
    EXPECT_FALSE(FileExistsIn(folderOrdinary, name, extTextPlain));
    EXPECT_EQ(GetFileAgeIn(folderOrdinary, name, extTextPlain), -1);
    EXPECT_THROW(ReadTextFile(folderOrdinary, name, extTextPlain), std::runtime_error);
    EXPECT_THROW(OpenFileRead(folderOrdinary, name, extTextPlain), std::runtime_error);
    EXPECT_THROW(OpenFileWrite(folderOrdinary, name, extTextPlain), std::runtime_error);
    EXPECT_EQ(ReadStringFile(folderOrdinary, name), "");
    // Deletion has no result to check, but it must neither throw nor touch the file above, which
    // is verified after the loop.
    DeleteFileIn(folderOrdinary, name, extTextPlain);
  }
  EXPECT_EQ(ReadFileOrEmpty(Program("secret.txt")), "secret");
}

TEST_F(Storage, AnUnsetFolderHasNoFiles) {
  // Before a language is current its folder has no path; that must not mean the working folder.
  std::filesystem::path working = std::filesystem::current_path();
  // Storage is not started in this test, so the language folder's path is still empty. Joined to a
  // name it would become a relative path, which is why the process moves to a folder that does
  // hold a ScriptGame.xml.
  std::filesystem::current_path(folder.Path());
  ASSERT_TRUE(host::WriteWholeFile(folder.File("ScriptGame.xml"), "x"));
  bool exists = FileExistsIn(folderLanguage, "ScriptGame", extTextXML);
  // Assumed true until the open throws, so a stream that opens without complaint counts as a
  // failure.
  bool created = true;
  try {
    OpenFileWrite(folderLanguage, "Created", extTextXML);
  } catch (const std::runtime_error&) {
    created = false;
  }
  // The working folder belongs to the whole process, so it is put back before the results are
  // checked and later tests run.
  std::filesystem::current_path(working);
  EXPECT_FALSE(exists);
  EXPECT_FALSE(created);
  EXPECT_FALSE(host::FileExists(folder.File("Created.xml")));
}

}  // namespace
