#pragma once
// Writers of the two sound files: the program's own chunked container ".spx" and RIFF WAVE
// ".wav". A description says what the file holds; its optional fields let a fixture write a
// size or a field that does not match what follows, as a damaged file would.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// 16-bit samples as little-endian bytes, channels interleaved as given.
std::string PcmBytes(const std::vector<int16_t>& samples);

// One chunk of a ".spx" file other than the sound: its kind and body.
struct TSpxChunk {
  uint32_t Kind = 0;
  std::string Body = {};
};

// A ".spx" file: the chunks of Before, then (with HasSound) the sound chunk (kind 16). The
// sound's head gives the PCM size as the product of two factors: the frame count and the bytes
// of a frame, followed by the bits of a sample and a zero word, which nothing reads.
struct TSpxDescription {
  uint32_t Channels = 1;
  uint32_t SamplesPerSecond = 22050;
  std::string Pcm = {};
  std::vector<TSpxChunk> Before = {};
  bool HasSound = true;
  // Written in place of the true factors when set.
  std::optional<uint32_t> FrameCount = {};
  std::optional<uint32_t> FrameBytes = {};
};

std::string WriteSpxFile(const TSpxDescription& description);

// One RIFF chunk; a body of odd size is followed by its pad byte.
struct TRiffChunk {
  std::string Id;
  std::string Body = {};
};

// A ".wav" file: "RIFF", "WAVE", the "fmt " chunk, the chunks of Between, then (with HasData)
// the "data" chunk.
struct TWavDescription {
  uint16_t FormatTag = 1;
  uint16_t Channels = 1;
  uint32_t SamplesPerSecond = 22050;
  uint16_t BitsPerSample = 16;
  // Bytes after the 16 of the format (18 bytes in all with a 2-byte extra size, say).
  std::string FormatExtra = {};
  std::vector<TRiffChunk> Between = {};
  bool HasData = true;
  std::string Data = {};
  // Written in place of the true values when set.
  std::optional<uint32_t> DataSize = {};
  std::string RiffId = "RIFF";
  std::string WaveId = "WAVE";
  std::string FormatId = "fmt ";
};

std::string WriteWavFile(const TWavDescription& description);
