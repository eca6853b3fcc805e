// The browser front end: the session drawn by the window host into the page's canvas, stepped from
// the page's animation frames.
//
// Index:
//   [SECTION] The game's clock
//   [SECTION] What the page calls
//   [SECTION] main
//
// The game advances in fixed steps of 1 / fps (60 by default) accumulated from the animation-frame
// clock, whatever the display's rate: a 120 Hz phone steps every other frame, a slow one steps
// twice and draws once; every step is the same length, so a script replays the same in the
// browser as headless. The page (src/web/page) reads the save's IndexedDB records before main runs;
// the save store hands it each frame's changes (engine/store/SaveStoreBrowser.cpp).
//
// ?autoplay=N has the solver's bot play N levels through the real input path, as
// `tintbox --headless --autoplay N` does: one whole level an animation frame, its steps not drawn
// but the last, so a script can watch a long session's memory in the page (tintbox_autoplay,
// tintbox_heap).
#include <emscripten.h>
#include <emscripten/html5.h>
#include <malloc.h>

#include <algorithm>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <vector>
#include <cstdio>
#include <memory>
#include <string>

#include "window/DesktopHost.h"
#include "window/SdlAudio.h"
#include "engine/content/Json.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/services/AdvertStandIn.h"
#include "engine/services/Services.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "session/Autoplay.h"
#include "session/Options.h"
#include "session/Session.h"
#include "web/WebHaptics.h"

// The page's side of the few calls the game makes to it (src/web/page/shell.js).
// clang-format off
EM_JS(void, tintbox_page_ready, (), {
  if (typeof Module.tintboxReady === "function") Module.tintboxReady();
});
EM_JS(void, tintbox_page_keep_awake, (int on), {
  if (typeof Module.tintboxKeepAwake === "function") Module.tintboxKeepAwake(!!on);
});
EM_JS(int, tintbox_page_wants_stand_ins, (), {
  return Module.tintboxStandIns ? 1 : 0;
});
EM_JS(void, tintbox_page_failed, (const char* message), {
  if (typeof Module.tintboxFailed === "function") Module.tintboxFailed(UTF8ToString(message));
});
// clang-format on

