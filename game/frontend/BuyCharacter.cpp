/*
 * Sells and displays one character, with the stored Velra value as the single record of ownership.
 * Refresh derives the whole display from it, Buy changes it and then refreshes, and Press uses it
 * to pick which touch area to act on. No copy of the state is kept in the component, so anything
 * else that writes Velra must call Refresh to update the display.
 */
#include "game/frontend/BuyCharacter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Prefs.h"
#include "game/GameModule.h"
#include "game/frontend/PrefKeys.h"
#include "game/frontend/SaveManager.h"
#include "game/missions/OnMouseDownEvents.h"

namespace game {

using namespace engine;

bool BuyCharacter::Bought() { return Prefs::GetInt(PrefKeys::Velra) != 0; }

void BuyCharacter::Refresh() {
    const bool bought = Bought();
    if (CharacterLock) CharacterLock->gameObject()->SetActive(!bought);
    if (BuyTrigger) BuyTrigger->gameObject()->SetActive(!bought);
    // Only the collider is switched here, while the buy area has its whole object hidden; the
    // select area's object stays as it was.
    if (SelectTrigger) SelectTrigger->setEnabled(bought);
    if (PriceText) PriceText->SetActive(!bought);
}

void BuyCharacter::Buy() {
    SaveManager* cash = SaveManager::Instance();
    // Checked before anything is spent, so a purchase never takes the stored cash below 0; a
    // character already bought is never paid for twice.
    if (cash && !Bought() && cash->HaveCash(Price)) {
        if (Poof) Poof->Play();
        cash->AddCash(-Price);
        // Stored before the events and Refresh run, because Refresh reads this value back to
        // decide what to show.
        Prefs::SetInt(PrefKeys::Velra, 1);
        if (Events) Events->OnClick.Invoke();
        Refresh();
        return;
    }
    // Reached when the cash falls short, when there is no save manager, or when the character is
    // already bought; in the last case the panel just closes with no message.
    if (BuyPanel) BuyPanel->SetActive(false);
    if (NotEnoughCash && !Bought()) NotEnoughCash->SetActive(true);
}

void BuyCharacter::Press() {
    Collider* area = Bought() ? static_cast<Collider*>(SelectTrigger.get()) : static_cast<Collider*>(BuyTrigger.get());
    if (!area || !area->isActiveAndEnabled()) return;
    std::vector<Ref<Component>> receivers;
    // The components are gathered as Refs first, since a handler may add or remove components or
    // hide the object while the calls run; each one is checked again just before its turn.
    for (auto& c : area->gameObject()->components()) receivers.emplace_back(c.get());
    for (auto& c : receivers)
        if (c && c->isActiveAndEnabled()) c->OnMouseDown();
}

namespace {
const engine::TypeRegistrar registrar(kGameTypes, "BuyCharacter", [](engine::TypeRegistry& r) {
    r.Component<BuyCharacter>("BuyCharacter")
        .Field("BuyTrigger", &BuyCharacter::BuyTrigger)
        .Field("SelectTrigger", &BuyCharacter::SelectTrigger)
        .Field("CharacterLock", &BuyCharacter::CharacterLock)
        .Field("Price", &BuyCharacter::Price)
        .Range({0, float(BuyCharacter::kMaxPrice)})
        .Field("NotEnoughCash", &BuyCharacter::NotEnoughCash)
        .Field("BuyPanel", &BuyCharacter::BuyPanel)
        .Field("PriceText", &BuyCharacter::PriceText)
        .Field("Events", &BuyCharacter::Events)
        .Field("Poof", &BuyCharacter::Poof)
        .Method("Buy", &BuyCharacter::Buy)
        .Method("Refresh", &BuyCharacter::Refresh)
        .Method("Press", &BuyCharacter::Press);
});
}  // namespace

}  // namespace game
