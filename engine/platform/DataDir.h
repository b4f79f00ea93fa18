#pragma once
#include <string>

namespace engine {

// Where preferences and the save file live: the current engine's (--data-dir), else
// $XDG_DATA_HOME/quorvalin, else ~/.local/share/quorvalin. Created on first use. With no engine
// Get gives the default and Set asserts.
class DataDir {
public:
    static void Set(const std::string& dir);  // "" = the default again
    static std::string Get();
    // A file directly in the data directory; name must be a plain file name (no separators).
    static std::string File(const std::string& name);
};

}  // namespace engine
