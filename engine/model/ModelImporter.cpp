/*
 * Turns the bytes of a .glb or .gltf file into a Model, or into one error line. ImportModel loads
 * the file and passes it to ImportModelFromMemory, which has tinygltf parse it with file access
 * and image decoding routed through the gate callbacks, then runs Importer over the parsed result.
 * Importer reads numbers through Reader and View and converts them to the engine's axes stage by
 * stage. A fault throws Bad through Fail, so a half-built model is never returned.
 */
#include "engine/model/ModelImporter.h"

#include <stb_image.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>

#include "internal/ImageCheck.h"

namespace engine {
namespace fs = std::filesystem;
namespace tg = tinygltf;

// Called before any parsing; an empty string means the limits can be used. The limits tested with
// <= 0 must not be negative, because maxJoints is later cast to size_t, where -1 would become a
// huge limit.
std::string ModelImportLimits::Validate() const {
    if (maxFileBytes == 0 || maxJoints <= 0 || maxVertices == 0 || maxTriangles == 0 || maxNodes == 0 || maxKeys == 0 ||
        maxTextureSide <= 0)
        return "every model import limit must be positive";
    return {};
}

namespace {

// A fault in the file: caught once at the top and turned into the error line.
struct Bad {
    std::string what;
};
// Since this never returns, the code after a failed check can go on as if the condition held,
// without an error path of its own.
[[noreturn]] void Fail(std::string what) { throw Bad{std::move(what)}; }
std::string N(size_t v) { return std::to_string(v); }

// ---- what tinygltf may read -----------------------------------------------------------------------

struct FileGate {
    fs::path base;  // canonical; empty = no external files
    // Applies to each external file on its own, not to their sum.
    size_t maxBytes = 0;
};

// Resolves the path and accepts it only below the base folder, which must be canonical because the
// comparison is purely lexical. For base /a/m, /a/m/tex/x.png gives tex/x.png and passes, while
// /a/y.png gives ../y.png and is refused. An empty relative path means there is no way from one to
// the other and is refused too. Use resolved only after a true result.
bool Inside(const FileGate& g, const std::string& path, fs::path& resolved) {
    if (g.base.empty()) return false;
    std::error_code ec;
    resolved = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return false;
    auto rel = resolved.lexically_relative(g.base);
    return !rel.empty() && *rel.begin() != ".." && rel.is_relative();
}

// A file outside the base folder is reported as absent. The error_code overload turns a failed
// lookup into false instead of an exception.
bool GateFileExists(const std::string& path, void* user) {
    fs::path p;
    std::error_code ec;
    return Inside(*static_cast<FileGate*>(user), path, p) && fs::is_regular_file(p, ec);
}

std::string GateExpand(const std::string& path, void*) { return path; }  // no ~ or $VAR expansion

// Tests the folder itself, so it does not depend on GateFileExists having run first. The size is
// compared before the buffer is resized, so an oversized file costs no allocation. Messages are
// appended with a trailing "; " because several can gather in one string; ImportModelFromMemory
// trims the last one.
bool GateRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const FileGate& g = *static_cast<FileGate*>(user);
    fs::path p;
    if (!Inside(g, path, p)) {
        if (err) *err += "'" + path + "' is outside the model's folder; ";
        return false;
    }
    std::error_code ec;
    auto size = fs::file_size(p, ec);
    if (ec || size > g.maxBytes) {
        if (err) *err += "'" + path + "' is missing or larger than " + N(g.maxBytes) + " bytes; ";
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    out->resize(size_t(size));
    // A short read counts as a failure; an empty file skips the read and succeeds with an empty
    // buffer.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out->data()), std::streamsize(size))) return false;
    return true;
}

// An import has nothing to write, so any request is refused.
bool GateWrite(std::string*, const std::string&, const std::vector<unsigned char>&, void*) { return false; }

struct ImageGate {
    int maxSide = 0;
    const tg::Model* model = nullptr;  // being filled: its buffers and views are read before images
};

// Images are checked before they are decoded, so a header claiming 100000 x 100000 pixels or a
// chunk claiming a gigabyte costs nothing; every image ends up 8-bit RGBA.
bool GateImage(tg::Image* image, const int index, std::string* err, std::string*, int, int, const unsigned char* bytes,
               int size, void* user) {
    const ImageGate& gate = *static_cast<ImageGate*>(user);
    int maxSide = gate.maxSide;
    // tinygltf hands over an image's buffer view without checking it lies inside its buffer.
    if (image->bufferView >= 0) {
        const tg::BufferView& bv = gate.model->bufferViews[size_t(image->bufferView)];  // index checked by tinygltf
        const auto& data = gate.model->buffers[size_t(bv.buffer)].data;
        // Written as a subtraction because offset + length could wrap. With 100 bytes of data,
        // offset 90 and length 20, the test is 20 > 10 and fails. The first comparison keeps the
        // subtraction from going below zero.
        if (bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset) {
            if (err) *err += "image " + N(size_t(index)) + "'s buffer view runs past its buffer; ";
            return false;
        }
    }
    if (size <= 0) {
        if (err) *err += "image " + N(size_t(index)) + " cannot be decoded; ";
        return false;
    }
    if (std::string why = model_internal::CheckImageBytes(bytes, size, maxSide); !why.empty()) {
        if (err) *err += "image " + N(size_t(index)) + " " + why + "; ";
        return false;
    }
    int w = 0, h = 0, c = 0;
    // The last argument asks stb_image for four channels whatever the file holds, so c is the
    // file's own channel count and must not be used to size the pixels.
    unsigned char* px = stbi_load_from_memory(bytes, size, &w, &h, &c, 4);
    if (!px) {
        if (err) *err += "image " + N(size_t(index)) + " cannot be decoded; ";
        return false;
    }
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // Copied because px belongs to stb_image and is freed right after. The product is computed in
    // size_t so that large sides do not overflow int. Importer::Pixels later insists on exactly
    // this size.
    image->image.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return true;
}

// The container of a .glb checked before tinygltf reads it: header, JSON chunk, optional BIN chunk,
// every length inside the bytes there are.
void CheckGlb(const uint8_t* data, size_t size) {
    // Uses memcpy because a chunk header may lie at an unaligned offset. Nothing is checked here:
    // the caller must know that at + 4 is within size.
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, data + at, 4);
        return v;
    };
    // 20 bytes are the 12-byte file header plus the 8-byte header of the first chunk, so the fixed
    // reads at offsets 4 to 16 below stay in range.
    if (size < 20) Fail("truncated: " + N(size) + " bytes is less than a binary glTF header");
    if (u32(4) != 2) Fail("binary glTF version " + N(u32(4)) + " (only 2 is read)");
    size_t length = u32(8);
    // Bytes after the stated length are tolerated; from here on the checks work with length, not
    // size.
    if (length > size) Fail("truncated: the header says " + N(length) + " bytes, the file has " + N(size));
    if (length < 20) Fail("the header's length " + N(length) + " is too small");
    size_t jsonLen = u32(12);
    if (u32(16) != 0x4E4F534Au) Fail("the first chunk is not JSON");
    if (jsonLen == 0 || jsonLen > length - 20) Fail("the JSON chunk of " + N(jsonLen) + " bytes runs past the file's " + N(length));
    // Cannot wrap, because jsonLen was just held to length - 20. With length 100 and jsonLen 40,
    // rest is 40, which leaves at most 32 bytes of BIN data after that chunk's 8-byte header.
    size_t rest = length - 20 - jsonLen;
    if (rest == 0) return;
    if (rest < 8) Fail("truncated: " + N(rest) + " bytes after the JSON chunk");
    size_t binLen = u32(20 + jsonLen);
    if (u32(24 + jsonLen) != 0x004E4942u) Fail("the second chunk is not BIN");
    if (binLen > rest - 8) Fail("the BIN chunk of " + N(binLen) + " bytes runs past the file's " + N(length));
}

