/*
 * Passes a character between its state machine and a cut-scene. IsTimeLine(true) empties the
 * animator's controller, turns the grounder off and detaches the model; IsTimeLine(false) puts
 * them back. Between the two calls the root has no hold on the model, so LateUpdate reads the
 * manager's IsTimelinePlaying each frame and aligns the root to the model while it is set.
 */
#include "game/cutscenes/TimelineHandler.h"

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/GrounderIK.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"
#include "game/GameModule.h"
#include "game/core/KelMethods.h"
#include "game/cutscenes/TimelineManager.h"

namespace game {

using namespace engine;

void TimelineHandler::IsTimeLine(bool timeline) {
    if (!isInit) {
        // Taken once, before the controller is first cleared below: a second capture during a
        // cut-scene would store null, and the state machine could not be given back.
        m_Animator.Reset(gameObject()->GetComponent<Animator>());
        if (m_Animator) AnimatorController = m_Animator->controller;
        m_Grounder.Reset(gameObject()->GetComponent<GrounderIK>());
        m_TimelineManager.Reset(TimelineManager::Instance());
        isInit = true;
    }
    // The timeline drives the bones while the state machine is away.
    if (m_Animator) m_Animator->controller = timeline ? nullptr : AnimatorController;
    m_Grounder.Reset(gameObject()->GetComponentInChildren<GrounderIK>(true));
    if (m_Grounder) m_Grounder->setEnabled(!timeline);
    if (!m_Character) return;
    Transform* model = m_Character.get();
    if (timeline && model->parent()) {
        model->SetParent(nullptr, true);
        return;
    }
    // Back under the root as its first child; the root is cycled so its components see the model again.
    gameObject()->SetActive(false);
    model->SetParent(transform(), true);
    model->SetAsFirstSibling();
    gameObject()->SetActive(true);
}

void TimelineHandler::LateUpdate() {
    // Until the first IsTimeLine call there is no cached manager to ask, so a character that was
    // never handed over is left alone.
    if (!isInit || !m_Character) return;
    Transform* model = m_Character.get();
    const bool playing = m_TimelineManager && m_TimelineManager->IsTimelinePlaying;
    if (playing) {
        KelMethods::Align(transform(), model);
    } else if (model->parent() != transform()) {
        model->setLocalPosition(Vec3(0.0f));
        Quat q = model->localRotation();
        q.y = 0;
        model->setLocalRotation(q);
    }
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "TimelineHandler", [](engine::TypeRegistry& r) {
    r.Component<TimelineHandler>("TimelineHandler")
        .Field("m_Character", &TimelineHandler::m_Character)
        .Method("IsTimeLine", &TimelineHandler::IsTimeLine);
});
}  // namespace

}  // namespace game
