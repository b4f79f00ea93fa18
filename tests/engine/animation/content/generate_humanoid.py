#!/usr/bin/env python3
"""Writes the humanoid skeleton prefab, its avatar, its clips and a sample controller (YAML).

Run from this folder; the YAML files are committed, edit this script and re-run to change them.
Axes: +X right, +Y up, +Z forward; rotations are local Euler degrees [x, y, z]. A leg swings
forward with a negative X rotation; an arm swings forward about Y (+ for the left arm, - for the
right) and drops from the T-pose about Z (+ left, - right)."""
import os

SPINE = "Hips/Spine"
CHEST = SPINE + "/Chest"
UPPER = CHEST + "/UpperChest"
NECK = UPPER + "/Neck"
HEAD = NECK + "/Head"
def arm(side, part):
    path = UPPER + "/" + side + "Shoulder"
    for p in ["UpperArm", "LowerArm", "Hand"]:
        path += "/" + side + p
        if p == part:
            return path
    return path
def leg(side, part):
    path = "Hips/" + side + "UpperLeg"
    if part == "UpperLeg":
        return path
    path += "/" + side + "LowerLeg"
    if part == "LowerLeg":
        return path
    return path + "/" + side + "Foot"

BONES = [  # name, parent path, local position
    ("Hips", "", [0, 1.0, 0]), ("Spine", "Hips", [0, 0.1, 0]), ("Chest", SPINE, [0, 0.2, 0]),
    ("UpperChest", CHEST, [0, 0.15, 0]), ("Neck", UPPER, [0, 0.15, 0]), ("Head", NECK, [0, 0.1, 0])]
for side, s in (("Left", -1), ("Right", 1)):
    BONES += [(side + "Shoulder", UPPER, [0.1 * s, 0.1, 0]), (side + "UpperArm", UPPER + "/" + side + "Shoulder", [0.1 * s, 0, 0]),
              (side + "LowerArm", arm(side, "UpperArm"), [0.3 * s, 0, 0]), (side + "Hand", arm(side, "LowerArm"), [0.25 * s, 0, 0]),
              (side + "UpperLeg", "Hips", [0.1 * s, -0.05, 0]), (side + "LowerLeg", leg(side, "UpperLeg"), [0, -0.45, 0]),
              (side + "Foot", leg(side, "LowerLeg"), [0, -0.45, 0])]

def fmt(v):
    return "[" + ", ".join(("%g" % round(x, 3)) for x in v) + "]"

def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(text)

# ---- prefab ---------------------------------------------------------------------------------------
def prefab():
    children = {}
    for name, parent, pos in BONES:
        children.setdefault(parent, []).append((name, pos))
    def emit(parent_path, depth):
        out = ""
        for name, pos in children.get(parent_path, []):
            ind = "  " * depth
            out += f"{ind}- name: {name}\n{ind}  position: {fmt(pos)}\n"
            path = name if not parent_path else parent_path + "/" + name
            if path in children:
                out += f"{ind}  children:\n" + emit(path, depth + 2)
        return out
    return ("# A humanoid skeleton of 20 bones named after the humanoid bones, 1.8 m tall, facing +Z.\n"
            "name: Humanoid\n"
            "components:\n"
            "  - type: Animator\n"
            "    controller: animation/humanoid\n"
            "    avatar: animation/humanoid_avatar\n"
            "    applyRootMotion: false\n"
            "  - type: LookAtIK\n"
            "    weight: 0\n"
            "  - type: FullBodyBipedIK\n"
            "  - type: GrounderIK\n"
            "    maxStep: 0.4\n"
            "children:\n" + emit("", 1))

def avatar():
    out = "type: Avatar\nhumanBones:\n"
    for name, parent, _ in BONES:
        path = name if not parent else parent + "/" + name
        out += f"  - {{bone: {name}, path: {path}}}\n"
    return out

# ---- clips ------------------------------------------------------------------------------------------
ARMS_DOWN = {arm("Left", "UpperArm"): [[0, [0, 0, 70]]], arm("Right", "UpperArm"): [[0, [0, 0, -70]]]}

