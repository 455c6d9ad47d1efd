#!/bin/sh
# The packaged hall of fame starts under its own unit on a clean Debian 12:
# builds the architecture's packages into build-deb-arch/ (or takes
# zizuvu-server_*.deb from DEBS, as `make deb` leaves them), makes a bookworm root with mmdebstrap (or reuses ROOT), installs the
# server there, boots the root's own systemd with systemd-nspawn (a network of
# its own), starts zizuvu-server, submits a recording made by BUILD's game and
# reads the board. Every step has a time limit; needs root, mmdebstrap and
# systemd-container.
#   [ROOT=DIR] [DEBS=DIR] [BUILD=build] tests/install/unit-in-nspawn.sh
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${BUILD:-$here/build}" && pwd)
work=$(mktemp -d /var/tmp/zizuvu-nspawn-XXXXXX)
root=${ROOT:-$work/root}
machine=zizuvu-test-$$
nspawn_pid=
say() { echo "unit-in-nspawn: $*"; }
cleanup() {
  if [ -n "$nspawn_pid" ]; then kill "$nspawn_pid" 2>/dev/null || true; wait "$nspawn_pid" 2>/dev/null || true; fi
  if [ -z "${ROOT:-}" ]; then rm -rf "$root"; fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

if [ -z "${DEBS:-}" ]; then
  say "building the packages"
  DEBS=$here/build-deb-arch
  rm -rf "$DEBS" && mkdir -p "$DEBS/zizuvu"
  (cd "$here" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 cp --parents -t "$DEBS/zizuvu")
  (cd "$DEBS/zizuvu" && DEB_BUILD_OPTIONS="parallel=${JOBS:-4}" \
    timeout 1800 dpkg-buildpackage -us -uc -B >"$DEBS/build.log" 2>&1) ||
    { tail -30 "$DEBS/build.log"; exit 1; }
fi
deb=$(ls "$DEBS"/zizuvu-server_*.deb | head -n 1)

if [ ! -d "$root/etc" ]; then
  say "making a bookworm root"
  timeout 900 mmdebstrap --variant=minbase --include=systemd,dbus,curl bookworm "$root" \
    >"$work/mmdebstrap.log" 2>&1 || { tail -20 "$work/mmdebstrap.log"; exit 1; }
fi
cp "$deb" "$root/tmp/zizuvu-server.deb"
say "installing $(basename "$deb")"
timeout 600 chroot "$root" sh -c 'apt-get update -qq && \
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/zizuvu-server.deb' \
  >"$work/install.log" 2>&1 || { tail -20 "$work/install.log"; exit 1; }

say "booting the root's systemd"
timeout 600 systemd-nspawn --boot --register=no --keep-unit --private-network \
  --console=pipe --machine="$machine" -D "$root" </dev/null >"$work/boot.log" 2>&1 &
nspawn_pid=$!
# timeout, then systemd-nspawn, then the root's own systemd.
init=
for _ in $(seq 1 200); do
  nspawn=$(pgrep -P "$nspawn_pid" -x systemd-nspawn || true)
  [ -n "$nspawn" ] && init=$(pgrep -P "$nspawn" -x systemd || true)
  [ -n "$init" ] && break
  sleep 0.1
done
[ -n "$init" ] || { cat "$work/boot.log"; exit 1; }
inside() { limit=$1; shift; timeout "$limit" nsenter -t "$init" -a "$@"; }
inside 60 systemctl is-system-running --wait >/dev/null || true

say "systemctl start zizuvu-server"
inside 60 systemctl start zizuvu-server
for _ in $(seq 1 100); do
  inside 5 curl -fsS http://127.0.0.1:8080/api/v1/health >/dev/null 2>&1 && break
  sleep 0.2
done
inside 10 systemctl status --no-pager zizuvu-server | head -n 12

# A game that beats a low table, as the hall's own tests play it.
entry() { printf '\003Old'; head -c 17 /dev/zero; printf '\377\377\377\377'; }
mkdir -p "$work/game"
for _ in 1 2 3 4 5 6 7 8 9 10; do entry; done >"$work/game/HIGH.DAT"
printf 'wait intro\nkey Space\nwait title\nkey Space\nwait serve\nkey Right Right\nwait lost 3\nwait name\ntext "NSPAWN"\nkey Enter\nwait saved\nwait title\n' \
  >"$work/game/script.keys"
(cd "$work/game" && timeout 60 "$build/zizuvu" --headless --seed 5 --keys script.keys --record run.keys)
cp "$work/game/run.keys" "$root/root/run.keys"
rm -f "$root/root/answer.json"

say "submitting a recording"
inside 60 curl -sS -o /root/answer.json -w '%{http_code}\n' --data-binary @/root/run.keys \
  -H 'Content-Type: text/plain' http://127.0.0.1:8080/api/v1/runs | tee "$work/status"
cat "$root/root/answer.json"; echo
say "reading the board"
inside 30 curl -fsS http://127.0.0.1:8080/api/v1/board >"$work/board.json"
cat "$work/board.json"; echo
inside 10 journalctl -u zizuvu-server --no-pager | tail -n 8
inside 10 systemctl show -p NRestarts -p ActiveState zizuvu-server

# 200 when a reused ROOT has the run already.
grep -Eq '^20[01]$' "$work/status" && grep -q NSPAWN "$work/board.json" &&
  [ "$(inside 10 systemctl show -p NRestarts --value zizuvu-server)" = 0 ] &&
  say "ok: the unit started, took the run and ranks it" ||
  { say "FAILED"; exit 1; }