// ---- reading accessors ----------------------------------------------------------------------------

struct View {
    // Points into a buffer of the parsed model, which must outlive the view. Element i starts at
    // base + i * stride, and its components are packed from there.
    const uint8_t* base = nullptr;
    // The stride is in bytes, the count in elements.
    size_t stride = 0, count = 0;
    int comps = 0, ctype = 0;
    bool normalized = false;

    // Checks no bounds: i must be below count and c below comps, the range Reader::Get has proved
    // to lie inside the buffer. memcpy allows unaligned data. The result is a double because it
    // holds each of these types exactly, while a float would round 32-bit indices above 16777216.
    double Raw(size_t i, int c) const {
        const uint8_t* p = base + i * stride + size_t(c) * size_t(tg::GetComponentSizeInBytes(uint32_t(ctype)));
        switch (ctype) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: { float f; std::memcpy(&f, p, 4); return f; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return double(*p);
            case TINYGLTF_COMPONENT_TYPE_BYTE: return double(int8_t(*p));
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t v; std::memcpy(&v, p, 2); return v; }
            case TINYGLTF_COMPONENT_TYPE_SHORT: { int16_t v; std::memcpy(&v, p, 2); return v; }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: { uint32_t v; std::memcpy(&v, p, 4); return v; }
            default: return 0;
        }
    }
    // A value as a float: normalized integers scaled to 0..1 (or -1..1).
    float F(size_t i, int c) const {
        double v = Raw(i, c);
        if (!normalized) return float(v);
        switch (ctype) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return float(v / 255.0);
            // The signed range has one more step below zero than above: -128 / 127 is about
            // -1.008, which the max brings back to -1. Signed shorts need the same.
            case TINYGLTF_COMPONENT_TYPE_BYTE: return float(std::max(v / 127.0, -1.0));
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return float(v / 65535.0);
            case TINYGLTF_COMPONENT_TYPE_SHORT: return float(std::max(v / 32767.0, -1.0));
            default: return float(v);
        }
    }
};

class Reader {
public:
    // Keeps references only, so the parsed model and the limits must outlive the reader.
    Reader(const tg::Model& m, const ModelImportLimits& limits) : m_(m), limits_(limits) {}

