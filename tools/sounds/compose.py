#!/usr/bin/env python3
"""Makes every sound in content/assets/audio: two music loops, UI sounds, the hero's moves,
mission cues, the city ambience and footsteps on ground and in water. Plain Python writes WAV; oggenc (Debian's vorbis-tools)
encodes it to Ogg Vorbis. Deterministic: the same script gives the same sounds.

The output is committed, so only a developer changing a sound runs this (the build does not):
    sudo apt-get install vorbis-tools
    tools/sounds/compose.py            # all sounds
    tools/sounds/compose.py ui_press   # only the named ones
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "assets", "audio")
TAU = 2 * math.pi


def midi(n):
    return 440.0 * 2 ** ((n - 69) / 12)


class Track:
    """A stereo float buffer of a fixed length; notes past the end wrap around when it loops."""

    def __init__(self, seconds, rate=44100, loop=False):
        self.rate = rate
        self.n = int(seconds * rate)
        self.left = [0.0] * self.n
        self.right = [0.0] * self.n
        self.loop = loop

    def add(self, start, samples, gain=1.0, pan=0.0):
        gl = gain * math.cos((pan + 1) * math.pi / 4) * math.sqrt(2)
        gr = gain * math.sin((pan + 1) * math.pi / 4) * math.sqrt(2)
        i0 = int(start * self.rate)
        L, R, n = self.left, self.right, self.n
        for k, s in enumerate(samples):
            i = i0 + k
            if i >= n:
                if not self.loop:
                    break
                i %= n
            L[i] += s * gl
            R[i] += s * gr

    def normalise(self, peak=0.85):
        m = max(max(abs(x) for x in self.left), max(abs(x) for x in self.right), 1e-9)
        g = peak / m
        self.left = [x * g for x in self.left]
        self.right = [x * g for x in self.right]


def envelope(n, rate, attack, release, sustain_level=1.0, decay=0.0):
    """Attack-decay-sustain-release over n samples; times in seconds."""
    a, d, r = max(1, int(attack * rate)), int(decay * rate), max(1, int(release * rate))
    out = []
    for i in range(n):
        if i < a:
            e = i / a
        elif i < a + d:
            e = 1 - (1 - sustain_level) * (i - a) / max(d, 1)
        else:
            e = sustain_level
        if i > n - r:
            e *= max(0.0, (n - i) / r)
        out.append(e)
    return out


def tone(freq, seconds, rate, shape="sine", attack=0.01, release=0.1, decay=0.0, sustain=1.0, vibrato=0.0, glide_to=None):
    n = int(seconds * rate)
    env = envelope(n, rate, attack, release, sustain, decay)
    out, phase = [], 0.0
    for i in range(n):
        f = freq if glide_to is None else freq * (glide_to / freq) ** (i / n)
        if vibrato:
            f *= 1 + vibrato * math.sin(TAU * 5.5 * i / rate)
        phase += f / rate
        p = phase % 1.0
        if shape == "sine":
            s = math.sin(TAU * p)
        elif shape == "tri":
            s = 4 * abs(p - 0.5) - 1
        elif shape == "saw":
            s = 2 * p - 1
        elif shape == "square":
            s = 1.0 if p < 0.5 else -1.0
        elif shape == "pluck":  # two soft partials
            s = math.sin(TAU * p) + 0.35 * math.sin(2 * TAU * p) + 0.12 * math.sin(3 * TAU * p)
        elif shape == "bell":
            s = math.sin(TAU * p) + 0.5 * math.sin(TAU * p * 2.76) * math.exp(-6 * i / rate) + 0.25 * math.sin(TAU * p * 5.4) * math.exp(-10 * i / rate)
        else:
            raise ValueError(shape)
        out.append(s * env[i])
    return out


def lowpass(samples, cutoff, rate):
    a = 1 - math.exp(-TAU * cutoff / rate)
    y, out = 0.0, []
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def noise(seconds, rate, rng, attack=0.005, release=0.1, cutoff=None, sweep=None, decay=0.0, sustain=1.0):
    """White noise through a one-pole low-pass; sweep = (from Hz, to Hz) moves the cutoff."""
    n = int(seconds * rate)
    env = envelope(n, rate, attack, release, sustain, decay)
    y, out = 0.0, []
    for i in range(n):
        c = cutoff if sweep is None else sweep[0] * (sweep[1] / sweep[0]) ** (i / n)
        a = 1 - math.exp(-TAU * (c or rate / 2) / rate)
        y += a * (rng.uniform(-1, 1) - y)
        out.append(y * env[i])
    return out


def kick(rate):
    n = int(0.35 * rate)
    out, phase = [], 0.0
    for i in range(n):
        t = i / rate
        phase += (45 + 110 * math.exp(-t * 28)) / rate
        out.append(math.sin(TAU * phase) * math.exp(-t * 9))
    return out


def snare(rate, rng):
    body = tone(190, 0.18, rate, attack=0.001, release=0.15, decay=0.05, sustain=0.3)
    hiss = noise(0.22, rate, rng, attack=0.001, release=0.2, cutoff=5000, decay=0.04, sustain=0.35)
    return [b * 0.5 + (hiss[i] if i < len(hiss) else 0) for i, b in enumerate(body + [0.0] * (len(hiss) - len(body)))]


def hat(rate, rng, length=0.05):
    return [s - p for s, p in zip(noise(length, rate, rng, attack=0.001, release=length * 0.9), [0.0] + noise(length, rate, rng, attack=0.001, release=length * 0.9))]


# ---- music ------------------------------------------------------------------------------------

def compose(seed, bpm, bars, progression, scale_root, minor, drums, lead_shape, pad_shape, bass_shape, lead_density):
    """Chord loop with pad, bass, arpeggio, a seeded lead that varies by section, and drums."""
    rng = random.Random(seed)
    beat = 60.0 / bpm
    bar = 4 * beat
    rate = 44100
    tr = Track(bars * bar, rate, loop=True)
    steps = [0, 2, 3, 5, 7, 8, 10] if minor else [0, 2, 4, 5, 7, 9, 11]
    kick_s, snare_s = kick(rate), snare(rate, rng)
    hats = [hat(rate, rng) for _ in range(4)]
    motif = [rng.choice([0, 2, 4, 4, 7, 9]) for _ in range(8)]  # the lead's idea, varied per section
    for b in range(bars):
        t0 = b * bar
        section = (b // 8) % 4  # A, A', B, A'': every 8 bars the arrangement moves
        root, quality = progression[b % len(progression)]
        chord = [scale_root + root + x for x in ((0, 3, 7) if quality == "m" else (0, 4, 7))]
        # Pad: the chord held for the bar, softer in the B section.
        for k, note in enumerate(chord):
            tr.add(t0, tone(midi(note + 12), bar + 0.3, rate, pad_shape, attack=0.4, release=0.6, vibrato=0.002),
                   gain=0.05 if section != 2 else 0.035, pan=(-0.5, 0.0, 0.5)[k])
        # Bass: root on the beats, the fifth on the off beat of beat 3.
        for beat_i in range(4):
            note = chord[0] - 12 if beat_i != 2 or section == 2 else chord[0] - 5
            tr.add(t0 + beat_i * beat, lowpass(tone(midi(note), beat * 0.9, rate, bass_shape, attack=0.005, release=0.08, decay=0.1, sustain=0.6), 700, rate), gain=0.22)
        # Arpeggio in eighths, only after the first section has set the mood.
        if section != 0 or b % 8 >= 4:
            for e in range(8):
                note = chord[[0, 1, 2, 1, 0, 2, 1, 2][e]] + 24
                tr.add(t0 + e * beat / 2, tone(midi(note), beat / 2, rate, "pluck", attack=0.003, release=0.12, decay=0.1, sustain=0.3),
                       gain=0.06, pan=0.35 if e % 2 else -0.35)
        # Lead: the motif on the scale, shifted per section, with rests so it breathes.
        if section in (1, 3) or (section == 2 and b % 2 == 0):
            shift = (0, 0, 2, 4)[section]
            for e in range(8):
                if rng.random() > lead_density:
                    continue
                deg = (motif[(e + b) % 8] + shift) % 7
                note = scale_root + 24 + steps[deg] + (12 if deg + shift >= 7 else 0)
                length = beat * rng.choice([0.5, 0.5, 1.0])
                tr.add(t0 + e * beat / 2, tone(midi(note), length, rate, lead_shape, attack=0.02, release=0.15, vibrato=0.004), gain=0.08, pan=0.1)
        # Drums: kick and snare, hats in eighths; fills at the end of each 8-bar phrase.
        if drums:
            for beat_i in range(4):
                if beat_i in (0, 2) or (section == 3 and beat_i == 3 and b % 2):
                    tr.add(t0 + beat_i * beat, kick_s, gain=0.45)
                if beat_i in (1, 3):
                    tr.add(t0 + beat_i * beat, snare_s, gain=0.22)
            for e in range(8):
                if section == 0 and b % 8 < 2:
                    continue
                tr.add(t0 + e * beat / 2, hats[e % 4], gain=0.06 if e % 2 else 0.1, pan=0.2)
            if b % 8 == 7:
                for e in range(4):
                    tr.add(t0 + 3 * beat + e * beat / 4, snare_s, gain=0.12 + 0.04 * e)
        else:
            # Soft pulse instead of drums: a felt kick on the bar.
            tr.add(t0, kick_s, gain=0.25)
    tr.normalise(0.8)
    return tr


def music_menu():
    prog = [(0, "M"), (9, "m"), (5, "M"), (7, "M")] * 2 + [(2, "m"), (7, "M"), (0, "M"), (4, "m"), (5, "M"), (7, "M"), (9, "m"), (7, "M")]
    return compose(seed=7, bpm=88, bars=32, progression=prog, scale_root=48, minor=False, drums=False,
                   lead_shape="tri", pad_shape="tri", bass_shape="sine", lead_density=0.55)


def music_gameplay():
    prog = [(0, "m"), (8, "M"), (3, "M"), (10, "M"), (0, "m"), (5, "m"), (8, "M"), (7, "M")]
    return compose(seed=11, bpm=118, bars=32, progression=prog, scale_root=45, minor=True, drums=True,
                   lead_shape="saw", pad_shape="tri", bass_shape="saw", lead_density=0.7)


# ---- effects ------------------------------------------------------------------------------------

def fx(seconds, parts, rate=44100, peak=0.8):
    """parts: (start seconds, samples, gain, pan)."""
    tr = Track(seconds, rate)
    for start, s, g, p in parts:
        tr.add(start, s, g, p)
    tr.normalise(peak)
    return tr


R = 44100


def ui_press():
    return fx(0.08, [(0, tone(1400, 0.06, R, "sine", attack=0.001, release=0.05), 1, 0),
                     (0, tone(2800, 0.03, R, "sine", attack=0.001, release=0.025), 0.3, 0)], peak=0.6)


def ui_open():
    return fx(0.25, [(0, tone(660, 0.1, R, "tri", attack=0.003, release=0.06), 1, 0),
                     (0.08, tone(990, 0.15, R, "tri", attack=0.003, release=0.12), 1, 0)], peak=0.55)


def ui_close():
    return fx(0.25, [(0, tone(990, 0.1, R, "tri", attack=0.003, release=0.06), 1, 0),
                     (0.08, tone(660, 0.15, R, "tri", attack=0.003, release=0.12), 1, 0)], peak=0.55)


def ui_error():
    a = lowpass(tone(180, 0.12, R, "square", attack=0.003, release=0.04), 1500, R)
    return fx(0.32, [(0, a, 1, 0), (0.16, a, 1, 0)], peak=0.5)


def hero_jump():
    rng = random.Random(1)
    return fx(0.3, [(0, tone(220, 0.22, R, "sine", attack=0.005, release=0.15, glide_to=520), 0.8, 0),
                    (0, noise(0.2, R, rng, attack=0.01, release=0.15, sweep=(600, 3000)), 0.6, 0)])


def hero_land():
    rng = random.Random(2)
    thump = []
    phase = 0.0
    for i in range(int(0.25 * R)):
        t = i / R
        phase += (55 + 60 * math.exp(-t * 30)) / R
        thump.append(math.sin(TAU * phase) * math.exp(-t * 16))
    return fx(0.3, [(0, thump, 1, 0), (0, noise(0.2, R, rng, attack=0.001, release=0.18, cutoff=1200, decay=0.05, sustain=0.3), 0.5, 0)])


def flight_start():
    rng = random.Random(3)
    return fx(1.0, [(0, noise(0.95, R, rng, attack=0.3, release=0.4, sweep=(300, 4000)), 1, 0),
                    (0.1, tone(180, 0.8, R, "saw", attack=0.2, release=0.4, glide_to=420), 0.15, 0)])


def flight_whoosh():
    """Wind while flying: a looping swell of filtered noise; the tail past the end is cross-faded
    into the start so the loop has no seam."""
    rng = random.Random(4)
    seconds, fade = 2.0, int(0.1 * R)
    n = int(seconds * R)
    y, out = 0.0, []
    for i in range(n + fade):
        c = 700 + 900 * (0.5 - 0.5 * math.cos(TAU * i / n))
        y += (1 - math.exp(-TAU * c / R)) * (rng.uniform(-1, 1) - y)
        out.append(y * (0.6 + 0.4 * (0.5 - 0.5 * math.cos(TAU * i / n))))
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + out[n + i] * (1 - w)
    tr = Track(seconds, R, loop=True)
    tr.add(0, out[:n])
    tr.normalise(0.7)
    return tr


def beacon_tap():
    return fx(0.9, [(0, tone(1568, 0.8, R, "bell", attack=0.002, release=0.7, decay=0.2, sustain=0.4), 1, 0),
                    (0.06, tone(2093, 0.6, R, "bell", attack=0.002, release=0.5, decay=0.1, sustain=0.4), 0.5, 0)])


def objective_done():
    notes = [72, 76, 79, 84]
    return fx(0.9, [(i * 0.08, tone(midi(n), 0.5, R, "pluck", attack=0.003, release=0.35, decay=0.1, sustain=0.5), 1, (i - 1.5) * 0.2)
                    for i, n in enumerate(notes)])


def countdown_tick():
    return fx(0.12, [(0, tone(1000, 0.09, R, "square", attack=0.001, release=0.07), 0.4, 0),
                     (0, tone(2000, 0.05, R, "sine", attack=0.001, release=0.04), 0.5, 0)], peak=0.6)


def mission_complete():
    rng = random.Random(5)
    parts = []
    for i, n in enumerate([60, 64, 67]):
        parts.append((i * 0.14, tone(midi(n), 0.16, R, "saw", attack=0.005, release=0.08), 0.3, 0))
    for n in (60, 64, 67, 72):
        parts.append((0.45, lowpass(tone(midi(n), 2.2, R, "saw", attack=0.02, release=1.2, vibrato=0.004), 3000, R), 0.3, (n - 66) * 0.05))
    parts.append((0.45, snare(R, rng), 0.5, 0))
    parts.append((0.45, kick(R), 0.7, 0))
    return fx(2.9, parts)


def mission_failed():
    parts = []
    for i, n in enumerate([67, 66, 65]):
        parts.append((i * 0.35, lowpass(tone(midi(n), 0.4, R, "saw", attack=0.01, release=0.2, vibrato=0.01), 1800, R), 0.35, 0))
    for n in (52, 55, 58, 64):
        parts.append((1.05, lowpass(tone(midi(n), 1.9, R, "saw", attack=0.02, release=1.3, vibrato=0.006), 1200, R), 0.3, 0))
    parts.append((1.05, kick(R), 0.6, 0))
    return fx(3.2, parts)


def city_ambience():
    """Quiet city under gameplay: traffic rumble, a breeze and now and then a far horn or bird."""
    rng = random.Random(6)
    rate = 22050
    seconds = 24.0
    tr = Track(seconds, rate, loop=True)
    n = int(seconds * rate)
    y1 = y2 = 0.0
    rumble, breeze = [], []
    for i in range(n):
        y1 += (1 - math.exp(-TAU * 120 / rate)) * (rng.uniform(-1, 1) - y1)
        c = 900 + 500 * math.sin(TAU * i / n * 3)
        y2 += (1 - math.exp(-TAU * c / rate)) * (rng.uniform(-1, 1) - y2)
        swell = 0.75 + 0.25 * math.sin(TAU * i / n * 2)  # whole cycles: the loop seam matches
        rumble.append(y1 * 3 * swell)
        breeze.append(y2 * 0.25)
    tr.add(0, rumble, 0.8, 0)
    tr.add(0, breeze, 0.5, 0.3)
    for k in range(5):  # far horns, panned about
        start = 2 + k * 4.6 + rng.uniform(0, 1.5)
        f = rng.choice([311, 349, 392])
        tr.add(start, lowpass(tone(f, rng.uniform(0.3, 0.7), rate, "square", attack=0.03, release=0.1), 800, rate), 0.05, rng.uniform(-0.8, 0.8))
    for k in range(6):  # birds: quick chirps
        start = 1 + k * 3.9 + rng.uniform(0, 1)
        for c in range(rng.randint(2, 4)):
            f = rng.uniform(2800, 4200)
            tr.add(start + c * 0.12, tone(f, 0.07, rate, "sine", attack=0.005, release=0.04, glide_to=f * 1.3), 0.04, rng.uniform(-0.9, 0.9))
    tr.normalise(0.5)
    return tr


def step(seed, cutoff, weight):
    """One footfall on hard ground: a short low knock (the heel) and a scuff of grit after it."""
    rng = random.Random(seed)
    knock = []
    phase = 0.0
    for i in range(int(0.09 * R)):
        t = i / R
        phase += (70 + weight * 50 * math.exp(-t * 60)) / R
        knock.append(math.sin(TAU * phase) * math.exp(-t * 45))
    grit = noise(0.07, R, rng, attack=0.002, release=0.05, cutoff=cutoff, decay=0.02, sustain=0.4)
    return fx(0.16, [(0, knock, 1, 0), (0, noise(0.02, R, rng, attack=0.001, release=0.015, cutoff=5000), 0.35, 0),
                     (0.035, grit, 0.45, 0)], peak=0.7)


def step_1():
    return step(11, 2200, 1.0)


def step_2():
    return step(12, 2600, 0.8)


def step_3():
    return step(13, 1900, 1.2)


def splash(seed, length):
    """A foot in shallow water: a noise burst sweeping down, then bubbly droplets."""
    rng = random.Random(seed)
    parts = [(0, noise(length, R, rng, attack=0.004, release=length * 0.7, sweep=(5000, 700)), 1, 0)]
    for _ in range(7):
        f = rng.uniform(900, 2200)
        parts.append((rng.uniform(0.03, length), tone(f, 0.04, R, "sine", attack=0.002, release=0.03, glide_to=f * 1.6),
                      0.25, rng.uniform(-0.3, 0.3)))
    return fx(length + 0.08, parts, peak=0.7)


def splash_1():
    return splash(21, 0.22)


def splash_2():
    return splash(22, 0.28)



SOUNDS = {
    "music_menu": (music_menu, 0),
    "music_gameplay": (music_gameplay, 0),
    "ui_press": (ui_press, 4),
    "ui_open": (ui_open, 4),
    "ui_close": (ui_close, 4),
    "ui_error": (ui_error, 4),
    "hero_jump": (hero_jump, 4),
    "hero_land": (hero_land, 4),
    "flight_start": (flight_start, 4),
    "flight_whoosh": (flight_whoosh, 3),
    "beacon_tap": (beacon_tap, 4),
    "objective_done": (objective_done, 4),
    "countdown_tick": (countdown_tick, 4),
    "mission_complete": (mission_complete, 4),
    "mission_failed": (mission_failed, 4),
    "city_ambience": (city_ambience, 1),
    "step_1": (step_1, 4),
    "step_2": (step_2, 4),
    "step_3": (step_3, 4),
    "splash_1": (splash_1, 4),
    "splash_2": (splash_2, 4),
}


def write_ogg(track, path, quality, mono=False):
    with tempfile.TemporaryDirectory() as tmp:
        wav_path = os.path.join(tmp, "out.wav")
        with wave.open(wav_path, "wb") as w:
            w.setnchannels(1 if mono else 2)
            w.setsampwidth(2)
            w.setframerate(track.rate)
            frames = bytearray()
            for l, r in zip(track.left, track.right):
                if mono:
                    frames += struct.pack("<h", int(max(-1, min(1, (l + r) / 2)) * 32767))
                else:
                    frames += struct.pack("<hh", int(max(-1, min(1, l)) * 32767), int(max(-1, min(1, r)) * 32767))
            w.writeframes(bytes(frames))
        # --serial keeps the output identical from run to run.
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", "1", "-o", path, wav_path], check=True)


MONO = {"ui_press", "ui_open", "ui_close", "ui_error", "hero_jump", "hero_land", "flight_start", "flight_whoosh",
        "beacon_tap", "countdown_tick", "step_1", "step_2", "step_3", "splash_1", "splash_2"}


def main(names):
    os.makedirs(OUT, exist_ok=True)
    for name in names or SOUNDS:
        make, quality = SOUNDS[name]
        path = os.path.join(OUT, name + ".ogg")
        write_ogg(make(), path, quality, mono=name in MONO)
        print(f"{name}.ogg  {os.path.getsize(path) // 1024} KiB")


if __name__ == "__main__":
    main(sys.argv[1:])
