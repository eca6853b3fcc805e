// One tap on a single-colour board, the whole repaint wave run to rest at the headless host's fixed
// step (1/60 s): the wave's total cost and its busiest frame, at 100, 1,000 and 10,000 pieces.
//
// Counters: frames (to rest), busiest_ms (the slowest frame of each wave, averaged over the
// iterations), mean_ms (per frame),
// tops (jump tops, each one neighbour search), idle_ms (a frame of the same board at rest: the
// frame loop's own cost, which the wave's frames include). The "/colliders" variants give every
// piece its box collider as the game's pieces have (engine steps that scan colliders then count
// too); the plain variants measure the game's logic with the frame loop alone; "PlainScan" searches
// neighbours by scanning every registered piece instead of the grid.
#include <benchmark/benchmark.h>

#include "TestPaths.h"
#include "BenchMain.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Registry.h"
#include "engine/content/Writer.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "game/board/Item.h"
#include "game/board/ItemConfig.h"
#include "game/board/LevelBuilder.h"
#include "game/board/LevelManager.h"
#include "game/board/LevelProgress.h"
#include "game/board/MaterialConfig.h"
#include "game/board/Neighbours.h"
#include "game/progress/KIT.h"
#include "game/progress/LevelData.h"
#include "game/registry.h"

