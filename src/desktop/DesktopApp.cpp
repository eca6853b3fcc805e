// The desktop program.
//
// Index:
//   [SECTION] Debug overlay
//   [SECTION] Runs: window, screenshot, frame figures
#include "desktop/DesktopApp.h"

#include <imgui.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>

#include "window/DesktopHost.h"
#include "desktop/RecordingSession.h"
#include "window/SdlAudio.h"
#include "desktop/SdlHaptics.h"
#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/store/SaveStore.h"
#include "session/Session.h"
#include "session/Script.h"
#include "session/ThrowawaySave.h"

namespace tintbox::desktop {

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] Debug overlay

void DrawOverlay(const window::DesktopHost& host, const window::SdlAudio* audio,
                 const SdlHaptics* haptics) {
  ImGui::SetNextWindowPos(ImVec2(8, 40), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowBgAlpha(0.75f);
  ImGui::Begin("Debug (F1)", nullptr,
               ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoFocusOnAppearing);
  const window::FrameTimes& t = host.LastTimes();
  ImGui::Text("frame %.2f ms  logic %.2f  3D %.2f  UI %.2f", t.total, t.logic, t.draw3d, t.ui);
  ImGui::Text("draw calls %d  drawable %dx%d  vsync %s", host.LastDrawCalls(), host.Width(),
              host.Height(), host.VsyncActive() ? "on" : "off");
  if (haptics) {
    ImGui::Separator();
    ImGui::Text("haptics: %d controller(s); recent pulses:", haptics->DeviceCount());
    for (auto it = haptics->Recent().rbegin(); it != haptics->Recent().rend(); ++it) {
      if (it->name == "Transient")
        ImGui::BulletText("Transient %.2f / %.2f", it->intensity, it->sharpness);
      else
        ImGui::BulletText("%s", it->name.c_str());
    }
  }
  if (audio) {
    ImGui::Separator();
    ImGui::Text("audio: %s, volume %.2f; recent sounds:", audio->DeviceOpen() ? "on" : "silent",
                audio->MasterVolume());
    for (auto it = audio->Recent().rbegin(); it != audio->Recent().rend(); ++it)
      ImGui::BulletText("%s", it->c_str());
  }
  ImGui::End();
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Runs: window, screenshot, frame figures

}  // namespace

StageStats Summarise(std::vector<double> v) {
  StageStats s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  auto at = [&](double q) {
    size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
  };
  size_t n = v.size();
  s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5;
  s.p95 = at(0.95);
  s.max = v.back();
  return s;
}

int RunDesktop(const session::Options& optsIn) {
  session::Options o = optsIn;
  std::string err;

  bool screenshot = !o.screenshot.empty();
  bool stats = o.frameStats > 0;
  std::vector<session::Command> script;
  if (!o.script.empty()) {
    if (!screenshot && !stats) {
      std::fprintf(stderr, "tintbox: --script in a window needs --screenshot or --frame-stats\n");
      return 2;
    }
    if (!session::ReadScript(o.script, script, err)) {
      std::fprintf(stderr, "tintbox: %s\n", err.c_str());
      return 2;
    }
  }

  // --demo: the game as a newcomer meets it, on a save of its own that goes at the end.
  std::unique_ptr<session::ThrowawaySave> demoSave;
  if (o.demo && o.save.empty()) {
    demoSave = std::make_unique<session::ThrowawaySave>();
    if (!demoSave->Made()) {
      std::fprintf(stderr, "tintbox: --demo: %s\n", demoSave->Error().c_str());
      return 1;
    }
    o.save = demoSave->Path();
  }

  window::HostOptions ho;
  ho.width = o.width;
  ho.height = o.height;
  ho.empty = o.empty;
  bool measuredPace = stats && o.paced;
  ho.vsync = o.vsync && !screenshot && (!stats || measuredPace);
  ho.pace = !screenshot && (!stats || measuredPace);
  // Play in a window is recorded (the overlay saves replays, --record FILE the whole session); a
  // replay matches only when every frame advanced the game by the same step.
  bool windowPlay = !screenshot && !stats;
  ho.fixedStep = screenshot || windowPlay ? 1.0f / static_cast<float>(o.fps) : 0.0f;
  ho.finishStages = stats;  // the script before the measured frames too
  // The game is laid out for a phone held upright; a wider window keeps that layout.
  ho.maxAspect = 9.0f / 16.0f;
  ho.contentDir = o.content;
  ho.needsDisplay = windowPlay;
  window::DesktopHost host;
  if (!host.Open(ho, err)) {
    std::fprintf(stderr, "tintbox: %s\n", err.c_str());
    return 1;
  }

  std::unique_ptr<session::Session> game;
  std::string startingSave;
  if (!o.empty) {
    if (windowPlay && !demoSave)
      startingSave =
          session::ReadFileBytes(o.save.empty() ? engine::SaveStore::DefaultPath() : o.save);
    if (!script.empty()) session::ApplyScriptHeader(script, o);
    game = std::make_unique<session::Session>(o);
    if (!game->Boot(err)) {
      std::fprintf(stderr, "tintbox: %s\n(--content DIR names the game's content)\n", err.c_str());
      return 1;
    }
    // Every frame of the session is a drawn one, so a screenshot shows what the script did. Only
    // --frame-stats frames follow measured time; there the script's waits count the engine clock.
    game->SetFrame([&host] { return host.Frame(); }, ho.fixedStep > 0.0f ? o.fps : 0);
  }
  // Boot lays out for a phone-sized screen; the window's drawable is the real one.
  engine::Screen::width = host.GameWidth();
  engine::Screen::height = host.GameHeight();

  window::SdlAudio* audio = nullptr;
  SdlHaptics* haptics = nullptr;
  if (!o.empty) {
    audio = &engine::services::Install<window::SdlAudio>(o.content + "/sounds");
  }
  std::unique_ptr<RecordingSession> recording;
  if (windowPlay && game)
    recording = std::make_unique<RecordingSession>(host, *game, o, std::move(startingSave));
  else if (!o.record.empty())
    std::fprintf(stderr,
                 "tintbox: --record records play of the game in a window; nothing is "
                 "recorded in this run\n");
  host.SetOverlay([&] {
    DrawOverlay(host, audio, haptics);
    if (recording) recording->DrawOverlayControls();
  });
  host.SetOverlayVisible(o.debug);

  int code = 0;
  auto playScript = [&] {
    if (script.empty()) return;
    if (!game) {
      std::fprintf(stderr, "tintbox: a script needs a scene (not --empty)\n");
      code = 3;
    } else if (!game->RunScript(script, std::cout, err)) {
      std::fprintf(stderr, "tintbox: %s\n", err.c_str());
      code = 3;
    }
  };
  if (screenshot) {
    playScript();
    int n = o.frames > 0 ? o.frames : 60;
    for (int i = 0; i < n - 1 && host.Frame();) ++i;
    host.CaptureNextFrame();
    host.Frame();
    std::string why;
    if (!host.WriteCapturedPng(o.screenshot, &why)) {
      std::fprintf(stderr, "tintbox: could not write the screenshot %s: %s\n", o.screenshot.c_str(),
                   why.c_str());
      code = code ? code : 1;
    }
  } else if (stats) {
    playScript();
    // Without a script the figures are the game's, not the launch screen's that comes first.
    if (script.empty() && game && game->Engine().ActiveScene().Name() != "Game" &&
        !game->RunUntil("scene_loaded", 30.0)) {
      std::fprintf(stderr, "tintbox: --frame-stats: the game scene did not load\n");
      code = 3;
    }
    // Three runs of N frames, one after the other: first as a player's frame runs (no forced
    // finish inside it; the GPU is let catch up between frames, untimed, as pacing lets it for a
    // player), then with the GPU waited for once after the swap (the whole frame's GPU work),
    // then after the 3D view, the UI and the swap, which charges each stage its GPU work too.
    struct Phase {
      std::vector<double> total, logic, d3, ui, interval;
    } player, whole, bound;
    auto measure = [&](Phase& ph) {
      auto last = std::chrono::steady_clock::now();
      for (int i = 0; i < o.frameStats; ++i) {
        if (!host.Frame()) break;
        auto now = std::chrono::steady_clock::now();
        ph.interval.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        const window::FrameTimes& t = host.LastTimes();
        ph.total.push_back(t.total);
        ph.logic.push_back(t.logic);
        ph.d3.push_back(t.draw3d);
        ph.ui.push_back(t.ui);
      }
    };
    host.SetFinishStages(false);
    host.SetSettleBeforeFrame(true);
    measure(player);
    host.SetSettleBeforeFrame(false);
    host.SetFinishFrame(true);
    measure(whole);
    host.SetFinishFrame(false);
    host.SetFinishStages(true);
    measure(bound);
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    using engine::content::Put;
    engine::content::Json j = engine::content::Json::Object();
    Put(j, "frames", player.total.size());
    auto stage = [&](const char* key, std::vector<double>& v) {
      StageStats st = Summarise(v);
      auto r3 = [](double x) { return std::round(x * 1000.0) / 1000.0; };
      engine::content::Json s = engine::content::Json::Object();
      Put(s, "median", r3(st.median));
      Put(s, "p95", r3(st.p95));
      Put(s, "max", r3(st.max));
      Put(j, key, std::move(s));
    };
    stage("frame_ms", player.total);
    stage("interval_ms", player.interval);
    stage("gpu_frame_ms", whole.total);
    stage("gpu_bound_frame_ms", bound.total);
    stage("gpu_bound_interval_ms", bound.interval);
    stage("logic_ms", bound.logic);
    stage("draw3d_ms", bound.d3);
    stage("ui_ms", bound.ui);
    engine::content::Json legend = engine::content::Json::Object();
    Put(legend, "frame_ms",
        "a player's frame: the main thread's time, swap included, no forced GPU finish in it "
        "(the GPU catches up between frames, untimed)");
    Put(legend, "gpu_frame_ms",
        "the same frame with one glFinish after the swap: the whole frame's GPU work counted");
    Put(legend, "gpu_bound_frame_ms",
        "the same frame with glFinish after the 3D view, the UI and the swap: GPU work counted");
    Put(legend, "stages", "logic_ms, draw3d_ms and ui_ms are split from the gpu_bound frames");
    Put(j, "legend", std::move(legend));
    Put(j, "first_frame_ms", std::round(host.FirstFrameMs() * 10.0) / 10.0);
    Put(j, "first_frame_epoch_ms", std::round(host.FirstFrameEpochMs() * 10.0) / 10.0);
    Put(j, "peak_rss_mb", std::round(static_cast<double>(ru.ru_maxrss) / 102.4) / 10.0);
    Put(j, "draw_calls", host.LastDrawCalls());
    Put(j, "instances", host.LastInstances());
    Put(j, "triangles", host.LastTriangles());
    Put(j, "culled", host.LastCulled());
    Put(j, "width", host.Width());
    Put(j, "height", host.Height());
    Put(j, "paced", measuredPace);
    Put(j, "scene", o.empty ? "empty" : (o.demo ? "demo" : "game"));
    // The scene the frames showed (a script may have left another one in play).
    Put(j, "measured_scene", game ? game->Engine().ActiveScene().Name() : std::string("none"));
    std::printf("%s\n", engine::content::DumpJsonLine(j).c_str());
    std::fflush(stdout);
  } else {
    // A player gets the controller rumble; opening the controllers waits until the first frame is
    // up. (Scripted runs above keep the session's recording haptics, which dumps list.)
    bool running = host.Frame();
    if (!o.empty) haptics = &engine::services::Install<SdlHaptics>();
    while (running && host.Frame()) {
      // Nothing reads a dump's records in play: hours of it keep none of them.
      if (game) game->DropRecords();
    }
  }

  // The engine goes first (its last end-of-frame commit already ran; tearing the scene down
  // runs OnDestroy), then the services that hold SDL resources, then the window.
  if (recording && !recording->Finish()) code = 1;
  recording.reset();
  game.reset();
  engine::services::Audio::Set(nullptr);
  if (haptics) engine::services::Haptics::Set(nullptr);
  host.Close();
  return code;
}

}  // namespace tintbox::desktop
