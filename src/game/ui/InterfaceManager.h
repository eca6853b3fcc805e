// The head-up display and end-of-level screens, and the three turning points of a play: start,
// game over (with at most one revive offer) and restart.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine

class CashManager;
class EventManager;
class IncrementManager;
class MediaManager;

// A scene object that hooks can switch by key. Keys need not be unique.
struct CustomObject {
  std::string Key;
  engine::SceneObject* Obj = nullptr;
};

class InterfaceManager : public engine::Behaviour<InterfaceManager> {
 public:
  static constexpr const char* kTypeName = "InterfaceManager";
  static constexpr int kExecutionOrder = 200;

  static inline InterfaceManager* get = nullptr;

  CashManager* cashManager = nullptr;
  engine::Animator* settingsAnimator = nullptr;
  std::vector<engine::SceneObject*> soundButtonIcons;    // 0: sound on, 1: sound off
  std::vector<engine::SceneObject*> vibrationLineIcons;  // both shown while haptics are on
  engine::Text* levelFromText = nullptr;
  engine::Text* levelToText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* bestScoreText = nullptr;
  engine::Image* progressFillImage = nullptr;
  std::vector<engine::SceneObject*> complimentList;  // not yet shown in this scene load
  engine::SceneObject* boostWindow = nullptr;
  engine::SceneObject* gameOverWindowCup = nullptr;
  engine::SceneObject* gameOverWindowReward = nullptr;
  engine::SceneObject* reviveMediaWindow = nullptr;
  std::vector<engine::Text*> gameOverScoreText;
  engine::Text* levelNumberText = nullptr;
  std::vector<engine::Text*> moneyValueText;
  std::vector<CustomObject> customObject;
  engine::Animator* colorLayoutAnimator = nullptr;
  EventManager* eventManager = nullptr;          // looked up on the first frame
  IncrementManager* incrementManager = nullptr;  // looked up on the first frame
  MediaManager* mediaManager = nullptr;          // looked up on the first frame
  engine::RoutineHandle boostRoutine = 0;

  // The siblings. The hub is also reachable before the first frame (it is looked up on demand), so
  // code that runs during creation calls can raise its hooks.
  EventManager* Events();
  IncrementManager* Increment() const { return incrementManager; }
  MediaManager* Media();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Turning points.
  void StartGame();
  void GameOver(bool win);
  void ProceedGameOver(bool win);
  void RestartGame();
  void RestartScene();

  // Progress bar.
  void UpdateLevelProgress(float max, float current);
  void ProgressBarColor(engine::Color color);
  // The same, in the form a content hook can pass (four floats, 0..1).
  void ProgressBarColor(float r, float g, float b, float a) {
    ProgressBarColor(engine::Color{r, g, b, a});
  }

  void Compliment();

  // Money and score.
  void AddMoney(int m, bool invokeCallback);
  void AddFakeMoney(int m);
  void WriteMoney();
  void WriteFakeMoney();
  void AddScore(int score, bool invokeCallback);
  void WriteScore();

  void SetBonus(int count, int balance);

  void BoostWindow(bool active);
  void BoostWindow(float duration);

  void CustomObjectActive(const std::string& key, bool active);
  void HideLayout();

  // Settings.
  void SettingsWindow();
  void ValidateSoundButton();
  void ValidateHapticButton();

 private:
  void WriteMoneyValue(float value);
  static void MoneyTextFontSize(engine::Text* t);
  engine::Routine BoostWindowRoutine(float duration);
};
