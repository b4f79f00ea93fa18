#pragma once
#include "engine/core/Math.h"
#include "engine/ui/UIBehaviour.h"

namespace engine::ui {

// Base of drawable widgets. One graphic per object is drawn (the first enabled one).
class Graphic : public UIBehaviour {
public:
    enum class Kind : uint8_t { Image, Text };

    Color color{1, 1, 1, 1};
    bool raycastTarget = true;  // false: pointers pass through this graphic

    Kind graphicKind() const { return kind_; }

protected:
    explicit Graphic(Kind kind) : UIBehaviour(kRoleGraphic), kind_(kind) {}

private:
    Kind kind_;
};

}  // namespace engine::ui
