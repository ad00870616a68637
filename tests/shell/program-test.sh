#!/usr/bin/env bash
# Runs the built window program as a user's desktop would.
#
#   program-test.sh arguments <program>
#     --help and --version answer on standard output with no display at all
#     and end with 0; a wrong argument ends with 2 and a message.
#   program-test.sh session-end <program>
#     on a virtual X screen, with private settings, data and runtime folders,
#     the window is made 900 px wide (and so on) and the program is ended by
#     SIGTERM, SIGHUP or SIGINT: it ends with 0 and the hive it keeps holds
#     the new width, as when its window is closed.
#   program-test.sh folder <program>
#     started on a folder, the program opens "Dodaj nowe albumy" on it; a
#     second copy started on another folder hands it to the first and ends;
#     SIGTERM then ends the first with the import window open.
#
# Exits 77 (a skip) when xvfb-run or xdotool is missing; scripts/test
# installs them.
set -euo pipefail
check=$1
program=$(realpath "$2")

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A private copy of the program with its two libraries, so that it keeps its
# working folders beside itself in the temporary folder.
private_program() {
  local folder=$work/app
  if [ ! -x "$folder/tonaris" ]; then
    mkdir -p "$folder"
    cp "$program" "$folder/"
    cp "$(dirname "$program")/libbin.so" "$(dirname "$program")/libgraphics.so" "$folder/"
  fi
  echo "$folder/tonaris"
}

# Private settings, data and runtime folders for one run ($1 names them).
private_folders() {
  local run=$work/$1
  rm -rf "$run"
  mkdir -p "$run/home" "$run/config" "$run/data"
  mkdir -m 700 "$run/runtime"
  export HOME=$run/home XDG_CONFIG_HOME=$run/config XDG_DATA_HOME=$run/data XDG_RUNTIME_DIR=$run/runtime
  hive=$XDG_CONFIG_HOME/quillforge/Tonaris.reg
}

need_x() {
  local tool
  for tool in xvfb-run:xvfb xdotool:xdotool xauth:xauth; do
    if ! command -v "${tool%%:*}" >/dev/null; then
      echo "SKIPPED: ${tool%%:*} is not installed (Debian package ${tool#*:}; scripts/test installs it)"
      exit 77
    fi
  done
}

# The value of a name in the Position key of the hive.
position_value() {
  awk -v name="\"$1\"" '
    /^\[/ { inside = ($0 == "[HKEY_CURRENT_USER\\Software\\quillforge\\Tonaris\\Position]") ; next }
    inside && index($0, name "=") == 1 { sub(/^[^=]*=/, ""); sub(/\r$/, ""); print; exit }' "$hive"
}

# Waits (up to a minute) for a visible window whose name matches $1 and
# that is at least $2 pixels wide (the main window, not the splash of the
# same name), and prints its id.
wait_for_window() {
  local id width waited=0
  while [ $waited -lt 600 ]; do
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null || true); do
      width=$(xdotool getwindowgeometry "$id" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
      if [ -n "$width" ] && [ "$width" -ge "$2" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
    waited=$((waited + 1))
  done
  return 1
}

check_arguments() {
  local out=$work/out err=$work/err rc option
  for option in --help -h --version -v; do
    rc=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$option" >"$out" 2>"$err" || rc=$?
    [ $rc -eq 0 ] || fail "tonaris $option ended with $rc without a display: $(cat "$err")"
    [ ! -s "$err" ] || fail "tonaris $option wrote to standard error: $(cat "$err")"
    case $option in
      --help | -h) grep -q '^Użycie: tonaris \[FOLDER\]' "$out" || fail "tonaris $option printed: $(cat "$out")" ;;
      *) grep -qx 'Tonaris wersja [0-9.]*' "$out" || fail "tonaris $option printed: $(cat "$out")" ;;
    esac
  done
  rc=0
  QT_QPA_PLATFORM=offscreen "$program" "$work/nie ma" >"$out" 2>"$err" || rc=$?
  [ $rc -eq 2 ] || fail "tonaris on a missing folder ended with $rc, not 2"
  grep -q 'nie jest folderem' "$err" || fail "tonaris on a missing folder said: $(cat "$err")"
}