def clip(length, rotations, positions=None, events=None, note=""):
    out = (f"# {note}\n" if note else "") + f"type: AnimationClip\nlength: {length}\ncurves:\n"
    bones = dict(ARMS_DOWN)
    bones.update(rotations)
    for bone in sorted(set(bones) | set(positions or {})):
        out += f"  - bone: {bone}\n"
        if bone in bones:
            out += "    rotations: [" + ", ".join(f"{{time: {t:g}, value: {fmt(v)}}}" for t, v in bones[bone]) + "]\n"
        if positions and bone in positions:
            out += "    positions: [" + ", ".join(f"{{time: {t:g}, value: {fmt(v)}}}" for t, v in positions[bone]) + "]\n"
    if events:
        out += "events:\n" + "".join(f"  - {{time: {t:g}, functionName: {n}}}\n" for t, n in events)
    return out

def cycle(length, amp, phase=0.0, keys=4, axis=0, base=(0, 0, 0)):
    """A swing of amp degrees about one axis over a loop, its last key equal to the first."""
    import math
    out = []
    for i in range(keys + 1):
        t = length * i / keys
        v = list(base)
        v[axis] += amp * math.sin(2 * math.pi * (i / keys + phase))
        out.append([round(t, 4), v])
    return out

def gait(length, legAmp, armAmp, knee, bob, lean, arms_z=70):
    r = {
        leg("Left", "UpperLeg"): cycle(length, legAmp, 0.0), leg("Right", "UpperLeg"): cycle(length, legAmp, 0.5),
        leg("Left", "LowerLeg"): cycle(length, knee, 0.25, base=(knee, 0, 0)),
        leg("Right", "LowerLeg"): cycle(length, knee, 0.75, base=(knee, 0, 0)),
        arm("Left", "UpperArm"): cycle(length, armAmp, 0.5, axis=1, base=(0, 0, arms_z)),
        arm("Right", "UpperArm"): cycle(length, armAmp, 0.5, axis=1, base=(0, 0, -arms_z)),
        SPINE: [[0, [lean, 0, 0]], [length, [lean, 0, 0]]],
    }
    p = {"Hips": [[0, [0, 1, 0]], [length / 4, [0, 1 - bob, 0]], [length / 2, [0, 1, 0]], [3 * length / 4, [0, 1 - bob, 0]],
                  [length, [0, 1, 0]]]}
    return r, p

def strike(length, hit, armSide, swing, note, event="ContinueCombo"):
    a = arm(armSide, "UpperArm")
    s = 1 if armSide == "Left" else -1
    r = {a: [[0, [0, 0, 70 * s]], [hit, [0, -swing * s, 0]], [length, [0, 0, 70 * s]]],
         SPINE: [[0, [0, 0, 0]], [hit, [10, 25 * s, 0]], [length, [0, 0, 0]]],
         leg("Left", "UpperLeg"): [[0, [0, 0, 0]], [hit, [-20, 0, 0]], [length, [0, 0, 0]]]}
    return clip(length, r, events=[(hit, event)], note=note)

