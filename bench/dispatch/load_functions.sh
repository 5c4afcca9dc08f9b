#!/usr/bin/env bash
# Loads into an existing database (the dispatch bench's, filled once and kept) the functions of
# revision REV for the function files of database/ that differ between BASE and REV, so that two
# builds' server code can be timed alternately on the same volumes:
#
#   load_functions.sh REV [BASE]      BASE defaults to main; the libpq environment names the database
#
# Every function those files define, in either revision, is dropped first (all its overloads: a
# changed argument list or result type cannot be replaced), then REV's files are run with
# "create or replace". Types they create are kept when they exist already.
set -euo pipefail

rev=${1:?usage: load_functions.sh REV [BASE]}
base=${2:-main}
cd "$(git rev-parse --show-toplevel)"

files=$(git diff --name-only "$base" "$rev" -- database | grep -E '/functions(/|\.sql$)' || true)
[ -n "$files" ] || { echo "load_functions: no function file differs between $base and $rev"; exit 0; }

names=$(for f in $files; do
          for r in "$base" "$rev"; do git show "$r:$f" 2>/dev/null || true; done
        done | sed -nE 's/^create (or replace )?function ([a-z_]+)\.([a-z0-9_]+)\(.*/\2 \3/p' | sort -u)

{
  echo "set client_min_messages = warning;"
  while read -r schema name; do
    [ -n "$schema" ] || continue
    echo "do \$\$ declare f regprocedure; begin"
    echo "  for f in select p.oid::regprocedure from pg_proc p join pg_namespace n on n.oid = p.pronamespace"
    echo "            where n.nspname = '$schema' and p.proname = '$name' loop"
    echo "    execute 'drop function ' || f;"
    echo "  end loop; end \$\$;"
  done <<< "$names"
} | psql -X -q -v ON_ERROR_STOP=1 -f -

# Another function file of REV that defines one of those names (an overload of its own) is run
# again too: the drops above took its overloads as well.
others=$(while read -r schema name; do
           [ -n "$schema" ] || continue
           git grep -lE "^create (or replace )?function $schema\.$name\(" "$rev" -- 'database/*functions*' |
             sed "s/^$rev://"
         done <<< "$names" | sort -u)
files=$(printf '%s\n' $others $files | awk '!seen[$0]++')

for f in $files; do
  git show "$rev:$f" 2>/dev/null | sed -E 's/^create function/create or replace function/' |
    psql -X -q -v ON_ERROR_STOP=0 -f - 2>&1 | { grep -v 'already exists' || true; }
done
echo "load_functions: $(echo "$files" | wc -l) files of $rev loaded"
