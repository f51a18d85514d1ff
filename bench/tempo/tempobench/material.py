"""Every file of the bench with its truth, and the making of the files that are not there yet.

The split: the demo songs and the drum kits of HELDOUT_SONGS and HELDOUT_KITS (and everything made
from them) are the held-out part, the rest the tuning part. Files live under --work/MATERIAL and
are made only when missing, so a run after the first reads them from the disk.
"""
import concurrent.futures
import dataclasses
import itertools
import os
import random
import sys

from . import audio, kits, patterns, songs

MATERIAL = "v2"  # a new name when the making changes, so that old files are not taken for new
HELDOUT_SONGS = ("GM_kit_Jazzy", "GM_kit_demo3")
HELDOUT_KITS = ("ForzeeStereo", "Millo_MultiLayered3", "Millo-Drums_v.1", "HardElectro1")
TUNING_KITS = tuple(kit for kit in kits.KITS if kit not in HELDOUT_KITS)
SONG_LOOP_BEATS = (1, 2, 4, 8, 16, 32)  # 1 and 2 beats, 1, 2, 4 and 8 bars
PATTERN_BARS = (1, 2, 4, 8)
CUT_EXTRA_BEATS = 0.25  # a sixteenth of a 4/4 bar
LOOP_EVERY_BARS = 4
MOST_PLACES = 12  # loops from at most this many places in one song (spread over all of it)
ISSUE_TEMPO = 174
ISSUE_REPEATS = (2, 4, 8)


@dataclasses.dataclass
class Item:
    path: str
    family: str  # "songs" (a demo song and what is cut from it), "patterns", "genre songs", "sweep"
    kind: str  # "loop", "cut", "song", "variant"
    truth: float  # the tempo it was made at
    part: str  # "tuning" or "heldout"
    genre: str
    source: str  # the demo song or the drum kit
    length: str  # "1 beat", "2 bars", "song", "x2", "padded", "intro"...
    beats: float = None  # a loop's beats
    frames: int = None  # a loop's frames: its exact tempo is 60 * beats * RATE / frames
    once: str = None  # a variant's song played once
    mix: str = "drums"  # "drums" or "mix" (with bass and chords)

    def exact_tempo(self):
        return 60.0 * self.beats * audio.RATE / self.frames if self.frames else self.truth


def length_name(beats):
    if beats < 4:
        return f"{beats:g} beat" + ("s" if beats > 1 else "")
    return f"{beats / 4:g} bar" + ("s" if beats > 4 else "")


class Builder:
    """Collects the items and the tasks that make their files."""

    def __init__(self, work):
        self.root = os.path.join(work, MATERIAL)
        self.items = []
        self.tasks = []  # (function, args) run in worker processes
        self.song_tasks = []  # the same, once the songs are rendered

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    def add(self, item, task=None):
        self.items.append(item)
        if task and not os.path.exists(item.path):
            self.tasks.append(task)


def _write_pattern(path, genre, kit, bpm, plans, frames):
    sound = patterns.render(genre, kit, bpm, plans, frames, seed=os.path.basename(path))
    audio.write_wav(path, sound)


def _write_issue(path, genre, kit, repeats, balance):
    audio.write_wav(path, patterns.issue_loop(genre, kit, ISSUE_TEMPO, repeats, balance))


