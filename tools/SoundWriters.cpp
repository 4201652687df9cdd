/*
 * Turns sound descriptions into file bytes held in a string. Sizes and counts come from the data
 * unless the description sets its own, which is then written unchecked, so a file can contradict
 * its contents. WriteWavFile builds from the inside out, because each size precedes the bytes it
 * counts.
 */
#include "tools/SoundWriters.h"

#include "tools/WriterBytes.h"

namespace {

void AppendChunk(std::string& out, const std::string& id, uint32_t size, const std::string& body) {
  out += id;
  AppendLittleEndian(out, size, 4);
  out += body;
  // The pad byte keeps chunks on even offsets and is not counted in size: 3 bytes under "data"
  // take 4 + 4 + 3 + 1 = 12.
  if (body.size() % 2 != 0) out += '\0';
}

}  // namespace

std::string PcmBytes(const std::vector<int16_t>& samples) {
  std::string out;
  out.reserve(samples.size() * 2);
  for (int16_t sample : samples) AppendLittleEndian(out, static_cast<uint16_t>(sample), 2);
  return out;
}

std::string WriteSpxFile(const TSpxDescription& d) {
  std::string out;
  for (const TSpxChunk& chunk : d.Before) {
    AppendLittleEndian(out, static_cast<uint32_t>(chunk.Body.size()), 4);
    AppendLittleEndian(out, chunk.Kind, 4);
    out += chunk.Body;
  }
  if (!d.HasSound) return out;
  const uint32_t frameBytes = d.FrameBytes.value_or(d.Channels * 2);
  // 400 bytes of two-channel sound make 400 / 4 = 100 frames; an incomplete last frame is not
  // counted, and a frame size of 0 gives 0 frames.
  const uint32_t frames =
      d.FrameCount.value_or(frameBytes ? static_cast<uint32_t>(d.Pcm.size() / frameBytes) : 0);
  // 24 is the six 4-byte fields below; the size and kind words are left out.
  AppendLittleEndian(out, static_cast<uint32_t>(24 + d.Pcm.size()), 4);
  AppendLittleEndian(out, 16, 4);
  for (uint32_t field : {frames, d.Channels, frameBytes, d.SamplesPerSecond, 16u, 0u})
    AppendLittleEndian(out, field, 4);
  out += d.Pcm;
  return out;
}

std::string WriteWavFile(const TWavDescription& d) {
  std::string format;
  const uint32_t frameBytes = d.Channels * (d.BitsPerSample / 8u);
  AppendLittleEndian(format, d.FormatTag, 2);
  AppendLittleEndian(format, d.Channels, 2);
  AppendLittleEndian(format, d.SamplesPerSecond, 4);
  AppendLittleEndian(format, d.SamplesPerSecond * frameBytes, 4);
  AppendLittleEndian(format, frameBytes, 2);
  AppendLittleEndian(format, d.BitsPerSample, 2);
  format += d.FormatExtra;

  std::string chunks;
  AppendChunk(chunks, d.FormatId, static_cast<uint32_t>(format.size()), format);
  for (const TRiffChunk& chunk : d.Between)
    AppendChunk(chunks, chunk.Id, static_cast<uint32_t>(chunk.Body.size()), chunk.Body);
  if (d.HasData)
    AppendChunk(chunks, "data", d.DataSize.value_or(static_cast<uint32_t>(d.Data.size())), d.Data);

  std::string out = d.RiffId;
  // 4 stands for WaveId; chunks already includes its headers and pad bytes.
  AppendLittleEndian(out, static_cast<uint32_t>(4 + chunks.size()), 4);
  out += d.WaveId;
  out += chunks;
  return out;
}
