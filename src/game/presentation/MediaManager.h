// Advert pacing: whether an interstitial may run at a restart, the time of the last one in the save
// store, and the hooks through which scene content reaches whatever shows adverts and the revive
// offer.
#pragma once

#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

class MediaManager : public engine::Behaviour<MediaManager> {
 public:
  static constexpr const char* kTypeName = "MediaManager";

  static inline MediaManager* get = nullptr;

  bool showInterstitialGameOver = false;
  int interstitialInterval = 0;  // seconds between interstitials; below 1 switches them off
  bool showReviveVideo = false;
  engine::EventHook OnGameOverInterstitialStart;
  engine::EventHook OnGameOverInterstitialEnd;
  engine::EventHook OnReviveWindowShow;
  engine::EventHook OnReviveVideoSuccess;
  engine::EventHook OnReviveVideoFail;
  int lastInterstitialTime = 0;  // what the last readiness check loaded (0: no record)

  bool ShowInterstitialGameOver() const { return showInterstitialGameOver; }
  bool ShowReviveVideo() const { return showReviveVideo; }

  void Awake() override;
  void OnDestroy() override;

  bool InterstitialReady();
  void InterstitialGameOver();
  void InterstitialGameOverCallback();
  bool RewardedVideoReady() const { return true; }

  void OnReviveWindowShowEvent();
  void OnReviveVideoSuccessEvent();
  void OnReviveVideoFailEvent();

  // Kept for the scene's bindings; they have no effect.
  void Banner(bool state) {}
  void CrossPromo(bool state) {}
};
