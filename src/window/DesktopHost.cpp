// The SDL2 window, the GL context, events and one frame.
//
// Index:
//   [SECTION] Opening and closing
//   [SECTION] Events -> engine pointer
//   [SECTION] One frame (with the read-back for screenshots)
#include "window/DesktopHost.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "window/GlApi.h"
#include "window/SceneReader.h"
#include "engine/store/SaveStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/ImmediateGUI.h"

namespace tintbox::window {

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point g_processStart = Clock::now();

double MsSince(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

namespace {
// A scene that failed to load leaves the last one standing; the player sees why instead of a frozen
// screen (the message names the file and the JSON path, as in the log).
void DrawContentError(const std::string& error) {
  if (error.empty()) return;
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + 12, vp->Pos.y + 12));
  ImGui::SetNextWindowSize(ImVec2(vp->Size.x - 24, 0));
  ImGui::SetNextWindowBgAlpha(0.9f);
  ImGui::Begin("Content error", nullptr,
               ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoSavedSettings);
  ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1.0f, 0.55f, 0.5f, 1.0f));
  ImGui::TextWrapped("The game could not load its content:");
  ImGui::PopStyleColor();
  ImGui::TextWrapped("%s", error.c_str());
  ImGui::End();
}
// One quiet line at the foot of the window while progress is not being saved (a full disk, at
// launch or since): the player should know before playing for an hour; the log has the reason.
// For the first seconds of a run it also says what became of a damaged save. It sits below the
// palette and takes no input.
void DrawSaveNotice(const engine::SaveStore& store) {
  constexpr double kToldSeconds = 12.0;
  const bool told = !store.Told().empty() && engine::Time::unscaledTime < kToldSeconds;
  if (store.Notice().empty() && !told) return;
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  ImGui::SetNextWindowPos(ImVec2(vp->Pos.x + vp->Size.x * 0.5f, vp->Pos.y + vp->Size.y - 2), 0,
                          ImVec2(0.5f, 1));
  ImGui::SetNextWindowBgAlpha(0.55f);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8, 2));
  ImGui::Begin("Save notice", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoInputs |
                   ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                   ImGuiWindowFlags_NoFocusOnAppearing);
  ImGui::SetWindowFontScale(0.8f);
  if (told) ImGui::TextUnformatted(store.Told().c_str());
  if (!store.Notice().empty()) ImGui::TextUnformatted("Progress is not being saved this time");
  ImGui::End();
  ImGui::PopStyleVar();
}
}  // namespace

