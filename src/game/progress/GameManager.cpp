// Level selection, pattern choice, level-state clearing and the analytics reports.
#include "game/progress/GameManager.h"

#include <algorithm>
#include <string>

#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/Analytics.h"
#include "game/board/Item.h"
#include "game/board/LevelBuilder.h"
#include "game/presentation/InstructionManager.h"
#include "game/progress/Core.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/progress/Saturating.h"
#include "game/ui/CashManager.h"
#include "game/ui/InterfaceManager.h"

void GameManager::Awake() { get = this; }

void GameManager::OnDestroy() {
  if (get == this) get = nullptr;
  // The pattern entry lives in this manager's list; do not leave the record pointing at it.
  if (LevelData::Pattern && !patterns.empty() && LevelData::Pattern >= patterns.data() &&
      LevelData::Pattern < patterns.data() + patterns.size())
    LevelData::Pattern = nullptr;
}

void GameManager::Start() { LoadGameData(); }

void GameManager::LoadGameData() {
  KIT::Data::Load();
  // A saved pattern index past the list (a shorter list since, or a garbled save) would skip the
  // pattern step on every later level, so the difficulty window would never move again.
  const int patternCount = static_cast<int>(patterns.size());
  if (patternCount > 0 && KIT::Data::PatternIndex >= patternCount)
    KIT::Data::PatternIndex %= patternCount;

  if (debugLevel) KIT::Data::Level = debugLevelNumber;
  if (debugMoney) KIT::Data::Money = debugMoneyCount;
  if (debugPattern) KIT::Data::PatternIndex = debugPatternIndex;

  const int level = KIT::Data::Level;
  if (level > static_cast<int>(preMadeLevels.size())) {
    // A pattern level. An index outside the list (a negative debug override, say) selects nothing,
    // like an index past the end.
    const int index = KIT::Data::PatternIndex;
    if (index >= 0 && index < static_cast<int>(patterns.size())) {
      LevelData::Pattern = &patterns[static_cast<size_t>(index)];
      KIT::Data::NextPatternIndex = GeneratePatternIndex();
    }
    if (debugDifficulty) {
      KIT::Data::MaxDifficulty = debugDifficultyLevel;
      KIT::Data::MinDifficulty = sat::Sub(KIT::Data::MaxDifficulty, 2);
    }
  }

  if (level % 3 == 0) {
    const int count = std::clamp(level / 2 + 10, 15, 30);
    const int balance = std::clamp(level, 1, 100);
    if (KIT::Manager && KIT::Manager->cashManager)
      KIT::Manager->cashManager->Configure(count, balance);
  }

  if (level == 1 && InstructionManager::Get)
    InstructionManager::Get->Active(InstructionManager::Type::SelectColor, true);

  const int count = static_cast<int>(levels.size());
  int index;
  if (level > count) {
    // Beyond the list the templates before repeatFrom never come back; when that leaves nothing
    // to draw from, the first two stay out if they can, else any template may serve.
    const int from = repeatFrom >= 0 && repeatFrom < count ? repeatFrom : (count > 2 ? 2 : 0);
    index = engine::Random::Range(from, count);
  } else {
    index = sat::Sub(level, 1);
  }
  levelTemplateIndex = -1;
  levelInstance = nullptr;
  if (index < 0 || index >= count || !levels[static_cast<size_t>(index)]) {
    engine::LogError("GameManager: no level template for level %d (%d templates)", level, count);
    return;
  }
  levelTemplateIndex = index;
  levelInstance = engine::Instantiate(*levels[static_cast<size_t>(index)]);
  // A template without a board builder comes up as an empty table that no tap can end: say which.
  if (levelInstance && !levelInstance->GetComponentInChildren<LevelBuilder>(true)) {
    const std::string* file =
        engine::content::Content::Get().FileOfTemplate(levels[static_cast<size_t>(index)]);
    engine::LogError(
        "%s: /root: no LevelBuilder: level %d has no board to play",
        file ? engine::content::Content::Get().DisplayName(*file).c_str() : "a level template",
        level);
  }
}

int GameManager::GeneratePatternIndex() {
  indexList.clear();
  for (int i = 0; i < static_cast<int>(patterns.size()); ++i)
    if (i != KIT::Data::PatternIndex) indexList.push_back(i);
  Core::Shuffle(indexList);
  if (indexList.empty()) {
    // A single pattern (or none): the only pattern there is comes back, or no pattern at all.
    const int current = KIT::Data::PatternIndex;
    return current >= 0 && current < static_cast<int>(patterns.size()) ? current : -1;
  }
  return indexList.front();
}

void GameManager::ClearLevelData() { LevelData::ClearLevelState(); }

void GameManager::OnGameStarted() {
  engine::services::Analytics::Get().GameStarted(std::to_string(KIT::Data::Level));
}

void GameManager::OnGameFinished(bool win) {
  engine::services::Analytics::Get().GameFinished(win, static_cast<float>(KIT::Data::Score),
                                                  std::to_string(KIT::Data::Level));
}
