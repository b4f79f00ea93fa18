#!/usr/bin/env python3
"""Builds the cast's rigged glTF models (content/assets/models/*.glb) from code.

The project has no artists: every body is made of low-poly tubes and blocks laid along the hero's
skeleton (the bone names and rest positions of content/prefabs/hero.yaml, T-pose, identity
rotations), skinned with four weights per vertex that blend across each joint so knees and elbows
bend smoothly. Colours come from a small palette texture (one cell per colour, sampled at the cell
centre), so one character is one mesh, one material and one draw.

Standard library only. Run from anywhere:  python3 tools/make_models.py
The output is deterministic; commit it with this script.
"""
import json
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "assets", "models")

# The hero's skeleton in the engine's axes (+X right, +Y up, +Z forward): name, parent, local offset.
# Mirrors content/prefabs/hero.yaml; the avatar maps the same names.
SKELETON = [
    ("Hips", None, (0, 1.0, 0)),
    ("Spine", "Hips", (0, 0.1, 0)),
    ("Chest", "Spine", (0, 0.2, 0)),
    ("UpperChest", "Chest", (0, 0.15, 0)),
    ("Neck", "UpperChest", (0, 0.15, 0)),
    ("Head", "Neck", (0, 0.1, 0)),
    ("LeftShoulder", "UpperChest", (-0.1, 0.1, 0)),
    ("LeftUpperArm", "LeftShoulder", (-0.1, 0, 0)),
    ("LeftLowerArm", "LeftUpperArm", (-0.3, 0, 0)),
    ("LeftHand", "LeftLowerArm", (-0.25, 0, 0)),
    ("RightShoulder", "UpperChest", (0.1, 0.1, 0)),
    ("RightUpperArm", "RightShoulder", (0.1, 0, 0)),
    ("RightLowerArm", "RightUpperArm", (0.3, 0, 0)),
    ("RightHand", "RightLowerArm", (0.25, 0, 0)),
    ("LeftUpperLeg", "Hips", (-0.1, -0.05, 0)),
    ("LeftLowerLeg", "LeftUpperLeg", (0, -0.45, 0)),
    ("LeftFoot", "LeftLowerLeg", (0, -0.45, 0)),
    ("RightUpperLeg", "Hips", (0.1, -0.05, 0)),
    ("RightLowerLeg", "RightUpperLeg", (0, -0.45, 0)),
    ("RightFoot", "RightLowerLeg", (0, -0.45, 0)),
]
JOINT = {name: i for i, (name, _, _) in enumerate(SKELETON)}


def world_positions():
    out = {}
    for name, parent, off in SKELETON:
        base = out[parent] if parent else (0.0, 0.0, 0.0)
        out[name] = tuple(b + o for b, o in zip(base, off))
    return out


WORLD = world_positions()

# Palette cells (index -> RGB 0..255). Each model picks its colours by role.
PALETTE_SIZE = 4  # 4 x 4 cells
CELL_PX = 4       # pixels per cell side, so linear filtering at a cell centre sees one colour


def add(a, b): return tuple(x + y for x, y in zip(a, b))
def sub(a, b): return tuple(x - y for x, y in zip(a, b))
def mul(a, s): return tuple(x * s for x in a)
def dot(a, b): return sum(x * y for x, y in zip(a, b))
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def length(a): return math.sqrt(dot(a, a))
def norm(a):
    n = length(a)
    return mul(a, 1.0 / n) if n > 1e-9 else (0.0, 1.0, 0.0)


def smoothstep(x):
    x = max(0.0, min(1.0, x))
    return x * x * (3 - 2 * x)


class MeshBuilder:
    """Vertices with normal, uv, four joints and weights; triangles wound so that
    cross(b - a, c - a) points out of the surface in the engine's axes."""

    def __init__(self):
        self.pos, self.nrm, self.uv, self.joints, self.weights, self.idx = [], [], [], [], [], []

    def vertex(self, p, n, uv, influences):
        # influences: {joint index: weight}; the four largest kept and renormalised.
        top = sorted(influences.items(), key=lambda kv: -kv[1])[:4]
        total = sum(w for _, w in top) or 1.0
        top = [(j, w / total) for j, w in top] + [(0, 0.0)] * (4 - len(top))
        self.pos.append(p)
        self.nrm.append(norm(n))
        self.uv.append(uv)
        self.joints.append(tuple(j for j, _ in top))
        self.weights.append(tuple(w for _, w in top))
        return len(self.pos) - 1

    def tri(self, a, b, c):
        pa, pb, pc = self.pos[a], self.pos[b], self.pos[c]
        outward = add(add(self.nrm[a], self.nrm[b]), self.nrm[c])
        if dot(cross(sub(pb, pa), sub(pc, pa)), outward) < 0:
            b, c = c, b
        self.idx += [a, b, c]


