/*
 * Brings up storage, window and video, in that order, on the recording device, and reads back what
 * the device and the log hold. SetUp writes the English language folder but starts nothing, so a
 * test can add files of its own before it calls a start method.
 */
#include "tests/support/VideoFixture.h"

#include <algorithm>

#include "engine/platform/Application.h"
#include "engine/platform/ApplicationState.h"
#include "engine/platform/EngineWindow.h"

namespace testing_support {

void VideoTest::SetUp() {
  StorageTest::SetUp();
  AddLanguage("English");
  CreateLog();
}

void VideoTest::StartVideo(const std::vector<std::string>& arguments) {
  StartStorage(arguments);
  InitializeWindow();
  InitializeVideo();
}

void VideoTest::StartVideoWithoutWindow() {
  StartStorage();
  InitializeVideo();
}

void VideoTest::WriteOrdinary(const std::string& name, const std::string& ext,
                              const std::string& bytes) const {
  WriteProgramFile("Ordinary/" + name + ext, bytes);
}

std::string VideoTest::OneImage(int32_t width, int32_t height, uint32_t color) {
  return WriteArgbTexture(
      width, height,
      std::vector<uint32_t>(static_cast<size_t>(width) * static_cast<size_t>(height), color));
}

const TRecordedTexture& VideoTest::OnDevice(const TTexture* texture) {
  // Static, so the reference returned after a failure stays valid once the call is over.
  static const TRecordedTexture none;
  if (texture == nullptr) {
    ADD_FAILURE() << "no texture";
    return none;
  }
  auto it = gpu.Textures.find(texture->DeviceTexture);
  if (it == gpu.Textures.end()) {
    ADD_FAILURE() << "texture \"" << texture->Name << "\" is not on the device";
    return none;
  }
  return it->second;
}

std::string VideoTest::Log() const {
  return GetLogText();
}

std::vector<std::string> VideoTest::FrameCalls() const {
  // The search runs from the back, so calls after the last EndScene, such as Present, are left
  // out. Without an EndScene both searches end at rend() and the result is empty.
  auto end = std::find(gpu.Calls.rbegin(), gpu.Calls.rend(), "EndScene");
  auto begin = std::find(end, gpu.Calls.rend(), "BeginScene");
  if (begin == gpu.Calls.rend()) return {};
  // base() points one past the element a reverse iterator stands on: right for the end of the
  // range, one too far for its start.
  return std::vector<std::string>(begin.base() - 1, end.base());
}

}  // namespace testing_support
