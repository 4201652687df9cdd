#pragma once
// The demo's textures, drawn by code: a tile sheet with its segment file, a lantern of three
// animated frames, a soft alpha mask, the text field's caret and the frames of squares and
// balloons.

#include <vector>

#include "tools/DemoBuilder.h"

// The files of the program folder's "Ordinary" folder, the frame textures among them.
std::vector<TDemoFile> DemoTextureFiles();

// The frame textures of squares and balloons ("G2Square06Filled", "G2Square06Outline",
// "G2Square09Filled", "G2Square09Outline", "G2Square28Border", "G2Ballon06Filled"), each with
// its segment file: the eight border pieces by direction, and a balloon's four tails after them.
std::vector<TDemoFile> DemoFrameFiles();
