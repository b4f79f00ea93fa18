// libFuzzer entry for the YAML reader: any text either reads to a tree whose every mark lies
// inside the text, or is refused with an engine::yaml::Exception that names a line of it. When
// yaml-cpp also reads it, both must give the same tree.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tests/fuzz/YamlCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string why = yamlcheck::Check(std::string(reinterpret_cast<const char*>(data), size));
    if (!why.empty()) {
        fprintf(stderr, "%s\n", why.c_str());
        __builtin_trap();
    }
    return 0;
}
