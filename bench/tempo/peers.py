#!/usr/bin/env python3
"""tq-calc file's tempo beside aubio, SoundTouch's soundstretch and bpm-tools, on the same files.

Material, made by this script and kept out of the repository (in --work, reused by later runs):
Hydrogen's demo songs (Debian hydrogen-data) rendered with h2cli at known tempos (the song's
<bpm> changed), each cut into bar-exact loops (1 and 2 beats, 1, 2 and 4 bars), the same loops cut
a sixteenth of a bar too long, and the whole song as rendered. The loops start at the song's first
beat, or with --from-bar N at the start of its bar N + 1, past the intros (two songs open on
half-silent bars) and the opening crash. The renders run side by side; the first run takes a few
minutes.

    sudo apt-get install aubio-tools soundstretch bpm-tools hydrogen hydrogen-data sox
    bench/tempo/peers.py build/bin/tq-calc                    # 3 songs at 6 tempos
    bench/tempo/peers.py build/bin/tq-calc --songs 7          # all 7 songs (462 files)
    bench/tempo/peers.py build/bin/tq-calc --songs 7 --from-bar 4

Columns: Acc1 = within 4 % of the true tempo; Acc2 = also at x2, x3, /2 or /3 of it; exact = within
0.05 bpm; "exact or x2, /2" = exact at the true tempo, its double or its half (the beat count right
but for its octave); "not a loop" = tq-calc's verdict on the cuts (the peers give no verdict). For
the cuts, tq-calc's Acc1 is taken on its tempo from the music alone (tempo_music). Time = the whole
run of each program over every file (read once before, so that none pays for the disk), one process
per file for the peers (they take one file each) and one for tq-calc (it takes them all). Two more
tables break tq-calc's loops and cuts down by length and by tempo, with those in which it heard no
beat at all (silence, a single hit). Not a timed test: a benchmark to read.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import time
import wave

DEMO_SONGS = "/usr/share/hydrogen/data/demo_songs"
RATE = 44100
LOOP_BEATS = [1, 2, 4, 8, 16]  # 1 and 2 beats, 1, 2 and 4 bars
CUT_EXTRA_BEATS = 0.25  # a sixteenth of a 4/4 bar


def render(song, bpm, work):
    """The song rendered at `bpm` (cached): the path of its WAV file, or None when h2cli fails."""
    name = f"{os.path.splitext(os.path.basename(song))[0]}_{bpm:g}"
    out = os.path.join(work, "renders", name + ".wav")
    if os.path.exists(out):
        return out
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(song, encoding="utf-8") as source:
        text = source.read()
    changed = re.sub(r"<bpm>[^<]*</bpm>", f"<bpm>{bpm:g}</bpm>", text, count=1)
    # Hydrogen 1.2 may carry tempo markers on its timeline: they would override <bpm>.
    changed = re.sub(r"<timeline>.*?</timeline>", "", changed, flags=re.S)
    changed_song = os.path.join(work, "renders", name + ".h2song")
    with open(changed_song, "w", encoding="utf-8") as target:
        target.write(changed)
    partial = out + ".part.wav"
    result = subprocess.run(["h2cli", "-s", changed_song, "-o", partial, "-d", "auto",
                             "-r", str(RATE), "-b", "16"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=900)
    if result.returncode != 0 or not os.path.exists(partial):
        return None
    os.replace(partial, out)
    return out


def cut(source, target, first, frames):
    """`frames` frames of a WAV file from frame `first` on."""
    with wave.open(source, "rb") as inp:
        params = inp.getparams()
        inp.setpos(first)
        data = inp.readframes(frames)
    with wave.open(target, "wb") as out:
        out.setparams(params)
        out.writeframes(data)


def material(args):
    """(path, kind, true bpm, beats) for every file: kind "loop", "cut" or "song" (beats None)."""
    songs = sorted(os.path.join(DEMO_SONGS, name) for name in os.listdir(DEMO_SONGS)
                   if name.endswith(".h2song"))[: args.songs]
    tempos = [float(t) for t in args.tempos.split(",")]
    jobs = [(song, bpm) for song in songs for bpm in tempos]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        renders = list(pool.map(lambda job: (job, render(job[0], job[1], args.work)), jobs))
    files = []
    cuts = os.path.join(args.work, "cuts")
    os.makedirs(cuts, exist_ok=True)
    for (song, bpm), rendered in renders:
        if rendered is None:
            print(f"not rendered: {song} at {bpm:g}", file=sys.stderr)
            continue
        with wave.open(rendered, "rb") as inp:
            length = inp.getnframes()
        stem = os.path.splitext(os.path.basename(rendered))[0]
        for beats in LOOP_BEATS:
            for kind, extra in (("loop", 0.0), ("cut", CUT_EXTRA_BEATS)):
                first = round(args.from_bar * 4 * 60 / bpm * RATE)
                frames = round((beats + extra) * 60 / bpm * RATE)
                if first + frames > length:
                    continue
                path = os.path.join(cuts, f"{stem}_bar{args.from_bar}_{kind}{beats}.wav")
                if not os.path.exists(path):
                    cut(rendered, path, first, frames)
                files.append((path, kind, bpm, beats))
        files.append((rendered, "song", bpm, None))
    return files


def number(pattern, text):
    found = re.findall(pattern, text)
    return float(found[-1]) if found else None


def run_peer(name, path):
    if name == "aubio tempo":
        out = subprocess.run(["aubio", "tempo", path], capture_output=True, text=True).stdout
        return number(r"([0-9.]+) bpm", out)
    if name == "soundstretch -bpm":
        done = subprocess.run(["soundstretch", path, "-bpm"], capture_output=True, text=True)
        return number(r"Detected BPM rate ([0-9.]+)", done.stdout + done.stderr)
    decode = subprocess.Popen(["sox", path, "-t", "raw", "-r", "44100", "-e", "float", "-b", "32",
                               "-c", "1", "-"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = subprocess.run(["bpm"], stdin=decode.stdout, capture_output=True, text=True).stdout
    decode.wait()
    return number(r"([0-9.]+)", out)


def within(found, truth, share=0.04):
    return found is not None and abs(found - truth) <= share * truth


def within_octave(found, truth, factors=(1, 2, 3, 1 / 2, 1 / 3)):
    return any(within(found, truth * factor) for factor in factors)


def exact(found, truth, factors=(1,)):
    return found is not None and any(abs(found - truth * f) <= 0.05 * f for f in factors)


def table(rows, head=("", "loops Acc1", "loops exact", "loops exact or x2, /2", "cuts Acc1",
                      "cuts not a loop", "songs Acc1", "songs Acc2", "time")):
    widths = [max(len(str(row[i])) for row in [head, *rows]) for i in range(len(head))]
    for row in [head, *rows]:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)))


def share(hits, total):
    return f"{100 * hits / total:.0f} %" if total else "-"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tq_calc")
    parser.add_argument("--songs", type=int, default=3)
    parser.add_argument("--tempos", default="70,100,130,160,174,190")
    parser.add_argument("--jobs", type=int, default=8, help="renders side by side")
    parser.add_argument("--work", default="/tmp/tq-tempo-peers")
    parser.add_argument("--from-bar", type=int, default=0,
                        help="cut the loops from this bar on (0: the song's start)")
    args = parser.parse_args()
    files = material(args)
    # Every file read once first, so that whichever program runs first is not the one that pays
    # for the disk.
    for path, *_ in files:
        with open(path, "rb") as sound:
            while sound.read(1 << 20):
                pass
    counts = {kind: sum(1 for _, k, _, _ in files if k == kind) for kind in ("loop", "cut", "song")}
    print(f"{len(files)} files: {counts['loop']} bar-exact loops, {counts['cut']} cuts a "
          f"sixteenth too long, {counts['song']} songs")

    estimates = {}
    start = time.monotonic()
    done = subprocess.run([args.tq_calc, "file", "--json", *[path for path, *_ in files]],
                          capture_output=True)
    tq_time = time.monotonic() - start
    for entry in json.loads(done.stdout):
        estimates[entry["file"]] = entry
    rows = []

    def score(name, tempo_of, music_of, verdict_of, seconds):
        loops = [(p, b) for p, k, b, _ in files if k == "loop"]
        cuts = [(p, b) for p, k, b, _ in files if k == "cut"]
        songs = [(p, b) for p, k, b, _ in files if k == "song"]
        rows.append([
            name,
            share(sum(within(tempo_of(p), b) for p, b in loops), len(loops)),
            share(sum(exact(tempo_of(p), b) for p, b in loops), len(loops)),
            share(sum(exact(tempo_of(p), b, (1, 2, 1 / 2)) for p, b in loops), len(loops)),
            share(sum(within(music_of(p), b) for p, b in cuts), len(cuts)),
            share(sum(verdict_of(p) is False for p, _ in cuts), len(cuts))
            if verdict_of else "-",
            share(sum(within(tempo_of(p), b) for p, b in songs), len(songs)),
            share(sum(within_octave(tempo_of(p), b) for p, b in songs), len(songs)),
            f"{seconds:.1f} s",
        ])

    def tq_value(path, key):
        entry = estimates.get(path) or {}
        value = entry.get(key)
        return value["value"] if isinstance(value, dict) else None

    score("Tempolar tq-calc file", lambda p: tq_value(p, "tempo"),
          lambda p: tq_value(p, "tempo_music"), lambda p: (estimates.get(p) or {}).get("loop"),
          tq_time)
    for peer in ("aubio tempo", "soundstretch -bpm", "bpm (bpm-tools)"):
        found = {}
        start = time.monotonic()
        for path, *_ in files:
            found[path] = run_peer(peer, path)
        seconds = time.monotonic() - start
        score(peer, found.get, found.get, None, seconds)
    table(rows)

    # Where tq-calc misses: its loops and cuts by length and by tempo.
    tq_tempo = lambda p: tq_value(p, "tempo")
    tq_music = lambda p: tq_value(p, "tempo_music")

    def breakdown(title, key, names):
        groups = {}
        for p, kind, b, n in files:
            if kind != "song":
                groups.setdefault(key(b, n), {"loop": [], "cut": []})[kind].append((p, b))
        order = sorted(groups)

        def row(label, kind, hit):
            return [label, *(share(sum(hit(p, b) for p, b in groups[g][kind]),
                                    len(groups[g][kind])) for g in order)]

        print(f"\nTempolar by {title}")
        table([row("loops exact", "loop", lambda p, b: exact(tq_tempo(p), b)),
               row("loops exact or x2, /2", "loop",
                   lambda p, b: exact(tq_tempo(p), b, (1, 2, 1 / 2))),
               row("loops: no beat heard", "loop", lambda p, b: tq_music(p) is None),
               row("cuts Acc1", "cut", lambda p, b: within(tq_music(p), b)),
               row("cuts Acc1 or x2, /2", "cut",
                   lambda p, b: within_octave(tq_music(p), b, (1, 2, 1 / 2))),
               row("cuts not a loop", "cut",
                   lambda p, b: (estimates.get(p) or {}).get("loop") is False),
               row("cuts: no beat heard", "cut", lambda p, b: tq_music(p) is None),
               ["files", *(f"{len(groups[g]['loop'])} + {len(groups[g]['cut'])}"
                           for g in order)]],
              head=("", *(names(g) for g in order)))

    lengths = {1: "1 beat", 2: "2 beats", 4: "1 bar", 8: "2 bars", 16: "4 bars"}
    breakdown("length (the cuts: that length and a sixteenth of a bar)", lambda b, n: n,
              lambda n: lengths.get(n, f"{n} beats"))
    breakdown("tempo", lambda b, n: b, lambda b: f"{b:g} bpm")


if __name__ == "__main__":
    main()
