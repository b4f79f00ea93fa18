// The Animator's binding to its controller and bones. Parameters, states and evaluation are in
// AnimatorParameters.cpp, AnimatorStates.cpp and AnimatorEvaluation.cpp.
#include "engine/animation/Animator.h"

#include "engine/animation/AnimationModule.h"
#include "engine/animation/AnimationService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/TypeRegistrar.h"
#include "internal/AnimatorRuntime.h"

namespace engine {

using namespace animation_detail;

namespace animation_detail {

std::string PathOf(const Component* c) { return c->gameObject() ? c->gameObject()->transform()->Path() : std::string("?"); }

// insert reports true just the first time a key is seen, so each key warns once per animator.
// Rebind does not clear the set.
void Warn(AnimatorRuntime& rt, const Animator& a, const std::string& key, const std::string& text) {
    if (rt.warned.insert(key).second) Log::Warning("Animator on '" + PathOf(&a) + "': " + text);
}

}  // namespace animation_detail

namespace {

// Depth first, and root itself is not tested. A match deep below an earlier child wins over a
// later direct child of the same name.
Transform* FindByName(Transform* root, const std::string& name) {
    for (Transform* ch : root->children()) {
        if (ch->gameObject()->name() == name) return ch;
        if (Transform* t = FindByName(ch, name)) return t;
    }
    return nullptr;
}

// Gives this animator its own behaviour object, so that state kept in it is not shared with other
// animators using the controller. Without a registered type that can make an instance, the shared
// prototype is returned and the flag set for the caller's warning.
std::shared_ptr<StateMachineBehaviour> CloneBehaviour(const std::shared_ptr<StateMachineBehaviour>& proto, bool& unregistered) {
    const TypeInfo* t = TypeRegistry::Get().Find(typeid(*proto));
    if (!t || !t->makeAsset) {
        unregistered = true;
        return proto;  // shared between animators: better than dropping it
    }
    auto made = std::dynamic_pointer_cast<StateMachineBehaviour>(t->makeAsset());
    if (!made) return proto;
    // Just the reflected fields are carried over; a member that is not registered keeps the value
    // makeAsset gave it.
    for (const FieldInfo* f : t->AllFields())
        f->type->copy(f->address(static_cast<Object*>(made.get())), f->address(static_cast<Object*>(proto.get())));
    made->setAssetPath(proto->assetPath());
    made->setTypeInfo(t);
    return made;
}

// Puts parameters and layers back to the controller's defaults, or empties them when there is no
// data. State events still queued are dropped first, as their layer and state indices may belong
// to another controller.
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
        // Parameters of other types start false whatever their defaultBool says.
        rt.params[i].b = d.params[i].type == ParamType::Bool && d.params[i].defaultBool;
    }
    rt.layers.assign(d.layers.size(), LayerRuntime{});
    for (size_t li = 0; li < d.layers.size(); ++li) {
        LayerRuntime& L = rt.layers[li];
        L.weight = d.layers[li].weight;
        L.pose.Resize(d.bones.size());
        L.frozenPose.Resize(d.bones.size());
        L.cur = Fresh(rt, d.layers[li].defaultState, 0);
        // The Enter of the default state is queued here, not called, so resetting runs no
        // behaviour code.
        rt.stateEvents.push_back({StateEvent::Enter, int(li), L.cur});
    }
}

}  // namespace

Animator::Animator() : rt_(std::make_unique<AnimatorRuntime>()) {}
// Defined here, where AnimatorRuntime is complete; the header just declares that type, and
// unique_ptr needs the full one to delete it.
Animator::~Animator() = default;

// ---- binding ------------------------------------------------------------------------------------

