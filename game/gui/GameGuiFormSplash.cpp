/*
 * Shows the branding pictures one after another by switching the form to itself. Initialize
 * collects the picture names once, and each showing runs Open to load the picture at PictureIndex
 * and Close to release it. Update moves the index on when the time is up or a button is pressed,
 * and after the last picture goes on to the language choice or the menu. Render fits the current
 * picture to the screen.
 */
#include "game/gui/GameGuiFormSplash.h"

#include <string>

#include "engine/EngineStorage.h"
#include "engine/media/EngineVideo.h"
#include "engine/platform/EngineTimer.h"
#include "engine/platform/EngineWindow.h"

void TGuiFormSplash::Initialize() {
  Pictures = std::make_unique<TContainer>(true, true);
  std::string name;
  TExtension ext = extUnknown;
  while (FindNextFileIn(folderBranding, name, ext)) {
    if (ext != extTextureTPX && ext != extTexturePNG && ext != extTextureJPG) continue;
    // A picture kept in two formats is shown once.
    if (Pictures->Find(name) == nullptr) Pictures->Add(new TNamedItem(name), true);
  }
  EndFindFile();
  // Indexes are 1-based, matching the range PictureName accepts.
  PictureIndex = 1;
  HasSplashPictures = Pictures->Count > 0;
}

void TGuiFormSplash::Finalize() {
  Pictures.reset();
}

// An index out of range gives an empty name, which Update takes as the end of the show: with three
// pictures, index 4 returns "".
std::string TGuiFormSplash::PictureName(int32_t index) const {
  if (!Pictures || index < 1 || index > Pictures->Count) return {};
  TItem* item = Pictures->GetFirst();
  for (int32_t i = 1; i < index && item != nullptr; ++i) item = item->GetNext();
  return item != nullptr ? static_cast<TNamedItem*>(item)->Name : std::string();
}

void TGuiFormSplash::Open() {
  CreateSprite(SplashSprite, Canvas, Layer);
  SplashSprite->X = Origin.X;
  SplashSprite->Y = Origin.Y;
  SplashSprite->SetTexture(0, GetTexture(PictureName(PictureIndex)));
  SplashSprite->Visible = true;
  Timer = PictureTime;
}

void TGuiFormSplash::Close() {
  if (SplashSprite == nullptr) return;
  // The sprite lets go of the texture before the texture itself goes, so each picture is in
  // memory only while it is shown.
  TTexture* texture = SplashSprite->GetTexture(0);
  ReleaseSprite(SplashSprite);
  ReleaseTexture(texture);
}

void TGuiFormSplash::Activate() {
  // The form is activated anew for each picture; the flag makes the preload run only the first
  // time, while the first picture is up.
  if (Preloaded) return;
  Preloaded = true;
  PreloadResources();
}

void TGuiFormSplash::Update() {
  if (!Active) return;
  Timer -= GetFrameTime();
  if (Timer > 0.0f && !IsButtonPressed(0) && !IsButtonPressed(1) && !IsButtonPressed(2)) return;
  ++PictureIndex;
  if (!PictureName(PictureIndex).empty())
    SwitchForm(Name, "Splash");
  else
    SwitchForm(IsLanguageChoiceNeeded() ? "Languages" : "Menu", "Splash");
}

void TGuiFormSplash::Render() {
  if (SplashSprite == nullptr) return;
  const TCanvas* screen = GetScreenCanvas();
  TTexture* texture = SplashSprite->GetTexture(0);
  const TPoint size = texture != nullptr ? texture->GetSegmentSize(0) : TPoint{1.0f, 1.0f};
  const float aspect = size.Y > 0.0f ? size.X / size.Y : 1.0f;
  // Keeps the picture's proportions and fits it inside the screen: a 1024x768 picture on a
  // 1600x900 screen has aspect 1.33 against 1.78, so it becomes 1200x900 with bars at the sides.
  if (aspect >= screen->Width / screen->Height) {
    SplashSprite->Width = screen->Width;
    SplashSprite->Height = screen->Width / aspect;
  } else {
    SplashSprite->Height = screen->Height;
    SplashSprite->Width = aspect * screen->Height;
  }
}
