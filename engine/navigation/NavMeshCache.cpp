/*
 * Stores baked navmeshes in files named by a 64-bit hash of their inputs, and checks a file layer
 * by layer before handing it back. Save serialises through Writer, appends a checksum, renames a
 * temporary file into place and lets Prune delete older files. Load reads the same fields in the
 * same order through Reader and passes each tile to NavTileLooksSound. Values are raw memory in
 * the machine's own byte order, so Save and Load have to change together. Nothing is kept in
 * memory between calls.
 */
#include "engine/navigation/NavMeshCache.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

constexpr char kMagic[8] = {'Q', 'V', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr uint32_t kFormat = 1;                // bump when the layout below or the bake changes
constexpr size_t kMaxFileBytes = 1u << 30;     // refuse absurd files rather than allocate them
constexpr uint32_t kMaxCount = 1u << 24;       // per-tile element counts beyond this are corrupt

// 64-bit streaming hash (multiply-rotate over 8-byte words, murmur finaliser).
class Hasher {
public:
    // The last 0 to 7 bytes are zero-padded into one more word that also carries the low byte of
    // the length, so trailing zeros still change the hash. For n = 11, one full word is hashed,
    // then 3 bytes mixed with 11.
    void Bytes(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            Word(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, n - i);
        Word(tail ^ (uint64_t(n) << 56));
    }
    template <class T>
    void Pod(const T& v) {
        Bytes(&v, sizeof(T));
    }
    uint64_t Done() const {
        uint64_t h = h_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return h;
    }

private:
    void Word(uint64_t w) {
        h_ ^= w * 0x87c37b91114253d5ULL;
        h_ = ((h_ << 31) | (h_ >> 33)) * 0x4cf5ad432745937fULL + 0x52dce729;
    }
    uint64_t h_ = 0x9E3779B97F4A7C15ULL;
};

uint64_t Checksum(const char* data, size_t n) {
    Hasher h;
    h.Bytes(data, n);
    return h.Done();
}

// Appends raw object memory with nothing between fields, so Reader has to ask for the same types
// in the same order.
class Writer {
public:
    template <class T>
    void Pod(const T& v) {
        Bytes(&v, sizeof(T));
    }
    void Bytes(const void* p, size_t n) {
        const size_t at = buf.size();
        buf.resize(at + n);
        if (n) std::memcpy(buf.data() + at, p, n);
    }
    std::vector<char> buf;
};

class Reader {
public:
    Reader(const char* p, size_t n) : p_(p), n_(n) {}
    template <class T>
    bool Pod(T& v) {
        return Bytes(&v, sizeof(T));
    }
    bool Bytes(void* out, size_t n) {
        // Comparing with what is left cannot wrap, as at_ + n could for a huge n. A refused read
        // moves nothing.
        if (n > n_ - at_) return false;
        std::memcpy(out, p_ + at_, n);
        at_ += n;
        return true;
    }
    size_t left() const { return n_ - at_; }

private:
    const char* p_;
    size_t n_, at_ = 0;
};

std::string Hex(uint64_t key) {
    char s[17];
    std::snprintf(s, sizeof(s), "%016llx", static_cast<unsigned long long>(key));
    return s;
}

// Deletes all but the most recently written cache files. Load does not rewrite files, so age
// counts from the bake and not from the last use. Temporary files end in ".tmp" plus a process id
// and fail the extension test.
void Prune(const std::filesystem::path& dir, const std::filesystem::path& keep) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("navmesh-", 0) != 0 || it->path().extension() != ".bin" || it->path() == keep) continue;
        files.emplace_back(fs::last_write_time(it->path(), ec), it->path());
    }
    // The file just saved is not in the list, so kKeep - 1 others may stay: with 9 others, indices
    // 7 and 8 are removed and 8 files remain.
    if (int(files.size()) < NavMeshCache::kKeep) return;
    std::sort(files.begin(), files.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = size_t(NavMeshCache::kKeep - 1); i < files.size(); ++i) fs::remove(files[i].second, ec);
}

}  // namespace

