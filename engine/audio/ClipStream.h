#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// A cursor that decodes a streamed clip piece by piece. Owned by one mixer voice and used only
// under the mixer's lock, so it needs no locking of its own.
class ClipStream {
public:
    virtual ~ClipStream() = default;
    // Decodes up to `frames` frames into out (interleaved, the clip's channels); returns how many
    // were written, 0 at the end of the clip or on a decoding error.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Moves to a frame of the clip; false when the stream cannot seek there.
    virtual bool Seek(size_t frame) = 0;
};

}  // namespace engine