def cell_uv(cell):
    cx, cy = cell % PALETTE_SIZE, cell // PALETTE_SIZE
    return ((cx + 0.5) / PALETTE_SIZE, (cy + 0.5) / PALETTE_SIZE)


def chain_weights(chain, t_along, blend):
    """Weights along a chain of joints at arc length t_along: each bone owns its segment, and
    within `blend` metres of an inner joint the weight slides smoothly from one bone to the next."""
    pts = [WORLD[j] for j in chain]
    seglen = [length(sub(pts[i + 1], pts[i])) for i in range(len(pts) - 1)]
    infl = {}
    acc = 0.0
    joints_at = [0.0]
    for s in seglen:
        acc += s
        joints_at.append(acc)
    # Which segment, then blend near its ends.
    k = 0
    while k < len(seglen) - 1 and t_along > joints_at[k + 1]:
        k += 1
    infl[JOINT[chain[k]]] = 1.0
    # Blend toward the next bone near the end of this segment, toward the previous near its start;
    # both give 50/50 at the joint itself, so the weights are continuous along the tube.
    if k + 1 <= len(seglen) - 1:
        d = joints_at[k + 1] - t_along  # distance before the next joint
        if d < blend:
            w = 0.5 * smoothstep((blend - d) / blend)
            infl = {JOINT[chain[k]]: 1.0 - w, JOINT[chain[k + 1]]: w}
    if k >= 1:
        d = t_along - joints_at[k]  # distance after this segment's first joint
        if d < blend:
            w = 0.5 * (1.0 - smoothstep(d / blend))
            infl = {JOINT[chain[k]]: 1.0 - w, JOINT[chain[k - 1]]: w}
    return infl


def tube(mb, chain, stations, cell, sides=8, blend=0.08, end_bone=None, caps=(True, True)):
    """A tube along the joints of `chain` (from its first to its last joint, extended by the
    stations' t beyond it when t > total). stations: [(t metres along, radius x, radius z)]."""
    pts = [WORLD[j] for j in chain]
    total = sum(length(sub(pts[i + 1], pts[i])) for i in range(len(pts) - 1))
    axis = norm(sub(pts[-1], pts[0]))
    # Two axes across the tube: for vertical tubes x and z, for sideways ones y and z.
    if abs(axis[1]) > 0.7:
        u, v = (1.0, 0.0, 0.0), (0.0, 0.0, 1.0)
    else:
        u, v = (0.0, 1.0, 0.0), (0.0, 0.0, 1.0)
    uv = cell_uv(cell)

    def point_at(t):
        acc = 0.0
        for i in range(len(pts) - 1):
            s = length(sub(pts[i + 1], pts[i]))
            if t <= acc + s or i == len(pts) - 2:
                f = (t - acc) / s if s > 0 else 0
                return add(pts[i], mul(sub(pts[i + 1], pts[i]), f))
            acc += s
        return pts[-1]

    rings = []
    for t, ru, rv in stations:
        c = point_at(t)
        if t > total:
            c = add(pts[-1], mul(axis, t - total))
        infl = chain_weights(chain, min(t, total), blend) if t <= total else {JOINT[end_bone or chain[-1]]: 1.0}
        if t >= total and end_bone:
            infl = {JOINT[end_bone]: 1.0}
        ring = []
        for s in range(sides):
            a = 2 * math.pi * s / sides
            off = add(mul(u, math.cos(a) * ru), mul(v, math.sin(a) * rv))
            ring.append(mb.vertex(add(c, off), off, uv, infl))
        rings.append((c, ring, infl))
    for r in range(len(rings) - 1):
        a, b = rings[r][1], rings[r + 1][1]
        for s in range(sides):
            s1 = (s + 1) % sides
            mb.tri(a[s], b[s], b[s1])
            mb.tri(a[s], b[s1], a[s1])
    for end, flag in ((0, caps[0]), (len(rings) - 1, caps[1])):
        if not flag:
            continue
        c, ring, infl = rings[end]
        n = mul(axis, -1 if end == 0 else 1)
        centre = mb.vertex(c, n, uv, infl)
        for s in range(sides):
            mb.tri(centre, ring[s], ring[(s + 1) % sides])


