#!/usr/bin/env python3
"""Writes content/scenes/Stress.yaml, the benchmark level: the city, the hero standing at the
crossing of the x = 20 and z = -20 streets, 100 guards patrolling routes along the eight streets
(those that see the hero chase it), 50 robots around the crossing that wander, chase and shoot at
the hero, and a barrage that keeps 50 pooled projectiles in flight above it. The hero takes no
damage (PlayerHealth.damagePerHit 0), so a run never ends.

Standard library only. Run from anywhere:  python3 tools/make_stress_scene.py
The output is deterministic; commit it with this script.
"""
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes", "Stress.yaml")

HERO = (20.0, -20.0)     # x, z of the crossing the hero stands on
STREETS = (-60, -20, 20, 60)  # centre lines of the north-south (x) and east-west (z) streets
GUARDS = 100
ROBOTS = 50
ROUTE = 6.0              # metres between a route's two waypoints


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def guard_routes():
    """(a, b) waypoint pairs along the streets, alternating lanes 3 m either side of the line."""
    routes = []
    along = [-54 + i * 9.0 for i in range(13)]  # 13 spots a street, 8 streets: 104, the first 100 kept
    for s, line in enumerate(STREETS):
        for k, t in enumerate(along):
            lane = 3.0 if k % 2 else -3.0
            routes.append(((line + lane, t), (line + lane, t + ROUTE)))        # north-south street
            routes.append(((t, line + lane), (t + ROUTE, line + lane)))        # east-west street
    # Spread the 100 over all streets evenly rather than dropping the last street's guards.
    routes.sort(key=lambda r: (r[0][1] * 7 + r[0][0] * 3) % 13)
    return routes[:GUARDS]


def robot_spots():
    """Four arms of the crossing, three lanes each, 5 to 15 m from the hero."""
    spots = []
    arms = ((1, 0), (-1, 0), (0, 1), (0, -1))
    i = 0
    while len(spots) < ROBOTS:
        dx, dz = arms[i % 4]
        k = i // 4
        dist = 5.0 + (k // 3) * 2.5
        lane = (k % 3 - 1) * 3.0
        x = HERO[0] + dx * dist + dz * lane
        z = HERO[1] + dz * dist + dx * lane
        spots.append((x, z))
        i += 1
    return spots


def main():
    out = []
    w = out.append
    w("# The stress level (written by tools/make_stress_scene.py; edit the script, not this file):")
    w("# the city, the hero, 100 patrolling guards, 50 shooting robots and 50 projectiles in flight.")
    w("# The benchmark bench/game_stress times its frame; run it headless to profile:")
    w("#   quorvalin --headless --scene Stress --seconds 20")
    w("objects:")
    w("  - name: Managers")
    w("    components:")
    w("      - {type: GameManager, Player: Player:Animator}")
    w("      # The actors wait, switched off, for the city and its navmesh.")
    w("      - {type: AdditiveSceneLoader, scenes: [City], OnLoaded: [Guards.SetActive(true), Robots.SetActive(true), Projectiles.SetActive(true)]}")
    w("  - name: Main Camera")
    w("    tag: MainCamera")
    w("    position: [%s, 26, %s]" % (f(HERO[0]), f(HERO[1] - 30)))
    w("    rotation: [38, 0, 0]")
    w("    components:")
    w("      - {type: AudioListener}")
    w("      - {type: Camera, fieldOfView: 50, farClipPlane: 400}")
    w("  # The hero takes every hit and loses nothing; it stands still (no camera rig to steer by).")
    w("  - name: Player")
    w("    prefab: hero")
    w("    tag: Player")
    w("    position: [%s, 0.05, %s]" % (f(HERO[0]), f(HERO[1])))
    w("    components:")
    w("      - {type: PlayerHealth, damagePerHit: 0}")
    w("      - {type: ControllerInputManager, enabled: false}")
    w("  # Templates: hidden, copied by the robots' and the barrage's pools.")
    w("  - name: Armoury")
    w("    active: false")
    w("    children:")
    w("      - name: RobotShot")
    w("        layer: 11")
    w("        scale: [0.4, 0.4, 0.4]")
    w("        components:")
    w("          - {type: Rigidbody, mass: 0.2, useGravity: false}")
    w("          - {type: SphereCollider, radius: 0.5}")
    w("          - {type: MeshFilter, mesh: Sphere}")
    w("          - {type: MeshRenderer, material: frontend/materials/beacon, castShadows: false}")
    w("          - {type: SmallShot, rb: Armoury/RobotShot:Rigidbody, enemyLayerMask: 256, explosionRange: 1.2, maxLifetime: 4, explodeOnTouch: true}")
    w("      # Flies through what it meets for its second of flight; the barrage's pool takes it back.")
    w("      - name: BarrageShot")
    w("        layer: 11")
    w("        scale: [0.2, 0.2, 0.2]")
    w("        components:")
    w("          - {type: Rigidbody, mass: 0.2, useGravity: false}")
    w("          - {type: SphereCollider, radius: 0.5}")
    w("          - {type: MeshFilter, mesh: Sphere}")
    w("          - {type: MeshRenderer, material: frontend/materials/beacon, castShadows: false}")
    w("          - {type: SmallShot, rb: Armoury/BarrageShot:Rigidbody, enemyLayerMask: 256, explosionRange: 1, maxCollisions: 100, maxLifetime: 10, explodeOnTouch: false}")
    w("  - name: Projectiles")
    w("    active: false")
    w("    position: [%s, 0, %s]" % (f(HERO[0]), f(HERO[1])))
    w("    components:")
    w("      - {type: ProjectileBarrage, projectile: Armoury/BarrageShot, count: 50, lifetime: 1, halfExtent: 20, height: 3, impulse: 0.2}")
    w("  # Each guard walks its route (two waypoints, a short wait at each) and chases what it sees.")
    w("  - name: Guards")
    w("    active: false")
    w("    children:")
    for i, (a, b) in enumerate(guard_routes()):
        w("      - name: Route%d" % i)
        w("        components:")
        w("          - {type: WayPointGenerator, waypoints: [Guards/Route%d/A, Guards/Route%d/B]}" % (i, i))
        w("        children:")
        w("          - {name: A, position: [%s, 0, %s], components: [{type: WaypointPatrolTimer, waitTimer: 0.5}]}" % (f(a[0]), f(a[1])))
        w("          - {name: B, position: [%s, 0, %s], components: [{type: WaypointPatrolTimer, waitTimer: 0.5}]}" % (f(b[0]), f(b[1])))
        w("      - name: Guard%d" % i)
        w("        prefab: guard")
        w("        position: [%s, 0.05, %s]" % (f(a[0]), f(a[1])))
        w("        components:")
        w("          - {type: AIController, CurrentState: ai/stress/patrol, Waypoints: Guards/Route%d:WayPointGenerator}" % i)
    w("  # Robots around the crossing: the near ones shoot at once, the far ones close in first.")
    w("  - name: Robots")
    w("    active: false")
    w("    children:")
    for i, (x, z) in enumerate(robot_spots()):
        w("      - name: Robot%d" % i)
        w("        prefab: robot")
        w("        position: [%s, 0.05, %s]" % (f(x), f(z)))
        w("        components:")
        w("          - {type: EnemyAiTutorial, robotShooting: Armoury/RobotShot, health: 1000000000}")
    with open(OUT, "w") as fh:
        fh.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
