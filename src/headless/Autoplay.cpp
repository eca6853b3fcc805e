// The autoplay bots: each move chosen on the board model of the live level (the solver's whole
// sequence, or the greedy or novice bot's next move) and played through the real input path
// (palette clicks, piece taps, holding to organize, the end window's restart button).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "engine/content/Json.h"
#include "headless/Headless.h"
#include "session/Session.h"
#include "board/bots/Bots.h"
#include "board/solver/Solver.h"

namespace tintbox::headless {

namespace {

// Progress goes to stderr and never into the JSON lines on stdout: a bar redrawn in place on a
// terminal (wiped before each JSON line, which may share the terminal), one plain line per level
// otherwise (a log keeps every line whole).
bool ProgressOnTerminal() {
  static const bool tty = isatty(fileno(stderr)) != 0;
  return tty;
}

void ClearProgress() {
  if (ProgressOnTerminal()) std::fputs("\r\033[K", stderr);
}

void ShowProgress(int played, int levels) {
  if (!ProgressOnTerminal()) {
    std::fprintf(stderr, "autoplay: %d/%d levels\n", played, levels);
    return;
  }
  constexpr int kWidth = 30;
  const int filled = levels > 0 ? std::min(kWidth, played * kWidth / levels) : kWidth;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  std::fprintf(stderr, "\rautoplay [%s] %d/%d levels", bar.c_str(), played, levels);
  std::fflush(stderr);
}

}  // namespace

using engine::content::Json;
using engine::content::Put;

namespace {

bool WaitLevelReady(session::Session& host) {
  for (int i = 0; i < 60 * 30; ++i) {
    if (host.Level().ready) return true;
    host.Step();
  }
  return false;
}

}  // namespace

int RunAutoplay(session::Session& host, int levels, const std::string& bot, std::uint64_t seed,
                std::ostream& out) {
  // One line a level is all this run prints: the records a dump would report are not kept.
  host.SetRecordsRead(false);
  bots::Player player = bots::Player::Optimal;
  if (!bots::ParsePlayer(bot, player) || player == bots::Player::FirstPiece) {
    std::fprintf(stderr, "autoplay: no bot named %s\n", bot.c_str());
    return 2;
  }
  bots::Rng rng(seed);
  int won = 0, played = 0;
  bool broken = false;
  auto started = std::chrono::steady_clock::now();
  for (int n = 0; n < levels; ++n) {
    if (!WaitLevelReady(host)) {
      std::fprintf(stderr, "autoplay: no level came up\n");
      return 1;
    }
    const session::LevelState start = host.Level();
    const int level = start.level;
    std::string err;
    // The board as it stands, read from the live pieces.
    auto readBoard = [&](tintbox::board::BoardModel& model) {
      if (host.ReadBoard(model, err)) return true;
      err = "level " + std::to_string(level) + ": " + err;
      return false;
    };
    tintbox::board::BoardModel model;
    if (!readBoard(model)) {
      std::fprintf(stderr, "autoplay: %s\n", err.c_str());
      return 1;
    }
    std::vector<bots::Move> plan;
    if (player == bots::Player::Optimal) {
      tintbox::solver::SolveOptions so;
      so.timeLimitSeconds = 5.0;
      auto solution = tintbox::solver::Solve(model, so);
      if (solution.moves < 0) {
        std::fprintf(stderr, "autoplay: level %d: no solution found\n", level);
        return 1;
      }
      for (const auto& step : solution.sequence) plan.push_back({step.piece, step.colour});
    }
    const int recommended = start.recommendedMoves;
    int current = -1, moves = 0;
    bool ok = true;
    for (std::size_t i = 0;; ++i) {
      const session::LevelState now = host.Level();
      if (now.solved || now.inputBlocked) break;
      bots::Move m;
      if (player == bots::Player::Optimal) {
        if (i >= plan.size()) break;
        m = plan[i];
      } else {
        if (!readBoard(model)) {
          ok = false;
          break;
        }
        if (model.IsSolved()) break;
        m = player == bots::Player::Greedy ? bots::GreedyMove(model) : bots::NoviceMove(model, rng);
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
    if (!ok) std::fprintf(stderr, "autoplay: level %d: %s\n", level, err.c_str());
    const session::LevelState end = host.Level();
    bool win = ok && end.won;
    ++played;
    if (win) ++won;
    if (!ok) broken = true;
    Json line = Json::Object();
    Put(line, "level", level);
    Put(line, "bot", bots::PlayerName(player));
    Put(line, "win", win);
    Put(line, "result", win ? "won" : "lost");
    Put(line, "moves", moves);
    Put(line, "recommended", recommended);
    Put(line, "stars", win ? end.stars : 0);
    Put(line, "money", end.money);
    ClearProgress();
    out << engine::content::DumpJsonLine(line) << "\n";
    out.flush();
    ShowProgress(played, levels);
    if (!ok) break;
    // The end window's restart button, once it is up.
    if (!host.Restart(20, err)) {
      std::fprintf(stderr, "autoplay: level %d: %s\n", level, err.c_str());
      break;
    }
    host.RunUntil("scene_loaded", 30);
  }
  double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  Json summary = Json::Object();
  Put(summary, "summary", true);
  Put(summary, "played", played);
  Put(summary, "won", won);
  Put(summary, "levels", levels);
  Put(summary, "seed", static_cast<std::int64_t>(seed));  // --seed N plays this run again
  Put(summary, "seconds", secs);
  Put(summary, "levels_per_second", secs > 0 ? played / secs : 0.0);
  ClearProgress();
  out << engine::content::DumpJsonLine(summary) << "\n";
  out.flush();
  if (broken) return 1;
  return player != bots::Player::Optimal || won == levels ? 0 : 1;
}

}  // namespace tintbox::headless