    // The bytes of an accessor, every element inside its buffer view and buffer.
    View Get(int index, const char* use, std::initializer_list<int> types, std::initializer_list<int> ctypes) const {
        if (index < 0 || size_t(index) >= m_.accessors.size())
            Fail(std::string(use) + " names accessor " + std::to_string(index) + ", past the " + N(m_.accessors.size()) + " there are");
        const tg::Accessor& a = m_.accessors[size_t(index)];
        std::string name = "accessor " + N(size_t(index));
        if (a.sparse.isSparse) Fail(name + " is sparse, which is not supported");
        // The allowed types come from the caller because its reading code relies on them: a VEC2
        // accepted where a VEC3 is expected would have its third component read from beyond the
        // element.
        if (std::find(types.begin(), types.end(), a.type) == types.end())
            Fail(name + " (" + use + ") has the wrong element type");
        if (std::find(ctypes.begin(), ctypes.end(), a.componentType) == ctypes.end())
            Fail(name + " (" + use + ") has the wrong component type " + std::to_string(a.componentType));
        if (a.bufferView < 0 || size_t(a.bufferView) >= m_.bufferViews.size())
            Fail(name + " names buffer view " + std::to_string(a.bufferView) + ", past the " + N(m_.bufferViews.size()) + " there are");
        const tg::BufferView& bv = m_.bufferViews[size_t(a.bufferView)];
        if (bv.buffer < 0 || size_t(bv.buffer) >= m_.buffers.size())
            Fail("buffer view " + std::to_string(a.bufferView) + " names buffer " + std::to_string(bv.buffer) + ", past the " +
                 N(m_.buffers.size()) + " there are");
        const auto& data = m_.buffers[size_t(bv.buffer)].data;
        // Same subtraction form as in GateImage, so a huge offset or length cannot wrap past the
        // test.
        if (bv.byteOffset > data.size() || bv.byteLength > data.size() - bv.byteOffset)
            Fail("buffer view " + std::to_string(a.bufferView) + " reaches byte " + N(bv.byteOffset + bv.byteLength) +
                 " of buffer " + std::to_string(bv.buffer) + ", which has " + N(data.size()));
        View v;
        v.comps = tg::GetNumComponentsInType(uint32_t(a.type));
        v.ctype = a.componentType;
        v.normalized = a.normalized;
        size_t elem = size_t(v.comps) * size_t(tg::GetComponentSizeInBytes(uint32_t(a.componentType)));
        // A byteStride of 0 means tightly packed elements: 3 * 4 = 12 bytes for a float VEC3.
        // Interleaved data gives a larger stride, such as 32, and the bytes between belong to
        // other attributes.
        v.stride = bv.byteStride ? bv.byteStride : elem;
        v.count = a.count;
        if (v.stride < elem) Fail("buffer view " + std::to_string(a.bufferView) + " has a stride smaller than its elements");
        // Bounded before it is multiplied: a stride past the view's length could wrap the end below.
        if (v.stride > bv.byteLength) Fail("buffer view " + std::to_string(a.bufferView) + " has a stride longer than itself");
        // Caps the other factor of the product below at 2^26 = 67108864, so stride * (count - 1)
        // stays far inside 64 bits.
        if (a.count > (1u << 26)) Fail(name + " has " + N(a.count) + " elements");
        if (a.count > 0) {
            // The last element needs only its own bytes, not a whole stride: 10 float VEC3 at
            // offset 12 with stride 32 end at 12 + 32 * 9 + 12 = 312, so a view of 312 bytes is
            // enough. The count - 1 is why an empty accessor is left out.
            size_t end = a.byteOffset + v.stride * (a.count - 1) + elem;
            if (a.byteOffset > bv.byteLength || end > bv.byteLength)
                Fail(name + " reaches byte " + N(end) + " of buffer view " + std::to_string(a.bufferView) + ", which has " +
                     N(bv.byteLength));
        }
        v.base = data.data() + bv.byteOffset + a.byteOffset;
        return v;
    }

    const ModelImportLimits& limits() const { return limits_; }

private:
    const tg::Model& m_;
    const ModelImportLimits& limits_;
};

// glTF's axes are right-handed with +X to the model's left; ours have +X to the right. A model is
// mirrored across X on the way in: positions and normals negate x, rotations keep their x and
// negate y and z, matrices are conjugated by the mirror, and triangles turn their winding over.
Vec3 Mirror(Vec3 v) { return {-v.x, v.y, v.z}; }
// Takes the components in glTF's order, x y z w, while the Quat constructor wants w first. A
// quarter turn about Y, (0, 0.707, 0, 0.707), becomes (0, -0.707, 0, 0.707). Normalizing divides
// by the length, so callers must reject zero rotations beforehand.
Quat MirrorQ(double x, double y, double z, double w) { return glm::normalize(Quat(float(w), float(x), float(-y), float(-z))); }
// Equals S * M * S with S = diag(-1, 1, 1, 1). An element changes sign when exactly one of its
// column and row is 0; m[0][0] would be negated twice and stays. The x translation m[3][0] is
// negated, which agrees with Mirror.
Mat4 MirrorM(Mat4 m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if ((c == 0) != (r == 0)) m[c][r] = -m[c][r];
    return m;
}

// A plain comparison against a limit lets NaN through, since comparing with NaN is false; isfinite
// rejects NaN and infinities alike.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// At namespace scope the array behind the list lives as long as the program, so it can be passed
// on freely.
constexpr std::initializer_list<int> kFloat = {TINYGLTF_COMPONENT_TYPE_FLOAT};

// ---- the importer ---------------------------------------------------------------------------------

class Importer {
public:
    // The parsed model and the limits are held by reference here and in r_, so both must outlive
    // Run.
    Importer(const tg::Model& g, const ModelImportLimits& limits) : g_(g), r_(g, limits), limits_(limits) {}

