"""Sound in and out: 16-bit WAV files through numpy, other formats decoded by sox."""
import os
import subprocess
import wave

import numpy as np

RATE = 44100


def read_wav(path):
    """(frames x channels float array in -1..1, rate) of a 16-bit WAV file."""
    with wave.open(path, "rb") as inp:
        channels = inp.getnchannels()
        data = np.frombuffer(inp.readframes(inp.getnframes()), dtype="<i2")
        return data.reshape(-1, channels).astype(np.float32) / 32768.0, inp.getframerate()


def write_wav(path, sound, peak=0.89):
    """`sound` (frames, or frames x channels) written as 16-bit PCM at RATE, scaled to `peak`
    (None: as it is), through a temporary name so that an interrupted run leaves no half file."""
    sound = np.asarray(sound, dtype=np.float32)
    if sound.ndim == 1:
        sound = sound[:, None]
    if peak is not None:
        top = float(np.max(np.abs(sound))) if sound.size else 0.0
        if top > 0:
            sound = sound * (peak / top)
    data = np.clip(np.round(sound * 32767.0), -32768, 32767).astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    partial = path + ".part"
    with wave.open(partial, "wb") as out:
        out.setnchannels(sound.shape[1])
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(data.tobytes())
    os.replace(partial, path)


def decode(path):
    """Any file sox reads, as mono float samples at RATE."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-r", str(RATE), "-e", "float", "-b", "32",
                          "-c", "1", "-"], capture_output=True, check=True).stdout
    return np.frombuffer(raw, dtype="<f4").copy()


def add(target, sound, at, gain=1.0):
    """`sound` mixed into `target` from frame `at` on, cut at target's end."""
    if at >= len(target) or at + len(sound) <= 0:
        return
    start = max(at, 0)
    part = sound[start - at: len(target) - at]
    target[start: start + len(part)] += gain * part


def frames_of(beats, bpm):
    """The length of `beats` beats at `bpm`, rounded to whole frames."""
    return round(beats * 60.0 * RATE / bpm)
