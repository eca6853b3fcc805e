// The headless front end: the session stepped at a fixed 1 / fps as fast as it can, a script or
// the autoplay bot driving it, JSON lines out.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

namespace tintbox::session {
class Session;
struct Options;
}  // namespace tintbox::session

namespace tintbox::headless {

// `tintbox --headless ...`: the process exit code: 0 played; 1 boot failed (or the bot lost);
// 2 the script file is unreadable or bad; 3 a script line could not be followed; 4 a scene failed
// to load during the run (the last scene was kept and played on).
int RunHeadless(const session::Options& o);

// Plays `levels` levels through the real input path with a bot: "optimal" (the solver's moves),
// "greedy" or "novice" (a random joining move from `seed`); a lost level is played again, as a
// player would. One JSON line per level played and a summary. 0 when the run went through (for
// the optimal bot: and every level was won).
int RunAutoplay(session::Session& session, int levels, const std::string& bot, std::uint64_t seed,
                std::ostream& out);

}  // namespace tintbox::headless
