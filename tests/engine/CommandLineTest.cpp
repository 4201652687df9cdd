// Command-line switches and the system requirement check.

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "tests/support/Fakes.h"

namespace {

// Runs the command-line parser and the Windows version check and compares the global state each of
// them leaves behind. A case holds the arguments after the program name and the settings expected
// from them. The fixture resets the application state before and after every case, because the
// parser keeps its results globally and one case's switches would otherwise show in the next. The
// execution track has to be back at depth 0 unless the version check fails.
struct CommandLineCase {
  std::vector<std::string> arguments;
  std::string language;
  int32_t width;
  bool noSound, windowed, showFps, debug;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {
 protected:
  void SetUp() override { ResetApplicationState(); }
  void TearDown() override { ResetApplicationState(); }
};

TEST_P(CommandLine, Parses) {
  const CommandLineCase& c = GetParam();
  // The program name takes the first place, as in argv, and the switches of the case follow it.
  std::vector<std::string> arguments = {"quillmoor"};
  arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
  SetCommandLineArguments(arguments);
  ParseCommandLine();
  EXPECT_EQ(GetCommandLanguage(), c.language);
  EXPECT_EQ(GetCommandWindowWidth(), c.width);
  EXPECT_EQ(IsNoSound(), c.noSound);
  EXPECT_EQ(IsStartWindowed(), c.windowed);
  EXPECT_EQ(IsShowFps(), c.showFps);
  EXPECT_EQ(IsDebug(), c.debug);
  EXPECT_EQ(GetExecutionTrackDepth(), 0);
}

// Switches match in either case, but only as whole words with one dash, so --debug and -windowed=1
// do nothing. A value switch uses up the next argument even when that starts with a dash, which is
// why -language -debug leaves debug false. A refused value keeps the earlier one: german and then
// 9x stays German.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLine,
    ::testing::Values(
        CommandLineCase{{}, "", 0, false, false, false, false},
        CommandLineCase{{"-LANGUAGE", "english"}, "English", 0, false, false, false, false},
        CommandLineCase{{"-language", "GERMAN"}, "German", 0, false, false, false, false},
        CommandLineCase{{"-language", "1abc"}, "", 0, false, false, false, false},
        CommandLineCase{{"-language"}, "", 0, false, false, false, false},
        CommandLineCase{{"-language", "-debug"}, "", 0, false, false, false, false},
        CommandLineCase{
            {"-language", "german", "-language", "9x"}, "German", 0, false, false, false, false},
        CommandLineCase{{"-language", "french", "-language", "german"},
                        "German",
                        0,
                        false,
                        false,
                        false,
                        false},
        CommandLineCase{{"-windowwidth", "1200"}, "", 1200, false, false, false, false},
        CommandLineCase{{"-windowwidth", "wide"}, "", 0, false, false, false, false},
        CommandLineCase{{"-windowwidth", "-5"}, "", 0, false, false, false, false},
        CommandLineCase{{"-windowwidth", "12x"}, "", 0, false, false, false, false},
        CommandLineCase{{"-windowwidth", "99999999999"}, "", 0, false, false, false, false},
        CommandLineCase{{"-windowwidth", "-debug"}, "", 0, false, false, false, false},
        CommandLineCase{{"-windowwidth"}, "", 0, false, false, false, false},
        CommandLineCase{{"-NoSound", "-Windowed", "-SHOWFPS", "-debug", "stray"},
                        "",
                        0,
                        true,
                        true,
                        true,
                        true},
        CommandLineCase{{"nosound", "--debug", "-windowed=1"}, "", 0, false, false, false, false}));

TEST(SystemRequirements, AcceptsVersionFivePointOneAndLater) {
  testing_support::TFakeSystem system;
  struct {
    int major, minor;
    bool passes;
  } cases[] = {{4, 9, false}, {5, 0, false}, {5, 1, true}, {6, 0, true}, {10, 0, true}};
  // The major number decides before the minor one: 10.0 passes although its minor is below 1,
  // while 5.0 fails.
  for (auto c : cases) {
    // The reset also clears the text a failed case left on the track, so every case counts from 0.
    ResetApplicationState();
    system.OsMajor = c.major;
    system.OsMinor = c.minor;
    if (c.passes) {
      EXPECT_NO_THROW(CheckSystemRequirements());
      EXPECT_EQ(GetExecutionTrackDepth(), 0);
    } else {
      try {
        CheckSystemRequirements();
        ADD_FAILURE() << c.major << "." << c.minor << " passed";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unsupported version of Windows");
        EXPECT_EQ(GetExecutionTrackDepth(), 1);  // the text stays on the track
      }
    }
  }
  ResetApplicationState();
}

}  // namespace
