#!/usr/bin/python3
"""tq-calc file's tempo beside aubio, SoundTouch's soundstretch and bpm-tools on real material at
the tempos it is played at.

Material, made by this bench and kept out of the repository (in --work, /work/tempo-bench by
default, reused by later runs; the modules are in tempobench/):
- songs: Hydrogen's demo songs (Debian hydrogen-data), each rendered by h2cli at the tempo it was
  written in (its <bpm>; tempo markers on its timeline are taken out, and so is Hydrogen's
  humanizing, which it draws anew on each render, so that every machine gets the same sound);
  loops cut at bar lines every 4th bar through the song (at most 12 places, spread over it), of 1
  and 2 beats and 1, 2, 4 and 8 bars where the song holds them ("song loops"); the same cut a
  sixteenth of a bar too long ("song cuts"); and the whole songs;
- patterns: house, techno, two-step drum and bass (kick on 1 and the "and" of 3, snare on 2 and 4,
  closed hat on every eighth; and busy, with sixteenth hats and ghost snares), an amen-style break,
  breakbeat, hip-hop, rock and funk, each at several tempos of its genre, played with the one-shots
  of two tuning kits and one held-out kit (hydrogen-drumkits), humanized, as bar-exact loops of 1,
  2, 4 and 8 bars and as the same cut a sixteenth too long, drums alone and again with a bass line
  and sustained chords (synthesized); and the issue's case: one two-step bar at 174 bpm trimmed to
  60,828 frames and repeated 2, 4 and 8 times, plain and busy, from every kit at two balances;
- genre songs: each genre as a 48-bar song (8 bars of bass and chords without drums, 16 with
  drums, 4 of chords alone, 16 again, 4 of drums alone) at three of its tempos;
- variants: each demo song twice and four times in a row, padded with 30 s of silence before and
  after, and with an intro of 8 bars of bass and chords (which go on under the song); each genre
  song twice and padded. Scored against the song once: the same tempo within 0.5 %.
The split: demo songs GM_kit_Jazzy and GM_kit_demo3 and the kits ForzeeStereo,
Millo_MultiLayered3, Millo-Drums_v.1 and HardElectro1 (and all made from them) are held out;
tune on the rest (--part tuning), report both. The first run makes the material in about 2.5
minutes on two cores (3.4 GB: 2,953 files); later runs only read it. The files are the same on
every machine (every draw is seeded by the file's name). tq-calc alone takes half a minute over
all; the peers about 20 minutes (aubio most of it: --peers picks them), --jobs of them side by
side.

    sudo apt-get install hydrogen hydrogen-data hydrogen-drumkits sox python3-numpy \\
        aubio-tools soundstretch bpm-tools
    bench/tempo/peers.py build/bin/tq-calc                     # everything, beside the peers
    bench/tempo/peers.py build/bin/tq-calc --tempolar-only --part tuning --misses
    bench/tempo/peers.py build/bin/tq-calc --tempolar-only --only patterns --match two-step
    bench/tempo/peers.py build/bin/tq-calc --sweep --only sweep --songs 7 --from-bar 4

Columns: exact = within 0.05 bpm of the loop's tempo as cut to whole frames; Acc1 = within 4 % of
the true tempo; Acc2 = also at x2, x3, /2 or /3 of it; "not a loop" = tq-calc's verdict on a cut
(the peers give none: "-"). For the cuts, tq-calc's Acc1 is taken on its tempo from the music
alone (tempo_music). Time = each program's whole run over every file (read once before, so that
none pays for the disk): tq-calc takes them all in a few processes, the peers one process per
file. Tempolar's misses follow, broken down by genre, tempo and length, with how each wrong tempo
stands to the true one (x1/2 = half); --misses lists them. --sweep adds the old table: the first
--songs demo songs re-rendered at --sweep-tempos, loops and cuts from bar --from-bar + 1. Not a
timed test: a benchmark to read.
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from tempobench import material, programs, report  # noqa: E402


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("tq_calc")
    parser.add_argument("--work", default="/work/tempo-bench",
                        help="where the material is made and kept")
    parser.add_argument("--jobs", type=int, default=2,
                        help="renders and makings side by side, and peer processes")
    parser.add_argument("--only", help="comma-separated: " + ",".join(material.CATEGORIES)
                        + ",sweep")
    parser.add_argument("--part", choices=("tuning", "heldout", "all"), default="all")
    parser.add_argument("--match", help="only files whose path matches this regular expression")
    parser.add_argument("--tempolar-only", action="store_true", help="skip the peers")
    parser.add_argument("--peers", default="aubio,soundstretch,bpm",
                        help="the peers to run (comma-separated; aubio takes most of the time)")
    parser.add_argument("--misses", action="store_true", help="list every file tq-calc misses")
    parser.add_argument("--sweep", action="store_true",
                        help="add the old sweep: songs re-rendered at --sweep-tempos")
    parser.add_argument("--songs", type=int, default=7, help="songs in the sweep")
    parser.add_argument("--sweep-tempos", default="70,100,130,160,174,190")
    parser.add_argument("--from-bar", type=int, default=0,
                        help="the sweep's loops from this bar on (0: the song's start)")
    return parser.parse_args()


def main():
    args = arguments()
    if args.only == "sweep":
        args.only, args.sweep = "sweep", True
    items = material.build(args)
    if args.part != "all":
        items = [i for i in items if i.part == args.part]
    if args.match:
        items = [i for i in items if re.search(args.match, i.path)]
    paths = sorted({i.path for i in items} | {i.once for i in items if i.once})
    programs.warm(paths)
    counts = {}
    for item in items:
        key = (item.part, material.category(item))
        counts[key] = counts.get(key, 0) + 1
    print(f"{len(paths)} files in {args.work}:",
          "; ".join(f"{part} {name} {n}" for (part, name), n in sorted(counts.items())))

    results = {programs.TEMPOLAR: programs.tempolar(args.tq_calc, paths)}
    if not args.tempolar_only:
        for name in programs.PEERS:
            if name.split()[0] not in args.peers.split(","):
                continue
            print(f"running {name}...", file=sys.stderr)
            results[name] = programs.peer(name, paths, args.jobs)
    verdicts = {programs.TEMPOLAR}
    main_items = [i for i in items if i.family != "sweep"]
    for part in ("tuning", "heldout"):
        chosen = [i for i in main_items if i.part == part]
        if chosen:
            report.headline(f"{part.capitalize()} part ({len(chosen)} files)", chosen, results,
                            verdicts)
    report.times(results, len(paths))
    sweep = [i for i in items if i.family == "sweep"]
    if sweep:
        report.sweep(sweep, results, verdicts)
    readings = results[programs.TEMPOLAR][0]
    if main_items:
        report.breakdown("genre", main_items, readings, lambda i: i.genre)
        report.breakdown("tempo", main_items, readings, lambda i: report.band(i.truth),
                         lambda groups: sorted(groups, key=lambda name: int(name.split("-")[0])))
        report.breakdown("length", main_items, readings, lambda i: i.length,
                         lambda groups: [g for g in report.LENGTHS if g in groups])
        report.miss_kinds(main_items, readings)
    if args.misses:
        report.misses(items, readings, args.work)


if __name__ == "__main__":
    main()
