// Headless autoplay soak: many levels in one session, with the memory the process holds sampled
// after a warm-up and at the end. Flat memory means the session keeps nothing per level (the
// hook, haptics and analytics recorders are drained when nothing reads them).
//
// Counters: levels (after the warm-up), heap_kib_per_level (bytes in use by malloc, end minus
// warm-up, per level), heap_mib_warm / heap_mib_end, rss_mib_warm / rss_mib_end (resident set).
// Two sizes: 1,000 levels, and the full soak of 10,000 (about 13 minutes in a release build on a
// busy two-core machine); one alone: --benchmark_filter=Soak/1000/ or Soak/10000/.
#include <benchmark/benchmark.h>

#include "TestPaths.h"
#include "BenchMain.h"
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

#include "headless/Headless.h"
#include "session/Options.h"
#include "session/Session.h"

namespace {

double HeapMiB() { return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0); }

double RssMiB() {
  long pages = 0, resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
         (1024.0 * 1024.0);
}

struct NullBuf : std::streambuf {
  int overflow(int c) override { return c; }
};

void BM_AutoplaySoak(benchmark::State& state) {
  const int levels = static_cast<int>(state.range(0));
  constexpr int kWarmUp = 50;
  namespace fs = std::filesystem;
  const fs::path save = fs::temp_directory_path() / ("soak-" + std::to_string(::getpid()) + ".db");
  NullBuf sink;
  std::ostream out(&sink);
  for (auto _ : state) {
    fs::remove(save);
    tintbox::session::Options o;
    o.headless = true;
    o.content = std::string(TINTBOX_SOURCE_DIR) + "/content";
    o.save = save.string();
    o.autoplay = kWarmUp + levels;
    tintbox::session::Session s(o);
    std::string err;
    if (!s.Boot(err)) {
      state.SkipWithError(err.c_str());
      break;
    }
    if (tintbox::headless::RunAutoplay(s, kWarmUp, "optimal", 1, out) != 0) {
      state.SkipWithError("the warm-up levels did not play through");
      break;
    }
    const double heapWarm = HeapMiB(), rssWarm = RssMiB();
    if (tintbox::headless::RunAutoplay(s, levels, "optimal", 1, out) != 0) {
      state.SkipWithError("the soak levels did not play through");
      break;
    }
    const double heapEnd = HeapMiB(), rssEnd = RssMiB();
    state.counters["levels"] = levels;
    state.counters["heap_kib_per_level"] = (heapEnd - heapWarm) * 1024.0 / levels;
    state.counters["heap_mib_warm"] = heapWarm;
    state.counters["heap_mib_end"] = heapEnd;
    state.counters["rss_mib_warm"] = rssWarm;
    state.counters["rss_mib_end"] = rssEnd;
  }
  fs::remove(save);
}

}  // namespace

BENCHMARK(BM_AutoplaySoak)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

TINTBOX_BENCHMARK_MAIN()
