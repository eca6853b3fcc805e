// Reset, load and save of the progress record.
#include "game/progress/KIT.h"

#include <algorithm>

#include "engine/store/SaveStore.h"
#include "game/progress/Saturating.h"
#include "game/ui/InterfaceManager.h"

namespace {
// A key stored with another type (a hand-edited or foreign save) reads as absent: its default.
int ReadInt(const char* key, int fallback) {
  return engine::SaveStore::Get().GetInt(key, fallback);
}
bool ReadBool(const char* key, bool fallback) {
  return engine::SaveStore::Get().GetBool(key, fallback);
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
  // Saved numbers are brought into the range the game can play from: there is no level 0, no
  // negative balance, score or pattern, and the difficulty stays in the window Save keeps it in.
  Level = std::max(ReadInt(SaveKeys::kLevel, 1), 1);
  Money = std::max(ReadInt(SaveKeys::kMoney, 0), 0);
  PatternIndex = std::max(ReadInt(SaveKeys::kPatternIndex, 0), 0);
  MaxDifficulty = std::clamp(ReadInt(SaveKeys::kMaxDifficulty, 2), 2, 999);
  KIT::Settings::Sound = ReadBool(SaveKeys::kSound, true);
  KIT::Settings::Haptic = ReadBool(SaveKeys::kHaptic, true);
  KIT::Settings::ColorBlind = ReadBool(SaveKeys::kColorBlind, false);
  BestScore = std::max(ReadInt(SaveKeys::kBestScore, 0), 0);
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
