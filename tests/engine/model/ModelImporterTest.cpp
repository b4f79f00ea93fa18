/*
 * Feeds the importer small models built in memory, files written to a temporary folder and models
 * from the content folders, then checks the resulting Model or the error text. Most of the bad
 * input starts as a valid TinyGlb with one thing spoiled, so a refusal can be traced to that one
 * change. Failure has one shape in these tests: a null model and a message in the error string,
 * which the case tables match by a fragment. The helpers build the damaged bytes, and the last
 * tests check geometry, skinning and animation of real models.
 */
#include "engine/model/ModelImporter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "TinyGlb.h"
#include "stb_image_write.h"

using namespace engine;
using modeltest::TinyGlb;
namespace fs = std::filesystem;

namespace {

const fs::path kModels = fs::path(QV_SOURCE_DIR) / "content/assets/models";
const fs::path kDebian = fs::path(QV_TEST_DIR) / "content/assets/models";  // Debian's samples

// The name passed here is the prefix that error messages are expected to carry. A null result
// means failure, with the reason in `error`; limits can be tightened for each call.
std::shared_ptr<Model> Import(const std::vector<uint8_t>& bytes, std::string& error, const ModelImportLimits& limits = {}) {
    return ImportModelFromMemory(bytes.data(), bytes.size(), "tiny.glb", {}, error, limits);
}

// Returns the position in the skin's joint list, which is what vertex weights refer to, and not
// the node index. Gives -1 if no joint has the name. The model must have at least one skin.
int JointOf(const Model& m, const std::string& name) {
    for (size_t j = 0; j < m.skins[0].joints.size(); ++j)
        if (m.nodes[size_t(m.skins[0].joints[j])].name == name) return int(j);
    return -1;
}

}  // namespace

TEST(ModelImporter, TheTinySkinnedTriangleImportsMirroredIntoTheEngineAxes) {
    std::string error;
    auto m = Import(TinyGlb().Bytes(), error);
    ASSERT_NE(m, nullptr) << error;
    ASSERT_EQ(m->meshes.size(), 1u);
    const Mesh& mesh = *m->meshes[0].primitives[0].mesh;
    ASSERT_TRUE(mesh.skinned());
    EXPECT_EQ(mesh.jointCount(), 2);
    // glTF's +X is the model's left; ours is its right.
    EXPECT_FLOAT_EQ(mesh.vertices[1].position.x, -1.0f);
    // The winding turns over with the mirror, so the front still faces +Z (towards the viewer of the file).
    Vec3 a = mesh.vertices[mesh.indices[0]].position, b = mesh.vertices[mesh.indices[1]].position,
         c = mesh.vertices[mesh.indices[2]].position;
    // The z of this cross product is positive when the corners run counter-clockwise seen from +Z.
    // Negating x without also swapping two indices would make it negative.
    EXPECT_GT(glm::cross(b - a, c - a).z, 0.0f);
    EXPECT_EQ(m->PathOf(2), "Root/Tip");
    // Joint 1, column 3, row 1: the y translation. Tip sits 1 above Root, so its inverse bind
    // moves by -1; mirroring x leaves y alone.
    EXPECT_FLOAT_EQ(m->skins[0].inverseBind[1][3][1], -1.0f);
}

