#include "engine/animation/Animator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationService.h"
#include "engine/animation/ControllerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistrar.h"

namespace engine {

namespace {

struct PlayingState {
    int state = -1;
    float time = 0;      // seconds, unwrapped (keeps growing across loops)
    float prevTime = 0;  // time before the last advance
    bool fresh = true;   // not yet past its first event window: that window includes its start time
    uint32_t serial = 0;  // tells two plays of the same state apart
};

struct ParamValue {
    float f = 0;
    int i = 0;
    bool b = false;  // Bool value, or Trigger set
    float velocity = 0;  // of the damped float form, per second
};

struct Request {
    enum Kind { None, Play, CrossFade } kind = None;
    int state = -1;
    float duration = 0;
    bool fixedDuration = true;
    float offset = 0;
    bool offsetFixed = false;
    bool keepTime = false;
};

struct StateEvent {
    enum Kind { Enter, Exit } kind;
    int layer;
    PlayingState ps;
};

// A layer's blended output, per controller bone.
struct LayerPose {
    std::vector<Quat> rot;
    std::vector<Vec3> pos;
    std::vector<float> rotW, posW;
    void Resize(size_t n) {
        rot.assign(n, Quat(1, 0, 0, 0));
        pos.assign(n, Vec3(0.0f));
        rotW.assign(n, 0.0f);
        posW.assign(n, 0.0f);
    }
    void Clear() {
        std::fill(rotW.begin(), rotW.end(), 0.0f);
        std::fill(posW.begin(), posW.end(), 0.0f);
    }
};

struct LayerRuntime {
    PlayingState cur, next;
    bool inTransition = false;
    float elapsed = 0, duration = 0;  // seconds of the running transition
    bool frozen = false;              // the transition's source is a pose snapshot (an interrupted transition)
    Vec3 frozenRoot{0.0f};
    float weight = 1;
    Request request;
    LayerPose pose, frozenPose;

