// Content loading and template instantiation: a scene of 2,000 objects with 4 components each read
// from JSON (MB/s), a 200-object template instantiated 100 times beside the same objects built by
// hand-written C++, a scene holding 100 instances of that template, and the JSON parse alone.
#include <benchmark/benchmark.h>

#include "TestPaths.h"
#include "BenchMain.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/content/Content.h"
#include "engine/content/Json.h"
#include "engine/content/Registry.h"
#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "game/registry.h"

using namespace engine;
using namespace engine::content;

namespace {

// A game-like component with a reference to a sibling and a few tuning values.
struct Link : Behaviour<Link> {
  static constexpr const char* kTypeName = "BenchLink";
  SceneObject* next = nullptr;
  int index = 0;
  float weight = 1.0f;
  std::string label;
};

long MinorFaults() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_minflt;
}

void Register() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterEngineTypes();
  RegisterGame();  // the shipped levels' types
  Registry::Get()
      .Component<Link>("BenchLink")
      .Field("next", &Link::next)
      .Field("index", &Link::index)
      .Field("weight", &Link::weight)
      .Field("label", &Link::label);
}

// One object with its 4 components, as a designer would write it.
std::string ObjectText(int i, bool withNext) {
  std::string n = std::to_string(i);
  std::string s =
      R"({"name": "Piece)" + n + R"(", "transform": {"position": [)" + n +
      R"(.5, 0, 1.25], "rotation": [0, 45, 0], "scale": [0.9, 0.3, 0.9]}, "components": [)";
  s +=
      R"({"type": "MeshRenderer", "fields": {"mesh": "RoundedBox", "materials": [{"name": "Blank", "color": [0.9, 0.9, 0.9, 1]}]}},)";
  s += R"({"type": "BoxCollider", "fields": {"center": [0, 0.2, 0], "size": [1, 0.6, 1]}},)";
  s += R"({"type": "Image", "fields": {"color": "#ff8040", "fillAmount": 0.5}},)";
  s += R"({"type": "BenchLink", "fields": {)";
  if (withNext) s += R"("next": "../Piece)" + std::to_string(i + 1) + R"(", )";
  s += R"("index": )" + n + R"(, "weight": 0.75, "label": "piece )" + n + R"("}}]})";
  return s;
}

// A root holding `count` pieces, each linked to the next.
std::string TreeText(int count) {
  std::string s = R"({"name": "Board", "children": [)";
  for (int i = 0; i < count; ++i) {
    if (i) s += ",\n";
    s += ObjectText(i, i + 1 < count);
  }
  return s + "]}";
}

std::string SceneText() {
  // 2,000 objects with 4 components each: 10 boards of 199 pieces plus their roots and a camera
  // holder, flat enough to look like a real scene and deep enough to use relative paths.
  std::string s = R"({"objects": [)";
  int made = 0;
  for (int b = 0; b < 10; ++b) {
    if (b) s += ",\n";
    std::string tree = TreeText(199);
    // Give each board root the 4 components too.
    tree.replace(
        0, std::string(R"({"name": "Board")").size(),
        R"({"name": "Board)" + std::to_string(b) +
            R"(", "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer"}, {"type": "Image"}, {"type": "BenchLink"}])");
    s += tree;
    made += 200;
  }
  (void)made;
  return s + "]}";
}

std::string TemplateText() {
  std::string tree = TreeText(199);
  tree.replace(
      0, std::string(R"({"name": "Board")").size(),
      R"({"name": "Board", "components": [{"type": "BoxCollider"}, {"type": "MeshRenderer"}, {"type": "Image"}, {"type": "BenchLink"}])");
  return R"({"root": )" + tree + "}";
}

