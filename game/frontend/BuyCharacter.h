#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/ui/Image.h"

namespace engine {
class BoxCollider;
}

namespace game {

class OnMouseDownEvents;

// The buyable second character's display: locked with its price until the stored "Velra" says it
// was bought; buying spends the price through the save manager.
class BuyCharacter : public engine::Component {
public:
    static constexpr int kMaxPrice = 999999;  // cash; the most the price label and the HUD show

    engine::Ref<engine::BoxCollider> BuyTrigger;     // touch area offering the purchase while locked
    engine::Ref<engine::BoxCollider> SelectTrigger;  // touch area selecting the character once bought
    engine::Ref<engine::ui::Image> CharacterLock;    // lock overlay
    int Price = 500;                                 // cash, 0..kMaxPrice
    engine::Ref<engine::GameObject> NotEnoughCash;   // message shown when the cash falls short
    engine::Ref<engine::GameObject> BuyPanel;        // the purchase panel
    engine::Ref<engine::GameObject> PriceText;       // the price label
    engine::Ref<OnMouseDownEvents> Events;           // its OnClick list fires after a purchase
    engine::Ref<engine::ParticleSystem> Poof;        // purchase effect

    void Start() override { Refresh(); }
    void Buy();
    // Shows the display as the stored "Velra" says: locked (lock, price, buy area) or bought.
    void Refresh();
    // The pad's and keyboard's way to the touch areas: offers the purchase while locked, else
    // taps the select area.
    void Press();
    static bool Bought();
};

}  // namespace game
