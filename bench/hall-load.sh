#!/usr/bin/env bash
# One hall of fame under load, on loopback only:
#   bench/hall-load.sh SERVER DB SERVERS RECORDINGS_DIR FIGURES_FILE
# starts SERVERS zizuvu-servers on the database DB (an SQLite file or a
# postgresql:// URL), submits every recording in RECORDINGS_DIR to them from
# eight clients at once (bench/hall-submit.py), fills the database with a million more runs, reads
# the board with wrk (one wrk per server, all at once) and writes the figures
# as name=value lines to FIGURES_FILE. Prints every command it runs.
set -euo pipefail
server="$1"
db="$2"
servers="$3"
recordings="$4"
figures="$5"
runs=1000000
log_dir="$(mktemp -d)"
pids=()

stop() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$log_dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

shown() {
  echo "\$ $*" >&2
  "$@"
}

# Starts one server in the background; prints its pid and then its URL.
start_server() {
  local out="$log_dir/server$1.out"
  echo "\$ $server --listen 127.0.0.1:0 --db $db --workers $(nproc) --rate 100000" >&2
  "$server" --listen 127.0.0.1:0 --db "$db" --workers "$(nproc)" --rate 100000 \
    >"$out" 2>"$log_dir/server$1.err" &
  local pid=$!
  for _ in $(seq 100); do
    if grep -qs 'listening on' "$out"; then
      echo "$pid $(sed -n 's/.*listening on \(http:[^ ]*\)/\1/p' "$out")"
      return
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  cat "$log_dir/server$1.err" >&2
  echo "zizuvu-server did not start" >&2
  exit 1
}

memory() { awk -v k="$2:" '$1 == k { print $2 }' "/proc/$1/status"; }

urls=()
for i in $(seq "$servers"); do
  read -r pid url < <(start_server "$i")
  pids+=("$pid")
  urls+=("$url")
  echo "rss_idle_$i=$(memory "$pid" VmRSS)" >>"$figures"
done

# Submissions: the recordings dealt round the servers, eight clients at once.
ls "$recordings" | awk -v n="$servers" '{ print (NR - 1) % n, $0 }' >"$log_dir/deal"
echo "\$ bench/hall-submit.py < (URL RECORDING lines)" >&2
start=$(date +%s%N)
while read -r which file; do
  echo "${urls[$which]}api/v1/runs" "$recordings/$file"
done <"$log_dir/deal" | "$(dirname "$0")/hall-submit.py" >"$log_dir/codes"
end=$(date +%s%N)
echo "submit_wall_ns=$((end - start))" >>"$figures"
echo "submit_201=$(grep -c '^201$' "$log_dir/codes" || true)" >>"$figures"
echo "submit_sent=$(wc -l <"$log_dir/codes")" >>"$figures"
echo "submit_codes=$(sort "$log_dir/codes" | uniq -c | awk '{ printf "%s%s x%s", s, $2, $1; s = ", " }')" \
  >>"$figures"

# A million runs of one ranked game each, over the last year, at a few paces,
# numbered after the runs there are.
fill_sqlite() {
  shown sqlite3 "$db" <<SQL
PRAGMA synchronous = OFF;
BEGIN;
CREATE TEMP TABLE n AS WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < $runs)
  SELECT i, (SELECT coalesce(max(id), 0) FROM runs) + i AS id,
         CASE i % 10 WHEN 0 THEN 50 WHEN 1 THEN 75 ELSE 100 END AS pace,
         strftime('%s', 'now') - (i * 31536 / 1000) AS received FROM c;
INSERT INTO runs (id, digest, version, pace, received, recording)
  SELECT id, printf('%064x', i), '1.0.0', pace, received, 'wait intro' FROM n;
INSERT INTO games (run_id, game_index, score, level, name, virtual_us, digest)
  SELECT id, 0, (i * 7919) % 100000, 1 + i % 17, 'P' || i, 60000000, printf('g%063x', i) FROM n;
INSERT INTO ranked_games (game_digest, run_id, pace, score, level, name, received)
  SELECT printf('g%063x', i), id, pace, (i * 7919) % 100000, 1 + i % 17, 'P' || i, received FROM n;
COMMIT;
ANALYZE;
SQL
}

fill_postgres() {
  shown psql -q -o /dev/null -v ON_ERROR_STOP=1 "$db" <<SQL
BEGIN;
CREATE TEMP TABLE n AS SELECT i, (SELECT coalesce(max(id), 0) FROM runs) + i AS id,
  CASE i % 10 WHEN 0 THEN 50 WHEN 1 THEN 75 ELSE 100 END AS pace,
  extract(epoch FROM now())::bigint - (i::bigint * 31536 / 1000) AS received
  FROM generate_series(1, $runs) AS i;
INSERT INTO runs (id, digest, version, pace, received, recording)
  SELECT id, lpad(to_hex(i), 64, '0'), '1.0.0', pace, received, 'wait intro' FROM n;
INSERT INTO games (run_id, game_index, score, level, name, virtual_us, digest)
  SELECT id, 0, (i::bigint * 7919) % 100000, 1 + i % 17, 'P' || i, 60000000,
         'g' || lpad(to_hex(i), 63, '0') FROM n;
INSERT INTO ranked_games (game_digest, run_id, pace, score, level, name, received)
  SELECT 'g' || lpad(to_hex(i), 63, '0'), id, pace, (i::bigint * 7919) % 100000, 1 + i % 17,
         'P' || i, received FROM n;
SELECT setval(pg_get_serial_sequence('runs', 'id'), max(id)) FROM runs;
SELECT setval(pg_get_serial_sequence('ranked_games', 'id'), max(id)) FROM ranked_games;
COMMIT;
ANALYZE;
SQL
}

echo "== filling" >&2
start=$(date +%s%N)
case "$db" in
  postgres://* | postgresql://*) fill_postgres ;;
  *) fill_sqlite ;;
esac
end=$(date +%s%N)
echo "fill_wall_ns=$((end - start))" >>"$figures"
# Let every server see the new runs before it is timed.
for url in "${urls[@]}"; do
  sleep 0.1
  curl -s -o /dev/null -o /dev/null "${url}api/v1/board" "$url"
done

# wrk on every server at once; figures summed over them, p99 the worst.
read_board() {
  local name="$1" path="$2"
  local i=0
  for url in "${urls[@]}"; do
    echo "\$ wrk -t2 -c32 -d10s --latency ${url%/}$path" >&2
    wrk -t2 -c32 -d10s --latency "${url%/}$path" >"$log_dir/wrk$i" &
    pids+=($!)
    i=$((i + 1))
  done
  wait "${pids[@]:$servers}"
  pids=("${pids[@]:0:$servers}")
  cat "$log_dir"/wrk* | awk -v name="$name" '
    $1 == "Requests/sec:" { rate += $2 }
    $1 == "99%" { v = $2; ms = v ~ /ms$/ ? v + 0 : v ~ /us$/ ? v / 1000 : v * 1000; if (ms > p99) p99 = ms }
    /Non-2xx|Socket errors/ { errors = errors $0 "; " }
    END { printf "%s_rate=%.0f\n%s_p99=%.2f\n%s_errors=%s\n", name, rate, name, p99, name, errors }' \
    >>"$figures"
  rm -f "$log_dir"/wrk*
}
read_board json /api/v1/board
read_board html /

for i in $(seq "$servers"); do
  echo "rss_peak_$i=$(memory "${pids[$((i - 1))]}" VmHWM)" >>"$figures"
done
