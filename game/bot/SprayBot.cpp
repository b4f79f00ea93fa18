/*
 * Holds the "Pee" button in step with the colour of the challenge's marker, with holding_ as the
 * record of what was last sent.
 */
#include "game/bot/SprayBot.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "game/combat/GunMechanics.h"

namespace game {

using namespace engine;

void SprayBot::Release() {
    if (holding_) Input::SetVirtualButton("Pee", false);
    holding_ = false;
}

bool SprayBot::Step(GameObject* root) {
    GunMechanics* challenge = nullptr;
    if (root)
        for (GunMechanics* g : root->GetComponentsInChildren<GunMechanics>())
            if (g->isActiveAndEnabled()) challenge = g;
    // The button must not stay down once the challenge is over, and clearing logged_ lets the next
    // one be announced.
    if (!challenge) {
        Release();
        logged_ = false;
        return false;
    }
    if (!logged_) Log::Info("Autoplay: spray at '" + challenge->transform()->Path() + "' while its marker is on target");
    logged_ = true;
    Input::SetVirtualAxis("Horizontal", 0);
    Input::SetVirtualAxis("Vertical", 0);
    ui::Image* marker = challenge->CrossHair.get();
    const bool on = marker && marker->color == challenge->onTarget;
    // Sent on changes only, so a steady marker gives one unbroken hold.
    if (on != holding_) Input::SetVirtualButton("Pee", on);
    holding_ = on;
    return true;
}

}  // namespace game
