#!/usr/bin/env bash
# How much the hall of fame takes, on loopback only:
#   bench/hall-measure.sh [BUILD_DIR] [COUNT]
# records a ten-minute game with BUILD_DIR's zizuvu (default build-bench),
# makes COUNT (default 300) distinct runs of it, times `zizuvu --verify` on
# them, then bench/hall-load.sh submits them to one zizuvu-server on SQLite
# and to two on one PostgreSQL database (tests/hall/with-postgres.sh), fills
# in a million runs, reads boards and runs with wrk, a cached board while two
# clients submit copies more (up to 3,000, for as long as the reads last),
# and a table of the figures is printed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build-bench}")"
count="${2:-300}"
zizuvu="$build/zizuvu"
server="$build/zizuvu-server"
jobs="$(nproc)"

work="$(mktemp -d)"
# PostgreSQL's tools run as postgres from here.
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM
cd "$work"
mkdir recordings more
cp "$here/data/HIGH.DAT" HIGH.DAT

shown() {
  echo "\$ $*" >&2
  "$@"
}

# The ball is never lost in this game, so it runs for the whole ten minutes
# and zizuvu stops it there, still waiting for the game's end.
shown "$zizuvu" --headless --seed 7 --keys "$here/fuzz/seeds/KeyScriptFuzz/game.keys" \
  --record base.keys --max-seconds 600 >/dev/null 2>&1 || true
if ! grep -q '^# time-us 600' base.keys; then
  echo "the recording is not of a ten-minute game" >&2
  exit 1
fi
# A run is its keys, not its text: each copy types the digits of its number
# as the run quits, which changes no game.
for ((k = 1; k <= count; ++k)); do
  awk -v k="$k" '$0 == "quit" {
    keys = "key"; for (i = 1; i <= length(k); ++i) keys = keys " " substr(k, i, 1); print keys
  } { print }' base.keys >"recordings/$k.keys"
done
for ((k = 1; k <= 3000; ++k)); do
  { cat base.keys; echo "# more $k"; } >"more/$k.keys"
done

echo "\$ $zizuvu --verify -j $jobs recordings/*.keys" >&2
start=$(date +%s%N)
"$zizuvu" --verify -j "$jobs" recordings/*.keys >verdicts.txt || true
end=$(date +%s%N)
verified=$(grep -c ': ok' verdicts.txt || true)
if [ "$verified" != "$count" ]; then
  echo "--verify accepted $verified of $count copies:" >&2
  grep -v ': ok' verdicts.txt | head -n 3 >&2
  exit 1
fi
verify_ns=$((end - start))

shown "$here/bench/hall-load.sh" "$server" "$work/hall.sqlite" 1 recordings sqlite.figures more
shown "$here/tests/hall/with-postgres.sh" sh -c \
  '"$1" "$2" "$ZIZUVU_TEST_PG" 2 "$3" "$4" "$5"' _ \
  "$here/bench/hall-load.sh" "$server" recordings postgres.figures more

figure() { sed -n "s/^$2=//p" "$1.figures" | paste -sd /; }
per_second() { awk -v n="$1" -v ns="$2" 'BEGIN { printf "%.1f/s (%d in %.1f s)", n / (ns / 1e9), n, ns / 1e9 }'; }

echo
echo "== the hall of fame: $count recordings of a 600 s game, $jobs processors"
printf '%-34s %-30s %s\n' "" "SQLite, 1 server" "PostgreSQL, 2 servers"
printf '%-34s %-30s %s\n' "zizuvu --verify -j $jobs" "$(per_second "$count" "$verify_ns")" ""
row() { printf '%-34s %-30s %s\n' "$1" "$2" "$3"; }
submitted() { per_second "$(figure "$1" submit_201)" "$(figure "$1" submit_wall_ns)"; }
row "submissions answered 201" "$(submitted sqlite)" "$(submitted postgres)"
row "  answers" "$(figure sqlite submit_codes)" "$(figure postgres submit_codes)"
row "filling 1,000,000 runs" "$(per_second 1000000 "$(figure sqlite fill_wall_ns)")" \
  "$(per_second 1000000 "$(figure postgres fill_wall_ns)")"
reads() { echo "$(figure "$1" "${2}_rate")/s, p99 $(figure "$1" "${2}_p99") ms"; }
for read in "uncached boards, random places:uncached" "runs by id, JSON and page:run_by_id" \
  "a run of 2,000 games, JSON:long_json" "a run of 2,000 games, page:long_page" \
  "cached board, 2 clients submit:cached"; do
  row "${read%%:*}" "$(reads sqlite "${read##*:}")" "$(reads postgres "${read##*:}")"
  errors="$(figure sqlite "${read##*:}_errors")$(figure postgres "${read##*:}_errors")"
  [ -z "$errors" ] || row "  errors" "$(figure sqlite "${read##*:}_errors")" \
    "$(figure postgres "${read##*:}_errors")"
done
row "  submissions answered meanwhile" "$(figure sqlite cached_submitted)" \
  "$(figure postgres cached_submitted)"
row "server VmRSS after start" "$(figure sqlite rss_idle_1) kB" \
  "$(figure postgres rss_idle_1) kB, $(figure postgres rss_idle_2) kB"
row "server VmHWM after the load" "$(figure sqlite rss_peak_1) kB" \
  "$(figure postgres rss_peak_1) kB, $(figure postgres rss_peak_2) kB"