namespace {

using engine::SceneObject;

MaterialConfig g_colours[2];
ItemConfig g_jump;

void ResetLevel() {
  LevelData::Items.Clear();
  LevelData::Materials.clear();
  LevelData::PuzzleCompleted = LevelData::LevelCompleted = false;
  LevelData::IgnoreInput = false;
  LevelData::ColorSelected = true;
  LevelData::CurrentMaterialID = 1;
  LevelData::Stars = 3;
  KIT::Data::GameStarted = true;  // the first tap of a level does not count here
  KIT::Data::GameOver = false;
  KIT::Settings::Haptic = true;
}

// A square-ish board of n pieces of colour 0, 1 unit apart, under a builder with the level flow and
// the move budget, as the game scene holds them.
void BuildBoard(engine::Scene& s, int n, bool colliders) {
  g_colours[0].PrimaryMaterial = {"A", {1, 0, 0, 1}};
  g_colours[1].PrimaryMaterial = {"B", {0, 0, 1, 1}};
  g_jump.swapDistance = 1.05f;
  g_jump.jumpHeight = 0.45f;
  g_jump.minJumpDuration = 0.07f;
  g_jump.maxJumpDuration = 0.11f;
  g_jump.jumpEase = engine::Ease::OutQuad;

  SceneObject* managers = s.Create("Managers");
  managers->AddComponent<LevelManager>();
  auto* lp = managers->AddComponent<LevelProgress>();
  lp->star3Position = 0.5f;
  SceneObject* level = s.Create("Level");
  auto* lb = level->AddComponent<LevelBuilder>();
  lb->levelMaterials = {&g_colours[0], &g_colours[1]};
  lb->recommendedMoves = 10;
  SceneObject* grid = s.Create("Grid", &level->transform());
  lb->gridHolder = &grid->transform();
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
  for (int i = 0; i < n; ++i) {
    SceneObject* o = s.Create("Item", &grid->transform());
    o->transform().localPosition = {static_cast<float>(i / side), 1.0f,
                                    static_cast<float>(i % side)};
    SceneObject* render = s.Create("Render", &o->transform());
    auto* mesh = render->AddComponent<engine::MeshRenderer>();
    mesh->materials = {g_colours[0].PrimaryMaterial, g_colours[0].InnerMaterial};
    auto* item = o->AddComponent<Item>();
    item->translation = &o->transform();
    item->renderTranslation = &render->transform();
    item->renderer = mesh;
    item->config = &g_jump;
    item->clickable = true;
    item->swapOthers = true;
    if (colliders) o->AddComponent<engine::BoxCollider>();
    lb->items.push_back(o);
  }
}

void BM_TapWave(benchmark::State& state, bool colliders, bool grid = true) {
  const int n = static_cast<int>(state.range(0));
  BoardNeighbours::SetIndexEnabled(grid);
  engine::services::Install<engine::services::RecordingHaptics>();
  double busiest = 0.0, total = 0.0, idle = 0.0;
  long frames = 0, tops = 0, idleFrames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetLevel();
    auto eng = std::make_unique<engine::Engine>();
    eng->Scenes().SetBuildList({{"bench", [&](engine::Scene& s, std::string&) {
                                   BuildBoard(s, n, colliders);
                                   return true;
                                 }}});
    eng->LoadSceneNow(0);
    eng->Frame(1.0f / 60.0f);  // first frames: registration, set-up
    Item* tapped = LevelBuilder::Get->items[static_cast<size_t>(n / 2)]->GetComponent<Item>();
    state.ResumeTiming();

    tapped->OnTap();
    int f = 0;
    double waveTotal = 0.0, waveBusiest = 0.0;
    // The wave is at rest when every jump has landed and no tween is left.
    while (engine::Tweens::Count() > 0 && f < 100000) {
      auto t0 = std::chrono::steady_clock::now();
      eng->Frame(1.0f / 60.0f);
      double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      waveTotal += ms;
      if (ms > waveBusiest) waveBusiest = ms;
      ++f;
    }
    state.PauseTiming();
    // The same board at rest: the frame loop's own cost per frame, for comparison.
    for (int k = 0; k < 30; ++k) {
      auto t0 = std::chrono::steady_clock::now();
      eng->Frame(1.0f / 60.0f);
      idle +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    idleFrames += 30;
    if (!LevelData::PuzzleCompleted)
      state.SkipWithError("the wave did not repaint the whole board");
    busiest += waveBusiest;
    total += waveTotal;
    frames += f;
    tops += n;
    eng.reset();
    state.ResumeTiming();
  }
  const double iters = static_cast<double>(state.iterations());
  state.counters["frames"] = static_cast<double>(frames) / iters;
  state.counters["busiest_ms"] = busiest / iters;
  state.counters["mean_ms"] = total / static_cast<double>(frames);
  state.counters["tops"] = static_cast<double>(tops) / iters;
  state.counters["idle_ms"] = idle / static_cast<double>(idleFrames);
  engine::services::ResetAll();
  BoardNeighbours::SetIndexEnabled(true);
}

void BM_TapWaveLogic(benchmark::State& s) { BM_TapWave(s, false); }
// The neighbour search as a plain scan of every registered piece, for comparison.
void BM_TapWavePlainScan(benchmark::State& s) { BM_TapWave(s, false, false); }
void BM_TapWaveColliders(benchmark::State& s) { BM_TapWave(s, true); }

// The authoring layout (Grid) of a W x 3 board from the shipped level 1 and its slot and border
// templates, as the author tool runs it, and with `write` the level turned into its file's JSON
// (every piece's references named by path): the cost per piece should not grow with the board.
void BM_GridLayout(benchmark::State& state, bool write) {
  static bool registered = [] {
    engine::content::RegisterEngineTypes();
    RegisterGame();
    return true;
  }();
  (void)registered;
  const std::string root = std::string(TINTBOX_SOURCE_DIR) + "/content";
  const float width = static_cast<float>(state.range(0));
  size_t pieces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    engine::Engine eng;
    auto& content = engine::content::Content::Get();
    content.SetRoot(root);
    engine::Scene scene("authoring");
    std::string err;
    engine::SceneObject* level =
        content.LoadTemplateInto("templates/levels/level01.json", scene, err);
    LevelBuilder* b = level ? level->GetComponent<LevelBuilder>() : nullptr;
    if (!b) {
      state.SkipWithError(err.c_str());
      break;
    }
    b->width = width;
    b->height = 3.0f;
    // With an authoring colour chosen, as `--colour K --grid` does: every piece is painted too.
    if (!b->materials.empty()) b->materials[0].Select();
    state.ResumeTiming();
    b->Grid();
    if (write) {
      engine::content::Json doc;
      if (!engine::content::TemplateToJson(*level, doc, err, content)) {
        state.SkipWithError(err.c_str());
        break;
      }
      benchmark::DoNotOptimize(doc);
    }
    state.PauseTiming();
    pieces = b->items.size();
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(pieces);
  state.counters["per_piece"] = benchmark::Counter(
      static_cast<double>(pieces),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  LevelBuilder::CurrentMaterial = nullptr;
}
void BM_Grid(benchmark::State& s) { BM_GridLayout(s, false); }
void BM_GridAndWrite(benchmark::State& s) { BM_GridLayout(s, true); }

}  // namespace

BENCHMARK(BM_Grid)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridAndWrite)->Arg(300)->Arg(3000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapWaveLogic)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapWavePlainScan)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapWaveColliders)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

TINTBOX_BENCHMARK_MAIN()
