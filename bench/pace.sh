#!/usr/bin/env bash
# The practice pace measured in the window: one short scripted game (the
# intro answered, a game started, five seconds of play) under a private Xvfb
# at each pace, its wall time beside its virtual time and the ratio expected.
#   bench/pace.sh [PACE...]   (default 100 60)
# BUILD (default build/zizuvu) is the program measured.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
bin=${BUILD:-$root/build/zizuvu}
paces=("$@")
[ ${#paces[@]} -gt 0 ] || paces=(100 60)
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

exec 5> "$work/display"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp > /dev/null 2>&1 & xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
now_ms() { python3 -c 'import time; print(time.clock_gettime(time.CLOCK_MONOTONIC)*1000)'; }

printf 'wait intro\nkey x\nwait title\nkey Space\nwait serve\nsleep 5000\nquit\n' > "$work/keys.txt"
printf '%-6s %12s %12s %12s %10s %10s\n' pace "virtual s" "wall s" "expected s" "over s" "wall/full"
full=""
for pace in "${paces[@]}"; do
  dir="$work/$pace"
  mkdir -p "$dir" && cp "$root/data/HIGH.DAT" "$dir/"
  start=$(now_ms)
  (cd "$dir" && SDL_AUDIODRIVER=dummy XDG_CONFIG_HOME="$dir" "$bin" --seed 7 --no-focus-pause \
    --keys "$work/keys.txt" --pace "$pace" --record rec.keys > /dev/null 2>&1)
  end=$(now_ms)
  virtual_us=$(sed -n 's/^# time-us //p' "$dir/rec.keys")
  python3 - "$pace" "$virtual_us" "$start" "$end" "$full" <<'PY'
import sys
pace, virtual_us, start, end, full = sys.argv[1:]
virtual = int(virtual_us) / 1e6
wall = (float(end) - float(start)) / 1000
ratio = f"{wall / float(full):.3f}" if full else "-"
expected = virtual * 100 / int(pace)
print(f"{pace:<6} {virtual:12.3f} {wall:12.3f} {expected:12.3f} {wall - expected:10.3f} {ratio:>10}")
PY
  if [ -z "$full" ]; then full=$(python3 -c "print(($end - $start) / 1000)"); fi
done
echo "expected: wall = virtual * 100 / P, plus the same start-up and stalls (over s) at every"
echo "pace, so wall/full comes near 100/P (1.667 at 60) as the game gets longer"
