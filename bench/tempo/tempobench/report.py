"""The bench's tables: the headline per part, the old sweep's, Tempolar's misses broken down, and
the list of its misses."""
import os
from fractions import Fraction

from .material import category
from .programs import NOTHING

RATIOS = [Fraction(a, b) for a, b in ((1, 4), (1, 3), (2, 5), (1, 2), (3, 5), (2, 3), (3, 4),
                                      (4, 5), (5, 4), (4, 3), (3, 2), (5, 3), (2, 1), (5, 2),
                                      (3, 1), (4, 1))]


def within(found, truth, share=0.04):
    return found is not None and abs(found - truth) <= share * truth


def octave(found, truth, factors=(1, 2, 3, 1 / 2, 1 / 3)):
    return any(within(found, truth * factor) for factor in factors)


def exact(found, truth, factors=(1,)):
    return found is not None and any(abs(found - truth * f) <= 0.05 * f for f in factors)


def same(found, once):
    """The tempo of a song repeated or padded against the song once: within 0.5 %."""
    return found is not None and once is not None and abs(found - once) <= 0.005 * once


def ratio(found, truth):
    """What a wrong tempo is to the true one: "x1/2", "x2/5"..., "~1" (near), or "none"."""
    if found is None:
        return "none"
    r = found / truth
    if abs(r - 1) <= 0.04:
        return "~1"
    best = min(RATIOS, key=lambda f: abs(r / float(f) - 1))
    return f"x{best}" if abs(r / float(best) - 1) <= 0.03 else f"x{r:.2f}"


class Scorer:
    """Hits of one program's readings on items, by what each kind of item asks."""

    def __init__(self, readings):
        self.readings = readings

    def get(self, path):
        return self.readings.get(path, NOTHING)

    def loop_exact(self, item):
        return exact(self.get(item.path).tempo, item.exact_tempo())

    def cut_acc1(self, item):
        return within(self.get(item.path).music, item.truth)

    def cut_verdict(self, item):
        return self.get(item.path).loop is False

    def song_acc1(self, item):
        return within(self.get(item.path).tempo, item.truth)

    def song_acc2(self, item):
        return octave(self.get(item.path).tempo, item.truth)

    def same_as_once(self, item):
        return same(self.get(item.path).tempo, self.get(item.once).tempo)

    def hit(self, item):
        """Whether the program got the item right, by its kind."""
        if item.kind == "loop":
            return self.loop_exact(item)
        if item.kind == "cut":
            return self.cut_acc1(item) and self.get(item.path).loop is not True
        if item.kind == "variant":
            return self.same_as_once(item) and self.song_acc1(item)
        return self.song_acc1(item)


def share(hits, total):
    return f"{100 * hits / total:.0f} %" if total else "-"


def rate(items, test):
    return share(sum(1 for item in items if test(item)), len(items))


def table(rows, head):
    widths = [max(len(str(row[i])) for row in [head, *rows]) for i in range(len(head))]
    for row in [head, *rows]:
        print("  ".join(str(cell).ljust(width) for cell, width in zip(row, widths)))


def headline(title, items, programs, verdicts):
    """The issue's table for `items`, a row per program; `verdicts`: names that give a loop
    verdict (the others show "-")."""
    pick = {name: [i for i in items if category(i) == name] for name in
            ("loops", "cuts", "songs", "patterns", "variants")}
    pattern_loops = [i for i in pick["patterns"] if i.kind == "loop"]
    pattern_cuts = [i for i in pick["patterns"] if i.kind == "cut"]
    rows = []
    for name, (readings, clock) in programs.items():
        s = Scorer(readings)
        verdict = (lambda cuts: rate(cuts, s.cut_verdict)) if name in verdicts else (lambda _: "-")
        rows.append([
            name, rate(pick["loops"], s.loop_exact),
            f"{rate(pick['cuts'], s.cut_acc1)} / {verdict(pick['cuts'])}",
            f"{rate(pick['songs'], s.song_acc1)} / {rate(pick['songs'], s.song_acc2)}",
            rate(pattern_loops, s.loop_exact),
            f"{rate(pattern_cuts, s.cut_acc1)} / {verdict(pattern_cuts)}",
            f"{rate(pick['variants'], s.same_as_once)} / {rate(pick['variants'], s.song_acc1)}",
        ])
    print(f"\n{title}")
    table(rows, ("", f"song loops exact ({len(pick['loops'])})",
                 f"song cuts Acc1 / not a loop ({len(pick['cuts'])})",
                 f"whole songs Acc1 / Acc2 ({len(pick['songs'])})",
                 f"pattern loops exact ({len(pattern_loops)})",
                 f"pattern cuts Acc1 / not a loop ({len(pattern_cuts)})",
                 f"repeated, padded: same as once / Acc1 ({len(pick['variants'])})"))


