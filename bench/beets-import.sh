# Sourced by the import comparisons: beets importing a music folder as the
# peer of the import (`beet import -A`: no autotagging, no copies, no tag
# writes), one run through hyperfine, then its counts of items and albums.
#   beets_import MUSIC_FOLDER
beets_import() {
  local music=$1 work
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
  hyperfine --runs 1 --prepare "rm -f $work/beets.db" \
    "beet -c $work/config.yaml import -A -q -W -C '$music'" | grep -E "Time|Range" || true
  echo "items: $(beet -c "$work/config.yaml" ls | wc -l), albums: $(beet -c "$work/config.yaml" ls -a | wc -l)"
  rm -rf "$work"
}
