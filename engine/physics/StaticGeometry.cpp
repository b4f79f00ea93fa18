/*
 * Walks the engine's objects and turns each static collider into world-space triangles. Filters
 * run from cheap to costly: object state, layer, collider flags, then a check for degenerate
 * shapes. What passes is scaled, tessellated and appended as its own entry, so an object with two
 * colliders yields two.
 */
#include "engine/physics/StaticGeometry.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {
// A collider that a non-kinematic body carries is not static.
bool MovedByDynamicBody(const Collider& c) {
    const Rigidbody* rb = c.attachedRigidbody();
    // A mesh counts as static even under a dynamic body.
    return rb && !rb->isKinematic && c.shape().kind != ShapeKind::Mesh;
}
}  // namespace

std::vector<StaticShape> CollectStaticShapes(Engine& engine, uint32_t layerMask) {
    std::vector<StaticShape> out;
    engine.ForEachObject(
        [&](GameObject* go) {
            if (go->building() || !go->activeInHierarchy()) return;
            // Layer 3 tests bit 8 of the mask.
            if ((layerMask & (1u << go->layer())) == 0) return;
            for (auto& comp : go->components()) {
                auto* c = dynamic_cast<Collider*>(comp.get());
                if (!c || !c->enabled() || c->isTrigger || MovedByDynamicBody(*c)) continue;
                Transform* t = go->transform();
                ColliderShape shape = c->shape();
                Vec3 scale = t->lossyScale(), pos = t->position();
                Quat rot = t->rotation();
                // Check before tessellating, so that a degenerate shape adds no triangles; the
                // warning is logged only when NoteDegenerate returns true.
                std::string why = DegenerateReason(shape, scale, pos, rot);
                if (!why.empty()) {
                    if (c->NoteDegenerate(why)) Log::Warning(c->TypeName() + " on '" + t->Path() + "' is ignored: " + why);
                    continue;
                }
                c->NoteDegenerate("");
                StaticShape s;
                s.object = Ref<GameObject>(go);
                s.layer = go->layer();
                // Scale goes into the shape first; position and rotation then place its vertices
                // in the world.
                TessellateShape(ScaleShape(shape, scale), pos, rot, s.vertices, s.indices);
                out.push_back(std::move(s));
            }
        },
        false);
    return out;
}

}  // namespace engine
