#!/usr/bin/env bash
# The Debian package as a user meets it: made by CPack from the build, named as Debian names
# packages, clean under lintian (no error; each warning left is listed with its reason in
# lintian-explained.txt), installable on this Debian 12 (apt resolves every dependency), and
# its unpacked tree runs under Xvfb and finds its splash picture.
#   usage: package_check.sh <build-folder> <tq_screenshot>
set -euo pipefail
build=$(realpath "$1")
screenshot=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB -B "$work/out" >"$work/cpack.log") || { cat "$work/cpack.log"; exit 1; }
arch=$(dpkg --print-architecture)
deb="$work/out/tempolar_1.0.0.1_${arch}.deb"
[ -f "$deb" ] || { echo "no $deb:"; ls "$work/out"; exit 1; }

echo "== control"
dpkg-deb -f "$deb" Package Version Architecture Depends
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libc6 libqt6widgets6 qt6-qpa-plugins qt6-wayland fonts-liberation2; do
  grep -q "\b$needed\b" <<<"$depends" || { echo "Depends lacks $needed"; exit 1; }
done

echo "== lintian"
lintian --tag-display-limit 0 --display-info "$deb" >"$work/lintian.txt" 2>&1 || true
cat "$work/lintian.txt"
if grep -q '^E:' "$work/lintian.txt"; then
  echo "lintian reports errors"; exit 1
fi
# Every warning's tag must be one explained in lintian-explained.txt.
explained=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$here/lintian-explained.txt" | awk '{print $1}')
unexplained=0
while read -r tag; do
  [ -z "$tag" ] && continue
  if ! grep -qx "$tag" <<<"$explained"; then
    echo "unexplained lintian warning: $tag"; unexplained=1
  fi
done < <(sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' "$work/lintian.txt" | sort -u)
[ "$unexplained" -eq 0 ] || exit 1

echo "== apt"
apt-get install --simulate "$deb" >"$work/apt.txt" 2>&1 || { cat "$work/apt.txt"; exit 1; }
grep -E '^(Inst|Conf) tempolar ' "$work/apt.txt"

echo "== the unpacked tree"
dpkg-deb -x "$deb" "$work/root"
# Both programs, the worker that reads sound files for them, their manual pages, the help page
# and the schema of tq-calc's JSON; the command-line one runs from the tree too.
for file in usr/bin/tq usr/bin/tq-calc usr/libexec/tq/tq-worker usr/share/man/man1/tq.1.gz \
            usr/share/man/man1/tq-calc.1.gz usr/share/tq/tq-help.html \
            usr/share/tq/tq-help/calculator.png usr/share/doc/tempolar/tq-calc.schema.json; do
  [ -e "$work/root/$file" ] || { echo "the package lacks $file"; exit 1; }
done
# libsndfile and its codecs load with the first sound file, not with every start of either program.
for program in tq tq-calc; do
  if readelf -d "$work/root/usr/bin/$program" | grep -q 'NEEDED.*libsndfile'; then
    echo "$program links libsndfile"; exit 1
  fi
done
echo "$depends" | grep -q 'libsndfile1' || { echo "no dependency on libsndfile1"; exit 1; }
[ "$("$work/root/usr/bin/tq-calc" stretch 120 150)" = "New length  80 %" ] ||
  { echo "tq-calc from the package does not calculate"; exit 1; }
# A 4-second 16-bit stereo loop at 44100 Hz: 705,600 bytes, 2 bars of 4/4 at 120 bpm, read through
# the libsndfile the package depends on.
sox -n -r 44100 -c 2 -b 16 "$work/loop.wav" trim 0 4
"$work/root/usr/bin/tq-calc" file "$work/loop.wav" 2>"$work/file.err" |
  grep -Eq '^  Tempo +120 +bpm$' || { echo "tq-calc from the package does not read a sound file"; exit 1; }
# ... through the packaged worker: no note that the headers were read in tq-calc's own process.
[ ! -s "$work/file.err" ] || { cat "$work/file.err"; echo "tq-calc found no worker"; exit 1; }
# The picture must come from the tree: no data folder, current folder or PATH entry holds one.
mkdir "$work/empty"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_DIRS="$work/empty"
mkdir -p "$XDG_CONFIG_HOME"
cd "$work/empty"
"$work/root/usr/bin/tq" & pid=$!
ok=1
for _ in $(seq 1 100); do
  # The splash: 252 dialog units wide (378 pixels) and its border.
  for w in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    if [ "$(xdotool getwindowgeometry --shell "$w" | sed -n 's/^WIDTH=//p')" = 380 ]; then
      sleep 0.5
      "$screenshot" "$w" "$work/splash.ppm" && ok=0
      break 2
    fi
  done
  sleep 0.1
done
# The desktop entry's StartupWMClass is the class of the program's windows.
class=$(sed -n 's/^StartupWMClass=//p' "$work/root/usr/share/applications/example.varnok.Tempolar.desktop")
classed=$(xdotool search --onlyvisible --class "^$class\$" 2>/dev/null | wc -l)
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$ok" -eq 0 ] || { echo "no splash window"; exit 1; }
[ "$classed" -ge 1 ] || { echo "no window of class $class"; exit 1; }
echo "windows of class $class: $classed"
/usr/bin/python3 - "$work/splash.ppm" "$here" <<'PY'
import sys
sys.path.insert(0, sys.argv[2])
from ppm import read_ppm
width, height, rows = read_ppm(sys.argv[1])
# Without its file the window shows the black default picture; the splash is warm and bright.
inner = [p for row in rows[2:height - 2] for p in row[2:width - 2]]
lit = sum(1 for r, g, b in inner if r + g + b > 60)
print(f"splash {width}x{height}: {lit} of {len(inner)} pixels lit")
sys.exit(0 if lit > len(inner) // 2 else 1)
PY
echo "package ok"
