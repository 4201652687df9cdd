#pragma once
// Routines the parts of the video unit share among themselves.

#include "engine/media/EngineVideo.h"

// Textures (EngineVideoTextures.cpp).
// The empty texture, made and loaded; then the texture list.
void CreateEmptyTexture();
void CreateTextureList();
// Frees the texture list, the textures released while still shown, and the empty texture.
void FreeTextures();
// A stage stopped showing the texture. A texture released while sprites still showed it (or
// one of its frames) is freed once nothing shows it any more.
void TextureReferenceDropped(TTexture* texture);

// Sprites and canvases (EngineVideoSprites.cpp).
// The sprite cache, the canvas list and the screen canvas.
void CreateSpritesAndCanvases();
// Empties every canvas's sprite list first, so no sprite outlives a texture it shows.
void FreeSpritesAndCanvases();
