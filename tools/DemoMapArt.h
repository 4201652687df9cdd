#pragma once
// The map view's art, drawn by code: the edge-mask sheet "G2Mask", the parchment under the fog
// "G2BackgroundMap", the terrains and waters (four variants each, which tile seamlessly
// whichever way they meet) and the figures placed on the maps.

#include <cstdint>
#include <vector>

#include "tools/DemoBuilder.h"

// The rim parts (bit 7 the north edge, then clockwise to bit 0 the north-west corner) that
// segment s of "G2Mask" covers: RimFull for the fully covered segment, 0 for the empty ones.
inline constexpr int32_t MaskSegmentCount = 50;
inline constexpr int32_t RimFull = 0x100;
int32_t MaskSegmentRim(int32_t segment);

// The terrains from the lowest blend priority to the highest (the game takes it from the
// name's sixth to eighth characters), the waters and the figures that are textures.
inline constexpr const char* DemoTerrains[] = {"T3Snd100", "T3Grs200", "T3Wod300", "T3Rck400"};
inline constexpr const char* DemoWaters[] = {"W3River", "W3Lake"};

// The files of the program folder's "Ordinary" folder.
std::vector<TDemoFile> DemoMapArtFiles();
