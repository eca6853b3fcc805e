// A stand-in for an advert service: it shows an interstitial card or a rewarded-video card for a
// designer-set time and then reports, through hooks, that the interstitial closed or that the
// rewarded video was watched to the end. Content binds the game's advert hooks to its operations
// and its hooks back to the game, so the advert paths run in play without any real advert network.
//
//   {"type": "AdvertStandIn", "interstitialCard": "Interstitial", "interstitialSeconds": 2,
//    "OnInterstitialClosed": [{"target": "/UI", "call":
//    "MediaManager.InterstitialGameOverCallback"}]}
//
// The cards are ordinary scene objects (UI panels in content), switched on while they show and off
// after, so every host draws them like any other UI; the component sits beside its cards, never on
// them. `Showing()`, `TimeLeft()` and `StateName()` give the state for dumps and overlays. While a
// card shows, game time stops (time scale 0), as it does behind a real full-screen advert; the card
// counts down in real time and the previous time scale comes back before its hook is raised.
//
// Where no advert network stands behind the game (the browser build: `interstitialsFill` false),
// an interstitial asked for is reported closed on the next frame with no card and no pause, as an
// advert service with nothing ready reports it, so the pacing and the restart go on; rewarded
// videos still show their card.
//
// Does not: queue requests (a request while a card shows is ignored), or load anything.
#pragma once

#include "engine/core/EventHook.h"
#include "engine/core/Object.h"

namespace engine {

class Text;

class AdvertStandIn : public Behaviour<AdvertStandIn> {
 public:
  static constexpr const char* kTypeName = "AdvertStandIn";

  enum class Card { None, Interstitial, Rewarded };

  // Whether an interstitial asked for is filled (a card shows); set by the host for the whole run.
  static inline bool interstitialsFill = true;

  float interstitialSeconds = 3.0f;  // how long the interstitial card shows
  float rewardedSeconds = 5.0f;      // how long the rewarded video runs
  bool pauseGame = true;             // stop game time while a card shows
  SceneObject* interstitialCard = nullptr;
  SceneObject* rewardedCard = nullptr;
  Text* countdownText = nullptr;  // optional: whole seconds left on the card that shows

  EventHook OnInterstitialShown;
  EventHook OnInterstitialClosed;  // the interstitial ended (ran out or was closed)
  EventHook OnRewardedShown;
  EventHook OnRewardedCompleted;  // the video ran to its end: grant the reward
  EventHook OnRewardedClosed;     // the video was closed early: no reward

  void ShowInterstitial();
  void ShowRewarded();
  // The player closes the card that shows: an interstitial reports closed, a rewarded video
  // reports closed without its reward.
  void Close();

  Card Showing() const { return card_; }
  bool IsShowing() const { return card_ != Card::None; }
  float TimeLeft() const { return card_ == Card::None ? 0.0f : left_; }
  const char* StateName() const;  // "none", "interstitial" or "rewarded"

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  void Begin(Card card, float seconds);
  void Finish(bool completed);
  void WriteCountdown();

  Card card_ = Card::None;
  bool unfilled_ = false;  // an interstitial with nothing to fill it, closed on the next frame
  float left_ = 0.0f;
  float savedTimeScale_ = 1.0f;
  bool paused_ = false;
};

}  // namespace engine
