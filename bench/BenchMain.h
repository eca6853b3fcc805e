// The benchmarks' main(): google benchmark's own, after one line that says what the figures are
// from. Debian builds libbenchmark without NDEBUG, so every run warns "Library was built as DEBUG";
// that is the library's build, not the code measured.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>

#ifdef NDEBUG
#define TINTBOX_BENCH_BUILD "an optimised build (NDEBUG)"
#else
#define TINTBOX_BENCH_BUILD "a build with assertions on (use the release preset for real figures)"
#endif

#define TINTBOX_BENCHMARK_MAIN()                                                             \
  int main(int argc, char** argv) {                                                          \
    ::benchmark::Initialize(&argc, argv);                                                    \
    if (::benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;                      \
    std::fprintf(stderr,                                                                     \
                 "%s: the figures are from " TINTBOX_BENCH_BUILD                             \
                 "; a \"Library was built as "                                               \
                 "DEBUG\" warning is about Debian's build of libbenchmark, not this code\n", \
                 argv[0]);                                                                   \
    ::benchmark::RunSpecifiedBenchmarks();                                                   \
    ::benchmark::Shutdown();                                                                 \
    return 0;                                                                                \
  }
