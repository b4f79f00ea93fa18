#pragma once

namespace engine {

// The mix group a source plays in; each has its own volume under the master volume.
enum class AudioBus {
    Effects = 0,  // gameplay sounds: the hero, enemies, beacons, ambience
    Music = 1,    // ducked while a dialogue or cut-scene plays
    Voice = 2,    // dialogue lines
    UI = 3,       // menu clicks and panel sounds
};
inline constexpr int kAudioBusCount = 4;

}  // namespace engine
