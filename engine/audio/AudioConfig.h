#pragma once

namespace engine {

struct AudioConfig {
    int sampleRate = 48000;   // Hz asked of the device (SDL converts if it runs at another rate)
    int bufferFrames = 1024;  // frames per device callback (about 21 ms at 48 kHz)
    // The mixer and the frame clock wait for each other, so a recording (SDL's disk driver) hears
    // every frame at its game time whatever the speed of the run. For headless runs only: a
    // window's frames follow the display, and the device must never wait on them.
    bool lockstep = false;
    float duckedMusicVolume = 0.3f;  // music bus factor while a dialogue or cut-scene asks for ducking, 0..1
    float duckFadeSeconds = 0.4f;    // unscaled seconds for the music to go down or come back
};

}  // namespace engine
