#!/bin/sh
# The system calls zizuvu-replay makes, case by case, for keeping its
# allow-list (src/host/replay/SystemCallFilter.cpp) true: a game that saves a
# name, a claim the replay disproves, no recording, binary bytes, one too
# large, a report nobody can read (standard output closed, on a full device),
# and a replay killed part-way. Each runs under `strace -f` with a time
# limit; a line names the calls made once the replay has confined itself
# (after its seccomp filter, or landlock_restrict_self on a build without
# one), the last one every call seen in any case.
#   [GAME=zizuvu] bench/replay-syscalls.sh [BUILD_DIR]
# A call outside the list ends its case with "killed by SIGSYS", printed.
set -eu
build=$(cd "${1:-build}" && pwd)
replay=$build/zizuvu-replay
game=${GAME:-$build/zizuvu}
command -v strace >/dev/null || { echo "needs strace" >&2; exit 1; }
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT INT TERM

# A table every game beats, so that the game asks for a name and saves it.
entry() { printf '\003Old'; head -c 17 /dev/zero; printf '\377\377\377\377'; }
for _ in 1 2 3 4 5 6 7 8 9 10; do entry; done >"$work/HIGH.DAT"
cat >"$work/script.keys" <<'EOF'
wait intro
key Space
wait title
key Space
wait serve
key Right Right
wait lost 3
wait name
text "Al"
key Enter
wait saved
wait title
EOF
(cd "$work" && timeout 60 "$game" --headless --seed 7 --keys script.keys --record good.keys)
sed 's/^# score [0-9]*/# score 1/' "$work/good.keys" >"$work/claim.keys"
: >"$work/empty.keys"
printf '\177ELF\002\001\001' >"$work/binary.keys"
head -c 1048577 /dev/zero | tr '\0' a >"$work/large.keys"
# Many games' worth of keys: long enough to be killed before it ends.
{
  head -n 5 "$work/good.keys"
  awk 'BEGIN { for (t = 1; t < 30000; t++) printf "at %d000000\nkey Right\n", t }'
  echo "# score 0"
  echo "# time-us 30000000000"
  echo "# digest 0000000000000000"
} >"$work/long.keys"

trace() { # NAME INPUT [REDIRECT]
  name=$1
  mkdir -p "$work/$name.dir"
  (cd "$work/$name.dir" && eval "timeout ${3:-30} strace -f -o '$work/$name.trace' \
    '$replay' --replay-child <'$2' ${4:->/dev/null}" 2>"$work/$name.err") || true
  grep -h 'killed by' "$work/$name.trace" | sed "s/^/$name: /" || true
  marker='landlock_restrict_self\('
  filter='seccomp\(SECCOMP_SET_MODE_FILTER, [^,]*, \{len='
  grep -Eq "$filter" "$work/$name.trace" && marker=$filter
  calls=$(awk -v marker="$marker" 'confined && match($0, /^[0-9]+ +[a-z_0-9]+\(/) {
      split(substr($0, RSTART, RLENGTH - 1), f, " "); print f[2] }
    $0 ~ marker { confined = 1 }' "$work/$name.trace" | sort -u | tr '\n' ' ')
  echo "$name: $calls"
  echo "$calls" | tr ' ' '\n' >>"$work/all"
}
trace good "$work/good.keys"
trace claim "$work/claim.keys"
trace empty "$work/empty.keys"
trace binary "$work/binary.keys"
trace large "$work/large.keys"
trace closed-output "$work/good.keys" 30 '>&-'
trace full-device "$work/good.keys" 30 '>/dev/full'
trace killed "$work/long.keys" 2
echo "all: $(sort -u "$work/all" | grep . | tr '\n' ' ')"
