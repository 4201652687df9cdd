// Samples: the search for their files, the ".spx" and ".wav" readers and the device buffers.

#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/EngineStorage.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineAudioInternal.h"
#include "engine/platform/Application.h"

namespace {

constexpr uint32_t SpxSoundKind = 16;
constexpr uint16_t WavePcmTag = 1;

[[noreturn]] void Fail(const char* message) {
  throw std::runtime_error(message);
}

bool ReadTag(TStream& stream, const char* tag) {
  char bytes[4];
  stream.ReadBuffer(bytes, 4);
  return std::memcmp(bytes, tag, 4) == 0;
}

// The PCM block, checked against what the file still holds before any memory is taken; a block
// above 2 GB is refused like one the file cannot hold.
std::string ReadPcm(TStream& stream, uint64_t size) {
  return ReadBytes(stream, size > INT32_MAX ? INT64_MAX : static_cast<int64_t>(size));
}

void CheckFormat(uint32_t channels, uint32_t rate) {
  if (channels < 1 || channels > 2) Fail("Unsupported number of channels");
  if (rate < static_cast<uint32_t>(host::SoundRateMin) ||
      rate > static_cast<uint32_t>(host::SoundRateMax))
    Fail("Unsupported sample rate");
}

void SkipBytes(TStream& stream, int64_t count) {
  stream.SetPosition(stream.GetPosition() + count);
}

using TSoundReader = bool (*)(TStream& stream, std::string& pcm, int32_t& channels, int32_t& rate);

// Reads the sample's file with the reader and makes the sample's buffer of the sound it found.
void LoadSound(TSample& sample, TExtension ext, TSoundReader read) {
  std::unique_ptr<TStream> stream = OpenFileRead(sample.Folder, sample.Name, ext);
  std::string pcm;
  int32_t channels = 0;
  int32_t rate = 0;
  if (!read(*stream, pcm, channels, rate)) return;
  sample.CreateBuffer({channels, rate, pcm.data(), static_cast<int32_t>(pcm.size())});
  sample.Loaded = true;
  sample.Duration = static_cast<float>(static_cast<double>(pcm.size()) / (channels * rate * 2.0));
}

}  // namespace

bool ReadSpxSound(TStream& stream, std::string& pcm, int32_t& channels, int32_t& rate) {
  // The first chunk header is read whatever the size, so an empty file is a short one.
  for (;;) {
    const uint32_t length = ReadUInt32(stream);
    const uint32_t kind = ReadUInt32(stream);
    if (kind != SpxSoundKind) {
      SkipBytes(stream, length);
      if (stream.GetPosition() >= stream.GetSize()) return false;
      continue;
    }
    const uint32_t first = ReadUInt32(stream);
    const uint32_t soundChannels = ReadUInt32(stream);
    const uint32_t second = ReadUInt32(stream);
    const uint32_t soundRate = ReadUInt32(stream);
    ReadUInt32(stream);
    ReadUInt32(stream);
    CheckFormat(soundChannels, soundRate);
    // The product is taken whole: one that does not fit 32 bits is no size a file can hold.
    pcm = ReadPcm(stream, uint64_t{first} * second);
    channels = static_cast<int32_t>(soundChannels);
    rate = static_cast<int32_t>(soundRate);
    return true;
  }
}

