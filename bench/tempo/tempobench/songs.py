"""Hydrogen's demo songs (Debian hydrogen-data) rendered by h2cli, the loops and cuts taken from
them, and the songs repeated, padded with silence and given an intro without drums."""
import os
import re
import subprocess
import xml.etree.ElementTree as ET

import numpy as np

from . import audio, patterns

SONG_DIR = "/usr/share/hydrogen/data/demo_songs"
TICKS_PER_BEAT = 48  # Hydrogen's pattern resolution: a 4/4 bar is 192 ticks
PAD_SECONDS = 30.0
INTRO_BARS = 8


def names():
    return sorted(name[:-len(".h2song")] for name in os.listdir(SONG_DIR)
                  if name.endswith(".h2song"))


def describe(name):
    """(tempo in bpm, [beats of each column of the song's sequence]) as the song file says."""
    root = ET.parse(os.path.join(SONG_DIR, name + ".h2song")).getroot()
    bpm = float(root.findtext("bpm"))
    sizes = {p.findtext("name"): int(p.findtext("size")) for p in root.iter("pattern")}
    columns = []
    for group in root.find("patternSequence").iter("group"):
        ids = [p.text for p in group.iter("patternID")]
        columns.append(max((sizes.get(i, 0) for i in ids), default=0) / TICKS_PER_BEAT)
    return bpm, columns


def in_four_four(columns):
    """Whether every column of the song's sequence is a bar of 4/4, so that bars are 4 beats."""
    return all(beats == 4 for beats in columns)


def render(name, bpm, folder):
    """The song rendered at `bpm` (a cached WAV file), or None when h2cli fails. Tempo markers on
    the song's timeline would override <bpm>: they are taken out, so the whole song plays at it.
    Hydrogen draws its humanizing anew on every render: it is turned off, so that every machine
    renders the same sound (the song's swing stays; the patterns bring their own seeded timing)."""
    out = os.path.join(folder, f"{name}_{bpm:g}.wav")
    if os.path.exists(out):
        return out
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(SONG_DIR, name + ".h2song"), encoding="utf-8") as source:
        text = source.read()
    text = re.sub(r"<bpm>[^<]*</bpm>", f"<bpm>{bpm:g}</bpm>", text, count=1)
    for tag in ("BPMTimeLine", "timeline"):
        text = re.sub(rf"<{tag}>.*?</{tag}>", f"<{tag}/>", text, flags=re.S)
    for tag in ("humanize_time", "humanize_velocity"):
        text = re.sub(rf"<{tag}>[^<]*</{tag}>", f"<{tag}>0</{tag}>", text)
    song = out[:-len(".wav")] + ".h2song"
    with open(song, "w", encoding="utf-8") as target:
        target.write(text)
    partial = out + ".part.wav"
    done = subprocess.run(["h2cli", "-s", song, "-o", partial, "-d", "auto", "-r",
                           str(audio.RATE), "-b", "16"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=1800)
    if done.returncode != 0 or not os.path.exists(partial):
        return None
    os.replace(partial, out)
    return out


def write_cuts(rendered, cuts):
    """Every (path, first frame, frames) of `cuts` cut from the rendered song, as it sounds."""
    sound, _ = audio.read_wav(rendered)
    for path, first, frames in cuts:
        if not os.path.exists(path):
            audio.write_wav(path, sound[first:first + frames], peak=None)


def write_variants(rendered, bpm, song_beats, variants):
    """The song's variants, each (path, how): "x2", "x4" (played again from the song's last bar
    line, the ringing tail under the next start), "padded" (30 s of silence before and after) and
    "intro" (8 bars of bass and chords, then the song with them going on under it)."""
    sound, _ = audio.read_wav(rendered)
    length = audio.frames_of(song_beats, bpm)
    for path, how in variants:
        if os.path.exists(path):
            continue
        if how.startswith("x"):
            times = int(how[1:])
            out = np.zeros(((times - 1) * length + len(sound), sound.shape[1]), np.float32)
            for i in range(times):
                out[i * length: i * length + len(sound)] += sound
        elif how == "padded":
            pad = np.zeros((round(PAD_SECONDS * audio.RATE), sound.shape[1]), np.float32)
            out = np.concatenate([pad, sound, pad])
        else:
            intro = audio.frames_of(4 * INTRO_BARS, bpm)
            bars = INTRO_BARS + int(np.ceil(song_beats / 4))
            out = np.zeros((intro + len(sound), sound.shape[1]), np.float32)
            out[intro:] += sound
            out += patterns.backing(bpm, bars, len(out))[:, None]
        audio.write_wav(path, out)
