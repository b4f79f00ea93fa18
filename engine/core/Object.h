#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct Life {
    Object* target = nullptr;
    bool alive = true;
};

// Base of everything a Ref can point at: game objects, components and assets.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t instanceId() const { return id_; }
    bool alive() const { return life_->alive; }
    const std::shared_ptr<Life>& life() const { return life_; }
    virtual std::string DisplayName() const { return {}; }
    // Counts every death so far: a dispatch loop compares it instead of checking each target.
    static uint64_t deaths() { return deaths_; }

protected:
    void MarkDead() {
        if (life_->alive) ++deaths_;
        life_->alive = false;
    }

private:
    friend class Engine;
    std::shared_ptr<Life> life_;
    uint64_t id_;
    static inline uint64_t deaths_ = 0;
};

}  // namespace engine
