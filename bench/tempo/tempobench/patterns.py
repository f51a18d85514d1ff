"""Genre drum patterns at their genres' tempos, played with a kit's one-shots and humanized, with a
bass line and sustained chords for the full mixes, and whole songs made of them.

A pattern bar is a 16-step grid per role: "x" a full hit, "-" a medium one, "o" a ghost note (the
kit's soft layer, quietly). Humanized: each hit up to 8 ms early or late (normal, 3 ms deviation)
and 0-15 % softer, and the balance of the drums drawn for each file (hats from a little under to
well over the kit's level, as mixes differ), all from a generator seeded by the file's name, so
every run makes the same files.
"""
import functools
import random

import numpy as np

from . import audio, kits

RATE = audio.RATE
VELOCITY = {"x": 1.0, "-": 0.6, "o": 0.35}

# Each genre: the tempos it is played at (bpm), its bar(s), an optional fill for the last bar of
# 4- and 8-bar loops and of song phrases, the swing of its odd sixteenths (share of a sixteenth),
# and its bass rhythm as (step, length in steps) per bar.
EIGHTHS = "x.x.x.x.x.x.x.x."
GENRES = {
    "house": dict(tempos=(118, 122, 124, 126, 128, 130), bars=[dict(
        kick="x...x...x...x...", clap="....x.......x...", hat="o.o.o.o.o.o.o.o.",
        open="..x...x...x...x.")],
        bass=[(2, 2), (6, 2), (10, 2), (14, 2)]),
    "techno": dict(tempos=(125, 130, 135, 138, 140, 145), bars=[dict(
        kick="x...x...x...x...", clap="....x.......x...", hat="-o-o-o-o-o-o-o-o",
        open="..x...x...x...x.")],
        bass=[(step, 1) for step in range(16) if step % 4]),
    "two-step": dict(tempos=(165, 168, 170, 172, 174, 175, 176, 178, 180), bars=[dict(
        kick="x.........x.....", snare="....x.......x...", hat=EIGHTHS)],
        bass=[(0, 8), (10, 6)]),
    "two-step busy": dict(tempos=(170, 174, 178), bars=[dict(
        kick="x.........x.....", snare="....x..o.o..x..o", hat="x-x-x-x-x-x-x-x-")],
        bass=[(0, 8), (10, 6)]),
    "amen": dict(tempos=(160, 165, 168, 172, 175), bars=[
        dict(kick="x.x.......xx....", snare="....x..x.x..x..x", ride=EIGHTHS),
        dict(kick="x.x.......x.....", snare=".o..x..x.x....x.", ride=EIGHTHS)],
        bass=[(0, 8), (10, 6)]),
    "breakbeat": dict(tempos=(125, 130, 135, 140), bars=[dict(
        kick="x......x..x.....", snare="....x.......x...", hat="x.x.x.x.x.x.x.x.",
        open="..............x.")],
        fill=dict(snare="....x.......x.xx", tom="........x.x....."),
        bass=[(0, 3), (7, 2), (10, 4)]),
    "hip-hop": dict(tempos=(80, 85, 90, 95, 100), swing=0.2, bars=[dict(
        kick="x..x......x..x..", snare="....x.......x...", hat=EIGHTHS)],
        fill=dict(snare="....x.......x..x", kick="x..x......x.x..."),
        bass=[(0, 4), (7, 2), (10, 5)]),
    "rock": dict(tempos=(90, 100, 110, 120, 130, 140), bars=[dict(
        kick="x.......x.x.....", snare="....x.......x...", hat=EIGHTHS)],
        fill=dict(snare="....x.......xxxx", tom="........x.x.x..."),
        bass=[(step, 2) for step in range(0, 16, 2)]),
    "funk": dict(tempos=(95, 100, 105, 110, 115), swing=0.08, bars=[dict(
        kick="x..x......x..x..", snare="....x..o.o..x..o", hat="x-x-x-x-x-x-x-x-")],
        fill=dict(snare="....x..o.o..xoxx"),
        bass=[(0, 2), (3, 1), (6, 1), (7, 1), (10, 2), (13, 1), (14, 2)]),
}

# A minor: Am F C G, a chord a bar; bass roots in the first octave (A1 = 55 Hz).
PROGRESSION = [(33, (57, 60, 64)), (29, (57, 60, 65)), (36, (55, 60, 64)), (31, (55, 59, 62))]


def hz(note):
    return 440.0 * 2.0 ** ((note - 69) / 12.0)


@functools.lru_cache(maxsize=512)
def _bass_note(note, frames):
    """A plucked bass note: a few harmonics, 3 ms attack, decaying, released at its end."""
    t = np.arange(frames) / RATE
    f = hz(note)
    wave = sum(a * np.sin(2 * np.pi * k * f * t) for k, a in ((1, 1.0), (2, 0.5), (3, 0.25),
                                                            (4, 0.12)))
    envelope = np.minimum(1.0, t / 0.003) * np.exp(-t / 0.5)
    release = min(frames, int(0.015 * RATE))
    envelope[frames - release:] *= np.linspace(1.0, 0.0, release)
    return (0.45 * wave * envelope).astype(np.float32)


