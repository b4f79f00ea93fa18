// The Animator's evaluation once per frame: state machine, state behaviours, pose, animation
// events, root motion; and sampling a clip straight onto the bones.
#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Guard.h"
#include "engine/core/Reflection.h"
#include "internal/AnimatorRuntime.h"

namespace engine {

using namespace animation_detail;

namespace {

// One frame's working view of an animator. It holds references only, so the caller must keep the
// controller data alive, as Evaluate does with its own shared pointer. UpdateLayer has to run
// before Pose and Collect: it sets the times and fades that Pose samples, and the step from
// prevTime to time in which Collect looks for events.
struct Evaluator {
    Animator& a;
    AnimatorRuntime& rt;
    const ControllerData& d;
    float dt;  // seconds of animation time (frame time x speed)

    // ps.state must be a real index; the negative value of an idle slot would wrap to a huge one.
    const StateData& State(size_t li, const PlayingState& ps) const { return d.layers[li].states[size_t(ps.state)]; }

    // prevTime and time together bound the step just made; ExitReached and Collect both look for
    // moments crossed inside it. A negative speed makes time run backwards.
    void Advance(size_t li, PlayingState& ps) {
        ps.prevTime = ps.time;
        ps.time += dt * EffectiveSpeed(rt, State(li, ps));
    }

    // Stores a copy of the playing state, so an exit still knows its time after the slot is
    // reused. The callbacks run later, from Evaluate, when every layer has finished its step.
    void Queue(StateEvent::Kind k, size_t li, const PlayingState& ps) { rt.stateEvents.push_back({k, int(li), ps}); }

    // Ends a fade by moving the destination, with its time and serial, into the current slot. No
    // Enter is queued because StartTransition already did that, and the Exit must be queued before
    // L.cur is overwritten.
    void Complete(size_t li) {
        LayerRuntime& L = rt.layers[li];
        Queue(StateEvent::Exit, li, L.cur);
        L.cur = L.next;
        L.next = PlayingState{};
        L.inTransition = false;
        L.frozen = false;
        L.elapsed = L.duration = 0;
    }

    // Evaluate multiplies this by the unscaled frame time, so the animator's own speed has to be
    // included here. With rootMotion 2, an effective speed of 1.5, a scaling parameter of 0.5 and
    // an animator speed of 2, the result is 3 metres per second.
    Vec3 RootVelocity(size_t li, const PlayingState& ps) const {
        const StateData& s = State(li, ps);
        Vec3 v = s.rootMotion * EffectiveSpeed(rt, s);
        if (s.rootMotionParam >= 0) v *= rt.params[size_t(s.rootMotionParam)].f;
        return v * a.speed;
    }

    // Mixes source and destination by the fade weight: 4 fading to 0 at weight 0.25 gives 3. After
    // an interrupted fade the source is the velocity stored at that moment.
    Vec3 LayerRootVelocity(size_t li) const {
        const LayerRuntime& L = rt.layers[li];
        if (!L.inTransition) return RootVelocity(li, L.cur);
        float w = L.TransitionWeight();
        Vec3 src = L.frozen ? L.frozenRoot : RootVelocity(li, L.cur);
        return src * (1 - w) + RootVelocity(li, L.next) * w;
    }

    // Expects L.cur to be the source and L.frozen to be set already. Enter is queued before a zero
    // duration completes the fade, so in a cut the new state's OnStateEnter runs before the old
    // state's OnStateExit.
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
        // Each Play branch leaves one state current and no fade running. Every state dropped on
        // the way gets an Exit, and only a freshly started one gets an Enter, so the two calls
        // stay paired.
        if (r.kind == Request::Play) {
            if (r.keepTime && L.cur.state == r.state) {  // already playing: go on from where it is
                if (L.inTransition) Queue(StateEvent::Exit, li, L.next);
            } else if (r.keepTime && L.inTransition && L.next.state == r.state) {
                // The requested state is already fading in: it becomes current at the time it has
                // reached, without a second Enter.
                Queue(StateEvent::Exit, li, L.cur);
                L.cur = L.next;
            } else {
                Queue(StateEvent::Exit, li, L.cur);
                if (L.inTransition) Queue(StateEvent::Exit, li, L.next);
                // keepTime has nothing to keep here, so the state starts at 0. Otherwise the
                // offset is a fraction of the target's length: 0.25 of a 2 s state starts at 0.5
                // s.
                L.cur = Fresh(rt, r.state, r.keepTime ? 0 : r.offset * targetLength);
                Queue(StateEvent::Enter, li, L.cur);
            }
            L.next = PlayingState{};
            L.inTransition = L.frozen = false;
            return;
        }
        // Cross-fade: a fade already heading for that state goes on undisturbed.
        if (L.inTransition && L.next.state == r.state) return;
        // A relative duration is a fraction of the source's length, a relative offset one of the
        // destination's. Both are worked out before L.cur can be replaced below.
        float seconds = r.fixedDuration ? r.duration : r.duration * State(li, L.cur).length;
        float offset = r.offsetFixed ? r.offset : r.offset * targetLength;
        if (L.inTransition) {
            // Interrupted: fade from the pose shown now, and the fade's destination becomes current.
            L.frozenPose = L.pose;
            // Must be computed while L.cur, L.next and L.frozen still describe the old fade. Other
            // layers store zero because only the first layer's root motion is used.
            L.frozenRoot = li == 0 ? LayerRootVelocity(li) : Vec3(0.0f);
            Queue(StateEvent::Exit, li, L.cur);
            L.cur = L.next;
            L.frozen = true;
        } else {
            L.frozen = false;
        }
        StartTransition(li, r.state, seconds, offset);
    }

