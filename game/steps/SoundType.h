#pragma once

namespace game {

// Whether a foot's step sound is flat or placed in the world.
enum class SoundType {
    TwoDimensionSound = 0,    // same loudness everywhere (the hero, heard by the player)
    ThreeDimensionSound = 1,  // panned and fading with distance (walkers around the hero)
};

}  // namespace game
