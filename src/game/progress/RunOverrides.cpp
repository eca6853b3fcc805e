// The command line's level and debug overrides, applied to the game scene.
#include "game/progress/RunOverrides.h"

#include "game/progress/GameManager.h"
#include "game/progress/KIT.h"
#include "game/ui/InterfaceManager.h"

void RunOverrides::Start() {
  if (level > 0 && GameManager::get) {
    GameManager::get->debugLevel = true;
    GameManager::get->debugLevelNumber = level;
  }
  if (debug && KIT::Manager) KIT::Manager->CustomObjectActive("FrameTime", true);
}
