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
#include "game/GameGuiControlMap.h"
#include "game/GamePool.h"
#include "game/GameScene.h"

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

// The key of the control's fire-and-forget effects and sounds.
const void* OwnerKey(TGuiControlMap* map) {
  // Going through TGuiControl first makes the key the address of that base, the same one that code
  // knowing only the base pointer would use.
  return static_cast<const void*>(static_cast<TGuiControl*>(map));
}

// Uniform in [0.75 x mean, 1.25 x mean).
float AroundMean(float mean) {
  return mean * (0.75f + 0.5f * RandomFloat());
}

// A channel of 1.2 gives 306, which needs nine bits; clamped to 255 it stays within its own byte
// when the channels are shifted together.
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

}  // namespace

// Moves one plot on by a frame: the fade yields alpha and shown, these pick the canvas, and then
// the sprite or performer and the sound are created, updated or released to match. The fade runs
// on even when visible is false, while everything held is released.
void TPlotVisual::Render(bool visible) {
  const float frameTime = GetFrameTime();
  TPlotData& plot = *Plot;

  float alpha = 0.0f;
  // 0 is hidden, 1 fading in, 2 fully shown and the default case, 3, fading out; each fade takes
  // one second. Hidden is read only in states 0 and 2, so a plot toggled in the middle of a fade
  // finishes that fade before it turns round.
  switch (FadeState) {
    case 0:
      if (!plot.Hidden) {
        // From this frame on the plot counts as shown though alpha is still 0, so its figure is
        // created transparent and its sound may start.
        FadeState = 1;
        FadeLevel = 0.0f;
      }
      break;
    case 1:
      FadeLevel += frameTime;
      if (FadeLevel < 1.0f) {
        alpha = FadeLevel;
      } else {
        FadeState = 2;
        alpha = 1.0f;
      }
      break;
    case 2:
      if (plot.Hidden) {
        FadeState = 3;
        FadeLevel = 1.0f;
      }
      alpha = 1.0f;
      break;
    default:
      FadeLevel -= frameTime;
      if (FadeLevel > 0.0f) {
        alpha = FadeLevel;
      } else {
        FadeState = 0;
      }
      break;
  }
  const bool shown = visible && FadeState != 0;

  // The figure.
  TFigure* figure = plot.Figure;
  TCanvas* canvas = nullptr;
  int32_t layer = 0;
  if (shown && figure && plot.Band != SoundOnlyBand) {
    // Capping at 8 keeps the index inside BandLayers. A plot of band 1 with Y 350.4 lands on layer
    // 2910 + 350 = 3260.
    const int32_t band = std::min<int32_t>(plot.Band, 8);
    canvas = band == TintBand ? Owner->TintCanvas : Owner->MapCanvas;
    // Within a band the lower plots are drawn over the higher ones.
    layer = BandLayers[band] + static_cast<int32_t>(RoundHalfEven(plot.Y));
  }
  const int32_t mode = plot.AnimationMode;
  const TPoint position = {plot.X + plot.OffsetX, plot.Y + plot.OffsetY};
  // Each branch releases what the other one creates, so a plot never keeps a sprite and a
  // performer together.
  if (canvas && figure->IsEffect) {
    ReleaseSprite(Sprite);
    if (!Performer) {
      LoadFigure(figure);
      if (figure->Effect) CreatePerformerFor(Performer, canvas, layer, figure->Effect);
    }
    if (Performer) {
      Performer->Layer = layer;
      Performer->Position = position;
      Performer->Alpha = alpha;
      // Modes up to 5 emit without a pause. Higher ones start an emission once the idle timer has
      // run below zero, and Playing then follows the performer until it stops emitting.
      if (mode <= IdleModeBase) {
        Performer->SetEmitting(true);
      } else if (!Playing) {
        // After each emission the figure waits its idle time, as an animated texture does.
        if (AnimationTimer < 0.0f) {
          Performer->SetEmitting(true);
          Playing = Performer->Emitting;
        }
      } else {
        Playing = Performer->Emitting;
      }
    }
  } else if (canvas) {
    ReleasePerformer(Performer);
    TTexture* texture = figure->Texture;
    if (!Sprite) {
      LoadFigure(figure);
      // Read again because loading may have set the figure's texture after the pointer was first
      // taken.
      texture = figure->Texture;
      CreateSprite(Sprite, canvas, layer);
      if (!figure->Animated || !texture) {
        Sprite->SetTexture(0, texture);
        // A still figure counts as playing for good, which keeps the idle countdown further down
        // from running for it.
        Playing = true;
      } else if (mode > IdleModeBase) {
        Sprite->SetTexture(0, texture);
        Playing = false;
      } else {
        // Mode 0 starts at a random phase so that equal figures do not move in step; modes 1 to 5
        // start at fixed ones, for example mode 3 at 0.57.
        const float phase = mode == 0 ? RandomFloat() : 0.19f * static_cast<float>(mode);
        InitAnimation(Animation, 1, texture->GetAnimationDuration(1), phase);
        Sprite->SetTexture(0, texture->GetAnimationFrame(1, phase));
      }
      Sprite->Width = figure->Width;
      Sprite->Height = figure->Height;
    } else {
      Sprite->SetLayer(layer);
      if (figure->Animated && texture) {
        if (mode <= IdleModeBase) {
          const float phase = AdvanceAnimation(Animation, frameTime);
          Sprite->SetTexture(0, texture->GetAnimationFrame(1, phase));
        } else if (!Playing) {
          if (AnimationTimer < 0.0f) {
            const int32_t k = 1 + Random(texture->GetAnimationCount());
            InitAnimation(Animation, k, texture->GetAnimationDuration(k), 0.0f);
            Sprite->SetTexture(0, texture->GetAnimationFrame(k, 0.0f));
            Playing = true;
          }
        } else if (AdvanceAnimationOnce(Animation, frameTime)) {
          Sprite->SetTexture(0, texture->GetAnimationFrame(Animation.Animation, Animation.Phase));
        } else {
          // The single run is over: the plain texture returns, and clearing Playing lets the idle
          // countdown below begin in this same frame.
          Sprite->SetTexture(0, texture);
          Playing = false;
        }
      }
    }
    Sprite->X = position.X;
    Sprite->Y = position.Y;
    Sprite->Alpha = alpha;
  } else {
    ReleaseSprite(Sprite);
    ReleasePerformer(Performer);
  }
  // The timer stays negative throughout a run, which is how the first idle frame afterwards knows
  // to draw a new wait. Mode 9 idles around 4 seconds, between 3 and 5; when the countdown falls
  // below zero again, the next frame starts a run.
  if (canvas && !Playing && mode > IdleModeBase) {
    const float idle = static_cast<float>(mode - IdleModeBase);
    if (AnimationTimer < 0.0f) AnimationTimer = AroundMean(idle);
    AnimationTimer -= frameTime;
  }

  // The sound.
  TSound* sound = plot.Sound;
  if (!shown || !sound) {
    ReleaseSource(Source);
    return;
  }
  // A positive interval plays the sample now and then; otherwise a looping source is created once
  // and held until the plot is no longer shown.
  if (plot.SoundInterval > 0) {
    // The timer stands still while the channel is inaudible, so the wait resumes where it stopped.
    if (!IsEnvironmentAudible()) return;
    if (SoundTimer < 0.0f) {
      LoadSound(sound);
      const float duration = sound->Sample ? sound->Sample->Duration : 0.0f;
      // Adding the sample's length makes the pause count from its end: interval 10 with a 3 second
      // sample gives 10.5 to 15.5 seconds. The timer is renewed even if the shared sound is
      // running, so this plot just misses its turn.
      SoundTimer = AroundMean(plot.SoundInterval) + duration;
      // Plots sharing the sound stay silent while it runs, so one of them plays at a time.
      if (!sound->IsRunning()) {
        PlaySample(nullptr, sound->Sample, false, EnvironmentChannel);
        sound->SetRemaining(SoundTimer / 2.0f);
      }
    }
    SoundTimer -= frameTime;
  } else if (!Source) {
    LoadSound(sound);
    CreateSource(Source);
    Source->SetLoop(true);
    Source->SetChannel(EnvironmentChannel);
    Source->SetSample(sound->Sample);
    Source->SetPlaying(true);
  }
}

