#!/usr/bin/env bash
# What a large recording costs to load and replay:
#   bench/verify_memory.sh [PROGRAM] [MIB]
# records a minute of attract mode with PROGRAM (default
# build/zizuvu-headless), pads it with MIB MiB (default 16) of `key a` lines
# before its end, and shows the peak memory and the time of `--verify` on it
# and of `--headless --keys` on the same file.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="$(realpath "${1:-$here/build/zizuvu-headless}")"
mib="${2:-16}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
cp "$here/data/HIGH.DAT" HIGH.DAT
printf 'wait intro\nkey Space\nsleep 60000\nquit\n' >attract.keys
"$program" --headless --seed 1 --keys attract.keys --record short.rec

# The start lines and keys, then the padding, then the end lines.
lines=$((mib * 1024 * 1024 / 6))
{
  grep -v '^# \(score\|time-us\|digest\) ' short.rec | grep -v '^quit$'
  awk -v n="$lines" 'BEGIN { for (i = 0; i < n; ++i) print "key a" }'
  printf 'quit\n'
  grep '^# \(score\|time-us\|digest\) ' short.rec
} >big.rec
echo "== a recording of $(stat -c %s big.rec) bytes ($lines key lines)"

measure() {
  local what="$1"
  shift
  /usr/bin/time -v -o time.txt "$@" >out.txt 2>err.txt || true
  awk -v what="$what" -F': ' '
    /Maximum resident set size/ { rss = $2 }
    /Elapsed \(wall clock\)/ { wall = $2 }
    /User time/ { user = $2 }
    /System time/ { sys = $2 }
    /Exit status/ { code = $2 }
    END {
      printf "%-8s peak %.1f MB, %s s user, %s s system, %s wall, exit code %s\n",
             what, rss / 1024, user, sys, wall, code
    }
  ' time.txt
  head -c 300 out.txt
  head -c 300 err.txt
}
measure verify "$program" --verify big.rec
measure keys "$program" --headless --seed 1 --keys big.rec --max-seconds 70
