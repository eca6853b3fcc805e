// The desktop host: an SDL2 window with an OpenGL 3.3 core context (ES 3.0 in the browser), the
// mouse and touch fed to the engine's pointer, and one engine frame per presented frame, drawn by
// Renderer3D and UIPainter.
//
// Guide:
//   DesktopHost host;
//   if (!host.Open({.width = 540, .height = 960}, error)) ...;  // also sets engine::Screen
//   // ... create the engine and load a scene ...
//   while (host.Frame()) {}                                    // until the window closes
//   host.Close();
//
// With SDL_VIDEODRIVER=offscreen the same code renders without any display (screenshots, tests).
// Does not: own the engine or the save store (the caller does), or parse the command line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "window/Png.h"
#include "window/RenderData.h"
#include "window/Renderer3D.h"
#include "window/SceneReader.h"
#include "window/UIPainter.h"
#include "session/Recording.h"

struct SDL_Window;
union SDL_Event;

namespace tintbox::window {

struct HostOptions {
  int width = 540;  // window size in screen points (portrait)
  int height = 960;
  std::string title = "Tintbox";
  bool vsync = true;
  bool pace = true;           // sleep to engine::Application::targetFrameRate (60 when unset)
  float fixedStep = 0.0f;     // > 0: each frame advances game time by this instead of real time
  bool empty = false;         // clear and swap only: the baseline of the frame figures
  bool finishStages = false;  // wait for the GPU after each stage, so frame figures split fairly
  // Wait for the GPU once, after the swap: the whole frame's GPU work counted, with no wait inside
  // the frame to keep the driver from overlapping the interface's work with the 3D view's.
  bool finishFrame = false;
  // Wait for the GPU before each frame, outside its time: a frame is timed as a player's runs,
  // without the work of the frames before it still queued (an unpaced offscreen loop would
  // otherwise run ever further ahead of a software GPU).
  bool settleBeforeFrame = false;
  // > 0: the game keeps at most this width / height; a wider window (a landscape one) shows the
  // game in a centred column of that shape with bars beside it, so the phone layout holds.
  float maxAspect = 0.0f;
  std::string fontPath;  // empty: the content folder's fonts/DejaVuSans.ttf
  std::string contentDir;
  // A window someone plays in: Open fails when SDL finds no display and would draw offscreen,
  // where nobody could see the window or close it.
  bool needsDisplay = false;
};

// Milliseconds spent in one frame's stages.
struct FrameTimes {
  double logic = 0.0;   // engine frame steps 1-7, OnGUI and step 9
  double draw3d = 0.0;  // reading the scene and drawing the 3D view (blur included)
  double ui = 0.0;      // reading the canvases and painting the UI
  double total = 0.0;   // the whole frame up to and including the swap (pacing sleep excluded)
};

class DesktopHost {
 public:
  DesktopHost();
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  bool Open(const HostOptions& options, std::string& error);
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  // One frame: events, the engine's frame (when an engine exists), drawing, swap, pacing.
  // Returns false once a quit was asked (window closed, Escape, engine::Application::Quit()).
  bool Frame();
  bool QuitRequested() const { return quit_; }
  // Whether the game asks for a screen that never sleeps (its start-up sets the engine's screen
  // sleep time-out) and the host keeps the screen saver off for it; followed every frame.
  bool KeepsScreenAwake() const { return keepAwake_; }

  // The next frame steps the game but draws nothing (a browser catching up on several fixed steps
  // in one animation frame draws only the last).
  void SkipNextDraw() { skipDraw_ = true; }
  // Reads the next frame back before its swap (opaque RGBA, rows top first).
  void CaptureNextFrame() { captureNext_ = true; }
  const Pixels& Captured() const { return captured_; }
  bool WriteCapturedPng(const std::string& path, std::string* why = nullptr) const {
    return WritePng(path, captured_, why);
  }

