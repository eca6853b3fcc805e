// Showing a level's twist hint and fading it at the first move.
#include "game/presentation/TwistHint.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Text.h"
#include "game/progress/KIT.h"

namespace {
constexpr const char* kFadeOut = "MP Fade-out";
}  // namespace

const TwistHint::Entry* TwistHint::EntryFor(int level) const {
  for (const Entry& e : hints)
    if (e.Level == level) return &e;
  return nullptr;
}

const char* TwistHint::State() const {
  if (!animator) return "none";
  if (!animator->Object().ActiveSelf()) return "hidden";
  return faded_ ? "faded" : "shown";
}

void TwistHint::Update(float) {
  // The level is known once the game manager has loaded the progress (its first frame comes after
  // this one's), so the hint is looked up on the first update.
  if (!checked_) {
    checked_ = true;
    const Entry* entry = EntryFor(KIT::Data::Level);
    if (entry && animator) {
      if (text) text->SetText(entry->Text);
      animator->Object().SetActive(true);
      shown_ = true;
    }
  }
  // The first move of the level has been made: the player has seen the board move.
  if (shown_ && !faded_ && KIT::Data::GameStarted) {
    faded_ = true;
    animator->Play(kFadeOut);
  }
}
