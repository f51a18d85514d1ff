#!/usr/bin/env bash
# Writes the seed files of the sound-file fuzz target with sox: one short file of each type and
# encoding the reader meets most, a few hundred bytes each.
set -euo pipefail
out=$(cd "$(dirname "$0")" && pwd)/corpus/sndfile
mkdir -p "$out"
cd "$out"
seed() { local file=$1 frames=$2; shift 2; sox -r 8000 -n "$@" "$file" synth "${frames}s" sine 440; }
seed pcm8.wav 40 -c 1 -b 8
seed pcm16-mono.wav 40 -c 1 -b 16
seed pcm24-stereo.wav 20 -c 2 -b 24
seed float-mono.wav 20 -c 1 -b 32 -e floating-point
seed ima.wav 100 -c 1 -e ima-adpcm
seed pcm16-stereo.aiff 20 -c 2 -b 16
seed pcm16.aifc 20 -c 1 -b 16
seed pcm16.w64 20 -c 1 -b 16
seed flac16.flac 100 -c 1 -b 16
seed vorbis.ogg 100 -c 1
seed ulaw.au 20 -c 1 -e u-law
