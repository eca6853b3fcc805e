// Save store: the cost of one end-of-frame commit of a frame that wrote 20 keys (goal: under 2 ms
// median), and of a frame that wrote nothing.
#include <benchmark/benchmark.h>

#include "BenchMain.h"

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/SaveStore.h"

namespace {

struct TempStore {
  TempStore() {
    char tmpl[] = "/tmp/tintbox-store-bench-XXXXXX";
    dir = mkdtemp(tmpl) ? tmpl : "/tmp";
    store.Open(dir + "/save.db");
  }
  ~TempStore() {
    store.Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  engine::SaveStore store;
};

void BM_CommitFrameOf20Keys(benchmark::State& state) {
  TempStore t;
  std::vector<std::string> keys;
  for (int i = 0; i < 20; ++i) keys.push_back("Upgrade" + std::to_string(i) + "_PRICE");
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++frame;
    for (int i = 0; i < 18; ++i) t.store.SetInt(keys[static_cast<size_t>(i)], frame + i);
    t.store.SetFloat(keys[18], static_cast<float>(frame) * 0.5f);
    t.store.SetBool(keys[19], (frame & 1) != 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(t.store.Commit());
  }
}
BENCHMARK(BM_CommitFrameOf20Keys)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The writes and the commit together, as the frame sees them.
void BM_WriteAndCommitFrameOf20Keys(benchmark::State& state) {
  TempStore t;
  std::vector<std::string> keys;
  for (int i = 0; i < 20; ++i) keys.push_back("Upgrade" + std::to_string(i) + "_PRICE");
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (const std::string& k : keys) t.store.SetInt(k, frame);
    benchmark::DoNotOptimize(t.store.Commit());
  }
}
BENCHMARK(BM_WriteAndCommitFrameOf20Keys)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_CommitIdleFrame(benchmark::State& state) {
  TempStore t;
  t.store.SetInt("Level", 1);
  t.store.Commit();
  for (auto _ : state) benchmark::DoNotOptimize(t.store.Commit());
}
BENCHMARK(BM_CommitIdleFrame);

}  // namespace

TINTBOX_BENCHMARK_MAIN()
