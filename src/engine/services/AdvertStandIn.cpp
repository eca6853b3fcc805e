// Advert stand-in bodies.
#include "engine/services/AdvertStandIn.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
void SetActive(SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void AdvertStandIn::Awake() {
  // Cards stand hidden until asked for.
  SetActive(interstitialCard, false);
  SetActive(rewardedCard, false);
}

const char* AdvertStandIn::StateName() const {
  switch (card_) {
    case Card::Interstitial:
      return "interstitial";
    case Card::Rewarded:
      return "rewarded";
    default:
      return "none";
  }
}

void AdvertStandIn::ShowInterstitial() {
  if (IsShowing() || unfilled_) return;
  if (!interstitialsFill) {
    // Raised from Update, not from inside the request: the caller finishes its own step first.
    unfilled_ = true;
    return;
  }
  Begin(Card::Interstitial, interstitialSeconds);
  RaiseHook(*this, "OnInterstitialShown", OnInterstitialShown);
}

void AdvertStandIn::ShowRewarded() {
  if (IsShowing()) return;
  Begin(Card::Rewarded, rewardedSeconds);
  RaiseHook(*this, "OnRewardedShown", OnRewardedShown);
}

void AdvertStandIn::Close() {
  if (!IsShowing()) return;
  Finish(false);
}

void AdvertStandIn::Begin(Card card, float seconds) {
  card_ = card;
  left_ = seconds > 0.0f ? seconds : 0.0f;
  if (pauseGame) {
    savedTimeScale_ = Time::timeScale;
    Time::timeScale = 0.0f;
    paused_ = true;
  }
  SetActive(card == Card::Interstitial ? interstitialCard : rewardedCard, true);
  WriteCountdown();
}

void AdvertStandIn::Update(float) {
  if (unfilled_) {
    unfilled_ = false;
    RaiseHook(*this, "OnInterstitialClosed", OnInterstitialClosed);
    return;
  }
  if (!IsShowing()) return;
  // Real time: game time is stopped while the card shows.
  left_ -= Time::unscaledDeltaTime;
  if (left_ <= 0.0f) {
    left_ = 0.0f;
    Finish(true);
    return;
  }
  WriteCountdown();
}

void AdvertStandIn::Finish(bool ranOut) {
  const Card card = card_;
  card_ = Card::None;
  left_ = 0.0f;
  SetActive(card == Card::Interstitial ? interstitialCard : rewardedCard, false);
  if (paused_) {
    Time::timeScale = savedTimeScale_;
    paused_ = false;
  }
  if (card == Card::Interstitial)
    RaiseHook(*this, "OnInterstitialClosed", OnInterstitialClosed);
  else if (ranOut)
    RaiseHook(*this, "OnRewardedCompleted", OnRewardedCompleted);
  else
    RaiseHook(*this, "OnRewardedClosed", OnRewardedClosed);
}

void AdvertStandIn::WriteCountdown() {
  if (!countdownText) return;
  countdownText->text = std::to_string(static_cast<int>(std::ceil(left_)));
}

void AdvertStandIn::OnDestroy() {
  // A scene torn down under a showing card must not leave the game's time stopped.
  if (paused_) Time::timeScale = savedTimeScale_;
  paused_ = false;
  card_ = Card::None;
}

}  // namespace engine
