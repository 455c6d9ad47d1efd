#!/usr/bin/env bash
# Taking runs off a full hall's boards, on SQLite and PostgreSQL:
#   bench/hall-unrank.sh [BUILD_DIR] [RUNS]
# makes a hall of RUNS (default 200000) runs and a session of 2,000 games
# (bench/hall-fill.sh) on a new SQLite file and on a new PostgreSQL database
# (tests/hall/with-postgres.sh), each with the schema BUILD_DIR's (default
# build) zizuvu-server makes; on SQLite every run's first game also has a
# place on the level 1 board (bench/hall-fill-times.py). Then times with its
# zizuvu_bench hiding a run, showing it again, hiding and showing the
# session, and deleting runs, beside adding a run in the same hall.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
runs="${2:-200000}"

if [ -z "${ZIZUVU_TEST_PG:-}" ]; then
  # Again beside a PostgreSQL of its own.
  exec "$here/tests/hall/with-postgres.sh" "$0" "$build" "$runs"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

measure() {
  local db="$1" name="$2"
  # An empty import makes the schema and ends.
  : >"$work/empty.jsonl"
  "$build/zizuvu-server" --db "$db" --import "$work/empty.jsonl" >/dev/null
  local start end session
  start=$(date +%s%N)
  session=$("$here/bench/hall-fill.sh" "$db" "$runs" | tail -n 1)
  [[ "$db" == postgresql://* ]] || "$here/bench/hall-fill-times.py" "$db" >/dev/null
  end=$(date +%s%N)
  echo "== $name: $runs runs filled (and timed) in $(((end - start) / 1000000)) ms; the session is run $session"
  ZIZUVU_BENCH_HALL="$db" ZIZUVU_BENCH_LONG_RUN="$session" \
    "$build/zizuvu_bench" --benchmark_filter='BM_Store' --benchmark_counters_tabular=true
}

measure "$work/hall.sqlite" SQLite
psql -q "$ZIZUVU_TEST_PG" -c "CREATE DATABASE unrank_bench"
measure "${ZIZUVU_TEST_PG/@\/postgres/@/unrank_bench}" PostgreSQL
