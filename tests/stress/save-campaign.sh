#!/usr/bin/env bash
# Kills headless games while they save their high score, round after round,
# and runs three games that save at the same time, trial after trial; after
# each, HIGH.DAT must be a whole table (the old one or the old one with the
# new entry) and hold every score a game reported saved. Half the rounds and
# trials run in a directory no new file can be made in, where the table is
# rewritten in place. Prints its figures; exits 1 when a table was lost or
# damaged.
#
# Usage: tests/stress/save-campaign.sh [BUILD_DIR] [ROUNDS] [TRIALS]
# Not part of ctest: it takes minutes. MAX_SECONDS (default 300) bounds it.
set -euo pipefail

build=${1:-build}
rounds=${2:-500}
trials=${3:-30}
game=$(realpath "$build/zizuvu-headless")
deadline=$((SECONDS + ${MAX_SECONDS:-300}))
# On the build's disk rather than in memory, so that a save's flushes take
# real time and the kills can land inside them.
scratch=$(mktemp -d "$(realpath "$build")/save-campaign-XXXXXX")

lock_dir() {  # no new file in $1; root needs the immutable flag for that
  if [ "$(id -u)" = 0 ]; then chattr +i "$1"; else chmod 555 "$1"; fi
}
unlock_dir() {
  if [ "$(id -u)" = 0 ]; then chattr -i "$1" 2> /dev/null || true; else chmod 755 "$1"; fi
}
cleanup() {
  for dir in "$scratch"/*/; do [ -d "$dir" ] && unlock_dir "$dir"; done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Ten records "Old" with a score of -1: any score enters, at the top.
for _ in 1 2 3 4 5 6 7 8 9 10; do
  printf '\003Old\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000\377\377\377\377'
done > "$scratch/low.dat"

keys() {  # a game that loses its three balls and enters the name $1
  printf 'wait intro\nkey Space\nwait title\nkey Space\nwait lost 3\nwait name\n'
  printf 'text "%s"\nkey Enter\nwait saved\nquit\n' "$1"
}

# A fresh directory $1 with the low table and the keys for name $2; made
# read-only for new files when $3 is "in-place".
prepare() {
  mkdir "$1"
  cp "$scratch/low.dat" "$1/HIGH.DAT"
  chmod 666 "$1/HIGH.DAT"
  keys "$2" > "$1/keys.txt"
  if [ "$3" = in-place ]; then lock_dir "$1"; fi
}

# The name in record $2 (0-based) of table $1.
name_at() {
  local length
  length=$(od -An -tu1 -j $(($2 * 25)) -N1 "$1" | tr -d ' ')
  if [ "$length" -gt 20 ]; then echo "<bad length $length>"; return; fi
  dd if="$1" bs=1 skip=$(($2 * 25 + 1)) count="$length" status=none
}

# Whether records $2.. of table $1 are the low table's first ones.
rest_is_low() {
  cmp -s <(tail -c +$(($2 * 25 + 1)) "$1") <(head -c $(((10 - $2) * 25)) "$scratch/low.dat")
}

start=$(date +%s%N)
prepare "$scratch/calibrate" calibrate new-file
(cd "$scratch/calibrate" && "$game" --keys keys.txt --seed 1 > /dev/null)
run_ns=$(($(date +%s%N) - start))

aim_ns=$((run_ns * 8 / 10)) step_ns=$((run_ns / 40))
old=0 new=0 reported=0 lost=0 damaged=0 leftovers=0 done_rounds=0
for ((round = 1; round <= rounds && SECONDS < deadline; round++)); do
  way=new-file
  if ((round % 2 == 0)); then way=in-place; fi
  dir="$scratch/round"
  prepare "$dir" "R$round" "$way"
  # Every round plays the calibrated game; the kill comes at a moment that
  # homes in on its save (its last work): later after a kill before the save,
  # earlier after one past it or a run that ended first, with some jitter.
  if ((aim_ns < step_ns)); then aim_ns=$step_ns; fi
  delay_ns=$((aim_ns + $(shuf -i 0-$((2 * step_ns)) -n 1) - step_ns))
  (cd "$dir" && exec "$game" --keys keys.txt --seed 1) > /dev/null 2>&1 &
  pid=$!
  sleep "$((delay_ns / 1000000000)).$(printf '%09d' $((delay_ns % 1000000000)))"
  kill -9 "$pid" 2> /dev/null || true
  status=0
  wait "$pid" 2> /dev/null || status=$?
  table="$dir/HIGH.DAT"
  if [ "$status" = 0 ]; then reported=$((reported + 1)); fi
  if [ "$(stat -c %s "$table")" != 250 ]; then
    damaged=$((damaged + 1))
    echo "round $round ($way): HIGH.DAT is $(stat -c %s "$table") bytes"
  elif cmp -s "$table" "$scratch/low.dat"; then
    old=$((old + 1))
    aim_ns=$((aim_ns + step_ns))
    if [ "$status" = 0 ]; then
      lost=$((lost + 1))
      echo "round $round ($way): saved, yet the table is the old one"
    fi
  elif [ "$(name_at "$table" 0)" = "R$round" ] && rest_is_low "$table" 1; then
    new=$((new + 1))
    aim_ns=$((aim_ns - step_ns))
  else
    damaged=$((damaged + 1))
    echo "round $round ($way): the table is neither the old one nor the new one"
  fi
  unlock_dir "$dir"
  leftovers=$((leftovers + $(find "$dir" -mindepth 1 -not -name HIGH.DAT -not -name keys.txt | wc -l)))
  rm -rf "$dir"
  done_rounds=$round
done

together=0 merged_lost=0 failed_games=0 done_trials=0
for ((trial = 1; trial <= trials && SECONDS < deadline; trial++)); do
  way=new-file
  if ((trial % 2 == 0)); then way=in-place; fi
  dir="$scratch/trial"
  prepare "$dir" unused "$way"
  pids=()
  for who in A B C; do
    keys "$who$trial" > "$scratch/keys-$who.txt"
    # The same seed: the three games run alike and save at about the same time.
    (cd "$dir" && exec "$game" --keys "$scratch/keys-$who.txt" --seed "$trial") > /dev/null 2>&1 &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    if ! wait "$pid"; then failed_games=$((failed_games + 1)); fi
  done
  names=$(for i in 0 1 2; do name_at "$dir/HIGH.DAT" "$i"; echo; done | sort | tr '\n' ' ')
  if [ "$names" = "A$trial B$trial C$trial " ] && rest_is_low "$dir/HIGH.DAT" 3; then
    together=$((together + 1))
  else
    merged_lost=$((merged_lost + 1))
    echo "trial $trial ($way): the table holds $names"
  fi
  unlock_dir "$dir"
  rm -rf "$dir"
  done_trials=$trial
done

echo "a run takes $((run_ns / 1000000)) ms"
echo "kill rounds: $done_rounds (half in place): killed $((done_rounds - reported))" \
  "(leaving the old table $old, the new one $((new - reported))), reported saved $reported;" \
  "saved but lost $lost, damaged $damaged, files left beside the table $leftovers"
echo "concurrent trials: $done_trials of 3 games each (half in place): all three kept" \
  "$together, entries lost $merged_lost, games that failed $failed_games"
if ((lost + damaged + merged_lost + failed_games > 0)); then exit 1; fi