void ReadWavSound(TStream& stream, std::string& pcm, int32_t& channels, int32_t& rate) {
  // Each header is read whole before its tag is looked at.
  const bool riff = ReadTag(stream, "RIFF");
  ReadUInt32(stream);  // the RIFF size says nothing the chunks do not
  if (!riff) Fail("Invalid file type");
  if (!ReadTag(stream, "WAVE")) Fail("Invalid file type");
  const bool format = ReadTag(stream, "fmt ");
  const uint32_t formatSize = ReadUInt32(stream);
  if (!format) Fail("Invalid structure of file");
  const uint16_t tag = ReadUInt16(stream);
  const uint16_t formatChannels = ReadUInt16(stream);
  const uint32_t formatRate = ReadUInt32(stream);
  ReadUInt32(stream);  // average bytes per second
  ReadUInt16(stream);  // block align
  const uint16_t bits = ReadUInt16(stream);
  if (tag != WavePcmTag) Fail("Unsupported compression format");
  if (bits != 16) Fail("Unsupported bits per sample");
  CheckFormat(formatChannels, formatRate);
  if (formatSize > 16) SkipBytes(stream, int64_t{formatSize} - 16 + (formatSize & 1));
  while (stream.GetPosition() < stream.GetSize()) {
    char id[4];
    stream.ReadBuffer(id, 4);
    const uint32_t size = ReadUInt32(stream);
    if (std::memcmp(id, "data", 4) == 0) {
      pcm = ReadPcm(stream, size);
      channels = formatChannels;
      rate = static_cast<int32_t>(formatRate);
      return;
    }
    // Chunks start at even offsets.
    SkipBytes(stream, int64_t{size} + (size & 1));
  }
  Fail("No data chunk found");
}

TSample::TSample(std::string name) : TNamedItem(std::move(name)) {
  if (!IsAudioDeviceCreated()) return;
  struct TPlace {
    TFolder Folder;
    TExtension Ext;
  };
  constexpr TPlace Places[] = {{folderOrdinary, extSampleSPX},
                               {folderOrdinary, extSampleWAV},
                               {folderBranding, extSampleWAV}};
  for (const TPlace& place : Places) {
    if (FileExistsIn(place.Folder, Name, place.Ext)) {
      Folder = place.Folder;
      Ext = place.Ext;
      return;
    }
  }
  Missing = true;
  AddLogMessage("Missing audio sample file \"" + Name + "\"");
}

TSample::~TSample() {
  if (Loaded) Unload();
}

void TSample::Load() {
  PushExecutionTrack("Loading sample");
  const int32_t depth = GetExecutionTrackDepth();
  try {
    if (Ext == extSampleSPX)
      LoadSpx();
    else
      LoadWav();
  } catch (const std::exception& failure) {
    while (GetExecutionTrackDepth() > depth) PopExecutionTrack();
    AddLogMessage("Failed to load audio sample \"" + Name + "\" (" + failure.what() + ")");
    Unload();
    Missing = true;
    Duration = 0.0f;
  }
  PopExecutionTrack();
}

void TSample::Unload() {
  PushExecutionTrack("Unloading Sample");
  Loaded = false;
  if (Buffer && GetAudioDevice()) GetAudioDevice()->ReleaseBuffer(Buffer);
  Buffer = 0;
  PopExecutionTrack();
}

void TSample::LoadSpx() {
  PushExecutionTrack("Loading spx");
  LoadSound(*this, extSampleSPX, ReadSpxSound);
  PopExecutionTrack();
}

void TSample::LoadWav() {
  PushExecutionTrack("Loading wav pcm");
  LoadSound(*this, extSampleWAV,
            [](TStream& stream, std::string& pcm, int32_t& channels, int32_t& rate) {
              ReadWavSound(stream, pcm, channels, rate);
              return true;
            });
  PopExecutionTrack();
}

void TSample::CreateBuffer(const SampleFormat& format) {
  host::TSoundDevice* device = GetAudioDevice();
  if (Buffer && device) device->ReleaseBuffer(Buffer);
  Buffer = 0;
  if (device)
    Buffer =
        device->CreateBuffer(format.Channels, format.SamplesPerSecond, format.Data, format.Size);
  if (!Buffer) Fail("Failed to create secondary buffer");
}

TSample* GetSample(const std::string& name) {
  TContainer* samples = GetSamples();
  if (!samples) return nullptr;
  if (TNamedItem* found = samples->Find(name)) return static_cast<TSample*>(found);
  auto* sample = new TSample(name);
  sample->Volume = 1.0f;
  samples->Add(sample, true);
  if (IsAudioDeviceCreated() && !sample->Missing) sample->Load();
  return sample;
}
