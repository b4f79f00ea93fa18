/*
 * Turns new pointer presses into OnMouseDown calls on the 3D object beneath them. A hook in the
 * input phase gathers the positions pressed this frame; each one is dropped if the UI covers it,
 * and is otherwise cast as a ray from the main camera. The object that was hit then has its active
 * components called one by one, each call inside Guarded. Nothing is kept from one frame to the
 * next.
 */
#include "engine/picking/ColliderPointer.h"

#include <vector>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UISystem.h"

namespace engine {
namespace {
constexpr int kAfterUIOrder = 200;  // the UI takes its presses at order 100 of the input phase

class ColliderPointerService : public EngineService {
public:
    explicit ColliderPointerService(Engine& e) { e.AddHook(FramePhase::Input, [] { Step(); }, kAfterUIOrder); }

    static void Step() {
        std::vector<Vec2> presses;
        if (Input::GetMouseButtonDown(0)) presses.push_back(Input::mousePosition());
        for (int i = 0; i < Input::touchCount(); ++i) {
            Touch t = Input::GetTouch(i);
            if (t.phase == TouchPhase::Began) presses.push_back(t.position);
        }
        for (const Vec2& p : presses) Press(p);
    }

    static void Press(const Vec2& screen) {
        ui::UISystem* ui = ui::UISystem::Find();
        if (ui && ui->IsPointerOverUI(screen)) return;
        Camera* cam = Camera::main();
        if (!cam) return;
        Ray ray = cam->ScreenPointToRay(screen);
        RaycastHit hit;
        // Trigger colliders count as hits, and farClipPlane bounds the ray, so a collider beyond
        // the camera's far distance gets no press.
        if (!Physics::Raycast(ray.origin, ray.direction, hit, cam->farClipPlane, Physics::kDefaultRaycastLayers,
                              QueryTriggerInteraction::Collide))
            return;
        Collider* c = hit.collider.get();
        if (!c || !c->gameObject()) return;
        // Handles are collected before the first handler runs, because a handler may add or remove
        // components and upset a loop over components() itself.
        std::vector<Ref<Component>> targets;
        for (auto& comp : c->gameObject()->components()) targets.emplace_back(comp.get());
        for (Ref<Component>& t : targets) {
            Component* comp = t.get();  // an earlier handler may have destroyed it
            if (!comp || !comp->isActiveAndEnabled()) continue;
            Guarded("OnMouseDown of " + comp->TypeName() + " on '" + comp->gameObject()->transform()->Path() + "'",
                    [comp] { comp->OnMouseDown(); });
        }
    }
};
}  // namespace

void InstallColliderPointer(Engine& engine) { engine.AddService<ColliderPointerService>(engine); }

}  // namespace engine
