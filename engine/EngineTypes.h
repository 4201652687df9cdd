#pragma once
// Shared enumerations, records and constants of the engine.

#include <cstdint>
#include <string>

// Where a file lives. Every file is named by folder, name without extension, and extension.
enum TFolder : uint8_t {
  folderMain,
  folderCommand,
  folderBranding,
  folderImplicitLanguage,
  folderLanguage,
  folderOrdinary,
  folderAppData,
  folderCloud,
};
inline constexpr int FolderCount = 8;

enum TExtension : uint8_t {
  extUnknown,
  extExecutable,
  extWebLink,
  extTextPlain,
  extTextXML,
  extSampleSPX,
  extSampleWAV,
  extTextureTPX,
  extTexturePNG,
  extTextureJPG,
  extTextureSegments,
  extPath,
  extEffect,
  extData,
  extFlag,
  extString,
};
inline constexpr int ExtensionCount = 16;

// The extension texts, indexed by TExtension.
inline constexpr const char* ExtensionTexts[ExtensionCount] = {
    "",     ".exe", ".url", ".txt", ".xml", ".spx", ".wav", ".tpx",
    ".png", ".jpg", ".tsg", ".pth", ".emt", ".dat", ".flg", ".str",
};

// The current language's symbols. Making a language current overwrites them; readers take them
// at the moment of use.
inline std::string LanguageName = "Unknown";
inline std::string DecimalSymbol = ".";
inline std::string DigitGroupingSymbol = ",";
inline int32_t DigitGroupingAboveValue = 999;  // digits are grouped only above this magnitude
inline std::string ColonSymbol = ":";
inline std::string PercentSymbol = "%";
inline std::string WordSeparator = " ";
inline float SubtitleDurationPerChar = 0.17f;  // seconds
inline bool IsSpaceless = false;

struct TPoint {
  float X, Y;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// Components from 0 to 1.
struct TColor {
  float R, G, B;
  friend constexpr bool operator==(const TColor&, const TColor&) = default;
};

// A font of the title's font table.
struct TFontInfo {
  const char* Name;
  float Scale, Size, Spacing;
};

inline constexpr TPoint ZeroPoint = {0.0f, 0.0f};
inline constexpr TPoint ZeroVector = {0.0f, 0.0f};
// The full texture-coordinate size of a stage without a segment.
inline constexpr TPoint UnitVector = {1.0f, 1.0f};

inline constexpr TColor ColorBlack = {0.0f, 0.0f, 0.0f};
inline constexpr TColor ColorGrey = {0.5f, 0.5f, 0.5f};
inline constexpr TColor ColorWhite = {1.0f, 1.0f, 1.0f};
inline constexpr TColor ColorRed = {1.0f, 0.0f, 0.0f};
inline constexpr TColor ColorGreen = {0.0f, 1.0f, 0.0f};
inline constexpr TColor GuiColor1 = {0.2f, 0.1333f, 0.0667f};
inline constexpr TColor GuiColor2 = {0.4f, 0.0f, 0.0f};
inline constexpr TColor GuiColor4 = {0.5f, 0.5f, 0.5f};
inline constexpr TColor GuiColor5 = {0.6667f, 0.4667f, 0.0f};
inline constexpr TColor GuiColor6 = {1.0f, 0.8f, 0.2f};
inline constexpr TColor GuiColor7 = {1.0f, 0.85f, 0.1f};

// The eight compass directions as (dx, dy), clockwise from north, y growing downwards.
inline constexpr int DirectionCount = 8;
inline constexpr int32_t Directions[DirectionCount][2] = {
    {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1},
};
// The index of the direction pointing the other way.
inline constexpr int32_t OppositeDirections[DirectionCount] = {4, 5, 6, 7, 0, 1, 2, 3};
