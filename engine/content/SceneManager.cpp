/*
 * Queues scene loads by name and carries them out in the engine's scene-load phase. LoadScene and
 * LoadSceneAsync only check the name and append a request; Advance, run by the frame hook, works
 * on the front of the queue. A plain request is loaded whole and the loop moves on, while an
 * asynchronous one advances by one step and ends the call, so requests behind it wait until it
 * finishes or fails. The queue and the last error live in a service of the current engine.
 */
#include "engine/content/SceneManager.h"

#include <deque>
#include <filesystem>

#include "engine/content/Yaml.h"

#include "engine/content/Content.h"
#include "engine/content/SceneBuilder.h"
#include "engine/core/Log.h"

namespace engine {

// Access for AsyncOperation's private fields.
class SceneManagerAccess {
public:
    static void Set(AsyncOperation& op, float progress, bool done, bool failed) {
        op.progress_ = progress;
        op.done_ = done;
        op.failed_ = failed;
    }
    static void Name(AsyncOperation& op, const std::string& n) { op.scene_ = n; }
};

namespace {

// Objects an asynchronous load builds per frame (a root is never split across frames).
constexpr size_t kObjectsPerFrame = 256;

// The fields below op serve asynchronous loads only: stage is 0 until the file is parsed and the
// builder exists, then 1 until the request is popped.
struct Request {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;  // null for a plain LoadScene
    int stage = 0;
    Scene* scene = nullptr;
    std::unique_ptr<SceneBuilder> builder;
};

class SceneManagerService : public EngineService {
public:
    std::deque<Request> queue;
    std::string lastError;
};

// Installs the service on first use, so callers needn't have called Install.
SceneManagerService& Service() {
    Engine& e = Engine::Current();
    if (auto* s = e.GetService<SceneManagerService>()) return *s;
    SceneManager::Install(e);
    return *e.GetService<SceneManagerService>();
}

void UnloadAllBut(Engine& e, Scene* keep) {
    for (Scene* s : e.loadedScenes())
        if (!s->persistent() && s != keep) e.UnloadScene(s);
}

}  // namespace

void SceneManager::Install(Engine& engine) {
    // A second call must not add the hook again, or Advance would run twice a frame.
    if (engine.GetService<SceneManagerService>()) return;
    engine.AddService<SceneManagerService>();
    engine.AddHook(FramePhase::SceneLoad, [] { SceneManager::Advance(); }, 0);
}

// True means queued, not loaded: a file that fails to parse or build is reported later, through
// lastError.
bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!Content::SceneExists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no scene of that name in content/scenes");
        return false;
    }
    Service().queue.push_back(Request{name, mode, nullptr});
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    SceneManagerAccess::Name(*op, name);
    if (!Content::SceneExists(name)) {
        Log::Error("Scene '" + name + "' couldn't be loaded: there is no scene of that name in content/scenes");
        // An unknown name still yields an operation, already done and failed, so callers can poll
        // it without a null check.
        SceneManagerAccess::Set(*op, 0, true, true);
        return op;
    }
    Service().queue.push_back(Request{name, mode, op});
    return op;
}

Scene* SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

Scene* SceneManager::GetSceneByName(const std::string& name) { return Engine::Current().FindScene(name); }

std::vector<std::string> SceneManager::LoadedSceneNames() {
    std::vector<std::string> out;
    for (Scene* s : Engine::Current().loadedScenes())
        if (!s->persistent()) out.push_back(s->name());
    return out;
}

// A request stays queued until it completes or fails, so this holds through all frames of an
// asynchronous load.
bool SceneManager::busy() { return !Service().queue.empty(); }

// Set when a queued load fails and not cleared by later successes.
const std::string& SceneManager::lastError() { return Service().lastError; }

void SceneManager::Advance() {
    auto& svc = Service();
    Engine& engine = Engine::Current();
    while (!svc.queue.empty()) {
        // Appending to a deque keeps references to its elements valid, so r survives requests
        // queued during a load, but not pop_front.
        Request& r = svc.queue.front();
        try {
            if (!r.op) {
                // A plain load completes within this phase.
                if (r.mode == LoadSceneMode::Single) UnloadAllBut(engine, nullptr);
                Scene* s = Content::LoadScene(engine, r.name);
                if (r.mode == LoadSceneMode::Single || !engine.activeScene()) engine.SetActiveScene(s);
                svc.queue.pop_front();
                continue;
            }
            // Asynchronous: read and parse, then build a slice of roots per frame, then activate.
            if (r.stage == 0) {
                std::string file = (Content::root() / "scenes" / (r.name + ".yaml")).string();
                yaml::Node doc;
                try {
                    doc = yaml::LoadFile(file);
                } catch (const yaml::Exception& e) {
                    // The parser's marks count from zero; reported positions count from one.
                    throw LoadError(file, e.mark.line + 1, e.mark.column + 1, e.msg);
                }
                // Kept in the request before building starts, so the handler below can unload a
                // half-built scene.
                r.scene = engine.CreateScene(r.name);
                r.scene->setPath(file);
                r.builder = std::make_unique<SceneBuilder>(&engine, file, r.scene);
                r.builder->BeginScene(doc);
                r.stage = 1;
                SceneManagerAccess::Set(*r.op, 0.1f, false, false);
                return;
            }
            if (r.builder->built() < r.builder->rootCount()) {
                // Budgeted by objects, not by the clock, so a load takes the same frames on every
                // machine and build (headless runs and replays depend on it).
                const size_t until = r.builder->objectsBuilt() + kObjectsPerFrame;
                // Builds at least one root a frame, however large. With 200 objects built, until
                // is 456; a root that takes the count from 450 to 700 is still completed, then the
                // loop stops.
                do {
                    r.builder->BuildNextRoot();
                } while (r.builder->built() < r.builder->rootCount() && r.builder->objectsBuilt() < until);
                float f = float(r.builder->built()) / float(std::max<size_t>(1, r.builder->rootCount()));
                // With 3 of 4 built, f is 0.75 and progress reads 0.7.
                SceneManagerAccess::Set(*r.op, 0.1f + 0.8f * f, false, false);
                return;
            }
            // Reached the frame after the last slice. The old scenes stay loaded until now, so an
            // error while parsing or building leaves them in place.
            if (r.mode == LoadSceneMode::Single) UnloadAllBut(engine, r.scene);
            r.builder->Finish();
            if (r.mode == LoadSceneMode::Single || !engine.activeScene()) engine.SetActiveScene(r.scene);
            SceneManagerAccess::Set(*r.op, 1.0f, true, false);
            svc.queue.pop_front();
            return;
        } catch (const std::exception& e) {
            // Reported once and dropped: a request left queued would fail again every frame.
            const auto* located = dynamic_cast<const LoadError*>(&e);
            std::string what = located ? std::string(e.what())
                                       : (Content::root() / "scenes" / (r.name + ".yaml")).string() + ":1:1: " + e.what();
            svc.lastError = what;
            Log::Error(what);
            // The builder destroys its objects while their scene still exists; only then is the
            // scene unloaded.
            if (r.builder) r.builder->Abort();
            if (r.scene) engine.UnloadScene(r.scene);
            // Progress stays where it stopped. Done is set as well as failed, so isDone alone
            // doesn't mean success.
            if (r.op) SceneManagerAccess::Set(*r.op, r.op->progress(), true, true);
            svc.queue.pop_front();
        }
    }
}

}  // namespace engine
