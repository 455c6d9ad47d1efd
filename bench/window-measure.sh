#!/usr/bin/env bash
# The window side by side with an earlier build of it and with LBreakout2, in
# one run under one Xvfb: start-up (exec to first non-black pixel), CPU while
# the demo runs, wake-ups, key-to-picture latency (XTEST press to the
# paddle's rows changing, and the program's own ZIZUVU_TIMING_LOG), the sound
# queue, and the spacing of screen updates while two busy loops load both
# cores.
#   bench/window-measure.sh [BEFORE_BINARY [ROUNDS]]
# BUILD (default build/zizuvu) is measured as "after"; BEFORE_BINARY, e.g. a
# build of main, as "before"; PEER names the script that measures LBreakout2's
# CPU (default bench/peers/lbreakout2-cpu.sh; skipped without lbreakout2).
# `make bench-window BEFORE=...` installs what it needs and runs it.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
after=${BUILD:-$root/build/zizuvu}
before=${1:-}
rounds=${2:-2}
peer=${PEER:-$here/peers/lbreakout2-cpu.sh}
[ -x "$peer" ] || peer=""
work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/xprobe" "$here/xprobe.c" -lX11 \
  /usr/lib/x86_64-linux-gnu/libXdamage.so.1 /usr/lib/x86_64-linux-gnu/libXtst.so.6
exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 & pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
HZ=$(getconf CLK_TCK)
ticks() { awk '{print $14+$15}' "/proc/$1/stat"; }
now_ms() { python3 -c 'import time; print(time.clock_gettime(time.CLOCK_MONOTONIC)*1000)'; }
stats() {  # name, then numbers on stdin: median p90 p99 max (and spread)
  python3 -c '
import sys, statistics as s
v = sorted(float(x) for x in sys.stdin.read().split())
name = sys.argv[1]
if not v: print(f"{name}: none"); sys.exit()
q = lambda p: v[min(len(v) - 1, int(p * len(v)))]
print(f"{name}: n={len(v)} median={q(.5):.1f} p90={q(.9):.1f} p99={q(.99):.1f} max={v[-1]:.1f} sd={s.pstdev(v):.1f}")' "$1"
}

# One run of a zizuvu binary: $1 label, $2 binary. It starts the program,
# answers the intro, waits for the demo and measures it; then starts a game
# and presses Left and Right.
measure_zizuvu() {
  local label=$1 bin=$2 dir="$work/$1" out pid w
  mkdir -p "$dir"; cp "$root/data/HIGH.DAT" "$dir/"
  out=$(cd "$dir" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$dir/audio.raw" \
        ZIZUVU_TIMING_LOG="$dir/timing.log" "$work/xprobe" start -- "$bin" --seed 77 --no-focus-pause)
  pid=$(echo "$out" | sed 's/.*pid=\([0-9]*\).*/\1/'); pids+=("$pid")
  w=$(echo "$out" | sed 's/.*window=\([0-9]*\).*/\1/')
  echo "$label startup $(echo "$out" | cut -d' ' -f1-2)"
  sleep 5; xdotool key --window "$w" x     # the intro has typed its lines
  sleep 9                                  # ten colour cycles of the title, then the demo
  local a ta b tb
  a=$(ticks "$pid"); ta=$(date +%s.%N); sleep 10; b=$(ticks "$pid"); tb=$(date +%s.%N)
  echo "$label cpu_pct_one_core=$(echo "scale=2; ($b-$a)*100/$HZ/($tb-$ta)" | bc)"
  timeout -s INT 5 strace -c -f -p "$pid" -o "$dir/strace.txt" > /dev/null 2>&1 || true
  echo "$label syscalls_per_s $(awk '$NF ~ /^(recvmsg|poll|ppoll|clock_nanosleep|nanosleep|futex|writev|total)$/ {printf "%s=%d ", $NF, $4/5}' "$dir/strace.txt")"
  # Smoothness: screen updates while both cores are kept busy.
  local l1 l2
  sh -c 'while :; do :; done' & l1=$!; sh -c 'while :; do :; done' & l2=$!; pids+=("$l1" "$l2")
  "$work/xprobe" updates "$w" 6 | awk 'NR > 1 { print $1 - p } { p = $1 }' | stats "$label update_interval_ms_loaded"
  kill "$l1" "$l2"
  "$work/xprobe" updates "$w" 6 | awk 'NR > 1 { print $1 - p } { p = $1 }' | stats "$label update_interval_ms_idle"
  # Latency: a game (any key ends the demo and leaves the title), then
  # Left and Right in turn while the paddle's rows (309..319 of the game's 350) are watched.
  xdotool key --window "$w" Return; sleep 1.5; xdotool key --window "$w" Return; sleep 4
  local mark; mark=$(now_ms)
  "$work/xprobe" latency "$w" 40 309 319 | stats "$label key_to_pixels_ms_xtest"
  if [ -s "$dir/timing.log" ]; then
    awk -v m="$mark" '$1 == "key" && $2 / 1000 > m { k = $2 } $1 == "present" && k { print ($2 - k) / 1000; k = 0 }' \
      "$dir/timing.log" | stats "$label key_to_present_ms_internal"
    awk -v m="$mark" '$1 == "audio" && $2 / 1000 < m && $3 > 0 { print $3 / 1000 + 5.3 }' "$dir/timing.log" \
      | tail -n 2000 | stats "$label audio_latency_ms_demo"
  fi
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

measure_lbreakout2() {
  local home out pid
  home=$(mktemp -d -p "$work"); mkdir -p "$home/.lgames"
  cp "$(dirname "$peer")/lbreakout2-100fps.conf" "$home/.lgames/lbreakout2.conf"
  for _ in 1 2; do  # its first run in a fresh HOME may fail to open the display
    out=$(HOME=$home "$work/xprobe" start -- /usr/games/lbreakout2)
    pid=$(echo "$out" | sed 's/.*pid=\([0-9]*\).*/\1/')
    kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true
    case $out in window_ms=-1*) continue ;; esac
    echo "lbreakout2 startup $(echo "$out" | cut -d' ' -f1-2)"; break
  done
  "$peer" 10 | sed 's/^/    /'
}

for round in $(seq "$rounds"); do
  echo "== round $round"
  [ -n "$before" ] && measure_zizuvu before "$before"
  measure_zizuvu after "$after"
  if [ -n "$peer" ] && [ -x /usr/games/lbreakout2 ]; then measure_lbreakout2; fi
done