check_session_end() {
  need_x
  local tonaris signal width rc window
  tonaris=$(private_program)
  for case in TERM:900 HUP:880 INT:860; do
    signal=${case%%:*}
    width=${case#*:}
    private_folders "$signal"
    rm -rf "$(dirname "$tonaris")/database"
    xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
      "$1" >"$3/program.log" 2>&1 & pid=$!
      echo $pid >"$3/pid"
      wait $pid' run "$tonaris" "$signal" "$work" &
    pids+=($!)
    local runner=$!
    # The display of the virtual screen is the program's own.
    local waited=0
    while [ ! -s "$work/pid" ] && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    local pid
    pid=$(cat "$work/pid")
    rm -f "$work/pid"
    export DISPLAY
    DISPLAY=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^DISPLAY=//p')
    export XAUTHORITY
    XAUTHORITY=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XAUTHORITY=//p')
    # The main window is at least 600 px wide, the splash less.
    if ! window=$(wait_for_window '^Tonaris' 600); then
      fail "SIG$signal: the main window never showed"
      kill -KILL "$pid" 2>/dev/null || true
      wait "$runner" || true
      continue
    fi
    # The start-up has restored the first-run layout; the user now resizes.
    waited=0
    while [ $waited -lt 600 ]; do
      xdotool windowsize "$window" "$width" 600 2>/dev/null || true
      [ "$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" = "$width" ] && break
      sleep 0.1
      waited=$((waited + 1))
    done
    # Let the program take the new size in before the signal.
    sleep 1
    kill -"$signal" "$pid"
    rc=0
    wait "$runner" || rc=$?
    [ $rc -eq 0 ] || fail "SIG$signal: the program ended with $rc: $(tail -n 5 "$work/program.log")"
    local saved
    saved=$(position_value Width)
    [ "$saved" = "$(printf 'dword:%08x' "$width")" ] ||
      fail "SIG$signal: the hive keeps the width '${saved:-none}', not $width"
    unset DISPLAY XAUTHORITY
  done
}

check_folder() {
  need_x
  local tonaris first second
  tonaris=$(private_program)
  private_folders folder
  first="$work/Muzyka/Jazz i blues"
  second="$work/Muzyka/Rock"
  mkdir -p "$first" "$second"
  xvfb-run -a -s "-screen 0 1280x1024x24" bash -c '
    "$1" "$2" >"$4/program.log" 2>&1 & pid=$!
    # The import window on the first folder; the main window below it.
    for i in $(seq 600); do
      xdotool search --onlyvisible --name "^Dodaj nowe albumy$" >/dev/null 2>&1 && break
      sleep 0.1
    done
    xdotool search --onlyvisible --name "^Dodaj nowe albumy$" >/dev/null 2>&1 || { echo "no import window"; kill $pid; exit 3; }
    # A second copy on another folder ends at once, handing it over.
    "$1" "$3" >"$4/second.log" 2>&1 || { echo "the second copy failed"; kill $pid; exit 4; }
    kill -TERM $pid
    wait $pid' run "$tonaris" "$first" "$second" "$work" >"$work/folder.log" 2>&1 &
  pids+=($!)
  local rc=0
  wait $! || rc=$?
  [ $rc -eq 0 ] || fail "the program on a folder: $(cat "$work/folder.log") (rc $rc)"
  # The field of the import window is kept as the settings' search folder:
  # the command line's folder, or the second copy's when the running copy
  # took it before the signal (the handing over itself is checked by
  # platform.SingleInstanceTest and shell.DesktopSessionTest).
  grep -qF "\"SearchPath\"=\"$first\"" "$hive" || grep -qF "\"SearchPath\"=\"$second\"" "$hive" ||
    fail "the hive keeps neither '$first' nor '$second' as the search folder: $(grep SearchPath "$hive" || echo none)"
}

case $check in
  arguments) check_arguments ;;
  session-end) check_session_end ;;
  folder) check_folder ;;
  *) echo "unknown check '$check'" >&2; exit 2 ;;
esac
[ $failures -eq 0 ] || exit 1
echo "$check: passed"
