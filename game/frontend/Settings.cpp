/*
 * Checks stored settings against one table of ranges and defaults. Get and Set both look up their
 * key through Find, but treat a bad value differently: Get falls back to the default, Set moves to
 * the nearest bound.
 */
#include "game/frontend/Settings.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/Prefs.h"
#include "game/frontend/PrefKeys.h"

namespace game {

using namespace engine;

namespace {
constexpr std::array<Settings::Entry, 9> kSettings = {{
    {PrefKeys::MusicVolume, 100, 0, 100},
    {PrefKeys::EffectsVolume, 100, 0, 100},
    {PrefKeys::VoiceVolume, 100, 0, 100},
    {PrefKeys::UIVolume, 100, 0, 100},
    {PrefKeys::CameraSensitivity, 100, 10, 300},
    {PrefKeys::InvertY, 0, 0, 1},
    {PrefKeys::Shadows, 1, 0, 1},
    {PrefKeys::RenderScale, 100, 50, 100},
    {PrefKeys::Fullscreen, 0, 0, 1},
}};
}  // namespace

const Settings::Entry* Settings::Find(std::string_view key) {
    for (const Entry& e : kSettings)
        if (e.key == key) return &e;
    return nullptr;
}

int Settings::Get(std::string_view key) {
    const Entry* e = Find(key);
    assert(e && "not a setting");
    if (!e) return 0;
    const std::string k(key);
    // Passing the default keeps an absent key from reading as 0: a missing RenderScale gives 100
    // without a warning.
    const int v = Prefs::GetInt(k, e->defaultValue);
    if (v >= e->min && v <= e->max) return v;
    Log::Warning("setting " + k + " = " + std::to_string(v) + " is outside " + std::to_string(e->min) + ".." +
                 std::to_string(e->max) + "; using its default " + std::to_string(e->defaultValue));
    // Storing the default repairs the entry, so the next read passes the check and does not warn
    // again.
    Prefs::SetInt(k, e->defaultValue);
    return e->defaultValue;
}

void Settings::Set(std::string_view key, int value) {
    const Entry* e = Find(key);
    assert(e && "not a setting");
    if (!e) return;
    // Setting RenderScale to 20 stores 50, whereas a 20 already in the store reads as 100.
    Prefs::SetInt(std::string(key), std::clamp(value, e->min, e->max));
}

}  // namespace game