def box(mb, centre, half, bone, cell, weights=None):
    """An axis-aligned block, rigid on one bone (or the given weights)."""
    infl = weights or {JOINT[bone]: 1.0}
    uv = cell_uv(cell)
    for axis in range(3):
        for sign in (-1, 1):
            n = [0.0, 0.0, 0.0]
            n[axis] = float(sign)
            a1, a2 = (axis + 1) % 3, (axis + 2) % 3
            corners = []
            for du, dv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                p = list(centre)
                p[axis] += sign * half[axis]
                p[a1] += du * half[a1]
                p[a2] += dv * half[a2]
                corners.append(mb.vertex(tuple(p), tuple(n), uv, infl))
            mb.tri(corners[0], corners[1], corners[2])
            mb.tri(corners[0], corners[2], corners[3])


def sphere(mb, centre, radii, bone, cell, rings=6, sides=8, cell_top=None, top_from=None):
    """A low-poly ellipsoid rigid on one bone; rings above `top_from` (0..1 of height) use cell_top
    (hair on a head)."""
    infl = {JOINT[bone]: 1.0}
    grid = []
    for i in range(rings + 1):
        lat = -math.pi / 2 + math.pi * i / rings
        row = []
        for s in range(sides):
            lon = 2 * math.pi * s / sides
            d = (math.cos(lat) * math.cos(lon), math.sin(lat), math.cos(lat) * math.sin(lon))
            p = add(centre, (d[0] * radii[0], d[1] * radii[1], d[2] * radii[2]))
            use = cell_top if (cell_top is not None and i / rings >= top_from) else cell
            row.append(mb.vertex(p, d, cell_uv(use), infl))
        grid.append(row)
    for i in range(rings):
        for s in range(sides):
            s1 = (s + 1) % sides
            a, b, c, d = grid[i][s], grid[i][s1], grid[i + 1][s1], grid[i + 1][s]
            if i > 0:
                mb.tri(a, b, c)
            if i < rings - 1:
                mb.tri(a, c, d)


# ---- bodies ---------------------------------------------------------------------------------------

# Palette roles -> cell index.
SKIN, HAIR, TOP, BOTTOM, SHOES, ACCENT, EYES, BELT = range(8)


def humanoid(mb, build, extras=()):
    """A figure on the hero's skeleton. build: proportions (slim 0.8 .. broad 1.2); extras: details
    that tell the cast apart ("emblem" on the chest, "ponytail", "cap")."""
    w = build
    # Torso from the hips to the neck, a little wider across than deep.
    tube(mb, ["Hips", "Spine", "Chest", "UpperChest", "Neck"],
         [(-0.05, 0.16 * w, 0.11), (0.08, 0.15 * w, 0.10), (0.25, 0.16 * w, 0.11), (0.42, 0.19 * w, 0.12),
          (0.52, 0.12 * w, 0.09), (0.6, 0.05, 0.05)], TOP, sides=8, blend=0.06)
    # Belt line: where top and bottom meet.
    tube(mb, ["Hips", "Spine"], [(-0.08, 0.165 * w, 0.115), (0.02, 0.165 * w, 0.115)], BELT, caps=(True, False))
    # Neck and head (hair on the top third), a nose-like bump of eyes facing +Z.
    tube(mb, ["Neck", "Head"], [(0.0, 0.045, 0.045), (0.1, 0.045, 0.045)], SKIN, sides=6, caps=(False, False))
    head = add(WORLD["Head"], (0, 0.11, 0.0))
    sphere(mb, head, (0.1, 0.12, 0.11), "Head", SKIN, cell_top=HAIR, top_from=0.62)
    box(mb, add(head, (0.0, 0.02, 0.1)), (0.06, 0.015, 0.012), "Head", EYES)
    if "emblem" in extras:
        box(mb, add(WORLD["UpperChest"], (0, 0.0, 0.12 * 1.0)), (0.07, 0.06, 0.012), "UpperChest", ACCENT)
    if "ponytail" in extras:
        box(mb, add(head, (0.0, -0.05, -0.12)), (0.035, 0.09, 0.03), "Head", HAIR)
    if "cap" in extras:
        box(mb, add(head, (0.0, 0.1, 0.03)), (0.105, 0.03, 0.12), "Head", ACCENT)
    for side in ("Left", "Right"):
        sx = -1 if side == "Left" else 1
        # Arms: shoulder to wrist, sleeves in the top's colour down to the elbow, bare below.
        tube(mb, [side + "UpperArm", side + "LowerArm", side + "Hand"],
             [(-0.06, 0.06 * w, 0.06), (0.0, 0.055 * w, 0.055), (0.15, 0.05, 0.05), (0.3, 0.045, 0.045)],
             TOP, sides=6, blend=0.08, caps=(True, False))
        tube(mb, [side + "UpperArm", side + "LowerArm", side + "Hand"],
             [(0.3, 0.044, 0.044), (0.38, 0.042, 0.042), (0.55, 0.035, 0.035)],
             SKIN, sides=6, blend=0.08, caps=(False, False))
        hand = add(WORLD[side + "Hand"], (sx * 0.06, 0, 0))
        box(mb, hand, (0.06, 0.025, 0.045), side + "Hand", SKIN)
        # Legs: hip to ankle in the bottom's colour, knees weighted across both bones.
        tube(mb, [side + "UpperLeg", side + "LowerLeg", side + "Foot"],
             [(-0.02, 0.085 * w, 0.085), (0.1, 0.08 * w, 0.08), (0.3, 0.065, 0.065), (0.45, 0.06, 0.06),
              (0.6, 0.055, 0.055), (0.84, 0.045, 0.045), (0.9, 0.045, 0.045)],
             BOTTOM, sides=8, blend=0.1, end_bone=side + "Foot")
        foot = add(WORLD[side + "Foot"], (0, -0.03, 0.05))
        box(mb, foot, (0.055, 0.035, 0.11), side + "Foot", SHOES)