void DesktopHost::MarkProcessStart() {
  static bool marked = false;
  if (!marked) g_processStart = Clock::now();
  marked = true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Opening and closing

DesktopHost::DesktopHost() = default;
DesktopHost::~DesktopHost() { Close(); }

bool DesktopHost::Open(const HostOptions& options, std::string& error) {
  opts_ = options;
  std::string font;
  if (!opts_.empty) {
    font = opts_.fontPath.empty() ? UIPainter::FindFont(opts_.contentDir) : opts_.fontPath;
    painter_.StartFontBake(font);
  }
  // Touch devices feed the pointer directly; the mouse events SDL makes up from touches (and the
  // touches it makes up from the mouse) are ignored below, so each press arrives once.
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("window: SDL video did not start: ") + SDL_GetError();
    return false;
  }
  if (const char* d = SDL_GetCurrentVideoDriver();
      opts_.needsDisplay && d &&
      (std::strcmp(d, "offscreen") == 0 || std::strcmp(d, "dummy") == 0)) {
    const bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
    error = std::string("no display to show a window on (") +
            (chosen ? std::string("SDL_VIDEODRIVER=") + d + " draws where nobody sees it"
                    : std::string("SDL fell back to its \"") + d +
                          "\" driver; DISPLAY and WAYLAND_DISPLAY are unset") +
            "): --headless --autoplay N or --headless --script F play without one";
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
#ifdef __EMSCRIPTEN__
  // WebGL2 is OpenGL ES 3.0; the browser refuses any other profile.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // Nothing draws with stencil: a depth buffer without it lets a software renderer test and
  // clear depth without keeping stencil bits.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(opts_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             opts_.width, opts_.height, flags);
  if (!window_) {
    error = std::string("window: could not be created: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    error = std::string("window: no OpenGL context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gl_));
  const char* driver = SDL_GetCurrentVideoDriver();
  bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
  vsyncActive_ = false;
  if (opts_.vsync && !offscreen) vsyncActive_ = SDL_GL_SetSwapInterval(1) == 0;
  if (!vsyncActive_) SDL_GL_SetSwapInterval(0);

  if (!opts_.empty) {
    // The shading-language compiler keeps its built-in function library (several MB) for as long
    // as the context that compiled lives. Programs, buffers and textures are shared between
    // contexts that share objects, so they are built in a short-lived context and the compiler's
    // memory goes with it; vertex arrays are not shared, so the renderer's Init runs here after.
    SDL_GLContext build = CreateBuildContext();
    if (build) SDL_GL_MakeCurrent(window_, build);
    bool built = renderer_.BuildPrograms(error) && painter_.Init(font, error);
    if (build) {
      SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gl_));
      SDL_GL_DeleteContext(build);
    }
#ifdef __GLIBC__
    // The compiler's memory is free but still mapped: the pages go back to the system now instead
    // of staying with the game for the whole run.
    malloc_trim(0);
#endif
    if (!built || !renderer_.Init(error)) {
      Close();
      return false;
    }
  }
  UpdateSizes();
  float ddpi = 0.0f;
  if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) engine::Screen::dpi = ddpi;
  lastCounter_ = SDL_GetPerformanceCounter();
  nextDeadline_ = lastCounter_;
  quit_ = false;
  return true;
}

void* DesktopHost::CreateBuildContext() {
#ifdef __EMSCRIPTEN__
  // A WebGL context shares nothing: the browser builds in the one context.
  return nullptr;
#else
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
  SDL_GLContext build = SDL_GL_CreateContext(window_);
  SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
  // SDL makes a new context current; without one, everything is built in the window's own.
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(gl_));
  return build;
#endif
}