    float TransitionWeight() const {
        if (!inTransition) return 0;
        return duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    }
};

std::string PathOf(const Component* c) { return c->gameObject() ? c->gameObject()->transform()->Path() : std::string("?"); }

Transform* FindByName(Transform* root, const std::string& name) {
    for (Transform* ch : root->children()) {
        if (ch->gameObject()->name() == name) return ch;
        if (Transform* t = FindByName(ch, name)) return t;
    }
    return nullptr;
}

std::shared_ptr<StateMachineBehaviour> CloneBehaviour(const std::shared_ptr<StateMachineBehaviour>& proto, bool& unregistered) {
    const TypeInfo* t = TypeRegistry::Get().Find(typeid(*proto));
    if (!t || !t->makeAsset) {
        unregistered = true;
        return proto;  // shared between animators: better than dropping it
    }
    auto made = std::dynamic_pointer_cast<StateMachineBehaviour>(t->makeAsset());
    if (!made) return proto;
    for (const FieldInfo* f : t->AllFields())
        f->type->copy(f->address(static_cast<Object*>(made.get())), f->address(static_cast<Object*>(proto.get())));
    made->setAssetPath(proto->assetPath());
    made->setTypeInfo(t);
    return made;
}

}  // namespace

struct AnimatorRuntime {
    std::shared_ptr<const ControllerData> data;
    std::shared_ptr<AnimatorController> controller;
    std::shared_ptr<AnimatorController> lastController;  // its bone table still serves while the controller is removed
    bool needsReset = false;
    uint32_t generation = 0;
    uint32_t nextSerial = 1;
    std::vector<ParamValue> params;
    std::vector<LayerRuntime> layers;
    std::vector<Ref<Transform>> bones;
    std::vector<Quat> restRot;
    std::vector<Vec3> restPos;
    std::unordered_map<uint64_t, std::pair<Quat, Vec3>> restMemory;  // first seen pose per bone, by instance id
    std::vector<Quat> poseRot;
    std::vector<Vec3> posePos;
    std::vector<std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>>> behaviours;  // [layer][state]
    std::vector<StateEvent> stateEvents;
    Vec3 deltaPosition{0.0f}, velocity{0.0f};
    std::unordered_set<std::string> warned;
    const AnimatorController* invalidReported = nullptr;
    std::array<Ref<Transform>, kHumanBoneCount> human;
    uint64_t humanSource = 0;
    std::unordered_map<uint64_t, std::vector<Ref<Transform>>> clipBones;  // SampleClip bindings by clip id
};

Animator::Animator() : rt_(std::make_unique<AnimatorRuntime>()) {}
Animator::~Animator() = default;

// ---- binding ------------------------------------------------------------------------------------

namespace {

void Warn(AnimatorRuntime& rt, const Animator& a, const std::string& key, const std::string& text) {
    if (rt.warned.insert(key).second) Log::Warning("Animator on '" + PathOf(&a) + "': " + text);
}

PlayingState Fresh(AnimatorRuntime& rt, int state, float time) {
    PlayingState ps;
    ps.state = state;
    ps.time = ps.prevTime = time;
    ps.fresh = true;
    ps.serial = rt.nextSerial++;
    return ps;
}

void ResetStates(AnimatorRuntime& rt) {
    rt.stateEvents.clear();
    rt.deltaPosition = rt.velocity = Vec3(0.0f);
    if (!rt.data) {
        rt.params.clear();
        rt.layers.clear();
        return;
    }
    const ControllerData& d = *rt.data;
    rt.params.assign(d.params.size(), ParamValue{});
    for (size_t i = 0; i < d.params.size(); ++i) {
        rt.params[i].f = d.params[i].defaultFloat;
        rt.params[i].i = d.params[i].defaultInt;
        rt.params[i].b = d.params[i].type == ParamType::Bool && d.params[i].defaultBool;
    }
    rt.layers.assign(d.layers.size(), LayerRuntime{});
    for (size_t li = 0; li < d.layers.size(); ++li) {
        LayerRuntime& L = rt.layers[li];
        L.weight = d.layers[li].weight;
        L.pose.Resize(d.bones.size());
        L.frozenPose.Resize(d.bones.size());
        L.cur = Fresh(rt, d.layers[li].defaultState, 0);
        rt.stateEvents.push_back({StateEvent::Enter, int(li), L.cur});
    }
}

}  // namespace

AnimatorRuntime& Animator::Bound() const {
    AnimatorRuntime& rt = *rt_;
    AnimatorController* c = controller.get();
    std::shared_ptr<const ControllerData> d = c ? c->data() : nullptr;
    if (c && !d && rt.invalidReported != c) {
        rt.invalidReported = c;
        Log::Error("Animator on '" + PathOf(this) + "': controller '" + c->assetPath() + "' is invalid: " + c->error());
    }
    if (d == rt.data && controller == rt.controller) {
        if (rt.needsReset) {
            rt.needsReset = false;
            ResetStates(rt);
        }
        return rt;
    }
    ++rt.generation;
    rt.needsReset = false;
    rt.controller = controller;
    if (controller) rt.lastController = controller;
    rt.data = d;
    rt.bones.clear();
    rt.behaviours.clear();
    if (d) {
        Transform* root = transform();
        std::string missing;
        rt.bones.resize(d->bones.size());
        rt.restRot.resize(d->bones.size());
        rt.restPos.resize(d->bones.size());
        for (size_t b = 0; b < d->bones.size(); ++b) {
            const std::string& path = d->bones[b];
            Transform* t = path.empty() ? root : (root ? root->Find(path) : nullptr);
            rt.bones[b] = t;
            if (!t) {
                missing += (missing.empty() ? "'" : ", '") + path + "'";
                continue;
            }
            auto [it, added] = rt.restMemory.emplace(t->instanceId(), std::make_pair(t->localRotation(), t->localPosition()));
            rt.restRot[b] = it->second.first;
            rt.restPos[b] = it->second.second;
        }
        if (!missing.empty())
            Warn(rt, *this, "bones:" + c->assetPath(), "bones of controller '" + c->assetPath() + "' not found: " + missing);
        rt.poseRot.resize(d->bones.size());
        rt.posePos.resize(d->bones.size());
        bool unregistered = false;
        rt.behaviours.resize(d->layers.size());
        for (size_t li = 0; li < d->layers.size(); ++li) {
            rt.behaviours[li].resize(d->layers[li].states.size());
            for (size_t si = 0; si < d->layers[li].states.size(); ++si)
                for (auto& proto : d->layers[li].states[si].behaviours)
                    rt.behaviours[li][si].push_back(CloneBehaviour(proto, unregistered));
        }
        if (unregistered)
            Warn(rt, *this, "behaviours", "controller '" + c->assetPath() +
                                              "' has state behaviours of unregistered types; they are shared, not copied");
    }
    ResetStates(rt);
    return rt;
}

void Animator::Rebind() {
    rt_->data.reset();
    rt_->controller.reset();
    rt_->clipBones.clear();
    rt_->human = {};
    rt_->humanSource = 0;
    Bound();
}

void Animator::OnEnable() {
    if (AnimationService* s = AnimationService::Current())
        s->Add(this);
    else
        Warn(*rt_, *this, "install", "animation is not installed in this engine (InstallAnimation); it will not play");
}

void Animator::OnDisable() {
    if (AnimationService* s = AnimationService::Current()) s->Remove(this);
    if (!keepStateOnDisable) rt_->needsReset = true;
}

// ---- parameters ---------------------------------------------------------------------------------

namespace {

ParamValue* FindParam(AnimatorRuntime& rt, const Animator& a, const std::string& name, ParamType want) {
    if (!rt.data) {
        if (!rt.lastController) Warn(rt, a, "nocontroller", "has no controller; parameter '" + name + "' is ignored");
        return nullptr;
    }
    int i = rt.data->FindParam(name);
    if (i < 0) {
        Warn(rt, a, "param:" + name, "parameter '" + name + "' does not exist");
        return nullptr;
    }
    ParamType t = rt.data->params[size_t(i)].type;
    if (t != want) {
        Warn(rt, a, "type:" + name, "parameter '" + name + "' is a " + ParamTypeName(t) + ", not a " + ParamTypeName(want));
        return nullptr;
    }
    return &rt.params[size_t(i)];
}

}  // namespace

void Animator::SetFloat(const std::string& name, float value) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Float)) {
        p->f = value;
        p->velocity = 0;
    }
}

