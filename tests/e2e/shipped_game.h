// What the end-to-end tests of the shipped content share: a session's options on the shipped
// content with a fresh save of the test's own, and the wait for the first board.
#pragma once

#include <string>

#include "session/Options.h"

namespace tintbox::session {
class Session;
}

// The shipped content, a save named after `saveName` in the build folder (emptied first), and
// `level` to start at (0: the save's own).
tintbox::session::Options ShippedGame(const std::string& saveName, int level = 0);
// Steps until the level's pieces and colours are in place (at most 600 frames).
bool WaitForBoard(tintbox::session::Session& host);
