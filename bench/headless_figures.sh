#!/usr/bin/env bash
# Process and trace figures of headless runs, side by side in one run:
#   bench/headless_figures.sh [PROGRAM...]
# Each PROGRAM is a zizuvu (or zizuvu-headless) binary; by default the ones in
# build/. Every figure is the mean of several runs; a C program that only
# prints its arguments is the yardstick for process start and exit.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -eq 0 ]; then
  set -- "$here/build/zizuvu"
  [ -x "$here/build/zizuvu-headless" ] && set -- "$@" "$here/build/zizuvu-headless"
fi
programs=()
for program in "$@"; do programs+=("$(realpath "$program")"); done
set -- "${programs[@]}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/data/HIGH.DAT" "$work/HIGH.DAT"
cat >"$work/echo.c" <<'EOF'
#include <stdio.h>
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) puts(argv[i]);
  return 0;
}
EOF
cc -O2 -o "$work/echo" "$work/echo.c"
cd "$work"
printf 'wait intro\nkey Space\nsleep 60000\nquit\n' >"$work/minute.keys"
printf 'wait intro\nkey Space\nsleep 3600000\nquit\n' >"$work/hour.keys"

# Mean wall and CPU milliseconds of RUNS runs of a command, run in $work.
measure() {
  local runs=$1
  shift
  local start end cpu0 cpu1 me=$BASHPID
  cpu0=$(awk '{print $14 + $15 + $16 + $17}' /proc/$me/stat)
  start=$(date +%s%N)
  local failed=0
  for ((i = 0; i < runs; ++i)); do "$@" >/dev/null 2>"$work/stderr" || failed=$?; done
  if [ "$failed" -ne 0 ]; then
    echo "failed with exit code $failed: $(head -1 "$work/stderr")"
    return
  fi
  end=$(date +%s%N)
  cpu1=$(awk '{print $14 + $15 + $16 + $17}' /proc/$me/stat)
  local tick
  tick=$(getconf CLK_TCK)
  awk -v w=$((end - start)) -v c=$((cpu1 - cpu0)) -v n="$runs" -v t="$tick" \
    'BEGIN { printf "wall %7.2f ms  cpu %7.2f ms", w / n / 1e6, c * 1000 / t / n }'
}

headless() {
  case "$1" in
    *zizuvu-headless) echo "$1" ;;
    *) echo "$1 --headless" ;;
  esac
}

echo "== libraries loaded by --version (LD_DEBUG=libs)"
for program in "$@"; do
  printf '%-40s %s\n' "$program" "$(LD_DEBUG=libs "$program" --version 2>&1 | grep -c 'calling init:')"
done

echo "== process start to exit, --version (mean of 200)"
printf '%-40s %s\n' "echo (C)" "$(measure 200 "$work/echo" --version)"
for program in "$@"; do
  printf '%-40s %s\n' "$program" "$(measure 200 $(headless "$program") --version)"
done

echo "== a 60-second virtual run (mean of 50)"
printf '%-40s %s\n' "echo (C)" "$(measure 50 "$work/echo" --seed 1 --keys minute.keys)"
for program in "$@"; do
  printf '%-40s %s\n' "$program" \
    "$(measure 50 $(headless "$program") --seed 1 --keys minute.keys)"
done

echo "== an hour of attract mode, no outputs (mean of 10)"
for program in "$@"; do
  printf '%-40s %s\n' "$program" "$(measure 10 $(headless "$program") --seed 1 --keys hour.keys --max-seconds 3700)"
done

echo "== an hour of attract mode with --trace (one run)"
for program in "$@"; do
  printf '%-40s %s' "$program" \
    "$(measure 1 $(headless "$program") --seed 1 --keys hour.keys --max-seconds 3700 --trace trace.jsonl)"
  frames=$(grep -c '"moment":"frame"' trace.jsonl || true)
  bytes=$(stat -c %s trace.jsonl)
  awk -v b="$bytes" -v f="$frames" \
    'BEGIN { printf "  %.1f MB, %d frames, %.0f bytes a frame\n", b / 1e6, f, b / (f ? f : 1) }'
done

echo "== the same with --trace /dev/null (mean of 3): the trace without the disk"
for program in "$@"; do
  printf '%-40s %s\n' "$program" \
    "$(measure 3 $(headless "$program") --seed 1 --keys hour.keys --max-seconds 3700 --trace /dev/null)"
done
