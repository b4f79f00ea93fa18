/*
 * Turns the enabled line renderers and particle systems of an engine's EffectsWorld into unlit
 * triangle lists on the DrawList. GatherEffects walks the lines first, then the particle systems,
 * and each source adds at most one UnlitDraw. Lines need the camera position to build their strip,
 * particles need it for depth and billboards, so out.camera must be set before the call; without a
 * valid camera nothing is added.
 */
#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/effects/EffectsWorld.h"
#include "engine/effects/LineRenderer.h"
#include "engine/effects/Material.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/render/Sources.h"

namespace engine {
namespace {
void AddLine(const LineRenderer& line, const CameraView& cam, std::vector<LineVertex>& strip, DrawList& out) {
    // The caller passes one scratch vector for every line, so it is emptied here and its capacity
    // is reused.
    strip.clear();
    line.BuildStrip(cam.position, strip);
    if (strip.size() < 4) return;
    UnlitDraw d;
    d.look = LookOf(line.material.get());
    d.look.transparent = true;  // ribbons blend over the scene; opacity comes from colours and "_Alpha"
    // Vertices come in left/right pairs and each neighbouring two pairs make a quad of two
    // triangles: 6 strip vertices give 2 quads, so 12 vertices.
    d.vertices.reserve((strip.size() / 2 - 1) * 6);
    auto v = [](const LineVertex& l) { return ColorVertex{l.position, l.uv, l.color}; };
    for (size_t i = 0; i + 3 < strip.size(); i += 2) {
        const LineVertex &l0 = strip[i], &r0 = strip[i + 1], &l1 = strip[i + 2], &r1 = strip[i + 3];
        d.vertices.insert(d.vertices.end(), {v(l0), v(r0), v(r1), v(l0), v(r1), v(l1)});
    }
    out.unlit.push_back(std::move(d));
}

void AddParticles(const ParticleSystem& ps, const CameraView& cam, DrawList& out) {
    const auto& particles = ps.particles();
    if (particles.empty()) return;
    UnlitDraw d;
    d.look = LookOf(ps.material.get());
    d.look.transparent = true;
    d.softDisc = d.look.texture.empty();
    // Far to near so alpha-blended particles cover each other correctly (additive ones do not care).
    std::vector<std::pair<float, size_t>> order;
    order.reserve(particles.size());
    // Depth is measured along the view direction, not as distance from the camera; the index keeps
    // the particle list itself unsorted.
    for (size_t i = 0; i < particles.size(); ++i)
        order.emplace_back(glm::dot(ps.WorldPosition(particles[i]) - cam.position, cam.forward), i);
    if (!d.look.additive)
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    bool local = ps.simulationSpace == ParticleSimulationSpace::Local;
    // World-space particles ignore the system's rotation, so identity leaves only their own.
    Quat systemRotation = local ? ps.transform()->rotation() : Quat(1, 0, 0, 0);
    d.vertices.reserve(particles.size() * 6);
    for (const auto& [depth, i] : order) {
        const Particle& p = particles[i];
        if (p.size <= 0 || p.color.a <= 0) continue;
        Vec3 center = ps.WorldPosition(p);
        if (ps.renderAlignment == ParticleAlignment::View) {
            AppendBillboard(d, cam, center, Vec2(p.size), p.rotation3D.z, p.color);
        } else {
            // Lies in its own XY plane turned by its 3D rotation (footprints, decals).
            Quat q = systemRotation * math::Euler(p.rotation3D);
            // Half extents, so the quad spans p.size from edge to edge around its center.
            Vec3 r = q * Vec3(p.size * 0.5f, 0, 0), u = q * Vec3(0, p.size * 0.5f, 0);
            ColorVertex v00{center - r - u, {0, 0}, p.color}, v10{center + r - u, {1, 0}, p.color};
            ColorVertex v11{center + r + u, {1, 1}, p.color}, v01{center - r + u, {0, 1}, p.color};
            d.vertices.insert(d.vertices.end(), {v00, v10, v11, v00, v11, v01});
        }
    }
    // Every particle may have been skipped as sizeless or fully transparent; then no empty draw is
    // queued.
    if (!d.vertices.empty()) out.unlit.push_back(std::move(d));
}
}  // namespace

void GatherEffects(Engine& engine, DrawList& out) {
    if (!out.camera.valid) return;
    EffectsWorld& world = EffectsWorld::Of(engine);
    std::vector<LineVertex> strip;
    for (LineRenderer* line : world.lineRenderers())
        if (line && line->isActiveAndEnabled()) AddLine(*line, out.camera, strip, out);
    for (ParticleSystem* ps : world.particleSystems())
        if (ps && ps->isActiveAndEnabled()) AddParticles(*ps, out.camera, out);
}

}  // namespace engine
