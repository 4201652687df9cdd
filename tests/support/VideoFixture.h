#pragma once
// The video unit on a recording drawing device: a program folder of its own, a fake window of
// a chosen display size, the log, and helpers that write texture files with the writers.

#include <string>
#include <vector>

#include "engine/media/EngineVideo.h"
#include "tests/support/RecordingGpu.h"
#include "tests/support/StorageFixture.h"
#include "tools/TextureWriters.h"

namespace testing_support {

class VideoTest : public StorageTest {
 protected:
  TFakeWindow window;
  TRecordingGpu gpu;

  void SetUp() override;
  // Storage with the arguments, the window (full screen on the fake display unless the
  // arguments say otherwise), then the video.
  void StartVideo(const std::vector<std::string>& arguments = {});
  // The video alone, without a window: a window of no size.
  void StartVideoWithoutWindow();

  // Writes "Ordinary/<name><ext>".
  void WriteOrdinary(const std::string& name, const std::string& ext,
                     const std::string& bytes) const;
  // A container of one A8R8G8B8 image of the size, every pixel color.
  static std::string OneImage(int32_t width, int32_t height, uint32_t color = 0xFF808080u);
  // The device's copy of a texture; fails the test when it has none.
  const TRecordedTexture& OnDevice(const TTexture* texture);
  // Log lines since the start.
  std::string Log() const;
  // The calls of the last frame drawn, from BeginScene to EndScene.
  std::vector<std::string> FrameCalls() const;
};

}  // namespace testing_support