    // A looping state with an exit time below 1 counts only in the frame that crosses it. With
    // exit time 0.75, a step from 1.7 to 1.8 cycles moves the floor from 0 to 1 and counts; 1.8 to
    // 1.9 does not. The fresh test covers a state that starts exactly on the exit time, where no
    // crossing would show. In all other cases the result stays true once the time is reached, so
    // conditions may be met later.
    bool ExitReached(size_t li, const PlayingState& ps, float exitTime) const {
        const StateData& s = State(li, ps);
        float n0 = ps.prevTime / s.length, n1 = ps.time / s.length;
        if (s.loop && exitTime < 1) return std::floor(n1 - exitTime) > std::floor(n0 - exitTime) || (ps.fresh && n0 == exitTime);
        return n1 >= exitTime;
    }

    // All conditions must hold, and an empty list does, which lets a transition run on its exit
    // time alone. Nothing is changed here; triggers are reset in Take.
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
                // Integers compare with the threshold rounded to the nearest whole number, so 2.6
                // tests for 3. Greater and Less use the threshold unrounded.
                case ConditionMode::Equals: ok = p.i == int(std::lround(c.threshold)); break;
                case ConditionMode::NotEqual: ok = p.i != int(std::lround(c.threshold)); break;
            }
            if (!ok) return false;
        }
        return true;
    }

    // Triggers are reset only when their transition is taken; one tested by a transition that
    // fails on another condition stays set for later. UpdateLayer gets here only outside a fade,
    // when L.frozen is already false.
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
        // "Any State" transitions go before the state's own, and the first match ends the search,
        // so at most one is taken per call.
        for (int ti : LD.anyState) {
            const TransitionData& t = LD.transitions[size_t(ti)];
            // Without this skip, a Bool that stays true would restart the current state in every
            // update.
            if (!t.canTransitionToSelf && t.to == L.cur.state) continue;
            if (ConditionsHold(t)) return Take(li, t);
        }
        for (int ti : LD.states[size_t(L.cur.state)].transitions) {
            const TransitionData& t = LD.transitions[size_t(ti)];
            // Exit time and conditions must agree in the same frame. For a looping state with an
            // exit time below 1, a condition that comes true after the crossing waits for the next
            // cycle.
            if (t.hasExitTime && !ExitReached(li, L.cur, t.exitTime)) continue;
            if (ConditionsHold(t)) return Take(li, t);
        }
    }

    void UpdateLayer(size_t li) {
        LayerRuntime& L = rt.layers[li];
        if (L.request.kind != Request::None) {
            // Copied and cleared first, so a request is carried out once.
            Request r = L.request;
            L.request = Request{};
            ApplyRequest(li, r);
        }
        // Time moves before transitions are checked, because ExitReached tests the step made in
        // this frame.
        Advance(li, L.cur);
        if (L.inTransition) {
            Advance(li, L.next);
            // The absolute value lets a fade finish even when the animator plays backwards.
            L.elapsed += std::fabs(dt);
            if (L.elapsed >= L.duration) Complete(li);
        }
        // Tested again, not as an else: a fade that completed just above lets its destination
        // start a transition in the same frame.
        if (!L.inTransition) CheckTransitions(li);
    }

    // Adds a state's clip sample at its time to the layer pose, with weight w.
    void Accumulate(LayerPose& out, size_t li, const PlayingState& ps, float w, bool additive) {
        // A state with no clip adds no weight. During a fade to an empty state the bone's total
        // weight drops below 1, and Pose lets what lies beneath show through.
        if (w <= 0) return;
        const StateData& s = State(li, ps);
        if (!s.clip) return;
        // ps.time itself is never wrapped or clamped. A looping state samples within its cycle; a
        // state that does not loop holds its last pose once past the end.
        float t = s.loop ? math::Repeat(ps.time, s.length) : std::clamp(ps.time, 0.0f, s.length);
        for (const CurveBinding& cb : s.curves) {
            size_t b = size_t(cb.bone);
            if (!cb.curve->rotations.empty()) {
                Quat q = AnimationClip::Sample(cb.curve->rotations, t);
                if (additive) q = glm::inverse(cb.rotationRef) * q;
                float& have = out.rotW[b];
                // A running weighted mean: each sample moves the result by its share of the weight
                // so far. A position of 4 at weight 0.75 followed by 0 at 0.25 moves a quarter of
                // the way and gives 3. The first sample is taken as it is, since there is nothing
                // valid to blend from.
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

    // Stacks the layers on the rest pose in order, then writes the result to the bones. Starting
    // from rest means that an animated bone which no playing state covers goes back to rest and
    // does not keep last frame's value.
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
            // Accumulate reads the weights already present, so last frame's must be gone first.
            L.pose.Clear();
            float w = L.TransitionWeight();
            if (L.frozen) {
                for (size_t b = 0; b < nb; ++b) {
                    L.pose.rot[b] = L.frozenPose.rot[b];
                    L.pose.pos[b] = L.frozenPose.pos[b];
                    // Scaled into L.pose while frozenPose keeps its original weights; scaling
                    // those in place would compound from frame to frame.
                    L.pose.rotW[b] = L.frozenPose.rotW[b] * (1 - w);
                    L.pose.posW[b] = L.frozenPose.posW[b] * (1 - w);
                }
            } else {
                Accumulate(L.pose, li, L.cur, L.inTransition ? 1 - w : 1, LD.additive);
            }
            if (L.inTransition) Accumulate(L.pose, li, L.next, w, LD.additive);
            float lw = li == 0 ? 1.0f : L.weight;
            // The layer pose is filled even at zero weight, because an interrupted fade copies
            // L.pose as its starting point.
            if (lw <= 0) continue;
            for (size_t b = 0; b < nb; ++b) {
                if (!LD.mask.empty() && !LD.mask[b]) continue;
                if (float rw = L.pose.rotW[b]; rw > 0) {
                    // Layer weight times the bone's coverage: a layer at 0.5 whose states cover
                    // the bone by 0.5 moves it a quarter of the way. The cap stops summed weights
                    // from overshooting.
                    float eff = lw * std::min(rw, 1.0f);
                    // The additive rotation is inverse(reference) * sample and is applied on the
                    // right, so a bone already at the reference ends at the sample. An override
                    // layer blends towards its own rotation instead.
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
            // Only channels animated by some clip of the controller are written; the others keep
            // what is set elsewhere.
            if (d.boneHasRotation[b]) t->setLocalRotation(rt.poseRot[b]);
            if (d.boneHasPosition[b]) t->setLocalPosition(rt.posePos[b]);
        }
    }

    // event points into the clip's list, so clip is held beside it to keep that list alive while
    // receivers run. at lies on the state's unwrapped time line and serves for ordering.
    struct Fired {
        float at;
        const AnimationEvent* event;
        std::shared_ptr<AnimationClip> clip;
    };

    // Events whose time the state passed in its last advance (its first window includes its start).
    void Collect(size_t li, PlayingState& ps, float weight, std::vector<Fired>& out) {
        // The flag is used up by the first call, even if the early returns below end it.
        bool fresh = ps.fresh;
        ps.fresh = false;
        if (weight <= 0 || ps.state < 0) return;
        const StateData& s = State(li, ps);
        if (!s.clip || s.clip->events.empty()) return;
        float a0 = ps.prevTime, a1 = ps.time;
        if (a1 < a0) return;  // played backwards: no events
        // The start of the step is excluded and its end included, so an event on a frame boundary
        // fires once: at 0.5 it belongs to the step from 0.4 to 0.5, not to the one from 0.5 to
        // 0.6.
        auto hit = [&](float t) { return (t > a0 || (fresh && t >= a0)) && t <= a1; };
        size_t first = out.size();
        if (s.loop) {
            // Visits every cycle the step touches, at most the last four. With length 2 and a step
            // from 3.5 to 4.3, cycles 1 and 2 are tried; an event at 0.1 lands on 2.1, which
            // misses, and on 4.1, which fires.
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
        // Sorts only what this call added, so events stay grouped by layer and state. The stable
        // sort keeps the clip's order for events at the same time.
        std::stable_sort(out.begin() + long(first), out.end(), [](const Fired& x, const Fired& y) { return x.at < y.at; });
    }
};

// Picks the overload whose argument matches the parameter the event fills in, trying string, then
// float, then int. With floatParameter 0.5 and overloads taking Int and Float, the Float one wins.
// ms must not be empty.
const MethodInfo* ChooseOverload(const std::vector<const MethodInfo*>& ms, const AnimationEvent& e) {
    auto find = [&](std::initializer_list<ArgKind> kinds) -> const MethodInfo* {
        // The kinds form the outer loop, so their order decides before the order of the methods
        // does.
        for (ArgKind k : kinds)
            for (const MethodInfo* m : ms)
                if (m->arg == k) return m;
        return nullptr;
    };
    const MethodInfo* m = nullptr;
    if (!e.stringParameter.empty()) m = find({ArgKind::String});
    if (!m && e.floatParameter != 0) m = find({ArgKind::Float});
    if (!m && e.intParameter != 0) m = find({ArgKind::Int, ArgKind::Bool, ArgKind::Enum});
    // Reached when no parameter is set or none of the set ones has a matching overload; a method
    // without an argument is then preferred. Methods that take only objects or assets are left to
    // ms.front().
    if (!m) m = find({ArgKind::None, ArgKind::String, ArgKind::Float, ArgKind::Int, ArgKind::Bool, ArgKind::Enum});
    return m ? m : ms.front();
}

// An event's int also serves Bool and Enum arguments. Object and Asset arguments get an empty
// reference, as the event fields read here hold neither.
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

// Every callback may destroy this animator or rebind its controller, so each one is followed by
// stillOurs(), and the rest of the frame is dropped when it fails. The layer, state and bone
// indices in use belong to the data bound at the start.
void Animator::Evaluate(float deltaTime) {
    Ref<Animator> self(this);
    AnimatorRuntime& rt = Bound();
    // Cleared before the early return, so an animator without valid data reports no motion.
    rt.deltaPosition = rt.velocity = Vec3(0.0f);
    if (!rt.data) return;
    std::shared_ptr<const ControllerData> hold = rt.data;  // callbacks may swap the controller
    const uint32_t gen = rt.generation;
    // self is tested first, so rt is not touched once the animator is gone.
    auto stillOurs = [&] { return self && rt.generation == gen; };
    Evaluator ev{*this, rt, *hold, deltaTime * speed};
    const size_t layerCount = hold->layers.size();

    for (size_t li = 0; li < layerCount; ++li) ev.UpdateLayer(li);

    // State behaviours: exits and enters in the order they happened, then updates of what plays on.
    std::vector<StateEvent> events = std::move(rt.stateEvents);
    // A moved-from vector is valid but not guaranteed empty, so it is cleared before anything new
    // is queued.
    rt.stateEvents.clear();
    // Serials of playings that got OnStateEnter in this frame; they get their first OnStateUpdate
    // in the next one.
    std::unordered_set<uint32_t> entered;
    auto callAll = [&](int li, const PlayingState& ps, void (StateMachineBehaviour::*fn)(Animator&, const AnimatorStateInfo&, int),
                       const char* name) {
        auto list = rt.behaviours[size_t(li)][size_t(ps.state)];  // copy: a callback may rebind
        if (list.empty()) return true;
        // A state still playing reports this frame's time; an exited one its time when it left.
        const LayerRuntime& L = rt.layers[size_t(li)];
        const PlayingState& live = L.cur.serial == ps.serial ? L.cur : (L.inTransition && L.next.serial == ps.serial ? L.next : ps);
        // Taken once before the loop, so all behaviours of the state see the same values.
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

    // Runs after the behaviours, so it reads the layer weights they leave behind, and before
    // animation events, whose receivers find this frame's bones in place.
    ev.Pose();

    // Animation events, collected first: a receiver may change this animator.
    std::vector<Evaluator::Fired> fired;
    for (size_t li = 0; li < layerCount; ++li) {
        LayerRuntime& L = rt.layers[li];
        float lw = li == 0 ? 1.0f : L.weight;
        float w = L.TransitionWeight();
        // Collect uses the weight only to tell whether the state shows at all. The current state
        // of a frozen fade is not sampled, so its weight is 0 and its events stay silent.
        ev.Collect(li, L.cur, L.frozen ? 0.0f : lw * (L.inTransition ? 1 - w : 1), fired);
        if (L.inTransition) ev.Collect(li, L.next, lw * w, fired);
    }
    for (const auto& f : fired) {
        const AnimationEvent& e = *f.event;
        // Copied as references because a receiver may add, remove or destroy components during the
        // loop.
        std::vector<Ref<Component>> targets;
        for (auto& c : gameObject()->components()) targets.emplace_back(c.get());
        bool received = false;
        for (auto& r : targets) {
            Component* c = r.get();
            if (!c || !c->typeInfo()) continue;
            auto methods = c->typeInfo()->FindMethods(e.functionName);
            // Each component with a method of that name receives the event, not just the first.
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
        // Turns the velocity from the character's frame into world space. Speed is already part of
        // it, so plain deltaTime follows: 3 metres per second over 0.02 s moves 0.06 m.
        rt.velocity = transform()->rotation() * ev.LayerRootVelocity(0);
        rt.deltaPosition = rt.velocity * deltaTime;
    }
    std::vector<Ref<Component>> movers;
    bool handled = false;
    for (auto& c : gameObject()->components())
        if (c.get() != this && c->alive() && c->HandlesAnimatorMove()) {
            // A disabled handler still counts as handling the move: it is not called, but the
            // built-in motion below stays off as well.
            handled = true;
            if (c->isActiveAndEnabled()) movers.emplace_back(c.get());
        }
    if (handled) {
        for (auto& m : movers) {
            // An earlier handler may have destroyed this one.
            if (!m) continue;
            Guarded("OnAnimatorMove of " + m->TypeName() + " on '" + PathOf(this) + "'", [&] { m->OnAnimatorMove(); });
            if (!stillOurs()) return;
        }
    } else if (applyRootMotion && rt.deltaPosition != Vec3(0.0f)) {
        transform()->setPosition(transform()->position() + rt.deltaPosition);
    }
    // Unlike OnStateUpdate, this also reaches states entered in this frame.
    for (size_t li = 0; li < layerCount; ++li) {
        const LayerRuntime& L = rt.layers[li];
        PlayingState playing[2] = {L.cur, L.next};
        for (int k = 0; k < (L.inTransition ? 2 : 1); ++k)
            if (!callAll(int(li), playing[k], &StateMachineBehaviour::OnStateMove, "OnStateMove")) return;
    }
}

// Bypasses the state machine and blends from each bone's present local pose. Weight 1 replaces
// that pose, while repeated calls at a lower weight move further towards the clip each time.
void Animator::SampleClip(const AnimationClip& clip, float time, float weight) {
    if (!transform() || weight <= 0) return;
    auto& bones = rt_->clipBones[clip.instanceId()];
    // The list is rebuilt when its size differs from the clip's curve count, which includes the
    // first use. Bones that were not found are stored as null so that index i still matches curve
    // i, and they are reported only on a rebuild.
    if (bones.size() != clip.curves.size()) {
        bones.clear();
        std::string missing;
        for (const BoneCurve& c : clip.curves) {
            // An empty path stands for the animator's own transform.
            Transform* t = c.bone.empty() ? transform() : transform()->Find(c.bone);
            if (!t) missing += (missing.empty() ? "'" : ", '") + c.bone + "'";
            bones.emplace_back(t);
        }
        if (!missing.empty())
            Warn(*rt_, *this, "clipbones:" + clip.assetPath(), "bones of clip '" + clip.assetPath() + "' not found: " + missing);
    }
    // Times outside the clip hold its first or last pose; nothing loops here.
    float t = std::clamp(time, 0.0f, clip.duration());
    float w = std::min(weight, 1.0f);
    for (size_t i = 0; i < clip.curves.size(); ++i) {
        Transform* bone = bones[i].get();
        if (!bone) continue;
        const BoneCurve& c = clip.curves[i];
        if (!c.rotations.empty()) bone->setLocalRotation(glm::slerp(bone->localRotation(), AnimationClip::Sample(c.rotations, t), w));
        if (!c.positions.empty()) {
            // Position moves by the weight's share of the distance: from 1 towards a sample of 3
            // at weight 0.5 gives 2.
            Vec3 p = bone->localPosition();
            bone->setLocalPosition(p + (AnimationClip::Sample(c.positions, t) - p) * w);
        }
    }
}
}  // namespace engine
