// What the session knows of the game: wait conditions, the pieces and palette buttons to aim at,
// the game's part of the dump and the recording services.
#pragma once

#include <string>

namespace engine {
class SceneObject;
namespace content {
class Json;
}
}  // namespace engine

namespace tintbox::session {

struct Options;

bool GameCondition(const std::string& name);
engine::SceneObject* PieceObject(int index);     // in the builder's items order
engine::SceneObject* PaletteButton(int colour);  // the palette bar's button of a colour index
void ApplyLevelOverride(int level);              // the game manager's debug level, for this run
void ApplyDebugOverride(bool debug);             // --debug: the developers' readouts show
// Back to a fresh process: the static records of an earlier run in this process are forgotten.
void ResetGameRecords();
void GameDump(engine::content::Json& d);
void InstallRecordingServices(const Options& o);
void ServicesDump(engine::content::Json& d);
void ServicesDrop();  // forgets what the recording services hold

}  // namespace tintbox::session
