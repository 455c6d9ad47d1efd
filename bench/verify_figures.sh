#!/usr/bin/env bash
# How long `--verify` takes for many recordings:
#   bench/verify_figures.sh [PROGRAM] [COUNT] [MINUTES]
# records ten games of attract mode of MINUTES (default 10) minutes each with
# PROGRAM (default build/zizuvu-headless), copies them to COUNT files (default
# 1000) and verifies them all at once on every processor.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$here/build/zizuvu-headless}")"
count="${2:-1000}"
minutes="${3:-10}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$here/data/HIGH.DAT" HIGH.DAT
printf 'wait intro\nkey Space\nsleep %d\nquit\n' $((minutes * 60000)) >attract.keys
for seed in $(seq 1 10); do
  "$program" --headless --seed "$seed" --keys attract.keys --record "seed$seed.rec"
done
mkdir recordings
for ((i = 0; i < count; ++i)); do cp "seed$((i % 10 + 1)).rec" "recordings/$i.rec"; done

echo "== $count recordings of $minutes minutes, --verify on $(nproc) processors"
start=$(date +%s%N)
code=0
"$program" --verify recordings/*.rec >verdicts.txt || code=$?
end=$(date +%s%N)
awk -v w=$((end - start)) 'BEGIN { printf "wall %.2f s\n", w / 1e9 }'
echo "exit code $code; $(grep -c ': ok ' verdicts.txt) of $count ok"
times