void TGuiControlMap::PlayEffects(TScene* scene) {
  if (!scene) return;
  const void* key = OwnerKey(this);
  if (TSound* sound = scene->EffectSound) {
    const int32_t channel = sound->Environment ? EnvironmentChannel : EffectsChannel;
    if (IsChannelAudible(channel)) {
      LoadSound(sound);
      PlaySample(key, sound->Sample, false, channel);
    }
  }
  if (TEffector* effector = scene->Effect; effector && MapCanvas) {
    if (!effector->Loaded) effector->Load();
    // An effect that comes with a shake code is placed at the origin, any other at the scene's
    // dialog position.
    const TPoint at = scene->ShakeCode == 0 ? TPoint{scene->DialogX, scene->DialogY} : ZeroPoint;
    PlayEffect(key, effector->Effect, MapCanvas, MapLayerEffects, at);
  }
  if (scene->ShakeCode != 0) StartShake(scene->ShakeCode);
}

// Codes other than 2 are ignored. A call during a shake starts it over from phase 0.
void TGuiControlMap::StartShake(int32_t code) {
  if (code != ShakeCode) return;
  Shaking = true;
  ShakePhase = 0.0f;
  ShakeOffset = ZeroPoint;
}

// Keeps PlotVisuals[i] paired with Map->Plots[i]. Added plots are appended without disturbing the
// existing visuals; fewer plots, or no map, drop all visuals, and those still needed are built
// anew.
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
    // Growing the plot list may have moved its elements, so the older visuals need their pointers
    // refreshed before they are next rendered.
    for (size_t i = 0; i < count; ++i) PlotVisuals[i].Plot = &Map->Plots[i];
    for (size_t i = count; i < plots; ++i) {
      TPlotVisual& visual = PlotVisuals[i];
      TPlotData& plot = Map->Plots[i];
      visual.Owner = this;
      visual.Plot = &plot;
      // A plot starts at the end state of its fade, so one that is already visible appears at once
      // and only later changes of Hidden fade.
      visual.FadeState = plot.Hidden ? 0 : 2;
      visual.FadeLevel = plot.Hidden ? 0.0f : 1.0f;
      // A random first wait, from 0.5 seconds up to the interval plus 0.5, keeps the plots from
      // all sounding together.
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
  // Rendering as not visible is what releases each sprite, performer and source, so it has to come
  // before the visuals are dropped.
  for (TPlotVisual& visual : PlotVisuals) visual.Render(false);
  PlotVisuals.clear();
}

// All three channels move by the same fraction of their remaining difference, so they arrive
// together. From (1, 1, 1) to (0.4, 1, 0.2) the distance is 1: a 0.1 second frame gives (0.94, 1,
// 0.92), and the whole change takes a second.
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
    // Copying the target exactly, rather than stepping past it, lets the comparison at the top end
    // the easing.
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

// The tint canvas is cleared to the current tint, the figures of the tint band are drawn into it,
// and its target is then laid over the map canvas as one multiplying sprite. White leaves the map
// unchanged.
void TGuiControlMap::RenderTint(bool visible) {
  if (!visible || !TintCanvas || !MapCanvas) {
    ReleaseSprite(TintSprite);
    return;
  }
  // Refreshed each visible frame because the tint eases; the top byte is full alpha. A tint of (1,
  // 0.5, 0) becomes 0xFFFF8000, as 127.5 rounds to the even 128.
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
