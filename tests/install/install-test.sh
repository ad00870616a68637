#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks what the user of an
# installed Tonaris meets.
#
#   install-test.sh layout  <build folder> <source folder>
#     the installed files are exactly those of the install rules; the program
#     finds libbin.so and libgraphics.so in <prefix>/lib/tonaris; started on
#     the offscreen platform, it makes its working folders in the per-user
#     data folder and none beside itself, although (as root, or in a prefix
#     of the user's own) it could write there; so does the terminal program,
#     whose manual page is installed and readable by man.
#   install-test.sh desktop <build folder> <source folder>
#     desktop-file-validate and appstreamcli validate pass on the installed
#     menu entry and AppStream file, and the two agree with the installed
#     program and icon.
#
# Exits 77 (a skip) when a validator is not installed; scripts/test installs
# them. TONARIS_KEEP_TEST_PREFIX=1 keeps the temporary folder for a look.
set -euo pipefail
check=$1
build=$2
source=$3

work=$(mktemp -d)
program_pid=
cleanup() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  if [ -n "${TONARIS_KEEP_TEST_PREFIX:-}" ]; then echo "kept $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

app_id=com.quillforge.Tonaris
prefix=$work/prefix
unset DESTDIR
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2
  exit 1
}

check_layout() {
  # Every installed file, and nothing else.
  local expected=(
    bin/tonaris
    bin/tonaris-cli
    lib/tonaris/libbin.so
    lib/tonaris/libgraphics.so
    share/applications/$app_id.desktop
    share/metainfo/$app_id.metainfo.xml
    share/icons/hicolor/scalable/apps/tonaris.svg
    share/doc/tonaris/copyright
    share/man/man1/tonaris-cli.1.gz
  )
  local size number
  for number in $(seq 1 18); do
    expected+=("share/tonaris/themes/$number.jpg")
  done
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/tonaris.png")
  done
  if [ -d "$source/resources" ]; then
    while IFS= read -r file; do
      expected+=("share/tonaris/$file")
    done < <(cd "$source/resources" && find . -type f -printf '%P\n')
  fi
  printf '%s\n' "${expected[@]}" | sort >"$work/expected"
  (cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | sort) >"$work/installed"
  if ! diff -u "$work/expected" "$work/installed" >"$work/layout.diff"; then
    fail "the installed files differ from the expected layout (- expected, + installed):"
    cat "$work/layout.diff" >&2
  fi
  [ -x "$prefix/bin/tonaris" ] || fail "bin/tonaris is not executable"

  # The program is linked to the installed companion library, not to the
  # one in the build tree.
  local bin_library
  bin_library=$(ldd "$prefix/bin/tonaris" | awk '$1 == "libbin.so" { print $3 }')
  [ -z "$bin_library" ] || bin_library=$(realpath "$bin_library")
  [ "$bin_library" = "$prefix/lib/tonaris/libbin.so" ] ||
    fail "bin/tonaris loads libbin.so from '$bin_library', not from $prefix/lib/tonaris"

  # Start the installed program in a private home, settings, data and
  # runtime folder, and wait for its working folders.
  local home=$work/home data=$work/data runtime=$work/runtime
  mkdir -p "$home" "$data"
  mkdir -m 700 "$runtime"
  HOME=$home XDG_DATA_HOME=$data XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$runtime \
    QT_QPA_PLATFORM=offscreen LD_DEBUG=files LD_DEBUG_OUTPUT=$work/loader \
    "$prefix/bin/tonaris" >"$work/program.log" 2>&1 &
  program_pid=$!
  local folders=("$data/Tonaris/database" "$data/Tonaris/download" "$data/Tonaris/playlist")
  local waited=0 folder ready
  while :; do
    ready=1
    for folder in "${folders[@]}"; do
      [ -d "$folder" ] || ready=0
    done
    [ $ready = 1 ] && break
    # Folders made beside the program instead are reported below.
    [ -d "$prefix/bin/database" ] && break
    if ! kill -0 "$program_pid" 2>/dev/null; then
      fail "the installed program ended before making its working folders:"
      tail -n 20 "$work/program.log" >&2
      return
    fi
    if [ $waited -ge 600 ]; then
      fail "the installed program made no working folders in $data/Tonaris within 60 s"
      tail -n 20 "$work/program.log" >&2
      break
    fi
    sleep 0.1
    waited=$((waited + 1))
  done
  # The start-up loads the picture library for the splash and the lists
  # before it makes the folders; give it a moment when they came first.
  sleep 1
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
  program_pid=

  for name in database download playlist; do
    [ ! -e "$prefix/bin/$name" ] || fail "the installed program made $name in its own folder $prefix/bin"
  done
  # The terminal program: the same per-user data folder, with no display.
  local cli_data=$work/cli-data
  mkdir -p "$cli_data"
  if ! env -u DISPLAY -u WAYLAND_DISPLAY HOME=$home XDG_DATA_HOME=$cli_data XDG_CONFIG_HOME=$work/config \
    "$prefix/bin/tonaris-cli" list >"$work/cli.log" 2>&1; then
    fail "the installed tonaris-cli failed:"
    cat "$work/cli.log" >&2
  fi
  for name in database download playlist; do
    [ -d "$cli_data/Tonaris/$name" ] || fail "the installed tonaris-cli made no $name in $cli_data/Tonaris"
  done
  [ ! -e "$prefix/bin/database" ] || fail "the installed tonaris-cli made its database in $prefix/bin"
  if command -v man >/dev/null; then
    MANWIDTH=80 man -l "$prefix/share/man/man1/tonaris-cli.1.gz" >"$work/man.txt" 2>"$work/man.err" || true
    grep -q "tonaris-cli" "$work/man.txt" ||
      fail "man cannot show the installed manual page: $(cat "$work/man.err")"
  fi

  local loaded
  loaded=$(cat "$work"/loader.* 2>/dev/null | sed -n 's/.*calling init: \(.*libgraphics\.so\)$/\1/p' | sort -u)
  [ "$loaded" = "$prefix/lib/tonaris/libgraphics.so" ] ||
    fail "the installed program loaded libgraphics.so from '${loaded:-nowhere}', not from $prefix/lib/tonaris"
}

check_desktop() {
  local tool
  for tool in desktop-file-validate:desktop-file-utils appstreamcli:appstream; do
    if ! command -v "${tool%%:*}" >/dev/null; then
      echo "SKIPPED: ${tool%%:*} is not installed (Debian package ${tool#*:}; scripts/test installs it)"
      exit 77
    fi
  done
  local desktop=$prefix/share/applications/$app_id.desktop
  local metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
  desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
  appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects $metainfo"

  # The menu entry starts the installed program and shows the installed icon.
  local exec icon
  exec=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
  icon=$(sed -n 's/^Icon=//p' "$desktop")
  [ -x "$prefix/bin/$exec" ] || fail "the menu entry starts '$exec', which is not an installed program"
  [ -e "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] &&
    [ -e "$prefix/share/icons/hicolor/48x48/apps/$icon.png" ] ||
    fail "the menu entry's icon '$icon' is not installed in the hicolor theme"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream file does not name the menu entry $app_id.desktop"
}

case $check in
  layout) check_layout ;;
  desktop) check_desktop ;;
  *) echo "unknown check '$check'" >&2; exit 2 ;;
esac
[ $failures -eq 0 ] || exit 1
echo "$check: passed"