bool NavTileLooksSound(const uint8_t* bytes, size_t size) {
    if (size < sizeof(dtMeshHeader)) return false;
    dtMeshHeader h;
    std::memcpy(&h, bytes, sizeof(h));
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return false;
    const int counts[] = {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    // This bound also keeps the int products below from overflowing: the largest element, a
    // 32-byte dtPoly, times 2^24 is 2^29.
    for (int c : counts)
        if (c < 0 || uint32_t(c) > kMaxCount) return false;
    // The size sum below has no term for off-mesh connections, and the loop over polygons pairs
    // ps[i] with ds[i], so it needs one detail mesh per polygon.
    if (h.offMeshConCount != 0 || h.detailMeshCount != h.polyCount) return false;
    const size_t header = size_t(dtAlign4(sizeof(dtMeshHeader)));
    const size_t verts = size_t(dtAlign4(int(sizeof(float)) * 3 * h.vertCount));
    const size_t polys = size_t(dtAlign4(int(sizeof(dtPoly)) * h.polyCount));
    const size_t links = size_t(dtAlign4(int(sizeof(dtLink)) * h.maxLinkCount));
    const size_t dmeshes = size_t(dtAlign4(int(sizeof(dtPolyDetail)) * h.detailMeshCount));
    const size_t dverts = size_t(dtAlign4(int(sizeof(float)) * 3 * h.detailVertCount));
    const size_t dtris = size_t(dtAlign4(4 * h.detailTriCount));
    const size_t bv = size_t(dtAlign4(int(sizeof(dtBVNode)) * h.bvNodeCount));
    // The sections lie back to back in this order, each padded to 4 bytes. Once the sum matches
    // the size exactly, the offsets below stay inside the buffer.
    if (header + verts + polys + links + dmeshes + dverts + dtris + bv != size) return false;

    const uint8_t* at = bytes + header + verts;
    std::vector<dtPoly> ps(size_t(h.polyCount));
    if (h.polyCount) std::memcpy(ps.data(), at, sizeof(dtPoly) * ps.size());
    // Links are stepped over unchecked because Detour rebuilds them when the tile is added.
    at += polys + links;
    std::vector<dtPolyDetail> ds(size_t(h.detailMeshCount));
    if (h.detailMeshCount) std::memcpy(ds.data(), at, sizeof(dtPolyDetail) * ds.size());
    const uint8_t* tris = at + dmeshes + dverts;
    for (size_t i = 0; i < ps.size(); ++i) {
        const dtPoly& p = ps[i];
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON) return false;
        for (int j = 0; j < p.vertCount; ++j) {
            if (p.verts[j] >= h.vertCount) return false;
            // Neighbours are stored as index + 1, with 0 for a border edge. Values with
            // DT_EXT_LINK name a tile side and not a polygon.
            const unsigned short nei = p.neis[j];
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei - 1 >= h.polyCount) return false;
        }
        const dtPolyDetail& d = ds[i];
        if (uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount)) return false;
        if (uint64_t(d.vertBase) + d.vertCount > uint64_t(h.detailVertCount)) return false;
        for (unsigned t = 0; t < d.triCount; ++t)
            for (int k = 0; k < 3; ++k) {
                // Each detail triangle takes 4 bytes, three corners and a flag byte. Corners below
                // p.vertCount are the polygon's own, the rest count into its detail vertices: with
                // 4 and 2 of them, 5 passes and 6 fails.
                const unsigned char v = tris[(d.triBase + t) * 4 + unsigned(k)];
                if (v >= p.vertCount && v - p.vertCount >= d.vertCount) return false;
            }
    }
    const uint8_t* nodes = tris + dtris;
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, nodes + size_t(i) * sizeof(dtBVNode), sizeof(n));
        // A leaf holds a polygon index. A negative value is an escape offset: node 3 with -4 jumps
        // to node 7, which may be at most one past the last node.
        if (n.i >= h.polyCount || (n.i < 0 && i - n.i > h.bvNodeCount)) return false;
    }
    return true;
}

// Settings are hashed one by one, so a new setting that shapes the mesh has to be added here or
// old files would still match. Raw bytes are hashed, so the same triangles in another order give
// another key.
uint64_t NavMeshCache::Key(const NavGeometry& g, const NavMeshBuildSettings& s) {
    Hasher h;
    h.Pod(kFormat);
    h.Pod(int(DT_NAVMESH_VERSION));
    h.Pod(s.agentRadius), h.Pod(s.agentHeight), h.Pod(s.maxClimb), h.Pod(s.maxSlope);
    h.Pod(s.cellSize), h.Pod(s.cellHeight), h.Pod(s.tileSize), h.Pod(s.minRegionArea);
    h.Pod(s.detailSampleDistance), h.Pod(s.detailSampleMaxError);
    h.Pod(uint64_t(g.vertices.size()));
    if (!g.vertices.empty()) h.Bytes(g.vertices.data(), g.vertices.size() * sizeof(Vec3));
    h.Pod(uint64_t(g.indices.size()));
    if (!g.indices.empty()) h.Bytes(g.indices.data(), g.indices.size() * sizeof(int));
    if (!g.areas.empty()) h.Bytes(g.areas.data(), g.areas.size());
    return h.Done();
}

std::filesystem::path NavMeshCache::FileFor(const std::filesystem::path& dir, uint64_t key) {
    return dir / ("navmesh-" + Hex(key) + ".bin");
}

