#include "game/missions/MakeChildEvent.h"

#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/Collider.h"
#include "game/GameModule.h"
#include "game/missions/TagList.h"

namespace game {

using namespace engine;

bool MakeChildEvent::CheckTags(const Collider& other, const std::string& tag) { return other.CompareTag(tag); }

void MakeChildEvent::OnTriggerEnter(Collider& other) {
    for (int n = CountTagMatches(TriggerTags, other); n > 0; --n) {
        other.transform()->SetParent(transform(), true);
        OnTriggerEnterEvent.Invoke();
    }
}

void MakeChildEvent::OnTriggerExit(Collider& other) {
    for (int n = CountTagMatches(TriggerTags, other); n > 0; --n) {
        // The parent the visitor had before it entered is not remembered, so it ends up with none.
        other.transform()->SetParent(nullptr, true);
        OnTriggerExitEvent.Invoke();
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "MakeChildEvent", [](engine::TypeRegistry& r) {
    r.Component<MakeChildEvent>("MakeChildEvent")
        .Field("TriggerTags", &MakeChildEvent::TriggerTags)
        .Field("OnTriggerEnterEvent", &MakeChildEvent::OnTriggerEnterEvent)
        .Field("OnTriggerExitEvent", &MakeChildEvent::OnTriggerExitEvent);
});
}  // namespace

}  // namespace game
