// `tintbox --edit LEVEL.json`: the editor's window loop, and the play-test that runs the level in
// the game scene and comes back.
//
// The play-test boots the game as `tintbox` would, on a save of its own (the player's progress is
// not touched), and gives the game manager the edited level, colours stored, in place of the
// template the file names: the level is played as it stands, saved or not. Escape, the window's
// close button or the "Back to the editor" button end it, as does the game loading its scene
// again after the level ends.
#include <SDL.h>
#include <imgui.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "window/DesktopHost.h"
#include "editor/Editor.h"
#include "window/EditorInput.h"
#include "window/SdlAudio.h"
#include "engine/content/Content.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "session/Session.h"
#include "session/ThrowawaySave.h"

namespace tintbox::editor {

namespace {

namespace fs = std::filesystem;

bool IsEscape(const SDL_Event& e) {
  return e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE && e.key.repeat == 0;
}

}  // namespace

void AttachEditor(window::DesktopHost& host, Editor& ed, window::EditorInput& input) {
  host.SetEventHook([&](const SDL_Event& e) {
    bool typing = ImGui::GetCurrentContext() && ImGui::GetIO().WantTextInput;
    if (e.type == SDL_QUIT || (IsEscape(e) && !typing)) {
      ed.RequestClose();
      return true;
    }
    if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) return true;  // panels stay
    input.Handle(e, host.Window());
    // The editor's live scene has nothing to tap: the pointer stays with ImGui and the picking.
    return e.type != SDL_WINDOWEVENT;
  });
  host.SetBeforeFrameHook([&host, &ed, &input, dirty = -1]() mutable {
    input.BeginFrame();
    if (int now = ed.Dirty() ? 1 : 0; now != dirty) {
      dirty = now;
      std::string title = "Tintbox level editor - " + (ed.IsOpen() ? ed.File() : std::string("?"));
      SDL_SetWindowTitle(host.Window(), (title + (dirty ? " *" : "")).c_str());
    }
    engine::Screen::width = host.Width();
    engine::Screen::height = host.Height();
    ed.FrameCamera(host.Width(), host.Height(), Editor::kPanelWidth);
  });
  host.SetFrameHook([&](window::FrameData& f) {
    ed.Read3D(f.scene, host.Width(), host.Height());
    f.ui.items.clear();
  });
  host.SetOverlay([&] { ed.DrawUI(); });
  host.SetOverlayVisible(true);
}