def pattern_items(builder):
    """Each genre at each of its tempos from two tuning kits and one held-out kit, as loops of 1,
    2, 4 and 8 bars and the same cut a sixteenth too long, drums alone and with bass and chords;
    and the issue's two-step bar at 174 bpm repeated 2, 4 and 8 times, from every kit at two
    balances."""
    for genre, spec in patterns.GENRES.items():
        for bpm in spec["tempos"]:
            pick = random.Random(f"{genre} {bpm}")
            for kit in pick.sample(TUNING_KITS, 2) + pick.sample(HELDOUT_KITS, 1):
                part = "heldout" if kit in HELDOUT_KITS else "tuning"
                for bars in PATTERN_BARS:
                    for mix in ("drums", "mix"):
                        plans = patterns.loop_plans(genre, bars, mix == "mix")
                        plans.append(patterns.Plan(bass=mix == "mix", chords=mix == "mix"))
                        for kind, extra in (("loop", 0.0), ("cut", CUT_EXTRA_BEATS)):
                            frames = audio.frames_of(4 * bars + extra, bpm)
                            name = f"{genre.replace(' ', '-')}_{bpm}_{kits.slug(kit)}_{bars}bar"
                            path = builder.path("patterns", f"{name}_{kind}_{mix}.wav")
                            builder.add(Item(path, "patterns", kind, bpm, part, genre, kit,
                                             length_name(4 * bars), 4 * bars,
                                             frames if kind == "loop" else None, mix=mix),
                                        (_write_pattern, (path, genre, kit, bpm,
                                                          plans[:bars + (kind == "cut")], frames)))
    for genre in ("two-step", "two-step busy"):
        for kit in kits.KITS:
            part = "heldout" if kit in HELDOUT_KITS else "tuning"
            for repeats, balance in itertools.product(ISSUE_REPEATS, patterns.BALANCES):
                name = (f"{genre.replace(' ', '-')}_{ISSUE_TEMPO}_{kits.slug(kit)}_{balance}"
                        f"_bar-x{repeats}")
                path = builder.path("issue", name + ".wav")
                frames = repeats * audio.frames_of(4, ISSUE_TEMPO)
                builder.add(Item(path, "patterns", "loop", ISSUE_TEMPO, part,
                                 genre + " (one bar x n)", kit, length_name(4 * repeats),
                                 4 * repeats, frames),
                            (_write_issue, (path, genre, kit, repeats, balance)))


def _write_genre_song(path, genre, kit, bpm, variants):
    plans = patterns.song_plans(genre)
    frames = audio.frames_of(4 * len(plans) + 8, bpm)  # the last bar rings for two more
    sound = patterns.render(genre, kit, bpm, plans, frames, seed=os.path.basename(path))
    audio.write_wav(path, sound)
    songs.write_variants(path, bpm, 4 * len(plans), variants)


def genre_song_items(builder):
    """Each genre (but the busy two-step) as a 48-bar song at three of its tempos, two with a
    tuning kit and one with a held-out kit; each also twice in a row and padded with silence."""
    for genre, spec in patterns.GENRES.items():
        if genre == "two-step busy":
            continue
        pick = random.Random(f"{genre} song")
        tempos = pick.sample(spec["tempos"], 3)
        for bpm, kit in zip(tempos, pick.sample(TUNING_KITS, 2) + pick.sample(HELDOUT_KITS, 1)):
            part = "heldout" if kit in HELDOUT_KITS else "tuning"
            name = f"{genre.replace(' ', '-')}_{bpm}_{kits.slug(kit)}"
            path = builder.path("genre-songs", name + ".wav")
            variants = [(path[:-4] + f"_{how}.wav", how) for how in ("x2", "padded")]
            builder.items.append(Item(path, "genre songs", "song", bpm, part, genre, kit, "song",
                                      mix="mix"))
            builder.items += [Item(variant, "genre songs", "variant", bpm, part, genre, kit, how,
                                   once=path, mix="mix") for variant, how in variants]
            if not os.path.exists(path):
                builder.tasks.append((_write_genre_song, (path, genre, kit, bpm, variants)))
            elif any(not os.path.exists(variant) for variant, _ in variants):
                beats = 4 * len(patterns.song_plans(genre))
                builder.tasks.append((songs.write_variants, (path, bpm, beats, variants)))


def _song_cuts(builder, name, bpm, beats, first_bars, rendered, family, part):
    cuts = []
    for first_bar in first_bars:
        for loop_beats in SONG_LOOP_BEATS:
            for kind, extra in (("loop", 0.0), ("cut", CUT_EXTRA_BEATS)):
                first = audio.frames_of(4 * first_bar, bpm)
                frames = audio.frames_of(loop_beats + extra, bpm)
                if 4 * first_bar + loop_beats + extra > beats:
                    continue
                path = builder.path(family, "cuts",
                                    f"{name}_{bpm:g}_bar{first_bar + 1}_{kind}{loop_beats}.wav")
                builder.items.append(Item(path, family, kind, bpm, part, "demo song", name,
                                          length_name(loop_beats), loop_beats,
                                          frames if kind == "loop" else None))
                cuts.append((path, first, frames))
    if any(not os.path.exists(path) for path, _, _ in cuts):
        builder.song_tasks.append((songs.write_cuts, (rendered, cuts)))


