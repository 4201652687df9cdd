// The glyph and frame textures the build writes into the demo folder, read as the engine reads
// them.

#include <gtest/gtest.h>

#include "engine/platform/Application.h"
#include "tests/support/VideoFixture.h"

using namespace testing_support;

namespace {

// Starts the engine on the built demo folder and checks that each listed texture loads with the
// expected number of segments and the expected height of its first segment, with nothing logged.
class DemoFonts : public VideoTest {};

TEST_F(DemoFonts, LoadFromTheBuiltDemoFolder) {
  // The path has to be set before StartVideo, and the folder has to end in a separator, because
  // the name is appended as it stands.
  system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
  StartVideo();
  struct TCase {
    const char* Name;
    int32_t Segments;
    float Height;
  };
  const TCase cases[] = {
      {"F2FontGame00sdl", 95, 30}, {"F2FontGame01sl", 96, 30},    {"F2FontGame02", 128, 30},
      {"F2FontGame30hq", 24, 30},  {"F2FontGame90bi", 16, 30},    {"F0FontEngine00sdl", 95, 25},
      {"F0FontEngine90bi", 16, 25}, {"G2Square09Filled", 8, 9},   {"G2Ballon06Filled", 12, 6},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBaseImageTexture* texture = GetTexture(c.Name);
    ASSERT_TRUE(texture->Loaded);
    EXPECT_FALSE(texture->Missing);
    ASSERT_EQ(texture->GetSegmentCount(), c.Segments);
    EXPECT_EQ(texture->GetSegmentSize(0).Y, c.Height);
  }
  EXPECT_EQ(Log(), "");
}

}  // namespace
