#!/usr/bin/env bash
# The desktop files as the desktop's own validators read them: the entry, the AppStream
# metadata (pedantic, offline) and the sound types. Any error or warning fails.
#   usage: validate.sh <res-folder>
set -euo pipefail
res=$(realpath "$1")
id=example.varnok.Tempolar
status=0

out=$(desktop-file-validate "$res/$id.desktop" 2>&1) || status=1
echo "desktop-file-validate: ${out:-clean}"
grep -qiE 'error|warning' <<<"$out" && status=1

appstreamcli validate --no-net --pedantic "$res/$id.metainfo.xml" || status=1

mime=$(mktemp -d)
trap 'rm -rf "$mime"' EXIT
mkdir "$mime/packages"
cp "$res/$id.mime.xml" "$mime/packages/$id.xml"
out=$(XDG_DATA_DIRS="$(dirname "$mime")" XDG_DATA_HOME="$(dirname "$mime")" update-mime-database "$mime" 2>&1) || status=1
[ -z "$out" ] || { echo "update-mime-database: $out"; status=1; }
for type in x-caf x-w64; do
  [ -f "$mime/audio/$type.xml" ] || { echo "no audio/$type defined"; status=1; }
done
# Every sound type the entry opens is one the metainfo provides or an alias of one.
entry_types=$(sed -n 's/^MimeType=//p' "$res/$id.desktop" | tr ';' '\n' | sed '/^$/d')
for type in $(sed -n 's:.*<mediatype>\(.*\)</mediatype>.*:\1:p' "$res/$id.metainfo.xml"); do
  grep -qx "$type" <<<"$entry_types" || { echo "$type is not in the entry's MimeType"; status=1; }
done
exit $status
