#pragma once

namespace game {

// Components that tick through the game manager's frame list instead of their own Update.
// AddUpdate appends (this, TickUpdate) to the chosen list; RemoveUpdate takes the last matching
// entry out; both do nothing when there is no game manager.
class IUpdateOptimizer {
public:
    virtual ~IUpdateOptimizer() = default;
    virtual void AddUpdate() = 0;
    virtual void RemoveUpdate() = 0;
    virtual void TickUpdate() = 0;
};

// The physics-step counterpart; the camera manager uses its IUpdateOptimizer operations instead.
class IFixedUpdateOptimizer {
public:
    virtual ~IFixedUpdateOptimizer() = default;
    virtual void AddFixedUpdate() = 0;
    virtual void RemoveFixedUpdate() = 0;
    virtual void FixedTickUpdate() = 0;
};

}  // namespace game
