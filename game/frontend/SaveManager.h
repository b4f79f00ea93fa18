#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

namespace game {

// The cash facade: reads, spends and shows the stored "Cash". Spend with HaveCash(price) first,
// then AddCash(-price); the store itself has no lower bound.
class SaveManager : public engine::Component {
public:
    std::vector<engine::Ref<engine::ui::Text>> Cashtxt;  // every label showing the cash in this scene

    // The stored manager; when it is absent or destroyed, the loaded scenes are searched.
    static SaveManager* Instance();

    void Awake() override;

    // The Cash property: reading gives the stored amount; writing v ADDS v (it does not replace)
    // and refreshes the labels. Sums are clamped to the 32-bit range.
    int Cash() const;
    void Cash(int value);

    void Init() { UpdateCashText(); }
    void AddCash(int cash) { Cash(cash); }
    bool HaveCash(int cost) const { return Cash() >= cost; }
    void UpdateCashText();  // every label, in order: "$" and the amount ("$-20" when in debt)

private:
    static inline engine::Ref<SaveManager> _Instance;
};

}  // namespace game
