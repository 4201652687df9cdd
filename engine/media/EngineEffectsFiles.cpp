// The paths (".pth") and the effects with their emitters (".emt"), read from the ordinary
// folder on first request and kept in two sorted lists until effects stop.

#include <memory>
#include <stdexcept>

#include "engine/EngineRandom.h"
#include "engine/EngineStorage.h"
#include "engine/media/EngineEffectsInternal.h"
#include "engine/platform/Application.h"

namespace {

std::unique_ptr<TContainer> PathList;
std::unique_ptr<TContainer> EffectList;

constexpr int64_t PathPointBytes = 8;
constexpr int64_t PathMarkBytes = 8;
// The smallest emitter a file can hold: an empty name and the body with every string empty.
constexpr int64_t MinEmitterBytes = 4 + 232;

int32_t ReadByte(TStream& stream) {
  uint8_t value = 0;
  stream.ReadBuffer(&value, 1);
  return value;
}

// A length of 0 or less is the empty string; a longer one must be in the file.
std::string ReadString(TStream& stream) {
  return ReadBytes(stream, ReadInt32(stream));
}

TPoint ReadPoint(TStream& stream) {
  const float x = ReadSingle(stream);
  const float y = ReadSingle(stream);
  return {x, y};
}

TColor ReadColor(TStream& stream) {
  const float r = ReadSingle(stream);
  const float g = ReadSingle(stream);
  const float b = ReadSingle(stream);
  return {r, g, b};
}

// A count of records that must all be in the file.
int32_t ReadCount(TStream& stream, int64_t recordBytes) {
  const int32_t count = ReadInt32(stream);
  if (count < 0) throw std::runtime_error("Invalid count");
  CheckBytesLeft(stream, count * recordBytes);
  return count;
}

TTexture* TextureOf(const std::string& name) {
  if (name.empty()) return nullptr;
  if (IsPlainDataName(name)) return GetTexture(name);
  // Such a name never reaches the file system; it draws as the missing texture does.
  AddLogMessage("Missing texture file \"" + name + "\"");
  return GetEmptyTexture();
}

// Makes a path or an effect from its file, under the track text: "Missing file" when there is
// none. A failure of the base exception class gives the log line "Failed to create <kind>" and
// the fallback, and leaves the track as it was when the load began.
template <class TFileItem, class TFallback>
void CreateFromFile(TFileItem& item, const char* track, TExtension ext, const char* kind,
                    TFallback fallback) {
  PushExecutionTrack(track);
  const int32_t depth = GetExecutionTrackDepth();
  try {
    if (!IsPlainDataName(item.Name) || !FileExistsIn(folderOrdinary, item.Name, ext))
      throw std::runtime_error("Missing file");
    item.LoadFromFile();
  } catch (const std::exception& failure) {
    while (GetExecutionTrackDepth() > depth) PopExecutionTrack();
    SetExecutionTrack(track);
    AddLogMessage(std::string("Failed to create ") + kind + " \"" + item.Name + "\" (" +
                  failure.what() + ")");
    fallback();
  }
  PopExecutionTrack();
}

// Reads the item's file of the ordinary folder; the file is closed also after a failure.
template <class TFileItem>
void ReadOrdinaryFile(TFileItem& item, TExtension ext) {
  PushExecutionTrack("Loading from file");
  item.ReadFromStream(*OpenFileRead(folderOrdinary, item.Name, ext));
  PopExecutionTrack();
}

// The item of that name in the list, made (and so loaded) and added in name order when absent;
// nullptr without the list.
template <class TFileItem>
TFileItem* FindOrMake(const std::unique_ptr<TContainer>& list, const std::string& name) {
  if (!list) return nullptr;
  if (TNamedItem* found = list->Find(name)) return static_cast<TFileItem*>(found);
  auto* item = new TFileItem(name);
  list->Add(item, true);
  return item;
}

}  // namespace

// Paths

TPath::TPath(std::string name) : TNamedItem(std::move(name)) {
  CreateFromFile(*this, "Creating Path", extPath, "path", [this] {
    Points.clear();
    Marks.clear();
    Length = 0.0f;
  });
  Valid = Length > 0.0f && Points.size() > 1;
}

void TPath::LoadFromFile() {
  ReadOrdinaryFile(*this, extPath);
}

void TPath::ReadFromStream(TStream& stream) {
  Points.resize(static_cast<size_t>(ReadCount(stream, PathPointBytes)));
  for (TPathPoint& point : Points) {
    point.Distance = ReadSingle(stream);
    point.X = static_cast<int16_t>(ReadUInt16(stream));
    point.Y = static_cast<int16_t>(ReadUInt16(stream));
  }
  if (!Points.empty()) Length = Points.back().Distance;
  Marks.resize(static_cast<size_t>(ReadCount(stream, PathMarkBytes)));
  for (TPathMark& mark : Marks) {
    mark.First = ReadInt32(stream);
    mark.Count = ReadInt32(stream);
  }
}