void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    ParamValue* p = FindParam(Bound(), *this, name, ParamType::Float);
    if (!p) return;
    if (dampTime <= 0) {
        p->f = value;
        p->velocity = 0;
        return;
    }
    if (deltaTime <= 0) return;
    // Exact step of a critically damped spring (omega = 2 / dampTime): the same curve at any frame rate.
    const float omega = 2.0f / dampTime;
    const float x0 = p->f - value;
    const float k = (p->velocity + omega * x0) * deltaTime;
    const float e = std::exp(-omega * deltaTime);
    p->f = value + (x0 + k) * e;
    p->velocity = (p->velocity - omega * k) * e;
}

float Animator::GetFloat(const std::string& name) const {
    const ParamValue* p = FindParam(Bound(), *this, name, ParamType::Float);
    return p ? p->f : 0.0f;
}

void Animator::SetInteger(const std::string& name, int value) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Int)) p->i = value;
}

int Animator::GetInteger(const std::string& name) const {
    const ParamValue* p = FindParam(Bound(), *this, name, ParamType::Int);
    return p ? p->i : 0;
}

void Animator::SetBool(const std::string& name, bool value) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Bool)) p->b = value;
}

bool Animator::GetBool(const std::string& name) const {
    const ParamValue* p = FindParam(Bound(), *this, name, ParamType::Bool);
    return p && p->b;
}

void Animator::SetTrigger(const std::string& name) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Trigger)) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
    if (ParamValue* p = FindParam(Bound(), *this, name, ParamType::Trigger)) p->b = false;
}

bool Animator::HasParameter(const std::string& name) const {
    auto& rt = Bound();
    return rt.data && rt.data->FindParam(name) >= 0;
}

// ---- states -------------------------------------------------------------------------------------

namespace {

// Finds a state by name; layer -1 = the first layer that has it.
bool FindState(const ControllerData& d, const std::string& name, int layer, int& outLayer, int& outState) {
    for (size_t li = 0; li < d.layers.size(); ++li) {
        if (layer >= 0 && int(li) != layer) continue;
        auto it = d.layers[li].stateIndex.find(name);
        if (it != d.layers[li].stateIndex.end()) {
            outLayer = int(li);
            outState = it->second;
            return true;
        }
    }
    return false;
}

bool LocateRequest(AnimatorRuntime& rt, const Animator& a, const std::string& state, int layer, const char* what, int& li,
                   int& si) {
    if (!rt.data) {
        if (!rt.lastController) Warn(rt, a, "nocontroller", std::string("has no controller; ") + what + " of '" + state + "' is ignored");
        return false;
    }
    if (layer >= int(rt.data->layers.size()) || layer < -1) {
        Log::Warning("Animator on '" + PathOf(&a) + "': layer " + std::to_string(layer) + " does not exist; " + what + " of '" +
                     state + "' ignored");
        return false;
    }
    if (!FindState(*rt.data, state, layer, li, si)) {
        Log::Warning("Animator on '" + PathOf(&a) + "': state '" + state + "' could not be found; " + what + " ignored");
        return false;
    }
    return true;
}

float EffectiveSpeed(const AnimatorRuntime& rt, const StateData& s) {
    float v = s.speed;
    if (s.speedParam >= 0) v *= rt.params[size_t(s.speedParam)].f;
    return v;
}

AnimatorStateInfo Info(const AnimatorRuntime& rt, int layer, const PlayingState& ps) {
    AnimatorStateInfo info;
    if (!rt.data || ps.state < 0) return info;
    const StateData& s = rt.data->layers[size_t(layer)].states[size_t(ps.state)];
    info.valid = true;
    info.name = s.name;
    info.tag = s.tag;
    info.layer = layer;
    info.length = s.length;
    info.normalizedTime = ps.time / s.length;
    info.speed = EffectiveSpeed(rt, s);
    info.loop = s.loop;
    return info;
}

}  // namespace

void Animator::Play(const std::string& state, int layer, float normalizedTime) {
    auto& rt = Bound();
    int li, si;
    if (!LocateRequest(rt, *this, state, layer, "play", li, si)) return;
    Request& r = rt.layers[size_t(li)].request;
    r = Request{};
    r.kind = Request::Play;
    r.state = si;
    r.keepTime = std::isinf(normalizedTime) && normalizedTime < 0;
    r.offset = r.keepTime ? 0 : normalizedTime;
}

void Animator::CrossFade(const std::string& state, float normalizedDuration, int layer, float normalizedOffset) {
    QueueCrossFade(state, normalizedDuration, layer, normalizedOffset, false);
}

void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer, float offsetSeconds) {
    QueueCrossFade(state, seconds, layer, offsetSeconds, true);
}

