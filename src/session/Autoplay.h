// A bot playing the session's levels one after another through the real input path (palette
// clicks, piece taps, holding to organize, the end window's restart button): each move chosen on
// the board model of the live level (the solver's whole sequence, or the greedy or novice bot's
// next move). The headless host runs it flat out; the browser plays one level an animation frame.
#pragma once

#include <cstdint>
#include <string>

#include "board/bots/Bots.h"
#include "engine/content/Json.h"

namespace tintbox::session {

class Session;

// One level as the bot played it.
struct AutoplayLevel {
  int level = 0;
  bool ok = true;  // false: the play broke off (error says why) and the run cannot go on
  bool won = false;
  int moves = 0;
  int recommended = 0;
  int stars = 0;  // 0 unless won
  int money = 0;
  std::string error;
};

class Autoplay {
 public:
  Autoplay(Session& session, bots::Player player, std::uint64_t seed)
      : session_(session), player_(player), rng_(seed) {}

  // Waits for the live level, plays it to its end and fills `out`. False when no level could be
  // played at all (none came up, its board could not be read, the solver found no way): `error`
  // says why, starting with the level's number where there is one.
  bool PlayLevel(AutoplayLevel& out, std::string& error);
  // The end window's restart button, then the next scene's load. False when the button did not
  // come up.
  bool Next(std::string& error);
  // The run's line for one level, as `tintbox --headless --autoplay` prints it.
  engine::content::Json Line(const AutoplayLevel& level) const;
  bots::Player Player() const { return player_; }

 private:
  Session& session_;
  bots::Player player_;
  bots::Rng rng_;
};

}  // namespace tintbox::session
