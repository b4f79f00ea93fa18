#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load. progress: 0..0.9 while building, 1 when done.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& sceneName() const { return scene_; }

private:
    friend class SceneManagerAccess;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
};

// Scene changes by name. Names are looked up among the known scene files only.
// Loads take effect in the scene-load phase of the next frame (asynchronous ones over several
// frames); single mode replaces every loaded scene except the persistent one.
class SceneManager {
public:
    // An asynchronous load builds about this many objects a frame, prefab contents counted (an
    // object is never split across frames): progress reads 0.1 once parsed, rises to 0.9 object
    // by object, and 1 when activated.
    static constexpr size_t kAsyncObjectsPerFrame = 48;

    static void Install(Engine& engine);  // adds the scene-load frame hook
    static bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);  // false: unknown
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static Scene* GetActiveScene();
    static Scene* GetSceneByName(const std::string& name);
    static std::vector<std::string> LoadedSceneNames();  // without the persistent scene
    static bool busy();  // a load is pending
    // Runs pending loads now (the frame hook calls this).
    static void Advance();
    // A load error ends the run in the executable; tests read it here.
    static const std::string& lastError();
};

}  // namespace engine