void Animator::QueueCrossFade(const std::string& state, float duration, int layer, float offset, bool fixed) {
    auto& rt = Bound();
    int li, si;
    if (!LocateRequest(rt, *this, state, layer, "cross-fade", li, si)) return;
    Request& r = rt.layers[size_t(li)].request;
    r = Request{};
    r.kind = Request::CrossFade;
    r.state = si;
    r.duration = std::max(0.0f, duration);
    r.fixedDuration = fixed;
    r.offset = std::isfinite(offset) ? offset : 0;
    r.offsetFixed = fixed;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    auto& rt = Bound();
    if (layer < 0 || layer >= int(rt.layers.size())) return {};
    return Info(rt, layer, rt.layers[size_t(layer)].cur);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    auto& rt = Bound();
    if (layer < 0 || layer >= int(rt.layers.size()) || !rt.layers[size_t(layer)].inTransition) return {};
    return Info(rt, layer, rt.layers[size_t(layer)].next);
}

bool Animator::IsInTransition(int layer) const {
    auto& rt = Bound();
    return layer >= 0 && layer < int(rt.layers.size()) && rt.layers[size_t(layer)].inTransition;
}

bool Animator::HasState(int layer, const std::string& state) const {
    auto& rt = Bound();
    int li, si;
    return rt.data && FindState(*rt.data, state, layer, li, si);
}

int Animator::layerCount() const { return int(Bound().layers.size()); }

std::string Animator::GetLayerName(int layer) const {
    auto& rt = Bound();
    if (!rt.data || layer < 0 || layer >= int(rt.data->layers.size())) return {};
    return rt.data->layers[size_t(layer)].name;
}

int Animator::GetLayerIndex(const std::string& name) const {
    auto& rt = Bound();
    if (!rt.data) return -1;
    for (size_t i = 0; i < rt.data->layers.size(); ++i)
        if (rt.data->layers[i].name == name) return int(i);
    return -1;
}

float Animator::GetLayerWeight(int layer) const {
    auto& rt = Bound();
    if (layer < 0 || layer >= int(rt.layers.size())) return 0;
    return layer == 0 ? 1.0f : rt.layers[size_t(layer)].weight;
}

