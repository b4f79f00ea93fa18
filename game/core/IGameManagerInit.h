#pragma once

namespace game {

// A scene manager whose InitFromGameManager flag puts its Init on the game manager's init list.
class IGameManagerInit {
public:
    virtual ~IGameManagerInit() = default;
    virtual void Init() = 0;
};

}  // namespace game
