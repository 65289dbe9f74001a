#!/usr/bin/env bash
# Builds and runs the benchmarks (not part of CI). Arguments go to every benchmark (the first one is the
# number of addresses of the generated files; each benchmark has its own default).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
# bench_speicher is left out: it loops the window for as long as it is asked (see its header).
for name in bench_report bench_aktionen bench_alle bench_print bench_adressen bench_wiedervorlage bench_ansprech bench_dubletten bench_dubletten_dateien bench_calendar bench_fields bench_calendar_tag bench_calendar_aufgaben bench_calendar_bereinigen bench_sync bench_mail bench_wartung_sicherung bench_wartung_reorg bench_exchange_import bench_exchange_uebergabe bench_zweiplatz; do
  b="${BUILD_DIR:-$here/build}/bench/$name"
  [ -x "$b" ] || { echo "missing $b" >&2; exit 1; }
  echo "== $name"
  "$b" "$@"
done
