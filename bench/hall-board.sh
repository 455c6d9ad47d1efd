#!/bin/sh
# Board reads a second and their latency: zizuvu-server on 127.0.0.1 with a
# database of its own, read by wrk over keep-alive connections.
#   bench/hall-board.sh [SERVER] [CONNECTIONS] [SECONDS]
set -eu
server=${1:-build/zizuvu-server}
connections=${2:-16}
seconds=${3:-10}
command -v wrk >/dev/null || { echo "wrk is needed (apt-get install wrk)"; exit 1; }
scratch=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$scratch"' EXIT
"$server" --listen 127.0.0.1:0 --db "$scratch/hall.sqlite" >"$scratch/out" 2>/dev/null &
pid=$!
for _ in $(seq 50); do grep -q listening "$scratch/out" && break; sleep 0.1; done
url=$(sed -n 's/.*listening on \(http[^ ]*\)/\1/p' "$scratch/out")
for path in "api/v1/board?limit=20" "?limit=20"; do
  echo "GET /$path"
  wrk -t1 -c"$connections" -d"${seconds}s" --latency "$url$path" |
    grep -E 'Requests/sec|^ +(50|90|99)%'
done
