// Interface manager bodies: creation and first frame, the turning points of a play, the counters,
// the progress bar, compliments, settings, the boost window and the keyed objects.
#include "game/ui/InterfaceManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/services/Audio.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/presentation/Vibration.h"
#include "game/presentation/MediaManager.h"
#include "game/progress/Core.h"
#include "game/progress/KIT.h"
#include "game/progress/Saturating.h"
#include "game/ui/CashManager.h"
#include "game/ui/EventManager.h"
#include "game/ui/IncrementManager.h"
#include "game/board/LevelProgress.h"
#include "game/progress/LevelData.h"

namespace {
void SetText(engine::Text* t, const std::string& s) {
  if (t) t->text = s;
}
void SetActive(engine::SceneObject* o, bool active) {
  if (o) o->SetActive(active);
}

// A switch's two icons: the first shown when it is on, the second when it is off.
void ShowSwitchIcon(const std::vector<engine::SceneObject*>& icons, bool on) {
  for (size_t i = 0; i < icons.size() && i < 2; ++i) SetActive(icons[i], false);
  const size_t shown = on ? 0 : 1;
  if (shown < icons.size()) SetActive(icons[shown], true);
}
}  // namespace

void InterfaceManager::Awake() {
  get = this;
  // The hub always travels with the manager.
  if (!GetComponent<EventManager>()) Object().AddComponent<EventManager>();
  KIT::Data::Reset();
}

void InterfaceManager::OnDestroy() {
  if (get == this) get = nullptr;
  if (KIT::Manager == this) KIT::Manager = nullptr;
}

void InterfaceManager::Start() {
  eventManager = GetComponent<EventManager>();
  incrementManager = GetComponent<IncrementManager>();
  mediaManager = GetComponent<MediaManager>();

  const int level = KIT::Data::Level;
  SetText(levelFromText, std::to_string(level));
  SetText(levelNumberText, "Level " + std::to_string(level));
  SetText(levelToText, std::to_string(sat::Add(level, 1)));
  SetText(bestScoreText, std::to_string(KIT::Data::BestScore));

  WriteMoney();
  ValidateSoundButton();
  ValidateHapticButton();
}

EventManager* InterfaceManager::Events() {
  if (!eventManager) eventManager = GetComponent<EventManager>();
  return eventManager;
}

MediaManager* InterfaceManager::Media() {
  if (!mediaManager) mediaManager = GetComponent<MediaManager>();
  return mediaManager;
}

// ---- Turning points --------------------------------------------------------------------------

void InterfaceManager::StartGame() {
  if (KIT::Data::GameStarted) return;
  KIT::Data::GameStarted = true;
  if (EventManager* hub = Events()) hub->OnStartGameEvent();
}

void InterfaceManager::GameOver(bool win) {
  MediaManager* media = Media();
  const bool offerRevive = media && media->ShowReviveVideo() && media->RewardedVideoReady() &&
                           !KIT::Data::RewardReviveVideo && !win;
  if (offerRevive) {
    KIT::Data::PreGameOver = true;
    KIT::Data::RewardReviveVideo = true;
    media->OnReviveWindowShowEvent();
    SetActive(reviveMediaWindow, true);
    return;
  }
  ProceedGameOver(win);
}

void InterfaceManager::ProceedGameOver(bool win) {
  if (KIT::Data::GameOver) return;
  KIT::Data::GameOver = true;
  KIT::Data::GameWin = win;
  WriteScore();
  if (win && KIT::Data::Level % 3 == 0) {
    SetActive(gameOverWindowCup, false);
    SetActive(gameOverWindowReward, true);
    KIT::Data::FakeMoney = KIT::Data::Money;
    if (cashManager) KIT::Data::Money = sat::Add(KIT::Data::Money, cashManager->Bonus());
  }
  if (EventManager* hub = Events()) hub->OnGameOverEvent(win);
  KIT::Data::Save(win);
}

void InterfaceManager::RestartGame() {
  MediaManager* media = Media();
  if (media && media->ShowInterstitialGameOver() && media->InterstitialReady()) {
    media->InterstitialGameOver();
    return;
  }
  RestartScene();
}

void InterfaceManager::RestartScene() {
  Vibration::Select();
  if (EventManager* hub = Events()) hub->OnRestartGameEvent();
  engine::Engine::Get().Scenes().ReloadActive();
}

// ---- Progress bar and compliments ------------------------------------------------------------

void InterfaceManager::UpdateLevelProgress(float max, float current) {
  if (!progressFillImage) return;
  float t = max != 0.0f ? std::clamp(current / max, 0.0f, 1.0f) : 0.0f;
  progressFillImage->SetFillAmount(t);
}

