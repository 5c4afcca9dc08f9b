#!/usr/bin/env bash
# Fuzzes the workbook readers with libFuzzer for a set time each (the test suite only replays a
# fixed corpus). Needs a clang build folder (the fuzz target is built only with clang).
#
#   scripts/fuzz.sh [--segundos N] [--build DIR] [xlsx|ods|xls|csv ...]
#
# Each reader starts from the workbooks of tests/planilhas/fixtures and tests/fuzz/corpus; what
# it finds new is kept in build/fuzz-corpus/<reader>, and a crashing input is written to
# build/fuzz-crashes/<reader>/ (copy it into tests/fuzz/corpus once the fault is mended, so that
# every build replays it).
set -euo pipefail

segundos=300
build=build
leitores=()
while [ $# -gt 0 ]; do
  case "$1" in
    --segundos) segundos=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    xlsx|ods|xls|csv) leitores+=("$1"); shift ;;
    *) echo "usage: $0 [--segundos N] [--build DIR] [xlsx|ods|xls|csv ...]" >&2; exit 2 ;;
  esac
done
[ ${#leitores[@]} -gt 0 ] || leitores=(xlsx ods xls csv)

raiz=$(cd "$(dirname "$0")/.." && pwd)
cmake --build "$raiz/$build" -j3 --target fuzz_planilhas
alvo="$raiz/$build/tests/fuzz/fuzz_planilhas"
[ -x "$alvo" ] || { echo "fuzz.sh: $alvo was not built (configure the build folder with clang)" >&2; exit 2; }

falhou=0
for leitor in "${leitores[@]}"; do
  corpus="$raiz/$build/fuzz-corpus/$leitor"
  falhas="$raiz/$build/fuzz-crashes/$leitor"
  mkdir -p "$corpus" "$falhas"
  echo "== $leitor: $segundos s"
  KORVELTA_FUZZ_FORMATO=$leitor "$alvo" -max_total_time="$segundos" -rss_limit_mb=2048 -timeout=10 \
    -artifact_prefix="$falhas/" "$corpus" "$raiz/tests/fuzz/corpus" "$raiz/tests/planilhas/fixtures" \
    || falhou=1
done
exit $falhou
