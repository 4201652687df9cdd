#pragma once
// The drawing device's recording of the demo folder's art: video and effects started on the
// program folder the build writes.

#include <string>

#include "engine/media/EngineEffects.h"
#include "tests/support/VideoFixture.h"

namespace game_testing {

class DemoArtTest : public testing_support::VideoTest {
 protected:
  void SetUp() override {
    VideoTest::SetUp();
    system.ExecutablePath = std::string(QM_DEMO_FOLDER) + "quillmoor";
    StartVideo();
    InitializeEffects();
  }
  void TearDown() override {
    FinalizeEffects();
    VideoTest::TearDown();
  }
};

}  // namespace game_testing