def robot(mb):
    """Boxy limbs on the same bones: rigid plates per bone, joints as small blended tubes."""
    plates = [
        ("Hips", (0, 0.02, 0), (0.16, 0.08, 0.11)),
        ("Chest", (0, 0.1, 0), (0.21, 0.2, 0.14)),
        ("Head", (0, 0.12, 0), (0.11, 0.1, 0.1)),
        ("LeftUpperArm", (-0.15, 0, 0), (0.13, 0.05, 0.05)),
        ("RightUpperArm", (0.15, 0, 0), (0.13, 0.05, 0.05)),
        ("LeftLowerArm", (-0.13, 0, 0), (0.11, 0.045, 0.045)),
        ("RightLowerArm", (0.13, 0, 0), (0.11, 0.045, 0.045)),
        ("LeftHand", (-0.06, 0, 0), (0.05, 0.04, 0.05)),
        ("RightHand", (0.06, 0, 0), (0.05, 0.04, 0.05)),
        ("LeftUpperLeg", (0, -0.22, 0), (0.07, 0.2, 0.07)),
        ("RightUpperLeg", (0, -0.22, 0), (0.07, 0.2, 0.07)),
        ("LeftLowerLeg", (0, -0.22, 0), (0.065, 0.2, 0.065)),
        ("RightLowerLeg", (0, -0.22, 0), (0.065, 0.2, 0.065)),
        ("LeftFoot", (0, -0.03, 0.05), (0.06, 0.035, 0.11)),
        ("RightFoot", (0, -0.03, 0.05), (0.06, 0.035, 0.11)),
    ]
    for bone, off, half in plates:
        box(mb, add(WORLD[bone], off), half, bone, TOP if bone in ("Chest", "Head") else BOTTOM)
    box(mb, add(WORLD["Head"], (0, 0.14, 0.1)), (0.08, 0.02, 0.01), "Head", EYES)
    box(mb, add(WORLD["Chest"], (0, 0.12, 0.14)), (0.06, 0.06, 0.01), "Chest", ACCENT)
    # Joints that bend: short blended tubes at the elbows, knees and waist.
    for side in ("Left", "Right"):
        tube(mb, [side + "UpperArm", side + "LowerArm", side + "Hand"],
             [(0.24, 0.035, 0.035), (0.3, 0.04, 0.04), (0.36, 0.035, 0.035)], BELT, sides=6, blend=0.06)
        tube(mb, [side + "UpperLeg", side + "LowerLeg", side + "Foot"],
             [(0.38, 0.05, 0.05), (0.45, 0.055, 0.055), (0.52, 0.05, 0.05)], BELT, sides=6, blend=0.07)
    tube(mb, ["Hips", "Spine", "Chest"], [(0.04, 0.1, 0.08), (0.1, 0.11, 0.09), (0.2, 0.1, 0.08)], BELT, blend=0.06)
    tube(mb, ["Neck", "Head"], [(0.0, 0.04, 0.04), (0.1, 0.04, 0.04)], BELT, sides=6, caps=(False, False))


