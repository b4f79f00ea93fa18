// Writes the model fuzzer's seeds: the tiny skinned triangle, a .gltf form of it, and the
// generated cast and Debian's samples copied as they are.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tests/engine/model/TinyGlb.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: model_seed_corpus DIR\n";
        return 2;
    }
    fs::path out = argv[1];
    fs::create_directories(out);
    auto bytes = modeltest::TinyGlb().Bytes();
    std::ofstream(out / "tiny.glb", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(out / "tiny_nobuffer.gltf") << modeltest::TinyGlb().json;
    for (const char* f : {"content/assets/models/robot.glb", "tests/engine/model/content/assets/models/simple_skin.gltf",
                          "tests/engine/model/content/assets/models/BoxTextured.glb"}) {
        fs::path src = fs::path(QV_SOURCE_DIR) / f;
        fs::copy_file(src, out / src.filename(), fs::copy_options::overwrite_existing);
    }
    return 0;
}