def clips():
    c = {}
    c["idle"] = clip(2, {SPINE: [[0, [0, 0, 0]], [1, [2, 0, 0]], [2, [0, 0, 0]]], CHEST: [[0, [0, 0, 0]], [1, [-2, 0, 0]], [2, [0, 0, 0]]],
                         HEAD: [[0, [0, 0, 0]], [1, [3, 0, 0]], [2, [0, 0, 0]]]}, note="Breathing stance; loops.")
    r, p = gait(1.0, 25, 20, 20, 0.03, 3)
    c["walk"] = clip(1.0, r, p, note="Walk cycle; loops. Root motion comes from the state.")
    r, p = gait(0.66, 45, 45, 45, 0.06, 12, arms_z=60)
    c["run"] = clip(0.66, r, p, note="Run cycle; loops.")
    c["jump"] = clip(0.5, {leg("Left", "UpperLeg"): [[0, [0, 0, 0]], [0.15, [-40, 0, 0]], [0.5, [-20, 0, 0]]],
                           leg("Left", "LowerLeg"): [[0, [0, 0, 0]], [0.15, [60, 0, 0]], [0.5, [30, 0, 0]]],
                           leg("Right", "LowerLeg"): [[0, [0, 0, 0]], [0.5, [20, 0, 0]]],
                           arm("Left", "UpperArm"): [[0, [0, 0, 70]], [0.3, [0, 0, -30]]],
                           arm("Right", "UpperArm"): [[0, [0, 0, -70]], [0.3, [0, 0, 30]]]}, note="Take-off.")
    c["fall"] = clip(1.0, {leg("Left", "UpperLeg"): cycle(1.0, 10, 0.0, base=(-15, 0, 0)), leg("Right", "UpperLeg"): cycle(1.0, 10, 0.5),
                           arm("Left", "UpperArm"): cycle(1.0, 15, 0.0, axis=2, base=(0, 0, 20)),
                           arm("Right", "UpperArm"): cycle(1.0, 15, 0.5, axis=2, base=(0, 0, -20))}, note="Falling; loops.")
    c["land"] = clip(0.4, {SPINE: [[0, [25, 0, 0]], [0.4, [0, 0, 0]]],
                           leg("Left", "LowerLeg"): [[0, [50, 0, 0]], [0.4, [0, 0, 0]]], leg("Right", "LowerLeg"): [[0, [50, 0, 0]], [0.4, [0, 0, 0]]],
                           leg("Left", "UpperLeg"): [[0, [-40, 0, 0]], [0.4, [0, 0, 0]]], leg("Right", "UpperLeg"): [[0, [-40, 0, 0]], [0.4, [0, 0, 0]]]},
                     positions={"Hips": [[0, [0, 0.8, 0]], [0.4, [0, 1, 0]]]}, note="Landing crouch.")
    c["fly"] = clip(1.0, {SPINE: [[0, [60, 0, 0]], [1, [60, 0, 0]]], NECK: [[0, [-50, 0, 0]], [1, [-50, 0, 0]]],
                          arm("Right", "UpperArm"): [[0, [0, 80, 0]], [1, [0, 80, 0]]],
                          arm("Left", "UpperArm"): cycle(1.0, 5, 0.0, base=(0, 0, 75)),
                          leg("Left", "UpperLeg"): cycle(1.0, 5, 0.0, base=(10, 0, 0)), leg("Right", "UpperLeg"): cycle(1.0, 5, 0.5, base=(10, 0, 0))},
                    note="Superhero flight pose, right fist forward; loops.")
    c["dash"] = clip(0.6, {SPINE: [[0, [0, 0, 0]], [0.2, [35, 0, 0]], [0.6, [0, 0, 0]]],
                           arm("Right", "UpperArm"): [[0, [0, 0, -70]], [0.3, [0, 90, 0]], [0.6, [0, 0, -70]]],
                           leg("Left", "UpperLeg"): [[0, [0, 0, 0]], [0.2, [-50, 0, 0]], [0.6, [0, 0, 0]]]},
                     events=[(0.3, "DashFx")], note="Shoulder dash; DashFx at the impact.")
    c["attack_a"] = strike(0.5, 0.2, "Right", 90, "First strike, right hook.")
    c["attack_b"] = strike(0.5, 0.2, "Left", 90, "Second strike, left hook.")
    c["attack_c"] = strike(0.8, 0.35, "Right", 120, "Finishing strike.")
    c["shoot"] = clip(0.3, {arm("Right", "UpperArm"): [[0, [0, 90, 0]], [0.1, [-10, 90, 0]], [0.3, [0, 90, 0]]],
                            arm("Left", "UpperArm"): [[0, [0, 70, 10]], [0.3, [0, 70, 10]]]},
                      events=[(0.1, "Shoot")], note="Two-handed aim and recoil; Shoot at the muzzle flash.")
    c["hit"] = clip(0.4, {SPINE: [[0, [0, 0, 0]], [0.1, [-20, 0, 0]], [0.4, [0, 0, 0]]], HEAD: [[0, [0, 0, 0]], [0.1, [-25, 0, 0]], [0.4, [0, 0, 0]]]},
                    note="Flinch from a hit.")
    c["die"] = clip(1.2, {SPINE: [[0, [0, 0, 0]], [0.6, [-40, 0, 0]], [1.2, [-80, 0, 0]]],
                          leg("Left", "LowerLeg"): [[0, [0, 0, 0]], [0.6, [70, 0, 0]], [1.2, [10, 0, 0]]],
                          leg("Right", "LowerLeg"): [[0, [0, 0, 0]], [0.6, [70, 0, 0]], [1.2, [10, 0, 0]]]},
                    positions={"Hips": [[0, [0, 1, 0]], [0.6, [0, 0.6, -0.1]], [1.2, [0, 0.15, -0.4]]]}, note="Collapse backwards; holds.")
    c["scared"] = clip(1.0, {SPINE: cycle(1.0, 3, 0.0, base=(35, 0, 0)), HEAD: [[0, [20, 0, 0]], [1, [20, 0, 0]]],
                             arm("Left", "UpperArm"): [[0, [0, 60, -40]], [1, [0, 60, -40]]], arm("Right", "UpperArm"): [[0, [0, -60, 40]], [1, [0, -60, 40]]],
                             leg("Left", "LowerLeg"): [[0, [60, 0, 0]], [1, [60, 0, 0]]], leg("Right", "LowerLeg"): [[0, [60, 0, 0]], [1, [60, 0, 0]]],
                             leg("Left", "UpperLeg"): [[0, [-60, 0, 0]], [1, [-60, 0, 0]]], leg("Right", "UpperLeg"): [[0, [-60, 0, 0]], [1, [-60, 0, 0]]]},
                       positions={"Hips": [[0, [0, 0.6, 0]], [1, [0, 0.6, 0]]]}, note="Cowering, trembling; loops.")
    c["look_around"] = clip(3.0, {HEAD: [[0, [0, 0, 0]], [0.75, [0, -60, 0]], [1.5, [0, 0, 0]], [2.25, [0, 60, 0]], [3, [0, 0, 0]]],
                                  CHEST: [[0, [0, 0, 0]], [0.75, [0, -20, 0]], [1.5, [0, 0, 0]], [2.25, [0, 20, 0]], [3, [0, 0, 0]]]},
                            note="Searching left and right; loops.")
    c["detect"] = clip(0.8, {HEAD: [[0, [0, 0, 0]], [0.2, [-10, 0, 0]], [0.8, [0, 0, 0]]], SPINE: [[0, [0, 0, 0]], [0.2, [-8, 0, 0]], [0.8, [0, 0, 0]]],
                             arm("Left", "UpperArm"): [[0, [0, 0, 70]], [0.2, [0, 0, 40]], [0.8, [0, 0, 70]]],
                             arm("Right", "UpperArm"): [[0, [0, 0, -70]], [0.2, [0, 0, -40]], [0.8, [0, 0, -70]]]}, note="Startled: spotted the player.")
    c["detect_from_back"] = clip(0.8, {CHEST: [[0, [0, 0, 0]], [0.5, [0, 150, 0]], [0.8, [0, 180, 0]]], HEAD: [[0, [0, 0, 0]], [0.4, [0, 30, 0]], [0.8, [0, 0, 0]]]},
                                 note="Turns round to a noise behind.")
    c["caught"] = clip(1.0, {arm("Right", "UpperArm"): [[0, [0, 0, -70]], [0.4, [0, 80, 0]], [1, [0, 80, 0]]],
                             arm("Right", "LowerArm"): [[0, [0, 0, 0]], [0.4, [0, 30, 0]], [1, [0, 30, 0]]],
                             SPINE: [[0, [0, 0, 0]], [0.4, [15, 0, 0]], [1, [15, 0, 0]]]}, note="Grabs the player; holds.")
    c["target_lost"] = clip(1.5, {HEAD: [[0, [0, 0, 0]], [0.5, [0, -40, 0]], [1, [0, 40, 0]], [1.5, [0, 0, 0]]],
                                  arm("Left", "UpperArm"): [[0, [0, 0, 70]], [0.7, [0, 40, 30]], [1.5, [0, 0, 70]]],
                                  arm("Right", "UpperArm"): [[0, [0, 0, -70]], [0.7, [0, -40, -30]], [1.5, [0, 0, -70]]]}, note="Shrug: where did it go?")
    return c

