// Writes seed streams for the decoder fuzzer into the folder given as the first argument. Names
// tell the corpus test what to expect: "ok-" decodes and maps onto the save record, "wrong-shape-"
// decodes but is no save record, "bad-" is rejected by the decoder; others only must not crash.
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"
#include "tests/fuzz/NrbfStreams.h"

using namespace engine::nrbf;

namespace {
void Write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir + "/" + name;
    // The folder must already exist, since fopen creates the file but not its directory.
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
MemberType Prim(PrimitiveType p) { return MemberType{BinaryType::Primitive, p, "", 0}; }

// Returns a reference into the graph, so edits through it change the graph in place. The counter
// drops only on a name match, because && stops earlier otherwise: n = 1 skips the first match and
// returns the second. Order is that of g.objects, and too few matches throw.
ClassObject& Nth(Graph& g, const std::string& cls, int n = 0) {
    for (auto& [id, o] : g.objects)
        if (auto* c = std::get_if<ClassObject>(&o); c && c->name == cls && n-- == 0) return *c;
    throw std::logic_error("no " + cls);
}

game::GameData Varied() {
    game::GameData d;
    d.m_PlayerData.PlayerCoins = -300;
    d.m_CharacterData.CurrentCharacter = 1;
    d.m_WeaponData.CurrentHeavyWeapon = 4;
    d.m_WeaponData.m_Weapons.push_back(game::WeaponCategoriesData(0));
    d.m_WeaponData.m_Weapons[1].Weapon[3] = game::WeaponSelectionData(true);
    d.CurrentLevel = 9;
    d.m_EpisodeData[0].m_LevelData[9].Unlock = true;
    game::EpisodeData second(25, false);
    // The second episode gets levels City0 to City24, with the flag true for City0, City1 and
    // City2 only.
    for (int i = 0; i < 25; ++i) second.m_LevelData[size_t(i)] = game::LevelData("City" + std::to_string(i), i < 3);
    d.m_EpisodeData.push_back(second);
    return d;
}

// The default record with one change made to its graph.
std::vector<uint8_t> Changed(const std::function<void(Graph&)>& change) {
    // The change is made before encoding, so the bytes stay a well-formed stream and the
    // alteration shows up in the mapping step, not in the decoder.
    Graph g = game::GameDataToGraph(game::GameData());
    change(g);
    return Encode(g);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    // The sizes cover an empty array, a single element, the smallest mix with a null between
    // objects, and a long array.
    for (int n : {0, 1, 3, 300}) {
        Graph g;
        g.libraries[2] = "Quorvalin";
        std::vector<Value> elems;
        for (int i = 0; i < n; ++i) {
            // Ids must not collide within a graph. With 300 elements, level objects take 10 to 309
            // and their names 100010 to 100309, leaving 1 and 2 for the episode and its array.
            int id = 10 + i;
            // For n = 3, entries 0 and 2 are objects and entry 1 is null; for n = 1 there is no
            // null.
            if (i % 3 == 1) {
                elems.push_back(Value::Null());
                continue;
            }
            // The name is referenced by id before its string object is added on the next
            // statement, which works because references are resolved only when the graph is
            // written.
            g.objects[id] = ClassObject{"LevelData", 2, {"LevelSceneName", "Unlock"},
                                        {MemberType{BinaryType::String}, Prim(PrimitiveType::Boolean)},
                                        {Value::Ref(100000 + id), Value::Bool(i == 0)}};
            g.objects[100000 + id] = StringObject{"Level" + std::to_string(i + 1)};
            elems.push_back(Value::Ref(id));
        }
        // Id 2 names both the library and this array; the graph keeps libraries and objects in
        // separate maps.
        g.objects[2] = ArrayObject{MemberType{BinaryType::Class, PrimitiveType::None, "LevelData", 2}, elems};
        g.objects[1] = ClassObject{"EpisodeData", 2, {"EpisodeTotalLevel", "Unlock", "m_LevelData"},
                                   {Prim(PrimitiveType::Int32), Prim(PrimitiveType::Boolean),
                                    MemberType{BinaryType::Class, PrimitiveType::None, "LevelData[]", 2}},
                                   {Value::Int32(n), Value::Bool(true), Value::Ref(2)}};
        Write(dir, "episode-" + std::to_string(n) + ".bin", Encode(g));
    }

    // Save records the game writes, and other legal layouts of them.
    const std::vector<uint8_t> plain = Encode(game::GameDataToGraph(game::GameData()));
    Write(dir, "ok-default.bin", plain);
    Write(dir, "ok-varied.bin", Encode(game::GameDataToGraph(Varied())));
    Write(dir, "ok-object-typed.bin", Changed([](Graph& g) {
              for (auto& [id, o] : g.objects) {
                  if (auto* c = std::get_if<ClassObject>(&o))
                      for (auto& t : c->memberTypes)
                          if (t.binary != BinaryType::Primitive) t = MemberType{};
                  if (auto* a = std::get_if<ArrayObject>(&o)) a->item = MemberType{};
              }
          }));

    // Decodable graphs that are no save record.
    Write(dir, "wrong-shape-shared-category.bin", Changed([](Graph& g) {
              auto& weapons = std::get<ArrayObject>(g.objects.at(Nth(g, "WeaponData").values[3].ref));
              // Both slots now refer to one object. That is legal in a stream, but the mapping
              // must refuse it.
              weapons.elements[1] = weapons.elements[0];
          }));
    Write(dir, "wrong-shape-cycle.bin", Changed([](Graph& g) {
              auto& levels = std::get<ArrayObject>(g.objects.at(Nth(g, "EpisodeData").values[2].ref));
              // A level slot pointing back at the root closes a loop, which a walk over the
              // references must not follow forever.
              levels.elements[4] = Value::Ref(g.rootId);
          }));
    Write(dir, "wrong-shape-renamed-member.bin", Changed([](Graph& g) { Nth(g, "LevelData").memberNames[1] = "Unlocked"; }));
    Write(dir, "wrong-shape-int64-coins.bin", Changed([](Graph& g) {
              auto& c = Nth(g, "PlayerData");
              // Type and value are changed together so that the metadata still describes the data;
              // only the record's expected type is violated.
              c.memberTypes[0].primitive = PrimitiveType::Int64;
              c.values[0].primitive = PrimitiveType::Int64;
          }));

    // Streams the decoder must refuse.
    Write(dir, "bad-truncated.bin", std::vector<uint8_t>(plain.begin(), plain.begin() + std::ptrdiff_t(plain.size() * 2 / 3)));
    std::vector<uint8_t> trailing = plain;
    // 0x0B is the MessageEnd record type, so a second end marker follows the one that already
    // closes the stream.
    trailing.push_back(0x0B);
    Write(dir, "bad-after-message-end.bin", trailing);
    // After the 17-byte header, 9 bytes per array leave room for 31 arrays, each claiming 4194304
    // elements.
    Write(dir, "bad-nested-huge-arrays.bin", nrbf_streams::NestedArrays(300, 1 << 22));
    // Here the depth is the problem and not the lengths: 220 arrays of two elements, one inside
    // the other.
    Write(dir, "bad-deep-nesting.bin", nrbf_streams::NestedArrays(2000, 2));
    // The class definition ends at byte 404, and 211 instances of 17 bytes each then refer to its
    // eight member names.
    Write(dir, "bad-repeated-metadata.bin", nrbf_streams::RepeatedMetadata(4000, 8, 40));
    // 13 arrays of 14 bytes each expand to more than 54 million nulls.
    Write(dir, "bad-null-runs.bin", nrbf_streams::NullRuns(200));
    // The length prefix decodes to 2147483646, while only 37 filler bytes follow it.
    Write(dir, "bad-huge-string.bin", nrbf_streams::HugeString(64));
    return 0;
}