  // Lets a caller change what is drawn after the scene was read (tests, the debug overlay).
  using FrameHook = std::function<void(FrameData&)>;
  void SetFrameHook(FrameHook fn) { frameHook_ = std::move(fn); }
  // Draws ImGui windows over the UI (the debug overlay); F1 toggles it.
  using OverlayHook = std::function<void()>;
  void SetOverlay(OverlayHook fn) { overlay_ = std::move(fn); }
  bool OverlayVisible() const { return overlayVisible_; }
  void SetOverlayVisible(bool v) { overlayVisible_ = v; }
  // Sees every SDL event before the host does (the level editor's ImGui input and close prompt);
  // returning true keeps the event from the host.
  using EventHook = std::function<bool(const SDL_Event&)>;
  void SetEventHook(EventHook fn) { eventHook_ = std::move(fn); }
  // Takes the pointer (screen pixels, origin bottom-left) instead of engine::Input: recorded play
  // queues it and feeds the engine itself, one event per frame.
  using PointerKind = session::PointerKind;
  using PointerHook = std::function<void(PointerKind, glm::vec2)>;
  void SetPointerHook(PointerHook fn) { pointerHook_ = std::move(fn); }
  // Runs each frame after the events and before the engine's frame.
  using BeforeFrameHook = std::function<void()>;
  void SetBeforeFrameHook(BeforeFrameHook fn) { beforeFrame_ = std::move(fn); }
  // Forgets a quit asked by the window or Escape (the editor returning from a play-test).
  void ClearQuit() { quit_ = false; }
  SDL_Window* Window() const { return window_; }

  int Width() const { return drawableW_; }  // drawable pixels
  int Height() const { return drawableH_; }
  // The part of the drawable the game draws in (all of it unless maxAspect bars the sides).
  int GameWidth() const { return viewW_; }
  int GameHeight() const { return drawableH_; }
  const FrameTimes& LastTimes() const { return times_; }
  const FrameData& LastFrame() const { return frame_; }
  int LastDrawCalls() const { return renderer_.LastDrawCalls(); }
  UIPainter& Painter() { return painter_; }
  int LastInstances() const { return renderer_.LastInstances(); }
  long LastTriangles() const { return renderer_.LastTriangles(); }
  int LastCulled() const { return renderer_.LastCulled(); }
  long LastCoveredPixels() const { return renderer_.LastCoveredPixels(); }
  // Sends every instance and triangle (false): what culling must never show a difference from.
  void SetCulling(bool on) { renderer_.SetCulling(on); }
  // Waits for the GPU after the 3D view, the UI and the swap (HostOptions::finishStages).
  void SetFinishStages(bool on) { opts_.finishStages = on; }
  // Waits for the GPU after the swap only (HostOptions::finishFrame).
  void SetFinishFrame(bool on) { opts_.finishFrame = on; }
  void SetSettleBeforeFrame(bool on) { opts_.settleBeforeFrame = on; }
  std::uint64_t RenderListBuilds() const { return renderList_.Builds(); }
  std::int64_t FramesPresented() const { return presented_; }
  // Milliseconds from process start to the first presented frame (0 before it).
  double FirstFrameMs() const { return firstFrameMs_; }
  // The wall clock (ms since 1970) at the first presented frame, for timing from outside.
  double FirstFrameEpochMs() const { return firstFrameEpochMs_; }
  bool VsyncActive() const { return vsyncActive_; }

  // The earliest moment the program marks as its start (main() calls it first thing).
  static void MarkProcessStart();

 private:
  void PollEvents();
  void FeedPointer(PointerKind kind, glm::vec2 screen);
  void UpdateSizes();
  glm::vec2 WindowToScreen(float x, float y) const;
  void PlaceGameColumn();
  // A context sharing the window's objects, or null where there is none (the window's own
  // context stays current either way).
  void* CreateBuildContext();

  HostOptions opts_;
  SDL_Window* window_ = nullptr;
  void* gl_ = nullptr;
  bool vsyncActive_ = false;
  bool quit_ = false;
  bool keepAwake_ = false;
  int windowW_ = 0, windowH_ = 0, drawableW_ = 0, drawableH_ = 0;
  int viewX_ = 0, viewW_ = 0;                  // the game's column within the drawable
  unsigned columnFbo_ = 0, columnColour_ = 0;  // the column's copy while the bars are drawn
  int columnW_ = 0, columnH_ = 0;
  bool fingerDown_ = false;
  std::int64_t finger_ = 0;
  RenderList renderList_;
  Renderer3D renderer_;
  UIPainter painter_;
  FrameData frame_;
  FrameHook frameHook_;
  OverlayHook overlay_;
  EventHook eventHook_;
  PointerHook pointerHook_;
  BeforeFrameHook beforeFrame_;
  bool overlayVisible_ = false;
  bool captureNext_ = false;
  bool skipDraw_ = false;
  Pixels captured_;
  FrameTimes times_;
  std::uint64_t lastCounter_ = 0;
  std::uint64_t nextDeadline_ = 0;
  std::int64_t presented_ = 0;
  double firstFrameMs_ = 0.0;
  double firstFrameEpochMs_ = 0.0;
};

}  // namespace tintbox::window
