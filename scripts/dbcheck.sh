#!/usr/bin/env bash
# Runs plpgsql_check over every PL/pgSQL function of our schemas in database DBNAME and fails
# when any of them reports an error. The session first runs database/check_prelude.sql, which
# creates the session temporary tables that the functions use.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DBNAME" >&2; exit 2; }
db=$1
root=$(cd "$(dirname "$0")/../database" && pwd)

report=$(psql -X -q -v ON_ERROR_STOP=1 -d "$db" -At -F ' | ' \
  -f "$root/check_prelude.sql" -f "$(dirname "$0")/plpgsql_check.sql")
[ -n "$report" ] && printf '%s\n' "$report"
errors=$(printf '%s\n' "$report" | grep -c '| error |' || true)
if [ "$errors" -gt 0 ]; then
  echo "dbcheck: $errors error(s) reported by plpgsql_check" >&2
  exit 1
fi
echo "dbcheck: all functions pass plpgsql_check"
