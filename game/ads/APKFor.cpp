/*
 * Gives a store's name as text, with Android for unlisted values.
 */
#include "game/ads/APKFor.h"

namespace game {

const char* ToString(APKFor store) {
    switch (store) {
        case APKFor::Android: return "Android";
        case APKFor::Amazon: return "Amazon";
    }
    return "Android";
}

}  // namespace game
