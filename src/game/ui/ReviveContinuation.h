// What the revive offer's answer does to the level. Bound in content to the ad pacing's revive
// hooks: a taken revive (`Continue`, on OnReviveVideoSuccess) closes the window, unlocks input and
// lets the move budget run a few extra moves with the first star given back; a declined or
// timed-out offer
// (`Decline`, on OnReviveVideoFail) closes the window and ends the level as lost. When the extra
// moves run out on an unsolved board the level is lost as usual; the offer is not made again,
// since it is made at most once per scene load. While the offer shows, its text names the moves
// a revive grants now (the Revive upgrade included).
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {
class Text;
}

class ReviveContinuation : public engine::Behaviour<ReviveContinuation> {
 public:
  static constexpr const char* kTypeName = "ReviveContinuation";

  int extraMoves = 5;
  // The upgrade whose value adds that many more moves to a revive ("" for none).
  std::string extraMovesUpgradeKey;
  // The moves a taken revive gives now: extraMoves plus the upgrade's whole value (never below 1).
  int GrantedMoves() const;
  // The state of the first star's animator that shows the star held again.
  std::string starShownState = "Shown";
  // The offer's text of the moves it grants, and its wording: "{moves}" stands for the number.
  engine::Text* grantedMovesText = nullptr;
  std::string grantedMovesFormat = "+{moves} moves";

  void OnEnable() override;

  void Continue();
  void Decline();

 private:
  void CloseWindow();
};
