/*
 * Gives each object a unique id and a shared Life record, which can outlive it in Refs.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : life_(std::make_shared<Life>()), id_(g_nextId++) { life_->target = this; }

Object::~Object() {
    // MarkDead may already have counted this death; testing alive keeps it from counting twice.
    if (life_->alive) ++deaths_;
    life_->alive = false;
    life_->target = nullptr;
}

}  // namespace engine
