#!/usr/bin/env bash
# Frame and memory figures of the desktop host on this machine's renderer, the game beside the
# empty window (clear and swap only) in one run, as ratios:
#   - frame time: runs of the game and of the empty window taken in turns (ROUNDS each), each run
#     printing --frame-stats' figures: the player's frame (no forced GPU finish), the GPU-bound
#     frame (one glFinish after the swap: the whole frame's GPU work counted, the goal's figure)
#     and the staged frame (glFinish after the 3D view, the UI and the swap, which splits the time
#     by stage but adds two waits a frame does not have); medians over the runs
#   - triangles, draw calls and instances the game's frame sends
#   - the interval a player sees at the target frame rate (paced), game against empty
#   - process start to the first presented frame, game against empty
#   - peak resident memory: the windowed game, the empty window, and the headless game playing
#     the same level to its end; and where the windowed game's is over the empty window's
#     (resident pages by mapping at each run's peak, from /proc/PID/smaps)
# Runs offscreen unless DISPLAY is set and TINTBOX_BENCH_WINDOW=1.
#
# Usage: bench/desktop_bench.sh [--check] [BUILD_DIR] [FRAMES] [ROUNDS]
#   --check     exit 1 when a goal is missed
#   BUILD_DIR   a build with the tintbox target (default build/release, built when missing)
#   FRAMES      frames per measured run (default 300)
#   ROUNDS      runs of each kind, taken in turns (default 3)
#   TINTBOX_BENCH_CONTENT=DIR, TINTBOX_BENCH_LEVEL=N  the content and level (default: the shipped
#       content and the level with the most pieces)
# Goals: GPU-bound game frame 6x the empty window's or less; windowed peak RSS the empty window's
# + 20 MiB or less; headless peak RSS 20 MiB or less.
# Each goal's verdict is printed after the figures; with --check a missed one fails the run.
set -euo pipefail
. "$(dirname "$0")/../scripts/usage.sh"
check=0
case ${1:-} in
  --help | -h) script_usage; exit 0 ;;
  --check) check=1; shift ;;
esac
case ${1:-} in
  -*) script_refuse "unknown option $1" ;;
esac
[ $# -le 3 ] || script_refuse "takes BUILD_DIR, FRAMES and ROUNDS at most"
cd "$(dirname "$0")/.."
build=${1:-build/release}
frames=${2:-300}
rounds=${3:-3}
content=${TINTBOX_BENCH_CONTENT:-content}
biggest_level() {
  python3 - "$1" <<'EOF'
import glob, json, os, re, sys
best = (0, 1)
for f in glob.glob(os.path.join(sys.argv[1], "templates/levels/level*.json")):
    m = re.search(r"level(\d+)\.json$", f)
    root = json.load(open(f)).get("root", {})
    for c in root.get("components", []):
        if m and c.get("type") == "LevelBuilder":
            best = max(best, (len(c.get("fields", {}).get("items", [])), int(m.group(1))))
print(best[1])
EOF
}
level=${TINTBOX_BENCH_LEVEL:-$(biggest_level "$content")}
for n in "$frames" "$rounds" "$level"; do
  case $n in
    '' | *[!0-9]* | 0) echo "desktop_bench: FRAMES, ROUNDS and the level are whole numbers above 0, not '$n'" >&2
      exit 2 ;;
  esac
done
bin=$build/src/desktop/tintbox
if [ ! -x "$bin" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release --target tintbox
  bin=build/release/src/desktop/tintbox
fi
if [ "${TINTBOX_BENCH_WINDOW:-0}" != 1 ]; then export SDL_VIDEODRIVER=offscreen; fi
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# Measure the level's board at rest, not the launch scene before it.
printf '{"until": "scene_loaded", "timeout": 30}\n{"seconds": 1}\n' >"$tmp/warm.jsonl"

echo "desktop_bench: $frames frames x $rounds runs, level $level, $(nproc) cores," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$bin" "$tmp" "$frames" "$rounds" "$content" "$level" "$check" <<'EOF'
import json, os, resource, statistics, subprocess, sys, time
bin, tmp, frames, rounds, content, level, check = sys.argv[1:8]
frames, rounds = int(frames), int(rounds)
game = ["--content", content, "--level", level]

def run(name, args):
    """One program run; its last JSON line."""
    save = os.path.join(tmp, name + ".db")
    if os.path.exists(save): os.remove(save)
    p = subprocess.run([bin, "--save", save] + args, capture_output=True, text=True)
    lines = [l for l in p.stdout.splitlines() if l.startswith("{")]
    if p.returncode != 0 or not lines:
        sys.exit(f"desktop_bench: run {name} failed ({p.returncode}):\n{p.stderr}")
    return json.loads(lines[-1])

def stats(name, args):
    return run(name, args + ["--frame-stats", str(frames)])

def peak_child_mb(args):
    """Peak RSS of one child process (resource counts the largest child so far, so each
    measurement runs in a fresh interpreter)."""
    code = ("import resource,subprocess,sys; subprocess.run(sys.argv[1:], capture_output=True);"
            "print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", code] + args, capture_output=True, text=True)
    return round(int(out.stdout.strip()) / 1024.0, 1)