namespace {

// The mark, when it exists and its points all lie in the point list.
const TPathMark* MarkInPoints(const TPath& path, int32_t mark) {
  if (mark < 0 || mark >= static_cast<int32_t>(path.Marks.size())) return nullptr;
  const TPathMark& found = path.Marks[static_cast<size_t>(mark)];
  if (found.First < 0 || found.Count < 0 ||
      static_cast<int64_t>(found.First) + found.Count > static_cast<int64_t>(path.Points.size()))
    return nullptr;
  return &found;
}

TPoint PointAt(const TPath& path, int64_t index) {
  const TPathPoint& point = path.Points[static_cast<size_t>(index)];
  return {static_cast<float>(point.X), static_cast<float>(point.Y)};
}

}  // namespace

int32_t TPath::GetMarkPointCount(int32_t mark) const {
  if (mark < 0 || mark >= static_cast<int32_t>(Marks.size())) return 1;
  return Marks[static_cast<size_t>(mark)].Count;
}

void TPath::GetRandomPoint(TPoint& point) const {
  point = Points.empty() ? ZeroPoint : PointAt(*this, Random(static_cast<int32_t>(Points.size())));
}

void TPath::GetRandomMarkPoint(int32_t mark, TPoint& point) const {
  const TPathMark* found = MarkInPoints(*this, mark);
  point = found == nullptr || found->Count <= 0
              ? ZeroPoint
              : PointAt(*this, static_cast<int64_t>(found->First) + Random(found->Count));
}

void TPath::GetMarkPoint(int32_t mark, int32_t index, TPoint& point) const {
  const TPathMark* found = MarkInPoints(*this, mark);
  point = found == nullptr || index < 0 || index >= found->Count
              ? ZeroPoint
              : PointAt(*this, static_cast<int64_t>(found->First) + index);
}

TPath* GetPath(const std::string& name) {
  return FindOrMake<TPath>(PathList, name);
}

// Emitters

void TEmitor::SetDefaults() {
  DelayMin = 0.0f;
  DelayMax = 0.0f;
  IntervalMin = 0.5f;
  IntervalMax = 0.5f;
  DurationMode = durationEndless;
  Duration = 2.0f;
  Path = nullptr;
  PathScale = 1.0f;
  PathSpeed = 0.0f;
  PathMode = pathClamp;
  CountMode = countFixed;
  Count = 1;
  Density = 50;
  WorldSpace = false;
  RandomFlip = false;
  Prewarm = 0.0f;
  Shading = shadingDefault;
  Texture1 = GetTexture("G2Particles");
  Texture2 = nullptr;
  Segment1 = 8;
  Segment2 = 0;
  StartMode = startPoint;
  AreaCenter = ZeroPoint;
  AreaSize = ZeroPoint;
  TargetPoint = ZeroPoint;
  DirectionMode = directionFixed;
  Angle = 0.0f;
  AngleSpread = 0.0f;
  TravelMode = travelFixed;
  Travel = 0.0f;
  TravelSpread = 0.0f;
  ScaleMode = scaleFixed;
  ScaleA = {128.0f, 128.0f};
  ScaleB = ZeroPoint;
  RotationMode = rotationFixed;
  Rotation = 0.0f;
  RotationSpread = 0.0f;
  SpinMode = spinFixed;
  Spin = 0.0f;
  SpinSpread = 0.0f;
  ColorMode = colorFixed;
  ColorA = {1.0f, 0.0f, 1.0f};
  ColorB = ColorBlack;
  AlphaMode = alphaFixed;
  Alpha = 1.0f;
  AlphaSpread = 0.0f;
  LifeMode = lifeFixed;
  Life = 0.5f;
  LifeSpeed = 1.0f;
  MotionCurveMode = 0;
  MotionCurve.clear();
  ScaleCurveMode = 0;
  EndScale = 1.0f;
  ScaleCurve.clear();
  SpinCurveMode = 0;
  SpinCurve.clear();
  ColorFadeMode = 0;
  EndColor = ColorGrey;
  AlphaCurveMode = 1;
  AlphaCurve = "0-1-1-0";
  AnimationMode = 0;
  AnimationNumber = 0;
}

float TEmitor::GetDuration() const {
  switch (DurationMode) {
    case durationTime:
      return Duration;
    case durationPath:
      if (Path != nullptr && Path->Valid && PathSpeed != 0.0f)
        return PathScale * Path->Length * Duration / PathSpeed;
      return 0.0f;
    default:
      return 0.0f;
  }
}

