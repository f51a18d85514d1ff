"""Drum kits' one-shots (Debian hydrogen-drumkits, hydrogen-data): each kit's kick, snare, hats,
ride and crash, decoded by sox, at a hard and a soft velocity layer."""
import functools
import os
import xml.etree.ElementTree as ET

from . import audio

KIT_DIR = "/usr/share/hydrogen/data/drumkits"

# The instrument (by the start of its name in the kit's drumkit.xml) that plays each role; a role a
# kit lacks falls back as FALLBACK says. Left out: kits without a kick and a snare (hand percussion,
# djembes), the one whose instruments name no drum, and The Black Pearl, whose hits are GMRockKit's.
KITS = {
    "GMRockKit": dict(kick="Kick", snare="Snare", clap="Hand Clap", hat="Hat Closed",
                      open="Hat Open", ride="Ride", crash="Crash", tom="Tom 1"),
    "ColomboAcousticDrumkit": dict(kick="BassDrum", snare="Snare Rock", hat="Closed HH",
                                   open="Open HH", ride="ride-crash20inch", crash="crash16inch",
                                   tom="Tom Mid"),
    "Millo_MultiLayered2": dict(kick="Kick", snare="Snare Rock", clap="Hand Clap", hat="Closed HH",
                                open="Open HH", ride="Ride Rock", crash="Crash", tom="Tom Mid"),
    "BJA_Pacific": dict(kick="BassDrum", snare="Snare", hat="Hi Hat Closed", open="Hi Hat Opened",
                        ride="Ride", crash="Crash Left", tom="Tom"),
    "TR808EmulationKit": dict(kick="Kick Long", snare="Snare 1", clap="Clap", hat="Closed Hat",
                              open="Open Hat", crash="Cymbal", tom="Tom Mid"),
    "ElectricEmpireKit": dict(kick="Kick Hard 1", snare="Snare 1", clap="Clap", hat="Hat Closed Bs",
                              open="Hat Op Dirty", ride="Hat Ring 1", tom="Drum 1"),
    "VariBreaks": dict(kick="VariBreaks Kick 1", snare="VariBreaks Snare 1",
                       hat="VariBreaks Hat 1 Cl", open="VariBreaks Hat 1 Op",
                       tom="VariBreaks Tom Mid"),
    "Audiophob": dict(kick="Kick", snare="Snare Rock", clap="Hand Clap", hat="Closed HH",
                      open="Open HH", ride="Ride Jazz", crash="Crash", tom="Tom Mid"),
    "ForzeeStereo": dict(kick="Kick", snare="Snare (", hat="Hi-Hat Closed", open="Hi-Hat Open",
                         ride="Ride (", crash="Crash (", tom="Tom Mid"),
    "Millo_MultiLayered3": dict(kick="Kick", snare="Snare Rock", hat="Closed HH", open="Open HH",
                                ride="Ride Jazz", crash="Crash", tom="Tom Mid"),
    "Millo-Drums_v.1": dict(kick="Kick", snare="Snare Rock", clap="Hand Clap", hat="Closed HH",
                            open="Open HH", ride="Ride Rock", crash="Crash", tom="Tom Mid"),
    "HardElectro1": dict(kick="Kick 1", snare="Snare", clap="Clap 1", hat="Closed HH 1",
                         open="Open HH", tom="Kick 3"),
}
FALLBACK = {"clap": "snare", "ride": "hat", "crash": "open", "tom": "snare"}
ROLES = ("kick", "snare", "clap", "hat", "open", "ride", "crash", "tom")
HARD, SOFT = 0.8, 0.3  # the velocities whose layers play a full hit and a ghost note
# Each role's loudest sample level, so that every kit's mix is balanced alike (kits differ by
# 20 dB).
LEVEL = dict(kick=1.0, snare=0.8, clap=0.7, hat=0.3, open=0.3, ride=0.3, crash=0.4, tom=0.6)


def _plain(tag):
    return tag.split("}")[-1]


def _instruments(kit):
    """{name: [(low, high, file)]} of a kit's drumkit.xml, layered or not."""
    root = ET.parse(os.path.join(KIT_DIR, kit, "drumkit.xml")).getroot()
    for element in root.iter():
        element.tag = _plain(element.tag)
    found = {}
    for instrument in root.iter("instrument"):
        name = (instrument.findtext("name") or "").strip()
        layers = [(float(layer.findtext("min") or 0), float(layer.findtext("max") or 1),
                   layer.findtext("filename")) for layer in instrument.iter("layer")
                  if layer.findtext("filename")]
        if not layers and instrument.findtext("filename"):
            layers = [(0.0, 1.0, instrument.findtext("filename"))]
        if name and layers and name not in found:
            found[name] = layers
    return found


def _layer(layers, velocity):
    for low, high, name in layers:
        if low <= velocity <= high:
            return name
    return max(layers, key=lambda layer: layer[1])[2]


@functools.lru_cache(maxsize=None)
def load(kit):
    """{role: (hard hit, soft hit)} of a kit, as mono float samples."""
    instruments = _instruments(kit)
    files = {}
    for role, prefix in KITS[kit].items():
        match = next((layers for name, layers in instruments.items() if name.startswith(prefix)),
                     None)
        if match is None:
            raise KeyError(f"{kit}: no instrument named {prefix}...")
        hard, soft = (audio.decode(os.path.join(KIT_DIR, kit, _layer(match, v)))
                      for v in (HARD, SOFT))
        scale = LEVEL[role] / max(float(abs(hard).max()), 1e-6)
        files[role] = (hard * scale, soft * scale)
    for role in ROLES:
        if role not in files:
            files[role] = tuple(hit * (LEVEL[role] / LEVEL[FALLBACK[role]])
                                for hit in files[FALLBACK[role]])
    return files


def slug(kit):
    return kit.replace(" ", "").replace(".", "")
