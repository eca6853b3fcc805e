// The autoplay bot's level: one level played through the session's input verbs to its end window.
#include "session/Autoplay.h"

#include <vector>

#include "board/BoardModel.h"
#include "board/solver/Solver.h"
#include "session/Session.h"

namespace tintbox::session {

using engine::content::Json;
using engine::content::Put;

namespace {

// The way the level was shipped with, when it brings this very board to one colour in as many
// moves as a fresh proof would (a proof's way is the fewest by construction); else empty. A deep
// board's proof takes seconds and tens of MiB of search, which the level already paid for.
std::vector<bots::Move> CheckedStoredWay(const board::BoardModel& start,
                                         const std::vector<int>& way) {
  if (way.empty() || way.size() % 2 != 0) return {};
  board::BoardModel model = start;
  std::vector<bots::Move> plan;
  for (std::size_t i = 0; i + 1 < way.size(); i += 2) {
    if (model.IsSolved() || !model.CanTap(way[i], way[i + 1])) return {};
    model.ApplyInPlace(way[i], way[i + 1]);
    plan.push_back({way[i], way[i + 1]});
  }
  if (!model.IsSolved()) return {};
  return plan;
}

bool WaitLevelReady(Session& host) {
  for (int i = 0; i < 60 * 30; ++i) {
    if (host.Level().ready) return true;
    host.Step();
  }
  return false;
}

}  // namespace

bool Autoplay::PlayLevel(AutoplayLevel& out, std::string& error) {
  Session& host = session_;
  out = AutoplayLevel{};
  if (!WaitLevelReady(host)) {
    error = "no level came up";
    return false;
  }
  const LevelState start = host.Level();
  const int level = start.level;
  std::string err;
  // The board as it stands, read from the live pieces.
  auto readBoard = [&](board::BoardModel& model) {
    if (host.ReadBoard(model, err)) return true;
    err = "level " + std::to_string(level) + ": " + err;
    return false;
  };
  board::BoardModel model;
  if (!readBoard(model)) {
    error = err;
    return false;
  }
  std::vector<bots::Move> plan;
  if (player_ == bots::Player::Optimal) plan = CheckedStoredWay(model, host.StoredWay());
  if (player_ == bots::Player::Optimal && plan.empty()) {
    solver::SolveOptions so;
    so.timeLimitSeconds = 5.0;
    auto solution = solver::Solve(model, so);
    if (solution.moves < 0) {
      error = "level " + std::to_string(level) + ": no solution found";
      return false;
    }
    for (const auto& step : solution.sequence) plan.push_back({step.piece, step.colour});
  }
  int current = -1, moves = 0;
  bool ok = true;
  for (std::size_t i = 0;; ++i) {
    const LevelState now = host.Level();
    if (now.solved || now.inputBlocked) break;
    bots::Move m;
    if (player_ == bots::Player::Optimal) {
      if (i >= plan.size()) break;
      m = plan[i];
    } else {
      if (!readBoard(model)) {
        ok = false;
        break;
      }
      if (model.IsSolved()) break;
      m = player_ == bots::Player::Greedy ? bots::GreedyMove(model) : bots::NoviceMove(model, rng_);
      if (!m.Valid()) {
        err = "the bot found no move";
        ok = false;
        break;
      }
    }
    if (m.colour != current || !host.Level().colourPicked) {
      if (!host.Pick(m.colour, err)) {
        ok = false;
        break;
      }
      current = m.colour;
    }
    if (!host.TapPiece(m.piece, err)) {
      ok = false;
      break;
    }
    ++moves;
    host.StepFrames(2);
    if (!host.RunUntil("idle", 30)) {
      err = "pieces did not come to rest";
      ok = false;
      break;
    }
  }
  // The budget ran out: the level is lost (a revive offer runs out by itself).
  const bool solved = host.Level().solved;
  if (ok && !solved) {
    if (!host.RunUntil("game_over", 60)) {
      err = "the lost level did not end";
      ok = false;
    }
  }
  if (ok && solved && !host.RunUntil("can_organize", 30)) {
    err = "the organization phase did not open";
    ok = false;
  }
  if (ok && solved) {
    // Hold on the first slot until the last bottle is placed.
    if (!host.PressPiece(0, err)) ok = false;
    if (ok && !host.RunUntil("level_complete", 120)) {
      err = "holding did not complete the level";
      ok = false;
    }
    host.Release();
  }
  if (ok && !host.RunUntil("game_over", 60)) {
    err = "the level did not end";
    ok = false;
  }
  const LevelState end = host.Level();
  out.level = level;
  out.ok = ok;
  out.won = ok && end.won;
  out.moves = moves;
  out.recommended = start.recommendedMoves;
  out.stars = out.won ? end.stars : 0;
  out.money = end.money;
  if (!ok) out.error = err;
  return true;
}

bool Autoplay::Next(std::string& error) {
  if (!session_.Restart(20, error)) return false;
  session_.RunUntil("scene_loaded", 30);
  return true;
}

Json Autoplay::Line(const AutoplayLevel& l) const {
  Json line = Json::Object();
  Put(line, "level", l.level);
  Put(line, "bot", bots::PlayerName(player_));
  Put(line, "win", l.won);
  Put(line, "result", l.won ? "won" : "lost");
  Put(line, "moves", l.moves);
  Put(line, "recommended", l.recommended);
  Put(line, "stars", l.stars);
  Put(line, "money", l.money);
  return line;
}

}  // namespace tintbox::session
