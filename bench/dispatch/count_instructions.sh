#!/usr/bin/env bash
# Counts the server's instructions of a later Calcular of the dispatch bench, which the host's
# speed does not move:
#
#   count_instructions.sh CLUSTER_DIR [DB]      DB defaults to bench_dispatch
#
# 1. runs bench_dispatch briefly with every statement logged, and takes from the server log the
#    requests of its last Calcular with their arguments;
# 2. stops the cluster, replays those requests, prepared, twelve rounds in a single-user server
#    under callgrind (one dump a request), and starts the cluster again;
# 3. prints the instructions of each request and of the Calcular, the medians of the last six
#    rounds (the first five run on custom plans, as a session's first calls do).
# The counts hold the replay's own parsing and printing of each request (0.1-0.3 million a
# request). Needs valgrind; run from the work tree with the bench built (build/bench/dispatch).
set -euo pipefail

cluster=$(readlink -f "${1:?usage: count_instructions.sh CLUSTER_DIR [DB]}")
db=${2:-bench_dispatch}
tree=$(git rev-parse --show-toplevel)
work=$(mktemp -d /tmp/korv-contagem.XXXXXX)
chmod 777 "$work"   # the single-user server writes its counts here as the cluster's user
trap 'rm -rf "$work"' EXIT
bash "$tree/scripts/pgcluster.sh" start "$cluster"
eval "$(bash "$tree/scripts/pgcluster.sh" env "$cluster")"
log="$cluster/server.log"

inicio=$(wc -l < "$log")
psql -X -q -d postgres -c "alter database \"$db\" set log_min_duration_statement = 0"
PGDATABASE=$db QT_QPA_PLATFORM=offscreen "$tree/build/bench/dispatch/bench_dispatch" \
  --benchmark_filter=BM_CalcularNotaAereaOculta --benchmark_min_time=0.2 > /dev/null 2>&1 || true
psql -X -q -d postgres -c "alter database \"$db\" reset log_min_duration_statement"
tail -n +"$((inicio + 1))" "$log" > "$work/log"

python3 - "$work/log" > "$work/replay.sql" <<'PY'
import re, sys
linhas = open(sys.argv[1]).read().splitlines()
execs = []
for i, linha in enumerate(linhas):
    m = re.search(r'LOG:  duration: [\d.]+ ms  execute (\S+): (.*)$', linha)
    if not m:
        continue
    params = []
    if i + 1 < len(linhas) and 'DETAIL:  parameters: ' in linhas[i + 1]:
        detalhe = linhas[i + 1].split('DETAIL:  parameters: ', 1)[1]
        params = [p.group(2) for p in re.finditer(r"\$(\d+) = ('(?:[^']|'')*'|NULL)", detalhe)]
    execs.append((m.group(1), m.group(2), params))
# The last Calcular: the executes from the last place refresh on.
inicio = max(i for i, e in enumerate(execs) if 'stored_lugares_nd' in e[1])
calculo = execs[inicio:]
saida = ['set search_path to dbo, public', 'set datestyle to iso, ymd']
saida += [f'prepare r{k} as {texto}' for k, (_, texto, _) in enumerate(calculo)]
for _ in range(12):
    saida += [f'execute r{k}' + (f"({', '.join(p)})" if p else '') for k, (_, _, p) in enumerate(calculo)]
print(';\n\n'.join(saida) + ';\n\n')
PY
pedidos=$(grep -c '^prepare ' "$work/replay.sql")

bash "$tree/scripts/pgcluster.sh" stop "$cluster"
dados=$cluster/data
como=()
[ "$(id -u)" -eq 0 ] && como=(runuser -u korvelta-pg --)
"${como[@]}" valgrind --tool=callgrind --dump-after=CommitTransactionCommand \
  --callgrind-out-file="$work/cg.%p" /usr/lib/postgresql/15/bin/postgres --single -j -D "$dados" "$db" \
  < "$work/replay.sql" > "$work/saida" 2> "$work/erros" || true
bash "$tree/scripts/pgcluster.sh" start "$cluster"
if grep -q 'ERROR' "$work/saida"; then grep 'ERROR' "$work/saida" | head -3; exit 1; fi

python3 - "$work" "$pedidos" <<'PY'
import glob, re, sys
pasta, pedidos = sys.argv[1], int(sys.argv[2])
def parte(nome):
    m = re.search(r'\.(\d+)$', nome)
    return int(m.group(1)) if m else 0
totais = []
for nome in sorted(glob.glob(pasta + '/cg.*.*'), key=parte):
    for linha in open(nome):
        if linha.startswith(('summary:', 'totals:')):
            totais.append(int(linha.split()[1]))
            break
# dumps: the start, the two settings, the prepares, then twelve rounds of the requests
rodadas = totais[3 + pedidos:3 + pedidos + 12 * pedidos]
medianas = [sorted(rodadas[r * pedidos + k] for r in range(6, 12))[3] for k in range(pedidos)]
print('instructions per request:', ' '.join(f'{m / 1e6:.2f}M' for m in medianas))
print(f'instructions per later Calcular: {sum(medianas) / 1e6:.2f} million')
PY
