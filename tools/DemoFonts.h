#pragma once
// The demo's two fonts, "F0FontEngine" (25 pixels a line) and "F2FontGame" (30): their glyph
// textures for the ranges the demo's texts use, rasterised from a system font, and the icon
// range "90bi" (U+E000 to U+E00F) drawn by code.

#include <filesystem>
#include <vector>

#include "tools/DemoBuilder.h"
#include "tools/FontBuilder.h"

// The icons of U+E000 to U+E00F at a line height and spacing; code points without an icon get
// a blank cell of width blankWidth. U+E00A (cancel) and U+E00B (accept) are also the marks of
// a requirement not met and met.
std::vector<TGlyphCell> DemoIconCells(int lineHeight, int spacing, int blankWidth);

// The ".tpx" and ".tsg" files of both fonts in the program folder's "Ordinary" folder. Throws
// std::runtime_error when the font file is missing or unreadable.
std::vector<TDemoFile> DemoFontFiles(const std::filesystem::path& fontFile = DefaultFontFile);
