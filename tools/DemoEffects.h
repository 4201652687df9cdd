#pragma once
// The demo's particle effects, their path and the particle sheet they draw with: "G2ClickWave"
// (the ring and sparks the cursor plays at each press), a sparkle along a path, a fog drift,
// the map's fog clouds "G2MapFog" and the effects placed on maps, "F7Smoke" and "F7Fire".

#include <vector>

#include "tools/DemoBuilder.h"
#include "tools/EffectWriters.h"

// "G2DemoFogDrift" as its file holds it, for fixtures that change it.
TEffectFile DemoFogDriftFile();

// The files of the program folder's "Ordinary" folder.
std::vector<TDemoFile> DemoEffectFiles();
