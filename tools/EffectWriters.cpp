/*
 * Turns path and effect records into the bytes of their files by appending field after field to
 * one growing string. The format has no tags or padding between fields, so the order of the append
 * calls is the layout itself, and a reader finds a field only by having read those before it.
 * WriteEffectFile puts out its own head and then joins what WriteEmitterRecord returns, so an
 * emitter's bytes are the same alone as inside a file. Values are not checked: counts and mode
 * bytes go out as given.
 */
#include "tools/EffectWriters.h"

#include "tools/WriterBytes.h"

namespace {

// The length counts bytes, not characters, and no terminator follows: "1" becomes 01 00 00 00 31,
// and an empty string is four zero bytes.
void AppendString(std::string& out, const std::string& text) {
  AppendInt32(out, static_cast<int32_t>(text.size()));
  out += text;
}

void AppendByte(std::string& out, uint8_t value) {
  out += static_cast<char>(value);
}

// The pointer carries no length, so count must match the array: 2 for the float[2] fields, 3 for
// the colours.
void AppendSingles(std::string& out, const float* values, int count) {
  for (int i = 0; i < count; ++i) AppendSingle(out, values[i]);
}

}  // namespace

std::string WritePathFile(const TPathFile& path) {
  std::string out;
  // A set PointCount replaces only the number. The points still all follow, so 3 points under a
  // PointCount of 5 announce two more than there are.
  AppendInt32(out, path.PointCount.value_or(static_cast<int32_t>(path.Points.size())));
  for (const TPathPointRecord& point : path.Points) {
    AppendSingle(out, point.Distance);
    // The cast keeps the bits of a negative coordinate: -2 becomes 0xFFFE, written as FE FF.
    AppendLittleEndian(out, static_cast<uint16_t>(point.X), 2);
    AppendLittleEndian(out, static_cast<uint16_t>(point.Y), 2);
  }
  AppendInt32(out, path.MarkCount.value_or(static_cast<int32_t>(path.Marks.size())));
  for (const TPathMarkRecord& mark : path.Marks) {
    AppendInt32(out, mark.First);
    AppendInt32(out, mark.Count);
  }
  return out;
}

std::string WriteEmitterRecord(const TEmitterRecord& e) {
  std::string out;
  AppendString(out, e.Name);
  AppendSingle(out, e.DelayMin);
  AppendSingle(out, e.DelayMax);
  AppendSingle(out, e.IntervalMin);
  AppendSingle(out, e.IntervalMax);
  // A mode byte never decides which fields follow; all are written whatever the modes say, so only
  // the strings make one emitter longer than another.
  AppendByte(out, e.DurationMode);
  AppendSingle(out, e.Duration);
  AppendString(out, e.PathName);
  AppendSingle(out, e.PathScale);
  AppendSingle(out, e.PathSpeed);
  AppendByte(out, e.PathMode);
  AppendByte(out, e.CountMode);
  AppendInt32(out, e.Count);
  AppendInt32(out, e.Density);
  AppendByte(out, e.WorldSpace);
  AppendByte(out, e.RandomFlip);
  AppendSingle(out, e.Prewarm);
  AppendString(out, e.ShadingName);
  AppendString(out, e.Texture1);
  AppendInt32(out, e.Segment1);
  AppendString(out, e.Texture2);
  AppendInt32(out, e.Segment2);
  AppendByte(out, e.StartMode);
  AppendSingles(out, e.AreaCenter, 2);
  AppendSingles(out, e.AreaSize, 2);
  AppendSingles(out, e.TargetPoint, 2);
  AppendByte(out, e.DirectionMode);
  AppendSingle(out, e.Angle);
  AppendSingle(out, e.AngleSpread);
  AppendByte(out, e.TravelMode);
  AppendSingle(out, e.Travel);
  AppendSingle(out, e.TravelSpread);
  AppendByte(out, e.ScaleMode);
  AppendSingles(out, e.ScaleA, 2);
  AppendSingles(out, e.ScaleB, 2);
  AppendByte(out, e.RotationMode);
  AppendSingle(out, e.Rotation);
  AppendSingle(out, e.RotationSpread);
  AppendByte(out, e.SpinMode);
  AppendSingle(out, e.Spin);
  AppendSingle(out, e.SpinSpread);
  AppendByte(out, e.ColorMode);
  AppendSingles(out, e.ColorA, 3);
  AppendSingles(out, e.ColorB, 3);
  AppendByte(out, e.AlphaMode);
  AppendSingle(out, e.Alpha);
  AppendSingle(out, e.AlphaSpread);
  AppendByte(out, e.LifeMode);
  AppendSingle(out, e.Life);
  AppendSingle(out, e.LifeSpeed);
  AppendByte(out, e.MotionCurveMode);
  AppendString(out, e.MotionCurve);
  AppendByte(out, e.ScaleCurveMode);
  AppendSingle(out, e.EndScale);
  AppendString(out, e.ScaleCurve);
  AppendByte(out, e.SpinCurveMode);
  AppendString(out, e.SpinCurve);
  AppendByte(out, e.ColorFadeMode);
  AppendSingles(out, e.EndColor, 3);
  AppendByte(out, e.AlphaCurveMode);
  AppendString(out, e.AlphaCurve);
  AppendByte(out, e.AnimationMode);
  AppendInt32(out, e.AnimationNumber);
  return out;
}

std::string WriteEffectFile(const TEffectFile& effect) {
  std::string out;
  AppendSingles(out, effect.Origin, 2);
  AppendSingles(out, effect.Size, 2);
  AppendInt32(out, effect.EmitterCount.value_or(static_cast<int32_t>(effect.Emitters.size())));
  for (const TEmitterRecord& emitter : effect.Emitters) out += WriteEmitterRecord(emitter);
  return out;
}
