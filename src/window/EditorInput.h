// The mouse and keyboard for the desktop's ImGui windows (the level editor and the debug overlay).
// This ImGui (1.86) reads its input from io.MousePos, io.MouseDown[], io.KeysDown[] and the
// character queue; the SDL backend's own frame call would also overwrite them from the device state
// each frame, so tests that set them by hand would lose their values. Here they are written only
// when an event arrives.
//
//   EditorInput input;                        // after the painter made the ImGui context
//   host.SetEventHook([&](const SDL_Event& e) { return input.Handle(e, host.Window()); });
//   host.SetBeforeFrameHook([&] { input.BeginFrame(); });
#pragma once

union SDL_Event;
struct SDL_Window;

namespace tintbox::window {

class EditorInput {
 public:
  // Maps ImGui's keys to SDL scancodes (once per ImGui context).
  void SetUpKeys();
  // Feeds one event. Returns true when ImGui takes it: a press or wheel over an ImGui window, or a
  // key while a text field is being edited; the game or the 3D view should then ignore it.
  bool Handle(const SDL_Event& e, SDL_Window* window);
  // Once per frame, after the events and before ImGui's frame: a press and release that came
  // between two frames are seen as a click (down this frame, up the next).
  void BeginFrame();

 private:
  bool keysSet_ = false;
  bool pressFresh_ = false;  // a press no ImGui frame has seen yet
  bool releasePending_ = false;
};

}  // namespace tintbox::window
