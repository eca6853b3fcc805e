// Every static record of the game back to its process-start value: the progress record and the
// settings, the level's state and the command line's level and debug overrides. A second run in
// one process (the tests, the editor's play-test) then starts as a fresh process does; the session
// calls it at boot, the test fixtures before each test. The authoring colour
// (LevelBuilder::CurrentMaterial) is the editor's and outlives a play-test.
#pragma once

void ResetGameRecords();