def smaps_groups(pid):
    """Resident KiB of a process by kind of mapping."""
    groups, name = {}, None
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if len(head) >= 5 and "-" in head[0] and not head[0].endswith(":"):
                path = head[5] if len(head) > 5 else "[anon]"
                base = os.path.basename(path)
                if base.startswith("libLLVM"):
                    name = "LLVM (the driver's compiler)"
                elif "/dri/" in path or base.startswith(("libgallium", "libGL", "libEGL", "libglapi",
                                                         "libgbm")):
                    name = "Mesa driver and GL"
                elif "mesa_shader_cache" in path:
                    name = "Mesa's shader cache"
                elif os.path.realpath(path) == os.path.realpath(bin):
                    name = "game binary"
                elif path == "[heap]":
                    name = "heap (main arena)"
                elif path.startswith("[") or len(head) == 5:
                    name = "other anonymous (arenas, stacks, JIT code)"
                else:
                    name = "other libraries and files"
            elif head and head[0] == "Rss:" and name:
                groups[name] = groups.get(name, 0) + int(head[1])
    return groups

def peak_breakdown(name, args):
    """Resident memory by kind of mapping at the run's peak (sampled every 20 ms)."""
    save = os.path.join(tmp, name + ".db")
    if os.path.exists(save): os.remove(save)
    p = subprocess.Popen([bin, "--save", save] + args, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    best = {}
    while p.poll() is None:
        try:
            g = smaps_groups(p.pid)
        except OSError:
            break
        if sum(g.values()) >= sum(best.values()): best = g
        time.sleep(0.02)
    p.wait()
    return best

warm = ["--script", os.path.join(tmp, "warm.jsonl")]
runs = {"game": [], "empty": []}
for r in range(rounds):
    runs["empty"].append(stats("empty", ["--empty"]))
    runs["game"].append(stats("game", game + warm))
paced = {"empty": stats("empty_paced", ["--empty", "--paced"]),
         "game": stats("game_paced", game + warm + ["--paced"])}

def med(kind, key):
    return statistics.median(j[key]["median"] for j in runs[kind])

def first_frame_ms(args):
    times = []
    for _ in range(5):
        t0 = time.time() * 1000.0
        j = run("first", args + ["--frame-stats", "1"])
        times.append(j["first_frame_epoch_ms"] - t0)
    return statistics.median(times)

# Headless: the same level played to its end (the solver's moves, the organisation, the box).
try:
    solved = subprocess.run([os.path.join(os.path.dirname(os.path.dirname(bin)), "tools", "solver",
                             "tintbox-solve"), "--content", content,
                             f"templates/levels/level{int(level):02d}.json"],
                            capture_output=True, text=True).stdout
except OSError:
    solved = ""  # the solver is not built: reported below
play = os.path.join(tmp, "play.jsonl")
with open(play, "w") as f:
    f.write('{"until": "scene_loaded", "timeout": 30}\n{"frames": 30}\n')
    try:
        for piece, colour in json.loads(solved)["sequence"]:
            f.write(f'{{"pick": {colour}}}\n{{"tap": {piece}}}\n{{"until": "idle", "timeout": 30}}\n')
        f.write('{"until": "can_organize", "timeout": 30}\n{"press_piece": 0}\n'
                '{"until": "level_complete", "timeout": 120}\n{"release": true}\n'
                '{"until": "game_over", "timeout": 60}\n')
    except (ValueError, KeyError):
        print("desktop_bench: no solver; the headless run only loads the level", file=sys.stderr)
headless_save = os.path.join(tmp, "headless.db")
headless_mb = peak_child_mb([bin, "--headless", "--save", headless_save] + game +
                            ["--script", play])

print(f"{'run':<12} {'player ms':>9} {'gpu-bound':>9} {'staged':>9} {'logic':>6} {'3D':>6} "
      f"{'UI':>6} {'tris':>6} {'calls':>5} {'RSS MB':>6}")
for kind in ["empty", "game"]:
    j = runs[kind][-1]
    print(f"{kind:<12} {med(kind, 'frame_ms'):9.3f} {med(kind, 'gpu_frame_ms'):9.3f} "
          f"{med(kind, 'gpu_bound_frame_ms'):9.3f} "
          f"{med(kind, 'logic_ms'):6.2f} {med(kind, 'draw3d_ms'):6.2f} {med(kind, 'ui_ms'):6.2f} "
          f"{j['triangles']:6d} {j['draw_calls']:5d} "
          f"{max(x['peak_rss_mb'] for x in runs[kind]):6.1f}")
where = {"game": peak_breakdown("game_smaps", game + warm + ["--frame-stats", str(frames)]),
         "empty": peak_breakdown("empty_smaps", ["--empty", "--frame-stats", str(frames)])}
kinds = sorted(set(where["game"]) | set(where["empty"]),
               key=lambda k: where["empty"].get(k, 0) - where["game"].get(k, 0))
print(f"{'resident at the peak, MiB':<44} {'game':>6} {'empty':>6} {'over':>6}")
for k in kinds + ["total"]:
    g = sum(where["game"].values()) if k == "total" else where["game"].get(k, 0)
    e = sum(where["empty"].values()) if k == "total" else where["empty"].get(k, 0)
    print(f"{k:<44} {g / 1024:6.1f} {e / 1024:6.1f} {(g - e) / 1024:+6.1f}")
summary = {
    "level": int(level),
    "triangles": runs["game"][-1]["triangles"],
    "draw_calls": runs["game"][-1]["draw_calls"],
    "instances": runs["game"][-1]["instances"],
    "player_frame_ms": round(med("game", "frame_ms"), 3),
    "empty_player_frame_ms": round(med("empty", "frame_ms"), 3),
    "gpu_frame_ms": round(med("game", "gpu_frame_ms"), 3),
    "empty_gpu_frame_ms": round(med("empty", "gpu_frame_ms"), 3),
    "gpu_frame_ratio": round(med("game", "gpu_frame_ms") / med("empty", "gpu_frame_ms"), 2),
    "staged_frame_ms": round(med("game", "gpu_bound_frame_ms"), 3),
    "empty_staged_frame_ms": round(med("empty", "gpu_bound_frame_ms"), 3),
    "staged_ratio": round(med("game", "gpu_bound_frame_ms") /
                          med("empty", "gpu_bound_frame_ms"), 2),
    "paced_interval_ratio": round(paced["game"]["interval_ms"]["median"] /
                                  paced["empty"]["interval_ms"]["median"], 3),
    "first_frame_ratio": round(first_frame_ms(game) / first_frame_ms(["--empty"]), 2),
    "peak_rss_mb": {"game": max(x["peak_rss_mb"] for x in runs["game"]),
                    "empty": max(x["peak_rss_mb"] for x in runs["empty"]),
                    "headless": headless_mb},
}
summary["peak_rss_over_empty_mb"] = {k: round((where["game"].get(k, 0) - where["empty"].get(k, 0)) /
                                              1024.0, 1) for k in kinds}
summary["peak_rss_mb"]["game_over_empty"] = round(summary["peak_rss_mb"]["game"] -
                                                  summary["peak_rss_mb"]["empty"], 1)
print(json.dumps(summary))
# The goals of the header, each with its verdict; with --check a missed one fails the run.
goals = [("GPU-bound game frame / empty window's", summary["gpu_frame_ratio"], 6.0, "x"),
         ("windowed peak RSS over the empty window's", summary["peak_rss_mb"]["game_over_empty"],
          20.0, " MiB"),
         ("headless peak RSS", summary["peak_rss_mb"]["headless"], 20.0, " MiB")]
missed = 0
for name, value, goal, unit in goals:
    met = value <= goal
    missed += not met
    print(f"desktop_bench: {name}: {value}{unit} (goal {goal:g}{unit} or less): "
          f"{'met' if met else 'MISSED'}")
sys.exit(1 if missed and check == "1" else 0)
EOF
