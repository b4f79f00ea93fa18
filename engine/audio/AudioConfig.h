#pragma once

namespace engine {

struct AudioConfig {
    int sampleRate = 48000;   // Hz asked of the device (SDL converts if it runs at another rate)
    int bufferFrames = 1024;  // frames per device callback (about 21 ms at 48 kHz)
};

}  // namespace engine