TEST(ModelImporter, HostileFilesAreRefusedWithOneLineNamingTheFileAndTheFault) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> bytes;
        const char* fault;
        ModelImportLimits limits{};
    };
    // Wraps an edit into a builder that runs only when its case does. `f` is captured by value
    // because the returned lambda outlives this call.
    auto spoiled = [](std::function<void(TinyGlb&)> f) {
        return [f] {
            TinyGlb g;
            f(g);
            return g.Bytes();
        };
    };
    // One "1" and 999,999 times ",1" give a million entries. The case below captures this string
    // by reference, so it has to be declared before the table and outlive it.
    std::string million = "1";
    for (int i = 1; i < 1000000; ++i) million += ",1";
    // The file itself is valid; only this limit refuses it, as its 232 bytes of buffer data alone
    // exceed 100.
    ModelImportLimits small;
    small.maxFileBytes = 100;
    // The expected fragments carry numbers worked out from the edit. A VEC3 of floats takes 12
    // bytes, so a count of 30 reaches byte 360 while the view keeps its 3 x 12 = 36. Joint indices
    // start at 0, so joint 2 is the first one past a palette of two.
    const Case cases[] = {
        {"truncated", [] { auto b = TinyGlb().Bytes(); b.resize(b.size() / 2); return b; }, "truncated: the header says"},
        {"shorter than a header", [] { return std::vector<uint8_t>{'g', 'l', 'T', 'F', 2, 0}; }, "truncated"},
        {"BIN chunk past the end", [] { auto b = TinyGlb().Bytes(); uint32_t big = 1u << 30; auto at = b.size() - 232 - 8;
                                         // The BIN chunk comes last: 8 bytes of header, length
                                         // first, then 232 bytes of data. Stepping back 240 from
                                         // the end lands on the length, which now claims a
                                         // gigabyte.
                                         std::memcpy(&b[at], &big, 4); return b; }, "BIN chunk"},
        {"accessor past its buffer", spoiled([](TinyGlb& g) { g.Edit(R"("count":3,"type":"VEC3")", R"("count":30,"type":"VEC3")"); }),
         "accessor 0 reaches byte 360 of buffer view 0, which has 36"},
        {"buffer view past its buffer", spoiled([](TinyGlb& g) { g.Edit(R"("byteOffset":104,"byteLength":128)", R"("byteOffset":104,"byteLength":999)"); }),
         "buffer view"},
        {"joint index past the palette", spoiled([](TinyGlb& g) { g.tipJoint = 2; }), "mesh 0 uses joint 2, past the 2 joints of skin 0"},
        {"a skin with a million joints", spoiled([&](TinyGlb& g) { g.Edit(R"("joints":[1,2])", "\"joints\":[" + million + "]"); }),
         "skin 0 has 1000000 joints (at most 60)"},
        {"a node that is its own ancestor", spoiled([](TinyGlb& g) { g.Edit(R"("translation":[0,1,0]})", R"("translation":[0,1,0],"children":[1]})"); }),
         "is its own ancestor"},
        {"a node that is its own child", spoiled([](TinyGlb& g) { g.Edit(R"("children":[2])", R"("children":[1])"); }), "node 1 is its own child"},
        {"a node with two parents", spoiled([](TinyGlb& g) { g.Edit(R"("mesh":0,"skin":0})", R"("mesh":0,"skin":0,"children":[2]})"); }),
         "node 2 is a child of both"},
        {"a mesh that does not exist", spoiled([](TinyGlb& g) { g.Edit(R"("mesh":0)", R"("mesh":5)"); }), "node 0 names mesh 5"},
        {"an index past the vertices", spoiled([](TinyGlb& g) { g.lastIndex = 7; }), "index 2 is 7, past its 3 vertices"},
        {"a stride that would wrap the end", spoiled([](TinyGlb& g) {
             // The stride is 2^63 - 1. The third vertex would end at 2 x stride + 12, which wraps
             // in unsigned 64-bit arithmetic to 10 and would seem to fit the 36 bytes. The stride
             // therefore has to be refused before the end is computed from it.
             g.Edit(R"({"buffer":0,"byteOffset":0,"byteLength":36})", R"({"buffer":0,"byteOffset":0,"byteLength":36,"byteStride":9223372036854775807})"); }),
         "byteStride"},
        {"a wrong element type", spoiled([](TinyGlb& g) { g.Edit(R"("count":3,"type":"VEC3")", R"("count":3,"type":"VEC2")"); }),
         "accessor 0 (POSITION) has the wrong element type"},
        {"oversized", [] { return TinyGlb().Bytes(); }, "bytes (at most 100)", small},
        {"not glTF at all", [] { std::string s = "{ this is not json"; return std::vector<uint8_t>(s.begin(), s.end()); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto m = Import(c.bytes(), error, c.limits);
        EXPECT_EQ(m, nullptr);
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the file name.
        EXPECT_EQ(error.rfind("tiny.glb: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

namespace {

std::string Base64(const std::vector<uint8_t>& b) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < b.size(); i += 3) {
        // Packs three bytes into 24 bits, with zeros for those past the end. A lone 'M' (0x4D)
        // gives 0x4D0000, whose top two groups of six bits are 19 and 16, "TQ"; the two groups
        // without input become '=', so the result is "TQ==".
        uint32_t v = uint32_t(b[i]) << 16 | (i + 1 < b.size() ? uint32_t(b[i + 1]) << 8 : 0) | (i + 2 < b.size() ? b[i + 2] : 0);
        out += k[v >> 18 & 63];
        out += k[v >> 12 & 63];
        out += i + 1 < b.size() ? k[v >> 6 & 63] : '=';
        out += i + 2 < b.size() ? k[v & 63] : '=';
    }
    return out;
}

// A grey square of `side` pixels as a PNG.
std::vector<uint8_t> Png(int side) {
    std::vector<uint8_t> pixels(size_t(side) * size_t(side), 128);
    std::vector<uint8_t> out;
    // The writer takes a plain function pointer, so the lambda cannot capture and gets `out`
    // through the context argument. It appends, which keeps the result whole even if the data
    // arrives in several pieces.
    stbi_write_png_to_func([](void* to, void* data, int n) {
        auto* v = static_cast<std::vector<uint8_t>*>(to);
        v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + n);
    }, &out, side, side, 1, pixels.data(), side);
    return out;
}

// PNG stores its numbers with the high byte first, whatever the machine's own order. Overwrites
// four bytes in place, so `at + 4` must not exceed the size.
void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}

std::vector<uint8_t> WithImage(const std::vector<uint8_t>& image) {
    TinyGlb g;
    // The image goes into the JSON as a data URI, so the offsets into the binary buffer stay
    // valid.
    g.Edit(R"("buffers":[)", R"("images":[{"uri":"data:image/png;base64,)" + Base64(image) + R"("}],"buffers":[)");
    return g.Bytes();
}

}  // namespace

// The decoder grows its buffers to whatever the bytes claim, so they are checked first.
TEST(ModelImporter, AnEmbeddedImageIsCheckedBeforeItIsDecoded) {
    struct Case {
        const char* name;
        std::function<std::vector<uint8_t>()> image;
        const char* fault;  // "" = imports
    };
    // Offsets into the PNG: 8 bytes of signature, then the header chunk with the width at 16 and
    // the height at 20, ending at 33. The next chunk begins there with its length, so writing
    // 0x41000000 at 33 claims 1090519040 bytes, and cutting at 40 leaves that chunk without even a
    // full type field.
    const Case cases[] = {
        {"a small PNG", [] { return Png(16); }, ""},
        {"a chunk claiming a gigabyte", [] { auto b = Png(16); PutBe32(b, 33, 0x41000000u); return b; },
         "image 0 has a chunk of 1090519040 bytes past its end"},
        // 512 x 512 pixels of data under a header that says 2 x 2: a small file that inflates without bound.
        {"data that inflates past its header", [] { auto b = Png(512); PutBe32(b, 16, 2); PutBe32(b, 20, 2); return b; },
         "image 0 has pixel data that is damaged or inflates past its 2 x 2 pixels"},
        {"a PNG cut inside a chunk", [] { auto b = Png(16); b.resize(40); return b; }, "image 0 "},
        {"a GIF", [] { std::string s = "GIF89a\x01\x00\x01\x00\x00\x00\x00;"; return std::vector<uint8_t>(s.begin(), s.end()); },
         "image 0 is neither a PNG nor a JPEG"},
        {"too wide", [] { return Png(300); }, "image 0 is 300 x 300 pixels (at most 256 a side)"},
    };
    ModelImportLimits limits;
    // Small enough for the 300-pixel image to break it while 16 passes. The 512-pixel data does
    // not trip it, because its header claims 2 x 2; that case must fail on the data.
    limits.maxTextureSide = 256;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto m = Import(WithImage(c.image()), error, limits);
        if (*c.fault == 0) {
            EXPECT_NE(m, nullptr) << error;
            continue;
        }
        EXPECT_EQ(m, nullptr);
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

TEST(ModelImporter, AGltfReadsNoFileOutsideItsOwnFolder) {
    // The outside buffer really exists and has the right length of 232 bytes, so the refusal
    // cannot come from a missing or short file. Later checks are EXPECT and not ASSERT, which lets
    // a failing run still reach the removal of the folder.
    fs::path dir = fs::temp_directory_path() / "qv_model_gate";
    fs::create_directories(dir / "inner");
    { std::ofstream(dir / "secret.bin") << std::string(232, 'x'); }
    TinyGlb g;
    std::string json = g.json;
    // 18 is the length of the text being replaced. A .gltf file has no binary chunk, so the buffer
    // needs a uri to get its bytes.
    json.replace(json.find(R"({"byteLength":232})"), 18, R"({"byteLength":232,"uri":"../secret.bin"})");
    { std::ofstream(dir / "inner/outside.gltf") << json; }
    std::string error;
    EXPECT_EQ(ImportModel(dir / "inner/outside.gltf", error), nullptr);
    EXPECT_NE(error.find("outside.gltf: "), std::string::npos) << error;
    // The same buffer beside the file loads.
    { std::ofstream(dir / "inner/secret.bin") << std::string(232, '\0'); }
    // Only the path changes, 13 characters of it, so the two imports differ in where the buffer
    // lies and in its contents, not in the model's structure.
    json.replace(json.find("../secret.bin"), 13, "secret.bin");
    { std::ofstream(dir / "inner/beside.gltf") << json; }
    EXPECT_NE(ImportModel(dir / "inner/beside.gltf", error), nullptr) << error;
    fs::remove_all(dir);
}

TEST(ModelImporter, FilesWrittenByOtherToolsLoad) {
    std::string error;
    auto box = ImportModel(kDebian / "BoxTextured.glb", error);
    ASSERT_NE(box, nullptr) << error;
    ASSERT_EQ(box->meshes.size(), 1u);
    EXPECT_EQ(box->triangleCount(), 12u);
    const auto& mat = box->meshes[0].primitives[0].material;
    ASSERT_NE(mat, nullptr);
    ASSERT_NE(mat->pixels, nullptr);
    EXPECT_GT(mat->pixels->width, 0);
    // Four bytes a pixel, whatever channels the source image had.
    EXPECT_EQ(mat->pixels->rgba.size(), size_t(mat->pixels->width * mat->pixels->height * 4));

    auto skin = ImportModel(kDebian / "simple_skin.gltf", error);
    ASSERT_NE(skin, nullptr) << error;
    ASSERT_EQ(skin->skins.size(), 1u);
    EXPECT_EQ(skin->skins[0].joints.size(), 2u);
    EXPECT_TRUE(skin->meshes[0].primitives[0].mesh->skinned());
    ASSERT_EQ(skin->animations.size(), 1u);
    const AnimationClip& clip = *skin->animations[0].clip;
    ASSERT_EQ(clip.curves.size(), 1u);
    // A curve names its target by the path of node names from the root, in the form PathOf gives.
    EXPECT_EQ(clip.curves[0].bone, "Node0/Node1/Node2");
    EXPECT_EQ(clip.curves[0].rotations.size(), 12u);
    EXPECT_FLOAT_EQ(clip.duration(), 5.5f);
}

TEST(ModelImporter, TheCastIsLowPolyOnTheHerosBonesAndBendsSmoothlyAtKneesAndElbows) {
    const char* bones[] = {"Hips", "Spine", "Chest", "UpperChest", "Neck", "Head", "LeftShoulder", "LeftUpperArm",
                           "LeftLowerArm", "LeftHand", "RightShoulder", "RightUpperArm", "RightLowerArm", "RightHand",
                           "LeftUpperLeg", "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
    for (const char* file : {"hero_classic", "hero_suit", "velra", "guard_navy", "guard_olive", "bystander_red",
                             "bystander_green", "robot"}) {
        SCOPED_TRACE(file);
        std::string error;
        auto m = ImportModel(kModels / (std::string(file) + ".glb"), error);
        ASSERT_NE(m, nullptr) << error;
        EXPECT_LT(m->triangleCount(), 3000u);
        ASSERT_EQ(m->skins.size(), 1u);
        for (const char* b : bones) EXPECT_GE(JointOf(*m, b), 0) << b;
        EXPECT_EQ(m->PathOf(m->skins[0].joints[size_t(JointOf(*m, "LeftLowerLeg"))]), "Hips/LeftUpperLeg/LeftLowerLeg");
        const Mesh& mesh = *m->meshes[0].primitives[0].mesh;
        ASSERT_NE(m->meshes[0].primitives[0].material->pixels, nullptr);
        // Vertices shared between the upper and lower bone at each knee and elbow.
        for (auto [upper, lower] : {std::pair{"LeftUpperLeg", "LeftLowerLeg"}, {"RightUpperArm", "RightLowerArm"}}) {
            // The pairs cover the left knee and the right elbow.
            int u = JointOf(*m, upper), l = JointOf(*m, lower), shared = 0;
            for (const Mesh::SkinWeights& s : mesh.skin) {
                // The weights are summed over the four slots, so a joint listed twice counts in
                // full.
                float wu = 0, wl = 0;
                for (int k = 0; k < 4; ++k) {
                    if (s.joints[size_t(k)] == u) wu += s.weights[k];
                    if (s.joints[size_t(k)] == l) wl += s.weights[k];
                }
                // A vertex split 0.5 / 0.5 counts, one split 0.9 / 0.1 does not. A mesh cut into
                // rigid parts would have none, and its joints would crease or open when bent.
                if (wu > 0.2f && wl > 0.2f) ++shared;
            }
            EXPECT_GE(shared, 6) << upper << "/" << lower;
        }
        // The left hand is on the engine's -X side (the hero faces +Z).
        EXPECT_LT(mesh.boundsMin().x, -0.7f);
    }
}
