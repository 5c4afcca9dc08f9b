#!/usr/bin/env bash
# The run command: set-up if needed, build, start the private database cluster, create the demo
# database on first use (kept between runs) and start the program against it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
build=${KORVELTA_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target korvelta

if [ "$(id -u)" -eq 0 ]; then
  cluster=${KORVELTA_PGCLUSTER:-/var/lib/korvelta/pgcluster}
else
  cluster=${KORVELTA_PGCLUSTER:-${XDG_DATA_HOME:-$HOME/.local/share}/korvelta/pgcluster}
fi
bash scripts/pgcluster.sh start "$cluster"
eval "$(bash scripts/pgcluster.sh env "$cluster")"
export PGDATABASE=${KORVELTA_DEMO_DB:-korvelta}
if [ -z "$(psql -X -d postgres -Atc "select 1 from pg_database where datname = '$PGDATABASE'")" ]; then
  echo "Creating the demo database $PGDATABASE..."
  bash scripts/dbbuild.sh "$PGDATABASE"
fi
exec "$build/app/korvelta" "$@"
