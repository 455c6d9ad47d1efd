#!/usr/bin/env bash
# Dense recordings through the hall of fame beside `--verify`, on loopback only:
#   bench/hall-dense.sh [BUILD_DIR] [COUNT] [WORKERS] [ROUNDS]
# records COUNT (default 200) recordings of 90 short games each, with about
# 6,000 key batches between them, at seeds 1..COUNT, with BUILD_DIR's zizuvu
# (default build; zizuvu-headless where there is no zizuvu). Then, ROUNDS
# times (default 3), one after the other: `--verify -j WORKERS` (default 2)
# on them, and a zizuvu-server with --workers WORKERS on a new SQLite file
# and on a new PostgreSQL database (tests/hall/with-postgres.sh), each sent
# every recording from eight clients (bench/hall-submit.py). Prints each rate
# and its ratio to the rate of --verify in the same round.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
count="${2:-200}"
workers="${3:-2}"
rounds="${4:-3}"

if [ -z "${ZIZUVU_TEST_PG:-}" ]; then
  # Again beside a PostgreSQL of its own.
  exec "$here/tests/hall/with-postgres.sh" "$0" "$build" "$count" "$workers" "$rounds"
fi

zizuvu="$build/zizuvu"
[ -x "$zizuvu" ] || zizuvu="$build/zizuvu-headless"
server="$build/zizuvu-server"
work="$(mktemp -d)"
pid=""
stop() {
  [ -z "$pid" ] || { kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM
cd "$work"
cp "$here/data/HIGH.DAT" HIGH.DAT

# Each game: three balls, each served, moved off and followed by 21 presses
# of a key that changes nothing, two frames apart; no score enters the
# table, so each game goes back to the title.
{
  printf 'wait intro\nkey Space\nwait title\n'
  for ((game = 0; game < 90; ++game)); do
    printf 'key Space\n'
    for ((ball = 0; ball < 3; ++ball)); do
      printf 'wait serve\nkey Right Right\n'
      for ((k = 0; k < 21; ++k)); do printf 'wait frame 2\nkey Up\n'; done
      printf 'wait lost\n'
    done
    printf 'wait title\n'
  done
  printf 'quit\n'
} >dense.script
mkdir recordings
for ((seed = 1; seed <= count; ++seed)); do
  "$zizuvu" --headless --seed "$seed" --keys dense.script --record "recordings/$seed.keys"
done
bytes=$(cat recordings/*.keys | wc -c)
batches=$(cat recordings/*.keys | grep -c '^key' || true)
echo "== $count dense recordings: $((bytes / count)) bytes, $((batches / count)) key batches each"
"$zizuvu" --verify recordings/1.keys | cut -c1-60

elapsed() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e9 }'; }

verify_round() {
  local start end
  start=$(date +%s%N)
  "$zizuvu" --verify -j "$workers" recordings/*.keys >verdicts.txt || true
  end=$(date +%s%N)
  local ok
  ok=$(grep -c ': ok' verdicts.txt || true)
  [ "$ok" = "$count" ] || { echo "--verify accepted $ok of $count" >&2; exit 1; }
  echo $((end - start))
}

# Submits every recording to a new server on `$1`; prints the wall time.
submit_round() {
  rm -f server.out server.err
  "$server" --listen 127.0.0.1:0 --db "$1" --workers "$workers" --rate 100000 \
    >server.out 2>server.err &
  pid=$!
  local url=""
  for _ in $(seq 100); do
    url=$(sed -n 's/.*listening on \(http:[^ ]*\)/\1/p' server.out)
    [ -n "$url" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$url" ] || { cat server.err >&2; echo "zizuvu-server did not start" >&2; exit 1; }
  local start end
  start=$(date +%s%N)
  for file in recordings/*.keys; do echo "${url}api/v1/runs $file"; done |
    "$here/bench/hall-submit.py" >codes
  end=$(date +%s%N)
  kill "$pid"
  wait "$pid" || true
  pid=""
  local created
  created=$(grep -c '^201$' codes || true)
  [ "$created" = "$count" ] || {
    echo "the hall stored $created of $count: $(sort codes | uniq -c | tr '\n' ' ')" >&2
    exit 1
  }
  echo $((end - start))
}

printf '%-6s %-22s %-30s %s\n' round "--verify -j $workers" "SQLite, --workers $workers" \
  "PostgreSQL, --workers $workers"
total_verify=0 total_sqlite=0 total_postgres=0
for ((round = 1; round <= rounds; ++round)); do
  verify=$(verify_round)
  sqlite=$(submit_round "$work/hall$round.sqlite")
  psql -q -o /dev/null "$ZIZUVU_TEST_PG" -c "CREATE DATABASE dense$round"
  postgres=$(submit_round "${ZIZUVU_TEST_PG/\/postgres\?//dense$round?}")
  total_verify=$((total_verify + verify))
  total_sqlite=$((total_sqlite + sqlite))
  total_postgres=$((total_postgres + postgres))
  awk -v r="$round" -v n="$count" -v v="$verify" -v s="$sqlite" -v p="$postgres" 'BEGIN {
    printf "%-6s %-22s %-30s %s\n", r, sprintf("%.1f/s", n / (v / 1e9)),
      sprintf("%.1f/s (%.2f of --verify)", n / (s / 1e9), v / s),
      sprintf("%.1f/s (%.2f of --verify)", n / (p / 1e9), v / p) }'
done
awk -v v="$total_verify" -v s="$total_sqlite" -v p="$total_postgres" 'BEGIN {
  printf "all rounds: SQLite %.2f of --verify, PostgreSQL %.2f of --verify\n", v / s, v / p }'
echo "(wall times: --verify $(elapsed "$total_verify") s, SQLite $(elapsed "$total_sqlite") s," \
  "PostgreSQL $(elapsed "$total_postgres") s)"
