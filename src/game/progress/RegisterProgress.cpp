// Content registration of the progress and start-up types.
#include "engine/content/Registry.h"
#include "game/Registration.h"
#include "game/progress/GameManager.h"
#include "game/progress/Pattern.h"
#include "game/progress/RunOverrides.h"
#include "game/progress/StartManager.h"

void RegisterProgress(engine::content::Registry& r) {
  r.Record<Pattern>("Pattern");
  r.Component<StartManager>("StartManager")
      .Field("delay", &StartManager::delay)
      .Check("delay", [](const StartManager& m) { return SecondsProblem(m.delay); });
  r.Component<GameManager>("GameManager")
      .Field("debugLevel", &GameManager::debugLevel)
      .Field("debugLevelNumber", &GameManager::debugLevelNumber)
      .Field("debugMoney", &GameManager::debugMoney)
      .Field("debugMoneyCount", &GameManager::debugMoneyCount)
      .Field("debugDifficulty", &GameManager::debugDifficulty)
      .Field("debugDifficultyLevel", &GameManager::debugDifficultyLevel)
      .Field("debugPattern", &GameManager::debugPattern)
      .Field("debugPatternIndex", &GameManager::debugPatternIndex)
      .Field("patterns", &GameManager::patterns)
      .Field("preMadeLevels", &GameManager::preMadeLevels)
      .Field("levels", &GameManager::levels)
      .Field("repeatFrom", &GameManager::repeatFrom)
      // Without a level template the game scene comes up with no board and nothing says why.
      .Check("levels",
             [](const GameManager& g) -> std::string {
               if (g.levels.empty()) return "no level templates: the game has nothing to play";
               for (size_t i = 0; i < g.levels.size(); ++i)
                 if (!g.levels[i]) return "levels[" + std::to_string(i) + "] names no template";
               return "";
             })
      .Op("GeneratePatternIndex", &GameManager::GeneratePatternIndex)
      .Op("ClearLevelData", &GameManager::ClearLevelData)
      .Op("OnGameStarted", &GameManager::OnGameStarted)
      .Op("OnGameFinished", &GameManager::OnGameFinished);
  r.Component<RunOverrides>("RunOverrides");
}