# ---- controller -----------------------------------------------------------------------------------
def controller():
    params = [("Walk", "Float"), ("Turn", "Float"), ("Run", "Float"), ("FlyForward", "Float"), ("FlyUp", "Float"), ("JumpHeight", "Float"),
              ("JumpForward", "Float"), ("AngleDeltaRad", "Float"), ("OnGround", "Bool", True), ("CanMove", "Bool", True),
              ("IsFlying", "Bool"), ("Jumping", "Bool"), ("Interacting", "Bool"), ("Action", "Bool"), ("Combo", "Bool"), ("Dash", "Bool"),
              ("Firing", "Bool"), ("LookingAround", "Bool"), ("Detect", "Bool"), ("Hit", "Bool"), ("Dodge", "Bool"), ("Flame", "Bool"),
              ("StickToGround", "Bool"), ("pose", "Int")]
    out = ("# Sample humanoid controller: locomotion, air, flight and the action states the game's code plays by name.\n"
           "type: AnimatorController\nparameters:\n")
    for p in params:
        extra = ", defaultBool: true" if len(p) > 2 else ""
        out += f"  - {{name: {p[0]}, type: {p[1]}{extra}}}\n"
    states = [("Idle", "idle", True, None), ("Walk", "walk", True, [0, 0, 1.4], "Walk"), ("Run", "run", True, [0, 0, 4.5]),
              ("Jump", "jump", False, None), ("Fall", "fall", True, None), ("Land", "land", False, None), ("Fly", "fly", True, None),
              ("Dash", "dash", False, None), ("AttackA", "attack_a", False, None), ("AttackB", "attack_b", False, None),
              ("AttackC", "attack_c", False, None), ("Fire", "shoot", False, None), ("Hit", "hit", False, None), ("Die", "die", False, None),
              ("Scared", "scared", True, None), ("LookAround", "look_around", True, None), ("Detect", "detect", False, None),
              ("DetectFromBack", "detect_from_back", False, None), ("TargetLost", "target_lost", False, None), ("Caught", "caught", False, None),
              ("None", None, False, None)]
    out += "layers:\n  - name: Base Layer\n    defaultState: Idle\n    states:\n"
    for s in states:
        out += f"      - name: {s[0]}\n"
        if s[1]:
            out += f"        clip: animation/clips/{s[1]}\n"
        if s[2]:
            out += "        loop: true\n"
        if s[3]:
            out += f"        rootMotion: {fmt(s[3])}\n"
        if len(s) > 4:
            out += f"        rootMotionParameter: {s[4]}\n"
    def tr(frm, to, conds=(), dur=0.15, exit=None):
        t = f"      - {{from: {frm}, to: {to}, duration: {dur:g}"
        if exit is not None:
            t += f", hasExitTime: true, exitTime: {exit:g}"
        t += ", conditions: [" + ", ".join(f"{{parameter: {c[0]}, mode: {c[1]}" + (f", threshold: {c[2]:g}" if len(c) > 2 else "") + "}"
                                           for c in conds) + "]}\n"
        return t
    out += "    transitions:\n"
    out += tr("Idle", "Walk", [("Walk", "Greater", 0.1)], 0.2) + tr("Walk", "Idle", [("Walk", "Less", 0.1)], 0.2)
    out += tr("Walk", "Run", [("Run", "Greater", 50)], 0.25) + tr("Run", "Walk", [("Run", "Less", 50)], 0.25)
    out += tr("Any State", "Fall", [("OnGround", "IfNot"), ("JumpHeight", "Less", -2), ("IsFlying", "IfNot")], 0.2)
    out += tr("Jump", "Fall", [], 0.2, exit=0.9) + tr("Fall", "Land", [("OnGround", "If")], 0.1)
    out += tr("Land", "Idle", [], 0.2, exit=0.8)
    out += tr("Any State", "Fly", [("IsFlying", "If")], 0.3) + tr("Fly", "Fall", [("IsFlying", "IfNot")], 0.3)
    for s in ["Dash", "AttackA", "AttackB", "AttackC", "Fire", "Hit", "Detect", "DetectFromBack", "TargetLost"]:
        out += tr(s, "Idle", [], 0.2, exit=0.95)
    out += tr("LookAround", "Idle", [("LookingAround", "IfNot")], 0.3) + tr("Idle", "LookAround", [("LookingAround", "If")], 0.3)
    out += tr("None", "Idle", [], 0.2, exit=0)
    out += ("  - name: Breath\n    blending: Additive\n    mask: [" + CHEST + "]\n    states:\n"
            "      - {name: Breathe, clip: animation/clips/breathe, loop: true}\n")
    out += "humanBones:\n"
    for name, parent, _ in BONES:
        out += f"  - {{bone: {name}, path: {name if not parent else parent + '/' + name}}}\n"
    return out

def main():
    write("prefabs/humanoid.yaml", prefab())
    write("assets/animation/humanoid_avatar.yaml", avatar())
    write("assets/animation/humanoid.yaml", controller())
    for name, text in clips().items():
        write(f"assets/animation/clips/{name}.yaml", text)
    # Additive: only the change from its first key counts, so it carries no arm pose of its own.
    write("assets/animation/clips/breathe.yaml",
          "# Additive breathing for the upper layer; loops.\ntype: AnimationClip\nlength: 3\ncurves:\n"
          f"  - bone: {CHEST}\n    rotations: [{{time: 0, value: [0, 0, 0]}}, {{time: 1.5, value: [-3, 0, 0]}}, {{time: 3, value: [0, 0, 0]}}]\n")

main()