// The frame was drawn at the left of the drawable; a wide window moves it to the middle and
// fills the sides. Two blits through a copy, since a framebuffer cannot blit onto itself.
void DesktopHost::PlaceGameColumn() {
  if (viewX_ <= 0 && viewW_ >= drawableW_) return;
  if (!columnFbo_ || columnW_ != viewW_ || columnH_ != drawableH_) {
    if (!columnFbo_) glGenFramebuffers(1, &columnFbo_);
    if (!columnColour_) glGenRenderbuffers(1, &columnColour_);
    glBindRenderbuffer(GL_RENDERBUFFER, columnColour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, viewW_, drawableH_);
    glBindFramebuffer(GL_FRAMEBUFFER, columnFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, columnColour_);
    columnW_ = viewW_;
    columnH_ = drawableH_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, columnFbo_);
  glBlitFramebuffer(0, 0, viewW_, drawableH_, 0, 0, viewW_, drawableH_, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, drawableW_, drawableH_);
  glClearColor(0.23f, 0.18f, 0.22f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, columnFbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, viewW_, drawableH_, viewX_, 0, viewX_ + viewW_, drawableH_,
                    GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void DesktopHost::Close() {
  if (gl_) {
    if (columnFbo_) glDeleteFramebuffers(1, &columnFbo_);
    if (columnColour_) glDeleteRenderbuffers(1, &columnColour_);
    columnFbo_ = columnColour_ = 0;
    painter_.Shutdown();
    renderer_.Shutdown();
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(gl_));
    gl_ = nullptr;
  }
  painter_.Shutdown();  // a window that did not open: the glyph bake it started
  if (window_) {
    if (keepAwake_) SDL_EnableScreenSaver();
    keepAwake_ = false;
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }
}

void DesktopHost::UpdateSizes() {
  SDL_GetWindowSize(window_, &windowW_, &windowH_);
  SDL_GL_GetDrawableSize(window_, &drawableW_, &drawableH_);
  if (drawableW_ <= 0 || drawableH_ <= 0) {
    drawableW_ = windowW_;
    drawableH_ = windowH_;
  }
  viewW_ = drawableW_;
  if (opts_.maxAspect > 0.0f) {
    const int widest = static_cast<int>(static_cast<float>(drawableH_) * opts_.maxAspect + 0.5f);
    viewW_ = std::clamp(widest, 1, drawableW_);
  }
  viewX_ = (drawableW_ - viewW_) / 2;
  engine::Screen::width = viewW_;
  engine::Screen::height = drawableH_;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Events -> engine pointer

glm::vec2 DesktopHost::WindowToScreen(float x, float y) const {
  // Window points -> drawable pixels (high-DPI), origin moved to the bottom left.
  float sx = windowW_ > 0 ? static_cast<float>(drawableW_) / static_cast<float>(windowW_) : 1.0f;
  float sy = windowH_ > 0 ? static_cast<float>(drawableH_) / static_cast<float>(windowH_) : 1.0f;
  return {x * sx - static_cast<float>(viewX_), static_cast<float>(drawableH_) - y * sy};
}

void DesktopHost::FeedPointer(PointerKind kind, glm::vec2 screen) {
  if (pointerHook_) {
    pointerHook_(kind, screen);
    return;
  }
  if (kind == PointerKind::Press)
    engine::Input::FeedPress(screen);
  else if (kind == PointerKind::Move)
    engine::Input::FeedMove(screen);
  else
    engine::Input::FeedRelease(screen);
}

void DesktopHost::PollEvents() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (eventHook_ && eventHook_(e)) continue;
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
            e.window.event == SDL_WINDOWEVENT_RESIZED)
          UpdateSizes();
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
        if (e.key.keysym.sym == SDLK_F1) overlayVisible_ = !overlayVisible_;
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          FeedPointer(PointerKind::Press, WindowToScreen(static_cast<float>(e.button.x),
                                                         static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          FeedPointer(PointerKind::Release, WindowToScreen(static_cast<float>(e.button.x),
                                                           static_cast<float>(e.button.y)));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          FeedPointer(PointerKind::Move, WindowToScreen(static_cast<float>(e.motion.x),
                                                        static_cast<float>(e.motion.y)));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // The first finger down is the pointer until it lifts; others are ignored.
        glm::vec2 p(e.tfinger.x * static_cast<float>(drawableW_) - static_cast<float>(viewX_),
                    (1.0f - e.tfinger.y) * static_cast<float>(drawableH_));
        if (e.type == SDL_FINGERDOWN && !fingerDown_) {
          fingerDown_ = true;
          finger_ = e.tfinger.fingerId;
          FeedPointer(PointerKind::Press, p);
        } else if (fingerDown_ && e.tfinger.fingerId == finger_) {
          if (e.type == SDL_FINGERUP) {
            fingerDown_ = false;
            FeedPointer(PointerKind::Release, p);
          } else {
            FeedPointer(PointerKind::Move, p);
          }
        }
        break;
      }
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] One frame (with the read-back for screenshots)

bool DesktopHost::Frame() {
  if (!window_) return false;
  if (opts_.settleBeforeFrame) glFinish();
  auto t0 = Clock::now();
  PollEvents();
  if (engine::Application::quitRequested) quit_ = true;

  std::uint64_t now = SDL_GetPerformanceCounter();
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  float dt = opts_.fixedStep > 0.0f
                 ? opts_.fixedStep
                 : static_cast<float>(static_cast<double>(now - lastCounter_) / freq);
  lastCounter_ = now;
  if (presented_ == 0 && opts_.fixedStep <= 0.0f) dt = 1.0f / 60.0f;
  dt = std::clamp(dt, 0.0f, 0.25f);  // a stall (window drag, debugger) is not a time jump

  if (beforeFrame_) beforeFrame_();
  bool live = engine::Engine::Exists() && !opts_.empty;
  if (live) {
    engine::GUI::BeginFrame();
    engine::Engine::Get().BeginFrame(dt);
    engine::Engine::Get().RunGUI();
  }
  // The game keeps the screen awake while it plays (the launch scene sets it); SDL's default for
  // the screen saver differs by platform and version, so the host follows the setting itself.
  const bool awake = live && engine::Screen::sleepTimeout == engine::Screen::kNeverSleep;
  if (awake != keepAwake_) {
    keepAwake_ = awake;
    if (awake)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  auto t1 = Clock::now();

  int w = viewW_, h = drawableH_;
  bool draw = !skipDraw_;
  skipDraw_ = false;
  if (!draw) {
    // Stepped, not drawn: nothing below but the end of the engine's frame.
  } else if (opts_.empty) {
    Renderer3D::Clear({0.1f, 0.1f, 0.12f, 1.0f}, w, h);
    // The baseline waits where the game's frame does, so the two compare stage for stage.
    if (opts_.finishStages) glFinish();
  } else {
    if (live) {
      renderList_.Read(engine::Engine::Get().ActiveScene(), w, h, frame_.scene);
    } else {
      frame_.scene = Scene3D{};
    }
    if (frameHook_) frameHook_(frame_);
    renderer_.Draw(frame_.scene, w, h);
    if (opts_.finishStages) glFinish();
  }
  auto t2 = Clock::now();

  if (draw && !opts_.empty) {
    painter_.BeginFrame(w, h, dt);
    if (live)
      ReadSceneUI(engine::Engine::Get().ActiveScene(), h, frame_.ui);
    else
      frame_.ui.items.clear();
    if (frameHook_) frameHook_(frame_);
    painter_.Paint(frame_.ui);
    if (live) DrawContentError(engine::Engine::Get().Scenes().LastError());
    if (live) DrawSaveNotice(engine::SaveStore::Get());
    if (overlayVisible_ && overlay_) overlay_();
    painter_.EndFrame();
    PlaceGameColumn();
    if (opts_.finishStages) glFinish();
  } else if (draw && opts_.finishStages) {
    glFinish();
  }
  auto t3 = Clock::now();

  if (live) engine::Engine::Get().EndFrame();
  auto t4 = Clock::now();

  if (!draw) {
    times_.logic = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    times_.draw3d = times_.ui = 0.0;
    times_.total = times_.logic;
    return !quit_;
  }
  if (captureNext_) {
    captureNext_ = false;
    w = drawableW_;
    std::vector<std::uint8_t> rows(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    captured_.width = w;
    captured_.height = h;
    captured_.rgba.resize(rows.size());
    size_t stride = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
      std::memcpy(&captured_.rgba[static_cast<size_t>(y) * stride],
                  &rows[static_cast<size_t>(h - 1 - y) * stride], stride);
    // See-through draws leave the framebuffer's alpha below 1; a screenshot is opaque.
    for (size_t i = 3; i < captured_.rgba.size(); i += 4) captured_.rgba[i] = 255;
  }
  SDL_GL_SwapWindow(window_);
  if (opts_.finishStages || opts_.finishFrame) glFinish();
  ++presented_;
  if (presented_ == 1) {
    firstFrameMs_ = MsSince(g_processStart);
    firstFrameEpochMs_ = std::chrono::duration<double, std::milli>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
  }

  auto ms = [](Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
  };
  times_.logic = ms(t0, t1) + ms(t3, t4);
  times_.draw3d = ms(t1, t2);
  times_.ui = ms(t2, t3);
  times_.total = MsSince(t0);

  if (opts_.pace) {
    // Vsync already holds the swap where the display has it; the sleep covers the rest (the
    // offscreen driver, a display without vsync, a target below the refresh rate).
    int fps = engine::Application::targetFrameRate > 0 ? engine::Application::targetFrameRate : 60;
    auto period = static_cast<std::uint64_t>(freq / fps);
    nextDeadline_ += period;
    std::uint64_t after = SDL_GetPerformanceCounter();
    if (nextDeadline_ < after)
      nextDeadline_ = after;  // behind: do not try to catch up
    else {
      double waitMs = static_cast<double>(nextDeadline_ - after) * 1000.0 / freq;
      if (waitMs > 0.2)
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(waitMs));
    }
  }
  return !quit_;
}

}  // namespace tintbox::window
