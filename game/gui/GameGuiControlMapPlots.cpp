// The living part of the map view: the plots fading in and out with their groups, their
// animations and ambient sounds, the region's tint eased towards its colour, the shake and the
// execution effects of a scene.

#include <algorithm>
#include <cmath>

#include "engine/EngineRandom.h"
#include "engine/EngineUtils.h"
#include "engine/media/EngineAudio.h"
#include "engine/media/EngineEffects.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineTimer.h"
#include "game/GamePool.h"
#include "game/GameScene.h"
#include "game/gui/GameGuiControlMap.h"

namespace {

constexpr int32_t EffectsChannel = 0;
constexpr int32_t EnvironmentChannel = 1;

// A plot of this band plays its sound but shows no figure.
constexpr int32_t SoundOnlyBand = 7;
// Modes above this wait an idle time between single runs of an animation.
constexpr int32_t IdleModeBase = 5;

// Base layers of the bands that are drawn; bands from 8 up share the last one.
constexpr int32_t BandLayers[] = {1010, 2910, 4910, 6810, 8710, MapLayerTint, 12510, 0, 14410};
constexpr int32_t TintBand = 5;

constexpr float ShakeSpeed = 0.25f;  // of the phase a second: a 4 s shake
constexpr int32_t ShakeCode = 2;
constexpr float ShakeAmplitude = 3.0f;  // curve levels 0..1 move the map -1.5 .. +1.5 units
constexpr const char* ShakeCurveX = "5-1-3-1-0-1-0-7-0-1-3-1-0-7-3-1-5";
constexpr const char* ShakeCurveY = "5-0-1-0-7-0-1-0-7-0-1-3-1-0-1-3-7-0-1-3-1-0-7-0-1-5";

// Uniform in [0.75 x mean, 1.25 x mean).
float AroundMean(float mean) {
  return mean * (0.75f + 0.5f * RandomFloat());
}

uint32_t ColorByte(float channel) {
  // A colour from the file may lie outside 0..1; it must not spill into the next channel.
  return static_cast<uint32_t>(std::clamp<int64_t>(RoundHalfEven(channel * 255.0f), 0, 255));
}

void LoadFigure(TFigure* figure) {
  if (!figure->Loaded) figure->Load();
}

void LoadSound(TSound* sound) {
  if (!sound->Loaded) sound->Load();
}

// One frame of the fade in or out; the figure's alpha.
float StepFade(TPlotVisual& v, bool hidden, float frameTime) {
  switch (v.FadeState) {
    case 0:
      if (!hidden) {
        v.FadeState = 1;
        v.FadeLevel = 0.0f;
      }
      return 0.0f;
    case 1:
      v.FadeLevel += frameTime;
      if (v.FadeLevel < 1.0f) return v.FadeLevel;
      v.FadeState = 2;
      return 1.0f;
    case 2:
      if (hidden) {
        v.FadeState = 3;
        v.FadeLevel = 1.0f;
      }
      return 1.0f;
    default:
      v.FadeLevel -= frameTime;
      if (v.FadeLevel > 0.0f) return v.FadeLevel;
      v.FadeState = 0;
      return 0.0f;
  }
}

// Where the figure lies and how opaque it is, on the band's canvas and layer.
struct TPlotPlace {
  TCanvas* Canvas;
  int32_t Layer;
  TPoint Position;
  float Alpha;
};

void ShowEffectFigure(TPlotVisual& v, const TPlotPlace& place) {
  TFigure* figure = v.Plot->Figure;
  ReleaseSprite(v.Sprite);
  if (!v.Performer) {
    LoadFigure(figure);
    if (figure->Effect) CreatePerformerFor(v.Performer, place.Canvas, place.Layer, figure->Effect);
  }
  if (!v.Performer) return;
  // Placed before it emits: a prewarm makes particles at once.
  v.Performer->Layer = place.Layer;
  v.Performer->Position = place.Position;
  v.Performer->Alpha = place.Alpha;
  if (v.Plot->AnimationMode <= IdleModeBase) {
    v.Performer->SetEmitting(true);
  } else if (!v.Playing) {
    // After each emission the figure waits its idle time, as an animated texture does.
    if (v.AnimationTimer < 0.0f) {
      v.Performer->SetEmitting(true);
      v.Playing = v.Performer->Emitting;
    }
  } else {
    v.Playing = v.Performer->Emitting;
  }
}

// The later frames of an animated texture figure.
void AnimateTextureFigure(TPlotVisual& v, float frameTime) {
  TTexture* texture = v.Plot->Figure->Texture;
  if (!v.Plot->Figure->Animated || !texture) return;
  const int32_t mode = v.Plot->AnimationMode;
  TAnimationState& animation = v.Animation;
  if (mode <= IdleModeBase) {
    const float phase = AdvanceAnimation(animation, frameTime);
    v.Sprite->SetTexture(0, texture->GetAnimationFrame(1, phase));
  } else if (!v.Playing) {
    if (v.AnimationTimer < 0.0f) {
      const int32_t k = 1 + Random(texture->GetAnimationCount());
      InitAnimation(animation, k, texture->GetAnimationDuration(k), 0.0f);
      v.Sprite->SetTexture(0, texture->GetAnimationFrame(k, 0.0f));
      v.Playing = true;
    }
  } else if (AdvanceAnimationOnce(animation, frameTime)) {
    v.Sprite->SetTexture(0, texture->GetAnimationFrame(animation.Animation, animation.Phase));
  } else {
    v.Sprite->SetTexture(0, texture);
    v.Playing = false;
  }
}

void ShowTextureFigure(TPlotVisual& v, const TPlotPlace& place, float frameTime) {
  TFigure* figure = v.Plot->Figure;
  const int32_t mode = v.Plot->AnimationMode;
  ReleasePerformer(v.Performer);
  if (!v.Sprite) {
    LoadFigure(figure);
    TTexture* texture = figure->Texture;
    CreateSprite(v.Sprite, place.Canvas, place.Layer);
    if (!figure->Animated || !texture) {
      v.Sprite->SetTexture(0, texture);
      v.Playing = true;
    } else if (mode > IdleModeBase) {
      v.Sprite->SetTexture(0, texture);
      v.Playing = false;
    } else {
      const float phase = mode == 0 ? RandomFloat() : 0.19f * static_cast<float>(mode);
      InitAnimation(v.Animation, 1, texture->GetAnimationDuration(1), phase);
      v.Sprite->SetTexture(0, texture->GetAnimationFrame(1, phase));
    }
    v.Sprite->Width = figure->Width;
    v.Sprite->Height = figure->Height;
  } else {
    v.Sprite->SetLayer(place.Layer);
    AnimateTextureFigure(v, frameTime);
  }
  v.Sprite->X = place.Position.X;
  v.Sprite->Y = place.Position.Y;
  v.Sprite->Alpha = place.Alpha;
}

void PlayPlotSound(TPlotVisual& v, float frameTime) {
  TSound* sound = v.Plot->Sound;
  const int32_t interval = v.Plot->SoundInterval;
  if (interval == 0) {
    if (v.Source) return;
    LoadSound(sound);
    CreateSource(v.Source);
    if (!v.Source) return;  // no sound device: the plot stays silent
    v.Source->SetLoop(true);
    v.Source->SetChannel(EnvironmentChannel);
    v.Source->SetSample(sound->Sample);
    v.Source->SetPlaying(true);
    return;
  }
  if (!IsEnvironmentAudible()) return;
  if (v.SoundTimer < 0.0f) {
    LoadSound(sound);
    const float duration = sound->Sample ? sound->Sample->Duration : 0.0f;
    v.SoundTimer = AroundMean(static_cast<float>(interval)) + duration;
    // Plots sharing the sound stay silent while it runs, so one of them plays at a time.
    if (!sound->IsRunning()) {
      PlaySample(nullptr, sound->Sample, false, EnvironmentChannel);
      sound->SetRemaining(v.SoundTimer / 2.0f);
    }
  }
  v.SoundTimer -= frameTime;
}

}  // namespace

