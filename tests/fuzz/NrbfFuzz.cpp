// Feeds arbitrary bytes to the save-file decoder, once checked as it builds and once checked
// whole before building: both must agree, and so must a copy of the graph. Whatever decodes is
// mapped onto the save record and written back.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"

namespace {
std::optional<std::vector<uint8_t>> Written(const engine::nrbf::Graph& g) {
    try {
        return engine::nrbf::Encode(g);
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // graphs that decode but cannot be written back (a class whose metadata lies) are fine
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::nrbf::DecodeLimits onePass, checkFirst;
    onePass.checkFirstAbove = SIZE_MAX;
    checkFirst.checkFirstAbove = 0;
    engine::nrbf::Graph g, g2;
    std::string err, err2;
    const bool ok = engine::nrbf::Decode({data, size}, g, err, onePass);
    if (engine::nrbf::Decode({data, size}, g2, err2, checkFirst) != ok) __builtin_trap();
    if (!ok) return 0;
    const auto bytes = Written(g);
    if (bytes != Written(g2) || g.objects.size() != g2.objects.size()) __builtin_trap();
    // A copy outlives its source and writes the same stream.
    const engine::nrbf::Graph copy = g2;
    g2 = engine::nrbf::Graph{};
    if (Written(copy) != bytes) __builtin_trap();

    game::GameData record;
    if (game::GameDataFromGraph(g, record, err) == game::GraphRead::Ok) {
        // What maps must write and read back to the same record.
        engine::nrbf::Graph again;
        if (!engine::nrbf::Decode(engine::nrbf::Encode(game::GameDataToGraph(record)), again, err)) __builtin_trap();
        game::GameData back;
        if (game::GameDataFromGraph(again, back, err) != game::GraphRead::Ok || !(back == record)) __builtin_trap();
    }
    return 0;
}
