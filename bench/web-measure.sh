#!/usr/bin/env bash
# The browser site beside the native program, in one run: transfer size, time
# to the first drawn frame in headless chromium, CPU while the demo runs in
# real time with sound (all processes of a headed chromium under Xvfb, beside
# the window and beside a floor page that only puts one picture on a canvas
# each animation frame), and the play frame benchmark under node with and
# without Asyncify. The machine's load is printed beside each figure.
# usage: bench/web-measure.sh [SECONDS]
# (after make web, make build, npm ci in tests/web, and in build-web-obj the
# targets play_frame_bench and play_frame_bench_sync)
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-10}
site=build-web
export NODE_PATH=/usr/share/nodejs

echo "== size (what a visit loads; load $(cut -d' ' -f1 /proc/loadavg))"
files="index.html $(cd "$site" && echo page/*.js) zizuvu.js zizuvu.wasm service-worker.js zizuvu.webmanifest icons/32.png"
raw=0 packed=0
for f in $files; do
  r=$(stat -c %s "$site/$f") g=$(gzip -9c "$site/$f" | wc -c)
  echo "$f raw=$r gzip=$g"
  raw=$((raw + r)) packed=$((packed + g))
done
echo "total raw=$raw gzip=$packed"

served=$(mktemp -d)
ln -s "$PWD/$site"/* "$PWD/bench/web/floor.html" "$served"/
python3 -m http.server 8791 --bind 127.0.0.1 -d "$served" >/dev/null 2>&1 & server=$!
xvfb=""
trap 'kill $server ${xvfb} 2>/dev/null || true; rm -rf "$served"' EXIT
sleep 0.5
url=http://127.0.0.1:8791/

echo "== navigation to the first drawn frame (headless chromium, fresh context each; load $(cut -d' ' -f1 /proc/loadavg))"
node bench/web-measure.mjs start $url 7

echo "== CPU while the demo runs in real time (${secs} s), interleaved"
exec 3< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 2>/dev/null); read -r display <&3
xvfb=$(pgrep -n Xvfb)
native_cpu() {
  local dir; dir=$(mktemp -d); cp data/HIGH.DAT "$dir"/
  printf 'wait intro\nkey Space\nwait demo\nsleep 600000\n' > "$dir/demo.keys"
  (cd "$dir" && DISPLAY=:$display SDL_AUDIODRIVER=dummy exec "$OLDPWD/build/zizuvu" --keys demo.keys) & local pid=$!
  sleep 9   # the intro, the title's 7 s, the demo under way
  local a b; a=$(awk '{print $14+$15}' /proc/$pid/stat); sleep "$secs"; b=$(awk '{print $14+$15}' /proc/$pid/stat)
  echo "native window cpu_pct_one_core=$(echo "scale=2; ($b-$a)*100/$(getconf CLK_TCK)/$secs" | bc) load=$(cut -d' ' -f1 /proc/loadavg)"
  kill -TERM $pid; wait $pid 2>/dev/null || true; rm -rf "$dir"
}
for round in 1 2 3; do
  native_cpu
  DISPLAY=:$display node bench/web-measure.mjs cpu $url "$secs"
  DISPLAY=:$display node bench/web-measure.mjs floor $url "$secs"
done

echo "== play frame benchmark under node (frames a second; more is better)"
echo -n "without Asyncify:           "; node build-web-obj/play_frame_bench_sync.js 0
echo -n "with Asyncify:              "; node build-web-obj/play_frame_bench.js 0
echo -n "without Asyncify:           "; node build-web-obj/play_frame_bench_sync.js 0
echo -n "with Asyncify:              "; node build-web-obj/play_frame_bench.js 0
if [ -x build/zizuvu_bench ]; then
  echo "native, for comparison:"
  build/zizuvu_bench --benchmark_filter=BM_PlayFrameDemoLevel1 2>/dev/null | grep BM_
fi
