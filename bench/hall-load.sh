#!/usr/bin/env bash
# One hall of fame under load, on loopback only:
#   bench/hall-load.sh SERVER DB SERVERS RECORDINGS_DIR FIGURES_FILE [MORE_DIR]
# starts SERVERS zizuvu-servers on the database DB (an SQLite file or a
# postgresql:// URL), submits every recording in RECORDINGS_DIR to them from
# eight clients at once (bench/hall-submit.py), fills the database with a
# million more runs (bench/hall-fill.sh), reads boards at random places and
# runs by id with wrk (one wrk per server, all at once), then a cached board
# while two clients submit the recordings in MORE_DIR, and writes the
# figures as name=value lines to FIGURES_FILE. Prints every command it runs.
set -euo pipefail
server="$1"
db="$2"
servers="$3"
recordings="$4"
figures="$5"
more="${6:-}"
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
done <"$log_dir/deal" | timeout 1200 "$(dirname "$0")/hall-submit.py" >"$log_dir/codes"
end=$(date +%s%N)
echo "submit_wall_ns=$((end - start))" >>"$figures"
echo "submit_201=$(grep -c '^201$' "$log_dir/codes" || true)" >>"$figures"
echo "submit_sent=$(wc -l <"$log_dir/codes")" >>"$figures"
echo "submit_codes=$(sort "$log_dir/codes" | uniq -c | awk '{ printf "%s%s x%s", s, $2, $1; s = ", " }')" \
  >>"$figures"

# A million runs more, and a session of 2,000 games, straight into the
# schema the servers made.
bench="$(dirname "$0")"
echo "== filling" >&2
start=$(date +%s%N)
echo "\$ bench/hall-fill.sh $db $runs" >&2
long_run=$(timeout 1200 "$bench/hall-fill.sh" "$db" "$runs" | tail -n 1)
end=$(date +%s%N)
echo "fill_wall_ns=$((end - start))" >>"$figures"
# Let every server see the new runs before it is timed.
for url in "${urls[@]}"; do
  sleep 0.1
  curl -s -o /dev/null -o /dev/null "${url}api/v1/board" "$url"
done

# wrk on every server at once, WRK_ARGS before the URL and after it; figures
# summed over them, p99 the worst.
wrk_all() {
  local name="$1" path="$2"
  shift 2
  local i=0 first=${#pids[@]}
  for url in "${urls[@]}"; do
    echo "\$ wrk $* ${url%/}$path ${WRK_AFTER:-}" >&2
    # shellcheck disable=SC2086
    wrk "$@" "${url%/}$path" ${WRK_AFTER:-} >"$log_dir/wrk$i" &
    pids+=($!)
    i=$((i + 1))
  done
  wait "${pids[@]:$first}"
  pids=("${pids[@]:0:$first}")
  cat "$log_dir"/wrk* | awk -v name="$name" '
    $1 == "Requests/sec:" { rate += $2 }
    $1 == "99%" { v = $2; ms = v ~ /ms$/ ? v + 0 : v ~ /us$/ ? v / 1000 : v * 1000; if (ms > p99) p99 = ms }
    /Non-2xx|Socket errors/ { errors = errors $0 "; " }
    END { printf "%s_rate=%.0f\n%s_p99=%.2f\n%s_errors=%s\n", name, rate, name, p99, name, errors }' \
    >>"$figures"
  rm -f "$log_dir"/wrk*
}

# Boards no cache holds: every period, random paces and offsets.
shown "$bench/hall-paths.py" boards "${urls[0]}" 300000 >"$log_dir/boards"
WRK_AFTER="-- $log_dir/boards" wrk_all uncached / -t2 -c16 -d10s --latency -s "$bench/hall-paths.lua"
# Runs by id, and the session of 2,000 games, JSON and page.
shown "$bench/hall-paths.py" runs 1 "$long_run" 300000 >"$log_dir/runs"
WRK_AFTER="-- $log_dir/runs" wrk_all run_by_id / -t2 -c16 -d10s --latency -s "$bench/hall-paths.lua"
wrk_all long_json "/api/v1/runs/$long_run" -t1 -c2 -d5s --latency
wrk_all long_page "/runs/$long_run" -t1 -c2 -d5s --latency

# A board read from the cache while two clients submit recordings.
if [ -n "$more" ]; then
  ls "$more" | awk -v n="$servers" '{ print (NR - 1) % n, $0 }' >"$log_dir/deal-more"
  echo "\$ bench/hall-submit.py 2 < (URL RECORDING lines) &" >&2
  while read -r which file; do
    echo "${urls[$which]}api/v1/runs" "$more/$file"
  done <"$log_dir/deal-more" | timeout 60 "$bench/hall-submit.py" 2 >"$log_dir/codes-more" &
  submitter=$!
  wrk_all cached /api/v1/board -t2 -c16 -d10s --latency
  kill "$submitter" 2>/dev/null || true
  wait "$submitter" 2>/dev/null || true
  echo "cached_submitted=$(grep -c '^20[01]$' "$log_dir/codes-more" || true)" >>"$figures"
fi

for i in $(seq "$servers"); do
  echo "rss_peak_$i=$(memory "${pids[$((i - 1))]}" VmHWM)" >>"$figures"
done
