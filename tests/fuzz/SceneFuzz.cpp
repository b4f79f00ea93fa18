// libFuzzer entry: YAML text to a built scene (see SceneFuzz.h).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/SceneFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzscene::BuildScene(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
