#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class FullBodyBipedIK;
class IKSolver;
class LookAtIK;
}  // namespace engine

namespace game {

// Fades an IK solver's weight in or out over Duration, for event lists (a cut-scene, a dialogue
// or an interaction starting and ending). Each call starts its own fade; none cancels another.
class LerpValue : public engine::Component {
public:
    engine::Ref<engine::LookAtIK> IK;  // the solver Lerp(start, end) fades
    float Duration = 0.5f;             // seconds of scaled time for every fade

    void Lerp(int start, int end);
    void Lerp(engine::LookAtIK* ik);         // 0 -> 1
    void Lerp(engine::FullBodyBipedIK* ik);  // 0 -> 1
    void Unlerp(engine::LookAtIK* ik);       // 1 -> 0
    void Unlerp(engine::FullBodyBipedIK* ik);

private:
    void Fade(engine::IKSolver* ik, float from, float to);
    engine::Routine FadeRoutine(engine::Ref<engine::IKSolver> ik, float from, float to);
};

}  // namespace game
