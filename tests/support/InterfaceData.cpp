/*
 * Supplies the names of the interface's sounds and textures and writes tiny texture files under
 * those names into a test's program folder. The writer walks the same list that tests can read, so
 * files and expectations stay in step.
 */
#include "tests/support/InterfaceData.h"

#include <cstdint>

#include "host/HostSystem.h"
#include "tools/EffectWriters.h"
#include "tools/TextureWriters.h"

namespace testing_support {

const std::vector<std::string>& InterfaceSoundNames() {
  static const std::vector<std::string> names = {
      "G8InputKey", "G8ButtonFocus", "G8ButtonClick", "G8MapClose",       "G8MapOpen",
      "G8Reveal",   "G8Reward",      "G8RewardPop",   "G8SceneDialogOpen"};
  return names;
}

const std::vector<std::string>& InterfaceTextureNames() {
  // The order matters: a texture's place here sets its width, so inserting a name widens every
  // later one.
  static const std::vector<std::string> names = {
      "G2Particles",      "G2ParticlesSmall", "G2Border580x280", "G2Border1600x900",
      "G2BackgroundForm", "G2BackgroundMap",  "G2Mask",          "G2Arrows",
      "G2Button60x60",    "G2Button200x60",   "G2LogoBack",      "G2LogoLabel",
      "G2Props",          "G2SiteFocusor",    "G2SiteIcons",     "G2Square09Filled",
      "G2Square28Border", "G2Ballon06Filled"};
  return names;
}

void WriteInterfaceTextures(const std::string& programFolder) {
  host::CreateFolders(programFolder + "Ordinary");
  const std::vector<std::string>& names = InterfaceTextureNames();
  for (size_t i = 0; i < names.size(); ++i) {
    // The widths run from 2 for the first name to 19 for the eighteenth.
    const auto width = static_cast<int32_t>(i + 2);
    // The texture is one row high, so it needs exactly width pixels, here all opaque white.
    host::WriteWholeFile(programFolder + "Ordinary/" + names[i] + ".tpx",
                         WriteArgbTexture(width, 1, std::vector<uint32_t>(i + 2, ~0u)));
  }
  // The play screen's map plays its fog clouds from the first frame.
  host::WriteWholeFile(programFolder + "Ordinary/G2MapFog.emt", WriteEffectFile({}));
}

}  // namespace testing_support
