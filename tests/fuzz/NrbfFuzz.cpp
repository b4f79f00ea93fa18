// Feeds arbitrary bytes to the save-file decoder; re-encodes whatever decodes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/serialization/Nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::nrbf::Graph g;
    std::string err;
    if (engine::nrbf::Decode({data, size}, g, err)) {
        try {
            (void)engine::nrbf::Encode(g);
        } catch (const std::invalid_argument&) {
            // graphs that decode but cannot be written back (e.g. a class whose metadata lies) are fine
        }
    }
    return 0;
}
