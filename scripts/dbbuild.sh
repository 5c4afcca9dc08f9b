#!/usr/bin/env bash
# Creates database DBNAME from the SQL files of database/, in a fixed order:
#   for each phase (schemas, types, tables, views, functions), every area listed in
#   database/areas, in that order: database/<area>/<phase>.sql, then database/<area>/<phase>/*.sql;
#   then database/seed/*.sql; last, database/roles.sql, which makes the owner role (KORVELTA_DB_OWNER,
#   default korvelta_owner) the owner of every object and gives the program's role
#   (KORVELTA_DB_APP, default korvelta_app) its rights. Both roles are created when missing.
# Everything runs in one transaction; a broken statement stops the build with its file and line,
# and the half-built database is dropped. Connection settings come from the libpq environment.
#
#   dbbuild.sh [--replace] DBNAME
set -euo pipefail

replace=0
if [ "${1:-}" = "--replace" ]; then replace=1; shift; fi
[ $# -eq 1 ] || { echo "usage: $0 [--replace] DBNAME" >&2; exit 2; }
db=$1
root=$(cd "$(dirname "$0")/../database" && pwd)

psql_admin() { psql -X -q -v ON_ERROR_STOP=1 -d postgres "$@"; }

exists=$(psql_admin -Atc "select 1 from pg_database where datname = '$db'")
if [ -n "$exists" ]; then
  if [ $replace -eq 0 ]; then echo "dbbuild: database $db exists already" >&2; exit 1; fi
  psql_admin -c "update pg_database set datistemplate = false where datname = '$db'" \
             -c "drop database \"$db\" with (force)"
fi

master=$(mktemp)
trap 'rm -f "$master"' EXIT
{
  echo "\\set ON_ERROR_STOP on"
  echo "set client_min_messages = warning;"
  for phase in schemas types tables views functions; do
    while read -r area; do
      case "$area" in ''|\#*) continue ;; esac
      [ -f "$root/$area/$phase.sql" ] && echo "\\i '$root/$area/$phase.sql'"
      if [ -d "$root/$area/$phase" ]; then
        find "$root/$area/$phase" -maxdepth 1 -name '*.sql' | LC_ALL=C sort | sed "s/.*/\\\\i '&'/"
      fi
    done <"$root/areas"
  done
  find "$root/seed" -maxdepth 1 -name '*.sql' | LC_ALL=C sort | sed "s/.*/\\\\i '&'/"
  echo "\\set dono '${KORVELTA_DB_OWNER:-korvelta_owner}'"
  echo "\\set aplicacao '${KORVELTA_DB_APP:-korvelta_app}'"
  echo "\\i '$root/roles.sql'"
} >"$master"

# What the statements print (the results of the seed's selects) goes to a log, not the terminal;
# errors still reach it.
log=${KORVELTA_DBBUILD_LOG:-${TMPDIR:-/tmp}/korvelta-dbbuild-$db.log}
# The database collates by code point whatever the server's default locale: the notes' queries find
# a CNPJ root as a range of the whole number (dbo.cnpj_da_raiz), which holds only in that order.
psql_admin -c "create database \"$db\" encoding 'UTF8' locale 'C.UTF-8' template template0"
if ! psql -X -q -d "$db" -1 -f "$master" >"$log"; then
  psql_admin -c "drop database \"$db\" with (force)" >/dev/null 2>&1 || true
  echo "dbbuild: the database build failed (file and line above; its output in $log)" >&2
  exit 1
fi