@functools.lru_cache(maxsize=64)
def _pad(chord, frames):
    """A sustained chord over `frames` (a bar): soft saw-like tones, slow attack and release."""
    t = np.arange(frames) / RATE
    wave = np.zeros(frames)
    for note in chord:
        for detune in (1.0, 1.004):
            f = hz(note) * detune
            wave += sum(np.sin(2 * np.pi * k * f * t) / k for k in range(1, 7))
    envelope = np.minimum(1.0, t / 0.2)
    release = min(frames, int(0.25 * RATE))
    envelope[frames - release:] *= np.linspace(1.0, 0.0, release)
    return (0.03 * wave * envelope).astype(np.float32)


def _choked(sample, frames):
    """An open hat closed by the next hat half a beat later (10 ms fade), as a kit's hats are."""
    if len(sample) <= frames:
        return sample
    fade = int(0.01 * RATE)
    out = sample[:frames].copy()
    out[-fade:] *= np.linspace(1.0, 0.0, fade, dtype=np.float32)
    return out


class Plan:
    """What one bar plays: drums (with a fill, a crash on its first beat), bass, chords."""

    def __init__(self, drums=True, bass=False, chords=False, fill=False, crash=False):
        self.drums, self.bass, self.chords, self.fill, self.crash = (drums, bass, chords, fill,
                                                                     crash)


# The issue's two-step bar at two balances: as the kit levels it, and with loud hats and a soft
# snare (the balance at which one kit's bar was read at 2/5 of its tempo).
BALANCES = {"even": {}, "bright": dict(hat=3.0, snare=0.6)}


def _balance(rng):
    hats = rng.uniform(0.6, 2.5)
    return dict(kick=rng.uniform(0.8, 1.0), snare=rng.uniform(0.6, 1.1),
                clap=rng.uniform(0.6, 1.1), hat=hats, open=hats, ride=hats)


def render(genre, kit, bpm, plans, frames, seed, humanize=True, balance=None):
    """The bars of `plans` played at `bpm` from frame 0, `frames` long (mono float); `balance`
    scales roles (drawn from the seed when humanized and not given)."""
    spec = GENRES[genre]
    hits = kits.load(kit)
    rng = random.Random(seed)
    if balance is None:
        balance = _balance(rng) if humanize else {}
    beat = 60.0 / bpm
    step = beat / 4
    swing = spec.get("swing", 0.0)
    bar_frames = audio.frames_of(4, bpm)
    out = np.zeros(frames, dtype=np.float32)
    for index, plan in enumerate(plans):
        start = index * 4 * beat
        if start * RATE >= frames:
            break
        chord_root, chord = PROGRESSION[index % len(PROGRESSION)]
        if plan.chords:
            audio.add(out, _pad(chord, bar_frames), round(start * RATE))
        if plan.bass:
            for at, length in spec["bass"]:
                jitter = rng.gauss(0, 0.002) if humanize else 0.0
                audio.add(out, _bass_note(chord_root, round(length * step * RATE)),
                          round((start + at * step + jitter) * RATE))
        if not plan.drums:
            continue
        grid = dict(spec["bars"][index % len(spec["bars"])])
        if plan.fill:
            grid.update(spec.get("fill", {}))
        if plan.crash:
            grid["crash"] = "x..............."
        for role, line in sorted(grid.items()):
            for at, mark in enumerate(line):
                if mark == ".":
                    continue
                when = start + (at + (swing if at % 2 else 0.0)) * step
                velocity = VELOCITY[mark] * balance.get(role, 1.0)
                if humanize:
                    when += max(-0.008, min(0.008, rng.gauss(0, 0.003)))
                    velocity *= rng.uniform(0.85, 1.0)
                sample = hits[role][1 if mark == "o" else 0]
                if role == "open":
                    sample = _choked(sample, round(beat * RATE / 2))
                audio.add(out, sample, max(0, round(when * RATE)), velocity)
    return out


def loop_plans(genre, bars, mix):
    """A loop's bars: the last of 4 and more with the genre's fill."""
    return [Plan(bass=mix, chords=mix, fill=bars >= 4 and i == bars - 1) for i in range(bars)]


def song_plans(genre):
    """A 48-bar song: 8 bars of bass and chords alone, 16 with drums (a fill every 8th bar), a
    4-bar break of chords alone, 16 bars again, and 4 bars of drums alone."""
    intro = [Plan(drums=False, bass=True, chords=True) for _ in range(8)]
    verse = [Plan(bass=True, chords=True, fill=i % 8 == 7, crash=i == 0) for i in range(16)]
    pause = [Plan(drums=False, chords=True) for _ in range(4)]
    outro = [Plan(crash=i == 0) for i in range(4)]
    return intro + verse + pause + verse + outro


def backing(bpm, bars, frames):
    """Bass line (in eighths) and chords alone for `bars` bars at `bpm`, as a song's backing."""
    return render("rock", "GMRockKit", bpm, [Plan(drums=False, bass=True, chords=True)] * bars,
                  frames, seed=f"backing {bpm}")


def issue_loop(genre, kit, bpm, repeats, balance):
    """One bar played exactly on the grid, trimmed to its length in whole frames and repeated:
    how a producer makes a loop of a bar in a sampler."""
    bar = audio.frames_of(4, bpm)
    one = render(genre, kit, bpm, [Plan()], bar, seed=None, humanize=False,
                 balance=BALANCES[balance])
    return np.tile(one, repeats)

