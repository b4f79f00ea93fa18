// Writes seed streams for the decoder fuzzer into the folder given as the first argument.
#include <cstdio>
#include <string>

#include "engine/serialization/Nrbf.h"

using namespace engine::nrbf;

namespace {
void Write(const std::string& dir, const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string path = dir + "/" + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
MemberType Prim(PrimitiveType p) { return MemberType{BinaryType::Primitive, p, "", 0}; }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    std::string dir = argv[1];
    for (int n : {0, 1, 3, 300}) {
        Graph g;
        g.libraries[2] = "Quorvalin";
        std::vector<Value> elems;
        for (int i = 0; i < n; ++i) {
            int id = 10 + i;
            if (i % 3 == 1) {
                elems.push_back(Value::Null());
                continue;
            }
            g.objects[id] = ClassObject{"LevelData", 2, {"LevelSceneName", "Unlock"},
                                        {MemberType{BinaryType::String}, Prim(PrimitiveType::Boolean)},
                                        {Value::Ref(100000 + id), Value::Bool(i == 0)}};
            g.objects[100000 + id] = StringObject{"Level" + std::to_string(i + 1)};
            elems.push_back(Value::Ref(id));
        }
        g.objects[2] = ArrayObject{MemberType{BinaryType::Class, PrimitiveType::None, "LevelData", 2}, elems};
        g.objects[1] = ClassObject{"EpisodeData", 2, {"EpisodeTotalLevel", "Unlock", "m_LevelData"},
                                   {Prim(PrimitiveType::Int32), Prim(PrimitiveType::Boolean),
                                    MemberType{BinaryType::Class, PrimitiveType::None, "LevelData[]", 2}},
                                   {Value::Int32(n), Value::Bool(true), Value::Ref(2)}};
        Write(dir, "episode-" + std::to_string(n) + ".bin", Encode(g));
    }
    return 0;
}