void TEmitor::LoadFromStream(TStream& stream) {
  DelayMin = ReadSingle(stream);
  DelayMax = ReadSingle(stream);
  IntervalMin = ReadSingle(stream);
  IntervalMax = ReadSingle(stream);
  DurationMode = static_cast<TDurationMode>(ReadByte(stream));
  Duration = ReadSingle(stream);
  const std::string pathName = ReadString(stream);
  Path = pathName.empty() ? nullptr : GetPath(pathName);
  PathScale = ReadSingle(stream);
  PathSpeed = ReadSingle(stream);
  PathMode = static_cast<TPathMode>(ReadByte(stream));
  CountMode = static_cast<TCountMode>(ReadByte(stream));
  Count = ReadInt32(stream);
  Density = ReadInt32(stream);
  WorldSpace = ReadByte(stream) != 0;
  RandomFlip = ReadByte(stream) != 0;
  Prewarm = ReadSingle(stream);
  Shading = ShadingByName(ReadString(stream));
  Texture1 = TextureOf(ReadString(stream));
  Segment1 = ReadInt32(stream);
  Texture2 = TextureOf(ReadString(stream));
  Segment2 = ReadInt32(stream);
  StartMode = static_cast<TStartMode>(ReadByte(stream));
  AreaCenter = ReadPoint(stream);
  AreaSize = ReadPoint(stream);
  TargetPoint = ReadPoint(stream);
  DirectionMode = static_cast<TDirectionMode>(ReadByte(stream));
  Angle = ReadSingle(stream);
  AngleSpread = ReadSingle(stream);
  TravelMode = static_cast<TTravelMode>(ReadByte(stream));
  Travel = ReadSingle(stream);
  TravelSpread = ReadSingle(stream);
  ScaleMode = static_cast<TScaleMode>(ReadByte(stream));
  ScaleA = ReadPoint(stream);
  ScaleB = ReadPoint(stream);
  RotationMode = static_cast<TRotationMode>(ReadByte(stream));
  Rotation = ReadSingle(stream);
  RotationSpread = ReadSingle(stream);
  SpinMode = static_cast<TSpinMode>(ReadByte(stream));
  Spin = ReadSingle(stream);
  SpinSpread = ReadSingle(stream);
  ColorMode = static_cast<TColorMode>(ReadByte(stream));
  ColorA = ReadColor(stream);
  ColorB = ReadColor(stream);
  AlphaMode = static_cast<TAlphaMode>(ReadByte(stream));
  Alpha = ReadSingle(stream);
  AlphaSpread = ReadSingle(stream);
  LifeMode = static_cast<TLifeMode>(ReadByte(stream));
  Life = ReadSingle(stream);
  LifeSpeed = ReadSingle(stream);
  MotionCurveMode = ReadByte(stream);
  MotionCurve = ReadString(stream);
  ScaleCurveMode = ReadByte(stream);
  EndScale = ReadSingle(stream);
  ScaleCurve = ReadString(stream);
  SpinCurveMode = ReadByte(stream);
  SpinCurve = ReadString(stream);
  ColorFadeMode = ReadByte(stream);
  EndColor = ReadColor(stream);
  AlphaCurveMode = ReadByte(stream);
  AlphaCurve = ReadString(stream);
  AnimationMode = ReadByte(stream);
  AnimationNumber = ReadInt32(stream);
}

// Effects

TEffect::TEffect(std::string name) : TNamedItem(std::move(name)) {
  CreateFromFile(*this, "Creating Effect", extEffect, "effect", [this] { SetDefault(); });
}

void TEffect::LoadFromFile() {
  ReadOrdinaryFile(*this, extEffect);
}

void TEffect::ReadFromStream(TStream& stream) {
  Origin = ReadPoint(stream);
  Size = ReadPoint(stream);
  const int32_t count = ReadInt32(stream);
  // Every emitter takes at least its smallest size; a count the file cannot hold fails here.
  if (count > 0) CheckBytesLeft(stream, count * MinEmitterBytes);
  for (int32_t i = 0; i < count; ++i) {
    // Held until it is read whole, so a failing emitter is freed with the exception.
    auto emitter = std::make_unique<TEmitor>(ReadString(stream));
    emitter->EmitterIndex = i;
    emitter->LoadFromStream(stream);
    Emitters.Add(emitter.release(), false);
  }
}

void TEffect::SetDefault() {
  Origin = ZeroPoint;
  Size = {128.0f, 128.0f};
  Emitters.Clear();
  auto* emitter = new TEmitor("1");
  emitter->EmitterIndex = 0;
  emitter->SetDefaults();
  Emitters.Add(emitter, false);
}

TEffect* GetEffect(const std::string& name) {
  return FindOrMake<TEffect>(EffectList, name);
}

void CreateEffectFiles() {
  PathList = std::make_unique<TContainer>(true, true);
  EffectList = std::make_unique<TContainer>(true, true);
}

void FreeEffectFiles() {
  EffectList.reset();
  PathList.reset();
}