# ---- glTF writing -----------------------------------------------------------------------------------

def png_bytes(pixels, w, h):
    raw = b"".join(b"\x00" + bytes(v for px in pixels[y * w:(y + 1) * w] for v in px) for y in range(h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def palette_png(colours):
    side = PALETTE_SIZE * CELL_PX
    px = []
    for y in range(side):
        for x in range(side):
            cell = (y // CELL_PX) * PALETTE_SIZE + x // CELL_PX
            px.append(colours.get(cell, (255, 0, 255)))
    return png_bytes(px, side, side)


def to_gltf(p):
    # glTF is right-handed (+X is the model's left when it faces +Z); the engine's +X is right.
    return (-p[0], p[1], p[2])


def write_glb(path, name, mb, colours):
    buf = bytearray()
    views, accessors = [], []

    def add_view(data, target=None):
        while len(buf) % 4:
            buf.append(0)
        off = len(buf)
        buf.extend(data)
        v = {"buffer": 0, "byteOffset": off, "byteLength": len(data)}
        if target:
            v["target"] = target
        views.append(v)
        return len(views) - 1

    def add_accessor(data, ctype, count, kind, target=None, minmax=None, normalized=False):
        a = {"bufferView": add_view(data, target), "componentType": ctype, "count": count, "type": kind}
        if minmax:
            a["min"], a["max"] = minmax
        if normalized:
            a["normalized"] = True
        accessors.append(a)
        return len(accessors) - 1

    pos = [to_gltf(p) for p in mb.pos]
    nrm = [to_gltf(n) for n in mb.nrm]
    # Mirroring turns the winding over: swap two corners to keep glTF's counter-clockwise fronts.
    idx = []
    for i in range(0, len(mb.idx), 3):
        idx += [mb.idx[i], mb.idx[i + 2], mb.idx[i + 1]]
    lo = [min(p[k] for p in pos) for k in range(3)]
    hi = [max(p[k] for p in pos) for k in range(3)]
    a_pos = add_accessor(b"".join(struct.pack("<3f", *p) for p in pos), 5126, len(pos), "VEC3", 34962, (lo, hi))
    a_nrm = add_accessor(b"".join(struct.pack("<3f", *n) for n in nrm), 5126, len(nrm), "VEC3", 34962)
    a_uv = add_accessor(b"".join(struct.pack("<2f", *t) for t in mb.uv), 5126, len(mb.uv), "VEC2", 34962)
    a_j = add_accessor(b"".join(struct.pack("<4B", *j) for j in mb.joints), 5121, len(mb.joints), "VEC4", 34962)
    a_w = add_accessor(b"".join(struct.pack("<4f", *w) for w in mb.weights), 5126, len(mb.weights), "VEC4", 34962)
    a_idx = add_accessor(b"".join(struct.pack("<H", i) for i in idx), 5123, len(idx), "SCALAR", 34963)
    # Inverse bind matrices: the joints' rest poses are translations only (column-major).
    ibm = b""
    for jname, _, _ in SKELETON:
        t = to_gltf(WORLD[jname])
        ibm += struct.pack("<16f", 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -t[0], -t[1], -t[2], 1)
    a_ibm = add_accessor(ibm, 5126, len(SKELETON), "MAT4")
    img_view = add_view(palette_png(colours))

    nodes = [{"name": name + "Body", "mesh": 0, "skin": 0}]
    for jname, parent, off in SKELETON:
        nodes.append({"name": jname, "translation": list(to_gltf(off))})
    for i, (jname, parent, _) in enumerate(SKELETON):
        kids = [k + 1 for k, (_, p, _) in enumerate(SKELETON) if p == jname]
        if kids:
            nodes[i + 1]["children"] = kids
    doc = {
        "asset": {"version": "2.0", "generator": "Quorvalin tools/make_models.py"},
        "scene": 0,
        "scenes": [{"name": name, "nodes": [0, 1]}],
        "nodes": nodes,
        "meshes": [{"name": name + "Body", "primitives": [{
            "attributes": {"POSITION": a_pos, "NORMAL": a_nrm, "TEXCOORD_0": a_uv, "JOINTS_0": a_j,
                           "WEIGHTS_0": a_w},
            "indices": a_idx, "material": 0}]}],
        "materials": [{"name": name, "pbrMetallicRoughness": {
            "baseColorTexture": {"index": 0}, "baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0,
            "roughnessFactor": 1}}],
        "textures": [{"source": 0, "sampler": 0}],
        "samplers": [{"magFilter": 9728, "minFilter": 9728}],
        "images": [{"bufferView": img_view, "mimeType": "image/png"}],
        "skins": [{"name": name + "Skin", "joints": list(range(1, len(SKELETON) + 1)),
                   "inverseBindMatrices": a_ibm, "skeleton": 1}],
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": 0}],
    }
    while len(buf) % 4:
        buf.append(0)
    doc["buffers"][0]["byteLength"] = len(buf)
    js = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    while len(js) % 4:
        js += b" "
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(buf))
    out += struct.pack("<II", len(js), 0x4E4F534A) + js
    out += struct.pack("<II", len(buf), 0x004E4942) + bytes(buf)
    with open(path, "wb") as f:
        f.write(out)
    return len(mb.idx) // 3


# ---- the cast ---------------------------------------------------------------------------------------

OVER_OFFSET = 0.012  # metres an outfit worn over another stands off it (no depth fighting at 30 m)


def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) for i in (0, 2, 4))


