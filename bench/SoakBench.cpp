// Memory over ten minutes of play: the program started in-process on the demo folder, driven by
// the scripted player (sites clicked, scenes answered, camp and world map travelled, the
// inventory opened and closed, back to the menu and on again) for ten minutes of game time at a
// fixed step of a sixtieth of a second, faster than real time. Each game minute the resident
// memory of the process and the bytes in use through operator new (the engine's and the game's
// own allocations; the drivers' malloc is only in the resident figure) are sampled. Goal: flat,
// no growth from minute two to minute ten.
//
// Arguments: [minutes] [gl]; default 10 on the recording device (the CPU's share), "gl" on
// OpenGL (Mesa's llvmpipe, offscreen, 1600 x 900), much slower.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "bench/ProgramRun.h"
#include "engine/EngineClasses.h"
#include "game/GameState.h"
#include "tests/support/Fakes.h"

// Every allocation through operator new carries its size in front of it, so the bytes in use
// are known at any moment.
namespace {

std::atomic<int64_t> BytesInUse{0};
std::atomic<int64_t> BlocksInUse{0};
constexpr size_t Front = alignof(std::max_align_t);

void* Allocate(size_t size) {
  auto* block = static_cast<unsigned char*>(std::malloc(size + Front));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = size;
  BytesInUse += static_cast<int64_t>(size);
  ++BlocksInUse;
  return block + Front;
}

void Release(void* pointer) noexcept {
  if (pointer == nullptr) return;
  unsigned char* block = static_cast<unsigned char*>(pointer) - Front;
  BytesInUse -= static_cast<int64_t>(*reinterpret_cast<size_t*>(block));
  --BlocksInUse;
  std::free(block);
}

void* AllocateAligned(size_t size, std::align_val_t alignment) {
  const auto align = static_cast<size_t>(alignment);
  // The size goes in the slot just before the aligned block; a whole alignment is kept free
  // in front so the block stays aligned.
  const size_t whole = (size + align + align - 1) / align * align;
  auto* block = static_cast<unsigned char*>(std::aligned_alloc(align, whole));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block + align - sizeof(size_t)) = size;
  BytesInUse += static_cast<int64_t>(size);
  ++BlocksInUse;
  return block + align;
}

void ReleaseAligned(void* pointer, std::align_val_t alignment) noexcept {
  if (pointer == nullptr) return;
  const auto align = static_cast<size_t>(alignment);
  unsigned char* block = static_cast<unsigned char*>(pointer) - align;
  BytesInUse -= static_cast<int64_t>(*reinterpret_cast<size_t*>(block + align - sizeof(size_t)));
  --BlocksInUse;
  std::free(block);
}

}  // namespace

void* operator new(size_t size) {
  return Allocate(size);
}
void* operator new[](size_t size) {
  return Allocate(size);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* pointer) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, size_t) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, size_t) noexcept {
  Release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
  Release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
  Release(pointer);
}
void* operator new(size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void operator delete(void* pointer, std::align_val_t alignment) noexcept {
  ReleaseAligned(pointer, alignment);
}
void operator delete[](void* pointer, std::align_val_t alignment) noexcept {
  ReleaseAligned(pointer, alignment);
}
void operator delete(void* pointer, size_t, std::align_val_t alignment) noexcept {
  ReleaseAligned(pointer, alignment);
}
void operator delete[](void* pointer, size_t, std::align_val_t alignment) noexcept {
  ReleaseAligned(pointer, alignment);
}

namespace {

constexpr int32_t FramesAMinute = 60 * 60;

struct TSample {
  int32_t Minute = 0;
  bench_support::TResidentMemory Resident;
  int64_t Bytes = 0, Blocks = 0;
  int32_t Events = 0;  // in the profile's progress log, which grows with play by design
};

TSample Sample(int32_t minute) {
  const TCustomPlayerState* state = GetCurrentGameState();
  return {minute, bench_support::ReadResidentMemory(), BytesInUse.load(), BlocksInUse.load(),
          state != nullptr ? state->Events->Count : 0};
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t minutes = argc > 1 ? std::max(3, std::atoi(argv[1])) : 10;
  const bool openGl = argc > 2 && std::string(argv[2]) == "gl";
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  try {
    testing_support::TTempFolder data;
    bench_support::TProgramOptions options;
    options.OpenGl = openGl;
    options.SteppedClock = true;
    options.DataFolder = data.Path();
    bench_support::TProgramRun run(options);
    if (!run.Started() || !bench_support::ReachMenu(run) || !bench_support::ReachPlayScreen(run)) {
      std::printf("the play screen did not come\n");
      return 1;
    }
    std::printf(
        "%d game minutes on the %s device; each minute: resident KiB (peak), bytes and "
        "blocks through operator new, what the player did so far\n",
        minutes, openGl ? "OpenGL" : "recording");
    bench_support::TScriptedPlayer player(20261219);
    std::vector<TSample> samples = {Sample(0)};
    const int64_t first = run.Frames();
    auto print = [&player](const TSample& s) {
      const auto& c = player.Counts;
      std::printf(
          "minute %2d  resident %7lld KiB (peak %7lld)  new %10lld bytes in %7lld blocks"
          "  log %5d events | sites %d answers %d corners %d inventories %d menus %d\n",
          s.Minute, static_cast<long long>(s.Resident.Current),
          static_cast<long long>(s.Resident.Peak), static_cast<long long>(s.Bytes),
          static_cast<long long>(s.Blocks), s.Events, c.Sites, c.Answers, c.Corners, c.Inventories,
          c.Menus);
      std::fflush(stdout);
    };
    print(samples.back());
    for (int32_t minute = 1; minute <= minutes; ++minute) {
      while (run.Frames() - first < int64_t{minute} * FramesAMinute)
        if (!player.Step(run)) {
          std::printf("the program ended at minute %d\n", minute);
          return 1;
        }
      samples.push_back(Sample(minute));
      print(samples.back());
    }
    const TSample& two = samples[2];
    const TSample& last = samples.back();
    std::printf(
        "from minute 2 to minute %d: resident %+lld KiB, new %+lld bytes, %+lld blocks; "
        "log %+d events\n",
        minutes, static_cast<long long>(last.Resident.Current - two.Resident.Current),
        static_cast<long long>(last.Bytes - two.Bytes),
        static_cast<long long>(last.Blocks - two.Blocks), last.Events - two.Events);
  } catch (const std::exception& failure) {
    std::printf("failed: %s\n", failure.what());
    return 1;
  }
  return 0;
}
