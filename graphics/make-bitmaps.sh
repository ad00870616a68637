#!/usr/bin/env bash
# Makes the pictures of the picture library into graphics/bitmaps/:
# ID_BITMAP_1.bmp .. ID_BITMAP_58.bmp (20 x 20, 24-bit, magenta = transparent)
# and ID_BITMAP_SPLASH.bmp (477 x 281, 24-bit).
#
# The command pictures come from the Tango icon theme (public domain;
# Debian package tango-icon-theme); the splash picture is drawn here.
# Needs imagemagick and fonts-dejavu-core, installed here when missing. The
# BMP files are committed, so building the library does not run this script;
# run it again after changing the table below (graphics/README.md lists the
# numbers).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/need" tango-icon-theme imagemagick fonts-dejavu-core
out=$here/bitmaps
# The version the splash shows: the project version of the build.
version=$(sed -n 's/^project(Tonaris VERSION \([0-9.]*\).*/\1/p' "$here/../CMakeLists.txt")
tango=/usr/share/icons/Tango
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
font_bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
for f in "$tango/22x22/actions/list-add.png" "$font" "$font_bold"; do
    [ -e "$f" ] || { echo "missing $f (install tango-icon-theme and fonts-dejavu-core)" >&2; exit 1; }
done
command -v convert >/dev/null || { echo "imagemagick is needed" >&2; exit 1; }

mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# number | base picture (22x22, category/name) | optional overlay (16x16, category/name)
table=$(cat <<'EOF'
1|status/folder-open|
2|actions/document-print|
3|devices/media-optical|actions/appointment
4|actions/document-properties|
5|actions/system-log-out|
6|mimetypes/image-x-generic|actions/list-add
7|mimetypes/audio-x-generic|apps/accessories-text-editor
8|emblems/emblem-favorite|
9|devices/media-optical|apps/accessories-text-editor
10|mimetypes/x-office-calendar|
11|apps/system-users|apps/accessories-text-editor
12|apps/preferences-desktop-multimedia|
13|actions/edit-delete|
14|devices/media-cdrom|devices/media-optical
15|mimetypes/text-x-generic|mimetypes/audio-x-generic
16|actions/edit-copy|
17|actions/list-add|
18|actions/list-remove|
19|devices/media-optical|
20|devices/media-cdrom|
21|apps/system-users|
22|apps/config-users|
23|devices/multimedia-player|
24|devices/media-optical|actions/media-playback-start
25|devices/media-optical|actions/list-add
26|emblems/emblem-favorite|actions/media-playback-start
27|emblems/emblem-favorite|actions/list-add
28|mimetypes/audio-x-generic|actions/media-playback-start
29|mimetypes/audio-x-generic|actions/list-add
30|actions/media-playback-start|
31|actions/media-playback-pause|
32|actions/media-playback-stop|
33|actions/media-skip-backward|
34|actions/media-skip-forward|
35|devices/multimedia-player|categories/preferences-system
36|places/folder-saved-search|
37|status/user-trash-full|
38|mimetypes/x-office-spreadsheet|actions/edit-clear
39|actions/edit-find-replace|
40|actions/document-new|
41|mimetypes/text-x-generic|apps/accessories-text-editor
42|mimetypes/text-x-generic|actions/list-add
43|mimetypes/text-x-generic|actions/list-remove
44|actions/edit-clear|
45|places/user-trash|
46|actions/go-jump|
47|mimetypes/image-x-generic|
48|apps/accessories-text-editor|
49|apps/utilities-system-monitor|
50|actions/go-previous|
51|apps/preferences-desktop-theme|
52|categories/preferences-system|
53|apps/help-browser|
54|actions/mail-message-new|
55|apps/internet-web-browser|
56|apps/internet-group-chat|
57|apps/system-software-update|
58|status/dialog-information|
EOF
)

# A 22x22 Tango picture loses its one-pixel margin and becomes 20x20 without
# resampling; an overlay is shrunk to 11x11 and set into the lower right
# corner. Pixels at least half opaque are flattened onto white, the others
# become magenta.
make_icon() {
    local number=$1 base=$2 overlay=$3
    local rgba=$work/$number.png
    convert "$tango/22x22/$base.png" -shave 1x1 "$rgba"
    if [ -n "$overlay" ]; then
        convert "$rgba" \( "$tango/16x16/$overlay.png" -resize 11x11 \) \
            -geometry +9+9 -composite "$rgba"
    fi
    convert -size 20x20 xc:'rgb(255,0,255)' \
        \( "$rgba" -background white -alpha remove -alpha off \) \
        \( "$rgba" -alpha extract -threshold 50% \) \
        -composite -alpha off -type TrueColor "BMP3:$out/ID_BITMAP_$number.bmp"
}

count=0
while IFS='|' read -r number base overlay; do
    [ -n "$number" ] || continue
    make_icon "$number" "$base" "$overlay"
    count=$((count + 1))
done <<<"$table"
[ "$count" -eq 58 ] || { echo "the table must list 58 pictures, it lists $count" >&2; exit 1; }

# The splash picture: a blue gradient with a disc on the right, the program's
# name and version, and a light strip at the bottom on which the splash window
# draws its two start-up steps.
splash=$work/splash.png
convert -size 477x281 gradient:'#1d3f73-#4b79b8' "$splash"
convert "$splash" \
    -fill none -stroke 'rgba(255,255,255,0.35)' -strokewidth 2 \
    -draw 'circle 385,105 385,20' \
    -fill 'rgba(255,255,255,0.12)' -stroke none -draw 'circle 385,105 385,22' \
    -fill none -stroke 'rgba(255,255,255,0.30)' -strokewidth 1 \
    -draw 'circle 385,105 385,45' -draw 'circle 385,105 385,65' \
    -fill 'rgba(255,255,255,0.55)' -stroke none -draw 'circle 385,105 385,92' \
    -fill '#1d3f73' -draw 'circle 385,105 385,99' \
    -fill white -font "$font_bold" -pointsize 54 -annotate +28+100 'Tonaris' \
    -fill '#dce7f5' -font "$font" -pointsize 15 -annotate +31+128 'katalog albumów muzycznych' \
    -fill white -font "$font" -pointsize 13 -annotate +31+160 "wersja $version" \
    -fill '#f4f6f9' -draw 'rectangle 0,205 476,280' \
    -fill '#c9d3e0' -draw 'rectangle 0,205 476,206' \
    "$splash"
convert "$splash" -alpha off -type TrueColor "BMP3:$out/ID_BITMAP_SPLASH.bmp"

echo "made $count command pictures and the splash picture in $out"