CAST = {
    # The hero in his everyday clothes: white top, jeans, trainers.
    "hero_classic": ("human", 1.05, {SKIN: "e0ac88", HAIR: "3b2a1e", TOP: "eeeeee", BOTTOM: "33507a",
                                     SHOES: "202020", ACCENT: "c03030", EYES: "1a1a1a", BELT: "5a3b22"}),
    # The hero suit: red and blue with a gold belt, worn over the everyday clothes (shown while he
    # flies), so it is a shell 1.2 cm outside them everywhere and hides them whole.
    "hero_suit": ("human", 1.05, {SKIN: "e0ac88", HAIR: "3b2a1e", TOP: "c8232c", BOTTOM: "1f3f9a",
                                 SHOES: "c8232c", ACCENT: "f2c12e", EYES: "1a1a1a", BELT: "f2c12e"}, ("emblem", "over")),
    # The second playable character: slimmer, teal jacket, dark hair.
    "velra": ("human", 0.9, {SKIN: "c68a62", HAIR: "141414", TOP: "1d8a8a", BOTTOM: "2b2b35",
                             SHOES: "e8e8e8", ACCENT: "f0f0f0", EYES: "1a1a1a", BELT: "101010"}, ("ponytail",)),
    # Guards: uniforms in a few colours; bystanders: plain clothes.
    "guard_navy": ("human", 1.1, {SKIN: "d9a07a", HAIR: "2a2a2a", TOP: "23304f", BOTTOM: "1b2238",
                                  SHOES: "111111", ACCENT: "1b2238", EYES: "1a1a1a", BELT: "111111"}, ("cap",)),
    "guard_olive": ("human", 1.1, {SKIN: "9c6b4a", HAIR: "1a1a1a", TOP: "4f5a2e", BOTTOM: "3a4224",
                                   SHOES: "111111", ACCENT: "3a4224", EYES: "1a1a1a", BELT: "111111"}, ("cap",)),
    "bystander_red": ("human", 1.0, {SKIN: "f0c8a8", HAIR: "a0522d", TOP: "b83a3a", BOTTOM: "6b6b6b",
                                     SHOES: "503020", ACCENT: "ffffff", EYES: "1a1a1a", BELT: "303030"}),
    "bystander_green": ("human", 0.95, {SKIN: "7a5236", HAIR: "0f0f0f", TOP: "3c8c4a", BOTTOM: "c9b48a",
                                        SHOES: "f0f0f0", ACCENT: "ffffff", EYES: "1a1a1a", BELT: "5a3b22"}),
    # The robot: grey plates, dark joints, a glowing chest light.
    "robot": ("robot", 1.0, {TOP: "8a929c", BOTTOM: "6a7078", BELT: "2a2e33", EYES: "30e0ff",
                             ACCENT: "ff5a1e", SKIN: "8a929c", HAIR: "8a929c", SHOES: "6a7078"}),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, (kind, build, colours, *extras) in CAST.items():
        mb = MeshBuilder()
        if kind == "human":
            humanoid(mb, build, extras[0] if extras else ())
            if extras and "over" in extras[0]:
                mb.pos = [add(p, mul(n, OVER_OFFSET)) for p, n in zip(mb.pos, mb.nrm)]
        else:
            robot(mb)
        tris = write_glb(os.path.join(OUT, name + ".glb"), name, mb, {k: rgb(v) for k, v in colours.items()})
        print(f"{name}.glb: {len(mb.pos)} vertices, {tris} triangles")


if __name__ == "__main__":
    main()
