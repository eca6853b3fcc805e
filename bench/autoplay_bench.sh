#!/usr/bin/env bash
# The headless game's speed and memory over a long run, against an older tree in the same run:
#   - levels per second of the autoplay of the base's shipped levels (the solver's moves, as played
#     by `tintbox --headless --autoplay N`), this build and the base taken in turns (ROUNDS each);
#     the medians, and this build's over the base's. This build plays the base's level files in its
#     own content (its game scene, its level list set to the base's), so both play the same boards:
#     each tree's own levels differ in number and size, and a ratio over them says more about the
#     content than the frame. This build's speed over its own levels is printed beside it.
#   - the CPU seconds of those runs (user + system), the same way
#   - the peak resident memory after one level and after every shipped level, of each build; a
#     run counts only when it played every level of its tree once, 1 to N in turn, and won each
# The base is a commit of this repository, built once (release, the tintbox target alone) into
# build/bench-base/COMMIT from `git archive`; by default the tree before the frame's unneeded work
# was taken out (the trigger stage walking every collider, the whole interface laid out each frame,
# the game scene parsed at each level start, every level template kept).
# Saves go to /dev/shm when it is there, so a loaded disk's flushes do not decide the figure.
#
# Usage: bench/autoplay_bench.sh [--check] [BUILD_DIR] [ROUNDS]
#   BUILD_DIR  a build with the tintbox target (default build/release, built when missing)
#   ROUNDS     runs of each build, taken in turns (default 3)
#   TINTBOX_BENCH_BASE=COMMIT  the base (default f3a7399)
# Goals (each printed with its figure and verdict; --check exits 1 on a miss): at least 3x the
# base's levels per second; peak RSS after every level at most 1.1x the peak after one.
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
if [ "${1:-}" = --check ]; then
  check=1
  shift
fi
build=${1:-build/release}
rounds=${2:-3}
base=${TINTBOX_BENCH_BASE:-f3a7399}
case $rounds in
  '' | *[!0-9]* | 0) echo "autoplay_bench: ROUNDS is a whole number above 0, not '$rounds'" >&2
    exit 2 ;;
esac
if ! sha=$(git rev-parse --verify --quiet "$base^{commit}"); then
  echo "autoplay_bench: no commit '$base' in this repository" >&2
  exit 2
