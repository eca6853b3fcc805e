// SDL events -> ImGui's input fields.
#include "window/EditorInput.h"

#include <SDL.h>
#include <imgui.h>

namespace tintbox::window {

// The map's values must be scancodes because Handle indexes KeysDown by scancode. With no ImGui
// context, keysSet_ stays unset, so the next Handle call tries again.
void EditorInput::SetUpKeys() {
  if (!ImGui::GetCurrentContext()) return;
  ImGuiIO& io = ImGui::GetIO();
  io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
  io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
  io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
  io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
  io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
  io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
  io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
  io.SetClipboardTextFn = [](void*, const char* text) { SDL_SetClipboardText(text); };
  // SDL hands over an allocated string, while ImGui only borrows the pointer. The last one is
  // therefore kept alive until the next paste request frees it.
  io.GetClipboardTextFn = [](void*) -> const char* {
    static char* last = nullptr;
    if (last) SDL_free(last);
    last = SDL_GetClipboardText();
    return last;
  };
  keysSet_ = true;
}

// Spreads a fast left click over two calls, so run it once per ImGui frame. If press and release
// both arrive before call 1, that call clears pressFresh_ and leaves the button down; call 2 lifts
// it.
void EditorInput::BeginFrame() {
  if (pressFresh_) {
    pressFresh_ = false;  // this frame's ImGui sees the button down
  } else if (releasePending_ && ImGui::GetCurrentContext()) {
    ImGui::GetIO().MouseDown[0] = false;
    releasePending_ = false;
  }
}

// True means ImGui claims the event. The Want flags come from ImGui's latest frame, not from this
// event. Motion updates ImGui but returns false, so the caller can still track the pointer.
bool EditorInput::Handle(const SDL_Event& e, SDL_Window* window) {
  if (!ImGui::GetCurrentContext()) return false;
  if (!keysSet_) SetUpKeys();
  ImGuiIO& io = ImGui::GetIO();
  // Window points -> drawable pixels, which is what ImGui's display size is in.
  auto toPixels = [window](int x, int y) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    if (window) {
      SDL_GetWindowSize(window, &ww, &wh);
      SDL_GL_GetDrawableSize(window, &dw, &dh);
    }
    // A 540-point window with a 1080-pixel drawable gives a scale of 2, so x = 100 becomes 200. A
    // zero size or null window falls back to 1, avoiding a division by zero.
    float sx = ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
    float sy = wh > 0 && dh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
    return ImVec2(static_cast<float>(x) * sx, static_cast<float>(y) * sy);
  };
  switch (e.type) {
    case SDL_MOUSEMOTION:
      // SDL also reports touches as mouse events under this id; they are left to the caller.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      io.MousePos = toPixels(e.motion.x, e.motion.y);
      return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return false;
      int b = e.button.button == SDL_BUTTON_LEFT     ? 0
              : e.button.button == SDL_BUTTON_RIGHT  ? 1
              : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                     : -1;
      if (b < 0) return false;
      io.MousePos = toPixels(e.button.x, e.button.y);
      bool taken = io.WantCaptureMouse;
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        io.MouseDown[b] = true;
        if (b == 0) {
          pressFresh_ = true;
          // A new press cancels an older waiting release, which would otherwise lift the button in
          // the middle of this press.
          releasePending_ = false;
        }
      } else if (b == 0 && pressFresh_) {
        releasePending_ = true;  // pressed since the last frame: ImGui sees it down once first
      } else {
        io.MouseDown[b] = false;
      }
      return taken;
    }
    case SDL_MOUSEWHEEL:
      // Added up, since several wheel events can arrive before ImGui consumes and resets the
      // total.
      io.MouseWheel += static_cast<float>(e.wheel.y);
      io.MouseWheelH += static_cast<float>(e.wheel.x);
      return io.WantCaptureMouse;
    case SDL_TEXTINPUT:
      io.AddInputCharactersUTF8(e.text.text);
      return io.WantTextInput;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      int sc = e.key.keysym.scancode;
      // Releases are stored whether or not ImGui wants the keyboard, so no key stays stuck down.
      if (sc >= 0 && sc < static_cast<int>(IM_ARRAYSIZE(io.KeysDown)))
        io.KeysDown[sc] = e.type == SDL_KEYDOWN;
      SDL_Keymod mod = SDL_GetModState();
      io.KeyShift = (mod & KMOD_SHIFT) != 0;
      io.KeyCtrl = (mod & KMOD_CTRL) != 0;
      io.KeyAlt = (mod & KMOD_ALT) != 0;
      io.KeySuper = (mod & KMOD_GUI) != 0;
      // Keys are claimed only while a text field is active, so Escape there does not also reach
      // the caller.
      return io.WantTextInput;
    }
    case SDL_WINDOWEVENT:
      // ImGui reads this position as no mouse, which ends hovering once the pointer leaves.
      if (e.window.event == SDL_WINDOWEVENT_LEAVE) io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
      return false;
    default:
      return false;
  }
}

}  // namespace tintbox::window