void InterfaceManager::ProgressBarColor(engine::Color color) {
  if (progressFillImage) progressFillImage->color = color;
}

void InterfaceManager::Compliment() {
  if (complimentList.empty()) return;
  Core::Shuffle(complimentList);
  SetActive(complimentList.front(), true);
  complimentList.erase(complimentList.begin());
}

// ---- Money and score -------------------------------------------------------------------------

void InterfaceManager::AddMoney(int m, bool invokeCallback) {
  KIT::Data::Money = sat::Add(KIT::Data::Money, m);
  // A purchase while bonus notes still fly shows the real balance at once; the shown balance
  // must not fall back to the notes' count, so it settles there too and the notes still in the
  // air add nothing more (AddFakeMoney never climbs past the balance).
  KIT::Data::FakeMoney = KIT::Data::Money;
  if (invokeCallback)
    if (EventManager* hub = Events()) hub->OnMoneyAddEvent();
  WriteMoney();
}

void InterfaceManager::AddFakeMoney(int m) {
  // The shown balance counts up toward the real one and never past it.
  KIT::Data::FakeMoney = std::min(sat::Add(KIT::Data::FakeMoney, m), KIT::Data::Money);
  WriteFakeMoney();
}

void InterfaceManager::WriteMoney() { WriteMoneyValue(static_cast<float>(KIT::Data::Money)); }

void InterfaceManager::WriteFakeMoney() {
  WriteMoneyValue(static_cast<float>(KIT::Data::FakeMoney));
}

void InterfaceManager::WriteMoneyValue(float value) {
  for (engine::Text* t : moneyValueText) {
    if (!t) continue;
    t->text = Core::FormatNumber(value, 10000.0f);
    MoneyTextFontSize(t);
  }
}

void InterfaceManager::MoneyTextFontSize(engine::Text* t) {
  const size_t n = t->text.size();
  if (n >= 1 && n <= 4)
    t->fontSize = 25;
  else if (n == 5)
    t->fontSize = 22;
  else
    t->fontSize = 19;
}

void InterfaceManager::AddScore(int score, bool invokeCallback) {
  KIT::Data::Score = sat::Add(KIT::Data::Score, score);
  SetText(scoreText, std::to_string(KIT::Data::Score));
  if (invokeCallback)
    if (EventManager* hub = Events()) hub->OnScoreEvent();
}

void InterfaceManager::WriteScore() {
  for (engine::Text* t : gameOverScoreText) SetText(t, std::to_string(KIT::Data::Score));
}

void InterfaceManager::SetBonus(int count, int balance) {
  if (cashManager) cashManager->Configure(count, balance);
}

// ---- Boost window ----------------------------------------------------------------------------

void InterfaceManager::BoostWindow(bool active) {
  SetActive(boostWindow, active);
  if (active) return;
  if (EventManager* hub = Events()) hub->OnBoostEndEvent();
  if (boostRoutine) StopRoutine(boostRoutine);
}

void InterfaceManager::BoostWindow(float duration) {
  boostRoutine = StartRoutine(BoostWindowRoutine(duration));
}

engine::Routine InterfaceManager::BoostWindowRoutine(float duration) {
  SetActive(boostWindow, true);
  co_await engine::WaitForSeconds(duration);
  SetActive(boostWindow, false);
  if (EventManager* hub = Events()) hub->OnBoostEndEvent();
}

// ---- Keyed objects, palette bar, settings -----------------------------------------------------

void InterfaceManager::CustomObjectActive(const std::string& key, bool active) {
  for (const CustomObject& c : customObject)
    if (c.Key == key) SetActive(c.Obj, active);
}

void InterfaceManager::HideLayout() {
  if (colorLayoutAnimator) colorLayoutAnimator->Play("MP Fade-out");
}

void InterfaceManager::SettingsWindow() {
  if (settingsAnimator) settingsAnimator->SetBool("show", !settingsAnimator->GetBool("show"));
}

void InterfaceManager::ValidateSoundButton() {
  const bool on = KIT::Settings::Sound;
  engine::services::Audio::Get().SetMasterVolume(on ? 1.0f : 0.0f);
  ShowSwitchIcon(soundButtonIcons, on);
  engine::SaveStore::Get().SetBool(SaveKeys::kSound, on);
}

void InterfaceManager::ValidateHapticButton() {
  const bool on = KIT::Settings::Haptic;
  for (size_t i = 0; i < vibrationLineIcons.size() && i < 2; ++i)
    SetActive(vibrationLineIcons[i], on);
  engine::SaveStore::Get().SetBool(SaveKeys::kHaptic, on);
}
