#!/usr/bin/env python3
"""Draws the dialogue portraits in content/sprites/portraits: a head-and-shoulders bust of each
speaker in the colours of the model they wear (tools/make_models.py's CAST), on a soft backdrop.
Plain Python writes the PNGs; deterministic. Run it after changing a speaker and commit the output:
    tools/make_portraits.py
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "sprites", "portraits")
SIDE = 128

# name: skin, hair, top (shirt), backdrop; the first three as in make_models.py's CAST.
SPEAKERS = {
    "oren": ("f0c8a8", "a0522d", "b83a3a", "2c3e5c"),    # bystander_red
}


def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) for i in (0, 2, 4))


def png(pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIDE, SIDE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def coverage(d):
    """Anti-aliased edge: signed distance in pixels (negative inside) to 0..1."""
    return max(0.0, min(1.0, 0.5 - d))


def portrait(skin, hair, top, back):
    skin, hair, top, back = rgb(skin), rgb(hair), rgb(top), rgb(back)
    rows = []
    for y in range(SIDE):
        row = []
        for x in range(SIDE):
            px, py = x + 0.5, y + 0.5
            # Backdrop: a vertical gradient, lighter at the top.
            t = py / SIDE
            c = [b * (1.15 - 0.35 * t) for b in back]
            # Shoulders: an ellipse rising from the bottom edge.
            d = (math.hypot((px - 64) / 54, (py - 142) / 46) - 1) * 46
            c = [a + (b - a) * coverage(d) for a, b in zip(c, top)]
            # Neck, then the head (an ellipse), then the hair cap over its top.
            d = max(abs(px - 64) - 11, abs(py - 92) - 14)
            c = [a + (b - a) * coverage(d) for a, b in zip(c, [s * 0.85 for s in skin])]
            head = (math.hypot((px - 64) / 27, (py - 60) / 33) - 1) * 30
            c = [a + (b - a) * coverage(head) for a, b in zip(c, skin)]
            cap = max(head, (py - 48) - 0.25 * abs(px - 64))
            c = [a + (b - a) * coverage(cap) for a, b in zip(c, hair)]
            # Eyes.
            for ex in (53, 75):
                d = math.hypot(px - ex, py - 63) - 3
                c = [a + (b - a) * coverage(d) for a, b in zip(c, (26, 26, 26))]
            row += [int(max(0, min(255, round(v)))) for v in c] + [255]
        rows.append(row)
    return png(rows)


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, colours in SPEAKERS.items():
        path = os.path.join(OUT, name + ".png")
        with open(path, "wb") as f:
            f.write(portrait(*colours))
        print(f"{name}.png  {os.path.getsize(path)} bytes")


if __name__ == "__main__":
    main()
