// The engine's frame against the floor it is judged by, and its end-of-frame destroys.
//
// - BM_UpdateVsVirtualCall: 10,000 updating components of four classes, interleaved, updated by the
//   engine; beside them, side by side in the same iterations, the same four classes of plain
//   objects updated by a virtual call through a vector of base pointers. The plain loop is a real
//   indirect call (the pointers pass through an optimisation barrier, so the compiler can neither
//   devirtualise nor guess the target; `objdump -d` shows `call *` in its loop). Counters give both
//   figures per object and their ratio, taken under the same load.
// - BM_EngineBusyFrame: the same objects plus 1,000 running tweens and 100 waiting routines.
// - BM_EndOfFrameDestroy: N queued roots (each with a child) destroyed at the end of one frame in a
//   scene of as many other objects; the time per root stays flat as N grows.
// - BM_UILayoutPass: an interface shaped like the game's (about 380 elements, 80 of them shown:
//   stretched panels of anchored items with captions, a row under a layout group). Each iteration
//   times three passes side by side: after every shown element was changed (each placed again: the
//   most a pass does, as after a resize), after nothing changed (most frames), and after one
//   element was moved through its Transform (a tween's frame). Counters give each pass's time, the
//   elements it placed, and the ratio of the first to the other two.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Text.h"

using namespace engine;

// Outside an anonymous namespace on purpose: with external linkage the compiler cannot see every
// class that might override PlainBase, so it cannot turn the call into a guarded direct one.
struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update(float dt) = 0;
};
struct PlainA : PlainBase {
  float angle = 0.0f;
  void Update(float dt) override { angle += dt * 10.0f; }
};
struct PlainB : PlainBase {
  float angle = 0.0f;
  void Update(float dt) override { angle -= dt * 7.0f; }
};
struct PlainC : PlainBase {
  float scale = 1.0f;
  void Update(float dt) override { scale *= 1.0f + dt * 0.001f; }
};
struct PlainD : PlainBase {
  int ticks = 0;
  void Update(float) override { ++ticks; }
};

