#pragma once
// What an embedded image must be before it is decoded: a PNG or a JPEG (the two a glTF file may
// carry) at most maxSide pixels a side, and for a PNG every chunk inside the bytes and the pixel
// data inflating to no more than its header's size (the decoder grows its buffers to whatever a
// chunk length or a compressed stream claims).
#include <string>

namespace engine::model_internal {

// Empty when the image may be decoded, else why not (a phrase to follow "image N ").
std::string CheckImageBytes(const unsigned char* bytes, int size, int maxSide);

}  // namespace engine::model_internal