void Animator::SetLayerWeight(int layer, float weight) {
    auto& rt = Bound();
    if (layer < 0 || layer >= int(rt.layers.size())) {
        Warn(rt, *this, "layer:" + std::to_string(layer), "layer " + std::to_string(layer) + " does not exist");
        return;
    }
    rt.layers[size_t(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
}

Vec3 Animator::deltaPosition() const { return rt_->deltaPosition; }
Vec3 Animator::velocity() const { return rt_->velocity; }

std::vector<StateMachineBehaviour*> Animator::Behaviours() const {
    std::vector<StateMachineBehaviour*> out;
    for (auto& layer : Bound().behaviours)
        for (auto& state : layer)
            for (auto& b : state) out.push_back(b.get());
    return out;
}

// ---- humanoid bones -----------------------------------------------------------------------------

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    int i = int(bone);
    if (i < 0 || i >= kHumanBoneCount || !transform()) return nullptr;
    AnimatorRuntime& rt = *rt_;
    const AnimatorController* table = controller ? controller.get() : rt.lastController.get();
    uint64_t source = avatar ? avatar->instanceId() : (table ? table->instanceId() : 0);
    if (source != rt.humanSource) {
        rt.human = {};
        rt.humanSource = source;
    }
    if (Transform* t = rt.human[size_t(i)].get()) return t;
    const std::string* path = nullptr;
    if (avatar)
        path = avatar->PathOf(bone);
    else if (table)
        for (auto& m : table->humanBones)
            if (m.bone == bone) path = &m.path;
    Transform* t = path ? transform()->Find(*path) : FindByName(transform(), HumanBoneName(bone));
    if (!t && path)
        Warn(rt, *this, std::string("human:") + HumanBoneName(bone),
             std::string("human bone ") + HumanBoneName(bone) + " maps to '" + *path + "', which does not exist");
    rt.human[size_t(i)] = t;
    return t;
}

// ---- evaluation ---------------------------------------------------------------------------------

namespace {

struct Evaluator {
    Animator& a;
    AnimatorRuntime& rt;
    const ControllerData& d;
    float dt;  // seconds of animation time (frame time x speed)

    const StateData& State(size_t li, const PlayingState& ps) const { return d.layers[li].states[size_t(ps.state)]; }

    void Advance(size_t li, PlayingState& ps) {
        ps.prevTime = ps.time;
        ps.time += dt * EffectiveSpeed(rt, State(li, ps));
    }

    void Queue(StateEvent::Kind k, size_t li, const PlayingState& ps) { rt.stateEvents.push_back({k, int(li), ps}); }

    void Complete(size_t li) {
        LayerRuntime& L = rt.layers[li];
        Queue(StateEvent::Exit, li, L.cur);
        L.cur = L.next;
        L.next = PlayingState{};
        L.inTransition = false;
        L.frozen = false;
        L.elapsed = L.duration = 0;
    }

    Vec3 RootVelocity(size_t li, const PlayingState& ps) const {
        const StateData& s = State(li, ps);
        Vec3 v = s.rootMotion * EffectiveSpeed(rt, s);
        if (s.rootMotionParam >= 0) v *= rt.params[size_t(s.rootMotionParam)].f;
        return v * a.speed;
    }

    Vec3 LayerRootVelocity(size_t li) const {
        const LayerRuntime& L = rt.layers[li];
        if (!L.inTransition) return RootVelocity(li, L.cur);
        float w = L.TransitionWeight();
        Vec3 src = L.frozen ? L.frozenRoot : RootVelocity(li, L.cur);
        return src * (1 - w) + RootVelocity(li, L.next) * w;
    }

    void StartTransition(size_t li, int to, float seconds, float offsetSeconds) {
        LayerRuntime& L = rt.layers[li];
        L.next = Fresh(rt, to, offsetSeconds);
        Queue(StateEvent::Enter, li, L.next);
        L.inTransition = true;
        L.elapsed = 0;
        L.duration = seconds;
        if (seconds <= 0) Complete(li);
    }

    void ApplyRequest(size_t li, const Request& r) {
        LayerRuntime& L = rt.layers[li];
        const LayerData& LD = d.layers[li];
        const float targetLength = LD.states[size_t(r.state)].length;
        if (r.kind == Request::Play) {
            if (r.keepTime && L.cur.state == r.state) {  // already playing: go on from where it is
                if (L.inTransition) Queue(StateEvent::Exit, li, L.next);
            } else if (r.keepTime && L.inTransition && L.next.state == r.state) {
                Queue(StateEvent::Exit, li, L.cur);
                L.cur = L.next;
            } else {
                Queue(StateEvent::Exit, li, L.cur);
                if (L.inTransition) Queue(StateEvent::Exit, li, L.next);
                L.cur = Fresh(rt, r.state, r.keepTime ? 0 : r.offset * targetLength);
                Queue(StateEvent::Enter, li, L.cur);
            }
            L.next = PlayingState{};
            L.inTransition = L.frozen = false;
            return;
        }
        // Cross-fade: a fade already heading for that state goes on undisturbed.
        if (L.inTransition && L.next.state == r.state) return;
        float seconds = r.fixedDuration ? r.duration : r.duration * State(li, L.cur).length;
        float offset = r.offsetFixed ? r.offset : r.offset * targetLength;
        if (L.inTransition) {
            // Interrupted: fade from the pose shown now, and the fade's destination becomes current.
            L.frozenPose = L.pose;
            L.frozenRoot = li == 0 ? LayerRootVelocity(li) : Vec3(0.0f);
            Queue(StateEvent::Exit, li, L.cur);
            L.cur = L.next;
            L.frozen = true;
        } else {
            L.frozen = false;
        }
        StartTransition(li, r.state, seconds, offset);
    }

    bool ExitReached(size_t li, const PlayingState& ps, float exitTime) const {
        const StateData& s = State(li, ps);
        float n0 = ps.prevTime / s.length, n1 = ps.time / s.length;
        if (s.loop && exitTime < 1) return std::floor(n1 - exitTime) > std::floor(n0 - exitTime) || (ps.fresh && n0 == exitTime);
        return n1 >= exitTime;
    }

    bool ConditionsHold(const TransitionData& t) const {
        for (const ConditionData& c : t.conditions) {
            const ParamValue& p = rt.params[size_t(c.param)];
            bool isInt = d.params[size_t(c.param)].type == ParamType::Int;
            float v = isInt ? float(p.i) : p.f;
            bool ok = false;
            switch (c.mode) {
                case ConditionMode::If: ok = p.b; break;
                case ConditionMode::IfNot: ok = !p.b; break;
                case ConditionMode::Greater: ok = v > c.threshold; break;
                case ConditionMode::Less: ok = v < c.threshold; break;
                case ConditionMode::Equals: ok = p.i == int(std::lround(c.threshold)); break;
                case ConditionMode::NotEqual: ok = p.i != int(std::lround(c.threshold)); break;
            }
            if (!ok) return false;
        }
        return true;
    }

    void Take(size_t li, const TransitionData& t) {
        for (const ConditionData& c : t.conditions)
            if (d.params[size_t(c.param)].type == ParamType::Trigger) rt.params[size_t(c.param)].b = false;
        LayerRuntime& L = rt.layers[li];
        float seconds = t.fixedDuration ? t.duration : t.duration * State(li, L.cur).length;
        StartTransition(li, t.to, seconds, t.offset * d.layers[li].states[size_t(t.to)].length);
    }

    void CheckTransitions(size_t li) {
        LayerRuntime& L = rt.layers[li];
        const LayerData& LD = d.layers[li];
        for (int ti : LD.anyState) {
            const TransitionData& t = LD.transitions[size_t(ti)];
            if (!t.canTransitionToSelf && t.to == L.cur.state) continue;
            if (ConditionsHold(t)) return Take(li, t);
        }
        for (int ti : LD.states[size_t(L.cur.state)].transitions) {
            const TransitionData& t = LD.transitions[size_t(ti)];
            if (t.hasExitTime && !ExitReached(li, L.cur, t.exitTime)) continue;
            if (ConditionsHold(t)) return Take(li, t);
        }
    }

    void UpdateLayer(size_t li) {
        LayerRuntime& L = rt.layers[li];
        if (L.request.kind != Request::None) {
            Request r = L.request;
            L.request = Request{};
            ApplyRequest(li, r);
        }
        Advance(li, L.cur);
        if (L.inTransition) {
            Advance(li, L.next);
            L.elapsed += std::fabs(dt);
            if (L.elapsed >= L.duration) Complete(li);
        }
        if (!L.inTransition) CheckTransitions(li);
    }

    // Adds a state's clip sample at its time to the layer pose, with weight w.
    void Accumulate(LayerPose& out, size_t li, const PlayingState& ps, float w, bool additive) {
        if (w <= 0) return;
        const StateData& s = State(li, ps);
        if (!s.clip) return;
        float t = s.loop ? math::Repeat(ps.time, s.length) : std::clamp(ps.time, 0.0f, s.length);
        for (const CurveBinding& cb : s.curves) {
            size_t b = size_t(cb.bone);
            if (!cb.curve->rotations.empty()) {
                Quat q = AnimationClip::Sample(cb.curve->rotations, t);
                if (additive) q = glm::inverse(cb.rotationRef) * q;
                float& have = out.rotW[b];
                out.rot[b] = have <= 0 ? q : glm::slerp(out.rot[b], q, w / (have + w));
                have += w;
            }
            if (!cb.curve->positions.empty()) {
                Vec3 p = AnimationClip::Sample(cb.curve->positions, t);
                if (additive) p -= cb.positionRef;
                float& have = out.posW[b];
                out.pos[b] = have <= 0 ? p : out.pos[b] + (p - out.pos[b]) * (w / (have + w));
                have += w;
            }
        }
    }

    void Pose() {
        const size_t nb = d.bones.size();
        if (nb == 0) return;
        for (size_t b = 0; b < nb; ++b) {
            rt.poseRot[b] = rt.restRot[b];
            rt.posePos[b] = rt.restPos[b];
        }
        for (size_t li = 0; li < d.layers.size(); ++li) {
            LayerRuntime& L = rt.layers[li];
            const LayerData& LD = d.layers[li];
            L.pose.Clear();
            float w = L.TransitionWeight();
            if (L.frozen) {
                for (size_t b = 0; b < nb; ++b) {
                    L.pose.rot[b] = L.frozenPose.rot[b];
                    L.pose.pos[b] = L.frozenPose.pos[b];
                    L.pose.rotW[b] = L.frozenPose.rotW[b] * (1 - w);
                    L.pose.posW[b] = L.frozenPose.posW[b] * (1 - w);
                }
            } else {
                Accumulate(L.pose, li, L.cur, L.inTransition ? 1 - w : 1, LD.additive);
            }
            if (L.inTransition) Accumulate(L.pose, li, L.next, w, LD.additive);
            float lw = li == 0 ? 1.0f : L.weight;
            if (lw <= 0) continue;
            for (size_t b = 0; b < nb; ++b) {
                if (!LD.mask.empty() && !LD.mask[b]) continue;
                if (float rw = L.pose.rotW[b]; rw > 0) {
                    float eff = lw * std::min(rw, 1.0f);
                    if (LD.additive)
                        rt.poseRot[b] = rt.poseRot[b] * (eff >= 1 ? L.pose.rot[b] : glm::slerp(Quat(1, 0, 0, 0), L.pose.rot[b], eff));
                    else
                        rt.poseRot[b] = eff >= 1 ? L.pose.rot[b] : glm::slerp(rt.poseRot[b], L.pose.rot[b], eff);
                }
                if (float pw = L.pose.posW[b]; pw > 0) {
                    float eff = lw * std::min(pw, 1.0f);
                    if (LD.additive)
                        rt.posePos[b] += L.pose.pos[b] * eff;
                    else
                        rt.posePos[b] += (L.pose.pos[b] - rt.posePos[b]) * eff;
                }
            }
        }
        for (size_t b = 0; b < nb; ++b) {
            Transform* t = rt.bones[b].get();
            if (!t) continue;
            if (d.boneHasRotation[b]) t->setLocalRotation(rt.poseRot[b]);
            if (d.boneHasPosition[b]) t->setLocalPosition(rt.posePos[b]);
        }
    }

    struct Fired {
        float at;
        const AnimationEvent* event;
        std::shared_ptr<AnimationClip> clip;
    };

    // Events whose time the state passed in its last advance (its first window includes its start).
    void Collect(size_t li, PlayingState& ps, float weight, std::vector<Fired>& out) {
        bool fresh = ps.fresh;
        ps.fresh = false;
        if (weight <= 0 || ps.state < 0) return;
        const StateData& s = State(li, ps);
        if (!s.clip || s.clip->events.empty()) return;
        float a0 = ps.prevTime, a1 = ps.time;
        if (a1 < a0) return;  // played backwards: no events
        auto hit = [&](float t) { return (t > a0 || (fresh && t >= a0)) && t <= a1; };
        size_t first = out.size();
        if (s.loop) {
            const float len = s.length;
            long k0 = long(std::floor(a0 / len)), k1 = long(std::floor(a1 / len));
            k0 = std::max(k0, k1 - 3);  // a huge step fires a few cycles' events, not thousands
            for (long k = k0; k <= k1; ++k)
                for (const AnimationEvent& e : s.clip->events)
                    if (float t = float(k) * len + e.time; hit(t)) out.push_back({t, &e, s.clip});
        } else {
            for (const AnimationEvent& e : s.clip->events)
                if (hit(e.time)) out.push_back({e.time, &e, s.clip});
        }
        std::stable_sort(out.begin() + long(first), out.end(), [](const Fired& x, const Fired& y) { return x.at < y.at; });
    }
};

const MethodInfo* ChooseOverload(const std::vector<const MethodInfo*>& ms, const AnimationEvent& e) {
    auto find = [&](std::initializer_list<ArgKind> kinds) -> const MethodInfo* {
        for (ArgKind k : kinds)
            for (const MethodInfo* m : ms)
                if (m->arg == k) return m;
        return nullptr;
    };
    const MethodInfo* m = nullptr;
    if (!e.stringParameter.empty()) m = find({ArgKind::String});
    if (!m && e.floatParameter != 0) m = find({ArgKind::Float});
    if (!m && e.intParameter != 0) m = find({ArgKind::Int, ArgKind::Bool, ArgKind::Enum});
    if (!m) m = find({ArgKind::None, ArgKind::String, ArgKind::Float, ArgKind::Int, ArgKind::Bool, ArgKind::Enum});
    return m ? m : ms.front();
}

Value ArgumentFor(const MethodInfo& m, const AnimationEvent& e) {
    switch (m.arg) {
        case ArgKind::None: return Value::None();
        case ArgKind::Bool: return Value::Bool(e.intParameter != 0);
        case ArgKind::Int:
        case ArgKind::Enum: return Value::Int(e.intParameter);
        case ArgKind::Float: return Value::Float(e.floatParameter);
        case ArgKind::String: return Value::String(e.stringParameter);
        case ArgKind::Object: return Value::ObjectRef(nullptr);
        case ArgKind::Asset: {
            Value v;
            v.kind = ArgKind::Asset;
            return v;
        }
    }
    return Value::None();
}

}  // namespace

void Animator::Evaluate(float deltaTime) {
    Ref<Animator> self(this);
    AnimatorRuntime& rt = Bound();
    rt.deltaPosition = rt.velocity = Vec3(0.0f);
    if (!rt.data) return;
    std::shared_ptr<const ControllerData> hold = rt.data;  // callbacks may swap the controller
    const uint32_t gen = rt.generation;
    auto stillOurs = [&] { return self && rt.generation == gen; };
    Evaluator ev{*this, rt, *hold, deltaTime * speed};
    const size_t layerCount = hold->layers.size();

    for (size_t li = 0; li < layerCount; ++li) ev.UpdateLayer(li);

    // State behaviours: exits and enters in the order they happened, then updates of what plays on.
    std::vector<StateEvent> events = std::move(rt.stateEvents);
    rt.stateEvents.clear();
    std::unordered_set<uint32_t> entered;
    auto callAll = [&](int li, const PlayingState& ps, void (StateMachineBehaviour::*fn)(Animator&, const AnimatorStateInfo&, int),
                       const char* name) {
        auto list = rt.behaviours[size_t(li)][size_t(ps.state)];  // copy: a callback may rebind
        if (list.empty()) return true;
        // A state still playing reports this frame's time; an exited one its time when it left.
        const LayerRuntime& L = rt.layers[size_t(li)];
        const PlayingState& live = L.cur.serial == ps.serial ? L.cur : (L.inTransition && L.next.serial == ps.serial ? L.next : ps);
        AnimatorStateInfo info = Info(rt, li, live);
        for (auto& b : list) {
            Guarded(std::string(name) + " of a state behaviour on '" + PathOf(this) + "'", [&] { ((*b).*fn)(*this, info, li); });
            if (!stillOurs()) return false;
        }
        return true;
    };
    for (const StateEvent& e : events) {
        if (e.kind == StateEvent::Enter) entered.insert(e.ps.serial);
        bool ok = e.kind == StateEvent::Enter ? callAll(e.layer, e.ps, &StateMachineBehaviour::OnStateEnter, "OnStateEnter")
                                              : callAll(e.layer, e.ps, &StateMachineBehaviour::OnStateExit, "OnStateExit");
        if (!ok) return;
    }
    for (size_t li = 0; li < layerCount; ++li) {
        const LayerRuntime& L = rt.layers[li];
        PlayingState playing[2] = {L.cur, L.next};
        for (int k = 0; k < (L.inTransition ? 2 : 1); ++k)
            if (!entered.count(playing[k].serial) &&
                !callAll(int(li), playing[k], &StateMachineBehaviour::OnStateUpdate, "OnStateUpdate"))
                return;
    }

    ev.Pose();

    // Animation events, collected first: a receiver may change this animator.
    std::vector<Evaluator::Fired> fired;
    for (size_t li = 0; li < layerCount; ++li) {
        LayerRuntime& L = rt.layers[li];
        float lw = li == 0 ? 1.0f : L.weight;
        float w = L.TransitionWeight();
        ev.Collect(li, L.cur, L.frozen ? 0.0f : lw * (L.inTransition ? 1 - w : 1), fired);
        if (L.inTransition) ev.Collect(li, L.next, lw * w, fired);
    }
    for (const auto& f : fired) {
        const AnimationEvent& e = *f.event;
        std::vector<Ref<Component>> targets;
        for (auto& c : gameObject()->components()) targets.emplace_back(c.get());
        bool received = false;
        for (auto& r : targets) {
            Component* c = r.get();
            if (!c || !c->typeInfo()) continue;
            auto methods = c->typeInfo()->FindMethods(e.functionName);
            if (methods.empty()) continue;
            received = true;
            const MethodInfo* m = ChooseOverload(methods, e);
            Value arg = ArgumentFor(*m, e);
            Guarded("animation event " + e.functionName + " of " + c->TypeName() + " on '" + PathOf(this) + "'",
                    [&] { m->call(static_cast<Object*>(c), arg); });
            if (!stillOurs()) return;
        }
        if (!received)
            Warn(rt, *this, "event:" + e.functionName,
                 "animation event '" + e.functionName + "' of clip '" + f.clip->assetPath() + "' has no receiver");
    }

    // Root motion of the first layer, in the character's frame.
    if (deltaTime > 0 && layerCount > 0) {
        rt.velocity = transform()->rotation() * ev.LayerRootVelocity(0);
        rt.deltaPosition = rt.velocity * deltaTime;
    }
    std::vector<Ref<Component>> movers;
    bool handled = false;
    for (auto& c : gameObject()->components())
        if (c.get() != this && c->alive() && c->HandlesAnimatorMove()) {
            handled = true;
            if (c->isActiveAndEnabled()) movers.emplace_back(c.get());
        }
    if (handled) {
        for (auto& m : movers) {
            if (!m) continue;
            Guarded("OnAnimatorMove of " + m->TypeName() + " on '" + PathOf(this) + "'", [&] { m->OnAnimatorMove(); });
            if (!stillOurs()) return;
        }
    } else if (applyRootMotion && rt.deltaPosition != Vec3(0.0f)) {
        transform()->setPosition(transform()->position() + rt.deltaPosition);
    }
    for (size_t li = 0; li < layerCount; ++li) {
        const LayerRuntime& L = rt.layers[li];
        PlayingState playing[2] = {L.cur, L.next};
        for (int k = 0; k < (L.inTransition ? 2 : 1); ++k)
            if (!callAll(int(li), playing[k], &StateMachineBehaviour::OnStateMove, "OnStateMove")) return;
    }
}

void Animator::SampleClip(const AnimationClip& clip, float time, float weight) {
    if (!transform() || weight <= 0) return;
    auto& bones = rt_->clipBones[clip.instanceId()];
    if (bones.size() != clip.curves.size()) {
        bones.clear();
        std::string missing;
        for (const BoneCurve& c : clip.curves) {
            Transform* t = c.bone.empty() ? transform() : transform()->Find(c.bone);
            if (!t) missing += (missing.empty() ? "'" : ", '") + c.bone + "'";
            bones.emplace_back(t);
        }
        if (!missing.empty())
            Warn(*rt_, *this, "clipbones:" + clip.assetPath(), "bones of clip '" + clip.assetPath() + "' not found: " + missing);
    }
    float t = std::clamp(time, 0.0f, clip.duration());
    float w = std::min(weight, 1.0f);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        Transform* bone = bones[i].get();
        if (!bone) continue;
        const BoneCurve& c = clip.curves[i];
        if (!c.rotations.empty()) bone->setLocalRotation(glm::slerp(bone->localRotation(), AnimationClip::Sample(c.rotations, t), w));
        if (!c.positions.empty()) {
            Vec3 p = bone->localPosition();
            bone->setLocalPosition(p + (AnimationClip::Sample(c.positions, t) - p) * w);
        }
    }
}

namespace {
const TypeRegistrar registrar(kAnimationTypes, "Animator", [](TypeRegistry& r) {
    r.Component<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Field("avatar", &Animator::avatar)
        .Field("applyRootMotion", &Animator::applyRootMotion)
        .Field("speed", &Animator::speed)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Method("SetTrigger", &Animator::SetTrigger)
        .Method("ResetTrigger", &Animator::ResetTrigger)
        .Call<std::string>("Play", std::function<void(Animator&, std::string)>([](Animator& a, std::string s) { a.Play(s); }))
        .Method("Rebind", &Animator::Rebind);
});
}  // namespace

}  // namespace engine
