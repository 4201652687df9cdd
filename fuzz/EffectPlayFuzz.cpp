// An effect file on arbitrary bytes, played for two seconds of frames and drawn on the tests'
// recording device: nothing may crash or overflow, no cluster may hold more particles than its
// bound, and stopping the effect must take every particle back.

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "engine/EngineStorage.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineTimer.h"
#include "host/HostSystem.h"
#include "tests/support/EngineRun.h"
#include "tests/support/RecordingGpu.h"
#include "tools/DemoEffects.h"

namespace {

using namespace testing_support;

// Storage, the window, the video on the recording device, the timer and the effects, with the
// demo's particle texture and path in the program folder, started once for the whole run.
TRecordingGpu* Device = nullptr;
TEngineRun* Made = nullptr;

// Everything stops before the engine's own statics go at exit.
void Stop() {
  FinalizeEffects();
  delete Made;
  delete Device;
}

TEngineRun& Run() {
  static TEngineRun* run = [] {
    Device = new TRecordingGpu();
    Device->RecordCalls = false;
    auto* made = Made = new TEngineRun();
    for (const TDemoFile& file : DemoEffectFiles())
      host::WriteWholeFile(made->Program(file.Path.string()), file.Bytes);
    made->Start();
    InitializeVideo();
    made->System().Frequency = 1000;
    InitializeTimer();
    ResumeTimer();
    InitializeEffects();
    std::atexit(Stop);
    return made;
  }();
  return *run;
}

void Advance(double seconds) {
  Run().System().Counter += static_cast<int64_t>(seconds * 1000.0);
  UpdateTimer();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Run();
  TMemoryStream stream;
  stream.Memory.assign(reinterpret_cast<const char*>(data), size);
  TEffect effect("!fuzz");  // no plain name: nothing is read from the folder
  effect.Emitters.Clear();
  try {
    effect.ReadFromStream(stream);
  } catch (const std::exception&) {
    // A refused file gives the default effect.
  }
  int key = 0;
  PlayEffect(&key, &effect, GetScreenCanvas(), 0, {10.0f, -20.0f});
  Advance(0.0);
  for (int frame = 0; frame < 60; ++frame) {
    UpdateEffects();
    for (TItem* p = GetPerformers()->GetFirst(); p != nullptr; p = p->GetNext())
      for (TItem* c = static_cast<TPerformer*>(p)->Clusters->GetFirst(); c != nullptr;
           c = c->GetNext())
        if (static_cast<TCluster*>(c)->Particles->Count > MaxClusterParticles) std::abort();
    if (frame % 20 == 0) RenderFrame();
    Advance(frame == 30 ? 3.0 : 1.0 / 30);
  }
  StopEffects(&key, true);
  if (GetPerformers()->Count != 0) std::abort();
  return 0;
}
