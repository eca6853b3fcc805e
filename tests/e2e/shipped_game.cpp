// The bodies of the shipped-content helpers (shipped_game.h), compiled once.
#include "shipped_game.h"

#include <cstdio>

#include "TestPaths.h"
#include "game/board/LevelBuilder.h"
#include "game/progress/LevelData.h"
#include "session/Session.h"

// Prepares options on the source tree's content, removing the named save and its -wal companion so
// no earlier run's progress carries over, then steps a session until its board is filled.
tintbox::session::Options ShippedGame(const std::string& saveName, int level) {
  tintbox::session::Options o;
  o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
  o.save = std::string(TINTBOX_BINARY_DIR) + "/e2e-" + saveName + ".db";
  std::remove(o.save.c_str());
  std::remove((o.save + "-wal").c_str());
  o.level = level;
  return o;
}

bool WaitForBoard(tintbox::session::Session& host) {
  // Looks before each step, so a board already in place costs no frame.
  for (int i = 0; i < 600; ++i) {
    if (LevelBuilder::Get && !LevelData::Items.Empty() && !LevelData::Materials.empty())
      return true;
    host.Step();
  }
  return false;
}
