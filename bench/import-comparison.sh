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

uptime
# The rounds of separate processes (floor, one thread, workers, tonaris-cli;
# then the slow file system), medians of wall and CPU time.
"$build/bench/bench_import_rounds" 5 1,4 3
"$build/bench/bench_import" --benchmark_filter='BM_(FirstFileWalk|ImportFromTags|ImportFromTagsIndexPerAlbum)/'

for scale in 1 4; do
  music="$cache/library-${scale}x/Muzyka"
  work=$(mktemp -d)
  cat > "$work/config.yaml" <<CONFIG
directory: $music
library: $work/beets.db
plugins: []
import:
  copy: no
  move: no
  write: no
  autotag: no
  quiet: yes
CONFIG
  echo "== beets, scale $scale"
  hyperfine --runs 1 --prepare "rm -f $work/beets.db" \
    "beet -c $work/config.yaml import -A -q -W -C '$music'" --export-json "$work/hyperfine.json" | grep -E "Time|Range" || true
  echo "items: $(beet -c "$work/config.yaml" ls | wc -l), albums: $(beet -c "$work/config.yaml" ls -a | wc -l)"
  rm -rf "$work"
done
uptime