def times(programs, count):
    print(f"\nTime over the {count} files of the run (wall; processor time of the processes)")
    table([[name, f"{clock.wall:.1f} s", f"{clock.cpu:.1f} s"]
           for name, (_, clock) in programs.items()], ("", "wall", "processor"))


def sweep(items, programs, verdicts):
    """The old table, on the songs re-rendered at tempos other than their own."""
    loops = [i for i in items if i.kind == "loop"]
    cuts = [i for i in items if i.kind == "cut"]
    whole = [i for i in items if i.kind == "song"]
    rows = []
    for name, (readings, _) in programs.items():
        s = Scorer(readings)
        rows.append([name, rate(loops, lambda i: within(s.get(i.path).tempo, i.truth)),
                     rate(loops, s.loop_exact),
                     rate(loops, lambda i: exact(s.get(i.path).tempo, i.exact_tempo(),
                                                 (1, 2, 1 / 2))),
                     rate(cuts, s.cut_acc1),
                     rate(cuts, s.cut_verdict) if name in verdicts else "-",
                     rate(whole, s.song_acc1), rate(whole, s.song_acc2)])
    print(f"\nSecondary: the sweep, demo songs re-rendered at other tempos ({len(items)} files)")
    table(rows, ("", "loops Acc1", "loops exact", "loops exact or x2, /2", "cuts Acc1",
                 "cuts not a loop", "songs Acc1", "songs Acc2"))


def band(bpm):
    low = 80 + 20 * int((bpm - 80) // 20) if bpm >= 80 else 60
    return f"{low}-{low + 19} bpm"


LENGTHS = ["1 beat", "2 beats", "1 bar", "2 bars", "4 bars", "8 bars", "16 bars", "32 bars",
           "song", "x2", "x4", "padded", "intro"]


def breakdown(title, items, readings, key, order=None):
    """Tempolar by `key` of the items: how often it is right, per kind."""
    s = Scorer(readings)
    groups = {}
    for item in items:
        groups.setdefault(key(item), []).append(item)
    names = order(groups) if order else sorted(groups)

    def cell(group, kind, test, mix=None):
        chosen = [i for i in groups[group] if i.kind == kind and (mix is None or i.mix == mix)]
        return f"{rate(chosen, test)} of {len(chosen)}" if chosen else "-"

    rows = [[g, cell(g, "loop", s.loop_exact, "drums"), cell(g, "loop", s.loop_exact, "mix"),
             cell(g, "cut", s.cut_acc1), cell(g, "cut", s.cut_verdict),
             cell(g, "song", s.song_acc1), cell(g, "variant", s.same_as_once)] for g in names]
    print(f"\nTempolar by {title}")
    table(rows, ("", "loops exact: drums", "with bass, chords", "cuts Acc1", "cuts not a loop",
                 "songs Acc1", "variants same as once"))


def miss_kinds(items, readings):
    """How Tempolar's misses stand to the truth (x1/2: half the tempo...), per kind."""
    s = Scorer(readings)
    rows = []
    for kind in ("loop", "cut", "song", "variant"):
        counts = {}
        for item in items:
            if item.kind == kind and not s.hit(item):
                found = s.get(item.path)
                label = ratio(found.music if kind == "cut" else found.tempo, item.truth)
                if kind == "cut" and label == "~1":
                    label = "said loop"
                if kind == "variant" and label == "~1":
                    label = "~1, not as once"
                counts[label] = counts.get(label, 0) + 1
        listed = ", ".join(f"{label} {n}" for label, n in
                           sorted(counts.items(), key=lambda pair: -pair[1]))
        rows.append([kind + "s", sum(counts.values()), listed or "-"])
    print("\nTempolar's misses: found / true tempo (~1: within 4 % but not exact)")
    table(rows, ("", "misses", "found / true"))


def misses(items, readings, work):
    """Every file Tempolar gets wrong, with what it read."""
    s = Scorer(readings)
    print("\nTempolar's misses: file, true tempo, tempo, music tempo, beats, loop, found / true")
    for item in items:
        if s.hit(item):
            continue
        found = s.get(item.path)
        number = lambda value: f"{value:.3f}" if value is not None else "-"
        once = f" (once: {number(s.get(item.once).tempo)})" if item.once else ""
        print(f"  {os.path.relpath(item.path, work)}  {item.exact_tempo():.3f}  "
              f"{number(found.tempo)}  {number(found.music)}  {number(found.beats)}  "
              f"{'loop' if found.loop else 'not a loop' if found.loop is False else '-'}  "
              f"{ratio(found.music if item.kind == 'cut' else found.tempo, item.truth)}{once}")