void BM_LoadScene(benchmark::State& state) {
  Register();
  Content content;
  std::string text = SceneText();
  std::string error;
  for (auto _ : state) {
    auto scene = std::make_unique<Scene>("bench");
    if (!content.LoadSceneText(text, "scenes/bench.json", *scene, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(scene->Objects().size());
    state.PauseTiming();
    scene.reset();  // tearing the scene down is not part of loading it
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["objects"] = 2000;
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// The 200-object board built by hand-written code, the way a programmer would without data.
SceneObject* BuildBoardByHand(Scene& scene) {
  SceneObject* board = scene.Create("Board");
  board->AddComponent<BoxCollider>();
  board->AddComponent<MeshRenderer>();
  board->AddComponent<Image>();
  board->AddComponent<Link>();
  Link* prev = nullptr;
  for (int i = 0; i < 199; ++i) {
    SceneObject* o = scene.Create("Piece" + std::to_string(i), &board->transform());
    o->transform().localPosition = glm::vec3(i + 0.5f, 0.0f, 1.25f);
    o->transform().localRotation = EulerToQuat(glm::vec3(0, 45, 0));
    o->transform().localScale = glm::vec3(0.9f, 0.3f, 0.9f);
    auto* mr = o->AddComponent<MeshRenderer>();
    mr->mesh = "RoundedBox";
    mr->materials.push_back(Material{"Blank", Color{0.9f, 0.9f, 0.9f, 1.0f}});
    auto* bc = o->AddComponent<BoxCollider>();
    bc->center = glm::vec3(0, 0.2f, 0);
    bc->size = glm::vec3(1, 0.6f, 1);
    auto* img = o->AddComponent<Image>();
    img->color = Color{1.0f, 128 / 255.0f, 64 / 255.0f, 1.0f};
    img->fillAmount = 0.5f;
    auto* link = o->AddComponent<Link>();
    link->index = i;
    link->weight = 0.75f;
    link->label = "piece " + std::to_string(i);
    if (prev) prev->next = o;
    prev = link;
  }
  return board;
}

// 100 copies of the 200-object template, beside the same 100 boards built by hand. Argument 1:
// into the live scene (creation calls included); 0: into a dormant scene (the copy alone).
void BM_InstantiateTemplate(benchmark::State& state) {
  Register();
  bool live = state.range(0) != 0;
  Content content;
  Scene dormant("template");
  std::string error;
  SceneObject* root =
      content.LoadTemplateText(TemplateText(), "templates/board.json", dormant, error);
  if (!root) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    auto target = std::make_unique<Scene>("copies");
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) {
      if (live)
        benchmark::DoNotOptimize(engine->Instantiate(*root));
      else
        benchmark::DoNotOptimize(engine->InstantiateInto(*target, *root, nullptr));
    }
    state.PauseTiming();
    target.reset();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = 20000;
}
BENCHMARK(BM_InstantiateTemplate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_HandWrittenConstruction(benchmark::State& state) {
  Register();
  bool live = state.range(0) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>();
    auto target = std::make_unique<Scene>("copies");
    state.ResumeTiming();
    Scene& scene = live ? engine->ActiveScene() : *target;
    for (int copy = 0; copy < 100; ++copy) benchmark::DoNotOptimize(BuildBoardByHand(scene));
    state.PauseTiming();
    target.reset();
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = 20000;
}
BENCHMARK(BM_HandWrittenConstruction)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// A scene file of 100 template instances, each with an override: JSON MB/s of an instancing scene.
void BM_LoadSceneOfInstances(benchmark::State& state) {
  Register();
  namespace fs = std::filesystem;
  Content content;
  std::string dir = (fs::temp_directory_path() / "content_bench").string();
  fs::create_directories(dir + "/templates");
  {
    std::FILE* f = std::fopen((dir + "/templates/board.json").c_str(), "wb");
    std::string t = TemplateText();
    std::fwrite(t.data(), 1, t.size(), f);
    std::fclose(f);
  }
  content.SetRoot(dir);
  std::string text = R"({"objects": [)";
  for (int i = 0; i < 100; ++i) {
    if (i) text += ",\n";
    text += R"({"template": "templates/board.json", "name": "Board)" + std::to_string(i) +
            R"(", "transform": {"position": [0, 0, )" + std::to_string(i) +
            R"(]}, "overrides": {"Piece3#BenchLink": {"weight": 2}}})";
  }
  text += "]}";
  std::string error;
  for (auto _ : state) {
    auto scene = std::make_unique<Scene>("bench");
    if (!content.LoadSceneText(text, "scenes/instances.json", *scene, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(scene->Objects().size());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["objects"] = 20000;
  fs::remove_all(dir);
}
BENCHMARK(BM_LoadSceneOfInstances)->Unit(benchmark::kMillisecond);

// JSON parsing alone, on the same scene text. Page faults are counted per parse: a cold parse
// (the memory given back after each document, as after a level's first load) pays the kernel for
// fresh pages, which can cost more than the parse; the warm one keeps freed memory mapped so the
// figure is the parser's own. Argument 1: warm, 0: cold.
void BM_ParseOnly(benchmark::State& state) {
  const bool warm = state.range(0) != 0;
  std::string text = SceneText();
  std::string error;
  if (warm) {
    // Freed blocks stay in the heap instead of going back to the kernel, and one untimed parse
    // touches them first.
    mallopt(M_MMAP_THRESHOLD, 512 << 20);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    engine::content::Json doc;
    engine::content::ParseJson(text, doc, error);
  }
  long faultsBefore = MinorFaults();
  for (auto _ : state) {
    engine::content::Json doc;
    if (!engine::content::ParseJson(text, doc, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    benchmark::DoNotOptimize(doc.Size());
  }
  long faults = MinorFaults() - faultsBefore;
  if (warm) {
    // Back to the defaults for whatever runs next.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 128 << 10);
    malloc_trim(0);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["page_faults_per_parse"] =
      static_cast<double>(faults) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_ParseOnly)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

// Loading the shipped level templates: every level file of the content folder read into a fresh
// scene, as the game reads the one it plays. Arg 1: a fresh content set each time, so the board
// templates and materials the levels name are read too (a first level after start-up); arg 0:
// those already cached (every later level). Bytes are the level files' own.
namespace {
void BM_LoadLevelTemplates(benchmark::State& state) {
  Register();
  namespace fs = std::filesystem;
  // TINTBOX_BENCH_CONTENT measures another content folder (an older one, for a before-and-after).
  const char* other = std::getenv("TINTBOX_BENCH_CONTENT");
  const std::string root = other ? other : std::string(TINTBOX_SOURCE_DIR) + "/content";
  std::vector<std::string> files;
  size_t bytes = 0;
  std::error_code ec;
  if (!fs::is_directory(root + "/templates/levels", ec)) {
    state.SkipWithError(("no level folder under " + root).c_str());
    return;
  }
  for (const auto& e : fs::directory_iterator(root + "/templates/levels")) {
    std::string name = e.path().filename().string();
    if (name.rfind("level", 0) != 0 || e.path().extension() != ".json") continue;
    files.push_back("templates/levels/" + name);
    bytes += static_cast<size_t>(e.file_size());
  }
  std::sort(files.begin(), files.end());
  const bool cold = state.range(0) != 0;
  auto content = std::make_unique<Content>();
  content->SetRoot(root);
  std::string error;
  for (auto _ : state) {
    for (const std::string& f : files) {
      if (cold) {
        state.PauseTiming();
        content = std::make_unique<Content>();
        content->SetRoot(root);
        state.ResumeTiming();
      }
      // The scene goes before the content set it was read from is replaced.
      Scene scene("level");
      if (!content->LoadTemplateInto(f, scene, error)) {
        state.SkipWithError(error.c_str());
        return;
      }
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["levels"] = static_cast<double>(files.size());
  state.counters["levels_per_second"] = benchmark::Counter(
      static_cast<double>(files.size()), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["avg_level_KB"] = static_cast<double>(bytes) / files.size() / 1024.0;
}
BENCHMARK(BM_LoadLevelTemplates)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
}  // namespace

TINTBOX_BENCHMARK_MAIN()
