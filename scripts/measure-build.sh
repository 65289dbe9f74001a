#!/usr/bin/env bash
# Measures what a build costs: wall time and CPU time (user + sys, from /usr/bin/time) of
#   program      a clean build of belvana and vennor, as ./run.sh builds them
#   tests        a clean ./test.sh: every target built, every test run
#   incremental  after a clean build of everything, the rebuild once a header of the data layer changed
# Each build starts in an empty folder without the compiler cache. Usage:
#   scripts/measure-build.sh [program|tests|incremental ...]   (default: all three)
# MEASURE_DIR names the scratch folder (default: a new one under /tmp); the results are printed
# and appended to $MEASURE_DIR/results.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
command -v /usr/bin/time >/dev/null || { apt-get install -y -qq time >/dev/null || sudo apt-get install -y -qq time; }
scratch=${MEASURE_DIR:-$(mktemp -d /tmp/belvana-measure.XXXXXX)}
mkdir -p "$scratch"
export CCACHE_DISABLE=1
results="$scratch/results.txt"

# measure NAME COMMAND...: runs the command and prints "NAME wall user sys cpu" in seconds.
measure() {
  local name=$1; shift
  local t="$scratch/$name.time"
  local status=ok
  /usr/bin/time -f '%e %U %S' -o "$t" "$@" >"$scratch/$name.log" 2>&1 || status="failed, see $scratch/$name.log"
  read -r wall user sys < <(tail -n 1 "$t")
  printf '%-12s wall %6.0f s   user %6.0f s   sys %6.0f s   cpu %6.0f s   %s\n' \
    "$name" "$wall" "$user" "$sys" "$(awk "BEGIN{print $user + $sys}")" "$status" | tee -a "$results"
}

fresh() { rm -rf "$1"; }

header=$here/src/platform/db/Database.h

for what in "${@:-program tests incremental}"; do
  for w in $what; do
    case $w in
      program)
        b="$scratch/build-program"; fresh "$b"
        # As ./run.sh builds: configure, then only the two programs.
        measure program bash -c "cmake -S '$here' -B '$b' -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
          cmake --build '$b' --parallel $(nproc) --target belvana vennor" ;;
      tests)
        b="$scratch/build-tests"; fresh "$b"
        measure tests env BUILD_DIR="$b" "$here/test.sh" ;;
      incremental)
        b="$scratch/build-tests"
        [ -f "$b/build.ninja" ] || { env BUILD_DIR="$b" "$here/scripts/build.sh" >"$scratch/prepare.log" 2>&1; }
        touch "$header"
        measure incremental env BUILD_DIR="$b" "$here/scripts/build.sh" ;;
      *) echo "unknown: $w" >&2; exit 2 ;;
    esac
  done
done
echo "results in $results"