    // The order matters. Skins and Animations index the nodes, and Animations builds bone paths
    // from their final names and parents. Meshes picks from the list Materials fills, and
    // CheckSkinnedMeshes compares finished meshes with finished skins.
    std::shared_ptr<Model> Run() {
        out_ = std::make_shared<Model>();
        Nodes();
        Materials();
        Meshes();
        Skins();
        CheckSkinnedMeshes();
        Animations();
        return out_;
    }

private:
    // Works in passes: links and transforms, then a search for loops, then roots and names. Nodes
    // keep their index from the file, so the node numbers in skins, scenes and animation channels
    // can be used unchanged.
    void Nodes() {
        const size_t n = g_.nodes.size();
        if (n > limits_.maxNodes) Fail(N(n) + " nodes (at most " + N(limits_.maxNodes) + ")");
        // Sized up front because a child may have a higher index than its parent, and its parent
        // field is then set before the loop reaches the child itself.
        out_->nodes.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const tg::Node& src = g_.nodes[i];
            ModelNode& dst = out_->nodes[i];
            for (int c : src.children) {
                if (c < 0 || size_t(c) >= n) Fail("node " + N(i) + " has child " + std::to_string(c) + ", past the " + N(n) + " nodes");
                if (size_t(c) == i) Fail("node " + N(i) + " is its own child");
                ModelNode& child = out_->nodes[size_t(c)];
                // Also catches a child listed twice by the same node, since its parent is already
                // set the second time.
                if (child.parent >= 0)
                    Fail("node " + std::to_string(c) + " is a child of both node " + std::to_string(child.parent) + " and node " + N(i));
                child.parent = int(i);
                dst.children.push_back(c);
            }
            if (src.mesh >= 0 && size_t(src.mesh) >= g_.meshes.size())
                Fail("node " + N(i) + " names mesh " + std::to_string(src.mesh) + ", past the " + N(g_.meshes.size()) + " there are");
            if (src.skin >= 0 && size_t(src.skin) >= g_.skins.size())
                Fail("node " + N(i) + " names skin " + std::to_string(src.skin) + ", past the " + N(g_.skins.size()) + " there are");
            dst.mesh = src.mesh;
            // A skin on a node without a mesh has nothing to deform and is dropped.
            dst.skin = src.mesh >= 0 ? src.skin : -1;
            if (src.matrix.size() == 16) {
                Mat4 m;
                // The numbers come column by column, as glm stores them: k = 13 goes to m[3][1],
                // the y of the translation.
                for (int k = 0; k < 16; ++k) m[k / 4][k % 4] = float(src.matrix[size_t(k)]);
                m = MirrorM(m);
                dst.position = Vec3(m[3]);
                Vec3 s{glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))};
                // Lengths are never negative, so the flip of a mirroring matrix has to be put back
                // on one axis. For diag(2, -3, 1) the lengths are 2, 3, 1 and the determinant is
                // -6, so s becomes (-2, 3, 1). Dividing the columns by it leaves diag(-1, -1, 1),
                // a half turn about Z, which quat_cast can handle; a matrix that still mirrors has
                // no quaternion.
                if (glm::determinant(glm::mat3(m)) < 0) s.x = -s.x;
                // Must come before the divisions below: a column of length zero has no direction
                // from which to recover a rotation.
                if (s.x == 0 || s.y == 0 || s.z == 0 || !Finite(s)) Fail("node " + N(i) + " has a degenerate matrix");
                glm::mat3 rot(Vec3(m[0]) / s.x, Vec3(m[1]) / s.y, Vec3(m[2]) / s.z);
                dst.rotation = glm::normalize(glm::quat_cast(rot));
                dst.scale = s;
            } else {
                if (src.translation.size() == 3)
                    dst.position = Mirror({float(src.translation[0]), float(src.translation[1]), float(src.translation[2])});
                if (src.rotation.size() == 4) {
                    double len = std::sqrt(src.rotation[0] * src.rotation[0] + src.rotation[1] * src.rotation[1] +
                                           src.rotation[2] * src.rotation[2] + src.rotation[3] * src.rotation[3]);
                    // Written as !(len > 1e-6) so that a NaN length fails as well. MirrorQ would
                    // otherwise divide by zero.
                    if (!(len > 1e-6) || !std::isfinite(len)) Fail("node " + N(i) + " has a zero rotation");
                    dst.rotation = MirrorQ(src.rotation[0], src.rotation[1], src.rotation[2], src.rotation[3]);
                }
                // Needs no mirroring: negating x before and after a scale along the axes cancels
                // out.
                if (src.scale.size() == 3) dst.scale = {float(src.scale[0]), float(src.scale[1]), float(src.scale[2])};
            }
            if (!Finite(dst.position) || !Finite(dst.scale)) Fail("node " + N(i) + " has a non-finite transform");
        }
        // Each node has one parent at most, so a loop is a walk upwards that never ends.
        for (size_t i = 0; i < n; ++i) {
            int at = int(i);
            for (size_t steps = 0; at >= 0; ++steps) {
                // A chain of n different nodes runs out after at most n moves, so more steps prove
                // that a node came up twice. Two nodes that are each other's child have one parent
                // apiece and pass the test above; they are caught here. Model::PathOf needs this
                // to end.
                if (steps > n) Fail("node " + N(i) + " is its own ancestor");
                at = out_->nodes[size_t(at)].parent;
            }
        }
        // Names: paths join them with '/', and siblings must differ for a path to name one node.
        std::vector<int> roots;
        // Without a named default the first scene is used; without any scenes, the parentless
        // nodes become the roots in the branch below.
        int scene = g_.defaultScene >= 0 ? g_.defaultScene : (g_.scenes.empty() ? -1 : 0);
        if (scene >= 0) {
            if (size_t(scene) >= g_.scenes.size()) Fail("the default scene " + std::to_string(scene) + " does not exist");
            for (int r : g_.scenes[size_t(scene)].nodes) {
                if (r < 0 || size_t(r) >= n) Fail("scene " + std::to_string(scene) + " names node " + std::to_string(r) + ", past the " + N(n) + " nodes");
                if (out_->nodes[size_t(r)].parent >= 0) Fail("scene " + std::to_string(scene) + " lists node " + std::to_string(r) + ", which is a child of another node");
                // A node the scene lists twice becomes one root, and the file's order is kept.
                if (std::find(roots.begin(), roots.end(), r) == roots.end()) roots.push_back(r);
            }
        } else {
            for (size_t i = 0; i < n; ++i)
                if (out_->nodes[i].parent < 0) roots.push_back(int(i));
        }
        out_->roots = roots;
        NameSiblings(roots);
        // A root has no parent and any other node has just one, so a node is in at most one of
        // these lists and its name is not overwritten.
        for (size_t i = 0; i < n; ++i) NameSiblings(out_->nodes[i].children);
    }

    // Siblings "Arm", "Arm" and "" at nodes 4, 5 and 6 become "Arm", "Arm_2" and "Node6". Slashes
    // are replaced before names are compared, so "a/b" next to "a_b" ends up as two different
    // names. The search goes on past suffixes already taken by other siblings.
    void NameSiblings(const std::vector<int>& siblings) {
        std::set<std::string> used;
        for (int s : siblings) {
            std::string name = g_.nodes[size_t(s)].name;
            std::replace(name.begin(), name.end(), '/', '_');
            if (name.empty()) name = "Node" + std::to_string(s);
            std::string unique = name;
            for (int k = 2; used.count(unique); ++k) unique = name + "_" + std::to_string(k);
            used.insert(unique);
            out_->nodes[size_t(s)].name = unique;
        }
    }

    // Adds one entry for each material of the file, in order, so a primitive's material index also
    // fits materials_. A colour array of unexpected length leaves the Material's default in place.
    void Materials() {
        for (size_t i = 0; i < g_.materials.size(); ++i) {
            const tg::Material& src = g_.materials[i];
            auto m = std::make_shared<Material>();
            const auto& f = src.pbrMetallicRoughness.baseColorFactor;
            if (f.size() == 4)
                m->color = Color{std::clamp(float(f[0]), 0.0f, 1.0f), std::clamp(float(f[1]), 0.0f, 1.0f),
                                 std::clamp(float(f[2]), 0.0f, 1.0f), std::clamp(float(f[3]), 0.0f, 1.0f)};
            if (src.emissiveFactor.size() == 3)
                m->emission = Color{std::clamp(float(src.emissiveFactor[0]), 0.0f, 1.0f),
                                    std::clamp(float(src.emissiveFactor[1]), 0.0f, 1.0f),
                                    std::clamp(float(src.emissiveFactor[2]), 0.0f, 1.0f), 1.0f};
            m->transparent = src.alphaMode == "BLEND";
            // A negative index means the material has no texture, and pixels stays unset.
            int t = src.pbrMetallicRoughness.baseColorTexture.index;
            if (t >= 0) m->pixels = Pixels(t, "material " + N(i));
            // The material has no file of its own, so its name, or its number when it is unnamed,
            // stands in for the path.
            m->setAssetPath(src.name.empty() ? "material " + N(i) : src.name);
            materials_.push_back(m);
        }
    }

    // Copies the pixels out, because the parsed model is gone once the import returns. Materials
    // that share a texture each get their own copy.
    std::shared_ptr<const MaterialPixels> Pixels(int texture, const std::string& who) {
        if (size_t(texture) >= g_.textures.size())
            Fail(who + " names texture " + std::to_string(texture) + ", past the " + N(g_.textures.size()) + " there are");
        const tg::Texture& tex = g_.textures[size_t(texture)];
        if (tex.source < 0) return nullptr;  // a texture without an image: untextured
        if (size_t(tex.source) >= g_.images.size())
            Fail("texture " + std::to_string(texture) + " names image " + std::to_string(tex.source) + ", past the " +
                 N(g_.images.size()) + " there are");
        const tg::Image& img = g_.images[size_t(tex.source)];
        // GateImage leaves decoded images in exactly this form. An image that did not go through
        // it, or has no pixels, fails here rather than being copied with a size that does not
        // match its data.
        if (img.width <= 0 || img.height <= 0 || img.component != 4 || img.bits != 8 ||
            img.image.size() != size_t(img.width) * size_t(img.height) * 4)
            Fail("image " + std::to_string(tex.source) + " has no decoded pixels");
        auto p = std::make_shared<MaterialPixels>();
        p->width = img.width;
        p->height = img.height;
        p->rgba = img.image;
        // A missing or out-of-range sampler is no error; nearest then keeps its default. Only the
        // magnification filter decides.
        if (tex.sampler >= 0 && size_t(tex.sampler) < g_.samplers.size())
            p->nearest = g_.samplers[size_t(tex.sampler)].magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST;
        return p;
    }

    // A mesh whose primitives are all skipped still gets an entry, so that mesh numbers in nodes
    // stay valid. The triangle limit covers the whole file, and a mesh placed by several nodes
    // counts once.
    void Meshes() {
        size_t triangles = 0;
        for (size_t mi = 0; mi < g_.meshes.size(); ++mi) {
            const tg::Mesh& src = g_.meshes[mi];
            ModelMesh dst;
            dst.name = src.name.empty() ? "Mesh" + N(mi) : src.name;
            for (size_t pi = 0; pi < src.primitives.size(); ++pi) {
                const tg::Primitive& p = src.primitives[pi];
                std::string who = "mesh " + N(mi) + " primitive " + N(pi);
                // An unset mode (-1) means triangles in glTF.
                if (p.mode != -1 && p.mode != TINYGLTF_MODE_TRIANGLES) continue;  // points and lines: nothing to light
                auto mesh = Primitive(p, who);
                triangles += mesh->triangleCount();
                if (triangles > limits_.maxTriangles) Fail("more than " + N(limits_.maxTriangles) + " triangles");
                std::shared_ptr<Material> mat;
                if (p.material >= 0) {
                    if (size_t(p.material) >= materials_.size())
                        Fail(who + " names material " + std::to_string(p.material) + ", past the " + N(materials_.size()) + " there are");
                    mat = materials_[size_t(p.material)];
                }
                mesh->name = dst.name;
                // Uses the primitive's number in the file, counting skipped ones: if primitive 0
                // of "Body" is lines and 1 is triangles, the mesh is named "Body.1".
                if (src.primitives.size() > 1) mesh->name.append(1, '.').append(N(pi));
                dst.primitives.push_back({std::move(mesh), mat});
            }
            out_->meshes.push_back(std::move(dst));
        }
    }

    // Builds one mesh. POSITION fixes the vertex count n, and the other attributes must match it.
    // Indices follow, then the winding, and last any missing normals, which need the finished
    // triangles.
    std::shared_ptr<Mesh> Primitive(const tg::Primitive& p, const std::string& who) {
        auto attr = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        int posA = attr("POSITION");
        if (posA < 0) Fail(who + " has no POSITION");
        View pos = r_.Get(posA, "POSITION", {TINYGLTF_TYPE_VEC3}, kFloat);
        size_t n = pos.count;
        if (n > limits_.maxVertices) Fail(who + " has " + N(n) + " vertices (at most " + N(limits_.maxVertices) + ")");
        auto mesh = std::make_shared<Mesh>();
        mesh->vertices.resize(n);
        for (size_t i = 0; i < n; ++i) {
            Vec3 v{pos.F(i, 0), pos.F(i, 1), pos.F(i, 2)};
            if (!Finite(v)) Fail(who + " has a non-finite position at vertex " + N(i));
            mesh->vertices[i].position = Mirror(v);
        }
        auto sameCount = [&](const View& v, const char* name) {
            if (v.count != n) Fail(who + " has " + N(v.count) + " " + name + " for " + N(n) + " positions");
        };
        bool haveNormals = false;
        if (int a = attr("NORMAL"); a >= 0) {
            View nv = r_.Get(a, "NORMAL", {TINYGLTF_TYPE_VEC3}, kFloat);
            sameCount(nv, "normals");
            for (size_t i = 0; i < n; ++i) {
                Vec3 v = Mirror({nv.F(i, 0), nv.F(i, 1), nv.F(i, 2)});
                float len = glm::length(v);
                // A normal that is not finite or is almost zero becomes straight up instead of
                // failing the import, as a bad position does; others are rescaled to length 1.
                mesh->vertices[i].normal = std::isfinite(len) && len > 1e-6f ? v / len : Vec3(0, 1, 0);
            }
            haveNormals = true;
        }
        if (int a = attr("TEXCOORD_0"); a >= 0) {
            View uv = r_.Get(a, "TEXCOORD_0", {TINYGLTF_TYPE_VEC2},
                             {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
            sameCount(uv, "texture coordinates");
            // glTF's v runs down the image; our textures are uploaded bottom row first.
            for (size_t i = 0; i < n; ++i) mesh->vertices[i].uv = {uv.F(i, 0), 1.0f - uv.F(i, 1)};
        }
        int jA = attr("JOINTS_0"), wA = attr("WEIGHTS_0");
        if ((jA >= 0) != (wA >= 0)) Fail(who + " has JOINTS_0 without WEIGHTS_0 or the other way round");
        if (jA >= 0) {
            View jv = r_.Get(jA, "JOINTS_0", {TINYGLTF_TYPE_VEC4},
                             {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
            View wv = r_.Get(wA, "WEIGHTS_0", {TINYGLTF_TYPE_VEC4},
                             {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT});
            sameCount(jv, "joint sets");
            sameCount(wv, "weight sets");
            mesh->skin.resize(n);
            for (size_t i = 0; i < n; ++i) {
                Mesh::SkinWeights& s = mesh->skin[i];
                float sum = 0;
                for (int k = 0; k < 4; ++k) {
                    // Read with Raw because this is an index, not a quantity to scale. It cannot
                    // be compared with a joint count yet, since the skin belongs to the node that
                    // places the mesh; CheckSkinnedMeshes does that later.
                    s.joints[size_t(k)] = uint16_t(jv.Raw(i, k));
                    float w = wv.F(i, k);
                    // Negative and non-finite weights count as 0 and stay out of the sum. Weights
                    // 0.5, 0.25, 0, 0 sum to 0.75 and end as about 0.667, 0.333, 0, 0.
                    s.weights[k] = std::isfinite(w) && w > 0 ? w : 0.0f;
                    sum += s.weights[k];
                }
                // Weights should sum to 1; a vertex weighing nothing follows its first joint.
                if (sum > 1e-6f) s.weights /= sum;
                else s.weights = {1, 0, 0, 0};
            }
        }
        if (p.indices >= 0) {
            View iv = r_.Get(p.indices, "indices", {TINYGLTF_TYPE_SCALAR},
                             {TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                              TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT});
            if (iv.count % 3) Fail(who + " has " + N(iv.count) + " indices, not a whole number of triangles");
            mesh->indices.resize(iv.count);
            for (size_t i = 0; i < iv.count; ++i) {
                double v = iv.Raw(i, 0);
                // SmoothNormals uses the indices without testing them, so each must be below n
                // here: with 24 vertices, 23 is the last one allowed.
                if (v >= double(n)) Fail(who + " index " + N(i) + " is " + N(size_t(v)) + ", past its " + N(n) + " vertices");
                mesh->indices[i] = uint32_t(v);
            }
        } else {
            // Without indices the vertices are taken three at a time. Writing out 0, 1, 2 and so
            // on gives the mesh an index list anyway, so the steps below need no second case.
            if (n % 3) Fail(who + " has " + N(n) + " vertices and no indices, not a whole number of triangles");
            mesh->indices.resize(n);
            for (size_t i = 0; i < n; ++i) mesh->indices[i] = uint32_t(i);
        }
        // Mirroring makes a counterclockwise triangle clockwise; turning (0, 1, 2) into (0, 2, 1)
        // undoes that. It must happen before SmoothNormals, where the winding decides which way a
        // normal points.
        for (size_t t = 0; t + 2 < mesh->indices.size(); t += 3) std::swap(mesh->indices[t + 1], mesh->indices[t + 2]);
        if (!haveNormals) SmoothNormals(*mesh);
        return mesh;
    }

    // Area-weighted normals when the file has none.
    static void SmoothNormals(Mesh& m) {
        std::vector<Vec3> acc(m.vertices.size(), Vec3(0.0f));
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            // The length of this cross product is twice the triangle's area, so adding it
            // unnormalized gives large triangles more say. Only triangles sharing a vertex index
            // are blended; vertices that merely share a position keep separate normals.
            Vec3 n = glm::cross(m.vertices[b].position - m.vertices[a].position, m.vertices[c].position - m.vertices[a].position);
            acc[a] += n;
            acc[b] += n;
            acc[c] += n;
        }
        for (size_t i = 0; i < acc.size(); ++i) {
            float len = glm::length(acc[i]);
            // A vertex used by no triangle, or only by ones without area, has a zero sum and gets
            // the up vector instead of a division by zero. The threshold is tiny because the sums
            // shrink with the square of the model's size.
            m.vertices[i].normal = len > 1e-12f ? acc[i] / len : Vec3(0, 1, 0);
        }
    }

    // Keeps the file's order of skins and joints: nodes name a skin by its index, and vertices
    // name a joint by its place in the skin's list, not by its node number.
    void Skins() {
        for (size_t si = 0; si < g_.skins.size(); ++si) {
            const tg::Skin& src = g_.skins[si];
            std::string who = "skin " + N(si);
            if (src.joints.empty()) Fail(who + " has no joints");
            if (src.joints.size() > size_t(limits_.maxJoints))
                Fail(who + " has " + N(src.joints.size()) + " joints (at most " + std::to_string(limits_.maxJoints) + ")");
            ModelSkin dst;
            dst.name = src.name;
            for (int j : src.joints) {
                if (j < 0 || size_t(j) >= out_->nodes.size())
                    Fail(who + " names joint node " + std::to_string(j) + ", past the " + N(out_->nodes.size()) + " nodes");
                dst.joints.push_back(j);
            }
            // glTF defines a missing inverseBindMatrices as identity matrices, so that is the
            // starting value.
            dst.inverseBind.assign(dst.joints.size(), Mat4(1.0f));
            if (src.inverseBindMatrices >= 0) {
                View v = r_.Get(src.inverseBindMatrices, "inverseBindMatrices", {TINYGLTF_TYPE_MAT4}, kFloat);
                // More matrices than joints are accepted, and the extra ones are not read.
                if (v.count < dst.joints.size())
                    Fail(who + " has " + N(v.count) + " inverse bind matrices for " + N(dst.joints.size()) + " joints");
                for (size_t j = 0; j < dst.joints.size(); ++j) {
                    Mat4 m;
                    for (int k = 0; k < 16; ++k) {
                        float x = v.F(j, k);
                        if (!std::isfinite(x)) Fail(who + " has a non-finite inverse bind matrix");
                        m[k / 4][k % 4] = x;
                    }
                    // Vertices and nodes are already mirrored, so the matrix that leads from one
                    // to the other must be conjugated too, or bones would pull the mesh out of
                    // shape.
                    dst.inverseBind[j] = MirrorM(m);
                }
            }
            out_->skins.push_back(std::move(dst));
        }
    }

    // A joint index past the skin's joints would read past the bone palette.
    void CheckSkinnedMeshes() {
        // Goes by node rather than by mesh, because one mesh may be placed with different skins.
        // Nodes without a skin are passed over.
        for (size_t i = 0; i < out_->nodes.size(); ++i) {
            const ModelNode& node = out_->nodes[i];
            if (node.mesh < 0 || node.skin < 0) continue;
            size_t joints = out_->skins[size_t(node.skin)].joints.size();
            for (const ModelPrimitive& p : out_->meshes[size_t(node.mesh)].primitives) {
                int used = p.mesh->jointCount();
                // With 20 joints the last valid index is 19; a count of 21 means joint 20 is used
                // and fails.
                if (size_t(used) > joints)
                    Fail("mesh " + std::to_string(node.mesh) + " uses joint " + std::to_string(used - 1) + ", past the " + N(joints) +
                         " joints of skin " + std::to_string(node.skin));
            }
        }
    }

    // Makes one clip per animation of the file and one curve per animated node, shared by the
    // node's translation and rotation channels.
    void Animations() {
        std::set<std::string> used;
        for (size_t ai = 0; ai < g_.animations.size(); ++ai) {
            const tg::Animation& src = g_.animations[ai];
            std::string who = "animation " + N(ai);
            std::string name = src.name.empty() ? "Animation" + N(ai) : src.name;
            // A second "Walk" becomes "Walk_2". Model::FindClip returns the first match, so a
            // repeated name would make the later clip unreachable by name.
            for (int k = 2; used.count(name); ++k) name = (src.name.empty() ? "Animation" + N(ai) : src.name) + "_" + std::to_string(k);
            used.insert(name);
            auto clip = std::make_shared<AnimationClip>();
            std::map<int, size_t> curveOf;  // node -> index in clip->curves
            for (size_t ci = 0; ci < src.channels.size(); ++ci) {
                const tg::AnimationChannel& ch = src.channels[ci];
                std::string cwho = who + " channel " + N(ci);
                // Skipped before its node and sampler are looked at, so a channel that is not used
                // cannot fail the import.
                if (ch.target_path != "translation" && ch.target_path != "rotation") continue;  // scale, morph weights
                if (ch.target_node < 0 || size_t(ch.target_node) >= out_->nodes.size())
                    Fail(cwho + " targets node " + std::to_string(ch.target_node) + ", past the " + N(out_->nodes.size()) + " nodes");
                if (ch.sampler < 0 || size_t(ch.sampler) >= src.samplers.size())
                    Fail(cwho + " names sampler " + std::to_string(ch.sampler) + ", past the " + N(src.samplers.size()) + " there are");
                const tg::AnimationSampler& s = src.samplers[size_t(ch.sampler)];
                View in = r_.Get(s.input, "animation input", {TINYGLTF_TYPE_SCALAR}, kFloat);
                if (in.count > limits_.maxKeys) Fail(cwho + " has " + N(in.count) + " keys (at most " + N(limits_.maxKeys) + ")");
                bool cubic = s.interpolation == "CUBICSPLINE";
                bool rot = ch.target_path == "rotation";
                View outv = rot ? r_.Get(s.output, "animation output", {TINYGLTF_TYPE_VEC4},
                                         {TINYGLTF_COMPONENT_TYPE_FLOAT, TINYGLTF_COMPONENT_TYPE_BYTE, TINYGLTF_COMPONENT_TYPE_SHORT,
                                          TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT})
                                : r_.Get(s.output, "animation output", {TINYGLTF_TYPE_VEC3}, kFloat);
                // A cubic spline stores an in-tangent, a value and an out-tangent for each key, so
                // 10 key times need 30 values.
                if (outv.count != in.count * (cubic ? 3 : 1))
                    Fail(cwho + " has " + N(outv.count) + " values for " + N(in.count) + " key times");
                // emplace leaves an existing entry alone, so a node's second channel finds the
                // curve of its first. The map holds an index, not a pointer, because push_back may
                // move the curves in memory.
                auto [it, added] = curveOf.emplace(ch.target_node, clip->curves.size());
                if (added) clip->curves.push_back({out_->PathOf(ch.target_node), {}, {}});
                BoneCurve& curve = clip->curves[it->second];
                float prev = 0;
                for (size_t k = 0; k < in.count; ++k) {
                    float t = in.F(k, 0);
                    // Two keys at the same time are accepted; only a step backwards fails. The
                    // first key just has to be finite and not negative.
                    if (!std::isfinite(t) || t < 0 || (k > 0 && t < prev)) Fail(cwho + " key " + N(k) + " is out of time order");
                    prev = t;
                    // Key 2 of a cubic channel reads value 2 * 3 + 1 = 7. The tangents are not
                    // kept.
                    size_t at = cubic ? k * 3 + 1 : k;  // a cubic key's value sits between its tangents
                    if (rot) {
                        float x = outv.F(at, 0), y = outv.F(at, 1), z = outv.F(at, 2), w = outv.F(at, 3);
                        // The length need not be 1, since MirrorQ normalizes; quantized integers
                        // are often slightly off. Only a length near zero, which has no direction,
                        // is refused.
                        float len = std::sqrt(x * x + y * y + z * z + w * w);
                        if (!std::isfinite(len) || len < 1e-6f) Fail(cwho + " key " + N(k) + " has a zero rotation");
                        curve.rotations.push_back({t, MirrorQ(x, y, z, w)});
                    } else {
                        Vec3 v{outv.F(at, 0), outv.F(at, 1), outv.F(at, 2)};
                        if (!Finite(v)) Fail(cwho + " key " + N(k) + " is not finite");
                        curve.positions.push_back({t, Mirror(v)});
                    }
                }
            }
            // Runs once all channels are in, because a curve can be filled by more than one of
            // them.
            std::string invalid = clip->Validate();
            if (!invalid.empty()) Fail(who + ": " + invalid);
            out_->animations.push_back({name, clip});
        }
    }

    const tg::Model& g_;
    Reader r_;
    const ModelImportLimits& limits_;
    // Created by Run and filled in place by the stages.
    std::shared_ptr<Model> out_;
    // Has the same indices as the file's materials. The Model does not hold this list; it reaches
    // materials through its primitives.
    std::vector<std::shared_ptr<Material>> materials_;
};

}  // namespace

// On success error is empty; on failure the result is nullptr and error starts with label, which
// serves no other purpose. An empty baseDir forbids external files, so only data embedded in the
// bytes can be used.
std::shared_ptr<Model> ImportModelFromMemory(const uint8_t* data, size_t size, const std::string& label,
                                             const fs::path& baseDir, std::string& error, const ModelImportLimits& limits) {
    error.clear();
    try {
        if (std::string bad = limits.Validate(); !bad.empty()) Fail(bad);
        if (size > limits.maxFileBytes) Fail(N(size) + " bytes (at most " + N(limits.maxFileBytes) + ")");
        // The format is told by content, not by file extension. The size test comes first so that
        // memcmp does not read past a very short input.
        bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
        if (binary) CheckGlb(data, size);
        FileGate gate;
        gate.maxBytes = limits.maxFileBytes;
        std::error_code ec;
        // If the folder cannot be resolved, the result is an empty path, and Inside then refuses
        // external files.
        if (!baseDir.empty()) gate.base = fs::weakly_canonical(baseDir, ec);
        tg::Model g;
        // Points at g while the loader is still filling it, since GateImage looks up buffers
        // there. The loader gets plain pointers to gate and images, so both must stay alive until
        // loading is done.
        ImageGate images{limits.maxTextureSide, &g};
        tg::TinyGLTF loader;
        loader.SetFsCallbacks({&GateFileExists, &GateExpand, &GateRead, &GateWrite, &gate});
        loader.SetImageLoader(&GateImage, &images);
        std::string err, warn;
        std::string base = gate.base.empty() ? std::string() : gate.base.string();
        bool ok = binary ? loader.LoadBinaryFromMemory(&g, &err, &warn, data, unsigned(size), base)
                         : loader.LoadASCIIFromString(&g, &err, &warn, reinterpret_cast<const char*>(data), unsigned(size), base);
        if (!ok) {
            // Keeps the error on one line; the loop then trims the separators the gate callbacks
            // leave at the end.
            std::replace(err.begin(), err.end(), '\n', ' ');
            while (!err.empty() && (err.back() == ' ' || err.back() == ';')) err.pop_back();
            Fail(err.empty() ? "not a glTF 2.0 file" : err);
        }
        // The returned Model holds copies of what it needs, so nothing in it points into g when g
        // is destroyed.
        Importer imp(g, limits);
        return imp.Run();
    } catch (const Bad& b) {
        error = label + ": " + b.what;
    } catch (const std::exception& e) {
        // tinygltf's JSON parser throws on some malformed input.
        error = label + ": " + e.what();
    }
    return nullptr;
}

// Compares the size on disk before allocating the buffer. ImportModelFromMemory tests it again
// because it can also be called directly.
std::shared_ptr<Model> ImportModel(const fs::path& file, std::string& error, const ModelImportLimits& limits) {
    std::error_code ec;
    auto size = fs::file_size(file, ec);
    if (ec) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    if (size > limits.maxFileBytes) {
        error = file.string() + ": " + N(size_t(size)) + " bytes (at most " + N(limits.maxFileBytes) + ")";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    std::ifstream in(file, std::ios::binary);
    // A file that became shorter after its size was taken gives a short read and fails here.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) {
        error = file.string() + ": cannot be read";
        return nullptr;
    }
    // The folder part of the path is passed as baseDir, so external buffers and images must lie in
    // or below it.
    return ImportModelFromMemory(bytes.data(), bytes.size(), file.string(), file.parent_path(), error, limits);
}

}  // namespace engine
