#include "game/missions/ObjectiveCounter.h"

#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/presentation/UIManager.h"

namespace game {

void ObjectiveCounter::UpdateObjectivesCounter(int obj) {
    // obj is an amount: at 1 of 3, passing 2 shows "3 / 3" and fires the event.
    objectivesComplete += obj;
    std::string text = std::to_string(objectivesComplete) + " / " + std::to_string(totalObjectives);
    if (auto* ui = UIManager::Instance())
        ui->UpdateObjNumber(text);
    else
        engine::Log::Warning("ObjectiveCounter on '" + name() + "': no UIManager to show " + text);
    if (objectivesComplete >= totalObjectives) OnObjectivesComplete.Invoke();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "ObjectiveCounter", [](engine::TypeRegistry& r) {
    r.Component<ObjectiveCounter>("ObjectiveCounter")
        .Field("totalObjectives", &ObjectiveCounter::totalObjectives)
        .Field("OnObjectivesComplete", &ObjectiveCounter::OnObjectivesComplete)
        .Method("UpdateObjectivesCounter", &ObjectiveCounter::UpdateObjectivesCounter);
});
}  // namespace

}  // namespace game
