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
#     program and icon; their untranslated texts are English, the Polish
#     ones translations; the AppStream release is the program's version.
#   install-test.sh package <build folder> <source folder>
#     scripts/package builds the Debian package from debian/ with
#     dpkg-buildpackage -b; lintian finds no error and no warning in it; it
#     holds the manual pages and the changelog, keeps its libraries private
#     (no ldconfig in its scripts) and its programs are hardened.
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
    share/man/man1/tonaris.1.gz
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

  # English in the untranslated slot, Polish as the pl translation.
  local key english polish
  for key in GenericName Comment Keywords; do
    english=$(sed -n "s/^$key=//p" "$desktop")
    polish=$(sed -n "s/^$key\[pl\]=//p" "$desktop")
    [ -n "$english" ] && [ -n "$polish" ] && [ "$english" != "$polish" ] ||
      fail "the menu entry's $key has no English text with a Polish translation"
    ! printf '%s' "$english" | grep -q '[ąćęłńóśźżĄĆĘŁŃÓŚŹŻ]' || fail "the menu entry's $key is not English: $english"
  done
  grep -qx 'MimeType=inode/directory;' "$desktop" || fail "the menu entry does not offer itself for folders"
  grep -q '^Exec=tonaris %f$' "$desktop" || fail "the menu entry does not pass the folder: $(grep ^Exec= "$desktop")"
  local summary
  summary=$(sed -n 's|^ *<summary>\(.*\)</summary>|\1|p' "$metainfo")
  grep -q '<summary xml:lang="pl">' "$metainfo" || fail "the AppStream file has no Polish summary"
  [ -n "$summary" ] && ! printf '%s' "$summary" | grep -q '[ąćęłńóśźż]' ||
    fail "the AppStream file's untranslated summary is not English: $summary"
  ! grep -q '<p>[^<]*[ąćęłńóśźż]' "$metainfo" || fail "an untranslated paragraph of the AppStream file is Polish"

  # The release named is the program's own version.
  local version
  version=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/tonaris" --version | sed -n 's/^Tonaris wersja //p')
  [ -n "$version" ] || fail "the installed program does not tell its version"
  grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "the AppStream file's release is not the program's version $version"
}

check_package() {
  local tool
  for tool in dpkg-buildpackage:dpkg-dev dh:debhelper lintian:lintian; do
    if ! command -v "${tool%%:*}" >/dev/null; then
      echo "SKIPPED: ${tool%%:*} is not installed (Debian package ${tool#*:}; scripts/test installs it)"
      exit 77
    fi
  done
  # A folder of the build that stays between runs: the package's own build
  # then finds its compiled objects in ccache.
  local out=$build/package
  if ! TONARIS_PACKAGE_DIR=$out "$source/scripts/package" >"$work/package.log" 2>&1; then
    fail "scripts/package failed:"
    tail -n 40 "$work/package.log" >&2
    return
  fi
  local deb
  deb=$(ls "$out"/tonaris_*.deb)
  local changelog_version project_version
  changelog_version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
  project_version=$(sed -n 's/^project(Tonaris VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")
  [ "$changelog_version" = "$project_version" ] ||
    fail "debian/changelog's version $changelog_version is not the project's $project_version"
  [ "$(dpkg-deb -f "$deb" Version)" = "$project_version" ] || fail "the package's version is not $project_version"

  # lintian: no error and no warning.
  lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
  if grep -q '^[EW]: ' "$work/lintian.log"; then
    fail "lintian reports errors or warnings:"
    grep '^[EW]: ' "$work/lintian.log" >&2
  fi

  local contents=$work/contents
  dpkg-deb --contents "$deb" | awk '{ print $6 }' | sed 's|^\./||' >"$contents"
  local file
  for file in usr/bin/tonaris usr/bin/tonaris-cli usr/share/man/man1/tonaris.1.gz usr/share/man/man1/tonaris-cli.1.gz \
    usr/share/doc/tonaris/changelog.gz usr/share/doc/tonaris/copyright usr/lib/tonaris/libbin.so \
    usr/lib/tonaris/libgraphics.so usr/share/applications/$app_id.desktop usr/share/metainfo/$app_id.metainfo.xml; do
    grep -qx "$file" "$contents" || fail "the package does not hold $file"
  done

  # No ldconfig in the package's scripts: the libraries are the program's own.
  local control=$work/control
  dpkg-deb --control "$deb" "$control"
  ! grep -qs ldconfig "$control"/postinst "$control"/postrm "$control"/triggers ||
    fail "the package's scripts run ldconfig"

  # Hardened programs (read-only relocations bound at start, position
  # independent; lintian looks at the fortified functions), finding their
  # libraries through their run path.
  local tree=$work/tree
  dpkg-deb -x "$deb" "$tree"
  for file in usr/bin/tonaris usr/bin/tonaris-cli; do
    readelf -d "$tree/$file" | grep -q 'BIND_NOW\|FLAGS.*NOW' || fail "$file is not linked with -z now"
    readelf -l "$tree/$file" | grep -q 'GNU_RELRO' || fail "$file is not linked with -z relro"
    readelf -h "$tree/$file" | grep -q 'DYN (' || fail "$file is not a position-independent executable"
  done
  readelf -d "$tree/usr/bin/tonaris" | grep -q 'R\(UN\)\?PATH.*\$ORIGIN/../lib/tonaris' ||
    fail "usr/bin/tonaris finds its libraries through no run path"
}

case $check in
  layout) check_layout ;;
  desktop) check_desktop ;;
  package) check_package ;;
  *) echo "unknown check '$check'" >&2; exit 2 ;;
esac
[ $failures -eq 0 ] || exit 1
echo "$check: passed"