fi
bin=$build/src/desktop/tintbox
if [ ! -x "$bin" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tintbox
  bin=build/release/src/desktop/tintbox
fi
basedir=build/bench-base/${sha:0:12}
if [ ! -x "$basedir/build/src/desktop/tintbox" ]; then
  echo "autoplay_bench: building the base ${sha:0:12} in $basedir" >&2
  rm -rf "$basedir"
  mkdir -p "$basedir/src"
  git archive "$sha" | tar -x -C "$basedir/src"
  cmake -S "$basedir/src" -B "$basedir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTINTBOX_UNITY=OFF >/dev/null
  cmake --build "$basedir/build" --target tintbox -j "${TINTBOX_BENCH_JOBS:-4}" >/dev/null
fi
tmp=$(mktemp -d "$([ -d /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/autoplay.XXXXXX")
trap 'rm -rf "$tmp"' EXIT

echo "autoplay_bench: $rounds runs each, base ${sha:0:12}, $(nproc) cores," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$bin" "$basedir/build/src/desktop/tintbox" "$basedir/src/content" "$tmp" "$rounds" \
  "$check" <<'EOF'
import glob, json, os, shutil, statistics, subprocess, sys
bin, base_bin, base_content, tmp, rounds, check = sys.argv[1:7]
rounds, check = int(rounds), check == "1"

def same_levels(base_content):
    """This tree's content with the base's level files and level list in place of its own."""
    mixed = os.path.join(tmp, "same-levels")
    shutil.copytree("content", mixed)
    for f in glob.glob(os.path.join(mixed, "templates/levels/level*.json")): os.remove(f)
    for f in glob.glob(os.path.join(base_content, "templates/levels/level*.json")):
        shutil.copy(f, os.path.join(mixed, "templates/levels"))
    def level_list(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if key == "levels" and isinstance(value, list) and value and \
                        all(isinstance(v, str) and "templates/levels/" in v for v in value):
                    return value
                found = level_list(value)
                if found is not None: return found
        elif isinstance(node, list):
            for value in node:
                found = level_list(value)
                if found is not None: return found
        return None
    scene = os.path.join(mixed, "scenes/game.json")
    with open(scene) as f: mine = json.load(f)
    with open(os.path.join(base_content, "scenes/game.json")) as f: theirs = json.load(f)
    mine_list, theirs_list = level_list(mine), level_list(theirs)
    if mine_list is None or theirs_list is None:
        sys.exit("autoplay_bench: no level list in a game scene")
    mine_list[:] = theirs_list
    with open(scene, "w") as f: json.dump(mine, f)
    return mixed

def levels(content):
    return len(glob.glob(os.path.join(content, "templates/levels/level*.json")))

def autoplay(exe, content, n):
    """One autoplay run in a fresh interpreter (its peak RSS alone): levels/s, CPU s, MiB."""
    save = os.path.join(tmp, "save.db")
    if os.path.exists(save): os.remove(save)
    code = ("import json,resource,subprocess,sys;"
            "p=subprocess.run(sys.argv[1:],capture_output=True,text=True);"
            "r=resource.getrusage(resource.RUSAGE_CHILDREN);"
            "print(json.dumps([p.returncode,p.stdout.splitlines(),r.ru_utime+r.ru_stime,"
            "r.ru_maxrss]))")
    out = subprocess.run([sys.executable, "-c", code, exe, "--headless", "--content", content,
                          "--save", save, "--seed", "1", "--autoplay", str(n)],
                         capture_output=True, text=True)
    rc, lines, cpu, rss = json.loads(out.stdout)
    summary = json.loads(lines[-1]) if lines else {}
    if rc != 0 or not summary.get("summary") or summary.get("won") != n:
        sys.exit(f"autoplay_bench: {exe} did not win {n} levels (exit {rc}): {lines[-1:]}")
    played = [json.loads(l).get("level") for l in lines[:-1]]
    if played != list(range(1, n + 1)):
        sys.exit(f"autoplay_bench: {exe} did not play levels 1 to {n} once each, in turn")
    return summary["levels_per_second"], cpu, rss / 1024.0

n_new, n_base = levels("content"), levels(base_content)
same = same_levels(base_content)
runs = {"base": [], "same": [], "this": []}
for _ in range(rounds):
    runs["base"].append(autoplay(base_bin, base_content, n_base))
    runs["same"].append(autoplay(bin, same, n_base))
    runs["this"].append(autoplay(bin, "content", n_new))
med = {k: (statistics.median(r[0] for r in v), statistics.median(r[1] for r in v))
       for k, v in runs.items()}
# The one-level anchor is each build's lowest peak, the long run's its highest: a noisy run can
# only make the growth look worse.
ones = {"base": [], "this": []}
for _ in range(rounds):
    ones["base"].append(autoplay(base_bin, base_content, 1)[2])
    ones["this"].append(autoplay(bin, "content", 1)[2])
one = min(ones["this"])
every = max(r[2] for r in runs["this"])
print(f"{'build':<6} {'levels':>6} {'levels/s':>9} {'CPU s':>7} {'peak MiB 1':>11} "
      f"{'peak MiB all':>13} {'growth':>7}")
for k, n in (("base", n_base), ("this", n_new)):
    peak = max(r[2] for r in runs[k])
    print(f"{k:<6} {n:6d} {med[k][0]:9.1f} {med[k][1]:7.2f} {min(ones[k]):11.1f} "
          f"{peak:13.1f} {peak / min(ones[k]):7.3f}")
print(f"{'same':<6} {n_base:6d} {med['same'][0]:9.1f} {med['same'][1]:7.2f}"
      "   (this build, the base's levels)")
speed = med["same"][0] / med["base"][0]
cpu = med["base"][1] / med["same"][1]
growth = every / one
summary = {"levels": n_new, "base_levels": n_base,
           "levels_per_second": round(med["this"][0], 1),
           "base_levels_levels_per_second": round(med["same"][0], 1),
           "cpu_seconds_base_levels": round(med["same"][1], 3),
           "base_levels_per_second": round(med["base"][0], 1), "speed_ratio": round(speed, 2),
           "cpu_seconds": round(med["this"][1], 3), "base_cpu_seconds": round(med["base"][1], 3),
           "cpu_ratio": round(cpu, 2), "peak_rss_mb_one_level": round(one, 1),
           "peak_rss_mb_every_level": round(every, 1), "peak_rss_growth": round(growth, 3),
           "base_peak_rss_mb_one_level": round(min(ones["base"]), 1),
           "base_peak_rss_mb_every_level": round(max(r[2] for r in runs["base"]), 1)}
print(json.dumps(summary))
goals = [("levels per second over the base's, on the base's levels", speed, ">=", 3.0),
         (f"peak RSS after {n_new} levels over the peak after one", growth, "<=", 1.1)]
missed = 0
for what, figure, op, goal in goals:
    ok = figure >= goal if op == ">=" else figure <= goal
    missed += not ok
    print(f"goal: {what}: {figure:.2f} ({op} {goal}) {'met' if ok else 'MISSED'}")
sys.exit(1 if check and missed else 0)
EOF
