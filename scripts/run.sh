#!/usr/bin/env bash
# The run command: set-up if needed, build, start the private database cluster, create the demo
# database on first use (kept between runs) and start the program against it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KORVELTA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target korvelta korvelta-web

if [ "$(id -u)" -eq 0 ]; then
  cluster=${KORVELTA_PGCLUSTER:-/var/lib/korvelta/pgcluster}
else
  cluster=${KORVELTA_PGCLUSTER:-${XDG_DATA_HOME:-$HOME/.local/share}/korvelta/pgcluster}
fi
bash scripts/pgcluster.sh start "$cluster"
eval "$(bash scripts/pgcluster.sh env "$cluster")"
export PGDATABASE=${KORVELTA_DEMO_DB:-korvelta}
# The demo database remembers which definition (database/) it was built from; a newer checkout
# builds it again, since its tables and functions would no longer match the program.
definition=$(find database -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
built=$(psql -X -d postgres -Atc "select coalesce(shobj_description(oid, 'pg_database'), '-') from pg_database where datname = '$PGDATABASE'")
if [ "$built" != "$definition" ]; then
  if [ -n "$built" ]; then
    echo "The database definition changed: building the demo database $PGDATABASE again..."
  else
    echo "Creating the demo database $PGDATABASE..."
  fi
  bash scripts/dbbuild.sh --replace "$PGDATABASE"
  psql -X -q -d postgres -c "comment on database \"$PGDATABASE\" is '$definition'"
fi
web_port=${KORVELTA_WEB_PORTA:-8080}
export KORVELTA_WEB_SERVER=${KORVELTA_WEB_SERVER:-http://127.0.0.1:$web_port/}
# The demo's company groups reach the web pages after login through the stand-in started below,
# on whatever port this run gave it (a group pointed at another server is left alone).
psql -X -q -v ON_ERROR_STOP=1 -v web="$KORVELTA_WEB_SERVER" -d "$PGDATABASE" <<'SQL'
update dbo.configuracao
   set web_server = :'web', web_server_rep = :'web'
 where web_server ~ '^http://(localhost|127\.0\.0\.1)(:[0-9]+)?/$'
   and web_server is distinct from :'web';
SQL
# The stand-in of the web application on the start-up web address, for as long as the program
# runs. It is a server of its own, not a workstation: it keeps the cluster administrator's login
# (it issues the queued CT-e of every company group) and answers each page for the user and
# company group of the session it was given.
"$build/webapp/korvelta-web" --porta "$web_port" &
web_pid=$!
trap 'kill "$web_pid" 2>/dev/null || true' EXIT
# The program logs in as the application role, which owns nothing and cannot read password
# hashes; the build above ran as the cluster's administrator.
export PGUSER=${KORVELTA_DB_APP:-korvelta_app}
"$build/app/korvelta" "$@"
