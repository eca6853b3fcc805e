// The game scene's manager: on its first frame it loads the progress record, applies the debug
// overrides, picks the pattern and the next one, sets up the cash bonus of every third level, shows
// the first-level hint and instantiates the level template. It also clears the per-level state
// before a level is rebuilt and reports each level's start and end to the analytics service.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/progress/Pattern.h"

class GameManager : public engine::Behaviour<GameManager> {
 public:
  static constexpr const char* kTypeName = "GameManager";
  static constexpr int kExecutionOrder = 100;

  static inline GameManager* get = nullptr;

  bool debugLevel = false;
  int debugLevelNumber = 0;
  bool debugMoney = false;
  int debugMoneyCount = 0;
  bool debugDifficulty = false;
  int debugDifficultyLevel = 0;
  bool debugPattern = false;
  int debugPatternIndex = 0;
  std::vector<Pattern> patterns;
  std::vector<Pattern> preMadeLevels;        // only its count is used
  std::vector<engine::SceneObject*> levels;  // template i serves level i + 1
  // Past the end of the list a template is drawn from this index on (the first two never come
  // back by default); designers keep the tutorial out of the replays with it.
  int repeatFrom = 2;
  std::vector<int> indexList;  // working list of candidate pattern indices

  // The level template instantiated by the last level selection (null before or when none fits).
  engine::SceneObject* levelInstance = nullptr;
  int levelTemplateIndex = -1;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // A random pattern index other than KIT::Data::PatternIndex.
  int GeneratePatternIndex();
  // LevelData back to its level-start values (Pattern is kept).
  void ClearLevelData();
  // Analytics reports of a level's start and end.
  void OnGameStarted();
  void OnGameFinished(bool win);

 private:
  void LoadGameData();
};
