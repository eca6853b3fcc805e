// The event hub: one designer-bound hook per interface moment, the raise operations game code
// calls, and the click handlers of the settings, sound, haptics, privacy-consent and restart
// buttons.
#pragma once

#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

class InterfaceManager;

class EventManager : public engine::Behaviour<EventManager> {
 public:
  static constexpr const char* kTypeName = "EventManager";

  engine::EventHook OnMoneyAdd;
  engine::EventHook OnSoundButton;
  engine::EventHook OnHapticButton;
  engine::EventHook OnGDPRButton;
  engine::EventHook OnGameStarted;
  engine::EventHook OnIncrementButtonSuccess;
  engine::EventHook OnIncrementButtonFail;
  engine::EventHook OnScore;
  engine::EventHook OnRestartButton;
  engine::EventHook OnBoostTap;
  engine::EventHook OnBoostEnd;
  engine::EventHook OnGameOver;
  engine::EventHook OnGameOverWin;
  engine::EventHook OnGameOverLost;
  engine::EventHook OnRestartGame;
  engine::EventHook OnEachBonusCash;
  InterfaceManager* manager = nullptr;  // the interface manager on this object, taken at creation

  // The hook object itself (not a call of it): each cash note raises it when it lands.
  engine::EventHook& OnEachBonusCashEvent() { return OnEachBonusCash; }

  void Awake() override;

  // Button operations (bound to clicks in the scene).
  void SettingsButtonClick();
  void SoundButtonClick();
  void HapticButtonClick();
  void GDPRButtonClick();
  void RestartButtonClick();

  // Raise operations.
  void OnStartGameEvent();
  void OnScoreEvent();
  void OnMoneyAddEvent();
  void OnBoostEndEvent();
  void OnRestartGameEvent();
  void OnBoostTapEvent();
  void OnIncrementButtonEvent(bool success);
  void OnGameOverEvent(bool win);
};
