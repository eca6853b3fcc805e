// One registration function per game folder; RegisterGame (registry.cpp) calls them all.
#pragma once

#include <string>

namespace engine::content {
class Registry;
}

// The value check of a designer-set delay or duration in seconds: a negative one, or one past a
// minute, would leave a player waiting on a level that never moves on.
inline std::string SecondsProblem(float seconds) {
  constexpr float kMostSeconds = 60.0f;
  if (seconds >= 0.0f && seconds <= kMostSeconds) return "";
  return "a time of " + std::to_string(seconds) + " s: seconds from 0 to 60 are expected";
}

// progress/: Pattern, StartManager, GameManager.
void RegisterProgress(engine::content::Registry& registry);
// board/: MaterialConfig, ItemConfig, LevelBuilder and its MaterialData, Item, Polish,
// LevelManager, LevelProgress.
void RegisterBoard(engine::content::Registry& registry);
// ui/: the colour palette bar (UILayout, UILayoutItem).
void RegisterPaletteBar(engine::content::Registry& registry);
// presentation/: CameraManager and InstructionManager (haptics have no components).
void RegisterFeedbackAndCameras(engine::content::Registry& registry);
// ui/ and presentation/: the interface manager and its hub, upgrades, the hint button, cash reward,
// bonus track, tap gauge, end windows, revive outcomes, ad pacing.
void RegisterInterface(engine::content::Registry& registry);
// presentation/: EnvironmentShaker, HandUI, ArrowAnimator, WindowDrawer, Pool, LifeTime,
// CustomEvent, Rotate, FPSDisplay, JoystickController and their records.
void RegisterPresentation(engine::content::Registry& registry);