bool PlayTest(window::DesktopHost& host, Editor& ed, window::EditorInput& input,
              const session::Options& o, std::string& status,
              const std::function<void()>& eachFrame) {
  std::string err;
  std::string text = ed.PlayTemplateText(err);
  if (text.empty()) {
    status = "cannot play: " + err;
    return true;
  }
  // A fresh folder of its own (a fixed name in the shared temporary folder could be a link someone
  // planted); it goes, with the store's files, when the play-test ends.
  session::ThrowawaySave save;
  if (!save.Made()) {
    status = "cannot play: " + save.Error();
    return true;
  }
  std::string file = ed.File();
  ed.Suspend();

  session::Options po = o;
  po.save = save.Path();
  po.edit.clear();
  po.record.clear();
  po.level = 0;

  int oldW = 0, oldH = 0;
  SDL_GetWindowSize(host.Window(), &oldW, &oldH);
  // The game is laid out for a phone held upright: 540 x 960, or smaller on a short display.
  int playH = 960;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(host.Window()), &usable) == 0 &&
      usable.h > 200)
    playH = std::min(playH, usable.h - 60);
  SDL_SetWindowSize(host.Window(), playH * 9 / 16, playH);

  bool windowClosed = false, done = false;
  {
    auto levelScene = std::make_unique<engine::Scene>("EditorPlayLevel");
    std::unique_ptr<session::Session> game = std::make_unique<session::Session>(po);
    if (!game->Boot(err)) {
      status = "the game did not start: " + err;
      done = true;
    }
    engine::SceneObject* level = nullptr;
    if (!done) {
      level = engine::content::Content::Get().LoadTemplateText(text, file, *levelScene, err);
      if (!level) {
        status = "cannot play: " + err;
        done = true;
      }
    }
    if (!done) {
      // The edited level is the game's next; once the game moves on from it, the play-test ends.
      game->PlayTemplate(level, file, [&done] { done = true; });
      engine::services::Install<window::SdlAudio>(o.content + "/sounds");
    }
    host.SetFrameHook(nullptr);
    host.SetEventHook([&](const SDL_Event& e) {
      if (e.type == SDL_QUIT) {
        windowClosed = done = true;
        return true;
      }
      if (IsEscape(e)) {
        done = true;
        return true;
      }
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F1) return true;
      // Presses on the play-test's own window are not the game's.
      return input.Handle(e, host.Window());
    });
    host.SetBeforeFrameHook([&] { input.BeginFrame(); });
    host.SetOverlay([&] {
      // Top middle, over the progress bar: clear of the level badges and the palette.
      ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x * 0.5f, 2), ImGuiCond_Always,
                              ImVec2(0.5f, 0.0f));
      ImGui::SetNextWindowBgAlpha(0.7f);
      ImGui::Begin("Play-test", nullptr,
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoTitleBar |
                       ImGuiWindowFlags_NoMove);
      if (ImGui::SmallButton("Back to the editor (Esc)")) done = true;
      ImGui::End();
    });
    host.SetOverlayVisible(true);
    engine::Screen::width = host.Width();
    engine::Screen::height = host.Height();
    // The play-test's frames are the window's drawn ones, at measured time, like play.
    game->SetFrame([&host] { return host.Frame(); }, 0);
    while (!done) {
      if (!game->Step()) {
        if (engine::Application::quitRequested) {
          done = true;  // the game asked to quit: that ends the play-test, not the editor
        } else {
          windowClosed = done = true;
        }
      }
      if (eachFrame) eachFrame();
    }
    // The level's copy goes while the game's engine is still there, then the game.
    levelScene.reset();
    game.reset();
    engine::services::Audio::Set(nullptr);
  }
  engine::Application::quitRequested = false;
  host.ClearQuit();
  SDL_SetWindowSize(host.Window(), oldW, oldH);
  ed.Resume();
  AttachEditor(host, ed, input);
  return !windowClosed;
}

int RunEditor(const session::Options& o, int width, int height) {
  if (width == 540 && height == 960) {
    width = 1280;  // the game's phone-shaped default: the editor wants room for its panels
    height = 800;
  }
  window::HostOptions ho;
  ho.width = width;
  ho.height = height;
  ho.title = "Tintbox level editor - " + o.edit;
  ho.contentDir = o.content;
  ho.needsDisplay = true;
  window::DesktopHost host;
  std::string err;
  if (!host.Open(ho, err)) {
    std::fprintf(stderr, "tintbox: %s\n", err.c_str());
    return 1;
  }
  engine::Screen::width = host.Width();
  engine::Screen::height = host.Height();
  {
    Editor ed({.content = o.content});
    // A file that cannot be opened leaves nothing to edit: say so and stop, rather than wait in
    // an empty window.
    if (!ed.Open(o.edit)) {
      std::fprintf(stderr, "tintbox: --edit: %s\n", ed.LoadError().c_str());
      return 1;
    }
    window::EditorInput input;
    input.SetUpKeys();
    AttachEditor(host, ed, input);
    std::string playStatus;
    while (!ed.CloseConfirmed()) {
      if (!host.Frame() && !engine::Application::quitRequested) host.ClearQuit();
      engine::Application::quitRequested = false;
      if (ed.TakePlayRequest()) {
        if (!PlayTest(host, ed, input, o, playStatus)) ed.RequestClose();
        if (!playStatus.empty()) ed.SetStatus(playStatus);
        playStatus.clear();
      }
    }
    host.SetFrameHook(nullptr);
    host.SetOverlay(nullptr);
    host.SetEventHook(nullptr);
    host.SetBeforeFrameHook(nullptr);
  }
  host.Close();
  return 0;
}

}  // namespace tintbox::editor