void TPlotVisual::Render(bool visible) {
  const float frameTime = GetFrameTime();
  const TPlotData& plot = *Plot;
  const float alpha = StepFade(*this, plot.Hidden, frameTime);
  const bool shown = visible && FadeState != 0;

  const int32_t band = std::min<int32_t>(plot.Band, 8);
  TCanvas* canvas = nullptr;
  if (shown && plot.Figure && band != SoundOnlyBand)
    canvas = band == TintBand ? Owner->TintCanvas : Owner->MapCanvas;
  if (canvas) {
    // Within a band the lower plots are drawn over the higher ones.
    const TPlotPlace place = {canvas,
                              BandLayers[band] + static_cast<int32_t>(RoundHalfEven(plot.Y)),
                              {plot.X + plot.OffsetX, plot.Y + plot.OffsetY},
                              alpha};
    if (plot.Figure->IsEffect)
      ShowEffectFigure(*this, place);
    else
      ShowTextureFigure(*this, place, frameTime);
    if (!Playing && plot.AnimationMode > IdleModeBase) {
      const float idle = static_cast<float>(plot.AnimationMode - IdleModeBase);
      if (AnimationTimer < 0.0f) AnimationTimer = AroundMean(idle);
      AnimationTimer -= frameTime;
    }
  } else {
    ReleaseSprite(Sprite);
    ReleasePerformer(Performer);
  }

  if (shown && plot.Sound)
    PlayPlotSound(*this, frameTime);
  else
    ReleaseSource(Source);
}