NavMeshCache::LoadResult NavMeshCache::Load(const std::filesystem::path& dir, uint64_t key) {
    LoadResult r;
    const auto file = FileFor(dir, key);
    std::ifstream in(file, std::ios::binary);
    if (!in) return r;
    // Clears tiles already read, so a damaged result carries no partial navmesh.
    auto damaged = [&](std::string why) {
        r.status = Status::Damaged;
        r.problem = std::move(why);
        r.data = {};
        return r;
    };
    in.seekg(0, std::ios::end);
    const std::streamoff end = in.tellg();
    if (end < 0 || size_t(end) > kMaxFileBytes) return damaged("unreadable size");
    in.seekg(0);
    std::vector<char> buf(static_cast<size_t>(end));
    if (!buf.empty() && !in.read(buf.data(), std::streamsize(buf.size()))) return damaged("short read");
    if (buf.size() < sizeof(kMagic) + sizeof(uint64_t)) return damaged("truncated");
    uint64_t sum;
    std::memcpy(&sum, buf.data() + buf.size() - sizeof(sum), sizeof(sum));
    if (Checksum(buf.data(), buf.size() - sizeof(sum)) != sum) return damaged("checksum mismatch");

    // The checksum is left out of the reader's range, so left() == 0 after the last tile means the
    // body was used up exactly.
    Reader rd(buf.data(), buf.size() - sizeof(sum));
    char magic[8];
    uint32_t format = 0, detour = 0, tileCount = 0;
    uint64_t storedKey = 0;
    NavMeshData& d = r.data;
    if (!rd.Bytes(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) return damaged("not a navmesh cache file");
    if (!rd.Pod(format) || !rd.Pod(detour) || format != kFormat || detour != uint32_t(DT_NAVMESH_VERSION))
        return damaged("written by another version");
    if (!rd.Pod(storedKey) || storedKey != key) return damaged("key mismatch");
    if (!rd.Pod(d.origin) || !rd.Pod(d.tileWidth) || !rd.Pod(d.maxTiles) || !rd.Pod(d.maxPolysPerTile) ||
        !rd.Pod(d.polygonCount) || !rd.Pod(tileCount))
        return damaged("truncated header");
    // Written as a negation so that a NaN width is refused too.
    if (!(d.tileWidth > 0) || d.maxTiles < 1 || d.maxPolysPerTile < 1 || tileCount > uint32_t(d.maxTiles))
        return damaged("bad grid");
    for (uint32_t i = 0; i < tileCount; ++i) {
        NavMeshData::Tile t;
        uint32_t size = 0;
        // The size is checked before the resize, so a corrupt one cannot cause a large allocation,
        // and the read that follows cannot fail.
        if (!rd.Pod(t.x) || !rd.Pod(t.y) || !rd.Pod(size) || size > rd.left()) return damaged("truncated tile");
        t.bytes.resize(size);
        rd.Bytes(t.bytes.data(), size);
        if (!NavTileLooksSound(t.bytes.data(), t.bytes.size())) return damaged("inconsistent tile");
        dtMeshHeader h;
        std::memcpy(&h, t.bytes.data(), sizeof(h));
        if (h.x != t.x || h.y != t.y || h.polyCount > d.maxPolysPerTile) return damaged("inconsistent tile");
        d.tiles.push_back(std::move(t));
    }
    if (rd.left() != 0) return damaged("trailing bytes");
    r.status = Status::Loaded;
    return r;
}

bool NavMeshCache::Save(const std::filesystem::path& dir, uint64_t key, const NavMeshData& d, std::string* error) {
    namespace fs = std::filesystem;
    Writer w;
    w.Bytes(kMagic, 8);
    w.Pod(kFormat);
    w.Pod(uint32_t(DT_NAVMESH_VERSION));
    w.Pod(key);
    w.Pod(d.origin);
    w.Pod(d.tileWidth);
    w.Pod(d.maxTiles);
    w.Pod(d.maxPolysPerTile);
    w.Pod(d.polygonCount);
    w.Pod(uint32_t(d.tiles.size()));
    for (auto& t : d.tiles) {
        w.Pod(t.x);
        w.Pod(t.y);
        w.Pod(uint32_t(t.bytes.size()));
        w.Bytes(t.bytes.data(), t.bytes.size());
    }
    w.Pod(Checksum(w.buf.data(), w.buf.size()));

    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path file = FileFor(dir, key);
    // The process id keeps two processes from writing to one temporary file. It sits in the same
    // directory so that the rename stays on one filesystem.
    const fs::path tmp = fs::path(file.string() + ".tmp" + std::to_string(::getpid()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        // The flush brings out errors such as a full disk before the rename replaces a good file.
        if (!out || !out.write(w.buf.data(), std::streamsize(w.buf.size())) || !out.flush()) {
            if (error) *error = "cannot write " + tmp.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        if (error) *error = "cannot write " + file.string() + ": " + ec.message();
        // Runs after the message is built because it overwrites ec.
        fs::remove(tmp, ec);
        return false;
    }
    Prune(dir, file);
    return true;
}

}  // namespace engine
