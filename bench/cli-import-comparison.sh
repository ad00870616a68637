#!/usr/bin/env bash
# The figures of the terminal program's import in bench/README.md in one run:
# bench_cli_import (tonaris-cli import beside the first-file walk, scale 1 and
# 4) and bench_import's tag-only import of the window's import model right
# after it, then, through hyperfine on the same folders, tonaris-cli import
# and beets' `beet import -A` (scale 1 by default; give the scales as
# arguments, e.g. "1 4": beets takes over twenty minutes at scale 4). Build
# first (scripts/build); scripts/bench installs beets and hyperfine, and the
# benchmark library is made on first use (see BenchLibrary.h).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TONARIS_BUILD_DIR:-$root/build}
cache=${TONARIS_BENCH_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tonaris-bench}
# shellcheck source=bench/beets-import.sh
source "$root/bench/beets-import.sh"
scales=${*:-1}

uptime
"$build/bench/bench_cli_import"
"$build/bench/bench_import" --benchmark_filter='BM_ImportFromTags/'

for scale in $scales; do
  music="$cache/library-${scale}x/Muzyka"
  work=$(mktemp -d)
  # The program in a portable folder of its own: its library is work/database.
  cp "$build/out/tonaris-cli" "$work/tonaris-cli"
  prepare="find '$music' -name tonaris.tnv -delete; rm -rf '$work/database'"
  echo "== tonaris-cli import, scale $scale"
  XDG_CONFIG_HOME="$work/config" hyperfine --runs 3 --prepare "$prepare" \
    "'$work/tonaris-cli' import --types all --no-verify '$music' 2>/dev/null" | grep -E "Time|Range" || true
  echo "albums: $(XDG_CONFIG_HOME="$work/config" "$work/tonaris-cli" --json list | sed -n 's/.*"albumCount": \([0-9]*\).*/\1/p')"
  find "$music" -name tonaris.tnv -delete

  echo "== beets, scale $scale"
  beets_import "$music"
  rm -rf "$work"
done
uptime
