#pragma once

namespace engine {

class Transform;

// Told when a watched transform's world pose may have changed: it, or any parent, changed its
// local position, rotation or scale, or was re-parented. Called from inside the change, so a
// watcher only takes note (marks itself, queues itself) and never edits the hierarchy.
class TransformWatcher {
public:
    virtual void OnTransformChanged(Transform& changed) = 0;

protected:
    ~TransformWatcher() = default;
};

}  // namespace engine
