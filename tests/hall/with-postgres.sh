#!/bin/sh
# with-postgres.sh COMMAND [ARGS...]
# Runs COMMAND beside a PostgreSQL cluster of its own, made for it in a
# temporary directory and reached only through a unix socket there, with
# ZIZUVU_TEST_PG set to its URL; the cluster is stopped and the directory
# removed afterwards, however COMMAND ends. Exits with COMMAND's status.
set -eu

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
if [ -z "$bin" ]; then
  echo "with-postgres.sh: no PostgreSQL server under /usr/lib/postgresql" >&2
  exit 1
fi
# The socket lives in a directory of our own, so any port number is free.
port=5432
dir=$(mktemp -d)

# initdb refuses to run as root: the cluster then belongs to postgres.
as_owner() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" = 0 ] && chown postgres "$dir"

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

as_owner "$bin/initdb" -D "$dir/data" -A trust -U test >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log" >&2
  exit 1
}
as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
  -o "-k $dir -c listen_addresses='' -p $port -c fsync=off" start >/dev/null || {
  cat "$dir/log" >&2
  exit 1
}

export ZIZUVU_TEST_PG="postgresql://test@/postgres?host=$dir&port=$port"
status=0
"$@" || status=$?
exit $status
