// Engine::Instantiate: copies a live object's tree through the reflection registry.
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"

namespace engine {
namespace {

using RemapTable = std::unordered_map<const Object*, Object*>;

// Redirects references inside one copied field from source objects to their copies. Arrays and
// records recurse until a reference or event list is reached; other kinds hold nothing to
// redirect.
void Remap(void* field, const FieldType* type, const RemapTable& map) {
    switch (type->kind) {
        case FieldKind::ObjectRef: {
            Object* o = type->getObject(field);
            // A null reference, or one to an object outside the copied tree, has no entry and
            // stays as copied, so clones share outside targets with the original.
            auto it = map.find(o);
            if (it != map.end()) type->setObject(field, it->second);
            break;
        }
        case FieldKind::Array: {
            size_t n = type->size(field);
            for (size_t i = 0; i < n; ++i) Remap(type->at(field, i), type->element, map);
            break;
        }
        case FieldKind::Record: {
            if (const TypeInfo* rec = type->RefType())
                for (auto* f : rec->AllFields()) Remap(f->address(field), f->type, map);
            break;
        }
        case FieldKind::EventList: {
            for (auto& call : static_cast<EventList*>(field)->mutableCalls()) {
                auto it = map.find(call.target.get());
                // The keys for game objects were stored with their game object copies, which is
                // what makes this downcast valid.
                if (it != map.end()) call.target.Reset(static_cast<GameObject*>(it->second));
                // Only object arguments can point into the tree; the target and the argument are
                // looked up separately, as either may lie outside it.
                if (call.argument.kind == ArgKind::Object) {
                    auto jt = map.find(call.argument.obj.get());
                    if (jt != map.end()) call.argument.obj.Reset(jt->second);
                }
            }
            break;
        }
        default: break;
    }
}

}  // namespace

GameObject* Engine::Instantiate(GameObject* original, const Vec3* position, const Quat* rotation, Transform* parent) {
    if (!original || !original->alive()) {
        Log::Error("Instantiate: the original object is missing or destroyed");
        return nullptr;
    }
    // Source object to its copy, for nodes, Transforms and components alike, since a field may
    // refer to any of them.
    RemapTable map;
    std::vector<std::pair<Component*, Component*>> pairs;
    // Held in a std::function so that the lambda can call itself for children.
    std::function<GameObject*(GameObject*, Transform*, bool)> copy = [&](GameObject* src, Transform* p, bool top) {
        // Only the top node gets the suffix: "Door" becomes "Door(Clone)" while its child "Handle"
        // keeps its name. The active scene is passed only when there is no parent.
        GameObject* dst = CreateGameObject(top ? src->name() + "(Clone)" : src->name(), p, p ? nullptr : active_, true);
        dst->tag_ = src->tag_;
        dst->layer_ = src->layer_;
        dst->activeSelf_ = src->activeSelf_;
        Transform* st = src->transform();
        Transform* dt = dst->transform();
        dt->localPosition_ = st->localPosition_;
        dt->localRotation_ = st->localRotation_;
        dt->localScale_ = st->localScale_;
        map[src] = dst;
        map[st] = dt;
        for (auto& c : src->components_) {
            const TypeInfo* t = c->typeInfo();
            if (c->destroyed_) continue;
            // Without a factory no copy can be made. The component gets no map entry, so copied
            // references to it keep pointing at the source one.
            if (!t || !t->makeComponent) {
                Log::Warning("Instantiate: component " + c->TypeName() + " on '" + st->Path() + "' is not registered; not copied");
                continue;
            }
            auto made = t->makeComponent();
            Component* nc = made.get();
            nc->gameObject_ = dst;
            nc->type_ = t;
            nc->callbacks_ = t->callbackMask;
            nc->enabled_ = c->enabled_;
            dst->components_.push_back(std::move(made));
            // Copies values as they are, so references still point into the source tree until the
            // Remap pass below.
            for (auto* f : t->AllFields())
                f->type->copy(f->address(static_cast<Object*>(nc)), f->address(static_cast<Object*>(c.get())));
            map[c.get()] = nc;
            pairs.emplace_back(c.get(), nc);
        }
        for (Transform* ch : st->children_) copy(ch->gameObject(), dt, false);
        return dst;
    };
    // The source's pose is read before copying, for use when the caller gives only one of position
    // and rotation, or only a parent.
    Vec3 wp = original->transform()->position();
    Quat wr = original->transform()->rotation();
    GameObject* clone = copy(original, parent, true);
    // Needs the full map, so it waits until the whole tree is copied: a component on the root may
    // refer to a child that is copied later.
    for (auto& [src, dst] : pairs)
        for (auto* f : dst->typeInfo()->AllFields()) Remap(f->address(static_cast<Object*>(dst)), f->type, map);
    Transform* ct = clone->transform();
    // Giving just one of the two takes the other from the original. A parent alone keeps the
    // original's pose instead of reading its local values under the new parent; with neither, the
    // copied local values stand.
    if (position || rotation) {
        ct->setPosition(position ? *position : wp);
        ct->setRotation(rotation ? *rotation : wr);
    } else if (parent) {
        ct->setPosition(wp);
        ct->setRotation(wr);
    }
    // Comes last, so that activation finds the tree complete, its references redirected and its
    // pose set.
    Activate(clone);
    return clone;
}

}  // namespace engine
