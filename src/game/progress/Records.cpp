#include "game/progress/Records.h"

#include "game/progress/RunOverrides.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"

void ResetGameRecords() {
  LevelData::Pattern = nullptr;
  LevelData::ClearLevelState();
  KIT::Data::Reset();
  KIT::Manager = nullptr;  // Reset copies the live interface manager; a fresh process has none
  KIT::Data::Level = 0;
  KIT::Data::PatternIndex = KIT::Data::NextPatternIndex = 0;
  KIT::Data::MinDifficulty = KIT::Data::MaxDifficulty = 0;
  KIT::Settings::Sound = KIT::Settings::Haptic = KIT::Settings::ColorBlind = false;
  RunOverrides::level = 0;
  RunOverrides::debug = false;
}
