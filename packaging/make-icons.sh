#!/usr/bin/env bash
# Renders the program icon icons/tonaris.svg into the PNG sizes of the
# hicolor icon theme, icons/<size>.png. The PNG files are committed, so
# building and installing do not run this script; run it again after
# changing the SVG. Needs rsvg-convert (Debian package librsvg2-bin), which
# it installs when missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/need" librsvg2-bin
for size in 16 22 24 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" "$here/icons/tonaris.svg" -o "$here/icons/$size.png"
done
echo "rendered icons/tonaris.svg into $here/icons/"
