#!/usr/bin/env bash
# The figures of the import section of bench/README.md in one run: the
# import rounds (bench_import_rounds, see bench/import_rounds.cpp), the
# first-file walk and the tag-only import at scale 1 and 4 of the benchmark
# library (bench_import, made first when missing), the import with the index
# written after every album, and beets importing the same folders (one run
# each, through hyperfine). Build first (scripts/build); the benchmark
# library is made on first use (see BenchLibrary.h).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIS_BUILD_DIR:-$root/build}
cache=${TONARIS_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tonaris-bench}
# shellcheck source=bench/beets-import.sh
source "$root/bench/beets-import.sh"

uptime
# The rounds of separate processes (floor, one thread, workers, tonaris-cli;
# then the slow file system), medians of wall and CPU time.
"$build/bench/bench_import_rounds" 5 1,4 3
"$build/bench/bench_import" --benchmark_filter='BM_(FirstFileWalk|ImportFromTags|ImportFromTagsIndexPerAlbum)/'

for scale in 1 4; do
  echo "== beets, scale $scale"
  beets_import "$cache/library-${scale}x/Muzyka"
done
uptime
