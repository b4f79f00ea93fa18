/*
 * Keeps the glTF JSON as editable text, builds the vertex data on demand and wraps both in a GLB
 * container. Bytes calls Bin each time, so changes to the fields count only when made before that
 * call. The byte offsets and lengths in the JSON are fixed text and have to match the order and
 * sizes of what Bin appends.
 */
#pragma once
// A skinned triangle as a .glb built in code, with hooks to spoil it, for the importer's tests
// and the fuzzer's seeds.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace modeltest {

struct TinyGlb {
    // Two joints (Root, Tip under it); vertex 2 follows joint `tipJoint`.
    std::string json =
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0,1]}],)"
        R"("nodes":[{"name":"Body","mesh":0,"skin":0},{"name":"Root","children":[2]},{"name":"Tip","translation":[0,1,0]}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"JOINTS_0":1,"WEIGHTS_0":2},"indices":3}]}],)"
        R"("skins":[{"joints":[1,2],"inverseBindMatrices":4}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3"},)"
        R"({"bufferView":1,"componentType":5121,"count":3,"type":"VEC4"},)"
        R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},)"
        R"({"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"},)"
        R"({"bufferView":4,"componentType":5126,"count":2,"type":"MAT4"}],)"
        R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":12},)"
        R"({"buffer":0,"byteOffset":48,"byteLength":48},{"buffer":0,"byteOffset":96,"byteLength":6},)"
        R"({"buffer":0,"byteOffset":104,"byteLength":128}],)"
        R"("buffers":[{"byteLength":232}]})";
    // An index into the skin's joints list, not a node index: 0 is Root and 1 is Tip, so 2 or more
    // is out of range.
    uint8_t tipJoint = 1;
    // The triangle's third index; with three vertices, anything above 2 is out of range.
    uint16_t lastIndex = 2;

    // Replaces the first occurrence of `from` in the JSON (the test's spoiler).
    TinyGlb& Edit(const std::string& from, const std::string& to) {
        // Text that is not found leaves the JSON unchanged and gives no sign of it.
        auto at = json.find(from);
        if (at != std::string::npos) json.replace(at, from.size(), to);
        return *this;
    }

    std::vector<uint8_t> Bin() const {
        std::vector<uint8_t> b;
        auto put = [&](const void* p, size_t n) { b.insert(b.end(), (const uint8_t*)p, (const uint8_t*)p + n); };
        const float pos[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        put(pos, sizeof pos);
        const uint8_t joints[12] = {0, 0, 0, 0, 0, 0, 0, 0, tipJoint, 0, 0, 0};
        put(joints, sizeof joints);
        const float weights[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
        put(weights, sizeof weights);
        // The accessor reads three indices, 6 bytes from offset 96; the fourth is padding that
        // brings the matrices to offset 104.
        const uint16_t idx[4] = {0, 1, lastIndex, 0};
        put(idx, sizeof idx);
        float ibm[32] = {};
        // k * 5 gives 0, 5, 10 and 15, the diagonal. Matrices are column by column, so element 13
        // is the y translation.
        for (int m = 0; m < 2; ++m)
            for (int k = 0; k < 4; ++k) ibm[m * 16 + k * 5] = 1;
        ibm[16 + 13] = -1;  // the tip's rest pose is one metre up
        put(ibm, sizeof ibm);
        return b;
    }

    std::vector<uint8_t> Bytes() const {
        // GLB chunks end on 4-byte boundaries. Spaces keep the JSON valid, and the binary part's
        // 232 bytes already divide by 4.
        std::string js = json;
        while (js.size() % 4) js += ' ';
        std::vector<uint8_t> bin = Bin();
        std::vector<uint8_t> out;
        auto u32 = [&](uint32_t v) { out.insert(out.end(), (uint8_t*)&v, (uint8_t*)&v + 4); };
        u32(0x46546C67);
        u32(2);
        // The total counts the 12-byte header and 8 bytes of length and type before each chunk.
        u32(uint32_t(12 + 8 + js.size() + 8 + bin.size()));
        u32(uint32_t(js.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), js.begin(), js.end());
        u32(uint32_t(bin.size()));
        u32(0x004E4942);
        out.insert(out.end(), bin.begin(), bin.end());
        return out;
    }
};

}  // namespace modeltest
