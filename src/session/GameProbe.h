// What the session knows of the game: wait conditions, the pieces and palette buttons to aim at,
// the level's state, the restart button, the level a play-test puts in the game's
// list, the game's part of the dump and the recording services.
#pragma once

#include <vector>

#include <functional>
#include <string>

#include "board/BoardModel.h"

namespace engine {
class SceneObject;
namespace content {
class Json;
}
}  // namespace engine

namespace tintbox::session {

struct Options;
struct LevelState;

bool GameCondition(const std::string& name);
// Board piece `index` in the order the level authored them (the builder's items as the level was
// built: the slots column by column, then the border pieces), the same piece for the whole level
// although the organization phase takes pieces off the builder's list; null past the end or once
// that piece is gone.
engine::SceneObject* PieceObject(int index);
int AuthoredPieceCount();  // pieces of the level in play, as authored
void TrackPieces();        // notes a newly built level's pieces; the session calls it each frame
engine::SceneObject* PaletteButton(int colour);  // the palette bar's button of a colour index
void GameLevelState(LevelState& out);
bool GameBoard(board::BoardModel& out, std::string& error);  // the live level's pieces
// The shortest way the live level stores with its proof (piece, colour, piece, colour, ...), empty
// when it stores none or one of another length than its fewest.
std::vector<int> GameStoredWay();
engine::SceneObject* RestartButton();     // the open end window's, or null
engine::SceneObject* HintButtonObject();  // the HUD's hint button, or null
// On each scene load that brings up the game manager: the first puts `level` in the game's list
// in the place of the template loaded from `file` (or of level 2) and plays it; a later one calls
// `left` (the game moved on from it).
void PlayTemplateOnLoad(engine::SceneObject* level, const std::string& file, int& loads,
                        const std::function<void()>& left);
void ApplyLevelOverride(int level);   // the game manager's debug level, for this run
void ApplyDebugOverride(bool debug);  // --debug: the developers' readouts show
void GameDump(engine::content::Json& d);
void InstallRecordingServices(const Options& o);
void ServicesDump(engine::content::Json& d);
void ServicesDrop();  // forgets what the recording services hold

}  // namespace tintbox::session
