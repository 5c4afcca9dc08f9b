#!/usr/bin/env bash
# The tests' database fixture.
#   test_database.sh setup DIR TEMPLATE     start the cluster in DIR, build TEMPLATE from database/
#   test_database.sh check DIR TEMPLATE     run plpgsql_check over a copy of TEMPLATE
#   test_database.sh teardown DIR TEMPLATE  stop the cluster
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 setup|check|teardown DIR TEMPLATE" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)
action=$1 dir=$2 template=$3

case "$action" in
  setup)
    "$here/pgcluster.sh" start "$dir"
    eval "$("$here/pgcluster.sh" env "$dir")"
    export PGDATABASE=postgres
    # Copies left behind by an interrupted earlier run.
    for db in $(psql -X -Atc "select datname from pg_database where datname like 'kt\_%'"); do
      psql -X -q -c "drop database if exists \"$db\" with (force)"
    done
    # Every test database copies the template's role dependencies and drops them again; the
    # shared catalogue keeps the dead rows across runs and grew by gigabytes a day.
    psql -X -q -c "vacuum (full) pg_catalog.pg_shdepend"
    "$here/dbbuild.sh" --replace "$template"
    psql -X -q -c "alter database \"$template\" with is_template true allow_connections false"
    ;;
  check)
    eval "$("$here/pgcluster.sh" env "$dir")"
    copy="kt_plpgsql_check_$$"
    psql -X -q -d postgres -c "create database \"$copy\" template \"$template\""
    trap 'psql -X -q -d postgres -c "drop database if exists \"$copy\" with (force)"' EXIT
    "$here/dbcheck.sh" "$copy"
    ;;
  teardown)
    "$here/pgcluster.sh" stop "$dir"
    ;;
  *) echo "unknown action $action" >&2; exit 2 ;;
esac
