#!/usr/bin/env python3
"""Makes the spoken clips in content/assets/audio: the calls for help of the people a rescue
mission saves, and their thanks when they are set down. espeak-ng speaks each line, sox trims the
silence, lowers the noise floor and adds a little room, oggenc (vorbis-tools) encodes it mono.
Deterministic for one version of the three tools.

The output is committed, so only a developer changing a voice runs this (the build does not):
    sudo apt-get install espeak-ng sox vorbis-tools
    tools/sounds/voices.py               # all voices
    tools/sounds/voices.py voice_help_a1 # only the named ones
"""
import os
import subprocess
import sys
import tempfile

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "assets", "audio")

# name: (espeak-ng voice, pitch 0..99, words per minute, text[, seconds of silence after it]).
# "a" is the woman on the north roof, "b" the man on the east roof; both shout, so the pitch is
# high and the pace quick. The window cleaner hanging from level 1's roof calls on a loop (the
# silence after his call is the pause between calls).
VOICES = {
    "voice_help_a1": ("en+f3", 78, 165, "Help! Somebody help me!"),
    "voice_help_a2": ("en+f3", 82, 170, "Up here! Please, help!"),
    "voice_help_a3": ("en+f3", 80, 160, "I can't get down!"),
    "voice_thanks_a": ("en+f3", 62, 150, "Thank you! You saved me!"),
    "voice_help_b1": ("en+m3", 60, 160, "Help! Over here!"),
    "voice_help_b2": ("en+m3", 64, 165, "Somebody, get me off this roof!"),
    "voice_help_b3": ("en+m3", 58, 155, "Help me, please!"),
    "voice_thanks_b": ("en+m3", 45, 145, "Thanks, hero. I owe you one."),
    "voice_cleaner_help": ("en+m1", 52, 170, "Help! I can't hold on much longer!", 3.5),
    "voice_cleaner_fall": ("en+m1", 70, 140, "No! Aaah!"),
    "voice_cleaner_thanks": ("en+m1", 40, 150, "Phew! Thanks for pulling me up."),
}


def make(name, voice, pitch, wpm, text, path, pause=0):
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        wav = os.path.join(tmp, "out.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-p", str(pitch), "-s", str(wpm), "-w", raw, text], check=True)
        # 44.1 kHz mono, leading and trailing silence trimmed, a short room reverb, peak at -1 dB.
        subprocess.run(["sox", raw, "-r", "44100", "-c", "1", wav, "silence", "1", "0.02", "0.5%", "reverse",
                        "silence", "1", "0.02", "0.5%", "reverse", "highpass", "120", "reverb", "18", "40", "30",
                        "gain", "-n", "-1"] + (["pad", "0", str(pause)] if pause else []), check=True)
        subprocess.run(["oggenc", "-Q", "-q", "3", "--serial", "1", "-o", path, wav], check=True)


def main(names):
    os.makedirs(OUT, exist_ok=True)
    for name in names or VOICES:
        voice, pitch, wpm, text, *pause = VOICES[name]
        path = os.path.join(OUT, name + ".ogg")
        make(name, voice, pitch, wpm, text, path, *pause)
        print(f"{name}.ogg  {os.path.getsize(path) // 1024} KiB")


if __name__ == "__main__":
    main(sys.argv[1:])
