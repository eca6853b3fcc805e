// Reset, load and save of the progress record.
#include "game/progress/KIT.h"

#include <algorithm>

#include "engine/store/SaveStore.h"
#include "game/progress/Saturating.h"
#include "game/ui/InterfaceManager.h"

namespace {
int ReadInt(const char* key, int fallback) {
  auto& store = engine::SaveStore::Get();
  return store.HasKey(key) ? store.GetInt(key) : fallback;
}
bool ReadBool(const char* key, bool fallback) {
  auto& store = engine::SaveStore::Get();
  return store.HasKey(key) ? store.GetBool(key) : fallback;
}
}  // namespace

void KIT::Data::Reset() {
  KIT::Manager = InterfaceManager::get;
  GameStarted = false;
  GameOver = false;
  GameWin = false;
  RewardReviveVideo = false;
  PreGameOver = false;
  Score = 0;
  BestScore = 0;
  Money = 0;
  FakeMoney = 0;
  Boost = 0.0f;
  NextPatternIndex = -1;
}

void KIT::Data::Load() {
  Level = ReadInt(SaveKeys::kLevel, 1);
  Money = ReadInt(SaveKeys::kMoney, 0);
  PatternIndex = ReadInt(SaveKeys::kPatternIndex, 0);
  MaxDifficulty = ReadInt(SaveKeys::kMaxDifficulty, 2);
  KIT::Settings::Sound = ReadBool(SaveKeys::kSound, true);
  KIT::Settings::Haptic = ReadBool(SaveKeys::kHaptic, true);
  BestScore = ReadInt(SaveKeys::kBestScore, 0);
  MinDifficulty = std::clamp(sat::Sub(MaxDifficulty, 2), 0, 999);
}

void KIT::Data::Save(bool win) {
  auto& store = engine::SaveStore::Get();
  if (win) store.SetInt(SaveKeys::kLevel, sat::Add(Level, 1));
  if (Score > BestScore) BestScore = Score;
  store.SetInt(SaveKeys::kMoney, Money);
  store.SetInt(SaveKeys::kBestScore, BestScore);
  if (NextPatternIndex >= 0) {
    if (win) {
      if (Level % 2 == 0) MaxDifficulty = sat::Add(MaxDifficulty, 1);
    } else {
      MaxDifficulty = sat::Sub(MaxDifficulty, 1);
    }
  }
  store.SetInt(SaveKeys::kMaxDifficulty, std::clamp(MaxDifficulty, 2, 999));
  if (NextPatternIndex >= 0) store.SetInt(SaveKeys::kPatternIndex, NextPatternIndex);
}