AnimatorRuntime& Animator::Bound() const {
    // Brings the runtime in line with the assigned controller. An unchanged binding costs a
    // comparison and perhaps a pending reset; a change looks up bones, copies behaviours and
    // restarts the states. It is const so that getters can bind too, and writes through rt_.
    AnimatorRuntime& rt = *rt_;
    AnimatorController* c = controller.get();
    std::shared_ptr<const ControllerData> d = c ? c->data() : nullptr;
    // Remembering the reported controller keeps an invalid one from logging the same error on each
    // call.
    if (c && !d && rt.invalidReported != c) {
        rt.invalidReported = c;
        Log::Error("Animator on '" + PathOf(this) + "': controller '" + c->assetPath() + "' is invalid: " + c->error());
    }
    // The data is compared as well as the controller, so the same asset handing out a new data
    // object also leads to a full rebind.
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
    // Kept after the controller is removed, so GetBoneTransform can still use its humanBones
    // table.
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
            // A missing bone keeps its slot as null, so indices into rt.bones stay equal to those
            // in d->bones.
            rt.bones[b] = t;
            if (!t) {
                missing += (missing.empty() ? "'" : ", '") + path + "'";
                continue;
            }
            // emplace leaves an existing entry alone, so the rest pose is the one seen when the
            // bone was first bound. Reading the transform anew at a later rebind would take an
            // animated pose for the rest pose.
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
            // Indexed by layer, then state, like the controller data; a state without behaviours
            // keeps an empty list.
            rt.behaviours[li].resize(d->layers[li].states.size());
            for (size_t si = 0; si < d->layers[li].states.size(); ++si)
                for (auto& proto : d->layers[li].states[si].behaviours)
                    rt.behaviours[li][si].push_back(CloneBehaviour(proto, unregistered));
        }
        if (unregistered)
            Warn(rt, *this, "behaviours", "controller '" + c->assetPath() +
                                              "' has state behaviours of unregistered types; they are shared, not copied");
    }
    // Runs after rt.data is set, since it sizes the parameters, layers and poses from it.
    ResetStates(rt);
    return rt;
}

// With a controller assigned, clearing the stored one makes the comparison in Bound fail and
// forces the full path. The cached clip and human bones go too, as the hierarchy may have changed;
// restMemory stays, so the rest pose survives.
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
    // Just marks the reset; Bound carries it out on its next call, so the old states remain in the
    // runtime until then.
    if (!keepStateOnDisable) rt_->needsReset = true;
}
// ---- humanoid bones -----------------------------------------------------------------------------

Transform* Animator::GetBoneTransform(HumanBodyBones bone) const {
    int i = int(bone);
    if (i < 0 || i >= kHumanBoneCount || !transform()) return nullptr;
    AnimatorRuntime& rt = *rt_;
    const AnimatorController* table = controller ? controller.get() : rt.lastController.get();
    // The avatar takes precedence over the controller's table. The cached bones belong to one
    // source, and a change of its id discards them all.
    uint64_t source = avatar ? avatar->instanceId() : (table ? table->instanceId() : 0);
    if (source != rt.humanSource) {
        rt.human = {};
        rt.humanSource = source;
    }
    // A null entry is not a cached answer: a bone that was not found is searched for again on each
    // call.
    if (Transform* t = rt.human[size_t(i)].get()) return t;
    const std::string* path = nullptr;
    if (avatar)
        path = avatar->PathOf(bone);
    else if (table)
        for (auto& m : table->humanBones)
            if (m.bone == bone) path = &m.path;
    // The name search applies when the table has no entry for the bone. A mapped path that does
    // not exist gives null and a warning, without trying the name.
    Transform* t = path ? transform()->Find(*path) : FindByName(transform(), HumanBoneName(bone));
    if (!t && path)
        Warn(rt, *this, std::string("human:") + HumanBoneName(bone),
             std::string("human bone ") + HumanBoneName(bone) + " maps to '" + *path + "', which does not exist");
    rt.human[size_t(i)] = t;
    return t;
}

namespace {
// Play goes through a lambda because default arguments are not part of a member function pointer;
// called by name it takes just the state, with layer -1 and kKeepTime.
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
