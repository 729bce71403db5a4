#!/bin/sh
# Makes a ready example node in DEST from the readable sources in node/ beside
# this script, the way a DOS-era node keeps its files:
# - text files (settings, templates, lists, seen-list, TICs) become CP866 with
#   CR LF line ends;
# - each border set source lists one glyph a line with its role; the set is
#   those 17 glyphs as 17 CP866 bytes, without a line end;
# - every file named in files.list is made at its size as a sparse file.
# Needs only iconv, sed, tr and truncate, all on a fresh Debian.
set -eu
[ $# -eq 1 ] || { echo "usage: $0 DEST" >&2; exit 2; }
src=$(cd "$(dirname "$0")/node" && pwd)
dest=$1

dos_text() {
  iconv -f UTF-8 -t CP866 "$1" | sed 's/$/\r/' > "$2"
}

mkdir -p "$dest/inbound" "$dest/files"
for name in fileroll.cfg header.tpl end.tpl areadesc.fch dontshow.fch fileroll.dup; do
  dos_text "$src/$name" "$dest/$name"
done
for tic in "$src"/inbound/*; do
  dos_text "$tic" "$dest/inbound/${tic##*/}"
done
for set in borders.tpl borders-ascii.tpl; do
  sed 's/ .*//' "$src/$set" | iconv -f UTF-8 -t CP866 | tr -d '\n' > "$dest/$set"
done
grep -v '^#' "$src/files.list" | while read -r name size; do
  truncate -s "$size" "$dest/files/$name"
done
