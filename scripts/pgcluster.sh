#!/usr/bin/env bash
# A private PostgreSQL 15 cluster in one folder, reached only through a Unix socket in that folder.
#
#   pgcluster.sh start DIR    create the cluster on first use, then start it (no-op when running)
#   pgcluster.sh stop DIR     stop it
#   pgcluster.sh status DIR   exit 0 when it runs
#   pgcluster.sh env DIR      print the libpq settings that reach it, as shell exports
#
# Run as root, the server runs as the unprivileged system user `korvelta-pg`. Set
# KORVELTA_PG_TCP_PORT to listen on localhost at that port as well.
set -euo pipefail

PGBIN=${PGBIN:-/usr/lib/postgresql/15/bin}
SUPERUSER=korvelta
OS_USER=korvelta-pg

usage() { echo "usage: $0 start|stop|status|env DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action=$1
mkdir -p "$2"
dir=$(cd "$2" && pwd)

# A socket path has at most 107 bytes, and when run as root the server user must be able to
# reach the folder: otherwise the cluster lives under /tmp and DIR becomes a link to it.
unreachable() {
  [ "$(id -u)" -eq 0 ] || return 1
  id "$OS_USER" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$OS_USER"
  ! runuser -u "$OS_USER" -- test -x "$1"
}
if [ ! -L "$2" ] && { [ ${#dir} -gt 80 ] || unreachable "$dir"; }; then
  real="/tmp/korvelta-pg-$(printf '%s' "$dir" | md5sum | cut -c1-12)"
  mkdir -p "$real"
  rmdir "$dir" 2>/dev/null || { echo "pgcluster: $dir is not usable and not empty" >&2; exit 1; }
  ln -s "$real" "$dir"
fi
[ -L "$dir" ] && dir=$(readlink -f "$dir")
data="$dir/data"
sock="$dir"

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$OS_USER" -- "$@"; else "$@"; fi
}

ensure_os_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  id "$OS_USER" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$OS_USER"
  chown "$OS_USER" "$dir"
}

init_cluster() {
  [ -f "$data/PG_VERSION" ] && return 0
  ensure_os_user
  as_owner "$PGBIN/initdb" -D "$data" -U "$SUPERUSER" --auth=trust --encoding=UTF8 \
    --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; exit 1; }
  local tcp="''"
  [ -n "${KORVELTA_PG_TCP_PORT:-}" ] && tcp="'localhost'"
  cat >>"$data/postgresql.conf" <<CONF
# korvelta private cluster
listen_addresses = $tcp
unix_socket_directories = '$sock'
unix_socket_permissions = 0700
port = ${KORVELTA_PG_TCP_PORT:-5432}
shared_preload_libraries = 'plpgsql_check'
max_connections = 200
fsync = off
synchronous_commit = off
full_page_writes = off
logging_collector = off
CONF
}

running() { as_owner "$PGBIN/pg_ctl" -D "$data" status >/dev/null 2>&1; }

case "$action" in
  start)
    init_cluster
    ensure_os_user
    if ! running; then
      rm -f "$data/postmaster.pid"
      as_owner "$PGBIN/pg_ctl" -D "$data" -l "$dir/server.log" -w -t 60 start >/dev/null ||
        { tail -20 "$dir/server.log" >&2; exit 1; }
    fi
    ;;
  stop)
    [ -f "$data/PG_VERSION" ] && running && as_owner "$PGBIN/pg_ctl" -D "$data" -m fast -w stop >/dev/null
    true
    ;;
  status) running ;;
  env)
    port=$(sed -n "s/^port = \([0-9]*\).*/\1/p" "$data/postgresql.conf" | tail -1)
    echo "export PGHOST='$sock' PGPORT='${port:-5432}' PGUSER='$SUPERUSER'"
    ;;
  *) usage ;;
esac
