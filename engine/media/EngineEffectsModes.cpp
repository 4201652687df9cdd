// The particle mode procedures: ten tables, one per mode family, indexed by the emitter's mode
// values. The count procedure runs once a burst; the other nine choose the start values of each
// new particle, in table order, so a later one may read what an earlier one set.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/EngineRandom.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineEffectsInternal.h"
#include "engine/platform/Application.h"

namespace {

using TCountProcedure = int32_t (*)(const TEffectContext&);
using TParticleProcedure = void (*)(const TEffectContext&);

constexpr float DegreesPerRadian = 57.2958f;

float R() {
  return RandomFloat();
}

// A count from a product: to the nearest, ties to even, at least 1.
int32_t AtLeastOne(double value) {
  if (!(value >= 1.0)) return 1;
  const int64_t rounded = RoundHalfEven(std::min(value, 2147483647.0));
  return static_cast<int32_t>(std::max<int64_t>(rounded, 1));
}

TPoint Scaled(TPoint point, float factor) {
  return {point.X * factor, point.Y * factor};
}

float Distance(TPoint a, TPoint b) {
  const double dx = static_cast<double>(b.X) - a.X;
  const double dy = static_cast<double>(b.Y) - a.Y;
  return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

// Angle and direction of travel along v = to - from; a particle starting on the reference point
// does not move. The cosine is limited to -1..1 before arccos, so rounding in the normalised
// vector never gives a NaN angle; a vector that is no number at all moves nowhere either.
void AimAlong(TParticle& particle, TPoint from, TPoint to) {
  if (from == to) {
    particle.Angle = 0.0f;
    particle.Direction = ZeroVector;
    return;
  }
  const double vx = static_cast<double>(to.X) - from.X;
  const double vy = static_cast<double>(to.Y) - from.Y;
  const double length = std::sqrt(vx * vx + vy * vy);
  const float ux = static_cast<float>(vx / length);
  const float uy = static_cast<float>(vy / length);
  if (!std::isfinite(ux) || !std::isfinite(uy)) {
    particle.Angle = 0.0f;
    particle.Direction = ZeroVector;
    return;
  }
  float angle = std::acos(std::clamp(-uy, -1.0f, 1.0f)) * DegreesPerRadian;
  if (ux < 0.0f) angle = 360.0f - angle;
  particle.Angle = angle;
  particle.Direction = DirectionFromAngle(angle);
}

// centre + (r - 0.5) x width on each axis: two draws, x first.
TPoint Spread(TPoint centre, TPoint width) {
  const float rx = R();
  const float ry = R();
  return {centre.X + (rx - 0.5f) * width.X, centre.Y + (ry - 0.5f) * width.Y};
}

// One draw u along the outline of the rectangle of centre a and size s, a quarter per side.
TPoint OutlinePoint(TPoint a, TPoint s) {
  const float u = R();
  if (u < 0.25f) return {a.X + (4.0f * u - 0.5f) * s.X, a.Y - 0.5f * s.Y};
  if (u < 0.5f) return {a.X + (4.0f * (u - 0.25f) - 0.5f) * s.X, a.Y + 0.5f * s.Y};
  if (u < 0.75f) return {a.X - 0.5f * s.X, a.Y + (4.0f * (u - 0.5f) - 0.5f) * s.Y};
  return {a.X + 0.5f * s.X, a.Y + (4.0f * (u - 0.75f) - 0.5f) * s.Y};
}

// ---- Count

int32_t CountNone(const TEffectContext&) {
  return 0;
}
int32_t CountFixed(const TEffectContext& c) {
  return c.Emitter->Count;
}
// The counts are formed in double and divided last: an exact half stays an exact half, so the tie
// goes to even instead of to whichever side single precision rounds a factor like 0.000001.
int32_t CountArea(const TEffectContext& c) {
  const TPoint size = c.Performer->Size;
  return AtLeastOne(static_cast<double>(size.Y) * size.X * c.Emitter->Density / 1000000.0);
}
int32_t CountPerimeter(const TEffectContext& c) {
  const TPoint size = c.Performer->Size;
  return AtLeastOne((static_cast<double>(size.Y) + size.X) * 2.0 * c.Emitter->Density / 10000.0);
}
int32_t CountMarkPoints(const TEffectContext& c) {
  if (c.Emitter->Path == nullptr) return 1;
  return std::max(c.Emitter->Path->GetMarkPointCount(c.Cluster->MarkIndex), 1);
}
int32_t CountMarkPercent(const TEffectContext& c) {
  const double density = c.Emitter->Density;
  if (c.Emitter->Path == nullptr) return AtLeastOne(density / 100.0);
  const double points = c.Emitter->Path->GetMarkPointCount(c.Cluster->MarkIndex);
  return AtLeastOne(points * density / 100.0);
}

// ---- Start (A the area centre, S its size, T the target point)

void StartPoint(const TEffectContext& c) {
  c.Particle->Start = c.Emitter->AreaCenter;
}
void StartRect(const TEffectContext& c) {
  c.Particle->Start = Spread(c.Emitter->AreaCenter, c.Emitter->AreaSize);
}
void StartLineHorizontal(const TEffectContext& c) {
  const TPoint a = c.Emitter->AreaCenter;
  c.Particle->Start = {a.X + (R() - 0.5f) * c.Emitter->AreaSize.X, a.Y};
}
void StartLineVertical(const TEffectContext& c) {
  const TPoint a = c.Emitter->AreaCenter;
  c.Particle->Start = {a.X, a.Y + (R() - 0.5f) * c.Emitter->AreaSize.Y};
}
void StartLineDiagonal(const TEffectContext& c) {
  const TPoint a = c.Emitter->AreaCenter;
  const TPoint s = c.Emitter->AreaSize;
  const float q = R() - 0.5f;
  c.Particle->Start = {a.X + q * s.X, a.Y + q * s.Y};
}
void StartLineAntiDiagonal(const TEffectContext& c) {
  const TPoint a = c.Emitter->AreaCenter;
  const TPoint s = c.Emitter->AreaSize;
  const float q = R() - 0.5f;
  c.Particle->Start = {a.X + q * s.X, a.Y - q * s.Y};
}
void StartRectOutline(const TEffectContext& c) {
  c.Particle->Start = OutlinePoint(c.Emitter->AreaCenter, c.Emitter->AreaSize);
}
void StartPerformerRect(const TEffectContext& c) {
  c.Particle->Start = Spread(ZeroPoint, c.Performer->Size);
}
void StartPerformerOutline(const TEffectContext& c) {
  c.Particle->Start = OutlinePoint(ZeroPoint, c.Performer->Size);
}
void StartMidpoint(const TEffectContext& c) {
  const TPoint a = c.Emitter->AreaCenter;
  const TPoint t = c.Emitter->TargetPoint;
  c.Particle->Start = {a.X + (t.X - a.X) * 0.5f, a.Y + (t.Y - a.Y) * 0.5f};
}
// The point the query gives of the emitter's path, times the path scale; (0, 0) without a path.
template <class Query>
TPoint PathStart(const TEffectContext& c, Query query) {
  TPoint point = ZeroPoint;
  if (c.Emitter->Path == nullptr) return point;
  query(*c.Emitter->Path, point);
  return Scaled(point, c.Emitter->PathScale);
}
void StartPathPoint(const TEffectContext& c) {
  c.Particle->Start = PathStart(c, [](const TPath& path, TPoint& point) {
    path.GetRandomPoint(point);
  });
}
void StartMarkPoint(const TEffectContext& c) {
  c.Particle->Start = PathStart(c, [&c](const TPath& path, TPoint& point) {
    path.GetRandomMarkPoint(c.Cluster->MarkIndex, point);
  });
}
void StartMarkPointInOrder(const TEffectContext& c) {
  c.Particle->Start = PathStart(c, [&c](const TPath& path, TPoint& point) {
    path.GetMarkPoint(c.Cluster->MarkIndex, c.Cluster->BurstIndex, point);
  });
}
void StartMarkPointScattered(const TEffectContext& c) {
  StartMarkPoint(c);
  c.Particle->Start = Spread(c.Particle->Start, c.Emitter->AreaSize);
}

// ---- Direction

void SetAngle(TParticle& particle, float angle) {
  particle.Angle = angle;
  particle.Direction = DirectionFromAngle(angle);
}
void DirectionFixed(const TEffectContext& c) {
  SetAngle(*c.Particle, c.Emitter->Angle);
}
void DirectionSpread(const TEffectContext& c) {
  SetAngle(*c.Particle, Wrap360(c.Emitter->Angle + (R() - 0.5f) * c.Emitter->AngleSpread));
}
void DirectionRandom(const TEffectContext& c) {
  SetAngle(*c.Particle, R() * 360.0f);
}
void DirectionFromCenter(const TEffectContext& c) {
  AimAlong(*c.Particle, c.Emitter->AreaCenter, c.Particle->Start);
}
void DirectionToCenter(const TEffectContext& c) {
  AimAlong(*c.Particle, c.Particle->Start, c.Emitter->AreaCenter);
}
void DirectionToTarget(const TEffectContext& c) {
  AimAlong(*c.Particle, c.Particle->Start, c.Emitter->TargetPoint);
}

// ---- Travel

void TravelFixed(const TEffectContext& c) {
  c.Particle->Travel = c.Emitter->Travel;
}
void TravelSpread(const TEffectContext& c) {
  c.Particle->Travel = c.Emitter->Travel + (R() - 0.5f) * c.Emitter->TravelSpread;
}
void TravelToCenter(const TEffectContext& c) {
  c.Particle->Travel = Distance(c.Particle->Start, c.Emitter->AreaCenter);
}
void TravelToTarget(const TEffectContext& c) {
  c.Particle->Travel = Distance(c.Particle->Start, c.Emitter->TargetPoint);
}
void TravelToTargetScaled(const TEffectContext& c) {
  c.Particle->Travel = c.Emitter->Travel * Distance(c.Particle->Start, c.Emitter->TargetPoint);
}

// ---- Scale

void ScaleFixed(const TEffectContext& c) {
  c.Particle->Scale = c.Emitter->ScaleA;
}
void ScaleSpread(const TEffectContext& c) {
  c.Particle->Scale = Spread(c.Emitter->ScaleA, c.Emitter->ScaleB);
}
void ScaleTravel(const TEffectContext& c) {
  c.Particle->Scale = {c.Particle->Travel, c.Particle->Travel};
}
void ScaleTravelWidth(const TEffectContext& c) {
  c.Particle->Scale = {c.Particle->Travel, c.Emitter->ScaleA.Y};
}
void ScaleTravelHeight(const TEffectContext& c) {
  c.Particle->Scale = {c.Emitter->ScaleA.X, c.Particle->Travel};
}
void ScaleByProgress(const TEffectContext& c) {
  const TPoint a = c.Emitter->ScaleA;
  const TPoint b = c.Emitter->ScaleB;
  const float p = c.Cluster->PathProgress;
  c.Particle->Scale = {a.X + (b.X - a.X) * p, a.Y + (b.Y - a.Y) * p};
}

// ---- Rotation and spin

void RotationFixed(const TEffectContext& c) {
  c.Particle->Rotation = c.Emitter->Rotation;
}
void RotationSpread(const TEffectContext& c) {
  c.Particle->Rotation = Wrap360(c.Emitter->Rotation + (R() - 0.5f) * c.Emitter->RotationSpread);
}
void RotationRandom(const TEffectContext& c) {
  c.Particle->Rotation = R() * 360.0f;
}
void RotationDirection(const TEffectContext& c) {
  c.Particle->Rotation = c.Particle->Angle;
}

void SpinFixed(const TEffectContext& c) {
  c.Particle->Spin = c.Emitter->Spin;
}
void SpinSpread(const TEffectContext& c) {
  c.Particle->Spin = Wrap360(c.Emitter->Spin + (R() - 0.5f) * c.Emitter->SpinSpread);
}

// ---- Colour and alpha

void ColorFixed(const TEffectContext& c) {
  c.Particle->Color = c.Emitter->ColorA;
}
void ColorRandom(const TEffectContext& c) {
  c.Particle->Color = BlendColor(c.Emitter->ColorA, c.Emitter->ColorB, R());
}
void ColorByProgress(const TEffectContext& c) {
  c.Particle->Color = BlendColor(c.Emitter->ColorA, c.Emitter->ColorB, c.Cluster->PathProgress);
}

void AlphaFixed(const TEffectContext& c) {
  c.Particle->Alpha = c.Emitter->Alpha;
}
void AlphaSpread(const TEffectContext& c) {
  const float alpha = c.Emitter->Alpha + (R() - 0.5f) * c.Emitter->AlphaSpread;
  c.Particle->Alpha = std::clamp(alpha, 0.0f, 1.0f);
}

// ---- Life

// A life that is no finite number (a life speed of 0 gives one) counts as none, so the
// particle goes at once instead of living for ever.
void SetLife(TParticle& particle, float life) {
  particle.Life = std::isfinite(life) ? life : 0.0f;
}
void LifeFixed(const TEffectContext& c) {
  SetLife(*c.Particle, c.Emitter->Life);
}
void LifeByTravel(const TEffectContext& c) {
  SetLife(*c.Particle, c.Particle->Travel / c.Emitter->LifeSpeed);
}

// ---- The tables

constexpr TCountProcedure CountProcedures[CountModeCount] = {
    CountNone, CountFixed, CountArea, CountPerimeter, CountMarkPoints, CountMarkPercent,
};
constexpr TParticleProcedure StartProcedures[StartModeCount] = {
    StartPoint,         StartRect,          StartLineHorizontal,   StartLineVertical,
    StartLineDiagonal,  StartLineAntiDiagonal, StartRectOutline,   StartPerformerRect,
    StartPerformerOutline, StartMidpoint,   StartPathPoint,        StartMarkPoint,
    StartMarkPointInOrder, StartMarkPointScattered,
};
constexpr TParticleProcedure DirectionProcedures[DirectionModeCount] = {
    DirectionFixed,      DirectionSpread,   DirectionRandom,
    DirectionFromCenter, DirectionToCenter, DirectionToTarget,
};
constexpr TParticleProcedure TravelProcedures[TravelModeCount] = {
    TravelFixed, TravelSpread, TravelToCenter, TravelToTarget, TravelToTargetScaled,
};
constexpr TParticleProcedure ScaleProcedures[ScaleModeCount] = {
    ScaleFixed,       ScaleSpread,       ScaleTravel,
    ScaleTravelWidth, ScaleTravelHeight, ScaleByProgress,
};
constexpr TParticleProcedure RotationProcedures[RotationModeCount] = {
    RotationFixed, RotationSpread, RotationRandom, RotationDirection,
};
constexpr TParticleProcedure SpinProcedures[SpinModeCount] = {SpinFixed, SpinSpread};
constexpr TParticleProcedure ColorProcedures[ColorModeCount] = {ColorFixed, ColorRandom,
                                                                ColorByProgress};
constexpr TParticleProcedure AlphaProcedures[AlphaModeCount] = {AlphaFixed, AlphaSpread};
constexpr TParticleProcedure LifeProcedures[LifeModeCount] = {LifeFixed, LifeByTravel};

enum TModeFamily : uint8_t {
  familyCount,
  familyStart,
  familyDirection,
  familyTravel,
  familyScale,
  familyRotation,
  familySpin,
  familyColor,
  familyAlpha,
  familyLife,
};
constexpr int FamilyCount = 10;
constexpr const char* FamilyNames[FamilyCount] = {
    "count", "start", "direction", "travel", "scale",
    "rotation", "spin", "colour", "alpha", "life",
};
bool Warned[FamilyCount] = {};

// The table's procedure for the mode; the first one for a mode the family does not have, with
// one log line per family.
template <class Procedure, size_t N>
Procedure Select(const Procedure (&table)[N], int32_t mode, TModeFamily family,
                 const TEmitor& emitter) {
  if (mode >= 0 && static_cast<size_t>(mode) < N) return table[mode];
  if (!Warned[family]) {
    Warned[family] = true;
    AddLogMessage("Unknown particle " + std::string(FamilyNames[family]) + " mode " +
                  std::to_string(mode) + " of emitter " + Quoted(emitter.Name) +
                  ", the first mode is used");
  }
  return table[0];
}

}  // namespace

int32_t CountBurstParticles(const TEffectContext& context) {
  const TEmitor& emitter = *context.Emitter;
  const int32_t count = Select(CountProcedures, emitter.CountMode, familyCount, emitter)(context);
  return std::min(count, MaxParticlesPerBurst);
}

void ChooseParticleValues(const TEffectContext& context) {
  const TEmitor& e = *context.Emitter;
  Select(StartProcedures, e.StartMode, familyStart, e)(context);
  Select(DirectionProcedures, e.DirectionMode, familyDirection, e)(context);
  Select(TravelProcedures, e.TravelMode, familyTravel, e)(context);
  Select(ScaleProcedures, e.ScaleMode, familyScale, e)(context);
  Select(RotationProcedures, e.RotationMode, familyRotation, e)(context);
  Select(SpinProcedures, e.SpinMode, familySpin, e)(context);
  Select(ColorProcedures, e.ColorMode, familyColor, e)(context);
  Select(AlphaProcedures, e.AlphaMode, familyAlpha, e)(context);
  Select(LifeProcedures, e.LifeMode, familyLife, e)(context);
}

void ResetModeWarnings() {
  std::fill(std::begin(Warned), std::end(Warned), false);
}