void TGuiControlMap::PlayEffects(TScene* scene) {
  if (!scene) return;
  const void* key = OwnerKey();
  if (TSound* sound = scene->EffectSound) {
    const int32_t channel = sound->Environment ? EnvironmentChannel : EffectsChannel;
    if (IsChannelAudible(channel)) {
      LoadSound(sound);
      PlaySample(key, sound->Sample, false, channel);
    }
  }
  if (TEffector* effector = scene->Effect; effector && MapCanvas) {
    if (!effector->Loaded) effector->Load();
    const TPoint at = scene->ShakeCode == 0 ? TPoint{scene->DialogX, scene->DialogY} : ZeroPoint;
    PlayEffect(key, effector->Effect, MapCanvas, MapLayerEffects, at);
  }
  if (scene->ShakeCode != 0) StartShake(scene->ShakeCode);
}

void TGuiControlMap::StartShake(int32_t code) {
  if (code != ShakeCode) return;
  Shaking = true;
  ShakePhase = 0.0f;
  ShakeOffset = ZeroPoint;
}

void TGuiControlMap::SyncPlotVisuals() {
  size_t count = PlotVisuals.size();
  const size_t plots = Map ? Map->Plots.size() : 0;
  if (count > plots) {
    ClearPlotVisuals();
    count = 0;
    Invalidate();
  }
  if (count < plots) {
    PlotVisuals.resize(plots);
    for (size_t i = 0; i < count; ++i) PlotVisuals[i].Plot = &Map->Plots[i];
    for (size_t i = count; i < plots; ++i) {
      TPlotVisual& visual = PlotVisuals[i];
      TPlotData& plot = Map->Plots[i];
      visual.Owner = this;
      visual.Plot = &plot;
      visual.FadeState = plot.Hidden ? 0 : 2;
      visual.FadeLevel = plot.Hidden ? 0.0f : 1.0f;
      if (plot.SoundInterval > 0)
        visual.SoundTimer = RandomFloat() * static_cast<float>(plot.SoundInterval) + 0.5f;
      if (plot.AnimationMode > IdleModeBase)
        visual.AnimationTimer =
            RandomFloat() * static_cast<float>(plot.AnimationMode - IdleModeBase);
    }
    Invalidate();
  }
}

void TGuiControlMap::ClearPlotVisuals() {
  for (TPlotVisual& visual : PlotVisuals) visual.Render(false);
  PlotVisuals.clear();
}

void TGuiControlMap::UpdateTint() {
  if (!Region || Region->Tint == Tint) return;
  const TColor& target = Region->Tint;
  const float dr = target.R - Tint.R;
  const float dg = target.G - Tint.G;
  const float db = target.B - Tint.B;
  const float distance = std::sqrt(dr * dr + dg * dg + db * db);
  const float frameTime = GetFrameTime();
  if (distance > frameTime) {
    // One colour unit a second along the straight line.
    const float step = frameTime / distance;
    Tint = {Tint.R + dr * step, Tint.G + dg * step, Tint.B + db * step};
  } else {
    Tint = target;
  }
}

void TGuiControlMap::UpdateShake() {
  if (!Shaking) return;
  ShakePhase += GetFrameTime() * ShakeSpeed;
  if (ShakePhase < 1.0f) {
    const float half = ShakeAmplitude / 2.0f;
    ShakeOffset = {ShakeAmplitude * EvaluateCurve(ShakeCurveX, ShakePhase) - half,
                   ShakeAmplitude * EvaluateCurve(ShakeCurveY, ShakePhase) - half};
  } else {
    Shaking = false;
  }
}

void TGuiControlMap::RenderTint(bool visible) {
  if (!visible || !TintCanvas || !MapCanvas) {
    ReleaseSprite(TintSprite);
    return;
  }
  TintCanvas->ClearColor =
      0xFF000000u | ColorByte(Tint.R) << 16 | ColorByte(Tint.G) << 8 | ColorByte(Tint.B);
  if (TintSprite) return;
  CreateSprite(TintSprite, MapCanvas, MapLayerTint);
  TintSprite->X = 0.0f;
  TintSprite->Y = 0.0f;
  TintSprite->Width = Width;
  TintSprite->Height = Height;
  TintSprite->Blend = 1;  // multiplies what lies beneath
  TintSprite->SetTexture(0, TintCanvas->Target.get());
}
