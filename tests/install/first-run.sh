#!/usr/bin/env bash
# A first run of the package as a new player makes it: the package installed
# with apt on a clean Debian root, a fresh user who starts the game from its
# menu entry (so in the directory /) on an Xvfb display. The player answers
# the intro, waits for the title, takes a screenshot with F12 and quits with
# Ctrl+Q; then the home directory must hold the player's own high-score table
# and the screenshot. The screens are left in OUT for a person to look at.
#
# Needs root and the network (mmdebstrap); it is not part of ctest.
#   tests/install/first-run.sh zizuvu_1.0.0_amd64.deb [OUT]
# CLEAN_ROOT=DIR reuses a root made earlier by `mmdebstrap --variant=minbase
# bookworm DIR` (it is copied, never changed).
set -euo pipefail

deb=$(realpath "$1")
out=$(realpath -m "${2:-first-run}")
display=:${DISPLAY_NUMBER:-87}
mkdir -p "$out"
root=$(mktemp -d /tmp/zizuvu-first-run.XXXXXX)
xvfb=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  for m in tmp/.X11-unix dev/pts dev sys proc; do umount -l "$root/$m" 2>/dev/null || true; done
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT

step() { echo "== $*"; }
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

step "a clean Debian root"
if [ -n "${CLEAN_ROOT:-}" ]; then
  cp -a "$CLEAN_ROOT/." "$root/"
else
  mmdebstrap --variant=minbase bookworm "$root" >/dev/null
fi
for m in proc sys dev dev/pts tmp/.X11-unix; do
  mkdir -p "$root/$m" "/$m"
  mount --bind "/$m" "$root/$m"
done

step "the package installed with apt"
cp "$deb" "$root/tmp/"
{
  chroot "$root" apt-get -q update &&
    chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get -q -y install "/tmp/$(basename "$deb")"
} >"$out/apt.log" 2>&1 || fail "apt-get install (see $out/apt.log)"
chroot "$root" useradd -m player

command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/zizuvu.desktop")
[ -n "$command" ] || fail "the menu entry has no Exec line"
step "started from the menu as a new user: $command"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
chroot --userspec=player:player "$root" env -i HOME=/home/player USER=player PATH=/usr/bin:/bin \
  DISPLAY="$display" SDL_AUDIODRIVER=dummy sh -c "cd / && exec $command" \
  >"$out/game.log" 2>&1 &
game=$!

export DISPLAY=$display
window=$(timeout 20 xdotool search --sync --name ZIZUVU | head -n 1) || fail "no window"
shot() {
  sleep "$2"
  import -window root "$out/$1.png"
  echo "   $out/$1.png"
}
key() {
  xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
  xdotool key --window "$window" "$@"
}
shot intro 1
key Return
shot title 3
key F12
shot screenshot-notice 1
key ctrl+q
status=0
timeout 20 tail --pid="$game" -f /dev/null || fail "the game did not end on Ctrl+Q"
wait "$game" || status=$?

step "what the player's home holds"
home=$root/home/player
find "$home" -type f -printf '   %P %s bytes\n' | sort
echo "   standard error:" && sed 's/^/     /' "$out/game.log"
[ "$status" = 0 ] || fail "exit code $status"
cmp -s "$home/.local/share/zizuvu/HIGH.DAT" "$root/usr/share/games/zizuvu/HIGH.DAT" ||
  cmp -s "$home/.local/share/zizuvu/HIGH.DAT" "$root/usr/share/zizuvu/HIGH.DAT" ||
  fail "no copy of the installed table in the data directory"
# F12 from / goes to ~/Pictures, or to the data directory where a fresh
# user has no ~/Pictures yet.
picture=$(find "$home/Pictures" "$home/.local/share/zizuvu" -name '*.png' 2>/dev/null | head -n 1 || true)
[ -n "$picture" ] || fail "F12 saved no screenshot in ~/Pictures or the data directory"
cp "$picture" "$out/f12.png"
echo "PASS: first run from the menu; screens in $out"
