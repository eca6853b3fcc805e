// The autoplay run: the bot's levels (session/Autoplay.h) played flat out, one JSON line each and a
// summary, the progress on stderr.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <string>

#include "engine/content/Json.h"
#include "headless/Headless.h"
#include "session/Autoplay.h"
#include "session/Session.h"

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

int RunAutoplay(session::Session& host, int levels, const std::string& bot, std::uint64_t seed,
                std::ostream& out) {
  // One line a level is all this run prints: the records a dump would report are not kept.
  host.SetRecordsRead(false);
  bots::Player player = bots::Player::Optimal;
  if (!bots::ParsePlayer(bot, player) || player == bots::Player::FirstPiece) {
    std::fprintf(stderr, "autoplay: no bot named %s\n", bot.c_str());
    return 2;
  }
  session::Autoplay autoplay(host, player, seed);
  int won = 0, played = 0;
  bool broken = false;
  auto started = std::chrono::steady_clock::now();
  for (int n = 0; n < levels; ++n) {
    session::AutoplayLevel level;
    std::string err;
    if (!autoplay.PlayLevel(level, err)) {
      std::fprintf(stderr, "autoplay: %s\n", err.c_str());
      return 1;
    }
    if (!level.ok)
      std::fprintf(stderr, "autoplay: level %d: %s\n", level.level, level.error.c_str());
    ++played;
    if (level.won) ++won;
    if (!level.ok) broken = true;
    ClearProgress();
    out << engine::content::DumpJsonLine(autoplay.Line(level)) << "\n";
    out.flush();
    ShowProgress(played, levels);
    if (!level.ok) break;
    if (!autoplay.Next(err)) {
      std::fprintf(stderr, "autoplay: level %d: %s\n", level.level, err.c_str());
      break;
    }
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