def song_items(builder, renders):
    """Each demo song at the tempo it was written in: loops and cuts from every 4th bar (at most
    12 places, spread over the song), the whole song, and its variants."""
    for name in songs.names():
        bpm, columns = songs.describe(name)
        rendered = renders.get((name, bpm))
        if rendered is None or not songs.in_four_four(columns):
            print(f"left out: {name} (not rendered, or not all in 4/4)", file=sys.stderr)
            continue
        part = "heldout" if name in HELDOUT_SONGS else "tuning"
        places = list(range(0, len(columns), LOOP_EVERY_BARS))
        places = places[:: -(-len(places) // MOST_PLACES)]
        _song_cuts(builder, name, bpm, 4 * len(columns), places, rendered, "songs", part)
        builder.items.append(Item(rendered, "songs", "song", bpm, part, "demo song", name, "song"))
        variants = [(builder.path("songs", "variants", f"{name}_{how}.wav"), how)
                    for how in ("x2", "x4", "padded", "intro")]
        for path, how in variants:
            builder.items.append(Item(path, "songs", "variant", bpm, part, "demo song", name, how,
                                      once=rendered, mix="mix" if how == "intro" else "drums"))
        if any(not os.path.exists(path) for path, _ in variants):
            builder.song_tasks.append((songs.write_variants,
                                       (rendered, bpm, 4 * len(columns), variants)))


def sweep_items(builder, renders, tempos, count, from_bar):
    """The old sweep: the first `count` demo songs re-rendered at `tempos`, loops and cuts of 1 and
    2 beats and 1, 2 and 4 bars from bar `from_bar` + 1, and the whole renders."""
    for name in songs.names()[:count]:
        _, columns = songs.describe(name)
        part = "heldout" if name in HELDOUT_SONGS else "tuning"
        for bpm in tempos:
            rendered = renders.get((name, bpm))
            if rendered is None:
                continue
            _song_cuts(builder, name, bpm, 4 * len(columns), [from_bar], rendered, "sweep", part)
            builder.items.append(Item(rendered, "sweep", "song", bpm, part, "demo song", name,
                                      "song"))


def _run(task):
    function, args = task
    function(*args)


CATEGORIES = ("loops", "cuts", "songs", "patterns", "variants")


def category(item):
    """"loops" and "cuts" (from the demo songs), "songs" (whole, demo and genre), "patterns",
    "variants" (songs repeated, padded, with an intro) or "sweep"."""
    if item.family == "sweep":
        return "sweep"
    if item.family == "patterns":
        return "patterns"
    if item.kind == "variant":
        return "variants"
    return {"loop": "loops", "cut": "cuts"}.get(item.kind, "songs")


def build(args):
    """Every item of the material that args ask for; missing files are made first."""
    builder = Builder(args.work)
    wanted = set(args.only.split(",")) if args.only else set(CATEGORIES)
    need_songs = wanted & {"loops", "cuts", "songs", "variants"}
    render_jobs = []
    if need_songs:
        render_jobs += [(name, songs.describe(name)[0], builder.path("songs", "renders"))
                        for name in songs.names()]
    sweep_tempos = [float(t) for t in args.sweep_tempos.split(",")] if args.sweep else []
    render_jobs += [(name, bpm, builder.path("sweep", "renders"))
                    for name in songs.names()[:args.songs] for bpm in sweep_tempos]
    if "patterns" in wanted:
        pattern_items(builder)
    if wanted & {"songs", "variants"}:
        genre_song_items(builder)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as threads, \
            concurrent.futures.ProcessPoolExecutor(args.jobs) as processes:
        # h2cli renders in real time and hardly uses the processor: the patterns are made
        # meanwhile.
        rendering = {job[:2]: threads.submit(songs.render, *job) for job in render_jobs}
        if builder.tasks:
            print(f"making {len(builder.tasks)} pattern files...", file=sys.stderr)
        list(processes.map(_run, builder.tasks, chunksize=8))
        renders = {key: future.result() for key, future in rendering.items()}
        if need_songs:
            song_items(builder, renders)
        if args.sweep:
            sweep_items(builder, renders, sweep_tempos, args.songs, args.from_bar)
        if builder.song_tasks:
            print(f"cutting {len(builder.song_tasks)} songs...", file=sys.stderr)
        list(processes.map(_run, builder.song_tasks))
    return [item for item in builder.items if category(item) in wanted | {"sweep"}]
