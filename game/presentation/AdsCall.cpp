/*
 * Builds a one-off event-list call aimed at the "Ads" component on the registered facade's object
 * and hands back the result of EventList::Call. Both public overloads meet in CallAdsWith and
 * differ only in the argument.
 */
#include "game/presentation/AdsCall.h"

#include "engine/core/Engine.h"
#include "engine/core/EventList.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "game/ads/Ads.h"

namespace game {

using namespace engine;

namespace {

bool CallAdsWith(const std::string& method, Value arg) {
    // The facade that registered itself, never a later inert copy a walk might find first.
    GameObject* host = Ads::Calling ? Ads::Calling->gameObject() : nullptr;
    if (!host) {
        Log::Warning("Ads." + method + " skipped: no ad facade is loaded");
        return false;
    }
    PersistentCall call;
    call.target = Ref<GameObject>(host);
    call.component = "Ads";
    call.method = method;
    call.argument = std::move(arg);
    return EventList::Call(call);
}

}  // namespace

// Value::None marks a call without an argument, which is distinct from passing an empty string.
bool CallAds(const std::string& method) { return CallAdsWith(method, Value::None()); }
bool CallAds(const std::string& method, const std::string& arg) { return CallAdsWith(method, Value::String(arg)); }

}  // namespace game