namespace {

// The same four bodies as engine components.
struct SpinA : Behaviour<SpinA> {
  static constexpr const char* kTypeName = "SpinA";
  float angle = 0.0f;
  void Update(float dt) override { angle += dt * 10.0f; }
};
struct SpinB : Behaviour<SpinB> {
  static constexpr const char* kTypeName = "SpinB";
  float angle = 0.0f;
  void Update(float dt) override { angle -= dt * 7.0f; }
};
struct SpinC : Behaviour<SpinC> {
  static constexpr const char* kTypeName = "SpinC";
  float scale = 1.0f;
  void Update(float dt) override { scale *= 1.0f + dt * 0.001f; }
};
struct SpinD : Behaviour<SpinD> {
  static constexpr const char* kTypeName = "SpinD";
  int ticks = 0;
  void Update(float) override { ++ticks; }
};

struct Waiter : Behaviour<Waiter> {
  static constexpr const char* kTypeName = "Waiter";
  Routine Wait() {
    for (;;) co_await WaitForSeconds(1000.0f);
  }
  void Start() override { StartRoutine(Wait()); }
};

constexpr int kObjects = 10000;
constexpr float kDt = 1.0f / 60.0f;

std::vector<std::unique_ptr<PlainBase>> MakePlain() {
  std::vector<std::unique_ptr<PlainBase>> v;
  for (int i = 0; i < kObjects; ++i) {
    switch (i % 4) {
      case 0:
        v.push_back(std::make_unique<PlainA>());
        break;
      case 1:
        v.push_back(std::make_unique<PlainB>());
        break;
      case 2:
        v.push_back(std::make_unique<PlainC>());
        break;
      default:
        v.push_back(std::make_unique<PlainD>());
    }
  }
  return v;
}

std::vector<SceneObject*> MakeSpinners(Engine& engine) {
  std::vector<SceneObject*> objs;
  for (int i = 0; i < kObjects; ++i) {
    SceneObject* o = engine.ActiveScene().Create("s");
    switch (i % 4) {
      case 0:
        o->AddComponent<SpinA>();
        break;
      case 1:
        o->AddComponent<SpinB>();
        break;
      case 2:
        o->AddComponent<SpinC>();
        break;
      default:
        o->AddComponent<SpinD>();
    }
    objs.push_back(o);
  }
  return objs;
}

// Not inlined, and the pointer is hidden from the optimiser before each call, so every call loads
// the vtable and jumps through it.
__attribute__((noinline)) void UpdatePlain(std::vector<std::unique_ptr<PlainBase>>& v, float dt) {
  for (auto& p : v) {
    PlainBase* q = p.get();
    asm volatile("" : "+r"(q));
    q->Update(dt);
  }
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

void BM_UpdateVsVirtualCall(benchmark::State& state) {
  auto plain = MakePlain();
  Engine engine;
  MakeSpinners(engine);
  engine.Frame(kDt);
  double plainSeconds = 0, engineSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    UpdatePlain(plain, kDt);
    benchmark::ClobberMemory();
    auto t1 = std::chrono::steady_clock::now();
    engine.Frame(kDt);
    auto t2 = std::chrono::steady_clock::now();
    plainSeconds += Seconds(t0, t1);
    engineSeconds += Seconds(t1, t2);
  }
  double n = static_cast<double>(state.iterations()) * kObjects;
  state.counters["plain_ns_per_object"] = plainSeconds * 1e9 / n;
  state.counters["engine_ns_per_object"] = engineSeconds * 1e9 / n;
  state.counters["engine_over_plain"] = plainSeconds > 0 ? engineSeconds / plainSeconds : 0;
}
BENCHMARK(BM_UpdateVsVirtualCall);

void BM_EngineBusyFrame(benchmark::State& state) {
  Engine engine;
  std::vector<SceneObject*> objs = MakeSpinners(engine);
  for (int i = 0; i < 100; ++i) engine.ActiveScene().Create("w")->AddComponent<Waiter>();
  engine.Frame(kDt);
  for (int i = 0; i < 1000; ++i)
    Tweens::Move(objs[static_cast<size_t>(i)]->transform(), glm::vec3(0, 1, 0), 1e6f);
  for (auto _ : state) engine.Frame(kDt);
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(kObjects),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EngineBusyFrame);

void BM_EndOfFrameDestroy(benchmark::State& state) {
  const int roots = static_cast<int>(state.range(0));
  Engine engine;
  for (int i = 0; i < roots; ++i) engine.ActiveScene().Create("keep")->AddComponent<SpinD>();
  std::vector<SceneObject*> doomed;
  for (auto _ : state) {
    state.PauseTiming();
    doomed.clear();
    for (int i = 0; i < roots; ++i) {
      SceneObject* o = engine.ActiveScene().Create("doomed");
      o->AddComponent<SpinA>();
      engine.ActiveScene().Create("child", &o->transform())->AddComponent<SpinB>();
      doomed.push_back(o);
    }
    engine.Frame(kDt);  // awake and started, as a played object would be
    state.ResumeTiming();
    for (SceneObject* o : doomed) engine.Destroy(o);
    engine.EndFrame();
  }
  state.counters["roots"] = roots;
  state.counters["us_per_root"] = benchmark::Counter(
      static_cast<double>(roots) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EndOfFrameDestroy)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

RectTransform* AddElement(Scene& scene, SceneObject& parent, glm::vec2 aMin, glm::vec2 aMax,
                          glm::vec2 pos, glm::vec2 size) {
  SceneObject* o = scene.Create("e", &parent.transform());
  auto* rt = o->AddComponent<RectTransform>();
  rt->anchorMin = aMin;
  rt->anchorMax = aMax;
  rt->anchoredPosition = pos;
  rt->sizeDelta = size;
  return rt;
}

// One window: a stretched panel of `items` anchored items, each with a stretched caption.
void AddPanel(Scene& scene, SceneObject& canvas, int items, bool shown,
              std::vector<RectTransform*>& out) {
  RectTransform* panel = AddElement(scene, canvas, {0, 0}, {1, 1}, {0, 0}, {-40, -40});
  panel->Object().SetActive(shown);
  out.push_back(panel);
  for (int i = 0; i < items; ++i) {
    float a = static_cast<float>(i % 3) * 0.5f;
    RectTransform* item = AddElement(scene, panel->Object(), {a, a}, {a, a},
                                     {static_cast<float>(i) * 10.0f, 0}, {200, 80});
    RectTransform* caption = AddElement(scene, item->Object(), {0, 0}, {1, 1}, {0, 0}, {-8, -8});
    caption->Object().AddComponent<Text>()->text = "caption";
    out.push_back(item);
    out.push_back(caption);
  }
}

std::uint64_t Placements(const std::vector<RectTransform*>& rts) {
  std::uint64_t n = 0;
  for (const RectTransform* rt : rts) n += rt->TimesPlaced();
  return n;
}

void BM_UILayoutPass(benchmark::State& state) {
  Engine engine;
  Scene& scene = engine.ActiveScene();
  Screen::width = 1080;
  Screen::height = 1920;
  SceneObject* canvas = scene.Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  std::vector<RectTransform*> shown, hidden;
  for (int p = 0; p < 4; ++p) AddPanel(scene, *canvas, 8, true, shown);
  for (int p = 0; p < 6; ++p) AddPanel(scene, *canvas, 25, false, hidden);
  RectTransform* row = AddElement(scene, *canvas, {0.5f, 0}, {0.5f, 0}, {0, 120}, {900, 160});
  row->Object().AddComponent<HorizontalLayoutGroup>()->spacing = 12;
  shown.push_back(row);
  for (int i = 0; i < 5; ++i)
    shown.push_back(
        AddElement(scene, row->Object(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {150, 150}));
  engine.Frame(kDt);
  RectTransform* moving = shown[1];
  double changed = 0, still = 0, moved = 0;
  std::uint64_t placedChanged = 0, placedStill = 0, placedMoved = 0;
  float nudge = 1.0f;
  for (auto _ : state) {
    // Every shown element changed: the layout group's children take the row's change through it.
    nudge = -nudge;
    for (RectTransform* rt : shown) rt->anchoredPosition.y += nudge;
    row->sizeDelta.x += nudge;
    std::uint64_t p0 = Placements(shown);
    auto t0 = std::chrono::steady_clock::now();
    ui::UpdateLayout();
    auto t1 = std::chrono::steady_clock::now();
    std::uint64_t p1 = Placements(shown);
    ui::UpdateLayout();
    auto t2 = std::chrono::steady_clock::now();
    std::uint64_t p2 = Placements(shown);
    moving->GetTransform().localPosition.x += nudge;
    auto t3 = std::chrono::steady_clock::now();
    ui::UpdateLayout();
    auto t4 = std::chrono::steady_clock::now();
    std::uint64_t p3 = Placements(shown);
    changed += Seconds(t0, t1);
    still += Seconds(t1, t2);
    moved += Seconds(t3, t4);
    placedChanged += p1 - p0;
    placedStill += p2 - p1;
    placedMoved += p3 - p2;
  }
  double n = static_cast<double>(state.iterations());
  state.counters["shown"] = static_cast<double>(shown.size());
  state.counters["all_changed_us"] = changed * 1e6 / n;
  state.counters["all_changed_placed"] = static_cast<double>(placedChanged) / n;
  state.counters["still_us"] = still * 1e6 / n;
  state.counters["still_placed"] = static_cast<double>(placedStill) / n;
  state.counters["one_moved_us"] = moved * 1e6 / n;
  state.counters["one_moved_placed"] = static_cast<double>(placedMoved) / n;
  state.counters["all_over_still"] = still > 0 ? changed / still : 0;
  state.counters["all_over_one_moved"] = moved > 0 ? changed / moved : 0;
}
BENCHMARK(BM_UILayoutPass);

}  // namespace

TINTBOX_BENCHMARK_MAIN()
