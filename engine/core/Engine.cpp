/*
 * Runs an engine's frame and the life of its scenes, objects and components. Each scene owns its
 * objects in owned_, while roots_, children_ and the three callback lists hold plain pointers that
 * must be cleared before an object is freed. Creating or activating objects leads to Awake and
 * OnEnable, and OnEnable's step also queues Start, which Frame runs before Update. Destroy just
 * queues; Frame carries the queues out near its end through DestroyImmediate and
 * DestroyComponentNow. Callbacks can change the hierarchy while it is being walked, hence the many
 * Refs, copies and repeated checks.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Indexed like lists_ and listSlot_, and in the bit order of CallbackBits; all of these must stay
// in step.
const char* kListNames[3] = {"Update", "FixedUpdate", "LateUpdate"};
std::string Where(Component* c, const char* callback) {
    return std::string(callback) + " of " + c->TypeName() + " on '" +
           (c->gameObject() ? c->gameObject()->transform()->Path() : std::string("?")) + "'";
}
}  // namespace

int detail::NextServiceSlot() {
    // Shared by the whole process; being atomic, it gives two threads that ask at once different
    // numbers.
    static std::atomic<int> next{0};
    return next++;
}

// ---- the current engine ------------------------------------------------------------------------

// Every frame goes through one: with a single engine nothing but running_ changes.
class Engine::CurrentScope {
public:
    // Scopes nest: if A's Update calls B.Frame, outer_ is A, B is current meanwhile, and A becomes
    // current again at the end.
    explicit CurrentScope(Engine* e) : outer_(running_) {
        running_ = e;
        if (current_ != e) SetCurrent(e);
    }
    ~CurrentScope() {
        running_ = outer_;  // alive: its Frame or destructor is still on the stack
        // top_ is read here, not in the constructor, because ~Engine unlinks the dying engine
        // before its scope ends.
        Engine* back = outer_ ? outer_ : top_;
        if (current_ != back) SetCurrent(back);
    }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Engine* outer_;
};

// Change current_ through here: Time and RoutineScheduler keep their own pointers into the current
// engine, which would otherwise go on pointing into another or a destroyed one.
void Engine::SetCurrent(Engine* e) {
    current_ = e;
    Time::clock_ = e ? &e->clock_ : &Time::kIdle;
    RoutineScheduler::current_ = e ? &e->routines_ : nullptr;
}

Engine::Engine(EngineConfig config) : config_(config) {
    clock_.fixedDelta = config.fixedDeltaTime;
    // Engines form a linked list with the newest on top, so that when one dies the newest one left
    // can become current.
    below_ = top_;
    if (top_) top_->above_ = this;
    top_ = this;
    SetCurrent(this);
    // The persistent scene must stay at index 0: the destructor takes the front scene for it, and
    // UnloadScene reads a size above 1 as "an ordinary scene is left".
    auto p = std::make_unique<Scene>("DontDestroyOnLoad", nextSceneHandle_++);
    p->persistent_ = true;
    p->engine_ = this;
    scenes_.push_back(std::move(p));
    active_ = CreateScene("Untitled");
}

Engine::~Engine() {
    CurrentScope scope(this);  // OnDestroy and the services' teardown see this engine
    // Tear down in reverse load order; persistent scene last.
    while (scenes_.size() > 1) UnloadScene(scenes_.back().get());
    // UnloadScene refuses the persistent scene, so its roots are destroyed here directly.
    Scene* p = scenes_.front().get();
    while (!p->roots_.empty()) DestroyImmediate(p->roots_.back());
    routines_.Clear();
    delayed_.Clear();
    // Newest first; one made by a destructor on the way is destroyed in turn.
    while (!serviceOrder_.empty()) {
        const size_t slot = serviceOrder_.back();
        // Popped before the reset: a service created by that destructor is appended at the back,
        // and a later pop would remove the wrong entry.
        serviceOrder_.pop_back();
        services_[slot].reset();
    }
    // Engines may die in any order. With A below B below C, destroying B links C to A and leaves
    // top_ at C.
    if (below_) below_->above_ = above_;
    if (above_) above_->below_ = below_;
    if (top_ == this) top_ = below_;
    // scope's end makes the running engine, else the newest live one, current
}

// ---- scenes ------------------------------------------------------------------------------------

Scene* Engine::CreateScene(const std::string& name) {
    // Scenes sit behind unique_ptr, so the returned pointer stays valid when scenes_ grows. The
    // active scene is not changed here.
    scenes_.push_back(std::make_unique<Scene>(name, nextSceneHandle_++));
    scenes_.back()->engine_ = this;
    return scenes_.back().get();
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    out.reserve(scenes_.size());
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

Scene* Engine::FindScene(const std::string& name) const {
    // Names need not be unique; the scene nearest the front wins.
    for (auto& s : scenes_)
        if (!s->persistent_ && s->name_ == name) return s.get();
    return nullptr;
}

void Engine::UnloadScene(Scene* s) {
    if (!s || s->persistent_) return;
    while (!s->roots_.empty()) DestroyImmediate(s->roots_.back());
    // The position is looked up after the roots are gone, because their OnDestroy callbacks may
    // have changed scenes_.
    for (auto it = scenes_.begin(); it != scenes_.end(); ++it)
        if (it->get() == s) {
            bool wasActive = active_ == s;
            scenes_.erase(it);
            // The last remaining scene takes over. With just the persistent one left there is no
            // active scene, and CreateGameObject makes an "Untitled" one when it needs it.
            if (wasActive) active_ = scenes_.size() > 1 ? scenes_.back().get() : nullptr;
            break;
        }
}

// ---- objects -----------------------------------------------------------------------------------

GameObject* Engine::CreateGameObject(const std::string& name, Transform* parent, Scene* scene, bool building) {
    // A parent overrides the scene argument, so a child is owned by the same scene as its parent.
    if (parent) scene = parent->gameObject()->scene();
    if (!scene) scene = active_ ? active_ : CreateScene("Untitled");
    if (!active_) active_ = scene;
    auto go = std::make_unique<GameObject>(name);
    GameObject* raw = go.get();
    raw->scene_ = scene;
    // A child added under an object still being built stays dormant too, until Activate clears the
    // flag for the whole tree.
    raw->building_ = building || (parent && parent->gameObject()->building_);
    // Each object knows its place in owned_, which lets Release and MoveToScene take it out
    // without a search.
    raw->ownedIndex_ = scene->owned_.size();
    scene->owned_.push_back(std::move(go));
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(raw->transform_.get());
    } else {
        scene->roots_.push_back(raw);
    }
    return raw;
}

namespace {
void EndBuilding(GameObject* g, const std::function<void(GameObject*)>& each) {
    each(g);
    for (Transform* c : g->transform()->children()) EndBuilding(c->gameObject(), each);
}
}  // namespace

void Engine::Activate(GameObject* root) {
    // The flag is cleared on the whole tree before the first Awake runs. Walk skips objects being
    // built, so an Awake that searches would otherwise miss its own children.
    EndBuilding(root, [](GameObject* g) { g->building_ = false; });
    if (root->activeInHierarchy()) RunAwakeEnable(root);
}

void Engine::Activate(const std::vector<GameObject*>& roots) {
    // All roots are finished before any Awake, so the first root's callbacks can already find
    // objects of the last one.
    for (GameObject* r : roots) EndBuilding(r, [](GameObject* g) { g->building_ = false; });
    std::vector<Ref<GameObject>> live(roots.begin(), roots.end());  // an Awake may destroy a later root
    for (auto& r : live)
        if (r && r->activeInHierarchy()) RunAwakeEnable(r.get());
}

void Engine::MoveToScene(GameObject* root, Scene* scene) {
    if (!root || !scene || root->scene_ == scene) return;
    // A child is first made a root, keeping its world placement out of its old parent's hands;
    // from here on the code handles it as one of its scene's roots.
    if (root->transform_->parent_) root->transform_->SetParent(nullptr, true);
    Scene* from = root->scene_;
    auto& roots = from->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    scene->roots_.push_back(root);
    std::function<void(GameObject*)> move = [&](GameObject* g) {
        auto& owned = from->owned_;
        // The old index is saved before it is overwritten. The last object fills the gap: moving A
        // out of [A, B, C] leaves [C, B], with C's ownedIndex_ set to 0.
        size_t i = g->ownedIndex_;
        g->ownedIndex_ = scene->owned_.size();
        scene->owned_.push_back(std::move(owned[i]));
        // For the last element there is no gap to fill, and its pointer is already empty, so the
        // lines below would dereference null.
        if (i + 1 != owned.size()) {
            owned[i] = std::move(owned.back());
            owned[i]->ownedIndex_ = i;
        }
        owned.pop_back();
        g->scene_ = scene;
        for (Transform* c : g->transform_->children_) move(c->gameObject());
    };
    move(root);
}

void Engine::DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    // The whole tree moves, because a child can't be owned by another scene than its root.
    GameObject* root = obj->transform_->root()->gameObject();
    MoveToScene(root, persistentScene());
}

void Engine::Destroy(GameObject* obj, float delay) {
    if (!obj || !obj->alive()) return;
    // Timed by the scaled clock, so the wait stands still while the time scale is 0. A delay of
    // zero or less goes into the queue for the next flush.
    if (delay > 0) {
        timedDestroy_.push_back({clock_.time + delay, Ref<Object>(obj), true});
        return;
    }
    if (obj->destroyQueued_) return;
    obj->destroyQueued_ = true;
    destroyObjects_.push_back(Ref<GameObject>(obj));
}

void Engine::Destroy(Component* c, float delay) {
    if (!c || !c->alive()) return;
    if (delay > 0) {
        timedDestroy_.push_back({clock_.time + delay, Ref<Object>(c), false});
        return;
    }
    if (c->destroyed_) return;
    // The same component may be queued twice; its Ref is null by the time the second entry is
    // reached.
    destroyComponents_.push_back(Ref<Component>(c));
}

void Engine::DestroyImmediate(GameObject* go) {
    if (!go || !go->alive()) return;
    // OnDisable runs through the whole tree before the first OnDestroy. Objects still being built
    // were not enabled, so they skip it.
    if (go->activeInHierarchy() && !go->building_) RunDisable(go);
    DestroyTree(go);
    // detach from parent or scene roots, then free
    Transform* t = go->transform_.get();
    if (t->parent_) {
        auto& ch = t->parent_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), t), ch.end());
        // Takes this subtree's share out of the count kept by the parent before the link is cut.
        if (t->watchedBelow_ > 0) t->parent_->AddWatchedUp(-t->watchedBelow_);
        t->parent_->Touch();
        t->parent_ = nullptr;
    } else if (go->scene_) {
        auto& roots = go->scene_->roots_;
        if (!roots.empty() && roots.back() == go)
            roots.pop_back();  // scene teardown goes from the back: keep it linear
        else
            roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
    }
    Release(go);
}

void Engine::DestroyTree(GameObject* go) {
    // OnDestroy for every awoken component, children first; then every Ref to the tree goes null.
    for (Transform* c : std::vector<Transform*>(go->transform_->children_)) DestroyTree(c->gameObject());
    // Nothing is freed in this pass; Release does that once the whole tree is marked dead.
    for (auto& c : go->components_) {
        routines_.StopAll(c.get());
        delayed_.Cancel(c.get());
        if (c->awoken_ && !c->destroyed_) {
            // Set before the callback, so that StartRoutine and Destroy turn this component down
            // when OnDestroy calls them.
            c->destroyed_ = true;
            Guarded(Where(c.get(), "OnDestroy"), [&] { c->OnDestroy(); });
        }
        c->destroyed_ = true;
        RemoveFromLists(c.get());
        c->MarkDead();
    }
    go->transform_->MarkDead();
    go->MarkDead();
}

void Engine::Release(GameObject* go) {
    for (Transform* c : go->transform_->children_) {
        c->parent_ = nullptr;
        Release(c->gameObject());
    }
    go->transform_->children_.clear();
    auto& owned = go->scene_->owned_;
    // Read after the children are released, since their removals may have moved this object to
    // another slot.
    size_t i = go->ownedIndex_;
    // Held aside so that the object's destructor runs at the reset below, when owned_ is
    // consistent again.
    std::unique_ptr<GameObject> keep = std::move(owned[i]);
    if (i + 1 != owned.size()) {
        owned[i] = std::move(owned.back());
        owned[i]->ownedIndex_ = i;
    }
    owned.pop_back();
    keep.reset();
}

void Engine::DestroyComponentNow(Component* c) {
    if (!c->alive() || c->destroyed_) return;
    // OnDisable comes before OnDestroy, as it does when a whole object is destroyed.
    if (c->enabledCalled_) DisableComponent(c);
    routines_.StopAll(c);
    delayed_.Cancel(c);
    if (c->awoken_) Guarded(Where(c, "OnDestroy"), [&] { c->OnDestroy(); });
    c->destroyed_ = true;
    RemoveFromLists(c);
    GameObject* go = c->gameObject_;
    for (auto it = go->components_.begin(); it != go->components_.end(); ++it)
        if (it->get() == c) {
            // Taken out of components_ before it is freed, which happens when keep leaves scope;
            // the object's list then no longer holds it.
            std::unique_ptr<Component> keep = std::move(*it);
            go->components_.erase(it);
            keep->MarkDead();
            return;
        }
}

void Engine::FlushDestroy() {
    if (!timedDestroy_.empty()) {
        double now = clock_.time;
        std::vector<TimedDestroy> keep;
        for (auto& d : timedDestroy_) {
            if (!d.target) continue;
            if (d.due <= now + 1e-6) {
                if (d.isObject)
                    Destroy(static_cast<GameObject*>(d.target.get()));
                else
                    Destroy(static_cast<Component*>(d.target.get()));
            } else {
                keep.push_back(d);
            }
        }
        timedDestroy_.swap(keep);
    }
    // OnDisable and OnDestroy may queue more destruction, which is carried out in further rounds
    // of the same flush.
    while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
        // The queue is moved aside first, so callbacks append to an empty one and not to the
        // vector being walked.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (auto& c : comps)
            if (c) DestroyComponentNow(c.get());
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (auto& o : objs)
            if (o) DestroyImmediate(o.get());
    }
}

// ---- lifecycle ---------------------------------------------------------------------------------

void Engine::OnAttached(Component* c) {
    GameObject* go = c->gameObject_;
    // Components on such objects get their Awake later, from Activate or when the object becomes
    // active.
    if (go->building_ || !go->activeInHierarchy()) return;
    if (!c->awoken_) {
        c->awoken_ = true;
        Guarded(Where(c, "Awake"), [&] { c->Awake(); });
    }
    // Everything is tested again because Awake may have disabled the component, hidden its object,
    // or switched itself off and on and so already run OnEnable.
    if (c->alive() && !c->destroyed_ && c->enabled_ && go->activeInHierarchy() && !c->enabledCalled_) EnableComponent(c);
}

void Engine::RunAwakeEnable(GameObject* go) {
    Ref<GameObject> self(go);
    // Each component gets Awake and then OnEnable before the next one's Awake. The loop goes by
    // index and rereads the size, because an Awake may add components; the flags keep those that
    // OnAttached has handled from running twice.
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->destroyed_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            Guarded(Where(c, "Awake"), [&] { c->Awake(); });
            if (!self || !go->activeInHierarchy()) return;  // Awake hid its own object: no OnEnable
        }
        if (c->enabled_ && !c->enabledCalled_) EnableComponent(c);
        if (!self || !go->activeInHierarchy()) return;
    }
    // Children come after all components of their parent. They are held by Ref since one child's
    // callbacks may destroy another.
    std::vector<Ref<GameObject>> kids;
    for (Transform* t : go->transform_->children_) kids.emplace_back(t->gameObject());
    for (auto& k : kids) {
        if (!self || !go->activeInHierarchy()) return;
        if (k && k->activeSelf_ && !k->building_) RunAwakeEnable(k.get());
    }
}

void Engine::RunDisable(GameObject* go) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->enabledCalled_) DisableComponent(c);
        // Hiding an object ends the routines and delayed calls of its disabled components too,
        // whereas setEnabled(false) alone leaves them running.
        routines_.StopAll(c);
        delayed_.Cancel(c);
    }
    for (Transform* t : std::vector<Transform*>(go->transform_->children_))
        if (t->gameObject()->activeSelf_) RunDisable(t->gameObject());
}

void Engine::OnActiveChanged(GameObject* go, bool wasActive) {
    if (go->building_) return;
    // wasActive is the state in the hierarchy before the change: switching on a child of a hidden
    // parent goes from false to false and runs nothing.
    bool now = go->activeInHierarchy();
    if (wasActive && !now) RunDisable(go);
    if (!wasActive && now) RunAwakeEnable(go);
}

void Engine::OnEnabledChanged(Component* c) {
    GameObject* go = c->gameObject_;
    if (!go || go->building_ || !go->activeInHierarchy() || c->destroyed_) return;
    if (c->enabled_ && !c->enabledCalled_) {
        // Possible when an earlier component's Awake toggles a later one that RunAwakeEnable has
        // yet to reach.
        if (!c->awoken_) {
            c->awoken_ = true;
            Guarded(Where(c, "Awake"), [&] { c->Awake(); });
            if (!go->activeInHierarchy() || !c->enabled_) return;
        }
        EnableComponent(c);
    } else if (!c->enabled_ && c->enabledCalled_) {
        DisableComponent(c);
    }
}

void Engine::EnableComponent(Component* c) {
    // Set before the callback, so that an OnEnable which disables its own component still gets the
    // matching OnDisable.
    c->enabledCalled_ = true;
    AddToLists(c);
    // Start runs once in a component's life; startQueued_ keeps switching off and on before the
    // next RunStarts from queueing it twice.
    if (!c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.emplace_back(c);
    }
    Guarded(Where(c, "OnEnable"), [&] { c->OnEnable(); });
}

void Engine::DisableComponent(Component* c) {
    c->enabledCalled_ = false;
    RemoveFromLists(c);
    Guarded(Where(c, "OnDisable"), [&] { c->OnDisable(); });
}

void Engine::AddToLists(Component* c) {
    for (int l = 0; l < 3; ++l) {
        // A slot of 0 or more means the component is already in this list, so it can't be entered
        // twice.
        if (!(c->callbacks_ & (1u << l)) || c->listSlot_[l] >= 0) continue;
        c->listSlot_[l] = int(lists_[l].size());
        lists_[l].push_back(c);
    }
}

void Engine::RemoveFromLists(Component* c) {
    for (int l = 0; l < 3; ++l) {
        int slot = c->listSlot_[l];
        if (slot < 0) continue;
        // A hole is left instead of erasing: a Dispatch may be walking this list, and the slots
        // stored by later components must stay right. Dispatch closes the holes when it ends.
        lists_[l][size_t(slot)] = nullptr;
        c->listSlot_[l] = -1;
        dirty_[l] = true;
    }
}

size_t Engine::updateListSize() const {
    size_t n = 0;
    for (Component* c : lists_[0]) n += c != nullptr;
    return n;
}

void Engine::Dispatch(int l, void (Component::*fn)(), const char* name) {
    auto& list = lists_[l];
    // Counts nested dispatches of the same list, so that entries are moved by the outermost one
    // alone.
    ++iterating_[l];
    const size_t n = list.size();  // components enabled during the dispatch wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        // Nothing is called before Start has run. FixedUpdate comes before RunStarts in a frame,
        // so a new component gets its first one in a later frame.
        if (!c || !c->started_) continue;
        // Caught here and not through Guarded, so the text from Where is built just when something
        // is thrown, not on each call.
        try {
            (c->*fn)();
        } catch (const std::exception& e) {
            Log::Error(Where(c, name) + ": " + e.what());
        } catch (...) {
            Log::Error(Where(c, name) + ": unknown exception");
        }
    }
    --iterating_[l];
    if (iterating_[l] == 0 && dirty_[l]) {
        // Closes the holes and keeps the order: [A, null, C, null, E] becomes [A, C, E] with slots
        // 0, 1 and 2.
        size_t w = 0;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i]) {
                list[i]->listSlot_[l] = int(w);
                list[w++] = list[i];
            }
        list.resize(w);
        dirty_[l] = false;
    }
}

void Engine::RunStarts() {
    while (!startQueue_.empty()) {
        // Swapped so that a Start which enables further components fills the other vector; those
        // are started in the next round, still before this frame's Update.
        startRun_.swap(startQueue_);
        for (auto& r : startRun_) {
            Component* c = r.get();
            if (!c) continue;
            // Cleared before the checks, so a component disabled before its Start is dropped now
            // and queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || c->destroyed_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            Guarded(Where(c, "Start"), [&] { c->Start(); });
        }
        startRun_.clear();
    }
}

// ---- frame -------------------------------------------------------------------------------------

int Engine::AddHook(FramePhase phase, std::function<void()> fn, int order) {
    auto& v = hooks_[int(phase)];
    Hook h{nextHook_++, order, std::move(fn)};
    // Lower orders run first, and equal orders run as registered: adding order 5 to [0, 5, 9] puts
    // it after the existing 5.
    auto it = std::upper_bound(v.begin(), v.end(), h, [](const Hook& a, const Hook& b) { return a.order < b.order; });
    v.insert(it, std::move(h));
    return h.id;
}

void Engine::RemoveHook(int id) {
    for (auto& v : hooks_)
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->id == id) {
                v.erase(it);
                return;
            }
}

void Engine::RunHooks(FramePhase p) {
    auto& v = hooks_[int(p)];
    if (v.empty()) return;
    // A hook may add or remove hooks, so a copy is walked; one removed during this pass still runs
    // in it.
    std::vector<Hook> copy = v;
    for (auto& h : copy) Guarded("frame hook", h.fn);
}

void Engine::Frame(float dt) {
    // The current engine outside any other engine's frame stays current by itself (a newer one
    // made during the frame becomes current either way): the scope is for nested engines.
    std::optional<CurrentScope> scope;
    if (current_ != this || running_) scope.emplace(this);
    Clock& c = clock_;
    if (dt < 0) dt = 0;
    // The cap keeps a long stall from moving game time by the full gap; realtime below still adds
    // the whole dt.
    float unscaled = std::min(dt, Time::kMaxFrameTime);
    ++c.frames;
    c.unscaledDelta = unscaled;
    c.delta = unscaled * c.scale;
    c.time += c.delta;
    c.unscaledTime += unscaled;
    c.realtime += dt;
    const long frame = c.frames;
    routines_.BeginFrame(frame);

    RunHooks(FramePhase::SceneLoad);
    RunHooks(FramePhase::Input);

    // Fixed steps over scaled time; none while the time scale is 0.
    fixedAccumulator_ += c.delta;
    const double step = c.fixedDelta;
    int steps = 0;
    float frameDelta = c.delta;
    // With a step of 0.02 and 0.05 accumulated, two steps run and 0.01 waits for the next frame.
    // The 1e-7 lets a sum just short of a step through, and a step of 0 runs nothing.
    while (fixedAccumulator_ + 1e-7 >= step && step > 0) {
        if (steps++ >= config_.maxFixedStepsPerFrame) {
            // Spiral-of-death guard: the whole steps left are dropped from the fixed clock too, so
            // fixedTime == time - accumulator still holds (less than one step behind).
            const double dropped = std::floor((fixedAccumulator_ + 1e-7) / step) * step;
            // With a limit of 4 and 0.11 accumulated at a step of 0.02, 0.03 is left after four
            // steps; one whole step is dropped and 0.01 stays.
            fixedAccumulator_ -= dropped;
            c.fixedTime += dropped;
            break;
        }
        fixedAccumulator_ -= step;
        c.inFixed = true;
        // Code inside the step reads the fixed step as its delta; the frame's own value is put
        // back after the physics hooks.
        c.delta = c.fixedDelta;
        c.fixedTime += step;
        Dispatch(1, &Component::FixedUpdate, kListNames[1]);
        routines_.RunFixedStep();
        RunHooks(FramePhase::Physics);
        c.inFixed = false;
        c.delta = frameDelta;
    }
    // The tolerance can take a step that was up to 1e-7 short, leaving a tiny negative remainder.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    RunStarts();
    Dispatch(0, &Component::Update, kListNames[0]);

    // Routines and then delayed calls run after Update and before animation, so LateUpdate sees
    // their results.
    routines_.RunFrame(frame, c.time, c.realtime);
    delayed_.Run(c.time, frame);

    RunHooks(FramePhase::Animation);
    Dispatch(2, &Component::LateUpdate, kListNames[2]);
    RunHooks(FramePhase::Late);
    RunHooks(FramePhase::Render);

    routines_.RunEndOfFrame();
    // Queued objects live through LateUpdate and the render hooks, and are gone when the
    // EndOfFrame hooks run.
    FlushDestroy();
    RunHooks(FramePhase::EndOfFrame);
}

void Engine::BroadcastApplicationPause(bool paused) {
    // Collected before calling, since a callback may create or destroy objects during the walk.
    std::vector<Ref<Component>> targets;
    ForEachObject(
        [&](GameObject* g) {
            for (auto& c : g->components_)
                if (c->enabledCalled_) targets.emplace_back(c.get());
        },
        false);
    for (auto& t : targets)
        if (t) Guarded(Where(t.get(), "OnApplicationPause"), [&] { t->OnApplicationPause(paused); });
}

// ---- searches ----------------------------------------------------------------------------------

void Engine::Walk(GameObject* go, const std::function<void(GameObject*)>& fn, bool includeInactive) const {
    // A skipped object hides its whole subtree. Objects being built are left out even with
    // includeInactive.
    if (go->building_ || (!includeInactive && !go->activeSelf_)) return;
    fn(go);
    // The children are walked in place, so fn must not add or remove any; collect first and act
    // afterwards.
    for (Transform* c : go->transform_->children_) Walk(c->gameObject(), fn, includeInactive);
}

void Engine::ForEachObject(const std::function<void(GameObject*)>& fn, bool includeInactive) const {
    for (auto& s : scenes_)
        for (GameObject* r : std::vector<GameObject*>(s->roots_)) Walk(r, fn, includeInactive);
}

GameObject* Engine::FindWithTag(const std::string& tag) const {
    GameObject* found = nullptr;
    ForEachObject(
        [&](GameObject* g) {
            // The walk can't be stopped early, so the first match is kept, with scenes taken in
            // the order of scenes_.
            if (!found && g->tag_ == tag) found = g;
        },
        false);
    return found;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    ForEachObject(
        [&](GameObject* g) {
            if (g->tag_ == tag) out.push_back(g);
        },
        false);
    return out;
}

GameObject* Engine::Find(const std::string& path) const {
    // "Level/Door/Handle" splits into the root name "Level" and the rest "Door/Handle".
    std::string first = path.substr(0, path.find('/'));
    std::string rest = path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
    for (auto& s : scenes_)
        for (GameObject* r : s->roots_) {
            if (!r->activeSelf_ || r->name_ != first) continue;
            if (rest.empty()) return r;
            // If this root lacks the path, or the object found is inactive, the search goes on to
            // other roots of the same name.
            if (Transform* t = r->transform_->Find(rest))
                if (t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    return nullptr;
}

}  // namespace engine