namespace tintbox::web {

namespace {

// ---------------------------------------------------------------------------------------------
// [SECTION] The game's clock

// A frame this long or longer (a tab in the background, a debugger) is not played out.
constexpr double kMaxCatchUpSeconds = 0.25;
// Steps at most in one animation frame: a device that cannot keep up plays slower instead of
// spending every frame catching up.
constexpr int kMaxStepsPerFrame = 4;
// Animation frames arrive a little early or late; a step that is due within this much is taken
// now, so a 60 Hz display gets exactly one step a frame instead of 0, 2, 1, ...
constexpr double kSnapSeconds = 0.002;

struct WebApp {
  session::Options options;
  window::DesktopHost host;
  std::unique_ptr<session::Session> game;
  double step = 1.0 / 60.0;
  double lastMs = -1.0;
  double pending = 0.0;    // real time not yet played, seconds
  bool keepAwake = false;  // the page was asked to hold a screen wake lock
  std::int64_t steps = 0;
  std::string dump;     // the last dump handed to the page (its memory stays valid until the next)
  bool drawing = true;  // false while the autoplay plays a level out of sight
  // ?autoplay=N: the bot, the levels it is to play, what it has played so far.
  std::unique_ptr<session::Autoplay> autoplay;
  int autoplayLevels = 0, autoplayPlayed = 0, autoplayWon = 0;
  bool autoplayDone = false;
  std::string autoplayError;
};

WebApp* g_app = nullptr;

int StepsDue(WebApp& app, double nowMs) {
  if (app.lastMs < 0.0) {
    app.lastMs = nowMs;
    return 1;  // the first frame is drawn at once
  }
  double elapsed = std::clamp((nowMs - app.lastMs) / 1000.0, 0.0, kMaxCatchUpSeconds);
  app.lastMs = nowMs;
  app.pending += elapsed;
  int n = 0;
  while (app.pending + kSnapSeconds >= app.step && n < kMaxStepsPerFrame) {
    app.pending -= app.step;
    ++n;
  }
  if (n == kMaxStepsPerFrame) app.pending = std::min(app.pending, app.step);
  return n;
}

// One level of the autoplay, its steps not drawn, then the restart and one drawn step; the game
// stands still once the run is over, on the next level.
void AutoplayFrame(WebApp& app) {
  if (app.autoplayDone) return;
  if (app.autoplayPlayed >= app.autoplayLevels) {
    app.autoplayDone = true;
    return;
  }
  app.drawing = false;
  session::AutoplayLevel level;
  std::string err;
  if (!app.autoplay->PlayLevel(level, err)) {
    app.autoplayError = err;
  } else {
    ++app.autoplayPlayed;
    if (level.won) ++app.autoplayWon;
    if (!level.ok)
      app.autoplayError = "level " + std::to_string(level.level) + ": " + level.error;
    else if (!app.autoplay->Next(err))
      app.autoplayError = "level " + std::to_string(level.level) + ": " + err;
  }
  // The run ends on the next level up and ready to play, as a player would find it (so its
  // figures compare with a page that played any other number of levels).
  if (app.autoplayError.empty() && app.autoplayPlayed >= app.autoplayLevels)
    for (int i = 0; i < 60 * 30 && !app.game->Level().ready; ++i) app.game->Step();
  app.drawing = true;
  app.game->Step();
  ++app.steps;
  if (!app.autoplayError.empty()) {
    std::fprintf(stderr, "autoplay: %s\n", app.autoplayError.c_str());
    app.autoplayDone = true;
  } else if (app.autoplayPlayed >= app.autoplayLevels) {
    app.autoplayDone = true;
  }
}

void AnimationFrame(void* arg) {
  WebApp& app = *static_cast<WebApp*>(arg);
  // The page comes up on the first frame, drawn as in play; the autoplay takes the ones after.
  if (app.autoplay && app.steps > 0) {
    AutoplayFrame(app);
    engine::Application::quitRequested = false;
    app.host.ClearQuit();
    return;
  }
  int n = StepsDue(app, emscripten_get_now());
  // ?frames=N stops the game after N steps on a still frame (what `--screenshot --frames N`
  // captures natively).
  if (app.options.frames > 0)
    n = static_cast<int>(std::min<std::int64_t>(n, app.options.frames - app.steps));
  for (int i = 0; i < n; ++i) {
    if (i + 1 < n) app.host.SkipNextDraw();
    app.game->Step();
    ++app.steps;
  }
  // A page cannot be closed from inside it: a quit asked by the game or Escape is forgotten.
  engine::Application::quitRequested = false;
  app.host.ClearQuit();
  // The page holds a screen wake lock while the game asks for a screen that never sleeps.
  if (app.host.KeepsScreenAwake() != app.keepAwake) {
    app.keepAwake = app.host.KeepsScreenAwake();
    tintbox_page_keep_awake(app.keepAwake ? 1 : 0);
  }
  if (app.steps == 1) tintbox_page_ready();
}

}  // namespace

}  // namespace tintbox::web

// ---------------------------------------------------------------------------------------------
// [SECTION] What the page calls

