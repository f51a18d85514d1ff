#!/usr/bin/env bash
# Installs every Debian 12 package the project needs that is not installed yet.
# Runs as root or through sudo; fast when everything is already there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsndfile1-dev sox libkissfft-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcli11-dev
  qt6-base-dev qt6-qpa-plugins libgl-dev
  fonts-liberation2
  xvfb xauth xdotool xclip python3
  clang libclang-rt-14-dev
  # The format check of scripts/test.sh.
  clang-format
  locales
  # The help page is made from its Markdown source (GitHub's flavour, with tables).
  cmark-gfm
  # The tests validate tq-calc's JSON against its schema (doc/tq-calc.schema.json).
  python3-jsonschema
  # The desktop checks: validators, the package, a screen reader's bus, Wayland.
  desktop-file-utils appstream shared-mime-info lintian dpkg-dev
  dbus-daemon dbus-bin at-spi2-core python3-pyatspi weston qt6-wayland
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if [ ${#missing[@]} -gt 0 ]; then
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale whose decimal separator is a comma: the number text must not depend on it.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
