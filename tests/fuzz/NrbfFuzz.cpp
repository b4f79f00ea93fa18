// Feeds arbitrary bytes to the save-file decoder; maps whatever decodes onto the save record and
// re-encodes it.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/serialization/Nrbf.h"
#include "game/frontend/GameDataGraph.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::nrbf::Graph g;
    std::string err;
    if (engine::nrbf::Decode({data, size}, g, err)) {
        game::GameData record;
        if (game::GameDataFromGraph(g, record, err) == game::GraphRead::Ok) {
            // What maps must write and read back to the same record.
            engine::nrbf::Graph again;
            if (!engine::nrbf::Decode(engine::nrbf::Encode(game::GameDataToGraph(record)), again, err)) __builtin_trap();
            game::GameData back;
            if (game::GameDataFromGraph(again, back, err) != game::GraphRead::Ok || !(back == record)) __builtin_trap();
        }
        try {
            (void)engine::nrbf::Encode(g);
        } catch (const std::invalid_argument&) {
            // graphs that decode but cannot be written back (e.g. a class whose metadata lies) are fine
        }
    }
    return 0;
}