extern "C" {

// The session's state dump, the same JSON line as the headless host's `{"dump": true}` (it also
// starts the next "since the last dump" lists; the first call's lists start with it). Valid until
// the next call.
EMSCRIPTEN_KEEPALIVE const char* tintbox_dump() {
  using tintbox::web::g_app;
  if (!g_app || !g_app->game) return "{}";
  g_app->game->SetRecordsRead(true);
  g_app->dump = engine::content::DumpJsonLine(g_app->game->Dump());
  return g_app->dump.c_str();
}

// Where a touch on board piece `index` (kind 0), on the palette button of colour `index` (kind
// 1) or on the hint button (kind 2) lands: screen pixels, origin bottom-left, in out[0], out[1].
// 0 when it cannot be aimed at.
EMSCRIPTEN_KEEPALIVE int tintbox_aim(int kind, int index, float* out) {
  using tintbox::web::g_app;
  if (!g_app || !g_app->game || !out) return 0;
  glm::vec2 p;
  std::string error;
  bool ok = kind == 0   ? g_app->game->AimPiece(index, p, error)
            : kind == 1 ? g_app->game->AimPalette(index, p, error)
                        : g_app->game->AimHint(p, error);
  if (!ok) return 0;
  out[0] = p.x;
  out[1] = p.y;
  return 1;
}

// What a finger and an eye meet on screen now, for the layout figures: every active button's
// reach, every shown text's glyph height (its font size at the element's scale) and the closest two
// board pieces' aim points, all in drawable pixels; the page divides by its pixel ratio.
EMSCRIPTEN_KEEPALIVE const char* tintbox_layout() {
  using engine::content::Json;
  using tintbox::web::g_app;
  if (!g_app || !g_app->game) return "{}";
  engine::ui::UpdateLayout();
  Json buttons = Json::Array(), texts = Json::Array();
  for (engine::Canvas* canvas : engine::Canvas::Awoken()) {
    if (!canvas || !canvas->IsActiveAndEnabled()) continue;
    for (engine::Button* b : canvas->Object().GetComponentsInChildren<engine::Button>()) {
      if (!b->IsActiveAndEnabled()) continue;
      // What a press can hit: the hit-tested images that lead to this button (its own and its
      // children's, a transparent reach around a small drawing included).
      bool any = false;
      glm::vec2 lo(0.0f), hi(0.0f);
      for (engine::Image* img : b->Object().GetComponentsInChildren<engine::Image>()) {
        auto* rt = img->Object().GetComponent<engine::RectTransform>();
        if (!img->raycastTarget || !rt || !rt->LaidOut() ||
            img->Object().GetComponentInParent<engine::Button>() != b)
          continue;
        engine::Rect r = rt->ScreenRect();
        lo = any ? glm::min(lo, r.Min()) : r.Min();
        hi = any ? glm::max(hi, r.Max()) : r.Max();
        any = true;
      }
      if (!any) continue;
      engine::Rect r{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
      Json row = Json::Array();
      row.Push(Json::String(b->Object().name));
      row.Push(Json::Float(r.width));
      row.Push(Json::Float(r.height));
      buttons.Push(std::move(row));
    }
    for (engine::Text* t : canvas->Object().GetComponentsInChildren<engine::Text>()) {
      auto* rt = t->Object().GetComponent<engine::RectTransform>();
      if (!t->IsActiveAndEnabled() || !rt || !rt->LaidOut() || t->text.empty() ||
          rt->rect().height <= 0.0f)
        continue;
      float scale = rt->ScreenRect().height / rt->rect().height;
      Json row = Json::Array();
      row.Push(Json::String(t->text));
      row.Push(Json::Float(t->fontSize * scale));
      texts.Push(std::move(row));
    }
  }
  std::vector<glm::vec2> pieces;
  std::string error;
  for (int i = 0;; ++i) {
    glm::vec2 p;
    if (!g_app->game->AimPiece(i, p, error)) break;
    pieces.push_back(p);
  }
  double closest = 0.0;
  for (size_t i = 0; i < pieces.size(); ++i)
    for (size_t j = i + 1; j < pieces.size(); ++j) {
      double d = glm::length(pieces[i] - pieces[j]);
      if (closest == 0.0 || d < closest) closest = d;
    }
  Json out = Json::Object();
  out.Set("buttons", std::move(buttons));
  out.Set("texts", std::move(texts));
  out.Set("piece_spacing", Json::Float(closest));
  g_app->dump = engine::content::DumpJsonInline(out);
  return g_app->dump.c_str();
}

// The run of ?autoplay=N: {"levels": N, "played": P, "won": W, "done": true|false, "error": "..."}
// (error only when the run broke off), or {} without one.
EMSCRIPTEN_KEEPALIVE const char* tintbox_autoplay() {
  using engine::content::Json;
  using tintbox::web::g_app;
  if (!g_app || !g_app->autoplay) return "{}";
  Json out = Json::Object();
  engine::content::Put(out, "levels", g_app->autoplayLevels);
  engine::content::Put(out, "played", g_app->autoplayPlayed);
  engine::content::Put(out, "won", g_app->autoplayWon);
  engine::content::Put(out, "done", g_app->autoplayDone);
  if (!g_app->autoplayError.empty()) engine::content::Put(out, "error", g_app->autoplayError);
  g_app->dump = engine::content::DumpJsonInline(out);
  return g_app->dump.c_str();
}

// The allocator's figures, in bytes: what is allocated now ("in_use"), what it has taken from the
// wasm memory ("footprint"), the most it ever took ("peak_footprint") and the wasm memory's size
// ("memory"), which never shrinks.
EMSCRIPTEN_KEEPALIVE const char* tintbox_heap() {
  using engine::content::Json;
  using tintbox::web::g_app;
  if (!g_app) return "{}";
  const struct mallinfo m = mallinfo();
  Json out = Json::Object();
  engine::content::Put(out, "in_use", static_cast<std::int64_t>(static_cast<unsigned>(m.uordblks)));
  engine::content::Put(out, "footprint",
                       static_cast<std::int64_t>(static_cast<unsigned>(m.uordblks) +
                                                 static_cast<unsigned>(m.fordblks)));
  engine::content::Put(out, "peak_footprint",
                       static_cast<std::int64_t>(static_cast<unsigned>(m.usmblks)));
  engine::content::Put(out, "memory",
                       static_cast<std::int64_t>(__builtin_wasm_memory_size(0)) * 65536);
  g_app->dump = engine::content::DumpJsonInline(out);
  return g_app->dump.c_str();
}

// Game steps played so far (a page or test waits on it instead of on wall-clock time).
EMSCRIPTEN_KEEPALIVE double tintbox_steps() {
  return tintbox::web::g_app ? static_cast<double>(tintbox::web::g_app->steps) : 0.0;
}

// Hands what is pending to the page's storage now (the page calls it when it is hidden, which on a
// phone may be the last moment it runs). True when storage has everything written.
EMSCRIPTEN_KEEPALIVE int tintbox_commit() {
  auto& store = engine::SaveStore::Get();
  return store.Commit() && !store.Path().empty() ? 1 : 0;
}

}  // extern "C"

// ---------------------------------------------------------------------------------------------
// [SECTION] main

int main(int argc, char** argv) {
  using namespace tintbox;
  window::DesktopHost::MarkProcessStart();
  auto* app = new web::WebApp();  // lives as long as the page
  web::g_app = app;
  session::Options& o = app->options;
  std::string err;
  // The page passes a few options from its address (level, seed, empty); the parser checks them
  // as it checks a command line.
  if (!session::ParseOptions(argc, argv, o, err)) {
    std::fprintf(stderr, "tintbox: %s\n", err.c_str());
    tintbox_page_failed(err.c_str());
    return 2;
  }
  o.content = "/content";
  o.save.clear();  // the browser has one save, the page's IndexedDB records
  o.fps = std::clamp(o.fps, 30, 240);
  app->step = 1.0 / o.fps;

  window::HostOptions ho;
  double cssW = 0.0, cssH = 0.0;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  ho.width = cssW > 0.0 ? static_cast<int>(cssW) : o.width;
  ho.height = cssH > 0.0 ? static_cast<int>(cssH) : o.height;
  ho.vsync = true;  // the animation frame is the browser's vsync
  ho.pace = false;
  ho.fixedStep = static_cast<float>(app->step);
  ho.empty = o.empty;
  ho.contentDir = o.content;
  if (!app->host.Open(ho, err)) {
    std::fprintf(stderr, "tintbox: %s\n", err.c_str());
    tintbox_page_failed(err.c_str());
    return 1;
  }
  // No advert network serves the browser: an interstitial finds nothing ready and the restart
  // goes on (the stand-in's card stays for tests: ?standins=1).
  engine::AdvertStandIn::interstitialsFill = tintbox_page_wants_stand_ins() != 0;
  if (!o.empty) {
    app->game = std::make_unique<session::Session>(o);
    if (!app->game->Boot(err)) {
      std::fprintf(stderr, "tintbox: %s\n", err.c_str());
      tintbox_page_failed(err.c_str());
      return 1;
    }
    // What a dump lists since the last one (hooks run, keys saved, analytics calls) is kept only
    // once the page has read a dump: a player's page never does, and a long session would keep
    // every hook call of every level it played.
    app->game->SetRecordsRead(false);
    app->game->SetFrame(
        [app] {
          if (!app->drawing) app->host.SkipNextDraw();
          return app->host.Frame();
        },
        o.fps);
    if (o.autoplay >= 0) {
      // The solver's bot, as headless; the page offers no other.
      app->autoplay = std::make_unique<session::Autoplay>(*app->game, bots::Player::Optimal,
                                                          app->game->GetOptions().seed);
      app->autoplayLevels = o.autoplay;
    }
    engine::services::Install<window::SdlAudio>(o.content + "/sounds");
    engine::services::Install<web::WebHaptics>();
  } else {
    app->game = nullptr;
  }
  // Boot lays out for a phone-sized screen; the canvas is the real one.
  engine::Screen::width = app->host.Width();
  engine::Screen::height = app->host.Height();

  if (!app->game) {
    // The empty page (the baseline of the load-time figure): clear and present only.
    emscripten_set_main_loop_arg(
        [](void* arg) {
          auto* a = static_cast<web::WebApp*>(arg);
          a->host.Frame();
          if (++a->steps == 1) tintbox_page_ready();
        },
        app, 0, false);
    return 0;
  }
  emscripten_set_main_loop_arg(web::AnimationFrame, app, 0, false);
  return 0;
}
