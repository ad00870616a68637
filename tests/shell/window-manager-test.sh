#!/usr/bin/env bash
# Runs window tests that need a real window manager: on a virtual X screen
# with openbox, the given tests of a window suite on the X platform, with
# TONARIS_WINDOW_MANAGER set (without it they skip themselves).
#
#   window-manager-test.sh <suite program> <gtest filter>
#
# Exits 77 (a skip) when xvfb-run, xauth, openbox or xdotool is missing;
# scripts/test installs them.
set -euo pipefail
suite=$(realpath "$1")
filter=$2

for tool in xvfb-run:xvfb xauth:xauth openbox:openbox xdotool:xdotool; do
  if ! command -v "${tool%%:*}" >/dev/null; then
    echo "SKIPPED: ${tool%%:*} is not installed (Debian package ${tool#*:}; scripts/test installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The window manager's own settings and caches stay in the temporary folder.
mkdir -p "$work/home" "$work/config" "$work/cache"
mkdir -m 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime

xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  openbox --startup "touch $2/ready" >"$2/openbox.log" 2>&1 & wm=$!
  for i in $(seq 300); do
    [ -e "$2/ready" ] && break
    sleep 0.1
  done
  if [ ! -e "$2/ready" ]; then
    echo "FAILED: openbox did not start: $(cat "$2/openbox.log")" >&2
    kill $wm 2>/dev/null || true
    exit 1
  fi
  rc=0
  TONARIS_WINDOW_MANAGER=openbox QT_QPA_PLATFORM=xcb "$1" --gtest_filter="$3" || rc=$?
  kill $wm 2>/dev/null || true
  wait $wm 2>/dev/null || true
  exit $rc
' run "$suite" "$work" "$filter"
